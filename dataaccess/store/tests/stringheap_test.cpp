// The string heap: size classes, pages, reference counts and recycling.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "dataaccess/store/stringheap.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::dataaccess;

TEST(StringHeapTest, SizeClassesAndLargeBuffers) {
  struct Row {
    const char* name;
    int request;
    int size;  // the size field: the class's bytes, 0 for a large buffer
    bool large;
  } rows[] = {
      {"one byte", 1, 8, false},
      {"a class exactly", 16, 16, false},
      {"rounded up", 17, 24, false},
      {"largest class", TStringHeap::MaxSmallSize, TStringHeap::MaxSmallSize, false},
      {"above the classes", TStringHeap::MaxSmallSize + 1, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TStringHeap heap;
    void* buf = heap.AllocBuf(r.request);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(TStringHeap::BufferSize(buf), r.size);
    EXPECT_EQ(TStringHeap::StoredRefCount(buf), 101);
    EXPECT_EQ(heap.HasLarge(), r.large);
    std::memset(buf, 'x', static_cast<size_t>(r.request));  // the whole request is usable
    heap.DisposeBuf(buf);
  }
  TStringHeap heap;
  EXPECT_EQ(heap.AllocBuf(0), nullptr);
  EXPECT_TRUE(heap.Empty());
}

TEST(StringHeapTest, DisposedBuffersAreReusedByTheirClass) {
  TStringHeap heap;
  void* a = heap.AllocBuf(20);
  void* b = heap.AllocBuf(20);
  heap.DisposeBuf(a);
  EXPECT_EQ(TStringHeap::StoredRefCount(a), 100);
  EXPECT_NE(heap.AllocBuf(40), a);  // another class
  EXPECT_EQ(heap.AllocBuf(24), a);  // the same class: recycled
  heap.DisposeBuf(b);
  void* largest = heap.AllocBuf(2000);
  heap.DisposeBuf(largest);
  EXPECT_EQ(heap.AllocBuf(1993), largest);  // class 250
}

TEST(StringHeapTest, PageEnds) {
  // A page holds its link and then buffers of class bytes plus 6; with
  // 2000-byte buffers eight fit and a rest is left.
  const int pageFree = TStringHeap::PageSize - static_cast<int>(sizeof(void*));
  const int slot = 2000 + TStringHeap::HeaderSize;
  const int rest = pageFree - 8 * slot;
  ASSERT_GE(rest, 14);
  {
    TStringHeap heap;
    char* last = nullptr;
    for (int i = 0; i < 8; ++i) last = static_cast<char*>(heap.AllocBuf(2000));
    heap.AllocBuf(2000);  // does not fit: the rest becomes a free buffer
    const int restClass = (rest - TStringHeap::HeaderSize) / 8;
    void* fromRest = heap.AllocBuf(restClass * 8);
    EXPECT_EQ(fromRest, last + slot);
    EXPECT_EQ(TStringHeap::BufferSize(fromRest), restClass * 8);
  }
  {
    // A buffer that would leave fewer than 14 bytes takes them (in whole
    // multiples of 8).
    TStringHeap heap;
    for (int i = 0; i < 8; ++i) heap.AllocBuf(2000);
    const int request = (rest - TStringHeap::HeaderSize - 10) / 8 * 8;
    const int left = rest - TStringHeap::HeaderSize - request;
    ASSERT_LT(left, 14);
    void* buf = heap.AllocBuf(request);
    EXPECT_EQ(TStringHeap::BufferSize(buf), request + left / 8 * 8);
  }
}

TEST(StringHeapTest, ReferenceCounts) {
  TStringHeap heap;
  char* s = heap.NewStr("abc");
  heap.AddRefStr(s);
  EXPECT_EQ(TStringHeap::StoredRefCount(s), 102);
  heap.DisposeBuf(s);  // one owner left: only the count drops
  EXPECT_EQ(TStringHeap::StoredRefCount(s), 101);
  EXPECT_STREQ(s, "abc");
  heap.DisposeBuf(s);
  EXPECT_THROW(heap.DisposeBuf(s), EAssertionFailed);
  EXPECT_THROW(heap.AddRefStr(s), EAssertionFailed);
  heap.AddRefStr(nullptr);
  heap.DisposeBuf(nullptr);
}

TEST(StringHeapTest, PagesHoldManyBuffersAndClearDropsThemAll) {
  TStringHeap heap;
  std::set<void*> seen;
  // 40-byte buffers take 46 bytes with their header: a page holds 356 of
  // them; several pages' worth must all be distinct and intact.
  std::vector<char*> strings;
  for (int i = 0; i < 1000; ++i) {
    std::string text = "value " + std::to_string(i) + std::string(30, '.');
    strings.push_back(heap.NewStr(text));
    EXPECT_TRUE(seen.insert(strings.back()).second);
  }
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(std::string(strings[static_cast<size_t>(i)]), "value " + std::to_string(i) + std::string(30, '.'));
    // Every buffer lies on an even address, as UTF-16 values need.
    ASSERT_EQ(reinterpret_cast<uintptr_t>(strings[static_cast<size_t>(i)]) % 2, 0u);
  }
  EXPECT_FALSE(heap.Empty());
  heap.Clear();
  EXPECT_TRUE(heap.Empty());
  EXPECT_NE(heap.NewStr("again"), nullptr);
}

TEST(StringHeapTest, NewStrings) {
  TStringHeap heap;
  struct Row {
    const char* name;
    std::string text;
    bool trim;
    std::string stored;
  } rows[] = {
      {"as given", "ab  ", false, "ab  "},
      {"trimmed", "ab  ", true, "ab"},
      {"trimmed to nothing", "   ", true, ""},
      // An empty text still gets its buffer, so a non-null heap string
      // always has one to read.
      {"empty", "", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    char* s = heap.NewStr(r.text, r.trim);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(s), r.stored);
  }
  EXPECT_EQ(heap.NewStr(nullptr, 0, false), nullptr);
  char16_t* w = heap.NewWideStr(u"x y  ", true);
  EXPECT_EQ(std::u16string(w), u"x y");
  char16_t* copy = heap.ReAllocWideStr(w, false);
  EXPECT_EQ(std::u16string(copy), u"x y");
  EXPECT_EQ(TStringHeap::StoredRefCount(w), 100);  // the old one went back
}
