// The base of every row layout of the table view (level indent, group
// footer room, separator, bottom grid line, content height and cells
// area), the hit tests of rows and of the indicator, and the row painter
// base.
#pragma once

#include <memory>

#include "grid/footers/groupfooters.h"
#include "grid/hittest/gridhittest.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridIndicatorRowItemViewInfo;
class TcxGridRowsViewInfo;
class TcxGridTableView;
class TcxGridTableViewInfo;

class TcxGridPreviewHitTest : public TcxGridRecordCellHitTest {
  DECLARE_CLASS_META(TcxGridPreviewHitTest, TcxGridRecordCellHitTest, TcxGridCodedHitTestMeta<231>)
};

// Record kinds keep the record meta, so that CanSelect answers for them.
template <int Code, bool Selects = true> class TcxGridCodedRecordHitTestMeta : public TcxGridRecordHitTestMeta {
public:
  using TcxGridRecordHitTestMeta::TcxGridRecordHitTestMeta;
  int GetHitTestCode() const override { return Code; }
  bool CanSelect() const override { return Selects; }
};

using TcxGridRowLevelIndentHitTestMeta = TcxGridCodedRecordHitTestMeta<216, false>;
class TcxGridRowLevelIndentHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS_META(TcxGridRowLevelIndentHitTest, TcxGridRecordHitTest, TcxGridRowLevelIndentHitTestMeta)
};

class TcxGridIndicatorHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridIndicatorHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<215>)
};

// A row's indicator cell: it carries the record and the row's layout.
class TcxGridRowIndicatorHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS_META(TcxGridRowIndicatorHitTest, TcxGridRecordHitTest, TcxGridCodedRecordHitTestMeta<213>)
public:
  TcxCustomGridRecordViewInfo* RowViewInfo = nullptr;
};

// Starts a row sizing drag under the vertical sizing cursor.
class TcxGridRowSizingEdgeHitTestMeta : public TcxGridCodedRecordHitTestMeta<214> {
public:
  using TcxGridCodedRecordHitTestMeta<214>::TcxGridCodedRecordHitTestMeta;
  TCursor Cursor() const override { return crcxVertSize; }
  TClass DragAndDropObjectClass() const override;
};
class TcxGridRowSizingEdgeHitTest : public TcxGridRowIndicatorHitTest {
  DECLARE_CLASS_META(TcxGridRowSizingEdgeHitTest, TcxGridRowIndicatorHitTest, TcxGridRowSizingEdgeHitTestMeta)
};

class TcxCustomGridRowViewInfo : public TcxCustomGridRecordViewInfo, public IcxGridRowFootersOwner {
  DECLARE_CLASS_META(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo, TcxCustomGridRecordViewInfoMeta)
public:
  TcxCustomGridRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record);
  ~TcxCustomGridRowViewInfo() override;

  TcxGridRowsViewInfo* RowsViewInfo() const;
  TcxGridTableViewInfo* GridTableViewInfo() const;
  TcxGridTableView* TableView() const;
  TcxGridIndicatorRowItemViewInfo* IndicatorItem() const { return FIndicatorItem; }
  // The indicator clears the link when it frees the item.
  void IndicatorItemDestroyed() { FIndicatorItem = nullptr; }
  int Level();
  // The record's level times the level indent.
  int LevelIndentWidth();
  // The record is the last of its group at that depth (0: its own group).
  bool ClosesGroup(int depth);
  // The indent strip of level `levelIndex` (-1: the whole indent), its
  // background part and its grid-line pieces.
  TRect GetLevelIndentBounds(int levelIndex);
  TRect GetLevelIndentBackgroundBounds(int levelIndex);
  TRect GetLevelIndentVertLineBounds(int levelIndex);
  TRect GetLevelIndentHorzLineBounds(int levelIndex);

  virtual bool CanSize() { return false; }
  virtual void CheckRowHeight(int& height) = 0;
  virtual int GetDataHeight() { return GetContentHeight(); }
  virtual int GetBottomPartHeight() { return GetNonContentHeight(); }
  virtual int GetContentLeft() { return Bounds.Left + LevelIndentWidth(); }
  int GetContentHeight() override;
  virtual int GetCellsAreaLeft() { return GetContentLeft(); }
  virtual int GetCellsAreaWidth() { return GetWidth() - LevelIndentWidth(); }
  // The group footers under the row's data, made anew at each layout;
  // nullptr while the view shows no group footers at all.
  TcxGridRowFootersViewInfo* FootersViewInfo();
  // The footers when the last layout placed any, else nullptr.
  TcxGridRowFootersViewInfo* CalculatedFootersViewInfo() const {
    return FFootersCalculated ? FFootersViewInfo.get() : nullptr;
  }
  virtual int GetFootersHeight();
  virtual TRect GetLastHorzGridLineBounds();
  // The height a scroll by this row covers.
  virtual int GetFullHeight() { return GetHeight(); }
  virtual int GetNonContentHeight();
  virtual int GetRowHeight() { return GetHeight(); }
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual bool HasSeparator() { return true; }
  bool HasFooter(int levelIndex) override;
  TcxCustomGridViewInfo* FootersGridViewInfo() override { return GridViewInfo(); }
  TcxCustomGridRecord* FootersRecord() override { return GridRecord(); }
  virtual bool HasLastHorzGridLine();
  virtual void SetRowHeight(int value) = 0;

  int CalculateHeight() override { return GetNonContentHeight(); }
  int CalculateWidth() override { return 0; }
  int GetContentWidth() override { return GetCellsAreaWidth(); }
  bool GetVisible() override;
  int GetWidth() override;
  bool IsAutoHeight() override;
  bool HasCellBackgroundBitmap() override { return HasBackgroundBitmap(); }
  void CalculateContentBounds(TRect& r) override;
  void GetFocusRectBounds(TRect& r) override;
  bool FocusRecordByMouse(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;
  void GetBoundsForItem(TcxCustomGridTableItem* item, TRect& r) override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void Offset(int dx, int dy) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  // The indicator item is kept while its indicator lives; a row bound in
  // a remade layout joins the new indicator.
  void Unbind() override;
  void Rebind(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record) override;

private:
  TcxGridIndicatorRowItemViewInfo* FIndicatorItem = nullptr;
  std::unique_ptr<TcxGridRowFootersViewInfo> FFootersViewInfo;
  bool FFootersCalculated = false;
};

// Paints what every row has besides its cells: the level indent strips in
// their group colours with their grid lines, the separator and the extra
// bottom grid line.
class TcxCustomGridRowPainter : public TcxCustomGridRecordPainter {
  DECLARE_CLASS_META(TcxCustomGridRowPainter, TcxCustomGridRecordPainter,
                     TcxGridCellPainterMetaOf<TcxCustomGridRowPainter>)
public:
  using TcxCustomGridRecordPainter::TcxCustomGridRecordPainter;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return static_cast<TcxCustomGridRowViewInfo*>(ViewInfo()); }
  virtual void DrawLevelIndents();
  virtual void DrawSeparator();
  virtual void DrawLastHorzGridLine();
  void AfterPaint() override;

protected:
  void FillRect(const TRect& r, TColor color);
};

}  // namespace tarnel::grid
