// Rewriting of Oracle statement texts: the top-level WHERE and ORDER BY
// clauses, and the tables of the FROM clause. Keywords inside strings,
// comments and parenthesised sub-queries are not clauses of the statement.
// A text without SELECT is left as it is.
#pragma once

#include <string>
#include <vector>
#include "oracle/namespace.h"

namespace tarnel::oracle {

// One table of a FROM clause: its name as written (schema prefix and
// database link included) and its alias.
struct TTableInfo {
  std::string Name;
  std::string Alias;
};

// The most tables GetTablesInfo reports.
constexpr int MaxTablesInfo = 50;

// Adds a condition to the top-level WHERE clause (AND) or creates one.
std::string SQLAddWhere(const std::string& sql, const std::string& condition);
// Replaces the top-level WHERE condition, adds one, or with an empty
// condition removes the clause.
std::string SQLSetWhere(const std::string& sql, const std::string& condition);
inline std::string SQLDeleteWhere(const std::string& sql) { return SQLSetWhere(sql, {}); }
// Replaces the top-level ORDER BY list (";" separates like ","), adds one,
// or with an empty list removes it.
std::string SQLSetOrderBy(const std::string& sql, const std::string& fields);
// The statement that counts the rows of the query `sql`: its ORDER BY and
// FOR UPDATE clauses dropped, the rest wrapped as a sub-query.
std::string SQLCountText(const std::string& sql);
// The top-level ORDER BY list and everything after it; empty without one.
std::string SQLGetOrderBy(const std::string& sql);
// The tables of the top-level FROM clause (sub-queries are skipped).
std::vector<TTableInfo> GetTablesInfo(const std::string& sql);

// One item of a select list: a column reference (Name, Table qualifier) or
// an expression (its text), with its alias.
struct TColumnInfo {
  std::string Name;
  std::string Table;
  std::string Expression;
  std::string Alias;
  bool Used = false;
};

// The most select-list items ParseSelectList reports.
constexpr int MaxColumnsInfo = 301;

// The items of the top-level select list, up to the first FROM.
std::vector<TColumnInfo> ParseSelectList(const std::string& sql);
// A string literal's text: trailing blanks dropped, then a pair of
// enclosing single quotes.
std::string UnquoteDefaultValue(const std::string& value);
// `text` as an SQL string literal (quotes doubled inside).
std::string QuotedLiteral(const std::string& text);

}  // namespace tarnel::oracle
