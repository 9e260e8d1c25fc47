// Windowed controls: a control with a window of its own, made on first need
// from CreateParams and rebuilt by RecreateWnd, holding child controls that
// it aligns, paints (the windowless ones) and lets the user tab through.
// Every window we make goes through one window procedure that finds its
// control in a handle map; system window classes ("BUTTON", "EDIT", the
// common controls) are used by subclassing them under the control's class
// name (CreateSubClass), so that their messages pass through WndProc first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/control.h"

class TBrush;
class TCanvas;
class IDockManager;

// What CreateWindowEx and RegisterClassEx get; CreateParams fills it.
struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  // The window class: style bits (CS_*), extra bytes, icon and cursor.
  uint32_t ClassStyle = 0;
  int ClassExtra = 0;
  int WindowExtra = 0;
  void* Icon = nullptr;
  // The procedure the window's messages end in when the control does not
  // handle them: DefWindowProcW, or a subclassed system class's own.
  void* DefaultProc = nullptr;
  // Registered on first use; the control's class name unless set.
  std::wstring WinClassName;
};

// The input method a control asks for while it has the focus (far-east
// keyboards); imDontCare leaves it as the user set it.
enum TImeMode : uint8_t {
  imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel
};
DECLARE_ENUM_INFO(TImeMode)
using TImeName = std::string;

// A push button that Enter or Escape can press on its form. The form asks
// its controls for the default button (Enter, while no other button has the
// focus) and the cancel button (Escape), and a focused button answers Enter
// itself. Buttons also learn through CM_FOCUSCHANGED which control got the
// focus, to show the default emphasis.
class IButtonControl {
public:
  virtual bool IsDefaultButton() const = 0;
  virtual bool IsCancelButton() const = 0;
  // Presses the button as a click would (its modal result goes to the form).
  virtual void PerformClick() = 0;

protected:
  ~IButtonControl() = default;
};

// A control with a window of its own, made on first need and destroyed
// and made again (RecreateWnd) without losing text or state. It owns the
// layout of its children (alignment, anchors, tab order, focus) and is the
// one place system messages enter: MainWndProc catches every exception a
// handler raises and hands it to the application's handler, so none crosses
// the window procedure.
class TWinControl : public TControl {
  DECLARE_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // --- The window --------------------------------------------------------------
  // Creates the window (and its parent's) when there is none; raises
  // EInvalidOperation "Control '<name>' has no parent window" without a
  // parent, and EOSError when Win32 refuses the window.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // A window not made by us to live in, for a control without a parent.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND value);
  // Destroys the window (keeping text and state) to be made again on need.
  void RecreateWnd();
  // Lets go of the window without destroying it, for an owner that must
  // keep it alive a while longer (Win32 ends a mouse capture, and a drag
  // begun in the window, when the window goes): the children's windows are
  // destroyed, the window gets its default procedure back (the system
  // class's own for a subclassed one), so none of its messages reach this
  // control any more, and is hidden. The caller destroys the returned
  // window; the control keeps its text and makes a new window on need.
  // nullptr when there was no window.
  HWND DetachHandle();
  // The procedure unhandled messages end in (see TCreateParams).
  void* DefWndProc() const { return FDefWndProc; }
  // The exception guard around WindowProc for messages from the system.
  void MainWndProc(TMessage& message);

  // --- Children ----------------------------------------------------------------------
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls[static_cast<size_t>(index)]; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // True for the control itself and everything inside it.
  bool ContainsControl(const TControl* control) const;
  // The child at a point of the client area, topmost first; windowless ones
  // only unless allowWinControls.
  TControl* ControlAtPos(const TPoint& p, bool allowDisabled, bool allowWinControls = false);
  // The child of that name, searched in nested windowed children too.
  TControl* FindChildControl(std::string_view name);
  // Sends a message to each child until one answers non-zero.
  void Broadcast(TMessage& message);
  void NotifyControls(uint32_t msg) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void Loaded() override;

  // --- Alignment ----------------------------------------------------------------------
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  // Positions the aligned and anchored children in the client area.
  void Realign();

  // --- Showing, focus and tab order ------------------------------------------------------
  // Visible here and in every parent up to a form or parent window.
  bool Showing() const { return FShowing; }
  virtual bool CanFocus();
  bool Focused();
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window"
  // (through the form) and "Control '<name>' has no parent window".
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // The position in the parent's tab list; -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int value);
  // The windowed children in tab order, each followed by its own. A child
  // that stands in for another (a control whose inner control has the
  // focus) rewrites its part of the list.
  virtual void GetTabOrderList(std::vector<TWinControl*>& list);
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent);
  // Focuses the next (or previous) control after `current`, wrapping round.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // --- Painting -------------------------------------------------------------------------
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Paints the control and its children into `dc` with the client area's
  // top-left corner at (x, y) (borders are drawn around it), without the
  // screen: what tests and picture exports see.
  void PaintTo(HDC dc, int x, int y);
  void PaintTo(TCanvas* canvas, int x, int y);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
  // The brush the background is erased with (the control's colour).
  TBrush* Brush();

  void SetBounds(int left, int top, int width, int height) override;
  TRect GetClientRect() override;
  TPoint ClientOrigin() override;
  void SetZOrder(bool topMost) override;
  HDC GetDeviceContext(HWND& window) override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void SetParent(TWinControl* value) override;
  // Makes `control` (a child) visible to the user: a notebook turns to its
  // page; the base asks its own parent.
  virtual void ShowControl(TControl* control);

  // --- Looks and input methods ---------------------------------------------------------
  // The input method wanted while the control has the focus and the name of
  // the input method to use. Kept and streamed for the forms that carry
  // them; the controls here leave the user's input method alone.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode value) { FImeMode = value; }
  const TImeName& ImeName() const { return FImeName; }
  void SetImeName(const TImeName& value) { FImeName = value; }
  // Whether the control shows its parent's background where it paints none
  // of its own: csParentBackground in ControlStyle. A change repaints.
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  void SetParentBackground(bool value);
  // The sunken 3-D look of bordered controls, taken from the parent while
  // ParentCtl3D. Setting Ctl3D clears ParentCtl3D; a change reaches the
  // control as CM_CTL3DCHANGED and its children as CM_PARENTCTL3DCHANGED.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool value);

  // --- Docking (see docking.h) --------------------------------------------------------
  // A dock site takes docked controls; with UseDockManager its dock
  // manager (CreateDockManager, made once both are set) lays them out.
  bool DockSite() const { return FDockSite; }
  void SetDockSite(bool value);
  bool UseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool value);
  IDockManager* DockManager() const { return FDockManager.get(); }
  // The controls docked here, in docking order.
  int DockClientCount() const { return static_cast<int>(FDockClients.size()); }
  TControl* DockClients(int index) const { return FDockClients.at(static_cast<size_t>(index)); }
  // The site's side of a dock: takes `source`'s control (from the site it
  // was in), gives it to the dock manager and fires OnDockDrop.
  virtual void DockDrop(TDragDockObject* source, int x, int y);
  // While a dock drag moves over the site: the manager places the dock
  // rectangle, then OnDockOver (accepting unless it says no).
  virtual void DockOver(TDragDockObject* source, int x, int y, TDragState state, bool& accept);
  // Asks the site whether `client` may leave it for `newTarget` (OnUnDock).
  virtual bool DoUnDock(TWinControl* newTarget, TControl* client);
  // Whether `client` may dock here from `mousePos` (screen): the site's
  // screen rectangle grown by 10 pixels, then OnGetSiteInfo.
  virtual void GetSiteInfo(TControl* client, TRect& influenceRect, TPoint mousePos, bool& canDock);

  TDockDropEvent OnDockDrop;
  TDockOverEvent OnDockOver;
  TUnDockEvent OnUnDock;
  TGetSiteInfoEvent OnGetSiteInfo;

  // --- Keys ------------------------------------------------------------------------------
  // The key path: CN_KEYDOWN (shortcuts, dialog keys), then WM_KEYDOWN with
  // the form's key preview before the control's own OnKeyDown.
  bool DoKeyDown(TMessage& message);
  bool DoKeyUp(TMessage& message);
  bool DoKeyPress(TMessage& message);
  // True when a popup menu of this control or its parents, or the form,
  // takes the key as a shortcut.
  bool IsMenuKey(TMessage& message);

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Passes a parent's notification about a child window (WM_COMMAND,
  // WM_NOTIFY, ...) to that child's control as CN_*; false when the window
  // is not one of our controls.
  static bool DoControlMsg(HWND control, TMessage& message);

protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  // Makes the window a subclass of a system class: its messages reach
  // WndProc first and end in the class's own procedure. Raises EOSError
  // for an unknown class.
  void CreateSubClass(TCreateParams& params, const wchar_t* className);

  virtual void AlignControls(TControl* control, TRect& rect);
  // The dock manager a dock site with UseDockManager gets: a TDockTree.
  virtual std::unique_ptr<IDockManager> CreateDockManager();
  // Lets a site drop its manager early in its destructor, while the parts
  // the manager hooked into are still whole.
  void FreeDockManager();
  bool PaletteChanged(bool foreground) override;
  virtual void AdjustClientRect(TRect& rect);
  void AlignControl(TControl* control);
  // Paints the window itself (the system class, or a custom control's
  // Paint) on `dc`.
  virtual void PaintWindow(HDC dc);
  // PaintTo's picture of a child window's non-client area on `dc`, whose
  // origin is the window's top-left corner: the usual edges of its styles.
  // A window that draws its own frame paints that instead.
  virtual void PaintNonClientTo(HDC dc);
  void PaintHandler(TMessage& message);
  void PaintControls(HDC dc, TControl* first);

  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(wchar_t& key);
  virtual void DoEnter();
  virtual void DoExit();
  void ChangeScale(int m, int d) override;
  void RequestAlign() override;
  // Tells the form to forget this control (or a child) as its focused one.
  void RemoveFocus(bool removing);
  // Re-evaluates Showing for this control and its children.
  void UpdateControlState();
  void UpdateShowing();
  // Loads children's bounds from their windows after a size change.
  void UpdateBounds();

private:
  friend class TControl;
  friend class TCustomForm;
  friend struct TWinControlAccess;
  friend struct TDockingAccess;
  void Insert(TControl* control);
  void Remove(TControl* control);
  void UpdateDockManager();
  bool UsesDockManager() const { return FDockManager && FDockSite && FUseDockManager; }
  bool IsControlMouseMsg(TMessage& message);
  void UpdateTabOrder(int value);
  void FixupTabList();
  TRect ClientRectWithoutWindow();

  void WMPaint(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMPrintClient(TMessage& m);
  void WMCommand(TMessage& m);
  void WMNotify(TMessage& m);
  void WMDrawItem(TMessage& m);
  void WMMeasureItem(TMessage& m);
  void WMDeleteItem(TMessage& m);
  void WMCompareItem(TMessage& m);
  void WMScroll(TMessage& m);
  void WMCtlColor(TMessage& m);
  void WMItemKey(TMessage& m);
  void WMSetFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMKeyDown(TMessage& m);
  void WMKeyUp(TMessage& m);
  void WMChar(TMessage& m);
  void WMSysKeyDown(TMessage& m);
  void WMSysChar(TMessage& m);
  void WMSize(TMessage& m);
  void WMMove(TMessage& m);
  void WMWindowPosChanged(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMContextMenu(TMessage& m);
  void WMMouseLeave(TMessage& m);
  void WMNCDestroy(TMessage& m);
  void CNKeyDown(TMessage& m);
  void CNKeyUp(TMessage& m);
  void CNChar(TMessage& m);
  void CNSysKeyDown(TMessage& m);
  void CNSysChar(TMessage& m);
  void CNCtlColor(TMessage& m);
  void CMEnter(TMessage& m);
  void CMExit(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMShowingChanged(TMessage& m);
  void CMVisibleChanged(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMShowHintChanged(TMessage& m);
  void CMSysColorChange(TMessage& m);
  void CMWinIniChange(TMessage& m);
  void CMCursorChanged(TMessage& m);
  void CMRecreateWnd(TMessage& m);
  void CMInvalidate(TMessage& m);
  void CMTextChanged(TMessage& m);
  void CMChildKey(TMessage& m);
  void CMCtl3DChanged(TMessage& m);
  void CMParentCtl3DChanged(TMessage& m);
  bool IsCtl3DStored() const { return !FParentCtl3D; }

  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  void* FDefWndProc = nullptr;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<IDockManager> FDockManager;
  std::vector<TControl*> FDockClients;
  int FAlignLevel = 0;
  int FTabOrder = -1;  // the wanted position while reading
  bool FShowing = false;
  bool FTabStop = false;
  bool FDockSite = false;
  bool FUseDockManager = false;
  bool FDoubleBuffered = false;
  bool FTrackingMouseLeave = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
};

// A windowed control that paints itself on its own canvas in Paint.
class TCustomControl : public TWinControl {
  DECLARE_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() const;

protected:
  virtual void Paint();
  void PaintWindow(HDC dc) override;

private:
  void WMPaint(TMessage& m);
  std::unique_ptr<TControlCanvas> FCanvas;
};

// The control that holds the mouse capture (a windowless one through its
// parent's window); nullptr when none of ours does.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// Our control for a window, or nullptr.
TWinControl* FindControl(HWND window);
// The control at a screen point: the windowed control under it or the
// windowless child of that control at the point.
TControl* FindDragTarget(const TPoint& screenPos, bool allowDisabled);
