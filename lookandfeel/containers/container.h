// The base of the family's bordered controls: a frame and background drawn
// from a container style (themed or in one of the looks), a hot border that
// follows the mouse, an optional inner list box, and one refresh step that
// every change of style, focus, mouse, size, theme or colours ends in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/containers/containerstyle.h"
#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/painters/thememanager.h"

namespace tarnel::lookandfeel {

class TcxCustomInnerListBox;
class TcxContainer;
class TdxThemeChangedNotificator;

enum TcxContainerStateItem : uint8_t { csActive, csDisabled, csHotTrack, csNormal };
using TcxContainerState = TSet<TcxContainerStateItem>;

// The computed layout and state of a container, and its painting.
class TcxContainerViewInfo : public TObject {
  DECLARE_CLASS(TcxContainerViewInfo, TObject)
public:
  TcxContainerViewInfo();
  ~TcxContainerViewInfo() override;

  TColor BackgroundColor = clWindow;
  TColor BackgroundColor2 = 0;
  TColor BorderColor = clWindowFrame;
  TRect Bounds;
  TRect ClientRect;
  TRect InnerRect;
  TcxContainerBorderStyle BorderStyle = cbsNone;
  int BorderWidth = 0;
  TcxBorders Edges = cxBordersAll;
  TcxContainerState ContainerState;
  bool NativeStyle = false;
  int ThemeClassIndex = 0;
  int ThemePart = 0;
  int ThemeState = 0;
  bool Shadow = false;

  virtual void Paint(TcxCanvas* canvas);
  // Copies only the inner rectangle of another container view info.
  virtual void Assign(TcxContainerViewInfo* source);
  virtual TcxRegion* CreateRegion();
  virtual void Offset(int dx, int dy);
  virtual void InternalPaint(TcxCanvas* canvas) { Paint(canvas); }
  // Also resets the second colour to 0.
  void SetBackgroundColor(TColor color);
};
using TcxContainerViewInfoClass = const TMetaClass*;

// The class-level operation of containers.
class TcxContainerMeta : public TcxControl::MetaClassType {
public:
  using TcxControl::MetaClassType::MetaClassType;
  // Style values the container class ignores; they are never stored.
  virtual TcxContainerStyleValues GetUnusedStyleValues() const { return {}; }
};

class TcxContainer : public TcxControl {
  DECLARE_CLASS_META(TcxContainer, TcxControl, TcxContainerMeta)
public:
  explicit TcxContainer(TComponent* owner);
  ~TcxContainer() override;
  void Loaded() override;

  // Made on first use through GetStyleClass.
  TcxContainerStyle* Style() const;
  // Assigns the given style's values to the container's own.
  void SetStyle(TcxContainerStyle* value);
  // Made on first use through GetViewInfoClass.
  TcxContainerViewInfo* ViewInfo() const;
  TcxCustomInnerListBox* InnerListBox() const { return FInnerListBox; }
  void SetInnerListBox(TcxCustomInnerListBox* value) { FInnerListBox = value; }
  bool IsContainerDestroying() const { return FIsDestroying; }

  virtual void UpdateInnerListBoxStyle();
  virtual void CalculateViewInfo(const TPoint& p, bool hotAllowed);
  virtual void ResetInnerClipRect() { FInnerClipRect.reset(); }
  virtual void ApplyStyle();
  virtual void DataChange() {}
  virtual void InternalNotify() {}
  virtual void MouseTrackingLeave();
  // Four widths (left, top, right, bottom) in a rectangle.
  virtual TRect GetBorderExtent();
  virtual void AdjustChildClipRect(const TRect& visible, TControl* child, std::optional<TRect>& clip);
  virtual TClass GetStyleClass() const { return &TcxContainerStyle::StaticClass(); }
  virtual TClass GetViewInfoClass() const { return &TcxContainerViewInfo::StaticClass(); }
  virtual TRect GetHotTrackArea();
  virtual bool InnerClipRectChanged(TControl* child, const std::optional<TRect>& clip);
  virtual bool UsesDirectStyle() const { return false; }
  virtual bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent);
  virtual void SetInnerClipRect(TControl* child, const std::optional<TRect>& clip);
  virtual void UpdateScrollBarsFromInner();
  virtual void AdjustInnerControlBounds();
  virtual bool HandlesTabKey() { return false; }
  virtual void UpdateData() {}
  virtual int GetThemeClassIndex() const { return tckEdit; }
  virtual int GetThemePart() const { return 1; }
  virtual int GetThemeState();
  virtual void ThemeChanged();

  void LockAlignControls(bool lock);
  TWinControl* GetFocusTarget();
  // RefreshContainer at the cursor; nothing without a window or while
  // being destroyed.
  void RefreshAtCursor(bool isMouseEvent = false);

  bool Focused();
  void SetFocus() override;
  void SetDragMode(TDragMode value) override;
  void SetDragKind(TDragKind value);
  bool MayFocus() override;
  bool CanFocusOnMouseDown() override;
  TRect GetClientBounds() override;
  bool HasScrollBars() const override { return false; }
  void WndProc(TMessage& message) override;

  // Called by the inner list box when it forwards a press.
  void SetInnerMouseDownForwarding(bool value) { FInnerMouseDownForwarding = value; }
  // The last mouse shift state of any container (cleared on mouse leave).
  static TShiftState LastShiftState();

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  void Resize() override;
  void Paint() override;
  void AdjustClientRect(TRect& rect) override;
  void AlignControls(TControl* control, TRect& rect) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseEnter(TControl* control) override;
  void DoMouseLeave(TControl* control) override;
  void ColorChanged() override;
  void FontChanged() override;
  void CursorChanged() override;
  void FocusChanged() override;
  virtual void EnabledChanged();
  void UpdateWindowRegion();

private:
  friend class TcxCustomInnerListBox;
  void CMEnabledChanged(TMessage& m);
  void CMSysColorChange(TMessage& m);
  void CMCtl3DChanged(TMessage& m);
  void CMParentColorChanged(TMessage& m);
  void CMParentFontChanged(TMessage& m);
  void WMNCPaint(TMessage& m);
  void CMNCSizeChanged(TMessage& m);
  void WMThemeChanged(TMessage& m);

  bool FCreating = true;
  bool FApplyingStyle = false;
  bool FIsDestroying = false;
  bool FInnerBoundsUpdating = false;
  bool FInnerMouseDownForwarding = false;
  bool FInnerScrollBarsUpdating = false;
  int FAlignLock = 0;
  std::optional<TRect> FInnerClipRect;
  std::unique_ptr<TcxContainerMouseTrackingHelper> FTrackingHelper;
  mutable std::unique_ptr<TcxContainerStyle> FStyle;
  mutable std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  TcxCustomInnerListBox* FInnerListBox = nullptr;
};

}  // namespace tarnel::lookandfeel
