// Allocation failures on demand: the test hook arms them so that tests can
// watch every export keep an out-of-memory failure inside the library.
#pragma once

#include <cstddef>

namespace ocisub {

// The calling thread's next `count` allocations inside the library fail
// (one thread at a time: arming takes them from any other thread).
void ArmAllocationFaults(unsigned count);

// Whether the calling thread's next allocation is to fail (uses one up).
bool TakeAllocationFault() noexcept;

}  // namespace ocisub
