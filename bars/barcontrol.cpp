// The docked tool bar window: item-control layout (one row, or rows for a
// multi-line bar), painting through the manager's painter, the mark and
// menu mode.
#include "bars/barcontrol.h"
#include "bars/bardrag.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/baritemlinks.h"
#include "bars/bardrawing.h"
#include "bars/barbackgrounds.h"
#include "bars/barmanager.h"
#include "bars/barwindows.h"
#include "bars/dockcontrol.h"
#include "bars/itemcontrol.h"
#include "bars/itemcontrolregistry.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"

namespace {
bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

TdxBarControl::TMarkShower& MarkShower() {
  static TdxBarControl::TMarkShower shower;
  return shower;
}
} // namespace

IMPLEMENT_CLASS(TdxBarControl)

TdxBarControl::TdxBarControl(TdxBar* bar) : TCustomdxBarControl(bar->BarManager()), FBar(bar) {
  SetItemLinks(bar->ItemLinks());
}

TdxBarControl::~TdxBarControl() {
  if (Active()) CloseAll();
  DestroyControls();
  FBar->ControlDestroyed(this);
}

void TdxBarControl::SetMarkShower(TMarkShower shower) { MarkShower() = std::move(shower); }

TFont* TdxBarControl::BarFont() const { return FBar->UseOwnFont() ? FBar->Font() : BarManager()->Font(); }

bool TdxBarControl::HasBackgroundBitmap() const { return !BarManager()->Backgrounds()->Bar()->Empty(); }

void TdxBarControl::RebuildItemControls() {
  CreateControls();
  LayoutItems();
  Invalidate();
}

namespace {
// Whether the item controls still stand for the links the bar shows: a use
// in a personalized bar changes them without a rebuild.
bool ControlsFollowShownLinks(const TdxBarControl* bar) {
  TdxBarItemLinks* links = bar->ItemLinks();
  if (!links) return true;
  int c = 0;
  for (int i = 0; i < links->GetShownCount(); ++i) {
    TdxBarItemLink* link = links->GetShownItem(i);
    if (!link->Item() || !dxBarGetItemControlClass(link->Item()->ClassType())) continue;
    if (c >= bar->ItemControlCount() || bar->ItemControls(c)->ItemLink() != link) return false;
    ++c;
  }
  return c == bar->ItemControlCount();
}
} // namespace

void TdxBarControl::RebuildLayout() {
  if (!ControlsFollowShownLinks(this)) CreateControls();
  if (IsFloating()) {
    UpdateFloatingBounds();
    Invalidate();
    return;
  }
  if (auto* dock = dynamic_cast<TdxDockControl*>(Parent())) dock->UpdateDock();
  else LayoutItems();
  Invalidate();
}

bool TdxBarControl::IsVertical() const {
  auto* dock = dynamic_cast<const TdxDockControl*>(Parent());
  return dock && dock->Vertical();
}

int TdxBarControl::DrawMode() const { return dxBarIsRotatedToolbar(this) ? 2 : 0; }

namespace {
// Where a multi-line bar starts its lines: an item that does not fit in
// what is left of its line starts the next one, and the group it belongs
// to moves with it when the line holds the group's start. A line with no
// group start to go back to breaks inside the group, and the next group
// then starts a line of its own. `beginsGroup` tells which items come
// after a separator; a separator at a line's start takes no room.
std::vector<bool> BreakLines(const std::vector<int>& lengths, const std::vector<bool>& beginsGroup, int gap,
                             int lineLength) {
  int count = static_cast<int>(lengths.size());
  std::vector<bool> starts(lengths.size(), false);
  int used = 0, groupStart = -1, usedBeforeGroup = 0;
  bool mayBreakAtGroup = true, retrying = false;
  for (int i = 0; i < count; ++i) {
    int separator = beginsGroup[i] && used > 0 ? gap : 0;
    if (separator) {
      groupStart = i;
      usedBeforeGroup = used;
    }
    bool newLine = (used > 0 && used + separator + lengths[i] > lineLength) || retrying || (separator && !mayBreakAtGroup);
    if (!newLine) {
      used += separator + lengths[i];
      continue;
    }
    if (groupStart >= 0 && !retrying) {
      // Back to the group's start: the whole group goes to the next line.
      i = groupStart - 1;
      used = usedBeforeGroup;
      groupStart = -1;
      retrying = true;
      continue;
    }
    mayBreakAtGroup = retrying;
    retrying = false;
    starts[i] = true;
    groupStart = -1;
    used = lengths[i];
  }
  return starts;
}
} // namespace

TSize TdxBarControl::CalcSize() { return CalcSize(0); }

TSize TdxBarControl::CalcSize(int maxLength) {
  TdxBarItemControlPainterClass painter = Painter();
  TdxBarManager* m = BarManager();
  Canvas()->Font()->Assign(BarFont());
  if (TextSize() == 0) CalcTextMetrics();
  bool vertical = IsVertical();
  int border = painter->GetBarBorderSize();
  bool mark = !IsFloating() && FBar->ShowMark() && FBar->AllowQuickCustomizing() && painter->SupportsQuickCustomizing();
  // Along the bar: grip, items and separators, the mark; across: the
  // thickest item.
  int start = border + GripArea();
  int end = border + (mark ? TdxBarItemControlPainterMeta::MarkSize : 0) + EndReserve();
  int along = start, longest = start, across = vertical ? m->ButtonWidth() : m->ButtonHeight();
  int rows = 1;
  bool wrap = FBar->MultiLine() && !vertical && maxLength > 0;
  std::vector<TSize> sizes;
  std::vector<int> lengths;
  std::vector<bool> groups;
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    sizes.push_back(FItemControls[i]->CalcSize(Canvas()));
    lengths.push_back(vertical ? sizes.back().cy : sizes.back().cx);
    groups.push_back(i > 0 && FItemControls[i]->ItemLink()->GetBeginGroup());
  }
  std::vector<bool> starts = BreakLines(lengths, groups, painter->GetSeparatorSize(), maxLength - end - start);
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    TSize size = sizes[i];
    int length = lengths[i];
    int separator = groups[i] ? painter->GetSeparatorSize() : 0;
    if (wrap && along > start && starts[i]) {
      ++rows;
      along = start;
      separator = 0;
    }
    along += separator + length;
    longest = std::max(longest, along);
    across = std::max(across, vertical ? size.cx : size.cy);
  }
  longest += end;
  int thickness = rows * across + 2 * border + TopReserve();
  return vertical ? TSize{thickness, longest} : TSize{longest, thickness};
}

void TdxBarControl::LayoutItems() {
  TdxBarItemControlPainterClass painter = Painter();
  TdxBarManager* m = BarManager();
  Canvas()->Font()->Assign(BarFont());
  if (TextSize() == 0) CalcTextMetrics();
  bool vertical = IsVertical();
  int border = painter->GetBarBorderSize();
  int start = border + GripArea();
  int length = vertical ? Height() : Width();
  bool markByStyle =
      !IsFloating() && FBar->ShowMark() && FBar->AllowQuickCustomizing() && painter->SupportsQuickCustomizing();
  // Room along the bar: its length less the border and, with the
  // quick-customization mark, its strip (taken when anything is cut too).
  int end = std::max(length - border - TdxBarItemControlPainterMeta::MarkSize - EndReserve(), start);
  int fullEnd = std::max(length - border - EndReserve(), start);
  FSeparators.clear();
  FSeparatorRows.clear();
  FTruncated = false;
  FRowCount = 1;
  std::vector<TSize> sizes;
  int total = start, thickness = vertical ? m->ButtonWidth() : m->ButtonHeight();
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    sizes.push_back(FItemControls[i]->CalcSize(Canvas()));
    total += (vertical ? sizes.back().cy : sizes.back().cx) +
             (i > 0 && FItemControls[i]->ItemLink()->GetBeginGroup() ? painter->GetSeparatorSize() : 0);
    thickness = std::max(thickness, vertical ? sizes.back().cx : sizes.back().cy);
  }
  FRowThickness = thickness;
  bool wrap = FBar->MultiLine() && !vertical;
  int limit = markByStyle || total > fullEnd ? end : fullEnd;
  if (wrap) limit = markByStyle ? end : fullEnd;
  std::vector<int> lengths;
  std::vector<bool> groups;
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    lengths.push_back(vertical ? sizes[i].cy : sizes[i].cx);
    groups.push_back(i > 0 && FItemControls[i]->ItemLink()->GetBeginGroup());
  }
  std::vector<bool> starts = BreakLines(lengths, groups, painter->GetSeparatorSize(), limit - start);
  int pos = start, rowTop = border + TopReserve();
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    TdxBarItemControl* control = FItemControls[i].get();
    int separator = groups[i] ? painter->GetSeparatorSize() : 0;
    int size = lengths[i];
    if (wrap && pos > start && starts[i]) {
      // The next row; a group separator at a row's start is not drawn.
      ++FRowCount;
      rowTop += thickness;
      pos = start;
      separator = 0;
    }
    if (FTruncated || (!wrap && pos + separator + size > limit)) {
      FTruncated = true;
      control->SetBounds(TRect{});
      continue;
    }
    if (separator) {
      FSeparators.push_back(pos);
      FSeparatorRows.push_back(rowTop);
      pos += separator;
    }
    // Down a vertical bar every item takes the bar's inner width.
    if (vertical) control->SetBounds(TRect{border, pos, std::max(Width() - border, border + sizes[i].cx), pos + size});
    else control->SetBounds(TRect{pos, rowTop, pos + size, rowTop + std::max(sizes[i].cy, wrap ? thickness : 0)});
    pos += size;
  }
  AlignLastItem(limit);
}

// Only the last placed item may be aligned: centred, at the end, or
// stretched to the end of its line.
void TdxBarControl::AlignLastItem(int lineEnd) {
  TdxBarItemControl* last = nullptr;
  for (const auto& control : FItemControls)
    if (IsPlaced(control.get())) last = control.get();
  if (!last || !last->Item()) return;
  TdxBarItemAlign align = last->Item()->Align();
  if (align == iaLeft) return;
  bool vertical = IsVertical();
  TRect r = last->Bounds();
  int farEdge = vertical ? r.Bottom : r.Right;
  int room = lineEnd - farEdge;
  if (room <= 0) return;
  int shift = align == iaCenter ? room / 2 : align == iaRight ? room : 0;
  if (align == iaClient) {
    if (vertical) r.Bottom = lineEnd;
    else r.Right = lineEnd;
  } else if (vertical) {
    r = TRect{r.Left, r.Top + shift, r.Right, r.Bottom + shift};
  } else {
    r = TRect{r.Left + shift, r.Top, r.Right + shift, r.Bottom};
  }
  last->SetBounds(r);
}

bool TdxBarControl::IsPlaced(const TdxBarItemControl* control) {
  const TRect& r = control->Bounds();
  return r.Right > r.Left && r.Bottom > r.Top;
}

bool TdxBarControl::HasMarkButton() const {
  return !IsFloating() && FBar->ShowMark() && (FTruncated || (FBar->AllowQuickCustomizing() && Painter()->SupportsQuickCustomizing()));
}

int TdxBarControl::GripArea() const {
  // A floating bar is moved by its caption; a bar without border has none.
  return IsFloating() || FBar->BorderStyle() == bbsNone ? 0 : Painter()->GetGripAreaSize();
}

TRect TdxBarControl::MarkRect() {
  int border = Painter()->GetBarBorderSize();
  // Before the size grip of a bar used as a status bar.
  int grip = ActsAsStatusBar() && FBar->SizeGrip() ? Painter()->GetSizeGripSize().cx : 0;
  TRect client{border, border + TopReserve(), Width() - border - grip, Height() - border};
  return Painter()->GetMarkRect(client, IsVertical());
}

void TdxBarControl::SetMarkState(int value) {
  if (MarkState() == value) return;
  if (FMarkTimer) FMarkTimer->SetEnabled(false);
  TCustomdxBarControl::SetMarkState(value);
  if (value == 1 && IsFloating()) StartMarkTimer();
  if (HandleAllocated()) {
    // Some looks run the mark's colours through the bar's outline around it.
    TRect r = MarkRect();
    RECT rc{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
    InvalidateRect(Handle(), &rc, FALSE);
  }
}

void TdxBarControl::StartMarkTimer() {
  if (!FMarkTimer) {
    FMarkTimer = std::make_unique<TTimer>(nullptr);
    FMarkTimer->SetEnabled(false);
    FMarkTimer->SetInterval(50);
    FMarkTimer->SetOnTimer([this](TObject*) { MarkTimerTick(); });
  }
  FMarkTimer->SetEnabled(false);
  FMarkTimer->SetEnabled(true);
}

void TdxBarControl::StopMarkTimer() {
  if (FMarkTimer) FMarkTimer->SetEnabled(false);
  if (MarkState() == 1) SetMarkState(0);
}

// Brings a floating bar's hot mark back when the cursor left it through
// the frame, where the client area sees no mouse leave.
void TdxBarControl::MarkTimerTick() {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    POINT cursor{};
    GetCursorPos(&cursor);
    TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
    if (Contains(MarkRect(), p)) return;
  }
  StopMarkTimer();
}

void TdxBarControl::Resize() {
  TCustomControl::Resize();
  LayoutItems();
  Invalidate();
}

TdxBarItemControl* TdxBarControl::ItemAtPos(TPoint p) const {
  for (const auto& control : FItemControls)
    if (IsPlaced(control.get()) && Contains(control->Bounds(), p)) return control.get();
  return nullptr;
}

namespace {
// What the painter needs of a docked bar to blend its edges into the dock.
TdxBarDockedInfo DockedInfoOf(TdxBarControl* control) {
  TdxBarDockedInfo info;
  TdxBar* bar = control->Bar();
  info.Vertical = control->IsVertical();
  info.MainMenu = bar->IsMainMenu();
  info.Outlined = bar->BorderStyle() == bbsSingle && !info.MainMenu;
  info.Backdrop = control->HasBackgroundBitmap();
  info.HasMark = control->HasMarkButton();
  info.MarkState = control->MarkState();
  if (auto* dock = dynamic_cast<TdxDockControl*>(control->Parent())) {
    TRect client = dock->ClientRect();
    info.Dock = TRect{client.Left - control->Left(), client.Top - control->Top(), client.Right - control->Left(),
                      client.Bottom - control->Top()};
    TdxBarDockingStyle side = dock->DockingStyle();
    if (auto* placed = dynamic_cast<TdxBarDockControl*>(dock))
      side = placed->Align() == dalLeft ? dsLeft : placed->Align() == dalRight ? dsRight : dsTop;
    info.DockSide = side == dsLeft ? 1 : side == dsRight ? 2 : 0;
  } else {
    info.Dock = control->ClientRect();
  }
  return info;
}
} // namespace

void TdxBarControl::Paint() {
  if (FControlsBusy) return;
  TdxBarItemControlPainterClass painter = Painter();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(BarFont());
  TRect client = ClientRect();
  TdxBarDockedInfo docked = DockedInfoOf(this);
  // The manager's background bitmap, tiled, replaces the bar colour.
  TBitmap* background = BarManager()->Backgrounds()->Bar();
  if (!background->Empty()) dxBarTileBitmap(canvas->Handle(), client, client, background);
  else if (ActsAsStatusBar()) painter->DrawToolbarBackground(canvas, client);
  else if (IsFloating()) painter->DrawBarBackground(canvas, client);
  else painter->DrawDockedBarBackground(canvas, client, client, docked);
  if (IsFloating()) painter->DrawBarFrame(canvas, client);
  else if (FBar->BorderStyle() == bbsSingle) painter->DrawBarBorder(canvas, client, docked);
  int border = painter->GetBarBorderSize(), grip = GripArea(), gap = painter->GetSeparatorSize();
  // The painters tell a bar's direction from the shape of the area: wider
  // than high is across a vertical bar.
  if (IsVertical()) {
    painter->DrawGrip(canvas, TRect{border, border, client.Right - border, border + grip});
    for (int y : FSeparators) painter->DrawSeparator(canvas, TRect{border, y, client.Right - border, y + gap});
  } else if (grip > 0) {
    painter->DrawGrip(canvas, TRect{border, border, border + grip, client.Bottom - border});
  }
  if (!IsVertical()) {
    for (size_t i = 0; i < FSeparators.size(); ++i) {
      int top = FRowCount > 1 ? FSeparatorRows[i] : border;
      int bottom = FRowCount > 1 ? top + FRowThickness : client.Bottom - border;
      painter->DrawSeparator(canvas, TRect{FSeparators[i], top, FSeparators[i] + gap, bottom});
    }
  }
  if (int strip = TopReserve()) painter->DrawStatusTopBorder(canvas, TRect{0, 0, client.Right, strip});
  for (const auto& control : FItemControls)
    if (IsPlaced(control.get())) control->Paint(canvas);
  std::vector<TdxBarMDIButton> buttons = CaptionButtons();
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    bool current = i == FCaptionButtonIndex;
    painter->DrawMDIButton(canvas, GetCaptionButtonRect(i), buttons[i], true, current && FCaptionButtonState >= 1,
                           current && FCaptionButtonState == 2);
  }
  if (HasSizeGrip()) painter->DrawStatusSizeGrip(canvas, GetSizeGripRect());
  if (HasMarkButton()) {
    TRect mark = MarkRect();
    if (FTruncated || painter->SupportsQuickCustomizing()) painter->DrawDockedMark(canvas, mark, FTruncated, docked);
  }
}

// --- Mouse and the mark --------------------------------------------------------------------

// --- Status-bar use and the close button ------------------------------------------------------

bool TdxBarControl::ActsAsStatusBar() const {
  return !IsFloating() && FBar->BorderStyle() == bbsNone && FBar->DockingStyle() == dsBottom && FBar->WholeRow();
}

int TdxBarControl::TopReserve() const { return ActsAsStatusBar() ? Painter()->GetStatusTopBorder() : 0; }

int TdxBarControl::EndReserve() const {
  int reserve = 0;
  reserve += static_cast<int>(CaptionButtons().size()) * (GetSystemMetrics(SM_CXMENUSIZE) - 2);
  if (ActsAsStatusBar() && FBar->SizeGrip()) reserve += Painter()->GetSizeGripSize().cx;
  return reserve;
}

bool TdxBarControl::HasSizeGrip() {
  if (!ActsAsStatusBar() || !FBar->SizeGrip() || !HandleAllocated()) return false;
  TCustomForm* form = BarManager()->OwnerForm();
  if (!form || !form->HandleAllocated() || form->WindowState() == wsMaximized) return false;
  TPoint corner = form->ScreenToClient(ClientToScreen(TPoint{Width(), Height()}));
  return corner.X == form->ClientWidth() && corner.Y == form->ClientHeight();
}

TRect TdxBarControl::GetSizeGripRect() {
  TSize grip = Painter()->GetSizeGripSize();
  return TRect{Width() - grip.cx, Height() - grip.cy, Width(), Height()};
}

namespace {
bool ShowsMaximisedMDIChild(const TdxBar* bar) {
  HWND child = bar->BarManager()->MergedMDIChild();
  return bar->IsMainMenu() && child && IsWindow(child) && IsZoomed(child);
}
} // namespace

bool TdxBarControl::HasCloseButton() const {
  return !IsFloating() && FBar->IsMainMenu() && (BarManager()->ShowCloseButton() || ShowsMaximisedMDIChild(FBar));
}

std::vector<TdxBarMDIButton> TdxBarControl::CaptionButtons() const {
  if (!HasCloseButton()) return {};
  if (ShowsMaximisedMDIChild(FBar)) return {TdxBarMDIButton::Minimize, TdxBarMDIButton::Restore, TdxBarMDIButton::Close};
  return {TdxBarMDIButton::Close};
}

TRect TdxBarControl::GetCaptionButtonRect() { return GetCaptionButtonRect(static_cast<int>(CaptionButtons().size()) - 1); }

TRect TdxBarControl::GetCaptionButtonRect(int index) {
  int count = static_cast<int>(CaptionButtons().size());
  if (index < 0 || index >= count) return {};
  int w = GetSystemMetrics(SM_CXMENUSIZE) - 2, h = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  int border = Painter()->GetBarBorderSize();
  int end = (IsVertical() ? Height() : Width()) - border - (HasMarkButton() ? TdxBarItemControlPainterMeta::MarkSize : 0);
  // Buttons run towards the end, the last one (Close) at it.
  int behind = count - 1 - index;
  if (IsVertical()) {
    int left = (Width() - w) / 2;
    return TRect{left, end - h * (behind + 1), left + w, end - h * behind};
  }
  int top = (Height() - h) / 2;
  return TRect{end - w * (behind + 1), top, end - w * behind, top + h};
}

int TdxBarControl::CaptionButtonAt(TPoint p) {
  for (int i = 0, n = static_cast<int>(CaptionButtons().size()); i < n; ++i)
    if (Contains(GetCaptionButtonRect(i), p)) return i;
  return -1;
}

void TdxBarControl::CaptionButtonClick(int index) {
  std::vector<TdxBarMDIButton> buttons = CaptionButtons();
  if (index < 0 || index >= static_cast<int>(buttons.size())) return;
  TdxBarManager* manager = BarManager();
  if (buttons.size() == 1) {
    if (manager->OnCloseButtonClick) manager->OnCloseButtonClick(manager);
    return;
  }
  static const WPARAM commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  SendMessageW(manager->MergedMDIChild(), WM_SYSCOMMAND, commands[static_cast<int>(buttons[index])], 0);
  // The frame's menu follows the child's new state at once.
  manager->UpdateMDIChildMenu();
}

void TdxBarControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (int hit = button == mbLeft ? CaptionButtonAt(TPoint{x, y}) : -1; hit >= 0) {
    if (Active()) CloseAll();
    FCaptionButtonIndex = hit;
    FCaptionButtonState = 2;
    Invalidate();
    return;
  }
  if (button == mbLeft && !SwallowClick() && HasMarkButton() && Contains(MarkRect(), TPoint{x, y})) {
    if (Active()) CloseAll();
    SetHotControl(nullptr);
    SetMarkState(2);
    TRect r = MarkRect();
    if (HandleAllocated()) {
      TPoint origin = ClientToScreen(TPoint{0, 0});
      r = TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
    }
    // The popup runs its own loop; the bar may be gone when it returns.
    if (MarkShower()) MarkShower()(this, r);
    if (IsAlive(this)) SetMarkState(0);
    return;
  }
  if (button == mbLeft && InGrip(TPoint{x, y})) {
    // The grip drags the bar; a double click toggles docked and floating.
    TPoint screen = ClientToScreen(TPoint{x, y});
    if (shift.Contains(ssDouble)) dxBarBeginToggleDocking(this);
    else dxBarBeginDrag(this, screen);
    return;
  }
  TCustomdxBarControl::MouseDown(button, shift, x, y);
}

bool TdxBarControl::InGrip(TPoint p) const {
  int grip = GripArea();
  if (grip <= 0 || IsFloating()) return false;
  int border = Painter()->GetBarBorderSize();
  int along = IsVertical() ? p.Y : p.X;
  return along >= border && along < border + grip;
}

void TdxBarControl::ControlPressed(TdxBarItemControl* control) {
  // A press on the arrow part of a drop-down button opens its menu.
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(control)) {
    button->SetArrowPressed(button->IsDropDown() && Contains(button->ArrowRect(), FPressPoint));
  }
  TCustomdxBarControl::ControlPressed(control);
}

void TdxBarControl::MouseMove(TShiftState shift, int x, int y) {
  if (HasCloseButton() && FCaptionButtonState != 2) {
    int hit = CaptionButtonAt(TPoint{x, y});
    int state = hit >= 0 ? 1 : 0;
    if (state != FCaptionButtonState || (hit >= 0 && hit != FCaptionButtonIndex)) {
      FCaptionButtonState = state;
      if (hit >= 0) FCaptionButtonIndex = hit;
      Invalidate();
    }
  }
  if (HasMarkButton() && MarkState() != 2) SetMarkState(Contains(MarkRect(), TPoint{x, y}) ? 1 : 0);
  TCustomdxBarControl::MouseMove(shift, x, y);
}

void TdxBarControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && FCaptionButtonState == 2) {
    FCaptionButtonState = 0;
    Invalidate();
    // Released over the pressed button: it runs.
    if (CaptionButtonAt(TPoint{x, y}) == FCaptionButtonIndex) CaptionButtonClick(FCaptionButtonIndex);
    return;
  }
  TCustomdxBarControl::MouseUp(button, shift, x, y);
}

void TdxBarControl::MouseLeft() {
  if (FCaptionButtonState == 1) {
    FCaptionButtonState = 0;
    Invalidate();
  }
  if (MarkState() == 1) SetMarkState(0);
  TCustomdxBarControl::MouseLeft();
}

void TdxBarControl::PressedOutside() {
  if (Active()) CloseAll();
}

// --- Menu mode -----------------------------------------------------------------------------

void TdxBarControl::EnterMenuMode() {
  SetActive(true);
  SelectControl(FirstSelectable());
}

bool TdxBarControl::FocusNextBar(bool forward) {
  TdxBars* bars = BarManager()->Bars();
  int n = bars->Count(), start = FBar->Index();
  for (int step = 1; step < n; ++step) {
    TdxBar* bar = bars->Items(((start + (forward ? step : -step)) % n + n) % n);
    TdxBarControl* control = bar->Control();
    if (!control || !control->FirstSelectable()) continue;
    CloseAll();
    control->EnterMenuMode();
    return true;
  }
  return false;
}

bool TdxBarControl::NavigationKey(uint16_t key, TShiftState shift) {
  if (key == VK_TAB && shift.Contains(ssCtrl)) {
    FocusNextBar(!shift.Contains(ssShift));
    return true;
  }
  return TCustomdxBarControl::NavigationKey(key, shift);
}

// --- Floating ------------------------------------------------------------------------------

namespace {
// The close button's own hit code (the painter draws the button itself).
constexpr int HitCloseButton = 20;
} // namespace

void TdxBarControl::CreateParams(TCreateParams& params) {
  TCustomdxBarControl::CreateParams(params);
  if (!IsFloating()) return;
  // A popup owned by the manager's form; the painter's frame unless it
  // leaves the frame to the system.
  params.Style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_THICKFRAME;
  if (Painter()->UsesSystemFrame()) params.Style |= WS_CAPTION | WS_SYSMENU;
  params.ExStyle = WS_EX_TOOLWINDOW;
  params.Caption = FBar->Caption();
  // Owned by the manager's form: above it, and going with it.
  if (TCustomForm* form = BarManager()->OwnerForm()) params.WndParent = form->Handle();
}

void TdxBarControl::CreateWnd() {
  TCustomdxBarControl::CreateWnd();
  // The frame sizes are asked for again now that our window procedure
  // answers them.
  if (IsFloating())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyAlphaBlend();
}

void TdxBarControl::ApplyAlphaBlend() {
  if (IsFloating() && HandleAllocated()) dxBarSetWindowAlpha(Handle(), FBar->AlphaBlendValue());
}

TRect TdxBarControl::FloatingMargins() const {
  if (!IsFloating()) return {};
  TdxBarItemControlPainterClass painter = Painter();
  if (painter->UsesSystemFrame()) {
    // The system's tool-window frame and small caption.
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    return TRect{fx, fy + GetSystemMetrics(SM_CYSMCAPTION), fx, fy};
  }
  int fx = painter->GetFloatingFrameWidth(), fy = painter->GetFloatingFrameHeight();
  int side = painter->GetFloatingBorderSize();
  return TRect{fx + side, fy + painter->GetCaptionHeight() + painter->GetCaptionTopBorder(), fx + side,
               fy + painter->GetCaptionBottomBorder()};
}

TRect TdxBarControl::GetCaptionRect() const {
  TdxBarItemControlPainterClass painter = Painter();
  int fx = painter->GetFloatingFrameWidth(), fy = painter->GetFloatingFrameHeight();
  return TRect{fx, fy, Width() - fx, fy + painter->GetCaptionHeight()};
}

bool TdxBarControl::CanClose() const { return FBar->AllowClose() && !FBar->IsMainMenu() && HasCaption(); }

TRect TdxBarControl::GetCloseButtonRect() const {
  if (!CanClose()) return {};
  TRect caption = GetCaptionRect();
  int side = caption.Height();
  TRect square{caption.Right - side, caption.Top, caption.Right, caption.Bottom};
  TSize size = Painter()->GetCloseButtonSize();
  int w = std::min<int>(size.cx, side), h = std::min<int>(size.cy, side);
  int left = square.Left + (side - w) / 2, top = square.Top + (side - h) / 2;
  return TRect{left, top, left + w, top + h};
}

void TdxBarControl::PaintFrame(TCanvas* canvas) {
  if (!IsFloating()) return;
  TdxBarItemControlPainterClass painter = Painter();
  TRect window{0, 0, Width(), Height()};
  TRect margins = FloatingMargins();
  TRect client{margins.Left, margins.Top, Width() - margins.Right, Height() - margins.Bottom};
  // The ring between the frame and the client area takes the bar colour.
  canvas->Brush()->SetColor(painter->GetToolbarColor(FBar->IsMainMenu()));
  canvas->FillRect(TRect{0, 0, Width(), client.Top});
  canvas->FillRect(TRect{0, client.Bottom, Width(), Height()});
  canvas->FillRect(TRect{0, client.Top, client.Left, client.Bottom});
  canvas->FillRect(TRect{client.Right, client.Top, Width(), client.Bottom});
  painter->DrawFloatingFrame(canvas, window);
  TRect caption = GetCaptionRect();
  if (CanClose()) caption.Right = GetCloseButtonRect().Left - 1;
  canvas->Font()->Assign(BarFont());
  painter->DrawFloatingCaption(canvas, caption, FBar->Caption(), true);
  if (CanClose()) {
    TRect close = GetCloseButtonRect();
    painter->DrawCloseButton(canvas, close, FCloseButtonState >= 1, FCloseButtonState == 2);
  }
}

void TdxBarControl::SetCloseButtonState(int value) {
  if (FCloseButtonState == value) return;
  FCloseButtonState = value;
  if (!HandleAllocated() || !IsFloating() || Painter()->UsesSystemFrame()) return;
  HDC dc = GetWindowDC(Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  TRect close = GetCloseButtonRect();
  Painter()->DrawCloseButton(&canvas, close, value >= 1, value == 2);
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

int TdxBarControl::FloatingHitTest(TPoint p) const {
  if (!IsFloating()) return HTCLIENT;
  TRect margins = FloatingMargins();
  TRect client{margins.Left, margins.Top, Width() - margins.Right, Height() - margins.Bottom};
  if (Contains(client, p)) return HTCLIENT;
  if (CanClose() && Contains(GetCloseButtonRect(), p)) return HTCLOSE;
  int fx = Painter()->GetFloatingFrameWidth(), fy = Painter()->GetFloatingFrameHeight();
  // Sized by its edges only: the corners count as the nearer edge.
  if (p.Y < fy) return HTTOP;
  if (p.Y >= Height() - fy) return HTBOTTOM;
  if (p.X < fx) return HTLEFT;
  if (p.X >= Width() - fx) return HTRIGHT;
  return HTCAPTION;
}

void TdxBarControl::CloseBar() {
  TdxBar* bar = FBar;
  TdxBarManager* manager = BarManager();
  CloseAll();
  if (!IsAlive(this)) return;
  // The window goes with the bar's visibility.
  bar->SetVisible(false);
  if (manager->OnBarClose) manager->OnBarClose(manager, bar);
}

void TdxBarControl::UpdateFloatingBounds() {
  if (!IsFloating()) return;
  TRect margins = FloatingMargins();
  TSize size = CalcSize();
  int width = std::max(FBar->FloatClientWidth(), size.cx), height = std::max(FBar->FloatClientHeight(), size.cy);
  SetBounds(FBar->FloatLeft(), FBar->FloatTop(), width + margins.Left + margins.Right,
            height + margins.Top + margins.Bottom);
  LayoutItems();
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TdxBarControl::WndProc(TMessage& m) {
  if (m.Msg == WM_NCHITTEST && !IsFloating()) {
    TCustomdxBarControl::WndProc(m);
    // The size grip of a bar used as a status bar sizes the form.
    if (HasSizeGrip()) {
      TPoint p = ScreenToClient(TPoint{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))});
      if (Contains(GetSizeGripRect(), p)) m.Result = HTBOTTOMRIGHT;
    }
    return;
  }
  if (m.Msg == WM_WINDOWPOSCHANGING && IsFloating() && HandleAllocated())
    dxBarKeepFloatingReachable(Handle(), *reinterpret_cast<WINDOWPOS*>(m.LParam));
  if (!IsFloating() || Painter()->UsesSystemFrame()) {
    TCustomdxBarControl::WndProc(m);
    return;
  }
  switch (m.Msg) {
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(m.LParam);
      TRect margins = FloatingMargins();
      rect->left += margins.Left;
      rect->top += margins.Top;
      rect->right -= margins.Right;
      rect->bottom -= margins.Bottom;
      m.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Handle());
      TCanvas canvas;
      canvas.SetHandle(dc);
      PaintFrame(&canvas);
      canvas.SetHandle(nullptr);
      ReleaseDC(Handle(), dc);
      m.Result = 0;
      return;
    }
    case WM_NCACTIVATE:
      // Always drawn as active; the frame is ours.
      m.Result = 1;
      return;
    case WM_NCHITTEST: {
      RECT r{};
      GetWindowRect(Handle(), &r);
      TPoint p{static_cast<int16_t>(LOWORD(m.LParam)) - r.left, static_cast<int16_t>(HIWORD(m.LParam)) - r.top};
      int hit = FloatingHitTest(p);
      // The close button is ours: the system must not draw its own.
      m.Result = hit == HTCLOSE ? HitCloseButton : hit;
      return;
    }
    case WM_NCMOUSEMOVE:
      if (Painter()->TracksCaptionButtons() && FCloseButtonState != 2)
        SetCloseButtonState(m.WParam == static_cast<uintptr_t>(HitCloseButton) ? 1 : 0);
      break;
    case WM_NCMOUSELEAVE:
      if (FCloseButtonState == 1) SetCloseButtonState(0);
      break;
    case WM_NCLBUTTONDBLCLK:
      if (m.WParam == HTCAPTION) {
        dxBarBeginToggleDocking(this);
        m.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (m.WParam == HTCAPTION) {
        // Our drag, not the system's move: the bar may dock on the way.
        dxBarBeginDrag(this, TPoint{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))});
        m.Result = 0;
        return;
      }
      if (m.WParam == static_cast<uintptr_t>(HitCloseButton)) {
        SetCloseButtonState(2);
        m.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONUP:
      if (FCloseButtonState == 2) {
        SetCloseButtonState(0);
        if (m.WParam == static_cast<uintptr_t>(HitCloseButton)) CloseBar();
        m.Result = 0;
        return;
      }
      break;
  }
  TCustomdxBarControl::WndProc(m);
}
