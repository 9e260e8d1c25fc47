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
  ThreadSlot() : FIndex(FlsAlloc(&Destroy)), FFast(TlsAlloc()) {}
  ~ThreadSlot() {
    // The fiber-local values go first: freeing the thread-local slot then
    // clears what every thread kept of them.
    if (FIndex != FLS_OUT_OF_INDEXES) FlsFree(FIndex);
    if (FFast != TLS_OUT_OF_INDEXES) TlsFree(FFast);
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  // The calling thread's value; std::bad_alloc when no slot or memory is left.
  T& Get() {
    // Asked for at every stored function called from SQL, row by row: a
    // thread-local slot is read in one step, where the system's lookup of
    // a fiber-local value goes through three libraries.
    if (FFast != TLS_OUT_OF_INDEXES) {
      if (void* p = TlsGetValue(FFast)) return static_cast<Holder*>(p)->value;
    }
    if (FIndex == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
    auto* holder = static_cast<Holder*>(FlsGetValue(FIndex));
    if (!holder) {
      holder = new Holder{T(), FFast};
      if (!FlsSetValue(FIndex, holder)) {
        delete holder;
        throw std::bad_alloc();
      }
    }
    if (FFast != TLS_OUT_OF_INDEXES) TlsSetValue(FFast, holder);
    return holder->value;
  }

private:
  struct Holder {
    T value;
    DWORD fast;  // the thread-local slot that may point at it
  };
  // Runs on the ending thread (or, from FlsFree, on the freeing one for
  // every thread): the thread's quick pointer must not outlive the value.
  static void WINAPI Destroy(void* p) {
    auto* holder = static_cast<Holder*>(p);
    if (holder->fast != TLS_OUT_OF_INDEXES && TlsGetValue(holder->fast) == holder) TlsSetValue(holder->fast, nullptr);
    delete holder;
  }
  DWORD FIndex;
  DWORD FFast;
};

}  // namespace ocisub
