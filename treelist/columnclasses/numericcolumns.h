// Numeric columns: the spin column, the time column and the currency
// column, which load a cell text as a number and store it back as text.
#pragma once

#include <string>

#include "inplace/numeric/currencyedit.h"
#include "inplace/numeric/spinedit.h"
#include "inplace/numeric/timeedit.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TdxInplaceTreeListSpinEdit : public TdxInplaceSpinEdit {
  DECLARE_CLASS(TdxInplaceTreeListSpinEdit, TdxInplaceSpinEdit)
public:
  explicit TdxInplaceTreeListSpinEdit(TComponent* owner) : TdxInplaceSpinEdit(owner) {}
};

// Stores whole numbers rounded half to even (vtInt) or the general format
// with up to 15 significant digits (vtFloat); an unreadable cell loads as 0.
class TdxTreeListSpinColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListSpinColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListSpinColumn(TComponent* owner) : TdxTreeListColumn(owner) {}

  bool EditorEnabled = true;
  double Increment = 1.0;
  double MinValue = 0;
  double MaxValue = 0;
  TdxShowButtonStyle ShowButtonStyle() const { return FShowButtonStyle; }
  void SetShowButtonStyle(TdxShowButtonStyle value);
  bool UseCtrlIncrement = false;
  TdxValueType ValueType = vtInt;

  virtual bool ShowsButton(TdxTreeListNode* node);
  // The text a value is stored as.
  std::string ValueText(double value) const;

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  int ImmediateEditor(int x, int y, bool sameNode) override;
  bool IsHotTrackCell() override { return true; }
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool IsIncrementStored() const { return Increment != 1.0; }
  bool IsMinValueStored() const { return MinValue != 0; }
  bool IsMaxValueStored() const { return MaxValue != 0; }
  TdxShowButtonStyle FShowButtonStyle = sbDefault;
};

class TdxInplaceTreeListTimeEdit : public TdxInplaceTimeEdit {
  DECLARE_CLASS(TdxInplaceTreeListTimeEdit, TdxInplaceTimeEdit)
public:
  explicit TdxInplaceTreeListTimeEdit(TComponent* owner) : TdxInplaceTimeEdit(owner) {}
};

// A time of 0 (midnight) is stored as an empty cell.
class TdxTreeListTimeColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListTimeColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListTimeColumn(TComponent* owner) : TdxTreeListColumn(owner) {}

  TdxTimeEditFormat TimeEditFormat = tfHourMinSec;
  bool UseCtrlIncrement = false;

  TClass GetEditorClass() override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;
};

class TdxInplaceTreeListCurrencyEdit : public TdxInplaceCurrencyEdit {
  DECLARE_CLASS(TdxInplaceTreeListCurrencyEdit, TdxInplaceCurrencyEdit)
public:
  explicit TdxInplaceTreeListCurrencyEdit(TComponent* owner) : TdxInplaceCurrencyEdit(owner) {}
};

// An amount of 0 is stored as an empty cell and edited from an empty
// editor; cells show DisplayFormat applied to their amount.
class TdxTreeListCurrencyColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListCurrencyColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListCurrencyColumn(TComponent* owner);

  int DecimalPlaces = 2;
  // Until set, the locale's currency format as it is now, so that a
  // change of the regional settings reaches columns nobody configured.
  std::string DisplayFormat() const;
  void SetDisplayFormat(const std::string& value);
  double MinValue = 0;
  double MaxValue = 0;
  bool UseThousandSeparator = false;

  // The text a cell shows: DisplayFormat applied to the amount of `text`
  // (an empty text counts as 0); `text` itself when there is no format or
  // the text is no number.
  std::string FormatCellText(const std::string& text) const;

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool IsDisplayFormatStored() const { return FDisplayFormatSet; }
  bool IsMinValueStored() const { return MinValue != 0; }
  bool IsMaxValueStored() const { return MaxValue != 0; }
  std::string FDisplayFormat;
  bool FDisplayFormatSet = false;
};

}  // namespace tarnel::treelist
