// Columns of a memo line. Lines are UTF-8; a column is one character (one
// step of Utf8Next, so an invalid byte is a character of its own). Every
// helper takes a quick path over ASCII text and walks a line at most once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include "memo/namespace.h"

namespace tarnel::memo {

namespace memocolumns {

// Number of characters.
int Count(std::string_view s);
// Byte index where column `column` starts; s.size() at and past the end.
size_t ByteOf(std::string_view s, int column);
// The characters from `column`, `count` of them (fewer at the end).
std::string_view Slice(std::string_view s, int column, int count);
// The characters from `column` to the end.
std::string_view From(std::string_view s, int column);
// The characters before `column`.
std::string_view Before(std::string_view s, int column);
// The code point at `column`; 0 past the end.
char32_t At(std::string_view s, int column);
// Byte length of the character starting at byte `i` (1 for invalid bytes).
size_t CharBytes(std::string_view s, size_t i);
// Pads `s` with spaces to `column` characters when it is shorter.
void PadTo(std::string& s, int column);
// Every tab replaced by `tabSize` spaces (no tab stops).
std::string ExpandTabs(std::string_view s, int tabSize);
// `s` without trailing spaces and control characters.
std::string_view TrimRight(std::string_view s);

} // namespace memocolumns

}  // namespace tarnel::memo
