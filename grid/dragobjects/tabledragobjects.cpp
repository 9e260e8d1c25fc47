/*
 * Carries out the mouse drags of a table view: moving a column between the header, the group-by
 * box and the customization form, and resizing columns and rows. Hit tests pick the drag class,
 * Init stores what was grabbed, BeginDragAndDropImpl records the starting state, DragAndDropMove
 * updates the destination, and DragAndDropFinish applies it to the view. Feedback is drawn
 * straight onto the control's canvas and taken off again around the Dirty state, so a change of
 * destination goes through SetDirty. A small helper at the end activates a master row's detail
 * tab.
 */
#include "grid/dragobjects/tabledragobjects.h"

#include <algorithm>

#include "grid/control/gridlevel.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/customization/customizationform.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/rows/rowviewinfo.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridTableDragAndDropObject)
IMPLEMENT_CLASS(TcxGridDragAndDropObject)
IMPLEMENT_CLASS(TcxCustomGridMovingObject)
IMPLEMENT_CLASS(TcxGridColumnHeaderMovingObject)
IMPLEMENT_CLASS(TcxCustomGridSizingObject)
IMPLEMENT_CLASS(TcxCustomGridColumnSizingObject)
IMPLEMENT_CLASS(TcxGridColumnHorzSizingObject)
IMPLEMENT_CLASS(TcxGridRowSizingObject)
IMPLEMENT_CLASS(TcxGridDragOpenInfoMasterDataRowTab)

// --- The hit-test kinds that start these drags -----------------------------------------------------------------

TClass TcxGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  // A null class means there is no drag to start, so a press on a column that cannot move, or on a
  // header area without a column, never reaches the moving object.
  return Column && Column->CanMove() ? &TcxGridColumnHeaderMovingObject::StaticClass() : nullptr;
}

TClass TcxGridColumnHeaderHorzSizingEdgeHitTestMeta::DragAndDropObjectClass() const {
  return &TcxGridColumnHorzSizingObject::StaticClass();
}

TClass TcxGridRowSizingEdgeHitTestMeta::DragAndDropObjectClass() const {
  return &TcxGridRowSizingObject::StaticClass();
}

// --- TcxGridDragAndDropObject ----------------------------------------------------------------------------------

TcxGridTableController* TcxGridDragAndDropObject::Controller() const {
  // Yields null when the controller is of another type, so callers test the result before using
  // it. The view and view info accessors below cast without a check and rely on the drag running
  // in a table view.
  return dynamic_cast<TcxGridTableController*>(TcxCustomGridDragAndDropObject::Controller());
}

TcxGridTableView* TcxGridDragAndDropObject::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridDragAndDropObject::GridView());
}

TcxGridTableViewInfo* TcxGridDragAndDropObject::ViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TcxCustomGridDragAndDropObject::ViewInfo());
}

// --- TcxCustomGridMovingObject ---------------------------------------------------------------------------------

namespace {

// The width is measured across the arrow and the height along the direction it points, so arrows
// that point sideways swap the two.
constexpr int cArrowWidth = 11, cArrowHeight = 9;

// The list box a drag came from and the index of its source entry in it;
// -1 when the entry (or the list) has gone meanwhile.
int SourceEntry(TcxCustomGridMovingObject* object, TcxCustomGridTableItemsListBox*& listBox) {
  // listBox is null when the source is no list box, and the result is then -1. A non-negative
  // index therefore also proves that listBox can be used, which is why callers may test the index
  // alone.
  listBox = dynamic_cast<TcxCustomGridTableItemsListBox*>(object->GetSourceListBox());
  return listBox ? listBox->Items()->IndexOfObject(object->GetSourceItem()) : -1;
}

// `value` scaled by num/den, the way a bitmap scales a point.
int Scale(int value, int num, int den) { return static_cast<int>(static_cast<int64_t>(value) * num / den); }

}  // namespace

TcxCustomGridMovingObject::TcxCustomGridMovingObject(TcxControl* control) : TcxGridDragAndDropObject(control) {}

TcxCustomGridMovingObject::~TcxCustomGridMovingObject() = default;

// Image and arrows are stacked, with the arrows below. The image goes on last, so its saved
// background may contain arrow pixels, and it has to come off first. Swapping either order would
// leave traces of one in the restored background of the other.
void TcxCustomGridMovingObject::DirtyChanged() {
  TcxGridDragAndDropObject::DirtyChanged();
  if (Dirty()) {
    HideImage();
    HideArrows();
  } else {
    if (CanDrop()) ShowArrows();
    if (FDragImage) ShowImage(CurrentPoint());
  }
}

TCursor TcxCustomGridMovingObject::GetDragCursor(bool accepted) {
  // A refused position still gets a removal cursor when letting go there would hide or ungroup the
  // column.
  if (accepted) return crArrow;
  return CanRemove() ? crcxRemove : crcxNoDrop;
}

// Finds the point of the picture that stays under the mouse. With a picture as large as the
// source, a press 40 pixels from its left edge gives 40; a picture half as wide would give 20. The
// minimum size of 1 keeps the division valid for an empty source.
void TcxCustomGridMovingObject::CalculateHotSpot(TPoint& p) {
  TRect source;
  GetSourceBounds(source);
  int w = std::max(source.Width(), 1), h = std::max(source.Height(), 1);
  p.X = Scale(SourcePoint.X - source.Left, FDragImage ? FDragImage->Width() : w, w);
  p.Y = Scale(SourcePoint.Y - source.Top, FDragImage ? FDragImage->Height() : h, h);
}

// The picture must exist before the hot spot is worked out, since the hot spot is scaled to the
// bitmap's size. A source that cannot be found has empty bounds and still gets a 1 by 1 bitmap, so
// later drawing needs no special case.
void TcxCustomGridMovingObject::BeginDragAndDropImpl() {
  TRect source;
  GetSourceBounds(source);
  FDragImage = std::make_unique<TBitmap>();
  FDragImage->SetSize(std::max(source.Width(), 1), std::max(source.Height(), 1));
  PaintDragImage();
  FImageBackground = std::make_unique<TBitmap>();
  FImageBackground->SetSize(FDragImage->Width(), FDragImage->Height());
  CalculateHotSpot(FHotSpot);
  Control()->Repaint();
  TcxGridDragAndDropObject::BeginDragAndDropImpl();
}

// A header is painted into the picture at its place in the site, the
// bitmap's origin moved to its corner: on a canvas other than the site's
// its painter draws it unpressed, as it stands before the press. A list
// box entry is painted by its list box.
void TcxCustomGridMovingObject::PaintDragImage() {
  if (IsSourceListBox()) {
    TcxCustomGridTableItemsListBox* listBox;
    int index = SourceEntry(this, listBox);
    // The entry has gone, so the bitmap keeps whatever SetSize left in it and the drag goes on.
    if (index < 0) return;
    TcxCanvas canvas(FDragImage->Canvas());
    canvas.SetFont(listBox->Font());
    listBox->PaintItem(&canvas, TRect{0, 0, FDragImage->Width(), FDragImage->Height()}, false, index);
    return;
  }
  TcxGridColumnHeaderViewInfo* header = GetSourceHeaderViewInfo();
  if (!header) return;
  TRect source;
  GetSourceBounds(source);
  TcxCanvas canvas(FDragImage->Canvas());
  HDC dc = canvas.GetHandle();
  POINT origin;
  SetWindowOrgEx(dc, source.Left, source.Top, &origin);
  header->Paint(&canvas);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
}

// A list box entry's rectangle is taken into the site's coordinates, where
// the source point is.
void TcxCustomGridMovingObject::GetSourceBounds(TRect& r) {
  // Cleared first, so a missing header, entry or window handle leaves an empty rectangle for the
  // callers to widen to one pixel.
  r = TRect{0, 0, 0, 0};
  if (IsSourceListBox()) {
    TcxCustomGridTableItemsListBox* listBox;
    int index = SourceEntry(this, listBox);
    if (index < 0 || !listBox->HandleAllocated()) return;
    TRect item = listBox->ItemRect(index);
    // The list box is a different window from the site, so the corner travels through screen
    // coordinates. Width and height are unaffected by that and are taken from the item itself.
    TPoint topLeft = Control()->ScreenToClient(listBox->ClientToScreen(item.TopLeft()));
    r = TRect{topLeft.X, topLeft.Y, topLeft.X + item.Width(), topLeft.Y + item.Height()};
  } else if (TcxGridColumnHeaderViewInfo* header = GetSourceHeaderViewInfo()) {
    r = header->Bounds;
  }
}

// Places the picture so that the grabbed point lies under p. With p at 500, 80 and a hot spot of
// 40, 10 the top left corner is 460, 70.
void TcxCustomGridMovingObject::GetImageBounds(const TPoint& p, TRect& r) {
  int w = FDragImage ? FDragImage->Width() : 0, h = FDragImage ? FDragImage->Height() : 0;
  r.Left = p.X - FHotSpot.X;
  r.Top = p.Y - FHotSpot.Y;
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
}

void TcxCustomGridMovingObject::ShowImage(const TPoint& p) {
  if (!FDragImage || !Canvas()) return;
  // The old picture must come off before the background is copied, or the copy would contain the
  // picture itself and HideImage would paint it back as a trail.
  if (FImageVisible) HideImage();
  TRect r;
  GetImageBounds(p, r);
  TRect local{0, 0, r.Width(), r.Height()};
  FImageBackground->Canvas()->CopyRect(local, Canvas()->Canvas(), r);
  FImageBackgroundPosition = r.TopLeft();
  Canvas()->Draw(r.Left, r.Top, FDragImage.get());
  FImagePosition = r.TopLeft();
  FImageVisible = true;
}

// May be called repeatedly: the flag lets just the first call after ShowImage restore pixels. It
// restores at the position saved by ShowImage and not at the current mouse point, which may have
// moved on.
void TcxCustomGridMovingObject::HideImage() {
  if (!FImageVisible) return;
  FImageVisible = false;
  if (!Canvas() || !FImageBackground) return;
  TRect r{FImageBackgroundPosition.X, FImageBackgroundPosition.Y,
          FImageBackgroundPosition.X + FImageBackground->Width(), FImageBackgroundPosition.Y + FImageBackground->Height()};
  Canvas()->CopyRect(r, FImageBackground->Canvas(), TRect{0, 0, r.Width(), r.Height()});
}

void TcxCustomGridMovingObject::GetArrowsClientRect(TRect& r) { r = ViewInfo()->Bounds; }

// Turns the area around the insertion point into the box of one arrow. Vertical arrows are centred
// on the area's left edge, apLeft standing above the area and the other below it. With a left edge
// of 100 the box runs from 95 to 106. Horizontal arrows are centred on the top edge and stand
// outside the left and right sides.
void TcxCustomGridMovingObject::GetArrowBounds(TcxArrowPlace place, TRect& r) {
  TRect area;
  GetArrowAreaBounds(place, area);
  TRect client;
  GetArrowsClientRect(client);
  // Keeps the arrows inside the client range when the target item is partly scrolled out of view.
  // Top and bottom are left as they are.
  area.Left = std::clamp(area.Left, client.Left, client.Right - 1);
  area.Right = std::clamp(area.Right, client.Left, client.Right - 1);
  if (ArrowsVertical()) {
    r.Left = area.Left - cArrowWidth / 2;
    r.Right = r.Left + cArrowWidth;
    if (place == apLeft) {
      r.Bottom = area.Top;
      r.Top = r.Bottom - cArrowHeight;
    } else {
      r.Top = area.Bottom;
      r.Bottom = r.Top + cArrowHeight;
    }
  } else {
    r.Top = area.Top - cArrowWidth / 2;
    r.Bottom = r.Top + cArrowWidth;
    if (place == apLeft) {
      r.Right = area.Left;
      r.Left = r.Right - cArrowHeight;
    } else {
      r.Left = area.Right;
      r.Right = r.Left + cArrowHeight;
    }
  }
}

// Outlines an arrow with a shaft and a head inside r, which must have the size GetArrowBounds
// gives. In a vertical arrow the columns run from L to L + 10: the shaft takes L + 3 to L + 7, the
// head the full width, and the tip sits at L + 5. The apLeft shape points down or right, the other
// one up or left, so the two tips face each other.
std::vector<TPoint> TcxCustomGridMovingObject::ArrowPolygon(TcxArrowPlace place, const TRect& r) {
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  if (ArrowsVertical()) {
    if (place == apLeft)
      return {{L + 3, T}, {R - 4, T}, {R - 4, T + 3}, {R - 1, T + 3}, {L + 5, B - 1}, {L, T + 3}, {L + 3, T + 3}};
    return {{L + 3, B - 1}, {R - 4, B - 1}, {R - 4, B - 4}, {R - 1, B - 4}, {L + 5, T}, {L, B - 4}, {L + 3, B - 4}};
  }
  if (place == apLeft)
    return {{L + 3, T}, {L + 3, T + 3}, {L, T + 3}, {L, B - 4}, {L + 3, B - 4}, {L + 3, B - 1}, {R - 1, T + 5}};
  return {{R - 4, T}, {R - 4, T + 3}, {R - 1, T + 3}, {R - 1, B - 4}, {R - 4, B - 4}, {R - 4, B - 1}, {L, T + 5}};
}

void TcxCustomGridMovingObject::ShowArrows() {
  // Arrows already on screen are not moved to a new destination; they have to be hidden first.
  // HideArrows depends on FArrowRects staying unchanged while they are visible.
  if (FArrowsVisible || !Canvas()) return;
  GetArrowBounds(apLeft, FArrowRects[0]);
  GetArrowBounds(apRight, FArrowRects[1]);
  if (!FArrowsBackground) {
    FArrowsBackground = std::make_unique<TBitmap>();
    // One bitmap of 22 by 11 holds both backgrounds side by side and suits either direction: two
    // vertical arrows need 22 by 9, two horizontal ones 18 by 11.
    FArrowsBackground->SetSize(2 * cArrowWidth, cArrowWidth);
  }
  int x = 0;
  // Both backgrounds are saved before either arrow is drawn, so neither copy can pick up pixels of
  // the other arrow.
  for (const TRect& r : FArrowRects) {
    FArrowsBackground->Canvas()->CopyRect(TRect{x, 0, x + r.Width(), r.Height()}, Canvas()->Canvas(), r);
    x += r.Width();
  }
  Canvas()->SetBrushColor(clLime);
  Canvas()->GetPen()->SetColor(clBlack);
  Canvas()->Polygon(ArrowPolygon(apLeft, FArrowRects[0]));
  Canvas()->Polygon(ArrowPolygon(apRight, FArrowRects[1]));
  FArrowsVisible = true;
}

void TcxCustomGridMovingObject::HideArrows() {
  if (!FArrowsVisible) return;
  FArrowsVisible = false;
  if (!Canvas() || !FArrowsBackground) return;
  int x = 0;
  // Walks the rectangles in the same order and with the same offsets as ShowArrows, so each piece
  // returns to where it was taken from.
  for (const TRect& r : FArrowRects) {
    Canvas()->CopyRect(r, FArrowsBackground->Canvas(), TRect{x, 0, x + r.Width(), r.Height()});
    x += r.Width();
  }
}

// The picture follows every move even when the destination stays the same, while the arrows change
// just with the Dirty state. Nothing is drawn here while still dirty, because DirtyChanged shows
// both once that state ends.
void TcxCustomGridMovingObject::DragAndDropMove(const TPoint& p, bool& accepted) {
  TcxGridDragAndDropObject::DragAndDropMove(p, accepted);
  if (!Dirty() && FDragImage) ShowImage(p);
  // Resting at the left or right edge scrolls the columns.
  if (TcxGridTableController* controller = Controller()) controller->CheckDragScrolling(p);
}

void TcxCustomGridMovingObject::DragAndDropFinish(bool accepted) {
  // The base class finishes first because HideImage needs the background bitmap to restore the
  // screen; releasing it earlier would leave the picture behind.
  TcxGridDragAndDropObject::DragAndDropFinish(accepted);
  FDragImage.reset();
  FImageBackground.reset();
}

// Scrolling changes the pixels under the feedback, which would make the saved backgrounds stale.
// Both are taken off beforehand and AfterScrolling saves fresh ones.
void TcxCustomGridMovingObject::BeforeScrolling() {
  HideImage();
  HideArrows();
}

void TcxCustomGridMovingObject::AfterScrolling() {
  if (CanDrop()) ShowArrows();
  if (FDragImage) ShowImage(CurrentPoint());
  TcxGridDragAndDropObject::AfterScrolling();
}

// --- TcxGridColumnHeaderMovingObject ---------------------------------------------------------------------------

TcxGridColumnHeaderMovingObject::~TcxGridColumnHeaderMovingObject() = default;

// The container kind is kept along with the column because a column can be shown in more than one
// place. It decides which picture is dragged and whether removal means hiding or ungrouping.
void TcxGridColumnHeaderMovingObject::Init(const TPoint& p, TcxCustomGridHitTest* hitTest) {
  TcxCustomGridMovingObject::Init(p, hitTest);
  if (auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(hitTest)) {
    FColumn = columnHitTest->Column;
    FSourceKind = columnHitTest->ColumnContainerKind;
  }
}

TcxGridTableCustomizationForm* TcxGridColumnHeaderMovingObject::CustomizationForm() const {
  TcxGridTableController* controller = Controller();
  return controller ? controller->CustomizationForm() : nullptr;
}

TObject* TcxGridColumnHeaderMovingObject::GetSourceListBox() {
  TcxGridTableCustomizationForm* form = CustomizationForm();
  return IsSourceListBox() && form ? form->ColumnsListBox() : nullptr;
}

// The page is activated and the moving column announced before the base class runs, since that is
// where the source is measured and painted and the control repainted.
void TcxGridColumnHeaderMovingObject::BeginDragAndDropImpl() {
  if (TcxGridTableCustomizationForm* form = CustomizationForm()) form->ActivatePage(form->ColumnsPage());
  if (TcxGridTableController* controller = Controller()) controller->SetMovingColumn(FColumn);
  TcxCustomGridMovingObject::BeginDragAndDropImpl();
}

int TcxGridColumnHeaderMovingObject::ZoneIndex() const { return FDestZone ? FDestZone->ItemIndex : -1; }

// Takes ownership of zone, including when nothing changes, so callers must not use it afterwards.
// An equal destination returns early and leaves the feedback alone, which avoids redrawing the
// arrows at each mouse move. Two missing zones count as equal.
void TcxGridColumnHeaderMovingObject::SetDest(int kind, TcxGridColumnContainerZone* zone) {
  std::unique_ptr<TcxGridColumnContainerZone> owned(zone);
  bool sameZone = owned ? owned->IsEqual(FDestZone.get()) : !FDestZone;
  if (kind == FDestKind && sameZone) return;
  FDestKind = kind;
  FDestZone = std::move(owned);
  // The destination may already be replaced at this point: hiding the arrows works from the
  // rectangles saved when they were shown, not from FDestZone.
  SetDirty(true);
}

// Tries the customization form first, then the group-by box, then the header, and the first match
// wins. Accepted means merely that the point lies over one of them; whether a drop there would
// change anything is decided by CanDrop, so the arrows can be absent while the drop is accepted.
void TcxGridColumnHeaderMovingObject::DragAndDropMove(const TPoint& p, bool& accepted) {
  TcxGridTableViewInfo* info = ViewInfo();
  TcxCustomGridHitTest* hitTest = info->GetHitTest(p);
  if (dynamic_cast<TcxGridCustomozationFormHitTest*>(hitTest))
    SetDest(dkCustomizationForm, nullptr);
  else if (TcxGridColumnContainerZone* zone = info->GroupByBoxViewInfo() ? info->GroupByBoxViewInfo()->GetZone(p) : nullptr)
    SetDest(dkGroupByBox, zone);
  else if (TcxGridColumnContainerZone* headerZone = info->HeaderViewInfo() ? info->HeaderViewInfo()->GetZone(p) : nullptr)
    SetDest(dkHeader, headerZone);
  else
    SetDest(dkNone, nullptr);
  accepted = FDestKind != dkNone;
  TcxCustomGridMovingObject::DragAndDropMove(p, accepted);
}

// Tells whether dropping outside the header and group-by box takes the column away from its
// source. A grouped column must allow grouping changes. A header column must be hideable, and
// either the view's ColumnHiding option is on or a customization form exists. A column dragged
// from elsewhere has nothing to be removed from.
bool TcxGridColumnHeaderMovingObject::CanRemove() {
  if (!FColumn) return false;
  if (FSourceKind == ckGroupByBox) return FColumn->CanGroup();
  if (FSourceKind == ckHeader)
    return FColumn->CanHide() && (GridView()->OptionsCustomize()->ColumnHiding || CustomizationForm());
  return false;
}

// Zones are insertion points, so the one before a column and the one after it both leave it in
// place. For a column at visible index 2, zones 2 and 3 change nothing, while 1 and 4 are new
// positions. A column coming from the group-by box is new to the header at any zone.
bool TcxGridColumnHeaderMovingObject::IsNewPosition() {
  int z = ZoneIndex();
  if (FDestKind == dkHeader) {
    if (FSourceKind == ckGroupByBox || z < FColumn->VisibleIndex()) return true;
    return FColumn->VisibleIndex() + 1 < z;
  }
  if (FDestKind == dkGroupByBox) {
    int groupIndex = FColumn->GroupIndex();
    if (z < groupIndex) return true;
    return groupIndex + 1 < z;
  }
  return false;
}

// A hidden column, or one not yet grouped, may be dropped at any zone of its target, as it has no
// position there to compare with. The customization form gives false, so no arrows appear for it.
bool TcxGridColumnHeaderMovingObject::CanDrop() {
  if (!FColumn) return false;
  if (FDestKind == dkHeader) return !FColumn->Visible() || IsNewPosition();
  if (FDestKind == dkGroupByBox) return FColumn->GroupIndex() == -1 || IsNewPosition();
  return false;
}

void TcxGridColumnHeaderMovingObject::GetHeaderZoneBounds(TcxArrowPlace, TRect& r) {
  TcxGridHeaderViewInfo* header = ViewInfo()->HeaderViewInfo();
  int count = header->Count();
  int z = ZoneIndex();
  // The index equal to the count stands for the place after the last header, whose bounds are
  // collapsed onto its right edge. Without any headers the whole items area serves as the target.
  if (z == count) {
    if (count == 0) {
      r = header->GetItemsAreaBounds();
    } else {
      r = header->Items(count - 1)->Bounds;
      r.Left = r.Right;
    }
  } else {
    r = header->Items(z)->Bounds;
  }
}

// Needs a zone, so it should run just when CanDrop holds. In the group-by box the area starts 2
// pixels left of the target item, or 2 pixels right of the last one when appending. An empty box
// uses its own bounds, inset by 6 on the left and by 8 at top and bottom.
void TcxGridColumnHeaderMovingObject::GetArrowAreaBounds(TcxArrowPlace place, TRect& r) {
  if (FDestKind != dkGroupByBox) {
    GetHeaderZoneBounds(place, r);
    return;
  }
  TcxGridGroupByBoxViewInfo* box = ViewInfo()->GroupByBoxViewInfo();
  int n = box->Count(), z = ZoneIndex();
  if (z < n) {
    r = box->Items(z)->Bounds;
    r.Left -= 2;
    if (z > 0) r.Top -= box->RowStep() / 2;
  } else if (n > 0) {
    r = box->Items(n - 1)->Bounds;
    r.Left = r.Right + 2;
  } else {
    r = box->Bounds;
    r.Left += 6;
    r.Top += 8;
    r.Bottom -= 8;
  }
}

TcxGridColumnHeaderViewInfo* TcxGridColumnHeaderMovingObject::GetSourceHeaderViewInfo() {
  if (!FColumn) return nullptr;
  TcxGridTableViewInfo* info = ViewInfo();
  if (FSourceKind == ckHeader && info->HeaderViewInfo()) {
    int index = FColumn->VisibleIndex();
    // Header items are addressed by visible index and group-by items by group index. Both are -1
    // or out of range when the column is not shown there, and null then leads to an empty source.
    if (index >= 0 && index < info->HeaderViewInfo()->Count()) return info->HeaderViewInfo()->Items(index);
  } else if (FSourceKind == ckGroupByBox && info->GroupByBoxViewInfo()) {
    int index = FColumn->GroupIndex();
    if (index >= 0 && index < info->GroupByBoxViewInfo()->Count()) return info->GroupByBoxViewInfo()->Items(index);
  }
  return nullptr;
}

// The zone counts visible columns, whereas SetIndex works on all columns, so the target is looked
// up through the visible column at that place. With A, B, C, D at 0 to 3 and A dropped before D,
// the target 3 drops to 2 because A leaves its slot, giving B, C, A, D. A zone past the last
// visible column moves it to the very end.
void TcxGridColumnHeaderMovingObject::MoveToHeaderZone() {
  TcxGridTableView* view = GridView();
  int z = ZoneIndex();
  if (z >= view->VisibleColumnCount()) {
    FColumn->SetIndex(view->ColumnCount() - 1);
  } else {
    int index = view->VisibleColumns(z)->Index();
    if (FColumn->Index() < index) --index;
    FColumn->SetIndex(index);
  }
}

void TcxGridColumnHeaderMovingObject::DragAndDropFinish(bool accepted) {
  TcxCustomGridMovingObject::DragAndDropFinish(accepted);
  // Done before the early return, so that a cancelled drag also clears the moving column.
  if (TcxGridTableController* controller = Controller()) controller->SetMovingColumn(nullptr);
  if (!accepted || !FColumn) return;
  TcxGridTableView* view = GridView();
  int prevGroupIndex = FColumn->GroupIndex();
  bool applied = false;
  if (FDestKind == dkHeader) {
    if (CanDrop()) {
      // Moving comes before ungrouping and showing, because the zone index refers to the visible
      // columns as they were during the drag.
      MoveToHeaderZone();
      if (FSourceKind == ckGroupByBox && FColumn->CanGroup()) FColumn->SetGroupIndex(-1);
      FColumn->SetVisible(true);
      applied = true;
    }
  } else if (FDestKind == dkGroupByBox) {
    if (CanDrop() && FColumn->CanGroup()) {
      int z = ZoneIndex();
      // The column's own slot goes first when it sits before the insertion point.
      if (prevGroupIndex != -1 && prevGroupIndex < z) --z;
      FColumn->SetGroupIndex(z);
      if (FColumn->HideOnGrouping() && FColumn->CanHide()) FColumn->SetVisible(false);
      applied = true;
    }
  } else if (CanRemove()) {
    if (FSourceKind == ckHeader) {
      if (FColumn->CanHide()) {
        FColumn->SetVisible(false);
        applied = true;
      }
    } else if (FSourceKind == ckGroupByBox && FColumn->CanGroup()) {
      FColumn->SetGroupIndex(-1);
      if (FDestKind != dkCustomizationForm && FColumn->ShowOnUngrouping() && FColumn->WasVisibleBeforeGrouping())
        FColumn->SetVisible(true);
      applied = true;
    }
  }
  // Compared with the index saved before the changes, since regrouping rearranges the records and
  // can carry the focused one out of view.
  if (FColumn->GroupIndex() != prevGroupIndex)
    if (auto* controller = dynamic_cast<TcxCustomGridTableController*>(view->Controller()))
      controller->MakeFocusedRecordVisible();
  if (applied) view->DoColumnPosChanged(FColumn);
}

// --- TcxCustomGridSizingObject ---------------------------------------------------------------------------------

void TcxCustomGridSizingObject::Init(const TPoint& p, TcxCustomGridHitTest* hitTest) {
  TcxGridDragAndDropObject::Init(p, hitTest);
  DestPointX = p.X;
  DestPointY = p.Y;
}

void TcxCustomGridSizingObject::DirtyChanged() {
  TcxGridDragAndDropObject::DirtyChanged();
  // Inverting the same rectangle twice restores it, so one routine both draws and erases the mark.
  // This holds as long as the bounds are identical in both calls.
  if (Canvas()) Canvas()->InvertRect(GetSizingMarkBounds());
}

TCursor TcxCustomGridSizingObject::GetDragCursor(bool) {
  return IsHorizontalSizing() ? crcxHorzSize : crcxVertSize;
}

void TcxCustomGridSizingObject::DragAndDropMove(const TPoint& p, bool& accepted) {
  int& dest = IsHorizontalSizing() ? DestPointX : DestPointY;
  int value = IsHorizontalSizing() ? p.X : p.Y;
  if (dest != value) {
    // The dirty state is set before the new coordinate is stored, because the mark's bounds are
    // computed from it. In the other order the old mark would be inverted at the new place and
    // stay on screen.
    SetDirty(true);
    dest = value;
  }
  accepted = true;
  TcxGridDragAndDropObject::DragAndDropMove(p, accepted);
}

int TcxCustomGridSizingObject::GetDeltaSize() {
  return IsHorizontalSizing() ? DestPointX - SourcePoint.X : DestPointY - SourcePoint.Y;
}

TRect TcxCustomGridSizingObject::GetSizingMarkBounds() {
  return IsHorizontalSizing() ? GetHorzSizingMarkBounds() : GetVertSizingMarkBounds();
}

// The mark's right edge lies where the column would end. With a left edge of 200, a size of 150
// and a mark 3 wide it covers 347 to 350. It runs from the header's top down to the visible footer
// and filter parts, whose heights are taken off.
TRect TcxCustomGridSizingObject::GetHorzSizingMarkBounds() {
  TRect item = GetSizedItemBounds();
  TcxGridTableViewInfo* info = ViewInfo();
  TRect r;
  r.Right = item.Left + GetCurrentSize();
  r.Left = r.Right - GetSizingMarkWidth();
  r.Top = item.Top;
  r.Bottom = info->Bounds.Bottom;
  if (TcxCustomGridPartViewInfo* footer = info->FooterViewInfo())
    if (footer->GetVisible()) r.Bottom -= footer->Height();
  if (TcxCustomGridPartViewInfo* filter = info->FilterViewInfo())
    if (filter->GetVisible()) r.Bottom -= filter->Height();
  return r;
}

TRect TcxCustomGridSizingObject::GetVertSizingMarkBounds() {
  TRect item = GetSizedItemBounds();
  TRect r = ViewInfo()->Bounds;
  r.Bottom = item.Top + GetCurrentSize();
  r.Top = r.Bottom - GetSizingMarkWidth();
  return r;
}

// --- Column width ----------------------------------------------------------------------------------------------

void TcxCustomGridColumnSizingObject::Init(const TPoint& p, TcxCustomGridHitTest* hitTest) {
  TcxCustomGridSizingObject::Init(p, hitTest);
  if (auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(hitTest)) FColumn = columnHitTest->Column;
}

TcxGridColumnHeaderViewInfo* TcxGridColumnHorzSizingObject::ColumnHeaderViewInfo() {
  TcxGridHeaderViewInfo* header = ViewInfo()->HeaderViewInfo();
  if (!FColumn || !header) return nullptr;
  int index = FColumn->VisibleIndex();
  return index >= 0 && index < header->Count() ? header->Items(index) : nullptr;
}

void TcxGridColumnHorzSizingObject::BeginDragAndDropImpl() {
  TcxGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  // Kept to tell at the end whether the width changed at all.
  StartSize = header ? header->Bounds.Width() : 0;
  if (TcxGridTableController* controller = Controller()) controller->SetSizingColumn(FColumn);
  TcxCustomGridColumnSizingObject::BeginDragAndDropImpl();
}

// The header checks the size here, so the mark on screen and the width applied at the end follow
// the same limits.
int TcxGridColumnHorzSizingObject::GetCurrentSize() {
  int size = TcxCustomGridColumnSizingObject::GetCurrentSize();
  if (TcxGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo()) header->CheckWidth(size);
  return size;
}

TRect TcxGridColumnHorzSizingObject::GetSizedItemBounds() {
  TcxGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  return header ? header->Bounds : TRect{};
}

void TcxGridColumnHorzSizingObject::DragAndDropFinish(bool accepted) {
  TcxCustomGridColumnSizingObject::DragAndDropFinish(accepted);
  TcxGridTableController* controller = Controller();
  TcxGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  int size = GetCurrentSize();
  if (accepted && header && size != StartSize) {
    // The first header also spans the rows' level indents, which are no
    // part of the column's own width.
    FColumn->ForceWidth(size - (header->Bounds.Width() - header->RealWidth()));
    // The sizing column is cleared before the view is told of the new size, and the other branch
    // clears it when nothing is applied.
    if (controller) controller->SetSizingColumn(nullptr);
    GridView()->SizeChanged();
    GridView()->DoColumnSizeChanged(FColumn);
  } else if (controller) {
    controller->SetSizingColumn(nullptr);
  }
}

// --- Row height ------------------------------------------------------------------------------------------------

void TcxGridRowSizingObject::Init(const TPoint& p, TcxCustomGridHitTest* hitTest) {
  TcxCustomGridSizingObject::Init(p, hitTest);
  if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(hitTest)) {
    // Stores a reference made of view data, index and kind instead of a record pointer. The record
    // is looked up anew through Row at each use and may be null.
    FRow = {recordHitTest->ViewData, recordHitTest->GridRecordIndex, recordHitTest->GridRecordKind};
  }
}

TcxCustomGridRecord* TcxGridRowSizingObject::Row() const {
  return FRow.Get();
}

// Searches the rows view info for the one showing the record, skipping empty slots. The new item
// row is not necessarily among them, so it is the fallback when the reference names that record.
// Null means there is nothing on screen to size, and callers then use a size of 0 or empty bounds.
TcxCustomGridRowViewInfo* TcxGridRowSizingObject::RowViewInfo() {
  TcxCustomGridRecord* record = Row();
  if (!record) return nullptr;
  TcxGridRowsViewInfo* rows = ViewInfo()->RowsViewInfo();
  for (int i = 0; i < rows->Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = rows->Rows(i))
      if (row->GridRecord() == record) return row;
  if (FRow.NewItemRecord) return rows->NewItemRow();
  return nullptr;
}

void TcxGridRowSizingObject::BeginDragAndDropImpl() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  StartSize = row ? row->GetRowHeight() : 0;
  TcxCustomGridSizingObject::BeginDragAndDropImpl();
}

int TcxGridRowSizingObject::GetCurrentSize() {
  int size = TcxCustomGridSizingObject::GetCurrentSize();
  if (TcxCustomGridRowViewInfo* row = RowViewInfo()) row->CheckRowHeight(size);
  return size;
}

TRect TcxGridRowSizingObject::GetSizedItemBounds() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  return row ? row->Bounds : TRect{};
}

void TcxGridRowSizingObject::DragAndDropFinish(bool accepted) {
  TcxCustomGridSizingObject::DragAndDropFinish(accepted);
  if (!accepted) return;
  // The height passes through GetCurrentSize and so through CheckRowHeight, and the row is looked
  // up again in case it is no longer shown.
  if (TcxCustomGridRowViewInfo* row = RowViewInfo()) row->SetRowHeight(GetCurrentSize());
}

// --- TcxGridDragOpenInfoMasterDataRowTab -----------------------------------------------------------------------

TcxGridDragOpenInfoMasterDataRowTab::TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* level,
                                                                         TcxGridMasterDataRow* gridRow)
    : TcxGridDragOpenInfoTab(level), GridRow(TcxGridRecordRef::Of(gridRow)) {}

// The base comparison comes first, and the cast to this class is reached just when it succeeds.
// Two infos are equal when the row references match as well.
bool TcxGridDragOpenInfoMasterDataRowTab::Equals(TcxCustomGridDragOpenInfo* info) {
  return TcxGridDragOpenInfoTab::Equals(info) &&
         static_cast<TcxGridDragOpenInfoMasterDataRowTab*>(info)->GridRow == GridRow;
}

// The row is resolved from its reference now, so if it has gone or is no master row, nothing
// happens.
void TcxGridDragOpenInfoMasterDataRowTab::Run() {
  auto* row = dynamic_cast<TcxGridMasterDataRow*>(GridRow.Get());
  if (row && Level) row->SetActiveDetailIndex(Level->Index());
}

}  // namespace tarnel::grid
