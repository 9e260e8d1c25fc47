// Panels with the family's borders (outer style, a border band, inner
// style, each on chosen sides), a grid, a vertically aligned caption,
// transparency, remembered child enabled states, and frame-controller
// steering.
#pragma once

#include <map>
#include <memory>

#include "controls/framed/framecontroller.h"
#include "controls/framed/framedcontrol.h"
#include "controls/drawing/framedrawing.h"
#include "platform/controls/panel.h"

namespace tarnel::controls {

// Declares a bordered panel whose look is held in fields behind virtual setters. Most setters go
// through one of two helpers, which drop an equal value, then store the new one and repaint, or
// first lay the children out again when the change affects the room they get. The child area and
// the painting both depend on the same border fields. A frame controller can be attached to steer
// those fields from outside, and dock sites get a manager that draws grabbers for docked clients.
enum TRzGridStyle : uint8_t { gsDots, gsDottedLines, gsSolidLines };
DECLARE_ENUM_INFO(TRzGridStyle)

class TRzPanelDockManager;

// The state and behaviour live here, so a change reaches TRzPanel too. The setters are virtual: a
// descendant can react to a change but should call the inherited one, which does the comparing and
// storing.
class TRzCustomPanel : public TPanel, public IFramingNotify {
  DECLARE_CLASS(TRzCustomPanel, TPanel)
public:
  explicit TRzCustomPanel(TComponent* owner);
  ~TRzCustomPanel() override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefineProperties(TFiler& filer) override;
  void SetBounds(int left, int top, int width, int height) override;

  TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
  virtual void SetAlignmentVertical(TAlignmentVertical v) { SetAndInvalidate(FAlignmentVertical, v); }
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  // Goes through SetAndRealign because a border style takes room from the children, as do the
  // outer style and the chosen sides. The colour setters only need a repaint.
  virtual void SetBorderInner(TFrameStyleEx v) { SetAndRealign(FBorderInner, v); }
  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx v) { SetAndRealign(FBorderOuter, v); }
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides v) { SetAndRealign(FBorderSides, v); }
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor v) { SetAndInvalidate(FBorderColor, v); }
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor v) { SetAndInvalidate(FBorderHighlight, v); }
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor v) { SetAndInvalidate(FBorderShadow, v); }
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor v) { SetAndInvalidate(FFlatColor, v); }
  int FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(int v) { SetAndInvalidate(FFlatColorAdjustment, v); }
  TColor GridColor() const { return FGridColor; }
  virtual void SetGridColor(TColor v) { SetAndInvalidate(FGridColor, v); }
  TRzGridStyle GridStyle() const { return FGridStyle; }
  virtual void SetGridStyle(TRzGridStyle v) { SetAndInvalidate(FGridStyle, v); }
  uint16_t GridXSize() const { return FGridXSize; }
  // Zero is stored like any other value, so the drawing must cope with it; a zero step gives no
  // grid at all.
  virtual void SetGridXSize(uint16_t v) { SetAndInvalidate(FGridXSize, v); }
  uint16_t GridYSize() const { return FGridYSize; }
  virtual void SetGridYSize(uint16_t v) { SetAndInvalidate(FGridYSize, v); }
  bool ShowGrid() const { return FShowGrid; }
  virtual void SetShowGrid(bool v) { SetAndInvalidate(FShowGrid, v); }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);
  bool ShowDockClientCaptions() const { return FShowDockClientCaptions; }
  // Only repaints. Realign is not called, so clients already docked are not moved by this setter.
  void SetShowDockClientCaptions(bool v) { SetAndInvalidate(FShowDockClientCaptions, v); }
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool v) { SetAndInvalidate(FThemeAware, v); }
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* value);
  // The grabber manager, made once the panel is a dock site that uses a
  // dock manager; it lives with the panel.
  TRzPanelDockManager* DockManager() const;
  // On: the panel takes the size of its free-standing children plus its
  // borders, whenever they are aligned.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value) { FCtl3D = value; }
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool value) { FParentCtl3D = value; }
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  // Drops the value, so About reads the same constant whatever is assigned.
  void SetAbout(TRzAboutInfo) {}

  void FramingChanged() override;
  // The rectangle moved in by the drawn borders (and the border band).
  virtual void ShrinkByBorders(TRect& rect, bool includeBorderWidth);

  TNotifyEvent OnPaint;
  // The handler gets the new size by reference and can refuse it through its bool: with a limit of
  // 300, asking for 400 leaves the panel at 250.
  TCanResizeEvent OnCanResize;
  // The handler gets the size limits by reference and may change them: a minimum height of 60
  // turns a requested 20 into 60.
  TConstrainedResizeEvent OnConstrainedResize;
  void WndProc(TMessage& m) override;

protected:
  void Paint() override;
  void AlignControls(TControl* control, TRect& rect) override;
  void AdjustClientRect(TRect& rect) override;
  virtual void DrawCaption(TRect rect);
  virtual void DrawGrid(TRect rect);
  // V is deduced from both arguments, so the value must have exactly the field's type.
  template <class V>
  void SetAndInvalidate(V& field, V value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  template <class V>
  void SetAndRealign(V& field, V value) {
    if (field == value) return;
    // Stored before Realign, so that the alignment already works with the new border.
    field = value;
    Realign();
    Invalidate();
  }

  // Hands the new manager to the caller, who owns it; DockManager() gives out a plain pointer that
  // must not be deleted.
  std::unique_ptr<IDockManager> CreateDockManager() override;

private:
  void FitToChildren();
  void EnabledChanged();
  int Inset(TFrameStyleEx style) const;

  TAlignmentVertical FAlignmentVertical = avCenter;
  TFrameStyleEx FBorderInner = fsxNone;
  TFrameStyleEx FBorderOuter = fsxRaised;
  TSides FBorderSides = sdAllSides;
  TColor FBorderColor = clBtnFace;
  TColor FBorderHighlight = clBtnHighlight;
  TColor FBorderShadow = clBtnShadow;
  TColor FFlatColor = clBtnShadow;
  // A controller with a visible frame sets this to 0.
  int FFlatColorAdjustment = 30;
  TColor FGridColor = clBtnShadow;
  TRzGridStyle FGridStyle = gsDots;
  // With the default step of 8 the first dot lies at (7, 7), and (8, 7) stays clear.
  uint16_t FGridXSize = 8;
  uint16_t FGridYSize = 8;
  bool FShowGrid = false;
  bool FTransparent = false;
  bool FShowDockClientCaptions = true;
  bool FThemeAware = true;
  bool FCtl3D = true;
  bool FAutoSize = false;
  bool FAutoSizing = false;
  bool FParentCtl3D = true;
  // Not owned. A controller that lives shorter than the panel can be detached by setting null.
  TRzFrameController* FFrameController = nullptr;
  // The children's enabled states while the panel is disabled.
  std::map<TControl*, bool> FEnabledList;
};

class TRzPanel : public TRzCustomPanel {
  DECLARE_CLASS(TRzPanel, TRzCustomPanel)
public:
  explicit TRzPanel(TComponent* owner) : TRzCustomPanel(owner) {}
};

}  // namespace tarnel::controls
