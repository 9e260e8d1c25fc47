// What the list view's items and the tree view's nodes share beyond their
// collection base: the checks of their image indexes, when a change sorts
// them again, the window's sort into our order, and the flags a view sets
// around its own changes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/viewsorting.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace viewitems_internal {

// Raises EInvalidOperation for an image index outside -1..max:
// "StateIndex 16 of tree node 'A' is outside -1..15".
inline void CheckImageIndex(int value, int max, const char* what, const std::string& owner) {
  if (value < -1 || value > max)
    throw EInvalidOperation(std::string(what) + " " + std::to_string(value) + " of " + owner + " is outside -1.." +
                            std::to_string(max));
}

// Whether a change of an item's text, or of its Data, sorts the items again.
inline bool SortsByText(TSortType sortType) { return sortType == stText || sortType == stBoth; }
inline bool SortsByData(TSortType sortType) { return sortType == stData || sortType == stBoth; }

// Each item's place in our sorted list, keyed by the item as the window
// holds it (its LPARAM); CompareByPlace, the window's sort callback, puts
// the window's items in that order.
using TItemPlaces = std::unordered_map<LPARAM, int>;

template <class TItem>
TItemPlaces PlacesOf(const std::vector<TItem*>& items) {
  TItemPlaces places;
  for (size_t i = 0; i < items.size(); ++i) places[reinterpret_cast<LPARAM>(items[i])] = static_cast<int>(i);
  return places;
}

inline int CALLBACK CompareByPlace(LPARAM item1, LPARAM item2, LPARAM places) {
  auto& map = *reinterpret_cast<TItemPlaces*>(places);
  return map[item1] - map[item2];
}

// Sets one of a view's flags (our own change, whose notifications raise no
// events; items being made) for the scope's life, also when what it
// guards throws.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

} // namespace viewitems_internal
