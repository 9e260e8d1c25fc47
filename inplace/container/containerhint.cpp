// The container's hint window.
#include "inplace/container/containerhint.h"

#include <algorithm>

#include "inplace/inplace_internal.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::ToRECT;

// Measures a text, sizes a popup window around it, keeps it on the screen and paints it inside a
// thin raised edge. ActivateHint hands over to ActivateHintEx, which stores the caption, sets the
// canvas font, measures with it and shows the window. Paint later draws that caption through the
// same canvas, so font and wrapping flags must match those used for measuring, or the lines would
// break differently.
IMPLEMENT_PUBLISHED_CLASS(TdxContainerHintWindow) {
  p.Message<&TdxContainerHintWindow::WMNCHitTest>(WM_NCHITTEST);
}

TdxContainerHintWindow::TdxContainerHintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  Canvas()->Brush()->SetStyle(bsClear);
}

void TdxContainerHintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP;
  params.ExStyle = WS_EX_TOOLWINDOW;
  // No owner window, so the hint does not depend on a form's window.
  params.WndParent = nullptr;
  params.ClassStyle |= CS_SAVEBITS;
}

void TdxContainerHintWindow::WMNCHitTest(TMessage& m) { m.Result = HTTRANSPARENT; }

void TdxContainerHintWindow::ActivateHint(const TPoint& p, const std::string& text, TFont* font) {
  ActivateHintEx(p, GetSystemMetrics(SM_CXSCREEN), false, font, text);
}

void TdxContainerHintWindow::ActivateHintEx(const TPoint& p, int maxWidth, bool useFontSize, TFont* font,
                                            const std::string& text) {
  SetCaption(text);
  TFont* canvasFont = Canvas()->Font();
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
    HFONT status = CreateFontIndirectW(&metrics.lfStatusFont);
    canvasFont->SetHandle(status);
  } else {
    canvasFont->SetSize(8);
  }
  canvasFont->SetColor(clInfoText);
  if (font) {
    canvasFont->SetName(font->Name());
    canvasFont->SetCharset(font->Charset());
    if (useFontSize) canvasFont->SetSize(font->Size());
  }
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (maxWidth <= 0) maxWidth = screenWidth;
  // The height starts at 0 because DT_CALCRECT draws nothing and extends the rectangle down to the
  // last wrapped line.
  TRect r = Rect(0, 0, maxWidth, 0);
  Canvas()->DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // Paint starts the text 3 pixels in from the left and top, so 6 more pixels leave the same room
  // on the far sides.
  const int width = r.Width() + 6, height = r.Height() + 6;
  TPoint at = p;
  if (at.Y + height > screenHeight) at.Y = screenHeight - height;
  if (at.X + width > screenWidth) at.X = screenWidth - width;
  // Clamping to 0 comes last: a hint wider than the screen, say 1006 on 1000, would otherwise
  // start at -6 and lose the beginning of its lines.
  at.X = std::max(at.X, 0);
  at.Y = std::max(at.Y, 0);
  SetBounds(at.X, at.Y, width, height);
  SetWindowPos(Handle(), HWND_TOPMOST, at.X, at.Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
}

void TdxContainerHintWindow::Paint() {
  TRect client = GetClientRect();
  RECT rc = ToRECT(client);
  DrawEdge(Canvas()->Handle(), &rc, BDR_RAISEDOUTER, BF_RECT);
  TRect text = client;
  InflateRect(text, -1, -1);
  OffsetRect(text, 2, 2);
  Canvas()->DrawText(GetText(), text, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
}

}  // namespace tarnel::inplace
