// Text columns with an editor of their own: the multi-line memo column and
// the hyperlink column.
#pragma once

#include <memory>
#include <string>

#include "inplace/editors/hyperlinkedit.h"
#include "inplace/editors/memoedit.h"
#include "platform/controls/scrollbar.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/namespace.h"

class TFont;

namespace tarnel::treelist {

class TdxInplaceTreeListMemoEdit : public TdxInplaceMemoEdit {
  DECLARE_CLASS(TdxInplaceTreeListMemoEdit, TdxInplaceMemoEdit)
public:
  explicit TdxInplaceTreeListMemoEdit(TComponent* owner) : TdxInplaceMemoEdit(owner) {}
};

class TdxTreeListMemoColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListMemoColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListMemoColumn(TComponent* owner);

  bool HideScrollBars = true;
  TScrollStyle ScrollBars = ssNone;
  bool SelectionBar() const { return FSelectionBar; }
  void SetSelectionBar(bool value);
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap = true;

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  bool IsMultiLine() override { return true; }
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool FSelectionBar = false;
};

class TdxInplaceTreeListHyperLinkEdit : public TdxInplaceHyperLinkEdit {
  DECLARE_CLASS(TdxInplaceTreeListHyperLinkEdit, TdxInplaceHyperLinkEdit)
public:
  explicit TdxInplaceTreeListHyperLinkEdit(TComponent* owner) : TdxInplaceHyperLinkEdit(owner) {}
};

// Cells drawn underlined; with SingleClick in EditFontColor, and a click
// on a non-empty cell shows the hand cursor.
class TdxTreeListHyperLinkColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListHyperLinkColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListHyperLinkColumn(TComponent* owner);
  ~TdxTreeListHyperLinkColumn() override;

  TColor EditBackgroundColor() const { return FEditBackgroundColor; }
  void SetEditBackgroundColor(TColor value);
  TColor EditFontColor() const { return FEditFontColor; }
  void SetEditFontColor(TColor value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool value);
  TShortCut StartKey = 16397;  // Ctrl+Enter
  // Link schemes the editor may hand to the shell besides http, https, ftp
  // and mailto (see TdxInplaceHyperLinkEdit::AllowedSchemes); none by
  // default.
  std::string AllowedSchemes;

  TNotifyEvent OnStartClick;

  // The font the cells are drawn with: underlined, in EditFontColor with
  // SingleClick, else in the colour already in place.
  TFont* LinkFont();

  virtual void DoStartClick(TObject* sender);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void GetCellCursor(TdxTreeListNode* node, int& cursor) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  void RebuildLinkFont();

  TColor FEditBackgroundColor = static_cast<TColor>(0xFFFFFF);
  TColor FEditFontColor = static_cast<TColor>(0xFF0000);
  bool FSingleClick = false;
  std::unique_ptr<TFont> FLinkFont;
};

}  // namespace tarnel::treelist
