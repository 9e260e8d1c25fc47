// Cells of the column tree list drawn in the look of their column's
// editor: the column copies its settings into a painting editor of its
// editor class, then fills that editor's paint snapshot from the cell.
#include "treelist/control/cellpainting.h"

#include "inplace/core/inplaceedit.h"
#include "inplace/editors/maskedit.h"
#include "inplace/editors/textedit.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/control/treelistcontrol.h"

TdxCellEditorCache::TdxCellEditorCache() = default;
TdxCellEditorCache::~TdxCellEditorCache() = default;

TdxInplaceEdit* TdxCellEditorCache::EditorOf(TClass editorClass) {
  for (auto& [cls, editor] : FEditors)
    if (cls == editorClass) return editor.get();
  auto* editor = dynamic_cast<TdxInplaceEdit*>(editorClass->NewInstanceWith(nullptr));
  if (!editor)
    throw EInvalidOperation(std::string("cell painting: ") + editorClass->ClassName() + " is no in-place editor class");
  FEditors.emplace_back(editorClass, std::unique_ptr<TdxInplaceEdit>(editor));
  return editor;
}

namespace {
// Plain text and mask columns keep the tree list's own text drawing.
bool PaintsEditorLook(TClass editorClass) {
  return editorClass != &TdxInplaceTextEdit::StaticClass() && editorClass != &TdxInplaceMaskEdit::StaticClass();
}
} // namespace

void TCustomdxTreeListControl::DrawCell(TCanvas* canvas, const TRect& r, HBRUSH columnBrush, TColor columnColor,
                                        bool lastCell, bool firstCell, int kind, bool multiLine, HBRUSH brush,
                                        TColor textColor, TColor backColor, bool focused, bool selected, int column,
                                        TdxTreeListNode* node, TBitmap* bitmap) {
  TdxTreeListColumn* c = kind == 0 && node && column >= 0 && column < ColumnCount() ? Columns(column) : nullptr;
  if (c) c->DrawNode = node;
  TScopeExit clear([c] {
    if (c) c->DrawNode = nullptr;
  });
  const TClass editorClass = c ? c->GetEditorClass() : nullptr;
  if (!c || !PaintsEditorLook(editorClass)) {
    TCustomdxTreeList::DrawCell(canvas, r, columnBrush, columnColor, lastCell, firstCell, kind, multiLine, brush,
                                textColor, backColor, focused, selected, column, node, bitmap);
    return;
  }
  if (!FCellEditors) FCellEditors = std::make_unique<TdxCellEditorCache>();
  TdxInplaceEdit* editor = FCellEditors->EditorOf(editorClass);
  c->InitEditor(editor);
  // The painting editor never reports to the column.
  editor->OnChange = nullptr;
  editor->OnValidate = nullptr;
  std::unique_ptr<TdxEditViewData> viewData(editor->CreateViewData(false));

  TdxTreeListCellViewData cell;
  cell.Brush = brush;
  cell.Font = GetColumnFont(column)->Handle();
  cell.BkColor = backColor;
  cell.TextColor = textColor;
  cell.Alignment = GetCellAlignment(node, column);
  GetCellText(node, column, cell.Text);
  cell.Selected = selected;
  cell.RowFocusFrame = OptionsEx().Contains(tlxRowFocusFrame);
  cell.FirstCell = firstCell;
  cell.LastCell = lastCell;
  cell.MultiLine = multiLine;
  cell.EndEllipsis = Options().Contains(tloCellEndEllipsis);
  cell.Node = node;
  cell.ShadowColor = focused ? HighlightColor() : HideSelectionColor();
  cell.Hot = IsHotCell(node, column);
  cell.ViewBounds = TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
  c->PrepareViewData(viewData.get(), cell);
  editor->DrawEdit(canvas->Handle(), nullptr, viewData.get());
}
