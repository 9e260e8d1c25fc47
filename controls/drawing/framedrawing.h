// Frames and borders of the window-control family: sides in two colours,
// bevel bands, the eleven frame styles in system colours or tinted from a
// face colour, the rounded flat border, the border of panels and labels,
// the non-client frame of framed controls, and the dotted focus frame.
// Every routine returns the area inside what it drew.
#pragma once

#include "controls/drawing/colorshading.h"

class TCanvas;

namespace tarnel::controls {

TRect DrawRectSides(TCanvas* canvas, const TRect& bounds, TColor ulColor, TColor lrColor, TSides sides = sdAllSides);
TRect DrawBevelBands(TCanvas* canvas, const TRect& bounds, TColor ulColor, TColor lrColor, int width,
                     TSides sides = sdAllSides);
TRect DrawSunkenRaisedSides(TCanvas* canvas, const TRect& bounds, bool sunken, TSides sides = sdAllSides);
TRect DrawButtonFrameSides(TCanvas* canvas, const TRect& bounds, bool pressed, TSides sides = sdAllSides);
TRect DrawTintedButtonFrameSides(TCanvas* canvas, const TRect& bounds, TColor faceColor, bool pressed,
                                 TSides sides = sdAllSides);
TRect DrawStyledFrameSides(TCanvas* canvas, const TRect& bounds, TFrameStyle style, TSides sides = sdAllSides);
TRect DrawTintedFrameSides(TCanvas* canvas, const TRect& bounds, TColor faceColor, TFrameStyle style,
                           TSides sides = sdAllSides);
TRect DrawRoundedFlatFrame(TCanvas* canvas, const TRect& bounds, TColor color, TSides sides = sdAllSides);

struct TPanelBorderSettings {
  TFrameStyleEx BorderOuter = fsxNone;
  TFrameStyleEx BorderInner = fsxNone;
  int BorderWidth = 0;
  TSides BorderSides = sdAllSides;
  int BevelWidth = 1;
  TColor BorderColor = clBtnFace;
  TColor BorderHighlight = clBtnHighlight;
  TColor BorderShadow = clBtnShadow;
  TColor FlatColor = clBtnShadow;
  int FlatColorAdjustment = 30;
  TColor Color = clBtnFace;
  TColor ParentColor = clBtnFace;
  bool Transparent = false;
};
// The whole border of a panel or label, from the outside in.
TRect DrawPanelBorders(TCanvas* canvas, const TRect& bounds, const TPanelBorderSettings& s);

// The frame of framed edits, lists and trees over a window of the size given.
void DrawControlFrame(TCanvas* canvas, int width, int height, TFrameStyle style, TColor faceColor, TColor frameColor,
                      TSides sides = sdAllSides);
TRect DrawDottedFocusFrame(TCanvas* canvas, const TRect& bounds);

}  // namespace tarnel::controls
