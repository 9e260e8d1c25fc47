// The pieces of a compiled regular expression.
#include "editors/masks/regexpritems.h"

#include "editors/masks/maskcharacters.h"
#include "platform/rtl/formatsettings.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- Character items ------------------------------------------------------------------------

bool TcxRegExprSymbol::Check(char32_t& c, bool caseInsensitive) { return Matches(Value, c, caseInsensitive); }

// Matches calls this only when the characters differ and case is ignored. Both sides are
// upper-cased for the comparison, and on a match c takes the case written in the expression: with
// value 'a', a typed 'A' comes back as 'a'.
bool TcxRegExprSymbol::MatchesFolded(char32_t value, char32_t& c) {
  if (cxMaskUpperChar(c) != cxMaskUpperChar(value)) return false;
  c = value;
  return true;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::Clone() const { return std::make_unique<TcxRegExprSymbol>(Value); }

bool TcxRegExprTimeSeparator::Check(char32_t& c, bool) {
  // The setting is read at each call, so a changed locale takes effect without recompiling. The
  // cast keeps a byte above 127 from turning negative where char is signed.
  return c == cxMaskCharFrom1251(static_cast<unsigned char>(FormatSettings().TimeSeparator));
}

std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::Clone() const {
  return std::make_unique<TcxRegExprTimeSeparator>();
}

bool TcxRegExprDateSeparator::Check(char32_t& c, bool) {
  return c == cxMaskCharFrom1251(static_cast<unsigned char>(FormatSettings().DateSeparator));
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::Clone() const {
  return std::make_unique<TcxRegExprDateSeparator>();
}

// Both ends belong to the range. A range whose start comes after its finish in this order accepts
// nothing.
bool TcxRegExprSubrange::Check(char32_t& c, bool) {
  unsigned order = cxMaskCharOrder(c);
  return order >= cxMaskCharOrder(StartValue) && order <= cxMaskCharOrder(FinishValue);
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::Clone() const {
  return std::make_unique<TcxRegExprSubrange>(StartValue, FinishValue);
}

// Unequal flags mean acceptance: for a digit class with Inverse set, '5' gives true != true and is
// refused, while 'x' gives false != true and is accepted.
bool TcxRegExprEnumeration::Check(char32_t& c, bool caseInsensitive) {
  return Accepts(c, caseInsensitive) != Inverse;
}

bool TcxRegExprUserEnumeration::Accepts(char32_t& c, bool caseInsensitive) {
  // The first item that accepts wins, and it may rewrite c, so the order of the items matters:
  // with 'a' before 'A' and case ignored, a typed 'A' becomes 'a'. An empty list accepts nothing,
  // which Inverse turns into everything.
  for (auto& item : Items)
    if (item->Check(c, caseInsensitive)) return true;
  return false;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Clone() const {
  auto copy = std::make_unique<TcxRegExprUserEnumeration>(Inverse);
  // Each item has a single owner, so the copy needs its own clones.
  for (auto& item : Items) copy->Items.push_back(item->Clone());
  return copy;
}

bool TcxRegExprDigit::Accepts(char32_t& c, bool) { return c >= U'0' && c <= U'9'; }

std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::Clone() const { return std::make_unique<TcxRegExprDigit>(Inverse); }

bool TcxRegExprIdLetter::Accepts(char32_t& c, bool) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::Clone() const {
  return std::make_unique<TcxRegExprIdLetter>(Inverse);
}

bool TcxRegExprSpace::Accepts(char32_t& c, bool) { return cxIsMaskBlankChar(c); }

std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::Clone() const { return std::make_unique<TcxRegExprSpace>(Inverse); }

std::unique_ptr<TcxRegExprItem> TcxRegExprAll::Clone() const { return std::make_unique<TcxRegExprAll>(); }

// --- The flat graph and the state sets -------------------------------------------------

void TcxRegExprGraph::Build(TcxRegExprSimpleState& start) {
  // Only the graph's own arrays are reset here. The states must arrive with Index still at -1: a
  // start state that already has a number would be skipped below, leaving no nodes but the closing
  // one.
  Nodes.clear();
  Edges.clear();
  Items.clear();
  // Numbered depth first, each node's successors in order: the order a
  // step's walk meets them, so that along a run of items the nodes it
  // visits follow one another.
  // One pass lays each node out as the walk first meets it; its
  // successors are kept as states until every node has its number. A
  // second pass over the states would fetch a long run's states from
  // memory once more.
  std::vector<TcxRegExprState*> stack(1, &start);
  std::vector<TcxRegExprState*> targets;
  while (!stack.empty()) {
    TcxRegExprState* state = stack.back();
    stack.pop_back();
    // A state can be on the stack twice, since it gets its number only when popped. If start leads
    // to A and B, and A also leads to B, B is pushed by both, numbered at the first pop and
    // skipped at the second.
    if (state->Index >= 0) continue;
    state->Index = static_cast<int>(Nodes.size());
    TcxRegExprNode node;
    // Taken before this node's successors are appended, so it marks where they begin. If node 0
    // has two successors, node 1 gets FirstEdge 2, which also ends node 0's range.
    node.FirstEdge = static_cast<uint32_t>(targets.size());
    if (state->Consumes) {
      // The cast is unchecked and relies on Consumes being set for simple states only.
      auto* simple = static_cast<TcxRegExprSimpleState*>(state);
      node.IsFinal = simple->IsFinal;
      TcxRegExprItem* item = simple->Value.get();
      node.Test = item ? item->Test() : TcxRegExprTest::Start;
      if (node.Test == TcxRegExprTest::Symbol) {
        // The character is copied into the node, so a later change to the symbol shows only after
        // another Build.
        node.Value = static_cast<TcxRegExprSymbol*>(item)->Value;
      } else if (item) {
        // The index is taken before the push, so it names the slot the item is about to fill. The
        // pointer is borrowed, and the parse tree must outlive its use.
        node.Value = static_cast<char32_t>(Items.size());
        Items.push_back(item);
      }
    }
    Nodes.push_back(node);
    targets.insert(targets.end(), state->States.begin(), state->States.end());
    // Pushed in reverse so that the first successor is popped, and numbered, first.
    for (auto it = state->States.rbegin(); it != state->States.rend(); ++it)
      if ((*it)->Index < 0) stack.push_back(*it);
  }
  Edges.resize(targets.size());
  // Each target was either numbered already or pushed and numbered later, so no -1 is left to
  // convert.
  for (size_t i = 0; i < targets.size(); ++i) Edges[i] = static_cast<uint32_t>(targets[i]->Index);
  TcxRegExprNode closing;
  closing.FirstEdge = static_cast<uint32_t>(Edges.size());
  Nodes.push_back(closing);
  // Fresh nodes carry mark 0 and NewStamp increments before returning, so the first stamp is 1 and
  // matches no node.
  Places.assign(Nodes.size(), 0);
  FStamp = 0;
}

bool TcxRegExprGraph::Literal(uint32_t node, char32_t& c) const {
  const TcxRegExprNode& n = Nodes[node];
  switch (n.Test) {
  case TcxRegExprTest::Symbol: c = n.Value; return true;
  case TcxRegExprTest::TimeSeparator:
    c = cxMaskCharFrom1251(static_cast<unsigned char>(FormatSettings().TimeSeparator));
    return true;
  case TcxRegExprTest::DateSeparator:
    c = cxMaskCharFrom1251(static_cast<unsigned char>(FormatSettings().DateSeparator));
    return true;
  default: return false;
  }
}

// Runs when the stamp wraps to 0. Old marks could otherwise equal a reissued stamp and make a node
// look visited; counting resumes at 1 because 0 now means unvisited.
void TcxRegExprGraph::ClearMarks() {
  for (TcxRegExprNode& node : Nodes) node.Mark = 0;
  FStamp = 1;
}

bool TcxRegExprStates::IsFinal() const {
  for (uint32_t node : Items)
    if (Graph->Nodes[node].IsFinal) return true;
  return false;
}

// The comparison is exact, so 'a' and 'A' count as different. c is written along the way: for 'a'
// then 'b' the result is false but c holds 'a', so use it only on true.
bool TcxRegExprStates::IsSingleLiteral(char32_t& c) const {
  if (Items.empty()) return false;
  bool first = true;
  for (uint32_t node : Items) {
    char32_t literal;
    if (!Graph->Literal(node, literal)) return false;
    if (!first && literal != c) return false;
    c = literal;
    first = false;
  }
  return true;
}

// --- Quantifiers -----------------------------------------------------------------------

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprSimpleQuantifier::Clone() const {
  return std::make_unique<TcxRegExprSimpleQuantifier>();
}

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprQuestionQuantifier::Clone() const {
  return std::make_unique<TcxRegExprQuestionQuantifier>();
}

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprStarQuantifier::Clone() const {
  return std::make_unique<TcxRegExprStarQuantifier>();
}

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprPlusQuantifier::Clone() const {
  return std::make_unique<TcxRegExprPlusQuantifier>();
}

// --- Parse tree -----------------------------------------------------------------------

TcxRegExprParserItem::TcxRegExprParserItem() : Quantifier(std::make_unique<TcxRegExprSimpleQuantifier>()) {}

TcxRegExprParserItem::~TcxRegExprParserItem() = default;

// The plain quantifier is the only one that neither skips nor repeats;
// asking its class would compare type names for every item parsed.
bool TcxRegExprParserItem::NotQuantifier() const { return !CanMissing() && !CanRepeat(); }

void TcxRegExprParserItem::SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> value) {
  // Ignoring nullptr keeps Quantifier set, which CanMissing and CanRepeat rely on when they
  // dereference it.
  if (value) Quantifier = std::move(value);
}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> value)
    : State(std::make_unique<TcxRegExprSimpleState>(std::move(value))) {}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::Clone() const {
  // The copy gets a new state with no successors, no number and IsFinal false, so it has to be
  // linked and marked final on its own. The item must not be null here.
  auto copy = std::make_unique<TcxRegExprParserSimpleItem>(State->Value->Clone());
  copy->SetQuantifier(Quantifier->Clone());
  return copy;
}

void TcxRegExprParserSimpleItem::Print(std::string& out) const { out += "item --> " + Quantifier->GetText() + "\r\n"; }

bool TcxRegExprParserAlt::CanBeEmpty() const {
  for (auto& item : Items)
    if (!item->CanMissing()) return false;
  return true;
}

void TcxRegExprParserAlt::SetFinal() {
  // Goes backwards until an item that must be present: in "ab?c?" it marks c, b and a, and
  // anything before a stays unmarked.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    (*it)->SetFinal();
    if (!(*it)->CanMissing()) break;
  }
}

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem()
    : Alts(std::make_unique<TcxRegExprParserAlts>()), FinishState(std::make_unique<TcxRegExprBlockState>()),
      StartState(std::make_unique<TcxRegExprBlockState>()) {}

TcxRegExprParserBlockItem::~TcxRegExprParserBlockItem() = default;

// Looks inside the block as well as at its quantifier. One alternative whose items can all be
// empty is enough, so (a|b?) qualifies through b?; an empty alternative qualifies too.
bool TcxRegExprParserBlockItem::CanEmpty() const {
  if (CanMissing()) return true;
  for (auto& alt : Alts->Items) {
    bool allEmpty = true;
    for (auto& item : alt->Items)
      if (!item->CanEmpty()) {
        allEmpty = false;
        break;
      }
    if (allEmpty) return true;
  }
  return false;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::Clone() const {
  // The constructor supplies new start and finish states. Links and junctions are not copied, as
  // they would point into the original tree.
  auto copy = std::make_unique<TcxRegExprParserBlockItem>();
  copy->SetQuantifier(Quantifier->Clone());
  for (auto& alt : Alts->Items) {
    auto altCopy = std::make_unique<TcxRegExprParserAlt>();
    for (auto& item : alt->Items) altCopy->Items.push_back(item->Clone());
    copy->Alts->Items.push_back(std::move(altCopy));
  }
  return copy;
}

void TcxRegExprParserBlockItem::Print(std::string& out) const {
  out += "<Start_Block>\r\n";
  for (auto& alt : Alts->Items) {
    out += "<Start_Alt>\r\n";
    for (auto& item : alt->Items) item->Print(out);
    out += "<Finish_Alt>\r\n";
  }
  out += "<Finish_Block> --> " + Quantifier->GetText() + "\r\n";
}

void TcxRegExprParserBlockItem::SetFinal() {
  // Any alternative may end the match, so each marks its own last items. The block states
  // themselves carry no final flag.
  for (auto& alt : Alts->Items) alt->SetFinal();
}

int TcxRegExprParserBlockItem::StateCount() const {
  // The 2 stands for the block's start and finish states; junctions are not counted. (ab|c) gives
  // 2 + 2 + 1 = 5, and a nested block adds its own pair.
  int count = 2;
  for (auto& alt : Alts->Items)
    for (auto& item : alt->Items) count += item->StateCount();
  return count;
}

}  // namespace tarnel::editors
