// Threads and synchronisation: worker threads that hand work to the main
// thread (Synchronize), critical sections, events and mutexes.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/rtl/event.h"
#include "platform/rtl/object.h"

enum TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TThreadMethod = std::function<void()>;

// A worker thread running Execute. The system thread exists from
// construction on but runs only after Start, so Execute never meets a
// half-built object; StartNew builds and starts in one step.
//
// Stopping is cooperative: Terminate sets Terminated, which Execute polls;
// WaitFor (and the destructor of a thread still running) waits for the end.
// A class whose Execute uses its own members calls Terminate and WaitFor in
// its destructor, because the members are gone by the time ~TThread runs.
//
// An exception escaping Execute ends the thread and is kept in
// FatalException. OnTerminate runs on the main thread once Execute is done.
// With FreeOnTerminate the thread deletes its object after that.
class TThread : public TObject {
  DECLARE_CLASS(TThread, TObject)
public:
  TThread();
  ~TThread() override;
  TThread(const TThread&) = delete;

  // Builds a T with `args` and starts it: a thread created running.
  template <class T, class... A>
  static T* StartNew(A&&... args) {
    T* thread = new T(std::forward<A>(args)...);
    try {
      thread->Start();
    } catch (...) {
      delete thread;
      throw;
    }
    return thread;
  }

  // Lets the thread run; EThread when it was started before.
  void Start();
  void Resume() { Start(); }
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  bool Suspended() const { return !FStarted; }
  bool Finished() const { return FFinished; }

  // Waits for the end of Execute and OnTerminate and returns ReturnValue.
  // On the main thread it keeps running Synchronize calls (and sent window
  // messages) meanwhile, so a worker waiting for the main thread cannot
  // deadlock it. Raises EThread for a thread never started, a thread that
  // frees itself (the object may be gone before the wait ends) and a thread
  // waiting for itself.
  int WaitFor();

  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
  int ReturnValue() const { return FReturnValue; }
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority value);
  uint32_t ThreadID() const { return FThreadID; }
  void* Handle() const { return FHandle; }
  // The exception that ended Execute (or escaped OnTerminate), or null.
  std::exception_ptr FatalException() const { return FFatalException; }

  TNotifyEvent OnTerminate;

  // Runs `method` on the main thread and returns when it has run there; an
  // exception it raises is raised again here. On the main thread it runs at
  // once. The main thread runs the call inside CheckSynchronize.
  static void Synchronize(TThread* thread, TThreadMethod method);

protected:
  virtual void Execute() = 0;
  // Runs OnTerminate through Synchronize.
  virtual void DoTerminate();
  void Synchronize(TThreadMethod method) { Synchronize(this, std::move(method)); }
  void SetReturnValue(int value) { FReturnValue = value; }

private:
  static unsigned __stdcall ThreadProc(void* self);
  void WaitForEnd();

  void* FHandle = nullptr;
  uint32_t FThreadID = 0;
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FNeverRun{false};
  bool FFreeOnTerminate = false;
  int FReturnValue = 0;
  TThreadPriority FPriority = tpNormal;
  std::exception_ptr FFatalException;
};

// Runs the Synchronize calls that workers have queued, after waiting up to
// `timeoutMs` for one to arrive. Returns whether any ran. Only the main
// thread may call it (EThread otherwise).
bool CheckSynchronize(uint32_t timeoutMs = 0);
// Makes the calling thread the main thread; the platform's start-up calls it.
void InitThreadSynchronization();
// The main thread's ID, 0 before InitThreadSynchronization.
uint32_t MainThreadID();
// True once a TThread has been started, or after SetMultiThread(true).
bool IsMultiThread();
// Sets the process-wide flag: code that runs OCI or other work on threads
// of its own (not TThread) says so here.
void SetMultiThread(bool value);
// Called (on the worker) after a Synchronize call was queued, so that a
// message loop waiting for input can wake and call CheckSynchronize.
// Returns the previous hook.
std::function<void()> SetWakeMainThread(std::function<void()> hook);

// --- Synchronisation objects ------------------------------------------------

enum TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError };

constexpr uint32_t InfiniteTimeout = 0xFFFFFFFF;

// A lock for the threads of this process; the owner may enter it again.
class TCriticalSection : public TObject {
  DECLARE_CLASS(TCriticalSection, TObject)
public:
  TCriticalSection();
  ~TCriticalSection() override;
  TCriticalSection(const TCriticalSection&) = delete;
  void Acquire();
  void Release();
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter();

private:
  void* FSection;
};

// A waitable system object; the object owns its handle.
class THandleObject : public TObject {
  DECLARE_CLASS(THandleObject, TObject)
public:
  ~THandleObject() override;
  THandleObject(const THandleObject&) = delete;
  void* Handle() const { return FHandle; }
  // The system error of the last wrError.
  unsigned long LastError() const { return FLastError; }
  virtual TWaitResult WaitFor(uint32_t timeoutMs = InfiniteTimeout);

protected:
  THandleObject() = default;
  void* FHandle = nullptr;
  unsigned long FLastError = 0;
};

// An event: manual-reset events stay signalled until reset and release every
// waiter; auto-reset events release one waiter and reset themselves.
// A name makes it shared between processes. Creation failures raise EOSError.
class TEvent : public THandleObject {
  DECLARE_CLASS(TEvent, THandleObject)
public:
  explicit TEvent(bool manualReset = true, bool initialState = false, const std::string& name = {});
  void SetEvent();
  void ResetEvent();
  // Releases the threads waiting now (one for an auto-reset event) and
  // leaves the event reset.
  void PulseEvent();
};

// A manual-reset event, initially not signalled.
class TSimpleEvent : public TEvent {
  DECLARE_CLASS(TSimpleEvent, TEvent)
public:
  TSimpleEvent() : TEvent(true, false) {}
};

// A mutex, optionally named and shared between processes. A mutex whose
// owner ended without releasing it is acquired all the same: WaitFor says
// wrAbandoned, Acquire just returns.
class TMutex : public THandleObject {
  DECLARE_CLASS(TMutex, THandleObject)
public:
  explicit TMutex(bool initialOwner = false, const std::string& name = {});
  // Waits without limit; raises EOSError when the wait fails.
  void Acquire();
  // Raises EOSError when the calling thread does not own the mutex.
  void Release();
};
