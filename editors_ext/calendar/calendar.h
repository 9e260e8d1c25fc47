// The month calendar: a caption with the month between two arrows, the
// weekday initials, six weeks of days and the optional Today and Clear
// buttons. Keys and the mouse move the selection; a press on the caption
// opens the month list; holding an arrow steps the months on a timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lookandfeel/control/cxcontrol.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

class TTimer;

namespace tarnel::editors_ext {

class TcxButton;
class TMonthListBox;

enum TDateButton : uint8_t { btnToday, btnClear };
DECLARE_ENUM_INFO(TDateButton)
using TDateButtons = TSet<TDateButton>;

// The month's long name and the year, as the caption and the month list
// show a month.
std::string cxMonthYearText(TDateTime date);

class TcxCustomCalendar : public TcxControl {
  DECLARE_CLASS(TcxCustomCalendar, TcxControl)
public:
  // Today selected, this month shown, flat, both buttons.
  explicit TcxCustomCalendar(TComponent* owner);
  ~TcxCustomCalendar() override;

  // The first day of the month shown.
  TDateTime FirstDate() const { return FFirstDate; }
  // The selected day, or the null date.
  TDateTime SelectDate() const { return FSelectDate; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TDateButtons ShowButtons() const { return FShowButtons; }
  void SetShowButtons(TDateButtons value);

  // The last day of the month shown.
  virtual TDateTime GetLastDate();
  // The first and last of the 42 days the grid shows.
  virtual TDateTime GetFirstVisibleDate();
  virtual TDateTime GetLastVisibleDate();
  // Shows the month of the date.
  virtual void SetFirstDate(TDateTime value);
  // Selects the date and brings it into view (see the implementation).
  virtual void SetSelectDate(TDateTime value);
  // The day under a client point; the null date outside the day grid.
  virtual TDateTime GetDateFromPoint(int x, int y);
  // The calendar of a popup closes it; a plain calendar does nothing.
  virtual void HidePopup() {}

  // The grid column of a date, 0..6, counted from the first day of the
  // week of the regional settings.
  int DayOfWeekIndex(TDateTime date) const;
  void NextMonth();
  void PrevMonth();
  // Places the buttons on the calendar and recomputes the metrics.
  void SetParent(TWinControl* value) override;
  // Recomputes the metrics from the font, then the size.
  void FontChanged() override;
  // Width and height from the metrics and the visible buttons.
  virtual void AdjustSize();

  // --- Layout, for painting and for those who drive the calendar -------------------------------
  int ColumnWidth() const { return FColWidth; }
  int SideWidth() const { return FSideWidth; }
  int RowHeight() const { return FRowHeight; }
  int CaptionHeight() const { return FHeaderHeight; }
  int DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  TRect PrevArrowRect();
  TRect NextArrowRect();
  TRect MonthCaptionRect();
  // The cell of a day of the grid (empty for a day the grid does not show).
  TRect DayRect(TDateTime date);
  TcxButton* TodayButton() const { return FTodayButton; }
  TcxButton* ClearButton() const { return FClearButton; }
  TMonthListBox* MonthList() const { return FMonthList.get(); }
  // Runs while the mouse holds an arrow down.
  TTimer* ArrowTimer() const { return FTimer; }

  // Fired by a click on a day, Today and Clear; never by keys.
  TNotifyEvent OnDateTimeChanged;

protected:
  void DoDateTimeChanged();
  virtual void ButtonClick(TObject* sender);
  void Paint() override;
  void Resize() override;
  bool NeedsEraseBackground() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // The area of the weekday row and the days.
  TRect DaysAreaRect();
  // The day grid, below the weekday row.
  TRect DayGridRect();
  // Selects the date directly (no month change) and repaints the days.
  void SetSelectDateDirectly(TDateTime value);

private:
  void ArrowTimerTick(TObject* sender);
  void PlaceButtons();
  void PaintCaption(TcxCanvas* canvas);
  void PaintWeekdays(TcxCanvas* canvas);
  void PaintDays(TcxCanvas* canvas);
  void PaintButtonRegion(TcxCanvas* canvas);
  // The selected date or, with none, today: where key moves start.
  TDateTime KeyBaseDate() const;

  TDateTime FFirstDate = 0;
  TDateTime FSelectDate = 0;
  bool FFlat = true;
  TDateButtons FShowButtons{btnToday, btnClear};
  int FColWidth = 0;
  int FSideWidth = 0;
  int FRowHeight = 0;
  int FHeaderHeight = 0;
  int FDaysOfWeekHeight = 0;
  // Both buttons are as wide as the wider caption needs.
  int FButtonWidth = 0;
  int FButtonsOffset = 0;
  int FButtonsHeight = 0;
  int FButtonsRegionHeight = 0;
  std::unique_ptr<TMonthListBox> FMonthList;
  TTimer* FTimer = nullptr;
  // -1 while the previous arrow is held, +1 for the next one.
  int FTimerDirection = 0;
  TcxButton* FTodayButton = nullptr;
  TcxButton* FClearButton = nullptr;
  bool FDoubleClick = false;
};

}  // namespace tarnel::editors_ext
