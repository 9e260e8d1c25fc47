// What the library's fuzz programs share: an input of newline-separated
// fields, and the check that turns a broken promise into a fault.
#pragma once

#include <stdexcept>
#include <string>

namespace inplace_fuzz {

// Field `index` (from 0) of a newline-separated input; empty past the last.
inline std::string Field(const std::string& input, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = input.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  size_t end = input.find('\n', start);
  return input.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Not one of the platform's exceptions: the fuzz driver counts it a fault.
inline void Check(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

} // namespace inplace_fuzz
