// The combo box: a drop-down editor whose popup lists its items in an
// owner-drawn list box; typing completes from the items, the list styles
// restrict the text to them, and a double click may step to the next item.
#pragma once

#include <cstdint>

#include "editors/combobox/comboboxproperties.h"
#include "editors/dropdown/dropdownedit.h"
#include "editors/dropdown/editpopupwindow.h"
#include "editors/textedit/lookupdata.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomComboBox;

// The combo box's text control: a click in the text is no click of the
// combo box, which clicks only when its item changes.
class TcxCustomComboBoxInnerEdit : public TcxCustomDropDownInnerEdit {
  DECLARE_CLASS(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
public:
  using CreateArgType = TComponent;
  using TcxCustomDropDownInnerEdit::TcxCustomDropDownInnerEdit;
  void WndProc(TMessage& message) override;
};

class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
  DECLARE_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  bool UsesComboBoxLook() const override { return true; }
};

// The combo box's list: rows of the items' heights (ItemHeight, or as
// OnMeasureItem says), drawn by OnDrawItem when assigned; releasing the
// left button over a row chooses it and closes the popup.
class TcxComboBoxListBox : public TcxCustomEditListBox {
  DECLARE_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
public:
  using CreateArgType = TComponent;
  explicit TcxComboBoxListBox(TComponent* owner);
  TcxCustomComboBox* ComboBox() const;
  bool DoDrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  int GetItemHeight(int index) override;
  // The sum of the heights of the first rowCount rows.
  int GetHeightForRows(int rowCount) override;
  // Recreates the window so that measured heights apply: with OnMeasureItem,
  // or after the first time when it or the item height changed.
  void RecreateWindow() override;

protected:
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // With both scroll bars shown the corner between them is part of the
  // frame: an open list repaints its frame when it changes size.
  void Resize() override;

private:
  bool FIsFirstWindowRecreation = true;
  bool FPrevIsOnMeasureItemAssigned = false;
  int FPrevItemHeight = 0;
};

class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
  DECLARE_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
public:
  using CreateArgType = TPersistent;
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TClass GetListBoxClass() const override { return &TcxComboBoxListBox::StaticClass(); }
  // initialSize: cx the wanted list width (0 for the natural width), cy
  // the most height there is room for. The rows are the smaller of the
  // item count and DropDownRows; the width fits the widest item, with a
  // vertical scroll bar when there are more items than rows, and a
  // horizontal scroll bar's height when the wanted width is narrower.
  TSize CalculateListSize(const TSize& initialSize) override;
  // Fits a requested client size to whole rows; always accepts.
  bool AdjustListSize(TSize& size) override;
  void UpdateListItemCount() override;
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
  DECLARE_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
  explicit TcxCustomComboBox(TComponent* owner);
  TcxCustomComboBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomDropDownEdit::ActiveProperties());
  }
  TcxCustomComboBoxProperties* Properties() {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomDropDownEdit::Properties());
  }
  TClass GetPropertiesClass() const override;
  TClass GetInnerEditClass() const override;
  void WndProc(TMessage& message) override;
  TcxComboBoxLookupData* LookupData() const {
    return static_cast<TcxComboBoxLookupData*>(TcxCustomDropDownEdit::LookupData());
  }

  // The current item, -1 for none.
  int ItemIndex() const;
  // A changed index clears Modified and fires Click.
  void SetItemIndex(int value);
  bool SkipListMouseMove() const { return FSkipListMouseMove; }
  void SetSkipListMouseMove(bool value) { FSkipListMouseMove = value; }

  bool CanDropDown() override;
  TSize GetPopupContentSize() override;
  void InitializePopupWindow() override;
  // The list follows the popup's look and feel.
  void InitializeLookupData() override;
  // Forgets the stored popup height so that the next opening computes it.
  void ResetPopupHeight();
  void Activate(TcxCustomEditData*& editData) override;

protected:
  TcxCustomComboBox(TComponent* owner, bool constructInner);
  void ConstructComboBox();
  void ChangeHandler(TObject* sender) override;
  void DblClick() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  // The combo box gets no click events of its own: the second press of a
  // double click on its text area is its double click.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void PopupWindowShowed(TObject* sender) override;
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;

private:
  bool FSkipListMouseMove = false;
};

class TcxComboBox : public TcxCustomComboBox {
  DECLARE_CLASS(TcxComboBox, TcxCustomComboBox)
public:
  explicit TcxComboBox(TComponent* owner) : TcxCustomComboBox(owner) {}
  TcxComboBoxProperties* Properties() {
    return static_cast<TcxComboBoxProperties*>(TcxCustomComboBox::Properties());
  }
  void SetProperties(TcxComboBoxProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
};

// The combo box's popup: sized from its list, the editor's width at least
// while the list's width follows its items.
class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  DECLARE_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
public:
  using CreateArgType = TWinControl;
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  void CalculateSize() override;
};

}  // namespace tarnel::editors
