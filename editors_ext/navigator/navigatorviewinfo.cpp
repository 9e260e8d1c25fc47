// The navigator's layout, painting, mouse handling and hints.
#include "editors_ext/navigator/navigatorviewinfo.h"

#include <algorithm>

#include "editors/painting/editpainting.h"
#include "editors/painting/solidbrushcache.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/themedpainter.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/screen.h"
#include "platform/controls/timer.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Lays out the visible buttons of a navigator, paints them, turns mouse input into clicks and
// shows hint windows. CalculateSize rebuilds FButtons and marks it dirty, Recalculate adds enabled
// states and hints, and Paint runs Recalculate first when FDirty is set. FHot and FPressed are
// positions in FButtons, so a new layout resets both to -1, while the focused button is kept as a
// pointer and looked up again. The mouse handlers move these values, invalidate the buttons
// concerned and drive two timers, one for repeated clicks and one for the pause before a hint.
constexpr int cxThemePushButtonPart = 1;  // BP_PUSHBUTTON
constexpr int cxThemePushButtonNormal = 1;
constexpr uint32_t cxNavigatorFirstRepeat = 400;
constexpr uint32_t cxNavigatorRepeat = 100;
constexpr uint32_t cxNavigatorHintPause = 500;

bool IsUltraFlat(TcxCustomLookAndFeelPainterClass painter) { return painter->GetPainterStyle() == cxpsUltraFlat; }

// The lowest row of a monochrome mask (rows `first`..`first + height`)
// that is not all of `empty` (all bits set or all clear); -1 when none.
int LowestRowNotAll(HBITMAP mask, int width, int first, int height, bool emptyIsSet) {
  BITMAP info{};
  if (!GetObjectW(mask, sizeof(info), &info)) return -1;
  // GetBitmapBits pads each row of a monochrome bitmap to 16 bits: 32 pixels take 4 bytes, 33 take
  // 6.
  int stride = ((info.bmWidth + 15) / 16) * 2;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * info.bmHeight);
  if (!GetBitmapBits(mask, static_cast<LONG>(bits.size()), bits.data())) return -1;
  // Rows are scanned from the bottom up, so the first hit is the lowest row and the search can
  // stop there.
  for (int row = first + height - 1; row >= first; --row)
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the high bit of its byte: x = 10 is read from byte 1, shifted right
      // by 5.
      bool set = (bits[row * stride + x / 8] >> (7 - x % 8)) & 1;
      if (set != emptyIsSet) return row - first;
    }
  return -1;
}

} // namespace

// Distance from the hotspot down to the first row below the cursor's drawn pixels, for placing a
// hint under it. If the cursor can't be examined or has no drawn pixel, the system cursor height
// is returned.
int cxGetCursorVisibleBottom() {
  int result = GetSystemMetrics(SM_CYCURSOR);
  ICONINFO info{};
  if (!GetIconInfo(GetCursor(), &info)) return result;
  BITMAP mask{};
  if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(mask), &mask)) {
    // A monochrome cursor holds its AND mask over its XOR mask.
    bool both = !info.hbmColor;
    int height = both ? mask.bmHeight / 2 : mask.bmHeight;
    // A set AND bit keeps the screen pixel, so the lowest row with a clear bit is the lowest one
    // drawn.
    int row = LowestRowNotAll(info.hbmMask, mask.bmWidth, 0, height, true);
    // A cursor that merely inverts the screen has all its AND bits set; its shape is then in the
    // set bits of the XOR half.
    if (row < 0 && both) row = LowestRowNotAll(info.hbmMask, mask.bmWidth, height, height, false);
    // A lowest row of 21 with the hotspot at row 8 gives 14.
    if (row >= 0) result = row + 1 - static_cast<int>(info.yHotspot);
  }
  // GetIconInfo creates copies of both bitmaps, which the caller has to delete; a monochrome
  // cursor has no colour bitmap.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return result;
}

IMPLEMENT_CLASS(TcxNavigatorViewInfo)

TcxNavigatorViewInfo::TcxNavigatorViewInfo(IcxNavigatorOwner* navigator, bool isInplace)
    : FNavigator(navigator),
      FIsInplace(isInplace),
      FPressTimer(std::make_unique<TTimer>(nullptr)),
      FHintTimer(std::make_unique<TTimer>(nullptr)),
      FCanvas(std::make_unique<TcxCanvas>(nullptr)) {
  // Both timers wait until a mouse handler starts them. Their handlers capture this, which holds
  // because the view info owns the timers.
  FPressTimer->SetEnabled(false);
  FPressTimer->SetOnTimer([this](TObject* sender) { ButtonPressTimerHandler(sender); });
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(cxNavigatorHintPause);
  FHintTimer->SetOnTimer([this](TObject*) { ShowButtonHint(true); });
}

TcxNavigatorViewInfo::~TcxNavigatorViewInfo() = default;

// The host's look and feel comes first, then the root one, then the standard painter, so the
// result is never null.
TcxCustomLookAndFeelPainterClass TcxNavigatorViewInfo::GetPainter() const {
  TcxLookAndFeel* lookAndFeel = FNavigator->GetLookAndFeel();
  if (!lookAndFeel) lookAndFeel = cxGetRootLookAndFeel();
  if (!lookAndFeel) return &TcxStandardLookAndFeelPainter::StaticClass();
  return lookAndFeel->GetPainterForTheme({tckButton});
}

// The space between a button's edge and its image on each side. GetButtonSize and PaintButton must
// both use it with the same first and last flags, or the image won't fit the bounds computed for
// it.
TcxNavigatorBorderExtent TcxNavigatorViewInfo::GetButtonBorderExtent(TcxCustomLookAndFeelPainterClass painter,
                                                                     bool first, bool last) const {
  TcxNavigatorBorderExtent extent;
  if (painter->IsNativePainter()) {
    HTHEME theme = dxOpenTheme(tckButton);
    TRect content = Rect(0, 0, 100, 100);
    TCanvas* canvas = FNavigator->GetCanvas();
    GetThemeBackgroundContentRect(theme, canvas ? canvas->Handle() : nullptr, cxThemePushButtonPart,
                                  cxThemePushButtonNormal, Rect(0, 0, 100, 100), content);
    // The theme is measured on a 100 x 100 sample: a content rectangle of (3, 3, 97, 97) gives 3
    // on each side, or 4 if the face is partly transparent.
    extent = {content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
    if (IsThemeBackgroundPartiallyTransparent(theme, cxThemePushButtonPart, cxThemePushButtonNormal)) {
      ++extent.Left;
      ++extent.Top;
      ++extent.Right;
      ++extent.Bottom;
    }
    return extent;
  }
  if (IsUltraFlat(painter)) {
    // For three buttons the left and right extents are 2 and 1, 1 and 1, then 1 and 2.
    extent = {first ? 2 : 1, 2, last && !first ? 2 : 1, 2};
    return extent;
  }
  int width = painter->GetButtonBorderWidth(cxbsNormal);
  return {width, width, width, width};
}

// A 12 x 11 image with a border of 3 needs 12 + 6 + 1 = 19 by 11 + 6 + 1 = 18 pixels. PaintButton
// takes the same extra pixel off again.
TSize TcxNavigatorViewInfo::GetButtonSize(TcxNavigatorButton* button, TcxCustomLookAndFeelPainterClass painter,
                                          bool first, bool last) const {
  TcxNavigatorBorderExtent extent = GetButtonBorderExtent(painter, first, last);
  TSize image = button->GetImageSize();
  return {image.cx + extent.Left + extent.Right + 1, image.cy + extent.Top + extent.Bottom + 1};
}

// Both parameters are pure results; the calculation starts from the owner's bounds. The width
// returned may be larger than the bounds or slightly smaller.
void TcxNavigatorViewInfo::CalculateSize(int& width, int& height) {
  TRect r = FNavigator->GetBounds();
  width = r.Width();
  height = r.Height();
  // Positions from the previous layout may now mean another button or none. Enabled states and
  // hints aren't filled in here, so the layout stays dirty until Recalculate.
  FDirty = true;
  FHot = -1;
  FPressed = -1;
  TcxCustomNavigatorButtons* buttons = FNavigator->GetButtons();
  std::vector<TcxNavigatorButton*> visible;
  for (int i = 0; i < buttons->GetButtonCount(); ++i)
    if (buttons->Buttons(i)->Visible()) visible.push_back(buttons->Buttons(i));
  FButtons.resize(visible.size());
  TcxCustomLookAndFeelPainterClass painter = GetPainter();
  int total = 0, tallest = 0;
  std::vector<int> widths(visible.size());
  for (size_t i = 0; i < visible.size(); ++i) {
    FButtons[i].Button = visible[i];
    TSize size = GetButtonSize(visible[i], painter, i == 0, i + 1 == visible.size());
    widths[i] = size.cx;
    total += size.cx;
    tallest = std::max(tallest, size.cy);
  }
  // All buttons share one height: that of the bounds, or of the tallest button if the bounds are
  // too low.
  if (height < tallest) height = tallest;
  int extra = 0;
  if (visible.empty()) {
    // Nothing to lay out: the owner's bounds stay the size.
  } else if (width < total) {
    width = total;
  } else {
    // Three buttons of 19 in a width of 100: 43 / 3 gives 14 extra pixels each, and the width
    // becomes 3 * 14 + 57 = 99.
    extra = (width - total) / static_cast<int>(visible.size());
    // The remainder of the division is given to no button.
    width = static_cast<int>(visible.size()) * extra + total;
  }
  int x = r.Left;
  for (size_t i = 0; i < visible.size(); ++i) {
    FButtons[i].Bounds = Rect(x, r.Top, x + widths[i] + extra, r.Top + height);
    x = FButtons[i].Bounds.Right;
  }
}

// The size is dropped here; a caller that needs it uses CalculateSize. FDirty is cleared last
// because CalculateSize sets it.
void TcxNavigatorViewInfo::Recalculate() {
  int width = 0, height = 0;
  CalculateSize(width, height);
  for (TcxNavigatorButtonViewInfo& info : FButtons) {
    info.Enabled = info.Button->IsEnabled();
    info.Hint = info.Button->GetDisplayHint();
  }
  FDirty = false;
}

// Compares with the cached states, so that just the buttons whose state changed are repainted.
void TcxNavigatorViewInfo::UpdateButtonsEnabled() {
  for (int i = 0; i < ButtonCount(); ++i) {
    bool enabled = FButtons[i].Button->IsEnabled();
    if (enabled == FButtons[i].Enabled) continue;
    FButtons[i].Enabled = enabled;
    InvalidateButton(i);
  }
}

// Returns a position among the visible buttons, not a button index, or -1 outside them. PtInRect
// leaves out the right edge, so a border shared by two buttons belongs to the right one.
int TcxNavigatorViewInfo::ButtonAt(const TPoint& p) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (PtInRect(FButtons[i].Bounds, p)) return i;
  return -1;
}

// Turns a button index into a position: with nbFirst and nbPriorPage hidden, nbPrior (2) is at 0.
// A hidden button gives -1.
int TcxNavigatorViewInfo::ViewInfoIndexOf(int buttonIndex) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[i].Button->DefaultIndex() == buttonIndex) return i;
  return -1;
}

// Disabled outranks the mouse states. A pressed button looks pressed only while the mouse is over
// it; once the mouse leaves, it is drawn normal.
TcxButtonState TcxNavigatorViewInfo::GetButtonState(int index) const {
  if (!FButtons[index].Enabled) return cxbsDisabled;
  if (index == FPressed && index == FHot) return cxbsPressed;
  if (index == FHot) return cxbsHot;
  return cxbsNormal;
}

// Not a plain query: if the focused button is no longer among the visible ones, the first visible
// button takes the focus. The result is -1 only when no button is visible.
int TcxNavigatorViewInfo::GetFocusedButtonViewInfo() {
  int index = -1;
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[i].Button == FFocusedButton) index = i;
  if (index < 0) FFocusedButton = nullptr;
  if (!FFocusedButton && !FButtons.empty()) {
    FFocusedButton = FButtons[0].Button;
    index = 0;
  }
  return index;
}

void TcxNavigatorViewInfo::SetFocusedButton(TcxNavigatorButton* button) {
  if (button == FFocusedButton) return;
  // The old position has to be read before the pointer is replaced, or the old focus rectangle
  // would stay on screen.
  int old = GetFocusedButtonViewInfo();
  FFocusedButton = button;
  if (old >= 0) InvalidateButton(old);
  int now = GetFocusedButtonViewInfo();
  if (now >= 0) InvalidateButton(now);
}

void TcxNavigatorViewInfo::InvalidateRect(const TRect& r) {
  TWinControl* control = FNavigator->GetControl();
  if (!control || !control->HandleAllocated()) return;
  ::InvalidateRect(control->Handle(), reinterpret_cast<const RECT*>(&r), FALSE);
}

// Positions out of range are ignored, so callers may pass -1 for no button.
void TcxNavigatorViewInfo::InvalidateButton(int index) {
  if (index >= 0 && index < ButtonCount()) InvalidateRect(FButtons[index].Bounds);
}

// --- Painting -----------------------------------------------------------------------------

void TcxNavigatorViewInfo::Paint() {
  FCanvas->SetCanvas(FNavigator->GetCanvas());
  if (!FCanvas->Canvas()) return;
  if (FDirty) Recalculate();
  TcxCustomLookAndFeelPainterClass painter = GetPainter();
  for (int i = 0; i < ButtonCount(); ++i) PaintButton(i, painter);
  TRect bounds = FNavigator->GetBounds();
  if (IsUltraFlat(painter)) {
    TWinControl* control = FNavigator->GetControl();
    bool enabled = control && control->Enabled();
    bool designing = control && control->ComponentState().Contains(csDesigning);
    TColor color = clBtnShadow;
    // An enabled in-place navigator has a text-coloured frame; otherwise selection, or design time
    // for an enabled standalone one, gives the highlight colour, and the rest get the shadow
    // colour.
    if (FIsInplace && enabled)
      color = clBtnText;
    else if (FSelected || (!FIsInplace && designing && enabled))
      color = clHighlight;
    FCanvas->FrameRect(bounds, color);
  }
  // Keeps what the host paints afterwards on this canvas from covering the navigator.
  if (FIsInplace) FCanvas->ExcludeClipRect(bounds);
}

// Paints from the inside out: the image goes first and is then clipped away, so the face drawn
// after it can't cover it.
void TcxNavigatorViewInfo::PaintButton(int index, TcxCustomLookAndFeelPainterClass painter) {
  TcxNavigatorButtonViewInfo& info = FButtons[index];
  TRect r = info.Bounds;
  if (!FCanvas->RectVisible(r)) return;
  TcxButtonState state = GetButtonState(index);
  const bool themed = painter->IsNativePainter();
  HTHEME theme = themed ? dxOpenTheme(tckButton) : nullptr;
  const int themeState = cxThemePartByButtonState(state);
  const bool transparent =
      themed && IsThemeBackgroundPartiallyTransparent(theme, cxThemePushButtonPart, themeState) != 0;
  // The themed face stays inside the button's bounds even where its
  // background is partly transparent: grown by a pixel, its border would
  // lie outside the navigator at the top and bottom and under the next
  // button at the sides, leaving faces without borders.
  const TRect frame = r;
  TSize image = info.Button->GetImageSize();
  TcxNavigatorBorderExtent extent = GetButtonBorderExtent(painter, index == 0, index + 1 == ButtonCount());
  TRect imageRect;
  TRect inner = Rect(r.Left + extent.Left, r.Top + extent.Top, r.Right - 1 - extent.Right, r.Bottom - 1 - extent.Bottom);
  // An image that doesn't fit gets the whole inner rectangle; otherwise it is centred at its own
  // size, 10 pixels in for 12 in a width of 33.
  if (inner.Width() < image.cx || inner.Height() < image.cy) {
    imageRect = Rect(r.Left + extent.Left, r.Top + extent.Top, r.Right - extent.Right - 1, r.Bottom - extent.Bottom - 1);
  } else {
    int left = r.Left + (r.Width() - image.cx) / 2;
    int top = r.Top + (r.Height() - image.cy) / 2;
    imageRect = Bounds(left, top, image.cx, image.cy);
  }
  if (state == cxbsPressed) OffsetRect(imageRect, 1, 1);

  TBitmap background;
  TBitmap* backgroundBitmap = nullptr;
  if (themed) {
    // Whatever shows through the face must be drawn before it: the window colour in place, else
    // the parent's background.
    if (transparent) {
      if (FIsInplace)
        cxFillRect(FCanvas->GetHandle(), r, cxGetSolidBrush(FCanvas.get(), clWindow));
      else if (TWinControl* control = FNavigator->GetControl())
        DrawThemeParentBackground(control->Handle(), FCanvas->GetHandle(), &r);
    }
    // The part of the themed face behind the image, so that the image
    // sits on the face.
    background.SetSize(imageRect.Width(), imageRect.Height());
    TRect face = frame;
    // Moves the face into the bitmap's coordinates: with the button at x = 40 and the image at 46,
    // the face starts at -6 and the bitmap holds just the part behind the image.
    OffsetRect(face, -imageRect.Left, -imageRect.Top);
    DrawThemeBackground(theme, background.Canvas()->Handle(), cxThemePushButtonPart, themeState, face);
    backgroundBitmap = &background;
  }
  cxDrawEditImage(FCanvas.get(), info.Button->GetImages(), info.Button->GetImageIndex(), backgroundBitmap,
                  painter->GetButtonFaceColor(state), state != cxbsDisabled, imageRect);
  if (FNavigator->GetTabStop() && GetFocusedButtonViewInfo() == index && FNavigator->GetFocused()) {
    TRect focus = imageRect;
    InflateRect(focus, 1, 1);
    FCanvas->DrawFocusRect(focus);
  }
  FCanvas->ExcludeClipRect(imageRect);
  painter->DrawPlainButton(FCanvas.get(), frame, state, clWindow, index, ButtonCount());
  if (themed) FCanvas->ExcludeClipRect(info.Bounds);
}

// --- Mouse ----------------------------------------------------------------------------------

void TcxNavigatorViewInfo::MouseDown(int x, int y) {
  FHintTimer->SetEnabled(false);
  ShowButtonHint(false);
  int index = ButtonAt({x, y});
  if (index >= 0 && GetButtonState(index) != cxbsDisabled) {
    // The first repeat waits longer than the later ones, so a short click doesn't repeat; the
    // timer handler then shortens the interval.
    FPressTimer->SetInterval(cxNavigatorFirstRepeat);
    FPressTimer->SetEnabled(true);
    FPressed = index;
    SetFocusedButton(FButtons[index].Button);
    InvalidateButton(index);
  }
  UpdateSelected();
}

// Switching the timer off first makes the full pause count again from this moment.
void TcxNavigatorViewInfo::RestartHintTimer() {
  FHintTimer->SetEnabled(false);
  FHintTimer->SetEnabled(true);
}

void TcxNavigatorViewInfo::MouseMove(int x, int y) {
  int index = ButtonAt({x, y});
  if (index != FHot) {
    // A disabled button looks the same with or without the mouse over it, so it needs no repaint.
    if (FHot >= 0 && FButtons[FHot].Enabled) InvalidateButton(FHot);
    FHot = index;
    if (FHot >= 0 && FButtons[FHot].Enabled) InvalidateButton(FHot);
    // Once a hint is up, moving to another button swaps it at once; otherwise the pause has to
    // pass first.
    if (FHintShowing)
      ShowButtonHint(true);
    else
      RestartHintTimer();
  }
  if (FHot < 0) ShowButtonHint(false);
  UpdateSelected();
}

void TcxNavigatorViewInfo::MouseUp() {
  FPressTimer->SetEnabled(false);
  int pressed = FPressed;
  FPressed = -1;
  // The button is fetched before the click, and the click comes last, because its handler may
  // change the layout and with it FButtons.
  TcxNavigatorButton* button = pressed >= 0 ? FButtons[pressed].Button : nullptr;
  InvalidateButton(pressed);
  RestartHintTimer();
  UpdateSelected();
  // Released anywhere, a pressed button clicks.
  if (button) button->Click();
}

// Repeats the click while nbPrior or nbNext is held, at about 400, 500 and 600 ms and so on. The
// timer keeps running when the mouse leaves the button, so repeating resumes when it returns.
void TcxNavigatorViewInfo::ButtonPressTimerHandler(TObject*) {
  FPressTimer->SetInterval(cxNavigatorRepeat);
  if (FHot < 0 || FHot != FPressed || !FButtons[FHot].Enabled) return;
  TcxNavigatorButton* button = FButtons[FHot].Button;
  if (button->DefaultIndex() != nbPrior && button->DefaultIndex() != nbNext) return;
  try {
    button->Click();
  } catch (...) {
    // Without this, a failing click would be tried again, and fail again, every 100 ms.
    FPressTimer->SetEnabled(false);
    throw;
  }
}

// Tracks whether the ultra-flat frame is highlighted; Paint frames the navigator in that style
// alone, so other painters need no work here.
void TcxNavigatorViewInfo::UpdateSelected() {
  if (!IsUltraFlat(GetPainter())) return;
  bool selected = FHot >= 0 || FPressed >= 0 || FNavigator->GetFocused();
  if (selected == FSelected) return;
  FSelected = selected;
  TRect bounds = FNavigator->GetBounds();
  TRect inner = bounds;
  InflateRect(inner, -1, -1);
  // The one-pixel frame strips only.
  InvalidateRect(Rect(bounds.Left, bounds.Top, bounds.Right, inner.Top));
  InvalidateRect(Rect(bounds.Left, inner.Bottom, bounds.Right, bounds.Bottom));
  InvalidateRect(Rect(bounds.Left, bounds.Top, inner.Left, bounds.Bottom));
  InvalidateRect(Rect(inner.Right, bounds.Top, bounds.Right, bounds.Bottom));
}

// --- Hints ----------------------------------------------------------------------------------

void TcxNavigatorViewInfo::ShowButtonHint(bool show) {
  // An existing hint window goes first in every case, so a call with show set replaces the hint
  // and one without it merely hides it.
  if (FHintWindow) {
    if (FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()))
      ShowWindow(FHintWindow->Handle(), SW_HIDE);
    FHintWindow.reset();
  }
  FHintTimer->SetEnabled(false);
  FHintShowing = false;
  FHintText.clear();
  std::string text;
  // Only the part before '|' is shown: "Delete|Removes the record" gives "Delete". Without a '|',
  // find returns npos and substr keeps the whole text.
  if (FHot >= 0) text = FButtons[FHot].Hint.substr(0, FButtons[FHot].Hint.find('|'));
  if (!show || !FNavigator->GetShowHint() || text.empty()) return;
  TWinControl* control = FNavigator->GetControl();
  TCustomForm* form = control ? GetParentForm(control) : nullptr;
  // No hints over an inactive form; a control without a parent form passes this test.
  if (form && form->HandleAllocated() && !form->Active()) return;

  THintWindow* window = nullptr;
  if (Application && Application->HintWindowClass())
    window = dynamic_cast<THintWindow*>(Application->HintWindowClass()->NewInstanceWith(nullptr));
  if (!window) window = new THintWindow(nullptr);
  FHintWindow.reset(window);
  TPoint cursor = Mouse ? Mouse->CursorPos() : TPoint{};
  TRect r = window->CalcHintRect(Screen ? Screen->Width() : 1024, text, nullptr);
  // The hint opens just below the visible cursor: at Y = 200 with a visible bottom of 19, its top
  // is at 219.
  OffsetRect(r, cursor.X, cursor.Y + cxGetCursorVisibleBottom());
  window->SetColor(Application ? Application->HintColor() : clInfoBk);
  window->ActivateHint(r, text);
  FHintShowing = true;
  FHintText = text;
}

}  // namespace tarnel::editors_ext
