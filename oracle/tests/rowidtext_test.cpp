// The three text forms of a ROWID.
#include "oracle/rowidtext.h"

#include <gtest/gtest.h>

namespace {

// Compares the text forms of physical and universal ROWIDs with fixed expected strings.
TEST(RowIdText, PhysicalForms) {
  struct Case {
    const char* name;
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
    // In the mixed case 30000 is 7 * 4096 + 20 * 64 + 48, which gives the digits H, U and w.
    EXPECT_EQ(RowIdText(c.parts), c.text);
  }
}

TEST(RowIdText, UniversalForm) {
  // The leading 2 is left out; the bytes 1, 2, 3 split into the six-bit groups 0, 16, 8, 3,
  // written AQID.
  EXPECT_EQ(UniversalRowIdText({2, 1, 2, 3}), "*AQID");
  EXPECT_EQ(UniversalRowIdText({2, 0xFF}), "*/w") << "the last digit is padded on the right";
  EXPECT_EQ(UniversalRowIdText({2}), "*");
}

} // namespace
