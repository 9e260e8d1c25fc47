// Writing ROWIDs as text.
#include "oracle/values/rowidtext.h"

#include <cstdio>

#include "platform/rtl/exceptions.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

namespace {

// Turns ROWID parts or descriptor bytes into Oracle's text forms. RowIdText80 and RowIdText81
// unpack the client's structures and pass them to RowIdText or UniversalRowIdText, which build on
// RowIdDigits. A digit's value is its position in this alphabet, so the order must not change.
const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Four zero bits and 32 value bits make 36, exactly six digits: 1 gives AAAAAB.
std::string Digits32(uint32_t value) {
  uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  return RowIdDigits(b, 4, 4);
}

// Two zero bits and 16 value bits make exactly three digits.
std::string Digits16(uint16_t value) {
  uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
  return RowIdDigits(b, 2, 2);
}

} // namespace

std::string RowIdDigits(const uint8_t* bytes, int count, int leadingBits) {
  std::string text;
  uint32_t acc = 0;
  int bits = leadingBits;  // the leading zero bits are already in acc
  for (int i = 0; i < count; ++i) {
    acc = (acc << 8) | bytes[i];
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      text += kDigits[(acc >> bits) & 63];
    }
    // Keeps just the bits not yet written, fewer than six, so the next shift cannot overflow.
    acc &= (1u << bits) - 1;
  }
  // The single byte FF without leading bits gives / and then w, from the last two bits padded to
  // 110000.
  if (bits > 0) text += kDigits[(acc << (6 - bits)) & 63];
  return text;
}

std::string RowIdText(const TRowIdParts& parts) {
  if (parts.DataObject == 0) {
    char text[24];
    // The restricted form puts the row before the file, unlike the extended one.
    std::snprintf(text, sizeof text, "%08X.%04X.%04X", parts.Block, static_cast<unsigned>(parts.Row),
                  static_cast<unsigned>(parts.File));
    return text;
  }
  return Digits32(parts.DataObject) + Digits16(parts.File) + Digits32(parts.Block) + Digits16(parts.Row);
}

std::string UniversalRowIdText(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "*";
  return "*" + RowIdDigits(bytes.data() + 1, static_cast<int>(bytes.size()) - 1, 0);
}

std::string RowIdText80(const OCIRowidData80& data) {
  return RowIdText(TRowIdParts{data.objectNumber, data.fileNumber, data.blockNumber, data.rowNumber});
}

std::string RowIdText81(const OCIRowidData81& data) {
  const int count = data.byteCount;
  const uint8_t kind = count > 0 ? data.bytes[0] : 0;
  if (kind == OCI_ROWID81_UNIVERSAL && count <= OCI_ROWID81_MAX_BYTES)
    return UniversalRowIdText(std::vector<uint8_t>(data.bytes, data.bytes + count));
  // The kind byte, data object (4), file (2), block (4) and row (2) need 13 bytes, stored most
  // significant first.
  if (kind != OCI_ROWID81_PHYSICAL || count < 13)
    throw Exception("ROWID descriptor of unknown form: kind " + std::to_string(kind) + ", " + std::to_string(count) +
                    " bytes");
  auto big = [&data](int at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | data.bytes[at + i];
    return value;
  };
  return RowIdText(TRowIdParts{big(1, 4), static_cast<uint16_t>(big(5, 2)), big(7, 4), static_cast<uint16_t>(big(11, 2))});
}

}  // namespace tarnel::oracle
