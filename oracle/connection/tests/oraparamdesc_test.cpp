// Parameter descriptors: buffers by data type, elements and indicators,
// variants in and out, and the Oracle DATE codec.
#include "oracle/connection/oraparamdesc.h"

#include <gtest/gtest.h>

#include "dataaccess/store/blob.h"
#include "oracle/connection/oracursor.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

namespace {

// Checks how a parameter descriptor sizes, fills, converts and nulls its buffer, then the
// seven-byte DATE form and the shared cursor's lifetime. Descriptor tests pick a data type first,
// then a size, then a value, because a change of type drops the value held. Elements are addressed
// from 1, and each test builds its own objects, so no state passes between them.
TEST(OraParamDesc, ElementSizesByDataType) {
  struct Case {
    const char* name;
    uint16_t type;
    int32_t size;
    // Expected bytes per element. A string takes 4 per character plus 1, so 10 gives 41, and size
    // 0 counts as one character, giving 5. Bytes add 2 to the size (8 gives 10), and wide strings
    // take 2 per character plus 2 (5 gives 12).
    int32_t element;
  } cases[] = {
      {"string of 10 characters, UTF-8 room", dtString, 10, 41},
      {"string without size", dtString, 0, 5},
      {"bytes", dtVarBytes, 8, 10},
      {"wide string", dtWideString, 5, 12},
      {"integer", dtInt32, 0, 4},
      {"boolean", dtBoolean, 0, 4},
      {"float", dtFloat, 0, 8},
      {"date", dtDateTime, 0, 7},
      {"LONG holds a BLOB", dtMemo, 0, 0},
      {"cursor holds a cursor", dtCursor, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraParamDesc p;
    p.SetDataType(c.type);
    p.SetSize(c.size);
    EXPECT_EQ(p.ElementSize(), c.element);
    // A cursor's indicator reads 0 from the start, so the null check leaves it out.
    if (c.type != dtCursor) {
      EXPECT_TRUE(p.GetNull()) << "a new buffer is null";
    }
  }
  TOraParamDesc bad;
  EXPECT_THROW(bad.SetDataType(dtVariant), EAssertionFailed);
}

TEST(OraParamDesc, VariantArraysAreIndexedFromOne) {
  TOraParamDesc p;
  p.SetDataType(dtInt32);
  Variant a = VarArrayCreate({1, 3}, varVariant);
  for (int i = 1; i <= 3; ++i) VarArrayPut(a, Variant(i * 10), {i});
  // Replaces the 20 stored at index 2, so one null sits between two values.
  VarArrayPut(a, Null(), {2});
  p.SetValue(a);
  EXPECT_EQ(p.GetTableLength(), 3);
  EXPECT_EQ(p.GetAsInteger(3), 30);
  EXPECT_TRUE(p.IsNull(2));
  Variant back;
  p.GetValue(back);
  ASSERT_TRUE(VarIsArray(back));
  EXPECT_EQ(VarArrayLowBound(back, 1), 1);
  EXPECT_EQ(back[1].AsInteger(), 10);
  EXPECT_TRUE(VarIsNull(back[2]));
  EXPECT_TRUE(RaisesWith<ERangeError>(
      [&] {
        p.SetValue(VarArrayOf({1, 2, 3}));  // bounds 0..2
      },
      [&](const ERangeError& e) {
        EXPECT_EQ(e.Message(), "Index of array is not range");
      }));
  // With three elements, 4 is just past the end and 0 just before the start.
  EXPECT_THROW(p.GetAsInteger(4), ERangeError);
  EXPECT_THROW(p.SetElementNull(0, true), ERangeError);
}

TEST(OraParamDesc, ChangingTheDataTypeClearsTheValue) {
  TOraParamDesc p;
  p.SetValue(42);  // untyped: an integer
  EXPECT_EQ(p.GetDataType(), dtInt32);
  p.SetDataType(dtInt32);
  EXPECT_EQ(p.GetAsInteger(1), 42) << "the same type keeps the value";
  p.SetDataType(dtFloat);
  EXPECT_TRUE(p.GetNull());
  Variant v;
  p.GetValue(v);
  EXPECT_TRUE(VarIsNull(v));
  TOraParamDesc s;
  s.SetDataType(dtString);
  s.GetValue(v);
  EXPECT_EQ(v.AsString(), "") << "a null string reads as an empty text";
}

TEST(OraParamDesc, ValuesAreStoredWholeNeverCut) {
  TOraParamDesc p;
  p.SetDataType(dtString);
  p.SetSize(3);
  p.SetValue("Довгий текст");
  EXPECT_EQ(p.GetAsString(1), "Довгий текст") << "a single value grows its buffer";
  // The length counts characters: the text has 12, though its UTF-8 form takes 23 bytes.
  EXPECT_EQ(p.ValueLength, 12);
  p.SetTableLength(2);
  // Gives both elements room for 3 characters, so "four" is refused while "три" fits, although it
  // takes 6 bytes.
  p.SetSize(3);
  EXPECT_THROW(p.SetAsString(2, "four"), Exception) << "an element of a table cannot grow";
  p.SetAsString(2, "три");
  EXPECT_EQ(p.GetAsString(2), "три");
  p.SetValue("");
  EXPECT_TRUE(p.GetNull()) << "an empty text is null";
}

TEST(OraParamDesc, ConversionsAndLineEnds) {
  TOraParamDesc i;
  i.SetDataType(dtInt32);
  i.SetValue("17");
  EXPECT_EQ(i.GetAsInteger(1), 17);
  i.SetDataType(dtBoolean);
  i.SetValue(2);
  EXPECT_TRUE(i.GetAsBoolean(1));
  EXPECT_THROW(i.SetValue("yes"), Exception);
  TOraParamDesc s;
  s.SetDataType(dtString);
  // Set before the value, since the line ends change on the way in: CR LF is held as LF, and
  // GetValue puts CR LF back.
  s.SetConvertEOL(true);
  s.SetValue("a\r\nb");
  EXPECT_EQ(s.GetAsString(1), "a\nb");
  Variant v;
  s.GetValue(v);
  EXPECT_EQ(v.AsString(), "a\r\nb");
  TOraParamDesc l;
  l.SetDataType(dtMemo);
  l.SetValue("long text");
  EXPECT_EQ(l.GetBlob()->GetAsString(), "long text");
  l.SyncNullFromValue();
  EXPECT_FALSE(l.GetNull());
  l.GetBlob()->Clear();
  // The blob was emptied directly, so the null flag has to be brought in line with it by this
  // call.
  l.SyncNullFromValue();
  EXPECT_TRUE(l.GetNull()) << "an empty LONG is null";
  TOraParamDesc c;
  c.SetDataType(dtCursor);
  EXPECT_EQ(c.GetIndicator(1), 0) << "a cursor is never null";
}

TEST(OraDate, SevenByteCodec) {
  struct Case {
    const char* name;
    TDateTime value;
    // Century and year of century are each stored plus 100, month and day as they are, and hour,
    // minute and second plus 1. So 2024 gives 120, 124 and 13:45:07 gives 14, 46, 8.
    uint8_t bytes[7];
  } cases[] = {
      {"a day in 2024", EncodeDateTime(2024, 2, 29, 13, 45, 7, 0), {120, 124, 2, 29, 14, 46, 8}},
      {"the year 2000", EncodeDateTime(2000, 1, 1, 0, 0, 0, 0), {120, 100, 1, 1, 1, 1, 1}},
      {"before 1899-12-30", EncodeDate(1800, 6, 15) - EncodeTime(6, 0, 0, 0), {118, 100, 6, 15, 7, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t bytes[7] = {};
    DateTimeToOraDate(c.value, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), std::vector<uint8_t>(c.bytes, c.bytes + 7));
    // Decodes the expected bytes, not the ones just encoded, so each direction is checked alone.
    // The tolerance is in days, under a tenth of a millisecond.
    EXPECT_NEAR(OraDateToDateTime(c.bytes), c.value, 1e-9);
  }
}

TEST(OraCursor, ASharedCursorKeepsItsAreaUntilTheLastHolder) {
  TOraCursor* cursor = new TOraCursor();
  cursor->SetCallStyle(clOCI7);
  cursor->AllocHandle();
  ASSERT_NE(cursor->CursorDataArea, nullptr);
  // Makes two holders with the creator. FreeHandle keeps the area while both remain and frees it
  // once Release has left one.
  cursor->AddRef();
  cursor->FreeHandle();
  EXPECT_NE(cursor->CursorDataArea, nullptr) << "another holder still uses it";
  cursor->Release();
  cursor->FreeHandle();
  EXPECT_EQ(cursor->CursorDataArea, nullptr);
  EXPECT_THROW(cursor->GetStatementHandle(), Exception) << "an OCI 7 cursor has no statement handle";
  cursor->Release();
}

} // namespace
