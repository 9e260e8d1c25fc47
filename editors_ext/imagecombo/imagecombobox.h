// The image combo: a fixed-list combo box whose items carry a value, an
// image and a description; the edit value is the chosen item's value.
#pragma once

#include "editors/combobox/combobox.h"
#include "editors_ext/imagecombo/imagecomboproperties.h"

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  DECLARE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  using CreateArgType = TPersistent;
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // The item's description, empty outside the items.
  std::string GetItem(int index) override;
  int GetItemCount() override;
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
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  DECLARE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
};
