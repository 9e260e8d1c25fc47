// Sorting records by one stored key of a common type (integers, floats and
// dates, texts): the keys are read once and ranked by a stable radix sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxDataStorage;
class TcxValueDef;

enum class TcxRadixKeyKind { Int32, Int64, Double, String };

// A record with the rank of its value: ranks order as the values do, and
// equal values have equal ranks (texts: equal first eight bytes).
struct TcxRanked32 {
  uint32_t Rank;
  int Record;
};
struct TcxRanked64 {
  uint64_t Rank;
  int Record;
  int Position; // texts: into the record list the slots were read for
};

// The sort's work arrays, kept by their owner between sorts: sorting a long
// list again reuses their memory instead of asking the system for it anew.
struct TcxRadixSortBuffers {
  std::vector<TcxRanked32> Items32, Scratch32;
  std::vector<TcxRanked64> Items64, Scratch64;
  std::vector<size_t> Counts;
};

// Orders `records` (distinct normal record indexes) by the values `def`
// stores for them, as the comparison chain of the sort does: nulls first and
// values ascending, or values descending and nulls last; equal values by
// record index. Answers false and leaves `records` as they were when a value
// has no rank in that order (a NaN, a text without its holder); the caller
// then sorts by comparison.
bool cxRadixSortRecords(TcxDataStorage& storage, TcxValueDef* def, TcxRadixKeyKind kind, bool descending,
                        std::vector<int>& records, TcxRadixSortBuffers& buffers);

}  // namespace tarnel::datacontroller
