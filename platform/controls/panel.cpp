// TCustomPanel, TPanel and the bevel frame they draw.
#include "platform/controls/panel.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// Draws a panel from the outside in: outer bevel, border band in the face colour, inner bevel,
// filled middle, caption. Paint passes one rectangle through successive Frame3D calls, each of
// which shrinks it to what is left. BorderAndBevelSize adds up the same widths, so that
// AdjustClientRect keeps aligned children off the frame and WMWindowPosChanged knows how wide a
// strip to repaint. Setters that alter those widths therefore both realign and repaint, while the
// border style belongs to the window and needs a new one.
IMPLEMENT_ENUM_INFO(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  // Right and Bottom lie one past the last pixel, but Polyline wants the pixels themselves, hence
  // the step in here and back out at the end. A rect of 0,0,10,10 with width 1 is drawn along 0
  // and 9 and comes back as 1,1,9,9.
  --rect.Bottom;
  --rect.Right;
  for (; width > 0; --width) {
    canvas->Pen()->SetColor(topColor);
    canvas->Polyline({{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}});
    canvas->Pen()->SetColor(bottomColor);
    // Polyline leaves out its end point, so the line runs on to Left - 1 to cover the bottom left
    // pixel.
    canvas->Polyline({{rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}});
    InflateRect(rect, -1, -1);
  }
  ++rect.Bottom;
  ++rect.Right;
}

IMPLEMENT_PUBLISHED_CLASS(TCustomPanel) {
  p.Message<&TCustomPanel::CMTextChanged>(CM_TEXTCHANGED);
  p.Message<&TCustomPanel::WMWindowPosChanged>(WM_WINDOWPOSCHANGED);
}

IMPLEMENT_PUBLISHED_CLASS(TPanel) {
  // The defaults below repeat the field initialisers in panel.h and the colour set by the
  // constructor; change them together.
  p.Property("Caption", &TPanel::Caption, &TPanel::SetCaption).Stored(&TPanel::IsCaptionStored);
  p.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  p.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  p.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  p.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  p.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
  p.Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle).Default(bsNone);
  p.Property("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint).Default(true);
  p.Property("Locked", &TPanel::Locked, &TPanel::SetLocked).Default(false);
  p.Redeclare("Color").Default(clBtnFace);
  p.Redeclare("ParentColor").Default(false);
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csOpaque,          csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

TCustomPanel::~TCustomPanel() = default;

void TCustomPanel::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
  if (FBevelInner == value) return;
  FBevelInner = value;
  // Switching a bevel on or off changes BorderAndBevelSize, so the children need a new layout as
  // well as the panel a repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
  if (FBevelOuter == value) return;
  FBevelOuter = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int value) {
  if (value < 1)
    throw EInvalidOperation("BevelWidth " + std::to_string(value) + " of panel '" + Name() + "' is below 1");
  if (FBevelWidth == value) return;
  FBevelWidth = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int value) {
  if (value < 0)
    throw EInvalidOperation("BorderWidth " + std::to_string(value) + " of panel '" + Name() + "' is negative");
  if (FBorderWidth == value) return;
  FBorderWidth = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (value != bsNone && value != bsSingle)
    throw EInvalidOperation("BorderStyle of panel '" + Name() + "' must be bsNone or bsSingle");
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // CreateParams turns the style into WS_EX_CLIENTEDGE, so a change shows only once the window is
  // made again.
  RecreateWnd();
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Resizing repaints what it must itself (see WMWindowPosChanged).
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Must count the same bands that Paint draws. A border of 3 with both bevels on at width 2 gives 3
// + 2 + 2 = 7.
int TCustomPanel::BorderAndBevelSize() const {
  int size = FBorderWidth;
  if (FBevelOuter != bvNone) size += FBevelWidth;
  if (FBevelInner != bvNone) size += FBevelWidth;
  return size;
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  int size = BorderAndBevelSize();
  InflateRect(rect, -size, -size);
}

namespace {
// Everything but bvLowered, bvSpace included, gets the raised colours; Paint skips bvNone before
// calling.
void BevelColors(TPanelBevel bevel, TColor& top, TColor& bottom) {
  top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
  bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}
} // namespace

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, top, bottom);
    Frame3D(canvas, rect, top, bottom, FBevelWidth);
  }
  // A border width of 0 draws nothing and leaves rect as it was.
  Frame3D(canvas, rect, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, top, bottom);
    Frame3D(canvas, rect, top, bottom, FBevelWidth);
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(rect);
  std::string caption = Caption();
  if (caption.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  int height = canvas->TextHeight("W");
  // DrawText heeds DT_VCENTER only for single-line text, so the rectangle itself is centred.
  // Between 1 and 40, a text height of 13 gives 14 to 27.
  rect.Top = (rect.Bottom + rect.Top - height) / 2;
  rect.Bottom = rect.Top + height;
  canvas->DrawText(caption, rect, DT_EXPANDTABS | DT_VCENTER | AlignmentDrawTextFlag(FAlignment));
  canvas->Brush()->SetStyle(bsSolid);
}

void TCustomPanel::CMTextChanged(TMessage&) { Invalidate(); }

// Compares the new size with Width() and Height() while they still hold the old one, so this has
// to come before the inherited handler at the end. Growing from 100 to 120 wide with a frame of 2
// invalidates 97 to 120.
void TCustomPanel::WMWindowPosChanged(TMessage& m) {
  auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
  if (FFullRepaint || !Caption().empty()) {
    Invalidate();
  } else if (int size = BorderAndBevelSize(); size > 0 && pos && HandleAllocated() && !(pos->flags & SWP_NOSIZE)) {
    // The right and bottom borders move: repaint from the nearer of their
    // old and new places to the farther one.
    int width = std::max(pos->cx, Width()), height = std::max(pos->cy, Height());
    if (pos->cx != Width()) {
      RECT strip{std::min(pos->cx, Width()) - size - 1, 0, width, height};
      InvalidateRect(Handle(), &strip, TRUE);
    }
    if (pos->cy != Height()) {
      RECT strip{0, std::min(pos->cy, Height()) - size - 1, width, height};
      InvalidateRect(Handle(), &strip, TRUE);
    }
  }
  DispatchFrom(&TCustomControl::StaticClass(), m);
}
