// The state of the modifier keys and mouse buttons that keyboard and mouse
// events report.
#pragma once

#include <cstdint>

#include "platform/rtl/sets.h"

enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
