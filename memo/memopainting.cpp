// Painting of the memo: the frame, the gutter with line numbers, bookmarks
// and marks, the text rows (composed one row at a time in an off-screen
// bitmap) and the right margin; and the run painter that turns coloured
// runs into text on a canvas or into HTML.
#include <algorithm>
#include <cmath>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memostyler.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// The sink of the line scanner while a line is painted: picks each run's
// colours, splits it at the selection and draws (or writes) it.
struct TMemoPainter : public TRunSink {
  TAdvCustomMemo* Memo;
  TCanvas* Canvas;
  int Mode;  // 0 screen bitmap, 1 HTML, 2 straight on the canvas
  std::string* Html = nullptr;  // mode 1: the entry being written; none while HtmlLines is empty
  // Left serves as the pen position: DrawPart moves it right by the width of what it drew, and
  // PaintLine reads it after the last run to know where the empty rest of the row begins.
  TRect RunRect;
  // Counts the characters of the line already handed over. It has to grow in each mode and for
  // each run, because SelectedPart compares it with the selection's absolute columns.
  int Column = 0;
  int Line;
  TMemoPos SelStart;
  TMemoPos SelEnd;
  bool SelectionShown;
  bool Marked;

  void Run(std::string_view text, const TLineColorState& state) override {
    if (text.empty()) return;
    int n = memocolumns::Count(text);
    // HTML output leaves before the canvas is touched; PaintLine allows for a null canvas in this
    // mode. Without an entry to write to, the run still advances Column.
    if (Mode == 1) {
      if (Html) Memo->HtmlRun(*Html, text, state);
      Column += n;
      return;
    }
    TColor fore, back;
    TFontStyles style;
    Memo->ChooseRunColours(state, fore, back, style);
    if (Marked) {
      fore = clWhite;
      back = clRed;
    }
    int from = 0, to = 0;
    SelectedPart(n, from, to);
    // On a marked row the selection swaps the row's two colours, so selected text is red on white
    // and stays distinct from the white on red around it.
    TColor selFore = Marked ? back : Memo->SelColor();
    TColor selBack = Marked ? fore : Memo->SelBkColor();
    Canvas->Font()->SetStyle(style);
    // The run falls into up to three parts. With n = 10, from = 3 and to = 7 the slices are
    // columns 0-2, 3-6 and 7-9. With nothing selected from and to both equal n, so this first call
    // draws the whole run and the other two are skipped.
    if (from > 0) DrawPart(memocolumns::Slice(text, 0, from), fore, back);
    if (to > from) DrawPart(memocolumns::Slice(text, from, to - from), selFore, selBack);
    if (to < n) DrawPart(memocolumns::From(text, std::max(to, from)), fore, back);
    Column += n;
  }

  void DrawPart(std::string_view part, TColor fore, TColor back) {
    if (part.empty()) return;
    Canvas->Font()->SetColor(fore);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(back);
    Canvas->TextOut(RunRect.Left, RunRect.Top, part);
    RunRect.Left += Canvas->TextWidth(part);
  }

  // The selected columns [from, to) of a run of n characters at Column.
  void SelectedPart(int n, int& from, int& to) const {
    from = to = n;
    if (!SelectionShown || SelStart == SelEnd) return;
    if (Line < SelStart.Line || Line > SelEnd.Line) return;
    int c = Column;
    // Selection columns become offsets within the run. For a run of 5 characters at column 10, a
    // selection of columns 12 to 14 gives from = 2 and to = 4; one of 8 to 12 gives -2 and 2,
    // which the clamp below turns into 0 and 2.
    if (SelStart.Line == SelEnd.Line) {
      if (SelStart.Col >= c + n || SelEnd.Col <= c) return;
      from = SelStart.Col - c;
      to = SelEnd.Col - c;
    } else if (Line == SelStart.Line) {
      from = SelStart.Col - c;
      to = n;
    } else if (Line == SelEnd.Line) {
      from = 0;
      to = SelEnd.Col - c;
    } else {
      from = 0;
      to = n;
    }
    from = std::clamp(from, 0, n);
    to = std::clamp(to, 0, n);
    // A run that lies wholly outside the selection on its first or last line ends up with an empty
    // or reversed range after clamping. It is put back to n, n, the form Run takes as nothing
    // selected.
    if (to <= from) from = to = n;
  }
};

// Starts from the memo's own font and background and lets the scanner's flags override them, so a
// memo without a styler still gets usable colours. A URL wins over every other state, even inside
// a comment or a bracket.
void TAdvCustomMemo::ChooseRunColours(const TLineColorState& state, TColor& text, TColor& back,
                                      TFontStyles& style) const {
  text = Font()->Color();
  style = Font()->Style();
  back = FBkColor;
  const TAdvCustomMemoStyler* styler = ActiveStyler();
  auto fromElement = [&](int index) {
    // An index outside the styler's list falls back to the memo's own look, which also discards
    // number colours set just before.
    if (styler && index >= 0 && index < styler->AllStyles()->Count()) {
      TElementStyle* element = styler->AllStyles()->Items(index);
      text = element->Font()->Color();
      style = element->Font()->Style();
      back = element->BGColor();
    } else {
      text = Font()->Color();
      style = Font()->Style();
      back = FBkColor;
    }
  };
  if (state.InComment && !state.IsUrl) {
    if (styler) {
      text = styler->CommentStyle()->TextColor();
      style = styler->CommentStyle()->Style();
      back = styler->CommentStyle()->BkColor();
    }
  } else if (!state.InBracket || state.IsUrl) {
    // The order of these tests is the priority: a keyword or symbol replaces the number style, and
    // the URL style replaces both.
    if (state.IsNumber && styler) {
      text = styler->NumberStyle()->TextColor();
      style = styler->NumberStyle()->Style();
      back = styler->NumberStyle()->BkColor();
    }
    if (state.IsSymbol || state.IsKeyword) fromElement(state.StyleIndex);
    if (state.IsUrl) {
      text = FUrlStyle->TextColor();
      style = FUrlStyle->Style();
      back = FUrlStyle->BkColor();
    }
  } else {
    fromElement(state.StyleIndex);
  }
}

// The rules are captured when the colorizer is built, so a changed styler or option shows only
// after a rebuild. Paint rebuilds once and PaintLine then reuses the object for each row. A
// rebuild destroys the previous object, so no reference to it may be kept across one.
TLineColorizer& TAdvCustomMemo::Colorizer(bool rebuild) {
  if (rebuild || !FColorizer)
    FColorizer = std::make_unique<TLineColorizer>(TColorRules{ActiveStyler(), FCaseSensitive, FUrlAware});
  return *FColorizer;
}

// The scanner state comes in as it stands at the start of this line and goes out as the start of
// the next, so callers must pass lines in order with the same state object. Mode 0 also relies on
// Paint having sized the row bitmap and set its font.
void TAdvCustomMemo::PaintLine(TCanvas* canvas, int line, const TRect& target, int mode, TLineColorState& state) {
  TAdvMemoStrings* lines = ActiveLines();
  bool exists = line >= 0 && line < lines->Count();
  if (!exists) {
    if (mode == 1) return;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FBkColor);
    canvas->FillRect(target);
    return;
  }
  TLineProp* prop = lines->LinePropOf(line);
  TMemoPainter painter;
  painter.Memo = this;
  painter.Mode = mode;
  painter.Line = line;
  NormalizedSelection(painter.SelStart, painter.SelEnd);
  // The selection is drawn only while the memo has the focus, and never in HTML. The window handle
  // is tested for existence before it is compared.
  painter.SelectionShown = mode != 1 && HandleAllocated() && GetFocus() == Handle();
  painter.Marked = mode != 1 && prop && prop->Marked;
  TCanvas* drawOn = canvas;
  TRect rowRect = target;
  if (mode == 0) {
    drawOn = FLineBitmap->Canvas();
    rowRect = TRect{0, 0, FLineBitmap->Width(), FCharHeight};
    // Horizontal scrolling is done by starting left of the bitmap: with FLeftColumn 10 and
    // characters 8 wide the first run starts at -80, so column 10 lands at 0.
    painter.RunRect = TRect{-FLeftColumn * FCharWidth, 0, FLineBitmap->Width(), FCharHeight};
  } else {
    painter.RunRect = target;
  }
  painter.Canvas = drawOn;
  // Every run sets its own style and colour; the row bitmap took the font
  // once for the whole paint, so a line need not make a new font handle.
  if (drawOn && mode != 0) drawOn->SetFont(Font());
  std::string text = lines->Strings(line);
  if (mode == 1) {
    // The line is written into its entry held here and stored back once.
    int last = FHtmlLines->Count() - 1;
    std::string entry = last >= 0 ? FHtmlLines->Strings(last) : std::string();
    painter.Html = last >= 0 ? &entry : nullptr;
    Colorizer(false).ColorLine(text, state, painter);
    if (last >= 0) FHtmlLines->SetStrings(last, entry);
    return;
  }
  Colorizer(false).ColorLine(text, state, painter);

  // The rest of the row, then the wavy underlines.
  drawOn->Brush()->SetStyle(bsSolid);
  drawOn->Brush()->SetColor(painter.Marked ? clRed : FBkColor);
  // A line scrolled wholly out of view leaves the pen at a negative position; the fill then starts
  // at the row's left edge instead.
  if (painter.RunRect.Left < rowRect.Right)
    drawOn->FillRect(TRect{std::max(painter.RunRect.Left, rowRect.Left), rowRect.Top, rowRect.Right, rowRect.Bottom});
  if (prop && prop->UnderlineStarts.Count() > 0) {
    drawOn->Pen()->SetColor(clRed);
    drawOn->Pen()->SetWidth(1);
    int bottom = rowRect.Top + FCharHeight - 2;
    int originX = mode == 0 ? 0 : target.Left;
    for (int i = 0; i < prop->UnderlineStarts.Count() && i < prop->UnderlineLengths.Count(); ++i) {
      int s = prop->UnderlineStarts.Get(i);
      int n = prop->UnderlineLengths.Get(i);
      int x0 = originX + (s - FLeftColumn) * FCharWidth;
      int x1 = originX + (s + n - FLeftColumn) * FCharWidth;
      // Rounds down to an even x, for negative values too: 7 becomes 6 and -3 becomes -4. From an
      // odd start, steps of 2 would never meet x % 4 == 0 and the wave would be a flat line.
      int x = x0 - (((x0 % 2) + 2) % 2);
      std::vector<TPoint> points;
      for (;; x += 2) {
        // Points alternate between two heights: with FCharHeight 16 they lie at 15 and 13 below
        // the row's top, so the wave stays inside the row.
        points.push_back(TPoint{x, x % 4 == 0 ? bottom + 1 : bottom - 1});
        if (x >= x1) break;
      }
      drawOn->Polyline(points);
    }
  }
  if (mode == 0) canvas->Draw(target.Left, target.Top, FLineBitmap.get());
}

void TAdvCustomMemo::Paint() {
  FPaintPending = false;
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->UpdateLock() > 0) return;
  TCanvas* canvas = Canvas();
  if (FCharHeight == 0) MeasureFont();
  TRect text = TextRect();
  FLineBitmap->SetSize(std::max(text.Width(), 1), std::max(FCharHeight, 1));
  FLineBitmap->Canvas()->SetFont(Font());
  canvas->SetFont(Font());

  if (FGutterWidth > 1) {
    FGutter->SetInt(3, text.Height());
    FGutter->Paint(canvas);
  }
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(FBkColor);
  for (int i = 1; i <= FTextGap; ++i) {
    canvas->MoveTo(text.Left - i, text.Top);
    canvas->LineTo(text.Left - i, text.Bottom + 1);
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clScrollBar);
  canvas->Pen()->SetColor(clScrollBar);
  auto fillBar = [&](TScrollBar* bar) {
    if (!bar->Visible()) return;
    TRect r = bar->BoundsRect();
    canvas->FillRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  };
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) fillBar(FHorzScrollBar);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) fillBar(FVertScrollBar);
  if (FVertScrollBar->Visible() && FHorzScrollBar->Visible()) {
    // The corner between the two bars belongs to neither.
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect{FVertScrollBar->Left(), FHorzScrollBar->Top(), FVertScrollBar->Left() + FVertScrollBar->Width(),
                           FHorzScrollBar->Top() + FHorzScrollBar->Height()});
  }

  int w = Width(), h = Height();
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) {
      canvas->Pen()->SetColor(0xD0D0D0);
      canvas->MoveTo(0, h - 2);
      canvas->LineTo(w - 1, h - 2);
      canvas->MoveTo(w - 2, 0);
      canvas->LineTo(w - 2, h - 1);
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(0, h - 1);
      canvas->LineTo(w, h - 1);
      canvas->MoveTo(w - 1, 0);
      canvas->LineTo(w - 1, h);
    } else {
      canvas->Brush()->SetColor(clGray);
      canvas->FrameRect(TRect{0, 0, w, h});
    }
  }
  canvas->Brush()->SetColor(FBkColor);
  canvas->FillRect(text);
  // From here on drawing is confined to the text area, so the gutter, bars and frame, which lie
  // outside it, have to be painted before.
  canvas->IntersectClipRect(text);

  TLineColorizer& colorizer = Colorizer(true);
  TLineColorState state;
  // The state at the top line is kept between paints, which saves scanning from the start of the
  // text. The test compares line numbers only and cannot notice changed text by itself.
  if (FTopStateLine == FTopLine) {
    state = FTopState;
  } else {
    bool notify = FNotifyChanges;
    FNotifyChanges = false;
    state = colorizer.ComputeStartState(*lines, FTopLine);
    FNotifyChanges = notify;
    FTopState = state;
    FTopStateLine = FTopLine;
  }
  int rows = VisibleRows();
  // Goes one row beyond VisibleRows so that a partly visible last row is drawn too; the clip cuts
  // it off. Rows below the last line need nothing, as the background is already filled.
  for (int line = FTopLine; line <= FTopLine + rows && line < lines->Count(); ++line) {
    TRect target{text.Left, (line - FTopLine) * FCharHeight + text.Top + 1, text.Right,
                 (line - FTopLine + 1) * FCharHeight + text.Top + 1};
    PaintLine(canvas, line, target, 0, state);
  }
  if (FRightMargin > 0) {
    int x = canvas->TextWidth("w") * FRightMargin + text.Left;
    canvas->Pen()->SetColor(FRightMarginColor);
    canvas->Pen()->SetWidth(2);
    canvas->MoveTo(x, text.Top);
    canvas->LineTo(x, text.Bottom);
    canvas->Pen()->SetColor(clGray);
    canvas->Pen()->SetWidth(1);
  }
}

// --- Gutter ---------------------------------------------------------------------------------

void TAdvGutter::Paint(TCanvas* canvas) {
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clGray);
  canvas->MoveTo(FLeft + FWidth - 1, FTop);
  canvas->LineTo(FLeft + FWidth - 1, FTop + FHeight);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(FLeft + FWidth - 2, FTop);
  canvas->LineTo(FLeft + FWidth - 2, FTop + FHeight);
  TRect area{FLeft, FTop, FLeft + FWidth - 2, FTop + FHeight};
  canvas->Brush()->SetStyle(bsSolid);
  if (FColorTo == clNone) {
    canvas->Brush()->SetColor(FColor);
    canvas->FillRect(area);
  } else {
    TColor from = ColorToRGB(FColor), to = ColorToRGB(FColorTo);
    double bandWidth = area.Width() / 48.0;
    for (int i = 0; i < 48; ++i) {
      auto mix = [&](int shift) {
        int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // Band 0 has the exact start colour and band 47 stops at 47/48 of the way: a channel going
        // from 0 to 96 ends at 94.
        return static_cast<int>(std::lround(a + (b - a) * i / 48.0));
      };
      TColor c = mix(0) | (mix(8) << 8) | (mix(16) << 16);
      int left = area.Left + static_cast<int>(std::lround(i * bandWidth));
      // The extra pixel closes gaps left by rounding. With an area 100 wide, band 47 starts at 98
      // and would end at 101, so it is cut to 100.
      int right = std::min(left + static_cast<int>(bandWidth) + 1, area.Right);
      canvas->Brush()->SetColor(c);
      canvas->Pen()->SetColor(c);
      canvas->Rectangle(left, area.Top, right, area.Bottom);
    }
  }
  if (!FMemo->OnGutterDraw) return;
  int lineHeight = FMemo->CharHeight();
  // A height of zero would keep the row loop below from ever advancing.
  if (lineHeight <= 0) return;
  int count = FMemo->ActiveLines()->Count();
  for (int k = 0; FTop + k * lineHeight < FTop + FHeight; ++k) {
    int lineNo = FMemo->TopLine() + k;
    FMemo->OnGutterDraw(FMemo, canvas, lineNo,
                        TRect{FLeft, FTop + k * lineHeight, FLeft + FWidth - 2, FTop + (k + 1) * lineHeight});
    // Tested after the call, so even an empty memo gets one call, with a line number that does not
    // exist; handlers have to check it as DrawGutterRow does.
    if (lineNo + 1 >= count) break;
  }
}

void TAdvCustomMemo::DrawGutterRow(TObject*, TCanvas* canvas, int lineNo, TRect rct) {
  TAdvMemoStrings* lines = ActiveLines();
  bool exists = lineNo >= 0 && lineNo < lines->Count();
  TLineProp* prop = exists ? lines->LinePropOf(lineNo) : nullptr;
  int x = rct.Left;
  bool anyBookmark = false;
  // A slot holding -1 is unset. One set bookmark anywhere shifts all rows by 16 pixels, which
  // keeps the numbers aligned whether or not a row has a flag.
  for (int i = 0; i < FBookmarks.Count(); ++i) anyBookmark |= FBookmarks.Get(i) != -1;
  if (anyBookmark) {
    if (prop && prop->Bookmarked && !FFlagBitmap->Empty()) {
      FFlagBitmap->SetTransparentColor(clLime);
      FFlagBitmap->SetTransparent(true);
      canvas->Draw(x + 1, rct.Top + 2, FFlagBitmap.get());
    }
    x += 16;
  }
  if (FLineNumbers) {
    std::string number = std::to_string(lineNo + FLineNumberStart);
    canvas->SetFont(Font());
    TBrushStyle saved = canvas->Brush()->Style();
    canvas->Brush()->SetStyle(bsClear);
    int centre = (x + rct.Right) / 2;
    canvas->TextOut(centre - canvas->TextWidth(number) / 2 + 1, rct.Top, number);
    canvas->Brush()->SetStyle(saved);
  }
  if (prop && prop->Flagged) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlue);
    canvas->Pen()->SetColor(clNavy);
    canvas->Ellipse(x + 5, rct.Top + 8, x + 9, rct.Top + 12);
    canvas->Pen()->SetColor(clAqua);
    canvas->MoveTo(x + 6, rct.Top + 8);
    canvas->LineTo(x + 4, rct.Top + 10);
  }
  // Drawn last and larger, so on a row that is both flagged and marked this disc covers the blue
  // dot.
  if (prop && prop->Marked) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clRed);
    canvas->Pen()->SetColor(clBlack);
    canvas->Ellipse(x + 2, rct.Top + 4, x + 12, rct.Top + 14);
  }
}

}  // namespace tarnel::memo
