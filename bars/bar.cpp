// Bars and the bar collection: deferred docking and visibility while the
// manager loads, showing a bar's window in its dock site, the edge sites.
#include "bars/bar.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"

#include "bars/barcontrol.h"
#include "bars/barcustomizing.h"
#include "bars/baritemlinks.h"
#include "bars/barsubitem.h"
#include "bars/dockcontrol.h"
#include "platform/controls/forms.h"
#include "platform/win32.h"
#include "platform/graphics/font.h"

IMPLEMENT_ENUM_INFO(TdxBarBorderStyle, "bbsNone", "bbsSingle")

IMPLEMENT_PUBLISHED_CLASS(TdxBar) {
  using B = TdxBar;
  p.Property("AllowClose", &B::AllowClose, &B::SetAllowClose).Default(true);
  p.Property("AllowCustomizing", &B::AllowCustomizing, &B::SetAllowCustomizing).Default(true);
  p.Property("AllowQuickCustomizing", &B::AllowQuickCustomizing, &B::SetAllowQuickCustomizing).Default(true);
  p.Property("AllowReset", &B::AllowReset, &B::SetAllowReset).Default(true);
  p.Property("AlphaBlendValue", &B::AlphaBlendValue, &B::SetAlphaBlendValue).Default(255);
  p.Property("BorderStyle", &B::BorderStyle, &B::SetBorderStyle).Default(bbsSingle);
  p.Property("Caption", &B::Caption, &B::SetCaption);
  p.Property("DockControl", &B::DockControl, &B::SetDockControl);
  p.Property("DockedDockControl", &B::DockedDockControl, &B::SetDockedDockControl);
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

TdxBar::TdxBar(TCollection* collection) : TCollectionItem(collection) {
  FItemLinks = std::make_unique<TdxBarItemLinks>(this);
  FFont = std::make_unique<TFont>();
  if (TdxBarManager* m = BarManager()) {
    FFont->Assign(m->Font());
    if (!m->IsLoading() && m->OnBarAdd) m->OnBarAdd(m, this);
  }
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border and grip are the window's frame: it is measured again.
  RebuildControl();
}

void TdxBar::SetMultiLine(bool value) {
  if (FMultiLine == value) return;
  if (!value && FIsMainMenu) return;  // the main menu wraps its items
  FMultiLine = value;
  RebuildControl();
}

void TdxBar::SetRotateWhenVertical(bool value) {
  if (FRotateWhenVertical == value) return;
  FRotateWhenVertical = value;
  RebuildControl();
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* value) {
  if (FDockedDockControl == value) return;
  TdxBarManager* m = BarManager();
  if (value && m && value->BarManager() && value->BarManager() != m) return;
  FDockedDockControl = value;
  if (value && m) value->FreeNotification(m);
}

void TdxBar::SetFont(TFont* value) {
  FFont->Assign(value);
  RebuildControl();
}

TdxBar::~TdxBar() {
  if (TdxBarManager* m = BarManager(); m && !m->IsDestroying() && m->OnBarDelete) m->OnBarDelete(m, this);
  dxBarCustomizingFormComponentRemoved(this);
  // Sub-items that detach into this bar forget it.
  if (TdxBarManager* m = BarManager())
    for (int i = 0; i < m->GetItemCount(); ++i)
      if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(m->GetItem(i))) sub->BarRemoved(this);
  if (FControl) {
    TdxBarControl* control = FControl;
    FControl = nullptr;
    if (auto* dock = dynamic_cast<TdxDockControl*>(control->Parent())) dock->RemoveBarControl(control);
    delete control;
  }
  FItemLinks.reset();
}

TdxBarManager* TdxBar::BarManager() const {
  auto* bars = dynamic_cast<TdxBars*>(Collection());
  return bars ? bars->BarManager() : nullptr;
}

std::string TdxBar::GetDisplayName() const { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

void TdxBar::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  FCaption = value;
  if (FControl) FControl->Invalidate();
}

namespace {
bool ManagerLoading(const TdxBar* bar) {
  TdxBarManager* m = bar->BarManager();
  return m && m->IsLoading();
}
} // namespace

void TdxBar::SetDockingStyle(TdxBarDockingStyle value) {
  if (ManagerLoading(this)) {
    FLoadedDockingStyle = value;
    return;
  }
  if (FDockingStyle == value) return;
  FDockingStyle = value;
  if (value != dsNone) FDockedDockingStyle = value;
  // A bar moved elsewhere shows all its links again.
  FItemLinks->SetRecentItemCount(-1);
  UpdateShowing();
}

void TdxBar::SetUseRecentItems(bool value) {
  FUseRecentItems = value;
  FItemLinks->SetOwnUseRecentItems(value);
  RebuildControl();
}

void TdxBar::SetWholeRow(bool value) {
  if (FWholeRow == value) return;
  FWholeRow = value;
  if (FControl && !FControl->IsFloating() && !ManagerLoading(this)) {
    SetVisible(false);
    SetVisible(true);
  }
}

void TdxBar::SetDockControl(TdxBarDockControl* value) {
  if (FDockControl == value) return;
  TdxBarManager* m = BarManager();
  if (value && m && value->BarManager() && value->BarManager() != m) return;  // another manager's site
  FDockControl = value;
  if (value) {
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
  value = std::clamp(value, 0, 255);
  if (FAlphaBlendValue == value) return;
  FAlphaBlendValue = value;
  if (FControl) FControl->ApplyAlphaBlend();
}

void TdxBar::SetDockedTop(int value) { FDockedTop = value < 0 ? 0 : value; }

void TdxBar::SetVisible(bool value) {
  if (ManagerLoading(this)) {
    FLoadedVisible = value;
    return;
  }
  if (FVisible == value) return;
  FVisible = value;
  UpdateShowing();
  if (TdxBarManager* m = BarManager(); m && !m->IsDestroying() && m->OnBarVisibleChange)
    m->OnBarVisibleChange(m, this);
}

void TdxBar::SetItemLinks(TdxBarItemLinks* value) { FItemLinks->Assign(value); }

TdxDockControl* TdxBar::RealDockControl() const {
  if (FDockControl) return FDockControl;
  auto* bars = dynamic_cast<TdxBars*>(Collection());
  if (!bars || FDockingStyle == dsNone) return nullptr;
  return bars->DockControls(FDockingStyle);
}

void TdxBar::RestoreAfterLoad() {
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

void TdxBar::UpdateShowing() {
  TdxDockControl* dock = RealDockControl();
  bool alive = !FormGoing(this);
  // Without a dock site a visible bar floats in a window of its own.
  bool floating = FVisible && !dock && FDockingStyle == dsNone && !FDockControl && alive;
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
    // A window without a parent is shown here, without taking activation.
    FControl->HandleNeeded();
    ShowWindow(FControl->Handle(), SW_SHOWNOACTIVATE);
    return;
  }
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
    dock->InsertBarControl(FControl);
    FControl->RebuildItemControls();
    dock->UpdateDock();
  }
}

void TdxBar::RebuildControl() {
  if (!FControl || FormGoing(this)) return;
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
  static constexpr TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  for (TdxBarDockingStyle side : {dsTop, dsBottom, dsLeft, dsRight}) {
    auto* dock = new TdxDockControl(nullptr);
    dock->SetDockingStyle(side);
    dock->SetParent(manager->OwnerForm());
    dock->TControl::SetAlign(aligns[side]);
    dock->SetBarManager(manager);
    FDockControls[side] = dock;
  }
}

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

TdxDockControl* TdxBars::DockControls(TdxBarDockingStyle side) const {
  return side == dsNone ? nullptr : FDockControls[side];
}

void TdxBars::ForgetDockControl(TdxDockControl* dock) {
  for (TdxDockControl*& d : FDockControls)
    if (d == dock) d = nullptr;
}
