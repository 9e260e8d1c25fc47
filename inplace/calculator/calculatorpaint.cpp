// The calculator's look: button layout, scaling with the window, painting
// and its window.
#include "inplace/calculator/calculator.h"

#include <cstdlib>

#include "inplace/inplace_internal.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::ToRECT;

namespace {
// The keypad by row (1..4) and column (0..4).
constexpr TdxCalcButtonKind kKeypad[4][5] = {
    {cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
    {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
    {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
    {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual},
};
constexpr TdxCalcButtonKind kMemory[4] = {cbMC, cbMR, cbMS, cbMP};

// Five button rows and the six gaps around them, the same sum CalcSize stores in FCalcHeight.
// MulDiv rounds to the nearest, so 22 gives 110 + 24 = 134 and 23 gives 115 + 24 = 139.
int CalcTotalHeight(int h) { return 5 * h + 6 * MulDiv(h, 4, 22); }
} // namespace

void TCustomdxCalculator::CalcLayout() {
  const int h = FButtonHeight, w = FButtonWidth, gx = FXSpace, gy = FYSpace;
  // Row 0 holds the wide buttons and starts one gap down. With h 22 and gy 4, row 1 starts at 30
  // and row 4 at 108.
  auto rowTop = [&](int r) { return r * (h + gy) + gy; };
  for (int r = 1; r <= 4; ++r) FButtons[kMemory[r - 1]].Bounds = Rect(gx, rowTop(r), gx + w, rowTop(r) + h);
  // The wider space sets the memory column apart. At w 28 and gx 4 the keypad starts at 44 and its
  // fifth column ends at 200, one gap short of the 204 in FCalcWidth.
  const int keypad = gx + (w + 2 * gx + 4);
  for (int r = 1; r <= 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const int left = keypad + c * (w + gx);
      FButtons[kKeypad[r - 1][c]].Bounds = Rect(left, rowTop(r), left + w, rowTop(r) + h);
    }
  // Read only after the keypad loop has placed "=": the wide buttons are laid from its right edge
  // leftwards, so Back ends up leftmost.
  int right = FButtons[cbEqual].Bounds.Right;
  for (TdxCalcButtonKind kind : {cbClear, cbCancel, cbBack}) {
    FButtons[kind].Bounds = Rect(right - FLargeButtonWidth, gy, right, gy + h);
    right -= FLargeButtonWidth + gy;
  }
  ResetArithmetic();
}

void TCustomdxCalculator::CalcSize(int width, int height) {
  // The tighter side decides: the width is turned into a height by the 207 to 137 proportion, and
  // the smaller of the two heights is the goal.
  const int target = std::min(MulDiv(width, 137, 207), height);
  // The button height whose total height comes closest, 22 at least.
  int h = 22;
  int best = std::abs(CalcTotalHeight(h) - target);
  for (;;) {
    const int distance = std::abs(CalcTotalHeight(h + 1) - target);
    // The total grows at each step, so the distance falls and then only rises, and the first step
    // that is no better ends the search. For 137 the distances are 3, 2 and 7, which picks 23. A
    // tie keeps the smaller button.
    if (distance >= best) break;
    best = distance;
    ++h;
  }
  FButtonHeight = h;
  FButtonWidth = MulDiv(h, 28, 22);
  FXSpace = FYSpace = MulDiv(h, 4, 22);
  FLargeButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(h, 8, 22);
  FCalcHeight = 5 * h + 6 * FYSpace;
  FCalcWidth = 6 * FButtonWidth + 8 * FXSpace + 4;
  CalcLayout();
}

void TCustomdxCalculator::WMSize(TMessage& m) {
  DispatchFrom(&TdxInplacePopupControl::StaticClass(), m);
  if (!HandleAllocated()) return;
  RECT client;
  ::GetClientRect(Handle(), &client);
  CalcSize(client.right, client.bottom);
  // The buttons come in whole steps, so the window is fitted to them. The resize can bring WM_SIZE
  // again, and the fitted size must then give the same geometry: 210 by 139 yields 23 again and
  // the sizes match.
  if (client.right != FCalcWidth || client.bottom != FCalcHeight) SetClientSize(FCalcWidth, FCalcHeight);
  Invalidate();
}

// Reports the background as erased. Paint fills the gaps itself, so the buttons do not flicker
// under an erase.
void TCustomdxCalculator::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

void TCustomdxCalculator::CreateParams(TCreateParams& params) {
  TdxInplacePopupControl::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without CS_DBLCLKS the second of two quick clicks arrives as an ordinary button press, not as
  // a double-click message.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_DBLCLKS);
  if (IsPopup()) {
    params.Style &= ~static_cast<DWORD>(WS_BORDER);
  } else if (FBorderStyle == bsSingle) {
    params.Style &= ~static_cast<DWORD>(WS_BORDER);
    params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TCustomdxCalculator::InvalidateButton(TdxCalcButtonKind kind) {
  // FButtons has cbNone elements, so cbNone must not reach the index below.
  if (kind >= cbNone || !HandleAllocated()) return;
  RECT r = ToRECT(FButtons[kind].Bounds);
  InvalidateRect(Handle(), &r, FALSE);
}

void TCustomdxCalculator::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  if (FAutoFontSize) {
    canvas->Font()->SetSize(FFontSize);
    // Bold starts at 27-pixel buttons: 27 * 8 / 22 rounds to 10, while 26 rounds to 9.
    canvas->Font()->SetStyle(FFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
  }
  HDC dc = canvas->Handle();
  RECT client;
  ::GetClientRect(Handle(), &client);
  // Starts as the whole client area and loses each button drawn, so the final fill touches no
  // fresh button.
  HRGN rest = CreateRectRgnIndirect(&client);
  for (const TdxCalcButton& button : FButtons) {
    RECT r = ToRECT(button.Bounds);
    // A skipped button stays in `rest`, but it lies outside the clip region, so the fill below
    // leaves its pixels alone.
    if (!RectVisible(dc, &r)) continue;
    DrawButton(dc, button);
    HRGN drawn = CreateRectRgnIndirect(&r);
    CombineRgn(rest, rest, drawn, RGN_DIFF);
    DeleteObject(drawn);
  }
  HBRUSH background = CreateSolidBrush(ColorToRGB(Color()));
  FillRgn(dc, rest, background);
  DeleteObject(background);
  DeleteObject(rest);
}

void TCustomdxCalculator::DrawButton(HDC target, const TdxCalcButton& button) {
  const TRect& b = button.Bounds;
  // The button is composed off screen at origin 0,0 and copied in one BitBlt, so no half-drawn
  // state shows.
  inplace_detail::TMemoryImage image(target, b.Width(), b.Height());
  HDC dc = image.DC();
  RECT r{0, 0, b.Width(), b.Height()};
  HBRUSH background = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &r, background);
  DeleteObject(background);
  const bool down = button.Down && !button.Grayed;
  const bool hot = button.Kind == FHotButton;
  switch (FButtonStyle) {
  case bsStandard: DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0)); break;
  case bsFlat: DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT); break;
  case bsExtraFlat:
    if (hot || down) DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    break;
  }
  HGDIOBJ oldFont = SelectObject(dc, Canvas()->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  RECT caption{2, 2, b.Width() - 2, b.Height() - 2};
  if (down) OffsetRect(&caption, 2, 2);
  const std::wstring text = Utf8ToWide(button.Caption);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
  // The disabled look is two passes: a highlight copy one pixel down and right, then the
  // shadow-coloured text over it.
  if (!Enabled()) {
    RECT shifted = caption;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextW(dc, text.c_str(), -1, &shifted, format);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(button.Grayed ? clBtnShadow : button.Color));
  }
  DrawTextW(dc, text.c_str(), -1, &caption, format);
  SelectObject(dc, oldFont);
  if (FShowButtonFrame) {
    RECT frame{3, 3, b.Width() - 3, b.Height() - 3};
    if (down) OffsetRect(&frame, 1, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // RoundRect fills its inside with the current brush. The null brush keeps the caption drawn
    // before it.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int ellipse = frame.bottom - frame.top - 4;
    RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, ellipse, ellipse);
    // The old objects go back first, because a pen still selected into a device context must not
    // be deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  if (button.Kind == cbEqual && FShowFocusRect && HandleAllocated() && GetFocus() == Handle()) {
    RECT focus{3, 3, b.Width() - 3, b.Height() - 3};
    // DrawFocusRect inverts pixels, so a second call on the same spot would remove it. The fresh
    // image made for each draw prevents that.
    DrawFocusRect(dc, &focus);
  }
  BitBlt(target, b.Left, b.Top, b.Width(), b.Height(), dc, 0, 0, SRCCOPY);
}

}  // namespace tarnel::inplace
