// The strips of the table view that show columns: the part base every
// strip derives from, the column container (a row of column headers), the
// column header with its areas (sizing edge, filter button, sorting mark,
// glyph), the header strip and the group-by box.
#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "grid/table/gridtableview.h"
#include "grid/viewinfo/cellviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridColumnHeaderViewInfo;
class TcxGridColumnContainerViewInfo;

// A strip of the table view: a header, a footer, the group-by box...
class TcxCustomGridPartViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridPartViewInfo, TcxCustomGridViewCellViewInfo)
public:
  // Made from the classes the table view info names, each with it.
  using CreateArgType = TcxCustomGridViewInfo;
  enum TcxGridPartAlignment { gpaTop, gpaBottom };
  explicit TcxCustomGridPartViewInfo(TcxCustomGridViewInfo* gridViewInfo);
  TcxGridTableView* GridView() const { return static_cast<TcxGridTableView*>(GetGridView()); }

  // The bounds the view's layout gives the part; by default at the top of
  // the client area, as wide and as high as the part asks.
  virtual TRect GetPartBounds();
  virtual void CalculateInvisible();
  virtual void CalculateVisible();
  virtual TcxGridPartAlignment GetAlignment() = 0;
  virtual bool IsFullWidth() = 0;
  virtual bool IsRegisteredPart() { return true; }
  virtual bool IsScrollable() = 0;
  // The extra width of the leftmost column: the rows' level indents.
  virtual int GetFirstItemAdditionalWidth() { return 0; }
  void CalculatePart();
  // The computed height while the bounds are still empty; 0 while hidden.
  int Height();

  bool DoCustomDrawBackground(TcxCanvas* canvas) override;
  bool HasCustomDrawBackground() override;
  int GetHeight() override { return Height(); }
  TcxCustomGridCellPainterClass GetPainterClass() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }

protected:
  int FHeight = 0;
};

// An insertion position among a container's headers: 0 before the first,
// n after the last.
class TcxGridColumnContainerZone : public TObject {
  DECLARE_CLASS(TcxGridColumnContainerZone, TObject)
public:
  explicit TcxGridColumnContainerZone(int itemIndex) : ItemIndex(itemIndex) {}
  int ItemIndex;
  virtual bool IsEqual(const TcxGridColumnContainerZone* zone) const {
    return zone && zone->ItemIndex == ItemIndex;
  }
};

class TcxGridColumnContainerViewInfo : public TcxCustomGridPartViewInfo {
  DECLARE_CLASS(TcxGridColumnContainerViewInfo, TcxCustomGridPartViewInfo)
public:
  explicit TcxGridColumnContainerViewInfo(TcxCustomGridViewInfo* gridViewInfo);
  ~TcxGridColumnContainerViewInfo() override;

  int Count() { return GetItemCount(); }
  // The header of item `index`, made on first request; raises EListError
  // outside the items.
  TcxGridColumnHeaderViewInfo* Items(int index);
  // Cached CalculateItemHeight.
  int ItemHeight();
  bool ItemsMultiLine() { return GetItemMultiLine(); }

  virtual int CalculateItemHeight();
  virtual bool GetItemMultiLine() { return false; }
  virtual TcxGridColumn* GetItem(int index) = 0;
  virtual int GetItemCount() = 0;
  virtual int GetItemMinWidth(TcxGridColumn* column);
  // Header neighbours (bLeft, bRight); none by default.
  virtual TcxBorders GetItemNeighbors(TcxGridColumnHeaderViewInfo* item) { return {}; }
  virtual int GetItemWidth(TcxGridColumn* column);
  virtual TClass GetItemClass();
  virtual bool GetItemMultiLinePainting() { return false; }
  virtual TRect GetItemsAreaBounds() { return Bounds; }
  virtual int GetKind() = 0;
  virtual TRect GetZonesAreaBounds();
  // The zone at a point, owned by the caller; nullptr for none.
  virtual TcxGridColumnContainerZone* GetZone(const TPoint& p);

  TcxCustomGridCellPainterClass GetPainterClass() override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  void Offset(int dx, int dy) override;
  void BeforeRecalculation() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;

protected:
  // The height of one plain single-line column header in the container's font.
  int DefaultItemHeight();
  int FItemHeight = -1;

private:
  std::vector<TcxGridColumnHeaderViewInfo*> FItems;
};

class TcxGridColumnHeaderAreaViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderAreaViewInfo, TcxCustomGridViewCellViewInfo)
public:
  // Made from the classes EnumAreaClasses names, each with its header.
  using CreateArgType = TcxGridColumnHeaderViewInfo;
  explicit TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* columnHeaderViewInfo);
  TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const { return FColumnHeaderViewInfo; }
  TcxGridColumn* Column() const;

  virtual bool OccupiesSpace() { return true; }
  // Places the area in the header and cuts the text area when the area
  // takes text space.
  virtual void CalculateArea(const TRect& headerBounds, TRect& textAreaBounds);

  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxCanvas* GetCanvas() override;
  int GetHeight() override { return CalculateHeight(); }
  int GetWidth() override { return CalculateWidth(); }
  bool IsOwnHitTest(TcxCustomGridHitTest* hitTest) override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override { return nullptr; }

private:
  TcxGridColumnHeaderViewInfo* FColumnHeaderViewInfo;
};

class TcxGridColumnHeaderHorzSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool OccupiesSpace() override { return false; }
  void CalculateArea(const TRect& headerBounds, TRect& textAreaBounds) override;
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 8; }
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TClass GetHitTestClass() override;
  // Nothing to paint: the edge only takes the mouse.
  TcxCustomGridCellPainterClass GetPainterClass() override { return nullptr; }
};

class TcxGridColumnHeaderFilterButtonViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderFilterButtonViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  // Unlinks the view's filter popup when it was opened for this button.
  ~TcxGridColumnHeaderFilterButtonViewInfo() override;
  // Drawn in its active look: the column takes part in the current filter.
  bool Active();
  virtual bool PressedStateLeft() { return false; }
  // Opens the view's filter popup for this button.
  virtual void DropDown();
  // The popup's closing sets the button back to normal.
  void CloseUp();

  int CalculateHeight() override;
  int CalculateWidth() override;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  bool HasMouseStates() override { return true; }
  bool IsCheck() override { return true; }
  bool GetHotTrack() override { return true; }
  void StateChanged() override;
};

class TcxGridColumnHeaderSortingMarkViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderSortingMarkViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool SortAscending();
  int CalculateHeight() override;
  int CalculateWidth() override { return 16; }
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

class TcxGridColumnHeaderGlyphViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  DECLARE_CLASS(TcxGridColumnHeaderGlyphViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

// Column header classes take two arguments to be made.
class TcxGridColumnHeaderViewInfoMeta : public TcxCustomGridViewCellViewInfo::MetaClassType {
public:
  using TcxCustomGridViewCellViewInfo::MetaClassType::MetaClassType;
  virtual TcxGridColumnHeaderViewInfo* CreateHeader(TcxGridColumnContainerViewInfo* container,
                                                    TcxGridColumn* column) const;
};
template <class T> class TcxGridColumnHeaderViewInfoMetaOf : public TcxGridColumnHeaderViewInfoMeta {
public:
  using TcxGridColumnHeaderViewInfoMeta::TcxGridColumnHeaderViewInfoMeta;
  TcxGridColumnHeaderViewInfo* CreateHeader(TcxGridColumnContainerViewInfo* container,
                                            TcxGridColumn* column) const override {
    return new T(container, column);
  }
};

class TcxGridColumnHeaderViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS_META(TcxGridColumnHeaderViewInfo, TcxCustomGridViewCellViewInfo,
                     TcxGridColumnHeaderViewInfoMetaOf<TcxGridColumnHeaderViewInfo>)
public:
  TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* container, TcxGridColumn* column);
  ~TcxGridColumnHeaderViewInfo() override;

  TcxGridColumnContainerViewInfo* Container() const { return FContainer; }
  TcxGridColumn* Column() const { return FColumn; }
  TcxGridTableView* GridView() const;
  int AreaViewInfoCount() const { return static_cast<int>(FAreaViewInfos.size()); }
  TcxGridColumnHeaderAreaViewInfo* AreaViewInfos(int index) const { return FAreaViewInfos.at(index).get(); }
  // The area of that class, or nullptr.
  TcxGridColumnHeaderAreaViewInfo* FindArea(TClass cls) const;
  TRect TextAreaBounds() const { return FTextAreaBounds; }
  TcxBorders Neighbors() const { return FNeighbors; }
  // The width without the first-column indent.
  int RealWidth();
  // Applies the minimum width, then the maximum.
  virtual void CheckWidth(int& value);

  virtual bool HasLeftOccupyingArea();
  virtual bool HasRightOccupyingArea();
  virtual void CalculateTextAreaBounds();
  virtual void CalculateVisibility(int left, int width);
  virtual bool HasFilterButton();
  virtual bool HasSizingEdge();
  virtual bool CanBeClicked() { return true; }
  virtual bool HasSortingMark();
  virtual void EnumAreaClasses(std::vector<TClass>& classes);
  // Makes the areas EnumAreaClasses names; run by the container right
  // after construction, when the header's own class answers. Once only.
  void CreateAreaViewInfos();
  virtual int GetRealLeft() { return Bounds.Right - RealWidth(); }
  // Pressed by the mouse, or the column the controller holds pressed or moving.
  virtual bool IsPressed();
  virtual int GetMaxWidth();
  virtual int GetMinWidth();
  virtual bool HasGlyph();
  virtual int GetNaturalWidth();
  static int GetBorderWidthFromPainter(TcxCustomLookAndFeelPainterClass painter);

  int CalculateHeight() override;
  int CalculateWidth() override;
  bool DoCustomDraw(TcxCanvas* canvas) override;
  void CalculateParams() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder side) override;
  TClass GetHitTestClass() override;
  bool HasMouseStates() override;
  bool GetMultiLine() override;
  bool GetMultiLinePainting() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  bool GetShowEndEllipsis() override;
  void GetText(std::string& text) override;
  void GetTextAreaBounds(TRect& r) override { r = FTextAreaBounds; }
  void GetViewParams(TcxStyleDrawParams& params) override;
  bool HasCustomDraw() override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  void Offset(int dx, int dy) override;
  void SetWidth(int value) override;
  void StateChanged() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;

protected:
  // The height of a single-line header in `font`.
  int SingleLineHeight(TFont* font);
  int FWidth = -1;

private:
  // An area that takes text space sits on that side.
  bool HasOccupyingArea(TAlignment side) const;
  // The text space the areas take, with the gap beside them.
  int OccupiedAreasWidth() const;
  TcxGridColumnContainerViewInfo* FContainer;
  TcxGridColumn* FColumn;
  std::vector<std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>> FAreaViewInfos;
  TRect FTextAreaBounds;
  TcxBorders FNeighbors;
  bool FHasLeftOccupyingArea = false;
  bool FHasRightOccupyingArea = false;
  int FRealWidth = -1;
  bool FAreasCreated = false;
};

// The header's height: its container's item height.
class TcxGridHeaderViewInfoSpecific : public TObject {
  DECLARE_CLASS(TcxGridHeaderViewInfoSpecific, TObject)
public:
  explicit TcxGridHeaderViewInfoSpecific(TcxGridColumnContainerViewInfo* container) : FContainer(container) {}
  virtual int GetItemHeight();
  virtual int GetHeight() { return GetItemHeight(); }

private:
  TcxGridColumnContainerViewInfo* FContainer;
};

class TcxGridHeaderViewInfo : public TcxGridColumnContainerViewInfo {
  DECLARE_CLASS(TcxGridHeaderViewInfo, TcxGridColumnContainerViewInfo)
public:
  explicit TcxGridHeaderViewInfo(TcxCustomGridViewInfo* gridViewInfo);
  ~TcxGridHeaderViewInfo() override;
  TcxGridHeaderViewInfoSpecific* Specific() const { return FSpecific.get(); }

  virtual void CalculateAutoWidths();
  virtual void CheckAutoWidths() {
    if (IsAutoWidth()) CalculateAutoWidths();
  }
  virtual void CalculateItems();
  virtual bool IsAutoWidth();
  // Tiles the strip's own background bitmap over `r`; false without one.
  virtual bool DrawBackgroundBitmap(TcxCanvas* canvas, const TRect& r);
  virtual TBitmap* GetOwnBackgroundBitmap();
  virtual bool IsAlwaysCalculated() { return true; }
  virtual bool IsHeightAssigned();
  // Writes each header's on-screen width into its column's Width.
  void AssignColumnWidths();

  TcxGridPartAlignment GetAlignment() override { return gpaTop; }
  bool IsFullWidth() override { return false; }
  bool IsScrollable() override { return true; }
  // The first column also spans the rows' level indents.
  int GetFirstItemAdditionalWidth() override;
  void CalculateInvisible() override;
  void CalculateVisible() override;
  int CalculateItemHeight() override;
  bool GetItemMultiLine() override;
  bool GetItemMultiLinePainting() override;
  TcxGridColumn* GetItem(int index) override;
  int GetItemCount() override;
  TcxBorders GetItemNeighbors(TcxGridColumnHeaderViewInfo* item) override;
  int GetKind() override;
  TRect GetZonesAreaBounds() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool GetVisible() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TBitmap* GetBackgroundBitmap() override { return GetOwnBackgroundBitmap(); }
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  void Offset(int dx, int dy) override;

private:
  std::unique_ptr<TcxGridHeaderViewInfoSpecific> FSpecific;
};

class TcxGridGroupByBoxColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  DECLARE_CLASS_META(TcxGridGroupByBoxColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo,
                     TcxGridColumnHeaderViewInfoMetaOf<TcxGridGroupByBoxColumnHeaderViewInfo>)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override { return GetNaturalWidth(); }
  // Its height in its own font, before the box's item height is known.
  int PlainHeight();
};

class TcxGridGroupByBoxViewInfo : public TcxGridColumnContainerViewInfo {
  DECLARE_CLASS(TcxGridGroupByBoxViewInfo, TcxGridColumnContainerViewInfo)
public:
  using TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo;
  // The connector under header `index`: its vertical or horizontal piece.
  TRect GetLinkLineBounds(int index, bool horizontal);
  int RowStep() { return ItemHeight() / 2; }

  TcxGridPartAlignment GetAlignment() override { return gpaTop; }
  bool IsFullWidth() override { return true; }
  bool IsScrollable() override { return false; }
  int CalculateItemHeight() override;
  TcxGridColumn* GetItem(int index) override;
  int GetItemCount() override;
  TClass GetItemClass() override;
  int GetKind() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool GetVisible() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetText(std::string& text) override;
  void GetTextAreaBounds(TRect& r) override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
};

}  // namespace tarnel::grid
