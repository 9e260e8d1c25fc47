// Bar shadows: the outline of parts and their layered windows.
#include "bars/windows/barshadow.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <map>

#include "bars/painters/bardrawing.h"
#include "bars/painters/barglyph.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
using TUpdateLayeredWindow = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
// The function is looked up by name once and the result kept. A null result makes GetTransparent
// return false, which is what keeps ShowPart from calling it.
TUpdateLayeredWindow UpdateLayeredWindowProc() {
  static TUpdateLayeredWindow proc = [] {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<TUpdateLayeredWindow>(
                      reinterpret_cast<void*>(GetProcAddress(user, "UpdateLayeredWindow")))
                : nullptr;
  }();
  return proc;
}

bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Drops empty strips, so the outline code need not test short edges: with S = 4 a window 4 pixels
// high gets no right strip, as Top + S equals Bottom.
void Add(std::vector<TdxBarShadowPartInfo>& parts, const TRect& r, uint8_t corners, int kind) {
  if (!Empty(r)) parts.push_back({r, corners, kind});
}
} // namespace

// Works on the owner and window as one joined shape, each strip pushed S pixels right and down.
// For owner (0, 0, 50, 20), window (0, 20, 100, 120) and S = 4 it gives (50, 4, 54, 20), (4, 120,
// 104, 124) and (100, 24, 104, 120).
std::vector<TdxBarShadowPartInfo> dxBarCalcShadowParts(const TRect& ownerRect, const TRect& windowRect, int S) {
  TRect r1 = ownerRect, r2 = windowRect;
  bool empty1 = Empty(r1);
  bool horizontal = empty1 || r1.Bottom == r2.Top || r1.Top == r2.Bottom;
  // From here r1 is the upper or left rectangle and r2 the lower or right one, whichever of them
  // is the owner. An empty owner is never swapped, so it stays in r1 and e1 skips its strips.
  if ((horizontal && !empty1 && r1.Top == r2.Bottom) || (!horizontal && r1.Left == r2.Right)) std::swap(r1, r2);
  bool e1 = Empty(r1);
  std::vector<TdxBarShadowPartInfo> parts;
  constexpr uint8_t L = dxShadowCornerLeft, R = dxShadowCornerRight, T = dxShadowCornerTop;
  if (horizontal) {
    if (!e1) Add(parts, TRect{r1.Right, r1.Top + S, r1.Right + S, r1.Bottom}, T, 1);
    Add(parts, TRect{r2.Left + S, r2.Bottom, r2.Right + S, r2.Bottom + S}, L | R, 0);
    if (!e1) {
      // Where the upper rectangle is wider, its bottom edge shows on either side of the lower one.
      // These pieces fade only at their outer end.
      if (r1.Left + S < r2.Left) Add(parts, TRect{r1.Left + S, r1.Bottom, r2.Left, r1.Bottom + S}, L, 0);
      if (r2.Right < r1.Right) Add(parts, TRect{r2.Right, r1.Bottom, r1.Right + S, r1.Bottom + S}, R, 0);
    }
    // If the upper rectangle ends further left, this edge starts a shadow of its own, S pixels
    // down and faded. Otherwise the shadow carries on from above, so the strip starts at r2.Top
    // without a fade.
    if (e1 || r1.Right < r2.Right) Add(parts, TRect{r2.Right, r2.Top + S, r2.Right + S, r2.Bottom}, T, 1);
    else Add(parts, TRect{r2.Right, r2.Top, r2.Right + S, r2.Bottom}, 0, 1);
    return parts;
  }
  Add(parts, TRect{r2.Right, r2.Top + S, r2.Right + S, r2.Bottom}, T, 1);
  if (r1.Top + S < r2.Top) Add(parts, TRect{r1.Right, r1.Top + S, r1.Right + S, r2.Top}, T, 1);
  // A left rectangle that reaches lower shows its whole bottom edge and the rest of its right
  // edge. Otherwise its bottom strip stops at r1.Right, where the right rectangle begins.
  if (r2.Bottom < r1.Bottom) {
    Add(parts, TRect{r1.Left + S, r1.Bottom, r1.Right + S, r1.Bottom + S}, L | R, 0);
    Add(parts, TRect{r1.Right, r2.Bottom, r1.Right + S, r1.Bottom}, 0, 1);
  } else {
    Add(parts, TRect{r1.Left + S, r1.Bottom, r1.Right, r1.Bottom + S}, L, 0);
  }
  // The same choice for the bottom of the right rectangle: a free left end is inset and faded,
  // while one that meets the left rectangle's shadow starts flush.
  if (r1.Bottom < r2.Bottom) Add(parts, TRect{r2.Left + S, r2.Bottom, r2.Right + S, r2.Bottom + S}, L | R, 0);
  else Add(parts, TRect{r2.Left, r2.Bottom, r2.Right + S, r2.Bottom + S}, R, 0);
  return parts;
}

std::vector<uint8_t> dxBarShadowAlpha(const TdxBarShadowPartInfo& part, int S) {
  int w = part.Bounds.Width(), h = part.Bounds.Height();
  std::vector<uint8_t> alpha(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Darkest next to the window and lighter outwards: a thickness of 4 gives 60, 45, 30, 15. A
      // corner then scales this by 1/5 to 4/5 over four pixels, so the outermost pixel of the 60
      // row becomes 12.
      int a = part.Kind == 0 ? 15 * (h - y) : 15 * (w - x);
      // Corner fades over S x S squares, counted from the outer end.
      if (part.Kind == 0 && (part.Corners & dxShadowCornerLeft) && x < S) a = MulDiv(a, x + 1, S + 1);
      if (part.Kind == 0 && (part.Corners & dxShadowCornerRight) && w - 1 - x < S) a = MulDiv(a, w - x, S + 1);
      if (part.Kind == 1 && (part.Corners & dxShadowCornerTop) && y < S) a = MulDiv(a, y + 1, S + 1);
      alpha[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::clamp(a, 0, 255));
    }
  return alpha;
}

// --- TdxBarShadowPart ------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBarShadowPart)

TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* shadow, const TdxBarShadowPartInfo& info)
    : TCustomControl(nullptr), FShadow(shadow), FInfo(info), FImage(std::make_unique<TBitmap>()) {
  SetVisible(false);
  SetParentWindow(shadow->OwnerWindow()->Handle());
}

TdxBarShadowPart::~TdxBarShadowPart() = default;

// A faded end needs a full S x S square, so a smaller part with corners is left out. It stays in
// the shadow's list, but BuildImage and ShowPart pass over it.
bool TdxBarShadowPart::IsValidSize() const {
  int s = TdxBarShadow::GetShadowSize();
  return FInfo.Corners == 0 || (FInfo.Bounds.Width() >= s && FInfo.Bounds.Height() >= s);
}

void TdxBarShadowPart::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // A popup rather than a child, since the strips lie outside the bar window and would be clipped
  // by it. WndParent below makes the bar window its owner.
  params.Style = WS_POPUP;
  // UpdateLayeredWindow fails on a window without this style, so this choice and the one in
  // ShowPart must rest on the same test.
  params.ExStyle = TdxBarShadow::GetTransparent() ? WS_EX_LAYERED : 0;
  HWND owner = FShadow->OwnerWindow()->Handle();
  if (GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) params.ExStyle |= WS_EX_TOPMOST;
  params.WndParent = owner;
  params.ClassStyle = 0;
}

void TdxBarShadowPart::WndProc(TMessage& message) {
  if (message.Msg == WM_NCHITTEST) {
    // Hit testing goes on to the window of the same thread underneath, so clicks on the shadow
    // reach what it covers.
    message.Result = HTTRANSPARENT;
    return;
  }
  if (message.Msg == WM_MOUSEACTIVATE) {
    message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::WndProc(message);
}

// Serves the opaque strips; a layered part gets its pixels from UpdateLayeredWindow in ShowPart.
void TdxBarShadowPart::Paint() {
  Canvas()->Brush()->SetColor(clBtnShadow);
  Canvas()->FillRect(ClientRect());
}

void TdxBarShadowPart::BuildImage() {
  if (!IsValidSize()) return;
  int w = FInfo.Bounds.Width(), h = FInfo.Bounds.Height();
  FImage->SetPixelFormat(pf32bit);
  FImage->SetSize(w, h);
  std::vector<uint8_t> alpha = dxBarShadowAlpha(FInfo, TdxBarShadow::GetShadowSize());
  std::vector<uint32_t> pixels(alpha.size());
  // AC_SRC_ALPHA expects colours already multiplied by alpha. Black is zero at any alpha, so
  // shifting is enough: 60 becomes 0x3C000000. Any other colour would have to be scaled first.
  for (size_t i = 0; i < alpha.size(); ++i) pixels[i] = static_cast<uint32_t>(alpha[i]) << 24;  // black, alpha only
  BITMAPINFO info = dxBarTopDownBitmapInfo(w, h);
  SetDIBits(FImage->Canvas()->Handle(), FImage->Handle(), 0, static_cast<UINT>(h), pixels.data(), &info,
            DIB_RGB_COLORS);
}

// The image must be built before ShowPart hands it to the system. While the shadow is hidden the
// part is only prepared, and SetVisible shows it later.
void TdxBarShadowPart::SetBoundsAndShow() {
  SetBounds(FInfo.Bounds.Left, FInfo.Bounds.Top, FInfo.Bounds.Width(), FInfo.Bounds.Height());
  BuildImage();
  if (FShadow->Visible()) ShowPart();
}

void TdxBarShadowPart::ShowPart() {
  if (!IsValidSize()) return;
  HWND window = Handle();
  if (TdxBarShadow::GetTransparent()) {
    SIZE size{Width(), Height()};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The null position leaves the window where SetBounds put it. The constant alpha of 255 lets
    // the image's own alpha decide alone.
    UpdateLayeredWindowProc()(window, nullptr, nullptr, &size, FImage->Canvas()->Handle(), &source, 0, &blend,
                              ULW_ALPHA);
  }
  // Just below the bar window, without taking the activation.
  SetWindowPos(window, FShadow->OwnerWindow()->Handle(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBarShadowPart::HidePart() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_HIDE);
  // The next ShowPart makes a new window through CreateParams, which then picks up the current
  // transparency and the owner's topmost state.
  DestroyHandle();
}

// --- TdxBarShadow ------------------------------------------------------------------------------

TdxBarShadow::TdxBarShadow(TWinControl* ownerWindow) : FOwnerWindow(ownerWindow) {}

TdxBarShadow::~TdxBarShadow() = default;

bool TdxBarShadow::GetTransparent() {
  return UpdateLayeredWindowProc() && dxBarScreenDepth() > 8;
}

int TdxBarShadow::GetShadowSize() { return GetTransparent() ? 4 : 2; }

void TdxBarShadow::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  for (auto& part : FParts) {
    if (value) {
      part->ShowPart();
    } else {
      part->HidePart();
    }
  }
}

TRect dxBarAdjacentOwnerRect(const TRect& o, const TRect& w) {
  if (o.Right <= o.Left || o.Bottom <= o.Top) return {};
  // The comparisons are strict, so rectangles that meet only at a corner do not count: owner (0,
  // 0, 50, 20) and window (50, 20, 90, 60) give an empty result.
  bool alongX = o.Left < w.Right && o.Right > w.Left, alongY = o.Top < w.Bottom && o.Bottom > w.Top;
  bool touches = ((o.Bottom == w.Top || o.Top == w.Bottom) && alongX) || ((o.Right == w.Left || o.Left == w.Right) && alongY);
  return touches ? o : TRect{};
}

void TdxBarShadow::SetRects(const TRect& ownerRect, const TRect& windowRect) {
  FOwnerRect = ownerRect;
  FWindowRect = windowRect;
  FHorizontal = Empty(ownerRect) || ownerRect.Bottom == windowRect.Top || ownerRect.Top == windowRect.Bottom;
  Refresh();
}

void TdxBarShadow::Refresh() {
  // The old parts go first, with their windows. New ones show themselves at once if the shadow is
  // visible.
  FParts.clear();
  for (const TdxBarShadowPartInfo& info : dxBarCalcShadowParts(FOwnerRect, FWindowRect, GetShadowSize())) {
    FParts.push_back(std::make_unique<TdxBarShadowPart>(this, info));
    FParts.back()->SetBoundsAndShow();
  }
}

// --- Shadows kept beside their windows -------------------------------------------------------

namespace {
// Keyed by address, so an entry must be removed with dxBarFreeWindowShadow before its window is
// gone; the shadow keeps a plain pointer to it.
std::map<const TWinControl*, std::unique_ptr<TdxBarShadow>>& WindowShadows() {
  static std::map<const TWinControl*, std::unique_ptr<TdxBarShadow>> shadows;
  return shadows;
}
} // namespace

void dxBarUpdateWindowShadow(TWinControl* window, bool wanted) {
  auto& shadows = WindowShadows();
  auto it = shadows.find(window);
  // Hiding keeps the entry, so the same shadow object serves when the window is shown again.
  if (!wanted || !window->HandleAllocated()) {
    if (it != shadows.end()) it->second->SetVisible(false);
    return;
  }
  if (it == shadows.end()) it = shadows.emplace(window, std::make_unique<TdxBarShadow>(window)).first;
  RECT w{};
  GetWindowRect(window->Handle(), &w);
  TRect bounds{w.left, w.top, w.right, w.bottom};
  // Only a move or a size builds the parts again.
  TdxBarShadow& shadow = *it->second;
  // The empty owner gives just a bottom and a right strip. A hidden shadow is rebuilt before
  // SetVisible shows it; a visible one shows its new parts in Refresh, and SetVisible then does
  // nothing.
  if (!shadow.Visible() || shadow.PartCount() == 0 || bounds != shadow.WindowRect()) shadow.SetRects(TRect{}, bounds);
  shadow.SetVisible(true);
}

void dxBarFreeWindowShadow(TWinControl* window) {
  auto& shadows = WindowShadows();
  auto it = shadows.find(window);
  if (it == shadows.end()) return;
  // Out of the map first: hiding the parts sends messages that may come
  // back here.
  std::unique_ptr<TdxBarShadow> shadow = std::move(it->second);
  // A nested call for this window now finds no entry and returns, while the local pointer keeps
  // the shadow alive until its parts are hidden.
  shadows.erase(it);
  shadow->SetVisible(false);
}

TdxBarShadow* dxBarWindowShadow(const TWinControl* window) {
  auto& shadows = WindowShadows();
  auto it = shadows.find(window);
  return it == shadows.end() ? nullptr : it->second.get();
}

}  // namespace tarnel::bars
