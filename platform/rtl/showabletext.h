// Whether a text control can show a byte string as it is.
#pragma once

#include <string_view>

// True when a text control shows `bytes` byte for byte: UTF-8 without a
// NUL. A control's text ends at a NUL, and a byte that is no UTF-8 comes
// back from it as U+FFFD, so an editor that showed such bytes and saved
// what it shows would change bytes the user never saw.
bool IsShowableText(std::string_view bytes);
