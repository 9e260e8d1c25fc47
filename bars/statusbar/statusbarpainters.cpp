// The status bar painters.
#include "bars/statusbar/statusbarpainters.h"

#include "bars/statusbar/statusbar.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "bars/statusbar/statusbarpanelstyles.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Paints a status bar through operations that keep no state of their own: everything comes from
// the bar, the panel, the open theme or the shared Office11 colours. Border operations narrow the
// rectangle they are given, and what follows paints only in the remainder. DrawPanel fixes the
// order inside a panel: bevel, then the panel's handler, then its style or the plain background.
// The descendants replace single steps of this sequence, with system edges, flat frames, gradients
// or theme parts, and inherit the rest.
IMPLEMENT_ENUM_INFO(TdxStatusBarPanelBevel, "dxpbNone", "dxpbLowered", "dxpbRaised")
IMPLEMENT_CLASS(TdxStatusBarPainter)
IMPLEMENT_CLASS(TdxStatusBarStandardPainter)
IMPLEMENT_CLASS(TdxStatusBarFlatPainter)
IMPLEMENT_CLASS(TdxStatusBarOffice11Painter)
IMPLEMENT_CLASS(TdxStatusBarXPPainter)

namespace {

// The "Status" theme's parts.
constexpr int SP_BACKGROUND = 0;
constexpr int SP_PANE = 1;
constexpr int SP_GRIPPER = 3;
constexpr int ThemeSizeTrue = 1;

// The style is set to solid first, so a pattern left on the brush by earlier drawing cannot show.
// The brush stays changed afterwards.
void FillColor(TcxCanvas* canvas, const TRect& r, TColor color) {
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->SetBrushColor(color);
  canvas->FillRect(r);
}

// Measures on a screen DC because callers have no canvas to pass. Without a theme the size is
// returned as constructed.
TSize ThemePartSize(int part) {
  TSize size;
  HTHEME theme = dxOpenTheme(tckStatus);
  if (!theme) return size;
  HDC dc = GetDC(nullptr);
  GetThemePartSize(theme, dc, part, 0, nullptr, ThemeSizeTrue, size);
  ReleaseDC(nullptr, dc);
  return size;
}

} // namespace

// --- Base painter --------------------------------------------------------------------------------

TSize TdxStatusBarPainterMeta::SizeGripAreaSize() const { return TSize{16, 16}; }
TSize TdxStatusBarPainterMeta::SizeGripSize() const { return TSize{12, 12}; }
int TdxStatusBarPainterMeta::SeparatorSize() const { return 2; }
int TdxStatusBarPainterMeta::TopBorderSize() const { return 2; }

// Horizontal strips run the full width and the vertical ones fit between them, so no corner is
// painted twice. With a border width of 1, a bar of (0,0)-(200,22) loses two rows to the top band
// and then one pixel per side, leaving (1,3)-(199,21).
void TdxStatusBarPainterMeta::DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& r) const {
  FillBackground(bar, canvas, TRect{r.Left, r.Top, r.Right, r.Top + TopBorderSize()});
  r.Top += TopBorderSize();
  int b = bar->BorderWidth();
  // Without a border width, only the top band has been taken off `r`.
  if (b <= 0) return;
  FillColor(canvas, TRect{r.Left, r.Top, r.Right, r.Top + b}, bar->Color());
  r.Top += b;
  FillColor(canvas, TRect{r.Left, r.Bottom - b, r.Right, r.Bottom}, bar->Color());
  r.Bottom -= b;
  FillColor(canvas, TRect{r.Left, r.Top, r.Left + b, r.Bottom}, bar->Color());
  r.Left += b;
  FillColor(canvas, TRect{r.Right - b, r.Top, r.Right, r.Bottom}, bar->Color());
  r.Right -= b;
}

void TdxStatusBarPainterMeta::DrawEmptyPanel(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const {
  TRect inner = r;
  DrawPanelBorder(bar, dxpbLowered, inner, canvas);
  DrawPanelBackground(bar, nullptr, inner, canvas);
}

// Works on a copy of `r`, so the caller's rectangle survives the narrowing. A null panel is drawn
// as an empty lowered one; an invisible panel gets background over its whole area and no bevel.
void TdxStatusBarPainterMeta::DrawPanel(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& r,
                                        TcxCanvas* canvas) const {
  TRect inner = r;
  if (!panel) {
    DrawPanelBorder(bar, dxpbLowered, inner, canvas);
    DrawPanelBackground(bar, nullptr, inner, canvas);
    return;
  }
  if (!panel->Visible()) {
    DrawPanelBackground(bar, nullptr, inner, canvas);
    return;
  }
  DrawPanelBorder(bar, GetPanelBevel(panel), inner, canvas);
  // The handler runs after the bevel and sees only the inside. Setting `done` suppresses the
  // default content; otherwise that is drawn after it.
  if (panel->OnDrawPanel) {
    bool done = false;
    panel->OnDrawPanel(panel, canvas, inner, done);
    if (done) return;
  }
  if (TdxStatusBarPanelStyle* style = panel->PanelStyle())
    style->DrawContent(canvas, inner, this);
  else
    DrawPanelBackground(bar, panel, inner, canvas);
}

// Does nothing and leaves `r` whole, so in painters that keep this version the content covers the
// full panel.
void TdxStatusBarPainterMeta::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel, TRect&,
                                              TcxCanvas*) const {}
void TdxStatusBarPainterMeta::DrawPanelSeparator(TdxCustomStatusBar*, TcxCanvas*, const TRect&) const {}

// The glyph sits one pixel in from the right and bottom edges, and two strips fill that margin
// beside it with the bar colour. For a bar ending at (200,22) the glyph covers (183,5)-(199,21),
// with strips at (187,21)-(200,22) and (199,9)-(200,21).
void TdxStatusBarPainterMeta::DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const {
  TRect inner = r;
  InflateRect(inner, -1, -1);
  TSize area = SizeGripAreaSize();
  dxStatusBarDrawSizeGripGlyph(canvas->GetHandle(),
                               TRect{inner.Right - area.cx, inner.Bottom - area.cy, inner.Right, inner.Bottom});
  TSize grip = SizeGripSize();
  FillColor(canvas, TRect{inner.Right - grip.cx, inner.Bottom, inner.Right + 1, inner.Bottom + 1}, bar->Color());
  FillColor(canvas, TRect{inner.Right, inner.Bottom - grip.cy, inner.Right + 1, inner.Bottom}, bar->Color());
}

void TdxStatusBarPainterMeta::FillBackground(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const {
  FillColor(canvas, r, bar->Color());
}

// Paints nothing, which lets the gradient of the Office11 DrawBorder show through its panels.
void TdxStatusBarPainterMeta::DrawPanelBackground(TdxCustomStatusBar*, TdxStatusBarPanel*, const TRect&,
                                                  TcxCanvas*) const {}

// A style that draws its own borders gets no bevel, so two frames never nest.
TdxStatusBarPanelBevel TdxStatusBarPainterMeta::GetPanelBevel(TdxStatusBarPanel* panel) const {
  if (!panel) return dxpbLowered;
  if (panel->PanelStyle() && panel->PanelStyle()->HasOwnBorders()) return dxpbNone;
  return panel->Bevel();
}

TColor TdxStatusBarPainterMeta::GetPanelColor(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel) const {
  if (panel && panel->PanelStyle()) return panel->PanelStyle()->GetColor();
  return bar->Color();
}

// --- Standard and flat ---------------------------------------------------------------------------

void TdxStatusBarStandardPainterMeta::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel bevel, TRect& r,
                                                      TcxCanvas* canvas) const {
  unsigned edge = bevel == dxpbLowered ? BDR_SUNKENOUTER : bevel == dxpbRaised ? BDR_RAISEDINNER : 0;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // BF_ADJUST makes DrawEdge shrink `rc` by the edge it drew: (0,0)-(50,20) becomes (1,1)-(49,19)
  // for a lowered or raised bevel.
  DrawEdge(canvas->GetHandle(), &rc, edge, BF_RECT | BF_ADJUST);
  r = TRect{rc.left, rc.top, rc.right, rc.bottom};
}

void TdxStatusBarStandardPainterMeta::DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas,
                                                         const TRect& r) const {
  FillColor(canvas, r, bar->Color());
}

void TdxStatusBarStandardPainterMeta::DrawPanelBackground(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel,
                                                          const TRect& r, TcxCanvas* canvas) const {
  FillColor(canvas, r, GetPanelColor(bar, panel));
}

void TdxStatusBarFlatPainterMeta::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel bevel, TRect& r,
                                                  TcxCanvas* canvas) const {
  // No bevel means no narrowing either. Lowered and raised look the same here.
  if (bevel == dxpbNone) return;
  canvas->SetBrushColor(clBtnShadow);
  canvas->FrameRect(r, clDefault);
  InflateRect(r, -1, -1);
}

// --- Office11 ------------------------------------------------------------------------------------

void TdxStatusBarOffice11PainterMeta::DrawBorder(TdxCustomStatusBar*, TcxCanvas* canvas, TRect& r) const {
  // The gradient fills the whole bar, not just its frame, since the inherited panel background
  // paints nothing over it.
  dxOffice11FillTubeGradientRect(canvas->GetHandle(), r, dxOffice11ToolbarsColor1, false, dxOffice11ToolbarsColor2);
  InflateRect(r, -1, -1);
}

void TdxStatusBarOffice11PainterMeta::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel bevel, TRect& r,
                                                      TcxCanvas* canvas) const {
  if (bevel == dxpbNone) return;
  // Nine parts toolbar colour to one part black: a channel of 200 comes to about 180, a frame
  // slightly darker than the bar.
  canvas->SetBrushColor(dxOffice11GetMiddleRGB(dxOffice11ToolbarsColor2, clBlack, 90));
  canvas->FrameRect(r, clDefault);
  InflateRect(r, -1, -1);
}

void TdxStatusBarOffice11PainterMeta::DrawSizeGrip(TdxCustomStatusBar*, TcxCanvas* canvas, const TRect& r) const {
  TRect inner = r;
  // Only the vertical inset matters here; the grip stays flush with the right edge.
  InflateRect(inner, 0, -1);
  dxOffice11DrawSizeGrip(canvas->GetHandle(), TRect{inner.Right - 16, inner.Bottom - 16, inner.Right, inner.Bottom});
}

// --- Themed --------------------------------------------------------------------------------------

TSize TdxStatusBarXPPainterMeta::SizeGripAreaSize() const { return ThemePartSize(SP_GRIPPER); }

int TdxStatusBarXPPainterMeta::SeparatorSize() const { return ThemePartSize(SP_PANE).cx; }

void TdxStatusBarXPPainterMeta::DrawBorder(TdxCustomStatusBar*, TcxCanvas* canvas, TRect& r) const {
  if (HTHEME theme = dxOpenTheme(tckStatus)) DrawThemeBackground(theme, canvas->GetHandle(), SP_BACKGROUND, 0, r);
  // The top moves down even when no theme could be opened, so the layout inside stays the same.
  r.Top += TopBorderSize();
}

void TdxStatusBarXPPainterMeta::DrawPanelSeparator(TdxCustomStatusBar*, TcxCanvas* canvas, const TRect& r) const {
  if (HTHEME theme = dxOpenTheme(tckStatus)) DrawThemeBackground(theme, canvas->GetHandle(), SP_PANE, 0, r);
}

void TdxStatusBarXPPainterMeta::DrawSizeGrip(TdxCustomStatusBar*, TcxCanvas* canvas, const TRect& r) const {
  TRect inner = r;
  InflateRect(inner, -1, 0);
  TSize size = SizeGripAreaSize();
  if (HTHEME theme = dxOpenTheme(tckStatus))
    DrawThemeBackground(theme, canvas->GetHandle(), SP_GRIPPER, 0,
                        TRect{inner.Right - size.cx, inner.Bottom - size.cy, inner.Right, inner.Bottom});
}

// --- Size-grip glyph -----------------------------------------------------------------------------

void dxStatusBarDrawSizeGripGlyph(HDC dc, const TRect& r) {
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  // Three surfaces: A holds a copy of the destination, B the glyph on its button face, M a one-bit
  // mask telling them apart.
  HDC dcA = CreateCompatibleDC(dc);
  HDC dcB = CreateCompatibleDC(dc);
  HDC dcM = CreateCompatibleDC(dc);
  HBITMAP a = CreateCompatibleBitmap(dc, w, h);
  HBITMAP b = CreateCompatibleBitmap(dc, w, h);
  HBITMAP m = CreateBitmap(w, h, 1, 1, nullptr);
  // If any object could not be created, nothing is drawn and the cleanup below frees whatever was.
  if (dcA && dcB && dcM && a && b && m) {
    HGDIOBJ oldA = SelectObject(dcA, a);
    HGDIOBJ oldB = SelectObject(dcB, b);
    HGDIOBJ oldM = SelectObject(dcM, m);
    BitBlt(dcA, 0, 0, w, h, dc, r.Left, r.Top, SRCCOPY);
    RECT glyph{0, 0, w, h};
    DrawFrameControl(dcB, &glyph, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // Button-face pixels become white in the mask, glyph pixels black.
    COLORREF oldBk = SetBkColor(dcB, static_cast<COLORREF>(ColorToRGB(clBtnFace)));
    BitBlt(dcM, 0, 0, w, h, dcB, 0, 0, SRCCOPY);
    // Must come before B is a blit target: a one-bit source takes its white from the target's
    // background colour, and the mask would otherwise arrive as button face.
    SetBkColor(dcB, oldBk);
    // MERGEPAINT ORs in the inverted mask: A keeps its pixels where the mask is white and turns
    // white under the glyph. SRCPAINT then whitens B outside the glyph, so ANDing the two picks
    // one source per pixel. A glyph pixel of 808080 meets FFFFFF in A and stays 808080.
    BitBlt(dcA, 0, 0, w, h, dcM, 0, 0, MERGEPAINT);
    BitBlt(dcB, 0, 0, w, h, dcM, 0, 0, SRCPAINT);
    BitBlt(dcA, 0, 0, w, h, dcB, 0, 0, SRCAND);
    // The destination is written once, with the finished image, so no intermediate step shows on
    // it.
    BitBlt(dc, r.Left, r.Top, w, h, dcA, 0, 0, SRCCOPY);
    // The old bitmaps go back first, because a bitmap still selected into a DC cannot be deleted.
    SelectObject(dcM, oldM);
    SelectObject(dcB, oldB);
    SelectObject(dcA, oldA);
  }
  if (m) DeleteObject(m);
  if (b) DeleteObject(b);
  if (a) DeleteObject(a);
  if (dcM) DeleteDC(dcM);
  if (dcB) DeleteDC(dcB);
  if (dcA) DeleteDC(dcA);
}

}  // namespace tarnel::bars
