// Shared by the exported functions: the guard that keeps every exception
// inside the library and turns it into a status with an ORA record on the
// caller's error handle.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "handles.h"
#include "oraerror.h"

namespace ocisub {

inline void SetRecord(ErrorHandle& err, sb4 code, std::string text) {
  if (text.empty() || text.back() != '\n') text += '\n';
  err.Set(code, std::move(text));
}

// Runs `body(ErrorHandle&)`, which returns the status. An invalid error
// handle gives OCI_INVALID_HANDLE without running anything.
template <class Body>
sword Guarded(const void* errhp, Body&& body) {
  ErrorHandle* err = CheckHandle<ErrorHandle>(errhp, OCI_HTYPE_ERROR);
  if (!err) return OCI_INVALID_HANDLE;
  err->Clear();
  try {
    return body(*err);
  } catch (const OraError& e) {
    SetRecord(*err, e.Code(), e.Message());
  } catch (const std::bad_alloc&) {
    SetRecord(*err, 4030, OraMessage(4030));
  } catch (const std::exception& e) {
    SetRecord(*err, 600, OraMessage(600, {e.what()}));
  } catch (...) {
    SetRecord(*err, 600, OraMessage(600, {"unknown failure"}));
  }
  return OCI_ERROR;
}

// For calls without an error handle (allocating and freeing handles and
// descriptors): a failure is OCI_ERROR and nothing more, as the interface
// has them answer. There is no handle to leave a message on, and nothing a
// client could read it from.
template <class Body>
sword Quiet(Body&& body) {
  try {
    return body();
  } catch (...) {
    return OCI_ERROR;  // see above
  }
}

}  // namespace ocisub
