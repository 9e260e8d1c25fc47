// The enumerations and small types the dataset framework shares: field
// types, dataset states, data events, bookmark flags, record fetch modes,
// locate and filter options, update kinds, parameter directions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/sets.h"

// Field types. The ordinals 0 to 37 are fixed: streams, parameter lists and
// type maps store them. A back end may add its own types from 100 upwards
// in the same one-byte slot (static_cast<TFieldType>(100) ...); the
// framework treats such a type as unknown unless the dataset's
// GetFieldClass names a class for it.
enum TFieldType : uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
  ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo,
  ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar,
  ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob,
  ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};
constexpr TFieldType ftLastPlatformType = ftFMTBcd;
// The first ordinal a back end may use for types of its own.
constexpr int FirstExtensionFieldType = 100;
constexpr bool IsExtensionFieldType(TFieldType t) { return t >= FirstExtensionFieldType; }

// Short names of the platform types ("Unknown", "String", "SmallInt", ...);
// an empty text for an ordinal above 37.
const std::string& FieldTypeName(TFieldType type);

// Types whose values live outside the record (streamed through a BLOB
// stream) and types whose fields hold child fields.
bool IsBlobFieldType(TFieldType type);
bool IsObjectFieldType(TFieldType type);

enum TDataSetState : uint8_t {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};
using TDataSetStates = TSet<TDataSetState>;
// States in which a record is being edited.
inline constexpr TDataSetStates dsEditModes{dsEdit, dsInsert, dsSetKey};
// States in which field values may be written.
inline constexpr TDataSetStates dsWriteModes{dsEdit,     dsInsert,   dsSetKey,      dsCalcFields,
                                             dsFilter,   dsNewValue, dsInternalCalc};

// Data events; the ordinals are fixed (data links switch on them).
enum TDataEvent : uint8_t {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TFieldKind : uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
using TFieldKinds = TSet<TFieldKind>;

// Where a record buffer stands: on a record, or a marker before the first
// or after the last record, or a record being inserted.
enum TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum TGetResult : uint8_t { grOK, grBOF, grEOF, grError };

enum TResyncModeItem : uint8_t { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem>;

enum TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption : uint8_t { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;

// What an OnPostError/OnEditError/OnDeleteError handler decides.
enum TDataAction : uint8_t { daFail, daAbort, daRetry };

enum TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };
enum TUpdateAction : uint8_t { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };
using TUpdateStatusSet = TSet<TUpdateStatus>;
enum TUpdateRecordType : uint8_t { rtModified, rtInserted, rtDeleted, rtUnmodified };
using TUpdateRecordTypes = TSet<TUpdateRecordType>;

enum TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };

enum TFieldAttribute : uint8_t { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TSet<TFieldAttribute>;

enum TProviderFlag : uint8_t { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = TSet<TProviderFlag>;

enum TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using TParamTypes = TSet<TParamType>;

// What a dataset answers when asked for a text value in place (see
// TDataSet::GetFieldTextInPlace).
enum class TTextInPlace : uint8_t { None, Null, Text };

DECLARE_ENUM_INFO(TFieldType)
DECLARE_ENUM_INFO(TDataSetState)
DECLARE_ENUM_INFO(TFieldKind)
DECLARE_ENUM_INFO(TFilterOption)
DECLARE_ENUM_INFO(TLocateOption)
DECLARE_ENUM_INFO(TFieldAttribute)
DECLARE_ENUM_INFO(TProviderFlag)
DECLARE_ENUM_INFO(TParamType)
DECLARE_ENUM_INFO(TUpdateKind)
DECLARE_ENUM_INFO(TUpdateAction)
DECLARE_ENUM_INFO(TUpdateStatus)
DECLARE_ENUM_INFO(TBlobStreamMode)

// Field-name lists are names separated by ";". Returns the name that starts
// at `pos` (0-based, blanks around it trimmed) and moves `pos` past the
// following ";" (or to the end). Callers loop while pos < fields.size().
std::string ExtractFieldName(std::string_view fields, size_t& pos);
