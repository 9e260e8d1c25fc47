// Helpers shared by the data-access sources: invariant checks that name
// the unit they guard, unaligned access to record slots and their texts.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dataaccess/store/fielddesc.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textlength.h"

namespace tarnel::dataaccess {

// Raises EAssertionFailed "<message> (<unit>, line <n>)" when `condition`
// fails. The units are the names callers know the checks by: "MemData" for
// the record store and its values, "MemDS" for the dataset side.
#define DA_ASSERT(condition, message, unit)                                    \
  do {                                                                         \
    if (!(condition)) ::AssertionFailed((message), (unit), __LINE__);          \
  } while (0)

// Record slots sit at any byte offset; values are moved with memcpy so that
// no access depends on alignment.
template <class T>
inline T LoadSlot(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}
template <class T>
inline void StoreSlot(void* p, const T& value) {
  std::memcpy(p, &value, sizeof(T));
}

// Copies `n` bytes between buffers that do not overlap. Records and text
// values are copied on every step of a scan, and Wine's memcpy takes a
// slow path for such small sizes: this moves 16 bytes a step (the last
// step overlapping the one before), smaller sizes in two overlapping words.
inline void CopyBytes(void* dest, const void* source, size_t n) {
#if defined(__SSE2__)
  auto* d = static_cast<char*>(dest);
  const auto* s = static_cast<const char*>(source);
  if (n >= 16) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    if (i < n)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)));
  } else if (n >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    std::memcpy(d, &head, 4);
    std::memcpy(d + n - 4, &tail, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
#else
  std::memcpy(dest, source, n);
#endif
}

// The first byte of a dtString slot whose text lives in the string heap;
// the pointer follows it (see TData).
constexpr unsigned char kSpilledText = 0xFF;

inline bool IsSpilledText(const char* slot) { return static_cast<unsigned char>(slot[0]) == kSpilledText; }

// TData::SlotText, inline for the reads of a scan: the text of a
// top-level dtString field where it lies, in the slot or in the string heap.
inline const char* SlotTextOf(const TFieldDesc* field, const void* recBuf, size_t& length) {
  const char* slot = static_cast<const char*>(recBuf) + field->Offset;
  if (field->TextSpills && IsSpilledText(slot)) {
    const char* text = LoadSlot<const char*>(slot + 1);
    length = std::strlen(text);
    return text;
  }
  length = TextLengthWithin(slot, field->Size);
  return slot;
}

// Runs `body`, then `always` whether or not `body` raised (a finally block).
template <class Body, class Always>
void WithFinally(Body body, Always always) {
  try {
    body();
  } catch (...) {
    always();
    throw;
  }
  always();
}

}  // namespace tarnel::dataaccess
