// Worker threads, Synchronize, and the synchronisation objects.
#include "platform/classes/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace {

// A thread whose body is a lambda, for tests.
class TLambdaThread : public TThread {
public:
  // The body receives the thread itself, so it can call SetReturnValue and Synchronize, which the
  // class makes public for it.
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : FBody(std::move(body)) {}
  ~TLambdaThread() override {
    Terminate();
    // The wait has to happen here: FBody is destroyed right after this destructor, before the base
    // class's, and the worker may still be running it. A thread never started is skipped because
    // WaitFor would raise an error, and one that frees itself has nobody to wait for.
    if (!Suspended() && !FreeOnTerminate()) WaitFor();
    if (Destroyed) *Destroyed = true;
  }
  using TThread::SetReturnValue;
  using TThread::Synchronize;
  // Optional flag owned by the test. It must outlive the thread, as the destructor writes to it
  // last.
  std::atomic<bool>* Destroyed = nullptr;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TLambdaThread&)> FBody;
};

class Threads : public ::testing::Test {
protected:
  // The tests install wake-up hooks of their own; the one in place before
  // (the application's) comes back afterwards.
  void SetUp() override { FSavedWake = SetWakeMainThread(nullptr); }
  void TearDown() override { SetWakeMainThread(FSavedWake); }
  std::function<void()> FSavedWake;

  // Runs queued Synchronize calls until `done` holds or five seconds pass.
  template <class F>
  bool PumpUntil(F done) {
    // A worker inside Synchronize stays blocked until the main thread runs its call, so simply
    // sleeping here would hold both up. The condition is asked once more on return, so success in
    // the last round still counts.
    for (int i = 0; i < 500 && !done(); ++i) CheckSynchronize(10);
    return done();
  }
};

TEST_F(Threads, SynchronizeRunsOnTheMainThreadAndWakesIt) {
  std::atomic<int> wakes{0};
  std::atomic<DWORD> wokenFrom{0};
  // The hook runs on the worker that queued the call, which is why its two variables are atomic.
  SetWakeMainThread([&] {
    ++wakes;
    wokenFrom = GetCurrentThreadId();
  });
  DWORD ranOn = 0;
  std::atomic<bool> done{false};
  std::unique_ptr<TLambdaThread> t(TThread::StartNew<TLambdaThread>([&](TLambdaThread& self) {
    self.Synchronize([&] { ranOn = GetCurrentThreadId(); });
    // Set after Synchronize has returned, so once it is seen, ranOn has been written.
    done = true;
  }));
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  EXPECT_EQ(ranOn, GetCurrentThreadId());
  EXPECT_EQ(ranOn, MainThreadID()) << "start-up makes its thread the main thread";
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(wokenFrom, t->ThreadID());
  EXPECT_TRUE(IsMultiThread());
}

TEST_F(Threads, AnExceptionInASynchronizedMethodIsRaisedInTheWorker) {
  std::string caught;
  std::unique_ptr<TLambdaThread> t(TThread::StartNew<TLambdaThread>([&](TLambdaThread& self) {
    try {
      self.Synchronize([] { throw EConvertError("'x' is not a valid integer value"); });
    } catch (const EConvertError& e) {
      // A plain string will do, since the test reads it only after WaitFor.
      caught = e.Message();
    }
  }));
  t->WaitFor();  // runs the call meanwhile, as the main thread must
  EXPECT_EQ(caught, "'x' is not a valid integer value");
  // The body caught the exception, so none is left for the thread to keep.
  EXPECT_FALSE(t->FatalException());
}

TEST_F(Threads, WaitForReturnsTheReturnValueAndRunsOnTerminateOnTheMainThread) {
  DWORD terminateRanOn = 0;
  TObject* sender = nullptr;
  // Created without StartNew, so the thread stays suspended until OnTerminate has been assigned.
  std::unique_ptr<TLambdaThread> t(new TLambdaThread([](TLambdaThread& self) { self.SetReturnValue(42); }));
  t->OnTerminate = [&](TObject* s) {
    terminateRanOn = GetCurrentThreadId();
    sender = s;
  };
  EXPECT_TRUE(t->Suspended());
  t->Start();
  EXPECT_EQ(t->WaitFor(), 42);
  EXPECT_EQ(t->ReturnValue(), 42);
  EXPECT_TRUE(t->Finished());
  EXPECT_EQ(terminateRanOn, GetCurrentThreadId());
  EXPECT_EQ(sender, t.get());
}

TEST_F(Threads, AnExceptionEscapingExecuteIsKept) {
  std::unique_ptr<TLambdaThread> t(TThread::StartNew<TLambdaThread>([](TLambdaThread& self) {
    self.SetReturnValue(7);
    throw EInvalidOperation("worker failed");
  }));
  // The return value set before the throw survives it.
  EXPECT_EQ(t->WaitFor(), 7);
  ASSERT_TRUE(t->FatalException());
  try {
    // The kept exception can be looked at only by throwing it again. One of another type would
    // pass the handler and fail the test.
    std::rethrow_exception(t->FatalException());
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "worker failed");
  }
}

TEST_F(Threads, TerminateStopsAWorkerCooperatively) {
  std::atomic<int> rounds{0};
  std::unique_ptr<TLambdaThread> t(TThread::StartNew<TLambdaThread>([&](TLambdaThread& self) {
    while (!self.Terminated()) {
      ++rounds;
      Sleep(1);
    }
    // The test calls Terminate after seeing at least three rounds, so the value returned cannot be
    // smaller.
    self.SetReturnValue(rounds);
  }));
  while (rounds < 3) Sleep(1);
  t->Terminate();
  EXPECT_GE(t->WaitFor(), 3);

  // Destroying a running thread stops and joins it.
  std::atomic<bool> started{false}, stopped{false};
  auto* running = TThread::StartNew<TLambdaThread>([&](TLambdaThread& self) {
    started = true;
    while (!self.Terminated()) Sleep(1);
    stopped = true;
  });
  while (!started) Sleep(1);
  // The worker sets "stopped" after leaving its loop, so finding it true right after the delete
  // shows that the destructor waited.
  delete running;
  EXPECT_TRUE(stopped);

  // A thread terminated before its body began never runs it.
  std::atomic<bool> ran{false};
  std::unique_ptr<TLambdaThread> early(new TLambdaThread([&](TLambdaThread&) { ran = true; }));
  // Terminate comes before Start: the thread still starts and can be waited for, but its body is
  // skipped.
  early->Terminate();
  early->Start();
  early->WaitFor();
  EXPECT_FALSE(ran);
}

TEST_F(Threads, AThreadThatFreesItselfIsGoneAfterOnTerminate) {
  std::atomic<bool> destroyed{false};
  std::atomic<bool> terminated{false};
  // A raw pointer, since the thread deletes itself. Once started, it must not be touched through t
  // again.
  auto* t = new TLambdaThread([](TLambdaThread&) {});
  t->Destroyed = &destroyed;
  t->SetFreeOnTerminate(true);
  t->OnTerminate = [&](TObject*) { terminated = true; };
  EXPECT_THROW(t->WaitFor(), EThread) << "never started";
  t->Start();
  // OnTerminate needs the main thread, so the queue has to be pumped for the thread to reach its
  // end.
  ASSERT_TRUE(PumpUntil([&] { return destroyed.load(); }));
  EXPECT_TRUE(terminated);
}

TEST_F(Threads, MisuseIsReported) {
  std::atomic<bool> ran{false};
  {
    // Leaving the block destroys a thread still suspended, which must neither wait nor run the
    // body.
    TLambdaThread never([&](TLambdaThread&) { ran = true; });
    EXPECT_THROW(never.WaitFor(), EThread);
  }
  EXPECT_FALSE(ran) << "a thread never started never runs its body";

  std::string fromWorker;
  std::unique_ptr<TLambdaThread> t(TThread::StartNew<TLambdaThread>([&](TLambdaThread& self) {
    try {
      CheckSynchronize();
    } catch (const EThread& e) {
      fromWorker = e.Message();
    }
    try {
      self.WaitFor();
    } catch (const EThread& e) {
      fromWorker += " / " + e.Message();
    }
  }));
  // StartNew has already started it; a second start is refused.
  EXPECT_THROW(t->Start(), EThread);
  t->WaitFor();
  EXPECT_NE(fromWorker.find("not the main thread"), std::string::npos) << fromWorker;
  EXPECT_NE(fromWorker.find("cannot wait for itself"), std::string::npos) << fromWorker;
}

TEST(MultiThreadFlag, CanBeSetAndClearedByCodeWithThreadsOfItsOwn) {
  // The flag holds for the whole process, so it is put back for the tests that follow.
  bool before = IsMultiThread();
  SetMultiThread(true);
  EXPECT_TRUE(IsMultiThread());
  SetMultiThread(false);
  EXPECT_FALSE(IsMultiThread());
  SetMultiThread(before);
}

TEST(SyncObjects, EventsSignalTimeOutAndReset) {
  TEvent manual(true, false);
  DWORD start = GetTickCount();
  EXPECT_EQ(manual.WaitFor(50), wrTimeout);
  // The margin of 10 ms allows for the coarse steps of GetTickCount. Unsigned subtraction stays
  // right even if the counter wraps in between.
  EXPECT_GE(GetTickCount() - start, 40u);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled) << "a manual-reset event stays set";
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);
  manual.PulseEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout) << "a pulse with nobody waiting leaves it reset";

  // Created already set, so the first wait succeeds and resets it, and the second times out.
  TEvent automatic(false, true);
  EXPECT_EQ(automatic.WaitFor(0), wrSignaled);
  EXPECT_EQ(automatic.WaitFor(0), wrTimeout) << "an auto-reset event releases one waiter";

  TSimpleEvent simple;
  std::thread setter([&] {
    Sleep(20);
    simple.SetEvent();
  });
  EXPECT_EQ(simple.WaitFor(5000), wrSignaled);
  setter.join();

  // The process id keeps test runs going on at the same time from sharing one event.
  TEvent named(true, false, "TarnelTestEvent-" + std::to_string(GetCurrentProcessId()));
  TEvent same(true, false, "TarnelTestEvent-" + std::to_string(GetCurrentProcessId()));
  same.SetEvent();
  EXPECT_EQ(named.WaitFor(0), wrSignaled) << "one name, one event";
}

TEST(SyncObjects, AnAbandonedMutexCountsAsAcquired) {
  TMutex mutex;
  std::thread owner([&] { mutex.Acquire(); });  // ends without releasing
  owner.join();
  // The result tells that the former owner ended without releasing, but the mutex now belongs to
  // this thread, so the Release below is due.
  EXPECT_EQ(mutex.WaitFor(1000), wrAbandoned);
  mutex.Release();
  std::thread again([&] { mutex.Acquire(); });
  again.join();
  EXPECT_NO_THROW(mutex.Acquire()) << "abandoned again, still acquired";
  mutex.Release();
  EXPECT_THROW(mutex.Release(), EOSError) << "not the owner any more";

  TMutex held(true);
  std::atomic<int> result{-1};
  // Tried from another thread because a mutex lets its owner in again at once.
  std::thread other([&] { result = held.WaitFor(20); });
  other.join();
  EXPECT_EQ(result, wrTimeout);
}

TEST(SyncObjects, CriticalSectionExcludesOtherThreadsButNotItsOwner) {
  TCriticalSection lock;
  lock.Enter();
  EXPECT_TRUE(lock.TryEnter()) << "the owner may enter again";
  lock.Leave();
  std::atomic<bool> otherGot{true};
  // Entered twice and left once, the lock is still held here, so another thread must be turned
  // away. The second Leave below frees it.
  std::thread other([&] { otherGot = lock.TryEnter(); });
  other.join();
  EXPECT_FALSE(otherGot);
  lock.Leave();

  // A plain int on purpose of the check: only the lock guards it, and any increment lost between
  // the four threads would leave it short of 4 * 10000.
  int counter = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        lock.Acquire();
        ++counter;
        lock.Release();
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(counter, 40000);
}

} // namespace
