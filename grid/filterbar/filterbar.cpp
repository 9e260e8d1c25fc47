/*
 * Lays out the filter bar of a grid table view, hit-tests it, and carries out its button clicks on
 * the view's filter criteria. The bar creates its buttons object on first use and shares its width
 * with it: the buttons reserve room at either side, and the text gets what lies between.
 * Visibility and sizes are queried afresh from the filter, the view's options and the
 * look-and-feel painter on every pass, so measuring and placing must apply the same tests.
 * Positions exist only after Calculate has run on the bar, which then places the buttons; hit
 * tests and offsets rely on those positions.
 */
#include "grid/filterbar/filterbar.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/datafilter.h"
#include "grid/filterbar/filterbarpainters.h"
#include "grid/filterbar/filterhittest.h"
#include "grid/table/gridtableoptions.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/painters/painters.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridFilterButtonViewInfo)
IMPLEMENT_CLASS(TcxGridFilterCloseButtonViewInfo)
IMPLEMENT_CLASS(TcxGridFilterActivateButtonViewInfo)
IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonViewInfo)
IMPLEMENT_CLASS(TcxGridFilterButtonsViewInfo)
IMPLEMENT_CLASS(TcxGridFilterViewInfo)

namespace {

// Buttons keep this far from the bar's edges and from each other.
constexpr int cButtonSpacing = 4;
// The text keeps this far from the buttons' room.
constexpr int cTextIndent = 3;

TcxDataFilterCriteria& ViewFilter(TcxGridTableView* view) { return view->DataController()->Filter(); }

}  // namespace

// --- Buttons ------------------------------------------------------------------------------------

TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* buttons)
    : TcxCustomGridViewCellViewInfo(buttons->FilterViewInfo()->GridViewInfo()), FButtonsViewInfo(buttons) {}

// A button stores only its buttons object; bar, view, filter and canvas are all reached through
// this link, so the buttons object must outlive the button's use of them.
TcxGridFilterViewInfo* TcxCustomGridFilterButtonViewInfo::FilterViewInfo() const {
  return FButtonsViewInfo->FilterViewInfo();
}

TcxGridTableView* TcxCustomGridFilterButtonViewInfo::GridView() const { return FilterViewInfo()->GridView(); }

TcxDataFilterCriteria& TcxCustomGridFilterButtonViewInfo::Filter() const { return ViewFilter(GridView()); }

TcxCanvas* TcxCustomGridFilterButtonViewInfo::GetCanvas() { return FilterViewInfo()->GetCanvas(); }

// Default rule for buttons that act on existing criteria: with an empty filter they vanish and
// take up no room in Height, SideExtent or Calculate.
bool TcxCustomGridFilterButtonViewInfo::GetVisible() { return !Filter().IsEmpty(); }

// States other than normal and pressed leave the capture as it is.
void TcxCustomGridFilterButtonViewInfo::StateChanged() {
  TcxCustomGridViewCellViewInfo::StateChanged();
  // Pressed, the button follows the mouse even outside the site until the
  // release decides whether it was a click.
  if (State() == gcsNormal)
    SetMouseCapture(false);
  else if (State() == gcsPressed)
    SetMouseCapture(true);
}

int TcxGridFilterCloseButtonViewInfo::CalculateHeight() { return GetLookAndFeelPainter()->GetFilterCloseGlyphSize().cy; }
int TcxGridFilterCloseButtonViewInfo::CalculateWidth() { return GetLookAndFeelPainter()->GetFilterCloseGlyphSize().cx; }
// Once the criteria are empty, GetVisible turns false for this button, and under fvNonEmpty for
// the whole bar too.
void TcxGridFilterCloseButtonViewInfo::Click() { Filter().Clear(); }
TClass TcxGridFilterCloseButtonViewInfo::GetHitTestClass() { return &TcxGridFilterCloseButtonHitTest::StaticClass(); }
TcxCustomGridCellPainterClass TcxGridFilterCloseButtonViewInfo::GetPainterClass() {
  return &TcxGridFilterCloseButtonPainter::StaticClass();
}

bool TcxGridFilterActivateButtonViewInfo::Checked() const { return Filter().Active(); }
int TcxGridFilterActivateButtonViewInfo::CalculateHeight() {
  return GetLookAndFeelPainter()->GetFilterActivateGlyphSize().cy;
}
int TcxGridFilterActivateButtonViewInfo::CalculateWidth() {
  return GetLookAndFeelPainter()->GetFilterActivateGlyphSize().cx;
}
// Flips the same flag that Checked reads, so the check mark follows the filter itself and no copy
// of the state is kept here.
void TcxGridFilterActivateButtonViewInfo::Click() { Filter().SetActive(!Filter().Active()); }
TClass TcxGridFilterActivateButtonViewInfo::GetHitTestClass() {
  return &TcxGridFilterActivateButtonHitTest::StaticClass();
}
TcxCustomGridCellPainterClass TcxGridFilterActivateButtonViewInfo::GetPainterClass() {
  return &TcxGridFilterActivateButtonPainter::StaticClass();
}

// Replaces the inherited non-empty test, so this button can be offered while there is no filter
// yet; only the view's option decides.
bool TcxGridFilterCustomizeButtonViewInfo::GetVisible() { return GridView()->Filtering()->CustomizeDialog(); }

int TcxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TcxBorder) {
  return GetLookAndFeelPainter()->GetButtonBorderWidth(GridCellStateToButtonState(State()));
}

// Params.Font is read directly below, so the parameters have to be calculated first.
int TcxGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  CalculateParamsOnce();
  return GetBorderWidth(bTop) + GetBorderWidth(bBottom) + GridViewInfo()->GetFontHeight(Params.Font) + 4 +
         2 * GetLookAndFeelPainter()->GetButtonTextIndent();
}

int TcxGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  return GetBorderWidth(bLeft) + GetBorderWidth(bRight) + MeasureTextWidth() + 4 +
         2 * GetLookAndFeelPainter()->GetButtonTextIndent();
}

void TcxGridFilterCustomizeButtonViewInfo::Click() { GridView()->Filtering()->RunCustomizeDialog(nullptr); }

// The font is borrowed from the bar, whose own parameters must therefore be ready before the copy.
// Both colours depend on the button's current state.
void TcxGridFilterCustomizeButtonViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  FilterViewInfo()->CalculateParamsOnce();
  TcxButtonState state = GridCellStateToButtonState(State());
  params.Font = FilterViewInfo()->Params.Font;
  params.Color = GetLookAndFeelPainter()->GetButtonFaceColor(state);
  params.TextColor = GetLookAndFeelPainter()->GetButtonGlyphColor(state);
}

TClass TcxGridFilterCustomizeButtonViewInfo::GetHitTestClass() {
  return &TcxGridFilterCustomizeButtonHitTest::StaticClass();
}
TcxCustomGridCellPainterClass TcxGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return &TcxGridFilterCustomizeButtonPainter::StaticClass();
}

// --- Buttons object -----------------------------------------------------------------------------

TcxGridFilterButtonsViewInfo::TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* filterViewInfo)
    : FFilterViewInfo(filterViewInfo) {}

TcxGridFilterButtonsViewInfo::~TcxGridFilterButtonsViewInfo() = default;

// The cast is unchecked: cls must be a class derived from TcxCustomGridFilterButtonViewInfo whose
// construction accepts this object as its argument.
void TcxGridFilterButtonsViewInfo::AddButton(TClass cls) {
  FItems.emplace_back(static_cast<TcxCustomGridFilterButtonViewInfo*>(cls->NewInstanceWith(this)));
}

// The order counts: Calculate places buttons from the outer edge inwards in this sequence on each
// side, and GetHitTest asks them in the same sequence.
void TcxGridFilterButtonsViewInfo::CreateButtons() {
  AddButton(&TcxGridFilterCloseButtonViewInfo::StaticClass());
  AddButton(&TcxGridFilterActivateButtonViewInfo::StaticClass());
  AddButton(&TcxGridFilterCustomizeButtonViewInfo::StaticClass());
}

// Tallest visible button plus spacing above and below: heights 16 and 13 give 16 + 2 * 4 = 24.
// With no visible button the result is 0, not bare spacing.
int TcxGridFilterButtonsViewInfo::Height() {
  int result = 0;
  for (auto& button : FItems)
    if (button->GetVisible()) result = std::max(result, button->CalculateHeight());
  return result ? result + 2 * cButtonSpacing : 0;
}

// Room taken on one side, which must agree with the steps in Calculate. Widths 16 and 13 give (16
// + 4) + (13 + 4) + 4 = 41; Calculate puts them at 4..20 and 24..37, leaving 4 after the last. A
// side without visible buttons takes 0.
int TcxGridFilterButtonsViewInfo::SideExtent(bool rightAligned) {
  int result = 0;
  for (auto& button : FItems)
    if (button->GetVisible() && button->IsRightAligned() == rightAligned)
      result += button->CalculateWidth() + cButtonSpacing;
  return result ? result + cButtonSpacing : 0;
}

// Two cursors move towards each other, left for left-aligned buttons and right for the others, so
// the two groups don't affect each other's positions.
void TcxGridFilterButtonsViewInfo::Calculate(const TRect& bounds) {
  int left = bounds.Left + cButtonSpacing;
  int right = bounds.Right - cButtonSpacing;
  for (auto& button : FItems) {
    if (!button->GetVisible()) continue;
    int width = button->CalculateWidth();
    int height = button->CalculateHeight();
    int x = button->IsRightAligned() ? right - width : left;
    // Centres the button vertically. MulDiv rounds to nearest where plain division would truncate:
    // bounds 0..24 and height 15 give 9 / 2, hence 5 rather than 4.
    int y = ::MulDiv(bounds.Top + bounds.Bottom - height, 1, 2);
    button->Calculate(x, y, width, height);
    // The cursor advances from the Bounds just set by the button's Calculate, so this step has to
    // follow it.
    if (button->IsRightAligned())
      right = button->Bounds.Left - cButtonSpacing;
    else
      left = button->Bounds.Right + cButtonSpacing;
  }
}

// A null result means no visible button was hit, and the bar then answers for itself.
TcxCustomGridHitTest* TcxGridFilterButtonsViewInfo::GetHitTest(const TPoint& p) {
  for (auto& button : FItems)
    if (button->GetVisible())
      if (TcxCustomGridHitTest* hitTest = button->GetHitTest(p)) return hitTest;
  return nullptr;
}

// Hidden buttons are skipped because Calculate gave them no position to move.
void TcxGridFilterButtonsViewInfo::Offset(int dx, int dy) {
  for (auto& button : FItems)
    if (button->GetVisible()) button->DoOffset(dx, dy);
}

// --- Filter bar ---------------------------------------------------------------------------------

TcxGridFilterViewInfo::TcxGridFilterViewInfo(TcxCustomGridViewInfo* gridViewInfo)
    : TcxCustomGridPartViewInfo(gridViewInfo) {}

// Creation is delayed until first use and goes through GetButtonsViewInfoClass, so the class can
// be substituted there. The pointer is stored before CreateButtons runs, so a call back to this
// method meanwhile finds the object instead of building a second one.
TcxGridFilterButtonsViewInfo* TcxGridFilterViewInfo::ButtonsViewInfo() {
  if (!FButtonsViewInfo) {
    FButtonsViewInfo.reset(
        static_cast<TcxGridFilterButtonsViewInfo*>(GetButtonsViewInfoClass()->NewInstanceWith(this)));
    FButtonsViewInfo->CreateButtons();
  }
  return FButtonsViewInfo.get();
}

// Runs before the members are destroyed, so the mark is already set while the buttons object goes
// away.
TcxGridFilterViewInfo::~TcxGridFilterViewInfo() { MarkDestroying(); }

TcxDataFilterCriteria& TcxGridFilterViewInfo::Filter() const { return ViewFilter(GridView()); }

TClass TcxGridFilterViewInfo::GetButtonsViewInfoClass() { return &TcxGridFilterButtonsViewInfo::StaticClass(); }

// Any setting other than fvAlways and fvNonEmpty hides the bar, whatever the filter holds.
bool TcxGridFilterViewInfo::GetVisible() {
  switch (GridView()->Filtering()->Visible()) {
  case fvAlways: return true;
  case fvNonEmpty: return !Filter().IsEmpty();
  default: return false;
  }
}

// The larger of text and buttons wins: a font height of 13 needs 23, but buttons reporting 24 make
// the bar 24 high.
int TcxGridFilterViewInfo::CalculateHeight() {
  CalculateParamsOnce();
  int textHeight = GridViewInfo()->GetFontHeight(Params.Font);
  return std::max(textHeight + 4 + 6, ButtonsViewInfo()->Height());
}

int TcxGridFilterViewInfo::CalculateWidth() { return GridViewInfo()->GetClientWidth(); }

// An empty caption is replaced by a resource string, so the bar shown under fvAlways has something
// to say without a filter.
void TcxGridFilterViewInfo::GetText(std::string& text) {
  Filter().GetFilterCaption(text);
  if (text.empty()) text = LoadResString(scxGridFilterIsEmpty);
}

// Narrows the inherited area by the buttons' room on each side. From 0..300, with 41 taken on the
// left and nothing on the right, the text gets 44..297.
void TcxGridFilterViewInfo::GetTextAreaBounds(TRect& r) {
  TcxCustomGridPartViewInfo::GetTextAreaBounds(r);
  r.Left += ButtonsViewInfo()->SideExtent(false) + cTextIndent;
  r.Right -= ButtonsViewInfo()->SideExtent(true) + cTextIndent;
}

TBitmap* TcxGridFilterViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFilterBox);
}

void TcxGridFilterViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  GridView()->Styles()->GetStyleParams(TcxGridTableViewStyles::vsFilterBox, nullptr, nullptr, params);
}

TClass TcxGridFilterViewInfo::GetHitTestClass() { return &TcxGridFilterHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxGridFilterViewInfo::GetPainterClass() {
  return &TcxGridFilterPainter::StaticClass();
}

// The bar itself is placed first, and only then is the buttons' area requested and filled.
void TcxGridFilterViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  TcxCustomGridPartViewInfo::Calculate(leftBound, topBound, width, height);
  ButtonsViewInfo()->Calculate(GetButtonsAreaBounds());
}

// Buttons lie on top of the bar, so they are asked first; otherwise the bar would claim their
// points.
TcxCustomGridHitTest* TcxGridFilterViewInfo::GetHitTest(const TPoint& p) {
  if (TcxCustomGridHitTest* hitTest = ButtonsViewInfo()->GetHitTest(p)) return hitTest;
  return TcxCustomGridPartViewInfo::GetHitTest(p);
}

// Buttons keep their own Bounds, so they must be shifted by the same amount as the bar or drawing
// and hit tests would drift apart.
void TcxGridFilterViewInfo::Offset(int dx, int dy) {
  TcxCustomGridPartViewInfo::Offset(dx, dy);
  ButtonsViewInfo()->Offset(dx, dy);
}

}  // namespace tarnel::grid
