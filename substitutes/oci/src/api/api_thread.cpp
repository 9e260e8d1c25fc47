// Exported: the thread package, portable threads for OCI programs: mutexes,
// thread-specific keys, thread ids and thread handles over Win32.
#include <memory>
#include <new>

#include "api/api_internal.h"
#include "platform/oci/ociapi.h"
#include "win32/winapi.h"

using namespace ocisub;

// Maps a portable thread API onto Win32: slim locks serve as mutexes, fiber-local slots as keys,
// and thread ids and kernel handles sit in small heap objects. Calls that take an owner handle go
// through ThreadCall, which checks that handle before the body runs, while Required turns null
// pointers into error 1084. An Init call allocates an object, the caller keeps the pointer, and
// the matching Destroy deletes it and nulls the pointer. A thread handle is filled by
// OCIThreadCreate or OCIThreadHandleGet and emptied by OCIThreadClose, after which it can be
// filled again.
struct OCIThreadMutex {
  SRWLOCK lock = SRWLOCK_INIT;
};

// A key is a fiber-local slot whose value is boxed with the key's
// destructor: the system calls the box's cleanup when a thread ends, and
// the destructor must still be known if the key was destroyed before.
struct OCIThreadKey {
  DWORD slot = FLS_OUT_OF_INDEXES;
  OCIThreadKeyDestFunc destroy = nullptr;
};

struct OCIThreadId {
  DWORD id = 0;  // 0: the null id
};

// A null thread means that the object holds no kernel handle. The calls that fill it insist on
// null first, since overwriting an open handle would leak it.
struct OCIThreadHandle {
  HANDLE thread = nullptr;
};

namespace {

// One box exists per thread and key, made by the first OCIThreadKeySet on that thread and owned by
// the slot from then on.
struct KeyBox {
  dvoid* value = nullptr;
  OCIThreadKeyDestFunc destroy = nullptr;
};

// Runs for each box still in a slot, at thread end or when FlsFree gives up the slot. A null value
// is not passed to the destructor, but its box is deleted all the same.
void WINAPI EndKeyBox(void* p) {
  auto* box = static_cast<KeyBox*>(p);
  if (box->value && box->destroy) box->destroy(box->value);
  delete box;
}

// The calls take an environment or a user session handle.
bool ValidOwner(const void* hndl) {
  Handle* h = LookupHandle(hndl);
  return h && (h->type == OCI_HTYPE_ENV || h->type == OCI_HTYPE_SESSION);
}

// The owner is checked inside Guarded and before the body, so a bad owner returns
// OCI_INVALID_HANDLE without any of the body's effects.
template <class Body>
sword ThreadCall(const void* hndl, OCIError* err, Body&& body) {
  return Guarded(err, [&](ErrorHandle&) -> sword {
    if (!ValidOwner(hndl)) return OCI_INVALID_HANDLE;
    return body();
  });
}

template <class T>
T& Required(T* p) {
  if (!p) Raise(1084);
  return *p;
}

struct StartArgs {
  void (*start)(dvoid*);
  dvoid* arg;
};

// Copies the arguments to its own stack and frees the heap block before calling start, so nothing
// is left over if start ends the thread itself and does not return.
DWORD WINAPI RunThread(void* p) {
  StartArgs args = *static_cast<StartArgs*>(p);
  delete static_cast<StartArgs*>(p);
  args.start(args.arg);
  return 0;
}

}  // namespace

extern "C" {

OCIAPI void OCIThreadProcessInit(void) {}

OCIAPI sword OCIThreadInit(dvoid* hndl, OCIError* err) {
  return ThreadCall(hndl, err, [] { return OCI_SUCCESS; });
}

OCIAPI sword OCIThreadTerm(dvoid* hndl, OCIError* err) {
  return ThreadCall(hndl, err, [] { return OCI_SUCCESS; });
}

OCIAPI boolean OCIThreadIsMulti(void) { return TRUE; }

OCIAPI sword OCIThreadMutexInit(dvoid* hndl, OCIError* err, OCIThreadMutex** mutex) {
  return ThreadCall(hndl, err, [&] {
    Required(mutex) = new OCIThreadMutex;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadMutexDestroy(dvoid* hndl, OCIError* err, OCIThreadMutex** mutex) {
  return ThreadCall(hndl, err, [&] {
    delete Required(mutex);
    *mutex = nullptr;
    return OCI_SUCCESS;
  });
}

// Blocks until the lock is free. A slim lock is not recursive: a thread that acquires the same
// mutex twice waits for itself forever.
OCIAPI sword OCIThreadMutexAcquire(dvoid* hndl, OCIError* err, OCIThreadMutex* mutex) {
  return ThreadCall(hndl, err, [&] {
    AcquireSRWLockExclusive(&Required(mutex).lock);
    return OCI_SUCCESS;
  });
}

// The calling thread must hold the mutex, because a slim lock does not check its owner.
OCIAPI sword OCIThreadMutexRelease(dvoid* hndl, OCIError* err, OCIThreadMutex* mutex) {
  return ThreadCall(hndl, err, [&] {
    ReleaseSRWLockExclusive(&Required(mutex).lock);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadKeyInit(dvoid* hndl, OCIError* err, OCIThreadKey** key, OCIThreadKeyDestFunc destFn) {
  return ThreadCall(hndl, err, [&] {
    Required(key);
    auto made = std::make_unique<OCIThreadKey>();
    // EndKeyBox is registered with the slot here, so the slot may hold only null or a KeyBox.
    // Until release below, the unique_ptr frees the key if no slot is left.
    made->slot = FlsAlloc(&EndKeyBox);
    if (made->slot == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
    made->destroy = destFn;
    *key = made.release();
    return OCI_SUCCESS;
  });
}

// The slot goes; values threads still hold are destroyed by the system, as
// freeing a fiber-local slot does.
OCIAPI sword OCIThreadKeyDestroy(dvoid* hndl, OCIError* err, OCIThreadKey** key) {
  return ThreadCall(hndl, err, [&] {
    OCIThreadKey* k = Required(key) ? *key : nullptr;
    if (!k) Raise(1084);
    FlsFree(k->slot);
    delete k;
    *key = nullptr;
    return OCI_SUCCESS;
  });
}

// A thread that has not set the key has no box and gets null, the same answer as for a value set
// to null.
OCIAPI sword OCIThreadKeyGet(dvoid* hndl, OCIError* err, OCIThreadKey* key, dvoid** pValue) {
  return ThreadCall(hndl, err, [&] {
    auto* box = static_cast<KeyBox*>(FlsGetValue(Required(key).slot));
    Required(pValue) = box ? box->value : nullptr;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadKeySet(dvoid* hndl, OCIError* err, OCIThreadKey* key, dvoid* value) {
  return ThreadCall(hndl, err, [&] {
    OCIThreadKey& k = Required(key);
    auto* box = static_cast<KeyBox*>(FlsGetValue(k.slot));
    if (!box) {
      auto made = std::make_unique<KeyBox>();
      made->destroy = k.destroy;
      // The box stays with the unique_ptr until the slot has accepted it, so a failed call frees
      // it here and a successful one leaves it to EndKeyBox.
      if (!FlsSetValue(k.slot, made.get())) throw std::bad_alloc();
      box = made.release();
    }
    box->value = value;  // replacing a value does not destroy the old one
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadIdInit(dvoid* hndl, OCIError* err, OCIThreadId** tid) {
  return ThreadCall(hndl, err, [&] {
    Required(tid) = new OCIThreadId;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadIdDestroy(dvoid* hndl, OCIError* err, OCIThreadId** tid) {
  return ThreadCall(hndl, err, [&] {
    delete Required(tid);
    *tid = nullptr;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadIdSet(dvoid* hndl, OCIError* err, OCIThreadId* tidDest, OCIThreadId* tidSrc) {
  return ThreadCall(hndl, err, [&] {
    Required(tidDest).id = Required(tidSrc).id;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadIdSetNull(dvoid* hndl, OCIError* err, OCIThreadId* tid) {
  return ThreadCall(hndl, err, [&] {
    Required(tid).id = 0;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadIdGet(dvoid* hndl, OCIError* err, OCIThreadId* tid) {
  return ThreadCall(hndl, err, [&] {
    Required(tid).id = GetCurrentThreadId();
    return OCI_SUCCESS;
  });
}

// Ids compare by number, so two null ids count as the same.
OCIAPI sword OCIThreadIdSame(dvoid* hndl, OCIError* err, OCIThreadId* tid1, OCIThreadId* tid2, boolean* result) {
  return ThreadCall(hndl, err, [&] {
    Required(result) = Required(tid1).id == Required(tid2).id;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadIdNull(dvoid* hndl, OCIError* err, OCIThreadId* tid, boolean* result) {
  return ThreadCall(hndl, err, [&] {
    Required(result) = Required(tid).id == 0;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadHndInit(dvoid* hndl, OCIError* err, OCIThreadHandle** thnd) {
  return ThreadCall(hndl, err, [&] {
    Required(thnd) = new OCIThreadHandle;
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadHndDestroy(dvoid* hndl, OCIError* err, OCIThreadHandle** thnd) {
  return ThreadCall(hndl, err, [&] {
    OCIThreadHandle* h = Required(thnd);
    if (h && h->thread) CloseHandle(h->thread);
    delete h;
    *thnd = nullptr;
    return OCI_SUCCESS;
  });
}

// Starts `start(arg)` on a new thread; `tid` and `tHnd` may be null, and
// without a handle the thread cannot be joined.
OCIAPI sword OCIThreadCreate(dvoid* hndl, OCIError* err, void (*start)(dvoid*), dvoid* arg, OCIThreadId* tid,
                             OCIThreadHandle* tHnd) {
  return ThreadCall(hndl, err, [&] {
    if (!start) Raise(1084);
    if (tHnd && tHnd->thread) Raise(1084);  // still holds a thread not closed
    auto args = std::make_unique<StartArgs>(StartArgs{start, arg});
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &RunThread, args.get(), 0, &id);
    if (!thread) throw std::bad_alloc();
    // The new thread owns the block now and may already have deleted it. Releasing only drops the
    // pointer; had CreateThread failed, the unique_ptr would still free the block.
    args.release();
    if (tid) tid->id = id;
    if (tHnd) tHnd->thread = thread;
    else CloseHandle(thread);
    return OCI_SUCCESS;
  });
}

// Waits without a time limit and leaves the handle open, so OCIThreadClose or OCIThreadHndDestroy
// must still follow.
OCIAPI sword OCIThreadJoin(dvoid* hndl, OCIError* err, OCIThreadHandle* tHnd) {
  return ThreadCall(hndl, err, [&] {
    OCIThreadHandle& h = Required(tHnd);
    if (!h.thread) Raise(1084);
    if (GetThreadId(h.thread) == GetCurrentThreadId()) Raise(1084);  // would wait for itself
    WaitForSingleObject(h.thread, INFINITE);
    return OCI_SUCCESS;
  });
}

OCIAPI sword OCIThreadClose(dvoid* hndl, OCIError* err, OCIThreadHandle* tHnd) {
  return ThreadCall(hndl, err, [&] {
    OCIThreadHandle& h = Required(tHnd);
    if (!h.thread) Raise(1084);
    CloseHandle(h.thread);
    h.thread = nullptr;
    return OCI_SUCCESS;
  });
}

// The calling thread's own handle, which OCIThreadClose closes again.
OCIAPI sword OCIThreadHandleGet(dvoid* hndl, OCIError* err, OCIThreadHandle* tHnd) {
  return ThreadCall(hndl, err, [&] {
    OCIThreadHandle& h = Required(tHnd);
    if (h.thread) Raise(1084);
    HANDLE self = nullptr;
    // GetCurrentThread returns a pseudo handle that means the caller in whichever thread uses it.
    // Duplicating it gives a real handle that other threads can wait on.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      throw std::bad_alloc();
    h.thread = self;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
