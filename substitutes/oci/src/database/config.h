// Where the database behind a server alias lives. The alias file is
// "ocialias.ini" beside the library, or the file the environment variable
// TARNEL_OCI_CONFIG names; each line "alias = database file" (relative
// paths are taken from the alias file's folder; "#" and ";" start
// comments; aliases ignore letter case).
#pragma once

#include <string>

namespace ocisub {

// The database file of `alias`; ORA-12154 for an alias the file does not
// name (or when there is no alias file), ORA-12560 for an empty alias.
std::string ResolveAlias(const std::string& alias);

}  // namespace ocisub
