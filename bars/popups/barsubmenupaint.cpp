// The drop-down menu window's painting: its client area off screen (rows,
// separators, the painter's free parts, background picture, side strip),
// its frame and drag strip as the non-client part, and printing.
#include "bars/popups/barsubmenu.h"

#include <algorithm>

#include "bars/painters/barbackgrounds.h"
#include "bars/painters/bardrawing.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barmenuanimation.h"
#include "bars/popups/barsubmenu_internal.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/display.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_submenu;

// --- Painting ------------------------------------------------------------------------------

void TdxBarSubMenuControl::Paint() {
  if (FClosing || dxBarIsAnimating(this)) return;
  if (dxBarAnimationPending(this)) {
    if (!dxBarAnimationFinished(this)) {
      // The worker is making its last move: look again shortly.
      SetTimer(Handle(), AnimationCheckTimer, 10, nullptr);
      return;
    }
    // The worker has shown the whole menu and ended: join it.
    dxBarWaitForAnimation(this);
    UpdateShadow();
  }
  // Painted off screen first: the background picture is laid under the
  // rows from the finished picture.
  HDC target = Canvas()->Handle();
  TSize client = MenuClientSize();
  int w = client.cx, h = client.cy;
  HDC memory = CreateCompatibleDC(target);
  HBITMAP picture = CreateCompatibleBitmap(target, std::max(w, 1), std::max(h, 1));
  HGDIOBJ old = SelectObject(memory, picture);
  {
    TCanvas canvas;
    canvas.SetHandle(memory);
    PaintMenu(&canvas);
    canvas.SetHandle(nullptr);
  }
  BitBlt(target, 0, 0, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
}

namespace {
// Pixels of the colour `key` inside `r` take the colour `to`, or, with a
// bitmap, the bitmap tiled over `origin` (the whole menu).
void ReplaceColor(TCanvas* canvas, const TRect& r, TColor key, TColor to, TBitmap* bitmap, const TRect& origin) {
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  HDC dc = canvas->Handle();
  BITMAPINFO info = dxBarTopDownBitmapInfo(w, h);
  void* pictureBits = nullptr;
  void* fillBits = nullptr;
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pictureBits, nullptr, 0);
  HBITMAP fill = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &fillBits, nullptr, 0);
  HDC memory = CreateCompatibleDC(dc);
  if (picture && fill && memory) {
    HGDIOBJ old = SelectObject(memory, fill);
    TRect shifted{origin.Left - r.Left, origin.Top - r.Top, origin.Right - r.Left, origin.Bottom - r.Top};
    dxBarFillBackground(memory, TRect{0, 0, w, h}, shifted, bitmap, to);
    SelectObject(memory, picture);
    BitBlt(memory, 0, 0, w, h, dc, r.Left, r.Top, SRCCOPY);
    GdiFlush();
    COLORREF k = static_cast<COLORREF>(ColorToRGB(key));
    uint32_t keyPixel = (static_cast<uint32_t>(GetRValue(k)) << 16) | (GetGValue(k) << 8) | GetBValue(k);
    auto* pixels = static_cast<uint32_t*>(pictureBits);
    auto* fills = static_cast<const uint32_t*>(fillBits);
    for (int i = 0; i < w * h; ++i)
      if ((pixels[i] & 0xFFFFFF) == keyPixel) pixels[i] = fills[i];
    BitBlt(dc, r.Left, r.Top, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  if (picture) DeleteObject(picture);
  if (fill) DeleteObject(fill);
}
} // namespace

void TdxBarSubMenuControl::PaintMenu(TCanvas* canvas) {
  TdxBarItemControlPainterClass painter = Painter();
  canvas->Font()->Assign(BarFont());
  TdxBarMenuInfo info = MenuInfo();
  TRect area = ItemArea();
  TRect client{0, 0, info.Client.cx, info.Client.cy};
  int strip = BarSize();
  // The rows with the space around them inside the border (the top one not
  // under a drag strip), right of the side strip.
  TRect rows{1 + strip, IsDetachable() ? area.Top : 1, client.Right - 1, client.Bottom - 1};
  // The glyph column down the rows' left side.
  TRect glyphBand{rows.Left, rows.Top, area.Left + GlyphColumn(), rows.Bottom};
  TColor menuColor = painter->GetMenuColor();
  // The side strip is painted last, also when the rest fails.
  TRect side{1, rows.Top, 1 + strip, client.Bottom - 1};
  try {
    // The quick customizing list's check rows have a glyph column more.
    int quickTextSize = IsQuickCustomizeMenu() ? TextSize() : 0;
    painter->FillMenuBackground(canvas, rows, glyphBand, false, quickTextSize);
    painter->DrawMenuBorder(canvas, info);
    bool rarelyColour = !painter->KeepsRarelyUsedBackground();
    for (const TSeparatorBand& separator : FSeparators) {
      TRect band{area.Left, separator.Top, area.Right, separator.Top + painter->GetMenuSeparatorHeight()};
      painter->DrawMenuSeparator(canvas, band, GlyphColumn());
      // Between two rarely used rows the band takes their colour.
      if (separator.Rarely && rarelyColour)
        ReplaceColor(canvas, band, menuColor, TdxBarItemControlPainterMeta::RarelyUsedColor(), nullptr, client);
    }
    // The scroll buttons, the space below the rows and the expand button.
    painter->DrawMenu(canvas, info);
    int firstPlaced = -1, lastPlaced = -1;
    for (int i = 0; i < ItemControlCount(); ++i) {
      ItemControls(i)->IsLast = false;
      if (Placed(ItemControls(i))) {
        if (firstPlaced < 0) firstPlaced = i;
        lastPlaced = i;
      }
    }
    // The last row drawn; the last shown link when no row fits.
    if (lastPlaced >= 0) ItemControls(lastPlaced)->IsLast = true;
    else if (ItemControlCount() > 0) ItemControls(ItemControlCount() - 1)->IsLast = true;
    HDC dc = canvas->Handle();
    for (int i = 0; i < ItemControlCount(); ++i) {
      TdxBarItemControl* control = ItemControls(i);
      if (!Placed(control)) continue;
      // Looks that keep the menu behind rarely used rows darken its glyph band.
      if (control->RarelyUsed && !rarelyColour)
        painter->FillMenuBackground(canvas, control->Bounds(), glyphBand, true, quickTextSize);
      // Rarely used rows are drawn with their colour's palette on screens
      // that have one.
      HPALETTE oldPalette = control->RarelyUsed && FRarelyUsedPalette && rarelyColour
                                ? SelectPalette(dc, FRarelyUsedPalette, FALSE)
                                : nullptr;
      if (oldPalette) RealizePalette(dc);
      TdxBarMenuRowEdges edges;
      edges.Row = control->Bounds();
      edges.Area = rows;
      bool grouped = i > firstPlaced && control->ItemLink()->GetBeginGroup();
      edges.SeparatorAbove = grouped ? painter->GetMenuSeparatorHeight() : 0;
      edges.RarelyUsed = control->RarelyUsed;
      edges.RunStart = control->RarelyUsedRunStart;
      edges.First = i == firstPlaced && !CanScrollUp();
      edges.Last = control->IsLast && !CanScrollDown();
      edges.SideBand = strip > 0;
      try {
        painter->DrawRarelyUsedEdges(canvas, edges);
        control->Paint(canvas);
      } catch (...) {
        if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
        throw;
      }
      if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    }
    // The background picture shows wherever the menu colour would.
    if (HasComplexBackground()) ReplaceColor(canvas, rows, menuColor, menuColor, BackgroundBitmap(), client);
  } catch (...) {
    PaintSideStrip(canvas, side);
    throw;
  }
  PaintSideStrip(canvas, side);
}

void TdxBarSubMenuControl::PaintSideStrip(TCanvas* canvas, const TRect& side) {
  if (side.Width() <= 0 || side.Height() <= 0) return;
  if (BarManager()->ComponentState().Contains(csDesigning)) {
    // At design time: black to blue, top to bottom, in 256 bands.
    for (int i = 0; i < 256; ++i) {
      int top = side.Top + side.Height() * i / 256, bottom = side.Top + side.Height() * (i + 1) / 256;
      if (bottom <= top) continue;
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(RGBToColor(0, 0, static_cast<uint8_t>(i)));
      canvas->FillRect(TRect{side.Left, top, side.Right, bottom});
    }
    return;
  }
  if (TdxBarPopupMenu* owner = PopupMenuOf(ItemLinks())) owner->DoPaintBar(canvas, side);
  else if (TCustomdxBarSubItem* sub = SubItemOf(ItemLinks())) sub->DoPaintBar(canvas, side);
}

void TdxBarSubMenuControl::PaintFrame(TCanvas* canvas) {
  canvas->Font()->Assign(BarFont());
  Painter()->DrawMenuFrame(canvas, TRect{0, 0, Width(), Height()}, BaseInfo());
}

void TdxBarSubMenuControl::PaintFrameTo(HDC dc) {
  int saved = SaveDC(dc);
  TCanvas canvas;
  canvas.SetHandle(dc);
  PaintFrame(&canvas);
  canvas.SetHandle(nullptr);
  RestoreDC(dc, saved);
}

void TdxBarSubMenuControl::PaintWindowPicture(TCanvas* canvas) {
  PaintFrame(canvas);
  HDC dc = canvas->Handle();
  POINT old{};
  OffsetViewportOrgEx(dc, 1, NonClientTop(), &old);
  PaintMenu(canvas);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void TdxBarSubMenuControl::WMPrint(TMessage& message) {
  // Into the context asked for (never onto the screen): the frame and the
  // drag strip with the non-client part, the rows with the client.
  auto dc = reinterpret_cast<HDC>(message.WParam);
  LPARAM flags = message.LParam;
  if (!dc || ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle()))) return;
  if (flags & PRF_NONCLIENT) PaintFrameTo(dc);
  if (flags & PRF_CLIENT) {
    POINT old{};
    OffsetViewportOrgEx(dc, 1, NonClientTop(), &old);
    SendMessageW(Handle(), WM_PRINTCLIENT, message.WParam, flags & ~PRF_NONCLIENT);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
  }
}

std::function<int()>& dxBarScreenBitsPerPixel() {
  static std::function<int()> bits = [] { return Service<TDisplayService>().BitsPerPixel(); };
  return bits;
}

void TdxBarSubMenuControl::CreateRarelyUsedPalette() {
  if (FRarelyUsedPalette || !PersonalizedMenus() || !dxBarScreenBitsPerPixel() || dxBarScreenBitsPerPixel()() > 8)
    return;
  COLORREF color = static_cast<COLORREF>(ColorToRGB(TdxBarItemControlPainterMeta::RarelyUsedColor()));
  LOGPALETTE palette{};
  palette.palVersion = 0x300;
  palette.palNumEntries = 1;
  palette.palPalEntry[0] = PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
  FRarelyUsedPalette = CreatePalette(&palette);
}

void TdxBarSubMenuControl::FreeRarelyUsedPalette() {
  if (!FRarelyUsedPalette) return;
  DeleteObject(FRarelyUsedPalette);
  FRarelyUsedPalette = nullptr;
}

TBitmap* TdxBarSubMenuControl::BackgroundBitmap() const {
  if (TdxBarPopupMenu* popup = PopupMenuOf(ItemLinks()); popup && !popup->BackgroundBitmap()->Empty())
    return popup->BackgroundBitmap();
  TBitmap* shared = BarManager()->Backgrounds()->SubMenu();
  return shared && !shared->Empty() ? shared : nullptr;
}

}  // namespace tarnel::bars
