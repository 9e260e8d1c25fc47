// Character positions of edit controls: the controls count UTF-16 units,
// the properties count characters (a pair of surrogates is one).
#pragma once

#include <string>

namespace controls_internal {

inline bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters before unit `units` of `text`.
inline int UnitsToChars(const std::wstring& text, int units) {
  int chars = 0;
  for (int i = 0; i < units && i < static_cast<int>(text.size()); ++i)
    if (!IsLowSurrogate(text[static_cast<size_t>(i)]) || i == 0 || !IsHighSurrogate(text[static_cast<size_t>(i) - 1]))
      ++chars;
  if (units > static_cast<int>(text.size())) chars += units - static_cast<int>(text.size());
  return chars;
}

// The unit where character `chars` of `text` starts (past the end: the
// text's length plus the characters beyond it).
inline int CharsToUnits(const std::wstring& text, int chars) {
  int units = 0;
  int size = static_cast<int>(text.size());
  while (chars > 0 && units < size) {
    if (IsHighSurrogate(text[static_cast<size_t>(units)]) && units + 1 < size &&
        IsLowSurrogate(text[static_cast<size_t>(units) + 1]))
      ++units;
    ++units;
    --chars;
  }
  return units + (chars > 0 ? chars : 0);
}

} // namespace controls_internal
