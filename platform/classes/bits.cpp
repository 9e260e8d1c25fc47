// TBits.
#include "platform/classes/bits.h"

#include "platform/classes/lists_internal.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"

namespace {
// Packs bits into 64-bit words, bit i at position i % 64 of word i / 64, and keeps the unused bits
// of the last word zero so that growing uncovers only false bits.
constexpr int kWordBits = 64;
}

IMPLEMENT_CLASS(TBits)

TBits::~TBits() = default;

void TBits::Error(int index) { throw EBitsError(ListErrorText("Bits index out of range", index)); }

void TBits::SetSize(int value) {
  if (value < 0) Error(value);
  if (value == FSize) return;
  // Rounds up to whole words: 64 bits take one, 65 take two.
  FWords.resize((static_cast<size_t>(value) + kWordBits - 1) / kWordBits, 0);
  // Clear the bits past the new end of the last word, so that they do
  // not come back when the array grows again.
  if (int tail = value % kWordBits)
    FWords.back() &= (uint64_t{1} << tail) - 1;
  FSize = value;
}

bool TBits::Bits(int index) const {
  if (index < 0 || index >= FSize) Error(index);
  return (FWords[static_cast<size_t>(index / kWordBits)] >> (index % kWordBits)) & 1u;
}

void TBits::SetBits(int index, bool value) {
  if (index < 0) Error(index);
  if (index >= FSize) {
    // The size needed, index + 1, would overflow an int.
    if (index == 0x7FFFFFFF) Error(index);
    SetSize(index + 1);
  }
  uint64_t mask = uint64_t{1} << (index % kWordBits);
  uint64_t& word = FWords[static_cast<size_t>(index / kWordBits)];
  word = value ? (word | mask) : (word & ~mask);
}

int TBits::OpenBit() const {
  for (size_t w = 0; w < FWords.size(); ++w) {
    if (FWords[w] == ~uint64_t{0}) continue;
    uint64_t word = FWords[w];
    int bit = 0;
    while (word & 1u) {
      word >>= 1;
      ++bit;
    }
    int index = static_cast<int>(w) * kWordBits + bit;
    // The first zero may lie past the end: three set bits make the word 7, and the scan stops at
    // 3, which is FSize.
    return index < FSize ? index : FSize;
  }
  return FSize;
}
