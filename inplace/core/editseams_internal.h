// The outside effects the editors reach through one place each: the
// refusal beep and the asynchronous key state, both platform services.
#pragma once

#include "platform/controls/inputservice.h"
#include "platform/rtl/services.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace inplace_detail {

// The beep of a refused key or value.
inline void RefusalBeep() { SystemBeep(0); }

// Whether a key is down now, as the input service reports it.
inline bool AsyncKeyDown(int key) { return ::AsyncKeyDown(key); }

} // namespace inplace_detail

}  // namespace tarnel::inplace
