// The test programs of keys, editing and dragging free memory into a
// quarantine: a freed block is filled with 0xDD and kept for a while
// before it goes back to the heap, so that a pointer kept past a deletion
// reads the fill (a virtual call through it crashes) instead of a reused
// block that happens to look alive.
#pragma once

#include <cstddef>

#include <gtest/gtest.h>

#include "treelist/core/customtreelist.h"
#include "treelist/hittest/hitinfo.h"

using namespace tarnel::treelist;

// Whether the block at `p` was freed and still sits in the quarantine.
bool QuarantineHolds(const void* p);
// Blocks freed since the program started.
size_t QuarantineFreedCount();

// Every node the tree list still refers to is alive.
inline void ExpectNoFreedReferences(TCustomdxTreeList* tree) {
  const std::pair<const char*, const void*> refs[] = {
      {"FocusedNode", tree->FocusedNode()},   {"TopNode", tree->TopNode()},
      {"SelectionAnchor", tree->SelectionAnchor()}, {"PressedNode", tree->PressedNode()},
      {"HotNode", tree->HotNode()},           {"DragNode", tree->DragNode()},
      {"DragExpandNode", tree->DragExpandNode()}, {"EditedNode", tree->EditedNode()},
      {"last hit", tree->LastHit().Node}};
  for (const auto& [name, p] : refs) EXPECT_FALSE(p && QuarantineHolds(p)) << name << " refers to a freed node";
  for (int i = 0; TdxTreeListNode* n = tree->GetSelectedNode(i); ++i)
    EXPECT_FALSE(QuarantineHolds(n)) << "selected node " << i << " is freed";
}
