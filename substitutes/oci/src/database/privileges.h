// Object privileges: what a schema may do with another schema's tables,
// views, sequences, units and types, and with the directories of BFILEs.
// An owner may do everything with its objects, SYS and SYSTEM with every
// object; anyone else needs a grant to itself or to PUBLIC.
#pragma once

#include <string>
#include <vector>

#include "sql/lexer.h"

namespace ocisub {

class Session;

// Directories are the objects of no schema: their grants name the owner
// "SYS", as the server's catalog shows them.
extern const char* const kDirectoryOwner;

// Whether the session's current schema may use `owner.name` (a directory
// when `directory`) for `privilege` ("SELECT", "EXECUTE", "READ", ...).
bool HasPrivilege(Session& s, const std::string& owner, const std::string& name, const char* privilege,
                  bool directory = false);
// Whether it holds any privilege on the object: an object it holds none
// on is hidden from it, as if it did not exist.
bool CanSee(Session& s, const std::string& owner, const std::string& name, bool directory = false);
// ORA-01031 when the schema sees the object but lacks the privilege,
// `hiddenCode` (ORA-00942, ORA-02289, ...) when it holds none on it.
void RequirePrivilege(Session& s, const std::string& owner, const std::string& name, const char* privilege,
                      int hiddenCode, int offset = -1);

// GRANT privileges ON object TO grantees [WITH GRANT OPTION] and
// REVOKE privileges ON object FROM grantees, from the tokens after the verb.
void GrantStatement(Session& s, const std::vector<Token>& tokens, size_t start);
void RevokeStatement(Session& s, const std::vector<Token>& tokens, size_t start);

// The grants of a dropped object or user go with it.
void DropObjectGrants(Session& s, const std::string& owner, const std::string& name, bool directory = false);
void DropUserGrants(Session& s, const std::string& user);

}  // namespace ocisub
