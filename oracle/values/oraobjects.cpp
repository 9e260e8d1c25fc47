// Oracle object types, objects and collections over the OCI object cache.
#include "oracle/values/oraobjects.h"

#include <cmath>
#include <cstring>

#include "oracle/client/ociclient.h"
#include "oracle/connection/oracursor.h"
#include "oracle/client/oraerror.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oratimestamp.h"
#include "oracle/values/oravalues_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Describes Oracle object types as attribute tables with byte offsets, and reads and writes their
// instances in the OCI object cache by attribute path. A type is described when it is constructed
// and found again through a global list; an object holds an instance pointer with its indicator
// structure and walks paths over the type's layout. Children made for attributes and elements are
// kept in FObjects by position and pointed anew when the parent's instance changes. A service
// context must be set before an instance can be allocated. The functions at the end tie objects to
// the defines and binds of a statement.
IMPLEMENT_CLASS(TOraType)
IMPLEMENT_CLASS(TObjectTypes)
IMPLEMENT_CLASS(TOraObject)
IMPLEMENT_CLASS(TOraArray)
IMPLEMENT_CLASS(TOraNestTable)
IMPLEMENT_CLASS(TOraXML)
IMPLEMENT_CLASS(TOraRef)

using oravalues::Check;
using oravalues::Err;

namespace {

// Returned by reference so that the TOraType constructor can install the list. The pointer stays
// null until the first type is constructed, so callers test it before use.
TObjectTypes*& GlobalTypes() {
  static TObjectTypes* list = nullptr;
  return list;
}

[[noreturn]] void UnknownDataType() { AssertionFailed("Unknown data type.", "OraObjects", 0); }

const OraText* OraTextOf(const std::string& s) { return reinterpret_cast<const OraText*>(s.c_str()); }

// The environment comes from the service context itself, so that objects are made and freed in the
// environment their session belongs to.
OCIEnv* EnvOf(OCISvcCtx* serviceContext) {
  EnsureEnvironment();
  void* env = nullptr;
  Check(OCI.OCIAttrGet(serviceContext, OCI_HTYPE_SVCCTX, &env, nullptr, OCI_ATTR_ENV, Err()));
  return static_cast<OCIEnv*>(env);
}

// A failed read counts as empty text, unlike in ParamValue, which raises. DescribeAttribute relies
// on this for collection elements, which have no name.
std::string ParamText(OCIParam* param, ub4 attr) {
  OraText* text = nullptr;
  ub4 size = 0;
  if (OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &text, &size, attr, Err()) != OCI_SUCCESS || !text) return {};
  return std::string(reinterpret_cast<const char*>(text), size);
}

// T must be as wide as what OCI writes for the attribute, such as ub1 for a precision and ub2 for
// a data type. OCI is told no size here, so a narrower T would be overrun.
template <class T>
T ParamValue(OCIParam* param, ub4 attr) {
  T value{};
  Check(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &value, nullptr, attr, Err()));
  return value;
}

// The kinds whose value is an object of this unit rather than plain data. LOBs, time stamps and
// intervals are not among them; callers handle those separately.
bool IsObjectKind(uint16_t dataType) {
  return dataType == dtObject || dataType == dtReference || dataType == dtArray || dataType == dtTable ||
         dataType == dtXML;
}

// Attributes whose place in an instance starts at a pointer boundary.
bool AlignedInInstance(uint16_t dataType) {
  return dataType == dtString || dataType == dtObject || dataType == dtReference || dataType == dtArray ||
         dataType == dtTable || dataType == dtBLOB || dataType == dtCLOB ||
         (dataType >= dtTimeStamp && dataType <= dtIntervalDS);
}

// The offset counts bytes, so it is added to a byte pointer; added to an OCIInd pointer it would
// be scaled by the element size. With two-byte indicators, offset 4 is the third indicator.
OCIInd* IndicatorAt(OCIInd* structure, int16_t byteOffset) {
  return reinterpret_cast<OCIInd*>(reinterpret_cast<unsigned char*>(structure) + byteOffset);
}

// The parts of a path: names separated by "." and indexes in brackets.
class PathReader {
public:
  // The whole path is upper-cased once, so that FindOwnAttribute can compare its parts exactly
  // with the attribute names.
  explicit PathReader(std::string_view path) : FPath(UpperCase(path)) {}
  bool AtEnd() const { return FPos >= FPath.size(); }
  void SkipBlanks() {
    while (FPos < FPath.size() && FPath[FPos] == ' ') ++FPos;
  }
  bool AtIndex() const { return FPos < FPath.size() && FPath[FPos] == '['; }
  // Expects FPos at "[". It steps over the closing bracket and one dot after it: at the bracket of
  // "ITEMS[12].NAME" it returns 12 and leaves FPos on "NAME".
  int32_t Index() {
    size_t close = FPath.find(']', FPos);
    if (close == std::string::npos || close == FPos + 1) RaiseError("Invalid attribute name");
    std::string digits = FPath.substr(FPos + 1, close - FPos - 1);
    // Nine digits at most keep std::stoi within 32 bits, as 999999999 still fits. A sign or a
    // blank inside the brackets is refused by the digit test.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
      RaiseError("Invalid attribute name");
    FPos = close + 1;
    if (FPos < FPath.size() && FPath[FPos] == '.') ++FPos;
    return std::stoi(digits);
  }
  // Stops at a dot or a bracket. The dot is consumed, but "[" is left for AtIndex to see: "A.B[3]"
  // gives A, then B, then the index 3. An empty part, as in "A..B", raises.
  std::string Name() {
    size_t end = FPath.find_first_of(".[", FPos);
    if (end == std::string::npos) end = FPath.size();
    std::string name = FPath.substr(FPos, end - FPos);
    FPos = end;
    if (FPos < FPath.size() && FPath[FPos] == '.') ++FPos;
    if (name.empty()) RaiseError("Invalid attribute name");
    return name;
  }

private:
  std::string FPath;
  size_t FPos = 0;
};

// Searches one type's own attributes and does not step into nested types; the path walkers do
// that. It raises instead of returning null, so its callers use the result untested.
TAttribute* FindOwnAttribute(TObjectType* type, const std::string& name) {
  for (int i = 0; i < type->GetAttributeCount(); ++i)
    if (type->GetAttribute(i)->Name == name) return type->GetAttribute(i);
  RaiseError("Invalid attribute name");
}

// An OCIDate holds whole seconds, so the milliseconds are dropped: 12:30:15.750 is stored as
// 12:30:15.
OCIDate OCIDateOf(TDateTime value) {
  Word year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  OCIDate date{};
  OCI.OCIDateSetDate(&date, static_cast<sb2>(year), static_cast<ub1>(month), static_cast<ub1>(day));
  OCI.OCIDateSetTime(&date, static_cast<ub1>(hour), static_cast<ub1>(minute), static_cast<ub1>(second));
  return date;
}

TDateTime DateTimeOf(const OCIDate& date) {
  sb2 year;
  ub1 month, day, hour, minute, second;
  OCI.OCIDateGetDate(&date, &year, &month, &day);
  OCI.OCIDateGetTime(&date, &hour, &minute, &second);
  return EncodeDateTime(static_cast<Word>(year), month, day, hour, minute, second, 0);
}

// GetAttributeValue and SetAttributeValue pass dates as a double that counts milliseconds; these
// two functions convert to and from that form.
double MSecsOf(TDateTime value) { return static_cast<double>(TimeStampToMSecs(DateTimeToTimeStamp(value))); }
TDateTime DateTimeOfMSecs(double msecs) { return TimeStampToDateTime(MSecsToTimeStamp(static_cast<int64_t>(msecs))); }

// The length comes from OCI and not from a search for a terminating zero, so the whole string is
// copied. A null string gives empty text.
std::string StringText(OCIEnv* env, const OCIString* s) {
  if (!s) return {};
  const OraText* p = OCI.OCIStringPtr(env, s);
  return p ? std::string(reinterpret_cast<const char*>(p), OCI.OCIStringSize(env, s)) : std::string();
}

// The text cut to `length` characters.
std::string CutToCharacters(const std::string& text, int length) {
  // A length of zero or less means no limit. The cut counts characters, not bytes: "añb" cut to 2
  // keeps "añ", which is three bytes in UTF-8.
  if (length <= 0) return text;
  return text.substr(0, Utf8ByteIndex(text, static_cast<size_t>(length)));
}

}  // namespace

// --- TOraType -----------------------------------------------------------------------

TObjectTypes* ObjectTypes() { return GlobalTypes(); }

// The service context must match as well as the name, because a type's TDO belongs to the session
// it was read in. The list stays locked until the scope exit runs, also on the early return. The
// result carries no reference for the caller; AcquireOraType adds one.
TOraType* TObjectTypes::FindType(OCISvcCtx* serviceContext, const std::string& typeName) {
  std::string wanted = UpperCase(Trim(typeName));
  TList* list = LockList();
  TScopeExit unlock([&] { UnlockList(); });
  for (int i = 0; i < list->Count(); ++i) {
    auto* type = static_cast<TOraType*>(list->Items(i));
    if (type->SvcCtx() == serviceContext && UpperCase(Trim(type->Name)) == wanted) return type;
  }
  return nullptr;
}

// The caller owns one reference either way: one added to a listed type, or the first one of a new
// type. The callers here hand the type to a SetObjectType and then release their own reference.
TOraType* AcquireOraType(OCISvcCtx* serviceContext, const std::string& typeName) {
  if (TObjectTypes* list = ObjectTypes())
    if (TOraType* type = list->FindType(serviceContext, typeName)) {
      type->AddRef();
      return type;
    }
  return new TOraType(serviceContext, typeName);
}

TOraType::TOraType(OCISvcCtx* serviceContext, const std::string& typeName) {
  if (!GlobalTypes()) GlobalTypes() = new TObjectTypes;
  // Listed before it is described, so that a type which refers back to itself through a REF
  // attribute finds this object instead of being described again without end.
  GlobalTypes()->Add(this);
  FSvcCtx = serviceContext;
  try {
    Describe(serviceContext, typeName);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the list entry and the attributes read
    // so far are undone here.
    GlobalTypes()->Remove(this);
    ClearAttributes();
    throw;
  }
}

TOraType::~TOraType() {
  // The list keeps no reference, so a type must take itself out when its last user releases it;
  // otherwise FindType would hand out a dead pointer.
  if (GlobalTypes()) GlobalTypes()->Remove(this);
}

// Asks the server twice: OCITypeByName gives the TDO that object calls need, and OCIDescribeAny
// gives the attributes. DescribeAttribute adds to the instance and indicator sizes, so both are
// reset before the first attribute.
void TOraType::Describe(OCISvcCtx* serviceContext, const std::string& typeName) {
  if (!serviceContext) RaiseError("OCISvcCtx is not defined");
  OCIEnv* env = EnvOf(serviceContext);
  ClearAttributes();
  FInstanceSize = 0;
  // An indicator structure starts with the indicator of the object as a whole, so the first
  // attribute's indicator comes right after it.
  FIndicatorSize = sizeof(OCIInd);

  std::string schema, name, describeName;
  size_t dot = typeName.find('.');
  // A name without a dot is looked up in upper case and described as given. With a dot, both parts
  // are taken exactly as written and quoted for the describe call: HR.ADDRESS_T becomes
  // "HR"."ADDRESS_T".
  if (dot == std::string::npos) {
    name = UpperCase(typeName);
    describeName = typeName;
  } else {
    schema = typeName.substr(0, dot);
    name = typeName.substr(dot + 1);
    describeName = "\"" + schema + "\".\"" + name + "\"";
  }
  Check(OCI.OCITypeByName(env, Err(), serviceContext, schema.empty() ? nullptr : OraTextOf(schema),
                          static_cast<ub4>(schema.size()), OraTextOf(name), static_cast<ub4>(name.size()), nullptr, 0,
                          OCI_DURATION_SESSION, OCI_TYPEGET_HEADER, &FTDO));

  void* describe = nullptr;
  Check(OCI.OCIHandleAlloc(env, &describe, OCI_HTYPE_DESCRIBE, 0, nullptr));
  TScopeExit freeDescribe([&] { OCI.OCIHandleFree(describe, OCI_HTYPE_DESCRIBE); });
  Check(OCI.OCIDescribeAny(serviceContext, Err(), const_cast<char*>(describeName.c_str()),
                           static_cast<ub4>(describeName.size()), OCI_OTYPE_NAME, OCI_DEFAULT, OCI_PTYPE_TYPE,
                           static_cast<OCIDescribe*>(describe)));
  OCIParam* param = nullptr;
  Check(OCI.OCIAttrGet(describe, OCI_HTYPE_DESCRIBE, &param, nullptr, OCI_ATTR_PARAM, Err()));
  // Must be set before the attributes are read, since FindType compares Name when an attribute
  // refers back to this type.
  Name = typeName;
  FTypeCode = ParamValue<OCITypeCode>(param, OCI_ATTR_TYPECODE);
  // The final flag can be asked for from Oracle 9 on; below that level a type counts as final, so
  // its attributes are laid out inline.
  FFinal = OCIClient().HasLevel(clOCI9) ? ParamValue<ub1>(param, OCI_ATTR_IS_FINAL_TYPE) != 0 : true;

  if (FTypeCode == OCI_TYPECODE_OBJECT || FTypeCode == OCI_TYPECODE_OPAQUE) {
    // The comparison is exact: the type counts as XML when it is named with its schema and in
    // upper case.
    DataType = typeName == "SYS.XMLTYPE" ? dtXML : dtObject;
    Size = 0;
    ub2 count = ParamValue<ub2>(param, OCI_ATTR_NUM_TYPE_ATTRS);
    OCIParam* list = nullptr;
    Check(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &list, nullptr, OCI_ATTR_LIST_TYPE_ATTRS, Err()));
    // OCI numbers the attributes in this list from 1.
    for (ub4 i = 1; i <= count; ++i) {
      void* attr = nullptr;
      Check(OCI.OCIParamGet(list, OCI_DTYPE_PARAM, Err(), &attr, i));
      DescribeAttribute(static_cast<OCIParam*>(attr), serviceContext);
    }
  } else if (FTypeCode == OCI_TYPECODE_NAMEDCOLLECTION) {
    OCITypeCode collection = ParamValue<OCITypeCode>(param, OCI_ATTR_COLLECTION_TYPECODE);
    if (collection == OCI_TYPECODE_VARRAY) DataType = dtArray;
    else if (collection == OCI_TYPECODE_TABLE) DataType = dtTable;
    else AssertionFailed("Unknown collection type", "OraObjects", 0);
    OCIParam* element = nullptr;
    Check(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &element, nullptr, OCI_ATTR_COLLECTION_ELEMENT, Err()));
    // A collection gets a single attribute, at index 0, that describes its elements. Size takes
    // the declared maximum, which CheckVarrayIndex enforces for a VARRAY.
    Size = static_cast<int32_t>(ParamValue<ub4>(element, OCI_ATTR_NUM_ELEMS));
    DescribeAttribute(element, serviceContext);
  } else {
    AssertionFailed("Unknown type code " + std::to_string(FTypeCode), "OraObjects", 0);
  }
}

// Adds one attribute and gives it its place. Size is the room of the converted value, such as 4
// for an integer, while DataSize is the room inside the OCI instance, such as a pointer for a
// string. Each offset follows from the attributes before it, so the calls must come in the order
// of declaration.
void TOraType::DescribeAttribute(OCIParam* param, OCISvcCtx* serviceContext) {
  TAttribute* a = AddAttribute(new TAttribute);
  a->Name = ParamText(param, OCI_ATTR_NAME);
  if (a->Name.empty()) a->Name = "ELEMENT";
  ub2 dataSize = ParamValue<ub2>(param, OCI_ATTR_DATA_SIZE);
  ub2 oraType = ParamValue<ub2>(param, OCI_ATTR_DATA_TYPE);
  a->Length = 0;
  a->Scale = 0;
  // The attribute is in the list already, so numbers start at 1. GetAttrAsChild subtracts one to
  // get the slot in FObjects.
  a->AttributeNo = static_cast<int16_t>(GetAttributeCount());
  int16_t indicatorBytes = sizeof(OCIInd);
  const int16_t pointer = static_cast<int16_t>(OCI_INSTANCE_POINTER_SIZE);
  auto namedType = [&] {
    std::string schema = ParamText(param, OCI_ATTR_SCHEMA_NAME), name = ParamText(param, OCI_ATTR_TYPE_NAME);
    TOraType* type = AcquireOraType(serviceContext, schema.empty() ? name : schema + "." + name);
    // The attribute keeps its own reference, so the one from AcquireOraType can be released and
    // the returned pointer stays valid.
    a->SetObjectType(type);
    type->Release();
    return type;
  };
  switch (oraType) {
    case SQLT_CHR:
    case SQLT_AFC:
      a->DataType = dtString;
      a->Fixed = oraType == SQLT_AFC;
      a->Length = static_cast<int16_t>(dataSize);
      a->Size = static_cast<int16_t>(dataSize + 1);
      a->DataSize = pointer;
      break;
    case SQLT_NUM: {
      ub1 precision = ParamValue<ub1>(param, OCI_ATTR_PRECISION);
      sb1 scale = ParamValue<sb1>(param, OCI_ATTR_SCALE);
      // Up to nine digits without a scale fit an int32, as 999999999 is below 2147483647.
      // NUMBER(10) and a NUMBER of unstated precision become dtFloat. In the instance both kinds
      // are an OCINumber; only the converted form differs.
      bool integer = scale == 0 && precision >= 1 && precision <= 9;
      a->DataType = integer ? dtInt32 : dtFloat;
      a->Length = precision;
      a->Scale = static_cast<int16_t>(std::abs(scale));
      a->Size = integer ? 4 : 8;
      a->DataSize = OCI_NUMBER_SIZE;
      break;
    }
    case SQLT_DAT:
      a->DataType = dtDateTime;
      a->Size = 8;
      a->DataSize = sizeof(OCIDate);
      break;
    case SQLT_BIN:
      a->DataType = dtString;
      // Binary data is described as hexadecimal text with two characters a byte: RAW(16) gets
      // length 32 and size 33 with the terminating zero.
      a->Length = static_cast<int16_t>(2 * dataSize);
      a->Size = static_cast<int16_t>(2 * dataSize + 1);
      a->DataSize = pointer;
      break;
    case SQLT_NTY: {
      TOraType* type = namedType();
      a->DataType = type->DataType;
      a->Size = static_cast<int16_t>(RefSlotSize);
      // A final object type lies inline in its parent, with its whole instance and indicator
      // structure. Other named types are kept by pointer and take one indicator in the parent;
      // GetAttribute makes the same distinction when it walks a path.
      if (type->DataType == dtObject && type->Final()) {
        a->DataSize = static_cast<int16_t>(OCIInstanceAlign(type->InstanceSize()));
        indicatorBytes = type->IndicatorSize();
      } else {
        a->DataSize = pointer;
      }
      break;
    }
    case SQLT_REF:
      namedType();
      a->DataType = dtReference;
      a->Size = static_cast<int16_t>(RefSlotSize);
      a->DataSize = pointer;
      break;
    case SQLT_CLOB:
    case SQLT_BLOB:
      a->DataType = oraType == SQLT_CLOB ? dtCLOB : dtBLOB;
      a->Size = static_cast<int16_t>(RefSlotSize);
      a->DataSize = pointer;
      break;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ:
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
      if (!OCIClient().HasLevel(clOCI9)) RaiseError("Data type is not supported.");
      a->DataType = oraType == SQLT_TIMESTAMP      ? dtTimeStamp
                    : oraType == SQLT_TIMESTAMP_TZ ? dtTimeStampTZ
                    : oraType == SQLT_TIMESTAMP_LTZ ? dtTimeStampLTZ
                    : oraType == SQLT_INTERVAL_YM  ? dtIntervalYM
                                                   : dtIntervalDS;
      a->Size = static_cast<int16_t>(RefSlotSize);
      a->DataSize = pointer;
      break;
    default: UnknownDataType();
  }
  // Aligned before the offset is taken. With 8-byte pointers, a 22-byte NUMBER at 0 followed by a
  // string puts the string at 24 and makes the instance 32 bytes. With two-byte indicators theirs
  // lie at 2 and 4, and the structure ends at 6.
  if (AlignedInInstance(a->DataType)) FInstanceSize = static_cast<uint16_t>(OCIInstanceAlign(FInstanceSize));
  a->Offset = static_cast<int16_t>(FInstanceSize);
  FInstanceSize = static_cast<uint16_t>(FInstanceSize + a->DataSize);
  a->IndicatorOffset = FIndicatorSize;
  FIndicatorSize = static_cast<int16_t>(FIndicatorSize + indicatorBytes);
}

// --- TOraObject ---------------------------------------------------------------------

TOraObject::TOraObject(TOraType* objectType) {
  SetObjectType(objectType);
  // Lets CheckAlloc make the instance on first need, so that construction itself allocates none.
  FAutoCreate = true;
}

// The qualified call names the version that runs, as a destructor does not reach overrides in
// derived classes. The REF made by GetOCIRef is separate from the instance and is freed on its
// own.
TOraObject::~TOraObject() {
  TOraObject::FreeObject(true);
  if (FObjectRef) OCI.OCIObjectFree(FEnv, Err(), FObjectRef, OCI_OBJECTFREE_FORCE);
}

// Offsets and children belong to the old type, so a change of type drops the instance and the
// children. Setting the same type again keeps them. The service context follows the new type.
void TOraObject::SetObjectType(TOraType* value) {
  if (value == ObjectType()) return;
  FreeObject(true);
  TDBObject::SetObjectType(value);
  if (value) SetSvcCtx(value->SvcCtx());
}

void TOraObject::SetSvcCtx(OCISvcCtx* value) {
  // A null context leaves FEnv as it is, because the frees that may follow still need an
  // environment.
  FSvcCtx = value;
  if (value) FEnv = EnvOf(value);
}

void TOraObject::SetSvcCtxAndAlloc(OCISvcCtx* serviceContext) {
  SetSvcCtx(serviceContext);
  AllocObject();
}

void TOraObject::CheckType() const {
  if (!ObjectType()) RaiseError("Type of object must be defined");
}

void TOraObject::CheckSvcCtx() const {
  if (!FSvcCtx) RaiseError("OCISvcCtx is not defined");
}

// With raise false, an object that stays unallocated is left to the caller, as in GetSize, which
// then returns 0.
void TOraObject::CheckAlloc(bool raise) {
  if (!FInstance && FAutoCreate) AllocObject();
  if (!FInstance && raise) RaiseError("Object is not allocated");
}

// A child never makes an instance here: its owner points it at the attribute's place in the
// owner's own instance. A root object gets a new one for the session's duration. The indicator
// structure is fetched in either case when it is still missing.
void TOraObject::AllocObject() {
  CheckType();
  CheckSvcCtx();
  if (FOwner) {
    FOwner->AllocChildObject(this);
  } else if (!FInstance) {
    TOraType* type = GetObjectType();
    OCITypeCode code = type->DataType == dtArray || type->DataType == dtTable
                           ? static_cast<OCITypeCode>(OCI_TYPECODE_NAMEDCOLLECTION)
                           : static_cast<OCITypeCode>(type->TypeCode());
    Check(OCI.OCIObjectNew(FEnv, Err(), FSvcCtx, code, type->TDO(), nullptr, OCI_DURATION_SESSION, 1, &FInstance));
    // Marks the instance as this object's own to free. An instance that came through SetInstance
    // is borrowed and leaves the flag false.
    FNativeInstance = true;
  }
  if (!FIndicator && FInstance) {
    void* indicator = nullptr;
    Check(OCI.OCIObjectGetInd(FEnv, Err(), FInstance, &indicator));
    FIndicator = static_cast<OCIInd*>(indicator);
  }
}

// Describes the named type afresh instead of searching the shared list. An empty name keeps the
// present type and goes straight to allocation. The service context must be set first.
void TOraObject::SetTypeName(const std::string& typeName) {
  CheckSvcCtx();
  if (!typeName.empty()) {
    auto* type = new TOraType(FSvcCtx, typeName);
    SetObjectType(type);
    type->Release();
  }
  AllocObject();
}

void TOraObject::SetSvcCtxAndTypeName(OCISvcCtx* serviceContext, const std::string& typeName) {
  SetSvcCtx(serviceContext);
  SetTypeName(typeName);
}

// The list is swapped out first, so that no half-released child can be found through FObjects. A
// child may live on through a reference held elsewhere, so its pointers into this object's
// instance are cleared before it is released.
void TOraObject::FreeChildren() {
  std::vector<TSharedObject*> children;
  children.swap(FObjects);
  for (TSharedObject* child : children)
    if (child) {
      if (auto* object = dynamic_cast<TOraObject*>(child)) {
        object->FOwner = nullptr;
        object->FInstance = nullptr;
        object->FIndicator = nullptr;
      }
      DetachValueChild(child);
      child->Release();
    }
}

// Frees the instance when it is this object's own and just forgets a borrowed one. With
// freeChildren false the children stay in their slots, which SetInstance uses to point them at the
// next instance.
void TOraObject::FreeObject(bool freeChildren) {
  if (FNativeInstance && FInstance) OCI.OCIObjectFree(FEnv, Err(), FInstance, OCI_OBJECTFREE_FORCE);
  FNativeInstance = false;
  if (freeChildren) FreeChildren();
  FInstance = nullptr;
  FIndicator = nullptr;
}

// The same pair again is no change, so repeated calls from AllocChildObject cost little.
// FreeObject leaves FNativeInstance false, so the new instance counts as borrowed; Pin sets the
// flag afterwards because it owns what it fetched.
void TOraObject::SetInstance(void* instance, OCIInd* indicator) {
  if (instance == FInstance && indicator == FIndicator) return;
  FreeObject(false);
  FInstance = instance;
  FIndicator = indicator;
  // Children live inside the instance: they follow it.
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (auto* ref = dynamic_cast<TOraRef*>(FObjects[i])) {
      // A REF child follows the REF of the new instance's attribute.
      ReleaseShared(ref);
      // The empty slot makes GetAttrAsChild build a fresh REF the next time it is asked.
      FObjects[i] = nullptr;
    } else if (auto* object = dynamic_cast<TOraObject*>(FObjects[i])) {
      // Cleared first, because a new instance may lie at the old address. SetInstance would
      // otherwise see no change and leave the child's own children on the old data.
      object->FInstance = nullptr;
      object->FIndicator = nullptr;
      if (FInstance) AllocChildObject(object);
    } else if (FObjects[i]) {
      DetachValueChild(FObjects[i]);
      if (FInstance) AttachValueChild(FObjects[i], GetObjectType()->GetAttribute(static_cast<int>(i)));
    }
  }
}

// A LOB, time-stamp or interval child uses its attribute's locator or
// descriptor, which lives in the instance: it lets go of it before the
// instance goes.
void TOraObject::DetachValueChild(TSharedObject* child) {
  if (auto* lob = dynamic_cast<TOraLob*>(child)) {
    // A locator the child allocated itself stays with it; a borrowed one is dropped without being
    // freed.
    if (!lob->OwnLocator()) lob->SetLocator(nullptr);
  } else if (auto* stamp = dynamic_cast<TOraTimeStamp*>(child)) {
    stamp->SetOCIDateTime(nullptr);
  } else if (auto* interval = dynamic_cast<TOraInterval*>(child)) {
    interval->SetOCIInterval(nullptr);
  }
}

// Points a value child at its attribute in the present instance; a LOB
// child reads the value at once unless the attribute is null.
void TOraObject::AttachValueChild(TSharedObject* child, TAttribute* attribute) {
  void* value = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(attribute->Name, value, indicator, isNull);
  // The attribute's place holds a pointer to the locator or descriptor, so one more step is needed
  // to reach it. Without a place the slot is null, and the child is given a null handle.
  void* slot = value ? *static_cast<void**>(value) : nullptr;
  if (auto* lob = dynamic_cast<TOraLob*>(child)) {
    lob->SetLocator(static_cast<OCILobLocator*>(slot));
    if (isNull || !slot) lob->Clear();
    else lob->ReadLob();
  } else if (auto* stamp = dynamic_cast<TOraTimeStamp*>(child)) {
    stamp->SetOCIDateTime(static_cast<OCIDateTime*>(slot));
    stamp->SetIsNull(isNull);
  } else if (auto* interval = dynamic_cast<TOraInterval*>(child)) {
    interval->SetOCIInterval(static_cast<OCIInterval*>(slot));
    interval->SetIsNull(isNull);
  }
}

// The first indicator of the structure speaks for the whole object. An object without an indicator
// structure counts as null.
bool TOraObject::GetIsNull() { return !FIndicator || FIndicator[0] != OCI_IND_NOTNULL; }

void TOraObject::SetIsNull(bool value) {
  if (FIndicator) FIndicator[0] = value ? OCI_IND_NULL : OCI_IND_NOTNULL;
}

// A child's position in FObjects is its attribute's index, so the child needs no record of its own
// name. A child that is not in the list is left alone, which is why GetAttrAsChild stores it
// before allocating it.
void TOraObject::AllocChildObject(TOraObject* child) {
  auto it = std::find(FObjects.begin(), FObjects.end(), child);
  if (it == FObjects.end()) return;
  TAttribute* attribute = GetObjectType()->GetAttribute(static_cast<int>(it - FObjects.begin()));
  void* value = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(attribute->Name, value, indicator, isNull);
  child->SetInstance(value, indicator);
}

// Copies the content into this object's existing instance, so pointers to that instance stay good.
// The copy uses this object's TDO, so both objects must have the same type. A source without an
// instance changes nothing.
void TOraObject::AssignObject(TOraObject* source) {
  CheckSvcCtx();
  CheckAlloc(true);
  if (!source || !source->FInstance) return;
  Check(OCI.OCIObjectCopy(FEnv, Err(), FSvcCtx, source->FInstance, source->FIndicator, FInstance, FIndicator,
                          GetObjectType()->TDO(), OCI_DURATION_SESSION, 0));
}

// Walks the instance by the offsets found in Describe and returns the place of the value, not a
// copy. An empty path gives the object itself. A null found at an outer level holds for the deeper
// ones, while value may still point at a place. The caller must not use value unless it is set,
// nor trust its content when isNull is true.
void TOraObject::GetAttribute(std::string_view path, void*& value, OCIInd*& indicator, bool& isNull) {
  CheckAlloc(true);
  PathReader reader(path);
  TObjectType* type = ObjectType();
  value = FInstance;
  indicator = FIndicator;
  isNull = GetIsNull();
  while (!reader.AtEnd()) {
    reader.SkipBlanks();
    if (reader.AtIndex()) {
      int32_t index = reader.Index();
      if (type->GetAttributeCount() == 0) RaiseError("Invalid attribute name");
      boolean exists = 0;
      void* element = nullptr;
      void* elementIndicator = nullptr;
      Check(OCI.OCICollGetElem(FEnv, Err(), static_cast<OCIColl*>(value), index, &exists, &element,
                               &elementIndicator));
      // A missing element yields no indicator to read, so exists is tested before the indicator.
      // An index past the end is no error: the walk ends with a null value, a null indicator and
      // isNull true, even when more of the path follows.
      isNull = isNull || !exists || *static_cast<OCIInd*>(elementIndicator) != OCI_IND_NOTNULL;
      value = exists ? element : nullptr;
      indicator = exists ? static_cast<OCIInd*>(elementIndicator) : nullptr;
      if (isNull) {
        if (!exists) return;
        // A null element: its place is known, its value is not.
      }
      TAttribute* element0 = type->GetAttribute(0);
      if (!reader.AtEnd()) {
        if (!element0->ObjectType() || !exists) RaiseError("Invalid attribute name");
        type = element0->ObjectType();
      }
      continue;
    }
    TAttribute* attribute = FindOwnAttribute(type, reader.Name());
    // The offset counts from the start of the present level's instance. So value must point at the
    // instance itself here, which the pointer step further down ensures for the next level.
    value = static_cast<unsigned char*>(value) + attribute->Offset;
    OCIInd* attributeIndicator = IndicatorAt(indicator, attribute->IndicatorOffset);
    if (!isNull) isNull = *attributeIndicator != OCI_IND_NOTNULL;
    indicator = attributeIndicator;
    if (auto* sub = static_cast<TOraType*>(attribute->ObjectType())) {
      bool collection = sub->DataType == dtArray || sub->DataType == dtTable;
      // A final object lies inline, so its place is its instance. A collection or a non-final
      // object is reached through a pointer stored in that place. A REF keeps the place of its
      // pointer, which GetAttrAsChild follows itself.
      bool byPointer = collection || (sub->DataType == dtObject && !sub->Final());
      if (byPointer && attribute->DataType != dtReference) value = *static_cast<void**>(value);
      if (sub->DataType == dtObject && !sub->Final() && value) {
        // A non-final object has an indicator structure of its own, while the parent holds a
        // single indicator for it. The deeper indicator offsets count from that structure.
        void* structure = nullptr;
        Check(OCI.OCIObjectGetInd(FEnv, Err(), value, &structure));
        indicator = static_cast<OCIInd*>(structure);
      }
      type = sub;
      if (!value) return;
    } else if (!reader.AtEnd()) {
      RaiseError("Invalid attribute name");
    }
  }
}

namespace {

// A VARRAY is refused before it grows past its limit: no null elements
// are left behind by a failed assignment.
void CheckVarrayIndex(TObjectType* type, int32_t index) {
  // Indexes start at 0, so a maximum of 5 accepts 0 to 4 and refuses 5. Nested tables have no
  // limit and pass.
  if (type && type->DataType == dtArray && type->Size > 0 && index >= type->Size)
    RaiseError("Index " + std::to_string(index) + " is beyond the maximum size " + std::to_string(type->Size) +
               " of " + type->Name);
}

}  // namespace

// Writes through OCI calls rather than raw offsets. The path is taken in steps: an index enters an
// element, and a run of names leads to a collection or to the final attribute. "LINES[2].QTY"
// takes the run LINES, then element 2, then the run QTY. A null value changes just the null state.
// A value that is not null also marks the levels it passes through as not null.
void TOraObject::SetAttribute(std::string_view path, const void* value, OCIInd indicator) {
  CheckAlloc(true);
  PathReader reader(path);
  TObjectType* type = ObjectType();
  void* instance = FInstance;
  OCIInd* levelIndicator = FIndicator;
  while (!reader.AtEnd()) {
    reader.SkipBlanks();
    if (reader.AtIndex()) {
      int32_t index = reader.Index();
      if (type->GetAttributeCount() == 0) RaiseError("Invalid attribute name");
      TAttribute* element = type->GetAttribute(0);
      auto* collection = static_cast<OCIColl*>(instance);
      sb4 size = 0;
      Check(OCI.OCICollSize(FEnv, Err(), collection, &size));
      if (size <= index) CheckVarrayIndex(type, index);
      // Fills the gap with null elements: index 4 in a collection of 2 appends three, for 2, 3 and
      // 4, so the element exists when it is fetched below.
      while (size <= index) {
        AppendNullElement(FEnv, collection, element);
        ++size;
      }
      boolean exists = 0;
      void* present = nullptr;
      void* presentIndicator = nullptr;
      Check(OCI.OCICollGetElem(FEnv, Err(), collection, index, &exists, &present, &presentIndicator));
      if (!reader.AtEnd()) {
        if (!element->ObjectType() || element->DataType != dtObject) RaiseError("Invalid attribute name");
        // A collection with a value inside it cannot stay null. The element's own indicator
        // becomes levelIndicator and is set by the next step.
        if (indicator == OCI_IND_NOTNULL && levelIndicator) levelIndicator[0] = OCI_IND_NOTNULL;
        instance = present;
        levelIndicator = static_cast<OCIInd*>(presentIndicator);
        type = element->ObjectType();
        continue;
      }
      // The last part: the element itself. Without a value its present
      // value is assigned again, so that only the indicator changes.
      const void* assigned = value ? value : present;
      // For a string, the element's place holds a pointer to the OCIString, and OCI expects the
      // string itself. The other kinds are passed by their place.
      if (!value && element->DataType == dtString) assigned = *static_cast<OCIString* const*>(present);
      Check(OCI.OCICollAssignElem(FEnv, Err(), index, assigned, &indicator, collection));
      if (indicator == OCI_IND_NOTNULL && levelIndicator) levelIndicator[0] = OCI_IND_NOTNULL;
      return;
    }
    // A run of names up to the end or the next "[".
    std::vector<std::string> names;
    std::vector<TAttribute*> attributes;
    TObjectType* runType = type;
    do {
      if (names.size() >= 31) RaiseError("Invalid attribute name");
      names.push_back(reader.Name());
      TAttribute* attribute = FindOwnAttribute(runType, names.back());
      attributes.push_back(attribute);
      // A dot may lead on only from an object attribute. A collection has to be followed by an
      // index, and a plain attribute has to end the path.
      runType = attribute->ObjectType();
      if (!reader.AtEnd() && !reader.AtIndex() && (!runType || runType->DataType != dtObject))
        RaiseError("Invalid attribute name");
    } while (!reader.AtEnd() && !reader.AtIndex());
    // The pointers are taken when names is complete. Taken inside the loop above, they could be
    // left dangling when the vector grows and moves its strings.
    std::vector<const OraText*> namePointers;
    std::vector<ub4> lengths;
    for (const std::string& name : names) {
      namePointers.push_back(OraTextOf(name));
      lengths.push_back(static_cast<ub4>(name.size()));
    }
    auto count = static_cast<ub4>(names.size());
    if (reader.AtIndex()) {
      // Into a collection attribute: it becomes not null and the walk goes on inside it.
      if (indicator == OCI_IND_NOTNULL) levelIndicator[0] = OCI_IND_NOTNULL;
      Check(OCI.OCIObjectSetAttr(FEnv, Err(), instance, levelIndicator, nullptr, namePointers.data(), lengths.data(),
                                 count, nullptr, 0, OCI_IND_NOTNULL, nullptr, nullptr));
      OCIInd status = 0;
      void* attrIndicator = nullptr;
      void* attrValue = nullptr;
      // Fetches the collection that the call before has made not null. Its handle and indicator
      // become the present level for the index that follows.
      Check(OCI.OCIObjectGetAttr(FEnv, Err(), instance, levelIndicator, nullptr, namePointers.data(), lengths.data(),
                                 count, nullptr, 0, &status, &attrIndicator, &attrValue, nullptr));
      instance = attrValue;
      levelIndicator = static_cast<OCIInd*>(attrIndicator);
      type = attributes.back()->ObjectType();
      continue;
    }
    if (indicator == OCI_IND_NOTNULL && count >= 2) {
      // Intermediate objects that are null come to exist with null
      // attributes. An object kept by pointer has its own indicator
      // structure besides its indicator in its parent's.
      OCIInd* parentStructure = levelIndicator;
      bool parentNull = levelIndicator[0] != OCI_IND_NOTNULL;
      // Level counts the leading names that are used: for A.B.C the loop visits A and then A.B,
      // and the call after the loop sets C.
      for (ub4 level = 1; level < count; ++level) {
        OCIInd status = 0;
        void* structure = nullptr;
        void* object = nullptr;
        Check(OCI.OCIObjectGetAttr(FEnv, Err(), instance, levelIndicator, nullptr, namePointers.data(),
                                   lengths.data(), level, nullptr, 0, &status, &structure, &object, nullptr));
        auto* sub = static_cast<TOraType*>(attributes[level - 1]->ObjectType());
        auto* subIndicator = static_cast<OCIInd*>(structure);
        OCIInd* slot = IndicatorAt(parentStructure, attributes[level - 1]->IndicatorOffset);
        // Below a parent that was null, old indicators mean nothing, so once one level is reset
        // the deeper ones are reset too. Each reset marks all attributes null and then the object
        // itself not null. With two-byte indicators a structure of 6 bytes has three entries: the
        // object and two attributes.
        if (parentNull || *slot != OCI_IND_NOTNULL || subIndicator[0] != OCI_IND_NOTNULL) {
          for (int16_t i = 0; i < sub->IndicatorSize() / static_cast<int16_t>(sizeof(OCIInd)); ++i)
            subIndicator[i] = OCI_IND_NULL;
          subIndicator[0] = OCI_IND_NOTNULL;
          *slot = OCI_IND_NOTNULL;
          parentNull = true;
        }
        parentStructure = subIndicator;
      }
    }
    Check(OCI.OCIObjectSetAttr(FEnv, Err(), instance, levelIndicator, nullptr, namePointers.data(), lengths.data(),
                               count, nullptr, 0, indicator, nullptr, value));
    // Done after the set has succeeded, so a failed assignment does not turn a null object into
    // one that is not null.
    if (indicator == OCI_IND_NOTNULL) levelIndicator[0] = OCI_IND_NOTNULL;
    return;
  }
}

void TOraObject::Flush() {
  CheckAlloc(true);
  Check(OCI.OCIObjectFlush(FEnv, Err(), FInstance));
}

// The mark stays in the object cache; the deletion reaches the server when the object is flushed.
void TOraObject::MarkDelete() {
  CheckAlloc(true);
  Check(OCI.OCIObjectMarkDelete(FEnv, Err(), FInstance));
}

// The REF is allocated once and filled again on each call from the present instance. It stays the
// property of this object, so the caller must not free it.
OCIRef* TOraObject::GetOCIRef() {
  CheckAlloc(true);
  if (!FObjectRef) {
    CheckSvcCtx();
    void* ref = nullptr;
    Check(OCI.OCIObjectNew(FEnv, Err(), FSvcCtx, OCI_TYPECODE_REF, nullptr, nullptr, OCI_DURATION_SESSION, 1, &ref));
    FObjectRef = static_cast<OCIRef*>(ref);
  }
  Check(OCI.OCIObjectGetObjectRef(FEnv, Err(), FInstance, FObjectRef));
  return FObjectRef;
}

// Replaces the present instance with the latest state from the server, found through the object's
// own REF. The indicator is fetched before SetInstance, so a failure up to that point leaves the
// present instance in place.
void TOraObject::Pin() {
  CheckAlloc(true);
  OCIRef* ref = GetOCIRef();
  void* instance = nullptr;
  Check(OCI.OCIObjectPin(FEnv, Err(), ref, nullptr, OCI_PIN_LATEST, OCI_DURATION_SESSION, OCI_LOCK_NONE, &instance));
  void* indicator = nullptr;
  try {
    Check(OCI.OCIObjectGetInd(FEnv, Err(), instance, &indicator));
  } catch (...) {
    // The new instance has no owner yet, so it is freed here.
    OCI.OCIObjectFree(FEnv, Err(), instance, OCI_OBJECTFREE_FORCE);
    throw;
  }
  SetInstance(instance, static_cast<OCIInd*>(indicator));
  // SetInstance takes its argument as borrowed, so ownership is claimed after it.
  FNativeInstance = true;
}

bool TOraObject::GetAttrIsNull(std::string_view path) {
  void* value = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(path, value, indicator, isNull);
  return isNull;
}

void TOraObject::SetAttrIsNull(std::string_view path, bool value) {
  // Passes no value, so that SetAttribute changes nothing but the null state.
  SetAttribute(path, nullptr, value ? OCI_IND_NULL : OCI_IND_NOTNULL);
}

// Judges the path by the type description alone and needs no instance. An unknown path and an
// attribute of the wrong kind raise different errors, the second as EConvertError with the
// target's name. The result is not null.
TAttribute* TOraObject::CheckedAttribute(std::string_view path, std::initializer_list<uint16_t> accepted,
                                         const char* target) {
  CheckType();
  TAttribute* attribute = ObjectType()->FindAttribute(UpperCase(path));
  if (!attribute) RaiseError("Invalid attribute name");
  for (uint16_t type : accepted)
    if (attribute->DataType == type) return attribute;
  throw EConvertError(std::string("Cannot convert type to ") + target);
}

OCIDate TOraObject::GetAttrAsOCIDate(std::string_view path) {
  CheckedAttribute(path, {dtDateTime}, "OCIDate");
  void* value = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(path, value, indicator, isNull);
  OCIDate date{};
  // A null attribute gives an all-zero structure, which is not a real date, so callers test
  // GetAttrIsNull before converting it.
  if (value && !isNull) std::memcpy(&date, value, sizeof date);
  return date;
}

void TOraObject::SetAttrAsOCIDate(std::string_view path, const OCIDate& value) {
  CheckedAttribute(path, {dtDateTime}, "OCIDate");
  SetAttribute(path, &value, OCI_IND_NOTNULL);
}

OCINumber TOraObject::GetAttrAsOCINumber(std::string_view path) {
  CheckedAttribute(path, {dtInt32, dtFloat}, "OCINumber");
  void* value = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(path, value, indicator, isNull);
  OCINumber number{};
  if (value && !isNull) std::memcpy(&number, value, sizeof number);
  return number;
}

void TOraObject::SetAttrAsOCINumber(std::string_view path, const OCINumber& value) {
  CheckedAttribute(path, {dtInt32, dtFloat}, "OCINumber");
  SetAttribute(path, &value, OCI_IND_NOTNULL);
}

// The string belongs to the instance and must not be freed by the caller. It may be null when the
// attribute has no string yet.
OCIString* TOraObject::GetAttrAsOCIString(std::string_view path) {
  CheckedAttribute(path, {dtString}, "OCIString");
  void* value = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(path, value, indicator, isNull);
  return value ? *static_cast<OCIString**>(value) : nullptr;
}

TDateTime TOraObject::GetAttrAsDateTime(std::string_view path) {
  if (GetAttrIsNull(path)) {
    // The kind is checked for a null attribute as well, so that a wrong type raises whatever the
    // data.
    CheckedAttribute(path, {dtDateTime}, "OCIDate");
    return 0;
  }
  return DateTimeOf(GetAttrAsOCIDate(path));
}

void TOraObject::SetAttrAsDateTime(std::string_view path, TDateTime value) {
  SetAttrAsOCIDate(path, OCIDateOf(value));
}

double TOraObject::GetAttrAsFloat(std::string_view path) {
  OCINumber number = GetAttrAsOCINumber(path);
  // Comes after the read, which checks the kind, so a wrong type raises for null too.
  if (GetAttrIsNull(path)) return 0;
  double result = 0;
  Check(OCI.OCINumberToReal(Err(), &number, sizeof result, &result));
  return result;
}

void TOraObject::SetAttrAsFloat(std::string_view path, double value) {
  OCINumber number{};
  Check(OCI.OCINumberFromReal(Err(), &value, sizeof value, &number));
  SetAttrAsOCINumber(path, number);
}

int32_t TOraObject::GetAttrAsInteger(std::string_view path) {
  OCINumber number = GetAttrAsOCINumber(path);
  if (GetAttrIsNull(path)) return 0;
  int32_t result = 0;
  Check(OCI.OCINumberToInt(Err(), &number, sizeof result, OCI_NUMBER_SIGNED, &result));
  return result;
}

void TOraObject::SetAttrAsInteger(std::string_view path, int32_t value) {
  OCINumber number{};
  Check(OCI.OCINumberFromInt(Err(), &value, sizeof value, OCI_NUMBER_SIGNED, &number));
  SetAttrAsOCINumber(path, number);
}

std::string TOraObject::GetAttrAsString(std::string_view path) {
  OCIString* s = GetAttrAsOCIString(path);
  return GetAttrIsNull(path) ? std::string() : StringText(FEnv, s);
}

void TOraObject::SetAttrAsString(std::string_view path, const std::string& value) {
  CheckedAttribute(path, {dtString}, "OCIString");
  void* place = nullptr;
  OCIInd* indicator = nullptr;
  bool isNull = true;
  GetAttribute(path, place, indicator, isNull);
  // The attribute's own string when it has one; else a string of our own,
  // which the assignment copies and which is freed afterwards.
  OCIString* s = place ? *static_cast<OCIString**>(place) : nullptr;
  bool own = s == nullptr;
  // The lambda sees s by reference, so it frees the string that OCIStringResize has made, also
  // when a later call raises. A string that belongs to the attribute is left alone.
  TScopeExit freeOwn([&] {
    if (own && s) OCI.OCIObjectFree(FEnv, Err(), s, OCI_OBJECTFREE_FORCE);
  });
  Check(OCI.OCIStringResize(FEnv, Err(), static_cast<ub4>(value.size() + 1), &s));
  Check(OCI.OCIStringAssignText(FEnv, Err(), OraTextOf(value), static_cast<ub4>(value.size()), &s));
  SetAttribute(path, s, OCI_IND_NOTNULL);
}

// Returns the object that stands for an attribute, made on first request and then kept in
// FObjects. This object owns it, so callers do not release it. A dotted path is handed on part by
// part: "ADDR.GEO" asks the ADDR child for GEO. A plain attribute, such as a number, gives null,
// while an XML attribute raises EConvertError.
TSharedObject* TOraObject::GetAttrAsChild(std::string_view path) {
  size_t dot = path.find('.');
  if (dot != std::string_view::npos) return GetAttrAsObject(path.substr(0, dot))->GetAttrAsChild(path.substr(dot + 1));
  CheckAlloc(true);
  CheckType();
  TAttribute* attribute = FindOwnAttribute(ObjectType(), UpperCase(Trim(path)));
  auto index = static_cast<size_t>(attribute->AttributeNo - 1);
  if (index < FObjects.size() && FObjects[index]) return FObjects[index];
  auto* type = static_cast<TOraType*>(attribute->ObjectType());
  if (attribute->DataType == dtReference) {
    // The REF of the attribute; it pins its own object when it is used.
    void* value = nullptr;
    OCIInd* indicator = nullptr;
    bool isNull = true;
    GetAttribute(attribute->Name, value, indicator, isNull);
    auto* ref = new TOraRef(type);
    ref->SetSvcCtx(FSvcCtx);
    // The child uses the attribute's REF without owning it. It gets no FOwner either, so it
    // allocates by pinning its own target and not through this object.
    ref->SetOCIRef(value ? *static_cast<OCIRef**>(value) : nullptr);
    if (FObjects.size() <= index) FObjects.resize(index + 1, nullptr);
    FObjects[index] = ref;
    return ref;
  }
  TSharedObject* value = nullptr;
  switch (attribute->DataType) {
    case dtBLOB:
    case dtCLOB: value = new TOraLob(FSvcCtx); break;
    case dtTimeStamp:
    case dtTimeStampTZ:
    case dtTimeStampLTZ: value = new TOraTimeStamp(attribute->DataType); break;
    case dtIntervalYM:
    case dtIntervalDS: value = new TOraInterval(attribute->DataType); break;
    default: break;
  }
  if (value) {
    try {
      // The child enters FObjects only after it is attached. On failure it first lets go of the
      // borrowed locator or descriptor and is then released, so no broken child is kept.
      AttachValueChild(value, attribute);
    } catch (...) {
      DetachValueChild(value);
      value->Release();
      throw;
    }
    if (FObjects.size() <= index) FObjects.resize(index + 1, nullptr);
    FObjects[index] = value;
    return value;
  }
  TOraObject* child = nullptr;
  switch (attribute->DataType) {
    case dtObject: child = new TOraObject(type); break;
    case dtArray: child = new TOraArray(type); break;
    case dtTable: child = new TOraNestTable(type); break;
    default:
      if (IsObjectKind(attribute->DataType)) throw EConvertError("Cannot convert type to Object");
      return nullptr;
  }
  if (FObjects.size() <= index) FObjects.resize(index + 1, nullptr);
  // The order matters: AllocObject goes through FOwner to AllocChildObject, which finds the child
  // by its slot. Allocated before these lines, the child would get an instance of its own, apart
  // from the attribute.
  FObjects[index] = child;
  child->FOwner = this;
  child->SetSvcCtx(FSvcCtx);
  child->AllocObject();
  return child;
}

TOraObject* TOraObject::GetAttrAsObject(std::string_view path) {
  auto* object = dynamic_cast<TOraObject*>(GetAttrAsChild(path));
  // Arrays and nested tables are TOraObjects too, so the cast alone would let them through. A REF
  // passes when its target is an object type, which lets a dotted path lead through it.
  if (!object || object->GetObjectType()->DataType != dtObject) throw EConvertError("Cannot convert type to Object");
  return object;
}

TOraLob* TOraObject::GetAttrAsLob(std::string_view path) {
  auto* lob = dynamic_cast<TOraLob*>(GetAttrAsChild(path));
  if (!lob) throw EConvertError("Cannot convert type to Lob");
  return lob;
}

TOraTimeStamp* TOraObject::GetAttrAsTimeStamp(std::string_view path) {
  auto* stamp = dynamic_cast<TOraTimeStamp*>(GetAttrAsChild(path));
  if (!stamp) throw EConvertError("Cannot convert type to TimeStamp");
  return stamp;
}

TOraInterval* TOraObject::GetAttrAsInterval(std::string_view path) {
  auto* interval = dynamic_cast<TOraInterval*>(GetAttrAsChild(path));
  if (!interval) throw EConvertError("Cannot convert type to Interval");
  return interval;
}

// Carries changes made in children over into the attributes before the object is sent. LOB text
// goes up as a temporary LOB, nested objects do the same for their own children, and time stamps
// and intervals pass on their null state. A REF is not followed, as its target is a separate
// object.
void TOraObject::WriteLobs() {
  if (!OCIClient().HasLevel(clOCI8i)) return;
  for (size_t i = 0; i < FObjects.size(); ++i) {
    TSharedObject* child = FObjects[i];
    if (!child) continue;
    const std::string& name = GetObjectType()->GetAttribute(static_cast<int>(i))->Name;
    if (auto* object = dynamic_cast<TOraObject*>(child)) {
      if (!dynamic_cast<TOraRef*>(object) && object->GetObjectType() && object->GetObjectType()->DataType == dtObject)
        object->WriteLobs();
    } else if (auto* lob = dynamic_cast<TOraLob*>(child)) {
      // A temporary of the attribute's own kind: a CLOB's text keeps its
      // character semantics. The attribute changes only once the whole
      // value is on the server.
      TOraLob staged(FSvcCtx);
      staged.CreateTemporary(GetObjectType()->GetAttribute(static_cast<int>(i))->DataType == dtBLOB
                                 ? TOraLob::ltBlob
                                 : lob->GetCharsetForm() == SQLCS_NCHAR ? TOraLob::ltNClob : TOraLob::ltClob);
      // The value is passed in the width the child holds it in, so wide text is not converted on
      // the way.
      if (lob->IsUnicode()) staged.SetAsWideString(lob->GetAsWideString());
      else staged.SetAsString(lob->GetAsString());
      staged.WriteLob();
      SetAttribute(name, staged.GetLocator(), OCI_IND_NOTNULL);
    } else if (auto* stamp = dynamic_cast<TOraTimeStamp*>(child)) {
      SetAttrIsNull(name, stamp->GetIsNull());
    } else if (auto* interval = dynamic_cast<TOraInterval*>(child)) {
      SetAttrIsNull(name, interval->GetIsNull());
    }
  }
}

TOraArray* TOraObject::GetAttrAsArray(std::string_view path) {
  auto* array = dynamic_cast<TOraArray*>(GetAttrAsChild(path));
  if (!array) throw EConvertError("Cannot convert type to Array");
  return array;
}

// Copies the value to dest in plain form: text with a terminating zero, an int32, a double, a date
// as milliseconds in a double, or a pointer to a child. A null dest asks for the null state alone.
// When the attribute is null, dest is left untouched, except that objects and LOBs still hand over
// their child.
void TOraObject::GetAttributeValue(std::string_view name, void* dest, bool& isNull) {
  CheckType();
  TAttribute* attribute = ObjectType()->FindAttribute(UpperCase(name));
  if (!attribute) RaiseError("Invalid attribute name");
  isNull = GetAttrIsNull(name);
  bool complex = IsObjectKind(attribute->DataType) || attribute->DataType == dtBLOB || attribute->DataType == dtCLOB;
  if (!dest || (isNull && !complex)) return;
  switch (attribute->DataType) {
    case dtString: {
      std::string text = CutToCharacters(GetAttrAsString(name), attribute->Length);
      std::memcpy(dest, text.c_str(), text.size() + 1);
      break;
    }
    case dtInt32: {
      int32_t v = GetAttrAsInteger(name);
      std::memcpy(dest, &v, sizeof v);
      break;
    }
    case dtFloat: {
      double v = GetAttrAsFloat(name);
      std::memcpy(dest, &v, sizeof v);
      break;
    }
    case dtDateTime: {
      double v = MSecsOf(GetAttrAsDateTime(name));
      std::memcpy(dest, &v, sizeof v);
      break;
    }
    case dtObject:
    case dtArray:
    case dtTable:
    case dtReference:
    case dtBLOB:
    case dtCLOB:
    case dtTimeStamp:
    case dtTimeStampTZ:
    case dtTimeStampLTZ:
    case dtIntervalYM:
    case dtIntervalDS: {
      TSharedObject* child = GetAttrAsChild(name);
      // The pointer is copied without adding a reference; the child stays owned by this object.
      std::memcpy(dest, &child, sizeof child);
      break;
    }
    default: UnknownDataType();
  }
}

// Takes the forms that GetAttributeValue gives for strings, numbers, dates, time stamps and
// intervals. Objects, collections, REFs and LOBs are refused when a source is given, as they are
// changed through their children.
void TOraObject::SetAttributeValue(std::string_view name, const void* source) {
  CheckType();
  TAttribute* attribute = ObjectType()->FindAttribute(UpperCase(name));
  if (!attribute) RaiseError("Invalid attribute name");
  if (!source) {
    SetAttrIsNull(name, !(attribute->DataType == dtBLOB || attribute->DataType == dtCLOB));
    return;
  }
  switch (attribute->DataType) {
    case dtString: SetAttrAsString(name, static_cast<const char*>(source)); break;
    case dtInt32: {
      int32_t v;
      std::memcpy(&v, source, sizeof v);
      SetAttrAsInteger(name, v);
      break;
    }
    case dtFloat: {
      double v;
      std::memcpy(&v, source, sizeof v);
      SetAttrAsFloat(name, v);
      break;
    }
    case dtDateTime: {
      double v;
      std::memcpy(&v, source, sizeof v);
      SetAttrAsDateTime(name, DateTimeOfMSecs(v));
      break;
    }
    case dtTimeStamp:
    case dtTimeStampTZ:
    case dtTimeStampLTZ:
    case dtIntervalYM:
    case dtIntervalDS: {
      // The attribute's own child, changed in place (its descriptor is the
      // attribute's): only the null state is left to pass on.
      TSharedObject* child = nullptr;
      std::memcpy(&child, source, sizeof child);
      if (!child || child != GetAttrAsChild(name)) RaiseError("Unknown data type.");
      auto* stamp = dynamic_cast<TOraTimeStamp*>(child);
      auto* interval = dynamic_cast<TOraInterval*>(child);
      // The identity test leaves one of the two casts set, since GetAttrAsChild makes just a
      // TOraTimeStamp or a TOraInterval for these kinds.
      SetAttrIsNull(name, stamp ? stamp->GetIsNull() : interval->GetIsNull());
      break;
    }
    default: RaiseError("Unknown data type.");
  }
}

// --- collections --------------------------------------------------------------------

void AppendNullElement(OCIEnv* env, OCIColl* collection, TAttribute* element) {
  // OCI wants a well-formed element of the right kind even when the indicator says null, so each
  // case builds a placeholder for it.
  OCIInd null = OCI_IND_NULL;
  switch (element->DataType) {
    case dtString: {
      // One empty string serves every append: the collection copies it.
      OCIString* empty = nullptr;
      TScopeExit freeEmpty([&] {
        if (empty) OCI.OCIObjectFree(env, Err(), empty, OCI_OBJECTFREE_FORCE);
      });
      Check(OCI.OCIStringResize(env, Err(), 1, &empty));
      Check(OCI.OCIStringAssignText(env, Err(), OraTextOf(""), 0, &empty));
      Check(OCI.OCICollAppend(env, Err(), empty, &null, collection));
      break;
    }
    case dtInt32:
    case dtFloat: {
      OCINumber zero{};
      Check(OCI.OCICollAppend(env, Err(), &zero, &null, collection));
      break;
    }
    case dtDateTime: {
      OCIDate date{};
      // A zeroed date has month and day 0; the first day of year 1 is a valid one.
      OCI.OCIDateSetDate(&date, 1, 1, 1);
      Check(OCI.OCICollAppend(env, Err(), &date, &null, collection));
      break;
    }
    case dtObject: {
      auto* type = static_cast<TOraType*>(element->ObjectType());
      // The extra byte keeps the vector from being empty, as data() of an empty vector may be
      // null.
      std::vector<unsigned char> placeholder(type->InstanceSize() + 1u);
      Check(OCI.OCICollAppend(env, Err(), placeholder.data(), &null, collection));
      break;
    }
    default: UnknownDataType();
  }
}

TOraArray::TOraArray(TOraType* objectType) : TOraObject(objectType) {}

// The base check comes first: it raises when there is no type, so the type can be read without a
// test here.
void TOraArray::CheckType() const {
  TOraObject::CheckType();
  uint16_t type = ObjectType()->DataType;
  if (type != dtArray && type != dtTable) RaiseError("Type of object must be Array");
}

uint16_t TOraArray::GetItemType() const {
  CheckType();
  return ObjectType()->GetAttribute(0)->DataType;
}

int32_t TOraArray::GetSize() {
  CheckAlloc(false);
  if (!FInstance) return 0;
  sb4 size = 0;
  Check(OCI.OCICollSize(FEnv, Err(), static_cast<OCIColl*>(FInstance), &size));
  return size;
}

// OCICollSize counts places, including deleted elements of a nested table, which
// TOraNestTable::GetSize leaves out. A table of three with one deleted gives 3 here and 2 there.
int32_t TOraArray::GetCollectionSize() {
  CheckAlloc(false);
  if (!FInstance) return 0;
  sb4 size = 0;
  Check(OCI.OCICollSize(FEnv, Err(), static_cast<OCIColl*>(FInstance), &size));
  return size;
}

// False for an index past the end and also for a deleted element of a nested table.
bool TOraArray::ItemExists(int32_t index) {
  void* element = nullptr;
  void* indicator = nullptr;
  return GetElement(index, element, indicator);
}

// Returns the index of the new element, which is the new size less one as indexes start at 0.
int32_t TOraArray::AppendItem() {
  CheckAlloc(true);
  AppendNullElement(FEnv, static_cast<OCIColl*>(FInstance), ObjectType()->GetAttribute(0));
  sb4 size = 0;
  Check(OCI.OCICollSize(FEnv, Err(), static_cast<OCIColl*>(FInstance), &size));
  return size - 1;
}

// Takes the last index that must exist, not a count, and returns the size reached. Index 4 with a
// size of 2 appends three null elements. It never shrinks, so SetSize with a smaller count leaves
// the collection as it is.
int32_t TOraArray::ExtendTo(int32_t index) {
  CheckAlloc(true);
  sb4 size = 0;
  Check(OCI.OCICollSize(FEnv, Err(), static_cast<OCIColl*>(FInstance), &size));
  while (size <= index) size = AppendItem() + 1;
  return size;
}

void TOraArray::SetSize(int32_t count) { ExtendTo(count - 1); }

// Both checks run before anything is appended, so a refused index leaves the collection unchanged.
void TOraArray::EnsureIndex(int32_t index) {
  if (index < 0) RaiseError("Invalid index " + std::to_string(index));
  CheckVarrayIndex(ObjectType(), index);
  if (index >= GetSize()) SetSize(index + 1);
}

// Gives the element's place inside the collection, not a copy. Both pointers are cleared first, so
// a missing element leaves them null as long as OCI does not set them.
bool TOraArray::GetElement(int32_t index, void*& element, void*& indicator) {
  CheckAlloc(true);
  boolean exists = 0;
  element = nullptr;
  indicator = nullptr;
  Check(OCI.OCICollGetElem(FEnv, Err(), static_cast<OCIColl*>(FInstance), index, &exists, &element, &indicator));
  return exists != 0;
}

// Requires an element that exists already, which the setters ensure with EnsureIndex. Storing a
// value also makes the collection itself not null.
void TOraArray::AssignElement(int32_t index, const void* element, OCIInd indicator) {
  Check(OCI.OCICollAssignElem(FEnv, Err(), index, element, &indicator, static_cast<OCIColl*>(FInstance)));
  if (indicator == OCI_IND_NOTNULL && FIndicator) FIndicator[0] = OCI_IND_NOTNULL;
}

void TOraArray::CheckItemType(std::initializer_list<uint16_t> accepted, const char* target) const {
  uint16_t type = GetItemType();
  for (uint16_t t : accepted)
    if (t == type) return;
  throw EConvertError(std::string("Cannot convert type to ") + target);
}

bool TOraArray::GetItemIsNull(int32_t index) {
  void* element = nullptr;
  void* indicator = nullptr;
  // A missing element is reported as not null; ItemExists tells the two apart.
  if (!GetElement(index, element, indicator)) return false;
  return *static_cast<OCIInd*>(indicator) != OCI_IND_NOTNULL;
}

void TOraArray::SetItemIsNull(int32_t index, bool value) {
  CheckAlloc(true);
  EnsureIndex(index);
  void* element = nullptr;
  void* indicator = nullptr;
  GetElement(index, element, indicator);
  // A string element is stored as a pointer, so it needs one more step. Assigning the present
  // value again changes the indicator alone.
  const void* present = GetItemType() == dtString ? *static_cast<OCIString**>(element) : element;
  OCIInd ind = value ? OCI_IND_NULL : OCI_IND_NOTNULL;
  Check(OCI.OCICollAssignElem(FEnv, Err(), index, present, &ind, static_cast<OCIColl*>(FInstance)));
}

TDateTime TOraArray::GetItemAsDateTime(int32_t index) {
  CheckItemType({dtDateTime}, "Date");
  void* element = nullptr;
  void* indicator = nullptr;
  // Existence is tested first, because a missing element has no indicator to read. The other plain
  // getters keep this order and likewise give a zero or empty result for a missing or null
  // element.
  if (!GetElement(index, element, indicator) || *static_cast<OCIInd*>(indicator) != OCI_IND_NOTNULL) return 0;
  return DateTimeOf(*static_cast<OCIDate*>(element));
}

void TOraArray::SetItemAsDateTime(int32_t index, TDateTime value) {
  // The kind is checked before EnsureIndex, so that a call for the wrong kind cannot add elements.
  // The other item setters keep this order.
  CheckItemType({dtDateTime}, "Date");
  CheckAlloc(true);
  EnsureIndex(index);
  OCIDate date = OCIDateOf(value);
  AssignElement(index, &date, OCI_IND_NOTNULL);
}

double TOraArray::GetItemAsFloat(int32_t index) {
  CheckItemType({dtInt32, dtFloat}, "Float");
  void* element = nullptr;
  void* indicator = nullptr;
  if (!GetElement(index, element, indicator) || *static_cast<OCIInd*>(indicator) != OCI_IND_NOTNULL) return 0;
  double result = 0;
  Check(OCI.OCINumberToReal(Err(), static_cast<OCINumber*>(element), sizeof result, &result));
  return result;
}

void TOraArray::SetItemAsFloat(int32_t index, double value) {
  CheckItemType({dtInt32, dtFloat}, "Float");
  CheckAlloc(true);
  EnsureIndex(index);
  OCINumber number{};
  Check(OCI.OCINumberFromReal(Err(), &value, sizeof value, &number));
  AssignElement(index, &number, OCI_IND_NOTNULL);
}

int32_t TOraArray::GetItemAsInteger(int32_t index) {
  CheckItemType({dtInt32, dtFloat}, "Integer");
  void* element = nullptr;
  void* indicator = nullptr;
  if (!GetElement(index, element, indicator) || *static_cast<OCIInd*>(indicator) != OCI_IND_NOTNULL) return 0;
  int32_t result = 0;
  Check(OCI.OCINumberToInt(Err(), static_cast<OCINumber*>(element), sizeof result, OCI_NUMBER_SIGNED, &result));
  return result;
}

void TOraArray::SetItemAsInteger(int32_t index, int32_t value) {
  CheckItemType({dtInt32, dtFloat}, "Integer");
  CheckAlloc(true);
  EnsureIndex(index);
  OCINumber number{};
  Check(OCI.OCINumberFromInt(Err(), &value, sizeof value, OCI_NUMBER_SIGNED, &number));
  AssignElement(index, &number, OCI_IND_NOTNULL);
}

std::string TOraArray::GetItemAsString(int32_t index) {
  CheckItemType({dtString}, "String");
  void* element = nullptr;
  void* indicator = nullptr;
  if (!GetElement(index, element, indicator) || *static_cast<OCIInd*>(indicator) != OCI_IND_NOTNULL) return {};
  return StringText(FEnv, *static_cast<OCIString**>(element));
}

void TOraArray::SetItemAsString(int32_t index, const std::string& value) {
  CheckItemType({dtString}, "String");
  CheckAlloc(true);
  EnsureIndex(index);
  void* element = nullptr;
  void* indicator = nullptr;
  TARNEL_ASSERT(GetElement(index, element, indicator), "OraObjects: element missing after EnsureIndex");
  // The element's own string is resized and filled, and AssignElement then stores it with an
  // indicator that is not null.
  OCIString* s = *static_cast<OCIString**>(element);
  Check(OCI.OCIStringResize(FEnv, Err(), static_cast<ub4>(value.size() + 1), &s));
  Check(OCI.OCIStringAssignText(FEnv, Err(), OraTextOf(value), static_cast<ub4>(value.size()), &s));
  AssignElement(index, s, OCI_IND_NOTNULL);
}

// Returns an object bound to the element, owned by this array and kept in the slot of the same
// index. Even a request that only reads can grow the collection, since AllocChildObject extends it
// up to the index. A kept object is pointed at its element again on each call, in case the element
// has moved.
TOraObject* TOraArray::GetItemAsObject(int32_t index) {
  CheckAlloc(true);
  if (index < 0) RaiseError("Invalid index " + std::to_string(index));
  auto slot = static_cast<size_t>(index);
  if (slot < FObjects.size() && FObjects[slot]) {
    auto* existing = static_cast<TOraObject*>(FObjects[slot]);
    AllocChildObject(existing);
    return existing;
  }
  CheckItemType({dtObject}, "Object");
  auto* object = new TOraObject(static_cast<TOraType*>(ObjectType()->GetAttribute(0)->ObjectType()));
  if (FObjects.size() <= slot) FObjects.resize(slot + 1, nullptr);
  FObjects[slot] = object;
  // The owner makes later allocations of the object go through this array's AllocChildObject.
  object->FOwner = this;
  object->SetSvcCtx(FSvcCtx);
  AllocChildObject(object);
  return object;
}

// OCI gets the value's instance together with its indicator structure, so nulls inside the object
// carry over. A null pointer or an object without an instance makes the element null.
void TOraArray::SetItemAsObject(int32_t index, TOraObject* value) {
  CheckItemType({dtObject}, "Object");
  CheckAlloc(true);
  EnsureIndex(index);
  if (!value || !value->GetInstance()) {
    SetItemIsNull(index, true);
    return;
  }
  Check(OCI.OCICollAssignElem(FEnv, Err(), index, value->GetInstance(), value->GetIndicator(),
                              static_cast<OCIColl*>(FInstance)));
  if (FIndicator) FIndicator[0] = OCI_IND_NOTNULL;
}

// Here the position in FObjects is the element's index. The collection is extended first so that
// there is a place to point at. A deleted element still does not exist afterwards, and then the
// child keeps its present instance.
void TOraArray::AllocChildObject(TOraObject* child) {
  auto it = std::find(FObjects.begin(), FObjects.end(), child);
  if (it == FObjects.end()) return;
  auto index = static_cast<int32_t>(it - FObjects.begin());
  ExtendTo(index);
  void* element = nullptr;
  void* indicator = nullptr;
  if (GetElement(index, element, indicator)) child->SetInstance(element, static_cast<OCIInd*>(indicator));
}

void TOraArray::AssignObject(TOraObject* source) {
  auto* array = dynamic_cast<TOraArray*>(source);
  if (!array) {
    TOraObject::AssignObject(source);
    return;
  }
  CheckAlloc(true);
  if (!array->GetInstance()) return;
  Check(OCI.OCICollAssign(FEnv, Err(), static_cast<OCIColl*>(array->GetInstance()), static_cast<OCIColl*>(FInstance)));
  // The collection's own null state is not part of the elements that OCICollAssign copies, so it
  // is carried over separately.
  if (FIndicator && array->GetIndicator()) FIndicator[0] = array->GetIndicator()[0];
  // Element objects follow the copied elements.
  for (TSharedObject* child : FObjects)
    if (auto* object = dynamic_cast<TOraObject*>(child)) AllocChildObject(object);
}

TOraNestTable::TOraNestTable(TOraType* objectType) : TOraArray(objectType) {}

void TOraNestTable::CheckType() const {
  TOraArray::CheckType();
  if (ObjectType()->DataType != dtTable) RaiseError("Type of object must be Table");
}

int32_t TOraNestTable::GetSize() {
  CheckAlloc(false);
  if (!FInstance) return 0;
  sb4 size = 0;
  Check(OCI.OCITableSize(FEnv, Err(), static_cast<OCIColl*>(FInstance), &size));
  return size;
}

// The place stays behind as a gap: the other elements keep their indexes, and ItemExists gives
// false for this one.
void TOraNestTable::DeleteItem(int32_t index) {
  CheckAlloc(true);
  Check(OCI.OCITableDelete(FEnv, Err(), index, static_cast<OCIColl*>(FInstance)));
}

void TOraNestTable::AssignObject(TOraObject* source) { TOraArray::AssignObject(source); }

// --- REF ------------------------------------------------------------------------------

TOraRef::TOraRef(TOraType* objectType) : TOraObject(objectType) {}

// The pinned object goes before the REF. A borrowed REF is left to its owner, such as the parent
// instance whose attribute it is.
TOraRef::~TOraRef() {
  TOraRef::FreeObject(true);
  if (FRef && FOwnRef) OCI.OCIObjectFree(FEnv, Err(), FRef, OCI_OBJECTFREE_FORCE);
}

OCIRef* TOraRef::GetOCIRef() { return *GetOCIRefAddress(); }

// Makes an empty REF when there is none, so that a bind or OCIRefAssign has one to write into.
// Such a REF is this object's own and is freed with it.
OCIRef** TOraRef::GetOCIRefAddress() {
  if (!FRef) {
    CheckSvcCtx();
    void* ref = nullptr;
    Check(OCI.OCIObjectNew(FEnv, Err(), FSvcCtx, OCI_TYPECODE_REF, nullptr, nullptr, OCI_DURATION_SESSION, 1, &ref));
    FRef = static_cast<OCIRef*>(ref);
    FOwnRef = true;
  }
  return &FRef;
}

// The new REF is borrowed. The object pinned through the old one is dropped, and FInvalid is
// cleared because the new target has not been tried yet.
void TOraRef::SetOCIRef(OCIRef* value) {
  if (value == FRef) return;
  FreeObject(true);
  if (FRef && FOwnRef) OCI.OCIObjectFree(FEnv, Err(), FRef, OCI_OBJECTFREE_FORCE);
  FRef = value;
  FOwnRef = false;
  FInvalid = false;
}

// Null has three causes: no REF, a null REF, or a target that a pin could not reach. FRef is
// tested first, so OCI is not asked about a missing REF.
bool TOraRef::GetIsNull() { return !FRef || OCI.OCIRefIsNull(FEnv, FRef) || FInvalid; }

void TOraRef::SetIsNull(bool value) {
  // False has no effect: a REF stops being null when it is given a target, not by a flag.
  if (!value) return;
  FreeObject(true);
  if (FRef) OCI.OCIRefClear(FEnv, FRef);
  FInvalid = false;
}

void TOraRef::Pin() {
  TARNEL_ASSERT(!FInstance, "OraObjects: the REF's object is pinned already");
  if (!FRef || OCI.OCIRefIsNull(FEnv, FRef)) RaiseError("OCIRef is not assigned");
  void* instance = nullptr;
  // FInvalid records the failed attempt, so AllocObject does not ask the server again on each use.
  // SetOCIRef, SetIsNull with true and AssignObject clear it.
  if (OCI.OCIObjectPin(FEnv, Err(), FRef, nullptr, OCI_PIN_LATEST, OCI_DURATION_SESSION, OCI_LOCK_NONE, &instance) !=
      OCI_SUCCESS) {
    // A REF whose object is gone: nothing to show, and no failure.
    FInvalid = true;
    return;
  }
  FInstance = instance;
  // Set before the indicator is fetched, so that the instance is still freed later if that call
  // raises.
  FNativeInstance = true;
  void* indicator = nullptr;
  Check(OCI.OCIObjectGetInd(FEnv, Err(), FInstance, &indicator));
  FIndicator = static_cast<OCIInd*>(indicator);
}

// Never creates an object: the instance is the REF's target, fetched on first use. After a failed
// pin there is still no instance, so CheckAlloc raises or goes on as its caller chose.
void TOraRef::AllocObject() {
  CheckType();
  CheckSvcCtx();
  if (!FInstance && !FInvalid) Pin();
}

void TOraRef::FreeObject(bool freeChildren) { TOraObject::FreeObject(freeChildren); }

// Copies the REF and not the object, so that both lead to the same target; the target is pinned
// again on first use. A null source REF clears this one. A source that is not a REF is copied into
// the target object by the base class.
void TOraRef::AssignObject(TOraObject* source) {
  auto* ref = dynamic_cast<TOraRef*>(source);
  if (!ref) {
    TOraObject::AssignObject(source);
    return;
  }
  FreeObject(true);
  FInvalid = false;
  if (!ref->FRef || OCI.OCIRefIsNull(FEnv, ref->FRef)) {
    if (FRef) OCI.OCIRefClear(FEnv, FRef);
    return;
  }
  Check(OCI.OCIRefAssign(FEnv, Err(), ref->FRef, GetOCIRefAddress()));
}

std::string TOraRef::GetAsHex() {
  if (!FRef) return {};
  std::vector<OraText> hex(1000);
  // Goes in as the room in the buffer and comes back as the number of characters written.
  ub4 length = static_cast<ub4>(hex.size());
  Check(OCI.OCIRefToHex(FEnv, Err(), FRef, hex.data(), &length));
  return std::string(reinterpret_cast<const char*>(hex.data()), length);
}

// --- XML ------------------------------------------------------------------------------

namespace {

constexpr ub4 kXmlPieceSize = 65514;
constexpr size_t kXmlStringLimit = 4000;

}  // namespace

// The value can exist as text in FXML, as an XMLType instance, or both, and FEmpty false means
// that the text counts. AllocObject builds the instance from the text and ReadXML the text from
// the instance, each when needed. The type may be null here, as CheckType supplies it later.
TOraXML::TOraXML(TOraType* objectType) : TOraObject(objectType) {
  if (objectType && objectType->DataType != dtXML) RaiseError("Type of object must be XML");
}

TOraXML::~TOraXML() { TOraXML::FreeObject(true); }

void TOraXML::CheckType() const {
  if (ObjectType()) {
    if (ObjectType()->DataType != dtXML) RaiseError("Type of object must be XML");
    return;
  }
  // Without a type the session's SYS.XMLTYPE is taken and kept.
  CheckSvcCtx();
  auto* self = const_cast<TOraXML*>(this);
  TOraType* type = AcquireOraType(FSvcCtx, "SYS.XMLTYPE");
  // Calls the base version directly. TOraObject::SetObjectType would free the object on a change
  // of type and so lose text that waits to become an instance.
  self->TDBObject::SetObjectType(type);
  type->Release();
}

// Null only when there is no text and the instance is null or absent as well.
bool TOraXML::GetIsNull() { return FEmpty && TOraObject::GetIsNull(); }

void TOraXML::SetIsNull(bool value) {
  // Text set or read earlier no longer counts, so the null state rests on the instance's indicator
  // alone.
  FEmpty = true;
  FXML.clear();
  TOraObject::SetIsNull(value);
}

void TOraXML::SetTypeName(const std::string& typeName) {
  if (UpperCase(Trim(typeName)) != "SYS.XMLTYPE") RaiseError("Type of object must be XML");
  TOraObject::SetTypeName(typeName);
}

void TOraXML::SetSvcCtxAndTypeName(OCISvcCtx* serviceContext, const std::string& typeName) {
  SetSvcCtx(serviceContext);
  SetTypeName(typeName);
}

// A child takes its place from the owner and an existing instance is kept. Otherwise the instance
// is made from what the object holds: a null XMLType without text, or one parsed from a string or,
// for long text, from a temporary CLOB.
void TOraXML::AllocObject() {
  CheckType();
  CheckSvcCtx();
  if (FOwner) {
    FOwner->AllocChildObject(this);
    return;
  }
  if (FInstance) return;
  OCIXMLType* instance = nullptr;
  if (FEmpty) {
    Check(OCI.OCIXMLTypeNew(FSvcCtx, Err(), OCI_DURATION_SESSION, nullptr, 0, nullptr, 0, &instance));
    FInstance = instance;
    FNativeInstance = true;
    void* indicator = nullptr;
    Check(OCI.OCIObjectGetInd(FEnv, Err(), FInstance, &indicator));
    FIndicator = static_cast<OCIInd*>(indicator);
    // A new XMLType has no document yet, so it is marked null until it is given one.
    TOraObject::SetIsNull(true);
    return;
  }
  // The limit counts characters, not bytes: 4000 letters of two bytes each still go as a string,
  // and one letter more takes the CLOB way.
  if (Utf8Length(FXML) <= kXmlStringLimit) {
    void* text = nullptr;
    Check(OCI.OCIObjectNew(FEnv, Err(), FSvcCtx, OCI_TYPECODE_VARCHAR, nullptr, nullptr, OCI_DURATION_SESSION, 1,
                           &text));
    // The string is just the source for the parser and is freed once the instance is made, or when
    // making it raises.
    TScopeExit freeText([&] { OCI.OCIObjectFree(FEnv, Err(), text, OCI_OBJECTFREE_FORCE); });
    auto* s = static_cast<OCIString*>(text);
    Check(OCI.OCIStringAssignText(FEnv, Err(), OraTextOf(FXML), static_cast<ub4>(FXML.size()), &s));
    Check(OCI.OCIXMLTypeCreateFromSrc(FSvcCtx, Err(), OCI_DURATION_SESSION, OCI_XMLTYPE_CREATE_OCISTRING, s,
                                      OCI_IND_NOTNULL, &instance));
  } else {
    auto* lob = new TOraLob(FSvcCtx);
    // Releases the object and its locator on each way out, also when writing the text or parsing
    // it raises.
    TScopeExit releaseLob([&] { lob->Release(); });
    lob->CreateTemporary(TOraLob::ltClob);
    lob->SetAsString(FXML);
    lob->WriteLob();
    Check(OCI.OCIXMLTypeCreateFromSrc(FSvcCtx, Err(), OCI_DURATION_SESSION, OCI_XMLTYPE_CREATE_CLOB,
                                      lob->GetLocator(), OCI_IND_NOTNULL, &instance));
  }
  FInstance = instance;
  FNativeInstance = true;
  void* indicator = nullptr;
  Check(OCI.OCIObjectGetInd(FEnv, Err(), FInstance, &indicator));
  FIndicator = static_cast<OCIInd*>(indicator);
}

void TOraXML::FreeObject(bool freeChildren) {
  // The stream reads from the instance, so it is closed before the instance is freed. The text is
  // dropped too, so a caller that has new text stores it after this call.
  CloseStream();
  FEmpty = true;
  FXML.clear();
  TOraObject::FreeObject(freeChildren);
}

void TOraXML::AssignObject(TOraObject* source) {
  auto* xml = dynamic_cast<TOraXML*>(source);
  if (!xml) {
    TOraObject::AssignObject(source);
    return;
  }
  std::string text = xml->GetAsString();
  // Read after GetAsString, which may load the source's text and so change its FEmpty. Both are
  // copied before FreeObject, so assigning an object to itself keeps its text.
  bool empty = xml->FEmpty;
  FreeObject(true);
  FXML = text;
  FEmpty = empty;
}

// The text is read from the instance once and then answered from FXML until something clears it.
std::string TOraXML::GetAsString() {
  if (FEmpty) {
    if (!FInstance || TOraObject::GetIsNull()) return {};
    ReadXML();
  }
  return FXML;
}

// Drops the old instance; the next use that needs one builds it from the new text. An empty text
// makes the value null.
void TOraXML::SetAsString(const std::string& value) {
  CheckType();
  FreeObject(true);
  FXML = value;
  FEmpty = value.empty();
}

// An open stream is kept, so that successive ReadStream calls go on where the last one stopped.
void TOraXML::OpenStream() {
  if (FStream) return;
  CheckAlloc(true);
  Check(OCI.OCIDescriptorAlloc(FEnv, &FStream, OCI_DTYPE_XMLSTREAM, 0, nullptr));
  sword status = OCI.OCIPStreamFromXMLType(Err(), FStream, static_cast<OCIXMLType*>(FInstance), 0);
  if (status != OCI_SUCCESS) {
    // The descriptor is freed before Check raises, so that a set FStream means an open stream and
    // CloseStream does not close one that never opened.
    OCI.OCIDescriptorFree(FStream, OCI_DTYPE_XMLSTREAM);
    FStream = nullptr;
    Check(status);
  }
}

void TOraXML::CloseStream() {
  if (!FStream) return;
  OCI.OCIPStreamClose(Err(), FStream);
  OCI.OCIDescriptorFree(FStream, OCI_DTYPE_XMLSTREAM);
  FStream = nullptr;
}

// Returns the bytes actually read, 0 at the end or for a null value. The stream stays open between
// calls, until CloseStream or FreeObject.
uint64_t TOraXML::ReadStream(uint64_t maximum, void* buffer) {
  if (!FInstance || TOraObject::GetIsNull()) return 0;
  OpenStream();
  ub8 length = maximum;
  Check(OCI.OCIPStreamRead(Err(), FStream, buffer, &length, 0));
  return length;
}

void TOraXML::ReadXML() {
  FXML.clear();
  FEmpty = true;
  if (!FInstance || TOraObject::GetIsNull()) return;
  // Starts from the beginning even if ReadStream has already taken part of the document.
  CloseStream();
  OpenStream();
  std::vector<char> piece(kXmlPieceSize);
  for (;;) {
    uint64_t got = ReadStream(kXmlPieceSize - 1, piece.data());
    if (got == 0) break;
    FXML.append(piece.data(), static_cast<size_t>(got));
  }
  CloseStream();
  // Set at the very end, so that a failure halfway does not pass off part of a document as the
  // value.
  FEmpty = false;
}

// --- the record set's and the command's object columns ----------------------------

void DescribeObjectField(TFieldDesc& field, OCIParam* param, OCISvcCtx* serviceContext, OCIError* error) {
  // Uses the caller's error handle and CheckStatus, not the unit's shared Check, so a failure is
  // described from the handle the call was made with.
  auto text = [&](ub4 attr) {
    OraText* p = nullptr;
    ub4 size = 0;
    CheckStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &p, &size, attr, error), error);
    return p ? std::string(reinterpret_cast<const char*>(p), size) : std::string();
  };
  std::string schema = text(OCI_ATTR_SCHEMA_NAME), name = text(OCI_ATTR_TYPE_NAME);
  TOraType* type = AcquireOraType(serviceContext, schema.empty() ? name : schema + "." + name);
  ub2 oraType = 0;
  CheckStatus(OCI.OCIAttrGet(param, OCI_DTYPE_PARAM, &oraType, nullptr, OCI_ATTR_DATA_TYPE, error), error);
  // A REF column's type is the type of the objects it points to.
  field.DataType = oraType == SQLT_REF || oraType == kRefColumnType ? dtReference : type->DataType;
  // The field keeps its own reference to the type, so the one from AcquireOraType is released
  // next.
  field.SetObjectType(type);
  type->Release();
  field.Length = 0;
  // The record has a slot for the object pointer; the object's data lies outside it.
  field.Size = RefSlotSize;
}

// Returns a value ready to be fetched into or bound, with one reference owned by the caller. A REF
// gets an empty OCIRef and is not allocated, because allocating it would pin a target it does not
// have yet. If preparing the value raises, the object is released.
TOraObject* NewObjectValue(uint16_t dataType, TObjectType* type, OCISvcCtx* serviceContext) {
  auto* oraType = static_cast<TOraType*>(type);
  if (dataType == dtReference) {
    auto* ref = new TOraRef(oraType);
    try {
      ref->SetSvcCtx(serviceContext);
      ref->GetOCIRefAddress();
    } catch (...) {
      ref->Release();
      throw;
    }
    return ref;
  }
  TOraObject* object = type->DataType == dtArray   ? new TOraArray(oraType)
                       : type->DataType == dtTable ? new TOraNestTable(oraType)
                       : type->DataType == dtXML   ? new TOraXML(oraType)
                                                   : new TOraObject(oraType);
  try {
    object->SetSvcCtxAndAlloc(serviceContext);
  } catch (...) {
    object->Release();
    throw;
  }
  return object;
}

// OCI stores the fetched object pointers in instances, so that array must stay in place until the
// fetch is done. The TDO tells OCI which type to build.
void DefineObjectField(OCIDefine* define, OCIError* error, TObjectType* type, void** instances) {
  auto* oraType = static_cast<TOraType*>(type);
  if (!oraType) RaiseError("Type of object must be defined");
  CheckStatus(OCI.OCIDefineObject(define, error, oraType->TDO(), instances, nullptr, nullptr, nullptr), error);
}

void BindObjectValue(OCIBind* bind, OCIError* error, TSharedObject* value) {
  auto* object = dynamic_cast<TOraObject*>(value);
  if (!object || !object->GetObjectType()) RaiseError("Type of object must be defined");
  if (auto* ref = dynamic_cast<TOraRef*>(object)) {
    // A REF is bound by the address of its OCIRef and without an indicator, since a null REF
    // carries its null state itself.
    CheckStatus(OCI.OCIBindObject(bind, error, object->GetObjectType()->TDO(),
                                  reinterpret_cast<void**>(ref->GetOCIRefAddress()), nullptr, nullptr, nullptr),
                error);
    return;
  }
  // Allocated before the bind, so that the instance and indicator are there to send. OCI keeps the
  // two addresses and reads them at execution, so the object must live until then.
  object->CheckAlloc(false);
  CheckStatus(OCI.OCIBindObject(bind, error, object->GetObjectType()->TDO(), object->GetInstanceAddress(), nullptr,
                                object->GetIndicatorAddress(), nullptr),
              error);
}

}  // namespace tarnel::oracle
