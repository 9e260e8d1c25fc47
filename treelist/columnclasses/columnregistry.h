#include "treelist/namespace.h"

namespace tarnel::treelist {

// The column classes forms may stream, registered by the tree list's
// start-up step together with the check column's default texts.
#pragma once

void dxRegisterTreeListColumnClasses();
void dxUnregisterTreeListColumnClasses();

}  // namespace tarnel::treelist
