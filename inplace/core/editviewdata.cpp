// Edit view data and its resolution rules.
#include "inplace/core/editviewdata.h"

#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Maps a border style to its hot look, its default button look and its width.
IMPLEMENT_CLASS(TdxEditViewData)

TdxEditBorderStyle dxHotBorderStyle(TdxEditBorderStyle style) {
  // Thick and 3D borders map to themselves, as they have no stronger look. Only one step is taken:
  // none becomes flat, not 3D.
  switch (style) {
  case xbsNone: return xbsFlat;
  case xbsSingle: return xbsThick;
  case xbsFlat: return xbs3D;
  default: return style;
  }
}

TdxEditButtonViewStyle dxDefaultButtonStyle(TdxEditBorderStyle style) {
  switch (style) {
  case xbsNone: return btsSimple;
  case xbsSingle: return btsHotFlat;
  case xbsFlat: return btsFlat;
  default: return bts3D;
  }
}

int dxEditBorderWidth(TdxEditBorderStyle style) {
  switch (style) {
  case xbsNone: return 0;
  case xbsSingle: return 1;
  default: return 2;
  }
}

}  // namespace tarnel::inplace
