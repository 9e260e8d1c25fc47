// One cell's text through ExtTextOut or DrawText.
#include "inplace/drawing/textdrawing.h"

#include <algorithm>
#include <string>

#include "inplace/inplace_internal.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::FromRECT;
using inplace_detail::ToRECT;
namespace F = dxDrawTextFlags;

namespace {
// Puts back what dxDrawText changes on the device context. The background
// mode is changed only by some of its ways of drawing: it is kept (and put
// back) only when one of them changes it. A caller that has set the font
// and colours itself keeps them set.
class TDCStateKeeper {
public:
  // With stateSet nothing is selected, and the destructor checks the same flag, so the null font
  // and zero colours are never put back.
  TDCStateKeeper(HDC dc, HFONT font, COLORREF text, COLORREF back, bool stateSet) : FDC(dc), FStateSet(stateSet) {
    if (FStateSet) return;
    FFont = SelectObject(dc, font);
    FText = SetTextColor(dc, text);
    FBack = SetBkColor(dc, back);
  }
  ~TDCStateKeeper() {
    // Comes before the FStateSet test because the background mode may have been changed even when
    // the caller set the font and colours.
    if (FModeChanged) ::SetBkMode(FDC, FMode);
    if (FStateSet) return;
    SetBkColor(FDC, FBack);
    SetTextColor(FDC, FText);
    SelectObject(FDC, FFont);
  }
  TDCStateKeeper(const TDCStateKeeper&) = delete;
  TDCStateKeeper& operator=(const TDCStateKeeper&) = delete;

  void SetBkMode(int mode) {
    const int old = ::SetBkMode(FDC, mode);
    // Only the mode found by the first call is kept; a second call would otherwise save the mode
    // set here and restore that one.
    if (!FModeChanged) FMode = old;
    FModeChanged = true;
  }

private:
  HDC FDC;
  bool FStateSet;
  HGDIOBJ FFont = nullptr;
  COLORREF FText = 0, FBack = 0;
  int FMode = 0;
  bool FModeChanged = false;
};

UINT DrawTextFormat(uint16_t flags, bool noClip) {
  // The two alignment bits can hold 3, which has no constant of its own; the fourth entry keeps
  // the index in range and treats it as left.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT, DT_LEFT};
  UINT format = kAlign[flags & F::AlignMask] | DT_EXPANDTABS;
  if (noClip) format |= DT_NOCLIP;
  if (!(flags & F::Prefix)) format |= DT_NOPREFIX;
  if (flags & F::EndEllipsis) format |= DT_END_ELLIPSIS;
  if (flags & F::PathEllipsis) format |= DT_PATH_ELLIPSIS;
  // Flags of 6, for example, give 6 & 3 = 2, right aligned, and 6 & 28 = 4, centred on a single
  // line. Bit combinations without a case fall to a single line at the top.
  switch (flags & F::VertMask) {
  case F::VertCenter: format |= DT_SINGLELINE | DT_VCENTER; break;
  case F::VertBottom: format |= DT_SINGLELINE | DT_BOTTOM; break;
  case F::WordWrap: format |= DT_WORDBREAK; break;
  default: format |= DT_SINGLELINE; break;
  }
  return format;
}

// Takes the rectangle by value, so growing it by one pixel does not reach the caller's.
// DrawFocusRect works by XOR: a second call on the same rectangle erases the first.
void DrawFocus(HDC dc, TRect r) {
  InflateRect(r, 1, 1);
  COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
  COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
  RECT rc = ToRECT(r);
  DrawFocusRect(dc, &rc);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}
} // namespace

int dxDrawText(HDC dc, std::string_view text, int* lineHeight, COLORREF textColor, COLORREF bkColor, HFONT font,
               HBRUSH brush, uint16_t flags, TRect& textRect, const TRect& cellRect) {
  return dxDrawText(dc, text, 0, lineHeight, textColor, bkColor, font, brush, flags, textRect, cellRect);
}

int dxDrawText(HDC dc, std::string_view text, int length, int* lineHeight, COLORREF textColor, COLORREF bkColor,
               HFONT font, HBRUSH brush, uint16_t flags, TRect& textRect, const TRect& cellRect) {
  return dxDrawText(dc, text, length, lineHeight, textColor, bkColor, font, brush, flags, textRect, cellRect,
                    nullptr);
}

int dxDrawText(HDC dc, std::string_view text, int length, int* lineHeight, COLORREF textColor, COLORREF bkColor,
               HFONT font, HBRUSH brush, uint16_t flags, TRect& textRect, const TRect& cellRect,
               TTextAdvances* advances) {
  // Must come before any measuring, since the extents depend on the selected font. Its destructor
  // also covers the early return for empty text.
  TDCStateKeeper keeper(dc, font, textColor, bkColor, (flags & F::StateSet) != 0);
  const std::wstring wide = Utf8ToWide(text);
  const int count = static_cast<int>(wide.size());
  // What is output: the whole text, or its first `length` characters.
  const bool part = length > 0 && static_cast<size_t>(length) < Utf8Length(text);
  const std::wstring head = part ? Utf8ToWide(text.substr(0, Utf8ByteIndex(text, static_cast<size_t>(length)))) : L"";
  const std::wstring& shown = part ? head : wide;
  const int shownCount = static_cast<int>(shown.size());
  SIZE extent{0, 0};
  // The extent is that of the whole text even when only a part is drawn, because the alignment
  // goes by it. Empty text leaves it at 0 by 0.
  if (count > 0 && !(advances && advances->Extent(wide, extent)))
    GetTextExtentPoint32W(dc, wide.c_str(), count, &extent);
  int cx = extent.cx, cy = extent.cy;
  const bool measureOnly = flags & F::MeasureOnly;
  const bool transparent = flags & F::Transparent;
  const bool wordWrap = (flags & F::VertMask) == F::WordWrap;
  // Kept because the ExtTextOut way changes textRect even when measuring, while the returned
  // height and the cell focus rectangle need the original.
  const TRect passedIn = textRect;
  if (measureOnly) {
    if (lineHeight) *lineHeight = cy;
    // Empty text measures as 0, not as the cell's spare height; *lineHeight has already been set
    // to 0 by then.
    if (cy == 0) return 0;
  }

  const bool wider = cx > textRect.Width();
  const bool forced = (flags & F::Prefix) || wordWrap;
  // A line break counts as well as overflow, so text with an ellipsis flag and a break goes
  // through DrawText even when it is narrow enough.
  const bool needsEllipsis = (flags & (F::EndEllipsis | F::PathEllipsis)) &&
                             (wider || wide.find_first_of(L"\r\n") != std::wstring::npos);
  if (forced || needsEllipsis) {
    UINT format = DrawTextFormat(flags, !wider && !forced);
    if (measureOnly) {
      RECT calc = ToRECT(textRect);
      // DT_CALCRECT draws nothing and returns the text height, which replaces the single-line cy;
      // for wrapped text this is the height of all its lines. The copy keeps textRect unchanged.
      cy = DrawTextW(dc, wide.c_str(), count, &calc, format | DT_CALCRECT);
    } else {
      // The cell is filled first because DrawText then runs with a transparent background and
      // paints only the glyphs.
      if (!transparent) {
        RECT cell = ToRECT(cellRect);
        FillRect(dc, &cell, brush);
      }
      if (!(flags & F::KeepBkMode)) keeper.SetBkMode(TRANSPARENT);
      RECT rc = ToRECT(textRect);
      // In a rectangle from 0 to 100, a whole text 40 wide starts at 30 when centred and at 60
      // when right aligned. The part is then drawn left aligned from there; with its own alignment
      // it would be placed by its own, smaller width.
      if (part && !wordWrap) {
        // A single line starts where the whole text starts: at the left
        // when it overflows, else where its alignment puts it.
        if (!wider) {
          if ((flags & F::AlignMask) == F::AlignCenter) rc.left = (textRect.Left + textRect.Right - cx) / 2;
          if ((flags & F::AlignMask) == F::AlignRight) rc.left = textRect.Right - cx;
        }
        DrawTextW(dc, shown.c_str(), shownCount, &rc, (format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT);
      } else {
        DrawTextW(dc, shown.c_str(), shownCount, &rc, format);
      }
      if ((flags & F::FocusRect) && (flags & F::FocusRectOnText)) {
        RECT calc = ToRECT(textRect);
        // Measures the whole text, not the part, so that the focus rectangle drawn at the end goes
        // round all of it.
        DrawTextW(dc, wide.c_str(), count, &calc, format | DT_CALCRECT);
        textRect = FromRECT(calc);
        if (!wordWrap) textRect.Top = textRect.Bottom - cy;
      }
    }
  } else {
    TRect clip = cellRect;
    if (wider) {
      // The clip below ends at the text rectangle, so the strip of the cell to its right would
      // otherwise stay unpainted.
      if (!measureOnly && !transparent && cellRect.Right > textRect.Right) {
        RECT rest{textRect.Right, cellRect.Top, cellRect.Right, cellRect.Bottom};
        FillRect(dc, &rest, brush);
      }
      clip.Right = textRect.Right;
    } else {
      switch (flags & F::AlignMask) {
      case F::AlignCenter: textRect.Left = (textRect.Left + textRect.Right - cx) / 2; break;
      case F::AlignRight: textRect.Left = textRect.Right - cx; break;
      default: break;
      }
      textRect.Right = textRect.Left + cx;
    }
    switch (flags & F::VertMask) {
    case F::VertCenter:
      // The shift rounds down where a division would round towards zero: with 13 high text in a
      // rectangle from 0 to 10, -3 >> 1 gives a top of -2, not -1.
      textRect.Top = (textRect.Top + textRect.Bottom - cy) >> 1;
      textRect.Bottom = textRect.Top + cy;
      break;
    case F::VertBottom: textRect.Top = textRect.Bottom - cy; break;
    default: break;
    }
    if (!measureOnly) {
      UINT options = ETO_CLIPPED;
      if (transparent) {
        if (!(flags & F::KeepBkMode)) keeper.SetBkMode(TRANSPARENT);
      } else {
        // ETO_OPAQUE fills the whole clip rectangle with the context's background colour, not with
        // `brush`. For text that fits, the clip is the full cell, so this one call also clears the
        // cell.
        options |= ETO_OPAQUE;
      }
      RECT rc = ToRECT(clip);
      ExtTextOutW(dc, textRect.Left, textRect.Top, options, &rc, shown.c_str(), static_cast<UINT>(shownCount),
                  nullptr);
    }
  }

  // A 20 high cell with a 16 high text rectangle has 4 to spare, so 13 high text needs 17.
  if (measureOnly) return cellRect.Height() - passedIn.Height() + cy;
  if (flags & F::FocusRect) {
    const bool onText = flags & F::FocusRectOnText;
    if (count > 0 || !onText) DrawFocus(dc, onText ? textRect : passedIn);
  }
  return 0;
}

}  // namespace tarnel::inplace
