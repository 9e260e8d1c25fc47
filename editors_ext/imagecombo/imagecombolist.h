// The image combo's list: each row an item's image (the large images when
// given) beside its description, on one line or word-wrapped.
#pragma once

#include "editors/combobox/combobox.h"
#include "editors_ext/namespace.h"

class TCustomImageList;

namespace tarnel::editors_ext {

class TcxCustomImageComboBoxProperties;

// Rows may differ in height (multi-line descriptions), so the list keeps
// one entry a row and measures each.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  DECLARE_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  using CreateArgType = TComponent;
  explicit TcxImageComboBoxListBox(TComponent* owner);
  // The large images when set, else the small ones; nullptr for none.
  TCustomImageList* GetImages() const;
  // Where a row's image goes: its aligned side, the image width and 4 wide.
  TRect GetImageRect(const TRect& itemRect) const;
  // The widest description with its image room, and the scroll bar when
  // there are more items than rows.
  virtual int GetMaxItemWidth();
  // The image height and 2 at least; multi-line rows as their wrapped
  // description needs in the text width.
  int GetItemHeight(int index) override;
  // With multi-line text the heights depend on the width left beside a
  // vertical scroll bar, which in turn depends on the heights.
  int GetHeightForRows(int rowCount) override;
  void RecreateWindow() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
  TcxCustomImageComboBoxProperties* ImageProperties() const;
  int SumHeights(int rowCount);
  bool FVerticalScrollBar = false;
  // The width multi-line descriptions are wrapped in.
  int FTextWidth = 0;
};

}  // namespace tarnel::editors_ext
