// The lookup grid's layout (columns, rows and cells, each cell laid out
// by its column's editor) and its painter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/painters.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors {
// Holds the results of the grid's layout and the painter that draws them. The view info owns
// column and row objects, rows own their cells, and each cell owns the edit view info its column's
// editor has filled. Calculating rebuilds the columns and rows, so pointers to them don't survive
// the next layout. The painter reaches the view info through the grid, and both refer back to the
// grid without owning it.
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
}

namespace tarnel::editors_ext {

class TcxCustomLookupGrid;
class TcxLookupGridColumn;

// Bounds include the part's grid lines or header borders, ContentBounds are what remains inside
// them.
class TcxLookupGridPartViewInfo : public TObject {
  DECLARE_CLASS(TcxLookupGridPartViewInfo, TObject)
public:
  TRect Bounds;
  TRect ContentBounds;
};

class TcxLookupGridColumnViewInfo : public TcxLookupGridPartViewInfo {
  DECLARE_CLASS(TcxLookupGridColumnViewInfo, TcxLookupGridPartViewInfo)
public:
  TcxLookupGridColumnViewInfo();
  ~TcxLookupGridColumnViewInfo() override;
  TcxLookupGridColumn* Column = nullptr;
  // Owned while a calculation runs.
  std::unique_ptr<TcxCustomEditViewData> EditViewData;
  // Outlives EditViewData, which is handed a pointer to it, and is recoloured for each cell of the
  // column.
  std::unique_ptr<TcxCustomEditStyle> EditStyle;
  TAlignment Alignment = taLeftJustify;
  TcxBorders Borders;
  // Holds bLeft or bRight where another column adjoins; the look-and-feel painter chooses Borders
  // from it.
  TcxBorders Neighbors;
  TcxDataSortOrder SortOrder = soNone;
  std::string Text;
};

class TcxLookupGridCellViewInfo : public TcxLookupGridPartViewInfo {
  DECLARE_CLASS(TcxLookupGridCellViewInfo, TcxLookupGridPartViewInfo)
public:
  TcxLookupGridCellViewInfo();
  ~TcxLookupGridCellViewInfo() override;
  // Stays after the column's view data is gone, because painting needs it. While it is null the
  // cell isn't painted.
  std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
  TcxBorders Borders;
  // Serves both as an index into the view info's Columns and as the item index in the data
  // controller.
  int ColumnIndex = -1;
  bool Focused = false;
};

class TcxLookupGridRowViewInfo : public TObject {
  DECLARE_CLASS(TcxLookupGridRowViewInfo, TObject)
public:
  std::vector<std::unique_ptr<TcxLookupGridCellViewInfo>> Cells;
  TcxBorders Borders;
  TRect Bounds;
  TRect ContentBounds;
  bool Focused = false;
  // The record shown in the row. It differs from RowIndex once the rows are sorted, and a negative
  // value leaves the cells without a value.
  int RecordIndex = -1;
  int RowIndex = -1;
};

// The layout. Nothing is calculated before the grid's window exists.
class TcxLookupGridViewInfo : public TObject {
  DECLARE_CLASS(TcxLookupGridViewInfo, TObject)
public:
  explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* grid);
  ~TcxLookupGridViewInfo() override;

  virtual int GetHeaderHeight();
  virtual void CalculateHeaders();
  virtual void CalculateEmptyRects();
  virtual void CalculateColumns();
  virtual void CalculateRows();
  virtual void Calculate();
  // The top row nearest to topRowIndex that leaves no room under the last
  // row, where there are rows enough.
  virtual int GetNearestTopRowIndex(int topRowIndex);
  virtual void InitColumnStyle(TcxLookupGridColumnViewInfo* columnViewInfo, TcxLookupGridColumn* column);
  virtual void CreateEditViewData(TcxLookupGridColumnViewInfo* columnViewInfo, TcxLookupGridColumn* column);
  virtual void DestroyEditViewData(TcxLookupGridColumnViewInfo* columnViewInfo, TcxLookupGridColumn* column);
  virtual TColor GetContentColor();
  virtual TFont* GetContentFont();
  virtual TColor GetContentTextColor();
  virtual TColor GetGridColor() { return clBtnFace; }
  // Layout and painting both ask for this width, so an override must return the same value to both
  // or the lines miss their space.
  virtual int GetGridLineWidth() { return 1; }
  virtual TColor GetHeaderColor() { return clBtnFace; }
  virtual TFont* GetHeaderFont();
  virtual TColor GetSelectedColor();
  virtual TColor GetSelectedTextColor();

  // The height of a row for popup sizing and paging.
  int GetRowHeight();
  int RowMinHeight();
  TcxLookupGridRowViewInfo* FindRow(int rowIndex) const;
  // Recalculates one row's focused flag and cells in place.
  void RecalculateRow(TcxLookupGridRowViewInfo* row);

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  std::vector<std::unique_ptr<TcxLookupGridColumnViewInfo>> Columns;
  std::vector<std::unique_ptr<TcxLookupGridRowViewInfo>> Rows;
  int BorderSize = 0;
  TRect HeaderArea;
  TRect BottomGap;
  TRect RightGap;
  // Includes a last row that is only partly visible, unlike WholeRowCount.
  int CalculatedRowCount = 0;
  // At least 1 when a forward layout has any row, even one too tall to fit.
  int WholeRowCount = 0;
  TRect RowArea;
  // Ends at the bottom of the last row that fits completely, whereas RowArea runs to the end of
  // the last calculated row, possibly beyond the client area.
  TRect WholeRowArea;

private:
  enum class TTopRowMode : uint8_t { None, Forward, Backward };
  void CalculateRow(int rowIndex, int& top, bool isLastDataRow);
  void CalculateCell(TcxLookupGridRowViewInfo* row, TcxLookupGridCellViewInfo* cell);
  void CalculateRowsFrom(int topRowIndex, TTopRowMode mode);
  TRect ClientBounds();

  TcxCustomLookupGrid* FGrid;
  TTopRowMode FTopRowMode = TTopRowMode::None;
  // The row height without a horizontal grid line, set at the start of each row calculation that
  // has some width to fill.
  int FRowMinHeight = 0;
};

class TcxLookupGridPainter : public TObject {
  DECLARE_CLASS(TcxLookupGridPainter, TObject)
public:
  explicit TcxLookupGridPainter(TcxCustomLookupGrid* grid);
  ~TcxLookupGridPainter() override;
  // The grid's canvas once its window exists, else a screen canvas.
  TcxCanvas* Canvas();
  TcxCustomLookAndFeelPainterClass LFPainter() const { return FLFPainter; }
  void SetLFPainter(TcxCustomLookAndFeelPainterClass value) { FLFPainter = value; }
  void Paint();

  virtual void DrawBorder();
  virtual void DrawCell(TcxLookupGridCellViewInfo* cell);
  virtual void DrawContent();
  virtual void DrawEmptyArea();
  virtual void DrawHeaders();
  virtual void DrawRow(TcxLookupGridRowViewInfo* row);
  virtual void DrawRows();

private:
  TcxCustomLookupGrid* FGrid;
  // Null until SetLFPainter is called; header, border and selection colours all go through it.
  TcxCustomLookAndFeelPainterClass FLFPainter = nullptr;
};

}  // namespace tarnel::editors_ext
