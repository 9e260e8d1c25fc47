// A window for driving the month calendar and the date editor with real
// input: a calendar on its own and a date editor beside it. After every
// change it writes the calendar's month and day, where its arrows,
// caption, buttons and days are on the screen, the month list's rows, the
// date editor's value and text, its popup and the days of the popup's
// calendar. The clock is the system's: days are named relative to the
// month shown ("day.N" is the N-th day of the month shown).
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/formats/datetext.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/calendar/calendar.h"
#include "editors_ext/calendar/monthlist.h"
#include "editors_ext/dateedit/dateedit.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Shows a calendar and a date editor on one borderless form and reports their state as text for a
// driving program. A timer calls WriteState, which collects key=value lines from both controls and
// passes them to the state file in one piece. Positions are computed anew each time, so the driver
// can click where things are now; those of the month list and of the popup calendar appear only
// while these are open. WriteDays serves both calendars, told apart by the prefix of the keys.
std::string DateText(TDateTime date) {
  if (date == cxNullDate) return "none";
  return FormatDateTime("yyyy-mm-dd", date);
}

class TCalendarDrivenForm : public TForm {
public:
  explicit TCalendarDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Calendar driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 560, 330);
    Calendar = new TcxCustomCalendar(this);
    Calendar->SetParent(this);
    Calendar->SetLeft(20);
    Calendar->SetTop(20);
    Calendar->OnDateTimeChanged = [this](TObject*) { ++FChanges; };
    Edit = new TcxDateEdit(this);
    Edit->SetParent(this);
    Edit->SetBounds(300, 20, 180, 24);
    // A fixed date with a time of 09:00, which is 9.0 / 24 of a day. The time lets the driver see
    // whether choosing another day keeps or drops it.
    Edit->SetEditValue(VarFromDateTime(EncodeDate(2024, 1, 20) + 9.0 / 24));
    // The form owns the timer, so no pointer is kept; it stays enabled for as long as the form
    // lives.
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteDays(std::string& state, const char* prefix, TcxCustomCalendar* calendar) {
    Word y, m, d;
    DecodeDate(calendar->FirstDate(), y, m, d);
    // Day 28 is the last day that every month has, so EncodeDate gets a valid date in February
    // too.
    for (int day : {1, 10, 15, 28})
      state += std::string(prefix) + ".day." + std::to_string(day) + "=" +
               Centre(calendar, calendar->DayRect(EncodeDate(y, m, day))) + "\n";
  }

  void WriteState() {
    std::string state;
    state += "calendar.month=" + FormatDateTime("yyyy-mm", Calendar->FirstDate()) + "\n";
    state += "calendar.select=" + DateText(Calendar->SelectDate()) + "\n";
    state += "calendar.today=" + DateText(Date()) + "\n";
    state += "calendar.changes=" + std::to_string(FChanges) + "\n";
    state += "calendar.focused=" + std::string(Calendar->Focused() ? "1" : "0") + "\n";
    state += "calendar.next=" + Centre(Calendar, Calendar->NextArrowRect()) + "\n";
    state += "calendar.prev=" + Centre(Calendar, Calendar->PrevArrowRect()) + "\n";
    state += "calendar.caption=" + Centre(Calendar, Calendar->MonthCaptionRect()) + "\n";
    state += "calendar.todaybutton=" + Centre(Calendar, Calendar->TodayButton()->BoundsRect()) + "\n";
    state += "calendar.clearbutton=" + Centre(Calendar, Calendar->ClearButton()->BoundsRect()) + "\n";
    WriteDays(state, "calendar", Calendar);
    TMonthListBox* list = Calendar->MonthList();
    const bool listOpen = list->IsVisiblePopup();
    state += "monthlist.open=" + std::string(listOpen ? "1" : "0") + "\n";
    // The top month, the highlighted row and the points have a meaning only while the list is
    // open; a reader must expect these keys to be absent otherwise.
    if (listOpen) {
      state += "monthlist.top=" + FormatDateTime("yyyy-mm", list->TopDate()) + "\n";
      state += "monthlist.index=" + std::to_string(list->ItemIndex()) + "\n";
      const int h = list->ItemHeight();
      // The 1 steps over the top border, one h over row 0, and half of h reaches the middle of row
      // 1.
      state += "monthlist.row.1=" + ScreenPoint(list, {list->Width() / 2, 1 + h + h / 2}) + "\n";
      state += "monthlist.row.5=" + ScreenPoint(list, {list->Width() / 2, 1 + 5 * h + h / 2}) + "\n";
      // Four rows below the edge is past the three at which scrolling reaches its fastest step.
      state += "monthlist.below=" + ScreenPoint(list, {list->Width() / 2, list->Height() + 4 * h}) + "\n";
    }
    state += "edit.focused=" + std::string(Edit->Focused() ? "1" : "0") + "\n";
    state += "edit.value=" + DateText(Edit->Date()) + "\n";
    // In these format strings nn stands for minutes, since mm is taken by the month.
    state += "edit.time=" + (Edit->Date() == cxNullDate ? std::string("none")
                                                         : FormatDateTime("hh:nn", Edit->Date())) + "\n";
    TcxCustomEditViewInfo* vi = Edit->EditViewInfo();
    state += "edit.button=" + (vi->ButtonCount() ? Centre(Edit, vi->Button(0)->Bounds) : "none") + "\n";
    const bool open = Edit->HasPopupWindow();
    state += "popup.open=" + std::string(open ? "1" : "0") + "\n";
    // The popup's calendar is read even while closed, so its month and selection are in every
    // state; its positions are added only when it is open.
    TcxPopupCalendar* popup = Edit->Calendar();
    state += "popup.month=" + FormatDateTime("yyyy-mm", popup->FirstDate()) + "\n";
    state += "popup.select=" + DateText(popup->SelectDate()) + "\n";
    if (open) {
      WriteDays(state, "popup", popup);
      state += "popup.clearbutton=" + Centre(popup, popup->ClearButton()->BoundsRect()) + "\n";
    }
    // Inside the form's 560 by 330 and well below the editor, which ends at y = 44: a point for
    // pressing away from the editor.
    state += "outside=" + ScreenPoint(this, {400, 300}) + "\n";
    FState.Write(state);
  }

  TcxCustomCalendar* Calendar = nullptr;
  TcxDateEdit* Edit = nullptr;

private:
  TDrivenStateFile FState;
  int FChanges = 0;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "calendardriven",
                       [](const std::string& stateFile) { return std::make_unique<TCalendarDrivenForm>(stateFile); });
}
