// SQLite affinities of Oracle column types.
#include "values/oratype.h"

namespace ocisub {

// Maps a column type to an SQLite affinity name; types without a case of their own, such as
// strings, dates and time stamps, get TEXT.
const char* OraType::Affinity() const {
  switch (code) {
    case OraTypeCode::Number:
    case OraTypeCode::IntervalYm:
    case OraTypeCode::IntervalDs: return "NUMERIC";
    case OraTypeCode::Raw:
    case OraTypeCode::LongRaw:
    case OraTypeCode::Blob:
    case OraTypeCode::Object:
    case OraTypeCode::Ref: return "BLOB";
    default: return "TEXT";
  }
}

}  // namespace ocisub
