// The tree list's edit style and editor classes.
#include "treelist/editing/treelisteditors.h"

#include "platform/rtl/typinfo.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Works out the two edit style defaults that depend on the tree list: the border from its grid and
// the buttons from its look.
IMPLEMENT_CLASS(TdxTreeListEditStyle)
IMPLEMENT_CLASS(TdxInplaceTreeListTextEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListMaskEdit)

TdxEditButtonViewStyle dxTreeListButtonStyle(const TCustomdxTreeList* treeList) {
  if (!treeList) return bts3D;
  switch (treeList->LookAndFeel()) {
  case TdxTreeListLook::Flat: return btsFlat;
  case TdxTreeListLook::UltraFlat: return btsHotFlat;
  default: return bts3D;
  }
}

TdxEditBorderStyle TdxTreeListEditStyle::GetDefaultBorderStyle() const {
  // Without a tree list there is no grid to draw the cell's edges, so the editor gets its own
  // single border.
  return FTreeList && FTreeList->ShowGrid() ? xbsNone : xbsSingle;
}

TdxEditButtonViewStyle TdxTreeListEditStyle::GetDefaultButtonStyle() const { return dxTreeListButtonStyle(FTreeList); }

}  // namespace tarnel::treelist
