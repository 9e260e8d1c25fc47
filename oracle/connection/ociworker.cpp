// Worker threads of non-blocking OCI calls and the utility window.
#include "oracle/connection/ociworker.h"

#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

namespace {

// Runs work on threads of its own and hands each outcome to the thread that owns a hidden window.
// StartWorker puts a shared pointer to the request on the heap; this holder passes through the
// thread into a posted message, and whoever ends its journey deletes it. The window procedure then
// runs the completion. StopWorker waits for the thread but leaves the holder to the message.
const wchar_t kClassName[] = L"YarvUtilWnd";

using THolder = std::shared_ptr<TWorkerRequest>;

LRESULT CALLBACK UtilityWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return 0;
  if (message != WM_OCI_WORK_DONE && message != WM_OCI_WORK_FAILED)
    return DefWindowProcW(window, message, wParam, lParam);
  // Takes the holder over before the Discarded test, so a dropped request gives up its reference
  // too.
  std::unique_ptr<THolder> holder(reinterpret_cast<THolder*>(wParam));
  TWorkerRequest& request = **holder;
  if (request.Discarded) return 0;
  // No exception leaves the window procedure: what the completion or the
  // worker raised goes to the application's handler.
  try {
    if (message == WM_OCI_WORK_DONE) {
      if (request.Completion) request.Completion(nullptr);
    } else {
      if (request.Completion) request.Completion(request.Error);
      // Rethrown even after a completion received the error, so the application's handler gets it
      // as well; if the completion itself raises, its exception goes there instead.
      std::rethrow_exception(request.Error);
    }
  } catch (...) {
    ApplicationHandleException(request.WorkObject);
  }
  return 0;
}

DWORD WINAPI WorkerThread(void* parameter) {
  auto* holder = static_cast<THolder*>(parameter);
  TWorkerRequest& request = **holder;
  UINT message = WM_OCI_WORK_DONE;
  try {
    request.Work();
  } catch (...) {
    request.Error = std::current_exception();
    message = WM_OCI_WORK_FAILED;
  }
  // A failed post, as after the window was destroyed, leaves no receiver, so the thread frees the
  // holder itself.
  if (!PostMessageW(static_cast<HWND>(request.Window), message, reinterpret_cast<WPARAM>(holder), 0))
    delete holder;
  return 0;
}

} // namespace

TOCIWorkers::~TOCIWorkers() {
  if (!FWindow) return;
  HWND window = static_cast<HWND>(FWindow);
  // Completions still queued die with the window; their requests are freed.
  MSG msg;
  while (PeekMessageW(&msg, window, WM_OCI_WORK_DONE, WM_OCI_WORK_FAILED, PM_REMOVE))
    delete reinterpret_cast<THolder*>(msg.wParam);
  DestroyWindow(window);
}

void TOCIWorkers::CreateUtilityWindow() {
  if (FWindow) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW existing{};
  bool registered = GetClassInfoW(instance, kClassName, &existing) != 0;
  // A class of this name with another procedure would not run the completions, so it is replaced;
  // one with this procedure is reused.
  if (!registered || existing.lpfnWndProc != &UtilityWindowProc) {
    if (registered) UnregisterClassW(kClassName, instance);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &UtilityWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
  }
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr);
  TARNEL_ASSERT(window != nullptr, "OCI utility window could not be created");
  FWindow = window;
}

std::shared_ptr<TWorkerRequest> TOCIWorkers::StartWorker(TWorkerCompletion completion, std::function<void()> work,
                                                         TObject* workObject) {
  CreateUtilityWindow();
  auto request = std::make_shared<TWorkerRequest>();
  request->Work = std::move(work);
  request->Completion = std::move(completion);
  request->WorkObject = workObject;
  request->Window = FWindow;
  auto* holder = new THolder(request);
  HANDLE thread = CreateThread(nullptr, 1000, &WorkerThread, holder, 0, nullptr);
  if (!thread) {
    delete holder;
    RaiseLastOSError("CreateThread");
  }
  request->Thread = thread;
  return request;
}

bool TOCIWorkers::StopWorker(const std::shared_ptr<TWorkerRequest>& request, bool discard,
                             const std::function<void()>& breakCall) {
  if (!request || !request->Thread) return false;
  if (discard) request->Discarded = true;
  HANDLE thread = static_cast<HANDLE>(request->Thread);
  if (breakCall) {
    // Breaks first, then waits up to 100 ms: a call that ends 250 ms after the first break gets
    // three, at about 0, 100 and 200 ms.
    do {
      try {
        breakCall();
      } catch (...) {
        // A failed break leaves the call running; it is tried again.
      }
    } while (WaitForSingleObject(thread, 100) == WAIT_TIMEOUT);
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(static_cast<HANDLE>(request->Thread));
  // With the handle cleared, a second StopWorker returns false instead of waiting on a closed
  // handle.
  request->Thread = nullptr;
  return true;
}

}  // namespace tarnel::oracle
