// How controls place text: horizontal alignment, the left-or-right subset
// that edits and check boxes allow, and vertical layout, with the DrawText
// flags each stands for.
#pragma once

#include <cstdint>

#include "platform/classes/sets.h"

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
// Edits, check boxes and radio buttons take only the first two values.
using TLeftRight = TAlignment;
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
DECLARE_ENUM_INFO(TAlignment)
DECLARE_ENUM_INFO(TTextLayout)

// DT_LEFT, DT_RIGHT or DT_CENTER.
unsigned AlignmentDrawTextFlag(TAlignment alignment);
