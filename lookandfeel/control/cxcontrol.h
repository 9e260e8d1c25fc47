// The windowed base of the family's own-drawn controls: its own TcxCanvas,
// a look-and-feel whose changes it hears, an optional painter border, two
// built-in scroll bars and a size grip kept stable by a recomputing loop,
// wheel scrolling, focus rules for clicks, font listeners, guards against
// being freed inside its own message handling, and the mouse side of
// in-control drag-and-drop and middle-button auto-scroll.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/wincontrol.h"

namespace tarnel::lookandfeel {

class TcxCanvas;
class TcxScreenCanvas;
class TcxControl;

// Tells a control to re-check its scroll-bar sizes.
constexpr uint32_t CM_NCSIZECHANGED = 0x8131;

enum TcxControlBorder : uint8_t { cxcbNone, cxcbSingle };
DECLARE_ENUM_INFO(TcxControlBorder)
enum TcxDragAndDropPhase : uint8_t { dndNone, dndPending, dndDragging };
enum TcxWantedKey : uint8_t { wkAll, wkArrows, wkChars, wkTab };
using TcxWantedKeys = TSet<TcxWantedKey>;
enum TcxMouseWheelScrollingKind : uint8_t { mwskNone, mwskHorizontal, mwskVertical };
// Directions of ScrollFromBar.
enum TcxDirection : uint8_t { dirNone, dirLeft, dirRight, dirUp, dirDown };

class IcxControlFontListener {
public:
  virtual void ControlFontChanged(TObject* sender, TFont* font) = 0;

protected:
  ~IcxControlFontListener() = default;
};

class IcxMouseCaptureOwner {
public:
  virtual void MouseCaptureLost() = 0;

protected:
  ~IcxMouseCaptureOwner() = default;
};

// What the control computed for one of its bars; applied only once the
// computation is stable.
struct TcxScrollBarData {
  int Min = 0;
  int Max = 0;
  int Position = 0;
  int PageSize = 0;
  int16_t SmallChange = 1;
  int16_t LargeChange = 1;
  bool Enabled = true;
  bool Visible = false;
  bool AllowShow = false;
  bool AllowHide = false;
};

// A built-in scroll bar of a TcxControl.
class TcxControlScrollBar : public TcxScrollBar {
  DECLARE_CLASS(TcxControlScrollBar, TcxScrollBar)
public:
  // Follows the owner control's look and feel.
  explicit TcxControlScrollBar(TcxControl* owner);
  TcxScrollBarData Data;
  bool GetVisible() const { return Visible(); }
  void ApplyData();

protected:
  virtual void FocusParentOnClick();
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
};

// The square where the two built-in bars meet.
class TcxSizeGrip : public TCustomControl {
  DECLARE_CLASS(TcxSizeGrip, TCustomControl)
public:
  explicit TcxSizeGrip(TComponent* owner);

protected:
  void Paint() override;
};

class TcxControl : public TCustomControl {
  DECLARE_CLASS(TcxControl, TCustomControl)
public:
  explicit TcxControl(TComponent* owner);
  ~TcxControl() override;

  // The family's canvas over the control's own.
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  // The own canvas with a window; a screen canvas before there is one.
  TcxCanvas* GetActiveCanvas();

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* value);
  TcxControlBorder BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxControlBorder value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TcxWantedKeys Keys() const { return FKeys; }
  void SetKeys(TcxWantedKeys value) { FKeys = value; }

  TcxControlScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxControlScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxSizeGrip* SizeGrip() const { return FSizeGrip; }
  bool GetHScrollBarVisible() const;
  bool GetVScrollBarVisible() const;

  // --- Drag and drop ------------------------------------------------------------------
  TcxDragAndDropObject* GetDragAndDropObject();
  TcxDragAndDropObjectClass DragAndDropObjectClass() const { return FDragAndDropObjectClass; }
  void SetDragAndDropObjectClass(TcxDragAndDropObjectClass value) { FDragAndDropObjectClass = value; }
  TcxDragAndDropPhase DragAndDropPhase() const { return FDragAndDropPhase; }
  void SetDragAndDropPhase(TcxDragAndDropPhase value);
  void FinishDragAndDrop(bool accepted);
  TPoint MouseDownPos() const { return FMouseDownPos; }
  bool PointInDragArea(int x, int y) const;

  // --- Mouse capture, guards and listeners ----------------------------------------------
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* value);
  void AddFontListener(IcxControlFontListener* listener);
  void RemoveFontListener(IcxControlFontListener* listener);
  // The variable is set to nullptr when the control is freed.
  void AddFreeGuard(TcxControl** variable);
  void RemoveFreeGuard(TcxControl** variable);

  void InvalidateRect(const TRect& r, bool erase);
  bool GetIsLoading() const;
  bool GetIsDestroying() const;
  // One line of scrolling in a direction through Scroll.
  void ScrollFromBar(TcxDirection direction);
  // Middle-button auto-scroll: its own message loop while the mouse is
  // captured (see cxcontrolautoscroll.cpp).
  void AutoScroll();
  // One scroll-bar's data, called from InitScrollBarsParameters.
  void SetScrollBarInfo(TScrollBarKind kind, int min, int max, int step, int page, int position, bool allowShow,
                        bool allowHide);

  // --- Overridable ---------------------------------------------------------------------
  virtual void BeginDragOnMouseDown(TMouseButton button, int x, int y);
  virtual bool CanStartDragAt(int x, int y) { return true; }
  virtual void BeforeMouseDown(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void MouseUpFinish();
  virtual bool CanFocusOnMouseDown();
  virtual bool CanFocusOnScrollBarClick(TcxControlScrollBar* scrollBar) { return CanFocusOnMouseDown(); }
  virtual int GetBorderWidth();
  virtual TRect GetFullClientRect();
  virtual TRect GetClientBounds();
  virtual TCursor GetCurrentCursor(int x, int y) { return FRememberedCursor; }
  virtual bool IsDesigning() const;
  virtual bool IsFocused();
  virtual TcxMouseWheelScrollingKind GetMouseWheelScrollingKind();
  virtual bool NeedsEraseBackground() { return false; }
  virtual void SetScrollBarsParent();
  virtual bool IsInternalControl(TControl* control);
  virtual TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() const;
  virtual void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {}
  virtual TRect GetHScrollBarBounds();
  virtual TRect GetSizeGripBounds();
  virtual TRect GetVScrollBarBounds();
  virtual void InitScrollBarsParameters() {}
  virtual bool CanHideScrollBar(TScrollBarKind kind) { return false; }
  virtual bool HasScrollBars() const { return true; }
  virtual void Scroll(TScrollBarKind kind, TScrollCode code, int& position) {}
  virtual void UpdateScrollBarsBounds();
  virtual void UpdateScrollBars();
  virtual TcxDragAndDropObjectClass GetDragAndDropObjectClass();
  virtual bool CanFocusEx();
  virtual bool IsDragDetectPoint(int x, int y);

  virtual void ColorChanged() {}
  virtual void VisibleChanged() {}
  virtual void AddChildComponent(class TcxControlChildComponent* component);
  virtual void RemoveChildComponent(class TcxControlChildComponent* component);
  virtual bool AllowMouseDownWithoutFocus() { return false; }
  virtual void BoundsChanged();
  virtual bool CanDrag(int x, int y) { return FDragAndDropPhase == dndNone; }
  virtual void CursorChanged();
  virtual void CancelMouseOperations();
  virtual void FocusChanged();
  virtual void FontChanged();
  virtual bool GetDesignHitTest(int x, int y, TShiftState shift) { return false; }
  virtual TClass GetDragObjectClass();
  virtual bool MayFocus() { return true; }
  virtual void DoMouseEnter(TControl* control);
  virtual void DoMouseLeave(TControl* control);
  virtual void DragAndDrop(const TPoint& p, bool& accepted);
  virtual void EndDragAndDrop(bool accepted);
  virtual bool StartDragAndDrop(const TPoint& p) { return false; }
  virtual bool StartDrag(TDragObject* dragObject) { return true; }
  virtual void BeginDragAndDrop();

  void WndProc(TMessage& message) override;
  void DoStartDrag(TDragObject*& dragObject) override;

  TNotifyEvent OnFocusChanged;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void ScrollBarScroll(TObject* sender, TScrollCode code, int& position);

private:
  friend class TcxSettingsController;
  void ComputeScrollBars();
  void RecomputeWithEnlargedPage(TcxControlScrollBar* bar, int extra);
  bool ScrollBarsOnTop() const;
  TcxControlScrollBar* Bar(TScrollBarKind kind) const { return kind == sbHorizontal ? FHScrollBar : FVScrollBar; }
  void WMEraseBkgnd(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void WMNCCalcSize(TMessage& m);
  void WMCancelMode(TMessage& m);
  void WMSetCursor(TMessage& m);
  void CMNCSizeChanged(TMessage& m);
  void CMDesignHitTest(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMVisibleChanged(TMessage& m);
  void CMCursorChanged(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);

  std::unique_ptr<TcxScreenCanvas> FScreenCanvas;
  TcxControlBorder FBorderStyle = cxcbNone;
  bool FCalculatingScrollBarsParams = false;
  std::unique_ptr<TcxCanvas> FCanvas;
  TCursor FRememberedCursor = crDefault;
  std::unique_ptr<TcxDragAndDropObject> FDragAndDropObject;
  TcxDragAndDropObjectClass FDragAndDropObjectClass = nullptr;
  TCursor FDragAndDropPrevCursor = crDefault;
  TcxDragAndDropPhase FDragAndDropPhase = dndNone;
  bool FFinishingDragAndDrop = false;
  std::vector<IcxControlFontListener*> FFontListeners;
  TcxControlScrollBar* FHScrollBar = nullptr;
  bool FHScrollBarVisible = false;
  bool FVScrollBarVisible = false;
  bool FScrollBarsStable = false;
  TcxWantedKeys FKeys;
  std::vector<TcxControl**> FFreeGuards;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TObject* FMouseCaptureObject = nullptr;
  TPoint FMouseDownPos;
  TScrollStyle FScrollBars = ssBoth;
  TcxSizeGrip* FSizeGrip = nullptr;
  bool FUpdatingScrollBars = false;
  TcxControlScrollBar* FVScrollBar = nullptr;
};

// A non-visual component that belongs to a TcxControl (grid levels and
// views in other parts of the family).
class TcxControlChildComponent : public TcxComponent {
  DECLARE_CLASS(TcxControlChildComponent, TcxComponent)
public:
  // With assignOwner the control's owner owns it; else nobody does.
  TcxControlChildComponent(TcxControl* control, bool assignOwner = true);
  explicit TcxControlChildComponent(TComponent* owner);
  ~TcxControlChildComponent() override;
  TcxControl* Control() const { return FControl; }
  virtual bool IsDestroying() const;
  virtual void SetControl(TcxControl* value) { FControl = value; }
  bool GetIsLoading() const;
  bool HasParent() const override { return FControl != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

private:
  TcxControl* FControl = nullptr;
};

// Tells every registered control with a window when the system's
// scroll-bar metrics change.
class TcxSettingsController : public TObject {
  DECLARE_CLASS(TcxSettingsController, TObject)
public:
  TcxSettingsController();
  ~TcxSettingsController() override;
  void AddControl(TcxControl* control);
  void RemoveControl(TcxControl* control);
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  HWND Window() const { return FWindow; }

protected:
  virtual void MainWndProc(TMessage& m);

private:
  std::vector<TcxControl*> FControls;
  HWND FWindow = nullptr;
};

// Made on first use, freed at shut-down.
TcxSettingsController* cxGetSettingsController();
void cxFinalizeSettingsController();

}  // namespace tarnel::lookandfeel
