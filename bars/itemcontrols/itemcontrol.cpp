// Item controls: state, sizes, painting through the painter, clicks with
// the click lock, and the drop-down part of buttons.
#include "bars/itemcontrols/itemcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <utility>

#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/painters/bardrawing.h"
#include "bars/manager/barhooks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/windows/custombarcontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// A psCaption button is its caption and the bar font's size in points
// wide; the caption starts half that size in.
int FontPoints(const TCustomdxBarControl* window) { return std::max(window->BarFont()->Size(), 0); }

// The room after a psCaptionGlyph caption.
constexpr int CaptionGlyphSpace = 4;

TdxBarPaintStyle PaintStyleOf(const TdxBarItemLink* link) {
  auto* button = dynamic_cast<const TdxBarButton*>(link->Item());
  return link->UserDefine().Contains(udPaintStyle) ? link->UserPaintStyle()
         : button                                   ? button->PaintStyle()
                                                    : psStandard;
}
} // namespace

// --- TdxBarItemControl ---------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBarItemControl)
IMPLEMENT_CLASS(TdxBarButtonControl)

TdxBarItemControl::TdxBarItemControl(TCustomdxBarControl* parent, TdxBarItemLink* link)
    : FParent(parent), FItemLink(link) {
  link->SetControl(this);
}

TdxBarItemControl::~TdxBarItemControl() {
  if (BarManager()->SelectedItemControl() == this) BarManager()->ForgetSelectedItemControl();
  if (FItemLink->Control() == this) FItemLink->SetControl(nullptr);
}

TdxBarItem* TdxBarItemControl::Item() const { return FItemLink->Item(); }
TdxBarManager* TdxBarItemControl::BarManager() const { return FParent->BarManager(); }
TdxBarItemControlPainterClass TdxBarItemControl::Painter() const { return FParent->Painter(); }

std::string TdxBarItemControl::GetCaption() const { return FItemLink->GetCaption(); }
bool TdxBarItemControl::GetEnabled() const { return Item() && Item()->GetEnabled(); }
TBitmap* TdxBarItemControl::GetGlyph() const {
  return FItemLink->UserDefine().Contains(udGlyph) || !Item() ? FItemLink->UserGlyph() : Item()->Glyph();
}
int TdxBarItemControl::GetImageIndex() const { return Item() ? Item()->ImageIndex() : -1; }
TCustomImageList* TdxBarItemControl::GetImages() const {
  TdxBarManager* m = BarManager();
  if (!GetEnabled() && m->DisabledImages()) return m->DisabledImages();
  return m->Images();
}
std::string TdxBarItemControl::GetHint() const { return Item() ? Item()->Hint() : std::string(); }
TShortCut TdxBarItemControl::GetShortCut() const { return Item() ? Item()->ShortCut() : 0; }

bool TdxBarItemControl::HasImage() const {
  TCustomImageList* images = GetImages();
  int index = GetImageIndex();
  return images && index >= 0 && index < images->Count();
}

bool TdxBarItemControl::HasGlyph() const {
  TBitmap* glyph = GetGlyph();
  return (glyph && !glyph->Empty()) || HasImage();
}

bool TdxBarItemControl::IsSelected() const {
  return FParent->SelectedControl() == this && (GetEnabled() || !FMouseSelected);
}

bool TdxBarItemControl::IsMouseDown() const {
  if (!GetEnabled()) return false;
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return false;
  TPoint p = FParent->ScreenToClient(TPoint{cursor.x, cursor.y});
  if (!PtInRect(FBounds, p)) return false;
  if (dxBarInMouseHook()) return dxBarIsPrimaryButtonDown();
  return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

bool TdxBarItemControl::ShowsHint() const {
  return !GetHint().empty() && dynamic_cast<const TdxBarControl*>(FParent) != nullptr;
}

int TdxBarItemControl::GetCaptionIndent() const {
  return Painter()->GetMenuCaptionIndent(FParent->TextSize(), FParent->IsMenuWindow());
}

TdxBarItemState TdxBarItemControl::State() const {
  if (!GetEnabled()) return TdxBarItemState::Disabled;
  if (FClickLocked) return TdxBarItemState::Pressed;
  if (FParent->PressedControl() == this)
    return FParent->SelectedControl() == this ? TdxBarItemState::Pressed : TdxBarItemState::Hot;
  if (FParent->SelectedControl() == this && !FParent->PressedControl()) return TdxBarItemState::Hot;
  return TdxBarItemState::Normal;
}

TdxBarItemDrawInfo TdxBarItemControl::DrawInfo() const {
  TdxBarItemDrawInfo info;
  TdxBarItemState state = State();
  info.Enabled = GetEnabled();
  info.Selected = IsDrawnSelected() || state == TdxBarItemState::Pressed;
  info.Pressed = state == TdxBarItemState::Pressed;
  info.Kind = FParent->DrawMode();
  info.Backdrop = FParent->HasBackgroundBitmap();
  info.RarelyUsed = RarelyUsed;
  info.LargeIcons = BarManager()->LargeIcons();
  info.StretchGlyphs = BarManager()->StretchGlyphs();
  info.QuickCustomizing = dxBarIsQuickCustomizingWindow(FParent);
  if (auto* button = dynamic_cast<const TdxBarButton*>(Item())) info.Down = button->Down();
  if (auto* control = dynamic_cast<const TdxBarButtonControl*>(this); control && control->DroppedDown()) {
    info.Down = true;
    info.OpensMenu = true;
  }
  // The open menu an item joins, and the window the item is drawn in.
  if (TCustomdxBarControl* menu = GetChildMenuControl(); menu && menu->HandleAllocated() && IsSubMenuAttached())
    info.JoinedMenu = menu->Handle();
  if (FParent->HandleAllocated()) info.ItemWindow = FParent->Handle();
  return info;
}

void TdxBarItemControl::GetColorAndBrush(bool pressed, bool selected, TColor& text, TColor& brush) const {
  TdxBarItemDrawInfo info = DrawInfo();
  info.Selected = selected;
  info.OpensMenu = pressed;
  Painter()->GetTextColors(info, text, brush);
}

TSize TdxBarItemControl::CalcSize(TCanvas*) const {
  TdxBarManager* m = BarManager();
  return {m->ButtonWidth(), m->ButtonHeight()};
}

void TdxBarItemControl::Paint(TCanvas* canvas) const { Painter()->DrawButtonBackground(canvas, FBounds, State()); }

void TdxBarItemControl::Repaint() { FParent->DrawItem(this); }

void TdxBarItemControl::SetClickLocked(bool value) {
  if (FClickLocked == value) return;
  FClickLocked = value;
  Changed();
}

void TdxBarItemControl::Changed() {
  if (!FClickLocked) Repaint();
}

bool TdxBarItemControl::IsSubMenuAttached() const {
  return !FParent->IsMenuWindow() && Painter()->JoinsSubMenuToItem();
}

bool TdxBarItemControl::IsHitTestable() const {
  TdxBarItem* item = Item();
  TdxBarManager* own = BarManager();
  if (!item || !own) return false;
  // An item no manager took (a temporary one) goes with the link.
  if (!item->BarManager() || item->BarManager() == own) return true;
  // A manager inherited from an ancestor form: its items count as its own.
  return own->ComponentState().Contains(csAncestor);
}

bool TdxBarItemControl::CanSelectByKeyboard() const {
  return !FParent->IsCustomizing() || IsHitTestable();
}

void TdxBarItemControl::BeginGroupChanged() { FParent->RebuildLayout(); }

void TdxBarItemControl::CaptionChanged() {
  if (Item() && Item()->Align() == iaClient) Repaint();
  else FParent->RebuildLayout();
}

void TdxBarItemControl::ShortCutChanged() {
  if (FParent->IsMenuWindow()) FParent->RebuildLayout();
}

void TdxBarItemControl::VisibleChanged() { FParent->RebuildLayout(); }
void TdxBarItemControl::AlignChanged() { FParent->RebuildLayout(); }

void TdxBarItemControl::EnabledChanged() {
  if (!GetEnabled() && FParent->SelectedControl() == this) FParent->SetSelectedControl(nullptr);
  Repaint();
}

bool TdxBarItemControl::UnclickAfterDoing() const {
  auto* button = dynamic_cast<const TdxBarButton*>(Item());
  return !button || button->UnclickAfterDoing();
}

void TdxBarItemControl::Click(bool byMouse) {
  if (!GetEnabled()) return;
  TCustomdxBarControl* parent = FParent;
  ControlClick(byMouse);
  if (TCustomdxBarControl::IsAlive(parent) && parent->HasControl(this)) DoClick();
}

void TdxBarItemControl::DoClick() {
  TCustomdxBarControl* parent = FParent;
  TdxBarItem* item = Item();
  if (!item) return;
  // A button control raises its item's click whatever the item answers:
  // an edit shown as a plain button on a turned bar is clicked like one.
  bool canClick = CanClick() && (item->CanClick() || dynamic_cast<TdxBarButtonControl*>(this));
  bool closeMenus = CloseMenusOnClick();
  if (closeMenus) {
    // A copy or generated entry shown for another link counts the use for
    // that link too. The statistics never stop the click.
    try {
      TdxBarItemLink* master = FItemLink->GetMasterLink();
      master->MakeRecent(true);
      if (master != FItemLink) FItemLink->MakeRecent(true);
    } catch (...) {
    }
  }
  // The pressed look stays while the handler runs.
  bool lock = UnclickAfterDoing() && (!closeMenus || !parent->IsMenuWindow());
  if (lock) SetClickLocked(true);
  if (closeMenus) parent->CloseAll();
  // The handler may free this control, its window or the whole form.
  if (canClick) item->DirectClick(FItemLink);
  if (lock && TCustomdxBarControl::IsAlive(parent) && parent->HasControl(this)) SetClickLocked(false);
}

// --- TdxBarButtonControl -------------------------------------------------------------------

bool TdxBarButtonControl::ShowsCaption() const {
  TdxBarPaintStyle style = PaintStyleOf(ItemLink());
  return style == psCaption || style == psCaptionGlyph || (style == psStandard && !HasGlyph());
}

bool TdxBarButtonControl::IsDropDown() const {
  auto* button = dynamic_cast<const TdxBarButton*>(Item());
  return button && button->ButtonStyle() == bsDropDown;
}

int TdxBarButtonControl::GetArrowWidth() const {
  TdxBarManager* m = BarManager();
  // A menu's painter works its arrow width out with the menu's metrics.
  if (auto* menu = dynamic_cast<const TdxBarSubMenuControl*>(Parent()); menu && menu->MenuArrowWidth() > 0)
    return menu->MenuArrowWidth();
  if (Parent()->IsMenuWindow()) return Parent()->TextSize() / 4 * 3 + 1;
  return Painter()->GetButtonArrowWidth(m->ButtonArrowWidth(), m->LargeIcons());
}

TRect TdxBarButtonControl::ArrowRect() const {
  if (!IsDropDown()) return TRect{};
  const TRect& b = Bounds();
  return TRect{b.Right - GetArrowWidth(), b.Top, b.Right, b.Bottom};
}

bool TdxBarButtonControl::IsMouseOverArrow() const {
  if (!IsDropDown() || !Parent()->HandleAllocated()) return false;
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return false;
  return PtInRect(ArrowRect(), Parent()->ScreenToClient(TPoint{cursor.x, cursor.y}));
}

TSize TdxBarButtonControl::CalcSize(TCanvas* canvas) const {
  TdxBarManager* m = BarManager();
  TdxBarItemControlPainterClass painter = Painter();
  std::string caption = dxBarStripAccelChars(GetCaption());
  int lowered = 0;
  if (auto* button = dynamic_cast<const TdxBarButton*>(Item()); button && button->Lowered())
    lowered = 2 * painter->GetLoweredFrameWidth();
  if (Parent()->IsMenuWindow()) {
    // A menu row: glyph column, caption, shortcut text.
    int text = Parent()->TextSize();
    int width = canvas->TextWidth(caption) + 2 * text + 6;
    if (TShortCut sc = GetShortCut()) width += canvas->TextWidth(ShortCutToText(sc)) + text - 6;
    if (IsDropDown()) width += GetArrowWidth();
    return {painter->AdjustMenuButtonWidth(width) + lowered, painter->AdjustMenuGlyphColumn(text) + lowered};
  }
  TdxBarPaintStyle style = PaintStyleOf(ItemLink());
  bool glyph = HasGlyph();
  if (style == psStandard && !glyph) style = psCaption;
  int width = m->ButtonWidth(), height = m->ButtonHeight();
  if (style == psCaption || style == psCaptionGlyph) {
    // A turned caption runs along a vertical bar: the button is measured
    // lying down (the glyph box takes the button height along the caption)
    // and its sides are swapped.
    bool rotated = Parent()->DrawMode() == 2;
    int glyphAlong = rotated ? m->ButtonHeight() : m->ButtonWidth();
    int captionWidth = caption.empty() ? 0 : canvas->TextWidth(caption);
    width = style == psCaption ? captionWidth + FontPoints(Parent()) : captionWidth + glyphAlong + CaptionGlyphSpace;
    width = std::max(width, glyphAlong);
    if (ItemLink()->UserDefine().Contains(udWidth) && ItemLink()->UserWidth() > 0)
      width = std::max(width, ItemLink()->UserWidth());
    height = std::max(rotated ? m->ButtonWidth() : m->ButtonHeight(), Parent()->TextSize());
    if (rotated) std::swap(width, height);
  } else if (ItemLink()->UserDefine().Contains(udWidth) && ItemLink()->UserWidth() > 0) {
    width = std::max(width, ItemLink()->UserWidth());
  }
  if (IsDropDown()) width += GetArrowWidth();
  return {width + lowered, height + lowered};
}

void TdxBarButtonControl::Paint(TCanvas* canvas) const {
  TdxBarItemControlPainterClass painter = Painter();
  TRect r = Bounds();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  if (button && button->Lowered()) painter->DrawLoweredFrame(canvas, r);
  TdxBarItemDrawInfo info = DrawInfo();
  TCustomImageList* images = GetImages();
  // A disabled list already shows its glyphs disabled; a hot one replaces
  // the glyph of the selected item.
  info.StateImage = !info.Enabled && images && images == BarManager()->DisabledImages();
  TCustomImageList* hot = BarManager()->HotImages();
  if (info.Selected && info.Enabled && hot && GetImageIndex() >= 0 && GetImageIndex() < hot->Count()) images = hot;
  TBitmap* glyph = GetGlyph();
  if (Parent()->IsMenuWindow()) {
    TdxBarPaintStyle style = PaintStyleOf(ItemLink());
    bool showGlyph = style != psCaption && style != psCaptionInMenu;
    TRect row = r;
    if (IsDropDown()) row.Right -= GetArrowWidth();
    painter->DrawMenuButton(canvas, row, info, showGlyph, images, GetImageIndex(), glyph, GetCaption());
    if (TShortCut sc = GetShortCut()) {
      TRect text{row.Left, row.Top, row.Right - (row.Height() + 5), row.Bottom};
      canvas->Brush()->SetStyle(bsClear);
      canvas->Font()->SetColor(info.Selected && !painter->ShowsDownAsSelected() ? clHighlightText : clBtnText);
      canvas->DrawText(ShortCutToText(sc), text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
      canvas->Brush()->SetStyle(bsSolid);
    }
    if (IsDropDown()) {
      TColor text, brush;
      GetColorAndBrush(info.Pressed || FDroppedDown, info.Selected || FDroppedDown, text, brush);
      painter->DrawButtonArrowPart(canvas, TRect{row.Right, r.Top, r.Right, r.Bottom}, info, FDroppedDown,
                                   button->DropDownEnabled(), brush);
    }
    return;
  }
  // Tool bar: the face and glyph through the state, the caption after it,
  // the arrow part of a drop-down button at the right.
  TRect face = r;
  if (IsDropDown()) face.Right -= GetArrowWidth();
  TdxBarItemDrawInfo faceInfo = info;
  if (IsDropDown() && FArrowPressed) faceInfo.Pressed = false;
  // Joined to its open menu, the face's fill and frame span the arrow part
  // too; the glyph stays in its box.
  bool joined = IsJoinedToMenu() && info.JoinedMenu;
  if (joined) faceInfo.OuterBox = r;
  TdxBarPaintStyle style = PaintStyleOf(ItemLink());
  bool hasGlyph = HasGlyph();
  if (style == psStandard && !hasGlyph) style = psCaption;
  TdxBarManager* m = BarManager();
  // The glyph box takes the manager's button width along a bar, and its
  // button height down a bar that turns its captions (the caption follows
  // below it there).
  bool turned = Parent()->DrawMode() == 2;
  TSize buttonSize{m->ButtonWidth(), m->ButtonHeight()};
  TRect glyphRect = style == psCaption ? face : painter->GetGlyphBoxRect(face, faceInfo, buttonSize, false);
  if (style != psCaption) {
    // The state fill spans the whole face; the glyph sits in its box.
    if (style == psCaptionGlyph) painter->DrawGlyphBox(canvas, face, faceInfo, nullptr, -1, nullptr);
    painter->DrawGlyph(canvas, face, faceInfo, buttonSize, false, images, GetImageIndex(), glyph);
    if (style == psCaptionGlyph) {
      TRect frame = joined ? r : face;
      painter->DrawGlyphFrame(canvas, frame, faceInfo, false);
    }
  } else {
    painter->DrawGlyphBox(canvas, face, faceInfo, nullptr, -1, nullptr);
  }
  if (style == psCaption || style == psCaptionGlyph) {
    TRect text = face;
    int indent = FontPoints(Parent()) / 2;
    if (turned) text.Top = style == psCaption ? face.Top + indent : glyphRect.Bottom;
    else text.Left = style == psCaption ? face.Left + indent : glyphRect.Right;
    painter->ShiftCaptionWhenDown(text, faceInfo.Down, faceInfo.Pressed);
    painter->DrawCaptionEx(canvas, text, GetCaption(), faceInfo, false, Parent()->DrawMode() == 2,
                           painter->ShowsDownAsSelected());
  }
  if (IsDropDown()) {
    TdxBarItemDrawInfo arrowInfo = info;
    arrowInfo.Pressed = FArrowPressed && info.Pressed;
    // An open menu shows the part pressed.
    TColor text, brush;
    GetColorAndBrush(arrowInfo.Pressed || FDroppedDown, arrowInfo.Selected || FDroppedDown, text, brush);
    painter->DrawButtonArrowPart(canvas, TRect{face.Right, r.Top, r.Right, r.Bottom}, arrowInfo, FDroppedDown,
                                 button->DropDownEnabled(), brush);
  }
}

bool TdxBarButtonControl::IsDrawnSelected() const {
  return (IsSelected() && !Parent()->IsCustomizing()) || ClickLocked();
}

bool TdxBarButtonControl::WantsKey(uint16_t key) const {
  if (!IsDropDown()) return false;
  if (Parent()->IsMenuWindow()) return key == VK_RIGHT;
  return key == VK_UP || key == VK_DOWN;
}

void TdxBarButtonControl::KeyDown(uint16_t key) {
  if (key == VK_UP || key == VK_RIGHT || key == VK_DOWN) DropDown(false);
}

bool TdxBarButtonControl::CloseMenusOnClick() const {
  auto* button = dynamic_cast<const TdxBarButton*>(Item());
  return !Parent()->IsMenuWindow() || !button || button->CloseSubMenuOnClick();
}

TdxBarButtonControl::~TdxBarButtonControl() {
  if (TdxBarSubMenuControl* window = std::exchange(FDropDownWindow, nullptr);
      window && TCustomdxBarControl::IsAlive(window)) {
    window->OpenerButton = nullptr;
    window->Close();
  }
}

void TdxBarButtonControl::ControlClick(bool byMouse) {
  // A click on the button while its menu is open closes the menu and runs
  // nothing.
  if (byMouse && FDroppedDown && FDropDownWindow) {
    FArrowPressed = false;
    FArrowClicked = true;
    FDropDownWindow->Close();
    return;
  }
  if (IsDropDown() && FArrowPressed && byMouse) {
    FArrowPressed = false;
    FArrowClicked = true;
    DropDown(true);
    return;
  }
  // A menu closes on the click: only tool bars and drop-down rows show the press.
  if (!Parent()->IsMenuWindow() || IsDropDown()) Repaint();
}

void TdxBarButtonControl::DoClick() {
  // A checked button's item toggles Down (within its group) in its Click.
  if (std::exchange(FArrowClicked, false) || FDroppedDown) return;
  if (Parent()->IsMenuWindow()) dxBarPlaySound(TdxBarSound::MenuCommand);
  ControlInactivate(true);
  TdxBarItemControl::DoClick();
}

void TdxBarButtonControl::ControlInactivate(bool closing) {
  TdxBarItemControl::ControlInactivate(closing);
  // The open menu closes and tells the button (DropDownClosed).
  if (FDropDownWindow && TCustomdxBarControl::IsAlive(FDropDownWindow) && !FDropDownWindow->Closing())
    FDropDownWindow->Close();
  if (FDroppedDown) CloseUp();
}

bool TdxBarButtonControl::CloseDropDownByArrowPress() {
  TdxBarSubMenuControl* window = FDropDownWindow;
  if (!FArrowPressed || !FDroppedDown || !window || !TCustomdxBarControl::IsAlive(window) || window->Closing())
    return false;
  // The closing menu finds the mouse down on its arrow and has the window
  // swallow the release, which would open it again.
  window->Close();
  return true;
}

void TdxBarButtonControl::DropDownClosed(TdxBarSubMenuControl* window) {
  if (FDropDownWindow == window) FDropDownWindow = nullptr;
  TCustomdxBarControl* parent = Parent();
  if (parent->ChildBar() == window) parent->SetChildBar(nullptr);
  TdxBarItemControl::ControlInactivate(true);
  CloseUp();
  if (!parent->IsMenuWindow()) parent->Invalidate();
}

void TdxBarButtonControl::GlyphChanged() {
  if (PaintStyleOf(ItemLink()) != psStandard) Repaint();
  else Parent()->RebuildLayout();
}

void TdxBarButtonControl::ButtonStyleChanged() { Parent()->RebuildLayout(); }
void TdxBarButtonControl::PaintStyleChanged() { Parent()->RebuildLayout(); }

void TdxBarButtonControl::DropDown(bool byMouse) {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  if (FDroppedDown || !GetEnabled() || !button || !button->DropDownEnabled()) return;
  FDroppedDown = true;
  FDroppedDownByMouse = byMouse;
  if (!Active()) ControlActivate(byMouse);
  Repaint();
  // The anchor: below the button, or right of it in a menu or down a
  // vertical bar, in screen coordinates.
  TRect r = Parent()->GetItemScreenRect(this);
  bool side = Parent()->IsMenuWindow() || Parent()->IsVertical();
  TPoint at = side ? TPoint{r.Right, r.Top - (Parent()->IsMenuWindow() ? Painter()->GetMenuOpenOffset() : 0)}
                   : TPoint{r.Left, r.Bottom};
  TCustomdxBarControl* parent = Parent();
  bool shown = button->DropDown(this, at, byMouse);
  if (!TCustomdxBarControl::IsAlive(parent) || !parent->HasControl(this)) return;
  if (shown && button->DropDownMenu()) FDropDownWindow = button->DropDownMenu()->GetSubMenuControl();
  // Nothing opened: the button is up again.
  if (!shown) CloseUp();
  else if (Painter()->RedrawsAfterDropDown()) Repaint();
}

bool TdxBarButtonControl::IsJoinedToMenu() const {
  return Painter()->ShowsDownAsSelected() && FDroppedDown && DropDownMenuControl();
}

TCustomdxBarControl* TdxBarButtonControl::DropDownMenuControl() const {
  auto* button = dynamic_cast<const TdxBarButton*>(Item());
  auto* menu = button ? dynamic_cast<TdxBarPopupMenu*>(button->DropDownMenu()) : nullptr;
  return menu ? menu->GetSubMenuControl() : nullptr;
}

void TdxBarButtonControl::CloseUp() {
  if (!FDroppedDown) return;
  FDroppedDown = false;
  Repaint();
}

}  // namespace tarnel::bars
