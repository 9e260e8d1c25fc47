// The calendar's selection model, mouse and keys, and the month list.
#include "inplace/calendar/calendar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/controls/controlmessages.h"
#include "platform/graphics/font.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Turns mouse presses, drags and keys into a selected date and a displayed month, and reports the
// choice through OnSelect. The popup's mouse handlers first settle held arrows, the open month
// list and the Today and Clear buttons, then pass what is left to the base class, where
// GetDateAtPos maps a point to a day. Selecting goes through SetSelection and SetSelFinish, which
// scroll the month so that the date shows. The popup keeps FFirstDate at the first of a month, and
// its grid starts up to a week earlier. It owns the month list and forwards mouse moves to it.
IMPLEMENT_PUBLISHED_CLASS(TCustomdxCalendar) { p.Message<&TCustomdxCalendar::WMEraseBkgnd>(WM_ERASEBKGND); }

IMPLEMENT_PUBLISHED_CLASS(TdxGridDatePopup) {
  p.Message<&TdxGridDatePopup::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TdxGridDatePopup::WMSize>(WM_SIZE);
  p.Message<&TdxGridDatePopup::WMTimer>(WM_TIMER);
  p.Message<&TdxGridDatePopup::WMDestroy>(WM_DESTROY);
  p.Message<&TdxGridDatePopup::CMFontChanged>(CM_FONTCHANGED);
}

IMPLEMENT_PUBLISHED_CLASS(TAMonthListBox) {
  p.Message<&TAMonthListBox::WMTimer>(WM_TIMER);
  p.Message<&TAMonthListBox::CMFontChanged>(CM_FONTCHANGED);
}

std::string dxTodayCaption() { return LoadStr(38903); }
std::string dxClearCaption() { return LoadStr(38904); }

namespace {
bool IsNull(TDateTime date) { return date == dxNullDate; }

// The same day `delta` months away, clamped to that month's length.
TDateTime AddMonthsClamped(TDateTime date, int delta) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  int year = y, month = m;
  dxAddMonths(year, month, delta);
  // The clamp follows the month shift, since the target month sets the limit: 31 January 2024 plus
  // 1 gives month 2, whose last day is 29, so the result is 29 February. A time of day in the
  // input is lost.
  return EncodeDate(year, month, dxClampDay(year, month, d));
}
} // namespace

// --- The selection model ----------------------------------------------------------------------

TCustomdxCalendar::TCustomdxCalendar(TComponent* owner) : TdxInplacePopupControl(owner) {
  FFirstDate = ::Date();
}

void TCustomdxCalendar::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  Perform(CM_FONTCHANGED);
  Invalidate();
}

TDateTime TCustomdxCalendar::GetSelStart() {
  if (!IsNull(FSelFinish) && !(FSelStart < FSelFinish)) return FSelFinish;
  return FSelStart;
}

TDateTime TCustomdxCalendar::GetSelFinish() {
  return !IsNull(FSelFinish) && FSelStart < FSelFinish ? FSelFinish : FSelStart;
}

void TCustomdxCalendar::SetFirstDate(TDateTime date) {
  if (date != FFirstDate) FFirstDate = date;
}

void TCustomdxCalendar::SetSelection(TDateTime date) {
  FSelStart = date;
  // Clearing the finish makes SetSelFinish see a change, so picking the same day again still
  // scrolls it into view and repaints. With dxNullDate both are already equal and SetSelFinish
  // returns at once.
  FSelFinish = dxNullDate;
  SetSelFinish(date);
}

void TCustomdxCalendar::SetSelFinish(TDateTime date) {
  if (date == FSelFinish) return;
  MakeSelectionVisible();
  const TDateTime old = FSelFinish;
  FSelFinish = date;
  if (old != FSelFinish) {
    // Has to run after the new finish is stored, because the popup's version reads GetSelStart,
    // which depends on both ends.
    MakeSelectionVisible();
    Invalidate();
  }
}

void TCustomdxCalendar::DoSelect() {
  if (OnSelect) OnSelect(this);
}

void TCustomdxCalendar::CreateParams(TCreateParams& params) {
  TdxInplacePopupControl::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN;
}

void TCustomdxCalendar::CreateWnd() {
  TdxInplacePopupControl::CreateWnd();
  Perform(CM_FONTCHANGED);
}

// A result of 1 tells Windows the background is already erased, which leaves painting to cover the
// whole client area.
void TCustomdxCalendar::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

bool TCustomdxCalendar::InClient(int x, int y) { return PtInRect(ClientRect(), Point(x, y)); }

void TCustomdxCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TdxInplacePopupControl::MouseDown(button, shift, x, y);
  if (shift.Contains(ssDouble) || button != mbLeft) return;
  // Remembers the selection from before the press, so that MouseMove can go back to it when the
  // drag leaves the client area.
  FDragDate = GetSelStart();
  // A press outside the days (the caption, the arrows) keeps the selection.
  const TDateTime date = GetDateAtPos(Point(x, y));
  if (!IsNull(date)) SetSelection(date);
}

void TCustomdxCalendar::MouseMove(TShiftState shift, int x, int y) {
  TdxInplacePopupControl::MouseMove(shift, x, y);
  if (!shift.Contains(ssLeft)) return;
  if (!InClient(x, y)) {
    if (!IsNull(FDragDate)) SetSelFinish(FDragDate);
    return;
  }
  const TDateTime date = GetDateAtPos(Point(x, y));
  if (!IsNull(date)) SetSelFinish(date);
}

void TCustomdxCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TdxInplacePopupControl::MouseUp(button, shift, x, y);
  if (InClient(x, y)) DoSelect();
}

// --- The popup: dates ------------------------------------------------------------------------

TdxGridDatePopup::TdxGridDatePopup(TComponent* owner) : TCustomdxCalendar(owner) {
  SetFirstDate(FFirstDate);
  CalcMetrics();
}

TdxGridDatePopup::~TdxGridDatePopup() { FMonthList.reset(); }

TDateTime TdxGridDatePopup::GetFirstDate() {
  const int position = dxWeekPosition(FFirstDate);
  // A month that begins on the first day of the week gets a full week of the previous month above
  // it. With weeks from Monday, 1 July 2024 has position 0 and the grid starts on 24 June.
  return FFirstDate - (position == 0 ? 7 : position);
}

TDateTime TdxGridDatePopup::GetFirstMonthEnd() {
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  return EncodeDate(y, m, dxDaysInMonth(y, m));
}

TDateTime TdxGridDatePopup::GetLastDate() {
  const TDateTime end = GetFirstMonthEnd();
  const int length = dxDatePart(3, end);
  const int position = dxWeekPosition(FFirstDate);
  // Equals the first grid day plus 41, the last of 42 cells. For July 2024 with weeks from Monday,
  // 31 July + 42 - 31 - 7 is 4 August.
  return end + 42 - length - (position == 0 ? 7 : position);
}

void TdxGridDatePopup::SetFirstDate(TDateTime date) { TCustomdxCalendar::SetFirstDate(dxMonthStart(date)); }

void TdxGridDatePopup::SetSelFinish(TDateTime date) {
  // Moving the start along keeps the popup to a single day: a drag shifts the selection instead of
  // extending it. It must precede the base call, which reads FSelStart when it brings the
  // selection into view.
  FSelStart = date;
  TCustomdxCalendar::SetSelFinish(date);
}

void TdxGridDatePopup::MakeSelectionVisible() {
  const TDateTime start = GetSelStart();
  // No date selected: nothing to bring into view.
  if (IsNull(start)) return;
  // Going back first tries the month before the date, which may show it among its trailing days;
  // if not, the next test moves on to the date's own month. From July 2024, weeks from Monday, 5
  // June leaves May on display, whose grid ends on 9 June, while 20 June lies past that and brings
  // up June.
  if (GetFirstDate() > start) SetFirstDate(AddMonthsClamped(start, -1));
  if (GetLastDate() < start) SetFirstDate(start);
}

TDateTime TdxGridDatePopup::GetDateAtPos(TPoint p) {
  const TRect client = ClientRect();
  if (!PtInRect(client, p)) return dxNullDate;
  TRect days = DaysRect();
  days.Top += FDaysOfWeekHeight;
  days.Left += FSideWidth;
  days.Right -= FSideWidth;
  if (!PtInRect(days, p) || FColWidth <= 0 || FRowHeight <= 0) return dxNullDate;
  const int column = (p.X - days.Left) / FColWidth, row = (p.Y - days.Top) / FRowHeight;
  if (column > 6 || row > 5) return dxNullDate;
  const int position = dxWeekPosition(FFirstDate);
  // Same start as GetFirstDate, then 7 days per row: for July 2024 with weeks from Monday, row 1
  // and column 2 give 24 June + 9, that is 3 July.
  return FFirstDate - (position == 0 ? 7 : position) + row * 7 + column;
}

void TdxGridDatePopup::MoveMonths(int delta) {
  SetFirstDate(AddMonthsClamped(FFirstDate, delta));
  Invalidate();
}

// --- The popup: buttons and closing -----------------------------------------------------------

void TdxGridDatePopup::SetShowToday(bool value) {
  if (value == FShowToday) return;
  FShowToday = value;
  UpdateSize();
}

void TdxGridDatePopup::SetShowClear(bool value) {
  if (value == FShowClear) return;
  FShowClear = value;
  UpdateSize();
}

void TdxGridDatePopup::StopTimer() {
  // A nonzero FArrowDirection stands for a running timer. Once it is cleared, WMTimer no longer
  // moves the months, even for a tick that was already queued.
  if (FArrowDirection == 0) return;
  FArrowDirection = 0;
  if (HandleAllocated()) KillWindowTimer(Handle(), dxCalendarArrowTimerId);
}

void TdxGridDatePopup::ClosePopup(bool accept) {
  if (Visible()) {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    StopTimer();
    FMonthList.reset();
    FTodayActive = FTodayPressed = FClearActive = FClearPressed = false;
  }
  TCustomdxCalendar::ClosePopup(accept);
}

// Asks Windows to send the arrow keys here; in a dialog they would otherwise move the focus and
// not reach KeyDown.
void TdxGridDatePopup::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS; }

void TdxGridDatePopup::WMDestroy(TMessage& m) {
  StopTimer();
  DispatchFrom(&TCustomdxCalendar::StaticClass(), m);
}

// --- The popup: mouse ------------------------------------------------------------------------

void TdxGridDatePopup::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TPoint p = Point(x, y);
  FMousePos = p;
  // Active means the press began on the button, pressed means the mouse is over it now; MouseMove
  // updates only the latter. Returning here keeps the press from reaching the base class.
  if (FShowToday && PtInRect(TodayButtonRect(), p)) {
    FTodayActive = FTodayPressed = true;
    Invalidate();
    return;
  }
  if (FShowClear && PtInRect(ClearButtonRect(), p)) {
    FClearActive = FClearPressed = true;
    Invalidate();
    return;
  }
  if (ButtonsShown() && y >= ClientHeight() - FButtonsRegionHeight) return;
  TCustomdxCalendar::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (PtInRect(MonthCaptionRect(), p)) {
    OpenMonthList();
  } else if (PtInRect(PrevArrowRect(), p) || PtInRect(NextArrowRect(), p)) {
    FArrowDirection = PtInRect(PrevArrowRect(), p) ? -1 : 1;
    MoveMonths(FArrowDirection);
    if (HandleAllocated()) SetWindowTimer(Handle(), dxCalendarArrowTimerId, dxCalendarArrowRepeat);
  }
}

void TdxGridDatePopup::WMTimer(TMessage& m) {
  if (m.WParam != dxCalendarArrowTimerId || FArrowDirection == 0) {
    DispatchFrom(&TCustomdxCalendar::StaticClass(), m);
    return;
  }
  // The months move on only while the mouse stays on the held arrow.
  const TRect arrow = FArrowDirection < 0 ? PrevArrowRect() : NextArrowRect();
  if (PtInRect(arrow, FMousePos)) MoveMonths(FArrowDirection);
}

void TdxGridDatePopup::MouseMove(TShiftState shift, int x, int y) {
  FMousePos = Point(x, y);
  // While an arrow is held only FMousePos matters, which WMTimer checks at each tick.
  if (FArrowDirection != 0) return;
  if (FMonthList) {
    // The moves arrive at the popup even while the list is open, so the point is carried through
    // screen coordinates into the list's own.
    POINT p{x, y};
    ::ClientToScreen(Handle(), &p);
    ::ScreenToClient(FMonthList->Handle(), &p);
    FMonthList->TrackMouse(p.x, p.y);
    return;
  }
  if (FTodayActive || FClearActive) {
    const bool over = PtInRect(FTodayActive ? TodayButtonRect() : ClearButtonRect(), FMousePos);
    bool& pressed = FTodayActive ? FTodayPressed : FClearPressed;
    if (pressed != over) {
      pressed = over;
      Invalidate();
    }
    return;
  }
  TCustomdxCalendar::MouseMove(shift, x, y);
}

void TdxGridDatePopup::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FArrowDirection != 0) {
    StopTimer();
    TdxInplacePopupControl::MouseUp(button, shift, x, y);
    return;
  }
  if (FMonthList) {
    // Without a highlighted month, as after moving above or below the list, Date gives dxNullDate
    // and the displayed month stays.
    CloseMonthList(true);
    TdxInplacePopupControl::MouseUp(button, shift, x, y);
    return;
  }
  if (FTodayActive || FClearActive) {
    // Still pressed: the mouse is over the button at the release too.
    const TPoint p = Point(x, y);
    const bool today = FTodayActive && FTodayPressed && PtInRect(TodayButtonRect(), p);
    const bool clear = FClearActive && FClearPressed && PtInRect(ClearButtonRect(), p);
    FTodayActive = FTodayPressed = FClearActive = FClearPressed = false;
    Invalidate();
    if (!today && !clear) {
      // Released away from the button: nothing is chosen.
      TdxInplacePopupControl::MouseUp(button, shift, x, y);
      return;
    }
    SetSelection(today ? ::Date() : dxNullDate);
  }
  // Closing comes before the base call, whose DoSelect fires OnSelect; Return in KeyDown keeps the
  // same order. A Today or Clear choice also falls through to here.
  if (InClient(x, y)) ClosePopup(true);
  TCustomdxCalendar::MouseUp(button, shift, x, y);
}

// --- The popup: keys -------------------------------------------------------------------------

void TdxGridDatePopup::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomdxCalendar::KeyDown(key, shift);
  const TDateTime current = IsNull(GetSelStart()) ? ::Date() : GetSelStart();
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  Word y, m, d;
  DecodeDate(current, y, m, d);
  switch (key) {
  case VK_RETURN:
    if (FMonthList) return;
    ClosePopup(true);
    DoSelect();
    return;
  case VK_ESCAPE:
  case VK_F4: ClosePopup(false); return;
  case VK_PRIOR: SetSelection(AddMonthsClamped(current, -1)); return;
  case VK_NEXT: SetSelection(AddMonthsClamped(current, 1)); return;
  case VK_HOME:
    // Subtracting the week position lands on the week's first day: with weeks from Monday, a
    // Wednesday has position 2 and goes back to Monday. End adds 6 less the position, here 4 days
    // on to Sunday.
    SetSelection(ctrl ? EncodeDate(y, m, 1) : current - dxWeekPosition(current));
    return;
  case VK_END:
    SetSelection(ctrl ? EncodeDate(y, m, dxDaysInMonth(y, m)) : current + 6 - dxWeekPosition(current));
    return;
  case VK_LEFT: SetSelection(current - 1); return;
  case VK_RIGHT: SetSelection(current + 1); return;
  case VK_UP:
  case VK_DOWN:
    if (alt) ClosePopup(false);
    else SetSelection(current + (key == VK_UP ? -7 : 7));
    return;
  default: return;
  }
}

// --- The month list ----------------------------------------------------------------------------

void TdxGridDatePopup::OpenMonthList() {
  FMonthList.reset();
  auto list = std::make_unique<TAMonthListBox>(this);
  list->SetVisible(false);
  // Font and size have to be settled before the list is placed, because the position is worked out
  // from its width and height.
  list->Font()->Assign(Font());
  list->Perform(CM_FONTCHANGED);
  // Puts the displayed month in the fourth of seven rows, so it lies over the caption once the
  // list is centred there: for July the list starts at April.
  list->SetTopDate(AddMonthsClamped(FFirstDate, -3));
  FMonthListOffset = 0;
  const TRect caption = MonthCaptionRect();
  POINT centre{(caption.Left + caption.Right) / 2, (caption.Top + caption.Bottom) / 2};
  ::ClientToScreen(Handle(), &centre);
  list->HandleNeeded();
  SetWindowPos(list->Handle(), HWND_TOPMOST, centre.x - list->Width() / 2, centre.y - list->Height() / 2, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FMonthList = std::move(list);
}

void TdxGridDatePopup::CloseMonthList(bool apply) {
  if (!FMonthList) return;
  const TDateTime chosen = FMonthList->Date();
  FMonthList.reset();
  if (apply && !IsNull(chosen)) SetFirstDate(AddMonthsClamped(chosen, -FMonthListOffset));
  Invalidate();
}

TAMonthListBox::TAMonthListBox(TdxGridDatePopup* popup) : TCustomControl(nullptr), FPopup(popup) {}

void TAMonthListBox::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle |= WS_EX_TOPMOST;
  params.ClassStyle |= CS_SAVEBITS;
  if (FPopup->HandleAllocated()) params.WndParent = FPopup->Handle();
}

void TAMonthListBox::CMFontChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  FItemHeight = FPopup->HeaderHeight() - 2;
  SetBounds(Left(), Top(), 2 * GetSystemMetrics(SM_CXBORDER) + 6 * FPopup->ColWidth(),
            2 * GetSystemMetrics(SM_CYBORDER) + 7 * FItemHeight);
}

void TAMonthListBox::SetTopDate(TDateTime value) {
  if (value == FTopDate) return;
  FTopDate = value;
  Invalidate();
}

TDateTime TAMonthListBox::Date() {
  if (FItemIndex < 0 || FTopDate == dxNullDate) return dxNullDate;
  return IncMonth(dxMonthStart(FTopDate), FItemIndex);
}

void TAMonthListBox::StopScroll() {
  if (FScrollInterval == 0) return;
  FScrollInterval = 0;
  FScrollDirection = 0;
  if (HandleAllocated()) KillWindowTimer(Handle(), dxMonthListTimerId);
}

void TAMonthListBox::TrackMouse(int x, int y) {
  const int height = ClientHeight();
  if (y >= 0 && y < height) {
    StopScroll();
    // With a row height of 16, y = 50 gives row 3. The clamp counts leftover pixels below the
    // seventh row as part of it, and a height of 0 gives no item instead of a division by zero.
    const int index = FItemHeight > 0 ? std::clamp(y / FItemHeight, 0, 6) : -1;
    if (index != FItemIndex) {
      FItemIndex = index;
      Invalidate();
    }
    return;
  }
  if (FItemIndex != -1) {
    FItemIndex = -1;
    Invalidate();
  }
  // Above or below: one month per tick, faster the further away.
  const int distance = y < 0 ? -y : y - height;
  // Each 12 pixels move one step along the table: 30 pixels above the list give 1 + 2 = 3, so 100,
  // and from 36 on the step stays at 4, so 50.
  const int step = std::min(4, 1 + distance / 12);
  static constexpr uint32_t kIntervals[4] = {500, 250, 100, 50};
  FScrollDirection = y < 0 ? -1 : 1;
  const uint32_t interval = kIntervals[step - 1];
  // The timer is set again only when the interval changes; restarting it at each mouse move would
  // keep putting off the next tick.
  if (interval != FScrollInterval && HandleAllocated()) {
    FScrollInterval = interval;
    SetWindowTimer(Handle(), dxMonthListTimerId, interval);
  }
}

void TAMonthListBox::WMTimer(TMessage& m) {
  if (m.WParam != dxMonthListTimerId || FScrollDirection == 0) {
    DispatchFrom(&TCustomControl::StaticClass(), m);
    return;
  }
  SetTopDate(IncMonth(FTopDate, FScrollDirection));
}

}  // namespace tarnel::inplace
