// The data controller's exception classes.
#include "datacontroller/controller/dcmessages.h"

#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(EcxInvalidDataControllerOperation)
