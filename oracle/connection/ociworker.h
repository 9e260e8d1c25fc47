// Non-blocking OCI work: a worker thread per call and the connection's
// hidden window that brings its end back to the user-interface thread.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include "oracle/namespace.h"

class TObject;

namespace tarnel::oracle {

// Called on the user-interface thread when the work ended: with the
// exception it raised, or with none.
using TWorkerCompletion = std::function<void(std::exception_ptr error)>;

struct TWorkerRequest {
  std::function<void()> Work;
  TWorkerCompletion Completion;
  TObject* WorkObject = nullptr;  // the sender of an error the application shows
  void* Window = nullptr;
  void* Thread = nullptr;
  std::exception_ptr Error;
  // Set when the worker was stopped: its completion is never delivered.
  std::atomic<bool> Discarded{false};
};

// The hidden window of one connection and the workers started through it.
// The window is made on first use, on the thread that starts the first
// worker (the user-interface thread), whose message loop then delivers the
// completions.
class TOCIWorkers {
public:
  TOCIWorkers() = default;
  ~TOCIWorkers();
  TOCIWorkers(const TOCIWorkers&) = delete;
  TOCIWorkers& operator=(const TOCIWorkers&) = delete;

  void CreateUtilityWindow();
  void* UtilityWindow() const { return FWindow; }
  // Starts `work` on a thread of its own; `completion` runs on this thread
  // when it ends. The caller owns the returned request's thread handle.
  std::shared_ptr<TWorkerRequest> StartWorker(TWorkerCompletion completion, std::function<void()> work,
                                              TObject* workObject);
  // Waits for the worker and closes its thread handle; with `discard` its
  // completion is never delivered. `breakCall` interrupts the worker's
  // call; it is repeated until the worker has ended, since a break that
  // comes before the call has started finds nothing to stop. Returns
  // whether a worker was running.
  static bool StopWorker(const std::shared_ptr<TWorkerRequest>& request, bool discard,
                         const std::function<void()>& breakCall = {});

private:
  void* FWindow = nullptr;
};

// Window messages of the utility window.
constexpr unsigned WM_OCI_WORK_DONE = 1024;
constexpr unsigned WM_OCI_WORK_FAILED = 1025;

}  // namespace tarnel::oracle
