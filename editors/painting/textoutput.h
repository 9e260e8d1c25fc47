// The editors' own text layout: rows broken for a rectangle, placed by
// horizontal and vertical alignment (with justification and vertical
// distribution), an end ellipsis, a row limit, and a selected range painted
// in selection colours. Texts are UTF-8 at the surface and UTF-16 code
// units inside, one per character as the device context measures them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

class TCanvas;

namespace tarnel::editors {

// Text-out flags.
enum : uint32_t {
  cxtoLeft = 0,
  cxtoCenterHorz = 1,
  cxtoRight = 2,
  cxtoJustify = 3,     // rows that end a paragraph or the text are not stretched
  cxtoDistribute = 4,  // every row is stretched
  cxtoHorzMask = 7,
  cxtoTop = 0,
  cxtoCenterVert = 16,
  cxtoBottom = 32,
  cxtoDistributeVert = 48,
  cxtoVertMask = 48,
  cxtoNoLeftExceed = 64,
  cxtoNoTopExceed = 128,
  cxtoWordBreak = 256,
  cxtoSingleLine = 512,
  cxtoExpandTabs = 1024,
  cxtoEndEllipsis = 2048,
  cxtoExternalLeading = 8192,
  cxtoFullRowsOnly = 16384,
  cxtoNoClip = 32768,
  cxtoCharBreak = 131072,
  cxtoCalcRect = 1048576,
  cxtoCalcRowCount = 2097152,
};

struct TcxTextParams {
  int TextHeight = 0;
  int ExternalLeading = 0;
  int RowHeight = 0;
  int EllipsisWidth = 0;
  wchar_t BreakChar = L' ';
  int HorzAlignment = 0;  // 0 left, 1 centre, 2 right, 3 justify, 4 distribute
  int VertAlignment = 0;  // 0 top, 1 centre, 2 bottom, 3 distribute
  bool NoLeftExceed = false;
  bool NoTopExceed = false;
  bool WordBreak = false;
  bool SingleLine = false;
  bool ExpandTabs = false;
  bool EndEllipsis = false;
  bool FullRowsOnly = false;
  bool NoClip = false;
  bool CharBreak = false;
  bool CalcRect = false;
  bool CalcRowCount = false;
  int MaxCharWidth = 0;
  // The font the parameters were made for, selected into their context.
  // Rows of plain characters are measured from that font's kept advances
  // while the context holds it with no justification set; null measures
  // every row on the device.
  HFONT Font = nullptr;
};

struct TcxTextRow {
  const wchar_t* Text = nullptr;
  int Length = 0;
  int Width = 0;
  int Height = 0;
  int BreakCount = 0;  // break characters to stretch; 0 keeps the row as is
  int X = 0;
  int Y = 0;
  int Offset = 0;  // of the row's first character in the whole text
};
using TcxTextRows = std::vector<TcxTextRow>;

// Whether the locale seam reports far-east scripts, read once and kept
// until cxResetTextLocale (the start-up step and a changed locale reset it).
bool cxIsFarEastLocale();
void cxResetTextLocale();
// From the flags and the font selected into dc; on far-east locales
// character breaks are always on.
void cxMakeTextParams(HDC dc, uint32_t flags, TcxTextParams& params);
// As above for a caller that knows the font selected into dc. The font's
// measures are kept from call to call while the context, the font and the
// mapping stay, so cells painted with one font ask the device once.
void cxMakeTextParams(HDC dc, HFONT font, uint32_t flags, TcxTextParams& params);
void cxMakeTextParams(TCanvas* canvas, uint32_t flags, TcxTextParams& params);
// False when (neither single line nor calculate-only) the rows reached a
// positive maxLineCount while text remained. The context must hold the
// font params were made for, with no SetTextJustification in effect.
bool cxMakeTextRows(HDC dc, std::wstring_view text, const TRect& r, int maxLineCount, TcxTextRows& rows,
                    TcxTextParams& params);
// cxMakeTextParams(dc, font, ...) then cxMakeTextRows, for a caller that
// does nothing to dc between the two: the context's modes are read once.
bool cxMakeTextParamsAndRows(HDC dc, HFONT font, uint32_t flags, std::wstring_view text, const TRect& r,
                             int maxLineCount, TcxTextRows& rows, TcxTextParams& params);
void cxPlaceTextRows(HDC dc, const TRect& r, TcxTextParams& params, TcxTextRows& rows);
// With clipEveryRow, rows that fit are clipped to r too, as a clip region
// of r would (glyphs may reach past their measured extent).
void cxTextRowsOut(HDC dc, const TRect& r, const TcxTextParams& params, bool endEllipsisForLastRow,
                   TColor selTextColor, TColor selBkColor, int selLength, int selStart, const TcxTextRows& rows,
                   bool clipEveryRow = false);
// The whole pipeline over a UTF-8 text. With cxtoCalcRect, r becomes the
// rectangle the text needs and nothing is drawn. The result is the height
// from r's top to the last row's bottom, or the row count (cxtoCalcRowCount
// or a zero height); 0 for an empty text.
int cxTextOut(HDC dc, std::string_view text, TRect& r, int rightIndent, int leftIndent, int maxLineCount,
              TColor selTextColor, TColor selBkColor, int selLength, int selStart, uint32_t flags);
int cxTextOut(TCanvas* canvas, std::string_view text, TRect& r, int rightIndent, int leftIndent, int maxLineCount,
              TColor selTextColor, TColor selBkColor, int selLength, int selStart, uint32_t flags);
// In the canvas font's colour, without a selection.
int cxTextOut(TCanvas* canvas, std::string_view text, TRect& r, int rightIndent, int leftIndent, int maxLineCount,
              uint32_t flags);
int cxGetLongestTextRowWidth(const TcxTextRows& rows, int count);
TSize cxGetTextExtent(HDC dc, std::wstring_view text, int count, bool expandTabs);
TcxTextFlags cxTextOutFlagsToCanvasFlags(uint32_t flags);
uint32_t cxCanvasFlagsToTextOutFlags(TcxTextFlags flags);
// The clip region before (nullptr when none), the clip then narrowed to r.
HRGN cxIntersectClipRect(HDC dc, const TRect& r);
// Selects the saved region back and frees it.
void cxRestoreClipRegion(HDC dc, HRGN& region);

// While one lives, text laid out on dc takes the context's graphics mode,
// mapping and character spacing as they were when it was made instead of
// asking the device three times for every text: for a run of drawing that
// changes none of them (a row of cells that only paint). Runs nest; the
// innermost answers for its own context only. One lives on the stack of
// the thread that lays the text out.
class TcxTextContextModes {
public:
  explicit TcxTextContextModes(HDC dc);
  ~TcxTextContextModes();
  TcxTextContextModes(const TcxTextContextModes&) = delete;
  TcxTextContextModes& operator=(const TcxTextContextModes&) = delete;
  HDC DC() const { return FDC; }
  int GraphicsMode() const { return FGraphicsMode; }
  int MapMode() const { return FMapMode; }
  int CharacterExtra() const { return FCharacterExtra; }

private:
  HDC FDC;
  int FGraphicsMode;
  int FMapMode;
  int FCharacterExtra;
  const TcxTextContextModes* FOuter = nullptr;
};

// Text on dc is drawn in `color` while this lives; the context's colour is
// put back after. An equal colour is left alone: reading the colour back
// costs the device nothing, setting it a call, and most cells draw in the
// colour the context already has.
class TcxTextColorScope {
public:
  TcxTextColorScope(HDC dc, TColor color);
  ~TcxTextColorScope();
  TcxTextColorScope(const TcxTextColorScope&) = delete;
  TcxTextColorScope& operator=(const TcxTextColorScope&) = delete;

private:
  HDC FDC;
  unsigned long FOld;
  bool FSet;
};

}  // namespace tarnel::editors
