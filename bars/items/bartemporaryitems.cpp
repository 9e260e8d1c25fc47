// The list of temporary items.
#include "bars/items/bartemporaryitems.h"

#include <algorithm>
#include <vector>

#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
std::vector<TdxBarItem*>& TemporaryItems() {
  static std::vector<TdxBarItem*> items;
  return items;
}

bool HasControls(const TdxBarItem* item) {
  return std::any_of(item->Links().begin(), item->Links().end(),
                     [](const TdxBarItemLink* link) { return link->Control() != nullptr; });
}
} // namespace

void dxBarAddTemporaryItem(TdxBarItem* item) {
  // Some are owned by a form (the system menu's): never written with it.
  item->SetTransient(true);
  TemporaryItems().push_back(item);
}

void dxBarForgetTemporaryItem(TdxBarItem* item) {
  auto& items = TemporaryItems();
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

int dxBarTemporaryItemCount() { return static_cast<int>(TemporaryItems().size()); }

void dxBarFreeTemporaryItems() {
  auto& items = TemporaryItems();
  // Freeing an item may free others (a sub-menu's entries): walk a copy and
  // skip what is gone already.
  std::vector<TdxBarItem*> snapshot = items;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (std::find(items.begin(), items.end(), *it) == items.end()) continue;
    if (!HasControls(*it)) delete *it;
  }
}

}  // namespace tarnel::bars
