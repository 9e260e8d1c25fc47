// Proportional width distribution: status-bar panels and grid columns
// stretched to a given width, with fixed items and minimum widths.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/object.h"

namespace tarnel::lookandfeel {

class TcxAutoWidthItem : public TObject {
  DECLARE_CLASS(TcxAutoWidthItem, TObject)
public:
  int MinimumWidth = 0;
  // The width that sets the item's share.
  int NaturalWidth = 0;
  // The item keeps its natural width.
  bool IsFixed = false;
  // The distributed width; -1 until Calculate ran.
  int ResultWidth = -1;
};

class TcxAutoWidthObject : public TObject {
  DECLARE_CLASS(TcxAutoWidthObject, TObject)
public:
  explicit TcxAutoWidthObject(int capacity = 0);
  ~TcxAutoWidthObject() override;

  // The width to fill.
  int AvailableSpace = 0;

  TcxAutoWidthItem* AddItem();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  TcxAutoWidthItem* GetItem(int index) const;
  // The sum of the natural widths, in 64 bits.
  int64_t GetWidth() const;
  // Shares AvailableSpace in proportion to the natural widths with
  // cumulative rounding: fixed items keep their width, an item whose share
  // would not exceed its minimum is pinned at the minimum and the rest is
  // shared again.
  void Calculate();

private:
  std::vector<std::unique_ptr<TcxAutoWidthItem>> FItems;
};

}  // namespace tarnel::lookandfeel
