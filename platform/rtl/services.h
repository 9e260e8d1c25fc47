// Seams for outside effects a test cannot watch. Each service has a default
// that makes the real Win32 call and can be replaced for a scope:
//   TFakeClock clock; TServiceOverride<TClockService> use(clock);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The wall clock and the tick counter.
class TClockService {
public:
  virtual ~TClockService() = default;
  // Local time as days since 1899-12-30 with the time as the fraction.
  virtual double Now() = 0;
  // Milliseconds since start-up, wrapping like GetTickCount.
  virtual uint32_t TickCount() = 0;
};

// Message boxes: the text, caption and MB_* flags; returns the ID* result.
// The owner is an HWND (null for none). The default raises EOSError when the
// box cannot be shown.
class TMessageBoxService {
public:
  virtual ~TMessageBoxService() = default;
  virtual int Show(void* ownerWindow, const std::string& text, const std::string& caption,
                   unsigned flags) = 0;
};

// The system beep: a control that refuses a key or a value sounds it. The
// type is MessageBeep's (0, or an MB_ICON* sound).
class TBeepService {
public:
  virtual ~TBeepService() = default;
  virtual void MessageBeep(unsigned type) = 0;
};

// Facts about the system that code branches on.
struct TVersionFacts {
  unsigned Win32Platform = 2;  // VER_PLATFORM_WIN32_NT
  unsigned Win32MajorVersion = 5;
  unsigned Win32MinorVersion = 1;
  unsigned Win32BuildNumber = 2600;
  std::string Win32CSDVersion;
  unsigned ComCtlVersion = 0x00060000;  // major << 16 | minor
};
class TVersionService {
public:
  virtual ~TVersionService() = default;
  virtual TVersionFacts Facts() = 0;
};

// Help calls: WinHelp, and the HTML help control bound at run time from
// "HHCTRL.OCX" (the program runs without it). Tests replace the service to
// see the requests without opening a viewer.
class THelpService {
public:
  virtual ~THelpService() = default;
  // WinHelpW; the window is an HWND. False when the call failed.
  virtual bool WinHelp(void* window, const std::string& file, unsigned command, uintptr_t data) = 0;
  // Binds the HTML help control on first use; false when it cannot be.
  virtual bool HtmlHelpAvailable() = 0;
  // Whether the control was ever bound, so that closing help windows
  // need not load it.
  virtual bool HtmlHelpLoaded() = 0;
  // HtmlHelpW; an empty file passes none. 0 when HTML help is unavailable
  // or the call failed.
  virtual intptr_t HtmlHelp(void* window, const std::string& file, unsigned command, uintptr_t data) = 0;
};

// A request to the shell (ShellExecuteEx) and what it answers.
struct TShellExecuteInfo {
  unsigned Mask = 0;  // SEE_MASK_* flags
  void* Window = nullptr;
  std::string Verb;
  std::string File;
  std::string Parameters;
  std::string Directory;
  int Show = 1;  // SW_SHOWNORMAL
  // Answers: above 32 on success, else the shell's SE_ERR_* code; the
  // process when SEE_MASK_NOCLOSEPROCESS asked for it (the caller closes it).
  intptr_t InstApp = 0;
  void* Process = nullptr;
};

class TShellService {
public:
  virtual ~TShellService() = default;
  // False when the shell could not start the file; InstApp then holds its
  // error code and the thread's last error is set.
  virtual bool Execute(TShellExecuteInfo& info) = 0;
};

// Access to the current service of a kind; Set returns the previous one
// (never null) and a null replacement restores the default. The defaults
// live for the whole process.
template <class S> S& Service();
template <class S> S* SetService(S* replacement);

template <> TClockService& Service<TClockService>();
template <> TClockService* SetService<TClockService>(TClockService*);
template <> TMessageBoxService& Service<TMessageBoxService>();
template <> TMessageBoxService* SetService<TMessageBoxService>(TMessageBoxService*);
template <> TBeepService& Service<TBeepService>();
template <> TBeepService* SetService<TBeepService>(TBeepService*);
template <> TVersionService& Service<TVersionService>();
template <> TVersionService* SetService<TVersionService>(TVersionService*);
template <> THelpService& Service<THelpService>();
template <> THelpService* SetService<THelpService>(THelpService*);
template <> TShellService& Service<TShellService>();
template <> TShellService* SetService<TShellService>(TShellService*);

// Replaces a service for the lifetime of the guard.
template <class S>
class TServiceOverride {
public:
  explicit TServiceOverride(S& replacement) : FPrevious(SetService<S>(&replacement)) {}
  ~TServiceOverride() { SetService<S>(FPrevious); }
  TServiceOverride(const TServiceOverride&) = delete;
  TServiceOverride& operator=(const TServiceOverride&) = delete;

private:
  S* FPrevious;
};

// Sounds the beep through the current beep service.
void SystemBeep(unsigned type = 0);

// A clock that stands still until a test moves it.
class TFakeClock : public TClockService {
public:
  explicit TFakeClock(double now = 0, uint32_t ticks = 0) : FNow(now), FTicks(ticks) {}
  double Now() override { return FNow; }
  uint32_t TickCount() override { return FTicks; }
  void Set(double now) { FNow = now; }
  void Advance(uint32_t msecs) { FTicks += msecs; FNow += msecs / 86400000.0; }

private:
  double FNow;
  uint32_t FTicks;
};

// Counts the beeps instead of sounding them, for the lifetime of the object.
class TCountingBeep : public TBeepService {
public:
  TCountingBeep() : FGuard(*this) {}
  void MessageBeep(unsigned type) override { Types.push_back(type); }
  int Count() const { return static_cast<int>(Types.size()); }
  // The type of each beep, in order.
  std::vector<unsigned> Types;

private:
  TServiceOverride<TBeepService> FGuard;
};
