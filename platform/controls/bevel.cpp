// TBevel.
#include "platform/controls/bevel.h"

#include "platform/rtl/typinfo.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"

// Draws a bevel from one-pixel lines in the button shadow and highlight colours, and publishes its
// shape and style. The setters store a changed value and invalidate the control; Paint then works
// everything out again from the two fields and the current size. The style only decides which of
// the two colours comes first, and the shape decides where they go.
IMPLEMENT_ENUM_INFO(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                    "bsSpacer")
IMPLEMENT_ENUM_INFO(TBevelStyle, "bsLowered", "bsRaised")

IMPLEMENT_PUBLISHED_CLASS(TBevel) {
  p.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  p.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle += csReplicatable;
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
  if (FShape == value) return;
  FShape = value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  TPen* pen = canvas->Pen();
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  int w = Width(), h = Height();
  // A frame whose top and left sides take one colour and whose bottom and
  // right sides (end points included) take the other.
  auto box = [&](TRect r, TColor topLeft, TColor bottomRight) {
    pen->SetColor(topLeft);
    canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
    pen->SetColor(bottomRight);
    canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}});
  };
  // A GDI line leaves out its end point, so callers pass w or h as the end to cover pixels 0 to w
  // - 1 or h - 1.
  auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
    pen->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  switch (FShape) {
  case bsBox: box(Rect(0, 0, w - 1, h - 1), first, second); break;
  case bsFrame:
    // Two boxes one pixel apart give an etched (or bumped) line.
    box(Rect(1, 1, w - 1, h - 1), second, second);
    // Drawn second so that its colour wins where the boxes cross: at 50 by 50 those are the pixels
    // (48, 1) and (1, 48).
    box(Rect(0, 0, w - 2, h - 2), first, first);
    break;
  case bsTopLine:
    line(first, 0, 0, w, 0);
    line(second, 0, 1, w, 1);
    break;
  case bsBottomLine:
    // With a height of 50 the pair takes rows 48 and 49, the last two inside the control.
    line(first, 0, h - 2, w, h - 2);
    line(second, 0, h - 1, w, h - 1);
    break;
  case bsLeftLine:
    line(first, 0, 0, 0, h);
    line(second, 1, 0, 1, h);
    break;
  case bsRightLine:
    line(first, w - 2, 0, w - 2, h);
    line(second, w - 1, 0, w - 1, h);
    break;
  case bsSpacer: break;
  }
}
