// Threads, the Synchronize queue and the synchronisation objects.
#include "platform/classes/threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <process.h>

// Runs worker threads on Win32, lets them hand calls to one main thread, and wraps critical
// sections, events and mutexes. A worker's call becomes a request in a process-wide queue, and the
// worker sleeps until CheckSynchronize on the main thread has run it and stored any exception.
// OnTerminate travels the same way, so a thread with that handler ends only while the main thread
// serves the queue, which WaitForEnd does as it waits. InitThreadSynchronization has to run before
// a worker queues a call.
IMPLEMENT_CLASS(TThread)
IMPLEMENT_CLASS(TCriticalSection)
IMPLEMENT_CLASS(THandleObject)
IMPLEMENT_CLASS(TEvent)
IMPLEMENT_CLASS(TSimpleEvent)
IMPLEMENT_CLASS(TMutex)

// --- The Synchronize queue --------------------------------------------------

namespace {

// One queued call. It lives on the waiting worker's stack, so the queue's pointer to it is good
// only until Done is set.
struct TSyncRequest {
  TThreadMethod Method;
  std::exception_ptr Error;
  bool Done = false;
};

struct TSyncState {
  // Guards Queue, Wake and the Done flag of each request; the two atomics below are read without
  // it.
  std::mutex Lock;
  std::condition_variable Done;
  std::deque<TSyncRequest*> Queue;
  std::function<void()> Wake;
  // Auto-reset: set when a request is queued, so the main thread can wait for
  // requests together with other handles.
  HANDLE Signal = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> MainThread{0};
  std::atomic<bool> MultiThread{false};
};

// The local static is built on first use, so static initialisers in other files can call in
// whatever their order.
TSyncState& Sync() {
  static TSyncState state;
  return state;
}

// Before set-up MainThread is 0, which is no thread's ID, so the answer is false everywhere.
bool OnMainThread() { return GetCurrentThreadId() == Sync().MainThread; }

} // namespace

void InitThreadSynchronization() { Sync().MainThread = GetCurrentThreadId(); }

uint32_t MainThreadID() { return Sync().MainThread; }

bool IsMultiThread() { return Sync().MultiThread; }

void SetMultiThread(bool value) { Sync().MultiThread = value; }

std::function<void()> SetWakeMainThread(std::function<void()> hook) {
  TSyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.Lock);
  std::swap(s.Wake, hook);
  return hook;
}

bool CheckSynchronize(uint32_t timeoutMs) {
  TSyncState& s = Sync();
  if (!OnMainThread())
    throw EThread("CheckSynchronize called from thread " + std::to_string(GetCurrentThreadId()) +
                  ", which is not the main thread");
  // The signal may be left over from requests already served, and the queue is looked at even
  // after a timeout, so the result depends on the queue and not on this wait.
  if (timeoutMs != 0) WaitForSingleObject(s.Signal, timeoutMs);
  std::deque<TSyncRequest*> pending;
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    // Taking the whole queue lets the methods run without the lock; requests added meanwhile stay
    // for the next call.
    pending.swap(s.Queue);
  }
  for (TSyncRequest* request : pending) {
    try {
      request->Method();
    } catch (...) {
      // Kept for the worker to raise again, so one failing method does not stop the rest of the
      // batch.
      request->Error = std::current_exception();
    }
    // Error is written before Done, and Done changes under the lock the worker tests it with. Once
    // Done is set the worker may return and destroy the request, so nothing may touch it after
    // this block.
    std::lock_guard<std::mutex> guard(s.Lock);
    request->Done = true;
  }
  if (!pending.empty()) s.Done.notify_all();
  return !pending.empty();
}

void TThread::Synchronize(TThread* thread, TThreadMethod method) {
  TSyncState& s = Sync();
  if (OnMainThread()) {
    // Queuing here would make the main thread wait for itself.
    method();
    return;
  }
  if (s.MainThread == 0)
    throw EThread("Synchronize called before the main thread was set up (InitThreadSynchronization)");
  TSyncRequest request{std::move(method)};
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Queue.push_back(&request);
    // Copied under the lock but called after its release, so the hook can itself call
    // SetWakeMainThread without a deadlock.
    wake = s.Wake;
  }
  SetEvent(s.Signal);
  if (wake) wake();
  std::unique_lock<std::mutex> lock(s.Lock);
  // The test of Done filters out spurious wake-ups and those meant for other workers; returning
  // early would destroy a request still in use.
  s.Done.wait(lock, [&] { return request.Done; });
  lock.unlock();
  if (request.Error) std::rethrow_exception(request.Error);
}

// --- TThread ------------------------------------------------------------------

TThread::TThread() {
  unsigned id = 0;
  uintptr_t h = _beginthreadex(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &id);
  if (h == 0) RaiseLastOSError("_beginthreadex");
  FHandle = reinterpret_cast<void*>(h);
  FThreadID = id;
}

TThread::~TThread() {
  if (!FHandle) return;
  if (!FStarted) {
    // Never started (or a derived constructor threw): let the system thread
    // end without running anything.
    FNeverRun = true;
    // ThreadProc sees FNeverRun and returns before the virtual Execute call. The wait keeps the
    // object alive until the flag has been read.
    ResumeThread(FHandle);
    WaitForSingleObject(FHandle, INFINITE);
  } else if (!FFinished && GetCurrentThreadId() != FThreadID) {
    // Skipped for a finished thread, and for a thread deleting its own object, which would
    // otherwise wait for itself for ever.
    Terminate();
    WaitForEnd();
  }
  CloseHandle(FHandle);
}

void TThread::Start() {
  if (FStarted.exchange(true))
    throw EThread("Cannot start thread " + ClassName() + " " + std::to_string(FThreadID) +
                  ": it was started already");
  // Set before the resume, so the new thread already sees it.
  Sync().MultiThread = true;
  if (ResumeThread(FHandle) == static_cast<DWORD>(-1)) {
    // Back to never started, so the destructor takes the path that ends the thread without running
    // Execute.
    FStarted = false;
    RaiseLastOSError("ResumeThread");
  }
}

unsigned __stdcall TThread::ThreadProc(void* self) {
  TThread* thread = static_cast<TThread*>(self);
  if (thread->FNeverRun) return 0;
  // A Terminate before Start skips Execute, but OnTerminate still runs.
  if (!thread->FTerminated) {
    try {
      thread->Execute();
    } catch (...) {
      thread->FFatalException = std::current_exception();
    }
  }
  // Both values are read before OnTerminate runs, so a change made in that handler has no effect
  // here.
  bool freeThread = thread->FFreeOnTerminate;
  int result = thread->FReturnValue;
  try {
    thread->DoTerminate();
  } catch (...) {
    if (!thread->FFatalException) thread->FFatalException = std::current_exception();
  }
  // From here on another thread may delete the object, so the rest relies on the local copies.
  thread->FFinished = true;
  if (freeThread) delete thread;
  return static_cast<unsigned>(result);
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

void TThread::WaitForEnd() {
  HANDLE handle = FHandle;
  if (!OnMainThread()) {
    WaitForSingleObject(handle, INFINITE);
    return;
  }
  // The thread handle comes first because the lowest signalled index is reported, so the end of
  // the thread wins over a pending signal.
  HANDLE handles[2] = {handle, Sync().Signal};
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return;
    if (r == WAIT_OBJECT_0 + 1) {
      // The wait has already reset the signal, so the queue is served without a further timeout.
      CheckSynchronize();
    } else if (r == WAIT_OBJECT_0 + 2) {
      MSG msg;  // delivers the messages other threads sent to our windows
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    } else {
      RaiseLastOSError("MsgWaitForMultipleObjects (thread " + std::to_string(FThreadID) + ")");
    }
  }
}

int TThread::WaitFor() {
  std::string name = ClassName() + " " + std::to_string(FThreadID);
  if (!FStarted) throw EThread("Cannot wait for thread " + name + ": it was never started");
  if (GetCurrentThreadId() == FThreadID) throw EThread("Thread " + name + " cannot wait for itself");
  if (FFreeOnTerminate)
    throw EThread("Cannot wait for thread " + name + ": it frees itself when it ends");
  WaitForEnd();
  DWORD code = 0;
  // The exit code is what ThreadProc returned: a ReturnValue of -1 travels as 4294967295 and casts
  // back to -1.
  GetExitCodeThread(FHandle, &code);
  return static_cast<int>(code);
}

void TThread::SetPriority(TThreadPriority value) {
  // Indexed by TThreadPriority, so the order must match the enum: tpNormal is 3 and picks
  // THREAD_PRIORITY_NORMAL.
  static const int priorities[] = {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST,
                                   THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                   THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                   THREAD_PRIORITY_TIME_CRITICAL};
  if (value > tpTimeCritical) throw EThread("Invalid thread priority " + std::to_string(value));
  if (!SetThreadPriority(FHandle, priorities[value]))
    RaiseLastOSError("SetThreadPriority (thread " + std::to_string(FThreadID) + ")");
  FPriority = value;
}

// --- TCriticalSection -----------------------------------------------------------

TCriticalSection::TCriticalSection() : FSection(new CRITICAL_SECTION) {
  InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(FSection));
}

TCriticalSection::~TCriticalSection() {
  DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(FSection));
  delete static_cast<CRITICAL_SECTION*>(FSection);
}

void TCriticalSection::Acquire() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(FSection)); }

void TCriticalSection::Release() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(FSection)); }

bool TCriticalSection::TryEnter() {
  return TryEnterCriticalSection(static_cast<CRITICAL_SECTION*>(FSection)) != 0;
}

// --- Handle objects -------------------------------------------------------------

THandleObject::~THandleObject() {
  // Null when a derived constructor failed to create its object and threw.
  if (FHandle) CloseHandle(FHandle);
}

TWaitResult THandleObject::WaitFor(uint32_t timeoutMs) {
  switch (WaitForSingleObject(FHandle, timeoutMs)) {
    case WAIT_OBJECT_0: return wrSignaled;
    case WAIT_TIMEOUT: return wrTimeout;
    case WAIT_ABANDONED: return wrAbandoned;
    default:
      // Read at once, before another system call can replace it.
      FLastError = GetLastError();
      return wrError;
  }
}

TEvent::TEvent(bool manualReset, bool initialState, const std::string& name) {
  // An empty name gives an unnamed event. If the name exists already, that event is opened and
  // both flags are ignored.
  FHandle = CreateEventW(nullptr, manualReset, initialState, name.empty() ? nullptr : Utf8ToWide(name).c_str());
  if (!FHandle) RaiseLastOSError("CreateEventW '" + name + "'");
}

void TEvent::SetEvent() {
  // Without the :: this would call the method itself.
  if (!::SetEvent(FHandle)) RaiseLastOSError("SetEvent");
}

void TEvent::ResetEvent() {
  if (!::ResetEvent(FHandle)) RaiseLastOSError("ResetEvent");
}

void TEvent::PulseEvent() {
  if (!::PulseEvent(FHandle)) RaiseLastOSError("PulseEvent");
}

TMutex::TMutex(bool initialOwner, const std::string& name) {
  // With a name that exists already the mutex is opened and initialOwner gives no ownership;
  // Acquire is then needed.
  FHandle = CreateMutexW(nullptr, initialOwner, name.empty() ? nullptr : Utf8ToWide(name).c_str());
  if (!FHandle) RaiseLastOSError("CreateMutexW '" + name + "'");
}

void TMutex::Acquire() {
  TWaitResult r = WaitFor(InfiniteTimeout);
  if (r == wrError) {
    // Puts back the error WaitFor saved, so that it is the one raised.
    SetLastError(FLastError);
    RaiseLastOSError("WaitForSingleObject (mutex)");
  }
}

void TMutex::Release() {
  if (!ReleaseMutex(FHandle)) RaiseLastOSError("ReleaseMutex");
}
