// Shared fills of data rows' backgrounds.
#include "grid/rows/rowbackgrounds.h"

#include "editors/painting/editpainting.h"
#include "editors/textedit/texteditview.h"
#include "grid/rows/gridrows.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/canvas.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

bool CellsOfOneBackground(TcxGridDataRowViewInfo* row, TRect& span, TColor& color) {
  int count = 0;
  TcxGridDataCellViewInfo* previous = nullptr;
  for (int i = 0; i < row->CellCount(); ++i) {
    TcxGridDataCellViewInfo* cell = row->FindCell(i);
    if (!cell || !cell->Calculated || !cell->GetVisible()) return false;
    if (cell->GetPainterClass() != &TcxGridDataCellPainter::StaticClass() || cell->HasCustomDraw() ||
        cell->HasCustomDrawBackground() || cell->HasBackgroundBitmap() || cell->IsEditing())
      return false;
    TcxCustomEditViewInfo* editor = cell->EditViewInfo();
    if (!editor || editor->ClassType() != &TcxCustomTextEditViewInfo::StaticClass()) return false;
    auto* text = static_cast<TcxCustomTextEditViewInfo*>(editor);
    if (!text->IsInplace || text->ButtonCount() > 0 || text->Transparent || text->Selected || text->DrawSelected ||
        text->NativeStyle || text->BorderStyle != cbsNone || text->Shadow || (text->TextFlags & cxtoNoClip))
      return false;
    const TRect& part = text->Bounds;
    if (count == 0) {
      span = part;
      color = text->BackgroundColor;
    } else {
      const int gap = (previous->Borders.Contains(bRight) ? previous->GetBorderWidth(bRight) : 0) +
                      (cell->Borders.Contains(bLeft) ? cell->GetBorderWidth(bLeft) : 0);
      if (ColorToRGB(text->BackgroundColor) != ColorToRGB(color) || part.Top != span.Top ||
          part.Bottom != span.Bottom || part.Left != span.Right + gap)
        return false;
      span.Right = part.Right;
    }
    ++count;
    previous = cell;
  }
  // One cell gains nothing.
  return count > 1;
}


void FillRowBackground(TcxCanvas* canvas, const TRect& span, TColor color) {
  // The first fill goes through the canvas's brush in the cells' colour,
  // which leaves the context's background colour at it; the fills after it
  // take that colour as it stands, without setting it and back.
  HDC dc = canvas->GetHandle();
  const auto rgb = static_cast<COLORREF>(ColorToRGB(color));
  if (GetBkColor(dc) == rgb || (rgb & 0xFF000000u) != 0) {
    cxFillSolidRect(dc, span, color);
  } else {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(color);
    canvas->FillRect(span);
  }
}

namespace {

// The live batch of the user-interface thread's painting, innermost first.
TcxGridRowBackgrounds* gRowBackgrounds = nullptr;

// The width of the bottom (or top) border every cell of the row has, 0 when
// none has one, -1 when they differ.
int UniformBorder(TcxGridDataRowViewInfo* row, TcxBorder side) {
  int width = -2;
  for (int i = 0; i < row->CellCount(); ++i) {
    TcxGridDataCellViewInfo* cell = row->FindCell(i);
    const int w = cell->Borders.Contains(side) ? cell->GetBorderWidth(side) : 0;
    if (width == -2)
      width = w;
    else if (w != width)
      return -1;
  }
  return width < 0 ? -1 : width;
}

}  // namespace

TcxGridRowBackgrounds::TcxGridRowBackgrounds(TcxCanvas* canvas, TcxCustomGridRecordsViewInfo* records)
    : FCanvas(canvas), FOuter(gRowBackgrounds) {
  if (records) FillRuns(canvas, records);
  // Live only once the fills are done: a fill that raises leaves no batch
  // behind.
  gRowBackgrounds = this;
}

void TcxGridRowBackgrounds::FillRuns(TcxCanvas* canvas, TcxCustomGridRecordsViewInfo* records) {
  struct TRun {
    TRect Span;
    TColor Color;
    int BottomBorder;  // of the run's last row
  };
  TRun run{};
  bool open = false;
  auto flush = [&] {
    if (open) FillRowBackground(canvas, run.Span, run.Color);
    open = false;
  };
  for (int i = 0; i < records->Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = records->FindItem(i);
    // Only the rows the plain data row painter paints as it finds them: any
    // other breaks a run, since what it paints is not known here.
    if (!item || !item->Calculated || item->GetPainterClass() != &TcxGridDataRowPainter::StaticClass() ||
        !item->GetVisible()) {
      flush();
      continue;
    }
    auto* row = static_cast<TcxGridDataRowViewInfo*>(item);
    TRect span;
    TColor color = clNone;
    if (!CellsOfOneBackground(row, span, color)) {
      flush();
      FRows.push_back(TFilledRow{row, TRect{}, clNone, false});
      continue;
    }
    const int bottom = UniformBorder(row, bBottom);
    const bool joins = open && ColorToRGB(color) == ColorToRGB(run.Color) && span.Left == run.Span.Left &&
                       span.Right == run.Span.Right && run.BottomBorder >= 0 &&
                       span.Top == run.Span.Bottom + run.BottomBorder && UniformBorder(row, bTop) == 0;
    if (joins) {
      run.Span.Bottom = span.Bottom;
    } else {
      flush();
      run = TRun{span, color, 0};
      open = true;
    }
    run.BottomBorder = bottom;
    FRows.push_back(TFilledRow{row, span, color, true});
  }
  flush();
}

TcxGridRowBackgrounds::~TcxGridRowBackgrounds() { gRowBackgrounds = FOuter; }

const TcxGridRowBackgrounds::TFilledRow* TcxGridRowBackgrounds::Find(const TcxGridDataRowViewInfo* row) {
  const size_t count = FRows.size();
  for (size_t k = 0; k < count; ++k) {
    const size_t at = (FNext + k) % count;
    const TFilledRow& filled = FRows[at];
    if (filled.Row != row) continue;
    FNext = at + 1;
    return &filled;
  }
  return nullptr;
}

bool TcxGridRowBackgrounds::Filled(const TcxCanvas* canvas, const TcxGridDataRowViewInfo* row, const TRect& span,
                                   TColor color) {
  TcxGridRowBackgrounds* batch = gRowBackgrounds;
  if (!batch || batch->FCanvas != canvas) return false;
  const TFilledRow* filled = batch->Find(row);
  return filled && filled->OneBackground && filled->Span == span && filled->Color == color;
}

bool TcxGridRowBackgrounds::Looked(const TcxCanvas* canvas, const TcxGridDataRowViewInfo* row, bool& oneBackground,
                                   TRect& span, TColor& color) {
  TcxGridRowBackgrounds* batch = gRowBackgrounds;
  if (!batch || batch->FCanvas != canvas) return false;
  const TFilledRow* looked = batch->Find(row);
  if (!looked) return false;
  oneBackground = looked->OneBackground;
  span = looked->Span;
  color = looked->Color;
  return true;
}

}  // namespace tarnel::grid
