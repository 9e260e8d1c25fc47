// The calculator's size, the places of its keys, their painting and the
// mouse over them.
#include "editors_ext/calculator/calculator.h"

#include <algorithm>
#include <cstdlib>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

using B = TcxCalcButton;

// The height five keys and six gaps of key height b take.
int KeypadHeight(int b) { return 5 * b + 6 * MulDiv(b, 3, 22); }

} // namespace

// Both painting and the hot tracking in MouseMove ask this slot, so an override changes how the
// keys look and also whether they light up under the mouse.
TcxCustomLookAndFeelPainterClass TcxCustomCalculator::GetPainter() {
  return &TcxStandardLookAndFeelPainter::StaticClass();
}

// --- Size and layout ------------------------------------------------------------------------------

TSize TcxCustomCalculator::CalcSize(int width, int height) {
  int b = 22;
  if (FAutoFontSize) {
    // The width counts as the height it has at the designed 198 by 131, and the smaller limit
    // wins. For 198 by 131, h is 131: key height 22 gives a keypad of 128 and 23 gives 133, which
    // is nearer, so b ends at 23. A tie keeps the smaller key.
    const int h = std::min(MulDiv(width, 131, 198), height);
    // The key height whose keypad comes nearest the height at hand, never
    // below the designed 22.
    while (std::abs(KeypadHeight(b + 1) - h) < std::abs(KeypadHeight(b) - h)) ++b;
  } else {
    // Here the font rules the keys and the client size passed in plays no part.
    b = 2 * GetActiveCanvas()->FontHeight(Font());
  }
  FButtonHeight = b;
  FButtonWidth = MulDiv(b, 28, 22);
  FXSpace = FYSpace = MulDiv(b, 3, 22);
  FLargeButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(b, 8, 22);
  FCalcHeight = KeypadHeight(b);
  // Six key columns, eight gaps and the 4 extra pixels that set the memory column apart. With keys
  // 29 wide and gaps of 3 this is 174 + 24 + 4 = 202.
  FCalcWidth = 6 * FButtonWidth + 8 * FXSpace + 4;
  return {FCalcWidth, FCalcHeight};
}

// Uses the sizes the last CalcSize stored, so call that first. The display text is left as it is;
// only the pending operator, the state and the memory start over.
void TcxCustomCalculator::LayoutButtons() {
  const int w = FButtonWidth, h = FButtonHeight, g = FXSpace, v = FYSpace;
  const int x0 = w + 2 * g + 4;
  auto rowTop = [&](int row) { return row * (h + v) + v; };
  auto place = [&](B b, int left, int row, int width) {
    FButtons[Index(b)].Bounds = Rect(left, rowTop(row), left + width, (row + 1) * (h + v));
  };
  auto column = [&](int k) { return g + x0 + k * (w + g); };
  const B memory[] = {B::cbMC, B::cbMR, B::cbMS, B::cbMP};
  for (int row = 1; row <= 4; ++row) place(memory[row - 1], g, row, w);
  const B main[4][5] = {
      {B::cbNum7, B::cbNum8, B::cbNum9, B::cbDiv, B::cbSqrt},
      {B::cbNum4, B::cbNum5, B::cbNum6, B::cbMul, B::cbPercent},
      {B::cbNum1, B::cbNum2, B::cbNum3, B::cbSub, B::cbRev},
      {B::cbNum0, B::cbSign, B::cbDecimal, B::cbAdd, B::cbEqual},
  };
  for (int row = 1; row <= 4; ++row)
    for (int k = 0; k < 5; ++k) place(main[row - 1][k], column(k), row, w);
  int right = column(4) + w;
  // Placed from the right edge of the last column leftwards, so C, CE and Back line up with the
  // keys below and the slack falls on the left.
  for (B b : {B::cbClear, B::cbCancel, B::cbBack}) {
    place(b, right - FLargeButtonWidth, 0, FLargeButtonWidth);
    right -= FLargeButtonWidth + v;
  }
  // The separator is read at layout time: after a change of regional settings the key shows the
  // old one until the keys are laid out again.
  FButtons[Index(B::cbDecimal)].Text = std::string(1, FormatSettings().DecimalSeparator);
  FOperator = B::cbEqual;
  FState = TcxCalcState::csFirst;
  FMemory = 0;
  UpdateMemoryButtons();
}

// With a window this goes on to LayoutButtons, so resizing the keypad also clears the memory and
// the pending operator.
void TcxCustomCalculator::Resize() {
  TcxControl::Resize();
  AdjustSize();
}

void TcxCustomCalculator::CreateWnd() {
  TcxControl::CreateWnd();
  AdjustSize();
}

void TcxCustomCalculator::AdjustSize() {
  // Without a window the size set at construction stands; the keys are
  // laid out for it once there is one.
  if (FSizing || !HandleAllocated()) return;
  // SetClientSize can come back here through Resize; the flag stops that inner call, and it must
  // be cleared on an exception too or the keypad would never be laid out again.
  FSizing = true;
  try {
    const TSize size = CalcSize(ClientWidth(), ClientHeight());
    // The window takes the size of the keypad: 198 by 131 becomes 202 by 133. That size yields key
    // height 23 again, so a further pass changes nothing.
    if (ClientWidth() != size.cx || ClientHeight() != size.cy) SetClientSize(size.cx, size.cy);
    LayoutButtons();
  } catch (...) {
    FSizing = false;
    throw;
  }
  FSizing = false;
  Invalidate();
}

TcxCalcButton TcxCustomCalculator::GetButtonAt(const TPoint& p) const {
  for (const TcxCalcButtonInfo& info : FButtons)
    if (PtInRect(info.Bounds, p)) return info.Kind;
  return B::cbNone;
}

// --- Painting -------------------------------------------------------------------------------------

void TcxCustomCalculator::InvalidateButton(TcxCalcButton button) {
  // cbNone is one past the end of FButtons, so it must be turned away before indexing. MouseMove
  // relies on this when there was no hot key or is none now.
  if (button >= B::cbNone || !HandleAllocated()) return;
  InvalidateRect(FButtons[Index(button)].Bounds, false);
}

void TcxCustomCalculator::SetButtonDown(TcxCalcButton button, bool down) {
  // MouseMove calls this on each move of a drag; leaving early when nothing changes keeps the key
  // from being repainted each time.
  if (button >= B::cbNone || FButtons[Index(button)].Down == down) return;
  FButtons[Index(button)].Down = down;
  InvalidateButton(button);
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* canvas = Canvas();
  canvas->SetBrushColor(Color());
  canvas->FillRect(ClientRect());
  canvas->GetFont()->Assign(Font());
  if (FAutoFontSize) {
    canvas->GetFont()->SetSize(FFontSize);
    // Size 10 is reached at key height 27: 27 * 8 / 22 rounds to 10, while 26 still gives 9.
    if (FFontSize >= 10) {
      TFontStyles style = canvas->GetFont()->Style();
      style.Include(fsBold);
      canvas->GetFont()->SetStyle(style);
    }
  }
  TcxCustomLookAndFeelPainterClass painter = GetPainter();
  for (const TcxCalcButtonInfo& info : FButtons) DrawButton(painter, info);
}

TcxButtonState TcxCustomCalculator::GetButtonState(TcxCalcButton button) {
  const TcxCalcButtonInfo& info = FButtons[Index(button)];
  // The order of these tests is the priority: a grayed key never looks pressed or hot, and "="
  // looks like the default key only when nothing else applies.
  if (info.Grayed || !Enabled()) return cxbsDisabled;
  if (info.Down) return cxbsPressed;
  if (button == FHotButton && button != FMousePressed) return cxbsHot;
  if (button == B::cbEqual && Focused()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomCalculator::DrawButton(TcxCustomLookAndFeelPainterClass painter, const TcxCalcButtonInfo& info) {
  if (IsRectEmpty(info.Bounds)) return;
  TcxCanvas* canvas = Canvas();
  const bool enabled = !info.Grayed && Enabled();
  const TcxButtonState state = GetButtonState(info.Kind);
  // The painter gets an empty caption because the text is drawn below, in the key's own colour and
  // moved by the painter's shift while pressed.
  painter->DrawCaptionButton(canvas, info.Bounds, clDefault, clDefault, true, state, "");
  TRect text = info.Bounds;
  if (info.Down) {
    const int shift = painter->GetButtonPressedShift();
    OffsetRect(text, shift, shift);
  }
  canvas->GetFont()->SetColor(info.FontColor);
  SetBkMode(canvas->GetHandle(), TRANSPARENT);
  canvas->DrawText(info.Text, text, cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine | cxtfShowPrefix, enabled);
  if (info.Kind == B::cbEqual && Focused() && FShowFocusRect) {
    TRect focus = info.Bounds;
    InflateRect(focus, -3, -3);
    canvas->DrawFocusRect(focus);
  }
}

void TcxCustomCalculator::FocusChanged() {
  TcxControl::FocusChanged();
  // Focus shows on "=" alone, as its default state and its focus rectangle, so no other key needs
  // repainting.
  InvalidateButton(B::cbEqual);
}

void TcxCustomCalculator::FontChanged() {
  if (!GetIsLoading() && ParentFont()) SetParentFont(false);
  TcxControl::FontChanged();
}

void TcxCustomCalculator::WndProc(TMessage& message) {
  if (message.Msg == WM_KEYDOWN || message.Msg == WM_CHAR) {
    // Bit 30: the key was already down, so this is an auto-repeat.
    const bool previous = FKeyRepeats;
    FKeyRepeats = (message.LParam & (LPARAM{1} << 30)) != 0;
    // The earlier value comes back, not false, because handling one key message may dispatch
    // another inside it; the scope exit also covers a handler that throws.
    TScopeExit restore([this, previous] { FKeyRepeats = previous; });
    TcxControl::WndProc(message);
    return;
  }
  TcxControl::WndProc(message);
  if (message.Msg == CM_ENABLEDCHANGED) Invalidate();
}

void TcxCustomCalculator::CreateParams(TCreateParams& params) {
  TcxControl::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without double-click messages the second of two quick clicks arrives as an ordinary press, so
  // typing 55 fast with the mouse gives both digits.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_DBLCLKS);
  if (IsPopupCalculator() || FCalcBorderStyle != bsSingle) return;
  if (Ctl3D())
    params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    params.Style |= WS_BORDER;
}

// --- Mouse ----------------------------------------------------------------------------------------

bool TcxCustomCalculator::CanFocusOnMouseDown() {
  return !IsPopupCalculator() && TcxControl::CanFocusOnMouseDown();
}

void TcxCustomCalculator::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const TcxCalcButton at = GetButtonAt({x, y});
  // A grayed key starts no tracking, so the MouseUp that follows finds nothing to click.
  if (at == B::cbNone || FButtons[Index(at)].Grayed || !Enabled()) return;
  FTracking = true;
  FMousePressed = at;
  SetButtonDown(at, true);
}

void TcxCustomCalculator::MouseMove(TShiftState shift, int x, int y) {
  TcxControl::MouseMove(shift, x, y);
  const TcxCalcButton at = GetButtonAt({x, y});
  if (FTracking) {
    // Dragging off the pressed key lets it up and coming back presses it again; MouseUp acts on
    // whichever holds at the release.
    SetButtonDown(FMousePressed, at == FMousePressed);
    return;
  }
  const TcxCalcButton hot = GetPainter()->ButtonsHotTrack() ? at : B::cbNone;
  if (hot == FHotButton) return;
  const TcxCalcButton old = FHotButton;
  FHotButton = hot;
  InvalidateButton(old);
  InvalidateButton(hot);
}

void TcxCustomCalculator::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseUp(button, shift, x, y);
  if (!FTracking || button != mbLeft) return;
  // Tracking ends before ButtonClick, which can run the host's handlers: these must not find a
  // press still going on. Down is read before SetButtonDown clears it.
  FTracking = false;
  const TcxCalcButton pressed = FMousePressed;
  FMousePressed = B::cbNone;
  const bool down = FButtons[Index(pressed)].Down;
  SetButtonDown(pressed, false);
  if (down) ButtonClick(pressed);
}

void TcxCustomCalculator::DoMouseLeave(TControl* control) {
  TcxControl::DoMouseLeave(control);
  // Only the hot key is dropped; a press being tracked goes on and still ends in MouseUp.
  const TcxCalcButton old = FHotButton;
  FHotButton = B::cbNone;
  InvalidateButton(old);
}

}  // namespace tarnel::editors_ext
