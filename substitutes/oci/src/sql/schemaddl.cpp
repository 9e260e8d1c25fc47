// The everyday DDL of schema scripts beyond creating and dropping: global
// temporary tables, ALTER INDEX and ALTER SEQUENCE, COMMENT, RENAME,
// ANALYZE and private synonyms.
#include <sqlite3.h>

#include <cstdlib>

#include "database/catalog.h"
#include "database/database.h"
#include "database/privileges.h"
#include "database/session.h"
#include "database/temporarytables.h"
#include "errors/oraerror.h"
#include "plsql/plsql.h"
#include "sql/ddlcommon.h"
#include "sql/sqlstatement.h"
#include "values/oradate.h"

namespace ocisub {
namespace ddl {

namespace {

// Carries out schema statements by keeping two records in step: the ora_ catalog tables and the
// objects SQLite itself holds. RunSchemaDdl hands the tokens to DispatchSchemaDdl, which picks a
// handler by the leading words or returns false for a statement it does not take. The handlers
// defined here read their statement to its end first and make their changes inside RunDdl, so a
// syntax fault surfaces before anything is written. On an error, RunSchemaDdl decides by its code
// whether the open transaction is committed.
constexpr ub2 kFnCreateTableCode = 1;

// The object type of the schema's object of that name among those RENAME
// and synonyms deal with; empty when none.
std::string ObjectTypeOf(Session& s, const std::string& owner, const std::string& name) {
  // A package body shares its package's name, and indexes and triggers may share a name with a
  // table, so they are left out to keep the answer to one type.
  SqlStatement q(s.Db(),
                 "SELECT object_type FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type NOT IN "
                 "('INDEX', 'PACKAGE BODY', 'TRIGGER')");
  q.Bind(1, owner).Bind(2, name);
  return q.Step() ? q.Text(0) : std::string();
}

void RenameObjectRow(Session& s, const std::string& owner, const std::string& from, const std::string& to,
                     const std::string& type, const std::string& sqliteName) {
  // The type is part of the condition, so an index or trigger of the same name keeps its row.
  SqlStatement q(s.Db(),
                 "UPDATE ora_objects SET object_name = ?, sqlite_name = ?, last_ddl_time = ? WHERE owner = ? "
                 "AND object_name = ? AND object_type = ?");
  q.Bind(1, to);
  // Sequences and synonyms have no SQLite object of their own, so their sqlite_name is NULL.
  if (sqliteName.empty()) q.BindNull(2);
  else q.Bind(2, sqliteName);
  q.Bind(3, OraDate::Now().ToStorage()).Bind(4, owner).Bind(5, from).Bind(6, type).Run();
}

// The statement SQLite keeps for a view or index, made under another name.
std::string SqliteDefinition(Session& s, const std::string& sqliteName) {
  SqlStatement q(s.Db(), "SELECT sql FROM sqlite_master WHERE name = ?");
  q.Bind(1, sqliteName);
  // The catalog listed the object, so its absence here means the two records disagree, which is an
  // internal error.
  if (!q.Step()) Raise(600, {"no SQLite object " + sqliteName});
  return q.Text(0);
}

std::string WithNewName(const std::string& sql, const std::string& from, const std::string& to) {
  size_t at = sql.find(QuoteName(from));
  if (at == std::string::npos) Raise(600, {"no name " + from + " in " + sql});
  return sql.substr(0, at) + QuoteName(to) + sql.substr(at + QuoteName(from).size());
}

void RenameView(Session& s, const std::string& owner, const std::string& from, const std::string& to) {
  std::string oldSqlite = owner + "." + from, newSqlite = owner + "." + to;
  // The definition must be read before the DROP, which removes it from sqlite_master.
  std::string sql = WithNewName(SqliteDefinition(s, oldSqlite), oldSqlite, newSqlite);
  Exec(s, "DROP VIEW " + QuoteName(oldSqlite));
  Exec(s, sql);
  RenameObjectRow(s, owner, from, to, "VIEW", newSqlite);
  // The view's columns and comments are filed under its name and would be lost to it if they did
  // not follow. A table name cannot be a bound parameter, hence the joined text.
  for (const char* table : {"ora_columns", "ora_comments"}) {
    SqlStatement q(s.Db(), std::string("UPDATE ") + table + " SET table_name = ? WHERE owner = ? AND table_name = ?");
    q.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
  }
}

void RenameSequence(Session& s, const std::string& owner, const std::string& from, const std::string& to) {
  // A sequence has a row in ora_objects and one in ora_sequences, and both must carry the new
  // name.
  RenameObjectRow(s, owner, from, to, "SEQUENCE", "");
  SqlStatement q(s.Db(), "UPDATE ora_sequences SET sequence_name = ? WHERE owner = ? AND sequence_name = ?");
  q.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
}

void RenameSynonym(Session& s, const std::string& owner, const std::string& from, const std::string& to) {
  RenameObjectRow(s, owner, from, to, "SYNONYM", "");
  SqlStatement q(s.Db(), "UPDATE ora_synonyms SET synonym_name = ? WHERE owner = ? AND synonym_name = ?");
  q.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
}

// RENAME old TO new: a table, view, sequence or private synonym of the
// session's own schema.
void Rename(Session& s, TokenReader& r) {
  const Token& start = r.Peek();
  std::string from = r.Name();
  // A dot after either name means a schema prefix, which RENAME does not take.
  if (r.At(".")) r.Fail(1765);
  r.Expect("TO", 905);
  const Token& target = r.Peek();
  std::string to = r.Name();
  if (r.At(".")) r.Fail(1765);
  r.ExpectEnd();
  std::string owner = s.Schema();
  RunDdl(s, [&] {
    std::string type = ObjectTypeOf(s, owner, from);
    if (type.empty()) Raise(4043, {from}, start.offset);
    // Other kinds, such as a procedure, get the same answer as a name that does not exist.
    if (type != "TABLE" && type != "VIEW" && type != "SEQUENCE" && type != "SYNONYM") Raise(4043, {from}, start.offset);
    try {
      CheckNameFree(s, owner, to);
    } catch (const OraError& e) {
      // Keeps the code and message but points the error at the new name in the statement.
      throw OraError(e.Code(), e.Message(), target.offset);
    }
    if (type == "TABLE") RenameTable(s, owner, from, to);
    else if (type == "VIEW") RenameView(s, owner, from, to);
    else if (type == "SEQUENCE") RenameSequence(s, owner, from, to);
    else RenameSynonym(s, owner, from, to);
    // Grants are stored by object name, so they move along. The rows marked as directory grants
    // may hold the same name for something else and are left alone.
    SqlStatement grants(s.Db(), "UPDATE ora_privileges SET object_name = ? WHERE owner = ? AND object_name = ? AND directory = 0");
    grants.Bind(1, to).Bind(2, owner).Bind(3, from).Run();
    // Done under the old name, since that is the name the dependants were built on.
    InvalidateDependants(s, owner, from, type);
  });
}

// COMMENT ON TABLE t IS 'text' | COMMENT ON COLUMN t.c IS 'text'; an empty
// text takes the comment away.
void Comment(Session& s, TokenReader& r) {
  r.Expect("ON", 969);
  bool column = false;
  if (r.Accept("COLUMN")) column = true;
  else if (!r.Accept("TABLE")) r.Fail(905);
  const Token& start = r.Peek();
  std::string schema, table, columnName;
  std::vector<std::string> parts{r.Name()};
  while (r.Accept(".")) parts.push_back(r.Name());
  // The number of parts decides what each one means: for a column, EMP.SAL is table and column,
  // and HR.EMP.SAL has the schema in front. A single part lacks its table and is refused with
  // ORA-00904.
  if (column) {
    if (parts.size() < 2 || parts.size() > 3) Raise(904, {"\"" + parts.back() + "\""}, start.offset);
    columnName = parts.back();
    table = parts[parts.size() - 2];
    if (parts.size() == 3) schema = parts[0];
  } else {
    if (parts.size() > 2) r.Fail(933);
    table = parts.back();
    if (parts.size() == 2) schema = parts[0];
  }
  r.Expect("IS", 905);
  if (r.Peek().kind != TokenKind::String) r.Fail(1780);
  std::string text = r.Peek().text;
  // The text was read through Peek, which does not move on, so the reader is stepped past it by
  // hand.
  ++r.pos;
  r.ExpectEnd();
  // From here on the faults concern objects and not the text, so RunSchemaDdl commits when one of
  // them is raised.
  std::optional<TableRef> found = FindTable(s, schema, table);
  if (!found || found->owner == "SYS") Raise(942, {}, start.offset);
  // Another schema's table may be commented on only by an administrator.
  if (found->owner != s.Schema() && !s.IsAdministrator()) Raise(1031, {}, start.offset);
  if (column) {
    bool known = false;
    for (const CatalogColumn& c : found->columns) known = known || c.desc.name == columnName;
    if (!known) Raise(904, {"\"" + columnName + "\""}, start.offset);
  }
  RunDdl(s, [&] {
    // Deleting first makes the insert a replacement, so there is at most one comment for each
    // table or column. For a table's own comment columnName stays blank, and that is the key it is
    // stored under.
    SqlStatement drop(s.Db(), "DELETE FROM ora_comments WHERE owner = ? AND table_name = ? AND column_name = ?");
    drop.Bind(1, found->owner).Bind(2, found->name).Bind(3, columnName).Run();
    if (text.empty()) return;
    SqlStatement add(s.Db(), "INSERT INTO ora_comments VALUES(?, ?, ?, ?)");
    add.Bind(1, found->owner).Bind(2, found->name).Bind(3, columnName).Bind(4, text).Run();
  });
}

// ANALYZE TABLE | INDEX name ...: statistics are not kept, so the
// statement checks its object and its clause and changes nothing.
void Analyze(Session& s, TokenReader& r) {
  bool index = false;
  if (r.Accept("INDEX")) index = true;
  else if (!r.Accept("TABLE")) r.Fail(r.At("CLUSTER") ? 3001 : 905);
  const Token& start = r.Peek();
  std::string schema, name;
  r.QualifiedName(schema, name);
  if (index) {
    std::string owner = schema.empty() ? s.Schema() : schema;
    // A primary or unique key counts as an index of its constraint's name, though it need not have
    // an INDEX row in ora_objects.
    SqlStatement q(s.Db(),
                   "SELECT 1 FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'INDEX' UNION ALL "
                   "SELECT 1 FROM ora_constraints WHERE owner = ? AND constraint_name = ? AND constraint_type IN ('P', 'U')");
    q.Bind(1, owner).Bind(2, name).Bind(3, owner).Bind(4, name);
    if (!q.Step()) Raise(1418, {}, start.offset);
  } else {
    std::optional<TableRef> table = FindTable(s, schema, name);
    // FindTable may also return something that is not a table, such as a view, and that is refused
    // like an unknown name.
    if (!table || !table->isTable) Raise(942, {}, start.offset);
  }
  if (r.Accept("COMPUTE") || r.Accept("DELETE")) {
    r.Expect("STATISTICS", 905);
  } else if (r.Accept("ESTIMATE")) {
    r.Expect("STATISTICS", 905);
    if (r.Accept("SAMPLE")) {
      if (r.Peek().kind != TokenKind::Number) r.Fail(2017);
      ++r.pos;
      // The unit is required after a sample size: ROWS is tried first, then PERCENT must follow.
      if (!r.Accept("ROWS")) r.Expect("PERCENT", 905);
    }
  } else if (r.Accept("VALIDATE")) {
    r.Expect("STRUCTURE", 905);
    r.Accept("CASCADE");
  } else {
    r.Fail(905);
  }
  // FOR TABLE / FOR ALL [INDEXED] COLUMNS [SIZE n] / FOR ALL INDEXES
  while (r.Accept("FOR")) {
    // The FOR clauses may be repeated, and each is read in full before the loop looks for the next
    // FOR.
    if (r.Accept("TABLE")) continue;
    r.Expect("ALL", 905);
    if (r.Accept("INDEXES")) continue;
    r.Accept("INDEXED");
    r.Expect("COLUMNS", 905);
    if (r.Accept("SIZE")) {
      if (r.Peek().kind != TokenKind::Number) r.Fail(2017);
      ++r.pos;
    }
  }
  r.ExpectEnd();
  // The body is empty, but the statement still goes through RunDdl like other DDL.
  RunDdl(s, [] {});
}

// ALTER INDEX name RENAME TO new | REBUILD ... | other physical options:
// an index has no physical options here, so those change nothing.
void AlterIndex(Session& s, TokenReader& r) {
  const Token& start = r.Peek();
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  SqlStatement q(s.Db(),
                 "SELECT definition FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'INDEX'");
  q.Bind(1, owner).Bind(2, name);
  // True for an index with its own row in ora_objects, false for one that exists only as a key's
  // constraint. Its definition holds the owner and table joined by a dot, which the rename needs
  // below.
  bool created = q.Step();
  std::string table = created ? q.Text(0) : std::string();
  // Ends the read before the index is dropped, because SQLite refuses to drop one while a SELECT
  // is still open.
  q.Reset();
  if (!created) {
    // The index of a primary or unique key, named as its constraint.
    SqlStatement key(s.Db(),
                     "SELECT 1 FROM ora_constraints WHERE owner = ? AND constraint_name = ? AND constraint_type IN ('P', 'U')");
    key.Bind(1, owner).Bind(2, name);
    if (!key.Step()) Raise(1418, {}, start.offset);
  }
  if (r.Accept("RENAME")) {
    r.Expect("TO", 905);
    const Token& target = r.Peek();
    std::string to = r.Name();
    r.ExpectEnd();
    if (!created) Raise(3001, {}, start.offset);  // a key's index keeps its constraint's name here
    RunDdl(s, [&] {
      // Only other indexes are checked, since an index may share its name with a table.
      if (FindObject(s, owner, to, "INDEX")) Raise(955, {}, target.offset);
      std::string oldSqlite = owner + "." + name, newSqlite = owner + "." + to;
      // SQLite cannot rename an index, so it is dropped and made again from its own text under the
      // new name, which builds its entries anew.
      std::string sql = WithNewName(SqliteDefinition(s, oldSqlite), oldSqlite, newSqlite);
      Exec(s, "DROP INDEX " + QuoteName(oldSqlite));
      Exec(s, sql);
      RenameObjectRow(s, owner, name, to, "INDEX", newSqlite);
      // A unique index stands for a unique constraint of its name.
      size_t dot = table.find('.');
      // A definition of HR.EMP splits at the dot into owner HR and table EMP. For an index without
      // such a constraint the update matches no row.
      SqlStatement c(s.Db(),
                     "UPDATE ora_constraints SET constraint_name = ? WHERE owner = ? AND constraint_name = ? AND table_name = ?");
      c.Bind(1, to).Bind(2, table.substr(0, dot)).Bind(3, name).Bind(4, table.substr(dot + 1)).Run();
    });
    return;
  }
  // ALTER INDEX with a name and nothing after it is a fault of the text.
  if (r.AtEnd()) r.Fail(940);
  while (!r.AtEnd()) {
    // Options in parentheses are skipped whole. Outside them words and numbers pass, as in REBUILD
    // PCTFREE 10, and anything else is refused with ORA-00922.
    if (r.At("(")) {
      r.SkipGroup();
      continue;
    }
    const Token& t = r.Peek();
    if (t.kind != TokenKind::Identifier && t.kind != TokenKind::Number) r.Fail(922);
    ++r.pos;
  }
  RunDdl(s, [] {});
}

// ALTER SEQUENCE name options: every option of CREATE SEQUENCE but START
// WITH (ORA-02283). The next number follows the new increment.
void AlterSequence(Session& s, TokenReader& r) {
  const Token& start = r.Peek();
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  SqlStatement q(s.Db(),
                 "SELECT min_value, max_value, increment_by, cycle_flag, cache_size, last_number FROM ora_sequences "
                 "WHERE owner = ? AND sequence_name = ?");
  q.Bind(1, owner).Bind(2, name);
  if (!q.Step()) Raise(2289, {}, start.offset);
  // last_number holds the next number to hand out, not the last one given. All values are read
  // into locals first, so options the statement leaves out are written back unchanged.
  int64_t minValue = q.Int(0), maxValue = q.Int(1), increment = q.Int(2), cache = q.Int(4), next = q.Int(5);
  bool cycle = q.Text(3) == "Y";
  q.Reset();
  // Working back from the next number lets a new increment take effect at once: with next 11 and
  // increment 1, current is 10, and INCREMENT BY 5 makes the next number 15.
  int64_t current = next - increment;  // the last number handed out
  int64_t newIncrement = increment;
  bool any = false;
  // The lexer gives a minus sign as a symbol of its own, so it is taken here before the digits.
  auto number = [&]() -> int64_t {
    bool negative = r.Accept("-");
    if (r.Peek().kind != TokenKind::Number) r.Fail(2017);
    int64_t v = std::atoll(r.Peek().text.c_str());
    ++r.pos;
    return negative ? -v : v;
  };
  // A limit is compared with the sequence's position only when this statement sets it.
  bool setMin = false, setMax = false;
  while (!r.AtEnd()) {
    any = true;
    if (r.Accept("INCREMENT")) {
      r.Expect("BY", 924);
      newIncrement = number();
      // With an increment of 0 the sequence would hand out the same number again and again.
      if (newIncrement == 0) Raise(4002);
    } else if (r.At("START")) {
      r.Fail(2283);
    } else if (r.Accept("MAXVALUE")) {
      maxValue = number();
      setMax = true;
    } else if (r.Accept("NOMAXVALUE")) {
      maxValue = 999999999999999999LL;
      setMax = true;
    } else if (r.Accept("MINVALUE")) {
      minValue = number();
      setMin = true;
    } else if (r.Accept("NOMINVALUE")) {
      minValue = 1;
      setMin = true;
    } else if (r.Accept("CYCLE")) {
      cycle = true;
    } else if (r.Accept("NOCYCLE")) {
      cycle = false;
    } else if (r.Accept("CACHE")) {
      cache = number();
    } else if (r.Accept("NOCACHE")) {
      cache = 0;
    } else if (r.Accept("ORDER") || r.Accept("NOORDER")) {
    } else {
      r.Fail(933);
    }
  }
  if (!any) r.Fail(2286);
  // Checked after all options are read, because their order is free and MINVALUE and MAXVALUE may
  // both change. Equal limits are refused too.
  if (minValue >= maxValue) Raise(4004);
  // The maximum may equal the last number but not lie below it: with current 10, MAXVALUE 10
  // passes and 9 raises ORA-04009.
  if (setMax && maxValue < current) Raise(4009);
  // The minimum is refused when it lies above both the old and the new next number. With current
  // 10, next 11 and a new increment of 5, MINVALUE 15 passes and 16 raises ORA-04007.
  if (setMin && minValue > current + newIncrement && minValue > next) Raise(4007);
  RunDdl(s, [&] {
    SqlStatement u(s.Db(),
                   "UPDATE ora_sequences SET min_value = ?, max_value = ?, increment_by = ?, cycle_flag = ?, "
                   "cache_size = ?, last_number = ? WHERE owner = ? AND sequence_name = ?");
    u.Bind(1, minValue).Bind(2, maxValue).Bind(3, newIncrement).Bind(4, std::string(cycle ? "Y" : "N")).Bind(5, cache);
    u.Bind(6, current + newIncrement).Bind(7, owner).Bind(8, name).Run();
  });
}

// CREATE [OR REPLACE] SYNONYM [schema.]name FOR [schema.]object: the
// object need not exist yet; using the synonym then gives ORA-00980.
void CreateSynonym(Session& s, TokenReader& r, bool replace) {
  const Token& start = r.Peek();
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  r.Expect("FOR", 905);
  std::string targetSchema, target;
  r.QualifiedName(targetSchema, target);
  // A target behind a database link is refused as not supported.
  if (r.At("@")) r.Fail(3001);
  r.ExpectEnd();
  // An object without a schema is looked for in the synonym's own schema, which need not be the
  // session's. It must be filled in before the next test, which compares both parts.
  if (targetSchema.empty()) targetSchema = owner;
  // A synonym that names itself could not be resolved.
  if (targetSchema == owner && target == name) Raise(1471, {}, start.offset);
  RunDdl(s, [&] {
    std::string existing = ObjectTypeOf(s, owner, name);
    // OR REPLACE replaces a synonym only. A table or view of that name raises ORA-00955 even then,
    // and so does an existing synonym without OR REPLACE.
    if (existing == "SYNONYM" && replace) {
      SqlStatement drop(s.Db(), "DELETE FROM ora_synonyms WHERE owner = ? AND synonym_name = ?");
      drop.Bind(1, owner).Bind(2, name).Run();
      // Both rows go, since both are added afresh below.
      SqlStatement row(s.Db(), "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'SYNONYM'");
      row.Bind(1, owner).Bind(2, name).Run();
    } else if (!existing.empty()) {
      Raise(955, {}, start.offset);
    }
    AddObject(s, owner, name, "SYNONYM", "");
    SqlStatement add(s.Db(), "INSERT INTO ora_synonyms VALUES(?, ?, ?, ?)");
    add.Bind(1, owner).Bind(2, name).Bind(3, targetSchema).Bind(4, target).Run();
    // Code that named the object behind the name may now mean the synonym.
    InvalidateDependants(s, owner, name, "SYNONYM");
  });
}

void DropSynonym(Session& s, TokenReader& r) {
  const Token& start = r.Peek();
  std::string schema, name;
  r.QualifiedName(schema, name);
  std::string owner = Owner(s, schema);
  // FORCE is read and makes no difference.
  r.Accept("FORCE");
  r.ExpectEnd();
  RunDdl(s, [&] {
    SqlStatement drop(s.Db(), "DELETE FROM ora_synonyms WHERE owner = ? AND synonym_name = ?");
    drop.Bind(1, owner).Bind(2, name).Run();
    // sqlite3_changes reports on the latest statement, so it must be read before the next DELETE
    // runs. No deleted row means there was no such synonym.
    if (sqlite3_changes(s.Db()) == 0) Raise(1434, {}, start.offset);
    SqlStatement row(s.Db(), "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'SYNONYM'");
    row.Bind(1, owner).Bind(2, name).Run();
    InvalidateDependants(s, owner, name, "SYNONYM");
  });
}

}  // namespace

// Without a column in the condition this removes the table's own comment and those of its columns,
// which a later table of the same name would otherwise take over.
void ForgetTableExtras(Session& s, const std::string& owner, const std::string& name) {
  SqlStatement q(s.Db(), "DELETE FROM ora_comments WHERE owner = ? AND table_name = ?");
  q.Bind(1, owner).Bind(2, name).Run();
}

// Returns false and changes nothing when the name is unknown or the table is not temporary.
// Otherwise it drops the temporary table's storage but leaves the row in ora_objects to the
// caller.
bool ForgetTemporaryTable(Session& s, const std::string& owner, const std::string& name) {
  SqlStatement q(s.Db(),
                 "SELECT sqlite_name, definition FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'TABLE'");
  q.Bind(1, owner).Bind(2, name);
  if (!q.Step() || !IsTemporaryDefinition(q.Text(1))) return false;
  std::string sqliteName = q.Text(0);
  // Closes the read before the drop; the name was copied out first because it belongs to the
  // finished row.
  q.Reset();
  // Must come before the drop, so that a table in use is refused with nothing changed.
  if (TemporaryTableInUse(s, sqliteName)) Raise(14452);
  DropSessionTemporary(s, sqliteName);
  return true;
}

namespace {

// Faults of a statement's text, found before the statement is taken for
// DDL at all: the open transaction stays open.
bool IsTextFault(int code) {
  // Codes missing here count as faults of the objects. An unknown column in COMMENT, ORA-00904,
  // therefore commits the transaction, while a missing keyword, ORA-00905, does not.
  static const int kCodes[] = {900, 901, 902, 903, 905, 906, 907, 908, 911, 917, 921, 922, 924, 926, 927, 928, 931,
                               933, 936, 940, 950, 969, 972, 1735, 1740, 1741, 1756, 1765, 1773, 1780, 2017, 2250,
                               2286, 3001, 14047};
  for (int c : kCodes)
    if (c == code) return true;
  return false;
}

// Returns true when it carried the statement out and false when it leaves it to the caller. The
// text is passed on to the handlers of CREATE TABLE and ALTER TABLE.
bool DispatchSchemaDdl(Session& s, const std::vector<Token>& tokens, const std::string& text, CommandOutcome& outcome);

}  // namespace

// A DDL statement whose text is sound commits the open transaction even
// when it then fails (an unknown table, a name in use), as a server's does.
bool RunSchemaDdl(Session& s, const std::vector<Token>& tokens, const std::string& text, CommandOutcome& outcome) {
  try {
    return DispatchSchemaDdl(s, tokens, text, outcome);
  } catch (const OraError& e) {
    // ORA-01013 is a cancel by the user and also leaves the transaction open. The original error
    // is passed on unchanged.
    if (!IsTextFault(e.Code()) && e.Code() != 1013) s.Commit();
    throw;
  }
}

namespace {

bool DispatchSchemaDdl(Session& s, const std::vector<Token>& tokens, const std::string& text, CommandOutcome& outcome) {
  // The reader is local and the tokens are const, so after a false return the caller can read the
  // statement again from its start.
  TokenReader r(tokens);
  if (r.Accept("CREATE")) {
    bool replace = false;
    if (r.Accept("OR")) {
      // With OR REPLACE only SYNONYM is taken here; other objects end in a false return.
      if (!r.Accept("REPLACE")) return false;
      replace = true;
    }
    if (!replace && r.Accept("GLOBAL")) {
      r.Expect("TEMPORARY", 901);
      r.Expect("TABLE", 901);
      // The last argument is what tells both creators that the table is temporary.
      if (IsCreateTableAsSelect(r)) CreateTableAsSelect(s, r, true);
      else CreateTable(s, r, text, true);
      outcome.functionCode = kFnCreateTableCode;
      return true;
    }
    if (!replace && r.Accept("TABLE")) {
      // A plain CREATE TABLE is not taken here, and neither its outcome nor the catalog has been
      // touched by then.
      if (!IsCreateTableAsSelect(r)) return false;
      CreateTableAsSelect(s, r, false);
      outcome.functionCode = kFnCreateTableCode;
      return true;
    }
    if (r.At("PUBLIC") && r.Peek(1).Is("SYNONYM")) r.Fail(3001);  // public synonyms are not kept
    if (r.Accept("SYNONYM")) {
      CreateSynonym(s, r, replace);
      return true;
    }
    return false;
  }
  if (r.Accept("DROP")) {
    if (r.At("PUBLIC") && r.Peek(1).Is("SYNONYM")) r.Fail(3001);
    if (!r.Accept("SYNONYM")) return false;
    DropSynonym(s, r);
    return true;
  }
  if (r.Accept("ALTER")) {
    // An ALTER of any other object returns false, so nothing is raised for it here.
    if (r.Accept("TABLE")) AlterTable(s, r, text);
    else if (r.Accept("INDEX")) AlterIndex(s, r);
    else if (r.Accept("SEQUENCE")) AlterSequence(s, r);
    else return false;
    return true;
  }
  if (r.Accept("COMMENT")) {
    Comment(s, r);
    return true;
  }
  if (r.Accept("RENAME")) {
    Rename(s, r);
    return true;
  }
  if (r.Accept("ANALYZE")) {
    Analyze(s, r);
    return true;
  }
  return false;
}

}  // namespace

}  // namespace ddl
}  // namespace ocisub
