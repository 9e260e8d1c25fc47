// The filter control's layout, hit tests and painting.
#include "editors_ext/filtercontrol/filtercontrolview.h"

#include <algorithm>

#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors/textedit/texteditproperties.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/filtercontrol/filtercontrolstrings.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/numeric.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Turns the filter's rows into rectangles, tells which part lies under a point, and paints those
// rectangles. Calculate has to run first: it sets Enabled and the row height, then places the rows
// from top to bottom and each part from the right edge of the part before it. Hit tests and
// painting read the stored rectangles, so both follow the last layout. Text is measured on the
// canvas of the same off-screen bitmap that the painter draws on. That bitmap is copied to the
// target in the last step of Paint.
bool IsRange(TcxFilterControlOperator code) { return code == fcoBetween || code == fcoNotBetween; }
bool IsListOperator(TcxFilterControlOperator code) { return code == fcoInList || code == fcoNotInList; }

// A rectangle of `size` at x, centred vertically in `row`.
TRect CentredAt(const TRect& row, int x, int width, int height) {
  // The division rounds down, so an odd remainder goes below: a 25 high box in a 30 high row
  // starting at 0 gets top 2 and bottom 27, with 3 pixels left under it.
  int top = row.Top + (row.Height() - height) / 2;
  return Rect(x, top, x + width, top + height);
}

// One row height for each level: with rows 30 high, a condition at level 2 is moved 60 to the
// right.
int Indent(TcxCustomRowViewInfo* row, int rowHeight) { return row->Level() * rowHeight; }

// The root has no parent and counts as last, so no level line is continued below it.
bool IsLastRowOfParent(TcxCustomRowViewInfo* row) {
  TcxGroupViewInfo* parent = row->Parent();
  return !parent || parent->Rows(parent->RowCount() - 1) == row;
}

} // namespace

IMPLEMENT_CLASS(TcxFilterControlViewInfo)
IMPLEMENT_CLASS(TcxFilterControlPainter)

TcxFilterControlViewInfo::TcxFilterControlViewInfo(TcxCustomFilterControl* control)
    : FControl(control), FBitmap(std::make_unique<TBitmap>()),
      FPainter(std::make_unique<TcxFilterControlPainter>(control)) {
  FBitmap->SetPixelFormat(pfDevice);
  // The canvas draws on the bitmap's own canvas and must not outlive it. The bitmap is declared
  // before the canvas in the class, so it is destroyed after it.
  FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
}

// Defined here because the header only declares TBitmap and TcxCanvas, and the unique_ptr members
// need the complete types to delete them.
TcxFilterControlViewInfo::~TcxFilterControlViewInfo() = default;

// Leaves the font set on the shared canvas, so code that draws or measures afterwards sets its own
// font first.
int TcxFilterControlViewInfo::TextWidth(TFont* font, const std::string& text) {
  FCanvas->SetFont(font);
  return FCanvas->TextWidth(text);
}

TRect TcxFilterControlViewInfo::TextRect(const TRect& rowBounds, int x, const std::string& text, TFont* font) {
  FCanvas->SetFont(font);
  TSize size{};
  FCanvas->TextExtent(text, size);
  // The 2 extra pixels leave room for the painter, which draws a text one pixel below the top and
  // the clickable texts one pixel in from the left.
  return CentredAt(rowBounds, x, size.cx + 2, size.cy + 2);
}

void TcxFilterControlViewInfo::Calculate() {
  TcxCustomFilterControl* c = FControl;
  // At least 1 by 1, so that a control without any size still has a bitmap to measure and draw on.
  FBitmap->SetSize(std::max(c->Width(), 1), std::max(c->Height(), 1));
  // Set before the rows are laid out, because CalculateBounds and CalculateValues take button
  // states and the values' enabled look from it.
  Enabled = c->HasItems() && c->Enabled();

  // The row must fit the tallest of these fonts and a one-line value editor, whichever is higher.
  // The row height is then one and a half times that: a height of 20 gives rows of 30.
  int height = FCanvas->FontHeight(c->Font());
  for (TFont* font : {c->FontBoolOperator(), c->FontItem(), c->FontCondition()})
    height = std::max(height, FCanvas->FontHeight(font));
  TcxEditSizeProperties sizeProperties;
  sizeProperties.MaxLineCount = 1;
  sizeProperties.Width = 10;
  TSize valueSize = c->GetDefaultProperties()->GetEditSize(FCanvas.get(), c->ValueStyle(), true, Variant("Yy"),
                                                           sizeProperties);
  height = std::max(height, static_cast<int>(valueSize.cy));
  RowHeight = static_cast<int>(MulDiv(height, 3, 2));
  // Twelve digits wide: the least width of a highlighted value, so that a very short one still
  // gives room to click and type.
  MinValueWidth = 12 * TextWidth(c->Font(), "0");

  TRect client = c->GetClientBounds();
  TRect r = Rect(client.Left - c->LeftOffset(), client.Top, client.Right, client.Top + RowHeight);
  // Scrolled rows get rectangles too, above the client area: with TopRow 3 and rows 30 high, row 0
  // starts 90 above the client's top and row 3 exactly at it.
  OffsetRect(r, 0, -c->TopRow() * RowHeight);
  MaxRowWidth = 0;
  TcxCustomRowViewInfo* last = nullptr;
  for (int i = 0; i < c->RowCount(); ++i) {
    last = c->Rows(i);
    CalculateBounds(last, r);
    MaxRowWidth = std::max(MaxRowWidth, MeasureWidth(last));
    OffsetRect(r, 0, RowHeight);
  }
  // After the loop r stands one row below the last row. The caption takes that place and the last
  // row's indent, or none when there are no rows.
  int indent = last ? Indent(last, RowHeight) : 0;
  AddConditionCaption = cxGetResourceString(cxSFilterFooterAddCondition);
  int width = TextWidth(c->Font(), AddConditionCaption + "00");
  AddConditionRect = CentredAt(r, r.Left + indent + 4, width, RowHeight - 4);
  MaxRowWidth = std::max(MaxRowWidth, width + indent + 4);
  CalculateAddConditionState();
  // Runs last because it copies the rectangle of an element that was placed above.
  CalculateFocusRect();
}

void TcxFilterControlViewInfo::CalculateAddConditionState() {
  // The first match wins: a disabled caption never looks focused, and a focused one under the
  // mouse is shown as default, not as hot.
  if (!Enabled)
    AddConditionButtonState = cxbsDisabled;
  else if (FControl->FocusedInfo().HitTest == fhtAddCondition)
    AddConditionButtonState = cxbsDefault;
  else if (FControl->CanHotTrack() && FControl->HotInfo().HitTest == fhtAddCondition)
    AddConditionButtonState = cxbsHot;
  else
    AddConditionButtonState = cxbsNormal;
}

TRect TcxFilterControlViewInfo::FocusedElementRect() {
  const TcxFilterControlHitInfo& f = FControl->FocusedInfo();
  TcxCustomRowViewInfo* row = f.Row;
  // Only the add-condition caption can be focused without a row. This check lets the fhtButton
  // case below use the row without testing it again.
  if (!row && f.HitTest != fhtAddCondition) return {};
  auto* group = dynamic_cast<TcxGroupViewInfo*>(row);
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(row);
  switch (f.HitTest) {
    case fhtButton: return row->ButtonRect;
    case fhtBoolOperator: return group ? group->BoolOperatorRect : TRect{};
    case fhtItem: return condition ? condition->ItemRect : TRect{};
    case fhtOperator: return condition ? condition->OperatorRect : TRect{};
    case fhtValue:
      // An index outside the values gives an empty rectangle instead of reading past the list.
      if (condition && f.ValueIndex >= 0 && f.ValueIndex < condition->Values()->Count())
        return condition->Values()->Values(f.ValueIndex)->ValueRect;
      return {};
    case fhtAddCondition: return AddConditionRect;
    case fhtAddValue: return condition ? condition->Values()->AddButtonRect : TRect{};
    default: return {};
  }
}

void TcxFilterControlViewInfo::CalculateFocusRect() {
  // Without items there is no part to act on, so the focus is shown around the whole client area,
  // 2 pixels inside it.
  if (!FControl->HasItems()) {
    FocusRect = FControl->GetClientBounds();
    InflateRect(FocusRect, -2, -2);
    return;
  }
  FocusRect = {};
  TcxFilterControlHitTest kind = FControl->FocusedInfo().HitTest;
  // Depends on the declared order of the hit test kinds: whatever lies between fhtBoolOperator and
  // fhtValue gets a focus rectangle. The row button, the add-condition caption and the add-value
  // button show focus through their button state, cxbsDefault.
  if (kind < fhtBoolOperator || kind > fhtValue) return;
  FocusRect = FocusedElementRect();
  // An empty rectangle is left alone, since growing it would make a 2 by 2 one that the painter
  // would draw.
  if (!IsRectEmpty(FocusRect)) InflateRect(FocusRect, 1, 1);
}

void TcxFilterControlViewInfo::CalculateBounds(TcxCustomRowViewInfo* row, const TRect& rowBounds) {
  TcxCustomFilterControl* c = FControl;
  row->RowRect = rowBounds;
  bool root = row->Parent() == nullptr;
  row->ButtonText = root ? cxGetResourceString(cxSFilterRootButtonCaption) : std::string("...");
  // The root's caption gets two digits of padding, while the other buttons are one digit wide for
  // each dot: with digits 7 wide, "..." gives a button of 21.
  int width = root ? TextWidth(c->Font(), row->ButtonText + "00")
                   : TextWidth(c->Font(), "0") * static_cast<int>(row->ButtonText.size());
  row->ButtonRect = CentredAt(rowBounds, rowBounds.Left + Indent(row, RowHeight) + 4, width, RowHeight - 4);
  const TcxFilterControlHitInfo& focused = c->FocusedInfo();
  const TcxFilterControlHitInfo& hot = c->HotInfo();
  if (!Enabled)
    row->ButtonState = cxbsDisabled;
  else if (focused.Row == row && focused.HitTest == fhtButton)
    row->ButtonState = cxbsDefault;
  else if (c->CanHotTrack() && hot.Row == row && hot.HitTest == fhtButton)
    row->ButtonState = cxbsHot;
  else
    row->ButtonState = cxbsNormal;
  // Comes after the button is placed, because the row's texts and values start from the button's
  // right edge.
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row))
    CalculateGroup(group);
  else if (auto* condition = dynamic_cast<TcxConditionViewInfo*>(row))
    CalculateCondition(condition);
}

void TcxFilterControlViewInfo::CalculateGroup(TcxGroupViewInfo* group) {
  // The bool operator goes first, since the caption starts 8 pixels after its right edge. A
  // changed operator text therefore moves the caption, and the row has to be laid out again.
  group->BoolOperatorRect =
      TextRect(group->RowRect, group->ButtonRect.Right + 8, group->BoolOperatorText(), FControl->FontBoolOperator());
  group->CaptionRect = TextRect(group->RowRect, group->BoolOperatorRect.Right + 8, group->Caption, FControl->Font());
}

void TcxFilterControlViewInfo::CalculateCondition(TcxConditionViewInfo* condition) {
  condition->ItemRect =
      TextRect(condition->RowRect, condition->ButtonRect.Right + 8, condition->ItemText(), FControl->FontItem());
  condition->OperatorRect =
      TextRect(condition->RowRect, condition->ItemRect.Right + 8, condition->OperatorText(), FControl->FontCondition());
  TcxValuesViewInfo* values = condition->Values();
  if (condition->HasValues()) {
    CalculateValues(condition, condition->OperatorRect.Right + 8);
    return;
  }
  // The operator takes no values, but the condition may still hold some. FindHit goes through them
  // without asking HasValues, so their rectangles are emptied, or a click could land on a value
  // that is not shown.
  for (int i = 0; i < values->Count(); ++i) {
    values->Values(i)->ValueRect = {};
    values->Values(i)->EditViewInfo.reset();
  }
  values->AddButtonRect = {};
}

bool TcxFilterControlViewInfo::IsValueHighlighted(TcxConditionViewInfo* condition, int index) {
  TcxCustomFilterControl* c = FControl;
  // With hot tracking off nothing is highlighted, not even the focused value.
  if (!c->CanHotTrack()) return false;
  const TcxFilterControlHitInfo& hot = c->HotInfo();
  const TcxFilterControlHitInfo& focused = c->FocusedInfo();
  // The value under the mouse counts only in the normal state, so moving the mouse while a list or
  // an editor is open does not highlight other values.
  if (hot.HitTest == fhtValue && hot.Row == condition && hot.ValueIndex == index && c->State() == fcsNormal)
    return true;
  return c->IsControlFocused() && focused.HitTest == fhtValue && focused.Row == condition &&
         focused.ValueIndex == index;
}

void TcxFilterControlViewInfo::CalculateValues(TcxConditionViewInfo* condition, int x) {
  TcxCustomFilterControl* c = FControl;
  TcxValuesViewInfo* values = condition->Values();
  TcxFilterControlOperator code = condition->Operator();
  bool range = IsRange(code), list = IsListOperator(code);
  values->SeparatorText = range ? cxGetFilterResourceString(cxSFilterAndCaption) : list ? ", " : "";
  // Leaves room for the opening parenthesis, which DrawRow paints between the operator and the
  // first value.
  if (list) x += TextWidth(c->FontValue(), "(");
  int separatorWidth = values->SeparatorText.empty() ? 0 : TextWidth(c->FontValue(), values->SeparatorText);
  TcxCustomEditStyle* style = c->ValueStyle();
  TcxEditSizeProperties sizeProperties;
  sizeProperties.MaxLineCount = 1;
  for (int i = 0; i < values->Count(); ++i) {
    TcxValueInfo* value = values->Values(i);
    // A null value is shown as the control's null text through the default properties, so that
    // text never reaches the item's own editor properties. Other values are shown by their text or
    // their raw value, as the item's helper asks.
    bool isNull = VarIsNull(value->Value);
    TcxCustomEditProperties* properties = isNull ? c->GetDefaultProperties() : condition->EditorProperties();
    Variant shown = isNull ? Variant(c->NullString())
                    : condition->FilterEditHelper()->UseDisplayValue() ? Variant(value->ValueText)
                                                                       : value->Value;
    bool highlighted = IsValueHighlighted(condition, i);
    // The style belongs to the control and serves all values in turn, so font, colour and button
    // look are set again before each value's view data is made from it.
    style->Font()->Assign(c->FontValue());
    style->SetColor(highlighted ? clWindow : c->Color());
    style->SetButtonTransparency(highlighted ? ebtNone : ebtHideInactive);
    // The settings' provider answers for a bound editor, not for a filter
    // value: it stays out while the value is laid out.
    IcxEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    properties->LockChanged(true);
    properties->DropDefaultValuesProvider();
    std::unique_ptr<TcxCustomEditViewData> viewData(properties->CreateViewData(style, true));
    viewData->Prepare(style, true);
    viewData->Enabled = Enabled;
    TSize size = viewData->GetEditSize(FCanvas.get(), shown, sizeProperties);
    int width = static_cast<int>(size.cx);
    if (highlighted) width = std::max(width, MinValueWidth);
    value->ValueRect = CentredAt(condition->RowRect, x, width, static_cast<int>(size.cy));
    // The value owns its view info and keeps it for DrawRow to paint, while the view data that
    // made it lives only for this pass of the loop.
    value->EditViewInfo.reset(viewData->NewViewInfo());
    viewData->EditValueToDrawValue(FCanvas.get(), shown, value->EditViewInfo.get());
    viewData->Calculate(FCanvas.get(), value->ValueRect, false, value->EditViewInfo.get(), {}, 0, {-1, -1});
    if (provider) properties->SetDefaultValuesProvider(provider);
    properties->LockChanged(false);
    // The next value starts after the separator with 8 pixels to spare: a separator 20 wide puts
    // it 28 after this one. Without a separator the step is 4. A highlighted value that was
    // widened pushes the later ones to the right.
    x += width + ((range || list) ? separatorWidth + 8 : 4);
  }
  // Emptied first, so that an operator other than in and not in returns with no add-value button
  // for hit tests to find.
  values->AddButtonRect = {};
  values->AddButtonState = cxbsNormal;
  if (!list || values->Count() == 0) return;
  // The closing parenthesis and a gap one digit wide come between the last value and the button.
  int left = values->Values(values->Count() - 1)->ValueRect.Right + TextWidth(c->FontValue(), ")0");
  values->AddButtonRect = CentredAt(condition->RowRect, left, TextWidth(c->FontValue(), "000"), RowHeight - 4);
  const TcxFilterControlHitInfo& focused = c->FocusedInfo();
  const TcxFilterControlHitInfo& hot = c->HotInfo();
  if (!Enabled)
    values->AddButtonState = cxbsDisabled;
  else if (focused.Row == condition && focused.HitTest == fhtAddValue)
    values->AddButtonState = cxbsDefault;
  else if (c->CanHotTrack() && hot.Row == condition && hot.HitTest == fhtAddValue)
    values->AddButtonState = cxbsHot;
}

int TcxFilterControlViewInfo::MeasureWidth(TcxCustomRowViewInfo* row) {
  // The 5 is the button's inset of 4 plus 1, and the 16 below is the two gaps of 8. A group with
  // indent 30, button 21, operator 30 and caption 150 measures 252, one more than its caption's
  // right edge counted from the row's left.
  int base = row->ButtonRect.Width() + Indent(row, RowHeight) + 5;
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row))
    return base + group->BoolOperatorRect.Width() + group->CaptionRect.Width() + 16;
  auto* condition = static_cast<TcxConditionViewInfo*>(row);
  int valuesWidth = 0;
  TcxValuesViewInfo* values = condition->Values();
  if (condition->HasValues() && values->Count() > 0) {
    // A list ends with its add-value button, other operators with their last value. The width
    // counted from the operator already contains the gap before the first value.
    int right = IsListOperator(condition->Operator()) ? values->AddButtonRect.Right
                                              : values->Values(values->Count() - 1)->ValueRect.Right;
    valuesWidth = right - condition->OperatorRect.Right;
  }
  return base + condition->ItemRect.Width() + condition->OperatorRect.Width() + valuesWidth + 16;
}

void TcxFilterControlViewInfo::FindHit(TcxCustomRowViewInfo* row, const TPoint& p, TcxFilterControlHitInfo& hit) {
  if (PtInRect(row->ButtonRect, p)) {
    hit.HitTest = fhtButton;
    return;
  }
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row)) {
    // The caption is no part of its own: a point on it keeps the group's row and the kind fhtNone.
    if (PtInRect(group->BoolOperatorRect, p)) hit.HitTest = fhtBoolOperator;
    return;
  }
  auto* condition = static_cast<TcxConditionViewInfo*>(row);
  if (PtInRect(condition->ItemRect, p)) {
    hit.HitTest = fhtItem;
  } else if (PtInRect(condition->OperatorRect, p)) {
    // For an operator without a list this rectangle is empty and contains no point, so no test of
    // the operator is needed.
    hit.HitTest = fhtOperator;
  } else if (PtInRect(condition->Values()->AddButtonRect, p)) {
    hit.HitTest = fhtAddValue;
  } else {
    for (int i = 0; i < condition->Values()->Count(); ++i)
      if (PtInRect(condition->Values()->Values(i)->ValueRect, p)) {
        hit.HitTest = fhtValue;
        hit.ValueIndex = i;
        return;
      }
  }
}

void TcxFilterControlViewInfo::HitTest(TShiftState shift, const TPoint& p, TcxFilterControlHitInfo& hit) {
  hit = {};
  hit.Pos = p;
  hit.Shift = shift;
  // A point that hits no row still reports one: the focused row, or the root when none is focused.
  hit.Row = FControl->FocusedInfo().Row ? FControl->FocusedInfo().Row : FControl->Root();
  // Scrolled parts have rectangles outside the client area, and a point out there must not find
  // them.
  if (!PtInRect(FControl->GetClientBounds(), p)) return;
  if (PtInRect(AddConditionRect, p)) {
    hit.HitTest = fhtAddCondition;
    return;
  }
  // Rows before TopRow are scrolled out above, so the search starts at the first visible one. A
  // negative TopRow counts as 0.
  for (int i = std::max(FControl->TopRow(), 0); i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    if (!PtInRect(row->RowRect, p)) continue;
    hit.Row = row;
    FindHit(row, p, hit);
    return;
  }
}

// --- Painting --------------------------------------------------------------------------------

TcxCanvas* TcxFilterControlPainter::Canvas() { return FControl->ViewInfo()->Canvas(); }

TcxCustomLookAndFeelPainterClass TcxFilterControlPainter::LFPainter() { return FControl->LookAndFeel()->GetPainter(); }

void TcxFilterControlPainter::DrawTextAt(int x, int y, const std::string& text, TFont* font) {
  TcxCanvas* canvas = Canvas();
  canvas->SetFont(font);
  // A clear brush keeps TextOut from filling the background behind the text. It is set back to
  // solid at the end for the fills that follow.
  canvas->GetBrush()->SetStyle(bsClear);
  if (!FControl->ViewInfo()->Enabled) {
    TColor color = font->Color();
    // Disabled text looks engraved: a light copy one pixel right and down, then a dark one over
    // it. The order matters, as the light copy would otherwise cover the dark one.
    canvas->GetFont()->SetColor(clBtnHighlight);
    canvas->Canvas()->TextOut(x + 1, y + 1, text);
    canvas->GetFont()->SetColor(clBtnShadow);
    canvas->Canvas()->TextOut(x, y, text);
    canvas->GetFont()->SetColor(color);
  } else {
    canvas->Canvas()->TextOut(x, y, text);
  }
  canvas->GetBrush()->SetStyle(bsSolid);
}

void TcxFilterControlPainter::DrawText(const std::string& text, const TRect& r, TFont* font, int dx) {
  DrawTextAt(r.Left + dx, r.Top + 1, text, font);
}

void TcxFilterControlPainter::FillPattern(const TRect& r) {
  if (IsRectEmpty(r)) return;
  HDC dc = Canvas()->GetHandle();
  // A monochrome pattern brush takes its two colours from the device context's text and background
  // colours, so both are set for this fill and put back after it.
  COLORREF oldBk = SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(cl3DDkShadow)));
  COLORREF oldText = SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FControl->Color())));
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::FillRect(dc, &rc, cxFilterControlPatternBrush());
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
}

void TcxFilterControlPainter::DrawLevelLines(TcxCustomRowViewInfo* row) {
  TcxGroupViewInfo* parent = row->Parent();
  if (!FControl->ShowLevelLines() || !parent) return;
  // Lines stand half of this row's button width into the parent's button, even when the parent is
  // the root with its wider button. With half 10, a root button at 4 and this button at 34, the
  // upright is at 14 and the branch runs from 14 to 31.
  int half = row->ButtonRect.Width() / 2;
  int h = FControl->ViewInfo()->RowHeight / 2;
  int top = row->RowRect.Top;
  int x = parent->ButtonRect.Left + half;
  FillPattern(Rect(x, top, x + 1, top + h));
  // The lower half is drawn only when a sibling follows. The extra pixel closes the gap of an odd
  // row height: 31 gives halves of 15, and 15 + 15 + 1 covers the row.
  if (!IsLastRowOfParent(row)) FillPattern(Rect(x, top + h, x + 1, top + h + h + 1));
  FillPattern(Rect(x, top + h, row->ButtonRect.Left - 3, top + h + 1));
  // An ancestor with later siblings has an upright that passes through this row at full height.
  // The last child of its parent has none, since its line ended at its own row.
  for (TcxCustomRowViewInfo* a = parent; a && a->Parent(); a = a->Parent()) {
    if (IsLastRowOfParent(a)) continue;
    int ax = a->Parent()->ButtonRect.Left + half;
    FillPattern(Rect(ax, row->RowRect.Top, ax + 1, row->RowRect.Bottom));
  }
}

void TcxFilterControlPainter::DrawRow(TcxCustomRowViewInfo* row) {
  TcxCanvas* canvas = Canvas();
  canvas->SetBrushColor(FControl->Color());
  canvas->FillRect(row->RowRect);
  canvas->SetFont(FControl->Font());
  LFPainter()->DrawCaptionButton(canvas, row->ButtonRect, clDefault, clDefault, true, row->ButtonState,
                                 row->ButtonText);
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row)) {
    DrawText(group->Caption, group->CaptionRect, FControl->Font(), 0);
    DrawText(group->BoolOperatorText(), group->BoolOperatorRect, FControl->FontBoolOperator(), 1);
  } else if (auto* condition = static_cast<TcxConditionViewInfo*>(row)) {
    DrawText(condition->ItemText(), condition->ItemRect, FControl->FontItem(), 1);
    DrawText(condition->OperatorText(), condition->OperatorRect, FControl->FontCondition(), 1);
    TcxValuesViewInfo* values = condition->Values();
    TcxFilterControlOperator code = condition->Operator();
    bool hasValues = condition->HasValues();
    for (int i = 0; hasValues && i < values->Count(); ++i) {
      TcxValueInfo* value = values->Values(i);
      // A value has no view info until it has been laid out.
      if (value->EditViewInfo) value->EditViewInfo->Paint(canvas);
      if (i == values->Count() - 1) continue;
      // Painting the value may have left another brush on the canvas.
      canvas->SetBrushColor(FControl->Color());
      if (IsRange(code))
        DrawTextAt(value->ValueRect.Right + 4, value->ValueRect.Top + 1, values->SeparatorText,
                   FControl->FontCondition());
      else if (IsListOperator(code))
        DrawTextAt(value->ValueRect.Right + 2, value->ValueRect.Top + 1, values->SeparatorText, FControl->FontValue());
    }
    if (hasValues && IsListOperator(code) && values->Count() > 0) {
      // Both parentheses stand in the space that CalculateValues reserved: this one before the
      // first value, the closing one between the last value and the add button.
      DrawTextAt(condition->OperatorRect.Right + 4, condition->OperatorRect.Top, "(", FControl->FontValue());
      const TRect& last = values->Values(values->Count() - 1)->ValueRect;
      DrawTextAt(last.Right + 3, last.Top + 1, ")", FControl->FontValue());
      canvas->SetFont(FControl->Font());
      LFPainter()->DrawCaptionButton(canvas, values->AddButtonRect, clDefault, clDefault, true,
                                     values->AddButtonState, "+");
    }
  }
  // Drawn after the row's background fill, which would erase the lines.
  DrawLevelLines(row);
}

void TcxFilterControlPainter::Paint(TcxCanvas* target) {
  TcxFilterControlViewInfo* viewInfo = FControl->ViewInfo();
  TcxCanvas* canvas = Canvas();
  TRect client = FControl->GetClientBounds();
  canvas->SetBrushColor(FControl->Color());
  canvas->FillRect(FControl->GetFullClientRect());
  for (int i = std::max(FControl->TopRow(), 0); i < FControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = FControl->Rows(i);
    TRect visible;
    if (IntersectRect(visible, row->RowRect, client)) DrawRow(row);
    // Rows stand in order from top to bottom, so nothing after the first row below the client area
    // can be visible.
    if (row->RowRect.Top > client.Bottom) break;
  }
  canvas->SetFont(FControl->Font());
  LFPainter()->DrawCaptionButton(canvas, viewInfo->AddConditionRect, clDefault, clDefault, true,
                                 viewInfo->AddConditionButtonState, viewInfo->AddConditionCaption);
  // The focus rectangle goes over the finished rows, and the border after it covers whatever
  // reached the control's edge.
  if (!IsRectEmpty(viewInfo->FocusRect) && FControl->HasFocusWithin()) canvas->DrawFocusRect(viewInfo->FocusRect);
  LFPainter()->PaintBorder(canvas, FControl->GetFullClientRect());
  // One copy of the finished picture, so the steps of drawing are not seen on screen.
  target->Canvas()->Draw(0, 0, viewInfo->Bitmap());
}

}  // namespace tarnel::editors_ext
