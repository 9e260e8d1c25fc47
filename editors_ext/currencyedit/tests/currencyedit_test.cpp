// The currency editor: amounts parsed and shown under injected regional
// settings, the characters typing may add, the null text, the bounds,
// pastes that must stay numbers, format changes and registration.
#include "editors_ext/currencyedit/currencyedit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editors/formats/formatcontroller.h"
#include "editors/formats/tests/regionalsettings.h"
#include "editors/properties/registeredproperties.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/services.h"
#include "platform/rtl/variant.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Checks the currency editor from the bare text parser up to a live control. The plain tests call
// the parser, the properties and the class registry directly; the fixture's tests drive a focused
// editor on a shown form with typed keys, pastes and validation. Where a result depends on the
// regional settings, a scoped override supplies them, and tests that also need the display format
// free the shared format controller so that the next one is built from those settings. Table cases
// in a fixture test share one editor, so each case first sets the state it relies on.
TEST(CurrencyValue, TextsBecomeAmountsUnderRegionalSettings) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    std::string text;
    bool ok;
    double value;
  };
  // The limits are tested from both sides: 1.71E308 is refused although a double could still hold
  // it, and 1E-325 is refused rather than rounded to 0. A zero is judged by its digits, so
  // 0.00E-6000 is a valid 0 while 1E-6000 is no amount.
  const Case cases[] = {
      {"plain", EnglishSettings(), "12.5", true, 12.5},
      {"thousands removed", EnglishSettings(), "1,234.5", true, 1234.5},
      {"Ukrainian decimal comma and blank thousands", UkrainianSettings(), "1 234,5", true, 1234.5},
      {"a point is no Ukrainian decimal", UkrainianSettings(), "12.5", false, 0},
      {"zero", EnglishSettings(), "0", true, 0},
      {"an exponent", EnglishSettings(), "1.5E3", true, 1500},
      {"the largest accepted", EnglishSettings(), "1.7E308", true, 1.7E308},
      {"beyond 1.7E308", EnglishSettings(), "1.71E308", false, 0},
      {"the smallest accepted", EnglishSettings(), "5E-324", true, 5E-324},
      {"below the smallest", EnglishSettings(), "1E-325", false, 0},
      {"an exponent below the extended range", EnglishSettings(), "1E-6000", false, 0},
      {"an exponent at the extended range's end", EnglishSettings(), "-2.5E-4990", false, 0},
      {"zero with an exponent", EnglishSettings(), "0.00E-6000", true, 0},
      {"letters", EnglishSettings(), "abc", false, 0},
      {"empty", EnglishSettings(), "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    // Starting at -1 shows that a refused text sets the value to 0: an untouched -1 would fail the
    // comparison below.
    double value = -1;
    EXPECT_EQ(TextToCurrencyValue(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(CurrencyEditProperties, DisplayTextsUnderRegionalSettings) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    bool nullable;
    std::string nullString, displayFormat;
    bool focused;
    Variant value;
    std::string text;
  };
  // Some expected texts pin down rounding and digits. 2.25 in the format "0.0" gives "2,3", so a
  // half is rounded away from zero, not to the even digit. A raw Currency counts ten-thousandths:
  // -123450 is -12.345, and the focused text shows all three decimals although DecimalPlaces is 2.
  const Case cases[] = {
      {"the locale's currency format", EnglishSettings(), true, "", "", false, Variant(1234.5), "$1,234.50"},
      {"Ukrainian currency after the number", UkrainianSettings(), true, "", "", false, Variant(-1234.5),
       "-1 234,50 грн."},
      {"an own format", UkrainianSettings(), true, "", "0.0", false, Variant(2.25), "2,3"},
      {"focused: the plain number", UkrainianSettings(), true, "", "", true, Variant(1234.5), "1234,5"},
      {"focused: every digit of a float", EnglishSettings(), true, "", "", true, Variant(12345678901234.56),
       "12345678901234.56"},
      {"focused: the shortest text of a float", EnglishSettings(), true, "", "", true, Variant(0.1), "0.1"},
      {"focused: every digit of the largest Currency", EnglishSettings(), true, "", "", true,
       Variant(Currency::FromRaw(INT64_MAX)), "922337203685477.5807"},
      {"focused: a Ukrainian Currency", UkrainianSettings(), true, "", "", true,
       Variant(Currency::FromRaw(-123450)), "-12,345"},
      {"null shows the null text", EnglishSettings(), true, "none", "", false, Null(), "none"},
      {"an empty text shows the null text", EnglishSettings(), true, "none", "", false, Variant(std::string()),
       "none"},
      {"null without Nullable shows 0", EnglishSettings(), false, "none", "", false, Null(), "0"},
      {"null focused is empty", EnglishSettings(), true, "none", "", true, Null(), ""},
      {"no number is shown as it is", EnglishSettings(), true, "", "", false, Variant(std::string("abc")), "abc"},
      {"no number focused is empty", EnglishSettings(), true, "", "", true, Variant(std::string("abc")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    cxFreeFormatController();  // the next one reads these settings
    TcxCurrencyEditProperties p(nullptr);
    p.SetNullable(c.nullable);
    p.SetNullString(c.nullString);
    // An empty format in the table means that none is set, which leaves DisplayFormat() to fall
    // back to the controller's currency format.
    if (!c.displayFormat.empty()) p.SetDisplayFormat(c.displayFormat);
    Variant display;
    p.PrepareDisplayValue(c.value, display, c.focused);
    EXPECT_EQ(display.AsString(), c.text);
  }
  // The last controller was built from a case's settings; freeing it keeps them from reaching
  // later tests.
  cxFreeFormatController();
}

TEST(CurrencyEditProperties, DisplayFormatFollowsAFormatChangeAndIsStoredOnlyWhenSet) {
  // Overrides the settings with a copy of themselves, so that the direct writes to
  // FormatSettings() below are undone when the test ends.
  TFormatSettingsOverride keep(FormatSettings());
  cxFreeFormatController();
  TcxCurrencyEditProperties p(nullptr);
  EXPECT_FALSE(p.IsDisplayFormatStored());
  EXPECT_EQ(p.DisplayFormat(), cxGetFormatController()->CurrencyDisplayFormat());
  int changes = 0;
  p.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  // The controller re-reads the settings on the system's change notice;
  // the properties then take its new currency format.
  FormatSettings().CurrencyString = "€";
  FormatSettings().CurrencyFormat = 1;
  // Called directly, in place of the notice that would come through the controller.
  p.FormatChanged();
  EXPECT_EQ(changes, 1);
  // Nobody called SetDisplayFormat: taking over the controller's format is itself what marks it
  // assigned, and from then on it counts as stored.
  EXPECT_TRUE(p.IsDisplayFormatStored());
  TcxCurrencyEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_EQ(copy.DisplayFormat(), p.DisplayFormat());
  // The copy takes over the assigned mark along with the text; otherwise it would fall back to the
  // controller's format later on.
  EXPECT_TRUE(copy.IsDisplayFormatStored());
  cxFreeFormatController();
}

// Gives each test a new form with one focused editor. The form is shown before the focus is set,
// since a hidden window cannot take it, and the messages are pumped so that the editor has handled
// the focus change before the test body starts.
class CurrencyEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 200);
    Edit = new TcxCurrencyEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetName("Amount");
    Edit->SetBounds(10, 10, 150, 21);
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  // Owned by Form, which is passed to its constructor, so it is valid only as long as Form is and
  // must not be deleted here.
  TcxCurrencyEdit* Edit = nullptr;
};

TEST_F(CurrencyEditTest, TypingKeepsTheTextANumberOfAtMostTheDecimalPlaces) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    bool thousands;
    std::string start;
    int caret;
    std::string typed;
    std::string text;
    int beeps;
  };
  // Each key is judged by the text it would produce. "1.234" stops at "1.23" with one beep, as the
  // 4 would be a third decimal; a point put after the 1 of "1234" would give "1.234" and is
  // refused for the same reason. An E typed at caret 3 of "1.53" turns it into "1.5E3", where the
  // 3 belongs to the exponent and no longer counts as a decimal.
  const Case cases[] = {
      {"a third decimal beeps", EnglishSettings(), false, "", 0, "1.234", "1.23", 1},
      {"a comma is the decimal point", EnglishSettings(), false, "", 0, "1,5", "1.5", 0},
      {"a point is the Ukrainian decimal comma", UkrainianSettings(), false, "", 0, "1.5", "1,5", 0},
      {"a minus into an empty text", EnglishSettings(), false, "", 0, "-7", "-7", 0},
      {"digits after the exponent do not count", EnglishSettings(), false, "1.53", 3, "E", "1.5E3", 0},
      {"an exponent typed with its sign", EnglishSettings(), false, "", 0, "1.5E-3", "1.5E-3", 0},
      {"a second exponent beeps", EnglishSettings(), false, "", 0, "1E5e", "1E5", 1},
      {"letters beep", EnglishSettings(), false, "", 0, "4x2", "42", 1},
      {"a second minus beeps", EnglishSettings(), false, "", 0, "--", "-", 1},
      {"with thousands on the comma stays a comma", EnglishSettings(), true, "", 0, "1,000", "1,000", 0},
      {"a point typed first", EnglishSettings(), false, "", 0, ".25", ".25", 0},
      {"a comma typed first in Ukrainian", UkrainianSettings(), false, "", 0, ",5", ",5", 0},
      {"a point after the minus", EnglishSettings(), false, "-", 1, ".5", "-.5", 0},
      {"a point at the end", EnglishSettings(), false, "12", 2, ".", "12.", 0},
      {"a point before the decimals", EnglishSettings(), false, "25", 0, ".", ".25", 0},
      {"a point in the middle", EnglishSettings(), false, "125", 1, ".", "1.25", 0},
      {"a point before an exponent", EnglishSettings(), false, "1E3", 1, ".5", "1.5E3", 0},
      {"a second point beeps", EnglishSettings(), false, ".", 1, ".", ".", 1},
      {"a point in the exponent beeps", EnglishSettings(), false, "1E3", 3, ".", "1E3", 1},
      {"a point leaving three decimals beeps", EnglishSettings(), false, "1234", 1, ".", "1234", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(c.settings);
    // Set for every case because the editor is shared: with the thousand separator on, a typed
    // comma stays a comma instead of becoming the decimal point.
    Edit->Properties()->SetUseThousandSeparator(c.thousands);
    Edit->SetText(c.start);
    Edit->SetSelection(c.caret, 0);
    // A new counter per case, created after the text and caret are set, so that it counts the
    // beeps of the typed keys.
    TCountingBeep beeps;
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), c.text);
    EXPECT_EQ(beeps.Count(), c.beeps);
  }
}

TEST_F(CurrencyEditTest, TextsBecomeValuesWithTheNullText) {
  struct Case {
    const char* name;
    bool nullable;
    std::string text;
    Variant value;
  };
  const Case cases[] = {
      {"a number", true, "12.5", Variant(12.5)},
      {"empty is null", true, "", Null()},
      {"empty without Nullable is 0", false, "", Variant(0.0)},
      {"the null text is null even as a number", true, "0", Null()},
      {"the null text without Nullable is 0", false, "0", Variant(0.0)},
      {"no number is null", true, "abc", Null()},
  };
  // A null text that is also a number shows which rule wins: with Nullable on, "0" means Null;
  // with it off, the same text is the amount 0.
  Edit->Properties()->SetNullString("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetNullable(c.nullable);
    Variant value;
    Edit->DisplayValueToEditValue(Variant(c.text), value, true);
    // Nullness is compared first, as only a value that is not Null has a number to compare.
    EXPECT_EQ(VarIsNull(value), VarIsNull(c.value));
    if (!VarIsNull(c.value)) { EXPECT_EQ(value.AsDouble(), c.value.AsDouble()); }
  }
}

TEST_F(CurrencyEditTest, AnEditChangesOnlyTheDigitTyped) {
  struct Case {
    const char* name;
    Variant value;
    std::string shown;
    std::string edited;
    Variant stored;
  };
  const Case cases[] = {
      {"a float of 16 digits", Variant(12345678901234.56), "12345678901234.56", "12345678901234.57",
       Variant(12345678901234.57)},
      {"the largest Currency", Variant(Currency::FromRaw(INT64_MAX)), "922337203685477.5807",
       "922337203685477.5806", Variant(Currency::FromRaw(INT64_MAX - 1))},
  };
  TFormatSettingsOverride use(EnglishSettings());
  cxFreeFormatController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A Currency has four decimals. With the default of two, replacing the last digit of
    // "922337203685477.5807" would leave too many decimals and the key would be refused.
    Edit->Properties()->SetDecimalPlaces(4);
    Edit->SetEditValue(c.value);
    EXPECT_EQ(Edit->Text(), c.shown);
    // Selects just the last character, so the single key typed next replaces it: for the 17
    // characters of "12345678901234.56" that is position 16, and typing 7 gives
    // "12345678901234.57".
    Edit->SetSelection(static_cast<int>(c.shown.size()) - 1, 1);
    TypeText(c.edited.substr(c.edited.size() - 1));
    PumpMessages();
    ASSERT_EQ(Edit->Text(), c.edited);
    Edit->ValidateEdit(true);
    // The value must keep its type too: a Currency that came back as a float could not hold all
    // its digits.
    EXPECT_EQ(VarType(Edit->EditValue()), VarType(c.stored));
    EXPECT_EQ(VarToStr(Edit->EditValue()), VarToStr(c.stored));
    // Doubles near 9.2E14 are 0.125 apart, so the Currency amounts ending in .5807 and .5806 turn
    // into the same double. Comparing them that way would prove nothing; the text comparison above
    // tells them apart.
    if (VarType(c.stored) != varCurrency) {
      EXPECT_EQ(Edit->EditValue().AsDouble(), c.stored.AsDouble());
    }
  }
  cxFreeFormatController();
}

// The focused text of a float amount holds every digit it has, and
// validating that text gives the amount back: the editor never refuses
// its own text.
TEST_F(CurrencyEditTest, AFocusedFloatAmountIsTakenBackAsItself) {
  // These values need their full digits or an exponent to survive the trip through text. Cut to 16
  // digits, 0.30000000000000004 would read back as 0.3, which is a different double.
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"seventeen digits whose rounding ends one off", 16577.880939934053},
      {"a subnormal", 2.5e-320},
      {"a negative exponent form", -1.25e-300},
      {"a sum a double cannot hold exactly", 0.30000000000000004},
  };
  TFormatSettingsOverride use(EnglishSettings());
  cxFreeFormatController();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(c.value));
    const std::string shown = Edit->Text();
    Variant display(shown);
    std::string errorText;
    bool error = false;
    // Asks the properties directly instead of calling ValidateEdit, so a refusal comes back in
    // error and can be reported with the text shown.
    Edit->Properties()->ValidateDisplayValue(display, errorText, error, Edit);
    EXPECT_FALSE(error) << "'" << shown << "' refused: " << errorText;
    double back = 0;
    ASSERT_TRUE(TextToCurrencyValue(shown, back)) << shown;
    // Exact equality is intended; a tolerance would hide a lost last digit.
    EXPECT_EQ(back, c.value) << shown;
  }
  cxFreeFormatController();
}

TEST_F(CurrencyEditTest, AnExponentLeftOpenIsRefusedOnLeaving) {
  TFormatSettingsOverride use(EnglishSettings());
  cxFreeFormatController();
  // Gives the editor a valid amount that must survive the refusal below.
  Edit->SetValue(5);
  Edit->SelectAll();
  // Typing has to let "2E-" through, because it is a step on the way to "2E-2"; only validation
  // can tell that the exponent was never finished.
  TypeText("2E-");
  PumpMessages();
  ASSERT_EQ(Edit->Text(), "2E-");
  EXPECT_RAISES(Exception, Edit->ValidateEdit(true), "'2E-' is not an amount from -1.7E308 to 1.7E308");
  EXPECT_EQ(Edit->Value(), 5) << "never 0 or no amount without a word";
  Edit->SelectAll();
  TypeText("2E-2");
  PumpMessages();
  Edit->ValidateEdit(true);
  EXPECT_EQ(Edit->Value(), 0.02);
  cxFreeFormatController();
}

TEST_F(CurrencyEditTest, ATypedAmountWithDigitsAFloatLosesIsRefused) {
  TFormatSettingsOverride use(EnglishSettings());
  cxFreeFormatController();
  Edit->SetValue(5);
  Edit->SelectAll();
  // Doubles of this size are 1/64 apart, so the nearest one to 99999999999999.99 is
  // 99999999999999.984375, which reads as .98 at two decimals. The amount is refused rather than
  // changed by a cent.
  TypeText("99999999999999.99");
  PumpMessages();
  ASSERT_EQ(Edit->Text(), "99999999999999.99");
  EXPECT_RAISES(Exception, Edit->ValidateEdit(true), "'99999999999999.99' has more digits than an amount keeps");
  EXPECT_EQ(Edit->Value(), 5) << "never the nearby 99999999999999.98";
  Edit->SelectAll();
  // Also 16 digits, but doubles of this size are about 0.002 apart, fine enough to keep the cents,
  // so this one is accepted.
  TypeText("12345678901234.56");
  PumpMessages();
  Edit->ValidateEdit(true);
  EXPECT_EQ(Edit->Value(), 12345678901234.56);
  cxFreeFormatController();
}

TEST_F(CurrencyEditTest, BoundsClampTheValueAndRefuseATypedAmount) {
  EXPECT_EQ(Edit->Text(), "") << "the text is not the component's name";
  Edit->Properties()->SetMaxValue(100);
  Edit->Properties()->SetMinValue(0);
  // An amount set from code is clamped to 100 without an error, whereas the same 150 typed below
  // is kept in the text and raises an error when validated.
  Edit->SetValue(150);
  EXPECT_EQ(Edit->Value(), 100);
  // Clears the 100 that SetValue left, so that the typed digits stand alone.
  Edit->SetText("");
  TypeText("150");
  PumpMessages();
  ASSERT_EQ(Edit->Text(), "150");
  std::string error;
  try {
    Edit->ValidateEdit(true);
  } catch (const Exception& e) {
    error = e.Message();
  }
  EXPECT_NE(error.find("Value out of bounds"), std::string::npos) << error;
}

TEST_F(CurrencyEditTest, APasteThatIsNoNumberIsUndone) {
  TMemoryClipboard memory;
  // The clipboard in memory keeps the test independent of the system's clipboard. It is a local
  // object, so the previous service has to be put back before the test returns.
  TClipboardService* previous = SetService<TClipboardService>(&memory);
  Edit->SetText("12");
  Edit->SetSelection(2, 0);
  Clipboard()->SetAsText("abc");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "12");
  EXPECT_EQ(Edit->SelLength(), 2);  // the old text is selected
  Clipboard()->SetAsText("5");
  // The undone paste left "12" selected, and pasting now would replace it. With the caret back at
  // the end, "5" is appended and gives "125".
  Edit->SetSelection(2, 0);
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "125");
  SetService<TClipboardService>(previous);
}

// Bounds 0..100: a paste from code becomes the value at once, so an amount
// out of bounds is refused there and then; a paste by keys stays in the
// text and is refused when validated, as typing is.
TEST_F(CurrencyEditTest, APastedAmountOutOfBoundsIsRefused) {
  TMemoryClipboard memory;
  TClipboardService* previous = SetService<TClipboardService>(&memory);
  Edit->Properties()->SetMinValue(0);
  Edit->Properties()->SetMaxValue(100);
  struct Case {
    const char* name;
    int selStart;
    int selLength;
    std::string pasted;
    std::string text;
    bool refused;
  };
  // Whole results are checked, not the pasted piece: "0" pasted after "12" would make 120, above
  // 100, and "-" pasted in front would make -12, below 0.
  const Case cases[] = {
      {"an amount within", 0, 2, "50", "50", false},
      {"beyond the maximum", 0, 2, "150", "12", true},
      {"a digit that makes it too large", 2, 0, "0", "12", true},
      {"a sign that makes it too small", 0, 0, "-", "12", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted paste changes both value and text, so both go back to 12 before each case.
    Edit->SetEditValue(Variant(12.0));
    Edit->SetText("12");
    Edit->SetSelection(c.selStart, c.selLength);
    Clipboard()->SetAsText(c.pasted);
    if (c.refused)
      EXPECT_RAISES(Exception, Edit->PasteFromClipboard(), "Value out of bounds");
    else
      Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->Text(), c.text);
    // Read without calling ValidateEdit first: an accepted paste from code is already the value,
    // and a refused one leaves the value at 12 as well as the text.
    EXPECT_EQ(Edit->EditValue().AsDouble(), std::stod(c.text));
  }
  // By keys: the text takes the paste and validation refuses it.
  Edit->SetText("12");
  // Selecting everything makes the paste replace "12", so the text becomes "150" and not a mixture
  // of both.
  Edit->SelectAll();
  Clipboard()->SetAsText("150");
  // The message goes to the window that has the focus, not through PasteFromClipboard, so nothing
  // is raised until ValidateEdit runs.
  SendMessageW(GetFocus(), WM_PASTE, 0, 0);
  PumpMessages();
  EXPECT_EQ(Edit->Text(), "150");
  EXPECT_RAISES(Exception, Edit->ValidateEdit(true), "Value out of bounds");
  SetService<TClipboardService>(previous);
}

// Relies on the start-up step having run before the tests.
TEST(CurrencyEditRegistration, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxCurrencyEditProperties::StaticClass());
  // Stops here when the class is not found, since a negative index must not be passed to
  // GetDescription.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "CurrencyEdit|Represents an editor enabling editing currency data");
  EXPECT_EQ(GetClass("TcxCurrencyEdit"), &TcxCurrencyEdit::StaticClass());
}

} // namespace
