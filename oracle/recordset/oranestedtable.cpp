// Collections as datasets: the element store, the nested dataset and its
// field.
#include "oracle/recordset/oranestedtable.h"

#include <cstring>

#include "dataaccess/store/dataaccess_internal.h"
#include "oracle/connection/oracursor.h"
#include "oracle/components/oradataset.h"
#include "oracle/client/oraerror.h"
#include "oracle/recordset/oraxmlfield.h"
#include "oracle/recordset/orafields.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Presents an Oracle collection, or the object a REF points to, as the records of a dataset. One
// store keeps a record per collection element and maps record to element index; the other keeps a
// single record whose slot holds the REF. The dataset switches between the stores, takes its value
// from the parent's active record buffer when it opens and drops it when it closes. Object slots
// hold counted references shared with the collection, so attribute edits reach the element
// directly. After a post and before a delete the parent is put into edit state and marked
// modified.
IMPLEMENT_CLASS(TTableData)
IMPLEMENT_CLASS(TOraDataSetField)
IMPLEMENT_CLASS(TOraNestedTable)
IMPLEMENT_CLASS(TRefData)
IMPLEMENT_CLASS(TOraReferenceField)

namespace {

[[noreturn]] void UnknownElementType() { AssertionFailed("Unknown data type.", "OraObjects", 0); }

// Date slots hold milliseconds as a double; ReadElement converts with the first function and
// WriteElement back with the second.
double MSecsOf(TDateTime value) { return static_cast<double>(TimeStampToMSecs(DateTimeToTimeStamp(value))); }
TDateTime DateTimeOfMSecs(double msecs) { return TimeStampToDateTime(MSecsToTimeStamp(static_cast<int64_t>(msecs))); }

}  // namespace

// --- TTableData ---------------------------------------------------------------------

TTableData::TTableData() = default;

// Closing happens here because virtual calls made from the base destructor would no longer reach
// this class's FreeComplexFields. The collection is released after the records that share its
// elements.
TTableData::~TTableData() {
  Close();
  ReleaseShared(FTable);
}

// The new collection is referenced before the old one is released, in case the old one holds the
// last other reference to it. Records already read are not touched, so callers close the store
// first and open it afterwards.
void TTableData::SetTable(TOraArray* value) {
  if (value == FTable) return;
  if (value) value->AddRef();
  ReleaseShared(FTable);
  FTable = value;
}

bool TTableData::ObjectElements() const {
  return FTable && FTable->GetObjectType() && FTable->GetItemType() == dtObject;
}

// Describes the element as field 1, from attribute 0 of the collection type. Without a described
// type no field is made, and Fetch then reads nothing.
void TTableData::InternalInitFields() {
  if (!FTable || !FTable->GetObjectType()) return;
  TOraType* type = FTable->GetObjectType();
  TAttribute* element = type->GetAttribute(0);
  auto desc = std::make_unique<TFieldDesc>();
  desc->Name = element->Name;
  desc->ActualName = element->Name;
  desc->DataType = element->DataType;
  desc->Length = static_cast<uint16_t>(element->Length);
  desc->Scale = static_cast<uint16_t>(element->Scale);
  desc->Fixed = element->Fixed;
  desc->FieldNo = 1;
  switch (element->DataType) {
    case dtString: desc->Size = static_cast<uint16_t>(element->Length + 1); break;
    case dtInt32: desc->Size = 4; break;
    case dtFloat:
    case dtDateTime: desc->Size = 8; break;
    case dtObject:
      // The element object is hidden; its attributes are the fields.
      desc->Size = RefSlotSize;
      desc->SetObjectType(element->ObjectType());
      desc->HiddenObject = true;
      desc->Hidden = true;
      break;
    default: UnknownElementType();
  }
  // The descriptor stays with the unique_ptr until here, so an unknown element type above does not
  // leak it. It is added first because the attribute fields are then built with it as their
  // parent.
  TFieldDesc* added = desc.release();
  Fields().Add(added);
  if (added->DataType == dtObject) InitObjectFields(added->ObjectType(), added);
}

// The index and the map are reset because they describe records of the previous opening; the
// fields must exist before the first Fetch, which reads through field 0.
void TTableData::InternalOpen() {
  TMemData::InternalOpen();
  FLastIndex = -1;
  FIndexes.clear();
  InitFields();
  // The elements are read at once: the collection is in memory already.
  while (Fetch(false)) {
  }
}

void TTableData::Reopen() {
  Close();
  Open();
}

int32_t TTableData::IndexOf(PItemHeader item) const {
  auto it = FIndexes.find(item);
  return it == FIndexes.end() ? -1 : it->second;
}

// Appends one record per call and returns false at the end, for a null collection and when asked
// to go backwards. With elements 0 and 2 present in a size of 3, successive calls read 0, skip 1
// to read 2, then return false.
bool TTableData::Fetch(bool backwards) {
  if (backwards || !FTable || !FTable->GetObjectType()) return false;
  FTable->CheckAlloc(false);
  if (!FTable->GetInstance() || FTable->GetIsNull()) return false;
  // The next element that exists: nested tables may miss some.
  const int32_t size = FTable->GetCollectionSize();
  int32_t index = FLastIndex + 1;
  while (index < size && !FTable->ItemExists(index)) ++index;
  if (index >= size) return false;
  FLastIndex = index;
  PItemHeader item = AppendItem();
  void* record = BlockMan().GetRecordData(item);
  try {
    InitRecord(record);
    if (HasComplexFields()) CreateComplexFields(record, true);
    ReadElement(index, record);
  } catch (...) {
    // A failed read gives back the object references before the item that holds them, then passes
    // the error on. The map has no entry for the item yet.
    if (HasComplexFields()) FreeComplexFields(record, true);
    DeleteItem(item);
    throw;
  }
  // The map is what later leads an update or delete of this record back to its element. A record
  // left out by OmitRecord is mapped too, but not counted.
  FIndexes[item] = index;
  if (!OmitRecord(item)) ++FRecordCount;
  return true;
}

void TTableData::ReadElement(int32_t index, void* record) {
  TFieldDesc* field = Fields().Items(0);
  if (field->DataType == dtObject) {
    // The record shares the element object the collection holds.
    TOraObject* element = FTable->GetItemAsObject(index);
    char* slot = Slot(field, record);
    // CreateComplexFields gave the slot an object of its own, which is released here before the
    // element takes its place with a reference for the record.
    ReleaseShared(LoadSlot<TSharedObject*>(slot));
    element->AddRef();
    StoreSlot<TSharedObject*>(slot, element);
    SetNull(1, record, false);
    return;
  }
  if (FTable->GetItemIsNull(index)) {
    SetNull(1, record, true);
    return;
  }
  switch (field->DataType) {
    case dtString: {
      std::string text = FTable->GetItemAsString(index);
      // The length counts characters, so it is turned into a byte position first and a multi-byte
      // character is not cut in half.
      if (field->Length) text = text.substr(0, Utf8ByteIndex(text, field->Length));
      PutField(1, record, text.c_str());
      break;
    }
    case dtInt32: {
      int32_t v = FTable->GetItemAsInteger(index);
      PutField(1, record, &v);
      break;
    }
    case dtFloat: {
      double v = FTable->GetItemAsFloat(index);
      PutField(1, record, &v);
      break;
    }
    case dtDateTime: {
      double v = MSecsOf(FTable->GetItemAsDateTime(index));
      PutField(1, record, &v);
      break;
    }
    default: UnknownElementType();
  }
}

// The reverse of ReadElement, used for both appends and updates. An object element is compared by
// pointer: if the slot holds the collection's own element, there is nothing left to write.
void TTableData::WriteElement(int32_t index, void* record) {
  TFieldDesc* field = Fields().Items(0);
  if (field->DataType == dtObject) {
    // The attribute fields wrote the element already; a different object
    // in the buffer is copied in.
    auto* object = LoadSlot<TOraObject*>(Slot(field, record));
    TOraObject* element = FTable->GetItemAsObject(index);
    if (object && object != element) FTable->SetItemAsObject(index, object);
    return;
  }
  if (GetNull(1, record)) {
    FTable->SetItemIsNull(index, true);
    return;
  }
  const char* slot = Slot(field, record);
  switch (field->DataType) {
    case dtString: {
      // UTF-8 needs up to 4 bytes per character: a length of 30 gives a buffer of 128 bytes, with
      // room for the terminator.
      std::vector<char> text(4u * field->Length + 8, 0);
      bool isNull = false;
      GetField(1, record, isNull, text.data());
      FTable->SetItemAsString(index, text.data());
      break;
    }
    case dtInt32: FTable->SetItemAsInteger(index, LoadSlot<int32_t>(slot)); break;
    case dtFloat: FTable->SetItemAsFloat(index, LoadSlot<double>(slot)); break;
    case dtDateTime: FTable->SetItemAsDateTime(index, DateTimeOfMSecs(LoadSlot<double>(slot))); break;
    default: UnknownElementType();
  }
}

// The collection grows first, since WriteElement needs an existing index to write to.
void TTableData::InternalAppend(void* recBuf) {
  if (!FTable) RaiseError("Table is not defined");
  const int32_t index = FTable->AppendItem();
  try {
    WriteElement(index, recBuf);
  } catch (...) {
    // The appended element goes again, so the collection is as it was.
    if (auto* nested = dynamic_cast<TOraNestTable*>(FTable)) nested->DeleteItem(index);
    throw;
  }
  if (ObjectElements()) {
    // The record now shows the element in the collection.
    TFieldDesc* field = Fields().Items(0);
    // WriteElement copied the record's own object into the new element. The slot now switches to
    // that element, so later attribute edits change the collection and not the detached object.
    char* slot = Slot(field, recBuf);
    TOraObject* element = FTable->GetItemAsObject(index);
    ReleaseShared(LoadSlot<TSharedObject*>(slot));
    element->AddRef();
    StoreSlot<TSharedObject*>(slot, element);
  }
  if (PItemHeader item = InsertedItem()) FIndexes[item] = index;
  // Moving the last index forward keeps a later Fetch from reading the appended element a second
  // time: after index 5 is appended, the search goes on at 6.
  FLastIndex = std::max(FLastIndex, index);
}

// A record without a mapped element is left alone. The remaining map entries keep their indexes,
// so this relies on a nested table leaving a gap where an element was deleted rather than moving
// the later ones down.
void TTableData::InternalDelete() {
  const int32_t index = IndexOf(CurrentItem());
  if (index < 0) return;
  auto* nested = dynamic_cast<TOraNestTable*>(FTable);
  if (!nested) RaiseError("Elements of a VARRAY cannot be deleted");
  nested->DeleteItem(index);
  FIndexes.erase(CurrentItem());
}

void TTableData::InternalUpdate(void* recBuf) {
  const int32_t index = IndexOf(CurrentItem());
  if (index >= 0) WriteElement(index, recBuf);
}

TDataTypeSet TTableData::GetBlobFieldTypes() {
  TDataTypeSet set;
  set.set(dtBlob).set(dtMemo).set(dtBLOB).set(dtCLOB).set(dtBFILE).set(dtCFILE);
  return set;
}

TDataTypeSet TTableData::GetComplexFieldTypes() {
  TDataTypeSet set = TMemData::GetComplexFieldTypes();
  set.set(dtObject).set(dtReference).set(dtArray).set(dtTable);
  return set;
}

void TTableData::CreateComplexFields(void* recBuf, bool withBlob) {
  TMemData::CreateComplexFields(recBuf, withBlob);
  if (!ObjectElements()) return;
  // A new record gets an object of its own until it is appended.
  TFieldDesc* field = Fields().Items(0);
  TOraObject* object = NewObjectValue(dtObject, field->ObjectType(), FTable->GetSvcCtx());
  // The slot takes over the reference NewObjectValue returns, so no AddRef follows;
  // FreeComplexFields or the switch to a shared element releases it.
  StoreSlot<TSharedObject*>(Slot(field, recBuf), object);
}

// The test looks at the field description rather than at FTable, so buffers are freed correctly
// whatever collection is set. Clearing the slot keeps the same reference from being released
// twice.
void TTableData::FreeComplexFields(void* recBuf, bool withBlob) {
  if (Fields().Count() && Fields().Items(0)->DataType == dtObject) {
    char* slot = Slot(Fields().Items(0), recBuf);
    ReleaseShared(LoadSlot<TSharedObject*>(slot));
    StoreSlot<TSharedObject*>(slot, nullptr);
  }
  TMemData::FreeComplexFields(recBuf, withBlob);
}

void TTableData::CopyComplexFields(void* source, void* dest, bool withBlob) {
  TMemData::CopyComplexFields(source, dest, withBlob);
  if (!Fields().Count() || Fields().Items(0)->DataType != dtObject) return;
  // An edit buffer shares the element: its attribute fields write the element.
  TFieldDesc* field = Fields().Items(0);
  auto* from = LoadSlot<TSharedObject*>(Slot(field, source));
  char* to = Slot(field, dest);
  // Referencing before releasing matters when both buffers already hold the same object, which
  // could otherwise be destroyed in between.
  if (from) from->AddRef();
  ReleaseShared(LoadSlot<TSharedObject*>(to));
  StoreSlot<TSharedObject*>(to, from);
}

// --- TRefData -----------------------------------------------------------------------

TRefData::TRefData() = default;

// As in TTableData, the record's reference has to go while this class's FreeComplexFields can
// still be reached.
TRefData::~TRefData() {
  Close();
  ReleaseShared(FRef);
}

void TRefData::SetRef(TOraRef* value) {
  if (value == FRef) return;
  if (value) value->AddRef();
  ReleaseShared(FRef);
  FRef = value;
}

// InternalOpen calls this first, which is why it can use FRef afterwards without testing it.
void TRefData::InternalPrepare() {
  if (!FRef) throw Exception("Reference is not defined");
}

// The REF itself is the hidden field 1, and the attributes of the type it points to become the
// visible fields.
void TRefData::InternalInitFields() {
  if (!FRef || !FRef->GetObjectType()) return;
  auto desc = std::make_unique<TFieldDesc>();
  desc->Name = "REF";
  desc->ActualName = "REF";
  desc->DataType = dtObject;
  desc->FieldNo = 1;
  desc->Size = RefSlotSize;
  desc->SetObjectType(FRef->GetObjectType());
  desc->HiddenObject = true;
  desc->Hidden = true;
  TFieldDesc* added = desc.release();
  Fields().Add(added);
  InitObjectFields(added->ObjectType(), added);
}

void TRefData::InternalOpen() {
  InternalPrepare();
  TMemData::InternalOpen();
  InitFields();
  // One record while the REF points somewhere; a REF whose row is gone pins
  // nothing and shows none.
  if (FRef->GetIsNull()) return;
  // A null REF has returned already, so only one that names a row is resolved here. That step can
  // leave it null, hence the second test.
  FRef->CheckAlloc(false);
  if (FRef->GetIsNull()) return;
  PItemHeader item = AppendItem();
  void* record = BlockMan().GetRecordData(item);
  InitRecord(record);
  if (HasComplexFields()) CreateComplexFields(record, true);
  // The slot holds a count of its own beside FRef, and FreeComplexFields gives it back.
  FRef->AddRef();
  StoreSlot<TSharedObject*>(Slot(Fields().Items(0), record), FRef);
  SetNull(1, record, false);
  if (!OmitRecord(item)) ++FRecordCount;
}

void TRefData::Reopen() {
  Close();
  Open();
}

// The record buffer is not read: the attribute fields have already changed the object behind the
// REF, and only flushing it remains.
void TRefData::InternalUpdate(void*) {
  if (FRef) FRef->Flush();
}

TDataTypeSet TRefData::GetComplexFieldTypes() {
  TDataTypeSet set = TMemData::GetComplexFieldTypes();
  set.set(dtObject).set(dtReference);
  return set;
}

void TRefData::FreeComplexFields(void* recBuf, bool withBlob) {
  if (Fields().Count()) {
    char* slot = Slot(Fields().Items(0), recBuf);
    ReleaseShared(LoadSlot<TSharedObject*>(slot));
    StoreSlot<TSharedObject*>(slot, nullptr);
  }
  TMemData::FreeComplexFields(recBuf, withBlob);
}

void TRefData::CopyComplexFields(void* source, void* dest, bool withBlob) {
  TMemData::CopyComplexFields(source, dest, withBlob);
  if (!Fields().Count()) return;
  // Buffers share the REF: its attribute fields write the pinned object.
  auto* from = LoadSlot<TSharedObject*>(Slot(Fields().Items(0), source));
  char* to = Slot(Fields().Items(0), dest);
  if (from) from->AddRef();
  ReleaseShared(LoadSlot<TSharedObject*>(to));
  StoreSlot<TSharedObject*>(to, from);
}

// --- TOraReferenceField -------------------------------------------------------------

TOraReferenceField::TOraReferenceField(TComponent* owner) : TReferenceField(owner) {}

// Letter case alone tells the two states apart: mixed case for null, capitals for a value.
std::string TOraReferenceField::GetAsString() const { return IsNull() ? "(Reference)" : "(REFERENCE)"; }

// The mark set by MarkParentModified lasts only as long as the buffers it describes.
void TOraReferenceField::FreeBuffers() {
  TReferenceField::FreeBuffers();
  FChangedByNested = false;
}

// --- TOraDataSetField ---------------------------------------------------------------

TOraDataSetField::TOraDataSetField(TComponent* owner) : TDataSetField(owner) {}

std::string TOraDataSetField::GetAsString() const { return IsNull() ? "(DataSet)" : "(DATASET)"; }

void TOraDataSetField::FreeBuffers() {
  TDataSetField::FreeBuffers();
  FChangedByNested = false;
}

// --- TOraNestedTable ----------------------------------------------------------------

TOraNestedTable::TOraNestedTable(TComponent* owner) : TMemDataSet(owner) {
  SetObjectView(true);
  CreateData();
}

// An exception leaving a destructor would end the program, so an error while closing goes to the
// application's handler instead.
TOraNestedTable::~TOraNestedTable() {
  Destroying();
  try {
    Close();
  } catch (...) {
    ApplicationHandleException(this);
  }
}

void TOraNestedTable::CreateData() {
  if (Data()) return;
  SetData(new TTableData);
}

// True asks for the REF store, false for the collection store. If that kind is already in place,
// it stays together with its value; otherwise the dataset is closed and unprepared, because its
// fields describe the old store, and the new one starts without a value.
void TOraNestedTable::UseStore(bool refs) {
  if (refs ? Refs() != nullptr : Table() != nullptr) return;
  Close();
  UnPrepare();
  if (refs) SetData(new TRefData);
  else SetData(new TTableData);
}

TOraArray* TOraNestedTable::GetTableObject() const { return Table() ? Table()->GetTable() : nullptr; }

TOraRef* TOraNestedTable::GetRefObject() const { return Refs() ? Refs()->GetRef() : nullptr; }

// Assigning the same collection again rereads it, but only in an open dataset that has no parent
// field. A different one is set while closed, and the dataset opens again only if it was open
// before.
void TOraNestedTable::SetTableObject(TOraArray* value) {
  if (value == GetTableObject()) {
    if (Active() && !DataSetField()) Refresh();
    return;
  }
  const bool wasActive = Active();
  Close();
  UnPrepare();
  // Table() is null while the REF store is in place, so the store is switched before it is used.
  UseStore(false);
  Table()->SetTable(value);
  if (wasActive) Open();
}

void TOraNestedTable::SetRefObject(TOraRef* value) {
  if (value == GetRefObject()) return;
  const bool wasActive = Active();
  Close();
  UnPrepare();
  UseStore(true);
  Refs()->SetRef(value);
  if (wasActive) Open();
}

// The store has to fit the field's type before the base class links the field. Unlinking drops the
// value, which came from the parent.
void TOraNestedTable::SetDataSetField(TDataSetField* value) {
  if (value) UseStore(value->DataType() == ftReference);
  TMemDataSet::SetDataSetField(value);
  if (!value) {
    if (Table()) Table()->SetTable(nullptr);
    if (Refs()) Refs()->SetRef(nullptr);
  }
}

// Returns a borrowed pointer without adding a reference; SetTable and SetRef add their own. The
// result is nullptr for a closed parent, an unknown field, an attribute of an object field or a
// parent without an active record.
TSharedObject* TOraNestedTable::GetActiveObjectValue(TDataSet* dataSet, const std::string& fieldName) {
  auto* parent = dynamic_cast<TMemDataSet*>(dataSet);
  if (!parent || !parent->Active()) return nullptr;
  TFieldDesc* desc = parent->Data()->FindField(fieldName);
  TRecordBuffer buffer = parent->GetActiveRecBuf();
  if (!desc || desc->HasParent() || !buffer) return nullptr;
  // The slot itself: a null collection still has its object, which an
  // insert fills.
  return LoadSlot<TSharedObject*>(reinterpret_cast<char*>(buffer) + desc->Offset);
}

// Without a collection value the dataset opens empty, since Fetch stops on a null table. Without a
// REF object, opening raises an error in InternalPrepare.
void TOraNestedTable::TakeParentValue() {
  TDataSetField* field = DataSetField();
  if (!field) return;
  TDataSet* parent = field->DataSet();
  TSharedObject* value = GetActiveObjectValue(parent, field->FieldName());
  if (field->DataType() == ftReference) {
    UseStore(true);
    Refs()->SetRef(dynamic_cast<TOraRef*>(value));
    return;
  }
  auto* table = dynamic_cast<TOraArray*>(value);
  // An object value whose type is neither a nested table nor an array has no elements to list, so
  // it counts as no collection.
  if (table && table->GetObjectType() && table->GetObjectType()->DataType != dtTable &&
      table->GetObjectType()->DataType != dtArray)
    table = nullptr;
  UseStore(false);
  Table()->SetTable(table);
}

// The parent is opened first because the value is read from its active record. A dataset without a
// parent field must have been given a collection or REF beforehand.
void TOraNestedTable::OpenCursor(bool infoQuery) {
  if (TDataSetField* field = DataSetField()) {
    OpenParentDataSet(field->DataSet());
    TFieldType type = field->DataType();
    if (type != ftDataSet && type != ftArray && type != ftReference) DatabaseError("Field type should be Object", this);
    TakeParentValue();
  }
  if (!DataSetField() && !GetTableObject() && !GetRefObject())
    DatabaseError("Missing DataSetField property", this);
  TMemDataSet::OpenCursor(infoQuery);
}

// The records let go of their shared elements before the collection is released. A value assigned
// directly stays, so such a dataset can be opened again.
void TOraNestedTable::CloseCursor() {
  TMemDataSet::CloseCursor();
  if (DataSetField()) {
    if (Table()) Table()->SetTable(nullptr);
    if (Refs()) Refs()->SetRef(nullptr);
  }
}

void TOraNestedTable::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deParentScroll && DataSetField() && Active()) {
    // The parent's new record shows its own collection.
    Close();
    Open();
  }
  TMemDataSet::DataEvent(event, info);
}

// The parent must be editing before it can be marked modified, so Edit is called unless it is
// already in edit or insert state.
void TOraNestedTable::MarkParentModified() {
  TDataSetField* field = DataSetField();
  if (!field) return;
  TDataSet* parent = field->DataSet();
  if (parent->State() != dsEdit && parent->State() != dsInsert) parent->Edit();
  // The parent's record changed through this dataset.
  struct TModifiedAccess : TDataSet {
    // SetModified is reached through a derived class; the member pointer then applies to any
    // TDataSet, whatever its actual class.
    static void Mark(TDataSet* dataSet) { (dataSet->*(&TModifiedAccess::SetModified))(true); }
  };
  TModifiedAccess::Mark(parent);
  if (auto* table = dynamic_cast<TOraDataSetField*>(field)) table->SetChangedByNested(true);
  else if (auto* ref = dynamic_cast<TOraReferenceField*>(field)) ref->SetChangedByNested(true);
}

// A null collection that has just received its first element stops being null here.
void TOraNestedTable::DoAfterPost() {
  TMemDataSet::DoAfterPost();
  MarkParentModified();
  if (TOraArray* table = GetTableObject()) table->SetIsNull(false);
}

// The parent is marked before the element goes, so if it refuses to be edited, the exception
// prevents the delete.
void TOraNestedTable::DoBeforeDelete() {
  MarkParentModified();
  TMemDataSet::DoBeforeDelete();
}

// A parent record still being inserted is posted before it gets detail records. A parent in edit
// state is left as it is.
void TOraNestedTable::DoBeforeInsert() {
  if (TDataSetField* field = DataSetField()) {
    TDataSet* parent = field->DataSet();
    if (parent->State() == dsInsert) parent->Post();
  }
  TMemDataSet::DoBeforeInsert();
}

// Through a REF field nothing can be modified; a collection field follows its parent. Without a
// parent field a collection must be assigned, so a directly assigned REF is not modifiable either.
bool TOraNestedTable::GetCanModify() {
  if (TDataSetField* field = DataSetField())
    return field->DataType() != ftReference && field->DataSet()->CanModify();
  return GetTableObject() != nullptr;
}

TClass TOraNestedTable::GetFieldClass(TFieldType fieldType) {
  if (fieldType == ftDataSet) return &TOraDataSetField::StaticClass();
  if (fieldType == ftReference) return &TOraReferenceField::StaticClass();
  if (fieldType == ftOraXML) return &TOraXMLField::StaticClass();
  return TMemDataSet::GetFieldClass(fieldType);
}

TFieldType TOraNestedTable::GetFieldType(uint16_t dataType) { return OraTypeToFieldType(dataType); }

void RegisterOracleNestedTable() {
  RegisterClasses({&TOraNestedTable::StaticClass(), &TOraDataSetField::StaticClass(),
                   &TOraReferenceField::StaticClass(), &TOraXMLField::StaticClass()});
}

}  // namespace tarnel::oracle
