// Oracle SQL tokens: names, numbers, strings, binds and operator symbols.
#include "sql/lexer.h"

#include "errors/oraerror.h"

namespace ocisub {

namespace {

// Cuts a text into tokens in one pass. Tokenize skips blanks and comments, notes where the next
// token starts, picks a branch by its first byte and appends the result, until the text runs out
// and an End token closes the list. Newlines are passed through advanceTo, which counts them, so
// line and column stay right after comments and strings that span lines. A fault raises at once
// with a byte offset, and no partial list comes back. Bytes from 0x80 up count as name characters,
// which keeps multibyte names whole.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}
bool IsNamePart(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A name may hold any character but the NUL (strings may hold one).
void RefuseNul(const std::string& name, size_t offset) {
  size_t at = name.find('\0');
  // The offset is that of the name's first character, so the error points at the NUL itself.
  if (at != std::string::npos) Raise(911, {}, static_cast<int>(offset + at));
}

}  // namespace

// Changes a to z only and leaves bytes from 0x80 up as they are, so the length and multibyte
// characters are kept.
std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  int line = 1;
  size_t lineStart = 0;
  auto advanceTo = [&](size_t to) {
    for (; i < to; ++i)
      if (s[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
  };
  while (true) {
    while (i < s.size()) {
      char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        advanceTo(i + 1);
      } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        // The newline itself is left for the blank branch, which counts the line.
        size_t end = s.find('\n', i);
        advanceTo(end == std::string_view::npos ? s.size() : end);
      } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        size_t end = s.find("*/", i + 2);
        if (end == std::string_view::npos) Raise(1742, {}, static_cast<int>(i));
        advanceTo(end + 2);
      } else {
        break;
      }
    }
    // A fresh token has kind End, so at the end of the text it is pushed as it stands.
    Token t;
    t.offset = static_cast<int>(i);
    t.line = line;
    // Columns count bytes from 1: in "a\n  b" the b is at 4, its line starts at 2, and the column
    // is 3.
    t.column = static_cast<int>(i - lineStart) + 1;
    if (i >= s.size()) {
      out.push_back(t);
      return out;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t start = i;
    // Must come before the name test, which would take the N as an identifier.
    if ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'') {
      ++i;  // national string literal: same text here
      c = '\'';
      start = i;
    }
    if (IsNameStart(c)) {
      size_t end = i;
      while (end < s.size() && IsNamePart(static_cast<unsigned char>(s[end]))) ++end;
      t.kind = TokenKind::Identifier;
      t.text = std::string(s.substr(i, end - i));
      t.upper = ToUpperAscii(t.text);
      advanceTo(end);
    } else if (IsDigit(static_cast<char>(c)) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
      size_t end = i;
      while (end < s.size() && IsDigit(s[end])) ++end;
      // A dot followed by another dot is left alone, so "1..10" gives 1, ".." and 10.
      if (end < s.size() && s[end] == '.' && !(end + 1 < s.size() && s[end + 1] == '.')) {
        ++end;
        while (end < s.size() && IsDigit(s[end])) ++end;
      }
      // The exponent is taken only when a digit follows: "1e5" is one number, while "1em" gives 1
      // and the name em.
      if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && IsDigit(s[e])) {
          end = e;
          while (end < s.size() && IsDigit(s[end])) ++end;
        }
      }
      t.kind = TokenKind::Number;
      t.text = std::string(s.substr(i, end - i));
      t.upper = t.text;
      advanceTo(end);
    } else if (c == '\'') {
      std::string value;
      size_t j = start + 1;
      while (true) {
        if (j >= s.size()) Raise(1756, {}, static_cast<int>(start));
        // A doubled quote stands for one, so 'it''s' yields it's; a single one ends the string.
        if (s[j] == '\'') {
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            value.push_back('\'');
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value.push_back(s[j++]);
      }
      t.kind = TokenKind::String;
      t.text = value;
      advanceTo(j);
    } else if (c == '"') {
      size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos)
        throw OraError(1740, "ORA-01740: missing double quote in identifier", static_cast<int>(i));
      t.kind = TokenKind::QuotedIdentifier;
      t.text = std::string(s.substr(i + 1, end - i - 1));
      RefuseNul(t.text, i + 1);
      // Quoted names keep their case, also for comparisons.
      t.upper = t.text;
      if (t.text.empty()) throw OraError(1741, "ORA-01741: illegal zero-length identifier", static_cast<int>(i));
      advanceTo(end + 1);
    } else if (c == ':' && i + 1 < s.size() &&
               (IsNamePart(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '"')) {
      // A digit may follow the colon, so :1 is a bind, while ":=" falls through to the symbols.
      size_t end = i + 1;
      t.kind = TokenKind::Bind;
      if (s[end] == '"') {
        size_t close = s.find('"', end + 1);
        if (close == std::string_view::npos)
          throw OraError(1740, "ORA-01740: missing double quote in identifier", static_cast<int>(i));
        t.text = std::string(s.substr(end + 1, close - end - 1));
        RefuseNul(t.text, end + 1);
        t.upper = t.text;
        end = close + 1;
      } else {
        while (end < s.size() && IsNamePart(static_cast<unsigned char>(s[end]))) ++end;
        t.text = std::string(s.substr(i + 1, end - i - 1));
        t.upper = ToUpperAscii(t.text);
      }
      advanceTo(end);
    } else {
      static const char* const kPairs[] = {"||", "<>", "!=", "^=", "~=", "<=", ">=", ":=", "=>", "..", "**", "<<", ">>"};
      t.kind = TokenKind::Symbol;
      // Pairs are tried before single characters, otherwise "<=" would come out as two tokens.
      for (const char* p : kPairs)
        if (s.substr(i, 2) == p) {
          t.text = p;
          break;
        }
      if (t.text.empty()) {
        // Characters that occur only in pairs, such as a lone ! or |, are refused here.
        if (std::string_view("(),;.+-*/=<>@%:").find(static_cast<char>(c)) == std::string_view::npos)
          Raise(911, {}, static_cast<int>(i));
        t.text = std::string(1, static_cast<char>(c));
      }
      t.upper = t.text;
      advanceTo(i + t.text.size());
    }
    out.push_back(std::move(t));
  }
}

}  // namespace ocisub
