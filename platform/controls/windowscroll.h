// Moving a window's pixels, over a replaceable service: the default calls
// ScrollWindowEx; tests use the recording one, which keeps every call and
// still moves the pixels, so the window's update region stays real.
#pragma once

#include <vector>

#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/services.h"

class TWindowScrollService {
public:
  virtual ~TWindowScrollService() = default;
  // Moves the pixels inside `scroll` (the whole client area when null) by
  // (dx, dy); `flags` are the SW_* flags. Answers the system's region kind,
  // 0 (ERROR) on failure.
  virtual int ScrollWindow(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip,
                           unsigned flags) = 0;
};

template <> TWindowScrollService& Service<TWindowScrollService>();
template <> TWindowScrollService* SetService<TWindowScrollService>(TWindowScrollService*);

// Scrolls through the current service.
int ScrollWindowPixels(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip, unsigned flags);

class TRecordingWindowScroll : public TWindowScrollService {
public:
  struct TCall {
    HWND Window;
    int DX, DY;
    bool HasScroll, HasClip;
    TRect Scroll, Clip;
    unsigned Flags;
  };
  TRecordingWindowScroll() : FGuard(*this) {}
  int ScrollWindow(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip, unsigned flags) override;

  std::vector<TCall> Calls;

private:
  TServiceOverride<TWindowScrollService> FGuard;
};
