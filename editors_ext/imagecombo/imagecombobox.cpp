// The image combo editor and its lookup data.
#include "editors_ext/imagecombo/imagecombobox.h"

IMPLEMENT_CLASS(TcxImageComboBoxLookupData)

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::ImageProperties() const {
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
  TcxImageComboBoxItem* item = properties ? properties->FindItemByValue(Edit()->EditValue()) : nullptr;
  InternalSetCurrentKey(item ? item->Index() : -1);
}

IMPLEMENT_CLASS(TcxCustomImageComboBox)

TClass TcxCustomImageComboBox::GetPropertiesClass() const { return &TcxImageComboBoxProperties::StaticClass(); }

Variant TcxCustomImageComboBox::LookupKeyToEditValue(int key) {
  TcxImageComboBoxItems* items = ActiveProperties()->Items();
  if (key < 0 || key >= items->Count()) return Null();
  return items->Items(key)->Value();
}

IMPLEMENT_CLASS(TcxImageComboBox)
