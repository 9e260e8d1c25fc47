// Allocation failures on demand: the test hook arms them so that tests can
// watch every export keep an out-of-memory failure inside the library. And
// the bytes allocated, which tests read to bound the work a call does.
#pragma once

#include <cstddef>

namespace ocisub {

// The calling thread's next `count` allocations inside the library fail
// (one thread at a time: arming takes them from any other thread).
void ArmAllocationFaults(unsigned count);

// Whether the calling thread's next allocation is to fail (uses one up).
bool TakeAllocationFault() noexcept;

// Counts an allocation of `size` bytes made by the library's operator new.
void CountAllocation(std::size_t size) noexcept;
// The bytes the library's operator new has handed out since the library
// was loaded, on every thread: a measure of the work a call does.
unsigned long long AllocatedBytes() noexcept;

}  // namespace ocisub
