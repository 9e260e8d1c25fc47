// Queries: WITH, set operators, ORDER BY, FOR UPDATE, select lists and FROM clauses.
#include "objtypes.h"
#include "sqlparser.h"

#include <algorithm>
#include <memory>

namespace ocisub {

// Turns Oracle query text into SQLite text by recursive descent: a WITH list, then terms joined by
// set operators, then select blocks with their items and FROM clauses. Each level returns a Query
// holding the SQL so far, the described columns and the scope that ORDER BY resolves names in. The
// levels share the cursor FPos and its limit FEnd, and leave named subqueries, lock requests and
// INTO binds in members. `top` is true just for the outermost query and its first term, which
// alone may carry FOR UPDATE, INTO and hidden rowid columns.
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
      // The name is registered after its body is parsed, so later subqueries and the main query
      // can find it, but the body itself cannot.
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
    // SQLite spells MINUS as EXCEPT. The operators are emitted in the order read, and SQLite also
    // groups them from left to right.
    if (op == "MINUS") op = "EXCEPT";
    Query next = ParseQueryTerm(outer, false);
    // Only the number of columns is compared; names and types of the result are those of the first
    // term.
    if (next.columns.size() != first.columns.size()) Fail(1789);
    sql += " " + op + " " + next.sql;
    compound = true;
  }
  if (top && !compound && FLobLocators && !first.lobRowids.empty()) {
    // Locators of the statement's LOB columns find their rows by these.
    std::string hidden;
    // Hidden columns are numbered on from the visible ones. With three select items and a LOB at
    // index 1, the rowid is named r$1 and becomes result column 3. They are not added to
    // `columns`, so the describe does not show them.
    int next = static_cast<int>(first.columns.size());
    for (const auto& [index, rowidSql] : first.lobRowids) {
      hidden += ", " + rowidSql + " AS " + QuoteName("r$" + std::to_string(index));
      first.columns[index].lob.rowidColumn = next++;
    }
    // listEnd is an offset into first.sql. It still fits `sql` because a query that is not
    // compound has had nothing added or inserted before this point.
    sql.insert(first.listEnd, hidden);
  }
  if (Accept("ORDER")) {
    Expect("BY", 924);
    sql += " ORDER BY " + ParseOrderBy(outer, first, compound);
  }
  if (At("FOR") && AtWord("UPDATE", 1)) {
    if (!top) Fail(907);
    FPos += 2;
    // SQLite has no FOR UPDATE, so the clause adds nothing to the SQL text and is kept in members
    // instead. The names after OF are read for syntax and dropped.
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
    // SQLite takes no bare parentheses around an operand of a set operator, so the group becomes a
    // derived table. This keeps its own operators and ORDER BY together.
    q.sql = "SELECT * FROM (" + q.sql + ")";
    return q;
  }
  return ParseSelectBlock(outer, top);
}

std::string SqlParser::ParseOrderBy(Scope* outer, const Query& first, bool compound) {
  std::vector<std::string> items;
  Scope* scope = first.scope;
  do {
    const Token& start = Peek();
    std::string sql;
    if (start.kind == TokenKind::Number) {
      int n = std::atoi(start.text.c_str());
      // Positions count from 1: with three columns, 1 to 3 pass and 0 or 4 raise ORA-01785. The
      // number goes out as written, since SQLite reads it as a result column too, and hidden
      // columns come last and so shift none.
      if (n < 1 || n > static_cast<int>(first.columns.size())) Fail(1785);
      ++FPos;
      sql = start.text;
    } else if (compound) {
      // A compound query orders by its result columns only.
      size_t save = FPos;
      std::string name = AtName() ? Name() : "";
      bool found = false;
      for (const ColumnDesc& c : first.columns)
        if (!name.empty() && c.name == name) found = true;
      // The column name must be the whole item: A + 1 is refused even when A is a result column.
      // FPos goes back first so that the error points at the start of the item.
      if (!found || !(At(",") || At("ASC") || At("DESC") || At("NULLS") || FPos >= FEnd || At("FOR"))) {
        FPos = save;
        Fail(1785);
      }
      sql = QuoteName(name);
    } else {
      Expr e = ParseExpr(scope ? scope : outer);
      sql = Sql(e);
    }
    bool descending = false;
    if (Accept("DESC")) descending = true;
    else Accept("ASC");
    // Oracle puts nulls last when ascending and first when descending, while SQLite treats NULL as
    // the smallest value and does the opposite. The placement is therefore written out for each
    // item.
    std::string nulls = descending ? " NULLS FIRST" : " NULLS LAST";
    if (Accept("NULLS")) {
      if (Accept("FIRST")) nulls = " NULLS FIRST";
      else if (Accept("LAST")) nulls = " NULLS LAST";
      else Fail(905);
    }
    items.push_back(sql + (descending ? " DESC" : " ASC") + nulls);
  } while (Accept(","));
  return Join(items, ", ");
}

// Position of the FROM (or INTO) that ends the select list at tokens[from].
size_t SqlParser::FindClause(size_t from, const char* word) const {
  // Only words outside parentheses count, so in EXTRACT(YEAR FROM d) FROM t the second FROM is
  // found. A closing parenthesis that was not opened here ends the enclosing subquery, and the
  // search stops there instead of finding a FROM of the outer query. FEnd means not found.
  int depth = 0;
  for (size_t i = from; i < FEnd; ++i) {
    const Token& t = FTokens[i];
    if (t.Is("(")) ++depth;
    else if (t.Is(")")) {
      if (--depth < 0) return FEnd;
    } else if (depth == 0 && t.Is(word))
      return i;
  }
  return FEnd;
}

Query SqlParser::ParseSelectBlock(Scope* outer, bool top) {
  Expect("SELECT", 928);
  bool distinct = false;
  if (Accept("DISTINCT") || Accept("UNIQUE")) distinct = true;
  else Accept("ALL");
  size_t listStart = FPos;
  size_t fromAt = FindClause(listStart, "FROM");
  size_t intoAt = FAllowInto && top ? FindClause(listStart, "INTO") : FEnd;
  if (fromAt >= FEnd) {
    int depth = 0;
    // Without a FROM, an unclosed parenthesis is the likelier cause: SELECT (1 + 2 leaves depth 1
    // and raises ORA-00907, while a balanced list raises ORA-00923.
    for (size_t i = listStart; i < FEnd; ++i) depth += FTokens[i].Is("(") ? 1 : FTokens[i].Is(")") ? -1 : 0;
    FPos = fromAt;
    Fail(depth > 0 ? 907 : 923);
  }
  size_t listEnd = std::min(fromAt, intoAt);
  auto scope = std::make_unique<Scope>();
  scope->outer = outer;
  // FROM first: the select list names what it brings.
  FPos = fromAt + 1;
  std::string from = ParseFromList(scope.get());
  size_t afterFrom = FPos;

  FPos = listStart;
  size_t savedLast = FEnd;
  // The limit is pulled in to the end of the list, so that an item's expression cannot run on into
  // INTO or FROM. It must be put back before the later clauses are read.
  FEnd = listEnd;
  std::vector<std::string> items;
  std::vector<ColumnDesc> columns;
  // Runs parallel to `items` and `columns`; an empty entry marks a column without a rowid to
  // fetch.
  std::vector<std::string> rowidSqls;
  do {
    ParseSelectItem(scope.get(), items, columns, rowidSqls);
  } while (Accept(","));
  if (FPos < FEnd) Fail(923);
  FEnd = savedLast;

  // An INTO found beyond FROM does not belong to this select list and is ignored here.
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
  // Marks the place just after the last item and before " FROM ", where ParseQuery inserts the
  // hidden rowid columns.
  size_t hiddenAt = sql.size();
  sql += " FROM " + from;
  if (Accept("WHERE")) sql += " WHERE " + ParseCondition(scope.get());
  if (At("CONNECT") || At("START")) Fail(3001);
  bool grouped = At("GROUP");
  if (Accept("GROUP")) {
    Expect("BY", 924);
    std::vector<std::string> groups;
    do groups.push_back(Sql(ParseExpr(scope.get())));
    while (Accept(","));
    sql += " GROUP BY " + Join(groups, ", ");
  }
  if (Accept("HAVING")) sql += " HAVING " + ParseCondition(scope.get());
  // Set after WHERE, GROUP BY and HAVING are parsed, so the select list is in the scope for ORDER
  // BY but not for those clauses.
  scope->selectList = columns;
  Scope* blockScope = scope.get();
  // FScopes takes ownership because the Query carries a plain pointer to the scope, which
  // ParseOrderBy uses after this method has returned. Moving the owner does not move the Scope
  // itself.
  FScopes.push_back(std::move(scope));
  Query q{sql, columns, blockScope, {}, hiddenAt};
  // A row of a DISTINCT or grouped block is no stored row.
  if (top && !distinct && !grouped)
    for (size_t i = 0; i < rowidSqls.size(); ++i)
      if (!rowidSqls[i].empty()) q.lobRowids.push_back({i, rowidSqls[i]});
  return q;
}

// The origin of a LOB column of a stored table, and the SQL of its row's rowid.
std::string SqlParser::LobOriginOf(const FromItem* item, const std::string& column, ColumnDesc& desc) {
  // A column taken from a subquery may bring the origin it had there. It is cleared first, so only
  // a column read directly from an item with a rowid has one.
  desc.lob = LobOrigin{};
  if (!item || !item->hasRowid || !desc.type.IsLob()) return {};
  desc.lob.table = item->sqliteName;
  desc.lob.column = column;
  // Qualified by the alias, not the table name, so that a table joined to itself gives the rowid
  // of the right row.
  return QuoteName(item->alias) + ".rowid";
}

// Parses one item, which a star may expand to many columns. Each path adds to all three vectors in
// step, since ParseSelectBlock matches them by index.
void SqlParser::ParseSelectItem(Scope* scope, std::vector<std::string>& items, std::vector<ColumnDesc>& columns,
                     std::vector<std::string>& rowidSqls) {
  auto addItem = [&](const FromItem& item) {
    for (const ColumnDesc& c : item.columns) {
      items.push_back(QuoteName(item.alias) + "." + QuoteName(c.name) + " AS " + QuoteName(c.name));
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
  size_t start = FPos;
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
  // A ROWID item goes out through ora_rowid together with its object number, in place of SQLite's
  // bare rowid.
  if (e.isRowid) sql = "ora_rowid(" + std::to_string(e.rowidObject) + ", " + e.rowidSql + ")";
  items.push_back(sql + " AS " + QuoteName(name));
  OraType type = e.type;
  // A NULL literal has no type of its own and is described as a VARCHAR2 of length 0; an
  // expression of unknown type gets VARCHAR2(4000).
  if (e.lit == Expr::Lit::Null) type = OraType::Varchar2(0);
  if (type.typeUnknown) {
    type = OraType::Varchar2(4000);
  }
  columns.push_back({name, type, e.nullable});
  if (type.IsUserType()) ObjectTypeName(FSession, type.precision, columns.back().typeOwner, columns.back().typeName);
  rowidSqls.push_back(e.isColumn ? LobOriginOf(e.from, e.name, columns.back()) : std::string());
}

// The name Oracle gives an expression item: its text in upper case
// without blanks.
std::string SqlParser::ExpressionName(size_t from, size_t to) const {
  // For example, nvl(a, 'x') + :b gives NVL(A,'X')+:B. A quoted identifier keeps its case but
  // loses its quotes, and blanks inside a literal stay.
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

// All parts add their tables to the same scope in the order written, which is also the order in
// which a star expands them.
std::string SqlParser::ParseFromList(Scope* scope) {
  std::vector<std::string> parts;
  do parts.push_back(ParseJoinedTable(scope));
  while (Accept(","));
  return Join(parts, ", ");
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
    // Plain JOIN was only looked at above, so this consumes it as well as the JOIN after LEFT,
    // INNER and the rest.
    Expect("JOIN", 905);
    sql += std::string(natural ? " NATURAL " : " ") + kind + " " + ParseTableRef(scope);
    // CROSS and NATURAL joins take no condition; any other join must have ON or USING. ON is
    // parsed after its right-hand table has entered the scope, so it can name both sides.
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
  if (At("(")) {
    ++FPos;
    if (!(At("SELECT") || At("WITH") || At("("))) Fail(928);
    // The subquery gets the outer scope of this block, not the block's own, so it cannot see the
    // tables beside it in the same FROM.
    Query q = ParseQueryWithCtes(scope->outer, false);
    Expect(")", 907);
    source = "(" + q.sql + ")";
    item.columns = q.columns;
    // The generated alias gives an unnamed subquery something to qualify its columns with; the
    // counter keeps it distinct from other generated ones.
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
    // A WITH name hides a stored table only when written without a schema.
    auto cte = owner.empty() ? FCtes.find(name) : FCtes.end();
    if (cte != FCtes.end()) {
      source = QuoteName(name);
      item.columns = cte->second;
    } else {
      std::optional<TableRef> table = FindTable(FSession, owner, name);
      if (!table) FailAt(start, 942);
      source = table->source;
      for (const CatalogColumn& c : table->columns) item.columns.push_back(c.desc);
      // Set for catalog entries only. Subqueries and WITH names keep the defaults of FromItem.
      item.objectId = table->objectId;
      item.hasRowid = table->isTable;
      item.sqliteName = table->sqliteName;
    }
    item.alias = name;
  }
  // NATURAL must be left for ParseJoinedTable: in t NATURAL JOIN u it starts the join and is no
  // alias of t.
  if (AtName() && !At("NATURAL")) item.alias = Name();
  for (const FromItem& other : scope->items)
    if (other.alias == item.alias && item.alias.rfind("q$", 0) != 0) Fail(918);
  // Built before the item is moved into the scope, because the alias is read from it.
  std::string sql = source + " AS " + QuoteName(item.alias);
  scope->items.push_back(std::move(item));
  return sql;
}

}  // namespace ocisub
