// Oracle object types and their values: TOraType (a described object,
// VARRAY, nested-table or XMLTYPE type with the instance layout of the
// client's object cache), the process-wide list of described types, and
// the values: TOraObject (an instance with its indicator structure),
// TOraArray and TOraNestTable (collections).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/store/fielddesc.h"
#include "platform/oci/ociapi.h"
#include "platform/classes/lists.h"
#include "platform/rtl/datetime.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// A named Oracle type as the server describes it. Attribute offsets and
// indicator offsets are those of an instance in the object cache, laid out
// as the client's public header states (pointer-sized references).
class TOraType : public TObjectType {
  DECLARE_CLASS(TOraType, TObjectType)
public:
  // Describes `typeName` ("NAME", or "schema.name" as written) on the session.
  TOraType(OCISvcCtx* serviceContext, const std::string& typeName);
  ~TOraType() override;

  void Describe(OCISvcCtx* serviceContext, const std::string& typeName);

  uint16_t InstanceSize() const { return FInstanceSize; }
  int16_t IndicatorSize() const { return FIndicatorSize; }
  uint32_t TypeCode() const { return FTypeCode; }
  OCISvcCtx* SvcCtx() const { return FSvcCtx; }
  bool Final() const { return FFinal; }
  OCIType* TDO() const { return FTDO; }

private:
  void DescribeAttribute(OCIParam* param, OCISvcCtx* serviceContext);

  uint16_t FInstanceSize = 0;
  int16_t FIndicatorSize = 2;
  uint32_t FTypeCode = 0;
  OCISvcCtx* FSvcCtx = nullptr;
  bool FFinal = true;
  OCIType* FTDO = nullptr;
};

// Every TOraType of the process. It holds no references: a type adds
// itself when made and removes itself when destroyed.
class TObjectTypes : public TThreadList {
  DECLARE_CLASS(TObjectTypes, TThreadList)
public:
  // The type of that name (trimmed, compared upper-cased) described on the
  // same session; nullptr when none. Adds no reference.
  TOraType* FindType(OCISvcCtx* serviceContext, const std::string& typeName);
};

// The global list; nullptr until the first type is made.
TObjectTypes* ObjectTypes();
// The type of that name on the session: the listed one with a reference
// added, or a new one. The caller owns one reference either way.
TOraType* AcquireOraType(OCISvcCtx* serviceContext, const std::string& typeName);

// An instance of an object type in the object cache. Attributes are read
// and written by a path: names joined by ".", collection elements as
// "[index]". Object and collection attributes are handed out as child
// objects that live in this object's instance.
class TOraObject : public TDBObject {
  DECLARE_CLASS(TOraObject, TDBObject)
public:
  explicit TOraObject(TOraType* objectType = nullptr);
  ~TOraObject() override;

  void GetAttributeValue(std::string_view name, void* dest, bool& isNull) override;
  void SetAttributeValue(std::string_view name, const void* source) override;

  virtual void CheckType() const;
  virtual bool GetIsNull();
  virtual void SetIsNull(bool value);
  virtual void AllocChildObject(TOraObject* child);
  virtual void AllocObject();
  virtual void SetTypeName(const std::string& typeName);
  virtual void SetSvcCtxAndTypeName(OCISvcCtx* serviceContext, const std::string& typeName);
  virtual void FreeObject(bool freeChildren = true);
  virtual void AssignObject(TOraObject* source);

  TOraType* GetObjectType() const { return static_cast<TOraType*>(ObjectType()); }
  void SetObjectType(TOraType* value);
  OCISvcCtx* GetSvcCtx() const { return FSvcCtx; }
  void SetSvcCtx(OCISvcCtx* value);
  void SetSvcCtxAndAlloc(OCISvcCtx* serviceContext);
  void CheckSvcCtx() const;
  void CheckAlloc(bool raise = true);

  void* GetInstance() const { return FInstance; }
  // The instance pointer's place, for object defines and binds.
  void** GetInstanceAddress() { return &FInstance; }
  OCIInd* GetIndicator() const { return FIndicator; }
  void** GetIndicatorAddress() { return reinterpret_cast<void**>(&FIndicator); }
  void SetInstance(void* instance, OCIInd* indicator);
  bool OwnInstance() const { return FNativeInstance; }
  TOraObject* Owner() const { return FOwner; }
  bool GetAutoCreate() const { return FAutoCreate; }
  void SetAutoCreate(bool value) { FAutoCreate = value; }

  // Attribute access by path.
  void GetAttribute(std::string_view path, void*& value, OCIInd*& indicator, bool& isNull);
  void SetAttribute(std::string_view path, const void* value, OCIInd indicator);
  bool GetAttrIsNull(std::string_view path);
  void SetAttrIsNull(std::string_view path, bool value);

  OCIDate GetAttrAsOCIDate(std::string_view path);
  void SetAttrAsOCIDate(std::string_view path, const OCIDate& value);
  OCINumber GetAttrAsOCINumber(std::string_view path);
  void SetAttrAsOCINumber(std::string_view path, const OCINumber& value);
  OCIString* GetAttrAsOCIString(std::string_view path);
  TDateTime GetAttrAsDateTime(std::string_view path);
  void SetAttrAsDateTime(std::string_view path, TDateTime value);
  double GetAttrAsFloat(std::string_view path);
  void SetAttrAsFloat(std::string_view path, double value);
  int32_t GetAttrAsInteger(std::string_view path);
  void SetAttrAsInteger(std::string_view path, int32_t value);
  std::string GetAttrAsString(std::string_view path);
  void SetAttrAsString(std::string_view path, const std::string& value);

  // Writes a pinned object back to its row (nothing for a value instance).
  void Flush();
  // Marks a pinned object for delete: its next Flush deletes the row.
  void MarkDelete();
  // The REF of a pinned object (an object of an object table); the object
  // keeps it.
  virtual OCIRef* GetOCIRef();
  // Reads the latest version of a pinned object's row into a new instance.
  virtual void Pin();

  // The object or collection held by an attribute (a child of this object).
  TSharedObject* GetAttrAsChild(std::string_view path);
  TOraObject* GetAttrAsObject(std::string_view path);
  class TOraArray* GetAttrAsArray(std::string_view path);
  // LOB, time-stamp and interval attributes as children over the
  // attribute's own locator or descriptor (a LOB child is read at once).
  class TOraLob* GetAttrAsLob(std::string_view path);
  class TOraTimeStamp* GetAttrAsTimeStamp(std::string_view path);
  class TOraInterval* GetAttrAsInterval(std::string_view path);
  // Before the object is bound: the cached value of every LOB child goes to
  // the server in a fresh temporary LOB, which becomes the attribute's
  // value; nested objects do the same, and time-stamp and interval children
  // pass their null state to their attributes.
  void WriteLobs();

protected:
  // The attribute at `path` with its data type checked against `accepted`.
  TAttribute* CheckedAttribute(std::string_view path, std::initializer_list<uint16_t> accepted,
                               const char* target);
  OCIEnv* Env() const { return FEnv; }
  void FreeChildren();
  void DetachValueChild(TSharedObject* child);
  void AttachValueChild(TSharedObject* child, TAttribute* attribute);

  OCISvcCtx* FSvcCtx = nullptr;
  OCIEnv* FEnv = nullptr;
  bool FNativeInstance = false;
  std::vector<TSharedObject*> FObjects;  // child per attribute number (collections: per index)
  bool FAutoCreate = true;
  TOraObject* FOwner = nullptr;
  void* FInstance = nullptr;
  OCIInd* FIndicator = nullptr;
  OCIRef* FObjectRef = nullptr;  // filled by GetOCIRef

  friend class TOraArray;
};

// A VARRAY or nested table: a TOraObject whose instance is an OCI
// collection. Element indexes are 0-based.
class TOraArray : public TOraObject {
  DECLARE_CLASS(TOraArray, TOraObject)
public:
  explicit TOraArray(TOraType* objectType = nullptr);

  void CheckType() const override;
  void AllocChildObject(TOraObject* child) override;
  void AssignObject(TOraObject* source) override;
  virtual int32_t GetSize();

  uint16_t GetItemType() const;
  // Elements including those deleted from a nested table; whether one is there.
  int32_t GetCollectionSize();
  bool ItemExists(int32_t index);
  int32_t AppendItem();
  int32_t ExtendTo(int32_t index);
  void SetSize(int32_t count);
  void EnsureIndex(int32_t index);
  bool GetItemIsNull(int32_t index);
  void SetItemIsNull(int32_t index, bool value);

  TDateTime GetItemAsDateTime(int32_t index);
  void SetItemAsDateTime(int32_t index, TDateTime value);
  double GetItemAsFloat(int32_t index);
  void SetItemAsFloat(int32_t index, double value);
  int32_t GetItemAsInteger(int32_t index);
  void SetItemAsInteger(int32_t index, int32_t value);
  std::string GetItemAsString(int32_t index);
  void SetItemAsString(int32_t index, const std::string& value);
  TOraObject* GetItemAsObject(int32_t index);
  void SetItemAsObject(int32_t index, TOraObject* value);

protected:
  // OCICollGetElem: the element and its indicator; false when absent.
  bool GetElement(int32_t index, void*& element, void*& indicator);
  void AssignElement(int32_t index, const void* element, OCIInd indicator);
  void CheckItemType(std::initializer_list<uint16_t> accepted, const char* target) const;
};

// A nested table: elements may be deleted from the middle.
class TOraNestTable : public TOraArray {
  DECLARE_CLASS(TOraNestTable, TOraArray)
public:
  explicit TOraNestTable(TOraType* objectType = nullptr);

  void CheckType() const override;
  void AssignObject(TOraObject* source) override;
  int32_t GetSize() override;
  void DeleteItem(int32_t index);
};

// A REF: it points to a row of an object table and pins that object (the
// row read into the object cache) when its attributes are first used. A
// REF whose row is gone pins nothing and reads as null ("invalid").
class TOraRef : public TOraObject {
  DECLARE_CLASS(TOraRef, TOraObject)
public:
  explicit TOraRef(TOraType* objectType = nullptr);
  ~TOraRef() override;

  bool GetIsNull() override;
  void SetIsNull(bool value) override;
  void AllocObject() override;
  void FreeObject(bool freeChildren = true) override;
  void AssignObject(TOraObject* source) override;

  // Reads the row into the object cache.
  void Pin() override;
  bool Invalid() const { return FInvalid; }
  OCIRef* GetOCIRef() override;
  void SetOCIRef(OCIRef* value);
  // The REF pointer's place (made on first use), for defines and binds.
  OCIRef** GetOCIRefAddress();
  std::string GetAsHex();

private:
  OCIRef* FRef = nullptr;
  bool FOwnRef = false;
  bool FInvalid = false;
};

// An XMLTYPE value: its text, sent to the server as a new instance made
// from it and read back through a stream.
class TOraXML : public TOraObject {
  DECLARE_CLASS(TOraXML, TOraObject)
public:
  explicit TOraXML(TOraType* objectType = nullptr);
  ~TOraXML() override;

  void CheckType() const override;
  bool GetIsNull() override;
  void SetIsNull(bool value) override;
  void SetTypeName(const std::string& typeName) override;
  void SetSvcCtxAndTypeName(OCISvcCtx* serviceContext, const std::string& typeName) override;
  void AllocObject() override;
  void FreeObject(bool freeChildren = true) override;
  void AssignObject(TOraObject* source) override;

  std::string GetAsString();
  void SetAsString(const std::string& value);
  void ReadXML();
  void OpenStream();
  void CloseStream();
  // Up to `maximum` bytes of the text into `buffer`; 0 at the end and for a null value.
  uint64_t ReadStream(uint64_t maximum, void* buffer);

private:
  void* FStream = nullptr;
  std::string FXML;
  bool FEmpty = true;
};

// The placeholder values appended for null elements and attributes: an
// empty OCI string, 22 zero bytes for numbers, a fixed date.
void AppendNullElement(OCIEnv* env, OCIColl* collection, TAttribute* element);

// For the record set and the command: the type of an object column from
// its describe parameter (data type, object type and size of `field`), a
// value object for a cell of such a column, and the object define.
void DescribeObjectField(TFieldDesc& field, OCIParam* param, OCISvcCtx* serviceContext, OCIError* error);
// The data type of a REF column as a describe reports it.
constexpr uint16_t kRefColumnType = 111;
TOraObject* NewObjectValue(uint16_t dataType, TObjectType* type, OCISvcCtx* serviceContext);
void DefineObjectField(OCIDefine* define, OCIError* error, TObjectType* type, void** instances);
void BindObjectValue(OCIBind* bind, OCIError* error, TSharedObject* value);

}  // namespace tarnel::oracle
