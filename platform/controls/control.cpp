// TControl, TGraphicControl and TControlCanvas; the mouse and capture
// state shared by all controls.
#include "platform/controls/control.h"

#include <algorithm>
#include <cwctype>

#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/docking.h"
#include "platform/controls/docking_internal.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Implements what windowed and windowless controls share: bounds, anchors, inherited looks, text,
// actions, mouse, dragging and painting. Input and state changes travel as messages: Perform
// builds one, PerformMessage hands it to WindowProc or WndProc, and Dispatch finds the handler
// registered in the published class block. Many setters store a value and then send a change
// message. Children follow their parent through matching parent messages, which Loaded sends once
// a form is read. The control under the mouse, the windowless capture holder and the canvases with
// open device contexts are file-wide state, cleared of a control by its destructor.
IMPLEMENT_ENUM_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
IMPLEMENT_ENUM_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
IMPLEMENT_ENUM_INFO(TControlStyleItem, "csAcceptsControls", "csCaptureMouse", "csDesignInteractive",
                    "csClickEvents", "csFramed", "csSetCaption", "csOpaque", "csDoubleClicks", "csFixedWidth",
                    "csFixedHeight", "csNoDesignVisible", "csReplicatable", "csNoStdEvents",
                    "csDisplayDragImage", "csReflector", "csActionClient", "csMenuEvents", "csNeedsBorderPaint",
                    "csParentBackground")
IMPLEMENT_ENUM_INFO(TControlStateItem, "csLButtonDown", "csClicked", "csPalette", "csReadingState",
                    "csAlignmentNeeded", "csFocusing", "csCreating", "csPaintCopy", "csCustomPaint",
                    "csDestroyingHandle", "csDocking", "csAligning")
IMPLEMENT_ENUM_INFO(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
IMPLEMENT_ENUM_INFO(TDragMode, "dmManual", "dmAutomatic")
IMPLEMENT_ENUM_INFO(TDragState, "dsDragEnter", "dsDragLeave", "dsDragMove")
IMPLEMENT_ENUM_INFO(TDragKind, "dkDrag", "dkDock")
IMPLEMENT_ENUM_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                    "bsSizeToolWin")
IMPLEMENT_ENUM_INFO(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")

namespace {

struct TCursorName {
  TCursor Value;
  const char* Name;
};
// Serves both directions, value to name and name to value. The search stops at the first match, so
// if two entries shared a value, the earlier name would be the one written.
constexpr TCursorName cursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"}};

bool CursorToIdent(int64_t value, std::string& ident) {
  for (const auto& c : cursorNames)
    if (c.Value == value) {
      ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToCursor(std::string_view ident, int64_t& value) {
  // This name is accepted when reading but has no entry in the table, so CursorToIdent does not
  // produce it.
  if (SameText(ident, "crSize")) {
    value = crSize;
    return true;
  }
  for (const auto& c : cursorNames)
    if (SameText(ident, c.Name)) {
      value = c.Value;
      return true;
    }
  return false;
}

// The shared mouse state: the control under the mouse, the windowless
// control that holds the capture through its parent.
TControl* mouseControl = nullptr;
TControl* captureControl = nullptr;
int nextControlId = 100;

// Canvases that fetched a device context for their control and have not released it. CreateHandle
// adds to the list and FreeHandle removes from it.
std::vector<TControlCanvas*>& CanvasesHoldingContexts() {
  static std::vector<TControlCanvas*> list;
  return list;
}

// Tells the active control of the sender's form that the user has turned to another control.
// Nothing is sent if the sender is itself the active control or has no form.
void SendCancelMode(TControl* sender) {
  TCustomForm* form = GetParentForm(sender);
  if (!form) return;
  TWinControl* active = form->ActiveControl();
  if (active && active != sender) active->Perform(CM_CANCELMODE, 0, ObjectParam(sender));
}

} // namespace

const TIntegerIdents& CursorIdentifiers() {
  static const TIntegerIdents idents{IdentToCursor, CursorToIdent};
  return idents;
}

TShiftState MouseFlagsToShiftState(uintptr_t keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s += ssShift;
  if (keys & MK_CONTROL) s += ssCtrl;
  if (keys & MK_LBUTTON) s += ssLeft;
  if (keys & MK_RBUTTON) s += ssRight;
  if (keys & MK_MBUTTON) s += ssMiddle;
  // Mouse messages carry no flag for Alt, so it is read from the key state. A negative result
  // means the high bit is set: the key is down.
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

TShiftState KeyDataToShiftState(intptr_t keyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  // Bit 29 of a key message's lParam is set while Alt is held, so Alt comes from the message
  // itself and not from the key state.
  if (keyData & 0x20000000) s += ssAlt;
  return s;
}

// For callers that have no message to take flags from: keys and mouse buttons alike are read from
// the key state.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
  return s;
}

// For "Save|Saves the file" this gives "Save". A hint without a bar is returned whole, here and in
// GetLongHint.
std::string GetShortHint(std::string_view hint) {
  size_t bar = hint.find('|');
  return std::string(bar == std::string_view::npos ? hint : hint.substr(0, bar));
}

std::string GetLongHint(std::string_view hint) {
  size_t bar = hint.find('|');
  // The part after the first bar, so "Save|Saves the file" gives "Saves the file". Later bars stay
  // in the text.
  return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

// Tells whether the key is the caption's accelerator. The first single '&' decides: in "Cut &&
// &Paste" the pair is skipped as a literal ampersand and P is the accelerator.
bool IsAccel(unsigned key, std::string_view caption) {
  std::wstring text = Utf8ToWide(caption);
  // Stops one short of the end, so text[i + 1] exists and a lone '&' at the end of the caption
  // marks nothing.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    wchar_t accel = static_cast<wchar_t>(std::towupper(text[i + 1]));
    if (accel == static_cast<wchar_t>(std::towupper(static_cast<wint_t>(key)))) return true;
    // The virtual key of a letter is its upper-case Latin letter; other
    // keyboard layouts map through the key's character.
    SHORT vk = VkKeyScanW(text[i + 1]);
    // The low byte is the virtual key and the high byte the shift state, which does not matter
    // here. A result of -1 means that no key of the layout gives the character.
    return vk != -1 && (vk & 0xFF) == static_cast<SHORT>(key);
  }
  return false;
}

namespace controls_internal {

void NoteMouseControl(TControl* control) {
  if (control == mouseControl) return;
  TControl* old = mouseControl;
  // Changed before the messages go out, so that a handler that moves the mouse control on, or
  // frees it through ForgetControl, leaves its mark here. The check after the leave message relies
  // on this.
  mouseControl = control;
  if (old) old->Perform(CM_MOUSELEAVE, 0, ObjectParam(old));
  // The leave handler may have freed the new control's window; it is still
  // the control the mouse is over.
  if (control && mouseControl == control) control->Perform(CM_MOUSEENTER, 0, ObjectParam(control));
}

TControl* MouseControl() { return mouseControl; }

// Called from the control's destructor. Without it the file-wide pointers would go on naming a
// freed control, and the next mouse move would send it a leave message.
void ForgetControl(TControl* control) {
  if (mouseControl == control) mouseControl = nullptr;
  if (captureControl == control) captureControl = nullptr;
  ForgetDragControl(control);
}

int NextControlId() {
  // Ids stay within 16 bits, the room WM_COMMAND has for a control id. After 65535 the count
  // starts again at 100, so an id can come up a second time in a long run.
  if (++nextControlId > 0xFFFF) nextControlId = 100;
  return nextControlId;
}

} // namespace controls_internal

TControl* GetCaptureControl() {
  TControl* result = FindControl(GetCapture());
  // Windows knows only the window that has the capture. The windowless control is the answer as
  // long as that window is its parent; if the capture has gone to another window, the remembered
  // control is ignored.
  if (result && captureControl && captureControl->Parent() == result) result = captureControl;
  return result;
}

// Passing null just releases the capture. A windowless control cannot hold it, so it is remembered
// and its parent's window takes the capture for it.
void SetCaptureControl(TControl* control) {
  ReleaseCapture();
  captureControl = nullptr;
  if (!control) return;
  auto* windowed = dynamic_cast<TWinControl*>(control);
  if (!windowed) {
    // A windowless control without a parent has no window to capture with. The earlier capture is
    // already released by then.
    if (!control->Parent()) return;
    captureControl = control;
    windowed = control->Parent();
  }
  SetCapture(windowed->Handle());
}

// --- TControlCanvas --------------------------------------------------------------

IMPLEMENT_CLASS(TControlCanvas)

TControlCanvas::TControlCanvas() = default;

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* value) {
  if (FControl == value) return;
  // The open context belongs to the old control's window, so it goes back before the control
  // changes.
  FreeHandle();
  FControl = value;
}

// The context is fetched when the canvas first needs a handle, then kept and listed until
// FreeHandle. With no control set, the base class decides what happens.
void TControlCanvas::CreateHandle() {
  if (!FControl) {
    TCanvas::CreateHandle();
    return;
  }
  if (!FDeviceContext) {
    FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
    CanvasesHoldingContexts().push_back(this);
  }
  SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle() {
  // FDeviceContext is set only for a context this canvas fetched itself. One handed in through
  // Attach belongs to the caller and is not released here.
  if (!FDeviceContext) return;
  // The canvas drops the handle before the context is released, so it does not hold on to one that
  // has been given back.
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
  auto& list = CanvasesHoldingContexts();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::Attach(HDC dc) {
  // A context the canvas fetched for itself is released first, since the handle is about to be
  // replaced and Detach merely clears it.
  FreeHandle();
  SetHandle(dc);
}

void TControlCanvas::Detach() { SetHandle(nullptr); }

void TControlCanvas::FreeDeviceContexts() {
  // Works on a copy, because FreeHandle erases the canvas from the shared list and would upset a
  // loop over the list itself.
  auto list = CanvasesHoldingContexts();
  for (TControlCanvas* c : list)
    if (c->LockCount() == 0) c->FreeHandle();
}

// Releases the contexts tied to one control, and for a windowed control also those of the controls
// inside it. Unlike FreeDeviceContexts it does not spare locked canvases, as the control or window
// behind them is going away.
void TControlCanvas::FreeDeviceContextsOf(TControl* control) {
  auto list = CanvasesHoldingContexts();
  for (TControlCanvas* c : list) {
    TControl* owner = c->FControl;
    // A windowless control draws through its parent's window.
    bool affected = owner == control;
    auto* wc = dynamic_cast<TWinControl*>(control);
    if (!affected && wc && owner && wc->ContainsControl(owner)) affected = true;
    if (affected) c->FreeHandle();
  }
}

// --- TSizeConstraints -------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TSizeConstraints) {
  p.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  p.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  p.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  p.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

// Copies the four limits straight into the fields, without the setters' adjusting of one limit to
// another, and applies them once at the end. Any other kind of source goes to the base class.
void TSizeConstraints::Assign(TPersistent* source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(source)) {
    FMaxHeight = c->FMaxHeight;
    FMaxWidth = c->FMaxWidth;
    FMinHeight = c->FMinHeight;
    FMinWidth = c->FMinWidth;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// Zero is allowed and means no limit. The message uses the control's name, or its class name while
// it has none.
void TSizeConstraints::Check(int value, const char* name) const {
  if (value < 0)
    throw EInvalidOperation(std::string("Constraints.") + name + " of " +
                            (FControl->Name().empty() ? FControl->ClassName() : FControl->Name()) +
                            " cannot be negative: " + std::to_string(value));
}

void TSizeConstraints::SetMaxHeight(int value) {
  Check(value, "MaxHeight");
  FMaxHeight = value;
  // The limit set last wins: with a minimum of 100, setting the maximum to 80 lowers the minimum
  // to 80. A maximum of 0 leaves the minimum alone.
  if (value > 0 && FMinHeight > value) FMinHeight = value;
  Changed();
}

void TSizeConstraints::SetMaxWidth(int value) {
  Check(value, "MaxWidth");
  FMaxWidth = value;
  if (value > 0 && FMinWidth > value) FMinWidth = value;
  Changed();
}

void TSizeConstraints::SetMinHeight(int value) {
  Check(value, "MinHeight");
  FMinHeight = value;
  // The mirror case: with a maximum of 80, setting the minimum to 100 raises the maximum to 100.
  if (FMaxHeight > 0 && value > FMaxHeight) FMaxHeight = value;
  Changed();
}

void TSizeConstraints::SetMinWidth(int value) {
  Check(value, "MinWidth");
  FMinWidth = value;
  if (FMaxWidth > 0 && value > FMaxWidth) FMaxWidth = value;
  Changed();
}

// A limit of 0 is skipped. With a minimum of 50 and a maximum of 200, a width of 20 becomes 50 and
// 300 becomes 200. The maximum comes second, so it would win if the two ever crossed.
void TSizeConstraints::Apply(int& width, int& height) const {
  if (FMinWidth > 0) width = std::max(width, FMinWidth);
  if (FMaxWidth > 0) width = std::min(width, FMaxWidth);
  if (FMinHeight > 0) height = std::max(height, FMinHeight);
  if (FMaxHeight > 0) height = std::min(height, FMaxHeight);
}

void TSizeConstraints::Changed() {
  // Hands the control its own bounds again, and SetBounds then fits them to the new limits. While
  // a form loads this is left out, since the remaining limits and bounds may still be to come.
  if (!FControl->ComponentState().Contains(csLoading))
    FControl->SetBounds(FControl->FLeft, FControl->FTop, FControl->FWidth, FControl->FHeight);
}

// --- TControl --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TControl) {
  p.Property("Left", &TControl::Left, &TControl::SetLeft).Default(0);
  p.Property("Top", &TControl::Top, &TControl::SetTop).Default(0);
  p.Property("Width", &TControl::Width, &TControl::SetWidth).NoDefault();
  p.Property("Height", &TControl::Height, &TControl::SetHeight).NoDefault();
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  p.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  p.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode)
      .Default(bdLeftToRight)
      .Stored(&TControl::IsBiDiModeStored);
  p.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  p.Property("Action", &TControl::Action, &TControl::SetAction);
  p.Property("Color", &TControl::Color, &TControl::SetColor)
      .Default(clWindow)
      .Idents(ColorIdentifiers())
      .Stored(&TControl::IsColorStored);
  p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).Idents(CursorIdentifiers());
  p.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor)
      .Default(crDrag)
      .Idents(CursorIdentifiers());
  p.Property("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
  p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true).Stored(&TControl::IsEnabledStored);
  p.Property("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
  p.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  p.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  p.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext)
      .Default(0)
      .Stored(&TControl::IsHelpContextStored);
  p.Property("Hint", &TControl::Hint, &TControl::SetHint).Stored(&TControl::IsHintStored);
  p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true).Stored(&TControl::IsVisibleStored);
  p.Event("OnClick", &TControl::OnClick);
  p.Event("OnContextPopup", &TControl::OnContextPopup);
  p.Event("OnDblClick", &TControl::OnDblClick);
  p.Event("OnDragDrop", &TControl::OnDragDrop);
  p.Event("OnDragOver", &TControl::OnDragOver);
  p.Event("OnEndDrag", &TControl::OnEndDrag);
  p.Event("OnMouseDown", &TControl::OnMouseDown);
  p.Event("OnMouseEnter", &TControl::OnMouseEnter);
  p.Event("OnMouseLeave", &TControl::OnMouseLeave);
  p.Event("OnMouseMove", &TControl::OnMouseMove);
  p.Event("OnMouseUp", &TControl::OnMouseUp);
  p.Event("OnMouseWheel", &TControl::OnMouseWheel);
  p.Event("OnMouseWheelDown", &TControl::OnMouseWheelDown);
  p.Event("OnMouseWheelUp", &TControl::OnMouseWheelUp);
  p.Event("OnResize", &TControl::OnResize);
  p.Event("OnStartDrag", &TControl::OnStartDrag);

  p.Message<&TControl::WMLButtonDown>(WM_LBUTTONDOWN);
  p.Message<&TControl::WMRButtonDown>(WM_RBUTTONDOWN);
  p.Message<&TControl::WMMButtonDown>(WM_MBUTTONDOWN);
  p.Message<&TControl::WMLButtonDblClk>(WM_LBUTTONDBLCLK);
  p.Message<&TControl::WMRButtonDblClk>(WM_RBUTTONDBLCLK);
  p.Message<&TControl::WMMButtonDblClk>(WM_MBUTTONDBLCLK);
  p.Message<&TControl::WMMouseMove>(WM_MOUSEMOVE);
  p.Message<&TControl::WMLButtonUp>(WM_LBUTTONUP);
  p.Message<&TControl::WMRButtonUp>(WM_RBUTTONUP);
  p.Message<&TControl::WMMButtonUp>(WM_MBUTTONUP);
  p.Message<&TControl::WMMouseWheel>(WM_MOUSEWHEEL);
  p.Message<&TControl::WMCancelMode>(WM_CANCELMODE);
  p.Message<&TControl::WMContextMenu>(WM_CONTEXTMENU);
  p.Message<&TControl::CMVisibleChanged>(CM_VISIBLECHANGED);
  p.Message<&TControl::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TControl::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TControl::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TControl::CMParentFontChanged>(CM_PARENTFONTCHANGED);
  p.Message<&TControl::CMParentColorChanged>(CM_PARENTCOLORCHANGED);
  p.Message<&TControl::CMParentShowHintChanged>(CM_PARENTSHOWHINTCHANGED);
  p.Message<&TControl::CMParentBiDiModeChanged>(CM_PARENTBIDIMODECHANGED);
  p.Message<&TControl::CMHitTest>(CM_HITTEST);
  p.Message<&TControl::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TControl::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TControl::CMMouseWheel>(CM_MOUSEWHEEL);
  p.Message<&TControl::CMHintShow>(CM_HINTSHOW);
  p.Message<&TControl::CMDrag>(CM_DRAG);
}

TControl::TControl(TComponent* owner)
    : TComponent(owner), FConstraints(std::make_unique<TSizeConstraints>(this)), FFont(std::make_unique<TFont>()) {
  // A change made directly to the font object has to reach the control too, to end ParentFont and
  // send CM_FONTCHANGED.
  FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TControl::~TControl() {
  Destroying();
  // The file-wide pointers and the application let go first, so that messages sent while the
  // parent removes the control do not find it there.
  controls_internal::ForgetControl(this);
  if (Application) Application->Notification(this, opRemove);
  if (FParent) FParent->RemoveControl(this);
  // Contexts still held for this control are given back while the object, and the window pointer
  // in each canvas, can still be used.
  TControlCanvas::FreeDeviceContextsOf(this);
  FActionLink.reset();
}

// --- Parent -----------------------------------------------------------------------

void TControl::CheckNewParent(TWinControl* value) {
  if (!value) return;
  if (value == this) throw EInvalidOperation("Control '" + Name() + "' cannot be its own parent");
  // A parent inside the control would close a loop: a group box that contains a panel cannot be
  // placed on that panel, as walking up the parents would then not end.
  if (auto* self = dynamic_cast<TWinControl*>(this); self && self->ContainsControl(value))
    throw EInvalidOperation("Control '" + value->Name() + "' cannot be the parent of '" + Name() +
                            "', which contains it");
}

void TControl::SetParent(TWinControl* value) {
  if (FParent == value) return;
  // Checked before the old parent lets go, so a refused parent leaves the control where it was.
  CheckNewParent(value);
  if (FParent) FParent->RemoveControl(this);
  if (value) {
    value->InsertControl(this);
    // The anchor snapshot has to be taken against the new parent's client area; the old one says
    // nothing about distances here.
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* value) {
  if (!value) {
    SetParent(nullptr);
    return;
  }
  // The component reader knows parents as plain components, so the type is checked here and a
  // clear error names both sides.
  auto* parent = dynamic_cast<TWinControl*>(value);
  if (!parent)
    throw EInvalidOperation("Control '" + Name() + "' cannot be placed on '" + value->Name() + "': " +
                            value->ClassName() + " is not a windowed control");
  SetParent(parent);
}

void TControl::SetName(const std::string& value) {
  // The caption follows the name as long as the two are equal: renaming "Button1" to "OkButton"
  // also changes a caption "Button1", but not a caption "Save". This is decided before the rename,
  // since afterwards the old name is gone. During loading the form supplies the text itself.
  bool changeText = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                    Name() == GetText() &&
                    (!Owner() || !dynamic_cast<TControl*>(Owner()) ||
                     !Owner()->ComponentState().Contains(csLoading));
  TComponent::SetName(value);
  if (changeText) SetText(value);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    // The ParentColor, ParentFont and similar setters do not ask the parent while the form is
    // being read. Here the control catches up and takes over the values it follows.
    Perform(CM_PARENTCOLORCHANGED);
    Perform(CM_PARENTFONTCHANGED);
    Perform(CM_PARENTSHOWHINTCHANGED);
    Perform(CM_PARENTBIDIMODECHANGED);
  }
  // The true argument protects what the form set: the action fills in just the properties that
  // still have their default.
  if (TBasicAction* action = Action()) ActionChange(action, true);
  // Bounds and the parent's size were in flux during loading, when no snapshot is taken, so the
  // anchors get their base now.
  UpdateAnchorRules();
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // A component about to be freed must not stay referenced. SetPopupMenu and SetAction ask for
  // this notice through FreeNotification.
  if (component == FPopupMenu) FPopupMenu = nullptr;
  if (FActionLink && component == FActionLink->Action()) SetAction(nullptr);
}

// --- Bounds -------------------------------------------------------------------------

void TControl::SetBounds(int left, int top, int width, int height) {
  // The limits come first, so the comparison below sees the size the control would really get:
  // asking for 300 with a maximum of 200 is no change for a control already 200 wide.
  FConstraints->Apply(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  bool resized = width != FWidth || height != FHeight;
  // Marks the old rectangle while the fields still describe it. The Invalidate after the
  // assignments marks the new one; without both, a moved control would leave its old image behind.
  InvalidateControl(FVisible, false);
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  UpdateAnchorRules();
  Invalidate();
  // The parent may overrule the new bounds when it aligns its children, so this comes after they
  // are stored.
  RequestAlign();
  if (resized && !ComponentState().Contains(csLoading)) Resize();
}

// Stores the bounds and nothing more: no limits, repaint, alignment, anchor snapshot or OnResize.
// It suits a caller that reports a size already in effect.
void TControl::UpdateBoundsRect(const TRect& r) {
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientWidth(int value) { SetClientSize(value, ClientHeight()); }
void TControl::SetClientHeight(int value) { SetClientSize(ClientWidth(), value); }

void TControl::SetClientSize(int width, int height) {
  TRect client = GetClientRect();
  // Keeps the frame, the difference between outer and client size. With a width of 200 and a
  // client width of 184, asking for 300 gives 200 - 184 + 300 = 316.
  SetBounds(FLeft, FTop, FWidth - client.Width() + width, FHeight - client.Height() + height);
}

TPoint TControl::ClientOrigin() {
  if (!FParent) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // Climbs from parent to parent, adding each windowless step's offset. Without a parent there is
  // no window to measure from, so the call raises instead of returning a made-up point.
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& p) {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& p) {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  TAlign old = FAlign;
  FAlign = value;
  // An aligned control stretches along its side; back to none it keeps
  // the usual top-left anchors.
  switch (value) {
  case alTop: FAnchors = {akLeft, akTop, akRight}; break;
  case alBottom: FAnchors = {akLeft, akRight, akBottom}; break;
  case alLeft: FAnchors = {akLeft, akTop, akBottom}; break;
  case alRight: FAnchors = {akTop, akRight, akBottom}; break;
  case alClient: FAnchors = {akLeft, akTop, akRight, akBottom}; break;
  default:
    // Anchors are reset just when an alignment ends. A control that had none keeps the anchors it
    // was given.
    if (old != alNone) FAnchors = {akLeft, akTop};
    break;
  }
  RequestAlign();
}

void TControl::SetConstraints(TSizeConstraints* value) { FConstraints->Assign(value); }

void TControl::SetBiDiMode(TBiDiMode value) {
  // Setting a mode explicitly ends following the parent, even when the mode itself stays the same.
  FParentBiDiMode = false;
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  Perform(CM_BIDIMODECHANGED);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
  if (FParentBiDiMode == value) return;
  FParentBiDiMode = value;
  // While the form is being read the parent's own value may not be there yet, so the question
  // waits for Loaded.
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent || FBiDiMode == FParent->BiDiMode()) return;
  // Assigned directly, because SetBiDiMode would turn FParentBiDiMode off. The notice to the child
  // controls then carries the change down the tree level by level.
  FBiDiMode = FParent->BiDiMode();
  Perform(CM_BIDIMODECHANGED);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TControl::SetAnchors(TAnchors value) {
  if (FAnchors == value) return;
  FAnchors = value;
  UpdateAnchorRules();
}

// Takes the snapshot that DoAnchoring works from: the control's bounds together with the parent's
// client size at that moment. The two must be taken as a pair, or the next resize would move the
// control by a wrong distance.
void TControl::UpdateAnchorRules() {
  if (!FParent || ComponentState().Contains(csLoading)) return;
  // The parent moving us while it aligns must not change where we belong.
  if (FParent->ControlState().Contains(csAligning)) return;
  TRect client = FParent->GetClientRect();
  FAnchorRules.Valid = true;
  FAnchorRules.Bounds = BoundsRect();
  FAnchorRules.ParentWidth = client.Width();
  FAnchorRules.ParentHeight = client.Height();
}

// Computes the new bounds from the snapshot and not from the current bounds, so rounding does not
// build up over many resizes. An aligned control is skipped, since the parent places it.
void TControl::DoAnchoring(const TRect& parentClient) {
  if (!FAnchorRules.Valid || FAlign != alNone) return;
  const TRect& b = FAnchorRules.Bounds;
  // With a parent that grew from 400 to 500, dw is 100. A control at left 10, 100 wide, becomes
  // 200 wide with both side anchors, or moves to left 110 with the right one alone.
  int dw = parentClient.Width() - FAnchorRules.ParentWidth;
  int dh = parentClient.Height() - FAnchorRules.ParentHeight;
  int left = b.Left, top = b.Top, width = b.Width(), height = b.Height();
  bool l = FAnchors.Contains(akLeft), r = FAnchors.Contains(akRight);
  if (l && r) {
    // A parent smaller than the margins gives width 0, not a negative one. The snapshot still has
    // the full width for when the parent grows again, provided the parent was marked csAligning.
    width = std::max(0, width + dw);
  } else if (r) {
    left += dw;
  } else if (!l && FAnchorRules.ParentWidth > 0) {
    // Neither edge: the control keeps its centre at the same share of the width.
    int centre = MulDiv(b.Left + b.Width() / 2, parentClient.Width(), FAnchorRules.ParentWidth);
    // In the example above the centre 10 + 50 = 60 becomes 60 * 500 / 400 = 75, so the control
    // goes to left 25. The check on ParentWidth keeps MulDiv from dividing by zero.
    left = centre - width / 2;
  }
  bool t = FAnchors.Contains(akTop), bo = FAnchors.Contains(akBottom);
  if (t && bo) {
    height = std::max(0, height + dh);
  } else if (bo) {
    top += dh;
  } else if (!t && FAnchorRules.ParentHeight > 0) {
    // The same rule for the height, with the top and bottom edges in place of left and right.
    int centre = MulDiv(b.Top + b.Height() / 2, parentClient.Height(), FAnchorRules.ParentHeight);
    top = centre - height / 2;
  }
  SetBounds(left, top, width, height);
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// --- Looks and state ------------------------------------------------------------------

void TControl::SetVisible(bool value) {
  if (FVisible == value) return;
  // Called while FVisible still has the old value, so an override can compare or object before
  // anything has changed.
  VisibleChanging();
  FVisible = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  // Aligned siblings take up the space a hidden control leaves, and give it back when it shows
  // again.
  RequestAlign();
}

void TControl::Show() {
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
  // Setting the colour it already has from the parent still goes through, because it turns the
  // colour into the control's own.
  if (FColor == value && !FParentColor) return;
  FColor = value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (FParentColor == value) return;
  FParentColor = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetFont(TFont* value) { FFont->Assign(value); }

void TControl::FontChanged(TObject*) {
  // A change from outside makes the font the control's own. When CMParentFontChanged copies the
  // parent's font the flag is set, and the control goes on following.
  if (!FUpdatingParentFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool value) {
  if (FShowHint == value && !FParentShowHint) return;
  FShowHint = value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  if (FParentShowHint == value) return;
  FParentShowHint = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
  if (FPopupMenu == value) return;
  // The old menu need not report to this control any more. The new one does, so that Notification
  // can clear the pointer if the menu is freed first.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (value) value->FreeNotification(this);
}

// This and the functions below tell the form writer to leave out a property that is still linked
// to the action, since the action supplies it again after loading.
bool TControl::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TControl::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TControl::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TControl::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TControl::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }

// --- Text -----------------------------------------------------------------------------

int TControl::GetTextLen() { return static_cast<int>(Perform(WM_GETTEXTLENGTH)); }

std::string TControl::GetText() {
  // Goes through messages and not straight to FText, so a control whose text lives in a window can
  // answer from there. The length leaves out the closing null, which the buffer therefore makes
  // room for.
  int length = GetTextLen();
  if (length <= 0) return {};
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  intptr_t copied = Perform(WM_GETTEXT, buffer.size(), reinterpret_cast<intptr_t>(buffer.data()));
  // Cuts off the null and the unused rest. The clamp guards against a handler that reports more
  // than was asked for, or a negative count.
  buffer.resize(static_cast<size_t>(std::clamp<intptr_t>(copied, 0, length)));
  return WideToUtf8(buffer);
}

void TControl::SetText(const std::string& value) {
  // Equal text sends nothing, so CM_TEXTCHANGED stands for a real change.
  if (GetText() == value) return;
  std::wstring wide = Utf8ToWide(value);
  Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(wide.c_str()));
  Perform(CM_TEXTCHANGED);
}

// --- Actions -----------------------------------------------------------------------------

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Makes the link that SetAction stores in FActionLink, which owns it from then on.
TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::SetAction(TBasicAction* value) {
  if (!value) {
    FActionLink.reset();
    FControlStyle -= csActionClient;
    return;
  }
  FControlStyle += csActionClient;
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  FActionLink->SetAction(value);
  FActionLink->OnChange = [this](TObject* sender) { ActionChange(sender, false); };
  // Takes over the action's values right away. If the action is itself still loading, the
  // control's own settings are kept where they differ from the defaults.
  ActionChange(value, value->ComponentState().Contains(csLoading));
  // Lets Notification drop the link when the action is freed before the control.
  value->FreeNotification(this);
}

// With checkDefaults set, a property is overwritten just while it looks untouched: a caption "Go"
// from the form stays and an empty hint is filled in. Later changes of the action arrive with
// false and overwrite all five.
void TControl::ActionChange(TObject* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (!checkDefaults || GetText().empty()) SetText(action->Caption());
  if (!checkDefaults || FEnabled) SetEnabled(action->Enabled());
  if (!checkDefaults || FHint.empty()) SetHint(action->Hint());
  if (!checkDefaults || FVisible) SetVisible(action->Visible());
  if (!checkDefaults || FHelpContext == 0) SetHelpContext(action->HelpContext());
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// --- Messages -------------------------------------------------------------------------------

intptr_t TControl::Perform(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  // Runs the handler at once, without the system's message queue, so it works for controls that
  // have no window. Result starts at 0, which is what the caller gets if nobody handles the
  // message.
  TMessage m{msg, wParam, lParam, 0};
  PerformMessage(m);
  return m.Result;
}

void TControl::PerformMessage(TMessage& message) {
  // A WindowProc hook replaces WndProc here. It has to call WndProc itself if the control is to
  // see the message.
  if (WindowProc)
    WindowProc(message);
  else
    WndProc(message);
}

void TControl::WndProc(TMessage& message) {
  uint32_t msg = message.Msg;
  // The wheel message is left out: its position is in screen coordinates, unlike the other mouse
  // messages, and it is routed separately by WMMouseWheel.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) {
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic && FDragKind == dkDrag &&
        !ComponentState().Contains(csDesigning) && !Dragging()) {
      // An automatic drag starts on the press and waits for the mouse to move.
      controls_internal::BeginDragControl(this, false, -1);
      // The press ends here, so csLButtonDown is not set and WMLButtonDown does not run for it.
      return;
    }
    // Follows the physical button apart from csClicked. WMCancelMode uses it to tell whether a
    // release is still owed.
    if (msg == WM_LBUTTONDOWN) FControlState += csLButtonDown;
    if (msg == WM_LBUTTONUP) FControlState -= csLButtonDown;
    if (Application) Application->HintMouseMessage(this, message);
  }
  Dispatch(message);
}

// The end of the line for messages no handler took. It answers the text messages from FText, so a
// windowless control behaves like a window when asked for its text.
void TControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
  case WM_GETTEXT: {
    std::wstring text = Utf8ToWide(FText);
    size_t room = message.WParam;
    auto* buffer = reinterpret_cast<wchar_t*>(message.LParam);
    if (!buffer || room == 0) {
      message.Result = 0;
      break;
    }
    // The room given includes the closing null: "Hello" with room for 4 yields "Hel", the null,
    // and a result of 3.
    size_t n = std::min(text.size(), room - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = L'\0';
    message.Result = static_cast<intptr_t>(n);
    break;
  }
  // Counts UTF-16 units, as the buffer in WM_GETTEXT does. The UTF-8 byte count of FText would be
  // too high for text beyond ASCII.
  case WM_GETTEXTLENGTH: message.Result = static_cast<intptr_t>(Utf8ToWide(FText).size()); break;
  case WM_SETTEXT:
    FText = message.LParam ? WideToUtf8(std::wstring_view(reinterpret_cast<const wchar_t*>(message.LParam))) : std::string();
    message.Result = 1;
    break;
  default: break;
  }
}

// --- Painting ----------------------------------------------------------------------------------

void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
  if (!FParent || !FParent->HandleAllocated()) return;
  // In the designer an invisible control is still drawn, so it has to be repainted there as well.
  if (!isVisible && !ComponentState().Contains(csDesigning)) return;
  RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  bool opaque = isOpaque || FControlStyle.Contains(csOpaque);
  // The control is drawn in its parent's window, so the rectangle is in the parent's coordinates.
  // The background is erased unless the control covers it completely, which avoids flicker.
  InvalidateRect(FParent->Handle(), &r, !opaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The end of the parent's list is the top of the stacking order and its start the bottom. A
// control the parent does not list is left alone.
void TControl::SetZOrder(bool topMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (topMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  Invalidate();
}

HDC TControl::GetDeviceContext(HWND& window) {
  if (!FParent) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  HDC dc = FParent->GetDeviceContext(window);
  // Moves the origin to the control's corner, so that drawing code can start from 0,0.
  SetViewportOrgEx(dc, FLeft, FTop, nullptr);
  // Comes after the new origin, because the clip rectangle is given in logical coordinates. It
  // keeps the control from drawing over its siblings in the shared window.
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  return dc;
}

// --- Mouse ----------------------------------------------------------------------------------------

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool value) {
  if (MouseCapture() == value) return;
  // Reached only when the state really changes, so turning the capture off does not take it away
  // from another control that holds it.
  SetCaptureControl(value ? this : nullptr);
}

void TControl::Click() {
  // An OnClick handler takes the place of the action, so the action runs only when no handler is
  // set. In the designer a click does not run the action either.
  if (OnClick)
    OnClick(this);
  else if (FActionLink && !ComponentState().Contains(csDesigning))
    FActionLink->Execute(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  // The general event goes first and can claim the movement. Otherwise the sign of the delta picks
  // the down or up event; a delta of 0 picks neither.
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  if (handled || wheelDelta == 0) return handled;
  return wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

void TControl::DoMouseDown(TMessage& m, TMouseButton button, TShiftState extra) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = MessagePoint(m);
  // The extra state carries ssDouble from the double-click handlers, since the message flags have
  // nothing for it.
  MouseDown(button, MouseFlagsToShiftState(m.WParam) + extra, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& m, TMouseButton button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = MessagePoint(m);
  MouseUp(button, MouseFlagsToShiftState(m.WParam), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& m) {
  SendCancelMode(this);
  DefaultHandler(m);
  // With the capture the release arrives here even if the mouse has left the control, so a press
  // does not stay half done.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Remembers that a press began on this control. WMLButtonUp turns the release into a click just
  // when this is set.
  if (FControlStyle.Contains(csClickEvents)) FControlState += csClicked;
  DoMouseDown(m, mbLeft, {});
}

void TControl::WMRButtonDown(TMessage& m) {
  DefaultHandler(m);
  DoMouseDown(m, mbRight, {});
}

void TControl::WMMButtonDown(TMessage& m) {
  DefaultHandler(m);
  DoMouseDown(m, mbMiddle, {});
}

void TControl::WMLButtonDblClk(TMessage& m) {
  SendCancelMode(this);
  DefaultHandler(m);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // csClicked is not set here, so the second release makes no second click: a double click gives
  // one OnClick and one OnDblClick, then OnMouseDown with ssDouble.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(m, mbLeft, {ssDouble});
}

void TControl::WMRButtonDblClk(TMessage& m) {
  DefaultHandler(m);
  DoMouseDown(m, mbRight, {ssDouble});
}

void TControl::WMMButtonDblClk(TMessage& m) {
  DefaultHandler(m);
  DoMouseDown(m, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TMessage& m) {
  DefaultHandler(m);
  // Comes before the csNoStdEvents test, so enter and leave messages work for controls that want
  // no mouse events.
  controls_internal::NoteMouseControl(this);
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = MessagePoint(m);
  MouseMove(MouseFlagsToShiftState(m.WParam), p.X, p.Y);
}

void TControl::WMLButtonUp(TMessage& m) {
  DefaultHandler(m);
  // Released before Click, whose handler may open another window that needs the mouse.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    // Cleared before Click runs, so messages handled inside the click handler cannot set off the
    // same click again.
    FControlState -= csClicked;
    // Letting go outside the control cancels the click. OnMouseUp follows in either case, after
    // OnClick, unless csNoStdEvents is set.
    if (PtInRect(GetClientRect(), MessagePoint(m))) Click();
  }
  DoMouseUp(m, mbLeft);
}

void TControl::WMRButtonUp(TMessage& m) {
  DefaultHandler(m);
  DoMouseUp(m, mbRight);
}

void TControl::WMMButtonUp(TMessage& m) {
  DefaultHandler(m);
  DoMouseUp(m, mbMiddle);
}

void TControl::WMMouseWheel(TMessage& m) {
  // The wheel goes to the focused control of the form first.
  TCustomForm* form = GetParentForm(this);
  TControl* target = this;
  // The form itself is not redirected, and without a focused control the message stays with the
  // one that received it.
  if (form && form != this && form->FocusedControl()) target = form->FocusedControl();
  m.Result = target->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
  // A result of 0 means that neither the target nor any parent it asked used the wheel.
  if (m.Result == 0) DefaultHandler(m);
}

void TControl::CMMouseWheel(TMessage& m) {
  // The delta is the signed high word: 0xFF88 has to become -120, not 65416, for the direction to
  // come out right.
  int delta = static_cast<int16_t>((m.WParam >> 16) & 0xFFFF);
  TPoint pos = MessagePoint(m);
  if (DoMouseWheel(MouseFlagsToShiftState(m.WParam & 0xFFFF), delta, pos))
    m.Result = 1;
  else if (FParent)
    m.Result = FParent->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
}

void TControl::WMCancelMode(TMessage& m) {
  DefaultHandler(m);
  if (MouseCapture()) {
    SetMouseCapture(false);
    // Makes up the release that will not come any more. The point -1,-1 lies outside the client
    // area, so csLButtonDown and csClicked are cleared and OnMouseUp is raised without a click.
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, MakeLParam(-1, -1));
  } else {
    FControlState -= csLButtonDown;
  }
}

void TControl::WMContextMenu(TMessage& m) {
  // A child that already dealt with the request has set the result, and a second menu must not
  // open.
  if (m.Result != 0) return;
  TPoint screen = MessagePoint(m);
  // Windows sends -1,-1 when the menu was asked for with the keyboard. That pair is passed on
  // unconverted, so that the event handler can tell the two cases apart.
  bool byKeyboard = screen.X == -1 && screen.Y == -1;
  TPoint client = byKeyboard ? TPoint{-1, -1} : ScreenToClient(screen);
  bool handled = false;
  DoContextPopup(client, handled);
  if (handled) {
    m.Result = 1;
    return;
  }
  if (FPopupMenu && FPopupMenu->AutoPopup()) {
    // Without a mouse position the menu opens at the control's top left corner.
    if (byKeyboard) screen = ClientToScreen({0, 0});
    SendCancelMode(this);
    // Set before Popup, so that menu handlers can find out which control the menu was opened for.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(screen.X, screen.Y);
    m.Result = 1;
    return;
  }
  DefaultHandler(m);
}

void TControl::WMWindowPosChanged(TMessage& m) { DefaultHandler(m); }

// Passes true for visibility, because a control that has just been hidden must have its area
// repainted as well.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || !FParent) return;
  // The font's change handler must not take this for a font of our own.
  FUpdatingParentFont = true;
  // The scope exit resets the flag even if Assign throws. A flag left on would keep later font
  // changes from ending ParentFont.
  TScopeExit done([this]() noexcept { FUpdatingParentFont = false; });
  FFont->Assign(FParent->Font());
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || !FParent) return;
  if (FColor == FParent->Color()) return;
  // Written directly, because SetColor would end ParentColor and the control would stop following.
  FColor = FParent->Color();
  Perform(CM_COLORCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  if (FShowHint == FParent->ShowHint()) return;
  FShowHint = FParent->ShowHint();
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::CMHitTest(TMessage& m) { m.Result = 1; }

void TControl::CMMouseEnter(TMessage& m) {
  // The container hears of every child the mouse enters; the control's own
  // event fires only for itself.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, m.LParam);
  // LParam names the control the mouse really entered, so a message passed up from a child raises
  // no event on its container. Zero counts as the control itself.
  if (m.LParam == 0 || MessageObject<TControl>(m) == this)
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& m) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, m.LParam);
  if (m.LParam == 0 || MessageObject<TControl>(m) == this)
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMHintShow(TMessage& m) {
  if (FActionLink) {
    auto* info = MessageObject<THintInfo>(m);
    if (auto* action = dynamic_cast<TCustomAction*>(FActionLink->Action()); action && info) {
      // The action can refuse the hint; a Result of 1 reports that back to the sender.
      if (!action->DoHint(info->HintStr)) m.Result = 1;
    }
  }
}

// --- Dragging ------------------------------------------------------------------------------------------

void TControl::BeginDrag(bool immediate, int threshold) {
  if (ComponentState().Contains(csDesigning)) return;
  controls_internal::BeginDragControl(this, immediate, threshold);
}

void TControl::EndDrag(bool drop) {
  // A control that is not the one being dragged cannot end someone else's drag.
  if (Dragging()) DragDone(drop);
}

bool TControl::Dragging() const { return CurrentDragControl() == this; }

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  // Having a handler counts as accepting unless the handler says no; without one the control takes
  // no drops.
  accept = static_cast<bool>(OnDragOver);
  if (accept) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::CMDrag(TMessage& m) {
  auto* rec = MessageObject<TDragRec>(m);
  if (!rec || !rec->Source) return;
  // A dock drag only ever targets dock sites.
  if (auto* dock = dynamic_cast<TDragDockObject*>(rec->Source)) {
    if (auto* site = dynamic_cast<TWinControl*>(this); site && site->DockSite())
      TDockingAccess::DockDragMessage(site, static_cast<TDragMessage>(m.WParam), dock, rec->Pos, m);
    return;
  }
  // The drag record holds a screen position, but the drag events promise the control's own
  // coordinates.
  TPoint p = ScreenToClient(rec->Pos);
  TObject* source = rec->Source->SourceObject();
  switch (static_cast<TDragMessage>(m.WParam)) {
  case dmDragEnter:
  case dmDragLeave:
  case dmDragMove: {
    TDragState state = m.WParam == dmDragEnter ? dsDragEnter : m.WParam == dmDragLeave ? dsDragLeave : dsDragMove;
    bool accept = false;
    DragOver(source, p.X, p.Y, state, accept);
    // The answer for the whole drag step: 1 when this control would take a drop at the point.
    m.Result = accept ? 1 : 0;
    break;
  }
  case dmDragDrop: DragDrop(source, p.X, p.Y); break;
  // Finding the target asks the control to name itself, so the result is the object and not a yes
  // or no.
  case dmFindTarget: m.Result = ObjectParam(this); break;
  default: break;
  }
}

// --- Scaling ------------------------------------------------------------------------------------------------

void TControl::ScaleBy(int m, int d) {
  if (d == 0) return;
  ChangeScale(m, d);
}

void TControl::ChangeScale(int m, int d) {
  if (d == 0 || m == d) return;
  // A window of its own (a form) keeps its place on the screen.
  int left = FParent ? MulDiv(FLeft, m, d) : FLeft;
  int top = FParent ? MulDiv(FTop, m, d) : FTop;
  // Scales both edges and takes the difference, so neighbours that touch go on touching. At 3/2 a
  // control at left 5, 5 wide, has its edges at 8 and 15 and becomes 7 wide; its neighbour at 10
  // also moves to 15. Scaling the width alone would give 8 and overlap by one.
  SetBounds(left, top, MulDiv(FLeft + FWidth, m, d) - MulDiv(FLeft, m, d),
            MulDiv(FTop + FHeight, m, d) - MulDiv(FTop, m, d));
  // A font that follows the parent is left alone, or it would be scaled twice: once here and once
  // through the parent.
  if (!FParentFont) FFont->SetSize(MulDiv(FFont->Size(), m, d));
}

// --- TGraphicControl --------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TGraphicControl) { p.Message<&TGraphicControl::WMPaint>(WM_PAINT); }

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
  // Ties the canvas to this control, so drawing outside a paint message fetches the parent's
  // context with this control's origin and clipping.
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const { return FCanvas.get(); }

void TGraphicControl::WMPaint(TMessage& m) {
  // A windowless control gets no paint message from the system. The context comes in wParam from
  // whoever paints the parent, and without one there is nothing to draw on.
  auto dc = reinterpret_cast<HDC>(m.WParam);
  if (!dc) return;
  // Lends the context to the canvas while Paint runs; it still belongs to the sender of the
  // message.
  TControlCanvasScope scope(*FCanvas, dc);
  Paint();
}

// --- Palettes ------------------------------------------------------------------------

bool TControl::PaletteChanged(bool foreground) {
  HPALETTE palette = GetPalette();
  // False tells the caller that this control has no palette to realize, or is hidden.
  if (!palette || !Visible()) return false;
  HWND window = nullptr;
  HDC dc = GetDeviceContext(window);
  if (!dc) return true;
  // The last argument asks for background mapping, so it is TRUE when the control is not in the
  // foreground and must not claim system colours ahead of others.
  HPALETTE old = SelectPalette(dc, palette, foreground ? FALSE : TRUE);
  // Colours the system had to map anew: draw again with them.
  if (RealizePalette(dc) != 0) Invalidate();
  // The old palette goes back in before the context is released, so ours is no longer selected
  // there and its owner can delete it.
  SelectPalette(dc, old, TRUE);
  ReleaseDC(window, dc);
  return true;
}
