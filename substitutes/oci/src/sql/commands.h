// Statements other than queries, DML and anonymous blocks: DDL (tables,
// indexes, sequences, views, users, PL/SQL units), transaction control and
// ALTER SESSION. DDL commits the open transaction first, as Oracle does.
#pragma once

#include <string>
#include <vector>

#include "sql/lexer.h"
#include "platform/oci/ociapi.h"

namespace ocisub {

class Session;

struct CommandOutcome {
  int warningCode = 0;  // 24344 after a unit compiled with errors
  ub2 functionCode = 0;
};

CommandOutcome ExecuteCommand(Session& session, const std::vector<Token>& tokens, const std::string& text);

// LOCK TABLE checked as running it would check it (its tables, its mode),
// without taking the lock: a PL/SQL unit's compile.
void CheckLockTable(Session& session, const std::vector<Token>& tokens);

// Allocates the next object number of the database.
int64_t NextObjectId(Session& session);
// The "timestamp" text of user_objects for now.
std::string ObjectTimestamp();

}  // namespace ocisub
