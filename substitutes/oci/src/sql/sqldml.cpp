// Changes: INSERT, UPDATE and DELETE with column defaults and RETURNING INTO.
#include "sql/sqlparser.h"

#include <algorithm>
#include <memory>

#include "database/privileges.h"
#include "objects/objbind.h"
#include "objects/objtypes.h"

namespace ocisub {

namespace {

// A new row's value of every column: the one given or defaulted, else NULL.
std::vector<std::string> RowValues(const TableRef& table, const std::vector<size_t>& targets,
                                   const std::vector<size_t>& defaults, const std::vector<std::string>& values) {
  // The values list holds one entry per target, then one per default, so the second loop starts
  // reading at targets.size(). For columns A, B, C with targets {2, 0}, defaults {1} and values
  // {x, y, d}, the row becomes {y, d, x}.
  std::vector<std::string> row(table.columns.size(), "NULL");
  for (size_t i = 0; i < targets.size(); ++i) row[targets[i]] = values[i];
  for (size_t i = 0; i < defaults.size(); ++i) row[defaults[i]] = values[targets.size() + i];
  return row;
}

// A changed row's rowid and every old value.
std::vector<std::string> OldValues(const TableRef& table, const std::string& alias) {
  // The rowid comes first and the columns follow in table order. ParseUpdate appends its new
  // values after these, so this order is part of the layout of the plan's rows.
  std::vector<std::string> values = {QuoteName(alias) + ".rowid"};
  for (const CatalogColumn& c : table.columns) values.push_back(QuoteName(alias) + "." + QuoteName(c.desc.name));
  return values;
}

}  // namespace

// Reads [owner.]table [alias], resolves it in the catalog and fills both the FromItem that names
// are looked up in and the target fields of the translation. A null privilege leaves the check to
// the caller: ParseMerge learns from its WHEN clauses which privileges it needs and checks them at
// its end.
TableRef SqlParser::ParseTarget(SqlTranslation& out, FromItem& item, const char* privilege) {
  const Token& start = Peek();
  std::string first = Name();
  std::string owner, name = first;
  if (Accept(".")) {
    owner = first;
    name = Name();
  }
  if (At("@")) Fail(3001);
  std::optional<TableRef> table = FindTable(FSession, owner, name);
  if (!table) FailAt(start, 942);
  // This comes before the isTable test, so a view the user has no right to is reported with 942,
  // like an absent table, and not with 1732.
  if (privilege && !table->sqliteName.empty()) RequirePrivilege(FSession, table->owner, table->name, privilege, 942, start.offset);
  if (!table->isTable) FailAt(start, 1732);
  // Without an alias the name as written in the statement serves, not table->name, because the
  // rest of the statement refers to the table by what was written.
  item.alias = name;
  if (AtName()) item.alias = Name();
  for (const CatalogColumn& c : table->columns) item.columns.push_back(c.desc);
  item.objectId = table->objectId;
  item.hasRowid = true;
  item.sqliteName = table->sqliteName;
  FTables.push_back(table->sqliteName);
  out.targetTable = table->sqliteName;
  out.targetObjectId = table->objectId;
  return *table;
}

// The default of a column as a SQLite expression (NULL when none).
std::string SqlParser::DefaultOf(const CatalogColumn& c) {
  // The result is not yet converted to the column's type; the callers pass it through
  // StoreExpression.
  if (c.defaultText.empty()) return "NULL";
  std::vector<Token> tokens = Tokenize(c.defaultText);
  // The default's text gets a parser of its own, over its tokens without the last one, and the
  // positions of the outer statement stay untouched.
  SqlParser sub(FSession, tokens, 0, tokens.size() - 1);
  // With an empty scope no column name can be found, so a default cannot read the columns of the
  // row. Binds are refused just below with 1008, since the sub-parser's parameters would not reach
  // the outer statement.
  Scope none;
  Expr e = sub.ParseExpr(&none);
  if (!sub.FParams.empty()) Raise(1008);
  return Sql(e);
}

// RETURNING expr, ... INTO :a, ...: the SQLite text of the values after
// the rowid, which every changing statement returns. The values name the
// changed row's columns without qualifier, as SQLite's RETURNING takes them.
std::string SqlParser::ParseReturning(SqlTranslation& out, const FromItem& target) {
  if (!Accept("RETURNING")) Expect("RETURN", 933);
  Scope scope;
  scope.items.push_back(target);
  scope.items.back().alias.clear();
  std::string sql;
  do {
    Expr e = ParseExpr(&scope);
    // A value without a name is described as VALUE, and one of unknown type as VARCHAR2(4000), so
    // that each returned column has a usable description.
    ColumnDesc c{e.name.empty() ? "VALUE" : e.name, e.type.typeUnknown ? OraType::Varchar2(4000) : e.type, e.nullable};
    if (e.isColumn && e.type.IsLob()) c.lob = LobOrigin{out.targetTable, e.name, 0};
    out.returning.push_back(c);
    // Each value brings its own leading comma, so the callers can append the whole text directly
    // after "RETURNING rowid". An empty result means that there was no clause.
    sql += ", " + Sql(e);
  } while (Accept(","));
  Expect("INTO", 925);
  do {
    if (Peek().kind != TokenKind::Bind) Fail(Peek().kind == TokenKind::End ? 921 : 1036);
    // The INTO binds receive values and are recorded by name here, without AddParam, so they do
    // not appear in the SQLite text.
    out.returningBinds.push_back(Peek().upper);
    ++FPos;
  } while (Accept(","));
  // One bind is needed for each value: three values into two binds fail with 947, two values into
  // three binds with 913.
  if (out.returningBinds.size() != out.returning.size())
    Fail(out.returningBinds.size() < out.returning.size() ? 947 : 913);
  return sql;
}

// Returns false when the table is not an object table or the object is of another type;
// ParseInsert then treats the expression as the value of the first column.
bool SqlParser::ObjectRowValues(const TableRef& table, const Expr& object, std::vector<std::string>& values) {
  // For an object type the precision field carries the type's id, which is what gets compared with
  // the id of the table's row type.
  int64_t typeId = ObjectTableType(FSession, table.objectId);
  if (!typeId || object.type.code != OraTypeCode::Object || object.type.precision != typeId) return false;
  // A row of an object table from one object: a column per attribute.
  for (const CatalogColumn& c : table.columns) {
    std::string sql;
    OraType type;
    if (!ObjectAttributeSql(FSession, Sql(object), object.type, {c.desc.name}, sql, type)) return false;
    values.push_back(StoreExpression(sql, c.desc.type));
  }
  return true;
}

// Builds the INSERT from a column list made of the targets followed by the unnamed columns with a
// default. Each list of values below must keep that same order, in the VALUES form as well as in
// the query form.
std::string SqlParser::ParseInsert(SqlTranslation& out) {
  Expect("INSERT", 900);
  // Inserts into several tables from one query are not offered.
  if (At("ALL") || At("FIRST")) RaiseUnsupported("INSERT " + Peek().upper, Peek().offset);
  Expect("INTO", 925);
  FromItem item;
  TableRef table = ParseTarget(out, item, "INSERT");
  // Noted before ParseColumnList moves past the list: a single object may stand for the whole row
  // if no columns were named.
  bool listed = At("(");
  std::vector<size_t> targets = ParseColumnList(table);  // column indexes
  std::vector<size_t> defaults;
  // A column that is neither named nor has a default is left out of the INSERT, and RowValues
  // shows it as NULL.
  for (size_t k = 0; k < table.columns.size(); ++k)
    if (std::find(targets.begin(), targets.end(), k) == targets.end() && !table.columns[k].defaultText.empty())
      defaults.push_back(k);
  std::vector<std::string> names;
  for (size_t k : targets) names.push_back(QuoteName(table.columns[k].desc.name));
  for (size_t k : defaults) names.push_back(QuoteName(table.columns[k].desc.name));
  std::string head = "INSERT INTO " + QuoteName(table.sqliteName) + " (" + Join(names, ", ") + ")";
  Scope none;
  if (Accept("VALUES")) {
    Expect("(", 906);
    std::vector<std::string> values;
    size_t i = 0;
    do {
      // Checked before the value is read, so with two targets a third value fails with 913. Too
      // few values show up after the closing parenthesis, as 947.
      if (i >= targets.size()) Fail(913);
      const CatalogColumn& c = table.columns[targets[i]];
      if (Accept("DEFAULT")) {
        values.push_back(StoreExpression(DefaultOf(c), c.desc.type));
      } else {
        Expr e = ParseExpr(&none);
        if (i == 0 && !listed && At(")") && ObjectRowValues(table, e, values)) {
          // ObjectRowValues has pushed a value for each column, so the count is set to full to
          // pass the 947 test below.
          i = targets.size();
          break;
        }
        values.push_back(StoreExpression(Sql(e), c.desc.type));
      }
      ++i;
    } while (Accept(","));
    Expect(")", 907);
    if (i < targets.size()) Fail(947);
    // The defaults go last, matching the order of names and the way RowValues splits the list at
    // targets.size().
    for (size_t k : defaults) values.push_back(StoreExpression(DefaultOf(table.columns[k]), table.columns[k].desc.type));
    std::string sql = head + " VALUES (" + Join(values, ", ") + ")";
    std::string returning = At("RETURNING") || At("RETURN") ? ParseReturning(out, item) : "";
    // Without the clause the INSERT has no RETURNING part at all, whereas ParseUpdate and
    // ParseDelete return the rowid in each case.
    if (!returning.empty()) sql += " RETURNING rowid" + returning;
    // A table with triggers gets a plan besides the SQL text. Its rowsSql selects the complete new
    // row in table order, with NULL for columns the INSERT leaves out.
    if (auto plan = TriggeredPlan(table)) {
      plan->rowsSql = "SELECT " + Join(RowValues(table, targets, defaults, values), ", ");
      plan->singleRow = true;
      plan->returning = returning;
      out.rowPlan = plan;
    }
    return sql;
  }
  if (!(At("SELECT") || At("WITH") || At("("))) Fail(926);
  Query q = ParseQueryWithCtes(&none, false);
  // Known once the query has been parsed, since its column count comes from there and not from the
  // token text.
  if (q.columns.size() > targets.size()) Fail(913);
  if (q.columns.size() < targets.size()) Fail(947);
  // The query is wrapped in a CTE whose columns are named by position, so each can be converted
  // for its target without touching the query's own text. Two targets give WITH "q$ins"("v$1",
  // "v$2") AS (...), and the SELECT after it stores "v$1" and "v$2".
  std::vector<std::string> cteNames, values;
  for (size_t i = 0; i < targets.size(); ++i) {
    std::string v = "\"v$" + std::to_string(i + 1) + "\"";
    cteNames.push_back(v);
    values.push_back(StoreExpression(v, table.columns[targets[i]].desc.type));
  }
  for (size_t k : defaults) values.push_back(StoreExpression(DefaultOf(table.columns[k]), table.columns[k].desc.type));
  std::string with = "WITH \"q$ins\"(" + Join(cteNames, ", ") + ") AS (" + q.sql + ") ";
  if (auto plan = TriggeredPlan(table)) {
    plan->rowsSql = with + "SELECT " + Join(RowValues(table, targets, defaults, values), ", ") + " FROM \"q$ins\"";
    out.rowPlan = plan;
  }
  return with + head + " SELECT " + Join(values, ", ") + " FROM \"q$ins\" WHERE true";
}

// Produces the plain UPDATE and, for a table with triggers, a plan whose query yields the same
// rows with their old and new values. Both use the same WHERE text and the same converted SET
// values.
std::string SqlParser::ParseUpdate(SqlTranslation& out) {
  Expect("UPDATE", 900);
  auto scope = std::make_unique<Scope>();
  FromItem item;
  TableRef table = ParseTarget(out, item, "UPDATE");
  std::string alias = item.alias;
  scope->items.push_back(item);
  Expect("SET", 971);
  std::vector<std::string> sets;
  std::vector<std::pair<size_t, std::string>> parsed;
  do {
    // The slot is added first so that ParseSetItem can fill it through a pointer. The pointer is
    // used during that call alone, so the vector may move its contents in the next round.
    parsed.emplace_back();
    sets.push_back(ParseSetItem(table, scope.get(), {}, &parsed.back()));
  } while (Accept(","));
  for (const auto& set : parsed) out.setColumns.push_back(table.columns[set.first].desc.name);
  std::string sql = "UPDATE " + QuoteName(table.sqliteName) + " AS " + QuoteName(alias) + " SET " + Join(sets, ", ");
  std::string where = Accept("WHERE") ? " WHERE " + ParseCondition(scope.get()) : "";
  std::string returning = At("RETURNING") || At("RETURN") ? ParseReturning(out, item) : "";
  // FScopes takes the scope over, so pointers to its items, such as Expr::from, outlive this call.
  // The move leaves the local pointer empty, so it has to come after the last use of scope.get().
  FScopes.push_back(std::move(scope));
  if (auto plan = TriggeredPlan(table)) {
    // Each row of the plan is the rowid, the old value of every column, then one new value per SET
    // item in the order written. Three columns and two SET items give 1 + 3 + 2 = 6 values;
    // plan->setColumns tells which columns the last two belong to.
    std::vector<std::string> values = OldValues(table, alias);
    for (const auto& [k, value] : parsed) {
      plan->setColumns.push_back(k);
      values.push_back(value);
    }
    plan->rowsSql = "SELECT " + Join(values, ", ") + " FROM " + QuoteName(table.sqliteName) + " AS " + QuoteName(alias) + where;
    plan->returning = returning;
    out.rowPlan = plan;
  }
  return sql + where + " RETURNING rowid" + returning;
}

std::string SqlParser::ParseDelete(SqlTranslation& out) {
  Expect("DELETE", 900);
  // The word FROM is optional, so the result of Accept is not looked at.
  Accept("FROM");
  auto scope = std::make_unique<Scope>();
  FromItem item;
  TableRef table = ParseTarget(out, item, "DELETE");
  std::string alias = item.alias;
  scope->items.push_back(item);
  std::string sql = "DELETE FROM " + QuoteName(table.sqliteName) + " AS " + QuoteName(alias);
  std::string where = Accept("WHERE") ? " WHERE " + ParseCondition(scope.get()) : "";
  std::string returning = At("RETURNING") || At("RETURN") ? ParseReturning(out, item) : "";
  FScopes.push_back(std::move(scope));
  if (auto plan = TriggeredPlan(table)) {
    // A deleted row has no new values, so the plan's rows end after the old ones.
    plan->rowsSql = "SELECT " + Join(OldValues(table, alias), ", ") + " FROM " + QuoteName(table.sqliteName) + " AS " +
                    QuoteName(alias) + where;
    plan->returning = returning;
    out.rowPlan = plan;
  }
  return sql + where + " RETURNING rowid" + returning;
}

// MERGE INTO target USING source ON (condition) WHEN MATCHED THEN UPDATE
// SET ... [WHERE ...] WHEN NOT MATCHED THEN INSERT [(columns)] VALUES (...)
// [WHERE ...]: an UPDATE ... FROM of the matched rows, then an INSERT of the
// source rows that match none. Columns of the ON condition stay as they
// are (ORA-38104), so the rows the INSERT sees unmatched are those that
// were unmatched before the UPDATE.
void SqlParser::ParseMerge(SqlTranslation& out) {
  Expect("MERGE", 900);
  Expect("INTO", 925);
  auto scope = std::make_unique<Scope>();
  FromItem target;
  const Token& targetAt = Peek();
  TableRef table = ParseTarget(out, target, nullptr);
  scope->items.push_back(target);
  Expect("USING", 969);
  // ParseTableRef adds the source to the scope behind the target, which is why it is items[1]
  // below.
  std::string source = ParseTableRef(scope.get());
  std::string targetSql = QuoteName(table.sqliteName) + " AS " + QuoteName(target.alias);
  Expect("ON", 969);
  if (!At("(")) Fail(906);
  // The token range of the ON condition is kept so that the SET items can later be checked against
  // the names in it.
  size_t onFrom = FPos;
  std::string on = ParseCondition(scope.get());
  size_t onTo = FPos;
  // Where no target row matches there are no target values to read, so the INSERT's values and its
  // WHERE see the source's columns alone.
  Scope sourceOnly;
  sourceOnly.items.push_back(scope->items[1]);
  bool matched = false, unmatched = false;
  // The two branches may come in either order, each at most once; a repeated one fails with 905.
  while (Accept("WHEN")) {
    if (Accept("MATCHED")) {
      if (matched) Fail(905);
      matched = true;
      Expect("THEN", 905);
      Expect("UPDATE", 905);
      Expect("SET", 971);
      std::vector<std::string> sets;
      // The columns of the ON condition decide what matches: they stay.
      auto notInOn = [&](const Token& t, const std::string& name) {
        for (size_t i = onFrom; i < onTo; ++i)
          if (FTokens[i].IsWord() && FTokens[i].upper == name)
            FailAt(t, 38104, {"\"" + target.alias + "\".\"" + name + "\""});
      };
      do sets.push_back(ParseSetItem(table, scope.get(), notInOn));
      while (Accept(","));
      std::string where = " WHERE " + on;
      if (Accept("WHERE")) where += " AND " + ParseCondition(scope.get());
      if (At("DELETE")) Fail(3001);
      out.mergeUpdate = "UPDATE " + targetSql + " SET " + Join(sets, ", ") + " FROM " + source + where;
      // Yields a row if some target row is matched by more than one source row. If target row 7
      // joins two source rows, its group counts 2 and passes the HAVING; with one partner each,
      // the result is empty.
      out.mergeCheck = "SELECT 1 FROM " + targetSql + " JOIN " + source + " ON " + on + " GROUP BY " +
                       QuoteName(target.alias) + ".rowid HAVING count(*) > 1 LIMIT 1";
    } else {
      Expect("NOT", 905);
      Expect("MATCHED", 905);
      if (unmatched) Fail(905);
      unmatched = true;
      Expect("THEN", 905);
      Expect("INSERT", 905);
      std::vector<size_t> targets = ParseColumnList(table);
      Expect("VALUES", 926);
      Expect("(", 906);
      std::vector<std::string> names, values;
      size_t i = 0;
      do {
        if (i >= targets.size()) Fail(913);
        const CatalogColumn& c = table.columns[targets[i]];
        std::string value = Accept("DEFAULT") ? DefaultOf(c) : Sql(ParseExpr(&sourceOnly));
        names.push_back(QuoteName(c.desc.name));
        values.push_back(StoreExpression(value, c.desc.type));
        ++i;
      } while (Accept(","));
      Expect(")", 907);
      if (i < targets.size()) Fail(947);
      // As in ParseInsert, unnamed columns with a default are added, here to names and values
      // together so that the two lists stay parallel.
      for (size_t k = 0; k < table.columns.size(); ++k)
        if (std::find(targets.begin(), targets.end(), k) == targets.end() && !table.columns[k].defaultText.empty()) {
          names.push_back(QuoteName(table.columns[k].desc.name));
          values.push_back(StoreExpression(DefaultOf(table.columns[k]), table.columns[k].desc.type));
        }
      std::string where = " WHERE NOT EXISTS (SELECT 1 FROM " + targetSql + " WHERE " + on + ")";
      if (Accept("WHERE")) where += " AND " + ParseCondition(&sourceOnly);
      out.mergeInsert = "INSERT INTO " + QuoteName(table.sqliteName) + " (" + Join(names, ", ") + ") SELECT " +
                        Join(values, ", ") + " FROM " + source + where;
    }
  }
  if (!matched && !unmatched) Fail(905);
  // Its steps change many rows at once, with no place between for row triggers.
  if (TableHasTriggers(FSession, table.owner, table.name))
    throw OraError(3001, OraMessage(3001) + "\nMERGE into a table with triggers", targetAt.offset);
  // Each privilege is asked for if its branch was present, and a refusal points at the target's
  // name, not at the place where parsing has arrived.
  if (matched) RequirePrivilege(FSession, table.owner, table.name, "UPDATE", 942, targetAt.offset);
  if (unmatched) RequirePrivilege(FSession, table.owner, table.name, "INSERT", 942, targetAt.offset);
  FScopes.push_back(std::move(scope));
}

// "(column, ...)" of an INSERT: the indexes of the columns named, each
// once; without a list (or before a query) every column in order.
std::vector<size_t> SqlParser::ParseColumnList(const TableRef& table) {
  std::vector<size_t> targets;
  // An opening parenthesis before SELECT or WITH starts a query and not a column list. It is left
  // in place for the caller to parse.
  if (!At("(") || AtWord("SELECT", 1) || AtWord("WITH", 1)) {
    for (size_t k = 0; k < table.columns.size(); ++k) targets.push_back(k);
    return targets;
  }
  ++FPos;
  do {
    const Token& t = Peek();
    std::string name = Name();
    if (Accept(".")) name = Name();  // alias.column
    size_t k = 0;
    while (k < table.columns.size() && table.columns[k].desc.name != name) ++k;
    if (k == table.columns.size()) FailAt(t, 904, {"\"" + name + "\""});
    // Since no column appears twice, each value has a position of its own in RowValues and in the
    // generated column list.
    if (std::find(targets.begin(), targets.end(), k) != targets.end()) FailAt(t, 957);
    targets.push_back(k);
  } while (Accept(","));
  Expect(")", 907);
  return targets;
}

// "column = value" of an UPDATE's SET, converted for storing; `check` may
// refuse the column.
std::string SqlParser::ParseSetItem(const TableRef& table, Scope* scope,
                                    const std::function<void(const Token&, const std::string&)>& check,
                                    std::pair<size_t, std::string>* parsed) {
  // The form SET (a, b) = (...) is refused with 3001.
  if (At("(")) Fail(3001);
  const Token& t = Peek();
  std::string name = Name();
  if (Accept(".")) name = Name();
  size_t k = 0;
  while (k < table.columns.size() && table.columns[k].desc.name != name) ++k;
  if (k == table.columns.size()) FailAt(t, 904, {"\"" + name + "\""});
  // Runs once the column is known to exist and before its value is parsed. ParseUpdate passes an
  // empty function, hence the test.
  if (check) check(t, name);
  Expect("=", 927);
  const CatalogColumn& c = table.columns[k];
  std::string value = Accept("DEFAULT") ? DefaultOf(c) : Sql(ParseExpr(scope));
  std::string stored = StoreExpression(value, c.desc.type);
  // ParseUpdate's trigger plan needs the column index and the bare converted value, without the
  // "column =" in front.
  if (parsed) *parsed = {k, stored};
  return QuoteName(name) + " = " + stored;
}

// Returns null for a table without triggers, which the callers test to skip the plan. Otherwise it
// fills in what the statements share; rowsSql, returning and the statement's own fields are left
// to the caller.
std::shared_ptr<RowChangePlan> SqlParser::TriggeredPlan(const TableRef& table) {
  if (!TableHasTriggers(FSession, table.owner, table.name)) return nullptr;
  auto plan = std::make_shared<RowChangePlan>();
  plan->owner = table.owner;
  plan->table = table.name;
  plan->sqliteName = table.sqliteName;
  for (const CatalogColumn& c : table.columns) plan->columns.push_back(c.desc);
  return plan;
}

}  // namespace ocisub
