// TOraInterval: INTERVAL YEAR TO MONTH and DAY TO SECOND values over an OCI
// interval descriptor.
#pragma once

#include <cstdint>
#include <string>

#include "oracle/values/oradescriptorvalue.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// An interval value. The descriptor is allocated on first use or handed in
// (then never freed here); text goes through OCI with the leading and
// fractional precisions.
class TOraInterval : public TOraDescriptorValue<OCIInterval> {
  DECLARE_CLASS(TOraInterval, TSharedObject)
public:
  // `dataType` is dtIntervalYM or dtIntervalDS.
  explicit TOraInterval(uint16_t dataType);

  OCIInterval* GetOCIInterval() { return GetDescriptor(); }
  OCIInterval** GetOCIIntervalAddress() { return GetDescriptorAddress(); }
  // Uses a descriptor owned elsewhere.
  void SetOCIInterval(OCIInterval* value) { SetDescriptor(value); }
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
  uint8_t FFracPrecision = 6;
  uint8_t FLeadPrecision = 2;
};

}  // namespace tarnel::oracle
