// Shared pieces of the memo tests: the styler the source viewer uses, a
// run recorder, and a memo on a shown form.
#pragma once

#include <string>
#include <vector>

#include "memo/memo.h"
#include "memo/memocolouring.h"
#include "memo/memostyler.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::memo;

// The SQL styler as the source viewer sets it up: "--" and "/* */"
// comments, strings in single quotes, the PL/SQL keyword list.
void SetUpViewerStyler(TAdvSQLMemoStyler& styler);

// Runs as "[kind]text" items: c comment, u URL, n number, k<i> keyword,
// s<i> symbol, b<i> bracketed run, p plain; control and non-ASCII bytes
// outside UTF-8 letters are written as \xNN.
class TRunRecorder : public TRunSink {
public:
  void Run(std::string_view text, const TLineColorState& state) override;
  std::string Text;
};
std::string RunKind(const TLineColorState& state);

// Colours every line of `text` and gives one "NNN|runs" row per line.
std::string ColourText(TAdvCustomMemoStyler* styler, const std::string& text, bool caseSensitive = false,
                       bool urlAware = true);

// A shown form holding one memo (client area 600 x 400).
struct TMemoForm {
  TMemoForm();
  TFormPtr<TForm> Form;
  TAdvMemo* Memo;
};
