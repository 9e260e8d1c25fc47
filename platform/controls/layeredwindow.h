// A top-level window's see-through settings: a constant opacity and a
// colour drawn transparent, as a layered window holds them.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct TLayeredWindowSettings {
  bool AlphaBlend = false;
  uint8_t AlphaBlendValue = 255;
  bool TransparentColor = false;
  COLORREF TransparentColorValue = 0;
  bool operator==(const TLayeredWindowSettings&) const = default;
};

// The window's settings; none for a window that is not layered.
TLayeredWindowSettings GetLayeredWindowSettings(HWND window);
// Makes the window layered with the settings, or plain again when neither
// is on. Child windows take them only where the system allows layered
// children; elsewhere they stay opaque.
void SetLayeredWindowSettings(HWND window, const TLayeredWindowSettings& settings);
