// CURSOR expressions of a select list: the rows of the nested query are
// gathered for each row of the outer one into one value (a BLOB), which a
// fetch turns back into an open query on the caller's statement handle or
// on a cursor variable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;

namespace ocisub {

// ora_cursor_rows(v1, ..., vn), an aggregate: the rows it is given, in
// order, as one value; ora_cursor_count(value) and
// ora_cursor_value(value, row, column) read them back.
void RegisterNestedRowFunctions(sqlite3* db);

// The SQLite expression of a CURSOR expression over the translated query
// `querySql`, whose result columns read as `columns` from outside it.
std::string NestedCursorSql(const std::string& querySql, const std::vector<std::string>& columns);

// A query over the rows of a nested cursor's value bound as ?1, with
// `columns` columns.
std::string NestedRowsQuery(size_t columns);

}  // namespace ocisub
