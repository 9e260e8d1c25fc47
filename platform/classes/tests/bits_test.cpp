// TBits: growth on write, range errors, the first open bit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/classes/bits.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

// Bit 0 becomes the leftmost character and the string is Size() long, so one comparison checks the
// length and the bits together. An empty TBits gives an empty string.
std::string Pattern(const TBits& bits) {
  std::string s;
  for (int i = 0; i < bits.Size(); ++i) s += bits.Bits(i) ? '1' : '0';
  return s;
}

// The range is half-open: from 0 to 4 writes bits 0, 1, 2 and 3, and an empty TBits ends with size
// 4.
void SetRange(TBits& bits, int from, int to, bool value) {
  for (int i = from; i < to; ++i) bits.SetBits(i, value);
}

} // namespace

// A write to bit 5 of an empty TBits makes the size 6. Where 70 true bits shrink to 3 and grow to
// 72, the result must be 111 and 69 zeros, so old bits left in storage would show.
TEST(BitsTest, WritingPastTheEndGrowsAndShrinkingForgets) {
  struct Case {
    const char* name;
    std::function<void(TBits&)> action;
    std::string pattern;
  } cases[] = {
      {"set grows with false bits", [](TBits& b) { b.SetBits(5, true); }, "000001"},
      {"clearing past the end grows too", [](TBits& b) { b.SetBits(2, false); }, "000"},
      {"across a word boundary", [](TBits& b) { b.SetBits(63, true); b.SetBits(64, true); },
       std::string(63, '0') + "11"},
      {"shrinking keeps the low bits", [](TBits& b) { SetRange(b, 0, 4, true); b.SetSize(2); }, "11"},
      {"bits dropped by shrinking come back false",
       [](TBits& b) { SetRange(b, 0, 70, true); b.SetSize(3); b.SetSize(72); },
       "111" + std::string(69, '0')},
      {"shrinking to zero and growing",
       [](TBits& b) { SetRange(b, 0, 10, true); b.SetSize(0); b.SetSize(4); }, "0000"},
      {"clearing a bit", [](TBits& b) { SetRange(b, 0, 3, true); b.SetBits(1, false); }, "101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBits bits;
    c.action(bits);
    EXPECT_EQ(Pattern(bits), c.pattern);
  }
}

TEST(BitsTest, BadIndexesRaise) {
  struct Case {
    const char* name;
    std::function<void(TBits&)> action;
    const char* message;
  } cases[] = {
      {"read below zero", [](TBits& b) { b.Bits(-1); }, "Bits index out of range (-1)"},
      {"read at the size", [](TBits& b) { b.Bits(8); }, "Bits index out of range (8)"},
      {"write below zero", [](TBits& b) { b.SetBits(-3, true); }, "Bits index out of range (-3)"},
      {"negative size", [](TBits& b) { b.SetSize(-1); }, "Bits index out of range (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBits bits;
    // Writing bit 7 sets the size to 8, which makes 8 the first index past the end for the read
    // case.
    bits.SetBits(7, true);
    EXPECT_RAISES(EBitsError, c.action(bits), c.message);
    // A refused call must leave both size and bits as they were.
    EXPECT_EQ(Pattern(bits), "00000001");
  }
}

// With no false bit the answer equals Size(): 64 true bits give 64, the index at which the next
// write would grow the set.
TEST(BitsTest, OpenBitIsTheFirstFalseBitOrTheSize) {
  struct Case {
    const char* name;
    std::function<void(TBits&)> action;
    int openBit;
  } cases[] = {
      {"empty", [](TBits&) {}, 0},
      {"first bit free", [](TBits& b) { b.SetBits(3, true); }, 0},
      {"all set within a word", [](TBits& b) { SetRange(b, 0, 5, true); }, 5},
      {"a whole word set", [](TBits& b) { SetRange(b, 0, 64, true); }, 64},
      {"hole in the second word", [](TBits& b) { SetRange(b, 0, 70, true); b.SetBits(66, false); }, 66},
      {"all set across words", [](TBits& b) { SetRange(b, 0, 130, true); }, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBits bits;
    c.action(bits);
    EXPECT_EQ(bits.OpenBit(), c.openBit);
  }
}
