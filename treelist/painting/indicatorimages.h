#include "treelist/namespace.h"

class TCustomImageList;

namespace tarnel::treelist {

// The indicator column's images: arrow (the focused row), edit, insert,
// multi-dot and multi-arrow, made by the library's start-up step.
#pragma once


// nullptr outside the start-up and shut-down steps.
TCustomImageList* dxTreeListIndicatorImages();

}  // namespace tarnel::treelist
