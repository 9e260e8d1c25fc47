// The memory of the grid's short-lived objects (record objects and layout
// cache items), kept when they are freed for the next ones of the same size.
#pragma once

#include <cstddef>

#include "grid/namespace.h"

namespace tarnel::grid {

// Scrolling frees a page of record objects and layout cache items and makes
// as many anew at every step; a block kept here spares the heap both trips.
// Each thread keeps its own blocks (a few pages' worth of a few sizes) and
// hands them back to the heap when it ends.
class TcxGridKeptBlocks {
public:
  // A block of `size` bytes; std::bad_alloc when there is no memory left.
  static void* Take(size_t size);
  // Takes back a block Take gave for `size` bytes, or hands it to the heap.
  static void Give(void* block, size_t size) noexcept;
};

// Gives a class (and the classes derived from it) the kept blocks.
#define TCX_GRID_KEPT_BLOCKS                                                                            \
  static void* operator new(size_t size) { return ::tarnel::grid::TcxGridKeptBlocks::Take(size); }     \
  static void operator delete(void* block, size_t size) noexcept {                                      \
    ::tarnel::grid::TcxGridKeptBlocks::Give(block, size);                                               \
  }

}  // namespace tarnel::grid
