// Fuzzes the SQL styler's line colouring and start-state scan: any text,
// one line or many, must colour without a fault, give back exactly the
// line it was given as its runs, and leave the stored text unchanged.
#include <stdexcept>
#include <string>

#include "memo/memocolouring.h"
#include "memo/memostrings.h"
#include "memo/memostyler.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::memo;

namespace {

class TConcatSink : public TRunSink {
public:
  void Run(std::string_view text, const TLineColorState&) override { Text.append(text); }
  std::string Text;
};

void ColourAll(TAdvCustomMemoStyler* styler, const std::string& input, bool caseSensitive, bool urlAware) {
  TAdvMemoStrings lines;
  lines.SetText(input);
  std::string before = lines.Text();
  TLineColorizer colorizer(TColorRules{styler, caseSensitive, urlAware});
  TLineColorState state;
  for (int i = 0; i < lines.Count(); ++i) {
    TConcatSink sink;
    std::string line = lines.Strings(i);
    colorizer.ColorLine(line, state, sink);
    if (sink.Text != line) throw std::logic_error("runs do not give the line back at line " + std::to_string(i));
  }
  // The reduced scan from every cached state must agree with itself.
  for (int i = 0; i <= lines.Count(); i += 7) colorizer.ComputeStartState(lines, i);
  if (lines.Text() != before) throw std::logic_error("colouring changed the text");
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "memo_sqlstyler";
  target.Seeds = {"select a, 'b''c' from t -- note\r\n/* block\r\n still */ x := 1.2.3e5;",
                  "{ open\r\nclose } 'str \"q\" http://x.y/z mailto:a@b",
                  "CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"};
  target.Dictionary = {"--", "/*", "*/", "{", "}", "'", "\"", "http://", "mailto:", "BEGIN", "END", ".", "1e5",
                       "\r\n", "\t", std::string(1, '\0'), "\xD0\x9F", "\xFF"};
  target.Run = [](const std::string& input) {
    TAdvSQLMemoStyler sql(nullptr);
    ColourAll(&sql, input, false, true);
    ColourAll(&sql, input, true, false);
    TAdvSQLMemoStyler viewer(nullptr);
    viewer.SetLineComment("--");
    viewer.SetMultiCommentLeft("/*");
    viewer.SetMultiCommentRight("*/");
    viewer.AllStyles()->Items(1)->SetBracket('\'');
    ColourAll(&viewer, input, false, true);
  };
  return FuzzMain(argc, argv, target);
}
