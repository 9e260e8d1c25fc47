// THintWindow.
#include "platform/controls/hintwindow.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/controls/screen.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Shows hint text in a topmost pop-up that takes neither activation nor mouse hits. CalcHintRect
// measures the text and returns a rectangle at the origin; moved to a place on the screen, that
// rectangle goes to ActivateHint, which stores the text as the caption, shifts the window into the
// work area and shows it. Paint draws the caption with the flags used for measuring, less
// DT_CALCRECT. ReleaseHandle ends the display by destroying the window.
IMPLEMENT_PUBLISHED_CLASS(THintWindow) { p.Message<&THintWindow::WMNCHitTest>(WM_NCHITTEST); }

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  if (Screen) SetFont(Screen->HintFont());
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Assigned, not or-ed, so none of the style bits set by the base class remain. With no parent,
  // the position counts in screen coordinates.
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = nullptr;
  params.ClassStyle |= CS_SAVEBITS | CS_DROPSHADOW;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
  TRect r = Rect(0, 0, std::max(maxWidth, 1), 0);
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->DrawText(hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // Room for the border and a little space around the text.
  r.Right += 6;
  r.Bottom += 2;
  if (canvas->HandleAllocated()) static_cast<TControlCanvas*>(canvas)->FreeHandle();
  return r;
}

void THintWindow::ActivateHint(TRect rect, const std::string& hint) {
  SetCaption(hint);
  TRect work = Screen ? Screen->WorkAreaOf(rect.TopLeft()) : rect;
  // The right edge is corrected before the left, so a hint wider than the work area ends up flush
  // left. With a work area of 0 to 1920, a hint at 1900 to 2000 moves by -80 to 1820.
  if (rect.Right > work.Right) OffsetRect(rect, work.Right - rect.Right, 0);
  if (rect.Left < work.Left) OffsetRect(rect, work.Left - rect.Left, 0);
  if (rect.Bottom > work.Bottom) OffsetRect(rect, 0, work.Bottom - rect.Bottom);
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FActive = true;
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  FActive = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  // The inset of 2 on both sides and the one-pixel border together use up the 6 pixels
  // CalcHintRect added to the width, so lines break where they were measured.
  InflateRect(r, -2, -1);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clInfoText);
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::WMNCHitTest(TMessage& m) { m.Result = HTTRANSPARENT; }
