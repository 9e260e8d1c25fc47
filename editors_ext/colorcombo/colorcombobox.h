// The colour combo: a combo box whose list shows colour boxes and names,
// with the recent colours on top and custom colours from the colour dialog.
#pragma once

#include "editors/combobox/combobox.h"
#include "editors_ext/colorcombo/colorcomboproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// The colour combo's list: each row a colour box beside the colour's name;
// a double line under the last recent colour parts them from the items.
// Rows differ in height, so the list keeps one entry a row and measures
// each; the combo box's list gives the mouse handling (the first move
// after opening ignored, a release over a row chooses it and closes).
class TcxCustomColorComboBoxListBox : public TcxComboBoxListBox {
  DECLARE_CLASS(TcxCustomColorComboBoxListBox, TcxComboBoxListBox)
public:
  using CreateArgType = TComponent;
  explicit TcxCustomColorComboBoxListBox(TComponent* owner);
  // At least 16; the last recent row is 3 pixels higher for the double line.
  int GetItemHeight(int index) override;
  // The sum of the first rows' own heights.
  int GetHeightForRows(int rowCount) override;
  // Always anew: the recent rows change between openings.
  void RecreateWindow() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
  TcxCustomColorComboBoxProperties* ColorProperties() const;
};

class TcxColorComboBoxLookupData : public TcxComboBoxLookupData {
  DECLARE_CLASS(TcxColorComboBoxLookupData, TcxComboBoxLookupData)
public:
  using CreateArgType = TPersistent;
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // The current item stays while it lies above the last recent colour;
  // otherwise it becomes the colour's recent entry when there is one.
  virtual void SelectColorItem(TColor color);
  // The list's rows: the recent colours, then the items.
  std::string GetItem(int index) override;
  int GetItemCount() override;
  TClass GetListBoxClass() const override { return &TcxCustomColorComboBoxListBox::StaticClass(); }
  // The index of the editor's edit value in the list.
  void SyncCurrentKey() override;

private:
  TcxCustomColorComboBoxProperties* ColorProperties();
};

class TcxCustomColorComboBox : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomColorComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomColorComboBox(TComponent* owner);
  TcxCustomColorComboBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomColorComboBoxProperties*>(TcxCustomComboBox::ActiveProperties());
  }
  TClass GetPropertiesClass() const override;
  TcxColorComboBoxLookupData* LookupData() const {
    return static_cast<TcxColorComboBoxLookupData*>(TcxCustomComboBox::LookupData());
  }

  TColor ColorValue() const { return FColorValue; }
  // Also sets the edit value to the colour.
  void SetColorValue(TColor value);
  // True while the colour dialog is open.
  bool IsDialogOpen() const { return FDialogOpen; }
  // The editor counts as focused while its colour dialog is open.
  bool Focused();

  // The colour dialog (unless ColorDialogType is cxcdtCustom), then
  // OnSelectCustomColor; a new colour joins the items and the recent list.
  virtual void SelectCustomColor();
  virtual void UpdateMRUList(TColor color);
  // Edit value Null, posted at once with ImmediatePost.
  virtual void ClearColorValue();

  Variant LookupKeyToEditValue(int key) override;
  // The combo box's size, wider by the colour box.
  TSize GetPopupContentSize() override;
  void InitializePopupWindow() override;
  void CloseUp(bool accept) override;
  void DoButtonClick(int buttonVisibleIndex) override;
  // Also makes ColorValue the colour of the current item, or the colour
  // last set when there is none.
  void UpdateDisplayValue() override;

protected:
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  // A streamed ColorValue found in Items becomes the edit value.
  void Loaded() override;
  // The glyph-carrying button's kind follows AllowSelectColor; a change
  // the button update itself causes is not handled again.
  void PropertiesChanged(TObject* sender) override;
  // Ignored while the editor is being destroyed.
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;

private:
  TColor FColorValue = clWindow;
  TColor FNoItemColor = clWindow;
  bool FDialogOpen = false;
  bool FPropertiesChanging = false;
};

class TcxColorComboBoxPopupWindow : public TcxComboBoxPopupWindow {
  DECLARE_CLASS(TcxColorComboBoxPopupWindow, TcxComboBoxPopupWindow)
public:
  using CreateArgType = TWinControl;
  using TcxComboBoxPopupWindow::TcxComboBoxPopupWindow;
};

class TcxColorComboBox : public TcxCustomColorComboBox {
  DECLARE_CLASS(TcxColorComboBox, TcxCustomColorComboBox)
public:
  using TcxCustomColorComboBox::TcxCustomColorComboBox;
  TcxColorComboBoxProperties* Properties() {
    return static_cast<TcxColorComboBoxProperties*>(TcxCustomComboBox::Properties());
  }
  void SetProperties(TcxColorComboBoxProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
};

}  // namespace tarnel::editors_ext
