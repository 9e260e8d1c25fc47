// Proportional width distribution.
#include "lookandfeel/classes/autowidth.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "lookandfeel/lookandfeel_internal.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"

namespace tarnel::lookandfeel {

// Shares a width among items in proportion to their natural widths. Fixed items are taken out
// first; then passes over the rest pin items at their minimum until a pass pins none, and one last
// pass writes the shares. A ResultWidth of -1 marks an item that is still undecided, so the fields
// must be set before Calculate runs.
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
    // A pass works on copies, so pins made during it change only the next pass. Space 100 with
    // naturals 10, 100, 100 and a minimum of 40 on the first: its share of 5 is pinned to 40, and
    // the other two then split 60.
    int64_t space = spaceLeft;
    int64_t total = widthLeft;
    int64_t accumulated = 0;
    pinned = false;
    for (const auto& item : FItems) {
      if (item->ResultWidth != -1) continue;
      // The zero total that natural widths of 0 leave gives shares of 0.
      int share = ToWidth(lookandfeel_internal::cxMulDiv64(accumulated + item->NaturalWidth, space, total) -
                          lookandfeel_internal::cxMulDiv64(accumulated, space, total));
      if (lastPass) {
        item->ResultWidth = share;
      } else if (item->MinimumWidth >= share) {
        item->ResultWidth = item->MinimumWidth;
        spaceLeft -= item->MinimumWidth;
        widthLeft -= item->NaturalWidth;
        pinned = true;
      }
      // Each share is the difference of two rounded running totals, so rounding errors do not add
      // up: 200 over three equal items gives 67, 66, 67.
      accumulated += item->NaturalWidth;
    }
    if (lastPass) break;
    // A pass without pins proves the shares final, so one more pass stores them.
    if (!pinned) lastPass = !lastPass;
  } while (widthLeft != 0 && (pinned || lastPass));
}

}  // namespace tarnel::lookandfeel
