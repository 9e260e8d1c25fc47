// The tool bar window's measuring and item layout: one line, or lines
// broken by groups for multi-line and floating bars (columns on a bar
// docked left or right).
#include "bars/toolbars/barcontrol.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Whether each visible link starts a group as drawn (TdxBarItemLink::
// GetBeginGroup), for all of them in one walk.
std::unordered_map<const TdxBarItemLink*, bool> GroupStarts(TdxBarItemLinks* links) {
  std::unordered_map<const TdxBarItemLink*, bool> groups;
  if (!links) return groups;
  bool shownBefore = false, hiddenGroup = false;
  for (int i = 0; i < links->Count(); ++i) {
    TdxBarItemLink* link = links->Items(i);
    if (link->CanVisible()) {
      groups.emplace(link, shownBefore && (link->BeginGroup() || hiddenGroup));
      shownBefore = true;
      hiddenGroup = false;
    } else if (link->Item() && link->BeginGroup()) {
      hiddenGroup = true;
    }
  }
  return groups;
}
} // namespace

std::unordered_map<const TdxBarItemLink*, bool> TdxBarControl::BeginGroups() const { return GroupStarts(ItemLinks()); }

bool TdxBarControl::IsMultiLine() const { return IsFloating() || FBar->MultiLine(); }

void TdxBarControl::CreateControls() {
  DestroyControls();
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return;
  for (TdxBarItemLink* link : links->VisibleLinks())
    if (TdxBarItemControl* control = dxBarCreateItemControl(this, link)) FItemControls.emplace_back(control);
}

bool TdxBarControl::FitsRecentItems() const {
  TdxBarItemLinks* links = ItemLinks();
  TdxBarManager* manager = BarManager();
  return links && manager && !IsFloating() && !FBar->MultiLine() && links->UseRecentItems() &&
         !manager->ComponentState().Contains(csDesigning);
}

void TdxBarControl::SetShownCount(int count) {
  TdxBarItemLinks* links = ItemLinks();
  if (links && links->RecentItemCount() != count) links->SetRecentItemCount(count);
}

std::vector<bool> TdxBarControl::ShownControls() const {
  std::vector<bool> shown(FItemControls.size(), true);
  TdxBarItemLinks* links = ItemLinks();
  if (!links || links->RecentItemCount() < 0) return shown;
  std::vector<TdxBarItemLink*> list = links->ShownLinks();
  std::unordered_set<const TdxBarItemLink*> through(list.begin(), list.end());
  for (size_t i = 0; i < FItemControls.size(); ++i) shown[i] = through.count(FItemControls[i]->ItemLink()) > 0;
  return shown;
}

int TdxBarControl::RecentFitCount(const std::vector<TdxBarLineItem>& items, int room, int& used) const {
  int gap = Painter()->GetSeparatorSize();
  // The controls in the order of recent use.
  std::unordered_map<const TdxBarItemLink*, size_t> controlOf;
  for (size_t i = 0; i < FItemControls.size(); ++i) controlOf.emplace(FItemControls[i]->ItemLink(), i);
  std::vector<size_t> order;
  std::vector<bool> ordered(FItemControls.size(), false);
  for (const TdxBarItemLink* link : ItemLinks()->RecentList())
    if (auto it = controlOf.find(link); it != controlOf.end() && !ordered[it->second]) {
      order.push_back(it->second);
      ordered[it->second] = true;
    }
  for (size_t i = 0; i < FItemControls.size(); ++i)
    if (!ordered[i]) order.push_back(i);
  // The most recent items taken one more at a time, in one line in bar
  // order: the line's length is theirs, with a separator before each
  // group but the first item's.
  int lengths = 0, separators = 0;
  size_t first = items.size();
  used = 0;
  for (size_t count = 1; count <= order.size(); ++count) {
    size_t i = order[count - 1];
    lengths += items[i].Length;
    if (items[i].BeginGroup) separators += gap;
    first = std::min(first, i);
    int length = lengths + separators - (items[first].BeginGroup ? gap : 0);
    // The first count whose items no longer fit is one too many.
    if (length > room) return static_cast<int>(count) - 1;
    used = length;
  }
  return -1;
}

std::vector<TdxBarLineItem> TdxBarControl::MeasureItems() {
  // Measuring needs the font's metrics only. A window made for it (a bar
  // read from a form, laid out before it was ever shown) would lay the bar
  // out again from inside this walk over its controls, a status bar's
  // frame making new ones: without a window a scratch canvas measures.
  TCanvas* canvas = Canvas();
  std::unique_ptr<TBitmap> scratch;
  if (!HandleAllocated()) {
    scratch = std::make_unique<TBitmap>();
    canvas = scratch->Canvas();
    canvas->Font()->Assign(BarFont());
  }
  bool vertical = IsVertical();
  std::unordered_map<const TdxBarItemLink*, bool> groups = BeginGroups();
  std::vector<TdxBarLineItem> items;
  items.reserve(FItemControls.size());
  for (const auto& control : FItemControls) {
    TSize size = control->CalcSize(canvas);
    TdxBarLineItem item;
    item.Length = vertical ? size.cy : size.cx;
    item.Thickness = vertical ? size.cx : size.cy;
    auto group = groups.find(control->ItemLink());
    item.BeginGroup = group != groups.end() ? group->second : control->ItemLink()->GetBeginGroup();
    if (TdxBarItem* barItem = control->Item()) {
      switch (barItem->Align()) {
        case iaCenter: item.Align = 1; break;
        case iaRight: item.Align = 2; break;
        case iaClient: item.Align = 3; break;
        default: item.Align = 0; break;
      }
    }
    // A stretched item measures at its least length.
    item.MinLength = item.Length;
    items.push_back(item);
  }
  return items;
}

TSize TdxBarControl::CaptionButtonsSize() const {
  int count = static_cast<int>(CaptionButtons().size());
  if (count == 0) return {};
  return TSize{count * (GetSystemMetrics(SM_CXMENUSIZE) - 2), GetSystemMetrics(SM_CYMENUSIZE) - 4};
}

TSize TdxBarControl::CalcSize() { return CalcSize(0); }

TSize TdxBarControl::CalcSize(int maxLength) {
  TdxBarItemControlPainterClass painter = Painter();
  TdxBarManager* m = BarManager();
  Canvas()->Font()->Assign(BarFont());
  if (TextSize() == 0) CalcTextMetrics();
  bool vertical = IsVertical();
  bool multiLine = IsMultiLine() && maxLength > 0;
  int gap = painter->GetSeparatorSize();
  bool mark = HasMarkByStyle();
  // Along the bar: items and separators, the mark; across: the thickest
  // item, or the lines with the separators between them; around them the
  // non-client area.
  TRect margins = NonClientMargins();
  int alongMargins = vertical ? margins.Top + margins.Bottom : margins.Left + margins.Right;
  int acrossMargins = vertical ? margins.Left + margins.Right : margins.Top + margins.Bottom;
  int end = (mark ? TdxBarItemControlPainterMeta::MarkSize : 0) + EndReserve(multiLine);
  int across = vertical ? m->ButtonWidth() : m->ButtonHeight();
  std::vector<TdxBarLineItem> items = MeasureItems();
  int along = 0;
  if (multiLine) {
    TdxBarLineBreaks breaks =
        dxBarBreakLines(items, gap, maxLength - alongMargins - end, dxBarLineMinimum(items), CaptionButtonsSize());
    along = breaks.Along;
    across = std::max(across, breaks.Across);
  } else {
    TdxBarLineBreaks line = dxBarOneLine(items, gap, across);
    along = line.Along;
    across = line.Across;
  }
  int longest = along + end + alongMargins;
  int thickness = across + acrossMargins;
  return vertical ? TSize{thickness, longest} : TSize{longest, thickness};
}

void TdxBarControl::LayoutItems() {
  TdxBarItemControlPainterClass painter = Painter();
  Canvas()->Font()->Assign(BarFont());
  if (TextSize() == 0) CalcTextMetrics();
  bool vertical = IsVertical();
  bool multiLine = IsMultiLine();
  int gap = painter->GetSeparatorSize();
  // A status bar moved to (or away from) the form's corner gains (or
  // loses) its size grip beside the client area.
  if (ActsAsStatusBar() && HandleAllocated() && HasSizeGrip() != FSizeGripShown) RefreshFrame();
  // Client coordinates: the border and grip lie around the client area.
  TRect client = ClientRect();
  int start = 0;
  int length = vertical ? client.Height() : client.Width();
  bool markByStyle = HasMarkByStyle();
  // Room along the bar: its length less, with the quick-customization
  // mark, its strip (taken when anything is cut too).
  int fullEnd = std::max(length - EndReserve(multiLine), start);
  int end = std::max(fullEnd - TdxBarItemControlPainterMeta::MarkSize, start);
  std::vector<TdxBarLineItem> measured = MeasureItems();
  int total = start;
  for (size_t i = 0; i < measured.size(); ++i)
    total += measured[i].Length + (i > 0 && measured[i].BeginGroup ? gap : 0);
  int limit = markByStyle || (!multiLine && total > fullEnd && FBar->ShowMark() && !IsFloating()) ? end : fullEnd;
  // A docked one-line bar under the recent-items rule keeps its most
  // recently used items that fit; elsewhere every visible item takes part.
  int shownLength = 0;
  SetShownCount(FitsRecentItems() ? RecentFitCount(measured, limit - start, shownLength) : -1);
  std::vector<bool> shown = ShownControls();
  std::vector<TdxBarLineItem> items;
  for (size_t i = 0; i < measured.size(); ++i)
    if (shown[i]) items.push_back(measured[i]);

  TdxBarLineArea area;
  area.Vertical = vertical;
  area.MultiLine = multiLine;
  area.LineLength = limit - start;
  area.SeparatorLength = limit - start;
  area.Bounds = vertical ? TRect{0, start, client.Width(), fullEnd} : TRect{start, 0, fullEnd, client.Height()};
  std::vector<bool> starts;
  FCaptionButtonsOwnLine = false;
  if (multiLine) {
    TSize captions = CaptionButtonsSize();
    TdxBarLineBreaks breaks = dxBarBreakLines(items, gap, area.LineLength, dxBarLineMinimum(items), captions);
    starts = std::move(breaks.StartsLine);
    FCaptionButtonsOwnLine = breaks.CaptionButtonsOwnLine;
    area.CaptionButtonsLength = captions.cx;
  }
  TdxBarLinePlacement placement = dxBarArrangeLines(items, starts, gap, area);
  // The items the recent-items rule hides keep empty rectangles.
  size_t placed = 0;
  for (size_t i = 0; i < FItemControls.size(); ++i)
    FItemControls[i]->SetBounds(shown[i] ? placement.Items[placed++] : TRect{});
  FSeparatorRects.clear();
  for (const TRect& r : placement.Separators)
    if (r.Width() > 0 && r.Height() > 0) FSeparatorRects.push_back(r);
  // They are a press on the mark away, as the ones cut off are.
  FTruncated = placement.Truncated || items.size() < measured.size();
  FRowCount = std::max(placement.LineCount, 1);
  FLastLineOffset = placement.LastLineOffset;
  FLastLineThickness = placement.LastLineThickness;
}

bool TdxBarControl::HasMarkByStyle() const {
  return !IsFloating() && FBar->ShowMark() && FBar->AllowQuickCustomizing() && Painter()->SupportsQuickCustomizing();
}

int TdxBarControl::GetMaxLength() {
  TSize size = CalcSize(0);
  return IsVertical() ? size.cy : size.cx;
}

int TdxBarControl::GetMinLength() {
  Canvas()->Font()->Assign(BarFont());
  if (TextSize() == 0) CalcTextMetrics();
  bool vertical = IsVertical(), multiLine = IsMultiLine();
  TRect margins = NonClientMargins();
  int alongMargins = vertical ? margins.Top + margins.Bottom : margins.Left + margins.Right;
  std::vector<TdxBarLineItem> items = MeasureItems();
  int least = vertical ? BarManager()->ButtonHeight() : BarManager()->ButtonWidth();
  if (!items.empty()) least = multiLine ? dxBarLineMinimum(items).cx : items[0].Length;
  // Under the recent-items rule the item that stays last is the most
  // recently used one.
  if (!items.empty() && FitsRecentItems()) {
    const TdxBarItemLink* recent = nullptr;
    for (const TdxBarItemLink* link : ItemLinks()->RecentList())
      if (link->CanVisible()) {
        recent = link;
        break;
      }
    for (size_t i = 0; i < FItemControls.size(); ++i)
      if (FItemControls[i]->ItemLink() == recent) least = items[i].Length;
  }
  return alongMargins + least + (HasMarkByStyle() ? TdxBarItemControlPainterMeta::MarkSize : 0) + EndReserve(multiLine);
}

void TdxBarControl::NotifyHiddenLinks() {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return;
  // Visible links the recent-items rule leaves out of the shown ones.
  std::vector<TdxBarItemLink*> list = links->ShownLinks();
  std::unordered_set<const TdxBarItemLink*> shown(list.begin(), list.end());
  std::vector<TdxBarItemLink*> hidden;
  for (TdxBarItemLink* link : links->VisibleLinks())
    if (!shown.count(link) && link->Item() && link->Item()->WantsHiddenLinkNotify()) hidden.push_back(link);
  for (TdxBarItemLink* link : hidden) {
    // A notice may change the links: only those still here are told.
    bool here = false;
    for (int i = 0; i < links->Count() && !here; ++i) here = links->Items(i) == link;
    if (!here || !link->Item()) continue;
    link->Item()->HiddenLinkNotify(this);
    if (!IsAlive(this)) return;
  }
}

}  // namespace tarnel::bars
