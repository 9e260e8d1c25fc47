// The regular-expression engine: compilation errors with their positions,
// matching one character at a time, and the completion of forced literals.
#include "editors/masks/regexpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/masks/maskcharacters.h"
#include "platform/classes/streams.h"
#include "platform/rtl/formatsettings.h"

using namespace tarnel::editors;

namespace {

// The texts of the errors a source gives, or nothing when it compiles.
std::vector<std::string> CompileErrors(const std::string& source) {
  // The compiled flag is checked together with the errors: a failed Compile must leave Compiled()
  // false and a successful one true, so each row that comes through here tests both.
  TcxRegExpr expr;
  try {
    expr.Compile(source);
  } catch (const EcxRegExprError& e) {
    std::vector<std::string> texts;
    // The errors are copied in the order the engine lists them, and callers compare whole vectors,
    // so a changed order fails as much as a changed text.
    for (int i = 0; i < e.Errors().Count(); ++i) texts.push_back(e.Errors().Items(i).Text());
    EXPECT_FALSE(expr.Compiled());
    return texts;
  }
  EXPECT_TRUE(expr.Compiled());
  // An empty vector stands for success, which is why a row that should compile lists {} as its
  // errors.
  return {};
}

// Feeds the input one character at a time: the characters accepted (as
// the engine left them) and whether the text is then a whole match.
struct TFed {
  std::string Accepted;
  bool Final = false;
};

// Starts from wherever the expression stands and does not reset it, so a caller that feeds the
// same expression twice has to call Reset in between. A refused character is skipped and the feed
// goes on: "12a3" against \d+ leaves "123".
TFed Feed(TcxRegExpr& expr, const std::string& input) {
  TFed fed;
  // Next takes the character by reference and may change it, so c has to be a copy and is appended
  // only after the call. With case ignored, "aBc" fed to AbC is collected as "AbC".
  for (char32_t c : cxMaskChars(input))
    if (expr.Next(c)) fed.Accepted += cxMaskCharText(c);
  fed.Final = expr.IsFinal();
  return fed;
}

// A block of 500 digits and `count` references to it.
std::string RepeatedReference(int count) {
  // The block is 9 characters long and each reference adds two, so reference n has its digit at
  // character 9 + 2n: the 39th at 87 and the 40th at 89, the two positions the size-limit row
  // expects.
  std::string source = "(\\d{500})";
  for (int i = 0; i < count; ++i) source += "\\1";
  return source;
}

// Positions count from 1, and an error met at the end of the source points one past its last
// character: "a{2" reports character 4. An unclosed or surplus parenthesis is reported without a
// position. Compilation goes on after a misplaced quantifier, so "a**b?+" gives two errors, at
// characters 3 and 6.
TEST(RegExprCompile, ErrorsNameTheirLineAndCharacter) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> errors;
  };
  // In the second-line row the CR LF pair counts as one line break and the character count starts
  // again after it: c is character 1, the first star 2 and the refused star 3.
  const Case cases[] = {
      {"star after star", "a**", {"Line1, Char3: The '*' quantifier cannot be applied here"}},
      {"plus on an optional item", "a**b?+",
       {"Line1, Char3: The '*' quantifier cannot be applied here",
        "Line1, Char6: The '+' quantifier cannot be applied here"}},
      {"count on an optional item", "a?{2}", {"Line1, Char3: The parameter quantifier cannot be applied here"}},
      {"count range backwards", "a{3,2}", {"Line1, Char5: Incorrect parameter quantifier"}},
      {"count with nothing before", "{2}", {"Line1, Char1: Incorrect parameter quantifier"}},
      {"count not closed", "a{2", {"Line1, Char4: Missing '}'"}},
      {"letter in a count", "a{x}", {"Line1, Char3: Illegal 'x'"}},
      {"quote in a count", "a{'}", {"Line1, Char3: Illegal ' ' '"}},
      {"quantifier with nothing before", "*a", {"Line1, Char1: Illegal quantifier '*'"}},
      {"subrange backwards", "[z-a]",
       {"Line1, Char4: The starting character of the subrange must be less than the finishing one"}},
      {"empty enumeration", "[]", {"Line1, Char2: Can't create empty enumeration"}},
      {"enumeration not closed", "[ab", {"Line1, Char4: Missing ']'"}},
      {"block not closed", "(ab", {"Missing ')'"}},
      {"parenthesis not opened", "ab)", {"Unnecessary ')'"}},
      {"closing parenthesis first", ")(", {"Line1, Char1: Illegal ')'", "The alternative should not be empty"}},
      {"empty last alternative", "a|", {"The alternative should not be empty"}},
      {"empty alternative in a block", "(|a)", {"Line1, Char2: The alternative should not be empty"}},
      {"empty block", "()", {"Line1, Char2: The block should not be empty"}},
      {"quote not closed", "'ab", {"Line1, Char4: Missing ' ' '"}},
      {"hexadecimal cut short", "\\x4", {"Line1, Char4: Hexadecimal number expected"}},
      {"hexadecimal digit wrong", "\\xg1", {"Line1, Char3: Hexadecimal number expected but 'g' found"}},
      {"blank after backslash", "\\ a", {"Line1, Char2: The space character is not allowed after '\\'"}},
      {"reference to a later block", "(a)\\2", {"Line1, Char5: Too big reference number"}},
      {"brackets and braces outside their pairs are literals", "]}-^,", {}},
      {"second line", "ab\r\nc**", {"Line2, Char3: The '*' quantifier cannot be applied here"}},
      {"scan errors hide parse errors", "(a**", {"Missing ')'"}},
      {"empty source", "", {"The source stream is empty"}},
      {"blank source", " \t\r\n", {"The source stream is empty"}},
      {"huge count", "a{99999999999}", {"Line1, Char2: Incorrect parameter quantifier"}},
      // 502 states for the block and 504 for each copy: the 39th copy would
      // pass the limit of 20000.
      {"blocks copied past the size limit", RepeatedReference(40),
       {"Line1, Char87: Too big reference number", "Line1, Char89: Too big reference number"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the number of errors, their order and their full texts at once, so rewording a
    // message in the engine means changing its row here.
    EXPECT_EQ(CompileErrors(c.source), c.errors);
  }
}

// Joins count copies of part; a count of zero gives an empty string.
std::string Repeated(const std::string& part, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += part;
  return text;
}

// A run of optional items links each to the next through one pass-through
// state, so a long run compiles and walks in time that grows with its
// length; a graph past the size limit is refused with its size.
TEST(RegExprCompile, LongRunsOfOptionalItemsCompileAndAGraphPastTheLimitIsRefused) {
  TcxRegExpr expr;
  // The two letters of "aab" use up two of the 8000 items, and the b is reachable only if the
  // engine can pass over the 7998 that are left.
  expr.Compile(Repeated("a?", 8000) + "b");
  TFed fed = Feed(expr, "aab");
  EXPECT_EQ(fed.Accepted, "aab");
  EXPECT_TRUE(fed.Final);
  // Feed goes on from the current position. Without this reset the walk would still stand after
  // the final b, where no further character fits.
  expr.Reset();
  fed = Feed(expr, Repeated("a", 300) + "b");
  // 300 letters and the closing b make 301 accepted characters, the number of steps the loop below
  // takes back.
  EXPECT_EQ(fed.Accepted.size(), 301u);
  EXPECT_TRUE(fed.Final);
  // Every step goes back to where it was.
  for (int i = 0; i < 301; ++i) EXPECT_TRUE(expr.Prev());
  EXPECT_TRUE(expr.IsStart());
  // At the start there is no step left to undo, so Prev answers false.
  EXPECT_FALSE(expr.Prev());
  TcxRegExpr shorter;
  // Nothing follows the 50 optional items, so the 51st letter is refused while the 50 already
  // taken remain a whole match.
  shorter.Compile(Repeated("a?", 50));
  fed = Feed(shorter, Repeated("a", 51));
  EXPECT_EQ(fed.Accepted.size(), 50u);
  EXPECT_TRUE(fed.Final);
  // A run of 64k items compiles and takes keys.
  TcxRegExpr longest;
  longest.Compile(Repeated("a?", 65536) + "b");
  fed = Feed(longest, "aab");
  EXPECT_EQ(fed.Accepted, "aab");
  EXPECT_TRUE(fed.Final);
  std::vector<std::string> errors = CompileErrors(Repeated("a?", 80000));
  // Has to be an ASSERT: the lines below read errors[0], which does not exist if the expression
  // compiled after all.
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this tests a prefix.
  // The size that follows it is left open, and only the limit is checked on the next line.
  EXPECT_EQ(errors[0].rfind("The expression is too large: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(", at most 420000"), std::string::npos) << errors[0];
}

TEST(RegExprCompile, TheExceptionMessageListsEveryErrorAndUseBeforeCompilingRaises) {
  TcxRegExpr expr;
  try {
    expr.Compile("a**b?+");
    // Reached only when Compile did not throw; without it a missing exception would let the test
    // pass unnoticed.
    FAIL() << "compiled";
  } catch (const EcxRegExprError& e) {
    EXPECT_EQ(e.Message(),
              "Line1, Char3: The '*' quantifier cannot be applied here\r\n"
              "Line1, Char6: The '+' quantifier cannot be applied here");
  }
  // The expression is still the one whose compilation failed above, so this also shows that a
  // failed Compile leaves nothing that can be used for matching.
  char32_t c = U'a';
  try {
    expr.Next(c);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Regular expression is not compiled");
  }
  try {
    // The cast names the overload that takes a stream; the other calls in these tests compile from
    // strings. A null stream is reported as a compilation error with its own text.
    expr.Compile(static_cast<TStream*>(nullptr));
    FAIL() << "compiled";
  } catch (const EcxRegExprError& e) {
    EXPECT_EQ(e.Message(), "The source stream is not assigned");
  }
  // Neither failed compilation has left a stream behind. After the successful one below, the
  // stream holds the source, and \d is two bytes long.
  EXPECT_EQ(expr.Stream(), nullptr);
  expr.Compile("\\d");
  // Stops the test on a null stream, since the next line calls through the pointer.
  ASSERT_NE(expr.Stream(), nullptr);
  EXPECT_EQ(expr.Stream()->Size(), 2);
}

// Each row gets a fresh expression, and Final is asked after the whole input, refused characters
// included: "xxxxx" against x{2,4} keeps four letters and is still final, because the refused
// fifth does not move the walk.
TEST(RegExprMatch, CharacterByCharacter) {
  struct Case {
    const char* name;
    std::string source;
    bool caseInsensitive;
    std::string input;
    std::string accepted;
    bool final;
  };
  const Case cases[] = {
      {"unquoted blank is ignored", "a b", false, "a b", "ab", true},
      {"quoted blank counts", "'a b'", false, "a b", "a b", true},
      {"quote doubled in a quoted run", "'it''s'", false, "it's", "it's", true},
      {"reference repeats the pattern", "(a|b)\\1", false, "ab", "ab", true},
      {"reference repeats the pattern, same letter", "(a|b)\\1", false, "aa", "aa", true},
      {"two to four: one is short", "x{2,4}", false, "x", "x", false},
      {"two to four: two", "x{2,4}", false, "xx", "xx", true},
      {"two to four: three", "x{2,4}", false, "xxx", "xxx", true},
      {"two to four: a fifth is refused", "x{2,4}", false, "xxxxx", "xxxx", true},
      {"exactly three: two are short", "x{3}", false, "xx", "xx", false},
      {"exactly three", "x{3}", false, "xxxx", "xxx", true},
      {"two or more", "x{2,}", false, "xxxxxxx", "xxxxxxx", true},
      {"zero to two", "ax{0,2}", false, "axx", "axx", true},
      {"negated enumeration takes a letter", "[^0-9]", false, "a", "a", true},
      {"negated enumeration refuses a digit", "[^0-9]", false, "5", "", false},
      {"digits refuse a letter", "\\d+", false, "12a3", "123", true},
      {"case-insensitive literal takes the expression's case", "AbC", true, "aBc", "AbC", true},
      {"case-sensitive literal refuses the other case", "AbC", false, "aBc", "", false},
      {"case-insensitive Cyrillic", "Жук", true, "жУК", "Жук", true},
      {"ranges are never case-folded", "[A-Z]", true, "a", "", false},
      {"optional block without quantifier", "a(b?)", false, "a", "a", false},
      {"optional block", "a(b)?", false, "a", "a", true},
      {"Cyrillic range in Windows-1251 order", "[А-я]+", false, "Жукї", "Жук", true},
      {"yo lies outside A..ya in Windows-1251", "[А-я]", false, "ё", "", false},
      {"yo inside a range that spans it", "[Ё-ё]", false, "Є", "Є", true},
      {"characters beyond Windows-1251 only by any-character", "[\\x00-\\xFF].", false, "a中", "a中", true},
      {"beyond Windows-1251 refused by a wide range", "[\\x00-\\xFF]", false, "中", "", false},
      {"hexadecimal escapes give Windows-1251 characters", "\\x41\\xC0", false, "AА", "AА", true},
      {"word class is Latin only", "\\w", false, "ж", "", false},
      {"not a word", "\\W", false, "ж", "ж", true},
      {"space class", "\\s\\S", false, "\tx", "\tx", true},
      {"escaped specials are literals", "\\(\\.\\*", false, "(.*", "(.*", true},
      {"repeated block", "(ab)+c", false, "ababc", "ababc", true},
      {"alternatives", "cat|dog", false, "dog", "dog", true},
      {"block that matches nothing may still repeat", "(a?){2,}", false, "aaa", "aaa", true},
      {"nothing fed: a star is final", "a*", false, "", "", true},
      {"dot takes anything", "...", false, "ж 1", "ж 1", true},
      {"quantifier on a quantified item", "a+?b", false, "aab", "aab", true},
      {"a repeated quantifier is the quantifier", "a+++b", false, "aaab", "aaab", true},
      {"a repeated question mark", "xa???b", false, "xaab", "xab", true},
      {"a long run of plus signs", "[^-]" + std::string(3000, '+'), false, "ab-", "ab", true},
      {"reference to a counted block", "(a|b){1,2}\\1", false, "abba", "abb", true},
      {"a leading minus in brackets is a literal", "[-a]+", false, "-a-b", "-a-", true},
      {"a leading minus after the negation", "[^-a]", false, "-", "", false},
      {"a leading minus after the negation refuses only its own", "[^-a]", false, "b", "b", true},
      {"a leading minus before a range", "[-0-9]+", false, "-5x", "-5", true},
      {"a trailing minus is a literal", "[a-]+", false, "a-b", "a-", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxRegExpr expr;
    expr.CaseInsensitive = c.caseInsensitive;
    expr.Compile(c.source);
    TFed fed = Feed(expr, c.input);
    EXPECT_EQ(fed.Accepted, c.accepted);
    EXPECT_EQ(fed.Final, c.final);
  }
}

TEST(RegExprMatch, SeparatorsAreTheLocalesAtMatchingTime) {
  TcxRegExpr expr;
  // Compiled before the override below is made. That the walk then wants the new separators shows
  // they are looked up while matching and are not fixed by Compile.
  expr.Compile("\\d\\d/\\d\\d:\\d");
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = '.';
  settings.TimeSeparator = '-';
  TFormatSettingsOverride dots(settings);
  // With '.' as the date separator the slash is refused, and so are 3 and 4, because the walk
  // still waits for the separator. Only "12" gets through.
  EXPECT_EQ(Feed(expr, "12/34").Accepted, "12");
  expr.Reset();
  TFed fed = Feed(expr, "12.34-5");
  EXPECT_EQ(fed.Accepted, "12.34-5");
  EXPECT_TRUE(fed.Final);
}

TEST(RegExprWalk, PrevResetNextTextAndStart) {
  TcxRegExpr expr;
  expr.Compile("\\d\\d-\\d");
  EXPECT_TRUE(expr.IsStart());
  EXPECT_FALSE(expr.Prev());
  // NextText drops the characters that do not fit, here x, y and z, and returns what was taken.
  EXPECT_EQ(expr.NextText("1x2-y3z"), "12-3");
  EXPECT_TRUE(expr.IsFinal());
  EXPECT_FALSE(expr.IsStart());
  // Takes back the last digit and leaves "12-", which is no whole match; the 7 fed below completes
  // it again.
  EXPECT_TRUE(expr.Prev());
  EXPECT_FALSE(expr.IsFinal());
  char32_t c = U'7';
  EXPECT_TRUE(expr.Next(c));
  EXPECT_TRUE(expr.IsFinal());
  expr.Reset();
  EXPECT_TRUE(expr.IsStart());
  c = U'-';
  // A refused character must not move the walk: it still stands at the start afterwards.
  EXPECT_FALSE(expr.Next(c));
  EXPECT_TRUE(expr.IsStart());
}

// What the engine answers where it stands: whether the text is a whole
// match, and for each probe character whether it is taken and as what.
std::string Answers(TcxRegExpr& expr, const std::u32string& probes) {
  // The answer reads like "open:ab": the state first, then for each probe the character as the
  // engine took it, or a minus where it was refused.
  std::string answers = expr.IsFinal() ? "final:" : "open:";
  for (char32_t probe : probes) {
    // Next may change the case of what it is given, so it works on a copy and the probe itself
    // stays as listed.
    char32_t c = probe;
    if (!expr.Next(c)) {
      answers += "-";
      continue;
    }
    answers += cxMaskCharText(c);
    // Undoes the accepted probe, so that the next one is tried from the same position and the
    // caller finds the walk where it was. A refused probe took no step and needs none back.
    EXPECT_TRUE(expr.Prev());
  }
  return answers;
}

// A step back gives the position the step left exactly: stepping back
// from the end of a text answers at each length as a fresh walk over that
// much of it does, the case a character is taken in included.
TEST(RegExprWalk, SteppingBackRestoresEveryEarlierPosition) {
  // The text of each row has to be accepted by its mask character for character, because the loops
  // below assert each step. The probes are then tried at every length of that text.
  struct Case {
    const char* name;
    std::string mask;
    bool caseInsensitive;
    std::string text;
    std::u32string probes;
  } cases[] = {
      {"a run of optional items", Repeated("a?", 6) + "b", false, "aaaa", U"ab"},
      {"alternatives that overlap", "(ab|a)*c", false, "abaabab", U"abc"},
      {"optional classes", "[a-c]?x?\\d*y", false, "bx123", U"abx1y"},
      {"sets that share no member", "(ab)*(cd)*", false, "ababcdcd", U"abcd"},
      {"members that change places", "[ax]*[bx]?[cx]*", false, "xxxxa", U"abcx"},
      {"case taken from the item", "(A|b)(c|D)*[eE]?", true, "aCdD", U"aAbBcCdDeE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<char32_t> text = cxMaskChars(c.text);
    std::vector<std::string> fresh;
    // Runs up to and including the full length, so fresh has one entry more than the text has
    // characters, and fresh[n] holds the answers after the first n characters.
    for (size_t length = 0; length <= text.size(); ++length) {
      TcxRegExpr expr;
      expr.CaseInsensitive = c.caseInsensitive;
      expr.Compile(c.mask);
      for (size_t i = 0; i < length; ++i) {
        char32_t ch = text[i];
        ASSERT_TRUE(expr.Next(ch)) << "character " << i;
      }
      fresh.push_back(Answers(expr, c.probes));
    }
    TcxRegExpr walked;
    walked.CaseInsensitive = c.caseInsensitive;
    walked.Compile(c.mask);
    for (char32_t ch : text) ASSERT_TRUE(walked.Next(ch));
    // Counts down from the full length to 0 with an unsigned index: the test comes before the
    // decrement takes effect in the body, so a text of four characters gives 4, 3, 2, 1, 0 and
    // then stops.
    for (size_t length = text.size() + 1; length-- > 0;) {
      SCOPED_TRACE(length);
      EXPECT_EQ(Answers(walked, c.probes), fresh[length]);
      // Moves to the next shorter length for the following round. At length 0 there is nothing to
      // take back and Prev must say so.
      EXPECT_EQ(walked.Prev(), length > 0);
    }
    EXPECT_TRUE(walked.IsStart());
  }
}

// Records what the completion events report.
struct TCompletionLog {
  // The handlers keep the address of this log, so it has to stay in place for as long as the
  // expression may raise its events.
  explicit TCompletionLog(TcxRegExpr& expr) {
    expr.OnSymbolUpdate = [this](char32_t c) { Events += "+" + cxMaskCharText(c); };
    expr.OnSymbolDelete = [this] { Events += "-"; };
  }
  // Hands over the events and empties the log, so each check sees only what happened since the
  // previous one.
  std::string Take() {
    std::string events = Events;
    Events.clear();
    return events;
  }
  std::string Events;
};

TEST(RegExprCompletion, ForcedLiteralsAreCompletedAndTakenBack) {
  struct Step {
    char action;  // a character to feed, or '<' for Prev
    // What Next or Prev must return for this step.
    bool result;
    // Lists only the literals the engine adds or removes by itself. The typed character is not
    // among them: the 2 in \d\d/\d\d gives "+/".
    std::string events;
  };
  struct Case {
    const char* name;
    std::string source;
    std::string atCompile;
    std::vector<Step> steps;
  };
  // A step back removes the completed literals together with the typed character before them:
  // after "5-->" one '<' reports three deletions and the digit goes too. When only a completed
  // literal is left, as in \(\d, it is removed but Prev returns false, as no typed character was
  // found.
  const Case cases[] = {
      {"date separator after two digits",
       "\\d\\d/\\d\\d",
       "",
       {{'1', true, ""}, {'2', true, "+/"}, {'<', true, "-"}, {'3', true, "+/"}, {'4', true, ""}}},
      {"literal at the start and at the end",
       "\\(\\d\\d\\d\\)",
       "+(",
       {{'1', true, ""}, {'2', true, ""}, {'3', true, "+)"}, {'<', true, "-"}, {'<', true, ""}}},
      {"only the start literal left: the step back fails",
       "\\(\\d",
       "+(",
       {{'<', false, "-"}}},
      {"run of literals",
       "\\d'-->'\\d",
       "",
       {{'5', true, "+-+-+>"}, {'<', true, "---"}}},
      {"a final text completes nothing", "\\d(-\\d)?", "", {{'1', true, ""}}},
      {"two ways that start with one literal complete it", "\\d(ab|ac)", "", {{'1', true, "+a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxRegExpr expr;
    TCompletionLog log(expr);
    // Completion is switched on before Compile, so literals at the start of the mask are reported
    // by the compilation itself and compared with atCompile before any step runs.
    expr.SetUpdateOn(true);
    expr.Compile(c.source);
    EXPECT_EQ(log.Take(), c.atCompile);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(1, step.action));
      // Goes through unsigned char so that a char with its high bit set would not be sign-extended
      // into a huge code.
      char32_t ch = static_cast<unsigned char>(step.action);
      bool result = step.action == '<' ? expr.Prev() : expr.Next(ch);
      EXPECT_EQ(result, step.result);
      EXPECT_EQ(log.Take(), step.events);
    }
  }
}

TEST(RegExprCompletion, SwitchingUpdateOnCompletesAtOnceAndNextTextNeverCompletes) {
  TcxRegExpr expr;
  TCompletionLog log(expr);
  expr.Compile("'ab'\\d");
  EXPECT_EQ(log.Take(), "");
  // The expression already stands at its start with completion off; switching it on has to add the
  // waiting literals at once, without a key.
  expr.SetUpdateOn(true);
  EXPECT_EQ(log.Take(), "+a+b");
  // From here on completion is on, yet neither Reset nor NextText may report an event. The input
  // therefore spells out the literals itself.
  expr.Reset();
  EXPECT_EQ(expr.NextText("ab1"), "ab1");
  EXPECT_EQ(log.Take(), "");
}

} // namespace
