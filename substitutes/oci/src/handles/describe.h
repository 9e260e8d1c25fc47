// OCIDescribeAny: tables, views, sequences and stored PL/SQL units by
// name, described as a tree of parameter descriptors that belongs to the
// describe handle.
#pragma once

#include <string>

#include "platform/oci/ociapi.h"

namespace ocisub {

class Session;
struct DescribeHandle;

// Describes `name` ("[schema.]name" as SQL writes it) into `describe`;
// `wanted` is the OCI_PTYPE_* the caller expects, OCI_PTYPE_UNK for any.
// ORA-04043 for a name that names nothing, ORA-24372 for an object of
// another kind, ORA-04063 for a unit that does not compile.
void DescribeObject(Session& session, DescribeHandle& describe, const std::string& name, ub1 wanted);

}  // namespace ocisub
