// The drop-down editor: opening, closing, keys, typing, the mouse, in-place
// activation and the popup's look.
#include "editors/dropdown/dropdownedit.h"

#include <algorithm>

#include "editors/core/editdatabinding.h"
#include "editors/dropdown/editpopupwindow.h"
#include "editors/properties/classinstance.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/layeredwindow.h"
#include "platform/graphics/font.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- TcxCustomDropDownInnerEdit -----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDropDownInnerEdit)

void TcxCustomDropDownInnerEdit::KeyUp(uint16_t& key, TShiftState shift) {
  // When Alt goes up without Shift or Ctrl, the WM_CHAR messages still queued for this window are
  // thrown away, so they never arrive as typed text. The handle must exist: given a null window,
  // PeekMessage would take the characters of every window of the thread.
  if (key == VK_MENU && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && HandleAllocated()) {
    MSG msg;
    while (PeekMessageW(&msg, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
    }
  }
  TcxCustomInnerTextEdit::KeyUp(key, shift);
}

void TcxCustomDropDownInnerEdit::WndProc(TMessage& message) {
  if (message.Msg == CM_HINTSHOW) {
    // The hint question goes to the outer editor, which knows whether its popup is open and then
    // answers 1 to suppress the hint. Without a container the inner edit answers for itself.
    if (TcxCustomTextEdit* edit = Container()) {
      message.Result = edit->Perform(CM_HINTSHOW, message.WParam, message.LParam);
      return;
    }
  }
  TcxCustomInnerTextEdit::WndProc(message);
}

// --- TcxEditPopupControlLookAndFeel -------------------------------------------------------------

IMPLEMENT_CLASS(TcxEditPopupControlLookAndFeel)

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* edit)
    : TcxLookAndFeel(edit), FEdit(edit), FLastKind(Kind()), FLastNative(NativeStyle()) {}

// In place the popup follows the kind set in the style. An editor standing alone takes it from its
// first visible button, so btsHotFlat gives lfFlat; with no view info or no button the answer is
// lfStandard.
TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::GetEffectiveKind() const {
  if (!FEdit) return lfStandard;
  if (FEdit->IsInplace()) return FEdit->Style()->LookAndFeel()->Kind();
  TcxCustomEditViewInfo* vi = FEdit->EditViewInfo();
  if (!vi || vi->ButtonCount() == 0) return lfStandard;
  switch (vi->Button(0)->Style) {
  case btsFlat:
  case btsSimple:
  case btsHotFlat: return lfFlat;
  case btsUltraFlat: return lfUltraFlat;
  default: return lfStandard;
  }
}

bool TcxEditPopupControlLookAndFeel::GetEffectiveNativeStyle() const {
  TcxCustomEditViewInfo* vi = FEdit ? FEdit->EditViewInfo() : nullptr;
  return vi && vi->NativeStyle;
}

// Compares the effective look with the one last seen and reports only the values that differ. The
// new values are stored before Changed runs, so a Refresh called from a listener finds no
// difference and does not report again. This makes it cheap to call after each mouse refresh.
void TcxEditPopupControlLookAndFeel::Refresh() {
  TcxLookAndFeelKind kind = GetEffectiveKind();
  bool native = GetEffectiveNativeStyle();
  TcxLookAndFeelValues changed;
  if (kind != FLastKind) changed.Include(lfvKind);
  if (native != FLastNative) changed.Include(lfvNativeStyle);
  FLastKind = kind;
  FLastNative = native;
  if (changed.Empty()) return;
  Changed(changed);
  if (TcxCustomEditPopupWindow* popup = FEdit->PopupWindow(); popup && popup->HandleAllocated()) popup->Invalidate();
}

// --- TcxCustomDropDownEditData, view data -------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDropDownEditData)
IMPLEMENT_CLASS(TcxCustomDropDownEditViewData)

namespace {

// The visible index is a place among the buttons of the view info, while the properties name the
// drop-down button by its ButtonIndex. The two can differ, so they are compared through the view
// info's button and never directly. An index out of range, such as -1, gives false.
bool IsDropDownButton(TcxCustomEditViewData* data, TcxCustomEditViewInfo* vi, int visibleIndex) {
  auto* properties = dynamic_cast<TcxCustomDropDownEditProperties*>(data->Properties);
  return properties && visibleIndex >= 0 && visibleIndex < vi->ButtonCount() &&
         vi->Button(visibleIndex)->ButtonIndex == properties->GetDropDownButtonIndex();
}

} // namespace

bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo* vi, int buttonVisibleIndex) {
  // Refuses a press only on the drop-down button, and only while the popup is open with its button
  // held down. Other buttons stay usable under an open popup.
  return !(HasPopupWindow && PopupButtonDown && IsDropDownButton(this, vi, buttonVisibleIndex));
}

bool TcxCustomDropDownEditViewData::IsButtonPressed(TcxCustomEditViewInfo* vi, int buttonVisibleIndex) {
  // Keeps the drop-down button painted as pressed for as long as the popup is open, wherever the
  // mouse is.
  return HasPopupWindow && IsDropDownButton(this, vi, buttonVisibleIndex);
}

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                              TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                              const TPoint& p) {
  TcxCustomTextEditViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
  // Run for each painted cell of a grid column: the class chain, not dynamic_casts.
  auto* vi = ClassCast<TcxCustomTextEditViewInfo>(viewInfo);
  auto* edit = ClassCast<TcxCustomDropDownEdit>(Edit);
  if (!vi || !edit) return;
  vi->IsEditPopupOpen = HasPopupWindow;
  bool findSelection = TextProperties()->FixedListSelection() && edit->FindSelection();
  // A focused fixed-list editor shows its whole value as selected while its popup is closed. A
  // selection found by incremental search takes precedence, and in-place or transparent editors
  // are left out. The flag is only ever raised here, so what the base calculated is kept
  // otherwise.
  bool selected = TextProperties()->GetEditingStyle() == esFixedList && Focused && !IsInplace && !vi->Transparent &&
                  !HasPopupWindow && !findSelection;
  if (selected) vi->Selected = true;
}

// --- TcxCustomDropDownEdit ----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDropDownEdit)

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* owner) : TcxCustomDropDownEdit(owner, true) {}

// The mask edit is told not to construct itself, because virtual calls made during a base
// constructor would not reach the overrides of this class. A derived editor can pass false for the
// same reason and call ConstructDropDownEdit from its own constructor.
TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* owner, bool constructInner)
    : TcxCustomMaskEdit(owner, false) {
  if (constructInner) ConstructDropDownEdit();
}

void TcxCustomDropDownEdit::ConstructDropDownEdit() {
  FPopupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  ConstructMaskEdit();
  // Comes after ConstructMaskEdit because the popup's class and settings are read from the active
  // properties. At design time no popup is made, so FPopupWindow can be null for the editor's
  // whole life.
  if (!IsDesigning()) CreatePopupWindow();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  if (FPopupWindow) {
    // The popup's last events must not reach an editor going away.
    FPopupWindow->OnClosed = nullptr;
    FPopupWindow->OnShowed = nullptr;
    FPopupWindow->OnCloseQuery = nullptr;
    if (FPopupWindow->IsVisiblePopup()) FPopupWindow->CloseUp(false);
  }
  // The lookup data lets go while the popup window still exists, since InitializeLookupData handed
  // it that window for its list. The popup is destroyed last.
  if (TcxCustomTextEditLookupData* data = LookupData()) data->Deinitialize();
  FPopupWindow.reset();
}

TClass TcxCustomDropDownEdit::GetPropertiesClass() const {
  return &TcxCustomDropDownEditProperties::StaticClass();
}

TClass TcxCustomDropDownEdit::GetInnerEditClass() const { return &TcxCustomDropDownInnerEdit::StaticClass(); }

void TcxCustomDropDownEdit::CreatePopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  FPopupWindow = cxNewInstance<TcxCustomEditPopupWindow>(properties->GetPopupWindowClass(), Name(), this);
  FPopupWindow->SetCaptureFocus(properties->PopupWindowCapturesFocus());
  FPopupWindow->SetModalMode(!IsInplace());
  FPopupWindow->SetBiDiMode(BiDiMode());
  // The handlers capture this without owning it, so the destructor has to clear them before it
  // closes the popup.
  FPopupWindow->OnCloseQuery = [this](TObject* sender, bool& canClose) { PopupWindowCloseQuery(sender, canClose); };
  FPopupWindow->OnClosed = [this](TObject* sender) { PopupWindowClosed(sender); };
  FPopupWindow->OnShowed = [this](TObject* sender) { PopupWindowShowed(sender); };
}

bool TcxCustomDropDownEdit::HasPopupWindow() { return FPopupWindow && FPopupWindow->IsVisiblePopup(); }

void TcxCustomDropDownEdit::SetDroppedDown(bool value) {
  // Setting the current state again does nothing. Setting false closes the popup without accepting
  // the highlighted row, unlike the keys that toggle it.
  if (value == HasPopupWindow()) return;
  if (value)
    DropDown();
  else
    CloseUp(false);
}

bool TcxCustomDropDownEdit::IsEditFocused() {
  // Focus inside the popup counts as focus in the editor, so moving into the list does not look
  // like leaving the edit.
  return TcxCustomMaskEdit::IsEditFocused() || (FPopupWindow && FPopupWindow->PopupFocused());
}

void TcxCustomDropDownEdit::SetPopupButtonDown(bool value) {
  if (value == FPopupButtonDown) return;
  FPopupButtonDown = value;
}

// --- Opening ------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::DoInitPopup() {
  if (ActiveProperties()->OnInitPopup) ActiveProperties()->OnInitPopup(this);
}

void TcxCustomDropDownEdit::DoPopup() {
  if (ActiveProperties()->OnPopup) ActiveProperties()->OnPopup(this);
}

// Prepares the popup and asks for it to open; the opening itself happens later, through a posted
// message. A call while the popup is open does nothing. OnInitPopup runs before CanDropDown is
// asked, so a handler can still change what that answer depends on.
void TcxCustomDropDownEdit::DropDown() {
  if (!FPopupWindow || HasPopupWindow()) return;
  DoInitPopup();
  if (!CanDropDown()) return;
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (LookupData() && properties->UsesLookupData()) LookupData()->DropDown();
  // Esc puts this text back if nothing was typed while the popup was open, so both values have to
  // be set afresh at each opening.
  FTextBeforeDropDown = InternalGetText();
  FTypedSinceDropDown = false;
  SetupPopupWindow();
  FPopupWindow->HandleNeeded();
  // Posted, not sent: HasPopupWindow() can still be false when DropDown returns. DoEditKeyPress
  // allows for that gap, and Deactivate removes a message still waiting. The control to be focused
  // travels in the WPARAM.
  PostMessageW(FPopupWindow->Handle(), CM_OPENPOPUP, reinterpret_cast<WPARAM>(GetPopupFocusedControl()), 0);
}

// Gives the lookup data the popup window to set up its list in. It does nothing at design time or
// when the properties keep no lookup list in the popup. CreateHandle calls it once the editor has
// a window, and SetupPopupWindow repeats it at each opening.
void TcxCustomDropDownEdit::InitializeLookupData() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (!FPopupWindow || !LookupData() || IsDesigning() || !properties->IsLookupListInPopup() ||
      !properties->UsesLookupData())
    return;
  LookupData()->InitializeListBox(FPopupWindow.get());
}

void TcxCustomDropDownEdit::InitializePopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  TcxCustomEditPopupWindow* w = FPopupWindow.get();
  TcxCustomEditViewInfo* vi = EditViewInfo();
  w->PopupAutoSize = properties->PopupAutoSize();
  w->BorderStyle = vi ? vi->PopupBorderStyle : Style()->PopupBorderStyle();
  w->ClientEdge = properties->PopupClientEdge();
  w->CloseButton = Style()->PopupCloseButton();
  w->MinHeight = properties->PopupMinHeight();
  w->MinWidth = properties->PopupMinWidth();
  w->NativeStyle = FPopupLookAndFeel->GetEffectiveNativeStyle();
  w->Shadow = vi && vi->Shadow;
  w->Sizeable = properties->PopupSizeable();
  w->SysPanelStyle = properties->PopupSysPanelStyle();
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // A size the user dragged in place is kept in the edit data and wins over the properties. With a
  // PopupWidth of 120 and a popup dragged to 200, this edit data reopens at 200 while the
  // properties still say 120.
  if (IsInplace() && properties->PopupSizeable() && data && data->PopupSizeChanged) {
    w->PopupWidth = data->Width;
    w->PopupHeight = data->Height;
  } else {
    w->PopupWidth = properties->PopupWidth();
    w->PopupHeight = properties->PopupHeight();
  }
  w->Font()->Assign(Style()->Font());
}

void TcxCustomDropDownEdit::PositionPopupWindowContents(const TRect& clientRect) {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (LookupData() && properties->UsesLookupData() && properties->IsLookupListInPopup())
    LookupData()->SetListBoxBounds(clientRect);
}

// Brings the popup in line with the current properties and style, both before it opens and, from
// PropertiesChanged, while it is open. The order matters: the settings feed the size, the size is
// in place before the position is worked out, and the contents are laid out in the final bounds.
void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  FPopupWindow->SetCaptureFocus(properties->PopupWindowCapturesFocus());
  InitializeLookupData();
  InitializePopupWindow();
  FPopupWindow->CalculateSize();
  TPoint p;
  FPopupWindow->CalculatePosition(p);
  FPopupWindow->SetBounds(p.X, p.Y, FPopupWindow->Width(), FPopupWindow->Height());
  PositionPopupWindowContents(FPopupWindow->CalculateViewInfo());
  if (FPopupWindow->HandleAllocated()) FPopupWindow->Invalidate();
  // The popup shows through as its form does.
  if (TCustomForm* form = GetParentForm(this); form && form->HandleAllocated()) {
    FPopupWindow->HandleNeeded();
    SetLayeredWindowSettings(FPopupWindow->Handle(), GetLayeredWindowSettings(form->Handle()));
  }
}

// Names the control that gets the keys while the popup is open: the list if the popup captures the
// focus, otherwise the inner edit. The result can be null, so callers test it before they post a
// key.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (LookupData() && properties->UsesLookupData() && properties->IsLookupListInPopup() &&
      properties->PopupWindowCapturesFocus())
    if (TWinControl* list = LookupData()->GetList()) return list;
  return InnerEdit() ? InnerEdit()->GetControl() : nullptr;
}

void TcxCustomDropDownEdit::PopupWindowShowed(TObject*) {
  // Laid out once more now that the window is really showing, before OnPopup lets the program see
  // it.
  PositionPopupWindowContents(FPopupWindow->CalculateViewInfo());
  DoPopup();
  // Set before RefreshAtCursor, because InitializeViewData copies the flag into the view data that
  // the refresh uses.
  SetPopupButtonDown(true);
  if (HandleAllocated()) RefreshAtCursor();
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  if (LookupData() && properties->UsesLookupData() && FindSelection() && properties->ImmediateDropDown() &&
      properties->PopupWindowCapturesFocus() && InnerTextEdit()) {
    std::string text = InternalGetText();
    // Only the part before the selection was typed; the rest was filled in. With "Berlin" showing
    // and "rlin" selected, the selection starts at 2 and the list gets "Be". The start is
    // converted to a byte index because substr counts bytes.
    LookupData()->DroppedDown(text.substr(0, Utf8ByteIndex(text, static_cast<size_t>(InnerTextEdit()->GetSelStart()))));
  }
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& canClose) {
  if (ActiveProperties()->OnCloseQuery) ActiveProperties()->OnCloseQuery(this, canClose);
}

// --- Closing ------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::CloseUp(bool accept) {
  if (!HasPopupWindow()) return;
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  WithChangeEventsLocked([&] {
    if (!accept) return;
    if (LookupData() && properties->UsesLookupData()) {
      int oldKey = LookupData()->CurrentKey();
      WithLookupTyping([&] { LookupData()->SelectItem(); });
      // A row the editor refused (read-only, editing not allowed) moved
      // the key but changed nothing: no click, nothing to validate or post.
      if (ModifiedAfterEnter() && LookupData()->CurrentKey() != oldKey) SetModifiedAndClick();
    }
    // The value is posted either here or in PopupWindowClosed, depending on PostPopupValueOnClose,
    // so an accepted row is not posted at both points.
    if (!properties->PostPopupValueOnClose()) PostIfImmediate();
  });
  // Also reached when nothing was accepted. OnCloseQuery can refuse, so a caller that depends on
  // the popup being gone has to ask HasPopupWindow() again, as DoEditKeyDown does.
  FPopupWindow->CloseUp(false);
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  // Stores a size the user dragged: in the edit data when in place, so that the properties stay as
  // they were, otherwise in the properties themselves.
  if (FPopupResized && properties->PopupSizeable()) {
    auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
    if (IsInplace() && data) {
      data->PopupSizeChanged = true;
      data->Width = FPopupWindow->Width();
      data->Height = FPopupWindow->Height();
    } else {
      properties->SetPopupWidth(FPopupWindow->Width());
      properties->SetPopupHeight(FPopupWindow->Height());
    }
  }
  if (LookupData() && properties->UsesLookupData()) LookupData()->CloseUp();
  // Cleared before the refresh below so that the button is painted as released. OnCloseUp comes
  // after the focus and the painting are settled, and a delayed post comes last.
  SetPopupButtonDown(false);
  // A popup that held the focus gives it back to its editor.
  if (FPopupWindow->CaptureFocus() && CanFocus() && !ComponentState().Contains(csDestroying)) SetFocus();
  if (HandleAllocated()) RefreshAtCursor();
  if (properties->OnCloseUp) properties->OnCloseUp(this);
  if (properties->PostPopupValueOnClose()) WithChangeEventsLocked([&] { PostIfImmediate(); });
}

// --- Keys ---------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  bool alt = shift.Contains(ssAlt);
  // Alt+Up, Alt+Down and F4 toggle the popup, and closing it this way accepts the row. Alt+F4 is
  // left alone so that it can still close the window.
  if (((key == VK_UP || key == VK_DOWN) && alt) || (key == VK_F4 && !alt)) {
    if (HasPopupWindow())
      CloseUp(true);
    else
      DropDown();
    key = 0;
    return;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && HasPopupWindow()) {
    bool enter = key == VK_RETURN;
    // Enter accepts only if DoEditing allows the edit. For Esc the test stops at enter, so
    // DoEditing is not asked and nothing is accepted.
    AsUserAction([&] { CloseUp(enter && DoEditing()); });
    // The popup may have refused to close; the key then goes on to the base as if no popup had
    // been involved.
    if (!HasPopupWindow()) {
      SetPopupClosedByKey(true);
      TcxCustomDropDownEditProperties* properties = ActiveProperties();
      if (!enter && !FTypedSinceDropDown) {
        // Esc undoes the popup alone: the text it showed when the popup
        // opened comes back, and the key goes no further, where it would
        // take back the whole edit. What the user typed while the popup
        // was open stays, as typing chose it.
        if (InternalGetText() != FTextBeforeDropDown && DoEditing()) {
          DataBinding()->SetDisplayValue(Variant(FTextBeforeDropDown));
          if (LookupData() && properties->UsesLookupData()) LookupData()->SyncCurrentKey();
        }
        key = 0;
      } else if (LookupData() && properties->UsesLookupData()) {
        // Reached by Enter, and by Esc after typing. The key is used up only if the text matches a
        // row: with rows "Red" and "Green", "Red" ends it here, while "Re" lets the key go on to
        // the base class.
        if (LookupData()->HasItemText(InternalGetText())) key = 0;
      } else {
        key = 0;
      }
      if (!enter && MouseCapture()) SetMouseCapture(false);
    }
    if (key == 0) return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(key, shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(wchar_t& key) {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  bool opening = false;
  if (key >= 32 && properties->ImmediateDropDown() && !HasPopupWindow() && HandleAllocated()) {
    // Sent, so DropDown has run by the next line, but DropDown only posts the opening and
    // HasPopupWindow() may still be false. The opening flag stands in for it during this key.
    SendMessageW(Handle(), CM_DROPDOWNBYKEY, 0, 0);
    opening = true;
  }
  // Only a popup that is open, or opening for this very key, takes the
  // character: a closed popup would swallow what the user typed.
  if ((opening || HasPopupWindow()) && properties->PopupWindowCapturesFocus() && key != L'\r' && CanDropDown() &&
      GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated()) {
    // Posted to the same window after CM_OPENPOPUP, so the popup opens first and then gets the
    // character. Setting key to 0 keeps the inner edit from inserting it as well.
    PostMessageW(FPopupWindow->Handle(), CM_POPUPCONTROLKEY, static_cast<WPARAM>(key), 0);
    FTypedSinceDropDown = true;
    key = 0;
    return;
  }
  // Covers a popup that leaves the focus in the editor. Backspace counts as typing too, so Esc and
  // leaving the editor keep the shortened text.
  if ((key >= 32 || key == L'\b') && (opening || HasPopupWindow())) FTypedSinceDropDown = true;
  TcxCustomMaskEdit::DoEditKeyPress(key);
}

bool TcxCustomDropDownEdit::IsClickKey(uint16_t key, TShiftState shift) {
  if (TcxCustomMaskEdit::IsClickKey(key, shift)) return true;
  if (!IsInplace() || !HasPopupWindow()) return false;
  // For an in-place editor with an open popup, a key with Alt or Ctrl, or with a code outside 32
  // to 255, counts as a click key. Enter (13) does, a plain A (65) does not.
  return shift.Contains(ssAlt) || shift.Contains(ssCtrl) || key < 32 || key > 255;
}

void TcxCustomDropDownEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
  case CM_DROPDOWNBYKEY: DropDown(); return;
  // No hint covers the open popup.
  case CM_HINTSHOW:
    if (HasPopupWindow()) {
      message.Result = 1;
      return;
    }
    break;
  default: break;
  }
  TcxCustomMaskEdit::WndProc(message);
  // Done after the base has handled the message, so that BiDiMode() already gives the new
  // direction.
  if (message.Msg == CM_BIDIMODECHANGED && FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
}

// --- Mouse --------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A press on the editor that closed its popup (the outside-click hook
  // saw it first) must not open it again at once.
  FClosedByThisPress = FPopupWindow && FPopupWindow->OwnerAreaClicked();
  if (FPopupWindow) FPopupWindow->ClearOwnerAreaClicked();
  try {
    // FClosedByThisPress has to stay set during this call, because DoButtonDown reads it to avoid
    // reopening the popup. It is cleared on both ways out, so it cannot affect a later press; the
    // local copy serves the test below.
    TcxCustomMaskEdit::MouseDown(button, shift, x, y);
  } catch (...) {
    FClosedByThisPress = false;
    throw;
  }
  bool closedByThisPress = FClosedByThisPress;
  FClosedByThisPress = false;
  // A click on the text opens the popup only in a focused editor with DropDownOnClick set. Clicks
  // on a button are left to DoButtonDown, and the click that activates an in-place editor does not
  // count.
  if (button != mbLeft || shift.Contains(ssDouble) || closedByThisPress || !ActiveProperties()->DropDownOnClick() || HasPopupWindow() ||
      FPopupButtonDown || !Focused() || FActivatingByMouse || GetButtonIndexAt({x, y}) >= 0)
    return;
  DropDown();
}

void TcxCustomDropDownEdit::DoButtonDown(int buttonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(buttonVisibleIndex);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  if (FClosedByThisPress || HasPopupWindow() || buttonVisibleIndex < 0 || buttonVisibleIndex >= vi->ButtonCount())
    return;
  // Only the button the properties name opens the popup; the others keep just the base behaviour.
  if (vi->Button(buttonVisibleIndex)->ButtonIndex == ActiveProperties()->GetDropDownButtonIndex()) DropDown();
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!HasPopupWindow() || !LookupData() || LookupData()->IsEmpty() || !IsLookupNavigationAllowed(true)) return false;
  TWinControl* list = LookupData()->GetList();
  if (!list || !list->HandleAllocated()) return false;
  // The wheel message went to the editor, so it is passed on to the list by hand, with the delta
  // in the high word and no key flags. A delta of -120 keeps its sign through the 16-bit cast.
  SendMessageW(list->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<int16_t>(wheelDelta)),
               MAKELPARAM(mousePos.X, mousePos.Y));
  return true;
}

bool TcxCustomDropDownEdit::IsLookupNavigationAllowed(bool byMouseWheel) {
  if (!InnerEdit()) return false;
  // In place with the popup closed, keys may not move through the rows, which leaves them to the
  // container. The wheel is exempt, and without an inner edit nothing may navigate.
  return !(IsInplace() && !byMouseWheel && !HasPopupWindow());
}

bool TcxCustomDropDownEdit::RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  bool result = TcxCustomMaskEdit::RefreshContainer(p, button, shift, isMouseEvent);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // With the popup open, a mouse press that the view info reports as pressed but ties to no button
  // closes it without accepting.
  if (result && isMouseEvent && HasPopupWindow() && button != 0 && vi->IsButtonPressed && vi->PressedButton == -1)
    CloseUp(false);
  if (isMouseEvent) SetPopupButtonDown(HasPopupWindow() && vi->PressedButton != -1);
  // The refresh may have changed the first button's style, from which the popup's look is derived.
  if (FPopupLookAndFeel) FPopupLookAndFeel->Refresh();
  return result;
}

void TcxCustomDropDownEdit::InitializeViewData(TcxCustomEditViewData* viewData) {
  TcxCustomMaskEdit::InitializeViewData(viewData);
  if (auto* data = dynamic_cast<TcxCustomDropDownEditViewData*>(viewData)) {
    // The view data works on copies, so CanPressButton and IsButtonPressed see the state as it was
    // when the view data was set up.
    data->HasPopupWindow = HasPopupWindow();
    data->PopupButtonDown = FPopupButtonDown;
  }
}

// --- Focus, settings, handle --------------------------------------------------------------------

void TcxCustomDropDownEdit::DoExit() {
  // The focus moving into a popup that captures it does not close it.
  // Elsewhere it closes the popup keeping what the user typed while it was
  // open, as Enter and Esc keep it: typing chose it.
  if (HasPopupWindow() && !FPopupWindow->PopupFocused()) CloseUp(FTypedSinceDropDown && DoEditing());
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* sender) {
  TcxCustomMaskEdit::PropertiesChanged(sender);
  // Once the popup may no longer be sized, an earlier drag is forgotten, so that PopupWindowClosed
  // does not store its size.
  if (!ActiveProperties()->PopupSizeable()) FPopupResized = false;
  if (HasPopupWindow()) SetupPopupWindow();
}

void TcxCustomDropDownEdit::CreateHandle() {
  TcxCustomMaskEdit::CreateHandle();
  InitializeLookupData();
}

void TcxCustomDropDownEdit::ApplyStyle() {
  TcxCustomMaskEdit::ApplyStyle();
  if (HandleAllocated() && FPopupLookAndFeel) FPopupLookAndFeel->Refresh();
}

void TcxCustomDropDownEdit::ThemeChanged() {
  TcxCustomMaskEdit::ThemeChanged();
  if (FPopupLookAndFeel) FPopupLookAndFeel->Refresh();
}

// --- In place -----------------------------------------------------------------------------------

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& editData) {
  TcxCustomMaskEdit::Activate(editData);
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(editData);
  // Takes the resized mark over from this edit data, so that Deactivate writes it back unchanged
  // if the user does not drag the popup again.
  FPopupResized = data && ActiveProperties()->PopupSizeable() && data->PopupSizeChanged;
  if (ActiveProperties()->ImmediatePopup()) DropDown();
}

void TcxCustomDropDownEdit::ActivateByKey(wchar_t key, TcxCustomEditData*& editData) {
  TcxCustomMaskEdit::ActivateByKey(key, editData);
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  bool forwarded = CanForwardActivationKey(key);
  // ImmediatePopup is left out because Activate opens the popup for it. A key that is forwarded to
  // the inner edit opens nothing here.
  if (key >= 32 && properties->ImmediateDropDown() && !properties->ImmediatePopup() && !forwarded) DropDown();
  // A key that was not forwarded is posted to the popup instead, behind the opening message, so
  // the first character typed in a cell is not lost.
  if (!forwarded && CanDropDown() && GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated())
    PostMessageW(FPopupWindow->Handle(), CM_POPUPCONTROLKEY, static_cast<WPARAM>(key), 0);
}

bool TcxCustomDropDownEdit::CanForwardActivationKey(wchar_t key) {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  // The activating key is withheld from the inner edit when the popup opens on typing and captures
  // the focus, since the popup is to receive it. Enter is always forwarded.
  return !(properties->ImmediateDropDown() && properties->PopupWindowCapturesFocus() && key != L'\r');
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState shift, int x, int y, TcxCustomEditData*& editData) {
  // Tells MouseDown that this click only activates the editor. It has to be cleared after an
  // exception too, or later clicks would no longer open the popup.
  FActivatingByMouse = true;
  try {
    TcxCustomMaskEdit::ActivateByMouse(shift, x, y, editData);
  } catch (...) {
    FActivatingByMouse = false;
    throw;
  }
  FActivatingByMouse = false;
}

bool TcxCustomDropDownEdit::Deactivate() {
  // Ending the edit keeps what the user typed while the popup was open, as
  // the focus leaving does.
  if (HasPopupWindow()) CloseUp(FTypedSinceDropDown && DoEditing());
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) data->PopupSizeChanged = FPopupResized;
  if (FPopupWindow && FPopupWindow->HandleAllocated()) {
    MSG msg;
    // Drops an opening that DropDown posted but the message loop has not reached yet; otherwise
    // the popup would appear for an edit that has ended.
    while (PeekMessageW(&msg, FPopupWindow->Handle(), CM_OPENPOPUP, CM_OPENPOPUP, PM_REMOVE)) {
    }
  }
  return TcxCustomMaskEdit::Deactivate();
}

void TcxCustomDropDownEdit::InitializeEditData() {
  TcxCustomMaskEdit::InitializeEditData();
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) {
    // New edit data starts without a dragged size, so InitializePopupWindow uses the properties
    // until the user resizes the popup.
    data->PopupSizeChanged = false;
    data->Width = ActiveProperties()->PopupWidth();
    data->Height = ActiveProperties()->PopupHeight();
  }
}

}  // namespace tarnel::editors
