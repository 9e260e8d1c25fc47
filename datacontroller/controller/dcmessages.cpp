// The data controller's exception classes.
#include "datacontroller/controller/dcmessages.h"

#include "platform/rtl/typinfo.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

IMPLEMENT_CLASS(EcxInvalidDataControllerOperation)

}  // namespace tarnel::datacontroller
