#include "datacontroller/storage/datakeysort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "datacontroller/storage/datastorage.h"
#include "datacontroller/slots_internal.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

namespace {

// Stable least-significant-digit radix sort on Rank, 11 bits a pass. A digit
// that every rank shares costs no pass (the high bits of small integers, the
// exponent of dates, the common start of texts).
template <class T>
void RadixSort(std::vector<T>& items, std::vector<T>& scratch, std::vector<size_t>& counts) {
  using K = decltype(T::Rank);
  const size_t n = items.size();
  if (n < 256) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.Rank < b.Rank; });
    return;
  }
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  constexpr K kMask = static_cast<K>(kBuckets - 1);
  constexpr int kDigits = (static_cast<int>(sizeof(K)) * 8 + kBits - 1) / kBits;
  // One reading pass counts every digit.
  counts.assign(kDigits * kBuckets, 0);
  for (const T& item : items)
    for (int d = 0; d < kDigits; ++d) ++counts[static_cast<size_t>(d) * kBuckets + ((item.Rank >> (d * kBits)) & kMask)];
  scratch.resize(n);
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
    for (const T& item : items) scratch[count[(item.Rank >> shift) & kMask]++] = item;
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

// Ranks the values of `def` for the records of `ordered` (ascending record
// indexes) straight from their slots; nulls go to `nulls`.
template <class T, class RankOf>
bool Rank(TcxDataStorage& storage, TcxValueDef* def, const std::vector<int>& ordered, bool descending, RankOf rankOf,
          std::vector<int>& nulls, std::vector<T>& ranked) {
  using K = decltype(T::Rank);
  ranked.clear();
  ranked.reserve(ordered.size());
  size_t p = 0;
  bool ok = true;
  storage.ForEachPresentSlot(ordered.data(), ordered.size(), def, [&](const uint8_t* slot) {
    const int record = ordered[p++];
    if (!slot) {
      nulls.push_back(record);
      return;
    }
    K rank = 0;
    if (!rankOf(slot, rank)) ok = false;
    ranked.push_back({descending ? static_cast<K>(~rank) : rank, record});
  });
  return ok;
}

// Texts with equal first bytes are ordered by the whole text; the stable
// sort keeps equal texts in record order.
void RefineTexts(std::vector<TcxRanked64>& ranked, const std::vector<const uint8_t*>& slots, bool descending) {
  auto textOf = [&](const TcxRanked64& item) {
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

template <class T>
void Assemble(const std::vector<int>& nulls, const std::vector<T>& ranked, bool descending, std::vector<int>& records) {
  records.resize(nulls.size() + ranked.size());
  int* out = records.data();
  if (!descending) out = std::copy(nulls.begin(), nulls.end(), out);
  for (const T& item : ranked) *out++ = item.Record;
  if (descending) std::copy(nulls.begin(), nulls.end(), out);
}

} // namespace

bool cxRadixSortRecords(TcxDataStorage& storage, TcxValueDef* def, TcxRadixKeyKind kind, bool descending,
                        std::vector<int>& records, TcxRadixSortBuffers& buffers) {
  if (records.size() < 2) return true;
  if (*std::min_element(records.begin(), records.end()) < 0) return false;
  // Ranking is stable: equal values stay in the order of their record
  // indexes, so the records are read in that order.
  std::vector<int> sorted;
  if (!std::is_sorted(records.begin(), records.end())) {
    sorted = records;
    SortRecordIndexes(sorted);
  }
  const std::vector<int>& ordered = sorted.empty() ? records : sorted;
  std::vector<int> nulls;
  auto finish = [&](auto& items, auto& scratch) {
    RadixSort(items, scratch, buffers.Counts);
    Assemble(nulls, items, descending, records);
    return true;
  };
  switch (kind) {
    case TcxRadixKeyKind::Int32:
      if (!Rank(storage, def, ordered, descending, RankInt32, nulls, buffers.Items32)) return false;
      return finish(buffers.Items32, buffers.Scratch32);
    case TcxRadixKeyKind::Int64:
      if (!Rank(storage, def, ordered, descending, RankInt64, nulls, buffers.Items64)) return false;
      return finish(buffers.Items64, buffers.Scratch64);
    case TcxRadixKeyKind::Double:
      if (!Rank(storage, def, ordered, descending, RankDouble, nulls, buffers.Items64)) return false;
      return finish(buffers.Items64, buffers.Scratch64);
    default: {
      // Texts keep their slots for comparing whole texts after the ranking.
      std::vector<const uint8_t*> slots;
      storage.GetPresentSlots(ordered, def, slots);
      std::vector<TcxRanked64>& ranked = buffers.Items64;
      ranked.clear();
      ranked.reserve(ordered.size());
      for (size_t p = 0; p < ordered.size(); ++p) {
        if (!slots[p]) {
          nulls.push_back(ordered[p]);
          continue;
        }
        uint64_t rank;
        if (!RankText(slots[p], rank)) return false;
        ranked.push_back({descending ? ~rank : rank, ordered[p], static_cast<int>(p)});
      }
      RadixSort(ranked, buffers.Scratch64, buffers.Counts);
      RefineTexts(ranked, slots, descending);
      Assemble(nulls, ranked, descending, records);
      return true;
    }
  }
}

}  // namespace tarnel::datacontroller
