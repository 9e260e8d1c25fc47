// PL/SQL: stored units (CREATE OR REPLACE PROCEDURE, FUNCTION, PACKAGE and
// PACKAGE BODY, plain or wrapped) with a structural compiler that records
// errors, and anonymous blocks: the fixed blocks the Oracle layer sends and
// simple blocks of assignments, SELECT INTO, OPEN FOR, DML and NULL.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalog.h"
#include "convert.h"
#include "lexer.h"
#include "lob.h"
#include "oraerror.h"
#include "translator.h"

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
  // OPEN :name FOR query: runs the query on the statement handle bound to
  // :name (SQLT_RSET); the query's own binds come from `input` (the block's
  // variables and binds).
  virtual void OpenCursor(const std::string& name, const SqlTranslation& query,
                          const std::function<Value(const std::string&)>& input) = 0;
  // Whether :name is bound as a PL/SQL table (an array bind with its
  // largest element count and its current count).
  virtual bool IsTableBound(const std::string&) { return false; }
  // Stores a PL/SQL table's elements into :name bound as one: ORA-06513
  // when they outnumber its elements; the current count becomes theirs.
  virtual void OutputTable(const std::string&, const std::vector<Value>&, const OraType&) { Raise(1008); }
};

struct UnitOutcome {
  bool compiledWithErrors = false;
};

// Whether tokens start CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE.
bool IsUnitDefinition(const std::vector<Token>& tokens);
// Stores and compiles the unit; `text` is the whole statement as sent.
UnitOutcome CreateUnit(Session& session, const std::vector<Token>& tokens, const std::string& text);
// DROP PROCEDURE | FUNCTION | PACKAGE [BODY] name.
void DropUnit(Session& session, const std::vector<Token>& tokens);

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
