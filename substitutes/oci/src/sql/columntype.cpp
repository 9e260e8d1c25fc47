// Column types as DDL and CAST write them, and the conversion of a value
// for storing in a column of a type.
#include "sql/translator.h"

#include "errors/oraerror.h"

namespace ocisub {

// Reads a column type from a token list into an OraType, and writes the SQL call that converts a
// value before it is stored in a column of such a type. ParseColumnType starts at pos, takes the
// words and parenthesised numbers belonging to the type, and leaves pos on the token after them,
// so the caller can go on with what follows. StoreExpression hands the type's code, size,
// precision and scale to the SQL function ora_store as integer literals. The two share no state,
// and a type that cannot be read ends in Raise with a token's offset.
std::string StoreExpression(const std::string& valueSql, const OraType& type) {
  return "ora_store(" + valueSql + ", " + std::to_string(static_cast<int>(type.code)) + ", " +
         std::to_string(type.size) + ", " + std::to_string(type.precision) + ", " + std::to_string(type.scale) + ")";
}

OraType ParseColumnType(const std::vector<Token>& tokens, size_t& pos) {
  const Token& t = tokens[pos];
  if (t.kind != TokenKind::Identifier) Raise(902, {}, t.offset);
  std::string w = t.upper;
  ++pos;
  // Reads a number with an optional minus, which is a token of its own. The range applies to the
  // signed value, so the scale in NUMBER(5,-2) is tested as -2, and pos moves only once the number
  // is accepted.
  auto number = [&](int low, int high) -> int {
    const Token& n = tokens[pos];
    bool negative = false;
    size_t at = pos;
    if (n.Is("-")) {
      negative = true;
      ++at;
    }
    if (tokens[at].kind != TokenKind::Number) Raise(2017, {}, tokens[at].offset);
    int v = std::atoi(tokens[at].text.c_str());
    if (negative) v = -v;
    if (v < low || v > high) Raise(w == "NUMBER" ? 1727 : 910, {}, tokens[at].offset);
    pos = at + 1;
    return v;
  };
  // Leaves pos alone when there is no parenthesis, which is what makes lengths optional. Types
  // that need one raise 906 themselves.
  auto open = [&] {
    if (!tokens[pos].Is("(")) return false;
    ++pos;
    return true;
  };
  auto close = [&] {
    if (!tokens[pos].Is(")")) Raise(907, {}, tokens[pos].offset);
    ++pos;
  };
  if (w == "VARCHAR2" || w == "VARCHAR" || w == "CHAR" || w == "CHARACTER" || w == "NVARCHAR2" || w == "NCHAR") {
    bool fixed = w == "CHAR" || w == "CHARACTER" || w == "NCHAR";
    int size = 1;
    if (open()) {
      size = number(1, fixed ? 2000 : 4000);
      // The length unit is read and not kept: VARCHAR2(10 CHAR) and VARCHAR2(10) give the same
      // type.
      if (tokens[pos].Is("BYTE") || tokens[pos].Is("CHAR")) ++pos;
      close();
    } else if (!fixed) {
      Raise(906, {}, tokens[pos].offset);
    }
    return fixed ? OraType::Char(size) : OraType::Varchar2(size);
  }
  if (w == "NUMBER" || w == "NUMERIC" || w == "DECIMAL" || w == "DEC") {
    // Plain NUMBER has no fixed scale, while plain DECIMAL is Number(38, 0). Inside parentheses a
    // missing scale is 0, so NUMBER(5) gives 5 and 0, and NUMBER(*,2) gives 38 and 2.
    if (!open()) return w == "NUMBER" ? OraType::Number() : OraType::Number(38, 0);
    int precision = 38;
    if (tokens[pos].Is("*")) ++pos;
    else precision = number(1, 38);
    int scale = 0;
    if (tokens[pos].Is(",")) {
      ++pos;
      scale = number(-84, 127);
    }
    close();
    return OraType::Number(precision, scale);
  }
  if (w == "INTEGER" || w == "INT" || w == "SMALLINT") return OraType::Number(38, 0);
  if (w == "FLOAT") {
    int bits = 126;
    if (open()) {
      bits = number(1, 126);
      close();
    }
    // Scale -127 marks a floating type. It lies below -84, the lowest scale NUMBER accepts, so no
    // declared scale can be mistaken for it.
    OraType f = OraType::Number(bits, -127);
    return f;
  }
  if (w == "REAL") return OraType::Number(63, -127);
  if (w == "DOUBLE" && tokens[pos].Is("PRECISION")) {
    ++pos;
    return OraType::Number(126, -127);
  }
  if (w == "DATE") return OraType::Date();
  if (w == "LONG") {
    if (tokens[pos].Is("RAW")) {
      ++pos;
      return OraType::LongRaw();
    }
    return OraType::Long();
  }
  if (w == "RAW") {
    if (!open()) Raise(906, {}, tokens[pos].offset);
    int size = number(1, 2000);
    close();
    return OraType::Raw(size);
  }
  if (w == "ROWID") return OraType::Rowid();
  if (w == "TIMESTAMP") {
    int fs = 6;
    if (open()) {
      fs = number(0, 9);
      close();
    }
    OraTypeCode kind = OraTypeCode::Timestamp;
    if (tokens[pos].Is("WITH")) {
      ++pos;
      bool local = tokens[pos].Is("LOCAL");
      if (local) ++pos;
      if (!tokens[pos].Is("TIME")) Raise(905, {}, tokens[pos].offset);
      ++pos;
      if (!tokens[pos].Is("ZONE")) Raise(905, {}, tokens[pos].offset);
      ++pos;
      kind = local ? OraTypeCode::TimestampLtz : OraTypeCode::TimestampTz;
    }
    return OraType::Timestamp(kind, fs);
  }
  if (w == "INTERVAL") {
    bool yearMonth = tokens[pos].Is("YEAR");
    if (!yearMonth && !tokens[pos].Is("DAY")) Raise(902, {}, tokens[pos].offset);
    ++pos;
    int leading = 2, fs = 6;
    if (open()) {
      leading = number(0, 9);
      close();
    }
    if (!tokens[pos].Is("TO")) Raise(905, {}, tokens[pos].offset);
    ++pos;
    if (!tokens[pos].Is(yearMonth ? "MONTH" : "SECOND")) Raise(905, {}, tokens[pos].offset);
    ++pos;
    // Only DAY TO SECOND has a second precision: INTERVAL DAY(3) TO SECOND(2) gives leading 3 and
    // fs 2.
    if (!yearMonth && open()) {
      fs = number(0, 9);
      close();
    }
    return yearMonth ? OraType::IntervalYm(leading) : OraType::IntervalDs(leading, fs);
  }
  if (w == "CLOB" || w == "NCLOB") return OraType::Clob(w == "NCLOB");
  if (w == "BLOB") return OraType::Blob();
  if (w == "BFILE") return OraType::Bfile();
  Raise(902, {}, t.offset);
}

}  // namespace ocisub
