// The docked tool bar window: item-control layout, painting through the
// manager's painter, hot tracking, pressing and clicks.
#include "bars/barcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <set>

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/baritemlinks.h"
#include "bars/bardrawing.h"
#include "bars/barmanager.h"
#include "bars/barsubmenu.h"
#include "bars/dockcontrol.h"
#include "bars/itemcontrolregistry.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

namespace {
// Bar windows alive now: after a click handler returns, a window checks it
// is still here before it touches itself again.
std::set<const TdxBarControl*>& LiveBarControls() {
  static std::set<const TdxBarControl*> live;
  return live;
}
constexpr int CaptionIndent = 4;

bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }
} // namespace

// --- TdxBarItemControl ---------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBarItemControl)
IMPLEMENT_CLASS(TdxBarButtonControl)

TdxBarItemControl::TdxBarItemControl(TdxBarControl* parent, TdxBarItemLink* link)
    : FParent(parent), FItemLink(link) {
  link->SetControl(this);
}

TdxBarItemControl::~TdxBarItemControl() {
  if (FItemLink->Control() == this) FItemLink->SetControl(nullptr);
}

TdxBarItem* TdxBarItemControl::Item() const { return FItemLink->Item(); }

TdxBarItemState TdxBarItemControl::State() const {
  if (!Item() || !Item()->Enabled()) return TdxBarItemState::Disabled;
  if (FParent->PressedControl() == this)
    return FParent->HotControl() == this ? TdxBarItemState::Pressed : TdxBarItemState::Hot;
  if (FParent->HotControl() == this && !FParent->PressedControl()) return TdxBarItemState::Hot;
  return TdxBarItemState::Normal;
}

TSize TdxBarItemControl::CalcSize(TCanvas*) const {
  TdxBarManager* m = FParent->BarManager();
  return {m->ButtonWidth(), m->ButtonHeight()};
}

void TdxBarItemControl::Paint(TCanvas* canvas) const { FParent->Painter()->DrawButtonBackground(canvas, FBounds, State()); }

void TdxBarItemControl::Repaint() { FParent->Invalidate(); }

void TdxBarItemControl::Click(bool byMouse) {
  TdxBarItem* item = Item();
  if (!item || !item->Enabled()) return;
  TdxBarControl* parent = FParent;
  ControlClick(byMouse);
  if (!TdxBarControl::IsAlive(parent) || !CloseMenusOnClick()) return;
  // The chain closes before the item runs: a handler that shows a modal
  // dialog must not find the menus still open. This control may go with it.
  if (parent->IsMenu()) dxBarPlaySound(L"MenuCommand");
  parent->CloseAll();
  if (item->CanClick()) item->DirectClick();
}

namespace {
bool HasGlyph(const TdxBarItem* item) {
  if (!item->Glyph()->Empty()) return true;
  TCustomImageList* images = item->GetImages();
  return images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count();
}

// The list a glyph comes from: hot items from HotImages and disabled ones
// from DisabledImages when those hold the image, else Images.
TCustomImageList* GlyphImages(const TdxBarItem* item, TdxBarItemState state) {
  TdxBarManager* m = item->BarManager();
  auto holds = [item](TCustomImageList* list) { return list && item->ImageIndex() < list->Count(); };
  if (m && (state == TdxBarItemState::Hot || state == TdxBarItemState::Pressed) && holds(m->HotImages()))
    return m->HotImages();
  if (m && state == TdxBarItemState::Disabled && holds(m->DisabledImages())) return m->DisabledImages();
  return item->GetImages();
}

// What a link shows: its own caption, paint style and width where the user
// set them on this link, else the item's.
std::string CaptionOf(const TdxBarItemLink* link) {
  return link->UserDefine().Contains(udCaption) ? link->UserCaption() : link->Item()->Caption();
}

bool ShowsCaption(const TdxBarItemLink* link) {
  auto* button = dynamic_cast<const TdxBarButton*>(link->Item());
  TdxBarPaintStyle style = link->UserDefine().Contains(udPaintStyle) ? link->UserPaintStyle()
                           : button                                   ? button->PaintStyle()
                                                                      : psStandard;
  return style == psCaption || style == psCaptionGlyph || !HasGlyph(link->Item());
}
} // namespace

TSize TdxBarButtonControl::CalcSize(TCanvas* canvas) const {
  TdxBarManager* m = Parent()->BarManager();
  TdxBarItem* item = Item();
  int width = HasGlyph(item) ? m->ButtonWidth() : CaptionIndent;
  std::string caption = dxBarStripAccelChars(CaptionOf(ItemLink()));
  if (ShowsCaption(ItemLink()) && !caption.empty()) width += canvas->TextWidth(caption) + CaptionIndent;
  if (ItemLink()->UserDefine().Contains(udWidth) && ItemLink()->UserWidth() > 0)
    width = std::max(width, ItemLink()->UserWidth());
  return {std::max(width, m->ButtonWidth()), m->ButtonHeight()};
}

void TdxBarButtonControl::Paint(TCanvas* canvas) const {
  TdxBarItemControlPainterClass painter = Parent()->Painter();
  if (Parent()->IsMenu()) {
    painter->DrawMenuButton(canvas, Bounds(), dxBarMenuRowOf(this));
    return;
  }
  TdxBarItem* item = Item();
  TdxBarItemState state = State();
  auto* button = dynamic_cast<TdxBarButton*>(item);
  if (button && button->Down() && state == TdxBarItemState::Normal) state = TdxBarItemState::Checked;
  else if (button && button->Down() && state == TdxBarItemState::Hot) state = TdxBarItemState::Pressed;
  painter->DrawButtonBackground(canvas, Bounds(), state);
  TRect rest = Bounds();
  if (HasGlyph(item)) {
    TdxBarManager* m = Parent()->BarManager();
    TRect glyph{rest.Left, rest.Top, rest.Left + m->ButtonWidth(), rest.Bottom};
    if (!item->Glyph()->Empty()) {
      // The item's own glyph, centred, moved with the pressed state.
      TBitmap* own = item->Glyph();
      int shift = state == TdxBarItemState::Pressed || state == TdxBarItemState::Checked ? painter->GetPressedShift() : 0;
      canvas->Draw(glyph.Left + (glyph.Width() - own->Width()) / 2 + shift,
                   glyph.Top + (glyph.Height() - own->Height()) / 2 + shift, own);
      rest.Left = glyph.Right;
      if (ShowsCaption(ItemLink())) painter->DrawCaption(canvas, rest, dxBarStripAccelChars(CaptionOf(ItemLink())), state);
      return;
    }
    TCustomImageList* list = GlyphImages(item, state);
    // A list of disabled glyphs already shows them disabled.
    bool ownDisabled = state == TdxBarItemState::Disabled && list != item->GetImages();
    painter->DrawGlyph(canvas, glyph, list, item->ImageIndex(), ownDisabled ? TdxBarItemState::Normal : state);
    rest.Left = glyph.Right;
  } else {
    rest.Left += CaptionIndent;
  }
  if (ShowsCaption(ItemLink())) painter->DrawCaption(canvas, rest, dxBarStripAccelChars(CaptionOf(ItemLink())), state);
}

// --- TdxBarControl -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarControl) {
  p.Message<&TdxBarControl::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TdxBarControl::WMMouseActivate>(WM_MOUSEACTIVATE);
}

TdxBarControl::TdxBarControl(TdxBar* bar) : TCustomControl(nullptr), FBar(bar), FLinks(bar->ItemLinks()) {
  LiveBarControls().insert(this);
}

TdxBarControl::TdxBarControl(TdxBarManager* manager, TdxBarItemLinks* links)
    : TCustomControl(nullptr), FBar(nullptr), FManager(manager), FLinks(links) {
  LiveBarControls().insert(this);
}

TdxBarControl::~TdxBarControl() {
  LiveBarControls().erase(this);
  dxBarBarControlDestroyed(this);
  if (FChildBar && FChildBar->FParentBar == this) FChildBar->FParentBar = nullptr;
  if (FParentBar && FParentBar->FChildBar == this) FParentBar->FChildBar = nullptr;
  FHot = FPressed = nullptr;
  FItemControls.clear();
  if (FBar) FBar->ControlDestroyed(this);
}

void TdxBarControl::CloseAll() {
  if (FChildBar) FChildBar->CloseAll();
}

bool TdxBarControl::IsAlive(const TdxBarControl* control) { return LiveBarControls().count(control) != 0; }

TdxBarManager* TdxBarControl::BarManager() const { return FBar ? FBar->BarManager() : FManager; }

TdxBarItemControlPainterClass TdxBarControl::Painter() const { return BarManager()->GetPainterClass(); }

void TdxBarControl::RebuildItemControls() {
  FHot = FPressed = nullptr;
  FItemControls.clear();
  TdxBarItemLinks* links = FLinks;
  for (int i = 0; i < links->Count(); ++i) {
    TdxBarItemLink* link = links->Items(i);
    TdxBarItem* item = link->Item();
    if (!link->Visible() || !item || item->Visible() != ivAlways) continue;
    // An item kind without a registered control has no place on a bar.
    if (TdxBarItemControl* control = dxBarCreateItemControl(this, link)) FItemControls.emplace_back(control);
  }
  LayoutItems();
  Invalidate();
}

bool TdxBarControl::IsVertical() const {
  auto* dock = dynamic_cast<const TdxDockControl*>(Parent());
  return dock && dock->Vertical();
}

TSize TdxBarControl::CalcSize() {
  TdxBarItemControlPainterClass painter = Painter();
  TdxBarManager* m = BarManager();
  Canvas()->Font()->Assign(FBar->UseOwnFont() ? FBar->Font() : m->Font());
  bool vertical = IsVertical();
  int border = painter->GetBarBorderSize();
  // Along the bar: grip, items and separators, the mark; across: the
  // thickest item.
  int along = border + painter->GetGripAreaSize();
  int across = vertical ? m->ButtonWidth() : m->ButtonHeight();
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    if (i > 0 && FItemControls[i]->ItemLink()->BeginGroup()) along += painter->GetSeparatorSize();
    TSize size = FItemControls[i]->CalcSize(Canvas());
    along += vertical ? size.cy : size.cx;
    across = std::max(across, vertical ? size.cx : size.cy);
  }
  bool mark = FBar->ShowMark() && FBar->AllowQuickCustomizing() && painter->SupportsQuickCustomizing();
  if (mark) along += TdxBarItemControlPainterMeta::MarkSize;
  along += border;
  across += 2 * border;
  return vertical ? TSize{across, along} : TSize{along, across};
}

void TdxBarControl::LayoutItems() {
  TdxBarItemControlPainterClass painter = Painter();
  TdxBarManager* m = BarManager();
  Canvas()->Font()->Assign(FBar->UseOwnFont() ? FBar->Font() : m->Font());
  bool vertical = IsVertical();
  int border = painter->GetBarBorderSize();
  int pos = border + painter->GetGripAreaSize();
  int length = vertical ? Height() : Width();
  // Room along the bar: its length less the border and, with the
  // quick-customization mark, its strip (taken when anything is cut too).
  int end = std::max(length - border - TdxBarItemControlPainterMeta::MarkSize, pos);
  int fullEnd = std::max(length - border, pos);
  bool markByStyle = FBar->ShowMark() && FBar->AllowQuickCustomizing() && painter->SupportsQuickCustomizing();
  FSeparators.clear();
  FTruncated = false;
  std::vector<TSize> sizes;
  int total = pos;
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    sizes.push_back(FItemControls[i]->CalcSize(Canvas()));
    total += (vertical ? sizes.back().cy : sizes.back().cx) +
             (i > 0 && FItemControls[i]->ItemLink()->BeginGroup() ? painter->GetSeparatorSize() : 0);
  }
  int limit = markByStyle || total > fullEnd ? end : fullEnd;
  for (size_t i = 0; i < FItemControls.size(); ++i) {
    TdxBarItemControl* control = FItemControls[i].get();
    int separator = i > 0 && control->ItemLink()->BeginGroup() ? painter->GetSeparatorSize() : 0;
    int size = vertical ? sizes[i].cy : sizes[i].cx;
    if (FTruncated || pos + separator + size > limit) {
      FTruncated = true;
      control->SetBounds(TRect{});
      continue;
    }
    if (separator) {
      FSeparators.push_back(pos);
      pos += separator;
    }
    // Down a vertical bar every item takes the bar's inner width.
    if (vertical) control->SetBounds(TRect{border, pos, std::max(Width() - border, border + sizes[i].cx), pos + size});
    else control->SetBounds(TRect{pos, border, pos + size, border + sizes[i].cy});
    pos += size;
  }
}

bool TdxBarControl::IsPlaced(const TdxBarItemControl* control) {
  const TRect& r = control->Bounds();
  return r.Right > r.Left && r.Bottom > r.Top;
}

bool TdxBarControl::HasMarkButton() const {
  return FBar->ShowMark() && (FTruncated || (FBar->AllowQuickCustomizing() && Painter()->SupportsQuickCustomizing()));
}

TRect TdxBarControl::MarkRect() {
  int border = Painter()->GetBarBorderSize();
  int mark = TdxBarItemControlPainterMeta::MarkSize;
  if (IsVertical()) return TRect{border, Height() - border - mark, Width() - border, Height() - border};
  return TRect{Width() - border - mark, border, Width() - border, Height() - border};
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

void TdxBarControl::Paint() {
  TdxBarItemControlPainterClass painter = Painter();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(FBar->UseOwnFont() ? FBar->Font() : BarManager()->Font());
  TRect client = ClientRect();
  painter->DrawBarBackground(canvas, client);
  painter->DrawBarFrame(canvas, client);
  int border = painter->GetBarBorderSize(), grip = painter->GetGripAreaSize(), gap = painter->GetSeparatorSize();
  // The painters tell a bar's direction from the shape of the area: wider
  // than high is across a vertical bar.
  if (IsVertical()) {
    painter->DrawGrip(canvas, TRect{border, border, client.Right - border, border + grip});
    for (int y : FSeparators) painter->DrawSeparator(canvas, TRect{border, y, client.Right - border, y + gap});
  } else {
    painter->DrawGrip(canvas, TRect{border, border, border + grip, client.Bottom - border});
    for (int x : FSeparators) painter->DrawSeparator(canvas, TRect{x, border, x + gap, client.Bottom - border});
  }
  for (const auto& control : FItemControls)
    if (IsPlaced(control.get())) control->Paint(canvas);
  if (HasMarkButton()) painter->DrawMark(canvas, MarkRect(), FTruncated);
}

void TdxBarControl::SetHot(TdxBarItemControl* control) {
  if (FHot == control) return;
  FHot = control;
  Invalidate();
}

void TdxBarControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (!control || control->State() == TdxBarItemState::Disabled) return;
  FPressed = control;
  FHot = control;
  Invalidate();
  // A sub-item opens (or closes) its menu on the press.
  if (control->CanDropDown()) {
    FPressed = nullptr;
    control->Click(true);
  }
}

void TdxBarControl::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (control && control->State() == TdxBarItemState::Disabled && !FPressed) control = nullptr;
  SetHot(control);
}

void TdxBarControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !FPressed) return;
  TdxBarItemControl* pressed = FPressed;
  FPressed = nullptr;
  Invalidate();
  if (ItemAtPos({x, y}) != pressed) return;
  TdxBarItem* item = pressed->Item();
  if (!item || !item->Enabled() || pressed->CanDropDown()) return;
  pressed->Click(true);
  // The handler may have freed this window (or its whole form).
  if (!IsAlive(this)) return;
  Invalidate();
}

// A click on a bar leaves the active window active.
void TdxBarControl::WMMouseActivate(TMessage& m) { m.Result = MA_NOACTIVATE; }

void TdxBarControl::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  if (!FPressed) SetHot(nullptr);
}
