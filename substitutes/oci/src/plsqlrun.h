// The PL/SQL interpreter of anonymous blocks: declarations of scalar
// variables, constants and exceptions; assignments, IF, loops, EXIT, NULL;
// SELECT INTO, DML with SQL%ROWCOUNT, OPEN :cursor FOR, COMMIT and ROLLBACK;
// exception handlers, RAISE and RAISE_APPLICATION_ERROR; DBMS_OUTPUT.
// Expressions are the SQL expressions of the translator, with the block's
// variables handed to SQLite as parameters.
#pragma once

#include <vector>

#include "lexer.h"
#include "plsql.h"

namespace ocisub {

class Session;

// Compiles the whole block first (a compile error, ORA-06550, runs
// nothing), then runs it. An unhandled error leaves with the ORA-06512
// line of the statement that raised it, and undoes the block's changes
// since its last COMMIT.
void RunPlsqlBlock(Session& session, const std::vector<Token>& tokens, BlockContext& context);

}  // namespace ocisub
