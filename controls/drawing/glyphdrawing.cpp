// Arrow glyphs and font helpers.
#include "controls/drawing/glyphdrawing.h"

#include <vector>

#include "platform/controls/themelibrary.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::controls {

namespace {
// Draws arrow glyphs as small filled polygons and answers questions about fonts. An arrow routine
// takes the centre of its rectangle, shifts it by kind, direction and pressed state, lists the
// corner points around it and hands them to FillPolygon with the colour from FillColor. The font
// helpers build a rotated GDI font or read text metrics through a borrowed screen device context.
TPoint Centre(const TRect& r) {
  int x = r.Left + (r.Right - r.Left) / 2;
  int y = r.Top + (r.Bottom - r.Top) / 2;
  // With an even height there is no middle row, and the upper of the two is taken: 16 x 16 at the
  // origin gives (8, 7).
  if ((r.Bottom - r.Top) % 2 == 0) --y;
  return {x, y};
}

void FillPolygon(TCanvas* c, const std::vector<TPoint>& points, TColor fill) {
  TColor oldBrush = c->Brush()->Color();
  c->Brush()->SetColor(fill);
  // No outline, so the shape is the fill alone. The brush colour is put back afterwards, but the
  // pen ends up solid whatever its style was before.
  c->Pen()->SetStyle(psClear);
  c->Polygon(points);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetColor(oldBrush);
}

TColor FillColor(int kind, bool enabled) {
  // Disabled overrides the kind, so the theme is probed just for enabled chevrons, and anew at
  // each drawing.
  if (!enabled) return clBtnShadow;
  return kind == 1 ? ThemedGlyphColor() : clBlack;
}
} // namespace

TColor ThemedGlyphColor() {
  const TThemeLibrary& lib = Service<TThemeLibraryService>().Entries();
  TColor result = cl3DDkShadow;
  // The entry points are looked up at run time and can be null; the dark shadow colour stands in
  // whenever the theme cannot be asked.
  if (!ThemesActive() || !lib.OpenThemeData || !lib.DrawThemeBackground) return result;
  HTHEME theme = lib.OpenThemeData(nullptr, L"COMBOBOX");
  if (!theme) return result;
  TBitmap probe;
  probe.SetSize(17, 21);
  TRect r{0, 0, 16, 20};
  lib.DrawThemeBackground(theme, probe.Canvas()->Handle(), 1 /* CP_DROPDOWNBUTTON */, 1 /* CBXS_NORMAL */, &r, nullptr);
  if (lib.CloseThemeData) lib.CloseThemeData(theme);
  // The middle of the 16 x 20 button is expected to lie on its glyph. A pixel close to the window
  // colour means the background was hit, and the dark shadow is used instead.
  TColor pixel = probe.Canvas()->Pixels(8, 10);
  return ColorsTooNear(pixel, clWindow) ? cl3DDkShadow : pixel;
}

void DrawDropArrow(TCanvas* c, const TRect& rect, int kind, bool enabled, bool pressed) {
  TPoint p = Centre(rect);
  // The point (x, y) is the lower tip. For kind 0 in a 16 x 16 rectangle it is (8, 9), with the
  // base from (5, 5) to (12, 5).
  int x = p.X, y = p.Y + (kind == 1 ? 4 : 2);
  if (pressed) {
    ++x;
    ++y;
  }
  std::vector<TPoint> pts;
  if (kind == 1) pts = {{x, y}, {x - 4, y - 5}, {x - 3, y - 7}, {x, y - 3}, {x + 3, y - 7}, {x + 5, y - 5}};
  else pts = {{x, y}, {x - 3, y - 4}, {x + 4, y - 4}};
  FillPolygon(c, pts, FillColor(kind, enabled));
}

void DrawDirectionArrow(TCanvas* c, const TRect& rect, int kind, bool enabled, bool pressed, int direction) {
  TPoint p = Centre(rect);
  int x = p.X, y = p.Y;
  if (kind == 1) {
    switch (direction) {
      case 0: y += 4; break;
      case 1: y += 2; break;
      case 2: x -= 1; break;
      default: x -= 3; break;
    }
  } else if (direction <= 1) {
    y += 2;
  } else {
    x -= 2;
  }
  // A disabled arrow does not move here, whereas DrawDropArrow shifts on pressed alone.
  if (enabled && pressed) {
    ++x;
    ++y;
  }
  std::vector<TPoint> pts;
  switch (direction) {
    case 0:
      pts = kind == 1 ? std::vector<TPoint>{{x, y - 5}, {x + 4, y}, {x + 1, y}, {x, y - 2}, {x - 1, y}, {x - 4, y}}
                      : std::vector<TPoint>{{x, y - 5}, {x + 4, y}, {x - 4, y}};
      break;
    case 1:
      pts = kind == 1 ? std::vector<TPoint>{{x, y}, {x - 3, y - 4}, {x, y - 4}, {x, y - 3}, {x + 1, y - 4}, {x + 4, y - 4}}
                      : std::vector<TPoint>{{x, y + 1}, {x - 3, y - 3}, {x + 4, y - 3}};
      break;
    case 2:
      pts = kind == 1 ? std::vector<TPoint>{{x, y}, {x + 4, y - 4}, {x + 4, y - 1}, {x + 3, y}, {x + 4, y + 1}, {x + 4, y + 4}}
                      : std::vector<TPoint>{{x, y}, {x + 4, y - 4}, {x + 4, y + 4}};
      break;
    default:
      pts = kind == 1 ? std::vector<TPoint>{{x + 4, y}, {x, y + 4}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x, y - 4}}
                      : std::vector<TPoint>{{x + 4, y}, {x, y + 4}, {x, y - 4}};
      break;
  }
  FillPolygon(c, pts, FillColor(kind, enabled));
}

HFONT CreateAngledFont(TFont* font, int angle) {
  LOGFONTW lf{};
  lf.lfHeight = font->Height();
  // GDI measures escapement in tenths of a degree, so 90 degrees becomes 900.
  lf.lfEscapement = angle * 10;
  lf.lfWeight = font->Style().Contains(fsBold) ? 700 : 400;
  lf.lfItalic = font->Style().Contains(fsItalic);
  lf.lfUnderline = font->Style().Contains(fsUnderline);
  lf.lfStrikeOut = font->Style().Contains(fsStrikeOut);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = font->Pitch() == fpVariable ? 2 : font->Pitch() == fpFixed ? 1 : 0;
  std::wstring name = Utf8ToWide(font->Name());
  // The structure starts zeroed and the copy stops one short of the array, so a long name is cut
  // but still terminated.
  wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

namespace {
TEXTMETRICW ScreenMetrics(TFont* font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The old font must go back before the device context is released, or the caller's font would
  // stay selected in it. If the metrics call fails, the zeroed structure makes IsTrueTypeFont
  // false and FontLineHeight 2.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm;
}
} // namespace

bool IsTrueTypeFont(TFont* font) { return (ScreenMetrics(font).tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

int FontLineHeight(TFont* font) { return ScreenMetrics(font).tmHeight + 2; }

}  // namespace tarnel::controls
