// When tree and list views sort their items: never, when an item's Data
// changes, when its text changes (and when items are added), or both.
#pragma once

#include <cstdint>

#include "platform/rtl/sets.h"

enum TSortType : uint8_t { stNone, stData, stText, stBoth };
DECLARE_ENUM_INFO(TSortType)

// Where a point lies relative to the items of a tree or list view.
enum THitTest : uint8_t {
  htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight, htOnStateIcon,
  htToLeft, htToRight
};
using THitTests = TSet<THitTest>;
DECLARE_ENUM_INFO(THitTest)
