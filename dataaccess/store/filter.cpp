// Filter expressions: scanning, parsing into expression nodes, and
// evaluation against a record.
#include "dataaccess/store/filter.h"

#include <iterator>
#include <memory>
#include <vector>

#include "dataaccess/store/data.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

IMPLEMENT_CLASS(TBoolParser)

namespace {

// One-character symbols first: a longer symbol is found through the
// shorter one it begins with.
const char* const kBoolLexemes[] = {"=",   ">",     "<",    ">=",  "<=",   "<>", "(",   ")",    "-", "+",
                                    "[",   "]",     "AND",  "FALSE", "LIKE", "NOT", "NULL", "OR", "TRUE"};

[[noreturn]] void IllegalExpression() { throw Exception("Illegal filter expression."); }

} // namespace

TBoolParser::TBoolParser(const char* text) : TParser(text) { SetLexemes(kBoolLexemes, 12, 7); }

void TBoolParser::SkipToChar(char c) {
  FQuote = c;
  for (;;) {
    TParser::SkipToChar(c);
    if (*FPos != c || FPos[1] != c) return;
    FPos += 2;
  }
}

std::string TBoolParser::Unquote(const std::string& token) const {
  std::string text;
  text.reserve(token.size());
  for (size_t i = 0; i < token.size(); ++i) {
    text += token[i];
    if (token[i] == FQuote && i + 1 < token.size() && token[i + 1] == FQuote) ++i;
  }
  return text;
}

// Recursive descent over the token codes; each rule leaves the next token
// current. Nodes go on a chain of their own until the whole text parsed,
// so a failure frees them without touching the store's expression.
class TFilterBuilder {
public:
  TFilterBuilder(TData& data, const std::string& text) : FData(data), FParser(text.c_str()) {}
  ~TFilterBuilder() { FreeNodes(FNodes); }

  TExpressionNode* Build() {
    Next();
    TExpressionNode* root = Expression();
    if (FCode != tcEnd) IllegalExpression();
    return root;
  }
  // Hands the chain to the caller.
  TExpressionNode* TakeNodes() {
    TExpressionNode* nodes = FNodes;
    FNodes = nullptr;
    return nodes;
  }

  static void FreeNodes(TExpressionNode* node) {
    while (node) {
      TExpressionNode* next = node->NextAlloc;
      delete node;
      node = next;
    }
  }

private:
  void Next() { FCode = FParser.GetNext(FText); }

  TExpressionNode* NewNode(TExpressionType type, TExpressionNode* left = nullptr, TExpressionNode* right = nullptr) {
    auto* node = new TExpressionNode;
    node->NextAlloc = FNodes;
    FNodes = node;
    node->NodeType = type;
    node->LeftOperand = left;
    node->RightOperand = right;
    return node;
  }

  TExpressionNode* Constant(Variant value) {
    TExpressionNode* node = NewNode(ntValue);
    node->Value = std::move(value);
    return node;
  }

  TExpressionNode* Expression() {
    TExpressionNode* node = AndTerm();
    while (FCode == lxOR) {
      Next();
      node = NewNode(ntOr, node, AndTerm());
    }
    return node;
  }

  TExpressionNode* AndTerm() {
    TExpressionNode* node = Factor();
    while (FCode == lxAND) {
      Next();
      node = NewNode(ntAnd, node, Factor());
    }
    return node;
  }

  // Parentheses and NOT are the only ways the parser calls itself; their
  // nesting is bounded so that a text of thousands of "(" fails as an
  // illegal expression instead of running the thread out of stack.
  static constexpr int kMaxNesting = 200;
  struct TNestingGuard {
    explicit TNestingGuard(int& depth) : Depth(depth) {
      if (++Depth > kMaxNesting) {
        --Depth;
        IllegalExpression();
      }
    }
    ~TNestingGuard() { --Depth; }
    int& Depth;
  };

  TExpressionNode* Factor() {
    switch (FCode) {
      case lxLeftParen: {
        TNestingGuard nested(FDepth);
        Next();
        TExpressionNode* node = Expression();
        if (FCode != lxRightParen) IllegalExpression();
        Next();
        return node;
      }
      case lxNOT: {
        TNestingGuard nested(FDepth);
        Next();
        return NewNode(ntNot, Factor());
      }
      case lxTRUE:
        Next();
        return NewNode(ntTrue);
      case lxFALSE:
        Next();
        return NewNode(ntFalse);
      case lxMinus:
      case lxPlus:
      case lxLeftSqBracket:
      case tcString:
      case tcNumber:
      case tcIdentifier: {
        TExpressionNode* left = Operand();
        TExpressionType type;
        switch (FCode) {
          case lxEqual: type = ntEqual; break;
          case lxMore: type = ntMore; break;
          case lxLess: type = ntLess; break;
          case lxMoreEqual: type = ntMoreEqual; break;
          case lxLessEqual: type = ntLessEqual; break;
          case lxNoEqual: type = ntNoEqual; break;
          case lxLIKE: type = ntLike; break;
          default: return Predicate(left);
        }
        Next();
        TExpressionNode* right = Operand();
        return NewNode(type, left, right);
      }
      default: IllegalExpression();
    }
  }

  // The word forms after an operand, as SQL writes them: IS [NOT] NULL,
  // [NOT] LIKE, [NOT] BETWEEN low AND high, [NOT] IN (value, ...). IS, IN
  // and BETWEEN are words only here, so fields of those names stay usable.
  TExpressionNode* Predicate(TExpressionNode* left) {
    if (IsWord("IS")) {
      Next();
      const bool negated = FCode == lxNOT;
      if (negated) Next();
      if (FCode != lxNULL) IllegalExpression();
      Next();
      TExpressionNode* node = NewNode(ntIsNull, left);
      return negated ? NewNode(ntNot, node) : node;
    }
    const bool negated = FCode == lxNOT;
    if (negated) Next();
    TExpressionNode* node;
    if (FCode == lxLIKE) {
      Next();
      node = NewNode(ntLike, left, Operand());
    } else if (IsWord("BETWEEN")) {
      Next();
      TExpressionNode* low = Operand();
      if (FCode != lxAND) IllegalExpression();
      Next();
      TExpressionNode* high = Operand();
      node = NewNode(ntAnd, NewNode(ntMoreEqual, left, low), NewNode(ntLessEqual, left, high));
    } else if (IsWord("IN")) {
      Next();
      if (FCode != lxLeftParen) IllegalExpression();
      Next();
      node = nullptr;
      while (FCode != lxRightParen) {
        if (node) {
          if (!IsSymbol(",")) IllegalExpression();
          Next();
        }
        TExpressionNode* element = NewNode(ntIn, left, Operand());
        node = node ? NewNode(ntOr, node, element) : element;
      }
      Next();
      if (!node) node = NewNode(ntFalse);
    } else {
      IllegalExpression();
    }
    return negated ? NewNode(ntNot, node) : node;
  }

  bool IsWord(const char* word) const { return FCode == tcIdentifier && SameText(FText, word); }
  bool IsSymbol(const char* symbol) const { return FCode == tcSymbol && FText == symbol; }

  TExpressionNode* Field(const std::string& name) {
    TExpressionNode* node = NewNode(ntField);
    node->FieldDesc = FData.FieldByName(name);
    return node;
  }

  TExpressionNode* Operand() {
    switch (FCode) {
      case lxMinus:
      case lxPlus: {
        const std::string sign = FCode == lxMinus ? "-" : "";
        Next();
        if (FCode != tcNumber) IllegalExpression();
        TExpressionNode* node = Constant(static_cast<double>(StrToFloat(sign + FText)));
        Next();
        return node;
      }
      case lxLeftSqBracket: {
        // Blanks belong to a bracketed name.
        std::string name;
        FParser.OmitBlank = false;
        Next();
        while (FCode != lxRightSqBracket && FCode != tcEnd) {
          name += FText;
          Next();
        }
        FParser.OmitBlank = true;
        if (FCode == lxRightSqBracket) Next();
        return Field(name);
      }
      case tcIdentifier: {
        std::string name = FText;
        Next();
        while (IsSymbol(".")) {
          Next();
          if (FCode != tcIdentifier) IllegalExpression();
          name += "." + FText;
          Next();
        }
        return Field(name);
      }
      case tcString: {
        TExpressionNode* node = Constant(FParser.Unquote(FText));
        Next();
        return node;
      }
      case tcNumber: {
        TExpressionNode* node = Constant(static_cast<double>(StrToFloat(FText)));
        Next();
        return node;
      }
      case lxTRUE:
      case lxFALSE: {
        TExpressionNode* node = Constant(FCode == lxTRUE);
        Next();
        return node;
      }
      case lxNULL: {
        TExpressionNode* node = Constant(Null());
        Next();
        return node;
      }
      default: IllegalExpression();
    }
  }

  TData& FData;
  TBoolParser FParser;
  int FCode = tcEnd;
  std::string FText;
  TExpressionNode* FNodes = nullptr;
  int FDepth = 0;
};

// --- The store's side -------------------------------------------------------------

void TData::SetFilterText(const std::string& text) {
  if (text == FFilterText) return;
  if (FActive) ParseFilter(text);
  FFilterText = text;
}

void TData::ParseFilter(const std::string& text) {
  if (Trim(text).empty()) {
    FreeFilter();
    return;
  }
  TFilterBuilder builder(*this, text);
  TExpressionNode* root = builder.Build();
  FreeFilter();
  FFilterExpression = root;
  FFilterNodes = builder.TakeNodes();
}

void TData::FreeFilter() {
  TFilterBuilder::FreeNodes(FFilterNodes);
  FFilterNodes = nullptr;
  FFilterExpression = nullptr;
}

Variant TData::FieldValueForFilter(TExpressionNode* node) {
  if (node->NodeType == ntField) return GetFieldAsVariant(node->FieldDesc->FieldNo, FilterRecBuf);
  return node->Value;
}

namespace {

bool IsDateField(const TExpressionNode* node) {
  return node->NodeType == ntField && node->FieldDesc->DataType >= dtDate && node->FieldDesc->DataType <= dtDateTime;
}

std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> points;
  points.reserve(s.size());
  for (size_t i = 0; i < s.size();) points.push_back(Utf8Next(s, i));
  return points;
}

} // namespace

bool MatchesPattern(std::string_view subject, std::string_view pattern) {
  const std::vector<char32_t> s = CodePoints(subject), p = CodePoints(pattern);
  // Greedy scan with one backtrack point: the last "*" seen and where in
  // the subject its run ends so far.
  size_t si = 0, pi = 0, star = SIZE_MAX, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      mark = si;
    } else if (pi < p.size() && (p[pi] == U'_' || p[pi] == s[si])) {
      ++si;
      ++pi;
    } else if (star != SIZE_MAX) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

// A run of AND or OR (and every IN list) parses into a chain that leans
// left: (((a OR b) OR c) OR d). The chain is walked down its left side and
// back up, so a filter of thousands of conditions takes no stack per
// condition; the operands are still tried left to right, stopping at the
// first that decides.
bool TData::EvaluateChain(TExpressionNode* node) {
  const TExpressionType type = node->NodeType;
  TExpressionNode* inlineRights[16];
  std::vector<TExpressionNode*> moreRights;
  size_t count = 0;
  for (; node->NodeType == type; node = node->LeftOperand) {
    if (count < std::size(inlineRights))
      inlineRights[count] = node->RightOperand;
    else
      moreRights.push_back(node->RightOperand);
    ++count;
  }
  const bool decides = type == ntOr;
  if (Evaluate(node) == decides) return decides;
  while (count > 0) {
    --count;
    TExpressionNode* right =
        count < std::size(inlineRights) ? inlineRights[count] : moreRights[count - std::size(inlineRights)];
    if (Evaluate(right) == decides) return decides;
  }
  return !decides;
}

bool TData::Evaluate(TExpressionNode* node) {
  switch (node->NodeType) {
    case ntAnd:
    case ntOr: return EvaluateChain(node);
    case ntNot: return !Evaluate(node->LeftOperand);
    case ntTrue: return true;
    case ntFalse: return false;
    case ntField:
    case ntValue: return false;  // an operand alone is no condition; the parser never makes one
    case ntIsNull: return VarIsNull(FieldValueForFilter(node->LeftOperand));
    default: break;
  }
  Variant left = FieldValueForFilter(node->LeftOperand);
  Variant right = FieldValueForFilter(node->RightOperand);
  if (IsDateField(node->LeftOperand) && VarIsStr(right)) right = VarFromDateTime(VarToDateTime(right));
  if (IsDateField(node->RightOperand) && VarIsStr(left)) left = VarFromDateTime(VarToDateTime(left));
  // Wide texts take part as UTF-8, so patterns and case work alike for both.
  if (VarIsStr(left)) left = VarToStr(left);
  if (VarIsStr(right)) right = VarToStr(right);
  if (FilterCaseInsensitive) {
    if (VarIsStr(left)) left = AnsiUpperCase(VarToStr(left));
    if (VarIsStr(right)) right = AnsiUpperCase(VarToStr(right));
  }
  const bool anyNull = VarIsNull(left) || VarIsNull(right);
  switch (node->NodeType) {
    case ntEqual:
    case ntLike:
    case ntNoEqual: {
      bool equal;
      if (FilterNoPartialCompare || !VarIsStr(left))
        equal = left == right;
      else
        equal = MatchesPattern(VarToStr(left), VarToStr(right));
      return node->NodeType == ntNoEqual ? !equal : equal;
    }
    case ntIn: return left == right;
    case ntMore: return !anyNull && left > right;
    case ntLess: return !anyNull && left < right;
    case ntMoreEqual: return !anyNull && left >= right;
    case ntLessEqual: return !anyNull && left <= right;
    default: return false;
  }
}

}  // namespace tarnel::dataaccess
