// Bands and the band collection.
#include "treelist/columns/band.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Keeps the bands of a tree list, their order, widths and pinning to the left or right edge, and
// tells the owning control when they change. Band setters ignore equal values and report real
// changes through Changed; the collection's Update then repairs the pinning before the control
// drops its layout caches and lays out again. At most one band may be pinned to each side, and it
// must be the outermost visible one there. Hidden bands keep their place in the collection, so
// visible positions and collection indexes differ and are converted explicitly.
IMPLEMENT_ENUM_INFO(TdxGridBandFixed, "bfNone", "bfLeft", "bfRight")

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListBand) {
  using B = TdxTreeListBand;
  p.Property("Alignment", &B::Alignment, &B::SetAlignment).Default(taCenter);
  p.Property("Caption", &B::Caption, &B::SetCaption);
  p.Property("DisableCustomizing", &B::DisableCustomizing, &B::SetDisableCustomizing).Default(false);
  p.Property("Fixed", &B::Fixed, &B::SetFixed).Default(bfNone);
  p.Property("MinWidth", &B::MinWidth, &B::SetMinWidth).Default(30);
  p.Property("Sizing", &B::Sizing, &B::SetSizing).Default(true);
  p.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  p.Property("Width", &B::Width, &B::SetWidth).Default(250);
}

TdxTreeListBand::TdxTreeListBand(TCollection* collection) : TCollectionItem(collection) {}

void TdxTreeListBand::Assign(TPersistent* source) {
  auto* band = dynamic_cast<TdxTreeListBand*>(source);
  if (!band) {
    TCollectionItem::Assign(source);
    return;
  }
  // The update bracket groups the changes made by the setters, and the catch block keeps
  // BeginUpdate and EndUpdate paired when one of them throws.
  TCollection* c = Collection();
  if (c) c->BeginUpdate();
  try {
    RestoreDefaults();
    SetAlignment(band->FAlignment);
    SetCaption(band->FCaption);
    SetFixed(band->FFixed);
    // The minimum has to come before the width. With a source of minimum 10 and width 20, setting
    // the width first would raise it to the restored minimum of 30, and it would stay there.
    SetMinWidth(band->FMinWidth);
    OnlyOwnColumns = band->OnlyOwnColumns;
    SetSizing(band->FSizing);
    SetVisible(band->FVisible);
    SetWidth(band->FWidth);
  } catch (...) {
    if (c) c->EndUpdate();
    throw;
  }
  if (c) c->EndUpdate();
}

void TdxTreeListBand::RestoreDefaults() {
  FAlignment = taCenter;
  FFixed = bfNone;
  FMinWidth = 30;
  OnlyOwnColumns = false;
  FSizing = true;
  FWidth = 250;
  Changed(true);
}

// A pinned band cannot be moved by index. SetFixed moves bands through MoveTo, which has no such
// check.
void TdxTreeListBand::SetIndex(int value) {
  if (FFixed != bfNone) return;
  MoveTo(value);
}

void TdxTreeListBand::MoveTo(int value) {
  TCollection* c = Collection();
  if (!c) return;
  // The band is itself in the collection, so Count is at least 1 and the range is valid.
  // Out-of-range targets go to the nearest end.
  value = std::clamp(value, 0, c->Count() - 1);
  if (value == Index()) return;
  // The control is told before the move, while the old index still holds. The cast relies on bands
  // living in a TdxTreeListBands.
  if (TCustomdxTreeListControl* control = static_cast<TdxTreeListBands*>(c)->Control())
    control->BandMoving(Index(), value);
  TCollectionItem::SetIndex(value);
}

void TdxTreeListBand::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Changed(false);
}

void TdxTreeListBand::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  FCaption = value;
  Changed(false);
}

void TdxTreeListBand::SetDisableCustomizing(bool value) {
  if (FDisableCustomizing == value) return;
  FDisableCustomizing = value;
  Changed(false);
}

void TdxTreeListBand::SetSizing(bool value) {
  if (FSizing == value) return;
  FSizing = value;
  Changed(false);
}

void TdxTreeListBand::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  // A hidden band gives up its pinning, and showing it again does not bring that back.
  if (!value) FFixed = bfNone;
  Changed(true);
}

void TdxTreeListBand::SetMinWidth(int value) {
  value = std::max(0, value);
  if (FMinWidth == value) return;
  FMinWidth = value;
  // Passing the current width through SetWidth lifts it to the new minimum: width 50 with a new
  // minimum of 80 becomes 80. Lowering the minimum leaves the width alone.
  SetWidth(FWidth);
}

void TdxTreeListBand::SetWidth(int value) {
  value = std::max(value, FMinWidth);
  // While band widths follow the columns, the band reports even an equal
  // width so that the control recomputes them.
  auto* bands = dynamic_cast<TdxTreeListBands*>(Collection());
  TCustomdxTreeListControl* control = bands ? bands->Control() : nullptr;
  const bool follow = control && control->BandsFollowColumns();
  if (FWidth == value && !follow) return;
  FWidth = value;
  Changed(true);
}

void TdxTreeListBand::SetFixed(TdxGridBandFixed value) {
  if (FFixed == value) return;
  // This band counts as unpinned while it moves and takes its new side only at the end. For bands
  // A (left), B, C, pinning C left unpins A and gives the order C, A, B.
  FFixed = bfNone;
  TCollection* c = Collection();
  if (value != bfNone && c) {
    for (int i = 0; i < c->Count(); ++i) {
      auto* other = static_cast<TdxTreeListBand*>(c->Items(i));
      if (other != this && other->FFixed == value) other->FFixed = bfNone;
    }
    MoveTo(value == bfLeft ? 0 : c->Count() - 1);
  }
  // A hidden band is moved to the edge but stays unpinned.
  if (FVisible) FFixed = value;
  Changed(false);
}

// --- The collection ----------------------------------------------------------------------

IMPLEMENT_CLASS(TdxTreeListBands)

TdxTreeListBands::TdxTreeListBands(TCustomdxTreeList* ownerControl)
    : TCollection(&TdxTreeListBand::StaticClass()), FOwnerControl(ownerControl) {}

// Items go while the collection's own Update can still run.
TdxTreeListBands::~TdxTreeListBands() {
  // With the owner gone, Control returns nullptr, so clearing the items sends no BandDeleted or
  // layout calls to the control.
  FOwnerControl = nullptr;
  Clear();
}

TPersistent* TdxTreeListBands::GetOwner() { return FOwnerControl; }

TCustomdxTreeListControl* TdxTreeListBands::Control() const {
  return dynamic_cast<TCustomdxTreeListControl*>(FOwnerControl);
}

// A band freed directly is only its item part here: nothing but Index is
// asked of it.
void TdxTreeListBands::Notify(TCollectionItem* item, TCollectionNotification action) {
  TCollection::Notify(item, action);
  if (action != cnExtracting) return;
  if (TCustomdxTreeListControl* control = Control()) control->BandDeleted(item->Index());
}

int TdxTreeListBands::VisibleCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++count;
  return count;
}

// The countdown runs only on visible bands, because the && skips it for hidden ones. With bands
// shown, hidden, shown, visible position 1 gives index 2, and GetVisibleIndex(2) gives 1 back.
int TdxTreeListBands::GetAbsoluteIndex(int visible) const {
  if (visible < 0) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible() && visible-- == 0) return i;
  return -1;
}

TdxTreeListBand* TdxTreeListBands::VisibleItems(int v) const {
  const int i = GetAbsoluteIndex(v);
  return i < 0 ? nullptr : Items(i);
}

int TdxTreeListBands::GetVisibleIndex(int band) const {
  if (band < 0 || band >= Count() || !Items(band)->Visible()) return -1;
  int v = 0;
  for (int i = 0; i < band; ++i)
    if (Items(i)->Visible()) ++v;
  return v;
}

void TdxTreeListBands::NormalizeFixed() {
  TdxTreeListBand* firstLeft = nullptr;
  TdxTreeListBand* firstRight = nullptr;
  bool broken = false;
  const int lastVisible = VisibleCount() - 1;
  for (int i = 0; i < Count(); ++i) {
    TdxTreeListBand* b = Items(i);
    if (b->FFixed == bfLeft) {
      // Positions are compared among visible bands, so a hidden band lying outside a pinned one
      // does not count as a break.
      if (firstLeft || GetVisibleIndex(i) != 0) broken = true;
      if (!firstLeft) firstLeft = b;
    } else if (b->FFixed == bfRight) {
      if (firstRight || GetVisibleIndex(i) != lastVisible) broken = true;
      if (!firstRight) firstRight = b;
    }
  }
  if (!broken) return;
  // SetFixed returns early when the value is unchanged, so every pin is cleared first to make the
  // calls below really move the bands. The first band found for each side wins.
  for (int i = 0; i < Count(); ++i) Items(i)->FFixed = bfNone;
  BeginUpdate();
  try {
    if (firstLeft) firstLeft->SetFixed(bfLeft);
    if (firstRight) firstRight->SetFixed(bfRight);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxTreeListBands::Update(TCollectionItem* item) {
  // Repairing the pins changes bands and can lead back here. The flag ends such nested calls, and
  // the outer one does the layout once the order is settled.
  if (FNormalizing) return;
  FNormalizing = true;
  try {
    NormalizeFixed();
  } catch (...) {
    FNormalizing = false;
    throw;
  }
  FNormalizing = false;
  // Pinning is repaired even while the owner is loading; just the layout work is skipped.
  if (!FOwnerControl || FOwnerControl->ComponentState().Contains(csLoading)) return;
  TCustomdxTreeListControl* control = Control();
  if (!control) {
    FOwnerControl->LayoutChanged();
    return;
  }
  if (Count() != 1) control->FDefaultLayout = false;
  control->DiscardLayoutCaches();
  control->BandLayoutChanged();
}

}  // namespace tarnel::treelist
