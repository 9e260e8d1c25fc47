// The status bar painters: classes of class-level drawing operations, never
// instantiated. The bar keeps the painter class its paint style chooses and
// every pixel of the bar, its panels and their styles goes through it; an
// operation that uses another calls it through the same class, so that a
// descendant's override takes effect inside inherited code.
#pragma once

#include <cstdint>

#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::bars {

class TdxCustomStatusBar;
class TdxStatusBarPanel;

enum TdxStatusBarPanelBevel : uint8_t { dxpbNone, dxpbLowered, dxpbRaised };
DECLARE_ENUM_INFO(TdxStatusBarPanelBevel)

class TdxStatusBarPainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;

  virtual TSize SizeGripAreaSize() const;
  virtual TSize SizeGripSize() const;
  virtual int SeparatorSize() const;
  virtual int TopBorderSize() const;
  // Draws the bar's frame and narrows `r` to what lies inside it.
  virtual void DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& r) const;
  virtual void DrawEmptyPanel(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const;
  virtual void DrawPanel(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& r, TcxCanvas* canvas) const;
  // Draws a panel's bevel and narrows `r` to its inside.
  virtual void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& r,
                               TcxCanvas* canvas) const;
  virtual void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const;
  virtual void DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const;
  virtual void FillBackground(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const;
  // `panel` may be nullptr: the bar's own colour.
  virtual void DrawPanelBackground(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& r,
                                   TcxCanvas* canvas) const;
  virtual TdxStatusBarPanelBevel GetPanelBevel(TdxStatusBarPanel* panel) const;
  virtual TColor GetPanelColor(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel) const;
};
using TdxStatusBarPainterClass = const TdxStatusBarPainterMeta*;

class TdxStatusBarPainter : public TObject {
  DECLARE_CLASS_META(TdxStatusBarPainter, TObject, TdxStatusBarPainterMeta)
public:
  TdxStatusBarPainter() = delete;
};

class TdxStatusBarStandardPainterMeta : public TdxStatusBarPainterMeta {
public:
  using TdxStatusBarPainterMeta::TdxStatusBarPainterMeta;
  void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& r,
                       TcxCanvas* canvas) const override;
  void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const override;
  void DrawPanelBackground(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& r,
                           TcxCanvas* canvas) const override;
};

class TdxStatusBarStandardPainter : public TdxStatusBarPainter {
  DECLARE_CLASS_META(TdxStatusBarStandardPainter, TdxStatusBarPainter, TdxStatusBarStandardPainterMeta)
};

class TdxStatusBarFlatPainterMeta : public TdxStatusBarStandardPainterMeta {
public:
  using TdxStatusBarStandardPainterMeta::TdxStatusBarStandardPainterMeta;
  void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& r,
                       TcxCanvas* canvas) const override;
};

class TdxStatusBarFlatPainter : public TdxStatusBarStandardPainter {
  DECLARE_CLASS_META(TdxStatusBarFlatPainter, TdxStatusBarStandardPainter, TdxStatusBarFlatPainterMeta)
};

// Needs the Office11 colour scheme computed; every status bar holds a
// reference on it while it exists.
class TdxStatusBarOffice11PainterMeta : public TdxStatusBarPainterMeta {
public:
  using TdxStatusBarPainterMeta::TdxStatusBarPainterMeta;
  void DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& r) const override;
  void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& r,
                       TcxCanvas* canvas) const override;
  void DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const override;
};

class TdxStatusBarOffice11Painter : public TdxStatusBarPainter {
  DECLARE_CLASS_META(TdxStatusBarOffice11Painter, TdxStatusBarPainter, TdxStatusBarOffice11PainterMeta)
};

// Draws through the "Status" theme class; panels get no bevels, the theme's
// pane parts separate them.
class TdxStatusBarXPPainterMeta : public TdxStatusBarPainterMeta {
public:
  using TdxStatusBarPainterMeta::TdxStatusBarPainterMeta;
  TSize SizeGripAreaSize() const override;
  int SeparatorSize() const override;
  void DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& r) const override;
  void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const override;
  void DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& r) const override;
};

class TdxStatusBarXPPainter : public TdxStatusBarPainter {
  DECLARE_CLASS_META(TdxStatusBarXPPainter, TdxStatusBarPainter, TdxStatusBarXPPainterMeta)
};

// Draws the system's size-grip glyph into `r`, leaving its button-face
// background transparent.
void dxStatusBarDrawSizeGripGlyph(HDC dc, const TRect& r);

}  // namespace tarnel::bars
