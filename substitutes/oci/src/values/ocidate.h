// The client's OCIDate structure and the database's calendar value, each
// way. No checks: callers validate where a value comes from outside.
#pragma once

#include "platform/oci/ociapi.h"
#include "values/oradate.h"

namespace ocisub {

inline OraDate FromOCIDate(const OCIDate& d) {
  return OraDate{d.OCIDateYYYY, d.OCIDateMM, d.OCIDateDD, d.OCIDateTime.OCITimeHH, d.OCIDateTime.OCITimeMI,
                 d.OCIDateTime.OCITimeSS};
}

inline OCIDate ToOCIDate(const OraDate& d) {
  OCIDate out{};
  out.OCIDateYYYY = static_cast<sb2>(d.year);
  out.OCIDateMM = static_cast<ub1>(d.month);
  out.OCIDateDD = static_cast<ub1>(d.day);
  out.OCIDateTime.OCITimeHH = static_cast<ub1>(d.hour);
  out.OCIDateTime.OCITimeMI = static_cast<ub1>(d.minute);
  out.OCIDateTime.OCITimeSS = static_cast<ub1>(d.second);
  return out;
}

}  // namespace ocisub
