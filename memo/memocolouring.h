// Line colouring: a line of memo text cut into runs of equal colouring
// state by a small scanner that knows block and line comments, bracketed
// runs (strings), symbols, numbers, keywords and URLs. The state carries
// from line to line, so comments and strings may span lines; the state at
// the start of any line comes from a reduced scan that leaves cached
// states behind every 50 lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "memo/namespace.h"

namespace tarnel::memo {

class TAdvCustomMemoStyler;
class TAdvMemoStrings;

struct TLineColorState {
  bool InComment = false;
  bool InBracket = false;
  bool IsNumber = false;
  bool IsKeyword = false;
  bool IsSymbol = false;
  bool IsUrl = false;
  char CloseChar = 0;
  int32_t StyleIndex = -1;

  bool operator==(const TLineColorState&) const = default;
};

// A set of characters given as UTF-8 text; ASCII members are looked up in
// a table.
class TCharSet {
public:
  TCharSet() = default;
  explicit TCharSet(std::string_view chars) { Assign(chars); }
  void Assign(std::string_view chars);
  bool Contains(char32_t c) const;
  bool Empty() const { return FEmpty; }

private:
  uint64_t FAscii[2] = {0, 0};
  std::vector<char32_t> FOther;
  bool FEmpty = true;
};

// Receives the merged runs of a line, left to right.
class TRunSink {
public:
  virtual ~TRunSink() = default;
  virtual void Run(std::string_view text, const TLineColorState& state) = 0;
};

// What the scanner reads of a memo and its styler, taken once per paint.
struct TColorRules {
  const TAdvCustomMemoStyler* Styler = nullptr;
  bool CaseSensitive = false;
  bool UrlAware = true;
};

class TLineColorizer {
public:
  explicit TLineColorizer(const TColorRules& rules);

  // Colours one line: the runs go to `sink`, and `state` (the start state
  // of this line on entry) becomes the start state of the next line.
  void ColorLine(std::string_view line, TLineColorState& state, TRunSink& sink);

  // The start state of line `n`, found from the nearest cached state above
  // it; caches states in the line records of `lines` every 50 lines and at
  // line `n` itself.
  TLineColorState ComputeStartState(TAdvMemoStrings& lines, int n);

  bool KeywordEquals(std::string_view word, std::string_view keyword) const;
  const TCharSet& SymbolSet() const { return FSymbols; }

  // The line cut into maximal runs of word delimiters (space, double and
  // single quote, comma) and of other characters; the whole line when not
  // URL-aware.
  static std::vector<std::string_view> Tokenize(std::string_view line, bool urlAware);
  // A token that starts, in any letter case, with "http://" or "mailto:".
  static bool IsUrlToken(std::string_view token);

private:
  struct TSymbolStyle {
    int Index;
    TCharSet Symbols;
  };
  struct TScan;
  void ScanToken(std::string_view token, TScan& scan);
  void Emit(std::string_view text, TScan& scan);
  bool MatchKeyword(std::string_view word, TScan& scan);
  void RebuildSymbols();
  bool IsBracketChar(char c) const;

  TColorRules FRules;
  TCharSet FSymbols;
  TCharSet FNumberStart;
  TCharSet FNumberBody;
  std::vector<TSymbolStyle> FSymbolStyles;
  // Index and bracket character of each bracket style, in style order.
  std::vector<std::pair<int, char>> FBracketStyles;
  // Keyword (lower-cased unless case-sensitive) to the index of the first
  // keyword style that lists it: the answer of a search in style order.
  std::unordered_map<std::string, int> FKeywords;
  size_t FLongestKeyword = 0;
};

}  // namespace tarnel::memo
