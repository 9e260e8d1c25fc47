// The in-place editor's look: view data, border geometry, borders, the
// window region, the non-client area and painting.
#include <memory>

#include "inplace/container/container.h"
#include "inplace/core/inplaceedit.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/inplace_internal.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/font.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::ToRECT;

// Takes a snapshot of the editor's state as view data, derives border and shadow geometry from it
// and paints from both. CreateViewData resolves style, colours and value; CalcDrawInfo turns the
// snapshot into rectangles; DrawBorder and Draw paint the frame and the inside. Sizing, non-client
// and paint code build a fresh snapshot when they need one, so the window region, the client
// margins and the picture follow the same rules. The caller owns the returned view data, which
// goes stale once the editor changes.
TdxEditViewData* TdxInplaceEdit::CreateViewData(bool fromData) {
  auto* viewData = dynamic_cast<TdxEditViewData*>(GetViewDataClass()->NewInstance());
  std::unique_ptr<TdxEditViewData> holder(viewData);
  viewData->Enabled = Enabled();
  viewData->Focused = IsEditFocused();
  viewData->Hot = IsHot();
  TdxEditStyle* style = Style();
  viewData->BorderColor = style->BorderColor();
  viewData->BorderStyle = style->BorderStyle();
  // Promotion comes before the button style is chosen, because btsDefault is resolved from the
  // border really drawn: a hot single border becomes thick, and its default buttons become 3D.
  if (viewData->Hot && style->HotTrack()) viewData->BorderStyle = dxHotBorderStyle(viewData->BorderStyle);
  viewData->ButtonStyle = style->ButtonStyle();
  if (viewData->ButtonStyle == btsDefault) viewData->ButtonStyle = dxDefaultButtonStyle(viewData->BorderStyle);
  TdxEditButtonTransparence transparence = style->ButtonTransparence();
  viewData->ButtonsTransparent = transparence == ebtAlways || (transparence == ebtInactive && !viewData->Hot);
  viewData->StandaloneLook = false;
  viewData->Edges = style->Edges();
  viewData->Shadow = style->Shadow();
  viewData->KeepBkMode = false;
  viewData->Transparent = FTransparent && !viewData->Focused;
  viewData->TextOffsets = FTextOffsets;
  viewData->ViewBounds = Rect(0, 0, Width(), Height());
  // An alignment set explicitly wins over the data's; without a data definition the editor's own
  // is used in any case.
  viewData->Alignment =
      ((FStoredValues & dxStoredValue::Alignment) || !DataDefinition()) ? FAlignment : FDataAlignment;
  viewData->VertPlacement = 0;
  viewData->Font = Font()->Handle();
  if (viewData->Enabled) {
    viewData->Brush = Brush()->Handle();
    viewData->BkColor = ColorToRGB(Color());
    viewData->TextColor = ColorToRGB(Font()->Color());
  } else {
    viewData->Brush = GetSysColorBrush(COLOR_BTNFACE);
    viewData->BkColor = GetSysColor(COLOR_BTNFACE);
    viewData->TextColor = GetSysColor(COLOR_BTNSHADOW);
  }
  viewData->HasEditWindow = HasEditWindow();
  GetDrawValue(viewData->Value, fromData);
  viewData->ValueLength = 0;
  viewData->ScratchBitmap = nullptr;
  viewData->MeasureOnly = false;
  viewData->Cursor = Cursor();
  return holder.release();
}

// Two pixels on each side are reserved whatever the border style, plus two at the right and bottom
// for a shadow. The border grows outwards from ClientRect, so a thin one leaves a gap at the
// window's edge. Bounds of 100 by 24 with a single border give ClientRect (2,2,98,22) and
// BorderRect (1,1,99,23).
void TdxInplaceEdit::CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) {
  drawInfo = TdxEditDrawInfo{};
  drawInfo.BorderWidth = dxEditBorderWidth(viewData->BorderStyle);
  drawInfo.ShadowSize = viewData->Shadow ? 2 : 0;
  drawInfo.Bounds = viewData->ViewBounds;
  const TRect& b = drawInfo.Bounds;
  drawInfo.ClientRect =
      Rect(b.Left + 2, b.Top + 2, b.Right - 2 - drawInfo.ShadowSize, b.Bottom - 2 - drawInfo.ShadowSize);
  if (calcSize) {
    TRect content;
    GetContentSize(viewData, content);
    int h;
    // Content 50 wide without a shadow gives bounds 54 wide around a client 50 wide. Empty content
    // keeps the current width and takes only the height, from the font.
    if (!IsRectEmpty(content)) {
      int w = content.Width();
      h = content.Height();
      drawInfo.Bounds.Right = b.Left + w + 2 * 2 + drawInfo.ShadowSize;
      drawInfo.ClientRect.Right = b.Left + w + 2;
    } else {
      h = GetEditHeight(viewData);
    }
    drawInfo.Bounds.Bottom = b.Top + h + 2 * 2 + drawInfo.ShadowSize;
    drawInfo.ClientRect.Bottom = b.Top + h + 2;
  }
  drawInfo.EdgeLeft = viewData->Edges.Contains(edgLeft);
  drawInfo.EdgeTop = viewData->Edges.Contains(edgTop);
  drawInfo.EdgeRight = viewData->Edges.Contains(edgRight);
  drawInfo.EdgeBottom = viewData->Edges.Contains(edgBottom);
  const int w = drawInfo.BorderWidth;
  drawInfo.BorderRect = drawInfo.ClientRect;
  if (drawInfo.EdgeLeft) drawInfo.BorderRect.Left -= w;
  if (drawInfo.EdgeTop) drawInfo.BorderRect.Top -= w;
  if (drawInfo.EdgeRight) drawInfo.BorderRect.Right += w;
  if (drawInfo.EdgeBottom) drawInfo.BorderRect.Bottom += w;
  if (drawInfo.ShadowSize > 0) {
    drawInfo.ShadowRect = drawInfo.BorderRect;
    OffsetRect(drawInfo.ShadowRect, drawInfo.ShadowSize, drawInfo.ShadowSize);
  }
}

void TdxInplaceEdit::DrawBorder(HDC dc, const TdxEditDrawInfo& drawInfo, TdxEditViewData* viewData) {
  const int w = drawInfo.BorderWidth;
  UINT sides = (drawInfo.EdgeLeft ? BF_LEFT : 0) | (drawInfo.EdgeTop ? BF_TOP : 0) |
               (drawInfo.EdgeRight ? BF_RIGHT : 0) | (drawInfo.EdgeBottom ? BF_BOTTOM : 0);
  switch (viewData->BorderStyle) {
  case xbsNone: break;
  case xbsSingle:
  case xbsThick: {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(viewData->BorderColor));
    TRect r = drawInfo.BorderRect;
    if (drawInfo.EdgeLeft && drawInfo.EdgeTop && drawInfo.EdgeRight && drawInfo.EdgeBottom) {
      for (int i = 0; i < w; ++i) {
        RECT rc = ToRECT(r);
        FrameRect(dc, &rc, brush);
        InflateRect(r, -1, -1);
      }
    } else {
      // Without a top edge BorderRect starts at the client's top, and the side strips start w
      // pixels higher: for a width of 1 and a top of 2, at 1.
      const int top = drawInfo.EdgeTop ? r.Top : r.Top - w;
      auto fill = [&](const TRect& strip) {
        RECT rc = ToRECT(strip);
        FillRect(dc, &rc, brush);
      };
      if (drawInfo.EdgeLeft) fill(Rect(r.Left, top, r.Left + w, r.Bottom));
      if (drawInfo.EdgeTop) fill(Rect(r.Left, r.Top, r.Right, r.Top + w));
      if (drawInfo.EdgeRight) fill(Rect(r.Right - w, top, r.Right, r.Bottom));
      if (drawInfo.EdgeBottom) fill(Rect(r.Left, r.Bottom - w, r.Right, r.Bottom));
    }
    DeleteObject(brush);
    break;
  }
  case xbsFlat: {
    RECT rc = ToRECT(drawInfo.BorderRect);
    // BF_ADJUST shrinks rc past the outer edge, so the second call draws beside it and not over
    // it.
    DrawEdge(dc, &rc, BDR_SUNKENOUTER, sides | BF_ADJUST);
    DrawEdge(dc, &rc, BDR_SUNKENINNER, sides | BF_FLAT);
    break;
  }
  case xbs3D: {
    RECT rc = ToRECT(drawInfo.BorderRect);
    DrawEdge(dc, &rc, EDGE_SUNKEN, sides);
    break;
  }
  }
  if (viewData->Shadow) dxDrawShadow(dc, drawInfo.ShadowRect, drawInfo.ShadowSize, dxShadowBrush());
}

bool TdxInplaceEdit::Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) {
  if (!viewData->MeasureOnly) {
    RECT rc = ToRECT(r);
    FillRect(dc, &rc, viewData->Brush);
  }
  return true;
}

// Null means that no region is needed: a border wider than one pixel on four sides fills the
// window. Otherwise the region cuts off the unused margin; with a shadow it is the union of two
// offset rectangles, which leaves out the top right and bottom left corners. A returned handle
// belongs to the caller.
HRGN TdxInplaceEdit::CreateEditRegion(const TdxEditDrawInfo& drawInfo) {
  const bool allEdges = drawInfo.EdgeLeft && drawInfo.EdgeTop && drawInfo.EdgeRight && drawInfo.EdgeBottom;
  if (drawInfo.ShadowSize == 0 && drawInfo.BorderWidth > 1 && allEdges) return nullptr;
  const TRect& b = drawInfo.BorderRect;
  HRGN region = CreateRectRgn(b.Left, b.Top, b.Right, b.Bottom);
  if (drawInfo.ShadowSize > 0) {
    const TRect& s = drawInfo.ShadowRect;
    HRGN shadow = CreateRectRgn(s.Left, s.Top, s.Right, s.Bottom);
    CombineRgn(region, region, shadow, RGN_OR);
    DeleteObject(shadow);
  }
  return region;
}

// Paints border and content together. A given region is reduced in place by the painted area, so
// the caller is left with the part still to be filled, and keeps the handle.
void TdxInplaceEdit::DrawEdit(HDC dc, HRGN region, TdxEditViewData* viewData) {
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData, false, drawInfo);
  DrawBorder(dc, drawInfo, viewData);
  Draw(dc, drawInfo.ClientRect, false, viewData);
  if (!region) return;
  HRGN painted = CreateEditRegion(drawInfo);
  if (!painted) {
    const TRect& b = drawInfo.BorderRect;
    painted = CreateRectRgn(b.Left, b.Top, b.Right, b.Bottom);
  }
  CombineRgn(region, region, painted, RGN_DIFF);
  DeleteObject(painted);
}

TCursor TdxInplaceEdit::GetCursorAt(int x, int y, TdxEditViewData* viewData) {
  if (viewData->Cursor != crDefault) return viewData->Cursor;
  return HasEditWindow() ? crDefault : crArrow;
}

// Returns the client height; CalcDrawInfo adds the margins. A text height of 13 and a system
// border of 1 give a standalone editor 17, and so bounds of 21.
int TdxInplaceEdit::GetEditHeight(TdxEditViewData* viewData) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, viewData->Font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight + (IsInplace() ? 3 : 2 * (GetSystemMetrics(SM_CYBORDER) + 1));
}

// Without auto size the computed size is the current one, so only the region is renewed. This
// matters because WMSize calls this method and SetBounds can cause another WM_SIZE: a size that no
// longer changes ends the cycle.
void TdxInplaceEdit::RecalcBounds() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData.get(), IsAutoSized(), drawInfo);
  SetBounds(Left(), Top(), drawInfo.Bounds.Width(), drawInfo.Bounds.Height());
  // The window owns the region from here on.
  SetWindowRgn(Handle(), CreateEditRegion(drawInfo), TRUE);
}

// --- Messages of the look -------------------------------------------------------------------

void TdxInplaceEdit::WMPaint(TMessage& m) {
  // A paint copy is drawn even while the editor is active, with its border and with the value
  // taken from the data.
  const bool paintCopy = ControlState().Contains(csPaintCopy);
  if (!paintCopy && (FActive || !DrawsWhenInactive())) {
    // An edit window paints its text itself; without one nothing but
    // PaintWindow draws the content, so the paint handler must run.
    if (HasEditWindow()) DispatchFrom(&TWinControl::StaticClass(), m);
    else PaintHandler(m);
    return;
  }
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(true));
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  PAINTSTRUCT ps{};
  // A context passed in WParam belongs to the sender. Only a BeginPaint made here needs an
  // EndPaint, on the exception path too.
  const bool began = !dc;
  if (began) dc = BeginPaint(Handle(), &ps);
  try {
    if (paintCopy) {
      DrawEdit(dc, nullptr, viewData.get());
    } else {
      Draw(dc, GetClientRect(), false, viewData.get());
    }
  } catch (...) {
    if (began) EndPaint(Handle(), &ps);
    throw;
  }
  if (began) EndPaint(Handle(), &ps);
}

void TdxInplaceEdit::PaintWindow(HDC dc) {
  TRect client = GetClientRect();
  if (client.Width() > 0) {
    std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
    Draw(dc, client, true, viewData.get());
  }
  TWinControl::PaintWindow(dc);
}

void TdxInplaceEdit::WMEraseBkgnd(TMessage& m) {
  // A result of 1 tells Windows that the background is done; Draw fills it later, and erasing
  // first would flicker.
  if (Enabled() && HasEditWindow()) DispatchFrom(&TWinControl::StaticClass(), m);
  else m.Result = 1;
}

// The inherited handler goes first, and the margins come off what it leaves. Only differences
// between rectangles are used, so a Width or Height not yet updated does no harm: 2 at the left
// and top, 2 plus the shadow at the right and bottom.
void TdxInplaceEdit::WMNCCalcSize(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  auto* r = reinterpret_cast<RECT*>(m.LParam);
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData.get(), false, drawInfo);
  r->left += drawInfo.ClientRect.Left - drawInfo.Bounds.Left;
  r->top += drawInfo.ClientRect.Top - drawInfo.Bounds.Top;
  r->right -= drawInfo.Bounds.Right - drawInfo.ClientRect.Right;
  r->bottom -= drawInfo.Bounds.Bottom - drawInfo.ClientRect.Bottom;
  if (r->left >= r->right) r->right = r->left;
}

void TdxInplaceEdit::PaintNonClientTo(HDC dc) {
  std::unique_ptr<TdxEditViewData> viewData(CreateViewData(false));
  TdxEditDrawInfo drawInfo;
  CalcDrawInfo(viewData.get(), false, drawInfo);
  DrawBorder(dc, drawInfo, viewData.get());
  LONG style = HandleAllocated() ? GetWindowLongW(Handle(), GWL_STYLE) : 0;
  // Neither scroll bar covers the square where the two meet, so it is filled here.
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    const TRect& c = drawInfo.ClientRect;
    RECT corner{c.Right - GetSystemMetrics(SM_CXVSCROLL), c.Bottom - GetSystemMetrics(SM_CYHSCROLL), c.Right,
                c.Bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// The border is drawn after the inherited handler, which would otherwise paint over it.
void TdxInplaceEdit::WMNCPaint(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  HDC dc = GetWindowDC(Handle());
  PaintNonClientTo(dc);
  ReleaseDC(Handle(), dc);
}

void TdxInplaceEdit::WMSize(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  RecalcBounds();
}

// The automatic height depends on the font's text height, so bounds and region are computed again.
void TdxInplaceEdit::CMFontChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  RecalcBounds();
}

void TdxInplaceEdit::CMLayoutChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  LayoutChanged();
}

}  // namespace tarnel::inplace
