// The namespace of the editors library: its code sees the names of the
// libraries it stands on (lookandfeel, datacontroller) unqualified, and those libraries' own.
#pragma once

#include "datacontroller/namespace.h"

namespace tarnel::lookandfeel {}
namespace tarnel::datacontroller {}

namespace tarnel::editors {
using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
}  // namespace tarnel::editors
