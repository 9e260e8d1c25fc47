#include "treelist/namespace.h"

namespace tarnel::treelist {

// Identifiers of the tree list's texts in the program's string table
// (treelist.rc).
#pragma once

inline constexpr int sdxInvalidNodeOwner = 38801;
inline constexpr int sdxCustomizeCaption = 38802;
inline constexpr int sdxBandsPageCaption = 38809;
inline constexpr int sdxHeadersPageCaption = 38810;
inline constexpr int sdxValueChecked = 38901;
inline constexpr int sdxValueUnchecked = 38902;

}  // namespace tarnel::treelist
