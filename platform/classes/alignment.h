// Horizontal text alignment, shared by controls and dataset fields.
#pragma once

#include <cstdint>

#include "platform/rtl/sets.h"

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

inline const TEnumInfo& EnumInfoOfType(TAlignment*) {
  static const TEnumInfo info{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, 0};
  return info;
}
