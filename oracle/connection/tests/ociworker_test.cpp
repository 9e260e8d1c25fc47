// Non-blocking execution and thread safety: completions on the
// user-interface thread, breaking a long statement, stopping a worker,
// and two threads sharing one connection without overlapping OCI calls.
#include "oracle/tests/oratest.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "oracle/client/ociclient.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

using namespace tarnel::oracle;

namespace {

// The fixture gathers what a non-blocking command reports: completion results, the thread they
// came on, and messages that reach the application's exception handler. That handler is shared by
// the process, so it is swapped in last and put back first.
class NonBlocking : public OraTest {
protected:
  void SetUp() override {
    OraTest::SetUp();
    Exec("CREATE TABLE hundred (n NUMBER)");
    auto insert = Command("INSERT INTO hundred VALUES (:n)");
    TOraParamDesc* n = Param(*insert, "n");
    n->SetDataType(dtInt32);
    // One array execution inserts all the rows: the parameter gets 100 elements, counted from 1,
    // and Execute(100) sends them together. Element 7, for example, holds the value 7.
    n->SetTableLength(100);
    for (int i = 1; i <= 100; ++i) n->SetAsInteger(i, i);
    insert->Execute(100);
    Exec("CREATE TABLE counted (n NUMBER)");
    previousHandler = SetApplicationExceptionHandler([this](TObject*, std::exception_ptr error) {
      // Rethrowing is the way to learn the type behind an exception_ptr. EAbort is caught ahead of
      // the general Exception so that it leaves no entry in boxes.
      try {
        std::rethrow_exception(error);
      } catch (const EAbort&) {
        // The application shows nothing for a silent abort.
      } catch (const Exception& e) {
        boxes.push_back(e.Message());
      }
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to be gone before the fixture is destroyed.
    SetApplicationExceptionHandler(previousHandler);
    OraTest::TearDown();
  }

  std::unique_ptr<TOCICommand> NonBlockingCommand(const std::string& sql) {
    auto command = Command(sql);
    command->SetProp(prNonBlocking, true);
    command->SetCallbackProp(cbAfterExecute, TAfterExecuteProc([this](bool result) {
                               results.push_back(result);
                               // Recorded inside the callback, so a test can compare it with its
                               // own thread. The results vector has no lock and relies on the
                               // callback running there.
                               completedOn = GetCurrentThreadId();
                             }));
    return command;
  }

  // Five copies of a table of 100 rows make 100^5 = 10,000,000,000 combinations to count, which
  // leaves plenty of time to break the statement. If it ran to its end, it would add one row to
  // counted.
  static constexpr const char* kLong =
      "INSERT INTO counted SELECT COUNT(*) FROM hundred a, hundred b, hundred c, hundred d, hundred e";
  TExceptionHandler previousHandler;
  std::vector<std::string> boxes;
  std::vector<bool> results;
  DWORD completedOn = 0;
};

TEST_F(NonBlocking, CompletesOnTheUserInterfaceThread) {
  auto command = NonBlockingCommand("INSERT INTO counted VALUES (1)");
  command->Execute(1);
  // Execute doesn't wait, so the test has to keep pumping messages for the completion to be
  // delivered to this thread.
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(completedOn, GetCurrentThreadId());
  EXPECT_FALSE(command->Executing());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Rows("SELECT n FROM counted"), (TRows{{"1"}}));
}

TEST_F(NonBlocking, ALongStatementIsBrokenWithOra01013) {
  std::vector<int> events;
  DWORD eventThread = 0;
  db->SetCallbackProp(cbOnError, TErrorProc([&](EDAError& e, bool&) {
                        events.push_back(e.ErrorCode());
                        eventThread = GetCurrentThreadId();
                      }));
  auto command = NonBlockingCommand(kLong);
  command->Execute(1);  // returns at once
  EXPECT_TRUE(command->Executing());
  // A break that comes before the statement runs finds nothing to stop:
  // break again until it ends.
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }, [&] { command->Break(); }));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(completedOn, GetCurrentThreadId());
  // Break may have been called many times, but the failure is reported once.
  EXPECT_EQ(events, std::vector<int>{1013});
  EXPECT_EQ(eventThread, GetCurrentThreadId()) << "the error event runs on the user-interface thread";
  EXPECT_EQ(boxes, std::vector<std::string>{"ORA-01013: user requested cancel of current operation"});
  // The session goes on working.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM hundred"), (TRows{{"100"}}));
}

TEST_F(NonBlocking, AnErrorEventThatClearsFailShowsNoBox) {
  db->SetCallbackProp(cbOnError, TErrorProc([&](EDAError&, bool& fail) { fail = false; }));
  auto command = NonBlockingCommand("INSERT INTO nowhere VALUES (1)");
  command->Execute(1);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  // Clearing fail silences the message and doesn't turn the failure into a success: the completion
  // still gets false.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NonBlocking, DestroyingACommandStopsItsWorkerWithoutItsCompletion) {
  auto command = NonBlockingCommand(kLong);
  command->Execute(1);
  command.reset();  // breaks the call (again until it ends), joins the worker
  int rounds = 0;
  // The condition turns true on its seventh check, so the queue is pumped for several rounds and a
  // completion left in it would have time to show up.
  PumpUntil([&] { return ++rounds > 6; });
  EXPECT_TRUE(results.empty()) << "a stopped worker's completion is never delivered";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM counted"), (TRows{{"0"}}));
}

// Counts OCI calls that run at the same time, with a short pause inside
// each call to give overlaps a chance.
std::atomic<int> gInside{0};
std::atomic<int> gOverlaps{0};
std::atomic<int> gCalls{0};

// The second parameter takes the entry's function pointer type from the table, so the
// specialization below can split it into result and arguments. Each Member makes its own class, so
// entries with the same signature still have separate Real pointers.
template <auto Member, class F = std::remove_reference_t<decltype(OCI.*Member)>> struct TWatched;
template <auto Member, class R, class... A> struct TWatched<Member, R (*)(A...)> {
  static inline R (*Real)(A...) = nullptr;
  static R Call(A... a) {
    // fetch_add returns the count from before: the first thread in gets 0, and a second one
    // arriving meanwhile gets 1 and is counted as an overlap.
    if (gInside.fetch_add(1) > 0) ++gOverlaps;
    ++gCalls;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    R result = Real(a...);
    --gInside;
    return result;
  }
  static void Install() {
    Real = OCI.*Member;
    OCI.*Member = &Call;
  }
  static void Remove() { OCI.*Member = Real; }
};

// The constructor replaces every listed entry and the destructor restores them, so they are put
// back even when the scope is left by an exception.
template <auto... Members> struct TWatchedCalls {
  TWatchedCalls() { (TWatched<Members>::Install(), ...); }
  ~TWatchedCalls() { (TWatched<Members>::Remove(), ...); }
};

TEST_F(OraTest, TwoThreadsOnOneThreadSafeConnectionNeverOverlapTheirCalls) {
  Exec("CREATE TABLE shared (who NUMBER, n NUMBER)");
  auto first = Command("INSERT INTO shared VALUES (1, :n)");
  auto second = Command("INSERT INTO shared VALUES (2, :n)");
  gOverlaps = 0;
  gCalls = 0;
  {
    TWatchedCalls<&TOCIEntries::OCIStmtPrepare, &TOCIEntries::OCIStmtExecute, &TOCIEntries::OCIBindByName,
                  &TOCIEntries::OCIAttrGet, &TOCIEntries::OCIHandleAlloc, &TOCIEntries::OCIHandleFree,
                  &TOCIEntries::OCITransCommit, &TOCIEntries::OCIErrorGet>
        watch;
    auto run = [](TOCICommand* command) {
      for (int i = 0; i < 25; ++i) {
        // Parameters are numbered from 0, but the elements of a parameter's value from 1.
        static_cast<TOraParamDesc*>(command->GetParam(0))->SetAsInteger(1, i);
        command->Execute(1);
      }
    };
    std::thread a(run, first.get()), b(run, second.get());
    // Both threads are joined inside the block, so neither can still be in a watched call when the
    // real entries are restored.
    a.join();
    b.join();
  }
  // Having no overlaps proves little if few calls were watched. Two threads with 25 executions
  // each make 50, so more than 200 calls means over four for each execution on average.
  EXPECT_GT(gCalls.load(), 200);
  EXPECT_EQ(gOverlaps.load(), 0);
  EXPECT_EQ(Rows("SELECT who, COUNT(*) FROM shared GROUP BY who ORDER BY who"), (TRows{{"1", "25"}, {"2", "25"}}));
}

} // namespace
