// Cells of the column tree list drawn in the look of their column's
// editor (the column copies its settings into a painting editor of its
// editor class, then fills that editor's paint snapshot from the cell),
// and the control's custom-draw events.
#include "treelist/control/cellpainting.h"

#include "inplace/core/inplaceedit.h"
#include "inplace/drawing/textdrawing.h"
#include "inplace/editors/maskedit.h"
#include "inplace/editors/textedit.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/editing/treelisteditors.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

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
// Columns whose editor is a bare text or mask editor keep the tree list's
// own text drawing.
bool PaintsEditorLook(TClass editorClass) {
  return editorClass != &TdxInplaceTextEdit::StaticClass() && editorClass != &TdxInplaceMaskEdit::StaticClass();
}

// A plain text or mask column sets nothing in its editor's view data
// beyond the cell's own settings, its text's case and its password
// character; other columns may set more, and other editors draw buttons
// and pictures.
bool IsPlainTextColumn(TdxTreeListColumn* c) {
  const TClass columnClass = c->ClassType();
  const TClass editorClass = c->GetEditorClass();
  return (columnClass == &TdxTreeListColumn::StaticClass() &&
          editorClass == &TdxInplaceTreeListTextEdit::StaticClass()) ||
         (columnClass == &TdxTreeListMaskColumn::StaticClass() &&
          editorClass == &TdxInplaceTreeListMaskEdit::StaticClass());
}

} // namespace

// Draws a plain text or mask column's cell as its text editor draws it
// (no border, no shadow, the client area is `bounds`, the text one pixel
// in from the left), without making an editor, its view data or a copy of
// the column's settings for each cell. In a run, the font and colours are
// set only where they change from the cell before.
void TCustomdxTreeListControl::DrawPlainTextCell(HDC dc, const TRect& bounds, TdxTreeListColumn* c,
                                                 const TdxTreeListCellViewData& cell) {
  namespace F = dxDrawTextFlags;
  std::string shown;
  const std::string* text = &cell.Text;
  if (c->CharCase() != ecNormal || c->PasswordChar()) {
    shown = dxShownText(cell.Text, c->CharCase(), c->PasswordChar());
    text = &shown;
  }
  TRect textRect = bounds;
  InflateRect(textRect, -1, -1);
  textRect.Left += 1;
  if (cell.Alignment == taRightJustify) textRect.Right -= 1;
  static constexpr uint16_t kAlign[] = {F::AlignLeft, F::AlignRight, F::AlignCenter};
  static constexpr uint16_t kVert[] = {F::VertTop, F::VertCenter, F::VertBottom, F::WordWrap};
  uint16_t flags = kAlign[cell.Alignment] | kVert[cell.MultiLine ? 3 : static_cast<int>(c->VertAlignment()) & 3];
  if (cell.EndEllipsis) flags |= F::EndEllipsis;
  if (cell.HighlightPass) flags |= F::KeepBkMode | F::Transparent;
  const COLORREF textColor = ColorToRGB(cell.TextColor);
  const COLORREF backColor = ColorToRGB(cell.BkColor);
  TCellTextRun& run = FCellTextRun;
  if (run.DC == dc) {
    if (!run.Saved) {
      run.OldFont = SelectObject(dc, cell.Font);
      run.OldText = SetTextColor(dc, textColor);
      run.OldBack = SetBkColor(dc, backColor);
      run.Font = cell.Font;
      run.Text = textColor;
      run.Back = backColor;
      run.Saved = true;
    } else {
      if (run.Font != cell.Font) SelectObject(dc, run.Font = cell.Font);
      if (run.Text != textColor) SetTextColor(dc, run.Text = textColor);
      if (run.Back != backColor) SetBkColor(dc, run.Back = backColor);
    }
    flags |= F::StateSet;
  }
  TTextAdvances* advances = run.DC == dc && run.Measurable && cell.Font ? CellTextAdvances(dc, cell.Font) : nullptr;
  dxDrawText(dc, *text, cell.TextLength, nullptr, textColor, backColor, cell.Font, cell.Brush, flags, textRect,
             bounds, advances);
}

TTextAdvances* TCustomdxTreeListControl::CellTextAdvances(HDC dc, HFONT font) {
  for (TTextAdvances& a : FCellTextAdvances)
    if (a.Holds(dc, font)) return &a;
  // A cell font, a column's own and a selection's take turns; beyond a few
  // the oldest goes.
  constexpr size_t kKept = 4;
  if (FCellTextAdvances.size() == kKept) FCellTextAdvances.erase(FCellTextAdvances.begin());
  FCellTextAdvances.emplace_back().Reset(dc, font);
  return &FCellTextAdvances.back();
}

void TCustomdxTreeListControl::BeginCellTexts(HDC dc) {
  EndCellTexts();
  FCellTextRun.DC = dc;
  FCellTextRun.Measurable = TTextAdvances::Measurable(dc);
}

void TCustomdxTreeListControl::BreakCellTexts() {
  TCellTextRun& run = FCellTextRun;
  if (!run.Saved) return;
  SelectObject(run.DC, run.OldFont);
  SetTextColor(run.DC, run.OldText);
  SetBkColor(run.DC, run.OldBack);
  run.Saved = false;
}

void TCustomdxTreeListControl::EndCellTexts() {
  BreakCellTexts();
  FCellTextRun.DC = nullptr;
}

bool TCustomdxTreeListControl::CellContentStaysInside(int column) {
  TdxTreeListColumn* c = Columns(column);
  // A plain text or mask column draws its cells as its text editor does,
  // without a border or shadow: the text is clipped to the cell.
  return !c || !PaintsEditorLook(c->GetEditorClass()) || IsPlainTextColumn(c);
}

void TCustomdxTreeListControl::DrawCellContent(HDC dc, const TRect& r, int column,
                                               const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn* c = Columns(column);
  // A column may answer per node (a wrapper takes its node's reference
  // column): it is asked about the cell's node, never the focused one.
  if (c) c->DrawNode = cell.Node;
  TScopeExit clearNode([c] {
    if (c) c->DrawNode = nullptr;
  });
  const TClass editorClass = c ? c->GetEditorClass() : nullptr;
  const bool plain = c && !cell.NoCellEditors && PaintsEditorLook(editorClass) && IsPlainTextColumn(c);
  if (!plain) BreakCellTexts();
  if (!c || cell.NoCellEditors || !PaintsEditorLook(editorClass)) {
    TCustomdxTreeList::DrawCellContent(dc, r, column, cell);
    return;
  }
  TRect bounds = r;
  if (cell.RowFocusFrame) {
    // The frame's pixels keep the cell's colour (the highlight pass leaves
    // them as painted); the editor look fits inside.
    auto fill = [&](LONG left, LONG top, LONG right, LONG bottom) {
      RECT rc{left, top, right, bottom};
      if (!cell.HighlightPass && right > left && bottom > top) FillRect(dc, &rc, cell.Brush);
    };
    fill(bounds.Left, bounds.Top, bounds.Right, bounds.Top + 1);
    fill(bounds.Left, bounds.Bottom - 1, bounds.Right, bounds.Bottom);
    bounds.Top += 1;
    bounds.Bottom -= 1;
    if (cell.FirstCell) {
      fill(bounds.Left, bounds.Top, bounds.Left + 1, bounds.Bottom);
      bounds.Left += 1;
    }
    if (cell.LastCell) {
      fill(bounds.Right - 1, bounds.Top, bounds.Right, bounds.Bottom);
      bounds.Right -= 1;
    }
  }
  int oldMode = 0;
  // In the highlight pass the editor draws only the matched start (the
  // view data's value length) where it stands in the whole value; the
  // opaque mode fills behind its characters.
  if (cell.HighlightPass) oldMode = SetBkMode(dc, OPAQUE);
  TScopeExit mode([&] {
    if (cell.HighlightPass) SetBkMode(dc, oldMode);
  });
  if (plain) {
    DrawPlainTextCell(dc, bounds, c, cell);
    return;
  }
  if (!FCellEditors) FCellEditors = std::make_unique<TdxCellEditorCache>();
  TdxInplaceEdit* editor = FCellEditors->EditorOf(editorClass);
  c->InitEditor(editor);
  // The painting editor never reports to the column.
  editor->OnChange = nullptr;
  editor->OnValidate = nullptr;
  std::unique_ptr<TdxEditViewData> viewData(editor->CreateViewData(false));
  c->PrepareViewData(viewData.get(), cell);
  viewData->ViewBounds = TRect{bounds.Left - 2, bounds.Top - 2, bounds.Right + 2, bounds.Bottom + 2};
  editor->DrawEdit(dc, nullptr, viewData.get());
}

// --- Custom drawing ---------------------------------------------------------------------------

void TCustomdxTreeListControl::GetLevelColor(int level, TColor& color) {
  if (OnGetLevelColor) OnGetLevelColor(this, level, color);
}

bool TCustomdxTreeListControl::IsCellCustomDrawn(TdxTreeListNode* node, int column) {
  if (OnCustomDraw || OnCustomDrawEx) return true;
  TdxTreeListColumn* c = Columns(column);
  return c && c->HasCellCustomDraw();
}

bool TCustomdxTreeListControl::IsFooterCellCustomDrawn(TdxTreeListNode* node, int column, int line) {
  return line == -1 ? static_cast<bool>(OnCustomDrawFooter) : static_cast<bool>(OnCustomDrawNodeFooter);
}

bool TCustomdxTreeListControl::IsHeaderCustomDrawn(int column) {
  if (OnCustomDrawHeader) return true;
  TdxTreeListColumn* c = Columns(column);
  return c && c->OnCustomDrawColumnHeader;
}

bool TCustomdxTreeListControl::IsPreviewCustomDrawn() { return OnCustomDrawPreview || OnCustomDrawPreviewEx; }

void TCustomdxTreeListControl::CustomDrawBand(int band, TCanvas* canvas, const TRect& r, std::string& text,
                                              TColor& color, TFont* font, TAlignment& alignment, bool& done) {
  if (OnCustomDrawBand) OnCustomDrawBand(this, VisibleBand(band), canvas, r, text, color, font, alignment, done);
}

void TCustomdxTreeListControl::CustomDrawCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, int column,
                                              bool selected, bool focused, bool newItemRow, bool first, bool last,
                                              HBRUSH brush, std::string& text, TColor& color, TFont* font,
                                              TAlignment& alignment, bool& done) {
  TdxTreeListColumn* c = Columns(column);
  if (OnCustomDrawEx) OnCustomDrawEx(this, canvas, r, node, c, text, font, color, selected, focused, done);
  if (!done && OnCustomDraw)
    OnCustomDraw(this, canvas, r, node, c, selected, focused, newItemRow, text, color, font, alignment, done);
  if (done || !c) return;
  const bool columnDraws = newItemRow ? CanDrawCellEditor() : node && !IsOneCellRow(node);
  if (columnDraws) c->DoCustomDrawCell(canvas, r, node, selected, focused, newItemRow, text, color, font, alignment, done);
}

void TCustomdxTreeListControl::CustomDrawFooterCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node,
                                                    int column, int line, std::string& text, TColor& color,
                                                    TFont* font, TAlignment& alignment, bool& done) {
  TdxTreeListColumn* c = Columns(column);
  if (line == -1) {
    if (OnCustomDrawFooter) OnCustomDrawFooter(this, canvas, r, node, c, text, color, font, alignment, done);
  } else if (OnCustomDrawNodeFooter) {
    OnCustomDrawNodeFooter(this, canvas, r, node, c, line, text, color, font, alignment, done);
  }
}

void TCustomdxTreeListControl::CustomDrawHeader(int column, TCanvas* canvas, const TRect& r, std::string& text,
                                                TColor& color, TFont* font, TAlignment& alignment,
                                                TdxTreeListColumnSort& sort, bool& done) {
  TdxTreeListColumn* c = Columns(column);
  if (OnCustomDrawHeader) OnCustomDrawHeader(this, c, canvas, r, text, color, font, alignment, sort, done);
  if (!done && c && c->OnCustomDrawColumnHeader)
    c->OnCustomDrawColumnHeader(this, c, canvas, r, text, color, font, alignment, sort, done);
}

void TCustomdxTreeListControl::CustomDrawPreview(TCanvas* canvas, const TRect& r, TdxTreeListNode* node,
                                                 bool selected, std::string& text, TColor& color, TColor& textColor,
                                                 TFont* font, bool& done) {
  if (OnCustomDrawPreviewEx) OnCustomDrawPreviewEx(this, canvas, r, node, selected, text, done);
  if (!done && OnCustomDrawPreview)
    OnCustomDrawPreview(this, canvas, r, node, selected, text, color, textColor, font, done);
}

}  // namespace tarnel::treelist
