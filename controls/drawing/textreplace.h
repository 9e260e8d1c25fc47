// Replacing every occurrence of a text in a string.
#pragma once

#include <string>
#include <string_view>

namespace tarnel::controls {

// Left to right, never searching a replacement again; an empty search
// text returns the source unchanged.
std::string StrReplaceAll(std::string_view source, std::string_view search, std::string_view replacement);

}  // namespace tarnel::controls
