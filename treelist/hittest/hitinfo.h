// What lies under a point of a tree list.
#pragma once

#include "platform/graphics/geometry.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

struct TdxTreeListHitInfo {
  TPoint Point;
  int Band = -1;   // visible band index
  int Column = -1;
  TdxTreeListNode* Node = nullptr;
  int Row = -1;    // position in the draw info's rows
  int FooterLine = -1;
  TdxTreeListHitTest Kind = htOutside;
};

}  // namespace tarnel::treelist
