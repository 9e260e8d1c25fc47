// Fonts: face name, size, style, character set and pitch, and the colour
// text is drawn in. The handle is made on first use from these settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/graphicsobject.h"

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
DECLARE_ENUM_INFO(TFontStyle)
DECLARE_ENUM_INFO(TFontPitch)

// A character set number as LOGFONT carries it (DEFAULT_CHARSET = 1).
using TFontCharset = uint8_t;

// Identifier texts of the character sets ("RUSSIAN_CHARSET"), as form text
// writes them; false for a number or a name without one.
bool CharsetToIdent(int charset, std::string& ident);
bool IdentToCharset(std::string_view ident, int& charset);
// The two above for the form streaming of character-set properties.
struct TIntegerIdents;
const TIntegerIdents& CharsetIdentifiers();

// The screen's logical pixels per inch, which font sizes convert with.
int ScreenPixelsPerInch();

class TFont : public TGraphicsObject {
  DECLARE_CLASS(TFont, TGraphicsObject)
public:
  // "MS Sans Serif", 8 points at the screen's resolution, clWindowText,
  // no style, the default character set and pitch.
  TFont();
  // Copies another font. A font of another resolution keeps its own
  // PixelsPerInch and takes the source's Size.
  void Assign(TPersistent* source) override;

  const std::string& Name() const { return FName; }
  // An empty name is refused (EInvalidOperation).
  void SetName(const std::string& value);
  // The character height in pixels, negative as LOGFONT takes it for a
  // height without the internal leading; Size is in points.
  int Height() const { return FHeight; }
  void SetHeight(int value);
  int Size() const;
  void SetSize(int value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  // The colour does not change the handle.
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  // Keeps Height; Size then reads differently. Values below 1 are refused.
  void SetPixelsPerInch(int value);

  HFONT Handle() { return static_cast<HFONT>(GetHandle()); }
  // Adopts a font handle and takes its settings from it.
  void SetHandle(HFONT value);

protected:
  void* CreateHandle() override;

private:
  std::string FName;
  int FHeight;
  int FPixelsPerInch;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = 1;
  TFontPitch FPitch = fpDefault;
  // The handle, when there is one, was made from the settings above (not
  // adopted through SetHandle, whose settings are read back from it).
  bool FHandleFromSettings = false;
};
