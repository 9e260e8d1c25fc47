// What OCIStmtPrepare, OCIStmtExecute and OCIStmtFetch do: statement kinds,
// binding the caller's values, running queries, DML, DDL and PL/SQL, and
// fetching rows into the caller's defines.
#pragma once

#include <string>

#include "handles/handles.h"

namespace ocisub {

// Outcome of an execute or fetch: the status and, for a warning, the
// record to leave on the error handle.
struct CallOutcome {
  sword status = OCI_SUCCESS;
  int code = 0;
  std::string message;
};

void PrepareStatement(StmtHandle& stmt, std::string text);
CallOutcome ExecuteStatement(StmtHandle& stmt, SvcCtxHandle& svc, ub4 iters, ub4 rowoff, ub4 mode);
CallOutcome FetchStatement(StmtHandle& stmt, ub4 rows, ub2 orientation, sb4 offset);

// OCI_ATTR_STMT_TYPE of a text from its first words.
ub2 StatementTypeOf(const std::vector<Token>& tokens);

}  // namespace ocisub
