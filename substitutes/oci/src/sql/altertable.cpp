// Changing a table's definition: ALTER TABLE, renaming a table, and
// CREATE TABLE ... AS SELECT. SQLite changes little of a table in place,
// so a change that needs more builds the table again under its new
// definition from the catalog: a new table with the rows copied (their
// rowids kept, so that ROWIDs and LOB locators stay true), the old one
// dropped, the new one given its name and the indexes made again. It runs
// in one transaction, so a failure leaves the table as it was.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "database/catalog.h"
#include "database/database.h"
#include "database/privileges.h"
#include "database/session.h"
#include "database/temporarytables.h"
#include "errors/oraerror.h"
#include "objects/objtypes.h"
#include "plsql/plsql.h"
#include "sql/ddlcommon.h"
#include "sql/sqlstatement.h"
#include "sql/translator.h"
#include "values/oradate.h"

namespace ocisub {
namespace ddl {

namespace {

struct ShapeColumn {
  NewColumn column;
  std::string copy;  // its value for each copied row: SQLite text over the old row
};

struct ShapeConstraint {
  std::string name;
  std::string type;  // P, U, C, R
  std::vector<std::string> columns;
  std::string condition;  // CHECK, as written
  ForeignKey fk;
  bool byIndex = false;  // a unique index stands for it: not part of the table's text
};

struct TableShape {
  std::string owner, name, sqliteName;
  std::string temporary;  // the catalog definition of a global temporary table
  std::vector<ShapeColumn> columns;
  std::vector<ShapeConstraint> constraints;
  std::vector<std::pair<std::string, std::string>> indexes;  // SQLite name, statement
  bool rebuild = false;   // the SQLite table must be made again
};

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  if (list.empty()) return out;
  size_t at = 0;
  while (true) {
    size_t comma = list.find(',', at);
    out.push_back(list.substr(at, comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

TableShape LoadShape(Session& s, const std::string& owner, const std::string& name) {
  TableShape shape;
  shape.owner = owner;
  shape.name = name;
  SqlStatement object(s.Db(),
                      "SELECT sqlite_name, definition FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'TABLE'");
  object.Bind(1, owner).Bind(2, name);
  if (!object.Step()) Raise(942);
  shape.sqliteName = object.Text(0);
  if (IsTemporaryDefinition(object.Text(1))) shape.temporary = object.Text(1);
  object.Reset();
  SqlStatement cols(s.Db(),
                    "SELECT column_name, data_type, data_length, data_precision, data_scale, nullable, data_default "
                    "FROM ora_columns WHERE owner = ? AND table_name = ? ORDER BY column_id");
  cols.Bind(1, owner).Bind(2, name);
  while (cols.Step()) {
    ShapeColumn c;
    c.column.name = cols.Text(0);
    c.column.type.code = static_cast<OraTypeCode>(cols.Int(1));
    c.column.type.size = static_cast<int>(cols.Int(2));
    c.column.type.precision = static_cast<int>(cols.Int(3));
    c.column.type.scale = static_cast<int>(cols.Int(4));
    c.column.notNull = cols.Text(5) == "N";
    c.column.defaultText = cols.Text(6);
    c.copy = QuoteName(c.column.name);
    shape.columns.push_back(std::move(c));
  }
  SqlStatement cons(s.Db(),
                    "SELECT constraint_name, constraint_type, columns, search_condition, EXISTS (SELECT 1 FROM ora_objects o "
                    "WHERE o.object_type = 'INDEX' AND o.object_name = c.constraint_name AND o.definition = c.owner || '.' || "
                    "c.table_name) FROM ora_constraints c WHERE owner = ? AND table_name = ? ORDER BY rowid");
  cons.Bind(1, owner).Bind(2, name);
  while (cons.Step()) {
    ShapeConstraint c;
    c.name = cons.Text(0);
    c.type = cons.Text(1);
    c.columns = SplitList(cons.Text(2));
    c.condition = cons.Text(3);
    c.byIndex = cons.Int(4) != 0;
    shape.constraints.push_back(std::move(c));
  }
  if (shape.temporary.empty()) {
    // The foreign keys' parents and rules are SQLite's.
    SqlStatement fks(s.Db(),
                     "SELECT group_concat(\"from\", ','), \"table\", group_concat(\"to\", ','), max(on_delete) FROM "
                     "(SELECT * FROM pragma_foreign_key_list(?) ORDER BY id, seq) GROUP BY id");
    fks.Bind(1, shape.sqliteName);
    while (fks.Step()) {
      for (ShapeConstraint& c : shape.constraints)
        if (c.type == "R" && JoinNames(c.columns, false) == fks.Text(0) && c.fk.parentSqlite.empty()) {
          c.fk.columns = c.columns;
          c.fk.parentSqlite = fks.Text(1);
          c.fk.parentColumns = SplitList(fks.Text(2));
          std::string rule = fks.Text(3);
          c.fk.onDelete = rule == "CASCADE" ? " ON DELETE CASCADE" : rule == "SET NULL" ? " ON DELETE SET NULL" : "";
          break;
        }
    }
    SqlStatement indexes(s.Db(), "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
    indexes.Bind(1, shape.sqliteName);
    while (indexes.Step()) shape.indexes.push_back({indexes.Text(0), indexes.Text(1)});
  }
  return shape;
}

ShapeColumn* FindColumn(TableShape& shape, const std::string& name) {
  for (ShapeColumn& c : shape.columns)
    if (c.column.name == name) return &c;
  return nullptr;
}

std::vector<ColumnDesc> Described(const TableShape& shape) {
  std::vector<ColumnDesc> out;
  for (const ShapeColumn& c : shape.columns) out.push_back({c.column.name, c.column.type, !c.column.notNull});
  return out;
}

std::string CheckSql(Session& s, const TableShape& shape, const std::string& condition) {
  std::vector<Token> tokens = Tokenize(condition);
  return TranslateCondition(s, tokens, 0, tokens.size() - 1, Described(shape));
}

// The column list and constraints of the table's SQLite text.
std::string TableBody(Session& s, const TableShape& shape) {
  std::string body = "(";
  for (size_t i = 0; i < shape.columns.size(); ++i) {
    const NewColumn& c = shape.columns[i].column;
    if (i) body += ", ";
    body += QuoteName(c.name) + " " + c.type.Affinity() + (c.notNull ? " NOT NULL" : "");
  }
  for (const ShapeConstraint& c : shape.constraints) {
    if (c.byIndex) continue;
    std::string head = ", CONSTRAINT " + QuoteName(shape.owner + "." + c.name);
    if (c.type == "P") body += head + " PRIMARY KEY (" + JoinNames(c.columns, true) + ")";
    else if (c.type == "U") body += head + " UNIQUE (" + JoinNames(c.columns, true) + ")";
    else if (c.type == "C") body += head + " CHECK (" + CheckSql(s, shape, c.condition) + ")";
    else if (c.type == "R")
      body += head + " FOREIGN KEY (" + JoinNames(c.columns, true) + ") REFERENCES " + QuoteName(c.fk.parentSqlite) + " (" +
              JoinNames(c.fk.parentColumns, true) + ")" + c.fk.onDelete;
  }
  return body + ")";
}

// Writes the shape's columns and constraints to the catalog.
void SaveShapeCatalog(Session& s, const TableShape& shape) {
  SqlStatement dropColumns(s.Db(), "DELETE FROM ora_columns WHERE owner = ? AND table_name = ?");
  dropColumns.Bind(1, shape.owner).Bind(2, shape.name).Run();
  SqlStatement q(s.Db(), "INSERT INTO ora_columns VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < shape.columns.size(); ++i) {
    const NewColumn& c = shape.columns[i].column;
    q.Reset();
    q.Bind(1, shape.owner).Bind(2, shape.name).Bind(3, c.name).Bind(4, static_cast<int64_t>(i + 1));
    q.Bind(5, static_cast<int64_t>(c.type.code)).Bind(6, static_cast<int64_t>(c.type.size));
    q.Bind(7, static_cast<int64_t>(c.type.precision)).Bind(8, static_cast<int64_t>(c.type.scale));
    q.Bind(9, std::string(c.notNull ? "N" : "Y"));
    if (c.defaultText.empty()) q.BindNull(10);
    else q.Bind(10, c.defaultText);
    q.Run();
  }
  SqlStatement dropConstraints(s.Db(), "DELETE FROM ora_constraints WHERE owner = ? AND table_name = ?");
  dropConstraints.Bind(1, shape.owner).Bind(2, shape.name).Run();
  for (const ShapeConstraint& c : shape.constraints)
    AddConstraint(s, shape.owner, c.name, c.type.c_str(), shape.name, JoinNames(c.columns, false), c.condition);
  SqlStatement ddl(s.Db(), "UPDATE ora_objects SET last_ddl_time = ? WHERE owner = ? AND object_name = ? AND object_type = 'TABLE'");
  ddl.Bind(1, OraDate::Now().ToStorage()).Bind(2, shape.owner).Bind(3, shape.name).Run();
}

// Makes the SQLite table again under the shape, with its rows.
void Rebuild(Session& s, const TableShape& shape) {
  if (!shape.temporary.empty()) {
    // Only this session's rows could be lost, and a table in use is not changed.
    if (TemporaryTableInUse(s, shape.sqliteName)) Raise(14450);
    DropSessionTemporary(s, shape.sqliteName);
    std::string duration = TemporaryDuration(shape.temporary) == "SYS$TRANSACTION" ? "DELETE" : "PRESERVE";
    SqlStatement q(s.Db(),
                   "UPDATE ora_objects SET sqlite_name = ?, definition = ? WHERE owner = ? AND object_name = ? AND object_type = 'TABLE'");
    q.Bind(1, NewTemporarySqliteName(s, shape.owner, shape.name)).Bind(2, TemporaryDefinition(duration, TableBody(s, shape)));
    q.Bind(3, shape.owner).Bind(4, shape.name).Run();
    return;
  }
  std::string fresh = shape.sqliteName + "#new";
  Exec(s, "CREATE TABLE " + QuoteName(fresh) + " " + TableBody(s, shape));
  std::string names = "rowid", values = "rowid";
  for (const ShapeColumn& c : shape.columns) {
    names += ", " + QuoteName(c.column.name);
    values += ", " + c.copy;
  }
  Exec(s, "INSERT INTO " + QuoteName(fresh) + " (" + names + ") SELECT " + values + " FROM " + QuoteName(shape.sqliteName),
       StatementAction::Insert, shape.sqliteName);
  // The old table goes as DROP TABLE drops one: a cursor of the session
  // part way through it fails at its next fetch (ORA-08103), and while a
  // cursor reads another table it is set aside, when no index of it keeps
  // a name the new table needs.
  ReleaseCursorsOver(s, shape.sqliteName);
  DropSetAsideTables(s);
  int rc = sqlite3_exec(s.Db(), ("DROP TABLE " + QuoteName(shape.sqliteName)).c_str(), nullptr, nullptr, nullptr);
  if ((rc & 0xFF) == SQLITE_LOCKED) {
    if (!shape.indexes.empty() || !SetTableAside(s, shape.sqliteName)) Raise(54);
  } else if (rc != SQLITE_OK) {
    s.RaiseSqlite(rc);
  }
  Exec(s, "ALTER TABLE " + QuoteName(fresh) + " RENAME TO " + QuoteName(shape.sqliteName));
  for (const auto& [index, sql] : shape.indexes) Exec(s, sql);
}

// Runs a change of a table's definition: as RunDdl, with SQLite's foreign
// keys off while the table is built again (dropping the old table must not
// touch the rows of tables that refer to it) and renames that leave the
// text of other objects alone.
template <class Work>
void RunTableDdl(Session& s, Work&& work) {
  s.Commit();
  auto pragmas = [&](bool changing) {
    sqlite3_exec(s.Db(), changing ? "PRAGMA foreign_keys=OFF; PRAGMA legacy_alter_table=ON"
                                  : "PRAGMA foreign_keys=ON; PRAGMA legacy_alter_table=OFF",
                 nullptr, nullptr, nullptr);
  };
  pragmas(true);
  try {
    s.BeginWrite();
    try {
      work();
      s.Commit();
    } catch (...) {
      s.Rollback();
      throw;
    }
  } catch (...) {
    pragmas(false);
    s.Data().BumpCatalog();
    throw;
  }
  pragmas(false);
  s.Data().BumpCatalog();
}

bool HasRows(Session& s, const std::string& sql) {
  SqlStatement q(s.Db(), sql);
  bool found = q.Step();
  if (q.Failed()) s.RaiseSqlite(q.Failed());
  return found;
}

std::string NotAllNull(const std::vector<std::string>& columns, const char* joiner) {
  std::string out;
  for (size_t i = 0; i < columns.size(); ++i) out += (i ? joiner : "") + QuoteName(columns[i]) + " IS NOT NULL";
  return out;
}

// The rows of the table must keep a new constraint.
void Validate(Session& s, const TableShape& shape, const ShapeConstraint& c) {
  std::string table = QuoteName(shape.sqliteName);
  std::string named = shape.owner + "." + c.name;
  if (c.type == "P") {
    std::string nulls;
    for (size_t i = 0; i < c.columns.size(); ++i) nulls += (i ? " OR " : "") + QuoteName(c.columns[i]) + " IS NULL";
    if (HasRows(s, "SELECT 1 FROM " + table + " WHERE " + nulls)) Raise(1449);
  }
  if (c.type == "P" || c.type == "U") {
    if (HasRows(s, "SELECT 1 FROM " + table + " WHERE " + NotAllNull(c.columns, " OR ") + " GROUP BY " +
                       JoinNames(c.columns, true) + " HAVING count(*) > 1"))
      Raise(c.type == "P" ? 2437 : 2299, {named});
  } else if (c.type == "C") {
    if (HasRows(s, "SELECT 1 FROM " + table + " WHERE NOT (" + CheckSql(s, shape, c.condition) + ")")) Raise(2293, {named});
  } else if (c.type == "R") {
    std::string match;
    for (size_t i = 0; i < c.columns.size(); ++i)
      match += (i ? " AND " : "") + std::string("p.") + QuoteName(c.fk.parentColumns[i]) + " = t." + QuoteName(c.columns[i]);
    std::string present;
    for (size_t i = 0; i < c.columns.size(); ++i) present += (i ? " AND " : "") + std::string("t.") + QuoteName(c.columns[i]) + " IS NOT NULL";
    if (HasRows(s, "SELECT 1 FROM " + table + " t WHERE " + present + " AND NOT EXISTS (SELECT 1 FROM " +
                       QuoteName(c.fk.parentSqlite) + " p WHERE " + match + ")"))
      Raise(2298, {named});
  }
}

bool ColumnEmpty(Session& s, const TableShape& shape, const std::string& column) {
  return !HasRows(s, "SELECT 1 FROM " + QuoteName(shape.sqliteName) + " WHERE " + QuoteName(column) + " IS NOT NULL");
}

// The column names a condition's text names.
std::set<std::string> NamedColumns(const TableShape& shape, const std::string& condition) {
  std::set<std::string> out;
  for (const Token& t : Tokenize(condition)) {
    std::string name = t.kind == TokenKind::QuotedIdentifier ? t.text : t.kind == TokenKind::Identifier ? t.upper : "";
    for (const ShapeColumn& c : shape.columns)
      if (!name.empty() && c.column.name == name) out.insert(name);
  }
  return out;
}

// A condition's text with a column named anew.
std::string RenamedInCondition(const std::string& condition, const std::string& from, const std::string& to) {
  std::string out;
  size_t at = 0;
  bool plain = !to.empty() && std::all_of(to.begin(), to.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
  }) && to[0] >= 'A' && to[0] <= 'Z';
  for (const Token& t : Tokenize(condition)) {
    bool match = (t.kind == TokenKind::Identifier && t.upper == from) || (t.kind == TokenKind::QuotedIdentifier && t.text == from);
    if (!match) continue;
    size_t offset = static_cast<size_t>(t.offset);
    size_t length = t.kind == TokenKind::QuotedIdentifier ? t.text.size() + 2 : t.text.size();
    out += condition.substr(at, offset - at) + (plain ? to : "\"" + to + "\"");
    at = offset + length;
  }
  return out + condition.substr(at);
}

struct PendingConstraint {
  ShapeConstraint constraint;
  int offset = -1;
};

// An out-of-line constraint: [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE
// (...) | CHECK (...) | FOREIGN KEY (...) REFERENCES ...
PendingConstraint ParseTableConstraint(Session& s, TokenReader& r, const std::string& text, bool temporary) {
  PendingConstraint p;
  p.offset = r.Peek().offset;
  ShapeConstraint& c = p.constraint;
  if (r.Accept("CONSTRAINT")) c.name = r.Name();
  if (r.Accept("PRIMARY")) {
    r.Expect("KEY", 905);
    c.type = "P";
    c.columns = NameList(r);
  } else if (r.Accept("UNIQUE")) {
    c.type = "U";
    c.columns = NameList(r);
  } else if (r.Accept("CHECK")) {
    c.type = "C";
    r.Expect("(", 906);
    size_t from = r.pos;
    int depth = 1;
    while (depth > 0) {
      if (r.AtEnd()) r.Fail(907);
      if (r.At("(")) ++depth;
      if (r.At(")")) --depth;
      ++r.pos;
    }
    c.condition = SourceText(r.tokens, from, r.pos - 1, text);
  } else if (r.Accept("FOREIGN")) {
    r.Expect("KEY", 905);
    c.type = "R";
    c.columns = NameList(r);
    r.Expect("REFERENCES", 905);
    if (temporary) Raise(14455, {}, p.offset);
    c.fk = ParseReferences(s, r, c.columns);
  } else {
    r.Fail(902);
  }
  return p;
}

// Adds a constraint to the shape after checking it against the others and
// the rows.
void AddToShape(Session& s, TableShape& shape, PendingConstraint p) {
  ShapeConstraint& c = p.constraint;
  for (const std::string& column : c.columns)
    if (!FindColumn(shape, column)) Raise(904, {"\"" + column + "\""}, p.offset);
  if (c.type == "C") CheckSql(s, shape, c.condition);  // names only its table's columns
  for (const ShapeConstraint& other : shape.constraints) {
    if (c.type == "P" && other.type == "P") Raise(2260, {}, p.offset);
    if ((c.type == "P" || c.type == "U") && (other.type == "P" || other.type == "U") && other.columns == c.columns)
      Raise(2261, {}, p.offset);
  }
  if (c.name.empty()) c.name = NextConstraintName(s);
  SqlStatement taken(s.Db(), "SELECT 1 FROM ora_constraints WHERE owner = ? AND constraint_name = ?");
  taken.Bind(1, shape.owner).Bind(2, c.name);
  if (taken.Step()) Raise(2264, {}, p.offset);
  for (const ShapeConstraint& other : shape.constraints)
    if (other.name == c.name) Raise(2264, {}, p.offset);
  Validate(s, shape, c);
  if (c.type == "P")
    for (const std::string& column : c.columns) FindColumn(shape, column)->column.notNull = true;
  shape.constraints.push_back(std::move(c));
  shape.rebuild = true;
}

// A column definition of ADD: name type [DEFAULT expr] [inline constraints].
void AddColumn(Session& s, TokenReader& r, const std::string& text, TableShape& shape,
               std::vector<PendingConstraint>& constraints) {
  const Token& start = r.Peek();
  ShapeColumn c;
  c.column.name = r.Name(904);
  if (FindColumn(shape, c.column.name)) Raise(1430, {}, start.offset);
  if (!ParseObjectColumnType(s, r, c.column.type)) c.column.type = ParseColumnType(r.tokens, r.pos);
  c.copy = "NULL";
  if (r.Accept("DEFAULT")) {
    size_t from = r.pos;
    int depth = 0;
    while (!r.AtEnd() && !(depth == 0 && (r.At(",") || r.At(")") || r.At("NOT") || r.At("NULL") || r.At("CONSTRAINT") ||
                                          r.At("PRIMARY") || r.At("UNIQUE") || r.At("CHECK") || r.At("REFERENCES")))) {
      if (r.At("(")) ++depth;
      if (r.At(")")) --depth;
      ++r.pos;
    }
    if (r.pos == from) r.Fail(936);
    c.column.defaultText = SourceText(r.tokens, from, r.pos, text);
    // The rows there are take the default, as a row inserted now would.
    SqlTranslation value = TranslateExpression(s, r.tokens, from, r.pos);
    c.copy = StoreExpression("(" + value.sql + ")", c.column.type);
  }
  while (true) {
    std::string inlineName;
    int offset = r.Peek().offset;
    if (r.Accept("CONSTRAINT")) inlineName = r.Name();
    if (r.Accept("NOT")) {
      r.Expect("NULL", 908);
      c.column.notNull = true;
    } else if (r.Accept("NULL")) {
    } else if (r.Accept("PRIMARY") || r.Accept("UNIQUE")) {
      bool primary = r.tokens[r.pos - 1].Is("PRIMARY");
      if (primary) r.Expect("KEY", 905);
      PendingConstraint p;
      p.offset = offset;
      p.constraint.name = inlineName;
      p.constraint.type = primary ? "P" : "U";
      p.constraint.columns = {c.column.name};
      constraints.push_back(std::move(p));
    } else if (r.Accept("CHECK")) {
      r.pos -= 1;
      PendingConstraint p = ParseTableConstraint(s, r, text, false);
      p.offset = offset;
      p.constraint.name = inlineName;
      constraints.push_back(std::move(p));
    } else if (r.Accept("REFERENCES")) {
      if (!shape.temporary.empty()) Raise(14455, {}, offset);
      PendingConstraint p;
      p.offset = offset;
      p.constraint.name = inlineName;
      p.constraint.type = "R";
      p.constraint.columns = {c.column.name};
      p.constraint.fk = ParseReferences(s, r, {c.column.name});
      constraints.push_back(std::move(p));
    } else {
      if (!inlineName.empty()) r.Fail(902);
      break;
    }
  }
  // A mandatory column without a default cannot be given to rows there are.
  if (c.column.notNull && c.column.defaultText.empty() &&
      HasRows(s, "SELECT 1 FROM " + QuoteName(shape.sqliteName) + " LIMIT 1"))
    Raise(1758, {}, start.offset);
  if (c.column.notNull && !c.column.defaultText.empty() &&
      HasRows(s, "SELECT 1 FROM " + QuoteName(shape.sqliteName) + " WHERE " + c.copy + " IS NULL LIMIT 1"))
    Raise(1758, {}, start.offset);
  shape.columns.push_back(std::move(c));
  shape.rebuild = true;
}

bool IsTextType(OraTypeCode code) { return code == OraTypeCode::Varchar2 || code == OraTypeCode::Char; }

// A column change of MODIFY: name [type] [DEFAULT expr] [NULL | NOT NULL].
void ModifyColumn(Session& s, TokenReader& r, TableShape& shape, const std::string& text) {
  const Token& start = r.Peek();
  std::string name = r.Name(904);
  ShapeColumn* c = FindColumn(shape, name);
  if (!c) Raise(904, {"\"" + name + "\""}, start.offset);
  bool changed = false;
  if (!r.At("DEFAULT") && !r.At("NOT") && !r.At("NULL") && !r.At("CONSTRAINT") && !r.At(",") && !r.At(")") && !r.AtEnd()) {
    const Token& typeStart = r.Peek();
    OraType type;
    if (!ParseObjectColumnType(s, r, type)) type = ParseColumnType(r.tokens, r.pos);
    OraType old = c->column.type;
    bool empty = ColumnEmpty(s, shape, name);
    if (type.code != old.code || type.IsUserType() || old.IsUserType()) {
      bool textChange = IsTextType(type.code) && IsTextType(old.code);
      if (!empty && !textChange) Raise(1439, {}, typeStart.offset);
    }
    if (!empty && (type.code == OraTypeCode::Number && old.code == OraTypeCode::Number)) {
      bool narrower = (type.precision != 0 && (old.precision == 0 || type.precision - type.scale < old.precision - old.scale)) ||
                      type.scale < old.scale;
      if (narrower) Raise(1440, {}, typeStart.offset);
    }
    if (!empty && (IsTextType(type.code) || type.code == OraTypeCode::Raw) && type.size < old.size) {
      std::string length = type.code == OraTypeCode::Raw ? "length(" : "length(";
      if (HasRows(s, "SELECT 1 FROM " + QuoteName(shape.sqliteName) + " WHERE " + length + QuoteName(name) + ") > " +
                         std::to_string(type.code == OraTypeCode::Raw ? type.size * 2 : type.size)))
        Raise(1441, {}, typeStart.offset);
    }
    c->column.type = type;
    // Values there are take the new type's form (CHAR values are padded).
    if (!empty && type.code == OraTypeCode::Char) c->copy = StoreExpression(QuoteName(name), type);
    changed = true;
  }
  if (r.Accept("DEFAULT")) {
    size_t from = r.pos;
    int depth = 0;
    while (!r.AtEnd() && !(depth == 0 && (r.At(",") || r.At(")") || r.At("NOT") || r.At("NULL") || r.At("CONSTRAINT")))) {
      if (r.At("(")) ++depth;
      if (r.At(")")) --depth;
      ++r.pos;
    }
    if (r.pos == from) r.Fail(936);
    TranslateExpression(s, r.tokens, from, r.pos);  // validates it now
    std::string written = SourceText(r.tokens, from, r.pos, text);
    c->column.defaultText = written == "NULL" || written == "null" ? std::string() : written;
    changed = true;
  }
  if (r.Accept("CONSTRAINT")) r.Name();
  if (r.Accept("NOT")) {
    r.Expect("NULL", 908);
    if (c->column.notNull) Raise(1442, {}, start.offset);
    if (HasRows(s, "SELECT 1 FROM " + QuoteName(shape.sqliteName) + " WHERE " + QuoteName(name) + " IS NULL"))
      Raise(2296, {shape.owner + "."});
    c->column.notNull = true;
    changed = true;
  } else if (r.Accept("NULL")) {
    if (!c->column.notNull) Raise(1451, {}, start.offset);
    for (const ShapeConstraint& k : shape.constraints)
      if (k.type == "P" && std::find(k.columns.begin(), k.columns.end(), name) != k.columns.end())
        Raise(1451, {}, start.offset);
    c->column.notNull = false;
    changed = true;
  }
  if (!changed) r.Fail(r.AtEnd() ? 905 : 902);
  shape.rebuild = true;
}

// The constraints that name the column, with whether each names others too.
void DropColumn(Session& s, TableShape& shape, const std::string& name, bool cascade, int offset) {
  if (!FindColumn(shape, name)) Raise(904, {"\"" + name + "\""}, offset);
  if (shape.columns.size() == 1) Raise(12983, {}, offset);
  std::vector<ShapeConstraint> kept;
  for (ShapeConstraint& c : shape.constraints) {
    std::set<std::string> named(c.columns.begin(), c.columns.end());
    if (c.type == "C") named = NamedColumns(shape, c.condition);
    if (!named.count(name)) {
      kept.push_back(std::move(c));
      continue;
    }
    if (named.size() > 1 && !cascade) Raise(12991, {}, offset);
    if (c.type == "P" || c.type == "U") {
      // A key other tables' foreign keys refer to stays unless CASCADE CONSTRAINTS.
      SqlStatement children(s.Db(),
                            "SELECT o.owner, o.object_name, group_concat(f.\"from\", ',') FROM ora_objects o, "
                            "pragma_foreign_key_list(o.sqlite_name) f WHERE o.object_type = 'TABLE' AND f.\"table\" = ? "
                            "GROUP BY o.owner, o.object_name, f.id");
      children.Bind(1, shape.sqliteName);
      bool referenced = false;
      while (children.Step()) referenced = referenced || !(children.Text(0) == shape.owner && children.Text(1) == shape.name);
      if (referenced && !cascade) Raise(12992, {}, offset);
      if (referenced) Raise(3001, {}, offset);  // dropping other tables' foreign keys is not offered here
    }
    if (c.byIndex) {
      SqlStatement drop(s.Db(), "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'");
      drop.Bind(1, shape.owner).Bind(2, c.name).Run();
    }
  }
  shape.constraints = std::move(kept);
  // Indexes over the column go with it.
  std::vector<std::pair<std::string, std::string>> indexes;
  for (auto& [index, sql] : shape.indexes) {
    bool uses = false;
    SqlStatement cols(s.Db(), "SELECT name FROM pragma_index_info(?)");
    cols.Bind(1, index);
    while (cols.Step()) uses = uses || cols.Text(0) == name;
    if (!uses) {
      indexes.push_back({index, sql});
      continue;
    }
    size_t dot = index.find('.');
    SqlStatement drop(s.Db(), "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'");
    drop.Bind(1, index.substr(0, dot)).Bind(2, index.substr(dot + 1)).Run();
    SqlStatement key(s.Db(), "DELETE FROM ora_constraints WHERE owner = ? AND constraint_name = ? AND table_name = ?");
    key.Bind(1, shape.owner).Bind(2, index.substr(dot + 1)).Bind(3, shape.name).Run();
    for (auto it = shape.constraints.begin(); it != shape.constraints.end();)
      it = it->byIndex && it->name == index.substr(dot + 1) ? shape.constraints.erase(it) : it + 1;
  }
  shape.indexes = std::move(indexes);
  shape.columns.erase(std::remove_if(shape.columns.begin(), shape.columns.end(),
                                     [&](const ShapeColumn& c) { return c.column.name == name; }),
                      shape.columns.end());
  SqlStatement comment(s.Db(), "DELETE FROM ora_comments WHERE owner = ? AND table_name = ? AND column_name = ?");
  comment.Bind(1, shape.owner).Bind(2, shape.name).Bind(3, name).Run();
  shape.rebuild = true;
}

// Whether other tables' foreign keys refer to the key `c` of the table.
bool KeyReferenced(Session& s, const TableShape& shape, const ShapeConstraint& c) {
  SqlStatement q(s.Db(),
                 "SELECT 1 FROM ora_objects o, pragma_foreign_key_list(o.sqlite_name) f WHERE o.object_type = 'TABLE' "
                 "AND f.\"table\" = ? AND NOT (o.owner = ? AND o.object_name = ?) GROUP BY o.owner, o.object_name, f.id "
                 "HAVING group_concat(f.\"to\", ',') = ?");
  q.Bind(1, shape.sqliteName).Bind(2, shape.owner).Bind(3, shape.name).Bind(4, JoinNames(c.columns, false));
  if (q.Step()) return true;
  q.Reset();
  for (const ShapeConstraint& other : shape.constraints)
    if (other.type == "R" && other.fk.parentSqlite == shape.sqliteName && other.fk.parentColumns == c.columns) return true;
  return false;
}

void DropConstraint(Session& s, TableShape& shape, const std::string& name, const std::string& type,
                    const std::vector<std::string>& columns, bool cascade, int offset) {
  auto it = std::find_if(shape.constraints.begin(), shape.constraints.end(), [&](const ShapeConstraint& c) {
    if (!name.empty()) return c.name == name;
    return c.type == type && (type == "P" || c.columns == columns);
  });
  if (it == shape.constraints.end() || it->byIndex) {
    if (type == "P") Raise(2441, {}, offset);
    if (type == "U") Raise(2442, {}, offset);
    Raise(2443, {}, offset);
  }
  if ((it->type == "P" || it->type == "U") && KeyReferenced(s, shape, *it)) {
    if (!cascade) Raise(2273, {}, offset);
    std::string key = it->name;
    // The table's own foreign keys on the key go with it; other tables' are not dropped here.
    for (auto fk = shape.constraints.begin(); fk != shape.constraints.end();) {
      bool own = fk->type == "R" && fk->fk.parentSqlite == shape.sqliteName && fk->fk.parentColumns == it->columns;
      fk = own ? shape.constraints.erase(fk) : fk + 1;
    }
    it = std::find_if(shape.constraints.begin(), shape.constraints.end(),
                      [&](const ShapeConstraint& c) { return c.name == key; });
    if (KeyReferenced(s, shape, *it)) Raise(3001, {}, offset);
  }
  shape.constraints.erase(it);
  shape.rebuild = true;
}

// The table's triggers compile again when they next fire: what they name
// may have changed with it (ORA-04098 then when they no longer compile).
void InvalidateTableTriggers(Session& s, const std::string& owner, const std::string& table) {
  SqlStatement q(s.Db(),
                 "UPDATE ora_objects SET status = 'INVALID' WHERE object_type = 'TRIGGER' AND EXISTS (SELECT 1 FROM "
                 "ora_triggers t WHERE t.owner = ora_objects.owner AND t.trigger_name = ora_objects.object_name AND "
                 "t.table_owner = ? AND t.table_name = ?)");
  q.Bind(1, owner).Bind(2, table).Run();
}

void RenameGrants(Session& s, const std::string& owner, const std::string& from, const std::string& to) {
  SqlStatement grants(s.Db(), "UPDATE ora_privileges SET object_name = ? WHERE owner = ? AND object_name = ? AND directory = 0");
  grants.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
}

// Whether a select item's name can be a column's without an alias.
bool PlainColumnName(const std::string& name) {
  if (name.empty()) return false;
  unsigned char first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first >= 0x80)) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    unsigned char u = static_cast<unsigned char>(ch);
    return std::isalnum(u) || u >= 0x80 || u == '_' || u == '$' || u == '#';
  });
}

}  // namespace

void RenameTable(Session& s, const std::string& owner, const std::string& from, const std::string& to) {
  TableShape shape = LoadShape(s, owner, from);
  std::string sqliteName = owner + "." + to;
  if (!shape.temporary.empty()) {
    if (TemporaryTableInUse(s, shape.sqliteName)) Raise(14450);
    DropSessionTemporary(s, shape.sqliteName);
    sqliteName = NewTemporarySqliteName(s, owner, to);
  } else {
    // Other tables' foreign keys follow the table (SQLite's foreign keys
    // are on), while views keep the name they were written with and, as a
    // server's would, no longer work.
    Exec(s, "PRAGMA legacy_alter_table=ON");
    try {
      Exec(s, "ALTER TABLE " + QuoteName(shape.sqliteName) + " RENAME TO " + QuoteName(sqliteName));
    } catch (...) {
      sqlite3_exec(s.Db(), "PRAGMA legacy_alter_table=OFF", nullptr, nullptr, nullptr);
      throw;
    }
    Exec(s, "PRAGMA legacy_alter_table=OFF");
  }
  SqlStatement object(s.Db(),
                      "UPDATE ora_objects SET object_name = ?, sqlite_name = ?, last_ddl_time = ? WHERE owner = ? AND "
                      "object_name = ? AND object_type = 'TABLE'");
  object.Bind(1, to).Bind(2, sqliteName).Bind(3, OraDate::Now().ToStorage()).Bind(4, owner).Bind(5, from).Run();
  for (const char* table : {"ora_columns", "ora_constraints", "ora_comments"}) {
    SqlStatement q(s.Db(), std::string("UPDATE ") + table + " SET table_name = ? WHERE owner = ? AND table_name = ?");
    q.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
  }
  SqlStatement triggers(s.Db(), "UPDATE ora_triggers SET table_name = ? WHERE table_owner = ? AND table_name = ?");
  triggers.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
  InvalidateTableTriggers(s, owner, to);
  SqlStatement indexes(s.Db(), "UPDATE ora_objects SET definition = ? WHERE object_type = 'INDEX' AND definition = ?");
  indexes.Bind(1, owner + "." + to).Bind(2, owner + "." + from).Run();
  RenameGrants(s, owner, from, to);
}

void AlterTable(Session& s, TokenReader& r, const std::string& text) {
  const Token& start = r.Peek();
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::optional<TableRef> table = FindTable(s, schema, name);
  if (!table || !table->isTable) Raise(942, {}, start.offset);
  if (table->owner != s.Schema() && !s.IsAdministrator()) RequirePrivilege(s, table->owner, table->name, "ALTER", 942, start.offset);
  std::string owner = table->owner;
  name = table->name;
  if (r.Accept("RENAME")) {
    if (r.Accept("TO")) {
      const Token& target = r.Peek();
      std::string to = r.Name();
      if (r.At(".")) r.Fail(14047);
      r.ExpectEnd();
      RunDdl(s, [&] {
        try {
          CheckNameFree(s, owner, to);
        } catch (const OraError& e) {
          throw OraError(e.Code(), e.Message(), target.offset);
        }
        RenameTable(s, owner, name, to);
        InvalidateDependants(s, owner, name, "TABLE");
      });
      return;
    }
    bool column = r.Accept("COLUMN");
    if (!column) r.Expect("CONSTRAINT", 1735);
    const Token& what = r.Peek();
    std::string from = r.Name(904);
    r.Expect("TO", 905);
    const Token& target = r.Peek();
    std::string to = r.Name(904);
    r.ExpectEnd();
    RunTableDdl(s, [&] {
      TableShape shape = LoadShape(s, owner, name);
      if (column) {
        ShapeColumn* c = FindColumn(shape, from);
        if (!c) Raise(904, {"\"" + from + "\""}, what.offset);
        if (FindColumn(shape, to)) Raise(957, {}, target.offset);
        c->column.name = to;
        c->copy = QuoteName(from);
        for (ShapeConstraint& k : shape.constraints) {
          std::replace(k.columns.begin(), k.columns.end(), from, to);
          std::replace(k.fk.columns.begin(), k.fk.columns.end(), from, to);
          if (k.fk.parentSqlite == shape.sqliteName)
            std::replace(k.fk.parentColumns.begin(), k.fk.parentColumns.end(), from, to);
          if (k.type == "C") k.condition = RenamedInCondition(k.condition, from, to);
        }
        for (auto& [index, sql] : shape.indexes) {
          size_t on = sql.find(" ON ");
          std::string head = sql.substr(0, on), tail = on == std::string::npos ? "" : sql.substr(on);
          for (size_t at = tail.find(QuoteName(from)); at != std::string::npos; at = tail.find(QuoteName(from), at + 1))
            tail.replace(at, QuoteName(from).size(), QuoteName(to));
          sql = head + tail;
        }
        SqlStatement comment(s.Db(), "UPDATE ora_comments SET column_name = ? WHERE owner = ? AND table_name = ? AND column_name = ?");
        comment.Bind(1, to).Bind(2, owner).Bind(3, name).Bind(4, from).Run();
      } else {
        auto it = std::find_if(shape.constraints.begin(), shape.constraints.end(),
                               [&](const ShapeConstraint& k) { return k.name == from; });
        if (it == shape.constraints.end() || it->byIndex) Raise(2250, {}, what.offset);
        SqlStatement taken(s.Db(), "SELECT 1 FROM ora_constraints WHERE owner = ? AND constraint_name = ?");
        taken.Bind(1, owner).Bind(2, to);
        if (taken.Step()) Raise(2264, {}, target.offset);
        it->name = to;
      }
      SaveShapeCatalog(s, shape);
      Rebuild(s, shape);
      InvalidateDependants(s, owner, name, "TABLE");
      InvalidateTableTriggers(s, owner, name);
    });
    return;
  }
  if (!r.At("ADD") && !r.At("MODIFY") && !r.At("DROP")) r.Fail(1735);
  RunTableDdl(s, [&] {
    TableShape shape = LoadShape(s, owner, name);
    if (r.Accept("ADD")) {
      std::vector<PendingConstraint> constraints;
      bool grouped = r.Accept("(");
      do {
        if (r.At("CONSTRAINT") || r.At("PRIMARY") || r.At("UNIQUE") || r.At("CHECK") || r.At("FOREIGN"))
          constraints.push_back(ParseTableConstraint(s, r, text, !shape.temporary.empty()));
        else
          AddColumn(s, r, text, shape, constraints);
      } while (grouped && r.Accept(","));
      if (grouped) r.Expect(")", 907);
      r.ExpectEnd();
      for (PendingConstraint& p : constraints) AddToShape(s, shape, std::move(p));
    } else if (r.Accept("MODIFY")) {
      if (r.At("CONSTRAINT") || r.At("PRIMARY") || r.At("UNIQUE")) r.Fail(3001);
      bool grouped = r.Accept("(");
      do ModifyColumn(s, r, shape, text);
      while (grouped && r.Accept(","));
      if (grouped) r.Expect(")", 907);
      r.ExpectEnd();
    } else if (r.Accept("DROP")) {
      int offset = r.Peek().offset;
      if (r.Accept("COLUMN")) {
        std::string column = r.Name(904);
        bool cascade = r.Accept("CASCADE") && (r.Expect("CONSTRAINTS", 905), true);
        r.ExpectEnd();
        DropColumn(s, shape, column, cascade, offset);
      } else if (r.At("(")) {
        std::vector<std::string> columns = NameList(r);
        bool cascade = r.Accept("CASCADE") && (r.Expect("CONSTRAINTS", 905), true);
        r.ExpectEnd();
        if (columns.size() >= shape.columns.size()) Raise(12983, {}, offset);
        for (const std::string& column : columns) DropColumn(s, shape, column, cascade, offset);
      } else if (r.Accept("CONSTRAINT")) {
        std::string constraint = r.Name();
        bool cascade = r.Accept("CASCADE");
        r.ExpectEnd();
        DropConstraint(s, shape, constraint, "", {}, cascade, offset);
      } else if (r.Accept("PRIMARY")) {
        r.Expect("KEY", 905);
        bool cascade = r.Accept("CASCADE");
        r.ExpectEnd();
        DropConstraint(s, shape, "", "P", {}, cascade, offset);
      } else if (r.Accept("UNIQUE")) {
        std::vector<std::string> columns = NameList(r);
        bool cascade = r.Accept("CASCADE");
        r.ExpectEnd();
        DropConstraint(s, shape, "", "U", columns, cascade, offset);
      } else {
        r.Fail(905);
      }
    } else {
      r.Fail(1735);
    }
    SaveShapeCatalog(s, shape);
    if (shape.rebuild) Rebuild(s, shape);
    InvalidateDependants(s, owner, name, "TABLE");
    InvalidateTableTriggers(s, owner, name);
  });
}

bool IsCreateTableAsSelect(const TokenReader& reader) {
  TokenReader r = reader;
  std::string schema, name;
  try {
    r.QualifiedName(schema, name);
    if (r.At("(")) r.SkipGroup();
    if (r.Accept("ON")) {
      if (!r.Accept("COMMIT")) return false;
      if (!r.Accept("PRESERVE")) r.Accept("DELETE");
      r.Accept("ROWS");
    }
  } catch (const OraError&) {
    return false;
  }
  return r.At("AS");
}

void CreateTableAsSelect(Session& s, TokenReader& r, bool temporary) {
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  std::vector<std::string> names;
  std::vector<bool> notNull;
  if (r.Accept("(")) {
    do {
      names.push_back(r.Name(904));
      bool mandatory = false;
      if (r.Accept("NOT")) {
        r.Expect("NULL", 908);
        mandatory = true;
      } else if (r.Accept("NULL")) {
      } else if (!r.At(",") && !r.At(")")) {
        r.Fail(r.Peek().kind == TokenKind::Identifier ? 1773 : 907);
      }
      notNull.push_back(mandatory);
    } while (r.Accept(","));
    r.Expect(")", 907);
  }
  std::string duration = "DELETE";
  if (r.Accept("ON")) {
    if (!temporary) r.Fail(922);
    r.Expect("COMMIT", 905);
    if (r.Accept("PRESERVE")) duration = "PRESERVE";
    else r.Expect("DELETE", 905);
    r.Expect("ROWS", 905);
  }
  r.Expect("AS", 905);
  size_t from = r.pos;
  SqlTranslation q = TranslateSql(s, r.tokens, from, r.lastIndex, false, false);
  if (q.kind != SqlKind::Query || q.forUpdate) Raise(928, {}, r.tokens[from].offset);
  if (!q.params.empty()) Raise(1027);
  if (!names.empty() && names.size() != q.columns.size()) Raise(1730);
  TableShape shape;
  shape.owner = owner;
  shape.name = name;
  for (size_t i = 0; i < q.columns.size(); ++i) {
    const ColumnDesc& d = q.columns[i];
    ShapeColumn c;
    if (names.empty()) {
      if (!PlainColumnName(d.name)) Raise(998, {}, r.tokens[from].offset);
      c.column.name = d.name;
    } else {
      c.column.name = names[i];
    }
    for (const ShapeColumn& other : shape.columns)
      if (other.column.name == c.column.name) Raise(957, {}, r.tokens[from].offset);
    c.column.type = d.type;
    if (d.type.IsNestedCursor() || d.type.IsRefCursor()) Raise(22902, {}, r.tokens[from].offset);
    if ((IsTextType(d.type.code) || d.type.code == OraTypeCode::Raw) && d.type.size <= 0) Raise(1723);
    c.column.notNull = !d.nullable || (!notNull.empty() && notNull[i]);
    c.copy = QuoteName(c.column.name);
    shape.columns.push_back(std::move(c));
  }
  RunDdl(s, [&] {
    CheckNameFree(s, owner, name);
    std::string sqliteName = owner + "." + name;
    std::string body = TableBody(s, shape);
    if (temporary) {
      sqliteName = NewTemporarySqliteName(s, owner, name);
      AddObject(s, owner, name, "TABLE", sqliteName, TemporaryDefinition(duration, body));
      EnsureTemporaryTable(s, sqliteName, TemporaryDefinition(duration, body));
    } else {
      Exec(s, "CREATE TABLE " + QuoteName(sqliteName) + " " + body);
      AddObject(s, owner, name, "TABLE", sqliteName);
    }
    SaveShapeCatalog(s, shape);
    std::string list, values;
    for (size_t i = 0; i < shape.columns.size(); ++i) {
      list += (i ? ", " : "") + QuoteName(shape.columns[i].column.name);
      values += (i ? ", " : "") + std::string("c") + std::to_string(i + 1);
    }
    std::string aliases;
    for (size_t i = 0; i < shape.columns.size(); ++i) aliases += (i ? ", c" : "c") + std::to_string(i + 1);
    // A NOT NULL column refuses a NULL the query gives, as an insert would.
    Exec(s, "INSERT INTO " + QuoteName(sqliteName) + " (" + list + ") SELECT " + values + " FROM (WITH q(" + aliases +
                ") AS (" + q.sql + ") SELECT * FROM q)",
         StatementAction::Insert, sqliteName);
  });
}

}  // namespace ddl
}  // namespace ocisub
