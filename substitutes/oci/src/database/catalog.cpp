// Catalog lookups and the dictionary views, which are subqueries over the
// catalog tables with the session's user filled in.
#include "database/catalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "database/catalog_internal.h"
#include "database/database.h"
#include "database/privileges.h"
#include "database/temporarytables.h"
#include "objects/objtypes.h"
#include "errors/oraerror.h"
#include "database/session.h"
#include "sql/sqlstatement.h"

namespace ocisub {

ColumnDesc V(const char* name, int size) { return {name, OraType::Varchar2(size)}; }
ColumnDesc N(const char* name) { return {name, OraType::Number()}; }
ColumnDesc D(const char* name) { return {name, OraType::Date()}; }

std::string WithUser(std::string sql, Session& s) {
  std::string user = QuoteText(s.Schema());
  for (size_t at = sql.find("$USER"); at != std::string::npos; at = sql.find("$USER", at + user.size()))
    sql.replace(at, 5, user);
  return sql;
}

std::string Accessible(Session& s, const std::string& owner, const std::string& name) {
  if (s.IsAdministrator()) return "1";
  std::string user = QuoteText(s.Schema());
  return "(" + owner + " = " + user + " OR EXISTS (SELECT 1 FROM ora_privileges p WHERE p.owner = " + owner +
         " AND p.object_name = " + name + " AND p.directory = 0 AND p.grantee IN (" + user + ", 'PUBLIC')))";
}

namespace {

// The grants the session's schema made, received (itself or PUBLIC) or
// holds as the owner; `all` with ALL_TAB_PRIVS's column names.
std::string PrivilegesView(Session& s, bool all) {
  std::string user = QuoteText(s.Schema());
  std::string columns = all ? "grantor AS \"GRANTOR\", grantee AS \"GRANTEE\", owner AS \"TABLE_SCHEMA\", "
                              "object_name AS \"TABLE_NAME\", "
                            : "grantee AS \"GRANTEE\", owner AS \"OWNER\", object_name AS \"TABLE_NAME\", "
                              "grantor AS \"GRANTOR\", ";
  return "SELECT " + columns +
         "privilege AS \"PRIVILEGE\", grantable AS \"GRANTABLE\", 'NO' AS \"HIERARCHY\" FROM ora_privileges "
         "WHERE (grantee = " + user + " OR grantor = " + user + " OR (owner = " + user + " AND directory = 0)" +
         (all ? " OR grantee = 'PUBLIC'" : "") + ")";
}

// USER_TRIGGERS (a schema's own triggers) and ALL_TRIGGERS (those on the
// tables it may see too).
std::string TriggersView(Session& s, bool all) {
  return std::string("SELECT ") + (all ? "owner AS \"OWNER\", " : "") +
         "trigger_name AS \"TRIGGER_NAME\", timing || CASE each_row WHEN 1 THEN ' EACH ROW' ELSE ' STATEMENT' END "
         "AS \"TRIGGER_TYPE\", events AS \"TRIGGERING_EVENT\", table_owner AS \"TABLE_OWNER\", "
         "'TABLE' AS \"BASE_OBJECT_TYPE\", table_name AS \"TABLE_NAME\", NULL AS \"COLUMN_NAME\", "
         "referencing AS \"REFERENCING_NAMES\", when_clause AS \"WHEN_CLAUSE\", status AS \"STATUS\", "
         "description AS \"DESCRIPTION\", action_type AS \"ACTION_TYPE\", body AS \"TRIGGER_BODY\" "
         "FROM ora_triggers WHERE " +
         (all ? "owner = " + QuoteText(s.Schema()) + " OR " + Accessible(s, "table_owner", "table_name")
              : "owner = " + QuoteText(s.Schema()));
}

std::vector<ColumnDesc> TriggersViewColumns(bool all) {
  std::vector<ColumnDesc> c;
  if (all) c.push_back(V("OWNER", 30));
  std::vector<ColumnDesc> rest = {V("TRIGGER_NAME", 30),     V("TRIGGER_TYPE", 16),   V("TRIGGERING_EVENT", 227),
                                  V("TABLE_OWNER", 30),      V("BASE_OBJECT_TYPE", 16), V("TABLE_NAME", 30),
                                  V("COLUMN_NAME", 4000),    V("REFERENCING_NAMES", 128), V("WHEN_CLAUSE", 4000),
                                  V("STATUS", 8),            V("DESCRIPTION", 4000),  V("ACTION_TYPE", 11),
                                  {"TRIGGER_BODY", OraType::Long()}};
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

const char* const kTypeName =
    "CASE data_type WHEN 1 THEN 'VARCHAR2' WHEN 2 THEN 'NUMBER' WHEN 8 THEN 'LONG' WHEN 11 THEN 'ROWID' "
    "WHEN 12 THEN 'DATE' WHEN 23 THEN 'RAW' WHEN 24 THEN 'LONG RAW' WHEN 96 THEN 'CHAR' "
    "WHEN 112 THEN CASE data_scale WHEN 2 THEN 'NCLOB' ELSE 'CLOB' END WHEN 113 THEN 'BLOB' WHEN 114 THEN 'BFILE' "
    "WHEN 187 THEN 'TIMESTAMP(' || data_scale || ')' "
    "WHEN 188 THEN 'TIMESTAMP(' || data_scale || ') WITH TIME ZONE' "
    "WHEN 232 THEN 'TIMESTAMP(' || data_scale || ') WITH LOCAL TIME ZONE' "
    "WHEN 189 THEN 'INTERVAL YEAR(' || data_precision || ') TO MONTH' "
    "WHEN 190 THEN 'INTERVAL DAY(' || data_precision || ') TO SECOND(' || data_scale || ')' END";

std::string ColumnsView(bool withOwner) {
  return std::string("SELECT ") + (withOwner ? "owner AS \"OWNER\", " : "") +
         "table_name AS \"TABLE_NAME\", column_name AS \"COLUMN_NAME\", " + kTypeName +
         " AS \"DATA_TYPE\", data_length AS \"DATA_LENGTH\", "
         "CASE WHEN data_type = 2 AND data_precision > 0 THEN data_precision END AS \"DATA_PRECISION\", "
         "CASE WHEN data_type = 2 AND data_scale <> -127 THEN data_scale END AS \"DATA_SCALE\", "
         "nullable AS \"NULLABLE\", column_id AS \"COLUMN_ID\", length(data_default) AS \"DEFAULT_LENGTH\", "
         "data_default AS \"DATA_DEFAULT\", "
         "CASE WHEN data_type IN (1, 96) THEN data_length END AS \"CHAR_LENGTH\", "
         "CASE WHEN data_type IN (1, 96) THEN 'B' END AS \"CHAR_USED\" FROM ora_columns" +
         (withOwner ? "" : " WHERE owner = $USER");
}

std::vector<ColumnDesc> ColumnsViewColumns(bool withOwner) {
  std::vector<ColumnDesc> c;
  if (withOwner) c.push_back(V("OWNER", 30));
  std::vector<ColumnDesc> rest = {V("TABLE_NAME", 30), V("COLUMN_NAME", 30), V("DATA_TYPE", 106), N("DATA_LENGTH"),
                                  N("DATA_PRECISION"), N("DATA_SCALE"),      V("NULLABLE", 1),    N("COLUMN_ID"),
                                  N("DEFAULT_LENGTH"), {"DATA_DEFAULT", OraType::Long()},        N("CHAR_LENGTH"),
                                  V("CHAR_USED", 1)};
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

const std::vector<DictionaryView>& Views() {
  static const std::vector<DictionaryView> views = {
      {"USER_OBJECTS",
       [](Session& s) {
         return WithUser(
             "SELECT object_name AS \"OBJECT_NAME\", NULL AS \"SUBOBJECT_NAME\", object_id AS \"OBJECT_ID\", "
             "object_id AS \"DATA_OBJECT_ID\", object_type AS \"OBJECT_TYPE\", created AS \"CREATED\", "
             "last_ddl_time AS \"LAST_DDL_TIME\", timestamp AS \"TIMESTAMP\", status AS \"STATUS\", "
             "CASE WHEN object_type = 'TABLE' AND definition LIKE 'TEMPORARY %' THEN 'Y' ELSE 'N' END AS \"TEMPORARY\", "
             "'N' AS \"GENERATED\", 'N' AS \"SECONDARY\" FROM ora_objects "
             "WHERE owner = $USER",
             s);
       },
       {V("OBJECT_NAME", 128), V("SUBOBJECT_NAME", 30), N("OBJECT_ID"), N("DATA_OBJECT_ID"), V("OBJECT_TYPE", 18),
        D("CREATED"), D("LAST_DDL_TIME"), V("TIMESTAMP", 19), V("STATUS", 7), V("TEMPORARY", 1), V("GENERATED", 1),
        V("SECONDARY", 1)}},
      {"USER_SOURCE",
       [](Session& s) {
         return WithUser(
             "SELECT name AS \"NAME\", type AS \"TYPE\", line AS \"LINE\", text AS \"TEXT\" FROM ora_source "
             "WHERE owner = $USER",
             s);
       },
       {V("NAME", 30), V("TYPE", 12), N("LINE"), V("TEXT", 4000)}},
      {"USER_ERRORS",
       [](Session& s) {
         return WithUser(
             "SELECT name AS \"NAME\", type AS \"TYPE\", sequence AS \"SEQUENCE\", line AS \"LINE\", "
             "position AS \"POSITION\", text AS \"TEXT\" FROM ora_errors WHERE owner = $USER",
             s);
       },
       {V("NAME", 30), V("TYPE", 12), N("SEQUENCE"), N("LINE"), N("POSITION"), V("TEXT", 4000)}},
      {"ALL_TAB_COLUMNS",
       [](Session& s) { return ColumnsView(true) + " WHERE " + Accessible(s, "owner", "table_name"); },
       ColumnsViewColumns(true)},
      {"USER_TRIGGERS", [](Session& s) { return TriggersView(s, false); }, TriggersViewColumns(false)},
      {"ALL_TRIGGERS", [](Session& s) { return TriggersView(s, true); }, TriggersViewColumns(true)},
      {"USER_TAB_PRIVS", [](Session& s) { return PrivilegesView(s, false); },
       {V("GRANTEE", 30), V("OWNER", 30), V("TABLE_NAME", 30), V("GRANTOR", 30), V("PRIVILEGE", 40),
        V("GRANTABLE", 3), V("HIERARCHY", 3)}},
      {"ALL_TAB_PRIVS", [](Session& s) { return PrivilegesView(s, true); },
       {V("GRANTOR", 30), V("GRANTEE", 30), V("TABLE_SCHEMA", 30), V("TABLE_NAME", 30), V("PRIVILEGE", 40),
        V("GRANTABLE", 3), V("HIERARCHY", 3)}},
      {"USER_TAB_COLUMNS", [](Session& s) { return WithUser(ColumnsView(false), s); }, ColumnsViewColumns(false)},
      {"NLS_SESSION_PARAMETERS",
       [](Session& s) {
         std::string sql;
         for (const auto& [name, value] : s.NlsParameters()) {
           if (!sql.empty()) sql += " UNION ALL ";
           sql += "SELECT " + QuoteText(name) + " AS \"PARAMETER\", " + QuoteText(value) + " AS \"VALUE\"";
         }
         return sql;
       },
       {V("PARAMETER", 30), V("VALUE", 40)}},
      {"PRODUCT_COMPONENT_VERSION",
       [](Session&) {
         return std::string(
             "SELECT 'NLSRTL ' AS \"PRODUCT\", '9.2.0.1.0' AS \"VERSION\", 'Production' AS \"STATUS\" "
             "UNION ALL SELECT 'Oracle9i Enterprise Edition ', '9.2.0.1.0', 'Production' "
             "UNION ALL SELECT 'PL/SQL ', '9.2.0.1.0', 'Production' "
             "UNION ALL SELECT 'TNS for 64-bit Windows: ', '9.2.0.1.0', 'Production'");
       },
       {V("PRODUCT", 64), V("VERSION", 64), V("STATUS", 64)}},
      {"V$VERSION",
       [](Session&) {
         std::string sql;
         std::string banner = kServerBanner;
         size_t start = 0;
         while (start <= banner.size()) {
           size_t end = banner.find('\n', start);
           std::string line = banner.substr(start, end == std::string::npos ? std::string::npos : end - start);
           sql += (sql.empty() ? "SELECT " : " UNION ALL SELECT ") + QuoteText(line) + (sql.empty() ? " AS \"BANNER\"" : "");
           if (end == std::string::npos) break;
           start = end + 1;
         }
         sql += " UNION ALL SELECT 'PL/SQL Release 9.2.0.1.0 - Production'";
         return sql;
       },
       {V("BANNER", 64)}},
      {"ALL_DIRECTORIES",
       [](Session& s) {
         // The directories the schema may read or write.
         std::string sql =
             "SELECT 'SYS' AS \"OWNER\", directory_name AS \"DIRECTORY_NAME\", directory_path AS \"DIRECTORY_PATH\" "
             "FROM ora_directories";
         if (!s.IsAdministrator())
           sql += " WHERE directory_name IN (SELECT object_name FROM ora_privileges WHERE directory = 1 AND grantee IN (" +
                  QuoteText(s.Schema()) + ", 'PUBLIC'))";
         return sql;
       },
       {V("OWNER", 30), V("DIRECTORY_NAME", 30), V("DIRECTORY_PATH", 4000)}},
      {"DUAL", [](Session&) { return std::string("SELECT dummy AS \"DUMMY\" FROM ora_dual"); }, {V("DUMMY", 1)}},
  };
  return views;
}

}  // namespace

std::string QuoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string QuoteText(const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    // SQLite ends a statement's text at a NUL: such a text travels as the
    // bytes of a blob literal instead.
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "CAST(x'";
    for (char c : text) {
      out += digits[static_cast<unsigned char>(c) >> 4];
      out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out + "' AS TEXT)";
  }
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::optional<TableRef> FindTable(Session& session, const std::string& owner, const std::string& name) {
  if (owner.empty() || owner == "SYS" || owner == "PUBLIC") {
    for (const std::vector<DictionaryView>* list : {&Views(), &SchemaViews()})
      for (const DictionaryView& v : *list)
        if (name == v.name) {
          TableRef t;
          t.owner = "SYS";
          t.name = name;
          t.source = "(" + v.sql(session) + ")";
          for (const ColumnDesc& c : v.columns) t.columns.push_back({c, {}});
          return t;
        }
  }
  std::string schema = owner.empty() ? session.Schema() : owner;
  // A private synonym stands for the object it names.
  std::string targetOwner, targetName;
  if (FindSynonym(session, schema, name, targetOwner, targetName)) {
    // A chain of synonyms that comes back to itself ends here.
    static thread_local int depth = 0;
    if (depth > 32) Raise(1775);
    ++depth;
    std::optional<TableRef> target;
    try {
      target = FindTable(session, targetOwner, targetName);
    } catch (...) {
      --depth;
      throw;
    }
    --depth;
    // A synonym whose object is gone no longer stands for anything; one
    // whose object the session may not see hides it as the name would.
    if (!target) {
      SqlStatement object(session.Db(), "SELECT 1 FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type <> 'SYNONYM'");
      object.Bind(1, targetOwner).Bind(2, targetName);
      if (!object.Step()) Raise(980);
    }
    return target;
  }
  // Another schema's object the session holds no privilege on is hidden.
  if (!CanSee(session, schema, name)) return std::nullopt;
  // The object and its columns in one statement: one read of the catalog,
  // and one lock of the file, for each table a statement names. The columns
  // come in the key's order and are put in theirs here, which costs less
  // than having SQLite sort them.
  SqlStatement found(session.Db(),
                     "SELECT o.object_id, o.sqlite_name, o.object_type, c.column_id, c.column_name, c.data_type, "
                     "c.data_length, c.data_precision, c.data_scale, c.nullable, c.data_default, o.definition FROM ora_objects o "
                     "LEFT JOIN ora_columns c ON c.owner = o.owner AND c.table_name = o.object_name "
                     "WHERE o.owner = ? AND o.object_name = ? AND o.object_type IN ('TABLE', 'VIEW')");
  found.Bind(1, schema).Bind(2, name);
  if (!found.Step()) {
    // A catalog that cannot be read is no answer that the table is missing.
    if (found.Failed()) SqlStatement::RaiseFailure(session.Db());
    return std::nullopt;
  }
  TableRef t;
  t.owner = schema;
  t.name = name;
  t.objectId = found.Int(0);
  t.sqliteName = found.Text(1);
  t.isTable = found.Text(2) == "TABLE";
  t.source = QuoteName(t.sqliteName);
  if (t.isTable && IsTemporaryDefinition(found.Text(11))) EnsureTemporaryTable(session, t.sqliteName, found.Text(11));
  std::vector<std::pair<int64_t, CatalogColumn>> columns;
  do {
    if (found.Int(0) != t.objectId || sqlite3_column_type(found.Handle(), 4) == SQLITE_NULL) continue;
    CatalogColumn c;
    c.desc.name = found.Text(4);
    c.desc.type.code = static_cast<OraTypeCode>(found.Int(5));
    c.desc.type.size = static_cast<int>(found.Int(6));
    c.desc.type.precision = static_cast<int>(found.Int(7));
    c.desc.type.scale = static_cast<int>(found.Int(8));
    c.desc.nullable = found.Text(9) == "Y";
    c.defaultText = found.Text(10);
    columns.emplace_back(found.Int(3), std::move(c));
  } while (found.Step());
  std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [position, c] : columns) {
    if (c.desc.type.IsUserType()) ObjectTypeName(session, c.desc.type.precision, c.desc.typeOwner, c.desc.typeName);
    t.columns.push_back(std::move(c));
  }
  return t;
}

int64_t FindObject(Session& session, const std::string& owner, const std::string& name, const char* type) {
  SqlStatement object(session.Db(),
                      "SELECT object_id FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
  object.Bind(1, owner).Bind(2, name).Bind(3, std::string(type));
  return object.Step() ? object.Int(0) : 0;
}

bool TableHasTriggers(Session& session, const std::string& owner, const std::string& table) {
  SqlStatement q(session.Db(),
                 "SELECT 1 FROM ora_triggers WHERE table_owner = ? AND table_name = ? AND status = 'ENABLED' LIMIT 1");
  q.Bind(1, owner).Bind(2, table);
  return q.Step();
}

bool FindSynonym(Session& session, const std::string& owner, const std::string& name, std::string& targetOwner,
                 std::string& targetName) {
  SqlStatement q(session.Db(), "SELECT table_owner, table_name FROM ora_synonyms WHERE owner = ? AND synonym_name = ?");
  q.Bind(1, owner).Bind(2, name);
  if (!q.Step()) return false;
  targetOwner = q.Text(0);
  targetName = q.Text(1);
  return true;
}

bool SequenceExists(Session& session, const std::string& owner, const std::string& name) {
  return FindObject(session, owner, name, "SEQUENCE") != 0;
}

bool UserExists(Session& session, const std::string& name) {
  SqlStatement user(session.Db(), "SELECT 1 FROM ora_users WHERE username = ?");
  user.Bind(1, name);
  return user.Step();
}

}  // namespace ocisub
