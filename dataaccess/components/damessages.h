// The texts of the data-access components' messages, replaceable by a
// translation. "%s" and "%d" are filled by Format.
#pragma once

#include "platform/rtl/resstrings.h"

namespace tarnel::dataaccess {

namespace damsg {
// Gives each message text a name, so the code that raises an error refers to the name and not to
// the words. A translation has to keep each placeholder and its kind: SMacroNotFound takes one
// string, while SRefreshFailed takes one number and reads "Found 0 records." for 0.
// SInvalidFetchRows spells its range out in the text, so it does not follow a change of the
// limits.
RESOURCESTRING(SConnectionNotDefined, "Connection is not defined.")
RESOURCESTRING(SConnectionClosed, "Operation is not allowed when the connection is closed")
RESOURCESTRING(STransactionInProgress, "User transaction is already in progress.")
RESOURCESTRING(SCannotConnect, "Cannot connect to database.")
RESOURCESTRING(SMacroNotFound, "Macro %s not found.")
RESOURCESTRING(SDataTypeNotSupported, "Data type is not supported.")
RESOURCESTRING(SUnknownDataType, "Unknown data type.")
RESOURCESTRING(SInvalidFetchRows, "FetchRows must be 1..10000.")
RESOURCESTRING(SFieldNotBlob, "Field is not BLOB.")
RESOURCESTRING(SNoCorrespondParam, "Not found field corresponding parameter %s.")
RESOURCESTRING(SUnknownParamType, "Unknown type of parameter %s.")
RESOURCESTRING(SRefreshFailed, "Refresh failed. Found %d records.")
RESOURCESTRING(SUpdateFailed, "Update failed. Found %d records.")
RESOURCESTRING(SRecordChanged, "Record was changed by another user.")
RESOURCESTRING(SViewerOutOfDate, "Current Vesperlog version is out of date. Please update.")
RESOURCESTRING(SUpdateObjectWithoutDataSet, "Update object has no dataset")
} // namespace damsg

}  // namespace tarnel::dataaccess
