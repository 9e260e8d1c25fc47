// The Oracle SQL token scanner and its lexeme table.
#include "oracle/sql/oraparser.h"

#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

IMPLEMENT_CLASS(TOraParser)

namespace {

// Symbols, then keywords in ascending byte order for the binary search.
const char* const kOraLexemes[] = {
    "*",       "=",        ":",         ",",         ".",      " :=",    "/",      "AND",    "AS",
    "BEGIN",   "BODY",     "BY",        "CONNECT",   "CREATE", "DECLARE", "DELETE", "END",   "FOR",
    "FROM",    "FUNCTION", "GROUP",     "INSERT",    "INTO",   "IS",     "OR",     "ORDER",  "PACKAGE",
    "PROCEDURE", "REPLACE", "RETURNING", "SELECT",   "START",  "TRIGGER", "TYPE",   "UNION",  "UPDATE",
    "WHERE"};
static_assert(sizeof kOraLexemes / sizeof kOraLexemes[0] == 37);

} // namespace

TOraParser::TOraParser(const char* text) : TParser(text) {
  SetLexemes(kOraLexemes, 7, 30);
  SetCommentBegin("/*");
  SetCommentEnd("*/");
}

bool TOraParser::IsAlpha(char c) const { return TParser::IsAlpha(c) || c == '#' || c == '$'; }

bool TOraParser::IsStringQuote(char c) const { return c == '\''; }

bool TOraParser::IsIdentQuote(char c) const { return c == '"'; }

void TOraParser::SkipToChar(char c) {
  // The scan stands just past the opening apostrophe; a q (or nq) right
  // before it that is a word of its own makes the literal q-quoted.
  auto wordChar = [this](char ch) { return IsAlpha(ch) || IsNumber(ch) || ch == '_'; };
  const char* q = FPos - 2;
  if (c == '\'' && FPos - FText >= 2 && (*q == 'q' || *q == 'Q') && *FPos != 0 && !IsBlank(*FPos)) {
    bool alone = q == FText || !wordChar(q[-1]) ||
                 ((q[-1] == 'n' || q[-1] == 'N') && (q - 1 == FText || !wordChar(q[-2])));
    if (alone) {
      const char open = *FPos;
      const char close = open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open == '(' ? ')' : open;
      const char* p = FPos + 1;
      while (*p != 0 && !(p[0] == close && p[1] == '\'')) ++p;
      if (*p != 0) {
        FPos = p + 1;
        return;
      }
    }
  }
  TParser::SkipToChar(c);
}

bool TOraParser::IsInlineComment(const char* pos) const { return pos[0] == '-' && pos[1] == '-'; }

}  // namespace tarnel::oracle
