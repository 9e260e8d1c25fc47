// Text routines: UTF-8 stepping, case, comparison, the 1-based routines,
// quoting, replacing and integer conversions.
#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"

namespace {

// "Жито" and "ЖИТО": two-byte letters.
const char* const kWord = "\u0416\u0438\u0442\u043e";
// Both words begin with the capital U+0416, so the pair differs in case in its last three letters.
const char* const kWordUpper = "\u0416\u0418\u0422\u041e";

// One index runs through both loops: the forward walk leaves it at the end of the string, and the
// backward walk starts from there and must meet the same code points at the same offsets.
TEST(Utf8Test, SteppingAndIndexes) {
  // A, Ж (2 bytes), € (3 bytes), U+1F600 (4 bytes), a literal U+FFFD, a
  // stray continuation byte and a lone invalid byte.
  const std::string s = "A\u0416\u20AC\U0001F600\uFFFD\x80\xFF";
  const char32_t expected[] = {U'A', 0x416, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD};
  // Each start is the sum of the lengths before it: 1, 2, 3, 4, 3, 1 and 1 bytes, 15 in total. A
  // damaged byte counts as one character of one byte.
  const size_t starts[] = {0, 1, 3, 6, 10, 13, 14};
  const size_t count = std::size(starts);
  size_t i = 0;
  for (size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(i, starts[k]);
    EXPECT_EQ(Utf8Next(s, i), expected[k]);
  }
  EXPECT_EQ(i, s.size());
  // The test reads k before lowering it, so the unsigned counter stops after 0 instead of wrapping
  // round.
  for (size_t k = count; k-- > 0;) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Utf8Prev(s, i), expected[k]);
    EXPECT_EQ(i, starts[k]);
  }
  EXPECT_EQ(Utf8Length(s), count);
  EXPECT_EQ(Utf8ByteIndex(s, 3), 6u);
  // A character index past the end gives the byte size, not an error.
  EXPECT_EQ(Utf8ByteIndex(s, 99), s.size());
  EXPECT_EQ(Utf8CharIndex(s, 6), 3u);
  EXPECT_EQ(Utf8CharIndex(s, s.size()), count);
}

// Stepping returns U+FFFD for a literal one and for damaged bytes alike, so validity has to be
// judged on the bytes. C0 AF would decode to 0x2F, which fits in one byte; ED A0 80 gives 0xD800,
// and F4 90 80 80 gives 0x110000, one past the last code point.
TEST(Utf8Test, Validity) {
  struct Row {
    const char* name;
    std::string text;
    bool valid;
  } rows[] = {
      {"ascii", "plain", true},
      {"cyrillic", kWord, true},
      {"literal replacement character", "\uFFFD", true},
      {"lone continuation byte", "a\x80", false},
      {"truncated sequence", "\xD0", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(IsValidUtf8(r.text), r.valid);
  }
}

TEST(Utf8Test, WideRoundTrip) {
  const std::string s = std::string(kWord) + "\U0001F600";
  EXPECT_EQ(WideToUtf8(Utf8ToWide(s)), s);
  EXPECT_EQ(Utf8ToWide(s).size(), 6u);  // a surrogate pair for the last one
  // A lone high surrogate has no UTF-8 form, so it comes out as the replacement character.
  EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\uFFFD");
  // Into a buffer that held a longer text: the result alone is left.
  std::wstring buffer = L"a longer text held before";
  Utf8ToWide(s, buffer);
  EXPECT_EQ(buffer, Utf8ToWide(s));
  // Empty input must still clear the buffer, which holds six units from the call before.
  Utf8ToWide("", buffer);
  EXPECT_TRUE(buffer.empty());
}

// ASCII runs are copied without decoding and the result is sized from the
// byte count: the rows put ASCII next to every sequence length, invalid
// bytes and sequences cut short at either end.
TEST(Utf8Test, ToUtf16AroundAsciiRuns) {
  // The row with a zero byte passes its length, since a constructor from a plain pointer would
  // stop at the zero. A hex escape takes in each hex digit that follows it, so the letters right
  // after one are z and q here, never a to f.
  struct Row {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } rows[] = {
      {"empty", "", u""},
      {"ascii with a zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two-byte between ascii", "x\u0416y", u"x\u0416y"},
      {"three-byte at the end", "ab\u20AC", u"ab\u20AC"},
      {"four-byte alone: two units from four bytes", "\U0001F600", u"\U0001F600"},
      {"four-byte between ascii", "a\U0001F600b", u"a\U0001F600b"},
      {"four-byte cut short at the end", "ab\xF0\x9F\x98", u"ab\uFFFD\uFFFD\uFFFD"},
      {"lead byte before ascii", "\xE2z", u"\uFFFDz"},
      {"stray continuation bytes", "\x80\xBFq", u"\uFFFD\uFFFDq"},
      {"overlong form: one replacement", "\xC0\xAF.", u"\uFFFD."},
      {"encoded surrogate: one replacement", "\xED\xA0\x80!", u"\uFFFD!"},
      {"byte 0x7F stays ascii", "\x7F\xC2\x80", u"\x7F\u0080"},
  };
  // A sequence cut short gives one replacement for each of its bytes, while a complete overlong
  // form or encoded surrogate gives one for the whole sequence.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Utf8ToUtf16(r.utf8), r.utf16);
    // The range constructor copies one UTF-16 unit into each wchar_t, so a four-byte character is
    // two elements whatever the width of wchar_t.
    EXPECT_EQ(Utf8ToWide(r.utf8), std::wstring(r.utf16.begin(), r.utf16.end()));
  }
}

TEST(Utf8Test, FromUtf16Surrogates) {
  struct Row {
    const char* name;
    std::u16string utf16;
    std::string utf8;
  } rows[] = {
      {"pair", u"a\U0001F600b", "a\U0001F600b"},
      {"last code point of U+10FFFF", u"\U0010FFFF", "\U0010FFFF"},
      {"high surrogate at the end", u"a\xD83D", "a\uFFFD"},
      {"low surrogate first", u"\xDE00x", "\uFFFDx"},
      {"two high surrogates then a low one", u"\xD83D\xD83D\xDE00", "\uFFFD\U0001F600"},
      {"each length", u"\x7F\u0080\u07FF\u0800\uFFFF", "\x7F\u0080\u07FF\u0800\uFFFF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Utf16ToUtf8(r.utf16), r.utf8);
    EXPECT_EQ(WideToUtf8(std::wstring(r.utf16.begin(), r.utf16.end())), r.utf8);
  }
}

TEST(CaseTest, AsciiAndLocale) {
  // UpperCase changes ASCII letters and leaves the lower-case Cyrillic ones as they were;
  // AnsiUpperCase below converts both.
  EXPECT_EQ(UpperCase(std::string("abc ") + kWord), std::string("ABC ") + kWord);
  EXPECT_EQ(LowerCase("MiXeD"), "mixed");
  EXPECT_EQ(AnsiUpperCase(std::string("abc ") + kWord), std::string("ABC ") + kWordUpper);
  EXPECT_EQ(AnsiLowerCase(kWordUpper), "\u0436\u0438\u0442\u043e");
  // Ukrainian letters and ё.
  EXPECT_EQ(AnsiUpperCase("\u0457\u0454\u0456\u0491\u0451"), "\u0407\u0404\u0406\u0490\u0401");
  EXPECT_EQ(AnsiUpperCase(""), "");
}

TEST(CompareTest, OrdinalAndLocale) {
  EXPECT_LT(CompareStr("B", "a"), 0);  // ordinal: upper case first
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("abcd", "abc"), 0);
  EXPECT_FALSE(SameText(kWord, kWordUpper));  // ASCII only
  EXPECT_TRUE(AnsiSameText(kWord, kWordUpper));
  EXPECT_FALSE(AnsiSameStr(kWord, kWordUpper));
  // The locale comparisons are held to exactly -1 and 1, while for the ordinal ones the sign is
  // enough.
  EXPECT_EQ(AnsiCompareText("apple", "BANANA"), -1);
  EXPECT_EQ(AnsiCompareStr("a", "B"), -1);  // the locale orders letters before case
  EXPECT_EQ(AnsiCompareStr("b", "a"), 1);
  // Cyrillic sorts by the alphabet, not by code: ё between е and ж.
  EXPECT_LT(AnsiCompareText("\u0435", "\u0451"), 0);
  // By code the order would be reversed, as U+0451 is above U+0436.
  EXPECT_LT(AnsiCompareText("\u0451", "\u0436"), 0);
  EXPECT_LT(AnsiCompareStr("\u0430", "\u0411"), 0);  // а before Б, though its code is higher
  EXPECT_TRUE(StartsText("\u0436\u0438", kWord));
  EXPECT_TRUE(EndsText("\u0422\u041e", kWord));
  // The prefix matches the whole word but has one more character, a space, so it must fail.
  EXPECT_FALSE(StartsText("\u0436\u0438\u0442\u043e\u0020", kWord));
  EXPECT_TRUE(StartsText("", "x"));
}

// Positions count from 1, which leaves 0 free to mean not found. An empty pattern and a start of 0
// also give 0, even where the text would match.
TEST(ClassicRoutinesTest, PosCopyDeleteInsert) {
  EXPECT_EQ(Pos("lo", "hello lo"), 4u);
  EXPECT_EQ(Pos("lo", "hello lo", 5), 7u);
  EXPECT_EQ(Pos("x", "hello"), 0u);
  EXPECT_EQ(Pos("", "hello"), 0u);
  EXPECT_EQ(Pos("h", "hello", 0), 0u);
  EXPECT_EQ(Copy("hello", 2, 3), "ell");
  // A start below 1 is moved to 1 without shortening the count: two characters come back, not one.
  EXPECT_EQ(Copy("hello", 0, 2), "he");
  EXPECT_EQ(Copy("hello", 4), "lo");
  EXPECT_EQ(Copy("hello", 9, 2), "");
  std::string s = "hello";
  // The edits below build on one another: positions 2 and 3 go from "hello", a count of 100 stops
  // at the end, and an insert position of 99 appends.
  Delete(s, 2, 2);
  EXPECT_EQ(s, "hlo");
  Delete(s, 9, 1);
  EXPECT_EQ(s, "hlo");
  Delete(s, 3, 100);
  EXPECT_EQ(s, "hl");
  Insert("el", s, 2);
  EXPECT_EQ(s, "hell");
  Insert("o!", s, 99);
  EXPECT_EQ(s, "hello!");
}

TEST(ClassicRoutinesTest, TrimQuoteReplaceSplit) {
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  std::string quoted = "'it''s' rest";
  size_t p = 0;
  EXPECT_EQ(AnsiExtractQuotedStr(quoted, p, '\''), "it's");
  // The index counts from 0 here and stops just past the closing quote: the quoted part takes
  // seven characters, with the doubled quote counted as two.
  EXPECT_EQ(p, 7u);
  EXPECT_EQ(AnsiDequotedStr("'a''b'", '\''), "a'b");
  // Without a closing quote the text comes back unchanged, opening quote included.
  EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "", rfReplaceAll | rfIgnoreCase), "abc");
  // Case is ignored for Cyrillic too, and the letters around each match keep their own case.
  EXPECT_EQ(StringReplace(std::string(kWordUpper) + kWord, "\u0438\u0442", "-", rfReplaceAll | rfIgnoreCase),
            "\u0416-\u041e\u0416-\u043e");
  // An empty pattern matches nothing, so the text is returned as it was.
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  EXPECT_EQ(StringOfChar('*', 3), "***");
  // LF followed by CR counts as one break, as CR LF does; the text between d and e gives one line
  // end, not two.
  EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
  EXPECT_EQ(AdjustLineBreaks("a\r\nb\r", TTextLineBreakStyle::tlbsLF), "a\nb\n");
  EXPECT_EQ(SplitString("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  // Splitting empty text gives one empty piece, not an empty list.
  EXPECT_EQ(SplitString("", ','), (std::vector<std::string>{""}));
}

TEST(IntegerTextTest, Parses) {
  struct Row {
    const char* text;
    int64_t value;
  } rows[] = {
      {"0", 0},
      {"-17", -17},
      {"+17", 17},
      {"  42  ", 42},
      {"$FF", 255},
      {"0x1f", 31},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
      {"$FFFFFFFF", -1},  // hexadecimal fills all 32 bits
      {"$80000000", -2147483648LL},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(StrToInt(r.text), r.value);
    // The 64-bit parser does not wrap at 32 bits: "$FFFFFFFF" is -1 as an int but -1 + 4294967296
    // = 4294967295 here. "-$10" starts with a minus, so its value stays -16.
    EXPECT_EQ(StrToInt64(r.text), r.text[0] == '$' && r.value < 0 ? r.value + 4294967296LL : r.value);
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToIntDef("x", 5), 5);
  EXPECT_EQ(StrToInt64Def("", -5), -5);
}

TEST(IntegerTextTest, RejectsBadText) {
  struct Row {
    const char* text;
    // True for the rows just outside the 32-bit range, such as 2147483648, which the narrow parser
    // must refuse and the wide one accept.
    bool valid64;  // fits 64 bits though not 32
  } rows[] = {
      {"", false},    {" ", false},     {"abc", false},        {"1.5", false}, {"1 2", false},
      {"$", false},   {"0x", false},    {"$G", false},         {"--1", false}, {"1e3", false},
      {"2147483648", true}, {"-2147483649", true}, {"$100000000", true},
      {"9223372036854775808", false}, {"$10000000000000000", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    int v;
    int64_t v64;
    EXPECT_FALSE(TryStrToInt(r.text, v));
    EXPECT_EQ(TryStrToInt64(r.text, v64), r.valid64);
    EXPECT_RAISES(EConvertError, StrToInt(r.text), std::string("'") + r.text + "' is not a valid integer value");
  }
}

TEST(IntegerTextTest, ToText) {
  // The lowest value has no positive counterpart in 64 bits, so its digits cannot be had by
  // negating it first.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The second argument is a least width: short numbers are padded with zeros, longer ones are not
  // cut. A negative number shows its full 64 bits.
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

// Numbers are accepted as text for a Boolean, and 0.5 counts as true, so the value is not cut to
// an integer before the test against zero.
TEST(BooleanTextTest, Conversions) {
  struct Row {
    const char* text;
    bool value;
  } rows[] = {{"True", true}, {"false", false}, {" TRUE ", true}, {"0", false}, {"-1", true}, {"2", true},
              {"0.0", false}, {"0.5", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(StrToBool(r.text), r.value);
  }
  bool b;
  EXPECT_FALSE(TryStrToBool("yes", b));
  EXPECT_THROW(StrToBool(""), EConvertError);
  // The default text for true is "-1", which StrToBool reads back as true.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
}

} // namespace
