// The painters' entries that reach a bar window or stand between its parts:
// the caption heights of floating bars, repainting a mark for its state and
// where the mouse counts as over it, the joined outline and gap of an item
// whose menu is open, and the Office11 grip dots and caption strip.
#include "bars/painters/itemcontrolpainter.h"
#include "bars/painters/itemcontrolpainteroffice11.h"

#include <algorithm>

#include "bars/toolbars/barcontrol.h"
#include "bars/painters/itemcontrolpainter_internal.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_painter;

// --- Floating captions ------------------------------------------------------------------------

int TdxBarItemControlPainterMeta::GetSmallCaptionHeight() const {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) && metrics.iSmCaptionHeight > 0)
    return metrics.iSmCaptionHeight;
  // The metric counts the caption's border line as well.
  return std::max(GetSystemMetrics(SM_CYSMCAPTION) - 1, 0);
}

void TdxBarItemControlOffice11PainterMeta::DrawFloatingCaption(TCanvas* canvas, const TRect& r,
                                                               const std::string& caption, bool active, TColor,
                                                               int closeSide) const {
  TdxBarItemControlFlatPainterMeta::DrawFloatingCaption(canvas, r, caption, active,
                                                        dxOffice11FloatingBarCaptionColor, closeSide);
}

// --- Marks ------------------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::InvalidateMark(TdxBarControl* bar) const {
  if (!bar->HandleAllocated()) return;
  if (!bar->IsFloating()) {
    TRect r = bar->MarkRect();
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(bar->Handle(), &rc, FALSE);
    return;
  }
  if (!bar->HasMarkButton()) return;
  HDC dc = GetWindowDC(bar->Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  DrawCaptionMark(&canvas, bar->FloatingMarkRect(), bar->MarkState(), bar->CanClose());
  canvas.SetHandle(nullptr);
  ReleaseDC(bar->Handle(), dc);
}

void TdxBarItemControlOffice11PainterMeta::InvalidateMark(TdxBarControl* bar) const {
  TdxBarItemControlFlatPainterMeta::InvalidateMark(bar);
  if (bar->HandleAllocated() && !bar->IsFloating()) SendMessageW(bar->Handle(), WM_NCPAINT, 1, 0);
}

TRect TdxBarItemControlOffice11PainterMeta::GetMarkHotRect(const TRect& client, const TdxBarDockedInfo& info) const {
  TRect r = GetMarkRect(client, info.Vertical);
  if (!info.Outlined) return r;
  if (info.Vertical) return TRect{r.Left - 1, r.Top, r.Right + 1, r.Bottom + 2};
  return TRect{r.Left, r.Top - 1, r.Right + 2, r.Bottom + 1};
}

// --- Joined items -----------------------------------------------------------------------------

void TdxBarItemControlFlatPainterMeta::DrawJoinedItemFrame(TCanvas* canvas, const TRect& item, const TRect& menu,
                                                           bool ownerLook) const {
  // The edge that touches the menu, inside the part both share, is the
  // gap; it is filled first and kept out of the outline.
  int left = std::max(item.Left, menu.Left) + 1, right = std::min(item.Right, menu.Right) - 1;
  int top = std::max(item.Top, menu.Top) + 1, bottom = std::min(item.Bottom, menu.Bottom) - 1;
  TRect gap;
  if (menu.Top >= item.Bottom - 1 && right > left) gap = TRect{left, item.Bottom - 1, right, item.Bottom};
  else if (menu.Bottom <= item.Top + 1 && right > left) gap = TRect{left, item.Top, right, item.Top + 1};
  else if (menu.Left >= item.Right - 1 && bottom > top) gap = TRect{item.Right - 1, top, item.Right, bottom};
  else if (menu.Right <= item.Left + 1 && bottom > top) gap = TRect{item.Left, top, item.Left + 1, bottom};
  if (gap.Width() <= 0 || gap.Height() <= 0) {
    DrawJoinedItemOutline(canvas, item);
    return;
  }
  FillJoinGap(canvas, item, gap, ownerLook);
  HDC dc = canvas->Handle();
  int saved = SaveDC(dc);
  ExcludeClipRect(dc, gap.Left, gap.Top, gap.Right, gap.Bottom);
  DrawJoinedItemOutline(canvas, item);
  RestoreDC(dc, saved);
}

bool TdxBarItemControlFlatPainterMeta::GetJoinedMenuRect(HWND itemWindow, HWND menu, const TRect& item, TRect& r) {
  if (!itemWindow || !menu || !IsWindow(itemWindow) || !IsWindow(menu)) return false;
  RECT rc;
  GetClientRect(menu, &rc);
  MapWindowPoints(menu, itemWindow, reinterpret_cast<POINT*>(&rc), 2);
  // A menu's frame lies between its client area and the item: the window
  // rectangle is what touches the item then.
  auto touches = [&item](const RECT& m) {
    return m.left <= item.Right && m.right >= item.Left && m.top <= item.Bottom && m.bottom >= item.Top;
  };
  if (!touches(rc)) {
    GetWindowRect(menu, &rc);
    MapWindowPoints(nullptr, itemWindow, reinterpret_cast<POINT*>(&rc), 2);
  }
  r = TRect{rc.left, rc.top, rc.right, rc.bottom};
  return true;
}

void TdxBarItemControlFlatPainterMeta::DrawJoinedItemFrame(TCanvas* canvas, const TRect& item,
                                                           const TdxBarItemDrawInfo& info, bool ownerLook) const {
  TRect menu;
  if (GetJoinedMenuRect(info.ItemWindow, info.JoinedMenu, item, menu))
    DrawJoinedItemFrame(canvas, item, menu, ownerLook);
  else
    DrawJoinedItemOutline(canvas, item);
}

void TdxBarItemControlFlatPainterMeta::DrawJoinedItemOutline(TCanvas* canvas, const TRect& item) const {
  Frame(canvas, item, DarkShadowColor());
}

void TdxBarItemControlFlatPainterMeta::FillJoinGap(TCanvas* canvas, const TRect&, const TRect& gap, bool) const {
  Fill(canvas, gap, GetBarColor());
}

void TdxBarItemControlOffice11PainterMeta::DrawJoinedItemOutline(TCanvas* canvas, const TRect& item) const {
  Frame(canvas, item, dxOffice11MenuBorderColor);
}

void TdxBarItemControlOffice11PainterMeta::FillJoinGap(TCanvas* canvas, const TRect& item, const TRect& gap,
                                                       bool ownerLook) const {
  if (!ownerLook) {
    TdxBarItemControlFlatPainterMeta::FillJoinGap(canvas, item, gap, ownerLook);
    return;
  }
  // The gap continues the item's owner-bar gradient at its side: a gap as
  // long as the item is high lies at its left or right.
  bool tall = gap.Height() > gap.Width();
  bool beyond = tall ? gap.Left >= (item.Left + item.Right) / 2 : gap.Top >= (item.Top + item.Bottom) / 2;
  Fill(canvas, gap, beyond ? dxOffice11BarControlColor2 : dxOffice11BarControlColor1);
}

// --- Grip dots --------------------------------------------------------------------------------

void TdxBarItemControlOffice11PainterMeta::DrawGripDots(TCanvas* canvas, const TRect& r, bool vertical) const {
  dxOffice11DrawGripDots(canvas->Handle(), r, vertical);
}

// --- Docked bar backgrounds -------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawDockedBarBackground(TCanvas* canvas, const TRect& r, const TRect&,
                                                           const TdxBarDockedInfo& info) const {
  if (info.Backdrop && info.FillDock) info.FillDock(canvas, r, GetBarColor());
  else DrawBarBackground(canvas, r);
}

}  // namespace tarnel::bars
