// The armed allocation failures, counted per thread so that a test arming
// them never disturbs another thread's work.
#include "allocfault.h"

namespace ocisub {

namespace {
thread_local unsigned tFailingAllocations = 0;
}

void ArmAllocationFaults(unsigned count) { tFailingAllocations = count; }

bool TakeAllocationFault() noexcept {
  if (tFailingAllocations == 0) return false;
  --tFailingAllocations;
  return true;
}

}  // namespace ocisub
