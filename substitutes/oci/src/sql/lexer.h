// The token scanner of Oracle SQL and PL/SQL texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ocisub {

enum class TokenKind { Identifier, QuotedIdentifier, Number, String, Bind, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // as written (strings and quoted names without their quotes)
  std::string upper;  // identifiers and symbols in upper case; bind names too
  int offset = 0;     // byte offset in the scanned text
  int line = 1;       // 1-based line and column, for compiler messages
  int column = 1;

  bool Is(std::string_view symbolOrWord) const {
    return (kind == TokenKind::Symbol || kind == TokenKind::Identifier) && upper == symbolOrWord;
  }
  bool IsWord() const { return kind == TokenKind::Identifier || kind == TokenKind::QuotedIdentifier; }
};

// Scans the whole text; comments are dropped. Raises ORA-00911 for a
// character no token can start with, ORA-01756 for an open string and
// ORA-01740 for an open quoted name. The last token is End.
std::vector<Token> Tokenize(std::string_view text);

std::string ToUpperAscii(std::string_view text);

}  // namespace ocisub
