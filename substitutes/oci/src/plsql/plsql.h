// PL/SQL: stored units (CREATE OR REPLACE PROCEDURE, FUNCTION, PACKAGE and
// PACKAGE BODY, plain or wrapped) with a structural compiler that records
// errors, and anonymous blocks: the fixed blocks the Oracle layer sends and
// simple blocks of assignments, SELECT INTO, OPEN FOR, DML and NULL.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "database/catalog.h"
#include "statements/convert.h"
#include "sql/lexer.h"
#include "handles/lob.h"
#include "errors/oraerror.h"
#include "sql/sqlstatement.h"
#include "sql/translator.h"

namespace ocisub {

class Session;

// The caller's binds as a block sees them.
class BlockContext {
public:
  virtual ~BlockContext() = default;
  // The value bound to :name (ORA-01008 when not bound).
  virtual Value Input(const std::string& name) = 0;
  virtual bool IsBound(const std::string& name) = 0;
  // Stores an OUT value (ORA-06502 when the caller's buffer is too small);
  // `row` is the stored row of a LOB value, for its locator.
  virtual void Output(const std::string& name, const CellView& value, const OraType& type,
                      const LobRow* row = nullptr) = 0;
  // A cursor variable's value (type REF CURSOR: the number of its work
  // area, or NULL) stored into :name goes to the statement handle bound
  // there (SQLT_RSET), which takes the open query over (TakeCursorVariable).
  // Whether :name is bound as a PL/SQL table (an array bind with its
  // largest element count and its current count).
  virtual bool IsTableBound(const std::string&) { return false; }
  // Stores a PL/SQL table's elements into :name bound as one: ORA-06513
  // when they outnumber its elements; the current count becomes theirs.
  virtual void OutputTable(const std::string&, const std::vector<Value>&, const OraType&) { Raise(1008); }
  // The elements of :name bound as a PL/SQL table, as many as its current
  // count says.
  virtual std::vector<Value> InputTable(const std::string&) { Raise(1008); }
};

// The open query of a PL/SQL cursor variable, handed to the caller: its
// running statement with the rows already fetched behind it.
struct OpenedCursor {
  SqlStatement statement;
  std::vector<ColumnDesc> columns;
  int64_t rowCount = 0;
  bool forUpdate = false;
  bool done = false;  // its last row has been fetched
};
// Takes the work area `number` of the PL/SQL code running on this thread
// away from it (its variables then see it closed); false when no open
// cursor has that number.
bool TakeCursorVariable(Session& session, int64_t number, OpenedCursor& out);
// Lends the caller's open query to the PL/SQL code running on this thread
// as a cursor variable's work area: its number. What the code neither
// closes nor hands on comes back through `giveBack` when the code ends (at
// once, with 0 for the number, when no code of the session runs).
int64_t LendCursorVariable(Session& session, OpenedCursor cursor, std::function<void(OpenedCursor&)> giveBack);

struct UnitOutcome {
  bool compiledWithErrors = false;
};

// An object changed or went (a unit, or a table's definition): the
// procedures and functions whose text names it turn INVALID and compile
// again when they are next called.
void InvalidateDependants(Session& session, const std::string& owner, const std::string& name, const std::string& type);

// Whether tokens start CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE.
bool IsUnitDefinition(const std::vector<Token>& tokens);
// Stores and compiles the unit; `text` is the whole statement as sent.
UnitOutcome CreateUnit(Session& session, const std::vector<Token>& tokens, const std::string& text);
// DROP PROCEDURE | FUNCTION | PACKAGE [BODY] name.
void DropUnit(Session& session, const std::vector<Token>& tokens);
// ALTER PROCEDURE | FUNCTION | PACKAGE name COMPILE [SPECIFICATION | BODY]
// [DEBUG] [REUSE SETTINGS]: the CREATE OR REPLACE statements of the stored
// sources it compiles again, in order (ORA-04043 for no such unit).
std::vector<std::string> UnitsToCompileAgain(Session& session, const std::vector<Token>& tokens);

// Runs an anonymous block; raises ORA-06550 for what this library does
// not run.
void RunBlock(Session& session, const std::vector<Token>& tokens, BlockContext& context);

// Bind names of a block in order of first appearance (positions of
// OCIBindByPos in PL/SQL).
std::vector<std::string> DistinctBindNames(const std::vector<Token>& tokens);

// Compiler errors of a unit's source: line, column (1-based) and text.
struct CompileError {
  int line = 0;
  int position = 0;
  std::string text;
};
// The structural check of a unit's source (starting at its PROCEDURE,
// FUNCTION or PACKAGE keyword): block nesting, END names, terminators.
std::vector<CompileError> CheckUnitSource(const std::string& source, const std::string& kind);

}  // namespace ocisub
