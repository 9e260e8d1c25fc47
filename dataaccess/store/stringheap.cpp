// The record store's heap of reference-counted value buffers.
#include "dataaccess/store/stringheap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dataaccess/store/dataaccess_internal.h"

namespace tarnel::dataaccess {

namespace {

// Hands out reference-counted buffers, carving small ones from chained pages and taking large ones
// from malloc. AllocBuf tries the free list of the size class before the page, and DisposeBuf puts
// a small buffer back on such a list once its last reference goes. The header in front of the data
// tells both which kind it is and whether it is in use. Clear releases the pages whatever the
// counts say, so pointers to small buffers must not be used after it.
constexpr uint16_t kFreeCount = 100;
constexpr uint16_t kOneRef = 101;
constexpr int kLinkSize = sizeof(void*);
constexpr int kPageFree = TStringHeap::PageSize - kLinkSize;
// A page's rest smaller than this is too small for the smallest buffer.
constexpr int kMinRest = TStringHeap::HeaderSize + 8;

uint32_t SizeOf(const void* buf) { return LoadSlot<uint32_t>(static_cast<const char*>(buf) - 6); }
uint16_t CountOf(const void* buf) { return LoadSlot<uint16_t>(static_cast<const char*>(buf) - 2); }
void SetHeader(char* data, uint32_t size, uint16_t count) {
  StoreSlot<uint32_t>(data - 6, size);
  StoreSlot<uint16_t>(data - 2, count);
}
void SetCount(void* buf, uint16_t count) { StoreSlot<uint16_t>(static_cast<char*>(buf) - 2, count); }

} // namespace

// Classes start at 1, so the extra head lets a class index the array directly; the parentheses set
// all heads to null.
TStringHeap::TStringHeap() : FFreeLists(new char*[SizeClasses + 1]()) {}

TStringHeap::~TStringHeap() {
  Clear();
  delete[] FFreeLists;
}

int TStringHeap::StoredRefCount(const void* buf) { return CountOf(buf); }
int TStringHeap::BufferSize(const void* buf) { return static_cast<int>(SizeOf(buf)); }

void TStringHeap::NewPage() {
  char* page = static_cast<char*>(std::malloc(PageSize));
  if (!page) throw std::bad_alloc();
  // The first bytes of a page link to the page before it, which is how Clear finds them all.
  StoreSlot<char*>(page, FPage);
  FPage = page;
  FPagePos = page + kLinkSize;
  FFree = kPageFree;
}

void TStringHeap::PushFree(char* data, int sizeClass) {
  // The link to the next free buffer overwrites the start of the data; the header stays intact for
  // reuse.
  StoreSlot<char*>(data, FFreeLists[sizeClass]);
  FFreeLists[sizeClass] = data;
}

void* TStringHeap::AllocBuf(int size) {
  if (size <= 0) return nullptr;
  FEmpty = false;
  // Rounds up to 8-byte units: 13 bytes give class 2, or 16 bytes. A size of 2000 is class 250,
  // still small, while 2001 gives 251 and a separate block.
  const int sizeClass = (size + 7) / 8;
  if (sizeClass > SizeClasses) {
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(size) + HeaderSize));
    if (!block) throw std::bad_alloc();
    char* data = block + HeaderSize;
    // Size 0 marks the block as large, and DisposeBuf relies on that to free it instead of listing
    // it.
    SetHeader(data, 0, kOneRef);
    FHasLarge = true;
    return data;
  }
  if (char* data = FFreeLists[sizeClass]) {
    FFreeLists[sizeClass] = LoadSlot<char*>(data);
    // Only the count is reset; the size from the first carving still holds.
    SetCount(data, kOneRef);
    return data;
  }
  int bytes = sizeClass * 8;
  if (!FPage || bytes + HeaderSize > FFree) {
    // The page's rest becomes a free buffer of the class it can hold.
    if (FPage && FFree >= kMinRest) {
      // A rest of 500 bytes gives (500 - 6) / 8 = 61, a free buffer of 488 bytes.
      int restClass = (FFree - HeaderSize) / 8;
      char* rest = FPagePos + HeaderSize;
      SetHeader(rest, static_cast<uint32_t>(restClass * 8), kFreeCount);
      PushFree(rest, restClass);
    }
    NewPage();
  }
  char* data = FPagePos + HeaderSize;
  FPagePos += bytes + HeaderSize;
  FFree -= bytes + HeaderSize;
  if (FFree < kMinRest) {
    // Too little left for another buffer: it goes to this one.
    bytes += FFree / 8 * 8;
    NewPage();
  }
  SetHeader(data, static_cast<uint32_t>(bytes), kOneRef);
  return data;
}

void TStringHeap::DisposeBuf(void* buf) {
  if (!buf) return;
  uint16_t count = CountOf(buf);
  DA_ASSERT(count >= kOneRef, "DisposeBuf failed", "MemData");
  if (count > kOneRef) {
    SetCount(buf, static_cast<uint16_t>(count - 1));
    return;
  }
  uint32_t size = SizeOf(buf);
  if (size == 0) {
    std::free(static_cast<char*>(buf) - HeaderSize);
    return;
  }
  SetCount(buf, kFreeCount);
  int sizeClass = static_cast<int>(size / 8);
  // A 2000-byte buffer that took over a page's rest records 2008 bytes, which would be class 251;
  // it goes to the last list.
  if (sizeClass > SizeClasses) sizeClass = SizeClasses;
  PushFree(static_cast<char*>(buf), sizeClass);
}

void TStringHeap::AddRefStr(void* buf) {
  if (!buf) return;
  uint16_t count = CountOf(buf);
  DA_ASSERT(count > kFreeCount, "AddRefStr failed", "MemData");
  // The count is 16 bits wide; wrapping it would free a buffer still in use.
  DA_ASSERT(count < UINT16_MAX, "AddRefStr failed: too many references", "MemData");
  // The stored count can reach 65535, which is 65435 references.
  SetCount(buf, static_cast<uint16_t>(count + 1));
}

char* TStringHeap::NewStr(const char* text, size_t length, bool trim) {
  if (!text) return nullptr;
  if (trim)
    while (length > 0 && text[length - 1] == ' ') --length;
  DA_ASSERT(length < static_cast<size_t>(INT32_MAX), "NewStr: text too long", "MemData");
  // The terminator makes the size at least 1, so even an empty text gets a real buffer rather than
  // null.
  char* buf = static_cast<char*>(AllocBuf(static_cast<int>(length + 1)));
  std::memcpy(buf, text, length);
  buf[length] = 0;
  return buf;
}

char16_t* TStringHeap::NewWideStr(const char16_t* text, size_t length, bool trim) {
  if (!text) return nullptr;
  if (trim)
    while (length > 0 && text[length - 1] == u' ') --length;
  DA_ASSERT(length < static_cast<size_t>(INT32_MAX / 2), "NewWideStr: text too long", "MemData");
  auto* buf = static_cast<char16_t*>(AllocBuf(static_cast<int>(2 * length + 2)));
  std::memcpy(buf, text, 2 * length);
  buf[length] = 0;
  return buf;
}

char* TStringHeap::ReAllocStr(char* str, bool trim) {
  if (!str) return nullptr;
  // The copy is made before the disposal, which may free the old text or overwrite its start.
  // Other references keep the old buffer.
  char* copy = NewStr(str, std::strlen(str), trim);
  DisposeBuf(str);
  return copy;
}

char16_t* TStringHeap::ReAllocWideStr(char16_t* str, bool trim) {
  if (!str) return nullptr;
  size_t length = 0;
  while (str[length]) ++length;
  char16_t* copy = NewWideStr(str, length, trim);
  DisposeBuf(str);
  return copy;
}

void TStringHeap::Clear() {
  if (FEmpty) return;
  while (FPage) {
    char* previous = LoadSlot<char*>(FPage);
    std::free(FPage);
    FPage = previous;
  }
  FPagePos = nullptr;
  // The listed buffers lay in the freed pages, so the heads must not survive them.
  std::memset(FFreeLists, 0, sizeof(char*) * (SizeClasses + 1));
  FFree = kPageFree;
  FEmpty = true;
  // Large buffers are still allocated at this point, and DisposeBuf can still free them, as it
  // needs only their header.
  FHasLarge = false;
}

}  // namespace tarnel::dataaccess
