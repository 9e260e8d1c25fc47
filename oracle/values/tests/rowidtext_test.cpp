// The three text forms of a ROWID.
#include "oracle/values/rowidtext.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::oracle;

namespace {

// Checks ROWID texts built from four numbers, from raw bytes and from client descriptors against
// fixed strings. Sample values recur across the tests, so the different routes must agree on one
// text. Malformed descriptors must raise an Exception whose message gives the kind and the byte
// count.
TEST(RowIdText, PhysicalForms) {
  struct Case {
    const char* name;
    // A zero first number selects the restricted form: third, fourth and second number in hex.
    // Otherwise the four are written in order as 6, 3, 6 and 3 base-64 digits: 30000 is 7*4096 +
    // 20*64 + 48, hence AAAHUw.
    TRowIdParts parts;
    const char* text;
  } cases[] = {
      {"restricted", {0, 4, 0x1A2, 3}, "000001A2.0003.0004"},
      {"extended", {1, 1, 1, 0}, "AAAAABAABAAAAABAAA"},
      {"extended with every digit used", {0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFF}, "D/////P//D/////P//"},
      {"extended mixed", {30000, 4, 1234, 17}, "AAAHUwAAEAAAATSAAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowIdText(c.parts), c.text);
  }
}

TEST(RowIdText, UniversalForm) {
  EXPECT_EQ(UniversalRowIdText({2, 1, 2, 3}), "*AQID");
  // 0xFF splits into 63 and two leftover bits, which four zero bits extend to 48, hence "/w".
  EXPECT_EQ(UniversalRowIdText({2, 0xFF}), "*/w") << "the last digit is padded on the right";
  EXPECT_EQ(UniversalRowIdText({2}), "*");
}

// The ROWID data 8.0 and 8.1 clients leave in their descriptors.
TEST(RowIdText, DescriptorForms) {
  EXPECT_EQ(RowIdText80({0, 4, 0x1A2, 3}), "000001A2.0003.0004");
  EXPECT_EQ(RowIdText80({30000, 4, 1234, 17}), "AAAHUwAAEAAAATSAAR");
  struct Case {
    const char* name;
    // Physical data is 13 bytes, high byte first: the kind, then numbers of 4, 2, 4 and 2 bytes.
    // 0x75, 0x30 is 30000.
    std::vector<uint8_t> bytes;
    const char* text;
  } cases[] = {
      {"restricted", {1, 0, 0, 0, 0, 0, 4, 0, 0, 0x01, 0xA2, 0, 3}, "000001A2.0003.0004"},
      {"extended", {1, 0, 0, 0x75, 0x30, 0, 4, 0, 0, 0x04, 0xD2, 0, 17}, "AAAHUwAAEAAAATSAAR"},
      {"universal", {2, 1, 2, 3}, "*AQID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIRowidData81 data{};
    data.byteCount = static_cast<ub2>(c.bytes.size());
    std::memcpy(data.bytes, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(RowIdText81(data), c.text);
  }
  OCIRowidData81 unknown{};
  // The length of a physical ROWID, so only the kind can cause the rejection.
  unknown.byteCount = 13;
  unknown.bytes[0] = 7;
  EXPECT_RAISES(Exception, RowIdText81(unknown), "ROWID descriptor of unknown form: kind 7, 13 bytes");
  OCIRowidData81 cut{};
  cut.byteCount = 5;
  cut.bytes[0] = OCI_ROWID81_PHYSICAL;
  EXPECT_RAISES(Exception, RowIdText81(cut), "ROWID descriptor of unknown form: kind 1, 5 bytes");
  OCIRowidData81 tooLong{};
  tooLong.byteCount = OCI_ROWID81_MAX_BYTES + 1;
  tooLong.bytes[0] = OCI_ROWID81_UNIVERSAL;
  EXPECT_RAISES(Exception, RowIdText81(tooLong), "ROWID descriptor of unknown form: kind 2, 257 bytes");
}

} // namespace
