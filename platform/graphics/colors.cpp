// Colours, their identifiers and their RGB values.
#include "platform/graphics/colors.h"

#include "platform/rtl/typinfo.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {
// The order is part of the contract: colour pickers list these names in
// this order, and where two names share a value the first one wins.
const TColorIdent ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Accepts "$" or "0x" hex and signed decimal text. `value` is written only on success, so a failed
// parse leaves the caller's variable as it was. A sign is taken only in front of decimal digits:
// "-$10" fails at the "$".
bool ParseNumber(std::string_view text, TColor& value) {
  std::string_view digits = text;
  int base = 10;
  bool negative = false;
  if (!digits.empty() && digits[0] == '$') {
    digits.remove_prefix(1);
    // More than two characters are required, so a bare "0x" falls through to decimal and fails at
    // the "x".
    base = 16;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  } else if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // Catches an empty text and a lone "$", "+" or "-".
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // The limit is tested after each digit, so the 64-bit accumulator cannot wrap however long the
    // text is. The decimal limit here is 0x80000000, one above the largest positive value, to let
    // "-2147483648" through.
    v = v * base + d;
    // Hex texts carry the 32-bit pattern (system colours are "negative");
    // decimal ones must fit a signed 32-bit value.
    if (v > (base == 16 ? 0xFFFFFFFFull : 0x80000000ull)) return false;
  }
  // 2147483648 is valid only with a minus sign; without one it is refused here.
  if (base == 10 && !negative && v > 0x7FFFFFFFull) return false;
  // Hex goes through uint32_t to keep the bit pattern: "$FF00000F" becomes the negative number
  // that is clBtnFace.
  value = negative ? static_cast<TColor>(-static_cast<int64_t>(v)) : static_cast<TColor>(static_cast<uint32_t>(v));
  return true;
}
} // namespace

namespace {
// The system colours as last read, each stored plus one so that zero
// means "not read yet". Painting asks for the same few colours cell after
// cell, and each GetSysColor is a call into the window system.
std::atomic<uint32_t> systemColors[256];
} // namespace

// System colours have the top byte 0xFF and so are negative, which makes the sign the whole test.
// The low byte is the index: clBtnFace, 0xFF00000F, uses slot 15.
TColor ColorToRGB(TColor color) {
  if (color >= 0) return color;
  std::atomic<uint32_t>& slot = systemColors[color & 0xFF];
  // Relaxed order is enough because each slot stands alone; two threads that both find zero just
  // ask the system twice.
  uint32_t known = slot.load(std::memory_order_relaxed);
  if (known == 0) {
    // The mask leaves 24 bits, so adding one cannot overflow, and black (0) is stored as 1 and
    // differs from an unread slot.
    known = static_cast<uint32_t>(GetSysColor(color & 0xFF) & 0xFFFFFF) + 1;
    slot.store(known, std::memory_order_relaxed);
  }
  return static_cast<TColor>(known - 1);
}

void ForgetSystemColors() {
  for (std::atomic<uint32_t>& slot : systemColors) slot.store(0, std::memory_order_relaxed);
}

// Compares the value as it is, without resolving system colours, so clWindow does not turn into
// clWhite even where both look the same. clLtGray has the value of clSilver and comes back as
// "clSilver". `ident` is left alone when nothing matches.
bool ColorToIdent(TColor color, std::string& ident) {
  for (const TColorIdent& entry : ColorIdents) {
    if (entry.Value == color) {
      ident = entry.Name;
      return true;
    }
  }
  return false;
}

bool IdentToColor(std::string_view ident, TColor& color) {
  for (const TColorIdent& entry : ColorIdents) {
    if (SameText(ident, entry.Name)) {
      color = entry.Value;
      return true;
    }
  }
  return false;
}

std::string ColorToString(TColor color) {
  std::string ident;
  if (ColorToIdent(color, ident)) return ident;
  char buffer[16];
  // The unsigned cast prints a negative value as its bit pattern. The text is always nine
  // characters, such as "$00123456", and StringToColor reads it back to the same value.
  std::snprintf(buffer, sizeof buffer, "$%.8X", static_cast<uint32_t>(color));
  return buffer;
}

TColor StringToColor(std::string_view text) {
  TColor color;
  // Identifiers are tried before numbers. `color` has no initial value, but it is returned only
  // after one of the two calls has set it.
  if (IdentToColor(text, color) || ParseNumber(text, color)) return color;
  throw EConvertError("'" + std::string(text) + "' is not a valid colour value");
}

void GetColorValues(const std::function<void(const std::string& ident)>& proc) {
  // The string passed to `proc` is a temporary that ends with the call, so a callback that wants
  // to keep it must copy it.
  for (const TColorIdent& entry : ColorIdents) proc(entry.Name);
}

std::span<const TColorIdent> ColorIdentTable() { return ColorIdents; }

const TIntegerIdents& ColorIdentifiers() {
  // Built on first use and kept for the life of the process, so callers may hold the reference.
  static const TIntegerIdents idents{
      [](std::string_view ident, int64_t& value) {
        TColor c;
        if (!IdentToColor(ident, c)) return false;
        // Widening keeps the sign: clBtnFace becomes -16777201, and the cast in the other
        // direction gives back the same colour.
        value = c;
        return true;
      },
      [](int64_t value, std::string& ident) { return ColorToIdent(static_cast<TColor>(value), ident); }};
  return idents;
}
