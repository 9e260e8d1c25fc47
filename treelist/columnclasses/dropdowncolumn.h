// Drop-down columns: the family whose cells open a popup under a button
// (the plain drop-down column), and its date and calculator columns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/calculator/calcedit.h"
#include "inplace/editors/dateedit.h"
#include "inplace/editors/dropdownedit.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/namespace.h"

class TBitmap;

namespace tarnel::treelist {

// When a column shows its editor button in cells that are not being edited.
enum TdxShowButtonStyle : uint8_t { sbDefault, sbAlways, sbNone };
DECLARE_ENUM_INFO(TdxShowButtonStyle)

class TdxInplaceTreeListDropDownEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplaceTreeListDropDownEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplaceTreeListDropDownEdit(TComponent* owner) : TdxInplaceDropDownEdit(owner) {}
};

// The base of every column with a popup. Its settings are copied into the
// editor when the control opens one; the editor's close-up and button
// clicks come back as the column's events.
class TdxTreeListDropDownColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListDropDownColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListDropDownColumn(TComponent* owner);
  ~TdxTreeListDropDownColumn() override;

  // Created empty on first read.
  TBitmap* ButtonGlyph();
  // nullptr or an empty bitmap frees the glyph; otherwise it takes a copy.
  void SetButtonGlyph(TBitmap* value);
  bool HasButtonGlyph() const;
  int DropDownRows = 7;
  int DropDownWidth = 0;
  bool ImmediateDropDown = false;
  bool ImmediatePopup = false;
  TAlignment PopupAlignment = taLeftJustify;
  TdxPopupBorder PopupBorder = pbDefault;
  TdxShowButtonStyle ShowButtonStyle() const { return FShowButtonStyle; }
  void SetShowButtonStyle(TdxShowButtonStyle value);

  TNotifyEvent OnEditButtonClick;

  // --- Editor events and queries ---------------------------------------------------------
  virtual void EditorCloseUp(std::string& value, bool& accept) {}
  virtual void EditorButtonClick(TObject* sender);
  // The button shows in `node`'s cell: never with sbNone; otherwise while
  // the control shows edit buttons, in every row (sbAlways) or in the
  // focused one.
  virtual bool ShowsButton(TdxTreeListNode* node);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  int ImmediateEditor(int x, int y, bool sameNode) override;
  bool IsHotTrackCell() override { return true; }
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  std::unique_ptr<TBitmap> FButtonGlyph;
  TdxShowButtonStyle FShowButtonStyle = sbDefault;
};

// The answer of ShowsButton and ImmediateEditor for a button style, shared
// by the drop-down and spin columns.
bool dxColumnShowsButton(TdxTreeListColumn* column, TdxShowButtonStyle style, TdxTreeListNode* node);
int dxColumnImmediateEditor(TdxTreeListColumn* column, TdxShowButtonStyle style, bool sameNode);

class TdxInplaceTreeListDateEdit : public TdxInplaceDateEdit {
  DECLARE_CLASS(TdxInplaceTreeListDateEdit, TdxInplaceDateEdit)
public:
  explicit TdxInplaceTreeListDateEdit(TComponent* owner) : TdxInplaceDateEdit(owner) {}
};

class TdxTreeListDateColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListDateColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListDateColumn(TComponent* owner);

  TDateButtons DateButtons{btnToday, btnClear};
  // A new column and restored defaults give deNoChange, which is also the
  // value a stored form leaves out.
  TDateOnError DateOnError = deNoChange;
  bool DateValidation = false;
  bool SaveTime = true;
  bool UseEditMask = false;

  TdxDateValidateInput OnDateValidateInput;

  TClass GetEditorClass() override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  void ResetOwnSettings();
};

class TdxInplaceTreeListCalcEdit : public TdxInplaceCalcEdit {
  DECLARE_CLASS(TdxInplaceTreeListCalcEdit, TdxInplaceCalcEdit)
public:
  explicit TdxInplaceTreeListCalcEdit(TComponent* owner) : TdxInplaceCalcEdit(owner) {}
};

class TdxTreeListCalcColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListCalcColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListCalcColumn(TComponent* owner) : TdxTreeListDropDownColumn(owner) {}

  bool BeepOnError = true;
  TdxButtonStyle ButtonStyle = bsStandard;
  int Precision = 13;
  bool QuickClose = false;
  bool ShowButtonFrame = false;

  TClass GetEditorClass() override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;
};

}  // namespace tarnel::treelist
