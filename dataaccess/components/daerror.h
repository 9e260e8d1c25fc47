// EDAError: the data-access layer's database error with the back end's
// error number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/dberrors.h"

namespace tarnel::dataaccess {

// Raised by a back end for a failure the server reported; ErrorCode is the
// server's error number. The components look at it to tell a lost
// connection from other failures.
class EDAError : public EDatabaseError {
  DECLARE_CLASS(EDAError, EDatabaseError)
public:
  EDAError(int32_t errorCode, std::string message);
  ~EDAError() override;

  int32_t ErrorCode() const { return FErrorCode; }

private:
  int32_t FErrorCode;
};

}  // namespace tarnel::dataaccess
