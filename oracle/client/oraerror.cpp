// Turning OCI statuses into Oracle errors.
#include "oracle/client/oraerror.h"

#include <cstdlib>
#include <cstring>

#include "oracle/client/ociclient.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Turns an OCI status into an Oracle number and text, and raises it as EOraError where wanted.
// DescribeStatus does the work: it reads the error record from the caller's error handle or the
// shared one, and RaiseStatusError and StatusErrorCode build on it. It needs the OCI 8 calls
// bound, because RequireOCI8 runs before the status is looked at.
IMPLEMENT_CLASS(EOraError)

EOraError::EOraError(int32_t errorCode, std::string message) : EDAError(errorCode, std::move(message)) {}

EOraError::~EOraError() = default;

namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}

} // namespace

int32_t DescribeStatus(sword status, std::string& text, OCIError* errorHandle) {
  RequireOCI8();
  if (!errorHandle) errorHandle = OCIClient().SharedErrorHandle;
  // Success leaves text untouched, so a caller must not read it after a 0.
  if (status == OCI_SUCCESS) return 0;
  sb4 number = status;
  if (status == OCI_SUCCESS_WITH_INFO || status == OCI_ERROR || status == OCI_NO_DATA) {
    OraText buffer[512];
    buffer[0] = 0;
    sword got = OCI.OCIErrorGet(errorHandle, 1, nullptr, &number, buffer, sizeof buffer, OCI_HTYPE_ERROR);
    buffer[sizeof buffer - 1] = 0;
    text = reinterpret_cast<const char*>(buffer);
    switch (got) {
      case OCI_ERROR:
        // When OCIErrorGet itself fails, the number is parsed from the text: "ORA-00942: ..."
        // gives the digits "00942" and so 942.
        if (text.rfind("ORA-", 0) == 0 && text.size() >= 9) {
          std::string digits = text.substr(4, 5);
          char* end = nullptr;
          long value = std::strtol(digits.c_str(), &end, 10);
          if (end && *end == 0) number = static_cast<sb4>(value);
        }
        break;
      case OCI_SUCCESS:
        if (text.empty()) text = "ORA-" + std::to_string(number);
        break;
      case OCI_SUCCESS_WITH_INFO: text = "OCI_SUCCESS_WITH_INFO"; break;
      case OCI_NO_DATA:
        text = "OCI_NO_DATA";
        number = status;
        break;
      default: break;
    }
  } else if (status == OCI_INVALID_HANDLE) {
    text = "OCI_INVALID_HANDLE";
  } else if (status == OCI_NEED_DATA) {
    text = "OCI_NEED_DATA";
  } else {
    text = "Unknown error: ORA-" + std::to_string(status);
  }
  // Negative statuses lose their sign here: OCI_INVALID_HANDLE (-2) is reported as 2.
  return number < 0 ? -number : number;
}

void RaiseStatusError(sword status, OCIError* errorHandle) {
  std::string text;
  int32_t number = DescribeStatus(status, text, errorHandle);
  // OCI_SUCCESS would raise too, with number 0; CheckStatus filters it out first.
  if (status != OCI_SUCCESS_WITH_INFO) throw EOraError(number, TrimRight(text));
}

int32_t StatusErrorCode(sword status, OCIError* errorHandle) {
  std::string text;
  return DescribeStatus(status, text, errorHandle);
}

void RaiseError(const std::string& message) { throw Exception(message); }

}  // namespace tarnel::oracle
