// Where everything of the table view lies on its site: the strips above
// and below the rows (group-by box and header on top, filter bar and
// footer below), the indicator column, the rows area with its new-item
// row, and the per-record cache of row heights.
#pragma once

#include <vector>

#include "grid/footers/footers.h"
#include "grid/rows/rowviewinfo.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridIndicatorItemViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridIndicatorViewInfo;
class TcxGridNewItemRowViewInfo;

class TcxGridTableViewInfo : public TcxCustomGridTableViewInfo, public IcxGridFootersSite {
  DECLARE_CLASS(TcxGridTableViewInfo, TcxCustomGridTableViewInfo)
public:
  explicit TcxGridTableViewInfo(TcxCustomGridView* gridView);
  ~TcxGridTableViewInfo() override;

  TcxGridTableView* GridTableView() const;
  TcxGridRowsViewInfo* RowsViewInfo() const;
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicator; }
  TcxGridGroupByBoxViewInfo* GroupByBoxViewInfo() const { return FGroupByBox; }
  TcxGridHeaderViewInfo* HeaderViewInfo() const { return FHeader; }
  // The filter bar and the footer when their classes are given, else nullptr.
  TcxCustomGridPartViewInfo* FilterViewInfo() const { return FFilter; }
  TcxCustomGridPartViewInfo* FooterViewInfo() const { return FFooter; }
  int PartCount() const { return static_cast<int>(FParts.size()); }
  TcxCustomGridPartViewInfo* Parts(int index) const { return FParts.at(static_cast<size_t>(index)); }
  // The header's width, or the client width for auto width without columns.
  int DataWidth();
  // The data row height of the previous calculation.
  int PrevDataRowHeight() const { return FPrevDataRowHeight; }
  // The table controller's horizontal scroll position; 0 under another controller.
  virtual int LeftPos();

  // The footer's cells follow the header's columns across the data width.
  TcxGridHeaderViewInfo* FootersHeaderViewInfo() override { return FHeader; }
  int FootersLevelIndent() override { return LevelIndent; }
  int FootersDataWidth() override { return DataWidth(); }

  virtual TClass GetFooterPainterClass() { return nullptr; }
  virtual int CalculateDataWidth();
  // The rectangle a strip takes: its height stacked in list order at the
  // top or the bottom, the full view width for the strips that span the
  // indicator column, the data width moved by the scroll position for the
  // strips that scroll.
  bool GetPartBounds(TcxCustomGridPartViewInfo* part, TRect& r) override;
  virtual TClass GetFilterViewInfoClass();
  int GetFirstColumnIndent() override;
  virtual TClass GetFooterViewInfoClass();
  virtual int GetGridLineWidth() { return 1; }
  virtual TClass GetGroupByBoxViewInfoClass();
  virtual TClass GetHeaderViewInfoClass();
  virtual TClass GetIndicatorViewInfoClass();
  virtual TColor GetGridLineColor();
  virtual TClass GetHeaderViewInfoSpecificClass();
  virtual int GetNonRecordsAreaHeight(bool withExtra);
  // Data cell borders by the grid lines, for a cell of the rightmost
  // column or another.
  virtual TcxBorders GetCellBorders(bool isRightmost);
  virtual int GetCellHeight(int index, int cellsHeight) { return cellsHeight; }
  virtual int GetCellTopOffset(int index, int cellsHeight) { return 0; }
  // The window scroll of the rows by `distance` pixels: what moves and what
  // is painted anew.
  virtual void GetVScrollRects(int distance, TRect& source, TRect& repaint);
  virtual void GetHScrollRects(int distance, TRect& source, TRect& repaint);
  bool HasGridLinesHorz();

  void CreateViewInfos() override;
  void DestroyViewInfos(bool recreating) override;
  void RecreateViewInfos() override;
  void AfterCalculating() override;
  void BeforeCalculating() override;
  void CalculateContent() override;
  void GetDefaultClientBounds(TRect& r) override;
  void GetHeight(int maxHeight, int& height, bool& fullyVisible) override;
  void GetWidth(int maxWidth, int& width) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  using TcxCustomGridViewInfo::GetHitTest;
  int GetFixedVisibleRecordCount() override;
  int GetDefaultGridModeBufferCount() override;
  TClass GetRecordsViewInfoClass() override;
  void GetScrollableAreaBounds(TRect& r) override;
  void GetDataAreaBounds(TRect& r) override;
  void Offset(int dx, int dy) override;
  int GetHeightForAvailableHeight(int height, int extraCount) override;
  int GetHeightForRecordCount(int count) override;

  // Keeps a plain data row that left the rows for another record (it is
  // unbound here), and gives it back bound to `record` in `rows`; nullptr
  // when none is kept.
  void AddSpareRow(TcxGridDataRowViewInfo* row);
  TcxGridDataRowViewInfo* TakeSpareRow(TcxGridRowsViewInfo* rows, TcxCustomGridRecord* record);

private:
  TcxCustomGridPartViewInfo* AddPart(TClass cls);
  void CalculateParts();
  void DeleteSpareRows();
  // A page of data rows with their cells and editor drawings is dear to
  // make: rows that scrolled out or whose layout was remade wait here,
  // unbound, for the records that come in.
  std::vector<TcxGridDataRowViewInfo*> FSpareRows;
  std::vector<TcxCustomGridPartViewInfo*> FParts;
  std::vector<int> FPartHeights;
  TcxGridGroupByBoxViewInfo* FGroupByBox = nullptr;
  TcxGridHeaderViewInfo* FHeader = nullptr;
  TcxCustomGridPartViewInfo* FFilter = nullptr;
  TcxCustomGridPartViewInfo* FFooter = nullptr;
  TcxGridIndicatorViewInfo* FIndicator = nullptr;
  int FDataWidth = 0;
  int FPrevDataRowHeight = 0;
  bool FPartsCalculated = false;
};

// The rows area: the new-item row on top, then as many rows as fit.
class TcxGridRowsViewInfo : public TcxCustomGridRecordsViewInfo {
  DECLARE_CLASS(TcxGridRowsViewInfo, TcxCustomGridRecordsViewInfo)
public:
  explicit TcxGridRowsViewInfo(TcxCustomGridTableViewInfo* gridViewInfo);
  ~TcxGridRowsViewInfo() override;

  TcxGridTableViewInfo* TableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo()); }
  TcxGridTableView* TableView() const;
  int DataRowHeight() const { return FDataRowHeight; }
  int GroupRowHeight() const { return FGroupRowHeight; }
  // The row height whole-row scrolling steps by.
  int RowHeight() const { return FRowHeight; }
  TRect RowsAreaBounds() const { return FRowsAreaBounds; }
  TcxGridNewItemRowViewInfo* NewItemRow() const { return FNewItemRow; }
  // Rows shown, the last one possibly cut, and rows shown whole.
  int RowCount() const { return FRowCount; }
  int FullyVisibleRowCount() const { return VisibleCount; }
  // The height left for the row being laid out.
  int AvailableHeight() const { return FAvailableHeight; }
  // The layout of row `index` among the shown rows, or nullptr.
  TcxCustomGridRowViewInfo* Rows(int index) { return static_cast<TcxCustomGridRowViewInfo*>(FindItem(index)); }

  virtual void PrepareHeights();
  virtual int CalculateDataRowHeight();
  virtual int CalculateGroupRowHeight(const TcxStyleDrawParams& params);
  virtual int GetRowStepHeight() { return FRowHeight + GetSeparatorWidth(); }
  virtual TBitmap* GetGroupBackgroundBitmap();
  virtual bool IsHeaderScrollable() { return true; }
  virtual TClass GetNewItemRowViewInfoClass();
  virtual int GetDataWidth() { return TableViewInfo()->DataWidth(); }
  virtual int GetSeparatorWidth();
  virtual bool HasNewItemRow();
  virtual bool HasLastHorzGridLine(TcxCustomGridRowViewInfo* row);
  virtual bool CanDataRowSize();
  virtual TClass GetCellsAreaViewInfoClass();
  virtual int GetRestHeight(int top) { return FRowsAreaBounds.Bottom - top; }
  virtual bool IsDataRowHeightAssigned();
  // The cell height a computed row height is adjusted by; none here.
  virtual int AdjustCellHeight(int height);

  // Hands the plain data rows to the view info's spare rows before the
  // area goes.
  void ReleaseDataRows();

  void CalculateBounds() override;
  void GetBounds(TRect& r) override;
  void CalculateVisibleCount() override;
  TcxCustomGridRecordViewInfo* CreateItem(TClass cls, TcxCustomGridRecord* record) override;
  void DropItem(TcxCustomGridRecordViewInfo* item) override;
  bool GetAutoHeight() override;
  int GetItemLeftBound(int index) override { return FRowsAreaBounds.Left; }
  int GetPixelScrollSize(int count) override;
  int GetItemTopBound(int index) override;
  void OffsetItem(int index, int offset) override;
  TClass GetItemClass(TcxCustomGridRecord* record) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  TcxCustomGridRecordViewInfo* GetRealItem(TcxCustomGridRecord* record, int recordIndex) override;
  void Offset(int dx, int dy) override;
  // The new-item row, then the rows.
  void Paint(TcxCanvas* canvas) override;

private:
  void CreateNewItemRow();
  int FDataRowHeight = 0;
  int FGroupRowHeight = 0;
  int FRowHeight = 0;
  TRect FRowsAreaBounds;
  TcxGridNewItemRowViewInfo* FNewItemRow = nullptr;
  bool FNewItemRowChecked = false;
  int FRowCount = 0;
  int FAvailableHeight = 0;
};

// The indicator column left of the rows: a header item, a row item per
// shown row and a footer item.
class TcxGridIndicatorViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridIndicatorViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using CreateArgType = TcxGridTableViewInfo;
  explicit TcxGridIndicatorViewInfo(TcxGridTableViewInfo* gridViewInfo);
  ~TcxGridIndicatorViewInfo() override;

  TcxGridTableViewInfo* TableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo()); }
  TcxGridTableView* GridView() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridIndicatorItemViewInfo* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  TcxGridIndicatorRowItemViewInfo* AddRowItem(TcxCustomGridRowViewInfo* row);
  // The item leaves the list as it is freed.
  void RemoveItem(TcxCustomGridIndicatorItemViewInfo* item);
  // The rectangle of a record's row item; empty when it has none.
  TRect GetRowItemBounds(TcxCustomGridRecord* record);

  int CalculateHeight() override;
  int CalculateWidth() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  bool GetVisible() override;
  TClass GetHitTestClass() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;

private:
  std::vector<TcxCustomGridIndicatorItemViewInfo*> FItems;
};

class TcxCustomGridIndicatorItemViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* indicator);
  ~TcxCustomGridIndicatorItemViewInfo() override;
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicator; }
  TcxGridTableView* GridView() const { return FIndicator->GridView(); }

  int CalculateHeight() override { return Bounds.Height(); }
  int CalculateWidth() override { return FIndicator->CalculateWidth(); }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  void GetViewParams(TcxStyleDrawParams& params) override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TcxCanvas* canvas) override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;

private:
  TcxGridIndicatorViewInfo* FIndicator;
};

class TcxGridIndicatorHeaderItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

class TcxGridIndicatorRowItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  TcxGridIndicatorRowItemViewInfo(TcxGridIndicatorViewInfo* indicator, TcxCustomGridRowViewInfo* row);
  ~TcxGridIndicatorRowItemViewInfo() override;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return FRow; }
  // The row's layout clears the link when it goes first.
  void RowDestroyed() { FRow = nullptr; }

  virtual TcxIndicatorKind GetIndicatorKind();
  virtual TRect GetRowSizingEdgeBounds();

  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;

private:
  TcxCustomGridRowViewInfo* FRow;
};

class TcxGridIndicatorFooterItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  DECLARE_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  // The strip level with the footer's separator, empty when the footer has
  // none, and the rest of the item.
  virtual TRect GetSeparatorBounds();
  virtual TRect GetSeparatorFreeBounds();
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

class TcxGridTableViewInfoCacheItem : public TcxCustomGridTableViewInfoCacheItem {
  DECLARE_CLASS_META(TcxGridTableViewInfoCacheItem, TcxCustomGridTableViewInfoCacheItem,
                     TcxGridViewInfoCacheItemMetaOf<TcxGridTableViewInfoCacheItem>)
public:
  using TcxCustomGridTableViewInfoCacheItem::TcxCustomGridTableViewInfoCacheItem;
  int PreviewHeight = 0;
  bool IsPreviewHeightAssigned = false;
  void SetPreviewHeight(int value) {
    PreviewHeight = value;
    IsPreviewHeightAssigned = true;
  }
  void UnassignValues(bool keepMaster) override;
};

// A master row's details site sizes, each with its own flag.
class TcxGridMasterTableViewInfoCacheItem : public TcxGridTableViewInfoCacheItem {
  DECLARE_CLASS_META(TcxGridMasterTableViewInfoCacheItem, TcxGridTableViewInfoCacheItem,
                     TcxGridViewInfoCacheItemMetaOf<TcxGridMasterTableViewInfoCacheItem>)
public:
  using TcxGridTableViewInfoCacheItem::TcxGridTableViewInfoCacheItem;
  int DetailsSiteHeight = 0, DetailsSiteNormalHeight = 0, DetailsSiteWidth = 0;
  bool IsDetailsSiteHeightAssigned = false, IsDetailsSiteNormalHeightAssigned = false,
       IsDetailsSiteWidthAssigned = false;
  // Also unassigns the shown detail view's whole cache; not re-entered.
  void UnassignValues(bool keepMaster) override;

private:
  bool FUnassigning = false;
};

class TcxGridTableViewInfoCache : public TcxCustomGridTableViewInfoCache {
  DECLARE_CLASS(TcxGridTableViewInfoCache, TcxCustomGridTableViewInfoCache)
public:
  using TcxCustomGridTableViewInfoCache::TcxCustomGridTableViewInfoCache;
  TClass GetItemClass() override;
};

}  // namespace tarnel::grid
