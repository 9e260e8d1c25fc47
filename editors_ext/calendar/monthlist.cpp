// The calendar's month list: placement over the caption, highlighting and
// scrolling by the held mouse, and the month it gives back.
#include "editors_ext/calendar/monthlist.h"

#include "editors_ext/calendar/calendar.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/screen.h"
#include "platform/controls/timer.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Shows seven months in a popup that holds the mouse capture and hands the chosen month back to
// its calendar. OpenPopup sets the top date and the highlight before the window appears; MouseMove
// then turns each position into a highlighted row, or into the interval and sign with which
// TimerTick shifts the top date. MouseUp ends the choice through CloseUp. Painting and result both
// derive a row's month from FTopDate through RowDate, so what is highlighted is what the calendar
// gets.
IMPLEMENT_CLASS(TMonthListBox)

TMonthListBox::TMonthListBox(TcxCustomCalendar* calendar) : TcxCustomPopupWindow(calendar), FCalendar(calendar) {
  SetAdjustable(false);
  SetPopupBorderStyle(pfsFlat);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
}

TMonthListBox::~TMonthListBox() { FTimer->SetEnabled(false); }

void TMonthListBox::CreateParams(TCreateParams& params) {
  TcxCustomPopupWindow::CreateParams(params);
  params.ClassStyle |= CS_SAVEBITS;
}

TDateTime TMonthListBox::RowDate(int row) const { return IncMonth(FTopDate, row); }

void TMonthListBox::OpenPopup(TWinControl* focusControl) {
  if (IsVisiblePopup()) return;
  Font()->Assign(FCalendar->Font());
  // Puts the calendar's month into row 3, the middle of rows 0 to 6: for March 2024 the top row is
  // December 2023.
  FTopDate = IncMonth(FCalendar->FirstDate(), -3);
  FItemIndex = 3;
  FTimer->SetEnabled(false);
  TcxCustomPopupWindow::OpenPopup(focusControl);
  // The capture needs a window handle, so it comes after the base call. Without it, moves outside
  // the list would not arrive here and scrolling could not start.
  if (HandleAllocated()) Mouse->SetCapture(Handle());
}

void TMonthListBox::CalculateSize() {
  FItemHeight = FCalendar->CaptionHeight() - 2;
  SetWidth(GetBorderWidth(bLeft) + GetBorderWidth(bRight) + 6 * FCalendar->ColumnWidth());
  SetHeight(GetBorderWidth(bTop) + GetBorderWidth(bBottom) + 7 * FItemHeight);
}

void TMonthListBox::CalculatePosition(TPoint& p) {
  const TRect caption = FCalendar->MonthCaptionRect();
  const TPoint topLeft = FCalendar->ClientToScreen({caption.Left, caption.Top});
  // The list may be larger than the caption; the negative half then moves it outwards evenly. A
  // caption 20 high and a list 128 high give an offset of -54.
  p.X = topLeft.X + (caption.Width() - Width()) / 2;
  p.Y = topLeft.Y + (caption.Height() - Height()) / 2;
}

void TMonthListBox::CloseUp(bool ask) {
  // A call that arrives while the list is already closing returns here, so the month is handed
  // over once.
  if (!IsVisiblePopup() || FClosing) return;
  FClosing = true;
  try {
    if (HandleAllocated() && Mouse->Capture() == Handle()) ReleaseCapture();
    FTimer->SetEnabled(false);
    TcxCustomPopupWindow::CloseUp(ask);
  } catch (...) {
    FClosing = false;
    throw;
  }
  FClosing = false;
  // Row -1, left by a mouse outside the list, keeps the calendar's month. Any other row is
  // applied, whoever asked for the close.
  if (FItemIndex >= 0) FCalendar->SetFirstDate(RowDate(FItemIndex));
}

void TMonthListBox::SetItemIndex(int value) {
  if (value == FItemIndex) return;
  FItemIndex = value;
  Invalidate();
}

void TMonthListBox::SetTopDate(TDateTime value) {
  if (value == FTopDate) return;
  FTopDate = value;
  Invalidate();
}

void TMonthListBox::TimerTick(TObject*) { SetTopDate(IncMonth(FTopDate, FSign)); }

void TMonthListBox::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomPopupWindow::MouseMove(shift, x, y);
  const int top = GetBorderWidth(bTop);
  const int bottom = Height() - GetBorderWidth(bBottom);
  if (x >= 0 && x < Width() && y >= 0 && y < Height()) {
    FTimer->SetEnabled(false);
    // The borders count as part of the nearest row. With rows 18 high and borders of 1, y = 127
    // gives 126 / 18 = 7, clamped to 6.
    SetItemIndex(std::clamp((y - top) / FItemHeight, 0, 6));
    return;
  }
  SetItemIndex(-1);
  if (y >= top && y < bottom) {
    // Beside the list at the height of a row: no scrolling.
    FTimer->SetEnabled(false);
    return;
  }
  const int distance = y < top ? top - y : y - bottom;
  FSign = y < top ? -1 : 1;
  // Whole rows of distance pick the interval: 40 pixels at a row height of 18 are 2 steps, so 100
  // ms. A row height of 0 would divide by zero and takes the fastest instead.
  const int steps = FItemHeight > 0 ? distance / FItemHeight : 3;
  static constexpr uint32_t kIntervals[] = {500, 250, 100, 50};
  const uint32_t interval = kIntervals[std::min(steps, 3)];
  // A timer already running at this interval is left alone, so small moves at one distance do not
  // disturb it.
  if (interval != FTimer->Interval() || !FTimer->Enabled()) {
    FTimer->SetInterval(interval);
    FTimer->SetEnabled(true);
  }
}

void TMonthListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomPopupWindow::MouseUp(button, shift, x, y);
  CloseUp(false);
}

void TMonthListBox::Paint() {
  TcxCanvas* canvas = CxCanvas();
  canvas->GetFont()->Assign(Font());
  canvas->FrameRect({0, 0, Width(), Height()}, clBlack);
  const int left = GetBorderWidth(bLeft), top = GetBorderWidth(bTop);
  const int right = Width() - GetBorderWidth(bRight);
  for (int row = 0; row < 7; ++row) {
    const TRect r{left, top + row * FItemHeight, right, top + (row + 1) * FItemHeight};
    const bool highlighted = row == FItemIndex;
    canvas->SetBrushColor(highlighted ? clWindowText : clWindow);
    canvas->FillRect(r);
    canvas->GetFont()->SetColor(highlighted ? clWindow : clWindowText);
    // A clear brush keeps the text from painting its own background; the next row's FillRect needs
    // it solid again.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(cxMonthYearText(RowDate(row)), r, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine);
    canvas->GetBrush()->SetStyle(bsSolid);
  }
}

}  // namespace tarnel::editors_ext
