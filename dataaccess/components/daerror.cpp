// EDAError.
#include "dataaccess/components/daerror.h"

#include "platform/rtl/typinfo.h"

namespace tarnel::dataaccess {

// Stores the server's error number next to the message, which goes to EDatabaseError, and
// registers the class.
IMPLEMENT_CLASS(EDAError)

EDAError::EDAError(int32_t errorCode, std::string message)
    : EDatabaseError(std::move(message)), FErrorCode(errorCode) {}

EDAError::~EDAError() = default;

}  // namespace tarnel::dataaccess
