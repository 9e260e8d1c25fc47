// The PL/SQL compiler: declarations, statements and calls read from the
// tokens into the tree the runtime walks, each expression and SQL
// statement translated once.
#include "plsql/plsqlinterpreter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "database/catalog.h"
#include "database/privileges.h"
#include "objects/objtypes.h"
#include "sql/commands.h"
#include "sql/sqlfunctions.h"

namespace ocisub {
namespace pl {

namespace {

// The list of words that could start a statement, put into message 103 as what was expected.
// Statements uses it for an empty list, for a label with nothing after it and for text that ends
// too early; SimpleStatement uses it for a token that can start nothing.
const char* const kCompilerExpectsStatement =
    "begin case declare exit for goto if loop mod null pragma raise return select update while with "
    "<an identifier> <a double-quoted delimited-identifier> <a bind variable> << close current delete "
    "fetch lock insert open rollback savepoint set sql execute commit forall merge pipe";

// Finds the token an error offset belongs to: the last one from `from` on that starts at or before
// the offset. With tokens at offsets 10, 14 and 20, an offset of 16 gives the token at 14. When no
// token qualifies, the token at `from` is returned, so `from` has to be a valid index.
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
      {"CASE_NOT_FOUND", 6592},  {"NOT_LOGGED_ON", 1012},   {"ROWTYPE_MISMATCH", 6504},
      {"COLLECTION_IS_NULL", 6531}, {"SUBSCRIPT_OUTSIDE_LIMIT", 6532}, {"SUBSCRIPT_BEYOND_COUNT", 6533}};
  return names;
}

// The family of types a value converts within without a question: numbers,
// text, dates; -1 when unknown (a bind), others each their own.
int TypeFamily(const OraType& t) {
  // Callers take -1 as "fits anything": RowFits counts a mismatch when both families are known,
  // and the overload scores add a point when the argument's family is known and equal.
  if (t.typeUnknown) return -1;
  if (t.IsNumber()) return 1;
  if (t.IsString()) return 2;
  if (t.IsDate() || t.IsTimestamp()) return 3;
  // The 100 keeps a type code of 1, 2 or 3 from being taken for a number, text or a date. Two such
  // types are of one family when their codes are equal.
  return 100 + static_cast<int>(t.code);
}

}  // namespace

// Raises a syntax error as a single ORA-06550 block, where CompileFailure writes two. Text
// literals get their quotes back in the message. Translate comes here for an empty expression and
// for an operand that is missing.
void SyntaxFailure(const Token& at) {
  std::string symbol = at.kind == TokenKind::End ? "end-of-file" : at.kind == TokenKind::String ? "'" + at.text + "'" : at.text;
  throw OraError(6550, "ORA-06550: line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ":\n" +
                           PlsMessage(103, {symbol, "( - + case mod new not null <an identifier>\n"
                                                    "   <a double-quoted delimited-identifier> <a bind variable>\n"
                                                    "   <a number> <a single-quoted SQL string>"}));
}

// Raises ORA-06550 with two blocks at the same position: the error itself, then what was ignored
// because of it. Declarations looks for the start of the second block to replace it with one of
// its own, so the "\nORA-06550: " between them has to stay as it is. Control does not come back
// from here.
void CompileFailure(const Token& at, const std::string& text, const char* ignored) {
  std::string where = "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ":\n";
  throw OraError(6550, "ORA-06550: " + where + text + "\nORA-06550: " + where + ignored);
}

// Reads a unit's heading from token `start` up to and including IS or AS, and leaves FPos on the
// first declaration, where CompileBody goes on. CallProcedure runs this part alone on a callee,
// since the parameters are all a caller needs to check its arguments.
void Interpreter::CompileHeader(const std::string& owner, size_t start) {
  FRightsOwner = owner;
  const std::string schema = owner;  // FRightsOwner may change below
  // Set before any type is read: the types of parameters and of the result are looked up through
  // FSession.Schema(), and they have to be found in the schema of the unit's owner.
  Session::AsSchema rights(FSession, schema);
  FPos = start;
  FFunction = Accept("FUNCTION");
  if (!FFunction) Expect("PROCEDURE");
  FUnitName = Word();
  // A heading may give the schema too. For PROCEDURE s.p the second word replaces the first and
  // FUnitName is P, the name that may follow the final END.
  if (Accept(".")) FUnitName = Word();
  // For a subprogram of a package the package's name stands here: procedure P of package K owned
  // by S gives "S.K", while a standalone procedure P gives "S.P".
  FUnitQualified = "\"" + owner + "." + (FPackage ? FPackage->name : FUnitName) + "\"";
  // The scope of the parameters. Block opens another one on top of it for the declarations of the
  // body, so a local name hides a parameter of the same name. Hidden variables of the bulk
  // statements and the package aliases go into this outermost scope as well.
  FScopes.emplace_back();
  FParameters = ParameterList();
  if (FFunction) {
    Expect("RETURN");
    // A carrier for ResultType, which fills in the type and the boolean flag. It gets no slot in
    // FVars.
    Variable result;
    FResultShape = ResultType(result);
    FResultType = result.type;
    FResultBoolean = result.boolean;
  }
  // A function whose rows come one by one is not run here.
  if (FFunction && At("PIPELINED")) {
    const Token& at = Peek();
    throw OraError(6550, "ORA-06550: line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ":\n" +
                             PlsMessage(999, {"pipelined functions"}));
  }
  // The clauses may come in any order and number. After a successful Accept the word just read is
  // at FPos - 1, which is how the line below tells AUTHID from the other two.
  while (Accept("AUTHID") || Accept("DETERMINISTIC") || Accept("PARALLEL_ENABLE")) {
    // Word() comes before the test of FPackage so that the word after AUTHID is read in either
    // case. CURRENT_USER empties FRightsOwner, which CompileBody hands on as the schema to work
    // in. Inside a package the clause changes nothing; the package's own invokerRights decides on
    // the line after the loop.
    if (FTokens[FPos - 1].Is("AUTHID") && Word() == "CURRENT_USER" && !FPackage) FRightsOwner.clear();
  }
  if (FPackage && FPackage->invokerRights) FRightsOwner.clear();
  if (!Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as"}));
}

// Reads an optional parameter list. Each parameter becomes a variable with a slot in FVars and a
// name in the innermost scope, so the caller must have opened a scope for them. Without "(" the
// list is empty and FPos stays.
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
        // With OUT just read, FPos - 2 is the token before it. That is IN for IN OUT, which is
        // read as well as written, and the parameter's name for a plain OUT, which is not read.
        p.in = FTokens[FPos - 2].Is("IN");
      }
      Accept("NOCOPY");
      Variable v;
      v.name = p.name;
      if (FScopes.back().count(p.name)) CompileFailure(nameToken, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
      // Each of the two type readers moves FPos when it recognises its type and leaves it alone
      // when it returns null. That is what lets them be tried in turn, with the scalar types of
      // ParameterType last.
      const Variable* collection = CollectionTypeAt();
      std::shared_ptr<const RecordType> record = collection ? nullptr : RecordTypeAt();
      if (collection || record) {
        if (At(":=") || At("DEFAULT")) CompileFailure(Peek(), PlsMessage(999, {"defaults of record and collection parameters"}));
        // A parameter that is not OUT is read-only in the body: assignments and INTO targets check
        // this flag.
        v.constant = !p.out;
        p.slot = CompositeParameter(v, record, collection);
        list.push_back(std::move(p));
        // In a do-while loop, continue goes to the condition, so the comma after this parameter is
        // still read.
        continue;
      }
      ParameterType(v);
      // An OUT parameter starts NULL whatever its type (NATURALN too).
      if (p.out && !p.in) v.notNull = false;
      if (Accept(":=") || Accept("DEFAULT")) {
        // Find skips parentheses and CASE expressions, so in DEFAULT NVL(1, 2), the comma inside
        // the call does not end the value.
        size_t to = Find({",", ")"});
        p.defaultValue = CompileValue(FPos, to, v);
        FPos = to;
      }
      v.constant = !p.out;
      // Taken after the default value is compiled. Compiling may append to FVars itself, when the
      // expression names a type of the schema for the first time, and a slot taken earlier would
      // then point at that type.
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

// Declares a record or collection parameter and returns its slot. A collection is one variable, so
// the next free slot is known beforehand. A record is preceded by a variable for each of its
// leaves, so its slot has to come from DeclareRecord.
int Interpreter::CompositeParameter(Variable& v, const std::shared_ptr<const RecordType>& record, const Variable* collection) {
  Node scope;  // parameters take their values from the call, never from declarations
  int slot = static_cast<int>(FVars.size());
  if (collection) {
    Variable c = CollectionOf(*collection, v.name);
    c.constant = v.constant;
    Declare(scope, std::move(c), nullptr);
    return slot;
  }
  slot = DeclareRecord(scope, v.name, record);
  Var(slot).constant = v.constant;
  // An assignment to p.field checks the flag of the field's own variable, so the read-only mark of
  // an IN record has to go on each leaf as well as on the record.
  for (int field : std::vector<int>(Var(slot).fields)) Var(field).constant = v.constant;
  return slot;
}

// Compiles the declarations and statements after CompileHeader. The package aliases come first,
// because names such as package.collection are found by Lookup while the block is read. The GOTOs
// are checked last, when all labels of the unit are known.
void Interpreter::CompileBody() {
  Session::AsSchema rights(FSession, FRightsOwner);
  PackageCollectionAliases();
  FBody = Block("", true);
  CheckGotos();
  Accept(";");
  // The tokens of a package go on with its next subprogram, so text after the body is an error for
  // a unit outside a package alone.
  if (!FPackage && !AtEnd()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "end-of-file"}));
}

void Interpreter::Expect(std::string_view w) {
  if (!Accept(w)) {
    const Token& t = Peek();
    CompileFailure(t, PlsMessage(103, {AtEnd() ? "end-of-file" : t.text, std::string(w)}));
  }
}

// Takes a keyword as readily as a name, because keywords are words too. Callers for which END LOOP
// and END name differ have to test for the keyword before they come here.
std::string Interpreter::Word() {
  const Token& t = Peek();
  if (!t.IsWord()) CompileFailure(t, PlsMessage(103, {AtEnd() ? "end-of-file" : t.text, "<an identifier>"}));
  ++FPos;
  return NameOf(t);
}

// Finds the slot of a name, or -1. The scopes are searched from the innermost out, then the names
// of the package being compiled, then the schema types loaded so far. Slots of package variables
// start at kPackageSlots. A schema type that has not been loaded yet is not found, and nothing is
// loaded here.
int Interpreter::Lookup(const std::string& name) const {
  for (auto scope = FScopes.rbegin(); scope != FScopes.rend(); ++scope) {
    auto it = scope->find(name);
    if (it != scope->end()) return it->second;
  }
  if (FPackage) {
    auto it = FPackage->names.find(name);
    if (it != FPackage->names.end()) return it->second;
  }
  if (auto it = FSchemaTypes.find(name); it != FSchemaTypes.end()) return it->second;
  return -1;
}

// Compiles a block from its declarations to the name after END; the ";" is left to the caller.
// With `unitBody` the declarations start without the word DECLARE, and the name after END is
// compared with the unit's name in place of the label.
std::unique_ptr<Node> Interpreter::Block(const std::string& label, bool unitBody) {
  Nesting nesting(*this);
  auto node = std::make_unique<Node>();
  node->op = Op::Block;
  node->line = Peek().line;
  FScopes.emplace_back();
  if (unitBody || Accept("DECLARE")) {
    bool outer = FUnitDeclarations;
    FUnitDeclarations = unitBody;
    Declarations(*node);
    FUnitDeclarations = outer;
  }
  if (!label.empty()) {
    // A labelled block's names also go by label.name, which outer.x reaches past an inner x.
    std::vector<std::pair<std::string, int>> names(FScopes.back().begin(), FScopes.back().end());
    // The names are copied out above because new ones are added to the very map they come from.
    // With the label OUTER, a variable X is found as X and as OUTER.X, and the field R.A also as
    // OUTER.R.A. emplace leaves an entry that is already there untouched.
    for (const auto& [name, slot] : names) FScopes.back().emplace(label + "." + name, slot);
  }
  Expect("BEGIN");
  node->bodies.push_back(Statements());
  if (Accept("EXCEPTION")) {
    if (!At("WHEN")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "when"}));
    while (Accept("WHEN")) node->handlers.push_back(HandlerClause());
  }
  node->endLine = Peek().line;
  Expect("END");
  // LOOP or IF after END is not read as a block's name. It is left in place, and the ";" expected
  // by the caller then reports the END that does not match.
  if (Peek().IsWord() && !At("LOOP") && !At("IF")) {
    std::string name = Word();
    // A block without a label has an empty `label`, so a name after its END is refused. The error
    // points at the name, which Word has just passed.
    if (name != (unitBody ? FUnitName : label)) CompileFailure(FTokens[FPos - 1], PlsMessage(113, {name, label}));
  }
  FScopes.pop_back();
  return node;
}

// Compiles one WHEN clause. An exception with an ORA number goes into `codes`, so the handler
// takes an error of that number however it was raised. One without a number has just its identity,
// and is kept as a slot or, for an exception of a package, by package and slot.
Handler Interpreter::HandlerClause() {
  Handler h;
  do {
    const Token& t = Peek();
    std::string package;
    int packaged = -1;
    if (PackageException(package, packaged)) {
      // PackageException gives the package as "OWNER.NAME", which is split at the first dot, and a
      // slot counted from kPackageSlots. The subtraction turns that into an index into the
      // package's own variables.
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
    // Declared names are tried before the predefined ones, so a unit that declares its own
    // NO_DATA_FOUND handles that one. A visible name that is no exception falls through to the
    // predefined list.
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
  // A count and not a flag, since a handler may hold a block with handlers of its own. A RAISE
  // without a name is accepted while the count is above zero.
  ++FHandlerDepth;
  h.body = Statements();
  --FHandlerDepth;
  return h;
}

// Reads declarations up to BEGIN, or in a package up to END. Each branch takes one whole
// declaration with its ";" and goes round again; what no branch claims is a variable. FPackageMode
// is 2 while a package body is read, which matters for cursors whose query comes after their
// heading.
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
      // Nothing but token positions is kept. `params` is the place right after the cursor's name,
      // even when there is no parameter list, so `params` - 1 is the name for error messages.
      PackageState::PackageCursor pc;
      pc.inBody = FPackageMode == 2;
      pc.params = FPos;
      // Find is called past the opening parenthesis, so the first ")" at its level is the one that
      // closes the list, whatever parentheses the defaults contain.
      if (Accept("(")) FPos = Find({")"}) + 1;
      bool typed = Accept("RETURN");
      if (typed && !RecordTypeAt()) CompileFailure(Peek(), PlsMessage(201, {NameOf(Peek())}));
      if (Accept("IS")) {
        pc.from = FPos;
        pc.to = StatementEnd();
        FPos = pc.to;
      } else if (!typed || FPackageMode == 2) {
        CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is"}));
      }
      Expect(";");
      // The body gives the query of a cursor its header declared.
      int declared = Lookup(v.name);
      if (FPackageMode == 2 && declared >= kPackageSlots && Var(declared).packageCursor >= 0) {
        PackageState::PackageCursor& spec = FPackage->cursors[static_cast<size_t>(Var(declared).packageCursor)];
        // Equal positions mean that no query has been given yet. The entry is replaced where it
        // stands, so the index held by the variable from the header stays right, and inBody now
        // sends the compiler to the body's tokens.
        if (spec.from == spec.to) {
          spec = std::move(pc);
          continue;
        }
      }
      // The index the new cursor is about to get; the push on the next line has to follow
      // directly.
      v.packageCursor = static_cast<int>(FPackage->cursors.size());
      FPackage->cursors.push_back(std::move(pc));
      Declare(block, std::move(v), nullptr);
      continue;
    }
    // Kept for errors that belong to the declaration as a whole and are reported where it starts.
    const Token& start = Peek();
    if (Accept("PRAGMA")) {
      if (Accept("AUTONOMOUS_TRANSACTION")) {
        // Only the outermost block of a unit or subprogram runs on its own.
        if (!FUnitDeclarations)
          CompileFailure(start, "PLS-00710: Pragma AUTONOMOUS_TRANSACTION cannot be specified here");
        block.autonomous = true;
        Expect(";");
        continue;
      }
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
      // The minus sign is a token of its own. A number has to be negative and lie between -1 and
      // -1000000, and -1403 is refused. For -20001 the value 20001 is stored, without the sign, as
      // in the list of predefined exceptions.
      if (!negative || code <= 0 || code > 1000000 || code == 1403)
        CompileFailure(number, "PLS-00701: illegal ORACLE error number " + std::string(negative ? "-" : "") + number.text +
                                   " for PRAGMA EXCEPTION_INIT");
      // The number goes on the variable, so handlers compiled from here on list this exception by
      // its code instead of its slot.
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
    if (Accept("SUBTYPE")) {
      // SUBTYPE name IS scalar type [NOT NULL]: a name for the type.
      Variable type;
      type.name = Word();
      Expect("IS");
      if (CollectionTypeAt() || RecordTypeAt()) CompileFailure(start, PlsMessage(999, {"record and collection subtypes"}));
      // Fills in the type, the boolean flag and the range. TypeOf copies the same members back out
      // when a variable is later declared with this name, along with NOT NULL.
      TypeOf(type);
      if (Accept("NOT")) {
        Expect("NULL");
        type.notNull = true;
      }
      type.isType = true;
      Expect(";");
      Declare(block, std::move(type), nullptr);
      continue;
    }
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
      if (v.constant) CompileFailure(start, PlsMessage(999, {"collection constants"}));
      // `type` may point into FVars, so the variable is copied from it before Declare appends to
      // FVars.
      Variable c = CollectionOf(*type, name);
      int slot = static_cast<int>(FVars.size());
      Declare(block, std::move(c), nullptr);
      if (Accept(":=") || Accept("DEFAULT")) {
        size_t from = FPos, to = StatementEnd();
        auto init = std::make_unique<Node>();
        init->line = FTokens[from].line;
        CollectionAssignment(*init, slot, from, to);
        // The initial value of a collection is a whole statement, a constructor call or a copy,
        // and not an expression. It is kept by slot in initNodes, while the entry in `inits` stays
        // null. The variable is declared before, as the statement needs its slot.
        block.initNodes[slot] = std::move(init);
        FPos = to;
      }
      Expect(";");
      continue;
    }
    if (std::shared_ptr<const RecordType> type = RecordTypeAt()) {
      // An object may start as its constructor makes it; other records start empty.
      bool object = std::any_of(FSchemaObjects.begin(), FSchemaObjects.end(),
                                [&](const auto& known) { return known.second == type; });
      // Here a CONSTANT record is refused, and so is anything between the type and ";" except the
      // := or DEFAULT of an object.
      if (v.constant || (!At(";") && !(object && (At(":=") || At("DEFAULT")))))
        CompileFailure(Peek(), PlsMessage(999, {"records with initial values"}));
      int slot = DeclareRecord(block, name, type);
      if (Accept(":=") || Accept("DEFAULT")) {
        size_t from = FPos, to = StatementEnd();
        auto init = std::make_unique<Node>();
        init->line = FTokens[from].line;
        RecordAssignment(*init, slot, from, to);
        block.initNodes[slot] = std::move(init);
        FPos = to;
      }
      Expect(";");
      continue;
    }
    // Whatever no earlier reader claimed has to be a scalar or a cursor variable; TypeOf fails
    // when it is neither.
    try {
      TypeOf(v);
    } catch (const OraError& e) {
      // A declaration the compiler cannot type is an item ignored, named
      // where the declaration starts.
      size_t second = e.Message().find("\nORA-06550: ");
      if (e.Code() != 6550 || second == std::string::npos) throw;
      throw OraError(6550, e.Message().substr(0, second) + "\nORA-06550: line " + std::to_string(start.line) + ", column " +
                               std::to_string(start.column) + ":\nPL/SQL: Item ignored");
    }
    if (FPackageMode && v.IsCursorVariable())
      CompileFailure(start, "PLS-00994: Cursor Variables cannot be declared as part of a package", "PL/SQL: Item ignored");
    if (Accept("NOT")) {
      Expect("NULL");
      v.notNull = true;
    }
    ExpressionPtr init;
    if (Accept(":=") || Accept("DEFAULT")) {
      size_t from = FPos;
      size_t to = StatementEnd();
      // Checked before the value is compiled, so that a condition given to a number, or a whole
      // record or collection named as a value, is reported as the PL/SQL error it is.
      CheckKind(v, from, to);
      // The variable is not in scope yet, since Declare comes at the end. In an inner block, x
      // NUMBER := x therefore reads the x of the block around it.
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

// Compiles CURSOR name [(parameters)] [RETURN type] IS query. The parameters live in a scope that
// is open while the query is translated and is closed again before the cursor's own name is
// declared in the block.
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
      // Read by the rules for parameters, so VARCHAR2 and NUMBER may stand without a length or
      // precision.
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
      // The lists of slots, names and defaults run side by side: entry i of each belongs to
      // parameter i. A default of null means that a value must be passed. The name is read back
      // from FVars because `p` has been moved there.
      cursor->params.push_back(slot);
      cursor->paramNames.push_back(FVars.back().name);
      cursor->defaults.push_back(std::move(init));
    } while (Accept(","));
    Expect(")");
  }
  // The type after RETURN has to name a record, but the columns of the cursor are taken from its
  // query.
  if (Accept("RETURN") && !RecordTypeAt()) CompileFailure(Peek(), PlsMessage(201, {NameOf(Peek())}));
  Expect("IS");
  size_t end = StatementEnd();
  // The plain translation is made first and stays in use when the attempt below, with a ROWID
  // column added, fails.
  cursor->sql = CursorQuery(FPos, end);
  if (cursor->sql.forUpdate) {
    // WHERE CURRENT OF names the row fetched last by its ROWID, which the
    // query brings last; a query whose rows have none (a join) goes without.
    FRowidColumn = true;
    try {
      // While FRowidColumn is set, Translate puts ", ROWID" before the first FROM outside
      // parentheses. An ordinary error here means that the query has no single row to point to;
      // rowidSlot then stays unset and a later WHERE CURRENT OF is refused.
      SqlTranslation withRowid = Translate(FPos, end, false);
      FRowidColumn = false;
      // The extra column is taken off the description, so INTO lists and %ROWTYPE do not see it.
      // Its position is then the number of columns left: for SELECT a, b that is 2, counted from
      // 0.
      withRowid.columns.pop_back();
      cursor->sql = std::move(withRowid);
      cursor->rowidColumn = static_cast<int>(cursor->sql.columns.size());
      Variable rowid;
      rowid.name = "#ROWID";
      rowid.type = OraType::Varchar2(18);
      cursor->rowidSlot = static_cast<int>(FVars.size());
      // Pushed without a name in any scope. The variable is reached through rowidSlot, which
      // Rewrite binds in WHERE CURRENT OF.
      FVars.push_back(std::move(rowid));
    } catch (const OraError& e) {
      if (EndsTheCall(e)) throw;
      FRowidColumn = false;
    }
  }
  FPos = end;
  Expect(";");
  FScopes.pop_back();
  // FCursors holds plain pointers, because cursors that belong to a package stand in it too. Those
  // made from this code are owned by FOwnedCursors; those of a package belong to its state.
  FCursors.push_back(cursor.get());
  FOwnedCursors.push_back(std::move(cursor));
  Declare(block, std::move(v), nullptr);
}

// Translates a query that rows are fetched from. Anything that is not a query is refused, and so
// is an INTO clause, because the rows go where each FETCH says.
SqlTranslation Interpreter::CursorQuery(size_t from, size_t to) {
  SqlTranslation sql = Translate(from, to, false);
  if (sql.kind != SqlKind::Query) CompileFailure(FTokens[from], PlsMessage(103, {FTokens[from].text, "select"}));
  if (!sql.intoBinds.empty()) CompileFailure(FTokens[from], "PLS-00103: a cursor's query takes no INTO clause");
  return sql;
}

// Gives the index in FCursors of a cursor declared in a package, compiling it when it is first
// asked for. The result stays in the package's state, so later uses from this unit or others find
// it ready.
int Interpreter::PackageCursorIndex(const std::shared_ptr<PackageState>& state, int index) const {
  PackageState::PackageCursor& pc = state->cursors[static_cast<size_t>(index)];
  if (!pc.cursor) {
    const std::vector<Token>& tokens = pc.inBody ? state->bodyTokens : state->headerTokens;
    // A heading in the package header whose query the body did not give. The token before `params`
    // is the cursor's name.
    if (pc.from == pc.to)
      CompileFailure(tokens[pc.params - 1], PlsMessage(323, {NameOf(tokens[pc.params - 1])}));
    NoBinds none;
    // A compiler of its own, so the cursor's parameters get slots that have nothing to do with
    // those of the unit asking. The empty set of binds means that the query cannot use host
    // variables, and FPackage lets it see the package's names.
    Interpreter compiler(FSession, tokens, none);
    compiler.FPackage = state.get();
    compiler.FScopes.emplace_back();
    auto cursor = std::make_unique<Cursor>();
    // Its parameters: values the cursor keeps, set by whoever opens it.
    compiler.FPos = pc.params;
    if (compiler.Accept("(")) {
      do {
        Variable p;
        p.name = compiler.Word();
        compiler.Accept("IN");
        compiler.ParameterType(p);
        ExpressionPtr init;
        if (compiler.Accept(":=") || compiler.Accept("DEFAULT")) {
          size_t to = compiler.Find({",", ")"});
          init = compiler.CompileValue(compiler.FPos, to, p);
          compiler.FPos = to;
        }
        p.constant = true;
        cursor->paramNames.push_back(p.name);
        compiler.FScopes.back()[p.name] = static_cast<int>(compiler.FVars.size());
        compiler.FVars.push_back(std::move(p));
        cursor->defaults.push_back(std::move(init));
      } while (compiler.Accept(","));
      compiler.Expect(")");
    }
    // Room for one value per parameter. The values are kept with the cursor because the variables
    // of the temporary compiler are gone when this function returns.
    cursor->paramValues.resize(cursor->defaults.size());
    cursor->sql = compiler.CursorQuery(pc.from, pc.to);
    // The slots in the translated text mean something to the temporary compiler alone. Those from
    // kPackageSlots on become the package's name with an index, so slot kPackageSlots + 3 of S.P
    // becomes S.P and 3; lower ones become values kept with the cursor. Other kinds of parameters
    // are left as they are.
    auto place = [&](SqlTranslation& sql) {
      for (std::string& param : sql.params) {
        if (param[0] != kVariableMark) continue;
        int slot = std::stoi(param.substr(1));
        param = slot >= kPackageSlots ? std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
                                            std::to_string(slot - kPackageSlots)
                                      : std::string(1, kCursorParamMark) + std::to_string(slot);
      }
    };
    place(cursor->sql);
    for (ExpressionPtr& e : cursor->defaults)
      if (e) place(e->sql);
    pc.cursor = std::move(cursor);
  }
  // FCursors gets a plain pointer into the package's state, so the state is held for as long as
  // this unit may use it.
  FHeldPackages.push_back(state);
  // A cursor that this unit has used before keeps its index, so all its statements agree on one
  // entry.
  for (size_t i = 0; i < FCursors.size(); ++i)
    if (FCursors[i] == pc.cursor.get()) return static_cast<int>(i);
  FCursors.push_back(pc.cursor.get());
  return static_cast<int>(FCursors.size() - 1);
}

// Recognises a package cursor at a token without moving FPos. It returns the cursor's index and
// sets `length` to 1 for a name inside its own package or 3 for package.cursor; -1 means that the
// token is something else.
int Interpreter::PackageCursorNamed(size_t at, size_t& length) const {
  const Token& t = FTokens[at];
  if (!t.IsWord()) return -1;
  int slot = Lookup(NameOf(t));
  if (slot >= 0) {
    // A visible name that is no package cursor ends the search, even when a package of that name
    // exists: names of the code come before packages.
    if (!FPackage || Var(slot).packageCursor < 0) return -1;
    length = 1;
    return PackageCursorIndex(PackageFor(FSession, FPackage->owner, FPackage->name), Var(slot).packageCursor);
  }
  if (at + 2 >= FTokens.size() || !FTokens[at + 1].Is(".") || !FTokens[at + 2].IsWord() ||
      !FindObject(FSession, FSession.Schema(), NameOf(t), "PACKAGE"))
    return -1;
  std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.Schema(), NameOf(t));
  auto it = state->names.find(NameOf(FTokens[at + 2]));
  // A cursor that the package does not publish is passed over without an error; the caller then
  // reports the name in its own terms.
  if (it == state->names.end() || !state->published.count(it->first)) return -1;
  const Variable& v = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
  if (v.packageCursor < 0) return -1;
  length = 3;
  return PackageCursorIndex(state, v.packageCursor);
}

// Reads the name of a cursor and moves past it. Package cursors are tried first, because Word and
// Lookup would take just the first part of package.cursor. A name that is no cursor is an error.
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

// Compiles the arguments between FPos and `to` into node.exprs, one entry per parameter in the
// order of declaration, and leaves FPos at `to`. node.cursor has to be set before. A null entry
// means that the parameter takes its default.
void Interpreter::CursorArguments(Node& node, size_t to) {
  const Cursor& c = *FCursors[static_cast<size_t>(node.cursor)];
  std::vector<std::pair<size_t, size_t>> args;
  if (FPos < to) {
    if (!At("(") || !FTokens[to - 1].Is(")")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "( ;"}));
    args = SplitArguments(FPos + 1, to - 1);
  }
  auto wrong = [&] { CompileFailure(Peek(), "PLS-00306: wrong number or types of arguments in call to cursor"); };
  if (args.size() > c.defaults.size()) wrong();
  // By position, then by name.
  std::vector<std::pair<size_t, size_t>> bound(c.defaults.size(), {0, 0});
  bool named = false;
  for (size_t k = 0; k < args.size(); ++k) {
    auto [a, z] = args[k];
    size_t index = k;
    // In name => value, the name and the arrow are two tokens, and the value starts after them.
    // Once one argument is named, the rest have to be named too.
    if (a + 1 < z && FTokens[a].IsWord() && FTokens[a + 1].Is("=>")) {
      named = true;
      auto it = std::find(c.paramNames.begin(), c.paramNames.end(), NameOf(FTokens[a]));
      if (it == c.paramNames.end()) wrong();
      index = static_cast<size_t>(it - c.paramNames.begin());
      a += 2;
    } else if (named) {
      CompileFailure(FTokens[a], "PLS-00312: a positional parameter association may not follow a named association");
    }
    // Catches a parameter given twice, as in c(1, p => 2) when p is the first one.
    if (bound[index].second) wrong();
    bound[index] = {a, z};
  }
  for (size_t i = 0; i < c.defaults.size(); ++i) {
    if (!bound[i].second && !c.defaults[i]) wrong();
    node.exprs.push_back(bound[i].second ? Compile(bound[i].first, bound[i].second) : nullptr);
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
    // Tried first because it returns -1 without moving when the name is no cursor variable.
    // CursorAt can then read the same token and report it if it is no cursor either.
    node->slot = CursorVariableAt();
    if (node->slot < 0) node->cursor = CursorAt();
    if (Accept("BULK")) {
      Expect("COLLECT");
      Expect("INTO");
      node->op = Op::BulkFetch;
      size_t end = StatementEnd();
      // BulkTargets moves FPos past the list by reference, so a LIMIT clause is seen right after
      // it.
      node->fields = BulkTargets(FPos, end);
      if (Accept("LIMIT")) {
        node->exprs.push_back(Compile(FPos, end));
        FPos = end;
      }
      // For a cursor variable the columns are not compared with the collections here; for a
      // declared cursor they are known from its translation.
      if (node->cursor >= 0)
        if (!WholeElementsFit(node->fields, FCursors[static_cast<size_t>(node->cursor)]->sql.columns))
          CheckBulkColumns(Peek(), node->fields, FCursors[static_cast<size_t>(node->cursor)]->sql.columns.size());
      Expect(";");
      return node;
    }
    Expect("INTO");
    // Remembered because the list is read twice, once with the fields of objects spread out and
    // once with objects taken whole.
    size_t intoAt = FPos;
    do {
      for (std::string& target : Targets()) node->outputs.push_back(std::move(target));
    } while (Accept(","));
    // An object INTO target takes one column, an object whole: columns
    // spread over its attributes would fill them and leave the object NULL.
    {
      size_t after = FPos;
      FPos = intoAt;
      FWholeObjects = true;
      std::vector<std::string> whole;
      try {
        do {
          for (std::string& target : Targets()) whole.push_back(std::move(target));
        } while (Accept(","));
      } catch (...) {
        FWholeObjects = false;
        throw;
      }
      FWholeObjects = false;
      // ObjectTargets decides from the second reading which form is used. FPos goes back to the
      // end of the list in either case.
      if (ObjectTargets(whole)) node->outputs = std::move(whole);
      FPos = after;
    }
    // A weak cursor variable's row is known only when it runs.
    size_t columns = node->cursor >= 0                ? FCursors[static_cast<size_t>(node->cursor)]->sql.columns.size()
                     : Var(node->slot).cursorRow ? Var(node->slot).cursorRow->size()
                                                 : node->outputs.size();
    if (node->outputs.size() != columns)
      CompileFailure(Peek(), "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
  } else {
    Expect("CLOSE");
    node->op = Op::Close;
    node->slot = CursorVariableAt();
    if (node->slot < 0) node->cursor = CursorAt();
  }
  Expect(";");
  return node;
}

// Takes a cursor variable at FPos and returns its slot, or returns -1 and leaves FPos alone. A
// name followed by "." is turned down, because a cursor variable is neither a field nor part of a
// package.
int Interpreter::CursorVariableAt() {
  if (!Peek().IsWord() || Peek(1).Is(".")) return -1;
  int slot = Lookup(NameOf(Peek()));
  if (slot < 0 || !Var(slot).IsCursorVariable()) return -1;
  ++FPos;
  return slot;
}

// Tells whether the columns of a query can fill the row type of a cursor variable. The number has
// to match, then the families: a NUMBER field takes a column of any precision but not text. An
// unknown type on either side passes.
bool Interpreter::RowFits(const RecordType& row, const std::vector<ColumnDesc>& columns) {
  if (row.size() != columns.size()) return false;
  // Columns convert into fields of their family: numbers, text, dates.
  for (size_t i = 0; i < row.size(); ++i) {
    int field = TypeFamily(row[i].variable.type), column = TypeFamily(columns[i].type);
    if (field >= 0 && column >= 0 && field != column) return false;
  }
  return true;
}

// Compiles OPEN variable FOR query. Token `from` is OPEN, the variable follows, and the query
// starts at from + 3; Statement comes here after seeing FOR in the third place.
void Interpreter::OpenForStatement(Node& node, size_t from, size_t to) {
  node.op = Op::OpenFor;
  const Token& target = FTokens[from + 1];
  const Variable* variable = nullptr;
  if (target.kind == TokenKind::Bind) {
    // A host variable gives nothing but its name. `variable` stays null, which turns off the tests
    // against a declared row type below.
    node.target = target.upper;
  } else {
    node.slot = target.IsWord() ? Lookup(NameOf(target)) : -1;
    if (node.slot < 0) CompileFailure(target, PlsMessage(201, {NameOf(target)}));
    variable = &Var(node.slot);
    if (!variable->IsCursorVariable()) CompileFailure(target, "PLS-00382: expression is of wrong type");
    if (variable->constant)
      CompileFailure(target, "PLS-00363: expression '" + NameOf(target) + "' cannot be used as an assignment target");
  }
  size_t query = from + 3;
  if (query >= to) CompileFailure(FTokens[to], PlsMessage(103, {FTokens[to].text, "select"}));
  // A query written in the code is translated now. Anything else is an expression whose text
  // becomes the query when the statement runs.
  if (FTokens[query].Is("SELECT") || FTokens[query].Is("WITH") || FTokens[query].Is("(")) {
    node.sql = CursorQuery(query, to);
    if (variable && variable->cursorRow && !RowFits(*variable->cursorRow, node.sql.columns))
      CompileFailure(FTokens[query], "PLS-00382: expression is of wrong type");
    return;
  }
  // OPEN ... FOR text [USING [IN] value, ...]: the query is read when it runs.
  if (variable && variable->cursorRow)
    CompileFailure(target, "PLS-00455: cursor '" + NameOf(target) + "' cannot be used in dynamic SQL OPEN statement");
  size_t usingAt = to;
  int depth = 0;
  for (size_t i = query; i < to; ++i) {
    if (FTokens[i].Is("(")) ++depth;
    if (FTokens[i].Is(")")) --depth;
    // USING counts outside parentheses alone, so a word inside a call in the text expression does
    // not end it.
    if (depth == 0 && FTokens[i].Is("USING")) {
      usingAt = i;
      break;
    }
  }
  // exprs[0] is the text of the query, and the USING values follow it from exprs[1] on, in their
  // order.
  node.exprs.push_back(Compile(query, usingAt));
  if (node.exprs[0]->sql.columns[0].type.IsRefCursor()) CompileFailure(FTokens[query], "PLS-00382: expression is of wrong type");
  if (usingAt == to) return;
  size_t start = usingAt + 1;
  depth = 0;
  // Runs one step past the last token, so the final value is closed by the end just as the others
  // are by a comma. The tests for i < to keep the token at the end from being read as part of the
  // list.
  for (size_t i = start; i <= to; ++i) {
    if (i < to && FTokens[i].Is("(")) ++depth;
    if (i < to && FTokens[i].Is(")")) --depth;
    if (i < to && (depth != 0 || !FTokens[i].Is(","))) continue;
    if (FTokens[start].Is("OUT") || (FTokens[start].Is("IN") && start + 1 < i && FTokens[start + 1].Is("OUT")))
      CompileFailure(FTokens[start], "PLS-00254: OUT and IN/OUT modes cannot be used in this context");
    if (FTokens[start].Is("IN")) ++start;
    node.exprs.push_back(Compile(start, i));
    start = i + 1;
  }
}

// Compiles what follows EXECUTE IMMEDIATE, up to `end`. exprs[0] is the text. For USING argument
// k, counted from 0, exprs[k + 1] is the value read and outputs[k] the variable written. INTO
// targets go into sql.intoBinds, bulk ones into `fields`, and those of RETURNING into
// sql.returningBinds.
void Interpreter::ExecuteImmediateStatement(Node& node, size_t end) {
  node.op = Op::ExecuteImmediate;
  // The first clause word outside parentheses at or after `from`, or `end`.
  auto clause = [&](size_t from) {
    int depth = 0;
    for (size_t i = from; i < end; ++i) {
      if (FTokens[i].Is("(")) ++depth;
      if (FTokens[i].Is(")")) --depth;
      if (depth == 0 && (FTokens[i].Is("INTO") || FTokens[i].Is("BULK") || FTokens[i].Is("USING") ||
                         FTokens[i].Is("RETURNING") || FTokens[i].Is("RETURN")))
        return i;
    }
    return end;
  };
  size_t textEnd = clause(FPos);
  node.exprs.push_back(Compile(FPos, textEnd));
  const OraType& textType = node.exprs[0]->sql.columns[0].type;
  // A host variable's type is unknown here and is let through; a type that is known has to be
  // text.
  if (!textType.typeUnknown && !textType.IsString())
    CompileFailure(FTokens[FPos], "PLS-00382: expression is of wrong type");
  FPos = textEnd;
  // An object INTO target takes one column, the object whole.
  auto targets = [&](std::vector<std::string>& into) {
    FWholeObjects = true;
    try {
      do {
        if (FPos >= end) CompileFailure(FTokens[end], PlsMessage(103, {FTokens[end].text, "<an identifier>"}));
        for (std::string& target : Targets()) into.push_back(std::move(target));
      } while (Accept(","));
    } catch (...) {
      // FWholeObjects changes how Targets reads each later name, so it is reset on the way out of
      // an error too.
      FWholeObjects = false;
      throw;
    }
    FWholeObjects = false;
  };
  if (Accept("INTO")) {
    targets(node.sql.intoBinds);
  } else if (Accept("BULK")) {
    Expect("COLLECT");
    Expect("INTO");
    node.fields = BulkTargets(FPos, end);
  }
  if (Accept("USING")) {
    size_t start = FPos;
    int depth = 0;
    // The list ends at the next clause outside parentheses, RETURNING for example, or at the end
    // of the statement.
    size_t stop = clause(FPos);
    for (size_t i = start; i <= stop; ++i) {
      if (i < stop && FTokens[i].Is("(")) ++depth;
      if (i < stop && FTokens[i].Is(")")) --depth;
      if (i < stop && (depth != 0 || !FTokens[i].Is(","))) continue;
      // Mode of one argument: x and IN x are read, OUT x is written, IN OUT x is both. `in` is
      // false when OUT comes first; once IN is skipped, `out` tells whether OUT follows. `start`
      // ends up on the argument itself.
      bool in = !FTokens[start].Is("OUT");
      if (FTokens[start].Is("IN")) ++start;
      bool out = FTokens[start].Is("OUT");
      if (out) ++start;
      if (start >= i) CompileFailure(FTokens[i], PlsMessage(103, {FTokens[i].text, "<an identifier>"}));
      std::string target;
      if (out) {
        if (!FTokens[start].IsWord() && FTokens[start].kind != TokenKind::Bind)
          CompileFailure(FTokens[start], "PLS-00363: expression '" + FTokens[start].text + "' cannot be used as an assignment target");
        FPos = start;
        std::vector<std::string> got = Targets();
        // The target has to be one variable that fills the whole argument. A record that spreads
        // into several targets is refused, and so is anything left over after the name.
        if (got.size() != 1 || FPos != i) CompileFailure(FTokens[start], "PLS-00382: expression is of wrong type");
        target = got[0];
      }
      // A null expression for an argument that is written alone, so that exprs keeps one entry per
      // argument.
      node.exprs.push_back(in ? Compile(start, i) : nullptr);
      // A record or collection of a schema type goes to SQL in its stored form.
      size_t length = 0;
      // When the whole argument is such a variable, its mark in the translated parameters is
      // changed from that of a plain variable to that of a SQL value. The slot number stays the
      // same.
      if (int slot = in ? DottedSlot(start, i, length) : -1; slot >= 0 && start + length == i && Var(slot).sqlType)
        for (std::string& param : node.exprs.back()->sql.params)
          if (param == std::string(1, kVariableMark) + std::to_string(slot))
            param = std::string(1, kSqlValueMark) + std::to_string(slot);
      node.outputs.push_back(target);
      start = i + 1;
    }
    FPos = stop;
  }
  if (Accept("RETURNING") || Accept("RETURN")) {
    Expect("INTO");
    targets(node.sql.returningBinds);
  }
  // The clauses are taken in a fixed order: INTO or BULK COLLECT INTO, then USING, then RETURNING
  // INTO. A clause out of place is still unread here and is reported.
  if (FPos != end) CompileFailure(FTokens[FPos], PlsMessage(103, {FTokens[FPos].text, ";"}));
}

// Declares TYPE name IS REF CURSOR. With RETURN the row type is kept in cursorRow and later
// checked against queries; without it cursorRow stays null, and the type takes any query.
void Interpreter::CursorTypeDeclaration(Node& block, const std::string& name) {
  Variable v;
  v.name = name;
  v.isType = true;
  v.type = OraType::RefCursor();
  if (Accept("RETURN")) {
    const Token& t = Peek();
    v.cursorRow = RecordTypeAt();
    if (!v.cursorRow)
      CompileFailure(t, "PLS-00362: invalid cursor return type; '" + NameOf(t) + "' must be a record type");
  }
  Expect(";");
  Declare(block, std::move(v), nullptr);
}

// Recognises the type of a cursor variable at FPos, fills in `v` and moves past the type. On
// false, FPos is where it was, so TypeOf can go on with other types.
bool Interpreter::CursorVariableType(Variable& v) {
  // Returns true so that it can stand at the end of a chain of conditions: the type is taken when
  // all tests before it hold. The row type, if there is one, comes along.
  auto take = [&](const Variable* type, size_t length) {
    v.type = OraType::RefCursor();
    v.cursorRow = type ? type->cursorRow : nullptr;
    FPos += length;
    return true;
  };
  if (At("SYS_REFCURSOR")) return take(nullptr, 1);
  if (At("SYS") && Peek(1).Is(".") && Peek(2).Is("SYS_REFCURSOR")) return take(nullptr, 3);
  if (!Peek().IsWord()) return false;
  if (!Peek(1).Is(".")) {
    int slot = Lookup(NameOf(Peek()));
    return slot >= 0 && Var(slot).isType && Var(slot).type.IsRefCursor() && take(&Var(slot), 1);
  }
  // package.type: a REF CURSOR type its header publishes.
  if (!Peek(2).IsWord() || Peek(3).Is(".") || !FindObject(FSession, FSession.Schema(), NameOf(Peek()), "PACKAGE")) return false;
  std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.Schema(), NameOf(Peek()));
  auto it = state->names.find(NameOf(Peek(2)));
  if (it == state->names.end() || !state->published.count(it->first)) return false;
  const Variable& type = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
  return type.isType && type.type.IsRefCursor() && take(&type, 3);
}

// Compiles FOR record IN query or cursor LOOP. FPos is after IN. The record's fields become
// variables in a scope that is open for the loop's body alone.
std::unique_ptr<Node> Interpreter::CursorForLoop(std::unique_ptr<Node> node, const std::string& record) {
  node->op = Op::CursorFor;
  size_t loop = Find({"LOOP"});
  if (At("(")) {
    // The parenthesis that closes the query has to stand right before LOOP. The query is then
    // translated without the pair.
    if (!FTokens[loop - 1].Is(")")) CompileFailure(FTokens[loop], PlsMessage(103, {"loop", ")"}));
    auto cursor = std::make_unique<Cursor>();
    cursor->sql = CursorQuery(FPos + 1, loop - 1);
    node->cursor = static_cast<int>(FCursors.size());
    // A query written in the loop becomes a cursor without a name, which this unit owns.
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
    // Fields are entered under their full name. For record R and column ENAME the scope holds
    // R.ENAME, which is how DottedSlot finds r.ename in the body.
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
  // The loop's record points to the same variables as its fields, so copying the record reads what
  // the fetch stored there.
  row.fields = node->fields;
  auto type = std::make_shared<RecordType>();
  for (int field : node->fields) {
    RecordField f;
    f.variable = Var(field);
    // The record type carries the bare column name: "R.ENAME" without its first two characters is
    // ENAME. A variable later declared as r%TYPE puts its own name in front.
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

// Gives a variable its slot, its name in the innermost scope and an entry in the block. `declared`
// and `inits` grow together, so entry i of one belongs to entry i of the other; a null entry means
// that no expression sets the variable at the start.
void Interpreter::Declare(Node& block, Variable v, ExpressionPtr init) {
  // Cursor variables stand alone: no record field or collection element is one.
  if ((v.IsCursorVariable() && v.name.find('.') != std::string::npos) || (v.collection && v.elementType.IsRefCursor()))
    CompileFailure(Peek(), "PLS-00989: Cursor Variable in record, object, or collection is not supported by this release",
                   "PL/SQL: Item ignored");
  int slot = static_cast<int>(FVars.size());
  FScopes.back()[v.name] = slot;
  FVars.push_back(std::move(v));
  block.declared.push_back(slot);
  block.inits.push_back(std::move(init));
}

// Compiles a procedure or function declared inside another unit. Its name goes into the scope
// around it, its parameters into a scope of their own. A heading that ends in ";" is kept as a
// forward declaration until the body comes.
void Interpreter::LocalSubprogram() {
  auto sub = std::make_unique<LocalSub>();
  sub->function = Accept("FUNCTION");
  if (!sub->function) Expect("PROCEDURE");
  const Token& nameToken = Peek();
  sub->name = Word();
  size_t outer = FScopes.size() - 1;  // a reference would not survive the scope of the parameters
  // `first` and, at the end, `last` enclose the slots added while the subprogram was compiled: its
  // parameters, its locals and what its body needed. `last` is one past the end.
  sub->first = static_cast<int>(FVars.size());
  FScopes.emplace_back();
  sub->params = ParameterList();
  if (sub->function) {
    Expect("RETURN");
    Variable result;
    sub->resultShape = ResultType(result);
    sub->result = result.type;
    sub->resultBoolean = result.boolean;
  }
  // `sub` gives up ownership when it is put into FSubs, and this pointer still reaches the object
  // afterwards.
  LocalSub* current = sub.get();
  bool forward = Accept(";");
  if (!forward && !Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as ;"}));
  auto conflict = [&] { CompileFailure(nameToken, "PLS-00305: previous use of '" + current->name + "' conflicts with this use"); };
  // The definition of one declared ahead with the same parameters, or
  // another subprogram of the name whose parameters differ in number or types.
  int index = -1;
  auto declared = FScopes[outer].find(current->name);
  if (declared != FScopes[outer].end()) {
    const Variable& v = Var(declared->second);
    // The name belongs to a variable, type or other item that is no subprogram.
    if (v.sub < 0) conflict();
    for (int other : v.overloads) {
      const LocalSub& o = *FSubs[static_cast<size_t>(other)];
      // Two headings are the same when kind, number of parameters and type families agree.
      // p(NUMBER) and p(INTEGER) are both of family 1 and clash, while p(VARCHAR2) is another
      // overload. The boolean flag is compared apart, because a BOOLEAN is held as a NUMBER.
      bool same = o.function == current->function && o.params.size() == current->params.size();
      for (size_t i = 0; same && i < o.params.size(); ++i)
        same = TypeFamily(Var(o.params[i].slot).type) == TypeFamily(Var(current->params[i].slot).type) &&
               Var(o.params[i].slot).boolean == Var(current->params[i].slot).boolean;
      if (!same) continue;
      // A second body, or a second forward declaration, for the same heading is a conflict.
      // Otherwise the new definition takes over the index of the one declared ahead.
      if (o.body || forward) conflict();
      index = other;
    }
  }
  if (index < 0) {
    // Declared before its body, so that it may call itself.
    index = static_cast<int>(FSubs.size());
    // Reserves the index; the entry is filled below, before the body is compiled, since the body
    // may call the subprogram.
    FSubs.push_back(nullptr);
    if (declared == FScopes[outer].end()) {
      Variable v;
      v.name = current->name;
      v.sub = index;
      v.overloads = {index};
      // Entered in the scope around the subprogram and not the innermost one, which at this point
      // holds the parameters.
      FScopes[outer][current->name] = static_cast<int>(FVars.size());
      FVars.push_back(std::move(v));
    } else {
      Var(declared->second).overloads.push_back(index);
    }
  }
  // For a subprogram declared ahead this replaces the entry with the full one. Calls compiled in
  // between hold the index, so they reach the body.
  FSubs[static_cast<size_t>(index)] = std::move(sub);
  if (!forward) {
    // The body is compiled as a unit of its own inside this one.
    struct Context {
      Interpreter& self;
      bool function = self.FFunction;
      OraType result = self.FResultType;
      bool boolean = self.FResultBoolean;
      std::shared_ptr<const Variable> shape = self.FResultShape;
      std::string name = self.FUnitName;
      std::vector<std::string> labels = std::move(self.FLoopLabels);
      int handlers = self.FHandlerDepth;
      ~Context() {
        self.FFunction = function;
        self.FResultType = result;
        self.FResultBoolean = boolean;
        self.FResultShape = shape;
        self.FUnitName = name;
        self.FLoopLabels = std::move(labels);
        self.FHandlerDepth = handlers;
      }
    } context{*this};
    FFunction = current->function;
    FResultType = current->result;
    FResultBoolean = current->resultBoolean;
    FResultShape = current->resultShape;
    FUnitName = current->name;
    // The loops around the declaration are none of the body's: an EXIT inside it must not leave
    // them. Cleared because a vector that has been moved from may hold anything.
    FLoopLabels.clear();
    // A RAISE without a name needs a handler inside the subprogram itself; one around its
    // declaration does not count.
    FHandlerDepth = 0;
    // Compiled as the body of a unit, so DECLARE is not needed and the name after END is compared
    // with FUnitName, set just above.
    current->body = Block("", true);
    Expect(";");
  }
  FScopes.pop_back();
  current->last = static_cast<int>(FVars.size());
}

// Reads the type of a record at FPos: a declared RECORD type, one of a package, an object type of
// the schema, or the row of a table, cursor or record. It returns null with FPos unmoved when the
// tokens name something else, so that callers can try other types.
std::shared_ptr<const RecordType> Interpreter::RecordTypeAt() {
  const Token& t = Peek();
  if (!t.IsWord()) return nullptr;
  // Makes a fresh type on each call. Two variables declared with the same %ROWTYPE therefore have
  // types with equal fields but different pointers.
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
  size_t at = FPos;
  if (const Variable* packaged = PackageTypeAt()) {
    if (packaged->recordType) return packaged->recordType;
    // PackageTypeAt has moved past the name. The type is no record, so the position is put back
    // for the next reader.
    FPos = at;
    return nullptr;
  }
  size_t cursorLength = 0;
  if (int index = PackageCursorNamed(FPos, cursorLength);
      index >= 0 && Peek(cursorLength).Is("%") && Peek(cursorLength + 1).Is("ROWTYPE")) {
    // The cursor's name is 1 or 3 tokens long; "%" and ROWTYPE are two more.
    FPos += cursorLength + 2;
    return rowOf(FCursors[static_cast<size_t>(index)]->sql.columns);
  }
  if (!Peek(1).Is("%") && !Peek(1).Is(".")) {
    int slot = Lookup(NameOf(t));
    // The schema's types are looked at when the code has no such name. A visible variable with the
    // name of an object type hides the type.
    if (slot < 0) {
      std::shared_ptr<const RecordType> object = SchemaObjectType(t);
      if (object) ++FPos;
      return object;
    }
    if (!Var(slot).isType || !Var(slot).recordType) return nullptr;
    ++FPos;
    return Var(slot).recordType;
  }
  if (std::string owner, name; QualifiedType(FPos, owner, name)) {
    std::shared_ptr<const RecordType> object = SchemaObjectTypeOf(t, owner, name);
    if (object) FPos += 3;
    return object;
  }
  bool qualified = Peek(1).Is(".");
  // What is left has to be name%ROWTYPE, name%TYPE or schema.table%ROWTYPE, with the "%" one token
  // after the name or three tokens from the start.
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
    if (slot >= 0 && Var(slot).IsCursorVariable()) {
      // A weak cursor variable has no row type that %ROWTYPE could stand for.
      if (!Var(slot).cursorRow) CompileFailure(t, "PLS-00320: the declaration of the type of this expression is incomplete or malformed");
      FPos += 3;
      return Var(slot).cursorRow;
    }
  }
  // A name that is neither a cursor nor a cursor variable is taken as a table, and here a missing
  // one is an error: %ROWTYPE leaves no other reading.
  std::string schema = qualified ? NameOf(t) : std::string(), table = NameOf(qualified ? Peek(2) : t);
  std::optional<TableRef> found = FindTable(FSession, schema, table);
  if (!found) CompileFailure(t, PlsMessage(201, {qualified ? schema + "." + table : table}));
  std::vector<ColumnDesc> columns;
  for (const CatalogColumn& c : found->columns) columns.push_back(c.desc);
  // schema . table % ROWTYPE is five tokens, table % ROWTYPE three.
  FPos += qualified ? 5 : 3;
  return rowOf(columns);
}

std::shared_ptr<const RecordType> Interpreter::SchemaObjectType(const Token& at) {
  if (!at.IsWord()) return nullptr;
  return SchemaObjectTypeOf(at, FSession.Schema(), NameOf(at));
}

// Tests for owner.type at a token and splits it into its parts. A name of the code in front, such
// as a record, rules it out, as does a "." before the token. It says nothing about the kind of
// type; callers ask for an object or a collection afterwards.
bool Interpreter::QualifiedType(size_t at, std::string& owner, std::string& name) const {
  if (at + 3 >= FTokens.size() || !FTokens[at].IsWord() || !FTokens[at + 1].Is(".") || !FTokens[at + 2].IsWord() ||
      (at > 0 && FTokens[at - 1].Is(".")))
    return false;
  owner = NameOf(FTokens[at]);
  name = NameOf(FTokens[at + 2]);
  return Lookup(owner) < 0 && FindObject(FSession, owner, name, "TYPE") != 0;
}

// Gives the record shape of an object type, loading it at first use. Null means that there is no
// such type or that it is a collection type; that is no error here.
std::shared_ptr<const RecordType> Interpreter::SchemaObjectTypeOf(const Token& at, const std::string& owner,
                                                                  const std::string& name) {
  if (auto it = FSchemaObjects.find(owner + "." + name); it != FSchemaObjects.end()) return it->second;
  if (!FindObject(FSession, owner, name, "TYPE")) return nullptr;
  const ObjType* type = LoadType(FSession, owner, name);
  if (!type || type->kind != TypeDefinition::Kind::Object) return nullptr;
  return ObjectRecord(at, *type);
}

// Builds the record shape of an object type, with one field per attribute and nested objects as
// nested records. The shape is made once per "OWNER.NAME" and then reused, which lets other code
// compare types by pointer.
std::shared_ptr<const RecordType> Interpreter::ObjectRecord(const Token& at, const ObjType& type) {
  std::string key = type.owner + "." + type.name;
  if (auto it = FSchemaObjects.find(key); it != FSchemaObjects.end()) return it->second;
  auto record = std::make_shared<RecordType>();
  for (const ObjAttr& a : type.attrs) {
    RecordField f;
    f.variable.name = a.name;
    if (a.kind == AttrKind::Object && a.objType && a.objType->kind == TypeDefinition::Kind::Object) {
      f.variable.recordType = ObjectRecord(at, *a.objType);
    } else if (a.kind == AttrKind::Ref && a.objType) {
      // A REF is a value: the stored REF of a row of an object table.
      f.variable.type.code = OraTypeCode::Ref;
      f.variable.type.size = 0;
      // The id of the type referred to travels in `precision`. FunctionResultShape reads the type
      // id of an object result from the same member.
      f.variable.type.precision = static_cast<int>(a.objType->id);
      f.variable.type.scale = 0;
    } else if (a.kind == AttrKind::Collection && a.objType && a.objType->IsCollection()) {
      // A collection attribute is a collection variable of the record.
      const Variable* collection = SchemaCollectionTypeOf(at, a.objType->owner, a.objType->name,
                                                          a.objType->owner + "." + a.objType->name);
      if (!collection) CompileFailure(at, PlsMessage(201, {a.objType->owner + "." + a.objType->name}));
      f.variable = CollectionOf(*collection, a.name);
    } else if (a.kind == AttrKind::Object || a.kind == AttrKind::Collection || a.kind == AttrKind::Ref) {
      CompileFailure(at, PlsMessage(999, {"object attributes of this type"}));
    } else {
      f.variable.type = a.type;
    }
    record->push_back(std::move(f));
  }
  FSchemaObjects[key] = record;
  // The way back from a shape to its SQL type. DeclareRecord uses it to mark a variable as an
  // object.
  FObjectTypes[record.get()] = &type;
  return record;
}

// Tells whether the tokens from `from` to `to` are one call of an object type's constructor and
// nothing more. A constructor of a type other than `record` is an error, not a false.
bool Interpreter::ObjectCall(size_t from, size_t to, const std::shared_ptr<const RecordType>& record) {
  const Token& name = FTokens[from];
  if (!name.IsWord() || from + 2 >= to || !FTokens[from + 1].Is("(") || !FTokens[to - 1].Is(")") ||
      Lookup(NameOf(name)) >= 0)
    return false;
  int depth = 0;
  for (size_t k = from + 1; k < to; ++k) {
    if (FTokens[k].Is("(")) ++depth;
    // The first parenthesis has to close at the last token. In T(1) = T(2) it closes earlier, so
    // the text is an expression that merely begins with a constructor.
    if (FTokens[k].Is(")") && --depth == 0 && k + 1 != to) return false;
  }
  std::shared_ptr<const RecordType> object = SchemaObjectType(name);
  if (object) {
    if (object != record) CompileFailure(name, "PLS-00382: expression is of wrong type");
    return true;
  }
  return false;
}

// Compiles record := type(...) as a CopyRecord with one expression per attribute. It returns false
// when the source is no constructor, and RecordAssignment then tries the other forms; a
// constructor of the wrong type or with the wrong number of arguments is an error.
bool Interpreter::ObjectConstructor(Node& node, int slot, size_t from, size_t to) {
  std::shared_ptr<const RecordType> type;
  // owner.type(...): the same as type(...) from the type's name on.
  if (std::string owner, qualified; QualifiedType(from, owner, qualified) && from + 3 < to && FTokens[from + 3].Is("(")) {
    if (SchemaCollectionTypeOf(FTokens[from], owner, qualified, owner + "." + qualified))
      CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
    type = SchemaObjectTypeOf(FTokens[from], owner, qualified);
    if (!type) return false;
    if (Var(slot).recordType != type) CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
    // Skips the owner and the dot. From here on owner.type(...) reads like type(...).
    from += 2;
  }
  const Token& name = FTokens[from];
  if (!name.IsWord() || from + 2 >= to || !FTokens[from + 1].Is("(") || !FTokens[to - 1].Is(")")) return false;
  // A collection's constructor makes no record.
  if (!type) {
    // A visible name comes before the schema's types. It can be a function, so false lets the
    // caller go on, but the constructor of a declared collection type cannot make a record.
    if (int known = Lookup(NameOf(name)); known >= 0) {
      if (Var(known).isType && Var(known).collection) CompileFailure(name, "PLS-00382: expression is of wrong type");
      return false;
    }
    if (SchemaCollectionType(name)) CompileFailure(name, "PLS-00382: expression is of wrong type");
  }
  // The parentheses after the name must be the whole rest of the text.
  int depth = 0;
  for (size_t k = from + 1; k < to; ++k) {
    if (FTokens[k].Is("(")) ++depth;
    if (FTokens[k].Is(")") && --depth == 0 && k + 1 != to) return false;
  }
  if (!type) type = SchemaObjectType(name);
  if (!type) return false;
  const Variable& target = Var(slot);
  const std::string wrongArguments = "PLS-00306: wrong number or types of arguments in call to '" + NameOf(name) + "'";
  if (target.recordType != type) CompileFailure(name, "PLS-00382: expression is of wrong type");
  std::vector<std::pair<size_t, size_t>> args = SplitArguments(from + 2, to - 1);
  if (args.size() != type->size()) CompileFailure(name, wrongArguments);
  node.op = Op::CopyRecord;
  node.record = slot;
  node.fields = target.fields;
  // An object attribute counts once among the attributes but with each of its leaves among the
  // target's fields. An object of an id and a point with x and y has 2 attributes and 3 fields.
  // When the numbers differ, recordArgs gets an entry for each argument.
  bool nested = target.fields.size() != type->size();
  for (size_t k = 0; k < args.size(); ++k) {
    const Variable& field = (*type)[k].variable;
    if (field.recordType) {
      // An object attribute: an object of its type whole (a constructor, a
      // variable, NULL), spread over its leaves when the constructor runs.
      auto [a, z] = args[k];
      size_t length = 0;
      int given = DottedSlot(a, z, length);
      // The argument is one variable when the longest name found there reaches to its end.
      bool variable = given >= 0 && a + length == z;
      if ((variable && Var(given).recordType != field.recordType) ||
          (!variable && FTokens[a].IsWord() && a + 1 < z && FTokens[a + 1].Is("(") && SchemaCollectionType(FTokens[a])))
        CompileFailure(FTokens[a], wrongArguments);
      // Called for its check: a constructor of another object type in this place raises an error.
      // The result is not needed, as the argument is compiled in the same way in either case.
      ObjectCall(a, z, field.recordType);
      node.exprs.push_back(Compile(a, z));
      // The size of the entry tells how many fields the packed object is spread over.
      node.recordArgs.emplace_back(RecordLeaves(*field.recordType).size());
      continue;
    }
    if (field.collection) {
      // A collection attribute: a collection of its type whole.
      auto [a, z] = args[k];
      size_t length = 0;
      int given = DottedSlot(a, z, length);
      // Collections match by the name of their type.
      if (given >= 0 && a + length == z && (!Var(given).IsCollection() || Var(given).typeName != field.typeName))
        CompileFailure(FTokens[a], wrongArguments);
      node.exprs.push_back(Compile(a, z));
      if (nested) node.recordArgs.emplace_back();
      continue;
    }
    CheckKind(field, args[k].first, args[k].second);
    node.exprs.push_back(CompileValue(args[k].first, args[k].second, field));
    if (nested) node.recordArgs.emplace_back();
  }
  return true;
}

// Compiles TYPE name IS, from the name on. A type is kept as a variable with isType set, so it
// follows the same scope rules as other names. Three kinds are read here: collections, REF CURSOR
// and RECORD.
void Interpreter::TypeDeclaration(Node& block) {
  std::string name = Word();
  Expect("IS");
  bool varray = At("VARRAY") || (At("VARYING") && Peek(1).Is("ARRAY"));
  if (varray || At("TABLE")) {
    Variable v;
    v.name = name;
    // Assignments, parameters and constructors compare typeName and kind to decide whether two
    // collections are of one type.
    v.typeName = name;
    v.isType = true;
    v.collection = true;
    v.kind = varray ? CollectionKind::Varray : CollectionKind::Nested;
    if (varray) {
      // VARYING ARRAY is two words, VARRAY one.
      FPos += At("VARYING") ? 2 : 1;
      Expect("(");
      const Token& n = Peek();
      long long limit = n.kind == TokenKind::Number ? std::atoll(n.text.c_str()) : 0;
      // A size that is no number is read as 0 and so falls outside the range from 1 to 2147483647.
      if (limit < 1 || limit > 2147483647LL) CompileFailure(n, "PLS-00325: non-integral numeric literal " + n.text + " is inappropriate in this context");
      v.limit = limit;
      ++FPos;
      Expect(")");
    } else {
      ++FPos;
    }
    Expect("OF");
    const Token& elementAt = Peek();
    if (std::shared_ptr<const RecordType> record = RecordTypeAt()) {
      v.elementRecord = record;
      // The shape is in FObjectTypes when it came from an object type of the schema, and not when
      // it is a plain record.
      v.elementObject = FObjectTypes.count(record.get()) != 0;
    } else if (CollectionTypeAt()) {
      CompileFailure(elementAt, PlsMessage(999, {"collections of collections"}));
    } else {
      Variable element;
      TypeOf(element);
      v.elementType = element.type;
      v.elementBoolean = element.boolean;
    }
    if (Accept("NOT")) Expect("NULL");
    if (!varray && Accept("INDEX")) {
      Expect("BY");
      // INDEX BY turns a nested table into a table with keys. Integer keys need nothing more; text
      // keys carry a length from 1 to 32767 that is kept in keySize.
      v.kind = CollectionKind::IndexBy;
      if (!Accept("BINARY_INTEGER") && !Accept("PLS_INTEGER")) {
        const Token& key = Peek();
        if (!At("VARCHAR2") && !At("VARCHAR") && !At("STRING"))
          CompileFailure(key, "PLS-00315: Implementation restriction: unsupported table index type");
        ++FPos;
        Expect("(");
        const Token& n = Peek();
        int size = n.kind == TokenKind::Number ? std::atoi(n.text.c_str()) : 0;
        if (size < 1 || size > 32767) CompileFailure(n, "PLS-00215: String length constraints must be in range (1 .. 32767)");
        ++FPos;
        Expect(")");
        v.textKeys = true;
        v.keySize = size;
      }
    }
    Expect(";");
    Declare(block, std::move(v), nullptr);
    return;
  }
  if (At("REF") && Peek(1).Is("CURSOR")) {
    FPos += 2;
    return CursorTypeDeclaration(block, name);
  }
  if (!At("RECORD")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "range record ref table varray"}));
  ++FPos;
  Expect("(");
  auto type = std::make_shared<RecordType>();
  do {
    RecordField f;
    const Token& fieldToken = Peek();
    f.variable.name = Word();
    // Compared before the type is read, so the error points at the second field of the same name.
    for (const RecordField& other : *type)
      if (other.variable.name == f.variable.name)
        CompileFailure(fieldToken, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
    if (std::shared_ptr<const RecordType> inner = RecordTypeAt()) {
      f.variable.recordType = inner;
      type->push_back(std::move(f));
      continue;
    }
    if (CollectionTypeAt()) CompileFailure(fieldToken, PlsMessage(999, {"collections inside records"}));
    TypeOf(f.variable);
    if (Accept("NOT")) {
      Expect("NULL");
      f.variable.notNull = true;
    }
    if (Accept(":=") || Accept("DEFAULT")) {
      // The default of a field is kept as a range of tokens. DeclareRecord compiles it anew for
      // each variable of the type, because each one gets its own expression.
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

// Reads package.type when the package publishes a type of that name, and moves FPos past it. Names
// followed by "%" or another "." are left alone, since package.variable%TYPE is read elsewhere.
// Callers that wanted another kind of type have to put FPos back.
const Variable* Interpreter::PackageTypeAt() {
  if (!Peek().IsWord() || !Peek(1).Is(".") || !Peek(2).IsWord() || Peek(3).Is("%") || Peek(3).Is(".") ||
      Lookup(NameOf(Peek())) >= 0 || !FindObject(FSession, FSession.Schema(), NameOf(Peek()), "PACKAGE"))
    return nullptr;
  std::shared_ptr<PackageState> state = LoadPackage(Peek(), FSession.Schema(), NameOf(Peek()));
  auto it = state->names.find(NameOf(Peek(2)));
  if (it == state->names.end() || !state->published.count(it->first)) return nullptr;
  const Variable& v = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
  if (!v.isType) return nullptr;
  // The pointer returned leads into the package's state, so the state is held by this unit.
  FHeldPackages.push_back(state);
  FPos += 3;
  return &v;
}

// Makes a variable from a collection type, or from another variable of it, since %TYPE hands one
// over. That is why isType and the contents are set afresh.
Variable Interpreter::CollectionOf(const Variable& type, const std::string& name) {
  Variable v = type;
  v.name = name;
  v.isType = false;
  v.data = CollectionData{};
  // A nested table or VARRAY starts out NULL until its constructor is called. A table with keys
  // starts out empty and can be used at once.
  v.data.null = type.kind != CollectionKind::IndexBy;
  return v;
}

// Reads the type of a collection at FPos: declared in the code, published by a package, of the
// schema, or taken from a variable with %TYPE. Null leaves FPos unmoved. The pointer may lead into
// FVars, so callers copy from it before they add variables.
const Variable* Interpreter::CollectionTypeAt() {
  // The line tables of DBMS_OUTPUT, made once and shared. Members not set here keep what Variable
  // gives them.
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
  size_t at = FPos;
  if (const Variable* packaged = PackageTypeAt()) {
    if (packaged->collection) return packaged;
    FPos = at;
    return nullptr;
  }
  // variable%TYPE of a collection: the variable's own type.
  if (Peek().IsWord() && Peek(1).Is("%") && Peek(2).Is("TYPE")) {
    int slot = Lookup(NameOf(Peek()));
    if (slot < 0 || Var(slot).isType || !Var(slot).IsCollection()) return nullptr;
    FPos += 3;
    // The variable itself stands for its type: its element type, kind and type name are what the
    // caller reads.
    return &Var(slot);
  }
  if (std::string owner, name; QualifiedType(FPos, owner, name)) {
    const Variable* schemaType = SchemaCollectionTypeOf(Peek(), owner, name, owner + "." + name);
    if (schemaType) FPos += 3;
    return schemaType;
  }
  if (!Peek().IsWord() || Peek(1).Is(".") || Peek(1).Is("%")) return nullptr;
  int slot = Lookup(NameOf(Peek()));
  if (slot < 0) {
    const Variable* schemaType = SchemaCollectionType(Peek());
    if (schemaType) ++FPos;
    return schemaType;
  }
  if (!Var(slot).isType || !Var(slot).collection) return nullptr;
  ++FPos;
  return &Var(slot);
}

const Variable* Interpreter::SchemaCollectionType(const Token& at) {
  if (!at.IsWord()) return nullptr;
  return SchemaCollectionTypeOf(at, FSession.Schema(), NameOf(at), NameOf(at));
}

// Gives the variable that stands for a collection type of the schema, making it at first use.
// `key` is the bare name for a type of the current schema or "OWNER.NAME". Lookup searches the
// same map, so once it is loaded the type is found like a declared one.
const Variable* Interpreter::SchemaCollectionTypeOf(const Token& at, const std::string& owner, const std::string& name,
                                                    const std::string& key) {
  if (auto it = FSchemaTypes.find(key); it != FSchemaTypes.end()) return &Var(it->second);
  if (!FindObject(FSession, owner, name, "TYPE")) return nullptr;
  const ObjType* type = LoadType(FSession, owner, name);
  if (!type || !type->IsCollection()) return nullptr;
  const ObjAttr& element = type->Element();
  std::shared_ptr<const RecordType> elementRecord;
  // Elements may be scalars or objects. Collections of collections and of REFs are refused, and so
  // are objects that have a collection among their leaves.
  if (element.kind == AttrKind::Object && element.objType && element.objType->kind == TypeDefinition::Kind::Object)
    elementRecord = ObjectRecord(at, *element.objType);
  else if (element.kind == AttrKind::Object || element.kind == AttrKind::Collection || element.kind == AttrKind::Ref)
    CompileFailure(at, PlsMessage(999, {"collections of collections and REFs"}));
  if (elementRecord)
    for (const auto& leaf : RecordLeaves(*elementRecord))
      if (leaf.second->collection)
        CompileFailure(at, PlsMessage(999, {"collections of objects with collection attributes"}));
  Variable v;
  v.name = name;
  // The bare name, whatever the key. A type reached both as T and as OWNER.T has two slots but one
  // typeName, so variables of the two can be assigned to each other.
  v.typeName = name;
  v.isType = true;
  v.collection = true;
  v.kind = type->kind == TypeDefinition::Kind::Varray ? CollectionKind::Varray : CollectionKind::Nested;
  v.limit = type->kind == TypeDefinition::Kind::Varray ? type->maxElements : 0;
  v.elementType = element.type;
  v.elementRecord = elementRecord;
  v.elementObject = elementRecord != nullptr;
  // Marks the collection as one that SQL knows. Such a variable can go to a SQL statement as a
  // single value and be the target of an INTO.
  v.sqlType = type;
  int slot = static_cast<int>(FVars.size());
  FVars.push_back(std::move(v));
  FSchemaTypes[key] = slot;
  return &FVars.back();
}

// Tests whether a collection is named at a token and returns its slot or -1. With `length` given,
// record.collection and package.collection count too and are 3 tokens long; without it a single
// name is all that is looked for.
int Interpreter::CollectionAt(size_t at, size_t* length) const {
  if (!FTokens[at].IsWord()) return -1;
  if (length) *length = 1;
  int slot = Lookup(NameOf(FTokens[at]));
  // record.collection: a collection attribute of an object
  if (slot >= 0 && length && Var(slot).IsRecord() && Var(slot).object && at + 2 < FTokens.size() &&
      FTokens[at + 1].Is(".") && FTokens[at + 2].IsWord()) {
    int field = Lookup(NameOf(FTokens[at]) + "." + NameOf(FTokens[at + 2]));
    if (field < 0 || !Var(field).IsCollection()) return -1;
    *length = 3;
    return field;
  }
  if (slot >= 0) return Var(slot).IsCollection() ? slot : -1;
  // package.collection, known by the name of its alias
  if (!length || at + 2 >= FTokens.size() || !FTokens[at + 1].Is(".") || !FTokens[at + 2].IsWord()) return -1;
  // The alias that PackageCollectionAliases entered under "PACKAGE.NAME". For a package that was
  // not aliased, nothing is found here.
  slot = Lookup(NameOf(FTokens[at]) + "." + NameOf(FTokens[at + 2]));
  if (slot < 0 || !Var(slot).IsCollection()) return -1;
  *length = 3;
  return slot;
}

// FScopes must not be empty when this runs, because the aliases go into its outermost scope.
void Interpreter::PackageCollectionAliases() {
  // Collections of packages the code names from outside: each gets a
  // variable of this code named "PACKAGE.NAME" whose contents live in the
  // package's state.
  std::set<std::string> seen;
  for (size_t i = 0; i + 2 < FTokens.size(); ++i) {
    const Token& t = FTokens[i];
    if (!t.IsWord() || !FTokens[i + 1].Is(".") || !FTokens[i + 2].IsWord() || (i > 0 && FTokens[i - 1].Is("."))) continue;
    std::string name = NameOf(t) + "." + NameOf(FTokens[i + 2]);
    // The first mention of a package brings in all collections it publishes, so both the full name
    // and the package's name are noted, and later mentions of either are skipped. A name that the
    // code itself declares is left alone.
    if (!seen.insert(name).second || !seen.insert(NameOf(t)).second || Lookup(name) >= 0) continue;
    if (FPackage && FPackage->name == NameOf(t)) continue;
    // The built-in packages hold no collections a block could name.
    if (NameOf(t).rfind("DBMS_", 0) == 0 || NameOf(t) == "SYS") continue;
    if (!FindObject(FSession, FSession.Schema(), NameOf(t), "PACKAGE")) continue;
    std::shared_ptr<PackageState> state;
    try {
      state = PackageFor(FSession, FSession.Schema(), NameOf(t));
    } catch (const OraError& e) {
      if (EndsTheCall(e)) throw;
      continue;  // the statement naming it reports what is wrong with it
    }
    FHeldPackages.push_back(state);
    for (const std::string& published : state->published) {
      auto it = state->names.find(published);
      if (it == state->names.end()) continue;
      const Variable& v = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
      if (!v.IsCollection()) continue;
      Variable alias = v;
      alias.name = NameOf(t) + "." + published;
      // The same form as a bind of a package variable: mark, owner and package, then the index
      // without kPackageSlots.
      alias.alias = std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
                    std::to_string(it->second - kPackageSlots);
      alias.data = CollectionData{};
      // In the outermost scope, so that a name in an inner scope comes first.
      FScopes.front()[alias.name] = static_cast<int>(FVars.size());
      FVars.push_back(std::move(alias));
    }
  }
}

// Compiles statements that begin with a collection: its methods and assignments to an element. It
// returns false for v := ..., which SimpleStatement hands to CollectionAssignment, and for tokens
// that name no collection.
bool Interpreter::CollectionStatement(Node& node, size_t from, size_t to) {
  size_t n = 1;  // the tokens naming it: "v", or "package.v"
  int slot = CollectionAt(from, &n);
  if (slot < 0 || (from + n < to && FTokens[from + n].Is(":="))) return false;
  const Variable& v = Var(slot);
  node.slot = slot;
  if (v.constant)
    CompileFailure(FTokens[from], "PLS-00363: expression '" + v.name + "' cannot be used as an assignment target");
  // v.DELETE [(i [, j])], v.EXTEND [(n [, i])], v.TRIM [(n)]
  if (from + n + 1 < to && FTokens[from + n].Is(".") &&
      (FTokens[from + n + 1].Is("DELETE") || FTokens[from + n + 1].Is("EXTEND") || FTokens[from + n + 1].Is("TRIM"))) {
    const Token& method = FTokens[from + n + 1];
    node.op = method.Is("DELETE") ? Op::DeleteElements : method.Is("EXTEND") ? Op::ExtendElements : Op::TrimElements;
    std::vector<std::pair<size_t, size_t>> args;
    if (from + n + 2 < to) {
      // A method may stand without parentheses, but when they are there they may not be empty.
      if (!FTokens[from + n + 2].Is("(") || !FTokens[to - 1].Is(")") || to - 1 <= from + n + 3)
        CompileFailure(FTokens[from + n + 2], PlsMessage(103, {FTokens[from + n + 2].text, ";"}));
      args = SplitArguments(from + n + 3, to - 1);
    }
    // VARRAYs lose elements only from the end; tables indexed by keys
    // have no extent to grow or cut.
    bool wrong = args.size() > (node.op == Op::TrimElements ? 1u : 2u) ||
                 (node.op != Op::DeleteElements && v.kind == CollectionKind::IndexBy) ||
                 (node.op == Op::DeleteElements && v.kind == CollectionKind::Varray && !args.empty());
    if (wrong) CompileFailure(method, "PLS-00306: wrong number or types of arguments in call to '" + method.upper + "'");
    for (const auto& [a, z] : args) node.exprs.push_back(Compile(a, z));
    return true;
  }
  // v(i) := value, v(i) := record, v(i).field := value
  if (from + n >= to || !FTokens[from + n].Is("(")) CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
  size_t close = from + n;
  // Finds the ")" that belongs to the index. In v(f(i)) the inner one brings the depth from 2 to
  // 1, and the outer one ends the loop.
  for (int depth = 0; close < to; ++close) {
    if (FTokens[close].Is("(")) ++depth;
    if (FTokens[close].Is(")") && --depth == 0) break;
  }
  size_t assign = close + 1;
  std::string path;
  // Collects the field after the index. In v(i).a.b := 1 the path is "A.B" and `assign` ends on
  // the ":=".
  while (assign + 1 < to && FTokens[assign].Is(".") && FTokens[assign + 1].IsWord()) {
    path += (path.empty() ? "" : ".") + NameOf(FTokens[assign + 1]);
    assign += 2;
  }
  if (assign >= to || !FTokens[assign].Is(":=") || close == from + n + 1)
    CompileFailure(FTokens[from], PlsMessage(103, {FTokens[from].text, ":="}));
  // exprs[0] is the index. `code` tells what is set: -1 the whole element, -2 a record that comes
  // as one packed value, and 0 or more the leaf of that number in RecordLeaves.
  node.op = Op::SetElement;
  node.exprs.push_back(Compile(from + n + 1, close));
  node.code = -1;  // the whole element; else the record element's leaf
  Variable element;
  element.type = v.elementType;
  element.boolean = v.elementBoolean;
  if (v.elementRecord) {
    auto leaves = RecordLeaves(*v.elementRecord);
    if (!path.empty()) {
      auto leaf = std::find_if(leaves.begin(), leaves.end(), [&](const auto& l) { return l.first == path; });
      if (leaf == leaves.end()) CompileFailure(FTokens[close + 2], "PLS-00302: component '" + path + "' must be declared");
      node.code = static_cast<int>(leaf - leaves.begin());
      // The leaf takes the place of the element, so the value is checked and converted for the
      // type of that field.
      element = *leaf->second;
    } else {
      size_t length = 0;
      int record = DottedSlot(assign + 1, to, length);
      if (record < 0 && ObjectCall(assign + 1, to, v.elementRecord)) {
        // An object's constructor or a function's record: one packed value.
        node.code = -2;
        node.exprs.push_back(Compile(assign + 1, to));
        return true;
      }
      if (record < 0 || assign + 1 + length != to || !Var(record).IsRecord() || Var(record).fields.size() != leaves.size())
        CompileFailure(FTokens[assign + 1], "PLS-00382: expression is of wrong type");
      // A record variable needs no expression: its leaves are copied slot by slot, and their
      // number has been checked against the element's.
      node.sources = Var(record).fields;
      node.fromRecord = record;
      return true;
    }
  } else if (!path.empty()) {
    CompileFailure(FTokens[close + 2], "PLS-00302: component '" + path + "' must be declared");
  }
  CheckKind(element, assign + 1, to);
  node.exprs.push_back(CompileValue(assign + 1, to, element));
  return true;
}

// Compiles v := source for a whole collection, tried in the order NULL, another variable,
// constructor, function. It also serves for initial values and for RETURN in a function with a
// collection result.
void Interpreter::CollectionAssignment(Node& node, int slot, size_t from, size_t to) {
  // A schema type named here for the first time joins the variables now,
  // before a reference to one of them is held.
  size_t at = FPos;
  FPos = from;
  // Called to load the type; the result is not used, and FPos is put back right after.
  CollectionTypeAt();
  FPos = at;
  const Variable& v = Var(slot);
  const Token& source = FTokens[from];
  node.slot = slot;
  if (v.constant)
    CompileFailure(FTokens[from - 2], "PLS-00363: expression '" + v.name + "' cannot be used as an assignment target");
  if (from + 1 == to && source.Is("NULL")) {
    // A table with keys has no NULL state, so NULL cannot be assigned to it.
    if (v.kind == CollectionKind::IndexBy) CompileFailure(source, "PLS-00382: expression is of wrong type");
    node.op = Op::Construct;
    node.code = -1;  // no collection at all
    return;
  }
  // Another collection of the same type, copied whole.
  size_t length = 0;
  if (int other = DottedSlot(from, to, length); other >= 0 && from + length == to) {
    const Variable& o = Var(other);
    // The name and the kind of the types are compared, not the elements: two types declared alike
    // under different names do not mix.
    if (!o.IsCollection() || o.typeName != v.typeName || o.kind != v.kind)
      CompileFailure(source, "PLS-00382: expression is of wrong type");
    node.op = Op::CopyCollection;
    node.sources = {other};
    return;
  }
  // The type's constructor: type(element, ...).
  FPos = from;
  const Variable* type = CollectionTypeAt();
  // The token after the type's name, which is a "(" when elements are listed.
  size_t after = FPos;
  FPos = at;
  if (type) {
    if (type->typeName != v.typeName || type->kind != v.kind) CompileFailure(source, "PLS-00382: expression is of wrong type");
    if (v.kind == CollectionKind::IndexBy)
      CompileFailure(source, "PLS-00222: no function with name '" + v.typeName + "' exists in this scope");
    node.op = Op::Construct;
    if (after == to) return;
    if (!FTokens[after].Is("(") || !FTokens[to - 1].Is(")")) CompileFailure(FTokens[after], PlsMessage(103, {FTokens[after].text, ";"}));
    // type() makes a collection without elements. Stopping here matters, because SplitArguments
    // would report one empty argument.
    if (after + 2 == to) return;
    std::vector<std::pair<size_t, size_t>> args = SplitArguments(after + 1, to - 1);
    Variable element;
    element.type = v.elementType;
    element.boolean = v.elementBoolean;
    size_t leaves = v.elementRecord ? RecordLeaves(*v.elementRecord).size() : 0;
    // recordArgs, sources and exprs get one entry each per element. A record variable fills the
    // first two and leaves a null expression; a value or an object constructor gives the
    // expression, with an empty list and a source of -1.
    for (const auto& [a, z] : args) {
      if (v.elementRecord) {
        int record = DottedSlot(a, z, length);
        if (record < 0 && ObjectCall(a, z, v.elementRecord)) {
          node.recordArgs.emplace_back();
          node.sources.push_back(-1);
          node.exprs.push_back(Compile(a, z));
          continue;
        }
        if (record < 0 || a + length != z || !Var(record).IsRecord() || Var(record).fields.size() != leaves)
          CompileFailure(FTokens[a], "PLS-00306: wrong number or types of arguments in call to '" + v.typeName + "'");
        node.recordArgs.push_back(Var(record).fields);
        node.sources.push_back(record);
        node.exprs.push_back(nullptr);
        continue;
      }
      CheckKind(element, a, z);
      node.recordArgs.emplace_back();
      node.sources.push_back(-1);
      node.exprs.push_back(CompileValue(a, z, element));
    }
    return;
  }
  // A function's result: a collection as one value.
  node.op = Op::Assign;
  node.exprs.push_back(Compile(from, to));
}

// Lays a record out as separate variables: one per leaf, named record.field, and last the record
// itself with the list of their slots. If 5 is the next free slot, a record of a and p(x, y) takes
// a = 5, p.x = 6, p.y = 7, p = 8 and the record 9, with the fields 5, 6, 7.
int Interpreter::DeclareRecord(Node& block, const std::string& name, const std::shared_ptr<const RecordType>& type) {
  Variable record;
  record.name = name;
  record.recordType = type;
  if (auto known = FObjectTypes.find(type.get()); known != FObjectTypes.end()) {
    record.object = true;
    record.sqlType = known->second;
  }
  for (const RecordField& f : *type) {
    if (f.variable.recordType) {
      int inner = DeclareRecord(block, name + "." + f.variable.name, f.variable.recordType);
      if (Var(inner).object) record.objects.push_back(inner);
      std::vector<int> leaves = Var(inner).fields;
      // The leaves of an inner record join the outer one's list, so a record holds its scalars at
      // any depth in one flat list.
      record.fields.insert(record.fields.end(), leaves.begin(), leaves.end());
      continue;
    }
    Variable field = f.variable;
    field.name = name + "." + f.variable.name;
    // Compiled before the slot below is taken, as compiling can append to FVars.
    ExpressionPtr init = f.to > f.from ? CompileValue(f.from, f.to, field) : nullptr;
    record.fields.push_back(static_cast<int>(FVars.size()));
    Declare(block, std::move(field), std::move(init));
  }
  int slot = static_cast<int>(FVars.size());
  Declare(block, std::move(record), nullptr);
  return slot;
}

// Lists the scalar and collection fields of a record at any depth with their dotted paths, such as
// A, P.X, P.Y. The order is that of the fields list in DeclareRecord, so the same index serves for
// both. The pointers lead into `type` and last as long as it does.
std::vector<std::pair<std::string, const Variable*>> RecordLeaves(const RecordType& type) {
  std::vector<std::pair<std::string, const Variable*>> leaves;
  for (const RecordField& f : type) {
    if (!f.variable.recordType) {
      leaves.push_back({f.variable.name, &f.variable});
      continue;
    }
    for (auto& [path, v] : RecordLeaves(*f.variable.recordType)) leaves.push_back({f.variable.name + "." + path, v});
  }
  return leaves;
}

// Gives the bind of each leaf of the record named at `at`, local or in a package, and sets
// `length` to the tokens of its name. An empty list means that no record is named there.
std::vector<std::string> Interpreter::RecordBinds(size_t at, size_t to, size_t& length) const {
  std::vector<std::string> binds;
  int slot = DottedSlot(at, to, length);
  if (slot >= 0) {
    if (Var(slot).IsRecord())
      for (int field : Var(slot).fields) binds.push_back(std::string(1, kVariableMark) + std::to_string(field));
    return binds;
  }
  // package.record[.record]: the longest name the package publishes as a record
  if (at + 2 >= to || !FTokens[at].IsWord() || !FTokens[at + 1].Is(".") || !FTokens[at + 2].IsWord() ||
      !FindObject(FSession, FSession.Schema(), NameOf(FTokens[at]), "PACKAGE"))
    return binds;
  std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.Schema(), NameOf(FTokens[at]));
  std::string name;
  for (size_t k = at + 1; k + 1 < to && FTokens[k].Is(".") && FTokens[k + 1].IsWord(); k += 2) {
    name += (name.empty() ? "" : ".") + NameOf(FTokens[k + 1]);
    auto it = state->names.find(name);
    if (it == state->names.end() || !state->published.count(name)) break;
    const Variable& v = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
    if (!v.IsRecord()) break;
    // A longer name that is a record too replaces what the shorter one gave. For pkg.r.p the binds
    // of r are dropped in favour of those of p.
    binds.clear();
    for (int field : v.fields)
      binds.push_back(std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
                      std::to_string(field - kPackageSlots));
    length = k + 2 - at;
  }
  return binds;
}

// Finds the longest dotted name that is known and sets `length` to its tokens: 1, 3, 5 and so on.
// For r.p.x the names R, R.P and R.P.X are looked up in turn, up to the first failure. The first
// word may be unknown by itself, as the label in label.x is.
int Interpreter::DottedSlot(size_t at, size_t to, size_t& length) const {
  if (at >= to || !FTokens[at].IsWord()) return -1;
  std::string name = NameOf(FTokens[at]);
  int found = Lookup(name);
  length = found >= 0 ? 1 : 0;
  for (size_t k = at + 1; k + 1 < to && FTokens[k].Is(".") && FTokens[k + 1].IsWord(); k += 2) {
    name += "." + NameOf(FTokens[k + 1]);
    int slot = Lookup(name);
    if (slot < 0) break;
    found = slot;
    length = k + 2 - at;
  }
  return found;
}

// Reads one INTO target and returns the binds it stands for: one for a variable, a host variable
// or an SQL value, and one per leaf for a record. FPos moves past the target.
std::vector<std::string> Interpreter::Targets() {
  const Token& t = Peek();
  if (t.kind == TokenKind::Bind) {
    ++FPos;
    return {t.upper};
  }
  // coll(i) [.field]
  size_t at = FPos;
  // The bind is built first from token positions, and ElementTargets then compiles the index. `at`
  // moves when an element is found; the last token, which marks the end of the text, is left out
  // of the range.
  if (std::vector<std::string> targets = ElementTargetBinds(at, FTokens.size() - 1); !targets.empty()) {
    FPos = at;
    ElementTargets(targets);
    return targets;
  }
  size_t length = 0;
  int slot = DottedSlot(FPos, FTokens.size() - 1, length);
  std::string name = NameOf(t);
  if (slot >= 0) {
    // The full name is put together for error messages.
    for (size_t k = 2; k < length; k += 2) name += "." + NameOf(Peek(k));
    FPos += length;
  } else {
    Word();
  }
  // A collection of a schema type takes its stored value, an object its
  // value whole where the caller asks for that.
  if (slot >= 0 && Var(slot).sqlType && (Var(slot).IsCollection() || (FWholeObjects && Var(slot).IsRecord()))) {
    if (Var(slot).constant)
      CompileFailure(t, "PLS-00403: expression '" + name + "' cannot be used as an INTO-target of a SELECT/FETCH statement");
    return {std::string(1, kSqlValueMark) + std::to_string(slot)};
  }
  std::vector<int> slots;
  if (slot >= 0 && Var(slot).IsRecord()) slots = Var(slot).fields;
  else if (slot >= 0 && Var(slot).IsValue()) slots = {slot};
  else CompileFailure(t, PlsMessage(201, {name}));
  std::vector<std::string> targets;
  for (int s : slots) {
    // Checked leaf by leaf, since the flag is on each field's own variable.
    if (Var(s).constant)
      CompileFailure(t, "PLS-00403: expression '" + name + "' cannot be used as an INTO-target of a SELECT/FETCH statement");
    targets.push_back(std::string(1, kVariableMark) + std::to_string(s));
  }
  return targets;
}

// Types of parameters, which have no length of their own: a bare VARCHAR2, CHAR or LONG becomes
// VARCHAR2(32767), and a bare NUMBER has no precision. When a "(" follows, the type is read by
// TypeOf like that of a variable.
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

// Reads the type after RETURN. A record or collection leaves a function packed into a RAW, and the
// shape returned says how to read it; null means a plain value with its type in `result`.
std::shared_ptr<const Variable> Interpreter::ResultType(Variable& result) {
  if (const Variable* collection = CollectionTypeAt()) {
    result.type = OraType::Raw(32767);
    return std::make_shared<const Variable>(CollectionOf(*collection, std::string()));
  }
  if (std::shared_ptr<const RecordType> record = RecordTypeAt()) {
    result.type = OraType::Raw(32767);
    auto shape = std::make_shared<Variable>();
    shape->recordType = record;
    if (auto known = FObjectTypes.find(record.get()); known != FObjectTypes.end()) shape->sqlType = known->second;
    return shape;
  }
  ParameterType(result);
  return nullptr;
}

// Reads the type of a scalar or cursor variable into `v` and moves FPos past it. Tried in turn are
// cursor types, subtypes, BOOLEAN, the integer types, %TYPE, text types and last the column types
// of SQL. The caller sets other members, such as the name.
void Interpreter::TypeOf(Variable& v) {
  const Token& t = Peek();
  if (!t.IsWord()) CompileFailure(t, PlsMessage(103, {t.text, "<an identifier>"}));
  if (CursorVariableType(v)) return;
  if (int slot = Lookup(NameOf(t)); slot >= 0 && Var(slot).isType && !Var(slot).recordType && !Var(slot).collection &&
                                    !Var(slot).type.IsRefCursor()) {
    // A SUBTYPE: its type, and NOT NULL with it.
    ++FPos;
    v.type = Var(slot).type;
    v.boolean = Var(slot).boolean;
    // Joined with "or", so a NOT NULL from the subtype adds to one that is already there and does
    // not clear it.
    v.notNull = v.notNull || Var(slot).notNull;
    v.ranged = Var(slot).ranged;
    v.rangeError = Var(slot).rangeError;
    v.low = Var(slot).low;
    v.high = Var(slot).high;
    return;
  }
  static const std::set<std::string> integers = {"PLS_INTEGER", "BINARY_INTEGER", "NATURAL", "NATURALN", "POSITIVE",
                                                 "POSITIVEN", "SIGNTYPE", "SIMPLE_INTEGER"};
  // The integer subtypes with a range of their own; the N forms refuse NULL.
  static const struct {
    const char* name;
    int64_t low, high;
    bool notNull;
  } kRanged[] = {{"NATURAL", 0, 2147483647, false},  {"NATURALN", 0, 2147483647, true},
                 {"POSITIVE", 1, 2147483647, false}, {"POSITIVEN", 1, 2147483647, true},
                 {"SIGNTYPE", -1, 1, false},         {"PLS_INTEGER", -2147483648LL, 2147483647, false},
                 {"BINARY_INTEGER", -2147483648LL, 2147483647, false}};
  if (t.Is("BOOLEAN")) {
    ++FPos;
    v.boolean = true;
    // A BOOLEAN is held as NUMBER(1, 0). The boolean flag is what tells it from a number wherever
    // types are compared.
    v.type = OraType::Number(1, 0);
    return;
  }
  if (integers.count(t.upper)) {
    ++FPos;
    v.type = OraType::Number(38, 0);
    for (const auto& r : kRanged)
      if (t.upper == r.name) {
        v.ranged = true;
        v.low = r.low;
        v.high = r.high;
        v.notNull = v.notNull || r.notNull;
        // The error number raised when a value leaves the range. Translate also uses 1426 to find
        // the variables whose arithmetic is done in 32 bits.
        if (t.upper == "PLS_INTEGER" || t.upper == "BINARY_INTEGER") v.rangeError = 1426;
      }
    return;
  }
  // name%TYPE or first.second%TYPE: the "%" is the next token or the third from here.
  if (Peek(1).Is("%") || (Peek(1).Is(".") && Peek(3).Is("%"))) {
    std::string first = Word(), second;
    if (Accept(".")) second = Word();
    Expect("%");
    const Token& attribute = Peek();
    if (!Accept("TYPE")) CompileFailure(attribute, PlsMessage(999, {"%" + attribute.upper + " declarations"}));
    // A single name has to be a variable, whose type is taken over together with its range.
    if (second.empty()) {
      int slot = Lookup(first);
      if (slot < 0 || Var(slot).exception) CompileFailure(t, PlsMessage(201, {first}));
      v.type = Var(slot).type;
      v.boolean = Var(slot).boolean;
      v.ranged = Var(slot).ranged;
      v.rangeError = Var(slot).rangeError;
      v.low = Var(slot).low;
      v.high = Var(slot).high;
      return;
    }
    // record.field, package.variable, then table.column
    if (int slot = Lookup(first + "." + second); slot >= 0 && Var(slot).IsValue()) {
      v.type = Var(slot).type;
      v.boolean = Var(slot).boolean;
      return;
    }
    if (std::string bind = PackageVariable(t, second); !bind.empty()) {
      const Variable& packaged = PackageVariableOf(bind);
      v.type = packaged.type;
      v.boolean = packaged.boolean;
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
    // CHAR without a length is one character long; VARCHAR2 without one is an error here.
    // ParameterType catches that case for parameters before it gets this far.
    int size = 1;
    if (Accept("(")) {
      const Token& n = Peek();
      size = n.kind == TokenKind::Number ? std::atoi(n.text.c_str()) : 0;
      if (size < 1 || size > 32767) CompileFailure(n, "PLS-00215: String length constraints must be in range (1 .. 32767)");
      ++FPos;
      // BYTE or CHAR after the length is read past; the size is the same for both.
      if (!Accept("BYTE")) Accept("CHAR");
      Expect(")");
    } else if (!fixed) {
      CompileFailure(Peek(), "PLS-00215: String length constraints must be in range (1 .. 32767)");
    }
    v.type = fixed ? OraType::Char(size) : OraType::Varchar2(size);
    return;
  }
  // A copy, so that FPos stays at the start of the type if the parser throws.
  size_t pos = FPos;
  try {
    v.type = ParseColumnType(FTokens, pos);
  } catch (const OraError& e) {
    // An error that ends the call is passed on. Others mean that the word names no type, and are
    // reported as an identifier that is not declared.
    if (EndsTheCall(e)) throw;
    CompileFailure(t, PlsMessage(201, {NameOf(t)}));
  }
  FPos = pos;
}

// Splits a token range at its top-level commas: a, f(b, c) gives two ranges. An empty range still
// gives one range, itself empty, so a caller that allows a call without arguments has to test for
// that first.
std::vector<std::pair<size_t, size_t>> Interpreter::SplitArguments(size_t from, size_t to) const {
  std::vector<std::pair<size_t, size_t>> args;
  size_t start = from;
  int depth = 0;
  for (size_t k = from; k < to; ++k) {
    if (FTokens[k].Is("(")) ++depth;
    if (FTokens[k].Is(")")) --depth;
    if (depth == 0 && FTokens[k].Is(",")) {
      args.push_back({start, k});
      start = k + 1;
    }
  }
  args.push_back({start, to});
  return args;
}

// Index of the ";" that ends the statement at FPos. FPos is not moved. A ";" inside parentheses
// does not count, and without one the unit is incomplete.
size_t Interpreter::StatementEnd() const {
  int depth = 0;
  for (size_t i = FPos; i < FTokens.size() - 1; ++i) {
    if (FTokens[i].Is("(")) ++depth;
    if (FTokens[i].Is(")")) --depth;
    if (depth == 0 && FTokens[i].Is(";")) return i;
  }
  CompileFailure(FTokens.back(), PlsMessage(103, {"end-of-file", ";"}));
}

// Index of the first of `words` outside parentheses and CASE expressions. In IF CASE WHEN a THEN b
// END = 1 THEN, it passes the THEN inside the CASE and finds the last one. A ";" at the outer
// level ends the search with an error.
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

// Copies a token range and turns names of the code into binds and function names the translator
// can resolve. In an expression, variables become binds here. In a SQL statement that is done for
// INTO lists and label.name alone; other names stay words, because they may be columns. New tokens
// keep the offset of the old ones for error messages.
std::vector<Token> Interpreter::Rewrite(size_t from, size_t to, bool sql) const {
  std::vector<Token> out;
  bool intoList = false;
  // coll(i).field.field is read as coll.field.field(i): tokens skipped
  // where the path stood, from the ")" on.
  std::vector<std::pair<size_t, size_t>> moved;
  // A bind of an INTO list that one name stands for several of.
  auto listBind = [&](const Token& like, const std::string& name) {
    if (out.back().kind == TokenKind::Bind) {
      Token comma = like;
      comma.kind = TokenKind::Symbol;
      comma.text = comma.upper = ",";
      out.push_back(comma);
    }
    Token b = like;
    b.kind = TokenKind::Bind;
    b.upper = name;
    out.push_back(b);
  };
  auto word = [](const Token& like, const std::string& name) {
    Token w = like;
    w.kind = TokenKind::Identifier;
    w.text = w.upper = name;
    return w;
  };
  for (size_t i = from; i < to; ++i) {
    // Leaves out the range set in FSkip, the words BULK COLLECT with or without their INTO list,
    // which SimpleStatement has handled. The loop's own step goes past the last skipped token.
    if (i == FSkip.first && FSkip.second > i) {
      i = FSkip.second - 1;
      continue;
    }
    // Copying goes on in this same round with the token after the moved path, which is why the end
    // of the range is tested here.
    if (!moved.empty() && i == moved.back().first) {
      i = moved.back().second;
      moved.pop_back();
      if (i >= to) break;
    }
    const Token& t = FTokens[i];
    size_t named = 1;
    // INSERT ... VALUES coll(i), a collection of records: the element's
    // fields in the table's order, each read as coll.field(i).
    if (sql && t.Is("VALUES") && i + 2 < to && FTokens[i + 1].IsWord() && FTokens[i + 2].Is("(") &&
        FTokens[from].Is("INSERT")) {
      size_t collectionLength = 0;
      int slot = CollectionAt(i + 1, &collectionLength);
      size_t open = i + 1 + collectionLength;
      // The collection is named by one word and its elements are records. Other VALUES clauses are
      // copied as they are.
      if (slot >= 0 && collectionLength == 1 && Var(slot).elementRecord && open < to && FTokens[open].Is("(")) {
        size_t close = open;
        for (int depth = 0; close < to; ++close) {
          if (FTokens[close].Is("(")) ++depth;
          if (FTokens[close].Is(")") && --depth == 0) break;
        }
        if (close < to) {
          Token symbol = t;
          symbol.kind = TokenKind::Symbol;
          auto put = [&](const char* text) {
            symbol.text = symbol.upper = text;
            out.push_back(symbol);
          };
          out.push_back(t);
          put("(");
          bool first = true;
          // For a collection E with the fields A and P.X, VALUES e(i) becomes VALUES (e.a(i),
          // e.p.x(i)). The index is copied once per field.
          for (const auto& leaf : RecordLeaves(*Var(slot).elementRecord)) {
            if (!first) put(",");
            first = false;
            out.push_back(FTokens[i + 1]);
            for (size_t start = 0;;) {
              size_t dot = leaf.first.find('.', start);
              put(".");
              out.push_back(word(t, leaf.first.substr(start, dot == std::string::npos ? std::string::npos : dot - start)));
              if (dot == std::string::npos) break;
              start = dot + 1;
            }
            for (size_t k = open; k <= close; ++k) out.push_back(FTokens[k]);
          }
          put(")");
          i = close;
          continue;
        }
      }
    }
    // WHERE CURRENT OF cursor: the row it fetched last.
    if (sql && t.Is("CURRENT") && i + 2 < to && FTokens[i + 1].Is("OF") && i > from && FTokens[i - 1].Is("WHERE")) {
      const Token& name = FTokens[i + 2];
      int slot = name.IsWord() ? Lookup(NameOf(name)) : -1;
      if (slot < 0 || Var(slot).cursor < 0) CompileFailure(name, PlsMessage(201, {NameOf(name)}));
      const Cursor& c = *FCursors[static_cast<size_t>(Var(slot).cursor)];
      // The cursor got no ROWID column when it was compiled, because its query lacks FOR UPDATE or
      // its rows have none.
      if (c.rowidSlot < 0)
        CompileFailure(name, "PLS-00404: cursor '" + NameOf(name) + "' must be declared with FOR UPDATE to use with CURRENT OF");
      // WHERE CURRENT OF c becomes WHERE ROWID = :n, where n is the hidden variable of the cursor.
      // WHERE has been copied already.
      out.push_back(word(t, "ROWID"));
      Token equals = t;
      equals.kind = TokenKind::Symbol;
      equals.text = equals.upper = "=";
      out.push_back(equals);
      Token b = t;
      b.kind = TokenKind::Bind;
      b.upper = std::string(1, kVariableMark) + std::to_string(c.rowidSlot);
      out.push_back(b);
      i += 2;
      continue;
    }
    // INTO coll(i) [.field]: targets the compiler makes element targets of.
    if (sql && intoList && t.IsWord() && !(i > from && FTokens[i - 1].Is("."))) {
      size_t at = i;
      std::vector<std::string> binds = ElementTargetBinds(at, to);
      if (!binds.empty()) {
        for (const std::string& bind : binds) listBind(t, bind);
        // ElementTargetBinds has moved `at` past the target. One is taken off for the step of the
        // loop.
        i = at - 1;
        continue;
      }
    }
    if (t.IsWord() && !(i > from && FTokens[i - 1].Is(".")) && CollectionAt(i, &named) >= 0 && i + named <= to) {
      if (i + named < to && FTokens[i + named].Is("(")) {
        size_t close = i + named;
        for (int depth = 0; close < to; ++close) {
          if (FTokens[close].Is("(")) ++depth;
          if (FTokens[close].Is(")") && --depth == 0) break;
        }
        // For c(i).a the name and the path are written first, then the loop copies "(i)" as usual,
        // and the entry in `moved` makes it skip ".a". The result is c.a(i), a name that
        // CollectionNames has entered.
        size_t end = close + 1;
        while (end + 1 < to && FTokens[end].Is(".") && FTokens[end + 1].IsWord()) end += 2;
        if (end > close + 1) {
          for (size_t k = i; k < i + named; ++k) out.push_back(FTokens[k]);
          for (size_t k = close + 1; k < end; ++k) out.push_back(FTokens[k]);
          moved.push_back({close + 1, end});
          i += named - 1;
          continue;
        }
      } else if (size_t is = i + named; is + 1 < to && FTokens[is].Is("IS") &&
                 (FTokens[is + 1].Is("NULL") || (is + 2 < to && FTokens[is + 1].Is("NOT") && FTokens[is + 2].Is("NULL")))) {
        // coll IS [NOT] NULL asks whether it was constructed.
        for (size_t k = i; k < i + named; ++k) out.push_back(FTokens[k]);
        Token dot = FTokens[is];
        dot.kind = TokenKind::Symbol;
        dot.text = dot.upper = ".";
        out.push_back(dot);
        // c IS NULL becomes c.#NULL IS NULL, since the collection as such is no value that could
        // be compared. The words IS NULL are copied by the next rounds.
        out.push_back(word(t, "#NULL"));
        i += named - 1;
        continue;
      }
    }
    if (sql) {
      // INTO after INSERT or MERGE names a table, so no list of targets begins there.
      if (t.Is("INTO") && !(i > from && (FTokens[i - 1].Is("INSERT") || FTokens[i - 1].Is("MERGE")))) {
        intoList = true;
        out.push_back(t);
        continue;
      }
      // INTO a, b, c: a target, then a comma or the list's end.
      bool afterTarget = i > from && !FTokens[i - 1].Is("INTO") && !FTokens[i - 1].Is(",");
      // Ends the list. In INTO a, b FROM t, the word FROM follows a target and is neither a comma
      // nor a dot.
      if (intoList && afterTarget && !t.Is(",") && !t.Is(".")) intoList = false;
      if (intoList && t.Is(",")) {
        out.push_back(t);
        continue;
      }
      if (intoList && !t.IsWord() && !t.Is(".") && t.kind != TokenKind::Bind) intoList = false;
    }
    bool afterDot = i > from && FTokens[i - 1].Is(".");
    // label.name is the code's variable in SQL too (a label may be a word SQL keeps, as OUTER).
    bool labelled = sql && t.IsWord() && !afterDot && i + 2 < to && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord() &&
                    Lookup(NameOf(t)) < 0 && Lookup(NameOf(t) + "." + NameOf(FTokens[i + 2])) >= 0;
    // In an expression each name may be one of the code's. In SQL, names outside INTO lists are
    // left to the translator, which knows the columns.
    bool rewrite = !sql || intoList || labelled;
    bool qualified = afterDot || (i + 1 < to && FTokens[i + 1].Is("."));
    // record.field, record.record.field
    if (rewrite && t.IsWord() && !afterDot && i + 2 < to && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord()) {
      size_t length = 0;
      int slot = DottedSlot(i, to, length);
      if (slot >= 0 && length > 1 && Var(slot).IsValue()) {
        Token b = t;
        b.kind = TokenKind::Bind;
        b.upper = std::string(1, kVariableMark) + std::to_string(slot);
        out.push_back(b);
        i += length - 1;
        continue;
      }
    }
    // package.variable, package.record.field
    if (rewrite && t.IsWord() && !afterDot && i + 2 < to && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord()) {
      size_t length = 0;
      std::string bind = PackageField(i, to, length);
      // With a "(" after it, the name is a call and not a variable, and stays as it is.
      if (!bind.empty() && !(i + length < to && FTokens[i + length].Is("("))) {
        Token b = t;
        b.kind = TokenKind::Bind;
        b.upper = bind;
        out.push_back(b);
        i += length - 1;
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
      if (slot >= 0 && (Var(slot).cursor >= 0 || Var(slot).IsCursorVariable())) {
        Token b = t;
        b.kind = TokenKind::Bind;
        // The mark is followed by the cursor's index, or by a second mark and a slot for a cursor
        // variable, and then by the attribute, as in "%FOUND".
        b.upper = std::string(1, kCursorMark) +
                  (Var(slot).cursor >= 0 ? std::to_string(Var(slot).cursor) : kCursorVariableMark + std::to_string(slot)) +
                  "%" + FTokens[i + 2].upper;
        out.push_back(b);
        i += 2;
        continue;
      }
    }
    // Has to come before the general SQL%attribute below, which would make one bind of the two
    // words and leave the index behind. As a word the hidden collection reads like any other:
    // #BULK_ROWCOUNT(i).
    if (t.Is("SQL") && i + 3 < to && FTokens[i + 1].Is("%") && FTokens[i + 2].Is("BULK_ROWCOUNT") && FTokens[i + 3].Is("(")) {
      out.push_back(word(t, "#BULK_ROWCOUNT"));
      i += 2;
      continue;
    }
    // SQL%BULK_EXCEPTIONS.COUNT, SQL%BULK_EXCEPTIONS(j).ERROR_INDEX | ERROR_CODE
    if (t.Is("SQL") && i + 3 < to && FTokens[i + 1].Is("%") && FTokens[i + 2].Is("BULK_EXCEPTIONS")) {
      out.push_back(word(t, "#BULK_EXCEPTIONS"));
      if (FTokens[i + 3].Is("(")) {
        size_t close = i + 3;
        for (int depth = 0; close < to; ++close) {
          if (FTokens[close].Is("(")) ++depth;
          if (FTokens[close].Is(")") && --depth == 0) break;
        }
        if (close + 2 < to && FTokens[close + 1].Is(".") && FTokens[close + 2].IsWord()) {
          out.push_back(FTokens[close + 1]);
          out.push_back(FTokens[close + 2]);
          // SQL%BULK_EXCEPTIONS(j).ERROR_CODE is written as #BULK_EXCEPTIONS.ERROR_CODE(j), with
          // the field moved before the index as for other collections. COUNT needs no move and is
          // copied as it stands.
          moved.push_back({close + 1, close + 3});
        }
      }
      i += 2;
      continue;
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
      if (slot >= 0 && intoList && FBulkReturning && Var(slot).IsCollection()) {
        int leaves = Var(slot).elementRecord ? static_cast<int>(RecordLeaves(*Var(slot).elementRecord).size()) : 0;
        // A collection of records gives one bind per leaf, 0 up to the last. A collection of
        // scalars has 0 leaves, so the loop runs once with -1.
        for (int leaf = leaves ? 0 : -1; leaf < leaves; ++leaf)
          listBind(t, std::string(1, kBulkMark) + std::to_string(slot) + ":" + std::to_string(leaf));
        continue;
      }
      // A schema collection, or an object when it is taken whole, is a single target. This test
      // comes before the one that spreads a record over its fields.
      if (slot >= 0 && intoList && Var(slot).sqlType && (Var(slot).IsCollection() || (FWholeObjects && Var(slot).IsRecord()))) {
        listBind(t, std::string(1, kSqlValueMark) + std::to_string(slot));
        continue;
      }
      if (slot >= 0 && intoList && Var(slot).IsRecord()) {
        for (int field : Var(slot).fields) listBind(t, std::string(1, kVariableMark) + std::to_string(field));
        continue;
      }
      // Both names mean the current error unless the code has a variable of that name. SQLERRM(n)
      // with an argument is a function and is left as a word.
      if (slot < 0 && (t.Is("SQLCODE") || t.Is("SQLERRM")) && !(i + 1 < to && FTokens[i + 1].Is("("))) {
        Token b = t;
        b.kind = TokenKind::Bind;
        b.upper = std::string(1, kSpecialMark) + t.upper;
        out.push_back(b);
        continue;
      }
      // The code's own expressions read TRUE and FALSE as conditions, which
      // choose among overloads; SQL takes them as 1 and 0.
      if (slot < 0 && sql && (t.Is("TRUE") || t.Is("FALSE"))) {
        Token b = t;
        b.kind = TokenKind::Number;
        b.text = b.upper = t.Is("TRUE") ? "1" : "0";
        out.push_back(b);
        continue;
      }
    }
    out.push_back(t);
  }
  // The translator needs an end token. It gets the position of the token at `to`, so an error at
  // the end of the text points there, and `to` has to be a valid index.
  Token end;
  end.kind = TokenKind::End;
  end.offset = FTokens[to].offset;
  end.line = FTokens[to].line;
  end.column = FTokens[to].column;
  out.push_back(end);
  return out;
}

// Refuses = and its opposites with a whole collection on either side, such as IF a = b. An
// element, a method or a field of the collection may be compared.
void Interpreter::CheckCollectionComparisons(size_t from, size_t to, bool sql) const {
  auto comparison = [](const Token& t) { return t.Is("=") || t.Is("<>") || t.Is("!=") || t.Is("^=") || t.Is("~="); };
  for (size_t i = from; i < to; ++i) {
    size_t named = 1;
    if (!FTokens[i].IsWord() || (i > from && FTokens[i - 1].Is(".")) || CollectionAt(i, &named) < 0) continue;
    // UPDATE ... SET c = v assigns a collection of a schema type; anywhere
    // else = compares.
    if (sql && Var(CollectionAt(i, &named)).sqlType && FTokens[from].Is("UPDATE") && i >= from + 3 &&
        FTokens[i - 1].Is("=")) {
      // Goes back from the "=" over an optional alias to the start of the column. When SET or a
      // comma stands before that, the "=" is an assignment.
      size_t column = i - 2;  // [alias.]column
      while (column >= from + 3 && FTokens[column].IsWord() && FTokens[column - 1].Is(".")) column -= 2;
      if (FTokens[column].IsWord() && (FTokens[column - 1].Is("SET") || FTokens[column - 1].Is(","))) continue;
    }
    size_t after = i + named;
    // With an index or a method after the name, it is an element or a number that is compared and
    // not the collection.
    if (after < to && (FTokens[after].Is("(") || FTokens[after].Is("."))) continue;
    const Token* op = after < to && comparison(FTokens[after]) ? &FTokens[after]
                      : i > from && comparison(FTokens[i - 1]) ? &FTokens[i - 1]
                                                                : nullptr;
    if (op) CompileFailure(*op, "PLS-00306: wrong number or types of arguments in call to '" + op->text + "'");
  }
}

// Makes sure that a stored unit can be called. One marked invalid is compiled again first, and the
// call fails if that does not succeed.
void Interpreter::CheckCalledUnit(const Token& at, const std::string& owner, const std::string& name, const char* kind) {
  if (!UnitValid(FSession, owner, name, kind) && !Recompile(FSession, owner, name, kind))
    CompileFailure(at, "PLS-00905: object " + owner + "." + name + " is invalid");
}

// Translates a token range, an expression of the code or a SQL statement. The names are rewritten,
// then all that the code declares is listed in BlockNames, and then the SQL layer does the
// translation. Errors from there come back as PL/SQL errors at the token of the original text.
SqlTranslation Interpreter::Translate(size_t from, size_t to, bool expression) {
  if (from >= to) SyntaxFailure(FTokens[to]);
  CheckCollectionComparisons(from, to, !expression);
  // The hidden collections have to exist before the names are collected below. Rewrite is const
  // and writes their names without making them.
  for (size_t i = from; i + 1 < to; ++i)
    if (FTokens[i].Is("%") && FTokens[i + 1].Is("BULK_ROWCOUNT")) BulkRowCountSlot();
    else if (FTokens[i].Is("%") && FTokens[i + 1].Is("BULK_EXCEPTIONS")) BulkExceptionsSlot();
  // A stored function this code calls must compile.
  for (size_t i = from; i < to; ++i) {
    const Token& t = FTokens[i];
    // A name with a dot on either side belongs to a package, a record or another schema and is not
    // looked up as a function of this schema.
    if (!t.IsWord() || (i > from && FTokens[i - 1].Is(".")) || (i + 1 < to && FTokens[i + 1].Is("."))) continue;
    if (Lookup(NameOf(t)) < 0 && FindObject(FSession, FSession.Schema(), NameOf(t), "FUNCTION"))
      CheckCalledUnit(t, FSession.Schema(), NameOf(t), "FUNCTION");
  }
  // From here on the translation works on this copy, while checks that need the source text still
  // use FTokens.
  std::vector<Token> tokens = Rewrite(from, to, !expression);
  if (FRowidColumn) {
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].Is("(")) ++depth;
      if (tokens[i].Is(")")) --depth;
      // The first FROM outside parentheses ends the select list. One inside a subquery of that
      // list is deeper and is passed over.
      if (depth != 0 || !tokens[i].Is("FROM")) continue;
      Token comma = tokens[i], rowid = tokens[i];
      comma.kind = TokenKind::Symbol;
      comma.text = comma.upper = ",";
      rowid.text = rowid.upper = "ROWID";
      tokens.insert(tokens.begin() + static_cast<long>(i), {comma, rowid});
      break;
    }
  }
  // Variables are entered from the outside in: the package first, then the scopes from the
  // outermost to the innermost. A later entry for a variable replaces an earlier one of the same
  // name, which gives the same result as the search in Lookup.
  BlockNames names;
  if (FPackage) {
    names.package = FPackage->owner + "." + FPackage->name;
    for (const auto& [name, slot] : FPackage->names) {
      if (Var(slot).IsCollection()) CollectionNames(names, name, slot);
      if (Var(slot).IsComposite()) CompositeName(names, name, slot, expression);
      if (!Var(slot).IsValue()) continue;
      std::string bind = std::string(1, kVariableMark) + std::to_string(slot);
      names.variables[name] = bind;
      names.types[bind] = Var(slot).type;
    }
  }
  // package.variable and package.record.field of packages the statement names
  for (size_t i = from; i + 2 < to; ++i)
    if (FTokens[i].IsWord() && FTokens[i + 1].Is(".") && FTokens[i + 2].IsWord() && !(i > from && FTokens[i - 1].Is("."))) {
      size_t length = 0;
      std::string bind = PackageField(i, to, length);
      if (bind.empty()) continue;
      std::string name = NameOf(FTokens[i]);
      for (size_t k = i + 2; k < i + length; k += 2) name += "." + NameOf(FTokens[k]);
      names.variables[name] = bind;
    }
  // type(...): the constructors of the schema's collection types, in the
  // code's own expressions (SQL statements make the SQL values of them).
  if (expression) {
    for (size_t i = from; i + 1 < to; ++i)
      if (FTokens[i].IsWord() && FTokens[i + 1].Is("(") && !(i > from && FTokens[i - 1].Is(".")) &&
          Lookup(NameOf(FTokens[i])) < 0)
        SchemaCollectionType(FTokens[i]);
    for (size_t i = from; i + 3 < to; ++i)
      if (std::string owner, name; FTokens[i + 3].Is("(") && QualifiedType(i, owner, name))
        SchemaCollectionTypeOf(FTokens[i], owner, name, owner + "." + name);
    for (const auto& [name, slot] : FSchemaTypes)
      if (Lookup(name) == slot) names.functions[name] = Constructor(std::to_string(slot));
    // type(...) of an object type: the packed record its attributes make.
    for (size_t i = from; i + 1 < to; ++i) {
      if (!FTokens[i].IsWord() || !FTokens[i + 1].Is("(") || (i > from && FTokens[i - 1].Is(".")) ||
          Lookup(NameOf(FTokens[i])) >= 0 || names.functions.count(NameOf(FTokens[i])))
        continue;
      std::shared_ptr<const RecordType> object = SchemaObjectType(FTokens[i]);
      if (!object) continue;
      size_t index = std::find(FObjectConstructors.begin(), FObjectConstructors.end(), object) - FObjectConstructors.begin();
      if (index == FObjectConstructors.size()) FObjectConstructors.push_back(object);
      // The "*" marks an index into FObjectConstructors; without it the number would be read as
      // the slot of a collection type. A type used more than once keeps its index.
      LocalFunction f = Constructor("*" + std::to_string(index));
      f.result = OraType::Raw(32767);
      // The constructor of an object takes exactly one argument per attribute, where that of a
      // collection takes a varying number.
      f.minArgs = f.maxArgs = object->size();
      names.functions[NameOf(FTokens[i])] = f;
    }
    // owner.type(...) of an object type.
    for (size_t i = from; i + 3 < to; ++i) {
      std::string owner, name;
      if (!FTokens[i + 3].Is("(") || !QualifiedType(i, owner, name) || names.functions.count(owner + "." + name)) continue;
      std::shared_ptr<const RecordType> object = SchemaObjectTypeOf(FTokens[i], owner, name);
      if (!object) continue;
      size_t index = std::find(FObjectConstructors.begin(), FObjectConstructors.end(), object) - FObjectConstructors.begin();
      if (index == FObjectConstructors.size()) FObjectConstructors.push_back(object);
      LocalFunction f = Constructor("*" + std::to_string(index));
      f.result = OraType::Raw(32767);
      f.minArgs = f.maxArgs = object->size();
      names.functions[owner + "." + name] = f;
    }
  }
  for (const auto& scope : FScopes)
    for (const auto& [name, slot] : scope) {
      const Variable& v = Var(slot);
      if (v.sub >= 0 && v.overloads.size() > 1) {
        // Functions of one name: the call picks one when it runs, by its arguments.
        std::vector<int> functions;
        for (int index : v.overloads)
          if (FSubs[static_cast<size_t>(index)]->function) functions.push_back(index);
        if (!functions.empty()) {
          LocalFunction& f = names.functions[name];
          f.target = LocalFunctionTarget(functions[0]);
          // Starts at the largest value so that the first function sets it; maxArgs grows in the
          // same way from below.
          f.minArgs = SIZE_MAX;
          const LocalSub& first = *FSubs[static_cast<size_t>(functions[0])];
          f.result = first.resultBoolean ? OraType::Number(1, 0) : first.result;
          for (int index : functions) {
            const LocalSub& sub = *FSubs[static_cast<size_t>(index)];
            // The target lists all candidates, the first followed by the others with commas. For
            // functions 3 and 5 that is the target of 3 and then ",5".
            if (index != functions[0]) f.target += "," + std::to_string(index);
            std::vector<bool> booleans;
            for (const Parameter& p : sub.params) booleans.push_back(Var(p.slot).boolean);
            f.overloads.push_back({index, std::move(booleans)});
            size_t required = 0;
            for (size_t i = 0; i < sub.params.size(); ++i)
              if (!sub.params[i].defaultValue) required = i + 1;
            f.minArgs = std::min(f.minArgs, required);
            f.maxArgs = std::max(f.maxArgs, sub.params.size());
            // When the overloads return different families of types, the type of the call is not
            // known until one is chosen.
            if (TypeFamily(sub.result) != TypeFamily(f.result)) f.result = OraType::Unknown();
          }
        }
      } else if (v.sub >= 0 && FSubs[static_cast<size_t>(v.sub)]->function) {
        const LocalSub& sub = *FSubs[static_cast<size_t>(v.sub)];
        LocalFunction& f = names.functions[name];
        f.target = LocalFunctionTarget(v.sub);
        f.result = sub.resultBoolean ? OraType::Number(1, 0) : sub.result;
        f.maxArgs = sub.params.size();
        for (size_t i = 0; i < sub.params.size(); ++i) {
          // Set anew for each parameter without a default, so the position of the last one stays.
          // The names and the flags for defaults are passed on so that the call can use name =>
          // value.
          if (!sub.params[i].defaultValue) f.minArgs = i + 1;
          f.params.push_back(sub.params[i].name);
          f.defaults.push_back(sub.params[i].defaultValue != nullptr);
        }
      }
      if (v.IsCollection()) CollectionNames(names, name, slot);
      // Constructors of types declared in the code. Tables with keys have none, and collections of
      // records are left out here; CollectionAssignment compiles their constructor itself.
      if (v.isType && v.collection && v.kind != CollectionKind::IndexBy && !v.elementRecord)
        names.functions[name] = Constructor(std::to_string(slot));
      // A record or collection named whole (an argument of a function) is
      // the packed value of all of it.
      if (v.IsComposite()) CompositeName(names, name, slot, expression);
      if (!v.IsValue()) continue;
      std::string bind = std::string(1, kVariableMark) + std::to_string(slot);
      names.variables[name] = bind;
      names.types[bind] = v.type;
      // PL/SQL's own expressions reckon with these in 32 bits; SQL takes
      // them as NUMBER binds.
      if (expression && v.ranged && v.rangeError == 1426) names.integers32.insert(bind);
      if (v.boolean) names.booleans.insert(bind);
    }
  // package.type(...): the constructors of the packages' collection types.
  for (size_t i = from; i + 3 < to; ++i) {
    if (!FTokens[i].IsWord() || !FTokens[i + 1].Is(".") || !FTokens[i + 2].IsWord() || !FTokens[i + 3].Is("(") ||
        (i > from && FTokens[i - 1].Is(".")) || Lookup(NameOf(FTokens[i])) >= 0 ||
        !FindObject(FSession, FSession.Schema(), NameOf(FTokens[i]), "PACKAGE"))
      continue;
    std::shared_ptr<PackageState> state = LoadPackage(FTokens[i], FSession.Schema(), NameOf(FTokens[i]));
    auto it = state->names.find(NameOf(FTokens[i + 2]));
    if (it == state->names.end() || !state->published.count(it->first)) continue;
    const Variable& type = state->vars[static_cast<size_t>(it->second - kPackageSlots)];
    if (!type.isType || !type.collection || type.kind == CollectionKind::IndexBy || type.elementRecord) continue;
    // The constructor refers to the package by name and index, so the package has to stay loaded
    // while this unit is in use.
    FHeldPackages.push_back(state);
    names.functions[NameOf(FTokens[i]) + "." + it->first] =
        Constructor(std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
                    std::to_string(it->second - kPackageSlots));
  }
  if (!expression) RecordRows(tokens);
  // Comes after the names are collected, because it adds functions of its own to them.
  if (expression) ResultSelectors(tokens, names);
  try {
    // The end token is not part of the range that is translated.
    return expression ? TranslateExpression(FSession, tokens, 0, tokens.size() - 1, &names)
                      : TranslateSql(FSession, tokens, 0, tokens.size() - 1, true, true, &names);
  } catch (const OraError& e) {
    // A break that lands while the statement is checked cancels the call; it
    // says nothing about the unit's text.
    if (EndsTheCall(e)) throw;
    // The error's offset is one of the original text, as rewritten tokens kept theirs, so it can
    // be looked up in FTokens. Without an offset the error is placed at the start of the range.
    const Token& at = e.Offset() >= 0 ? TokenAt(FTokens, e.Offset(), from) : FTokens[from];
    // The choice among overloads is the compiler's own error.
    if (e.Code() == 6550 && e.Message().rfind("PLS-", 0) == 0) CompileFailure(at, e.Message());
    if (expression && e.Code() == 904) {
      std::string m = e.Message();
      // Takes what stands between the first and the last quote. For "P"."X" that is P"."X, which
      // the loop below splits into P and X; a single name gives one part.
      size_t q1 = m.find('"'), q2 = m.rfind('"');
      std::string name = q1 != std::string::npos && q2 > q1 ? m.substr(q1 + 1, q2 - q1 - 1) : m;
      // "P"."X": a package's name with what it does not publish is PLS-00302.
      std::vector<std::string> parts;
      for (size_t start = 0;;) {
        size_t next = name.find("\".\"", start);
        parts.push_back(name.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) break;
        start = next + 3;
      }
      if (parts.size() == 2 && FindObject(FSession, FSession.Schema(), parts[0], "PACKAGE"))
        CompileFailure(at, "PLS-00302: component '" + parts[1] + "' must be declared");
      if (parts.size() == 3 && UserExists(FSession, parts[0]) && FindObject(FSession, parts[0], parts[1], "PACKAGE") &&
          HasPrivilege(FSession, parts[0], parts[1], "EXECUTE"))
        CompileFailure(at, "PLS-00302: component '" + parts[2] + "' must be declared");
      std::string dotted = parts[0];
      for (size_t k = 1; k < parts.size(); ++k) dotted += "." + parts[k];
      // An unknown column in an expression of the code is, to its author, a name that was not
      // declared.
      CompileFailure(at, PlsMessage(201, {dotted}));
    }
    // An operand missing from the code's own expression is a syntax error.
    if (expression && e.Code() == 936) SyntaxFailure(at);
    CompileFailure(at, "PL/SQL: " + e.Message(), expression ? "PL/SQL: Statement ignored" : "PL/SQL: SQL Statement ignored");
  }
}

// Gives the shape of what a function returns when that is a record or a collection, and null for
// other functions and names. Local functions know their shape from their heading. For stored ones
// the type is loaded by the id that the result carries in `precision`.
std::shared_ptr<const Variable> Interpreter::FunctionResultShape(const std::string& qualifier, const Token& at,
                                                                 size_t arguments) {
  StoredFunction stored;
  if (!qualifier.empty()) {
    // A name of the code (a record, a package's alias) is no qualifier.
    // Another schema's function is found only with EXECUTE on it, as the
    // call itself is.
    if (Lookup(qualifier.substr(0, qualifier.find('.'))) >= 0 ||
        !FindStoredFunction(FSession, qualifier, NameOf(at), stored, arguments, nullptr,
                            FPackage ? FPackage->owner + "." + FPackage->name : std::string()) ||
        stored.result.code != OraTypeCode::Object)
      return nullptr;
  } else if (int slot = Lookup(NameOf(at)); slot >= 0) {
    const Variable& v = Var(slot);
    if (v.sub < 0 || !FSubs[static_cast<size_t>(v.sub)]->function) return nullptr;
    return FSubs[static_cast<size_t>(v.sub)]->resultShape;
  } else if (!FindObject(FSession, FSession.Schema(), NameOf(at), "FUNCTION") ||
             !FindStoredFunction(FSession, "", NameOf(at), stored, arguments) ||
             stored.result.code != OraTypeCode::Object) {
    return nullptr;
  }
  const ObjType* type = LoadTypeById(FSession, stored.result.precision);
  if (!type) return nullptr;
  if (type->IsCollection()) {
    const Variable* collection = SchemaCollectionTypeOf(at, type->owner, type->name, type->owner + "." + type->name);
    return collection ? std::make_shared<const Variable>(CollectionOf(*collection, std::string())) : nullptr;
  }
  std::shared_ptr<const RecordType> record = SchemaObjectTypeOf(at, type->owner, type->name);
  if (!record) return nullptr;
  auto shape = std::make_shared<Variable>();
  shape->recordType = record;
  shape->sqlType = type;
  return shape;
}

// Makes function results readable in place: f(x)(i), f(x).field and f(x).COUNT. The call is
// wrapped in a function with a name of its own, so f(1)(2) becomes #TAKEn(f(1), 2), where n is the
// slot of a hidden variable that takes the result.
void Interpreter::ResultSelectors(std::vector<Token>& tokens, BlockNames& names) {
  auto closing = [&](size_t open) {
    for (int depth = 0; open < tokens.size(); ++open) {
      if (tokens[open].Is("(")) ++depth;
      if (tokens[open].Is(")") && --depth == 0) return open;
    }
    // The number of tokens stands for "no closing parenthesis"; the callers test for it.
    return tokens.size();
  };
  auto symbol = [](const Token& like, const char* text) {
    Token t = like;
    t.kind = TokenKind::Symbol;
    t.text = t.upper = text;
    return t;
  };
  // A leaf of a record by its path after `at` (".a.x"); the index past it.
  auto leafOf = [&](const RecordType& record, size_t at, size_t& end) -> int {
    std::string path;
    int found = -1;
    auto leaves = RecordLeaves(record);
    for (size_t k = at; k + 1 < tokens.size() && tokens[k].Is(".") && tokens[k + 1].IsWord(); k += 2) {
      path += (path.empty() ? "" : ".") + NameOf(tokens[k + 1]);
      for (size_t leaf = 0; leaf < leaves.size(); ++leaf)
        if (leaves[leaf].first == path) {
          found = static_cast<int>(leaf);
          end = k + 2;
        }
    }
    return found;
  };
  for (size_t i = 0; i + 3 < tokens.size(); ++i) {
    const Token& name = tokens[i];
    if (!name.IsWord() || !tokens[i + 1].Is("(")) continue;
    // package.function(...), owner.function(...), owner.package.function(...)
    size_t start = i;
    std::string qualifier;
    // Goes back over at most two qualifiers, as in owner.package.function. A longer name still has
    // a dot before it afterwards and is passed over.
    while (start > 0 && tokens[start - 1].Is(".")) {
      if (start < 2 || !tokens[start - 2].IsWord() || i - start >= 4) break;
      start -= 2;
      qualifier = NameOf(tokens[start]) + (qualifier.empty() ? "" : ".") + qualifier;
    }
    if (start > 0 && tokens[start - 1].Is(".")) continue;
    size_t close = closing(i + 1);
    // Without a "." or "(" after the call, the result is used as it is.
    if (close + 1 >= tokens.size() || !(tokens[close + 1].Is(".") || tokens[close + 1].Is("("))) continue;
    size_t arguments = 0;
    if (close > i + 2) {
      arguments = 1;
      // Counts the commas at the top level plus one; empty parentheses give 0. The number helps to
      // find the right overload of a stored function.
      for (size_t k = i + 2, depth = 0; k < close; ++k) {
        if (tokens[k].Is("(")) ++depth;
        if (tokens[k].Is(")")) --depth;
        if (depth == 0 && tokens[k].Is(",")) ++arguments;
      }
    }
    std::shared_ptr<const Variable> shape = FunctionResultShape(qualifier, name, arguments);
    if (!shape) continue;
    // The result goes into a variable of its own, read as the selector asks.
    LocalFunction take;
    std::string method;
    size_t end = 0, indexFrom = 0, indexTo = 0;
    if (shape->collection) {
      if (tokens[close + 1].Is("(")) {
        size_t indexClose = closing(close + 1);
        if (indexClose >= tokens.size()) continue;
        indexFrom = close + 2;
        indexTo = indexClose;
        end = indexClose + 1;
        if (shape->elementRecord) {
          int leaf = leafOf(*shape->elementRecord, end, end);
          if (leaf < 0) continue;
          const Variable& field = *RecordLeaves(*shape->elementRecord)[static_cast<size_t>(leaf)].second;
          // "@" and the number of the leaf, the same form that CollectionNames uses for the fields
          // of an element.
          method = "@" + std::to_string(leaf);
          take.result = field.boolean ? OraType::Number(1, 0) : field.type;
        } else {
          take.result = shape->elementBoolean ? OraType::Number(1, 0) : shape->elementType;
        }
      } else {
        if (close + 2 >= tokens.size() || !tokens[close + 2].IsWord()) continue;
        method = tokens[close + 2].upper;
        // These three are called with an index; the other methods stand without parentheses.
        bool takesIndex = method == "EXISTS" || method == "NEXT" || method == "PRIOR";
        if (method != "COUNT" && method != "FIRST" && method != "LAST" && method != "LIMIT" && !takesIndex) continue;
        end = close + 3;
        if (takesIndex) {
          if (end >= tokens.size() || !tokens[end].Is("(")) continue;
          size_t indexClose = closing(end);
          if (indexClose >= tokens.size()) continue;
          indexFrom = end + 1;
          indexTo = indexClose;
          end = indexClose + 1;
        }
        take.result = OraType::Number(38, 0);
      }
    } else if (shape->recordType && tokens[close + 1].Is(".")) {
      int leaf = leafOf(*shape->recordType, close + 1, end);
      if (leaf < 0) continue;
      const Variable& field = *RecordLeaves(*shape->recordType)[static_cast<size_t>(leaf)].second;
      method = "@" + std::to_string(leaf);
      take.result = field.boolean ? OraType::Number(1, 0) : field.type;
    } else {
      continue;
    }
    // The slot is part of the new word, so several calls in one expression each have a variable
    // and a name of their own.
    int hidden = static_cast<int>(FVars.size());
    if (shape->collection) {
      FVars.push_back(CollectionOf(*shape, "#TAKE"));
    } else {
      Node scope;
      hidden = DeclareRecord(scope, "#TAKE", shape->recordType);
    }
    std::string word = "#TAKE" + std::to_string(hidden);
    take.target = std::string(1, kLocalMark) + "." + std::to_string(FSerial) + ".%" + std::to_string(hidden) +
                  (method.empty() ? std::string() : std::string(1, kMethodMark) + method);
    // The call is the first argument; the index, when there is one, is the second.
    take.minArgs = take.maxArgs = indexTo > indexFrom ? 2 : 1;
    names.functions[word] = take;
    Token call = name;
    call.kind = TokenKind::Identifier;
    call.text = call.upper = word;
    // Built completely before the tokens change, because it copies from them and `name` refers to
    // one of them.
    std::vector<Token> replaced = {call, symbol(name, "(")};
    replaced.insert(replaced.end(), tokens.begin() + static_cast<long>(start), tokens.begin() + static_cast<long>(close + 1));
    if (indexTo > indexFrom) {
      replaced.push_back(symbol(name, ","));
      replaced.insert(replaced.end(), tokens.begin() + static_cast<long>(indexFrom), tokens.begin() + static_cast<long>(indexTo));
    }
    replaced.push_back(symbol(name, ")"));
    tokens.erase(tokens.begin() + static_cast<long>(start), tokens.begin() + static_cast<long>(end));
    tokens.insert(tokens.begin() + static_cast<long>(start), replaced.begin(), replaced.end());
    // The call's own arguments are looked at from the call on.
    i = start;
  }
}

// Enters a record or collection under its name as one value. In a SQL statement, one with a SQL
// type is bound as a value of that type; in an expression, or without such a type, the bind of an
// ordinary variable is used.
void Interpreter::CompositeName(BlockNames& names, const std::string& name, int slot, bool expression) const {
  const Variable& v = Var(slot);
  if (expression || !v.sqlType) {
    names.variables[name] = std::string(1, kVariableMark) + std::to_string(slot);
    return;
  }
  // A SQL statement reads and writes it as a value of its SQL type.
  std::string bind = std::string(1, kSqlValueMark) + std::to_string(slot);
  names.variables[name] = bind;
  names.types[bind] = SqlTypeOf(*v.sqlType);
}

LocalFunction Interpreter::Constructor(const std::string& type) const {
  LocalFunction f;
  // The "=" before the type marks a constructor; the targets of collections have "#" in this place
  // and those of function results "%".
  f.target = std::string(1, kLocalMark) + "." + std::to_string(FSerial) + ".=" + type;
  f.result = OraType::Unknown();
  f.maxArgs = 32767;
  return f;
}

// Enters a collection as a set of functions, since reading an element looks like a call. C of
// scalars gives C(i); C of records gives C.A(i) for each leaf; both give C.COUNT and the other
// methods.
void Interpreter::CollectionNames(BlockNames& names, const std::string& name, int slot) const {
  const Variable& v = Var(slot);
  std::string target = std::string(1, kLocalMark) + "." + std::to_string(FSerial) + ".#" + std::to_string(slot);
  if (v.elementRecord) {
    auto leaves = RecordLeaves(*v.elementRecord);
    for (size_t k = 0; k < leaves.size(); ++k) {
      const Variable& leaf = *leaves[k].second;
      names.functions[name + "." + leaves[k].first] = LocalFunction{
          target + kMethodMark + "@" + std::to_string(k), leaf.boolean ? OraType::Number(1, 0) : leaf.type, 1, 1};
    }
  } else {
    names.functions[name] = LocalFunction{target, v.elementBoolean ? OraType::Number(1, 0) : v.elementType, 1, 1};
  }
  OraType key = v.textKeys ? OraType::Varchar2(v.keySize) : OraType::Number(38, 0);
  for (const char* method : {"COUNT", "FIRST", "LAST", "EXISTS", "NEXT", "PRIOR", "LIMIT", "#NULL"}) {
    // The first letter is enough: among these names E, N and P begin EXISTS, NEXT and PRIOR, the
    // methods that take an index.
    bool takesIndex = method[0] == 'E' || method[0] == 'N' || method[0] == 'P';
    std::string m = method;
    // These return a key, so for a table with text keys the result is text of the key's length.
    // The other methods return numbers.
    bool keyed = m == "FIRST" || m == "LAST" || m == "NEXT" || m == "PRIOR";
    names.functions[name + "." + method] =
        LocalFunction{target + kMethodMark + method, keyed ? key : OraType::Number(38, 0),
                      takesIndex ? 1u : 0u, takesIndex ? 1u : 0u};
  }
}

// Expands a record that stands for a whole row in INSERT or UPDATE into one bind per field. It
// works on the rewritten tokens and changes the first such place; statements without one are left
// as they are.
void Interpreter::RecordRows(std::vector<Token>& tokens) const {
  auto record = [&](size_t at, size_t& length) -> const Variable* {
    if (at >= tokens.size() || !tokens[at].IsWord()) return nullptr;
    std::string name = NameOf(tokens[at]);
    length = 1;
    // The whole dotted name is read before it is looked up, so `length` covers it even when a
    // record is nested in another.
    while (at + length + 1 < tokens.size() && tokens[at + length].Is(".") && tokens[at + length + 1].IsWord()) {
      name += "." + NameOf(tokens[at + length + 1]);
      length += 2;
    }
    int slot = Lookup(name);
    return slot >= 0 && Var(slot).IsRecord() ? &Var(slot) : nullptr;
  };
  auto bindOf = [](const Token& like, int slot) {
    Token b = like;
    b.kind = TokenKind::Bind;
    b.upper = std::string(1, kVariableMark) + std::to_string(slot);
    return b;
  };
  auto symbol = [](const Token& like, const char* text) {
    Token b = like;
    b.kind = TokenKind::Symbol;
    b.text = b.upper = text;
    return b;
  };
  if (tokens.empty()) return;
  size_t length = 0;
  if (tokens[0].Is("INSERT")) {
    // INSERT INTO t VALUES record: the record's fields in the table's order.
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
      // VALUES with a parenthesis is an ordinary list of values.
      if (!tokens[i].Is("VALUES") || tokens[i + 1].Is("(")) continue;
      const Variable* r = record(i + 1, length);
      if (!r) return;
      std::vector<Token> values = {symbol(tokens[i + 1], "(")};
      for (int field : r->fields) {
        // The first token in the list is the "(", so a comma is due from the second value on. For
        // a record with the slots 5 and 6, VALUES r becomes VALUES (:5, :6).
        if (values.size() > 1) values.push_back(symbol(tokens[i + 1], ","));
        values.push_back(bindOf(tokens[i + 1], field));
      }
      values.push_back(symbol(tokens[i + 1], ")"));
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(i + 1 + length));
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), values.begin(), values.end());
      return;
    }
    return;
  }
  if (!tokens[0].Is("UPDATE")) return;
  // UPDATE t SET ROW = record: each column of the table from its field.
  for (size_t i = 1; i + 3 < tokens.size(); ++i) {
    if (!tokens[i].Is("SET") || !tokens[i + 1].Is("ROW") || !tokens[i + 2].Is("=")) continue;
    const Variable* r = record(i + 3, length);
    if (!r) return;
    // The table's name follows UPDATE, with or without a schema in front.
    size_t name = 1;
    std::string schema, table = NameOf(tokens[name]);
    if (tokens[name + 1].Is(".") && tokens[name + 2].IsWord()) {
      schema = table;
      table = NameOf(tokens[name + 2]);
    }
    std::optional<TableRef> found = FindTable(FSession, schema, table);
    if (!found) return;  // the translation names the table that is missing
    // Fields and columns are matched by position, so their numbers have to be equal. The message
    // depends on which side is longer.
    if (found->columns.size() != r->fields.size())
      CompileFailure(tokens[i + 3], found->columns.size() > r->fields.size() ? "PL/SQL: ORA-00947: not enough values"
                                                                             : "PL/SQL: ORA-00913: too many values",
                     "PL/SQL: SQL Statement ignored");
    std::vector<Token> sets;
    for (size_t k = 0; k < r->fields.size(); ++k) {
      if (k) sets.push_back(symbol(tokens[i + 1], ","));
      Token column = tokens[i + 1];
      // Quoted, so that the name from the catalog is taken exactly, even when it is a keyword or
      // has small letters.
      column.kind = TokenKind::QuotedIdentifier;
      column.text = column.upper = found->columns[k].desc.name;
      sets.push_back(column);
      sets.push_back(symbol(tokens[i + 1], "="));
      sets.push_back(bindOf(tokens[i + 3], r->fields[k]));
    }
    // Removes ROW, "=" and the record's name; SET stays before the new list.
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(i + 3 + length));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), sets.begin(), sets.end());
    return;
  }
}

// Judges from the tokens whether an expression is a condition (1), a value (0) or neither for
// certain (-1). a + 1 > b is 1, a + 1 is 0, and a function call is -1, because its result is not
// looked at. Callers refuse the clear cases and leave the rest to the run.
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
      // One pair of parentheses around everything is taken off. In (a) = (b) the first one closes
      // too early, and the whole is examined as it is.
      if (close == to - 1) return BooleanKind(from + 1, to - 1);
    }
    static const char* const kConditions[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">=", "LIKE",
                                              "IN", "BETWEEN", "IS", "AND", "OR", "NOT"};
    static const char* const kValues[] = {"+", "-", "*", "/", "||", "**"};
    int depth = 0;
    bool value = false;
    for (size_t i = from; i < to; ++i) {
      const Token& t = FTokens[i];
      // A CASE expression counts as a level of its own, so the comparisons in its WHEN parts do
      // not make it a condition.
      if (t.Is("(") || t.Is("CASE")) ++depth;
      else if (t.Is(")") || t.Is("END")) --depth;
      // A text literal could read like one of the operators and is not compared with them.
      if (depth != 0 || t.kind == TokenKind::String) continue;
      for (const char* c : kConditions)
        if (t.Is(c)) return 1;
      for (const char* v : kValues)
        if (t.Is(v)) value = true;
    }
    // Reached when no condition was found. Arithmetic makes it a value; without it the kind is
    // open.
    return value ? 0 : -1;
  }
  const Token& t = FTokens[from];
  if (t.kind == TokenKind::Number || t.kind == TokenKind::String) return 0;
  if (!t.IsWord() || t.Is("NULL")) return -1;
  int slot = Lookup(NameOf(t));
  if (slot >= 0) return Var(slot).IsValue() ? Var(slot).boolean : -1;
  return t.Is("TRUE") || t.Is("FALSE") ? 1 : -1;
}

// Compiles what follows IF, WHILE or WHEN. What is clearly a number or text is refused; an open
// kind, such as a function call, is accepted.
ExpressionPtr Interpreter::CompileCondition(size_t from, size_t to) {
  if (BooleanKind(from, to) == 0) CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
  return Compile(from, to);
}

// Refuses an expression that does not suit the kind of its target: a condition for a number, a
// value for a BOOLEAN, or a whole record or collection for either. An expression of open kind
// passes.
void Interpreter::CheckKind(const Variable& target, size_t from, size_t to) const {
  // A collection named whole where a value belongs reads as a call of it
  // without its index.
  if (int slot = to == from + 1 && FTokens[from].IsWord() ? Lookup(NameOf(FTokens[from])) : -1; slot >= 0) {
    if (Var(slot).IsCollection())
      CompileFailure(FTokens[from], "PLS-00306: wrong number or types of arguments in call to '" + NameOf(FTokens[from]) + "'");
    if (Var(slot).IsRecord()) CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
  }
  int kind = BooleanKind(from, to);
  if (kind >= 0 && kind != static_cast<int>(target.boolean))
    CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
}

// Compiles an expression of the code. It is translated as a query first; CompileNative then adds
// to the same expression what it can. The range must not be empty, because Translate reports that
// as a syntax error.
ExpressionPtr Interpreter::Compile(size_t from, size_t to) {
  // DECODE belongs to SQL: an expression of the code has no such function.
  for (size_t i = from; i + 1 < to; ++i)
    if (FTokens[i].Is("DECODE") && FTokens[i + 1].Is("(") &&
        !(i > from && FTokens[i - 1].Is(".")))
      CompileFailure(FTokens[i], "PLS-00204: function or pseudo-column 'DECODE' may be used inside a SQL statement only");
  auto e = std::make_unique<Expression>();
  e->sql = Translate(from, to, true);
  CompileNative(from, to, *e);
  return e;
}

// Compiles an expression whose value is stored in `v`: it is wrapped so that the value is
// converted to the type of `v` and checked against its size. A cursor goes to a cursor variable
// alone, apart from NULL and values of unknown type.
ExpressionPtr Interpreter::CompileValue(size_t from, size_t to, const Variable& v) {
  ExpressionPtr e = Compile(from, to);
  // A bind's type is the caller's: known only when the block runs.
  const OraType& type = e->sql.columns[0].type;
  if (type.IsRefCursor() != v.type.IsRefCursor() && !type.typeUnknown && !(to == from + 1 && FTokens[from].Is("NULL")))
    CompileFailure(FTokens[from], "PLS-00382: expression is of wrong type");
  if (v.type.IsRefCursor()) {
    e->native.clear();
    return e;
  }
  if (!v.boolean) {
    // The 7 characters taken off are "SELECT ". The rest goes through StoreExpression, and the
    // word is put in front again.
    e->sql.sql = "SELECT " + StoreExpression(e->sql.sql.substr(7), v.type);
    // A whole number keeps its digits in a NUMBER of no negative scale;
    // the store decides the rest.
    const OraType& t = v.type;
    if (!t.IsNumber() || (t.scale < 0 && t.scale != -127)) e->native.clear();
    else if (t.precision > 0) e->nativeDigits = t.precision - (t.scale == -127 ? 0 : t.scale);
    e->nativeScale = t.scale;
    // NUMBER(2, 2) has no digit before the point, so a whole number does not fit in general, and
    // the decision stays with the converted form.
    if (t.precision > 0 && e->nativeDigits <= 0) e->native.clear();
  }
  return e;
}

// Compiles statements up to END, ELSIF, ELSE, EXCEPTION or WHEN, which is left for the caller. An
// empty list is an error. Each list has its own set of labels, against which the GOTOs inside it
// are resolved at the end.
NodeList Interpreter::Statements() {
  NodeList list;
  FLabelScopes.emplace_back();
  auto ends = [&] { return At("END") || At("ELSIF") || At("ELSE") || At("EXCEPTION") || At("WHEN"); };
  while (!ends()) {
    if (AtEnd()) CompileFailure(Peek(), PlsMessage(103, {"end-of-file", kCompilerExpectsStatement}));
    // The label becomes a node of its own. Before a loop or block its tokens are not taken,
    // because Statement reads them again as the name of that statement; before other statements
    // they end here.
    if (At("<<") && Peek(1).IsWord() && Peek(2).Is(">>")) {
      // A label: where a GOTO of this list, or of one inside it, goes on.
      auto label = std::make_unique<Node>();
      label->op = Op::Label;
      label->line = Peek().line;
      label->label = NameOf(Peek(1));
      FLabelScopes.back().insert(label->label);
      FAllLabels.insert(label->label);
      list.push_back(std::move(label));
      const Token& next = Peek(3);
      if (!(next.Is("LOOP") || next.Is("WHILE") || next.Is("FOR") || next.Is("BEGIN") || next.Is("DECLARE"))) {
        FPos += 3;
        // A label stands before a statement.
        if (ends()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, kCompilerExpectsStatement}));
        continue;
      }
    }
    list.push_back(Statement());
  }
  if (list.empty()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, kCompilerExpectsStatement}));
  // The GOTOs of this list and of those inside it that name one of its
  // labels are resolved; the others are left to the lists around it.
  size_t depth = FLabelScopes.size();
  for (auto it = FPendingGotos.begin(); it != FPendingGotos.end();) {
    // A GOTO can reach a label in its own list or in one around it. One at depth 3 with its label
    // at depth 2 is not resolved when the inner list ends and moves up to depth 2, where it is.
    // GOTOs of smaller depth belong to lists that are still open and are left alone.
    if (it->depth >= depth && FLabelScopes.back().count(it->label)) {
      it = FPendingGotos.erase(it);
      continue;
    }
    if (it->depth >= depth) it->depth = depth - 1;
    ++it;
  }
  FLabelScopes.pop_back();
  return list;
}

// Reports the first GOTO without a target that it can reach. When the label exists somewhere in
// the unit, it stands inside a block or loop the GOTO is not in; otherwise there is no such label.
void Interpreter::CheckGotos() {
  if (FPendingGotos.empty()) return;
  const PendingGoto& g = FPendingGotos.front();
  if (FAllLabels.count(g.label))
    CompileFailure(*g.at, "PLS-00375: illegal GOTO statement; this label cannot be branched to");
  CompileFailure(*g.at, PlsMessage(201, {g.label}));
}

// Compiles one statement with its ";". The first words decide: blocks, control statements, cursors
// and RAISE are handled here or in a function of their own, and all the rest goes to
// SimpleStatement.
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
    // Condition i belongs to body i. An ELSE adds one more body than there are conditions.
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
    // Tells a loop over rows from one over numbers: after IN there is a query in parentheses, a
    // cursor of the code or a cursor of a package. REVERSE belongs to loops over numbers.
    if (!At("REVERSE") && (At("(") || (Peek().IsWord() && Lookup(NameOf(Peek())) >= 0 &&
                                        Var(Lookup(NameOf(Peek()))).cursor >= 0) ||
                            PackageCursorNamed(FPos, length) >= 0))
      return CursorForLoop(std::move(node), name);
    node->reverse = Accept("REVERSE");
    size_t dots = Find({".."});
    // Both bounds are compiled before the index is declared, so FOR i IN 1..i reads an i from
    // outside the loop.
    node->exprs.push_back(Compile(FPos, dots));
    FPos = dots + 1;
    size_t loop = Find({"LOOP"});
    node->exprs.push_back(Compile(FPos, loop));
    FPos = loop;
    node->slot = DeclareLoopIndex(name);
    (void)nameToken;
    node = LoopBody(std::move(node));
    // Closes the scope that DeclareLoopIndex opened.
    FScopes.pop_back();
    return node;
  }
  if (Accept("FORALL")) {
    // FORALL i IN low..high dml: the statement once per index, its rows
    // counted per index in SQL%BULK_ROWCOUNT and in all in SQL%ROWCOUNT.
    node->op = Op::Forall;
    std::string name = Word();
    Expect("IN");
    size_t dots = Find({".."});
    node->exprs.push_back(Compile(FPos, dots));
    FPos = dots + 1;
    const Token& dml = Peek();
    size_t start = FPos;
    // The upper bound has no word that ends it, so the search is for the statement that follows.
    // The ";" stops it when there is none.
    while (start < FTokens.size() - 1 && !FTokens[start].Is("INSERT") && !FTokens[start].Is("UPDATE") &&
           !FTokens[start].Is("DELETE") && !FTokens[start].Is(";"))
      ++start;
    if (!FTokens[start].Is("INSERT") && !FTokens[start].Is("UPDATE") && !FTokens[start].Is("DELETE"))
      CompileFailure(FTokens[start], PlsMessage(103, {FTokens[start].text, "delete insert update"}));
    // ... SAVE EXCEPTIONS dml: a failing index is noted in SQL%BULK_EXCEPTIONS and the rest run.
    size_t high = start;
    if (high >= FPos + 2 && FTokens[high - 2].Is("SAVE") && FTokens[high - 1].Is("EXCEPTIONS")) {
      node->saveExceptions = true;
      // SAVE EXCEPTIONS is not part of the upper bound, so the bound ends two tokens earlier.
      high -= 2;
    }
    node->exprs.push_back(Compile(FPos, high));
    FPos = start;
    // First the slot for the row counts, then the one for the errors. They are made in the
    // outermost scope before the statement is compiled, so code after the FORALL finds the same
    // ones.
    node->fields = {BulkRowCountSlot(), BulkExceptionsSlot()};
    node->slot = DeclareLoopIndex(name);
    size_t end = StatementEnd();
    bool bound = false;
    // The index has to appear in the statement; otherwise the same row would be sent again for
    // each step.
    for (size_t k = FPos; k < end; ++k) bound = bound || (FTokens[k].IsWord() && NameOf(FTokens[k]) == name);
    if (!bound) CompileFailure(dml, "PLS-00435: DML statement without BULK In-BIND cannot be used inside FORALL");
    // The collections the statement reads at the index: each must hold an
    // element at every index of the range before any row is sent.
    for (size_t k = FPos; k + 3 < end; ++k) {
      size_t length = 0;
      if (!FTokens[k].IsWord() || (k > FPos && FTokens[k - 1].Is("."))) continue;
      int collection = CollectionAt(k, &length);
      size_t open = k + length;
      if (collection < 0 || open + 2 >= end || !FTokens[open].Is("(") || !FTokens[open + 1].IsWord() ||
          NameOf(FTokens[open + 1]) != name || !FTokens[open + 2].Is(")"))
        continue;
      // Noted once per collection. An index such as i + 1 does not fit the pattern coll(i), and
      // its collection is not listed.
      if (std::find(node->sources.begin(), node->sources.end(), collection) == node->sources.end())
        node->sources.push_back(collection);
    }
    auto statement = std::make_unique<Node>();
    statement->line = FTokens[FPos].line;
    // Compiled with the index in scope, so coll(i) in the statement finds it.
    SimpleStatement(*statement, FPos, end);
    FScopes.pop_back();
    FPos = end + 1;
    node->bodies.emplace_back();
    node->bodies[0].push_back(std::move(statement));
    return node;
  }
  if (At("LOOP")) {
    node->op = Op::Loop;
    return LoopBody(std::move(node));
  }
  if (At("GOTO")) {
    const Token& at = Peek(1);
    ++FPos;
    node->op = Op::Goto;
    node->label = Word();
    // The target may come later in the text, so the GOTO is kept with its depth until the lists of
    // statements are complete.
    FPendingGotos.push_back({node->label, &at, FLabelScopes.size()});
    Expect(";");
    return node;
  }
  if (Accept("EXIT")) {
    node->op = Op::Exit;
    if (Peek().IsWord() && !At("WHEN")) {
      const Token& t = Peek();
      node->label = Word();
      // FLoopLabels holds one entry per loop around this place, empty for a loop without a label,
      // so an empty list means that there is no loop at all.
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
  // Has to be tested before the general OPEN below, which would look for a declared cursor of that
  // name.
  if (At("OPEN") && Peek(2).Is("FOR")) {
    size_t end = StatementEnd();
    OpenForStatement(*node, FPos, end);
    FPos = end + 1;
    return node;
  }
  if ((At("OPEN") && Peek(1).IsWord()) || At("FETCH") || At("CLOSE")) return CursorStatement(std::move(node));
  if (At("EXECUTE") && Peek(1).Is("IMMEDIATE")) {
    FPos += 2;
    size_t end = StatementEnd();
    ExecuteImmediateStatement(*node, end);
    FPos = end + 1;
    return node;
  }
  if (Accept("RETURN")) {
    node->op = Op::Return;
    if (FFunction) {
      size_t end = StatementEnd();
      if (end == FPos) CompileFailure(first, "PLS-00503: RETURN <value> statement required for this return from function");
      if (FResultShape) {
        // A record or collection is made in a variable of the function's
        // own and leaves packed.
        auto assign = std::make_unique<Node>();
        assign->line = first.line;
        // The variable is named for messages and is reached by its slot. For a record the slot
        // comes from DeclareRecord, since its fields come first.
        int hidden = static_cast<int>(FVars.size());
        if (FResultShape->collection) {
          FVars.push_back(CollectionOf(*FResultShape, "#RESULT"));
          CollectionAssignment(*assign, hidden, FPos, end);
        } else {
          Node scope;
          hidden = DeclareRecord(scope, "#RESULT", FResultShape->recordType);
          RecordAssignment(*assign, hidden, FPos, end);
        }
        node->bodies.emplace_back();
        node->bodies[0].push_back(std::move(assign));
        // The one input of the node names the variable to be packed, once the assignment in its
        // body has run.
        node->inputs = {std::string(1, kVariableMark) + std::to_string(hidden)};
        if (Var(hidden).sqlType) FResultSlots.push_back(hidden);
        FPos = end;
        Expect(";");
        return node;
      }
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
    // Handles package.exception and fills in both members of the node. Without one, it leaves the
    // tokens for the lines below.
    if (PackageException(node->target, node->slot)) {
      Expect(";");
      return node;
    }
    if (!At(";")) {
      const Token& t = Peek();
      std::string name = Word();
      int slot = Lookup(name);
      // As in handlers, a declared exception comes before a predefined one of the same name.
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

// Compiles both forms of the CASE statement. With a selector, exprs[0] is its value and the
// conditions follow; without one, the conditions start at exprs[0]. An ELSE gives one more body
// than there are conditions.
std::unique_ptr<Node> Interpreter::CaseStatement(std::unique_ptr<Node> node) {
  node->op = Op::Case;
  if (!At("WHEN")) {
    size_t when = Find({"WHEN"});
    node->exprs.push_back(Compile(FPos, when));
    // The selector is worked out once and kept in a hidden variable, which each WHEN is compared
    // with.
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
      // Turns the value after WHEN into a comparison with the selector, which is added as the last
      // parameter. For WHEN 5, where the value has no parameters, the text is SELECT ?1 = (5).
      t.sql = "SELECT ?" + std::to_string(t.params.size()) + " = (" + t.sql.substr(7) + ")";
      // The value alone is no condition: only the comparison above is.
      condition->native.clear();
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

// Compiles LOOP ... END LOOP for all kinds of loops; the caller has set up the head and the scope.
// The label is in the list while the body is read, so that EXIT can name it, and a name after END
// LOOP has to be the same.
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

// Compiles a statement without inner statements; `to` is its ";". The forms are tried from the
// most specific on: NULL and transaction control, assignments, then SQL, and last a procedure
// call, because almost any word could name a procedure.
void Interpreter::SimpleStatement(Node& node, size_t from, size_t to) {
  const Token& first = FTokens[from];
  // Nothing is set, so the node keeps the operation it was made with.
  if (first.Is("NULL") && to == from + 1) return;
  if ((first.Is("COMMIT") || first.Is("ROLLBACK")) &&
      (to == from + 1 || (to == from + 2 && FTokens[from + 1].Is("WORK")))) {
    node.op = first.Is("COMMIT") ? Op::Commit : Op::Rollback;
    return;
  }
  if (first.kind == TokenKind::Bind && from + 1 < to && FTokens[from + 1].Is(":=")) {
    node.op = Op::BindAssign;
    node.target = first.upper;
    node.exprs.push_back(Compile(from + 2, to));
    return;
  }
  // Comes before the assignments below, because v(i) := 1 and v.DELETE would otherwise be taken
  // for something else. It leaves v := w alone.
  if (CollectionStatement(node, from, to)) return;
  size_t dotted = 0;
  if (int field = DottedSlot(from, to, dotted);
      field >= 0 && dotted > 1 && from + dotted < to && FTokens[from + dotted].Is(":=")) {
    // record.field := value, record.record := record, package.collection := collection
    if (Var(field).IsRecord()) return RecordAssignment(node, field, from + dotted + 1, to);
    if (Var(field).IsCollection()) return CollectionAssignment(node, field, from + dotted + 1, to);
    if (!Var(field).IsValue()) CompileFailure(first, "PLS-00382: expression is of wrong type");
    if (Var(field).constant)
      CompileFailure(first, "PLS-00363: expression '" + Var(field).name + "' cannot be used as an assignment target");
    node.op = Op::Assign;
    node.slot = field;
    // An attribute of an object that is NULL as a whole has nothing to go into.
    if (size_t dot = Var(field).name.rfind('.'); dot != std::string::npos)
      if (int owner = Lookup(Var(field).name.substr(0, dot)); owner >= 0 && Var(owner).IsRecord() && Var(owner).object)
        node.record = owner;
    CheckKind(Var(field), from + dotted + 1, to);
    node.exprs.push_back(CompileValue(from + dotted + 1, to, Var(field)));
    return;
  }
  bool assigns = false;  // owner.package.procedure; is a call, no assignment
  for (size_t k = from; k < to && !assigns; ++k) assigns = FTokens[k].Is(":=");
  if (first.IsWord() && from + 3 < to && FTokens[from + 1].Is(".") && FTokens[from + 2].IsWord() && assigns &&
      (FTokens[from + 3].Is(":=") || FTokens[from + 3].Is("."))) {
    int record = DottedSlot(from, to, dotted);
    // The record is known but the assignment goes to something past the longest name found, so the
    // next part is no field of it.
    if (record >= 0 && Var(record).IsRecord())
      CompileFailure(FTokens[from + dotted + 1],
                     "PLS-00302: component '" + NameOf(FTokens[from + dotted + 1]) + "' must be declared");
    size_t length = 0;
    // package.record := record
    if (std::vector<std::string> targets = RecordBinds(from, to, length);
        !targets.empty() && from + length < to && FTokens[from + length].Is(":=")) {
      size_t sourceLength = 0;
      std::vector<std::string> sources = RecordBinds(from + length + 1, to, sourceLength);
      // Records are copied field by field, so both need the same number of leaves, and the source
      // has to end where the statement does.
      if (sources.size() != targets.size() || from + length + 1 + sourceLength != to)
        CompileFailure(FTokens[from + length + 1], "PLS-00382: expression is of wrong type");
      node.op = Op::CopyRecord;
      node.inputs = std::move(sources);
      node.outputs = std::move(targets);
      return;
    }
    std::string bind = PackageField(from, to, length);
    if (bind.empty() || !FTokens[from + length].Is(":="))
      CompileFailure(first, PlsMessage(201, {NameOf(first) + "." + NameOf(FTokens[from + 2])}));
    Variable& v = PackageVariableOf(bind);
    if (v.constant)
      CompileFailure(first, "PLS-00363: expression '" + NameOf(first) + "." + v.name + "' cannot be used as an assignment target");
    // The target is named by its bind and not by a slot, since the variable lives in the package's
    // state; the same operation serves for host variables.
    node.op = Op::BindAssign;
    node.target = bind;
    CheckKind(v, from + length + 1, to);
    node.exprs.push_back(CompileValue(from + length + 1, to, v));
    return;
  }
  if (first.IsWord() && from + 1 < to && FTokens[from + 1].Is(":=")) {
    std::string name = NameOf(first);
    int slot = Lookup(name);
    if (slot >= 0 && Var(slot).IsRecord()) return RecordAssignment(node, slot, from + 2, to);
    if (slot >= 0 && Var(slot).IsCollection()) return CollectionAssignment(node, slot, from + 2, to);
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
    size_t bulk = from;
    while (bulk + 2 < to && !(FTokens[bulk].Is("BULK") && FTokens[bulk + 1].Is("COLLECT") && FTokens[bulk + 2].Is("INTO"))) ++bulk;
    if (bulk + 2 < to) {
      node.op = Op::BulkSelect;
      size_t at = bulk + 3;
      // BulkTargets moves `at` past the list, and FROM has to follow there.
      node.fields = BulkTargets(at, to);
      if (at >= to || !FTokens[at].Is("FROM")) CompileFailure(FTokens[at], "PL/SQL: ORA-00923: FROM keyword not found where expected",
                                                             "PL/SQL: SQL Statement ignored");
      // The words from BULK to the end of the list are left out of the translation, which then
      // sees an ordinary query. FSkip is emptied afterwards, after an error too, because later
      // calls of Rewrite would skip tokens otherwise.
      FSkip = {bulk, at};
      try {
        node.sql = Translate(from, to, false);
      } catch (...) {
        FSkip = {};
        throw;
      }
      FSkip = {};
      if (!WholeElementsFit(node.fields, node.sql.columns)) CheckBulkColumns(first, node.fields, node.sql.columns.size());
      return;
    }
    node.op = Op::Select;
    // An object INTO target takes one column, an object whole: columns
    // spread over its attributes would fill them and leave the object NULL.
    FWholeObjects = true;
    try {
      node.sql = Translate(from, to, false);
    } catch (...) {
      FWholeObjects = false;
      throw;
    }
    FWholeObjects = false;
    if (node.sql.intoBinds.empty())
      CompileFailure(first, "PLS-00428: an INTO clause is expected in this SELECT statement");
    if (node.sql.intoBinds.size() != node.sql.columns.size())
      CompileFailure(first,
                     node.sql.intoBinds.size() < node.sql.columns.size() ? "PL/SQL: ORA-00947: not enough values"
                                                                           : "PL/SQL: ORA-00913: too many values",
                     "PL/SQL: SQL Statement ignored");
    // The elements named in the INTO list are so far just token positions. Their indexes are
    // compiled now, outside the translation.
    ElementTargets(node.sql.intoBinds);
    CheckTargets(first, node.sql.intoBinds);
    return;
  }
  if (first.Is("LOCK") && from + 1 < to && FTokens[from + 1].Is("TABLE")) {
    // Run by the command layer when reached, as a client's LOCK TABLE.
    node.op = Op::Command;
    // The tokens are copied into the node with an end token of their own, because the command is
    // read from them each time it runs.
    node.tokens.assign(FTokens.begin() + static_cast<std::ptrdiff_t>(from), FTokens.begin() + static_cast<std::ptrdiff_t>(to));
    Token end;
    end.offset = FTokens[to].offset;
    node.tokens.push_back(end);
    try {
      // Checked now so that a mistake in the statement is reported when the unit is compiled.
      CheckLockTable(FSession, node.tokens);
    } catch (const OraError& e) {
      if (EndsTheCall(e)) throw;
      const Token& at = e.Offset() >= 0 ? TokenAt(FTokens, e.Offset(), from) : first;
      CompileFailure(at, "PL/SQL: " + e.Message(), "PL/SQL: SQL Statement ignored");
    }
    return;
  }
  if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE") || first.Is("MERGE")) {
    node.op = Op::Dml;
    size_t bulk = from;
    while (bulk + 2 < to && !(FTokens[bulk].Is("BULK") && FTokens[bulk + 1].Is("COLLECT") && FTokens[bulk + 2].Is("INTO"))) ++bulk;
    if (bulk + 2 < to) {
      // RETURNING ... BULK COLLECT INTO collections
      size_t at = bulk + 3;
      BulkTargets(at, to);  // checks them; the translation names them
      node.code = 1;
      // BULK and COLLECT alone are left out. INTO stays, so the translation reads RETURNING ...
      // INTO, and FBulkReturning makes Rewrite turn each collection into binds.
      FSkip = {bulk, bulk + 2};
      FBulkReturning = true;
      try {
        node.sql = Translate(from, to, false);
      } catch (...) {
        FSkip = {};
        FBulkReturning = false;
        throw;
      }
      FSkip = {};
      FBulkReturning = false;
      for (const std::string& b : node.sql.returningBinds)
        if (b.empty() || b[0] != kBulkMark)
          CompileFailure(first, "PLS-00497: cannot mix between single row and multi-row (BULK) in INTO list");
      return;
    }
    // A RETURNING INTO object takes one value, the object whole.
    FWholeObjects = true;
    try {
      node.sql = Translate(from, to, false);
    } catch (...) {
      FWholeObjects = false;
      throw;
    }
    FWholeObjects = false;
    CheckTargets(first, node.sql.returningBinds);
    return;
  }
  if (first.IsWord()) return Call(node, from, to);
  CompileFailure(first, PlsMessage(103, {first.text, kCompilerExpectsStatement}));
}

// Opens the scope of a FOR or FORALL loop and returns the slot of its index. The caller closes the
// scope when the loop has been compiled.
int Interpreter::DeclareLoopIndex(const std::string& name) {
  // The index is a PLS_INTEGER of the loop's own scope, read-only.
  Variable index;
  index.name = name;
  index.type = OraType::Number(38, 0);
  index.constant = true;
  int slot = static_cast<int>(FVars.size());
  FVars.push_back(index);
  FScopes.push_back({{name, slot}});
  return slot;
}

// Gives the hidden collection behind SQL%BULK_ROWCOUNT, making it the first time. Later calls find
// it by its name, so asking more than once does no harm.
int Interpreter::BulkRowCountSlot() {
  int slot = Lookup("#BULK_ROWCOUNT");
  if (slot >= 0) return slot;
  Variable counts;
  counts.name = "#BULK_ROWCOUNT";
  counts.collection = true;
  counts.elementType = OraType::Number(38, 0);
  slot = static_cast<int>(FVars.size());
  FVars.push_back(counts);
  // The outermost scope: every block of the code reads the same counts.
  if (FScopes.empty()) FScopes.emplace_back();
  FScopes.front()["#BULK_ROWCOUNT"] = slot;
  return slot;
}

// The same for SQL%BULK_EXCEPTIONS. Its elements are records: ERROR_INDEX is leaf 0 and ERROR_CODE
// leaf 1.
int Interpreter::BulkExceptionsSlot() {
  int slot = Lookup("#BULK_EXCEPTIONS");
  if (slot >= 0) return slot;
  Variable errors;
  errors.name = "#BULK_EXCEPTIONS";
  errors.collection = true;
  auto record = std::make_shared<RecordType>();
  for (const char* field : {"ERROR_INDEX", "ERROR_CODE"}) {
    RecordField f;
    f.variable.name = field;
    f.variable.type = OraType::Number(38, 0);
    record->push_back(std::move(f));
  }
  errors.elementRecord = record;
  slot = static_cast<int>(FVars.size());
  FVars.push_back(errors);
  if (FScopes.empty()) FScopes.emplace_back();
  FScopes.front()["#BULK_EXCEPTIONS"] = slot;
  return slot;
}

// Reads the collections after BULK COLLECT INTO and returns their slots. `at` is left on the first
// token after the list. Each has to be a collection that can be written, and its keys must be
// numbers, because the rows are stored by number.
std::vector<int> Interpreter::BulkTargets(size_t& at, size_t to) {
  std::vector<int> slots;
  do {
    size_t named = 1;
    int slot = at < to ? CollectionAt(at, &named) : -1;
    if (slot < 0) {
      if (at < to && FTokens[at].IsWord() && Lookup(NameOf(FTokens[at])) >= 0)
        CompileFailure(FTokens[at], "PLS-00497: cannot mix between single row and multi-row (BULK) in INTO list");
      CompileFailure(FTokens[at], PlsMessage(201, {FTokens[at].text}));
    }
    if (Var(slot).constant)
      CompileFailure(FTokens[at], "PLS-00403: expression '" + Var(slot).name +
                                      "' cannot be used as an INTO-target of a SELECT/FETCH statement");
    if (Var(slot).textKeys)
      CompileFailure(FTokens[at], "PLS-00657: Implementation restriction: bulk SQL with associative arrays with VARCHAR2 key is not supported.");
    slots.push_back(slot);
    at += named;
  } while (at < to && FTokens[at].Is(",") && ++at);
  return slots;
}

// Compares the number of columns with what the collections take: one for a collection of scalars,
// one per leaf for a collection of records. The latter has to be the only target, as its fields
// use up the columns.
void Interpreter::CheckBulkColumns(const Token& at, const std::vector<int>& targets, size_t columns) const {
  size_t wanted = 0;
  for (int slot : targets) {
    const Variable& v = Var(slot);
    if (v.elementRecord && targets.size() > 1)
      CompileFailure(at, "PLS-00494: coercion into multiple record targets not supported");
    wanted += v.elementRecord ? RecordLeaves(*v.elementRecord).size() : 1;
  }
  if (wanted != columns)
    CompileFailure(at, wanted < columns ? "PL/SQL: ORA-00913: too many values" : "PL/SQL: ORA-00947: not enough values",
                   "PL/SQL: SQL Statement ignored");
}

// Compiles an assignment to a whole record. The source is tried as a constructor, an element of a
// collection, a record of a package, a function's result and last another record. Initial values
// and RETURN use it too.
void Interpreter::RecordAssignment(Node& node, int slot, size_t from, size_t to) {
  const Token& source = FTokens[from];
  if (Var(slot).constant)
    CompileFailure(source, "PLS-00363: expression '" + Var(slot).name + "' cannot be used as an assignment target");
  if (ObjectConstructor(node, slot, from, to)) return;
  // record := collection(i): a record element copied out.
  size_t named = 1;
  if (int collection = CollectionAt(from, &named);
      collection >= 0 && from + named < to && FTokens[from + named].Is("(") && FTokens[to - 1].Is(")")) {
    const Variable& c = Var(collection);
    if (!c.elementRecord || RecordLeaves(*c.elementRecord).size() != Var(slot).fields.size())
      CompileFailure(source, "PLS-00382: expression is of wrong type");
    node.op = Op::ElementToRecord;
    // Here `slot` is the collection that is read and `record` the target; the expression is the
    // index.
    node.slot = collection;
    node.record = slot;
    node.fields = Var(slot).fields;
    node.exprs.push_back(Compile(from + named + 1, to - 1));
    return;
  }
  size_t length = 0;
  // record := package.record: field by field through the package's binds.
  if (std::vector<std::string> sources = RecordBinds(from, to, length);
      !sources.empty() && from + length == to && Lookup(NameOf(source)) < 0) {
    if (sources.size() != Var(slot).fields.size()) CompileFailure(source, "PLS-00382: expression is of wrong type");
    node.op = Op::CopyRecord;
    node.record = slot;
    node.inputs = std::move(sources);
    for (int field : Var(slot).fields) node.outputs.push_back(std::string(1, kVariableMark) + std::to_string(field));
    return;
  }
  int other = DottedSlot(from, to, length);
  // Either the name is unknown here, and may be a stored function, or it is a local subprogram.
  // The result comes packed and is spread over the fields when the statement runs.
  if ((other < 0 || Var(other).sub >= 0) && source.IsWord()) {
    // A function's result: a record as one value.
    node.op = Op::Assign;
    node.slot = slot;
    node.exprs.push_back(Compile(from, to));
    return;
  }
  // The two records need the same number of leaves, and the source has to be the whole rest of the
  // statement.
  if (other < 0 || from + length != to || !Var(other).IsRecord() || Var(other).fields.size() != Var(slot).fields.size())
    CompileFailure(source, "PLS-00382: expression is of wrong type");
  node.op = Op::CopyRecord;
  node.fields = Var(slot).fields;
  node.sources = Var(other).fields;
  node.record = slot;
  node.fromRecord = other;
}

// Recognises coll(index) or coll(index).field as a target and moves `at` past it; an empty result
// leaves `at` alone. Nothing is compiled here, because Rewrite is const: the bind holds token
// positions that ElementTargets uses later.
std::vector<std::string> Interpreter::ElementTargetBinds(size_t& at, size_t to) const {
  size_t named = 1;
  int collection = CollectionAt(at, &named);
  if (collection < 0 || at + named >= to || !FTokens[at + named].Is("(")) return {};
  size_t close = at + named;
  for (int depth = 0; close < to; ++close) {
    if (FTokens[close].Is("(")) ++depth;
    if (FTokens[close].Is(")") && --depth == 0) break;
  }
  if (close >= to || close == at + named + 1) return {};
  size_t end = close + 1;
  std::string path;
  while (end + 1 < to && FTokens[end].Is(".") && FTokens[end + 1].IsWord()) {
    path += (path.empty() ? "" : ".") + NameOf(FTokens[end + 1]);
    end += 2;
  }
  // One target per leaf written: "\x09slot:from:to:leaf", the key's tokens [from, to).
  const Variable& c = Var(collection);
  // -1 stands for an element that is no record.
  std::vector<int> leaves = {-1};
  if (c.elementRecord) {
    auto all = RecordLeaves(*c.elementRecord);
    leaves.clear();
    for (size_t k = 0; k < all.size(); ++k)
      if (path.empty() || all[k].first == path) leaves.push_back(static_cast<int>(k));
    if (leaves.empty()) CompileFailure(FTokens[close + 2], "PLS-00302: component '" + path + "' must be declared");
  } else if (!path.empty()) {
    CompileFailure(FTokens[close + 2], "PLS-00302: component '" + path + "' must be declared");
  }
  std::vector<std::string> binds;
  // For slot 4 and e(i + 1).a, with e at token 10, the index is in the tokens from 12 up to 15. If
  // A is leaf 0, the bind reads 4:12:15:0 after its mark, and `at` ends at 18. Without a field
  // there is one bind for each leaf.
  for (int leaf : leaves)
    binds.push_back(std::string(1, kElementMark) + std::to_string(collection) + ":" + std::to_string(at + named + 1) + ":" +
                    std::to_string(close) + ":" + std::to_string(leaf));
  at = end;
  return binds;
}

// Second step for element targets: compiles the index, stores the target in FElementTargets and
// shortens the bind to its number there. Binds of other kinds are left alone.
void Interpreter::ElementTargets(std::vector<std::string>& targets) {
  for (std::string& target : targets) {
    if (target.empty() || target[0] != kElementMark) continue;
    int slot = 0, leaf = 0;
    size_t from = 0, to = 0;
    // A bind that went through here before holds a single number, so it does not give four values
    // and is skipped.
    if (std::sscanf(target.c_str() + 1, "%d:%zu:%zu:%d", &slot, &from, &to, &leaf) != 4) continue;
    if (Var(slot).constant)
      CompileFailure(FTokens[from - 2], "PLS-00403: expression '" + Var(slot).name +
                                            "' cannot be used as an INTO-target of a SELECT/FETCH statement");
    ElementTarget e;
    e.slot = slot;
    e.leaf = leaf;
    // After the closing parenthesis at `to`, a dot means that a field was named and not the whole
    // element.
    e.attribute = to + 1 < FTokens.size() && FTokens[to + 1].Is(".");
    e.key = Compile(from, to);
    target = std::string(1, kElementMark) + std::to_string(FElementTargets.size());
    FElementTargets.push_back(std::move(e));
  }
}

// Refuses constants among the targets. Plain variables are looked at here; elements and values of
// SQL types are checked where their binds are made.
void Interpreter::CheckTargets(const Token& at, const std::vector<std::string>& targets) {
  for (const std::string& t : targets)
    if (!t.empty() && t[0] == kVariableMark && Var(std::stoi(t.substr(1))).constant)
      CompileFailure(at, "PLS-00403: expression '" + Var(std::stoi(t.substr(1))).name +
                             "' cannot be used as an INTO-target of a SELECT/FETCH statement");
}

// Compiles a procedure call. The name is looked for among the built-in packages, then the local
// subprograms, then the stored procedures and last the packages, and the first match takes the
// call.
void Interpreter::Call(Node& node, size_t from, size_t to) {
  const Token& first = FTokens[from];
  std::string name;
  size_t i = from;
  size_t parts = 0;
  while (true) {
    if (!FTokens[i].IsWord()) CompileFailure(FTokens[i], PlsMessage(103, {FTokens[i].text, ":= . ( @ % ;"}));
    name += NameOf(FTokens[i]);
    // The number of words tells p.q, two names, from "p.q" in quotes, one name with a dot in it.
    ++parts;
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
    // p() is a call without arguments.
    if (i + 2 < to) args = SplitArguments(i + 1, to - 1);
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
  // SYS.DBMS_OUTPUT.PUT_LINE and the name without SYS mean the same procedure.
  if (lookup.rfind("SYS.", 0) == 0) lookup = lookup.substr(4);
  // Procedures of the packages DBMS_LOCK, DBMS_UTILITY and DBMS_SQL: their
  // OUT arguments (`out` bits) take variables.
  static const struct {
    const char* name;
    size_t low, high;
    unsigned out, in;  // bit k: argument k is written, is read
  } procedures[] = {{"DBMS_LOCK.SLEEP", 1, 1, 0, 1},          {"DBMS_UTILITY.COMPILE_SCHEMA", 1, 3, 0, 7},
                    {"DBMS_SQL.PARSE", 3, 3, 0, 7},          {"DBMS_SQL.BIND_VARIABLE", 3, 4, 0, 15},
                    {"DBMS_SQL.DEFINE_COLUMN", 3, 4, 0, 15}, {"DBMS_SQL.COLUMN_VALUE", 3, 3, 4, 3},
                    {"DBMS_SQL.VARIABLE_VALUE", 3, 3, 4, 3}, {"DBMS_SQL.CLOSE_CURSOR", 1, 1, 1, 1}};
  for (const auto& p : procedures) {
    if (lookup != p.name) continue;
    if (args.size() < p.low || args.size() > p.high)
      CompileFailure(first, "PLS-00306: wrong number or types of arguments in call to '" +
                                lookup.substr(lookup.rfind('.') + 1) + "'");
    node.op = Op::Builtin;
    node.target = lookup;
    for (size_t k = 0; k < args.size(); ++k) {
      auto [a, z] = args[k];
      // exprs and outputs get one entry per argument, null or empty where the argument is not read
      // or not written.
      node.exprs.push_back(p.in & (1u << k) ? Compile(a, z) : nullptr);
      if (!(p.out & (1u << k))) {
        node.outputs.emplace_back();
        continue;
      }
      const Token& t = FTokens[a];
      if (z == a + 1 && t.kind == TokenKind::Bind) {
        node.outputs.push_back(t.upper);
        continue;
      }
      int slot = z == a + 1 && t.IsWord() ? Lookup(NameOf(t)) : -1;
      if (slot < 0 || !Var(slot).IsValue() || Var(slot).constant)
        CompileFailure(t, "PLS-00363: expression '" + t.text + "' cannot be used as an assignment target");
      node.outputs.push_back(std::string(1, kVariableMark) + std::to_string(slot));
    }
    return;
  }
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
        // The first argument of GET_LINES is the table, which was dealt with above.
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
  // A name with a dot is no local subprogram.
  if (int local = name.find('.') == std::string::npos ? Lookup(name) : -1; local >= 0 && Var(local).sub >= 0) {
    int chosen = LocalOverload(Var(local), args, first, name);
    const LocalSub& sub = *FSubs[static_cast<size_t>(chosen)];
    node.op = Op::CallLocal;
    node.code = chosen;
    // The parameters of a local subprogram are variables of this same compiler, so their slots are
    // looked up here.
    BindArguments(node, first, name, sub.params, [&](int slot) -> const Variable& { return Var(slot); }, args);
    return;
  }
  // One quoted name holding "." names a unit of that very name.
  if (parts == 1 && name.find('.') != std::string::npos && FindObject(FSession, FSession.Schema(), name, "PROCEDURE"))
    return CallProcedure(node, first, FSession.Schema(), name, args);
  std::string head = NameOf(first);
  std::string owner = FSession.Schema(), unit = name;
  size_t dot = name.find('.');
  // When the first word is a user, it is taken as the schema and the rest as the unit. Otherwise
  // the whole name is looked for in the current schema.
  if (dot != std::string::npos && UserExists(FSession, head)) {
    owner = head;
    unit = name.substr(dot + 1);
  }
  // Another schema's unit is there for the code only with EXECUTE on it.
  auto executable = [&](const std::string& object) { return HasPrivilege(FSession, owner, object, "EXECUTE"); };
  if (unit.find('.') == std::string::npos && FindObject(FSession, owner, unit, "PROCEDURE") && executable(unit))
    return CallProcedure(node, first, owner, unit, args);
  if (unit.find('.') == std::string::npos && FindObject(FSession, owner, unit, "FUNCTION") && executable(unit))
    CompileFailure(first, "PLS-00221: '" + unit + "' is not a procedure or is undefined");
  // A subprogram of this package, or package.subprogram.
  if (FPackage && unit.find('.') == std::string::npos && FPackage->subprograms.count(unit))
    return CallProcedure(node, first, FPackage->owner, unit, args, FPackage);
  size_t packageDot = unit.find('.');
  if (packageDot != std::string::npos && unit.find('.', packageDot + 1) == std::string::npos &&
      FindObject(FSession, owner, unit.substr(0, packageDot), "PACKAGE") && executable(unit.substr(0, packageDot))) {
    std::shared_ptr<PackageState> package = LoadPackage(first, owner, unit.substr(0, packageDot));
    std::string sub = unit.substr(packageDot + 1);
    if (!package->published.count(sub)) CompileFailure(first, "PLS-00302: component '" + sub + "' must be declared");
    // The header alone can be compiled against but not run. The error is that of a missing body
    // and not a compile error.
    if (package->bodyTokens.empty())
      throw OraError(4067, "ORA-04067: not executed, package body \"" + owner + "." + package->name + "\" does not exist");
    return CallProcedure(node, first, owner, sub, args, package.get());
  }
  // A package of the server's this library does not have is named as such.
  if (std::string package = name.substr(0, name.find('.'));
      name.find('.') != std::string::npos && IsMissingServerPackage(package))
    CompileFailure(first, PlsMessage(999, {package}));
  // The first part of the name is what could not be found.
  CompileFailure(first, PlsMessage(201, {name.substr(0, name.find('.') == std::string::npos ? name.size() : name.find('.'))}));
}

// Compiles a call of a stored procedure. The headings of the callee are compiled to learn its
// parameters, but not its body. With several overloads in a package the best one is chosen, and
// node.code keeps the token where its heading starts.
void Interpreter::CallProcedure(Node& node, const Token& at, const std::string& owner, const std::string& unit,
                   const std::vector<std::pair<size_t, size_t>>& args, PackageState* package) {
  std::vector<Token> tokens;
  if (!package) {
    CheckCalledUnit(at, owner, unit, "PROCEDURE");
    tokens = Tokenize(UnitSource(FSession, owner, unit, "PROCEDURE"));
  }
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
  bool tied = false;
  for (size_t start : starts) {
    auto callee = std::make_unique<Interpreter>(FSession, package ? package->bodyTokens : tokens, none);
    callee->FPackage = package;
    try {
      callee->CompileHeader(owner, start);
    } catch (const OraError& e) {
      if (EndsTheCall(e)) throw;
      CompileFailure(at, "PLS-00905: object " + owner + "." + (package ? package->name : unit) + " is invalid");
    }
    // Functions share the name but cannot be called as a statement.
    if (callee->IsFunction()) continue;
    size_t required = 0;
    for (size_t i = 0; i < callee->Parameters().size(); ++i)
      if (!callee->Parameters()[i].defaultValue) required = i + 1;
    // With a single candidate, too few arguments are let through to BindArguments, which reports
    // them. Among several, a candidate that needs more is passed over.
    if (args.size() <= callee->Parameters().size() && (args.size() >= required || starts.size() == 1)) {
      // Of overloads taking as many arguments, the one whose parameter
      // types the arguments fit best.
      int score = 0;
      if (starts.size() > 1) {
        score = BooleanFit(args, callee->Parameters(), [&](int slot) -> const Variable& { return callee->Var(slot); });
        if (score >= 0) score += callee->OverloadScore(ArgumentTypes(args), ArgumentNames(args));
      }
      // The first candidate with the highest score is kept. A later one with the same score is
      // noted as a tie.
      if (score >= 0 && (!found || score > bestScore)) {
        found = std::move(callee);
        bestScore = score;
        node.code = static_cast<int>(start);
        tied = false;
      } else if (score >= 0 && score == bestScore) {
        tied = true;
      }
    }
  }
  // A tie is an error when one of the arguments is NULL, since NULL fits each type equally. Other
  // ties go to the candidate that comes first.
  if (found && tied && TakesBareNull(args))
    CompileFailure(at, "PLS-00307: too many declarations of '" + unit + "' match this call");
  if (!found && package) CompileFailure(at, "PLS-00306: wrong number or types of arguments in call to '" + unit + "'");
  if (!found) CompileFailure(at, "PLS-00221: '" + unit + "' is not a procedure or is undefined");
  Interpreter& callee = *found;
  if (package) node.target = package->name;
  node.op = Op::CallUnit;
  node.owner = owner;
  node.unit = unit;
  // The slots of the parameters belong to the callee's compiler, so its variables are the ones
  // looked up.
  BindArguments(node, at, unit, callee.Parameters(), [&](int slot) -> const Variable& { return callee.Var(slot); }, args);
}

// The types of the arguments, for choosing an overload. The expressions are compiled for their
// type alone and dropped; BindArguments compiles them again. Records and collections count as
// unknown and give no points.
std::vector<OraType> Interpreter::ArgumentTypes(const std::vector<std::pair<size_t, size_t>>& args) {
  std::vector<OraType> types;
  for (const auto& [a, z] : args) {
    size_t length = 0;
    int slot = DottedSlot(a, z, length);
    if (slot >= 0 && a + length == z && Var(slot).IsComposite()) types.push_back(OraType::Unknown());
    else types.push_back(Compile(a, z)->sql.columns[0].type);
  }
  return types;
}

// The names from name => value, empty for arguments given by position. The ranges start at the
// value, so the arrow is one token before and the name two.
std::vector<std::string> Interpreter::ArgumentNames(const std::vector<std::pair<size_t, size_t>>& args) const {
  std::vector<std::string> names;
  for (const auto& [a, z] : args) names.push_back(a >= 2 && FTokens[a - 1].Is("=>") ? NameOf(FTokens[a - 2]) : std::string());
  return names;
}

// Chooses among local procedures of one name. Candidates with the wrong number of arguments, or
// with a condition where none fits, are dropped. The rest score one point for each argument of the
// right type family, and the first best one wins.
int Interpreter::LocalOverload(const Variable& v, const std::vector<std::pair<size_t, size_t>>& args, const Token& at,
                               const std::string& name) {
  std::vector<int> procedures;
  for (int index : v.overloads)
    if (!FSubs[static_cast<size_t>(index)]->function) procedures.push_back(index);
  if (procedures.empty()) CompileFailure(at, "PLS-00221: '" + name + "' is not a procedure or is undefined");
  if (procedures.size() == 1) return procedures[0];  // its arguments are checked as they are bound
  std::vector<OraType> types = ArgumentTypes(args);
  std::vector<std::string> names = ArgumentNames(args);
  int best = -1, bestScore = -1;
  bool tied = false;
  for (int index : procedures) {
    const LocalSub& sub = *FSubs[static_cast<size_t>(index)];
    size_t required = 0;
    for (size_t i = 0; i < sub.params.size(); ++i)
      if (!sub.params[i].defaultValue) required = i + 1;
    if (args.size() > sub.params.size() || args.size() < required) continue;
    int score = BooleanFit(args, sub.params, [&](int slot) -> const Variable& { return Var(slot); });
    if (score < 0) continue;
    for (size_t k = 0; k < types.size(); ++k) {
      // An argument counts for the parameter in the same position unless it is named.
      size_t i = k;
      if (!names[k].empty())
        for (size_t p = 0; p < sub.params.size(); ++p)
          if (sub.params[p].name == names[k]) i = p;
      if (i >= sub.params.size()) continue;
      int have = TypeFamily(types[k]);
      if (have >= 0 && have == TypeFamily(Var(sub.params[i].slot).type)) ++score;
    }
    if (score > bestScore) {
      best = index;
      bestScore = score;
      tied = false;
    } else if (score == bestScore) {
      tied = true;
    }
  }
  if (best < 0) CompileFailure(at, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
  if (tied && TakesBareNull(args)) CompileFailure(at, "PLS-00307: too many declarations of '" + name + "' match this call");
  return best;
}

// Compares conditions and values with BOOLEAN parameters. An argument of the wrong kind rules the
// candidate out with -1, and each condition for a BOOLEAN gives a point. An argument whose kind is
// open neither helps nor harms. `varOf` finds the parameter's variable in whichever compiler owns
// it.
int Interpreter::BooleanFit(const std::vector<std::pair<size_t, size_t>>& args, const std::vector<Parameter>& params,
                            const std::function<const Variable&(int)>& varOf) const {
  std::vector<std::string> names = ArgumentNames(args);
  int score = 0;
  for (size_t k = 0; k < args.size(); ++k) {
    size_t i = k;
    if (!names[k].empty()) {
      // An unknown name stays past the end and is skipped; BindArguments reports it.
      i = params.size();
      for (size_t p = 0; p < params.size(); ++p)
        if (params[p].name == names[k]) i = p;
    }
    if (i >= params.size()) continue;
    bool boolean = varOf(params[i].slot).boolean;
    int kind = BooleanKind(args[k].first, args[k].second);
    if (kind == 1 && !boolean) return -1;
    if (kind == 0 && boolean) return -1;
    if (kind == 1) ++score;
  }
  return score;
}

// Tells whether one of the arguments is the bare word NULL.
bool Interpreter::TakesBareNull(const std::vector<std::pair<size_t, size_t>>& args) const {
  for (const auto& [a, z] : args)
    if (z == a + 1 && FTokens[a].Is("NULL")) return true;
  return false;
}

// The same test as BooleanFit for arguments whose kinds are known already, matched by position. A
// NULL fits a BOOLEAN as well as any other type.
int Interpreter::BooleanScore(const std::vector<int>& kinds) const {
  int score = 0;
  for (size_t k = 0; k < kinds.size() && k < FParameters.size(); ++k) {
    bool boolean = Var(FParameters[k].slot).boolean;
    if (kinds[k] == kArgumentNull) continue;
    if ((kinds[k] == kArgumentCondition) != boolean) return -1;
    if (boolean) ++score;
  }
  return score;
}

// One point for each argument whose type family is that of its parameter, matched by position or
// by name. Nothing is ruled out here; unknown types give no point.
int Interpreter::OverloadScore(const std::vector<OraType>& types, const std::vector<std::string>& names) const {
  int score = 0;
  for (size_t k = 0; k < types.size(); ++k) {
    size_t index = k;
    if (k < names.size() && !names[k].empty())
      for (size_t i = 0; i < FParameters.size(); ++i)
        if (FParameters[i].name == names[k]) index = i;
    if (index >= FParameters.size()) continue;
    int have = TypeFamily(types[k]), want = TypeFamily(Var(FParameters[index].slot).type);
    if (have >= 0 && have == want) ++score;
  }
  return score;
}

// Matches arguments with parameters and fills the lists of the node, each with one entry per
// parameter: `inputs` for a variable passed in, `exprs` for a value to work out, `outputs` for a
// variable written back. A parameter with none of them takes its default, and `given` tells which
// ones were passed.
void Interpreter::BindArguments(Node& node, const Token& at, const std::string& unit, const std::vector<Parameter>& params,
                                const std::function<const Variable&(int)>& varOf,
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
    // Too many arguments, an unknown name, or a parameter that is given twice.
    if (index >= params.size() || given[index]) wrong();
    bound[index] = {a, z};
    given[index] = true;
  }
  for (size_t i = 0; i < params.size(); ++i)
    if (!given[i] && !params[i].defaultValue) wrong();
  node.inputs.assign(params.size(), std::string());
  for (size_t i = 0; i < params.size(); ++i) {
    const Parameter& p = params[i];
    const Variable& param = varOf(p.slot);
    node.outputTypes.push_back(param.type);
    // These parameters get no value from the caller and start out NULL.
    node.outOnly.push_back(given[i] && p.out && !p.in);
    bool cursorParameter = param.type.IsRefCursor();
    if (param.IsCollection() && given[i] && bound[i].second == bound[i].first + 1 &&
        FTokens[bound[i].first].kind == TokenKind::Bind && FContext.IsTableBound(FTokens[bound[i].first].upper)) {
      // A host array stands for a table indexed by integers, its elements
      // from 1 on.
      const Token& t = FTokens[bound[i].first];
      if (param.kind != CollectionKind::IndexBy || param.textKeys || param.elementRecord) wrong();
      Variable host = param;
      host.name = "\x01" + t.upper;
      // The variable is a copy of the parameter, which is read-only when it is IN, while this one
      // has to be filled from the host's array.
      host.constant = false;
      host.data = CollectionData{};
      int slot = static_cast<int>(FVars.size());
      FVars.push_back(std::move(host));
      node.hostTables.push_back({t.upper, slot, p.in, p.out});
      std::string bind = std::string(1, kVariableMark) + std::to_string(slot);
      if (p.in) node.inputs[i] = bind;
      node.outputs.push_back(p.out ? bind : std::string());
      node.exprs.push_back(nullptr);
      continue;
    }
    // Gives the slot when the argument is one variable that fits, and otherwise -1. Records fit by
    // the number of their fields, collections by the kind and name of their type.
    auto composite = [&](size_t a, size_t z) {
      size_t length = 0;
      int slot = DottedSlot(a, z, length);
      bool fits = slot >= 0 && a + length == z &&
                  (param.IsRecord() ? Var(slot).IsRecord() && Var(slot).fields.size() == param.fields.size()
                                    : Var(slot).IsCollection() && Var(slot).kind == param.kind &&
                                          Var(slot).typeName == param.typeName);
      return fits ? slot : -1;
    };
    // An IN parameter of a schema type also takes a value: a constructor,
    // a function's result, NULL.
    if (param.IsComposite() && given[i] && param.sqlType && !p.out && composite(bound[i].first, bound[i].second) < 0) {
      node.outputs.emplace_back();
      node.exprs.push_back(Compile(bound[i].first, bound[i].second));
      continue;
    }
    if (param.IsComposite()) {
      // A record or a collection goes by its variable, IN as a copy of it.
      auto [a, z] = bound[i];
      int slot = composite(a, z);
      // A variable is needed here, for the contents are copied from it or back to it.
      if (slot < 0) wrong();
      if (p.out && Var(slot).constant)
        CompileFailure(FTokens[a], "PLS-00363: expression '" + Var(slot).name + "' cannot be used as an assignment target");
      std::string bind = std::string(1, kVariableMark) + std::to_string(slot);
      if (p.in) node.inputs[i] = bind;
      node.outputs.push_back(p.out ? bind : std::string());
      node.exprs.push_back(nullptr);
      continue;
    }
    // A parameter that is read alone, or one left out: a value if given, else null for the
    // default.
    if (!given[i] || !p.out) {
      node.outputs.emplace_back();
      node.exprs.push_back(given[i] ? Compile(bound[i].first, bound[i].second) : nullptr);
      // A cursor goes only to a cursor parameter (NULL to any).
      auto [a, z] = bound[i];
      const OraType* type = given[i] ? &node.exprs.back()->sql.columns[0].type : nullptr;
      if (type && type->IsRefCursor() != cursorParameter && !type->typeUnknown && !(z == a + 1 && FTokens[a].Is("NULL")))
        wrong();
      continue;
    }
    auto [a, z] = bound[i];
    const Token& t = FTokens[a];
    std::string target;
    // An OUT argument has to be a place to store into: a host variable, or a variable that is no
    // constant.
    if (z == a + 1 && t.kind == TokenKind::Bind) target = t.upper;
    int slot = z == a + 1 && t.IsWord() ? Lookup(NameOf(t)) : -1;
    if (slot >= 0 && !Var(slot).exception && !Var(slot).constant)
      target = std::string(1, kVariableMark) + std::to_string(slot);
    if (target.empty())
      CompileFailure(t, "PLS-00363: expression '" + t.text + "' cannot be used as an assignment target");
    if (slot >= 0 && Var(slot).type.IsRefCursor() != cursorParameter) wrong();
    node.outputs.push_back(target);
    node.exprs.push_back(nullptr);
  }
  node.given = given;
}

}  // namespace pl
}  // namespace ocisub
