// Per-thread values of the library without the compiler's thread_local.
// The library is a DLL whose threads come and go under the caller's
// control; the compiler's emulated thread-local storage of a thread that
// ended could still be reached, and its memory reused (a page fault in a
// break test that starts a thread per statement). A fiber-local slot of the
// system is cleared by the system: the value is made on a thread's first
// use and destroyed when that thread ends.
#pragma once

#include <windows.h>

#include <new>

namespace ocisub {

template <class T>
class ThreadSlot {
public:
  ThreadSlot() : FIndex(FlsAlloc(&Destroy)) {}
  ~ThreadSlot() {
    if (FIndex != FLS_OUT_OF_INDEXES) FlsFree(FIndex);
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  // The calling thread's value; std::bad_alloc when no slot or memory is left.
  T& Get() {
    if (FIndex == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
    void* p = FlsGetValue(FIndex);
    if (!p) {
      p = new T();
      if (!FlsSetValue(FIndex, p)) {
        delete static_cast<T*>(p);
        throw std::bad_alloc();
      }
    }
    return *static_cast<T*>(p);
  }

private:
  static void WINAPI Destroy(void* p) { delete static_cast<T*>(p); }
  DWORD FIndex;
};

}  // namespace ocisub
