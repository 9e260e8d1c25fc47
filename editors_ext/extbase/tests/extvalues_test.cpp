// The shared value tests: integer variants, integer texts (the lone minus
// and inner minus signs are refused, never thrown while painting) and
// colour texts.
#include "editors_ext/extbase/extvalues.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

using namespace tarnel::editors_ext;

namespace {

// Tables of inputs pin down where the value tests draw their lines: which variant types count as
// integers, which texts are valid integers, and what is made of texts that are not. Validity,
// extraction and colour reading are tested apart because they treat the same text differently:
// "1-2" is invalid, makes extraction raise, and gives a colour of 0 without raising. Each case
// runs under its name, so a failure tells which row broke.
TEST(ExtValuesTest, IntegerVariantsByType) {
  struct Case {
    const char* name;
    Variant value;
    bool integer;
  };
  const Case cases[] = {
      {"32-bit", Variant(int32_t{5}), true},
      {"16-bit", Variant(int16_t{5}), true},
      {"8-bit unsigned", Variant(uint8_t{5}), true},
      {"64-bit", Variant(int64_t{5}), true},
      {"double", Variant(5.0), false},
      {"text", Variant(std::string("5")), false},
      {"boolean", Variant(true), false},
      {"null", Null(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxIsIntegerVariant(c.value), c.integer);
  }
  EXPECT_TRUE(cxIsVarNullOrEmpty(Null()));
  EXPECT_TRUE(cxIsVarNullOrEmpty(Variant()));
  // A zero is a value, not an absence, and must not count as empty.
  EXPECT_FALSE(cxIsVarNullOrEmpty(Variant(0)));
}

TEST(ExtValuesTest, ValidIntegerTexts) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
  };
  // The limits are symmetric here, so -2147483648 is refused although it fits in 32 bits. The row
  // of many digits checks that the reading stops at the range before its 64-bit sum could
  // overflow.
  const Case cases[] = {
      {"blanks around", "  42 ", true},
      {"negative", "-7", true},
      {"upper limit", "2147483647", true},
      {"lower limit", "-2147483647", true},
      {"above the limit", "2147483648", false},
      {"below the limit", "-2147483648", false},
      {"inner minus", "4-2", false},
      {"lone minus", "-", false},
      {"two minus signs", "--3", false},
      {"empty", "", false},
      {"blanks only", "   ", false},
      {"exponent", "1e3", false},
      {"letter", "4a2", false},
      {"long digits", "99999999999999999999999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxIsValidIntegerText(c.text), c.valid);
  }
}

TEST(ExtValuesTest, ExtractIntegerConcatenatesDigitsAndSigns) {
  struct Case {
    const char* name;
    const char* text;
    bool stop;
    int value;
  };
  // With stopping on, "a1b2" ends at its first character with nothing collected, which counts as
  // "0"; with it off, the digits join to 12. The lowest integer is accepted here, unlike in the
  // validity test.
  const Case cases[] = {
      {"letters skipped", "a1b2", false, 12},
      {"stopping at the first letter", "a1b2", true, 0},
      {"stopping after digits", "12x3", true, 12},
      {"no digits", "abc", false, 0},
      {"negative", "x-45", false, -45},
      {"lowest", "-2147483648", false, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxExtractInteger(c.text, c.stop), c.value);
  }
}

TEST(ExtValuesTest, ExtractIntegerRefusesWhatMakesNoInteger) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"lone minus", "-"},
      {"inner minus", "1-2"},
      {"minus after letters", "a-"},
      {"beyond 32 bits", "4294967296"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      cxExtractInteger(c.text, false);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      // The message must quote the text as given, not just the characters kept from it: "a-" is
      // reduced to "-" before it fails.
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

TEST(ExtValuesTest, ColourTexts) {
  struct Case {
    const char* name;
    const char* text;
    TColor color;
    bool valid;
  };
  // An invalid text still gives a colour: "x1" keeps its digit and gives 1, while "-" and "1-2"
  // make no integer and fall back to 0.
  const Case cases[] = {
      {"colour name", "clRed", clRed, true},
      {"system colour name", "clBtnFace", clBtnFace, true},
      {"number", "255", 255, true},
      {"letter", "x", 0, false},
      {"digits among letters", "x1", 1, false},
      {"lone minus", "-", 0, false},
      {"inner minus", "1-2", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the opposite of the expected answer exposes a call that forgets to set the
    // flag.
    bool valid = !c.valid;
    EXPECT_EQ(cxStrToColorValue(c.text, valid), c.color);
    EXPECT_EQ(valid, c.valid);
  }
}

} // namespace
