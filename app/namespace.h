// The namespace of the app library: its code sees the names of the
// libraries it stands on (controls, memo, oracle, bars) unqualified, and those libraries' own.
#pragma once

#include "memo/namespace.h"
#include "oracle/namespace.h"
#include "bars/namespace.h"

namespace tarnel::controls {}
namespace tarnel::memo {}
namespace tarnel::oracle {}
namespace tarnel::bars {}

namespace tarnel::app {
using namespace tarnel::controls;
using namespace tarnel::memo;
using namespace tarnel::oracle;
using namespace tarnel::bars;
}  // namespace tarnel::app
