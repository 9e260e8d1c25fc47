// Walking a token list: the small parser helpers of the DDL and PL/SQL code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sql/lexer.h"
#include "errors/oraerror.h"

namespace ocisub {

class TokenReader {
public:
  TokenReader(const std::vector<Token>& list, size_t begin = 0)
      : tokens(list), pos(begin), lastIndex(list.empty() ? 0 : list.size() - 1) {}

  const Token& Peek(size_t k = 0) const { return pos + k < lastIndex ? tokens[pos + k] : tokens[lastIndex]; }
  bool AtEnd() const { return pos >= lastIndex; }
  bool At(std::string_view w) const { return Peek().Is(w); }
  bool Accept(std::string_view w) {
    if (!At(w)) return false;
    ++pos;
    return true;
  }
  void Expect(std::string_view w, int code) {
    if (!Accept(w)) Fail(code);
  }
  [[noreturn]] void Fail(int code, std::initializer_list<std::string_view> args = {}) const {
    Raise(code, args, Peek().offset);
  }
  // A name as Oracle keeps it: upper case unless quoted. ORA-00972 past 30.
  std::string Name(int code = 903) {
    const Token& t = Peek();
    if (t.kind == TokenKind::QuotedIdentifier) {
      ++pos;
      if (t.text.size() > 30) Raise(972, {}, t.offset);
      return t.text;
    }
    if (t.kind != TokenKind::Identifier) Fail(code);
    if (t.upper.size() > 30) Fail(972);
    ++pos;
    return t.upper;
  }
  // [schema.]name
  void QualifiedName(std::string& owner, std::string& name, int code = 903) {
    owner.clear();
    name = Name(code);
    if (Accept(".")) {
      owner = name;
      name = Name(code);
    }
  }
  // Skips a balanced parenthesised group starting at "(".
  void SkipGroup() {
    int depth = 0;
    do {
      if (AtEnd()) Fail(907);
      if (At("(")) ++depth;
      if (At(")")) --depth;
      ++pos;
    } while (depth > 0);
  }
  void ExpectEnd() const {
    if (!AtEnd()) Fail(At(";") ? 911 : 933);
  }

  const std::vector<Token>& tokens;
  size_t pos;        // the next token
  size_t lastIndex;  // the End token
};

}  // namespace ocisub
