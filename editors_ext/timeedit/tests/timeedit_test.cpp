// The time editor: the masks and texts of each format under injected
// regional settings, parsing texts with the kept date part, stepping the
// part at the caret, the characters each part takes, and registration.
#include "editors_ext/timeedit/timeedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editors/formats/formatcontroller.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors/properties/registeredproperties.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Date-times count in days, so an hour is 1/24 and 6 * kHour is a quarter day.
constexpr double kHour = 1.0 / 24;

// Works on a copy taken by value, so the settings passed in stay as they were and the other
// fields, such as the separators, carry over.
TFormatSettings WithDesignators(TFormatSettings s, const char* am, const char* pm) {
  s.TimeAMString = am;
  s.TimePMString = pm;
  return s;
}

// Each test leaves the masks as the locale of the process made them.
class TimeEditMasks : public ::testing::Test {
protected:
  // The fixture is destroyed after the test body's locals, so the masks are rebuilt once any
  // settings override made in the body has ended.
  ~TimeEditMasks() override { UpdateTimeEditMasks(); }
};

// Each designator character becomes one "c", a blank inside it is kept, and an empty designator
// also drops the blank after the digits. The Ukrainian row shows that characters are counted, not
// bytes: its two letters take four bytes in UTF-8 but give "cc".
TEST_F(TimeEditMasks, TwelveHourMasksFollowTheDesignators) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    const char* hourMinSec;
    const char* hourMin;
    const char* hour;
  };
  const Case cases[] = {
      {"two letters", EnglishSettings(), "00:00:00 cc;1;0", "00:00 cc;1;0", "00 cc;1;0"},
      {"two Cyrillic letters count as two", UkrainianSettings(), "00:00:00 cc;1;0", "00:00 cc;1;0", "00 cc;1;0"},
      {"four characters with dots", WithDesignators(EnglishSettings(), "a.m.", "p.m."), "00:00:00 cccc;1;0",
       "00:00 cccc;1;0", "00 cccc;1;0"},
      {"a blank inside stays a blank", WithDesignators(EnglishSettings(), "a m", "p m"), "00:00:00 c c;1;0",
       "00:00 c c;1;0", "00 c c;1;0"},
      {"no designator", WithDesignators(EnglishSettings(), "", ""), "00:00:00;1;0", "00:00;1;0", "00;1;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The override has to come before the rebuild, because the masks are made from the settings in
    // force at that moment.
    TFormatSettingsOverride use(c.settings);
    UpdateTimeEditMasks();
    EXPECT_EQ(cxTimeEditMask(tfHourMinSec, false), c.hourMinSec);
    EXPECT_EQ(cxTimeEditMask(tfHourMin, false), c.hourMin);
    EXPECT_EQ(cxTimeEditMask(tfHour, false), c.hour);
    EXPECT_EQ(cxTimeEditMask(tfHourMin, true), "00:00;1;0");  // the 24-hour ones never change
  }
}

// Follows one properties object through three stages: its default mask, a table rebuilt by a
// direct call, and a rebuild set off by a system message.
TEST_F(TimeEditMasks, PropertiesTakeTheirMaskFromTheTableAndRenewItOnAFormatChange) {
  // Starts from a copy of the current settings, so the assignment to FormatSettings() further down
  // is confined to this test.
  TFormatSettingsOverride keep(FormatSettings());
  // The unit's listener hears first: it is made before the properties.
  TcxTimeEditFormatListener unitListener;
  TcxTimeEditProperties p(nullptr);
  // A new properties object starts with the 24-hour mask for hours, minutes and seconds.
  EXPECT_EQ(p.EditMask(), "00:00:00;1;0");
  int changes = 0;
  p.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  p.SetTimeFormat(tfHour);
  p.SetUse24HourFormat(false);
  // Both setters change something, the format and then the 24-hour flag, so there is one notice
  // for each.
  EXPECT_EQ(changes, 2);
  FormatSettings() = WithDesignators(EnglishSettings(), "a.m.", "p.m.");
  UpdateTimeEditMasks();
  // Moves from tfHour to tfHourMin, a real change, after which the properties hold the rebuilt
  // mask with four designator characters.
  p.SetTimeFormat(tfHourMin);
  EXPECT_EQ(p.EditMask(), "00:00 cccc;1;0");
  // The system's notice re-reads its own settings (two-letter designators
  // in the test prefix): the masks are rebuilt and the properties take theirs.
  HWND window = cxGetFormatController()->Window();
  // The message below needs a real window, so the test stops here if there is none.
  ASSERT_NE(window, nullptr);
  // SendMessageW returns after the window has handled the message, so the masks can be checked at
  // once without pumping.
  SendMessageW(window, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(p.EditMask(), cxTimeEditMask(tfHourMin, false));
  // Guards the check above: if nothing had been rebuilt, the table and the properties could still
  // agree on the old mask.
  EXPECT_NE(p.EditMask(), "00:00 cccc;1;0");
}

// The text depends on the focus as well as the settings: null is a zero time while typing but
// blank otherwise, and an unparsable text is kept when unfocused but empty when focused.
TEST(TimeEditProperties, DisplayTextsUnderRegionalSettings) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    TcxTimeEditTimeFormat format;
    bool use24, showDate, focused;
    Variant value;
    std::string text;
  };
  // 2.25 days. Day 0 is 30 December 1899, so day 2 is 1 January 1900, the date the ShowDate row
  // expects with 6:00:00.
  const double twoDaysSixHours = 2 + 6 * kHour;
  const Case cases[] = {
      {"null focused shows the empty time", EnglishSettings(), tfHourMinSec, true, false, true, Null(), "00:00:00"},
      {"null unfocused shows nothing", EnglishSettings(), tfHourMinSec, true, false, false, Null(), ""},
      {"a quarter day", EnglishSettings(), tfHourMinSec, true, false, false, Variant(0.25), "06:00:00"},
      {"12-hour evening", EnglishSettings(), tfHourMinSec, false, false, true, Variant(0.75), "06:00:00 PM"},
      {"12-hour with the Ukrainian designator", UkrainianSettings(), tfHourMin, false, false, true, Variant(0.75),
       "06:00 пп"},
      {"hours only", EnglishSettings(), tfHour, true, false, true, Variant(13.5 * kHour), "13"},
      {"the date part is not shown without ShowDate", EnglishSettings(), tfHourMinSec, true, false, false,
       VarFromDateTime(twoDaysSixHours), "06:00:00"},
      {"ShowDate unfocused: the locale's date and time", UkrainianSettings(), tfHourMinSec, true, true, false,
       VarFromDateTime(twoDaysSixHours), "01.01.1900 6:00:00"},
      {"ShowDate focused: only the time", UkrainianSettings(), tfHourMinSec, true, true, true,
       VarFromDateTime(twoDaysSixHours), "06:00:00"},
      {"a time in a string", EnglishSettings(), tfHourMinSec, true, false, true, Variant(std::string("13:30")),
       "13:30:00"},
      {"a Ukrainian date and time in a string", UkrainianSettings(), tfHourMin, true, false, true,
       Variant(std::string("05.03.2024 7:05")), "07:05"},
      {"an unparsable text stays as it is unfocused", EnglishSettings(), tfHourMinSec, true, false, false,
       Variant(std::string("half past")), "half past"},
      {"an unparsable text is no moment while typing", EnglishSettings(), tfHourMinSec, true, false, true,
       Variant(std::string("half past")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    // A fresh object for each row, made under that row's settings, so no format or flag carries
    // over from the row before.
    TcxTimeEditProperties p(nullptr);
    p.SetTimeFormat(c.format);
    p.SetUse24HourFormat(c.use24);
    p.SetShowDate(c.showDate);
    Variant display;
    p.PrepareDisplayValue(c.value, display, c.focused);
    EXPECT_EQ(display.AsString(), c.text);
  }
  // An unassigned Variant is not the same as Null(): the null rows above give a text, while this
  // one raises EConvertError.
  TcxTimeEditProperties p(nullptr);
  Variant display;
  EXPECT_TRUE(RaisesContaining<EConvertError>([&] { p.PrepareDisplayValue(Variant(), display, false); },
                                              "Could not convert to time"));
}

// The check both judges the text and rewrites it. "13:30" comes back as "13:30:00", and "1:30 PM"
// as "01:30:00 PM" with its hour padded.
TEST(TimeEditProperties, CheckingATextFormatsItOrRefusesIt) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    bool use24;
    std::string text;
    bool valid;
    std::string result;
  };
  const Case cases[] = {
      {"short time gets its seconds", EnglishSettings(), true, "13:30", true, "13:30:00"},
      {"a 12-hour text", EnglishSettings(), false, "1:30 PM", true, "01:30:00 PM"},
      {"Ukrainian designator", UkrainianSettings(), false, "1:30 пп", true, "01:30:00 пп"},
      {"an hour past the day", EnglishSettings(), true, "25:00", false, ""},
      {"words", UkrainianSettings(), true, "обід", false, ""},
      {"empty", EnglishSettings(), true, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    TcxTimeEditProperties p(nullptr);
    p.SetUse24HourFormat(c.use24);
    // Passed by reference below, so after a successful check it holds the formatted text instead
    // of the typed one.
    Variant value(c.text);
    EXPECT_EQ(p.IsEditValueValid(value, true), c.valid);
    // Refused rows are judged by the return value alone, so their empty result is a filler and not
    // an expectation.
    if (c.valid) { EXPECT_EQ(value.AsString(), c.result); }
  }
}

class TimeEditTest : public ::testing::Test {
protected:
  // Shows the form and focuses the edit before each test. The focus matters: while focused, Time()
  // parses the text instead of reading the stored value.
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 200);
    Edit = new TcxTimeEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
  }
  // Pumps after the press so that the key's messages are handled before the test looks at the
  // edit.
  void Key(uint16_t key) {
    PressKey(key);
    PumpMessages();
  }
  // The edit is created with this form as its owner, so Edit is a plain pointer that must not be
  // used once the form is gone.
  TFormPtr<TForm> Form;
  TcxTimeEdit* Edit = nullptr;
};

// Converts a text directly, without typing. "09" has two characters and is read as "09:00". With
// the start -3.25 the kept day is -3, and 07:00:00 is taken away from it, giving about -3.2917.
// "xx" parses to no time, so the kept day 2 is left alone.
TEST_F(TimeEditTest, TextsBecomeValuesWithTheKeptDatePart) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    TcxTimeEditTimeFormat format;
    bool use24;
    double start;
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"24-hour", EnglishSettings(), tfHourMinSec, true, 0, "07:30:00", 7.5 * kHour},
      {"12-hour evening", EnglishSettings(), tfHourMinSec, false, 0, "07:30:00 PM", 19.5 * kHour},
      {"12-hour Ukrainian", UkrainianSettings(), tfHourMin, false, 0, "07:30 пп", 19.5 * kHour},
      {"an hour alone", EnglishSettings(), tfHour, true, 0, "09", 9 * kHour},
      {"the date part stays", UkrainianSettings(), tfHourMinSec, true, 2 + 6 * kHour, "07:00:00", 2 + 7 * kHour},
      {"before the epoch the time counts back", EnglishSettings(), tfHourMinSec, true, -3 - 6 * kHour, "07:00:00",
       -3 - 7 * kHour},
      {"no time: midnight of the kept day", EnglishSettings(), tfHourMinSec, true, 2 + 6 * kHour, "xx", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    Edit->Properties()->SetTimeFormat(c.format);
    Edit->Properties()->SetUse24HourFormat(c.use24);
    // Sets the kept date part, the whole days of the start value, which the conversion below
    // combines with the parsed time. It must run before the conversion.
    Edit->SetEditValue(VarFromDateTime(c.start));
    Variant value;
    Edit->DisplayValueToEditValue(Variant(c.text), value, true);
    // Compared with a tolerance, since fractions of a day such as 7/24 have no exact binary form.
    EXPECT_NEAR(value.AsDouble(), c.value, 1e-9);
  }
}

// Starts at 2.25, which splits into the kept 2 days and 0.25 for the time. SetTime replaces the
// fraction alone, so 7 hours give about 2.2917 and not 0.2917.
TEST_F(TimeEditTest, ADateValueShowsItsTimeAndKeepsItsDaysWhenTheTimeChanges) {
  Edit->SetEditValue(VarFromDateTime(2 + 6 * kHour));
  EXPECT_EQ(Edit->Text(), "06:00:00");
  EXPECT_EQ(Edit->DatePart(), 2);
  EXPECT_NEAR(Edit->Time(), 6 * kHour, 1e-9);
  Edit->SetTime(7 * kHour);
  EXPECT_NEAR(Edit->EditValue().AsDouble(), 2 + 7 * kHour, 1e-9);
  EXPECT_EQ(Edit->Text(), "07:00:00");
}

// The caret picks the part and the action picks the size: one unit, or ten for fast minutes and
// seconds. The designator adds 12 hours before noon and takes 12 away after it, whichever way the
// step goes. A step that would leave the day returns false and keeps the text.
TEST_F(TimeEditTest, StepsChangeThePartAtTheCaret) {
  struct Case {
    const char* name;
    TcxTimeEditTimeFormat format;
    bool use24;
    std::string start;
    int caret;
    int action;
    bool changed;
    std::string text;
  };
  const Case cases[] = {
      {"designator up: morning to evening", tfHourMin, false, "09:15 AM", 7, cxSpinUp, true, "09:15 PM"},
      {"designator up again: back to morning", tfHourMin, false, "09:15 PM", 7, cxSpinUp, true, "09:15 AM"},
      {"designator down toggles as well", tfHourMin, false, "09:15 AM", 7, cxSpinDown, true, "09:15 PM"},
      {"minutes carry into the hour", tfHourMinSec, true, "10:59:00", 4, cxSpinUp, true, "11:00:00"},
      {"fast minutes step ten", tfHourMinSec, true, "10:55:00", 4, cxSpinFastUp, true, "11:05:00"},
      {"fast seconds step ten", tfHourMinSec, true, "10:55:55", 7, cxSpinFastDown, true, "10:55:45"},
      {"hours step one even when fast", tfHourMinSec, true, "10:55:00", 1, cxSpinFastUp, true, "11:55:00"},
      {"past the end of the day nothing happens", tfHourMinSec, true, "23:59:30", 1, cxSpinUp, false, "23:59:30"},
      {"before midnight nothing happens", tfHourMinSec, true, "00:10:00", 0, cxSpinDown, false, "00:10:00"},
      {"one second from midnight lands on it", tfHourMinSec, true, "00:00:01", 7, cxSpinDown, true, "00:00:00"},
      {"one second from the end lands on it", tfHourMinSec, true, "23:59:58", 7, cxSpinUp, true, "23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetTimeFormat(c.format);
    Edit->Properties()->SetUse24HourFormat(c.use24);
    Edit->SetText(c.start);
    // Comes after the text, because the step reads the part from the selection. In "09:15 AM"
    // index 7 lies past the five time characters, so it means the designator.
    Edit->SetSelection(c.caret, 0);
    EXPECT_EQ(Edit->DoIncrement(c.action), c.changed);
    EXPECT_EQ(Edit->Text(), c.text);
  }
  // Relies on the last row having left the edit at 23:59:59, so new rows belong above that one.
  // GetIncrement returns the exact distance to the bound there instead of a plain second.
  EXPECT_EQ(Edit->Time(), Edit->Properties()->MaxValue()) << "exactly the bound, not a rounding below it";
}

// A step first selects the digit at index 1, 4 or 7 for hours, minutes or seconds. From caret 4
// that is one character at 4, which still means minutes, so the next key steps the same part.
TEST_F(TimeEditTest, KeysStepThePartAndKeepTheSelectionOnIt) {
  Edit->SetText("10:59:00");
  Edit->SetSelection(4, 0);
  Key(VK_UP);
  EXPECT_EQ(Edit->Text(), "11:00:00");
  EXPECT_EQ(Edit->SelStart(), 4);  // the part's digit stays selected
  EXPECT_EQ(Edit->SelLength(), 1);
  // Page Up is the fast step, ten minutes, so 11:00:00 becomes 11:10:00.
  Key(VK_PRIOR);
  EXPECT_EQ(Edit->Text(), "11:10:00");
}

// An hour digit is judged together with the digit it leaves in place: 2 over "03" makes 23 and
// passes, while 1 over "03" in 12 hours makes 13 and is refused. For minutes and seconds the first
// digit must be 0 to 5, and the second is left to the mask.
TEST_F(TimeEditTest, EachPartTakesOnlyItsCharacters) {
  struct Case {
    const char* name;
    bool use24;
    std::string start;
    int caret;
    wchar_t ch;
    bool valid;
  };
  const Case cases[] = {
      {"3 as the first minute digit", true, "10:00:00", 3, L'3', true},
      {"7 as the first minute digit", true, "10:00:00", 3, L'7', false},
      {"7 as the first second digit", true, "10:00:00", 6, L'7', false},
      {"7 as the second minute digit is the mask's", true, "10:00:00", 4, L'7', true},
      {"hour 23 in 24 hours", true, "03:00:00", 0, L'2', true},
      {"hour 30 is none", true, "00:00:00", 0, L'3', false},
      {"hour 13 is none in 12 hours", false, "03:00:00 PM", 0, L'1', false},
      {"hour 12 in 12 hours", false, "02:00:00 PM", 0, L'1', true},
      {"hour 00 is none in 12 hours", false, "10:00:00 PM", 0, L'0', false},
      {"a letter in the hours", true, "10:00:00", 1, L'x', false},
      {"letters in the designator", false, "10:00:00 PM", 10, L'x', false},
      {"a point always", true, "10:00:00", 1, L'.', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetUse24HourFormat(c.use24);
    Edit->SetText(c.start);
    Edit->SetSelection(c.caret, 0);
    wchar_t ch = c.ch;
    // Made after the text and caret are set, so it counts the beeps of this one character.
    TCountingBeep beeps;
    // Sends the character straight to the edit, with no key press before it, so the character
    // check is what gets tested.
    Edit->Perform(WM_CHAR, ch, 0);
    PumpMessages();
    EXPECT_EQ(beeps.Count(), c.valid ? 0 : 1);
  }
}

// With everything selected, a character goes to the start and is judged as an hour digit, not as
// part of the designator where the selection ends. The second hour digit is still open: 1 passes
// because 10 to 12 exist, while 2 in 12 hours could only make 20 to 29 and is refused.
TEST_F(TimeEditTest, TypingOverTheWholeTextStartsAtItsStart) {
  struct Case {
    const char* name;
    TcxTimeEditTimeFormat format;
    bool use24;
    std::string start;
    std::string typed;
    std::string text;
    int beeps;
  };
  const Case cases[] = {
      {"12-hour morning", tfHourMin, false, "09:00 AM", "1145", "11:45 AM", 0},
      {"12-hour, a leading zero", tfHourMin, false, "11:00 AM", "0930", "09:30 AM", 0},
      {"12-hour, no hour 2x", tfHourMin, false, "09:00 AM", "2", "09:00 AM", 1},
      {"24-hour", tfHourMinSec, true, "10:00:00", "235959", "23:59:59", 0},
      {"24-hour, no hour 9x", tfHourMinSec, true, "10:00:00", "9", "10:00:00", 1},
  };
  TFormatSettingsOverride use(EnglishSettings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetTimeFormat(c.format);
    Edit->Properties()->SetUse24HourFormat(c.use24);
    Edit->SetText(c.start);
    // Must follow SetText, since typing over the whole text is the case under test.
    Edit->SelectAll();
    TCountingBeep beeps;
    TypeText(c.typed);
    PumpMessages();
    // For a refused character this also checks that the selected text was not wiped: the old time
    // is still there after the beep.
    EXPECT_EQ(Edit->Text(), c.text);
    EXPECT_EQ(beeps.Count(), c.beeps);
  }
}

// Two separate lookups: the properties class in the list of editor properties, and the edit's
// class by its name. Classes are compared by the address of their StaticClass() object.
TEST(TimeEditRegistration, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxTimeEditProperties::StaticClass());
  // Stops the test when the class is not found, because the index is used to fetch the description
  // next.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "TimeEdit|Represents an editor displaying time values");
  EXPECT_EQ(GetClass("TcxTimeEdit"), &TcxTimeEdit::StaticClass());
}

} // namespace
