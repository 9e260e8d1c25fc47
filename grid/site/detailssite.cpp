// The details site, its tabs and their painters.
#include "grid/site/detailssite.h"

#include <algorithm>
#include <climits>

#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/framework/customgridview.h"
#include "grid/hittest/gridhittest.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Lays out, hit-tests and paints the area that shows a grid level's detail view, with an optional
// row of tabs for its visible child levels on the left or top. A site view info owns the tab row,
// which owns its tabs; the active view is merely remembered and dropped when it is freed. Sizes
// are measured first, then Calculate places site, row, tabs and view in that order, and hit tests
// and painting rely on the resulting bounds. Painters are short-lived objects created through
// class references for one Paint call. The left and top variants share one layout routine and
// differ in which axis counts as length and which as thickness.
IMPLEMENT_CLASS(TcxCustomGridDetailsSiteViewInfo)
IMPLEMENT_CLASS(TcxCustomGridDetailsSiteTabsViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteLeftTabsViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteTopTabsViewInfo)
IMPLEMENT_CLASS(TcxCustomGridDetailsSiteTabViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteLeftTabViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteTopTabViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsSiteTabPainter)
IMPLEMENT_CLASS(TcxGridDetailsSiteTabsPainter)
IMPLEMENT_CLASS(TcxGridDetailsSitePainter)

TcxCustomGridDetailsSiteTabViewInfo* TcxGridDetailsSiteTabMeta::CreateTab(TcxCustomGridDetailsSiteTabsViewInfo* tabs,
                                                                          TcxGridLevel* level) const {
  return new TcxCustomGridDetailsSiteTabViewInfo(tabs, level);
}

TcxGridDetailsSiteTabsPainter*
TcxGridDetailsSiteTabsPainterMeta::CreatePainter(TcxCanvas* canvas,
                                                 TcxCustomGridDetailsSiteTabsViewInfo* viewInfo) const {
  // The caller owns the new painter; the row's Paint holds it in a unique_ptr for the length of
  // one call.
  return new TcxGridDetailsSiteTabsPainter(canvas, viewInfo);
}

TcxGridDetailsSitePainter*
TcxGridDetailsSitePainterMeta::CreatePainter(TcxCanvas* canvas, TcxCustomGridDetailsSiteViewInfo* viewInfo) const {
  return new TcxGridDetailsSitePainter(canvas, viewInfo);
}

// --- TcxCustomGridDetailsSiteViewInfo ----------------------------------------------------------------

TcxCustomGridDetailsSiteViewInfo::TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* level)
    : TcxComponent(nullptr), FLevel(level) {
  // During construction virtual calls resolve to this class, so the first row comes from this
  // class's GetTabsViewInfoClass even if a descendant overrides it.
  CreateTabs();
}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo() {
  // Only this class's part still exists: the descendant's overrides are
  // gone, so the detail view's site is hidden directly.
  if (HasActiveGridView()) FActiveGridView->ViewInfo()->UpdateSiteVisibility(false);
  // Withdraws the free notification, so the view keeps no reference to a component that is going
  // away.
  SetRememberedView(nullptr);
  // The tabs point back to this object, so they are destroyed while its members still exist.
  FTabsViewInfo.reset();
}

// Builds the tab row for the current tabs position, replacing an existing one. The old row goes
// first, so with no tabs class, or after the exception below, the site simply has no row, and the
// other methods test FTabsViewInfo for that.
void TcxCustomGridDetailsSiteViewInfo::CreateTabs() {
  FTabsViewInfo.reset();
  TClass cls = GetTabsViewInfoClass();
  if (!cls) return;
  // The row's constructor creates its tabs right here, while FTabsViewInfo is still empty; code
  // run from it cannot reach the row through the site.
  TObject* object = cls->NewInstanceWith(this);
  auto* tabs = dynamic_cast<TcxCustomGridDetailsSiteTabsViewInfo*>(object);
  if (!tabs) {
    // Nothing owns the object yet, so it must be freed before the throw or it would leak.
    delete object;
    throw EInvalidOperation(ClassName() + ": " + cls->ClassName() + " is no tabs class");
  }
  FTabsViewInfo.reset(tabs);
}

// The one place that changes FActiveGridView, apart from Notification. It keeps the free
// notification paired with the pointer: the old view is unregistered before the new one is
// registered, and setting the same view again does nothing.
void TcxCustomGridDetailsSiteViewInfo::SetRememberedView(TcxCustomGridView* view) {
  if (FActiveGridView == view) return;
  if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
  FActiveGridView = view;
  if (FActiveGridView) FActiveGridView->FreeNotification(this);
}

void TcxCustomGridDetailsSiteViewInfo::Notification(TComponent* component, TOperation operation) {
  TcxComponent::Notification(component, operation);
  // The view is already being removed, so the pointer is just cleared, without going through
  // SetRememberedView to unregister from it.
  if (operation == opRemove && component == FActiveGridView) FActiveGridView = nullptr;
}

// Returns the height the site gets and stores in NormalHeight the height it would like. For
// example, a view that reports 500 and not fully visible, with 20 of non-client height, no tabs
// and a maximum of 300, yields 300 with a NormalHeight of 520.
int TcxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  int height = 0;
  // Passed to the view by reference, which may clear it; with no view the site counts as fully
  // visible.
  FullyVisible = true;
  if (TcxCustomGridView* view = GetActiveGridView())
    view->ViewInfo()->CalculateHeight(GetMaxDetailSize().Y, height, FullyVisible);
  else
    height = GetEmptyClientHeight();
  height += GetNonClientHeight();
  // Must come before the limits below, so that a left tab row can raise the height but not past
  // the maximum.
  if (FTabsViewInfo) FTabsViewInfo->AdjustHeight(height);
  NormalHeight = std::min(height, GetMaxNormalHeight());
  // Content that fits takes its own height, cut to the maximum and never negative; content that
  // does not fit takes the whole maximum.
  if (FullyVisible)
    height = std::max(0, std::min(height, GetMaxHeight()));
  else
    height = GetMaxHeight();
  // Keeps NormalHeight from falling below the returned height. With content cut off at a measured
  // 280 and a maximum of 300, both end up as 300.
  NormalHeight = std::max(NormalHeight, height);
  return height;
}

int TcxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  int width = 0;
  if (TcxCustomGridView* view = GetActiveGridView())
    view->ViewInfo()->CalculateWidth(GetMaxDetailSize().X, width);
  else
    width = GetEmptyClientWidth();
  width += GetNonClientWidth();
  if (FTabsViewInfo) FTabsViewInfo->AdjustWidth(width);
  width = std::max(width, GetMinWidth());
  // The maximum is applied last and so wins over the minimum: a width of 50 with a minimum of 80
  // and a maximum of 60 gives 60.
  return std::min(width, GetMaxWidth());
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBackgroundColor() {
  TcxGridControl* grid = FLevel->Control();
  return grid ? grid->Color() : clBtnFace;
}

// Starts from the site's Bounds, lets the tab row take its share, then takes the frame off all
// four sides. The frame therefore surrounds the detail view and not the tabs. The result is
// meaningful once Calculate has set Bounds.
void TcxCustomGridDetailsSiteViewInfo::GetClientBounds(TRect& r) {
  r = Bounds;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(r);
  InflateRect(r, -GetFrameWidth(), -GetFrameWidth());
}

TColor TcxCustomGridDetailsSiteViewInfo::GetFrameColor() { return FLevel->Options()->GetDetailFrameColor(); }
int TcxCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel->Options()->DetailFrameWidth(); }
int TcxCustomGridDetailsSiteViewInfo::GetMaxNormalHeight() { return INT_MAX; }

TcxGridDetailsSitePainterClass TcxCustomGridDetailsSiteViewInfo::GetPainterClass() {
  return &TcxGridDetailsSitePainter::StaticClass();
}

TClass TcxCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  switch (FLevel->Options()->DetailTabsPosition()) {
  case dtpLeft: return &TcxGridDetailsSiteLeftTabsViewInfo::StaticClass();
  case dtpTop: return &TcxGridDetailsSiteTopTabsViewInfo::StaticClass();
  // Any other position means no tab row at all; CreateTabs then leaves FTabsViewInfo empty.
  default: return nullptr;
  }
}

// Tests the remembered view without looking one up, which suits the destructor and visibility
// changes. A view that is being destroyed counts as absent although the pointer is still set.
bool TcxCustomGridDetailsSiteViewInfo::HasActiveGridView() {
  return FActiveGridView && !FActiveGridView->IsDestroying();
}

// Looks the view up on first use and then keeps it until it is freed or replaced, so
// GetActiveGridViewValue is not asked again while a view is remembered. Returns null when there is
// none or it is being destroyed.
TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::GetActiveGridView() {
  if (!FActiveGridView) SetRememberedView(GetActiveGridViewValue());
  return HasActiveGridView() ? FActiveGridView : nullptr;
}

void TcxCustomGridDetailsSiteViewInfo::Calculate(int leftBound, int topBound) {
  // Bounds must be set before the rest, since both the tab row and GetClientBounds start from it.
  Bounds = TRect{leftBound, topBound, leftBound + GetWidth(), topBound + GetHeight()};
  if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
  if (TcxCustomGridView* view = GetActiveGridView()) {
    TRect client;
    GetClientBounds(client);
    view->ViewInfo()->Calculate(client);
  }
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& p) {
  // Tabs are asked first, so a point on a tab never reaches the view.
  if (FTabsViewInfo)
    if (TcxCustomGridHitTest* hitTest = FTabsViewInfo->GetHitTest(p)) return hitTest;
  if (TcxCustomGridView* view = GetActiveGridView()) {
    TcxGridSite* site = view->GetSite();
    // The view works in the coordinates of its own site window, so the point is shifted: (120, 90)
    // with the site at (100, 60) becomes (20, 30).
    return view->ViewInfo()->GetHitTest(TPoint{p.X - site->Left(), p.Y - site->Top()});
  }
  return nullptr;
}

void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool visible) {
  // Uses HasActiveGridView so that a mere visibility change does not fetch and remember a view.
  if (HasActiveGridView()) FActiveGridView->ViewInfo()->UpdateSiteVisibility(visible);
}

int TcxCustomGridDetailsSiteViewInfo::GetClientHeight() {
  TRect r;
  GetClientBounds(r);
  return r.Height();
}

int TcxCustomGridDetailsSiteViewInfo::GetClientWidth() {
  TRect r;
  GetClientBounds(r);
  return r.Width();
}

// Measured on an empty rectangle rather than as height less client
// height: the height itself is computed from these.
int TcxCustomGridDetailsSiteViewInfo::GetNonClientHeight() {
  TRect r;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(r);
  // After the adjustment Top is the space the tabs take above the client area. With 27 there and a
  // frame of 1, the result is 29.
  return r.Top + 2 * GetFrameWidth();
}

int TcxCustomGridDetailsSiteViewInfo::GetNonClientWidth() {
  TRect r;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(r);
  return r.Left + 2 * GetFrameWidth();
}

// Grows the client area back by the frame width, which gives the frame's outer edge without the
// tab row.
TRect TcxCustomGridDetailsSiteViewInfo::GetFrameBounds() {
  TRect r;
  GetClientBounds(r);
  InflateRect(r, GetFrameWidth(), GetFrameWidth());
  return r;
}

void TcxCustomGridDetailsSiteViewInfo::Paint(TcxCanvas* canvas) {
  std::unique_ptr<TcxGridDetailsSitePainter> painter(GetPainterClass()->CreatePainter(canvas, this));
  painter->Paint();
}

// --- TcxCustomGridDetailsSiteTabsViewInfo ------------------------------------------------------------

TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo(
    TcxCustomGridDetailsSiteViewInfo* siteViewInfo)
    : FSiteViewInfo(siteViewInfo) {}

TcxCustomGridDetailsSiteTabsViewInfo::~TcxCustomGridDetailsSiteTabsViewInfo() {
  // The row owns its tabs through raw pointers, so they are deleted here.
  for (TcxCustomGridDetailsSiteTabViewInfo* tab : FItems) delete tab;
}

// Adds one tab per visible child level, in order; tabs later find their neighbours by that
// position. It appends without clearing, so it must run once per row. The left and top
// constructors call it because the base constructor could not yet reach their GetTabClass.
void TcxCustomGridDetailsSiteTabsViewInfo::CreateItems() {
  TcxGridLevel* level = Level();
  TcxGridDetailsSiteTabClass cls = GetTabClass();
  for (int i = 0; i < level->VisibleCount(); ++i) FItems.push_back(cls->CreateTab(this, level->VisibleItems(i)));
}

int TcxCustomGridDetailsSiteTabsViewInfo::Height() {
  // A negative value means not measured yet; the result is kept, so later calls do not measure the
  // tabs again.
  if (FHeight < 0) FHeight = CalculateHeight();
  return FHeight;
}

int TcxCustomGridDetailsSiteTabsViewInfo::Width() {
  if (FWidth < 0) FWidth = CalculateWidth();
  return FWidth;
}

// Size of the row along its direction: the tab lengths plus 4, of which 2 is the gap Calculate
// leaves before the first tab. Tabs of 60 and 50 give 114.
int TcxCustomGridDetailsSiteTabsViewInfo::LengthSum() {
  int result = 4;
  for (TcxCustomGridDetailsSiteTabViewInfo* tab : FItems) result += GetTabLength(tab);
  return result;
}

// Size across the row. With two or more tabs, room is added for the active one to stand out.
// Thicknesses of 18 and 20 with an offset of 2 give 22, plus 5 makes 27; Calculate takes the same
// 5 off again to size the tabs.
int TcxCustomGridDetailsSiteTabsViewInfo::ThicknessSum() {
  int thickest = 0;
  for (TcxCustomGridDetailsSiteTabViewInfo* tab : FItems) thickest = std::max(thickest, GetTabThickness(tab));
  if (Count() >= 2) thickest += GetActiveTabOffset();
  return thickest + 5;
}

TColor TcxCustomGridDetailsSiteTabsViewInfo::GetBackgroundColor() {
  TcxStyleDrawParams params;
  Level()->Styles()->GetStyleParams(TcxGridLevelStyles::lsTabsBackground, nullptr, nullptr, params);
  return params.Color;
}

// By default length is height and thickness is width, as a vertical row needs; the top row swaps
// the two.
int TcxCustomGridDetailsSiteTabsViewInfo::GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* tab) {
  return tab->CalculateHeight();
}

int TcxCustomGridDetailsSiteTabsViewInfo::GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* tab) {
  return tab->CalculateWidth();
}

TcxGridDetailsSiteTabsPainterClass TcxCustomGridDetailsSiteTabsViewInfo::GetPainterClass() {
  return &TcxGridDetailsSiteTabsPainter::StaticClass();
}

// Places the tabs one after another from a 2 pixel margin. Bounds is the whole site rectangle at
// this point; the left and top versions cut it down to the row afterwards.
void TcxCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& r) {
  Bounds = r;
  bool vertical = IsVertical();
  int x = Bounds.Left + 2;
  int y = Bounds.Top + 2;
  // An active tab is longer by one border at each end. Starting a leading active tab one border
  // earlier absorbs the first of these, so the tabs after it keep their place.
  if (!FItems.empty() && FItems.front()->IsActive()) {
    if (vertical)
      y -= FItems.front()->GetBorderWidth(bTop);
    else
      x -= FItems.front()->GetBorderWidth(bLeft);
  }
  // Tabs begin 2 pixels in and are 5 thinner than the row, so they end 3 pixels before its far
  // edge and overlap the 4 pixel body strip by one.
  int thickness = (vertical ? Width() : Height()) - 5;
  for (TcxCustomGridDetailsSiteTabViewInfo* tab : FItems) {
    if (vertical) {
      // The -1 leaves the length for the tab to measure itself; its resulting Bounds then tell
      // where the next tab starts.
      tab->Calculate(x, y, thickness, -1);
      y += tab->Bounds.Height();
    } else {
      tab->Calculate(x, y, -1, thickness);
      x += tab->Bounds.Width();
    }
  }
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTest(const TPoint& p) {
  for (TcxCustomGridDetailsSiteTabViewInfo* tab : FItems)
    if (TcxCustomGridHitTest* hitTest = tab->GetHitTest(p)) return hitTest;
  return nullptr;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Paint(TcxCanvas* canvas) {
  std::unique_ptr<TcxGridDetailsSiteTabsPainter> painter(GetPainterClass()->CreatePainter(canvas, this));
  painter->Paint();
}

// --- Left and top tab rows ---------------------------------------------------------------------------

TcxGridDetailsSiteLeftTabsViewInfo::TcxGridDetailsSiteLeftTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* siteViewInfo)
    : TcxCustomGridDetailsSiteTabsViewInfo(siteViewInfo) {
  CreateItems();
}

// Makes the site at least tall enough for the whole column of tabs.
void TcxGridDetailsSiteLeftTabsViewInfo::AdjustHeight(int& height) { height = std::max(height, Height()); }

TcxGridDetailsSiteTabClass TcxGridDetailsSiteLeftTabsViewInfo::GetTabClass() {
  return &TcxGridDetailsSiteLeftTabViewInfo::StaticClass();
}

// The body is the 4 pixel strip on the side facing the detail view. It relies on Calculate having
// cut Bounds down to the row's own width.
void TcxGridDetailsSiteLeftTabsViewInfo::GetBodyBounds(TRect& r) {
  r = Bounds;
  r.Left = r.Right - 4;
}

void TcxGridDetailsSiteLeftTabsViewInfo::Calculate(const TRect& r) {
  TcxCustomGridDetailsSiteTabsViewInfo::Calculate(r);
  // Done after the base call, which resets Bounds to the whole site. Without it the row would
  // paint its background over the detail view's area.
  Bounds.Right = Bounds.Left + Width();
}

TcxGridDetailsSiteTopTabsViewInfo::TcxGridDetailsSiteTopTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* siteViewInfo)
    : TcxCustomGridDetailsSiteTabsViewInfo(siteViewInfo) {
  CreateItems();
}

void TcxGridDetailsSiteTopTabsViewInfo::AdjustWidth(int& width) { width = std::max(width, Width()); }

TcxGridDetailsSiteTabClass TcxGridDetailsSiteTopTabsViewInfo::GetTabClass() {
  return &TcxGridDetailsSiteTopTabViewInfo::StaticClass();
}

int TcxGridDetailsSiteTopTabsViewInfo::GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* tab) {
  return tab->CalculateWidth();
}

int TcxGridDetailsSiteTopTabsViewInfo::GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* tab) {
  return tab->CalculateHeight();
}

void TcxGridDetailsSiteTopTabsViewInfo::GetBodyBounds(TRect& r) {
  r = Bounds;
  r.Top = r.Bottom - 4;
}

void TcxGridDetailsSiteTopTabsViewInfo::Calculate(const TRect& r) {
  TcxCustomGridDetailsSiteTabsViewInfo::Calculate(r);
  // As in the left row, Bounds shrinks to the row itself once the tabs are placed.
  Bounds.Bottom = Bounds.Top + Height();
}

// --- TcxCustomGridDetailsSiteTabViewInfo -------------------------------------------------------------

TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo(TcxCustomGridDetailsSiteTabsViewInfo* tabs,
                                                                         TcxGridLevel* level)
    : FTabsViewInfo(tabs), FLevel(level), FIndex(level->VisibleIndex()) {}

// The active tab is shown as pressed whatever its mouse state; the others show their own state.
TcxGridCellState TcxCustomGridDetailsSiteTabViewInfo::GetActualState() {
  return IsActive() ? gcsPressed : State();
}

int TcxCustomGridDetailsSiteTabViewInfo::CalculateHeight() { return CalculateTextHeight(); }
// The 10 extra pixels are the margins of 5 that GetTextAreaBounds takes off each side; change the
// two together.
int TcxCustomGridDetailsSiteTabViewInfo::CalculateWidth() { return CalculateTextWidth() + 10; }

// The side is ignored: all four borders have the same width, given by the look and feel.
int TcxCustomGridDetailsSiteTabViewInfo::GetBorderWidth(TcxBorder) {
  return GetDetailsSiteViewInfo()->GetLookAndFeelPainter()->GetTabFrameWidth(IsVertical());
}

TcxCanvas* TcxCustomGridDetailsSiteTabViewInfo::GetCanvas() { return GetDetailsSiteViewInfo()->GetCanvas(); }

TClass TcxCustomGridDetailsSiteTabViewInfo::GetHitTestClass() {
  return &TcxGridDetailsSiteTabHitTest::StaticClass();
}

// A painter that draws whole tabs (a themed one) also hot-tracks them.
bool TcxCustomGridDetailsSiteTabViewInfo::HasMouseStates() {
  return GetDetailsSiteViewInfo()->GetLookAndFeelPainter()->PaintsTabs(IsVertical());
}

TcxCustomGridCellPainterClass TcxCustomGridDetailsSiteTabViewInfo::GetPainterClass() {
  return &TcxGridDetailsSiteTabPainter::StaticClass();
}

void TcxCustomGridDetailsSiteTabViewInfo::GetText(std::string& text) { text = GetCaption(); }

void TcxCustomGridDetailsSiteTabViewInfo::GetTextAreaBounds(TRect& r) {
  TcxCustomGridCellViewInfo::GetTextAreaBounds(r);
  r.Left += 5;
  r.Right -= 5;
}

void TcxCustomGridDetailsSiteTabViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  FTabsViewInfo->Level()->Styles()->GetTabParams(FLevel, params);
}

void TcxCustomGridDetailsSiteTabViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(hitTest);
  // The cast guards against a hit test of another class, which then gets no level; the site still
  // adds its own data below.
  if (auto* tabHitTest = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(hitTest)) tabHitTest->Level = FLevel;
  GetDetailsSiteViewInfo()->InitTabHitTest(hitTest);
}

// A press with any button activates the tab's level and is reported as handled, whatever the base
// method returns.
bool TcxCustomGridDetailsSiteTabViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button,
                                                    TShiftState shift) {
  TcxCustomGridCellViewInfo::MouseDown(hitTest, button, shift);
  GetDetailsSiteViewInfo()->SetActiveLevel(FLevel);
  return true;
}

bool TcxCustomGridDetailsSiteTabViewInfo::IsActive() { return GetDetailsSiteViewInfo()->GetActiveLevel() == FLevel; }

std::string TcxCustomGridDetailsSiteTabViewInfo::GetCaption() { return FLevel->Caption(); }

// The row makes one tab per visible child level in order, so a tab's
// place in the row is its level's visible index.
bool TcxCustomGridDetailsSiteTabViewInfo::IsPrevTabInactive() {
  return FIndex == 0 || !FTabsViewInfo->Items(FIndex - 1)->IsActive();
}

// A missing neighbour counts as inactive, so the tabs at either end keep their outer border.
bool TcxCustomGridDetailsSiteTabViewInfo::IsNextTabInactive() {
  return FIndex >= FTabsViewInfo->Count() - 1 || !FTabsViewInfo->Items(FIndex + 1)->IsActive();
}

// --- Left and top tabs -------------------------------------------------------------------------------

int TcxGridDetailsSiteLeftTabViewInfo::CalculateHeight() {
  int result = TcxCustomGridDetailsSiteTabViewInfo::CalculateHeight();
  // The active tab gets an extra border at both ends, which makes up for the ones its neighbours
  // leave out in GetBorders. With a border of 1 and three tabs of 40 before borders, the column is
  // 42+42+42 = 126 with none active and 41+44+41 = 126 with the middle one active.
  if (IsActive()) result += GetBorderWidth(bTop) + GetBorderWidth(bBottom);
  return result + GetBorderWidthIfBordered(bTop) + GetBorderWidthIfBordered(bBottom);
}

int TcxGridDetailsSiteLeftTabViewInfo::CalculateWidth() {
  return TcxCustomGridDetailsSiteTabViewInfo::CalculateWidth() + GetBorderWidth(bLeft) + GetBorderWidth(bRight);
}

// The active tab has no right border, so it opens into the body beside it. An inactive tab drops
// the border it would share with the active one, which draws that edge itself; two inactive
// neighbours both keep theirs.
TcxBorders TcxGridDetailsSiteLeftTabViewInfo::GetBorders() {
  if (IsActive()) return {bLeft, bTop, bBottom};
  TcxBorders borders{bLeft, bRight};
  if (IsPrevTabInactive()) borders.Include(bTop);
  if (IsNextTabInactive()) borders.Include(bBottom);
  return borders;
}

// Inactive tabs are set back from the active one but end at the same right edge. With a left of 2,
// a width of 22 and an offset of 2, an inactive tab runs from 4 to 24 and the active one from 2 to
// 24. A width of -1 is passed on unchanged, since it asks for measuring.
void TcxGridDetailsSiteLeftTabViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  if (!IsActive()) {
    int offset = TabsViewInfo()->GetActiveTabOffset();
    leftBound += offset;
    if (width != -1) width -= offset;
  }
  TcxCustomGridDetailsSiteTabViewInfo::Calculate(leftBound, topBound, width, height);
}

int TcxGridDetailsSiteTopTabViewInfo::CalculateHeight() {
  // Both borders are counted even for the active tab, which draws no bottom one, so a tab's
  // thickness does not change when it is activated.
  return TcxCustomGridDetailsSiteTabViewInfo::CalculateHeight() + GetBorderWidth(bTop) + GetBorderWidth(bBottom);
}

int TcxGridDetailsSiteTopTabViewInfo::CalculateWidth() {
  int result = TcxCustomGridDetailsSiteTabViewInfo::CalculateWidth();
  if (IsActive()) result += GetBorderWidth(bLeft) + GetBorderWidth(bRight);
  return result + GetBorderWidthIfBordered(bLeft) + GetBorderWidthIfBordered(bRight);
}

// The left tab's rule turned by a quarter: the active tab is open at the bottom, and inactive tabs
// omit the side that touches it.
TcxBorders TcxGridDetailsSiteTopTabViewInfo::GetBorders() {
  if (IsActive()) return {bLeft, bTop, bRight};
  TcxBorders borders{bTop, bBottom};
  if (IsPrevTabInactive()) borders.Include(bLeft);
  if (IsNextTabInactive()) borders.Include(bRight);
  return borders;
}

void TcxGridDetailsSiteTopTabViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  if (!IsActive()) {
    int offset = TabsViewInfo()->GetActiveTabOffset();
    // Moves the top down and takes the same amount off the height, so the bottom edges of all tabs
    // stay in line.
    topBound += offset;
    if (height != -1) height -= offset;
  }
  TcxCustomGridDetailsSiteTabViewInfo::Calculate(leftBound, topBound, width, height);
}

// --- Painters ----------------------------------------------------------------------------------------

TcxCustomGridDetailsSiteTabViewInfo* TcxGridDetailsSiteTabPainter::Tab() const {
  return static_cast<TcxCustomGridDetailsSiteTabViewInfo*>(ViewInfo());
}

void TcxGridDetailsSiteTabPainter::DrawBorder(TcxBorder side) {
  TcxCustomGridDetailsSiteTabViewInfo* tab = Tab();
  TRect r;
  tab->GetBorderBounds(side, r);
  tab->GetDetailsSiteViewInfo()->GetLookAndFeelPainter()->PaintTabFrame(Canvas(), r, side, tab->Borders,
                                                                        tab->IsVertical());
}

void TcxGridDetailsSiteTabPainter::DrawContent() {
  TcxCustomGridDetailsSiteTabViewInfo* tab = Tab();
  TcxCustomLookAndFeelPainterClass painter = tab->GetDetailsSiteViewInfo()->GetLookAndFeelPainter();
  // A look and feel that paints whole tabs receives bounds, borders, text and state in one call;
  // otherwise the ordinary cell painting is used.
  if (painter->PaintsTabs(tab->IsVertical())) {
    painter->PaintTab(Canvas(), tab->Bounds, tab->Borders, tab->Text, GridCellStateToButtonState(tab->GetActualState()),
                      tab->IsVertical(), tab->Params.Font, tab->Params.TextColor, tab->Params.Color);
  } else {
    TcxCustomGridCellPainter::DrawContent();
  }
}

void TcxGridDetailsSiteTabsPainter::DrawBackground() {
  FCanvas->SetBrushColor(FViewInfo->GetBackgroundColor());
  FCanvas->FillRect(FViewInfo->Bounds);
}

void TcxGridDetailsSiteTabsPainter::DrawTabs() {
  for (int i = 0; i < FViewInfo->Count(); ++i) FViewInfo->Items(i)->Paint(FCanvas);
}

void TcxGridDetailsSiteTabsPainter::DrawBody() {
  TRect r;
  FViewInfo->GetBodyBounds(r);
  FViewInfo->SiteViewInfo()->GetLookAndFeelPainter()->PaintTabsBackground(FCanvas, r, FViewInfo->GetBodyBorders(),
                                                                           FViewInfo->IsVertical());
}

// The order matters: the tabs overlap the body strip by a pixel and must come last, so that the
// active tab covers the strip's edge and appears joined to it.
void TcxGridDetailsSiteTabsPainter::DoPaint() {
  DrawBackground();
  DrawBody();
  DrawTabs();
}

void TcxGridDetailsSiteTabsPainter::Paint() {
  TcxRegion* saved = FCanvas->GetClipRegion();
  // The guard puts the old clipping back even if painting throws, so the caller can go on drawing
  // outside the row.
  auto restore = TScopeExit([&] { FCanvas->SetClipRegion(saved, rcmCopy, true); });
  FCanvas->IntersectClipRect(FViewInfo->Bounds);
  DoPaint();
}

void TcxGridDetailsSitePainter::DrawBackground() {
  TRect r;
  // Fills the client area alone, leaving the frame and tabs already drawn around it untouched.
  FViewInfo->GetClientBounds(r);
  FCanvas->SetBrushColor(FViewInfo->GetBackgroundColor());
  FCanvas->FillRect(r);
}

void TcxGridDetailsSitePainter::DrawFrame() {
  FCanvas->FrameRect(FViewInfo->GetFrameBounds(), FViewInfo->GetFrameColor(), FViewInfo->GetFrameWidth());
}

void TcxGridDetailsSitePainter::DrawTabs() {
  if (TcxCustomGridDetailsSiteTabsViewInfo* tabs = FViewInfo->TabsViewInfo()) tabs->Paint(FCanvas);
}

void TcxGridDetailsSitePainter::Paint() {
  if (FViewInfo->GetFrameWidth() > 0) DrawFrame();
  DrawTabs();
  DrawBackground();
  // Takes the finished site out of the clip region, so later drawing on this canvas cannot paint
  // over it. It has to stay last, or the site's own drawing would be clipped away too.
  FCanvas->ExcludeClipRect(FViewInfo->Bounds);
}

}  // namespace tarnel::grid
