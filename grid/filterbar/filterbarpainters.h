// The painters of the filter bar and its buttons.
#pragma once

#include "grid/tablepainters/partpainters.h"
#include "grid/viewinfo/cellviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Common base of the three button painters. It adds no drawing: the close and activate painters
// fill in DrawContent, while the customize painter replaces DoPaint as a whole.
class TcxCustomGridFilterButtonPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxCustomGridFilterButtonPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxCustomGridFilterButtonPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  // The three button painters inherit this answer, and the bar's painter gives the same one for
  // itself.
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridFilterCloseButtonPainter : public TcxCustomGridFilterButtonPainter {
  DECLARE_CLASS_META(TcxGridFilterCloseButtonPainter, TcxCustomGridFilterButtonPainter,
                     TcxGridCellPainterMetaOf<TcxGridFilterCloseButtonPainter>)
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
  // Passes the button's full bounds to the look, with no margin taken off, so the size the view
  // info calculates is the size drawn.
  void DrawContent() override;
};

class TcxGridFilterActivateButtonPainter : public TcxCustomGridFilterButtonPainter {
  DECLARE_CLASS_META(TcxGridFilterActivateButtonPainter, TcxCustomGridFilterButtonPainter,
                     TcxGridCellPainterMetaOf<TcxGridFilterActivateButtonPainter>)
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
  // Asks the view info for Checked() at each paint, so no copy of the filter's state is kept here
  // that could go stale.
  void DrawContent() override;
};

// A caption button in the colours the look gives its state.
class TcxGridFilterCustomizeButtonPainter : public TcxCustomGridFilterButtonPainter {
  DECLARE_CLASS_META(TcxGridFilterCustomizeButtonPainter, TcxCustomGridFilterButtonPainter,
                     TcxGridCellPainterMetaOf<TcxGridFilterCustomizeButtonPainter>)
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;
  // Does not call the inherited DoPaint: the look's caption button call does all the drawing.
  void DoPaint() override;
};

// The bar's background and filter text, then its buttons.
class TcxGridFilterPainter : public TcxCustomGridPartPainter {
  DECLARE_CLASS_META(TcxGridFilterPainter, TcxCustomGridPartPainter, TcxGridCellPainterMetaOf<TcxGridFilterPainter>)
public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;
  // Separate from DoPaint and virtual, so a descendant can change how the buttons are drawn and
  // keep the bar's own painting.
  virtual void DrawButtons();
  bool ExcludeFromClipRect() override { return true; }
  void DoPaint() override;
};

}  // namespace tarnel::grid
