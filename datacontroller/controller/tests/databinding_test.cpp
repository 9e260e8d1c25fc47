// Week starts, prefix matching and the currency display format.
#include <gtest/gtest.h>

#include "datacontroller/controller/databinding.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"

using namespace tarnel::datacontroller;

namespace {

// Checks helpers whose results depend on regional settings or on the case rules of UTF-8 text, and
// the event forwarding of a data binding. The tests on this fixture write into the shared format
// settings, so its teardown loads the locale's own values again and no test sees another's
// changes. Most cases sit in tables whose entry is named in the failure trace.
class Regional : public ::testing::Test {
protected:
  void TearDown() override { FormatSettings() = GetLocaleFormatSettings(); }
};

TEST_F(Regional, WeekStartsByTheLocale) {
  struct Case {
    const char* name;
    int localeFirstDay; // 0 = Monday .. 6 = Sunday
    // The first case carries 0.75 of a day, so it also shows that the time of day is dropped. A
    // Sunday under a Monday start goes back six days, from the 13th to the 7th.
    TDateTime date, start;
  } cases[] = {
      {"Wednesday, Monday start", 0, EncodeDate(2026, 12, 9) + 0.75, EncodeDate(2026, 12, 7)},
      {"Sunday, Monday start", 0, EncodeDate(2026, 12, 13), EncodeDate(2026, 12, 7)},
      {"Monday, Monday start", 0, EncodeDate(2026, 12, 7), EncodeDate(2026, 12, 7)},
      {"Monday, Sunday start", 6, EncodeDate(2026, 12, 7), EncodeDate(2026, 12, 6)},
      {"Saturday, Sunday start", 6, EncodeDate(2026, 12, 12), EncodeDate(2026, 12, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatSettings().FirstDayOfWeek = static_cast<unsigned char>(c.localeFirstDay);
    EXPECT_EQ(cxGetWeekStart(c.date), c.start);
  }
  // The setting counts from Monday, so 6 is Sunday, while cxFirstDayOfWeek counts from Sunday and
  // returns 0.
  FormatSettings().FirstDayOfWeek = 6;
  EXPECT_EQ(cxFirstDayOfWeek(), 0);
}

TEST(TextStartsWith, PartialAndWhole) {
  struct Case {
    const char* name;
    const char* text;
    const char* prefix;
    // With partial set the text only has to begin with the prefix; otherwise it must equal it
    // apart from case. An empty prefix matches only an empty text, even when partial.
    bool partial, expected;
  } cases[] = {
      {"prefix, case ignored", "abc", "AB", true, true},
      {"prefix is not the whole", "abc", "AB", false, false},
      {"whole, case ignored", "abc", "ABC", false, true},
      {"empty matches empty", "", "", false, true},
      {"empty prefix matches empty", "", "", true, true},
      {"empty prefix matches no text", "abc", "", true, false},
      {"text shorter than prefix", "a", "ab", true, false},
      {"empty text", "", "a", true, false},
      {"Cyrillic prefix", "рубин 12", "РУБ", true, true},
      {"Cyrillic, typed lower", "Рубин", "руби", true, true},
      {"Cyrillic whole", "рубин", "РУБИН", false, true},
      {"Cyrillic differs", "рубин", "рус", true, false},
      {"Cyrillic text shorter", "ру", "рус", true, false},
      {"prefix as long as text", "Тот", "тот", true, true},
      {"mixed scripts", "Kaру 7", "kaР", true, true},
      {"multi-byte text, one-byte prefix", "ёж", "e", true, false},
      {"Latin-1 and Greek", "Éλα", "éΛ", true, true},
      {"whole, text longer", "рубины", "РУБИН", false, false},
      {"three-byte characters", "€uro", "€U", true, true},
      {"three-byte characters differ", "€uro", "€A", true, false},
      {"after a table character, a wide one", "a日本", "A日", true, true},
      {"beyond the basic plane", "\U0001F600a", "\U0001F600A", true, true},
      {"a broken sequence in the text", "a\xC3", "A\xC3", true, true},
      {"a broken sequence differs", "a\xC3", "Ab", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxTextStartsWith(c.text, c.prefix, c.partial), c.expected);
    // A prepared prefix gives the same answer, text after text.
    TcxTextPrefixMatcher matcher(c.prefix, c.partial);
    EXPECT_EQ(matcher.Matches(c.text), c.expected);
    // Asked twice on purpose: a match must not change the prepared matcher.
    EXPECT_EQ(matcher.Matches(c.text), c.expected);
  }
}

// Every character the prepared prefix compares by its own table: typed in
// lower case, it finds a text starting with the character as the case
// mapping of the text itself does.
TEST(TextStartsWith, PreparedPrefixAgreesOverEveryTableCharacter) {
  std::string differ;
  // U+0800 is the first code point that takes three bytes in UTF-8, so the loop covers the
  // one-byte and two-byte characters except U+0000.
  for (char32_t c = 1; c < 0x800; ++c) {
    // The added letter gives each text a second character, so the comparison has to step correctly
    // past the first.
    const std::string text = CodePointToUtf8(c) + "z";
    const std::string prefix = AnsiLowerCase(text);
    for (bool partial : {true, false})
      if (TcxTextPrefixMatcher(prefix, partial).Matches(text) != cxTextStartsWith(text, prefix, partial))
        differ += " U+" + IntToHex(static_cast<int>(c), 4);
  }
  // Differences are collected, so one failure lists every character concerned.
  EXPECT_EQ(differ, "");
}

TEST_F(Regional, CurrencyDisplayFormat) {
  struct Case {
    const char* symbol;
    // Formats 0 and 1 put the symbol before and after the number, 2 and 3 do the same with a space
    // between. The point in "R." is quoted, as it would otherwise read as the decimal point. An
    // empty symbol also drops the space of format 3.
    int format, decimals;
    const char* expected;
  } cases[] = {{"$", 0, 2, "$,0.00"}, {"$", 1, 2, ",0.00$"}, {"$", 2, 2, "$ ,0.00"}, {"$", 3, 0, ",0. $"},
               {"R.", 0, 2, "R'.',0.00"}, {"", 3, 2, ",0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FormatSettings().CurrencyString = c.symbol;
    FormatSettings().CurrencyFormat = static_cast<unsigned char>(c.format);
    FormatSettings().CurrencyDecimals = static_cast<unsigned char>(c.decimals);
    std::string format;
    cxGetCurrencyDisplayFormat(format);
    EXPECT_EQ(format, c.expected);
  }
}

TEST(DataBinding, ForwardsToItsEvents) {
  TcxCustomDataBinding binding(nullptr, nullptr);
  int changes = 0, updates = 0;
  // Adds 1 only if the binding passes itself as the sender.
  binding.OnDataChange = [&](TObject* sender) { changes += sender == &binding; };
  binding.OnUpdateData = [&](TObject*) { ++updates; };
  binding.DataChange();
  binding.UpdateData();
  binding.DataSetChange(); // no handler: nothing happens
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(updates, 1);
  // Starts as 5 so that the Null below must come from GetStoredValue.
  Variant v = 5;
  binding.GetStoredValue(1, false, v);
  EXPECT_TRUE(VarIsNull(v));
  // A binding created with two null arguments still answers true here and to SetEditMode.
  EXPECT_TRUE(binding.IsDataAvailable());
  EXPECT_TRUE(binding.SetEditMode());
}

} // namespace
