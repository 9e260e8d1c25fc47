// The data controller's messages and its exception class: the texts of its
// exceptions, replaceable through the resource-string lookup.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/resstrings.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

RESOURCESTRING(cxSDataReadError, "Stream read error")
RESOURCESTRING(cxSDataWriteError, "Stream write error")
RESOURCESTRING(cxSDataItemExistError, "Item already exists")
RESOURCESTRING(cxSDataRecordIndexError, "RecordIndex out of range")
RESOURCESTRING(cxSDataItemIndexError, "ItemIndex out of range")
RESOURCESTRING(cxSDataRowIndexError, "RowIndex out of range")
RESOURCESTRING(cxSDataDetailFilterControllerError, "DetailFilterController not found")
RESOURCESTRING(cxSDataNotInGridModeError, "DataController not in GridMode")
RESOURCESTRING(cxSDataParentFieldError, "ADataField.FParentField <> nil")

// Misuse of a data controller or of its filter criteria.
DECLARE_EXCEPTION(EcxInvalidDataControllerOperation, Exception)

RESOURCESTRING(cxSFilterListValueEmpty, "The in-list filter value '%s' holds no elements")

}  // namespace tarnel::datacontroller
