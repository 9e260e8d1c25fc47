// The namespace of the bars library: its code sees the names of the
// libraries it stands on (lookandfeel) unqualified, and those libraries' own.
#pragma once

namespace tarnel::lookandfeel {}

namespace tarnel::bars {
using namespace tarnel::lookandfeel;
}  // namespace tarnel::bars
