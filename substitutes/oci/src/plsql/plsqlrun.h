// The PL/SQL interpreter of anonymous blocks: declarations of scalar
// variables, constants and exceptions; assignments, IF, loops, EXIT, NULL;
// SELECT INTO, DML with SQL%ROWCOUNT, OPEN :cursor FOR, COMMIT and ROLLBACK;
// exception handlers, RAISE and RAISE_APPLICATION_ERROR; DBMS_OUTPUT.
// Expressions are the SQL expressions of the translator, with the block's
// variables handed to SQLite as parameters.
#pragma once

struct sqlite3;

#include <string>
#include <vector>

#include "values/oratype.h"

#include "sql/lexer.h"
#include "plsql/plsql.h"

namespace ocisub {

class Session;

// Compiles the whole block first (a compile error, ORA-06550, runs
// nothing), then runs it. An unhandled error leaves with the ORA-06512
// line of the statement that raised it, and undoes the block's changes
// since its last COMMIT.
void RunPlsqlBlock(Session& session, const std::vector<Token>& tokens, BlockContext& context);

// A stored function as SQL sees it: its result type and how many
// arguments it takes (the last ones may have defaults).
struct StoredFunction {
  std::string owner;
  std::string name;
  OraType result;
  size_t minArgs = 0;
  size_t maxArgs = 0;
  // Its parameters' names, and which have defaults, for named arguments
  // (empty when unknown).
  std::vector<std::string> params;
  std::vector<bool> defaults;
};
// Whether `name` (of `schema` or of the package `schema` names, or of the
// session's user when empty) is a stored function; of a package's
// overloads taking `argCount` arguments the one whose parameters the
// argument types (when given) fit best, else the first. A package's
// function its header does not declare is private: found only for
// code of that package itself, `within` ("OWNER.PACKAGE").
// PL/SQL code gives `argKinds` too (ArgumentKind, one an argument): a
// condition goes to a BOOLEAN parameter, a value to another; a bare NULL
// fits both, and overloads it leaves tied are PLS-00307, none that fit
// PLS-00306 (both as OraError 6550 with the PLS text).
bool FindStoredFunction(Session& session, const std::string& schema, const std::string& name, StoredFunction& out,
                        size_t argCount = 0, const std::vector<OraType>* argTypes = nullptr,
                        const std::string& within = std::string(), const std::vector<int>* argKinds = nullptr);

// What an argument of PL/SQL code is to overloads: a condition, a value,
// or a bare NULL, which is either.
enum ArgumentKind : int { kArgumentValue = 0, kArgumentCondition = 1, kArgumentNull = -1 };

// ora_plsql_call('OWNER.NAME', args...) on a session's connection: runs
// the stored function (the translation of a stored function's call).
void RegisterStoredFunctionCalls(sqlite3* db, Session* session);

// The compiler's verdict on a stored procedure's or function's source
// (from its PROCEDURE or FUNCTION keyword) beyond its structure: names,
// calls and SQL resolved as they would be when it runs. Each fault gives
// the lines a server gives, the PLS or ORA message and the statement
// ignored. What this library does not run (PLS-00999) is no fault here.
std::vector<CompileError> CheckUnitMeaning(Session& session, const std::string& owner, const std::string& source);

// The same for a stored package: its header's declarations, or (`body`)
// its body's declarations, initialisation and every subprogram, and each
// subprogram the header declares being defined. Nothing of the package
// runs: while it is checked, the session resolves the package's own names
// to what is checked.
std::vector<CompileError> CheckPackageMeaning(Session& session, const std::string& owner, const std::string& name, bool body);

// Adds the user_errors lines of a compile error's (ORA-06550) message to
// `errors`; false, adding none, when it names what this library does not
// run (PLS-00999).
bool CompileErrorLines(const std::string& message, std::vector<CompileError>& errors);

// Stored units were created, replaced or dropped: every session compiles
// what it runs anew.
void StoredUnitsChanged();
// How many times stored units changed in this process.
uint64_t StoredUnitsGeneration();

}  // namespace ocisub
