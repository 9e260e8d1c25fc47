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

// Copies the zero-terminated text at `s`, terminator included, to `dest`
// when the terminator lies within the first `limit` bytes and the whole
// fits `room` bytes; false otherwise, `dest` then holding at most a prefix
// of the text. The text of a record is read on every step of a scan:
// measuring it while copying reads each byte once. The 16 bytes a step
// may run past the text, never past `readable`.
inline bool CopyTextWithin(char* dest, size_t room, const char* s, size_t limit, size_t readable) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (size_t n = 0; n + 16 <= readable; n += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
    if (zeros) {
      const size_t length = n + static_cast<size_t>(__builtin_ctz(zeros));
      if (length >= limit || length >= room) return false;
      // The rest as CopyBytes moves it and the terminator alone, not one
      // wide store ending on the terminator: a caller that reads the text
      // back at once (measures it) stalls on such a store.
      CopyBytes(dest + n, s + n, length - n);
      dest[length] = 0;
      return true;
    }
    // No terminator yet: the text is longer than what this step saw.
    if (n + 16 >= limit || n + 16 >= room) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + n), chunk);
  }
  return false;
#else
  const size_t length = TextLengthWithin(s, limit < readable ? limit : readable);
  if (length >= limit || length >= room || length >= readable) return false;
  std::memcpy(dest, s, length + 1);
  return true;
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
