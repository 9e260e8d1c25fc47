// The wrapper column: each of its cells behaves as a cell of another
// column, chosen per node, while the texts stay the wrapper's own.
#pragma once

#include "treelist/columns/cellviewdata.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using TdxTLGetReferenceColumnEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListNode* Node, TdxTreeListColumn*& Column)>;

// Guarantees: while the reference column loads or stores a cell for the
// wrapper it reads and writes the wrapper's cell, and afterwards its own
// index is its own again, also when the call fails.
class TdxTreeListWrapperColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListWrapperColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListWrapperColumn(TComponent* owner) : TdxTreeListColumn(owner) {}

  TdxTLGetReferenceColumnEvent OnGetReferenceColumn;

  // The column whose behaviour `node`'s cell takes (none for the focused
  // node when `node` is none); nullptr for plain text.
  virtual TdxTreeListColumn* GetReferenceColumn(TdxTreeListNode* node);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  int ImmediateEditor(int x, int y, bool sameNode) override;
  void GetCellCursor(TdxTreeListNode* node, int& cursor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;

private:
  // The reference column for the node being drawn (the focused one when
  // none is being drawn).
  TdxTreeListColumn* DrawReference();
};

}  // namespace tarnel::treelist
