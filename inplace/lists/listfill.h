// What the popup lists of the list editors share: comparing the items a
// host hands over with those held, measuring the widest item, and keeping
// that width until the items, the font or what draws them changed, so
// that a repeated drop-down does not grow with the list's length.
#pragma once

#include <functional>
#include <string>
#include "inplace/namespace.h"

class TFont;
class TStrings;

namespace tarnel::inplace {

// Whether two item lists hold the same strings with the same objects in the
// same order. Hosts hand an editor its items at every activation and for
// every cell they paint; an editor that compares first keeps its filled
// list instead of taking each hand-over as a change.
bool dxSameItems(TStrings* a, TStrings* b);

// The widest of `count` texts in `font`, as the screen measures them: from
// a table of character advances, asking the device only for texts with
// characters beyond it.
int dxWidestText(TFont* font, int count, const std::function<std::string(int)>& text);

class TdxListFillCache {
public:
  // The items (or their images) changed: the next drop-down measures
  // again.
  void ItemsChanged() { FWidest = -1; }
  // The widest item in `font`: `measure` runs only when the items or the
  // font changed since it last ran.
  int Widest(const TFont* font, const std::function<int()>& measure);

private:
  int FWidest = -1;
  std::string FWidestFont;
};

}  // namespace tarnel::inplace
