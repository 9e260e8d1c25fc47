// Bars and the bar collection: deferred docking and visibility while the
// manager loads, showing a bar's window in its dock site, the edge sites.
#include "bars/toolbars/bar.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"

#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/items/barsubitem.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/application.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/scopeexit.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/controls/forms.h"
#include "platform/win32.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/strings.h"
#include "platform/graphics/font.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Holds the settings of a bar apart from the window that shows it. Setters store a value and then
// pass through RebuildControl, which measures the existing window again, or UpdateShowing, which
// creates, moves or deletes it. Both stop when the owner form is going, and RebuildControl also
// waits while the bar is locked. Docking style and visibility read during loading are parked in
// separate fields until RestoreAfterLoad applies them. The collection owns the four edge dock
// sites that RealDockControl falls back on when a bar has no site of its own.
IMPLEMENT_ENUM_INFO(TdxBarBorderStyle, "bbsNone", "bbsSingle")

namespace {
bool ManagerLoading(const TdxBar* bar) {
  TdxBarManager* m = bar->BarManager();
  return m && m->IsLoading();
}
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TdxBar) {
  using B = TdxBar;
  p.Property("AllowClose", &B::AllowClose, &B::SetAllowClose).Default(true);
  p.Property("AllowCustomizing", &B::AllowCustomizing, &B::SetAllowCustomizing).Default(true);
  p.Property("AllowQuickCustomizing", &B::AllowQuickCustomizing, &B::SetAllowQuickCustomizing).Default(true);
  p.Property("AllowReset", &B::AllowReset, &B::SetAllowReset).Default(true);
  p.Property("AlphaBlendValue", &B::AlphaBlendValue, &B::SetAlphaBlendValue).Default(255);
  // Stored only when there is a picture, so a bar with an empty bitmap writes nothing for it.
  p.Property("BackgroundBitmap", &B::BackgroundBitmap, &B::SetBackgroundBitmap)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<B*>(o)->BackgroundBitmap()->Empty(); }));
  p.Property("BorderStyle", &B::BorderStyle, &B::SetBorderStyle).Default(bbsSingle);
  p.Property("Caption", &B::Caption, &B::SetCaption);
  p.Property("DockControl", &B::DockControl, &B::SetDockControl);
  p.Property("DockedDockControl", &B::DockedDockControl, &B::SetDockedDockControl);
  // The style is left out when a dock control is stored, because the getter then takes the style
  // from that control.
  p.Property("DockedDockingStyle", &B::DockedDockingStyle, &B::SetDockedDockingStyle)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<B*>(o)->DockedDockControl(); }));
  p.Property("DockedLeft", &B::DockedLeft, &B::SetDockedLeft);
  p.Property("DockedTop", &B::DockedTop, &B::SetDockedTop);
  p.Property("DockingStyle", &B::DockingStyle, &B::SetDockingStyle)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<B*>(o)->DockControl(); }));
  p.Property("FloatLeft", &B::FloatLeft, &B::SetFloatLeft);
  p.Property("FloatTop", &B::FloatTop, &B::SetFloatTop);
  p.Property("FloatClientWidth", &B::FloatClientWidth, &B::SetFloatClientWidth);
  p.Property("FloatClientHeight", &B::FloatClientHeight, &B::SetFloatClientHeight);
  // A font copied from the manager is not stored; only a font that belongs to the bar is.
  p.Property("Font", &B::Font, &B::SetFont)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->UseOwnFont(); }));
  p.Property("Hidden", &B::Hidden, &B::SetHidden).Default(false);
  p.Property("IsMainMenu", &B::IsMainMenu, &B::SetIsMainMenu).Default(false);
  p.Property("ItemLinks", &B::ItemLinks, &B::SetItemLinks);
  p.Property("MultiLine", &B::MultiLine, &B::SetMultiLine).Default(false);
  p.Property("Name", &B::Name, &B::SetName);
  p.Property("NotDocking", &B::NotDocking, &B::SetNotDocking).Default(TdxBarDockingStyles{});
  p.Property("OneOnRow", &B::OneOnRow, &B::SetOneOnRow);
  p.Property("RotateWhenVertical", &B::RotateWhenVertical, &B::SetRotateWhenVertical).Default(true);
  p.Property("Row", &B::Row, &B::SetRow);
  p.Property("ShowMark", &B::ShowMark, &B::SetShowMark).Default(true);
  p.Property("SizeGrip", &B::SizeGrip, &B::SetSizeGrip).Default(true);
  p.Property("UseOwnFont", &B::UseOwnFont, &B::SetUseOwnFont);
  p.Property("UseRecentItems", &B::UseRecentItems, &B::SetUseRecentItems).Default(true);
  p.Property("UseRestSpace", &B::UseRestSpace, &B::SetUseRestSpace).Default(false);
  p.Property("Visible", &B::Visible, &B::SetVisible);
  p.Property("WholeRow", &B::WholeRow, &B::SetWholeRow);
}

// The manager's font is copied in before OnChange is attached. With the handler already in place,
// that copy would run FontChanged and mark the font as the bar's own. OnBarAdd fires only for bars
// added after loading, and at that moment the handler is not yet attached either.
TdxBar::TdxBar(TCollection* collection) : TCollectionItem(collection) {
  FItemLinks = std::make_unique<TdxBarItemLinks>(this);
  FFont = std::make_unique<TFont>();
  FBackgroundBitmap = std::make_unique<TBitmap>();
  if (TdxBarManager* m = BarManager()) {
    FFont->Assign(m->Font());
    if (!m->IsLoading() && m->OnBarAdd) m->OnBarAdd(m, this);
  }
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border and grip are the window's frame: it is measured again.
  RebuildControl();
}

void TdxBar::SetMultiLine(bool value) {
  if (FMultiLine == value) return;
  // The refusal depends on FIsMainMenu, so SetIsMainMenu has to clear that flag before it turns
  // wrapping off.
  if (!value && FIsMainMenu) return;  // the main menu wraps its items
  FMultiLine = value;
  RebuildControl();
}

void TdxBar::SetRotateWhenVertical(bool value) {
  if (FRotateWhenVertical == value) return;
  FRotateWhenVertical = value;
  RebuildControl();
}

// Remembers the site the bar returns to; the bar is not moved. A site that belongs to another
// manager is refused silently, while one without a manager yet is accepted. FreeNotification has
// the manager told when the site is destroyed, so the pointer can be dropped.
void TdxBar::SetDockedDockControl(TdxBarDockControl* value) {
  if (FDockedDockControl == value) return;
  TdxBarManager* m = BarManager();
  if (value && m && value->BarManager() && value->BarManager() != m) return;
  FDockedDockControl = value;
  if (value && m) value->FreeNotification(m);
}

// The copy triggers FontChanged through OnChange, so setting a font also turns on FUseOwnFont and
// rebuilds the window.
void TdxBar::SetFont(TFont* value) { FFont->Assign(value); }

// A change of the bar's own font makes it the bar's (unless the manager's
// font is being copied in).
void TdxBar::FontChanged() {
  if (!FFontResetting) FUseOwnFont = true;
  if (FUseOwnFont) RebuildControl();
}

void TdxBar::SetUseOwnFont(bool value) {
  if (FUseOwnFont == value) return;
  // Turning the flag on keeps the font as it stands, and FontChanged sets the flag and rebuilds.
  if (value) {
    FontChanged();
    return;
  }
  // The flag is cleared first because ManagerFontChanged returns at once for a bar with its own
  // font.
  FUseOwnFont = false;
  ManagerFontChanged();
  RebuildControl();
}

// Copies the manager's font unless the bar has its own. FFontResetting keeps FontChanged from
// taking the copy for a change made to this bar. With FUseOwnFont false no rebuild happens here,
// so the caller has to see to it, as SetUseOwnFont does.
void TdxBar::ManagerFontChanged() {
  TdxBarManager* m = BarManager();
  if (FUseOwnFont || !m) return;
  bool saved = FFontResetting;
  FFontResetting = true;
  FFont->Assign(m->Font());
  FFontResetting = saved;
}

// Null empties the bitmap. The window is repainted if there was a picture before or there is one
// now; going from empty to empty paints nothing.
void TdxBar::SetBackgroundBitmap(TBitmap* value) {
  bool wasEmpty = FBackgroundBitmap->Empty();
  if (value) FBackgroundBitmap->Assign(value);
  else FBackgroundBitmap->Assign(nullptr);
  if ((!wasEmpty || !FBackgroundBitmap->Empty()) && FControl) FControl->Invalidate();
}

void TdxBar::SetWholeRow(bool value) {
  if (FWholeRow == value) return;
  FWholeRow = value;
  // A docked window is hidden and shown again, which deletes it and inserts a new one, so the dock
  // site places the bar afresh under the new setting. Hiding also runs StorePosition, so row and
  // offsets are taken from the current place first.
  if (FControl && !FControl->IsFloating() && !ManagerLoading(this)) {
    SetVisible(false);
    SetVisible(true);
  }
}

void TdxBar::SetAllowClose(bool value) {
  if (FAllowClose == value) return;
  FAllowClose = value;
  if (FControl && FControl->IsFloating()) RebuildControl();
  dxBarCustomizingFormBarChanged(this);
}

void TdxBar::SetAllowQuickCustomizing(bool value) {
  if (FAllowQuickCustomizing == value) return;
  FAllowQuickCustomizing = value;
  TdxBarManager* m = BarManager();
  if (m && m->GetEffectiveStyle() != bmsStandard) RebuildControl();
}

void TdxBar::SetShowMark(bool value) {
  if (FShowMark == value) return;
  FShowMark = value;
  RebuildControl();
}

void TdxBar::SetUseRestSpace(bool value) {
  if (FUseRestSpace == value) return;
  FUseRestSpace = value;
  RebuildControl();
}

void TdxBar::SetSizeGrip(bool value) {
  if (FSizeGrip == value) return;
  FSizeGrip = value;
  if (FControl && IsStatusBarLike()) FControl->Invalidate();
}

// Makes this bar the main menu, or an ordinary bar again. A manager has one main menu, so the
// previous one is demoted first. The manager stays locked throughout, and the earlier lock state
// is put back even on an exception; the nested call for the old bar finds the lock set and leaves
// it set. The rebuild follows after unlocking.
void TdxBar::SetIsMainMenu(bool value) {
  if (FIsMainMenu == value) return;
  TdxBarManager* m = BarManager();
  bool locked = m && m->LockUpdate();
  if (m) m->SetLockUpdate(true);
  try {
    if (value) {
      if (TdxBar* old = m ? m->MainMenuBar() : nullptr; old && old != this) old->SetIsMainMenu(false);
      FIsMainMenu = true;
      SetWholeRow(true);
      SetMultiLine(true);
    } else {
      // Cleared before SetMultiLine(false), which refuses to act on a main menu.
      FIsMainMenu = false;
      SetMultiLine(false);
      SetWholeRow(false);
    }
  } catch (...) {
    if (m) m->SetLockUpdate(locked);
    throw;
  }
  if (m) m->SetLockUpdate(locked);
  if (!ManagerLoading(this)) RebuildControl();
  dxBarCustomizingFormBarChanged(this);
}

RESOURCESTRING(dxSBAR_WANTTORESETTOOLBAR, "Are you sure you want to reset the changes made to the '%s' toolbar?")

namespace {
// The sub-items the links open take the links of the reference form's
// sub-items of the same names, all the way down.
void ResetSubItems(TdxBarItemLinks* links, TdxBarManager* reference, int depth) {
  // Stops the descent when sub-items contain each other in a circle, which would otherwise recurse
  // without end. The bar's own links are depth 0, so links down to depth 64 are handled.
  if (depth > 64) return;  // sub-items may open each other
  for (int i = 0; i < links->Count(); ++i) {
    // A link to a plain item fails the cast and is skipped. A sub-item with no namesake in the
    // reference form keeps its links, and nothing below it is visited through this link.
    auto* sub = dynamic_cast<TCustomdxBarSubItem*>(links->Items(i)->Item());
    if (!sub) continue;
    auto* original = dynamic_cast<TCustomdxBarSubItem*>(reference->FindItemByName(sub->Name()));
    if (!original) continue;
    sub->ItemLinks()->Assign(original->ItemLinks());
    sub->ItemLinks()->AssignRecentState(original->ItemLinks());
    // Runs after the assignment, so the walk follows the restored links and not the ones the user
    // had left.
    ResetSubItems(sub->ItemLinks(), reference, depth + 1);
  }
}
} // namespace

// Restores the bar from a second copy of the form, read afresh and freed on return. Bars are
// matched by index, not by name or caption, so a bar added at run time behind the stored ones has
// no counterpart and is left alone. A full reset takes over all that Assign copies; otherwise only
// the links and their recent state are restored.
void TdxBar::Reset() {
  TdxBarManager* m = BarManager();
  if (!m) return;
  std::unique_ptr<TCustomForm> design{m->ReadDesignTimeForm()};
  TdxBarManager* copy = design ? TdxBarManager::ManagerOfForm(design.get()) : nullptr;
  if (!copy || Index() >= copy->Bars()->Count()) return;
  TdxBar* original = copy->Bars()->Items(Index());
  m->DoBarBeforeReset(this);
  if (m->UseFullReset()) {
    bool locked = m->LockUpdate();
    m->SetLockUpdate(true);
    TScopeExit unlock([&] { m->SetLockUpdate(locked); });
    // Assign would also take over the stored visibility, so the present one is kept and put back.
    // Hiding the bar first means its window is not rebuilt for the properties assigned in between.
    bool visible = FVisible;
    SetVisible(false);
    Assign(original);
    FItemLinks->AssignRecentState(original->ItemLinks());
    ResetSubItems(FItemLinks.get(), copy, 0);
    SetVisible(visible);
  } else {
    bool locked = FLockUpdate;
    // Holds back RebuildControl while the links change; releasing the lock at the end of the block
    // rebuilds once, before the after-reset event. If the bar was locked already, it stays locked.
    SetLockUpdate(true);
    TScopeExit unlock([&] { SetLockUpdate(locked); });
    FItemLinks->Assign(original->ItemLinks());
    FItemLinks->AssignRecentState(original->ItemLinks());
    ResetSubItems(FItemLinks.get(), copy, 0);
  }
  m->DoBarAfterReset(this);
}

void TdxBar::ResetWithConfirmation() {
  std::string text = Format(cxGetResourceString(dxSBAR_WANTTORESETTOOLBAR), {FCaption});
  if (!Application) return;
  if (Application->MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) Reset();
}

// Locks do not nest: the first release unlocks. Callers therefore save the old value and restore
// it, as Reset does. Releasing rebuilds the window, since changes made under the lock were
// skipped.
void TdxBar::SetLockUpdate(bool value) {
  if (FLockUpdate == value) return;
  FLockUpdate = value;
  if (!value) RebuildControl();
}

// The main menu can't be closed whatever AllowClose says. The window itself is asked only while it
// floats.
bool TdxBar::CanClose() const {
  return FAllowClose && !FIsMainMenu && (!FControl || !FControl->IsFloating() || FControl->CanClose());
}

// FFromResource is set in RestoreAfterLoad, so a bar created in code has no stored state to return
// to and can't be reset.
bool TdxBar::CanReset() const { return FFromResource && FAllowReset; }

// There is no status bar flag: a borderless bar that fills a whole row of a bottom site counts as
// one.
bool TdxBar::IsStatusBarLike() const { return FBorderStyle == bbsNone && DockingStyle() == dsBottom && FWholeRow; }

// The grip sizes the form, so it belongs only in a bar that reaches the form's bottom edge. A
// maximized form shows none, and a bar without a window handle is presumed to be in place.
bool TdxBar::IsSizeGripVisible() const {
  TdxBarManager* m = BarManager();
  if (!IsStatusBarLike() || !FSizeGrip || !m) return false;
  TCustomForm* form = m->OwnerForm();
  if (form && form->WindowState() == wsMaximized) return false;
  if (!FControl || !FControl->HandleAllocated()) return true;
  // The window's bottom edge lies on each parent's bottom up to the form
  // (or an MDI child, which sizes itself).
  HWND window = FControl->Handle();
  // Climbs from the bar's window to the form, comparing bottom edges in screen coordinates. If a
  // parent's client area ends at 600 and the window in it at 580, something lies below and the
  // grip is hidden. The climb ends at the first window that is not a child.
  for (HWND parent = GetParent(window); parent; window = parent, parent = GetParent(window)) {
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_MDICHILD) break;
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) {
      RECT r{}, client{};
      GetWindowRect(window, &r);
      GetClientRect(parent, &client);
      POINT corner{client.right, client.bottom};
      ClientToScreen(parent, &corner);
      if (r.bottom != corner.y) return false;
    } else {
      break;
    }
  }
  return true;
}

// Returns the width the frame adds to the content. The grip lies at the left of a horizontal bar
// but across the top of a vertical one, so it counts here only for horizontal bars and in
// GetBorderHeight only for vertical ones. With side borders of 2 and a grip area of 8, a top bar
// adds 12 and a left bar 4.
int TdxBar::GetBorderWidth(TdxBarDockingStyle style) const {
  TdxBarManager* m = BarManager();
  if (!m) return 0;
  TdxBarItemControlPainterClass painter = m->GetPainterClass();
  if (style == dsNone) {
    TRect margins = TdxBarControl::FloatingMarginsFor(painter);
    return margins.Left + margins.Right;
  }
  if (FBorderStyle == bbsSingle) {
    bool vertical = style == dsLeft || style == dsRight;
    TRect b = painter->GetBarBorderWidths(FIsMainMenu, vertical);
    return b.Left + b.Right + (vertical ? 0 : painter->GetGripAreaSize());
  }
  return IsSizeGripVisible() ? painter->GetSizeGripSize().cx : 0;
}

int TdxBar::GetBorderHeight(TdxBarDockingStyle style) const {
  TdxBarManager* m = BarManager();
  if (!m) return 0;
  TdxBarItemControlPainterClass painter = m->GetPainterClass();
  if (style == dsNone) {
    TRect margins = TdxBarControl::FloatingMarginsFor(painter);
    return margins.Top + margins.Bottom;
  }
  if (FBorderStyle == bbsSingle) {
    bool vertical = style == dsLeft || style == dsRight;
    TRect b = painter->GetBarBorderWidths(FIsMainMenu, vertical);
    return b.Top + b.Bottom + (vertical ? painter->GetGripAreaSize() : 0);
  }
  return IsStatusBarLike() ? painter->GetStatusTopBorder() : 0;
}

// SetDockingStyle does nothing when the style is unchanged, so a change of site alone has to go
// through SetDockControl. With the style equal and a null dockControl, a bar leaves its own site
// for the form's edge site on that side.
void TdxBar::ChangeDocking(TdxBarDockingStyle style, TdxBarDockControl* dockControl) {
  if (style == DockingStyle() || (dockControl && dockControl != FDockControl)) SetDockControl(dockControl);
  else SetDockingStyle(style);
}

// Copies another bar's settings through the setters, so their checks and window updates apply. A
// source that is not a bar goes to the inherited Assign.
void TdxBar::Assign(TPersistent* source) {
  auto* bar = dynamic_cast<TdxBar*>(source);
  if (!bar) {
    TCollectionItem::Assign(source);
    return;
  }
  SetAllowClose(bar->AllowClose());
  SetAllowCustomizing(bar->AllowCustomizing());
  SetAllowQuickCustomizing(bar->AllowQuickCustomizing());
  SetAllowReset(bar->AllowReset());
  SetCaption(bar->Caption());
  SetDockedDockControl(bar->DockedDockControl());
  // Copied field to field, since the getter would report the dock control's style instead.
  FDockedDockingStyle = bar->FDockedDockingStyle;
  SetDockedLeft(bar->DockedLeft());
  SetDockedTop(bar->DockedTop());
  SetFloatLeft(bar->FloatLeft());
  SetFloatTop(bar->FloatTop());
  SetFloatClientWidth(bar->FloatClientWidth());
  SetFloatClientHeight(bar->FloatClientHeight());
  SetHidden(bar->Hidden());
  SetIsMainMenu(bar->IsMainMenu());
  SetItemLinks(bar->ItemLinks());
  SetNotDocking(bar->NotDocking());
  SetOneOnRow(bar->OneOnRow());
  SetRotateWhenVertical(bar->RotateWhenVertical());
  SetRow(bar->Row());
  SetWholeRow(bar->WholeRow());
  // Comes after row, offsets and whole-row are set, so a window moved here is placed by the new
  // values.
  ChangeDocking(bar->DockingStyle(), bar->DockControl());
  SetUseRecentItems(bar->UseRecentItems());
  SetUseRestSpace(bar->UseRestSpace());
  SetFont(bar->Font());
  // Has to follow SetFont, which may have marked the font as the bar's own. If the source uses the
  // manager's font, this clears the mark and copies that font back in.
  SetUseOwnFont(bar->UseOwnFont());
  SetVisible(bar->Visible());
}

TdxBar::~TdxBar() {
  // A quick-customization window built on this bar (or opened from its
  // window) goes before the bar.
  dxBarQuickControlBarDestroying(this);
  if (TdxBarManager* m = BarManager(); m && !m->IsDestroying() && m->OnBarDelete) m->OnBarDelete(m, this);
  dxBarCustomizingFormComponentRemoved(this);
  // Sub-items that detach into this bar forget it.
  if (TdxBarManager* m = BarManager()) {
    for (int i = 0; i < m->GetItemCount(); ++i)
      if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(m->GetItem(i))) sub->BarRemoved(this);
    // A dock getting its window back must not show a freed bar.
    std::erase(m->BarsHiddenByDockWindow(), this);
  }
  // FControl is cleared before the window is removed and deleted, so code reached from there finds
  // no window to use. The dock lets go of the window before it is freed.
  if (FControl) {
    TdxBarControl* control = FControl;
    FControl = nullptr;
    if (auto* dock = dynamic_cast<TdxDockControl*>(control->Parent())) dock->RemoveBarControl(control);
    delete control;
  }
  // Freed explicitly so that the links outlive the window built from them.
  FItemLinks.reset();
}

// Null when the bar belongs to no collection or to one of another type; callers have to allow for
// that.
TdxBarManager* TdxBar::BarManager() const {
  auto* bars = dynamic_cast<TdxBars*>(Collection());
  return bars ? bars->BarManager() : nullptr;
}

std::string TdxBar::GetDisplayName() const { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

// Captions are unique within a manager, so one that another bar has is ignored without an error.
void TdxBar::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  TdxBarManager* m = BarManager();
  if (m && m->FindBarByCaption(value)) return;  // another bar has it
  FCaption = value;
  if (FControl) {
    if (FControl->HandleAllocated()) SetWindowTextW(FControl->Handle(), Utf8ToWide(value).c_str());
    FControl->Invalidate();
    if (FControl->HandleAllocated())
      RedrawWindow(FControl->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  // An unnamed bar takes its first caption as its name, and later captions leave the name alone.
  // If "Tools" is already the name of a bar, this one becomes "Tools1", or "Tools2" if that is
  // taken too. During loading no name is made up.
  if (FName.empty() && m && !m->IsLoading()) {
    auto* bars = static_cast<TdxBars*>(Collection());
    FName = dxBarFindBarByName(m, value) ? bars->GetUniqueBarName(value) : value;
  }
  dxBarCustomizingFormBarChanged(this);
}

TdxBarDockingStyle TdxBar::DockedDockingStyle() const {
  // While the manager loads, the field answers and the dock control is not asked.
  if (FDockedDockControl && !ManagerLoading(this)) return FDockedDockControl->DockingStyle();
  return FDockedDockingStyle;
}

TdxBarDockingStyle TdxBar::DockingStyle() const {
  if (FDockControl && !ManagerLoading(this)) return FDockControl->DockingStyle();
  return FDockingStyle;
}

void TdxBar::SetDockingStyle(TdxBarDockingStyle value) {
  if (ManagerLoading(this)) {
    FLoadedDockingStyle = value;
    return;
  }
  if (FDockingStyle == value) return;
  FDockingStyle = value;
  // Remembers the last docked side, so a bar that now floats still knows where it was docked.
  if (value != dsNone) FDockedDockingStyle = value;
  // A bar moved elsewhere shows all its links again.
  FItemLinks->SetRecentItemCount(-1);
  UpdateShowing();
  if (TdxBarManager* m = BarManager()) m->DoBarDockingStyleChange(this);
}

void TdxBar::SetUseRecentItems(bool value) {
  FUseRecentItems = value;
  FItemLinks->SetOwnUseRecentItems(value);
  RebuildControl();
}

// Gives the bar a site of its own, or takes it away with null. FDockingStyle is left alone on
// null, so a bar leaving a site on the left moves to the form's left edge dock.
void TdxBar::SetDockControl(TdxBarDockControl* value) {
  if (FDockControl == value) return;
  TdxBarManager* m = BarManager();
  if (value && m && value->BarManager() && value->BarManager() != m) return;  // another manager's site
  FDockControl = value;
  if (value) {
    // A site without a side counts as a top one, because dsNone here would mean a floating bar.
    FDockingStyle = value->DockingStyle() == dsNone ? dsTop : value->DockingStyle();
    if (m) value->FreeNotification(m);
  }
  if (!ManagerLoading(this)) UpdateShowing();
}

void TdxBar::SetDockedLeft(int value) {
  FDockedLeft = value < 0 ? 0 : value;
  if (!FControl || ManagerLoading(this)) return;
  if (auto* dock = dynamic_cast<TdxDockControl*>(FControl->Parent())) dock->UpdateDock();
}

void TdxBar::SetAlphaBlendValue(int value) {
  // Clamped before the comparison, so 300 on a bar already at 255 changes nothing.
  value = std::clamp(value, 0, 255);
  if (FAlphaBlendValue == value) return;
  FAlphaBlendValue = value;
  if (FControl) FControl->ApplyAlphaBlend();
}

void TdxBar::SetDockedTop(int value) { FDockedTop = value < 0 ? 0 : value; }

// Shows or hides the bar and reports it through OnBarVisibleChange. An explicit call also ends the
// state of being hidden for lack of items, even when the value does not change. Showing is refused
// while the manager is being destroyed.
void TdxBar::SetVisible(bool value) {
  FHiddenBecauseEmpty = false;
  if (ManagerLoading(this)) {
    FLoadedVisible = value;
    return;
  }
  if (FVisible == value) return;
  TdxBarManager* m = BarManager();
  if (value && m && m->IsDestroying()) return;
  // Has to come before UpdateShowing, which deletes the window the position is read from.
  if (!value && FControl && m && !m->IsDestroying()) StorePosition();
  FVisible = value;
  UpdateShowing();
  if (m && !m->IsDestroying() && m->OnBarVisibleChange) m->OnBarVisibleChange(m, this);
  dxBarCustomizingFormBarChanged(this);
}

// Copies the window's place into the fields, so that a new window can open there. FControl must
// not be null. A floating bar saves its screen position, plus its client size if it has a handle;
// a docked one saves its site, row and offsets.
void TdxBar::StorePosition() {
  TdxBarControl* c = FControl;
  if (c->IsFloating()) {
    FFloatLeft = c->Left();
    FFloatTop = c->Top();
    if (c->HandleAllocated()) {
      FFloatClientWidth = c->ClientWidth();
      FFloatClientHeight = c->ClientHeight();
    }
    return;
  }
  auto* dock = dynamic_cast<TdxDockControl*>(c->Parent());
  if (!dock) return;
  FDockedDockingStyle = DockingStyle();
  FDockedDockControl = dynamic_cast<TdxBarDockControl*>(dock);
  // Finds the row that holds this window. If the bar is the only one in it, FOneOnRow becomes
  // true.
  for (int i = 0; i < dock->RowCount(); ++i) {
    TdxDockRow* row = dock->Rows(i);
    for (int j = 0; j < row->ColCount(); ++j)
      if (row->Cols(j)->BarControl() == c) {
        FRow = i;
        FOneOnRow = row->ColCount() == 1;
      }
  }
  FDockedLeft = std::max(c->Left(), 0);
  FDockedTop = std::max(c->Top(), 0);
}

// The links are copied into the bar's own list; the list passed in stays with the caller.
void TdxBar::SetItemLinks(TdxBarItemLinks* value) { FItemLinks->Assign(value); }

// The bar's own site wins over the edge sites. Null means that there is nowhere to dock, as with
// dsNone.
TdxDockControl* TdxBar::RealDockControl() const {
  if (FDockControl) return FDockControl;
  auto* bars = dynamic_cast<TdxBars*>(Collection());
  if (!bars || FDockingStyle == dsNone) return nullptr;
  return bars->DockControls(FDockingStyle);
}

// Called once the form has been read. It applies the parked style and visibility, but a bar with
// its own dock control keeps the style that SetDockControl derived. The links are restored first
// because UpdateShowing builds the window from them.
void TdxBar::RestoreAfterLoad() {
  FFromResource = true;
  FItemLinks->RestoreAfterLoad();
  if (!FDockControl) {
    FDockingStyle = FLoadedDockingStyle;
    if (FDockingStyle != dsNone) FDockedDockingStyle = FDockingStyle;
  }
  FVisible = FLoadedVisible;
  UpdateShowing();
}

namespace {
// A form that is going takes its windows first: its bars must not lay out
// (measuring text would ask windows it no longer has for a device).
bool FormGoing(const TdxBar* bar) {
  TdxBarManager* m = bar->BarManager();
  if (!m || m->IsDestroying()) return true;
  TCustomForm* form = m->OwnerForm();
  return form && form->ComponentState().Contains(csDestroying);
}
} // namespace

// Brings the window in line with the fields, and can be called again without harm when nothing
// changed. The bar ends up floating, docked in the wanted site, or with no window. Moving between
// those states deletes the window and creates another, so pointers to the old one must not be kept
// across this call.
void TdxBar::UpdateShowing() {
  TdxDockControl* dock = RealDockControl();
  bool alive = !FormGoing(this);
  // Without a dock site a visible bar floats in a window of its own.
  bool floating = FVisible && !dock && FDockingStyle == dsNone && !FDockControl && alive;
  // Can't be true together with floating, since that needs dock to be null. If both are false, one
  // of the branches below deletes the window that is there.
  bool show = FVisible && dock && alive;
  if (FControl && FControl->IsFloating() && !floating) {
    TdxBarControl* control = FControl;
    FControl = nullptr;
    delete control;
  }
  if (floating) {
    if (FControl && !FControl->IsFloating()) {
      // Leaving its dock site: the docked window goes.
      TdxBarControl* control = FControl;
      // The field is emptied before the dock lays out again, so a call coming back to this bar
      // does not reach the window being removed.
      FControl = nullptr;
      if (auto* old = dynamic_cast<TdxDockControl*>(control->Parent())) {
        old->RemoveBarControl(control);
        old->UpdateDock();
      }
      delete control;
    }
    if (!FControl) {
      FControl = new TdxBarControl(this);
      FControl->RebuildItemControls();
      FControl->UpdateFloatingBounds();
    }
    // A window without a parent is shown here, without taking activation,
    // when its owner form lets it show now (else the form's activation
    // shows it later).
    FControl->HandleNeeded();
    if (TdxBarManager* m = BarManager(); m && m->FloatingBarsMayShow())
      ShowWindow(FControl->Handle(), SW_SHOWNOACTIVATE);
    return;
  }
  // Covers a bar that was hidden as well as one whose site changed; for the latter the next step
  // creates a window in the new site.
  if (FControl && (!show || FControl->Parent() != dock)) {
    TdxBarControl* control = FControl;
    FControl = nullptr;
    if (auto* old = dynamic_cast<TdxDockControl*>(control->Parent())) {
      old->RemoveBarControl(control);
      old->UpdateDock();
    }
    delete control;
  }
  if (show && !FControl) {
    FControl = new TdxBarControl(this);
    // The window is inserted before its item controls are built, so it has its parent by then. The
    // dock is laid out last, when the items are there to be measured.
    dock->InsertBarControl(FControl);
    FControl->RebuildItemControls();
    dock->UpdateDock();
  }
}

// Recreates a floating window whose handle was destroyed while its control object lived on.
// UpdateShowing keeps that object, allocates a new handle and shows it.
void TdxBar::RestoreLostWindow() {
  if (!FControl || !FControl->IsFloating() || FControl->HandleAllocated() || !FVisible || FormGoing(this)) return;
  // Its edit windows went with it: the item controls start afresh.
  FControl->RebuildItemControls();
  UpdateShowing();
}

// Builds the item controls again and lets the window, or the dock around it, take its new size. A
// bar without a window needs nothing, as UpdateShowing builds one from the current settings.
void TdxBar::RebuildControl() {
  if (!FControl || FLockUpdate || FormGoing(this)) return;
  FControl->RebuildItemControls();
  if (FControl->IsFloating()) {
    FControl->UpdateFloatingBounds();
    return;
  }
  if (auto* dock = dynamic_cast<TdxDockControl*>(FControl->Parent())) dock->UpdateDock();
}

// --- TdxBars -------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBars)

TdxBars::TdxBars(TdxBarManager* manager)
    : TOwnedCollection(manager, &TdxBar::StaticClass()), FBarManager(manager) {
  // Indexed by docking style, so the entries must stay in the order of that enumeration.
  static constexpr TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  // Made top and bottom first: the form aligns its children in creation
  // order, and the side docks go between the top and bottom ones.
  for (TdxBarDockingStyle side : {dsTop, dsBottom, dsLeft, dsRight}) {
    // Created without an owner: the collection frees the docks itself in its destructor.
    auto* dock = new TdxDockControl(nullptr);
    dock->SetDockingStyle(side);
    // Never shown in a designer; the top dock updates the bars' actions
    // when the form is idle.
    TControlStyle style = dock->ControlStyle();
    style.Include(csNoDesignVisible);
    if (side == dsTop) style.Include(csActionClient);
    dock->SetControlStyle(style);
    dock->SetParent(manager->OwnerForm());
    dock->TControl::SetAlign(aligns[side]);
    dock->SetBarManager(manager);
    FDockControls[side] = dock;
  }
}

// The bars go first, while the docks that hold their windows still exist. A slot is emptied before
// its dock is deleted, so lookups made meanwhile return null.
TdxBars::~TdxBars() {
  Clear();
  for (TdxDockControl*& dock : FDockControls) {
    TdxDockControl* d = dock;
    dock = nullptr;
    if (d) {
      d->SetBarManager(nullptr);
      delete d;
    }
  }
}

TdxBar* TdxBars::Items(int index) const { return static_cast<TdxBar*>(TCollection::Items(index)); }
TdxBar* TdxBars::Add() { return static_cast<TdxBar*>(TCollection::Add()); }

void TdxBars::Update(TCollectionItem*) {}

bool TdxBar::ShortCutHandler(TShortCut shortCut) const { return FItemLinks->ShortCutHandler(shortCut); }

std::string TdxBars::GetUniqueBarName(const std::string& base) const {
  // Counts up from 1 until a name is free, so the base always gets a number, even if it is unused
  // itself.
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    if (!dxBarFindBarByName(FBarManager, name)) return name;
  }
}

TdxDockControl* TdxBars::DockControls(TdxBarDockingStyle side) const {
  return side == dsNone ? nullptr : FDockControls[side];
}

// Empties the slot of a dock that is going by other means, so the destructor does not delete it a
// second time.
void TdxBars::ForgetDockControl(TdxDockControl* dock) {
  for (TdxDockControl*& d : FDockControls)
    if (d == dock) d = nullptr;
}

}  // namespace tarnel::bars
