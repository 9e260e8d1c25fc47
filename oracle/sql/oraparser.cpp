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

bool TOraParser::IsInlineComment(const char* pos) const { return pos[0] == '-' && pos[1] == '-'; }

}  // namespace tarnel::oracle
