// Sorting records by one stored key of a common type (integers, floats and
// dates, texts): the keys are read once and ranked by a stable radix sort.
#pragma once

#include <vector>

class TcxDataStorage;
class TcxValueDef;

enum class TcxRadixKeyKind { Int32, Int64, Double, String };

// Orders `records` (distinct normal record indexes) by the values `def`
// stores for them, as the comparison chain of the sort does: nulls first and
// values ascending, or values descending and nulls last; equal values by
// record index. Answers false and leaves `records` as they were when a value
// has no rank in that order (a NaN, a text without its holder); the caller
// then sorts by comparison.
bool cxRadixSortRecords(TcxDataStorage& storage, TcxValueDef* def, TcxRadixKeyKind kind, bool descending,
                        std::vector<int>& records);
