// The Oracle token scanner: its keywords, identifier letters, quotes and
// comments.
#include "oracle/sql/oraparser.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarnel::oracle;

namespace {

// Runs short texts through the scanner and compares the whole token stream, code and text, with a
// written-out list. Scan drives a TOraParser up to tcEnd and the table test checks what it
// collected. The keyword test scans nothing and asks the parser only for its keyword lookup.
// Expected codes are tc constants or plain numbers, such as 31 for SELECT and 3 for a colon.
std::vector<std::pair<int, std::string>> Scan(const char* text) {
  TOraParser parser(text);
  std::vector<std::pair<int, std::string>> tokens;
  std::string token;
  for (int code = parser.GetNext(token); code != tcEnd; code = parser.GetNext(token)) tokens.push_back({code, token});
  return tokens;
}

TEST(OraParser, TokenStreams) {
  using Tokens = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* name;
    const char* text;
    Tokens expected;
  } cases[] = {
      {"identifiers with # and $", "SELECT a$b#c FROM t",
       {{31, "SELECT"}, {tcIdentifier, "a$b#c"}, {19, "FROM"}, {tcIdentifier, "t"}}},
      {"assignment is two symbols", "x := 1", {{tcIdentifier, "x"}, {3, ":"}, {2, "="}, {tcNumber, "1"}}},
      {"lower-case keyword", "select", {{31, "SELECT"}}},
      {"quoted keyword stays an identifier", "\"select\"", {{tcIdentifier, "\"select\""}}},
      {"line comment", "a -- note\nb", {{tcIdentifier, "a"}, {tcComment, " -- note"}, {tcIdentifier, "b"}}},
      {"block comment", "a /* note */ b", {{tcIdentifier, "a"}, {tcComment, " /* note */"}, {tcIdentifier, "b"}}},
      {"only apostrophes quote strings", "'x' \"y\"", {{tcString, "x"}, {tcIdentifier, "\"y\""}}},
      {"last keyword", "where TRIGGER", {{37, "WHERE"}, {33, "TRIGGER"}}},
      // No colon inside a q-quoted literal marks a parameter, whatever
      // apostrophes it holds.
      {"q-quoted with brackets", "q'[it's :x]' :y",
       {{tcIdentifier, "q"}, {tcString, "[it's :x]"}, {3, ":"}, {tcIdentifier, "y"}}},
      {"q-quoted with braces and N", "NQ'{a'b :c}'", {{tcIdentifier, "NQ"}, {tcString, "{a'b :c}"}}},
      {"q-quoted with a character of its own", "Q'!'':z!'", {{tcIdentifier, "Q"}, {tcString, "!'':z!"}}},
      {"a word ending in q quotes plainly", "faq'a' 'b'", {{tcIdentifier, "faq"}, {tcString, "a"}, {tcString, "b"}}},
      {"an unclosed q-quote ends at the next apostrophe", "q'[a' b", {{tcIdentifier, "q"}, {tcString, "[a"}, {tcIdentifier, "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tokens got = Scan(c.text);
    // Must stop the case on a mismatch: the loop indexes the expected list by the size of the
    // scanned one, so a longer result would read past its end.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.expected[i].first) << i;
      EXPECT_EQ(got[i].second, c.expected[i].second) << i;
    }
  }
}

TEST(OraParser, EveryKeywordIsFound) {
  TOraParser parser;
  // Both bounds are keywords themselves, hence the <=. The lookup has to return the very code
  // whose lexeme it was given, so two codes sharing one lexeme would fail here.
  for (int code = lxOraFirstKeyword; code <= lxOraLastKeyword; ++code)
    EXPECT_EQ(parser.FindKeyword(parser.Lexeme(code), lxOraFirstKeyword, lxOraLastKeyword), code)
        << parser.Lexeme(code);
}

} // namespace
