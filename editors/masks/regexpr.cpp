// The regular-expression engine of the edit masks: compiler and automaton.
#include "editors/masks/regexpr.h"

#include <algorithm>
#include <utility>

#include "editors/masks/maskcharacters.h"
#include "editors/masks/maskstrings.h"
#include "editors/masks/regexpritems.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/streams.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Bounds that keep a compiled expression small enough to walk: counted
// repetitions and back references copy parts of the expression, and
// nested blocks are walked recursively while linking.
constexpr long long kMaxStates = 20000;
// Counts the parentheses as written. The nested optional blocks made for a {n,m} quantifier have a
// limit of their own in ParseParameterQuantifier.
constexpr int kMaxDepth = 200;
// And the whole graph, which a typed character may walk once: room for a
// run of 64k optional items (about six nodes and edges each, some 30 MB
// with the parsed items and the flat graph), a walk of about a millisecond.
constexpr long long kMaxGraph = 420000;

// Fills the first %s; a text without one comes back unchanged.
std::string FormatText(const TResStringRec& rec, const std::string& argument) {
  std::string text = cxGetResourceString(rec);
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

// Letters count in either case, so 'b' and 'B' are both 11. The -1 for any other character is what
// ScanEscape reports as an error.
int HexValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// The character a lexem stands for (0 for none), read in place: a
// decoded copy of its text is a heap block for every lexem parsed.
char32_t FirstChar(const std::string& value) {
  size_t at = 0;
  return value.empty() ? 0 : Utf8Next(value, at);
}

std::unique_ptr<TcxRegExprParserItem> SimpleItem(std::unique_ptr<TcxRegExprItem> value) {
  return std::make_unique<TcxRegExprParserSimpleItem>(std::move(value));
}

// Gives the item the quantifier; an item that has one already is put in a
// block of its own that carries the new one (so "a+?" is an optional "a+").
void Quantify(std::unique_ptr<TcxRegExprParserItem>& item, std::unique_ptr<TcxRegExprQuantifier> quantifier) {
  if (item->NotQuantifier()) {
    item->SetQuantifier(std::move(quantifier));
    return;
  }
  // "a++" is "a+" and "a??" is "a?": a block for each repetition of the
  // same quantifier would only nest, as deep as the quantifiers run.
  if (item->Quantifier->GetText() == quantifier->GetText()) return;
  auto block = std::make_unique<TcxRegExprParserBlockItem>();
  auto alt = std::make_unique<TcxRegExprParserAlt>();
  // Leaves item null until the finished block takes its place on the last line.
  alt->Items.push_back(std::move(item));
  block->Alts->Items.push_back(std::move(alt));
  block->SetQuantifier(std::move(quantifier));
  item = std::move(block);
}

} // namespace

// --- Errors ---------------------------------------------------------------------------------

std::string TcxRegExprError::Text() const {
  if (Line == 0) return Message;
  std::string text = cxGetResourceString(scxRegExprLine) + std::to_string(Line);
  if (Char > 0) text += ", " + cxGetResourceString(scxRegExprChar) + std::to_string(Char);
  return text + ": " + Message;
}

IMPLEMENT_CLASS(EcxRegExprError)

EcxRegExprError::EcxRegExprError(const TcxRegExprErrors& errors) : FErrors(errors) {
  std::string text;
  for (int i = 0; i < errors.Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += errors.Items(i).Text();
  }
  SetMessage(text);
}

// --- Automaton ------------------------------------------------------------------------------

TcxRegExprAutomat::TcxRegExprAutomat(TcxRegExpr* owner, std::unique_ptr<TcxRegExprParserAlts> expr)
    : FExpr(std::move(expr)),
      FStartState(std::make_unique<TcxRegExprSimpleState>(nullptr)),
      FGraph(std::make_unique<TcxRegExprGraph>()),
      FCurrent(std::make_unique<TcxRegExprStates>(*FGraph)),
      FNext(std::make_unique<TcxRegExprStates>(*FGraph)),
      FProbe(std::make_unique<TcxRegExprStates>(*FGraph)),
      FPrevious(std::make_unique<TcxRegExprStates>(*FGraph)),
      FOwner(owner) {
  // The order matters: Link joins the parsed items by pointers, Build turns the finished links
  // into the flat arrays that Step walks, and Reset puts the start state's index into the current
  // set. A link added after Build would not be followed.
  Link();
  FGraph->Build(*FStartState);
  // Update takes this sum as the bound on how many literals it may add in a row.
  for (auto& alt : FExpr->Items)
    for (auto& item : alt->Items) FStateCount += item->StateCount();
  Reset();
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

void TcxRegExprAutomat::Link() {
  for (auto& alt : FExpr->Items) {
    LinkAlt(*alt);
    alt->SetFinal();
    // Every item up to the first that cannot be missing is a way in.
    size_t entries = 0;
    // For "a?b?cd" this counts 3: a, b and c. The increment happens before the test, so the first
    // item that cannot be missing is included.
    while (entries < alt->Items.size() && alt->Items[entries++]->CanMissing()) {}
    FStartState->States.reserve(FStartState->States.size() + entries);
    for (auto& item : alt->Items) {
      FStartState->States.push_back(item->Entry());
      if (!item->CanMissing()) break;
    }
    // The empty text matches such an alternative, so the automaton is final before any character
    // is taken.
    if (alt->CanBeEmpty()) FStartState->IsFinal = true;
  }
}

void TcxRegExprAutomat::LinkAlt(TcxRegExprParserAlt& alt) {
  auto& items = alt.Items;
  // Each item leads to the next and, past the ones that can be missing, on
  // to the first that cannot. The way into item j goes through a
  // pass-through state when item j can be missing: it leads to item j and
  // on into the items after it, so that a run of n optional items costs
  // some n edges instead of n squared, to link and at every step.
  // One pass from the end links them, with no list of the ways in aside:
  // a long run's transient lists and lists grown by doubling put the heap's
  // free blocks among the states, and each compile then paid more per item
  // the longer the run.
  size_t junctions = 0;
  // The last item is left out because nothing follows it. The count has to equal the number of
  // states taken in the loop below, which asks for a following item as well.
  for (size_t j = 0; j + 1 < items.size(); ++j) junctions += items[j]->CanMissing();
  TcxRegExprBlockState* junction = nullptr;
  if (junctions > 0) {
    alt.Junctions.push_back(std::make_unique<TcxRegExprBlockState[]>(junctions));
    // Starts one past the end and is stepped back before each use, as the loop runs from the last
    // item to the first. The alternative owns the array.
    junction = alt.Junctions.back().get() + junctions;
  }
  TcxRegExprState* next = nullptr;  // the way into the item after j
  for (size_t j = items.size(); j-- > 0;) {
    TcxRegExprParserItem& item = *items[j];
    TcxRegExprState* entry = item.Entry();
    TcxRegExprState* exit = item.Exit();
    // The exit leads on to the next item first, then back into a repeated
    // one: the order the walk takes them in.
    if (next) exit->States.push_back(next);
    if (item.CanRepeat()) exit->States.push_back(entry);
    if (TcxRegExprParserBlockItem* block = item.Block()) LinkBlock(*block);
    // Traced for "ab?c": c becomes next; b leads to c and gets a pass-through state to b and c; a
    // then needs a single link, to that state.
    if (next && item.CanMissing()) {
      --junction;
      junction->States = {entry, next};
      next = junction;
    } else {
      next = entry;
    }
  }
}

// The start state leads to the items an alternative can begin with, and the items it can end with
// lead to the finish state, found from the end by the same rule. In "(ab?|c)" the ways in are a
// and c, while a, b and c all lead out.
void TcxRegExprAutomat::LinkBlock(TcxRegExprParserBlockItem& block) {
  bool canBeEmpty = block.Alts->Items.empty();
  for (auto& alt : block.Alts->Items) {
    for (auto& item : alt->Items) {
      block.StartState->States.push_back(item->Entry());
      if (!item->CanMissing()) break;
    }
    canBeEmpty = canBeEmpty || alt->CanBeEmpty();
  }
  // Lets the walk pass the whole block without taking a character.
  if (canBeEmpty) block.StartState->States.push_back(block.FinishState.get());
  // Done before the finish state is added to the exits, so that an exit lists its next item and
  // its way back ahead of the way out, the order in which Step follows them.
  for (auto& alt : block.Alts->Items) LinkAlt(*alt);
  for (auto& alt : block.Alts->Items)
    for (auto it = alt->Items.rbegin(); it != alt->Items.rend(); ++it) {
      (*it)->Exit()->States.push_back(block.FinishState.get());
      if (!(*it)->CanMissing()) break;
    }
}

// Collects in result the states one character leads to from the members of from. Pass-through
// nodes are followed without taking anything; a testing node is added when it accepts *c. With c
// null all testing nodes reached are added, which is how the code asks what could follow at all.
// The result must be a different set from the source, as it is cleared first.
void TcxRegExprAutomat::Step(const TcxRegExprStates& from, char32_t* c, TcxRegExprStates& result) {
  // Each state is visited once per step: the set holds no duplicates (so a
  // step costs at most the size of the graph) and a loop of block states
  // that consumes nothing ends.
  result.Items.clear();
  TcxRegExprGraph& graph = *FGraph;
  // A new stamp makes the marks of earlier walks stale at once, with no pass over the nodes to
  // clear them. PushHistory draws from the same counter, so the two cannot mistake each other's
  // marks.
  const uint32_t walk = graph.NewStamp();
  // The arrays by plain pointers: stores into the sets would otherwise
  // make the compiler read the vectors' pointers again at every node.
  TcxRegExprNode* const nodes = graph.Nodes.data();
  const uint32_t* const edges = graph.Edges.data();
  TcxRegExprItem* const* const items = graph.Items.data();
  const bool caseInsensitive = FOwner->CaseInsensitive;
  std::vector<uint32_t>& stack = FStack;
  // The edges of node i run from its FirstEdge up to the FirstEdge of node i + 1, so the array
  // needs one more entry behind the last node.
  for (uint32_t member : from.Items)
    for (const uint32_t *successor = edges + nodes[member].FirstEdge, *last = edges + nodes[member + 1].FirstEdge;
         successor != last; ++successor) {
      // One successor is walked to its end before the next is taken, and further ones are pushed
      // last to first, so the result comes out in edge order.
      stack.push_back(*successor);
      while (!stack.empty()) {
        const uint32_t index = stack.back();
        stack.pop_back();
        TcxRegExprNode& node = nodes[index];
        // Marking happens on popping, so a node reached by two ways can lie on the stack twice;
        // the second copy is dropped here.
        if (node.Mark == walk) continue;
        node.Mark = walk;
        if (node.Test != TcxRegExprTest::Pass) {
          if (!c ||
              (node.Test == TcxRegExprTest::Symbol ? TcxRegExprSymbol::Matches(node.Value, *c, caseInsensitive)
                                                   : items[node.Value]->Check(*c, caseInsensitive)))
            result.Items.push_back(index);
        } else {
          // Successors already visited this step would only be popped and
          // dropped again.
          for (const uint32_t *first = edges + node.FirstEdge, *it = edges + nodes[index + 1].FirstEdge; it-- != first;)
            if (nodes[*it].Mark != walk) stack.push_back(*it);
        }
      }
    }
}

// Asks what could follow the given set without moving the automaton. It works in FProbe, so
// FCurrent stays as it is and RemoveForced can pass FPrevious as the source.
bool TcxRegExprAutomat::StepIsSingleLiteral(const TcxRegExprStates& from, char32_t& c) {
  Step(from, nullptr, *FProbe);
  return FProbe->IsSingleLiteral(c);
}

// Records FCurrent so that a step back can restore it; call it before next becomes the current
// set. Members that are also in next are stored as runs of places in it, the others by node index
// under a run with Start -1. For FCurrent {4, 5, 6, 9} and next {5, 6, 7} the runs are {-1, 1},
// {0, 2}, {-1, 1} and the stored states 4 and 9. Long sets that hardly change between steps
// therefore cost little.
void TcxRegExprAutomat::PushHistory(const TcxRegExprStates& next) {
  // The step's stamp marks the members of the set it comes to.
  const uint32_t stamp = FGraph->NewStamp();
  std::vector<TcxRegExprNode>& nodes = FGraph->Nodes;
  std::vector<uint32_t>& places = FGraph->Places;
  for (int i = 0; i < next.Count(); ++i) {
    const uint32_t node = next.Items[static_cast<size_t>(i)];
    nodes[node].Mark = stamp;
    places[node] = static_cast<uint32_t>(i);
  }
  // Notes where this step's part of the two shared arrays begins, so that dropping the step is a
  // mere cut back to these sizes.
  FHistorySteps.push_back({FHistoryRuns.size(), FHistoryStates.size()});
  const size_t first = FHistoryRuns.size();
  for (uint32_t state : FCurrent->Items) {
    // Null until this step has a run of its own, so a run of the step before is never lengthened.
    THistoryRun* last = FHistoryRuns.size() > first ? &FHistoryRuns.back() : nullptr;
    // May be left over from an earlier step; it counts only once the mark below shows that the
    // state is in next.
    const int place = static_cast<int>(places[state]);
    if (nodes[state].Mark != stamp) {
      FHistoryStates.push_back(state);
      if (last && last->Start < 0) ++last->Length;
      else FHistoryRuns.push_back({-1, 1});
    } else if (last && last->Start >= 0 && last->Start + last->Length == place) {
      ++last->Length;
    } else {
      FHistoryRuns.push_back({place, 1});
    }
  }
}

// Rebuilds the set before the last step, in its old order. The runs point into FCurrent, so this
// works only while FCurrent is still the set that step led to, with a non-empty history and
// another set as the target. In the example at PushHistory it gives 4, then places 0 and 1, which
// are 5 and 6, then 9.
void TcxRegExprAutomat::PeekHistory(TcxRegExprStates& into) const {
  into.Items.clear();
  const THistoryStep& step = FHistorySteps.back();
  auto states = FHistoryStates.begin() + static_cast<std::ptrdiff_t>(step.States);
  for (size_t i = step.Runs; i < FHistoryRuns.size(); ++i) {
    const THistoryRun& run = FHistoryRuns[i];
    if (run.Start < 0) {
      into.Items.insert(into.Items.end(), states, states + run.Length);
      states += run.Length;
    } else {
      auto from = FCurrent->Items.begin() + run.Start;
      into.Items.insert(into.Items.end(), from, from + run.Length);
    }
  }
}

void TcxRegExprAutomat::PopHistory() {
  FHistoryRuns.resize(FHistorySteps.back().Runs);
  FHistoryStates.resize(FHistorySteps.back().States);
  // Goes last, because both sizes above are read from it.
  FHistorySteps.pop_back();
}

bool TcxRegExprAutomat::Next(char32_t& c) {
  char32_t given = c;
  Step(*FCurrent, &c, *FNext);
  if (FNext->Items.empty()) {
    // The tests were handed the caller's own variable, so a refused character is put back as it
    // was given. The current set and the history have not been touched at this point.
    c = given;
    return false;
  }
  // Comes before the swap, as it needs FCurrent as the old set and FNext as the new one.
  PushHistory(*FNext);
  std::swap(FCurrent->Items, FNext->Items);
  return true;
}

bool TcxRegExprAutomat::Prev() {
  if (FHistorySteps.empty()) return false;
  // Peek before pop: the record is needed to rebuild the set, and FCurrent must not change until
  // that is done.
  PeekHistory(*FPrevious);
  PopHistory();
  std::swap(FCurrent->Items, FPrevious->Items);
  return true;
}

void TcxRegExprAutomat::Reset() {
  FHistoryRuns.clear();
  FHistoryStates.clear();
  FHistorySteps.clear();
  FCurrent->Items.assign(1, static_cast<uint32_t>(FStartState->Index));
}

bool TcxRegExprAutomat::IsFinal() const { return FCurrent->IsFinal(); }

bool TcxRegExprAutomat::IsStart() const {
  // No link leads back to the start state, so finding it in the set means that no character is
  // held.
  return !FCurrent->Items.empty() && FCurrent->Items.front() == static_cast<uint32_t>(FStartState->Index);
}

// Takes the literals that leave the user no choice and reports them one by one. After a digit in
// "\d-\d" only '-' can follow, so it is added; then a digit class follows and the loop ends. It
// also stops at a final set, since the text may end there.
void TcxRegExprAutomat::Update() {
  // A chain of forced literals that comes back to where it was would
  // never end; no real chain is longer than the graph.
  for (int guard = FStateCount + 2; guard > 0 && !FCurrent->IsFinal(); --guard) {
    Step(*FCurrent, nullptr, *FNext);
    char32_t c = 0;
    if (!FNext->IsSingleLiteral(c)) break;
    if (FOwner->OnSymbolUpdate) FOwner->OnSymbolUpdate(c);
    PushHistory(*FNext);
    std::swap(FCurrent->Items, FNext->Items);
  }
}

// Takes back forced literals from the end, using the condition under which Update adds them: the
// set before was not final and had one literal as its only way on. It goes by the automaton, not
// by who entered the character, so a forced literal the user typed goes as well. With "1-" taken
// by "\d-\d" the '-' goes and the digit stays.
void TcxRegExprAutomat::RemoveForced() {
  char32_t c = 0;
  while (FCurrent->IsSingleLiteral(c) && !FHistorySteps.empty()) {
    PeekHistory(*FPrevious);
    char32_t forced = 0;
    if (FPrevious->IsFinal() || !StepIsSingleLiteral(*FPrevious, forced)) break;
    if (FOwner->OnSymbolDelete) FOwner->OnSymbolDelete();
    PopHistory();
    std::swap(FCurrent->Items, FPrevious->Items);
  }
}

// Makes the test of one round of RemoveForced without stepping back; just the scratch sets
// FPrevious and FProbe are overwritten.
bool TcxRegExprAutomat::IsLastForced() {
  char32_t c = 0;
  if (FHistorySteps.empty() || !FCurrent->IsSingleLiteral(c)) return false;
  PeekHistory(*FPrevious);
  return !FPrevious->IsFinal() && StepIsSingleLiteral(*FPrevious, c);
}

// Tells the literal Update would add next, without adding it. A final set answers false, because
// stopping there is a choice too.
bool TcxRegExprAutomat::IsNextForced(char32_t& c) {
  return !FCurrent->IsFinal() && StepIsSingleLiteral(*FCurrent, c);
}

// Nodes plus edges, the most one step can visit and the figure Compile holds against kMaxGraph.
long long TcxRegExprAutomat::GraphSize() const {
  return static_cast<long long>(FGraph->NodeCount()) + static_cast<long long>(FGraph->Edges.size());
}

std::string TcxRegExprAutomat::Print() const {
  std::string out;
  for (auto& alt : FExpr->Items) {
    out += "<Start_Alt>\r\n";
    for (auto& item : alt->Items) item->Print(out);
    out += "<Finish_Alt>\r\n";
  }
  return out;
}

// --- Engine -------------------------------------------------------------------------------

TcxRegExpr::TcxRegExpr() = default;

TcxRegExpr::~TcxRegExpr() = default;

// FCompiled is set near the end of Compile, so after a failed compile the guarded calls raise this
// error instead of reaching a null automaton.
void TcxRegExpr::CheckCompiled() const {
  if (!FCompiled) throw Exception(cxGetResourceString(scxRegExprNotCompiled));
}

void TcxRegExpr::AddError(int line, int ch, const std::string& message) { FErrors.Add(line, ch, message); }

void TcxRegExpr::Compile(const std::string& source) {
  TStringStream stream(source);
  Compile(&stream);
}

// Drops the previous expression before anything can throw, so after a failure the engine is not
// compiled rather than still holding the old one. The stages are reading, scanning, parsing and
// building, and one that found errors keeps the next from running.
void TcxRegExpr::Compile(TStream* source) {
  FAutomat.reset();
  FBlocks.clear();
  FReplaced.clear();
  FErrors.Clear();
  FLexems.Clear();
  FIndex = 0;
  FLexemIndex = 0;
  FLine = 1;
  FChar = 0;
  FCompiled = false;
  FStream.reset();
  FSource.clear();
  FStateTotal = 0;
  if (!source) {
    AddError(0, 0, cxGetResourceString(scxRegExprNotAssignedSourceStream));
    throw EcxRegExprError(FErrors);
  }
  std::string data;
  // The source is read from its beginning, wherever the caller left its position.
  source->SetPosition(0);
  char buffer[4096];
  for (int64_t read; (read = source->Read(buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(read));
  FStream = std::make_unique<TStringStream>(data);
  if (cxIsMaskTextBlank(data)) {
    AddError(0, 0, cxGetResourceString(scxRegExprEmptySourceStream));
    throw EcxRegExprError(FErrors);
  }
  FSource = cxMaskChars(data);
  Scan();
  // Scan and Parse gather their errors instead of stopping at the first, so one exception can list
  // several. Lexems of a faulty scan are not parsed.
  if (FErrors.Count() > 0) throw EcxRegExprError(FErrors);
  std::unique_ptr<TcxRegExprParserAlts> tree = Parse();
  // FBlocks holds bare pointers into the tree or into items kept in FReplaced. Both serve back
  // references during the parse, so they are emptied together before the tree moves into the
  // automaton.
  FBlocks.clear();
  FReplaced.clear();
  if (FErrors.Count() > 0) throw EcxRegExprError(FErrors);
  FAutomat = std::make_unique<TcxRegExprAutomat>(this, std::move(tree));
  // The limit in StatesAvailable counts just the copies made for references and counted
  // repetitions; a long expression written out in full is caught here, by its linked size.
  if (const long long size = FAutomat->GraphSize(); size > kMaxGraph) {
    FAutomat.reset();
    std::string text = cxGetResourceString(scxRegExprTooLarge);
    // Each round fills the first %s still left, so the size comes first and the limit second.
    for (long long value : {size, kMaxGraph}) {
      const size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    }
    AddError(0, 0, text);
    throw EcxRegExprError(FErrors);
  }
  FCompiled = true;
  // An expression that begins with fixed characters reports them right away, before anything is
  // typed.
  if (FUpdateOn) FAutomat->Update();
}

// With completion on, one accepted character can move the automaton several steps, as the literals
// it forces are taken along.
bool TcxRegExpr::Next(char32_t& c) {
  CheckCompiled();
  if (!FAutomat->Next(c)) return false;
  if (FUpdateOn) FAutomat->Update();
  return true;
}

// Goes on from the current state and skips what is refused: after a reset, "1a2" fed to "\d\d"
// gives "12". It feeds the automaton directly, so no literals are completed.
std::string TcxRegExpr::NextText(const std::string& text) {
  CheckCompiled();
  std::string accepted;
  for (char32_t c : cxMaskChars(text)) {
    // The tests get a copy, so the accepted text holds the character as it was given.
    char32_t fed = c;
    if (FAutomat->Next(fed)) accepted += cxMaskCharText(c);
  }
  return accepted;
}

// With completion on, forced literals are taken off first, so one call takes back a typed
// character together with what it brought along. When nothing but forced literals was left, these
// are gone and the answer is false.
bool TcxRegExpr::Prev() {
  CheckCompiled();
  if (FUpdateOn) FAutomat->RemoveForced();
  return FAutomat->Prev();
}

// Does not complete the literals at the start again, as Compile does; SetUpdateOn(true) brings
// them back.
void TcxRegExpr::Reset() {
  CheckCompiled();
  FAutomat->Reset();
}

bool TcxRegExpr::IsFinal() {
  CheckCompiled();
  return FAutomat->IsFinal();
}

bool TcxRegExpr::IsStart() {
  CheckCompiled();
  return FAutomat->IsStart();
}

void TcxRegExpr::SetUpdateOn(bool value) {
  FUpdateOn = value;
  // Switched on in the middle of a text, it completes from the current state at once. Switching it
  // off leaves the literals already taken.
  if (value && FCompiled) FAutomat->Update();
}

bool TcxRegExpr::IsLastForced() {
  CheckCompiled();
  return FAutomat->IsLastForced();
}

bool TcxRegExpr::IsNextForced(char32_t& c) {
  CheckCompiled();
  return FAutomat->IsNextForced(c);
}

std::string TcxRegExpr::Print() const {
  CheckCompiled();
  return FAutomat->Print();
}

// --- Scanning -------------------------------------------------------------------------------

char32_t TcxRegExpr::Read() {
  // There is no check for the end here, so callers test AtEnd first. Line and column advance
  // nowhere else, which makes them the position for lexems and errors alike.
  char32_t c = FSource[static_cast<size_t>(FIndex++)];
  if (c == U'\r') ++FLine;
  if (c == U'\n')
    FChar = 0;
  else
    ++FChar;
  return c;
}

void TcxRegExpr::SkipBlanks() {
  while (!AtEnd() && cxIsMaskBlankChar(Peek())) Read();
}

void TcxRegExpr::AddLexem(int code, char32_t c) { AddLexem(code, cxMaskCharText(c)); }

void TcxRegExpr::AddLexem(int code, const std::string& value) {
  TcxLexem lexem;
  // This is the place of the last character read, so a longer lexem such as "\d" or "12" is
  // reported at its end.
  lexem.Char = FChar;
  lexem.Code = code;
  lexem.Line = FLine;
  lexem.Value = value;
  FLexems.Add(lexem);
}

// Cuts the source into lexems. Blanks between them are skipped, so a blank to be matched has to
// stand in quotes or be given by its code.
void TcxRegExpr::Scan() {
  // Compared just at the end, as a balance: ")(" comes out at zero here and is refused by
  // ParseAlt.
  int depth = 0;
  for (;;) {
    SkipBlanks();
    if (AtEnd()) break;
    char32_t c = Read();
    switch (c) {
    case U'\'': ScanQuoted(); break;
    case U'(':
      ++depth;
      AddLexem(cxLexemSpecial, c);
      break;
    case U')':
      --depth;
      AddLexem(cxLexemSpecial, c);
      break;
    case U'*':
    case U'+':
    case U'?':
    case U'|': AddLexem(cxLexemSpecial, c); break;
    case U'.': AddLexem(cxLexemAll, c); break;
    case U'/': AddLexem(cxLexemDateSeparator, c); break;
    case U':': AddLexem(cxLexemTimeSeparator, c); break;
    case U'[':
      AddLexem(cxLexemSpecial, c);
      ScanBracket();
      break;
    case U'{':
      AddLexem(cxLexemSpecial, c);
      ScanBrace();
      break;
    case U'\\': ScanEscape(); break;
    default: AddLexem(cxLexemLiteral, c); break;
    }
  }
  if (depth > 0)
    AddError(0, 0, FormatText(scxRegExprMissing, ")"));
  else if (depth < 0)
    AddError(0, 0, FormatText(scxRegExprUnnecessary, ")"));
}

// Makes a literal of each character up to the closing quote, blanks and operators included. A
// doubled quote stands for one quote: 'it''s' gives i, t, ' and s.
void TcxRegExpr::ScanQuoted() {
  for (;;) {
    if (AtEnd()) {
      AddError(FLine, FChar + 1, FormatText(scxRegExprMissing, " ' "));
      return;
    }
    char32_t c = Read();
    if (c == U'\'') {
      if (AtEnd() || Peek() != U'\'') return;
      Read();
    }
    AddLexem(cxLexemLiteral, c);
  }
}

void TcxRegExpr::ScanEscape() {
  if (AtEnd()) return;
  char32_t c = Read();
  // A reference is a single digit: "\12" is reference 1 followed by the literal 2. Inside brackets
  // the parser takes it as the plain digit.
  if (c >= U'1' && c <= U'9') {
    AddLexem(cxLexemReference, c);
    return;
  }
  if (cxIsMaskBlankChar(c)) {
    AddError(FLine, FChar, cxGetResourceString(scxRegExprSpaceAfterBackslash));
    return;
  }
  switch (c) {
  case U'd': AddLexem(cxLexemDigit, c); return;
  case U'D': AddLexem(cxLexemNotDigit, c); return;
  case U'w': AddLexem(cxLexemIdLetter, c); return;
  case U'W': AddLexem(cxLexemNotIdLetter, c); return;
  case U's': AddLexem(cxLexemSpace, c); return;
  case U'S': AddLexem(cxLexemNotSpace, c); return;
  case U't': AddLexem(cxLexemLiteral, U'\t'); return;
  case U'n': AddLexem(cxLexemLiteral, U'\n'); return;
  case U'r': AddLexem(cxLexemLiteral, U'\r'); return;
  case U'f': AddLexem(cxLexemLiteral, U'\f'); return;
  case U'a': AddLexem(cxLexemLiteral, char32_t(7)); return;
  case U'e': AddLexem(cxLexemLiteral, char32_t(27)); return;
  case U'x': {
    int code = 0;
    // Exactly two digits are read: "\x41" gives 4 * 16 + 1 = 65, the letter A, and a third digit
    // would be a literal of its own.
    for (int k = 0; k < 2; ++k) {
      if (AtEnd()) {
        AddError(FLine, FChar + 1, cxGetResourceString(scxRegExprHexNumberExpected0));
        return;
      }
      char32_t h = Read();
      int value = HexValue(h);
      if (value < 0) {
        AddError(FLine, FChar, FormatText(scxRegExprHexNumberExpected, cxMaskCharText(h)));
        return;
      }
      code = code * 16 + value;
    }
    // An 8-bit code stands for its Windows-1251 character.
    AddLexem(cxLexemLiteral, cxMaskCharFrom1251(static_cast<unsigned char>(code)));
    return;
  }
  // Other characters stand for themselves, which is how an operator such as '(' or '*' is written
  // as text.
  default: AddLexem(cxLexemLiteral, c); return;
  }
}

// Runs once '[' has been read, up to its ']'. Operators such as '(', '*' and '.' are plain
// characters here, while quotes, escapes and the two separators keep their meaning.
void TcxRegExpr::ScanBracket() {
  bool first = true;
  // The first element, after "[" or "[^": a "-" there starts no range.
  bool leading = true;
  for (;;) {
    SkipBlanks();
    if (AtEnd()) {
      AddError(FLine, FChar + 1, FormatText(scxRegExprMissing, "]"));
      return;
    }
    char32_t c = Read();
    if (first) {
      first = false;
      if (c == U']') {
        AddLexem(cxLexemSpecial, c);
        return;
      }
      // Inverts only in first place; further on it is a literal. Leaving by continue keeps leading
      // true, so the '-' in "[^-a]" is still taken as a character.
      if (c == U'^') {
        AddLexem(cxLexemSpecial, c);
        continue;
      }
    }
    const bool atLead = std::exchange(leading, false);
    switch (c) {
    case U']': AddLexem(cxLexemSpecial, c); return;
    case U'-': {
      if (atLead) {
        AddLexem(cxLexemLiteral, c);
        break;
      }
      // A '-' right before the closing bracket, blanks aside, is a character too: "[a-z-]" takes a
      // to z and '-'.
      size_t j = static_cast<size_t>(FIndex);
      while (j < FSource.size() && cxIsMaskBlankChar(FSource[j])) ++j;
      AddLexem(j < FSource.size() && FSource[j] == U']' ? cxLexemLiteral : cxLexemSpecial, c);
      break;
    }
    case U'\'': ScanQuoted(); break;
    case U'\\': ScanEscape(); break;
    case U'/': AddLexem(cxLexemDateSeparator, c); break;
    case U':': AddLexem(cxLexemTimeSeparator, c); break;
    default: AddLexem(cxLexemLiteral, c); break;
    }
  }
}

// Reads "{2,5}" as the lexems 2, ',', 5 and '}'. After a wrong character it reports the error and
// reads on to '}', so that the rest of the braces is not scanned as expression text.
void TcxRegExpr::ScanBrace() {
  for (;;) {
    SkipBlanks();
    if (AtEnd()) {
      AddError(FLine, FChar + 1, FormatText(scxRegExprMissing, "}"));
      return;
    }
    if (Peek() >= U'0' && Peek() <= U'9') {
      std::string digits;
      while (!AtEnd() && Peek() >= U'0' && Peek() <= U'9') digits += static_cast<char>(Read());
      AddLexem(cxLexemInteger, digits);
      continue;
    }
    char32_t c = Read();
    if (c == U',') {
      AddLexem(cxLexemSpecial, c);
    } else if (c == U'}') {
      AddLexem(cxLexemSpecial, c);
      return;
    } else if (c == U'\'') {
      AddError(FLine, FChar, FormatText(scxRegExprIllegalSymbol, " ' "));
    } else {
      AddError(FLine, FChar, FormatText(scxRegExprIllegalSymbol, cxMaskCharText(c)));
    }
  }
}

// --- Parsing --------------------------------------------------------------------------------

bool TcxRegExpr::IsSpecial(const TcxLexem& lexem, const char* value) const {
  // The code is tested as well, because an escaped or quoted '(' is a literal with the same text.
  return lexem.Code == cxLexemSpecial && lexem.Value == value;
}

std::unique_ptr<TcxRegExprParserAlts> TcxRegExpr::Parse() {
  auto alts = std::make_unique<TcxRegExprParserAlts>();
  FLexemIndex = 0;
  ParseAlts(*alts, false, 0);
  return alts;
}

// A true answer means that the alternative ended at '|', so another is read even when nothing
// follows: "a|" reports an empty alternative.
void TcxRegExpr::ParseAlts(TcxRegExprParserAlts& alts, bool inBlock, int depth) {
  bool more = true;
  while (more) {
    auto alt = std::make_unique<TcxRegExprParserAlt>();
    more = ParseAlt(*alt, inBlock, depth);
    alts.Items.push_back(std::move(alt));
  }
}

// The total covers copies, not the expression as written. It is asked before cloning, so that an
// oversized repetition is refused before its memory is taken.
bool TcxRegExpr::StatesAvailable(long long count) const { return FStateTotal + count <= kMaxStates; }

void TcxRegExpr::CountStates(TcxRegExprParserItem& item) { FStateTotal += item.StateCount(); }

// Reads items up to '|', which gives true, or up to the enclosing block's ')' or the end, which
// give false. The ending lexem is consumed. Most errors are noted and reading goes on, so that
// later ones are found too.
bool TcxRegExpr::ParseAlt(TcxRegExprParserAlt& alt, bool inBlock, int depth) {
  if (AtLexemEnd()) {
    AddError(0, 0, cxGetResourceString(scxRegExprEmptyAlternative));
    return false;
  }
  if (IsSpecial(Lexem(), "|")) {
    AddError(Lexem().Line, Lexem().Char, cxGetResourceString(scxRegExprEmptyAlternative));
    ++FLexemIndex;
    return true;
  }
  // Reached when ')' directly follows '(' or '|', as in "()" and "(a|)".
  if (inBlock && IsSpecial(Lexem(), ")")) {
    AddError(Lexem().Line, Lexem().Char, cxGetResourceString(scxRegExprEmptyBlock));
    ++FLexemIndex;
    return false;
  }
  while (!AtLexemEnd()) {
    const TcxLexem lexem = Lexem();
    ++FLexemIndex;
    char32_t c = FirstChar(lexem.Value);
    switch (lexem.Code) {
    case cxLexemLiteral: alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprSymbol>(c))); break;
    case cxLexemAll: alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprAll>())); break;
    case cxLexemIdLetter:
    case cxLexemNotIdLetter:
      alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprIdLetter>(lexem.Code == cxLexemNotIdLetter)));
      break;
    case cxLexemDigit:
    case cxLexemNotDigit:
      alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprDigit>(lexem.Code == cxLexemNotDigit)));
      break;
    case cxLexemSpace:
    case cxLexemNotSpace:
      alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprSpace>(lexem.Code == cxLexemNotSpace)));
      break;
    case cxLexemDateSeparator: alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprDateSeparator>())); break;
    case cxLexemTimeSeparator: alt.Items.push_back(SimpleItem(std::make_unique<TcxRegExprTimeSeparator>())); break;
    case cxLexemInteger:
      AddError(lexem.Line, lexem.Char, cxGetResourceString(scxRegExprIllegalIntegerValue));
      break;
    case cxLexemReference: {
      size_t n = static_cast<size_t>(c - U'0');
      // A reference repeats the block's expression, not the text it matched: "(a|b)\1" also takes
      // "ab".
      if (n > FBlocks.size() || !StatesAvailable(FBlocks[n - 1]->StateCount())) {
        AddError(lexem.Line, lexem.Char, cxGetResourceString(scxRegExprTooBigReferenceNumber));
        break;
      }
      alt.Items.push_back(FBlocks[n - 1]->Clone());
      CountStates(*alt.Items.back());
      break;
    }
    case cxLexemSpecial:
      if (lexem.Value == "(") {
        if (depth >= kMaxDepth) {
          AddError(lexem.Line, lexem.Char, FormatText(scxRegExprIllegalSymbol, "("));
          return false;
        }
        auto block = std::make_unique<TcxRegExprParserBlockItem>();
        // Entered before its content is parsed, so blocks are numbered by their opening
        // parenthesis: in "((a)b)" number 1 is the whole and number 2 is the inner block.
        FBlocks.push_back(block.get());
        ParseAlts(*block->Alts, true, depth + 1);
        alt.Items.push_back(std::move(block));
      } else if (lexem.Value == "[") {
        ParseEnumeration(alt);
      } else if (lexem.Value == "|") {
        return true;
      } else if (lexem.Value == ")") {
        if (inBlock) return false;
        AddError(lexem.Line, lexem.Char, FormatText(scxRegExprIllegalSymbol, ")"));
      } else if (lexem.Value == "*" || lexem.Value == "+" || lexem.Value == "?") {
        ApplyQuantifier(alt, lexem);
      } else if (lexem.Value == "{") {
        ParseParameterQuantifier(alt);
      } else {
        AddError(lexem.Line, lexem.Char, FormatText(scxRegExprIllegalSymbol, lexem.Value));
      }
      break;
    default: break;
    }
  }
  return false;
}

// Works on the last item of the alternative, so an operator in first place has nothing to apply to
// and is refused. '*' and '+' are also refused on an item that can match nothing, as repeating it
// could go round without taking a character; '?' repeats nothing and is allowed.
void TcxRegExpr::ApplyQuantifier(TcxRegExprParserAlt& alt, const TcxLexem& lexem) {
  if (alt.Items.empty()) {
    AddError(lexem.Line, lexem.Char, FormatText(scxRegExprIllegalQuantifier, lexem.Value));
    return;
  }
  auto& last = alt.Items.back();
  std::unique_ptr<TcxRegExprQuantifier> quantifier;
  if (lexem.Value == "*") {
    if (last->CanEmpty()) {
      AddError(lexem.Line, lexem.Char, cxGetResourceString(scxRegExprCantUseStarQuantifier));
      return;
    }
    quantifier = std::make_unique<TcxRegExprStarQuantifier>();
  } else if (lexem.Value == "+") {
    if (last->CanEmpty()) {
      AddError(lexem.Line, lexem.Char, cxGetResourceString(scxRegExprCantUsePlusQuantifier));
      return;
    }
    quantifier = std::make_unique<TcxRegExprPlusQuantifier>();
  } else {
    quantifier = std::make_unique<TcxRegExprQuestionQuantifier>();
  }
  Quantify(last, std::move(quantifier));
}

// Writes a counted repetition out as copies in a block, so the automaton never has to count:
// "a{2,4}" becomes "aa(aa?)?" and "a{2,}" becomes "aaa*".
void TcxRegExpr::ParseParameterQuantifier(TcxRegExprParserAlt& alt) {
  // The index already stands behind '{', so this is the brace itself, the position given for
  // errors that have no better one.
  const TcxLexem brace = FLexems.Items(FLexemIndex - 1);
  // After an error the rest of the braces is skipped, so that one bad
  // quantifier gives one error.
  auto fail = [&](const TcxLexem& at) {
    AddError(at.Line, at.Char, cxGetResourceString(scxRegExprIncorrectParameterQuantifier));
    while (!AtLexemEnd()) {
      bool closing = IsSpecial(Lexem(), "}");
      ++FLexemIndex;
      if (closing) break;
    }
  };
  auto number = [](const std::string& digits) {
    long long value = 0;
    // Held at one above the state limit, so a long row of digits cannot overflow; a count that
    // large is refused by the size check below.
    for (char d : digits) value = std::min<long long>(value * 10 + (d - '0'), kMaxStates + 1);
    return value;
  };
  if (alt.Items.empty()) return fail(brace);
  if (AtLexemEnd() || Lexem().Code != cxLexemInteger) return fail(AtLexemEnd() ? brace : Lexem());
  long long low = number(Lexem().Value), high = low;
  bool open = false;
  ++FLexemIndex;
  if (AtLexemEnd()) return fail(brace);
  if (IsSpecial(Lexem(), "}")) {
    ++FLexemIndex;
  } else if (IsSpecial(Lexem(), ",")) {
    ++FLexemIndex;
    if (AtLexemEnd()) return fail(brace);
    if (IsSpecial(Lexem(), "}")) {
      open = true;
      ++FLexemIndex;
    } else if (Lexem().Code == cxLexemInteger) {
      high = number(Lexem().Value);
      if (high < low) return fail(Lexem());
      ++FLexemIndex;
      if (AtLexemEnd() || !IsSpecial(Lexem(), "}")) return fail(AtLexemEnd() ? brace : Lexem());
      ++FLexemIndex;
    } else {
      return fail(Lexem());
    }
  } else {
    return fail(Lexem());
  }
  std::unique_ptr<TcxRegExprParserItem>& last = alt.Items.back();
  // An item that may be left out takes no count, whichever form the braces have.
  if (last->CanMissing()) {
    AddError(brace.Line, brace.Char, cxGetResourceString(scxRegExprCantUseParameterQuantifier));
    return;
  }
  // Copies beyond the size limit, or a chain of optional blocks deeper
  // than the walk may nest, are refused like a wrong count.
  long long copies = std::max(high, low) + 1;
  // The estimate allows one spare copy and two more states for each: {2,4} on an item of one state
  // asks for (4 + 1) * (1 + 2) = 15. The nesting limit comes to 20000 / 20 = 1000 optional copies.
  if (high - low > kMaxStates / 20 || !StatesAvailable(copies * (last->StateCount() + 2))) {
    AddError(brace.Line, brace.Char, cxGetResourceString(scxRegExprIncorrectParameterQuantifier));
    return;
  }
  std::unique_ptr<TcxRegExprParserItem> item = std::move(last);
  alt.Items.pop_back();
  auto block = std::make_unique<TcxRegExprParserBlockItem>();
  auto inner = std::make_unique<TcxRegExprParserAlt>();
  // For {0} no copy is made here; without an open end or a higher bound the block then holds one
  // empty alternative.
  for (long long i = 0; i < low; ++i) inner->Items.push_back(item->Clone());
  if (open) {
    auto repeated = item->Clone();
    Quantify(repeated, std::make_unique<TcxRegExprStarQuantifier>());
    inner->Items.push_back(std::move(repeated));
  } else if (high > low) {
    // x(x(x)?)? for three optional copies.
    auto chain = item->Clone();
    Quantify(chain, std::make_unique<TcxRegExprQuestionQuantifier>());
    // Built from the innermost copy outwards, so that a copy can be reached only through the one
    // before it. For {2,5} the loop runs twice around the first optional copy.
    for (long long k = 1; k < high - low; ++k) {
      auto level = std::make_unique<TcxRegExprParserBlockItem>();
      auto levelAlt = std::make_unique<TcxRegExprParserAlt>();
      levelAlt->Items.push_back(item->Clone());
      levelAlt->Items.push_back(std::move(chain));
      level->Alts->Items.push_back(std::move(levelAlt));
      level->SetQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
      chain = std::move(level);
    }
    inner->Items.push_back(std::move(chain));
  }
  block->Alts->Items.push_back(std::move(inner));
  // The new block is not entered in FBlocks, so it takes no number and later references still
  // count the written parentheses.
  alt.Items.push_back(std::move(block));
  CountStates(*alt.Items.back());
  // Blocks inside the original are still listed in FBlocks, so it has to live until the parse is
  // over: in "(a){2}\1" the reference clones the block kept here.
  FReplaced.push_back(std::move(item));
}

// Gathers the elements up to ']' into one enumeration, which the alternative treats as a single
// item that takes one character.
void TcxRegExpr::ParseEnumeration(TcxRegExprParserAlt& alt) {
  auto enumeration = std::make_unique<TcxRegExprUserEnumeration>(false);
  if (!AtLexemEnd() && IsSpecial(Lexem(), "^")) {
    enumeration->Inverse = true;
    ++FLexemIndex;
  }
  if (!AtLexemEnd() && IsSpecial(Lexem(), "]")) {
    AddError(Lexem().Line, Lexem().Char, cxGetResourceString(scxRegExprCantCreateEmptyEnum));
    ++FLexemIndex;
    return;
  }
  // Only single characters can bound a range. A reference lexem is a plain digit here, so
  // "[\1-\5]" means 1 to 5.
  auto isCharacter = [](const TcxLexem& lexem) {
    return lexem.Code == cxLexemLiteral || lexem.Code == cxLexemReference;
  };
  while (!AtLexemEnd()) {
    const TcxLexem lexem = Lexem();
    ++FLexemIndex;
    if (IsSpecial(lexem, "]")) break;
    char32_t c = FirstChar(lexem.Value);
    std::unique_ptr<TcxRegExprItem> item;
    switch (lexem.Code) {
    case cxLexemLiteral:
    case cxLexemReference: item = std::make_unique<TcxRegExprSymbol>(c); break;
    case cxLexemIdLetter:
    case cxLexemNotIdLetter: item = std::make_unique<TcxRegExprIdLetter>(lexem.Code == cxLexemNotIdLetter); break;
    case cxLexemDigit:
    case cxLexemNotDigit: item = std::make_unique<TcxRegExprDigit>(lexem.Code == cxLexemNotDigit); break;
    case cxLexemSpace:
    case cxLexemNotSpace: item = std::make_unique<TcxRegExprSpace>(lexem.Code == cxLexemNotSpace); break;
    case cxLexemDateSeparator: item = std::make_unique<TcxRegExprDateSeparator>(); break;
    case cxLexemTimeSeparator: item = std::make_unique<TcxRegExprTimeSeparator>(); break;
    default:
      AddError(lexem.Line, lexem.Char, FormatText(scxRegExprIllegalSymbol, lexem.Value));
      continue;
    }
    // For a range the item made above is dropped, and a subrange from its character to the next
    // one is stored instead.
    if (!AtLexemEnd() && IsSpecial(Lexem(), "-")) {
      const TcxLexem dash = Lexem();
      ++FLexemIndex;
      // Refuses a range that begins or ends with a class, as in "[\d-z]".
      if (!isCharacter(lexem) || AtLexemEnd() || !isCharacter(Lexem())) {
        AddError(dash.Line, dash.Char, FormatText(scxRegExprIllegalSymbol, "-"));
        continue;
      }
      const TcxLexem finish = Lexem();
      ++FLexemIndex;
      char32_t last = FirstChar(finish.Value);
      // Bounds are compared by cxMaskCharOrder, not by character code, and must really ascend:
      // "[a-a]" is an error as well.
      if (cxMaskCharOrder(c) >= cxMaskCharOrder(last))
        AddError(finish.Line, finish.Char, cxGetResourceString(scxRegExprSubrangeOrder));
      else
        enumeration->Items.push_back(std::make_unique<TcxRegExprSubrange>(c, last));
      // A range cannot run on into another: the second '-' in "[a-c-e]" is reported and skipped,
      // and e is then read as an element of its own.
      if (!AtLexemEnd() && IsSpecial(Lexem(), "-")) {
        AddError(Lexem().Line, Lexem().Char, FormatText(scxRegExprIllegalSymbol, "-"));
        ++FLexemIndex;
      }
      continue;
    }
    enumeration->Items.push_back(std::move(item));
  }
  alt.Items.push_back(SimpleItem(std::move(enumeration)));
}

}  // namespace tarnel::editors
