#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxRegisteredClasses;
}

namespace tarnel::editors {

// The list of registered properties classes: each editor registers its
// properties class with a text "ShortName|Description" when the program
// starts, and lists of editor kinds and class-name lookups read it.
#pragma once


// Made on first use (without streaming registration); freed at shut-down.
TcxRegisteredClasses* cxGetRegisteredEditProperties();
void cxFreeRegisteredEditProperties();

}  // namespace tarnel::editors
