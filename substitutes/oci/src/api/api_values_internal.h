// Shared by the exported OCINumber and OCIDate functions: reading and
// writing the caller's OCINumber and OCIDate structures.
#pragma once

#include <cstring>

#include "platform/oci/ociapi.h"
#include "values/ocidate.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "values/oranumber.h"

namespace ocisub {

// ORA-22060 names the argument ("1", "2") that is no valid number.
inline OraNumber ReadNumber(const OCINumber* n, const char* argument = "1") {
  if (!n) Raise(22060, {argument});
  ub1 length = n->OCINumberPart[0];
  if (length == 0 || length > OraNumber::kMaxBytes) Raise(22060, {argument});
  return OraNumber::FromBytes(n->OCINumberPart + 1, length);
}

inline void WriteNumber(const OraNumber& value, OCINumber* out) {
  if (!out) Raise(22060, {"2"});
  uint8_t bytes[OraNumber::kMaxBytes];
  size_t length = value.ToBytes(bytes);
  std::memset(out->OCINumberPart, 0, sizeof out->OCINumberPart);
  out->OCINumberPart[0] = static_cast<ub1>(length);
  std::memcpy(out->OCINumberPart + 1, bytes, length);
}

inline OraDate ReadDate(const OCIDate* d) {
  if (!d) Raise(1084);
  OraDate out = FromOCIDate(*d);
  out.Validate();
  return out;
}

inline void WriteDate(const OraDate& d, OCIDate* out) {
  if (!out) Raise(1084);
  *out = ToOCIDate(d);
}

}  // namespace ocisub
