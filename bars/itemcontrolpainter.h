// The item-control painters: classes of class-level drawing operations that
// draw bars and their item controls in one look (standard, enhanced, flat).
// A bar manager holds the painter class of its effective style; an operation
// that uses another calls it through the same class, so overrides reach
// inherited code.
#pragma once

#include <string>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/object.h"

class TCanvas;
class TCustomImageList;

// How an item control is drawn at the moment.
// Checked: a button held down (Down) while the mouse is elsewhere.
enum class TdxBarItemState : uint8_t { Normal, Hot, Pressed, Disabled, Checked };

// What a menu row shows; the row's control fills it for the painter.
struct TdxBarMenuRow {
  std::string Caption;      // accelerator marks still in
  std::string ShortCutText; // right-aligned, may be empty
  bool Enabled = true;
  bool Selected = false;
  bool Checked = false;     // a check button held down
  bool SubMenu = false;     // a sub-item: an arrow at the right end
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  int GlyphColumn = 0;      // width of the glyph column at the left
};

class TdxBarItemControlPainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;

  // Button metrics around a glyph: a 16-pixel glyph makes a 23 x 22 button.
  virtual int GetButtonWidthMargin() const { return 7; }
  virtual int GetButtonHeightMargin() const { return 6; }
  // Width of the grip area at the start of a docked bar, and the room a
  // group separator takes between two item controls.
  virtual int GetGripAreaSize() const { return 8; }
  virtual int GetSeparatorSize() const { return 6; }
  // Border of a docked bar window on each side.
  virtual int GetBarBorderSize() const { return 2; }
  virtual TColor GetBarColor() const;
  // Whether docked bars offer the quick-customization mark at their end.
  virtual bool SupportsQuickCustomizing() const { return true; }
  // The mark's strip along a docked bar.
  static constexpr int MarkSize = 11;
  // The mark area at the end of a docked bar: its background and glyphs.
  virtual void DrawMark(TCanvas* canvas, const TRect& r, bool truncated) const;

  virtual void DrawBarBackground(TCanvas* canvas, const TRect& r) const;
  virtual void DrawBarFrame(TCanvas* canvas, const TRect& r) const;
  virtual void DrawGrip(TCanvas* canvas, const TRect& r) const;
  // A group separator across the bar in `r` (its width is GetSeparatorSize).
  virtual void DrawSeparator(TCanvas* canvas, const TRect& r) const;
  virtual void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const;
  // The glyph of image `index` centred in `r`, pressed glyphs shifted by
  // GetPressedShift; nothing when the list is missing or the index is out
  // of it.
  virtual void DrawGlyph(TCanvas* canvas, const TRect& r, TCustomImageList* images, int index,
                         TdxBarItemState state) const;
  virtual void DrawCaption(TCanvas* canvas, const TRect& r, const std::string& caption, TdxBarItemState state) const;
  virtual int GetPressedShift() const { return 1; }

  // --- Menus ------------------------------------------------------------------------------
  // Height of the band a group separator takes between two menu rows.
  virtual int GetMenuSeparatorHeight() const { return 10; }
  // Pixels a menu opened from a menu row is moved up.
  virtual int GetMenuOpenOffset() const { return 3; }
  // Space below the last row.
  virtual int GetMenuBottomMargin() const { return 2; }
  // Whether a drop-down button repaints itself after its menu closes.
  virtual bool RedrawsAfterDropDown() const { return false; }
  // Whether menus cast a shadow.
  virtual bool HasMenuShadow() const { return false; }
  // The menu's background over `r` (its whole client area or a row).
  virtual void FillMenuBackground(TCanvas* canvas, const TRect& r, int glyphColumn) const;
  // The one-pixel border around the menu's client area.
  virtual void DrawMenuBorder(TCanvas* canvas, const TRect& r) const;
  // The separator above a row that begins a group, in its band `r`.
  virtual void DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const;
  // A row: background, selection, glyph (or check mark), caption with its
  // accelerator underlined, shortcut text, and the arrow of a sub-item.
  virtual void DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarMenuRow& row) const;
  // Width a row needs for its caption and shortcut texts.
  virtual int GetMenuRowWidth(TCanvas* canvas, const TdxBarMenuRow& row) const;
  virtual TColor GetMenuColor() const { return clMenu; }
  virtual TColor GetMenuSelectionColor() const { return clHighlight; }
  virtual TColor GetMenuSelectionTextColor() const { return clHighlightText; }
};

// The root painter: the standard look (3-D raised when hot, sunken when pressed).
class TdxBarItemControlPainter : public TObject {
  DECLARE_CLASS_META(TdxBarItemControlPainter, TObject, TdxBarItemControlPainterMeta)
};
using TdxBarItemControlPainterClass = const TdxBarItemControlPainterMeta*;

class TdxBarItemControlStandardPainterMeta : public TdxBarItemControlPainterMeta {
public:
  using TdxBarItemControlPainterMeta::TdxBarItemControlPainterMeta;
  bool SupportsQuickCustomizing() const override { return false; }
  // Two raised strokes after a two-pixel offset: 2 + 3 + 3 + 1.
  int GetGripAreaSize() const override { return 9; }
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
};
class TdxBarItemControlStandardPainter : public TdxBarItemControlPainter {
  DECLARE_CLASS_META(TdxBarItemControlStandardPainter, TdxBarItemControlPainter, TdxBarItemControlStandardPainterMeta)
};

// Thin one-pixel edges for hot and pressed buttons, etched separators.
class TdxBarItemControlEnhancedPainterMeta : public TdxBarItemControlStandardPainterMeta {
public:
  using TdxBarItemControlStandardPainterMeta::TdxBarItemControlStandardPainterMeta;
  bool SupportsQuickCustomizing() const override { return true; }
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  // One slim grip stroke one pixel from the start.
  int GetGripAreaSize() const override { return 6; }
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
};
class TdxBarItemControlEnhancedPainter : public TdxBarItemControlStandardPainter {
  DECLARE_CLASS_META(TdxBarItemControlEnhancedPainter, TdxBarItemControlStandardPainter,
                     TdxBarItemControlEnhancedPainterMeta)
};

// Single-colour frames with blended fills for hot and pressed buttons,
// a flat bar without 3-D frame and a dotted grip.
class TdxBarItemControlFlatPainterMeta : public TdxBarItemControlEnhancedPainterMeta {
public:
  using TdxBarItemControlEnhancedPainterMeta::TdxBarItemControlEnhancedPainterMeta;
  int GetGripAreaSize() const override { return 6; }
  int GetSeparatorSize() const override { return 5; }
  TColor GetBarColor() const override { return LightFaceColor(); }
  void DrawBarFrame(TCanvas* canvas, const TRect& r) const override;
  // Three pixels thick, one in from the start, striped: every other row in
  // the button shadow colour.
  void DrawGrip(TCanvas* canvas, const TRect& r) const override;
  // One shadow-coloured line after a two-pixel margin.
  void DrawSeparator(TCanvas* canvas, const TRect& r) const override;
  // Hot and pressed buttons: a highlight frame around a blended fill.
  void DrawButtonBackground(TCanvas* canvas, const TRect& r, TdxBarItemState state) const override;
  int GetPressedShift() const override { return 0; }
  // Button face raised by 16 percent of its distance to white.
  static TColor LightFaceColor();
  // Blends of button face, highlight and window (weights in percent), or
  // the highlight itself when button face is pure black or white.
  static TColor BlendColor(int face, int highlight, int window);
  static TColor HotColor() { return BlendColor(-2, 30, 72); }
  static TColor PressedColor() { return BlendColor(14, 44, 40); }
  static TColor CheckedColor() { return BlendColor(11, 9, 73); }

  int GetMenuSeparatorHeight() const override { return 5; }
  int GetMenuOpenOffset() const override { return 2; }
  bool RedrawsAfterDropDown() const override { return true; }
  bool HasMenuShadow() const override { return true; }
  TColor GetMenuColor() const override { return BlendColor(14, 0, 86); }
  TColor GetMenuSelectionTextColor() const override { return clMenuText; }
  // The glyph column in the light face colour beside a window-coloured area.
  void FillMenuBackground(TCanvas* canvas, const TRect& r, int glyphColumn) const override;
  void DrawMenuBorder(TCanvas* canvas, const TRect& r) const override;
  void DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const override;
  // The selection: a highlight frame around the hot colour.
  void DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarMenuRow& row) const override;
};
class TdxBarItemControlFlatPainter : public TdxBarItemControlEnhancedPainter {
  DECLARE_CLASS_META(TdxBarItemControlFlatPainter, TdxBarItemControlEnhancedPainter,
                     TdxBarItemControlFlatPainterMeta)
};
