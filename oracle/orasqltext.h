// Rewriting of Oracle statement texts: the top-level WHERE and ORDER BY
// clauses, and the tables of the FROM clause. Keywords inside strings,
// comments and parenthesised sub-queries are not clauses of the statement.
// A text without SELECT is left as it is.
#pragma once

#include <string>
#include <vector>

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
// The top-level ORDER BY list and everything after it; empty without one.
std::string SQLGetOrderBy(const std::string& sql);
// The tables of the top-level FROM clause (sub-queries are skipped).
std::vector<TTableInfo> GetTablesInfo(const std::string& sql);
