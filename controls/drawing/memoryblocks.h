// Zero-filled global memory blocks, byte comparisons and copies, and the
// integer minimum and maximum the drawing code uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnel::controls {

inline int32_t IntMax(int32_t a, int32_t b) { return b < a ? a : b; }
inline int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }

// nullptr for a size of 0 or less; else a zero-filled block of global memory.
void* AllocZeroedBlock(int32_t size);
// Frees a block (nothing for nullptr) and clears the pointer.
void FreeBlock(void*& p);
bool SameBytes(const void* p1, const void* p2, size_t length);
inline void* OffsetPointer(void* p, ptrdiff_t offset) { return static_cast<uint8_t*>(p) + offset; }
void CopyBytes(void* dest, const void* source, size_t count);

}  // namespace tarnel::controls
