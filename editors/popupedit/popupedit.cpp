// The popup edit: hosting a control of the form in the popup.
#include "editors/popupedit/popupedit.h"

#include "editors/popupedit/popupeditstrings.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- Properties ---------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomPopupEditProperties)

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* owner)
    : TcxCustomDropDownEditProperties(owner) {
  // While this is on, the popup takes its size from the hosted control; the width and height below
  // count once it is turned off.
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  LockChanged(true);
  SetPopupSizeable(true);
  LockChanged(false);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  // Stops watching the control, which may outlive these properties and must not notify a destroyed
  // object.
  if (FPopupControl && FreeNotificator()) FreeNotificator()->RemoveSender(FPopupControl);
}

void TcxCustomPopupEditProperties::Assign(TPersistent* source) {
  // A source of another class has no PopupControl to copy, so the base class alone decides what to
  // do with it.
  auto* other = dynamic_cast<TcxCustomPopupEditProperties*>(source);
  if (!other) {
    TcxCustomDropDownEditProperties::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomDropDownEditProperties::Assign(source);
    // Only the reference is copied: afterwards both properties objects name, and each watches, the
    // same control.
    SetPopupControl(other->FPopupControl);
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too, or the properties would stay locked
    // in an update.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomPopupEditProperties::SetPopupControl(TControl* value) {
  // Setting the same control again must not add it as a sender twice.
  if (value == FPopupControl) return;
  if (FPopupControl) FreeNotificator()->RemoveSender(FPopupControl);
  FPopupControl = value;
  if (FPopupControl) FreeNotificator()->AddSender(FPopupControl);
}

void TcxCustomPopupEditProperties::FreeNotification(TComponent* component) {
  TcxCustomDropDownEditProperties::FreeNotification(component);
  // From here on CanDropDown answers false, so the editor does not try to host a destroyed
  // control.
  if (component == FPopupControl) FPopupControl = nullptr;
}

TClass TcxCustomPopupEditProperties::GetEditClass() const { return &TcxPopupEdit::StaticClass(); }

TClass TcxCustomPopupEditProperties::GetPopupWindowClass() const {
  return &TcxPopupEditPopupWindow::StaticClass();
}

IMPLEMENT_PUBLISHED_CLASS(TcxPopupEditProperties) {
  using E = TcxCustomPopupEditProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  cxPublishMaskEditProperties(p, {"CaseInsensitive", "CharCase", "EchoMode", "HideSelection", "IgnoreMaskBlank"});
  cxPublishDropDownEditProperties(p, {"ImmediateDropDown"});
  p.Property("ImmediatePopup", &E::ImmediatePopup, &E::SetImmediatePopup).Default(true);
  cxPublishMaskEditProperties(p, {"LookupItems", "LookupItemsSorted", "MaxLength", "MaskKind", "EditMask", "OEMConvert"});
  cxPublishDropDownEditProperties(p, {"PopupAlignment", "PopupAutoSize", "PopupClientEdge"});
  p.Property("PopupControl", &E::PopupControl, &E::SetPopupControl);
  // The defaults here have to equal the values set in the constructor, because a value equal to
  // its default is not written to the stream. With 200 here and 220 in the constructor, a saved
  // height of 200 would come back as 220.
  p.Property("PopupHeight", &E::PopupHeight, &E::SetPopupHeight).Default(200);
  p.Property("PopupMinHeight", &E::PopupMinHeight, &E::SetPopupMinHeight).Default(100);
  p.Property("PopupMinWidth", &E::PopupMinWidth, &E::SetPopupMinWidth).Default(100);
  p.Property("PopupSizeable", &E::PopupSizeable, &E::SetPopupSizeable).Default(true);
  cxPublishDropDownEditProperties(p, {"PopupSysPanelStyle"});
  p.Property("PopupWidth", &E::PopupWidth, &E::SetPopupWidth).Default(250);
  cxPublishEditProperties(p, {"ReadOnly", "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseQuery", "OnCloseUp"});
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup", "OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// --- The editor ---------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomPopupEdit)
IMPLEMENT_PUBLISHED_CLASS(TcxPopupEdit) {
  p.Property("AutoSize", &TcxPopupEdit::AutoSize, &TcxPopupEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxPopupEdit::BeepOnEnter, &TcxPopupEdit::SetBeepOnEnter).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxPopupEdit::Properties, &TcxPopupEdit::SetProperties);
  p.Property("Style", &TcxPopupEdit::Style, &TcxPopupEdit::SetStyle);
  p.Property("Text", &TcxPopupEdit::Text, &TcxPopupEdit::SetText);
  p.Event("OnEditing", &TcxPopupEdit::OnEditing);
}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* owner) : TcxCustomPopupEdit(owner, true) {}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* owner, bool constructInner) : TcxCustomDropDownEdit(owner, false) {
  // The base constructor is told not to build the inner parts, so that virtual calls made while
  // building them reach the overrides of this class. A descendant that passes false has to call
  // ConstructDropDownEdit itself.
  if (constructInner) ConstructDropDownEdit();
}

TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  // Closing has to happen here: once this destructor is done, PopupWindowClosed no longer reaches
  // this class. The restore after it covers a control that is still hosted and does nothing if
  // closing has already given it back.
  if (HasPopupWindow()) PopupWindow()->CloseUp(false);
  RestorePopupControl();
}

TClass TcxCustomPopupEdit::GetPropertiesClass() const { return &TcxPopupEditProperties::StaticClass(); }

TClass TcxPopupEdit::GetPropertiesClass() const { return &TcxPopupEditProperties::StaticClass(); }

void TcxCustomPopupEdit::DoInitPopup() {
  // The popup cannot hold a control that contains the editor, nor itself. For an editor on a panel
  // on a form, the walk compares the panel, then the form, and stops at the first match. No
  // control at all passes, and the check comes before OnInitPopup fires.
  TControl* control = ActiveProperties()->PopupControl();
  bool circular = control && (control == PopupWindow() || control == this);
  for (TWinControl* parent = Parent(); control && !circular && parent; parent = parent->Parent())
    circular = parent == control;
  if (circular) throw Exception(cxGetResourceString(cxSEditPopupCircularReferencingError));
  TcxCustomDropDownEdit::DoInitPopup();
}

TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl() {
  // Gives null both when no control is set and when it is a control without a window, which cannot
  // take the focus.
  return dynamic_cast<TWinControl*>(ActiveProperties()->PopupControl());
}

TSize TcxCustomPopupEdit::GetPopupContentSize() {
  TControl* control = ActiveProperties()->PopupControl();
  if (!control) return {};
  // Once in the popup the control follows the popup's size: its own size
  // is the one it had on its form.
  if (control == FHostedControl) return {FSavedBounds.Width(), FSavedBounds.Height()};
  return {control->Width(), control->Height()};
}

void TcxCustomPopupEdit::SavePopupControlData() {
  TControl* control = ActiveProperties()->PopupControl();
  // A second call while the control is hosted would save the popup as its parent and the stretched
  // bounds as its own, and its place on the form would be lost.
  if (!control || control == FHostedControl) return;
  FHostedControl = control;
  FSavedAlign = control->Align();
  FSavedBounds = control->BoundsRect();
  FSavedParent = control->Parent();
  FSavedVisible = control->Visible();
  // A form gives up its border while hosted. Its bounds are saved above, before the border change
  // can affect them.
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    FSavedBorderStyle = form->BorderStyle();
    form->SetBorderStyle(bsNone);
  }
}

void TcxCustomPopupEdit::RestorePopupControl() {
  TControl* control = FHostedControl;
  if (!control) return;
  // Cleared before the control is touched, so a nested or later call returns at once and does not
  // restore twice.
  FHostedControl = nullptr;
  // Hidden during the move, so the steps in between do not show.
  control->Hide();
  // The parent comes first, since bounds and alignment are relative to it. The old alignment then
  // replaces alClient before the bounds are set, as alClient would stretch the control over its
  // parent again.
  control->SetParent(FSavedParent);
  control->SetAlign(FSavedAlign);
  control->SetBoundsRect(FSavedBounds);
  control->SetVisible(FSavedVisible);
  if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FSavedBorderStyle);
}

void TcxCustomPopupEdit::SetupPopupWindow() {
  // Must come before SetParent and Show, which overwrite the parent and visibility being saved.
  SavePopupControlData();
  if (TControl* control = ActiveProperties()->PopupControl()) {
    control->SetParent(PopupWindow());
    control->Show();
  }
  TcxCustomDropDownEdit::SetupPopupWindow();
  // Aligned only after the base class has set up the popup; from then on the control follows the
  // popup when the user resizes it.
  if (TControl* control = ActiveProperties()->PopupControl()) control->SetAlign(alClient);
}

void TcxCustomPopupEdit::PositionPopupWindowContents(const TRect& clientRect) {
  if (TControl* control = ActiveProperties()->PopupControl()) control->SetBoundsRect(clientRect);
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* sender) {
  // The control goes home first, so whatever the base class runs on closing finds it under its old
  // parent.
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(sender);
}

// --- The popup ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxPopupEditPopupWindow)

void TcxPopupEditPopupWindow::Paint() {
  TcxCustomEditPopupWindow::Paint();
  TcxCustomEditPopupWindowViewInfo* vi = EditViewInfo();
  // The base class drawing stands for native style and for the other borders; the rings below are
  // painted over it.
  if (vi->NativeStyle || vi->BorderStyle != epbsFrame3D) return;
  TcxCanvas* canvas = CxCanvas();
  TRect r{0, 0, Width(), Height()};
  // The shadow strip on the right and bottom is not part of the frame: a 100 by 80 popup has a 97
  // by 77 frame.
  if (vi->Shadow) {
    r.Right -= 3;
    r.Bottom -= 3;
  }
  // Four rings of one pixel, each one pixel further in, fill exactly the width of 4 that the
  // layout reserves for this border. Another ring would cover the client edge or the content.
  canvas->DrawEdge(r, false, true);
  InflateRect(r, -1, -1);
  canvas->DrawEdge(r, false, false);
  InflateRect(r, -1, -1);
  canvas->FrameRect(r, clInactiveBorder);
  InflateRect(r, -1, -1);
  canvas->FrameRect(r, clBtnFace);
}

}  // namespace tarnel::editors
