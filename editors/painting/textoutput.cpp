// Text rows: breaking, placing and drawing.
#include "editors/painting/textoutput.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonthandlegeneration.h"
#include "platform/graphics/textadvances.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/threadslot.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// -1 until the locale was asked.
int gFarEast = -1;

// What every layout with a font on a device context asks first: its text
// metrics and the width of an ellipsis. A grid paints cell after cell with
// one font on one context (or a few, taking turns), so the last few fonts'
// are kept. They hold while the context, the font handle (and the fonts'
// handle generation: a deleted handle's value comes back for another font),
// the mapping and the character spacing stay; under an advanced graphics
// mode a world transform may turn them, so nothing is kept there.
//
// With them go the advances of the font's Latin and Cyrillic characters
// (TTextAdvances), taken from the device the first time a row is measured
// with the font: a row of such characters is measured from them with the
// numbers the device gives, without a call for every cell.

// What a font's measures on a context hang on.
struct TFontKey {
  HDC DC = nullptr;
  HGDIOBJ Font = nullptr;
  unsigned Generation = 0;
  int MapMode = 0;
  SIZE WindowExtent{};
  SIZE ViewportExtent{};
  int CharacterExtra = 0;
};

bool SameKey(const TFontKey& a, const TFontKey& b) {
  return a.DC == b.DC && a.Font == b.Font && a.Generation == b.Generation && a.MapMode == b.MapMode &&
         a.WindowExtent.cx == b.WindowExtent.cx && a.WindowExtent.cy == b.WindowExtent.cy &&
         a.ViewportExtent.cx == b.ViewportExtent.cx && a.ViewportExtent.cy == b.ViewportExtent.cy &&
         a.CharacterExtra == b.CharacterExtra;
}

struct TFontMeasures {
  TFontKey Key;  // no context when not kept
  TEXTMETRICW Metrics{};
  wchar_t BreakChar = L' ';  // the blank rows break at (see BreakCharOf)
  int EllipsisWidth = -1;  // until an ellipsis was asked for
  TTextAdvances Advances;  // of no context until a plain row asks for them
};

// Enough for a grid's cell, header and footer fonts taking turns.
constexpr size_t kKeptFonts = 4;

// What the layout keeps between calls, for each thread that lays out text.
struct TKept {
  TFontMeasures Measures[kKeptFonts];
  size_t NextMeasures = 0;  // the entry a new font replaces
  TFontMeasures Unkept;     // the measures of a font that is not kept (no handle, advanced mode)
  std::wstring Wide;        // the UTF-16 form of the text being laid out
  std::vector<int> Extents;
  TcxTextRows Rows;
  const TcxTextContextModes* Known = nullptr;  // the innermost live run
};
TThreadSlot<TKept> gKept;

// What a layout reads of the context before it trusts kept measures: read
// once for a layout that makes its parameters and its rows together, or
// once for a run of layouts (TcxTextContextModes).
struct TContextModes {
  int GraphicsMode = 0;
  int MapMode = 0;
  int CharacterExtra = 0;
};

TContextModes ReadModes(HDC dc) { return {GetGraphicsMode(dc), GetMapMode(dc), GetTextCharacterExtra(dc)}; }

// The context's modes: as the innermost live run read them when it is on
// dc, else from the device.
TContextModes ModesOf(const TKept& state, HDC dc) {
  if (const TcxTextContextModes* run = state.Known; run && run->DC() == dc)
    return {run->GraphicsMode(), run->MapMode(), run->CharacterExtra()};
  return ReadModes(dc);
}

// The character a font's rows break at. Some fonts under Wine report a
// printable break character ('!'); a break is a blank whatever the font
// says.
wchar_t BreakCharOf(const TEXTMETRICW& tm) {
  return tm.tmBreakChar == L' ' || iswspace(tm.tmBreakChar) ? tm.tmBreakChar : L' ';
}

// The measures m, with the ellipsis measured when `ellipsis` asks for it.
TFontMeasures& Ellipsis(HDC dc, TFontMeasures& m, bool ellipsis) {
  if (ellipsis && m.EllipsisWidth < 0) {
    SIZE size{};
    GetTextExtentPoint32W(dc, L"...", 3, &size);
    m.EllipsisWidth = size.cx;
  }
  return m;
}

// The metrics of `font`, selected into dc whose modes are `modes`,
// measuring the ellipsis too when `ellipsis` asks for it.
TFontMeasures& FontMeasures(TKept& state, HDC dc, HGDIOBJ font, bool ellipsis, const TContextModes& modes) {
  const bool keep = font && modes.GraphicsMode != GM_ADVANCED;
  TFontKey key;
  key.DC = keep ? dc : nullptr;
  key.Font = keep ? font : nullptr;
  key.Generation = FontHandleGeneration();
  key.MapMode = modes.MapMode;
  // Only these two mappings take their scale from the extents.
  if (key.MapMode == MM_ISOTROPIC || key.MapMode == MM_ANISOTROPIC) {
    GetWindowExtEx(dc, &key.WindowExtent);
    GetViewportExtEx(dc, &key.ViewportExtent);
  }
  key.CharacterExtra = modes.CharacterExtra;
  if (keep)
    for (TFontMeasures& kept : state.Measures)
      if (SameKey(kept.Key, key)) return Ellipsis(dc, kept, ellipsis);
  TFontMeasures& m = keep ? state.Measures[state.NextMeasures] : state.Unkept;
  if (keep) state.NextMeasures = (state.NextMeasures + 1) % kKeptFonts;
  m = TFontMeasures{};
  m.Key = key;
  GetTextMetricsW(dc, &m.Metrics);
  m.BreakChar = BreakCharOf(m.Metrics);
  return Ellipsis(dc, m, ellipsis);
}

// The kept measures of `font` on dc, which the caller found measurable
// (TTextAdvances::Measurable), when their advances are usable.
TFontMeasures* KeptPlainMeasures(TKept& state, HDC dc, HFONT font) {
  TFontKey key;
  key.DC = dc;
  key.Font = font;
  key.Generation = FontHandleGeneration();
  key.MapMode = MM_TEXT;
  for (TFontMeasures& m : state.Measures) {
    if (!SameKey(m.Key, key)) continue;
    if (!m.Advances.Holds(dc, font)) m.Advances.Reset(dc, font);
    return m.Advances.Usable() ? &m : nullptr;
  }
  return nullptr;
}

// The kept measures of `font` on dc when plain rows may be measured from
// its advances: the font was measured on this context and nothing that
// changes an extent moved since. The caller vouches that dc holds the font
// and has no justification set (no call tells either cheaply).
TFontMeasures* PlainMeasures(TKept& state, HDC dc, HFONT font) {
  if (!font || !TTextAdvances::Measurable(dc)) return nullptr;
  return KeptPlainMeasures(state, dc, font);
}

TFontMeasures* PlainMeasures(HDC dc, HFONT font) { return PlainMeasures(gKept.Get(), dc, font); }

// A character's kept advance; -1 for a character beyond the table.
int PlainAdvance(TFontMeasures& m, wchar_t ch) { return m.Advances.Advance(ch); }

// The running extents of text's leading plain characters into extents;
// answers how many there were.
size_t PlainExtents(TFontMeasures& m, std::wstring_view text, int* extents) {
  int x = m.Advances.Overhang();
  for (size_t i = 0; i < text.size(); ++i) {
    const int advance = PlainAdvance(m, text[i]);
    if (advance < 0) return i;
    x += advance;
    extents[i] = x;
  }
  return text.size();
}

// The extent of text when every character is plain; -1 otherwise.
int PlainWidth(TFontMeasures& m, std::wstring_view text) {
  int x = m.Advances.Overhang();
  for (const wchar_t ch : text) {
    const int advance = PlainAdvance(m, ch);
    if (advance < 0) return -1;
    x += advance;
  }
  return x;
}

bool IsLineBreak(wchar_t ch) { return ch == L'\r' || ch == L'\n'; }

bool IsJustify(const TcxTextParams& p) { return p.HorzAlignment == 3 || p.HorzAlignment == 4; }

// A row's extent, from the font's kept advances (`kept`, when the caller
// found them) for a row of plain characters.
int RowWidth(HDC dc, const wchar_t* text, int length, bool expandTabs, TFontMeasures* kept) {
  if (length <= 0) return 0;
  const std::wstring_view row(text, static_cast<size_t>(length));
  if (kept && !expandTabs) {
    const int width = PlainWidth(*kept, row);
    if (width >= 0) return width;
  }
  return cxGetTextExtent(dc, row, length, expandTabs).cx;
}

// How many of text's leading characters end within maxExtent (at least 0),
// as GetTextExtentExPointW counts them.
int FitCount(HDC dc, const wchar_t* text, int length, int maxExtent, TFontMeasures* kept) {
  if (kept) {
    int x = kept->Advances.Overhang();
    for (int i = 0; i < length; ++i) {
      const int advance = PlainAdvance(*kept, text[i]);
      if (advance < 0) break;
      x += advance;
      if (x > maxExtent) return i;
      if (i + 1 == length) return length;
    }
  }
  int fit = 0;
  SIZE size{};
  GetTextExtentExPointW(dc, text, length, maxExtent, &fit, nullptr, &size);
  return fit;
}

// The running widths of a row's characters: width[i] covers characters
// 0..i. Tabs need the tabbed extent, measured prefix by prefix. The
// extents go into storage the caller keeps from cell to cell. Plain
// characters are summed from the font's kept advances; the device is asked
// only when the row reaches past them. A row ends where the pixels run
// out, so the extents are taken over a window that doubles as the row
// grows, never over the whole rest of a long text: each row costs its own
// length, not the text's.
class TRowMeter {
public:
  TRowMeter(HDC dc, std::wstring_view text, bool expandTabs, TFontMeasures* kept, std::vector<int>& extents)
      : FDC(dc), FText(text), FExpandTabs(expandTabs), FKept(kept), FExtents(extents) {}
  // Whether the extents of the row starting at `start` are at hand.
  bool Measured(size_t start) const { return !FExpandTabs && FStart == start; }
  TFontMeasures* Kept() const { return FKept; }
  int Width(size_t start, size_t last) {
    if (FExpandTabs) return TabbedWidth(start, last);
    return Extent(start, last);
  }

private:
  // A row with tabs: the part up to its last tab ends on a tab stop (the
  // stops lie a tab's width apart), and the plain part after it adds its own
  // extent. Each tab is measured once as the walk passes it, and the plain
  // part through the extents' window: the row costs its length, not the
  // square of it.
  int TabbedWidth(size_t start, size_t last) {
    if (FTabRow != start || last + 1 < FTabScanned) {
      FTabRow = start;
      FTabScanned = start;
      FSegmentStart = start;
      FSegmentX = 0;
    }
    for (; FTabScanned <= last; ++FTabScanned) {
      if (FText[FTabScanned] != L'\t') continue;
      const int before = FTabScanned > FSegmentStart ? Extent(FSegmentStart, FTabScanned - 1) : 0;
      FSegmentX = NextTabStop(FSegmentX + before);
      FSegmentStart = FTabScanned + 1;
    }
    return FSegmentStart > last ? FSegmentX : FSegmentX + Extent(FSegmentStart, last);
  }

  int NextTabStop(int x) {
    if (FTabWidth <= 0) {
      const DWORD packed = GetTabbedTextExtentW(FDC, L"\t", 1, 0, nullptr);
      FTabWidth = std::max<int>(LOWORD(packed), 1);
    }
    return (x / FTabWidth + 1) * FTabWidth;
  }

  // The extent of the plain characters start..last.
  int Extent(size_t start, size_t last) {
    const size_t need = last - start + 1;
    if (FStart != start) {
      FStart = start;
      FKnown = 0;
      FWindow = 0;
    }
    if (need > FKnown) {
      const size_t window = std::min(FText.size() - start, std::max({need * 2, FWindow * 2, kFirstWindow}));
      FWindow = window;
      if (FExtents.size() < window) FExtents.resize(window);
      const std::wstring_view part = FText.substr(start, window);
      FKnown = FKept ? PlainExtents(*FKept, part, FExtents.data()) : 0;
      if (need > FKnown) {
        SIZE size;
        // Without a fit count every character's extent is filled in; those
        // of the plain head come back as they were summed.
        GetTextExtentExPointW(FDC, part.data(), static_cast<int>(window), 0, nullptr, FExtents.data(), &size);
        FKnown = window;
      }
    }
    return FExtents[last - start];
  }

  static constexpr size_t kFirstWindow = 256;
  HDC FDC;
  std::wstring_view FText;
  bool FExpandTabs;
  TFontMeasures* FKept;
  size_t FStart = static_cast<size_t>(-1);
  size_t FKnown = 0;   // extents filled in from FStart on
  size_t FWindow = 0;  // characters measured from FStart on
  std::vector<int>& FExtents;
  // The tabbed row being walked: where it starts, how far its tabs were
  // passed, and its plain part after the last tab, which starts at a stop.
  size_t FTabRow = static_cast<size_t>(-1);
  size_t FTabScanned = 0;
  size_t FSegmentStart = 0;
  int FSegmentX = 0;
  int FTabWidth = 0;
};

// One row from `start`; answers where the next row starts.
size_t NextRow(HDC dc, std::wstring_view text, size_t start, const TRect& r, const TcxTextParams& p, bool lastRow,
               TRowMeter& meter, TcxTextRow& row) {
  const size_t n = text.size();
  bool justify = IsJustify(p);
  bool ellipsisMode = lastRow && p.EndEllipsis && !p.FullRowsOnly && !p.NoClip && !justify;
  bool compareWidth = ((p.WordBreak || justify) && !p.SingleLine) || ellipsisMode || p.SingleLine;
  size_t end = n;
  size_t lastBreak = n;  // none
  bool endedByLineBreak = false;
  // A one-row walk ends at the first character past the width and never
  // at a line break, and plain advances are never negative: when the whole
  // rest fits, one sum answers what a comparison per character would.
  int fitWidth = -1;
  if ((p.SingleLine || ellipsisMode) && !p.ExpandTabs && meter.Kept()) {
    fitWidth = PlainWidth(*meter.Kept(), text.substr(start));
    if (fitWidth > r.Width()) fitWidth = -1;
  }
  for (size_t i = fitWidth >= 0 ? n : start; i < n; ++i) {
    wchar_t ch = text[i];
    // The walk goes by whole characters: a surrogate pair is measured and
    // kept together.
    size_t last = i;
    if (IS_HIGH_SURROGATE(ch) && i + 1 < n && IS_LOW_SURROGATE(text[i + 1])) last = i + 1;
    if (ch == p.BreakChar || ch == L'\t') lastBreak = i;
    if (IsLineBreak(ch) && !p.SingleLine && !ellipsisMode) {
      end = i;
      endedByLineBreak = true;
      break;
    }
    if (!compareWidth || meter.Width(start, last) <= r.Width()) {
      i = last;
      continue;
    }
    if (ellipsisMode || p.SingleLine) {
      end = last + 1;
      break;
    }
    if (lastBreak != n) {
      end = lastBreak + 1;
      break;
    }
    if (p.CharBreak) {
      end = i > start ? i : last + 1;
      break;
    }
    // Without a break position the word runs on.
    i = last;
  }
  size_t length = end - start;
  int breaks = 0;
  for (size_t i = start; i < end; ++i)
    if (text[i] == p.BreakChar || text[i] == L'\t') ++breaks;
  if (justify)
    while (length > 0 && text[start + length - 1] == p.BreakChar) {
      --length;
      --breaks;
    }
  row.Text = text.data() + start;
  row.Length = static_cast<int>(length);
  row.Offset = static_cast<int>(start);
  // The extents of the walk give the width when they were taken.
  if (fitWidth >= 0 && length == n - start)
    row.Width = length > 0 ? fitWidth : 0;
  else
    row.Width = length > 0 && meter.Measured(start) ? meter.Width(start, start + length - 1)
                                                    : RowWidth(dc, row.Text, row.Length, p.ExpandTabs, meter.Kept());
  row.Height = p.RowHeight;
  row.BreakCount = breaks;
  size_t next = end;
  while (next < n && text[next] == p.BreakChar) ++next;
  if (next < n && text[next] == L'\t') ++next;
  bool carriageReturn = next < n && text[next] == L'\r';
  if (carriageReturn) ++next;
  if (next < n && text[next] == L'\n') ++next;
  // The last row of a paragraph or of the text keeps its natural width.
  if (p.HorzAlignment == 3 && (endedByLineBreak || carriageReturn || next >= n)) row.BreakCount = 0;
  return next;
}

void DrawRowText(HDC dc, int x, int y, const wchar_t* text, int length, const TcxTextParams& p, const RECT* clip) {
  if (length <= 0) return;
  if (p.ExpandTabs) {
    HRGN saved = nullptr;
    if (clip) saved = cxIntersectClipRect(dc, {clip->left, clip->top, clip->right, clip->bottom});
    TabbedTextOutW(dc, x, y, text, length, 0, nullptr, x);
    if (clip) cxRestoreClipRegion(dc, saved);
  } else {
    ExtTextOutW(dc, x, y, clip ? ETO_CLIPPED : 0, clip, text, static_cast<UINT>(length), nullptr);
  }
}

// The parameters the flags alone decide.
void FlagParams(uint32_t flags, TcxTextParams& p) {
  p = {};
  p.HorzAlignment = static_cast<int>(std::min<uint32_t>(flags & cxtoHorzMask, 4));
  p.VertAlignment = static_cast<int>((flags & cxtoVertMask) >> 4);
  p.NoLeftExceed = flags & cxtoNoLeftExceed;
  p.NoTopExceed = flags & cxtoNoTopExceed;
  p.WordBreak = flags & cxtoWordBreak;
  p.SingleLine = flags & cxtoSingleLine;
  p.ExpandTabs = flags & cxtoExpandTabs;
  p.EndEllipsis = flags & cxtoEndEllipsis;
  p.FullRowsOnly = flags & cxtoFullRowsOnly;
  p.NoClip = flags & cxtoNoClip;
  // Far-east scripts break between any two characters.
  p.CharBreak = (flags & cxtoCharBreak) || cxIsFarEastLocale();
  p.CalcRect = flags & cxtoCalcRect;
  p.CalcRowCount = flags & cxtoCalcRowCount;
}

// The UTF-16 form of a text in a buffer kept between calls (the layout
// runs on the user-interface thread; cells are drawn by the thousand).
std::wstring_view WideText(std::string_view text) {
  std::wstring& buffer = gKept.Get().Wide;
  if (text.size() > static_cast<size_t>(INT_MAX)) throw ERangeError("text of " + std::to_string(text.size()) + " bytes is too long to lay out");
  buffer.resize(text.size());
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), buffer.data(),
                              static_cast<int>(buffer.size()));
  if (n <= 0 && !text.empty()) {
    buffer = Utf8ToWide(text);  // reports the malformed text as the platform does
    return buffer;
  }
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

} // namespace

// --- Parameters, extents, flags and clipping --------------------------------------------------

bool cxIsFarEastLocale() {
  if (gFarEast < 0) gFarEast = Service<TLocaleService>().Facts().FarEast ? 1 : 0;
  return gFarEast == 1;
}

void cxResetTextLocale() { gFarEast = -1; }

void cxMakeTextParams(HDC dc, uint32_t flags, TcxTextParams& p) {
  cxMakeTextParams(dc, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), flags, p);
}

namespace {

// cxMakeTextParams on the thread's kept state and the context's modes;
// answers the font's measures.
TFontMeasures& MakeParams(TKept& state, HDC dc, HFONT font, uint32_t flags, TcxTextParams& p,
                          const TContextModes& modes) {
  FlagParams(flags, p);
  p.Font = font;
  // The ellipsis is measured only when one may be drawn.
  TFontMeasures& measures = FontMeasures(state, dc, font, p.EndEllipsis, modes);
  const TEXTMETRICW& tm = measures.Metrics;
  p.TextHeight = tm.tmHeight;
  p.ExternalLeading = (flags & cxtoExternalLeading) ? tm.tmExternalLeading : 0;
  p.RowHeight = p.TextHeight + p.ExternalLeading;
  if (p.EndEllipsis) p.EllipsisWidth = measures.EllipsisWidth;
  p.BreakChar = measures.BreakChar;
  p.MaxCharWidth = tm.tmMaxCharWidth;
  return measures;
}

}  // namespace

void cxMakeTextParams(HDC dc, HFONT font, uint32_t flags, TcxTextParams& p) {
  TKept& kept = gKept.Get();
  MakeParams(kept, dc, font, flags, p, ModesOf(kept, dc));
}

void cxMakeTextParams(TCanvas* canvas, uint32_t flags, TcxTextParams& params) {
  cxMakeTextParams(canvas->Handle(), flags, params);
}

TSize cxGetTextExtent(HDC dc, std::wstring_view text, int count, bool expandTabs) {
  count = std::min<int>(count, static_cast<int>(text.size()));
  if (count <= 0) return {0, 0};
  if (expandTabs) {
    DWORD packed = GetTabbedTextExtentW(dc, text.data(), count, 0, nullptr);
    return {LOWORD(packed), HIWORD(packed)};
  }
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), count, &size);
  return {size.cx, size.cy};
}

int cxGetLongestTextRowWidth(const TcxTextRows& rows, int count) {
  int widest = 0;
  for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i)
    widest = std::max(widest, rows[static_cast<size_t>(i)].Width);
  return widest;
}

TcxTextFlags cxTextOutFlagsToCanvasFlags(uint32_t flags) {
  TcxTextFlags result = 0;
  if ((flags & cxtoHorzMask) == cxtoCenterHorz) result |= cxtfAlignHCenter;
  if ((flags & cxtoHorzMask) == cxtoRight) result |= cxtfAlignRight;
  if ((flags & cxtoVertMask) == cxtoCenterVert) result |= cxtfAlignVCenter;
  if ((flags & cxtoVertMask) == cxtoBottom) result |= cxtfAlignBottom;
  if (flags & cxtoSingleLine) result |= cxtfSingleLine;
  return result;
}

uint32_t cxCanvasFlagsToTextOutFlags(TcxTextFlags flags) {
  uint32_t result = 0;
  if (flags & cxtfAlignHCenter) result |= cxtoCenterHorz;
  if (flags & cxtfAlignRight) result |= cxtoRight;
  if (flags & cxtfAlignVCenter) result |= cxtoCenterVert;
  if (flags & cxtfAlignBottom) result |= cxtoBottom;
  if (flags & cxtfSingleLine) result |= cxtoSingleLine;
  return result;
}

HRGN cxIntersectClipRect(HDC dc, const TRect& r) {
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(dc, saved) != 1) {
    DeleteObject(saved);
    saved = nullptr;
  }
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  return saved;
}

void cxRestoreClipRegion(HDC dc, HRGN& region) {
  SelectClipRgn(dc, region);
  if (region) DeleteObject(region);
  region = nullptr;
}

// --- Rows -------------------------------------------------------------------------------------

namespace {

// cxMakeTextRows on the thread's kept state, with the font's kept measures
// for plain rows (`plain`, when usable).
bool MakeRows(TKept& kept, HDC dc, std::wstring_view text, const TRect& r, int maxLineCount, TcxTextRows& rows,
              TcxTextParams& p, TFontMeasures* plain) {
  rows.clear();
  if (text.empty()) return true;
  if (p.CalcRect && p.SingleLine) {
    TcxTextRow row;
    row.Text = text.data();
    row.Length = static_cast<int>(text.size());
    row.Width = RowWidth(dc, row.Text, row.Length, p.ExpandTabs, plain);
    row.Height = p.RowHeight;
    rows.push_back(row);
    return true;
  }
  TRowMeter meter(dc, text, p.ExpandTabs, plain, kept.Extents);
  size_t pos = 0;
  int height = 0;
  bool last = false;
  while (pos < text.size() && !last) {
    height += p.RowHeight;
    int count = static_cast<int>(rows.size()) + 1;
    if (p.SingleLine)
      last = true;
    else if (p.VertAlignment != 0 || p.CalcRect)
      last = maxLineCount > 0 && count >= maxLineCount;
    else
      last = height > r.Height() || (p.FullRowsOnly && !p.NoClip && height + p.RowHeight > r.Height());
    TcxTextRow row;
    pos = NextRow(dc, text, pos, r, p, last, meter, row);
    rows.push_back(row);
  }
  return !(!p.SingleLine && !p.CalcRect && maxLineCount > 0 && static_cast<int>(rows.size()) == maxLineCount &&
           pos < text.size());
}

}  // namespace

bool cxMakeTextRows(HDC dc, std::wstring_view text, const TRect& r, int maxLineCount, TcxTextRows& rows,
                    TcxTextParams& p) {
  if (text.empty()) {
    rows.clear();
    return true;
  }
  // One look into the thread's slot for the measures and the extents.
  TKept& kept = gKept.Get();
  return MakeRows(kept, dc, text, r, maxLineCount, rows, p, PlainMeasures(kept, dc, p.Font));
}

bool cxMakeTextParamsAndRows(HDC dc, HFONT font, uint32_t flags, std::wstring_view text, const TRect& r,
                             int maxLineCount, TcxTextRows& rows, TcxTextParams& p) {
  TKept& kept = gKept.Get();
  const TContextModes modes = ModesOf(kept, dc);
  TFontMeasures& measures = MakeParams(kept, dc, font, flags, p, modes);
  if (text.empty()) {
    rows.clear();
    return true;
  }
  // The measures just found are the entry a plain row's look-up would find:
  // a kept font on a context without advanced mode, here of the plain
  // mapping and no extra spacing (TTextAdvances::Measurable).
  const bool measurable =
      modes.MapMode == MM_TEXT && modes.CharacterExtra == 0 && modes.GraphicsMode != GM_ADVANCED && font;
  TFontMeasures* plain = nullptr;
  if (measurable) {
    if (!measures.Advances.Holds(dc, font)) measures.Advances.Reset(dc, font);
    if (measures.Advances.Usable()) plain = &measures;
  }
  return MakeRows(kept, dc, text, r, maxLineCount, rows, p, plain);
}

void cxPlaceTextRows(HDC, const TRect& r, TcxTextParams& p, TcxTextRows& rows) {
  int count = static_cast<int>(rows.size());
  if (count == 0) return;
  int step = p.RowHeight;
  int longer = 0;  // the first `longer` steps are one pixel longer
  if (p.VertAlignment == 3 && count > 1) {
    int free = r.Height() - p.TextHeight;
    if (p.TextHeight < free / (count - 1)) {
      step = free / (count - 1);
      longer = free % (count - 1);
      p.RowHeight = step;
    }
  }
  int y;
  switch (p.VertAlignment) {
  case 1: y = r.Top + (r.Height() - count * step) / 2; break;
  case 2: y = r.Bottom - count * step + p.ExternalLeading; break;
  default: y = r.Top; break;
  }
  if (p.NoTopExceed) y = std::max(y, static_cast<int>(r.Top));
  for (int i = 0; i < count; ++i) {
    TcxTextRow& row = rows[static_cast<size_t>(i)];
    switch (p.HorzAlignment) {
    case 1: row.X = r.Left + (r.Width() - row.Width) / 2; break;
    case 2: row.X = r.Right - row.Width; break;
    default: row.X = r.Left; break;
    }
    if (p.NoLeftExceed) row.X = std::max(row.X, static_cast<int>(r.Left));
    row.Y = y;
    y += step + (i < longer ? 1 : 0);
  }
}

void cxTextRowsOut(HDC dc, const TRect& r, const TcxTextParams& p, bool endEllipsisForLastRow, TColor selTextColor,
                   TColor selBkColor, int selLength, int selStart, const TcxTextRows& rows, bool clipEveryRow) {
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // Looked up when a row first needs a measure (most need none), never
  // while a row is stretched: a justification set on the context changes
  // the device's extents, so measures under one go to the device.
  TFontMeasures* kept = nullptr;
  bool looked = false;
  auto keptMeasures = [&]() {
    if (!looked) kept = PlainMeasures(dc, p.Font);
    looked = true;
    return kept;
  };
  RECT bounds{r.Left, r.Top, r.Right, r.Bottom};
  for (size_t i = 0; i < rows.size(); ++i) {
    const TcxTextRow& row = rows[i];
    bool isLast = i + 1 == rows.size();
    bool ellipsis = isLast && p.EndEllipsis && (endEllipsisForLastRow || row.Width > r.Width());
    if (row.Length == 0) {
      if (ellipsis && endEllipsisForLastRow) ExtTextOutW(dc, row.X, row.Y, p.NoClip ? 0 : ETO_CLIPPED, &bounds, L"...", 3, nullptr);
      continue;
    }
    int length = row.Length;
    bool stretch = IsJustify(p) && !ellipsis && row.BreakCount > 0 && row.Width < r.Width();
    if (ellipsis) {
      // The characters that leave room for the ellipsis, at least one.
      int room = r.Width() - p.EllipsisWidth;
      if (p.ExpandTabs) {
        while (length > 1 && RowWidth(dc, row.Text, length, true, nullptr) > room) --length;
      } else {
        length = std::clamp(FitCount(dc, row.Text, length, std::max(room, 0), keptMeasures()), 1, length);
        // Never half a surrogate pair.
        if (length > 1 && length < row.Length && IS_LOW_SURROGATE(row.Text[length])) --length;
      }
    }
    bool fits = row.X >= r.Left && row.X + row.Width <= r.Right && row.Y >= r.Top && row.Y + p.RowHeight <= r.Bottom;
    const RECT* clip = p.NoClip || (fits && !ellipsis && !clipEveryRow) ? nullptr : &bounds;
    if (stretch) SetTextJustification(dc, r.Width() - row.Width, row.BreakCount);
    DrawRowText(dc, row.X, row.Y, row.Text, length, p, clip);
    if (ellipsis) {
      int x = row.X + RowWidth(dc, row.Text, length, p.ExpandTabs, keptMeasures());
      ExtTextOutW(dc, x, row.Y, p.NoClip ? 0 : ETO_CLIPPED, &bounds, L"...", 3, nullptr);
    }
    // The selected part of this row, painted over in selection colours.
    int from = std::max(selStart, row.Offset), to = std::min(selStart + selLength, row.Offset + length);
    if (selLength > 0 && from < to) {
      TFontMeasures* measures = stretch ? nullptr : keptMeasures();
      int x0 = row.X + RowWidth(dc, row.Text, from - row.Offset, p.ExpandTabs, measures);
      int x1 = row.X + RowWidth(dc, row.Text, to - row.Offset, p.ExpandTabs, measures);
      RECT sel{x0, row.Y, x1, row.Y + p.RowHeight};
      if (!p.NoClip) IntersectRect(&sel, &sel, &bounds);
      HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(selBkColor)));
      FillRect(dc, &sel, brush);
      DeleteObject(brush);
      TcxTextColorScope selected(dc, selTextColor);
      DrawRowText(dc, row.X, row.Y, row.Text, length, p, &sel);
    }
    if (stretch) SetTextJustification(dc, 0, 0);
  }
  SetBkMode(dc, oldMode);
}

// --- The pipeline -----------------------------------------------------------------------------

int cxTextOut(HDC dc, std::string_view text, TRect& rect, int rightIndent, int leftIndent, int maxLineCount,
              TColor selTextColor, TColor selBkColor, int selLength, int selStart, uint32_t flags) {
  if (text.empty()) return 0;
  TRect r = rect;
  r.Left += leftIndent;
  r.Right -= rightIndent;
  bool calcRect = flags & cxtoCalcRect;
  if (r.Width() <= 0 || (!calcRect && r.Height() <= 0)) return 0;
  std::wstring_view wide = WideText(text);
  TcxTextParams p;
  TcxTextRows& rows = gKept.Get().Rows;
  bool complete = true;
  if (calcRect && (flags & cxtoSingleLine) && !(flags & (cxtoExternalLeading | cxtoExpandTabs))) {
    // The one row's extent carries the font's height too.
    FlagParams(flags, p);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    p.TextHeight = p.RowHeight = size.cy;
    rows.assign(1, TcxTextRow{wide.data(), static_cast<int>(wide.size()), size.cx, size.cy});
  } else {
    cxMakeTextParams(dc, flags, p);
    complete = cxMakeTextRows(dc, wide, r, maxLineCount, rows, p);
  }
  cxPlaceTextRows(dc, r, p, rows);
  if (rows.empty()) return 0;
  if (!calcRect) {
    if (maxLineCount > 0 && static_cast<int>(rows.size()) > maxLineCount) rows.resize(static_cast<size_t>(maxLineCount));
    bool askEllipsis = static_cast<int>(rows.size()) == maxLineCount && !complete && p.EndEllipsis &&
                       p.FullRowsOnly && !p.SingleLine;
    int length = static_cast<int>(wide.size());
    if (selStart < 0 || selStart >= length) selLength = 0;
    selLength = std::clamp(selLength, 0, length - std::max(selStart, 0));
    cxTextRowsOut(dc, r, p, askEllipsis, selTextColor, selBkColor, selLength, selStart, rows);
  }
  const TcxTextRow& last = rows.back();
  int height = last.Y + p.RowHeight - r.Top;
  if (calcRect) {
    rect = {r.Left - leftIndent, r.Top, r.Left + cxGetLongestTextRowWidth(rows, static_cast<int>(rows.size())) + rightIndent,
            last.Y + p.RowHeight};
  }
  return (p.CalcRowCount || height == 0) ? static_cast<int>(rows.size()) : height;
}

int cxTextOut(TCanvas* canvas, std::string_view text, TRect& r, int rightIndent, int leftIndent, int maxLineCount,
              TColor selTextColor, TColor selBkColor, int selLength, int selStart, uint32_t flags) {
  return cxTextOut(canvas->Handle(), text, r, rightIndent, leftIndent, maxLineCount, selTextColor, selBkColor,
                   selLength, selStart, flags);
}

int cxTextOut(TCanvas* canvas, std::string_view text, TRect& r, int rightIndent, int leftIndent, int maxLineCount,
              uint32_t flags) {
  HDC dc = canvas->Handle();
  TcxTextColorScope color(dc, canvas->Font()->Color());
  return cxTextOut(dc, text, r, rightIndent, leftIndent, maxLineCount, clNone, clNone, 0, 0, flags);
}

TcxTextContextModes::TcxTextContextModes(HDC dc)
    : FDC(dc), FGraphicsMode(GetGraphicsMode(dc)), FMapMode(GetMapMode(dc)),
      FCharacterExtra(GetTextCharacterExtra(dc)) {
  TKept& kept = gKept.Get();
  FOuter = kept.Known;
  kept.Known = this;
}

TcxTextContextModes::~TcxTextContextModes() { gKept.Get().Known = FOuter; }

TcxTextColorScope::TcxTextColorScope(HDC dc, TColor color) : FDC(dc), FOld(GetTextColor(dc)) {
  const auto wanted = static_cast<COLORREF>(ColorToRGB(color));
  FSet = wanted != FOld;
  if (FSet) SetTextColor(dc, wanted);
}

TcxTextColorScope::~TcxTextColorScope() {
  if (FSet) SetTextColor(FDC, FOld);
}

}  // namespace tarnel::editors
