// TCustomForm and TForm: creation from the form resource, window styles of
// the border styles, showing and placing, activation and focus, closing,
// the modal loop, dialog keys and action dispatch.
#include "platform/controls/forms.h"

#include <algorithm>
#include <exception>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/graphics/font.h"
#include "platform/graphics/icon.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Runs a top-level window from its form resource to its deletion. AfterConstruction reads the
// resource, raises OnCreate and then carries out a request to show that was held back meanwhile;
// BeforeDestruction hides the form and raises OnDestroy before the destructor takes the window
// down. Window styles are computed from the border, icon and form style settings whenever the
// window is made, so changing a border means making it again. FActiveControl is the control that
// should have the focus when the form is active, while FFocusedControl tracks which controls have
// been told they are entered; closing and focus changes keep the two in step. Dialog keys,
// shortcuts and actions are offered to a fixed sequence of takers until one accepts.
IMPLEMENT_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
IMPLEMENT_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
IMPLEMENT_ENUM_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
IMPLEMENT_ENUM_INFO(TCloseAction, "caNone", "caHide", "caFree", "caMinimize")
IMPLEMENT_ENUM_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
IMPLEMENT_ENUM_INFO(TTileMode, "tbHorizontal", "tbVertical")

namespace {

// The window styles of a form's settings.
void FormWindowStyles(TFormBorderStyle border, TBorderIcons icons, TFormStyle formStyle, DWORD& style,
                      DWORD& exStyle) {
  // Starts from styles common to all borders: neighbours and children are not painted over, and
  // WS_EX_CONTROLPARENT marks a window whose children take part in dialog navigation.
  style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  exStyle = WS_EX_CONTROLPARENT;
  switch (border) {
  case bsNone: style |= WS_POPUP; break;
  case bsSingle: style |= WS_CAPTION | WS_BORDER; break;
  case bsSizeable: style |= WS_CAPTION | WS_THICKFRAME; break;
  case bsDialog:
    style |= WS_POPUP | WS_CAPTION;
    exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    break;
  case bsToolWindow:
    style |= WS_CAPTION;
    exStyle |= WS_EX_TOOLWINDOW;
    break;
  case bsSizeToolWin:
    style |= WS_CAPTION | WS_THICKFRAME;
    exStyle |= WS_EX_TOOLWINDOW;
    break;
  }
  // A borderless window has no caption to carry the buttons, so its icon settings have no effect.
  if (border != bsNone) {
    if (icons.Contains(biSystemMenu)) style |= WS_SYSMENU;
    // Dialogs and tool windows have no minimise or maximise boxes.
    bool boxes = border != bsDialog && border != bsToolWindow && border != bsSizeToolWin;
    if (boxes && icons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
    if (boxes && icons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
    // Windows does not combine the help button with minimise or maximise boxes. A sizeable form
    // with all four icons therefore gets no help button, while a dialog with the same icons does,
    // because its boxes were already left out above.
    if (icons.Contains(biHelp) && icons.Contains(biSystemMenu) &&
        (border == bsDialog || !(icons.Contains(biMinimize) || icons.Contains(biMaximize))))
      exStyle |= WS_EX_CONTEXTHELP;
  }
  if (formStyle == fsStayOnTop) exStyle |= WS_EX_TOPMOST;
  if (formStyle == fsMDIChild) {
    // A document window inside the frame's client window.
    style &= ~static_cast<DWORD>(WS_POPUP);
    exStyle |= WS_EX_MDICHILD;
  }
}

// Keep is the modal form's own window. Windows lists just those the callback disabled, so that one
// already disabled beforehand is not enabled by mistake when the modal loop ends.
struct TDisabledWindows {
  HWND Keep;
  std::vector<HWND> Windows;
};

// Called for the thread's top-level windows. Hidden and already disabled ones are passed over, and
// TRUE asks for the next window.
BOOL CALLBACK DisableWindow(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<TDisabledWindows*>(param);
  if (window != state->Keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
    state->Windows.push_back(window);
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

} // namespace

TCustomForm* GetParentForm(TControl* control) {
  while (control && control->Parent()) control = control->Parent();
  // The climb ends at the outermost control. If that is not a form, or control was null to begin
  // with, the cast gives null.
  return dynamic_cast<TCustomForm*>(control);
}

// For callers that cannot go on without a form: the exception names the control, or gives an empty
// name for a null one.
TCustomForm* ValidParentForm(TControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (!form) throw EInvalidOperation("Control '" + (control ? control->Name() : std::string()) + "' has no parent window");
  return form;
}

// Declares what a form resource can set and which method answers which window message. A handler
// bound here replaces the TWinControl one for that message; those that still need it pass the
// message on with DispatchFrom.
IMPLEMENT_PUBLISHED_CLASS(TCustomForm) {
  p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  p.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption).Stored(&TCustomForm::IsCaptionStored);
  // The client size is written to the resource and the outer size below is not. A form thus keeps
  // its inner area on a system whose borders or caption have another thickness.
  p.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).NoDefault();
  p.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).NoDefault();
  p.Redeclare("Width").Stored(false);
  p.Redeclare("Height").Stored(false);
  p.Redeclare("Color").Default(clBtnFace);
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("ParentFont").Default(false);
  p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  p.Property("HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile);
  p.Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
  p.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch).NoDefault();
  p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  p.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  p.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight).NoDefault();
  p.Property("TileMode", &TCustomForm::TileMode, &TCustomForm::SetTileMode).Default(tbHorizontal);
  // Goes through SetFormVisible, not SetVisible, so that reading the resource cannot show a
  // half-built form.
  p.Property("Visible", &TCustomForm::Visible, &TCustomForm::SetFormVisible).Default(false);
  p.Property("WindowMenu", &TCustomForm::WindowMenu, &TCustomForm::SetWindowMenu);
  p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  p.Event("OnActivate", &TCustomForm::OnActivate);
  p.Event("OnClose", &TCustomForm::OnClose);
  p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  p.Event("OnCreate", &TCustomForm::OnCreate);
  p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  p.Event("OnDestroy", &TCustomForm::OnDestroy);
  p.Event("OnHelp", &TCustomForm::OnHelp);
  p.Event("OnHide", &TCustomForm::OnHide);
  p.Event("OnPaint", &TCustomForm::OnPaint);
  p.Event("OnShortCut", &TCustomForm::OnShortCut);
  p.Event("OnShow", &TCustomForm::OnShow);

  p.Message<&TCustomForm::WMActivate>(WM_ACTIVATE);
  p.Message<&TCustomForm::WMActivateApp>(WM_ACTIVATEAPP);
  p.Message<&TCustomForm::WMClose>(WM_CLOSE);
  p.Message<&TCustomForm::WMHelp>(WM_HELP);
  p.Message<&TCustomForm::WMPaint>(WM_PAINT);
  p.Message<&TCustomForm::WMGetMinMaxInfo>(WM_GETMINMAXINFO);
  p.Message<&TCustomForm::WMSize>(WM_SIZE);
  p.Message<&TCustomForm::WMCommand>(WM_COMMAND);
  p.Message<&TCustomForm::WMInitMenuPopup>(WM_INITMENUPOPUP);
  p.Message<&TCustomForm::WMMDIActivate>(WM_MDIACTIVATE);
  p.Message<&TCustomForm::WMQueryNewPalette>(WM_QUERYNEWPALETTE);
  p.Message<&TCustomForm::WMPaletteChanged>(WM_PALETTECHANGED);
  p.Message<&TCustomForm::CMShowingChanged>(CM_SHOWINGCHANGED);
  p.Message<&TCustomForm::CMDialogKey>(CM_DIALOGKEY);
  p.Message<&TCustomForm::CMActivate>(CM_ACTIVATE);
  p.Message<&TCustomForm::CMDeactivate>(CM_DEACTIVATE);
  p.Message<&TCustomForm::CMRelease>(CM_RELEASE);
  p.Message<&TCustomForm::CMActionExecute>(CM_ACTIONEXECUTE);
  p.Message<&TCustomForm::CMActionUpdate>(CM_ACTIONUPDATE);
}

IMPLEMENT_CLASS(TForm)

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) { Init(); }

// For forms built in code without a resource. FCreateNew makes AfterConstruction skip the reading,
// and FInitialized satisfies CheckInitialized when the window is made.
TCustomForm::TCustomForm(TComponent* owner, TCreateNew) : TWinControl(owner) {
  Init();
  FCreateNew = true;
  FInitialized = true;
}

// Bounds and visibility are written straight to the fields, since there is no window to move or
// hide yet.
void TCustomForm::Init() {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  SetParentColor(false);
  SetParentFont(false);
  SetColor(clBtnFace);
  FIcon = std::make_unique<TIcon>();
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  // A form that reads no other value counts as designed for this screen, so Loaded finds nothing
  // to scale.
  if (Screen) FPixelsPerInch = Screen->PixelsPerInch();
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Marks the form as going away before anything else, so that focus messages sent while the
  // window is torn down are ignored by SetFocusedControl.
  Destroying();
  // The application and the screen let go of the form before its window is destroyed, so they no
  // longer list it while its last messages run.
  if (Application) Application->FormDestroyed(this);
  if (Screen) Screen->RemoveForm(this);
  RemoveRootComponent(this);
  // The window goes while the form's own handlers can still answer it.
  if (HandleAllocated()) DestroyHandle();
}

void TCustomForm::AfterConstruction() {
  // A resource form that has been set up already is left alone, so a second call does not read the
  // resource or raise OnCreate again.
  if (FInitialized && !FCreateNew) return;
  FInitialized = true;
  if (!FCreateNew) {
    // While this flag is set, SetFormVisible only notes the wish in fsVisible. It is removed on
    // failure as well.
    FFormState += fsCreating;
    try {
      TClass self = ClassType();
      // The two base classes have no resource of their own and start out empty. A derived class
      // must have one, or creation fails.
      if (self != &TForm::StaticClass() && self != &TCustomForm::StaticClass()) {
        TClass ancestor = self->InheritsFrom(&TForm::StaticClass()) ? &TForm::StaticClass() : &TCustomForm::StaticClass();
        if (!InitInheritedComponent(this, ancestor)) throw EResNotFound("Resource " + ClassName() + " not found");
      }
      AddRootComponent(this);
    } catch (...) {
      FFormState -= fsCreating;
      throw;
    }
    FFormState -= fsCreating;
  }
  // OnCreate runs after the components have been read and before the form is shown, so a handler
  // can use the controls and change them unseen.
  DoCreate();
  // Documents are always shown.
  if (FFormStyle == fsMDIChild) FFormState += fsVisible;
  if (FFormState.Contains(fsVisible)) {
    // The pending request is cleared before it is carried out, so it cannot be applied twice.
    FFormState -= fsVisible;
    SetVisible(true);
  }
}

void TCustomForm::BeforeDestruction() {
  // Free and a direct call may both come here; the flag keeps OnDestroy from being raised twice.
  if (FDestroyRan) return;
  FDestroyRan = true;
  // A form that goes away while shown hides first (OnHide), then OnDestroy;
  // a failing OnHide does not keep OnDestroy from running.
  std::exception_ptr failure;
  // Documents are left out because VisibleChanging refuses to hide them.
  if (Visible() && HandleAllocated() && FFormStyle != fsMDIChild) {
    try {
      Hide();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  Destroying();
  DoDestroy();
  if (failure) std::rethrow_exception(failure);
}

// The object is deleted even when OnHide or OnDestroy fails, and the exception then travels on. No
// member may be used after the delete.
void TCustomForm::Free() {
  try {
    BeforeDestruction();
  } catch (...) {
    delete this;
    throw;
  }
  delete this;
}

// Called from CreateParams, so a derived form made without its resource is stopped when it first
// needs a window instead of showing up empty.
void TCustomForm::CheckInitialized() {
  if (!FInitialized && ClassType() != &TForm::StaticClass() && ClassType() != &TCustomForm::StaticClass())
    throw EInvalidOperation("Form " + ClassName() +
                            " was not initialised: make it with CreateForm or TCustomForm::Create so that its form "
                            "resource is read");
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  FInitialized = true;
  // The size setters keep values here during reading, with -1 for a dimension the resource did not
  // give; that dimension falls back to the current one.
  if (FClientWidth >= 0 || FClientHeight >= 0) {
    int width = FClientWidth >= 0 ? FClientWidth : ClientWidth();
    int height = FClientHeight >= 0 ? FClientHeight : ClientHeight();
    FClientWidth = FClientHeight = -1;
    SetClientSize(width, height);
  }
  // A form designed at 96 pixels per inch and opened at 120 is scaled by 120/96, so a width of 320
  // becomes 400. This follows the client size because that size is in design pixels too.
  if (FScaled && Screen && FPixelsPerInch > 0 && FPixelsPerInch != Screen->PixelsPerInch()) {
    int designed = FPixelsPerInch;
    FPixelsPerInch = Screen->PixelsPerInch();
    ScaleBy(FPixelsPerInch, designed);
  }
}

// During reading the border style and the menu may not be known yet, and both affect how much
// larger the window is than its client area. The value waits for Loaded.
void TCustomForm::SetClientWidth(int value) {
  if (ComponentState().Contains(csReading)) {
    FClientWidth = value;
    return;
  }
  TControl::SetClientWidth(value);
}

// Deferred for the same reason as the width; here the menu line makes the difference.
void TCustomForm::SetClientHeight(int value) {
  if (ComponentState().Contains(csReading)) {
    FClientHeight = value;
    return;
  }
  TControl::SetClientHeight(value);
}

// AfterConstruction looks at the flag once the form is complete; a later change takes effect
// immediately.
void TCustomForm::SetFormVisible(bool value) {
  if (FFormState.Contains(fsCreating) || ComponentState().Contains(csReading)) {
    if (value)
      FFormState += fsVisible;
    else
      FFormState -= fsVisible;
    return;
  }
  SetVisible(value);
}

// With no window to ask, the client area is worked out from the styles the window would get, which
// lets layout run before creation.
TRect TCustomForm::GetClientRect() {
  if (HandleAllocated()) return TWinControl::GetClientRect();
  DWORD style, exStyle;
  FormWindowStyles(FBorderStyle, FBorderIcons, FFormStyle, style, exStyle);
  // Adjusting an empty rectangle yields the border thickness itself. A result of {-8, -31, 8, 8}
  // means 16 across and 39 down, so a form of 320 by 240 has a client area of 304 by 201.
  RECT frame{0, 0, 0, 0};
  // A menu bar takes its line off the client area too.
  AdjustWindowRectEx(&frame, style, FMenu && FFormStyle != fsMDIChild ? TRUE : FALSE, exStyle);
  return Rect(0, 0, std::max<int>(0, FWidth - (frame.right - frame.left)), std::max<int>(0, FHeight - (frame.bottom - frame.top)));
}

void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // Non-visual components first (menus, action lists, image lists), then
  // the controls placed on the form.
  if (root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      // Components that have a parent are controls; they come from the inherited call below and
      // would otherwise be reported twice.
      if (!c->HasParent()) proc(c);
    }
  TWinControl::GetChildren(proc, root);
}

// Null alone is accepted. GetParentForm depends on this, as it takes the outermost control to be
// the form.
void TCustomForm::SetParent(TWinControl* value) {
  if (value) throw EInvalidOperation("Form '" + Name() + "' cannot be placed on another control");
  TWinControl::SetParent(value);
}

// Clears whichever of the form's references points at the component being removed, so that none is
// left dangling. One component can match both FActiveControl and FFocusedControl.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FActiveControl) FActiveControl = nullptr;
  if (component == FFocusedControl) FFocusedControl = nullptr;
  if (component == FWindowMenu) FWindowMenu = nullptr;
  if (component == FMenu) {
    FMenu = nullptr;
    // Takes the removed menu off the window. A form that is itself being destroyed does without,
    // as its window is about to go.
    if (!ComponentState().Contains(csDestroying)) ShowMenu();
  }
}

TCanvas* TCustomForm::Canvas() const { return FCanvas.get(); }

// Takes over the picture; the icon object itself remains the one the form created in Init.
void TCustomForm::SetIcon(TIcon* value) { FIcon->Assign(value); }

// --- Window ------------------------------------------------------------------------

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The styles are computed in CreateParams, so a new border takes effect by making the window
  // again.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (FBorderIcons == value) return;
  FBorderIcons = value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (FFormStyle == value) return;
  // True when either the old or the new style belongs to MDI, since leaving it changes the kind of
  // window just as entering it does.
  bool mdi = value == fsMDIChild || value == fsMDIForm || FFormStyle == fsMDIChild || FFormStyle == fsMDIForm;
  bool loading = FFormState.Contains(fsCreating) || ComponentState().Contains(csReading) || !FInitialized;
  // A finished form needs a frame to move into right away. While loading the check is left to
  // CreateParams, because the main form may not be known yet.
  if (value == fsMDIChild && !loading) {
    TCustomForm* main = Application ? static_cast<TCustomForm*>(Application->MainForm()) : nullptr;
    if (!main || main == this || main->FFormStyle != fsMDIForm)
      throw EInvalidOperation("Cannot create form '" + Name() + "'. No MDI forms are currently active");
  }
  // Making the window again as something other than a frame would destroy the client window with
  // the documents in it.
  if (mdi && FFormStyle == fsMDIForm && MDIChildCount() > 0)
    throw EInvalidOperation("Form '" + Name() + "' cannot leave the MDI form style while it has MDI children");
  FFormStyle = value;
  // The window is a different kind of window now (frame, document, top level).
  if (mdi) {
    RecreateWnd();
    if (value == fsMDIChild && !loading) SetVisible(true);
    return;
  }
  // Between normal and stay-on-top the window stays the same; only its place among the topmost
  // windows changes, without moving, sizing or activating it.
  if (HandleAllocated())
    SetWindowPos(Handle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Nothing moves here. The value is used when the window is created and when the form is first
// shown.
void TCustomForm::SetPosition(TPosition value) { FPosition = value; }

void TCustomForm::SetWindowState(TWindowState value) {
  // For a form not showing, the state is merely remembered; CMShowingChanged applies it.
  if (FWindowState == value) return;
  FWindowState = value;
  if (HandleAllocated() && Showing() && FFormStyle == fsMDIChild) {
    ShowMDIChildState();
    return;
  }
  if (HandleAllocated() && Showing()) {
    // Indexed by the state, so the order must match TWindowState: normal, minimised, maximised.
    // SW_MINIMIZE also activates the next window, which suits a form the user is leaving.
    static const int commands[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(Handle(), commands[value]);
  }
}

HWND TCustomForm::OwnerWindow() {
  // Secondary forms are owned by the main form so that they stay above it
  // and share its task-bar button.
  if (Application) {
    TForm* main = Application->MainForm();
    if (main && main != this && !main->ComponentState().Contains(csDestroying)) return main->Handle();
  }
  return nullptr;
}

// Checks the form, lets TWinControl fill in the defaults and then replaces the parts that make the
// window a form.
void TCustomForm::CreateParams(TCreateParams& params) {
  CheckInitialized();
  TWinControl::CreateParams(params);
  DWORD style, exStyle;
  FormWindowStyles(FBorderStyle, FBorderIcons, FFormStyle, style, exStyle);
  // The disabled bit is the one piece of the inherited style that is kept; the rest comes from the
  // form's settings.
  params.Style = style | (params.Style & WS_DISABLED);
  params.ExStyle = exStyle;
  params.WndParent = OwnerWindow();
  if (FFormStyle == fsMDIChild) {
    TCustomForm* frame = MDIFrame();
    if (!frame || !frame->HandleAllocated() || !frame->FClientHandle)
      throw EInvalidOperation("Cannot create form '" + Name() + "'. No MDI forms are currently active");
    // A document belongs to the client window instead of the main form, and its unhandled messages
    // must go to the MDI child procedure for maximising and activation to work.
    params.WndParent = frame->FClientHandle;
    params.DefaultProc = reinterpret_cast<void*>(&DefMDIChildProcW);
  }
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
    params.X = CW_USEDEFAULT;
    params.Y = CW_USEDEFAULT;
  }
  params.ClassStyle = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // Must come before ShowMenu, which hands the bar to the client window if there is one and sets
  // it on the form directly if not.
  if (FFormStyle == fsMDIForm) CreateClientWindow();
  ShowMenu();
  if (!FIcon->Empty()) SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->Handle()));
}

void TCustomForm::DestroyWnd() {
  FActive = false;
  // The menu lets go of the window while that still exists; ShowMenu ties it to the next one.
  if (FMenu) FMenu->SetWindow(nullptr);
  TWinControl::DestroyWnd();
  // The client window went with the frame's.
  FClientHandle = nullptr;
}

void TCustomForm::WMPaint(TMessage& m) {
  // The flag is set for as long as TWinControl handles the painting and is taken off again even
  // when OnPaint throws.
  SetControlState(ControlState() + csCustomPaint);
  try {
    DispatchFrom(&TWinControl::StaticClass(), m);
  } catch (...) {
    SetControlState(ControlState() - csCustomPaint);
    throw;
  }
  SetControlState(ControlState() - csCustomPaint);
}

void TCustomForm::PaintWindow(HDC dc) {
  // Ties the form's canvas to this device context while Paint runs, so that drawing in OnPaint
  // lands in the current paint cycle.
  TControlCanvasScope scope(*FCanvas, dc);
  Paint();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// --- Showing ---------------------------------------------------------------------------

void TCustomForm::Show() {
  SetVisible(true);
  // A form that is visible already is still raised above the others.
  BringToFront();
}

void TCustomForm::PlaceOnFirstShow() {
  // Runs once in the life of the form, so a place the user chose survives hiding and showing
  // again.
  if (FPlaced) return;
  FPlaced = true;
  TRect area;
  switch (FPosition) {
  case poScreenCenter: area = Rect(0, 0, Screen->Width(), Screen->Height()); break;
  case poDesktopCenter: area = Screen->DesktopRect(); break;
  case poMainFormCenter:
  case poOwnerFormCenter: {
    // An owner that is not a form gives null. That case, the form itself and a form without a
    // window are all centred on the screen instead.
    TCustomForm* around = FPosition == poMainFormCenter ? static_cast<TCustomForm*>(Application->MainForm())
                                                        : dynamic_cast<TCustomForm*>(Owner());
    if (around && around != this && around->HandleAllocated())
      area = around->BoundsRect();
    else
      area = Rect(0, 0, Screen->Width(), Screen->Height());
    break;
  }
  // The remaining positions need no centring: the form stays where the design or the system put
  // it.
  default: return;
  }
  // A form of 320 by 240 in an area of 1920 by 1080 goes to 800, 420.
  int x = area.Left + (area.Width() - FWidth) / 2;
  int y = area.Top + (area.Height() - FHeight) / 2;
  // Keep the caption reachable on the monitor it lands on.
  TRect work = Screen->WorkAreaOf({x + FWidth / 2, y + FHeight / 2});
  // Only the left and top edges are held in. A form 1200 high on a screen of 1080 would start at
  // -60 and is moved to 0, so it runs off the bottom and keeps its caption.
  x = std::max(x, work.Left);
  y = std::max(y, work.Top);
  SetBounds(x, y, FWidth, FHeight);
}

// Turns a change of Showing into window calls. The form is placed and OnShow raised before the
// window appears, so changes made in the handler are not seen happening; OnHide likewise comes
// before the window disappears.
void TCustomForm::CMShowingChanged(TMessage&) {
  if (Showing()) {
    PlaceOnFirstShow();
    DoShow();
    if (FFormStyle == fsMDIChild) {
      ShowWindow(Handle(), SW_SHOW);
      ShowMDIChildState();
      if (TCustomForm* frame = MDIFrame()) {
        // The document is shown and given its state first, then made the active one; the window
        // list is refreshed last so that it includes it.
        frame->SendToClient(WM_MDIACTIVATE, reinterpret_cast<uintptr_t>(Handle()));
        // The window menu lists only the documents that show.
        frame->SendToClient(WM_MDIREFRESHMENU);
        if (frame->HandleAllocated()) DrawMenuBar(frame->Handle());
      }
    } else {
      // Indexed by FWindowState, so a state set before the form was shown takes effect here.
      static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
      ShowWindow(Handle(), commands[FWindowState]);
    }
    FFormState += fsShowing;
  } else {
    FFormState -= fsShowing;
    DoHide();
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
// The action is passed by reference: it arrives with the default for this form, and OnClose may
// replace it, with caNone to keep the form open.
void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// --- Closing ----------------------------------------------------------------------------

bool TCustomForm::CloseQuery() {
  // Without a handler the form may close; a handler sets the value to false to refuse.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form is not closed here. Setting the result makes the loop in ShowModal call
  // CloseModal, which does the asking.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  LeaveFocusedControl();
  // A document window cannot hide: it shrinks to an icon in the frame.
  TCloseAction action = caNone;
  try {
    if (CloseQuery()) {
      // Hiding is the default for an ordinary form, so it can be shown again later; deletion
      // happens only if OnClose asks for caFree.
      action = caHide;
      if (FFormStyle == fsMDIChild) action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
      DoClose(action);
    }
  } catch (...) {
    ReenterFocusedControl();
    throw;
  }
  if (action == caNone || action == caMinimize) ReenterFocusedControl();
  if (action == caNone) return;
  // For the main form, any action other than caNone ends the application; hiding or minimising is
  // not carried out.
  if (Application && static_cast<TCustomForm*>(Application->MainForm()) == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
  case caHide: Hide(); break;
  case caMinimize: SetWindowState(wsMinimized); break;
  case caFree: Release(); break;
  default: break;
  }
}

// A window that closes keeps its focus where it was, so no control of it
// hears that it is left: an open cell editor or a typed text not yet
// stored would go with the window. Closing tells each control from the
// focused one out that it is left, as a click on another control does, so
// the edit ends the same way. A refused value raises with its control
// still focused and not entered again, as after a refused move: entering
// would start its edit afresh and forget the text it refused.
void TCustomForm::LeaveFocusedControl() {
  if (!FFocusedControl || FFocusedControl == this || ComponentState().Contains(csDestroying)) return;
  // A handler that moves the focus ends the walk: its WM_SETFOCUS has set
  // the state.
  const int count = FFocusCount;
  while (FFocusedControl && FFocusedControl != this && count == FFocusCount) {
    TWinControl* leaving = FFocusedControl;
    // Moved to the parent before the message goes out, so a handler already finds the state as it
    // will be. For an edit in a panel the edit is left first, then the panel, and the walk stops
    // at the form.
    FFocusedControl = leaving->Parent();
    try {
      leaving->Perform(CM_EXIT);
    } catch (...) {
      // Restored only if no other focus change has happened in between; otherwise the newer state
      // stands.
      if (count == FFocusCount) FFocusedControl = leaving;
      throw;
    }
  }
}

// A form that stays open after all enters the control that holds the
// focus again, so that its focus state matches the window's and the next
// move away tells the control it is left.
void TCustomForm::ReenterFocusedControl() {
  // The focus may be in an inner window that has no control of its own, so the search climbs to
  // the first window that does. A control of another form ends it without any change.
  for (HWND window = GetFocus(); window; window = GetParent(window))
    if (TWinControl* holder = FindControl(window)) {
      if (holder != this && GetParentForm(holder) == this) SetFocusedControl(holder);
      return;
    }
}

// Posting lets the event handler that asked for this finish before the object is deleted; freeing
// at once would destroy the form under its own running code. Without a window there is no queue to
// post to.
void TCustomForm::Release() {
  if (HandleAllocated())
    PostMessageW(Handle(), CM_RELEASE, 0, 0);
  else
    Free();
}

// The object is gone when Free returns, so nothing may follow it.
void TCustomForm::CMRelease(TMessage&) { Free(); }

// The message goes no further, because the default handling would destroy the window without
// asking CloseQuery.
void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMQueryNewPalette(TMessage& m) {
  // The form comes to the front: its controls' palettes take the screen.
  m.Result = PaletteChanged(true) ? 1 : 0;
}

void TCustomForm::WMPaletteChanged(TMessage& m) {
  // The form's own change comes back as this message too; answering it would start another round.
  if (reinterpret_cast<HWND>(m.WParam) != Handle()) PaletteChanged(false);
}

// The default handler fills in the system's limits first, and the constraints then overwrite them.
// A constraint of 0 means no limit and leaves the system's value.
void TCustomForm::WMGetMinMaxInfo(TMessage& m) {
  DefaultHandler(m);
  auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
  TSizeConstraints* c = Constraints();
  if (!info) return;
  // Sizing the frame by hand stays within the constraints too.
  if (c->MinWidth() > 0) info->ptMinTrackSize.x = c->MinWidth();
  if (c->MinHeight() > 0) info->ptMinTrackSize.y = c->MinHeight();
  if (c->MaxWidth() > 0) info->ptMaxTrackSize.x = c->MaxWidth();
  if (c->MaxHeight() > 0) info->ptMaxTrackSize.y = c->MaxHeight();
}

// Called from the modal loop once a result is set. Setting the result back to mrNone keeps the
// dialog open; leaving it lets ShowModal finish and hide the form, which is why caHide needs no
// work here.
void TCustomForm::CloseModal() {
  bool left = false;
  try {
    TCloseAction action = caNone;
    // A dialog cancelled keeps nothing of an edit in progress.
    if (FModalResult != mrCancel) LeaveFocusedControl();
    // Tells the handler below where a failure came from. If leaving a control threw, that control
    // still counts as focused and must not be entered again; a later failure needs the re-entry.
    left = true;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    switch (action) {
    case caNone:
      FModalResult = mrNone;
      ReenterFocusedControl();
      break;
    case caFree: Release(); break;
    default: break;
    }
  } catch (...) {
    FModalResult = mrNone;
    if (left) ReenterFocusedControl();
    // The exception is reported here and not passed on, so a failing handler leaves the dialog
    // running.
    Application->HandleException(this);
  }
}

TModalResult TCustomForm::ShowModal() {
  // A visible window cannot turn modal, and a disabled one could not be used to end the loop.
  if (Visible() || !Enabled() || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A drag or an open menu in another window would hold on to the mouse while that window gets
  // disabled, so it is cancelled first.
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  if (Application) Application->CancelHint();
  FFormState += fsModal;
  HWND activeWindow = GetActiveWindow();
  // Asking for the handle creates the window if necessary, so that the enumeration can recognise
  // and spare it.
  TDisabledWindows disabled{Handle(), {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
  TModalResult result = mrNone;
  // Undoes the set-up on both ways out. After a normal end the list has been emptied already, so
  // what remains is the activation and the flag.
  auto restore = [&] {
    for (HWND w : disabled.Windows)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    FFormState -= fsModal;
  };
  try {
    Show();
    SendMessageW(Handle(), CM_ACTIVATE, 0, 0);
    // Cleared after Show, so a result set in OnShow does not end the dialog.
    FModalResult = mrNone;
    do {
      Application->HandleMessage();
      // An application that is shutting down ends the dialog as cancelled, without asking
      // CloseQuery.
      if (Application->Terminated())
        FModalResult = mrCancel;
      else if (FModalResult != mrNone)
        CloseModal();
    } while (FModalResult == mrNone);
    // Copied before the deactivation and hiding below, whose handlers could change the field.
    result = FModalResult;
    SendMessageW(Handle(), CM_DEACTIVATE, 0, 0);
    // If another window has become active by now, it keeps that place and the earlier one is not
    // brought back.
    if (GetActiveWindow() != Handle()) activeWindow = nullptr;
    // Re-enable the other windows before hiding, so that the system can
    // activate the one we came from.
    for (HWND w : disabled.Windows)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    disabled.Windows.clear();
    Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// --- Activation and focus ---------------------------------------------------------------

void TCustomForm::WMActivate(TMessage& m) {
  // Not passed on: the default would focus the form window itself instead
  // of its active control.
  SetActive(LOWORD(m.WParam) != WA_INACTIVE);
}

void TCustomForm::WMActivateApp(TMessage& m) {
  if (Application) Application->AppActivated(m.WParam != 0);
  DefaultHandler(m);
}

// Losing activation clears the flag but keeps FActiveControl, so the focus returns to the same
// control next time.
void TCustomForm::SetActive(bool value) {
  FActive = value;
  if (value) {
    // A form without an active control starts with the first control in tab order that is a tab
    // stop and can take the focus.
    if (!FActiveControl && !ComponentState().Contains(csDesigning))
      FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
  }
}

void TCustomForm::SetWindowFocus() {
  // A frame hands the focus on to its active document.
  if (FFormStyle == fsMDIForm)
    if (TCustomForm* child = ActiveMDIChild()) {
      child->SetWindowFocus();
      return;
    }
  // With no active control the form's own window takes the focus, so keys still arrive at the
  // form.
  HWND focus = FActiveControl ? FActiveControl->Handle() : Handle();
  if (focus) ::SetFocus(focus);
}

// Focusing a window activates the form it is in, and WM_ACTIVATE then sets FActive. An active form
// therefore has nothing left to do.
void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

// The TWinControl version stops short of the form and would accept a hidden one; this one asks the
// form itself.
bool TCustomForm::CanFocus() { return Visible() && Enabled(); }

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (FActiveControl == control) {
    // The control may have a new window since it took the focus (it or a
    // container of it was recreated): the old window took the focus with it.
    if (control && !ComponentState().Contains(csLoading) && FActive && control->HandleAllocated()) {
      HWND focus = GetFocus();
      if (focus != control->Handle() && !IsChild(control->Handle(), focus)) SetWindowFocus();
    }
    return;
  }
  // A control of another form, or the form itself, is refused at any time. While loading, CanFocus
  // is not asked, since visibility and enabling may not have been read yet.
  if (control &&
      (control == this || GetParentForm(control) != this ||
       (!ComponentState().Contains(csLoading) && !control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = control;
  // An inactive form only remembers the choice; SetActive moves the focus when its turn comes.
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

// On an active form SetActiveControl has moved the focus already. On an inactive one the control
// is recorded first, so that SetFocus then goes straight to it.
void TCustomForm::FocusControl(TWinControl* control) {
  bool wasActive = FActive;
  SetActiveControl(control);
  if (!wasActive) SetFocus();
}

// Brings the enter and exit state in line with a focus change that has happened. False means the
// change was cut short, because a handler moved the focus or this control is already being
// focused.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
  // Windows hand the focus round while a form or control goes away; what
  // is being destroyed must not become the screen's focus again.
  if (ComponentState().Contains(csDestroying) || control->ComponentState().Contains(csDestroying)) return true;
  // Numbers the focus changes. A caller that finds another number after sending a message knows
  // that a newer change has taken over.
  ++FFocusCount;
  FActiveControl = control != this ? control : nullptr;
  if (Screen) Screen->SetFocusState(this, control);
  // A handler can cause the same control to be focused again while its change is running; the
  // outer call finishes the work.
  if (control->ControlState().Contains(csFocusing)) return false;
  control->SetControlState(control->ControlState() + csFocusing);
  // The destructor clears the flag on the many early returns below and on an exception.
  struct TClearFocusing {
    TWinControl* Control;
    ~TClearFocusing() { Control->SetControlState(Control->ControlState() - csFocusing); }
  } clear{control};
  // A handler that moves the focus elsewhere ends this change.
  auto send = [this](TControl* target, uint32_t msg) {
    int count = FFocusCount;
    target->Perform(msg);
    return count == FFocusCount;
  };
  if (Screen && Screen->FFocusedForm != this) {
    if (TCustomForm* old = Screen->FFocusedForm) {
      // Cleared before the message goes out, so a nested focus change does not deactivate the old
      // form a second time.
      Screen->FFocusedForm = nullptr;
      if (!send(old, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!send(this, CM_ACTIVATE)) return false;
  }
  // A form with nothing entered yet starts from itself, so the walk below has a common container
  // to begin at.
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != control) {
    // Leaves controls upwards until one contains the new control. Going from E1 in panel P1 to E2
    // in panel P2, E1 and then P1 get CM_EXIT, and the form, which contains both, gets none.
    while (FFocusedControl && !FFocusedControl->ContainsControl(control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (!send(leaving, CM_EXIT)) return false;
    }
    // Enters the remaining containers from the outside in. In the same example, step first climbs
    // from E2 to P2, which gets CM_ENTER, and the next round reaches E2.
    while (FFocusedControl != control) {
      TWinControl* step = control;
      while (step->Parent() != FFocusedControl) step = step->Parent();
      FFocusedControl = step;
      if (!send(step, CM_ENTER)) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, ObjectParam(control));
  }
  return true;
}

// Called when a control loses its right to the focus. With removing set, FFocusedControl moves to
// the control's parent without CM_EXIT, as the control is on its way out. An active form then
// takes the focus itself instead of leaving it on a window about to go.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (removing && FFocusedControl && control->ContainsControl(FFocusedControl))
    FFocusedControl = control == this ? nullptr : control->Parent();
  if (FActiveControl && control->ContainsControl(FActiveControl)) {
    FActiveControl = nullptr;
    if (FActive && !ComponentState().Contains(csDestroying) && control != this && HandleAllocated())
      ::SetFocus(Handle());
  }
}

void TCustomForm::CMActivate(TMessage&) { Activate(); }

void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

// --- Keys --------------------------------------------------------------------------------

namespace {
// Searches depth first in child order and returns the first match. A button that is hidden or
// disabled, itself or through a container, fails CanFocus and is skipped, so another default
// button can take its place.
IButtonControl* FindButton(TWinControl* container, bool cancel) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(container->Controls(i));
    if (!w) continue;
    if (auto* b = dynamic_cast<IButtonControl*>(w))
      if ((cancel ? b->IsCancelButton() : b->IsDefaultButton()) && w->CanFocus()) return b;
    if (IButtonControl* found = FindButton(w, cancel)) return found;
  }
  return nullptr;
}
} // namespace

void TCustomForm::CMDialogKey(TMessage& m) {
  // GetKeyState is negative while a key is down, so 0 or more means that it is up: this branch
  // runs without Alt.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (m.WParam) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) >= 0) {
        // Shift reverses the direction. Ctrl+Tab does not come here; it is left to the controls
        // below.
        SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
        m.Result = 1;
        return;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // Arrow keys move among the siblings of the active control, right and down being forward.
      // They are not offered to the other controls even when there is no active one.
      if (FActiveControl && FActiveControl->Parent()) {
        FActiveControl->Parent()->SelectNext(FActiveControl, m.WParam == VK_RIGHT || m.WParam == VK_DOWN, false);
        m.Result = 1;
      }
      return;
    default: break;
    }
  }
  // Controls first (a button that handles Enter or Escape itself).
  DispatchFrom(&TWinControl::StaticClass(), m);
  // Enter and Escape press a button only without a modifier key, and only if no control has taken
  // them.
  if (m.Result != 0 || !KeyDataToShiftState(m.LParam).Empty()) return;
  IButtonControl* button = nullptr;
  if (m.WParam == VK_RETURN) {
    // A focused button answers Enter itself; otherwise the default button.
    button = dynamic_cast<IButtonControl*>(FActiveControl);
    if (!button) button = FindButton(this, false);
  } else if (m.WParam == VK_ESCAPE) {
    button = FindButton(this, true);
  }
  if (button) {
    button->PerformClick();
    m.Result = 1;
  }
}

// The order sets the priority: OnShortCut can claim a key ahead of the menu, and the menu comes
// before the action lists. The call to the frame goes no deeper than one level, since a frame is
// not itself a document.
bool TCustomForm::IsShortCut(TMessage& keyMessage) {
  bool handled = false;
  if (OnShortCut) OnShortCut(keyMessage, handled);
  if (handled) return true;
  if (FMenu && FMenu->IsShortCut(keyMessage)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (list->IsShortCut(keyMessage)) return true;
  // The frame's menu and actions serve its documents' keys too.
  if (TCustomForm* frame = MDIFrame()) return frame->IsShortCut(keyMessage);
  return false;
}

void TCustomForm::WMHelp(TMessage& m) {
  auto* info = reinterpret_cast<HELPINFO*>(m.LParam);
  THelpContext context = 0;
  if (info && info->iContextType == HELPINFO_WINDOW) {
    TWinControl* w = FindControl(static_cast<HWND>(info->hItemHandle));
    // The nearest control with a context wins: a field without one takes it from its panel, and so
    // on outwards.
    for (TControl* c = w; c && context == 0; c = c->Parent()) context = c->HelpContext();
  }
  // Covers requests that did not come from a window, such as help on a menu item.
  if (context == 0) context = HelpContext();
  if (context != 0 && Application) {
    Application->HelpContext(context);
    m.Result = 1;
    return;
  }
  DefaultHandler(m);
}

// --- Actions -------------------------------------------------------------------------------

void TCustomForm::UpdateActions() {
  // A form that is not showing has no state worth refreshing, and its handlers are spared the
  // calls.
  if (ComponentState().Contains(csDesigning) || !Showing()) return;
  InitiateAction();
  std::function<void(TWinControl*)> traverse = [&](TWinControl* container) {
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      if (c->ControlStyle().Contains(csActionClient) && c->Visible()) c->InitiateAction();
      // Descends whether or not the container is an action client itself, since its children may
      // be.
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 0) traverse(w);
    }
  };
  traverse(this);
}

namespace {
// Offers an action to the visible controls depth first and stops at the first that takes it. A
// hidden container is skipped with everything in it.
bool TraverseClients(TWinControl* container, const std::function<bool(TControl*)>& handle) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    if (!c->Visible()) continue;
    if (handle(c)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && TraverseClients(w, handle)) return true;
  }
  return false;
}
} // namespace

void TCustomForm::CMActionExecute(TMessage& m) {
  auto* action = MessageObject<TBasicAction>(m);
  if (!action) return;
  // The active control goes first, so an edit command acts on the field the user is in. The form
  // follows, then the remaining controls; the first to accept ends the search.
  if ((FActiveControl && FActiveControl->ExecuteAction(action)) || ExecuteAction(action) ||
      TraverseClients(this, [action](TControl* c) { return c->ExecuteAction(action); }))
    m.Result = 1;
}

void TCustomForm::CMActionUpdate(TMessage& m) {
  auto* action = MessageObject<TBasicAction>(m);
  if (!action) return;
  // Asks in the same order as execution, so an action's state reflects the control that would
  // carry it out.
  if ((FActiveControl && FActiveControl->UpdateAction(action)) || UpdateAction(action) ||
      TraverseClients(this, [action](TControl* c) { return c->UpdateAction(action); }))
    m.Result = 1;
}
