// BLOB fields.
#include "platform/db/blobfields.h"

#include "platform/classes/filereplace.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/binaryfields.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/field_internal.h"

namespace {
// Moves BLOB values between a dataset and strings, Variants, streams and files. Each read or write
// opens its own stream from the dataset and destroys it when the call ends; a null stream reads as
// an empty value. Writers first check the dataset's state, then copy, then raise the modified
// flag, which FreeBuffers later lowers after letting the dataset close the blob.
std::unique_ptr<TStream> OpenBlob(const TField* field, TBlobStreamMode mode) {
  if (!field->DataSet()) DatabaseErrorFmt(dbmsg::SDataSetMissing, {field->DisplayName()});
  return field->DataSet()->CreateBlobStream(const_cast<TField*>(field), mode);
}

// Writing needs an editing dataset and a writable field, as SetData does.
void CheckWritable(const TField* field) {
  TDataSet* ds = field->DataSet();
  if (!ds) DatabaseErrorFmt(dbmsg::SDataSetMissing, {field->DisplayName()});
  // The state is tested before the read-only flag, so a read-only field of a browsing dataset
  // reports that the dataset is not editing.
  if (!dsWriteModes.Contains(ds->State())) DatabaseError(dbmsg::SNotEditing, ds);
  // In dsSetKey and dsFilter the field takes a search or filter value, not record data, so even a
  // read-only field accepts it.
  if (field->ReadOnly() && ds->State() != dsSetKey && ds->State() != dsFilter)
    DatabaseErrorFmt(dbmsg::SFieldReadOnly, {field->DisplayName()}, ds);
}

void WriteAll(TStream& stream, const char* data, int64_t count) {
  // A stream may take fewer bytes than offered: if it takes 5000 of 8192, the next turn offers the
  // last 3192. A count of 0 writes nothing.
  while (count > 0) {
    int64_t n = stream.Write(data, count);
    // A write that makes no progress has to raise, or the loop would never end.
    if (n <= 0) throw EWriteError("Stream write error");
    data += n;
    count -= n;
  }
}
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TBlobField) {
  p.Property("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType).Default(ftBlob);
  p.Property("Transliterate", &TBlobField::Transliterate, &TBlobField::SetTransliterate).Default(false);
}

TBlobField::TBlobField(TComponent* owner) : TField(owner) { SetDataType(ftBlob); }

void TBlobField::CheckTypeSize(int value) const {
  if (value < 0) DatabaseErrorFmt(dbmsg::SInvalidFieldSize, {value, DisplayName()}, DataSet());
}

void TBlobField::SetBlobType(TFieldType value) {
  if (!IsBlobFieldType(value))
    DatabaseErrorFmt("Field '%s' cannot hold values of type %s", {DisplayName(), FieldTypeName(value)},
                     DataSet());
  SetDataType(value);
}

void TBlobField::SetFieldType(TFieldType value) {
  // Unlike SetBlobType, a type that is not a BLOB type is ignored without an error.
  if (IsBlobFieldType(value)) SetDataType(value);
}

int64_t TBlobField::BlobSize() const {
  std::unique_ptr<TStream> stream = OpenBlob(this, bmRead);
  // Seek returns the new position, which at the end of the stream is its length.
  return stream ? stream->Seek(0, soEnd) : 0;
}

void TBlobField::SaveToStream(TStream& stream) const {
  std::unique_ptr<TStream> blob = OpenBlob(this, bmRead);
  if (!blob) return;
  char buffer[8192];
  for (;;) {
    int64_t n = blob->Read(buffer, sizeof buffer);
    if (n <= 0) break;
    WriteAll(stream, buffer, n);
  }
}

void TBlobField::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TBlobField::SaveToFile(const std::string& fileName) const {
  // The value is read whole before the file is touched: a blob that
  // cannot be read leaves the old file as it was.
  TStringStream bytes;
  SaveToStream(bytes);
  WriteFileReplacing(fileName, bytes.DataString());
}

// Copies from the source's current position to its end; the source is not rewound first.
void TBlobField::LoadFromStream(TStream& stream) {
  CheckWritable(this);
  std::unique_ptr<TStream> blob = OpenBlob(this, bmWrite);
  if (!blob) return;
  char buffer[8192];
  for (;;) {
    int64_t n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    WriteAll(*blob, buffer, n);
  }
  FModified = true;
}

std::string TBlobField::GetAsString() const {
  std::unique_ptr<TStream> blob = OpenBlob(this, bmRead);
  std::string value;
  if (!blob) return value;
  char buffer[8192];
  for (;;) {
    int64_t n = blob->Read(buffer, sizeof buffer);
    if (n <= 0) break;
    value.append(buffer, static_cast<size_t>(n));
  }
  return value;
}

Variant TBlobField::GetAsVariant() const {
  if (IsNull()) return Null();
  std::string value = GetAsString();
  if (DataType() == ftMemo || DataType() == ftFmtMemo || DataType() == ftOraClob) return Variant(value);
  return BytesToVar(value);
}

void TBlobField::SetAsString(const std::string& value) {
  CheckWritable(this);
  std::unique_ptr<TStream> blob = OpenBlob(this, bmWrite);
  if (!blob) return;
  WriteAll(*blob, value.data(), static_cast<int64_t>(value.size()));
  FModified = true;
}

void TBlobField::Clear() {
  CheckWritable(this);
  // Nothing is written: the temporary stream is destroyed at the end of this statement. Clearing
  // relies on a bmWrite stream starting from an empty value.
  OpenBlob(this, bmWrite);
  FModified = true;
}

void TBlobField::SetVarValue(const Variant& value) {
  SetAsString(fieldimpl::ConvertVariant(this, value, [](const Variant& v) { return VarToBytes(v); }));
}

// The qualified call bypasses this class's GetAsString, so showing the text does not read the
// blob.
void TBlobField::GetText(std::string& text, bool) const { text = TField::GetAsString(); }

void TBlobField::FreeBuffers() {
  if (!FModified) return;
  if (DataSet()) DataSet()->CloseBlob(this);
  FModified = false;
}

IMPLEMENT_CLASS(TMemoField)

TMemoField::TMemoField(TComponent* owner) : TBlobField(owner) {
  // With this type GetAsVariant returns a string instead of a byte array.
  SetDataType(ftMemo);
  SetTransliterate(true);
}

IMPLEMENT_CLASS(TGraphicField)

TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner) { SetDataType(ftGraphic); }
