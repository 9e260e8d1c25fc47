// The PL/SQL interpreter of anonymous blocks. Compiling walks the tokens
// once, resolves every name a statement uses against the declarations in
// scope and translates each expression and SQL statement with the
// variables turned into SQLite parameters; running walks the tree.
#include "plsqlrun.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "catalog.h"
#include "convert.h"
#include "oraerror.h"
#include "session.h"
#include "sqlstatement.h"
#include "translator.h"
#include "wrapcodec.h"

namespace ocisub {
namespace {

// Parameter names the compiler gives a block's own values: a variable's
// slot, or one of the values the runner keeps (SQLCODE, SQL%ROWCOUNT).
constexpr char kVariableMark = '\x01';
constexpr char kSpecialMark = '\x02';
constexpr char kCursorMark = '\x03';  // an explicit cursor's attribute: "\x03<index>%FOUND"

const char* const kExpectStatement =
    "begin case declare exit for goto if loop mod null pragma raise return select update while with "
    "<an identifier> <a double-quoted delimited-identifier> <a bind variable> << close current delete "
    "fetch lock insert open rollback savepoint set sql execute commit forall merge pipe";

// Deepest nesting of blocks, loops and IFs the compiler takes.
constexpr int kMaxNesting = 255;

[[noreturn]] void CompileFailure(const Token& at, const std::string& text,
                                 const char* ignored = "PL/SQL: Statement ignored") {
  std::string where = "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ":\n";
  throw OraError(6550, "ORA-06550: " + where + text + "\nORA-06550: " + where + ignored);
}

const Token& TokenAt(const std::vector<Token>& tokens, int offset, size_t from) {
  size_t best = from;
  for (size_t i = from; i < tokens.size(); ++i)
    if (tokens[i].offset <= offset) best = i;
  return tokens[best];
}

// The exceptions PL/SQL names, with the ORA numbers they stand for.
const std::map<std::string, int>& PredefinedExceptions() {
  static const std::map<std::string, int> names = {
      {"NO_DATA_FOUND", 1403},   {"TOO_MANY_ROWS", 1422},   {"ZERO_DIVIDE", 1476},
      {"VALUE_ERROR", 6502},     {"INVALID_NUMBER", 1722},  {"DUP_VAL_ON_INDEX", 1},
      {"INVALID_CURSOR", 1001},  {"CURSOR_ALREADY_OPEN", 6511}, {"LOGIN_DENIED", 1017},
      {"PROGRAM_ERROR", 6501},   {"STORAGE_ERROR", 6500},   {"TIMEOUT_ON_RESOURCE", 51},
      {"CASE_NOT_FOUND", 6592},  {"NOT_LOGGED_ON", 1012},   {"ROWTYPE_MISMATCH", 6504}};
  return names;
}

struct Variable {
  std::string name;
  OraType type;
  bool boolean = false;
  bool constant = false;
  bool notNull = false;
  bool exception = false;
  int exceptionCode = 0;  // PRAGMA EXCEPTION_INIT; 0 for a user-defined one
  int cursor = -1;        // an explicit cursor: its index
  Value value;

  bool IsValue() const { return !exception && cursor < 0; }
};

// RAISE of a declared exception without an ORA number of its own. Slots
// count inside one unit's code (or one package's state), so the exception
// names that owner too: another unit's exception of the same slot is not it.
class UserException : public OraError {
public:
  UserException(int slot, const void* owner)
      : OraError(6510, "ORA-06510: PL/SQL: unhandled user-defined exception"), FSlot(slot), FOwner(owner) {}
  int Slot() const { return FSlot; }
  const void* Owner() const { return FOwner; }

private:
  int FSlot;
  const void* FOwner;
};

struct Expression {
  SqlTranslation sql;
  SqlStatement statement;  // prepared on first use
};
using ExpressionPtr = std::unique_ptr<Expression>;

struct Node;
using NodeList = std::vector<std::unique_ptr<Node>>;

enum class Op {
  Null, Assign, BindAssign, If, Loop, While, For, Exit, Block, Select, Dml, OpenFor, Commit, Rollback,
  Raise, RaiseApplicationError, Return, CallUnit, Case, Savepoint, RollbackTo, Open, Fetch, Close, CursorFor, PutLine, Put, NewLine, Enable, Disable, GetLine
};

struct Handler {
  std::vector<int> codes;  // ORA numbers
  std::vector<int> slots;  // declared exceptions
  bool others = false;
  NodeList body;
};

struct Node {
  Op op = Op::Null;
  int line = 0;
  int slot = -1;            // Assign, For: the variable; Raise: the exception (-1: the one being handled)
  int code = 0;             // Raise of a predefined exception
  std::string target;       // BindAssign, OpenFor: the bind
  std::string label;        // loops: their label; Exit: the loop it leaves
  bool reverse = false;
  std::vector<ExpressionPtr> exprs;  // conditions, bounds, arguments
  std::vector<NodeList> bodies;      // IF branches (then ELSE), loop and block bodies
  SqlTranslation sql;
  std::vector<int> declared;         // Block: its variables
  std::vector<ExpressionPtr> inits;  // their initial values (null: NULL)
  std::vector<Handler> handlers;
  std::vector<std::string> outputs;  // GetLine, CallUnit: where OUT values go ("" for none)
  std::vector<OraType> outputTypes;  // CallUnit: the types of its parameters
  std::vector<bool> given;           // CallUnit: which parameters have an argument
  std::string owner, unit;           // CallUnit: the stored procedure
  int cursor = -1;                   // Open, Fetch, Close, CursorFor: the cursor
  std::vector<int> fields;           // CursorFor: the record's fields, one per column
};

// An explicit cursor: its query (its parameters are variables of their
// own) and, while open, the running statement.
struct Cursor {
  SqlTranslation sql;
  std::vector<int> params;
  std::vector<ExpressionPtr> defaults;
  SqlStatement statement;
  bool open = false;
  int64_t rowCount = 0;
  int found = -1;  // -1 before the first fetch
};

enum class Flow { Next, Exit, Return };

// Slots from here up name the variables of a package (Interpreter::Var).
constexpr int kPackageSlots = 1 << 24;
// A variable of a package named from outside it: "\x04OWNER.PACKAGE\x05index".
constexpr char kPackageMark = '\x04';
constexpr char kPackageIndexMark = '\x05';
}  // namespace

// A package's state in one session: its variables (header and body),
// the names they go by, and where its subprograms start in the body.
struct PackageState {
  std::string owner;
  std::string name;
  std::string version;  // the units' DDL times: a changed package starts over
  std::vector<Token> bodyTokens;
  std::vector<Variable> vars;
  std::map<std::string, int> names;        // name -> kPackageSlots + index
  std::set<std::string> published;         // the names its header declares
  std::multimap<std::string, size_t> subprograms;  // name -> token of its PROCEDURE or FUNCTION in the body
};

namespace {

// How deep stored units may call each other (SQL calling functions
// included) before the call fails instead of exhausting the stack.
constexpr int kMaxCallDepth = 50;
thread_local int tCallDepth = 0;

// A stored unit's parameter.
struct Parameter {
  std::string name;
  bool in = true;
  bool out = false;
  int slot = -1;
  ExpressionPtr defaultValue;
};

// The binds of a stored unit's code: it has none.
class NoBinds : public BlockContext {
public:
  Value Input(const std::string&) override { Raise(1008); }
  bool IsBound(const std::string&) override { return false; }
  void Output(const std::string&, const CellView&, const OraType&, const LobRow*) override { Raise(1008); }
  void OpenCursor(const std::string&, const SqlTranslation&, const std::function<Value(const std::string&)>&) override {
    Raise(1008);
  }
};

Value InvokeUnit(Session& s, const std::string& owner, const std::string& name, const char* kind, std::vector<Value>& args,
                 const std::vector<bool>& given);
Value InvokePackaged(Session& s, const std::string& owner, const std::string& package, size_t start, std::vector<Value>& args,
                     const std::vector<bool>& given);
std::shared_ptr<PackageState> PackageFor(Session& s, const std::string& owner, const std::string& name);

// The clear source of a stored unit from its kind keyword; empty when
// there is none.
std::string UnitSource(Session& s, const std::string& owner, const std::string& name, const std::string& kind) {
  SqlStatement q(s.Db(), "SELECT text FROM ora_source WHERE owner = ? AND name = ? AND type = ? ORDER BY line");
  q.Bind(1, owner).Bind(2, name).Bind(3, kind);
  std::string stored;
  while (q.Step()) stored += q.Text(0);
  UnitHeader header;
  if (ReadUnitHeader("CREATE " + stored, header) && header.wrapped) {
    std::string decoded;
    std::string statement = "CREATE " + stored;
    if (!UnwrapPayload(std::string_view(statement).substr(header.payloadOffset), decoded)) Raise(4063, {owner + "." + name});
    return decoded;
  }
  return stored;
}

// Whether the unit is stored VALID: an INVALID one does not run.
bool UnitValid(Session& s, const std::string& owner, const std::string& name, const std::string& kind) {
  SqlStatement q(s.Db(), "SELECT status FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
  q.Bind(1, owner).Bind(2, name).Bind(3, kind);
  return q.Step() && q.Text(0) == "VALID";
}

class Interpreter {
public:
  Interpreter(Session& s, const std::vector<Token>& tokens, BlockContext& context)
      : FSession(s), FTokens(tokens), FContext(context) {}

  void Run() {
    FPos = 0;
    std::unique_ptr<Node> top = Block("");
    Accept(";");
    if (!AtEnd()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "end-of-file"}));

    FSession.ClearBreak();
    try {
      if (FHasDml && !FHasTransactionControl)
        FSession.RunChange(LockWait{}, [&] { Execute(*top); });
      else
        Execute(*top);
    } catch (const OraError& e) {
      if (e.Code() == 6550) throw;
      throw OraError(e.Code(), e.Message() + StackText() + "\nORA-06512: at line " + std::to_string(FErrorLine), e.Offset());
    }
  }

  // ---- stored units: "PROCEDURE name (...) IS ..." or "FUNCTION ..." ----

  // Reads the unit's name, parameters and result type, up to its IS.
  void CompileHeader(const std::string& owner, size_t start = 0) {
    FPos = start;
    FFunction = Accept("FUNCTION");
    if (!FFunction) Expect("PROCEDURE");
    FUnitName = Word();
    if (Accept(".")) FUnitName = Word();
    FUnitQualified = "\"" + owner + "." + (FPackage ? FPackage->name : FUnitName) + "\"";
    FScopes.emplace_back();
    if (Accept("(")) {
      do {
        Parameter p;
        const Token& nameToken = Peek();
        p.name = Word();
        if (Accept("IN")) p.in = true;
        if (Accept("OUT")) {
          p.out = true;
          p.in = FTokens[FPos - 2].Is("IN");
        }
        Accept("NOCOPY");
        Variable v;
        v.name = p.name;
        ParameterType(v);
        if (Accept(":=") || Accept("DEFAULT")) {
          size_t to = Find({",", ")"});
          p.defaultValue = CompileValue(FPos, to, v);
          FPos = to;
        }
        v.constant = !p.out;
        p.slot = static_cast<int>(FVars.size());
        if (FScopes.back().count(p.name)) CompileFailure(nameToken, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
        FScopes.back()[p.name] = p.slot;
        FVars.push_back(std::move(v));
        FParameters.push_back(std::move(p));
      } while (Accept(","));
      Expect(")");
    }
    if (FFunction) {
      Expect("RETURN");
      Variable result;
      ParameterType(result);
      FResultType = result.type;
      FResultBoolean = result.boolean;
    }
    while (Accept("AUTHID") || Accept("DETERMINISTIC") || Accept("PARALLEL_ENABLE")) {
      if (FTokens[FPos - 1].Is("AUTHID")) Word();
    }
    if (!Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as"}));
  }

  // The rest of the unit after CompileHeader.
  void CompileBody() {
    FBody = Block("", true);
    Accept(";");
    if (!FPackage && !AtEnd()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "end-of-file"}));
  }

  // ---- packages ----

  // Runs the declarations of a package's header or body (and the
  // body's initialisation) into its state; its subprograms are noted.
  void LoadPackagePart(PackageState& state, bool body) {
    FPackage = &state;
    FPackageMode = body ? 2 : 1;
    FPos = 0;
    Expect("PACKAGE");
    if (body) Expect("BODY");
    Word();
    if (Accept(".")) Word();
    if (Accept("AUTHID")) Word();
    if (!Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as"}));
    Node block;
    FScopes.emplace_back();
    Declarations(block);
    FPackageMode = 0;
    for (size_t i = 0; i < block.declared.size(); ++i) {
      Variable& v = FVars[static_cast<size_t>(block.declared[i])];
      v.value = block.inits[i] ? AssignedValue(*block.inits[i]) : Value{};
      if (v.notNull && v.value.kind == Value::Null) Raise(6502, {""});
    }
    // The variables move into the package; what follows sees them there.
    for (auto& [name, slot] : FScopes.back()) {
      if (slot >= kPackageSlots) continue;
      int packaged = kPackageSlots + static_cast<int>(state.vars.size());
      state.vars.push_back(FVars[static_cast<size_t>(slot)]);
      state.names[name] = packaged;
      if (!body) state.published.insert(name);
      slot = packaged;
    }
    FVars.clear();
    FScopes.pop_back();
    if (Accept("BEGIN")) {
      NodeList init = Statements();
      Expect("END");
      FPackageMode = 0;
      Run(init);
    } else {
      Expect("END");
    }
    FPackageMode = 0;
  }

  // Skips a subprogram's heading (to its ";") or, in a body, its
  // whole definition, noting where it starts.
  void SkipSubprogram(Node&) {
    size_t start = FPos;
    ++FPos;
    std::string name = Word();
    if (FPackageMode == 1) {
      FPos = StatementEnd() + 1;
      FPackage->published.insert(name);
      return;
    }
    FPackage->subprograms.insert({name, start});
    // Its IS ... END name; with the blocks, IFs, LOOPs and CASEs in it.
    int depth = 0, parentheses = 0;
    bool begun = false, defined = false;
    while (!AtEnd()) {
      const Token& t = Peek();
      bool afterEnd = FPos > 0 && FTokens[FPos - 1].Is("END");
      if (t.Is("(")) ++parentheses;
      if (t.Is(")")) --parentheses;
      if (parentheses == 0 && (t.Is("IS") || t.Is("AS"))) defined = true;
      if (t.Is(";") && !defined) {  // a forward declaration
        ++FPos;
        return;
      }
      if (t.Is("BEGIN")) {
        ++depth;
        begun = true;
      } else if (!afterEnd && (t.Is("IF") || t.Is("LOOP") || t.Is("CASE"))) {
        ++depth;
      } else if (t.Is("END")) {
        --depth;
        if (depth == 0 && begun) {
          FPos = StatementEnd() + 1;
          return;
        }
      }
      ++FPos;
    }
    CompileFailure(Peek(), PlsMessage(103, {"end-of-file", "end"}));
  }

  const std::vector<Parameter>& Parameters() const { return FParameters; }
  bool IsFunction() const { return FFunction; }
  const OraType& ResultType() const { return FResultType; }
  const std::string& UnitName() const { return FUnitName; }
  void SetPackage(PackageState* package) { FPackage = package; }

  // Runs the unit with its arguments (`given[i]` false: the default) and
  // gives back the OUT values in `args` and a function's result.
  Value RunUnit(std::vector<Value>& args, const std::vector<bool>& given) {
    if (tCallDepth >= kMaxCallDepth)
      throw OraError(6500, "ORA-06500: PL/SQL: storage error: more than " + std::to_string(kMaxCallDepth) +
                               " nested calls of stored units");
    struct DepthGuard {
      DepthGuard() { ++tCallDepth; }
      ~DepthGuard() { --tCallDepth; }
    } depth;
    args.resize(std::max(args.size(), FParameters.size()));
    try {
      for (size_t i = 0; i < FParameters.size(); ++i) {
        Parameter& p = FParameters[i];
        Variable& v = Var(p.slot);
        if (i < given.size() && given[i]) v.value = p.in ? args[i] : Value{};
        else v.value = p.defaultValue ? AssignedValue(*p.defaultValue) : Value{};
      }
      Flow flow = Exec(*FBody);
      if (FFunction && flow != Flow::Return) throw OraError(6503, "ORA-06503: PL/SQL: Function returned without value");
    } catch (const OraError& e) {
      if (e.Code() == 6550) throw;
      Stack().push_back("ORA-06512: at " + FUnitQualified + ", line " + std::to_string(FErrorLineSet ? FErrorLine : 1));
      throw;
    }
    for (size_t i = 0; i < FParameters.size(); ++i)
      if (FParameters[i].out) args[i] = Var(FParameters[i].slot).value;
    return FResult;
  }

  // Lines of the ORA-06512 stack from the stored units the error has
  // left, innermost first.
  static std::vector<std::string>& Stack() {
    thread_local std::vector<std::string> stack;
    return stack;
  }
  static std::string StackText() {
    std::string out;
    for (const std::string& line : Stack()) out += "\n" + line;
    Stack().clear();
    return out;
  }

private:
  // ---------------------------------------------------------------- compiling

  const Token& Peek(size_t k = 0) const {
    size_t last = FTokens.size() - 1;
    return FPos + k < last ? FTokens[FPos + k] : FTokens[last];
  }
  bool AtEnd() const { return FPos >= FTokens.size() - 1; }
  bool At(std::string_view w) const { return Peek().Is(w); }
  bool Accept(std::string_view w) {
    if (!At(w)) return false;
    ++FPos;
    return true;
  }
  void Expect(std::string_view w) {
    if (!Accept(w)) {
      const Token& t = Peek();
      CompileFailure(t, PlsMessage(103, {AtEnd() ? "end-of-file" : t.text, std::string(w)}));
    }
  }
  std::string NameOf(const Token& t) const { return t.kind == TokenKind::QuotedIdentifier ? t.text : t.upper; }
  std::string Word() {
    const Token& t = Peek();
    if (!t.IsWord()) CompileFailure(t, PlsMessage(103, {AtEnd() ? "end-of-file" : t.text, "<an identifier>"}));
    ++FPos;
    return NameOf(t);
  }

  struct Nesting {
    explicit Nesting(Interpreter& owner) : self(owner) {
      if (++self.FNesting > kMaxNesting)
        CompileFailure(self.Peek(), "PLS-00123: program too large (Diana nodes)");
    }
    ~Nesting() { --self.FNesting; }
    Interpreter& self;
  };

  // A variable by its slot: the slots from kPackageSlots up are the
  // variables of the package whose code this is, kept in its session state.
  Variable& Var(int slot) { return slot >= kPackageSlots ? FPackage->vars[static_cast<size_t>(slot - kPackageSlots)] : FVars[static_cast<size_t>(slot)]; }
  const Variable& Var(int slot) const {
    return slot >= kPackageSlots ? FPackage->vars[static_cast<size_t>(slot - kPackageSlots)] : FVars[static_cast<size_t>(slot)];
  }

  int Lookup(const std::string& name) const {
    for (auto scope = FScopes.rbegin(); scope != FScopes.rend(); ++scope) {
      auto it = scope->find(name);
      if (it != scope->end()) return it->second;
    }
    if (FPackage) {
      auto it = FPackage->names.find(name);
      if (it != FPackage->names.end()) return it->second;
    }
    return -1;
  }

  // [DECLARE ...] BEGIN ... [EXCEPTION ...] END [label]
  // A unit's body has its declarations without DECLARE.
  std::unique_ptr<Node> Block(const std::string& label, bool unitBody = false) {
    Nesting nesting(*this);
    auto node = std::make_unique<Node>();
    node->op = Op::Block;
    node->line = Peek().line;
    FScopes.emplace_back();
    if (unitBody || Accept("DECLARE")) Declarations(*node);
    Expect("BEGIN");
    node->bodies.push_back(Statements());
    if (Accept("EXCEPTION")) {
      if (!At("WHEN")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "when"}));
      while (Accept("WHEN")) node->handlers.push_back(HandlerClause());
    }
    Expect("END");
    if (Peek().IsWord() && !At("LOOP") && !At("IF")) {
      std::string name = Word();
      if (name != (unitBody ? FUnitName : label)) CompileFailure(FTokens[FPos - 1], PlsMessage(113, {name, label}));
    }
    FScopes.pop_back();
    return node;
  }

  Handler HandlerClause() {
    Handler h;
    do {
      const Token& t = Peek();
      std::string name = Word();
      if (name == "OTHERS") {
        h.others = true;
        continue;
      }
      int slot = Lookup(name);
      if (slot >= 0 && Var(slot).exception) {
        const Variable& v = Var(slot);
        if (v.exceptionCode) h.codes.push_back(v.exceptionCode);
        else h.slots.push_back(slot);
        continue;
      }
      auto it = PredefinedExceptions().find(name);
      if (it == PredefinedExceptions().end()) CompileFailure(t, PlsMessage(201, {name}));
      h.codes.push_back(it->second);
    } while (Accept("OR"));
    Expect("THEN");
    ++FHandlerDepth;
    h.body = Statements();
    --FHandlerDepth;
    return h;
  }

  void Declarations(Node& block) {
    while (!At("BEGIN") && !(FPackageMode && At("END"))) {
      if (AtEnd()) CompileFailure(Peek(), PlsMessage(103, {"end-of-file", "begin"}));
      if (FPackageMode && (At("PROCEDURE") || At("FUNCTION"))) {
        SkipSubprogram(block);
        continue;
      }
      if (FPackageMode && At("CURSOR")) CompileFailure(Peek(), PlsMessage(999, {"cursors of packages"}));
      const Token& start = Peek();
      if (Accept("PRAGMA")) {
        if (!Accept("EXCEPTION_INIT")) CompileFailure(Peek(), PlsMessage(999, {"pragmas other than EXCEPTION_INIT"}));
        Expect("(");
        const Token& nameToken = Peek();
        int slot = Lookup(Word());
        if (slot < 0 || !Var(slot).exception) CompileFailure(nameToken, PlsMessage(201, {NameOf(nameToken)}));
        Expect(",");
        bool negative = Accept("-");
        const Token& number = Peek();
        if (number.kind != TokenKind::Number) CompileFailure(number, PlsMessage(103, {number.text, "<an integer>"}));
        ++FPos;
        long long code = std::atoll(number.text.c_str());
        if (!negative || code <= 0 || code > 1000000 || code == 1403)
          CompileFailure(number, "PLS-00701: illegal ORACLE error number " + std::string(negative ? "-" : "") + number.text +
                                     " for PRAGMA EXCEPTION_INIT");
        Var(slot).exceptionCode = static_cast<int>(code);
        Expect(")");
        Expect(";");
        continue;
      }
      if (Accept("CURSOR")) {
        CursorDeclaration(block);
        continue;
      }
      for (const char* word : {"TYPE", "PROCEDURE", "FUNCTION", "SUBTYPE"})
        if (At(word)) CompileFailure(start, PlsMessage(999, {std::string(word) + " declarations"}));
      std::string name = Word();
      Variable v;
      v.name = name;
      if (Accept("EXCEPTION")) {
        v.exception = true;
        Expect(";");
        Declare(block, std::move(v), nullptr);
        continue;
      }
      v.constant = Accept("CONSTANT");
      TypeOf(v);
      if (Accept("NOT")) {
        Expect("NULL");
        v.notNull = true;
      }
      ExpressionPtr init;
      if (Accept(":=") || Accept("DEFAULT")) {
        size_t from = FPos;
        size_t to = StatementEnd();
        init = CompileValue(from, to, v);
        FPos = to;
      } else if (v.constant || v.notNull) {
        CompileFailure(start, v.constant ? "PLS-00322: declaration of a constant '" + name + "' must contain an initialization assignment"
                                         : "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
      }
      Expect(";");
      Declare(block, std::move(v), std::move(init));
    }
  }

  // CURSOR name [(parameters)] IS query;
  void CursorDeclaration(Node& block) {
    Variable v;
    v.name = Word();
    v.cursor = static_cast<int>(FCursors.size());
    auto cursor = std::make_unique<Cursor>();
    FScopes.emplace_back();
    if (Accept("(")) {
      do {
        Variable p;
        p.name = Word();
        Accept("IN");
        ParameterType(p);
        ExpressionPtr init;
        if (Accept(":=") || Accept("DEFAULT")) {
          size_t to = Find({",", ")"});
          init = CompileValue(FPos, to, p);
          FPos = to;
        }
        p.constant = true;
        int slot = static_cast<int>(FVars.size());
        FScopes.back()[p.name] = slot;
        FVars.push_back(std::move(p));
        cursor->params.push_back(slot);
        cursor->defaults.push_back(std::move(init));
      } while (Accept(","));
      Expect(")");
    }
    if (At("RETURN")) CompileFailure(Peek(), PlsMessage(999, {"cursor RETURN types"}));
    Expect("IS");
    size_t end = StatementEnd();
    cursor->sql = CursorQuery(FPos, end);
    FPos = end;
    Expect(";");
    FScopes.pop_back();
    FCursors.push_back(std::move(cursor));
    Declare(block, std::move(v), nullptr);
  }

  SqlTranslation CursorQuery(size_t from, size_t to) {
    SqlTranslation sql = Translate(from, to, false);
    if (sql.kind != SqlKind::Query) CompileFailure(FTokens[from], PlsMessage(103, {FTokens[from].text, "select"}));
    if (!sql.intoBinds.empty()) CompileFailure(FTokens[from], "PLS-00103: a cursor's query takes no INTO clause");
    return sql;
  }

  // The cursor named at FPos, or a compile error.
  int CursorAt() {
    const Token& t = Peek();
    std::string name = Word();
    int slot = Lookup(name);
    if (slot < 0 || Var(slot).cursor < 0) CompileFailure(t, PlsMessage(201, {name}));
    return Var(slot).cursor;
  }

  // A cursor's arguments: "(a, b)" up to `to`, one expression per parameter.
  void CursorArguments(Node& node, size_t to) {
    const Cursor& c = *FCursors[static_cast<size_t>(node.cursor)];
    std::vector<std::pair<size_t, size_t>> args;
    if (FPos < to) {
      if (!At("(") || !FTokens[to - 1].Is(")")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "( ;"}));
      size_t start = FPos + 1;
      int depth = 0;
      for (size_t k = FPos + 1; k < to - 1; ++k) {
        if (FTokens[k].Is("(")) ++depth;
        if (FTokens[k].Is(")")) --depth;
        if (depth == 0 && FTokens[k].Is(",")) {
          args.push_back({start, k});
          start = k + 1;
        }
      }
      args.push_back({start, to - 1});
    }
    if (args.size() > c.params.size()) CompileFailure(Peek(), "PLS-00306: wrong number or types of arguments in call to cursor");
    for (size_t i = 0; i < c.params.size(); ++i) {
      if (i >= args.size() && !c.defaults[i]) CompileFailure(Peek(), "PLS-00306: wrong number or types of arguments in call to cursor");
      node.exprs.push_back(i < args.size() ? Compile(args[i].first, args[i].second) : nullptr);
    }
    FPos = to;
  }

  // OPEN c [(args)]; FETCH c INTO targets; CLOSE c;
  std::unique_ptr<Node> CursorStatement(std::unique_ptr<Node> node) {
    if (Accept("OPEN")) {
      node->op = Op::Open;
      node->cursor = CursorAt();
      CursorArguments(*node, StatementEnd());
    } else if (Accept("FETCH")) {
      node->op = Op::Fetch;
      node->cursor = CursorAt();
      Expect("INTO");
      do {
        const Token& t = Peek();
        if (t.kind == TokenKind::Bind) {
          node->outputs.push_back(t.upper);
          ++FPos;
          continue;
        }
        std::string name = Word();
        int slot = Lookup(name);
        if (slot < 0 || !Var(slot).IsValue()) CompileFailure(t, PlsMessage(201, {name}));
        if (Var(slot).constant)
          CompileFailure(t, "PLS-00403: expression '" + name + "' cannot be used as an INTO-target of a SELECT/FETCH statement");
        node->outputs.push_back(std::string(1, kVariableMark) + std::to_string(slot));
      } while (Accept(","));
      if (node->outputs.size() != FCursors[static_cast<size_t>(node->cursor)]->sql.columns.size())
        CompileFailure(Peek(), "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
    } else {
      Expect("CLOSE");
      node->op = Op::Close;
      node->cursor = CursorAt();
    }
    Expect(";");
    return node;
  }

  // FOR record IN cursor [(args)] | (query) LOOP: the record has a field
  // per column, named record.column.
  std::unique_ptr<Node> CursorForLoop(std::unique_ptr<Node> node, const std::string& record) {
    node->op = Op::CursorFor;
    size_t loop = Find({"LOOP"});
    if (At("(")) {
      if (!FTokens[loop - 1].Is(")")) CompileFailure(FTokens[loop], PlsMessage(103, {"loop", ")"}));
      auto cursor = std::make_unique<Cursor>();
      cursor->sql = CursorQuery(FPos + 1, loop - 1);
      node->cursor = static_cast<int>(FCursors.size());
      FCursors.push_back(std::move(cursor));
      FPos = loop;
    } else {
      node->cursor = CursorAt();
      CursorArguments(*node, loop);
    }
    std::map<std::string, int> scope;
    for (const ColumnDesc& c : FCursors[static_cast<size_t>(node->cursor)]->sql.columns) {
      Variable field;
      field.name = record + "." + c.name;
      field.type = c.type;
      int slot = static_cast<int>(FVars.size());
      scope[field.name] = slot;
      FVars.push_back(std::move(field));
      node->fields.push_back(slot);
    }
    FScopes.push_back(std::move(scope));
    node = LoopBody(std::move(node));
    FScopes.pop_back();
    return node;
  }

  void Declare(Node& block, Variable v, ExpressionPtr init) {
    int slot = static_cast<int>(FVars.size());
    FScopes.back()[v.name] = slot;
    FVars.push_back(std::move(v));
    block.declared.push_back(slot);
    block.inits.push_back(std::move(init));
  }

  // A declared type: the SQL column types, the PL/SQL integer and BOOLEAN
  // types, strings up to 32,767, and name%TYPE of a variable or a column.
  // A parameter's or result's type: string types without their length.
  void ParameterType(Variable& v) {
    for (const char* word : {"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "LONG"})
      if (At(word) && !Peek(1).Is("(")) {
        ++FPos;
        v.type = OraType::Varchar2(32767);
        return;
      }
    if (At("NUMBER") && !Peek(1).Is("(")) {
      ++FPos;
      v.type = OraType::Number();
      return;
    }
    TypeOf(v);
  }

  void TypeOf(Variable& v) {
    const Token& t = Peek();
    if (!t.IsWord()) CompileFailure(t, PlsMessage(103, {t.text, "<an identifier>"}));
    static const std::set<std::string> integers = {"PLS_INTEGER", "BINARY_INTEGER", "NATURAL", "NATURALN", "POSITIVE",
                                                   "POSITIVEN", "SIGNTYPE", "SIMPLE_INTEGER"};
    if (t.Is("BOOLEAN")) {
      ++FPos;
      v.boolean = true;
      v.type = OraType::Number(1, 0);
      return;
    }
    if (integers.count(t.upper)) {
      ++FPos;
      v.type = OraType::Number(38, 0);
      return;
    }
    if (Peek(1).Is("%") || (Peek(1).Is(".") && Peek(3).Is("%"))) {
      std::string first = Word(), second;
      if (Accept(".")) second = Word();
      Expect("%");
      const Token& attribute = Peek();
      if (!Accept("TYPE")) CompileFailure(attribute, PlsMessage(999, {"%" + attribute.upper + " declarations"}));
      if (second.empty()) {
        int slot = Lookup(first);
        if (slot < 0 || Var(slot).exception) CompileFailure(t, PlsMessage(201, {first}));
        v.type = Var(slot).type;
        v.boolean = Var(slot).boolean;
        return;
      }
      auto table = FindTable(FSession, "", first);
      if (table)
        for (const CatalogColumn& c : table->columns)
          if (c.desc.name == second) {
            v.type = c.desc.type;
            return;
          }
      CompileFailure(t, PlsMessage(201, {first + "." + second}));
    }
    if (t.Is("VARCHAR2") || t.Is("VARCHAR") || t.Is("CHAR") || t.Is("NVARCHAR2") || t.Is("NCHAR")) {
      ++FPos;
      bool fixed = t.Is("CHAR") || t.Is("NCHAR");
      int size = 1;
      if (Accept("(")) {
        const Token& n = Peek();
        size = n.kind == TokenKind::Number ? std::atoi(n.text.c_str()) : 0;
        if (size < 1 || size > 32767) CompileFailure(n, "PLS-00215: String length constraints must be in range (1 .. 32767)");
        ++FPos;
        if (!Accept("BYTE")) Accept("CHAR");
        Expect(")");
      } else if (!fixed) {
        CompileFailure(Peek(), "PLS-00215: String length constraints must be in range (1 .. 32767)");
      }
      v.type = fixed ? OraType::Char(size) : OraType::Varchar2(size);
      return;
    }
    size_t pos = FPos;
    try {
      v.type = ParseColumnType(FTokens, pos);
    } catch (const OraError&) {
      CompileFailure(t, PlsMessage(201, {NameOf(t)}));
    }
    FPos = pos;
  }

  // Where the statement from FPos ends: its ";" outside parentheses.
  size_t StatementEnd() const {
    int depth = 0;
    for (size_t i = FPos; i < FTokens.size() - 1; ++i) {
      if (FTokens[i].Is("(")) ++depth;
      if (FTokens[i].Is(")")) --depth;
      if (depth == 0 && FTokens[i].Is(";")) return i;
    }
    CompileFailure(FTokens.back(), PlsMessage(103, {"end-of-file", ";"}));
  }

  // The first of `words` from FPos outside parentheses and CASE ... END.
  size_t Find(std::initializer_list<std::string_view> words) const {
    int depth = 0, cases = 0;
    for (size_t i = FPos; i < FTokens.size() - 1; ++i) {
      const Token& t = FTokens[i];
      if (depth == 0 && cases == 0) {
        if (t.Is(";")) break;
        for (std::string_view w : words)
          if (t.Is(w)) return i;
      }
      if (t.Is("(")) ++depth;
      if (t.Is(")")) --depth;
      if (t.Is("CASE")) ++cases;
      if (t.Is("END") && cases > 0) --cases;
    }
    const Token& at = FTokens[std::min(FTokens.size() - 1, FPos)];
    CompileFailure(at, PlsMessage(103, {at.text, std::string(*words.begin())}));
  }

  // The bind of package.variable, a published variable of a package of
  // the session's user; empty for anything else.
  std::string PackageVariable(const Token& package, const Token& variable) const {
    if (Lookup(NameOf(package)) >= 0) return {};
    std::string name = NameOf(package);
    if (!FindObject(FSession, FSession.User(), name, "PACKAGE")) return {};
    std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.User(), name);
    auto it = state->names.find(NameOf(variable));
    if (it == state->names.end() || !state->published.count(NameOf(variable))) return {};
    if (!state->vars[static_cast<size_t>(it->second - kPackageSlots)].IsValue()) return {};
    return std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
           std::to_string(it->second - kPackageSlots);
  }

  // The variable a package bind names in this session.
  Variable& PackageVariableOf(const std::string& bind) {
    size_t mark = bind.find(kPackageIndexMark);
    std::string key = bind.substr(1, mark - 1);
    size_t dot = key.find('.');
    std::shared_ptr<PackageState> state = PackageFor(FSession, key.substr(0, dot), key.substr(dot + 1));
    size_t index = static_cast<size_t>(std::stoll(bind.substr(mark + 1)));
    if (index >= state->vars.size()) throw OraError(4068, "ORA-04068: existing state of packages has been discarded");
    return state->vars[index];
  }

  // The tokens [from, to) with the names of variables made parameters.
  // In a SQL statement only INTO targets are rewritten: other names are
  // columns first, and the translator takes a name no column has for the
  // variable (BlockNames).
  std::vector<Token> Rewrite(size_t from, size_t to, bool sql = false) const {
    std::vector<Token> out;
    bool intoList = false;
    for (size_t i = from; i < to; ++i) {
      const Token& t = FTokens[i];
      if (sql) {
        if (t.Is("INTO") && !(i > from && (FTokens[i - 1].Is("INSERT") || FTokens[i - 1].Is("MERGE")))) {
          intoList = true;
          out.push_back(t);
          continue;
        }
        // INTO a, b, c: a target, then a comma or the list's end.
        bool afterTarget = i > from && !FTokens[i - 1].Is("INTO") && !FTokens[i - 1].Is(",");
        if (intoList && afterTarget && !t.Is(",") && !t.Is(".")) intoList = false;
        if (intoList && t.Is(",")) {
          out.push_back(t);
          continue;
        }
        if (intoList && !t.IsWord() && !t.Is(".") && t.kind != TokenKind::Bind) intoList = false;
      }
      bool rewrite = !sql || intoList;
      bool afterDot = i > from && FTokens[i - 1].Is(".");
      bool qualified = afterDot || (i + 1 < to && FTokens[i + 1].Is("."));
      // record.field
      if (rewrite && t.IsWord() && !afterDot && i + 2 < to && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord()) {
        int slot = Lookup(NameOf(t) + "." + NameOf(FTokens[i + 2]));
        if (slot >= 0) {
          Token b = t;
          b.kind = TokenKind::Bind;
          b.upper = std::string(1, kVariableMark) + std::to_string(slot);
          out.push_back(b);
          i += 2;
          continue;
        }
      }
      // package.variable
      if (rewrite && t.IsWord() && !afterDot && i + 2 < to && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord() &&
          !(i + 3 < to && FTokens[i + 3].Is("("))) {
        std::string bind = PackageVariable(t, FTokens[i + 2]);
        if (!bind.empty()) {
          Token b = t;
          b.kind = TokenKind::Bind;
          b.upper = bind;
          out.push_back(b);
          i += 2;
          continue;
        }
      }
      // cursor%ATTRIBUTE
      if (t.IsWord() && i + 2 < to && FTokens[i + 1].Is("%") && FTokens[i + 2].IsWord()) {
        int slot = Lookup(NameOf(t));
        if (slot >= 0 && Var(slot).cursor >= 0) {
          Token b = t;
          b.kind = TokenKind::Bind;
          b.upper = std::string(1, kCursorMark) + std::to_string(Var(slot).cursor) + "%" +
                    FTokens[i + 2].upper;
          out.push_back(b);
          i += 2;
          continue;
        }
      }
      if (t.Is("SQL") && i + 2 < to && FTokens[i + 1].Is("%") && FTokens[i + 2].IsWord()) {
        Token b = t;
        b.kind = TokenKind::Bind;
        b.upper = std::string(1, kSpecialMark) + "SQL%" + FTokens[i + 2].upper;
        out.push_back(b);
        i += 2;
        continue;
      }
      if (rewrite && t.IsWord() && !qualified) {
        int slot = Lookup(NameOf(t));
        if (slot >= 0 && Var(slot).IsValue()) {
          Token b = t;
          b.kind = TokenKind::Bind;
          b.upper = std::string(1, kVariableMark) + std::to_string(slot);
          out.push_back(b);
          continue;
        }
        if (slot < 0 && (t.Is("SQLCODE") || t.Is("SQLERRM")) && !(i + 1 < to && FTokens[i + 1].Is("("))) {
          Token b = t;
          b.kind = TokenKind::Bind;
          b.upper = std::string(1, kSpecialMark) + t.upper;
          out.push_back(b);
          continue;
        }
        if (slot < 0 && (t.Is("TRUE") || t.Is("FALSE"))) {
          Token b = t;
          b.kind = TokenKind::Number;
          b.text = b.upper = t.Is("TRUE") ? "1" : "0";
          out.push_back(b);
          continue;
        }
      }
      out.push_back(t);
    }
    Token end;
    end.kind = TokenKind::End;
    end.offset = FTokens[to].offset;
    end.line = FTokens[to].line;
    end.column = FTokens[to].column;
    out.push_back(end);
    return out;
  }

  SqlTranslation Translate(size_t from, size_t to, bool expression) {
    if (from >= to)
      CompileFailure(FTokens[to], PlsMessage(103, {FTokens[to].text, "( - + case mod new not null <an identifier>"}));
    std::vector<Token> tokens = Rewrite(from, to, !expression);
    BlockNames names;
    if (FPackage) {
      names.package = FPackage->owner + "." + FPackage->name;
      for (const auto& [name, slot] : FPackage->names) {
        if (!Var(slot).IsValue()) continue;
        std::string bind = std::string(1, kVariableMark) + std::to_string(slot);
        names.variables[name] = bind;
        names.types[bind] = Var(slot).type;
      }
    }
    // package.variable of packages the statement names
    for (size_t i = from; i + 2 < to; ++i)
      if (FTokens[i].IsWord() && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord()) {
        std::string bind = PackageVariable(FTokens[i], FTokens[i + 2]);
        if (bind.empty()) continue;
        names.variables[NameOf(FTokens[i]) + "." + NameOf(FTokens[i + 2])] = bind;
      }
    for (const auto& scope : FScopes)
      for (const auto& [name, slot] : scope) {
        const Variable& v = Var(slot);
        if (!v.IsValue()) continue;
        std::string bind = std::string(1, kVariableMark) + std::to_string(slot);
        names.variables[name] = bind;
        names.types[bind] = v.type;
      }
    try {
      return expression ? TranslateExpression(FSession, tokens, 0, tokens.size() - 1, &names)
                        : TranslateSql(FSession, tokens, 0, tokens.size() - 1, true, true, &names);
    } catch (const OraError& e) {
      const Token& at = e.Offset() >= 0 ? TokenAt(FTokens, e.Offset(), from) : FTokens[from];
      if (expression && e.Code() == 904) {
        std::string m = e.Message();
        size_t q1 = m.find('"'), q2 = m.rfind('"');
        std::string name = q1 != std::string::npos && q2 > q1 ? m.substr(q1 + 1, q2 - q1 - 1) : m;
        CompileFailure(at, PlsMessage(201, {name}));
      }
      CompileFailure(at, "PL/SQL: " + e.Message(), expression ? "PL/SQL: Statement ignored" : "PL/SQL: SQL Statement ignored");
    }
  }

  ExpressionPtr Compile(size_t from, size_t to) {
    auto e = std::make_unique<Expression>();
    e->sql = Translate(from, to, true);
    return e;
  }

  // An expression whose value is stored in `v`: converted to its type.
  ExpressionPtr CompileValue(size_t from, size_t to, const Variable& v) {
    ExpressionPtr e = Compile(from, to);
    if (!v.boolean) e->sql.sql = "SELECT " + StoreExpression(e->sql.sql.substr(7), v.type);
    return e;
  }

  NodeList Statements() {
    NodeList list;
    while (!(At("END") || At("ELSIF") || At("ELSE") || At("EXCEPTION") || At("WHEN"))) {
      if (AtEnd()) CompileFailure(Peek(), PlsMessage(103, {"end-of-file", kExpectStatement}));
      list.push_back(Statement());
    }
    if (list.empty()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, kExpectStatement}));
    return list;
  }

  std::unique_ptr<Node> Statement() {
    Nesting nesting(*this);
    const Token& first = Peek();
    std::string label;
    if (Accept("<<")) {
      label = Word();
      Expect(">>");
      if (!(At("LOOP") || At("WHILE") || At("FOR") || At("BEGIN") || At("DECLARE")))
        CompileFailure(Peek(), PlsMessage(103, {Peek().text, "begin declare for loop while"}));
    }
    if (At("BEGIN") || At("DECLARE")) {
      std::unique_ptr<Node> block = Block(label);
      Expect(";");
      return block;
    }
    auto node = std::make_unique<Node>();
    node->line = first.line;
    node->label = label;
    if (Accept("IF")) {
      node->op = Op::If;
      do {
        size_t then = Find({"THEN"});
        node->exprs.push_back(Compile(FPos, then));
        FPos = then + 1;
        node->bodies.push_back(Statements());
      } while (Accept("ELSIF"));
      if (Accept("ELSE")) node->bodies.push_back(Statements());
      Expect("END");
      Expect("IF");
      Expect(";");
      return node;
    }
    if (Accept("CASE")) return CaseStatement(std::move(node));
    if (At("SAVEPOINT") || (At("ROLLBACK") && Peek(1).Is("TO"))) {
      node->op = At("SAVEPOINT") ? Op::Savepoint : Op::RollbackTo;
      FPos += At("SAVEPOINT") ? 1 : 2;
      if (node->op == Op::RollbackTo) Accept("SAVEPOINT");
      node->target = Word();
      Expect(";");
      FHasTransactionControl = true;
      return node;
    }
    if (Accept("WHILE")) {
      node->op = Op::While;
      size_t loop = Find({"LOOP"});
      node->exprs.push_back(Compile(FPos, loop));
      FPos = loop;
      return LoopBody(std::move(node));
    }
    if (Accept("FOR")) {
      node->op = Op::For;
      const Token& nameToken = Peek();
      std::string name = Word();
      Expect("IN");
      if (!At("REVERSE") && (At("(") || (Peek().IsWord() && Lookup(NameOf(Peek())) >= 0 &&
                                          Var(Lookup(NameOf(Peek()))).cursor >= 0)))
        return CursorForLoop(std::move(node), name);
      node->reverse = Accept("REVERSE");
      size_t dots = Find({".."});
      node->exprs.push_back(Compile(FPos, dots));
      FPos = dots + 1;
      size_t loop = Find({"LOOP"});
      node->exprs.push_back(Compile(FPos, loop));
      FPos = loop;
      // The index is a PLS_INTEGER of the loop's own scope, read-only.
      Variable index;
      index.name = name;
      index.type = OraType::Number(38, 0);
      index.constant = true;
      node->slot = static_cast<int>(FVars.size());
      FVars.push_back(index);
      FScopes.push_back({{name, node->slot}});
      (void)nameToken;
      node = LoopBody(std::move(node));
      FScopes.pop_back();
      return node;
    }
    if (At("LOOP")) {
      node->op = Op::Loop;
      return LoopBody(std::move(node));
    }
    if (Accept("EXIT")) {
      node->op = Op::Exit;
      if (Peek().IsWord() && !At("WHEN")) {
        const Token& t = Peek();
        node->label = Word();
        if (std::find(FLoopLabels.begin(), FLoopLabels.end(), node->label) == FLoopLabels.end())
          CompileFailure(t, PlsMessage(201, {node->label}));
      }
      if (FLoopLabels.empty()) CompileFailure(first, "PLS-00376: illegal EXIT statement; it must appear inside a loop");
      if (Accept("WHEN")) {
        size_t end = StatementEnd();
        node->exprs.push_back(Compile(FPos, end));
        FPos = end;
      }
      Expect(";");
      return node;
    }
    if ((At("OPEN") && Peek(1).IsWord()) || At("FETCH") || At("CLOSE")) return CursorStatement(std::move(node));
    if (Accept("RETURN")) {
      node->op = Op::Return;
      if (FFunction) {
        size_t end = StatementEnd();
        if (end == FPos) CompileFailure(first, "PLS-00503: RETURN <value> statement required for this return from function");
        Variable result;
        result.type = FResultType;
        result.boolean = FResultBoolean;
        node->exprs.push_back(CompileValue(FPos, end, result));
        FPos = end;
      } else if (!At(";")) {
        CompileFailure(first, "PLS-00372: In a procedure, RETURN statement cannot contain an expression");
      }
      Expect(";");
      return node;
    }
    if (Accept("RAISE")) {
      node->op = Op::Raise;
      if (!At(";")) {
        const Token& t = Peek();
        std::string name = Word();
        int slot = Lookup(name);
        if (slot >= 0 && Var(slot).exception) {
          node->slot = slot;
        } else {
          auto it = PredefinedExceptions().find(name);
          if (it == PredefinedExceptions().end()) CompileFailure(t, PlsMessage(201, {name}));
          node->code = it->second;
        }
      } else if (FHandlerDepth == 0) {
        CompileFailure(first, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
      }
      Expect(";");
      return node;
    }
    size_t end = StatementEnd();
    SimpleStatement(*node, FPos, end);
    FPos = end + 1;
    return node;
  }

  // CASE [selector] WHEN value|condition THEN ... [ELSE ...] END CASE: with
  // a selector each WHEN compares it (evaluated once) with its value.
  std::unique_ptr<Node> CaseStatement(std::unique_ptr<Node> node) {
    node->op = Op::Case;
    if (!At("WHEN")) {
      size_t when = Find({"WHEN"});
      node->exprs.push_back(Compile(FPos, when));
      Variable selector;
      selector.type = node->exprs[0]->sql.columns[0].type;
      node->slot = static_cast<int>(FVars.size());
      FVars.push_back(selector);
      FPos = when;
    }
    if (!At("WHEN")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "when"}));
    while (Accept("WHEN")) {
      size_t then = Find({"THEN"});
      ExpressionPtr condition = Compile(FPos, then);
      if (node->slot >= 0) {
        SqlTranslation& t = condition->sql;
        t.params.push_back(std::string(1, kVariableMark) + std::to_string(node->slot));
        t.sql = "SELECT ?" + std::to_string(t.params.size()) + " = (" + t.sql.substr(7) + ")";
      }
      node->exprs.push_back(std::move(condition));
      FPos = then + 1;
      node->bodies.push_back(Statements());
    }
    if (Accept("ELSE")) node->bodies.push_back(Statements());
    Expect("END");
    Expect("CASE");
    Expect(";");
    return node;
  }

  std::unique_ptr<Node> LoopBody(std::unique_ptr<Node> node) {
    Expect("LOOP");
    FLoopLabels.push_back(node->label);
    node->bodies.push_back(Statements());
    FLoopLabels.pop_back();
    Expect("END");
    Expect("LOOP");
    if (Peek().IsWord()) {
      const Token& t = Peek();
      std::string name = Word();
      if (name != node->label) CompileFailure(t, PlsMessage(113, {name, node->label}));
    }
    Expect(";");
    return node;
  }

  void SimpleStatement(Node& node, size_t from, size_t to) {
    const Token& first = FTokens[from];
    if (first.Is("NULL") && to == from + 1) return;
    if ((first.Is("COMMIT") || first.Is("ROLLBACK")) &&
        (to == from + 1 || (to == from + 2 && FTokens[from + 1].Is("WORK")))) {
      node.op = first.Is("COMMIT") ? Op::Commit : Op::Rollback;
      FHasTransactionControl = true;
      return;
    }
    if (first.kind == TokenKind::Bind && from + 1 < to && FTokens[from + 1].Is(":=")) {
      node.op = Op::BindAssign;
      node.target = first.upper;
      node.exprs.push_back(Compile(from + 2, to));
      return;
    }
    if (first.IsWord() && from + 3 < to && FTokens[from + 1].Is(".") && FTokens[from + 2].IsWord() &&
        FTokens[from + 3].Is(":=")) {
      std::string bind = PackageVariable(first, FTokens[from + 2]);
      if (bind.empty()) CompileFailure(first, PlsMessage(201, {NameOf(first) + "." + NameOf(FTokens[from + 2])}));
      Variable& v = PackageVariableOf(bind);
      if (v.constant)
        CompileFailure(first, "PLS-00363: expression '" + NameOf(first) + "." + NameOf(FTokens[from + 2]) +
                                  "' cannot be used as an assignment target");
      node.op = Op::BindAssign;
      node.target = bind;
      node.exprs.push_back(CompileValue(from + 4, to, v));
      return;
    }
    if (first.IsWord() && from + 1 < to && FTokens[from + 1].Is(":=")) {
      std::string name = NameOf(first);
      int slot = Lookup(name);
      if (slot < 0 || !Var(slot).IsValue()) CompileFailure(first, PlsMessage(201, {name}));
      if (Var(slot).constant)
        CompileFailure(first, "PLS-00363: expression '" + name + "' cannot be used as an assignment target");
      node.op = Op::Assign;
      node.slot = slot;
      node.exprs.push_back(CompileValue(from + 2, to, Var(slot)));
      return;
    }
    if (first.Is("SELECT") || first.Is("WITH")) {
      node.op = Op::Select;
      node.sql = Translate(from, to, false);
      if (node.sql.intoBinds.empty())
        CompileFailure(first, "PLS-00428: an INTO clause is expected in this SELECT statement");
      if (node.sql.intoBinds.size() != node.sql.columns.size())
        CompileFailure(first,
                       node.sql.intoBinds.size() < node.sql.columns.size() ? "PL/SQL: ORA-00947: not enough values"
                                                                             : "PL/SQL: ORA-00913: too many values",
                       "PL/SQL: SQL Statement ignored");
      CheckTargets(first, node.sql.intoBinds);
      return;
    }
    if (first.Is("OPEN") && from + 2 < to && FTokens[from + 1].kind == TokenKind::Bind && FTokens[from + 2].Is("FOR")) {
      node.op = Op::OpenFor;
      node.target = FTokens[from + 1].upper;
      node.sql = Translate(from + 3, to, false);
      if (node.sql.kind != SqlKind::Query)
        CompileFailure(FTokens[from + 3], PlsMessage(103, {FTokens[from + 3].upper, "select"}));
      return;
    }
    if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE")) {
      node.op = Op::Dml;
      node.sql = Translate(from, to, false);
      CheckTargets(first, node.sql.returningBinds);
      FHasDml = true;
      return;
    }
    if (first.IsWord()) return Call(node, from, to);
    CompileFailure(first, PlsMessage(103, {first.text, kExpectStatement}));
  }

  // INTO targets must be variables that take values.
  void CheckTargets(const Token& at, const std::vector<std::string>& targets) {
    for (const std::string& t : targets)
      if (!t.empty() && t[0] == kVariableMark && Var(std::stoi(t.substr(1))).constant)
        CompileFailure(at, "PLS-00403: expression '" + Var(std::stoi(t.substr(1))).name +
                               "' cannot be used as an INTO-target of a SELECT/FETCH statement");
  }

  // name[.name] [(arguments)]: the built-in procedures.
  void Call(Node& node, size_t from, size_t to) {
    const Token& first = FTokens[from];
    std::string name;
    size_t i = from;
    while (true) {
      if (!FTokens[i].IsWord()) CompileFailure(FTokens[i], PlsMessage(103, {FTokens[i].text, ":= . ( @ % ;"}));
      name += NameOf(FTokens[i]);
      ++i;
      if (i < to && FTokens[i].Is(".")) {
        name += ".";
        ++i;
        continue;
      }
      break;
    }
    // The arguments, split at their commas.
    std::vector<std::pair<size_t, size_t>> args;
    if (i < to) {
      if (!FTokens[i].Is("(") || !FTokens[to - 1].Is(")"))
        CompileFailure(FTokens[i], PlsMessage(103, {FTokens[i].text, ":= . ( @ % ;"}));
      size_t start = i + 1;
      int depth = 0;
      for (size_t k = i + 1; k < to - 1; ++k) {
        if (FTokens[k].Is("(")) ++depth;
        if (FTokens[k].Is(")")) --depth;
        if (depth == 0 && FTokens[k].Is(",")) {
          args.push_back({start, k});
          start = k + 1;
        }
      }
      args.push_back({start, to - 1});
      for (auto& [a, b] : args)
        if (a + 1 < b && FTokens[a].IsWord() && FTokens[a + 1].Is("=>")) a += 2;
    }
    struct Builtin {
      const char* name;
      Op op;
      size_t low, high;
    };
    static const Builtin builtins[] = {{"DBMS_OUTPUT.PUT_LINE", Op::PutLine, 1, 1}, {"DBMS_OUTPUT.PUT", Op::Put, 1, 1},
                                       {"DBMS_OUTPUT.NEW_LINE", Op::NewLine, 0, 0}, {"DBMS_OUTPUT.ENABLE", Op::Enable, 0, 1},
                                       {"DBMS_OUTPUT.DISABLE", Op::Disable, 0, 0},  {"DBMS_OUTPUT.GET_LINE", Op::GetLine, 2, 2},
                                       {"RAISE_APPLICATION_ERROR", Op::RaiseApplicationError, 2, 3}};
    std::string lookup = name;
    if (lookup.rfind("SYS.", 0) == 0) lookup = lookup.substr(4);
    for (const Builtin& b : builtins) {
      if (lookup != b.name) continue;
      if (args.size() < b.low || args.size() > b.high) {
        std::string last = lookup.substr(lookup.rfind('.') + 1);
        CompileFailure(first, "PLS-00306: wrong number or types of arguments in call to '" + last + "'");
      }
      node.op = b.op;
      if (b.op == Op::GetLine) {
        for (const auto& [a, z] : args) {
          if (z != a + 1) CompileFailure(FTokens[a], "PLS-00363: expression cannot be used as an assignment target");
          const Token& t = FTokens[a];
          if (t.kind == TokenKind::Bind) {
            node.outputs.push_back(t.upper);
            continue;
          }
          int slot = t.IsWord() ? Lookup(NameOf(t)) : -1;
          if (slot < 0 || Var(slot).exception) CompileFailure(t, PlsMessage(201, {NameOf(t)}));
          if (Var(slot).constant)
            CompileFailure(t, "PLS-00363: expression '" + NameOf(t) + "' cannot be used as an assignment target");
          node.outputs.push_back(std::string(1, kVariableMark) + std::to_string(slot));
        }
        return;
      }
      for (const auto& [a, z] : args) node.exprs.push_back(Compile(a, z));
      return;
    }
    std::string head = NameOf(first);
    std::string owner = FSession.User(), unit = name;
    size_t dot = name.find('.');
    if (dot != std::string::npos && UserExists(FSession, head)) {
      owner = head;
      unit = name.substr(dot + 1);
    }
    if (unit.find('.') == std::string::npos && FindObject(FSession, owner, unit, "PROCEDURE"))
      return CallProcedure(node, first, owner, unit, args);
    if (unit.find('.') == std::string::npos && FindObject(FSession, owner, unit, "FUNCTION"))
      CompileFailure(first, "PLS-00221: '" + unit + "' is not a procedure or is undefined");
    // A subprogram of this package, or package.subprogram.
    if (FPackage && unit.find('.') == std::string::npos && FPackage->subprograms.count(unit))
      return CallProcedure(node, first, FPackage->owner, unit, args, FPackage);
    size_t packageDot = unit.find('.');
    if (packageDot != std::string::npos && unit.find('.', packageDot + 1) == std::string::npos &&
        FindObject(FSession, owner, unit.substr(0, packageDot), "PACKAGE")) {
      std::shared_ptr<PackageState> package = LoadPackage(first, owner, unit.substr(0, packageDot));
      std::string sub = unit.substr(packageDot + 1);
      if (!package->published.count(sub)) CompileFailure(first, "PLS-00302: component '" + sub + "' must be declared");
      if (package->bodyTokens.empty())
        throw OraError(4067, "ORA-04067: not executed, package body \"" + owner + "." + package->name + "\" does not exist");
      return CallProcedure(node, first, owner, sub, args, package.get());
    }
    CompileFailure(first, PlsMessage(201, {name.substr(0, name.find('.') == std::string::npos ? name.size() : name.find('.'))}));
  }

  // A call of a stored procedure: each argument goes to its parameter by
  // position or by name; OUT parameters need a variable or a bind.
  // A package, loaded for this session; its initialisation failing is the
  // block's error.
  std::shared_ptr<PackageState> LoadPackage(const Token& at, const std::string& owner, const std::string& name) {
    try {
      return PackageFor(FSession, owner, name);
    } catch (const OraError& e) {
      if (e.Code() == 6550) throw;
      CompileFailure(at, "PLS-00905: object " + owner + "." + name + " is invalid");
    }
  }

  void CallProcedure(Node& node, const Token& at, const std::string& owner, const std::string& unit,
                     const std::vector<std::pair<size_t, size_t>>& args, PackageState* package = nullptr) {
    std::vector<Token> tokens;
    if (!package) tokens = Tokenize(UnitSource(FSession, owner, unit, "PROCEDURE"));
    NoBinds none;
    // A package's overloads: the first procedure that takes the arguments.
    std::vector<size_t> starts = {0};
    if (package) {
      starts.clear();
      auto [from, to] = package->subprograms.equal_range(unit);
      for (auto it = from; it != to; ++it) starts.push_back(it->second);
    }
    std::unique_ptr<Interpreter> found;
    for (size_t start : starts) {
      auto callee = std::make_unique<Interpreter>(FSession, package ? package->bodyTokens : tokens, none);
      callee->FPackage = package;
      try {
        callee->CompileHeader(owner, start);
      } catch (const OraError&) {
        CompileFailure(at, "PLS-00905: object " + owner + "." + (package ? package->name : unit) + " is invalid");
      }
      if (callee->IsFunction()) continue;
      size_t required = 0;
      for (size_t i = 0; i < callee->Parameters().size(); ++i)
        if (!callee->Parameters()[i].defaultValue) required = i + 1;
      if (args.size() <= callee->Parameters().size() && (args.size() >= required || starts.size() == 1)) {
        found = std::move(callee);
        node.code = static_cast<int>(start);
        break;
      }
    }
    if (!found && package) CompileFailure(at, "PLS-00306: wrong number or types of arguments in call to '" + unit + "'");
    if (!found) CompileFailure(at, "PLS-00221: '" + unit + "' is not a procedure or is undefined");
    Interpreter& callee = *found;
    if (package) node.target = package->name;
    const std::vector<Parameter>& params = callee.Parameters();
    auto wrong = [&] { CompileFailure(at, "PLS-00306: wrong number or types of arguments in call to '" + unit + "'"); };
    std::vector<std::pair<size_t, size_t>> bound(params.size(), {0, 0});
    std::vector<bool> given(params.size(), false);
    bool named = false;
    for (size_t k = 0; k < args.size(); ++k) {
      auto [a, z] = args[k];
      size_t index = k;
      if (a >= 2 && FTokens[a - 1].Is("=>")) {
        named = true;
        std::string pname = NameOf(FTokens[a - 2]);
        index = params.size();
        for (size_t i = 0; i < params.size(); ++i)
          if (params[i].name == pname) index = i;
      } else if (named) {
        CompileFailure(FTokens[a], "PLS-00312: a positional parameter association may not follow a named association");
      }
      if (index >= params.size() || given[index]) wrong();
      bound[index] = {a, z};
      given[index] = true;
    }
    for (size_t i = 0; i < params.size(); ++i)
      if (!given[i] && !params[i].defaultValue) wrong();
    node.op = Op::CallUnit;
    node.owner = owner;
    node.unit = unit;
    for (size_t i = 0; i < params.size(); ++i) {
      const Parameter& p = params[i];
      node.outputTypes.push_back(callee.Var(p.slot).type);
      if (!given[i] || !p.out) {
        node.outputs.emplace_back();
        node.exprs.push_back(given[i] ? Compile(bound[i].first, bound[i].second) : nullptr);
        continue;
      }
      auto [a, z] = bound[i];
      const Token& t = FTokens[a];
      std::string target;
      if (z == a + 1 && t.kind == TokenKind::Bind) target = t.upper;
      int slot = z == a + 1 && t.IsWord() ? Lookup(NameOf(t)) : -1;
      if (slot >= 0 && !Var(slot).exception && !Var(slot).constant)
        target = std::string(1, kVariableMark) + std::to_string(slot);
      if (target.empty())
        CompileFailure(t, "PLS-00363: expression '" + t.text + "' cannot be used as an assignment target");
      node.outputs.push_back(target);
      node.exprs.push_back(nullptr);
    }
    node.given = given;
  }

  // ------------------------------------------------------------------ running

  Value Input(const std::string& name) {
    if (!name.empty() && name[0] == kPackageMark) return PackageVariableOf(name).value;
    if (!name.empty() && name[0] == kVariableMark) return Var(std::stoi(name.substr(1))).value;
    if (!name.empty() && name[0] == kSpecialMark) {
      std::string what = name.substr(1);
      if (what == "SQLCODE") return Value::OfInt(SqlCode());
      if (what == "SQLERRM") return Value::OfText(SqlErrm());
      if (what == "SQL%ROWCOUNT") return FRowCount < 0 ? Value{} : Value::OfInt(FRowCount);
      if (what == "SQL%FOUND") return FRowCount < 0 ? Value{} : Value::OfInt(FRowCount > 0);
      if (what == "SQL%NOTFOUND") return FRowCount < 0 ? Value{} : Value::OfInt(FRowCount == 0);
      if (what == "SQL%ISOPEN") return Value::OfInt(0);
      Raise(6550);
    }
    if (!name.empty() && name[0] == kCursorMark) {
      size_t percent = name.find('%');
      const Cursor& c = *FCursors[static_cast<size_t>(std::stoi(name.substr(1, percent - 1)))];
      std::string what = name.substr(percent + 1);
      if (what == "ISOPEN") return Value::OfInt(c.open);
      if (!c.open) Raise(1001);
      if (what == "ROWCOUNT") return Value::OfInt(c.rowCount);
      if (what == "FOUND") return c.found < 0 ? Value{} : Value::OfInt(c.found);
      if (what == "NOTFOUND") return c.found < 0 ? Value{} : Value::OfInt(!c.found);
      Raise(6550);
    }
    return FContext.Input(name);
  }

  static Value ValueOf(const CellView& c) {
    Value v;
    switch (c.kind) {
      case SQLITE_INTEGER:
        v.kind = Value::Integer;
        v.i = c.i;
        break;
      case SQLITE_FLOAT:
        v.kind = Value::Real;
        v.d = c.d;
        break;
      case SQLITE_TEXT:
        v.kind = Value::Text;
        v.s.assign(c.p, c.n);
        break;
      case SQLITE_BLOB:
        v.kind = Value::Blob;
        v.s.assign(c.p, c.n);
        break;
      default:
        break;
    }
    return v;
  }

  void Store(const std::string& target, const CellView& cell, const OraType& type, const LobRow* row = nullptr) {
    if (!target.empty() && (target[0] == kVariableMark || target[0] == kPackageMark)) {
      Variable& v = target[0] == kPackageMark ? PackageVariableOf(target) : Var(std::stoi(target.substr(1)));
      Value value = ValueOf(cell);
      if (v.notNull && value.kind == Value::Null) Raise(6502, {""});
      v.value = std::move(value);
      return;
    }
    FContext.Output(target, cell, type, row);
  }

  void BindAll(sqlite3_stmt* q, const std::vector<std::string>& params) {
    for (size_t i = 0; i < params.size(); ++i) Input(params[i]).BindTo(q, static_cast<int>(i + 1));
  }

  SqlStatement Open(const SqlTranslation& t) {
    SqlStatement q;
    int rc = q.Prepare(FSession.Db(), t.sql);
    if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
    BindAll(q.Handle(), t.params);
    return q;
  }

  Value Evaluate(Expression& e) {
    if (!e.statement) {
      int rc = e.statement.Prepare(FSession.Db(), e.sql.sql);
      if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
    } else {
      e.statement.Reset();
    }
    sqlite3_stmt* q = e.statement.Handle();
    BindAll(q, e.sql.params);
    int rc = sqlite3_step(q);
    if (rc != SQLITE_ROW) {
      sqlite3_reset(q);
      FSession.RaiseSqlite(rc);
    }
    Value v = Value::FromColumn(q, 0);
    sqlite3_reset(q);
    return v;
  }

  // A value converted for a variable: what does not fit is a VALUE_ERROR.
  Value AssignedValue(Expression& e) {
    try {
      return Evaluate(e);
    } catch (const OraError& error) {
      if (error.Code() == 12899 || error.Code() == 1401) Raise(6502, {": character string buffer too small"});
      if (error.Code() == 1438) Raise(6502, {": number precision too large"});
      throw;
    }
  }

  bool Condition(Expression& e) {
    Value v = Evaluate(e);
    return (v.kind == Value::Integer && v.i != 0) || (v.kind == Value::Real && v.d != 0);
  }

  std::string Text(Expression& e) {
    Value v = Evaluate(e);
    return TextOfCell(CellView::Of(v), e.sql.columns[0].type, FSession);
  }

  int64_t Integer(Expression& e) {
    Value v = Evaluate(e);
    if (v.kind == Value::Integer) return v.i;
    if (v.kind == Value::Real) return static_cast<int64_t>(v.d < 0 ? v.d - 0.5 : v.d + 0.5);
    if (v.kind == Value::Null) Raise(6502, {""});
    Raise(6502, {": character to number conversion error"});
  }

  int64_t SqlCode() const {
    if (FHandling.empty()) return 0;
    const Caught& c = FHandling.back();
    if (c.slot >= 0) return 1;
    return c.code == 1403 ? 100 : -c.code;
  }
  std::string SqlErrm() const {
    if (FHandling.empty()) return "ORA-0000: normal, successful completion";
    const Caught& c = FHandling.back();
    return c.slot >= 0 ? "User-Defined Exception" : c.message;
  }

  void CheckBreak() {
    if (FSession.BreakRequested()) {
      FSession.ClearBreak();
      Raise(1013);
    }
  }

  void Execute(Node& top) { Exec(top); }

  Flow Run(const NodeList& list) {
    for (const auto& n : list) {
      Flow flow = Exec(*n);
      if (flow != Flow::Next) return flow;
    }
    return Flow::Next;
  }

  Flow Exec(Node& n) {
    try {
      return ExecOne(n);
    } catch (const OraError&) {
      if (!FErrorLineSet) {
        FErrorLine = n.line;
        FErrorLineSet = true;
      }
      throw;
    }
  }

  // What a loop does when its body left early: RETURN goes on out, EXIT
  // ends this loop or, naming an outer one, goes on out too.
  Flow Leave(const Node& loop, Flow flow) {
    if (flow == Flow::Return) return flow;
    return Ends(loop) ? Flow::Next : Flow::Exit;
  }

  // Whether an EXIT that left a loop's body ends this loop.
  bool Ends(const Node& loop) {
    if (FExitLabel.empty() || FExitLabel == loop.label) {
      FExitLabel.clear();
      return true;
    }
    return false;
  }

  Flow ExecOne(Node& n) {
    switch (n.op) {
      case Op::Null:
        return Flow::Next;
      case Op::Block:
        return RunBlockNode(n);
      case Op::Assign: {
        Value v = AssignedValue(*n.exprs[0]);
        Variable& var = Var(n.slot);
        if (var.notNull && v.kind == Value::Null) Raise(6502, {""});
        var.value = std::move(v);
        return Flow::Next;
      }
      case Op::BindAssign: {
        Value v = n.target[0] == kPackageMark ? AssignedValue(*n.exprs[0]) : Evaluate(*n.exprs[0]);
        Store(n.target, CellView::Of(v), n.exprs[0]->sql.columns[0].type);
        return Flow::Next;
      }
      case Op::If:
        for (size_t i = 0; i < n.bodies.size(); ++i)
          if (i >= n.exprs.size() || Condition(*n.exprs[i])) return Run(n.bodies[i]);
        return Flow::Next;
      case Op::Loop:
        while (true) {
          CheckBreak();
          if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
        }
      case Op::While:
        while (Condition(*n.exprs[0])) {
          CheckBreak();
          if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
        }
        return Flow::Next;
      case Op::For: {
        int64_t low = Integer(*n.exprs[0]), high = Integer(*n.exprs[1]);
        Variable& index = Var(n.slot);
        for (int64_t k = 0; low <= high && k <= high - low; ++k) {
          CheckBreak();
          index.value = Value::OfInt(n.reverse ? high - k : low + k);
          if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
        }
        return Flow::Next;
      }
      case Op::Exit:
        if (!n.exprs.empty() && !Condition(*n.exprs[0])) return Flow::Next;
        FExitLabel = n.label;
        return Flow::Exit;
      case Op::Commit:
        FSession.Commit();
        return Flow::Next;
      case Op::Rollback:
        FSession.Rollback();
        return Flow::Next;
      case Op::OpenFor:
        FContext.OpenCursor(n.target, n.sql, [this](const std::string& name) { return Input(name); });
        return Flow::Next;
      case Op::Select:
        SelectInto(n.sql);
        return Flow::Next;
      case Op::Dml:
        Change(n.sql);
        return Flow::Next;
      case Op::Raise:
        if (n.slot >= 0) {
          const Variable& v = Var(n.slot);
          if (v.exceptionCode) throw OraError(v.exceptionCode, OraMessage(v.exceptionCode));
          throw UserException(n.slot, SlotOwner(n.slot));
        }
        if (n.code) throw OraError(n.code, OraMessage(n.code, {""}));
        {
          const Caught& c = FHandling.back();
          if (c.slot >= 0) throw UserException(c.slot, c.owner);
          throw OraError(c.code, c.message);
        }
      case Op::Return:
        if (!n.exprs.empty()) FResult = AssignedValue(*n.exprs[0]);
        return Flow::Return;
      case Op::Case: {
        size_t first = 0;
        if (n.slot >= 0) {
          Var(n.slot).value = Evaluate(*n.exprs[0]);
          first = 1;
        }
        size_t whens = n.exprs.size() - first;
        for (size_t i = 0; i < whens; ++i)
          if (Condition(*n.exprs[first + i])) return Run(n.bodies[i]);
        if (n.bodies.size() > whens) return Run(n.bodies[whens]);
        throw OraError(6592, "ORA-06592: CASE not found while executing CASE statement");
      }
      case Op::Savepoint:
        FSession.Savepoint(n.target);
        return Flow::Next;
      case Op::RollbackTo:
        FSession.RollbackToSavepoint(n.target);
        return Flow::Next;
      case Op::Open:
        OpenCursor(n);
        return Flow::Next;
      case Op::Fetch: {
        Cursor& c = *FCursors[static_cast<size_t>(n.cursor)];
        if (!c.open) Raise(1001);
        if (FetchRow(c)) {
          sqlite3_stmt* q = c.statement.Handle();
          for (size_t i = 0; i < n.outputs.size(); ++i)
            Store(n.outputs[i], CellView::OfColumn(q, static_cast<int>(i)), c.sql.columns[i].type);
        }
        return Flow::Next;
      }
      case Op::Close: {
        Cursor& c = *FCursors[static_cast<size_t>(n.cursor)];
        if (!c.open) Raise(1001);
        CloseCursor(c);
        return Flow::Next;
      }
      case Op::CursorFor: {
        Cursor& c = *FCursors[static_cast<size_t>(n.cursor)];
        OpenCursor(n);
        struct Closer {
          Interpreter& self;
          Cursor& cursor;
          ~Closer() { self.CloseCursor(cursor); }
        } closer{*this, c};
        while (true) {
          CheckBreak();
          if (!FetchRow(c)) return Flow::Next;
          sqlite3_stmt* q = c.statement.Handle();
          for (size_t i = 0; i < n.fields.size(); ++i)
            Var(n.fields[i]).value = Value::FromColumn(q, static_cast<int>(i));
          if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
        }
      }
      case Op::CallUnit: {
        std::vector<Value> args(n.given.size());
        for (size_t i = 0; i < args.size(); ++i) {
          if (!n.given[i]) continue;
          if (n.exprs[i]) args[i] = Evaluate(*n.exprs[i]);
          else args[i] = Input(n.outputs[i]);
        }
        if (n.target.empty()) InvokeUnit(FSession, n.owner, n.unit, "PROCEDURE", args, n.given);
        else InvokePackaged(FSession, n.owner, n.target, static_cast<size_t>(n.code), args, n.given);
        for (size_t i = 0; i < args.size(); ++i)
          if (!n.outputs[i].empty()) Store(n.outputs[i], CellView::Of(args[i]), n.outputTypes[i]);
        return Flow::Next;
      }
      case Op::RaiseApplicationError: {
        int64_t code = Integer(*n.exprs[0]);
        std::string text = Evaluate(*n.exprs[1]).s;
        if (code < -20999 || code > -20000)
          throw OraError(21000, "ORA-21000: error number argument to raise_application_error of " + std::to_string(code) +
                                    " is out of range");
        if (text.size() > 2048) text.resize(2048);
        throw OraError(static_cast<int>(-code), "ORA-" + std::to_string(-code) + ": " + text);
      }
      case Op::PutLine:
      case Op::Put: {
        std::string text = Text(*n.exprs[0]);
        Session::ServerOutput& out = FSession.Output();
        if (!out.enabled) return Flow::Next;
        if (out.partial.size() + text.size() > 32767)
          throw OraError(20000, "ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes per line");
        if (out.bytes + text.size() > out.limit)
          throw OraError(20000, "ORA-20000: ORU-10027: buffer overflow, limit of " + std::to_string(out.limit) + " bytes");
        out.bytes += text.size();
        out.partial += text;
        if (n.op == Op::PutLine) NewLine(out);
        return Flow::Next;
      }
      case Op::NewLine:
        if (FSession.Output().enabled) NewLine(FSession.Output());
        return Flow::Next;
      case Op::Enable: {
        // The buffer holds 2,000 to 1,000,000 bytes; NULL means the most.
        int64_t limit = 20000;
        if (!n.exprs.empty()) {
          Value v = Evaluate(*n.exprs[0]);
          limit = v.kind == Value::Null ? 1000000 : Integer(*n.exprs[0]);
        }
        Session::ServerOutput& out = FSession.Output();
        out.enabled = true;
        out.limit = static_cast<size_t>(std::clamp<int64_t>(limit, 2000, 1000000));
        return Flow::Next;
      }
      case Op::Disable: {
        Session::ServerOutput& out = FSession.Output();
        out = Session::ServerOutput{};
        return Flow::Next;
      }
      case Op::GetLine: {
        Session::ServerOutput& out = FSession.Output();
        Value line, status = Value::OfInt(1);
        if (out.read < out.lines.size()) {
          out.bytes -= std::min(out.bytes, out.lines[out.read].size());
          line = Value::OfText(out.lines[out.read++]);
          status = Value::OfInt(0);
        }
        if (out.read >= out.lines.size()) {
          out.lines.clear();
          out.read = 0;
        }
        Store(n.outputs[0], CellView::Of(line), OraType::Varchar2(32767));
        Store(n.outputs[1], CellView::Of(status), OraType::Number(38, 0));
        return Flow::Next;
      }
    }
    return Flow::Next;
  }

  static void NewLine(Session::ServerOutput& out) {
    if (out.read > 0) {
      out.lines.erase(out.lines.begin(), out.lines.begin() + static_cast<long>(out.read));
      out.read = 0;
    }
    out.lines.push_back(std::move(out.partial));
    out.partial.clear();
  }

  struct Caught {
    int code = 0;
    std::string message;
    int slot = -1;
    const void* owner = nullptr;
  };

  // Who a variable's slot belongs to: this unit, or its package's state.
  const void* SlotOwner(int slot) const {
    return slot >= kPackageSlots ? static_cast<const void*>(FPackage) : static_cast<const void*>(this);
  }

  const Handler* Match(const Node& block, const OraError& e) const {
    const auto* user = dynamic_cast<const UserException*>(&e);
    for (const Handler& h : block.handlers) {
      if (user && user->Owner() == SlotOwner(user->Slot()) &&
          std::find(h.slots.begin(), h.slots.end(), user->Slot()) != h.slots.end())
        return &h;
      if (!user && std::find(h.codes.begin(), h.codes.end(), e.Code()) != h.codes.end()) return &h;
      // A break ends the program: no handler keeps a cancelled loop going.
      if (h.others && e.Code() != 1013) return &h;
    }
    return nullptr;
  }

  void OpenCursor(Node& n) {
    Cursor& c = *FCursors[static_cast<size_t>(n.cursor)];
    if (c.open) throw OraError(6511, "ORA-06511: PL/SQL: cursor already open");
    for (size_t i = 0; i < c.params.size(); ++i) {
      Expression* e = i < n.exprs.size() && n.exprs[i] ? n.exprs[i].get() : c.defaults[i].get();
      Var(c.params[i]).value = e ? Evaluate(*e) : Value{};
    }
    if (c.sql.forUpdate) FSession.BeginWrite(c.sql.lockWait);
    c.statement = Open(c.sql);
    c.open = true;
    c.rowCount = 0;
    c.found = -1;
  }

  bool FetchRow(Cursor& c) {
    int rc = sqlite3_step(c.statement.Handle());
    if (rc == SQLITE_ROW) {
      ++c.rowCount;
      c.found = 1;
      return true;
    }
    if (rc != SQLITE_DONE) FSession.RaiseSqlite(rc);
    c.found = 0;
    return false;
  }

  void CloseCursor(Cursor& c) {
    c.statement.Finalize();
    c.open = false;
  }

  Flow RunBlockNode(Node& n) {
    // The block's cursors close when it ends, however it ends.
    struct Closer {
      Interpreter& self;
      const Node& block;
      ~Closer() {
        for (int slot : block.declared)
          if (int index = self.Var(slot).cursor; index >= 0)
            self.CloseCursor(*self.FCursors[static_cast<size_t>(index)]);
      }
    } closer{*this, n};
    for (size_t i = 0; i < n.declared.size(); ++i) {
      Variable& v = Var(n.declared[i]);
      v.value = n.inits[i] ? AssignedValue(*n.inits[i]) : Value{};
      if (v.notNull && v.value.kind == Value::Null) Raise(6502, {""});
    }
    if (n.handlers.empty()) return Run(n.bodies[0]);
    const Handler* handler = nullptr;
    Caught caught;
    try {
      return Run(n.bodies[0]);
    } catch (const OraError& e) {
      handler = Match(n, e);
      if (!handler) throw;
      const auto* user = dynamic_cast<const UserException*>(&e);
      caught = {e.Code(), e.Message(), user ? user->Slot() : -1, user ? user->Owner() : nullptr};
    }
    FErrorLineSet = false;
    Stack().clear();
    FHandling.push_back(caught);
    struct Pop {
      std::vector<Caught>& stack;
      ~Pop() { stack.pop_back(); }
    } pop{FHandling};
    return Run(handler->body);
  }

  void SelectInto(const SqlTranslation& sql) {
    if (sql.forUpdate) FSession.BeginWrite(sql.lockWait);
    SqlStatement statement = Open(sql);
    sqlite3_stmt* q = statement.Handle();
    int rc = sqlite3_step(q);
    if (rc == SQLITE_DONE) {
      FRowCount = 0;
      Raise(1403);
    }
    if (rc != SQLITE_ROW) FSession.RaiseSqlite(rc);
    // Every result column: LOB columns bring their rows' rowids after the list.
    std::vector<Value> row;
    for (int i = 0; i < sqlite3_column_count(q); ++i) row.push_back(Value::FromColumn(q, i));
    rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
      FRowCount = 2;
      Raise(1422);
    }
    if (rc != SQLITE_DONE) FSession.RaiseSqlite(rc);
    FRowCount = 1;
    for (size_t i = 0; i < sql.columns.size(); ++i) {
      const ColumnDesc& c = sql.columns[i];
      LobRow lob;
      if (c.lob.rowidColumn >= 0) lob = {&c.lob, row[static_cast<size_t>(c.lob.rowidColumn)].i, sql.forUpdate};
      Store(sql.intoBinds[i], CellView::Of(row[i]), c.type, c.lob.rowidColumn >= 0 ? &lob : nullptr);
    }
  }

  void Change(const SqlTranslation& sql) {
    StatementAction action = sql.kind == SqlKind::Insert   ? StatementAction::Insert
                             : sql.kind == SqlKind::Update ? StatementAction::Update
                                                           : StatementAction::Delete;
    FSession.RunChange(LockWait{}, [&] {
      SqlStatement statement = Open(sql);
      sqlite3_stmt* q = statement.Handle();
      int returned = 0;
      while (true) {
        int rc = sqlite3_step(q);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) FSession.RaiseSqlite(rc, action, sql.targetTable);
        if (sql.returning.empty()) continue;
        if (++returned > 1) Raise(1422);
        for (size_t i = 0; i < sql.returning.size(); ++i) {
          const ColumnDesc& c = sql.returning[i];
          LobRow lob{&c.lob, sqlite3_column_int64(q, 0), true};
          Store(sql.returningBinds[i], CellView::OfColumn(q, static_cast<int>(i + 1)), c.type,
                c.lob.table.empty() ? nullptr : &lob);
        }
      }
      FRowCount = sqlite3_changes(FSession.Db());
      if (returned == 0)
        for (size_t i = 0; i < sql.returning.size(); ++i) Store(sql.returningBinds[i], CellView{}, sql.returning[i].type);
    });
  }

  Session& FSession;
  const std::vector<Token>& FTokens;
  BlockContext& FContext;
  size_t FPos = 0;
  int FNesting = 0;
  std::vector<Variable> FVars;
  std::vector<std::unique_ptr<Cursor>> FCursors;
  std::vector<std::map<std::string, int>> FScopes;
  std::vector<std::string> FLoopLabels;
  int FHandlerDepth = 0;
  bool FHasDml = false;
  bool FHasTransactionControl = false;

  // The package whose code this is, and what of it is being read
  // (1: its header, 2: its body).
  PackageState* FPackage = nullptr;
  int FPackageMode = 0;

  // A stored unit's header and body.
  bool FFunction = false;
  std::string FUnitName;
  std::string FUnitQualified;  // "OWNER.NAME" in quotes, for the error stack
  std::vector<Parameter> FParameters;
  OraType FResultType;
  bool FResultBoolean = false;
  std::unique_ptr<Node> FBody;
  Value FResult;

  std::string FExitLabel;
  int64_t FRowCount = -1;
  std::vector<Caught> FHandling;
  int FErrorLine = 0;
  bool FErrorLineSet = false;
};

Value InvokeUnit(Session& s, const std::string& owner, const std::string& name, const char* kind, std::vector<Value>& args,
                 const std::vector<bool>& given) {
  if (!UnitValid(s, owner, name, kind)) Raise(4063, {std::string(kind == std::string("FUNCTION") ? "function" : "procedure") +
                                                   " \"" + owner + "." + name + "\""});
  std::string source = UnitSource(s, owner, name, kind);
  std::vector<Token> tokens = Tokenize(source);
  NoBinds none;
  Interpreter unit(s, tokens, none);
  unit.CompileHeader(owner);
  unit.CompileBody();
  return unit.RunUnit(args, given);
}

std::string UnitVersion(Session& s, const std::string& owner, const std::string& name, const char* kind) {
  SqlStatement q(s.Db(), "SELECT last_ddl_time || status FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
  q.Bind(1, owner).Bind(2, name).Bind(3, std::string(kind));
  return q.Step() ? q.Text(0) : std::string();
}

std::shared_ptr<PackageState> PackageFor(Session& s, const std::string& owner, const std::string& name) {
  std::string key = owner + "." + name;
  // A package compiled again (its text, or its status) starts over.
  std::string version = UnitVersion(s, owner, name, "PACKAGE") + "|" + UnitVersion(s, owner, name, "PACKAGE BODY") + "|" +
                        UnitSource(s, owner, name, "PACKAGE") + "|" + UnitSource(s, owner, name, "PACKAGE BODY");
  auto& packages = s.Packages();
  auto it = packages.find(key);
  if (it != packages.end() && it->second->version == version) return it->second;
  if (!UnitValid(s, owner, name, "PACKAGE")) Raise(4063, {"package \"" + key + "\""});
  bool hasBody = FindObject(s, owner, name, "PACKAGE BODY") != 0;
  if (hasBody && !UnitValid(s, owner, name, "PACKAGE BODY")) Raise(4063, {"package body \"" + key + "\""});
  auto state = std::make_shared<PackageState>();
  state->owner = owner;
  state->name = name;
  state->version = version;
  // In the list before its initialisation runs, which may call it.
  packages[key] = state;
  try {
    NoBinds none;
    std::vector<Token> header = Tokenize(UnitSource(s, owner, name, "PACKAGE"));
    if (hasBody) state->bodyTokens = Tokenize(UnitSource(s, owner, name, "PACKAGE BODY"));
    {
      Interpreter loader(s, header, none);
      loader.LoadPackagePart(*state, false);
    }
    if (hasBody) {
      Interpreter loader(s, state->bodyTokens, none);
      loader.LoadPackagePart(*state, true);
    }
  } catch (...) {
    packages.erase(key);
    throw;
  }
  return state;
}

Value InvokePackaged(Session& s, const std::string& owner, const std::string& package, size_t start, std::vector<Value>& args,
                     const std::vector<bool>& given) {
  std::shared_ptr<PackageState> state = PackageFor(s, owner, package);
  if (start >= state->bodyTokens.size()) throw OraError(4068, "ORA-04068: existing state of packages has been discarded");
  NoBinds none;
  Interpreter unit(s, state->bodyTokens, none);
  unit.SetPackage(state.get());
  unit.CompileHeader(owner, start);
  unit.CompileBody();
  return unit.RunUnit(args, given);
}

Value ValueOfSqlite(sqlite3_value* v) {
  Value out;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out.kind = Value::Integer;
      out.i = sqlite3_value_int64(v);
      break;
    case SQLITE_FLOAT:
      out.kind = Value::Real;
      out.d = sqlite3_value_double(v);
      break;
    case SQLITE_TEXT:
      out.kind = Value::Text;
      out.s.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
      break;
    case SQLITE_BLOB:
      out.kind = Value::Blob;
      out.s.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
      break;
    default:
      break;
  }
  return out;
}

// ora_plsql_call('OWNER.NAME', arguments...): a stored function in SQL.
void CallFromSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
  try {
    // "OWNER.FUNCTION", or "OWNER.PACKAGE@token" of a package's function.
    std::string full(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    size_t dot = full.find('.');
    size_t at = full.find('@');
    std::vector<Value> args;
    for (int i = 1; i < argc; ++i) args.push_back(ValueOfSqlite(argv[i]));
    std::vector<bool> given(args.size(), true);
    Value r = at == std::string::npos
                  ? InvokeUnit(*session, full.substr(0, dot), full.substr(dot + 1), "FUNCTION", args, given)
                  : InvokePackaged(*session, full.substr(0, dot), full.substr(dot + 1, at - dot - 1),
                                   static_cast<size_t>(std::stoll(full.substr(at + 1))), args, given);
    switch (r.kind) {
      case Value::Null:
        sqlite3_result_null(ctx);
        break;
      case Value::Integer:
        sqlite3_result_int64(ctx, r.i);
        break;
      case Value::Real:
        sqlite3_result_double(ctx, r.d);
        break;
      case Value::Text:
        sqlite3_result_text(ctx, r.s.data(), static_cast<int>(r.s.size()), SQLITE_TRANSIENT);
        break;
      case Value::Blob:
        sqlite3_result_blob(ctx, r.s.data(), static_cast<int>(r.s.size()), SQLITE_TRANSIENT);
        break;
    }
  } catch (const OraError& e) {
    std::string m = e.Message() + Interpreter::StackText();
    sqlite3_result_error(ctx, m.c_str(), -1);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
}

}  // namespace

bool FindStoredFunction(Session& session, const std::string& schema, const std::string& name, StoredFunction& out,
                        size_t argCount) {
  std::string owner = schema.empty() ? session.User() : schema;
  if (!schema.empty() && !UserExists(session, schema)) {
    // package.function: the first of its overloads that is a function.
    owner = session.User();
    size_t dot = schema.find('.');
    if (dot != std::string::npos) {
      owner = schema.substr(0, dot);
    }
    std::string package = dot == std::string::npos ? schema : schema.substr(dot + 1);
    if (!FindObject(session, owner, package, "PACKAGE")) return false;
    std::shared_ptr<PackageState> state = PackageFor(session, owner, package);
    auto [from, to] = state->subprograms.equal_range(name);
    bool found = false;  // a function of that name: the last one read answers a wrong count
    for (auto it = from; it != to; ++it) {
      NoBinds none;
      Interpreter unit(session, state->bodyTokens, none);
      unit.SetPackage(state.get());
      unit.CompileHeader(owner, it->second);
      if (!unit.IsFunction()) continue;
      out.owner = owner;
      out.name = package + "@" + std::to_string(it->second);
      out.result = unit.ResultType();
      out.minArgs = out.maxArgs = 0;
      for (const Parameter& p : unit.Parameters()) {
        ++out.maxArgs;
        if (!p.defaultValue) out.minArgs = out.maxArgs;
      }
      if (argCount >= out.minArgs && argCount <= out.maxArgs) return true;
      found = true;
    }
    return found;
  }
  if (!FindObject(session, owner, name, "FUNCTION")) return false;
  out.owner = owner;
  out.name = name;
  out.result = OraType::Unknown();
  out.minArgs = 0;
  out.maxArgs = 0;
  try {
    std::vector<Token> tokens = Tokenize(UnitSource(session, owner, name, "FUNCTION"));
    NoBinds none;
    Interpreter unit(session, tokens, none);
    unit.CompileHeader(owner);
    out.result = unit.ResultType();
    for (const Parameter& p : unit.Parameters()) {
      ++out.maxArgs;
      if (!p.defaultValue) out.minArgs = out.maxArgs;
    }
  } catch (const OraError&) {
    // A header this library cannot read still names the function: the
    // call then fails as the function does.
    out.maxArgs = 255;
  }
  return true;
}

void RegisterStoredFunctionCalls(sqlite3* db, Session* session) {
  if (sqlite3_create_function_v2(db, "ora_plsql_call", -1, SQLITE_UTF8, session, CallFromSql, nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    Raise(600, {"cannot register ora_plsql_call"});
}

void RunPlsqlBlock(Session& session, const std::vector<Token>& tokens, BlockContext& context) {
  Interpreter interpreter(session, tokens, context);
  interpreter.Run();
}

}  // namespace ocisub
