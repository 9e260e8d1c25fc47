// The month list of the calendar: seven months centred on the calendar's
// caption, opened by a press there. Moving the held mouse highlights a
// month; above or below the list it scrolls, faster the farther away the
// mouse is; the release shows the highlighted month.
#pragma once

#include "lookandfeel/popups/custompopup.h"
#include "platform/rtl/datetime.h"
#include "editors_ext/namespace.h"

class TTimer;

namespace tarnel::editors_ext {

class TcxCustomCalendar;

class TMonthListBox : public TcxCustomPopupWindow {
  DECLARE_CLASS(TMonthListBox, TcxCustomPopupWindow)
public:
  using CreateArgType = TWinControl;
  explicit TMonthListBox(TcxCustomCalendar* calendar);
  ~TMonthListBox() override;

  // Three months before the calendar's month at the top, the calendar's
  // month highlighted; then it takes the mouse.
  void OpenPopup(TWinControl* focusControl = nullptr) override;
  // Gives the mouse back, stops scrolling and shows the highlighted month.
  void CloseUp(bool ask = false) override;

  TcxCustomCalendar* Calendar() const { return FCalendar; }
  // The first day of the month in the top row.
  TDateTime TopDate() const { return FTopDate; }
  // 0..6, or -1 for none.
  int ItemIndex() const { return FItemIndex; }
  int ItemHeight() const { return FItemHeight; }
  // The month of a row, 0..6.
  TDateTime RowDate(int row) const;
  TTimer* ScrollTimer() const { return FTimer; }
  // +1 scrolling to later months, -1 to earlier ones.
  int ScrollDirection() const { return FSign; }

protected:
  void CalculateSize() override;
  void CalculatePosition(TPoint& p) override;
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void SetItemIndex(int value);
  void SetTopDate(TDateTime value);
  void TimerTick(TObject* sender);

  TcxCustomCalendar* FCalendar;
  TDateTime FTopDate = 0;
  int FItemIndex = 3;
  int FItemHeight = 0;
  TTimer* FTimer = nullptr;
  int FSign = 1;
  bool FClosing = false;
};

}  // namespace tarnel::editors_ext
