// Text editor layout and painting routines.
#include "editors/textedit/texteditpainting.h"

#include <memory>

#include <algorithm>

#include "editors/painting/editorparts.h"
#include "editors/painting/editpainting.h"
#include "editors/painting/textoutput.h"
#include "editors/textedit/texteditview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonthandlegeneration.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Measures and draws the text of an edit cell that shows no inner edit. The size and flag routines
// lay the text out through RowCountFor to learn how many rows it needs, and the resulting flags
// are kept in the view info. Drawing reads those flags, builds the rows once in DrawRows and keeps
// them in the view info for later paints. Measuring goes through the device context, so the right
// font has to be selected there before any row is counted.
constexpr uint32_t kRowBreakFlags = cxtoWordBreak | cxtoFullRowsOnly | cxtoCalcRowCount;

// A list-only editing style (typing only selects items).
bool PaintsListStyle(TcxEditEditingStyle style) { return style == esFixedList || style == esNoEdit; }

// Lays the text out in a rectangle too tall to limit it and returns the number of rows, capped by
// maxLineCount when that is above 0. Empty text gives 0 rows. widest is taken over the rows made,
// before the cap on the returned count.
int RowCountFor(HDC dc, const std::string& text, int width, int maxLineCount, uint32_t flags, int& widest) {
  widest = 0;
  if (text.empty()) return 0;
  std::wstring wide = Utf8ToWide(text);
  TcxTextParams params;
  cxMakeTextParams(dc, flags, params);
  TcxTextRows rows;
  TRect r{0, 0, std::max(width, 1), 1 << 28};
  cxMakeTextRows(dc, wide, r, maxLineCount, rows, params);
  widest = cxGetLongestTextRowWidth(rows, static_cast<int>(rows.size()));
  int count = static_cast<int>(rows.size());
  return maxLineCount > 0 ? std::min(count, maxLineCount) : count;
}

void DrawRows(TcxCanvas* canvas, TcxCustomTextEditViewInfo* vi, TColor textColor) {
  if (vi->Text.empty()) return;
  if (vi->Font) canvas->SetFont(vi->Font);
  canvas->GetFont()->SetColor((vi->DrawSelected || vi->Selected) ? clHighlightText : textColor);
  vi->PrepareCanvasFont(canvas);
  TRect r = vi->TextRect;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // The canvas selects its font and keeps it selected cell after cell:
  // selecting it again (and back) would make the device look it up each
  // time, and asking the device which font it holds is a call per cell.
  HFONT font = canvas->GetFont()->Handle();
  HDC dc = canvas->Canvas()->FontHandle();
  // The kept rows are reused only while everything compared here is unchanged. Text, TextFlags and
  // MaxRowCount are not compared, so a change to them reaches the screen only once RowsValid is
  // cleared. The generation is checked beside the handle because the system can give a freed
  // handle value to another font.
  bool stale = !vi->RowsValid || vi->RowsRect != r || vi->CachedSelStart != vi->SelStart ||
               vi->CachedSelLength != vi->SelLength || vi->CachedSelBackgroundColor != vi->SelBackgroundColor ||
               vi->CachedSelTextColor != vi->SelTextColor || vi->CachedFont != font ||
               vi->CachedFontGeneration != FontHandleGeneration();
  if (stale) {
    Utf8ToWide(vi->Text, vi->RowsText);
    vi->TextRows.clear();
    bool complete =
        cxMakeTextParamsAndRows(dc, font, vi->TextFlags, vi->RowsText, r, vi->MaxRowCount, vi->TextRows, vi->TextParams);
    cxPlaceTextRows(dc, r, vi->TextParams, vi->TextRows);
    if (vi->MaxRowCount > 0 && static_cast<int>(vi->TextRows.size()) > vi->MaxRowCount)
      vi->TextRows.resize(static_cast<size_t>(vi->MaxRowCount));
    vi->RowCount = static_cast<int>(vi->TextRows.size());
    // The last row gets an ellipsis only when the row limit was reached with text left over, and
    // only for multi-row text that shows whole rows.
    vi->EndEllipsisForLastRow = vi->RowCount == vi->MaxRowCount && !complete && vi->TextParams.EndEllipsis &&
                                vi->TextParams.FullRowsOnly && !vi->TextParams.SingleLine;
    vi->RowsRect = r;
    vi->CachedSelStart = vi->SelStart;
    vi->CachedSelLength = vi->SelLength;
    vi->CachedSelBackgroundColor = vi->SelBackgroundColor;
    vi->CachedSelTextColor = vi->SelTextColor;
    vi->CachedFont = font;
    vi->CachedFontGeneration = FontHandleGeneration();
    vi->RowsValid = true;
  }
  int length = static_cast<int>(vi->RowsText.size());
  int selStart = vi->SelStart, selLength = vi->SelLength;
  // Limits the selection to the text for this paint, leaving the view info as it was. Positions
  // count wide characters, not UTF-8 bytes: in a text of 5, start 3 with length 10 becomes length
  // 2, and start 5 selects nothing.
  if (selStart < 0 || selStart >= length) selLength = 0;
  selLength = std::clamp(selLength, 0, std::max(0, length - std::max(selStart, 0)));
  // The rows set and restore the transparent background themselves.
  TcxTextColorScope color(dc, canvas->GetFont()->Color());
  // The rows clip themselves to the text rectangle, which spares the
  // device a clip region per cell; only unclipped rows need the region.
  const bool clipRegion = vi->TextParams.NoClip;
  HRGN saved = clipRegion ? cxIntersectClipRect(dc, r) : nullptr;
  cxTextRowsOut(dc, r, vi->TextParams, vi->EndEllipsisForLastRow, vi->SelTextColor, vi->SelBackgroundColor, selLength,
                selStart, vi->TextRows, !clipRegion);
  if (clipRegion) cxRestoreClipRegion(dc, saved);
}

} // namespace

TSize cxGetTextEditContentOffsets(TcxCustomEditViewData* viewData) {
  if (!viewData->IsInplace) return {3, 4};
  return {3, viewData->NativeStyle ? 3 : 2};
}

// A negative Width asks for the natural size; otherwise the text is wrapped to Width, and that
// width is returned unchanged, without offsets. For an in-place cell of Width 100 without native
// style, text wraps at 98; three rows of 13 give 39, plus the vertical offset 2, so the result is
// 100 by 41.
TSize cxGetTextEditContentSize(TcxCanvas* canvas, TcxCustomTextEditViewData* viewData, const std::string& text,
                               bool withOffsets, const TcxEditSizeProperties& sizeProperties, uint32_t textFlags) {
  if (TFont* font = viewData->Style->Font()) canvas->SetFont(font);
  HDC dc = canvas->GetHandle();
  HGDIOBJ oldFont = SelectObject(dc, canvas->GetFont()->Handle());
  int lineHeight = canvas->TextHeight("Zg");
  bool listStyle = !viewData->IsInplace && PaintsListStyle(viewData->TextProperties()->GetEditingStyle());
  bool singleLine = textFlags & cxtoSingleLine;
  TSize size{0, 0};
  if (sizeProperties.Width < 0) {
    if (singleLine) {
      size = {canvas->TextWidth(text), lineHeight};
    } else {
      int widest = 0;
      // Without word breaking and with a practically unlimited width, the widest row is measured
      // unwrapped.
      int rows = RowCountFor(dc, text, 1 << 28, sizeProperties.MaxLineCount, textFlags & ~cxtoWordBreak, widest);
      size = {widest, rows * lineHeight};
    }
    if (listStyle) size.cx += 1;
  } else {
    int width = sizeProperties.Width;
    if (viewData->IsInplace) width -= 2;
    if (listStyle && !viewData->UsesComboBoxLook()) width -= 1;
    int widest = 0;
    int rows = RowCountFor(dc, text, width, sizeProperties.MaxLineCount, (textFlags & ~cxtoSingleLine) | cxtoWordBreak,
                           widest);
    size = {sizeProperties.Width, rows * lineHeight};
  }
  // Empty text still takes one line, unless the paint option asks for no height. A height of 0
  // then also skips the vertical offset below, so it stays exactly 0.
  if (text.empty()) size.cy = (viewData->PaintOptions & cxEditPaintEmptyTakesNoHeight) ? 0 : lineHeight;
  SelectObject(dc, oldFont);
  TSize offsets = cxGetTextEditContentOffsets(viewData);
  if (withOffsets && sizeProperties.Width < 0) size.cx += offsets.cx;
  if (size.cy > 0) size.cy += offsets.cy;
  return size;
}

// Starts from the view data's flags and switches to wrapped rows only when multi-row painting is
// on and a trial layout needs more than one row. Text that fits on one row keeps its flags
// untouched.
void cxCalculateTextEditTextFlags(TcxCanvas* canvas, TcxCustomTextEditViewData* viewData,
                                  TcxCustomTextEditViewInfo* vi) {
  if (TFont* font = viewData->Style->Font()) canvas->SetFont(font);
  vi->TextFlags = viewData->GetDrawTextFlags();
  if (!(viewData->PaintOptions & cxEditPaintMultiRow) || vi->Text.empty()) return;
  TRect margins = viewData->GetTextMargins();
  int width = vi->TextRect.Width() + margins.Left + margins.Right - cxGetTextEditContentOffsets(viewData).cx -
              viewData->ContentOffset.Left - viewData->ContentOffset.Right;
  if (viewData->HorzAlignment == taRightJustify) --width;
  HDC dc = canvas->GetHandle();
  HGDIOBJ oldFont = SelectObject(dc, canvas->GetFont()->Handle());
  int widest = 0;
  int rows = RowCountFor(dc, vi->Text, width, 0, (vi->TextFlags & ~cxtoSingleLine) | kRowBreakFlags, widest);
  int fontHeight = canvas->TextHeight("Zg");
  SelectObject(dc, oldFont);
  if (rows <= 1) return;
  vi->TextFlags = (vi->TextFlags & ~cxtoSingleLine) | cxtoWordBreak | cxtoFullRowsOnly;
  // Rows taller than the rectangle lose centring and bottom alignment: four rows of 13 need 52, so
  // in a height of 40 they are no longer centred.
  if (rows * fontHeight > vi->TextRect.Height()) vi->TextFlags &= ~(cxtoCenterVert | cxtoBottom);
}

void cxDrawTextEditText(TcxCanvas* canvas, TcxCustomTextEditViewInfo* vi) { DrawRows(canvas, vi, vi->TextColor); }

// Takes the same path as the single-line text; TextFlags and MaxRowCount in the view info make the
// difference.
void cxDrawMemoText(TcxCanvas* canvas, TcxCustomTextEditViewInfo* vi) { DrawRows(canvas, vi, vi->TextColor); }

void cxDrawTextEdit(TcxCanvas* canvas, TcxCustomTextEditViewInfo* vi) {
  bool selected = vi->DrawSelected || vi->Selected;
  int contentKind = PaintsListStyle(vi->EditingStyle) ? 1 : 0;
  // A selected cell asks for no background here, as its content is filled with the highlight
  // colour further down, before the text goes on top.
  cxDrawCustomEdit(canvas, vi, !vi->Transparent && !selected, contentKind);
  if (!vi->IsInplace && !vi->NativeStyle && !vi->Transparent && !vi->ComboBoxStyle) {
    // Buttons inside the content keep their own edges.
    std::unique_ptr<TcxRegion> saved(canvas->GetClipRegion());
    for (const auto& b : vi->ButtonsInfo) canvas->ExcludeClipRect(b->VisibleBounds);
    canvas->FrameRect(vi->ContentRect, vi->BackgroundColor);
    // Puts back the clip region from before the buttons were excluded, so the fill and text below
    // are not cut by them; release hands the region over to the canvas.
    canvas->SetClipRegion(saved.release(), rcmCopy);
  }
  if (selected) cxFillColor(canvas, vi->ContentRect, clHighlight);
  if (!vi->InnerEditShown) vi->DrawText(canvas);
  // Only a focused standalone combo box in a list style gets a focus rectangle, and only while the
  // inner edit is hidden. The colours are set first because the system draws the rectangle using
  // the current text and background colours.
  if (vi->Focused && !vi->IsInplace && vi->ComboBoxStyle && !vi->InnerEditShown && PaintsListStyle(vi->EditingStyle)) {
    canvas->GetFont()->SetColor(selected ? clHighlightText : clBtnText);
    canvas->SetBrushColor(selected ? clHighlight : vi->BackgroundColor);
    canvas->DrawFocusRect(vi->ClientRect);
  }
}

}  // namespace tarnel::editors
