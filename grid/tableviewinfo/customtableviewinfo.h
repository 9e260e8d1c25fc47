// The layout bases of the views that show records: the cell of a record,
// the layout of one record, the records area holding one layout per shown
// record, the view-level layout with its per-record height cache, and
// their painters.
#pragma once

#include <memory>
#include <vector>

#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/records/gridrecord.h"
#include "grid/viewinfo/cellviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::editors_ext {
class TcxNavigatorViewInfo;
}

namespace tarnel::grid {

class TcxCustomGridRecordViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridTableView;
class TcxCustomGridTableViewInfo;
class TcxCustomGridPartViewInfo;
class TcxCustomGridTableItem;
class TcxGridTableDataCellViewInfo;
class TcxGridTableNavigatorOwner;

// A cell inside a record's layout: it draws on the view's canvas, carries
// its record in its hit test and lets the record take a press first.
class TcxGridTableCellViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridTableCellViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* recordViewInfo);
  TcxCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TcxCustomGridRecord* GridRecord() const;
  TcxCustomGridTableView* GridView() const;
  // Cached CalculateSelected, dropped at each Calculate.
  bool Selected();

  virtual bool CalculateSelected();
  virtual bool IsAlwaysSelected() { return false; }
  virtual bool CanDrawSelected() { return false; }

  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 0; }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;

private:
  TcxCustomGridRecordViewInfo* FRecordViewInfo;
  int FSelected = -1;  // -1: not calculated
};

// Whether a cell of `record` that shows `item` (nullptr for cells of no
// item) is drawn in the selection: the rule every table cell follows.
bool cxGridTableCellSelected(TcxCustomGridTableView* view, TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                             bool canDrawSelected, bool alwaysSelected);

// Record layouts take two arguments to be made, so their classes carry a factory.
class TcxCustomGridRecordViewInfoMeta : public TcxCustomGridViewCellViewInfo::MetaClassType {
public:
  using TcxCustomGridViewCellViewInfo::MetaClassType::MetaClassType;
  virtual TcxCustomGridRecordViewInfo* CreateRecordViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                                            TcxCustomGridRecord* record) const;
};
template <class T> class TcxGridRecordViewInfoMetaOf : public TcxCustomGridRecordViewInfoMeta {
public:
  using TcxCustomGridRecordViewInfoMeta::TcxCustomGridRecordViewInfoMeta;
  TcxCustomGridRecordViewInfo* CreateRecordViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                                    TcxCustomGridRecord* record) const override {
    return new T(recordsViewInfo, record);
  }
};

// The layout of one shown record. It links itself to its record only when
// the record has no layout yet, so a temporary layout made for counting
// leaves the real link alone; the record tells it when it goes.
class TcxCustomGridRecordViewInfo : public TcxCustomGridViewCellViewInfo, public TcxGridRecordViewInfoLink {
  DECLARE_CLASS_META(TcxCustomGridRecordViewInfo, TcxCustomGridViewCellViewInfo, TcxCustomGridRecordViewInfoMeta)
public:
  TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record);
  ~TcxCustomGridRecordViewInfo() override;

  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  // nullptr once the record was destroyed.
  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  TRect ExpandButtonBounds;
  bool Expanded();
  bool DrawFocused();
  bool DrawSelected();
  // The position in the records area's list; -1 when not listed.
  int Index() const;

  virtual void CalculateExpandButtonBounds(TRect& r);
  virtual bool CalculateDrawSelected();
  virtual void ViewShown() {}
  virtual bool IsAutoHeight() { return false; }
  virtual void GetBackgroundBitmapBounds(TRect& r) { r = Bounds; }
  virtual bool HasCellBackgroundBitmap() { return GetBackgroundBitmap() != nullptr; }
  virtual void GetExpandButtonAreaBounds(TRect& r) = 0;
  virtual void GetFocusRectBounds(TRect& r) { r = Bounds; }
  virtual bool GetHideFocusRect();
  virtual bool HasFocusRect();
  virtual bool CanSelectByMouse(TcxCustomGridHitTest* hitTest);
  virtual bool IsDetailVisible(TcxCustomGridView* view) { return false; }
  virtual void UpdateSite(bool visible) {}
  // Focuses the record through the controller; false when the view went
  // meanwhile.
  virtual bool FocusRecordByMouse(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift);
  virtual void GetBoundsForItem(TcxCustomGridTableItem* item, TRect& r);
  virtual void GetCellBoundsForItem(TcxCustomGridTableItem* item, TRect& r) { r = TRect{}; }
  virtual TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* item) { return nullptr; }

  // A layout kept for the next layout of the view lets go of its record
  // (Unbind) and later takes another in a new records area (Rebind, only
  // after Unbind), as if it were made anew for it.
  virtual void Unbind();
  virtual void Rebind(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record);

  // The record clears the link as it goes.
  void RecordDestroyed() override;
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 0; }
  TcxCanvas* GetCanvas() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  TBitmap* GetBackgroundBitmap() override;
  // Cached per record in the view info cache.
  int GetHeight() override;
  int GetWidth() override;
  bool GetVisible() override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;
  void Offset(int dx, int dy) override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;

private:
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo;
  TcxCustomGridRecord* FRecord;
  bool FOwnsRecordLink = false;
  int FDrawSelected = -1;  // -1: not calculated
};

// The records area: one layout per shown record, in display order. With
// the view info's CalculateDown item i shows record FirstRecordIndex + i,
// otherwise FirstRecordIndex - i.
class TcxCustomGridRecordsViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomGridRecordsViewInfo, TObject)
public:
  using CreateArgType = TcxCustomGridTableViewInfo;
  explicit TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* gridViewInfo);
  ~TcxCustomGridRecordsViewInfo() override;

  TcxCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridTableView* GridView() const;
  TBitmap* BackgroundBitmap = nullptr;
  TRect Bounds;
  int PixelScrollSize = 0;
  int VisibleCount = 0;
  int Count() const { return static_cast<int>(FItems.size()); }
  // The stored layout (nullptr when its record went); past the end the
  // layout of the record at that position is made and appended.
  TcxCustomGridRecordViewInfo* Items(int index);
  // The stored layout or nullptr, never made.
  TcxCustomGridRecordViewInfo* FindItem(int index) const;
  int IndexOf(const TcxCustomGridRecordViewInfo* item) const;
  // How many records can be laid out from the first shown one.
  int MaxCount();
  // The record at a layout position, or nullptr.
  TcxCustomGridRecord* GetRecord(int index);

  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  virtual void BeforeRecalculation();
  virtual void InvalidateIncSearchingCell() { FIncSearchingCellValid = false; }
  virtual void CalculateBounds() { GetBounds(Bounds); }
  virtual void GetBounds(TRect& r);
  virtual TcxGridTableDataCellViewInfo* GetIncSearchingCellViewInfo();
  virtual void CalculateVisibleCount() { VisibleCount = 0; }
  virtual bool GetAutoHeight() { return GetCellAutoHeight(); }
  virtual bool GetCellAutoHeight();
  virtual TBitmap* GetBackgroundBitmap();
  virtual int GetItemLeftBound(int index) = 0;
  virtual int GetPixelScrollSize(int count) = 0;
  virtual int GetItemTopBound(int index) = 0;
  virtual void OffsetItem(int index, int offset) = 0;
  virtual void ViewShown();
  virtual void UpdateSite(bool visible);
  // The layout class for a record: records cannot name the layouts
  // above them, so the area picks it.
  virtual TClass GetItemClass(TcxCustomGridRecord* record) = 0;
  virtual bool CanOffset(int count);
  // A new layout of class `cls` for `record`, and the end of one that
  // left the area.
  virtual TcxCustomGridRecordViewInfo* CreateItem(TClass cls, TcxCustomGridRecord* record);
  virtual void DropItem(TcxCustomGridRecordViewInfo* item) { delete item; }
  virtual int GetRealIndex(int index);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);
  virtual TcxCustomGridRecordViewInfo* GetRealItem(TcxCustomGridRecord* record, int recordIndex);
  virtual void Calculate();
  virtual void OffsetRecords(int count);
  virtual void Offset(int dx, int dy);
  virtual void Paint(TcxCanvas* canvas);

protected:
  // Calculated layouts only, in Items order.
  std::vector<TcxCustomGridRecordViewInfo*>& ItemList() { return FItems; }

private:
  bool CanCallEditingController();
  // The items' shared editor view data lives while a layout or a shift of
  // the records runs; nested runs share the outer one's.
  void InitItemsEditViewData();
  void FreeItemsEditViewData();
  int FEditViewDataUsers = 0;
  TcxCustomGridTableViewInfo* FGridViewInfo;
  std::vector<TcxCustomGridRecordViewInfo*> FItems;
  TcxGridTableDataCellViewInfo* FIncSearchingCell = nullptr;
  bool FIncSearchingCellValid = false;
};

class TcxCustomGridTableViewInfoCacheItem : public TcxCustomGridViewInfoCacheItem {
  DECLARE_CLASS_META(TcxCustomGridTableViewInfoCacheItem, TcxCustomGridViewInfoCacheItem,
                     TcxGridViewInfoCacheItemMetaOf<TcxCustomGridTableViewInfoCacheItem>)
public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  int Height = 0;
  bool IsHeightAssigned = false;
  void SetHeight(int value) {
    Height = value;
    IsHeightAssigned = true;
  }
  // The view data's record at the item's index.
  TcxCustomGridRecord* GridRecord();
  void UnassignValues(bool keepMaster) override { IsHeightAssigned = false; }
};

class TcxCustomGridTableViewInfoCache : public TcxCustomGridViewInfoCache {
  DECLARE_CLASS(TcxCustomGridTableViewInfoCache, TcxCustomGridViewInfoCache)
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
  TClass GetItemClass() override;
};

// The strip left of the horizontal scroll bar where the view's own
// navigator shows; mouse input over it goes to the navigator.
class TcxNavigatorSiteViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxNavigatorSiteViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using CreateArgType = TcxCustomGridTableViewInfo;
  explicit TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* gridViewInfo);
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  TcxNavigatorViewInfo* NavigatorViewInfo() const;

  int CalculateHeight() override { return Bounds.Height(); }
  int CalculateWidth() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  bool GetVisible() override;
  TClass GetHitTestClass() override;
  bool HasMouseStates() override { return true; }
  void GetViewParams(TcxStyleDrawParams& params) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;
  bool MouseMove(TcxCustomGridHitTest* hitTest, TShiftState shift) override;
  bool MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;
  // Leaving the site clears the navigator's hot button.
  void StateChanged() override;
};

// The view-level layout of the table views: the records area (from the
// class the view info names), the expand-button geometry and the records
// offset that scrolls without a full recalculation.
class TcxCustomGridTableViewInfo : public TcxCustomGridViewInfo {
  DECLARE_CLASS(TcxCustomGridTableViewInfo, TcxCustomGridViewInfo)
public:
  explicit TcxCustomGridTableViewInfo(TcxCustomGridView* gridView);
  ~TcxCustomGridTableViewInfo() override;

  TcxCustomGridTableView* TableView() const;
  bool CheckCoordinates = true;
  bool CalculateDown = true;
  int ExpandButtonIndent = 3;
  // -1: the controller's top record; another index makes the layout a
  // temporary one for counting.
  int FirstRecordIndexOverride = -1;
  int LevelIndent = 0;
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  TcxNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo; }
  // Made with the first layout and kept while the layouts are remade.
  TcxNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo.get(); }
  // What the view's navigator buttons are shown through.
  IcxNavigatorOwner* NavigatorOwner();
  // The size the navigator's buttons take.
  TSize NavigatorSize{};
  bool IsNavigatorVisible();
  // Re-reads the buttons' enabled states.
  void UpdateNavigatorButtons();
  int FirstRecordIndex();
  int VisibleRecordCount() const;
  // How many records a layout of this class shows fully in these bounds
  // when it starts at `firstIndex` and runs down (or up) from it. The
  // layout is made only for counting, so records of differing heights
  // (expanded details, group rows, previews) count as they are drawn.
  int CalculateVisibleRecordCount(int firstIndex, bool calculateDown);
  // The count this layout found, while it is the one just made (as the
  // scroll bars and the top record are checked after it) and it ran down
  // from `firstIndex`; -1 otherwise.
  int LaidOutVisibleRecordCount(int firstIndex, bool calculateDown) const;
  int ExpandButtonSize();

  // The navigator site less the gap before the scroll bar.
  virtual void GetNavigatorSiteBounds(TRect& r);
  virtual void InvalidateIncSearchingCell();
  virtual int GetDefaultGridModeBufferCount() { return 0; }
  virtual int GetNavigatorOffset();
  // Where the horizontal scroll bar would begin, as wide as the site.
  virtual void GetNavigatorBounds(TRect& r);
  virtual TClass GetNavigatorSiteViewInfoClass();
  virtual TClass GetRecordsViewInfoClass() = 0;
  virtual void GetContentBounds(TRect& r) { GetRecordsAreaBounds(r); }
  virtual void GetScrollableAreaBounds(TRect& r) { GetRecordsAreaBounds(r); }
  virtual void GetDataAreaBounds(TRect& r) { GetRecordsAreaBounds(r); }
  virtual void OffsetRecords(int count);
  virtual void Offset(int dx, int dy);
  virtual void CalculateExpandButtonParams();
  virtual bool CanCheckCoordinates();
  virtual bool CanOffset(int count, int dx, int dy) { return true; }
  virtual bool CanOffsetView(int count);
  virtual void DoOffset(int count, int dx, int dy);
  virtual int GetHeightForAvailableHeight(int height, int extraCount) { return height; }
  virtual int GetHeightForRecordCount(int count) { return 0; }
  // Where a strip of the view (a header, a footer...) lies; false leaves
  // the strip to place itself.
  virtual bool GetPartBounds(TcxCustomGridPartViewInfo* part, TRect& r) { return false; }
  // The extra width of the leftmost column: the rows' level indents.
  virtual int GetFirstColumnIndent() { return 0; }

  // The bar moves right to make room for the navigator site.
  void AdjustHScrollBarBounds(TRect& r) override;
  void CreateViewInfos() override;
  void DestroyViewInfos(bool recreating) override;
  void BeforeCalculating() override;
  void CalculateContent() override;
  void AfterCalculating() override;
  bool IsInternalUse() override;
  void ViewShown() override;
  void UpdateSite(bool visible) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  using TcxCustomGridViewInfo::GetHitTest;

private:
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo = nullptr;
  TcxNavigatorSiteViewInfo* FNavigatorSiteViewInfo = nullptr;
  std::unique_ptr<TcxGridTableNavigatorOwner> FNavigatorOwner;
  std::unique_ptr<TcxNavigatorViewInfo> FNavigatorViewInfo;
  // The layout CalculateVisibleRecordCount counts with, kept between counts
  // (making one makes a site control with its scroll bars and canvases),
  // for the bounds it was made in. Between counts it holds no record.
  std::unique_ptr<TcxCustomGridTableViewInfo> FCountingViewInfo;
  TRect FCountingBounds{};
  bool FCounting = false;
  int FLaidOutFirstIndex = -1;
  bool FLayoutJustMade = false;
};

// Paints a record layout: the expand button, the background bitmap, then
// (after its cells) the focus rectangle; the record leaves the view's
// background.
class TcxCustomGridRecordPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxCustomGridRecordPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxCustomGridRecordPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridRecordViewInfo* RecordViewInfo() const {
    return static_cast<TcxCustomGridRecordViewInfo*>(ViewInfo());
  }
  virtual void DrawExpandButton();
  virtual void DrawFocusRect();
  void BeforePaint() override;
  void AfterPaint() override;
  void DrawBackground() override;
  void DrawContent() override;
};

class TcxCustomGridRecordsPainter : public TObject {
  DECLARE_CLASS(TcxCustomGridRecordsPainter, TObject)
public:
  TcxCustomGridRecordsPainter(TcxCanvas* canvas, TcxCustomGridRecordsViewInfo* recordsViewInfo)
      : FCanvas(canvas), FRecordsViewInfo(recordsViewInfo) {}
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  virtual void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo;
};

// Leaves the clip area after painting, so that nothing covers it.
class TcxNavigatorSitePainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxNavigatorSitePainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxNavigatorSitePainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxCustomGridTablePainter : public TcxCustomGridPainter {
  DECLARE_CLASS(TcxCustomGridTablePainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  TcxCustomGridTableViewInfo* TableViewInfo() { return static_cast<TcxCustomGridTableViewInfo*>(ViewInfo()); }
  // Whether the painted pixels may move for a shift by `count` records or
  // by (dx, dy): not under a background bitmap, which stays in place.
  virtual bool CanOffset(int count, int dx, int dy);
  // The navigator's buttons, then the rest of its site.
  virtual void DrawNavigator();
  virtual void DrawRecords();
  // A shift of already painted rows by `distance` pixels; the base repaints.
  virtual void OffsetRecords(int distance) { Invalidate(); }
  virtual void Offset(int dx, int dy) { Invalidate(); }
  void PaintContent() override;
};

}  // namespace tarnel::grid
