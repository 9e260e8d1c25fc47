// The outside effects the editors reach through one place each: the
// refusal beep and the asynchronous key state.
#pragma once

#include "platform/win32.h"

namespace inplace_detail {

// The beep of a refused key or value.
inline void RefusalBeep() { MessageBeep(0); }

// Whether a key is down now, as the keyboard reports it this moment.
inline bool AsyncKeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

} // namespace inplace_detail
