// Oracle errors: EOraError and the routines that turn an OCI status into
// the Oracle number and text.
#pragma once

#include <cstdint>
#include <string>

#include "dataaccess/components/daerror.h"
#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// An error the Oracle server or client reported: ErrorCode is the Oracle
// number (942 for ORA-00942), the message the Oracle text.
class EOraError : public EDAError {
  DECLARE_CLASS(EOraError, EDAError)
public:
  EOraError(int32_t errorCode, std::string message);
  ~EOraError() override;
};

// The Oracle number of `status` (0 for success) and its text in `text`; a
// null error handle means the process's shared one.
int32_t DescribeStatus(sword status, std::string& text, OCIError* errorHandle = nullptr);
// Raises EOraError for the status, except for a success with information.
void RaiseStatusError(sword status, OCIError* errorHandle = nullptr);
inline void CheckStatus(sword status, OCIError* errorHandle = nullptr) {
  if (status != OCI_SUCCESS) RaiseStatusError(status, errorHandle);
}
int32_t StatusErrorCode(sword status, OCIError* errorHandle = nullptr);
// Raises the platform's plain Exception with `message` (the layer's guards).
[[noreturn]] void RaiseError(const std::string& message);

}  // namespace tarnel::oracle
