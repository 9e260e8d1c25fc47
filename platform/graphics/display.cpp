// The screen's colour depth: the system's answer unless a test replaced it.
#include "platform/graphics/display.h"

#include "platform/win32.h"

namespace {
// Answers colour depth queries through one process-wide pointer; while it is null, a lazily built
// object asks the screen's device context on each call. That object returns bits per plane times
// planes, or 0 when it gets no screen context.
class TSystemDisplay : public TDisplayService {
public:
  int BitsPerPixel() override {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
  }
};

TDisplayService* currentDisplayService = nullptr;

TDisplayService& SystemDisplay() {
  static TSystemDisplay display;
  return display;
}
} // namespace

template <>
TDisplayService& Service<TDisplayService>() {
  return currentDisplayService ? *currentDisplayService : SystemDisplay();
}

template <>
TDisplayService* SetService<TDisplayService>(TDisplayService* replacement) {
  // Handing the returned pointer back later restores the earlier state, null included.
  TDisplayService* previous = currentDisplayService;
  currentDisplayService = replacement;
  return previous;
}
