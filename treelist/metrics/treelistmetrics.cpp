// The tree list's metrics pass, its two scroll positions (the top row and
// LeftCoord), the rows that fit, the scroll bars and their messages, and
// the screen feedback kept across scrolling.
#include "treelist/core/customtreelist.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/customizing/customizingform.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/painting/headercache.h"
#include "treelist/painting/treelistdrawing.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// --- Metrics ---------------------------------------------------------------------------------

void TCustomdxTreeList::CalcMetrics() {
  // Calls during loading or destruction leave the metrics as they are.
  if (ComponentState().Contains(csLoading) || IsDestroying()) return;
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The guard runs when the method ends, so the DC stays valid for all measuring below, including
  // GetRowHeightFromFonts. The canvas lets go of the handle before the DC is released.
  TScopeExit release([&] {
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
  });
  auto textHeight = [&](TFont* font) {
    canvas.SetFont(font);
    return canvas.TextHeight("Wg");
  };
  // The Standard look takes one more pixel for band rows, header rows and the footer.
  const int standard = FLook == TdxTreeListLook::Standard ? 1 : 0;
  FBandRows = GetBandRowCount();
  // At least one panel row, because the header, footer and minimum row heights are worked out with
  // this count and 0 would collapse them.
  FHeaderPanelRows = std::max(1, GetHeaderPanelRowCount());
  FHeaderLineCount = GetHeaderLineCount();
  FFlat = FLook != TdxTreeListLook::Standard;
  FBandTextHeight = textHeight(FBandFont.get());
  // Two band rows with a text height of 13 in the Standard look give 26 + 5 + 1 = 32.
  FBandRowHeight = FShowBands ? FBandTextHeight * FBandRows + 5 + standard : 0;
  // Calculated even when the header is hidden, as ShowDragArrows takes the height of its arrows
  // from it.
  FHeaderRowHeight = textHeight(FHeaderFont.get()) * FHeaderLineCount + 5 + standard;
  FHeaderHeight = FShowHeader ? FHeaderRowHeight * FHeaderPanelRows : 0;
  FTopPanelHeight = GetTopPanelHeight();
  FIndicatorWidth = FShowIndicator ? GetIndicatorWidth() : 0;
  FTextHeight = textHeight(Font());
  FFooterRowHeight = FTextHeight + 7;
  FFooterHeight = FShowFooter ? FFooterRowHeight * FHeaderPanelRows + 3 + standard : 0;
  // One pixel for the grid line, counted only when both grid options are on.
  const int g = FShowGrid && FShowPreviewGrid ? 1 : 0;
  FNodeFooterLineHeight = FFooterRowHeight * FHeaderPanelRows + 2 + g;
  FBottomPanelHeight = HasBottomPanel() ? std::max(17, FTextHeight + 5) : 0;
  FMinRowHeight = FTextHeight + 3;
  canvas.SetFont(Font());
  // Never 0, so that a horizontal line step always asks for a new position.
  FHorzLineStep = std::max(1, canvas.TextWidth("0"));
  FImageWidth = FImages ? FImages->Width() : 0;
  FImageHeight = FImages ? FImages->Height() : 0;
  FStateImageWidth = FStateImages ? FStateImages->Width() : 0;
  FStateImageHeight = FStateImages ? FStateImages->Height() : 0;
  FLevelIndent = 16;
  FNewItemRowSeparator = FFlat ? 5 : 6;
  FPreviewLineHeight = textHeight(FPreviewFont.get());

  FMinRowHeight = std::max(FMinRowHeight, 16);
  // Each need is compared with the height of all panel rows together. An image 32 high raises a
  // minimum of 16 to 32 with one panel row, but leaves it at 16 with two, since 2 * 16 already
  // holds it.
  for (int need : {FImageHeight, FStateImageHeight, GetRowHeightFromFonts(&canvas)})
    if ((g + FMinRowHeight) * FHeaderPanelRows < need) FMinRowHeight = need;
  // The grid line and the focus frame are added after the comparison, so they come on top of the
  // room for text and images.
  FMinRowHeight += g;
  if (FOptionsEx.Contains(tlxRowFocusFrame)) FMinRowHeight += 2;
  // An assigned height survives while it is above the minimum: 23 stays 23 over a minimum of 16,
  // but a minimum grown to 24 replaces it.
  if (!FRowHeightAssigned || FRowHeight < FMinRowHeight) FRowHeight = FMinRowHeight;
  // A height equal to the minimum stops counting as assigned, so it follows the minimum down again
  // when a smaller font is chosen.
  if (FRowHeight == FMinRowHeight) FRowHeightAssigned = false;
  FNewItemRowHeight =
      FHeaderPanelRows == 1 && FShowNewItemRow && GetVisibleBandCount() > 0 ? FRowHeight + FNewItemRowSeparator : 0;

  // Both caches go before the new sizes are used, because their contents belong to the old ones.
  if (FHeaderCache) FHeaderCache->Clear();
  InvalidateRowCache();
  DoMetricsChanged();
  // The order matters: UpdateScrollBars recounts FRowsFit for the new heights, and
  // ClampScrollPositions then limits the top row with that count.
  UpdateScrollBars();
  ClampScrollPositions();
  if (FCustomizingForm) {
    FCustomizingForm->SetFlat(FLook != TdxTreeListLook::Standard);
    FCustomizingForm->RefreshLists();
  }
  RefreshRowIndex();
  DoLayoutRebuilt();
  // DoLayoutRebuilt may have made the row cache stale again; it is rebuilt before
  // CheckScrollBarsNeeded counts rows.
  if (!FRowCacheUpToDate) RefreshRowIndex();
  CheckScrollBarsNeeded();
  Invalidate();
}

// --- Rows that fit ---------------------------------------------------------------------------------

int TCustomdxTreeList::ClientRowsHeight() {
  TdxTreeListDrawInfo info;
  CalcBaseRects(info);
  return info.Rows.Height();
}

// Counts the rows of a page that starts at node. fit takes whole rows, visible also a cut-off one:
// a height of 100 with rows of 30 gives fit 3 and visible 4. When the rows run out before the
// height is filled, the count goes on upwards from node, so starting at the last row gives the
// same 3 and 4.
void TCustomdxTreeList::CalcVisibleRowsFrom(TdxTreeListNode* node, int height, int& visible, int& fit) {
  visible = 0;
  fit = 0;
  int y = 0;
  bool crossed = false;
  for (TdxTreeListNode* n = node; n; n = n->GetNextVisible()) {
    const int h = CalcRowHeight(n, FRowHeight, false);
    if (y + h <= height) {
      ++visible;
      ++fit;
      y += h;
    } else {
      // A row that begins inside the height is partly seen. When the rows before it end exactly at
      // the edge, as three rows of 30 do in 90, it isn't counted.
      if (y < height) ++visible;
      crossed = true;
      break;
    }
  }
  // Reached with room left over only if the walk down ended at the last row; after a crossing the
  // page is already full.
  if (!crossed && node)
    for (TdxTreeListNode* n = node->GetPrevVisible(); n; n = n->GetPrevVisible()) {
      const int h = CalcRowHeight(n, FRowHeight, false);
      if (y + h <= height) {
        ++visible;
        ++fit;
        y += h;
      } else {
        if (y < height) ++visible;
        break;
      }
    }
  // At least 1 even for an empty tree or a row taller than the view, so that page steps still move
  // and a single huge row can be scrolled.
  visible = std::max(visible, 1);
  fit = std::max(fit, 1);
}

// Stores the two counts for the current top row and returns the height of the rows from it
// downwards. A cut-off last row is included at full height; rows counted above the top row add
// nothing, as this walk only goes down.
int TCustomdxTreeList::CalcVisibleRows() {
  const int height = ClientRowsHeight();
  CalcVisibleRowsFrom(FTopNode, height, FVisibleRowCount, FRowsFit);
  int taken = 0;
  int rows = 0;
  for (TdxTreeListNode* n = FTopNode; n && rows < FVisibleRowCount; n = n->GetNextVisible(), ++rows)
    taken += CalcRowHeight(n, FRowHeight, false);
  return taken;
}

int TCustomdxTreeList::TopIndex() { return GetAbsoluteIndex(FTopNode); }

// The range runs to the last row index, and a Windows scroll bar stops at max - page + 1. With 50
// rows and 8 fitting that is 49 - 8 + 1 = 42, the same limit SetTopIndex keeps.
void TCustomdxTreeList::GetScrollMetrics(int& min, int& max, int& page, int& pos) {
  const int rows = GetVisibleNodeCount();
  min = 0;
  page = FRowsFit;
  max = rows <= FRowsFit ? 0 : rows - 1;
  pos = std::max(0, TopIndex());
}

// --- Scroll bars ------------------------------------------------------------------------------------

void TCustomdxTreeList::UpdateScrollBars() {
  if (!HandleAllocated() || IsDestroying()) return;
  auto vertical = [this] {
    // Done before the check for a bar, so that FRowsFit and FVisibleRowCount stay current in a
    // tree without one.
    CalcVisibleRows();
    if (!HasVertScrollBar()) return;
    SCROLLINFO current{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS};
    GetFlatScrollInfo(SB_VERT, current);
    int min, max, page, pos;
    GetScrollMetrics(min, max, page, pos);
    // An unchanged bar isn't set again, which also spares hiding and redrawing the drag feedback.
    if (current.nMin == min && current.nMax == max && static_cast<int>(current.nPage) == page && current.nPos == pos)
      return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, min, max, static_cast<UINT>(page), pos, 0};
    // Setting the bar can change the window's picture, so the sizing line or drag arrows are taken
    // off first and put back by the guard.
    BeginFeedbackPaint();
    TScopeExit end([this] { EndFeedbackPaint(); });
    SetFlatScrollInfo(SB_VERT, info, true);
  };
  auto horizontal = [this] {
    if (!HasHorzScrollBar()) return;
    const int content = ContentWidth();
    const int area = ScrollAreaWidth();
    // Same convention as for rows, in pixels: the last pixel's index, or 0 when the whole content
    // fits.
    const int max = area >= content ? 0 : content - 1;
    SCROLLINFO current{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
    GetFlatScrollInfo(SB_HORZ, current);
    if (current.nMin == 0 && current.nMax == max && static_cast<int>(current.nPage) == area && current.nPos == FLeftCoord)
      return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, static_cast<UINT>(area), FLeftCoord, 0};
    SetFlatScrollInfo(SB_HORZ, info, true);
  };
  // One bar appearing takes room from the other: both are set twice.
  vertical();
  horizontal();
  vertical();
  horizontal();
}

// Removes both bars when each is there only because the other takes up room. For example, content
// 290 wide in a 300 wide view needs a horizontal bar once a 17 pixel vertical bar leaves 283.
void TCustomdxTreeList::CheckScrollBarsNeeded() {
  if (!HandleAllocated() || KeepScrollBars()) return;
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  if (!(style & WS_HSCROLL) || !(style & WS_VSCROLL)) return;
  // Both sizes are those the view would have with the two bars gone.
  const int height = ClientRowsHeight() + GetSystemMetrics(SM_CYHSCROLL);
  const int width = ScrollAreaWidth() + GetSystemMetrics(SM_CXVSCROLL);
  int visible = 0, fit = 0;
  CalcVisibleRowsFrom(FTopNode, height, visible, fit);
  const int rows = GetVisibleNodeCount();
  if (fit < rows || width < ContentWidth()) return;
  // fit may include rows above the top row, so it alone doesn't prove that the first row is in
  // view. While the tree is scrolled down the bars stay.
  if (rows > 0 && TopIndex() > 0) return;
  SetWindowLongPtrW(Handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
  // Changing the style bits doesn't redraw the frame; SWP_FRAMECHANGED makes Windows recalculate
  // it, and the other flags keep size, position and order.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// --- Scroll positions --------------------------------------------------------------------------------

int TCustomdxTreeList::RowScrollDistance(int rows) {
  int distance = 0;
  // The sign is that of a ScrollWindowEx offset. Going from top row 10 to 12 is rows = -2: rows 10
  // and 11 leave the view, and at 20 pixels each the distance is -40. A walk that runs out of rows
  // returns the sum so far.
  if (rows < 0) {
    TdxTreeListNode* n = FTopNode;
    for (int i = 0; i < -rows && n; ++i, n = n->GetNextVisible()) distance -= CalcRowHeight(n, FRowHeight, false);
  } else if (rows > 0 && FTopNode) {
    TdxTreeListNode* n = FTopNode->GetPrevVisible();
    for (int i = 0; i < rows && n; ++i, n = n->GetPrevVisible()) distance += CalcRowHeight(n, FRowHeight, false);
  }
  return distance;
}

// Finds the top index that makes row the last whole row of the page by adding up real heights
// upwards from it. With a height of 100 and rows of 20, row 30 gives 26, as rows 26 to 30 fill the
// page.
int TCustomdxTreeList::FitTopIndex(int row) {
  const int result = row - FRowsFit + 1;
  TdxTreeListNode* n = GetAbsoluteNode(row);
  // Without a node to measure, the answer is estimated from FRowsFit.
  if (!n) return std::max(0, result);
  const int height = ClientRowsHeight();
  int sum = CalcRowHeight(n, FRowHeight, false);
  int r = row;
  for (TdxTreeListNode* p = n->GetPrevVisible(); p; p = p->GetPrevVisible()) {
    const int h = CalcRowHeight(p, FRowHeight, false);
    if (sum + h > height) break;
    sum += h;
    --r;
  }
  return r >= 0 ? r : std::max(0, result);
}

void TCustomdxTreeList::SetTopIndex(int index) {
  const int rows = GetVisibleNodeCount();
  const int old = TopIndex();
  // With fewer than two rows there is nowhere to scroll to.
  if (index == old || rows < 2) return;
  index = std::max(index, 0);
  // The node is taken within range while index may still lie past the end. For 1000 with 50 rows
  // the page is measured at row 49, and if 8 rows fit there, index becomes 42.
  if (TdxTreeListNode* from = GetAbsoluteNode(std::min(index, rows - 1))) {
    int visible = 0, fit = 0;
    CalcVisibleRowsFrom(from, ClientRowsHeight(), visible, fit);
    if (index + fit > rows) index = std::max(0, rows - fit);
  }
  // Compared again, since clamping may have led back to the current row.
  if (index == old) return;
  // The distance and the old focus rectangle depend on the current top row, so both are taken
  // before SetTopNode. A Top of -1 stands for no rectangle.
  const int distance = RowScrollDistance(old - index);
  const TRect oldFocus = FFocusedNode ? GetNodeRowRect(FFocusedNode) : TRect{-1, -1, -1, -1};
  SetTopNode(GetAbsoluteNode(index));
  // Also recounts FRowsFit for the new top row, which the choice between scrolling and repainting
  // below relies on.
  UpdateScrollBars();
  if (!IsUpdating() && HandleAllocated()) {
    if (oldFocus.Top >= 0) InvalidateArea(oldFocus);
    if (FFocusedNode) {
      const TRect r = GetNodeRowRect(FFocusedNode);
      if (r.Top >= 0) InvalidateArea(r);
    }
    // Past a page the old and new views share no whole rows, so moving pixels would gain nothing.
    if (std::abs(old - index) > FRowsFit) {
      Invalidate();
    } else {
      BeginFeedbackPaint();
      TScopeExit end([this] { EndFeedbackPaint(); });
      ScrollRows(distance);
    }
  }
}

void TCustomdxTreeList::SetLeftCoord(int x) {
  if (x == FLeftCoord) return;
  x = std::max(x, 0);
  const int content = ContentWidth();
  const int area = ScrollAreaWidth();
  // Keeps the right end filled: with content 1000 and an area of 280, asking for 900 gives 720.
  // Content narrower than the area gives 0.
  if (x + area > content) x = std::max(0, content - area);
  if (x == FLeftCoord) return;
  const int distance = FLeftCoord - x;
  FLeftCoord = x;
  UpdateScrollBars();
  if (!IsUpdating() && HandleAllocated()) {
    std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
    // ScrollColumns moves one rectangle, which can't serve a footer or bands that stay in place,
    // nor a jump wider than the area. These cases repaint everything.
    if (FShowFooter || std::abs(distance) > area || info->LeftFixedBand >= 0 || info->RightFixedBand >= 0) {
      Invalidate();
    } else {
      BeginFeedbackPaint();
      TScopeExit end([this] { EndFeedbackPaint(); });
      ScrollColumns(distance, *info);
    }
  }
  // Reached only when the position really changed, and also during an update, when the repaint is
  // left out.
  DoLeftCoordChanged();
}

void TCustomdxTreeList::ClampScrollPositions() {
  if (!HandleAllocated()) return;
  const int rows = GetVisibleNodeCount();
  const int top = TopIndex();
  // A taller view can leave a gap under the last row. At top 42 of 50 rows, growing from 8 to 12
  // fitting rows moves the top to 38.
  if (top >= 0 && top + FRowsFit > rows) SetTopIndex(std::max(0, rows - FRowsFit));
  const int content = ContentWidth();
  const int area = ScrollAreaWidth();
  // The content is still wider than the area but ends short of it, so the position is pulled to
  // the right end. Once everything fits, the branch below returns to 0 instead.
  if (content > area && FLeftCoord + area > content) {
    FLeftCoord = content - area;
    Invalidate();
  } else if (content <= area && FLeftCoord != 0) {
    SetLeftCoord(0);
  }
}

void TCustomdxTreeList::ScrollRows(int dy) {
  if (!HandleAllocated() || dy == 0) return;
  TdxTreeListDrawInfo info;
  CalcBaseRects(info);
  // The indicator column moves along with its rows; when it is empty the rectangle starts at the
  // rows themselves.
  RECT r{IsRectEmpty(info.Indicator) ? info.Rows.Left : info.Indicator.Left, info.Rows.Top, info.Rows.Right,
         info.Rows.Bottom};
  // The rectangle is both what moves and the clip, so nothing outside the rows is touched.
  // SW_INVALIDATE marks the uncovered strip for painting.
  ScrollWindowEx(Handle(), 0, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
  if (FShowLines && FPaintStyle == TdxTreeListPaintStyle::Standard &&
      FTreeLineStyle == TdxTreeListTreeLineStyle::Dotted) {
    // The dotted lines' phase follows the rows' origin: the tree column
    // is drawn again rather than moved.
    std::unique_ptr<TdxTreeListDrawInfo> d = CalcDrawInfo();
    InvalidateArea(TRect{d->Rows.Left, d->Rows.Top, d->Rows.Left + d->TreeColumnWidth, d->Rows.Bottom});
  }
}

void TCustomdxTreeList::ScrollColumns(int dx, const TdxTreeListDrawInfo& info) {
  if (!HandleAllocated() || dx == 0) return;
  // Bands, header and rows move together so that columns stay aligned. The lower edge stops above
  // the bottom panel, which doesn't scroll.
  TRect part{info.Rows.Left, info.BandRow.Top, info.Client.Right, info.Rows.Bottom};
  if (IsRectEmpty(info.BandRow)) part.Top = info.TopPanel.Bottom;
  part.Bottom = info.Client.Bottom - FBottomPanelHeight;
  // Leaves fixed bands at either side out of the moving rectangle.
  if (!FOptions.Contains(tloAutoWidth)) {
    if (info.LeftFixedBand >= 0) part.Left = info.LeftFixedArea.Right;
    if (info.RightFixedBand >= 0) part.Right = info.RightFixedArea.Left;
  }
  RECT r{part.Left, part.Top, part.Right, part.Bottom};
  ScrollWindowEx(Handle(), dx, 0, &r, &r, nullptr, nullptr, SW_INVALIDATE);
}

// --- Scroll messages ------------------------------------------------------------------------------------

namespace {
// The position a scroll bar's line, page, top and bottom codes ask for
// (the codes of both bars have the same values); false for the thumb and
// for codes past SB_BOTTOM.
bool StepTarget(int code, int pos, int line, int page, int end, int& target) {
  switch (code) {
  case SB_LINEUP:
    target = pos - line;
    return true;
  case SB_LINEDOWN:
    target = pos + line;
    return true;
  case SB_PAGEUP:
    target = pos - page;
    return true;
  case SB_PAGEDOWN:
    target = pos + page;
    return true;
  case SB_TOP:
    target = 0;
    return true;
  case SB_BOTTOM:
    // end may lie past the last valid position, as the callers pass the row count or content width
    // and leave the clamping to SetTopIndex and SetLeftCoord.
    target = end;
    return true;
  // target isn't written here; both callers return without scrolling.
  default:
    return false;
  }
}
} // namespace

void TCustomdxTreeList::WMHScroll(TMessage& m) {
  m.Result = 0;
  if (!CanScroll() || GetVisibleColumnCount() == 0) return;
  const int code = LOWORD(m.WParam);
  const int content = ContentWidth();
  const int area = ScrollAreaWidth();
  int x = FLeftCoord;
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
    // The track position is read from the bar because the message itself carries just 16 bits of
    // it.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS};
    GetFlatScrollInfo(SB_HORZ, info);
    const int t = info.nTrackPos;
    // Rounds t + 1 down to a multiple of 4, except near the right end. With content 1000 and an
    // area of 280, 101 gives 100 and 103 gives 104, while 719 gives exactly 720, the last
    // position. Without the exception the thumb could stop short of the end.
    if (t <= 0)
      x = 0;
    else if (t < content)
      x = area + t + 1 < content ? (t + 1) / 4 * 4 : t + 1;
    else
      x = content;
  } else if (!StepTarget(code, FLeftCoord, FHorzLineStep, area, content, x)) {
    return;
  }
  SetLeftCoord(x);
}

void TCustomdxTreeList::WMVScroll(TMessage& m) {
  m.Result = 0;
  if (!CanScroll()) return;
  const int code = LOWORD(m.WParam);
  const int rows = GetVisibleNodeCount();
  int top = std::max(0, TopIndex());
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS};
    GetFlatScrollInfo(SB_VERT, info);
    // The row count is one past the last index; SetTopIndex brings it back to a full last page.
    top = info.nTrackPos <= 0 ? 0 : std::min(info.nTrackPos, rows);
  } else if (!StepTarget(code, top, 1, FRowsFit, rows, top)) {
    return;
  }
  SetTopIndex(top);
}

void TCustomdxTreeList::WMSize(TMessage& m) {
  // The inherited handler runs first, so the steps below work with the new size. Their order is
  // that of CalcMetrics: count the fitting rows, clamp the positions, then see whether the bars
  // can go.
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  if (IsUpdating() || IsDestroying()) return;
  UpdateScrollBars();
  ClampScrollPositions();
  CheckScrollBarsNeeded();
  if (FOptions.Contains(tloAutoWidth)) Invalidate();
}

// --- Feedback --------------------------------------------------------------------------------------------

void TCustomdxTreeList::BeginFeedbackPaint() {
  // Calls nest: only the outermost Begin hides the feedback and only its matching End shows it
  // again.
  if (FFeedbackCount++ == 0) ShowFeedback(false);
}

void TCustomdxTreeList::EndFeedbackPaint() {
  // An End without a Begin is ignored, so the count can't become negative.
  if (FFeedbackCount == 0) return;
  if (--FFeedbackCount == 0) ShowFeedback(true);
}

void TCustomdxTreeList::ShowFeedback(bool show) {
  const bool sizing = FState == tsColumnSizing || FState == tsBandSizing || FState == tsBandRowSizing ||
                      FState == tsHeaderRowSizing || FState == tsRowSizing;
  // The line is XOR-drawn: drawing it again erases it.
  if (sizing && FSizingLineShown != show) ShowSizingLine();
  const bool dragging = FState == tsColumnDragging || FState == tsBandDragging;
  if (dragging && FDragArrowsShown != show) ShowDragArrows(FDragArrowsPos);
}

// Saves the screen under the arrows and draws them, or puts the saved pixels back if they are
// shown. In the second case screenPos is ignored and the saved position is used, so moving the
// arrows takes two calls.
void TCustomdxTreeList::ShowDragArrows(const TPoint& screenPos) {
  const int width = 11;
  const int height = FHeaderRowHeight + 18;
  HDC screen = GetDC(nullptr);
  TScopeExit release([&] { ReleaseDC(nullptr, screen); });
  if (FDragArrowsShown) {
    // Put back what the arrows covered.
    BitBlt(screen, FDragArrowsPos.X, FDragArrowsPos.Y, width, height, FDragArrowsBits->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    FDragArrowsShown = false;
    return;
  }
  FDragArrowsPos = screenPos;
  if (!FDragArrowsBits) FDragArrowsBits = std::make_unique<TBitmap>();
  // The bitmap is kept between calls and only grows, so one large enough is used again.
  if (FDragArrowsBits->Width() < width || FDragArrowsBits->Height() < height)
    FDragArrowsBits->SetSize(std::max(width, FDragArrowsBits->Width()), std::max(height, FDragArrowsBits->Height()));
  // The pixels must be copied before the arrows are drawn, or the arrows themselves would be
  // restored later.
  BitBlt(FDragArrowsBits->Canvas()->Handle(), 0, 0, width, height, screen, screenPos.X, screenPos.Y, SRCCOPY);
  dxDrawDragArrows(screen, screenPos, height, FArrowsColor);
  FDragArrowsShown = true;
}

void TCustomdxTreeList::InvalidateBandRow() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  InvalidateArea(info->BandRow);
  InvalidateArea(info->BandCorner);
  // Paints at once instead of waiting for the next paint message.
  UpdateWindow(Handle());
}

void TCustomdxTreeList::InvalidateHeaderRow() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  InvalidateArea(info->HeaderRow);
  InvalidateArea(info->HeaderCorner);
  UpdateWindow(Handle());
}

void TCustomdxTreeList::InvalidateNewItemRow() {
  if (!HandleAllocated()) return;
  InvalidateArea(CalcDrawInfo()->NewItemRow);
}

void TCustomdxTreeList::ShowSizingLine() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  HDC dc = GetDC(Handle());
  TScopeExit release([&] { ReleaseDC(Handle(), dc); });
  // With a black pen R2_NOTXORPEN inverts the pixels under the line, and DSTINVERT does the same
  // for the filled bars. Drawing twice in the same place therefore restores the picture, as long
  // as FSizingPos hasn't changed in between.
  const int oldRop = SetROP2(dc, R2_NOTXORPEN);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  auto fill = [&](int l, int t, int r, int b) { PatBlt(dc, l, t, r - l, b - t, DSTINVERT); };
  switch (FState) {
  case tsColumnSizing: {
    const int top = IsRectEmpty(info->HeaderRow) ? info->Rows.Top : info->HeaderRow.Top;
    MoveToEx(dc, FSizingPos, top, nullptr);
    LineTo(dc, FSizingPos, info->Rows.Bottom);
    break;
  }
  case tsBandSizing: {
    const int top = IsRectEmpty(info->BandRow) ? info->HeaderRow.Top : info->BandRow.Top;
    // Band and header-row sizing show a bar 2 pixels thick; column and row sizing use a one-pixel
    // line.
    fill(FSizingPos, top, FSizingPos + 2, info->Rows.Bottom);
    break;
  }
  case tsBandRowSizing:
  case tsHeaderRowSizing:
    fill(info->Client.Left, FSizingPos, info->Rows.Right, FSizingPos + 2);
    break;
  case tsRowSizing:
    MoveToEx(dc, IsRectEmpty(info->Indicator) ? info->Rows.Left : info->Indicator.Left, FSizingPos, nullptr);
    LineTo(dc, info->Rows.Right, FSizingPos);
    break;
  default:
    break;
  }
  // The DC gets its own objects back before the guard releases it.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SetROP2(dc, oldRop);
  // Flipped on each drawing, so ShowFeedback can tell whether the next call would draw or erase.
  FSizingLineShown = !FSizingLineShown;
}

// --- Expand-button images -----------------------------------------------------------------------------

void TCustomdxTreeList::BuildButtonImages() {
  for (bool collapsed : {true, false}) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(12, 12);
    HDC dc = bitmap->Canvas()->Handle();
    RECT r{0, 0, 12, 12};
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
    InflateRect(&r, -1, -1);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
    RECT inside{r.left, r.top, r.right - 1, r.bottom - 1};
    FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
    // The right and bottom edges are exclusive: the bar covers x 3 to 7 at y 5. For a collapsed
    // node the upright one covers y 3 to 7 at x 5, so they cross at (5, 5) and form a plus.
    RECT bar{3, 5, 8, 6};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNTEXT));
    if (collapsed) {
      RECT vertical{5, 3, 6, 8};
      FillRect(dc, &vertical, GetSysColorBrush(COLOR_BTNTEXT));
    }
    (collapsed ? FCollapsedButton : FExpandedButton) = std::move(bitmap);
  }
}

void TCustomdxTreeList::CMSysColorChange(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  // The system colours are painted into the bitmaps, so repainting alone would keep showing the
  // old ones.
  BuildButtonImages();
  Invalidate();
}

}  // namespace tarnel::treelist
