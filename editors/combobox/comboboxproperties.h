// The settings of the combo box: its items, list style, rows, item heights
// and custom item drawing.
#pragma once

#include <cstdint>

#include "editors/dropdown/dropdownproperties.h"
#include "platform/controls/listbox.h"
#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

class TcxCustomComboBox;

// How typing relates to the items: text completed from the items but
// restricted to them, free text, or selection only.
enum TcxEditDropDownListStyle : uint8_t { lsEditFixedList, lsEditList, lsFixedList };
DECLARE_ENUM_INFO(TcxEditDropDownListStyle)

using TcxEditDrawItemEvent = TEventHandler<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, int AIndex,
                                                const TRect& ARect, TOwnerDrawState AState)>;

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  DECLARE_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomComboBoxProperties(TPersistent* owner);
  // Inside one update: the drop-down settings, then the list style, rows,
  // item height, Revertable and the item events.
  void Assign(TPersistent* source) override;

  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool value) { SetPopupAutoSize(value); }
  TcxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle value);
  int DropDownRows() const { return FDropDownRows; }
  // Values below 1 are ignored.
  void SetDropDownRows(int value);
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool value) { SetPopupSizeable(value); }
  int DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(int value) { SetPopupWidth(value); }
  // 0: the list box's own height.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  TStrings* Items() const { return LookupItems(); }
  void SetItems(TStrings* value) { SetLookupItems(value); }
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool value) { FRevertable = value; }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool value) { SetLookupItemsSorted(value); }

  TClass GetEditClass() const override;
  TClass GetLookupDataClass() const override;
  int GetDropDownRowCount() const override { return FDropDownRows; }
  TcxEditEditingStyle GetEditingStyle() const override;
  bool DropDownOnClick() const override { return FDropDownListStyle == lsFixedList; }
  TClass GetPopupWindowClass() const override;
  TClass GetViewDataClass() const override;

  TcxEditDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

private:
  TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
  int FDropDownRows = 8;
  int FItemHeight = 0;
  bool FRevertable = false;
};

class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
};

}  // namespace tarnel::editors
