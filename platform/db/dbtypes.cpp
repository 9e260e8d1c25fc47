// Names of the framework's enumerations and the field-name list rule.
#include "platform/db/dbtypes.h"

#include <array>

#include "platform/rtl/strings.h"

// Gives the shared enumerations their texts and holds the small rules on field types and
// field-name lists. Each enumeration list repeats the enumerators in the order dbtypes.h declares
// them, so a value added there needs its name at the same place here. FieldTypeName indexes its
// own table of short names by ordinal, and the two type tests work on the same ordinals.
// ExtractFieldName stands apart: it keeps no state, and the caller carries the position from one
// call to the next.
IMPLEMENT_ENUM_INFO(TFieldType, "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord",
                    "ftBoolean", "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime",
                    "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo",
                    "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary",
                    "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray",
                    "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
                    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd")
IMPLEMENT_ENUM_INFO(TDataSetState, "dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey",
                    "dsCalcFields", "dsFilter", "dsNewValue", "dsOldValue", "dsCurValue",
                    "dsBlockRead", "dsInternalCalc", "dsOpening")
IMPLEMENT_ENUM_INFO(TFieldKind, "fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate")
IMPLEMENT_ENUM_INFO(TFilterOption, "foCaseInsensitive", "foNoPartialCompare")
IMPLEMENT_ENUM_INFO(TLocateOption, "loCaseInsensitive", "loPartialKey")
IMPLEMENT_ENUM_INFO(TFieldAttribute, "faHiddenCol", "faReadonly", "faRequired", "faLink",
                    "faUnNamed", "faFixed")
IMPLEMENT_ENUM_INFO(TProviderFlag, "pfInUpdate", "pfInWhere", "pfInKey", "pfHidden")
IMPLEMENT_ENUM_INFO(TParamType, "ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult")
IMPLEMENT_ENUM_INFO(TUpdateKind, "ukModify", "ukInsert", "ukDelete")
IMPLEMENT_ENUM_INFO(TUpdateAction, "uaFail", "uaAbort", "uaSkip", "uaRetry", "uaApplied")
IMPLEMENT_ENUM_INFO(TUpdateStatus, "usUnmodified", "usModified", "usInserted", "usDeleted")
IMPLEMENT_ENUM_INFO(TBlobStreamMode, "bmRead", "bmWrite", "bmReadWrite")

const std::string& FieldTypeName(TFieldType type) {
  // Indexed by the ordinal, so the order must follow TFieldType: ftDate is 9 and finds "Date". A
  // name left out would shift all later ones and leave the last entry empty, without a compile
  // error.
  static const std::array<std::string, ftLastPlatformType + 1> names{
      "Unknown",   "String",   "SmallInt",   "Integer",    "Word",       "Boolean",
      "Float",     "Currency", "BCD",        "Date",       "Time",       "DateTime",
      "Bytes",     "VarBytes", "AutoInc",    "Blob",       "Memo",       "Graphic",
      "FmtMemo",   "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor",    "FixedChar",
      "WideString", "Largeint", "ADT",       "Array",      "Reference",  "DataSet",
      "OraBlob",   "OraClob",  "Variant",    "Interface",  "IDispatch",  "Guid",
      "TimeStamp", "FMTBcd"};
  static const std::string none;
  // Back-end types from 100 upwards end here too. The empty text is static because the function
  // returns a reference.
  return type <= ftLastPlatformType ? names[type] : none;
}

bool IsBlobFieldType(TFieldType type) {
  // The range covers ordinals 15 to 21, which are all BLOB types; the two Oracle types lie apart
  // at 30 and 31.
  return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob;
}

bool IsObjectFieldType(TFieldType type) {
  return type == ftADT || type == ftArray || type == ftReference || type == ftDataSet;
}

std::string ExtractFieldName(std::string_view fields, size_t& pos) {
  size_t end = pos;
  while (end < fields.size() && fields[end] != ';') ++end;
  // `pos` may equal the size, which gives an empty name, but a larger value makes substr throw.
  // With "ID; Name" the first call returns "ID" and sets `pos` to 3, the second returns "Name" and
  // sets it to 8, the end.
  std::string name = Trim(fields.substr(pos, end - pos));
  pos = end < fields.size() ? end + 1 : end;
  return name;
}
