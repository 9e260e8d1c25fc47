// Forms: top-level windows with a border style, a place on the screen, an
// active control that keeps the focus while the form is inactive, key
// preview, closing with OnCloseQuery and OnClose, modal showing with a modal
// result, and creation from the form resource named after the class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/wincontrol.h"

class TIcon;
class TMainMenu;
class TMenuItem;

enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStateItem : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;
enum TTileMode : uint8_t { tbHorizontal, tbVertical };
DECLARE_ENUM_INFO(TFormStyle)
DECLARE_ENUM_INFO(TPosition)
DECLARE_ENUM_INFO(TWindowState)
DECLARE_ENUM_INFO(TCloseAction)
DECLARE_ENUM_INFO(TBorderIcon)
DECLARE_ENUM_INFO(TTileMode)

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = TEventHandler<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEventHandler<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = TEventHandler<void(TMessage& Msg, bool& Handled)>;

// Tag for the constructor of a form that has no form resource.
struct TCreateNew {};

// A form is made in two steps because its resource binds events to the
// methods of the most derived class, which a C++ base constructor cannot
// reach: construct it, then AfterConstruction reads the resource named
// after the class (and its ancestors'), registers the form for references
// from other forms, and runs OnCreate. CreateForm and Create<T> do both;
// a form made with plain `new` and shown without them raises
// EInvalidOperation naming its class. TCreateNew forms read no resource.
class TCustomForm : public TWinControl {
  DECLARE_CLASS(TCustomForm, TWinControl)
public:
  explicit TCustomForm(TComponent* owner);
  TCustomForm(TComponent* owner, TCreateNew);
  ~TCustomForm() override;

  // Reads the form resource and runs OnCreate. Raises EResNotFound
  // "Resource <class> not found" for a class that has none, and the
  // reader's errors for a broken one.
  virtual void AfterConstruction();
  // Hides a shown form (OnHide) and runs OnDestroy while the whole form
  // still exists; Free, Release and the application call it before
  // deleting a form. A form deleted directly skips both.
  virtual void BeforeDestruction();
  // BeforeDestruction, then delete.
  void Free();
  // Constructs and initialises a form of class T (see the class comment).
  template <class T, class... Args>
  static T* Create(TComponent* owner, Args&&... args) {
    std::unique_ptr<T> form(new T(owner, std::forward<Args>(args)...));
    form->AfterConstruction();
    return form.release();
  }

  // --- Showing and closing ------------------------------------------------------
  void Show();
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free
  // (later, through Release), minimise or nothing. Closing the main form
  // ends the application; closing a modal form sets ModalResult to mrCancel.
  void Close();
  // OnCloseQuery; false keeps the form open.
  virtual bool CloseQuery();
  // Frees the form once the messages queued for it are handled.
  void Release();
  // Shows the form with the other windows disabled and handles messages
  // until ModalResult is set (or the application terminates: mrCancel).
  // Raises EInvalidOperation "Cannot make a visible window modal".
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  bool Active() const { return FActive; }
  TFormState FormState() const { return FFormState; }

  // --- Settings -----------------------------------------------------------------------
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState value);
  // The form sees key messages of its controls first (OnKeyDown,
  // OnKeyPress, OnKeyUp).
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  const std::string& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const std::string& value) { FHelpFile = value; }
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* value);
  // The screen resolution the form was designed at; with Scaled the form
  // is scaled to the screen's when it is read.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool value) { FScaled = value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int value) { FTextHeight = value; }
  TCanvas* Canvas() const;

  // --- Menus and multiple documents --------------------------------------------------
  // The menu bar. An MDI child shows no menu bar of its own: while it is
  // the active child its menu, when AutoMerge is set, is merged into the
  // frame's (GroupIndex decides where, see TMainMenu).
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* value);
  // An fsMDIForm's menu item whose sub-menu lists the MDI children.
  TMenuItem* WindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TMenuItem* value);
  // How Tile arranges the children.
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode value) { FTileMode = value; }
  // The MDI client window of an fsMDIForm, which holds the children; made
  // with the form's window (nullptr before, and for other styles). It lies
  // in the client area that aligned controls leave free.
  HWND ClientHandle() const { return FClientHandle; }
  // The frame's active MDI child (nullptr for none and for other forms).
  TCustomForm* ActiveMDIChild();
  // The frame's MDI children, topmost (the active one) first.
  int MDIChildCount();
  // Raises EListError for an index out of range.
  TCustomForm* MDIChildren(int index);
  // Arranging the children (nothing for a form that is no frame).
  void Cascade();
  void Tile();
  void ArrangeIcons();
  // Activates the next (the one below the active one) or the previous child.
  void Next();
  void Previous();

  // --- Focus ------------------------------------------------------------------------------
  // The control that has (or gets, when the form is activated) the focus.
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window"
  // for a control that is not on this form or cannot take the focus.
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Called when a control of the form receives the focus: CM_EXIT to the
  // controls left, CM_ENTER to those entered, CM_FOCUSCHANGED to all.
  bool SetFocusedControl(TWinControl* control);
  // Forgets a control (and what it contains) as active or focused control.
  void DefocusControl(TWinControl* control, bool removing);
  TWinControl* FocusedControl() const { return FFocusedControl; }

  // --- Keys and actions ---------------------------------------------------------------
  // OnShortCut, then the form's action lists.
  virtual bool IsShortCut(TMessage& keyMessage);
  // Updates the actions of the form's visible controls and menus.
  void UpdateActions();

  // While the form is read the client size is kept and applied once the
  // form is loaded (the border style may still change until then).
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  // Visible = True in a form resource shows the form once it is created.
  void SetFormVisible(bool value);
  TRect GetClientRect() override;
  void DefaultHandler(TMessage& message) override;

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetParent(TWinControl* value) override;
  bool CanFocus() override;
  void SetFocus() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  THelpEvent OnHelp;
  TShortCutEvent OnShortCut;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void CreateWindowHandle(const TCreateParams& params) override;
  void DestroyWindowHandle() override;
  void AlignControls(TControl* control, TRect& rect) override;
  void PaintWindow(HDC dc) override;
  virtual void Paint();
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  void VisibleChanging() override;

private:
  // Leaves the focused control of a form still shown when the program ends.
  friend class TApplication;
  void Init();
  void SetActive(bool value);
  void SetWindowFocus();
  void CloseModal();
  void LeaveFocusedControl();
  void ReenterFocusedControl();
  void PlaceOnFirstShow();
  HWND OwnerWindow();
  void CheckInitialized();
  void WMActivate(TMessage& m);
  void WMActivateApp(TMessage& m);
  void WMClose(TMessage& m);
  void WMHelp(TMessage& m);
  void WMPaint(TMessage& m);
  void WMGetMinMaxInfo(TMessage& m);
  void CMShowingChanged(TMessage& m);
  void CMDialogKey(TMessage& m);
  void CMActivate(TMessage& m);
  void CMDeactivate(TMessage& m);
  void CMRelease(TMessage& m);
  void CMActionExecute(TMessage& m);
  void CMActionUpdate(TMessage& m);
  void WMSize(TMessage& m);
  void WMCommand(TMessage& m);
  void WMInitMenuPopup(TMessage& m);
  void WMMDIActivate(TMessage& m);
  void WMQueryNewPalette(TMessage& m);
  void WMPaletteChanged(TMessage& m);

  // MDI: the frame of an MDI child; the menu bar shown in the window; the
  // active child's menu merged into the frame's.
  TCustomForm* MDIFrame() const;
  void CreateClientWindow();
  void ShowMDIChildState();
  void ShowMenu();
  void MergeActiveChildMenu();
  void SendToClient(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);

  HWND FClientHandle = nullptr;
  TMainMenu* FMenu = nullptr;
  TMenuItem* FWindowMenu = nullptr;
  TTileMode FTileMode = tbHorizontal;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TFormState FFormState;
  TModalResult FModalResult = mrNone;
  std::string FHelpFile;
  std::unique_ptr<TIcon> FIcon;
  std::unique_ptr<TControlCanvas> FCanvas;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  int FFocusCount = 0;
  int FClientWidth = -1;
  int FClientHeight = -1;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FScaled = true;
  bool FCreateNew = false;
  bool FInitialized = false;
  bool FDestroyRan = false;
  bool FPlaced = false;
};

class TForm : public TCustomForm {
  DECLARE_CLASS(TForm, TCustomForm)
public:
  using TCustomForm::TCustomForm;
};

// The form a control sits on (the control itself for a form), or nullptr.
TCustomForm* GetParentForm(TControl* control);
// As GetParentForm; raises EInvalidOperation "Control '<name>' has no
// parent window" when there is none.
TCustomForm* ValidParentForm(TControl* control);
