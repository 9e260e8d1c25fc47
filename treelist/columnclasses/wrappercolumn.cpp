// The wrapper column: delegation to the reference column of each node.
#include "treelist/columnclasses/wrappercolumn.h"

#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Lets one column act as a different column in each row: an event names a reference column for a
// node, and the editor, cursor, value and drawing calls are forwarded to it. Calls that receive a
// node ask for that node's reference; the others go through DrawReference. Where there is no
// reference, the plain TdxTreeListColumn behaviour applies.
IMPLEMENT_PUBLISHED_CLASS(TdxTreeListWrapperColumn) {
  using C = TdxTreeListWrapperColumn;
  p.Event("OnGetReferenceColumn", &C::OnGetReferenceColumn);
}

TdxTreeListColumn* TdxTreeListWrapperColumn::GetReferenceColumn(TdxTreeListNode* node) {
  // The result stays nullptr when no node is focused, when no handler is set or when the handler
  // leaves Column untouched.
  if (!node && OwnerControl()) node = OwnerControl()->FocusedNode();
  TdxTreeListColumn* column = nullptr;
  if (node && OnGetReferenceColumn) OnGetReferenceColumn(this, node, column);
  // A wrapper answering itself would delegate to itself for ever.
  return column == this ? nullptr : column;
}

TdxTreeListColumn* TdxTreeListWrapperColumn::DrawReference() { return GetReferenceColumn(DrawNode); }

// This and InitEditor both resolve through DrawReference, so the column that chose the editor
// class also sets that editor up. Keep them on the same lookup.
TClass TdxTreeListWrapperColumn::GetEditorClass() {
  TdxTreeListColumn* r = DrawReference();
  return r ? r->GetEditorClass() : TdxTreeListColumn::GetEditorClass();
}

void TdxTreeListWrapperColumn::InitEditor(TdxInplaceEdit* editor) {
  if (TdxTreeListColumn* r = DrawReference()) r->InitEditor(editor);
  else TdxTreeListColumn::InitEditor(editor);
}

int TdxTreeListWrapperColumn::ImmediateEditor(int x, int y, bool sameNode) {
  TdxTreeListColumn* r = DrawReference();
  return r ? r->ImmediateEditor(x, y, sameNode) : TdxTreeListColumn::ImmediateEditor(x, y, sameNode);
}

void TdxTreeListWrapperColumn::GetCellCursor(TdxTreeListNode* node, int& cursor) {
  if (TdxTreeListColumn* r = GetReferenceColumn(node)) r->GetCellCursor(node, cursor);
  else TdxTreeListColumn::GetCellCursor(node, cursor);
}

void TdxTreeListWrapperColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  TdxTreeListColumn* r = GetReferenceColumn(node);
  if (!r) return TdxTreeListColumn::LoadEditorValue(node, editor, value);
  // The reference column borrows the wrapper's index for the length of the call, so it reads the
  // wrapper's cell. TScopeExit puts -1 back even when the load throws.
  r->IndexOverride = Index();
  TScopeExit restore([r] { r->IndexOverride = -1; });
  r->LoadEditorValue(node, editor, value);
}

void TdxTreeListWrapperColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  TdxTreeListColumn* r = GetReferenceColumn(node);
  if (!r) return TdxTreeListColumn::StoreEditorValue(node, editor, value);
  // The same loan as in LoadEditorValue, here so that the edited value lands in the wrapper's
  // cell.
  r->IndexOverride = Index();
  TScopeExit restore([r] { r->IndexOverride = -1; });
  r->StoreEditorValue(node, editor, value);
}

void TdxTreeListWrapperColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  if (TdxTreeListColumn* r = GetReferenceColumn(cell.Node)) r->PrepareViewData(viewData, cell);
  else TdxTreeListColumn::PrepareViewData(viewData, cell);
}

}  // namespace tarnel::treelist
