// TOraTimeStamp: TIMESTAMP values (plain, with time zone, with local time
// zone) over an OCI date-time descriptor, and the default text format.
#pragma once

#include <cstdint>
#include <string>

#include "oracle/values/oradescriptorvalue.h"
#include "platform/rtl/datetime.h"
#include "oracle/namespace.h"

struct TFormatSettings;

namespace tarnel::oracle {

// A time-stamp value. The descriptor is allocated on first use or handed in
// (then never freed here). Text goes through OCI with Format, or with the
// default format built from the platform's date and time formats.
class TOraTimeStamp : public TOraDescriptorValue<OCIDateTime> {
  DECLARE_CLASS(TOraTimeStamp, TSharedObject)
public:
  // `dataType` is dtTimeStamp, dtTimeStampTZ or dtTimeStampLTZ.
  explicit TOraTimeStamp(uint16_t dataType);

  OCIDateTime* GetOCIDateTime() { return GetDescriptor(); }
  OCIDateTime** GetOCIDateTimeAddress() { return GetDescriptorAddress(); }
  // Uses a descriptor owned elsewhere.
  void SetOCIDateTime(OCIDateTime* value) { SetDescriptor(value); }
  uint8_t GetPrecision() const { return FPrecision; }
  void SetPrecision(uint8_t value) { FPrecision = value; }
  const std::string& GetFormat() const { return FFormat; }
  // An empty text sets the default format.
  void SetFormat(const std::string& value);

  void AssignTo(TOraTimeStamp& destination);
  int Compare(TOraTimeStamp& other);
  void Construct(int16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second,
                 uint32_t fraction, const std::string& timeZone);
  void GetDate(int16_t& year, uint8_t& month, uint8_t& day);
  // `fraction` in nanoseconds.
  void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint32_t& fraction);
  TDateTime GetAsDateTime();
  // Milliseconds are dropped; no time zone is given.
  void SetAsDateTime(TDateTime value);
  std::string GetAsString();
  // Text OCI cannot parse raises EOraError and keeps the previous value.
  void SetAsString(const std::string& value);

  // The default format for `descriptorType` under the platform's settings
  // and the locale's time format (LOCALE_STIMEFORMAT).
  static std::string DefaultFormat(uint32_t descriptorType, const TFormatSettings& settings,
                                   const std::string& localeTimeFormat);
  // The user locale's time format, read once.
  static const std::string& LocaleTimeFormat();

private:
  uint8_t FPrecision = 6;
  std::string FFormat;
};

}  // namespace tarnel::oracle
