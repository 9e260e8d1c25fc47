// The length of a zero-terminated text, 16 bytes a step: texts of records
// are measured on every read, and Wine's strlen and memchr go a byte at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The length of the text at `s` that ends at its first zero or at `limit`.
// Aligned loads never cross into a page the text does not touch; the bytes
// before `s` in the first block are masked off.
inline size_t TextLengthWithin(const char* s, size_t limit) {
#if defined(__SSE2__)
  if (limit == 0) return 0;
  const auto start = reinterpret_cast<uintptr_t>(s);
  const char* block = reinterpret_cast<const char*>(start & ~uintptr_t(15));
  const __m128i zero = _mm_setzero_si128();
  unsigned mask = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
  mask &= ~0u << (start & 15);
  for (;;) {
    if (mask) {
      const size_t at = static_cast<size_t>(block - s) + static_cast<size_t>(__builtin_ctz(mask));
      return at < limit ? at : limit;
    }
    block += 16;
    if (static_cast<size_t>(block - s) >= limit) return limit;
    mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
  }
#else
  const void* zero = std::memchr(s, 0, limit);
  return zero ? static_cast<size_t>(static_cast<const char*>(zero) - s) : limit;
#endif
}

// The length of the text at `s`, which ends at its first zero.
inline size_t TextLength(const char* s) { return TextLengthWithin(s, SIZE_MAX); }
