// The check column: cells whose text is read as a check box state.
#pragma once

#include <memory>
#include <string>

#include "inplace/editors/checkedit.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/namespace.h"

class TBitmap;

namespace tarnel::treelist {

class TdxInplaceTreeListCheckEdit : public TdxInplaceCheckEdit {
  DECLARE_CLASS(TdxInplaceTreeListCheckEdit, TdxInplaceCheckEdit)
public:
  explicit TdxInplaceTreeListCheckEdit(TComponent* owner) : TdxInplaceCheckEdit(owner) {}
};

using TdxToggleEvent = TEventHandler<void(TObject* Sender, const std::string& Text, TdxCheckBoxState State)>;

// A cell reads as checked when its text equals ValueChecked and as
// unchecked when it equals ValueUnchecked (both ignoring case); any other
// text reads as grayed. Storing a state writes the matching value.
class TdxTreeListCheckColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListCheckColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListCheckColumn(TComponent* owner);
  ~TdxTreeListCheckColumn() override;

  bool AllowGrayed = false;
  bool Border3D() const { return FBorder3D; }
  void SetBorder3D(bool value);
  // Created empty on first read.
  TBitmap* Glyph();
  // nullptr frees the glyph; otherwise it takes a copy.
  void SetGlyph(TBitmap* value);
  bool HasGlyph() const;
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int value);
  TdxShowNullFieldStyle ShowNullFieldStyle() const { return FShowNullFieldStyle; }
  void SetShowNullFieldStyle(TdxShowNullFieldStyle value);
  const std::string& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const std::string& value);
  const std::string& ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const std::string& value);
  const std::string& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const std::string& value);

  TdxToggleEvent OnToggleClick;

  TdxCheckBoxState StateOf(const std::string& text) const;
  const std::string& TextOf(TdxCheckBoxState state) const;

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void DoChange(TObject* sender) override;
  void GetDisplayValue(TdxTreeListNode* node, const std::string& text, Variant& result) override;
  int GetMinCellHeight(TCanvas* canvas) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool IsValueCheckedStored() const;
  bool IsValueUncheckedStored() const;

  bool FBorder3D = false;
  std::unique_ptr<TBitmap> FGlyph;
  int FGlyphCount = 6;
  TdxShowNullFieldStyle FShowNullFieldStyle = nsUnchecked;
  std::string FValueChecked;
  std::string FValueGrayed;
  std::string FValueUnchecked;
};

// The texts a new check column reads as checked and unchecked, loaded from
// the string table by the tree list's start-up step.
const std::string& dxDefaultValueChecked();
const std::string& dxDefaultValueUnchecked();
void dxLoadCheckColumnTexts();
void dxClearCheckColumnTexts();

}  // namespace tarnel::treelist
