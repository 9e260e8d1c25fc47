// The pieces of a compiled regular expression: the character items a
// position accepts, the states of the automaton and the state sets it
// walks with, and the parse tree of alternatives, blocks and quantifiers
// that links the states together.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "editors/namespace.h"

namespace tarnel::editors {

// --- Character items ------------------------------------------------------------------------

// How a flat node tests a character.
enum class TcxRegExprTest : uint8_t {
  Pass,           // a block state: consumes nothing
  Start,          // the start state: never a successor, tests nothing
  Symbol,         // Value is the character
  TimeSeparator,  // Value indexes the item, which reads the locale
  DateSeparator,
  Item,           // Value indexes the item, whatever it is
};

// What one position of the expression accepts. Check may rewrite the
// character (a case-insensitive literal gives its own case).
class TcxRegExprItem {
public:
  virtual ~TcxRegExprItem() = default;
  virtual bool Check(char32_t& c, bool caseInsensitive) = 0;
  virtual std::unique_ptr<TcxRegExprItem> Clone() const = 0;
  // How the flat graph tests the item: a virtual call where asking the
  // item's class would compare type names, item by item.
  virtual TcxRegExprTest Test() const { return TcxRegExprTest::Item; }
};

class TcxRegExprSymbol : public TcxRegExprItem {
public:
  explicit TcxRegExprSymbol(char32_t value) : Value(value) {}
  bool Check(char32_t& c, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  TcxRegExprTest Test() const override { return TcxRegExprTest::Symbol; }
  // The test of a symbol standing for value, which the walk also runs
  // without the item.
  static bool Matches(char32_t value, char32_t& c, bool caseInsensitive) {
    return c == value || (caseInsensitive && MatchesFolded(value, c));
  }
  char32_t Value;

private:
  static bool MatchesFolded(char32_t value, char32_t& c);
};

// The separators are the locale's at matching time, not at compile time.
class TcxRegExprTimeSeparator : public TcxRegExprItem {
public:
  bool Check(char32_t& c, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  TcxRegExprTest Test() const override { return TcxRegExprTest::TimeSeparator; }
};

class TcxRegExprDateSeparator : public TcxRegExprItem {
public:
  bool Check(char32_t& c, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  TcxRegExprTest Test() const override { return TcxRegExprTest::DateSeparator; }
};

// Characters from StartValue to FinishValue in Windows-1251 order, never
// case-folded.
class TcxRegExprSubrange : public TcxRegExprItem {
public:
  TcxRegExprSubrange(char32_t start, char32_t finish) : StartValue(start), FinishValue(finish) {}
  bool Check(char32_t& c, bool caseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  char32_t StartValue;
  char32_t FinishValue;
};

// A class of characters; Inverse flips the answer.
class TcxRegExprEnumeration : public TcxRegExprItem {
public:
  explicit TcxRegExprEnumeration(bool inverse) : Inverse(inverse) {}
  bool Check(char32_t& c, bool caseInsensitive) override;
  bool Inverse;

protected:
  virtual bool Accepts(char32_t& c, bool caseInsensitive) = 0;
};

// "[...]": any of its items accepts.
class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  std::vector<std::unique_ptr<TcxRegExprItem>> Items;

protected:
  bool Accepts(char32_t& c, bool caseInsensitive) override;
};

class TcxRegExprDigit : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
  bool Accepts(char32_t& c, bool caseInsensitive) override;
};

// Latin letters, digits and "_".
class TcxRegExprIdLetter : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
  bool Accepts(char32_t& c, bool caseInsensitive) override;
};

class TcxRegExprSpace : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

protected:
  bool Accepts(char32_t& c, bool caseInsensitive) override;
};

class TcxRegExprAll : public TcxRegExprItem {
public:
  bool Check(char32_t&, bool) override { return true; }
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

// --- States -------------------------------------------------------------------------------

class TcxRegExprSimpleState;
class TcxRegExprState;

// The successors of a state (not owned). Most states have one or two: they
// are kept in the state itself, which spares a long run of items a heap
// block a state; more go to the heap.
class TcxRegExprSuccessors {
public:
  using iterator = TcxRegExprState* const*;
  using reverse_iterator = std::reverse_iterator<iterator>;

  TcxRegExprSuccessors() = default;
  TcxRegExprSuccessors(const TcxRegExprSuccessors&) = delete;
  TcxRegExprSuccessors& operator=(const TcxRegExprSuccessors&) = delete;
  TcxRegExprSuccessors& operator=(std::initializer_list<TcxRegExprState*> states) {
    FSize = 0;
    reserve(states.size());
    for (TcxRegExprState* state : states) push_back(state);
    return *this;
  }

  void push_back(TcxRegExprState* state) {
    if (FSize == Capacity()) reserve(FSize * 2);
    Data()[FSize++] = state;
  }
  void reserve(size_t count) {
    if (count <= Capacity()) return;
    std::vector<TcxRegExprState*> more(count);
    std::copy(begin(), end(), more.begin());
    FHeap = std::move(more);
  }
  size_t size() const { return FSize; }
  iterator begin() const { return Data(); }
  iterator end() const { return Data() + FSize; }
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }

private:
  static constexpr size_t kInline = 2;
  size_t Capacity() const { return FHeap.empty() ? kInline : FHeap.size(); }
  TcxRegExprState** Data() { return FHeap.empty() ? FInline : FHeap.data(); }
  TcxRegExprState* const* Data() const { return FHeap.empty() ? FInline : FHeap.data(); }

  TcxRegExprState* FInline[kInline] = {};
  std::vector<TcxRegExprState*> FHeap;
  size_t FSize = 0;
};

// A node of the automaton as the parse tree links it. States lists the
// successors (not owned). The walk reads the graph laid out flat (see
// TcxRegExprGraph), not these nodes.
class TcxRegExprState {
public:
  virtual ~TcxRegExprState() = default;
  TcxRegExprSuccessors States;
  // The node's place in the flat graph; -1 until it is laid out.
  int Index = -1;
  // Set for the states that consume a character (the simple states).
  bool Consumes = false;
};

// A state that consumes one character of its item (none for the start).
class TcxRegExprSimpleState : public TcxRegExprState {
public:
  explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> value) : Value(std::move(value)) { Consumes = true; }
  std::unique_ptr<TcxRegExprItem> Value;
  bool IsFinal = false;
};

// A pass-through node at the start or end of a block: the automaton never
// rests on it.
class TcxRegExprBlockState : public TcxRegExprState {};

// One node of the flat graph: small, so that a walk along a long run
// reads few cache lines, and in the order a walk meets the nodes.
struct TcxRegExprNode {
  // The node's successors are Edges[FirstEdge] up to the next node's FirstEdge.
  uint32_t FirstEdge = 0;
  // The stamp of the last walk step that visited the node (see
  // TcxRegExprGraph::NewStamp).
  uint32_t Mark = 0;
  char32_t Value = 0;
  TcxRegExprTest Test = TcxRegExprTest::Pass;
  bool IsFinal = false;
};

// The automaton's graph as the walk reads it: the nodes numbered in the
// order a walk from the start meets them (depth first, successors in
// order), each node's successors side by side in one array, node numbers
// instead of pointers. A walk along a long run of items then reads the
// nodes, their successors and its state sets front to back, which the
// processor fetches ahead of it; the linked nodes lie wherever the heap put
// them, and a run too long for the cache made every node of a step a wait
// on memory.
class TcxRegExprGraph {
public:
  // The nodes and a last one that only closes the successors of the one
  // before it.
  std::vector<TcxRegExprNode> Nodes;
  std::vector<uint32_t> Edges;
  // The items the nodes test (owned by the parse tree).
  std::vector<TcxRegExprItem*> Items;
  // A node's place in the set a step comes to, valid while the node holds
  // that step's stamp (see TcxRegExprAutomat::PushHistory).
  std::vector<uint32_t> Places;

  // Lays out the graph reachable from start, which becomes node 0.
  void Build(TcxRegExprSimpleState& start);
  uint32_t NodeCount() const { return static_cast<uint32_t>(Nodes.size() - 1); }
  // The character a literal or separator node stands for; false for others.
  bool Literal(uint32_t node, char32_t& c) const;
  // A stamp no node holds yet. The stamps are 32 bits to keep the nodes
  // small: when they run out, every mark is cleared and they start again.
  uint32_t NewStamp() {
    if (++FStamp == 0) ClearMarks();
    return FStamp;
  }

private:
  void ClearMarks();
  uint32_t FStamp = 0;
};

// The simple states the automaton rests on after some characters, as
// node numbers of its graph.
class TcxRegExprStates {
public:
  explicit TcxRegExprStates(const TcxRegExprGraph& graph) : Graph(&graph) {}
  const TcxRegExprGraph* Graph;
  std::vector<uint32_t> Items;
  int Count() const { return static_cast<int>(Items.size()); }
  bool IsFinal() const;
  // True when every member is a literal or separator standing for one and
  // the same character, which is returned.
  bool IsSingleLiteral(char32_t& c) const;
};

// --- Parse tree -------------------------------------------------------------------------

class TcxRegExprQuantifier {
public:
  virtual ~TcxRegExprQuantifier() = default;
  virtual bool CanMissing() const = 0;
  virtual bool CanRepeat() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> Clone() const = 0;
  virtual std::string GetText() const = 0;
};

class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
public:
  bool CanMissing() const override { return false; }
  bool CanRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  std::string GetText() const override { return ""; }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
public:
  bool CanMissing() const override { return true; }
  bool CanRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  std::string GetText() const override { return "?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
public:
  bool CanMissing() const override { return true; }
  bool CanRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  std::string GetText() const override { return "*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
public:
  bool CanMissing() const override { return false; }
  bool CanRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  std::string GetText() const override { return "+"; }
};

class TcxRegExprParserBlockItem;

class TcxRegExprParserItem {
public:
  TcxRegExprParserItem();
  virtual ~TcxRegExprParserItem();
  virtual bool CanEmpty() const = 0;
  virtual std::unique_ptr<TcxRegExprParserItem> Clone() const = 0;
  virtual void Print(std::string& out) const = 0;
  virtual void SetFinal() = 0;
  // The state a walk enters the item by, and the one it leaves it by.
  virtual TcxRegExprState* Entry() = 0;
  virtual TcxRegExprState* Exit() = 0;
  // The simple states the item holds, nested blocks included.
  virtual int StateCount() const = 0;
  // The item as a block, nullptr for a simple item (without asking the
  // class, which compares type names).
  virtual TcxRegExprParserBlockItem* Block() { return nullptr; }

  bool CanMissing() const { return Quantifier->CanMissing(); }
  bool CanRepeat() const { return Quantifier->CanRepeat(); }
  bool NotQuantifier() const;
  // Replaces the quantifier; nullptr changes nothing.
  void SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> value);
  std::unique_ptr<TcxRegExprQuantifier> Quantifier;
};

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
public:
  explicit TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> value);
  bool CanEmpty() const override { return CanMissing(); }
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  void Print(std::string& out) const override;
  void SetFinal() override { State->IsFinal = true; }
  TcxRegExprState* Entry() override { return State.get(); }
  TcxRegExprState* Exit() override { return State.get(); }
  int StateCount() const override { return 1; }
  std::unique_ptr<TcxRegExprSimpleState> State;
};

// One alternative: a sequence of items.
class TcxRegExprParserAlt {
public:
  std::vector<std::unique_ptr<TcxRegExprParserItem>> Items;
  // Pass-through states the linking puts between the items (see
  // TcxRegExprAutomat::LinkAlt), those of one linking side by side in one
  // array, in the order a walk meets them: a walk along a long run reads
  // one after another, which the processor fetches ahead of the walk.
  std::vector<std::unique_ptr<TcxRegExprBlockState[]>> Junctions;
  // Every item can be missing (true for an empty alternative).
  bool CanBeEmpty() const;
  // Marks the items that can end the alternative as final.
  void SetFinal();
};

class TcxRegExprParserAlts {
public:
  std::vector<std::unique_ptr<TcxRegExprParserAlt>> Items;
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
  TcxRegExprParserBlockItem();
  ~TcxRegExprParserBlockItem() override;
  bool CanEmpty() const override;
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  void Print(std::string& out) const override;
  void SetFinal() override;
  TcxRegExprState* Entry() override { return StartState.get(); }
  TcxRegExprState* Exit() override { return FinishState.get(); }
  int StateCount() const override;
  TcxRegExprParserBlockItem* Block() override { return this; }
  std::unique_ptr<TcxRegExprParserAlts> Alts;
  std::unique_ptr<TcxRegExprBlockState> FinishState;
  std::unique_ptr<TcxRegExprBlockState> StartState;
};

}  // namespace tarnel::editors
