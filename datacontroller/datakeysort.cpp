#include "datacontroller/datakeysort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "datacontroller/datastorage.h"
#include "datacontroller/slots_internal.h"

namespace {

// A record with the rank of its value: ranks order as the values do, and
// equal values have equal ranks (texts: equal first eight bytes).
template <class K>
struct TRanked {
  K Rank;
  int Record;
  int Position; // into the record list the slots were read for
};

// Stable least-significant-digit radix sort on Rank, 11 bits a pass. A digit
// that every rank shares costs no pass (the high bits of small integers, the
// exponent of dates, the common start of texts).
template <class K>
void RadixSort(std::vector<TRanked<K>>& items) {
  const size_t n = items.size();
  if (n < 256) {
    std::stable_sort(items.begin(), items.end(), [](const TRanked<K>& a, const TRanked<K>& b) { return a.Rank < b.Rank; });
    return;
  }
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  constexpr K kMask = static_cast<K>(kBuckets - 1);
  constexpr int kDigits = (static_cast<int>(sizeof(K)) * 8 + kBits - 1) / kBits;
  // One reading pass counts every digit.
  std::vector<size_t> counts(kDigits * kBuckets, 0);
  for (const TRanked<K>& item : items)
    for (int d = 0; d < kDigits; ++d) ++counts[static_cast<size_t>(d) * kBuckets + ((item.Rank >> (d * kBits)) & kMask)];
  std::vector<TRanked<K>> scratch(n);
  for (int d = 0; d < kDigits; ++d) {
    size_t* count = &counts[static_cast<size_t>(d) * kBuckets];
    const int shift = d * kBits;
    if (count[(items[0].Rank >> shift) & kMask] == n) continue;
    size_t sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      size_t c = count[b];
      count[b] = sum;
      sum += c;
    }
    for (const TRanked<K>& item : items) scratch[count[(item.Rank >> shift) & kMask]++] = item;
    items.swap(scratch);
  }
}

// Distinct non-negative record indexes in ascending order, in linear time.
void SortRecordIndexes(std::vector<int>& records) {
  if (std::is_sorted(records.begin(), records.end())) return;
  const int last = *std::max_element(records.begin(), records.end());
  std::vector<uint8_t> present(static_cast<size_t>(last) + 1, 0);
  for (int r : records) present[static_cast<size_t>(r)] = 1;
  size_t p = 0;
  for (int r = 0; r <= last; ++r)
    if (present[static_cast<size_t>(r)]) records[p++] = r;
}

bool RankInt32(const uint8_t* slot, uint32_t& rank) {
  rank = static_cast<uint32_t>(cxLoadSlot<int32_t>(slot)) ^ 0x80000000u;
  return true;
}

bool RankInt64(const uint8_t* slot, uint64_t& rank) {
  rank = static_cast<uint64_t>(cxLoadSlot<int64_t>(slot)) ^ (uint64_t{1} << 63);
  return true;
}

bool RankDouble(const uint8_t* slot, uint64_t& rank) {
  double v = cxLoadSlot<double>(slot);
  if (std::isnan(v)) return false;
  if (v == 0) v = 0; // -0 equals 0
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  rank = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  return true;
}

// The first eight bytes, big-endian, zero-padded: the order of the texts'
// byte comparison as far as those bytes decide it.
bool RankText(const uint8_t* slot, uint64_t& rank) {
  const auto* text = cxLoadSlot<const std::string*>(slot);
  if (!text) return false;
  const size_t length = std::min<size_t>(text->size(), 8);
  rank = 0;
  for (size_t i = 0; i < 8; ++i) rank = (rank << 8) | (i < length ? static_cast<uint8_t>((*text)[i]) : 0u);
  return true;
}

template <class K, class RankOf>
bool RankAndSort(const std::vector<int>& ordered, const std::vector<const uint8_t*>& slots, bool descending,
                 RankOf rankOf, std::vector<int>& nulls, std::vector<TRanked<K>>& ranked) {
  ranked.reserve(ordered.size());
  for (size_t p = 0; p < ordered.size(); ++p) {
    if (!slots[p]) {
      nulls.push_back(ordered[p]);
      continue;
    }
    K rank;
    if (!rankOf(slots[p], rank)) return false;
    ranked.push_back({descending ? static_cast<K>(~rank) : rank, ordered[p], static_cast<int>(p)});
  }
  RadixSort(ranked);
  return true;
}

// Texts with equal first bytes are ordered by the whole text; the stable
// sort keeps equal texts in record order.
void RefineTexts(std::vector<TRanked<uint64_t>>& ranked, const std::vector<const uint8_t*>& slots, bool descending) {
  auto textOf = [&](const TRanked<uint64_t>& item) {
    return cxLoadSlot<const std::string*>(slots[static_cast<size_t>(item.Position)]);
  };
  for (size_t begin = 0; begin < ranked.size();) {
    size_t end = begin + 1;
    bool differ = false;
    const size_t size = textOf(ranked[begin])->size();
    while (end < ranked.size() && ranked[end].Rank == ranked[begin].Rank) {
      // Short texts of one length with equal first bytes are equal.
      if (textOf(ranked[end])->size() != size || size >= 8) differ = true;
      ++end;
    }
    if (differ)
      std::stable_sort(ranked.begin() + static_cast<std::ptrdiff_t>(begin),
                       ranked.begin() + static_cast<std::ptrdiff_t>(end), [&](const auto& a, const auto& b) {
                         int c = textOf(a)->compare(*textOf(b));
                         return descending ? c > 0 : c < 0;
                       });
    begin = end;
  }
}

template <class K>
void Assemble(const std::vector<int>& nulls, const std::vector<TRanked<K>>& ranked, bool descending,
              std::vector<int>& records) {
  records.clear();
  if (!descending) records.insert(records.end(), nulls.begin(), nulls.end());
  for (const TRanked<K>& item : ranked) records.push_back(item.Record);
  if (descending) records.insert(records.end(), nulls.begin(), nulls.end());
}

} // namespace

bool cxRadixSortRecords(TcxDataStorage& storage, TcxValueDef* def, TcxRadixKeyKind kind, bool descending,
                        std::vector<int>& records) {
  if (records.size() < 2) return true;
  if (*std::min_element(records.begin(), records.end()) < 0) return false;
  // Ranking is stable: equal values stay in the order of their record indexes.
  std::vector<int> ordered(records);
  SortRecordIndexes(ordered);
  std::vector<const uint8_t*> slots;
  storage.GetPresentSlots(ordered, def, slots);
  std::vector<int> nulls;
  if (kind == TcxRadixKeyKind::Int32) {
    std::vector<TRanked<uint32_t>> ranked;
    if (!RankAndSort(ordered, slots, descending, RankInt32, nulls, ranked)) return false;
    Assemble(nulls, ranked, descending, records);
    return true;
  }
  std::vector<TRanked<uint64_t>> ranked;
  bool ok = false;
  switch (kind) {
    case TcxRadixKeyKind::Int64: ok = RankAndSort(ordered, slots, descending, RankInt64, nulls, ranked); break;
    case TcxRadixKeyKind::Double: ok = RankAndSort(ordered, slots, descending, RankDouble, nulls, ranked); break;
    default:
      ok = RankAndSort(ordered, slots, descending, RankText, nulls, ranked);
      if (ok) RefineTexts(ranked, slots, descending);
      break;
  }
  if (!ok) return false;
  Assemble(nulls, ranked, descending, records);
  return true;
}
