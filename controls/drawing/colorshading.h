// Hue, saturation and luminance on a 0..240 scale, tinted colours, and the
// shared enumerations of the window-control family.
#pragma once

#include <cstdint>

#include "platform/rtl/sets.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

namespace tarnel::controls {

enum TFrameStyle : uint8_t {
  fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup, fsFlatBold
};
// The frame styles of panel and label borders: one more, the rounded flat border.
enum TFrameStyleEx : uint8_t {
  fsxNone, fsxFlat, fsxGroove, fsxBump, fsxLowered, fsxButtonDown, fsxRaised, fsxButtonUp, fsxStatus, fsxPopup,
  fsxFlatBold, fsFlatRounded
};
enum TSide : uint8_t { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TSet<TSide>;
constexpr TSides sdAllSides{sdLeft, sdTop, sdRight, sdBottom};
enum TFramingPreference : uint8_t { fpCustomFraming, fpXPThemes };
enum TGradientDirection : uint8_t {
  gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
  gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};
// The one value of every component's About property: never stored.
enum TRzAboutInfo : uint8_t { aiQuenbyComponents };
enum TAlignmentVertical : uint8_t { avTop, avCenter, avBottom };
enum TTextStyle : uint8_t { tsNormal, tsRaised, tsRecessed, tsShadow };

DECLARE_ENUM_INFO(TFrameStyle)
DECLARE_ENUM_INFO(TFrameStyleEx)
DECLARE_ENUM_INFO(TSide)
DECLARE_ENUM_INFO(TFramingPreference)
DECLARE_ENUM_INFO(TGradientDirection)
DECLARE_ENUM_INFO(TRzAboutInfo)
DECLARE_ENUM_INFO(TAlignmentVertical)
DECLARE_ENUM_INFO(TTextStyle)

// A TFrameStyleEx value as a TFrameStyle (the styles they share).
inline TFrameStyle ToFrameStyle(TFrameStyleEx s) { return s == fsFlatRounded ? fsFlat : static_cast<TFrameStyle>(s); }

void ColorToHueSatLum(TColor color, uint8_t& h, uint8_t& s, uint8_t& l);
TColor HueSatLumToColor(uint8_t h, uint8_t s, uint8_t l);
uint8_t HueOfColor(TColor color);
// Luminance lowered (floor 0) or raised (cap 255) by `amount`.
TColor DarkenColor(TColor color, uint8_t amount);
TColor LightenColor(TColor color, uint8_t amount);
// Negative: darker, positive: lighter, by the low byte of the value.
TColor ShiftColorLuminance(TColor color, int32_t adjustment);
// Hues closer than 20 and luminances closer than 60.
bool ColorsTooNear(TColor a, TColor b);
// A width x height rectangle centred in `rect`.
TRect CenteredBounds(const TRect& rect, int width, int height);

}  // namespace tarnel::controls
