// Oracle column types as the describe reports them and the catalog keeps
// them, with the SQLite affinity that stores them unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace ocisub {

// Oracle's internal type codes, the values OCI_ATTR_DATA_TYPE reports.
enum class OraTypeCode : uint16_t {
  Varchar2 = 1,
  Number = 2,
  Long = 8,
  Rowid = 11,
  Date = 12,
  Raw = 23,
  LongRaw = 24,
  Char = 96,
};

struct OraType {
  OraTypeCode code = OraTypeCode::Varchar2;
  int size = 4000;        // bytes (strings, RAW), 22 for NUMBER, 7 for DATE
  int precision = 0;      // NUMBER precision, 0 when unconstrained
  int scale = -127;       // NUMBER scale, -127 when unconstrained
  bool typeUnknown = false;  // an expression whose type only the value tells (a bind)

  static OraType Varchar2(int size) { return {OraTypeCode::Varchar2, size, 0, 0}; }
  static OraType Char(int size) { return {OraTypeCode::Char, size, 0, 0}; }
  static OraType Number(int precision = 0, int scale = -127) {
    return {OraTypeCode::Number, 22, precision, scale};
  }
  static OraType Date() { return {OraTypeCode::Date, 7, 0, 0}; }
  static OraType Raw(int size) { return {OraTypeCode::Raw, size, 0, 0}; }
  static OraType Long() { return {OraTypeCode::Long, 0, 0, 0}; }
  static OraType LongRaw() { return {OraTypeCode::LongRaw, 0, 0, 0}; }
  static OraType Rowid() { return {OraTypeCode::Rowid, 18, 0, 0}; }
  static OraType Unknown() {
    OraType t = Varchar2(4000);
    t.typeUnknown = true;
    return t;
  }

  bool IsString() const { return code == OraTypeCode::Varchar2 || code == OraTypeCode::Char || code == OraTypeCode::Long; }
  bool IsNumber() const { return code == OraTypeCode::Number; }
  bool IsDate() const { return code == OraTypeCode::Date; }

  // SQLite column affinity that keeps values of this type unchanged.
  const char* Affinity() const;
};

}  // namespace ocisub
