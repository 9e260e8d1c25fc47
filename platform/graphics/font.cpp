// Fonts and character-set identifiers.
#include "platform/graphics/font.h"
#include "platform/graphics/fonthandlegeneration.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <cwchar>

#include "platform/rtl/classcast.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Keeps a font's settings and its GDI handle in step. Setters ignore an equal value; otherwise
// they store it and call Changed, with false when only the colour differs, as no handle depends on
// it. CreateHandle turns the settings into a LOGFONT and a handle, while SetHandle reads settings
// out of a handle it adopts. Both raise a shared generation counter, and FHandleFromSettings
// records which way the handle came, so that Assign knows when it must compare the handle itself.
// The character-set table serves lookups in both directions.
IMPLEMENT_ENUM_INFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
IMPLEMENT_ENUM_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

namespace {
struct TCharsetIdent {
  int Value;
  const char* Name;
};

const TCharsetIdent CharsetIdents[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// LOGFONT keeps 31 characters of a face name and its terminator.
constexpr size_t MaxFaceName = LF_FACESIZE - 1;

// Relaxed order is enough because the number stands alone: no other data is published through it.
std::atomic<unsigned> gFontHandleGeneration{0};
} // namespace

unsigned FontHandleGeneration() { return gFontHandleGeneration.load(std::memory_order_relaxed); }

bool CharsetToIdent(int charset, std::string& ident) {
  // A linear search; on failure ident keeps what the caller had in it.
  for (const TCharsetIdent& entry : CharsetIdents) {
    if (entry.Value == charset) {
      ident = entry.Name;
      return true;
    }
  }
  return false;
}

bool IdentToCharset(std::string_view ident, int& charset) {
  for (const TCharsetIdent& entry : CharsetIdents) {
    if (SameText(ident, entry.Name)) {
      charset = entry.Value;
      return true;
    }
  }
  return false;
}

int ScreenPixelsPerInch() {
  // The lambda runs on the first call and its result is kept for the life of the process, so a
  // later change of screen resolution is not seen. Should getting the screen context throw,
  // nothing is kept and the next call tries again.
  static const int ppi = [] {
    TScreenDC dc;
    int value = GetDeviceCaps(dc, LOGPIXELSY);
    return value > 0 ? value : 96;
  }();
  return ppi;
}

IMPLEMENT_PUBLISHED_CLASS(TFont) {
  p.Property("Charset", &TFont::Charset, &TFont::SetCharset).NoDefault().Idents(CharsetIdentifiers());
  p.Property("Color", &TFont::Color, &TFont::SetColor).NoDefault().Idents(ColorIdentifiers());
  p.Property("Height", &TFont::Height, &TFont::SetHeight).NoDefault();
  p.Property("Name", &TFont::Name, &TFont::SetName);
  p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Height carries the size in form text; Size is its other face.
  p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  p.Property("Style", &TFont::Style, &TFont::SetStyle).NoDefault();
}

namespace {

// The LOGFONT a font's settings make.
LOGFONTW MakeLogFont(const std::string& name, int height, TFontStyles style, TFontCharset charset, TFontPitch pitch) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  // Just two weights are ever asked for, 400 and 700, which matters when an adopted handle is
  // compared.
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic);
  lf.lfUnderline = style.Contains(fsUnderline);
  lf.lfStrikeOut = style.Contains(fsStrikeOut);
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = pitch == fpVariable ? VARIABLE_PITCH : pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
  // Assign compares a font with the handle it holds cell by cell: a plain
  // ASCII name is widened in place, without a string of its own.
  size_t i = 0;
  while (i < name.size() && i < MaxFaceName && static_cast<unsigned char>(name[i]) < 0x80) {
    lf.lfFaceName[i] = static_cast<wchar_t>(name[i]);
    ++i;
  }
  // True only when a non-ASCII byte stopped the loop. The whole name is then converted and written
  // over the cells already filled. An ASCII name of 40 characters stops at i = 31, skips this and
  // is cut there. The last cell stays zero from the initialisation, which terminates the name
  // either way, since copy adds no terminator.
  if (i < name.size() && i < MaxFaceName) {
    std::wstring face = Utf8ToWide(name);
    face.copy(lf.lfFaceName, MaxFaceName);
  }
  return lf;
}

// Whether a font handle holds exactly the given LOGFONT; an adopted handle
// with more settings than a TFont has does not.
bool HandleMatches(void* handle, const LOGFONTW& wanted) {
  LOGFONTW lf{};
  if (!handle || GetObjectW(static_cast<HFONT>(handle), sizeof lf, &lf) != sizeof lf) return false;
  // The fields before the face name are compared as raw bytes, so an escapement or a weight of 600
  // makes the handle differ. The names are compared only up to their terminator, because cells
  // after it may hold anything.
  return std::memcmp(&lf, &wanted, offsetof(LOGFONTW, lfFaceName)) == 0 &&
         std::wcsncmp(lf.lfFaceName, wanted.lfFaceName, LF_FACESIZE) == 0;
}

} // namespace

TFont::TFont()
    : FName("MS Sans Serif"), FPixelsPerInch(ScreenPixelsPerInch()) {
  // MulDiv rounds to the nearest integer: at 96 pixels per inch, 8 * 96 / 72 = 10.67 gives a
  // height of -11.
  FHeight = -MulDiv(8, FPixelsPerInch, 72);
}

void TFont::Assign(TPersistent* source) {
  // Painters assign their fonts cell by cell: the class chain, not a
  // dynamic_cast, and no handle description read for settings that stay.
  if (auto* font = ClassCast<TFont>(source)) {
    if (font == this) return;
    // With equal resolutions the pixel height is copied exactly. Otherwise it goes through points:
    // -21 at 192 pixels per inch is size 8, which becomes -11 at 96.
    const int height = font->FPixelsPerInch == FPixelsPerInch ? font->FHeight : -MulDiv(font->Size(), FPixelsPerInch, 72);
    // Must be worked out before the fields below are overwritten. Equal settings alone do not
    // prove that the handle fits, since an adopted one can carry more than the settings show;
    // hence the second test on FHandleFromSettings.
    const bool handleSettingsKept = FName == font->FName && FHeight == height && FStyle == font->FStyle &&
                                    FCharset == font->FCharset && FPitch == font->FPitch;
    // The names are equal cell after cell; copying one is a call into the C library.
    if (!handleSettingsKept) FName = font->FName;
    FHeight = height;
    FStyle = font->FStyle;
    FColor = font->FColor;
    FCharset = font->FCharset;
    FPitch = font->FPitch;
    // A handle that already is the one these settings make stays, and
    // listeners hear either way.
    if (handleSettingsKept && FHandleFromSettings)
      Changed(false);
    else
      Changed(!HandleMatches(HandleAllocated() ? GetHandle() : nullptr, MakeLogFont(FName, FHeight, FStyle, FCharset, FPitch)));
    return;
  }
  inherited::Assign(source);
}

void TFont::SetName(const std::string& value) {
  if (value == FName) return;
  if (value.empty()) throw EInvalidOperation("A font name cannot be empty");
  // The limit counts UTF-16 units, not UTF-8 bytes: 20 Cyrillic letters take 40 bytes and still
  // pass.
  if (Utf8ToWide(value).size() > MaxFaceName)
    throw EInvalidOperation("Font name '" + value + "' is longer than " +
                            std::to_string(MaxFaceName) + " characters");
  FName = value;
  Changed();
}

void TFont::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  Changed();
}

// The sign flips, so a height of -12 at 96 pixels per inch reads as size 9, and a positive height
// reads as a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed(false);
}

void TFont::SetCharset(TFontCharset value) {
  if (value == FCharset) return;
  FCharset = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == FPitch) return;
  FPitch = value;
  Changed();
}

void TFont::SetPixelsPerInch(int value) {
  if (value < 1)
    throw EInvalidOperation("Invalid pixels per inch for a font: " + std::to_string(value));
  // No change is reported because the pixel height, and so the handle, stays valid. A height of
  // -16 reads as size 12 at 96 pixels per inch and as 6 at 192.
  FPixelsPerInch = value;
}

void TFont::SetHandle(HFONT value) {
  LOGFONTW lf{};
  // A null handle, or one that GetObjectW cannot describe as a LOGFONT, leaves the settings as
  // they were. The fields are set directly, not through the setters, which would call Changed for
  // each one before the new handle is adopted.
  if (value && GetObjectW(value, sizeof lf, &lf) == sizeof lf) {
    FHeight = lf.lfHeight;
    FName = WideToUtf8(std::wstring_view(lf.lfFaceName));
    FStyle = {};
    // Weights are reduced to bold or not: 900 counts as bold, 600 does not.
    if (lf.lfWeight >= FW_BOLD) FStyle += fsBold;
    if (lf.lfItalic) FStyle += fsItalic;
    if (lf.lfUnderline) FStyle += fsUnderline;
    if (lf.lfStrikeOut) FStyle += fsStrikeOut;
    FCharset = lf.lfCharSet;
    // The pitch sits in the low two bits; the font family above them has to be masked off.
    switch (lf.lfPitchAndFamily & 3) {
      case VARIABLE_PITCH: FPitch = fpVariable; break;
      case FIXED_PITCH: FPitch = fpFixed; break;
      default: FPitch = fpDefault; break;
    }
  }
  gFontHandleGeneration.fetch_add(1, std::memory_order_relaxed);
  AdoptHandle(value);
  // The next Assign from a font with equal settings then checks the handle's full description
  // instead of trusting the settings.
  FHandleFromSettings = false;
}

void* TFont::CreateHandle() {
  LOGFONTW lf = MakeLogFont(FName, FHeight, FStyle, FCharset, FPitch);
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) RaiseLastOSError("CreateFontIndirectW '" + FName + "'");
  // Reached only when GDI returned a handle; a failure raises above and leaves the counter and the
  // flag unchanged.
  gFontHandleGeneration.fetch_add(1, std::memory_order_relaxed);
  FHandleFromSettings = true;
  return font;
}

const TIntegerIdents& CharsetIdentifiers() {
  static const TIntegerIdents idents{
      [](std::string_view ident, int64_t& value) {
        int c;
        // The int stands between because IdentToCharset writes through an int reference; value is
        // untouched when the name is unknown.
        if (!IdentToCharset(ident, c)) return false;
        value = c;
        return true;
      },
      [](int64_t value, std::string& ident) { return CharsetToIdent(static_cast<int>(value), ident); }};
  return idents;
}
