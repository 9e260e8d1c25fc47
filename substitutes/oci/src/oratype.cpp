// SQLite affinities of Oracle column types.
#include "oratype.h"

namespace ocisub {

const char* OraType::Affinity() const {
  switch (code) {
    case OraTypeCode::Number: return "NUMERIC";
    case OraTypeCode::Raw:
    case OraTypeCode::LongRaw: return "BLOB";
    default: return "TEXT";
  }
}

}  // namespace ocisub
