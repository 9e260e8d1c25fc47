// What a popup list of an editor was filled and measured from, so that a
// drop-down fills the list and measures its items again only after the
// items, the font or what draws them changed: opening does not grow with
// the list's length.
#pragma once

#include <functional>
#include <string>
#include "inplace/namespace.h"

class TFont;

namespace tarnel::inplace {

class TdxListFillCache {
public:
  // The items (or their images) changed: the next drop-down fills and
  // measures again.
  void ItemsChanged() {
    FFilled = false;
    FWidest = -1;
  }
  // Whether the list holds its `count` items as last filled in `font`.
  bool Filled(int count, const TFont* font) const;
  void SetFilled(int count, const TFont* font);
  // The widest item in `font`: `measure` runs only when the items or the
  // font changed since it last ran.
  int Widest(const TFont* font, const std::function<int()>& measure);

private:
  bool FFilled = false;
  int FCount = 0;
  std::string FFillFont;
  int FWidest = -1;
  std::string FWidestFont;
};

}  // namespace tarnel::inplace
