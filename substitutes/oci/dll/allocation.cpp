// The library's own operator new: the standard allocation, failing when the
// test hook armed a failure, and counted for the allocation counter. Only the DLLs carry it (libstdc++ is linked in
// statically, so it serves the library's code alone); programs that link the
// library's objects keep their own allocator.
#include <cstdlib>
#include <new>

#include "errors/allocfault.h"

namespace {

void* Allocate(std::size_t size) {
  if (ocisub::TakeAllocationFault()) throw std::bad_alloc();
  if (size == 0) size = 1;
  ocisub::CountAllocation(size);
  while (true) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
