// DDL, transaction control and session statements.
#include "sql/commands.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "database/catalog.h"
#include "database/database.h"
#include "database/passwords.h"
#include "database/privileges.h"
#include "database/temporarytables.h"
#include "objects/objtypes.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "plsql/plsql.h"
#include "plsql/plsqltriggers.h"
#include "database/session.h"
#include "sql/ddlcommon.h"
#include "sql/sqlstatement.h"
#include "sql/tokenreader.h"
#include "sql/translator.h"

namespace ocisub {

// The DDL helpers are shared with the other DDL files (sql/ddlcommon.h).
namespace ddl {

// Carries out DDL, transaction control and session statements on a SQLite database, keeping
// catalogue tables such as ora_objects, ora_columns and ora_constraints in step with the SQLite
// schema. ExecuteCommand is the way in: it offers the statement to RunSchemaDdl, then chooses a
// branch by the leading words, and one TokenReader carries the position from there into the
// routine chosen. Routines such as CreateTable and CreateIndex parse and check the statement first
// and make their schema and catalogue changes in a block given to RunDdl. Tables, views and
// indexes are joined to their catalogue rows by the name owner.name, which the drop routines build
// again.
constexpr ub2 kFnCreateTable = 1;

// The callback is null, so rows a statement returns are dropped. On failure the action and table
// go to RaiseSqlite with the return code, so a caller should name the table it was working on
// where the code alone would not tell.
void Exec(Session& s, const std::string& sql, StatementAction action, const std::string& table) {
  int rc = sqlite3_exec(s.Db(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) s.RaiseSqlite(rc, action, table);
}

// Resolves the schema written in a statement. An empty one means the session's current schema. The
// administrator check comes before the lookup, so an ordinary user gets 1031 for another schema
// whether or not that user exists.
std::string Owner(Session& s, const std::string& schema) {
  if (schema.empty() || schema == s.Schema()) return s.Schema();
  if (!s.IsAdministrator()) Raise(1031);
  if (!UserExists(s, schema)) Raise(1918, {schema});
  return schema;
}

// Tables, views, sequences and units share one name space per schema.
void CheckNameFree(Session& s, const std::string& owner, const std::string& name) {
  // Indexes, package bodies and triggers are left out of the search, so a package body can carry
  // its package's name and an index its table's. Callers run this before AddObject in the same
  // RunDdl block.
  SqlStatement q(s.Db(),
             "SELECT 1 FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type NOT IN "
             "('INDEX', 'PACKAGE BODY', 'TRIGGER')");
  q.Bind(1, owner).Bind(2, name);
  if (q.Step()) Raise(955);
}

void AddObject(Session& s, const std::string& owner, const std::string& name, const char* type,
               const std::string& sqliteName, const std::string& definition) {
  std::string now = OraDate::Now().ToStorage();
  SqlStatement q(s.Db(),
             "INSERT INTO ora_objects(object_id, owner, object_name, object_type, created, last_ddl_time, timestamp, "
             "status, sqlite_name, definition) VALUES(?, ?, ?, ?, ?, ?, ?, 'VALID', ?, ?)");
  // NextObjectId answers the highest id in ora_objects plus one, so this row must be inserted
  // before another id is asked for, or two objects would get the same one.
  q.Bind(1, NextObjectId(s)).Bind(2, owner).Bind(3, name).Bind(4, std::string(type)).Bind(5, now).Bind(6, now);
  q.Bind(7, ObjectTimestamp()).Bind(8, sqliteName).Bind(9, definition);
  q.Run();
}

// Hands out names for constraints declared without one. The last number is kept as text in
// ora_meta: a stored 41 gives 42 and the name SYS_C0000042, and with no row yet counting starts at
// 1. CreateTable calls this while it is still parsing, ahead of its RunDdl block.
std::string NextConstraintName(Session& s) {
  SqlStatement get(s.Db(), "SELECT value FROM ora_meta WHERE key = 'constraint_seq'");
  int64_t n = get.Step() ? std::atoll(get.Text(0).c_str()) + 1 : 1;
  SqlStatement put(s.Db(), "INSERT OR REPLACE INTO ora_meta VALUES('constraint_seq', ?)");
  put.Bind(1, std::to_string(n)).Run();
  char name[32];
  std::snprintf(name, sizeof name, "SYS_C%07lld", static_cast<long long>(n));
  return name;
}

void AddConstraint(Session& s, const std::string& owner, const std::string& name, const char* type,
                   const std::string& table, const std::string& columns, const std::string& condition) {
  // Constraint names are unique per owner, not per table, so two tables of one schema cannot both
  // have a constraint of the same name.
  SqlStatement exists(s.Db(), "SELECT 1 FROM ora_constraints WHERE owner = ? AND constraint_name = ?");
  exists.Bind(1, owner).Bind(2, name);
  if (exists.Step()) Raise(2264);
  SqlStatement q(s.Db(), "INSERT INTO ora_constraints VALUES(?, ?, ?, ?, ?, ?)");
  q.Bind(1, owner).Bind(2, name).Bind(3, std::string(type)).Bind(4, table).Bind(5, columns).Bind(6, condition);
  q.Run();
}

// Cuts the statement's own wording from token from up to, but not including, token to, and trims
// white space at the end. In DEFAULT 5 NOT NULL the range from 5 to NOT gives "5". A to past the
// last token takes the rest of the text. The tokens must come from this same text, since their
// offsets index it.
std::string SourceText(const std::vector<Token>& t, size_t from, size_t to, const std::string& text) {
  size_t a = static_cast<size_t>(t[from].offset);
  size_t b = to < t.size() ? static_cast<size_t>(t[to].offset) : text.size();
  std::string s = text.substr(a, b - a);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

std::vector<std::string> NameList(TokenReader& r) {
  r.Expect("(", 906);
  std::vector<std::string> names;
  // At least one name is required, so an empty pair of parentheses is refused by Name with 904.
  do names.push_back(r.Name(904));
  while (r.Accept(","));
  r.Expect(")", 907);
  return names;
}

// The quoted form goes into SQL for SQLite, the plain one into ora_constraints. The plain form has
// bare commas with no spaces, as in A,B, because ParseReferences and CreateTable split it at the
// commas again.
std::string JoinNames(const std::vector<std::string>& names, bool quote) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += quote ? ", " : ",";
    out += quote ? QuoteName(names[i]) : names[i];
  }
  return out;
}

// The referenced table and columns of REFERENCES t [(cols)] [ON DELETE ...].
ForeignKey ParseReferences(Session& s, TokenReader& r, std::vector<std::string> columns, const TableInMaking* making) {
  ForeignKey fk;
  fk.columns = std::move(columns);
  std::string owner, name;
  const Token& start = r.Peek();
  r.QualifiedName(owner, name);
  // A table whose rows refer to its own rows (a tree) names itself.
  bool itself = making && name == making->name && (owner.empty() ? s.Schema() : owner) == making->owner;
  // A table being created is not in the catalogue yet, so a reference to itself skips the lookup
  // and the privilege check and takes its SQLite name from making.
  std::optional<TableRef> parent = itself ? std::nullopt : FindTable(s, owner, name);
  if (!itself && (!parent || !parent->isTable)) Raise(942, {}, start.offset);
  if (!itself) RequirePrivilege(s, parent->owner, parent->name, "REFERENCES", 942, start.offset);
  fk.parentSqlite = itself ? making->sqliteName : parent->sqliteName;
  if (r.At("(")) {
    fk.parentColumns = NameList(r);
  } else if (itself) {
    // Only a primary key already read counts here: a self reference without a column list must
    // come after the key's declaration in the statement.
    if (making->primaryKey.empty()) Raise(2270, {}, start.offset);
    fk.parentColumns = making->primaryKey;
  } else {
    // Without a column list the reference means the parent's primary key, so a parent that has
    // none raises 2270.
    SqlStatement q(s.Db(), "SELECT columns FROM ora_constraints WHERE owner = ? AND table_name = ? AND constraint_type = 'P'");
    q.Bind(1, parent->owner).Bind(2, parent->name);
    if (!q.Step()) Raise(2270, {}, start.offset);
    std::string list = q.Text(0);
    size_t at = 0;
    // Splits the stored list. For A,B the first pass finds the comma at 1, adds A and moves to 2;
    // the second finds none and substr takes the rest, B.
    while (true) {
      size_t comma = list.find(',', at);
      fk.parentColumns.push_back(list.substr(at, comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  // Columns are paired by position, so both lists must have the same length, also when the
  // parent's list came from its primary key.
  if (fk.parentColumns.size() != fk.columns.size()) Raise(2256, {}, start.offset);
  if (r.Accept("ON")) {
    r.Expect("DELETE", 905);
    if (r.Accept("CASCADE")) fk.onDelete = " ON DELETE CASCADE";
    else if (r.Accept("SET")) {
      r.Expect("NULL", 908);
      fk.onDelete = " ON DELETE SET NULL";
    } else r.Fail(905);
  }
  return fk;
}

// Collects three things while parsing: the columns, the constraint clauses for SQLite, and pending
// rows for ora_constraints. A constraint must reach both of the latter two, or the catalogue and
// the real table would disagree. The table and its catalogue rows are written only in the RunDdl
// block at the end, once the whole statement has been read and checked.
void CreateTable(Session& s, TokenReader& r, const std::string& text, bool temporary) {
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  std::string sqliteName = owner + "." + name;
  std::vector<NewColumn> columns;
  // CREATE TABLE name OF type: an object table, a column per attribute.
  std::string objectTable;
  if (r.Accept("OF")) {
    // For an object type, precision holds the type's id, which is how the attributes are loaded
    // below. XMLType is refused here although it can be the type of a column.
    OraType rowType;
    const Token& at = r.Peek();
    if (!ParseObjectColumnType(s, r, rowType) || rowType.precision == kXmlTypeId) Raise(22303, {owner, at.upper}, at.offset);
    for (const auto& [columnName, columnType] : ObjectTableColumns(LoadTypeById(s, rowType.precision)))
      columns.push_back({columnName, columnType});
    // Kept as the definition in ora_objects, for example "OF 30012" for the type with id 30012. An
    // empty string means an ordinary table, and the code below tests it to decide whether a column
    // list has to be parsed.
    objectTable = "OF " + std::to_string(rowType.precision);
  } else {
    r.Expect("(", 906);
  }
  std::vector<std::string> constraintsSql;
  struct PendingConstraint {
    std::string name;
    const char* type;
    std::string columns;
    std::string condition;
  };
  std::vector<PendingConstraint> pending;
  std::set<std::string> primaryKey;
  // Translates one CHECK condition against the columns gathered so far. It must not be called
  // before the column list is complete, since a condition may name a column declared after it.
  auto checkSql = [&](size_t from, size_t to, const std::string& constraintName) {
    std::vector<ColumnDesc> described;
    for (const NewColumn& c : columns) described.push_back({c.name, c.type, !c.notNull});
    std::string condition = TranslateCondition(s, r.tokens, from, to, described);
    return "CONSTRAINT " + QuoteName(owner + "." + constraintName) + " CHECK (" + condition + ")";
  };
  // A CHECK condition runs to its closing parenthesis.
  auto conditionRange = [&](size_t& from, size_t& to) {
    r.Expect("(", 906);
    from = r.pos;
    // Counts the parenthesis just read. In CHECK (A > (B)) the depth goes to 2, back to 1, then to
    // 0 at the last one. That token becomes to, which is left out of the condition, and r.pos ends
    // up after it.
    int depth = 1;
    while (depth > 0) {
      if (r.AtEnd()) r.Fail(907);
      if (r.At("(")) ++depth;
      if (r.At(")")) --depth;
      ++r.pos;
    }
    to = r.pos - 1;
  };
  TableInMaking self{owner, name, sqliteName, {}};
  // Brings self up to date with the primary key seen so far, so ParseReferences can use it for a
  // table that refers to itself. The list is rebuilt on each call. For A,B, of size 3, the first
  // comma is at 1 and the next search is capped at 3, so at becomes 4 and the loop ends.
  auto making = [&]() -> const TableInMaking& {
    self.primaryKey.clear();
    for (const PendingConstraint& p : pending)
      if (std::string(p.type) == "P")
        for (size_t at = 0; at <= p.columns.size();) {
          size_t comma = std::min(p.columns.find(',', at), p.columns.size());
          self.primaryKey.push_back(p.columns.substr(at, comma - at));
          at = comma + 1;
        }
    return self;
  };
  std::vector<std::pair<size_t, size_t>> deferredChecks;  // conditions naming later columns
  std::vector<std::string> deferredNames;
  if (objectTable.empty()) {
    do {
      std::string constraintName;
      if (r.Accept("CONSTRAINT")) constraintName = r.Name();
      if (r.At("PRIMARY") || r.At("UNIQUE") || r.At("CHECK") || r.At("FOREIGN")) {
        // A number is drawn only when no name was given, so named constraints leave no gaps in the
        // SYS_C sequence.
        if (constraintName.empty()) constraintName = NextConstraintName(s);
        if (r.Accept("PRIMARY")) {
          r.Expect("KEY", 905);
          std::vector<std::string> cols = NameList(r);
          // Remembered so that the columns can be looked up and made NOT NULL after the list ends;
          // a key may be declared before its columns.
          for (const std::string& c : cols) primaryKey.insert(c);
          constraintsSql.push_back("CONSTRAINT " + QuoteName(owner + "." + constraintName) + " PRIMARY KEY (" +
                                   JoinNames(cols, true) + ")");
          pending.push_back({constraintName, "P", JoinNames(cols, false), ""});
        } else if (r.Accept("UNIQUE")) {
          std::vector<std::string> cols = NameList(r);
          constraintsSql.push_back("CONSTRAINT " + QuoteName(owner + "." + constraintName) + " UNIQUE (" +
                                   JoinNames(cols, true) + ")");
          pending.push_back({constraintName, "U", JoinNames(cols, false), ""});
        } else if (r.Accept("CHECK")) {
          size_t from, to;
          conditionRange(from, to);
          deferredChecks.push_back({from, to});
          deferredNames.push_back(constraintName);
          // The catalogue keeps the condition as the user wrote it, while SQLite gets the
          // translated one built from the same token range.
          pending.push_back({constraintName, "C", "", SourceText(r.tokens, from, to, text)});
        } else {
          r.Expect("FOREIGN", 905);
          r.Expect("KEY", 905);
          std::vector<std::string> cols = NameList(r);
          r.Expect("REFERENCES", 905);
          // Temporary tables take no foreign keys, here or inline on a column.
          if (temporary) r.Fail(14455);
          ForeignKey fk = ParseReferences(s, r, cols, &making());
          constraintsSql.push_back("CONSTRAINT " + QuoteName(owner + "." + constraintName) + " FOREIGN KEY (" +
                                   JoinNames(cols, true) + ") REFERENCES " + QuoteName(fk.parentSqlite) + " (" +
                                   JoinNames(fk.parentColumns, true) + ")" + fk.onDelete);
          pending.push_back({constraintName, "R", JoinNames(cols, false), ""});
        }
        continue;
      }
      // A constraint name must be followed by one of the four table constraints; it cannot stand
      // in front of a column.
      if (!constraintName.empty()) r.Fail(902);
      NewColumn c;
      c.name = r.Name(904);
      for (const NewColumn& other : columns)
        if (other.name == c.name) r.Fail(957);
      // User-defined types are tried first, because ParseColumnType raises 902 for a name it does
      // not know.
      if (!ParseObjectColumnType(s, r, c.type)) c.type = ParseColumnType(r.tokens, r.pos);
      if (r.Accept("DEFAULT")) {
        size_t from = r.pos;
        int depth = 0;
        // The default runs up to a comma, a closing parenthesis or a constraint word outside its
        // own parentheses. In DEFAULT ROUND(1.5, 0) NOT NULL the inner comma is at depth 1 and is
        // passed over, and NOT ends the expression. A bare NULL also ends it at once and so raises
        // 936 as an empty default.
        while (!r.AtEnd() && !(depth == 0 && (r.At(",") || r.At(")") || r.At("NOT") || r.At("NULL") ||
                                              r.At("CONSTRAINT") || r.At("PRIMARY") || r.At("UNIQUE") ||
                                              r.At("CHECK") || r.At("REFERENCES")))) {
          if (r.At("(")) ++depth;
          if (r.At(")")) --depth;
          ++r.pos;
        }
        if (r.pos == from) r.Fail(936);
        c.defaultText = SourceText(r.tokens, from, r.pos, text);
        TranslateExpression(s, r.tokens, from, r.pos);  // validates it now
      }
      // Column constraints may come in any order and number, each with its own optional name. The
      // first token that starts none of them ends the loop, and a name left without a constraint
      // raises 902. A name given to NOT NULL or NULL is read but not recorded.
      while (true) {
        std::string inlineName;
        if (r.Accept("CONSTRAINT")) inlineName = r.Name();
        if (r.Accept("NOT")) {
          r.Expect("NULL", 908);
          c.notNull = true;
        } else if (r.Accept("NULL")) {
        } else if (r.Accept("PRIMARY")) {
          r.Expect("KEY", 905);
          if (inlineName.empty()) inlineName = NextConstraintName(s);
          primaryKey.insert(c.name);
          constraintsSql.push_back("CONSTRAINT " + QuoteName(owner + "." + inlineName) + " PRIMARY KEY (" +
                                   QuoteName(c.name) + ")");
          pending.push_back({inlineName, "P", c.name, ""});
        } else if (r.Accept("UNIQUE")) {
          if (inlineName.empty()) inlineName = NextConstraintName(s);
          constraintsSql.push_back("CONSTRAINT " + QuoteName(owner + "." + inlineName) + " UNIQUE (" + QuoteName(c.name) + ")");
          pending.push_back({inlineName, "U", c.name, ""});
        } else if (r.Accept("CHECK")) {
          if (inlineName.empty()) inlineName = NextConstraintName(s);
          size_t from, to;
          conditionRange(from, to);
          deferredChecks.push_back({from, to});
          deferredNames.push_back(inlineName);
          pending.push_back({inlineName, "C", "", SourceText(r.tokens, from, to, text)});
        } else if (r.Accept("REFERENCES")) {
          if (temporary) Raise(14455, {}, r.tokens[r.pos - 1].offset);
          if (inlineName.empty()) inlineName = NextConstraintName(s);
          ForeignKey fk = ParseReferences(s, r, {c.name}, &making());
          constraintsSql.push_back("CONSTRAINT " + QuoteName(owner + "." + inlineName) + " FOREIGN KEY (" +
                                   QuoteName(c.name) + ") REFERENCES " + QuoteName(fk.parentSqlite) + " (" +
                                   JoinNames(fk.parentColumns, true) + ")" + fk.onDelete);
          pending.push_back({inlineName, "R", c.name, ""});
        } else {
          if (!inlineName.empty()) r.Fail(902);
          break;
        }
      }
      // Added only after its own constraints are read; this is one more reason why an inline CHECK
      // waits until the list is complete.
      columns.push_back(std::move(c));
    } while (r.Accept(","));
    r.Expect(")", 907);
  }
  // CREATE TABLE ... AS SELECT is not supported and is refused with 3001 before anything is
  // created.
  if (r.At("AS")) r.Fail(3001);
  // Nested tables keep their elements with the row: a storage clause names nothing else.
  while (r.Accept("NESTED")) {
    r.Expect("TABLE", 905);
    std::string column = r.Name(904);
    auto it = std::find_if(columns.begin(), columns.end(), [&](const NewColumn& c) { return c.name == column; });
    if (it == columns.end()) Raise(904, {"\"" + column + "\""});
    r.Expect("STORE", 905);
    r.Expect("AS", 905);
    r.Name(903);
  }
  // A temporary table's rows last until the commit unless they are kept
  // for the session.
  std::string duration = "DELETE";
  // Without an ON COMMIT clause a temporary table gets DELETE. For an ordinary table the clause is
  // not read at all, so ExpectEnd below rejects it.
  if (temporary && r.Accept("ON")) {
    r.Expect("COMMIT", 905);
    if (r.Accept("PRESERVE")) duration = "PRESERVE";
    else r.Expect("DELETE", 905);
    r.Expect("ROWS", 905);
  }
  r.ExpectEnd();
  if (columns.empty()) Raise(904, {"\"\""});
  // SQLite admits NULL in most primary key columns, so they are marked NOT NULL here. This must
  // come before the checks are translated and the table body is built, as both read notNull. A key
  // that names an unknown column raises 904.
  for (const std::string& pk : primaryKey) {
    auto it = std::find_if(columns.begin(), columns.end(), [&](const NewColumn& c) { return c.name == pk; });
    if (it == columns.end()) Raise(904, {"\"" + pk + "\""});
    it->notNull = true;
  }
  // Inline and table-level keys land in the same list, so A NUMBER PRIMARY KEY together with
  // PRIMARY KEY (B) counts 2 and raises 2260.
  if (std::count_if(pending.begin(), pending.end(), [](const PendingConstraint& c) { return std::string(c.type) == "P"; }) > 1)
    Raise(2260);
  // All columns are known now and their nullability is final, so conditions can refer to any of
  // them. The two deferred lists are parallel: entry i of each belongs to the same constraint.
  for (size_t i = 0; i < deferredChecks.size(); ++i)
    constraintsSql.push_back(checkSql(deferredChecks[i].first, deferredChecks[i].second, deferredNames[i]));

  RunDdl(s, [&] {
    CheckNameFree(s, owner, name);
    std::string body = "(";
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i) body += ", ";
      // SQLite gets only the type's affinity. The exact length, precision and scale live in
      // ora_columns, written below.
      body += QuoteName(columns[i].name) + " " + columns[i].type.Affinity() + (columns[i].notNull ? " NOT NULL" : "");
    }
    for (const std::string& c : constraintsSql) body += ", " + c;
    body += ")";
    if (temporary) {
      // Each session makes its own table from the definition when it first names it.
      if (!objectTable.empty()) Raise(14451);
      // The table's body is stored in the definition in place of being run, and the SQLite name
      // comes from NewTemporarySqliteName, not from owner.name.
      AddObject(s, owner, name, "TABLE", NewTemporarySqliteName(s, owner, name), TemporaryDefinition(duration, body));
    } else {
      Exec(s, "CREATE TABLE " + QuoteName(sqliteName) + " " + body);
      AddObject(s, owner, name, "TABLE", sqliteName, objectTable);
    }
    SqlStatement q(s.Db(), "INSERT INTO ora_columns VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = 0; i < columns.size(); ++i) {
      const NewColumn& c = columns[i];
      // One prepared insert serves all columns, so it is reset before each new set of values.
      // Positions count from 1.
      q.Reset();
      q.Bind(1, owner).Bind(2, name).Bind(3, c.name).Bind(4, static_cast<int64_t>(i + 1));
      q.Bind(5, static_cast<int64_t>(c.type.code)).Bind(6, static_cast<int64_t>(c.type.size));
      q.Bind(7, static_cast<int64_t>(c.type.precision)).Bind(8, static_cast<int64_t>(c.type.scale));
      q.Bind(9, std::string(c.notNull ? "N" : "Y"));
      // A column without a default holds SQL NULL, not an empty string; otherwise the default's
      // source text is stored.
      if (c.defaultText.empty()) q.BindNull(10);
      else q.Bind(10, c.defaultText);
      q.Run();
    }
    // Last, so a name that is already taken raises 2264 inside the same block as the table it
    // belongs to.
    for (const PendingConstraint& c : pending) AddConstraint(s, owner, c.name, c.type, name, c.columns, c.condition);
  });
}

// Creates an index that may belong to another schema than its table: the index takes the owner
// written before its own name, while its constraint row takes the table's owner. Only plain column
// names are accepted as parts, each of which must exist in the table.
void CreateIndex(Session& s, TokenReader& r, bool unique) {
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  r.Expect("ON", 969);
  std::string tableSchema, tableName;
  const Token& start = r.Peek();
  r.QualifiedName(tableSchema, tableName);
  std::optional<TableRef> table = FindTable(s, tableSchema, tableName);
  if (!table || !table->isTable) Raise(942, {}, start.offset);
  // 942 is passed as the error for a missing privilege, the same number an unknown table raises.
  RequirePrivilege(s, table->owner, table->name, "INDEX", 942, start.offset);
  r.Expect("(", 906);
  std::vector<std::string> parts, names;
  do {
    const Token& t = r.Peek();
    std::string column = r.Name(904);
    if (std::none_of(table->columns.begin(), table->columns.end(),
                     [&](const CatalogColumn& c) { return c.desc.name == column; }))
      Raise(904, {"\"" + column + "\""}, t.offset);
    // ASC is the default order, so the comma expression reads the word if present and yields an
    // empty string.
    std::string order = r.Accept("DESC") ? " DESC" : (r.Accept("ASC"), "");
    // The two lists differ on purpose: parts carries quoting and order for SQLite, names the bare
    // columns for the catalogue.
    parts.push_back(QuoteName(column) + order);
    names.push_back(column);
  } while (r.Accept(","));
  r.Expect(")", 907);
  r.ExpectEnd();
  RunDdl(s, [&] {
    // CheckNameFree ignores indexes, so their names are compared here, and only with the owner's
    // other indexes.
    if (FindObject(s, owner, name, "INDEX")) Raise(955);
    std::string sqliteName = owner + "." + name;
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i) list += (i ? ", " : "") + parts[i];
    Exec(s, std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + QuoteName(sqliteName) + " ON " +
                QuoteName(table->sqliteName) + " (" + list + ")",
         StatementAction::Insert, table->sqliteName);
    // The definition of an index is its table as owner.name. DropTableOrView finds a table's
    // indexes by it, and Drop splits it at the dot, so its form must not change alone.
    AddObject(s, owner, name, "INDEX", sqliteName, table->owner + "." + table->name);
    // A unique index is also listed as a constraint of type U under the index's name; dropping the
    // index removes that row again.
    if (unique) AddConstraint(s, table->owner, name, "U", table->name, JoinNames(names, false), "");
  });
}

void CreateSequence(Session& s, TokenReader& r) {
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  int64_t increment = 1, start = 0, minValue = 0, maxValue = 0;
  bool hasStart = false, hasMin = false, hasMax = false, cycle = false;
  int64_t cache = 20;
  // Reads a whole number with an optional minus sign. Text after the digits, such as a fraction,
  // is ignored by atoll.
  auto number = [&]() -> int64_t {
    bool negative = r.Accept("-");
    if (r.Peek().kind != TokenKind::Number) r.Fail(2017);
    int64_t v = std::atoll(r.Peek().text.c_str());
    ++r.pos;
    return negative ? -v : v;
  };
  while (!r.AtEnd()) {
    if (r.Accept("INCREMENT")) {
      r.Expect("BY", 924);
      increment = number();
      if (increment == 0) Raise(4002);
    } else if (r.Accept("START")) {
      r.Expect("WITH", 905);
      start = number();
      hasStart = true;
    } else if (r.Accept("MAXVALUE")) {
      maxValue = number();
      hasMax = true;
    } else if (r.Accept("MINVALUE")) {
      minValue = number();
      hasMin = true;
    } else if (r.Accept("NOMAXVALUE") || r.Accept("NOMINVALUE") || r.Accept("NOORDER") || r.Accept("ORDER") ||
               r.Accept("NOCACHE")) {
    } else if (r.Accept("CYCLE")) {
      cycle = true;
    } else if (r.Accept("NOCYCLE")) {
      cycle = false;
    } else if (r.Accept("CACHE")) {
      cache = number();
    } else {
      r.Fail(933);
    }
  }
  // Defaults wait until all clauses are read, since INCREMENT BY may come last, and the bounds
  // must be set before the start. With no other clause an ascending sequence runs from 1 up to
  // 999999999999999999. INCREMENT BY -2 alone gives the range -999999999999999999 to -1 and starts
  // at -1.
  if (!hasMin) minValue = increment > 0 ? 1 : -999999999999999999LL;
  if (!hasMax) maxValue = increment > 0 ? 999999999999999999LL : -1;
  if (!hasStart) start = increment > 0 ? minValue : maxValue;
  // The bounds may not be equal, so a sequence has at least two values in its range, and the start
  // must lie within them.
  if (minValue >= maxValue) Raise(4004);
  if (start < minValue || start > maxValue) Raise(4006);
  RunDdl(s, [&] {
    CheckNameFree(s, owner, name);
    // No sequence holds the name now: numbers a dropped one handed out are
    // no bar to this one's.
    s.Data().ForgetSequence(owner + "." + name);
    // The SQLite name is empty because a sequence has no SQLite object of its own, only its row in
    // ora_sequences.
    AddObject(s, owner, name, "SEQUENCE", "");
    SqlStatement q(s.Db(), "INSERT INTO ora_sequences VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, owner).Bind(2, name).Bind(3, minValue).Bind(4, maxValue).Bind(5, increment);
    q.Bind(6, std::string(cycle ? "Y" : "N")).Bind(7, cache).Bind(8, start);
    q.Run();
  });
}

// Removes only the ora_objects row; grants, columns and the like are left to the caller. The type
// is part of the key because one name may stand for several objects, such as a table and an index.
void DropObjectRows(Session& s, const std::string& owner, const std::string& name, const char* type) {
  SqlStatement q(s.Db(), "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
  q.Bind(1, owner).Bind(2, name).Bind(3, std::string(type)).Run();
}

// A cursor of this session part way through a dropped table: the server
// drops the table and that cursor's next fetch fails (ORA-08103).
// Resetting such a cursor here is what its fetch recognises.
void ReleaseCursorsOver(Session& s, const std::string& sqliteName) {
  // Goes through the connection's prepared statements and picks those that have been stepped but
  // not finished and whose SQL holds the quoted table name. A reset statement stays prepared, so
  // whoever owns it can still finalize it.
  const std::string quoted = QuoteName(sqliteName);
  for (sqlite3_stmt* q = sqlite3_next_stmt(s.Db(), nullptr); q; q = sqlite3_next_stmt(s.Db(), q)) {
    const char* text = sqlite3_sql(q);
    if (sqlite3_stmt_busy(q) && text && std::strstr(text, quoted.c_str())) sqlite3_reset(q);
  }
}

// SQLite drops no table while any cursor of the connection is part way
// through its rows, whatever table that cursor reads. Such a table goes
// out of the way under a name no schema object can have (they all hold a
// dot) and is dropped by a later drop, once nothing reads.
const char* const kSetAsidePrefix = "ORA$DROPPED$";

void DropSetAsideTables(Session& s) {
  std::vector<std::string> names;
  {
    // 12 is the length of kSetAsidePrefix, so the two must change together. The names are read in
    // full and the query is closed by its scope before any drop, as a running query would itself
    // keep SQLite from dropping a table.
    SqlStatement q(s.Db(), "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 12) = ?");
    q.Bind(1, std::string(kSetAsidePrefix));
    while (q.Step()) names.push_back(q.Text(0));
  }
  // The result is ignored on purpose: a table that still cannot be dropped keeps its name and is
  // tried again at the next drop.
  for (const std::string& name : names)
    sqlite3_exec(s.Db(), ("DROP TABLE " + QuoteName(name)).c_str(), nullptr, nullptr, nullptr);
}

// Renames the table to the first free name: with ORA$DROPPED$1 taken it becomes ORA$DROPPED$2.
// Answers false when the rename fails or no number is free, and the caller then raises 54.
bool SetTableAside(Session& s, const std::string& sqliteName) {
  for (int n = 1; n < 1000000; ++n) {
    const std::string aside = kSetAsidePrefix + std::to_string(n);
    SqlStatement q(s.Db(), "SELECT 1 FROM sqlite_master WHERE name = ?");
    q.Bind(1, aside);
    if (q.Step()) continue;
    const std::string rename = "ALTER TABLE " + QuoteName(sqliteName) + " RENAME TO " + QuoteName(aside);
    return sqlite3_exec(s.Db(), rename.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  return false;
}

// Drops the SQLite object and then every catalogue row that hangs on it. Callers have already
// checked that the object exists, and run this inside RunDdl so that schema and catalogue change
// together.
void DropTableOrView(Session& s, const std::string& owner, const std::string& name, bool view) {
  std::string sqliteName = owner + "." + name;
  // A global temporary table drops the session's own table; any other is
  // dropped here, set aside when a cursor of the session still reads it.
  if (view || !ForgetTemporaryTable(s, owner, name)) {
    if (!view) {
      // Cursors over this table are reset first, since their reading would block the drop. After
      // that only cursors over other tables can stand in the way, and those lead to setting the
      // table aside.
      ReleaseCursorsOver(s, sqliteName);
      DropSetAsideTables(s);
    }
    const std::string drop = std::string(view ? "DROP VIEW " : "DROP TABLE ") + QuoteName(sqliteName);
    const int rc = sqlite3_exec(s.Db(), drop.c_str(), nullptr, nullptr, nullptr);
    // The low byte is SQLite's primary result code. An extended code such as 262, a lock in a
    // shared cache, becomes 6, which is SQLITE_LOCKED. A view is not set aside, so a lock on it
    // raises 54.
    if ((rc & 0xFF) == SQLITE_LOCKED) {
      if (view || !SetTableAside(s, sqliteName)) Raise(54);
    } else if (rc != SQLITE_OK) {
      s.RaiseSqlite(rc, StatementAction::Delete, sqliteName);
    }
  }
  ForgetTableExtras(s, owner, name);
  DropObjectRows(s, owner, name, view ? "VIEW" : "TABLE");
  DropObjectGrants(s, owner, name);
  if (!view) DropTableTriggers(s, owner, name);
  SqlStatement cols(s.Db(), "DELETE FROM ora_columns WHERE owner = ? AND table_name = ?");
  cols.Bind(1, owner).Bind(2, name).Run();
  SqlStatement cons(s.Db(), "DELETE FROM ora_constraints WHERE owner = ? AND table_name = ?");
  cons.Bind(1, owner).Bind(2, name).Run();
  // SQLite drops a table's indexes along with it, so only their catalogue rows are left, found by
  // the table name in their definition. Constraint rows of unique indexes went with the delete
  // before.
  SqlStatement idx(s.Db(), "DELETE FROM ora_objects WHERE object_type = 'INDEX' AND definition = ?");
  idx.Bind(1, owner + "." + name).Run();
}

// Translates the query once, gives the result to SQLite and records the column types it yields.
// FORCE and NOFORCE are accepted without effect, so a query that cannot be translated fails in
// either case.
void CreateView(Session& s, TokenReader& r, bool replace, const std::string& text) {
  if (r.Accept("FORCE") || r.Accept("NOFORCE")) {
  }
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  std::vector<std::string> aliases;
  if (r.At("(")) aliases = NameList(r);
  r.Expect("AS", 905);
  size_t from = r.pos;
  size_t to = r.lastIndex;
  // Cuts off a closing WITH READ ONLY or WITH CHECK OPTION. The word after WITH is tested too, so
  // a query that begins with a WITH clause, such as WITH X AS, is not cut there.
  for (size_t i = from; i < r.lastIndex; ++i)
    if (r.tokens[i].Is("WITH") && i + 1 < r.lastIndex && (r.tokens[i + 1].Is("READ") || r.tokens[i + 1].Is("CHECK"))) {
      to = i;
      break;
    }
  // Owner lets an administrator name another schema, but a view can be created only in the
  // session's current one.
  if (owner != s.Schema()) Raise(1031);
  SqlTranslation q = TranslateSql(s, r.tokens, from, to, false, false);
  // A view must be a plain query: anything else, or a FOR UPDATE, raises 928. Bind variables raise
  // 1027, because a stored query has nobody to supply them.
  if (q.kind != SqlKind::Query || q.forUpdate) Raise(928, {}, r.tokens[from].offset);
  if (!q.params.empty()) Raise(1027);
  if (!aliases.empty() && aliases.size() != q.columns.size()) Raise(1730);
  // Done before the SQL is put together, as both the view's column list and its ora_columns rows
  // take their names from q.columns. The count was compared above, so the index stays in range.
  for (size_t i = 0; i < aliases.size(); ++i) q.columns[i].name = aliases[i];
  RunDdl(s, [&] {
    // OR REPLACE removes only a view. If a table or another object has the name, CheckNameFree
    // still raises 955. The old view's grants go with it.
    if (replace && FindObject(s, owner, name, "VIEW")) DropTableOrView(s, owner, name, true);
    CheckNameFree(s, owner, name);
    std::string sqliteName = owner + "." + name;
    std::string sql = "CREATE VIEW " + QuoteName(sqliteName);
    std::vector<std::string> names;
    for (const ColumnDesc& c : q.columns) names.push_back(c.name);
    sql += " (" + JoinNames(names, true) + ") AS " + q.sql;
    Exec(s, sql);
    // The catalogue keeps the query as written, without the WITH suffix, while SQLite holds the
    // translated one.
    AddObject(s, owner, name, "VIEW", sqliteName, SourceText(r.tokens, from, to, text));
    SqlStatement ins(s.Db(), "INSERT INTO ora_columns VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    for (size_t i = 0; i < q.columns.size(); ++i) {
      const ColumnDesc& c = q.columns[i];
      ins.Reset();
      ins.Bind(1, owner).Bind(2, name).Bind(3, c.name).Bind(4, static_cast<int64_t>(i + 1));
      ins.Bind(5, static_cast<int64_t>(c.type.code)).Bind(6, static_cast<int64_t>(c.type.size));
      ins.Bind(7, static_cast<int64_t>(c.type.precision)).Bind(8, static_cast<int64_t>(c.type.scale));
      ins.Bind(9, std::string(c.nullable ? "Y" : "N"));
      ins.Run();
    }
  });
}

void RequireAdministrator(Session& s) {
  if (!s.IsAdministrator()) Raise(1031);
}

// IDENTIFIED BY password: its stored form.
std::string Password(TokenReader& r) {
  const Token& t = r.Peek();
  if (t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier || t.kind == TokenKind::Number) {
    ++r.pos;
    // The text is hashed as it was typed, not in upper case, so case matters in a password. Only
    // the hash leaves this function.
    return HashPassword(t.text);
  }
  r.Fail(988);
}

void CreateUser(Session& s, TokenReader& r) {
  RequireAdministrator(s);
  std::string name = r.Name(1935);
  r.Expect("IDENTIFIED", 905);
  r.Expect("BY", 924);
  std::string password = Password(r);
  while (!r.AtEnd()) {  // tablespace and quota clauses have no meaning here
    if (r.Accept("DEFAULT") || r.Accept("TEMPORARY")) {
      r.Expect("TABLESPACE", 905);
      r.Name();
    } else if (r.Accept("QUOTA")) {
      if (!r.Accept("UNLIMITED")) {
        if (r.Peek().kind != TokenKind::Number) r.Fail(2017);
        ++r.pos;
        if (r.At("K") || r.At("M")) ++r.pos;
      }
      r.Expect("ON", 905);
      r.Name();
    } else {
      r.Fail(922);
    }
  }
  RunDdl(s, [&] {
    // Existence is tested inside the block, next to the insert that depends on it.
    if (UserExists(s, name)) Raise(1920, {name});
    SqlStatement q(s.Db(), "INSERT INTO ora_users(username, password, created) VALUES(?, ?, ?)");
    q.Bind(1, name).Bind(2, password).Bind(3, OraDate::Now().ToStorage()).Run();
  });
}

// Removes a user together with what the user owns. Without CASCADE a single owned object of
// whatever type is enough to refuse with 1922. SYS and SYSTEM cannot be dropped, even by an
// administrator.
void DropUser(Session& s, TokenReader& r) {
  RequireAdministrator(s);
  std::string name = r.Name(1935);
  bool cascade = r.Accept("CASCADE");
  r.ExpectEnd();
  if (name == "SYS" || name == "SYSTEM") Raise(1031);
  RunDdl(s, [&] {
    if (!UserExists(s, name)) Raise(1918, {name});
    // Descending order puts VIEW before TABLE. The list is copied out first, because the loop
    // below deletes from the same ora_objects rows.
    SqlStatement objects(s.Db(),
                     "SELECT object_name, object_type FROM ora_objects WHERE owner = ? AND object_type IN "
                     "('TABLE', 'VIEW') ORDER BY object_type DESC");
    objects.Bind(1, name);
    std::vector<std::pair<std::string, std::string>> relations;
    while (objects.Step()) relations.push_back({objects.Text(0), objects.Text(1)});
    SqlStatement any(s.Db(), "SELECT 1 FROM ora_objects WHERE owner = ?");
    any.Bind(1, name);
    bool owns = any.Step();
    // The query stopped on its first row and would stay open; SQLite refuses to drop tables while
    // a statement is still reading.
    any.Reset();
    if (owns && !cascade) Raise(1922, {name});
    // Views first, then tables (foreign keys between them are dropped with them).
    Exec(s, "PRAGMA defer_foreign_keys = ON");
    // With foreign key checks put off until the commit, tables that refer to each other can go in
    // any order.
    for (const auto& [object, type] : relations) DropTableOrView(s, name, object, type == "VIEW");
    // Sweeps up what the loop above did not cover, such as sequences, units, types and synonyms.
    // Table names cannot be bound as parameters, so they are joined into the SQL from this fixed
    // list.
    for (const char* table : {"ora_objects", "ora_source", "ora_errors", "ora_columns", "ora_constraints", "ora_sequences",
                              "ora_synonyms", "ora_comments"}) {
      SqlStatement q(s.Db(), (std::string("DELETE FROM ") + table + " WHERE owner = ?").c_str());
      q.Bind(1, name).Run();
    }
    DropUserGrants(s, name);
    DropUserTriggers(s, name);
    SqlStatement user(s.Db(), "DELETE FROM ora_users WHERE username = ?");
    user.Bind(1, name).Run();
  });
}

// CREATE [OR REPLACE] DIRECTORY name AS 'path': an alias of a folder for
// BFILEs; a relative path starts at the database file's folder.
void CreateDirectory(Session& s, TokenReader& r, bool replace) {
  RequireAdministrator(s);
  std::string name = r.Name();
  r.Expect("AS", 905);
  if (r.Peek().kind != TokenKind::String || r.Peek().text.empty()) r.Fail(905);
  // The path is stored just as written; whether the folder exists is not checked here.
  std::string path = r.Peek().text;
  ++r.pos;
  r.ExpectEnd();
  RunDdl(s, [&] {
    SqlStatement exists(s.Db(), "SELECT 1 FROM ora_directories WHERE directory_name = ?");
    exists.Bind(1, name);
    // INSERT OR REPLACE below would quietly overwrite an alias, so a plain CREATE has to be
    // refused here.
    if (exists.Step() && !replace) Raise(955);
    SqlStatement q(s.Db(), "INSERT OR REPLACE INTO ora_directories VALUES(?, ?)");
    q.Bind(1, name).Bind(2, path).Run();
  });
}

void AlterSession(Session& s, TokenReader& r) {
  r.Expect("SET", 922);
  // One statement may set several parameters in a row with no comma between them. Each is applied
  // as soon as it is read, so a later mistake does not take back the earlier ones.
  do {
    std::string parameter = r.Name(922);
    r.Expect("=", 922);
    const Token& v = r.Peek();
    std::string value;
    // Quoted values keep their case, while a bare word is passed in upper case: german becomes
    // GERMAN, but 'german' stays as it is.
    if (v.kind == TokenKind::String || v.kind == TokenKind::Number || v.kind == TokenKind::QuotedIdentifier) value = v.text;
    else if (v.kind == TokenKind::Identifier) value = v.upper;
    else r.Fail(922);
    ++r.pos;
    s.SetNls(parameter, value);
  } while (!r.AtEnd());
}

// CREATE [OR REPLACE] TYPE: an object type, a VARRAY or a nested table. A
// type that tables or other types use is not replaced.
void CreateType(Session& s, TokenReader& r, bool replace) {
  std::string schema, name;
  TypeDefinition definition;
  // The word after BODY decides what is meant: TYPE BODY X gives a body for X and is refused,
  // whereas TYPE BODY AS defines a type that is itself called BODY.
  const Token& start = r.Peek();
  // Types have no methods here, so there is no body to give them.
  if (start.Is("BODY") && r.Peek(1).IsWord() && !r.Peek(1).Is("AS") && !r.Peek(1).Is("IS") && !r.Peek(1).Is("FORCE"))
    throw OraError(3001, OraMessage(3001) + "\nCREATE TYPE BODY: object types have no methods here", start.offset);
  ParseTypeDefinition(s, r, schema, name, definition);
  std::string owner = Owner(s, schema);
  RunDdl(s, [&] {
    int64_t existing = FindObject(s, owner, name, "TYPE");
    if (existing && !replace) Raise(955, {}, start.offset);
    if (existing) {
      // Replacing deletes the old row and adds a new one, which may get another id. Columns hold
      // the id of their object type, so a type in use would leave them pointing at nothing.
      if (TypeHasDependents(s, existing, owner, name)) Raise(2303, {}, start.offset);
      DropObjectRows(s, owner, name, "TYPE");
    }
    CheckNameFree(s, owner, name);
    AddObject(s, owner, name, "TYPE", {}, definition.Encode());
  });
}

void DropType(Session& s, TokenReader& r) {
  std::string schema, name;
  const Token& start = r.Peek();
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  r.ExpectEnd();
  RunDdl(s, [&] {
    int64_t id = FindObject(s, owner, name, "TYPE");
    // FindObject answers 0 for no such type. The test comes before the search for dependents,
    // which needs a real id.
    if (!id) Raise(4043, {name}, start.offset);
    if (TypeHasDependents(s, id, owner, name)) Raise(2303, {}, start.offset);
    DropObjectRows(s, owner, name, "TYPE");
    DropObjectGrants(s, owner, name);
  });
}

void Drop(Session& s, TokenReader& r, const std::vector<Token>& tokens) {
  // Units and triggers are handled by routines that read the whole token list themselves, so these
  // words are only looked at and not consumed.
  if (r.At("PROCEDURE") || r.At("FUNCTION") || r.At("PACKAGE")) {
    RunDdl(s, [&] { DropUnit(s, tokens); });
    return;
  }
  if (r.At("TRIGGER")) {
    RunDdl(s, [&] { DropTrigger(s, tokens); });
    return;
  }
  if (r.Accept("USER")) return DropUser(s, r);
  if (r.Accept("TYPE")) return DropType(s, r);
  if (r.Accept("DIRECTORY")) {
    RequireAdministrator(s);
    const Token& start = r.Peek();
    std::string name = r.Name();
    r.ExpectEnd();
    RunDdl(s, [&] {
      SqlStatement q(s.Db(), "DELETE FROM ora_directories WHERE directory_name = ?");
      q.Bind(1, name).Run();
      // The delete doubles as the existence test: no changed row means no such directory. The
      // count must be read before another statement changes it.
      if (sqlite3_changes(s.Db()) == 0) Raise(4043, {name}, start.offset);
      DropObjectGrants(s, kDirectoryOwner, name, true);
    });
    return;
  }
  // Each word is tried only if none before it matched, so exactly one flag is set, or none and 950
  // is raised.
  bool table = r.Accept("TABLE"), view = !table && r.Accept("VIEW");
  bool index = !table && !view && r.Accept("INDEX");
  bool sequence = !table && !view && !index && r.Accept("SEQUENCE");
  if (!table && !view && !index && !sequence) r.Fail(950);
  std::string schema, name;
  const Token& start = r.Peek();
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  if (table && r.Accept("CASCADE")) r.Expect("CONSTRAINTS", 905);
  if (table) r.Accept("PURGE");
  r.ExpectEnd();
  RunDdl(s, [&] {
    if (table || view) {
      // The lookup asks for the exact type, so DROP TABLE on a view raises 942 and leaves the view
      // alone.
      if (!FindObject(s, owner, name, table ? "TABLE" : "VIEW")) Raise(942, {}, start.offset);
      DropTableOrView(s, owner, name, view);
    } else if (index) {
      SqlStatement q(s.Db(), "SELECT definition FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'");
      q.Bind(1, owner).Bind(2, name);
      if (!q.Step()) Raise(1418, {}, start.offset);
      std::string table = q.Text(0);
      // Ends the query that stopped on its row, since SQLite drops no index while a statement is
      // reading. The definition was copied just before.
      q.Reset();
      Exec(s, "DROP INDEX " + QuoteName(owner + "." + name));
      DropObjectRows(s, owner, name, "INDEX");
      // Splits the table's name from the index definition: SCOTT.EMP gives owner SCOTT and table
      // EMP. With the index's own name this finds the U constraint that CreateIndex added for a
      // unique index.
      size_t dot = table.find('.');
      SqlStatement c(s.Db(), "DELETE FROM ora_constraints WHERE owner = ? AND constraint_name = ? AND table_name = ?");
      c.Bind(1, table.substr(0, dot)).Bind(2, name).Bind(3, table.substr(dot + 1)).Run();
    } else {
      if (!SequenceExists(s, owner, name)) Raise(2289, {}, start.offset);
      // A sequence has rows in ora_objects and ora_sequences and no SQLite object, so there is no
      // DROP to run.
      DropObjectRows(s, owner, name, "SEQUENCE");
      DropObjectGrants(s, owner, name);
      SqlStatement q(s.Db(), "DELETE FROM ora_sequences WHERE owner = ? AND sequence_name = ?");
      q.Bind(1, owner).Bind(2, name).Run();
    }
  });
}

}  // namespace ddl

// LOCK TABLE name, ... IN mode MODE [NOWAIT | WAIT n]. Every mode takes the
// database's write lock until the transaction ends: this store has one
// writer at a time, so no finer mode can be granted. NOWAIT answers
// ORA-00054 while another session holds changes. Reads the statement and
// answers how to wait for the lock.
LockWait ReadLockTable(Session& s, TokenReader& r) {
  r.Expect("TABLE", 905);
  do {
    std::string schema, name;
    const Token& start = r.Peek();
    r.QualifiedName(schema, name);
    std::optional<TableRef> table = FindTable(s, schema, name);
    if (!table) Raise(942, {}, start.offset);
    if (!table->isTable) Raise(1732, {}, start.offset);  // a view or dictionary view cannot be locked here
  } while (r.Accept(","));
  r.Expect("IN", 969);
  // Accepts ROW SHARE, ROW EXCLUSIVE, SHARE, SHARE UPDATE, SHARE ROW EXCLUSIVE and EXCLUSIVE. ROW
  // alone leaves valid false and raises 1737. The mode is checked and then forgotten, as all of
  // them take the same lock.
  bool valid = false;
  if (r.Accept("ROW")) {
    valid = r.Accept("SHARE") || r.Accept("EXCLUSIVE");
  } else if (r.Accept("SHARE")) {
    valid = true;
    if (r.Accept("UPDATE")) {
    } else if (r.Accept("ROW")) {
      valid = r.Accept("EXCLUSIVE");
    }
  } else {
    valid = r.Accept("EXCLUSIVE");
  }
  if (!valid || !r.Accept("MODE")) r.Fail(1737);
  LockWait wait;
  if (r.Accept("NOWAIT")) {
    wait.kind = LockWait::NoWait;
  } else if (r.Accept("WAIT")) {
    if (r.Peek().kind != TokenKind::Number) r.Fail(30005);
    wait.kind = LockWait::Seconds;
    wait.seconds = std::atoi(r.Peek().text.c_str());
    r.pos += 1;
  }
  r.ExpectEnd();
  return wait;
}

// Makes the same checks as running the statement, tables included, but drops the answer and takes
// no lock.
void CheckLockTable(Session& session, const std::vector<Token>& tokens) {
  TokenReader r(tokens);
  r.Expect("LOCK", 900);
  ReadLockTable(session, r);
}

int64_t NextObjectId(Session& s) {
  // On an empty table max is NULL and coalesce gives 30000, so the first id is 30001; with a
  // highest id of 30007 the next is 30008.
  SqlStatement q(s.Db(), "SELECT coalesce(max(object_id), 30000) + 1 FROM ora_objects");
  q.Step();
  return q.Int(0);
}

std::string ObjectTimestamp() { return OraDate::Now().Format("YYYY-MM-DD:HH24:MI:SS"); }

// Runs one statement and answers its outcome. Errors leave as exceptions, so a returned outcome
// means success, perhaps with a warning code. Branches that use At leave the word in place for
// routines that read the whole token list, while Accept moves the reader on for those that share
// it.
CommandOutcome ExecuteCommand(Session& s, const std::vector<Token>& tokens, const std::string& text) {
  using namespace ddl;
  TokenReader r(tokens);
  CommandOutcome outcome;
  // Gets the first look at every statement; when it answers true it has dealt with the statement
  // and the rest is skipped.
  if (RunSchemaDdl(s, tokens, text, outcome)) return outcome;
  if (r.Accept("CREATE")) {
    // Tested before OR REPLACE is consumed, because the trigger and unit routines read the
    // statement from its first token.
    if (IsTriggerDefinition(tokens)) {
      UnitOutcome u;
      RunDdl(s, [&] { u = CreateTrigger(s, tokens, text); });
      // Compile errors do not make the statement fail: they come back as warning 24344 in the
      // outcome.
      if (u.compiledWithErrors) outcome.warningCode = 24344;
      return outcome;
    }
    if (IsUnitDefinition(tokens)) {
      UnitOutcome u;
      RunDdl(s, [&] { u = CreateUnit(s, tokens, text); });
      if (u.compiledWithErrors) outcome.warningCode = 24344;
      return outcome;
    }
    bool replace = false;
    if (r.Accept("OR")) {
      r.Expect("REPLACE", 922);
      replace = true;
    }
    // The replace test stands first so that Accept consumes nothing after OR REPLACE. CREATE OR
    // REPLACE TABLE thus falls through to 901, while views, directories and types allow it.
    if (!replace && r.Accept("TABLE")) {
      CreateTable(s, r, text, false);
      outcome.functionCode = kFnCreateTable;
    } else if (!replace && r.Accept("UNIQUE")) {
      r.Expect("INDEX", 901);
      CreateIndex(s, r, true);
    } else if (!replace && r.Accept("INDEX")) {
      CreateIndex(s, r, false);
    } else if (!replace && r.Accept("SEQUENCE")) {
      CreateSequence(s, r);
    } else if (r.Accept("VIEW") || ((r.At("FORCE") || r.At("NOFORCE")) && r.Peek(1).Is("VIEW") && (r.pos += 1, r.Accept("VIEW")))) {
      // Also reached for FORCE VIEW and NOFORCE VIEW: the condition looks one token ahead, steps
      // over the first word and then takes VIEW.
      CreateView(s, r, replace, text);
    } else if (!replace && r.Accept("USER")) {
      CreateUser(s, r);
    } else if (r.Accept("DIRECTORY")) {
      CreateDirectory(s, r, replace);
    } else if (r.Accept("TYPE")) {
      CreateType(s, r, replace);
    } else {
      r.Fail(901);
    }
    return outcome;
  }
  if (r.Accept("DROP")) {
    Drop(s, r, tokens);
    return outcome;
  }
  if (r.Accept("ALTER")) {
    if (r.Accept("SESSION")) {
      AlterSession(s, r);
      return outcome;
    }
    if (r.Accept("USER")) {
      std::string name = r.Name(1935);
      r.Expect("IDENTIFIED", 922);
      r.Expect("BY", 924);
      std::string password = Password(r);
      r.ExpectEnd();
      // Users may change their own password; another user's needs an administrator.
      if (name != s.User()) RequireAdministrator(s);
      RunDdl(s, [&] {
        if (!UserExists(s, name)) Raise(1918, {name});
        SqlStatement q(s.Db(), "UPDATE ora_users SET password = ? WHERE username = ?");
        q.Bind(1, password).Bind(2, name).Run();
      });
      return outcome;
    }
    if (r.At("TRIGGER")) {
      UnitOutcome u;
      RunDdl(s, [&] { u = AlterTrigger(s, tokens); });
      if (u.compiledWithErrors) outcome.warningCode = 24344;
      return outcome;
    }
    if (r.At("PROCEDURE") || r.At("FUNCTION") || r.At("PACKAGE")) {
      // One ALTER may stand for several units. Each is created again from its statement text,
      // tokenized afresh, in a RunDdl of its own. One with compile errors sets the warning and the
      // loop goes on.
      for (const std::string& statement : UnitsToCompileAgain(s, tokens)) {
        UnitOutcome u;
        RunDdl(s, [&] { u = CreateUnit(s, Tokenize(statement), statement); });
        if (u.compiledWithErrors) outcome.warningCode = 24344;
      }
      return outcome;
    }
    r.Fail(940);
  }
  if (r.Accept("GRANT")) {
    // The reader has passed the first word, so r.pos tells the routine where the privileges begin.
    RunDdl(s, [&] { GrantStatement(s, tokens, r.pos); });
    return outcome;
  }
  if (r.Accept("REVOKE")) {
    RunDdl(s, [&] { RevokeStatement(s, tokens, r.pos); });
    return outcome;
  }
  if (r.Accept("TRUNCATE")) {
    r.Expect("TABLE", 905);
    std::string schema, name;
    const Token& start = r.Peek();
    r.QualifiedName(schema, name);
    r.ExpectEnd();
    std::optional<TableRef> table = FindTable(s, schema, name);
    if (!table || !table->isTable) Raise(942, {}, start.offset);
    // Truncating needs ownership or an administrator; no grant is consulted.
    if (table->owner != s.Schema() && !s.IsAdministrator()) Raise(1031, {}, start.offset);
    // Inside an autonomous unit the rows go one by one, so that each is
    // noted for making its deletion again after the caller's rollback
    // (SQLite reports no row of a DELETE without WHERE).
    std::string rows = s.InAutonomous() ? " WHERE 1" : "";
    // A cursor part way through the table has no rows left to give.
    ReleaseCursorsOver(s, table->sqliteName);
    RunDdl(s, [&] {
      // TRUNCATE is carried out as a DELETE of all rows, so the table, its indexes and its
      // catalogue rows stay as they are.
      Exec(s, "DELETE FROM " + QuoteName(table->sqliteName) + rows, StatementAction::Delete, table->sqliteName);
    });
    return outcome;
  }
  if (r.Accept("LOCK")) {
    // The statement is read to its end first, so a wrong table or mode is reported before the
    // write lock is asked for.
    s.BeginWrite(ReadLockTable(s, r));
    return outcome;
  }
  if (r.Accept("COMMIT")) {
    r.Accept("WORK");
    r.ExpectEnd();
    s.Commit();
    return outcome;
  }
  if (r.Accept("ROLLBACK")) {
    r.Accept("WORK");
    // TO leads to a savepoint, with the word SAVEPOINT optional; without it the whole transaction
    // is rolled back.
    if (r.Accept("TO")) {
      r.Accept("SAVEPOINT");
      std::string name = r.Name(931);
      r.ExpectEnd();
      s.RollbackToSavepoint(name);
    } else {
      r.ExpectEnd();
      s.Rollback();
    }
    return outcome;
  }
  if (r.Accept("SAVEPOINT")) {
    std::string name = r.Name(931);
    r.ExpectEnd();
    s.Savepoint(name);
    return outcome;
  }
  // No Accept above has matched, so the reader still stands on the first token when the error is
  // raised.
  r.Fail(900);
}

}  // namespace ocisub
