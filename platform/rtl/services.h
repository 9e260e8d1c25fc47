// Seams for outside effects a test cannot watch. Each service has a default
// that makes the real Win32 call and can be replaced for a scope:
//   TFakeClock clock; TServiceOverride<TClockService> use(clock);
#pragma once

#include <cstdint>
#include <string>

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

// Access to the current service of a kind; Set returns the previous one
// (never null) and a null replacement restores the default. The defaults
// live for the whole process.
template <class S> S& Service();
template <class S> S* SetService(S* replacement);

template <> TClockService& Service<TClockService>();
template <> TClockService* SetService<TClockService>(TClockService*);
template <> TMessageBoxService& Service<TMessageBoxService>();
template <> TMessageBoxService* SetService<TMessageBoxService>(TMessageBoxService*);
template <> TVersionService& Service<TVersionService>();
template <> TVersionService* SetService<TVersionService>(TVersionService*);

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
