// Frame and border drawing.
#include "controls/drawing/framedrawing.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"

namespace tarnel::controls {

namespace {
// Draws frames ring by ring: a routine paints the chosen sides just inside its bounds and returns
// the rectangle left over, so calls chain from the outside in. DrawRectSides paints one ring,
// DrawBevelBands and TwoBands repeat it, the styled and tinted routines choose colours for them,
// and DrawPanelBorders sets two styles around a plain band. The canvas pen is shared state: colour
// and style stay as last set, and DrawBevelBands sets the width to 1 while DrawRectSides uses the
// width it finds. Line ends are exclusive, since LineTo leaves out its last pixel.
void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// An edge whose side is absent stays where it is: {0, 0, 10, 10} by 1 with left and bottom gives
// {1, 0, 10, 9}. Nothing stops the edges of a very small rectangle from crossing.
TRect Inset(const TRect& r, int by, TSides sides) {
  TRect out = r;
  if (sides.Contains(sdLeft)) out.Left += by;
  if (sides.Contains(sdTop)) out.Top += by;
  if (sides.Contains(sdRight)) out.Right -= by;
  if (sides.Contains(sdBottom)) out.Bottom -= by;
  return out;
}

// Groove and bump: two one-pixel lines, the corner pixels set first so
// that open ends look etched too.
TRect DrawEtched(TCanvas* c, const TRect& b, TColor ul, TColor lr, TSides sides) {
  bool l = sides.Contains(sdLeft), t = sides.Contains(sdTop), r = sides.Contains(sdRight), bt = sides.Contains(sdBottom);
  // The two lines are offset by one pixel and so miss some end pixels. With all sides on, these
  // are the top-right and bottom-left corners, which take lr; where a side is absent, the open end
  // gets the colour of the line it prolongs.
  if (r) c->SetPixels(b.Right - 1, b.Top, lr);
  if (t && !r) c->SetPixels(b.Right - 1, b.Top, ul);
  if (bt) c->SetPixels(b.Left, b.Bottom - 1, lr);
  if (l && !bt) c->SetPixels(b.Left, b.Bottom - 1, ul);
  if (t && !l) c->SetPixels(b.Left, b.Top + 1, lr);
  if (l && !t) c->SetPixels(b.Left + 1, b.Top, lr);
  if (bt && !r) c->SetPixels(b.Right - 1, b.Bottom - 2, ul);
  if (r && !bt) c->SetPixels(b.Right - 2, b.Bottom - 1, ul);
  TRect inner{b.Left + 1, b.Top + 1, b.Right, b.Bottom};
  DrawRectSides(c, inner, lr, lr, sides);
  TRect outer{inner.Left - 1, inner.Top - 1, inner.Right - 1, inner.Bottom - 1};
  // The ul line goes second, so it wins where the two cross, for example at (Left + 1, Bottom - 2)
  // with all sides on.
  DrawRectSides(c, outer, ul, ul, sides);
  return Inset(b, 2, sides);
}

// The first colour pair is the outer ring; the second is drawn in the rectangle that the first one
// returns.
TRect TwoBands(TCanvas* c, const TRect& b, TColor ul1, TColor lr1, TColor ul2, TColor lr2, TSides sides) {
  TRect r = DrawBevelBands(c, b, ul1, lr1, 1, sides);
  return DrawBevelBands(c, r, ul2, lr2, 1, sides);
}
} // namespace

// The lr sides come second, so the top-right and bottom-left corners take lr when both colours are
// drawn. clNone skips the drawing of its two sides but not their inset, so the layout stays the
// same.
TRect DrawRectSides(TCanvas* c, const TRect& b, TColor ul, TColor lr, TSides sides) {
  c->Pen()->SetStyle(psSolid);
  if (ul != clNone) {
    c->Pen()->SetColor(ul);
    if (sides.Contains(sdLeft)) Line(c, b.Left, b.Top, b.Left, b.Bottom);
    if (sides.Contains(sdTop)) Line(c, b.Left, b.Top, b.Right, b.Top);
  }
  if (lr != clNone) {
    c->Pen()->SetColor(lr);
    if (sides.Contains(sdRight)) Line(c, b.Right - 1, b.Top, b.Right - 1, b.Bottom);
    if (sides.Contains(sdBottom)) Line(c, b.Left, b.Bottom - 1, b.Right, b.Bottom - 1);
  }
  return Inset(b, 1, sides);
}

// Thickness comes from repeated one-pixel rings, not from a thick pen, so the corners are resolved
// again in each ring. A width of 0 or less draws nothing and returns the bounds.
TRect DrawBevelBands(TCanvas* c, const TRect& b, TColor ul, TColor lr, int width, TSides sides) {
  c->Pen()->SetWidth(1);
  TRect r = b;
  for (int i = 0; i < width; ++i) r = DrawRectSides(c, r, ul, lr, sides);
  return r;
}

TRect DrawSunkenRaisedSides(TCanvas* c, const TRect& b, bool sunken, TSides sides) {
  if (sunken) return TwoBands(c, b, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, sides);
  // The raised edge has cl3DLight outside and clBtnHighlight inside; the unpressed button below
  // has these two the other way round.
  return TwoBands(c, b, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow, sides);
}

TRect DrawButtonFrameSides(TCanvas* c, const TRect& b, bool pressed, TSides sides) {
  // A pressed button has no light side: both rings use a single colour all round.
  if (pressed) return TwoBands(c, b, clBtnText, clBtnText, clBtnShadow, clBtnShadow, sides);
  return TwoBands(c, b, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, sides);
}

// Same ring layout as DrawButtonFrameSides, with shades computed from the face instead of system
// colours.
TRect DrawTintedButtonFrameSides(TCanvas* c, const TRect& b, TColor face, bool pressed, TSides sides) {
  if (pressed)
    return TwoBands(c, b, DarkenColor(face, 100), DarkenColor(face, 100), DarkenColor(face, 50), DarkenColor(face, 50),
                    sides);
  return TwoBands(c, b, LightenColor(face, 100), DarkenColor(face, 100), LightenColor(face, 40), DarkenColor(face, 50),
                  sides);
}

// The style fixes the inset: 0 for none, 1 for flat, status and popup, 2 for the others.
// DrawTintedFrameSides keeps the same insets, so a caller can switch between the two without
// moving its content.
TRect DrawStyledFrameSides(TCanvas* c, const TRect& b, TFrameStyle style, TSides sides) {
  switch (style) {
    case fsNone: return b;
    case fsFlat: return DrawRectSides(c, b, cl3DDkShadow, cl3DDkShadow, sides);
    case fsStatus: return DrawRectSides(c, b, clBtnShadow, clBtnHighlight, sides);
    case fsPopup: return DrawRectSides(c, b, clBtnHighlight, clBtnShadow, sides);
    case fsFlatBold: return DrawBevelBands(c, b, clBtnShadow, clBtnShadow, 2, sides);
    case fsGroove: return DrawEtched(c, b, clBtnShadow, clBtnHighlight, sides);
    case fsBump: return DrawEtched(c, b, clBtnHighlight, clBtnShadow, sides);
    case fsLowered: return DrawSunkenRaisedSides(c, b, true, sides);
    case fsRaised: return DrawSunkenRaisedSides(c, b, false, sides);
    case fsButtonDown: return DrawButtonFrameSides(c, b, true, sides);
    case fsButtonUp: return DrawButtonFrameSides(c, b, false, sides);
  }
  // Reached by a value outside the cases, which the cast in DrawBorderStyle could pass in; it
  // behaves like fsNone.
  return b;
}

TRect DrawTintedFrameSides(TCanvas* c, const TRect& b, TColor face, TFrameStyle style, TSides sides) {
  TColor d50 = DarkenColor(face, 50), d100 = DarkenColor(face, 100);
  TColor l50 = LightenColor(face, 50), l100 = LightenColor(face, 100);
  switch (style) {
    case fsNone: return b;
    case fsFlat: return DrawRectSides(c, b, d50, d50, sides);
    case fsGroove: return DrawEtched(c, b, d50, l100, sides);
    case fsBump: return DrawEtched(c, b, l100, d50, sides);
    case fsLowered: return TwoBands(c, b, d50, l100, d100, l50, sides);
    case fsRaised: return TwoBands(c, b, l50, d100, l100, d50, sides);
    case fsButtonDown: return DrawTintedButtonFrameSides(c, b, face, true, sides);
    case fsButtonUp: return DrawTintedButtonFrameSides(c, b, face, false, sides);
    case fsStatus: return DrawRectSides(c, b, d50, l100, sides);
    case fsPopup: return DrawRectSides(c, b, l100, d50, sides);
    case fsFlatBold: return DrawBevelBands(c, b, d50, d50, 2, sides);
  }
  return b;
}

TRect DrawRoundedFlatFrame(TCanvas* c, const TRect& b, TColor color, TSides sides) {
  bool l = sides.Contains(sdLeft), t = sides.Contains(sdTop), r = sides.Contains(sdRight), bt = sides.Contains(sdBottom);
  // A line stops two pixels short only where it meets another drawn side; at an absent side it
  // runs to the edge. On a 10 x 10 area with all sides, the left line covers rows 2 to 7 and the
  // pixel at (1, 1) joins it to the top line.
  int ti = t ? 2 : 0, bi = bt ? 2 : 0, li = l ? 2 : 0, ri = r ? 2 : 0;
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(color);
  if (l) Line(c, b.Left, b.Top + ti, b.Left, b.Bottom - bi);
  if (r) Line(c, b.Right - 1, b.Top + ti, b.Right - 1, b.Bottom - bi);
  if (t) Line(c, b.Left + li, b.Top, b.Right - ri, b.Top);
  if (bt) Line(c, b.Left + li, b.Bottom - 1, b.Right - ri, b.Bottom - 1);
  if (l && t) c->SetPixels(b.Left + 1, b.Top + 1, color);
  if (r && t) c->SetPixels(b.Right - 2, b.Top + 1, color);
  if (r && bt) c->SetPixels(b.Right - 2, b.Bottom - 2, color);
  if (l && bt) c->SetPixels(b.Left + 1, b.Bottom - 2, color);
  return Inset(b, 2, sides);
}

namespace {
TRect DrawBorderStyle(TCanvas* c, TRect r, TFrameStyleEx style, const TPanelBorderSettings& s, TColor flat,
                      bool outer) {
  switch (style) {
    case fsxFlat: return DrawBevelBands(c, r, flat, flat, 1, s.BorderSides);
    case fsxFlatBold: return DrawBevelBands(c, r, flat, flat, 2, s.BorderSides);
    case fsFlatRounded: {
      // True when something lies between the outer frame and the content; the ring inside the
      // rounded line must then match the band, not the content.
      bool banded = s.BorderWidth > 0 || s.BorderInner != fsxNone;
      if (outer) {
        if (!s.Transparent) {
          // The rounded line leaves corner pixels open, so two square rings are laid under it
          // first. The outermost takes the parent's colour, which makes the corners look cut away.
          TRect inner = DrawBevelBands(c, r, s.ParentColor, s.ParentColor, 1, s.BorderSides);
          TColor fill = banded ? s.BorderColor : s.Color;
          DrawBevelBands(c, inner, fill, fill, 1, s.BorderSides);
        } else if (banded) {
          // A transparent panel leaves the outermost ring alone, so what is already behind the
          // open corners stays visible.
          TRect inner = r;
          InflateRect(inner, -1, -1);
          DrawBevelBands(c, inner, s.BorderColor, s.BorderColor, 1, s.BorderSides);
        }
      } else if (!s.Transparent) {
        // For the inner frame the surroundings are the band, so the open corners take BorderColor
        // and the ring within takes the content colour.
        TRect inner = DrawBevelBands(c, r, s.BorderColor, s.BorderColor, 1, s.BorderSides);
        DrawBevelBands(c, inner, s.Color, s.Color, 1, s.BorderSides);
      } else {
        DrawBevelBands(c, r, s.BorderColor, s.BorderColor, 1, s.BorderSides);
      }
      // The underlay's rectangles are dropped; the frame is drawn over the same r, and its inset
      // of 2 is what counts.
      return DrawRoundedFlatFrame(c, r, flat, s.BorderSides);
    }
    case fsxPopup: return DrawBevelBands(c, r, s.BorderHighlight, s.BorderShadow, s.BevelWidth, s.BorderSides);
    case fsxStatus: return DrawBevelBands(c, r, s.BorderShadow, s.BorderHighlight, s.BevelWidth, s.BorderSides);
    // The cast needs the remaining extended styles to have the same numeric values as their
    // TFrameStyle counterparts.
    default: return DrawStyledFrameSides(c, r, static_cast<TFrameStyle>(style), s.BorderSides);
  }
}
} // namespace

TRect DrawPanelBorders(TCanvas* c, const TRect& bounds, const TPanelBorderSettings& s) {
  TColor flat = ShiftColorLuminance(s.FlatColor, s.FlatColorAdjustment);
  // Each step starts from the rectangle the step before returned. A flat outer style with
  // BorderWidth 2 and no inner style turns {0, 0, 20, 20} into {1, 1, 19, 19} and then {3, 3, 17,
  // 17}.
  TRect r = DrawBorderStyle(c, bounds, s.BorderOuter, s, flat, true);
  if (s.BorderWidth > 0) r = DrawBevelBands(c, r, s.BorderColor, s.BorderColor, s.BorderWidth, s.BorderSides);
  return DrawBorderStyle(c, r, s.BorderInner, s, flat, false);
}

void DrawControlFrame(TCanvas* c, int width, int height, TFrameStyle style, TColor face, TColor frame, TSides sides) {
  TRect r{0, 0, width, height};
  // Clears a ring two pixels wide, the widest any style needs, on all four sides. Without it,
  // pixels of an earlier frame would remain where the new style is thinner or lacks a side.
  DrawBevelBands(c, r, face, face, 2, sdAllSides);
  if (style == fsFlat) DrawRectSides(c, r, frame, frame, sides);
  else if (style == fsFlatBold) DrawBevelBands(c, r, frame, frame, 2, sides);
  else if (face == clWindow) DrawStyledFrameSides(c, r, style, sides);
  else DrawTintedFrameSides(c, r, face, style, sides);
}

// Dots start one pixel in and skip every other pixel: on 8 x 8 the left column gets rows 1, 3, 5
// and 7. They are plain black, not inverted, so drawing the frame twice does not erase it.
TRect DrawDottedFocusFrame(TCanvas* c, const TRect& b) {
  for (int y = b.Top + 1; y < b.Bottom; y += 2) {
    c->SetPixels(b.Left, y, clBlack);
    c->SetPixels(b.Right - 1, y, clBlack);
  }
  for (int x = b.Left + 1; x < b.Right; x += 2) {
    c->SetPixels(x, b.Top, clBlack);
    c->SetPixels(x, b.Bottom - 1, clBlack);
  }
  TRect r = b;
  InflateRect(r, -1, -1);
  return r;
}

}  // namespace tarnel::controls
