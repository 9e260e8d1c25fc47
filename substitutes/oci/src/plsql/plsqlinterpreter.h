// The PL/SQL interpreter's own declarations, shared by its compiler,
// its runtime and its packages: the compiled tree, variables, cursors,
// a package's session state and the interpreter itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "statements/convert.h"
#include "errors/oraerror.h"
#include "plsql/plsqlrun.h"
#include "database/session.h"
#include "sql/sqlstatement.h"
#include "sql/translator.h"

namespace ocisub {

struct ObjType;
namespace pl {

// The SQL type of a value of a schema type: OBJECT of its object number.
OraType SqlTypeOf(const ObjType& type);

// Parameter names the compiler gives a block's own values: a variable's
// slot, or one of the values the runner keeps (SQLCODE, SQL%ROWCOUNT).
constexpr char kVariableMark = '\x01';
constexpr char kSpecialMark = '\x02';
constexpr char kCursorMark = '\x03';  // an explicit cursor's attribute: "\x03<index>%FOUND"
constexpr char kCursorVariableMark = 'V';  // a cursor variable's: "\x03V<slot>%FOUND"

// Deepest nesting of blocks, loops and IFs the compiler takes.
constexpr int kMaxNesting = 255;

// ORA-06550 at a token, with the PLS message and the line that says what
// was ignored.
[[noreturn]] void CompileFailure(const Token& at, const std::string& text,
                                 const char* ignored = "PL/SQL: Statement ignored");
// ORA-06550 with PLS-00103 at a token where an operand was expected: a
// syntax error, the one line a server gives for it.
[[noreturn]] void SyntaxFailure(const Token& at);

struct Variable;

// What kind of collection a TABLE or VARRAY type is: a table indexed by
// integers or text (always there, sparse), a nested table or a VARRAY
// (NULL until a constructor makes it, dense from 1 up to its size).
enum class CollectionKind { IndexBy, Nested, Varray };

// The key of a collection's element: an integer, or the text of a table
// indexed by VARCHAR2 (text keys order by their bytes, as the server's
// binary sort does).
struct ElementKey {
  int64_t i = 0;
  std::string s;
  bool operator<(const ElementKey& o) const { return s != o.s ? s < o.s : i < o.i; }
};
// An element: its value, or the values of a record element's fields in
// the order of the record's leaves.
using Element = std::vector<Value>;

// A collection's contents while the code runs.
struct CollectionData {
  bool null = false;  // a nested table or VARRAY no constructor made yet
  int64_t size = 0;   // nested table, VARRAY: its extent, deleted elements included
  std::map<ElementKey, Element> elements;
};

// A record type (TYPE name IS RECORD, or the row of a table or cursor):
// its fields in order, each with the tokens of its default ([from, to),
// empty for none).
struct RecordField;
using RecordType = std::vector<RecordField>;

// A declared name of a block or unit: a variable, constant, exception,
// cursor, record or record type, with its value while the code runs. A
// record's fields are variables of their own, named "RECORD.FIELD".
struct Variable {
  std::string name;
  OraType type;
  bool boolean = false;
  bool constant = false;
  bool notNull = false;
  // NATURAL, POSITIVE, SIGNTYPE and their N forms, PLS_INTEGER and
  // BINARY_INTEGER: the whole numbers it takes, and the error of a value
  // outside them (VALUE_ERROR; numeric overflow for the 32-bit integers).
  bool ranged = false;
  int rangeError = 6502;
  // A record of an object type: NULL as a whole (its own value NULL) until
  // a constructor, a copy or a call gives it a value.
  bool object = false;
  // A collection or object of a type CREATE TYPE made (or such a type):
  // SQL takes and gives its value in that type's stored form.
  const ObjType* sqlType = nullptr;
  int64_t low = 0, high = 0;
  bool exception = false;
  int exceptionCode = 0;  // PRAGMA EXCEPTION_INIT; 0 for a user-defined one
  int cursor = -1;        // an explicit cursor: its index
  int sub = -1;           // a local procedure or function: its index
  std::vector<int> overloads;  // all local subprograms of the name, `sub` first
  int packageCursor = -1; // a cursor of a package: its index in the package's state
  std::vector<int> fields;                  // a record: the slots of its fields
  // An object: its attributes that are objects, in their order, each a
  // record of its own (its leaves among `fields`) with a NULL of its own.
  std::vector<int> objects;
  std::shared_ptr<const RecordType> recordType;  // a record, or a TYPE: its fields
  bool isType = false;                      // TYPE name IS RECORD | TABLE OF
  // A collection (TABLE OF, VARRAY OF), or its type: what its elements
  // are, and while the code runs the elements.
  bool collection = false;
  CollectionKind kind = CollectionKind::IndexBy;
  int64_t limit = 0;        // a VARRAY's
  bool textKeys = false;    // INDEX BY VARCHAR2(keySize)
  int keySize = 0;
  std::string typeName;     // the TYPE a collection was declared of
  OraType elementType;
  bool elementBoolean = false;
  std::shared_ptr<const RecordType> elementRecord;  // elements that are records
  // Elements that are objects: an element NULL as a whole (EXTEND's, a
  // NULL object's) is kept empty, apart from one whose attributes are NULL.
  bool elementObject = false;
  CollectionData data;
  std::string alias;  // a package's collection named from outside: its package bind
  // A cursor variable (type REF CURSOR), or its type: the row its queries
  // must give, null for a weak one. Its value is the number of its work area.
  std::shared_ptr<const RecordType> cursorRow;
  Value value;

  bool IsRecord() const { return recordType && !isType; }
  bool IsValue() const {
    return !exception && cursor < 0 && !recordType && sub < 0 && !collection && packageCursor < 0 && !isType;
  }
  bool IsCursorVariable() const { return type.IsRefCursor() && !isType; }
  bool IsCollection() const { return collection && !isType; }
  bool IsComposite() const { return IsRecord() || IsCollection(); }
};

// The leaves of a record type, nested records opened: each field's path
// ("A.B") and its variable (name and type).
std::vector<std::pair<std::string, const Variable*>> RecordLeaves(const RecordType& type);

struct RecordField {
  Variable variable;  // name and type
  size_t from = 0, to = 0;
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

// A step of a numeric expression the interpreter runs itself (a stack
// machine): a constant, a variable's value, an operator on the top values.
// Values are exact decimals, a 64-bit whole number and the count of its
// digits after the point.
struct NativeStep {
  enum Code : uint8_t { Push, Load, Add, Sub, Mul, Div, Mod, Neg, Lt, Le, Gt, Ge, Eq, Ne } code = Push;
  uint8_t scale = 0;  // Push: the constant's digits after the point
  // Add, Sub, Mul of PLS_INTEGER values: a result past 32 bits is left to
  // SQLite, which raises the overflow.
  bool int32 = false;
  int64_t value = 0;  // the constant's digits, or the variable's slot
};

struct Expression {
  SqlTranslation sql;
  SqlStatement statement;  // prepared on first use
  // Arithmetic over numeric variables and literals (+ - * / MOD, unary
  // minus, one comparison) also as native steps. They answer while every
  // value is a decimal of at most 15 significant digits (what a NUMBER
  // keeps in a double or a 64-bit integer), every quotient ends within
  // those digits and nothing overflows; otherwise SQLite answers, as it
  // would have anyway.
  std::vector<NativeStep> native;
  int nativeDigits = 0;  // a result with more digits before the point is the store's to refuse (0: any)
  int nativeScale = -127;  // the variable's scale a result is rounded to (-127: none)
};
using ExpressionPtr = std::unique_ptr<Expression>;

struct Node;
using NodeList = std::vector<std::unique_ptr<Node>>;

enum class Op {
  Null, Assign, BindAssign, If, Loop, While, For, Exit, Block, Select, Dml, OpenFor, Commit, Rollback,
  Raise, RaiseApplicationError, Return, CallUnit, Case, Savepoint, RollbackTo, Open, Fetch, Close, CursorFor, PutLine, Put, NewLine, Enable, Disable, GetLine,
  CopyRecord, CallLocal, SetElement, BulkSelect, BulkFetch, Forall, DeleteElements, GetLines, Command,
  Construct, CopyCollection, ExtendElements, TrimElements, ElementToRecord, ExecuteImmediate,
  Builtin,  // a procedure of DBMS_LOCK, DBMS_UTILITY or DBMS_SQL: `target` its name
  Goto, Label  // `label`
};

struct Handler {
  std::vector<int> codes;  // ORA numbers
  std::vector<int> slots;  // declared exceptions
  std::vector<std::pair<std::string, int>> packaged;  // exceptions of other packages: "OWNER.NAME", slot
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
  bool saveExceptions = false;  // Forall: SAVE EXCEPTIONS
  bool autonomous = false;      // Block: PRAGMA AUTONOMOUS_TRANSACTION
  int endLine = 0;              // Block: the line of its END
  std::vector<ExpressionPtr> exprs;  // conditions, bounds, arguments
  std::vector<NodeList> bodies;      // IF branches (then ELSE), loop and block bodies
  SqlTranslation sql;
  std::vector<int> declared;         // Block: its variables
  std::vector<ExpressionPtr> inits;  // their initial values (null: NULL)
  // A collection's initial value: the assignment that makes it (by slot).
  std::map<int, std::unique_ptr<Node>> initNodes;
  std::vector<Handler> handlers;
  std::vector<std::string> outputs;  // GetLine, CallUnit: where OUT values go ("" for none)
  std::vector<OraType> outputTypes;  // CallUnit: the types of its parameters
  std::vector<bool> given;           // CallUnit: which parameters have an argument
  std::string owner, unit;           // CallUnit: the stored procedure
  int cursor = -1;                   // Open, Fetch, Close, CursorFor: the cursor (-1: the cursor variable `slot`)
  std::vector<int> fields;           // CursorFor: the record's fields, one per column; CopyRecord: the target's
  std::vector<int> sources;          // CopyRecord: the fields copied (or, with inputs, by binds into outputs)
                                     // Construct: per argument the record it names (-1: none)
  // CopyRecord, ElementToRecord: the record assigned whole and the record
  // it is copied from (-1: a value, never NULL), for an object's NULL;
  // Assign to an object's attribute: that object, which must not be NULL.
  // SetElement of a record: the record it copies (-1: none).
  int record = -1, fromRecord = -1;
  std::vector<Token> tokens;         // Command: the statement the command layer runs, ending in End
  std::vector<std::string> inputs;   // CallUnit, CallLocal: a record or collection passed IN ("" for none)
  // Construct: which arguments are records (their fields' slots) instead of
  // values; CopyRecord of an object's constructor with object attributes:
  // per argument as many entries as the object it gives has leaves (none
  // for a scalar attribute).
  std::vector<std::vector<int>> recordArgs;
  std::vector<bool> outOnly;         // CallUnit, CallLocal: OUT parameters whose value is not read
  // CallUnit, CallLocal: host arrays passed for index-by table parameters,
  // each through a hidden collection variable filled before the call and
  // given back after it.
  struct HostTable {
    std::string bind;
    int slot = -1;
    bool in = false, out = false;
  };
  std::vector<HostTable> hostTables;
  // OpenFor: opens the cursor variable `slot`, or the one bound at `target`,
  // for `sql`, or with `exprs` for the query's text and its USING values.
  // ExecuteImmediate: `exprs` the statement's text, then one per USING
  // argument (null for an OUT one), `outputs` where OUT arguments go ("" for
  // an IN one); its INTO targets in `sql.intoBinds` (BULK COLLECT: the
  // collections in `fields`), its RETURNING INTO targets in `sql.returningBinds`.
};

// The values a dynamic SQL statement's binds take: the USING values by
// position, each place of the text its own value, a name used twice too.
struct DynamicBinds {
  std::vector<std::string> places;  // the text's binds in order
  std::vector<int> offsets;         // where each stands in the text
  std::vector<Value> values;
  void Read(const std::vector<Token>& tokens) {
    for (const Token& t : tokens)
      if (t.kind == TokenKind::Bind) {
        places.push_back(t.upper);
        offsets.push_back(t.offset);
      }
  }
};

// An explicit cursor: its query (its parameters are variables of their
// own) and, while open, the running statement.
struct Cursor {
  SqlTranslation sql;
  std::vector<int> params;
  // A package's cursor keeps its parameters' values itself (its query
  // names them "\x08<index>"): whoever opens it sets them.
  std::vector<Value> paramValues;
  std::vector<ExpressionPtr> defaults;  // one per parameter
  std::vector<std::string> paramNames;
  SqlStatement statement;
  bool open = false;
  bool done = false;  // the last row was fetched: later fetches find none
  // A caller's cursor lent to the code: where it goes back when the code
  // ends without handing it on.
  std::function<void(Cursor&)> giveBack;
  int64_t rowCount = 0;
  int found = -1;  // -1 before the first fetch
  // A FOR UPDATE query over one table brings its rows' ROWID after the
  // select list, kept in the variable `rowidSlot` for WHERE CURRENT OF.
  int rowidColumn = -1;
  int rowidSlot = -1;
};

enum class Flow { Next, Exit, Return, Goto };

// Slots from here up name the variables of a package (Interpreter::Var).
constexpr int kPackageSlots = 1 << 24;
// A variable of a package named from outside it: "\x04OWNER.PACKAGE\x05index".
constexpr char kPackageMark = '\x04';
constexpr char kPackageIndexMark = '\x05';
// A local function as SQL calls it: "\x06.<code serial>.<index>"; an
// element of a collection, a record element's field or a method:
// "\x06.<serial>.#<slot or package bind>[\x07METHOD | \x07@<leaf>]".
constexpr char kLocalMark = '\x06';
// Between a collection's reference and the method or field a target asks for.
constexpr char kMethodMark = '\x07';
// A parameter of the package cursor being opened: "\x08<index>".
constexpr char kCursorParamMark = '\x08';
// An element of a collection as an INTO target: "\x09<index>" of the code's element targets.
constexpr char kElementMark = '\x09';
// A collection RETURNING BULK COLLECT INTO fills: "\x0B<slot>:<leaf>" (leaf -1: the element itself).
constexpr char kBulkMark = '\x0B';
// A composite of a schema type as SQL sees it, its value in the type's
// stored form: "\x0C<slot>".
constexpr char kSqlValueMark = '\x0C';

// An INTO target that is a collection's element (or a record element's leaf).
struct ElementTarget {
  int slot = -1;
  int leaf = -1;  // -1: the element itself
  bool attribute = false;  // an attribute named: an object element NULL whole takes none
  ExpressionPtr key;
};

// A stored unit's parameter.
struct Parameter {
  std::string name;
  bool in = true;
  bool out = false;
  int slot = -1;
  ExpressionPtr defaultValue;
};

// A procedure or function declared in a block: compiled into the code
// around it, whose variables it sees. Its own variables are the slots
// [first, last); a call keeps those of a call still running aside.
struct LocalSub {
  std::string name;
  bool function = false;
  std::vector<Parameter> params;
  OraType result;
  bool resultBoolean = false;
  std::shared_ptr<const Variable> resultShape;  // a record or collection result
  std::unique_ptr<Node> body;  // null while only declared ahead
  int first = 0, last = 0;
};

// The binds of a stored unit's code: it has none.
class NoBinds : public BlockContext {
public:
  Value Input(const std::string&) override { Raise(1008); }
  bool IsBound(const std::string&) override { return false; }
  void Output(const std::string&, const CellView&, const OraType&, const LobRow*) override { Raise(1008); }
};

}  // namespace pl

// A package's state in one session: its variables (header and body),
// the names they go by, and where its subprograms start in the body.
struct PackageState {
  std::string owner;
  std::string name;
  std::string version;  // the units' DDL times: a changed package starts over
  std::vector<Token> headerTokens;
  std::vector<Token> bodyTokens;
  // Its cursors: where each one's query starts (after IS) and ends, in the
  // header's or the body's tokens, and the cursor, compiled on first use,
  // open or not across calls.
  struct PackageCursor {
    bool inBody = false;
    size_t params = 0;      // where its parameters start ("(" or RETURN or IS)
    size_t from = 0, to = 0;  // from == to: declared, its query still to come in the body
    std::unique_ptr<pl::Cursor> cursor;
  };
  std::vector<PackageCursor> cursors;
  std::vector<pl::Variable> vars;
  std::map<std::string, int> names;        // name -> kPackageSlots + index
  std::set<std::string> published;         // the names its header declares
  std::multimap<std::string, size_t> subprograms;  // name -> token of its PROCEDURE or FUNCTION in the body
  std::multimap<std::string, size_t> declared;     // the same in the header
  std::string checked;  // the stamp (UnitStamp) its version was last checked at
  bool invokerRights = false;  // AUTHID CURRENT_USER: its code runs in the caller's schema
};

namespace pl {

// Runs a stored procedure or function, or a subprogram of a package (the
// token where it starts in the body): `given[i]` false takes the
// parameter's default; OUT values come back in `args`.
Value InvokeUnit(Session& s, const std::string& owner, const std::string& name, const char* kind, std::vector<Value>& args,
                 const std::vector<bool>& given);
Value InvokePackaged(Session& s, const std::string& owner, const std::string& package, size_t start, std::vector<Value>& args,
                     const std::vector<bool>& given);
// The package's state in this session, made (declarations and
// initialisation run) on first use or when its text changed.
std::shared_ptr<PackageState> PackageFor(Session& s, const std::string& owner, const std::string& name);

// The clear source of a stored unit from its kind keyword (a wrapped one
// decoded); empty when there is none.
std::string UnitSource(Session& s, const std::string& owner, const std::string& name, const std::string& kind);
// Whether the unit is stored VALID: an INVALID one does not run.
bool UnitValid(Session& s, const std::string& owner, const std::string& name, const std::string& kind);
// An INVALID unit compiled again before it runs: true when it compiles
// now (its status and errors brought up to date where the session can).
bool Recompile(Session& s, const std::string& owner, const std::string& name, const char* kind);

// Compiles a block or a stored unit from its tokens and runs it. The
// compiler resolves every name a statement uses against the declarations
// in scope and translates each expression and SQL statement with the
// variables turned into SQLite parameters; the runtime walks the tree.
class Interpreter {
public:
  Interpreter(Session& s, const std::vector<Token>& tokens, BlockContext& context)
      : FSession(s), FTokens(tokens), FContext(context) {}

  void Run();

  // ---- stored units: "PROCEDURE name (...) IS ..." or "FUNCTION ..." ----

  // Reads the unit's name, parameters and result type, up to its IS.
  void CompileHeader(const std::string& owner, size_t start = 0);

  // The rest of the unit after CompileHeader.
  void CompileBody();

  // ---- packages ----

  // Runs the declarations of a package's header or body (and the
  // body's initialisation) into its state; its subprograms are noted.
  // Reads a package's header or body into `state`. Loading runs the
  // declarations' initial values and the body's initialisation; checking
  // (`checkOnly`) compiles them and runs nothing, and a compile error of the
  // initialisation goes to `initFault` (when given) once the rest is read.
  void LoadPackagePart(PackageState& state, bool body, bool checkOnly = false, std::string* initFault = nullptr);

  // Skips a subprogram's heading (to its ";") or, in a body, its
  // whole definition, noting where it starts.
  void SkipSubprogram(Node&);

  const std::vector<Parameter>& Parameters() const { return FParameters; }
  // How well arguments of these types (and names, "" for a positional one)
  // fit this unit's parameters: one for each of the same family of types.
  int OverloadScore(const std::vector<OraType>& types, const std::vector<std::string>& names = {}) const;
  // How arguments of these kinds (ArgumentKind) fit this unit's BOOLEAN
  // parameters and the others: -1 when a condition goes to a value or a
  // value to a BOOLEAN, else one for each condition a BOOLEAN takes.
  int BooleanScore(const std::vector<int>& kinds) const;
  bool IsFunction() const { return FFunction; }
  const OraType& ResultType() const { return FResultType; }
  // The type SQL sees the result as: a collection or object of a schema
  // type is a value of that type, which the unit gives in its stored form.
  OraType SqlResultType() const;
  const std::string& UnitName() const { return FUnitName; }
  void SetPackage(PackageState* package) { FPackage = package; }

  // Runs the unit with its arguments (`given[i]` false: the default) and
  // gives back the OUT values in `args` and a function's result. The IN
  // values move into the parameters: only the OUT ones are to be read back.
  Value RunUnit(std::vector<Value>& args, const std::vector<bool>& given);

  // SQL inside running code calling one of its local functions: the
  // target LocalFunctionTarget made, with the arguments.
  static Value CallLocalFunction(const std::string& target, std::vector<Value>& args, const std::vector<bool>& given);
  // An element, a record element's field ("@<leaf>") or a method of a
  // collection, for CallLocalFunction.
  Value CollectionCall(Variable& v, const std::string& method, const std::vector<Value>& args);

  // Lines of the ORA-06512 stack from the stored units the error has
  // left, innermost first.
  static std::vector<std::string>& Stack();
  static uint64_t NextSerial();
  // What runs on this thread: how deep stored units call each other, and
  // the code running, innermost last (CallLocalFunction finds its code
  // there). One lookup gives both: a stored function called for each row
  // of a query comes here for each row.
  struct ThreadCalls {
    int depth = 0;
    std::vector<Interpreter*> running;
  };
  static ThreadCalls& Calls();
  static std::vector<Interpreter*>& RunningCode() { return Calls().running; }
  // The cursor variables' work areas live while the outermost code runs:
  // what no caller took over when it ends is closed.
  struct Running {
    explicit Running(Interpreter* code) : Running(Calls(), code) {}
    Running(ThreadCalls& calls, Interpreter* code) : running(calls.running) { running.push_back(code); }
    ~Running() {
      if (running.size() == 1 && !running.front()->FCursorVariables.empty()) running.front()->EndCursorVariables();
      running.pop_back();
    }
    std::vector<Interpreter*>& running;
  };
  // The outermost code ends: lent cursors go back, the others close.
  void EndCursorVariables() noexcept;
  // The work area `number` of the code running on this thread; null when
  // it is closed or handed out.
  static Cursor* CursorVariable(int64_t number);
  static std::unique_ptr<Cursor> TakeCursorVariable(Session& session, int64_t number);
  // A work area of the code running on this thread made of `area`; its
  // number, or 0 (and `area` kept) when no code of the session runs.
  static int64_t AddCursorVariable(Session& session, std::unique_ptr<Cursor>& area);
  // Runs a local procedure or function; OUT values come back in `args`,
  // the IN ones move into the parameters.
  Value RunLocal(LocalSub& sub, std::vector<Value>& args, const std::vector<bool>& given);
  // The argument values of a call node, and its OUT values stored.
  std::vector<Value> CallArguments(Node& n);
  void CallOutputs(Node& n, const std::vector<Value>& args);
  static std::string StackText();
  // A function of DBMS_SQL or DBMS_UTILITY as SQL inside the code calls it
  // (ora_builtin): the innermost code running on this thread answers.
  static Value BuiltinFunction(Session& s, const std::string& name, std::vector<Value>& args);

private:
  // Runs a statement list that is one RETURN of a native expression into
  // the result; false, the result untouched, for any other list or when
  // the expression cannot be worked out natively.
  bool ReturnsNatively(const NodeList& list);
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
  void Expect(std::string_view w);
  std::string NameOf(const Token& t) const { return t.kind == TokenKind::QuotedIdentifier ? t.text : t.upper; }
  std::string Word();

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

  int Lookup(const std::string& name) const;

  // [DECLARE ...] BEGIN ... [EXCEPTION ...] END [label]
  // A unit's body has its declarations without DECLARE.
  std::unique_ptr<Node> Block(const std::string& label, bool unitBody = false);

  Handler HandlerClause();

  void Declarations(Node& block);

  // CURSOR name [(parameters)] IS query;
  void CursorDeclaration(Node& block);

  SqlTranslation CursorQuery(size_t from, size_t to);

  // The index in FCursors of cursor `index` of a package, compiled on
  // first use with the package's variables named from outside it.
  int PackageCursorIndex(const std::shared_ptr<PackageState>& state, int index) const;
  // The cursor of a package named by the tokens at `at` (cursor, inside
  // the package's code, or package.cursor), with how many tokens name it;
  // -1 when they name none.
  int PackageCursorNamed(size_t at, size_t& length) const;
  // The cursor named at FPos, or a compile error.
  int CursorAt();

  // A cursor's arguments: "(a, b)" up to `to`, one expression per parameter.
  void CursorArguments(Node& node, size_t to);

  // OPEN c [(args)]; FETCH c INTO targets; CLOSE c; (c a cursor or a
  // cursor variable)
  std::unique_ptr<Node> CursorStatement(std::unique_ptr<Node> node);
  // The cursor variable named at FPos, read past; -1 when it names none.
  int CursorVariableAt();
  // OPEN variable|:bind FOR query | text [USING values];
  void OpenForStatement(Node& node, size_t from, size_t to);
  // EXECUTE IMMEDIATE text [INTO targets | BULK COLLECT INTO collections]
  // [USING [IN | OUT | IN OUT] argument, ...] [RETURNING INTO targets];
  // from after IMMEDIATE to the statement's end.
  void ExecuteImmediateStatement(Node& node, size_t end);
  // Whether a query's columns give the row of a strong cursor type.
  static bool RowFits(const RecordType& row, const std::vector<ColumnDesc>& columns);
  // TYPE name IS REF CURSOR [RETURN row];
  void CursorTypeDeclaration(Node& block, const std::string& name);
  // A REF CURSOR type at FPos (SYS_REFCURSOR, a TYPE of this code, or
  // package.type), read past into `v`; false when FPos names none.
  bool CursorVariableType(Variable& v);

  // FOR record IN cursor [(args)] | (query) LOOP: the record has a field
  // per column, named record.column.
  std::unique_ptr<Node> CursorForLoop(std::unique_ptr<Node> node, const std::string& record);

  void Declare(Node& block, Variable v, ExpressionPtr init);

  // A declared type: the SQL column types, the PL/SQL integer and BOOLEAN
  // types, strings up to 32,767, and name%TYPE of a variable or a column.
  // A parameter's or result's type: string types without their length.
  void ParameterType(Variable& v);

  void TypeOf(Variable& v);
  // A function's result type: a scalar's in `result`, or a record's or
  // collection's shape (the result then crosses the call packed).
  std::shared_ptr<const Variable> ResultType(Variable& result);
  // "(name [IN] [OUT] type [:= default], ...)" at FPos, if any: each
  // parameter a variable of the innermost scope.
  std::vector<Parameter> ParameterList();
  // PROCEDURE or FUNCTION in a block's declarations: a forward declaration
  // or a definition.
  void LocalSubprogram();
  // How SQL inside this code calls the constructor of a collection type
  // (a slot of this code, or a package's type bind).
  LocalFunction Constructor(const std::string& type) const;
  // How a SQL statement (or, `expression`, the code's own expression) names
  // a record or collection: its packed value, or a schema type's SQL value.
  void CompositeName(BlockNames& names, const std::string& name, int slot, bool expression) const;
  // A function's result read at once (f(x).COUNT, f(x)(i), f().attr): the
  // call goes into a function of the names that keeps the result in a
  // variable of its own and gives what the selector asks of it.
  void ResultSelectors(std::vector<Token>& tokens, BlockNames& names);
  // The record or collection a local or stored function gives; null for
  // another value. `qualifier`: the package, owner or owner.package named
  // before the function ("" for none).
  std::shared_ptr<const Variable> FunctionResultShape(const std::string& qualifier, const Token& at, size_t arguments);
  // Such a result taken into its variable `slot`, then `method` of it
  // ("@<leaf>" a record's leaf or an element's; empty an element).
  Value TakeResult(int slot, const std::string& method, std::vector<Value>& args);
  // An object one of whose attributes is assigned: ORA-06530 when it is not there.
  void AttributeOwner(int slot);
  // Whether INTO targets (read with FWholeObjects) name an object whole.
  bool ObjectTargets(const std::vector<std::string>& targets) const;
  // Whether a query fills one collection of objects with one column of
  // their type (VALUE(p), an object column) instead of one per attribute.
  bool WholeElementsFit(const std::vector<int>& targets, const std::vector<ColumnDesc>& columns) const;
  // An element of such a collection made of the object a row brings; false
  // when the value is no stored object of the element's type.
  bool ObjectElement(const Variable& v, const Value& column, Element& e);
  // The leaves of an object of `type` from its constructor's arguments: an
  // object attribute's argument (`nested[k]` its number of leaves, 0 for a
  // scalar attribute) is an object packed, stored or NULL.
  std::vector<Value> ObjectLeaves(const ObjType* type, const std::vector<std::vector<int>>& nested,
                                  std::vector<Value>&& args);
  // Appends the `width` leaves of an object of `type` given packed, stored or NULL.
  void AppendObjectLeaves(const ObjType* type, const Value& object, size_t width, std::vector<Value>& leaves);
  // How SQL inside this code calls its local function `index`.
  std::string LocalFunctionTarget(int index) const;
  // Of the local subprograms named by `v`, the one a call with these
  // arguments means: by their number, then by their types.
  // How well the arguments fit an overload's BOOLEAN parameters and the
  // others: -1 when a condition goes to a value or a value to a BOOLEAN,
  // else one point for each condition a BOOLEAN takes.
  int BooleanFit(const std::vector<std::pair<size_t, size_t>>& args, const std::vector<Parameter>& params,
                 const std::function<const Variable&(int)>& varOf) const;
  // Whether an argument is NULL itself, which fits every overload.
  bool TakesBareNull(const std::vector<std::pair<size_t, size_t>>& args) const;
  int LocalOverload(const Variable& v, const std::vector<std::pair<size_t, size_t>>& args, const Token& at,
                    const std::string& name);
  // A record's type at FPos (table%ROWTYPE, cursor%ROWTYPE, a record
  // TYPE, record%TYPE), read past; null when FPos names none.
  std::shared_ptr<const RecordType> RecordTypeAt();
  // An object type CREATE TYPE made, as the record of its attributes; null
  // when the schema has no object type of that name.
  std::shared_ptr<const RecordType> SchemaObjectType(const Token& at);
  std::shared_ptr<const RecordType> SchemaObjectTypeOf(const Token& at, const std::string& owner, const std::string& name);
  // owner.type at token `at` (the owner no name of the code): the type's
  // owner and name; false when the tokens name no schema's type.
  bool QualifiedType(size_t at, std::string& owner, std::string& name) const;
  std::shared_ptr<const RecordType> ObjectRecord(const Token& at, const ObjType& type);
  // rec := type(value, ...): an object type's constructor; false when the
  // text is no such call.
  bool ObjectConstructor(Node& node, int slot, size_t from, size_t to);
  // Whether [from, to) is a call of the constructor of an object type;
  // PLS-00382 when that type is not `record`'s.
  bool ObjectCall(size_t from, size_t to, const std::shared_ptr<const RecordType>& record);
  // TYPE name IS RECORD (field type [NOT NULL] [:= default], ...);
  void TypeDeclaration(Node& block);
  // The PL/SQL table type named at FPos (a TYPE, DBMS_OUTPUT.CHARARR),
  // read past; null when FPos names none.
  const Variable* CollectionTypeAt();
  // A nested table or VARRAY type CREATE TYPE made, known to this code by
  // its name once the code names it; null when the schema has none.
  const Variable* SchemaCollectionType(const Token& at);
  // The same of an owner's type, known to this code by `key`.
  const Variable* SchemaCollectionTypeOf(const Token& at, const std::string& owner, const std::string& name,
                                         const std::string& key);
  // v(i) := value; v.DELETE[(i)];
  bool CollectionStatement(Node& node, size_t from, size_t to);
  // The collection variable named by token `at`, or -1.
  // With `length`, also "package.collection" (its alias), telling how many
  // tokens name it.
  int CollectionAt(size_t at, size_t* length = nullptr) const;
  void PackageCollectionAliases();
  // A collection variable of a collection type.
  static Variable CollectionOf(const Variable& type, const std::string& name);
  // v := constructor(...) | NULL | other collection | function result.
  void CollectionAssignment(Node& node, int slot, size_t from, size_t to);
  // A TYPE published by a package, named package.type at FPos, read past;
  // null when FPos names none.
  const Variable* PackageTypeAt();
  // The variable named by the dotted name at `at` ("R", "R.A", "R.A.B"):
  // the longest that names one, with how many tokens it takes; -1 for none.
  int DottedSlot(size_t at, size_t to, size_t& length) const;
  // The binds of the fields of the record named at `at`: a record of this
  // code, or package.record of a package; empty for anything else.
  std::vector<std::string> RecordBinds(size_t at, size_t to, size_t& length) const;
  // A parameter of a record or collection type declared in the innermost scope.
  int CompositeParameter(Variable& v, const std::shared_ptr<const RecordType>& record, const Variable* collection);
  // Declares `name` as a record of `type`: the record and a variable per
  // field, nested records each a record of their own; the record's fields
  // are all the leaves.
  int DeclareRecord(Node& block, const std::string& name, const std::shared_ptr<const RecordType>& type);
  // The names SQL knows a collection by: its elements, a record element's
  // fields, its methods.
  void CollectionNames(BlockNames& names, const std::string& name, int slot) const;
  // INSERT ... VALUES record and UPDATE ... SET ROW = record in translated tokens.
  void RecordRows(std::vector<Token>& tokens) const;
  // The INTO or FETCH target at `t`: a variable's or a bind's name, or each
  // field of a record.
  std::vector<std::string> Targets();

  // The arguments in tokens [from, to), split at their commas outside parentheses.
  std::vector<std::pair<size_t, size_t>> SplitArguments(size_t from, size_t to) const;

  // Where the statement from FPos ends: its ";" outside parentheses.
  size_t StatementEnd() const;

  // The first of `words` from FPos outside parentheses and CASE ... END.
  size_t Find(std::initializer_list<std::string_view> words) const;

  // The bind of package.variable, a published variable of a package of
  // the session's user; empty for anything else.
  std::string PackageVariable(const Token& package, const Token& variable) const;
  std::string PackageVariable(const Token& package, const std::string& variable) const;
  // package.variable or package.record.field at token `at`: its bind and
  // how many tokens name it; empty for anything else.
  std::string PackageField(size_t at, size_t to, size_t& length) const;

  // package.exception at FPos, a published exception of a package of the
  // session's user, read past: the package's "OWNER.NAME" and the slot;
  // false (nothing read) for anything else.
  bool PackageException(std::string& package, int& slot);
  // The variable a package bind names in this session.
  Variable& PackageVariableOf(const std::string& bind);

  // The tokens [from, to) with the names of variables made parameters.
  // In a SQL statement only INTO targets are rewritten: other names are
  // columns first, and the translator takes a name no column has for the
  // variable (BlockNames).
  std::vector<Token> Rewrite(size_t from, size_t to, bool sql = false) const;

  // Whole collections compared with = or <>: the server has no such
  // comparison (PLS-00306 for the operator).
  void CheckCollectionComparisons(size_t from, size_t to, bool sql = false) const;

  SqlTranslation Translate(size_t from, size_t to, bool expression);
  // PLS-00905 for a stored unit the code calls that is INVALID and does not compile now.
  void CheckCalledUnit(const Token& at, const std::string& owner, const std::string& name, const char* kind);

  ExpressionPtr Compile(size_t from, size_t to);
  // Whether the expression [from, to) is a BOOLEAN (1), surely not one (0),
  // or unknown here (-1): a single literal or variable tells, or the
  // operators outside parentheses and CASEs.
  int BooleanKind(size_t from, size_t to) const;
  // A condition (IF, WHILE, EXIT WHEN): PLS-00382 for what is surely no BOOLEAN.
  ExpressionPtr CompileCondition(size_t from, size_t to);
  // PLS-00382 for a value of the other kind than an assignment's target.
  void CheckKind(const Variable& target, size_t from, size_t to) const;

  // An expression whose value is stored in `v`: converted to its type.
  ExpressionPtr CompileValue(size_t from, size_t to, const Variable& v);

  NodeList Statements();
  // GOTOs whose label no list around them has: PLS-00375, or PLS-00201
  // for a label the code does not have.
  void CheckGotos();

  std::unique_ptr<Node> Statement();

  // CASE [selector] WHEN value|condition THEN ... [ELSE ...] END CASE: with
  // a selector each WHEN compares it (evaluated once) with its value.
  std::unique_ptr<Node> CaseStatement(std::unique_ptr<Node> node);

  std::unique_ptr<Node> LoopBody(std::unique_ptr<Node> node);

  void SimpleStatement(Node& node, size_t from, size_t to);

  // INTO targets must be variables that take values.
  // record := record: field by field, the two of as many fields.
  void RecordAssignment(Node& node, int slot, size_t from, size_t to);
  void CheckTargets(const Token& at, const std::vector<std::string>& targets);
  // BULK COLLECT INTO coll [, coll]...: the collections named from `at`,
  // `at` moved past them.
  std::vector<int> BulkTargets(size_t& at, size_t to);
  // The table SQL%BULK_ROWCOUNT(i) reads (made on first use).
  int BulkRowCountSlot();
  // The table of records SQL%BULK_EXCEPTIONS reads (made on first use).
  int BulkExceptionsSlot();
  // A numeric FOR or FORALL index in a scope of its own (the caller pops it).
  int DeclareLoopIndex(const std::string& name);
  // As many columns as the collections' elements take (a collection of
  // records alone takes all of a row).
  void CheckBulkColumns(const Token& at, const std::vector<int>& targets, size_t columns) const;
  // The rows `next` steps `q` (of `columns`) to (at most `limit`, -1: all)
  // into the collections: each made anew, the rows its elements from 1 up;
  // the number of rows.
  int64_t BulkInto(sqlite3_stmt* q, const std::vector<int>& targets, const std::vector<ColumnDesc>& columns, int64_t limit,
                   const std::function<bool()>& next);
  // The INTO targets "coll(i) [.field]" at `at` names (none when it names
  // none), `at` moved past them.
  std::vector<std::string> ElementTargetBinds(size_t& at, size_t to) const;
  // Rewrite's element targets made element targets of this code.
  void ElementTargets(std::vector<std::string>& targets);

  // name[.name] [(arguments)]: the built-in procedures.
  void Call(Node& node, size_t from, size_t to);

  // A call of a stored procedure: each argument goes to its parameter by
  // position or by name; OUT parameters need a variable or a bind.
  // A package, loaded for this session; its initialisation failing is the
  // block's error.
  std::shared_ptr<PackageState> LoadPackage(const Token& at, const std::string& owner, const std::string& name);

  // The types and names ("" when positional) of a call's arguments.
  std::vector<OraType> ArgumentTypes(const std::vector<std::pair<size_t, size_t>>& args);
  std::vector<std::string> ArgumentNames(const std::vector<std::pair<size_t, size_t>>& args) const;
  // The arguments [from, to) of a call, by position or name, to the
  // parameters: an expression for each IN one, a target for each OUT one.
  void BindArguments(Node& node, const Token& at, const std::string& unit, const std::vector<Parameter>& params,
                     const std::function<const Variable&(int)>& varOf, const std::vector<std::pair<size_t, size_t>>& args);
  void CallProcedure(Node& node, const Token& at, const std::string& owner, const std::string& unit,
                     const std::vector<std::pair<size_t, size_t>>& args, PackageState* package = nullptr);

  // ------------------------------------------------------------------ running

  Value Input(const std::string& name);

  // A variable's value; a record's or collection's packed.
  Value SlotValue(int slot);
  // A record or collection as one value, to cross a call, and back.
public:
  static Value PackRecord(const std::vector<Value>& fields);
  static std::vector<Value> UnpackRecord(const Value& packed, size_t fields);

private:
  Value Pack(int slot);
  static Value PackCollection(const Variable& v);
  // The value SQL keeps of a composite of a schema type: its object or
  // collection in the type's stored form (NULL when it is NULL).
  Value SqlValue(int slot);
  // A stored function's composite result, packed, in the stored form of its type.
  Value StoredResult(Value&& packed);
  // A composite of a schema type takes a value SQL gave in the stored form.
  void TakeSqlValue(int slot, const Value& stored);
  // A collection of `type` made of scalar values (its constructor called in an expression).
  Value Construct(const Variable& type, const std::vector<Value>& args);
  // An object type's constructor called in an expression: the packed record
  // of its attributes.
  Value ConstructObject(size_t index, const std::vector<Value>& args);
  void Unpack(int slot, const Value& packed);
  // Whether each object attribute of an object (at any depth, each before
  // its own) is NULL: read from its records, set on them, or made from what
  // an object's value holds. A packed object carries them after its leaves.
  void ObjectFlags(int slot, std::vector<Value>& flags);
  void SetObjectFlags(int slot, const std::vector<Value>& flags, size_t& at);
  void ObjectFlagsFromLeaves(int slot);
  // The flags an object's constructor gives: per attribute that is an
  // object, its argument's NULL, then the flags of the object it gave.
  static std::vector<Value> AttributeFlags(const RecordType& type, const std::vector<Value>& args,
                                           const std::vector<Value>& leaves);
  // A parameter's value at the start of a call (NULL: a record's fields
  // NULL, a nested table or VARRAY NULL).
  void SetParameter(int slot, Value&& value);
  // A variable, or the package's variable an alias stands for.
  Variable& Live(int slot);
  // Host arrays of a call into their hidden tables, and back.
  void LoadHostTables(Node& n);
  void StoreHostTables(Node& n);
  // The variable a collection reference of a target names.
  Variable& CollectionRef(const std::string& ref);
  // The element of key `key` (6531, 6532, 6533, 1403 as the server gives
  // them); `write` makes an element of a table indexed by keys.
  Element& ElementAt(Variable& v, const Value& key, bool write);
  ElementKey KeyOf(const Variable& v, const Value& key);
  // Values for an element of `v` from a constructor's or assignment's argument.
  void CheckElement(const Variable& v, const Element& e);
  // The element one of whose leaves is written: ORA-06530 for an object
  // NULL as a whole, as for an object variable.
  Element& LeafOwner(Variable& v, const Value& key);
  // An element of `v` copied from the record `record` (its leaves `fields`):
  // a NULL object gives a NULL element.
  Element RecordElement(const Variable& v, int record, const std::vector<int>& fields);
  void RunCollectionNode(Node& n);
  // A collection's own record leaves' slot list of a variable.
  std::vector<Value> FieldValues(const std::vector<int>& fields);

  static Value ValueOf(const CellView& c);

  void Store(const std::string& target, const CellView& cell, const OraType& type, const LobRow* row = nullptr);
  // A fetched column's value: a CURSOR expression's rows become an open
  // cursor variable's work area.
  void StoreColumn(const std::string& target, const CellView& cell, const ColumnDesc& column, const LobRow* row = nullptr);
  // Text stored in a NUMBER variable: its number, or VALUE_ERROR.
  Value NumberOfText(const std::string& text) const;

  void BindAll(sqlite3_stmt* q, const std::vector<std::string>& params);

  SqlStatement Open(const SqlTranslation& t);

  Value Evaluate(Expression& e);

  // The native steps of [from, to) into `e`, when it is arithmetic over
  // this unit's numeric variables and literals; none otherwise.
  void CompileNative(size_t from, size_t to, Expression& e) const;
  // The value of `e` by its native steps into `result`, as the store would
  // give it; false (nothing changed) where SQLite has to answer.
  bool RunNative(const Expression& e, Value& result);

  // A value converted for a variable: what does not fit is a VALUE_ERROR.
  Value AssignedValue(Expression& e);

  bool Condition(Expression& e);

  std::string Text(Expression& e);

  int64_t Integer(Expression& e);

  int64_t SqlCode() const;
  std::string SqlErrm() const;

  void CheckBreak();

  // Op::Builtin: DBMS_LOCK.SLEEP, DBMS_UTILITY.COMPILE_SCHEMA and the
  // procedures of DBMS_SQL.
  void RunBuiltin(Node& n);
  // DBMS_SQL.EXECUTE of a parsed cursor: the rows a change changed, else 0.
  int64_t DbmsSqlExecute(int64_t cursor);
  // DBMS_UTILITY.FORMAT_CALL_STACK of the code running on this thread.
  static std::string CallStack();

  void Execute(Node& top) { Exec(top); }

  Flow Run(const NodeList& list);

  Flow Exec(Node& n);

  // What a loop does when its body left early: RETURN goes on out, EXIT
  // ends this loop or, naming an outer one, goes on out too.
  Flow Leave(const Node& loop, Flow flow);

  // Whether an EXIT that left a loop's body ends this loop.
  bool Ends(const Node& loop);

  Flow ExecOne(Node& n);

  static void NewLine(Session::ServerOutput& out);
  // The first PUT, PUT_LINE or NEW_LINE after GET_LINE or GET_LINES drops
  // the lines not taken.
  static void DropUntaken(Session::ServerOutput& out);

  struct Caught {
    int code = 0;
    std::string message;
    int slot = -1;
    const void* owner = nullptr;
  };

  // Who a variable's slot belongs to: this unit, or its package's state.
  const void* SlotOwner(int slot) const;

  const Handler* Match(const Node& block, const OraError& e) const;

  void OpenCursor(Node& n);
  // The cursor a cursor statement works on: an explicit one, or the work
  // area of its cursor variable (ORA-01001 for none open).
  Cursor& CursorOf(const Node& n);
  // OPEN ... FOR: the variable's work area (a new one, or its own reopened).
  void OpenFor(Node& n);
  // The tokens of a dynamic statement's text as it runs (ORA-06535 for
  // none), and the text in `sql` when asked.
  std::vector<Token> DynamicText(Expression& e, const char* statement, std::string* sql = nullptr);
  // Binds a dynamic statement's parameters (ORA-01008 for one with no value).
  void BindDynamic(sqlite3_stmt* q, const SqlTranslation& t, const DynamicBinds& binds);
  void ExecuteImmediate(Node& n);
  // A value stored in a variable: a cursor variable of a strong type takes
  // only a query of its row (ORA-06504), a NOT NULL one no NULL and one of
  // a ranged integer type no number outside its range (VALUE_ERROR).
  void SetValue(Variable& v, Value&& value);
  static void CheckRange(const Variable& v, const Value& value);
  // A whole number into `v`, its text's memory kept.
  static void SetInteger(Value& v, int64_t whole) {
    v.kind = Value::Integer;
    v.i = whole;
    v.d = 0;
    v.s.clear();
  }

  bool FetchRow(Cursor& c);

  void CloseCursor(Cursor& c);

  Flow RunBlockNode(Node& n);
  Flow RunBlockBody(Node& n);

  void SelectInto(const SqlTranslation& sql);

  // `bulk`: its RETURNING fills collections, anew or, inside FORALL after
  // the first index, after what earlier indexes returned.
  void Change(const SqlTranslation& sql, bool bulk = false);
  void Merge(const SqlTranslation& sql);

  Session& FSession;
  const std::vector<Token>& FTokens;
  BlockContext& FContext;
  size_t FPos = 0;
  int FNesting = 0;
  bool FUnitDeclarations = false;  // declarations of a unit's or subprogram's own block
  std::vector<Variable> FVars;
  // The cursors this code names: its own (FOwnedCursors) and those of
  // packages, which live in the packages' states (kept by FHeldPackages).
  mutable std::vector<Cursor*> FCursors;
  std::vector<std::unique_ptr<Cursor>> FOwnedCursors;
  mutable std::vector<std::shared_ptr<PackageState>> FHeldPackages;
  std::vector<std::unique_ptr<LocalSub>> FSubs;
  uint64_t FSerial = NextSerial();  // names this code to SQL calling its local functions
  std::vector<std::map<std::string, int>> FScopes;
  // The schema's collection types this code names, after all its scopes.
  std::map<std::string, int> FSchemaTypes;
  std::map<std::string, std::shared_ptr<const RecordType>> FSchemaObjects;  // by "OWNER.NAME"
  std::map<const RecordType*, const ObjType*> FObjectTypes;  // the object type of each of those records
  bool FWholeObjects = false;  // INTO an object record: its value whole, not its attributes
  // The object types whose constructors this code's expressions call, by
  // the index their calls name.
  std::vector<std::shared_ptr<const RecordType>> FObjectConstructors;
  std::vector<std::string> FLoopLabels;
  int FHandlerDepth = 0;
  // The open work areas of cursor variables, by number (while this is the
  // outermost running code).
  std::map<int64_t, std::unique_ptr<Cursor>> FCursorVariables;

  // The package whose code this is, and what of it is being read
  // (1: its header, 2: its body).
  PackageState* FPackage = nullptr;
  int FPackageMode = 0;

  // A stored unit's header and body.
  bool FFunction = false;
  std::string FUnitName;
  std::string FUnitQualified;  // "OWNER.NAME" in quotes, for the error stack
  // The schema the unit compiles and runs in: its owner, empty for an
  // anonymous block and a unit with the invoker's rights.
  std::string FRightsOwner;
  std::vector<Parameter> FParameters;
  OraType FResultType;
  bool FResultBoolean = false;
  std::shared_ptr<const Variable> FResultShape;
  // The variables RETURN makes a composite result in (the unit's and its
  // local functions'): one of the unit's type turns it into the stored form.
  std::vector<int> FResultSlots;
  std::unique_ptr<Node> FBody;
  // ReturnsNatively's find for the list it last looked at (a body is compiled
  // once and never changes under the code that runs it).
  const NodeList* FNativeReturnList = nullptr;
  Expression* FNativeReturn = nullptr;
  int FNativeReturnLine = 0;
  Value FResult;

  // Tokens Rewrite leaves out (a BULK COLLECT INTO list).
  std::pair<size_t, size_t> FSkip{0, 0};
  bool FBulkReturning = false;  // Rewrite makes collections of a RETURNING list bulk targets
  bool FBulkAppend = false;     // FORALL past its first index
  bool FRowidColumn = false;    // Translate adds ROWID to a query's select list
  Cursor* FOpening = nullptr;  // the cursor whose query is being bound
  const DynamicBinds* FDynamic = nullptr;  // the binds of the dynamic statement running
  std::vector<ElementTarget> FElementTargets;
  std::string FExitLabel;
  std::string FGotoLabel;  // the label a GOTO leaves for
  // Compiling: the labels of each statement list being read, innermost
  // last, every label of the code, and the GOTOs not yet matched with a
  // label of a list around them (`depth`: the innermost list they may use).
  std::vector<std::set<std::string>> FLabelScopes;
  std::set<std::string> FAllLabels;
  struct PendingGoto {
    std::string label;
    const Token* at;
    size_t depth;
  };
  std::vector<PendingGoto> FPendingGotos;
  int FLine = 0;           // the line of the statement running, for the call stack
  int64_t FRowCount = -1;
  std::vector<Caught> FHandling;
  int FErrorLine = 0;
  bool FErrorLineSet = false;
};

// A stored unit compiled once and run many times: its tokens, the code
// compiled from them and, for a package's subprogram, the package state
// the code works on. A unit that is running is busy and not handed out
// again: a recursive call gets a copy of its own.
struct CompiledUnit {
  std::vector<Token> tokens;
  std::shared_ptr<PackageState> package;
  NoBinds none;
  std::unique_ptr<Interpreter> code;
  bool busy = false;
};

// A compiled unit while it runs; it is free again when the lease ends.
class UnitLease {
public:
  explicit UnitLease(std::shared_ptr<CompiledUnit> unit) : FKept(std::move(unit)), FUnit(*FKept) { FUnit.busy = true; }
  // A unit its caller keeps alive for the whole lease (a call site of a
  // running statement): no count of owners changes.
  explicit UnitLease(CompiledUnit& unit) : FUnit(unit) { FUnit.busy = true; }
  ~UnitLease() { FUnit.busy = false; }
  UnitLease(const UnitLease&) = delete;
  UnitLease& operator=(const UnitLease&) = delete;
  Interpreter& Code() { return *FUnit.code; }

private:
  std::shared_ptr<CompiledUnit> FKept;
  CompiledUnit& FUnit;
};

// What compiled code depends on besides its own text: the stored units of
// the process, the database's schema and the session's NLS settings. Code
// compiled under another stamp is compiled again.
std::string UnitStamp(Session& s);

// A free compiled unit under `key` ("FUNCTION OWNER.NAME", "PACKAGE
// OWNER.NAME@start"), made by `compile` when there is none. `fits` says
// whether a cached one still fits (a package's code fits only its current
// state).
std::shared_ptr<CompiledUnit> FreeUnit(Session& s, const std::string& key,
                                       const std::function<void(CompiledUnit&)>& compile,
                                       const std::function<bool(const CompiledUnit&)>& fits = {});

}  // namespace pl

// The compiled units of a session (Session::PlsqlUnits), dropped whole when
// the stamp changes.
struct PlsqlUnitCache {
  std::string stamp;
  SqlStatement schemaVersion;
  SqlStatement dataVersion;
  std::map<std::string, std::vector<std::shared_ptr<pl::CompiledUnit>>> units;
};

}  // namespace ocisub
