// The check box's layout and drawing routines.
#include "editors/checkbox/checkboxpainting.h"

#include <algorithm>
#include <memory>

#include "editors/checkbox/checkboxviewinfo.h"
#include "editors/painting/editorparts.h"
#include "editors/painting/editpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// The theme part and state that cxGetCheckBoxSize measures; cxDrawCheckBox draws the same part,
// with the state taken from NativeCheckState.
constexpr int cxButtonCheckBoxPart = 3;  // "Button": the check box
constexpr int cxCheckUncheckedNormal = 1;

// The canvas's clipping region, put back when the guard ends.
class TCheckClipGuard {
public:
  // The region is read on construction, so the guard has to be made before the clipping it is
  // meant to undo.
  explicit TCheckClipGuard(TcxCanvas* canvas) : FCanvas(canvas), FRegion(canvas->GetClipRegion()) {}
  // release() gives the region up to the canvas, so FRegion must not be used or freed here
  // afterwards.
  ~TCheckClipGuard() { FCanvas->SetClipRegion(FRegion.release(), rcmCopy); }
  TCheckClipGuard(const TCheckClipGuard&) = delete;
  TCheckClipGuard& operator=(const TCheckClipGuard&) = delete;

private:
  TcxCanvas* FCanvas;
  std::unique_ptr<TcxRegion> FRegion;
};

// An empty glyph or a count of 0 falls back to the themed or classic check. The count test also
// keeps cxGetCheckBoxSize and DrawGlyphCheck from dividing by zero.
bool HasGlyph(const TcxCustomCheckBoxViewInfo* vi) { return vi->Glyph && !vi->Glyph->Empty() && vi->GlyphCount > 0; }

TRect Deflated(const TRect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

// The glyph's image for the state, copied into a bitmap of the check's
// size over the glyph's transparent colour, drawn over the background.
void DrawGlyphCheck(TcxCanvas* canvas, TcxCustomCheckBoxViewInfo* vi) {
  const TRect& r = vi->CheckBoxRect;
  if (IsRectEmpty(r)) return;
  // The glyph is a horizontal strip: three images by state, then three more for the pressed look.
  // With 6 images a pressed grayed check takes 2 + 3 = 5; with only 3 images, 5 % 3 brings it back
  // to image 2.
  int index = vi->State;
  if (vi->CheckBoxButtonState == cxCheckPressed) index += 3;
  if (index >= vi->GlyphCount) index %= 3;
  int w = vi->Glyph->Width() / vi->GlyphCount, h = vi->Glyph->Height();
  TColor transparent = vi->Glyph->TransparentColor();
  TBitmap image;
  image.SetSize(r.Width(), r.Height());
  image.Canvas()->Brush()->SetColor(transparent);
  image.Canvas()->FillRect({0, 0, r.Width(), r.Height()});
  // Centres the image vertically; a 16-pixel image in a 20-pixel rectangle starts at 2.
  // Horizontally it starts at the left edge.
  int top = (r.Height() - h) / 2;
  image.Canvas()->CopyRect({0, top, w, top + h}, vi->Glyph->Canvas(), {index * w, 0, index * w + w, h});
  image.SetTransparentColor(transparent);
  // cxDrawCheckBox leaves the check's rectangle out of the background when there is a glyph, so it
  // is filled here before the transparent image goes over it.
  cxFillColor(canvas, r, vi->BackgroundColor);
  cxDrawGlyph(canvas, r.Left, r.Top, &image, clNone, true);
}

TcxButtonState MappedButtonState(int checkButtonState) {
  switch (checkButtonState) {
  case cxCheckHot: return cxbsHot;
  case cxCheckPressed: return cxbsPressed;
  case cxCheckDisabled: return cxbsDisabled;
  default: return cxbsNormal;
  }
}

// The frame by the check border style, then the system's check drawing
// inside it (its own frame clipped away).
void DrawClassicCheck(TcxCanvas* canvas, TcxCustomCheckBoxViewInfo* vi) {
  TRect r = vi->CheckBoxRect;
  if (IsRectEmpty(r)) return;
  int w = cxGetEditBorderWidth(vi->CheckBorderStyle);
  // Pads a border thinner than two pixels with rings of the background colour, so border and
  // padding together fill the two pixels clipped off below. With w = 1, one ring is drawn and a
  // 13-pixel square leaves 11 for the border.
  for (int i = 0; i < 2 - w; ++i) {
    canvas->FrameRect(r, vi->BackgroundColor);
    r = Deflated(r, 1);
  }
  switch (vi->CheckBorderStyle) {
  case cbsSingle:
  case cbsThick: canvas->FrameRect(r, vi->BorderColor, w); break;
  case cbsFlat:
    canvas->DrawEdge(r, true, true);
    canvas->FrameRect(Deflated(r, 1), clBtnFace);
    break;
  case cbs3D:
    canvas->DrawEdge(r, true, true);
    canvas->DrawBorders(Deflated(r, 1), cl3DDkShadow, clBtnFace, cxBordersAll);
    break;
  case cbsUltraFlat:
    TcxUltraFlatLookAndFeelPainter::StaticClass().DrawCaptionButton(
        canvas, r, clDefault, clDefault, true, MappedButtonState(vi->CheckBoxButtonState), "");
    break;
  default: break;
  }
  TCheckClipGuard clip(canvas);
  // The system draws into the full rectangle, but only what lies two pixels inside it gets
  // through, which keeps the border drawn above intact.
  canvas->IntersectClipRect(Deflated(vi->CheckBoxRect, 2));
  RECT all{vi->CheckBoxRect.Left, vi->CheckBoxRect.Top, vi->CheckBoxRect.Right, vi->CheckBoxRect.Bottom};
  DrawFrameControl(canvas->GetHandle(), &all, DFC_BUTTON,
                   cxGetCheckFrameControlFlags(vi->State, vi->CheckBoxButtonState, vi->NullStyle,
                                               vi->CheckBorderStyle != cbs3D));
}

} // namespace

// Each state group has four consecutive numbers, one for each button state. A checked box with
// button state 2 gives 5 + 2 = 7.
int cxGetNativeCheckState(bool native, int checkState, int buttonState, int nullStyle) {
  if (!native) return 0;
  // Without the clamp a larger button state would run into the next group: 1 + 4 would turn an
  // unchecked box into a checked one.
  int offset = std::clamp(buttonState, 0, 3);
  switch (checkState) {
  case cbsChecked: return 5 + offset;
  case cbsGrayed:
    // The inactive look is one fixed state, the disabled unchecked one, whatever the mouse does.
    if (nullStyle == nssInactive) return 4;
    if (nullStyle == nssUnchecked) return 1 + offset;
    return 9 + offset;
  default: return 1 + offset;
  }
}

unsigned cxGetCheckFrameControlFlags(int checkState, int buttonState, int nullStyle, bool flat) {
  unsigned flags = DFCS_BUTTONCHECK;
  // A disabled check ignores the null style: checked and grayed both get the checked three-state
  // look.
  if (buttonState == cxCheckDisabled) {
    flags = DFCS_BUTTON3STATE | DFCS_PUSHED | (checkState == cbsUnchecked ? DFCS_INACTIVE : DFCS_CHECKED);
  } else {
    if (checkState == cbsChecked) flags |= DFCS_CHECKED;
    // With nssUnchecked neither flag is added, which leaves an empty three-state box.
    if (checkState == cbsGrayed) {
      flags |= DFCS_BUTTON3STATE;
      if (nullStyle == nssInactive) flags |= DFCS_INACTIVE;
      if (nullStyle == nssGrayedChecked) flags |= DFCS_CHECKED;
    }
    if (buttonState == cxCheckPressed) flags |= DFCS_PUSHED;
  }
  if (flat) flags |= DFCS_FLAT;
  return flags;
}

TSize cxGetCheckBoxSize(TcxCanvas* canvas, TcxCustomEditViewData* viewData, TcxCustomCheckBoxViewInfo* vi) {
  // The glyph goes before the theme, so Glyph and GlyphCount must be set in the view info before
  // this is called. A strip 60 wide with 6 images gives a width of 10.
  if (HasGlyph(vi)) return {vi->Glyph->Width() / vi->GlyphCount, vi->Glyph->Height()};
  auto* checkData = dynamic_cast<TcxCustomCheckBoxViewData*>(viewData);
  if (checkData && checkData->IsNativeCheck()) {
    TSize size;
    // A failing theme call is not an error here; the system's size is used instead.
    if (GetThemePartSize(dxOpenTheme(tckButton), canvas ? canvas->GetHandle() : nullptr, cxButtonCheckBoxPart,
                         cxCheckUncheckedNormal, nullptr, 1, size) == 0)
      return size;
  }
  return cxGetSystemCheckBoxSize();
}

void cxCalculateCheckBoxViewInfo(TcxCanvas* canvas, TcxCustomEditViewData* viewData, TcxCustomCheckBoxViewInfo* vi) {
  auto* checkData = dynamic_cast<TcxCustomCheckBoxViewData*>(viewData);
  // A glyph switches the native drawing off, which leaves NativeCheckState at 0 and so keeps
  // cxDrawCheckBox from opening the theme.
  bool native = checkData && checkData->IsNativeCheck() && !HasGlyph(vi);
  vi->NativeCheckState = cxGetNativeCheckState(native, vi->State, vi->CheckBoxButtonState, vi->NullStyle);
  vi->SetBackgroundColor(viewData->Enabled ? viewData->Style->Color() : clBtnFace);
  // Cleared first, so each early return below leaves no focus rectangle from an earlier
  // calculation.
  vi->FocusRect = {};
  if (vi->IsInplace || !vi->Focused || vi->Alignment == taCenter) return;
  if (vi->FullFocusRect) {
    vi->FocusRect = vi->ClientRect;
    return;
  }
  if (vi->Text.empty() || IsRectEmpty(vi->TextRect)) return;
  // Where the caption's text actually lies in its rectangle.
  TRect measured{0, 0, vi->TextRect.Width(), 0};
  if (vi->Font) canvas->SetFont(vi->Font);
  canvas->CalcTextRect(vi->Text, measured, static_cast<TcxTextFlags>(vi->TextFlags));
  TRect text = vi->TextRect;
  // The space left over around the measured text, never negative. For a text 40 wide in a
  // rectangle of 100, dx is 60: right alignment moves the left edge by 60, centring by 30.
  int dx = std::max(0, vi->TextRect.Width() - measured.Width());
  int dy = std::max(0, vi->TextRect.Height() - measured.Height());
  if (vi->TextFlags & cxtfAlignRight)
    text.Left += dx;
  else if (vi->TextFlags & cxtfAlignHCenter)
    text.Left += dx / 2;
  if (vi->TextFlags & cxtfAlignVCenter) text.Top += dy / 2;
  // A text larger than its rectangle is cut at the rectangle's edge.
  text.Right = std::min<int>(text.Left + measured.Width(), vi->TextRect.Right);
  text.Bottom = std::min<int>(text.Top + measured.Height(), vi->TextRect.Bottom);
  // One pixel of air around the text, then cut to the client area so that the focus rectangle
  // can't leave the editor.
  InflateRect(text, 1, 1);
  IntersectRect(vi->FocusRect, text, vi->ClientRect);
}

// Relies on cxCalculateCheckBoxViewInfo having run for this view info: the native state,
// background colour and focus rectangle are taken as they stand.
void cxDrawCheckBox(TcxCanvas* canvas, TcxCustomCheckBoxViewInfo* vi) {
  HDC dc = canvas->GetHandle();
  HTHEME theme = vi->NativeCheckState != 0 ? dxOpenTheme(tckButton) : nullptr;
  bool glyph = HasGlyph(vi);
  {
    // The guard lives only for this block; the check's rectangle must be open to drawing again
    // when the check itself is drawn.
    TCheckClipGuard clip(canvas);
    // Leaving the check out of the background avoids painting it twice. A partly transparent theme
    // image is the exception, as it needs the background beneath it.
    if (glyph || !theme || !IsThemeBackgroundPartiallyTransparent(theme, cxButtonCheckBoxPart, vi->NativeCheckState))
      canvas->ExcludeClipRect(vi->CheckBoxRect);
    if (!vi->NativeStyle)
      cxDrawCustomEdit(canvas, vi, !vi->Transparent, 0);
    else if (vi->DrawParentBackground && vi->WindowHandle)
      DrawThemeParentBackground(vi->WindowHandle, dc, &vi->Bounds);
    else if (!vi->Transparent)
      cxFillColor(canvas, vi->Bounds, vi->BackgroundColor);
  }
  if (glyph)
    DrawGlyphCheck(canvas, vi);
  else if (theme)
    DrawThemeBackground(theme, dc, cxButtonCheckBoxPart, vi->NativeCheckState, vi->CheckBoxRect);
  else
    DrawClassicCheck(canvas, vi);
  if (!vi->Text.empty() && !IsRectEmpty(vi->TextRect)) {
    if (vi->Font) canvas->SetFont(vi->Font);
    canvas->GetFont()->SetColor(vi->TextColor);
    // A clear brush keeps the text from painting over the background; the solid style is set again
    // for later drawing.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(vi->Text, vi->TextRect, static_cast<TcxTextFlags>(vi->TextFlags), vi->Enabled);
    canvas->GetBrush()->SetStyle(bsSolid);
  }
  if (vi->Focused && !vi->IsInplace && !IsRectEmpty(vi->FocusRect)) canvas->DrawFocusRect(vi->FocusRect);
}

}  // namespace tarnel::editors
