// The SQL functions translated statements call ("ora_" names): Oracle's
// built-in functions with Oracle semantics (the empty string is NULL, NLS
// formats, ORA errors), storage conversion of values written to columns,
// sequences, ROWIDs and date arithmetic.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "values/numberformat.h"

struct sqlite3;
struct sqlite3_value;

struct sqlite3_context;

namespace ocisub {

class Session;
class OraNumber;
struct OraDate;

// Registers every function on a session's connection; the session is the
// functions' context for NLS settings, the user and sequences.
void RegisterFunctions(sqlite3* db, Session* session);
// Runs the body of an SQL function so that an ORA error becomes the SQLite
// error that the statement layer turns back into it.
void RunGuarded(sqlite3_context* ctx, const std::function<void()>& body);


// ROWID text of a row: the table's object number and SQLite's rowid in the
// extended 18-character form.
std::string EncodeRowid(int64_t objectId, int64_t rowid);
// False for a text that is not a ROWID of ours.
bool DecodeRowid(std::string_view text, int64_t& objectId, int64_t& rowid);

// Whether `name` is a package of the server's this library does not have
// (DBMS_LOB, UTL_RAW, DBMS_AQADM, ...): a call of one is refused by name
// rather than as an unknown identifier.
bool IsMissingServerPackage(const std::string& name);

}  // namespace ocisub
