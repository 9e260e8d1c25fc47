// Painters of column headers (in the header, the group-by box, a drag
// image), of their areas (sorting mark, filter button, glyph) and of
// footer cells, all drawn through the look-and-feel painter.
#pragma once

#include "grid/viewinfo/cellviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Paints a column header through the look-and-feel, then its areas; a
// pressed header on screen gets the look-and-feel's pressed overlay.
class TcxGridColumnHeaderPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridColumnHeaderPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridColumnHeaderPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  // The header's state on its own canvas; normal on any other (a drag image).
  TcxButtonState ButtonState();
  virtual void DrawPressed();

  void DrawBorders() override {}
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }
  void DoPaint() override;
};

class TcxGridFooterCellPainter : public TcxGridColumnHeaderPainter {
  DECLARE_CLASS_META(TcxGridFooterCellPainter, TcxGridColumnHeaderPainter,
                     TcxGridCellPainterMetaOf<TcxGridFooterCellPainter>)
public:
  using TcxGridColumnHeaderPainter::TcxGridColumnHeaderPainter;
  void DrawBorders() override {}
  void DrawContent() override;
};

// The areas of a column header paint only their look-and-feel element:
// no background, custom draw or borders.
class TcxGridColumnHeaderAreaPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridColumnHeaderAreaPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridColumnHeaderAreaPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
};

class TcxGridColumnHeaderSortingMarkPainter : public TcxGridColumnHeaderAreaPainter {
  DECLARE_CLASS_META(TcxGridColumnHeaderSortingMarkPainter, TcxGridColumnHeaderAreaPainter,
                     TcxGridCellPainterMetaOf<TcxGridColumnHeaderSortingMarkPainter>)
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;
  void DoPaint() override;
};

class TcxGridColumnHeaderFilterButtonPainter : public TcxGridColumnHeaderAreaPainter {
  DECLARE_CLASS_META(TcxGridColumnHeaderFilterButtonPainter, TcxGridColumnHeaderAreaPainter,
                     TcxGridCellPainterMetaOf<TcxGridColumnHeaderFilterButtonPainter>)
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;
  void DoPaint() override;
};

class TcxGridColumnHeaderGlyphPainter : public TcxGridColumnHeaderAreaPainter {
  DECLARE_CLASS_META(TcxGridColumnHeaderGlyphPainter, TcxGridColumnHeaderAreaPainter,
                     TcxGridCellPainterMetaOf<TcxGridColumnHeaderGlyphPainter>)
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;
  void DoPaint() override;
};

}  // namespace tarnel::grid
