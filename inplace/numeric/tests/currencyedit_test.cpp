// The currency editor: amounts read from text, keys refused when the text
// would stop being an amount or get too many decimals, bounds, pasting,
// and the display format of inactive cells.
#include "inplace/numeric/currencyedit.h"

#include <gtest/gtest.h>

#include "numericfixture.h"
#include "inplace/core/editdatadefinition.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Drives a currency editor with typed keys, pastes and validation, and checks its text, its beeps
// and the refusals raised. The fixture pins the separators and the currency format, so the
// expected strings do not depend on the machine's locale. Table tests on the fixture reuse one
// editor, so each case sets the state it needs anew. Two tests do without the fixture: one calls
// the text reader directly, the other draws from a data definition.
class CurrencyEdit : public EditorFixture<TdxInplaceCurrencyEdit> {
protected:
  void SetUp() override {
    // The base has to run first: it saves the format settings before they are changed here, and it
    // creates Edit.
    EditorFixture::SetUp();
    FormatSettings().ThousandSeparator = ',';
    FormatSettings().CurrencyString = "$";
    FormatSettings().CurrencyFormat = 0;
    FormatSettings().CurrencyDecimals = 2;
    Edit->RestoreDefaults();
    Open();
  }
  // The text with the caret at `caret`.
  void Start(const std::string& text, int caret) {
    Edit->SetText(text);
    Edit->SetSelection(caret, caret);
  }
};

// The limits are those of a double: 1.7E308 is read and 1.8E308 is refused. A nonzero text too
// small for a double is refused and not read as 0, so "1E-400" fails, while "0.00E-6000" is a true
// zero and passes.
TEST(CurrencyText, ReadsAmountsWithinTheExtendedRange) {
  struct Case {
    const char* name;
    const char* text;
    bool read;
    double value;
  } cases[] = {
      {"plain", "1234.5", true, 1234.5},
      {"thousands dropped", "1,234.5", true, 1234.5},
      {"exponent", "1.5E3", true, 1500},
      {"zero", "0", true, 0},
      {"smallest denormal", "5E-324", true, 5e-324},
      {"too small", "1E-400", false, 0},
      {"an exponent below the extended range", "1E-6000", false, 0},
      {"an exponent at the extended range's end", "-2.5E-4990", false, 0},
      {"zero with an exponent", "0.00E-6000", true, 0},
      {"largest", "1.7E308", true, 1.7e308},
      {"too large", "1.8E308", false, 0},
      {"a word", "abc", false, 0},
      {"open exponent", "1E", false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from -1 shows that a refused text sets the value to 0 and does not just leave it
    // alone.
    double value = -1;
    EXPECT_EQ(dxCurrencyTextToFloat(c.text, value), c.read);
    EXPECT_EQ(value, c.value);
  }
}

// With two decimals set, a 5 typed after "1.25" would be a third one and beeps. Digits after an E
// are not decimals, so "1.5E3" goes in whole.
TEST_F(CurrencyEdit, TypingKeepsTheTextAnAmount) {
  struct Case {
    const char* name;
    bool thousands;
    const char* start;
    int caret;
    const char* typed;
    const char* shown;
    size_t beeps;
  } cases[] = {
      {"third decimal refused", false, "1.25", 4, "5", "1.25", 1},
      {"the exponent ends the decimals", false, "", 0, "1.5E3", "1.5E3", 0},
      {"a lone minus", false, "", 0, "-", "-", 0},
      {"a minus inside refused", false, "12", 1, "-", "12", 1},
      {"a minus in front", false, "12", 0, "-", "-12", 0},
      {"a comma is the decimal separator", false, "", 0, "1,5", "1.5", 0},
      {"with thousands a comma stays", true, "", 0, "1,234.5", "1,234.5", 0},
      {"letters refused", false, "1", 1, "x", "1", 1},
      {"a separator typed first", false, "", 0, ".25", ".25", 0},
      {"a separator after the minus", false, "-", 1, ".5", "-.5", 0},
      {"a separator at the end", false, "12", 2, ".", "12.", 0},
      {"a separator in the exponent refused", false, "1E3", 3, ".", "1E3", 1},
      {"a second separator refused", false, "1.5", 3, ".", "1.5", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetUseThousandSeparator(c.thousands);
    Start(c.start, c.caret);
    // Built after Start, so that only beeps from the typing are counted.
    TCountingBeep beeps;
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Edit->GetText(), c.shown);
    EXPECT_EQ(beeps.Types.size(), c.beeps);
  }
  // Reads the text left by the last case, "1.5", so a case added at the end can change this value.
  EXPECT_EQ(Edit->GetValue(), 1.5);
  Edit->SetUseThousandSeparator(true);
  Edit->SetText("1,234.5");
  EXPECT_EQ(Edit->GetValue(), 1234.5);
}

// Bounds of 0 and 0 limit nothing, so "1E6" passes there. "99999999999999.99" is refused because
// doubles of that size are 1/64 apart and the nearest one ends in .984375. Near
// "12345678901234.56" they are 1/512 apart, close enough to keep both decimals.
TEST_F(CurrencyEdit, LeavingRefusesWhatIsNoAmountOrPastTheBounds) {
  struct Case {
    const char* name;
    double min, max;
    const char* text;
    const char* shown;  // nullptr: refused with `error`
    const char* error;
  } cases[] = {
      {"inside", 0, 100, "25", "25"},
      {"above", 0, 100, "250", nullptr, "'250' is not an amount from 0 to 100"},
      {"below", 10, 100, "-3", nullptr, "'-3' is not an amount from 10 to 100"},
      {"bounds given the wrong way round are ordered", 100, 0, "250", nullptr, "'250' is not an amount from 0 to 100"},
      {"normalised", 0, 0, "001.50", "1.5"},
      {"no bounds", 0, 0, "1E6", "1000000"},
      {"unreadable", 10, 100, "1E", nullptr, "'1E' is not an amount from -1.7E308 to 1.7E308"},
      {"past the double range", 0, 0, "1e999", nullptr, "'1e999' is not an amount from -1.7E308 to 1.7E308"},
      {"sixteen digits are kept", 0, 0, "12345678901234.56", "12345678901234.56"},
      {"seventeen digits a double holds", 0, 0, "0.30000000000000004", "0.30000000000000004"},
      {"more digits than a double keeps", 0, 0, "99999999999999.99", nullptr,
       "'99999999999999.99' has more digits than an amount keeps"},
      {"below the smallest double", 0, 0, "1e-400", nullptr, "'1e-400' is not an amount from -1.7E308 to 1.7E308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bounds change before the text is set, so the change cannot act on this case's own text.
    Edit->SetMinMaxValues(c.min, c.max);
    Edit->SetText(c.text);
    Edit->SetModified(true);
    if (c.shown) {
      Edit->ValidateEdit();
      EXPECT_EQ(Edit->GetText(), c.shown);
    } else {
      EXPECT_RAISES(EdxEditInvalidInput, Edit->ValidateEdit(), c.error);
      EXPECT_EQ(Edit->GetText(), c.text) << "never a bound or 0 without a word";
    }
  }
}

// An amount the program sets shows with every digit it has, and leaving the
// editor takes that text back as the amount: never refused, never changed.
TEST_F(CurrencyEdit, AnAmountSetComesBackWhenLeaving) {
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"seventeen digits whose rounding ends one off", 16577.880939934053},
      {"a subnormal", 2.5e-320},
      {"a negative exponent form", -1.25e-300},
      {"a sum a double cannot hold exactly", 0.30000000000000004},
  };
  Edit->SetMinMaxValues(0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetValue(c.value);
    Edit->SetModified(true);
    const std::string shown = Edit->GetText();
    EXPECT_NO_THROW(Edit->ValidateEdit()) << "'" << shown << "' refused";
    // Exact equality is meant: a text with too few digits would read back as a neighbouring
    // double.
    EXPECT_EQ(Edit->GetValue(), c.value) << "'" << shown << "'";
    EXPECT_EQ(Edit->GetText(), shown);
  }
}

TEST_F(CurrencyEdit, NullableEmptyTextIsNullAndDrawsTheNullString) {
  Edit->SetNullable(true);
  Edit->SetNullString("none");
  Edit->SetText("");
  Edit->SetModified(true);
  Edit->ValidateEdit();
  EXPECT_EQ(Edit->GetText(), "") << "an empty nullable text is not normalised to 0";
  Variant v;
  Edit->GetEditValue(v);
  EXPECT_TRUE(VarIsNull(v));
  Edit->GetDrawValue(v, false);
  EXPECT_EQ(VarToStr(v), "none");
}

TEST_F(CurrencyEdit, InactiveCellsDrawThroughTheDisplayFormat) {
  // Follows from the fixture's settings: "$" in front, two decimals, and a second section for
  // negative amounts after the semicolon.
  EXPECT_EQ(Edit->DisplayFormat(), "$,0.00;-$,0.00") << "the locale's currency format";
  EXPECT_TRUE(Edit->DrawsWhenInactive());
  Edit->SetText("1234.5");
  Variant v;
  Edit->GetDrawValue(v, false);
  EXPECT_EQ(VarToStr(v), "$1,234.50");
  EXPECT_EQ(Edit->GetText(), "1234.5") << "the live text is unformatted";
  // This format has no comma, so 1234.5 is drawn without a thousands separator, and the quoted
  // part is drawn as it stands.
  Edit->SetDisplayFormat("0.0 'pcs'");
  Edit->GetDrawValue(v, false);
  EXPECT_EQ(VarToStr(v), "1234.5 pcs");
  // A locale change keeps an explicit format.
  FormatSettings().CurrencyString = "EUR";
  Edit->Perform(CM_WININICHANGE);
  EXPECT_EQ(Edit->DisplayFormat(), "0.0 'pcs'");
}

// A stored amount of any type, with its own display format.
class TAmountDefinition : public TdxEditDataDefinition {
public:
  Variant StoredValue() override { return Stored; }
  std::string DisplayFormat() override { return "0.00"; }
  Variant Stored;
};

class TBoundCurrencyEdit : public TdxInplaceCurrencyEdit {
public:
  using TdxInplaceCurrencyEdit::TdxInplaceCurrencyEdit;
  // Keeps a plain pointer to the definition it returns, so a test can change the stored amount
  // later. The pointer is null until this has run.
  TdxEditDataDefinition* CreateDataDefinition() override { return Definition = new TAmountDefinition; }
  TAmountDefinition* Definition = nullptr;
};

// Without nullable, a null or unreadable stored value draws as "0.00"; with it, null and the empty
// text both draw the null string. Stored text is read as an amount first, so "1,234.5" is drawn as
// "1234.50".
TEST(CurrencyDrawValue, InactiveCellsFormatTheStoredValue) {
  struct Case {
    const char* name;
    bool nullable;
    Variant stored;
    const char* drawn;
  } cases[] = {
      {"null", false, Null(), "0.00"},
      {"null when nullable", true, Null(), "-"},
      {"number", false, Variant(3.5), "3.50"},
      {"text", false, Variant(std::string("1,234.5")), "1234.50"},
      {"empty text when nullable", true, Variant(std::string()), "-"},
      {"unreadable text", false, Variant(std::string("abc")), "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBoundCurrencyEdit edit(nullptr);
    edit.DataDefinition();
    edit.LoadDataSettings();
    EXPECT_EQ(edit.DisplayFormat(), "0.00") << "the data definition's format";
    edit.Definition->Stored = c.stored;
    edit.SetNullable(c.nullable);
    edit.SetNullString("-");
    Variant v;
    // With true the drawn text follows the stored value; the tests on the fixture pass false and
    // get the editor's own text.
    edit.GetDrawValue(v, true);
    EXPECT_EQ(VarToStr(v), c.drawn);
  }
}

// The paste is sent as a message, so no key press filters the text. The last paste succeeds, which
// shows that the first two were refused for their content.
TEST_F(CurrencyEdit, PastingAWordKeepsThePreviousText) {
  Edit->SetText("12.5");
  Clipboard()->SetAsText("abc");
  Edit->SelectAll();
  SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Edit->GetText(), "12.5");
  Clipboard()->SetAsText("1e999");
  Edit->SelectAll();
  SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Edit->GetText(), "12.5") << "an amount past the double range is no amount";
  Clipboard()->SetAsText("7.25");
  Edit->SelectAll();
  SendMessageW(Edit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Edit->GetText(), "7.25");
}

} // namespace
