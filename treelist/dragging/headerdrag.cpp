// Dragging band and column headers: the drag image under the cursor, the
// drop arrows at the place a drop would take, the delete cursor outside
// the header rows, horizontal scrolling at the edges, and the move, hide
// or show a drop asks of the bands and columns.
#include <algorithm>

#include "platform/controls/screen.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "treelist/core/customtreelist.h"
#include "treelist/customizing/customizingform.h"
#include "treelist/dragging/dragcursors.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/painting/treelistdrawing.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Carries a header drag from its picture to the final change of layout. A start method draws the
// header, notes the dragged band or column and sets the state; DragHeaderOrBand then handles each
// move, and an end method clears the feedback and applies the drop. Moves and drops both use the
// same two target calculations, so the arrows point to where the header will land. These
// calculations also set FTargetArrowPos, which the move code reads right after the call. A target
// of -2 means that no move is possible there, while -3 marks a valid place for a column.
constexpr int kScrollZone = 12;
// Marks "no arrows" and is compared as a whole point, so it must not be converted between client
// and screen coordinates.
const TPoint kArrowsHidden{-100, -100};

// A header picture of `width` x `height` for the drag image.
std::unique_ptr<TBitmap> HeaderImage(int width, int height, TColor color, TFont* font, const std::string& text,
                                     TAlignment alignment, bool multiLine, TdxTreeListColumnSort sort,
                                     TBitmap* glyph, TdxTreeListLook look) {
  auto image = std::make_unique<TBitmap>();
  // At least one pixel each way, so an empty width or height still gives a bitmap to draw on.
  image->SetSize(std::max(1, width), std::max(1, height));
  TCanvas* canvas = image->Canvas();
  canvas->Brush()->SetColor(color);
  canvas->FillRect(TRect{0, 0, image->Width(), image->Height()});
  canvas->SetFont(font);
  TdxHeaderCellParams p;
  p.Rect = TRect{0, 0, image->Width(), image->Height()};
  p.Clip = p.Rect;
  p.Look = look;
  p.Text = text;
  p.Alignment = alignment;
  p.MultiLine = multiLine;
  p.Sort = sort;
  p.Glyph = glyph;
  // The canvas brush already has the header colour from above, so the cell is drawn with the same
  // background.
  p.Brush = canvas->Brush()->Handle();
  p.Font = font->Handle();
  p.TextColor = font->Color();
  TBitmap buffer;
  dxDrawHeaderCell(canvas->Handle(), &buffer, p);
  return image;
}
} // namespace

// --- Start -----------------------------------------------------------------------------------

void TCustomdxTreeList::StartImageDrag(TBitmap* image) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Forgets the last place, so the first valid target of this drag is seen as a change and draws
  // the arrows.
  FArrowPos = kArrowsHidden;
  // The list takes its size from this picture. EndImageDrag drops the list, so the next drag can
  // have another size.
  if (!FDragImages) {
    FDragImages = std::make_unique<TDragImageList>(nullptr);
    FDragImages->SetWidth(image->Width());
    FDragImages->SetHeight(image->Height());
  }
  FDragImages->AddMasked(image, clNone);
  // The cursor holds the picture at its middle: for 120 x 20 pixels that is (60, 10).
  FDragHotSpot = Point(image->Width() / 2, image->Height() / 2);
  FDragImages->SetDragImage(FDragImages->Count() - 1, FDragHotSpot.X, FDragHotSpot.Y);
  // The desktop is the drag window, so the positions are screen coordinates. If the start fails,
  // the flag stays false and EndImageDrag does not end a drag that never began.
  FImageDragging = FDragImages->BeginDrag(GetDesktopWindow(), cursor.x, cursor.y);
}

void TCustomdxTreeList::EndImageDrag() {
  if (FDragImages && FImageDragging) FDragImages->EndDrag();
  FImageDragging = false;
  FDragImages.reset();
}

void TCustomdxTreeList::StartBandDrag(int band) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  // A position among the visible bands, negative for a hidden band. Caption and alignment are
  // therefore asked by position for a visible band and by band index for a hidden one.
  const int position = GetVisibleBandIndex(band);
  int width = GetHiddenBandWidth(band);
  for (const TdxTreeListBandInfo& b : info->Bands)
    if (b.Band == position) width = b.Rect.Width();
  if (position == 0) width += GetIndentExtraWidth();
  width = std::min(width, GetSystemMetrics(SM_CXSCREEN));
  std::string caption;
  if (position >= 0) GetBandCaption(position, caption);
  else GetBandDragCaption(band, caption);
  auto image = HeaderImage(width, FBandRowHeight, FBandColor, FBandFont.get(), caption,
                           position >= 0 ? GetBandAlignment(position) : GetBandDragAlignment(band), FBandRows > 1,
                           csNone, nullptr, FLook);
  FDraggedBand = band;
  // Only one of the two dragged indexes is set at a time; StartHeaderDrag does the reverse.
  FDraggedColumn = -1;
  StartImageDrag(image.get());
  SetState(tsBandDragging);
  if (FCustomizingForm) FCustomizingForm->ShowPage(0);
}

void TCustomdxTreeList::StartHeaderDrag(int column) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  int width = GetColumnWidth(column);
  // The width in the current layout goes before the column's own width. A hidden column has no
  // cell there, and a width below 1 becomes 20 so that there is something to drag.
  if (const TdxTreeListHeaderInfo* cell = info->FindHeader(column)) width = cell->Rect.Width();
  if (width < 1) width = 20;
  width = std::min(width, GetSystemMetrics(SM_CXSCREEN));
  std::string caption;
  GetColumnCaption(column, caption);
  auto image = HeaderImage(width, FHeaderRowHeight, FHeaderColor, FHeaderFont.get(), caption,
                           GetColumnHeaderAlignment(column), false, GetColumnSort(column), GetColumnGlyph(column),
                           FLook);
  FDraggedColumn = column;
  FDraggedBand = -1;
  StartImageDrag(image.get());
  SetState(tsColumnDragging);
  if (FCustomizingForm) FCustomizingForm->ShowPage(1);
}

// --- Move ------------------------------------------------------------------------------------

void TCustomdxTreeList::MoveDropArrows(const TPoint& pos) {
  // An unchanged place returns early and spares a redraw on every mouse move. Otherwise arrows
  // still shown are first taken off by another ShowDragArrows call at their old place, then drawn
  // at the new one.
  if (pos == FArrowPos) return;
  if (FDragArrowsShown) ShowDragArrows(FDragArrowsPos);
  FArrowPos = pos;
  if (pos != kArrowsHidden) ShowDragArrows(pos);
}

void TCustomdxTreeList::DragHeaderOrBand(const TPoint& screenPos) {
  // Scrolling stops on every move and starts again at the end of this method only if the mouse is
  // still in an edge zone.
  if (FAutoScroll == TdxAutoScroll::Horizontal) StopAutoScroll();
  const bool band = FState == tsBandDragging;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const TPoint p = ScreenToClient(screenPos);
  // The returned target is not used here; the call is made for the arrow place it leaves in
  // FTargetArrowPos.
  if (band) CalcBandDropTarget(screenPos, FDraggedBand, GetVisibleBandIndex(FDraggedBand));
  else CalcHeaderDropTarget(screenPos, FDraggedColumn, !IsColumnVisible(FDraggedColumn));
  // The target placed the arrows in client coordinates; they show on the screen.
  MoveDropArrows(FTargetArrowPos == kArrowsHidden ? kArrowsHidden : ClientToScreen(FTargetArrowPos));

  const TRect row = band ? info->BandRow : info->HeaderRow;
  // Only the height counts here: beside the row but level with it, the normal cursor stays.
  TCursor cursor = (p.Y >= row.Top && p.Y < row.Bottom) ? Cursor() : crDxTlDelete;
  GetDragCursor(screenPos, cursor);
  // From here on only acceptance matters. A crDrag set by GetDragCursor counts as accepted, and
  // the cursor shown is then the control's own.
  bool accept = cursor != crDxTlDelete;
  if (band) DragOverBand(p, FDraggedBand, accept);
  else DragOverHeader(p, FDraggedColumn, accept);
  cursor = accept ? Cursor() : crDxTlDelete;
  if (FImageDragging) FDragImages->HideDragImage();
  ::SetCursor(Screen->Cursors(cursor));
  const TPoint hotSpot = Point(FDragHotSpot.X + (accept ? 0 : 16), FDragHotSpot.Y);
  if (FDragImages) {
    if (!FImageDragging || hotSpot != FDragHotSpot) {
      if (FImageDragging) FDragImages->EndDrag();
      FDragImages->SetDragImage(0, hotSpot.X, hotSpot.Y);
      FImageDragging = FDragImages->BeginDrag(GetDesktopWindow(), screenPos.X, screenPos.Y);
    } else {
      FDragImages->DragMove(screenPos.X, screenPos.Y);
    }
  }
  if (IsOverCustomizingForm(screenPos)) return;
  // The scroll zones lie at the edges of the part between the fixed bands. If that part runs from
  // 100 to 400, x 101 to 111 scrolls one way and 389 to 400 the other.
  const int left = info->LeftFixedBand >= 0 ? info->LeftFixedArea.Right : row.Left;
  const int right = info->RightFixedBand >= 0 ? info->RightFixedArea.Left : row.Right;
  if (p.X > left && p.X < left + kScrollZone) StartAutoScroll(TdxAutoScroll::Horizontal, false);
  else if (p.X > right - kScrollZone && p.X <= right) StartAutoScroll(TdxAutoScroll::Horizontal, true);
}

void TCustomdxTreeList::GetDragCursor(const TPoint& screenPos, TCursor& cursor) {
  if (IsOverCustomizingForm(screenPos)) {
    // Over the form a drop would hide the header, which is not offered for the last visible
    // column.
    if (!(GetVisibleColumnCount() == 1 && FState == tsColumnDragging)) cursor = crDrag;
  }
  // Comes last so that it overrides the form's cursor: a column that must be kept, or one with no
  // visible band to go to, shows the delete cursor everywhere.
  if (FState == tsColumnDragging && (KeepColumn(FDraggedColumn) || GetVisibleBandCount() == 0)) cursor = crDxTlDelete;
}

// --- Drop targets ----------------------------------------------------------------------------

int TCustomdxTreeList::CalcBandDropTarget(const TPoint& screenPos, int band, int current) {
  // Reset first, so that each early return leaves the arrows hidden.
  FTargetArrowPos = kArrowsHidden;
  if (IsOverCustomizingForm(screenPos)) return -1;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const TPoint p = ScreenToClient(screenPos);
  const TRect& row = info->BandRow;
  if (p.Y < row.Top || p.Y >= row.Bottom) return -1;
  const int top = row.Top - 9;
  // With no visible band there is nothing to stand beside, so any point in the row means position
  // 0.
  if (info->Bands.empty()) {
    FTargetArrowPos = Point(info->Rows.Left - 5, top);
    return 0;
  }
  int target = -2;
  int x = 0;
  bool after = false;
  const TdxTreeListBandInfo* found = nullptr;
  for (const TdxTreeListBandInfo& b : info->Bands)
    if (b.Band != current && PtInRect(b.ClipRect, p)) found = &b;
  const TdxTreeListBandInfo& last = info->Bands.back();
  if (found) {
    // The hit test uses the visible part of the band, but the middle is that of its full width, so
    // a band partly scrolled away may offer only one side.
    after = p.X > (found->Rect.Left + found->Rect.Right) / 2;
    target = found->Band;
  } else if (p.X >= last.Rect.Right && last.Band != current && last.Band != info->RightFixedBand) {
    after = true;
    target = last.Band;
  } else {
    return -2;
  }
  // Next to its own place, or outside the fixed bands, a band cannot go.
  if (current >= 0 && ((!after && target == current + 1) || (after && target == current - 1))) return -2;
  if ((!after && target == info->LeftFixedBand) || (after && target == info->RightFixedBand)) return -2;
  for (const TdxTreeListBandInfo& b : info->Bands)
    if (b.Band == target) x = (after ? b.Rect.Right : b.Rect.Left) - 5;
  // Turns a side of the target into a final position, allowing for the gap the band leaves behind.
  // From 0, before band 3 gives 2; from 3, after band 0 gives 1; a hidden band dropped after band
  // 1 gives 2.
  int result = target;
  if (!after && current >= 0 && target > current) --result;
  if (after && (current < 0 || target < current)) ++result;
  // Keeps the arrows at the row's edge when the side of the band is scrolled out of view.
  FTargetArrowPos = Point(std::clamp(x, row.Left - 5, row.Right), top);
  return result;
}

TdxHeaderDropTarget TCustomdxTreeList::CalcHeaderDropTarget(const TPoint& screenPos, int column, bool fromForm) {
  FTargetArrowPos = kArrowsHidden;
  TdxHeaderDropTarget t;
  if (IsOverCustomizingForm(screenPos)) return t;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const TPoint p = ScreenToClient(screenPos);
  const TRect& row = info->HeaderRow;
  if (p.Y < row.Top || p.Y >= row.Bottom) return t;
  // The point is in the header row from here on, so the answer is "no move" until a place is
  // found.
  t.Code = -2;
  // A column from the form has no place of its own; -1 keeps the tests for its own band and row
  // from matching.
  const int ownBand = fromForm ? -1 : GetVisibleBandIndex(GetColumnBand(column));
  const int ownRow = fromForm ? -1 : GetColumnRow(column);
  const int ownPosition = fromForm ? -1 : GetColumnPosition(column);
  // A column changes bands only if neither band is limited to its own columns. Moves within the
  // band, and columns from the form, are accepted.
  auto accepts = [&](int band) {
    return !(ownBand >= 0 && band != ownBand && (GetBandOnlyOwnColumns(band) || GetBandOnlyOwnColumns(ownBand)));
  };
  const TdxTreeListHeaderInfo* cell = nullptr;
  bool after = false;
  for (const TdxTreeListHeaderInfo& h : info->Headers)
    if (PtInRect(h.ClipRect, p)) cell = &h;
  const int lastRight = info->Bands.empty() ? row.Right : info->Bands.back().Rect.Right;
  if (cell) {
    if (cell->Column == column || !accepts(cell->Band)) {
      t = {cell->Band, cell->Row, cell->Position, -2};
      return t;
    }
    after = p.X > (cell->Rect.Left + cell->Rect.Right) / 2;
  } else if (p.X < lastRight) {
    // Below the last cell of a column: a new header row under it.
    for (auto h = info->Headers.rbegin(); h != info->Headers.rend(); ++h) {
      if (p.X < h->ClipRect.Left || p.X >= h->ClipRect.Right || !accepts(h->Band)) continue;
      // Position is kept and the row goes up by one: under a cell in row 0 at position 2 the
      // target is row 1, position 2. For a cell top of 40 and a row height of 20, the arrows go to
      // y 51, nine pixels above the new row.
      t = {h->Band, h->Row + 1, h->Position, -3};
      FTargetArrowPos = Point(h->ClipRect.Left - 5, h->Rect.Top + FHeaderRowHeight - 9);
      return t;
    }
    for (const TdxTreeListBandInfo& b : info->Bands) {
      if (p.X < b.ClipRect.Left || p.X >= b.ClipRect.Right || !accepts(b.Band)) continue;
      // No header lies over this x, as in a band without columns, so the column becomes the first
      // of row 0.
      t = {b.Band, 0, 0, -3};
      FTargetArrowPos = Point(b.ClipRect.Left - 5, row.Top - 9);
      return t;
    }
    return t;
  } else {
    // Right of the last band: after the cell at its edge on this line.
    for (const TdxTreeListHeaderInfo& h : info->Headers)
      if (h.Rect.Right == lastRight && p.Y >= h.Rect.Top && p.Y < h.Rect.Bottom) cell = &h;
    if (!cell) return t;
    if (!accepts(cell->Band)) {
      t = {cell->Band, cell->Row, cell->Position, -2};
      return t;
    }
    after = true;
  }
  // Still counts the dragged column if it is in this row; the block below corrects that.
  int position = cell->Position + (after ? 1 : 0);
  if (cell->Band == ownBand && cell->Row == ownRow) {
    // Next to its own place in the same row: no move.
    if (position == ownPosition || position == ownPosition + 1) {
      t = {cell->Band, cell->Row, position, -2};
      return t;
    }
    // The column leaves its old place first, so the later ones move up by one: from 0, after the
    // cell at 2 gives 3 and then 2.
    if (ownPosition < position) --position;
  }
  t = {cell->Band, cell->Row, position, -3};
  const int x = (after ? cell->ClipRect.Right : cell->ClipRect.Left) - 5;
  FTargetArrowPos = Point(std::clamp(x, row.Left - 5, row.Right), cell->Rect.Top - 9);
  return t;
}

// --- End -------------------------------------------------------------------------------------

TPoint TCustomdxTreeList::EndDragFeedback() {
  SetState(tsNormal);
  EndImageDrag();
  MoveDropArrows(kArrowsHidden);
  POINT cursor{};
  // The drop counts where the cursor is now, not where the last move was handled.
  GetCursorPos(&cursor);
  return Point(cursor.x, cursor.y);
}

void TCustomdxTreeList::EndBandDrag(bool accept) {
  const TPoint screenPos = EndDragFeedback();
  FPressedBand = -1;
  InvalidateBandRow();
  const int band = FDraggedBand;
  // Cleared before EndDragBand is called and the bands change, so neither finds a band still being
  // dragged.
  FDraggedBand = -1;
  if (!accept || band < 0) return;
  const int current = GetVisibleBandIndex(band);
  int target = IsOverCustomizingForm(screenPos) ? -1 : CalcBandDropTarget(screenPos, band, current);
  bool ok = true;
  EndDragBand(ScreenToClient(screenPos), band, current, target, ok);
  // EndDragBand can cancel the drop here, before anything in the layout has changed.
  if (!ok) return;
  if (current < 0) {
    // A hidden band comes back only while the form is open and only at a real position; other
    // drops leave it hidden.
    if (HasCustomizingForm() && target >= 0) ShowBand(target, band);
    return;
  }
  if (target >= 0 && target != current) {
    MoveBand(current, target);
    // The target already allows for the band's removal, so it is the band's position after the
    // move.
    MakeBandVisible(target);
    return;
  }
  if (!HasCustomizingForm() && !FOptions.Contains(tloDragOutHides)) return;
  // Only -1 hides the band. A refused place inside the row is -2 and leaves it where it was.
  if (target == -1 && !KeepBand(band)) HideBand(band);
}

void TCustomdxTreeList::EndHeaderDrag(bool accept) {
  const TPoint screenPos = EndDragFeedback();
  FPressedColumn = -1;
  InvalidateHeaderRow();
  const int column = FDraggedColumn;
  FDraggedColumn = -1;
  if (!accept || column < 0) return;
  const bool fromForm = !IsColumnVisible(column);
  TdxHeaderDropTarget target;
  // Over the form the target keeps its initial value, which does not count as a place to move to.
  if (!IsOverCustomizingForm(screenPos)) target = CalcHeaderDropTarget(screenPos, column, fromForm);
  bool ok = true;
  EndDragHeader(ScreenToClient(screenPos), column, target, ok);
  if (!ok) return;
  const bool valid = target.Code == -3;
  if (fromForm) {
    if (HasCustomizingForm() && valid) ShowColumn(target.Band, target.Row, target.Position, column);
    return;
  }
  // Compares with the column's present place, so a target that names it causes no move.
  const bool ownPlace = target.Band == GetVisibleBandIndex(GetColumnBand(column)) &&
                        target.Row == GetColumnRow(column) && target.Position == GetColumnPosition(column);
  if (valid && !ownPlace) {
    MoveColumn(column, target.Band, target.Row, target.Position);
    MakeColumnVisible(column);
    return;
  }
  // Without the form or this option, dragging a header out changes nothing.
  if (!HasCustomizingForm() && !FOptions.Contains(tloDragOutHides)) return;
  // The last visible column is never hidden by a drop, and KeepColumn can hold back others.
  if (target.Code == -1 && !KeepColumn(column) && GetVisibleColumnCount() > 1) HideColumn(column);
}

}  // namespace tarnel::treelist
