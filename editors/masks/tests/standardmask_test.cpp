// The standard positional mask: parsing, filling, edit values, empty
// texts and completeness.
#include "editors/masks/standardmask.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/formatsettings.h"

using namespace tarnel::editors;

namespace {

// One string goes through the four conversions in turn. Count is the number of positions, literals
// included, while case signs, a leading ! and valid option sections take none: "!>LL-00;0;*" has
// five.
TEST(StandardMask, CompilesAndTransformsTexts) {
  struct Case {
    const char* name;
    std::string mask;
    int count;
    std::string input;
    std::string formatted;
    std::string editValue;
    std::string emptyText;
    std::string emptyEditValue;
  };
  // A literal in the input ends the slots before it: in "(12) 3" the closing parenthesis leaves
  // the third digit blank and the 3 starts the next group, giving "(12_) 3__". A section whose
  // digit is neither 0 nor 1 is no option at all, so all six characters of "00;2;_" become
  // positions.
  const Case cases[] = {
      {"upper-case letters, literals not saved, own blank", "!>LL-00;0;*", 5, "ab12", "AB-12", "AB12", "**-**",
       "    "},
      {"escaped digit is a literal", "\\99", 2, "5", "95", "95", "9_", "9 "},
      {"a character no position takes is dropped", "00", 2, "12345", "12", "12", "__", "  "},
      {"literals in the input land on their positions", "(000) 000", 9, "(12) 3", "(12_) 3__", "(12 ) 3  ",
       "(___) ___", "(   )    "},
      {"the input need not hold the literals", "(000) 000", 9, "123456", "(123) 456", "(123) 456", "(___) ___",
       "(   )    "},
      {"<> switches the case rule off", ">L<>L", 2, "ab", "Ab", "Ab", "__", "  "},
      {"lower case", "<LL", 2, "AB", "ab", "ab", "__", "  "},
      {"a lone < at the end changes nothing", "L<", 1, "a", "a", "a", "_", " "},
      {"digit-or-sign", "##", 2, "+7", "+7", "+7", "__", "  "},
      {"a blank keeps its slot", "00", 2, "_5", "_5", " 5", "__", "  "},
      {"a space keeps its slot", "00", 2, " 5", "_5", " 5", "__", "  "},
      {"any-character slot takes a space", "CC", 2, " x", " x", " x", "__", "  "},
      {"no section with a digit other than 0 or 1", "00;2;_", 6, "12", "12;2;_", "12;2;_", "__;2;_", "  ;2;_"},
      {";1; at the very end is three literals", "00;1;", 5, "12", "12;1;", "12;1;", "__;1;", "  ;1;"},
      {";0 at the end only drops the literals", "0-0;0", 3, "12", "1-2", "12", "_-_", "  "},
      {"a leading ! has no meaning, a later one is a literal", "!0!", 2, "5", "5!", "5!", "_!", " !"},
      {"backslash at the very end is ignored", "0\\", 1, "7", "7", "7", "_", " "},
      {"Cyrillic literals and letters outside the Latin class", "Ж-LL", 4, "Ж-юab", "Ж-ab", "Ж-ab", "Ж-__", "Ж-  "},
      {"empty mask", "", 0, "abc", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxStandardMask mask;
    mask.Compile(c.mask);
    EXPECT_EQ(mask.Mask(), c.mask);
    EXPECT_EQ(mask.Count(), c.count);
    std::string text = c.input;
    // The order matters: Format turns the typed input into the full mask text, and GetEditValue
    // below expects that text and rewrites it in place.
    mask.Format(text, true);
    EXPECT_EQ(text, c.formatted);
    mask.GetEditValue(text);
    EXPECT_EQ(text, c.editValue);
    // Replaces whatever text holds, so the result depends on the mask alone and not on the value
    // left from the step before.
    mask.GetEmptyText(text);
    EXPECT_EQ(text, c.emptyText);
    mask.GetEmptyEditValue(text);
    EXPECT_EQ(text, c.emptyEditValue);
  }
}

// A value goes through its mask text and back unchanged, whatever literal
// characters its data holds: a digit is never handed to a literal digit,
// and saved literals stand at their own places.
TEST(StandardMask, AValueGoesThroughItsTextAndBackUnchanged) {
  // The value is what a caller stores, text is how the mask shows it, and back is the value read
  // from that text. Back may be longer than the value, because unfilled slots return as spaces.
  struct Case {
    const char* name;
    std::string mask;
    std::string value;
    std::string text;
    std::string back;
  };
  // In 00\00 the third position is a literal 0. The value "100" fills the two slots before it and
  // the one after it, giving "1000"; had its last 0 been taken for the literal, the final slot
  // would be blank. In the long mask the eight digits fill 8 of 13 slots, so five spaces end the
  // value read back.
  const Case cases[] = {
      {"a digit after digits before a literal digit", "00\\00;0;_", "100", "1000", "100"},
      {"a digit other than the literal", "00\\00;0;_", "101", "1001", "101"},
      {"a value of every slot", "00\\00;0;_", "10 ", "100_", "10 "},
      {"digits among literal digits", "00/31/20260.000.000.000;0;_", "19211320",
       "19/31/22261.132.0__.___", "19211320     "},
      {"the whole value of it", "00/31/20260.000.000.000;0;_", "1921132000000",
       "19/31/22261.132.000.000", "1921132000000"},
      {"a saved literal the letters are re-cased into", ">LL\\A;1;_", "ab", "ABA", "ABA"},
      {"a saved literal's letter as data", "LL\\A;1;_", "AB", "ABA", "ABA"},
      {"a saved literal inside the data", "CCC-CCC;1;_", "A-1-B2C", "A-1-B2C", "A-1-B2C"},
      {"a saved literal digit", "00\\00;1;_", "1000", "1000", "1000"},
      {"literals not saved, given with the value", "00-00;0;_", "12-34", "12-34", "1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxStandardMask mask;
    mask.Compile(c.mask);
    std::string text = c.value;
    EXPECT_EQ(mask.Format(text, true), 0);
    EXPECT_EQ(text, c.text);
    // Works on a copy, since text is needed again for the comparison at the end of the round.
    std::string back = text;
    mask.GetEditValue(back);
    EXPECT_EQ(back, c.back);
    // The second pass starts from the padded value, so it also shows that spaces for unfilled
    // slots lead to the same text.
    std::string again = back;
    mask.Format(again, true);
    EXPECT_EQ(again, text) << "text, value, text";
  }
}

TEST(StandardMask, FormatWithoutConversionKeepsTheTypedCase) {
  TcxStandardMask mask;
  mask.Compile(">LL");
  std::string text = "ab";
  // The second argument decides whether > and < are applied. With false the letters still fill
  // their slots but keep the case they were typed in.
  mask.Format(text, false);
  EXPECT_EQ(text, "ab");
}

TEST(StandardMask, SeparatorsAreTheLocalesAtCompileTime) {
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = '.';
  settings.TimeSeparator = '-';
  // Declared outside the block so that it outlives the override.
  TcxStandardMask mask;
  {
    TFormatSettingsOverride locale(settings);
    mask.Compile("00/00 00:00");
  }
  std::string text;
  // The override's block has ended by now, and the mask still shows '.' and '-': the separators
  // were fixed by Compile, unlike in the regular-expression engine, which looks them up on each
  // match.
  mask.GetEmptyText(text);
  EXPECT_EQ(text, "__.__ __-__");
}

// Nothing is moved or filled in here: the text must already have the mask's length, with each
// literal in its place, so "12/34" fails against 00-00. A blank or a space passes only in an
// optional slot.
TEST(StandardMask, CompletenessOfFullTexts) {
  struct Case {
    const char* name;
    std::string mask;
    std::string text;
    bool valid;
    std::string after;  // the text with the case rules applied
  };
  const Case cases[] = {
      {"complete", "00/00;1;_", "12/34", true, "12/34"},
      {"required slot blank", "00/00;1;_", "12/3_", false, "12/3_"},
      {"wrong literal", "00-00", "12/34", false, "12/34"},
      {"too short", "00", "1", false, "1"},
      {"too long", "00", "123", false, "123"},
      {"optional slots may stay blank", "99", "__", true, "__"},
      {"optional slot may hold a space", "99", "1 ", true, "1 "},
      {"required slot with a space", "00", "1 ", false, "1 "},
      {"digit-or-sign is optional", "##", "-_", true, "-_"},
      {"wrong class", "LL", "a1", false, "a1"},
      {"case rules applied in place", ">LL", "ab", true, "AB"},
      {"empty mask takes only the empty text", "", "", true, ""},
      {"empty mask refuses text", "", "a", false, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxStandardMask mask;
    mask.Compile(c.mask);
    std::string text = c.text;
    // IsFullValid may rewrite its argument, as ">LL" turns "ab" into "AB", hence the copy above
    // and the second comparison below.
    EXPECT_EQ(mask.IsFullValid(text), c.valid);
    EXPECT_EQ(text, c.after);
  }
}

TEST(StandardMask, CompileStartsFromScratch) {
  TcxStandardMask mask;
  mask.Compile("00;0;*");
  EXPECT_EQ(mask.Blank(), U'*');
  EXPECT_FALSE(mask.SaveLiteralCharacters());
  // This mask has no option sections, so the blank and the saving of literals must return to their
  // defaults and not keep the '*' and 0 of the mask before.
  mask.Compile("LL");
  EXPECT_EQ(mask.Blank(), U'_');
  EXPECT_TRUE(mask.SaveLiteralCharacters());
  EXPECT_EQ(mask.Count(), 2);
  mask.Clear();
  EXPECT_EQ(mask.Count(), 0);
  EXPECT_EQ(mask.Mask(), "");
}

} // namespace
