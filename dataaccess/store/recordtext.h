// Text routines over record buffers: line-end conversion between LF and
// CR LF, wide string length and trimming of blank-padded values.
#pragma once

#include <cstddef>

namespace tarnel::dataaccess {

// Copies `source` into `dest`, keeping each CR LF and turning every other
// LF into CR LF; stops at a zero or after `length` characters, terminates
// `dest` (which holds up to 2 * length + 1 characters) and returns the new
// length.
int AddCR(const char* source, char* dest, int length);
int AddCRUnicode(const char16_t* source, char16_t* dest, int length);
// Copies `sourceLength` characters turning each CR LF into LF, stopping when
// `destLength` characters are written; terminates `dest` (one more
// character) and returns the number written. A lone CR stays.
int RemoveCR(const char* source, char* dest, int destLength, int sourceLength);
int RemoveCRUnicode(const char16_t* source, char16_t* dest, int destLength, int sourceLength);
int StrLenW(const char16_t* s);
// Overwrites trailing blanks and zeros from position length - 1 backwards
// with zeros; a length of -1 measures the text first.
void StrTrim(char* s, int length);
void StrTrimW(char16_t* s, int length);

}  // namespace tarnel::dataaccess
