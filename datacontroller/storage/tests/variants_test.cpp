// Variant ordering and the tagged variant encoding, against hand-checked bytes.
#include <gtest/gtest.h>

#include <cmath>

#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::datacontroller;

namespace {

// Reads the stream's memory directly, so the result does not depend on the current position.
std::vector<uint8_t> Bytes(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.Size());
}

std::vector<uint8_t> Encode(const Variant& v) {
  TMemoryStream s;
  cxWriteVariant(s, v);
  return Bytes(s);
}

Variant Decode(const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  Variant v = cxReadVariant(s);
  // An EXPECT check is used because an ASSERT would return without a value, which this function
  // cannot do.
  EXPECT_EQ(s.Position(), s.Size()) << "the reader must take exactly the value's bytes";
  return v;
}

TEST(VarCompare, OrdersNullsArraysAndIncomparableValues) {
  struct Case {
    const char* name;
    Variant a, b;
    // Only the sign of cxVarCompare is checked; the loop reduces any positive result to 1 and any
    // negative one to -1.
    int sign;
  } cases[] = {
      {"null = null", Null(), Null(), 0},
      {"null before 5", Null(), Variant(5), -1},
      {"5 after null", Variant(5), Null(), 1},
      {"numbers", Variant(2), Variant(3.5), -1},
      {"numeric text against number", Variant("10"), Variant(10), 0},
      // A text and a number cannot be compared: they order by type code,
      // the same way whichever is asked first.
      {"text after number", Variant("abc"), Variant(5), 1},
      {"number before text", Variant(5), Variant("abc"), -1},
      {"shorter array first", VarArrayOf({1, 2}), VarArrayOf({1, 2, 3}), -1},
      {"arrays element by element", VarArrayOf({1, 3}), VarArrayOf({1, 2}), 1},
      {"equal arrays", VarArrayOf({1, Null()}), VarArrayOf({1, Null()}), 0},
      {"array after scalar", VarArrayOf({1}), Variant(100), 1},
      {"scalar before array", Variant(100), VarArrayOf({1}), -1},
      // NaN is unordered for the platform; here it comes after every value.
      {"NaN after a number", Variant(std::nan("")), Variant(5), 1},
      {"number before NaN", Variant(1e300), Variant(std::nan("")), -1},
      {"NaN equals NaN", Variant(std::nan("")), Variant(-std::nan("")), 0},
      {"NaN after null", Variant(std::nan("")), Null(), 1},
      {"NaN date after a date", VarFromDateTime(std::nan("")), VarFromDateTime(40000), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int r = cxVarCompare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

// A boolean equals the text of its name, and null does not equal false. Numbers of different types
// are equal when their values are. Blank covers null and empty text but not zero, which is a real
// value.
TEST(VarEquals, BooleansCompareAsText) {
  EXPECT_TRUE(cxVarEquals(Variant(true), Variant("True")));
  EXPECT_FALSE(cxVarEquals(Variant(true), Variant("False")));
  EXPECT_FALSE(cxVarEquals(Null(), Variant(false)));
  EXPECT_TRUE(cxVarEquals(Variant(3), Variant(3.0)));
  EXPECT_TRUE(cxVarIsBlank(Variant("")));
  EXPECT_TRUE(cxVarIsBlank(Null()));
  EXPECT_FALSE(cxVarIsBlank(Variant(0)));
}

TEST(VarArrays, ListGrowsKeepingOrder) {
  Variant list;
  // The list starts with one element at index 0 and each added value raises the high bound by one,
  // so three values end at bound 2. A null is stored as an element of its own.
  cxVarListArrayCreate(list, Variant("a"));
  cxVarListArrayAddValue(list, Variant(2));
  cxVarListArrayAddValue(list, Null());
  ASSERT_EQ(VarArrayLowBound(list, 1), 0);
  ASSERT_EQ(VarArrayHighBound(list, 1), 2);
  EXPECT_EQ(VarToStr(VarArrayGet(list, {0})), "a");
  EXPECT_EQ(VarArrayGet(list, {1}).AsInteger(), 2);
  EXPECT_TRUE(VarIsNull(VarArrayGet(list, {2})));
}

TEST(TaggedVariant, EncodesHandCheckedBytes) {
  struct Case {
    const char* name;
    Variant value;
    // A tag byte followed by the content, low byte first. 200 exceeds a signed byte, whose top is
    // 127, so it takes two bytes. 70000 is 0x11170, written 70 11 01 00. Currency is scaled by
    // 10000, so 1.5 becomes 15000, or 0x3A98. A wide text counts 16-bit units. An array writes its
    // element count as a tagged integer and then each element with its own tag.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"-1 in one byte", Variant(-1), {0x02, 0xFF}},
      {"200 in two bytes", Variant(200), {0x03, 0xC8, 0x00}},
      {"70000 in four bytes", Variant(70000), {0x04, 0x70, 0x11, 0x01, 0x00}},
      {"null", Null(), {0x00}},
      {"empty", Unassigned(), {0x0D}},
      {"true", Variant(true), {0x09}},
      {"false", Variant(false), {0x08}},
      {"short text", Variant("ab"), {0x06, 0x02, 'a', 'b'}},
      {"wide text", Variant(std::wstring(L"\u0416")), {0x12, 0x01, 0x00, 0x00, 0x00, 0x16, 0x04}},
      {"currency 1.5", Variant(Currency::FromExtended(1.5L)), {0x10, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}},
      {"date 2.5", VarFromDateTime(2.5), {0x11, 0, 0, 0, 0, 0, 0, 0x04, 0x40}},
      {"double 1.0 as extended", Variant(1.0), {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {"empty array", VarArrayOf(std::vector<Variant>{}), {0x01, 0x02, 0x00}},
      {"array of two", VarArrayOf({1, Variant("x")}), {0x01, 0x02, 0x02, 0x02, 0x01, 0x06, 0x01, 'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.value), c.bytes);
    // Decodes the hand-written bytes and not the encoder's output, so a mistake shared by writer
    // and reader cannot cancel itself out.
    const Variant back = Decode(c.bytes);
    EXPECT_EQ(cxVarCompare(back, c.value), 0);
  }
}

TEST(TaggedVariant, LongTextsAndTypesThatTravelAsText) {
  // 255 is the longest text whose length fits in one byte, giving 2 bytes ahead of the text. One
  // character more needs the other tag and a four-byte length, giving 5.
  const std::string t255(255, 'q'), t256(256, 'q');
  std::vector<uint8_t> b = Encode(Variant(t255));
  EXPECT_EQ(b[0], 6);
  EXPECT_EQ(b.size(), 2u + 255);
  b = Encode(Variant(t256));
  EXPECT_EQ(b[0], 12);
  EXPECT_EQ(b.size(), 5u + 256);
  EXPECT_EQ(Decode(b).AsString(), t256);
  // A 64-bit integer has no tag of its own: it comes back as its text.
  const Variant big(static_cast<long long>(1) << 40);
  const Variant back = Decode(Encode(big));
  EXPECT_EQ(VarType(back), varString);
  EXPECT_EQ(back.AsString(), "1099511627776");
  // Unsigned bytes above 127 come back as 16-bit integers.
  EXPECT_EQ(VarType(Decode(Encode(Variant(static_cast<unsigned char>(200))))), varSmallint);
  // What comes back in the small widths writes the same bytes again: a
  // number copied twice stays a number.
  const std::vector<uint8_t> once = Encode(Variant(7));
  EXPECT_EQ(Encode(Decode(once)), once);
  // The width follows the value and not the variant's type: a 64-bit variant holding 70000 fits in
  // 32 bits and is written as an integer, unlike the 1 << 40 above.
  EXPECT_EQ(Encode(Variant(static_cast<long long>(70000))), (std::vector<uint8_t>{0x04, 0x70, 0x11, 0x01, 0x00}));
}

TEST(TaggedVariant, RejectsWhatItCannotWrite) {
  // Two pairs of bounds make a 2 by 2 array, while the encoding has room for a single count.
  Variant grid = VarArrayCreate({0, 1, 0, 1}, varVariant);
  TMemoryStream s;
  try {
    cxWriteVariant(s, grid);
    FAIL() << "a two-dimensional array was written";
  } catch (const EWriteError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
}

TEST(TaggedVariant, MalformedInputRaisesReadError) {
  struct Case {
    const char* name;
    // Lengths are chosen to exceed what follows. The long text claims 2147483647 bytes and has
    // one. The wide count 0x40000000 doubles to 2147483648 bytes, one more than a signed 32-bit
    // number holds. The array claims 268435456 elements with one byte left. A reader that trusted
    // these would try to allocate before noticing.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"unknown tag", {0x07}},
      {"long text longer than the stream", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"negative text length", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"wide text count beyond the stream", {0x12, 0x00, 0x00, 0x00, 0x40}},
      {"array count beyond the stream", {0x01, 0x04, 0x00, 0x00, 0x00, 0x10, 0x00}},
      {"truncated integer", {0x04, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s;
    s.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    s.SetPosition(0);
    EXPECT_THROW(cxReadVariant(s), EReadError);
  }
  // Arrays nested beyond the limit are refused rather than recursing on.
  std::vector<uint8_t> deep;
  // Each three-byte group is an array whose single element is the next array, a thousand levels
  // down to a null. The bytes are well formed, so only the depth limit can refuse them.
  for (int i = 0; i < 1000; ++i) deep.insert(deep.end(), {0x01, 0x02, 0x01});
  deep.push_back(0x00);
  TMemoryStream s;
  s.WriteBuffer(deep.data(), static_cast<int64_t>(deep.size()));
  s.SetPosition(0);
  EXPECT_THROW(cxReadVariant(s), EReadError);
}

} // namespace
