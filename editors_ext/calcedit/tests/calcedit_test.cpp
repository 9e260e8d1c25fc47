// The calc edit: its settings, registration and streaming; numbers read
// and shown under injected regional settings; the characters typing may
// add; and the keypad popup: opening, keys, leaving with Enter, Esc, F4
// and "=", and an error left on the keypad.
#include "editors_ext/calcedit/calcedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editors/formats/formatcontroller.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors/properties/registeredproperties.h"
#include "editors_ext/calcedit/popupcalculator.h"
#include "platform/classes/filer.h"
#include "platform/controls/application.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

using B = TcxCalcButton;

// Checks the calc edit at two levels: bare properties objects for settings and number texts, then
// a real edit on a shown form, driven by keys, messages and the clipboard. The form tests share a
// fixture that focuses the edit and turns off the popup's modal loop, so that the test itself
// sends the input and pumps the messages. Many tests are tables of named cases, with the regional
// settings overridden where the number format matters.
TEST(CalcEditProperties, DefaultsPrecisionAndAssign) {
  TcxCalcEditProperties p(nullptr);
  EXPECT_TRUE(p.BeepOnError());
  EXPECT_EQ(p.Precision(), 13);
  // MaxLength follows Precision and is two more: 13 gives 15 here, and 5 gives 7 below.
  EXPECT_EQ(p.MaxLength(), 15);
  EXPECT_FALSE(p.QuickClose());
  EXPECT_FALSE(p.PopupSizeable());
  EXPECT_FALSE(p.ImmediateDropDown());
  EXPECT_TRUE(p.ValidateOnEnter());
  EXPECT_TRUE(p.PostPopupValueOnClose());
  p.SetPrecision(5);
  EXPECT_EQ(p.MaxLength(), 7);
  p.SetQuickClose(true);
  p.SetBeepOnError(false);
  TcxCalcEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_EQ(copy.Precision(), 5);
  // The length derived from the precision must arrive in the copy too, not stay at the default 15.
  EXPECT_EQ(copy.MaxLength(), 7);
  EXPECT_TRUE(copy.QuickClose());
  EXPECT_FALSE(copy.BeepOnError());
}

TEST(CalcEditProperties, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxCalcEditProperties::StaticClass());
  // Asserted rather than expected, so that a negative index never reaches GetDescription.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "CalcEdit|Represents an edit control with a dropdown calculator window");
  EXPECT_EQ(GetClass("TcxCalcEdit"), &TcxCalcEdit::StaticClass());
}

// The rule is the currency editor's; here the texts typing passes through.
TEST(CalcEditProperties, FloatTextsUnderRegionalSettings) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    std::string text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"Ukrainian comma and blank thousands", UkrainianSettings(), "1 234,5", true, 1234.5},
      {"beyond 1.7E308", EnglishSettings(), "1.71E308", false, 0},
      {"a lone minus", EnglishSettings(), "-", false, 0},
      {"an open exponent", EnglishSettings(), "1E", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    // Starts at -1 so that a refused text proves it sets the value: those cases expect 0, and an
    // untouched -1 would fail.
    double value = -1;
    EXPECT_EQ(TcxCustomCalcEditProperties::IsValidFloatText(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(CalcEditProperties, DisplayTextsUnderRegionalSettings) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    bool focused;
    Variant value;
    std::string text;
  };
  const Case cases[] = {
      {"null", EnglishSettings(), false, Null(), ""},
      {"an empty text", EnglishSettings(), true, Variant(std::string()), ""},
      {"focused: the plain number", EnglishSettings(), true, Variant(1234.5), "1234.5"},
      {"focused: the Ukrainian plain number", UkrainianSettings(), true, Variant(1234.5), "1234,5"},
      {"focused: the shortest text", EnglishSettings(), true, Variant(0.1), "0.1"},
      {"not focused", EnglishSettings(), false, Variant(-2.25), "-2.25"},
      {"not focused, Ukrainian", UkrainianSettings(), false, Variant(-2.25), "-2,25"},
      {"a text that is no number", EnglishSettings(), true, Variant(std::string("abc")), ""},
      {"a text that is no number, not focused", EnglishSettings(), false, Variant(std::string("abc")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    // Freed after the override is in place, so that nothing the controller took from another
    // case's settings shapes this text.
    cxFreeFormatController();
    TcxCalcEditProperties p(nullptr);
    Variant display;
    // Null, an empty text and a text that is no number must all show as empty, never as "0" or as
    // the raw text.
    p.PrepareDisplayValue(c.value, display, c.focused);
    EXPECT_EQ(display.AsString(), c.text);
  }
  // Leaves no controller made under these settings to the tests that follow.
  cxFreeFormatController();
}

// Shows a form with one focused calc edit on it. The form owns the edit, so Edit is a plain
// pointer that is valid only as long as Form is.
class CalcEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TcxCalcEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetName("Amount");
    Edit->SetBounds(10, 10, 150, 21);
    Form->Show();
    Edit->SetFocus();
    // Lets the messages from showing and focusing run out before a test begins to send its own
    // input.
    PumpMessages();
    // The popup's own message loop would hold the test: it is driven from
    // here.
    Edit->PopupWindow()->SetModalLoop(false);
  }
  // Opens the popup and waits for it. The keypad must have the focus on return, since text typed
  // afterwards goes to the focused window. A failed ASSERT ends only this helper, as gtest's fatal
  // checks return from the function they stand in.
  void Open() {
    Edit->DropDown();
    ASSERT_TRUE(PumpUntil([&] { return Edit->HasPopupWindow(); }));
    ASSERT_TRUE(Edit->Calculator()->Focused());
  }
  TFormPtr<TForm> Form;
  TcxCalcEdit* Edit = nullptr;
};

TEST_F(CalcEditTest, TextsBecomeValues) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    std::string text;
    Variant value;
  };
  const Case cases[] = {
      {"a number", EnglishSettings(), "12.5", Variant(12.5)},
      {"a Ukrainian number", UkrainianSettings(), "12,5", Variant(12.5)},
      {"blanks around", EnglishSettings(), " 7 ", Variant(7.0)},
      {"empty is null", EnglishSettings(), "", Null()},
      {"blanks are null", EnglishSettings(), "   ", Null()},
      {"no number is null", EnglishSettings(), "abc", Null()},
      {"beyond the range is null", EnglishSettings(), "1E400", Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    Variant value;
    Edit->DisplayValueToEditValue(Variant(c.text), value, true);
    // Whether both are Null is settled first, so that AsDouble is compared only where both sides
    // hold a number.
    ASSERT_EQ(VarIsNull(value), VarIsNull(c.value));
    if (!VarIsNull(c.value)) { EXPECT_EQ(value.AsDouble(), c.value.AsDouble()); }
  }
}

TEST_F(CalcEditTest, ClearingTheTextStoresNullAndValueReadsZero) {
  Edit->SetValue(2.5);
  EXPECT_EQ(Edit->EditValue().AsDouble(), 2.5);
  EXPECT_EQ(Edit->Text(), "2.5");
  // The arguments are start and length: 0 and 3 cover the whole of "2.5".
  Edit->SetSelection(0, 3);
  PressKey(VK_DELETE);
  PressKey(VK_RETURN);  // validates
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  // Value reads 0 for Null as well, so only EditValue tells an empty edit from one that holds 0.
  EXPECT_EQ(Edit->Value(), 0);
}

TEST_F(CalcEditTest, TypingKeepsTheTextANumberOfAtMostPrecisionDigits) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    int precision;
    std::string start;
    int caret;
    std::string typed;
    std::string text;
    int beeps;
  };
  const Case cases[] = {
      {"a fourth digit beeps", EnglishSettings(), 3, "", 0, "1234", "123", 1},
      {"a third decimal beeps", EnglishSettings(), 3, "", 0, "1.234", "1.23", 1},
      {"a minus into an empty text", EnglishSettings(), 13, "", 0, "-", "-", 0},
      {"a second minus beeps", EnglishSettings(), 13, "", 0, "--", "-", 1},
      {"a comma is the decimal point", EnglishSettings(), 13, "", 0, "1,5", "1.5", 0},
      {"a point is the Ukrainian decimal comma", UkrainianSettings(), 13, "", 0, "1.5", "1,5", 0},
      {"letters beep", EnglishSettings(), 13, "", 0, "4x2", "42", 1},
      {"a second decimal separator beeps", EnglishSettings(), 13, "", 0, "1.5.", "1.5", 1},
      {"an exponent after digits", EnglishSettings(), 13, "15", 1, "E", "1E5", 0},
      {"an exponent typed with its sign", EnglishSettings(), 13, "", 0, "1E-4", "1E-4", 0},
      {"an exponent past the value's range is typed", EnglishSettings(), 13, "", 0, "1E-400", "1E-400", 0},
      {"an exponent with a plus", UkrainianSettings(), 13, "", 0, "2,5e+3", "2,5e+3", 0},
      {"an exponent first beeps", EnglishSettings(), 13, "", 0, "E1", "1", 1},
      {"a second exponent beeps", EnglishSettings(), 13, "", 0, "1E5E", "1E5", 1},
      {"a sign after the exponent's digits beeps", EnglishSettings(), 13, "", 0, "1E5-", "1E5", 1},
      {"typing over a selection", EnglishSettings(), 3, "999", -1, "12", "12", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    // Set before the start text, so that the typing below is judged by this case's precision and
    // not by the previous one's.
    Edit->Properties()->SetPrecision(static_cast<uint8_t>(c.precision));
    Edit->SetText(c.start);
    // A caret of -1 stands for selecting the whole text. "999" already fills a precision of 3, so
    // "12" goes in without a beep only because the selected digits are counted as replaced.
    if (c.caret < 0)
      Edit->SelectAll();
    else
      Edit->SetSelection(c.caret, 0);
    // Created after the text and caret are set, so that it counts the beeps of the typing alone.
    TCountingBeep beeps;
    // Digits are counted, not characters: at precision 3, "1.234" keeps "1.23", where the
    // separator takes no place, and the 4 is refused with one beep.
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), c.text);
    EXPECT_EQ(beeps.Count(), c.beeps);
  }
}

TEST_F(CalcEditTest, TheKeypadComputesOnTheTextAndEnterPostsIt) {
  // With ImmediatePost on, a value posted too early would show in Value while the keypad is still
  // open.
  Edit->Properties()->SetImmediatePost(true);
  Edit->SetValue(12);
  Open();
  EXPECT_EQ(Edit->PopupWindow()->AcceptAllSysKeys(), false);
  // "+" keeps 12 as the first operand and 3 starts a new number, so the edit shows "3" and the 12
  // is only in the keypad.
  TypeText("+3");
  EXPECT_EQ(Edit->Text(), "3");
  EXPECT_EQ(Edit->Value(), 12) << "nothing is posted while the keypad works";
  // Enter computes 12 + 3 when the key goes down and closes the popup on its character, hence the
  // pumping before the popup is looked for.
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
  EXPECT_EQ(Edit->Text(), "15");
  EXPECT_EQ(Edit->Value(), 15) << "posted on closing";
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelLength(), 2) << "AutoSelect selects the result";
}

TEST_F(CalcEditTest, EscDropsWhatTheKeypadComputed) {
  Edit->Properties()->SetImmediatePost(true);
  Edit->SetValue(12);
  Open();
  // 12 * 4 puts 48 into the edit's text. QuickClose is off by default, so "=" leaves the popup
  // open for Esc to close.
  TypeText("*4=");
  EXPECT_EQ(Edit->Text(), "48");
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
  EXPECT_EQ(Edit->Text(), "12");
  EXPECT_EQ(Edit->Value(), 12);
  // Esc must undo the modified mark along with the text, since the keypad sets it with each
  // display text it writes.
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
}

// Leaving this way accepts the display as it stands and computes nothing more: after "7+1" the
// edit keeps "1", not 8, because the addition is still pending. In the last case 2 - 3 gives -1
// and -1 / 3 gives thirteen threes, a text of 16 characters where MaxLength is 15.
TEST_F(CalcEditTest, KeysThatLeaveTheKeypadKeepingTheResult) {
  struct Case {
    const char* name;
    bool quickClose;
    std::string typed;
    uint16_t key;
    TShiftState shift;
    bool open;
    std::string text;
  };
  const Case cases[] = {
      {"F4", false, "7+1", VK_F4, {}, false, "1"},
      {"Alt+Up", false, "7+1", VK_UP, {ssAlt}, false, "1"},
      {"Alt+Down", false, "7+1", VK_DOWN, {ssAlt}, false, "1"},
      {"= stays open", false, "7+1=", 0, {}, true, "8"},
      {"= with QuickClose", true, "7+1=", 0, {}, false, "8"},
      {"a result longer than MaxLength stays whole", false, "2-3=/3=", VK_F4, {}, false, "-0.3333333333333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetQuickClose(c.quickClose);
    Edit->SetText("");
    Open();
    TypeText(c.typed);
    // A key of 0 means that the typed text alone must close the popup or leave it open.
    if (c.key) PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_EQ(Edit->HasPopupWindow(), c.open);
    EXPECT_EQ(Edit->Text(), c.text);
    // The case that stays open is closed here, so that the next one begins with a closed popup.
    if (Edit->HasPopupWindow()) Edit->CloseUp(true);
  }
}

// Each case brings the keypad to its error and then accepts it. 1E300 * 987654321 is about
// 9.9E308, past the largest double of about 1.8E308. 1E-300 divided by 1E12 gives 1E-312, which a
// double still holds in reduced precision; the second division gives 1E-324, which would round to
// 0.
TEST_F(CalcEditTest, AnErrorLeftOnTheKeypadBecomesZero) {
  struct Case {
    const char* name;
    double start;
    std::string typed;
  };
  const Case cases[] = {
      {"division by zero", 5, "/0="},
      {"a product beyond the value's range", 1E300, "*987654321="},
      {"a negative product beyond the range", -1E300, "*987654321="},
      // Below the smallest double the result would be stored as 0.
      {"a quotient below the smallest double", 1E-300, "/1000000000000=/1000000000000="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetValue(c.start);
    Open();
    TypeText(c.typed);
    EXPECT_EQ(Edit->Text(), "Error");
    // Closes with accept while the display reads "Error": that word must neither stay in the edit
    // nor be stored.
    Edit->CloseUp(true);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), "0");
    // Null is ruled out first, because Value would read 0 for it too and hide the difference.
    ASSERT_FALSE(VarIsNull(Edit->EditValue()));
    EXPECT_EQ(Edit->Value(), 0);
  }
}

TEST_F(CalcEditTest, ANumberBeyondTheValuesRangeIsRefusedNotStoredAsNull) {
  TMemoryClipboard memory;
  // Puts a clipboard in memory behind Clipboard(), so that the test neither reads nor changes the
  // desktop's own.
  TServiceOverride<TClipboardService> use(memory);
  // A paste goes through the keypad, which takes no number the value
  // cannot hold: it shows 0, as for any text it cannot take.
  Edit->SetValue(2);
  Edit->SelectAll();
  Clipboard()->SetAsText("1E400");
  // Goes to the window that has the keyboard focus, as a paste from outside the program's own key
  // handling would.
  SendMessageW(GetFocus(), WM_PASTE, 0, 0);
  PumpMessages();
  EXPECT_EQ(Edit->Text(), "0");
  // A text replaced in the edit's window is refused on validation.
  Edit->SetValue(2);
  Edit->SelectAll();
  // EM_REPLACESEL puts the text in without key presses, so the typing rules do not see it and
  // validation is the first to judge the number.
  SendMessageW(GetFocus(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"-2E308"));
  PumpMessages();
  ASSERT_EQ(Edit->Text(), "-2E308");
  EXPECT_RAISES(Exception, Edit->ValidateEdit(true), "Value out of bounds");
  // A refusal must leave the stored value alone: neither Null nor a number cut to the range.
  EXPECT_EQ(Edit->Value(), 2);
  // So is a number other than 0 too small for a double: it is not 0.
  Edit->SelectAll();
  SendMessageW(GetFocus(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1E-400"));
  PumpMessages();
  ASSERT_EQ(Edit->Text(), "1E-400");
  // Converted to a double, 1E-400 would become 0, so taking it would store a 0 that nobody
  // entered.
  EXPECT_RAISES(Exception, Edit->ValidateEdit(true), "Value out of bounds");
  EXPECT_EQ(Edit->Value(), 2);
}

// A number typed with an exponent is kept as typed until the editor is
// left: one past the value's range, or an exponent left open, is refused
// with a message and the value stays.
TEST_F(CalcEditTest, ATypedExponentIsKeptAndOutOfRangeRefusedOnLeaving) {
  struct Case {
    const char* name;
    std::string typed;
    const char* error;  // nullptr: taken as `value`
    double value;
  };
  const Case cases[] = {
      {"below the smallest double", "1E-400", "Value out of bounds", 2},
      {"beyond the largest double", "-2E308", "Value out of bounds", 2},
      {"an exponent left open", "1E-", "Invalid input value. Use escape key to abandon changes", 2},
      {"a small number", "1E-300", nullptr, 1E-300},
      {"a large number", "-1.5E+300", nullptr, -1.5E+300},
  };
  // One override serves all cases, since each text is written with the English decimal point.
  TFormatSettingsOverride use(EnglishSettings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from 2, so a refused text must still find 2 in Value at the end.
    Edit->SetValue(2);
    Edit->SelectAll();
    TypeText(c.typed);
    PumpMessages();
    // Checked before validation: typing alone must neither refuse nor rewrite the number, not even
    // the open "1E-".
    ASSERT_EQ(Edit->Text(), c.typed);
    if (c.error) {
      EXPECT_RAISES(Exception, Edit->ValidateEdit(true), c.error);
      EXPECT_EQ(Edit->Text(), c.typed) << "the text stays for the user to mend";
    } else {
      EXPECT_TRUE(Edit->ValidateEdit(true));
    }
    // Holds for both outcomes: the number typed when it was taken, the earlier 2 when it was
    // refused.
    EXPECT_EQ(Edit->Value(), c.value);
  }
}

// A number past the range refused on leaving stays in the edit for the user
// to mend, whichever way the edit was left and with the keypad open too:
// the focus that comes back with the message finds the text as it was.
TEST_F(CalcEditTest, ARefusedNumberStaysInTheEditOnEveryWayOut) {
  // One way of leaving the edit. It gets the form and a second control, and uses whichever of them
  // it needs.
  struct Way {
    const char* name;
    std::function<void(TForm*, TEdit*)> leave;
  };
  const Way ways[] = {
      {"the form closes", [](TForm* form, TEdit*) { form->Close(); }},
      {"the focus moves", [](TForm*, TEdit* other) { other->SetFocus(); }},
      {"a click elsewhere", [](TForm*, TEdit* other) { MouseClick(other, TPoint{5, 5}); }},
  };
  TFormatSettingsOverride use(EnglishSettings());
  // A second control on the same form, owned by it, to take the focus or the click.
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 100, 100, 21);
  for (const Way& w : ways) {
    // Each way out runs twice, because an open popup has to close as well and must not take the
    // refused text with it.
    for (const bool keypad : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (keypad ? ", the keypad open" : ""));
      // A value near the top of the range but inside it, so that the check at the end can tell it
      // from Null, from 0 and from the refused number.
      Edit->SetValue(1E300);
      Edit->SetFocus();
      PumpMessages();
      Edit->SelectAll();
      // The typed comma becomes the English decimal point, hence "1.71E709" below.
      TypeText("1,71E709");
      PumpMessages();
      ASSERT_EQ(Edit->Text(), "1.71E709");
      if (keypad) Open();
      std::string error;
      // The refusal can surface in two places: here when it is raised while a message is handled,
      // or in the catch below when it comes straight out of the call. Both fill the same variable.
      Application->OnException = [&](TObject*, const Exception& e) { error = e.Message(); };
      try {
        w.leave(Form.get(), other);
        PumpMessages();
      } catch (const Exception& e) {
        error = e.Message();
      }
      // Must be cleared in each round: the handler holds a reference to error, which goes out of
      // scope when the round ends.
      Application->OnException = nullptr;
      EXPECT_EQ(error, "Value out of bounds");
      // Closing the form is one of the ways out, and the refusal has to stop it.
      EXPECT_TRUE(Form->Visible());
      EXPECT_FALSE(Edit->HasPopupWindow());
      EXPECT_EQ(Edit->Text(), "1.71E709");
      EXPECT_EQ(Edit->Value(), 1E300);
    }
  }
}

TEST_F(CalcEditTest, TheKeypadTakesTheSettingsAndAReadOnlyEditNeverOpens) {
  Edit->Properties()->SetPrecision(4);
  Edit->Properties()->SetBeepOnError(false);
  // Precision and BeepOnError are set on the properties alone; the keypad must follow without a
  // call of its own.
  EXPECT_EQ(Edit->Calculator()->Precision(), 4);
  EXPECT_FALSE(Edit->Calculator()->BeepOnError());
  EXPECT_EQ(Edit->Properties()->PopupControl(), Edit->Calculator());
  Edit->Properties()->SetReadOnly(true);
  EXPECT_FALSE(Edit->CanDropDown());
  // F4 is tried as well as CanDropDown, so that the key cannot open the popup past the read-only
  // setting.
  PressKey(VK_F4);
  PumpMessages();
  EXPECT_FALSE(Edit->HasPopupWindow());
}

TEST_F(CalcEditTest, APasteGoesThroughTheKeypad) {
  TMemoryClipboard memory;
  TServiceOverride<TClipboardService> use(memory);
  Edit->SetText("1");
  Clipboard()->SetAsText("$2.5");
  Edit->PasteFromClipboard();
  // The keypad takes out the currency string before it converts, so "$2.5" becomes 2.5.
  EXPECT_EQ(Edit->Text(), "2.5");
  Clipboard()->SetAsText("two");
  Edit->PasteFromClipboard();
  // A word converts to 0 and replaces the 2.5; it neither leaves the old number nor empties the
  // edit.
  EXPECT_EQ(Edit->Text(), "0");
  // The paste keys too: the edit's window would take a text that is no
  // number, which would then be stored as Null.
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
  };
  const Case keys[] = {{"Ctrl+V", 'V', {ssCtrl}}, {"Shift+Insert", VK_INSERT, {ssShift}}};
  // The edit's window then counts characters against its MaxLength.
  Edit->Properties()->SetPrecision(12);
  for (const Case& c : keys) {
    SCOPED_TRACE(c.name);
    Edit->SetText("1");
    // With everything selected, a paste handled by the edit's window would leave "two", which the
    // "0" below rules out.
    Edit->SelectAll();
    Clipboard()->SetAsText("two");
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), "0");
    Clipboard()->SetAsText("$2.5");
    // Nothing is selected again: the keypad writes the whole display, so "0" gives way to "2.5"
    // instead of being joined to it.
    PressKey(c.key, c.shift);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), "2.5");
  }
}

TEST_F(CalcEditTest, StreamedWithItsSettings) {
  Edit->Properties()->SetPrecision(6);
  Edit->Properties()->SetQuickClose(true);
  Edit->SetValue(3.5);
  std::string text = WriteComponentText(Form.get());
  EXPECT_NE(text.find("Properties.Precision = 6"), std::string::npos) << text;
  // The blank before Value keeps the search from matching a property whose name merely ends in
  // Value, such as EditValue.
  EXPECT_EQ(text.find(" Value ="), std::string::npos) << "Value is not stored";
  EXPECT_EQ(text.find("TcxPopupCalculator"), std::string::npos) << "the keypad is the edit's own";
  // Read into a second, empty form, so that everything found there comes from the text.
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TcxCalcEdit*>(copy->FindComponent("Amount"));
  // Null covers both a missing component and one of another class; the checks below need the
  // pointer.
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Properties()->Precision(), 6);
  // MaxLength comes back in step with the precision that was read, 6 + 2.
  EXPECT_EQ(read->Properties()->MaxLength(), 8);
  EXPECT_TRUE(read->Properties()->QuickClose());
  EXPECT_EQ(read->Value(), 3.5);
  // The edit read back has a keypad of its own, which must have received the precision during
  // reading.
  EXPECT_EQ(read->Calculator()->Precision(), 6);
}

} // namespace
