// Line-end conversion and trimming of texts in record buffers.
#include "dataaccess/store/recordtext.h"

#include <cstring>

namespace tarnel::dataaccess {

namespace {

// Converts line ends and trims blanks in character buffers, with one template per job serving both
// char and char16_t through the plain functions at the end. Lengths count characters, not bytes,
// and the callers provide the room, including the terminator.
template <class C>
int AddCRT(const C* source, C* dest, int length) {
  int out = 0;
  C previous = 0;
  for (int i = 0; i < length && source[i] != 0; ++i) {
    C c = source[i];
    // Looks at the previous source character, so LF LF becomes CR LF CR LF, while an existing CR
    // LF gains nothing.
    if (c == 10 && previous != 13) dest[out++] = 13;
    dest[out++] = c;
    previous = c;
  }
  dest[out] = 0;
  return out;
}

template <class C>
int RemoveCRT(const C* source, C* dest, int destLength, int sourceLength) {
  int out = 0;
  for (int i = 0; i < sourceLength && out < destLength; ++i) {
    // A CR in the last position is kept, as no LF can be seen after it.
    if (source[i] == 13 && i + 1 < sourceLength && source[i + 1] == 10) continue;
    dest[out++] = source[i];
  }
  dest[out] = 0;
  return out;
}

template <class C>
int Length(const C* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

template <class C>
void TrimT(C* s, int length) {
  if (length < 0) length = Length(s);
  // Zeros are passed over too, so blanks in front of zero padding are reached; inner blanks stay.
  for (int i = length - 1; i >= 0 && (s[i] == ' ' || s[i] == 0); --i) s[i] = 0;
}

} // namespace

int AddCR(const char* source, char* dest, int length) { return AddCRT(source, dest, length); }
int AddCRUnicode(const char16_t* source, char16_t* dest, int length) { return AddCRT(source, dest, length); }
int RemoveCR(const char* source, char* dest, int destLength, int sourceLength) {
  return RemoveCRT(source, dest, destLength, sourceLength);
}
int RemoveCRUnicode(const char16_t* source, char16_t* dest, int destLength, int sourceLength) {
  return RemoveCRT(source, dest, destLength, sourceLength);
}
int StrLenW(const char16_t* s) { return Length(s); }
void StrTrim(char* s, int length) { TrimT(s, length); }
void StrTrimW(char16_t* s, int length) { TrimT(s, length); }

}  // namespace tarnel::dataaccess
