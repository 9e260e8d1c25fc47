// Nodes as the source and the target of the platform's drag and drop: the
// drag node and its image, the focus that follows a drag over the rows
// (so that a drop handler finds its target in FocusedNode), expanding a
// node whose button the drag rests on, and scrolling at the edges.
#include <algorithm>

#include "platform/controls/controlmessages.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/inputservice.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "treelist/core/customtreelist.h"
#include "treelist/dragging/dragcursors.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Width in pixels of the strips inside the scrollable area where DragOver starts horizontal
// scrolling.
constexpr int kNodeScrollZone = 12;
}

// Paints the node's frame, state image, selected image and text of one column on a bitmap and adds
// it to FDragImages. `column` is a column index, not a visible position; a negative one counts as
// 0, and a null node adds nothing.
void TCustomdxTreeList::CreateNodeDragImage(TdxTreeListNode* node, int column) {
  if (!node) return;
  if (column < 0) column = 0;
  const int visible = GetVisibleIndexOfColumn(column);
  TRect cell = GetVisibleColumnCount() > 0 && visible >= 0 ? GetCellRect(node, visible) : TRect{};
  const bool withText = GetVisibleColumnCount() > 0;
  // Without a visible column or a cell on display the size comes from the row height: 18 gives a
  // cell of 288 x 18 and a bitmap of 314 x 24.
  if (IsRectEmpty(cell)) cell = TRect{0, 0, FRowHeight * 16, FRowHeight};
  const int width = cell.Width() + 26;
  const int height = cell.Height() + 6;
  TBitmap image;
  image.SetSize(width, height);
  TCanvas* canvas = image.Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(TRect{0, 0, width, height});
  RECT frame{20, 0, width, height};
  // Three nested focus rectangles, one pixel apart. They use up the extra 6 pixels of both sizes:
  // {20, 0, 314, 24} ends as {23, 3, 311, 21}, again 288 x 18, the size of the cell.
  for (int i = 0; i < 3; ++i) {
    DrawFocusRect(canvas->Handle(), &frame);
    InflateRect(&frame, -1, -1);
  }
  int x = frame.left + 1;
  const int state = GetNodeStateIndex(node);
  if (FStateImages && state >= 0) {
    FStateImages->Draw(canvas, x, frame.top, state);
    x += FStateImages->Width();
  }
  const int selected = GetNodeSelectedIndex(node);
  if (FImages && selected >= 0) {
    FImages->Draw(canvas, x, frame.top, selected);
    x += FImages->Width();
  }
  if (withText) {
    std::string text;
    GetDragText(node, column, text);
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsClear);
    // The images drawn before have moved x, so the text gets what width is left and ends in an
    // ellipsis if it is too long.
    TRect r{x + 1, frame.top, frame.right, frame.bottom};
    canvas->DrawText(text, r, DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
  }
  // The list takes its size from the first image. DoEndDrag frees it, so the next drag can have
  // another size.
  if (!FDragImages) {
    FDragImages = std::make_unique<TDragImageList>(nullptr);
    FDragImages->SetWidth(width);
    FDragImages->SetHeight(height);
  }
  // The mask colour is the one the bitmap was filled with, which leaves the area around the frame
  // transparent.
  FDragImages->AddMasked(&image, Color());
}

void TCustomdxTreeList::DoStartDrag(TDragObject*& dragObject) {
  // This comes before the state changes, as HideEditor acts only in tsEditing. If it raises over a
  // refused value, the drag gets neither node nor image.
  if (FState == tsEditing) HideEditor();
  if (FAutoScroll == TdxAutoScroll::MouseFollow) StopAutoScroll();
  TCustomdxContainer::DoStartDrag(dragObject);
  // A node set beforehand wins; otherwise the one under the cursor is dragged. With neither, the
  // state stays as it is and no image is made.
  if (!FDragNode) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ::ScreenToClient(Handle(), &cursor);
    FDragNode = GetNodeAt(cursor.x, cursor.y);
  }
  if (FDragNode) {
    DoStartDrag(FDragNode);
    // FFocusedColumn is a visible position, so it is converted to the column index the image
    // needs.
    CreateNodeDragImage(FDragNode, FFocusedColumn >= 0 ? GetColumnAtVisibleIndex(FFocusedColumn) : 0);
    SetState(tsNodeDragging);
  }
  SetDragObject(nullptr);
}

void TCustomdxTreeList::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  TCustomdxContainer::DragOver(source, x, y, state, accept);
  if (!Dragging() && FState != tsNodeDragging && !FDragObject) return;
  // Edge scrolling is stopped on each move and started again below if the point is still in a
  // zone, so it ends once the cursor leaves the edge.
  if (FAutoScroll == TdxAutoScroll::Horizontal || FAutoScroll == TdxAutoScroll::Vertical) StopAutoScroll();
  TdxTreeListHitInfo hit;
  HitTest(Point(x, y), hit);
  if (FOptionsEx.Contains(tlxDragExpand) && hit.Kind == htButton && hit.Node) {
    // Remembered so that DragExpandTick can tell whether the cursor is still on the same button.
    FDragExpandNode = hit.Node;
    FDragExpandRunning = SetWindowTimer(Handle(), kDragExpandTimerId, static_cast<uint32_t>(FDragExpandDelay));
  }
  // Without tlxDragScroll the focus does not follow the drag either, as that code comes after this
  // return.
  if (!FOptionsEx.Contains(tlxDragScroll)) return;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  // Fixed bands do not scroll, so the zones start where they end; a band index below 0 means there
  // is none.
  const int left = info->LeftFixedBand >= 0 ? info->LeftFixedArea.Right : info->Rows.Left;
  const int right = info->RightFixedBand >= 0 ? info->RightFixedArea.Left : info->Rows.Right;
  // With left at 100 and right at 400, x from 101 to 111 scrolls left and from 389 to 400 scrolls
  // right.
  if (x > left && x < left + kNodeScrollZone) StartAutoScroll(TdxAutoScroll::Horizontal, false);
  else if (x > right - kNodeScrollZone && x <= right) StartAutoScroll(TdxAutoScroll::Horizontal, true);
  if (!hit.Node || !dxTreeListNodeHitTests.Contains(hit.Kind)) return;
  // A point on no column keeps the focused one. hit.Column is a column index and FFocusedColumn a
  // visible position, hence the conversions both ways.
  const int column = hit.Column >= 0 ? hit.Column : GetColumnAtVisibleIndex(FFocusedColumn);
  const int visible = column >= 0 ? GetVisibleIndexOfColumn(column) : FFocusedColumn;
  if (hit.Node != FFocusedNode) SetFocusedNode(hit.Node, visible >= 0 ? visible : FFocusedColumn, true);
  else if (!FOptions.Contains(tloRowSelect) && visible >= 0 && visible != FFocusedColumn) FocusColumn(visible);
  UpdateWindow(Handle());
  // Both indices are read after the focus has moved, so scrolling caused by that is counted. With
  // top 10 and 8 rows that fit, rows from 17 on scroll down, except the last visible node.
  const int row = GetAbsoluteIndex(hit.Node);
  const int top = GetAbsoluteIndex(FTopNode);
  if (hit.Node == FTopNode && row > 0) StartAutoScroll(TdxAutoScroll::Vertical, false);
  else if (row >= top + FRowsFit - 1 && hit.Node != GetLastVisibleNode()) StartAutoScroll(TdxAutoScroll::Vertical, true);
}

void TCustomdxTreeList::DragExpandTick() {
  // Killing the timer makes the tick a single one; the toggle branch below sets it anew.
  if (FDragExpandRunning && HandleAllocated()) KillWindowTimer(Handle(), kDragExpandTimerId);
  FDragExpandRunning = false;
  POINT cursor{};
  GetCursorPos(&cursor);
  ::ScreenToClient(Handle(), &cursor);
  TdxTreeListHitInfo hit;
  HitTest(Point(cursor.x, cursor.y), hit);
  // The cursor may have moved on since the timer was set. A node deleted meanwhile has left
  // FDragExpandNode null, which matches no hit.
  if (hit.Kind != htButton || !hit.Node || hit.Node != FDragExpandNode) return;
  if (FOptionsEx.Contains(tlxDragExpandToggle)) {
    hit.Node->SetExpanded(!hit.Node->Expanded());
    // Later toggles wait twice as long as the first: a delay of 500 gives 1000.
    FDragExpandRunning = SetWindowTimer(Handle(), kDragExpandTimerId, static_cast<uint32_t>(2 * FDragExpandDelay));
  } else {
    hit.Node->SetExpanded(true);
  }
}

void TCustomdxTreeList::DoEndDrag(TObject* target, int x, int y) {
  // The inherited part runs while FDragNode and the state are still those of the drag.
  TCustomdxContainer::DoEndDrag(target, x, y);
  FDragNode = nullptr;
  SetDragObject(nullptr);
  SetState(tsNormal);
  // A pending tick must not expand a node once the drag is over.
  if (FDragExpandRunning && HandleAllocated()) KillWindowTimer(Handle(), kDragExpandTimerId);
  FDragExpandRunning = false;
  FDragImages.reset();
}

void TCustomdxTreeList::SetDragObject(TObject* value) {
  if (FDragObject == value) return;
  TObject* old = FDragObject;
  FDragObject = value;
  auto* oldDrag = dynamic_cast<TDragObject*>(old);
  // The drag image is hidden while the focused row is repainted at once, then shown again, so the
  // painting does not run underneath it.
  if (!value && oldDrag) oldDrag->HideDragImage();
  if (FFocusedNode) InvalidateNode(FFocusedNode, false);
  if (HandleAllocated()) UpdateWindow(Handle());
  if (!value && oldDrag) oldDrag->ShowDragImage();
  if (!FDragObject) FDragExpandNode = nullptr;
}

void TCustomdxTreeList::CMDrag(TMessage& m) {
  auto* rec = reinterpret_cast<TDragRec*>(m.LParam);
  const auto message = static_cast<TDragMessage>(m.WParam);
  // Set on every drag message, so pressing or releasing Ctrl during the drag changes the cursor.
  SetDragCursor(NodeDragCursor());
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  // FDragObject stands for drags from elsewhere. It lets them past the first check in DragOver,
  // and is set only if OnDragOver is assigned.
  if (FState == tsNodeDragging || Dragging() || !rec) return;
  if (message == dmDragEnter && OnDragOver) SetDragObject(rec->Source);
  else if (message == dmDragLeave || message == dmDragDrop) SetDragObject(nullptr);
}

// The cursor of a node drag: copy or move, one node or several.
TCursor TCustomdxTreeList::NodeDragCursor() {
  const bool several = GetSelectedCount() > 1;
  // Ctrl counts only where CanCopyDrag allows a copy; otherwise the move cursor stays.
  const bool copy = CanCopyDrag() && AsyncKeyDown(VK_CONTROL);
  if (copy) return several ? crDxTlMultiDragCopy : crDxTlDragCopy;
  return several ? crMultiDrag : crDrag;
}

}  // namespace tarnel::treelist
