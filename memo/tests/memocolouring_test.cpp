// Line colouring: golden files of whole sources (the viewer's PL/SQL styler
// and the code-created SQL defaults), the scanner's edge cases as a table,
// the reduced start-state scan with its cache, and the cache dropped from
// an edited line on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "memo/memo.h"
#include "memo/memocolouring.h"
#include "memo/memostrings.h"
#include "memo/memostyler.h"
#include "memo/tests/memotesting.h"

using namespace tarnel::memo;

namespace {

// Binary mode keeps line ends as they are on disk, because the golden comparison is byte for byte.
// A file that can't be opened yields an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

} // namespace

// Walks the data directory and compares the coloured runs of each .sql file with the file of the
// same name plus ".runs". A new sample needs no code here, just a file.
TEST(LineColouring, SourcesColourAsTheirGoldenFilesSay) {
  namespace fs = std::filesystem;
  // The variable only has to exist; its value is not looked at.
  const bool update = std::getenv("TARNEL_UPDATE_GOLDEN") != nullptr;
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(MEMO_TEST_DATA))) {
    fs::path input = entry.path();
    if (input.extension() != ".sql") continue;
    SCOPED_TRACE(input.filename().string());
    TAdvSQLMemoStyler styler(nullptr);
    // The file name picks the styler: "a.viewer.sql" has the stem "a.viewer", whose own extension
    // is ".viewer", so it gets the viewer's set-up. A plain "a.sql" keeps the defaults.
    if (input.stem().extension() == ".viewer") SetUpViewerStyler(styler);
    std::string actual = ColourText(&styler, ReadFile(input));
    fs::path golden = input;
    // Appended, not replaced, so "a.sql" pairs with "a.sql.runs". That name ends in .runs, so the
    // extension test above skips it.
    golden += ".runs";
    // A golden file just written is reported as a failure and not counted, so a first or updating
    // run can't pass on output nobody has looked at.
    if (update || !fs::exists(golden)) {
      std::ofstream(golden, std::ios::binary) << actual;
      ADD_FAILURE() << "golden file written: " << golden.string() << " (review it)";
      continue;
    }
    EXPECT_EQ(actual, ReadFile(golden));
    ++checked;
  }
  // Without a lower bound, an empty or wrong data directory would run the loop zero times and
  // pass.
  EXPECT_GE(checked, 3);
}

TEST(LineColouring, ScannerEdgeCases) {
  struct TCase {
    const char* name;
    bool viewer;
    bool caseSensitive;
    bool urlAware;
    const char* text;
    const char* runs;
  };
  // Expected runs read as a three-digit line number from 001, a bar, then runs led by a bracketed
  // tag. "1.2.3" gives three runs, "1", "." and "2.3", so the second stop stays inside the number.
  // An empty line has its number and bar but no run.
  const TCase cases[] = {
      {"block comment inside a line", false, false, true, "a {b} c", "001|[p]a[s2] [c]{b}[s2] [p]c\n"},
      {"unclosed block comment runs on", false, false, true, "x {y\nz\n}w",
       "001|[p]x[s2] [c]{y\n002|[c]z\n003|[c]}[p]w\n"},
      {"line comment ends at a later closer", false, false, true, "a 'b} c\nd",
       "001|[p]a[s2] [c]'b}[s2] [p]c\n002|[p]d\n"},
      {"two full stops", false, false, true, "1.2.3", "001|[n]1[s2].[n]2.3\n"},
      {"number then letters", false, false, true, "12abc", "001|[n]12[p]abc\n"},
      {"exponents", false, false, true, "1e5 1E5", "001|[n]1e5[s2] [n]1E5\n"},
      {"keyword then symbol", false, false, true, "BEGIN;", "001|[k0]BEGIN[s2];\n"},
      {"longer word is plain", false, false, true, "BEGINS", "001|[p]BEGINS\n"},
      {"keyword case-insensitive", false, false, true, "begin", "001|[k0]begin\n"},
      {"keyword case-sensitive", false, true, true, "begin", "001|[p]begin\n"},
      {"URL in any case, in a comment", false, false, true, "{ HTTP://x.y }",
       "001|[c]{ [u]HTTP://x.y[c] }\n"},
      {"URL after a parenthesis is not one", false, false, true, "(http://x", "001|[s2]([p]http[s2]://[p]x\n"},
      {"no URL awareness: text before an opener is plain", false, false, false, "ab;{c}",
       "001|[p]ab;[c]{c}\n"},
      {"string continues on the next line", true, false, true, "x := 'a\nb' y",
       "001|[p]x[s2] := [b1]'a\n002|[b1]b'[s2] [p]y\n"},
      {"empty line keeps the state", true, false, true, "/* a\n\n*/ b", "001|[c]/* a\n002|\n003|[c]*/[s2] [p]b\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAdvSQLMemoStyler styler(nullptr);
    if (c.viewer) SetUpViewerStyler(styler);
    EXPECT_EQ(ColourText(&styler, c.text, c.caseSensitive, c.urlAware), c.runs);
  }
}

TEST(LineColouring, RunsGiveBackTheLineForAnyBytes) {
  TAdvSQLMemoStyler styler(nullptr);
  SetUpViewerStyler(styler);
  std::string huge(1 << 20, 'x');
  // The quote halfway through a line of 1,048,576 bytes forces a change of state far from both
  // ends.
  huge[500000] = '\'';
  // The length is given because the text holds a zero byte, where a plain C string would end after
  // "a". Nine takes the eight written bytes and the literal's closing zero.
  const std::string lines[] = {huge, std::string("a\0b\x01\xff\xfe'\xc3", 9), "/*/*/**/*/", "'''''", "--", ""};
  for (const std::string& line : lines) {
    TLineColorizer colorizer(TColorRules{&styler, false, true});
    // Colorizer and state are new for each line, so an open comment or string in one sample can't
    // carry into the next.
    TLineColorState state;
    struct TConcat : TRunSink {
      std::string Text;
      int Runs = 0;
      // The text arrives as a view, so it is copied into Text at once. Joined up, the runs must
      // equal the line, with no byte lost, doubled or reordered.
      void Run(std::string_view text, const TLineColorState&) override {
        Text.append(text);
        ++Runs;
      }
    } sink;
    colorizer.ColorLine(line, state, sink);
    EXPECT_EQ(sink.Text, line);
  }
}

TEST(LineColouring, StartStatesComeFromTheNearestCacheAndAreDroppedBelowAnEdit) {
  TAdvSQLMemoStyler styler(nullptr);
  SetUpViewerStyler(styler);
  TAdvMemoStrings lines;
  for (int i = 0; i < 200; ++i) lines.Add(i == 10 ? "x /* open" : "plain text");
  TLineColorizer colorizer(TColorRules{&styler, false, true});
  TLineColorState state = colorizer.ComputeStartState(lines, 150);
  EXPECT_TRUE(state.InComment);
  // A state was left every 50 lines and at the asked line.
  for (int line : {0, 50, 100, 150}) {
    SCOPED_TRACE(line);
    // Has to stop the test on null, since the next line reads through the pointer.
    ASSERT_NE(lines.LinePropOf(line), nullptr);
    EXPECT_TRUE(lines.LinePropOf(line)->StartStateValid);
  }
  EXPECT_FALSE(lines.LinePropOf(0)->StartState.InComment);
  EXPECT_TRUE(lines.LinePropOf(50)->StartState.InComment);

  // Closing the comment above the cached lines makes every state below stale.
  lines.SetStrings(20, "*/ closed");
  EXPECT_TRUE(lines.LinePropOf(0)->StartStateValid);
  EXPECT_FALSE(lines.LinePropOf(50)->StartStateValid);
  EXPECT_FALSE(lines.LinePropOf(150)->StartStateValid);
  EXPECT_FALSE(colorizer.ComputeStartState(lines, 150).InComment);
  // An inserted line shifts the text: states below it are stale too.
  colorizer.ComputeStartState(lines, 150);
  lines.Insert(30, "/* again");
  EXPECT_FALSE(lines.LinePropOf(151)->StartStateValid);
  EXPECT_TRUE(colorizer.ComputeStartState(lines, 151).InComment);
  // A line exchanged far down takes its stale state along: dropped too.
  colorizer.ComputeStartState(lines, 100);
  lines.Exchange(50, 180);
  EXPECT_FALSE(lines.LinePropOf(180)->StartStateValid);
  // The caller's object of a line is kept behind its record.
  TObject marker;
  lines.SetObjects(150, &marker);
  EXPECT_EQ(lines.Objects(150), &marker);
  ASSERT_NE(lines.LinePropOf(150), nullptr);
}

TEST(LineColouring, AMemoRecoloursBelowAnEditAboveItsTopLine) {
  TMemoForm f;
  TAdvSQLMemoStyler styler(f.Form.get());
  SetUpViewerStyler(styler);
  f.Memo->SetSyntaxStyles(&styler);
  f.Memo->Lines()->Clear();
  for (int i = 0; i < 300; ++i) f.Memo->Lines()->Add("line text");
  f.Memo->SetTopLine(120);
  TRect text = f.Memo->TextRect();
  // This first painting has to come before the edit: it works out the start state that must later
  // be dropped.
  auto before = RenderControl(f.Memo);
  EXPECT_EQ(CountColor(*before, text, clNavy), 0);
  // The top line's cached start state must not survive an edit above it.
  f.Memo->Lines()->SetStrings(3, "/* opened above");
  auto after = RenderControl(f.Memo);
  EXPECT_GT(CountColor(*after, text, clNavy), 0);
  // The way back is checked too: with the opener gone, the visible lines must lose the comment
  // colour again.
  f.Memo->Lines()->SetStrings(3, "closed again");
  auto again = RenderControl(f.Memo);
  EXPECT_EQ(CountColor(*again, text, clNavy), 0);
}
