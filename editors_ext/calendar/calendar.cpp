// The month calendar: metrics from the font, the dates of the grid, the
// selection and the month shown, keys, the mouse with the arrow timer, the
// buttons and the painting.
#include "editors_ext/calendar/calendar.h"

#include <algorithm>
#include <cmath>

#include "editors/formats/calendardates.h"
#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/calendar/calendarstrings.h"
#include "editors_ext/calendar/monthlist.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/screen.h"
#include "platform/controls/timer.h"
#include "platform/graphics/font.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Shows one month as a grid of six weeks and lets keys, mouse and two buttons choose a day in it.
// Two dates carry the state: the first day of the month shown and the selected day, which may be
// the null date. The grid, hit testing and painting are worked out from them on demand. Sizes come
// from the font: a font, style or parent change recomputes the metrics, then the control's size,
// then the button positions. A press selects a day at once, but the change event waits for the
// release, while an arrow press starts a timer that the release stops.
IMPLEMENT_ENUM_INFO(TDateButton, "btnToday", "btnClear")

namespace {

// Whole days: the grid's dates carry no time of day.
TDateTime DayOf(TDateTime value) { return std::trunc(value); }

// Decoding and encoding again also drops a time of day, so the result can be compared directly
// with grid dates.
TDateTime FirstOfMonth(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime LastOfMonth(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  return EncodeDate(y, m, cxDaysInMonth(y, m));
}

// The charset a font draws with; the default one stands for the system's.
TFontCharset EffectiveCharset(TFont* font) {
  // Only the three charsets that PaintWeekdays treats specially are told apart here. Any other
  // system code page counts as ANSI, which makes the weekday row use first characters.
  if (font->Charset() != DEFAULT_CHARSET) return font->Charset();
  switch (GetACP()) {
  case 936: return GB2312_CHARSET;
  case 950: return CHINESEBIG5_CHARSET;
  case 1256: return ARABIC_CHARSET;
  default: return ANSI_CHARSET;
  }
}

} // namespace

std::string cxMonthYearText(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  // The decoded month runs from 1 to 12 while the name array starts at 0, hence the m - 1.
  return FormatSettings().LongMonthNames[m - 1] + " " + std::to_string(y);
}

IMPLEMENT_CLASS(TcxCustomCalendar)

TcxCustomCalendar::TcxCustomCalendar(TComponent* owner) : TcxControl(owner) {
  SetControlStyle({csCaptureMouse, csOpaque});
  // Size changes can reach Resize before the buttons exist. Resize and FontChanged therefore test
  // FTodayButton and do no layout while it is null.
  SetWidth(20);
  SetHeight(20);
  SetKeys({wkAll, wkArrows});
  FSelectDate = Date();
  FFirstDate = FirstOfMonth(FSelectDate);
  FMonthList = std::make_unique<TMonthListBox>(this);
  FMonthList->SetCaptureFocus(false);
  FMonthList->SetModalMode(true);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer([this](TObject* sender) { ArrowTimerTick(sender); });
  auto makeButton = [this](const TResStringRec& caption) {
    auto* button = new TcxButton(this);
    button->SetTabStop(false);
    button->SetUseSystemPaint(false);
    button->SetCaption(cxGetResourceString(caption));
    // Both buttons share one handler, and ButtonClick tells them apart by the sender.
    button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    return button;
  };
  FTodayButton = makeButton(cxSDatePopupToday);
  FClearButton = makeButton(cxSDatePopupClear);
}

TcxCustomCalendar::~TcxCustomCalendar() {
  // The list is closed while the calendar's members are still alive, since the member itself is
  // destroyed only after this body ends.
  if (FMonthList && FMonthList->IsVisiblePopup()) FMonthList->CloseUp(false);
  FTimer->SetEnabled(false);
}

void TcxCustomCalendar::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  // The style changes the header height, so the metrics have to be recomputed and not just
  // repainted.
  FontChanged();
}

void TcxCustomCalendar::SetShowButtons(TDateButtons value) {
  if (value == FShowButtons) return;
  FShowButtons = value;
  FontChanged();
}

// --- Metrics and size -------------------------------------------------------------------------

void TcxCustomCalendar::FontChanged() {
  TcxControl::FontChanged();
  // With a digit 6 wide and 13 high, a column is 18, a side margin 12, a row 15, a flat header 18
  // and the weekday row 16. Without borders and buttons that gives a width of 2 * 12 + 7 * 18 =
  // 150 and a height of 18 + 16 + 90 + 1 = 125.
  if (!FTodayButton) return;  // still being made
  TcxCanvas* canvas = GetActiveCanvas();
  canvas->GetFont()->Assign(Font());
  const int w = canvas->TextWidth("0");
  const int h = canvas->TextHeight("0");
  FColWidth = 3 * w;
  FSideWidth = 2 * w;
  FRowHeight = h + 2;
  // The flat header holds its bottom line inside its own height. The other style adds that pixel
  // below the header instead, in AdjustSize and DaysAreaRect, so the days start at h + 5 either
  // way.
  FHeaderHeight = h + 4 + (FFlat ? 1 : 0);
  FDaysOfWeekHeight = h + 3;
  FButtonWidth = std::max(canvas->TextWidth(cxGetResourceString(cxSDatePopupToday)),
                          canvas->TextWidth(cxGetResourceString(cxSDatePopupClear))) +
                 FColWidth;
  FButtonsOffset = Font()->Size() / 2;
  FButtonsHeight = MulDiv(canvas->TextHeight("Wg"), 20, 13);
  // The region is the gap above the buttons, the buttons, and a gap below of three quarters of the
  // font size. For size 8 and buttons 20 high this is 4 + 20 + 6 = 30.
  FButtonsRegionHeight = Font()->Size() * 3 / 4 + FButtonsHeight + FButtonsOffset;
  FTodayButton->SetFont(Font());
  FClearButton->SetFont(Font());
  AdjustSize();
}

void TcxCustomCalendar::AdjustSize() {
  const int border = GetBorderWidth();
  int width = 2 * border + 2 * FSideWidth + 7 * FColWidth;
  int height = 2 * border + FHeaderHeight + (FFlat ? 0 : 1) + FDaysOfWeekHeight + 6 * FRowHeight + 1;
  if (!FShowButtons.Empty()) height += FButtonsRegionHeight;
  // Resize calls back into this method, so bounds are set only when the size differs. Without the
  // test, a resize could keep triggering another one.
  if (width != Width() || height != Height())
    SetBounds(Left(), Top(), width, height);
  PlaceButtons();
}

void TcxCustomCalendar::Resize() {
  TcxControl::Resize();
  if (FTodayButton) AdjustSize();
}

void TcxCustomCalendar::PlaceButtons() {
  const bool today = FShowButtons.Contains(btnToday);
  const bool clear = FShowButtons.Contains(btnClear);
  const int cw = ClientWidth(), ch = ClientHeight();
  // Equals the top of the button region plus the gap above the buttons. In the size 8 example it
  // is 30 - 4 = 26 above the client bottom.
  const int y = ch + FButtonsOffset - FButtonsRegionHeight;
  const int w = FButtonWidth;
  // Free width is split into three gaps for two buttons and two gaps for one. With a client width
  // of 150 and buttons 50 wide, Today lands at 50 / 3 = 16 and Clear at 100 - 16 = 84; either one
  // alone lands at 50.
  const int todayX = (cw - w - (clear ? w : 0)) / (clear ? 3 : 2);
  const int clearX = cw - w - (cw - (today ? w : 0) - w) / (today ? 3 : 2);
  FTodayButton->SetBounds(todayX, y, w, FButtonsHeight);
  FClearButton->SetBounds(clearX, y, w, FButtonsHeight);
  FTodayButton->SetVisible(today);
  FClearButton->SetVisible(clear);
}

void TcxCustomCalendar::SetParent(TWinControl* value) {
  TcxControl::SetParent(value);
  // Nothing is laid out when the parent is being removed or the buttons are not made yet.
  if (!FTodayButton || !value) return;
  FTodayButton->SetParent(this);
  FClearButton->SetParent(this);
  FontChanged();
}

bool TcxCustomCalendar::NeedsEraseBackground() {
  return FTodayButton->LookAndFeel()->GetEffectiveNativeStyle() && dxThemesAvailable();
}

// --- Rectangles -------------------------------------------------------------------------------

TRect TcxCustomCalendar::PrevArrowRect() { return {1, 1, FColWidth - 1, FHeaderHeight - 2}; }

TRect TcxCustomCalendar::NextArrowRect() {
  const int cw = ClientWidth();
  return {cw - FColWidth, 1, cw - 1 - (FFlat ? 0 : 1), FHeaderHeight - 2};
}

TRect TcxCustomCalendar::MonthCaptionRect() {
  // The caption takes the columns between the two arrows without overlapping them, so a press
  // belongs to one of the three at most.
  return {FColWidth, 0, ClientWidth() - FColWidth - (FFlat ? 0 : 1), FHeaderHeight};
}

TRect TcxCustomCalendar::DaysAreaRect() {
  const int top = FHeaderHeight + (FFlat ? 0 : 1);
  return {0, top, ClientWidth(), top + FDaysOfWeekHeight + 6 * FRowHeight + 1};
}

TRect TcxCustomCalendar::DayGridRect() {
  const TRect area = DaysAreaRect();
  // The extra pixel leaves room for the lighter of the two lines that PaintWeekdays draws under
  // the initials.
  const int top = area.Top + FDaysOfWeekHeight + 1;
  return {FSideWidth, top, FSideWidth + 7 * FColWidth, top + 6 * FRowHeight};
}

TRect TcxCustomCalendar::DayRect(TDateTime date) {
  // Cells are numbered 0 to 41 from the first visible date, row by row. Index 17 is column 3 of
  // row 2, counting both from 0.
  const int index = static_cast<int>(DayOf(date) - GetFirstVisibleDate());
  if (index < 0 || index >= 42) return {};
  const TRect grid = DayGridRect();
  const int x = grid.Left + (index % 7) * FColWidth, y = grid.Top + (index / 7) * FRowHeight;
  return {x, y, x + FColWidth, y + FRowHeight};
}

// --- Dates of the grid ------------------------------------------------------------------------

int TcxCustomCalendar::DayOfWeekIndex(TDateTime date) const {
  // DayOfWeek gives 1 for Sunday, while the first week day counts from 0 for Sunday. With weeks
  // starting on Monday (1), a Monday gives 2 - 1 = 1 and so column 0, and a Sunday gives 1 - 1 =
  // 0, which wraps to column 6.
  const int i = DayOfWeek(date) - cxGetFormatController()->FirstWeekDay();
  return i > 0 ? i - 1 : i + 6;
}

TDateTime TcxCustomCalendar::GetLastDate() { return LastOfMonth(FFirstDate); }

TDateTime TcxCustomCalendar::GetFirstVisibleDate() {
  const int column = DayOfWeekIndex(FFirstDate);
  // A month that starts in column 0 is pushed down a whole week, so at least one day of the
  // previous month always shows. At most 7 leading days and 31 of the month still leave 4 of the
  // 42 cells for the next month.
  return FFirstDate - (column == 0 ? 7 : column);
}

TDateTime TcxCustomCalendar::GetLastVisibleDate() { return GetFirstVisibleDate() + 41; }

TDateTime TcxCustomCalendar::GetDateFromPoint(int x, int y) {
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return cxNullDate;
  const TRect grid = DayGridRect();
  // MouseDown relies on the null date here to go on and test the caption and the arrows.
  if (x < grid.Left || x >= grid.Right || y < grid.Top || y >= grid.Bottom) return cxNullDate;
  const int row = (y - grid.Top) / FRowHeight, column = (x - grid.Left) / FColWidth;
  return GetFirstVisibleDate() + row * 7 + column;
}

void TcxCustomCalendar::SetFirstDate(TDateTime value) {
  // Any day of a month may be passed. FFirstDate must stay a first of month, because the grid and
  // the gray days are computed from it.
  const TDateTime first = FirstOfMonth(value);
  if (first == FFirstDate) return;
  FFirstDate = first;
  Invalidate();
}

void TcxCustomCalendar::SetSelectDate(TDateTime value) {
  if (value == FSelectDate) return;
  FSelectDate = value;
  if (value == cxNullDate) return;
  // A date before the grid shows the month before its own, so that a date
  // of the first days may land in that month's trailing row; a date after
  // the grid (of the month shown by then) shows its own month.
  if (DayOf(value) < GetFirstVisibleDate()) FFirstDate = IncMonth(FirstOfMonth(value), -1);
  // This test must follow the previous one, as it uses the month just set. With Sunday weeks and
  // March 2024 shown, the grid starts on February 25. Selecting February 5 switches to January,
  // whose grid ends on February 10, so January stays. Selecting February 20 lies past that end and
  // moves on to February.
  if (DayOf(value) > GetLastVisibleDate()) FFirstDate = FirstOfMonth(value);
  Invalidate();
}

void TcxCustomCalendar::SetSelectDateDirectly(TDateTime value) {
  if (value == FSelectDate) return;
  FSelectDate = value;
  // Only the days are repainted, because the caption cannot change here. The caller has to pass a
  // date already in the grid, as MouseMove does.
  InvalidateRect(DaysAreaRect(), false);
}

void TcxCustomCalendar::NextMonth() { SetFirstDate(IncMonth(FFirstDate, 1)); }

void TcxCustomCalendar::PrevMonth() { SetFirstDate(IncMonth(FFirstDate, -1)); }

void TcxCustomCalendar::DoDateTimeChanged() {
  if (OnDateTimeChanged) OnDateTimeChanged(this);
}

void TcxCustomCalendar::ButtonClick(TObject* sender) {
  // Any sender other than the Today button clears the selection. The date is set before the event,
  // so handlers read the new value from SelectDate.
  SetSelectDate(sender == FTodayButton ? Date() : cxNullDate);
  DoDateTimeChanged();
  HidePopup();
}

// --- Keys -------------------------------------------------------------------------------------

TDateTime TcxCustomCalendar::KeyBaseDate() const {
  // Moving from no date at all would run far outside the calendar's
  // years: the moves of a cleared calendar start at today.
  return FSelectDate == cxNullDate ? Date() : DayOf(FSelectDate);
}

void TcxCustomCalendar::KeyDown(uint16_t& key, TShiftState shift) {
  const TDateTime base = KeyBaseDate();
  const bool altOnly = shift == TShiftState{ssAlt};
  const bool ctrlOnly = shift == TShiftState{ssCtrl};
  auto monthStep = [&](int delta) {
    Word y, m, d;
    DecodeDate(base, y, m, d);
    // The day is checked against the new year and month before encoding, since January 31 has no
    // counterpart in February.
    cxChangeMonth(y, m, delta);
    SetSelectDate(EncodeDate(y, m, cxCheckDay(y, m, d)));
  };
  switch (key) {
  case VK_LEFT: SetSelectDate(base - 1); break;
  case VK_RIGHT: SetSelectDate(base + 1); break;
  case VK_UP:
    // With Alt alone, Up and Down leave the selection as it is and the key just goes on to the
    // inherited handler.
    if (!altOnly) SetSelectDate(base - 7);
    break;
  case VK_DOWN:
    if (!altOnly) SetSelectDate(base + 7);
    break;
  case VK_PRIOR: monthStep(-1); break;
  case VK_NEXT: monthStep(1); break;
  case VK_HOME:
    // Ctrl alone goes to the edge of the month, anything else to the edge of the week. For a
    // Wednesday in a Sunday week the column is 3, so Home goes back 3 days and End forward 6 - 3 =
    // 3.
    if (ctrlOnly)
      SetSelectDate(FirstOfMonth(base));
    else
      SetSelectDate(base - DayOfWeekIndex(base));
    break;
  case VK_END:
    if (ctrlOnly)
      SetSelectDate(LastOfMonth(base));
    else
      SetSelectDate(base + 6 - DayOfWeekIndex(base));
    break;
  default: break;
  }
  TcxControl::KeyDown(key, shift);
}

// --- Mouse ------------------------------------------------------------------------------------

void TcxCustomCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Kept for MouseUp, whose own shift state is not consulted about a double click.
  FDoubleClick = shift.Contains(ssDouble);
  TcxControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const TDateTime date = GetDateFromPoint(x, y);
  const TPoint p{x, y};
  if (date != cxNullDate) {
    SetSelectDate(date);
  } else if (PtInRect(MonthCaptionRect(), p)) {
    FMonthList->OpenPopup();
  } else if (PtInRect(PrevArrowRect(), p) || PtInRect(NextArrowRect(), p)) {
    FTimerDirection = PtInRect(PrevArrowRect(), p) ? -1 : 1;
    // The first step happens at once, and the timer then repeats it every 200 ms while the button
    // is held.
    if (FTimerDirection < 0)
      PrevMonth();
    else
      NextMonth();
    FTimer->SetEnabled(true);
  }
}

void TcxCustomCalendar::ArrowTimerTick(TObject*) {
  // The pointer is read anew on each tick. Sliding off the arrow pauses the stepping and returning
  // resumes it, while sliding onto the opposite arrow does nothing because the direction is fixed
  // by the press.
  const TPoint p = ScreenToClient(Mouse->CursorPos());
  if (FTimerDirection < 0 && PtInRect(PrevArrowRect(), p)) PrevMonth();
  if (FTimerDirection > 0 && PtInRect(NextArrowRect(), p)) NextMonth();
}

void TcxCustomCalendar::MouseMove(TShiftState shift, int x, int y) {
  TcxControl::MouseMove(shift, x, y);
  // A running timer means that an arrow is held, so dragging from it across the days selects
  // nothing.
  if (!shift.Contains(ssLeft) || FTimer->Enabled()) return;
  const TDateTime date = GetDateFromPoint(x, y);
  if (date != cxNullDate) SetSelectDateDirectly(date);
}

void TcxCustomCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A release that ends an arrow hold must not count as a click on a day, even if the pointer is
  // over one by then.
  if (FTimer->Enabled()) {
    FTimer->SetEnabled(false);
    FTimerDirection = 0;
    return;
  }
  const bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
  if (inside) HidePopup();
  TcxControl::MouseUp(button, shift, x, y);
  // The second release of a double click is not reported, as the first one already was. A release
  // outside the day grid reports nothing either, though a drag may have moved the selection.
  if (button == mbLeft && !FDoubleClick && inside && GetDateFromPoint(x, y) != cxNullDate) DoDateTimeChanged();
}

// --- Painting ---------------------------------------------------------------------------------

void TcxCustomCalendar::Paint() {
  TcxCanvas* canvas = Canvas();
  // The painting steps below cut finished parts out of the clip region, so the region is put back
  // at the end.
  TcxRegion* saved = canvas->GetClipRegion();
  canvas->GetFont()->Assign(Font());
  PaintCaption(canvas);
  PaintWeekdays(canvas);
  PaintDays(canvas);
  PaintButtonRegion(canvas);
  canvas->SetClipRegion(saved, rcmCopy);
}

void TcxCustomCalendar::PaintCaption(TcxCanvas* canvas) {
  const TcxCustomLookAndFeelPainterClass painter = &TcxUltraFlatLookAndFeelPainter::StaticClass();
  painter->DrawScrollBarArrow(canvas, PrevArrowRect(), true, adLeft, cxbsNormal);
  painter->DrawScrollBarArrow(canvas, NextArrowRect(), true, adRight, cxbsNormal);
  // The arrows are already drawn. Taking them out of the clip region keeps the caption fill from
  // painting over them.
  canvas->ExcludeClipRect(PrevArrowRect());
  canvas->ExcludeClipRect(NextArrowRect());
  const std::string text = cxMonthYearText(FFirstDate);
  TRect row{0, 0, ClientWidth(), FHeaderHeight};
  canvas->SetBrushColor(clBtnFace);
  canvas->FillRect(row);
  canvas->GetFont()->SetColor(clBtnText);
  // A clear brush lets the text draw without a background box. It has to be made solid again
  // afterwards, because later fills use the same brush.
  canvas->GetBrush()->SetStyle(bsClear);
  if (FFlat) {
    canvas->DrawText(text, {row.Left, row.Top, row.Right, row.Bottom - 1},
                     cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
    canvas->GetPen()->SetColor(clBtnText);
    canvas->MoveTo(0, FHeaderHeight - 1);
    canvas->LineTo(ClientWidth(), FHeaderHeight - 1);
  } else {
    TRect inner = row;
    InflateRect(inner, -1, -2);
    canvas->DrawText(text, inner, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
    canvas->DrawEdge(row, false, true);
  }
  canvas->GetBrush()->SetStyle(bsSolid);
}

void TcxCustomCalendar::PaintWeekdays(TcxCanvas* canvas) {
  const TRect area = DaysAreaRect();
  const int bottom = area.Top + FDaysOfWeekHeight;
  canvas->SetBrushColor(Color());
  canvas->FillRect({0, area.Top, ClientWidth(), bottom + 1});
  canvas->GetPen()->SetColor(clBtnShadow);
  // A dark line with a light one right below it gives an engraved separator under the initials.
  canvas->MoveTo(FSideWidth, bottom - 1);
  canvas->LineTo(FSideWidth + 7 * FColWidth, bottom - 1);
  canvas->GetPen()->SetColor(clWindow);
  canvas->MoveTo(FSideWidth, bottom);
  canvas->LineTo(FSideWidth + 7 * FColWidth, bottom);
  const bool lastCharacter = [&] {
    const TFontCharset charset = EffectiveCharset(Font());
    // In Chinese short day names the first character can be the same for the whole week, and the
    // last one tells the days apart.
    return charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == ARABIC_CHARSET;
  }();
  const int first = cxGetFormatController()->FirstWeekDay();
  canvas->GetFont()->SetColor(clWindowText);
  canvas->GetBrush()->SetStyle(bsClear);
  for (int column = 0; column < 7; ++column) {
    // The index wraps past Saturday. With Monday first, column 6 gives (1 + 6) % 7 = 0, which is
    // Sunday.
    const std::string& name = FormatSettings().ShortDayNames[(first + column) % 7];
    const size_t length = Utf8Length(name);
    const size_t at = lastCharacter && length > 0 ? length - 1 : 0;
    // Names are UTF-8, so character positions are turned into byte positions before cutting. For a
    // name of two three-byte characters, the last one is bytes 3 to 5.
    const size_t from = Utf8ByteIndex(name, at);
    const std::string initial = name.substr(from, Utf8ByteIndex(name, at + 1) - from);
    const int x = FSideWidth + column * FColWidth;
    canvas->DrawText(initial, {x, area.Top, x + FColWidth - 3, bottom - 1},
                     cxtfAlignRight | cxtfAlignVCenter | cxtfSingleLine);
  }
  canvas->GetBrush()->SetStyle(bsSolid);
}

void TcxCustomCalendar::PaintDays(TcxCanvas* canvas) {
  const TRect grid = DayGridRect();
  const TRect area = DaysAreaRect();
  canvas->SetBrushColor(Color());
  canvas->FillRect({0, grid.Top, grid.Left, area.Bottom});
  canvas->FillRect({grid.Right, grid.Top, ClientWidth(), area.Bottom});
  canvas->FillRect({grid.Left, grid.Bottom, grid.Right, area.Bottom});
  const TDateTime today = Date();
  // With nothing selected, today is highlighted, matching where key moves start. A time of day is
  // dropped, as the comparison with cell dates is exact.
  const TDateTime marked = FSelectDate == cxNullDate ? today : DayOf(FSelectDate);
  const TDateTime first = GetFirstVisibleDate(), last = GetLastDate();
  for (int i = 0; i < 42; ++i) {
    const TDateTime date = first + i;
    TRect cell = DayRect(date);
    TColor text;
    if (date == marked) {
      canvas->SetBrushColor(clHighlight);
      text = clHighlightText;
    } else {
      canvas->SetBrushColor(Color());
      // Gray marks days of the neighbouring months. A selected day gets the highlight colours even
      // when it belongs to one of them.
      text = date < FFirstDate || date > last ? clGrayText : clWindowText;
    }
    canvas->FillRect(cell);
    if (date == today) {
      canvas->FrameRect(cell, clMaroon);
      // Shrinking the cell keeps the number inside the frame just drawn.
      InflateRect(cell, -1, -1);
    }
    Word y, m, d;
    DecodeDate(date, y, m, d);
    canvas->GetFont()->SetColor(text);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(std::to_string(d), {cell.Left, cell.Top, cell.Right - 3, cell.Bottom},
                     cxtfAlignRight | cxtfAlignVCenter | cxtfSingleLine);
    canvas->GetBrush()->SetStyle(bsSolid);
  }
}

void TcxCustomCalendar::PaintButtonRegion(TcxCanvas* canvas) {
  const TRect area = DaysAreaRect();
  int top = area.Bottom;
  if (!FShowButtons.Empty()) {
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->MoveTo(FSideWidth, top);
    canvas->LineTo(ClientWidth() - FSideWidth, top);
    // The separator is drawn first and then clipped out, so the background fill below leaves it
    // visible.
    canvas->ExcludeClipRect({FSideWidth, top, ClientWidth() - FSideWidth, top + 1});
  }
  canvas->SetBrushColor(Color());
  canvas->FillRect({0, top, ClientWidth(), ClientHeight()});
}

}  // namespace tarnel::editors_ext
