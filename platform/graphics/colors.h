// Colours: a TColor is either an RGB value (red in the low byte, blue in
// the third) or a system colour (0xFF000000 plus the COLOR_* index), which
// ColorToRGB resolves. Two special values: clNone paints nothing and
// clDefault means "the colour already in place".
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

using TColor = int32_t;

// The Win32 headers define these as macros; ours are functions of a TColor.
#ifdef GetRValue
#undef GetRValue
#endif
#ifdef GetGValue
#undef GetGValue
#endif
#ifdef GetBValue
#undef GetBValue
#endif

constexpr uint32_t clSystemColor = 0xFF000000;

namespace colors_detail {
constexpr TColor System(int index) { return static_cast<TColor>(clSystemColor | static_cast<uint32_t>(index)); }
} // namespace colors_detail

constexpr TColor clScrollBar = colors_detail::System(0);
constexpr TColor clBackground = colors_detail::System(1);
constexpr TColor clActiveCaption = colors_detail::System(2);
constexpr TColor clInactiveCaption = colors_detail::System(3);
constexpr TColor clMenu = colors_detail::System(4);
constexpr TColor clWindow = colors_detail::System(5);
constexpr TColor clWindowFrame = colors_detail::System(6);
constexpr TColor clMenuText = colors_detail::System(7);
constexpr TColor clWindowText = colors_detail::System(8);
constexpr TColor clCaptionText = colors_detail::System(9);
constexpr TColor clActiveBorder = colors_detail::System(10);
constexpr TColor clInactiveBorder = colors_detail::System(11);
constexpr TColor clAppWorkSpace = colors_detail::System(12);
constexpr TColor clHighlight = colors_detail::System(13);
constexpr TColor clHighlightText = colors_detail::System(14);
constexpr TColor clBtnFace = colors_detail::System(15);
constexpr TColor clBtnShadow = colors_detail::System(16);
constexpr TColor clGrayText = colors_detail::System(17);
constexpr TColor clBtnText = colors_detail::System(18);
constexpr TColor clInactiveCaptionText = colors_detail::System(19);
constexpr TColor clBtnHighlight = colors_detail::System(20);
constexpr TColor cl3DDkShadow = colors_detail::System(21);
constexpr TColor cl3DLight = colors_detail::System(22);
constexpr TColor clInfoText = colors_detail::System(23);
constexpr TColor clInfoBk = colors_detail::System(24);
constexpr TColor clHotLight = colors_detail::System(26);
constexpr TColor clGradientActiveCaption = colors_detail::System(27);
constexpr TColor clGradientInactiveCaption = colors_detail::System(28);
constexpr TColor clMenuHighlight = colors_detail::System(29);
constexpr TColor clMenuBar = colors_detail::System(30);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr uint8_t GetRValue(TColor c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(TColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(TColor c) { return static_cast<uint8_t>(c >> 16); }
constexpr TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The RGB value of a colour: system colours are looked up, every other
// value (clNone and clDefault included) is returned as it is. System
// colours are read once and kept until ForgetSystemColors.
TColor ColorToRGB(TColor color);

// Drops the kept system colours; our windows call it when the system
// tells that its colours or settings changed.
void ForgetSystemColors();

// Identifier texts of the named colours ("clBtnFace"), as form text writes
// them. ColorToIdent is false for a colour without a name; IdentToColor
// ignores case and is false for an unknown name.
bool ColorToIdent(TColor color, std::string& ident);
bool IdentToColor(std::string_view ident, TColor& color);
// The two above for the form streaming of colour properties.
struct TIntegerIdents;
const TIntegerIdents& ColorIdentifiers();
// The identifier, or "$00RRGGBB"-style hex of the value (blue first).
std::string ColorToString(TColor color);
// An identifier, "$hex", "0xhex" or a decimal number; raises EConvertError
// "'<text>' is not a valid colour value" otherwise.
TColor StringToColor(std::string_view text);
// Calls `proc` with each colour identifier in the order of the colour table.
void GetColorValues(const std::function<void(const std::string& ident)>& proc);
// The named colours themselves, in the same order.
struct TColorIdent {
  TColor Value;
  const char* Name;
};
std::span<const TColorIdent> ColorIdentTable();
