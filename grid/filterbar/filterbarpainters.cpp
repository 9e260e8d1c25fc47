/*
 * Paints the filter bar in two steps: the inherited part painter draws the bar first, then every
 * button of the bar is painted through its view info on the same canvas. The button painters
 * decide nothing about appearance. They pass bounds, mouse state, check state or caption to the
 * look-and-feel painter, so the buttons follow the view's look.
 */
#include "grid/filterbar/filterbarpainters.h"

#include "grid/filterbar/filterbar.h"
#include "lookandfeel/painters/painters.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridFilterButtonPainter)
IMPLEMENT_CLASS(TcxGridFilterCloseButtonPainter)
IMPLEMENT_CLASS(TcxGridFilterActivateButtonPainter)
IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonPainter)
IMPLEMENT_CLASS(TcxGridFilterPainter)

namespace {

// The cast is unchecked, so a painter that calls this must belong to a filter button's view info.
TcxCustomGridFilterButtonViewInfo* Button(TcxCustomGridCellPainter* painter) {
  return static_cast<TcxCustomGridFilterButtonViewInfo*>(painter->ViewInfo());
}

TcxButtonState ButtonState(TcxCustomGridCellPainter* painter) {
  return GridCellStateToButtonState(painter->ViewInfo()->State());
}

}  // namespace

void TcxGridFilterCloseButtonPainter::DrawContent() {
  Button(this)->GetLookAndFeelPainter()->DrawCloseButton(Canvas(), ViewInfo()->Bounds, ButtonState(this));
}

void TcxGridFilterActivateButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridFilterActivateButtonViewInfo*>(ViewInfo());
  button->GetLookAndFeelPainter()->DrawFilterActivateButton(Canvas(), button->Bounds, button->Checked(),
                                                            ButtonState(this));
}

void TcxGridFilterCustomizeButtonPainter::DoPaint() {
  TcxCustomGridCellViewInfo* button = ViewInfo();
  // The caption button call takes no font, so the canvas must already carry it; with a null font
  // the canvas keeps its current one.
  if (button->Params.Font) Canvas()->SetFont(button->Params.Font);
  Button(this)->GetLookAndFeelPainter()->DrawCaptionButton(Canvas(), button->Bounds, clDefault, clDefault, true,
                                                           ButtonState(this), button->Text);
}

void TcxGridFilterPainter::DrawButtons() {
  TcxGridFilterButtonsViewInfo* buttons = static_cast<TcxGridFilterViewInfo*>(ViewInfo())->ButtonsViewInfo();
  // On the bar's own canvas, which is the painter's.
  for (int i = 0; i < buttons->Count(); ++i) buttons->Items(i)->Paint(Canvas());
}

void TcxGridFilterPainter::DoPaint() {
  TcxCustomGridPartPainter::DoPaint();
  // The buttons lie inside the bar's bounds, so drawing them earlier would let the bar's
  // background cover them.
  DrawButtons();
}

}  // namespace tarnel::grid
