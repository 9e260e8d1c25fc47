// Global memory blocks and byte helpers.
#include "controls/drawing/memoryblocks.h"

#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Hands out zeroed global memory, which FreeBlock must release, and wraps byte comparison and
// copying; a failed allocation throws instead of returning nullptr.
void* AllocZeroedBlock(int32_t size) {
  if (size <= 0) return nullptr;
  void* p = GlobalAlloc(GPTR, static_cast<SIZE_T>(size));
  if (!p) throw EOutOfMemory("Cannot allocate a block of " + std::to_string(size) + " bytes");
  return p;
}

void FreeBlock(void*& p) {
  if (!p) return;
  GlobalFree(p);
  p = nullptr;
}

bool SameBytes(const void* p1, const void* p2, size_t length) { return std::memcmp(p1, p2, length) == 0; }

// memmove, unlike memcpy, allows the two ranges to overlap.
void CopyBytes(void* dest, const void* source, size_t count) { std::memmove(dest, source, count); }

}  // namespace tarnel::controls
