// The entry points of the PL/SQL interpreter: anonymous blocks, stored
// procedures and functions, and stored functions called from SQL.
#include "plsql/plsqlrun.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "database/catalog.h"
#include "database/privileges.h"
#include "plsql/plsqlinterpreter.h"
#include "plsql/wrapcodec.h"

namespace ocisub {
namespace pl {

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

// The status and errors are brought up to date for good: a rollback of
// the transaction the call runs in leaves the unit compiled.
bool Recompile(Session& s, const std::string& owner, const std::string& name, const char* kind) {
  std::string source = UnitSource(s, owner, name, kind);
  if (source.empty() || !CheckUnitSource(source, kind).empty()) return false;
  bool package = kind == std::string("PACKAGE") || kind == std::string("PACKAGE BODY");
  if (!(package ? CheckPackageMeaning(s, owner, name, kind == std::string("PACKAGE BODY")) : CheckUnitMeaning(s, owner, source))
           .empty())
    return false;
  std::string type = kind;
  s.RunAutonomous([&s, owner, name, type] {
    SqlStatement valid(s.Db(), "UPDATE ora_objects SET status = 'VALID' WHERE owner = ? AND object_name = ? AND object_type = ?");
    valid.Bind(1, owner).Bind(2, name).Bind(3, type).Run();
    SqlStatement errors(s.Db(), "DELETE FROM ora_errors WHERE owner = ? AND name = ? AND type = ?");
    errors.Bind(1, owner).Bind(2, name).Bind(3, type).Run();
  });
  return true;
}

// A free compiled unit of the stored procedure or function, compiled when
// the cache has none.
std::shared_ptr<CompiledUnit> FreeStoredUnit(Session& s, const std::string& owner, const std::string& name,
                                             const char* kind) {
  return FreeUnit(s, std::string(kind) + " " + owner + "." + name, [&](CompiledUnit& u) {
    if (!UnitValid(s, owner, name, kind) && !Recompile(s, owner, name, kind))
      Raise(4063, {std::string(kind == std::string("FUNCTION") ? "function" : "procedure") + " \"" + owner + "." + name + "\""});
    u.tokens = Tokenize(UnitSource(s, owner, name, kind));
    u.code = std::make_unique<Interpreter>(s, u.tokens, u.none);
    u.code->CompileHeader(owner);
    u.code->CompileBody();
  });
}

Value InvokeUnit(Session& s, const std::string& owner, const std::string& name, const char* kind, std::vector<Value>& args,
                 const std::vector<bool>& given) {
  UnitLease lease(FreeStoredUnit(s, owner, name, kind));
  return lease.Code().RunUnit(args, given);
}

}  // namespace pl

using namespace pl;

namespace {

// The SQLite value into `out`, whatever `out` held.
void ReadSqlite(sqlite3_value* v, Value& out) {
  out.i = 0;
  out.d = 0;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out.kind = Value::Integer;
      out.i = sqlite3_value_int64(v);
      out.s.clear();
      break;
    case SQLITE_FLOAT:
      out.kind = Value::Real;
      out.d = sqlite3_value_double(v);
      out.s.clear();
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
      out.kind = Value::Null;
      out.s.clear();
      break;
  }
}

void SetResult(sqlite3_context* ctx, const Value& r) {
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
}

// A call site of a standalone stored function while its statement runs,
// kept as the auxiliary data of the name argument: the argument mask and
// the compiled unit. The rows after the first call the code straight away,
// without reading the catalog or the unit cache's stamp again, for as long
// as no stored unit, table or NLS setting changed since the site was made
// (a unit replaced or dropped between two fetches of the statement).
struct CallSite {
  std::shared_ptr<CompiledUnit> unit;
  std::vector<Value> args;  // each call's arguments, in memory kept for the next
  std::vector<bool> given;  // from the mask, the same for every call
  uint64_t units = 0;       // the generations the unit was taken under
  int catalog = 0;
  int nls = 0;

  void Stamp(Session& s) {
    units = StoredUnitsGeneration();
    catalog = s.Data().CatalogGeneration();
    nls = s.NlsGeneration();
  }
  bool Current(Session& s) const {
    return units == StoredUnitsGeneration() && catalog == s.Data().CatalogGeneration() && nls == s.NlsGeneration();
  }
};

void FreeCallSite(void* site) { delete static_cast<CallSite*>(site); }

// Which parameters the mask passes: '1' for each one passed, '0' for each
// parameter left to its default.
std::vector<bool> GivenOf(const std::string& mask) {
  std::vector<bool> given;
  given.reserve(mask.size());
  for (char m : mask) given.push_back(m == '1');
  return given;
}

// The arguments of one call in `args`, one for each of `given`; the values
// of the last call are overwritten in place.
void ReadArguments(const std::vector<bool>& given, int argc, sqlite3_value** argv, std::vector<Value>& args) {
  int next = 1;
  if (args.size() != given.size()) args.resize(given.size());
  for (size_t k = 0; k < given.size(); ++k) {
    if (given[k] && next < argc) ReadSqlite(argv[next++], args[k]);
    else args[k] = Value{};
  }
}

// ora_plsql_call('OWNER.NAME', arguments...): a stored function in SQL.
void CallFromSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
  try {
    Session::FunctionCall call(*session);
    // A unit already running (a function calling itself through SQL) is
    // not taken again: the call goes the long way.
    if (auto* site = static_cast<CallSite*>(sqlite3_get_auxdata(ctx, 0));
        site && !site->unit->busy && site->Current(*session)) {
      ReadArguments(site->given, argc, argv, site->args);
      // The site, and with it the unit, lives as long as the statement.
      UnitLease lease(*site->unit);
      SetResult(ctx, lease.Code().RunUnit(site->args, site->given));
      return;
    }
    std::vector<Value> args;
    // "OWNER.FUNCTION", or "OWNER.PACKAGE@token" of a package's function.
    std::string full(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    size_t dot = full.find('.');
    size_t at = full.find('@');
    // "...!1011": arguments by name, 0 for each parameter left to its default.
    size_t bang = full.find('!');
    std::string mask = bang == std::string::npos ? std::string(static_cast<size_t>(argc - 1), '1') : full.substr(bang + 1);
    if (bang != std::string::npos) full.resize(bang);
    std::vector<bool> given = GivenOf(mask);
    ReadArguments(given, argc, argv, args);
    at = full.find('@');
    if (!full.empty() && full[0] == kLocalMark) {
      SetResult(ctx, Interpreter::CallLocalFunction(full, args, given));
    } else if (at != std::string::npos) {
      SetResult(ctx, InvokePackaged(*session, full.substr(0, dot), full.substr(dot + 1, at - dot - 1),
                                    static_cast<size_t>(std::stoll(full.substr(at + 1))), args, given));
    } else {
      auto site = std::make_unique<CallSite>();
      site->given = given;
      site->Stamp(*session);
      site->unit = FreeStoredUnit(*session, full.substr(0, dot), full.substr(dot + 1), "FUNCTION");
      {
        UnitLease lease(site->unit);
        SetResult(ctx, lease.Code().RunUnit(args, given));
      }
      sqlite3_set_auxdata(ctx, 0, site.release(), FreeCallSite);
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
                        size_t argCount, const std::vector<OraType>* argTypes, const std::string& within,
                        const std::vector<int>* argKinds) {
  std::string owner = schema.empty() ? session.Schema() : schema;
  if (!schema.empty() && !UserExists(session, schema)) {
    // package.function: of its overloads, the function the arguments fit.
    owner = session.Schema();
    size_t dot = schema.find('.');
    if (dot != std::string::npos) {
      owner = schema.substr(0, dot);
    }
    std::string package = dot == std::string::npos ? schema : schema.substr(dot + 1);
    if (!FindObject(session, owner, package, "PACKAGE") || !HasPrivilege(session, owner, package, "EXECUTE")) return false;
    std::shared_ptr<PackageState> state = PackageFor(session, owner, package);
    if (!state->published.count(name) && within != owner + "." + package) return false;
    auto [from, to] = state->subprograms.equal_range(name);
    bool found = false;  // a function of that name: the last one read answers a wrong count
    int bestScore = -1;
    bool tied = false, kindsRefused = false;
    StoredFunction best;
    for (auto it = from; it != to; ++it) {
      NoBinds none;
      Interpreter unit(session, state->bodyTokens, none);
      unit.SetPackage(state.get());
      unit.CompileHeader(owner, it->second);
      if (!unit.IsFunction()) continue;
      StoredFunction candidate;
      candidate.owner = owner;
      candidate.name = package + "@" + std::to_string(it->second);
      candidate.result = unit.SqlResultType();
      for (const Parameter& p : unit.Parameters()) {
        ++candidate.maxArgs;
        if (!p.defaultValue) candidate.minArgs = candidate.maxArgs;
        candidate.params.push_back(p.name);
        candidate.defaults.push_back(p.defaultValue != nullptr);
      }
      found = true;
      if (argCount < candidate.minArgs || argCount > candidate.maxArgs) {
        if (bestScore < 0) out = candidate;
        continue;
      }
      int score = argTypes ? unit.OverloadScore(*argTypes) : 0;
      if (argKinds) {
        // Conditions and values first, by BOOLEAN parameters; the types
        // then tell the rest apart.
        int fit = unit.BooleanScore(*argKinds);
        if (fit < 0) {
          kindsRefused = true;
          continue;
        }
        score += 100 * fit;
      }
      if (score > bestScore) {
        bestScore = score;
        best = candidate;
        tied = false;
      } else if (score == bestScore) {
        tied = true;
      }
      if (!argTypes) break;
    }
    if (argKinds && bestScore < 0 && kindsRefused)
      throw OraError(6550, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
    if (argKinds && tied &&
        std::find(argKinds->begin(), argKinds->end(), static_cast<int>(kArgumentNull)) != argKinds->end())
      throw OraError(6550, "PLS-00307: too many declarations of '" + name + "' match this call");
    if (bestScore >= 0) out = best;
    return found;
  }
  if (!FindObject(session, owner, name, "FUNCTION") || !HasPrivilege(session, owner, name, "EXECUTE")) return false;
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
    out.result = unit.SqlResultType();
    for (const Parameter& p : unit.Parameters()) {
      ++out.maxArgs;
      if (!p.defaultValue) out.minArgs = out.maxArgs;
      out.params.push_back(p.name);
      out.defaults.push_back(p.defaultValue != nullptr);
    }
  } catch (const OraError&) {
    // A header this library cannot read still names the function: the
    // call then fails as the function does.
    out.maxArgs = 255;
  }
  return true;
}

bool CompileErrorLines(const std::string& message, std::vector<CompileError>& errors) {
  // "ORA-06550: line L, column C:\n<text>" for each line of the message.
  std::vector<CompileError> read;
  const std::string mark = "ORA-06550: line ";
  for (size_t at = message.find(mark); at != std::string::npos;) {
    size_t next = message.find("\n" + mark, at);
    std::string part = message.substr(at + mark.size(), next == std::string::npos ? std::string::npos : next - at - mark.size());
    CompileError error;
    size_t colon = part.find(":\n");
    if (colon == std::string::npos || std::sscanf(part.c_str(), "%d, column %d", &error.line, &error.position) != 2) break;
    error.text = part.substr(colon + 2);
    if (error.text.rfind("PLS-00999", 0) == 0) return false;
    read.push_back(std::move(error));
    at = next == std::string::npos ? next : next + 1;
  }
  errors.insert(errors.end(), read.begin(), read.end());
  return true;
}

std::vector<CompileError> CheckUnitMeaning(Session& session, const std::string& owner, const std::string& source) {
  std::vector<CompileError> errors;
  try {
    std::vector<Token> tokens = Tokenize(source);
    NoBinds none;
    Interpreter unit(session, tokens, none);
    unit.CompileHeader(owner);
    unit.CompileBody();
  } catch (const OraError& e) {
    // Anything but a compile error (a package's initialisation failing)
    // is the call's to report when the unit runs.
    if (e.Code() == 6550 && !CompileErrorLines(e.Message(), errors)) errors.clear();
  }
  return errors;
}

namespace {

// ora_builtin('PACKAGE.FUNCTION', arguments...): a function of DBMS_SQL or
// DBMS_UTILITY in the SQL of PL/SQL code.
void BuiltinFromSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
  try {
    std::string name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    std::vector<Value> args(static_cast<size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) ReadSqlite(argv[i], args[static_cast<size_t>(i - 1)]);
    SetResult(ctx, Interpreter::BuiltinFunction(*session, name, args));
  } catch (const OraError& e) {
    std::string m = e.Message() + Interpreter::StackText();
    sqlite3_result_error(ctx, m.c_str(), -1);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
}

}  // namespace

void RegisterStoredFunctionCalls(sqlite3* db, Session* session) {
  if (sqlite3_create_function_v2(db, "ora_plsql_call", -1, SQLITE_UTF8, session, CallFromSql, nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    Raise(600, {"cannot register ora_plsql_call"});
  if (sqlite3_create_function_v2(db, "ora_builtin", -1, SQLITE_UTF8, session, BuiltinFromSql, nullptr, nullptr,
                                 nullptr) != SQLITE_OK)
    Raise(600, {"cannot register ora_builtin"});
}

bool TakeCursorVariable(Session& session, int64_t number, OpenedCursor& out) {
  std::unique_ptr<Cursor> area = Interpreter::TakeCursorVariable(session, number);
  if (!area || !area->open) return false;
  out.statement = std::move(area->statement);
  out.columns = area->sql.columns;
  out.rowCount = area->rowCount;
  out.forUpdate = area->sql.forUpdate;
  out.done = area->done;
  return true;
}

int64_t LendCursorVariable(Session& session, OpenedCursor cursor, std::function<void(OpenedCursor&)> giveBack) {
  auto area = std::make_unique<Cursor>();
  area->statement = std::move(cursor.statement);
  area->sql.columns = std::move(cursor.columns);
  area->sql.forUpdate = cursor.forUpdate;
  area->rowCount = cursor.rowCount;
  area->done = cursor.done;
  area->open = true;
  area->giveBack = [giveBack](Cursor& c) {
    OpenedCursor back;
    back.statement = std::move(c.statement);
    back.columns = c.sql.columns;
    back.rowCount = c.rowCount;
    back.forUpdate = c.sql.forUpdate;
    back.done = c.done;
    giveBack(back);
  };
  int64_t number = Interpreter::AddCursorVariable(session, area);
  if (!number) area->giveBack(*area);
  return number;
}

void RunPlsqlBlock(Session& session, const std::vector<Token>& tokens, BlockContext& context) {
  Interpreter interpreter(session, tokens, context);
  interpreter.Run();
}

}  // namespace ocisub
