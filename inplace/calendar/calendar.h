// The calendar the date editor drops down: a selection model over dates
// with mouse selection (TCustomdxCalendar), and the popup grid of one month
// with a caption bar and scroll arrows, weekday letters, six weeks of days,
// optional "Today" and "Clear" buttons, a month list over the caption for
// a quick month choice, and keyboard navigation (TdxGridDatePopup).
#pragma once

#include <cstdint>
#include <memory>

#include "inplace/calendar/calendardates.h"
#include "inplace/container/popupcontrol.h"
#include "platform/rtl/event.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TAMonthListBox;

class TCustomdxCalendar : public TdxInplacePopupControl {
  DECLARE_CLASS(TCustomdxCalendar, TdxInplacePopupControl)
public:
  explicit TCustomdxCalendar(TComponent* owner);

  virtual TDateTime GetFirstDate() { return FFirstDate; }
  virtual TDateTime GetLastDate() { return GetFirstMonthEnd(); }
  virtual TDateTime GetFirstMonthEnd() = 0;
  // The earlier and the later end of the selection.
  virtual TDateTime GetSelStart();
  virtual TDateTime GetSelFinish();
  virtual void SetFirstDate(TDateTime date);
  // Selects one date (dxNullDate: none).
  virtual void SetSelection(TDateTime date);
  virtual void SetSelFinish(TDateTime date);
  virtual void MakeSelectionVisible() = 0;
  // The date under a client point; dxNullDate when none.
  virtual TDateTime GetDateAtPos(TPoint p) = 0;
  virtual void DoSelect();

  bool Flat() const { return FFlat; }
  void SetFlat(bool value);

  TNotifyEvent OnSelect;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool InClient(int x, int y);

  TDateTime FDragDate = dxNullDate;
  bool FFlat = true;
  TDateTime FFirstDate = 0;
  TDateTime FSelStart = dxNullDate;
  TDateTime FSelFinish = dxNullDate;

private:
  void WMEraseBkgnd(TMessage& m);
};

// The ids of the popup's arrow timer and of the month list's scroll timer.
constexpr uintptr_t dxCalendarArrowTimerId = 1;
constexpr uintptr_t dxMonthListTimerId = 2;
constexpr uint32_t dxCalendarArrowRepeat = 170;

class TdxGridDatePopup : public TCustomdxCalendar {
  DECLARE_CLASS(TdxGridDatePopup, TCustomdxCalendar)
public:
  explicit TdxGridDatePopup(TComponent* owner);
  ~TdxGridDatePopup() override;

  TDateTime GetFirstDate() override;
  TDateTime GetLastDate() override;
  TDateTime GetFirstMonthEnd() override;
  void SetFirstDate(TDateTime date) override;
  void SetSelFinish(TDateTime date) override;
  void MakeSelectionVisible() override;
  TDateTime GetDateAtPos(TPoint p) override;
  void ClosePopup(bool accept) override;

  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool value);
  bool ShowClear() const { return FShowClear; }
  void SetShowClear(bool value);
  // The open month list, nullptr when none.
  TAMonthListBox* MonthList() const { return FMonthList.get(); }

  // --- Geometry (client coordinates) ------------------------------------------------------
  int ColWidth() const { return FColWidth; }
  int RowHeight() const { return FRowHeight; }
  int HeaderHeight() const { return FHeaderHeight; }
  TRect HeaderRect();
  TRect DaysRect();
  TRect MonthCaptionRect();
  TRect PrevArrowRect();
  TRect NextArrowRect();
  TRect TodayButtonRect();
  TRect ClearButtonRect();
  // The cell of a day (0..6 across, 0..5 down).
  TRect DayCellRect(int column, int row);
  // The client size the content takes.
  TSize ContentSize();

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void WMSize(TMessage& m);
  void WMTimer(TMessage& m);
  void WMDestroy(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CalcMetrics();
  void UpdateSize();
  void StopTimer();
  void MoveMonths(int delta);
  void OpenMonthList();
  void CloseMonthList(bool apply);
  bool ButtonsShown() const { return FShowToday || FShowClear; }
  int N() const { return FFlat ? 0 : 1; }
  void PaintMonth(HDC dc, HRGN rest);
  void PaintButtons(HDC dc, HRGN rest);

  int FColWidth = 0;
  int FSideWidth = 0;
  int FRowHeight = 0;
  int FHeaderHeight = 0;
  int FDaysOfWeekHeight = 0;
  int FTodayWidth = 0;
  int FClearWidth = 0;
  int FButtonsOffset = 0;
  int FButtonHeight = 0;
  int FButtonsRegionHeight = 0;
  std::unique_ptr<TAMonthListBox> FMonthList;
  int FMonthListOffset = 0;
  // -1 back, 1 forward, 0 no arrow held.
  int FArrowDirection = 0;
  TPoint FMousePos;
  bool FTodayActive = false, FTodayPressed = false;
  bool FClearActive = false, FClearPressed = false;
  bool FShowToday = true;
  bool FShowClear = false;
  bool FResizing = false;
};

// The list of months that pops up over a calendar's caption; moving above
// or below it scrolls it faster the further the mouse is.
class TAMonthListBox : public TCustomControl {
  DECLARE_CLASS(TAMonthListBox, TCustomControl)
public:
  explicit TAMonthListBox(TdxGridDatePopup* popup);

  TDateTime TopDate() const { return FTopDate; }
  void SetTopDate(TDateTime value);
  int ItemIndex() const { return FItemIndex; }
  int ItemHeight() const { return FItemHeight; }
  // The highlighted month (first day), dxNullDate when none.
  TDateTime Date();
  // A mouse move given by the popup, in the list's client coordinates.
  void TrackMouse(int x, int y);
  // The interval of the running scroll timer; 0 when none runs.
  uint32_t ScrollInterval() const { return FScrollInterval; }
  void StopScroll();

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

private:
  void WMTimer(TMessage& m);
  void CMFontChanged(TMessage& m);

  TdxGridDatePopup* FPopup;
  TDateTime FTopDate = dxNullDate;
  int FItemHeight = 0;
  int FItemIndex = -1;
  int FScrollDirection = 0;
  uint32_t FScrollInterval = 0;
};

// The captions of the popup's buttons.
std::string dxTodayCaption();
std::string dxClearCaption();

}  // namespace tarnel::inplace
