// TOraInterval: INTERVAL YEAR TO MONTH and DAY TO SECOND values over an OCI
// interval descriptor.
#pragma once

#include <cstdint>
#include <string>

#include "dataaccess/store/fielddesc.h"
#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// An interval value. The descriptor is allocated on first use or handed in
// (then never freed here); text goes through OCI with the leading and
// fractional precisions.
class TOraInterval : public TSharedObject {
  DECLARE_CLASS(TOraInterval, TSharedObject)
public:
  // `dataType` is dtIntervalYM or dtIntervalDS.
  explicit TOraInterval(uint16_t dataType);
  ~TOraInterval() override;

  void AllocDescriptor();
  void FreeDescriptor();
  uint32_t GetDescriptorType() const { return FDescriptorType; }
  void SetDescriptorType(uint32_t value);
  OCIInterval* GetOCIInterval();
  OCIInterval** GetOCIIntervalAddress();
  // Uses a descriptor owned elsewhere.
  void SetOCIInterval(OCIInterval* value);
  bool GetIsNull() const { return FIndicator != 0; }
  void SetIsNull(bool value) { FIndicator = value ? -1 : 0; }
  int16_t* GetIndicatorAddress() { return &FIndicator; }
  uint8_t GetFracPrecision() const { return FFracPrecision; }
  void SetFracPrecision(uint8_t value) { FFracPrecision = value; }
  uint8_t GetLeadPrecision() const { return FLeadPrecision; }
  void SetLeadPrecision(uint8_t value) { FLeadPrecision = value; }

  void AssignTo(TOraInterval& destination);
  int Compare(TOraInterval& other);
  std::string GetAsString();
  // Text OCI cannot parse raises EOraError; a parsed value that fails the
  // check raises "Invalid interval.".
  void SetAsString(const std::string& value);
  void CheckValid();

private:
  OCIInterval* FDescriptor = nullptr;
  uint32_t FDescriptorType;
  bool FOwnDescriptor = false;
  uint8_t FFracPrecision = 6;
  uint8_t FLeadPrecision = 2;
  int16_t FIndicator = -1;
};

}  // namespace tarnel::oracle
