// Controls: the base of everything shown in a window. A control has bounds
// in its parent's client area, alignment and anchors, visibility, colour and
// font (optionally the parent's), a cursor, a hint, a popup menu, mouse and
// drag handling, an action link, and receives messages through Perform and
// its class's message table whether or not it has a window of its own.
// Windowless (graphic) controls paint on their parent's surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "platform/classes/shiftstate.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

class TFont;
class TWinControl;
class TPopupMenu;
class TBasicAction;
class TControlActionLink;
class TDragObject;
class TDragDockObject;
class TControl;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;

enum TControlStyleItem : uint8_t {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
  csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
  csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector, csActionClient,
  csMenuEvents, csNeedsBorderPaint, csParentBackground
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem : uint8_t {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing,
  csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csAligning
};
using TControlState = TSet<TControlStateItem>;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragKind : uint8_t { dkDrag, dkDock };
// The border of windowed controls and forms; controls use bsNone and bsSingle.
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
// Reading order of a control's text; the right-to-left modes are kept and
// answered, the layout itself stays left-to-right.
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

DECLARE_ENUM_INFO(TAlign)
DECLARE_ENUM_INFO(TAnchorKind)
DECLARE_ENUM_INFO(TControlStyleItem)
DECLARE_ENUM_INFO(TControlStateItem)
DECLARE_ENUM_INFO(TMouseButton)
DECLARE_ENUM_INFO(TDragMode)
DECLARE_ENUM_INFO(TDragState)
DECLARE_ENUM_INFO(TDragKind)
DECLARE_ENUM_INFO(TFormBorderStyle)
DECLARE_ENUM_INFO(TBiDiMode)

// Cursors: negative numbers are the system's shapes, positive ones are
// registered by programs in Screen's cursor table.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = -22;
// Names of the system cursors ("crHourGlass") for streaming Cursor properties.
struct TIntegerIdents;
const TIntegerIdents& CursorIdentifiers();

using THelpContext = int32_t;

using TMouseEvent = TEventHandler<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEventHandler<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    TEventHandler<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
// The wheel turned away from the user (down) or towards them (up).
using TMouseWheelUpDownEvent = TEventHandler<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = TEventHandler<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = TEventHandler<void(TObject* Sender, wchar_t& Key)>;
using TDragOverEvent =
    TEventHandler<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEventHandler<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = TEventHandler<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TEventHandler<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDockEvent = TEventHandler<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TDockDropEvent = TEventHandler<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TDockOverEvent =
    TEventHandler<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TUnDockEvent = TEventHandler<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent =
    TEventHandler<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;
using TContextPopupEvent = TEventHandler<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

using TWndMethod = std::function<void(TMessage& message)>;

// The shift state of a mouse message's key flags (MK_*) plus the Alt key.
TShiftState MouseFlagsToShiftState(uintptr_t keys);
// The shift state of a key message: Shift and Ctrl as the keyboard state
// has them, Alt from the message's key data.
TShiftState KeyDataToShiftState(intptr_t keyData);
// The modifier keys and buttons now down.
TShiftState KeyboardStateToShiftState();
// The part of a hint before "|" (or all of it), and the part after.
std::string GetShortHint(std::string_view hint);
std::string GetLongHint(std::string_view hint);
// True when `caption` marks the character of virtual key `key` as its
// accelerator with "&" (case-insensitive; "&&" is a literal ampersand).
bool IsAccel(unsigned key, std::string_view caption);

// A canvas on a control: the control's window, or for a windowless control
// its part of the parent's window, clipped to the control. The device
// context is taken on first use and given back by FreeHandle (the
// application does so when it goes idle, and a control whose window goes
// does it at once).
class TControlCanvas : public TCanvas {
  DECLARE_CLASS(TControlCanvas, TCanvas)
public:
  TControlCanvas();
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* value);
  // Gives back the device context taken by the canvas itself.
  void FreeHandle();
  // Paints with a device context that someone else owns (a WM_PAINT DC).
  void Attach(HDC dc);
  void Detach();
  // Frees the device contexts every control canvas holds.
  static void FreeDeviceContexts();
  static void FreeDeviceContextsOf(TControl* control);

protected:
  void CreateHandle() override;

private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// Locks a control canvas and attaches a device context someone else owns
// for the life of the object; detaches and unlocks however the scope ends.
class TControlCanvasScope {
public:
  TControlCanvasScope(TControlCanvas& canvas, HDC dc) : FCanvas(canvas) {
    canvas.Lock();
    canvas.Attach(dc);
  }
  ~TControlCanvasScope() {
    FCanvas.Detach();
    FCanvas.Unlock();
  }
  TControlCanvasScope(const TControlCanvasScope&) = delete;
  TControlCanvasScope& operator=(const TControlCanvasScope&) = delete;

private:
  TControlCanvas& FCanvas;
};

// The smallest and largest size a control may take (0: no limit); the
// control's bounds are kept inside them.
class TSizeConstraints : public TPersistent {
  DECLARE_CLASS(TSizeConstraints, TPersistent)
public:
  explicit TSizeConstraints(TControl* control) : FControl(control) {}
  void Assign(TPersistent* source) override;
  // Negative values raise EInvalidOperation naming the control; a minimum
  // above the maximum raises the maximum with it, and the other way round.
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  // The width and height clamped to the limits.
  void Apply(int& width, int& height) const;

private:
  void Check(int value, const char* name) const;
  void Changed();
  TControl* FControl;
  int FMaxHeight = 0;
  int FMaxWidth = 0;
  int FMinHeight = 0;
  int FMinWidth = 0;
};

// The base of everything placed on a form: bounds in the parent's client
// coordinates, alignment and anchors, visibility, enabled state, caption,
// colour and font (taken from the parent while ParentColor/ParentFont), mouse
// and drag events, hints and pop-up menus. A control without a window of its
// own (a graphic control) paints on its parent's canvas. A control is in its
// parent's list exactly while it has that parent, and leaves it before it is
// destroyed.
class TControl : public TComponent {
  DECLARE_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // --- Parent and streaming ------------------------------------------------
  TWinControl* Parent() const { return FParent; }
  // Raises EInvalidOperation for itself or one of its own children as parent.
  virtual void SetParent(TWinControl* value);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  // Reading a form places a control on its parent; a parent that is not a
  // windowed control raises EInvalidOperation naming both.
  void SetParentComponent(TComponent* value) override;
  void SetName(const std::string& value) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  // --- Bounds: the parent's client coordinates -------------------------------
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  // Negative sizes are taken as 0.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect GetClientRect();
  TRect ClientRect() { return GetClientRect(); }
  int ClientWidth() { return GetClientRect().Width(); }
  int ClientHeight() { return GetClientRect().Height(); }
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  virtual void SetClientSize(int width, int height);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(const TPoint& p);
  TPoint ScreenToClient(const TPoint& p);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* value);

  // --- Looks and state --------------------------------------------------------
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show();
  void Hide();
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor value) { FDragCursor = value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext value) { FHelpContext = value; }
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle value) { FControlStyle = value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState value) { FControlState = value; }

  // Caption and Text are the same text (the window text of a windowed
  // control); descendants publish the one that fits them.
  std::string GetText();
  void SetText(const std::string& value);
  std::string Caption() { return GetText(); }
  void SetCaption(const std::string& value) { SetText(value); }
  std::string Text() { return GetText(); }
  int GetTextLen();

  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  TControlActionLink* ActionLink() const { return FActionLink.get(); }

  // --- Messages ----------------------------------------------------------------
  // Sends a message through WindowProc (WndProc unless replaced) and returns
  // its result. Works for windowless controls and controls without a window.
  intptr_t Perform(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
  // Passes a message (and its result) through WindowProc.
  void PerformMessage(TMessage& message);
  // The entry point of every message; replace it to watch or change a
  // control's messages, calling the previous one for the rest.
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& message);
  void DefaultHandler(TMessage& message) override;

  // --- Painting --------------------------------------------------------------------
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool topMost);
  // A device context for drawing on the control (see TControlCanvas).
  virtual HDC GetDeviceContext(HWND& window);

  // --- Mouse, clicks and dragging --------------------------------------------------
  bool MouseCapture();
  void SetMouseCapture(bool value);
  virtual void Click();
  virtual void DblClick();
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode value) { FDragMode = value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind value) { FDragKind = value; }
  // Starts dragging this control: at once, or once the mouse has moved
  // `threshold` pixels (-1: the system's drag threshold).
  void BeginDrag(bool immediate, int threshold = -1);
  void EndDrag(bool drop);
  bool Dragging() const;
  // The target's side of a drop: fires OnDragDrop.
  virtual void DragDrop(TObject* source, int x, int y);

  // --- Docking (see docking.h) ------------------------------------------------------
  // The dock site the control is docked in, or nullptr.
  TWinControl* HostDockSite() const { return FHostDockSite; }
  // Docks the control into `site` beside `dropControl` (alLeft/alTop
  // before it, alRight/alBottom after it, alNone at the end); false when
  // the site it leaves refuses (OnUnDock). Raises EInvalidOperation when
  // `site` is missing, no dock site, or the control itself or inside it.
  bool ManualDock(TWinControl* site, TControl* dropControl = nullptr, TAlign controlSide = alNone);

  // The palette the control draws with (its picture's), realised when the
  // form's palette changes; nullptr for none.
  virtual HPALETTE GetPalette() { return nullptr; }
  // Realises GetPalette in the control's device context (in the
  // background unless `foreground`) and repaints when that changed colours;
  // true when the control has a palette.
  virtual bool PaletteChanged(bool foreground);

  // --- Actions -------------------------------------------------------------------------
  // Lets the action update this control (called when the application idles).
  virtual void InitiateAction();

  // Multiplies bounds and font size by m / d.
  void ScaleBy(int m, int d);

  // --- Events ------------------------------------------------------------------------------
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  // OnMouseWheel first; when it leaves the turn unhandled, OnMouseWheelDown
  // (negative delta) or OnMouseWheelUp (positive delta).
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;

  // Used by the parent's alignment and the drag machinery.
  void UpdateAnchorRules();
  void DoAnchoring(const TRect& parentClient);
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DoEndDrag(TObject* target, int x, int y);
  virtual void DoStartDrag(TDragObject*& dragObject);
  virtual void DoStartDock(TDragDockObject*& dragObject);
  virtual void DoEndDock(TObject* target, int x, int y);
  // Takes over the action's caption, hint, enabled state and so on; with
  // checkDefaults only where the control still has its default value.
  virtual void ActionChange(TObject* sender, bool checkDefaults);

protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  virtual void DoContextPopup(TPoint mousePos, bool& handled);
  virtual void Resize();
  virtual void ChangeScale(int m, int d);
  // Asks the parent to align its controls again (after Align, bounds or
  // visibility changed).
  virtual void RequestAlign();
  virtual void VisibleChanging() {}
  // Sets the bound fields without moving anything (a window that moved).
  void UpdateBoundsRect(const TRect& r);
  void InvalidateControl(bool isVisible, bool isOpaque);
  // Sends `msg` to this control's windowless and windowed children.
  virtual void NotifyControls(uint32_t msg) {}
  // Tells the parent's children of the change with CM_*CHANGED.
  void FontChanged(TObject* sender);
  bool IsColorStored() const { return !FParentColor; }
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsHintStored() const;
  bool IsEnabledStored() const;
  bool IsVisibleStored() const;
  bool IsHelpContextStored() const;
  // The text for streaming when no action supplies it.
  bool IsCaptionStored() const;
  // The action link class a control makes for its Action.
  virtual TControlActionLink* CreateActionLink();

  TColor FColor = clWindow;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  std::string FText;  // the text of a control without a window
  bool FVisible = true;

private:
  friend class TWinControl;
  friend struct TDockingAccess;
  friend class TControlActionLink;
  friend class TSizeConstraints;
  void SetParentField(TWinControl* value) { FParent = value; }
  void CheckNewParent(TWinControl* value);
  void DoMouseDown(TMessage& m, TMouseButton button, TShiftState extra);
  void DoMouseUp(TMessage& m, TMouseButton button);

  void WMLButtonDown(TMessage& m);
  void WMRButtonDown(TMessage& m);
  void WMMButtonDown(TMessage& m);
  void WMLButtonDblClk(TMessage& m);
  void WMRButtonDblClk(TMessage& m);
  void WMMButtonDblClk(TMessage& m);
  void WMMouseMove(TMessage& m);
  void WMLButtonUp(TMessage& m);
  void WMRButtonUp(TMessage& m);
  void WMMButtonUp(TMessage& m);
  void WMMouseWheel(TMessage& m);
  void WMCancelMode(TMessage& m);
  void WMWindowPosChanged(TMessage& m);
  void WMContextMenu(TMessage& m);
  void CMVisibleChanged(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMParentFontChanged(TMessage& m);
  void CMParentColorChanged(TMessage& m);
  void CMParentShowHintChanged(TMessage& m);
  void CMParentBiDiModeChanged(TMessage& m);
  void CMHitTest(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMMouseWheel(TMessage& m);
  void CMHintShow(TMessage& m);
  void CMDrag(TMessage& m);

  TWinControl* FParent = nullptr;
  TWinControl* FHostDockSite = nullptr;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  struct TAnchorRules {
    bool Valid = false;
    TRect Bounds;
    int ParentWidth = 0;
    int ParentHeight = 0;
  } FAnchorRules;
  bool FEnabled = true;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FUpdatingParentFont = false;
  bool FParentBiDiMode = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  std::unique_ptr<TSizeConstraints> FConstraints;
  std::unique_ptr<TFont> FFont;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  std::string FHint;
  TPopupMenu* FPopupMenu = nullptr;
  THelpContext FHelpContext = 0;
  std::unique_ptr<TControlActionLink> FActionLink;
};

// A control without a window of its own that paints on its parent's
// surface through Paint.
class TGraphicControl : public TControl {
  DECLARE_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const;

protected:
  virtual void Paint() {}

private:
  void WMPaint(TMessage& m);
  std::unique_ptr<TControlCanvas> FCanvas;
};
