// Dock sites: row layout of the docked bar windows and the site's size.
#include "bars/dockcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/bardrawing.h"
#include "bars/barcontrol.h"
#include "bars/barcustomizingpopups.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"

IMPLEMENT_CLASS(TdxDockControl)

TdxDockControl::TdxDockControl(TComponent* owner) : TCustomControl(owner) {}

TdxDockControl::~TdxDockControl() {
  // While still whole: the manager hides the bars shown here, so their
  // windows go before the window base frees its children.
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = nullptr;
}

void TdxDockControl::SetBarManager(TdxBarManager* value) {
  if (FBarManager == value) return;
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = value;
  if (FBarManager) FBarManager->AddDockControl(this);
}

void TdxDockControl::SetDockingStyle(TdxBarDockingStyle value) { FDockingStyle = value; }

void TdxDockControl::SetStoredSize(int value) {
  FStoredSize = value < 0 ? 0 : value;
  if (Vertical()) SetWidth(FStoredSize);
  else SetHeight(FStoredSize);
}

bool TdxDockControl::CanDocking(TdxBar* bar) const { return bar && bar->BarManager() == FBarManager; }

void TdxDockControl::InsertBarControl(TdxBarControl* control) {
  if (std::find(FBarControls.begin(), FBarControls.end(), control) == FBarControls.end())
    FBarControls.push_back(control);
  control->SetParent(this);
}

void TdxDockControl::RemoveBarControl(TdxBarControl* control) {
  FBarControls.erase(std::remove(FBarControls.begin(), FBarControls.end(), control), FBarControls.end());
}

void TdxDockControl::Resize() {
  TCustomControl::Resize();
  if (!FUpdating) UpdateDock();
}

void TdxDockControl::SetBounds(int left, int top, int width, int height) {
  bool lengthChanged = Vertical() ? height != Height() : width != Width();
  bool moved = left != Left() || top != Top() || width != Width() || height != Height();
  TCustomControl::SetBounds(left, top, width, height);
  if (lengthChanged && !FUpdating) UpdateDock();
  // A status bar's size grip shows only at the form's corner: a bottom
  // dock that moves may take its bars there, or away, without sizing them.
  if (moved && FDockingStyle == dsBottom)
    for (TdxBarControl* c : FBarControls)
      if (c->ActsAsStatusBar() && c->HandleAllocated()) c->RefreshFrame();
}

void TdxDockControl::UpdateDock() {
  // A site taken off its form (the form is going) places nothing.
  if (FUpdating || !Parent() || (FBarManager && FBarManager->IsLoading())) return;
  FUpdating = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FUpdating};
  std::vector<TdxBarControl*> controls = FBarControls;
  std::stable_sort(controls.begin(), controls.end(), [](TdxBarControl* a, TdxBarControl* b) {
    if (a->Bar()->Row() != b->Bar()->Row()) return a->Bar()->Row() < b->Bar()->Row();
    return a->Bar()->DockedLeft() < b->Bar()->DockedLeft();
  });
  // Rows across the site (down the site when vertical): each row as thick
  // as its thickest bar; a bar that wants its row alone starts a new one.
  int offset = 0, rowThickness = 0, pos = 0, row = -1;
  bool rowClosed = false;
  for (TdxBarControl* control : controls) {
    TdxBar* bar = control->Bar();
    // A multi-line bar breaks its items into rows as long as the room left.
    int roomFromStart = (Vertical() ? ClientHeight() : ClientWidth()) - std::max(pos, bar->DockedLeft());
    TSize size = control->CalcSize(bar->MultiLine() ? std::max(roomFromStart, 0) : 0);
    if (row >= 0 && (bar->Row() != row || rowClosed || bar->OneOnRow())) {
      offset += rowThickness;
      rowThickness = 0;
      pos = 0;
    }
    row = bar->Row();
    int start = std::max(pos, bar->DockedLeft());
    int length = Vertical() ? size.cy : size.cx, thickness = Vertical() ? size.cx : size.cy;
    if (bar->WholeRow() && !Vertical()) length = std::max(length, ClientWidth() - start);
    // A bar longer than the site is cut at its end (its window hides what
    // does not fit and offers the rest through its mark).
    int room = (Vertical() ? ClientHeight() : ClientWidth()) - start;
    if (room > 0 && length > room) length = room;
    if (Vertical()) control->SetBounds(offset, start, thickness, length);
    else control->SetBounds(start, offset, length, thickness);
    // Without a window yet no resize is reported: place the items here.
    control->LayoutItems();
    pos = start + length;
    rowThickness = std::max(rowThickness, thickness);
    rowClosed = bar->OneOnRow() || bar->WholeRow();
  }
  int total = offset + rowThickness;
  if (Vertical()) SetWidth(total);
  else SetHeight(total);
}

TColor TdxDockControl::DockColor() const { return FBarManager ? FBarManager->GetDockColor() : clBtnFace; }

void TdxDockControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbRight && HandleAllocated()) dxBarDockRightPress(FBarManager, ClientToScreen(TPoint{x, y}));
}

void TdxDockControl::Paint() {
  Canvas()->Brush()->SetColor(DockColor());
  Canvas()->FillRect(ClientRect());
}

void TdxDockControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FBarManager) FBarManager = nullptr;
}

// --- TdxBarDockControl ---------------------------------------------------------------------

IMPLEMENT_ENUM_INFO(TdxBarDockAlign, "dalNone", "dalTop", "dalBottom", "dalLeft", "dalRight")

IMPLEMENT_PUBLISHED_CLASS(TdxBarDockControl) {
  using D = TdxBarDockControl;
  auto ownColor = [](TObject* o) {
    auto* d = static_cast<D*>(o);
    return d->UseOwnColor() && !d->ParentColor();
  };
  p.Property("Align", &D::Align, &D::SetAlign).Stored(true);
  p.Property("AllowDocking", &D::AllowDocking, &D::SetAllowDocking).Default(true);
  p.Property("AllowZeroSizeInDesignTime", &D::AllowZeroSizeInDesignTime, &D::SetAllowZeroSizeInDesignTime)
      .Default(false);
  p.Property("Anchors", &D::Anchors, &D::SetAnchors).Default(TAnchors{akLeft, akTop});
  p.Property("BackgroundBitmap", &D::BackgroundBitmap, &D::SetBackgroundBitmap)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<D*>(o)->BackgroundBitmap()->Empty(); }));
  p.Property("Color", &D::Color, &D::SetColor).Stored(std::function<bool(TObject*)>(ownColor));
  p.Property("ParentColor", &D::ParentColor, &D::SetParentColor).Stored(std::function<bool(TObject*)>(ownColor));
  p.Property("SunkenBorder", &D::SunkenBorder, &D::SetSunkenBorder)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<D*>(o)->UseOwnSunkenBorder(); }));
  p.Property("UseOwnColor", &D::UseOwnColor, &D::SetUseOwnColor).Default(false);
  p.Property("UseOwnSunkenBorder", &D::UseOwnSunkenBorder, &D::SetUseOwnSunkenBorder).Default(false);
  p.Property("Visible", &D::Visible, &D::SetVisible).Default(true);
  p.Event("OnClick", &D::OnClick);
  p.Event("OnDblClick", &D::OnDblClick);
  p.Event("OnMouseDown", &D::OnMouseDown);
  p.Event("OnMouseMove", &D::OnMouseMove);
  p.Event("OnMouseUp", &D::OnMouseUp);
  p.Event("OnResize", &D::OnResize);
  p.Property("BarManager", &D::BarManager, &D::SetBarManager);
  p.Property("Height", &D::Height, &D::SetHeight);
  p.Property("Left", &D::Left, &D::SetLeft);
  p.Property("Top", &D::Top, &D::SetTop);
  p.Property("Width", &D::Width, &D::SetWidth);
  // Dock sites take no part in tabbing; their position among the form's
  // windows is not part of the form.
  p.Property("TabOrder", &D::TabOrder, &D::SetTabOrder).Stored(false);
}

TdxBarDockControl::TdxBarDockControl(TComponent* owner)
    : TdxDockControl(owner), FBackgroundBitmap(std::make_unique<TBitmap>()) {
  SetColor(clWindow);
  SetAlign(dalTop);
  // A placed site finds the manager of its form by itself.
  if (auto* form = dynamic_cast<TCustomForm*>(owner))
    if (TdxBarManager* manager = TdxBarManager::ManagerOfForm(form)) SetBarManager(manager);
}

TdxBarDockControl::~TdxBarDockControl() = default;

void TdxBarDockControl::SetAlign(TdxBarDockAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  static constexpr TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  static constexpr TdxBarDockingStyle styles[] = {dsNone, dsTop, dsBottom, dsLeft, dsRight};
  SetDockingStyle(styles[value]);
  TControl::SetAlign(aligns[value]);
}

void TdxBarDockControl::SetBarManager(TdxBarManager* value) {
  TdxDockControl::SetBarManager(value);
  if (value) value->FreeNotification(this);
}

bool TdxBarDockControl::CanDocking(TdxBar* bar) const { return FAllowDocking && TdxDockControl::CanDocking(bar); }

void TdxBarDockControl::SetUseOwnColor(bool value) {
  if (FUseOwnColor == value) return;
  FUseOwnColor = value;
  Invalidate();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool value) {
  if (FUseOwnSunkenBorder == value) return;
  FUseOwnSunkenBorder = value;
  Invalidate();
}

void TdxBarDockControl::SetSunkenBorder(bool value) {
  FUseOwnSunkenBorder = true;
  if (FSunkenBorder == value) return;
  FSunkenBorder = value;
  Invalidate();
}

void TdxBarDockControl::SetBackgroundBitmap(TBitmap* value) {
  FBackgroundBitmap->Assign(value);
  Invalidate();
}

void TdxBarDockControl::Paint() {
  TRect client = ClientRect();
  TColor color = FUseOwnColor ? Color() : DockColor();
  dxBarFillBackground(Canvas()->Handle(), client, client, FBackgroundBitmap.get(), color);
  bool sunken = FUseOwnSunkenBorder ? FSunkenBorder : (BarManager() && BarManager()->SunkenBorder());
  if (sunken) {
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    DrawEdge(Canvas()->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  }
}

void TdxBarDockControl::Loaded() {
  TdxDockControl::Loaded();
  if (!BarManager()) {
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
      if (TdxBarManager* manager = TdxBarManager::ManagerOfForm(form)) SetBarManager(manager);
  }
  // Without a bar docked a placed site takes no room at run time.
  UpdateDock();
}
