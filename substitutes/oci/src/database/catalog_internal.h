// What the catalog's files share: the dictionary views and their helpers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "database/catalog.h"

namespace ocisub {

class Session;

struct DictionaryView {
  const char* name;
  // SQLite text; "$USER" stands for the session's schema as a literal.
  std::function<std::string(Session&)> sql;
  std::vector<ColumnDesc> columns;
};

// Columns of the views: text of a size, numbers, dates.
ColumnDesc V(const char* name, int size);
ColumnDesc N(const char* name);
ColumnDesc D(const char* name);

// `sql` with "$USER" made the session's schema.
std::string WithUser(std::string sql, Session& s);

// A condition that holds for the objects (`owner`, `name` as SQL) the
// session's schema may see: its own, any for an administrator, and those
// it or PUBLIC holds a privilege on.
std::string Accessible(Session& s, const std::string& owner, const std::string& name);

// The views that list a schema's tables, views, sequences, indexes,
// constraints, units and their arguments, users and comments.
const std::vector<DictionaryView>& SchemaViews();

}  // namespace ocisub
