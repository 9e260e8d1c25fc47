// The table view's row kinds: the data row with a cell per visible column
// and an optional preview band, the new-item row on top of the rows, the
// master row with its expand-button column, and the group row with its
// single group cell; their cells and painters.
#pragma once

#include <vector>

#include "grid/rows/rowviewinfo.h"
#include "grid/site/detailssite.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridColumn;
class TcxGridColumnHeaderViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridGroupRowViewInfo;
class TcxGridMasterDataRowViewInfo;
class TcxGridTablePainter;
class TcxGridMasterTableViewInfoCacheItem;

// A cell inside a table row: grid-line borders, the content style.
class TcxGridCellViewInfo : public TcxGridTableCellViewInfo {
  DECLARE_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
public:
  using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return static_cast<TcxCustomGridRowViewInfo*>(RecordViewInfo()); }
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override;
  void GetViewParams(TcxStyleDrawParams& params) override;
};

class TcxGridDataCellViewInfo;

// Data cells take the row and the column to be made.
class TcxGridDataCellViewInfoMeta : public TcxGridTableDataCellViewInfo::MetaClassType {
public:
  using TcxGridTableDataCellViewInfo::MetaClassType::MetaClassType;
  virtual TcxGridDataCellViewInfo* CreateCell(TcxGridDataRowViewInfo* row, TcxGridColumn* column) const;
};
template <class T> class TcxGridDataCellViewInfoMetaOf : public TcxGridDataCellViewInfoMeta {
public:
  using TcxGridDataCellViewInfoMeta::TcxGridDataCellViewInfoMeta;
  TcxGridDataCellViewInfo* CreateCell(TcxGridDataRowViewInfo* row, TcxGridColumn* column) const override {
    return new T(row, column);
  }
};

class TcxGridDataCellViewInfo : public TcxGridTableDataCellViewInfo {
  DECLARE_CLASS_META(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo,
                     TcxGridDataCellViewInfoMetaOf<TcxGridDataCellViewInfo>)
public:
  TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* row, TcxGridColumn* column);
  TcxGridDataRowViewInfo* RowViewInfo() const { return FRow; }
  TcxGridColumn* Column() const;

  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override;
  bool GetMultiLine() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void BeforeRecalculation() override;

private:
  TcxGridDataRowViewInfo* FRow;
};

// The filler over a data row's cells area while the view has no visible
// columns.
class TcxGridDataRowCellsAreaViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
public:
  using CreateArgType = TcxCustomGridRecordViewInfo;
  explicit TcxGridDataRowCellsAreaViewInfo(TcxCustomGridRecordViewInfo* row) : TcxGridCellViewInfo(row) {}
  TcxGridDataRowViewInfo* DataRowViewInfo() const;
  bool CanDrawSelected() override { return true; }
  bool GetVisible() override;
  TcxBorders GetBorders() override;
};

// The preview band of a data row: the text of the preview column over the
// row's whole cells width.
class TcxGridPreviewCellViewInfo : public TcxGridDataCellViewInfo {
  DECLARE_CLASS_META(TcxGridPreviewCellViewInfo, TcxGridDataCellViewInfo,
                     TcxGridDataCellViewInfoMetaOf<TcxGridPreviewCellViewInfo>)
public:
  using TcxGridDataCellViewInfo::TcxGridDataCellViewInfo;
  // Cached per record.
  int Height();
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  bool GetMultiLine() override { return true; }
  int GetMaxLineCount() override;
  void GetTextAreaBounds(TRect& r) override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TClass GetHitTestClass() override;
  TRect GetEditContentOffsets() override;
};

class TcxGridDataRowViewInfo : public TcxCustomGridRowViewInfo {
  DECLARE_CLASS_META(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo,
                     TcxGridRecordViewInfoMetaOf<TcxGridDataRowViewInfo>)
public:
  TcxGridDataRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record);
  ~TcxGridDataRowViewInfo() override;

  TRect CellsAreaBounds;
  int CellsHeight = 0;
  int CellCount() const { return static_cast<int>(FCells.size()); }
  // The cell of visible column `index`, made on first request.
  TcxGridDataCellViewInfo* Cells(int index);
  // The cell when it exists, never made.
  TcxGridDataCellViewInfo* FindCell(int index) const;
  TcxGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsArea; }
  TcxGridPreviewCellViewInfo* PreviewViewInfo() const { return FPreview; }
  // The header of visible column `index`.
  TcxGridColumnHeaderViewInfo* ColumnHeader(int index);

  virtual void CalculateCell(int index);
  virtual int GetCellHeight(int index);
  virtual int GetCellsHeight();
  virtual int GetCellLeft(int index);
  virtual int GetCellTop(int index);
  virtual void GetCellsAreaBounds(TRect& r);
  virtual TClass GetCellsAreaViewInfoClass();
  virtual TClass GetCellViewInfoClass(int index);
  virtual int GetCellWidth(int index);
  virtual TClass GetPreviewViewInfoClass();
  virtual bool HasPreview() { return FPreview != nullptr; }
  virtual bool IsCellVisible(int index);
  virtual void CellRecalculating(TcxGridDataCellViewInfo* cell) {}
  virtual TcxBorders GetCellBorders(bool isRight);
  int PreviewHeight();

  bool CanSize() override;
  void CheckRowHeight(int& height) override;
  void SetRowHeight(int value) override;
  int CalculateHeight() override;
  void GetExpandButtonAreaBounds(TRect& r) override { r = TRect{}; }
  void GetCellBoundsForItem(TcxCustomGridTableItem* item, TRect& r) override;
  TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* item) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  void Offset(int dx, int dy) override;
  void BeforeRecalculation() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  // The cells stay with their columns and take the new record; a cell
  // whose column moved or went, or that cannot show the record, is made
  // anew on request, and so is the preview.
  void Unbind() override;
  void Rebind(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record) override;

private:
  void CreatePreview();
  std::vector<TcxGridDataCellViewInfo*> FCells;
  TcxGridDataRowCellsAreaViewInfo* FCellsArea = nullptr;
  TcxGridPreviewCellViewInfo* FPreview = nullptr;
};

// The row on top of the rows where a new record is typed: until it gets
// the focus it shows only its info text.
class TcxGridNewItemRowViewInfo : public TcxGridDataRowViewInfo {
  DECLARE_CLASS_META(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo,
                     TcxGridRecordViewInfoMetaOf<TcxGridNewItemRowViewInfo>)
public:
  using TcxGridDataRowViewInfo::TcxGridDataRowViewInfo;
  TRect GetSeparatorBounds() override;
  virtual bool ShowInfoText();
  // Where the info text is centred: the row's part inside the scrollable area.
  TRect GetInfoTextBounds();

  bool HasPreview() override { return false; }
  bool HasSeparator() override { return false; }
  bool HasLastHorzGridLine() override { return false; }
  bool IsAutoHeight() override { return false; }
  int GetNonContentHeight() override;
  bool GetVisible() override { return GridRecord() != nullptr; }
  int GetHeight() override;
  void GetText(std::string& text) override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;

private:
  int FHeight = -1;
};

// The expand-button column of a master row; while the row is expanded it
// runs on down beside the details.
class TcxGridExpandButtonCellViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridCellViewInfo)
public:
  using CreateArgType = TcxCustomGridRecordViewInfo;
  explicit TcxGridExpandButtonCellViewInfo(TcxCustomGridRecordViewInfo* row) : TcxGridCellViewInfo(row) {}
  TcxGridMasterDataRowViewInfo* MasterRow() const;
  // The strip of the right edge beside the data part, which shows no line.
  TRect GetRightBorderRestBounds();
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  void GetBorderBounds(TcxBorder side, TRect& r) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

// The area under an expanded master row's data part that holds the
// details site.
class TcxGridDetailsAreaViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridDetailsAreaViewInfo, TcxGridCellViewInfo)
public:
  using CreateArgType = TcxCustomGridRecordViewInfo;
  explicit TcxGridDetailsAreaViewInfo(TcxCustomGridRecordViewInfo* row) : TcxGridCellViewInfo(row) {}
  TcxGridMasterDataRowViewInfo* MasterRow() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
};

// The details site of a master row: it shows the row's active detail view
// below the row's data part; its sizes are kept per record in the view
// info cache.
class TcxGridDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
public:
  explicit TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* masterRow);
  // A site of a temporary layout leaves the detail view's window alone.
  ~TcxGridDetailsSiteViewInfo() override;
  TcxGridMasterDataRowViewInfo* MasterDataRowViewInfo() const { return FMasterRow; }

  TcxCanvas* GetCanvas() override;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override;
  int GetHeight() override;
  int GetNormalHeight() override;
  int GetWidth() override;
  int GetMaxHeight() override;
  int GetMaxNormalHeight() override;
  int GetMaxWidth() override;
  bool GetVisible() override;
  TcxCustomGridView* GetActiveGridViewValue() override;
  bool HasActiveGridView() override;
  TcxGridLevel* GetActiveLevel() override;
  void SetActiveLevel(TcxGridLevel* level) override;
  void InitTabHitTest(TcxCustomGridHitTest* hitTest) override;

private:
  // The master row's cache item, or nullptr.
  TcxGridMasterTableViewInfoCacheItem* CacheItem();
  // The row's record; nullptr once it went.
  TcxGridMasterDataRow* MasterRecord();
  TcxGridMasterDataRowViewInfo* FMasterRow;
};

// A data row of a view with detail levels: an expand-button column on the
// left and, while the row is expanded, the details site with the detail
// view under the row's data part.
class TcxGridMasterDataRowViewInfo : public TcxGridDataRowViewInfo {
  DECLARE_CLASS_META(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo,
                     TcxGridRecordViewInfoMetaOf<TcxGridMasterDataRowViewInfo>)
public:
  TcxGridMasterDataRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record);
  ~TcxGridMasterDataRowViewInfo() override;
  TcxGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const { return FExpandButtonCell; }
  TcxGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsArea; }
  TcxGridDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSite; }
  // The height the rows area has left for the details when the height
  // was last measured.
  int DetailsAvailableHeight = 0;
  bool DetailsSiteVisible();
  // Whether the details site was laid out with the row.
  bool DetailsCalculated() const { return FDetailsCalculated; }

  virtual int GetDetailsAvailableHeight(int height);
  virtual TClass GetDetailsAreaViewInfoClass();
  virtual TClass GetDetailsSiteViewInfoClass();
  virtual TClass GetExpandButtonCellViewInfoClass();

  int CalculateHeight() override;
  int GetContentHeight() override;
  int GetFullHeight() override;
  int GetCellsAreaLeft() override;
  int GetCellsAreaWidth() override;
  void GetExpandButtonAreaBounds(TRect& r) override;
  bool IsDetailVisible(TcxCustomGridView* view) override;
  void ViewShown() override;
  void UpdateSite(bool visible) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void Offset(int dx, int dy) override;
  void BeforeRecalculation() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;

private:
  void CalculateDetails();
  TcxGridExpandButtonCellViewInfo* FExpandButtonCell = nullptr;
  TcxGridDetailsAreaViewInfo* FDetailsArea = nullptr;
  TcxGridDetailsSiteViewInfo* FDetailsSite = nullptr;
  bool FDetailsCalculated = false;
};

class TcxGridGroupCellViewInfo : public TcxGridCellViewInfo {
  DECLARE_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
public:
  using CreateArgType = TcxCustomGridRecordViewInfo;
  explicit TcxGridGroupCellViewInfo(TcxCustomGridRecordViewInfo* row) : TcxGridCellViewInfo(row) {}
  TcxGridGroupRowViewInfo* GroupRowViewInfo() const;
  // Where the bottom border of an expanded group starts.
  int GetBottomBorderLeft();

  bool CanDrawSelected() override { return true; }
  bool IsAlwaysSelected() override { return true; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxBorders GetBorders() override;
  void GetBorderBounds(TcxBorder side, TRect& r) override;
  void GetText(std::string& text) override;
  void GetTextAreaBounds(TRect& r) override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TcxCanvas* canvas) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

class TcxGridGroupRowViewInfo : public TcxCustomGridRowViewInfo {
  DECLARE_CLASS_META(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo,
                     TcxGridRecordViewInfoMetaOf<TcxGridGroupRowViewInfo>)
public:
  TcxGridGroupRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record);
  ~TcxGridGroupRowViewInfo() override;
  TcxGridGroupCellViewInfo* GroupCellViewInfo() const { return FGroupCell; }
  // The separator's part under the row's own indent, painted as that
  // level's indent.
  virtual TRect GetLevelSeparatorBounds();

  bool CanSize() override;
  void CheckRowHeight(int& height) override;
  void SetRowHeight(int value) override;
  int CalculateHeight() override;
  bool HasFocusRect() override { return true; }
  bool HasFooter(int levelIndex) override;
  TRect GetSeparatorBounds() override;
  TBitmap* GetBackgroundBitmap() override;
  void GetExpandButtonAreaBounds(TRect& r) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  void Offset(int dx, int dy) override;
  void BeforeRecalculation() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;

private:
  TcxGridGroupCellViewInfo* FGroupCell = nullptr;
};

// --- Painters -----------------------------------------------------------------------------------

// The rows' grid lines are the data cells' borders: while the view's rows
// paint, each border goes to the table painter, which draws them all at
// the end. A row without column cells (only its preview) and a cell
// painted on another canvas draw their borders themselves.
class TcxGridDataCellPainter : public TcxGridTableDataCellPainter {
  DECLARE_CLASS_META(TcxGridDataCellPainter, TcxGridTableDataCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridDataCellPainter>)
public:
  using TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;
  TcxGridDataCellViewInfo* DataCellViewInfo() const { return static_cast<TcxGridDataCellViewInfo*>(ViewInfo()); }
  void DrawBorder(TcxBorder side) override;
  void DrawBorders() override;
  bool ExcludeFromClipRect() override;

protected:
  // The table painter collecting grid lines now, or nullptr.
  TcxGridTablePainter* GridLinesCollector();
};

class TcxGridDataRowPainter : public TcxCustomGridRowPainter {
  DECLARE_CLASS_META(TcxGridDataRowPainter, TcxCustomGridRowPainter, TcxGridCellPainterMetaOf<TcxGridDataRowPainter>)
public:
  using TcxCustomGridRowPainter::TcxCustomGridRowPainter;
  TcxGridDataRowViewInfo* DataRowViewInfo() const { return static_cast<TcxGridDataRowViewInfo*>(ViewInfo()); }
  virtual bool DrawCells() { return true; }
  // The cells, the preview, then the row base.
  void MainPaint() override;
  // Asked before the cells and again by the row base after them, which
  // leave the clip as they found it: the device is asked once.
  bool CanPaint() override;

protected:
  void PaintCells();

private:
  // Whether the row shows, once asked.
  bool FPaintsKnown = false;
  bool FPaints = false;
  // The clip's bounds, read when the row asked whether it shows; the
  // cells that only paint take them instead of reading them again.
  bool FClipKnown = false;
  TRect FClip;
};

class TcxGridNewItemRowPainter : public TcxGridDataRowPainter {
  DECLARE_CLASS_META(TcxGridNewItemRowPainter, TcxGridDataRowPainter,
                     TcxGridCellPainterMetaOf<TcxGridNewItemRowPainter>)
public:
  using TcxGridDataRowPainter::TcxGridDataRowPainter;
  void DrawSeparator() override;
  bool DrawCells() override;
  void DrawBackground() override;
  void AfterPaint() override;
};

class TcxGridExpandButtonCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridExpandButtonCellPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridExpandButtonCellPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  // Then the right edge beside the data part in the cell's colour.
  void DrawBorders() override;
};

class TcxGridMasterDataRowPainter : public TcxGridDataRowPainter {
  DECLARE_CLASS_META(TcxGridMasterDataRowPainter, TcxGridDataRowPainter,
                     TcxGridCellPainterMetaOf<TcxGridMasterDataRowPainter>)
public:
  using TcxGridDataRowPainter::TcxGridDataRowPainter;
  TcxGridMasterDataRowViewInfo* MasterRowViewInfo() const {
    return static_cast<TcxGridMasterDataRowViewInfo*>(ViewInfo());
  }
  virtual void DrawDetailsSite();
  virtual void DrawDetailsArea();
  virtual void DrawExpandButtonCell();
  // Also when only the details show on the canvas.
  bool CanPaint() override;
  void MainPaint() override;
};

class TcxGridGroupCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridGroupCellPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridGroupCellPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  void DrawBorders() override;
};

class TcxGridGroupRowPainter : public TcxCustomGridRowPainter {
  DECLARE_CLASS_META(TcxGridGroupRowPainter, TcxCustomGridRowPainter,
                     TcxGridCellPainterMetaOf<TcxGridGroupRowPainter>)
public:
  using TcxCustomGridRowPainter::TcxCustomGridRowPainter;
  void DrawSeparator() override;
  // The group cell, then the row base.
  void MainPaint() override;
};

}  // namespace tarnel::grid
