// The store's heap of reference-counted buffers for variable-length values
// (heap strings, heap wide strings, heap byte values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnel::dataaccess {

// Buffers up to 2000 bytes are carved from 16 KB pages and recycled through
// one free list per 8-byte size class, so that loading many records costs
// few allocations and freeing them all is one Clear. Larger buffers are
// separate allocations that their owners dispose one by one.
//
// A buffer pointer points at the data; in front of it sit the 32-bit size
// (the class's bytes, 0 for a large buffer) and the 16-bit reference count
// stored as 100 + references (100 in a free list).
class TStringHeap {
public:
  static constexpr int PageSize = 16384;
  static constexpr int SizeClasses = 250;
  static constexpr int MaxSmallSize = SizeClasses * 8;
  static constexpr int HeaderSize = 6;

  TStringHeap();
  ~TStringHeap();
  TStringHeap(const TStringHeap&) = delete;
  TStringHeap& operator=(const TStringHeap&) = delete;

  // nullptr for size <= 0.
  void* AllocBuf(int size);
  // Drops one reference; the last one returns the buffer. A buffer that is
  // not in use is an assertion failure ("DisposeBuf failed").
  void DisposeBuf(void* buf);
  // Adds a reference ("AddRefStr failed" for a buffer not in use).
  void AddRefStr(void* buf);

  // A zero-terminated copy of `text`; nullptr only for a null text. With
  // `trim`, trailing blanks are dropped first.
  char* NewStr(const char* text, size_t length, bool trim);
  char* NewStr(std::string_view text, bool trim = false) { return NewStr(text.data(), text.size(), trim); }
  // The same for UTF-16 text.
  char16_t* NewWideStr(const char16_t* text, size_t length, bool trim);
  char16_t* NewWideStr(std::u16string_view text, bool trim = false) {
    return NewWideStr(text.data(), text.size(), trim);
  }
  // A new copy of a heap string; the old buffer is disposed.
  char* ReAllocStr(char* str, bool trim);
  char16_t* ReAllocWideStr(char16_t* str, bool trim);

  // Frees every page (not the large buffers) and empties the free lists.
  void Clear();

  bool Empty() const { return FEmpty; }
  bool HasLarge() const { return FHasLarge; }
  // The reference count as stored (100 + references), for checks.
  static int StoredRefCount(const void* buf);
  // The buffer's capacity in bytes as its size field records it.
  static int BufferSize(const void* buf);

private:
  void NewPage();
  void PushFree(char* data, int sizeClass);

  char** FFreeLists;   // SizeClasses + 1 heads; index = size class
  int FFree = 0;       // bytes free in the current page
  char* FPage = nullptr;
  char* FPagePos = nullptr;
  bool FEmpty = true;
  bool FHasLarge = false;
};

}  // namespace tarnel::dataaccess
