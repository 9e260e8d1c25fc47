// The backgrounds of a page of data rows: rows whose cells share one plain
// background are filled together, a run of adjacent rows with one call,
// before any of them paints.
#pragma once

#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/graphics/colors.h"
#include "grid/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

class TcxCustomGridRecordsViewInfo;
class TcxGridDataRowViewInfo;

// Whether the row's cells each fill their part with one plain colour before
// their text: in-place text editors without buttons or borders, unselected
// and opaque, drawn by the plain cell painter without custom drawing or a
// background bitmap, all of one height, their texts clipped to their cells.
// Between two such parts lie only the cells' borders, which are painted
// after the contents (as grid lines after the rows, or by the cell), so one
// fill of the row's span paints the pixels the cells' own fills would, and
// nothing a cell draws reaches into the next one's part. Gives that span
// and colour.
bool CellsOfOneBackground(TcxGridDataRowViewInfo* row, TRect& span, TColor& color);

// Fills a row's span as the row's own painting does.
void FillRowBackground(lookandfeel::TcxCanvas* canvas, const TRect& span, TColor color);

// While one lives, the plain data rows of its records on its canvas find
// their backgrounds filled. Two rows' spans (CellsOfOneBackground) are
// filled as one when they have one colour and one left and right and lie
// one under the other with nothing between them but the upper row's bottom
// cell borders: those borders are painted after the rows' contents, over
// the fill, exactly as they are over the background beside them, and no
// cell draws outside its own part, so painting a row after its lower
// neighbour was filled leaves the pixels the row-by-row order would.
// A device call a row becomes one for a page of rows in one colour.
class TcxGridRowBackgrounds {
public:
  TcxGridRowBackgrounds(lookandfeel::TcxCanvas* canvas, TcxCustomGridRecordsViewInfo* records);
  ~TcxGridRowBackgrounds();
  TcxGridRowBackgrounds(const TcxGridRowBackgrounds&) = delete;
  TcxGridRowBackgrounds& operator=(const TcxGridRowBackgrounds&) = delete;
  // Whether the live batch on `canvas` filled the row's span in `color`;
  // a row whose span or colour changed since fills itself.
  static bool Filled(const lookandfeel::TcxCanvas* canvas, const TcxGridDataRowViewInfo* row, const TRect& span,
                     TColor color);
  // Whether the live batch on `canvas` looked at the row when it filled
  // the runs, and then what CellsOfOneBackground answered for it: the row
  // paints without asking each cell again. Nothing that runs between the
  // fill and the row's painting changes a cell of such a row: a row with
  // anything drawn by an event, or a cell being edited, is of no run.
  static bool Looked(const lookandfeel::TcxCanvas* canvas, const TcxGridDataRowViewInfo* row, bool& oneBackground,
                     TRect& span, TColor& color);

private:
  // Fills the runs of the rows and lists the rows filled.
  void FillRuns(lookandfeel::TcxCanvas* canvas, TcxCustomGridRecordsViewInfo* records);
  struct TFilledRow {
    const TcxGridDataRowViewInfo* Row;
    TRect Span;
    TColor Color;
    bool OneBackground;  // false: the row's cells fill themselves
  };
  const TFilledRow* Find(const TcxGridDataRowViewInfo* row);
  const lookandfeel::TcxCanvas* FCanvas;
  std::vector<TFilledRow> FRows;
  size_t FNext = 0;  // where the next row asked is looked for first: rows paint in order
  TcxGridRowBackgrounds* FOuter;
};

}  // namespace tarnel::grid
