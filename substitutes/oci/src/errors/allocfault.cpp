// The armed allocation failures, counted for the thread that armed them so
// that a test arming them never disturbs another thread's work; and the
// bytes allocated, counted for every thread.
//
// No thread_local here: every allocation of every thread asks, also while a
// thread ends, after the compiler's emulated thread-local storage of that
// thread was freed; reading it then faulted (a break from another thread
// whose worker had just ended). Two atomics ask nothing of the thread.
#include "errors/allocfault.h"

#include <atomic>

#include <windows.h>

namespace ocisub {

namespace {
std::atomic<unsigned> gFailingAllocations{0};
std::atomic<DWORD> gArmedThread{0};
std::atomic<unsigned long long> gAllocatedBytes{0};
}  // namespace

void ArmAllocationFaults(unsigned count) {
  gFailingAllocations = 0;
  gArmedThread = GetCurrentThreadId();
  gFailingAllocations = count;
}

bool TakeAllocationFault() noexcept {
  if (gFailingAllocations.load(std::memory_order_relaxed) == 0) return false;
  if (gArmedThread.load() != GetCurrentThreadId()) return false;
  unsigned left = gFailingAllocations.load();
  while (left != 0 && !gFailingAllocations.compare_exchange_weak(left, left - 1)) {
  }
  return left != 0;
}

void CountAllocation(std::size_t size) noexcept { gAllocatedBytes.fetch_add(size, std::memory_order_relaxed); }

unsigned long long AllocatedBytes() noexcept { return gAllocatedBytes.load(std::memory_order_relaxed); }

}  // namespace ocisub
