// Shared pieces of the memo tests.
#include "memo/tests/memotesting.h"

#include <cstdio>

#include "memo/memostrings.h"

using namespace tarnel::memo;

// Expects a styler as its constructor leaves it, with keywords at item 0 and the quote style at
// item 1. One read from a form may have fewer styles, and these indexes would then not exist. The
// symbols at item 2 keep their defaults.
void SetUpViewerStyler(TAdvSQLMemoStyler& styler) {
  styler.SetLineComment("--");
  styler.SetMultiCommentLeft("/*");
  styler.SetMultiCommentRight("*/");
  styler.CommentStyle()->SetTextColor(clNavy);
  styler.NumberStyle()->SetTextColor(clBlue);
  TElementStyle* keywords = styler.AllStyles()->Items(0);
  keywords->KeyWords()->Clear();
  // Several words appear in more than one spelling, such as Begin and BEGIN, because a
  // case-sensitive memo matches only the exact one.
  static const char* const kWords[] = {
      "Proc", "Procedure", "Begin", "End", "While", "BEGIN", "END", "FOR", "TO", "DO", "NOT", "IF", "ELSE",
      "raise_application_error", "VARCHAR2", "INTO", "EXCEPTION", "WHEN ", "OTHERS", "AS", "COMPILATION_ERROR", "",
      "WHILE", "REPEAT", "UNTIL", "BREAK", "CONTINUE", "EXEC", "Insert", "Values", "Update", "From", "Delete",
      "Declare", "Set", "Open", "Fetch", "Close", "Deallocate", "Return", "Rollback", "Transaction", "Trans", "and",
      "or", "Order", "By", "Group", "Having", "Where", "Left", "Right", "Join", "Inner", "Outer", "On", "Create",
      "Delete", "Select", "Like", "ELSIF", "THEN", "FUNCTION", "PROCEDURE", "PACKAGE", "BODY"};
  for (const char* w : kWords) keywords->KeyWords()->Add(w);
  styler.AllStyles()->Items(1)->SetBracket('\'');
  styler.AutoCompletion()->Clear();
  for (const char* w : {"SELECT", "FROM", "WHERE"}) styler.AutoCompletion()->Add(w);
}

// The order of the tests decides when several flags are set. A URL inside a comment fails the
// first test and gives "u", not "c"; a run inside a string gives "b1" with the viewer's styler,
// even if it is also marked as a number or keyword.
std::string RunKind(const TLineColorState& state) {
  if (state.InComment && !state.IsUrl) return "c";
  if (state.IsUrl) return "u";
  if (state.InBracket) return "b" + std::to_string(state.StyleIndex);
  if (state.IsNumber) return "n";
  if (state.IsKeyword) return "k" + std::to_string(state.StyleIndex);
  if (state.IsSymbol) return "s" + std::to_string(state.StyleIndex);
  return "p";
}

void TRunRecorder::Run(std::string_view text, const TLineColorState& state) {
  Text += "[" + RunKind(state) + "]";
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xD0 is negative; compared directly it would be
    // below 0x20 and be escaped as a control character.
    unsigned char u = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so a literal \x09 in the text cannot be mistaken for
    // a recorded tab.
    if (u < 0x20 || u == 0x7F || c == '\\') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
      Text += buffer;
    } else {
      Text.push_back(c);
    }
  }
}

std::string ColourText(TAdvCustomMemoStyler* styler, const std::string& text, bool caseSensitive, bool urlAware) {
  TAdvMemoStrings lines;
  lines.SetText(text);
  TLineColorizer colorizer(TColorRules{styler, caseSensitive, urlAware});
  TLineColorState state;
  std::string out;
  for (int i = 0; i < lines.Count(); ++i) {
    TRunRecorder recorder;
    colorizer.ColorLine(lines.Strings(i), state, recorder);
    char number[16];
    std::snprintf(number, sizeof number, "%03d|", i + 1);
    out += number + recorder.Text + "\n";
  }
  return out;
}

TMemoForm::TMemoForm() : Form(MakeForm<TForm>()) {
  Form->SetClientWidth(600);
  Form->SetClientHeight(400);
  // The form owns the memo, so the raw pointer is never deleted here and is valid only as long as
  // Form is.
  Memo = new TAdvMemo(Form.get());
  Memo->SetParent(Form.get());
  Memo->SetBounds(0, 0, 600, 400);
  Form->Show();
  // Handles the messages that showing the form queued, so a test does not start with them still
  // pending.
  PumpMessages();
}
