// Dock sites: row layout of the docked bar windows and the site's size.
#include "bars/dockcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/barcontrol.h"
#include "platform/controls/forms.h"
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
  TCustomControl::SetBounds(left, top, width, height);
  if (lengthChanged && !FUpdating) UpdateDock();
}

void TdxDockControl::UpdateDock() {
  if (FUpdating || (FBarManager && FBarManager->IsLoading())) return;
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
    TSize size = control->CalcSize();
    TdxBar* bar = control->Bar();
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

void TdxDockControl::Paint() {
  TColor color = FBarManager ? FBarManager->GetDockColor() : clBtnFace;
  Canvas()->Brush()->SetColor(color);
  Canvas()->FillRect(ClientRect());
}

void TdxDockControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FBarManager) FBarManager = nullptr;
}

// --- TdxBarDockControl ---------------------------------------------------------------------

IMPLEMENT_ENUM_INFO(TdxDockingAlign, "dalNone", "dalTop", "dalBottom", "dalLeft", "dalRight")

IMPLEMENT_PUBLISHED_CLASS(TdxBarDockControl) {
  using D = TdxBarDockControl;
  p.Property("Align", &D::Align, &D::SetAlign).Default(dalNone);
  p.Property("BarManager", &D::BarManager, &D::SetBarManager);
  p.Property("Height", &D::Height, &D::SetHeight);
  p.Property("Left", &D::Left, &D::SetLeft);
  p.Property("Top", &D::Top, &D::SetTop);
  p.Property("Width", &D::Width, &D::SetWidth);
  // Dock sites take no part in tabbing; their position among the form's
  // windows is not part of the form.
  p.Property("TabOrder", &D::TabOrder, &D::SetTabOrder).Stored(false);
}

TdxBarDockControl::TdxBarDockControl(TComponent* owner) : TdxDockControl(owner) {
  // A placed site finds the manager of its form by itself.
  if (auto* form = dynamic_cast<TCustomForm*>(owner))
    if (TdxBarManager* manager = TdxBarManager::ManagerOfForm(form)) SetBarManager(manager);
}

TdxBarDockControl::~TdxBarDockControl() = default;

void TdxBarDockControl::SetAlign(TdxDockingAlign value) {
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

void TdxBarDockControl::Loaded() {
  TdxDockControl::Loaded();
  if (!BarManager()) {
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
      if (TdxBarManager* manager = TdxBarManager::ManagerOfForm(form)) SetBarManager(manager);
  }
  // Without a bar docked a placed site takes no room at run time.
  UpdateDock();
}
