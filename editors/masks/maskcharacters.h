// Characters as the masks see them: the blank characters of mask texts,
// the Windows-1251 order that character ranges compare in, and the
// locale's upper case of one character.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include "editors/namespace.h"

namespace tarnel::editors {

// Space, tab, line feed, form feed, carriage return and character 0.
bool cxIsMaskBlankChar(char32_t c);
// Whether the text holds only blank characters (or nothing).
bool cxIsMaskTextBlank(std::string_view text);

// The place of a character in Windows-1251 order: its code there for the
// characters that code page holds, else a place above all of them (the
// code point plus 256). Ranges of mask characters compare these places, so
// that "А".."я" keeps the meaning it has in the system's 8-bit texts and no
// range written with 8-bit characters takes in anything else.
unsigned cxMaskCharOrder(char32_t c);

// The character a Windows-1251 code stands for (the separators of the
// format settings are 8-bit characters).
char32_t cxMaskCharFrom1251(unsigned char code);

// The locale's upper-case form of one character (ASCII without asking).
char32_t cxMaskUpperChar(char32_t c);

// UTF-8 text as characters and back.
std::vector<char32_t> cxMaskChars(std::string_view text);
std::string cxMaskText(const std::vector<char32_t>& chars);
std::string cxMaskCharText(char32_t c);

}  // namespace tarnel::editors
