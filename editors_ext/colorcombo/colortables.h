// The colour-name tables of the colour combo and the text a colour is shown
// with under a naming convention.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics/colors.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

enum TcxColorNamingConvention : uint8_t { cxncNone, cxncAmbrel, cxncHTML4, cxncX11 };
DECLARE_ENUM_INFO(TcxColorNamingConvention)
enum TcxColorValueFormat : uint8_t { cxcvRGB, cxcvHexadecimal, cxcvInteger };
DECLARE_ENUM_INFO(TcxColorValueFormat)
enum TcxColorPrepareList : uint8_t { cxplNone, cxplAmbrel, cxplHTML4, cxplX11, cxplX11Ordered };
DECLARE_ENUM_INFO(TcxColorPrepareList)

struct TcxColorTableEntry {
  TColor Color;
  const char* Name;
};

// The platform's colour constants (52), the 16 HTML 4 colours, the 140 X11
// colours alphabetically and the same ordered by hue; empty for cxplNone.
std::span<const TcxColorTableEntry> cxColorTable(TcxColorPrepareList list);

// The colour as numbers: "255.0.0" (RGB, system colours resolved),
// "FF0000" (hexadecimal, red first) or the stored value in decimal.
std::string cxColorValueText(TColor color, TcxColorValueFormat format);
// The description under cxncNone; else the name of the colour's first entry
// in the convention's table, or its value text when the table lacks it.
std::string cxColorToText(TColor color, const std::string& description, TcxColorNamingConvention convention,
                          TcxColorValueFormat format);

}  // namespace tarnel::editors_ext
