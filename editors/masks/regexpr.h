// The regular-expression engine of the edit masks: it compiles an
// expression (scan into lexems, parse into a tree of alternatives, blocks
// and quantified items, link the tree into a state graph) and then walks
// the graph one typed character at a time. The walk is incremental: Next
// accepts or refuses a character, Prev steps back, IsFinal tells whether the
// text so far is a whole match. With UpdateOn the engine also completes
// the literal characters that are the only possible next ones, and takes
// them back again when stepping back, reporting each through an event.
// There is no searching: an expression describes the whole text.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "editors/namespace.h"

class TStream;

namespace tarnel::editors {

class TcxRegExprGraph;
class TcxRegExprParserAlt;
class TcxRegExprParserAlts;
class TcxRegExprParserBlockItem;
class TcxRegExprParserItem;
class TcxRegExprSimpleState;
class TcxRegExprStates;

// One lexem of the source. Char is the column of its last character.
struct TcxLexem {
  int Char = 0;
  int Code = 0;
  int Line = 0;
  std::string Value;
};

// Lexem codes.
enum : int {
  cxLexemLiteral = 0,
  cxLexemSpecial = 1,
  cxLexemInteger = 2,
  cxLexemAll = 3,
  cxLexemIdLetter = 4,
  cxLexemNotIdLetter = 5,
  cxLexemDigit = 6,
  cxLexemNotDigit = 7,
  cxLexemSpace = 8,
  cxLexemNotSpace = 9,
  cxLexemReference = 10,
  cxLexemDateSeparator = 11,
  cxLexemTimeSeparator = 12,
};

class TcxLexems {
public:
  void Add(const TcxLexem& lexem) { FItems.push_back(lexem); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxLexem& Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  void Clear() { FItems.clear(); }

private:
  // In blocks: a long expression's lexems in one array grown by doubling
  // came to the size the heap serves from fresh pages each time (over a
  // megabyte at 16,000 optional items), a cost per lexem that grew with
  // the expression.
  std::deque<TcxLexem> FItems;
};

// One compilation error. Its text reads "Line3, Char5: message" (no blank
// after the words), "Line3: message" without a column, and the message
// alone for line 0.
struct TcxRegExprError {
  int Line = 0;
  int Char = 0;
  std::string Message;
  std::string Text() const;
};

class TcxRegExprErrors {
public:
  void Add(int line, int ch, const std::string& message) { FItems.push_back({line, ch, message}); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxRegExprError& Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  void Clear() { FItems.clear(); }

private:
  std::vector<TcxRegExprError> FItems;
};

// Every error of one compilation, in the order they were found; the
// message is their texts, one a line.
class EcxRegExprError : public Exception {
  DECLARE_CLASS(EcxRegExprError, Exception)
public:
  explicit EcxRegExprError(const TcxRegExprErrors& errors);
  const TcxRegExprErrors& Errors() const { return FErrors; }

private:
  TcxRegExprErrors FErrors;
};

class TcxRegExpr;

// The state graph and the walk over it.
class TcxRegExprAutomat {
public:
  TcxRegExprAutomat(TcxRegExpr* owner, std::unique_ptr<TcxRegExprParserAlts> expr);
  ~TcxRegExprAutomat();
  bool Next(char32_t& c);
  bool Prev();
  void Reset();
  bool IsFinal() const;
  bool IsStart() const;
  // Completes forced literals after the current position.
  void Update();
  // Takes back the forced literals that end the text.
  void RemoveForced();
  bool IsLastForced();
  bool IsNextForced(char32_t& c);
  std::string Print() const;
  // The states and transitions of the graph, which every step may walk.
  long long GraphSize() const;

private:
  // The simple states reached from the successors of `from` into result,
  // those accepting c when check is set (c may be rewritten), else all.
  void Step(const TcxRegExprStates& from, char32_t* c, TcxRegExprStates& result);
  // Whether the step from a set without a character check comes to one
  // literal (returned in c).
  bool StepIsSingleLiteral(const TcxRegExprStates& from, char32_t& c);
  // The sets stepped through. A step keeps the set it leaves as it differs
  // from the set it comes to: runs of the new set's members, in order, and
  // the states outside it. Neighbouring sets mostly share their members
  // (over a run of optional items they differ by one state), so a long
  // walk keeps some entries a step where whole copies would grow with the
  // square of its length. The entries of all steps lie one after another:
  // a step adds at the end, a step back cuts off.
  void PushHistory(const TcxRegExprStates& next);
  // The set before the current one.
  void PeekHistory(TcxRegExprStates& into) const;
  void PopHistory();
  void Link();
  void LinkAlt(TcxRegExprParserAlt& alt);
  void LinkBlock(TcxRegExprParserBlockItem& block);

  // A run of Length members of the later set from Start, or, with Start
  // below 0, the next Length states of FHistoryStates.
  struct THistoryRun {
    int Start;
    int Length;
  };
  struct THistoryStep {
    size_t Runs;
    size_t States;
  };
  std::vector<THistoryRun> FHistoryRuns;
  std::vector<uint32_t> FHistoryStates;
  std::vector<THistoryStep> FHistorySteps;
  std::vector<uint32_t> FStack;
  std::unique_ptr<TcxRegExprParserAlts> FExpr;
  std::unique_ptr<TcxRegExprSimpleState> FStartState;
  // The linked states laid out flat, which is what the walk reads.
  std::unique_ptr<TcxRegExprGraph> FGraph;
  std::unique_ptr<TcxRegExprStates> FCurrent;
  // Scratch sets: the next step, a probe step, a set taken from the history.
  std::unique_ptr<TcxRegExprStates> FNext, FProbe, FPrevious;
  TcxRegExpr* FOwner;
  int FStateCount = 0;
};

class TcxRegExpr {
public:
  TcxRegExpr();
  ~TcxRegExpr();
  TcxRegExpr(const TcxRegExpr&) = delete;
  TcxRegExpr& operator=(const TcxRegExpr&) = delete;

  // Raises EcxRegExprError with every error found; the engine then stays
  // not compiled.
  void Compile(TStream* source);
  // The same from a text (a string stream over it).
  void Compile(const std::string& source);
  bool Compiled() const { return FCompiled; }
  // Feeds one character; true when accepted (it may have been rewritten to
  // the expression's case).
  bool Next(char32_t& c);
  // Feeds each character from the current position and answers those
  // accepted, as they were given; completes nothing.
  std::string NextText(const std::string& text);
  bool Prev();
  void Reset();
  bool IsFinal();
  bool IsStart();
  bool UpdateOn() const { return FUpdateOn; }
  void SetUpdateOn(bool value);
  // Switches completion on or off without completing at once: for walks
  // that only re-feed text already shown.
  void SwitchUpdate(bool value) { FUpdateOn = value; }
  // Whether the last character fed was a literal the expression forced,
  // and whether the next one is (which is then returned).
  bool IsLastForced();
  bool IsNextForced(char32_t& c);
  // The compiled source (nullptr until compiled).
  TStream* Stream() const { return FStream.get(); }
  const TcxRegExprErrors& Errors() const { return FErrors; }
  const TcxLexems& Lexems() const { return FLexems; }
  // A text dump of the parse tree.
  std::string Print() const;

  bool CaseInsensitive = false;
  std::function<void()> OnSymbolDelete;
  std::function<void(char32_t)> OnSymbolUpdate;

private:
  friend class TcxRegExprAutomat;
  void CheckCompiled() const;
  void AddError(int line, int ch, const std::string& message);
  // --- Reading and scanning
  bool AtEnd() const { return FIndex >= static_cast<int>(FSource.size()); }
  char32_t Peek() const { return FSource[static_cast<size_t>(FIndex)]; }
  char32_t Read();
  void AddLexem(int code, char32_t c);
  void AddLexem(int code, const std::string& value);
  void Scan();
  void ScanQuoted();
  void ScanEscape();
  void ScanBracket();
  void ScanBrace();
  void SkipBlanks();
  // --- Parsing
  std::unique_ptr<TcxRegExprParserAlts> Parse();
  bool AtLexemEnd() const { return FLexemIndex >= FLexems.Count(); }
  const TcxLexem& Lexem() const { return FLexems.Items(FLexemIndex); }
  bool IsSpecial(const TcxLexem& lexem, const char* value) const;
  void ParseAlts(TcxRegExprParserAlts& alts, bool inBlock, int depth);
  // Parses one alternative; answers whether another one follows ("|").
  bool ParseAlt(TcxRegExprParserAlt& alt, bool inBlock, int depth);
  void ParseEnumeration(TcxRegExprParserAlt& alt);
  void ApplyQuantifier(TcxRegExprParserAlt& alt, const TcxLexem& lexem);
  void ParseParameterQuantifier(TcxRegExprParserAlt& alt);
  // Whether `count` more states keep the expression within its size limit.
  bool StatesAvailable(long long count) const;
  void CountStates(TcxRegExprParserItem& item);

  std::unique_ptr<TcxRegExprAutomat> FAutomat;
  std::vector<TcxRegExprParserBlockItem*> FBlocks;
  // Items a counted repetition replaced by its copies: a back reference
  // may still name a block among them until the parse ends.
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FReplaced;
  int FChar = 0;
  bool FCompiled = false;
  TcxRegExprErrors FErrors;
  int FIndex = 0;
  int FLexemIndex = 0;
  TcxLexems FLexems;
  int FLine = 1;
  std::unique_ptr<TStream> FStream;
  std::vector<char32_t> FSource;
  bool FUpdateOn = false;
  long long FStateTotal = 0;
};

}  // namespace tarnel::editors
