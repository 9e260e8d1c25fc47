// The blob popup's frame and picture: the button panel and grip in the
// non-client area, placement beside the editor, and the picture's painting
// and scrolling.
#include "inplace/blob/blobpopup.h"

#include <algorithm>
#include <richedit.h>

#include "bars/popups/dropdownhelpers.h"
#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/drawing/workarea.h"
#include "inplace/graphic/pictureblob.h"
#include "inplace/inplace_internal.h"
#include "inplace/resources/editorresources.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/strings.h"

#include <windowsx.h>
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::FromRECT;
using inplace_detail::ToRECT;

// --- Panel metrics and placement -------------------------------------------------------------

TdxBlobPanelMetrics TCustomdxBlobPopup::GetButtonPanelMetrics() {
  TdxBlobPanelMetrics m;
  // Measures on the screen's device context, not the popup's own, so the metrics are available
  // before the popup has a window; PlaceBlobPopup depends on this.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  auto extent = [dc](const std::string& s) {
    const std::wstring w = Utf8ToWide(s);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    return size;
  };
  const SIZE zero = extent("0"), wg = extent("Wg");
  m.Edge = PopupBorder() == pbSingle || PopupBorder() == pbFlat ? 2 : 4;
  // A sizeable popup keeps the width of a vertical scroll bar free at the panel's side for the
  // grip. A fixed one needs only a margin there, the width of one "0".
  m.GripWidth = FSizeable ? GetSystemMetrics(SM_CXVSCROLL) : zero.cx;
  m.Margin = wg.cy / 3;
  m.Gap = zero.cx;
  // MulDiv rounds to the nearest number: a text height of 13 gives a button 20 pixels high, and 16
  // gives 320 / 13 = 24.6, so 25.
  m.ButtonHeight = MulDiv(wg.cy, 20, 13);
  for (int button = 0; button < 3; ++button) {
    if (!(FButtons & (1 << button))) continue;
    // The buttons share one width, that of the widest shown caption with room for two zeros. The
    // layout can then step by a constant ButtonWidth + Gap.
    m.ButtonWidth = std::max<int>(m.ButtonWidth, extent(dxBlobPanelCaption(button) + "00").cx);
    ++m.Count;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return m;
}

void TCustomdxBlobPopup::GetMinPopupSize(int& width, int& height) {
  const TdxBlobPanelMetrics m = GetButtonPanelMetrics();
  // Each button is counted with a gap after it, so one gap is taken off again. With a grip width
  // of 17, two buttons of 60, a gap of 7 and a border of 1 this gives 34 + 134 + 2 - 7 + 2 = 165.
  width = 2 * m.GripWidth + (m.ButtonWidth + m.Gap) * m.Count + 2 * BorderWidth() - m.Gap + 2;
  // A side effect the rest of the class needs: PanelRect and the WM_NCCALCSIZE case read this
  // field, so this method must run before them and again when the font or border changes. With a
  // text height of 16 and an edge of 4 the panel is 10 + 4 + 25 = 39 high.
  FButtonPanelHeight = 2 * m.Margin + m.Edge + m.ButtonHeight;
  height = 3 * GetSystemMetrics(SM_CYHSCROLL) + FButtonPanelHeight;
}

// Width and height are those of the whole window, borders and panel included. The wanted size is
// worked out first, then held between minimum and limit, and only then is the side of the editor
// chosen, because that choice depends on the final size.
void TCustomdxBlobPopup::PlaceBlobPopup(TPoint p, int width, int height) {
  FLeftCoord = FTopCoord = 0;
  int minWidth = 0, minHeight = 0;
  GetMinPopupSize(minWidth, minHeight);
  const TdxBlobPanelMetrics m = GetButtonPanelMetrics();
  FSizingCorner = 3;
  // Without an editor window this stays an empty rectangle at p, so the tests below still work,
  // with an editor of no width or height.
  RECT editor{p.X, p.Y, p.X, p.Y};
  if (OwnerEdit() && OwnerEdit()->HandleAllocated()) GetWindowRect(OwnerEdit()->Handle(), &editor);
  const TRect e = FromRECT(editor);
  const TRect area = dxGetWorkArea(p);
  const int border = BorderWidth();
  const int widthLimit = area.Width();
  // The larger of the room below p and the room above the editor, where p.Y is taken as the
  // editor's bottom. In an area from 0 to 1040, with p.Y at 800 and an editor 22 high, that is
  // max(240, 778) = 778.
  const int heightLimit = std::max(area.Bottom - p.Y, p.Y - e.Height() - area.Top);
  const int nonClientHeight = m.Edge + 2 * m.Margin + m.ButtonHeight + 2 * border;
  int w = width - 2 * border, h = height - nonClientHeight;
  if (!IsMemo() && FAutoSize && !dxIsPictureEmpty(FPicture.get())) {
    const int pw = FPicture->Width(), ph = FPicture->Height();
    w = pw;
    h = ph;
    // The width is fitted first and the height second, each time from the picture's own
    // proportions. A 2000 by 1000 picture with a width limit of 1002 and a border of 1 becomes
    // 1000 by 500; if only 250 pixels of height are left, the second step makes it 500 by 250.
    if (w + 2 * border > widthLimit) {
      w = widthLimit - 2 * border;
      h = ph * w / pw;
    }
    if (h + nonClientHeight > heightLimit) {
      h = heightLimit - nonClientHeight;
      w = h * pw / ph;
    }
  }
  // The limit is applied last, so it wins over the minimum when the work area is smaller than the
  // buttons need.
  const int windowWidth = std::min(std::max(w + 2 * border, minWidth), widthLimit);
  const int windowHeight = std::min(std::max(h + nonClientHeight, minHeight), heightLimit);
  TRect r = Bounds(p.X, p.Y, windowWidth, windowHeight);
  bool flipH = false, flipV = false;
  // Right edges are aligned only if the popup is wider than the editor, runs out of the area, and
  // has more room to the left. With an area from 0 to 1920, an editor from 1700 to 1900 and a
  // popup 300 wide at 1700, the right edge would be 2000, so the popup moves to 1600..1900.
  if (e.Width() < windowWidth && r.Right > area.Right && area.Right - e.Left < e.Right - area.Left) {
    OffsetRect(r, e.Right - r.Right, 0);
    flipH = true;
  }
  // Moves the popup above the editor when it does not fit below and there is more room above. If
  // there is less room above, it stays below, even though it runs past the area.
  if (r.Bottom > area.Bottom && area.Bottom - e.Bottom < e.Top - area.Top) {
    OffsetRect(r, 0, e.Top - r.Bottom);
    flipV = true;
  }
  // The corner away from the editor is the one to drag: 0 is top left, 1 top right, 2 bottom left,
  // 3 bottom right. Odd values therefore mean the right side and values from 2 up mean the bottom,
  // which GripRect and the hit test rely on.
  FSizingCorner = flipH ? (flipV ? 0 : 2) : (flipV ? 1 : 3);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // The panel and grip follow the corner: the frame is measured again. The
  // window stays, with its text, undo and selection.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// --- Non-client geometry --------------------------------------------------------------------

TRect TCustomdxBlobPopup::InnerRect() {
  // The result is in window coordinates, with the origin at the window's top left corner and not
  // the client area's. The panel, the grip, the painting and the hit tests all use this system.
  RECT w;
  GetWindowRect(Handle(), &w);
  TRect r = Rect(0, 0, w.right - w.left, w.bottom - w.top);
  if (Shadow()) {
    // The shadow takes space at the right and the bottom only, so the left and top edges stay
    // where they are.
    r.Right -= ShadowSize();
    r.Bottom -= ShadowSize();
  }
  const int border = dxPopupBorderWidth(PopupBorder());
  InflateRect(r, -border, -border);
  return r;
}

TRect TCustomdxBlobPopup::PanelRect() {
  const TRect inner = InnerRect();
  // The height is the one GetMinPopupSize stored last; this method does not measure again.
  if (PanelAtTop()) return Rect(inner.Left, inner.Top, inner.Right, inner.Top + FButtonPanelHeight);
  return Rect(inner.Left, inner.Bottom - FButtonPanelHeight, inner.Right, inner.Bottom);
}

TRect TCustomdxBlobPopup::GripRect() {
  const TRect inner = InnerRect();
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const int left = FSizingCorner % 2 == 1 ? inner.Right - cx : inner.Left;
  const int top = FSizingCorner >= 2 ? inner.Bottom - cy : inner.Top;
  return Bounds(left, top, cx, cy);
}

TRect TCustomdxBlobPopup::PanelButtonRect(int button) {
  // An empty rectangle stands for a button that is not there. PaintNonClient skips it, and no
  // point lies in it for PanelButtonAt.
  if (!HasPanel() || !(FButtons & (1 << button)) || !HandleAllocated()) return TRect{};
  const TdxBlobPanelMetrics m = GetButtonPanelMetrics();
  const TRect panel = PanelRect();
  // The separator lies on the side of the panel that faces the client area. In a panel at the
  // bottom that is above the buttons, so they start lower by m.Edge; in a panel at the top it is
  // below them.
  const int top = PanelAtTop() ? panel.Top + m.Margin : panel.Top + m.Edge + m.Margin;
  int right = panel.Right - m.GripWidth;
  // Buttons are placed from the right, and a hidden one leaves no hole. With a right limit of 283,
  // a width of 60 and a gap of 7, the first shown button takes 223..283 and the next 156..216.
  for (int b = dxBlobButton::Close; b >= dxBlobButton::OK; --b) {
    if (!(FButtons & (1 << b))) continue;
    if (b == button) return Rect(right - m.ButtonWidth, top, right, top + m.ButtonHeight);
    right -= m.ButtonWidth + m.Gap;
  }
  return TRect{};
}

int TCustomdxBlobPopup::PanelButtonAt(int x, int y) {
  if (!HandleAllocated()) return -1;
  RECT w;
  GetWindowRect(Handle(), &w);
  // x and y are screen coordinates, as non-client mouse messages carry them, and are turned into
  // window coordinates here.
  const TPoint p = Point(x - w.left, y - w.top);
  for (int button = 0; button < 3; ++button)
    if (PtInRect(PanelButtonRect(button), p)) return button;
  return -1;
}

// --- Non-client painting ---------------------------------------------------------------------

void TCustomdxBlobPopup::PaintNonClient() {
  // The window's device context covers the non-client area and has its origin at the window's
  // corner, which matches InnerRect. The client context could not reach the panel.
  HDC dc = GetWindowDC(Handle());
  RECT w;
  GetWindowRect(Handle(), &w);
  TRect frame = Rect(0, 0, w.right - w.left, w.bottom - w.top);
  dxDrawPopupFrame(dc, frame, PopupBorder(), ShadowSize(), Shadow(), false);
  if (HasPanel()) {
    const TRect panel = PanelRect();
    const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    // With both scroll bars showing, the square where they meet belongs to neither. It lies above
    // a bottom panel, because WM_NCCALCSIZE takes the panel off below the bars.
    if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
      const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
      const TRect inner = InnerRect();
      const int bottom = PanelAtTop() ? inner.Bottom : panel.Top;
      RECT corner{inner.Right - cx, bottom - cy, inner.Right, bottom};
      FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    // The region starts as the whole panel and loses each button and the grip as they are drawn.
    // What remains is filled at the end, so finished parts are not painted over and do not
    // flicker.
    HRGN clip = CreateRectRgn(panel.Left, panel.Top, panel.Right, panel.Bottom);
    // The separator along the panel's inner edge.
    RECT line = ToRECT(panel);
    if (PanelAtTop()) line.top = line.bottom - 2;
    else line.bottom = line.top + 2;
    if (PopupBorder() == pbSingle || PopupBorder() == pbFlat) {
      RECT first = line, second = line;
      first.bottom = first.top + 1;
      second.top = second.bottom - 1;
      DrawEdge(dc, &first, BDR_RAISEDINNER, BF_TOP);
      DrawEdge(dc, &second, BDR_SUNKENOUTER, BF_TOP);
    } else {
      if (PanelAtTop()) line.top = line.bottom - 3;
      else line.bottom = line.top + 3;
      DrawEdge(dc, &line, EDGE_RAISED, BF_TOP | BF_BOTTOM);
    }
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    for (int button = 0; button < 3; ++button) {
      const TRect b = PanelButtonRect(button);
      if (IsRectEmpty(b)) continue;
      RECT rc = ToRECT(b);
      // While the button is held and the mouse is off it, FButtonPressed is false and the button
      // is drawn raised, which shows that letting go there does nothing.
      const bool pressed = FTracking && FDownButton == button && FButtonPressed;
      if (PopupBorder() == pbSingle || PopupBorder() == pbFlat) {
        // BF_ADJUST shrinks rc to the inside of the edge, so the fill that follows leaves the edge
        // standing.
        DrawEdge(dc, &rc, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      } else if (pressed) {
        DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
      } else {
        DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
      }
      if (pressed) OffsetRect(&rc, 1, 1);
      const bool greyed = button == dxBlobButton::OK && !FOKEnabled;
      SetTextColor(dc, GetSysColor(greyed ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
      const std::wstring caption = Utf8ToWide(dxBlobPanelCaption(button));
      DrawTextW(dc, caption.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      HRGN done = CreateRectRgnIndirect(&rc);
      InflateRect(&rc, 2, 2);
      // The region is set from b, the button's full rectangle, because rc has been shrunk by the
      // edge and may have been shifted for the pressed look.
      SetRectRgn(done, b.Left, b.Top, b.Right, b.Bottom);
      CombineRgn(clip, clip, done, RGN_DIFF);
      DeleteObject(done);
    }
    SelectObject(dc, oldFont);
    if (FSizeable) {
      TRect grip = InnerRect();
      dxDrawCornerSizeGrip(dc, grip, static_cast<TdxCorner>(FSizingCorner));
      // Whatever rectangle grip holds after the drawing call is taken out of the background fill.
      HRGN done = CreateRectRgn(grip.Left, grip.Top, grip.Right, grip.Bottom);
      CombineRgn(clip, clip, done, RGN_DIFF);
      DeleteObject(done);
    }
    RECT inner = ToRECT(panel);
    if (PanelAtTop()) inner.bottom -= 3;
    else inner.top += 3;
    HRGN rest = CreateRectRgnIndirect(&inner);
    CombineRgn(rest, rest, clip, RGN_AND);
    FillRgn(dc, rest, GetSysColorBrush(COLOR_BTNFACE));
    DeleteObject(rest);
    DeleteObject(clip);
  }
  ReleaseDC(Handle(), dc);
}

// --- Picture painting and scrolling ----------------------------------------------------------

void TCustomdxBlobPopup::Paint() {
  if (IsMemo()) return;
  HDC dc = Canvas()->Handle();
  const TRect client = ClientRect();
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  RECT all = ToRECT(client);
  if (dxIsPictureEmpty(FPicture.get())) {
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return;
  }
  TGraphic* graphic = FPicture->Graphic();
  // Without auto-size the picture keeps its own size and is shifted by the scroll offsets: a left
  // offset of 30 puts its left edge at -30.
  const TRect p = FAutoSize ? dxGraphicPictureRect(client, FPicture->Width(), FPicture->Height(), true, false)
                            : Bounds(-FLeftCoord, -FTopCoord, FPicture->Width(), FPicture->Height());
  // A transparent picture lets the background through, so both are put together in an off-screen
  // bitmap and copied in one step, without flicker. The bitmap is kept between paints.
  if (graphic->Transparent()) {
    if (!FTempTransparentBitmap) FTempTransparentBitmap = std::make_unique<TBitmap>();
    dxEnsureBitmapSize(FTempTransparentBitmap.get(), client.Width(), client.Height());
    HDC buffer = FTempTransparentBitmap->Canvas()->Handle();
    FillRect(buffer, &all, brush);
    FTempTransparentBitmap->Canvas()->StretchDraw(p, graphic);
    BitBlt(dc, 0, 0, client.Width(), client.Height(), buffer, 0, 0, SRCCOPY);
  } else {
    Canvas()->StretchDraw(p, graphic);
    const int saved = SaveDC(dc);
    // An opaque picture is drawn straight to the window, then cut out of the clip region, so the
    // fill reaches only the space around it. RestoreDC brings the old clip region back.
    ExcludeClipRect(dc, p.Left, p.Top, p.Right, p.Bottom);
    FillRect(dc, &all, brush);
    RestoreDC(dc, saved);
  }
  DeleteObject(brush);
}

void TCustomdxBlobPopup::UpdateScrollBars() {
  if (!HandleAllocated() || IsMemo()) return;
  const bool scrolls = !FAutoSize && !dxIsPictureEmpty(FPicture.get());
  const TRect client = ClientRect();
  auto set = [&](int bar, int extent, int page, int position) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The range includes its end, hence extent - 1. For an extent of 500 and a page of 200 it is
    // 0..499, and the furthest position is 499 - 200 + 1 = 300, the same limit ScrollTo uses. A
    // picture that fits gets 0..0, which hides the bar.
    info.nMax = scrolls && page < extent ? extent - 1 : 0;
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    SetScrollInfo(Handle(), bar, &info, TRUE);
  };
  set(SB_HORZ, scrolls ? FPicture->Width() : 0, client.Width(), FLeftCoord);
  set(SB_VERT, scrolls ? FPicture->Height() : 0, client.Height(), FTopCoord);
}

void TCustomdxBlobPopup::ScrollTo(int left, int top) {
  if (!HandleAllocated() || dxIsPictureEmpty(FPicture.get())) return;
  const TRect client = ClientRect();
  // The inner max keeps the upper bound from going below zero when the picture is smaller than the
  // window, since std::clamp needs an ordered range.
  left = std::clamp(left, 0, std::max(0, FPicture->Width() - client.Width()));
  top = std::clamp(top, 0, std::max(0, FPicture->Height() - client.Height()));
  // The pixels move against the offset: going from 10 to 30 gives -20, a shift to the left.
  const int dx = FLeftCoord - left, dy = FTopCoord - top;
  if (dx == 0 && dy == 0) return;
  // The offsets are stored before anything is invalidated, because Paint places the picture by
  // them.
  FLeftCoord = left;
  FTopCoord = top;
  UpdateScrollBars();
  // After a jump of more than a window's width or height no pixel on screen can be reused, so
  // everything is repainted. A shorter one moves the pixels and repaints just the strip uncovered.
  if (std::abs(dx) > client.Width() || std::abs(dy) > client.Height())
    InvalidateRect(Handle(), nullptr, FALSE);
  else
    ScrollWindowEx(Handle(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

void TCustomdxBlobPopup::SetLeftCoord(int value) { ScrollTo(value, FTopCoord); }
void TCustomdxBlobPopup::SetTopCoord(int value) { ScrollTo(FLeftCoord, value); }

void TCustomdxBlobPopup::HandleScroll(int bar, int code) {
  if (dxIsPictureEmpty(FPicture.get())) return;
  const bool horizontal = bar == SB_HORZ;
  const TRect client = ClientRect();
  const int page = horizontal ? client.Width() : client.Height();
  const int extent = horizontal ? FPicture->Width() : FPicture->Height();
  const int line = GetSystemMetrics(horizontal ? SM_CXHSCROLL : SM_CYVSCROLL);
  const int current = horizontal ? FLeftCoord : FTopCoord;
  int to = current;
  switch (code) {
  case SB_LINEUP: to = current - line; break;
  case SB_LINEDOWN: to = current + line; break;
  case SB_PAGEUP: to = current - page; break;
  case SB_PAGEDOWN: to = current + page; break;
  case SB_TOP: to = 0; break;
  // Targets here may lie outside the picture, as this one does by a page; ScrollTo brings them
  // back into range.
  case SB_BOTTOM: to = extent; break;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: {
    // The message itself carries just 16 bits of the thumb position, so the full value is read
    // from the scroll bar.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle(), bar, &info);
    // In steps of 4 pixels, except where the window reaches the end.
    to = info.nTrackPos == 0 ? 0 : info.nTrackPos + 1;
    // With an extent of 500 and a page of 200, a thumb at 150 gives 151 and then 148. At 299 it
    // gives 300, which reaches the end and is not rounded, so the last pixels can be shown.
    if (to + page < extent) to = to / 4 * 4;
    break;
  }
  case SB_ENDSCROLL:
    if (!horizontal && GetCapture() == Handle()) ReleaseCapture();
    return;
  default: return;
  }
  if (horizontal) ScrollTo(to, FTopCoord);
  else ScrollTo(FLeftCoord, to);
}

// --- Messages --------------------------------------------------------------------------------

void TCustomdxBlobPopup::WndProc(TMessage& message) {
  // Cases that return have finished with their message, many after calling the base class
  // themselves. Cases that break leave it to the base class call at the end.
  switch (message.Msg) {
  case WM_PAINT:
    // A memo paints as the rich edit control it is.
    if (IsMemo()) {
      DefaultHandler(message);
      return;
    }
    break;
  case WM_NCCALCSIZE: {
    TdxInplacePopupControl::WndProc(message);
    if (!HasPanel()) return;
    int width = 0, height = 0;
    // Called for the panel height it stores; the width and height are not used here.
    GetMinPopupSize(width, height);
    // LParam points to a RECT or to NCCALCSIZE_PARAMS, and the latter begins with the same
    // rectangle, so one cast serves both forms.
    auto* r = reinterpret_cast<RECT*>(message.LParam);
    if (PanelAtTop()) r->top += FButtonPanelHeight;
    else r->bottom -= FButtonPanelHeight;
    // A window lower than its panel gets a client area of no height instead of a negative one.
    if (r->bottom < r->top) r->bottom = r->top;
    return;
  }
  case WM_NCPAINT:
    TdxInplacePopupControl::WndProc(message);
    PaintNonClient();
    return;
  case WM_NCHITTEST: {
    TdxInplacePopupControl::WndProc(message);
    if (FSizeable && !FTracking) {
      RECT w;
      GetWindowRect(Handle(), &w);
      const TPoint p = Point(GET_X_LPARAM(message.LParam) - w.left, GET_Y_LPARAM(message.LParam) - w.top);
      const TRect inner = InnerRect();
      // The grip is tested before the edge strips, because it overlaps them. Just the two edges
      // that meet in the sizing corner can be dragged; the edges next to the editor stay put.
      if (PtInRect(GripRect(), p)) {
        message.Result = dxCornerToHitTest(static_cast<TdxCorner>(FSizingCorner));
      } else if (PanelAtTop() ? p.Y < inner.Top + GetSystemMetrics(SM_CYDLGFRAME)
                              : p.Y >= inner.Bottom - GetSystemMetrics(SM_CYDLGFRAME)) {
        message.Result = PanelAtTop() ? HTTOP : HTBOTTOM;
      } else if (FSizingCorner % 2 == 1 ? p.X >= inner.Right - GetSystemMetrics(SM_CXDLGFRAME)
                                         : p.X < inner.Left + GetSystemMetrics(SM_CXDLGFRAME)) {
        message.Result = FSizingCorner % 2 == 1 ? HTRIGHT : HTLEFT;
      }
    }
    // The panel lies outside the client area, so it is reported as a border that does not resize,
    // and presses on it arrive as the non-client messages handled below.
    if (message.Result == HTNOWHERE) message.Result = HTBORDER;
    return;
  }
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK: {
    TdxInplacePopupControl::WndProc(message);
    if (!HasPanel()) return;
    const int button = PanelButtonAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    if (button < 0 || (button == dxBlobButton::OK && !FOKEnabled)) return;
    FDownButton = button;
    FButtonPressed = true;
    FTracking = true;
    // With the mouse captured, moves and the release arrive as client messages even outside the
    // window, which is why the next two cases finish the press.
    SetCapture(Handle());
    PaintNonClient();
    return;
  }
  case WM_MOUSEMOVE:
    if (FTracking) {
      // These are client coordinates, unlike those of the non-client press, and PanelButtonAt
      // expects screen coordinates.
      POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      ::ClientToScreen(Handle(), &p);
      const bool over = PanelButtonAt(p.x, p.y) == FDownButton;
      if (over != FButtonPressed) {
        FButtonPressed = over;
        PaintNonClient();
      }
    }
    break;
  case WM_LBUTTONUP:
    if (FTracking) {
      // The state is copied and cleared before the capture goes and before CloseByButton, which
      // comes last so that nothing here touches the popup once it has closed. Letting go off the
      // button leaves the popup open.
      const bool pressed = FButtonPressed;
      const int button = FDownButton;
      FTracking = false;
      FButtonPressed = false;
      FDownButton = -1;
      if (GetCapture() == Handle()) ReleaseCapture();
      PaintNonClient();
      if (pressed) CloseByButton(button);
      return;
    }
    break;
  case WM_GETMINMAXINFO: {
    TdxInplacePopupControl::WndProc(message);
    int width = 0, height = 0;
    GetMinPopupSize(width, height);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    info->ptMinTrackSize = POINT{width, height};
    return;
  }
  case WM_GETDLGCODE:
    TdxInplacePopupControl::WndProc(message);
    if (FWantTabs) message.Result |= DLGC_WANTTAB;
    else message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    // Without this flag a dialog around the popup can take Enter for its default button.
    if (!FWantReturns) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    return;
  case WM_HSCROLL:
  case WM_VSCROLL:
    if (!IsMemo()) {
      HandleScroll(message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(message.WParam));
      return;
    }
    break;
  case WM_SIZE:
    TdxInplacePopupControl::WndProc(message);
    UpdateScrollBars();
    // The same offsets are passed again to bring them into the new range. At offset 300 in an
    // extent of 500, growing the page from 200 to 300 lowers the limit to 200, and the picture
    // moves along.
    ScrollTo(FLeftCoord, FTopCoord);
    return;
  case WM_CHAR:
    // A half of a surrogate pair has no case of its own; recased alone it
    // would turn into a replacement character.
    if (IsMemo() && FCharCase != ecNormal && message.WParam >= 32 && (message.WParam < 0xD800 || message.WParam > 0xDFFF)) {
      const std::string typed = WideToUtf8(std::wstring(1, static_cast<wchar_t>(message.WParam)));
      const std::wstring recased =
          Utf8ToWide(FCharCase == ecUpperCase ? AnsiUpperCase(typed) : AnsiLowerCase(typed));
      // A letter whose other case takes more than one UTF-16 unit does not fit in one message and
      // is left as typed.
      if (recased.size() == 1) message.WParam = recased[0];
    }
    break;
  case WM_SETFONT:
    TdxInplacePopupControl::WndProc(message);
    if (IsMemo()) {
      CHARFORMAT2W format{};
      format.cbSize = sizeof(format);
      format.dwMask = CFM_COLOR;
      const TColor color = Font()->Color();
      // The automatic colour follows the system's text colour, so it need not be set again when
      // the system colours change.
      if (color == clWindowText || color == clDefault) format.dwEffects = CFE_AUTOCOLOR;
      else format.crTextColor = ColorToRGB(color);
      SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    }
    return;
  case CM_COLORCHANGED:
    TdxInplacePopupControl::WndProc(message);
    // A rich edit control paints its own background and has to be told the colour by message.
    if (IsMemo() && HandleAllocated()) SendMessageW(Handle(), EM_SETBKGNDCOLOR, 0, ColorToRGB(Color()));
    return;
  case CN_COMMAND:
    // Changes that arrive while FCharCaseChanging is set are skipped, so recasing the text does
    // not start another round. Text set while FCreating holds is recased but not reported.
    if (HIWORD(message.WParam) == EN_CHANGE && !FCharCaseChanging) {
      ApplyCharCase();
      if (!FCreating) DoChange();
    }
    break;
  case WM_CONTEXTMENU: {
    TdxInplacePopupControl::WndProc(message);
    if (message.Result != 0 || PopupMenu() || (!IsMemo() && !FShowPicturePopup)) return;
    POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    // Both coordinates are -1 when the menu was asked for from the keyboard. It then opens at the
    // caret, held within the client width in case the caret is scrolled out to the right.
    if (p.x == -1 && p.y == -1) {
      GetCaretPos(&p);
      p.x = std::min<LONG>(p.x, ClientWidth());
      ::ClientToScreen(Handle(), &p);
    }
    BuildEditPopupMenu()->Popup(p.x, p.y);
    return;
  }
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN: {
    TdxInplacePopupControl::WndProc(message);
    // A press that leaves the focus elsewhere must not keep the mouse.
    if (!ComponentState().Contains(csDesigning) && HandleAllocated() && GetFocus() != Handle()) {
      if (GetCapture() == Handle()) ReleaseCapture();
      if (message.Msg == WM_MBUTTONDOWN) PostMessageW(Handle(), WM_MBUTTONUP, 0, 0);
    }
    return;
  }
  default: break;
  }
  TdxInplacePopupControl::WndProc(message);
}

}  // namespace tarnel::inplace
