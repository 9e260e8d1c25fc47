// The image combo: a fixed-list combo box whose items carry a value, an
// image and a description; the edit value is the chosen item's value.
#pragma once

#include "editors/combobox/combobox.h"
#include "editors_ext/imagecombo/imagecombolist.h"
#include "editors_ext/imagecombo/imagecomboproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  DECLARE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  using CreateArgType = TPersistent;
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // The item's description, empty outside the items.
  std::string GetItem(int index) override;
  int GetItemCount() override;
  TClass GetListBoxClass() const override { return &TcxImageComboBoxListBox::StaticClass(); }
  // The index of the item the editor's edit value finds, -1 for none.
  void SyncCurrentKey() override;

private:
  TcxCustomImageComboBoxProperties* ImageProperties() const;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxCustomImageComboBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(TcxCustomComboBox::ActiveProperties());
  }
  TClass GetPropertiesClass() const override;
  // Null for -1, else the value of the item at the key.
  Variant LookupKeyToEditValue(int key) override;
  // The value of the current item.
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  // The combo box's size; multi-line text takes the editor's width,
  // single lines at least the widest row.
  TSize GetPopupContentSize() override;

protected:
  // Any character above the control characters.
  bool IsValidChar(wchar_t key) override { return key > 31; }
  // Re-finds the current item from the edit value; a different item is a
  // change even when its description reads the same. The change events
  // fire once, after the display is refreshed.
  void UpdateDisplayValue() override;
  // The inner edit shows the text the view info draws.
  void UpdateDrawValue() override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  DECLARE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
  TcxImageComboBoxProperties* Properties() {
    return static_cast<TcxImageComboBoxProperties*>(TcxCustomComboBox::Properties());
  }
  void SetProperties(TcxImageComboBoxProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  Variant PublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(Variant value) { SetEditValue(value); }
  bool IsPublishedEditValueStored() const {
    return !VarIsNull(const_cast<TcxImageComboBox*>(this)->EditValue());
  }
};

}  // namespace tarnel::editors_ext
