// The Office11 colour scheme: one process-wide set of named colours and
// brushes shared by reference count among status bars (and bar managers),
// taken from a fixed table for the three colour schemes of the standard XP
// visual style and blended from the system colours otherwise; with the
// gradient, grip-dot, size-grip, arrow and frame routines its painters share.
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

class TBitmap;

namespace tarnel::bars {

extern int dxOffice11GradientPercent;

extern TColor dxOffice11ToolbarsColor1;
extern TColor dxOffice11ToolbarsColor2;
extern TColor dxOffice11DockColor1;
extern TColor dxOffice11DockColor2;
// The mark arrays are indexed by the mark's state: 0 normal, 1 hot, 2 pressed.
extern TColor dxOffice11BarMarkColors1[3];
extern TColor dxOffice11BarMarkColors2[3];
extern TColor dxOffice11BarMarkColors3[3];
extern TColor dxOffice11BarMarkColors4[3];
extern TColor dxOffice11BarEdgeColors[2];
extern TColor dxOffice11GripColor1;
extern TColor dxOffice11GripColor2;
extern TColor dxOffice11SeparatorColor1;
extern TColor dxOffice11SeparatorColor2;
extern TColor dxOffice11FloatingBarBorderColor1;
extern TColor dxOffice11FloatingBarBorderColor2;
extern TColor dxOffice11MenuBorderColor;
extern TColor dxOffice11MenuColor;
extern TColor dxOffice11HotColor;
extern TColor dxOffice11SelectedBorderColor;
extern TColor dxOffice11HotGradientColor1;
extern TColor dxOffice11HotGradientColor2;
extern TColor dxOffice11PressedGradientColor1;
extern TColor dxOffice11PressedGradientColor2;
extern TColor dxOffice11OwnerBarColor;
extern TColor dxOffice11CheckedColor;
extern TColor dxOffice11PressedColor;
extern TColor dxOffice11OwnerBarColor2;
extern TColor dxOffice11TextColor;
extern TColor dxOffice11DisabledTextColors[2];
extern TColor dxOffice11MarkArrowColor1;
extern TColor dxOffice11MarkArrowColor2;
extern TColor dxOffice11BarTextColors[3];
extern TColor dxOffice11FloatingBarCaptionColor;
extern TColor dxOffice11FloatingBarCaptionBandColor;
extern TColor dxOffice11MenuColor2;
extern TColor dxOffice11BarControlColor1;
extern TColor dxOffice11BarControlColor2;
extern TColor dxOffice11MenuIndentColor1;
extern TColor dxOffice11MenuIndentColor2;
extern TColor dxOffice11MenuIndentDarkColor1;
extern TColor dxOffice11MenuIndentDarkColor2;
extern TColor dxOffice11HotColor2;
extern TColor dxOffice11DockColors[2];
extern TColor dxOffice11HighlightTextColor;

// Solid brushes of the scheme; they exist only while a reference is held.
extern HBRUSH dxOffice11GripBrush1;
extern HBRUSH dxOffice11GripBrush2;
extern HBRUSH dxOffice11SeparatorBrush1;
extern HBRUSH dxOffice11SeparatorBrush2;
extern HBRUSH dxOffice11MenuBorderBrush;
extern HBRUSH dxOffice11MenuBrush;
extern HBRUSH dxOffice11SelectedBorderBrush;
extern HBRUSH dxOffice11OwnerBarBrush;
extern HBRUSH dxOffice11CheckedBrush;
extern HBRUSH dxOffice11PressedBrush;
extern HBRUSH dxOffice11OwnerBarBrush2;
extern HBRUSH dxOffice11HotBrush;
extern HBRUSH dxOffice11DockBrush;
// The sub-menu expand glyph in the scheme's toolbar colours; empty while
// no reference is held or when the program carries no such glyph.
extern TBitmap* dxOffice11SubMenuExpandBitmap;

// The first reference computes the colours and makes the brushes; the
// last release frees the brushes.
void dxOffice11AddColorsRef();
void dxOffice11ReleaseColorsRef();
int dxOffice11ColorsRefCount();
// Recomputes the colours (after a system colour change) and, while
// referenced, remakes the brushes.
void dxOffice11RefreshColors();
void dxOffice11CalculateColors();
// Turns the greys of a glyph into the toolbar colours: the lightest grey
// into the first, the darkest into the second; the background (the pixel
// at the top-left) and black stay.
void dxOffice11ColorizeBitmap(TBitmap* bitmap);

// P percent of A and the rest of B, channel by channel, as the screen shows it.
TColor dxOffice11GetMiddleRGB(TColor a, TColor b, int percent);
// a% of the button face plus b% of the highlight plus c% of the window
// colour, clamped; the highlight colour when the face is black or white.
TColor dxOffice11GetLightColor(int facePercent, int highlightPercent, int windowPercent);
TColor dxOffice11NearestColor(TColor color);
// 1 NormalColor, 2 HomeStead, 3 Metallic of the standard XP style file, else 0.
int dxOffice11GetColorScheme();
// Reads the current visual style's file and colour names; false when there
// is none. Tests replace it to pose as a given style.
extern std::function<bool(std::wstring& fileName, std::wstring& colorName)> dxOffice11ThemeNameReader;

void dxOffice11FillGradientRect(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2);
// Two phases: first colour to the middle colour over the first half, on to
// the second colour over the rest.
void dxOffice11FillTubeGradientRect(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2);
TColor dxOffice11GetGradientColor(const TRect& r, int x, TColor color1, bool horizontal, TColor color2);
void dxOffice11FillRectColor(HDC dc, const TRect& r, TColor color);
void dxOffice11FrameRectColor(HDC dc, const TRect& r, TColor color);
void dxOffice11FrameSelectedRect(HDC dc, const TRect& r);
void dxOffice11DrawGripDots(HDC dc, const TRect& r, bool vertical);
void dxOffice11DrawSizeGrip(HDC dc, const TRect& r);
void dxOffice11DrawArrow(HDC dc, const TRect& r, bool down, bool enabled);
void dxOffice11DrawArrowSized(HDC dc, const TRect& r, bool down, bool enabled, int size);

}  // namespace tarnel::bars
