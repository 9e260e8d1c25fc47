// The date editor: typed text to a date on validation, the date a text
// that is no date gives, validation through the event, the date mask, a
// picked date that keeps the time, and the calendar it drops down.
#include "inplace/editors/dateedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "inplace/calendar/calendar.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/formats/datetext.h"
#include "opencontainer.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"

using namespace tarnel::inplace;

namespace {

// Today is Sunday 2024-02-11; dates are day.month.year.
class DateEdit : public THostedEditorTest<TdxInplaceDateEdit> {
protected:
  // The clock stands at nine in the morning, so a result meant to be today's date alone would show
  // a time that slipped in from the clock.
  DateEdit() : Clock(EncodeDate(2024, 2, 11) + EncodeTime(9, 0, 0, 0)), ClockGuard(Clock) {
    TFormatSettings settings;
    settings.DateSeparator = '.';
    settings.ShortDateFormat = "dd.mm.yyyy";
    // Stays in force until the fixture is destroyed, so dates are typed and shown as dd.mm.yyyy
    // whatever the machine's settings are.
    Locale = std::make_unique<TFormatSettingsOverride>(settings);
  }
  void SetUp() override {
    THostedEditorTest::SetUp();
    // Attached before the editor is shown; tests reset DateChanges wherever they count from a
    // later point.
    Edit->OnDateChange = [this](TObject*) { ++DateChanges; };
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  // Types a text over the whole value and validates it.
  void TypeAndValidate(const std::string& text) {
    Edit->SelectAll();
    // Typing an empty text would send no keys and leave the old value selected, so clearing takes
    // the Delete key.
    if (text.empty()) PressKey(VK_DELETE);
    else TypeText(text);
    Edit->ValidateEdit();
  }
  // Reads the value as a host would. GetDate answers dxNullDate for no date, while this gives
  // Null.
  Variant Value() {
    Variant v;
    Edit->GetEditValue(v);
    return v;
  }
  // Declared before ClockGuard, so it exists when the guard installs it and, since members are
  // destroyed in reverse order, outlives the guard.
  TFakeClock Clock;
  TServiceOverride<TClockService> ClockGuard;
  std::unique_ptr<TFormatSettingsOverride> Locale;
  int DateChanges = 0;
};

TEST_F(DateEdit, TypedTextBecomesTheDateOnValidation) {
  struct Case {
    const char* name;
    const char* typed;
    TDateTime date;
  } cases[] = {
      {"a date", "05.03.2024", EncodeDate(2024, 3, 5)},
      {"a date word", "tomorrow", EncodeDate(2024, 2, 12)},
      {"a date with a time", "05.03.2024 14:30", EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0)},
      {"cleared text", "", dxNullDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a date that none of them expects, so every one, clearing included, is
    // a real change and must be reported once.
    Edit->SetEditValue(Variant(std::string("01.01.2000")));
    DateChanges = 0;
    // The words are counted from the fixed clock: tomorrow is one day after 2024-02-11, that is
    // 2024-02-12.
    TypeAndValidate(c.typed);
    EXPECT_EQ(Edit->GetDate(), c.date);
    EXPECT_EQ(DateChanges, 1) << "once";
  }
  // The last case cleared the text, so the editor holds no date at this point.
  EXPECT_TRUE(VarIsNull(Value())) << "no date reads as Null";
}

TEST_F(DateEdit, ATextThatIsNoDateGivesTheDateOnErrorSays) {
  const TDateTime before = EncodeDate(2020, 6, 1);
  struct Case {
    const char* name;
    TDateOnError onError;
    TDateTime date;
  } cases[] = {
      {"today gives today", deToday, EncodeDate(2024, 2, 11)},
      {"null gives no date", deNull, dxNullDate},
      {"no change keeps the value", deNoChange, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetDateOnError(c.onError);
    // The earlier value is neither today nor empty, so the three outcomes cannot be confused with
    // each other.
    Edit->SetEditValue(VarFromDateTime(before));
    TypeAndValidate("nonsense");
    EXPECT_EQ(Edit->GetDate(), c.date);
  }
  // A new editor is needed to see the defaults, because the loop has changed DateOnError on the
  // shared one.
  TdxInplaceDateEdit fresh(nullptr);
  EXPECT_EQ(fresh.DateOnError(), deToday);
  EXPECT_EQ(fresh.DateButtons(), (TDateButtons{btnToday, btnClear}));
  EXPECT_TRUE(fresh.SaveTime());
}

TEST_F(DateEdit, ValidationRefusesOrLetsTheHandlerDecide) {
  // With validation on, a text that is no date raises an error and DateOnError does not replace
  // it. Both the default deToday and a handler that leaves the error set must not let another date
  // in.
  Edit->SetDateValidation(true);
  Edit->SetEditValue(VarFromDateTime(EncodeDate(2020, 6, 1)));
  TCountingBeep beeps;
  EXPECT_RAISES(Exception, TypeAndValidate("nonsense"), "Invalid Date");
  EXPECT_EQ(Edit->GetDate(), EncodeDate(2020, 6, 1)) << "the value is not taken";
  EXPECT_EQ(beeps.Types.size(), 1u);
  // The handler accepts just one word, by giving the date and clearing the error. For other texts
  // it leaves the error as it came, so they are still refused.
  Edit->OnDateValidateInput = [](TObject*, const std::string& text, TDateTime& date, std::string&, bool& error) {
    if (text == "payday") {
      date = EncodeDate(2024, 2, 25);
      error = false;
    }
  };
  TypeAndValidate("payday");
  EXPECT_EQ(Edit->GetDate(), EncodeDate(2024, 2, 25));
  // While the editor is closing, an error would get in the way of the closing, so a wrong text is
  // dropped silently instead.
  Edit->SetCloseFlag(true);
  TypeAndValidate("nonsense");
  EXPECT_EQ(Edit->GetText(), "") << "while closing: cancelled and cleared, no error";
  TypeAndValidate("05.03.2024");
  EXPECT_EQ(Edit->GetDate(), EncodeDate(2024, 3, 5)) << "while closing a typed date is still taken";
  EXPECT_EQ(Edit->GetText(), dxDateTimeToText(EncodeDate(2024, 3, 5)));
  Edit->SetCloseFlag(false);
  // Three million days are about 8,200 years, which from 2024 leads past the year 9999, where the
  // calendar of TDateTime ends. The offset must be refused and not wrapped into some other date.
  EXPECT_RAISES(Exception, TypeAndValidate("today+3000000"), "Invalid Date");
  EXPECT_EQ(Edit->GetDate(), EncodeDate(2024, 3, 5)) << "an offset past the calendar changes nothing";
}

// Whatever keys made the text, with the mask or without: keys that do not
// say a whole date in the format's order never store another date.
TEST_F(DateEdit, KeysThatSayNoDateInTheFormatsOrderAreRefused) {
  // Month first, unlike the fixture's format, so 31/12 has no valid reading. Swapping the two to
  // get 31 December would store a date the format does not say.
  TFormatSettings settings;
  settings.DateSeparator = '/';
  settings.ShortDateFormat = "m/d/yyyy";
  TFormatSettingsOverride locale(settings);
  const struct {
    const char* name;
    const char* script;  // {END} {BS} press keys
  } cases[] = {
      {"End between the month's digits", "3{END}1/12/2020"},
      {"Backspace, then a digit", "31/12/2021{BS}0"},
      {"day first", "31/12/2020"},
  };
  Edit->SetDateValidation(true);
  for (bool mask : {true, false}) {
    // Setting the opposite first makes the second call a real change whatever was set before, so
    // the editor takes up the mask, or its absence, under the present format.
    Edit->SetUseEditMask(!mask);
    Edit->SetUseEditMask(mask);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mask ? ", with the mask" : ", without a mask"));
      // A valid date that none of the scripts spells, so a wrongly stored one can be told from the
      // old value.
      Edit->SetEditValue(VarFromDateTime(EncodeDate(2001, 2, 3)));
      Edit->SelectAll();
      const std::string script = c.script;
      // Splits the script into runs of text and keys in braces. "3{END}1/12/2020" types 3, presses
      // End, then types 1/12/2020.
      for (size_t i = 0; i < script.size();) {
        if (script[i] != '{') {
          // When no further brace follows, find gives npos, and the minimum cuts that down to the
          // end of the script.
          const size_t next = std::min(script.find('{', i), script.size());
          TypeText(script.substr(i, next - i));
          i = next;
          continue;
        }
        const size_t close = script.find('}', i);
        // END is the one name looked at; whatever else stands in braces is pressed as Backspace.
        PressKey(script.substr(i + 1, close - i - 1) == "END" ? VK_END : VK_BACK);
        i = close + 1;
      }
      // A refusal beeps, so the counter is installed before validating, though the number is not
      // checked here.
      TCountingBeep beeps;
      EXPECT_RAISES(Exception, Edit->ValidateEdit(), "Invalid Date") << Edit->GetText();
      EXPECT_EQ(Edit->GetDate(), EncodeDate(2001, 2, 3)) << Edit->GetText();
    }
  }
}

TEST_F(DateEdit, ADateWrittenWithMonthNamesReadsBack) {
  TFormatSettings settings;
  settings.DateSeparator = '.';
  // The dashes belong to the format itself and are not the date separator, and the month is a
  // name. The editor must read back what it writes in such a format.
  settings.ShortDateFormat = "dd-mmm-yyyy";
  TFormatSettingsOverride names(settings);
  Edit->SetUseEditMask(true);
  const TDateTime date = EncodeDate(2024, 3, 5);
  Edit->SetEditValue(VarFromDateTime(date));
  EXPECT_EQ(Edit->GetText(), "05-Mar-2024");
  // Marks the text as edited, so that validation works on it. If the month name could not be read,
  // the default deToday would turn the value into 2024-02-11.
  Edit->SetModified(true);
  Edit->ValidateEdit();
  EXPECT_EQ(Edit->GetDate(), date) << "not today";
  Edit->SetUseEditMask(false);
}

TEST_F(DateEdit, EscPutsBackTheTextAndTheDateEvenAfterAPick) {
  const TDateTime start = EncodeDate(2020, 6, 1);
  Edit->SetEditValue(VarFromDateTime(start));
  Edit->SetModified(false);
  Edit->SetActive(true);
  // Picks a date without opening the calendar. The pick sets both the date and the text, and Esc
  // must undo the two together, along with the modified mark.
  Edit->DateChosen(EncodeDate(2024, 3, 5));
  ASSERT_EQ(Edit->GetDate(), EncodeDate(2024, 3, 5));
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Edit->GetDate(), start);
  EXPECT_EQ(Edit->GetText(), dxDateTimeToText(start));
  EXPECT_FALSE(Edit->GetModified());
  // The value given to the host is checked too, because it must agree with the date and the text
  // after the undo.
  Variant v;
  Edit->GetEditValue(v);
  EXPECT_EQ(VarToDateTime(v), start);
}

TEST_F(DateEdit, AnUntouchedDateMaskIsNoDate) {
  Edit->SetUseEditMask(true);
  // The mask follows from dd.mm.yyyy. The 1 in its second part keeps the dots in the text, so an
  // untouched mask is not an empty string and has to be recognised as no date.
  EXPECT_EQ(Edit->EditMask(), "!99.99.9999;1; ");
  EXPECT_EQ(Edit->StoredValues() & dxStoredValue::EditMask, dxStoredValue::EditMask);
  Edit->SetDateValidation(true);
  Edit->SetEditValue(Null());
  // With validation on and the text marked as edited, a blank mask mistaken for a wrong date would
  // raise an error here.
  Edit->SetModified(true);
  Edit->ValidateEdit();
  EXPECT_TRUE(VarIsNull(Value()));
  // Starts with some text, to show that GetValueText empties the string and does not merely leave
  // it alone.
  std::string s = "x";
  Edit->GetValueText(s);
  EXPECT_EQ(s, "");
  Edit->SetEditValue(VarFromDateTime(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(Edit->GetText(), "05.03.2024");
  Edit->SetUseEditMask(false);
  // Turning the mask off also takes back its mark among the stored values, so an editor without a
  // mask does not store an empty one as a choice.
  EXPECT_EQ(Edit->StoredValues() & dxStoredValue::EditMask, 0) << "no mask is no mask set on purpose";
  EXPECT_EQ(Edit->GetText(), dxDateTimeToText(EncodeDate(2024, 3, 5)));
}

TEST_F(DateEdit, APickedDateKeepsTheTimeWithSaveTime) {
  const TDateTime opened = EncodeDate(2024, 3, 1) + EncodeTime(14, 30, 0, 0);
  struct Case {
    const char* name;
    bool saveTime;
    TDateTime date;
  } cases[] = {{"time kept", true, EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0)},
               {"date alone", false, EncodeDate(2024, 3, 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetSaveTime(c.saveTime);
    Edit->SetEditValue(VarFromDateTime(opened));
    EXPECT_EQ(DateChanges, 0) << "a value from the host is no date change";
    // Tells the editor which date the calendar opened on, without showing it. The value and this
    // date both carry 14:30, which the pick of a day must keep or drop according to SaveTime.
    Edit->SetDateDroppedDown(opened);
    Edit->DateChosen(EncodeDate(2024, 3, 5));
    EXPECT_EQ(Edit->GetDate(), c.date);
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_EQ(DateChanges, 1);
    // Cleared for the next pass, whose first check is that a value from the host raises no date
    // change.
    DateChanges = 0;
  }
}

// --- The calendar -----------------------------------------------------------------------------

// The editor shows dates in the overridden format settings, so that the
// calendar reads back the text it shows.
class DateEditCalendar : public DateEdit {
protected:
  void SetUp() override {
    // Switched on before the base SetUp, because that already shows the editor. The flag is
    // global, not a part of the editor.
    dxPlatformDateConversion() = true;
    DateEdit::SetUp();
  }
  void TearDown() override {
    DateEdit::TearDown();
    // Put back only after the editor has been torn down, so that it does not live on under another
    // conversion, and so that later tests start with the flag off.
    dxPlatformDateConversion() = false;
  }
};

TEST_F(DateEditCalendar, TheCalendarOpensOnTheTypedDate) {
  struct Case {
    const char* name;
    bool mask;
    const char* text;  // nullptr: the value below, untouched
    TDateTime start;
  } cases[] = {
      {"the value, without its time", false, nullptr, EncodeDate(2024, 3, 1)},
      {"a typed date", false, "05.03.2024", EncodeDate(2024, 3, 5)},
      {"no text opens on today, not on the last date opened", false, "", EncodeDate(2024, 2, 11)},
      {"a text that is no date opens on today", false, "nonsense", EncodeDate(2024, 2, 11)},
      {"an untouched mask opens on today", true, "", EncodeDate(2024, 2, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetUseEditMask(c.mask);
    // A case with a text starts from no value. The one without keeps 1 March at 14:30, and the
    // calendar must open on that day with the time cut off.
    Edit->SetEditValue(c.text ? Null() : VarFromDateTime(EncodeDate(2024, 3, 1) + EncodeTime(14, 30, 0, 0)));
    // An empty text types nothing, so the editor stays blank. The pass before has opened on 5
    // March, which would show here if the calendar remembered its last date.
    if (c.text && *c.text) {
      Edit->SelectAll();
      TypeText(c.text);
      PumpMessages();
    }
    int dropDowns = 0;
    Edit->OnDropDown = [&](TObject*) { ++dropDowns; };
    Edit->SetFocus();
    PressKey(VK_F4);
    TdxGridDatePopup* calendar = Edit->Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(dropDowns, 1);
    EXPECT_TRUE(Edit->ListVisible());
    EXPECT_TRUE(IsWindowVisible(calendar->Handle()));
    // The calendar has the focus while it is open, so the keys sent after this go to it and not to
    // the editor.
    EXPECT_EQ(GetFocus(), calendar->Handle()) << "the calendar takes the focus";
    EXPECT_EQ(calendar->GetSelStart(), c.start);
    EXPECT_TRUE(calendar->GetFirstDate() <= c.start && c.start <= calendar->GetLastDate()) << "in view";
    // Closes the calendar without a pick, so the next pass can open it again.
    PressKey(VK_ESCAPE);
    PumpMessages();
    EXPECT_FALSE(Edit->ListVisible());
    // The handler refers to a counter that ends with this pass, so it must not stay attached.
    Edit->OnDropDown = nullptr;
  }
  EXPECT_EQ(DateChanges, 0) << "opening and escaping change nothing";
}

TEST_F(DateEditCalendar, TheCalendarShowsTheButtonsAsked) {
  // Says that the bound field needs a value, which takes away the Clear button even when it is
  // asked for.
  class TRequired : public TdxEditDataDefinition {
  public:
    bool Required() override { return true; }
  };
  class TBoundDateEdit : public TdxInplaceDateEdit {
  public:
    using TdxInplaceDateEdit::TdxInplaceDateEdit;
    TdxEditDataDefinition* CreateDataDefinition() override { return new TRequired; }
  };
  struct Case {
    const char* name;
    TDateButtons buttons;
    bool required;
    bool today, clear;
  } cases[] = {
      {"both", {btnToday, btnClear}, false, true, true},
      {"none", {}, false, false, false},
      {"today alone", {btnToday}, false, true, false},
      {"a required value cannot be cleared", {btnToday, btnClear}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an editor of its own: the data definition comes from a virtual method, so
    // whether a value is required depends on the class created.
    TdxInplaceDateEdit* edit = c.required ? new TBoundDateEdit(Container) : new TdxInplaceDateEdit(Container);
    edit->SetParent(Container);
    edit->SetBounds(10, 60, 190, 22);
    edit->SetDateButtons(c.buttons);
    edit->SetFocus();
    PressKey(VK_F4);
    ASSERT_NE(edit->Calendar(), nullptr);
    EXPECT_EQ(edit->Calendar()->ShowToday(), c.today);
    EXPECT_EQ(edit->Calendar()->ShowClear(), c.clear);
    // The calendar is closed before its editor is deleted, and the messages still waiting are
    // handled before the next case.
    PressKey(VK_ESCAPE);
    delete edit;
    PumpMessages();
  }
}

TEST_F(DateEditCalendar, TheCalendarGivesItsDateBackOrNothing) {
  // The opened value has a time. The actions that pick a day must return this same time with the
  // new date, as SaveTime is on by default.
  const TDateTime time = EncodeTime(14, 30, 0, 0);
  const TDateTime opened = EncodeDate(2024, 3, 1) + time;
  auto centre = [](const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
  // Each action answers the date the editor must hold afterwards.
  struct Case {
    const char* name;
    // Carries out one action on the open calendar and returns the expected date, since for a click
    // it is known only from the calendar's own layout.
    std::function<TDateTime(TdxGridDatePopup*)> act;
  } cases[] = {
      {"Enter takes the selected day",
       [&](TdxGridDatePopup*) {
         // Moves the selection from 1 March to 2 March; Enter then takes it.
         PressKey(VK_RIGHT);
         PressKey(VK_RETURN);
         return EncodeDate(2024, 3, 2) + time;
       }},
      {"Esc takes nothing",
       [&](TdxGridDatePopup*) {
         PressKey(VK_RIGHT);
         PressKey(VK_ESCAPE);
         return opened;
       }},
      {"a click on a day takes it",
       [&](TdxGridDatePopup* cal) {
         const TPoint p = centre(cal->DayCellRect(3, 2));
         // Asked before the click, because the click closes the calendar.
         const TDateTime day = cal->GetDateAtPos(p);
         MouseClick(cal, p);
         return day + time;
       }},
      {"Today",
       [&](TdxGridDatePopup* cal) {
         MouseClick(cal, centre(cal->TodayButtonRect()));
         return EncodeDate(2024, 2, 11) + time;
       }},
      {"Clear",
       [&](TdxGridDatePopup* cal) {
         MouseClick(cal, centre(cal->ClearButtonRect()));
         // Clearing gives no date at all, so the saved time is not added here.
         return dxNullDate;
       }},
      {"a click elsewhere takes nothing",
       [&](TdxGridDatePopup*) {
         ::SetFocus(Form->Handle());
         // Moving the focus to the form closes the calendar as a cancel, so the opened value
         // stays.
         return opened;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(VarFromDateTime(opened));
    Edit->SetModified(false);
    DateChanges = 0;
    Edit->SetFocus();
    PressKey(VK_F4);
    TdxGridDatePopup* calendar = Edit->Calendar();
    ASSERT_TRUE(calendar && Edit->ListVisible());
    const TDateTime expected = c.act(calendar);
    PumpMessages();
    EXPECT_FALSE(Edit->ListVisible()) << "closed";
    // The pointer is still used after closing, since the calendar is hidden and not destroyed.
    EXPECT_FALSE(IsWindowVisible(calendar->Handle()));
    EXPECT_EQ(Edit->GetDate(), expected);
    // An action that leaves the opened date must neither raise a change nor mark the editor
    // modified; one that takes a date does both, exactly once.
    EXPECT_EQ(DateChanges, expected == opened ? 0 : 1);
    EXPECT_EQ(Edit->GetModified(), expected != opened);
  }
}

TEST_F(DateEditCalendar, ClosingUpFromTheEditorTakesTheCalendarsDateOnlyWhenAccepted) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    Edit->SetEditValue(VarFromDateTime(EncodeDate(2024, 3, 1)));
    Edit->SetFocus();
    PressKey(VK_F4);
    ASSERT_TRUE(Edit->ListVisible());
    // Down moves the selection by a week, from 1 March to 8 March. The editor keeps its own date
    // until CloseUp accepts the selection.
    PressKey(VK_DOWN);
    Edit->CloseUp(accept);
    PumpMessages();
    EXPECT_FALSE(Edit->ListVisible());
    EXPECT_EQ(Edit->GetDate(), accept ? EncodeDate(2024, 3, 8) : EncodeDate(2024, 3, 1));
  }
}

} // namespace
