// BLOB fields: values kept outside the record and read and written through
// the dataset's BLOB streams.
#pragma once

#include "platform/db/field.h"

class TStream;

// A BLOB value. Reading opens TDataSet::CreateBlobStream(field, bmRead),
// writing CreateBlobStream(field, bmWrite); the value as a string is its
// bytes, as a Variant a string for memos and a byte array otherwise. The
// text shown is the class description ("(Blob)" when null, "(BLOB)" else).
class TBlobField : public TField {
  DECLARE_CLASS(TBlobField, TField)
public:
  explicit TBlobField(TComponent* owner);

  bool IsBlob() const override { return true; }
  // The kind of BLOB: one of the BLOB field types.
  TFieldType BlobType() const { return DataType(); }
  void SetBlobType(TFieldType value);
  void SetFieldType(TFieldType value) override;
  // The value was written since the record was read.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool value) { FTransliterate = value; }
  int64_t BlobSize() const;

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  // The whole value from or to a file (UTF-8 name); failures to open or
  // create the file raise the stream errors naming it.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  void Clear() override;
  void SetAsString(const std::string& value) override;
  // Lets the dataset drop the cached value of a modified BLOB.
  void FreeBuffers() override;

protected:
  void CheckTypeSize(int value) const override;
  int GetDefaultWidth() const override { return 10; }
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  void SetVarValue(const Variant& value) override;
  void GetText(std::string& text, bool displayText) const override;

private:
  bool FModified = false;
  bool FTransliterate = false;
};

// Text kept as a BLOB; its value as a Variant is a string.
class TMemoField : public TBlobField {
  DECLARE_CLASS(TMemoField, TBlobField)
public:
  explicit TMemoField(TComponent* owner);
};

// A picture kept as a BLOB.
class TGraphicField : public TBlobField {
  DECLARE_CLASS(TGraphicField, TBlobField)
public:
  explicit TGraphicField(TComponent* owner);
};
