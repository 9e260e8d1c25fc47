// The tree list's cell painters: row and new-item-row cells, footer and
// one-cell rows, and previews, each asking the custom-draw hooks first and
// then drawing what they leave; the incremental-search match is drawn over
// its cell with its focus mark.
#include "treelist/core/customtreelist.h"

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "treelist/columns/cellviewdata.h"
#include "treelist/painting/treelistdrawing.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// The search colours: clNone stands for the inverse of the colour under it.
TColor SearchColor(TColor color, TColor under) {
  // Flipping the bits gives the inverse only for a plain RGB value, so a symbolic colour is
  // converted first. White, 0xFFFFFF, becomes black, 0.
  return color == clNone ? TColor(ColorToRGB(under) ^ 0xFFFFFF) : color;
}

// Keeps the canvas font's settings and puts them back however the cell ends.
class TFontKeeper {
public:
  explicit TFontKeeper(TCanvas* canvas) : FCanvas(canvas) {}
  ~TFontKeeper() {
    // Without a call of Save there is nothing to put back, so a cell that leaves the font alone
    // costs no font copy.
    if (FSaved) FCanvas->Font()->Assign(FSaved.get());
  }
  TFontKeeper(const TFontKeeper&) = delete;
  TFontKeeper& operator=(const TFontKeeper&) = delete;
  // Must run before the first change to the canvas font; a later call would keep the changed
  // settings as the ones to restore.
  void Save() {
    FSaved = std::make_unique<TFont>();
    FSaved->Assign(FCanvas->Font());
  }

private:
  TCanvas* FCanvas;
  std::unique_ptr<TFont> FSaved;
};

// Brackets a row's node with BeforeDrawRow and AfterDrawRow.
struct TRowBracket {
  TCustomdxTreeList& TreeList;
  TdxTreeListNode* Node;
  TRowBracket(TCustomdxTreeList& tl, TdxTreeListNode* node) : TreeList(tl), Node(node) {
    // A null node gets neither of the two calls, so they stay paired.
    if (Node) TreeList.BeforeDrawRow(Node);
  }
  ~TRowBracket() {
    if (Node) TreeList.AfterDrawRow(Node);
  }
  TRowBracket(const TRowBracket&) = delete;
  TRowBracket& operator=(const TRowBracket&) = delete;
};
} // namespace

// Collects the text, alignment, font and colours, lets the custom-draw hook change them or finish
// the cell, and passes the result to DrawCellContent. Kinds 1 and 2 take their text from
// GetNewItemRowText, the others from GetCellText; a column's own font counts for kinds 0 and 2
// only. The order matters: the font is set before the hook sees it, and the colours are read back
// after the hook.
void TCustomdxTreeList::DrawCell(TCanvas* canvas, const TRect& r, HBRUSH columnBrush, TColor columnColor,
                                 bool lastCell, bool firstCell, int kind, bool multiLine, HBRUSH brush,
                                 TColor textColor, TColor backColor, bool focused, bool selected, int column,
                                 TdxTreeListNode* node, TBitmap* bitmap) {
  // Declared first and so destroyed last: AfterDrawRow runs once the font is restored, on the
  // early returns too.
  TRowBracket row(*this, node);
  std::string text;
  if (kind == 1 || kind == 2)
    GetNewItemRowText(column, text);
  else
    GetCellText(node, column, text);
  TAlignment alignment = GetCellAlignment(node, column);
  const bool ownFont = (kind == 0 || kind == 2) && ColumnHasFont(column);
  const bool custom = IsCellCustomDrawn(node, column);
  TFont* font = canvas->Font();
  TFontKeeper keeper(canvas);
  if (custom || ownFont) {
    // The canvas's font is about to change: the context must hold what the
    // canvas selected into it.
    BreakCellTexts();
    keeper.Save();
    if (ownFont) {
      // Assign brings the column font's colour along. A selected cell puts the selection's text
      // colour over it; otherwise the column's colour replaces the one passed in.
      font->Assign(GetColumnFont(column));
      if (selected)
        font->SetColor(textColor);
      else
        textColor = font->Color();
    } else {
      // The hook finds the cell's text colour in the font, and it is read back from there
      // afterwards.
      font->SetColor(textColor);
    }
  }
  if (custom) {
    bool done = false;
    TColor color = backColor;
    CustomDrawCell(canvas, r, node, column, selected, focused, kind == 2, firstCell, lastCell, brush, text, color,
                   font, alignment, done);
    // The hook has drawn the whole cell, so the search match and its focus mark are left out as
    // well.
    if (done) return;
    // Compared as RGB, so a symbolic colour and its equal RGB value do not count as a change and
    // the caller's brush stays in use.
    if (ColorToRGB(color) != ColorToRGB(backColor)) {
      canvas->Brush()->SetColor(color);
      brush = canvas->Brush()->Handle();
      backColor = color;
    }
    textColor = font->Color();
  }
  TdxTreeListCellViewData cell;
  cell.Brush = brush;
  // A column without a font of its own shows the tree list's font: its
  // own font object is a copy made afresh on every access, with a handle
  // of its own, and selecting another handle for each cell costs the device
  // a font look-up. The tree list's handle draws the same glyphs.
  cell.Font = custom || ownFont ? font->Handle() : Font()->Handle();
  cell.BkColor = backColor;
  cell.TextColor = textColor;
  cell.Alignment = alignment;
  cell.Text = text;
  cell.Selected = selected;
  cell.RowFocusFrame = FOptionsEx.Contains(tlxRowFocusFrame);
  cell.FirstCell = firstCell;
  cell.LastCell = lastCell;
  cell.MultiLine = multiLine;
  cell.EndEllipsis = FOptions.Contains(tloCellEndEllipsis);
  cell.Node = kind == 2 ? nullptr : node;
  cell.NoCellEditors = kind == 2 && !CanDrawCellEditor();
  cell.ShadowColor = focused ? FHighlightColor : FHideSelectionColor;
  cell.ColumnBrush = columnBrush;
  cell.ColumnColor = columnColor;
  cell.Hot = IsHotCell(node, column);
  cell.ViewBounds = TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
  cell.PaintBitmap = bitmap;
  HDC dc = canvas->Handle();
  DrawCellContent(dc, r, column, cell);

  // The search match is shown only in the focused cell of an ordinary row. FSearchColumn is a
  // visible index, so the column is converted before the comparison.
  if (!FSearching || !focused || kind != 0 || GetVisibleIndexOfColumn(column) != FSearchColumn) return;
  if (!FSearchText.empty()) {
    cell.BkColor = SearchColor(FIncSearchColor, backColor);
    cell.TextColor = SearchColor(FIncSearchTextColor, textColor);
    // Counted in characters, not bytes: two Cyrillic letters take four bytes in UTF-8 but give a
    // length of 2. dxDrawCellText turns the count back into a byte position.
    cell.TextLength = static_cast<int>(Utf8Length(FSearchText));
    // Reaches dxDrawCellText as TextOnly, so the second pass paints only the matched letters and
    // their background over the finished cell.
    cell.HighlightPass = true;
    DrawCellContent(dc, r, column, cell);
  }
  TRect mark = r;
  InflateRect(mark, -1, -1);
  // When the whole row is marked, the inner sides move back out to the cell's edge. A cell from
  // 100 to 200 has its mark at 101 to 199, but at 100 to 200 when it is neither first nor last.
  if (FOptions.Contains(tloRowSelect) || FOptionsEx.Contains(tlxRowFocusFrame)) {
    if (!firstCell) mark.Left -= 1;
    if (!lastCell) mark.Right += 1;
  }
  dxDrawFocusMark(dc, mark);
}

// Translates the view data into the parameters of dxDrawCellText. Fields such as Hot, Node and
// ViewBounds have no part in this plain text drawing.
void TCustomdxTreeList::DrawCellContent(HDC dc, const TRect& r, int column, const TdxTreeListCellViewData& cell) {
  TdxCellTextParams p;
  p.Rect = r;
  p.Brush = cell.Brush;
  p.TextOnly = cell.HighlightPass;
  p.FocusFrameOffset = cell.RowFocusFrame;
  p.Buffered = FOptionsEx.Contains(tlxBufferedText);
  p.Alignment = cell.Alignment;
  p.EndEllipsis = cell.EndEllipsis;
  p.MultiLine = cell.MultiLine;
  p.Text = cell.Text;
  p.Length = cell.TextLength;
  p.Color = cell.TextColor;
  p.BackColor = cell.BkColor;
  p.Font = cell.Font;
  dxDrawCellText(dc, cell.PaintBitmap, p);
}

// The kind chooses the source of the text: 0 the cell, 1 the footer cell of footerLine, 3 the
// node's first string, anything else the new item row. Kind 1 also goes to the footer's own
// custom-draw hooks, while the others share those of DrawCell.
void TCustomdxTreeList::DrawFooterCell(TCanvas* canvas, const TRect& r, HBRUSH brush, TColor textColor,
                                       TColor backColor, int kind, int footerLine, int column,
                                       TdxTreeListNode* node, bool selected, TBitmap* bitmap) {
  TRowBracket row(*this, node);
  std::string text;
  TAlignment alignment = taLeftJustify;
  if (kind == 3) {
    // A one-cell row shows its node's first text across the row.
    GetNodeString(node, 0, text);
    alignment = GetCellAlignment(node, column);
  } else if (kind == 0) {
    GetCellText(node, column, text);
    alignment = GetCellAlignment(node, column);
  } else if (kind == 1) {
    GetFooterCellText(node, column, footerLine, text);
    alignment = GetFooterCellAlignment(node, column, footerLine);
  } else {
    GetNewItemRowText(column, text);
    alignment = GetCellAlignment(node, column);
  }
  const bool ownFont = (kind == 0 || kind == 2) && ColumnHasFont(column);
  const bool custom = kind == 1 ? IsFooterCellCustomDrawn(node, column, footerLine) : IsCellCustomDrawn(node, column);
  TFont* font = canvas->Font();
  HDC dc = canvas->Handle();
  TFontKeeper keeper(canvas);
  if (custom || ownFont) {
    keeper.Save();
    font->SetColor(textColor);
    if (ownFont) {
      font->Assign(GetColumnFont(column));
      if (selected) font->SetColor(textColor);
    }
  }
  const COLORREF oldBack = GetBkColor(dc);
  bool backChanged = false;
  // Puts the context's background colour back on every way out, including the return after a hook
  // that drew the cell itself.
  TScopeExit restoreBack([&] {
    if (backChanged) SetBkColor(dc, oldBack);
  });
  if (custom) {
    bool done = false;
    TColor color = backColor;
    if (kind == 1)
      CustomDrawFooterCell(canvas, r, node, column, footerLine, text, color, font, alignment, done);
    else
      CustomDrawCell(canvas, r, node, column, selected, false, kind == 2, false, false, brush, text, color, font,
                     alignment, done);
    if (done) return;
    if (ColorToRGB(color) != ColorToRGB(backColor)) {
      canvas->Brush()->SetColor(color);
      brush = canvas->Brush()->Handle();
      backColor = color;
      SetBkColor(dc, ColorToRGB(color));
      backChanged = true;
    }
    textColor = font->Color();
  }
  TdxCellTextParams p;
  p.Rect = r;
  p.Brush = brush;
  // Footer cells take no part in the row's focus frame and keep the smaller text offset.
  p.FocusFrameOffset = kind != 1 && FOptionsEx.Contains(tlxRowFocusFrame);
  p.Buffered = FOptionsEx.Contains(tlxBufferedText);
  p.Alignment = alignment;
  p.EndEllipsis = FOptions.Contains(tloCellEndEllipsis);
  p.Text = text;
  p.Color = textColor;
  p.BackColor = backColor;
  p.Font = custom || ownFont ? font->Handle() : Font()->Handle();
  dxDrawCellText(dc, bitmap, p);
}

void TCustomdxTreeList::DrawPreview(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, bool selected,
                                    HBRUSH brush, TColor textColor, TColor backColor, TBitmap* bitmap) {
  std::string text;
  GetPreviewText(node, text);
  // On the highlight colour the caller's text colour stays, since the preview font's own might not
  // be readable there. The colours are compared as they stand, not as RGB.
  if (backColor != FHighlightColor) textColor = FPreviewFont->Color();
  TFont* font = canvas->Font();
  HDC dc = canvas->Handle();
  TFontKeeper keeper(canvas);
  // Every preview replaces the canvas font, so it is saved without a condition.
  keeper.Save();
  font->Assign(FPreviewFont.get());
  const COLORREF oldBack = GetBkColor(dc);
  bool backChanged = false;
  TScopeExit restoreBack([&] {
    if (backChanged) SetBkColor(dc, oldBack);
  });
  if (IsPreviewCustomDrawn()) {
    bool done = false;
    TColor color = backColor;
    CustomDrawPreview(canvas, r, node, selected, text, color, textColor, font, done);
    if (done) return;
    if (ColorToRGB(color) != ColorToRGB(backColor)) {
      canvas->Brush()->SetColor(color);
      brush = canvas->Brush()->Handle();
      SetBkColor(dc, ColorToRGB(color));
      backChanged = true;
    }
  }
  // The handle is taken from the canvas font after the hook, so a font the hook changed is the one
  // used; the colour comes from textColor, not from the font.
  dxDrawPreviewText(dc, bitmap, r, brush, FOptionsEx.Contains(tlxBufferedText), FPreviewLeftIndent, text, textColor,
                    font->Handle());
}

}  // namespace tarnel::treelist
