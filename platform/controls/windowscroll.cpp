// The window pixel scrolling service.
#include "platform/controls/windowscroll.h"

#include "platform/win32.h"

namespace {

// Scroll requests go through ScrollWindowPixels to the current service, and by default end here in
// ScrollWindowEx. The choice of service is one pointer shared by the Service and SetService
// specializations, where null stands for the built-in one. The recording service notes the
// arguments of a call and then scrolls the same way.
int SystemScroll(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip, unsigned flags) {
  RECT scrollRect{}, clipRect{};
  if (scroll) scrollRect = RECT{scroll->Left, scroll->Top, scroll->Right, scroll->Bottom};
  if (clip) clipRect = RECT{clip->Left, clip->Top, clip->Right, clip->Bottom};
  return ::ScrollWindowEx(window, dx, dy, scroll ? &scrollRect : nullptr, clip ? &clipRect : nullptr, nullptr,
                          nullptr, flags);
}

class TSystemWindowScroll : public TWindowScrollService {
public:
  int ScrollWindow(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip, unsigned flags) override {
    return SystemScroll(window, dx, dy, scroll, clip, flags);
  }
};

// Not owned: nothing here deletes it, so a replacement must stay alive until another takes its
// place.
TWindowScrollService* currentScroll = nullptr;

TWindowScrollService& SystemWindowScroll() {
  static TSystemWindowScroll scroll;
  return scroll;
}

}  // namespace

template <> TWindowScrollService& Service<TWindowScrollService>() {
  return currentScroll ? *currentScroll : SystemWindowScroll();
}

// Answers the built-in service, not null, when none was set, so the result can be handed back
// later to restore it.
template <> TWindowScrollService* SetService<TWindowScrollService>(TWindowScrollService* replacement) {
  TWindowScrollService* previous = currentScroll;
  currentScroll = replacement;
  return previous ? previous : &SystemWindowScroll();
}

int ScrollWindowPixels(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip, unsigned flags) {
  return Service<TWindowScrollService>().ScrollWindow(window, dx, dy, scroll, clip, flags);
}

int TRecordingWindowScroll::ScrollWindow(HWND window, int dx, int dy, const TRect* scroll, const TRect* clip,
                                         unsigned flags) {
  Calls.push_back(TCall{window, dx, dy, scroll != nullptr, clip != nullptr, scroll ? *scroll : TRect{},
                        clip ? *clip : TRect{}, flags});
  return SystemScroll(window, dx, dy, scroll, clip, flags);
}
