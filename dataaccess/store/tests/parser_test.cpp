// The token scanner: token streams with their positions under the scanner's
// options, a descendant's table, stepping back and unknown characters.
#include <gtest/gtest.h>

#include <vector>

#include "dataaccess/store/filter.h"
#include "dataaccess/store/parser.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// Runs the scanner over short texts and compares whole token streams: code, text and start
// position. Scan drains a parser into a vector that closes with the end token, and ExpectTokens
// holds that vector against the expected one. Several tests set up a parser and go through these
// two helpers; the others move the cursor by hand, look up keywords or count the scanner's work. A
// descendant with its own small table shows how token codes follow from the order of the table.
struct Token {
  int code;
  std::string text;
  int pos;
};

std::vector<Token> Scan(TParser& parser) {
  std::vector<Token> tokens;
  std::string text;
  // The bound keeps a scanner that never reports the end from hanging the test: it stops after 100
  // tokens, and the count no longer matches the expected one. An expected stream must therefore
  // stay within 100 tokens, end token included.
  for (int guard = 0; guard < 100; ++guard) {
    int code = parser.GetNext(text);
    tokens.push_back({code, text, parser.GetTokenPos()});
    if (code == tcEnd) break;
  }
  return tokens;
}

void ExpectTokens(const std::vector<Token>& actual, const std::vector<Token>& expected) {
  // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves only this
  // helper, so the calling test goes on with its next row.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("token " + std::to_string(i));
    EXPECT_EQ(actual[i].code, expected[i].code);
    EXPECT_EQ(actual[i].text, expected[i].text);
    EXPECT_EQ(actual[i].pos, expected[i].pos);
  }
}

// A scanner whose table has "<" before "<>", as SQL scanners list them.
class TTwoCharParser : public TParser {
  DECLARE_CLASS(TTwoCharParser, TParser)
public:
  // The two counts split the table: the first 3 entries are symbols, the next 2 are keywords. They
  // have to be changed together with kTable.
  explicit TTwoCharParser(const char* text = nullptr) : TParser(text) { SetLexemes(kTable, 3, 2); }

protected:
  bool IsIdentQuote(char c) const override { return c == '"'; }
  bool IsStringQuote(char c) const override { return c == '\''; }

private:
  // A token's code is its place in this table counted from 1, so "<>" gives 2 and "BEGIN" gives 4.
  // Inserting or moving an entry shifts the codes that DescendantTableAndQuotes expects.
  static constexpr const char* kTable[] = {"<", "<>", "=", "BEGIN", "END"};
};

} // namespace

IMPLEMENT_CLASS(TTwoCharParser)

TEST(ParserTest, TokenStreams) {
  // Rows fill these by position, so {true, true} sets omitBlank and omitComment and leaves the
  // other two at their defaults. Reordering the members would silently change what the rows mean.
  struct Options {
    bool omitBlank = true, omitComment = false, upperKeywords = true, keepQuotes = false;
  };
  struct Row {
    const char* name;
    const char* text;
    Options options;
    std::vector<Token> tokens;
  } rows[] = {
      // The end token carries what was skipped in front of it.
      {"empty text", "", {}, {{tcEnd, "", 0}}},
      {"blanks kept", "a  b", {false}, {{tcIdentifier, "a", 0}, {tcBlank, "  ", 1}, {tcIdentifier, "b", 3}, {tcEnd, "", 4}}},
      {"comments with their leading blank",
       "select /* x */ 1 // y",
       {},
       {{tcIdentifier, "select", 0}, {tcComment, " /* x */", 6}, {tcNumber, "1", 14}, {tcComment, " // y", 16},
        {tcEnd, "", 21}}},
      {"comments skipped", "select /* x */ 1 // y", {true, true}, {{tcIdentifier, "select", 0}, {tcNumber, "1", 6}, {tcEnd, " // y", 16}}},
      {"skipped comment joins the blanks", "a /* x */ b", {false, true},
       {{tcIdentifier, "a", 0}, {tcBlank, " ", 1}, {tcBlank, "/* x */ ", 2}, {tcIdentifier, "b", 10}, {tcEnd, "", 11}}},
      {"unclosed comment runs to the end", "a /* x", {}, {{tcIdentifier, "a", 0}, {tcComment, " /* x", 1}, {tcEnd, "", 6}}},
      {"a star after the opening does not close", "a /*/ x */ b", {true, true},
       {{tcIdentifier, "a", 0}, {tcIdentifier, "b", 1}, {tcEnd, "", 12}}},
      {"a star after the opening is kept in the comment", "a /*/ x */ b", {},
       {{tcIdentifier, "a", 0}, {tcComment, " /*/ x */", 1}, {tcIdentifier, "b", 10}, {tcEnd, "", 12}}},
      {"an opening with its own star alone runs to the end", "a /*/", {}, {{tcIdentifier, "a", 0}, {tcComment, " /*/", 1}, {tcEnd, "", 5}}},
      {"keyword upper-cased", "a and b", {}, {{tcIdentifier, "a", 0}, {29, "AND", 1}, {tcIdentifier, "b", 5}, {tcEnd, "", 7}}},
      {"keyword spelling kept", "a and b", {true, false, false}, {{tcIdentifier, "a", 0}, {29, "and", 1}, {tcIdentifier, "b", 5}, {tcEnd, "", 7}}},
      {"string", "'abc'", {}, {{tcString, "abc", 0}, {tcEnd, "", 5}}},
      {"string with quotes", "'abc'", {true, false, true, true}, {{tcString, "'abc'", 0}, {tcEnd, "", 5}}},
      {"unclosed string", "'abc", {}, {{tcString, "abc", 0}, {tcEnd, "", 4}}},
      {"doubled quote is two strings", "'it''s'", {}, {{tcString, "it", 0}, {tcString, "s", 4}, {tcEnd, "", 7}}},
      {"decimal number", "3.14", {}, {{tcNumber, "3.14", 0}, {tcEnd, "", 4}}},
      {"separator without digits", "3.", {}, {{tcNumber, "3", 0}, {14, ".", 1}, {tcEnd, "", 2}}},
      {"separator before a letter", "3.x", {}, {{tcNumber, "3", 0}, {14, ".", 1}, {tcIdentifier, "x", 2}, {tcEnd, "", 3}}},
      {"no two-character symbols in the base table", "<>", {}, {{18, "<", 0}, {20, ">", 1}, {tcEnd, "", 2}}},
      {"symbol without an entry", "{", {}, {{tcSymbol, "{", 0}, {tcEnd, "", 1}}},
      {"underscore starts an identifier", "_x", {}, {{tcIdentifier, "_x", 0}, {tcEnd, "", 2}}},
      {"identifier of UTF-8 letters", "\u0416\u0438\u0442\u043e1 ", {}, {{tcIdentifier, "\u0416\u0438\u0442\u043e1", 0}, {tcEnd, " ", 9}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TParser parser(r.text);
    // All four options are written for each row, so the results don't depend on the parser's own
    // defaults.
    parser.OmitBlank = r.options.omitBlank;
    parser.OmitComment = r.options.omitComment;
    parser.UppercaseKeywords = r.options.upperKeywords;
    parser.KeepQuotes = r.options.keepQuotes;
    ExpectTokens(Scan(parser), r.tokens);
    EXPECT_EQ(parser.GetNextCode(), tcEnd);  // and again at the end
  }
}

TEST(ParserTest, NumbersFollowTheLocaleSeparator) {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  TFormatSettingsOverride scope(settings);
  TParser parser("3,14 3.14");
  // With a comma as separator "3,14" stays one number, while "3.14" falls apart into 3, the period
  // and 14. The bare 14 is the period's code in the base table and has nothing to do with the
  // digits that follow it.
  ExpectTokens(Scan(parser), {{tcNumber, "3,14", 0}, {tcNumber, "3", 4}, {14, ".", 6}, {tcNumber, "14", 7}, {tcEnd, "", 9}});
}

TEST(ParserTest, DescendantTableAndQuotes) {
  // Constructed through its class reference, as components holding a
  // parser class do.
  std::unique_ptr<TParser> parser(TParser::CreateParser(&TTwoCharParser::StaticClass(), "a<>b \"Q x\" begin<=( 'q'"));
  // The factory has to build the descendant itself; a plain TParser would scan with the base table
  // and give other codes.
  EXPECT_EQ(parser->ClassType(), &TTwoCharParser::StaticClass());
  // The longer entry wins although "<" comes first in the table: "<>" gives 2, not 1 followed by
  // an unknown ">". The double-quoted identifier keeps its quotes in the text, whereas the string
  // 'q' comes back without them.
  ExpectTokens(Scan(*parser), {{tcIdentifier, "a", 0},
                               {2, "<>", 1},
                               {tcIdentifier, "b", 3},
                               {tcIdentifier, "\"Q x\"", 4},
                               {4, "BEGIN", 10},
                               {1, "<", 16},  // "<=" and "<=(" match nothing longer
                               {3, "=", 17},
                               {tcSymbol, "(", 18},
                               {tcString, "q", 19},
                               {tcEnd, "", 23}});
  // TObject is a valid class reference but not a kind of TParser, so the factory must refuse it
  // rather than return an object of the wrong type.
  EXPECT_THROW(TParser::CreateParser(&TObject::StaticClass(), ""), EInvalidCast);
}

TEST(ParserTest, BackPositionsAndSkipping) {
  TParser parser("x = :p1 and y");
  std::string text;
  EXPECT_EQ(parser.GetNext(text), tcIdentifier);
  EXPECT_EQ(parser.GetNext(text), 19);
  EXPECT_EQ(parser.GetTokenPos(), 1);  // a token starts where its scan began
  EXPECT_EQ(parser.GetPrevTokenPos(), 0);
  EXPECT_EQ(parser.GetCurrPos(), 3);
  // Back returns to where the last scan began, offset 1, which is the blank before "=" and not the
  // "=" at 2. The next GetNext therefore delivers the same token again.
  parser.Back();
  EXPECT_EQ(parser.GetCurrPos(), 1);
  EXPECT_EQ(parser.GetNext(text), 19);
  EXPECT_EQ(text, "=");
  // The token that was looked for is consumed as well, so the next GetNext gives the name behind
  // the colon.
  EXPECT_EQ(parser.SkipToToken(16), 16);  // ":"
  EXPECT_EQ(parser.GetNext(text), tcIdentifier);
  EXPECT_EQ(text, "p1");
  // A search that finds nothing runs through the remaining tokens and reports the end, which is
  // why ToBegin has to come before any further scan.
  EXPECT_EQ(parser.SkipToToken(tcString), tcEnd);
  parser.ToBegin();
  EXPECT_EQ(parser.GetCurrPos(), 0);
  EXPECT_EQ(parser.GetNext(text), tcIdentifier);
  EXPECT_EQ(text, "x");
}

TEST(ParserTest, FindKeywordSearchesTheGivenRange) {
  TParser parser;
  // Both ends of the range are included and case is ignored: "Or" is found at the upper end 31,
  // while "AND", whose code is 29, is missed once the range starts at 30. A miss gives -1. The
  // lookup needs no text, so the parser is built without one.
  EXPECT_EQ(parser.FindKeyword("not", 29, 31), 30);
  EXPECT_EQ(parser.FindKeyword("Or", 29, 31), 31);
  EXPECT_EQ(parser.FindKeyword("AND", 30, 31), -1);
  EXPECT_EQ(parser.FindKeyword("XOR", 29, 31), -1);
}

TEST(ParserTest, UnknownCharacterRaisesAndStays) {
  TParser parser("a \x01");
  EXPECT_EQ(parser.GetNextCode(), tcIdentifier);
  EXPECT_RAISES(Exception, parser.GetNextCode(), "Parser: The unknown symbol '\x01'  $01");
  // The blank at 1 has been passed, but the cursor stays on the offending character at 2 instead
  // of stepping over it.
  EXPECT_EQ(parser.GetCurrPos(), 2);
}

TEST(ParserTest, CommentDelimitersMustBeNonEmptyTexts) {
  // An empty end delimiter matched at the scan position itself and never
  // moved the scan on: GetNext looped for ever.
  struct Row {
    const char* name;
    bool end;
    // A std::string carries its length, so a value can hold a zero byte. The rows with such a byte
    // give the length explicitly, since a plain literal would be cut at the zero.
    std::string value;
    const char* message;
  } rows[] = {
      {"empty end", true, "", "Parser: the comment end delimiter is empty"},
      {"empty begin", false, "", "Parser: the comment begin delimiter is empty"},
      {"end with a zero byte", true, std::string("*\0/", 3), "Parser: the comment end delimiter contains a zero byte"},
      {"begin with a zero byte", false, std::string(1, '\0'),
       "Parser: the comment begin delimiter contains a zero byte"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TParser parser("a /* b */ c");
    // With comments skipped, "c" is expected at 1, right after "a". That holds only if the
    // original delimiters still close the comment after the refused call.
    parser.OmitComment = true;
    if (r.end)
      EXPECT_RAISES(Exception, parser.SetCommentEnd(r.value), r.message);
    else
      EXPECT_RAISES(Exception, parser.SetCommentBegin(r.value), r.message);
    // The scanner keeps its delimiters and still scans to the end.
    EXPECT_EQ(parser.CommentBegin(), "/*");
    EXPECT_EQ(parser.CommentEnd(), "*/");
    // A token's position is where its scan began, skipped blanks included.
    ExpectTokens(Scan(parser), {{tcIdentifier, "a", 0}, {tcIdentifier, "c", 1}, {tcEnd, "", 11}});
  }
  // Other one-character delimiters scan as comments, an unclosed one to the end.
  TParser parser("a { b } c { d");
  // Without this "{" would scan as a plain symbol, as the TokenStreams row for it shows. Both
  // delimiters are replaced before the first scan, so no token is read with a mixed pair.
  parser.SetCommentBegin("{");
  parser.SetCommentEnd("}");
  // Each comment takes the blank in front of it: " { b }" covers 1 to 6, so the scan for "c"
  // begins at 7.
  ExpectTokens(Scan(parser), {{tcIdentifier, "a", 0},
                              {tcComment, " { b }", 1},
                              {tcIdentifier, "c", 7},
                              {tcComment, " { d", 9},
                              {tcEnd, "", 13}});
}

TEST(ParserTest, LongSymbolRunsScanInLinearTime) {
  // Each token of a run of symbol characters looks only as far as the
  // longest table entry could reach, not to the end of the run.
  class TCountingParser : public TTwoCharParser {
  public:
    using TTwoCharParser::TTwoCharParser;
    // Mutable because IsSymbol is const and still has to count its calls.
    mutable size_t Tests = 0;

  protected:
    bool IsSymbol(char c) const override {
      ++Tests;
      return TTwoCharParser::IsSymbol(c);
    }
  };
  struct Row {
    const char* name;
    // The three characters take different ways through the table: '{' matches nothing, '=' matches
    // at once, and '<' could begin "<>" but is followed by another '<', so it has to fall back to
    // the one-character entry.
    char symbol;
  } rows[] = {{"symbols without entries", '{'}, {"a one-character entry", '='}, {"a two-character prefix", '<'}};
  const size_t n = 20000;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string text(n, r.symbol);
    TCountingParser parser(text.c_str());
    size_t tokens = 0;
    std::string token;
    while (parser.GetNext(token) != tcEnd) {
      // Neighbouring symbols must not merge into one token. ASSERT stops at the first wrong one
      // instead of reporting up to 20000 failures.
      ASSERT_EQ(token, std::string(1, r.symbol));
      ++tokens;
    }
    EXPECT_EQ(tokens, n);
    // Counting calls rather than time keeps the result independent of the machine. The limit is
    // 120000 calls for 20000 tokens; looking to the end of the run for each token would take about
    // n * n / 2, or 200 million.
    EXPECT_LT(parser.Tests, 6 * n);
  }
}

TEST(ParserTest, FilterTextTokens) {
  // The filter scanner's table lists one-character symbols first, so the
  // two-character ones are found through them.
  TBoolParser parser("a>=1 and b<>'x' OR [c d] <= -2.5");
  // Brackets are ordinary symbols here, so "[c d]" gives four tokens and not one quoted name. The
  // sign isn't part of a number either: "-2.5" gives lxMinus and then 2.5.
  ExpectTokens(Scan(parser), {{tcIdentifier, "a", 0},
                              {lxMoreEqual, ">=", 1},
                              {tcNumber, "1", 3},
                              {lxAND, "AND", 4},
                              {tcIdentifier, "b", 8},
                              {lxNoEqual, "<>", 10},
                              {tcString, "x", 12},
                              {lxOR, "OR", 15},
                              {lxLeftSqBracket, "[", 18},
                              {tcIdentifier, "c", 20},
                              {tcIdentifier, "d", 21},
                              {lxRightSqBracket, "]", 23},
                              {lxLessEqual, "<=", 24},
                              {lxMinus, "-", 27},
                              {tcNumber, "2.5", 29},
                              {tcEnd, "", 32}});
}
