// Starting programs and documents through the shell and waiting for them:
// blocking, blocking while dispatching messages, or in a background
// thread, with the outcome reported through events.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/drawing/colorshading.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"

namespace tarnel::controls {

enum TShowMode : uint8_t { smNormal, smMaximized, smMinimized, smHide };
enum TRzWaitType : uint8_t { wtFullStop, wtProcessMessages };
DECLARE_ENUM_INFO(TShowMode)
DECLARE_ENUM_INFO(TRzWaitType)

using TRzLaunchErrorEvent = TEventHandler<void(TObject* Sender, uint32_t ErrorCode)>;

class TRzLaunchThread;

// No exception leaves the component: failures arrive as OnError or as the
// result of StartOnly. Every event runs on the main thread.
class TRzLauncher : public TComponent {
  DECLARE_CLASS(TRzLauncher, TComponent)
public:
  explicit TRzLauncher(TComponent* owner);
  ~TRzLauncher() override;

  const std::string& Action() const { return FAction; }
  void SetAction(const std::string& value) { FAction = value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& value) { FFileName = value; }
  const std::string& Parameters() const { return FParameters; }
  void SetParameters(const std::string& value) { FParameters = value; }
  TShowMode ShowMode() const { return FShowMode; }
  void SetShowMode(TShowMode value) { FShowMode = value; }
  const std::string& StartDir() const { return FStartDir; }
  void SetStartDir(const std::string& value) { FStartDir = value; }
  // Milliseconds; -1 waits without limit.
  int32_t Timeout() const { return FTimeout; }
  void SetTimeout(int32_t value) { FTimeout = value; }
  TRzWaitType WaitType() const { return FWaitType; }
  void SetWaitType(TRzWaitType value) { FWaitType = value; }
  bool WaitUntilFinished() const { return FWaitUntilFinished; }
  void SetWaitUntilFinished(bool value) { FWaitUntilFinished = value; }
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}

  uint32_t ProcessExitCode() const { return FProcessExitCode; }
  uint32_t LastFailureCode() const { return FLastFailureCode; }
  bool IsRunning() const { return FIsRunning; }
  // The process a successful StartOnly left open (closed by the next start
  // and on destruction), for a caller that waits for it itself.
  void* ProcessHandle() const { return FProcessHandle; }

  // Starts FileName and waits as configured. Nothing happens while a launch
  // runs or without a file name.
  virtual void Launch();
  // Starts FileName and returns at once: 0 when it started, else the
  // shell's error code. A launch already running gives ERROR_BUSY (170)
  // and an empty file name ERROR_FILE_NOT_FOUND (2): nothing was started.
  virtual uint32_t StartOnly();

  TNotifyEvent OnFinished;
  TNotifyEvent OnTimeout;
  TRzLaunchErrorEvent OnError;

protected:
  virtual void WaitProcessingMessages();
  virtual void WaitFullStop();
  virtual void WaitInBackground();
  virtual void DoFinished();
  virtual void DoTimeout();
  virtual void DoError();

private:
  friend class TRzLaunchThread;
  void RunAndWait();
  bool Execute();
  // Starts a hidden program directly where the shell would only start it
  // (see launcher.cpp); false when the start is the shell's to make.
  bool StartHiddenProgram();
  void CloseProcess();
  // Runs an event on the main thread (at once when already there).
  void Deliver(void (TRzLauncher::*event)());
  void JoinThread();

  std::string FAction = "Open";
  std::string FFileName;
  std::string FParameters;
  TShowMode FShowMode = smNormal;
  std::string FStartDir;
  int32_t FTimeout = -1;
  TRzWaitType FWaitType = wtFullStop;
  bool FWaitUntilFinished = false;
  void* FInstance = nullptr;
  void* FProcessHandle = nullptr;
  std::atomic<uint32_t> FProcessExitCode{0};
  std::atomic<uint32_t> FLastFailureCode{0};
  std::atomic<bool> FIsRunning{false};
  std::unique_ptr<TRzLaunchThread> FThread;
};

}  // namespace tarnel::controls
