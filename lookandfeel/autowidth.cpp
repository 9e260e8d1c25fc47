// Proportional width distribution.
#include "lookandfeel/autowidth.h"

#include <string>

#include "lookandfeel/lookandfeel_internal.h"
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

int TcxAutoWidthObject::GetWidth() const {
  int result = 0;
  for (const auto& item : FItems) result += item->NaturalWidth;
  return result;
}

void TcxAutoWidthObject::Calculate() {

  int spaceLeft = AvailableSpace;
  int widthLeft = GetWidth();
  for (const auto& item : FItems)
    if (item->IsFixed) {
      item->ResultWidth = item->NaturalWidth;
      spaceLeft -= item->NaturalWidth;
      widthLeft -= item->NaturalWidth;
    }
  bool lastPass = false;
  bool pinned;
  do {
    int space = spaceLeft;
    int total = widthLeft;
    int accumulated = 0;
    pinned = false;
    for (const auto& item : FItems) {
      if (item->ResultWidth != -1) continue;
      // MulDiv guards the zero total that natural widths of 0 leave.
      int share = lookandfeel_internal::cxMulDiv(accumulated + item->NaturalWidth, space, total) - lookandfeel_internal::cxMulDiv(accumulated, space, total);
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
