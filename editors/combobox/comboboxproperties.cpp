// Combo box settings.
#include "editors/combobox/comboboxproperties.h"

#include "editors/combobox/combobox.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Keeps the combo box's own settings on top of the drop-down ones and publishes both for
// streaming. The setters for list style, rows and item height store a new value and then call
// Changed; an equal value does neither. GetEditingStyle turns the list style into the editing
// style, and the class getters name the editor, list data, popup window and view data that go with
// these settings.
IMPLEMENT_ENUM_INFO(TcxEditDropDownListStyle, "lsEditFixedList", "lsEditList", "lsFixedList")

IMPLEMENT_CLASS(TcxCustomComboBoxProperties)

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* owner)
    : TcxCustomDropDownEditProperties(owner) {}

// A source that is not a combo box's settings goes to the base class alone and leaves the list
// style, rows, heights and events here untouched.
void TcxCustomComboBoxProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomComboBoxProperties*>(source);
  if (!other) {
    TcxCustomDropDownEditProperties::Assign(source);
    return;
  }
  // Several of the setters below call Changed; the update brackets them, so EndUpdate must run on
  // both ways out, the normal one and the catch.
  BeginUpdate();
  try {
    TcxCustomDropDownEditProperties::Assign(source);
    SetDropDownListStyle(other->FDropDownListStyle);
    SetDropDownRows(other->FDropDownRows);
    SetItemHeight(other->FItemHeight);
    SetRevertable(other->FRevertable);
    OnDrawItem = other->OnDrawItem;
    OnMeasureItem = other->OnMeasureItem;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle value) {
  if (value == FDropDownListStyle) return;
  FDropDownListStyle = value;
  Changed();
}

void TcxCustomComboBoxProperties::SetDropDownRows(int value) {
  if (value < 1 || value == FDropDownRows) return;
  FDropDownRows = value;
  Changed();
}

void TcxCustomComboBoxProperties::SetItemHeight(int value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  Changed();
}

TClass TcxCustomComboBoxProperties::GetEditClass() const { return &TcxComboBox::StaticClass(); }

TClass TcxCustomComboBoxProperties::GetLookupDataClass() const { return &TcxComboBoxLookupData::StaticClass(); }

TcxEditEditingStyle TcxCustomComboBoxProperties::GetEditingStyle() const {
  switch (FDropDownListStyle) {
  case lsEditFixedList: return esEditList;
  case lsFixedList: return esFixedList;
  // Covers lsEditList: free text, which the items complete but do not restrict.
  default: return esEdit;
  }
}

TClass TcxCustomComboBoxProperties::GetPopupWindowClass() const { return &TcxComboBoxPopupWindow::StaticClass(); }

TClass TcxCustomComboBoxProperties::GetViewDataClass() const { return &TcxCustomComboBoxViewData::StaticClass(); }

// The DropDown names for width, sizing and automatic width are other names for the inherited popup
// settings, so they are published here with accessors of their own.
IMPLEMENT_PUBLISHED_CLASS(TcxComboBoxProperties) {
  using C = TcxCustomComboBoxProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  cxPublishMaskEditProperties(p, {"CaseInsensitive", "CharCase"});
  p.Property("DropDownAutoWidth", &C::DropDownAutoWidth, &C::SetDropDownAutoWidth).Default(true);
  p.Property("DropDownListStyle", &C::DropDownListStyle, &C::SetDropDownListStyle).Default(lsEditList);
  // A default must equal the field's initial value. A value equal to its default is not written,
  // so with 8 here and another number in the field, a saved 8 would come back as that other
  // number.
  p.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  p.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  cxPublishMaskEditProperties(p, {"EchoMode", "HideSelection", "IgnoreMaskBlank"});
  cxPublishDropDownEditProperties(p, {"ImmediateDropDown"});
  cxPublishEditProperties(p, {"ImmediatePost"});
  cxPublishMaskEditProperties(p, {"ImmediateUpdateText"});
  p.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  p.Property("Items", &C::Items, &C::SetItems);
  cxPublishMaskEditProperties(p, {"MaskKind", "EditMask", "MaxLength", "OEMConvert"});
  cxPublishDropDownEditProperties(p, {"PopupAlignment"});
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  p.Property("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseUp"});
  p.Event("OnDrawItem", &C::OnDrawItem);
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup"});
  p.Event("OnMeasureItem", &C::OnMeasureItem);
  cxPublishMaskEditProperties(p, {"OnNewLookupDisplayText"});
  cxPublishDropDownEditProperties(p, {"OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}

}  // namespace tarnel::editors
