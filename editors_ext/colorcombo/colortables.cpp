// The colour-name tables and colour texts of the colour combo.
#include "editors_ext/colorcombo/colortables.h"

#include <cstdio>
#include <vector>
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Supplies named colours for filling the combo's list and turns a single colour into text. Both
// uses meet in cxColorTable: a prepare list selects a table directly, while cxColorToText first
// maps a naming convention to one of the same tables and searches it. A colour the table lacks is
// handed to cxColorValueText, which writes it as numbers. The tables have static lifetime, three
// as constants and the platform's one built on first use, so the spans handed out need no owner.
IMPLEMENT_ENUM_INFO(TcxColorNamingConvention, "cxncNone", "cxncAmbrel", "cxncHTML4", "cxncX11")
IMPLEMENT_ENUM_INFO(TcxColorValueFormat, "cxcvRGB", "cxcvHexadecimal", "cxcvInteger")
IMPLEMENT_ENUM_INFO(TcxColorPrepareList, "cxplNone", "cxplAmbrel", "cxplHTML4", "cxplX11", "cxplX11Ordered")

namespace {
// Values are TColor: blue in the high byte.
constexpr TcxColorTableEntry kHTML4Colors[] = {
    {0x000000, "Black"},  {0xC0C0C0, "Silver"}, {0x808080, "Gray"},   {0xFFFFFF, "White"},
    {0x000080, "Maroon"}, {0x0000FF, "Red"},    {0x800080, "Purple"}, {0xFF00FF, "Fuchsia"},
    {0x008000, "Green"},  {0x00FF00, "Lime"},   {0x008080, "Olive"},  {0x00FFFF, "Yellow"},
    {0x800000, "Navy"},   {0xFF0000, "Blue"},   {0x808000, "Teal"},   {0xFFFF00, "Aqua"},
};
// This table also serves as the name lookup for cxncX11, so the order of entries decides which of
// two names for one value is shown. Aqua stands before Cyan, both 0xFFFF00, and Fuchsia before
// Magenta, both 0xFF00FF; the search stops at Aqua and Fuchsia. When adding an entry, swap the red
// and blue bytes of the usual notation: Tomato, FF6347 with red first, is stored as 0x4763FF.
constexpr TcxColorTableEntry kX11Colors[] = {
    {0xFFF8F0, "AliceBlue"},
    {0xD7EBFA, "AntiqueWhite"},
    {0xFFFF00, "Aqua"},
    {0xD4FF7F, "Aquamarine"},
    {0xFFFFF0, "Azure"},
    {0xDCF5F5, "Beige"},
    {0xC4E4FF, "Bisque"},
    {0x000000, "Black"},
    {0xCDEBFF, "BlanchedAlmond"},
    {0xFF0000, "Blue"},
    {0xE22B8A, "BlueViolet"},
    {0x2A2AA5, "Brown"},
    {0x87B8DE, "BurlyWood"},
    {0xA09E5F, "CadetBlue"},
    {0x00FF7F, "Chartreuse"},
    {0x1E69D2, "Chocolate"},
    {0x507FFF, "Coral"},
    {0xED9564, "CornflowerBlue"},
    {0xDCF8FF, "Cornsilk"},
    {0x3C14DC, "Crimson"},
    {0xFFFF00, "Cyan"},
    {0x8B0000, "DarkBlue"},
    {0x8B8B00, "DarkCyan"},
    {0x0B86B8, "DarkGoldenrod"},
    {0xA9A9A9, "DarkGray"},
    {0x006400, "DarkGreen"},
    {0x6BB7BD, "DarkKhaki"},
    {0x8B008B, "DarkMagenta"},
    {0x2F6B55, "DarkOliveGreen"},
    {0x008CFF, "DarkOrange"},
    {0xCC3299, "DarkOrchid"},
    {0x00008B, "DarkRed"},
    {0x7A96E9, "DarkSalmon"},
    {0x8FBC8F, "DarkSeaGreen"},
    {0x8B3D48, "DarkSlateBlue"},
    {0x4F4F2F, "DarkSlateGray"},
    {0xD1CE00, "DarkTurquoise"},
    {0xD30094, "DarkViolet"},
    {0x9314FF, "DeepPink"},
    {0xFFBF00, "DeepSkyBlue"},
    {0x696969, "DimGray"},
    {0xFF901E, "DodgerBlue"},
    {0x2222B2, "FireBrick"},
    {0xF0FAFF, "FloralWhite"},
    {0x228B22, "ForestGreen"},
    {0xFF00FF, "Fuchsia"},
    {0xDCDCDC, "Gainsboro"},
    {0xFFF8F8, "GhostWhite"},
    {0x00D7FF, "Gold"},
    {0x20A5DA, "Goldenrod"},
    {0x808080, "Gray"},
    {0x008000, "Green"},
    {0x2FFFAD, "GreenYellow"},
    {0xF0FFF0, "Honeydew"},
    {0xB469FF, "HotPink"},
    {0x5C5CCD, "IndianRed"},
    {0x82004B, "Indigo"},
    {0xF0FFFF, "Ivory"},
    {0x8CE6F0, "Khaki"},
    {0xFAE6E6, "Lavender"},
    {0xF5F0FF, "LavenderBlush"},
    {0x00FC7C, "LawnGreen"},
    {0xCDFAFF, "LemonChiffon"},
    {0xE6D8AD, "LightBlue"},
    {0x8080F0, "LightCoral"},
    {0xFFFFE0, "LightCyan"},
    {0xD2FAFA, "LightGoldenrodYellow"},
    {0x90EE90, "LightGreen"},
    {0xD3D3D3, "LightGrey"},
    {0xC1B6FF, "LightPink"},
    {0x7AA0FF, "LightSalmon"},
    {0xAAB220, "LightSeaGreen"},
    {0xFACE87, "LightSkyBlue"},
    {0x998877, "LightSlateGray"},
    {0xDEC4B0, "LightSteelBlue"},
    {0xE0FFFF, "LightYellow"},
    {0x00FF00, "Lime"},
    {0x32CD32, "LimeGreen"},
    {0xE6F0FA, "Linen"},
    {0xFF00FF, "Magenta"},
    {0x000080, "Maroon"},
    {0xAACD66, "MediumAquamarine"},
    {0xCD0000, "MediumBlue"},
    {0xD355BA, "MediumOrchid"},
    {0xDB7093, "MediumPurple"},
    {0x71B33C, "MediumSeaGreen"},
    {0xEE687B, "MediumSlateBlue"},
    {0x9AFA00, "MediumSpringGreen"},
    {0xCCD148, "MediumTurquoise"},
    {0x8515C7, "MediumVioletRed"},
    {0x701919, "MidnightBlue"},
    {0xFAFFF5, "MintCream"},
    {0xE1E4FF, "MistyRose"},
    {0xB5E4FF, "Moccasin"},
    {0xADDEFF, "NavajoWhite"},
    {0x800000, "Navy"},
    {0xE6F5FD, "OldLace"},
    {0x008080, "Olive"},
    {0x238E6B, "OliveDrab"},
    {0x00A5FF, "Orange"},
    {0x0045FF, "OrangeRed"},
    {0xD670DA, "Orchid"},
    {0xAAE8EE, "PaleGoldenrod"},
    {0x98FB98, "PaleGreen"},
    {0xEEEEAF, "PaleTurquoise"},
    {0x9370DB, "PaleVioletRed"},
    {0xD5EFFF, "PapayaWhip"},
    {0xB9DAFF, "PeachPuff"},
    {0x3F85CD, "Peru"},
    {0xCBC0FF, "Pink"},
    {0xDDA0DD, "Plum"},
    {0xE6E0B0, "PowderBlue"},
    {0x800080, "Purple"},
    {0x0000FF, "Red"},
    {0x8F8FBC, "RosyBrown"},
    {0xE16941, "RoyalBlue"},
    {0x13458B, "SaddleBrown"},
    {0x7280FA, "Salmon"},
    {0x60A4F4, "SandyBrown"},
    {0x578B2E, "SeaGreen"},
    {0xEEF5FF, "Seashell"},
    {0x2D52A0, "Sienna"},
    {0xC0C0C0, "Silver"},
    {0xEBCE87, "SkyBlue"},
    {0xCD5A6A, "SlateBlue"},
    {0x908070, "SlateGray"},
    {0xFAFAFF, "Snow"},
    {0x7FFF00, "SpringGreen"},
    {0xB48246, "SteelBlue"},
    {0x8CB4D2, "Tan"},
    {0x808000, "Teal"},
    {0xD8BFD8, "Thistle"},
    {0x4763FF, "Tomato"},
    {0xD0E040, "Turquoise"},
    {0xEE82EE, "Violet"},
    {0xB3DEF5, "Wheat"},
    {0xFFFFFF, "White"},
    {0xF5F5F5, "WhiteSmoke"},
    {0x00FFFF, "Yellow"},
    {0x32CD9A, "YellowGreen"},
};
// Used for filling a list, not for naming: cxColorToText has no convention that leads here. The
// shared values stand in the opposite order to the alphabetical table, Magenta before Fuchsia and
// Cyan before Aqua. A colour taken from here under the name Cyan is therefore still called Aqua by
// the cxncX11 convention. A change to a value or a name has to be made in both X11 tables, or the
// list and the names shown for it drift apart.
constexpr TcxColorTableEntry kX11OrderedColors[] = {
    {0xC1B6FF, "LightPink"},
    {0xCBC0FF, "Pink"},
    {0x3C14DC, "Crimson"},
    {0xF5F0FF, "LavenderBlush"},
    {0x9370DB, "PaleVioletRed"},
    {0xB469FF, "HotPink"},
    {0x9314FF, "DeepPink"},
    {0x8515C7, "MediumVioletRed"},
    {0xD670DA, "Orchid"},
    {0xD8BFD8, "Thistle"},
    {0xDDA0DD, "Plum"},
    {0xEE82EE, "Violet"},
    {0xFF00FF, "Magenta"},
    {0xFF00FF, "Fuchsia"},
    {0x8B008B, "DarkMagenta"},
    {0x800080, "Purple"},
    {0xD355BA, "MediumOrchid"},
    {0xD30094, "DarkViolet"},
    {0xCC3299, "DarkOrchid"},
    {0x82004B, "Indigo"},
    {0xE22B8A, "BlueViolet"},
    {0xDB7093, "MediumPurple"},
    {0xEE687B, "MediumSlateBlue"},
    {0xCD5A6A, "SlateBlue"},
    {0x8B3D48, "DarkSlateBlue"},
    {0xFAE6E6, "Lavender"},
    {0xFFF8F8, "GhostWhite"},
    {0xFF0000, "Blue"},
    {0xCD0000, "MediumBlue"},
    {0x701919, "MidnightBlue"},
    {0x8B0000, "DarkBlue"},
    {0x800000, "Navy"},
    {0xE16941, "RoyalBlue"},
    {0xED9564, "CornflowerBlue"},
    {0xDEC4B0, "LightSteelBlue"},
    {0x998877, "LightSlateGray"},
    {0x908070, "SlateGray"},
    {0xFF901E, "DodgerBlue"},
    {0xFFF8F0, "AliceBlue"},
    {0xB48246, "SteelBlue"},
    {0xFACE87, "LightSkyBlue"},
    {0xEBCE87, "SkyBlue"},
    {0xFFBF00, "DeepSkyBlue"},
    {0xE6D8AD, "LightBlue"},
    {0xE6E0B0, "PowderBlue"},
    {0xA09E5F, "CadetBlue"},
    {0xFFFFF0, "Azure"},
    {0xFFFFE0, "LightCyan"},
    {0xEEEEAF, "PaleTurquoise"},
    {0xFFFF00, "Cyan"},
    {0xFFFF00, "Aqua"},
    {0xD1CE00, "DarkTurquoise"},
    {0x4F4F2F, "DarkSlateGray"},
    {0x8B8B00, "DarkCyan"},
    {0x808000, "Teal"},
    {0xCCD148, "MediumTurquoise"},
    {0xAAB220, "LightSeaGreen"},
    {0xD0E040, "Turquoise"},
    {0xD4FF7F, "Aquamarine"},
    {0xAACD66, "MediumAquamarine"},
    {0x9AFA00, "MediumSpringGreen"},
    {0xFAFFF5, "MintCream"},
    {0x7FFF00, "SpringGreen"},
    {0x71B33C, "MediumSeaGreen"},
    {0x578B2E, "SeaGreen"},
    {0xF0FFF0, "Honeydew"},
    {0x90EE90, "LightGreen"},
    {0x98FB98, "PaleGreen"},
    {0x8FBC8F, "DarkSeaGreen"},
    {0x32CD32, "LimeGreen"},
    {0x00FF00, "Lime"},
    {0x228B22, "ForestGreen"},
    {0x008000, "Green"},
    {0x006400, "DarkGreen"},
    {0x00FF7F, "Chartreuse"},
    {0x00FC7C, "LawnGreen"},
    {0x2FFFAD, "GreenYellow"},
    {0x2F6B55, "DarkOliveGreen"},
    {0x32CD9A, "YellowGreen"},
    {0x238E6B, "OliveDrab"},
    {0xDCF5F5, "Beige"},
    {0xD2FAFA, "LightGoldenrodYellow"},
    {0xF0FFFF, "Ivory"},
    {0xE0FFFF, "LightYellow"},
    {0x00FFFF, "Yellow"},
    {0x008080, "Olive"},
    {0x6BB7BD, "DarkKhaki"},
    {0xCDFAFF, "LemonChiffon"},
    {0xAAE8EE, "PaleGoldenrod"},
    {0x8CE6F0, "Khaki"},
    {0x00D7FF, "Gold"},
    {0xDCF8FF, "Cornsilk"},
    {0x20A5DA, "Goldenrod"},
    {0x0B86B8, "DarkGoldenrod"},
    {0xF0FAFF, "FloralWhite"},
    {0xE6F5FD, "OldLace"},
    {0xB3DEF5, "Wheat"},
    {0xB5E4FF, "Moccasin"},
    {0x00A5FF, "Orange"},
    {0xD5EFFF, "PapayaWhip"},
    {0xCDEBFF, "BlanchedAlmond"},
    {0xADDEFF, "NavajoWhite"},
    {0xD7EBFA, "AntiqueWhite"},
    {0x8CB4D2, "Tan"},
    {0x87B8DE, "BurlyWood"},
    {0xC4E4FF, "Bisque"},
    {0x008CFF, "DarkOrange"},
    {0xE6F0FA, "Linen"},
    {0x3F85CD, "Peru"},
    {0xB9DAFF, "PeachPuff"},
    {0x60A4F4, "SandyBrown"},
    {0x1E69D2, "Chocolate"},
    {0x13458B, "SaddleBrown"},
    {0xEEF5FF, "Seashell"},
    {0x2D52A0, "Sienna"},
    {0x7AA0FF, "LightSalmon"},
    {0x507FFF, "Coral"},
    {0x0045FF, "OrangeRed"},
    {0x7A96E9, "DarkSalmon"},
    {0x4763FF, "Tomato"},
    {0xE1E4FF, "MistyRose"},
    {0x7280FA, "Salmon"},
    {0xFAFAFF, "Snow"},
    {0x8080F0, "LightCoral"},
    {0x8F8FBC, "RosyBrown"},
    {0x5C5CCD, "IndianRed"},
    {0x0000FF, "Red"},
    {0x2A2AA5, "Brown"},
    {0x2222B2, "FireBrick"},
    {0x00008B, "DarkRed"},
    {0x000080, "Maroon"},
    {0xFFFFFF, "White"},
    {0xF5F5F5, "WhiteSmoke"},
    {0xDCDCDC, "Gainsboro"},
    {0xD3D3D3, "LightGrey"},
    {0xC0C0C0, "Silver"},
    {0xA9A9A9, "DarkGray"},
    {0x808080, "Gray"},
    {0x696969, "DimGray"},
    {0x000000, "Black"},
};
} // namespace

// The platform's own named colours, in the order of its colour table.
static std::span<const TcxColorTableEntry> PlatformColors() {
  // Built by the first call and kept for the rest of the run; the language guarantees that this
  // initialisation happens once even if several threads arrive together. Nothing changes the
  // vector afterwards, which matters because callers hold spans into its storage and a
  // reallocation would leave them dangling.
  static const std::vector<TcxColorTableEntry> table = [] {
    std::vector<TcxColorTableEntry> entries;
    // An entry stores a pointer to the name, not its characters, so the names in the identifier
    // table must live as long as this vector.
    for (const TColorIdent& ident : ColorIdentTable()) entries.push_back({ident.Value, ident.Name});
    return entries;
  }();
  // Converts to a span over the static vector without copying the entries.
  return table;
}

// Callers may keep the returned span, since it views static storage in each case. It is a view
// only: copying it copies a pointer and a length, not the colours.
std::span<const TcxColorTableEntry> cxColorTable(TcxColorPrepareList list) {
  switch (list) {
  case cxplAmbrel:
    return PlatformColors();
  case cxplHTML4:
    return kHTML4Colors;
  case cxplX11:
    return kX11Colors;
  case cxplX11Ordered:
    return kX11OrderedColors;
  // Leads to the empty span after the switch, so a loop over the result simply does nothing.
  // Having no default label lets a compiler that checks enum switches report a newly added list
  // that has no case here.
  case cxplNone:
    break;
  }
  return {};
}

// The buffer of 32 leaves ample room: the longest results, such as "255.255.255" or a negative
// ten-digit number, take 11 characters and the terminator.
std::string cxColorValueText(TColor color, TcxColorValueFormat format) {
  char text[32];
  switch (format) {
  case cxcvRGB: {
    // A system colour stands for a setting rather than for fixed channels, so it is resolved
    // before the bytes are taken apart. For 0xED9564 the low byte 0x64 is red, which gives
    // "100.149.237".
    TColor rgb = ColorToRGB(color);
    std::snprintf(text, sizeof text, "%d.%d.%d", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    break;
  }
  case cxcvHexadecimal: {
    TColor rgb = ColorToRGB(color);
    // Two digits per channel with leading zeros keep the text at six characters: 0xED9564 becomes
    // "6495ED", and pure green becomes "00FF00". Dropping the padding would make different colours
    // read alike.
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    break;
  }
  case cxcvInteger:
    // No ColorToRGB here, so a system colour keeps its own number instead of the shade it has at
    // the moment. For 0x800000 the text is "8388608".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(color));
    break;
  }
  return text;
}

// The description matters only under cxncNone, where it is returned even if empty; the other
// conventions ignore it. The format matters only when the chosen table has no entry for the
// colour.
std::string cxColorToText(TColor color, const std::string& description, TcxColorNamingConvention convention,
                          TcxColorValueFormat format) {
  TcxColorPrepareList table = cxplNone;
  switch (convention) {
  case cxncNone:
    return description;
  case cxncAmbrel:
    table = cxplAmbrel;
    break;
  case cxncHTML4:
    table = cxplHTML4;
    break;
  // The alphabetical X11 table, not the one ordered by hue, settles the names, whichever list the
  // items were prepared from.
  case cxncX11:
    table = cxplX11;
    break;
  }
  // Stored values are compared without resolving system colours, so a system colour does not take
  // the name of a fixed colour that merely looks the same on screen. The first match wins, which
  // makes the order of a table part of its meaning.
  for (const TcxColorTableEntry& entry : cxColorTable(table))
    if (entry.Color == color) return entry.Name;
  // For example, 0xED9564 is CornflowerBlue under cxncX11, but the HTML 4 table lacks it, so
  // cxncHTML4 with cxcvRGB gives "100.149.237".
  return cxColorValueText(color, format);
}

}  // namespace tarnel::editors_ext
