// The date editor: texts of values and values of texts under two regional
// settings (one with Ukrainian month names), validation with smart words,
// DateOnError and OnValidate, the kept time of day, bounds, the calendar
// popup, values that are no dates, and registration.
#include "editors_ext/dateedit/dateedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors/properties/registeredproperties.h"
#include "editors_ext/buttons/cxbutton.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Drives the date editor from two sides. Some tests call its properties' conversion and validation
// methods directly, while others type, paste, click and move the focus as a user would. The
// fixture freezes the clock and puts a fake locale under the editor, so results such as "today"
// come out as fixed dates. Use builds a new editor for each locale, and most tests run a table of
// cases through it. Cases in one table share the form and often the editor, so a case that ends in
// a refused text has to clear it before the next one starts.
TDateTime DateOf(int y, int m, int d) { return EncodeDate(y, m, d); }
// A TDateTime counts days, so an hour is 1/24 of one: 15.5 * kHour is about 0.6458, which is
// 15:30.
constexpr double kHour = 1.0 / 24;

// The two settings with the system's texts that go with them.
struct Locale {
  const char* name;
  TFormatSettings settings;
  // The pattern handed to the fake system locale. It has to agree with the settings beside it,
  // because Use installs both.
  const char* dateFormat;
};
const Locale kEnglish{"English", EnglishSettings(), "m/d/yyyy"};
const Locale kUkrainian{"Ukrainian", UkrainianSettings(), "dd.mm.yyyy"};

// Wednesday 2024-03-13 10:00 by the clock.
class DateEditTest : public ::testing::Test {
protected:
  // Members are built in the order they are declared, so Clock exists before UseClock takes it.
  // Adding 10 * kHour to the whole day gives the fixed moment 10:00, which lets the tests tell
  // "today" (midnight) from "now".
  DateEditTest() : Clock(DateOf(2024, 3, 13) + 10 * kHour), UseClock(Clock), Keep(FormatSettings()) {
    System.TimeFormat = "hh:nn:ss";
    cxFreeFormatController();
  }
  ~DateEditTest() override {
    // The form goes first, and the editor it owns with it, while the clock, the settings and the
    // fake locale are still in place; member destructors run only after this body.
    Form.reset();
    cxFreeFormatController();
  }
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 400, 300);
    // Exists to give Leave somewhere to move the focus.
    Other = new TcxButton(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(200, 10, 80, 25);
    Form->Show();
    Use(kEnglish);
  }
  // A fresh editor under the settings: its mask is made from them.
  void Use(const Locale& locale) {
    // Null on the first call from SetUp. Later calls replace the editor, so a pointer got from the
    // old one, such as its Properties(), must be fetched again after Use.
    if (Edit) delete Edit;
    FormatSettings() = locale.settings;
    System.DateFormat = locale.dateFormat;
    // Dropped after both settings are in place and before the new editor is made, so that the
    // controller the editor asks for is built from this locale and not from the last one.
    cxFreeFormatController();
    Edit = new TcxDateEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 160, 21);
    // Without a modal loop DropDown returns while the popup is still up, so a test can go on to
    // click and press keys in it.
    Edit->PopupWindow()->SetModalLoop(false);
    PumpMessages();
  }
  void Focus() {
    Edit->SetFocus();
    PumpMessages();
  }
  void Leave() {
    Other->SetFocus();
    PumpMessages();
  }
  bool Open() {
    Edit->DropDown();
    // The popup is waited for by pumping messages, so callers must check the result before they
    // touch the calendar.
    return PumpUntil([&] { return Edit->HasPopupWindow(); });
  }
  // Types a text as the user would (the whole text replaced) and leaves.
  void TypeAndLeave(const std::string& text) {
    Focus();
    Edit->SelectAll();
    TypeText(text);
    PumpMessages();
    // Moving the focus away is what ends the edit and stores the value; there is no explicit
    // ValidateEdit here.
    Leave();
  }

  // Declared before UseClock, which refers to it, and so destroyed after it.
  TFakeClock Clock;
  TServiceOverride<TClockService> UseClock;
  TFormatSettingsOverride Keep;
  TFakeLocale System;
  TFormPtr<TForm> Form;
  TcxButton* Other = nullptr;
  // Owned by Form and replaced by each Use, so it is a plain pointer that the destructor does not
  // delete.
  TcxDateEdit* Edit = nullptr;
};

TEST_F(DateEditTest, PropertiesDefaultsAndMasks) {
  TcxDateEditProperties* p = Edit->Properties();
  EXPECT_EQ(p->DateButtons(), (TDateButtons{btnToday, btnClear}));
  EXPECT_EQ(p->DateOnError(), deNoChange);
  EXPECT_EQ(p->InputKind(), ikRegExpr);
  EXPECT_TRUE(p->SaveTime());
  EXPECT_TRUE(p->ShowTime());
  EXPECT_FALSE(p->ImmediateDropDown());
  EXPECT_FALSE(p->PopupSizeable());
  EXPECT_TRUE(p->ValidateOnEnter());
  EXPECT_TRUE(p->PostPopupValueOnClose());
  EXPECT_EQ(p->MaskKind(), emkRegExprEx);
  EXPECT_EQ(p->EditMask(), cxGetFormatController()->DateEditRegExprMask());
  int changes = 0;
  p->SetOnPropertiesChanged([&](TObject*) { ++changes; });
  p->SetInputKind(ikMask);
  EXPECT_EQ(p->MaskKind(), emkStandard);
  EXPECT_EQ(p->EditMask(), cxGetFormatController()->StandardDateEditMask());
  p->SetInputKind(ikStandard);
  EXPECT_FALSE(p->IsMasked());
  p->SetShowTime(false);
  p->SetShowTime(false);
  // Four setter calls, three notifications: ikMask, ikStandard and the first SetShowTime(false)
  // each change something, while the second SetShowTime(false) sets the value already there.
  EXPECT_EQ(changes, 3);
  // Assign copies the date settings.
  TcxDateEditProperties copy(nullptr);
  p->SetDateOnError(deNull);
  p->SetDateButtons({btnClear});
  copy.Assign(p);
  // This and ShowTime below were set by the steps above, not just before Assign; both differ from
  // the defaults, so a copy that missed them would fail.
  EXPECT_EQ(copy.InputKind(), ikStandard);
  EXPECT_EQ(copy.DateOnError(), deNull);
  EXPECT_EQ(copy.DateButtons(), TDateButtons{btnClear});
  EXPECT_FALSE(copy.ShowTime());
}

TEST_F(DateEditTest, DisplayTextsUnderTwoRegionalSettings) {
  const TDateTime afternoon = DateOf(2024, 3, 5) + 15.5 * kHour;
  struct Case {
    const char* name;
    const Locale* locale;
    TcxInputKind kind;
    bool showTime;
    bool focused;
    Variant value;
    std::string text;
  };
  // The cases with a time expect the fixture's "hh:nn:ss", so 15.5 hours reads 15:30:00 in English
  // too. The number 45356 is the day count of 5 March 2024. The English date is 3/5/2024 at rest
  // but 03/05/2024 under the focused standard mask, which pads day and month.
  const Case cases[] = {
      {"English with the time", &kEnglish, ikRegExpr, true, false, VarFromDateTime(afternoon), "3/5/2024 15:30:00"},
      {"English without the time", &kEnglish, ikRegExpr, false, false, VarFromDateTime(afternoon), "3/5/2024"},
      {"Ukrainian with the time", &kUkrainian, ikRegExpr, true, false, VarFromDateTime(afternoon),
       "05.03.2024 15:30:00"},
      {"a whole day shows no time", &kUkrainian, ikRegExpr, true, false, VarFromDateTime(DateOf(2024, 3, 5)),
       "05.03.2024"},
      {"a number is a date", &kUkrainian, ikRegExpr, true, false, Variant(45356), "05.03.2024"},
      {"the mask's format while focused", &kUkrainian, ikMask, false, true, VarFromDateTime(afternoon),
       "05.03.2024"},
      {"English mask format while focused", &kEnglish, ikMask, false, true, VarFromDateTime(afternoon),
       "03/05/2024"},
      {"Null is empty", &kEnglish, ikRegExpr, true, false, Null(), ""},
      {"a text is shown as it is", &kUkrainian, ikRegExpr, true, false, Variant(std::string("березень")),
       "березень"},
      {"a day out of the calendar's range shows its number", &kEnglish, ikRegExpr, true, false,
       Variant(1e10), "10000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before Properties() is read, since it deletes the editor that the previous case used.
    Use(*c.locale);
    TcxDateEditProperties* p = Edit->Properties();
    p->SetInputKind(c.kind);
    p->SetShowTime(c.showTime);
    Variant display;
    // The focus state is passed as an argument, so both forms are tested without moving the real
    // focus.
    p->PrepareDisplayValue(c.value, display, c.focused);
    EXPECT_EQ(display.AsString(), c.text);
  }
}

TEST_F(DateEditTest, TextsBecomeValuesUnderTwoRegionalSettings) {
  struct Case {
    const char* name;
    const Locale* locale;
    TDateOnError onError;
    std::string text;
    Variant value;
  };
  // This conversion is the plain one: "today" gives Null here, though validation accepts it in the
  // next test. With deToday an unreadable text gives 13 March as a whole day, without the clock's
  // 10:00.
  const Case cases[] = {
      {"English month/day/year", &kEnglish, deNoChange, "3/5/2024", VarFromDateTime(DateOf(2024, 3, 5))},
      {"English with a month name", &kEnglish, deNoChange, "Mar 5 2024", VarFromDateTime(DateOf(2024, 3, 5))},
      {"Ukrainian day.month.year", &kUkrainian, deNoChange, "05.03.2024", VarFromDateTime(DateOf(2024, 3, 5))},
      {"Ukrainian with the time", &kUkrainian, deNoChange, "05.03.2024 15:30",
       VarFromDateTime(DateOf(2024, 3, 5) + 15.5 * kHour)},
      {"Ukrainian month name", &kUkrainian, deNoChange, "5 березень 2024", VarFromDateTime(DateOf(2024, 3, 5))},
      {"Ukrainian short month name", &kUkrainian, deNoChange, "5 бер 2024", VarFromDateTime(DateOf(2024, 3, 5))},
      {"empty is Null", &kUkrainian, deNoChange, "", Null()},
      {"unreadable is Null", &kEnglish, deNoChange, "13/45/2024", Null()},
      {"unreadable with deToday is today", &kEnglish, deToday, "xyz", VarFromDateTime(DateOf(2024, 3, 13))},
      {"no smart words here", &kEnglish, deNoChange, "today", Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(*c.locale);
    Edit->Properties()->SetDateOnError(c.onError);
    Variant value;
    Edit->DisplayValueToEditValue(Variant(c.text), value, true);
    // Asserted first, so that a Null on one side only ends the test before AsDouble is asked of
    // it.
    ASSERT_EQ(VarIsNull(value), VarIsNull(c.value));
    if (!VarIsNull(c.value)) { EXPECT_DOUBLE_EQ(value.AsDouble(), c.value.AsDouble()); }
  }
}

TEST_F(DateEditTest, ValidationTakesSmartWordsAndResolvesErrorsAsSet) {
  struct Case {
    const char* name;
    const Locale* locale;
    TDateOnError onError;
    std::string text;
    bool valid;
    Variant value;
  };
  // Counted from the fixed clock: "tomorrow + 2" is 14 March plus two days, the 16th, and "5.3"
  // takes its year from the clock, giving 5 March 2024.
  const Case cases[] = {
      {"today", &kEnglish, deNoChange, "today", true, VarFromDateTime(DateOf(2024, 3, 13))},
      {"tomorrow + 2", &kUkrainian, deNoChange, "tomorrow + 2", true, VarFromDateTime(DateOf(2024, 3, 16))},
      {"a Ukrainian date", &kUkrainian, deNoChange, "05.03.2024", true, VarFromDateTime(DateOf(2024, 3, 5))},
      {"empty clears", &kUkrainian, deNoChange, "", true, Null()},
      {"invalid with deNull clears", &kEnglish, deNull, "qq", true, Null()},
      {"invalid with deToday takes today", &kEnglish, deToday, "qq", true, VarFromDateTime(DateOf(2024, 3, 13))},
      {"invalid with deNoChange is an error", &kEnglish, deNoChange, "qq", false, Variant()},
      {"a lone number is no date", &kUkrainian, deNoChange, "5", false, Variant()},
      {"a day and a month take this year", &kUkrainian, deNoChange, "5.3", true, VarFromDateTime(DateOf(2024, 3, 5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(*c.locale);
    Edit->Properties()->SetDateOnError(c.onError);
    // A known earlier date, so that a refused text can be seen to leave it alone and an accepted
    // one to replace it.
    Edit->SetDate(DateOf(2020, 1, 1));
    Variant display(c.text);
    std::string error;
    bool failed = false;
    // Passing the editor lets validation store its result there, so the checks below read the
    // editor's value and not the display variant.
    Edit->Properties()->ValidateDisplayValue(display, error, failed, Edit);
    EXPECT_EQ(failed, !c.valid);
    if (!c.valid) {
      EXPECT_EQ(error, "Invalid Date");
      EXPECT_EQ(Edit->Date(), DateOf(2020, 1, 1));
      continue;
    }
    ASSERT_EQ(VarIsNull(Edit->EditValue()), VarIsNull(c.value));
    if (!VarIsNull(c.value)) { EXPECT_DOUBLE_EQ(Edit->Date(), c.value.AsDouble()); }
  }
}

TEST_F(DateEditTest, AnOnValidateHandlerDecides) {
  // The handler can overrule the outcome: it swaps in a readable text and clears the error, and it
  // is the swapped text, 3/25/2024, that gets stored.
  Edit->Properties()->OnValidate = [](TObject*, Variant& display, std::string&, bool& error) {
    if (display.AsString() == "pay day") {
      display = Variant(std::string("3/25/2024"));
      error = false;
    }
  };
  Variant display(std::string("pay day"));
  std::string errorText;
  bool error = false;
  Edit->Properties()->ValidateDisplayValue(display, errorText, error, Edit);
  EXPECT_FALSE(error);
  EXPECT_EQ(Edit->Date(), DateOf(2024, 3, 25));
  // The handler does nothing with this text, so the editor's own verdict and message stand.
  display = Variant(std::string("never"));
  Edit->Properties()->ValidateDisplayValue(display, errorText, error, Edit);
  EXPECT_TRUE(error);
  EXPECT_EQ(errorText, "Invalid Date");
}

TEST_F(DateEditTest, TypingAndLeavingStoresTheDateOrRefusesTheText) {
  TypeAndLeave("today");
  EXPECT_EQ(Edit->Date(), DateOf(2024, 3, 13));
  // The word has been rewritten as the date it stands for. No time follows it although ShowTime is
  // on by default, because the value is a whole day.
  EXPECT_EQ(Edit->Text(), "3/13/2024");
  Focus();
  Edit->SelectAll();
  TypeText("nonsense");
  // Validated in place instead of by leaving, so that the exception reaches the test directly.
  EXPECT_TRUE(RaisesContaining<Exception>([&] { Edit->ValidateEdit(true); }, "Invalid Date"));
  EXPECT_EQ(Edit->Date(), DateOf(2024, 3, 13));
}

// Under a locale's long form as its short one (names of the weekday and
// the month, a word glued to them, marks between the numbers) the texts
// the editor writes for a date, typed or pasted over its text, give that
// date when the edit ends.
TEST_F(DateEditTest, ItsOwnTextsInALongFormGiveTheirDates) {
  struct Case {
    const char* name;
    unsigned long id;
  } cases[] = {
      {"German", 0x0407}, {"Thai", 0x041E}, {"Japanese", 0x0411}, {"English (United States)", 0x0409}};
  // One date with two-digit day and month, one with single digits, and a leap day.
  const TDateTime dates[] = {DateOf(2026, 12, 17), DateOf(1954, 1, 5), DateOf(2024, 2, 29)};
  TMemoryClipboard clipboard;
  // Swaps in a clipboard held in memory, so that the Ctrl+V below pastes the test's text and does
  // not depend on the desktop's clipboard.
  TServiceOverride<TClipboardService> useClipboard(clipboard);
  for (const Case& c : cases) {
    TFormatSettings settings = GetLocaleFormatSettings(c.id);
    // The editor works with the short form, so putting the long one in its place brings weekday
    // and month names into the text to be read back.
    settings.ShortDateFormat = settings.LongDateFormat;
    Use({c.name, settings, ""});
    System.DateFormat = settings.ShortDateFormat;
    System.Names = settings;
    for (TDateTime d : dates) {
      for (bool editFormat : {false, true}) {
        const std::string text = cxDateToText(d, editFormat);
        SCOPED_TRACE(std::string(c.name) + ": '" + text + "'");
        // A date outside the list, so that a text that was never stored cannot pass by leaving the
        // right date behind.
        Edit->SetDate(DateOf(2001, 2, 3));
        for (bool paste : {false, true}) {
          Focus();
          Edit->SelectAll();
          if (paste) {
            Clipboard()->SetAsText(text);
            PressKey('V', {ssCtrl});
          } else {
            TypeText(text);
          }
          PumpMessages();
          Leave();
          EXPECT_EQ(Edit->Date(), d) << (paste ? "pasted" : "typed") << ", shown '" << Edit->Text() << "'";
          // Puts the other date back before the paste round, which would otherwise start with the
          // typed round's correct result.
          Edit->SetDate(DateOf(2001, 2, 3));
        }
      }
    }
  }
}

TEST_F(DateEditTest, ATypedTextTheMaskRearrangesIsRefusedNotStoredAsAnotherDate) {
  // The completing mask of m/d/yyyy puts "/" in after a month digit that
  // cannot grow and drops what no longer fits: these keys would show as
  // 3/1/1220, 2/02/0123, 9/9/9999 and 3/12/020.
  struct Case {
    const char* name;
    const char* typed;
    bool refused;
    TDateTime expected;
  } cases[] = {
      {"day first", "31/12/2020", true, 0},
      {"year first", "2020-12-31", true, 0},
      {"no month 99", "99/99/9999", true, 0},
      {"digits without separators", "312020", true, 0},
      {"a fifth year digit", "3/1/20201", true, 0},
      {"month, day, year", "3/1/2020", false, DateOf(2020, 3, 1)},
      {"leading zeros", "03/01/2020", false, DateOf(2020, 3, 1)},
      {"two-digit month and day", "12/31/2020", false, DateOf(2020, 12, 31)},
      {"a word the mask completes", "tod", false, DateOf(2024, 3, 13)},
      {"a word typed whole", "tomorrow+2", false, DateOf(2024, 3, 16)},
  };
  const TDateTime before = DateOf(2001, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetDate(before);
    Focus();
    Edit->SelectAll();
    TypeText(c.typed);
    PumpMessages();
    if (c.refused) {
      // Validation has to compare the shown text with the typed keys, because a text like 3/1/1220
      // is a readable date by itself.
      EXPECT_TRUE(RaisesContaining<Exception>([&] { Edit->ValidateEdit(true); }, "Invalid Date")) << Edit->Text();
      EXPECT_EQ(Edit->Date(), before);
    } else {
      Edit->ValidateEdit(true);
      EXPECT_EQ(Edit->Date(), c.expected) << Edit->Text();
    }
    // Throws away the refused text first; otherwise Leave would validate it again and raise
    // outside the check.
    Edit->ResetEditValue();
    Leave();
  }
}

// The keys are followed through caret and editing keys as a plain text box
// takes them: whatever keys made the text, one the mask turned into another
// date than the keys say is refused on leaving, and one that says what the
// keys say is taken. Backspace after a key the mask refused takes back that
// key, as in a plain text box, not the character shown before it.
TEST_F(DateEditTest, ATextTheKeysDoNotSayIsRefusedWhateverKeysMadeIt) {
  // The first three scripts all spell 31/12/2020 by different routes, which has no valid month in
  // m/d/yyyy. In "1/31/2020{HOME}{DEL}3" the month is deleted and a 3 typed in its place, so keys
  // and text agree on 3/31/2020. "5.1.7388{BS}{BS}" comes down to 5.1.73, read as 5 January 2073.
  struct Case {
    const char* name;
    const Locale* locale;
    const char* script;  // typed over the whole text; {END} {HOME} {LEFT} {RIGHT} {BS} {DEL} press keys
    bool refused;
    TDateTime expected;
  } cases[] = {
      {"End between the month's digits", &kEnglish, "3{END}1/12/2020", true, 0},
      {"Backspace, then a digit", &kEnglish, "31/12/2021{BS}0", true, 0},
      {"Home, then a digit before the rest", &kEnglish, "1/12/2020{HOME}3", true, 0},
      {"caret keys through a right date", &kEnglish, "12/31/202{LEFT}{RIGHT}0", false, DateOf(2020, 12, 31)},
      {"a refused key, then Tab", &kEnglish, "3/1/2020x", true, 0},
      {"a refused fifth year digit, Backspace, a digit", &kEnglish, "3/1/20201{BS}5", true, 0},
      {"two refused year digits, Backspace, a digit", &kEnglish, "2/11/793764{BS}3", true, 0},
      {"a refused key, then Backspace", &kEnglish, "3/1/2020x{BS}", true, 0},
      {"a refused key, Left, Delete", &kEnglish, "3/1/20201{LEFT}{DEL}", true, 0},
      // Backspace or Delete deep in the text takes one character and keeps
      // the rest, though the mask can no longer follow it: the keys
      // "7523/2193" show "7/5/2321", and Backspace after its "7" leaves
      // "/5/2321", never an empty text.
      {"Backspace before the separator the mask put in", &kEnglish, "7523/2193"
       "{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{BS}/", true, 0},
      {"Delete of the month, left so", &kEnglish, "1/31/2020{HOME}{DEL}", true, 0},
      {"Delete of the month, a month typed back", &kEnglish, "1/31/2020{HOME}{DEL}3", false, DateOf(2020, 3, 31)},
      {"Backspace in the day, the separator, a day-first text", &kEnglish, "20908/6264"
       "{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{BS}/{END}", true, 0},
      {"Backspace in the month, left so", &kEnglish, "7523/2193"
       "{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{BS}", true, 0},
      {"no day or month 99", &kUkrainian, "99.99.9999", true, 0},
      {"no month 99, mended", &kUkrainian, "99.99{BS}{BS}.9999", true, 0},
      {"no day 99, a refused digit taken back", &kUkrainian, "99.995{BS}.9999", true, 0},
      {"a refused month digit taken back, a short year", &kUkrainian, "5.14{BS}.73", true, 0},
      {"a short year", &kUkrainian, "5.1.73", false, DateOf(2073, 1, 5)},
      {"a short year after a refused digit", &kUkrainian, "5.1.735{BS}", false, DateOf(2073, 1, 5)},
      {"year digits taken back", &kUkrainian, "5.1.7388{BS}{BS}", false, DateOf(2073, 1, 5)},
      {"a refused key, Backspace, a short year", &kUkrainian, "5.1.x{BS}73", true, 0},
  };
  const TDateTime before = DateOf(2001, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(*c.locale);
    Edit->SetDate(before);
    Focus();
    Edit->SelectAll();
    const std::string script = c.script;
    // The loop header has no step because each branch moves i itself: past a run of plain text, or
    // past one closing brace.
    for (size_t i = 0; i < script.size();) {
      if (script[i] != '{') {
        // For the last run find returns npos, which min cuts down to the script's length.
        const size_t next = std::min(script.find('{', i), script.size());
        TypeText(script.substr(i, next - i));
        i = next;
        continue;
      }
      // Each "{" in a script needs its "}", since the position after it is where reading goes on.
      const size_t close = script.find('}', i);
      const std::string key = script.substr(i + 1, close - i - 1);
      i = close + 1;
      // A name that matches none of the five tests falls through to Delete, so a new key name
      // needs its own branch here.
      const uint16_t code = key == "END" ? VK_END : key == "HOME" ? VK_HOME : key == "LEFT" ? VK_LEFT
                            : key == "RIGHT" ? VK_RIGHT : key == "BS" ? VK_BACK : VK_DELETE;
      PressKey(code);
    }
    PumpMessages();
    // Read before validation, which may rewrite the text, so that failure messages show what the
    // keys left behind.
    const std::string shown = Edit->Text();
    if (c.refused) {
      EXPECT_TRUE(RaisesContaining<Exception>([&] { Edit->ValidateEdit(true); }, "Invalid Date"))
          << "'" << shown << "'";
      EXPECT_EQ(Edit->Date(), before) << "'" << shown << "'";
    } else {
      EXPECT_NO_THROW(Edit->ValidateEdit(true)) << shown;
      EXPECT_EQ(Edit->Date(), c.expected) << shown;
    }
    Edit->ResetEditValue();
    Leave();
  }
}

TEST_F(DateEditTest, TheTimeOfDayIsKeptOrDropped) {
  const TDateTime value = DateOf(2005, 3, 4) + 15.5 * kHour;
  // Without SaveTime the value is the whole day.
  Edit->Properties()->SetSaveTime(false);
  Edit->SetEditValue(VarFromDateTime(value));
  // Compared exactly, since a whole day has no fraction to round; the values with a time below
  // allow 1e-9.
  EXPECT_EQ(Edit->EditValue().AsDouble(), DateOf(2005, 3, 4));
  EXPECT_EQ(Edit->SavedTime(), 0);
  // With it, a day typed without a time keeps the time the value had.
  Edit->Properties()->SetSaveTime(true);
  // With the time hidden, the text holds the day alone, so the 15:30 can only come from SavedTime.
  // Typing 3/9/2005 therefore gives 9 March at 15:30.
  Edit->Properties()->SetShowTime(false);
  Edit->SetEditValue(VarFromDateTime(value));
  EXPECT_NEAR(Edit->SavedTime(), 15.5 * kHour, 1e-9);
  TypeAndLeave("3/9/2005");
  EXPECT_NEAR(Edit->Date(), DateOf(2005, 3, 9) + 15.5 * kHour, 1e-9);
}

TEST_F(DateEditTest, ADateOutsideTheBoundsIsClampedWhenTheBoundsDiffer) {
  struct Case {
    const char* name;
    TDateTime date;
    TDateTime expected;
  } cases[] = {
      {"before", DateOf(2023, 6, 1), DateOf(2024, 1, 1)},
      {"after", DateOf(2025, 2, 1), DateOf(2024, 12, 31)},
      {"inside", DateOf(2024, 6, 1), DateOf(2024, 6, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor is shared by the cases, so the last case's bounds are made equal again before
    // SetDate; otherwise the starting date would be clamped at once.
    Edit->Properties()->SetMinDate(0);
    Edit->Properties()->SetMaxDate(0);
    Edit->SetDate(c.date);
    EXPECT_EQ(Edit->Date(), c.date);  // equal bounds: no bounds
    // The maximum goes first, since a 2024 minimum over a maximum of 0 would be an upside-down
    // range for a moment. No SetDate follows: changing the bounds has to move the stored value by
    // itself, so 1 February 2025 ends as 31 December 2024.
    Edit->Properties()->SetMaxDate(DateOf(2024, 12, 31));
    Edit->Properties()->SetMinDate(DateOf(2024, 1, 1));
    EXPECT_EQ(Edit->Date(), c.expected);
  }
}

TEST_F(DateEditTest, AValueThatIsNoDateIsShownAsItIsAndNeverBecomesNow) {
  struct Case {
    const char* name;
    Variant value;
    std::string text;
  };
  const Case cases[] = {
      {"an unreadable text", Variant(std::string("no date")), "no date"},
      {"a day past the calendar", Variant(1e10), "10000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is set while the editor is not focused, so the text checked next is the one shown
    // at rest.
    Leave();
    Edit->SetEditValue(c.value);
    // Finding the text at position 0 is a "starts with" check; anything shown after it is allowed.
    EXPECT_EQ(Edit->Text().rfind(c.text, 0), 0u) << Edit->Text();
    EXPECT_NE(Edit->Date(), DateOf(2024, 3, 13));
    // In and out again without typing: the value is what it was.
    Focus();
    Leave();
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), c.value));
    // Typed over, the text is refused rather than taken for another moment.
    Focus();
    EXPECT_TRUE(RaisesContaining<Exception>(
        [&] {
          Edit->SetText(c.text);
          // Marks the text as the user's change. Without a change the value passes through focus
          // and leaving as it is, as checked just above.
          Edit->SetModifiedAfterEnter(true);
          Edit->ValidateEdit(true);
        },
        "Invalid Date"));
    EXPECT_NE(Edit->Date(), DateOf(2024, 3, 13));
    // The clock stands at 10:00, so today's midnight and the present moment are different values,
    // and each is ruled out separately.
    EXPECT_NE(Edit->Date(), Clock.Now());
    Edit->SetModifiedAfterEnter(false);  // the next case leaves without the error
  }
}

TEST_F(DateEditTest, ThePopupShowsTheValueAndTakesTheChosenDay) {
  Edit->SetEditValue(VarFromDateTime(DateOf(2024, 1, 20) + 9 * kHour));
  Focus();
  ASSERT_TRUE(Open());
  // The same calendar object serves each later opening in this test, so the pointer is fetched
  // once.
  TcxPopupCalendar* calendar = Edit->Calendar();
  EXPECT_EQ(calendar->Parent(), Edit->PopupWindow());
  EXPECT_FALSE(Edit->PopupWindow()->AcceptAllSysKeys()) << "only navigation keys pass with Alt";
  EXPECT_EQ(calendar->SelectDate(), DateOf(2024, 1, 20));
  EXPECT_EQ(calendar->FirstDate(), DateOf(2024, 1, 1));
  // The calendar selects a whole day, while PopupDate keeps the 9:00 that is added back to the day
  // chosen.
  EXPECT_EQ(Edit->PopupDate(), DateOf(2024, 1, 20) + 9 * kHour);
  // Another day clicked: the time of day stays.
  const TRect day = calendar->DayRect(DateOf(2024, 1, 21));
  // The middle of the day's cell, in the calendar's own coordinates.
  MouseClick(calendar, {(day.Left + day.Right) / 2, (day.Top + day.Bottom) / 2});
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
  EXPECT_NEAR(Edit->Date(), DateOf(2024, 1, 21) + 9 * kHour, 1e-9);
  // Enter takes the day the keys moved to.
  ASSERT_TRUE(Open());
  // Sent straight to the calendar: Left moves from the 21st to the 20th, and Enter then stores the
  // 20th with its 9:00.
  calendar->Perform(WM_KEYDOWN, VK_LEFT, 0);
  calendar->Perform(WM_KEYDOWN, VK_RETURN, 0);
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
  EXPECT_NEAR(Edit->Date(), DateOf(2024, 1, 20) + 9 * kHour, 1e-9);
  calendar->Perform(WM_KEYDOWN, VK_RIGHT, 0);  // closed: no change
  EXPECT_NEAR(Edit->Date(), DateOf(2024, 1, 20) + 9 * kHour, 1e-9);
  Edit->SetDate(DateOf(2024, 1, 21) + 9 * kHour);
  // Esc closes without taking the day.
  ASSERT_TRUE(Open());
  // Moves the selection off the stored day, so that Esc has a choice to discard.
  calendar->Perform(WM_KEYDOWN, VK_DOWN, 0);
  calendar->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
  EXPECT_NEAR(Edit->Date(), DateOf(2024, 1, 21) + 9 * kHour, 1e-9);
  // Clear stores Null, Today today.
  ASSERT_TRUE(Open());
  calendar->ClearButton()->Click();
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  ASSERT_TRUE(Open());
  EXPECT_EQ(calendar->SelectDate(), DateOf(2024, 3, 13));  // no date: today
  EXPECT_EQ(Edit->PopupDate(), cxNullDate);
  calendar->TodayButton()->Click();
  PumpMessages();
  // The value was Null, so there is no time of day to keep, and the clock's 10:00 is not taken
  // either: the result is the bare day.
  EXPECT_EQ(Edit->Date(), DateOf(2024, 3, 13));
}

TEST_F(DateEditTest, ThePopupFollowsTheSettings) {
  // Set before the popup opens, because the checks expect the opened calendar to reflect the
  // buttons, look and colour of that moment.
  Edit->Properties()->SetDateButtons({btnToday});
  Edit->Style()->LookAndFeel()->SetKind(lfStandard);
  Focus();
  ASSERT_TRUE(Open());
  TcxPopupCalendar* calendar = Edit->Calendar();
  EXPECT_EQ(calendar->ShowButtons(), TDateButtons{btnToday});
  EXPECT_FALSE(calendar->Flat());
  EXPECT_EQ(calendar->Color(), Edit->Style()->Color());
  // Closes without taking a day, so the test does not end with the popup still open.
  Edit->CloseUp(false);
}

TEST(DateEditRegistration, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxDateEditProperties::StaticClass());
  // Asserted, because a negative index means the class was not found and must not reach
  // GetDescription.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "DateEdit|Represents an edit control with a dropdown calendar");
  EXPECT_EQ(GetClass("TcxDateEdit"), &TcxDateEdit::StaticClass());
}

} // namespace
