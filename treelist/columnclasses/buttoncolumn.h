// The button column: cells that show a row of edit buttons, each click
// reported with the button's index.
#pragma once

#include <cstdint>
#include <memory>

#include "inplace/editors/buttonedit.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// What kind the first button of a button column has; ebsSimple shows none.
enum TdxEditButtonStyle : uint8_t { ebsSimple, ebsEllipsis, ebsDown, ebsGlyph };
DECLARE_ENUM_INFO(TdxEditButtonStyle)

class TdxInplaceTreeListButtonEdit : public TdxInplaceButtonEdit {
  DECLARE_CLASS(TdxInplaceTreeListButtonEdit, TdxInplaceButtonEdit)
public:
  explicit TdxInplaceTreeListButtonEdit(TComponent* owner) : TdxInplaceButtonEdit(owner) {}
};

// The buttons of a button column: every change repaints the column's cells.
class TdxColumnEditButtons : public TdxEditButtons {
  DECLARE_CLASS(TdxColumnEditButtons, TdxEditButtons)
public:
  using TdxEditButtons::TdxEditButtons;

protected:
  void Update(TCollectionItem* item) override;
};

// Guarantees: a new column and one whose defaults were restored (however
// often) hold exactly one ellipsis button.
class TdxTreeListButtonColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListButtonColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListButtonColumn(TComponent* owner);
  ~TdxTreeListButtonColumn() override;

  bool ButtonOnly() const { return FButtonOnly; }
  void SetButtonOnly(bool value);
  TdxColumnEditButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TdxEditButtons* value);
  TdxEditButtonStyle EditButtonStyle() const { return FEditButtonStyle; }
  void SetEditButtonStyle(TdxEditButtonStyle value);
  TShortCut ClickKey = 16397;  // Ctrl+Enter
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* value);
  bool HideEditCursor() const { return FHideEditCursor; }
  void SetHideEditCursor(bool value);

  TdxEditButtonClickEvent OnButtonClick;

  virtual void EditorButtonsClick(TObject* sender, int absoluteIndex);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool IsButtonsStored() const;
  bool IsGlyphStored() const;

  bool FButtonOnly = false;
  std::unique_ptr<TdxColumnEditButtons> FButtons;
  TdxEditButtonStyle FEditButtonStyle = ebsEllipsis;
  std::unique_ptr<TBitmap> FGlyph;
  bool FHideEditCursor = false;
};

}  // namespace tarnel::treelist
