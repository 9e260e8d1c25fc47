// TBits: a growable array of bits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/object.h"

// An array of Size bits, all false when created or grown. Setting a bit past
// the end grows the array to hold it; reading past the end, or any negative
// index or size, raises EBitsError "Bits index out of range (<index>)".
class TBits : public TObject {
  DECLARE_CLASS(TBits, TObject)
public:
  TBits() = default;
  ~TBits() override;

  int Size() const { return FSize; }
  // Bits dropped by shrinking read false when the array grows again.
  void SetSize(int value);
  bool Bits(int index) const;
  void SetBits(int index, bool value);
  // The index of the first false bit; Size() when every bit is set.
  int OpenBit() const;

private:
  [[noreturn]] static void Error(int index);

  std::vector<uint64_t> FWords;
  int FSize = 0;
};
