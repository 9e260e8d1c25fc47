// Queries: WITH, set operators, ORDER BY, FOR UPDATE, select lists and FROM clauses.
#include "sql/sqlparser.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "database/privileges.h"
#include "objects/objbind.h"
#include "objects/objtypes.h"
#include "sql/nestedrows.h"

namespace ocisub {

namespace {

// Where ORDER SIBLINGS BY puts its keys in the text of a hierarchy.
const char* const kSiblingsMark = "/*ora$siblings*/";

}  // namespace

std::string ResultColumnRef(const std::vector<ColumnDesc>& columns, size_t index) {
  int before = 0;
  for (size_t i = 0; i < index; ++i) before += columns[i].name == columns[index].name ? 1 : 0;
  return QuoteName(before ? columns[index].name + ":" + std::to_string(before) : columns[index].name);
}

Query SqlParser::ParseQueryWithCtes(Scope* outer, bool top) {
  std::string with;
  if (Accept("WITH")) {
    std::vector<std::string> parts;
    do {
      const Token& nameToken = Peek();
      std::string name = Name();
      Expect("AS", 905);
      Expect("(", 906);
      Query q = ParseQuery(outer, false);
      Expect(")", 907);
      if (FCtes.count(name)) FailAt(nameToken, 957);
      FCtes[name] = q.columns;
      parts.push_back(QuoteName(name) + " AS (" + q.sql + ")");
    } while (Accept(","));
    with = "WITH " + Join(parts, ", ") + " ";
  }
  Query q = ParseQuery(outer, top);
  q.sql = with + q.sql;
  return q;
}

Query SqlParser::ParseQuery(Scope* outer, bool top) {
  Depth depth(*this);
  Query first = ParseQueryTerm(outer, top);
  std::string sql = first.sql;
  bool compound = false;
  while (At("UNION") || At("INTERSECT") || At("MINUS")) {
    std::string op = Peek().upper;
    ++FPos;
    if (op == "UNION" && Accept("ALL")) op = "UNION ALL";
    if (op == "MINUS") op = "EXCEPT";
    Query next = ParseQueryTerm(outer, false);
    if (next.columns.size() != first.columns.size()) Fail(1789);
    sql += " " + op + " " + next.sql;
    compound = true;
  }
  if (top && !compound && FLobLocators && !first.lobRowids.empty()) {
    // Locators of the statement's LOB columns find their rows by these.
    std::string hidden;
    int next = static_cast<int>(first.columns.size());
    for (const auto& [index, rowidSql] : first.lobRowids) {
      hidden += ", " + rowidSql + " AS " + QuoteName("r$" + std::to_string(index));
      first.columns[index].lob.rowidColumn = next++;
    }
    sql.insert(first.listEnd, hidden);
  }
  if (At("ORDER") && AtWord("SIBLINGS", 1)) {
    // Siblings in the order of the keys, the hierarchy kept.
    if (compound || first.hierarchyOrder.empty()) Fail(30929);
    FPos += 2;
    Expect("BY", 924);
    std::string saved = first.scope->levelSql;
    first.scope->levelSql.clear();
    std::string keys = ParseOrderBy(outer, first, false);
    first.scope->levelSql = saved;
    size_t mark = sql.find(kSiblingsMark);
    if (mark != std::string::npos) sql.replace(mark, std::strlen(kSiblingsMark), "ORDER BY " + keys);
    sql += " ORDER BY " + first.hierarchyOrder;
  } else if (Accept("ORDER")) {
    Expect("BY", 924);
    std::string keys = ParseOrderBy(outer, first, compound);
    // A compound query sorts by its result columns only: a key made of
    // one sorts the rows around it.
    if (compound && keys.find("ora_numkey(") != std::string::npos) sql = "SELECT * FROM (" + sql + ")";
    sql += " ORDER BY " + keys;
  } else if (!compound && !first.hierarchyOrder.empty()) {
    sql += " ORDER BY " + first.hierarchyOrder;
  }
  if (At("FOR") && AtWord("UPDATE", 1)) {
    if (!top) Fail(907);
    FPos += 2;
    FForUpdate = true;
    if (Accept("OF")) {
      do {
        Name();
        while (Accept(".")) Name();
      } while (Accept(","));
    }
    if (Accept("NOWAIT")) {
      FLockWait.kind = LockWait::NoWait;
    } else if (Accept("WAIT")) {
      if (Peek().kind != TokenKind::Number) Fail(30005);
      FLockWait.kind = LockWait::Seconds;
      FLockWait.seconds = std::atoi(Peek().text.c_str());
      ++FPos;
    }
  }
  return {sql, first.columns, first.scope};
}

Query SqlParser::ParseQueryTerm(Scope* outer, bool top) {
  if (At("(")) {
    ++FPos;
    Query q = ParseQuery(outer, false);
    Expect(")", 907);
    q.sql = "SELECT * FROM (" + q.sql + ")";
    return q;
  }
  return ParseSelectBlock(outer, top);
}

std::string SqlParser::ParseOrderBy(Scope* outer, const Query& first, bool compound) {
  FlagScope analytic(FAnalyticAllowed, !compound);
  std::vector<std::string> items;
  Scope* scope = first.scope;
  do {
    const Token& start = Peek();
    std::string sql;
    if (start.kind == TokenKind::Number) {
      int n = std::atoi(start.text.c_str());
      if (n < 1 || n > static_cast<int>(first.columns.size())) Fail(1785);
      ++FPos;
      sql = start.text;
      // Numbers of every stored form sort together by a key of one kind.
      Expr item;
      item.type = first.columns[static_cast<size_t>(n - 1)].type;
      if (item.type.IsNumber() && MayBeWide(item)) {
        if (compound) sql = "ora_numkey(" + ResultColumnRef(first.columns, static_cast<size_t>(n - 1)) + ")";
        else if (first.hierarchyOrder.empty() && first.itemSql.size() == first.columns.size())
          sql = "ora_numkey(" + first.itemSql[static_cast<size_t>(n - 1)] + ")";
      }
    } else if (compound) {
      // A compound query orders by its result columns only.
      size_t save = FPos;
      std::string name = AtName() ? Name() : "";
      size_t found = first.columns.size();
      for (size_t i = first.columns.size(); i-- > 0;)
        if (!name.empty() && first.columns[i].name == name) found = i;
      if (found == first.columns.size() ||
          !(At(",") || At("ASC") || At("DESC") || At("NULLS") || FPos >= FEnd || At("FOR"))) {
        FPos = save;
        Fail(1785);
      }
      sql = QuoteName(name);
      Expr item;
      item.type = first.columns[found].type;
      if (item.type.IsNumber() && MayBeWide(item)) sql = "ora_numkey(" + sql + ")";
    } else {
      Expr e = ParseExpr(scope ? scope : outer);
      sql = Sql(e);
      // Numbers of every stored form sort together by a key of one kind.
      if (e.type.IsNumber() && !e.type.typeUnknown && MayBeWide(e) && e.lit != Expr::Lit::Number)
        sql = "ora_numkey(" + sql + ")";
    }
    items.push_back(sql + SortDirection());
  } while (Accept(","));
  return Join(items, ", ");
}

// [ASC | DESC] [NULLS FIRST | NULLS LAST] after a sort key, spelled out:
// NULLs sort last going up and first going down unless the text says.
std::string SqlParser::SortDirection() {
  bool descending = Accept("DESC");
  if (!descending) Accept("ASC");
  std::string nulls = descending ? " NULLS FIRST" : " NULLS LAST";
  if (Accept("NULLS")) {
    if (Accept("FIRST")) nulls = " NULLS FIRST";
    else if (Accept("LAST")) nulls = " NULLS LAST";
    else Fail(905);
  }
  return (descending ? " DESC" : " ASC") + nulls;
}

// Position of the FROM (or INTO) that ends the select list at tokens[from].
size_t SqlParser::FindClause(size_t from, const char* word) const {
  return ScanClauses(from, [&](size_t i) { return FTokens[i].Is(word) ? 1 : 0; });
}

// The first position from `from` on, at the block's own level, where
// `found` answers 1 (found) or -1 (the block ends); FEnd without either.
size_t SqlParser::ScanClauses(size_t from, const std::function<int(size_t)>& found) const {
  int depth = 0;
  for (size_t i = from; i < FEnd; ++i) {
    const Token& t = FTokens[i];
    if (t.Is("(")) ++depth;
    else if (t.Is(")")) {
      if (--depth < 0) return FEnd;
    } else if (depth == 0) {
      int answer = found(i);
      if (answer) return answer > 0 ? i : FEnd;
    }
  }
  return FEnd;
}

Query SqlParser::ParseSelectBlock(Scope* outer, bool top) {
  bool cursorsAllowed = top || FCursorQuery;
  FCursorQuery = false;
  Expect("SELECT", 928);
  bool distinct = false;
  if (Accept("DISTINCT") || Accept("UNIQUE")) distinct = true;
  else Accept("ALL");
  size_t listStart = FPos;
  size_t fromAt = FindClause(listStart, "FROM");
  size_t intoAt = FAllowInto && top ? FindClause(listStart, "INTO") : FEnd;
  if (fromAt >= FEnd) {
    int depth = 0;
    for (size_t i = listStart; i < FEnd; ++i) depth += FTokens[i].Is("(") ? 1 : FTokens[i].Is(")") ? -1 : 0;
    FPos = fromAt;
    Fail(depth > 0 ? 907 : 923);
  }
  size_t listEnd = std::min(fromAt, intoAt);
  auto scope = std::make_unique<Scope>();
  scope->outer = outer;
  scope->selectBlock = true;
  // FROM first: the select list names what it brings.
  FPos = fromAt + 1;
  std::vector<FromPart> parts;
  std::string from;
  {
    FlagScope noAnalytic(FAnalyticAllowed, false);
    from = ParseFromList(scope.get(), &parts);
  }
  size_t afterFrom = FPos;

  // How the rows come: numbered for ROWNUM first, or as a hierarchy.
  size_t connectAt = BlockClause(afterFrom, "CONNECT", "BY");
  size_t startAt = BlockClause(afterFrom, "START", "WITH");
  bool hierarchical = connectAt < FEnd;
  bool numbered = RownumInWhere(afterFrom);
  if (startAt < FEnd && !hierarchical) {
    FPos = startAt;
    Fail(1788);
  }
  if (hierarchical && (numbered || scope->items.size() != 1)) {
    FPos = connectAt;
    Fail(3001);  // CONNECT BY over one row source, without ROWNUM in WHERE
  }
  if (numbered) {
    scope->rownumSql = "\"RN$\".\"ROWNUM$\"";
    for (FromItem& item : scope->items) item.via = "RN$";
  }
  if (hierarchical) {
    scope->items[0].hierarchical = true;
    scope->items[0].hasRowid = false;  // its rows come from the hierarchy, not the table
    scope->levelSql = QuoteName(scope->items[0].alias) + ".\"LEVEL$\"";
  }

  FPos = listStart;
  size_t savedLast = FEnd;
  FEnd = listEnd;
  std::vector<std::string> items;
  std::vector<ColumnDesc> columns;
  std::vector<std::string> rowidSqls;
  do {
    FlagScope analytic(FAnalyticAllowed, true);
    FlagScope cursors(FCursorsAllowed, cursorsAllowed);
    ParseSelectItem(scope.get(), items, columns, rowidSqls);
  } while (Accept(","));
  if (FPos < FEnd) Fail(923);
  FEnd = savedLast;

  if (intoAt < fromAt) {
    FPos = intoAt + 1;
    do {
      if (Peek().kind != TokenKind::Bind) Fail(3001);
      FIntoBinds.push_back(Peek().upper);
      ++FPos;
    } while (Accept(","));
    if (FPos != fromAt) Fail(923);
  }
  FPos = afterFrom;
  std::string sql = std::string("SELECT ") + (distinct ? "DISTINCT " : "") + Join(items, ", ");
  size_t hiddenAt = sql.size();
  Query q{sql, columns, scope.get(), {}, hiddenAt};
  for (size_t i = 0; i < items.size(); ++i)  // each item is "<expression> AS <name>"
    q.itemSql.push_back(items[i].substr(0, items[i].size() - 4 - QuoteName(columns[i].name).size()));
  FlagScope noAnalytic(FAnalyticAllowed, false);
  WhereParts where;
  if (Accept("WHERE")) ParseWhere(scope.get(), numbered, where);
  if (hierarchical) {
    if (!where.outerJoins.empty()) Fail(3001);
    from = Hierarchy(scope.get(), from, startAt, connectAt, q);
  } else {
    if (!where.outerJoins.empty()) from = OuterJoinedFrom(scope.get(), parts, where);
    if (numbered) from = NumberedSource(scope.get(), from, where);
  }
  std::vector<std::string>& conditions = numbered ? where.numbered : where.rows;
  if (numbered && !where.numbered.empty()) conditions = {"\"RN$\".\"OK$\" = 1"};
  q.sql += " FROM " + from;
  if (!conditions.empty()) q.sql += " WHERE " + BalancedChain(conditions, 0, conditions.size(), " AND ");
  if (At("CONNECT") || At("START")) Fail(933);
  bool grouped = At("GROUP");
  if (Accept("GROUP")) {
    Expect("BY", 924);
    std::vector<std::string> groups;
    do {
      // Groupings of several levels in one query are not offered.
      if ((At("ROLLUP") || At("CUBE")) && Peek(1).Is("(")) RaiseUnsupported(Peek().upper, Peek().offset);
      if (At("GROUPING") && Peek(1).Is("SETS")) RaiseUnsupported("GROUPING SETS", Peek().offset);
      groups.push_back(Sql(ParseExpr(scope.get())));
    } while (Accept(","));
    q.sql += " GROUP BY " + Join(groups, ", ");
  }
  if (Accept("HAVING")) q.sql += " HAVING " + ParseCondition(scope.get());
  if (grouped || distinct) q.hierarchyOrder.clear();
  scope->selectList = columns;
  FScopes.push_back(std::move(scope));
  // A row of a DISTINCT or grouped block is no stored row.
  if (top && !distinct && !grouped)
    for (size_t i = 0; i < rowidSqls.size(); ++i)
      if (!rowidSqls[i].empty()) q.lobRowids.push_back({i, rowidSqls[i]});
  return q;
}

// Position of `word` followed by `next` among the clauses of the block whose
// FROM list ends at `from`; FEnd when the block has none.
size_t SqlParser::BlockClause(size_t from, std::string_view word, std::string_view next) const {
  return ScanClauses(from, [&](size_t i) {
    const Token& t = FTokens[i];
    if (t.Is("UNION") || t.Is("INTERSECT") || t.Is("MINUS") || t.Is("ORDER") || t.Is("GROUP")) return -1;
    return t.Is(word) && i + 1 < FEnd && FTokens[i + 1].Is(next) ? 1 : 0;
  });
}

// Whether the WHERE clause at tokens[from] names ROWNUM outside its subqueries.
bool SqlParser::RownumInWhere(size_t from) const {
  if (from >= FEnd || !FTokens[from].Is("WHERE")) return false;
  std::vector<bool> subquery;  // per open parenthesis: does a query start there
  for (size_t i = from + 1; i < FEnd; ++i) {
    const Token& t = FTokens[i];
    if (t.Is("(")) {
      subquery.push_back(i + 1 < FEnd && (FTokens[i + 1].Is("SELECT") || FTokens[i + 1].Is("WITH")));
    } else if (t.Is(")")) {
      if (subquery.empty()) return false;
      subquery.pop_back();
    } else if (subquery.empty() && (t.Is("GROUP") || t.Is("HAVING") || t.Is("ORDER") || t.Is("CONNECT") ||
                                    t.Is("START") || t.Is("UNION") || t.Is("INTERSECT") || t.Is("MINUS") ||
                                    t.Is("FOR"))) {
      return false;
    } else if (t.Is("ROWNUM") && t.kind == TokenKind::Identifier &&
               std::find(subquery.begin(), subquery.end(), true) == subquery.end()) {
      return true;
    }
  }
  return false;
}

// The conditions of a WHERE clause, one AND-ed condition at a time: those
// with ROWNUM apply to the numbered rows, those with (+) join their item.
void SqlParser::ParseWhere(Scope* scope, bool numbered, WhereParts& out) {
  Scope* savedScope = FOuterJoinScope;
  long savedJoined = FOuterJoined;
  FOuterJoinScope = scope;
  auto via = [&](bool numberedRows) {
    for (FromItem& item : scope->items) item.via = numberedRows && numbered ? "RN$" : "";
  };
  size_t start = FPos;
  size_t startParams = FParams.size();
  // Reads one condition; where it belongs decides how its columns read.
  auto condition = [&](auto parse) {
    size_t at = FPos, params = FParams.size();
    int uses = scope->rownumUses;
    FOuterJoined = -1;
    via(false);
    std::string sql = Sql(parse());
    if (scope->rownumUses != uses) {
      if (FOuterJoined >= 0) FailAt(FTokens[at], 1468);
      FPos = at;
      FParams.resize(params);
      FParamOffsets.resize(params);
      via(true);
      out.numbered.push_back(Sql(parse()));
    } else if (FOuterJoined >= 0) {
      out.outerJoins[static_cast<size_t>(FOuterJoined)].push_back(sql);
    } else {
      out.rows.push_back(sql);
    }
  };
  do condition([&] { return ParseNot(scope); });
  while (Accept("AND"));
  if (At("OR")) {
    // A disjunction is one condition; (+) has no place in it.
    FPos = start;
    FParams.resize(startParams);
    FParamOffsets.resize(startParams);
    out = WhereParts{};
    condition([&] { return ParseExpr(scope); });
    if (!out.outerJoins.empty()) {
      FPos = start;
      Fail(1719);
    }
  }
  via(true);
  FOuterJoinScope = savedScope;
  FOuterJoined = savedJoined;
}

// FROM a, b WHERE a.x = b.y(+): the items joined with (+) follow the others,
// each by a LEFT JOIN on its conditions.
std::string SqlParser::OuterJoinedFrom(Scope*, const std::vector<FromPart>& parts, WhereParts& where) {
  if (parts.size() == 1) {
    // One table alone: joined to nothing, its marked conditions filter it.
    for (auto& [item, conditions] : where.outerJoins) where.rows.insert(where.rows.end(), conditions.begin(), conditions.end());
    return parts[0].sql;
  }
  std::vector<std::string> plain;
  std::string joined;
  for (const FromPart& part : parts) {
    bool outer = false;
    for (size_t i = part.firstItem; i < part.firstItem + part.itemCount; ++i) outer = outer || where.outerJoins.count(i);
    if (!outer) {
      plain.push_back(part.sql);
      continue;
    }
    if (part.itemCount != 1) Fail(25156);
    const std::vector<std::string>& on = where.outerJoins[part.firstItem];
    joined += " LEFT JOIN " + part.sql + " ON " + BalancedChain(on, 0, on.size(), " AND ");
  }
  if (plain.empty()) Fail(1416);
  return Join(plain, ", ") + joined;
}

// The block's rows numbered in the order its FROM and WHERE give them
// (ROWNUM), under the alias RN$ that the items read through. A row passes
// the conditions with ROWNUM when it and every row numbered before it pass
// them: a row that fails does not use up its number.
std::string SqlParser::NumberedSource(Scope* scope, const std::string& from, WhereParts& where) {
  std::string columns;
  for (const FromItem& item : scope->items) {
    for (const ColumnDesc& c : item.columns)
      columns += ItemColumnSql(item, c.name) + " AS " + QuoteName(item.alias + "." + c.name) + ", ";
    if (item.hasRowid) columns += QuoteName(item.alias) + ".rowid AS " + QuoteName(item.alias + ".ROWID$") + ", ";
  }
  std::string rows = where.rows.empty() ? "" : " WHERE " + BalancedChain(where.rows, 0, where.rows.size(), " AND ");
  std::string source = "(SELECT " + columns + "row_number() OVER () AS \"ROWNUM$\" FROM " + from + rows + ")";
  if (!where.numbered.empty())
    source = "(SELECT \"RN$\".*, min(CASE WHEN " + BalancedChain(where.numbered, 0, where.numbered.size(), " AND ") +
             " THEN 1 ELSE 0 END) OVER (ORDER BY \"RN$\".\"ROWNUM$\" ROWS UNBOUNDED PRECEDING) AS \"OK$\" FROM " +
             source + " AS \"RN$\")";
  return source + " AS \"RN$\"";
}

// START WITH ... CONNECT BY ... over the block's one row source, as a
// recursive query: each row keeps its level and the path of row numbers
// from its root, which orders the rows depth first and finds loops.
std::string SqlParser::Hierarchy(Scope* scope, const std::string& from, size_t startAt, size_t connectAt, Query& q) {
  FromItem& item = scope->items[0];
  std::string alias = QuoteName(item.alias);
  std::string columns, names;
  for (const ColumnDesc& c : item.columns) {
    columns += alias + "." + QuoteName(c.name) + " AS " + QuoteName(c.name) + ", ";
    names += alias + "." + QuoteName(c.name) + ", ";
  }
  std::string saved = scope->levelSql;
  std::string start = "1", connect;
  bool noCycle = false;
  auto parseStart = [&] {
    if (FPos != startAt) Fail(933);
    FPos += 2;
    scope->levelSql = "1";
    start = ParseCondition(scope);
  };
  auto parseConnect = [&] {
    if (FPos != connectAt) Fail(933);
    FPos += 2;
    noCycle = Accept("NOCYCLE");
    scope->levelSql = "(\"P$\".\"LEVEL$\" + 1)";
    FlagScope inConnect(FInConnectBy, true);
    connect = ParseCondition(scope);
  };
  // In the order of the text, so that binds keep their positions.
  if (startAt < connectAt) parseStart();
  size_t connectFrom = FPos;
  parseConnect();
  size_t connectTo = FPos;
  if (startAt > connectAt && startAt < FEnd) parseStart();
  scope->levelSql = saved;
  // Loops are told by the rows' identity, when the condition names PRIOR.
  bool hasPrior = false;
  for (size_t i = connectFrom; i < connectTo; ++i) hasPrior = hasPrior || FTokens[i].Is("PRIOR");
  std::string mode = hasPrior ? (noCycle ? "1" : "0") : "2";
  std::string step = "ora_connect_step(\"P$\".\"PATH$\", " + alias + ".\"N$\", " + mode + ")";
  // Without PRIOR there are no parents to tell apart: the rows come level
  // by level, and no path grows with the depth (a row generator's levels
  // may be many).
  std::string rootPath = hasPrior ? "printf('/%010d/', " + alias + ".\"N$\")" : "''";
  std::string childPath = hasPrior ? "\"P$\".\"PATH$\" || printf('%010d/', " + alias + ".\"N$\")" : "''";
  q.hierarchyOrder = hasPrior ? alias + ".\"PATH$\"" : alias + ".\"LEVEL$\", " + alias + ".\"N$\"";
  return "(WITH RECURSIVE \"B$\" AS (SELECT " + columns + "row_number() OVER (" + kSiblingsMark + ") AS \"N$\" FROM " +
         from + "), \"H$\" AS (SELECT " + names + alias + ".\"N$\" AS \"N$\", 1 AS \"LEVEL$\", " + rootPath +
         " AS \"PATH$\" FROM \"B$\" AS " + alias + " WHERE " + start + " UNION ALL SELECT " + names + alias +
         ".\"N$\", \"P$\".\"LEVEL$\" + 1, " + childPath + " FROM \"B$\" AS " + alias +
         " JOIN \"H$\" AS \"P$\" ON CASE WHEN " + connect + " THEN " + step +
         " ELSE 0 END) SELECT * FROM \"H$\") AS " + alias;
}

// The origin of a LOB column of a stored table, and the SQL of its row's rowid.
std::string SqlParser::LobOriginOf(const FromItem* item, const std::string& column, ColumnDesc& desc) const {
  desc.lob = LobOrigin{};
  if (!item || !item->hasRowid || !desc.type.IsLob()) return {};
  desc.lob.table = item->sqliteName;
  desc.lob.column = column;
  return RowidRef(*item);
}

// How a column of a FROM item reads where it is named.
std::string SqlParser::ColumnRef(const FromItem& item, const std::string& column) const {
  if (FPrior && item.hierarchical) return "\"P$\"." + QuoteName(column);
  if (!item.via.empty()) return QuoteName(item.via) + "." + QuoteName(item.alias + "." + column);
  return ItemColumnSql(item, column);
}

std::string SqlParser::ItemColumnSql(const FromItem& item, const std::string& column) const {
  std::string ref = item.alias.empty() ? QuoteName(column) : QuoteName(item.alias) + "." + QuoteName(column);
  if (!item.elements) return ref;
  std::string value = QuoteName(item.alias) + ".\"COLUMN_VALUE\"";
  if (item.elementObject) {
    OraType object;
    object.code = OraTypeCode::Object;
    object.size = 0;
    object.precision = static_cast<int>(item.elementObject);
    object.scale = 0;
    std::string sql;
    OraType type;
    if (ObjectAttributeSql(FSession, value, object, {column}, sql, type)) return sql;
    return ref;
  }
  for (const ColumnDesc& c : item.columns)
    if (c.name == column) return StoreExpression(value, c.type);
  return ref;
}

std::string SqlParser::ParseCollectionTable(Scope* scope, FromItem& item) {
  const Token& start = Peek();
  Expr e;
  if (Peek(2).Is("SELECT") || Peek(2).Is("WITH")) {
    // TABLE(query): the parentheses are the scalar subquery's own.
    ++FPos;
    e = ParseExpr(scope);
  } else {
    FPos += 2;  // TABLE (
    e = ParseExpr(scope);
    Expect(")", 907);
  }
  const ObjType* type = e.type.code == OraTypeCode::Object ? LoadTypeById(FSession, e.type.precision) : nullptr;
  if (!type || !type->IsCollection()) FailAt(start, 22905);
  item.elements = true;
  item.alias = "q$" + std::to_string(++FDerived);
  const ObjAttr& element = type->Element();
  if (element.kind == AttrKind::Object && element.objType && element.objType->kind == TypeDefinition::Kind::Object) {
    item.elementObject = element.objType->id;
    for (const auto& [name, columnType] : ObjectTableColumns(element.objType)) {
      item.columns.push_back({name, columnType, true});
      if (columnType.IsUserType())
        ObjectTypeName(FSession, columnType.precision, item.columns.back().typeOwner, item.columns.back().typeName);
    }
  } else if (element.kind == AttrKind::Object || element.kind == AttrKind::Collection || element.kind == AttrKind::Ref) {
    FailAt(start, 3001);  // collections of collections and of REFs
  } else {
    item.columns.push_back({"COLUMN_VALUE", element.type, true});
  }
  return "ora_elements(" + Sql(e) + ")";
}

std::string SqlParser::RowidRef(const FromItem& item) const {
  if (!item.via.empty()) return QuoteName(item.via) + "." + QuoteName(item.alias + ".ROWID$");
  return item.alias.empty() ? std::string("rowid") : QuoteName(item.alias) + ".rowid";
}

void SqlParser::ParseSelectItem(Scope* scope, std::vector<std::string>& items, std::vector<ColumnDesc>& columns,
                     std::vector<std::string>& rowidSqls) {
  auto addItem = [&](const FromItem& item) {
    for (const ColumnDesc& c : item.columns) {
      items.push_back(ColumnRef(item, c.name) + " AS " + QuoteName(c.name));
      columns.push_back(c);
      rowidSqls.push_back(LobOriginOf(&item, c.name, columns.back()));
    }
  };
  if (Accept("*")) {
    if (scope->items.empty()) Fail(936);
    for (const FromItem& item : scope->items) addItem(item);
    return;
  }
  // alias.* and schema.table.*
  if (AtName() && Peek(1).Is(".") && Peek(2).Is("*")) {
    const Token& t = Peek();
    std::string alias = Name();
    FPos += 2;
    for (const FromItem& item : scope->items)
      if (item.alias == alias) return addItem(item);
    FailAt(t, 904, {"\"" + alias + "\""});
  }
  if (AtName() && Peek(1).Is(".") && Peek(2).IsWord() && Peek(3).Is(".") && Peek(4).Is("*")) {
    Name();
    ++FPos;
    const Token& t = Peek();
    std::string alias = Name();
    FPos += 2;
    for (const FromItem& item : scope->items)
      if (item.alias == alias) return addItem(item);
    FailAt(t, 904, {"\"" + alias + "\""});
  }
  if (At("CURSOR") && AtWord("(", 1)) {
    ParseCursorItem(scope, items, columns);
    rowidSqls.emplace_back();
    return;
  }
  size_t start = FPos;
  FlagScope noCursors(FCursorsAllowed, false);
  Expr e = ParseExpr(scope);
  std::string name;
  if (Accept("AS")) {
    name = Name();
  } else if (AtName()) {
    name = Name();
  } else {
    name = e.isColumn || e.isRowid ? e.name : ExpressionName(start, FPos);
  }
  std::string sql = Sql(e);
  if (e.isRowid) sql = "ora_rowid(" + std::to_string(e.rowidObject) + ", " + e.rowidSql + ")";
  items.push_back(sql + " AS " + QuoteName(name));
  OraType type = e.type;
  if (e.lit == Expr::Lit::Null) type = OraType::Varchar2(0);
  if (type.typeUnknown) {
    type = OraType::Varchar2(4000);
  }
  columns.push_back({name, type, e.nullable});
  if (type.IsUserType()) ObjectTypeName(FSession, type.precision, columns.back().typeOwner, columns.back().typeName);
  rowidSqls.push_back(e.isColumn ? LobOriginOf(e.from, e.name, columns.back()) : std::string());
}

void SqlParser::ParseCursorItem(Scope* scope, std::vector<std::string>& items, std::vector<ColumnDesc>& columns) {
  const Token& start = Peek();
  size_t from = FPos;
  if (!FCursorsAllowed) FailAt(start, 22902);
  FPos += 2;
  if (!At("SELECT") && !At("WITH")) Fail(928);
  Query q;
  {
    FlagScope nested(FCursorQuery, true);
    FlagScope analytic(FAnalyticAllowed, false);
    q = ParseQueryWithCtes(scope, false);
  }
  Expect(")", 907);
  std::string name;
  if (Accept("AS") || AtName()) name = Name();
  else name = ExpressionName(from, FPos);
  std::vector<std::string> refs;
  for (size_t i = 0; i < q.columns.size(); ++i) refs.push_back(ResultColumnRef(q.columns, i));
  items.push_back(NestedCursorSql(q.sql, refs) + " AS " + QuoteName(name));
  ColumnDesc column{name, OraType::NestedCursor(), false};
  column.nested = std::make_shared<const std::vector<ColumnDesc>>(q.columns);
  columns.push_back(std::move(column));
}

// The name Oracle gives an expression item: its text in upper case
// without blanks.
std::string SqlParser::ExpressionName(size_t from, size_t to) const {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    const Token& t = FTokens[i];
    switch (t.kind) {
      case TokenKind::String: {
        // A name holds no NUL (SQLite's names end at one); the literal's do not show.
        std::string text = ToUpperAscii(t.text);
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        out += "'" + text + "'";
        break;
      }
      case TokenKind::Bind:
        out += ":" + t.upper;
        break;
      case TokenKind::QuotedIdentifier:
        out += t.text;
        break;
      default:
        out += t.upper;
    }
  }
  return out;
}

std::string SqlParser::ParseFromList(Scope* scope, std::vector<FromPart>* parts) {
  std::vector<std::string> sqls;
  do {
    size_t first = scope->items.size();
    sqls.push_back(ParseJoinedTable(scope));
    if (parts) parts->push_back({sqls.back(), first, scope->items.size() - first});
  } while (Accept(","));
  return Join(sqls, ", ");
}

std::string SqlParser::ParseJoinedTable(Scope* scope) {
  std::string sql = ParseTableRef(scope);
  while (true) {
    bool natural = Accept("NATURAL");
    std::string kind;
    if (Accept("INNER")) kind = "INNER JOIN";
    else if (Accept("LEFT")) {
      Accept("OUTER");
      kind = "LEFT JOIN";
    } else if (Accept("RIGHT")) {
      Accept("OUTER");
      kind = "RIGHT JOIN";
    } else if (Accept("FULL")) {
      Accept("OUTER");
      kind = "FULL JOIN";
    } else if (Accept("CROSS")) {
      kind = "CROSS JOIN";
    } else if (At("JOIN")) {
      kind = "JOIN";
    } else {
      if (natural) Fail(905);
      break;
    }
    Expect("JOIN", 905);
    sql += std::string(natural ? " NATURAL " : " ") + kind + " " + ParseTableRef(scope);
    if (kind != "CROSS JOIN" && !natural) {
      if (Accept("ON")) {
        sql += " ON " + ParseCondition(scope);
      } else if (Accept("USING")) {
        Expect("(", 906);
        std::vector<std::string> names;
        do names.push_back(QuoteName(Name()));
        while (Accept(","));
        Expect(")", 907);
        sql += " USING (" + Join(names, ", ") + ")";
      } else {
        Fail(905);
      }
    }
  }
  return sql;
}

std::string SqlParser::ParseTableRef(Scope* scope) {
  FromItem item;
  std::string source;
  if (At("TABLE") && Peek(1).Is("(")) {
    source = ParseCollectionTable(scope, item);
  } else if (At("(")) {
    ++FPos;
    if (!(At("SELECT") || At("WITH") || At("("))) Fail(928);
    Query q = ParseQueryWithCtes(scope->outer, false);
    Expect(")", 907);
    source = "(" + q.sql + ")";
    item.columns = q.columns;
    item.alias = "q$" + std::to_string(++FDerived);
  } else {
    const Token& start = Peek();
    std::string first = Name();
    std::string owner, name = first;
    if (Accept(".")) {
      owner = first;
      name = Name();
    }
    if (At("@")) Fail(3001);
    auto cte = owner.empty() ? FCtes.find(name) : FCtes.end();
    if (cte != FCtes.end()) {
      source = QuoteName(name);
      item.columns = cte->second;
    } else {
      std::optional<TableRef> table = FindTable(FSession, owner, name);
      if (!table) FailAt(start, 942);
      if (!table->sqliteName.empty())  // a dictionary view is everyone's
        RequirePrivilege(FSession, table->owner, table->name, "SELECT", 942, start.offset);
      source = table->source;
      for (const CatalogColumn& c : table->columns) item.columns.push_back(c.desc);
      item.objectId = table->objectId;
      item.hasRowid = table->isTable;
      item.sqliteName = table->sqliteName;
      if (!table->sqliteName.empty()) FTables.push_back(table->sqliteName);
    }
    item.alias = name;
  }
  if (AtName() && !At("NATURAL")) item.alias = Name();
  for (const FromItem& other : scope->items)
    if (other.alias == item.alias && item.alias.rfind("q$", 0) != 0) Fail(918);
  std::string sql = source + " AS " + QuoteName(item.alias);
  scope->items.push_back(std::move(item));
  return sql;
}

}  // namespace ocisub
