// The view info, its cache and the view painter.
#include "grid/viewinfo/gridviewinfo.h"

#include <algorithm>

#include "grid/control/gridcontrol.h"
#include "grid/hittest/gridhittest.h"
#include "grid/options/gridoptions.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/cellviewinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Lays a grid view out inside its site window and paints it. Calculate sizes the site, takes the
// site's client area as Bounds, lets CalculateContent place the contents, then updates the scroll
// bars and the site's visibility. The cache keeps layout items by record index and passes a reset
// on to the master views' caches. The painter starts from a region covering Bounds, takes out the
// rectangles reported to it, and fills what remains as background. The site is null until
// EnsureViewInfos has run, and the layout and measuring code uses it without a check.
IMPLEMENT_CLASS(TcxCustomGridViewInfo)
IMPLEMENT_CLASS(TcxCustomGridViewInfoCacheItem)
IMPLEMENT_CLASS(TcxCustomGridViewInfoCache)
IMPLEMENT_CLASS(TcxCustomGridPainter)
IMPLEMENT_CLASS(TcxCustomGridViewData)

// --- TcxCustomGridViewInfo ----------------------------------------------------------------------------------

TcxCustomGridViewInfo::TcxCustomGridViewInfo(TcxCustomGridView* gridView) : TcxGridViewHandler(gridView) {}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo() {
  // Virtual calls no longer reach a descendant from here, so this one covers just the case where
  // the descendant's destructor did not make it; after an earlier call it does nothing.
  BeforeDestruction();
  delete FSite;
}

void TcxCustomGridViewInfo::EnsureViewInfos() {
  if (FViewInfosCreated) return;
  // Set before the site is made, so a call that comes back here during creation returns at once.
  FViewInfosCreated = true;
  TClass cls = GetSiteClass();
  TObject* object = cls->NewInstanceWith(this);
  // The cast gives null when GetSiteClass names a class that is not a site; the object is then
  // freed before the error is raised.
  FSite = dynamic_cast<TcxGridSite*>(object);
  if (!FSite) {
    delete object;
    throw EInvalidOperation(Format("%s: %s is no site class", {ClassName(), cls->ClassName()}));
  }
  CreateViewInfos();
}

void TcxCustomGridViewInfo::BeforeDestruction() {
  if (FViewInfosDestroyed || !FViewInfosCreated) return;
  FViewInfosDestroyed = true;
  DestroyViewInfos(false);
}

void TcxCustomGridViewInfo::RecreateViewInfos() {
  // The site itself is kept; the assigned client bounds go, so GetClientBounds falls back to the
  // default until SetClientBounds is called again.
  FClientBoundsAssigned = false;
  DestroyViewInfos(true);
  CreateViewInfos();
}

TClass TcxCustomGridViewInfo::GetSiteClass() { return &TcxGridSite::StaticClass(); }

void TcxCustomGridViewInfo::AfterCalculating() {
  if (!IsInternalUseChain()) Controller()->UpdateScrollBars();
}

void TcxCustomGridViewInfo::GetHeight(int maxHeight, int& height, bool& fullyVisible) { AddScrollBarHeight(height); }

void TcxCustomGridViewInfo::GetWidth(int maxWidth, int& width) {
  if (FSite->GetVScrollBarVisible()) width += FSite->VScrollBar()->Width();
  // The cap comes after the scroll bar is added: a width of 300 plus a bar of 17 with a maximum of
  // 310 gives 310.
  if (width > maxWidth) width = maxWidth;
}

TBitmap* TcxCustomGridViewInfo::GetBackgroundBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(0); }

TColor TcxCustomGridViewInfo::GetBackgroundColor() {
  TcxStyleDrawParams params;
  GridView()->Styles()->GetStyleParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, params);
  return params.Color;
}

void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest)) viewHitTest->GridView = GridView();
}

TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(const TPoint& p) {
  auto* hitTest = GetSharedHitTest<TcxGridViewNoneHitTest>(p);
  hitTest->ViewInfo = nullptr;
  InitHitTest(hitTest);
  return hitTest;
}

TcxCanvas* TcxCustomGridViewInfo::GetCanvas() { return FSite->GetActiveCanvas(); }

TRect TcxCustomGridViewInfo::GetClientBounds() {
  if (FClientBoundsAssigned) return FClientBounds;
  TRect r;
  GetDefaultClientBounds(r);
  return r;
}

void TcxCustomGridViewInfo::SetClientBounds(const TRect& r) {
  FClientBounds = r;
  FClientBoundsAssigned = true;
}

// Climbs the masters recursively, so a detail view counts as internal when a view above it does,
// even if its own flag is off.
bool TcxCustomGridViewInfo::IsInternalUseChain() {
  if (IsInternalUse()) return true;
  TcxCustomGridView* master = GridView()->GetMasterGridView();
  return master && master->ViewInfo()->IsInternalUseChain();
}

TWinControl* TcxCustomGridViewInfo::GetSiteParent() {
  if (TcxCustomGridView* master = GridView()->GetMasterGridView()) return master->GetSite();
  return Control();
}

void TcxCustomGridViewInfo::UpdateMousePos() {
  // A parked site lies away from its real place, so converting the cursor against it would give a
  // wrong point; the last position stays.
  if (FSite->IsParked()) return;
  TcxGridControl* grid = Control();
  if (FSite->HandleAllocated() && !(grid && grid->IsDesigning())) {
    POINT p;
    ::GetCursorPos(&p);
    MousePos = FSite->ScreenToClient(TPoint{p.x, p.y});
  } else {
    MousePos = TPoint{INT_MAX, INT_MAX};
  }
}

void TcxCustomGridViewInfo::UpdateSiteVisibility(bool checkVisible) {
  if (IsInternalUseChain() || FIsCalculatingSize) return;
  // The earlier value is restored rather than false, so a nested call does not clear the flag for
  // the outer one. While it is set, the default CanHandleSizeChange refuses size changes caused by
  // moving the site.
  bool nested = FIsUpdatingSite;
  FIsUpdatingSite = true;
  auto done = TScopeExit([&] { FIsUpdatingSite = nested; });
  UpdateSite(checkVisible && GridView()->IsVisible());
}

void TcxCustomGridViewInfo::UpdateSite(bool visible) {
  UpdateMousePos();
  if (visible) {
    // Brings a parked site back to its place; a site that was hidden by losing its parent needs
    // just the parent again.
    if (FSite->IsParked()) FSite->SetLeft(Bounds.Left);
    FSite->SetParent(GetSiteParent());
    return;
  }
  TcxGridControl* grid = Control();
  // Hiding normally takes the parent away, which would also take the focus from the site. If the
  // focus is in this site or in the site of a focused detail below this view, the site is moved
  // out of sight instead and keeps its parent.
  bool keepsFocus = false;
  if (grid && !GridView()->IsDestroying() && FSite->HandleAllocated()) {
    keepsFocus = FSite->Focused();
    TcxCustomGridView* focusedView = grid->FocusedView();
    if (!keepsFocus && focusedView && focusedView != GridView() && focusedView->HasAsMaster(GridView()))
      keepsFocus = focusedView->GetSite()->HandleAllocated() && focusedView->GetSite()->Focused();
  }
  if (keepsFocus)
    FSite->SetLeft(cxGridParkedLeft);
  else
    FSite->SetParent(nullptr);
}

// A given font stays set on the canvas afterwards; null measures with the font already there. The
// sample text has a capital and a descender, so it spans the line's usual extent.
int TcxCustomGridViewInfo::GetFontHeight(TFont* font) {
  TcxCanvas* canvas = GetCanvas();
  if (font) canvas->SetFont(font);
  return canvas->TextHeight("Qq");
}

void TcxCustomGridViewInfo::AddScrollBarHeight(int& height) {
  if (FSite->GetHScrollBarVisible()) height += FSite->HScrollBar()->Height();
}

void TcxCustomGridViewInfo::CalculateHeight(int maxHeight, int& height, bool& fullyVisible) {
  bool nested = FIsCalculatingSize;
  // Makes UpdateSiteVisibility return early, so measuring does not show or hide the site. The
  // scope exit restores the flag even when GetHeight throws.
  FIsCalculatingSize = true;
  auto done = TScopeExit([&] { FIsCalculatingSize = nested; });
  GetHeight(maxHeight, height, fullyVisible);
}

void TcxCustomGridViewInfo::CalculateWidth(int maxWidth, int& width) {
  bool nested = FIsCalculatingSize;
  FIsCalculatingSize = true;
  auto done = TScopeExit([&] { FIsCalculatingSize = nested; });
  GetWidth(maxWidth, width);
}

void TcxCustomGridViewInfo::Calculate(const TRect& bounds) {
  if (FIsCalculating) return;
  // Raised before the content is laid out, so cells made or laid out in this pass see the new
  // count and can tell older layouts apart.
  ++FLayoutCount;
  BeforeCalculating();
  FIsCalculating = true;
  auto finish = [this] {
    // Cleared before AfterCalculating, because a layout requested from there would otherwise be
    // dropped by the check at the top.
    FIsCalculating = false;
    AfterCalculating();
    UpdateSiteVisibility(true);
  };
  try {
    // Setting bounds on a parked site would move it back into view.
    if (!FSite->IsParked()) FSite->SetBoundsRect(bounds);
    TRect client = FSite->GetClientBounds();
    // Bounds comes from the site's client area, not from the rectangle passed in.
    Bounds = client;
    CalculateContent();
  } catch (...) {
    // The finishing steps lay the view out again (the scroll bars count
    // its rows) and so may fail the same way: their failure is dropped so
    // that the first one reaches the caller instead of ending the program.
    try {
      finish();
    } catch (...) {
    }
    // The inner handler has ended by now, so this rethrows the layout's own exception.
    throw;
  }
  finish();
}

void TcxCustomGridViewInfo::Recalculate() { Calculate(FSite->BoundsRect()); }

void TcxCustomGridViewInfo::AddWatchedCell(TcxCustomGridCellViewInfo* cell) { FWatchedCells.push_back(cell); }

void TcxCustomGridViewInfo::RemoveWatchedCell(TcxCustomGridCellViewInfo* cell) {
  auto it = std::find(FWatchedCells.begin(), FWatchedCells.end(), cell);
  if (it != FWatchedCells.end()) FWatchedCells.erase(it);
}

bool TcxCustomGridViewInfo::IsCellAlive(TcxCustomGridCellViewInfo* cell) const {
  // Compares addresses without reading the cell, so a cell that may have been deleted can be asked
  // about, provided it was removed from the list when it went.
  return std::find(FWatchedCells.begin(), FWatchedCells.end(), cell) != FWatchedCells.end();
}

// --- Cache ------------------------------------------------------------------------------------------------------

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCacheItemMeta::CreateItem(TcxCustomGridViewInfoCache* owner,
                                                                              int index) const {
  return new TcxCustomGridViewInfoCacheItem(owner, index);
}

TcxCustomGridViewInfoCache::~TcxCustomGridViewInfoCache() { Clear(); }

TClass TcxCustomGridViewInfoCache::GetItemClass() { return &TcxCustomGridViewInfoCacheItem::StaticClass(); }

void TcxCustomGridViewInfoCache::UnassignValues(bool keepMaster) {
  // Resetting an item may lead back to this cache through a detail view; the flag ends that loop.
  if (FUnassigning) return;
  FUnassigning = true;
  auto done = TScopeExit([this] { FUnassigning = false; });
  // A master item unassigns its detail's cache, never this one: the map
  // keeps still while it is walked.
  for (auto& [index, item] : FItems) item->UnassignValues(keepMaster);
  if (keepMaster) return;
  // Climbs from this view to the topmost master, resetting at each level the item of the row that
  // holds the detail. A row of -1 is passed over but the climb goes on, and the count is checked
  // first because GetItem raises an error outside its range.
  for (TcxCustomGridView* view = GridView(); view;) {
    TcxCustomGridView* master = view->GetMasterGridView();
    if (!master) break;
    int row = view->GetMasterGridRecordIndex();
    if (row != -1) {
      TcxCustomGridViewInfoCache* cache = master->ViewInfoCache();
      if (row < cache->GetCount()) cache->GetItem(row)->UnassignValues(false);
    }
    view = master;
  }
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::GetInternalItem(int index) const {
  auto it = FItems.find(index);
  return it == FItems.end() ? nullptr : it->second;
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::GetItem(int index) {
  if (index < 0 || index >= GetCount())
    throw EListError(Format("%s: item index %d out of range (0..%d)", {ClassName(), index, GetCount() - 1}));
  auto it = FItems.find(index);
  const bool made = it == FItems.end();
  if (made) it = FSpareNodes.Insert(FItems, index, nullptr);
  if (made) {
    // The cast is unchecked: an override of GetItemClass must return a class declared with the
    // cache item metaclass.
    auto cls = static_cast<const TcxCustomGridViewInfoCacheItemMeta*>(GetItemClass());
    try {
      it->second = cls->CreateItem(this, index);
    } catch (...) {
      // Takes the empty slot out again, since the loops over the items call through the pointer
      // without a null check.
      FItems.erase(it);
      throw;
    }
  }
  return it->second;
}

void TcxCustomGridViewInfoCache::SetCount(int value) {
  // Items are dropped even when the count stays the same, so none outlives a change of the
  // records; a negative count becomes 0.
  DeleteItems();
  FCount = std::max(value, 0);
}

void TcxCustomGridViewInfoCache::Clear() {
  DeleteItems();
  FCount = 0;
}

void TcxCustomGridViewInfoCache::DeleteItemsExcept(const std::function<bool(int index)>& keep) {
  for (auto it = FItems.begin(); it != FItems.end();) {
    if (keep(it->first)) {
      ++it;
    } else {
      delete it->second;
      // Erase finds the following entry before it extracts this one, so the loop can go on from
      // its result.
      it = FSpareNodes.Erase(FItems, it);
    }
  }
}

void TcxCustomGridViewInfoCache::DeleteItems() {
  for (auto& [index, item] : FItems) delete item;
  FItems.clear();
}

// --- Painter ----------------------------------------------------------------------------------------------------

TcxCustomGridPainter::~TcxCustomGridPainter() { delete FSavedClipRegion; }

TcxCanvas* TcxCustomGridPainter::GetCanvas() { return ViewInfo()->GetCanvas(); }

void TcxCustomGridPainter::Paint() {
  BeforePaint();
  PaintContent();
  AfterPaint();
}

void TcxCustomGridPainter::BeforePaint() {
  Controller()->BeforePaint();
  delete FSavedClipRegion;
  FSavedClipRegion = GetCanvas()->GetClipRegion();
  FBackgroundRegion = std::make_unique<TcxRegion>(ViewInfo()->Bounds);
  FPendingExclusion = TRect{};
}

void TcxCustomGridPainter::AfterPaint() {
  DrawBackground();
  if (FSavedClipRegion) {
    // The last argument hands the region over to the canvas, so the pointer is cleared without
    // deleting it.
    GetCanvas()->SetClipRegion(FSavedClipRegion, rcmCopy, true);
    FSavedClipRegion = nullptr;
  }
  Controller()->AfterPaint();
}

void TcxCustomGridPainter::DrawBackground() {
  TcxCanvas* canvas = GetCanvas();
  TcxCustomGridViewInfo* info = ViewInfo();
  if (!FBackgroundRegion) return;
  // The last run of rectangles is still waiting here; without this the background would be painted
  // over those cells.
  TakePendingExclusion();
  // Only the area no cell painted: the clip is narrowed to the region.
  canvas->SaveClipRegion();
  {
    auto restore = TScopeExit([canvas] { canvas->RestoreClipRegion(); });
    // Releasing the region leaves the member null, so a second DrawBackground or a later exclusion
    // does nothing until the next BeforePaint.
    canvas->SetClipRegion(FBackgroundRegion.release(), rcmIntersect, true);
    if (TBitmap* bitmap = info->GetBackgroundBitmap()) {
      canvas->TileBitmap(info->Bounds, bitmap);
    } else {
      canvas->GetBrush()->SetColor(info->GetBackgroundColor());
      canvas->FillRect(info->Bounds);
    }
  }
  // From here until AfterPaint restores the saved clip, drawing inside Bounds has no effect.
  canvas->ExcludeClipRect(info->Bounds);
}

void TcxCustomGridPainter::ExcludeFromBackground(const TRect& r) {
  if (!FBackgroundRegion || IsRectEmpty(r)) return;
  // Rows come one under another (and cells one beside another): a run of
  // them leaves the region as one rectangle, in one region call.
  TRect& run = FPendingExclusion;
  if (!IsRectEmpty(run)) {
    // Rectangles join when they share both sides and touch or overlap: (0,0,100,20) and
    // (0,20,100,40) become (0,0,100,40). One starting at 21 would leave a gap, so the run is taken
    // out first and a new one begins.
    if (r.Left == run.Left && r.Right == run.Right && r.Top <= run.Bottom && r.Bottom >= run.Top) {
      run.Top = std::min(run.Top, r.Top);
      run.Bottom = std::max(run.Bottom, r.Bottom);
      return;
    }
    if (r.Top == run.Top && r.Bottom == run.Bottom && r.Left <= run.Right && r.Right >= run.Left) {
      run.Left = std::min(run.Left, r.Left);
      run.Right = std::max(run.Right, r.Right);
      return;
    }
    TakePendingExclusion();
  }
  run = r;
}

void TcxCustomGridPainter::TakePendingExclusion() {
  if (IsRectEmpty(FPendingExclusion)) return;
  FBackgroundRegion->Combine(FPendingExclusion, rcmDifference);
  FPendingExclusion = TRect{};
}

void TcxCustomGridPainter::DrawFocusRect(const TRect& r, bool hideFocusRect) {
  TcxCanvas* canvas = GetCanvas();
  TcxGridControl* grid = Control();
  if (grid && grid->IsFocused()) {
    canvas->DrawFocusRect(r);
  } else if (!hideFocusRect) {
    canvas->InvertRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
    canvas->InvertRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
    // The sides leave out the first and last rows, as inverting a corner pixel twice would restore
    // it. For (0,0,10,5) the edges cover rows 0 and 4 and the sides rows 1 to 3.
    canvas->InvertRect(TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
    canvas->InvertRect(TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
  }
}

void TcxCustomGridPainter::Invalidate() {
  if (TcxGridSite* site = Site()) site->InvalidateRect(site->GetClientBounds(), false);
}

void TcxCustomGridPainter::Invalidate(const TRect& r) {
  if (TcxGridSite* site = Site()) site->InvalidateRect(r, false);
}

}  // namespace tarnel::grid
