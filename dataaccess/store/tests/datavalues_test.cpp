// Field values in record buffers: variants per data type, native values,
// dates, fixed-length text, line ends, child fields and BLOB access.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/store/recordtext.h"
#include "dataaccess/store/tests/teststore.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::dataaccess;

namespace {

using Columns = std::vector<TTestStore::Column>;

// One record of a store over `columns`, freed with the fixture.
class Values : public ::testing::Test {
protected:
  // Call this first in each test: until it has run, rec is null and the store has no columns. The
  // record is allocated only after the store is open, because its size follows from the columns,
  // and is then handed to the store with Add.
  void Open(Columns columns) {
    store.OpenWith(std::move(columns));
    rec = store.NewRecord();
    store.Add(rec);
  }
  // Field numbers start at 1 and follow the column order. Looking them up by name lets a test add
  // or move columns without renumbering its calls.
  int No(const char* name) { return store.FieldByName(name)->FieldNo; }
  // Gives the raw address of a field inside the record, past every accessor. It needs a descriptor
  // whose Offset has been laid out, so it is only valid after Open.
  char* SlotOf(const char* name) { return static_cast<char*>(rec) + store.FieldByName(name)->Offset; }

  TTestStore store;
  void* rec = nullptr;
};

// Builds a zero-based byte array: three values give the bounds 0 to 2. An empty list gives an
// upper bound of -1, which stands for an array without elements and is used by a row below.
Variant Bytes(std::initializer_list<int> values) {
  Variant a = VarArrayCreate({0, static_cast<int>(values.size()) - 1}, varByte);
  int i = 0;
  // The index is passed as a list because a variant array may have several dimensions; this one
  // has one.
  for (int v : values) VarArrayPut(a, v, {i++});
  return a;
}

// Turns the outcome of a call into one string, so that a table can hold the exception class and
// its message together. Only Exception and its descendants are caught; anything else leaves the
// helper and fails the test.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message();
  }
  // A call that did not throw gives a text that matches no expected error, so a missing exception
  // shows up as a plain mismatch.
  return "(none)";
}

} // namespace

// Writes a value of each listed type into the same record and reads it back, checking both the
// value and the variant type that the field's data type dictates. Byte fields have a table of
// their own, since arrays are compared element by element.
TEST_F(Values, VariantsRoundTrip) {
  // Each column gives name, type, slot size and, where it matters, length. The text slots leave
  // room for a terminator: S takes 11 bytes for 10 characters, and W takes 12 bytes for 5 two-byte
  // units and a zero unit.
  Open({{"S", dtString, 11, 10},          {"I8", dtInt8, 1},      {"I16", dtInt16, 2},
        {"I32", dtInt32, 4},              {"F", dtFloat, 8},      {"D", dtDate, 8},
        {"T", dtTime, 8},                 {"DT", dtDateTime, 8},  {"U16", dtUInt16, 2},
        {"B", dtBoolean, 2},              {"I64", dtInt64, 8},    {"C", dtCurrency, 8},
        {"M", dtMemo, RefSlotSize},       {"V", dtVariant, RefSlotSize}, {"H", dtExtString, RefSlotSize},
        {"BY", dtBytes, 3, 3},            {"VB", dtVarBytes, 6, 4}, {"HB", dtExtVarBytes, RefSlotSize, 4},
        {"U32", dtUInt32, 4},             {"W", dtWideString, 12, 5}, {"HW", dtExtWideString, RefSlotSize}});
  // A time is a fraction of a day, so noon is 0.5 and day + noon is a single date-time value.
  const TDateTime day = EncodeDate(2000, 1, 1), noon = EncodeTime(12, 0, 0, 0);
  // The type read back belongs to the field, not to the value written: the text "77" returns from
  // I32 as an integer, and a currency of 3 returns from C as the double 3.0.
  struct Row {
    const char* field;
    Variant in;
    TVarType type;   // of the value read back
    Variant out;
  } rows[] = {
      {"S", "hello", varString, "hello"},
      {"I8", -5, varShortInt, -5},
      {"I16", short(-300), varSmallint, -300},
      {"I32", 123456, varInteger, 123456},
      {"I32", "77", varInteger, 77},
      {"F", 2.5, varDouble, 2.5},
      {"D", VarFromDateTime(day), varDate, VarFromDateTime(day)},
      {"T", VarFromDateTime(noon), varDate, VarFromDateTime(noon)},
      {"DT", VarFromDateTime(day + noon), varDate, VarFromDateTime(day + noon)},
      {"U16", (unsigned short)65000, varWord, 65000},
      {"B", true, varBoolean, true},
      {"I64", 1LL << 40, varInt64, 1LL << 40},
      {"C", Currency::FromInt(3), varDouble, 3.0},
      {"M", "memo text", varString, "memo text"},
      {"V", "any", varString, "any"},
      {"H", "on the heap", varString, "on the heap"},
      {"U32", 4000000000u, varLongWord, 4000000000u},
      {"W", L"\u0416wide", varOleStr, L"\u0416wide"},
      {"HW", L"heap wide", varOleStr, L"heap wide"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    store.PutFieldAsVariant(No(r.field), rec, r.in);
    // Storing a value has to clear the null flag as well, or the read below would give Null
    // whatever the slot holds.
    EXPECT_FALSE(store.GetNull(No(r.field), rec));
    Variant v = store.GetFieldAsVariant(No(r.field), rec);
    // The type needs its own check because variants of different types can compare equal: I16
    // returns a varSmallint, while the expected -300 is a plain integer.
    EXPECT_EQ(v.VType(), r.type);
    EXPECT_TRUE(v == r.out) << VarToStr(v);
  }
  // HB appears twice on purpose: its second row replaces one byte by an empty array, which must
  // come back as an empty array and not as Null.
  struct BytesRow {
    const char* field;
    Variant in;
    std::vector<int> out;
  } byteRows[] = {
      {"BY", Bytes({1, 2, 3}), {1, 2, 3}},
      {"VB", Bytes({9, 8, 7}), {9, 8, 7}},
      {"HB", Bytes({5}), {5}},
      {"HB", Bytes({}), {}},
  };
  for (const BytesRow& r : byteRows) {
    SCOPED_TRACE(r.field);
    store.PutFieldAsVariant(No(r.field), rec, r.in);
    Variant v = store.GetFieldAsVariant(No(r.field), rec);
    // These are ASSERTs because the bounds and elements below have no meaning if the variant is no
    // byte array.
    ASSERT_EQ(v.VType(), varArray | varByte);
    EXPECT_EQ(VarArrayLowBound(v, 1), 0);
    // The size is cast to int before 1 is subtracted, so an empty row expects -1 rather than a
    // wrapped unsigned number. The element loop then does not run.
    ASSERT_EQ(VarArrayHighBound(v, 1), static_cast<int>(r.out.size()) - 1);
    for (size_t i = 0; i < r.out.size(); ++i) EXPECT_EQ(v[static_cast<int>(i)].AsInteger(), r.out[i]);
  }
  // I32 still holds 77 from the table above, so this shows that writing Null replaces an existing
  // value and not just an untouched field.
  store.PutFieldAsVariant(No("I32"), rec, Null());
  EXPECT_TRUE(store.GetNull(No("I32"), rec));
  EXPECT_TRUE(VarIsNull(store.GetFieldAsVariant(No("I32"), rec)));
}

// Feeds fields with values of the wrong type, range or length. Each row names the error it
// expects, and the record must be byte for byte the same afterwards.
TEST_F(Values, RefusedValues) {
  Open({{"S", dtString, 5, 4},   {"I16", dtInt16, 2},  {"I32", dtInt32, 4},  {"B", dtBoolean, 2},
        {"I64", dtInt64, 8},     {"U32", dtUInt32, 4}, {"BY", dtBytes, 4, 4}, {"VB", dtVarBytes, 6, 4},
        {"BL", dtBlob, RefSlotSize}, {"I8", dtInt8, 1},  {"O", dtObject, RefSlotSize}});
  // The rows show that the types differ in strictness: I64 and U32 refuse a plain integer 5, while
  // I32 would take a number or numeric text but refuses a boolean, "abc" and 1e12, which is beyond
  // 32 bits.
  struct Row {
    const char* name;
    const char* field;
    Variant value;
    std::string error;
  } rows[] = {
      {"boolean only", "B", 1, "EConvertError: Cannot convert type."},
      {"64-bit integer only", "I64", 5, "EConvertError: Cannot convert type."},
      {"unsigned 32-bit only", "U32", 5, "EConvertError: Cannot convert type."},
      {"no float into a 16-bit integer", "I16", 2.5, "EConvertError: Cannot convert type."},
      {"no text into a 16-bit integer", "I16", "5", "EConvertError: Cannot convert type."},
      {"text that is no integer", "I32", "abc", "EConvertError: Cannot convert type."},
      {"no boolean into an integer", "I32", true, "EConvertError: Cannot convert type."},
      {"object fields take no variants", "O", 1, "EConvertError: Cannot convert type."},
      {"16-bit range", "I16", 70000, "EConvertError: Value 70000 is out of range for field I16"},
      {"8-bit range", "I8", 300, "EConvertError: Value 300 is out of range for field I8"},
      {"32-bit range from a float", "I32", 1e12, "EConvertError: Value 1000000000000 is out of range for field I32"},
      {"bytes need a byte array", "BY", "abcd", "EAssertionFailed: Invalid VType"},
      {"fixed bytes need their length", "BY", Bytes({1, 2, 3}), "EAssertionFailed: Invalid data size"},
      {"variable bytes at most their length", "VB", Bytes({1, 2, 3, 4, 5}), "EAssertionFailed: Invalid data size"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Copies the whole record buffer, not just the field's slot, so that a stray write into a
    // neighbouring field or a null flag is noticed too. The copy is taken anew for each row.
    std::vector<char> before(static_cast<const char*>(rec), static_cast<const char*>(rec) + store.RecordSize());
    // The exception ends inside MessageOf, which lets the test go on and compare the record after
    // the failed write.
    std::string message = MessageOf([&] { store.PutFieldAsVariant(No(r.field), rec, r.value); });
    // Only the beginning is compared, so a message may carry further text after the expected part.
    // A row that raises nothing yields "(none)" and fails here.
    EXPECT_EQ(message.substr(0, r.error.size()), r.error);
    // A refused value changes nothing, not even the null flag.
    EXPECT_EQ(std::memcmp(before.data(), rec, before.size()), 0);
  }
  EXPECT_EQ(MessageOf([&] { store.GetFieldAsVariant(No("BL"), rec); }), "(none)");  // null: Null
  // GetBlob hands out the BLOB object even though the field is null, so the content can be set on
  // the object itself.
  store.GetBlob(No("BL"), rec)->SetAsString("x");
  // The flag is cleared by hand because a null field answers Null before its data type is
  // considered, as the check above shows. Only a field that is not null reaches the refusal tested
  // next.
  store.SetNull(No("BL"), rec, false);
  EXPECT_EQ(MessageOf([&] { store.GetFieldAsVariant(No("BL"), rec); }), "EConvertError: Cannot convert type.");
  EXPECT_EQ(MessageOf([&] { store.GetBlob(No("I32"), rec); }), "Exception: Field is not BLOB.");
  bool isNull;
  // Field numbers run from 1 to GetFieldCount(), so 0 and the count plus one are the nearest
  // numbers outside the range on either side.
  EXPECT_THROW(store.GetField(0, rec, isNull, nullptr), EAssertionFailed);
  EXPECT_THROW(store.GetField(store.GetFieldCount() + 1, rec, isNull, nullptr), EAssertionFailed);
}

TEST(TextSlots, SmallCopiesTakeExactlyTheirBytes) {
  // Every size the word and sixteen-byte paths split on, at odd offsets;
  // the bytes around the copy stay as they were.
  for (size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE("size " + std::to_string(n));
    std::vector<char> source(64), dest(64, '#');
    // The letters change from byte to byte, so a copy that starts one place off gives a different
    // text. A buffer of one repeated letter would hide that.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('a' + i % 26);
    CopyBytes(dest.data() + 3, source.data() + 5, n);
    EXPECT_EQ(std::string(dest.data() + 3, n), std::string(source.data() + 5, n));
    // The '#' just before and just after the copy are guards: they catch a path that rounds the
    // size up to a whole word or step.
    EXPECT_EQ(dest[2], '#');
    EXPECT_EQ(dest[3 + n], '#');
  }
}

TEST(TextSlots, EveryLengthAtEveryAlignmentReadsWhole) {
  // Text is measured sixteen bytes a step: lengths around the steps, in
  // slots that start at every offset within them, with the slot full.
  for (uint16_t pad = 0; pad < 16; ++pad) {
    // The bytes column P serves only to move the start of S along. A column needs at least one
    // byte, hence the replacement when pad is 0.
    TTestStore store({{"P", dtBytes, pad ? pad : uint16_t(1), pad ? pad : uint16_t(1)}, {"S", dtString, 41, 40}});
    // This store is described but never opened, so the record below belongs to the test and not to
    // the store.
    store.InitFields();
    void* rec = store.NewRecord();
    // All lengths go through the same record in rising order. The last one, 40, fills the field
    // completely, so only the terminator ends the text.
    for (size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), size_t(32),
                          size_t(33), size_t(40)}) {
      SCOPED_TRACE("offset " + std::to_string(pad) + ", length " + std::to_string(length));
      const std::string text(length, 'x');
      // Lets the row of length 0 be kept as an empty string; with the option off, an empty native
      // string turns into null.
      store.EnableEmptyStrings = true;
      store.PutFieldAsVariant(2, rec, text);
      EXPECT_EQ(VarToStr(store.GetFieldAsVariant(2, rec)), text);
    }
    // The record was never added to the store, so it is freed by hand. The complex fields go
    // first, because their slots lie inside the buffer that the second call gives back.
    store.FreeComplexFields(rec, true);
    store.FreeRecBuf(rec);
  }
}

TEST_F(Values, TextSizesCountCharacters) {
  // A String(4) whose back end asked for a 5-byte slot: four characters of
  // any width fit, longer values are cut after four, never inside one.
  Open({{"S", dtString, 5, 4}, {"NEXT", dtInt32, 4}, {"W", dtWideString, 6, 2}});
  // All four bytes are equal, and none of the texts below contains that byte, so overwriting any
  // part of NEXT changes its value.
  int32_t sentinel = 0x5A5A5A5A;
  store.PutField(No("NEXT"), rec, &sentinel);
  // The cut counts characters, not bytes: five two-byte letters keep four, which are 8 bytes, and
  // five four-byte characters keep four, which are 16 bytes. The last row makes sure that nothing
  // of a longer value remains behind a short one.
  struct Row {
    const char* name;
    std::string in, stored;
  } rows[] = {
      {"longer than the field", "abcdefg", "abcd"},
      {"fits", "ab", "ab"},
      {"two-byte letters", "\u0416\u0438\u0442\u043e", "\u0416\u0438\u0442\u043e"},
      {"two-byte letters, cut after four", "\u0416\u0438\u0442\u043e\u043c", "\u0416\u0438\u0442\u043e"},
      {"four-byte characters", "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604",
       "\U0001F600\U0001F601\U0001F602\U0001F603"},
      {"back to a short value", "x", "x"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    store.PutFieldAsVariant(No("S"), rec, r.in);
    EXPECT_EQ(VarToStr(store.GetFieldAsVariant(No("S"), rec)), r.stored);
    // Room for the largest native form: 4 characters of at most 4 UTF-8 bytes plus the terminator,
    // 17 bytes. It is filled with '?' so that a missing terminator would show in the comparison.
    std::vector<char> native(4 * 4 + 1, '?');
    bool isNull;
    store.GetField(No("S"), rec, isNull, native.data());
    EXPECT_EQ(std::string(native.data()), r.stored);
    int32_t next;
    // Reads the slot directly, so that no accessor stands between the check and the bytes. The
    // memcpy also works if the slot is not aligned for an integer.
    std::memcpy(&next, SlotOf("NEXT"), 4);
    EXPECT_EQ(next, sentinel);
  }
  // The native form is cut the same way.
  const std::string ukrainian = "\u0413\u0430\u043b\u0438\u043d\u0430";
  // Six two-byte letters arrive as 12 bytes, and the first four of them, 8 bytes, are kept.
  store.PutField(No("S"), rec, ukrainian.c_str());
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(No("S"), rec)), "\u0413\u0430\u043b\u0438");
  store.PutFieldAsVariant(No("W"), rec, L"abcd");  // at most Length characters
  EXPECT_EQ(store.GetFieldAsVariant(No("W"), rec).AsWideString(), L"ab");
  // The native form of a wide text field is the address of a std::wstring, not of its characters,
  // unlike the plain char pointer that S takes.
  std::wstring wide = L"xyz";
  store.PutField(No("W"), rec, &wide);  // native: at most Length characters
  EXPECT_EQ(store.GetFieldAsVariant(No("W"), rec).AsWideString(), L"xy");
  // Characters beyond the basic plane take two units and count once.
  store.PutFieldAsVariant(No("W"), rec, L"\U0001F600\U0001F601\U0001F602");
  // The two characters kept are four UTF-16 units, 8 bytes, already more than the 6 bytes the
  // column asked for. The slot therefore cannot be sized by that request alone.
  EXPECT_EQ(store.GetFieldAsVariant(No("W"), rec).AsWideString(), L"\U0001F600\U0001F601");
}

// Covers two store options: EnableEmptyStrings decides at write time whether an empty text becomes
// null, and TrimFixedChar decides at read time whether a fixed-length text loses its trailing
// blanks.
TEST_F(Values, EmptyStringsAndFixedText) {
  Open({{"S", dtString, 6, 5}, {"F", dtString, 6, 5, 0, true}, {"W", dtWideString, 12, 5, 0, true}});
  // The option is still at its default here, under which the empty string is stored as null.
  store.PutField(No("S"), rec, "");
  EXPECT_TRUE(store.GetNull(No("S"), rec));
  store.EnableEmptyStrings = true;
  store.PutField(No("S"), rec, "");
  EXPECT_FALSE(store.GetNull(No("S"), rec));
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(No("S"), rec)), "");
  std::wstring empty;
  // Switched off again so that the wide field is tested under the same rule as the first write to
  // S.
  store.EnableEmptyStrings = false;
  store.PutField(No("W"), rec, &empty);
  EXPECT_TRUE(store.GetNull(No("W"), rec));

  // Two letters and three blanks fill the fixed length of 5 exactly, so the store has nothing to
  // pad or cut.
  store.PutField(No("F"), rec, "ab   ");
  std::wstring padded = L"cd   ";
  store.PutField(No("W"), rec, &padded);
  // The values are written once and read under both settings. The blanks stay in the record and
  // are dropped only on the way out, through the native form and the variant alike.
  for (bool trim : {false, true}) {
    SCOPED_TRACE(trim ? "trimmed" : "as stored");
    store.TrimFixedChar = trim;
    // Five characters and the terminator, the longest form F can deliver.
    char text[6];
    bool isNull;
    store.GetField(No("F"), rec, isNull, text);
    EXPECT_EQ(std::string(text), trim ? "ab" : "ab   ");
    EXPECT_EQ(VarToStr(store.GetFieldAsVariant(No("F"), rec)), trim ? "ab" : "ab   ");
    EXPECT_EQ(store.GetFieldAsVariant(No("W"), rec).AsWideString(), trim ? L"cd" : L"cd   ");
  }
}

// The last number of each column is its scale, the count of decimals kept when a value is written.
// Scale 0 means that nothing is rounded, not that the value is rounded to a whole number.
TEST_F(Values, FloatsRoundToTheirScale) {
  Open({{"F2", dtFloat, 8, 10, 2}, {"F0", dtFloat, 8, 10, 0}});
  // Rounding follows the conversion to a double: the text "2.718" is parsed first and then stored
  // as 2.72, and the currency 1.2345 becomes 1.23.
  struct Row {
    const char* name;
    const char* field;
    Variant in;
    double stored;
  } rows[] = {
      {"double rounded", "F2", 3.14159, 3.14},
      {"double with scale 0", "F0", 3.14159, 3.14159},
      {"integer unrounded", "F2", 3, 3.0},
      {"text parsed and rounded", "F2", "2.718", 2.72},
      {"currency rounded", "F2", Currency::FromExtended(1.2345L), 1.23},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    store.PutFieldAsVariant(No(r.field), rec, r.in);
    EXPECT_DOUBLE_EQ(store.GetFieldAsVariant(No(r.field), rec).AsDouble(), r.stored);
  }
  // 1.005 has no exact binary form, so rounding to two decimals may end at 1.00 or at 1.01. The
  // tolerance of 0.011 around 1.0 accepts either.
  double native = 1.005;
  store.PutField(No("F2"), rec, &native);  // native writes round as well
  EXPECT_NEAR(store.GetFieldAsVariant(No("F2"), rec).AsDouble(), 1.0, 0.011);
}

// The native forms differ from the variants: a date is a count of days, a time is milliseconds
// since midnight, a date-time is milliseconds in a double, and an unsigned 32-bit value is
// delivered as a 64-bit integer.
TEST_F(Values, NativeDatesAndIntegers) {
  Open({{"D", dtDate, 8}, {"T", dtTime, 8}, {"DT", dtDateTime, 8}, {"U32", dtUInt32, 4}});
  store.PutFieldAsVariant(No("D"), rec, VarFromDateTime(EncodeDate(2000, 1, 1)));
  store.PutFieldAsVariant(No("T"), rec, VarFromDateTime(EncodeTime(12, 0, 0, 0)));
  store.PutFieldAsVariant(No("DT"), rec, VarFromDateTime(0.0));
  store.PutFieldAsVariant(No("U32"), rec, 4000000000u);
  bool isNull;
  int32_t day = 0, ms = 0;
  double stamp = 0;
  // Eight bytes are needed for the U32 read: 4000000000 does not fit a signed 32-bit integer, and
  // a 4-byte variable would be overrun.
  int64_t wide = 0;
  store.GetField(No("D"), rec, isNull, &day);
  store.GetField(No("T"), rec, isNull, &ms);
  store.GetField(No("DT"), rec, isNull, &stamp);
  store.GetField(No("U32"), rec, isNull, &wide);
  // Native days are counted from an earlier origin than TDateTime, 693594 days apart: 1 January
  // 2000 is day 36526 as a TDateTime, and 36526 + 693594 = 730120.
  EXPECT_EQ(day, 730120);
  // Noon is 12 * 3600 * 1000 milliseconds.
  EXPECT_EQ(ms, 43200000);
  // The TDateTime 0.0 is native day 693594, multiplied by the 86400000 milliseconds of a day.
  EXPECT_DOUBLE_EQ(stamp, 693594.0 * 86400000.0);
  EXPECT_EQ(wide, 4000000000LL);

  // And back: a native date-time of day 730120 at 06:00.
  double in = 730120.0 * 86400000.0 + 6 * 3600000.0;
  store.PutField(No("DT"), rec, &in);
  // Six hours are a quarter of a day, hence the 0.25 on top of the date.
  EXPECT_DOUBLE_EQ(store.GetFieldAsVariant(No("DT"), rec).AsDateTime(), EncodeDate(2000, 1, 1) + 0.25);
  int32_t time = 3600000;
  store.PutField(No("T"), rec, &time);
  EXPECT_DOUBLE_EQ(store.GetFieldAsVariant(No("T"), rec).AsDateTime(), 1.0 / 24);  // on day 0
  // A native date-time before the origin has no valid date and is refused with a conversion error.
  double bad = -1;
  EXPECT_THROW(store.PutField(No("DT"), rec, &bad), EConvertError);
}

// Sends each text through AddCR and then back through RemoveCR, and repeats the first half in
// UTF-16. Only an LF without a CR before it gains one; a lone CR is left alone in both directions.
TEST(RecordTextTest, LineEnds) {
  struct Row {
    const char* name;
    std::string text, withCR;
  } rows[] = {
      {"lone LF", "a\nb", "a\r\nb"},
      {"CR LF kept", "a\r\nb", "a\r\nb"},
      {"leading and trailing LF", "\nx\n", "\r\nx\r\n"},
      {"lone CR", "a\rb", "a\rb"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    char out[32];
    // The result is the length without the terminator, yet a terminator is written too, since the
    // next line reads the buffer as a C string.
    EXPECT_EQ(AddCR(r.text.c_str(), out, static_cast<int>(r.text.size())), static_cast<int>(r.withCR.size()));
    EXPECT_EQ(std::string(out), r.withCR);
    char back[32];
    // The limit of 31 leaves the last byte of the 32-byte buffer for the terminator.
    int n = RemoveCR(out, back, 31, static_cast<int>(r.withCR.size()));
    // The one text that does not return to itself: "a\r\nb" passes AddCR unchanged, but RemoveCR
    // then takes out its CR and gives "a\nb".
    std::string expected = r.text == "a\r\nb" ? "a\nb" : r.text;
    EXPECT_EQ(std::string(back), expected);
    EXPECT_EQ(n, static_cast<int>(expected.size()));

    // Copying byte by byte into UTF-16 is correct here because every text in the table is plain
    // ASCII.
    std::u16string wide(r.text.begin(), r.text.end());
    char16_t wout[32];
    EXPECT_EQ(AddCRUnicode(wide.c_str(), wout, static_cast<int>(wide.size())), static_cast<int>(r.withCR.size()));
    EXPECT_EQ(std::u16string(wout), std::u16string(r.withCR.begin(), r.withCR.end()));
  }
  // Three characters and the terminator. The limit passed to RemoveCR does not count the
  // terminator, so it is one less than the buffer.
  char small[4];
  EXPECT_EQ(RemoveCR("abcdef", small, 3, 6), 3);  // stops at the destination's length
  EXPECT_STREQ(small, "abc");
  // The array holds two letters, two blanks, the written zero and the literal's own zero. The
  // length of 5 therefore includes a zero behind the blanks, and the blanks before it must still
  // go.
  char padded[] = "ab  \0";
  StrTrim(padded, 5);
  EXPECT_STREQ(padded, "ab");
}

namespace {

// A store whose text comes with CR LF line ends, as a connection may ask.
class TConvertingStore : public TTestStore {
public:
  // Reads ask the store through this method, so overriding it is enough to switch the conversion
  // on for the test below.
  bool GetConvertEOL() override { return true; }
};

} // namespace

TEST(FieldValuesTest, LineEndConversionOnRead) {
  TConvertingStore store;
  store.OpenWith({{"S", dtString, 10, 9}, {"H", dtExtString, RefSlotSize}});
  void* rec = store.NewRecord();
  store.Add(rec);
  // Both texts go in with bare LFs. S keeps its text in the record and H keeps it on the heap, so
  // both ways of storing are read with conversion.
  store.PutFieldAsVariant(1, rec, "a\nb");
  store.PutFieldAsVariant(2, rec, "x\ny\n");
  // Converted text is longer than stored text: "x\ny\n" grows from 4 to 6 characters plus the
  // terminator. A caller's buffer must allow for that growth.
  char text[32];
  bool isNull;
  store.GetField(1, rec, isNull, text);
  EXPECT_EQ(std::string(text), "a\r\nb");
  store.GetField(2, rec, isNull, text);
  EXPECT_EQ(std::string(text), "x\r\ny\r\n");
  EXPECT_EQ(VarToStr(store.GetFieldAsVariant(1, rec)), "a\nb");  // variants stay as stored
}

namespace {

// An object value keeping attributes by path, in record layout.
class TMapObject : public TDBObject {
public:
  // Keyed by attribute path. A path without an entry is a null attribute; there is no separate
  // flag.
  std::map<std::string, std::vector<char>> values;
  // Every path asked for, by reads and writes alike and in call order, so a test has to look at it
  // before it makes further calls.
  std::vector<std::string> paths;

  // dest may be null when the caller only wants to know whether the attribute is null. Otherwise
  // it must have room for all the bytes stored, which are 8 for values written through
  // SetAttributeValue.
  void GetAttributeValue(std::string_view name, void* dest, bool& isNull) override {
    paths.emplace_back(name);
    auto it = values.find(std::string(name));
    isNull = it == values.end();
    if (!isNull && dest) std::memcpy(dest, it->second.data(), it->second.size());
  }
  // A null source removes the entry and so makes the attribute null. Any other source must have 8
  // readable bytes, whatever the attribute's type, because that many are copied.
  void SetAttributeValue(std::string_view name, const void* source) override {
    paths.emplace_back(name);
    if (!source)
      values.erase(std::string(name));
    else
      values[std::string(name)] = std::vector<char>(static_cast<const char*>(source),
                                                    static_cast<const char*>(source) + 8);
  }
};

// Builds a child descriptor by hand and appends it to the store's list. The parent must already
// carry its ActualName, since the child's path is made from it.
TFieldDesc* Child(TData& store, const char* name, uint16_t type, TFieldDesc* parent) {
  auto* d = new TFieldDesc;
  d->Name = name;
  // An array element follows its parent without a dot: "OBJ.ARR" and "[3]" give "OBJ.ARR[3]",
  // while "OBJ" and "A" give "OBJ.A".
  d->ActualName = parent->ActualName + (name[0] == '[' ? "" : ".") + name;
  d->DataType = type;
  d->Length = 8;
  d->ParentField = parent;
  // Taken before the Add below, so the count plus one is the number of the new entry.
  d->FieldNo = static_cast<uint16_t>(store.GetFieldCount() + 1);
  store.Fields().Add(d);
  return d;
}

} // namespace

TEST(FieldValuesTest, ChildFieldsGoThroughTheirObject) {
  TTestStore store;
  store.OpenWith({{"OBJ", dtObject, RefSlotSize}});
  TFieldDesc* obj = store.Fields().Items(0);
  // The children are numbered in the order they are added: OBJ is 1, A is 2, ARR is 3, [3] is 4,
  // SUB is 5 and X is 6. The plain numbers further down rely on this order.
  Child(store, "A", dtInt32, obj);
  TFieldDesc* arr = Child(store, "ARR", dtArray, obj);
  Child(store, "[3]", dtInt32, arr);
  TFieldDesc* sub = Child(store, "SUB", dtObject, obj);
  Child(store, "X", dtDate, sub);
  void* rec = store.NewRecord();
  store.Add(rec);
  // Object slots are complex values only for back ends that keep objects.
  std::memset(static_cast<char*>(rec) + obj->Offset, 0, sizeof(void*));

  // Without an object every child is null.
  EXPECT_TRUE(store.GetNull(2, rec));
  EXPECT_TRUE(VarIsNull(store.GetFieldAsVariant(2, rec)));

  // The record slot gets the bare pointer and no reference of its own, so the test stays the only
  // owner and must release the object at the end.
  auto* object = new TMapObject;
  std::memcpy(store.Fields().Items(0)->Offset + static_cast<char*>(rec), &object, sizeof(object));
  store.PutFieldAsVariant(2, rec, 41);
  store.PutFieldAsVariant(4, rec, 7);
  store.PutFieldAsVariant(6, rec, VarFromDateTime(EncodeDate(2000, 1, 1)));
  // The object sees paths relative to itself, without the column name OBJ. This is checked before
  // any read, because reads add to the list as well.
  EXPECT_EQ(object->paths, (std::vector<std::string>{"A", "ARR[3]", "SUB.X"}));
  EXPECT_EQ(store.GetFieldAsVariant(2, rec).AsInteger(), 41);
  EXPECT_EQ(store.GetFieldAsVariant(4, rec).AsInteger(), 7);
  // Child dates travel as milliseconds.
  EXPECT_DOUBLE_EQ(store.GetFieldAsVariant(6, rec).AsDateTime(), EncodeDate(2000, 1, 1));
  EXPECT_FALSE(store.GetNull(2, rec));
  // Setting a child to null has to reach the object: the value disappears there, and the next
  // GetNull finds no entry.
  store.SetNull(2, rec, true);
  EXPECT_TRUE(store.GetNull(2, rec));
  // A child goes through the same conversion checks as a column, so text that is no integer is
  // refused.
  EXPECT_THROW(store.PutFieldAsVariant(2, rec, "abc"), EConvertError);
  object->Release();
  // The object is gone by now, so the slot is cleared to keep a dangling pointer out of the record
  // the store still holds.
  std::memset(store.Fields().Items(0)->Offset + static_cast<char*>(rec), 0, sizeof(object));
}

TEST_F(Values, BlobAccess) {
  Open({{"B", dtBlob, RefSlotSize}, {"U", dtMemo, RefSlotSize}});
  const int b = No("B"), u = No("U");
  // Set before anything is written, as it makes this BLOB hold UTF-16 while callers of the store
  // go on passing UTF-8.
  store.GetBlob(u, rec)->SetIsUnicode(true);
  // A null BLOB field still delivers its BLOB.
  TBlob* blob = nullptr;
  bool isNull;
  // For a BLOB field the native value is the pointer to its TBlob, so the destination is the
  // address of a pointer.
  store.GetField(b, rec, isNull, &blob);
  EXPECT_TRUE(isNull);
  EXPECT_EQ(blob, store.GetBlob(b, rec));

  // The last two arguments are the byte count and the position to write at. The first write also
  // clears the null flag.
  store.WriteBlob(b, rec, "hello", 5, 0);
  EXPECT_FALSE(store.GetNull(b, rec));
  // Makes "hello" the old value that later writes are held against.
  store.GetBlob(b, rec)->Commit();
  store.WriteBlob(b, rec, "J", 1, 0);  // cached: the old value stays readable
  char out[16] = {};
  // The flag picks the old value (true) or the current one (false), and a count of 0 reads
  // everything from the position on.
  EXPECT_EQ(store.ReadBlob(b, rec, true, out, 0, 0), 5u);
  EXPECT_EQ(std::string(out, 5), "hello");
  // Three bytes from position 1 of "Jello".
  EXPECT_EQ(store.ReadBlob(b, rec, false, out, 3, 1), 3u);
  EXPECT_EQ(std::string(out, 3), "ell");
  EXPECT_EQ(store.ReadBlob(b, rec, false, out, 0, 0), 5u);
  EXPECT_EQ(std::string(out, 5), "Jello");
  // Only the current value shrinks to 2 bytes; the committed one keeps its 5.
  store.TruncateBlob(b, rec, 2);
  EXPECT_EQ(store.GetBlobSize(b, rec, false), 2u);
  EXPECT_EQ(store.GetBlobSize(b, rec, true), 5u);
  // Cutting a BLOB down to nothing makes the field null.
  store.TruncateBlob(b, rec, 0);
  EXPECT_TRUE(store.GetNull(b, rec));

  // UTF-16 text is read and written as UTF-8 bytes.
  const std::string text = "\u0416\u0438\u0442\u043e x";
  store.WriteBlob(u, rec, text.data(), static_cast<uint32_t>(text.size()), 0);
  // Four two-byte letters, a blank and an x are 10 bytes of UTF-8 but 12 bytes in the BLOB. The
  // store's own size, checked next, counts the UTF-8 bytes.
  EXPECT_EQ(store.GetBlob(u, rec)->GetSize(), 12u);  // six UTF-16 units
  EXPECT_EQ(store.GetBlobSize(u, rec, false), text.size());
  std::string read(text.size(), '\0');
  EXPECT_EQ(store.ReadBlob(u, rec, false, read.data(), 0, 0), text.size());
  EXPECT_EQ(read, text);
  // Count and position are UTF-8 bytes too: position 2 skips the first letter, and 4 bytes are the
  // next two.
  EXPECT_EQ(store.ReadBlob(u, rec, false, read.data(), 4, 2), 4u);
  EXPECT_EQ(read.substr(0, 4), "\u0438\u0442");
  // Writing at the text's UTF-8 size, 10, appends; the BLOB's own size of 12 would be the wrong
  // position.
  store.WriteBlob(u, rec, "!", 1, static_cast<uint32_t>(text.size()));
  EXPECT_EQ(store.GetBlob(u, rec)->GetAsWideString(), L"\u0416\u0438\u0442\u043e x!");
  // Bytes 0 and 1 are the first letter and bytes 2 and 3 the second, so a length of 3 is brought
  // down to 2.
  store.TruncateBlob(u, rec, 3);  // inside the second letter: cut before it
  EXPECT_EQ(store.GetBlob(u, rec)->GetAsString(), "\u0416");
}
