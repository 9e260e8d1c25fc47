// UTF-8 text by characters: positions, splitting, case mapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ocisub {

// Bytes of the character whose first byte is `lead` (1 for a stray byte).
size_t Utf8Length(char lead);
// Byte offset of every character.
std::vector<size_t> CharStarts(std::string_view text);
// Characters in the text, counted as CharStarts counts them.
size_t Utf8CharCount(std::string_view text);
// The longest prefix of at most `room` bytes that ends between characters.
size_t Utf8PrefixWithin(std::string_view text, size_t room);
std::vector<std::string> SplitChars(std::string_view text);
std::string Utf8Encode(uint32_t codePoint);
uint32_t Utf8Decode(std::string_view text, size_t at);
// Case mapping of all letters (Cyrillic included), by the system's tables.
std::string Utf8Upper(std::string_view text);
std::string Utf8Lower(std::string_view text);
std::string Utf8InitCap(std::string_view text);

}  // namespace ocisub
