// The popup column.
#include "treelist/columnclasses/popupcolumn.h"

#include <algorithm>

#include "platform/controls/control.h"
#include "platform/rtl/typinfo.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Implements the popup column as a link between its published settings and an in-place editor that
// opens a form. The setters keep each size at or above its minimum and track the lifetime of the
// popup control, which the column refers to but does not own. When a cell is edited,
// GetEditorClass names the editor type and InitEditor fills the editor with the column's settings
// and wires its four events. Those events return through the Editor methods, which raise the
// column's own events with the column as sender.
IMPLEMENT_CLASS(TdxInplaceTreeListPopupEdit)

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListPopupColumn) {
  using C = TdxTreeListPopupColumn;
  p.Property("HideEditCursor", &C::HideEditCursor).Default(false);
  p.Property("PopupAutoSize", &C::PopupAutoSize).Default(true);
  p.Property("PopupControl", &C::PopupControl, &C::SetPopupControl);
  p.Property("PopupFormBorderStyle", &C::PopupFormBorderStyle).Default(pbsDialog);
  p.Property("PopupFormCaption", &C::PopupFormCaption);
  p.Property("PopupFormClientEdge", &C::PopupFormClientEdge).Default(false);
  p.Property("PopupFormFlatBorder", &C::PopupFormFlatBorder).Default(true);
  p.Property("PopupFormSizeable", &C::PopupFormSizeable).Default(true);
  p.Property("PopupHeight", &C::PopupHeight, &C::SetPopupHeight).Default(200);
  p.Property("PopupMinHeight", &C::PopupMinHeight, &C::SetPopupMinHeight).Default(100);
  p.Property("PopupMinWidth", &C::PopupMinWidth, &C::SetPopupMinWidth).Default(100);
  p.Property("PopupWidth", &C::PopupWidth, &C::SetPopupWidth).Default(250);
  p.Event("OnCloseQuery", &C::OnCloseQuery);
  p.Event("OnCloseUp", &C::OnCloseUp);
  p.Event("OnInitPopup", &C::OnInitPopup);
  p.Event("OnPopup", &C::OnPopup);
}

TdxTreeListPopupColumn::~TdxTreeListPopupColumn() {
  // Withdraws the registration made in SetPopupControl, so the control does not later notify a
  // column that is gone.
  if (FPopupControl) FPopupControl->RemoveFreeNotification(this);
}

void TdxTreeListPopupColumn::SetPopupControl(TControl* value) {
  // Setting the same control again changes nothing, so its one registration stays in place.
  if (FPopupControl == value) return;
  // The old control is released before the field is overwritten, because afterwards its pointer is
  // lost. Null is valid for either the old or the new control.
  if (FPopupControl) FPopupControl->RemoveFreeNotification(this);
  FPopupControl = value;
  if (value) value->FreeNotification(this);
}

void TdxTreeListPopupColumn::Notification(TComponent* component, TOperation operation) {
  TdxTreeListDropDownColumn::Notification(component, operation);
  // Relies on the FreeNotification call in SetPopupControl, which brings the removal here even
  // when the control has another owner.
  if (operation == opRemove && component == FPopupControl) FPopupControl = nullptr;
}

void TdxTreeListPopupColumn::SetPopupHeight(int value) { FPopupHeight = std::max(value, FPopupMinHeight); }
void TdxTreeListPopupColumn::SetPopupWidth(int value) { FPopupWidth = std::max(value, FPopupMinWidth); }

void TdxTreeListPopupColumn::SetPopupMinHeight(int value) {
  FPopupMinHeight = std::max(value, 0);
  // Sets the height again under the new minimum: a minimum of 300 lifts a height of 200 to 300,
  // while a lower minimum leaves the height as it is.
  SetPopupHeight(FPopupHeight);
}

void TdxTreeListPopupColumn::SetPopupMinWidth(int value) {
  FPopupMinWidth = std::max(value, 0);
  SetPopupWidth(FPopupWidth);
}

void TdxTreeListPopupColumn::EditorCloseQuery(TObject* sender, bool& canClose) {
  // Without a handler canClose keeps the value the editor passed in.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
}
void TdxTreeListPopupColumn::EditorPopupCloseUp(TObject* sender, std::string& text, bool& accept) {
  if (OnCloseUp) OnCloseUp(this, text, accept);
}
void TdxTreeListPopupColumn::EditorInitPopup(TObject* sender) {
  if (OnInitPopup) OnInitPopup(this);
}
void TdxTreeListPopupColumn::EditorPopup(TObject* sender, const std::string& editText) {
  if (OnPopup) OnPopup(this, editText);
}

TClass TdxTreeListPopupColumn::GetEditorClass() { return &TdxInplaceTreeListPopupEdit::StaticClass(); }

void TdxTreeListPopupColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  // An editor of another type gets only the inherited settings.
  auto* edit = dynamic_cast<TdxInplacePopupEdit*>(editor);
  if (!edit) return;
  edit->SetHideEditCursor(HideEditCursor);
  edit->SetPopupAutoSize(PopupAutoSize);
  edit->SetPopupControl(FPopupControl);
  edit->SetPopupFormBorderStyle(PopupFormBorderStyle);
  edit->SetPopupFormCaption(PopupFormCaption);
  edit->SetPopupFormClientEdge(PopupFormClientEdge);
  edit->SetPopupFormFlatBorder(PopupFormFlatBorder);
  edit->SetPopupHeight(FPopupHeight);
  edit->SetPopupMinHeight(FPopupMinHeight);
  edit->SetPopupMinWidth(FPopupMinWidth);
  edit->SetPopupFormSizeable(PopupFormSizeable);
  edit->SetPopupWidth(FPopupWidth);
  // The closures hold this column's raw pointer, so the column must outlive any event the editor
  // raises.
  edit->OnCloseQuery = [this](TObject* sender, bool& canClose) { EditorCloseQuery(sender, canClose); };
  edit->OnCloseUp = [this](TObject* sender, std::string& text, bool& accept) {
    EditorPopupCloseUp(sender, text, accept);
  };
  edit->OnInitPopup = [this](TObject* sender) { EditorInitPopup(sender); };
  edit->OnPopup = [this](TObject* sender, const std::string& text) { EditorPopup(sender, text); };
}

void TdxTreeListPopupColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  HideEditCursor = false;
  PopupAutoSize = true;
  // Writes the fields directly, so earlier minimums cannot clamp the new sizes. The values satisfy
  // the size rule themselves: 200 and 250 against minimums of 100.
  FPopupMinHeight = 100;
  FPopupMinWidth = 100;
  FPopupHeight = 200;
  FPopupWidth = 250;
  PopupFormBorderStyle = pbsDialog;
  PopupFormClientEdge = false;
  PopupFormFlatBorder = true;
  PopupFormSizeable = true;
}

void TdxTreeListPopupColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListPopupColumn*>(source);
  // A source of another class hands over only what the inherited Assign copies.
  if (!c) return;
  HideEditCursor = c->HideEditCursor;
  PopupAutoSize = c->PopupAutoSize;
  SetPopupHeight(c->FPopupHeight);
  SetPopupWidth(c->FPopupWidth);
  PopupFormBorderStyle = c->PopupFormBorderStyle;
  PopupFormCaption = c->PopupFormCaption;
  PopupFormClientEdge = c->PopupFormClientEdge;
  PopupFormFlatBorder = c->PopupFormFlatBorder;
  PopupFormSizeable = c->PopupFormSizeable;
  SetPopupMinHeight(c->FPopupMinHeight);
  SetPopupMinWidth(c->FPopupMinWidth);
  // Goes through the setter so that this column registers for the control's removal on its own
  // account.
  SetPopupControl(c->FPopupControl);
}

}  // namespace tarnel::treelist
