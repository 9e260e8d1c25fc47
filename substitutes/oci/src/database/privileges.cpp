// Object privileges: the checks every statement makes on another schema's
// objects, and GRANT and REVOKE.
#include "database/privileges.h"

#include <sqlite3.h>

#include <algorithm>

#include "database/catalog.h"
#include "database/session.h"
#include "errors/oraerror.h"
#include "sql/sqlstatement.h"
#include "sql/tokenreader.h"

namespace ocisub {

const char* const kDirectoryOwner = "SYS";

namespace {

// The privileges each kind of object takes; ALL grants them all.
const std::vector<std::string>& PrivilegesOf(const std::string& type) {
  static const std::vector<std::string> table = {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"};
  static const std::vector<std::string> view = {"DELETE", "INSERT", "REFERENCES", "SELECT", "UPDATE"};
  static const std::vector<std::string> sequence = {"ALTER", "SELECT"};
  static const std::vector<std::string> unit = {"EXECUTE"};
  static const std::vector<std::string> directory = {"READ", "WRITE"};
  if (type == "TABLE") return table;
  if (type == "VIEW") return view;
  if (type == "SEQUENCE") return sequence;
  if (type == "DIRECTORY") return directory;
  // What is left are the types ReadObject finds besides tables, views and sequences: PROCEDURE,
  // FUNCTION, PACKAGE and TYPE, which take only EXECUTE.
  return unit;
}

// The error for a privilege the kind of object does not take.
int WrongPrivilegeCode(const std::string& type) {
  if (type == "TABLE" || type == "VIEW") return 2224;
  if (type == "SEQUENCE") return 2205;
  if (type == "DIRECTORY") return 22928;
  return 2225;
}

// One parsed GRANT or REVOKE. Once ReadGrant returns, ALL has been spelt out in `privileges`,
// which is then never empty; `all` only remembers how it was written, because RevokeStatement
// forgives missing privileges for ALL alone.
struct GrantText {
  std::vector<std::string> privileges;  // empty: ALL
  std::string owner, name, type;        // type: the object's ("TABLE", ..., "DIRECTORY")
  bool all = false;                      // ALL [PRIVILEGES]
  std::vector<std::string> grantees;
  bool grantOption = false;
};

// One query serves every question about grants: an empty `privilege` matches any, and without
// `needGrantOption` the grantable column does not matter. Rows granted to PUBLIC count for each
// grantee.
bool Granted(Session& s, const std::string& grantee, const std::string& owner, const std::string& name,
             const std::string& privilege, bool directory, bool needGrantOption) {
  SqlStatement q(s.Db(),
                 "SELECT 1 FROM ora_privileges WHERE grantee IN (?, 'PUBLIC') AND owner = ? AND object_name = ? "
                 "AND directory = ? AND (? = '' OR privilege = ?) AND (? = 0 OR grantable = 'YES')");
  q.Bind(1, grantee).Bind(2, owner).Bind(3, name).Bind(4, static_cast<int64_t>(directory));
  q.Bind(5, privilege).Bind(6, privilege).Bind(7, static_cast<int64_t>(needGrantOption));
  return q.Step();
}

// ON [schema.]name | ON DIRECTORY name: the object and its kind.
void ReadObject(Session& s, TokenReader& r, GrantText& g) {
  r.Expect("ON", 905);
  const Token& at = r.Peek();
  if (r.Accept("DIRECTORY")) {
    g.name = r.Name();
    g.owner = kDirectoryOwner;
    g.type = "DIRECTORY";
    SqlStatement q(s.Db(), "SELECT 1 FROM ora_directories WHERE directory_name = ?");
    q.Bind(1, g.name);
    if (!q.Step()) Raise(22930, {}, at.offset);
    return;
  }
  std::string schema;
  r.QualifiedName(schema, g.name);
  g.owner = schema.empty() ? s.Schema() : schema;
  SqlStatement q(s.Db(),
                 "SELECT object_type FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type IN "
                 "('TABLE', 'VIEW', 'SEQUENCE', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'TYPE')");
  q.Bind(1, g.owner).Bind(2, g.name);
  // An object the schema holds nothing on gives the same ORA-00942 as one that does not exist, so
  // the error does not tell the two apart.
  if (!q.Step() || !CanSee(s, g.owner, g.name)) Raise(942, {}, at.offset);
  g.type = q.Text(0);
}

// Which privileges are valid depends on the kind of object, known only after ON. The names are
// therefore collected first, with their offsets, and checked once ReadObject has set the type; an
// error still points at the word concerned.
GrantText ReadGrant(Session& s, const std::vector<Token>& tokens, size_t start, bool revoke) {
  TokenReader r(tokens, start);
  GrantText g;
  std::vector<std::pair<std::string, int>> named;  // privilege, offset
  if (r.Accept("ALL")) {
    r.Accept("PRIVILEGES");
    g.all = true;
  } else {
    do {
      const Token& t = r.Peek();
      if (t.kind != TokenKind::Identifier) r.Fail(990);
      ++r.pos;
      named.push_back({t.upper, t.offset});
      // UPDATE (columns), REFERENCES (columns): the grant covers the
      // whole table here.
      if (r.At("(")) r.SkipGroup();
    } while (r.Accept(","));
  }
  // System privileges and roles (GRANT CONNECT TO ...) are not kept.
  if (!r.At("ON")) r.Fail(r.At("TO") || r.At("FROM") ? 3001 : 905);
  ReadObject(s, r, g);
  const std::vector<std::string>& valid = PrivilegesOf(g.type);
  for (const auto& [privilege, offset] : named) {
    if (std::find(valid.begin(), valid.end(), privilege) == valid.end()) {
      static const char* const kKnown[] = {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT",
                                           "UPDATE", "EXECUTE", "READ", "WRITE", "DEBUG"};
      // A word that is a privilege of some other kind of object gets the code for this kind, and
      // an unknown word gets 990. EXECUTE on a table raises ORA-02224; a made-up name raises
      // ORA-00990.
      bool known = std::any_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return privilege == k; });
      Raise(known ? WrongPrivilegeCode(g.type) : 990, {}, offset);
    }
    // Repeats are dropped. In a REVOKE the second mention would find the grant already removed and
    // raise ORA-01927.
    if (std::find(g.privileges.begin(), g.privileges.end(), privilege) == g.privileges.end())
      g.privileges.push_back(privilege);
  }
  // Still empty only after ALL, since the other branch reads at least one name.
  if (g.privileges.empty()) g.privileges = valid;
  r.Expect(revoke ? "FROM" : "TO", 905);
  do {
    const Token& t = r.Peek();
    std::string grantee = r.Name(987);
    if (grantee != "PUBLIC" && !UserExists(s, grantee)) Raise(1917, {grantee}, t.offset);
    if (grantee == s.Schema()) Raise(1749, {}, t.offset);
    if (std::find(g.grantees.begin(), g.grantees.end(), grantee) == g.grantees.end()) g.grantees.push_back(grantee);
  } while (r.Accept(","));
  if (!revoke && r.Accept("WITH")) {
    r.Expect("GRANT", 905);
    r.Expect("OPTION", 905);
    g.grantOption = true;
    // One PUBLIC among the grantees refuses the whole statement, even when users are named beside
    // it.
    if (std::find(g.grantees.begin(), g.grantees.end(), "PUBLIC") != g.grantees.end()) Raise(1926);
  }
  if (revoke && r.Accept("CASCADE")) r.Expect("CONSTRAINTS", 905);
  r.ExpectEnd();
  return g;
}

// Removes `grantee`'s privilege and, when nobody else still gives it to
// the grantee with the right to pass it on, what the grantee passed on.
void RemoveGrant(Session& s, const GrantText& g, const std::string& grantee, const std::string& privilege,
                 const std::string* grantor) {
  bool directory = g.type == "DIRECTORY";
  SqlStatement del(s.Db(),
                   "DELETE FROM ora_privileges WHERE grantee = ? AND owner = ? AND object_name = ? AND directory = ? "
                   "AND privilege = ? AND (? IS NULL OR grantor = ?)");
  // A null `grantor` switches the grantor test off, so the grants of every grantor go; otherwise
  // only those this grantor made.
  del.Bind(1, grantee).Bind(2, g.owner).Bind(3, g.name).Bind(4, static_cast<int64_t>(directory)).Bind(5, privilege);
  if (grantor) del.Bind(6, *grantor).Bind(7, *grantor);
  else del.BindNull(6).BindNull(7);
  del.Run();
  // Asked after the delete, or the row being taken back would itself count. A grant with the
  // option from another grantor keeps everything the grantee passed on.
  if (Granted(s, grantee, g.owner, g.name, privilege, directory, true)) return;
  SqlStatement passed(s.Db(),
                      "SELECT DISTINCT grantee FROM ora_privileges WHERE grantor = ? AND owner = ? AND object_name = ? "
                      "AND directory = ? AND privilege = ?");
  passed.Bind(1, grantee).Bind(2, g.owner).Bind(3, g.name).Bind(4, static_cast<int64_t>(directory)).Bind(5, privilege);
  // The names are gathered and the query reset before the recursion, which deletes from the table
  // being read. Each step removes its rows before looking further, so a circle of grants comes to
  // an end.
  std::vector<std::string> further;
  while (passed.Step()) further.push_back(passed.Text(0));
  passed.Reset();
  for (const std::string& next : further) RemoveGrant(s, g, next, privilege, &grantee);
}

}  // namespace

// Owning is no shortcut for a directory: its owner is the fixed name SYS, not a schema, so anyone
// but an administrator needs a grant.
bool HasPrivilege(Session& s, const std::string& owner, const std::string& name, const char* privilege, bool directory) {
  if (s.IsAdministrator() || (!directory && owner == s.Schema())) return true;
  return Granted(s, s.Schema(), owner, name, privilege, directory, false);
}

bool CanSee(Session& s, const std::string& owner, const std::string& name, bool directory) {
  if (s.IsAdministrator() || (!directory && owner == s.Schema())) return true;
  return Granted(s, s.Schema(), owner, name, "", directory, false);
}

// Has no directory flag, so it answers for the objects of schemas only.
void RequirePrivilege(Session& s, const std::string& owner, const std::string& name, const char* privilege,
                      int hiddenCode, int offset) {
  if (HasPrivilege(s, owner, name, privilege)) return;
  Raise(CanSee(s, owner, name) ? 1031 : hiddenCode, {}, offset);
}

void GrantStatement(Session& s, const std::vector<Token>& tokens, size_t start) {
  GrantText g = ReadGrant(s, tokens, start, false);
  bool directory = g.type == "DIRECTORY";
  bool mayGrantAll = s.IsAdministrator() || (!directory && g.owner == s.Schema());
  // Everything is checked before the first insert, so a missing right stores nothing. A grantor
  // who is neither owner nor administrator needs the grant option on each privilege: ALL on a
  // sequence takes it on both ALTER and SELECT.
  for (const std::string& privilege : g.privileges)
    if (!mayGrantAll && !Granted(s, s.Schema(), g.owner, g.name, privilege, directory, true)) Raise(1031);
  // Granting again can add the grant option but never takes it away: a stored YES stays YES when
  // NO comes in, and a stored NO becomes YES when YES does.
  SqlStatement q(s.Db(),
                 "INSERT INTO ora_privileges(grantee, owner, object_name, directory, privilege, grantor, grantable) "
                 "VALUES(?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET grantable = "
                 "CASE WHEN excluded.grantable = 'YES' THEN 'YES' ELSE grantable END");
  for (const std::string& grantee : g.grantees)
    for (const std::string& privilege : g.privileges) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      q.Reset();
      q.Bind(1, grantee).Bind(2, g.owner).Bind(3, g.name).Bind(4, static_cast<int64_t>(directory)).Bind(5, privilege);
      q.Bind(6, s.Schema()).Bind(7, std::string(g.grantOption ? "YES" : "NO"));
      q.Run();
    }
}

void RevokeStatement(Session& s, const std::vector<Token>& tokens, size_t start) {
  GrantText g = ReadGrant(s, tokens, start, true);
  bool directory = g.type == "DIRECTORY";
  // The owner and the administrators take back any grant of the object;
  // others only their own.
  bool anyGrantor = s.IsAdministrator() || (!directory && g.owner == s.Schema());
  for (const std::string& grantee : g.grantees) {
    // Counted for each grantee on its own: with REVOKE ALL, a grantee from whom nothing could be
    // taken raises ORA-01927 even when another one had grants.
    bool any = false;
    for (const std::string& privilege : g.privileges) {
      SqlStatement held(s.Db(),
                        "SELECT 1 FROM ora_privileges WHERE grantee = ? AND owner = ? AND object_name = ? AND directory = ? "
                        "AND privilege = ? AND (? = 1 OR grantor = ?)");
      held.Bind(1, grantee).Bind(2, g.owner).Bind(3, g.name).Bind(4, static_cast<int64_t>(directory)).Bind(5, privilege);
      held.Bind(6, static_cast<int64_t>(anyGrantor)).Bind(7, s.Schema());
      bool found = held.Step();
      // Ends the read before RemoveGrant deletes from the same table.
      held.Reset();
      // REVOKE ALL takes back what there is; a privilege named must be there.
      if (!found) {
        if (g.all) continue;
        Raise(1927);
      }
      any = true;
      std::string grantor = s.Schema();
      RemoveGrant(s, g, grantee, privilege, anyGrantor ? nullptr : &grantor);
    }
    if (!any) Raise(1927);
  }
}

// The directory flag is part of the key: a directory and an object of schema SYS may share owner
// and name, and dropping one must leave the grants of the other.
void DropObjectGrants(Session& s, const std::string& owner, const std::string& name, bool directory) {
  SqlStatement q(s.Db(), "DELETE FROM ora_privileges WHERE owner = ? AND object_name = ? AND directory = ?");
  q.Bind(1, owner).Bind(2, name).Bind(3, static_cast<int64_t>(directory)).Run();
}

// Three groups of rows go: what the user was granted, grants on its own objects, and what it
// granted to others. Directory grants carry the owner SYS without belonging to that schema, so the
// owner test leaves them out.
void DropUserGrants(Session& s, const std::string& user) {
  SqlStatement q(s.Db(), "DELETE FROM ora_privileges WHERE grantee = ? OR (owner = ? AND directory = 0) OR grantor = ?");
  q.Bind(1, user).Bind(2, user).Bind(3, user).Run();
}

}  // namespace ocisub
