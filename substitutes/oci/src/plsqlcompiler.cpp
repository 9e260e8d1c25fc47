// The PL/SQL compiler: declarations, statements and calls read from the
// tokens into the tree the runtime walks, each expression and SQL
// statement translated once.
#include "plsqlinterpreter.h"

#include <algorithm>

#include "catalog.h"
#include "commands.h"

namespace ocisub {
namespace pl {

namespace {

const char* const kExpectStatement =
    "begin case declare exit for goto if loop mod null pragma raise return select update while with "
    "<an identifier> <a double-quoted delimited-identifier> <a bind variable> << close current delete "
    "fetch lock insert open rollback savepoint set sql execute commit forall merge pipe";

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

}  // namespace

void CompileFailure(const Token& at, const std::string& text, const char* ignored) {
  std::string where = "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ":\n";
  throw OraError(6550, "ORA-06550: " + where + text + "\nORA-06550: " + where + ignored);
}

void Interpreter::CompileHeader(const std::string& owner, size_t start) {
  FPos = start;
  FFunction = Accept("FUNCTION");
  if (!FFunction) Expect("PROCEDURE");
  FUnitName = Word();
  if (Accept(".")) FUnitName = Word();
  FUnitQualified = "\"" + owner + "." + (FPackage ? FPackage->name : FUnitName) + "\"";
  FScopes.emplace_back();
  FParameters = ParameterList();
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

std::vector<Parameter> Interpreter::ParameterList() {
  std::vector<Parameter> list;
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
      list.push_back(std::move(p));
    } while (Accept(","));
    Expect(")");
  }
  return list;
}

void Interpreter::CompileBody() {
  FBody = Block("", true);
  Accept(";");
  if (!FPackage && !AtEnd()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "end-of-file"}));
}

void Interpreter::Expect(std::string_view w) {
  if (!Accept(w)) {
    const Token& t = Peek();
    CompileFailure(t, PlsMessage(103, {AtEnd() ? "end-of-file" : t.text, std::string(w)}));
  }
}

std::string Interpreter::Word() {
  const Token& t = Peek();
  if (!t.IsWord()) CompileFailure(t, PlsMessage(103, {AtEnd() ? "end-of-file" : t.text, "<an identifier>"}));
  ++FPos;
  return NameOf(t);
}

int Interpreter::Lookup(const std::string& name) const {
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

std::unique_ptr<Node> Interpreter::Block(const std::string& label, bool unitBody) {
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

Handler Interpreter::HandlerClause() {
  Handler h;
  do {
    const Token& t = Peek();
    std::string package;
    int packaged = -1;
    if (PackageException(package, packaged)) {
      const Variable& v = PackageFor(FSession, package.substr(0, package.find('.')), package.substr(package.find('.') + 1))
                              ->vars[static_cast<size_t>(packaged - kPackageSlots)];
      if (v.exceptionCode) h.codes.push_back(v.exceptionCode);
      else h.packaged.push_back({package, packaged});
      continue;
    }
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

void Interpreter::Declarations(Node& block) {
  while (!At("BEGIN") && !(FPackageMode && At("END"))) {
    if (AtEnd()) CompileFailure(Peek(), PlsMessage(103, {"end-of-file", "begin"}));
    if (FPackageMode && (At("PROCEDURE") || At("FUNCTION"))) {
      SkipSubprogram(block);
      continue;
    }
    if (FPackageMode && Accept("CURSOR")) {
      // Compiled when first used: the package's variables are all known then.
      Variable v;
      v.name = Word();
      if (At("(") || At("RETURN")) CompileFailure(Peek(), PlsMessage(999, {"cursors of packages with parameters or RETURN types"}));
      Expect("IS");
      PackageState::PackageCursor pc;
      pc.inBody = FPackageMode == 2;
      pc.from = FPos;
      pc.to = StatementEnd();
      FPos = pc.to;
      Expect(";");
      v.packageCursor = static_cast<int>(FPackage->cursors.size());
      FPackage->cursors.push_back(std::move(pc));
      Declare(block, std::move(v), nullptr);
      continue;
    }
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
    if (Accept("TYPE")) {
      TypeDeclaration(block);
      continue;
    }
    if (At("PROCEDURE") || At("FUNCTION")) {
      LocalSubprogram();
      continue;
    }
    for (const char* word : {"SUBTYPE"})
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
    if (const Variable* type = CollectionTypeAt()) {
      if (v.constant || !At(";")) CompileFailure(Peek(), PlsMessage(999, {"tables with initial values"}));
      Expect(";");
      v.collection = true;
      v.elementType = type->elementType;
      v.elementBoolean = type->elementBoolean;
      Declare(block, std::move(v), nullptr);
      continue;
    }
    if (std::shared_ptr<const RecordType> type = RecordTypeAt()) {
      if (v.constant || !At(";")) CompileFailure(Peek(), PlsMessage(999, {"records with initial values"}));
      Expect(";");
      DeclareRecord(block, name, type);
      continue;
    }
    TypeOf(v);
    if (Accept("NOT")) {
      Expect("NULL");
      v.notNull = true;
    }
    ExpressionPtr init;
    if (Accept(":=") || Accept("DEFAULT")) {
      size_t from = FPos;
      size_t to = StatementEnd();
      CheckKind(v, from, to);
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

void Interpreter::CursorDeclaration(Node& block) {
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
  FCursors.push_back(cursor.get());
  FOwnedCursors.push_back(std::move(cursor));
  Declare(block, std::move(v), nullptr);
}

SqlTranslation Interpreter::CursorQuery(size_t from, size_t to) {
  SqlTranslation sql = Translate(from, to, false);
  if (sql.kind != SqlKind::Query) CompileFailure(FTokens[from], PlsMessage(103, {FTokens[from].text, "select"}));
  if (!sql.intoBinds.empty()) CompileFailure(FTokens[from], "PLS-00103: a cursor's query takes no INTO clause");
  return sql;
}

int Interpreter::PackageCursorIndex(const std::shared_ptr<PackageState>& state, int index) const {
  PackageState::PackageCursor& pc = state->cursors[static_cast<size_t>(index)];
  if (!pc.cursor) {
    NoBinds none;
    Interpreter compiler(FSession, pc.inBody ? state->bodyTokens : state->headerTokens, none);
    compiler.FPackage = state.get();
    compiler.FScopes.emplace_back();
    auto cursor = std::make_unique<Cursor>();
    cursor->sql = compiler.CursorQuery(pc.from, pc.to);
    for (std::string& param : cursor->sql.params)
      if (param[0] == kVariableMark && std::stoi(param.substr(1)) >= kPackageSlots)
        param = std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
                std::to_string(std::stoi(param.substr(1)) - kPackageSlots);
    pc.cursor = std::move(cursor);
  }
  FHeldPackages.push_back(state);
  for (size_t i = 0; i < FCursors.size(); ++i)
    if (FCursors[i] == pc.cursor.get()) return static_cast<int>(i);
  FCursors.push_back(pc.cursor.get());
  return static_cast<int>(FCursors.size() - 1);
}

int Interpreter::PackageCursorNamed(size_t at, size_t& length) const {
  const Token& t = FTokens[at];
  if (!t.IsWord()) return -1;
  int slot = Lookup(NameOf(t));
  if (slot >= 0) {
    if (!FPackage || Var(slot).packageCursor < 0) return -1;
    length = 1;
    return PackageCursorIndex(PackageFor(FSession, FPackage->owner, FPackage->name), Var(slot).packageCursor);
  }
  if (at + 2 >= FTokens.size() || !FTokens[at + 1].Is(".") || !FTokens[at + 2].IsWord() ||
      !FindObject(FSession, FSession.User(), NameOf(t), "PACKAGE"))
    return -1;
  std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.User(), NameOf(t));
  auto it = state->names.find(NameOf(FTokens[at + 2]));
  if (it == state->names.end() || !state->published.count(it->first)) return -1;
  const Variable& v = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
  if (v.packageCursor < 0) return -1;
  length = 3;
  return PackageCursorIndex(state, v.packageCursor);
}

int Interpreter::CursorAt() {
  const Token& t = Peek();
  size_t length = 0;
  if (int index = PackageCursorNamed(FPos, length); index >= 0) {
    FPos += length;
    return index;
  }
  std::string name = Word();
  int slot = Lookup(name);
  if (slot < 0 || Var(slot).cursor < 0) CompileFailure(t, PlsMessage(201, {name}));
  return Var(slot).cursor;
}

void Interpreter::CursorArguments(Node& node, size_t to) {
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

std::unique_ptr<Node> Interpreter::CursorStatement(std::unique_ptr<Node> node) {
  if (Accept("OPEN")) {
    node->op = Op::Open;
    node->cursor = CursorAt();
    CursorArguments(*node, StatementEnd());
  } else if (Accept("FETCH")) {
    node->op = Op::Fetch;
    node->cursor = CursorAt();
    Expect("INTO");
    do {
      for (std::string& target : Targets()) node->outputs.push_back(std::move(target));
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

std::unique_ptr<Node> Interpreter::CursorForLoop(std::unique_ptr<Node> node, const std::string& record) {
  node->op = Op::CursorFor;
  size_t loop = Find({"LOOP"});
  if (At("(")) {
    if (!FTokens[loop - 1].Is(")")) CompileFailure(FTokens[loop], PlsMessage(103, {"loop", ")"}));
    auto cursor = std::make_unique<Cursor>();
    cursor->sql = CursorQuery(FPos + 1, loop - 1);
    node->cursor = static_cast<int>(FCursors.size());
    FCursors.push_back(cursor.get());
    FOwnedCursors.push_back(std::move(cursor));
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
  // The record itself, for copying it whole.
  Variable row;
  row.name = record;
  row.fields = node->fields;
  auto type = std::make_shared<RecordType>();
  for (int field : node->fields) {
    RecordField f;
    f.variable = Var(field);
    f.variable.name = f.variable.name.substr(record.size() + 1);
    type->push_back(std::move(f));
  }
  row.recordType = std::move(type);
  scope[record] = static_cast<int>(FVars.size());
  FVars.push_back(std::move(row));
  FScopes.push_back(std::move(scope));
  node = LoopBody(std::move(node));
  FScopes.pop_back();
  return node;
}

void Interpreter::Declare(Node& block, Variable v, ExpressionPtr init) {
  int slot = static_cast<int>(FVars.size());
  FScopes.back()[v.name] = slot;
  FVars.push_back(std::move(v));
  block.declared.push_back(slot);
  block.inits.push_back(std::move(init));
}

void Interpreter::LocalSubprogram() {
  auto sub = std::make_unique<LocalSub>();
  sub->function = Accept("FUNCTION");
  if (!sub->function) Expect("PROCEDURE");
  const Token& nameToken = Peek();
  sub->name = Word();
  size_t outer = FScopes.size() - 1;  // a reference would not survive the scope of the parameters
  auto declared = FScopes[outer].find(sub->name);
  int index = -1;
  if (declared != FScopes[outer].end()) {
    const Variable& v = Var(declared->second);
    // Only a forward declaration may come before the definition.
    if (v.sub < 0 || FSubs[static_cast<size_t>(v.sub)]->body)
      CompileFailure(nameToken, "PLS-00305: previous use of '" + sub->name + "' conflicts with this use");
    index = v.sub;
  }
  sub->first = static_cast<int>(FVars.size());
  FScopes.emplace_back();
  sub->params = ParameterList();
  if (sub->function) {
    Expect("RETURN");
    Variable result;
    ParameterType(result);
    sub->result = result.type;
    sub->resultBoolean = result.boolean;
  }
  LocalSub* current = sub.get();
  if (index < 0) {
    // Declared before its body, so that it may call itself.
    index = static_cast<int>(FSubs.size());
    FSubs.push_back(nullptr);
    Variable v;
    v.name = sub->name;
    v.sub = index;
    FScopes[outer][sub->name] = static_cast<int>(FVars.size());
    FVars.push_back(std::move(v));
  }
  bool forward = Accept(";");
  if (!forward && !Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as ;"}));
  if (forward && FSubs[static_cast<size_t>(index)]) CompileFailure(nameToken, "PLS-00305: previous use of '" + sub->name + "' conflicts with this use");
  FSubs[static_cast<size_t>(index)] = std::move(sub);
  if (!forward) {
    // The body is compiled as a unit of its own inside this one.
    struct Context {
      Interpreter& self;
      bool function = self.FFunction;
      OraType result = self.FResultType;
      bool boolean = self.FResultBoolean;
      std::string name = self.FUnitName;
      std::vector<std::string> labels = std::move(self.FLoopLabels);
      int handlers = self.FHandlerDepth;
      ~Context() {
        self.FFunction = function;
        self.FResultType = result;
        self.FResultBoolean = boolean;
        self.FUnitName = name;
        self.FLoopLabels = std::move(labels);
        self.FHandlerDepth = handlers;
      }
    } context{*this};
    FFunction = current->function;
    FResultType = current->result;
    FResultBoolean = current->resultBoolean;
    FUnitName = current->name;
    FLoopLabels.clear();
    FHandlerDepth = 0;
    current->body = Block("", true);
    Expect(";");
  }
  FScopes.pop_back();
  current->last = static_cast<int>(FVars.size());
}

std::shared_ptr<const RecordType> Interpreter::RecordTypeAt() {
  const Token& t = Peek();
  if (!t.IsWord()) return nullptr;
  auto rowOf = [](const std::vector<ColumnDesc>& columns) {
    auto type = std::make_shared<RecordType>();
    for (const ColumnDesc& c : columns) {
      RecordField f;
      f.variable.name = c.name;
      f.variable.type = c.type;
      type->push_back(std::move(f));
    }
    return type;
  };
  if (!Peek(1).Is("%") && !Peek(1).Is(".")) {
    int slot = Lookup(NameOf(t));
    if (slot < 0 || !Var(slot).isType) return nullptr;
    ++FPos;
    return Var(slot).recordType;
  }
  bool qualified = Peek(1).Is(".");
  if (qualified ? !(Peek(3).Is("%") && Peek(4).Is("ROWTYPE")) : !(Peek(2).Is("ROWTYPE") || Peek(2).Is("TYPE")))
    return nullptr;
  if (!qualified) {
    int slot = Lookup(NameOf(t));
    if (Peek(2).Is("TYPE")) {  // record%TYPE; any other %TYPE is the scalar's
      if (slot < 0 || !Var(slot).IsRecord()) return nullptr;
      FPos += 3;
      return Var(slot).recordType;
    }
    if (slot >= 0 && Var(slot).cursor >= 0) {
      FPos += 3;
      return rowOf(FCursors[static_cast<size_t>(Var(slot).cursor)]->sql.columns);
    }
  }
  std::string schema = qualified ? NameOf(t) : std::string(), table = NameOf(qualified ? Peek(2) : t);
  std::optional<TableRef> found = FindTable(FSession, schema, table);
  if (!found) CompileFailure(t, PlsMessage(201, {qualified ? schema + "." + table : table}));
  std::vector<ColumnDesc> columns;
  for (const CatalogColumn& c : found->columns) columns.push_back(c.desc);
  FPos += qualified ? 5 : 3;
  return rowOf(columns);
}

void Interpreter::TypeDeclaration(Node& block) {
  std::string name = Word();
  Expect("IS");
  if (Accept("TABLE")) {
    Expect("OF");
    Variable v;
    v.name = name;
    v.isType = true;
    v.collection = true;
    Variable element;
    TypeOf(element);
    v.elementType = element.type;
    v.elementBoolean = element.boolean;
    if (Accept("NOT")) Expect("NULL");
    // Only tables indexed by integers: nested tables and VARRAYs need
    // constructors this library does not have.
    if (!Accept("INDEX")) CompileFailure(Peek(), PlsMessage(999, {"nested tables"}));
    Expect("BY");
    if (!Accept("BINARY_INTEGER") && !Accept("PLS_INTEGER")) CompileFailure(Peek(), PlsMessage(999, {"tables indexed by text"}));
    Expect(";");
    Declare(block, std::move(v), nullptr);
    return;
  }
  if (!At("RECORD")) CompileFailure(Peek(), PlsMessage(999, {"collection and REF CURSOR types"}));
  ++FPos;
  Expect("(");
  auto type = std::make_shared<RecordType>();
  do {
    RecordField f;
    const Token& fieldToken = Peek();
    f.variable.name = Word();
    for (const RecordField& other : *type)
      if (other.variable.name == f.variable.name)
        CompileFailure(fieldToken, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
    if (RecordTypeAt()) CompileFailure(fieldToken, PlsMessage(999, {"records inside records"}));
    TypeOf(f.variable);
    if (Accept("NOT")) {
      Expect("NULL");
      f.variable.notNull = true;
    }
    if (Accept(":=") || Accept("DEFAULT")) {
      f.from = FPos;
      f.to = Find({",", ")"});
      FPos = f.to;
    } else if (f.variable.notNull) {
      CompileFailure(fieldToken, "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
    }
    type->push_back(std::move(f));
  } while (Accept(","));
  Expect(")");
  Expect(";");
  Variable v;
  v.name = name;
  v.isType = true;
  v.recordType = std::move(type);
  Declare(block, std::move(v), nullptr);
}

const Variable* Interpreter::CollectionTypeAt() {
  static const Variable charArr = [] {
    Variable v;
    v.isType = true;
    v.collection = true;
    v.elementType = OraType::Varchar2(32767);
    return v;
  }();
  if (At("DBMS_OUTPUT") && Peek(1).Is(".") && (Peek(2).Is("CHARARR") || Peek(2).Is("DBMSOUTPUT_LINESARRAY"))) {
    FPos += 3;
    return &charArr;
  }
  if (!Peek().IsWord() || Peek(1).Is(".") || Peek(1).Is("%")) return nullptr;
  int slot = Lookup(NameOf(Peek()));
  if (slot < 0 || !Var(slot).isType || !Var(slot).collection) return nullptr;
  ++FPos;
  return &Var(slot);
}

int Interpreter::CollectionAt(size_t at) const {
  if (!FTokens[at].IsWord()) return -1;
  int slot = Lookup(NameOf(FTokens[at]));
  return slot >= 0 && Var(slot).IsCollection() ? slot : -1;
}

bool Interpreter::CollectionStatement(Node& node, size_t from, size_t to) {
  int slot = CollectionAt(from);
  if (slot < 0) return false;
  const Variable& v = Var(slot);
  node.slot = slot;
  // v.DELETE [(i)]
  if (from + 2 < to && FTokens[from + 1].Is(".") && FTokens[from + 2].Is("DELETE")) {
    node.op = Op::DeleteElements;
    if (from + 3 < to) {
      if (!FTokens[from + 3].Is("(") || !FTokens[to - 1].Is(")") || to - 1 <= from + 4)
        CompileFailure(FTokens[from + 3], PlsMessage(103, {FTokens[from + 3].text, ";"}));
      node.exprs.push_back(Compile(from + 4, to - 1));
    }
    return true;
  }
  // v(i) := value
  if (from + 1 >= to || !FTokens[from + 1].Is("(")) CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
  size_t close = from + 1;
  for (int depth = 0; close < to; ++close) {
    if (FTokens[close].Is("(")) ++depth;
    if (FTokens[close].Is(")") && --depth == 0) break;
  }
  if (close + 1 >= to || !FTokens[close + 1].Is(":=") || close == from + 2)
    CompileFailure(FTokens[from], PlsMessage(103, {FTokens[from].text, ":="}));
  Variable element;
  element.type = v.elementType;
  element.boolean = v.elementBoolean;
  node.op = Op::SetElement;
  node.exprs.push_back(Compile(from + 2, close));
  CheckKind(element, close + 2, to);
  node.exprs.push_back(CompileValue(close + 2, to, element));
  return true;
}

int Interpreter::DeclareRecord(Node& block, const std::string& name, const std::shared_ptr<const RecordType>& type) {
  Variable record;
  record.name = name;
  record.recordType = type;
  for (const RecordField& f : *type) {
    Variable field = f.variable;
    field.name = name + "." + f.variable.name;
    ExpressionPtr init = f.to > f.from ? CompileValue(f.from, f.to, field) : nullptr;
    record.fields.push_back(static_cast<int>(FVars.size()));
    Declare(block, std::move(field), std::move(init));
  }
  int slot = static_cast<int>(FVars.size());
  Declare(block, std::move(record), nullptr);
  return slot;
}

std::vector<std::string> Interpreter::Targets() {
  const Token& t = Peek();
  if (t.kind == TokenKind::Bind) {
    ++FPos;
    return {t.upper};
  }
  std::string name = Word();
  if (At(".") && Peek(1).IsWord()) {
    ++FPos;
    name += "." + Word();
  }
  int slot = Lookup(name);
  std::vector<int> slots;
  if (slot >= 0 && Var(slot).IsRecord()) slots = Var(slot).fields;
  else if (slot >= 0 && Var(slot).IsValue()) slots = {slot};
  else CompileFailure(t, PlsMessage(201, {name}));
  std::vector<std::string> targets;
  for (int s : slots) {
    if (Var(s).constant)
      CompileFailure(t, "PLS-00403: expression '" + name + "' cannot be used as an INTO-target of a SELECT/FETCH statement");
    targets.push_back(std::string(1, kVariableMark) + std::to_string(s));
  }
  return targets;
}

void Interpreter::ParameterType(Variable& v) {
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

void Interpreter::TypeOf(Variable& v) {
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

size_t Interpreter::StatementEnd() const {
  int depth = 0;
  for (size_t i = FPos; i < FTokens.size() - 1; ++i) {
    if (FTokens[i].Is("(")) ++depth;
    if (FTokens[i].Is(")")) --depth;
    if (depth == 0 && FTokens[i].Is(";")) return i;
  }
  CompileFailure(FTokens.back(), PlsMessage(103, {"end-of-file", ";"}));
}

size_t Interpreter::Find(std::initializer_list<std::string_view> words) const {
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

std::vector<Token> Interpreter::Rewrite(size_t from, size_t to, bool sql) const {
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
    // package cursor%ATTRIBUTE
    size_t length = 0;
    if (t.IsWord() && !afterDot && i + 2 < to && (FTokens[i + 1].Is("%") || (i + 3 < to && FTokens[i + 3].Is("%")))) {
      int index = PackageCursorNamed(i, length);
      if (index >= 0 && i + length + 1 < to && FTokens[i + length].Is("%") && FTokens[i + length + 1].IsWord()) {
        Token b = t;
        b.kind = TokenKind::Bind;
        b.upper = std::string(1, kCursorMark) + std::to_string(index) + "%" + FTokens[i + length + 1].upper;
        out.push_back(b);
        i += length + 1;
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
      if (slot >= 0 && intoList && Var(slot).IsRecord()) {
        for (int field : Var(slot).fields) {
          if (out.back().kind == TokenKind::Bind) {
            Token comma = t;
            comma.kind = TokenKind::Symbol;
            comma.text = comma.upper = ",";
            out.push_back(comma);
          }
          Token b = t;
          b.kind = TokenKind::Bind;
          b.upper = std::string(1, kVariableMark) + std::to_string(field);
          out.push_back(b);
        }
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

SqlTranslation Interpreter::Translate(size_t from, size_t to, bool expression) {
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
      if (v.sub >= 0 && FSubs[static_cast<size_t>(v.sub)]->function) {
        const LocalSub& sub = *FSubs[static_cast<size_t>(v.sub)];
        LocalFunction& f = names.functions[name];
        f.target = LocalFunctionTarget(v.sub);
        f.result = sub.resultBoolean ? OraType::Number(1, 0) : sub.result;
        f.maxArgs = sub.params.size();
        for (size_t i = 0; i < sub.params.size(); ++i) {
          if (!sub.params[i].defaultValue) f.minArgs = i + 1;
          f.params.push_back(sub.params[i].name);
          f.defaults.push_back(sub.params[i].defaultValue != nullptr);
        }
      }
      if (v.IsCollection()) {
        std::string target = std::string(1, kLocalMark) + "." + std::to_string(FSerial) + ".#" + std::to_string(slot);
        LocalFunction element{target, v.elementBoolean ? OraType::Number(1, 0) : v.elementType, 1, 1};
        names.functions[name] = element;
        for (const char* method : {"COUNT", "FIRST", "LAST", "EXISTS", "NEXT", "PRIOR"}) {
          bool takesIndex = method[0] == 'E' || method[0] == 'N' || method[0] == 'P';
          names.functions[name + "." + method] =
              LocalFunction{target + "." + method, OraType::Number(38, 0), takesIndex ? 1u : 0u, takesIndex ? 1u : 0u};
        }
        continue;
      }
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

int Interpreter::BooleanKind(size_t from, size_t to) const {
  if (to != from + 1) {
    // A comparison or a logical operator outside parentheses and CASEs makes
    // a condition; arithmetic or concatenation alone a value.
    if (to > from + 2 && FTokens[from].Is("(")) {
      int depth = 0;
      size_t close = from;
      for (; close < to; ++close) {
        if (FTokens[close].Is("(")) ++depth;
        else if (FTokens[close].Is(")") && --depth == 0) break;
      }
      if (close == to - 1) return BooleanKind(from + 1, to - 1);
    }
    static const char* const kConditions[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">=", "LIKE",
                                              "IN", "BETWEEN", "IS", "AND", "OR", "NOT"};
    static const char* const kValues[] = {"+", "-", "*", "/", "||", "**"};
    int depth = 0;
    bool value = false;
    for (size_t i = from; i < to; ++i) {
      const Token& t = FTokens[i];
      if (t.Is("(") || t.Is("CASE")) ++depth;
      else if (t.Is(")") || t.Is("END")) --depth;
      if (depth != 0 || t.kind == TokenKind::String) continue;
      for (const char* c : kConditions)
        if (t.Is(c)) return 1;
      for (const char* v : kValues)
        if (t.Is(v)) value = true;
    }
    return value ? 0 : -1;
  }
  const Token& t = FTokens[from];
  if (t.kind == TokenKind::Number || t.kind == TokenKind::String) return 0;
  if (!t.IsWord() || t.Is("NULL")) return -1;
  int slot = Lookup(NameOf(t));
  if (slot >= 0) return Var(slot).IsValue() ? Var(slot).boolean : -1;
  return t.Is("TRUE") || t.Is("FALSE") ? 1 : -1;
}

ExpressionPtr Interpreter::CompileCondition(size_t from, size_t to) {
  if (BooleanKind(from, to) == 0) CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
  return Compile(from, to);
}

void Interpreter::CheckKind(const Variable& target, size_t from, size_t to) const {
  int kind = BooleanKind(from, to);
  if (kind >= 0 && kind != static_cast<int>(target.boolean))
    CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
}

ExpressionPtr Interpreter::Compile(size_t from, size_t to) {
  auto e = std::make_unique<Expression>();
  e->sql = Translate(from, to, true);
  CompileNative(from, to, *e);
  return e;
}

ExpressionPtr Interpreter::CompileValue(size_t from, size_t to, const Variable& v) {
  ExpressionPtr e = Compile(from, to);
  if (!v.boolean) {
    e->sql.sql = "SELECT " + StoreExpression(e->sql.sql.substr(7), v.type);
    // A whole number keeps its digits in a NUMBER of no negative scale;
    // the store decides the rest.
    const OraType& t = v.type;
    if (!t.IsNumber() || (t.scale < 0 && t.scale != -127)) e->native.clear();
    else if (t.precision > 0) e->nativeDigits = t.precision - (t.scale == -127 ? 0 : t.scale);
    if (t.precision > 0 && e->nativeDigits <= 0) e->native.clear();
  }
  return e;
}

NodeList Interpreter::Statements() {
  NodeList list;
  while (!(At("END") || At("ELSIF") || At("ELSE") || At("EXCEPTION") || At("WHEN"))) {
    if (AtEnd()) CompileFailure(Peek(), PlsMessage(103, {"end-of-file", kExpectStatement}));
    list.push_back(Statement());
  }
  if (list.empty()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, kExpectStatement}));
  return list;
}

std::unique_ptr<Node> Interpreter::Statement() {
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
      node->exprs.push_back(CompileCondition(FPos, then));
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
    node->exprs.push_back(CompileCondition(FPos, loop));
    FPos = loop;
    return LoopBody(std::move(node));
  }
  if (Accept("FOR")) {
    node->op = Op::For;
    const Token& nameToken = Peek();
    std::string name = Word();
    Expect("IN");
    size_t length = 0;
    if (!At("REVERSE") && (At("(") || (Peek().IsWord() && Lookup(NameOf(Peek())) >= 0 &&
                                        Var(Lookup(NameOf(Peek()))).cursor >= 0) ||
                            PackageCursorNamed(FPos, length) >= 0))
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
      node->exprs.push_back(CompileCondition(FPos, end));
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
    if (PackageException(node->target, node->slot)) {
      Expect(";");
      return node;
    }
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

std::unique_ptr<Node> Interpreter::CaseStatement(std::unique_ptr<Node> node) {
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

std::unique_ptr<Node> Interpreter::LoopBody(std::unique_ptr<Node> node) {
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

void Interpreter::SimpleStatement(Node& node, size_t from, size_t to) {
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
  if (CollectionStatement(node, from, to)) return;
  if (first.IsWord() && from + 3 < to && FTokens[from + 1].Is(".") && FTokens[from + 2].IsWord() &&
      FTokens[from + 3].Is(":=")) {
    int field = Lookup(NameOf(first) + "." + NameOf(FTokens[from + 2]));
    if (field >= 0 && Var(field).IsValue()) {
      node.op = Op::Assign;
      node.slot = field;
      node.exprs.push_back(CompileValue(from + 4, to, Var(field)));
      return;
    }
    int record = Lookup(NameOf(first));
    if (record >= 0 && Var(record).IsRecord())
      CompileFailure(FTokens[from + 2], "PLS-00302: component '" + NameOf(FTokens[from + 2]) + "' must be declared");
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
    if (slot >= 0 && Var(slot).IsRecord()) return RecordAssignment(node, slot, from + 2, to);
    if (slot < 0 || !Var(slot).IsValue()) CompileFailure(first, PlsMessage(201, {name}));
    if (Var(slot).constant)
      CompileFailure(first, "PLS-00363: expression '" + name + "' cannot be used as an assignment target");
    node.op = Op::Assign;
    node.slot = slot;
    CheckKind(Var(slot), from + 2, to);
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
  if (first.Is("LOCK") && from + 1 < to && FTokens[from + 1].Is("TABLE")) {
    // Run by the command layer when reached, as a client's LOCK TABLE.
    node.op = Op::Command;
    node.tokens.assign(FTokens.begin() + static_cast<std::ptrdiff_t>(from), FTokens.begin() + static_cast<std::ptrdiff_t>(to));
    Token end;
    end.offset = FTokens[to].offset;
    node.tokens.push_back(end);
    try {
      CheckLockTable(FSession, node.tokens);
    } catch (const OraError& e) {
      const Token& at = e.Offset() >= 0 ? TokenAt(FTokens, e.Offset(), from) : first;
      CompileFailure(at, "PL/SQL: " + e.Message(), "PL/SQL: SQL Statement ignored");
    }
    return;
  }
  if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE") || first.Is("MERGE")) {
    node.op = Op::Dml;
    node.sql = Translate(from, to, false);
    CheckTargets(first, node.sql.returningBinds);
    FHasDml = true;
    return;
  }
  if (first.IsWord()) return Call(node, from, to);
  CompileFailure(first, PlsMessage(103, {first.text, kExpectStatement}));
}

void Interpreter::RecordAssignment(Node& node, int slot, size_t from, size_t to) {
  const Token& source = FTokens[from];
  int other = to == from + 1 && source.IsWord() ? Lookup(NameOf(source)) : -1;
  if (other < 0 || !Var(other).IsRecord() || Var(other).fields.size() != Var(slot).fields.size())
    CompileFailure(source, "PLS-00382: expression is of wrong type");
  node.op = Op::CopyRecord;
  node.fields = Var(slot).fields;
  node.sources = Var(other).fields;
}

void Interpreter::CheckTargets(const Token& at, const std::vector<std::string>& targets) {
  for (const std::string& t : targets)
    if (!t.empty() && t[0] == kVariableMark && Var(std::stoi(t.substr(1))).constant)
      CompileFailure(at, "PLS-00403: expression '" + Var(std::stoi(t.substr(1))).name +
                             "' cannot be used as an INTO-target of a SELECT/FETCH statement");
}

void Interpreter::Call(Node& node, size_t from, size_t to) {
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
                                     {"DBMS_OUTPUT.GET_LINES", Op::GetLines, 2, 2},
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
    if (b.op == Op::GetLines) {
      // GET_LINES(table, count): the lines go into a PL/SQL table of text.
      // GET_LINES(:lines, count): into a host array bound as a PL/SQL table.
      auto [a, z] = args[0];
      if (z == a + 1 && FTokens[a].kind == TokenKind::Bind && FContext.IsTableBound(FTokens[a].upper))
        node.target = FTokens[a].upper;
      else
        node.slot = z == a + 1 ? CollectionAt(a) : -1;
      if (node.slot < 0 && node.target.empty())
        CompileFailure(FTokens[a], "PLS-00306: wrong number or types of arguments in call to 'GET_LINES'");
    }
    if (b.op == Op::GetLine || b.op == Op::GetLines) {
      for (const auto& [a, z] : args) {
        if (b.op == Op::GetLines && a == args[0].first) continue;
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
  if (int local = name.find('.') == std::string::npos ? Lookup(name) : -1; local >= 0 && Var(local).sub >= 0) {
    const LocalSub& sub = *FSubs[static_cast<size_t>(Var(local).sub)];
    if (sub.function) CompileFailure(first, "PLS-00221: '" + name + "' is not a procedure or is undefined");
    node.op = Op::CallLocal;
    node.code = Var(local).sub;
    BindArguments(node, first, name, sub.params, [&](int slot) { return Var(slot).type; }, args);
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

void Interpreter::CallProcedure(Node& node, const Token& at, const std::string& owner, const std::string& unit,
                   const std::vector<std::pair<size_t, size_t>>& args, PackageState* package) {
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
  int bestScore = 0;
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
      // Of overloads taking as many arguments, the one whose parameter
      // types the arguments fit best.
      int score = starts.size() == 1 ? 0 : callee->OverloadScore(ArgumentTypes(args), ArgumentNames(args));
      if (!found || score > bestScore) {
        found = std::move(callee);
        bestScore = score;
        node.code = static_cast<int>(start);
      }
    }
  }
  if (!found && package) CompileFailure(at, "PLS-00306: wrong number or types of arguments in call to '" + unit + "'");
  if (!found) CompileFailure(at, "PLS-00221: '" + unit + "' is not a procedure or is undefined");
  Interpreter& callee = *found;
  if (package) node.target = package->name;
  node.op = Op::CallUnit;
  node.owner = owner;
  node.unit = unit;
  BindArguments(node, at, unit, callee.Parameters(), [&](int slot) { return callee.Var(slot).type; }, args);
}

std::vector<OraType> Interpreter::ArgumentTypes(const std::vector<std::pair<size_t, size_t>>& args) {
  std::vector<OraType> types;
  for (const auto& [a, z] : args) types.push_back(Compile(a, z)->sql.columns[0].type);
  return types;
}

std::vector<std::string> Interpreter::ArgumentNames(const std::vector<std::pair<size_t, size_t>>& args) const {
  std::vector<std::string> names;
  for (const auto& [a, z] : args) names.push_back(a >= 2 && FTokens[a - 1].Is("=>") ? NameOf(FTokens[a - 2]) : std::string());
  return names;
}

int Interpreter::OverloadScore(const std::vector<OraType>& types, const std::vector<std::string>& names) const {
  // Families of types an argument converts within without a question.
  auto family = [](const OraType& t) {
    if (t.typeUnknown) return -1;
    if (t.IsNumber()) return 1;
    if (t.IsString()) return 2;
    if (t.IsDate() || t.IsTimestamp()) return 3;
    return 100 + static_cast<int>(t.code);
  };
  int score = 0;
  for (size_t k = 0; k < types.size(); ++k) {
    size_t index = k;
    if (k < names.size() && !names[k].empty())
      for (size_t i = 0; i < FParameters.size(); ++i)
        if (FParameters[i].name == names[k]) index = i;
    if (index >= FParameters.size()) continue;
    int have = family(types[k]), want = family(Var(FParameters[index].slot).type);
    if (have >= 0 && have == want) ++score;
  }
  return score;
}

void Interpreter::BindArguments(Node& node, const Token& at, const std::string& unit, const std::vector<Parameter>& params,
                                const std::function<OraType(int)>& typeOf,
                                const std::vector<std::pair<size_t, size_t>>& args) {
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
  for (size_t i = 0; i < params.size(); ++i) {
    const Parameter& p = params[i];
    node.outputTypes.push_back(typeOf(p.slot));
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

}  // namespace pl
}  // namespace ocisub
