// Names, declarations and SQLite affinities of Oracle column types.
#include "oratype.h"

namespace ocisub {

std::string OraType::Name() const {
  switch (code) {
    case OraTypeCode::Varchar2: return "VARCHAR2";
    case OraTypeCode::Number: return "NUMBER";
    case OraTypeCode::Long: return "LONG";
    case OraTypeCode::Rowid: return "ROWID";
    case OraTypeCode::Date: return "DATE";
    case OraTypeCode::Raw: return "RAW";
    case OraTypeCode::LongRaw: return "LONG RAW";
    case OraTypeCode::Char: return "CHAR";
  }
  return "UNDEFINED";
}

std::string OraType::Declaration() const {
  switch (code) {
    case OraTypeCode::Varchar2:
    case OraTypeCode::Char:
    case OraTypeCode::Raw:
      return Name() + "(" + std::to_string(size) + ")";
    case OraTypeCode::Number:
      if (precision == 0) return "NUMBER";
      if (scale == -127) return "FLOAT(" + std::to_string(precision) + ")";
      if (scale == 0) return "NUMBER(" + std::to_string(precision) + ")";
      return "NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    default:
      return Name();
  }
}

const char* OraType::Affinity() const {
  switch (code) {
    case OraTypeCode::Number: return "NUMERIC";
    case OraTypeCode::Raw:
    case OraTypeCode::LongRaw: return "BLOB";
    default: return "TEXT";
  }
}

}  // namespace ocisub
