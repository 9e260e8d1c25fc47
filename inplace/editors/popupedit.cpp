// The popup editor: moving the host's control into the popup form and back,
// placing the form, and what closing it hands back.
#include "inplace/editors/popupedit.h"

#include <algorithm>

#include "inplace/drawing/workarea.h"
#include "inplace/resources/editorresources.h"
#include "platform/classes/lists.h"
#include "platform/controls/application.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

IMPLEMENT_ENUM_INFO(TdxPopupEditFormBorderStyle, "pbsDialog", "pbsDialogHelp", "pbsSimple", "pbsSysPanel")

IMPLEMENT_CLASS(TdxInplacePopupEdit)

TdxInplacePopupEdit::TdxInplacePopupEdit(TComponent* owner) : TdxInplaceDropDownEdit(owner) {
  // The form takes the focus itself.
  SetRouteKeysToList(false);
}

TdxInplacePopupEdit::~TdxInplacePopupEdit() {
  if (FFreeGuard) *FFreeGuard = true;
  if (FPopupForm) {
    // The form's loop ends once it has no editor; the host's control goes
    // back before the form can take it along.
    FPopupForm->SetEditor(nullptr);
    RestorePopupControl();
    if (FShown) {
      // The loop still runs on the form: it is freed once its messages are handled.
      FPopupForm->Hide();
      FPopupForm.release()->Release();
    } else {
      FPopupForm.reset();
    }
  }
  SetPopupControl(nullptr);
}

// --- Settings --------------------------------------------------------------------------------

void TdxInplacePopupEdit::SetHideEditCursor(bool value) {
  if (value == FHideEditCursor) return;
  FHideEditCursor = value;
  SetImmediatePopupStyle(value);
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplacePopupEdit::SetPopupControl(TControl* value) {
  if (value == FPopupControl) return;
  // A form is a window of its own and cannot go into the popup form: the
  // drop-down would fail each time. Refused here, where it is chosen.
  if (auto* form = dynamic_cast<TCustomForm*>(value))
    throw EInvalidOperation("PopupControl of popup editor '" + Name() + "' cannot be form '" + form->Name() +
                            "': a form cannot be placed in the popup; put its controls on a panel");
  if (FPopupControl) FPopupControl->RemoveFreeNotification(this);
  FPopupControl = value;
  if (FPopupControl) FPopupControl->FreeNotification(this);
}

void TdxInplacePopupEdit::SetPopupHeight(int value) { FPopupHeight = std::max(value, FPopupMinHeight); }

void TdxInplacePopupEdit::SetPopupWidth(int value) { FPopupWidth = std::max(value, FPopupMinWidth); }

void TdxInplacePopupEdit::SetPopupMinHeight(int value) {
  FPopupMinHeight = std::max(value, 0);
  SetPopupHeight(FPopupHeight);
}

void TdxInplacePopupEdit::SetPopupMinWidth(int value) {
  FPopupMinWidth = std::max(value, 0);
  SetPopupWidth(FPopupWidth);
}

void TdxInplacePopupEdit::Notification(TComponent* component, TOperation operation) {
  TdxInplaceDropDownEdit::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FControlInForm) FControlInForm = nullptr;
  if (component == FPopupControl) FPopupControl = nullptr;
}

// --- Events ----------------------------------------------------------------------------------

bool TdxInplacePopupEdit::DoCloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TdxInplacePopupEdit::DoCloseUp(TdxPopupEditForm* form, std::string& text, bool& accept) {
  SetPopupHeight(form->Height());
  SetPopupWidth(form->Width());
  if (OnCloseUp) OnCloseUp(this, text, accept);
}

void TdxInplacePopupEdit::DoInitPopup() {
  if (OnInitPopup) OnInitPopup(this);
}

void TdxInplacePopupEdit::DoPopup() {
  if (OnPopup) OnPopup(this, GetText());
}

// --- Showing ---------------------------------------------------------------------------------

void TdxInplacePopupEdit::DropDown() {
  if (HandleAllocated()) PostMessageW(Handle(), WM_DXSHOWPOPUPFORM, 0, 0);
}

void TdxInplacePopupEdit::ShowPopupForm() {
  if (FShown) return;
  if (HandleAllocated() && CanFocus()) SetFocus();
  if (!HandleAllocated() || GetFocus() != Handle()) return;
  DoEditButtonClick();
  if (!FPopupForm) FPopupForm = std::make_unique<TdxPopupEditForm>();
  TdxPopupEditForm* form = FPopupForm.get();
  form->SetEditor(this);
  SetActiveList(form);
  // The editor may be freed while the loop runs: then nothing of it is
  // touched afterwards.
  bool freed = false;
  FFreeGuard = &freed;
  // Putting the popup control back may raise (it goes back to its own
  // parent): that runs outside any destructor, and after a failure the
  // first error is the one told.
  auto done = [this, &freed] {
    if (freed) return;
    FFreeGuard = nullptr;
    FShown = false;
    RestorePopupControl();
    SetActiveList(nullptr);
  };
  try {
    InitPopupForm(form);
    SetListVisible(false);
    FShown = true;
    form->RunPopup();
  } catch (...) {
    try {
      done();
    } catch (...) {
    }
    throw;
  }
  done();
}

void TdxInplacePopupEdit::InitPopupForm(TdxPopupEditForm* form) {
  DoInitPopup();
  bool circular = FPopupControl == this || FPopupControl == form;
  for (TWinControl* p = Parent(); p && !circular; p = p->Parent()) circular = p == FPopupControl;
  if (FPopupControl && circular) throw Exception("Circular referencing is not allowed");

  form->SetFlatBorder(true);
  form->SetSizeable(true);
  form->SetBorderStyle(bsDialog);
  form->SetClientEdge(false);
  form->SetPopupBorderStyle(pbsDialog);
  form->SetMinSize(100, 100);
  form->SetPopupBorderStyle(FPopupFormBorderStyle);
  form->SetClientEdge(FPopupFormClientEdge);
  form->SetFlatBorder(FPopupFormFlatBorder);
  form->SetSizeable(FPopupFormSizeable);
  form->SetCaption(FPopupFormCaption);
  form->SetMinSize(FPopupMinWidth, FPopupMinHeight);
  // Sizes below count the frame of these settings.
  form->HandleNeeded();

  if (TControl* control = FPopupControl) {
    FSaved.Align = control->Align();
    FSaved.Bounds = control->BoundsRect();
    FSaved.Parent = control->Parent();
    FSaved.Visible = control->Visible();
    if (auto* controlForm = dynamic_cast<TCustomForm*>(control)) {
      FSaved.BorderStyle = controlForm->BorderStyle();
      controlForm->SetBorderStyle(bsNone);
    }
    FControlInForm = control;
    control->FreeNotification(this);
    control->Hide();
    control->SetBounds(0, 0, control->Width(), control->Height());
    if (FPopupAutoSize) {
      form->SetClientWidth(control->Width());
      form->SetClientHeight(control->Height());
    } else {
      form->SetBounds(form->Left(), form->Top(), FPopupWidth, FPopupHeight);
    }
    control->SetAlign(alClient);
    control->SetParent(form);
    control->Show();
  } else {
    form->SetBounds(form->Left(), form->Top(), FPopupWidth, FPopupHeight);
  }
  SetPopupFormPosition(form);
  SetPopupBounds(form, false);
  form->RecreateWnd();
  DoPopup();
}

void TdxInplacePopupEdit::SetPopupFormPosition(TdxPopupEditForm* form) {
  RECT editor{};
  GetWindowRect(Handle(), &editor);
  const TRect area = dxGetWorkArea(TPoint{form->Left(), form->Top()});
  const int width = form->Width(), height = form->Height();
  int left = editor.left, top = editor.bottom;
  bool movedLeft = false, movedUp = false;
  if (editor.right - editor.left < width && left + width > area.Right &&
      area.Right - editor.left < editor.right - area.Left) {
    left = editor.right - width;
    movedLeft = true;
  }
  if (top + height > area.Bottom && area.Bottom - editor.bottom < editor.top - area.Top) {
    top = editor.top - height;
    movedUp = true;
  }
  form->SetSizingCorner(movedLeft && movedUp ? 0 : movedUp ? 1 : movedLeft ? 2 : 3);
  form->SetBounds(left, top, width, height);
}

void TdxInplacePopupEdit::RestorePopupControl() {
  TControl* control = FControlInForm;
  if (!control) return;
  FControlInForm = nullptr;
  if (control != FPopupControl) control->RemoveFreeNotification(this);
  if (auto* controlForm = dynamic_cast<TCustomForm*>(control)) controlForm->SetBorderStyle(FSaved.BorderStyle);
  control->Hide();
  control->SetAlign(FSaved.Align);
  control->SetBoundsRect(FSaved.Bounds);
  control->SetParent(FSaved.Parent);
  control->SetVisible(FSaved.Visible);
}

// --- Protocol --------------------------------------------------------------------------------

void TdxInplacePopupEdit::CloseEditPopup() {
  if (FShown && FPopupForm && FPopupForm->Visible()) FPopupForm->ClosePopupForm(false);
  TdxInplaceDropDownEdit::CloseEditPopup();
}

bool TdxInplacePopupEdit::IsEditFocused() {
  if (TdxInplaceDropDownEdit::IsEditFocused()) return true;
  if (!FShown || !FPopupForm || !FPopupForm->HandleAllocated()) return false;
  // The form, or a popup form opened from inside it, is active.
  TList* open = dxPopupFormList();
  const int self = open ? open->IndexOf(FPopupForm.get()) : -1;
  if (self < 0) return false;
  const HWND active = GetActiveWindow();
  for (int i = self; i < open->Count(); ++i) {
    auto* form = static_cast<TdxPopupEditForm*>(open->Items(i));
    if (form->HandleAllocated() && form->Handle() == active) return true;
  }
  return false;
}

void TdxInplacePopupEdit::WndProc(TMessage& message) {
  if (message.Msg == WM_DXSHOWPOPUPFORM) {
    // A request posted before the host hid the editor opens nothing.
    if (!GetContainer() || WindowShown()) ShowPopupForm();
    return;
  }
  TdxInplaceDropDownEdit::WndProc(message);
}

}  // namespace tarnel::inplace
