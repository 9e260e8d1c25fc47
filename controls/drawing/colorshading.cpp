// HSL colour arithmetic and the family's enumeration names.
#include "controls/drawing/colorshading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarnel::controls {

// Converts colours between RGB and byte-sized hue, saturation and luminance, and builds darkening,
// lightening and comparison on that pair of conversions. A shade is made by splitting a colour,
// moving its luminance and joining it again, with hue and saturation passed through.
IMPLEMENT_ENUM_INFO(TFrameStyle, "fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised",
                    "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold")
IMPLEMENT_ENUM_INFO(TFrameStyleEx, "fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised",
                    "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded")
IMPLEMENT_ENUM_INFO(TSide, "sdLeft", "sdTop", "sdRight", "sdBottom")
IMPLEMENT_ENUM_INFO(TFramingPreference, "fpCustomFraming", "fpXPThemes")
IMPLEMENT_ENUM_INFO(TGradientDirection, "gdDiagonalUp", "gdDiagonalDown", "gdHorizontalEnd", "gdHorizontalCenter",
                    "gdHorizontalBox", "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox", "gdSquareBox",
                    "gdBigSquareBox")
IMPLEMENT_ENUM_INFO(TRzAboutInfo, "aiQuenbyComponents")
IMPLEMENT_ENUM_INFO(TAlignmentVertical, "avTop", "avCenter", "avBottom")
IMPLEMENT_ENUM_INFO(TTextStyle, "tsNormal", "tsRaised", "tsRecessed", "tsShadow")

namespace {
// Nearest integer, halves to even (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
// Clamping comes before the narrowing cast; otherwise 256 would wrap to 0.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(RoundEven(v), 0, 255)); }
} // namespace

void ColorToHueSatLum(TColor color, uint8_t& h, uint8_t& s, uint8_t& l) {
  TColor rgb = ColorToRGB(color);
  double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double lum = (mx + mn) / 2, hue = 0, sat = 0;
  // Greys skip this block, which would divide by zero, and keep hue and saturation 0.
  if (mx != mn) {
    double d = mx - mn;
    sat = lum < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The largest component picks the third of the colour circle. Pure blue gives 4 + 0, then 4 /
    // 6 of 240, so hue 160, with saturation 240 and luminance 120.
    if (r == mx) hue = (g - b) / d;
    else if (g != mx) hue = 4 + (r - g) / d;
    else hue = 2 + (b - r) / d;
    hue /= 6;
    // Reds leaning to blue come out negative: magenta gives -1 / 6, which wraps to 5 / 6 and hue
    // 200.
    if (hue < 0) hue += 1;
  }
  h = ToByte(hue * 240);
  s = ToByte(sat * 240);
  l = ToByte(lum * 240);
}

TColor HueSatLumToColor(uint8_t hue, uint8_t sat, uint8_t lum) {
  double h = hue / 239.0, s = sat / 240.0, l = lum / 240.0;
  double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
  // Leaves before the division by v below.
  if (v <= 0) return clBlack;
  // v is the largest component and m the smallest; mid1 rises and mid2 falls between them as the
  // hue crosses a sextant.
  double m = 2 * l - v, sv = (v - m) / v, h6 = h * 6;
  int sextant = static_cast<int>(h6);
  double f = h6 - sextant, vsf = v * sv * f, mid1 = m + vsf, mid2 = v - vsf;
  double r, g, b;
  switch (sextant) {
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    case 5: r = v; g = m; b = mid2; break;
    // Takes sextant 0 and also 6, which hue 239 reaches, so the circle closes at red.
    default: r = v; g = mid1; b = m; break;
  }
  return RGBToColor(ToByte(std::min(r, 1.0) * 255), ToByte(std::min(g, 1.0) * 255), ToByte(std::min(b, 1.0) * 255));
}

// Greys return 0, the same as pure red.
uint8_t HueOfColor(TColor color) {
  uint8_t h, s, l;
  ColorToHueSatLum(color, h, s, l);
  return h;
}

TColor DarkenColor(TColor color, uint8_t amount) {
  uint8_t h, s, l;
  ColorToHueSatLum(color, h, s, l);
  // The subtraction is done in int, so 30 - 50 is -20 and becomes 0 instead of wrapping.
  return HueSatLumToColor(h, s, static_cast<uint8_t>(std::max(0, l - amount)));
}

TColor LightenColor(TColor color, uint8_t amount) {
  uint8_t h, s, l;
  ColorToHueSatLum(color, h, s, l);
  // The sum may pass 240, the top of the scale; HueSatLumToColor turns such values into white.
  return HueSatLumToColor(h, s, static_cast<uint8_t>(std::min(255, l + amount)));
}

TColor ShiftColorLuminance(TColor color, int32_t adjustment) {
  // The cast keeps the low byte: -300 darkens by 44.
  if (adjustment < 0) return DarkenColor(color, static_cast<uint8_t>(-adjustment));
  if (adjustment > 0) return LightenColor(color, static_cast<uint8_t>(adjustment));
  return color;
}

bool ColorsTooNear(TColor a, TColor b) {
  uint8_t h1, s1, l1, h2, s2, l2;
  ColorToHueSatLum(a, h1, s1, l1);
  ColorToHueSatLum(b, h2, s2, l2);
  // Both limits must hold, and saturation plays no part. Equal hues with luminances 120 and 190
  // are not too near.
  return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

TRect CenteredBounds(const TRect& rect, int width, int height) {
  // A size larger than the rectangle overhangs on both sides: width 20 in 0..10 gives -5..15.
  int left = (rect.Left + rect.Right - width) / 2;
  int top = (rect.Top + rect.Bottom - height) / 2;
  return TRect{left, top, left + width, top + height};
}

}  // namespace tarnel::controls
