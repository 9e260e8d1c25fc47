// What the popup lists of the list editors share: comparing the items a
// host hands over with those held, the stamps that let a host hand them
// over without a comparison, measuring the widest item, and keeping that
// width until the items, the font or what draws them changed, so that a
// repeated drop-down does not grow with the list's length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include "inplace/namespace.h"

class TFont;
class TStrings;

namespace tarnel::inplace {

// Whether two item lists hold the same strings with the same objects in the
// same order. Hosts hand an editor its items at every activation and for
// every cell they paint; an editor that compares first keeps its filled
// list instead of taking each hand-over as a change.
bool dxSameItems(TStrings* a, TStrings* b);

// One state of a host's item list, as a number no other list and no other
// state of the same list ever has: the stamps come from one count for the
// whole process. A host renews its stamp on every change of its items and
// hands the stamp over with them; an editor that holds the items of that
// stamp keeps them without comparing a single string, which a host that
// hands them over for every cell it paints cannot afford with long lists.
// A stamp is never 0, which stands for items taken without one.
class TdxItemsStamp {
public:
  TdxItemsStamp() { Renew(); }
  uint64_t Value() const { return FValue; }
  void Renew();

private:
  uint64_t FValue = 0;
};

// The positions of texts among a host's stamped items, as IndexOf finds
// them, kept while the items keep their stamp: a host that shows a cell
// by its text's position among long items (the image column shows a
// value's description and image) asks once for every cell it paints.
class TdxItemsLookup {
public:
  // `items`->IndexOf(`text`); without a stamp (0) always asked afresh.
  int IndexOf(TStrings* items, uint64_t stamp, const std::string& text);

private:
  TStrings* FItems = nullptr;
  uint64_t FStamp = 0;
  bool FCaseSensitive = false;
  std::unordered_map<std::string, int> FPositions;
};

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
