// The image combo editor and its lookup data.
#include "editors_ext/imagecombo/imagecombobox.h"

#include <algorithm>
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Ties the combo's edit value to its items through one key, the index of the current item. The
// lookup data reads the items from the editor's active properties on each call and keeps no copy.
// SyncCurrentKey leads from the edit value to the key, LookupKeyToEditValue from a key back to a
// value. After a value change UpdateDisplayValue syncs the key before the base class refreshes the
// text, and UpdateDrawValue then brings the inner edit in line with what is drawn.
IMPLEMENT_CLASS(TcxImageComboBoxLookupData)

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::ImageProperties() const {
  // Null without an editor or with properties of another kind; the callers test for it.
  return Edit() ? dynamic_cast<TcxCustomImageComboBoxProperties*>(Edit()->ActiveProperties()) : nullptr;
}

std::string TcxImageComboBoxLookupData::GetItem(int index) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties || index < 0 || index >= properties->Items()->Count()) return {};
  return properties->Items()->Items(index)->Description();
}

int TcxImageComboBoxLookupData::GetItemCount() {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  return properties ? properties->Items()->Count() : 0;
}

void TcxImageComboBoxLookupData::SyncCurrentKey() {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  // Properties are found only through an editor, so Edit() needs no test of its own here.
  TcxImageComboBoxItem* item = properties ? properties->FindItemByValue(Edit()->EditValue()) : nullptr;
  InternalSetCurrentKey(item ? item->Index() : -1);
}

IMPLEMENT_CLASS(TcxCustomImageComboBox)

TClass TcxCustomImageComboBox::GetPropertiesClass() const { return &TcxImageComboBoxProperties::StaticClass(); }

Variant TcxCustomImageComboBox::LookupKeyToEditValue(int key) {
  TcxImageComboBoxItems* items = ActiveProperties()->Items();
  // With three items the keys 0 to 2 give values, while -1 and 3 give Null.
  if (key < 0 || key >= items->Count()) return Null();
  return items->Items(key)->Value();
}

void TcxCustomImageComboBox::DisplayValueToEditValue(const Variant&, Variant& editValue, bool) {
  // The text is ignored because descriptions need not be unique; the key tells two items of the
  // same name apart.
  editValue = LookupKeyToEditValue(LookupData() ? LookupData()->CurrentKey() : -1);
}

void TcxCustomImageComboBox::UpdateDisplayValue() {
  TcxComboBoxLookupData* data = LookupData();
  if (!data) {
    TcxCustomComboBox::UpdateDisplayValue();
    return;
  }
  WithChangeEventsLocked([&] {
    const int oldKey = data->CurrentKey();
    WithLookupTyping([&] { data->SyncCurrentKey(); });
    // If the values 1 and 2 both read "Red", going from one to the other moves the key from 0 to 1
    // while the text stays the same. Only the key shows that change.
    if (data->CurrentKey() != oldKey) DoChange();
    TcxCustomComboBox::UpdateDisplayValue();
  });
}

void TcxCustomImageComboBox::UpdateDrawValue() {
  TcxCustomComboBox::UpdateDrawValue();
  // There is nothing to update while the editor is being destroyed or before it has an inner edit.
  if (ComponentState().Contains(csDestroying) || !InnerTextEdit()) return;
  const std::string text = TextViewInfo()->Text;
  if (text == InternalGetText()) return;
  // Showing the drawn text is no change of the editor's value.
  SaveModifiedState();
  LockChangeEvents(true);
  try {
    WithLookupTyping([&] { SetInnerEditDisplayValue(Variant(text)); });
  } catch (...) {
    // Both ways out undo the lock first and the modified state second, so an exception can't leave
    // the change events locked.
    LockChangeEvents(false, false);
    RestoreModifiedState();
    throw;
  }
  LockChangeEvents(false, false);
  RestoreModifiedState();
}

TSize TcxCustomImageComboBox::GetPopupContentSize() {
  TSize size = TcxCustomComboBox::GetPopupContentSize();
  if (ActiveProperties()->MultiLineText()) {
    // Drops the width that the base class worked out.
    size.cx = 0;
  } else if (LookupData()) {
    // A base width of 120 and a widest row of 150 give 150.
    if (auto* list = dynamic_cast<TcxImageComboBoxListBox*>(LookupData()->List()))
      size.cx = std::max<int>(size.cx, list->GetMaxItemWidth());
  }
  return size;
}

IMPLEMENT_PUBLISHED_CLASS(TcxImageComboBox) {
  using C = TcxImageComboBox;
  p.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // A Null edit value is not stored.
  p.Property("EditValue", &C::PublishedEditValue, &C::SetPublishedEditValue)
      .NoDefault()
      .Stored(&C::IsPublishedEditValueStored);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &C::Properties, &C::SetProperties);
  p.Property("Style", &C::Style, &C::SetStyle);
  p.Event("OnEditing", &C::OnEditing);
}

}  // namespace tarnel::editors_ext
