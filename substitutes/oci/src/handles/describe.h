// OCIDescribeAny: tables, views, sequences and stored PL/SQL units by
// name, described as a tree of parameter descriptors that belongs to the
// describe handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/oci/ociapi.h"

namespace ocisub {

class Session;
struct DescribeHandle;

// Describes `name` ("[schema.]name" as SQL writes it) into `describe`;
// `wanted` is the OCI_PTYPE_* the caller expects, OCI_PTYPE_UNK for any.
// ORA-04043 for a name that names nothing, ORA-24372 for an object of
// another kind, ORA-04063 for a unit that does not compile.
void DescribeObject(Session& session, DescribeHandle& describe, const std::string& name, ub1 wanted);

// A schema's stored procedures and functions and its packages'
// subprograms, as USER_PROCEDURES and USER_ARGUMENTS list them: a
// function's result is its argument of position 0.
struct ListedArgument {
  std::string name;  // empty for a result
  int position = 0;
  std::string dataType;  // "VARCHAR2", "NUMBER", "BINARY_INTEGER", "PL/SQL BOOLEAN", "REF CURSOR", ...
  std::string inOut;     // "IN", "OUT", "IN/OUT"
  bool hasDefault = false;
  std::string typeName;  // of a record, collection or object type
  std::string plsType;   // the type as written, for scalars
};
struct ListedSubprogram {
  std::string object;     // the unit (a package's name for its subprograms)
  std::string procedure;  // the subprogram of a package; empty for a unit itself
  int64_t objectId = 0;
  int overload = 0;  // 1, 2, ... among a package's subprograms of one name; 0 for none
  bool function = false;
  bool invokerRights = false;
  bool listsArguments = true;  // a package itself lists none
  std::vector<ListedArgument> arguments;
};
// Units whose source cannot be read are left out.
std::vector<ListedSubprogram> ListSubprograms(Session& session, const std::string& owner);

}  // namespace ocisub
