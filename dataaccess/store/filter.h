// Filter expressions: the scanner of filter texts and the expression tree
// that the record store evaluates against each record.
#pragma once

#include <cstdint>

#include "dataaccess/store/fielddesc.h"
#include "dataaccess/store/parser.h"
#include "platform/rtl/variant.h"

namespace tarnel::dataaccess {

// Token codes of filter texts: the symbols, then the keywords.
constexpr int lxEqual = 1, lxMore = 2, lxLess = 3, lxMoreEqual = 4, lxLessEqual = 5, lxNoEqual = 6;
constexpr int lxLeftParen = 7, lxRightParen = 8, lxMinus = 9, lxPlus = 10, lxLeftSqBracket = 11,
              lxRightSqBracket = 12;
constexpr int lxAND = 13, lxFALSE = 14, lxLIKE = 15, lxNOT = 16, lxNULL = 17, lxOR = 18, lxTRUE = 19;

// The scanner of filter texts. Strings are quoted with ' or " and come
// without their quotes; inside one, its quote written twice stands for
// itself (Unquote gives the text). Keywords are found in any letter case.
class TBoolParser : public TParser {
  DECLARE_CLASS(TBoolParser, TParser)
public:
  explicit TBoolParser(const char* text = nullptr);
  // The text of the string token just read, its doubled quotes made single.
  std::string Unquote(const std::string& token) const;

protected:
  void SkipToChar(char c) override;

private:
  char FQuote = 0;
};

enum TExpressionType : uint8_t {
  ntEqual,
  ntMore,
  ntLess,
  ntMoreEqual,
  ntLessEqual,
  ntNoEqual,
  ntAnd,
  ntOr,
  ntNot,
  ntField,
  ntValue,
  ntTrue,
  ntFalse,
  ntLike,
  // "IS NULL" of the left operand.
  ntIsNull,
  // Whole-value equality of one element of an IN list: no pattern, whatever
  // FilterNoPartialCompare says.
  ntIn
};

// One node of a parsed filter expression. Every node of an expression is
// also on the store's chain (NextAlloc) so that all are freed together.
struct TExpressionNode {
  TExpressionNode* NextAlloc = nullptr;
  TExpressionNode* LeftOperand = nullptr;
  TExpressionNode* RightOperand = nullptr;
  TExpressionType NodeType = ntTrue;
  TFieldDesc* FieldDesc = nullptr;
  Variant Value;
};

// Matches `subject` against `pattern`: "*" any run of characters (none
// included), "_" exactly one character, anything else itself. Characters
// are code points of UTF-8 text.
bool MatchesPattern(std::string_view subject, std::string_view pattern);

}  // namespace tarnel::dataaccess
