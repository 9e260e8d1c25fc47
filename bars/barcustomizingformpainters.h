// The painters of the customizing window's command list: each draws a
// command the way the manager's bars draw items (standard, flat, Office11,
// themed), so that the user recognises what he drags onto a tool bar.
#pragma once

#include <string>

#include "bars/barglyph.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

class TCanvas;
class TdxBarItem;
class TdxBarManager;

// Draws one command entry of the customizing window. One object per
// painter class; the window picks it from the manager's painter.
class TdxBarCustomizingFormPainter {
public:
  virtual ~TdxBarCustomizingFormPainter() = default;
  virtual void DrawArrow(TCanvas* canvas, int x, int y) const;
  virtual TColor GetItemColor(bool selected, const TdxBarItem* item) const;
  virtual TColor GetTextColor(bool selected) const;
  virtual void DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                              TdxBarItem* item) const;
  virtual void DrawEditItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                            TdxBarItem* item) const;
  virtual void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const {}

protected:
  // What the bar glyph routine is asked for a command's glyph (it is
  // always drawn enabled, selected with the entry).
  virtual TdxBarGlyphOptions GetGlyphLooks() const;
  // The glyph column of a selected command with a glyph: a raised edge.
  virtual void FrameSelectedGlyph(TCanvas* canvas, const TRect& column, TdxBarItem* item) const;
};
using TdxBarCustomizingFormPainterClass = const TdxBarCustomizingFormPainter*;

class TdxBarCustomizingFormStandardPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const override;
};

class TdxBarCustomizingFormFlatPainter : public TdxBarCustomizingFormPainter {
public:
  TColor GetItemColor(bool selected, const TdxBarItem* item) const override;
  TColor GetTextColor(bool selected) const override;
  void DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                      TdxBarItem* item) const override;
  void DrawEditItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                    TdxBarItem* item) const override;

protected:
  // Raised when selected, faded when idle, as on flat bars.
  TdxBarGlyphOptions GetGlyphLooks() const override;
  // The glyph column of the flat layout when not selected.
  virtual void FillGlyphColumn(TCanvas* canvas, const TRect& column) const;
  virtual void FrameSelected(TCanvas* canvas, const TRect& r) const;
};

class TdxBarCustomizingFormOffice11Painter : public TdxBarCustomizingFormFlatPainter {
public:
  TColor GetItemColor(bool selected, const TdxBarItem* item) const override;
  TColor GetTextColor(bool selected) const override;

protected:
  // Over the column's gradient.
  TdxBarGlyphOptions GetGlyphLooks() const override;
  void FillGlyphColumn(TCanvas* canvas, const TRect& column) const override;
  void FrameSelected(TCanvas* canvas, const TRect& r) const override;
};

class TdxBarCustomizingFormXPPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const override;

protected:
  TdxBarGlyphOptions GetGlyphLooks() const override;
  // A selected button's column is the theme's hot tool bar button.
  void FrameSelectedGlyph(TCanvas* canvas, const TRect& column, TdxBarItem* item) const override;
};

// The painter for a manager: themed, Office11, flat or standard.
TdxBarCustomizingFormPainterClass dxBarCustomizingFormPainterFor(const TdxBarManager* manager);

// Text drawn single-line, vertically centred, without prefixes, and a fill
// in a colour: the steps every entry of the window's lists is drawn with.
void dxBarCustomizingFormDrawText(TCanvas* canvas, TRect r, const std::string& text);
void dxBarCustomizingFormFill(TCanvas* canvas, const TRect& r, TColor color);
