// How controls place text: the left-or-right subset of the horizontal
// alignments (classes/alignment.h) that edits and check boxes allow,
// vertical layout, and the DrawText flags each stands for.
#pragma once

#include <cstdint>

#include "platform/classes/alignment.h"
#include "platform/rtl/sets.h"

// Edits, check boxes and radio buttons take only the first two values.
using TLeftRight = TAlignment;
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
DECLARE_ENUM_INFO(TTextLayout)

// DT_LEFT, DT_RIGHT or DT_CENTER.
unsigned AlignmentDrawTextFlag(TAlignment alignment);
