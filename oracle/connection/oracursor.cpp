// The shared OCI statement.
#include "oracle/connection/oracursor.h"

#include "oracle/client/oraerror.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Holds one statement for either call interface: a Cda_Def under OCI 7, an OCIStmt under OCI 8.
// CallStyle decides which getters may be used, and they allocate on first use through AllocHandle.
// FreeHandle gives the resources back, but only while RefCount is 1.
IMPLEMENT_CLASS(TOraCursor)

TOraCursor::TOraCursor() : CallStyle(OCIClient().DefaultCallLevel) {}

TOraCursor::~TOraCursor() {
  try {
    FreeHandle();
  } catch (...) {
    // A destructor has nobody to report to; the handle is lost with the session.
  }
  // Still set only when FreeHandle returned early over the reference count; otherwise it is null
  // and the delete does nothing.
  delete CursorDataArea;
}

void TOraCursor::AllocHandle() {
  if (CallStyle == clNone) CallStyle = OCIClient().DefaultCallLevel;
  if (CallStyle == clOCI7) {
    if (!CursorDataArea) CursorDataArea = new Cda_Def;
    *CursorDataArea = Cda_Def{};
  } else if (CallStyle == clOCI8) {
    // An existing statement is kept, whereas the OCI 7 branch clears its area on every call.
    if (StatementHandle) return;
    TOCIClientState& s = OCIClient();
    if (!EnvironmentHandle) EnvironmentHandle = s.SharedEnvironmentHandle;
    if (!ErrorHandle) ErrorHandle = s.SharedErrorHandle;
    CheckStatus(OCI.OCIHandleAlloc(EnvironmentHandle, reinterpret_cast<void**>(&StatementHandle), OCI_HTYPE_STMT,
                                   0, nullptr),
                ErrorHandle);
    // 8.1.6 clients keep their own prefetch defaults; the others fetch
    // exactly what is asked for.
    if (s.ClientVersionText.rfind("8.1.6", 0) != 0) {
      ub4 zero = 0;
      CheckStatus(OCI.OCIAttrSet(StatementHandle, OCI_HTYPE_STMT, &zero, 0, OCI_ATTR_PREFETCH_ROWS, ErrorHandle),
                  ErrorHandle);
      CheckStatus(OCI.OCIAttrSet(StatementHandle, OCI_HTYPE_STMT, &zero, 0, OCI_ATTR_PREFETCH_MEMORY, ErrorHandle),
                  ErrorHandle);
    }
  } else {
    RaiseError("OCI is not inizialized");
  }
}

void TOraCursor::FreeHandle() {
  if (RefCount() != 1) return;
  if (CursorDataArea) {
    delete CursorDataArea;
    CursorDataArea = nullptr;
  }
  if (StatementHandle) {
    OCIStmt* handle = StatementHandle;
    // Cleared before the free, so a status that raises leaves no stale handle for a later
    // FreeHandle to free twice.
    StatementHandle = nullptr;
    ErrorHandle = nullptr;
    EnvironmentHandle = nullptr;
    CheckStatus(OCI.OCIHandleFree(handle, OCI_HTYPE_STMT));
  }
  ErrorHandle = nullptr;
  EnvironmentHandle = nullptr;
}

Cda_Def* TOraCursor::GetCursorDataArea() {
  if (CallStyle != clOCI7) RaiseError("Need Oracle 7.3 Call Interface");
  if (!CursorDataArea) AllocHandle();
  return CursorDataArea;
}

OCIStmt* TOraCursor::GetStatementHandle() { return *GetStatementHandleAddress(); }

OCIStmt** TOraCursor::GetStatementHandleAddress() {
  if (CallStyle != clOCI8) RaiseError("Need Oracle 8 Call Interface");
  if (!StatementHandle) AllocHandle();
  return &StatementHandle;
}

void TOraCursor::SetCallStyle(TOCICallLevel value) {
  if (value == CallStyle) return;
  // With a single reference, the old style's resource is freed here and the next getter allocates
  // the new kind.
  FreeHandle();
  CallStyle = value;
}

}  // namespace tarnel::oracle
