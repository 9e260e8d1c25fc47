// The token scanner set up for Oracle SQL and PL/SQL.
#pragma once

#include "dataaccess/store/parser.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Token codes of TOraParser's table (symbols 1-7, keywords 8-37).
constexpr int lxOraColon = 3;
constexpr int lxOraAssign = 6;  // never matched: blanks are not part of symbols
constexpr int lxOraFirstKeyword = 8;
constexpr int lxOraBEGIN = 10;
constexpr int lxOraDECLARE = 15;
constexpr int lxOraFROM = 19;
constexpr int lxOraSELECT = 31;
constexpr int lxOraTRIGGER = 33;
constexpr int lxOraLastKeyword = 37;

// "#" and "$" are letters, only the apostrophe quotes strings, the double
// quote quotes identifiers, and "--" starts a line comment.
class TOraParser : public TParser {
  DECLARE_CLASS(TOraParser, TParser)
public:
  explicit TOraParser(const char* text = nullptr);

protected:
  bool IsAlpha(char c) const override;
  bool IsStringQuote(char c) const override;
  // A q-quoted literal (q'[...]', nq'{...}', q'!...!') runs to its closing
  // delimiter and apostrophe, whatever apostrophes and colons it holds.
  void SkipToChar(char c) override;
  bool IsIdentQuote(char c) const override;
  bool IsInlineComment(const char* pos) const override;
};

}  // namespace tarnel::oracle
