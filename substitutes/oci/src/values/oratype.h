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
  Clob = 112,  // NCLOB too, with charset form 2
  Blob = 113,
  Bfile = 114,
  Object = 108,  // a user type: the type's object number in `precision`
  Ref = 111,     // a REF to objects of a user type, the type's number in `precision`
  RefCursor = 102,  // a PL/SQL cursor variable: its value is the number of its work area
  NestedCursor = 116,  // a CURSOR expression of a select list: its value holds the nested rows
  // The time stamp and interval types report their external codes, as
  // clients of this library expect them from a describe.
  Timestamp = 187,
  TimestampTz = 188,
  IntervalYm = 189,
  IntervalDs = 190,
  TimestampLtz = 232,
};

struct OraType {
  OraTypeCode code = OraTypeCode::Varchar2;
  int size = 4000;        // bytes (strings, RAW), 22 for NUMBER, 7 for DATE
  int precision = 0;      // NUMBER precision, 0 when unconstrained
  int scale = -127;       // NUMBER scale, -127 when unconstrained; a LOB's charset form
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
  // LOB columns report Oracle's 4000 as their data size; a CLOB's scale
  // holds its charset form (SQLCS_NCHAR for NCLOB).
  static OraType Clob(bool national = false) { return {OraTypeCode::Clob, 4000, 0, national ? 2 : 1}; }
  static OraType Blob() { return {OraTypeCode::Blob, 4000, 0, 0}; }
  static OraType Bfile() { return {OraTypeCode::Bfile, 530, 0, 0}; }
  // Time stamps keep their fractional precision in `scale`; intervals their
  // leading precision in `precision` and (DAY TO SECOND) the fractional one
  // in `scale`.
  static OraType Timestamp(OraTypeCode kind, int fsPrecision = 6) {
    return {kind, kind == OraTypeCode::TimestampTz ? 13 : 11, 0, fsPrecision};
  }
  static OraType IntervalYm(int leading = 2) { return {OraTypeCode::IntervalYm, 5, leading, 0}; }
  static OraType IntervalDs(int leading = 2, int fsPrecision = 6) {
    return {OraTypeCode::IntervalDs, 11, leading, fsPrecision};
  }
  static OraType RefCursor() { return {OraTypeCode::RefCursor, 0, 0, 0}; }
  static OraType NestedCursor() { return {OraTypeCode::NestedCursor, 0, 0, 0}; }
  static OraType Unknown() {
    OraType t = Varchar2(4000);
    t.typeUnknown = true;
    return t;
  }

  bool IsString() const { return code == OraTypeCode::Varchar2 || code == OraTypeCode::Char || code == OraTypeCode::Long; }
  bool IsNumber() const { return code == OraTypeCode::Number; }
  bool IsDate() const { return code == OraTypeCode::Date; }
  bool IsTimestamp() const {
    return code == OraTypeCode::Timestamp || code == OraTypeCode::TimestampTz || code == OraTypeCode::TimestampLtz;
  }
  bool IsInterval() const { return code == OraTypeCode::IntervalYm || code == OraTypeCode::IntervalDs; }
  bool IsObject() const { return code == OraTypeCode::Object; }
  bool IsRef() const { return code == OraTypeCode::Ref; }
  // A value of a user type (an object, a collection, XML) or a REF.
  bool IsUserType() const { return IsObject() || IsRef(); }
  bool IsRefCursor() const { return code == OraTypeCode::RefCursor; }
  bool IsNestedCursor() const { return code == OraTypeCode::NestedCursor; }
  bool IsLob() const { return code == OraTypeCode::Clob || code == OraTypeCode::Blob || code == OraTypeCode::Bfile; }
  // SQLCS_IMPLICIT or SQLCS_NCHAR for character types, 0 for others.
  int CharsetForm() const {
    if (code == OraTypeCode::Clob) return scale == 2 ? 2 : 1;
    return IsString() ? 1 : 0;
  }

  // SQLite column affinity that keeps values of this type unchanged.
  const char* Affinity() const;
};

}  // namespace ocisub
