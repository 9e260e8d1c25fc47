// The packages people call from PL/SQL every day beyond DBMS_OUTPUT:
// DBMS_LOCK.SLEEP, DBMS_UTILITY (GET_TIME, FORMAT_ERROR_STACK,
// FORMAT_CALL_STACK, COMPILE_SCHEMA) and DBMS_SQL's cursors.
#include <sqlite3.h>

#include <cstdio>

#include "database/catalog.h"
#include "plsql/plsqlinterpreter.h"
#include "sql/commands.h"
#include "values/oranumber.h"
#include "win32/winapi.h"

namespace ocisub {

// A DBMS_SQL cursor: its statement as parsed, its binds, and while a query
// runs the statement and the row fetched last.
struct DbmsSqlCursor {
  // None holds until PARSE has accepted a block, a query or a change, and again after a failed
  // parse; DbmsSqlExecute then raises ORA-01003.
  enum class Kind { None, Query, Change, Block } kind = Kind::None;
  std::string text;
  std::vector<Token> tokens;
  // Filled by PARSE for queries and changes alone; a block runs from its tokens.
  SqlTranslation sql;
  std::map<std::string, Value> binds;  // by name in upper case, without the colon
  SqlStatement statement;
  bool executed = false;
  std::vector<Value> row;
  bool haveRow = false;
  int64_t rowCount = 0;
};

// One state serves the whole session, so a cursor opened in one block can be used from a later
// one. Numbers come from `next`, which only grows: the number of a closed cursor is not given out
// again and raises ORA-01001 from then on.
struct DbmsSqlState {
  std::map<int64_t, DbmsSqlCursor> cursors;
  int64_t next = 1;
  // Offset of the error of the latest PARSE; 0 when it succeeded or when the error carried no
  // position.
  int lastErrorPosition = 0;
  int64_t lastRowCount = 0;
};

namespace pl {

namespace {

DbmsSqlState& StateOf(Session& s) {
  if (!s.DbmsSql()) s.DbmsSql() = std::make_shared<DbmsSqlState>();
  return *s.DbmsSql();
}

// Takes the number as a number or as text, so '3' finds cursor 3. NULL, text that is no number and
// the number of no open cursor all end in ORA-01001. The reference points into the session's map
// and dies when CLOSE_CURSOR erases the entry.
DbmsSqlCursor& DynamicCursor(Session& s, const Value& id) {
  if (id.kind != Value::Integer && id.kind != Value::Real && id.kind != Value::Text) Raise(1001);
  OraNumber n;
  int64_t number = 0;
  if (!id.ToNumber(n) || !n.ToInt64(number)) Raise(1001);
  auto it = StateOf(s).cursors.find(number);
  if (it == StateOf(s).cursors.end()) Raise(1001);
  return it->second;
}

// Gives the form in which binds are keyed: ":dept" and "dept" both become "DEPT". BIND_VARIABLE
// and VARIABLE_VALUE must both go through it to meet at the same entry.
std::string BindName(const Value& v) {
  std::string name = ToUpperAscii(v.s);
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  return name;
}

// A block's binds as DBMS_SQL holds them: what it writes is kept for
// VARIABLE_VALUE.
class CursorBinds : public BlockContext {
public:
  explicit CursorBinds(DbmsSqlCursor& cursor) : FCursor(cursor) {}
  Value Input(const std::string& name) override {
    auto it = FCursor.binds.find(name);
    if (it == FCursor.binds.end()) Raise(1008);
    return it->second;
  }
  bool IsBound(const std::string& name) override { return FCursor.binds.count(name) != 0; }
  // Writes into the map that Input reads, so a value the block puts out is also what the next
  // execution of the cursor gets as input. Another kind than the four listed is kept as NULL.
  void Output(const std::string& name, const CellView& value, const OraType&, const LobRow*) override {
    Value v;
    switch (value.kind) {
      case SQLITE_INTEGER: v = Value::OfInt(value.i); break;
      case SQLITE_FLOAT: v.kind = Value::Real; v.d = value.d; break;
      case SQLITE_TEXT: v = Value::OfText(std::string(value.p, value.n)); break;
      case SQLITE_BLOB: v.kind = Value::Blob; v.s.assign(value.p, value.n); break;
      default: break;
    }
    FCursor.binds[name] = std::move(v);
  }

private:
  DbmsSqlCursor& FCursor;
};

}  // namespace

// Evaluates the arguments in order, with NULL for one left out, then picks the routine by
// n.target. An OUT argument is written through n.outputs at its own index in the argument list,
// such as outputs[2] for the third argument of COLUMN_VALUE.
void Interpreter::RunBuiltin(Node& n) {
  std::vector<Value> args;
  for (auto& e : n.exprs) args.push_back(e ? Evaluate(*e) : Value{});
  const std::string& name = n.target;
  if (name == "DBMS_LOCK.SLEEP") {
    // Seconds to a hundredth, at most a day; a break ends the sleep.
    OraNumber seconds;
    int64_t hundredths = 0;
    // Sleeping 1.5 seconds gives 150 hundredths. The upper bound is a day: 24 * 60 * 60 * 100 =
    // 8640000. NULL or a negative time fails here too.
    if (!args[0].ToNumber(seconds) || !seconds.Times(OraNumber::FromInt(100)).Rounded(0).ToInt64(hundredths) ||
        hundredths < 0 || hundredths > 8640000)
      Raise(6502, {""});
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(hundredths) * 10;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
      CheckBreak();
      // Slices of at most 20 ms let CheckBreak run often during a long sleep. The loop condition
      // keeps end - now above zero, so the unsigned difference cannot wrap.
      Sleep(static_cast<DWORD>(std::min<ULONGLONG>(end - now, 20)));
    }
    // Catches a break that came during the last slice, and is the one check made for a sleep of 0.
    CheckBreak();
    return;
  }
  if (name == "DBMS_UTILITY.COMPILE_SCHEMA") {
    std::string schema = ToUpperAscii(args[0].s);
    if (schema != FSession.Schema() && !FSession.IsAdministrator())
      throw OraError(20000, "ORA-20000: You have insufficient privileges for an object in this schema.");
    // Left out or NULL, the second argument means all units; an integer 0 limits the work to units
    // that are not VALID.
    bool all = args.size() < 2 || args[1].kind == Value::Null || (args[1].kind == Value::Integer && args[1].i != 0);
    SqlStatement units(FSession.Db(),
                       "SELECT object_type, object_name FROM ora_objects WHERE owner = ? AND object_type IN "
                       "('PROCEDURE', 'FUNCTION', 'PACKAGE', 'TRIGGER') AND (? = 1 OR status <> 'VALID') "
                       "ORDER BY object_type DESC, object_id");
    units.Bind(1, schema).Bind(2, static_cast<int64_t>(all));
    // The list is read to its end and the query reset before anything compiles, because compiling
    // changes the objects this query reads.
    std::vector<std::pair<std::string, std::string>> list;
    while (units.Step()) list.push_back({units.Text(0), units.Text(1)});
    units.Reset();
    // Each unit compiles as ALTER ... COMPILE would (what does not compile
    // stays INVALID with its errors).
    for (const auto& [type, unit] : list) {
      std::string text = "ALTER " + type + " " + QuoteName(schema) + "." + QuoteName(unit) + " COMPILE";
      ExecuteCommand(FSession, Tokenize(text), text);
    }
    return;
  }
  // From here on the first argument is a cursor number, checked before the routine's name is
  // looked at.
  DbmsSqlState& state = StateOf(FSession);
  DbmsSqlCursor& c = DynamicCursor(FSession, args[0]);
  if (name == "DBMS_SQL.PARSE") {
    // Parsing again drops the binds, the running statement and the fetched row of the text before;
    // the cursor keeps its number.
    c = DbmsSqlCursor{};
    c.text = args[1].s;
    state.lastErrorPosition = 0;
    try {
      c.tokens = Tokenize(c.text);
      // The token list ends with a closing token that is no part of the text, so a size of 1 means
      // empty text. The same token is left out of the range given to TranslateSql.
      if (c.tokens.size() <= 1) Raise(900);
      // Leading parentheses are skipped to find the verb: for "((SELECT" lead becomes 2. The bound
      // keeps the index inside the list when there is nothing but parentheses.
      size_t lead = 0;
      while (lead + 1 < c.tokens.size() && c.tokens[lead].Is("(")) ++lead;
      const Token& verb = c.tokens[lead];
      if (verb.Is("BEGIN") || verb.Is("DECLARE")) {
        c.kind = DbmsSqlCursor::Kind::Block;
      } else if (verb.Is("SELECT") || verb.Is("WITH") || verb.Is("INSERT") || verb.Is("UPDATE") || verb.Is("DELETE") ||
                 verb.Is("MERGE")) {
        c.sql = TranslateSql(FSession, c.tokens, 0, c.tokens.size() - 1);
        c.kind = c.sql.kind == SqlKind::Query ? DbmsSqlCursor::Kind::Query : DbmsSqlCursor::Kind::Change;
      } else {
        // DDL runs when it is parsed; a unit stored with compilation
        // errors is an error of the parse.
        if (int warning = ExecuteCommand(FSession, c.tokens, c.text).warningCode) Raise(warning);
      }
    } catch (const OraError& e) {
      // The position is kept for LAST_ERROR_POSITION and the kind set back, so the text that
      // failed cannot be executed.
      state.lastErrorPosition = e.Offset() > 0 ? e.Offset() : 0;
      c.kind = DbmsSqlCursor::Kind::None;
      throw;
    }
    return;
  }
  if (name == "DBMS_SQL.BIND_VARIABLE") {
    // Binding a name again replaces its value. Whether the text uses the name is not looked at
    // here; a name it uses without a value raises ORA-01008 at execution.
    c.binds[BindName(args[1])] = args[2];
    return;
  }
  if (name == "DBMS_SQL.DEFINE_COLUMN") {
    // Only checks that the column exists, counting from 1. Nothing is kept, since COLUMN_VALUE
    // passes the column's type to Store when the value is taken.
    if (c.kind != DbmsSqlCursor::Kind::Query) Raise(1003);
    int64_t position = 0;
    OraNumber number;
    if (!args[1].ToNumber(number) || !number.ToInt64(position) || position < 1 ||
        position > static_cast<int64_t>(c.sql.columns.size()))
      Raise(1007);
    return;
  }
  if (name == "DBMS_SQL.COLUMN_VALUE") {
    int64_t position = 0;
    OraNumber number;
    if (!args[1].ToNumber(number) || !number.ToInt64(position) || position < 1 ||
        position > static_cast<int64_t>(c.row.size()))
      Raise(1007);
    // After the last row the old values still stand in c.row; haveRow is what tells that they are
    // no longer current.
    if (!c.haveRow) Raise(1002);
    const Value& v = c.row[static_cast<size_t>(position - 1)];
    Store(n.outputs[2], CellView::Of(v), c.sql.columns[static_cast<size_t>(position - 1)].type);
    return;
  }
  if (name == "DBMS_SQL.VARIABLE_VALUE") {
    auto it = c.binds.find(BindName(args[1]));
    // A name without a value raises ORA-01006. Otherwise the result is what was bound, or what a
    // block wrote over it through CursorBinds.
    if (it == c.binds.end()) Raise(1006);
    Store(n.outputs[2], CellView::Of(it->second), OraType::Unknown());
    return;
  }
  if (name == "DBMS_SQL.CLOSE_CURSOR") {
    OraNumber number;
    int64_t id = 0;
    // The conversions need no check, as DynamicCursor has already found a cursor under this
    // number.
    args[0].ToNumber(number);
    number.ToInt64(id);
    // Destroys the cursor that `c` refers to, so `c` must not be used after this. The caller's
    // variable is then set to NULL.
    state.cursors.erase(id);
    Store(n.outputs[0], CellView{}, OraType::Number());
    return;
  }
  Raise(6550);
}

// Runs the parsed text and returns the rows changed, or 0 for a query or a block. The earlier run
// is cleared first, so an execution that fails leaves no old rows to fetch: the fetch then raises
// ORA-01002.
int64_t Interpreter::DbmsSqlExecute(int64_t cursor) {
  DbmsSqlCursor& c = DynamicCursor(FSession, Value::OfInt(cursor));
  c.executed = false;
  c.haveRow = false;
  c.row.clear();
  c.statement.Finalize();
  if (c.kind == DbmsSqlCursor::Kind::None) Raise(1003);
  if (c.kind == DbmsSqlCursor::Kind::Block) {
    CursorBinds binds(c);
    RunBlock(FSession, c.tokens, binds);
    c.executed = true;
    return 0;
  }
  // The binds by their places in the text, as a dynamic statement takes them.
  DynamicBinds binds;
  binds.Read(c.tokens);
  // One value is added for each entry of `places`, in the same order, so the two lists stay
  // parallel.
  for (const std::string& place : binds.places) {
    auto it = c.binds.find(place);
    if (it == c.binds.end()) Raise(1008);
    binds.values.push_back(it->second);
  }
  // Puts the earlier FDynamic back on every way out, exceptions included. Without it the pointer
  // would go on naming the local `binds` after this method has ended. It is declared after
  // `binds`, so it is undone first.
  struct Binding {
    const DynamicBinds*& slot;
    const DynamicBinds* saved;
    ~Binding() { slot = saved; }
  } binding{FDynamic, FDynamic};
  FDynamic = &binds;
  if (c.kind == DbmsSqlCursor::Kind::Query) {
    // A FOR UPDATE query begins its write before it opens, so its rows are read under it.
    if (c.sql.forUpdate) FSession.BeginWrite(c.sql.lockWait);
    c.statement = Open(c.sql);
    c.executed = true;
    return 0;
  }
  // The count goes back as the function's result, so the calling code's own FRowCount is restored
  // after the change.
  int64_t saved = FRowCount;
  if (c.sql.kind == SqlKind::Merge) Merge(c.sql);
  else Change(c.sql);
  int64_t changed = FRowCount;
  FRowCount = saved;
  c.executed = true;
  c.rowCount = changed;
  return changed;
}

std::string Interpreter::CallStack() {
  std::string out = "----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n";
  std::vector<Interpreter*>& running = RunningCode();
  // The innermost code is last in the list, so walking it backwards prints the newest call first.
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    const Interpreter& code = **it;
    std::string name;
    if (code.FUnitQualified.empty()) {
      name = "anonymous block";
    } else {
      // Drops the one character that encloses the qualified name at each end.
      std::string unit = code.FUnitQualified.substr(1, code.FUnitQualified.size() - 2);
      name = (code.FPackage ? "package body " : code.FFunction ? "function " : "procedure ") + unit;
    }
    char line[128];
    // The handle is the low 32 bits of the code's serial number, as eight hex digits. A name too
    // long for the buffer is cut.
    std::snprintf(line, sizeof line, "%08llX  %8d  %s\n", static_cast<unsigned long long>(code.FSerial & 0xFFFFFFFF),
                  code.FLine, name.c_str());
    out += line;
  }
  return out;
}

Value Interpreter::BuiltinFunction(Session& s, const std::string& name, std::vector<Value>& args) {
  // Milliseconds divided by 10 are hundredths of a second. The remainder by 2 to the power 31
  // keeps the result within a positive 32-bit integer, so it starts again at 0 after 2147483647.
  if (name == "DBMS_UTILITY.GET_TIME") return Value::OfInt(static_cast<int64_t>((GetTickCount64() / 10) % 2147483648ull));
  if (name == "DBMS_UTILITY.FORMAT_CALL_STACK") return Value::OfText(CallStack());
  DbmsSqlState& state = StateOf(s);
  if (name == "DBMS_SQL.OPEN_CURSOR") {
    int64_t id = state.next++;
    // Makes an empty cursor of kind None, which counts as open though it has no text yet.
    state.cursors[id];
    return Value::OfInt(id);
  }
  if (name == "DBMS_SQL.LAST_ERROR_POSITION") return Value::OfInt(state.lastErrorPosition);
  if (name == "DBMS_SQL.LAST_ROW_COUNT") return Value::OfInt(state.lastRowCount);
  if (name == "DBMS_SQL.IS_OPEN") {
    OraNumber number;
    int64_t id = 0;
    // Answers 0 for NULL, for a value that is no number and for an unknown number, where the other
    // routines raise ORA-01001.
    return Value::OfInt(args[0].ToNumber(number) && number.ToInt64(id) && state.cursors.count(id) ? 1 : 0);
  }
  // What reads or runs a cursor is the code's that calls it.
  if (RunningCode().empty()) throw OraError(3001, OraMessage(3001) + "\n" + name + " outside PL/SQL");
  // Running a cursor needs an interpreter's own methods and binds, so the innermost running code
  // is used.
  Interpreter& code = *RunningCode().back();
  if (name == "DBMS_UTILITY.FORMAT_ERROR_STACK")
    return code.FHandling.empty() ? Value{} : Value::OfText(code.FHandling.back().message + "\n");
  DbmsSqlCursor& c = DynamicCursor(s, args[0]);
  OraNumber number;
  int64_t id = 0;
  args[0].ToNumber(number);
  number.ToInt64(id);
  // Steps the query once and returns 1 with the row in c.row, or 0 at the end. haveRow is cleared
  // before the step, so neither the end nor an error leaves a row that COLUMN_VALUE would accept.
  auto fetch = [&]() -> int64_t {
    if (c.kind != DbmsSqlCursor::Kind::Query || !c.executed) Raise(1002);
    c.haveRow = false;
    int rc = sqlite3_step(c.statement.Handle());
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) s.RaiseSqlite(rc);
    c.row.clear();
    for (size_t i = 0; i < c.sql.columns.size(); ++i)
      c.row.push_back(Value::FromColumn(c.statement.Handle(), static_cast<int>(i)));
    c.haveRow = true;
    // Counts on over the fetches, so the third row makes LAST_ROW_COUNT 3.
    state.lastRowCount = ++c.rowCount;
    return 1;
  };
  if (name == "DBMS_SQL.EXECUTE") {
    int64_t changed = code.DbmsSqlExecute(id);
    state.lastRowCount = changed;
    return Value::OfInt(changed);
  }
  if (name == "DBMS_SQL.FETCH_ROWS") return Value::OfInt(fetch());
  if (name == "DBMS_SQL.EXECUTE_AND_FETCH") {
    code.DbmsSqlExecute(id);
    int64_t got = fetch();
    bool exact = args.size() > 1 && args[1].kind == Value::Integer && args[1].i != 0;
    if (exact && got == 0) Raise(1403);
    if (exact && fetch() != 0) Raise(1422);
    return Value::OfInt(got);
  }
  Raise(6550);
}

}  // namespace pl
}  // namespace ocisub
