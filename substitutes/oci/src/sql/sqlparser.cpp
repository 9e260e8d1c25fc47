// Statements and expressions as a whole: what the parser is handed, names and binds.
#include "sql/sqlparser.h"

#include <set>

namespace ocisub {

// Turns a token range into SQLite text through three entry points: a whole statement, a condition
// over given columns, or a single PL/SQL expression. Each one moves the shared cursor FPos through
// the parsing methods and raises an error if tokens remain before FEnd. Binds and table names met
// on the way gather in member lists, which Statement and Expression copy into their result last.
// Nothing resets the cursor or those lists, so a parser serves one entry call.
const std::set<std::string>& ReservedWords() {
  static const std::set<std::string> words = {
      "SELECT", "FROM",   "WHERE",  "GROUP",  "ORDER",     "HAVING", "UNION",   "INTERSECT", "MINUS",   "CONNECT",
      "START",  "FOR",    "JOIN",   "INNER",  "LEFT",      "RIGHT",  "FULL",    "CROSS",     "NATURAL", "ON",
      "USING",  "SET",    "VALUES", "INTO",   "AND",       "OR",     "NOT",     "IS",        "NULL",    "LIKE",
      "BETWEEN", "IN",    "EXISTS", "AS",     "BY",        "DISTINCT", "ALL",   "ASC",       "DESC",    "WHEN",
      "THEN",   "ELSE",   "END",    "CASE",   "RETURNING", "WITH",   "PRIOR",   "OUTER",     "NOWAIT",  "OF",
      "UNIQUE", "DEFAULT", "ESCAPE", "WAIT",  "RETURN"};
  return words;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

SqlParser::SqlParser(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end)
    : FSession(session), FTokens(tokens), FPos(begin), FBegin(begin), FEnd(end) {
  FEndToken.kind = TokenKind::End;
  // Errors at the end of the range need a position in the text: the token just past the range,
  // else the last token, or 0 for an empty list.
  FEndToken.offset = end < tokens.size() ? tokens[end].offset : (tokens.empty() ? 0 : tokens.back().offset);
}

SqlTranslation SqlParser::Statement(bool allowInto) {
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
  } else if (At("MERGE")) {
    out.kind = SqlKind::Merge;
    ParseMerge(out);
  } else {
    Fail(900);
  }
  // The branches above stop at the first token they can't use; a leftover semicolon gets its own
  // error code.
  if (FPos < FEnd) Fail(Peek().Is(";") ? 911 : 933);
  out.params = FParams;
  out.paramOffsets = FParamOffsets;
  out.tables = FTables;
  return out;
}

// The columns form one FROM item without an alias, so names in the condition resolve against them.
// A bind raises 1027, as the returned string has no place for parameters.
std::string SqlParser::Condition(const std::vector<ColumnDesc>& columns) {
  Scope scope;
  FromItem item;
  item.columns = columns;
  scope.items.push_back(item);
  Expr e = ParseExpr(&scope);
  if (FPos < FEnd) Fail(933);
  if (!FParams.empty()) Raise(1027);
  return Sql(e);
}

SqlTranslation SqlParser::Expression() {
  FPlsql = true;
  Scope scope;
  Expr e = ParseExpr(&scope);
  if (FPos < FEnd) Fail(933);
  SqlTranslation out;
  out.kind = SqlKind::Query;
  out.sql = "SELECT " + Sql(e);
  out.columns.push_back({e.name.empty() ? "VALUE" : e.name, e.type, e.nullable});
  out.params = FParams;
  out.paramOffsets = FParamOffsets;
  out.tables = FTables;
  return out;
}

std::string SqlParser::Name() {
  const Token& t = Peek();
  if (t.kind == TokenKind::QuotedIdentifier) {
    ++FPos;
    // The cursor is already past the name, so the error takes its offset from t. The limit counts
    // bytes.
    if (t.text.size() > 30) FailAt(t, 972);
    return t.text;
  }
  if (t.kind != TokenKind::Identifier) Fail(t.kind == TokenKind::End ? 921 : 904, {"\"" + t.text + "\""});
  if (t.upper.size() > 30) Fail(972);
  ++FPos;
  return t.upper;
}

// Name accepts reserved words; this test is what keeps them out, unless they are quoted.
bool SqlParser::AtName() const {
  const Token& t = Peek();
  return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !ReservedWords().count(t.upper));
}

// Numbers count occurrences, not names: the same bind used twice becomes ?1 and ?2, with two
// entries in both parallel lists.
std::string SqlParser::AddParam(const Token& t) {
  FParams.push_back(t.upper);
  FParamOffsets.push_back(t.offset);
  return "?" + std::to_string(FParams.size());
}

}  // namespace ocisub
