// Shared by the exported functions: the guard that keeps every exception
// inside the library and turns it into a status with an ORA record on the
// caller's error handle.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "handles/handles.h"
#include "errors/oraerror.h"

namespace ocisub {

inline void SetRecord(ErrorHandle& err, sb4 code, std::string text) {
  if (text.empty() || text.back() != '\n') text += '\n';
  err.Set(code, std::move(text));
}

// A caller's text of `length` bytes, or up to its terminator when the
// length is negative; trailing NULs, which some callers count, are dropped.
inline std::string CallerText(const OraText* p, int64_t length) {
  if (!p) return {};
  std::string s = length < 0 ? std::string(reinterpret_cast<const char*>(p))
                             : std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// Leaves the failure `code` with the text `makeText()` gives on `err`; when
// there is no memory for the text, ORA-04030 instead. Never throws.
template <class MakeText>
void Report(ErrorHandle& err, sb4 code, MakeText&& makeText) noexcept {
  try {
    SetRecord(err, code, makeText());
  } catch (...) {
    err.SetOutOfMemory();  // the one way storing a record fails
  }
}

// Runs `body(ErrorHandle&)`, which returns the status. An invalid error
// handle gives OCI_INVALID_HANDLE without running anything. No exception
// leaves: a failure becomes OCI_ERROR with its record on the error handle.
// A successful call leaves the handle's record alone: a client may read the
// last failure after later calls succeeded, as with a 9.2 client.
template <class Body>
sword Guarded(const void* errhp, Body&& body) {
  ErrorHandle* err = CheckHandle<ErrorHandle>(errhp, OCI_HTYPE_ERROR);
  if (!err) return OCI_INVALID_HANDLE;
  try {
    return body(*err);
  } catch (const OraError& e) {
    Report(*err, e.Code(), [&] { return e.Message(); });
  } catch (const std::bad_alloc&) {
    err->SetOutOfMemory();
  } catch (const std::exception& e) {
    Report(*err, 600, [&] { return OraMessage(600, {e.what()}); });
  } catch (...) {
    Report(*err, 600, [] { return OraMessage(600, {"unknown failure"}); });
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
