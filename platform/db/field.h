// TField, one column of a dataset's current record, and TFields, the list
// of fields a dataset or an object field holds.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/alignment.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/db/dataset.h"
#include "platform/db/dbtypes.h"
#include "platform/db/plainfield.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/variant.h"

class TField;
class TFields;
class TObjectField;
class TReader;

// A field class reference: the metaclass of a TField descendant.
using TFieldClass = TClass;

using TFieldNotifyEvent = TEventHandler<void(TField* Sender)>;
using TFieldGetTextEvent = TEventHandler<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEventHandler<void(TField* Sender, const std::string& Text)>;

// The characters a field accepts as typed input: a set of ASCII characters
// plus one flag for every character beyond ASCII.
class TFieldChars {
public:
  static TFieldChars All();
  static TFieldChars Of(std::string_view asciiChars, bool nonAscii = false);
  bool Contains(char32_t ch) const { return ch < 128 ? FAscii[ch] : FNonAscii; }
  TFieldChars& Include(char ch);
  bool operator==(const TFieldChars&) const = default;

private:
  std::bitset<128> FAscii;
  bool FNonAscii = false;
};

// One field of a dataset. A data field (fkData) reads and writes its value
// in the record buffer of the dataset's current state through GetData and
// SetData; calculated and lookup fields keep theirs in the buffer's
// calculated-field area. The value is seen through the As... accessors,
// Value (a Variant, Null when the field is null), Text (the edit text) and
// DisplayText; OnGetText/OnSetText replace the text conversions.
//
// Conversions follow the process-wide format settings and raise
// EConvertError for text or values that cannot be converted; accessing a
// value the field's type cannot give raises EDatabaseError
// "Cannot access field '<name>' as type <type>".
//
// The native form of a value (what GetData delivers and SetData takes with
// nativeFormat true) is described by each field class; it is the layout a
// dataset keeps in its record buffers.
class TField : public TComponent {
  DECLARE_CLASS(TField, TComponent)
public:
  explicit TField(TComponent* owner);
  ~TField() override;

  // --- Place in the dataset ---------------------------------------------------------
  TDataSet* DataSet() const { return FDataSet; }
  // Moves the field to another dataset's field list (both must be closed).
  virtual void SetDataSet(TDataSet* value);
  TObjectField* ParentField() const { return FParentField; }
  void SetParentField(TObjectField* value);
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& value);
  // "Parent.Child" for child fields of object fields, else the field name.
  std::string FullName() const;
  // The number of the field in the dataset's records (from 1); -1 for
  // calculated and lookup fields, 0 while the dataset is closed.
  int FieldNo() const { return FFieldNo; }
  int Index() const;
  void SetIndex(int value);
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind value);
  bool Calculated() const { return FFieldKind == fkCalculated; }
  void SetCalculated(bool value);
  bool Lookup() const { return FFieldKind == fkLookup; }
  void SetLookup(bool value);
  // Characters for text fields, digits or decimals for numeric ones, bytes
  // for binary fields, elements for arrays.
  int Size() const { return FSize; }
  void SetSize(int value);
  // Bytes of the native value in a record buffer.
  int DataSize() const { return GetDataSize(); }
  // Calculated and lookup fields: the start of the field's slot in the
  // calculated-field area (a has-value byte, then DataSize bytes). BLOB
  // fields: the field's index among the dataset's BLOB fields.
  int Offset() const { return FOffset; }
  virtual bool IsBlob() const { return false; }

  // --- Presentation and rules -----------------------------------------------------------
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  std::string DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const std::string& value);
  std::string DisplayName() const { return DisplayLabel(); }
  bool IsDisplayLabelStored() const { return !FDisplayLabel.empty(); }
  bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }
  // Characters; the class's default until set.
  int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }
  void SetDisplayWidth(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  const std::string& EditMask() const { return FEditMask; }
  void SetEditMask(const std::string& value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  // The column the value comes from ("TABLE.COLUMN"), for SQL generation.
  const std::string& Origin() const { return FOrigin; }
  void SetOrigin(const std::string& value) { FOrigin = value; }
  // The text a new record's value starts from (see TDataSet::DoOnNewRecord).
  const std::string& DefaultExpression() const { return FDefaultExpression; }
  void SetDefaultExpression(const std::string& value) { FDefaultExpression = value; }
  const std::string& CustomConstraint() const { return FCustomConstraint; }
  void SetCustomConstraint(const std::string& value) { FCustomConstraint = value; }
  const std::string& ConstraintErrorMessage() const { return FConstraintErrorMessage; }
  void SetConstraintErrorMessage(const std::string& value) { FConstraintErrorMessage = value; }
  const std::string& ImportedConstraint() const { return FImportedConstraint; }
  void SetImportedConstraint(const std::string& value) { FImportedConstraint = value; }
  TProviderFlags ProviderFlags() const { return FProviderFlags; }
  void SetProviderFlags(TProviderFlags value) { FProviderFlags = value; }
  // The field can be written now: not read-only, a data field (or any
  // field in the calculated-fields state), and its dataset can be modified.
  bool CanModify() const { return GetCanModify(); }
  const TFieldChars& ValidChars() const { return FValidChars; }
  void SetValidChars(const TFieldChars& value) { FValidChars = value; }
  virtual bool IsValidChar(char32_t ch) const { return FValidChars.Contains(ch); }

  // --- Lookup fields -------------------------------------------------------------------
  // KeyFields of this dataset are looked up as LookupKeyFields of
  // LookupDataSet, and LookupResultField of the found record is the value.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* value);
  const std::string& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const std::string& value);
  const std::string& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const std::string& value);
  const std::string& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const std::string& value);

  // --- Value --------------------------------------------------------------------------
  bool IsNull() const { return GetIsNull(); }
  std::string AsString() const { return GetAsString(); }
  std::wstring AsWideString() const { return GetAsWideString(); }
  int AsInteger() const { return GetAsInteger(); }
  int64_t AsLargeInt() const { return GetAsLargeInt(); }
  double AsFloat() const { return GetAsFloat(); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  bool AsBoolean() const { return GetAsBoolean(); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  TBcd AsBCD() const { return GetAsBCD(); }
  TSQLTimeStamp AsSQLTimeStamp() const { return GetAsSQLTimeStamp(); }
  Variant AsVariant() const { return GetAsVariant(); }
  Variant Value() const { return GetAsVariant(); }
  virtual void SetAsString(const std::string& value);
  virtual void SetAsWideString(const std::wstring& value);
  virtual void SetAsInteger(int value);
  virtual void SetAsLargeInt(int64_t value);
  virtual void SetAsFloat(double value);
  virtual void SetAsCurrency(Currency value);
  virtual void SetAsBoolean(bool value);
  virtual void SetAsDateTime(TDateTime value);
  virtual void SetAsBCD(const TBcd& value);
  virtual void SetAsSQLTimeStamp(const TSQLTimeStamp& value);
  // Null and Unassigned clear the field.
  void SetAsVariant(const Variant& value);
  void SetValue(const Variant& value) { SetAsVariant(value); }
  // The edit text (OnGetText with DisplayText false) and the display text.
  std::string Text() const;
  std::string DisplayText() const;
  // Through OnSetText when assigned, else the class's text conversion.
  void SetText(const std::string& value);
  // The value in the old-value, new-value and current-value states.
  Variant OldValue() const;
  Variant NewValue() const;
  void SetNewValue(const Variant& value);
  Variant CurValue() const;
  virtual void Clear();
  // Copies the value of another field; anything else goes to TPersistent.
  void Assign(TPersistent* source) override;

  // Reads the value into `buffer` (nullptr: only the null test); true when
  // not null. Inside OnValidate this is the value being validated. The
  // common case, one call into the dataset, is inline.
  bool GetData(void* buffer, bool nativeFormat = true) const {
    if (FDataSet && !FValidating) return FDataSet->GetFieldData(const_cast<TField*>(this), buffer, nativeFormat);
    return GetDataOtherwise(buffer, nativeFormat);
  }
  // Writes the value (nullptr: null). The dataset must be in a state that
  // writes values, and a read-only field accepts values only in the
  // set-key, filter and calculation states; both raise EDatabaseError.
  void SetData(const void* buffer, bool nativeFormat = true);
  // Called by the dataset with the native value about to be stored: runs
  // OnValidate, which may raise to refuse it.
  virtual void Validate(const void* buffer);
  // Asks the dataset's data links to focus the control showing this field.
  void FocusControl();

  // --- Events ------------------------------------------------------------------------
  TFieldNotifyEvent OnChange;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;
  TFieldNotifyEvent OnValidate;

  // --- Component streaming: fields are children of their dataset -----------------
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  // While loading, the field joins its dataset (or object field) only
  // after its properties were read, in ReadState: its name is needed.
  void SetParentComponent(TComponent* value) override;
  void ReadState(TReader& reader) override;
  void Notification(TComponent* component, TOperation operation) override;

  // Called by the dataset when it binds fields to the record layout.
  void SetFieldNo(int value) { FFieldNo = value; }
  void SetOffset(int value) { FOffset = value; }
  // Called by the dataset after a value changed: OnChange.
  virtual void Change();
  // Computes a lookup field's value in the calculated-fields state.
  virtual void CalcLookupValue();
  // Drops what the field cached of the record being edited (after a post
  // or cancel).
  virtual void FreeBuffers() {}

  // Sets the type from a field definition; classes accept the types they
  // can show and ignore others.
  virtual void SetFieldType(TFieldType value);

protected:
  // GetData as the field classes' own getters read, as a scan reads every
  // value through them: a value the dataset keeps plainly in its browsed
  // record is read there, else the common case (a dataset, no OnValidate
  // running) is one call into the dataset. Defined in field_internal.h.
  inline bool ReadData(void* buffer, bool nativeFormat = true) const;
  void SetDataType(TFieldType value) { FDataType = value; }
  virtual int GetDataSize() const { return 0; }
  virtual int GetDefaultWidth() const { return 10; }
  virtual bool GetIsNull() const;
  virtual bool GetCanModify() const;
  // Raises EDatabaseError for a size the class cannot hold.
  virtual void CheckTypeSize(int value) const;

  virtual std::string GetAsString() const;
  virtual std::wstring GetAsWideString() const;
  virtual int GetAsInteger() const;
  virtual int64_t GetAsLargeInt() const;
  virtual double GetAsFloat() const;
  virtual Currency GetAsCurrency() const;
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  virtual TBcd GetAsBCD() const;
  virtual TSQLTimeStamp GetAsSQLTimeStamp() const;
  virtual Variant GetAsVariant() const;
  // Stores a Variant that is neither Null nor Unassigned.
  virtual void SetVarValue(const Variant& value);
  // The text conversions behind Text/DisplayText and SetText.
  virtual void GetText(std::string& text, bool displayText) const;
  virtual void SetTextValue(const std::string& text) { SetAsString(text); }

  [[noreturn]] void AccessError(const char* typeName) const;
  // Raises EDatabaseError "<value> is not a valid value for field ...".
  [[noreturn]] void RangeError(const std::string& value, const std::string& min,
                               const std::string& max) const;
  void CheckInactive() const;
  // The value as text where the dataset keeps it (see
  // TDataSet::GetFieldTextInPlace); None inside OnValidate, whose value
  // lies elsewhere, and without a dataset.
  TTextInPlace GetTextInPlace(std::string_view& text) const;

  TFieldChars FValidChars = TFieldChars::All();

private:
  friend class TFields;
  friend class TDataSet;
  friend class TObjectField;
  void CopyNative(const void* source, void* dest) const;
  // GetData inside OnValidate: the value being validated.
  [[gnu::noinline]] bool GetValidatingData(void* buffer, bool nativeFormat) const;
  // GetData's other cases: no dataset (an error), or OnValidate running.
  [[gnu::noinline]] bool GetDataOtherwise(void* buffer, bool nativeFormat) const;

  TDataSet* FDataSet = nullptr;
  TObjectField* FParentField = nullptr;
  std::string FFieldName;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FFieldNo = 0;
  int FOffset = 0;
  int FSize = 0;
  TAlignment FAlignment = taLeftJustify;
  std::string FDisplayLabel;
  int FDisplayWidth = 0;
  bool FVisible = true;
  std::string FEditMask;
  bool FReadOnly = false;
  bool FRequired = false;
  std::string FOrigin;
  std::string FDefaultExpression;
  std::string FCustomConstraint;
  std::string FConstraintErrorMessage;
  std::string FImportedConstraint;
  TProviderFlags FProviderFlags{pfInWhere, pfInUpdate};
  TDataSet* FLookupDataSet = nullptr;
  std::string FKeyFields;
  std::string FLookupKeyFields;
  std::string FLookupResultField;
  // The value handed to OnValidate while it runs.
  TComponent* FLoadingParent = nullptr;
  mutable const void* FValueBuffer = nullptr;
  mutable bool FValidating = false;
  // Where the dataset keeps the value plainly in its browsed record, for
  // ReadData to read it there (see TDataSet::SetPlainField).
  TPlainField FPlain;
};

// An ordered list of fields: a dataset's fields, or the child fields of an
// object field. The list does not own the fields' memory through the
// component tree, but Clear frees every field in it.
class TFields : public TObject {
  DECLARE_CLASS(TFields, TObject)
public:
  explicit TFields(TDataSet* dataSet);
  ~TFields() override;
  TFields(const TFields&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises EDatabaseError "Field index <n> out of range".
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  // Adds or removes without freeing; raises on duplicate or missing names.
  void Add(TField* field);
  void Remove(TField* field);
  // Frees every field in the list, last first.
  void Clear();
  int IndexOf(const TField* field) const;
  // Case-insensitive; nullptr when absent.
  TField* FindField(std::string_view fieldName) const;
  // Raises EDatabaseError "<dataset>: Field '<name>' not found".
  TField* FieldByName(std::string_view fieldName) const;
  // The field with that record number, or nullptr.
  TField* FieldByNumber(int fieldNo) const;
  std::vector<std::string> GetFieldNames() const;
  // Raises EDatabaseError for an empty name or one already in the list.
  void CheckFieldName(const std::string& fieldName) const;
  TDataSet* DataSet() const { return FDataSet; }
  const std::vector<TField*>& List() const { return FList; }

protected:
  virtual void Changed();

private:
  friend class TField;
  friend class TObjectField;
  void SetFieldIndex(TField* field, int index);

  TDataSet* FDataSet;
  TObjectField* FParentField = nullptr;
  std::vector<TField*> FList;
};
