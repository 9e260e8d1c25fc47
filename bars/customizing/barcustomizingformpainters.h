// The painters of the customizing window's command list: each draws a
// command the way the manager's bars draw items (standard, flat, Office11,
// themed), so that the user recognises what he drags onto a tool bar.
#pragma once

#include <functional>
#include <string>

#include "bars/painters/barglyph.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

class TCanvas;
class TListBox;

namespace tarnel::bars {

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
  // The arrow box of a selected drop-down button: a raised edge (the box
  // is made smaller by what the frame takes). Answers whether the box is
  // to be filled again before the arrow.
  virtual bool FrameSelectedArrowBox(TCanvas* canvas, TRect& box, TdxBarItem* item) const;
};

// A command of the list drawn as an edit (edit and combo items).
bool dxBarCustomizingFormIsEditCommand(const TdxBarItem* item);
// The caption a command shows: a container item whose entries take its
// place shows it in parentheses.
std::string dxBarCustomizingFormCommandCaption(const TdxBarItem* item, const std::string& caption);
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
  // The frame of an idle drop-down arrow box and edit box; the frame and
  // inside of an idle combo button; the inside of a selected one.
  virtual TColor GetArrowBoxFrameColor() const { return clBtnShadow; }
  virtual TColor GetEditFrameColor() const { return clBtnShadow; }
  virtual TColor GetComboButtonFrameColor() const { return clBtnHighlight; }
  virtual TColor GetComboButtonColor(bool selected) const;
  // The caption part of an edit command: its rectangle (from `r`'s left)
  // filled and framed, the caption drawn; answers the caption part's right.
  virtual int DrawEditCaption(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                              TdxBarItem* item) const;
};

class TdxBarCustomizingFormOffice11Painter : public TdxBarCustomizingFormFlatPainter {
public:
  TColor GetItemColor(bool selected, const TdxBarItem* item) const override;
  TColor GetTextColor(bool selected) const override;

protected:
  // Over the column's gradient.
  TdxBarGlyphOptions GetGlyphLooks() const override;
  // The menus' glyph band: a two-phase gradient from left to right.
  void FillGlyphColumn(TCanvas* canvas, const TRect& column) const override;
  void FrameSelected(TCanvas* canvas, const TRect& r) const override;
  TColor GetArrowBoxFrameColor() const override;
  TColor GetEditFrameColor() const override;
  TColor GetComboButtonFrameColor() const override { return clWindow; }
  TColor GetComboButtonColor(bool selected) const override;
  // A glyph column first, as the menus' rows.
  int DrawEditCaption(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                      TdxBarItem* item) const override;
};

class TdxBarCustomizingFormXPPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const override;
  // The theme's edit box (and combo box button).
  void DrawEditItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                    TdxBarItem* item) const override;

protected:
  TdxBarGlyphOptions GetGlyphLooks() const override;
  // A selected button's column and arrow box are the theme's hot tool bar
  // button.
  void FrameSelectedGlyph(TCanvas* canvas, const TRect& column, TdxBarItem* item) const override;
  bool FrameSelectedArrowBox(TCanvas* canvas, TRect& box, TdxBarItem* item) const override;
};

// The painter for a manager: themed, Office11, flat or standard.
TdxBarCustomizingFormPainterClass dxBarCustomizingFormPainterFor(const TdxBarManager* manager);

// Text drawn single-line, vertically centred, without prefixes, and a fill
// in a colour: the steps every entry of the window's lists is drawn with.
void dxBarCustomizingFormDrawText(TCanvas* canvas, TRect r, const std::string& text);
void dxBarCustomizingFormFill(TCanvas* canvas, const TRect& r, TColor color);
// An owner-drawn list whose entries paint all of themselves: erasing its
// background paints only the room below its last entry, in the colour
// `color` answers then.
void dxBarCustomizingFormEraseBelowEntries(TListBox* list, std::function<TColor()> color);

}  // namespace tarnel::bars
