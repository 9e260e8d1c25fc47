// Triggers: CREATE, ALTER and DROP TRIGGER, and the changes of a table
// with triggers, which run row by row between its statement and row
// triggers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plsql/plsql.h"

struct sqlite3_stmt;

namespace ocisub {

class Session;

// Whether tokens start CREATE [OR REPLACE] TRIGGER.
bool IsTriggerDefinition(const std::vector<Token>& tokens);
// Stores and compiles the trigger; a body that does not compile leaves it
// INVALID with its errors in USER_ERRORS (type TRIGGER).
UnitOutcome CreateTrigger(Session& session, const std::vector<Token>& tokens, const std::string& text);
// DROP TRIGGER [schema.]name (ORA-04080 for none).
void DropTrigger(Session& session, const std::vector<Token>& tokens);
// ALTER TRIGGER [schema.]name ENABLE | DISABLE | COMPILE [DEBUG]; COMPILE
// answers like CREATE.
UnitOutcome AlterTrigger(Session& session, const std::vector<Token>& tokens);
// A dropped table's triggers, and a dropped user's, go with it.
void DropTableTriggers(Session& session, const std::string& owner, const std::string& table);
void DropUserTriggers(Session& session, const std::string& user);

// Runs the INSERT, UPDATE or DELETE `t` of a table with triggers (its
// rowPlan): the statement's BEFORE triggers, then each row with its BEFORE
// row triggers (which may change :NEW), its change and its AFTER row
// triggers, then the AFTER triggers. `bind` binds the statement's own
// parameters (?1 ...) onto a statement of the library; `returned` sees each
// changed row's RETURNING row (the rowid, then its values). The number of
// rows changed. The caller runs it as one change (Session::RunChange).
int64_t RunTriggeredChange(Session& session, const SqlTranslation& t, const std::function<void(sqlite3_stmt*)>& bind,
                           const std::function<void(sqlite3_stmt*)>& returned);

// ORA-04091 when `t` names a table a running row trigger's statement changes.
void CheckMutating(Session& session, const SqlTranslation& t);

}  // namespace ocisub
