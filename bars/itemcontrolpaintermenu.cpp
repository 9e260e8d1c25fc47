// What the item-control painters draw in drop-down menus: the background
// with its glyph column, the border, group separators and the rows.
#include "bars/itemcontrolpainter.h"

#include <algorithm>

#include "bars/bardrawing.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

namespace {
void Fill(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

void HLine(TCanvas* canvas, int left, int right, int y, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(left, y);
  canvas->LineTo(right, y);
}

// The two texts of a row: the caption with its accelerator underlined at
// the left, the shortcut at the right; the arrow of a sub-item after it.
void DrawRowTexts(TCanvas* canvas, const TRect& r, const TdxBarMenuRow& row, TColor color) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(color);
  TRect text{r.Left + row.GlyphColumn + 6, r.Top, r.Right - 16, r.Bottom};
  canvas->DrawText(row.Caption, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (!row.ShortCutText.empty()) {
    TRect right = text;
    canvas->DrawText(row.ShortCutText, right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  canvas->Brush()->SetStyle(bsSolid);
  if (row.SubMenu) {
    TRect arrow{r.Right - 14, r.Top, r.Right - 4, r.Bottom};
    canvas->Brush()->SetColor(color);
    // A right-pointing triangle of 4 columns, centred.
    int y = r.Top + r.Height() / 2;
    for (int i = 0; i < 4; ++i) canvas->FillRect(TRect{arrow.Left + 3 + i, y - 3 + i, arrow.Left + 4 + i, y + 4 - i});
  }
}

// A check mark in the glyph column when the row has no glyph to show.
void DrawCheck(TCanvas* canvas, const TRect& box, TColor color) {
  canvas->Pen()->SetColor(color);
  int x = box.Left + box.Width() / 2 - 3, y = box.Top + box.Height() / 2 - 1;
  for (int d = 0; d < 2; ++d) {
    canvas->MoveTo(x, y + d);
    canvas->LineTo(x + 2, y + 2 + d);
    canvas->LineTo(x + 7, y - 3 + d);
  }
}

bool RowHasGlyph(const TdxBarMenuRow& row) {
  return row.Images && row.ImageIndex >= 0 && row.ImageIndex < row.Images->Count();
}
} // namespace

void TdxBarItemControlPainterMeta::FillMenuBackground(TCanvas* canvas, const TRect& r, int) const {
  Fill(canvas, r, GetMenuColor());
}

void TdxBarItemControlPainterMeta::DrawMenuBorder(TCanvas* canvas, const TRect& r) const {
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(r.Left, r.Bottom - 1);
  canvas->LineTo(r.Left, r.Top);
  canvas->LineTo(r.Right - 1, r.Top);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->LineTo(r.Right - 1, r.Bottom - 1);
  canvas->LineTo(r.Left - 1, r.Bottom - 1);
}

void TdxBarItemControlPainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const {
  FillMenuBackground(canvas, r, glyphColumn);
  int y = r.Top + r.Height() / 2 - 1;
  HLine(canvas, r.Left + 1, r.Right - 1, y, clBtnShadow);
  HLine(canvas, r.Left + 1, r.Right - 1, y + 1, clBtnHighlight);
}

int TdxBarItemControlPainterMeta::GetMenuRowWidth(TCanvas* canvas, const TdxBarMenuRow& row) const {
  TRect measure{0, 0, 0, 0};
  canvas->DrawText(row.Caption, measure, DT_SINGLELINE | DT_CALCRECT);
  int width = row.GlyphColumn + 6 + measure.Width() + 16;
  if (!row.ShortCutText.empty()) width += canvas->TextWidth(row.ShortCutText) + 16;
  return width;
}

void TdxBarItemControlPainterMeta::DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarMenuRow& row) const {
  TRect box{r.Left, r.Top, r.Left + row.GlyphColumn, r.Bottom};
  FillMenuBackground(canvas, r, row.GlyphColumn);
  bool selected = row.Selected && row.Enabled;
  if (selected) Fill(canvas, TRect{box.Right, r.Top, r.Right, r.Bottom}, GetMenuSelectionColor());
  if (RowHasGlyph(row)) {
    int x = box.Left + (box.Width() - row.Images->Width()) / 2;
    int y = box.Top + (box.Height() - row.Images->Height()) / 2;
    row.Images->Draw(canvas, x, y, row.ImageIndex, row.Enabled);
    if (row.Checked) {
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->Brush()->SetStyle(bsClear);
      canvas->Rectangle(TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
      canvas->Brush()->SetStyle(bsSolid);
    }
  } else if (row.Checked) {
    DrawCheck(canvas, box, row.Enabled ? clMenuText : clGrayText);
  }
  TColor text = !row.Enabled ? clGrayText : selected ? GetMenuSelectionTextColor() : clMenuText;
  DrawRowTexts(canvas, r, row, text);
}

void TdxBarItemControlFlatPainterMeta::FillMenuBackground(TCanvas* canvas, const TRect& r, int glyphColumn) const {
  Fill(canvas, r, GetMenuColor());
  if (glyphColumn > 0) Fill(canvas, TRect{r.Left, r.Top, std::min(r.Right, r.Left + glyphColumn), r.Bottom}, LightFaceColor());
}

void TdxBarItemControlFlatPainterMeta::DrawMenuBorder(TCanvas* canvas, const TRect& r) const {
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(r);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const {
  FillMenuBackground(canvas, r, glyphColumn);
  HLine(canvas, r.Left + glyphColumn + 8, r.Right, r.Top + r.Height() / 2, clBtnShadow);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarMenuRow& row) const {
  FillMenuBackground(canvas, r, row.GlyphColumn);
  bool selected = row.Selected && row.Enabled;
  if (selected) {
    Fill(canvas, r, HotColor());
    canvas->Pen()->SetColor(clHighlight);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(r);
    canvas->Brush()->SetStyle(bsSolid);
  }
  TRect box{r.Left, r.Top, r.Left + row.GlyphColumn, r.Bottom};
  if (row.Checked) {
    TRect frame{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
    Fill(canvas, frame, selected ? PressedColor() : CheckedColor());
    canvas->Pen()->SetColor(clHighlight);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(frame);
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (RowHasGlyph(row)) {
    int x = box.Left + (box.Width() - row.Images->Width()) / 2;
    int y = box.Top + (box.Height() - row.Images->Height()) / 2;
    row.Images->Draw(canvas, x, y, row.ImageIndex, row.Enabled);
  } else if (row.Checked) {
    DrawCheck(canvas, box, row.Enabled ? clMenuText : clGrayText);
  }
  DrawRowTexts(canvas, r, row, row.Enabled ? clMenuText : clGrayText);
}
