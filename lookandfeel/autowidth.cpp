// Proportional width distribution.
#include "lookandfeel/autowidth.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"

IMPLEMENT_CLASS(TcxAutoWidthItem)
IMPLEMENT_CLASS(TcxAutoWidthObject)

TcxAutoWidthObject::TcxAutoWidthObject(int capacity) { FItems.reserve(capacity > 0 ? capacity : 0); }
TcxAutoWidthObject::~TcxAutoWidthObject() = default;

TcxAutoWidthItem* TcxAutoWidthObject::AddItem() {
  FItems.push_back(std::make_unique<TcxAutoWidthItem>());
  return FItems.back().get();
}

TcxAutoWidthItem* TcxAutoWidthObject::GetItem(int index) const {
  if (index < 0 || index >= GetCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)].get();
}

int64_t TcxAutoWidthObject::GetWidth() const {
  int64_t result = 0;
  for (const auto& item : FItems) result += item->NaturalWidth;
  return result;
}

namespace {

// a * b / c rounded to the nearest (halves away from zero), 0 for c = 0.
// The product of two 64-bit sums needs 128 bits.
int64_t MulDivWide(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  __int128 p = static_cast<__int128>(a) * b;
  bool negative = (p < 0) != (c < 0);
  __int128 ap = p < 0 ? -p : p;
  __int128 ac = c < 0 ? -static_cast<__int128>(c) : c;
  __int128 q = (ap + ac / 2) / ac;
  return static_cast<int64_t>(negative ? -q : q);
}

int ToWidth(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Sums of widths run in 64 bits: the natural widths of many wide items
// (grid columns, say) need not fit an int together.
void TcxAutoWidthObject::Calculate() {
  int64_t spaceLeft = AvailableSpace;
  int64_t widthLeft = GetWidth();
  for (const auto& item : FItems)
    if (item->IsFixed) {
      item->ResultWidth = item->NaturalWidth;
      spaceLeft -= item->NaturalWidth;
      widthLeft -= item->NaturalWidth;
    }
  bool lastPass = false;
  bool pinned;
  do {
    int64_t space = spaceLeft;
    int64_t total = widthLeft;
    int64_t accumulated = 0;
    pinned = false;
    for (const auto& item : FItems) {
      if (item->ResultWidth != -1) continue;
      // The zero total that natural widths of 0 leave gives shares of 0.
      int share = ToWidth(MulDivWide(accumulated + item->NaturalWidth, space, total) -
                          MulDivWide(accumulated, space, total));
      if (lastPass) {
        item->ResultWidth = share;
      } else if (item->MinimumWidth >= share) {
        item->ResultWidth = item->MinimumWidth;
        spaceLeft -= item->MinimumWidth;
        widthLeft -= item->NaturalWidth;
        pinned = true;
      }
      accumulated += item->NaturalWidth;
    }
    if (lastPass) break;
    if (!pinned) lastPass = !lastPass;
  } while (widthLeft != 0 && (pinned || lastPass));
}
