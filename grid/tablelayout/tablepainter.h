// The table view's painting as far as its layout goes: the group-by box
// and the filter bar, the indicator column, the header and the footer (the
// column headers drawn by the look-and-feel painter), then the rows with
// their grid lines.
#pragma once

#include <memory>
#include <vector>

#include "grid/tablelayout/strippictures.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridPartViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridTableViewInfo;

class TcxGridTablePainter : public TcxCustomGridTablePainter {
  DECLARE_CLASS(TcxGridTablePainter, TcxCustomGridTablePainter)
public:
  using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  TcxGridTableViewInfo* GridTableViewInfo();
  // One strip, when it is laid out and shown; DrawParts draws every strip
  // the view info lists, in its order.
  virtual void DrawPart(TcxCustomGridPartViewInfo* part);
  virtual void DrawParts();
  virtual void DrawIndicator();
  void PaintContent() override;

  // The data cells' borders, collected while the rows paint and drawn
  // together after them; nullptr outside DrawRecords.
  const std::vector<TRect>* GridLines() const { return FCollectingGridLines ? &FGridLines : nullptr; }
  // Raises EInvalidOperation outside DrawRecords.
  void AddGridLine(const TRect& bounds);
  // The rows, then every collected grid line with one call. Nothing is
  // drawn and nothing kept when painting a row raises.
  void DrawRecords() override;

  // Moving pixels is refused wherever a background bitmap, a master view's
  // details or the new-item row's info text would be left wrong by it.
  bool CanOffset(int count, int dx, int dy) override;
  // Both move the site's pixels by the shift and repaint only the strip
  // the move uncovered, then the focused record.
  void OffsetRecords(int distance) override;
  void Offset(int dx, int dy) override;
  // The strips kept as pixels from paint to paint.
  TcxGridStripPictures& StripPictures() { return FStripPictures; }

protected:
  void DrawColumnHeader(TcxGridColumnHeaderViewInfo* header);
  virtual void DrawGridLines();
  void ScrollSite(int dx, int dy, const TRect& source, const TRect& repaint);

private:
  // Kept from paint to paint: once grown to a page's lines, collecting
  // and drawing them allocates nothing.
  std::vector<TRect> FGridLines;
  std::vector<TRect> FJoinedGridLines;
  // Indices in FJoinedGridLines of the column lines still open below.
  std::vector<size_t> FOpenGridColumns;
  // The joined lines as the device draws them: two points a line.
  std::vector<POINT> FGridLinePoints;
  std::vector<DWORD> FGridLineCounts;
  bool FCollectingGridLines = false;
  TcxGridStripPictures FStripPictures;
};

// Items first, then the indicator's background wherever no item lies.
// The column is then kept out of the clip area, so that rows scrolled
// sideways do not draw over it.
class TcxGridIndicatorPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridIndicatorPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridIndicatorPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }
};

// An indicator cell with the image of its kind.
class TcxCustomGridIndicatorItemPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxCustomGridIndicatorItemPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxCustomGridIndicatorItemPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  virtual TcxIndicatorKind GetIndicatorKind();
  void DrawContent() override;
};

// The corner above the row items: an empty column header, with the header
// strip's background bitmap behind it.
class TcxGridIndicatorHeaderItemPainter : public TcxCustomGridIndicatorItemPainter {
  DECLARE_CLASS_META(TcxGridIndicatorHeaderItemPainter, TcxCustomGridIndicatorItemPainter,
                     TcxGridCellPainterMetaOf<TcxGridIndicatorHeaderItemPainter>)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
  void DrawContent() override;
};

// The row items keep the image of their kind.
class TcxGridIndicatorRowItemPainter : public TcxCustomGridIndicatorItemPainter {
  DECLARE_CLASS_META(TcxGridIndicatorRowItemPainter, TcxCustomGridIndicatorItemPainter,
                     TcxGridCellPainterMetaOf<TcxGridIndicatorRowItemPainter>)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
};

// The corner beside the footer: its background, the footer's separator
// strip, and the footer's border around the rest.
class TcxGridIndicatorFooterItemPainter : public TcxCustomGridIndicatorItemPainter {
  DECLARE_CLASS_META(TcxGridIndicatorFooterItemPainter, TcxCustomGridIndicatorItemPainter,
                     TcxGridCellPainterMetaOf<TcxGridIndicatorFooterItemPainter>)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
  void DrawContent() override { TcxCustomGridCellPainter::DrawContent(); }
  void DrawBorders() override;
};
}  // namespace tarnel::grid
