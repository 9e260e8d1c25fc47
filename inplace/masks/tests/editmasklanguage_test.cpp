// The edit-mask language as tables: position classes, derived values,
// formatting and reading values, completeness, accepted characters, and
// typing, deleting and pasting over an edit text.
#include "inplace/masks/editmasklanguage.h"

#include <gtest/gtest.h>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"

using namespace tarnel::inplace;

namespace {

// Fixes the locale's separators for the tests and puts them back.
class MaskLanguage : public ::testing::Test {
protected:
  // dxMaskLiteralChar reads FormatSettings on every call, so expected texts such as "12.03.04" for
  // "00/00/00" hold only while these separators are set. The copy has to be taken before the two
  // assignments, or TearDown would put the test values back.
  void SetUp() override {
    FSaved = FormatSettings();
    FormatSettings().DateSeparator = '.';
    FormatSettings().TimeSeparator = ':';
  }
  // Runs after a failed expectation too, so the changed separators do not leak into tests that run
  // later in the same process.
  void TearDown() override { FormatSettings() = FSaved; }

private:
  TFormatSettings FSaved;
};

// A character's class can depend on the one before it: in "\\0" written with two backslashes, the
// first escapes the second, which is then a literal and leaves the "0" an input position. A ";"
// separates fields only among the last four characters. "99;1;_" has six, so the tail starts at
// index 2, right on its first ";", while in "0;00000" it starts at index 3 and the ";" at index 1
// stays a literal.
TEST_F(MaskLanguage, ClassifiesEveryPosition) {
  struct Case {
    const char* name;
    const char* mask;
    // One class for each mask character; the vector's size also stands for the mask's length in
    // the check past the end.
    std::vector<TdxMaskCharType> types;
  } cases[] = {
      {"required and optional", "0A9a", {mcMask, mcMask, mcMaskOpt, mcMaskOpt}},
      {"directives", "!>L<l", {mcDirective, mcDirective, mcMask, mcDirective, mcMaskOpt}},
      {"escaped digit", "\\0", {mcDirective, mcLiteral}},
      {"escaped backslash then input", "\\\\0", {mcDirective, mcLiteral, mcMask}},
      {"locale literals", "00/00:", {mcMask, mcMask, mcIntlLiteral, mcMask, mcMask, mcIntlLiteral}},
      {"fields", "99;1;_", {mcMaskOpt, mcMaskOpt, mcFieldSeparator, mcField, mcFieldSeparator, mcField}},
      {"early semicolon is a literal", "0;00000", {mcMask, mcLiteral, mcMask, mcMask, mcMask, mcMask, mcMask}},
      {"other characters", "(0)-", {mcLiteral, mcMask, mcLiteral, mcLiteral}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.types.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "position " << i + 1);
      EXPECT_EQ(dxMaskCharType(c.mask, static_cast<int>(i) + 1), c.types[i]);
    }
    // The position just after the last character must answer mcNone rather than read outside the
    // mask.
    EXPECT_EQ(dxMaskCharType(c.mask, static_cast<int>(c.types.size()) + 1), mcNone);
  }
}

// Directives build up from left to right, and each index keeps the set in force there. In ">L<>L"
// the "<" sees the ">" behind it, clears both case directives and records the empty set for both
// characters, so that this ">" does not switch upper case on again.
TEST_F(MaskLanguage, DirectivesInForce) {
  struct Case {
    const char* name;
    const char* mask;
    // Counts from 1. The 9 in the last row lies beyond the four characters of "!>LL": the lookup
    // is clamped to the last character's set, and no literal flag is added because there is no
    // character at that position.
    int index;
    TdxMaskDirectives want;
  } cases[] = {
      {"none", "LL", 1, {}},
      {"upper", ">LL", 3, {mdUpperCase}},
      {"lower after upper", ">L<L", 4, {mdLowerCase}},
      {"no case after <>", ">L<>L", 5, {}},
      {"reverse", "!99", 2, {mdReverseDir}},
      {"literal flag", "0-0", 2, {mdLiteralChar}},
      {"at the < of <>", ">L<>L", 3, {}},
      {"at the > of <>", ">L<>L", 4, {}},
      {"first position", ">L", 1, {mdUpperCase}},
      {"past the end keeps the last", "!>LL", 9, {mdReverseDir, mdUpperCase}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxMaskDirectives(c.mask, c.index), c.want);
  }
}

// The three values are derived separately. The first ";" among the last five characters decides on
// save-literals, and only a "0" after it turns them off, so the empty field in "000;;#" leaves
// them on. A blank of the mask's own needs two separators: "0000;0" has one and falls back to the
// default.
TEST_F(MaskLanguage, DerivedValues) {
  struct Case {
    const char* name;
    const char* mask;
    int count;
    bool saveLiterals;
    char32_t blank;
  } cases[] = {
      {"three characters or fewer", "0;0", 1, true, U'_'},
      {"save literals off", "00/00;0;_", 5, false, U'_'},
      {"save literals on", "00/00;1;_", 5, true, U'_'},
      {"own blank", "000;1;*", 3, true, U'*'},
      {"empty save field", "000;;#", 3, true, U'#'},
      {"one field only", "0000;0", 4, false, U'_'},
      {"no fields", "(000)", 5, true, U'_'},
      {"directives do not count", "!>LL", 2, true, U'_'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxMaskCharCount(c.mask), c.count);
    EXPECT_EQ(dxMaskSaveLiterals(c.mask), c.saveLiterals);
    EXPECT_EQ(dxMaskBlank(c.mask), c.blank);
  }
}

TEST_F(MaskLanguage, OffsetsSkipDirectivesAndFields) {
  const char* mask = ">LL-!00;1;_";
  // The leading ">" and the "!" in the middle take no place in the edit text, so offsets 0 to 4
  // stand at mask positions 2, 3, 4, 6 and 7.
  EXPECT_EQ(dxOffsetToMaskOffset(mask, 0), 2);
  EXPECT_EQ(dxOffsetToMaskOffset(mask, 2), 4);
  EXPECT_EQ(dxOffsetToMaskOffset(mask, 3), 6);
  EXPECT_EQ(dxOffsetToMaskOffset(mask, 5), -1) << "beyond the character count";
  // The way back counts the positions before the given one and not the position itself: before
  // mask position 6 there are "L", "L" and "-", which gives 3.
  EXPECT_EQ(dxMaskOffsetToOffset(mask, 6), 3);
  EXPECT_EQ(dxMaskOffsetToOffset(mask, 1), 0);
  EXPECT_TRUE(dxIsMaskLiteral(mask, 2));
  EXPECT_FALSE(dxIsMaskLiteral(mask, 1));
  // An offset past the text resolves to no mask index and so to mcNone, which is not a literal.
  EXPECT_FALSE(dxIsMaskLiteral(mask, 9));
}

// The values here hold no literals of their own. Under "!" the picture is filled from its end:
// "123" in "!99-99" places 3, 2, the dash and 1, then a blank, which reversed reads "_1-23".
// Filling from the end is also why a value that is too long loses its first characters there.
TEST_F(MaskLanguage, FormatsAValueIntoThePicture) {
  struct Case {
    const char* name;
    const char* mask;
    const char* value;
    const char* want;
  } cases[] = {
      {"digits with date literals", "00/00/00;1;_", "120304", "12.03.04"},
      {"short value padded on the right", "00/00/00;1;_", "1203", "12.03.__"},
      {"reverse pads on the left", "!999;1;_", "5", "__5"},
      {"reverse with a literal", "!99-99;1;_", "123", "_1-23"},
      {"escaped literal", "\\A00;1;_", "12", "A12"},
      {"time literal", "00:00;1;_", "0930", "09:30"},
      {"empty value", "(000);1;_", "", "(___)"},
      {"a value too long is cut at the end", "00-00;0;_", "123456", "12-34"},
      {"under ! the first characters are cut", "!999-99;0;*", "99;012345", "123-45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxFormatMaskText(c.mask, c.value, dxMaskBlank(c.mask)), c.want);
  }
}

// Writing may cut, re-case or blank parts of a value, so the original need not come back. What
// must hold is that the value read back is stable: "12.34.56" becomes "12.34", and from then on
// "12.34" gives the same text and the same value.
TEST_F(MaskLanguage, AValueGoesThroughTheTextAndBackUnchanged) {
  struct Case {
    const char* name;
    const char* mask;
    const char* value;
    const char* text;
    const char* back;
  } cases[] = {
      {"reverse with a value too long", "!999-99;0;*", "99;012345", "123-45", "12345"},
      {"forward with a value too long", "000-00;0;_", "1234567", "123-45", "12345"},
      {"with save-literals", "00/00;1;_", "12.34.56", "12.34", "12.34"},
      {"a ! after a literal still reverses both ways", "x!9999;0;_", "12", "x__12", "12"},
      // A value's character goes only where the picture takes it, and a
      // blank in it is the blank a space reads back as.
      {"a letter at a digit position is a blank", "!99;0;_", "a_", "__", ""},
      {"a value's blank stays the blank", "99;0;_", "_1", "_1", " 1"},
      {"a space is the blank", "99;0;_", " 1", "_1", " 1"},
      {"re-cased as the picture says", ">LL;0;_", "ab", "AB", "AB"},
      // Saved literals whose characters the data holds too: the value read
      // from a text goes back one to one.
      {"a saved literal the letters re-cased into", ">LL\\A;1;_", "ab", "ABA", "ABA"},
      {"a saved literal's letter as the first data", "LL\\A;1;_", "AB", "ABA", "ABA"},
      {"a saved literal inside the data", "CCC-CCC;1;_", "A-1-B2C", "A-1-B2C", "A-1-B2C"},
      {"a saved literal digit", "00\\00;1;_", "1000", "1000", "1000"},
      {"a combining mark alone is no letter", ">ll;0;_", "\xCC\x81", "__", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // dxMaskEditText chooses by the save-literals field: with it the value is aligned around its
    // literals, without it the value is formatted into the picture. The table has rows for both
    // ways.
    const std::string text = dxMaskEditText(c.mask, c.value);
    EXPECT_EQ(text, c.text);
    // Blanks are left in some rows, but only at optional positions ("9" and "l"), so none of the
    // texts counts as incomplete.
    EXPECT_EQ(dxMaskFirstMissing(c.mask, text), -1);
    const std::string back = dxMaskValueText(c.mask, text);
    EXPECT_EQ(back, c.back);
    // The second round starts from the value read back, not from the row's value. With saved
    // literals that value is as long as the text and has each literal in place, so it is written
    // back one to one instead of being split at the literals.
    EXPECT_EQ(dxMaskEditText(c.mask, back), text) << "a second round changes nothing";
    EXPECT_EQ(dxMaskValueText(c.mask, dxMaskEditText(c.mask, back)), back);
  }
}

// The unfilled end is cut before the remaining blanks turn into spaces. In the other order
// "1_3___" would keep three spaces after the 3. With save-literals the literals are put back last.
TEST_F(MaskLanguage, ReadsTheValueBackFromTheEditText) {
  struct Case {
    const char* name;
    const char* mask;
    const char* editText;
    const char* want;
  } cases[] = {
      {"separators kept with save-literals", "00/00/00;1;_", "12.03.04", "12.03.04"},
      {"digits alone without", "00/00/00;0;_", "12.03.04", "120304"},
      {"trailing blanks removed", "000000;0;_", "123___", "123"},
      {"inner blanks become spaces", "000000;0;_", "1_3___", "1 3"},
      {"own blank", "0000;0;*", "12**", "12"},
      {"reverse removes leading blanks", "!0000;0;_", "__12", "12"},
      {"empty mask", "(000);0;_", "(___)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxMaskValueText(c.mask, c.editText), c.want);
  }
}

// Each literal in the value ends a stretch, which is then padded or cut to the width of its input
// positions. In "1.3.04" the first "." comes after one character where two fit; a "0" position
// refuses ".", so it is taken as the literal and "1" becomes "1_". In "A-1" the "C" positions
// accept the dash, so it stays data and the mask adds its own dash after the stretch.
TEST_F(MaskLanguage, WritesAValueWithItsLiteralsAligned) {
  struct Case {
    const char* name;
    const char* mask;
    const char* value;
    const char* want;
  } cases[] = {
      {"each stretch padded", "00/00/00;1;_", "1.3.04", "1_.3_.04"},
      {"missing literal appended", "00/00;1;_", "12", "12.__"},
      {"stretch cut to width", "00/00;1;_", "1234.5", "12.5_"},
      {"reverse pads on the left", "!00/00;1;_", "1.3", "_1._3"},
      {"spaces become blanks", "0000;1;_", "1 2", "1_2_"},
      {"without save-literals: formatted", "00/00;0;_", "1234", "12.34"},
      // A literal's character that the position it would fill takes is
      // data, not the literal.
      {"a literal's letter the data takes", "LL\\A;1;_", "AB", "ABA"},
      {"a literal's character in any-character data", "CCC-CCC;1;_", "A-1", "A-1-___"},
      {"the literal where the stretch ends", "CCC-CCC;1;_", "A-1-B2C", "A-1-B2C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxMaskEditText(c.mask, c.value), c.want);
  }
}

// Only required positions are checked, and offsets past the end of a short text count as blanks,
// so "12" in "0000" is missing offset 2. Ignoring blanks does not excuse a space, which counts as
// missing everywhere but at "C".
TEST_F(MaskLanguage, CompletenessReportsTheFirstMissingRequiredPosition) {
  struct Case {
    const char* name;
    const char* mask;
    const char* text;
    bool ignoreBlanks;
    int want;
  } cases[] = {
      {"complete", "00-99;1;_", "12-__", false, -1},
      {"required blank", "00-00;1;_", "1_-34", false, 1},
      {"blanks ignored", "00-00;1;_", "1_-34", true, -1},
      {"space at 0", "000;1;_", "1 3", false, 1},
      {"space at C accepted", "CCC;1;_", "a c", false, -1},
      {"short text", "0000;1;_", "12", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxMaskFirstMissing(c.mask, c.text, c.ignoreBlanks), c.want);
  }
}

TEST_F(MaskLanguage, EachPictureCharacterAcceptsItsClass) {
  struct Case {
    const char* name;
    const char* mask;
    int offset;
    char32_t typed;
    bool accepted;
    // What the character holds after the call: re-cased if a letter was accepted under a case
    // directive, replaced by the mask's own character on a literal, and unchanged when refused.
    char32_t stored;
  } cases[] = {
      {"# digit", "#", 0, U'5', true, U'5'},
      {"# sign", "#", 0, U'-', true, U'-'},
      {"# space", "#", 0, U' ', true, U' '},
      {"# letter", "#", 0, U'x', false, U'x'},
      {"0 digit", "0", 0, U'7', true, U'7'},
      {"0 letter", "0", 0, U'a', false, U'a'},
      {"9 sign", "9", 0, U'+', false, U'+'},
      {"A digit", "A", 0, U'3', true, U'3'},
      {"a letter", "a", 0, U'q', true, U'q'},
      {"A punctuation", "A", 0, U'?', false, U'?'},
      {"L letter", "L", 0, U'z', true, U'z'},
      {"L digit", "L", 0, U'1', false, U'1'},
      {"L Cyrillic", "L", 0, U'ж', true, U'ж'},
      {"C anything", "C", 0, U'%', true, U'%'},
      {"upper case", ">L", 0, U'b', true, U'B'},
      {"upper Cyrillic", ">L", 0, U'ж', true, U'Ж'},
      {"lower case", "<L", 0, U'B', true, U'b'},
      {"no case after <>", "<>L", 0, U'b', true, U'b'},
      {"literal position", "0-0", 1, U'x', true, U'-'},
      {"past the end", "0", 1, U'1', false, U'1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call writes through its reference argument, so it gets a copy and the row keeps what was
    // typed.
    char32_t ch = c.typed;
    EXPECT_EQ(dxMaskAcceptChar(c.mask, c.offset, ch), c.accepted);
    EXPECT_EQ(ch, c.stored);
  }
}

// The picture has seven offsets, with literals at 0, 3 and 4. Going back from 0 finds no input
// position, so the search turns forward and answers 1; going forward from the end stays at 7,
// which is a caret place and not a position.
TEST_F(MaskLanguage, InputPositionsSkipLiterals) {
  const char* mask = "(00)-00;1;_";
  EXPECT_EQ(dxMaskNextInput(mask, 0), 1);
  EXPECT_EQ(dxMaskNextInput(mask, 3), 5);
  EXPECT_EQ(dxMaskNextInput(mask, 7), 7) << "the character count";
  EXPECT_EQ(dxMaskPrevInput(mask, 4), 2);
  EXPECT_EQ(dxMaskPrevInput(mask, 0), 1) << "falls back to the first input position";
}

// Compares the selection as well as the text, since a refused key has to leave the caret and the
// selection length as they were.
void ExpectState(const TdxMaskEditState& got, const TdxMaskEditState& want) {
  EXPECT_EQ(got.Text, want.Text);
  EXPECT_EQ(got.SelStart, want.SelStart);
  EXPECT_EQ(got.SelLength, want.SelLength);
}

// In "000.100" the "." and the first "1" are literals at offsets 3 and 4. With "192.1__" and the
// caret at 5, a typed "." is matched to the start of that run because offset 2 is filled, and the
// caret goes to 4 to await the "1". In "__0_" the position before the literal is blank, so a typed
// "0" is data instead.
TEST_F(MaskLanguage, TypingFillsPositionsAndSkipsLiterals) {
  struct Case {
    const char* name;
    const char* mask;
    TdxMaskEditState before;
    char32_t ch;
    TdxMaskTyping result;
    TdxMaskEditState after;
  } cases[] = {
      {"digit", "00/00;1;_", {"__.__", 0, 1}, U'1', TdxMaskTyping::Typed, {"1_.__", 1, 0}},
      {"caret jumps the literal", "00/00;1;_", {"1_.__", 1, 1}, U'2', TdxMaskTyping::Typed, {"12.__", 3, 0}},
      {"letter at 0 refused", "00/00;1;_", {"1_.__", 1, 1}, U'a', TdxMaskTyping::Refused, {"1_.__", 1, 1}},
      {"the following literal moves past it", "00/00;1;_", {"1_.__", 1, 1}, U'.', TdxMaskTyping::SkippedLiteral,
       {"1_.__", 3, 0}},
      {"upper-cased letter", ">LL;1;_", {"__", 0, 1}, U'q', TdxMaskTyping::Typed, {"Q_", 1, 0}},
      {"wide selection blanked first", "0000;1;_", {"1234", 1, 2}, U'9', TdxMaskTyping::Typed, {"19_4", 2, 0}},
      {"at the end", "00;1;_", {"12", 2, 0}, U'3', TdxMaskTyping::Refused, {"12", 2, 0}},
      {"a literal digit typed after the jump", "00\\00;0;_", {"100_", 3, 1}, U'0', TdxMaskTyping::SkippedLiteral,
       {"100_", 3, 0}},
      {"another digit goes to the position", "00\\00;0;_", {"100_", 3, 1}, U'7', TdxMaskTyping::Typed,
       {"1007", 4, 0}},
      {"a run's first literal keeps the caret in the run", "000.100;0;_", {"192.1__", 5, 1}, U'.',
       TdxMaskTyping::SkippedLiteral, {"192.1__", 4, 0}},
      {"then its next literal", "000.100;0;_", {"192.1__", 4, 0}, U'1', TdxMaskTyping::SkippedLiteral,
       {"192.1__", 5, 0}},
      {"a digit on a literal goes past it", "000.100;0;_", {"192.1__", 3, 0}, U'1', TdxMaskTyping::Typed,
       {"192.11_", 6, 0}},
      {"nothing before the run was typed", "00\\00;0;_", {"__0_", 3, 1}, U'0', TdxMaskTyping::Typed,
       {"__00", 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxMaskEditState s = c.before;
    EXPECT_EQ(dxMaskTypeChar(c.mask, s, c.ch), c.result);
    ExpectState(s, c.after);
  }
}

// A selection wider than one moves the caret to the next input position, while a single position
// leaves it in place. Deleting offsets 2 to 4 of "12.34" keeps the "." and ends at 3.
TEST_F(MaskLanguage, DeleteAndBackspaceBlankPositionsAndKeepLiterals) {
  struct Case {
    const char* name;
    // Delete and backspace share this signature, so one table drives both; the rows name no mask
    // because they all use the one in the loop.
    void (*edit)(const std::string&, TdxMaskEditState&);
    TdxMaskEditState before;
    TdxMaskEditState after;
  } cases[] = {
      {"delete one position", dxMaskDelete, {"12.34", 1, 1}, {"1_.34", 1, 0}},
      {"delete at the caret", dxMaskDelete, {"12.34", 3, 0}, {"12._4", 3, 0}},
      {"delete over a literal", dxMaskDelete, {"12.34", 1, 3}, {"1_._4", 1, 0}},
      {"delete from a literal", dxMaskDelete, {"12.34", 2, 3}, {"12.__", 3, 0}},
      {"backspace the previous position", dxMaskBackspace, {"12.34", 2, 0}, {"1_.34", 1, 0}},
      {"backspace over a literal", dxMaskBackspace, {"12.34", 3, 0}, {"1_.34", 1, 0}},
      {"backspace before the first", dxMaskBackspace, {"12.34", 0, 1}, {"12.34", 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxMaskEditState s = c.before;
    c.edit("00/00;1;_", s);
    ExpectState(s, c.after);
  }
  // Only a literal stands before the caret here, so backspace finds no input position and returns
  // without moving onto the bracket.
  TdxMaskEditState literalFirst{"(12)", 1, 0};
  dxMaskBackspace("(00);1;_", literalFirst);
  ExpectState(literalFirst, {"(12)", 1, 0});
}

// Unlike typing, a paste uses up a position for a refused character: "1x3" gives "1_3_". In
// "19210" the fourth character does not match the ".", so the whole run ".1" is left to the mask
// and that "1" goes to offset 5, giving "192.110". The caret ends right after the last character
// placed and does not jump a literal that follows.
TEST_F(MaskLanguage, PastingTypesPositionByPosition) {
  struct Case {
    const char* name;
    const char* mask;
    TdxMaskEditState before;
    const char* clip;
    TdxMaskEditState after;
  } cases[] = {
      {"digits across a literal", "00/00;1;_", {"__.__", 0, 0}, "1234", {"12.34", 5, 0}},
      {"matching literal consumed", "00/00;1;_", {"__.__", 0, 0}, "12.34", {"12.34", 5, 0}},
      {"refused characters become blanks", "0000;1;_", {"____", 0, 0}, "1x3", {"1_3_", 3, 0}},
      {"nothing past the count", "00;1;_", {"__", 0, 0}, "12345", {"12", 2, 0}},
      {"into a selection", "0000;1;_", {"1234", 1, 2}, "9", {"19_4", 2, 0}},
      {"Cyrillic letters", ">LLL;1;_", {"___", 0, 0}, "жук", {"ЖУК", 3, 0}},
      {"a digit is no literal digit further on", "000.100;0;_", {"___.1__", 0, 0}, "19210",
       {"192.110", 7, 0}},
      {"literals typed through", "000.100;0;_", {"___.1__", 0, 0}, "192.100", {"192.100", 7, 0}},
      {"a literal digit at its place", "00\\00;0;_", {"__0_", 0, 0}, "1001", {"1001", 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxMaskEditState s = c.before;
    dxMaskPaste(c.mask, s, c.clip);
    ExpectState(s, c.after);
  }
}

// A picture thousands of positions long keeps its directives and literals
// at every position, forwards and reversed.
TEST_F(MaskLanguage, LongPicturesKeepTheirDirectivesAndLiterals) {
  // Counts input positions; both pictures are twice as long in characters, with a directive or a
  // literal for each input.
  const int n = 3000;
  std::string cased;
  std::string clip;
  std::string want;
  for (int i = 0; i < n; ++i) {
    // An "L" always stands between two directives, so "<" and ">" never meet and switch the case
    // conversion off.
    cased += i % 2 ? "<L" : ">L";
    clip += "a";
    want += i % 2 ? "a" : "A";
  }
  // Starts as long as the character count, one blank for each "L", since the directives take no
  // place in the text.
  TdxMaskEditState s{std::string(static_cast<size_t>(n), '_'), 0, 0};
  dxMaskPaste(cased + ";1;_", s, clip);
  EXPECT_EQ(s.Text, want);

  std::string dashed;
  std::string digits;
  std::string dashedWant;
  for (int i = 0; i < n; ++i) {
    dashed += "0-";
    // Neighbouring digits differ, so a value placed one position off would show in the comparison.
    digits += static_cast<char>('0' + i % 10);
    dashedWant += std::string(1, static_cast<char>('0' + i % 10)) + "-";
  }
  EXPECT_EQ(dxFormatMaskText(dashed, digits, U'_'), dashedWant);
  // Reversed, one character short: the blank comes first.
  EXPECT_EQ(dxFormatMaskText("!" + dashed, digits.substr(1), U'_'), "_-" + dashedWant.substr(2));
}

} // namespace
