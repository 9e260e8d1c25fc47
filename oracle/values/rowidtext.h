// The text forms of an Oracle ROWID: restricted, extended and universal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// The four parts of a physical ROWID.
struct TRowIdParts {
  uint32_t DataObject = 0;
  uint16_t File = 0;
  uint32_t Block = 0;
  uint16_t Row = 0;
};

// `count` bytes as base-64 digits, most significant first, after
// `leadingBits` zero bits (4 before 4 bytes, 2 before 2, 0 for a byte
// string, whose last digit is padded with zero bits on the right).
std::string RowIdDigits(const uint8_t* bytes, int count, int leadingBits);
// Restricted text ("BBBBBBBB.RRRR.FFFF") for data object 0, else extended.
std::string RowIdText(const TRowIdParts& parts);
// A universal ROWID's bytes (the first one 2): "*" and the rest in base 64.
std::string UniversalRowIdText(const std::vector<uint8_t>& bytes);
// The ROWID an 8.0 or 8.1 client left in its descriptor's data, as text.
// An 8.1 form of an unknown kind or byte count raises Exception.
std::string RowIdText80(const OCIRowidData80& data);
std::string RowIdText81(const OCIRowidData81& data);

}  // namespace tarnel::oracle
