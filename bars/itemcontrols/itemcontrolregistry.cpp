// The item-control registry.
#include "bars/itemcontrols/itemcontrolregistry.h"

#include <algorithm>
#include <vector>

#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/windows/barwindows.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Keeps a list of item classes, each with its control class, creating function and listed flag,
// and answers lookups by scanning it from the front. Registering and removing change the list and
// the class's stream registration together. Creating a control uses the same lookup, except for a
// window item on a rotated bar, which bypasses it.
struct TEntry {
  TClass ItemClass;
  TClass ControlClass;
  TdxBarItemControlFactory Create;
  bool Listed;
};

// Built on the first call, so registrations made during static initialisation find it ready.
std::vector<TEntry>& Entries() {
  static std::vector<TEntry> entries;
  return entries;
}

// The result points into the vector and holds only until the next registration or removal.
const TEntry* Find(TClass itemClass) {
  for (const TEntry& e : Entries())
    if (e.ItemClass == itemClass) return &e;
  return nullptr;
}
} // namespace

void dxBarRegisterItem(TClass itemClass, TClass controlClass, TdxBarItemControlFactory create, bool listed) {
  Entries().push_back({itemClass, controlClass, create, listed});
  RegisterClass(itemClass);
}

void dxBarUnregisterItem(TClass itemClass) {
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.ItemClass == itemClass; });
  if (it == entries.end()) return;
  entries.erase(it);
  UnRegisterClass(itemClass);
}

TClass dxBarGetItemControlClass(TClass itemClass) {
  const TEntry* e = Find(itemClass);
  return e ? e->ControlClass : nullptr;
}

TdxBarItemControl* dxBarCreateItemControl(TCustomdxBarControl* parent, TdxBarItemLink* link) {
  if (!link->Item()) return nullptr;
  // A bar that turns its captions down its side has no room for an edit
  // box: edit and combo items show as plain buttons there.
  if (dynamic_cast<TdxBarWindowItem*>(link->Item()) && dxBarIsRotatedToolbar(parent))
    return new TdxBarButtonControl(parent, link);
  const TEntry* e = Find(link->Item()->ClassType());
  return e ? e->Create(parent, link) : nullptr;
}

int dxBarGetItemClassCount() {
  return static_cast<int>(std::count_if(Entries().begin(), Entries().end(), [](const TEntry& e) { return e.Listed; }));
}

TClass dxBarGetItemClass(int index) {
  if (index < 0) return nullptr;
  // && skips the decrement on unlisted entries: with A listed, B unlisted and C listed, index 1
  // drops to 0 at A, passes B and returns C.
  for (const TEntry& e : Entries())
    if (e.Listed && index-- == 0) return e.ItemClass;
  return nullptr;
}

void dxBarClearItemRegistry() {
  // Removing entries one by one also drops their stream registrations, which clear() would leave
  // behind.
  auto& entries = Entries();
  while (!entries.empty()) dxBarUnregisterItem(entries.back().ItemClass);
}

}  // namespace tarnel::bars
