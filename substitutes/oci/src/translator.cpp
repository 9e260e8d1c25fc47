// The Oracle SQL parser and SQLite emitter.
#include "translator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "oraerror.h"
#include "oranumber.h"
#include "oratimestamp.h"
#include "utf8text.h"

namespace ocisub {

namespace {

// AtName uses this set to tell an alias from the start of the next clause: in FROM t WHERE ...,
// WHERE is listed here and so is not taken as the alias of t. ParsePrimary also refuses these
// words, DEFAULT apart, as the start of an expression. Name() does not consult the set.
const std::set<std::string>& Reserved() {
  static const std::set<std::string> words = {
      "SELECT", "FROM",   "WHERE",  "GROUP",  "ORDER",     "HAVING", "UNION",   "INTERSECT", "MINUS",   "CONNECT",
      "START",  "FOR",    "JOIN",   "INNER",  "LEFT",      "RIGHT",  "FULL",    "CROSS",     "NATURAL", "ON",
      "USING",  "SET",    "VALUES", "INTO",   "AND",       "OR",     "NOT",     "IS",        "NULL",    "LIKE",
      "BETWEEN", "IN",    "EXISTS", "AS",     "BY",        "DISTINCT", "ALL",   "ASC",       "DESC",    "WHEN",
      "THEN",   "ELSE",   "END",    "CASE",   "RETURNING", "WITH",   "PRIOR",   "OUTER",     "NOWAIT",  "OF",
      "UNIQUE", "DEFAULT", "ESCAPE", "WAIT",  "RETURN"};
  return words;
}

struct FromItem;

// The result of parsing one expression: SQLite text plus what the enclosing construct needs to
// know about it. Read the text through Sql(), not from the sql member, because || chains and
// ROWIDs keep theirs in other members.
struct Expr {
  // Stays empty for a || chain or a ROWID until a conversion or parentheses put finished text
  // here.
  std::string sql;
  // Remains unknown for binds and for the NULL keyword; Coerce then lets the other operand decide.
  OraType type = OraType::Unknown();
  // Null covers both the keyword NULL and the empty string literal. A signed number still counts
  // as Number.
  enum class Lit { None, Null, String, Number } lit = Lit::None;
  bool isBind = false;
  bool isColumn = false;
  // True unless the parser can tell otherwise, as for literals, SYSDATE or a column described as
  // not nullable.
  bool nullable = true;
  std::string name;                 // the output name Oracle gives an unaliased item
  // Kept flat so that a || b || c ends up as one ora_concat(a, b, c) call instead of nested ones.
  std::vector<std::string> concat;  // operands of an ora_concat chain
  bool isRowid = false;             // the ROWID pseudo-column of a table
  int64_t rowidObject = 0;
  std::string rowidSql;             // SQLite's rowid of that table
  // Points into Scope::items, so adding an item to that scope may invalidate it. Join conditions
  // are reduced to text before the next table is added, and the select list is parsed once FROM is
  // complete.
  const FromItem* from = nullptr;   // the FROM item of a column
};

// One name that FROM brings into a block. Inline views and WITH queries have no object id and no
// rowid. An empty alias, as in Condition and ParseReturning, makes column references come out
// unqualified.
struct FromItem {
  std::string alias;
  std::vector<ColumnDesc> columns;
  int64_t objectId = 0;
  // Set for stored tables, not for views, inline views or WITH queries; it decides whether ROWID
  // and LOB origins can be resolved through this item.
  bool hasRowid = false;
  std::string sqliteName;  // of a stored table
};

// The names one query block can see. Lookups start in the innermost scope and follow outer, so an
// inner name hides the same name further out.
struct Scope {
  std::vector<FromItem> items;
  // Not owned. The enclosing scope has to outlive this one.
  Scope* outer = nullptr;
  // Filled after the block's WHERE, GROUP BY and HAVING have been parsed, so those clauses cannot
  // resolve a name to a select list alias.
  std::vector<ColumnDesc> selectList;  // ORDER BY may name its aliases
};

// A translated query with the description of its visible result columns. Hidden rowid columns
// appear in the text but not in columns, so SQLite may return more columns than are described.
struct Query {
  std::string sql;
  std::vector<ColumnDesc> columns;
  Scope* scope = nullptr;  // the block's names, for its ORDER BY
  // LOB columns of stored tables: (column index, SQLite rowid of its row),
  // added as hidden result columns where the select list ends in `sql`.
  std::vector<std::pair<size_t, std::string>> lobRowids;
  // Byte offset in sql just after the select list. It is valid for the text as ParseSelectBlock
  // returned it; anything put in front would shift it.
  size_t listEnd = 0;
};

// Gives an empty string for no parts, and puts no separator before the first or after the last.
std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::string NumberText(int64_t v) { return std::to_string(v); }

// A recursive-descent parser over tokens [p, last) that writes SQLite text as it goes, without
// building a tree. Each parse method starts at p, leaves p after what it consumed, and raises an
// Oracle error code on a mismatch. Parameters, WITH names and scopes pile up in the members and
// are not reset, so an instance serves one statement.
class Translator {
public:
  // The token at end is excluded. The list is held by reference and must outlive the translator.
  // endToken stands in for whatever lies past the range and borrows the offset of the token at
  // end, or of the list's last token, so that "text ended too early" errors still carry a
  // position.
  Translator(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end)
      : S(session), T(tokens), p(begin), last(end) {
    endToken.kind = TokenKind::End;
    endToken.offset = end < tokens.size() ? tokens[end].offset : (tokens.empty() ? 0 : tokens.back().offset);
  }

  // Chooses the parser from the first word; an opening parenthesis also starts a query. The
  // parsers leave side results in members (lock request, INTO binds, parameters), which are copied
  // out afterwards.
  SqlTranslation Statement(bool allowInto) {
    FAllowInto = allowInto;
    SqlTranslation out;
    if (At("SELECT") || At("WITH") || At("(")) {
      Scope scope;
      Query q = ParseQueryWithCtes(&scope, true);
      out.kind = SqlKind::Query;
      out.sql = q.sql;
      out.columns = q.columns;
      out.forUpdate = FForUpdate;
      out.lockWait = FLockWait;
      out.intoBinds = FIntoBinds;
    } else if (At("INSERT")) {
      out.kind = SqlKind::Insert;
      out.sql = ParseInsert(out);
    } else if (At("UPDATE")) {
      out.kind = SqlKind::Update;
      out.sql = ParseUpdate(out);
    } else if (At("DELETE")) {
      out.kind = SqlKind::Delete;
      out.sql = ParseDelete(out);
    } else {
      Fail(900);
    }
    // Whatever the statement's parser did not consume is an error: 911 for a semicolon, 933 for
    // anything else.
    if (p < last) Fail(Peek().Is(";") ? 911 : 933);
    out.params = FParams;
    return out;
  }

  // The condition is read against one unnamed item, so columns come out as bare quoted names.
  // Binds are refused with 1027, since the returned string has no place for a parameter list.
  std::string Condition(const std::vector<ColumnDesc>& columns) {
    Scope scope;
    FromItem item;
    item.columns = columns;
    scope.items.push_back(item);
    Expr e = ParseExpr(&scope);
    if (p < last) Fail(933);
    if (!FParams.empty()) Raise(1027);
    return Sql(e);
  }

  // Evaluates a PL/SQL expression as a one-row SELECT without FROM. The scope is empty, so a plain
  // column name raises 904; PL/SQL variables have to arrive as binds.
  SqlTranslation Expression() {
    FPlsql = true;
    Scope scope;
    Expr e = ParseExpr(&scope);
    if (p < last) Fail(933);
    SqlTranslation out;
    out.kind = SqlKind::Query;
    out.sql = "SELECT " + Sql(e);
    out.columns.push_back({e.name.empty() ? "VALUE" : e.name, e.type, e.nullable});
    out.params = FParams;
    return out;
  }

  // ---- tokens ---------------------------------------------------------------

  const Token& Peek(size_t k = 0) const { return p + k < last ? T[p + k] : endToken; }
  bool At(std::string_view w) const { return Peek().Is(w); }
  bool AtWord(std::string_view w, size_t k) const { return Peek(k).Is(w); }
  // Moves past the current token only when it matches; on false nothing has changed, so callers
  // can chain alternatives.
  bool Accept(std::string_view w) {
    if (!At(w)) return false;
    ++p;
    return true;
  }
  // Reports the position of the current token. Use FailAt when p has already moved beyond the
  // token at fault.
  [[noreturn]] void Fail(int code, std::initializer_list<std::string_view> args = {}) {
    Raise(code, args, Peek().offset);
  }
  [[noreturn]] void FailAt(const Token& t, int code, std::initializer_list<std::string_view> args = {}) {
    Raise(code, args, t.offset);
  }
  // For a token that must come next; code is the Oracle error raised when something else is there.
  void Expect(std::string_view w, int code) {
    if (!Accept(w)) Fail(code);
  }

  // An identifier (plain or quoted) as Oracle names it: upper case unless quoted.
  std::string Name() {
    const Token& t = Peek();
    if (t.kind == TokenKind::QuotedIdentifier) {
      ++p;
      // p has already moved on, so the offset is taken from t. The limit of 30 counts bytes, not
      // characters.
      if (t.text.size() > 30) FailAt(t, 972);
      return t.text;
    }
    // Running out of text gives 921, any other kind of token 904. Reserved words pass, so callers
    // for whom a name is optional must ask AtName first.
    if (t.kind != TokenKind::Identifier) Fail(t.kind == TokenKind::End ? 921 : 904, {"\"" + t.text + "\""});
    if (t.upper.size() > 30) Fail(972);
    ++p;
    return t.upper;
  }
  // A quoted identifier is a name whatever it spells; a plain one must not be reserved. This is
  // the test to make before reading an optional alias.
  bool AtName() const {
    const Token& t = Peek();
    return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !Reserved().count(t.upper));
  }

  // Parameters are numbered in the order they are parsed, which differs from text order because
  // FROM is parsed before the select list. In SELECT :a FROM (SELECT x FROM t WHERE x = :b), :b
  // becomes ?1 and :a becomes ?2. The explicit numbers keep the pairing right, and let text
  // holding a parameter be repeated, as CASE and DECODE do with their selector. A name used twice
  // gets two entries.
  std::string AddParam(const Token& t) {
    FParams.push_back(t.upper);
    return "?" + std::to_string(FParams.size());
  }

  // ---- queries --------------------------------------------------------------

  Query ParseQueryWithCtes(Scope* outer, bool top) {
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
        // The name is registered after its query has been parsed, so a WITH query sees the ones
        // before it but not itself. FCtes covers the whole statement, so using a name again in
        // another WITH clause also raises 957.
        if (FCtes.count(name)) FailAt(nameToken, 957);
        FCtes[name] = q.columns;
        parts.push_back(QuoteName(name) + " AS (" + q.sql + ")");
      } while (Accept(","));
      with = "WITH " + Join(parts, ", ") + " ";
    }
    Query q = ParseQuery(outer, top);
    // The prefix goes on after ParseQuery has finished with listEnd, which is an offset into the
    // text without it.
    q.sql = with + q.sql;
    return q;
  }

  // Chains terms left to right with equal precedence, then reads the ORDER BY and FOR UPDATE that
  // belong to the whole query. Column names and types are those of the first term.
  Query ParseQuery(Scope* outer, bool top) {
    // Counts nested queries towards the same limit as nested expressions.
    Depth depth(*this);
    Query first = ParseQueryTerm(outer, top);
    std::string sql = first.sql;
    bool compound = false;
    while (At("UNION") || At("INTERSECT") || At("MINUS")) {
      std::string op = Peek().upper;
      ++p;
      // ALL is accepted after UNION only; after INTERSECT or MINUS it reaches ParseQueryTerm and
      // fails there for want of SELECT.
      if (op == "UNION" && Accept("ALL")) op = "UNION ALL";
      if (op == "MINUS") op = "EXCEPT";
      Query next = ParseQueryTerm(outer, false);
      if (next.columns.size() != first.columns.size()) Fail(1789);
      sql += " " + op + " " + next.sql;
      compound = true;
    }
    // The hidden columns are limited to a single top-level block: in a compound query they would
    // upset the equal column counts that its terms need.
    if (top && !compound && FLobLocators && !first.lobRowids.empty()) {
      // Locators of the statement's LOB columns find their rows by these.
      std::string hidden;
      // Hidden columns are numbered after the visible ones. With three columns and a LOB at index
      // 1, the text gains that table's rowid under the name r$1, and the LOB's rowidColumn becomes
      // 3.
      int next = static_cast<int>(first.columns.size());
      for (const auto& [index, rowidSql] : first.lobRowids) {
        hidden += ", " + rowidSql + " AS " + QuoteName("r$" + std::to_string(index));
        first.columns[index].lob.rowidColumn = next++;
      }
      // Must come before ORDER BY is appended or not at all: with one block, sql is still exactly
      // the text that listEnd was measured in.
      sql.insert(first.listEnd, hidden);
    }
    if (Accept("ORDER")) {
      Expect("BY", 924);
      sql += " ORDER BY " + ParseOrderBy(outer, first, compound);
    }
    // FOR UPDATE leaves no trace in the SQL text. It sets FForUpdate and FLockWait, which
    // Statement hands to the caller; the OF column list is read and dropped.
    if (At("FOR") && AtWord("UPDATE", 1)) {
      // Within a nested query the next token should have been the closing parenthesis, hence 907.
      if (!top) Fail(907);
      p += 2;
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
        ++p;
      }
    }
    // Leaves lobRowids and listEnd at their defaults: they have been used by now, and the offset
    // no longer fits the text.
    return {sql, first.columns, first.scope};
  }

  // SQLite takes no parenthesised SELECT as an operand of UNION and the like, so the inner query
  // becomes an inline view. It is parsed as not top-level, which rules out FOR UPDATE and hidden
  // LOB columns inside it.
  Query ParseQueryTerm(Scope* outer, bool top) {
    if (At("(")) {
      ++p;
      Query q = ParseQuery(outer, false);
      Expect(")", 907);
      q.sql = "SELECT * FROM (" + q.sql + ")";
      return q;
    }
    return ParseSelectBlock(outer, top);
  }

  // An item is a column position, a result column name (the one other form a compound query
  // allows), or any expression over the block's names.
  std::string ParseOrderBy(Scope* outer, const Query& first, bool compound) {
    std::vector<std::string> items;
    Scope* scope = first.scope;
    do {
      const Token& start = Peek();
      std::string sql;
      // Positions count from 1 and cover the visible columns: with three columns, 0 and 4 raise
      // 1785.
      if (start.kind == TokenKind::Number) {
        int n = std::atoi(start.text.c_str());
        if (n < 1 || n > static_cast<int>(first.columns.size())) Fail(1785);
        ++p;
        sql = start.text;
      } else if (compound) {
        // A compound query orders by its result columns only.
        size_t save = p;
        std::string name = AtName() ? Name() : "";
        bool found = false;
        for (const ColumnDesc& c : first.columns)
          if (!name.empty() && c.name == name) found = true;
        // The name must be the entire item, so it has to be followed by a comma, a sort keyword,
        // FOR or the end. On failure p goes back so that the error points at the item's start.
        if (!found || !(At(",") || At("ASC") || At("DESC") || At("NULLS") || p >= last || At("FOR"))) {
          p = save;
          Fail(1785);
        }
        sql = QuoteName(name);
      } else {
        // Resolves in the block's own scope, which is complete by now: FROM columns are tried
        // first, then select list aliases.
        Expr e = ParseExpr(scope ? scope : outer);
        sql = Sql(e);
      }
      bool descending = false;
      if (Accept("DESC")) descending = true;
      else Accept("ASC");
      // Oracle sorts NULL as the highest value and SQLite as the lowest. Writing the placement out
      // for each item keeps Oracle's order even when the statement does not mention NULLS.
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
  size_t FindClause(size_t from, const char* word) const {
    // Words inside parentheses are skipped, so the FROM of TRIM('x' FROM y) or of a subquery is
    // not mistaken for the clause. An unmatched closing parenthesis ends the search, because it
    // closes the query being read; last means not found.
    int depth = 0;
    for (size_t i = from; i < last; ++i) {
      const Token& t = T[i];
      if (t.Is("(")) ++depth;
      else if (t.Is(")")) {
        if (--depth < 0) return last;
      } else if (depth == 0 && t.Is(word))
        return i;
    }
    return last;
  }

  // Parses out of text order: FROM first, then back to the select list, then INTO, and finally on
  // from the end of FROM. Jumping p is what makes this work, so each stage must start from its own
  // saved position.
  Query ParseSelectBlock(Scope* outer, bool top) {
    Expect("SELECT", 928);
    bool distinct = false;
    if (Accept("DISTINCT") || Accept("UNIQUE")) distinct = true;
    else Accept("ALL");
    size_t listStart = p;
    size_t fromAt = FindClause(listStart, "FROM");
    // INTO is looked for only in the outermost block and only when the caller allows it; otherwise
    // intoAt stays at last and the INTO branch below is skipped.
    size_t intoAt = FAllowInto && top ? FindClause(listStart, "INTO") : last;
    if (fromAt >= last) {
      int depth = 0;
      // With no FROM in sight, an unclosed parenthesis in what remains is the likelier cause and
      // gives 907; balanced text gives 923.
      for (size_t i = listStart; i < last; ++i) depth += T[i].Is("(") ? 1 : T[i].Is(")") ? -1 : 0;
      p = fromAt;
      Fail(depth > 0 ? 907 : 923);
    }
    size_t listEnd = std::min(fromAt, intoAt);
    // On the heap, because the returned Query and a later ORDER BY still point to it after this
    // method ends.
    auto scope = std::make_unique<Scope>();
    scope->outer = outer;
    // FROM first: the select list names what it brings.
    p = fromAt + 1;
    std::string from = ParseFromList(scope.get());
    size_t afterFrom = p;

    p = listStart;
    // Pulling last in to the end of the list makes Peek report the end there, so no item can run
    // on into INTO or FROM. It has to be put back before anything else is parsed.
    size_t savedLast = last;
    last = listEnd;
    std::vector<std::string> items;
    std::vector<ColumnDesc> columns;
    std::vector<std::string> rowidSqls;
    do {
      ParseSelectItem(scope.get(), items, columns, rowidSqls);
    } while (Accept(","));
    // Something in the list could not be taken as an item, an alias or a comma.
    if (p < last) Fail(923);
    last = savedLast;

    if (intoAt < fromAt) {
      // INTO targets must be binds. They are recorded for the caller and get no place in the SQL
      // or in the parameter numbering.
      p = intoAt + 1;
      do {
        if (Peek().kind != TokenKind::Bind) Fail(3001);
        FIntoBinds.push_back(Peek().upper);
        ++p;
      } while (Accept(","));
      // The INTO list has to end exactly where FROM begins.
      if (p != fromAt) Fail(923);
    }
    p = afterFrom;
    std::string sql = std::string("SELECT ") + (distinct ? "DISTINCT " : "") + Join(items, ", ");
    // Noted before FROM is appended; this becomes Query::listEnd.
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
    // From here on select list aliases can be resolved, which is what ORDER BY needs.
    scope->selectList = columns;
    Scope* blockScope = scope.get();
    // Moving the owning pointer leaves the Scope object where it is, so blockScope stays valid.
    FScopes.push_back(std::move(scope));
    Query q{sql, columns, blockScope, {}, hiddenAt};
    // A row of a DISTINCT or grouped block is no stored row.
    if (top && !distinct && !grouped)
      for (size_t i = 0; i < rowidSqls.size(); ++i)
        if (!rowidSqls[i].empty()) q.lobRowids.push_back({i, rowidSqls[i]});
    return q;
  }

  // The origin of a LOB column of a stored table, and the SQL of its row's rowid.
  static std::string LobOriginOf(const FromItem* item, const std::string& column, ColumnDesc& desc) {
    // Clears first, because a column copied from an inline view may bring along an origin that
    // refers to the inner query. An empty result means the column has no stored row of its own to
    // point to.
    desc.lob = LobOrigin{};
    if (!item || !item->hasRowid || !desc.type.IsLob()) return {};
    desc.lob.table = item->sqliteName;
    desc.lob.column = column;
    return QuoteName(item->alias) + ".rowid";
  }

  // Adds one entry per output column to each of the three vectors. They must stay in step, since
  // ParseSelectBlock uses an index into rowidSqls as a column index.
  void ParseSelectItem(Scope* scope, std::vector<std::string>& items, std::vector<ColumnDesc>& columns,
                       std::vector<std::string>& rowidSqls) {
    auto addItem = [&](const FromItem& item) {
      for (const ColumnDesc& c : item.columns) {
        // A star is spelled out column by column, so the result's names and order come from the
        // column descriptions held in the scope.
        items.push_back(QuoteName(item.alias) + "." + QuoteName(c.name) + " AS " + QuoteName(c.name));
        columns.push_back(c);
        rowidSqls.push_back(LobOriginOf(&item, c.name, columns.back()));
      }
    };
    // A bare star takes the FROM items in the order they were written.
    if (Accept("*")) {
      if (scope->items.empty()) Fail(936);
      for (const FromItem& item : scope->items) addItem(item);
      return;
    }
    // alias.* and schema.table.*
    if (AtName() && Peek(1).Is(".") && Peek(2).Is("*")) {
      const Token& t = Peek();
      std::string alias = Name();
      p += 2;
      for (const FromItem& item : scope->items)
        if (item.alias == alias) return addItem(item);
      FailAt(t, 904, {"\"" + alias + "\""});
    }
    if (AtName() && Peek(1).Is(".") && Peek(2).IsWord() && Peek(3).Is(".") && Peek(4).Is("*")) {
      // The schema name is read past; the item is found by its alias, or by the table name when it
      // has no other alias.
      Name();
      ++p;
      const Token& t = Peek();
      std::string alias = Name();
      p += 2;
      for (const FromItem& item : scope->items)
        if (item.alias == alias) return addItem(item);
      FailAt(t, 904, {"\"" + alias + "\""});
    }
    // Remembers where the item's text begins, because an expression without an alias is named
    // after its own tokens.
    size_t start = p;
    Expr e = ParseExpr(scope);
    std::string name;
    if (Accept("AS")) {
      name = Name();
    } else if (AtName()) {
      name = Name();
    } else {
      // p still stands right after the expression here, so [start, p) is precisely its text. A
      // column in parentheses has lost isColumn and is therefore named with them, as in (A).
      name = e.isColumn || e.isRowid ? e.name : ExpressionName(start, p);
    }
    std::string sql = Sql(e);
    if (e.isRowid) sql = "ora_rowid(" + NumberText(e.rowidObject) + ", " + e.rowidSql + ")";
    items.push_back(sql + " AS " + QuoteName(name));
    OraType type = e.type;
    // The caller must be told some type: a literal NULL is described as VARCHAR2(0), and anything
    // still unknown, such as a bind, as VARCHAR2(4000).
    if (e.lit == Expr::Lit::Null) type = OraType::Varchar2(0);
    if (type.typeUnknown) {
      type = OraType::Varchar2(4000);
    }
    columns.push_back({name, type, e.nullable});
    rowidSqls.push_back(e.isColumn ? LobOriginOf(e.from, e.name, columns.back()) : std::string());
  }

  // The name Oracle gives an expression item: its text in upper case
  // without blanks.
  std::string ExpressionName(size_t from, size_t to) const {
    // String literals are upper-cased between quotes and binds keep their colon, while quoted
    // identifiers keep their case. The item 'x' is named 'X', and :b is named :B.
    std::string out;
    for (size_t i = from; i < to; ++i) {
      const Token& t = T[i];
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

  // ---- FROM -------------------------------------------------------------------

  std::string ParseFromList(Scope* scope) {
    std::vector<std::string> parts;
    do parts.push_back(ParseJoinedTable(scope));
    while (Accept(","));
    return Join(parts, ", ");
  }

  std::string ParseJoinedTable(Scope* scope) {
    // Each table joins the same scope as it is read, so an ON condition sees its own two sides and
    // the tables before them.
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
        // NATURAL has already been consumed, so it must be followed by a join; without it this is
        // simply the end of the chain.
        if (natural) Fail(905);
        break;
      }
      Expect("JOIN", 905);
      sql += std::string(natural ? " NATURAL " : " ") + kind + " " + ParseTableRef(scope);
      // CROSS and NATURAL joins take no condition. The others must have ON or USING, or 905 is
      // raised.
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

  // Reads one FROM entry, adds it to the scope and returns its SQL. Each entry gets an explicit
  // AS, so that column references can be qualified the same way for tables, views and inline
  // views.
  std::string ParseTableRef(Scope* scope) {
    FromItem item;
    std::string source;
    if (At("(")) {
      ++p;
      if (!(At("SELECT") || At("WITH") || At("("))) Fail(928);
      // Passing the outer scope rather than this one keeps an inline view from seeing its
      // neighbours in the same FROM, while names of an enclosing query remain visible.
      Query q = ParseQueryWithCtes(scope->outer, false);
      Expect(")", 907);
      source = "(" + q.sql + ")";
      item.columns = q.columns;
      // The counter gives each inline view its own name, to which its columns are qualified if the
      // statement supplies no alias.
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
      // An unqualified name is tried as a WITH query before the catalog, so it hides a table of
      // that name; with an owner in front the catalog is asked directly.
      auto cte = owner.empty() ? FCtes.find(name) : FCtes.end();
      if (cte != FCtes.end()) {
        source = QuoteName(name);
        item.columns = cte->second;
      } else {
        std::optional<TableRef> table = FindTable(S, owner, name);
        if (!table) FailAt(start, 942);
        source = table->source;
        for (const CatalogColumn& c : table->columns) item.columns.push_back(c.desc);
        item.objectId = table->objectId;
        item.hasRowid = table->isTable;
        item.sqliteName = table->sqliteName;
      }
      item.alias = name;
    }
    if (AtName() && !At("NATURAL")) item.alias = Name();
    // Two items under one name would make references ambiguous. Generated q$ names are exempt, as
    // the counter already keeps them apart.
    for (const FromItem& other : scope->items)
      if (other.alias == item.alias && item.alias.rfind("q$", 0) != 0) Fail(918);
    std::string sql = source + " AS " + QuoteName(item.alias);
    // Comes after sql has been built, since the move empties item.
    scope->items.push_back(std::move(item));
    return sql;
  }

  // ---- expressions -------------------------------------------------------------

  std::string ParseCondition(Scope* scope) { return Sql(ParseExpr(scope)); }

  // Conditions and values share one grammar. Precedence, from loosest to tightest, is the call
  // chain ParseOr, ParseAnd, ParseNot, ParseComparison, ParseAdditive, ParseMultiplicative,
  // ParseUnary, ParsePrimary.
  Expr ParseExpr(Scope* scope) { return ParseOr(scope); }

  // Typed as a number because SQLite's comparisons and logical operators yield 1, 0 or NULL.
  Expr Boolean(std::string sql) {
    Expr e;
    e.sql = std::move(sql);
    e.type = OraType::Number();
    return e;
  }

  // Each combined result is put in parentheses, so the grouping chosen here does not depend on
  // SQLite's precedence: a OR b AND c becomes (a OR (b AND c)).
  Expr ParseOr(Scope* scope) {
    Expr left = ParseAnd(scope);
    while (Accept("OR")) {
      Expr right = ParseAnd(scope);
      left = Boolean("(" + Sql(left) + " OR " + Sql(right) + ")");
    }
    return left;
  }

  Expr ParseAnd(Scope* scope) {
    Expr left = ParseNot(scope);
    while (Accept("AND")) {
      Expr right = ParseNot(scope);
      left = Boolean("(" + Sql(left) + " AND " + Sql(right) + ")");
    }
    return left;
  }

  // Binds looser than comparisons: NOT a = 1 negates the entire comparison.
  Expr ParseNot(Scope* scope) {
    if (Accept("NOT")) return Boolean("(NOT " + Sql(ParseNot(scope)) + ")");
    return ParseComparison(scope);
  }

  // The final SQLite text of an expression.
  static std::string Sql(const Expr& e) {
    // The order of the tests matters: a non-empty concat or a set isRowid overrides sql. Code that
    // stores finished text in sql must therefore clear both, or its text is ignored.
    if (!e.concat.empty()) return "ora_concat(" + Join(e.concat, ", ") + ")";
    if (e.isRowid) return "ora_rowid(" + NumberText(e.rowidObject) + ", " + e.rowidSql + ")";
    return e.sql;
  }

  // Tells whether an operand may need converting to the other side's type. Unknown types count, so
  // a bind compared with a number or date is converted too; a literal NULL needs no conversion.
  static bool Stringish(const Expr& e) {
    return e.lit != Expr::Lit::Null && (e.type.typeUnknown || e.type.IsString() || e.type.code == OraTypeCode::Rowid ||
                                        e.type.code == OraTypeCode::Clob);
  }

  // Oracle converts the character side of a comparison to the other side's
  // type; SQLite would compare them as unequal kinds.
  static void Coerce(Expr& a, Expr& b) {
    // Takes the text through Sql() first and clears the markers second; the other way round would
    // lose a || chain. The type stays as it was, so wrapping the same operand twice would convert
    // it twice.
    auto wrap = [](Expr& e, const char* fn) {
      e.sql = std::string(fn) + "(" + Sql(e) + ")";
      e.concat.clear();
      e.isRowid = false;
    };
    auto timestamp = [](const Expr& e) { return !e.type.typeUnknown && e.type.IsTimestamp(); };
    auto interval = [](const Expr& e) { return !e.type.typeUnknown && e.type.IsInterval(); };
    // Unlike wrap, this goes through ora_store and also changes the type, which the zone test
    // further down relies on.
    auto convert = [](Expr& e, const OraType& to) {
      e.sql = StoreExpression(Sql(e), to);
      e.type = to;
      e.concat.clear();
      e.isRowid = false;
    };
    if (timestamp(a) || timestamp(b)) {
      // Text and dates become time stamps; with a zone on either side the
      // instants are compared, whatever their zones.
      Expr& ts = timestamp(a) ? a : b;
      // When both sides are time stamps, ts is a and other is b, and the conversion on the next
      // line is skipped.
      Expr& other = timestamp(a) ? b : a;
      if (!timestamp(other) && (Stringish(other) || other.type.IsDate())) convert(other, ts.type);
      if (timestamp(other) && (a.type.code == OraTypeCode::TimestampTz || b.type.code == OraTypeCode::TimestampTz)) {
        // Uses nine fraction digits, the most a time stamp type takes here, so that widening to a
        // zoned value drops none.
        OraType zoned = OraType::Timestamp(OraTypeCode::TimestampTz, 9);
        for (Expr* e : {&a, &b}) {
          if (e->type.code != OraTypeCode::TimestampTz) convert(*e, zoned);
          e->sql = "ora_instant(" + Sql(*e) + ")";
          e->concat.clear();
        }
      }
      return;
    }
    // Text beside an interval is converted to that interval's own type, because intervals are held
    // as plain integers and text would not compare with them.
    if (interval(a) && Stringish(b)) return convert(b, a.type);
    if (interval(b) && Stringish(a)) return convert(a, b.type);
    // Two dates share one stored form and are compared as they are.
    if (a.type.IsDate() && !b.type.typeUnknown && b.type.IsDate()) return;
    // The character side is the one converted: for a numeric column n, n = '10' becomes n =
    // ora_to_number('10'). Two operands of unknown type are left alone.
    if (a.type.IsDate() && Stringish(b)) wrap(b, "ora_to_date");
    else if (b.type.IsDate() && Stringish(a)) wrap(a, "ora_to_date");
    else if (a.type.IsNumber() && !a.type.typeUnknown && Stringish(b)) wrap(b, "ora_to_number");
    else if (b.type.IsNumber() && !b.type.typeUnknown && Stringish(a)) wrap(a, "ora_to_number");
  }

  // Loops so that a finished comparison can be the left side of another test, as in a = b IS NULL.
  // It returns as soon as no operator follows.
  Expr ParseComparison(Scope* scope) {
    Expr left = ParseAdditive(scope);
    while (true) {
      bool negate = false;
      size_t save = p;
      if (Accept("NOT")) {
        if (!(At("LIKE") || At("BETWEEN") || At("IN"))) {
          // This NOT belongs to something else, so it is handed back unread.
          p = save;
          return left;
        }
        negate = true;
      }
      std::string notText = negate ? "NOT " : "";
      if (Accept("IS")) {
        bool isNot = Accept("NOT");
        Expect("NULL", 908);
        left = Boolean("(" + Sql(left) + (isNot ? " IS NOT NULL)" : " IS NULL)"));
        continue;
      }
      if (Accept("LIKE")) {
        Expr pattern = ParseAdditive(scope);
        std::string sql = "(" + AsText(left) + " " + notText + "LIKE " + AsText(pattern);
        if (Accept("ESCAPE")) sql += " ESCAPE " + Sql(ParseAdditive(scope));
        left = Boolean(sql + ")");
        continue;
      }
      if (Accept("BETWEEN")) {
        // The bounds are read with ParseAdditive, which stops before AND; ParseExpr would swallow
        // the AND that separates them.
        Expr low = ParseAdditive(scope);
        Expect("AND", 905);
        Expr high = ParseAdditive(scope);
        // Coerce may rewrite either argument. Separate copies keep a bind on the left from being
        // wrapped in ora_to_number twice when both bounds are numbers.
        Expr l1 = left, l2 = left;
        Coerce(l1, low);
        Coerce(l2, high);
        left = Boolean("(" + Sql(l1) + " " + notText + "BETWEEN " + Sql(low) + " AND " + Sql(high) + ")");
        continue;
      }
      if (Accept("IN")) {
        Expect("(", 906);
        std::string list;
        if (At("SELECT") || At("WITH")) {
          Query q = ParseQueryWithCtes(scope, false);
          // A subquery after IN must yield exactly one column.
          if (q.columns.size() != 1) Fail(913);
          list = q.sql;
        } else {
          std::vector<std::string> values;
          do {
            Expr v = ParseExpr(scope);
            Expr l = left;
            Coerce(l, v);
            values.push_back(Sql(v));
          } while (Accept(","));
          list = Join(values, ", ");
        }
        Expect(")", 907);
        left = Boolean("(" + Sql(left) + " " + notText + "IN (" + list + "))");
        continue;
      }
      if (negate) Fail(920);
      static const char* const ops[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">="};
      const char* op = nullptr;
      for (const char* o : ops)
        if (At(o)) op = o;
      // No comparison operator follows: the normal way out of the loop.
      if (!op) return left;
      ++p;
      if (At("ANY") || At("ALL") || At("SOME")) Fail(3001);
      Expr right = ParseAdditive(scope);
      std::string sqlOp = op;
      // Oracle's other spellings of "not equal" are reduced to the one form that is emitted.
      if (sqlOp == "!=" || sqlOp == "^=" || sqlOp == "~=") sqlOp = "<>";
      // When just one side is a ROWID, SQLite's bare rowid is compared with the other side's
      // converted value. That lets SQLite go straight to the row, where comparing ora_rowid(...)
      // text would mean computing it for each row. Other operators and ROWID against ROWID use the
      // text form.
      if (sqlOp == "=" && (left.isRowid != right.isRowid)) {
        Expr& row = left.isRowid ? left : right;
        Expr& other = left.isRowid ? right : left;
        left = Boolean("(" + row.rowidSql + " = ora_rowid_num(" + NumberText(row.rowidObject) + ", " + Sql(other) + "))");
        continue;
      }
      Coerce(left, right);
      left = Boolean("(" + Sql(left) + " " + sqlOp + " " + Sql(right) + ")");
    }
  }

  // The text form of an operand of LIKE or ||, converted the Oracle way.
  static std::string AsText(const Expr& e) {
    // A date is held in its storage form; LIKE, || and the text functions must see what Oracle
    // would display instead.
    if (e.type.IsDate() && !e.type.typeUnknown) return "ora_to_char_date(" + Sql(e) + ")";
    return Sql(e);
  }

  // || stands on the same level as + and - and groups from the left with them.
  Expr ParseAdditive(Scope* scope) {
    Expr left = ParseMultiplicative(scope);
    while (At("+") || At("-") || At("||")) {
      std::string op = Peek().text;
      ++p;
      Expr right = ParseMultiplicative(scope);
      if (op == "||") {
        Expr out;
        // Extends the chain collected so far, so that after a || b the next operand is appended to
        // the same list.
        if (!left.concat.empty()) out.concat = left.concat;
        else out.concat.push_back(AsText(left));
        if (!right.concat.empty()) out.concat.insert(out.concat.end(), right.concat.begin(), right.concat.end());
        else out.concat.push_back(AsText(right));
        // The result's declared length is the sum of the operands' lengths, at least 1 and at most
        // 4000: VARCHAR2(10) || VARCHAR2(5) gives 15. An unknown operand counts as 4000, a number
        // on the left as 40.
        int size = (left.type.typeUnknown ? 4000 : left.type.size) + (right.type.typeUnknown ? 4000 : right.type.size);
        if (left.type.IsNumber()) size = 40 + (right.type.IsNumber() ? 40 : right.type.size);
        out.type = OraType::Varchar2(std::min(std::max(size, 1), 4000));
        left = out;
        continue;
      }
      bool leftDate = left.type.IsDate() && !left.type.typeUnknown;
      bool rightDate = right.type.IsDate() && !right.type.typeUnknown;
      Expr out;
      // Date arithmetic: date plus number in either order gives a date, date minus date a number,
      // and date minus number a date.
      if (op == "+" && leftDate && !rightDate) {
        out.sql = "ora_date_add(" + Sql(left) + ", " + Sql(right) + ")";
        out.type = OraType::Date();
      } else if (op == "+" && rightDate && !leftDate) {
        out.sql = "ora_date_add(" + Sql(right) + ", " + Sql(left) + ")";
        out.type = OraType::Date();
      } else if (op == "-" && leftDate && rightDate) {
        out.sql = "ora_date_diff(" + Sql(left) + ", " + Sql(right) + ")";
        out.type = OraType::Number();
      } else if (op == "-" && leftDate) {
        // Subtraction is adding the negated number; the inner parentheses make the minus apply to
        // the whole operand.
        out.sql = "ora_date_add(" + Sql(left) + ", -(" + Sql(right) + "))";
        out.type = OraType::Date();
      } else {
        // What gets here with a date on the right is date + date or number - date, neither of
        // which has a meaning.
        if (rightDate) FailAt(T[p - 1], 932, {"NUMBER", "DATE"});
        out.sql = "(" + Sql(left) + " " + op + " " + Sql(right) + ")";
        out.type = OraType::Number();
      }
      left = out;
    }
    return left;
  }

  Expr ParseMultiplicative(Scope* scope) {
    Expr left = ParseUnary(scope);
    while (At("*") || At("/")) {
      std::string op = Peek().text;
      ++p;
      Expr right = ParseUnary(scope);
      Expr out;
      // Division needs its own function because SQLite divides integers without a fraction: 1 / 2
      // would be 0 there, while Oracle gives 0.5.
      out.sql = op == "/" ? "ora_div(" + Sql(left) + ", " + Sql(right) + ")" : "(" + Sql(left) + " * " + Sql(right) + ")";
      out.type = OraType::Number();
      left = out;
    }
    return left;
  }

  Expr ParseUnary(Scope* scope) {
    if (At("-") || At("+")) {
      std::string op = Peek().text;
      ++p;
      Expr e = ParseUnary(scope);
      Expr out;
      // The parentheses are needed: - -5 becomes (-(-5)), whereas "--5" would start a comment in
      // SQLite.
      out.sql = "(" + op + Sql(e) + ")";
      out.type = OraType::Number();
      out.lit = e.lit == Expr::Lit::Number ? Expr::Lit::Number : Expr::Lit::None;
      return out;
    }
    return ParsePrimary(scope);
  }

  // Nesting is bounded, so that no text can exhaust the stack.
  struct Depth {
    explicit Depth(Translator& t) : owner(t) {
      // Entering is counted and leaving uncounted through the destructor, so early returns need no
      // care. Level 200 still passes and level 201 raises 3001. A subquery in an expression costs
      // two levels, one in ParsePrimary and one in ParseQuery.
      if (++owner.FDepth > kMaxDepth) owner.Fail(3001);
    }
    ~Depth() { --owner.FDepth; }
    Translator& owner;
  };
  static constexpr int kMaxDepth = 200;

  // Handles the operands: literals, binds, parentheses, and the words with a syntax of their own.
  // Anything left that looks like a name goes on to ParseNameExpression.
  Expr ParsePrimary(Scope* scope) {
    Depth depth(*this);
    const Token& t = Peek();
    Expr e;
    switch (t.kind) {
      case TokenKind::Number:
        ++p;
        e.sql = t.text;
        // Writes .5 as 0.5.
        if (e.sql[0] == '.') e.sql = "0" + e.sql;
        e.type = OraType::Number();
        e.lit = Expr::Lit::Number;
        e.nullable = false;
        return e;
      case TokenKind::String:
        ++p;
        // Oracle treats the empty string as NULL. Marking it as a Null literal also keeps it from
        // deciding the type of a CASE, DECODE or NVL.
        if (t.text.empty()) {
          e.sql = "NULL";
          e.lit = Expr::Lit::Null;
          e.type = OraType::Char(0);
          return e;
        }
        e.sql = QuoteText(t.text);
        // The length is counted in characters, not in bytes.
        e.type = OraType::Char(static_cast<int>(Utf8CharCount(t.text)));
        e.lit = Expr::Lit::String;
        e.nullable = false;
        return e;
      case TokenKind::Bind:
        ++p;
        e.sql = AddParam(t);
        e.isBind = true;
        return e;
      case TokenKind::End:
        Fail(936);
      default:
        break;
    }
    if (t.Is("(")) {
      ++p;
      if (At("SELECT") || At("WITH")) {
        // The current scope becomes the subquery's outer one, which is what makes correlated
        // references resolve.
        Query q = ParseQueryWithCtes(scope, false);
        Expect(")", 907);
        if (q.columns.size() != 1) Fail(913);
        e.sql = "(" + q.sql + ")";
        // nullable is left true, because a scalar subquery that finds no row yields NULL.
        e.type = q.columns[0].type;
        return e;
      }
      Expr inner = ParseExpr(scope);
      Expect(")", 907);
      // The text is finished before the markers are cleared. In (a || b) || c the inner part
      // thereby becomes one operand instead of merging into the outer chain. Type and literal kind
      // are kept.
      inner.sql = "(" + Sql(inner) + ")";
      inner.concat.clear();
      inner.isRowid = false;
      inner.isColumn = false;
      return inner;
    }
    if (t.kind == TokenKind::Symbol) Fail(936);
    if (t.kind == TokenKind::Identifier) {
      const std::string& w = t.upper;
      if (w == "NULL") {
        ++p;
        e.sql = "NULL";
        e.lit = Expr::Lit::Null;
        return e;
      }
      if (w == "CASE") return ParseCase(scope);
      if (w == "EXISTS") {
        ++p;
        Expect("(", 906);
        Query q = ParseQueryWithCtes(scope, false);
        Expect(")", 907);
        return Boolean("EXISTS (" + q.sql + ")");
      }
      // A dot after the word means it is used as a table or alias name, so it is left to the name
      // lookup. The same test guards SYSDATE, USER and UID.
      if ((w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP" || w == "LOCALTIMESTAMP") && !Peek(1).Is(".")) {
        ++p;
        bool local = w == "LOCALTIMESTAMP";
        e.sql = std::string("ora_timestamp_now(") + (w == "SYSTIMESTAMP" ? "0" : local ? "187" : "188") + ")";
        e.type = OraType::Timestamp(local ? OraTypeCode::Timestamp : OraTypeCode::TimestampTz, 6);
        e.nullable = false;
        return e;
      }
      // These words introduce a literal only when a string follows; otherwise they may be ordinary
      // column names.
      if ((w == "TIMESTAMP" || w == "DATE" || w == "INTERVAL") && Peek(1).kind == TokenKind::String)
        return ParseTypedLiteral();
      if (w == "SYSDATE" && !Peek(1).Is(".")) {
        ++p;
        e.sql = "ora_sysdate()";
        e.type = OraType::Date();
        e.nullable = false;
        return e;
      }
      if ((w == "USER" || w == "UID") && !Peek(1).Is(".") && !Peek(1).Is("(")) {
        ++p;
        // The session's user is written into the text as a constant at translation time, so the
        // SQL fits only the user it was translated for.
        e.sql = w == "USER" ? QuoteText(S.User()) : NumberText(S.UserId());
        e.type = w == "USER" ? OraType::Varchar2(30) : OraType::Number();
        e.nullable = false;
        return e;
      }
      // Outside PL/SQL, TRUE and FALSE are ordinary names and fall through to the column lookup.
      if (FPlsql && (w == "TRUE" || w == "FALSE") && !Peek(1).Is(".")) {
        ++p;  // PL/SQL's BOOLEAN literals, as 1 and 0
        e.sql = w == "TRUE" ? "1" : "0";
        e.type = OraType::Number();
        e.nullable = false;
        return e;
      }
      if (w == "ROWNUM" || w == "LEVEL" || w == "PRIOR") Fail(3001);
      if (Reserved().count(w) && w != "DEFAULT") Fail(936);
    }
    return ParseNameExpression(scope);
  }

  // TIMESTAMP '2024-01-31 10:00:00.5 +02:00', DATE '2024-01-31',
  // INTERVAL '1-6' YEAR TO MONTH, INTERVAL '2 03:04:05' DAY TO SECOND, ...
  Expr ParseTypedLiteral() {
    // The caller has checked that a string follows the keyword. Values are parsed now and emitted
    // in stored form, so a malformed literal fails at translation and not at execution.
    const Token& start = Peek();
    std::string w = start.upper;
    ++p;
    const Token& literal = Peek();
    ++p;
    Expr e;
    e.nullable = false;
    try {
      if (w == "DATE") {
        e.sql = QuoteText(OraDate::Parse(literal.text, "YYYY-MM-DD").ToStorage());
        e.type = OraType::Date();
        return e;
      }
      if (w == "TIMESTAMP") {
        // 'YYYY-MM-DD HH24:MI:SS[.fraction][ zone]'
        std::string text = literal.text;
        size_t dot = text.find('.');
        // The first space separates date from time, the second time from zone. Without any space,
        // npos + 1 wraps to 0, the search starts over and again finds nothing, so there is no
        // zone.
        size_t zoneAt = text.find(' ', text.find(' ') + 1);
        std::string zone = zoneAt == std::string::npos ? "" : text.substr(zoneAt + 1);
        if (zoneAt != std::string::npos) text.resize(zoneAt);
        DateTimeParts parts;
        // The zone has been cut off by now; a dot lying beyond the shortened text belonged to it
        // and is no fraction.
        if (dot != std::string::npos && dot < text.size()) {
          std::string fraction = text.substr(dot + 1);
          text.resize(dot);
          if (fraction.empty() || fraction.size() > 9 || fraction.find_first_not_of("0123456789") != std::string::npos)
            Raise(1830);
          // Padding on the right turns the digits into nanoseconds: .5 becomes 500000000.
          fraction.resize(9, '0');
          parts.nanos = static_cast<uint32_t>(std::stoul(fraction));
        }
        parts.date = OraDate::Parse(text, "YYYY-MM-DD HH24:MI:SS");
        if (!zone.empty()) {
          parts.zoneMinutes = ParseZone(zone);
          parts.hasZone = true;
        }
        // The presence of a zone in the text decides the literal's type.
        OraTypeCode kind = parts.hasZone ? OraTypeCode::TimestampTz : OraTypeCode::Timestamp;
        e.sql = QuoteText(OraTimestamp::FromParts(parts, 0).ToStorage(kind));
        e.type = OraType::Timestamp(kind, 9);
        return e;
      }
    } catch (OraError& error) {
      // The parsing helpers do not know where the literal stands, so its position is added on the
      // way out.
      error.SetOffset(literal.offset);
      throw;
    }
    // INTERVAL: the qualifier tells how to read the text.
    std::string first = Peek().upper;
    if (first != "YEAR" && first != "MONTH" && first != "DAY" && first != "HOUR" && first != "MINUTE" &&
        first != "SECOND")
      Fail(905);
    ++p;
    // Reads an optional parenthesised digit count from 0 to 9, or gives the fallback when there is
    // no parenthesis.
    auto precision = [&](int fallback) {
      if (!Accept("(")) return fallback;
      if (Peek().kind != TokenKind::Number) Fail(2017);
      int v = std::atoi(Peek().text.c_str());
      ++p;
      Expect(")", 907);
      if (v < 0 || v > 9) Fail(30088);
      return v;
    };
    // Defaults: two digits for the leading field and six for the fraction of a second.
    int leading = precision(2), fraction = 6;
    // Hides the member of the same name within this method; Peek and Accept still work with the
    // member.
    std::string last = first;
    if (Accept("TO")) {
      last = Peek().upper;
      ++p;
      if (last == "SECOND") fraction = precision(6);
    }
    bool yearMonth = first == "YEAR" || first == "MONTH";
    // Year and month cannot be mixed with day to second fields, since one kind is counted in
    // months and the other in nanoseconds.
    if (yearMonth != (last == "YEAR" || last == "MONTH")) FailAt(start, 905);
    try {
      OraInterval value;
      if (first == "MONTH" || first == "HOUR" || first == "MINUTE" || first == "SECOND") {
        // A single field below the leading one: a plain count.
        OraNumber n = OraNumber::Parse(literal.text);
        // Months are counted as such, the rest in nanoseconds: INTERVAL '1.5' HOUR is 1.5 * 3600e9
        // = 5400000000000.
        double factor = first == "MONTH" ? 1 : first == "HOUR" ? 3600e9 : first == "MINUTE" ? 60e9 : 1e9;
        value.yearMonth = yearMonth;
        (yearMonth ? value.months : value.nanos) = static_cast<int64_t>(std::llround(n.ToDouble() * factor));
      } else {
        value = OraInterval::Parse(literal.text, yearMonth);
      }
      // The leading digits are checked on the rounded value, because rounding the fraction can
      // carry into a higher field.
      value.Rounded(fraction).CheckLeading(leading);
      // An interval is emitted as a bare integer; its unit is known only from the expression's
      // type.
      e.sql = std::to_string(yearMonth ? value.months : value.Rounded(fraction).nanos);
    } catch (OraError& error) {
      error.SetOffset(literal.offset);
      throw;
    }
    e.type = yearMonth ? OraType::IntervalYm(leading) : OraType::IntervalDs(leading, fraction);
    return e;
  }

  Expr ParseCase(Scope* scope) {
    ++p;  // CASE
    Expr selector;
    // With a selector, CASE x WHEN 1 is rewritten as CASE WHEN x = 1, which lets each comparison
    // have its own conversion.
    bool simple = !At("WHEN");
    if (simple) selector = ParseExpr(scope);
    std::string sql = "CASE";
    OraType type = OraType::Unknown();
    bool typed = false;
    if (!At("WHEN")) Fail(905);
    while (Accept("WHEN")) {
      if (simple) {
        Expr value = ParseExpr(scope);
        // A fresh copy per branch, because Coerce may rewrite the selector to suit this branch's
        // value.
        Expr s = selector;
        Coerce(s, value);
        sql += " WHEN " + Sql(s) + " = " + Sql(value);
      } else {
        sql += " WHEN " + ParseCondition(scope);
      }
      Expect("THEN", 905);
      Expr result = ParseExpr(scope);
      // The first result that is not a literal NULL sets the type of the whole expression. If
      // there is none, the type stays unknown.
      if (!typed && result.lit != Expr::Lit::Null) {
        type = result.type;
        typed = true;
      }
      sql += " THEN " + Sql(result);
    }
    if (Accept("ELSE")) {
      Expr result = ParseExpr(scope);
      if (!typed && result.lit != Expr::Lit::Null) type = result.type;
      sql += " ELSE " + Sql(result);
    }
    Expect("END", 905);
    Expr e;
    e.sql = "(" + sql + " END)";
    // Declared as variable-length, since a CHAR type would promise one fixed length for branches
    // that can differ.
    e.type = type.code == OraTypeCode::Char ? OraType::Varchar2(type.size) : type;
    return e;
  }

  // Names: columns (col, alias.col, schema.table.col), pseudo-columns
  // (ROWID, seq.NEXTVAL, seq.CURRVAL) and function calls.
  Expr ParseNameExpression(Scope* scope) {
    const Token& start = Peek();
    std::vector<std::string> parts;
    std::vector<const Token*> partTokens;
    partTokens.push_back(&Peek());
    parts.push_back(Name());
    // Stops before a dot that no word follows, so alias.* is not consumed here.
    while (At(".") && (Peek(1).IsWord())) {
      ++p;
      partTokens.push_back(&Peek());
      parts.push_back(Name());
    }
    if (At("(")) {
      // The (+) outer join mark is not translated and raises 3001.
      if (Peek(1).Is("+") && Peek(2).Is(")")) Fail(3001);
      return ParseFunction(scope, parts, start);
    }
    if (IsTransactionIdFunction(parts)) return Call("ora_local_transaction_id", {}, OraType::Varchar2(200));
    const std::string& lastPart = parts.back();
    // A quoted "ROWID", "NEXTVAL" or "CURRVAL" is an ordinary column name, not a pseudo-column.
    bool lastQuoted = partTokens.back()->kind == TokenKind::QuotedIdentifier;
    if (!lastQuoted && (lastPart == "NEXTVAL" || lastPart == "CURRVAL") && parts.size() >= 2) {
      // Three parts name the owner; with two, the session's user is assumed. NEXTVAL or CURRVAL on
      // its own is looked up as a column.
      std::string owner = parts.size() == 3 ? parts[0] : S.User();
      std::string name = parts[parts.size() - 2];
      if (parts.size() > 3 || !SequenceExists(S, owner, name)) FailAt(start, 2289);
      Expr e;
      e.sql = (lastPart == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") + QuoteText(owner) + ", " + QuoteText(name) + ")";
      e.type = OraType::Number();
      e.nullable = false;
      e.name = lastPart;
      return e;
    }
    if (!lastQuoted && lastPart == "ROWID") {
      std::string qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : "";
      // Takes the innermost scope with a matching stored table. Two candidates in the same scope
      // are ambiguous, and views and inline views are passed over.
      for (Scope* s = scope; s; s = s->outer) {
        const FromItem* found = nullptr;
        int matches = 0;
        for (const FromItem& item : s->items)
          if (item.hasRowid && (qualifier.empty() || item.alias == qualifier)) {
            found = &item;
            ++matches;
          }
        if (matches > 1) FailAt(start, 918);
        if (found) {
          Expr e;
          e.isRowid = true;
          e.rowidObject = found->objectId;
          // An empty alias occurs for RETURNING, where SQLite wants the plain rowid.
          e.rowidSql = found->alias.empty() ? std::string("rowid") : QuoteName(found->alias) + ".rowid";
          e.type = OraType::Rowid();
          e.nullable = false;
          e.name = "ROWID";
          return e;
        }
      }
      FailAt(start, 904, {"\"ROWID\""});
    }
    if (parts.size() > 3) FailAt(start, 904, {"\"" + lastPart + "\""});
    std::string column = lastPart;
    // In schema.table.column only the table part is used for matching; the schema is not compared.
    std::string qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : "";
    // The search ends at the first scope that knows the column, so an inner column hides an outer
    // one. An unqualified name found twice in the same scope raises 918.
    for (Scope* s = scope; s; s = s->outer) {
      const FromItem* foundItem = nullptr;
      const ColumnDesc* foundColumn = nullptr;
      for (const FromItem& item : s->items) {
        if (!qualifier.empty() && item.alias != qualifier) continue;
        for (const ColumnDesc& c : item.columns)
          if (c.name == column) {
            if (foundColumn && qualifier.empty()) FailAt(start, 918);
            foundItem = &item;
            foundColumn = &c;
          }
      }
      if (foundColumn) {
        Expr e;
        e.sql = foundItem->alias.empty() ? QuoteName(column) : QuoteName(foundItem->alias) + "." + QuoteName(column);
        e.type = foundColumn->type;
        e.nullable = foundColumn->nullable;
        e.isColumn = true;
        e.name = column;
        e.from = foundItem;
        return e;
      }
      // Aliases are tried after the scope's real columns, so on equal names the FROM column wins.
      if (qualifier.empty()) {
        for (const ColumnDesc& c : s->selectList)
          if (c.name == column) {
            Expr e;
            e.sql = QuoteName(column);
            e.type = c.type;
            e.name = column;
            return e;
          }
      }
    }
    std::string shown = qualifier.empty() ? "\"" + column + "\"" : "\"" + qualifier + "\".\"" + column + "\"";
    FailAt(start, 904, {shown});
  }

  // [SYS.]DBMS_TRANSACTION.LOCAL_TRANSACTION_ID, with or without arguments.
  static bool IsTransactionIdFunction(const std::vector<std::string>& parts) {
    size_t n = parts.size();
    return n >= 2 && n <= 3 && parts[n - 1] == "LOCAL_TRANSACTION_ID" && parts[n - 2] == "DBMS_TRANSACTION" &&
           (n == 2 || parts[0] == "SYS");
  }

  // star and distinct report what stood in the parentheses, and the caller decides whether the
  // function allows it. Both are reset first, and an empty pair of parentheses gives no arguments.
  std::vector<Expr> ParseArgs(Scope* scope, bool& star, bool& distinct) {
    Expect("(", 906);
    std::vector<Expr> args;
    star = distinct = false;
    if (Accept(")")) return args;
    if (Accept("DISTINCT") || Accept("UNIQUE")) distinct = true;
    else Accept("ALL");
    if (Accept("*")) {
      star = true;
      Expect(")", 907);
      return args;
    }
    do args.push_back(ParseExpr(scope));
    while (Accept(","));
    Expect(")", 907);
    return args;
  }

  // textArgs is for functions that work on characters: date arguments are then passed as Oracle's
  // text instead of their stored form.
  Expr Call(const std::string& fn, const std::vector<Expr>& args, OraType type, bool textArgs = false) {
    std::vector<std::string> sqls;
    for (const Expr& a : args) sqls.push_back(textArgs ? AsText(a) : Sql(a));
    Expr e;
    e.sql = fn + "(" + Join(sqls, ", ") + ")";
    e.type = type;
    return e;
  }

  // Makes a number argument that did not appear in the statement, such as a type code passed to a
  // helper function.
  static Expr Literal(int value) {
    Expr e;
    e.sql = std::to_string(value);
    e.type = OraType::Number();
    e.lit = Expr::Lit::Number;
    return e;
  }

  // The longest text the expression can give, as far as its type tells, used to declare the result
  // of string functions. It is at least 1, so an empty literal does not lead to a zero length.
  static int StringSize(const Expr& e) {
    if (e.type.typeUnknown) return 4000;
    if (e.type.IsNumber()) return 40;
    if (e.type.IsDate()) return 75;
    if (e.type.code == OraTypeCode::Long) return 4000;
    return std::max(e.type.size, 1);
  }

  // Maps a function by name to SQLite's own or to an ora_ function, together with the result type.
  // The tests run in order and some rely on it: TO_CHAR on time stamps and intervals must be
  // caught before the general TO_CHAR. An unmatched name raises 904. Argument counts are checked
  // before args is indexed.
  Expr ParseFunction(Scope* scope, const std::vector<std::string>& parts, const Token& start) {
    std::string name = parts.back();
    std::string qualifier;
    for (size_t i = 0; i + 1 < parts.size(); ++i) qualifier += (i ? "." : "") + parts[i];
    if (!qualifier.empty()) {
      if (IsTransactionIdFunction(parts)) {
        bool star, distinct;
        std::vector<Expr> args = ParseArgs(scope, star, distinct);
        if (args.size() > 1) FailAt(start, 909);
        return Call("ora_local_transaction_id", args, OraType::Varchar2(200));
      }
      // The transaction id function is the one qualified call accepted; any other qualified
      // function raises 904.
      FailAt(start, 904, {"\"" + qualifier + "\".\"" + name + "\""});
    }
    // TRIM and CAST have keywords between their operands, so they are parsed before ParseArgs
    // could trip over them.
    if (name == "TRIM") return ParseTrim(scope);
    if (name == "CAST") {
      ++p;
      Expr value = ParseExpr(scope);
      Expect("AS", 905);
      // Advances p itself and reads the token list directly, without the limit that Peek applies.
      OraType type = ParseColumnType(T, p);
      Expect(")", 907);
      Expr e;
      // A cast uses the same conversion as storing the value in a column of that type.
      e.sql = StoreExpression(Sql(value), type);
      e.type = type;
      return e;
    }
    if (name == "EXTRACT") Fail(3001);
    bool star = false, distinct = false;
    std::vector<Expr> args = ParseArgs(scope, star, distinct);
    auto arity = [&](size_t low, size_t high) {
      if (args.size() < low || args.size() > high) FailAt(start, 909);
    };
    static const std::set<std::string> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
    if (aggregates.count(name)) {
      Expr e;
      if (star) {
        if (name != "COUNT") FailAt(start, 936);
        e.sql = "count(*)";
      } else {
        arity(1, 1);
        std::string arg = Sql(args[0]);
        e.sql = ToLower(name) + "(" + (distinct ? "DISTINCT " : "") + arg + ")";
      }
      // MIN and MAX return one of their inputs and keep its type. args[0] exists here, because a
      // star has already been refused for them.
      e.type = (name == "MIN" || name == "MAX") ? args[0].type : OraType::Number();
      // COUNT gives 0 for no rows, while the other aggregates give NULL.
      e.nullable = name != "COUNT";
      return e;
    }
    if (star || distinct) FailAt(start, 936);
    if (name == "DECODE") {
      if (args.size() < 3) FailAt(start, 909);
      std::string sql = "CASE";
      OraType type = OraType::Unknown();
      bool typed = false;
      size_t i = 1;
      // Walks the search and result pairs from index 1. DECODE(x, 1, 'a', 'b') has the pair at 1
      // and 2, which leaves index 3 as the default; with three arguments nothing is left and no
      // ELSE is written.
      for (; i + 1 < args.size(); i += 2) {
        Expr selector = args[0], search = args[i];
        Coerce(selector, search);
        // IS instead of =, because DECODE treats two NULLs as equal and SQLite's IS does the same.
        sql += " WHEN " + Sql(selector) + " IS " + Sql(search) + " THEN " + Sql(args[i + 1]);
        if (!typed && args[i + 1].lit != Expr::Lit::Null) {
          type = args[i + 1].type;
          typed = true;
        }
      }
      if (i < args.size()) {
        sql += " ELSE " + Sql(args[i]);
        if (!typed && args[i].lit != Expr::Lit::Null) type = args[i].type;
      }
      Expr e;
      e.sql = "(" + sql + " END)";
      e.type = type.code == OraTypeCode::Char ? OraType::Varchar2(type.size) : type;
      return e;
    }
    if (name == "EMPTY_BLOB" || name == "EMPTY_CLOB") {
      arity(0, 0);
      // An empty LOB is a value, not NULL: SQLite's empty blob and text.
      Expr e;
      e.sql = name == "EMPTY_BLOB" ? "x''" : "''";
      e.type = name == "EMPTY_BLOB" ? OraType::Blob() : OraType::Clob();
      e.nullable = false;
      return e;
    }
    if (name == "BFILENAME") {
      arity(2, 2);
      return Call("ora_bfilename", args, OraType::Bfile(), true);
    }
    if (name == "NVL") {
      arity(2, 2);
      // A literal NULL in first place has no type to offer, so the second argument supplies it.
      OraType type = args[0].lit == Expr::Lit::Null ? args[1].type : args[0].type;
      Expr b = args[1];
      if (args[0].type.IsNumber() && !args[0].type.typeUnknown && Stringish(b)) b.sql = "ora_to_number(" + Sql(b) + ")";
      if (args[0].type.IsDate() && Stringish(b)) b.sql = "ora_to_date(" + Sql(b) + ")";
      b.concat.clear();
      return Call("coalesce", {args[0], b}, type.code == OraTypeCode::Char ? OraType::Varchar2(type.size) : type);
    }
    if (name == "NVL2") {
      arity(3, 3);
      Expr e;
      e.sql = "(CASE WHEN " + Sql(args[0]) + " IS NOT NULL THEN " + Sql(args[1]) + " ELSE " + Sql(args[2]) + " END)";
      e.type = args[1].type;
      return e;
    }
    if (name == "COALESCE") {
      if (args.size() < 2) FailAt(start, 909);
      return Call("coalesce", args, args[0].type);
    }
    if (name == "NULLIF") {
      arity(2, 2);
      return Call("nullif", args, args[0].type);
    }
    if (name == "INSTR" || name == "INSTRB") {
      arity(2, 4);
      return Call(name == "INSTR" ? "ora_instr" : "ora_instrb", args, OraType::Number(), true);
    }
    if (name == "SUBSTR" || name == "SUBSTRB") {
      arity(2, 3);
      return Call(name == "SUBSTR" ? "ora_substr" : "ora_substrb", args, OraType::Varchar2(StringSize(args[0])), true);
    }
    if (name == "LENGTH" || name == "LENGTHB") {
      arity(1, 1);
      return Call(name == "LENGTH" ? "ora_length" : "ora_lengthb", args, OraType::Number(), true);
    }
    if (name == "UPPER" || name == "LOWER" || name == "INITCAP") {
      arity(1, 1);
      return Call("ora_" + ToLower(name), args, OraType::Varchar2(StringSize(args[0])), true);
    }
    if (name == "LTRIM" || name == "RTRIM") {
      arity(1, 2);
      return Call("ora_" + ToLower(name), args, OraType::Varchar2(StringSize(args[0])), true);
    }
    if (name == "LPAD" || name == "RPAD") {
      arity(2, 3);
      // A literal length gives the exact result size, so LPAD(x, 10) is VARCHAR2(10). A computed
      // one is unknown until execution and is declared as 4000.
      int size = args[1].lit == Expr::Lit::Number ? std::max(1, std::atoi(args[1].sql.c_str())) : 4000;
      return Call("ora_" + ToLower(name), args, OraType::Varchar2(std::min(size, 4000)), true);
    }
    if (name == "REPLACE") {
      arity(2, 3);
      return Call("ora_replace", args, OraType::Varchar2(4000), true);
    }
    if (name == "TRANSLATE") {
      arity(3, 3);
      return Call("ora_translate", args, OraType::Varchar2(StringSize(args[0])), true);
    }
    if (name == "CONCAT") {
      arity(2, 2);
      return Call("ora_concat", args, OraType::Varchar2(std::min(4000, StringSize(args[0]) + StringSize(args[1]))), true);
    }
    if (name == "CHR") {
      arity(1, 1);
      return Call("ora_chr", args, OraType::Varchar2(1));
    }
    if (name == "ASCII") {
      arity(1, 1);
      return Call("ora_ascii", args, OraType::Number(), true);
    }
    if (name == "TO_CHAR" && !args.empty() && !args[0].type.typeUnknown && args[0].type.IsTimestamp()) {
      arity(1, 3);
      const OraType& t = args[0].type;
      // A SQLite function receives bare values without their Oracle type, so the type code and
      // fraction digits travel as extra arguments ahead of the format.
      std::vector<Expr> used = {args[0], Literal(static_cast<int>(t.code)), Literal(t.scale)};
      if (args.size() > 1) used.push_back(args[1]);
      return Call("ora_to_char_timestamp", used, OraType::Varchar2(75));
    }
    if (name == "TO_CHAR" && !args.empty() && !args[0].type.typeUnknown && args[0].type.IsInterval()) {
      arity(1, 1);
      const OraType& t = args[0].type;
      // The stored interval is just an integer; code, precision and scale tell the function how to
      // read and lay it out.
      return Call("ora_interval_text", {args[0], Literal(static_cast<int>(t.code)), Literal(t.precision), Literal(t.scale)},
                  OraType::Varchar2(75));
    }
    if (name == "TO_TIMESTAMP" || name == "TO_TIMESTAMP_TZ") {
      arity(1, 3);
      OraTypeCode kind = name == "TO_TIMESTAMP" ? OraTypeCode::Timestamp : OraTypeCode::TimestampTz;
      std::vector<Expr> used = {args[0], Literal(static_cast<int>(kind))};
      if (args.size() > 1) used.push_back(args[1]);
      return Call("ora_to_timestamp", used, OraType::Timestamp(kind, 9), true);
    }
    if (name == "TO_YMINTERVAL" || name == "TO_DSINTERVAL") {
      arity(1, 1);
      bool yearMonth = name == "TO_YMINTERVAL";
      OraType type = yearMonth ? OraType::IntervalYm(9) : OraType::IntervalDs(9, 9);
      return Call("ora_to_interval", {args[0], Literal(static_cast<int>(type.code))}, type, true);
    }
    if (name == "NUMTOYMINTERVAL" || name == "NUMTODSINTERVAL") {
      arity(2, 2);
      return Call("ora_numto_interval", args,
                  name == "NUMTOYMINTERVAL" ? OraType::IntervalYm(9) : OraType::IntervalDs(9, 9));
    }
    if (name == "TO_CHAR") {
      arity(1, 3);
      // A third argument, the language settings, is accepted but not passed on. TO_DATE and
      // TO_NUMBER do the same.
      std::vector<Expr> used(args.begin(), args.begin() + std::min<size_t>(args.size(), 2));
      const Expr& v = args[0];
      if (v.type.IsDate() && !v.type.typeUnknown) return Call("ora_to_char_date", used, OraType::Varchar2(75));
      if (v.type.IsNumber() && !v.type.typeUnknown) return Call("ora_to_char_number", used, OraType::Varchar2(64));
      // The type of a bind is not known until execution, so the choice of conversion is left to
      // this function.
      if (v.type.typeUnknown) return Call("ora_to_char_any", used, OraType::Varchar2(75));
      // What is left is text already: it passes through unchanged, merely described as VARCHAR2.
      Expr e = args[0];
      e.type = OraType::Varchar2(StringSize(args[0]));
      e.sql = Sql(e);
      e.concat.clear();
      e.isColumn = false;
      return e;
    }
    if (name == "TO_DATE") {
      arity(1, 3);
      std::vector<Expr> used(args.begin(), args.begin() + std::min<size_t>(args.size(), 2));
      return Call("ora_to_date", used, OraType::Date());
    }
    if (name == "TO_NUMBER") {
      arity(1, 3);
      std::vector<Expr> used(args.begin(), args.begin() + std::min<size_t>(args.size(), 2));
      return Call("ora_to_number", used, OraType::Number());
    }
    if (name == "RAWTOHEX" || name == "HEXTORAW") {
      arity(1, 1);
      return Call("ora_" + ToLower(name), args,
                  name == "RAWTOHEX" ? OraType::Varchar2(std::min(4000, 2 * StringSize(args[0]))) : OraType::Raw(2000));
    }
    if (name == "TRUNC" || name == "ROUND") {
      arity(1, 2);
      // TRUNC and ROUND exist for dates and for numbers, and the argument's type chooses. An
      // unknown type is taken as a number.
      if (args[0].type.IsDate() && !args[0].type.typeUnknown)
        return Call(name == "TRUNC" ? "ora_trunc_date" : "ora_round_date", args, OraType::Date());
      return Call(name == "TRUNC" ? "ora_trunc_number" : "ora_round_number", args, OraType::Number());
    }
    if (name == "ADD_MONTHS") {
      arity(2, 2);
      return Call("ora_add_months", args, OraType::Date());
    }
    if (name == "LAST_DAY") {
      arity(1, 1);
      return Call("ora_last_day", args, OraType::Date());
    }
    if (name == "MONTHS_BETWEEN") {
      arity(2, 2);
      return Call("ora_months_between", args, OraType::Number());
    }
    // Functions that differ only in name and argument count: each entry holds the least and the
    // most arguments allowed.
    static const std::map<std::string, std::pair<size_t, size_t>> numeric = {
        {"ABS", {1, 1}},  {"SIGN", {1, 1}}, {"FLOOR", {1, 1}}, {"CEIL", {1, 1}}, {"SQRT", {1, 1}},
        {"EXP", {1, 1}},  {"LN", {1, 1}},   {"MOD", {2, 2}},   {"POWER", {2, 2}}, {"LOG", {2, 2}}};
    auto num = numeric.find(name);
    if (num != numeric.end()) {
      arity(num->second.first, num->second.second);
      return Call("ora_" + ToLower(name), args, OraType::Number());
    }
    if (name == "GREATEST" || name == "LEAST") {
      if (args.empty()) FailAt(start, 909);
      return Call("ora_" + ToLower(name), args, args[0].type);
    }
    if (name == "NLS_CHARSET_ID") {
      arity(1, 1);
      return Call("ora_nls_charset_id", args, OraType::Number());
    }
    if (name == "NLS_CHARSET_NAME") {
      arity(1, 1);
      return Call("ora_nls_charset_name", args, OraType::Varchar2(30));
    }
    if (name == "SYS_CONTEXT") {
      arity(2, 3);
      std::vector<Expr> used(args.begin(), args.begin() + 2);
      return Call("ora_sys_context", used, OraType::Varchar2(256));
    }
    if (name == "USERENV") {
      arity(1, 1);
      // Shares the function used for SYS_CONTEXT but passes a single argument.
      return Call("ora_sys_context", args, OraType::Varchar2(256));
    }
    FailAt(start, 904, {"\"" + name + "\""});
  }

  // TRIM([[LEADING | TRAILING | BOTH] [char] FROM] source)
  Expr ParseTrim(Scope* scope) {
    ++p;  // (
    std::string fn = "ora_trim";
    if (Accept("LEADING")) fn = "ora_ltrim";
    else if (Accept("TRAILING")) fn = "ora_rtrim";
    else Accept("BOTH");
    // Until FROM is seen it is open whether this is the character to trim or the text itself.
    Expr first = ParseExpr(scope);
    Expr e;
    if (Accept("FROM")) {
      Expr source = ParseExpr(scope);
      // The operands change places: TRIM(LEADING '0' FROM x) becomes ora_ltrim(x, '0').
      e.sql = fn + "(" + AsText(source) + ", " + AsText(first) + ")";
      e.type = OraType::Varchar2(StringSize(source));
    } else {
      e.sql = fn + "(" + AsText(first) + ")";
      e.type = OraType::Varchar2(StringSize(first));
    }
    Expect(")", 907);
    return e;
  }

  static std::string ToLower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }

  // ---- DML --------------------------------------------------------------------------

  TableRef ParseTarget(SqlTranslation& out, FromItem& item) {
    // Reads the table that a changing statement works on, fills item for the statement's scope and
    // records the target in out. ParseReturning depends on that record, so this must run first.
    const Token& start = Peek();
    std::string first = Name();
    std::string owner, name = first;
    if (Accept(".")) {
      owner = first;
      name = Name();
    }
    if (At("@")) Fail(3001);
    std::optional<TableRef> table = FindTable(S, owner, name);
    if (!table) FailAt(start, 942);
    // Only stored tables can be changed; a view raises 1732.
    if (!table->isTable) FailAt(start, 1732);
    item.alias = name;
    // SET, VALUES and WHERE are reserved and so are never taken as the alias.
    if (AtName()) item.alias = Name();
    for (const CatalogColumn& c : table->columns) item.columns.push_back(c.desc);
    item.objectId = table->objectId;
    item.hasRowid = true;
    item.sqliteName = table->sqliteName;
    out.targetTable = table->sqliteName;
    out.targetObjectId = table->objectId;
    return *table;
  }

  // The default of a column as a SQLite expression (NULL when none).
  std::string DefaultOf(const CatalogColumn& c) {
    if (c.defaultText.empty()) return "NULL";
    std::vector<Token> tokens = Tokenize(c.defaultText);
    // The default has its own token list, so it gets its own translator; the list's last token
    // serves as the end mark. The outcome is an expression and not a value, so a SYSDATE default
    // is evaluated when the row is stored.
    Translator sub(S, tokens, 0, tokens.size() - 1);
    Scope none;
    Expr e = sub.ParseExpr(&none);
    // A default cannot ask the caller for a value.
    if (!sub.FParams.empty()) Raise(1008);
    return Sql(e);
  }

  // RETURNING expr, ... INTO :a, ...: the SQLite text of the values after
  // the rowid, which every changing statement returns. The values name the
  // changed row's columns without qualifier, as SQLite's RETURNING takes them.
  std::string ParseReturning(SqlTranslation& out, const FromItem& target) {
    if (!Accept("RETURNING")) Expect("RETURN", 933);
    Scope scope;
    scope.items.push_back(target);
    scope.items.back().alias.clear();
    std::string sql;
    do {
      Expr e = ParseExpr(&scope);
      ColumnDesc c{e.name.empty() ? "VALUE" : e.name, e.type.typeUnknown ? OraType::Varchar2(4000) : e.type, e.nullable};
      // The final 0 is the result column that holds the row's rowid: the text starts with
      // RETURNING rowid, which makes it the first.
      if (e.isColumn && e.type.IsLob()) c.lob = LobOrigin{out.targetTable, e.name, 0};
      out.returning.push_back(c);
      // Begins with a comma because it is appended directly after rowid.
      sql += ", " + Sql(e);
    } while (Accept(","));
    Expect("INTO", 925);
    do {
      if (Peek().kind != TokenKind::Bind) Fail(Peek().kind == TokenKind::End ? 921 : 1036);
      out.returningBinds.push_back(Peek().upper);
      ++p;
    } while (Accept(","));
    if (out.returningBinds.size() != out.returning.size())
      Fail(out.returningBinds.size() < out.returning.size() ? 947 : 913);
    return sql;
  }

  std::string ParseInsert(SqlTranslation& out) {
    Expect("INSERT", 900);
    Expect("INTO", 925);
    FromItem item;
    TableRef table = ParseTarget(out, item);
    std::vector<size_t> targets;  // column indexes
    // A parenthesis followed by SELECT or WITH opens the source query, not a column list.
    if (At("(") && !(AtWord("SELECT", 1) || AtWord("WITH", 1))) {
      ++p;
      do {
        const Token& t = Peek();
        std::string name = Name();
        if (Accept(".")) name = Name();  // alias.column
        size_t k = 0;
        while (k < table.columns.size() && table.columns[k].desc.name != name) ++k;
        if (k == table.columns.size()) FailAt(t, 904, {"\"" + name + "\""});
        if (std::find(targets.begin(), targets.end(), k) != targets.end()) FailAt(t, 957);
        targets.push_back(k);
      } while (Accept(","));
      Expect(")", 907);
    } else {
      // Without a column list, values go to the table's columns in catalog order.
      for (size_t k = 0; k < table.columns.size(); ++k) targets.push_back(k);
    }
    // Columns that the statement leaves out but that have a default are added to the INSERT by
    // name. They come after the targets in names and must do so in values as well.
    std::vector<size_t> defaults;
    for (size_t k = 0; k < table.columns.size(); ++k)
      if (std::find(targets.begin(), targets.end(), k) == targets.end() && !table.columns[k].defaultText.empty())
        defaults.push_back(k);
    std::vector<std::string> names;
    for (size_t k : targets) names.push_back(QuoteName(table.columns[k].desc.name));
    for (size_t k : defaults) names.push_back(QuoteName(table.columns[k].desc.name));
    std::string head = "INSERT INTO " + QuoteName(table.sqliteName) + " (" + Join(names, ", ") + ")";
    // Empty, since the expressions in VALUES have no row whose columns they could name.
    Scope none;
    if (Accept("VALUES")) {
      Expect("(", 906);
      std::vector<std::string> values;
      size_t i = 0;
      do {
        // Checked before targets is indexed: a surplus value raises 913, a missing one 947 after
        // the loop.
        if (i >= targets.size()) Fail(913);
        const CatalogColumn& c = table.columns[targets[i]];
        if (Accept("DEFAULT")) {
          values.push_back(StoreExpression(DefaultOf(c), c.desc.type));
        } else {
          Expr e = ParseExpr(&none);
          values.push_back(StoreExpression(Sql(e), c.desc.type));
        }
        ++i;
      } while (Accept(","));
      Expect(")", 907);
      if (i < targets.size()) Fail(947);
      for (size_t k : defaults) values.push_back(StoreExpression(DefaultOf(table.columns[k]), table.columns[k].desc.type));
      std::string sql = head + " VALUES (" + Join(values, ", ") + ")";
      // An INSERT asks for the rowid only together with a RETURNING clause; UPDATE and DELETE
      // request it in any case.
      if (At("RETURNING") || At("RETURN")) sql += " RETURNING rowid" + ParseReturning(out, item);
      return sql;
    }
    if (!(At("SELECT") || At("WITH") || At("("))) Fail(926);
    // Parsed as not top-level, so no hidden LOB columns can upset the column count.
    Query q = ParseQueryWithCtes(&none, false);
    if (q.columns.size() > targets.size()) Fail(913);
    if (q.columns.size() < targets.size()) Fail(947);
    std::vector<std::string> cteNames, values;
    for (size_t i = 0; i < targets.size(); ++i) {
      // The source query becomes the WITH query q$ins with columns v$1, v$2 and so on. Each value
      // then has a simple name that ora_store can wrap, whatever shape or column names the query
      // has. RETURNING is not read on this path; Statement finds it left over and raises 933.
      std::string v = "\"v$" + std::to_string(i + 1) + "\"";
      cteNames.push_back(v);
      values.push_back(StoreExpression(v, table.columns[targets[i]].desc.type));
    }
    for (size_t k : defaults) values.push_back(StoreExpression(DefaultOf(table.columns[k]), table.columns[k].desc.type));
    return "WITH \"q$ins\"(" + Join(cteNames, ", ") + ") AS (" + q.sql + ") " + head + " SELECT " + Join(values, ", ") +
           " FROM \"q$ins\" WHERE true";
  }

  // The target is the single item of the scope, so SET expressions, WHERE and any subqueries can
  // name its columns through the alias.
  std::string ParseUpdate(SqlTranslation& out) {
    Expect("UPDATE", 900);
    auto scope = std::make_unique<Scope>();
    FromItem item;
    TableRef table = ParseTarget(out, item);
    std::string alias = item.alias;
    scope->items.push_back(item);
    Expect("SET", 971);
    std::vector<std::string> sets;
    do {
      // Assigning a column list from a subquery is not translated.
      if (At("(")) Fail(3001);
      const Token& t = Peek();
      std::string name = Name();
      if (Accept(".")) name = Name();
      size_t k = 0;
      while (k < table.columns.size() && table.columns[k].desc.name != name) ++k;
      if (k == table.columns.size()) FailAt(t, 904, {"\"" + name + "\""});
      Expect("=", 927);
      const CatalogColumn& c = table.columns[k];
      // DEFAULT has to be tested first, since ParseExpr would read it as a column name.
      std::string value = Accept("DEFAULT") ? DefaultOf(c) : Sql(ParseExpr(scope.get()));
      sets.push_back(QuoteName(name) + " = " + StoreExpression(value, c.desc.type));
    } while (Accept(","));
    std::string sql = "UPDATE " + QuoteName(table.sqliteName) + " AS " + QuoteName(alias) + " SET " + Join(sets, ", ");
    if (Accept("WHERE")) sql += " WHERE " + ParseCondition(scope.get());
    // Parsed after WHERE, as in the text, and appended after the fixed rowid column.
    std::string returning = At("RETURNING") || At("RETURN") ? ParseReturning(out, item) : "";
    FScopes.push_back(std::move(scope));
    return sql + " RETURNING rowid" + returning;
  }

  std::string ParseDelete(SqlTranslation& out) {
    Expect("DELETE", 900);
    // FROM is optional in Oracle's DELETE; SQLite needs it, so the emitted text has it either way.
    Accept("FROM");
    auto scope = std::make_unique<Scope>();
    FromItem item;
    TableRef table = ParseTarget(out, item);
    std::string alias = item.alias;
    scope->items.push_back(item);
    std::string sql = "DELETE FROM " + QuoteName(table.sqliteName) + " AS " + QuoteName(alias);
    if (Accept("WHERE")) sql += " WHERE " + ParseCondition(scope.get());
    std::string returning = At("RETURNING") || At("RETURN") ? ParseReturning(out, item) : "";
    FScopes.push_back(std::move(scope));
    return sql + " RETURNING rowid" + returning;
  }

  Session& S;
  const std::vector<Token>& T;
  // Index of the next token. Saving and restoring it is how the parser backtracks and visits
  // clauses out of order.
  size_t p;
  // End of the readable tokens, exclusive. ParseSelectBlock narrows it for a time while it reads a
  // select list.
  size_t last;
  Token endToken;
  // Bind names in parameter order: ?N takes its value from entry N - 1.
  std::vector<std::string> FParams;
  // Result columns of the WITH queries read so far, by name.
  std::map<std::string, std::vector<ColumnDesc>> FCtes;
  std::vector<std::unique_ptr<Scope>> FScopes;  // kept alive for ORDER BY
  int FDerived = 0;
  bool FAllowInto = false;
  bool FPlsql = false;  // an expression of a PL/SQL block
  int FDepth = 0;
  bool FForUpdate = false;
  // Set by TranslateSql before parsing starts; false suppresses the hidden rowid columns.
  bool FLobLocators = true;
  LockWait FLockWait;
  std::vector<std::string> FIntoBinds;
};

}  // namespace

// The range is [begin, end). The translator lives for this call only, so nothing carries over
// between statements.
SqlTranslation TranslateSql(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                            bool allowInto, bool lobLocators) {
  Translator t(session, tokens, begin, end);
  t.FLobLocators = lobLocators;
  return t.Statement(allowInto);
}

SqlTranslation TranslateExpression(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end) {
  Translator t(session, tokens, begin, end);
  return t.Expression();
}

std::string TranslateCondition(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                               const std::vector<ColumnDesc>& columns) {
  Translator t(session, tokens, begin, end);
  return t.Condition(columns);
}

// Passes the four numbers that describe the target type along with the value, since SQLite's
// functions do not see declared types. Stored values, casts and literals converted for comparison
// all go through this one form.
std::string StoreExpression(const std::string& valueSql, const OraType& type) {
  return "ora_store(" + valueSql + ", " + std::to_string(static_cast<int>(type.code)) + ", " +
         std::to_string(type.size) + ", " + std::to_string(type.precision) + ", " + std::to_string(type.scale) + ")";
}

// Reads one type starting at tokens[pos] and leaves pos on the token after it. There is no bounds
// check, so the list must end with a token that no type accepts, such as the end mark.
OraType ParseColumnType(const std::vector<Token>& tokens, size_t& pos) {
  const Token& t = tokens[pos];
  if (t.kind != TokenKind::Identifier) Raise(902, {}, t.offset);
  std::string w = t.upper;
  ++pos;
  // Accepts an optional minus sign and checks the range. Out of range is 1727 for NUMBER, as in
  // NUMBER(39), and 910 for other types, as in VARCHAR2(5000).
  auto number = [&](int low, int high) -> int {
    const Token& n = tokens[pos];
    bool negative = false;
    size_t at = pos;
    if (n.Is("-")) {
      negative = true;
      ++at;
    }
    if (tokens[at].kind != TokenKind::Number) Raise(2017, {}, tokens[at].offset);
    int v = std::atoi(tokens[at].text.c_str());
    if (negative) v = -v;
    if (v < low || v > high) Raise(w == "NUMBER" ? 1727 : 910, {}, tokens[at].offset);
    pos = at + 1;
    return v;
  };
  auto open = [&] {
    if (!tokens[pos].Is("(")) return false;
    ++pos;
    return true;
  };
  auto close = [&] {
    if (!tokens[pos].Is(")")) Raise(907, {}, tokens[pos].offset);
    ++pos;
  };
  if (w == "VARCHAR2" || w == "VARCHAR" || w == "CHAR" || w == "CHARACTER" || w == "NVARCHAR2" || w == "NCHAR") {
    // CHAR types may omit the size, which then is 1, and reach 2000; the variable-length ones must
    // give a size and reach 4000.
    bool fixed = w == "CHAR" || w == "CHARACTER" || w == "NCHAR";
    int size = 1;
    if (open()) {
      size = number(1, fixed ? 2000 : 4000);
      // The length unit is read past and has no effect on the type.
      if (tokens[pos].Is("BYTE") || tokens[pos].Is("CHAR")) ++pos;
      close();
    } else if (!fixed) {
      Raise(906, {}, tokens[pos].offset);
    }
    return fixed ? OraType::Char(size) : OraType::Varchar2(size);
  }
  if (w == "NUMBER" || w == "NUMERIC" || w == "DECIMAL" || w == "DEC") {
    // A bare NUMBER has no limits, while the other names without arguments mean NUMBER(38, 0).
    if (!open()) return w == "NUMBER" ? OraType::Number() : OraType::Number(38, 0);
    int precision = 38;
    if (tokens[pos].Is("*")) ++pos;
    else precision = number(1, 38);
    // A precision alone means whole numbers: NUMBER(5) has scale 0, and NUMBER(*, 2) is NUMBER(38,
    // 2).
    int scale = 0;
    if (tokens[pos].Is(",")) {
      ++pos;
      scale = number(-84, 127);
    }
    close();
    return OraType::Number(precision, scale);
  }
  if (w == "INTEGER" || w == "INT" || w == "SMALLINT") return OraType::Number(38, 0);
  if (w == "FLOAT") {
    int bits = 126;
    if (open()) {
      bits = number(1, 126);
      close();
    }
    // The precision counts bits here. Scale -127 marks this: it lies outside the -84 to 127 that
    // NUMBER accepts, so the two cannot be confused.
    OraType f = OraType::Number(bits, -127);
    return f;
  }
  if (w == "REAL") return OraType::Number(63, -127);
  // DOUBLE without PRECISION matches nothing below and ends in 902.
  if (w == "DOUBLE" && tokens[pos].Is("PRECISION")) {
    ++pos;
    return OraType::Number(126, -127);
  }
  if (w == "DATE") return OraType::Date();
  if (w == "LONG") {
    if (tokens[pos].Is("RAW")) {
      ++pos;
      return OraType::LongRaw();
    }
    return OraType::Long();
  }
  if (w == "RAW") {
    if (!open()) Raise(906, {}, tokens[pos].offset);
    int size = number(1, 2000);
    close();
    return OraType::Raw(size);
  }
  if (w == "ROWID") return OraType::Rowid();
  if (w == "TIMESTAMP") {
    int fs = 6;
    if (open()) {
      fs = number(0, 9);
      close();
    }
    OraTypeCode kind = OraTypeCode::Timestamp;
    if (tokens[pos].Is("WITH")) {
      ++pos;
      bool local = tokens[pos].Is("LOCAL");
      if (local) ++pos;
      if (!tokens[pos].Is("TIME")) Raise(905, {}, tokens[pos].offset);
      ++pos;
      if (!tokens[pos].Is("ZONE")) Raise(905, {}, tokens[pos].offset);
      ++pos;
      // LOCAL chooses the type that carries no zone of its own in its name, yet TIME ZONE must
      // follow in both forms.
      kind = local ? OraTypeCode::TimestampLtz : OraTypeCode::TimestampTz;
    }
    return OraType::Timestamp(kind, fs);
  }
  if (w == "INTERVAL") {
    bool yearMonth = tokens[pos].Is("YEAR");
    if (!yearMonth && !tokens[pos].Is("DAY")) Raise(902, {}, tokens[pos].offset);
    ++pos;
    int leading = 2, fs = 6;
    if (open()) {
      leading = number(0, 9);
      close();
    }
    if (!tokens[pos].Is("TO")) Raise(905, {}, tokens[pos].offset);
    ++pos;
    if (!tokens[pos].Is(yearMonth ? "MONTH" : "SECOND")) Raise(905, {}, tokens[pos].offset);
    ++pos;
    // Only DAY TO SECOND has a fraction; after MONTH a parenthesis is left for the caller to
    // judge.
    if (!yearMonth && open()) {
      fs = number(0, 9);
      close();
    }
    return yearMonth ? OraType::IntervalYm(leading) : OraType::IntervalDs(leading, fs);
  }
  if (w == "CLOB" || w == "NCLOB") return OraType::Clob(w == "NCLOB");
  if (w == "BLOB") return OraType::Blob();
  if (w == "BFILE") return OraType::Bfile();
  // Points at the type's first word, since pos has moved on.
  Raise(902, {}, t.offset);
}

}  // namespace ocisub
