// One bind parameter of an OCI command: its buffer or value object, null
// indicators and array length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataaccess/backend/backend.h"
#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::dataaccess {
class TBlob;
class TSharedObject;
}

namespace tarnel::oracle {

class TOraCursor;
class TOraLob;

// The buffer holds TableLength elements of the element size, zero-filled.
// Strings keep UTF-8 text of up to Size characters (storage for 4 bytes a
// character and the terminator); dates the 7-byte Oracle DATE; LONG values,
// cursors and the other object-valued types hold a value object instead.
// Elements are numbered from 1.
class TOraParamDesc : public TParamDesc {
  DECLARE_CLASS(TOraParamDesc, TParamDesc)
public:
  TOraParamDesc();
  ~TOraParamDesc() override;

  void SetDataType(uint16_t value) override;
  void SetSize(int32_t value) override;
  void GetValue(Variant& value) override;
  bool SetValue(const Variant& value) override;
  TObject* GetObjectRef() override;
  void SetObjectRef(TObject* value) override;
  bool GetNull() override { return IsNull(1); }
  void SetNull(bool value) override { SetElementNull(1, value); }

  void SetTableLength(int32_t value);
  int32_t GetTableLength() const { return TableLength; }
  void SetIsTable(bool value) { IsTable = value; }
  bool GetIsTable() const { return IsTable; }
  // Bytes of one element of the bind buffer (0 for object-valued types).
  int32_t ElementSize() const { return FElementSize; }

  int16_t GetIndicator(int index);
  void SetIndicator(int index, int16_t value);
  bool IsNull(int index);
  void SetElementNull(int index, bool value);

  TDateTime GetAsDateTime(int index);
  void SetAsDateTime(int index, TDateTime value);
  double GetAsFloat(int index);
  void SetAsFloat(int index, double value);
  int32_t GetAsInteger(int index);
  void SetAsInteger(int index, int32_t value);
  bool GetAsBoolean(int index);
  void SetAsBoolean(int index, bool value);
  std::string GetAsString(int index);
  void SetAsString(int index, const std::string& value);
  std::wstring GetAsWideString(int index);
  void SetAsWideString(int index, const std::wstring& value);

  // Brings the null indicator up to date from the value object before a bind.
  void SyncNullFromValue();
  // The element's bytes in the bind buffer.
  uint8_t* Element(int index);
  uint8_t* ValueBuffer() { return FBuffer.empty() ? nullptr : FBuffer.data(); }
  int16_t* Indicators() { return FIndicators.data(); }
  TBlob* GetBlob();
  TOraCursor* GetCursor();
  // The value object of a LOB, file, time-stamp, interval or number
  // parameter; nullptr for other types.
  TSharedObject* GetValueObject();
  // A temporary LOB holding a copy of an input LOB value for one bind;
  // replaced at the next bind and freed with the parameter.
  TOraLob* StageLob(OCISvcCtx* serviceContext);

  uint32_t CurrentCount = 0;
  OCIBind* BindHandle = nullptr;
  int32_t PieceIndex = 0;
  bool QuotedName = false;
  int32_t ValueLength = 0;

private:
  void CheckIndex(int index) const;
  void Allocate();
  void FreeBuffer();
  void SetElementValue(int index, const Variant& value);
  Variant GetElementValue(int index);

  std::vector<uint8_t> FBuffer;
  std::vector<int16_t> FIndicators;
  TSharedObject* FObject = nullptr;
  TOraLob* FStagedLob = nullptr;
  bool IsTable = false;
  int32_t TableLength = 1;
  int32_t FElementSize = 0;
};

// The platform's date-time and Oracle's 7-byte DATE (century + 100, year of
// century + 100, month, day, hour + 1, minute + 1, second + 1).
TDateTime OraDateToDateTime(const uint8_t* date);
void DateTimeToOraDate(TDateTime value, uint8_t* date);

}  // namespace tarnel::oracle
