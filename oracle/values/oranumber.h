// TOraNumber: an Oracle NUMBER kept exactly, converted through OCI.
#pragma once

#include <cstdint>
#include <string>

#include "dataaccess/store/fielddesc.h"
#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// A NUMBER value in Oracle's 22-byte form, so that no digit is lost to a
// double. Text follows the platform's decimal and thousand separators.
// A new object is null with an all-zero value.
class TOraNumber : public TSharedObject {
  DECLARE_CLASS(TOraNumber, TSharedObject)
public:
  TOraNumber();
  ~TOraNumber() override;

  // The destination becomes null or takes a copy of the value.
  void AssignTo(TOraNumber& destination) const;
  // -1, 0 or 1 as this value is below, equal to or above `other`.
  int Compare(const TOraNumber& other) const;

  OCINumber* GetOCINumberAddress() { return &FValue; }
  bool GetIsNull() const { return FIndicator != 0; }
  void SetIsNull(bool value) { FIndicator = value ? -1 : 0; }
  int16_t* GetIndicatorAddress() { return &FIndicator; }

  std::string GetAsString() const;
  // Parses the text with a number format built from the text itself; text
  // OCI cannot parse raises EOraError and keeps the previous value.
  void SetAsString(const std::string& value);
  int32_t GetAsInteger() const;
  void SetAsInteger(int32_t value);
  double GetAsFloat() const;
  void SetAsFloat(double value);

  // The OCI number format SetAsString uses for `text` under the separators.
  static std::string FormatForText(const std::string& text, char decimalSeparator, char thousandSeparator);

private:
  OCINumber FValue{};
  int16_t FIndicator = -1;
};

}  // namespace tarnel::oracle
