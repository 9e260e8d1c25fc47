// A value of its own for each thread that asks, made on the thread's first
// ask and destroyed when the thread ends. For values read on hot paths:
// the compiler's thread_local is emulated here, and each read of one takes
// a lock and a key lookup, where the system's fiber-local slot is a look
// into the thread's own block.
#pragma once

#include <new>

#include "platform/win32.h"

template <class T>
class TThreadSlot {
public:
  TThreadSlot() : FIndex(FlsAlloc(&Destroy)) {}
  ~TThreadSlot() {
    if (FIndex != FLS_OUT_OF_INDEXES) FlsFree(FIndex);
  }
  TThreadSlot(const TThreadSlot&) = delete;
  TThreadSlot& operator=(const TThreadSlot&) = delete;

  // The calling thread's value; std::bad_alloc when the system has no slot
  // or memory left. Leaves the thread's last error as it was.
  T& Get() {
    const DWORD error = GetLastError();
    void* p = FIndex == FLS_OUT_OF_INDEXES ? nullptr : FlsGetValue(FIndex);
    if (!p) p = Make();
    SetLastError(error);
    return *static_cast<T*>(p);
  }

private:
  void* Make() {
    if (FIndex == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
    T* value = new T();
    if (!FlsSetValue(FIndex, value)) {
      delete value;
      throw std::bad_alloc();
    }
    return value;
  }
  static void WINAPI Destroy(void* p) { delete static_cast<T*>(p); }
  DWORD FIndex;
};
