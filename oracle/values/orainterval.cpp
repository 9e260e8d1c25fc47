// TOraInterval: intervals through the OCI interval calls.
#include "oracle/values/orainterval.h"

#include "oracle/connection/oracursor.h"
#include "oracle/client/oraerror.h"
#include "oracle/values/oravalues_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Copies, compares and converts intervals through OCI calls on a descriptor that the base class
// allocates when first needed. The results of these calls pass through Check. Null is kept beside
// the descriptor in the indicator, so a null value gives empty text and is copied without its
// content.
IMPLEMENT_CLASS(TOraInterval)

using oravalues::Check;
using oravalues::Env;
using oravalues::Err;

namespace {

uint32_t DescriptorTypeOf(uint16_t dataType) {
  switch (dataType) {
    case dtIntervalYM: return OCI_DTYPE_INTERVAL_YM;
    case dtIntervalDS: return OCI_DTYPE_INTERVAL_DS;
    default: TARNEL_ASSERT(false, "OraClasses: data type " + std::to_string(dataType) + " is no interval");
  }
  return 0;
}

}  // namespace

TOraInterval::TOraInterval(uint16_t dataType) : TOraDescriptorValue(DescriptorTypeOf(dataType)) {}

void TOraInterval::AssignTo(TOraInterval& destination) {
  if (&destination == this) return;
  // The type comes first, because changing it releases the old descriptor; AllocDescriptor then
  // provides one of the new type. The indicator is copied after both, as the release resets it to
  // null.
  destination.SetDescriptorType(FDescriptorType);
  destination.AllocDescriptor();
  destination.FFracPrecision = FFracPrecision;
  destination.FLeadPrecision = FLeadPrecision;
  destination.FIndicator = FIndicator;
  if (!GetIsNull()) Check(OCI.OCIIntervalAssign(Env(), Err(), GetOCIInterval(), destination.FDescriptor));
}

int TOraInterval::Compare(TOraInterval& other) {
  sword result = 0;
  // The null flags play no part in the comparison, so callers must deal with nulls beforehand.
  Check(OCI.OCIIntervalCompare(Env(), Err(), GetOCIInterval(), other.GetOCIInterval(), &result));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::string TOraInterval::GetAsString() {
  if (GetIsNull()) return {};
  OraText buffer[255];
  size_t length = 0;
  Check(OCI.OCIIntervalToText(Env(), Err(), GetOCIInterval(), FLeadPrecision, FFracPrecision, buffer, sizeof buffer,
                              &length));
  // The text is taken by the length OCI reports, not up to a terminating zero.
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

void TOraInterval::SetAsString(const std::string& value) {
  Check(OCI.OCIIntervalFromText(Env(), Err(), reinterpret_cast<const OraText*>(value.data()), value.size(),
                                GetOCIInterval()));
  CheckValid();
  // Reached only after the text has been parsed and checked; if either step raises, the indicator
  // keeps its former state.
  FIndicator = 0;
}

void TOraInterval::CheckValid() {
  // Uses the field and not the getter, which would allocate a descriptor just to check it.
  TARNEL_ASSERT(FDescriptor != nullptr, "OraClasses: the interval has no descriptor");
  ub4 valid = 0;
  Check(OCI.OCIIntervalCheck(Env(), Err(), FDescriptor, &valid));
  // OCI reports problems as bit flags, so zero is the one valid outcome.
  if (valid != 0) RaiseError("Invalid interval.");
}

}  // namespace tarnel::oracle
