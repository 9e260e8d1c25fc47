// Sizing a tool bar window for a given width or height, a floating window
// sized by its frame's edges, and its place written back into the bar.
#include "bars/toolbars/barcontrol.h"

#include <algorithm>
#include <functional>

#include "bars/toolbars/bar.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/toolbars/bardrag.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/manager/barmanager.h"
#include "bars/painters/itemcontrolpainter.h"
#include "platform/rtl/scopeexit.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// The edge a sized floating window may reach upwards: enough of the
// caption stays on screen to take it back.
constexpr int TopmostFloatingTop = -15;

// The size `measure` gives for the widest layout that reaches `target`
// across its lines: from one line, the lines get shorter while the bar
// stays short of it. Shortening below the longest line is the only step
// that can change the breaks, so each round asks for one pixel less than
// that. `vertical`: the lines run down (along is the height).
TSize ReachAcross(const std::function<TSize(int)>& measure, bool vertical, int target) {
  auto along = [vertical](TSize s) { return vertical ? s.cy : s.cx; };
  auto across = [vertical](TSize s) { return vertical ? s.cx : s.cy; };
  TSize size = measure(0);
  while (across(size) < target) {
    TSize next = measure(along(size) - 1);
    if (along(next) >= along(size)) break;
    size = next;
  }
  return size;
}
} // namespace

TSize TdxBarControl::GetSizeForWidth(int width) {
  if (!IsMultiLine() && !IsVertical()) return FitOneLine(width);
  if (!IsVertical()) return CalcSize(std::max(width, 1));
  return ReachAcross([this](int length) { return CalcSize(length); }, true, width);
}

TSize TdxBarControl::GetSizeForHeight(int height) {
  if (!IsMultiLine() && IsVertical()) return FitOneLine(height);
  if (IsVertical()) return CalcSize(std::max(height, 1));
  return ReachAcross([this](int length) { return CalcSize(length); }, false, height);
}

TSize TdxBarControl::FitOneLine(int length) {
  // Every visible item has its control, whatever the links show now.
  TSize whole = CalcSize(0);
  bool vertical = IsVertical();
  int wholeLength = vertical ? whole.cy : whole.cx;
  if (wholeLength <= length) {
    SetShownCount(-1);
    return whole;
  }
  // Room for the items: the length less the border, the caption buttons
  // and the mark (it shows once anything hides).
  TRect margins = NonClientMargins();
  int aroundItems = (vertical ? margins.Top + margins.Bottom : margins.Left + margins.Right) + EndReserve(false);
  if (FBar->ShowMark()) aroundItems += TdxBarItemControlPainterMeta::MarkSize;
  std::vector<TdxBarLineItem> items = MeasureItems();
  int used = 0;
  if (FitsRecentItems()) {
    SetShownCount(RecentFitCount(items, length - aroundItems, used));
  } else {
    // The leading items up to the first one (not the very first) that
    // passes the length.
    int gap = Painter()->GetSeparatorSize();
    for (size_t i = 0; i < items.size(); ++i) {
      int next = used + (i > 0 && items[i].BeginGroup ? gap : 0) + items[i].Length;
      if (i > 0 && next > length - aroundItems) break;
      used = next;
    }
  }
  // The window keeps to the size of the items shown; the next layout
  // places them.
  int along = std::max(GetMinLength(), used + aroundItems);
  return vertical ? TSize{whole.cx, along} : TSize{along, whole.cy};
}

TSize TdxBarControl::GetSizeForDockingStyle(TdxBarDockingStyle style, TdxDockControl* dock) {
  // Fitting a docked bar may change the links' shown count: it comes back
  // afterwards, and the items are placed by it again.
  TdxBarItemLinks* links = ItemLinks();
  int shownCount = links ? links->RecentItemCount() : -1;
  TScopeExit restore([this, links, shownCount] {
    if (!links || links->RecentItemCount() == shownCount) return;
    SetShownCount(shownCount);
    LayoutItems();
  });
  bool floating = style == dsNone;
  bool vertical = style == dsLeft || style == dsRight;
  if (!dock && !floating) dock = FBar->DockingStyle() == style ? FBar->RealDockControl() : nullptr;
  int borderAlong = vertical ? FBar->GetBorderHeight(style) : FBar->GetBorderWidth(style);
  int borderAcross = vertical ? FBar->GetBorderWidth(style) : FBar->GetBorderHeight(style);
  int dockLength = 0;
  if (dock && FBar->WholeRow()) dockLength = vertical ? dock->ClientHeight() : dock->ClientWidth();
  // The window's own state: measured as it will be laid out.
  if (floating && IsFloating()) {
    TRect margins = FloatingMargins();
    int widthLimit = FBar->FloatClientWidth() > 0 ? FBar->FloatClientWidth() + margins.Left + margins.Right : 0;
    TSize size = CalcSize(widthLimit);
    return TSize{std::max(size.cx, FBar->FloatClientWidth() + margins.Left + margins.Right),
                 std::max(size.cy, FBar->FloatClientHeight() + margins.Top + margins.Bottom)};
  }
  if (!floating && !IsFloating() && FBar->DockingStyle() == style) {
    int length = dockLength > 0 ? dockLength : GetMaxLength();
    TSize size = vertical ? GetSizeForHeight(length) : GetSizeForWidth(length);
    if (dockLength > 0) (vertical ? size.cy : size.cx) = dockLength;
    return size;
  }
  // Another state: the items measured as they are drawn there (turned
  // down a vertical bar that turns its captions, else lying).
  bool verticalNow = IsVertical();
  std::vector<TdxBarLineItem> items;
  {
    FMeasureDrawMode = vertical && FBar->RotateWhenVertical() ? 2 : 0;
    TScopeExit own([this] { FMeasureDrawMode = -1; });
    items = MeasureItems();
  }
  for (size_t i = 0; i < items.size(); ++i) {
    TSize size = verticalNow ? TSize{items[i].Thickness, items[i].Length} : TSize{items[i].Length, items[i].Thickness};
    items[i].Length = vertical ? size.cy : size.cx;
    items[i].Thickness = vertical ? size.cx : size.cy;
    items[i].MinLength = items[i].Length;
  }
  int gap = Painter()->GetSeparatorSize();
  TdxBarManager* m = BarManager();
  int across = vertical ? m->ButtonWidth() : m->ButtonHeight();
  int along = 0;
  TSize captions = CaptionButtonsSize();
  if (floating && FBar->FloatClientWidth() > 0 && !items.empty()) {
    TdxBarLineBreaks breaks =
        dxBarBreakLines(items, gap, FBar->FloatClientWidth(), dxBarLineMinimum(items), captions);
    along = breaks.Along;
    across = std::max(across, breaks.Across);
  } else {
    TdxBarLineBreaks line = dxBarOneLine(items, gap, across);
    along = line.Along;
    across = line.Across;
    along += vertical ? captions.cy : captions.cx;
  }
  if (floating) {
    along = std::max(along, FBar->FloatClientWidth());
    across = std::max(across, FBar->FloatClientHeight());
  } else if (FBar->ShowMark() && FBar->AllowQuickCustomizing() && Painter()->SupportsQuickCustomizing()) {
    along += TdxBarItemControlPainterMeta::MarkSize;
  }
  along += borderAlong;
  if (dockLength > 0) along = dockLength;
  across += borderAcross;
  return vertical ? TSize{across, along} : TSize{along, across};
}

void TdxBarControl::SizeFloating(int edge, RECT& rect) {
  if (!IsFloating() || !HandleAllocated()) return;
  // CalcSize measures the window, frame included.
  switch (edge) {
  case WMSZ_LEFT:
  case WMSZ_RIGHT: {
    TSize size = GetSizeForWidth(rect.right - rect.left);
    if (edge == WMSZ_LEFT) rect.left = rect.right - size.cx;
    else rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    break;
  }
  case WMSZ_TOP:
  case WMSZ_BOTTOM: {
    TSize size = GetSizeForHeight(rect.bottom - rect.top);
    rect.right = rect.left + size.cx;
    if (edge == WMSZ_TOP) rect.top = rect.bottom - size.cy;
    else rect.bottom = rect.top + size.cy;
    break;
  }
  default:
    // The frame's hit test gives no corners; a corner asked for anyway
    // leaves the window as it is.
    GetWindowRect(Handle(), &rect);
    break;
  }
  if (rect.top < TopmostFloatingTop) {
    rect.bottom += TopmostFloatingTop - rect.top;
    rect.top = TopmostFloatingTop;
  }
}

void TdxBarControl::StoreFloatingPosition() {
  // A window not yet shown is still being placed from the bar's values.
  if (!FPlaced || !IsFloating() || !HandleAllocated() || !FBar->Visible() || !IsWindowVisible(Handle()) ||
      IsIconic(Handle()) || dxBarDragging())
    return;
  TdxBarManager* manager = BarManager();
  if (!manager || manager->IsDestroying()) return;
  RECT window{}, client{};
  GetWindowRect(Handle(), &window);
  ::GetClientRect(Handle(), &client);
  FBar->SetFloatLeft(window.left);
  FBar->SetFloatTop(window.top);
  if (client.right == FKnownClientSize.cx && client.bottom == FKnownClientSize.cy) return;
  FKnownClientSize = TSize{client.right, client.bottom};
  FBar->SetFloatClientWidth(client.right);
  FBar->SetFloatClientHeight(client.bottom);
}

}  // namespace tarnel::bars
