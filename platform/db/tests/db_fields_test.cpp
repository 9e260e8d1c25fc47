// Fields: value conversions under the format settings, ranges, texts and
// their events, validation, and fields streamed as children of a dataset.
#include <gtest/gtest.h>

#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"

#include <algorithm>
#include <functional>

#include "db_testdataset.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/binaryfields.h"
#include "platform/db/blobfields.h"
#include "platform/db/booleanfield.h"
#include "platform/db/dberrors.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/formatsettings.h"

namespace {

// Settings unlike the defaults, so that every conversion must use them.
TFormatSettings TestSettings() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  fs.DateSeparator = '.';
  fs.TimeSeparator = ':';
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.CurrencyString = "грн";
  // Format 3 puts the symbol after the number with a space between, and the two decimals are
  // always shown, so 1234.5 displays as "1 234,50 грн".
  fs.CurrencyFormat = 3;
  fs.CurrencyDecimals = 2;
  return fs;
}

// One null row with a column of every kind the test dataset stores.
class FieldsTest : public ::testing::Test {
protected:
  // Builds the dataset in the order it needs. The definitions come first because AddRow lays out
  // its slots from them, then come the row, the opening and Edit. Each test therefore starts in
  // edit state on one null row and can write fields without posting.
  void SetUp() override {
    ds.SetName("Values");
    ds.AddDef("S", ftString, 10);
    ds.AddDef("W", ftWideString, 5);
    ds.AddDef("I", ftInteger);
    ds.AddDef("SI", ftSmallint);
    ds.AddDef("WD", ftWord);
    ds.AddDef("L", ftLargeint);
    ds.AddDef("F", ftFloat);
    ds.AddDef("C", ftCurrency);
    ds.AddDef("B", ftBCD, 2);
    TFieldDef* fmt = ds.AddDef("FB", ftFMTBcd, 2);
    // Precision 10 with 2 decimals leaves eight digits before the separator, hence the range
    // -99999999 to 99999999 that the range test expects.
    fmt->SetPrecision(10);
    ds.AddDef("BO", ftBoolean);
    ds.AddDef("D", ftDate);
    ds.AddDef("T", ftTime);
    ds.AddDef("DT", ftDateTime);
    ds.AddDef("TS", ftTimeStamp);
    ds.AddDef("BY", ftBytes, 4);
    ds.AddDef("VB", ftVarBytes, 4);
    ds.AddDef("M", ftMemo);
    ds.AddDef("BL", ftBlob);
    // With no values given, every null flag of the row stays 0, so each column starts as null.
    ds.AddRow({});
    ds.Open();
    ds.Edit();
  }
  TField* F(const char* name) { return ds.FieldByName(name); }

  // Declared before the dataset, so it is constructed first and destroyed last. The dataset
  // therefore lives wholly under these settings.
  TFormatSettingsOverride settings{TestSettings()};
  TTestDataSet ds{nullptr};
};

} // namespace

// Sends text in through SetText and reads it back twice, as the plain value and as display text.
// The two differ only for currency, which gains grouping and a symbol, and for var bytes and memo,
// which show a type marker instead of their content.
TEST_F(FieldsTest, TextConvertsThroughTheFormatSettings) {
  struct Case {
    const char* name;
    const char* field;
    const char* text;
    const char* asString;
    const char* displayText;
  } cases[] = {
      {"string", "S", "Київ", "Київ", "Київ"},
      {"wide string", "W", "Львів", "Львів", "Львів"},
      {"integer", "I", " -42 ", "-42", "-42"},
      {"smallint", "SI", "-32768", "-32768", "-32768"},
      {"word", "WD", "65535", "65535", "65535"},
      {"largeint", "L", "5000000000", "5000000000", "5000000000"},
      {"float", "F", "1,5", "1,5", "1,5"},
      {"currency", "C", "1234,5", "1234,5", "1 234,50 грн"},
      {"bcd", "B", "12,34", "12,34", "12,34"},
      {"fmt bcd", "FB", "-123,45", "-123,45", "-123,45"},
      {"boolean", "BO", "t", "True", "True"},
      {"date", "D", "31.12.2024", "31.12.2024", "31.12.2024"},
      {"time", "T", "13:45:10", "13:45:10", "13:45:10"},
      {"date and time", "DT", "29.02.2024 07:08:09", "29.02.2024 07:08:09", "29.02.2024 07:08:09"},
      {"time stamp", "TS", "01.01.2001 00:00:01", "01.01.2001 00:00:01", "01.01.2001 00:00:01"},
      {"var bytes", "VB", "ab", "ab", "(VARBYTES)"},
      {"memo", "M", "рядок", "рядок", "(MEMO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TField* f = F(c.field);
    // The integer row also shows that blanks around a number are dropped: " -42 " comes back as
    // "-42".
    f->SetText(c.text);
    EXPECT_FALSE(f->IsNull());
    EXPECT_EQ(f->AsString(), c.asString);
    EXPECT_EQ(f->DisplayText(), c.displayText);
    // Clearing must give a real null, and a null field of any of these kinds reads as empty text
    // rather than raising.
    f->Clear();
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsString(), "");
  }
}

// Text that does not fit the field's type or the current settings must raise and leave the field
// as it was. "1.5" fails here only because the decimal separator is a comma.
TEST_F(FieldsTest, ImpossibleTextRaisesConvertErrors) {
  struct Case {
    const char* name;
    const char* field;
    const char* text;
  } cases[] = {
      {"letters for an integer", "I", "12a"},
      {"the wrong decimal separator", "F", "1.5"},
      {"letters for a float", "F", "e"},
      {"currency with letters", "C", "1x"},
      {"bcd with two separators", "B", "1,2,3"},
      {"fmt bcd with letters", "FB", "abc"},
      {"a date in another order", "D", "12/31/2024"},
      {"an impossible day", "D", "32.12.2024"},
      {"an impossible hour", "T", "25:00:00"},
      {"neither true nor false", "BO", "maybe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TField* f = F(c.field);
    // Starts from empty text, so that the null check after the failure proves that the bad text
    // left nothing behind, even when an earlier row used the same field.
    f->SetAsString("");
    EXPECT_THROW(f->SetText(c.text), EConvertError);
    EXPECT_TRUE(f->IsNull()) << "nothing stored";
  }
}

// Checks the exact message, which names the dataset, the refused value, the field and the allowed
// range. Numbers in the message follow the settings too, as in "2,75" and "2,5".
TEST_F(FieldsTest, ValuesOutOfRangeAreRefusedWithTheRange) {
  struct Case {
    const char* name;
    const char* field;
    // A function rather than a value, because the rows differ in the setter they call and some
    // must narrow the field's limits first.
    std::function<void(TField*)> set;
    const char* message;
  } cases[] = {
      {"smallint", "SI", [](TField* f) { f->SetAsInteger(40000); },
       "Values: 40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {"word", "WD", [](TField* f) { f->SetAsString("-1"); },
       "Values: -1 is not a valid value for field 'WD'. The allowed range is 0 to 65535"},
      {"integer from text", "I", [](TField* f) { f->SetAsString("3000000000"); },
       "Values: 3000000000 is not a valid value for field 'I'. The allowed range is -2147483648 to 2147483647"},
      {"integer within MinValue/MaxValue", "I",
       [](TField* f) {
         // These limits stay on the field, so this row has to follow the other one for 'I', whose
         // message must still show the full 32-bit range.
         static_cast<TIntegerField*>(f)->SetMinValue(1);
         static_cast<TIntegerField*>(f)->SetMaxValue(10);
         f->SetAsInteger(11);
       },
       "Values: 11 is not a valid value for field 'I'. The allowed range is 1 to 10"},
      {"float within MinValue/MaxValue", "F",
       [](TField* f) {
         // Only the maximum is set. The message then gives 0 as the lower end, since an unset
         // minimum is printed as 0.
         static_cast<TFloatField*>(f)->SetMaxValue(2.5);
         f->SetAsFloat(2.75);
       },
       "Values: 2,75 is not a valid value for field 'F'. The allowed range is 0 to 2,5"},
      {"fmt bcd beyond its precision", "FB", [](TField* f) { f->SetAsString("123456789,5"); },
       "Values: 123456789,5 is not a valid value for field 'FB'. The allowed range is -99999999 to 99999999"},
      {"a string longer than its size, counted in characters", "S",
       [](TField* f) { f->SetAsString("одинадцятий"); },
       "Values: Value of length 11 is too long for field 'S' of size 10"},
      {"a wide string longer than its size", "W", [](TField* f) { f->SetAsString("шістка"); },
       "Values: Value of length 6 is too long for field 'W' of size 5"},
      {"bytes longer than their size", "BY", [](TField* f) { f->SetAsString("12345"); },
       "Values: 5 bytes do not fit field 'BY' of size 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TField* f = F(c.field);
    // The text rows count characters, not bytes: "одинадцятий" takes 22 bytes in UTF-8 but is
    // reported as length 11, one more than the field's size of 10.
    EXPECT_RAISES(EDatabaseError, c.set(f), c.message);
    // No row of the table stores anything, so a field that is still null shows that the refused
    // value never reached the record.
    EXPECT_TRUE(f->IsNull());
  }
}

TEST_F(FieldsTest, TextSizesCountCharacters) {
  // A String(10) and a WideString(5) hold that many characters, however
  // many bytes or UTF-16 units they take.
  struct Case {
    const char* name;
    const char* field;
    std::string value;
  } cases[] = {
      {"ten Ukrainian letters", "S", "дванадцять"},
      {"ten characters of four bytes", "S",
       "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606\U0001F607\U0001F608"
       "\U0001F609"},
      {"five letters in a wide field", "W", "п'ять"},
      {"five characters beyond the basic plane", "W", "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each value fills its field exactly. Ten characters of four bytes need 40 bytes in UTF-8, and
    // five characters beyond the basic plane need ten UTF-16 units, so a limit counted in bytes or
    // units would refuse or cut them.
    F(c.field)->SetAsString(c.value);
    EXPECT_EQ(F(c.field)->AsString(), c.value);
    // The variant takes another way out of the field than AsString, so both are checked for lost
    // characters.
    EXPECT_EQ(VarToStr(F(c.field)->Value()), c.value);
  }
  EXPECT_GE(F("S")->DataSize(), 4 * 10 + 1);  // the UTF-8 maximum
  // The width on screen is counted in characters as well and does not grow with the larger byte
  // buffer.
  EXPECT_EQ(F("S")->DisplayWidth(), 10);
}

// Writes a variant of one type and checks the type that comes back. The field's kind decides the
// result, not the input: a Currency put into the currency field returns as varDouble, while a
// double put into the BCD field returns as varCurrency.
TEST_F(FieldsTest, VariantsInAndOut) {
  struct Case {
    const char* name;
    const char* field;
    Variant in;
    TVarType outType;
    const char* asString;
  } cases[] = {
      {"integer from a string", "I", Variant("17"), varInteger, "17"},
      {"integer from a double rounds halves to even", "I", Variant(2.5), varInteger, "2"},
      {"largeint", "L", Variant(static_cast<long long>(1) << 40), varInt64, "1099511627776"},
      {"float from text with the decimal comma", "F", Variant("0,25"), varDouble, "0,25"},
      {"currency field", "C", Variant(Currency::FromInt(3)), varDouble, "3"},
      {"bcd", "B", Variant(1.25), varCurrency, "1,25"},
      {"boolean from an integer", "BO", Variant(1), varBoolean, "True"},
      {"date from a date", "D", VarFromDateTime(EncodeDate(2000, 1, 2)), varDate, "02.01.2000"},
      {"wide string", "W", Variant(L"ab"), varOleStr, "ab"},
      {"bytes from a byte array", "VB", VarArrayOf({Variant(65), Variant(66)}), varArray | varByte, "AB"},
      {"memo", "M", Variant("text"), varString, "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TField* f = F(c.field);
    f->SetAsVariant(c.in);
    EXPECT_EQ(VarType(f->Value()), c.outType);
    EXPECT_EQ(f->AsString(), c.asString);
    // A Null variant has to clear the field like Clear does, not convert to zero or empty text.
    f->SetAsVariant(Null());
    EXPECT_TRUE(VarIsNull(f->Value()));
  }
  // The table has no row for FB, so it is still null here and its value is varNull. Only a stored
  // number gives it the BCD variant type.
  EXPECT_EQ(VarType(F("FB")->Value()), varNull);
  F("FB")->SetAsFloat(1.5);
  EXPECT_EQ(VarType(F("FB")->Value()), VarFMTBcd());
  F("TS")->SetAsDateTime(EncodeDate(2020, 5, 6));
  EXPECT_EQ(VarType(F("TS")->Value()), VarSQLTimeStamp());
  EXPECT_EQ(F("TS")->AsSQLTimeStamp().Day, 6);

  // An array has no integer meaning, even with a single element, so it raises instead of using
  // that element.
  EXPECT_THROW(F("I")->SetAsVariant(VarArrayOf({Variant(1)})), EConvertError);
  EXPECT_THROW(F("BO")->SetAsVariant(Variant("perhaps")), EConvertError);
  // Array elements must fit into a byte: 65 and 66 became "AB" above, while 300 is over 255.
  EXPECT_THROW(F("VB")->SetAsVariant(VarArrayOf({Variant(300)})), EConvertError);
  // A value is stored first, so that the error below comes from the unsupported type and not from
  // a null.
  F("I")->SetAsInteger(5);
  EXPECT_RAISES(EDatabaseError, F("I")->AsDateTime(), "Values: Cannot access field 'I' as type DateTime");
}

// Reads and writes fields as kinds other than their own. A fraction is rounded when a float is
// read as an integer, but a number beyond the target's range raises instead of wrapping.
TEST_F(FieldsTest, NumbersBetweenKinds) {
  F("F")->SetAsFloat(2.5);
  // Halves round to the even neighbour, so 2.5 gives 2.
  EXPECT_EQ(F("F")->AsInteger(), 2);
  EXPECT_EQ(F("F")->AsCurrency(), Currency::FromExtended(2.5));
  F("F")->SetAsFloat(1e20);
  EXPECT_THROW(F("F")->AsInteger(), EConvertError);
  // 2 to the power of 40 is 1099511627776, far over the 32-bit maximum of 2147483647.
  F("L")->SetAsLargeInt(int64_t(1) << 40);
  EXPECT_THROW(F("L")->AsInteger(), EConvertError);
  F("S")->SetAsString("12,5");
  EXPECT_DOUBLE_EQ(F("S")->AsFloat(), 12.5);
  // The same text reads as the float 12.5, but as an integer it must raise, since text is not
  // rounded.
  EXPECT_THROW(F("S")->AsInteger(), EConvertError);
  F("S")->SetAsFloat(0.5);
  EXPECT_EQ(F("S")->AsString(), "0,5");
  // Date fields store a whole day number and time fields only the time within a day, so the other
  // half of the value is lost on writing.
  F("D")->SetAsDateTime(EncodeDateTime(2024, 3, 4, 10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(F("D")->AsDateTime(), EncodeDate(2024, 3, 4)) << "a date keeps no time";
  F("T")->SetAsDateTime(EncodeDateTime(2024, 3, 4, 10, 30, 0, 0));
  EXPECT_DOUBLE_EQ(F("T")->AsDateTime(), EncodeTime(10, 30, 0, 0)) << "a time keeps no date";
}

TEST_F(FieldsTest, FormatsEventsAndValidation) {
  auto* f = static_cast<TFloatField*>(F("F"));
  f->SetAsFloat(1234.5);
  // The comma and the point in the pattern are placeholders. The output takes its separators from
  // the settings, which gives "1 234,50".
  f->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(f->DisplayText(), "1 234,50");
  EXPECT_EQ(f->Text(), "1 234,50") << "edit text uses the display format without an edit format";
  f->SetEditFormat("0.0");
  EXPECT_EQ(f->Text(), "1234,5");
  // The accepted characters follow the decimal separator of the settings, so the comma is allowed
  // and the point is not.
  EXPECT_TRUE(f->IsValidChar(U','));
  EXPECT_FALSE(f->IsValidChar(U'.'));
  EXPECT_FALSE(F("I")->IsValidChar(U'x'));
  EXPECT_TRUE(F("S")->IsValidChar(U'ї'));
  EXPECT_EQ(f->Alignment(), taRightJustify);
  EXPECT_EQ(F("S")->Alignment(), taLeftJustify);
  EXPECT_EQ(F("S")->DisplayWidth(), 10);

  TField* s = F("S");
  // One handler serves both texts: displayText is true for DisplayText and false for Text. It
  // reads AsString, because Text and DisplayText would call the handler again.
  s->OnGetText = [](TField* sender, std::string& text, bool displayText) {
    text = (displayText ? "<" : "") + sender->AsString() + (displayText ? ">" : "");
  };
  // With this handler set, SetText leaves the storing to it. It must store through SetAsString, as
  // SetText is what invokes it.
  s->OnSetText = [](TField* sender, const std::string& text) { sender->SetAsString(Trim(text)); };
  s->SetText("  x  ");
  EXPECT_EQ(s->AsString(), "x");
  EXPECT_EQ(s->Text(), "x");
  EXPECT_EQ(s->DisplayText(), "<x>");

  // OnValidate sees the new value and may refuse it; a refused value is
  // not stored.
  TField* i = F("I");
  std::vector<int> seen;
  i->OnValidate = [&](TField* sender) {
    // During validation the field reads as the pending value, not the stored one, so -3 is seen
    // here although it is never kept.
    seen.push_back(sender->AsInteger());
    if (sender->AsInteger() < 0) throw EDatabaseError("no negatives");
  };
  i->SetAsInteger(3);
  EXPECT_THROW(i->SetAsInteger(-3), EDatabaseError);
  // Both values reached the handler, yet the field still holds 3, because validation runs before
  // the record's bytes are changed.
  EXPECT_EQ(seen, (std::vector<int>{3, -3}));
  EXPECT_EQ(i->AsInteger(), 3);

  auto* b = static_cast<TBooleanField*>(F("BO"));
  // The text for true comes first and the text for false after the semicolon.
  b->SetDisplayValues("так;ні");
  // A leading part is enough and case does not matter, so "Н" selects "ні".
  b->SetText("Н");
  EXPECT_FALSE(b->AsBoolean());
  EXPECT_EQ(b->DisplayText(), "ні");
  // More than two texts are refused, and the pair set before must stay in force.
  EXPECT_THROW(b->SetDisplayValues("one;two;three"), EConvertError);
  EXPECT_EQ(b->DisplayValues(), "так;ні");
}

// A field that belongs to no dataset has no value to read or write: every
// access says so, naming the field.
TEST(FieldWithoutDataSet, EveryValueAccessNamesTheField) {
  // The null argument is the owner. No dataset is ever assigned, so each access below has to stop
  // at that check instead of following a null pointer.
  TIntegerField field(nullptr);
  field.SetFieldName("LOOSE");
  int32_t value = 5;
  struct Case {
    const char* name;
    std::function<void()> access;
  } cases[] = {
      {"GetData", [&] { field.GetData(&value); }},
      {"SetData", [&] { field.SetData(&value); }},
      {"OldValue", [&] { field.OldValue(); }},
      {"NewValue", [&] { field.NewValue(); }},
      {"SetNewValue", [&] { field.SetNewValue(1); }},
      {"CurValue", [&] { field.CurValue(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a dataset there is no name to put in front, so the message starts with the field
    // itself.
    EXPECT_RAISES(EDatabaseError, c.access(), "Field 'LOOSE' has no dataset");
  }
}

// A blob that cannot be read leaves the file it was to be saved into as
// it was.
TEST(FieldWithoutDataSet, ABlobSavedToAFileItCannotReadKeepsTheOldFile) {
  TTempFolder folder;
  const std::string name = folder / "value.bin";
  TStringList old;
  old.Add("old value");
  // Puts known content in place, so that a file emptied or replaced by the failed save would show.
  old.SaveToFile(name);
  TBlobField field(nullptr);
  field.SetFieldName("LOOSE");
  // The value has to be read before the file is created. Creating the file first would already
  // have emptied it when the error is raised.
  EXPECT_RAISES(EDatabaseError, field.SaveToFile(name), "Field 'LOOSE' has no dataset");
  TStringList back;
  back.LoadFromFile(name);
  // The string list ends its single line with CR LF, which is why the text read back is longer
  // than the line added.
  EXPECT_EQ(back.Text(), "old value\r\n");
}

TEST_F(FieldsTest, BlobsStreamThroughTheDataset) {
  auto* blob = static_cast<TBlobField*>(F("BL"));
  EXPECT_TRUE(blob->IsNull());
  // The marker's case tells null from filled: "(Blob)" means null and "(BLOB)" means that there is
  // content.
  EXPECT_EQ(blob->DisplayText(), "(Blob)");
  // The length is passed explicitly because the first byte is zero, and a plain literal would end
  // there.
  blob->SetAsString(std::string("\x00\x01\x02", 3));
  EXPECT_EQ(blob->BlobSize(), 3);
  EXPECT_EQ(blob->DisplayText(), "(BLOB)");
  Variant v = blob->Value();
  EXPECT_EQ(VarType(v), varArray | varByte);
  EXPECT_EQ(v[2].AsInteger(), 2);
  ds.Post();
  EXPECT_EQ(blob->AsString(), std::string("\x00\x01\x02", 3));
  // Post has returned the dataset to browsing, where the blob can be read but not written.
  EXPECT_RAISES(EDatabaseError, blob->SetAsString("x"), "Values: Dataset not in edit or insert mode");
  ds.Edit();
  blob->Clear();
  ds.Post();
  EXPECT_TRUE(blob->IsNull());

  // Files: a value saved and loaded back whole; a missing file names itself.
  TTempFolder folder;
  // 70000 bytes is more than 65536, so a 16-bit length or a copy of a single 64K block would lose
  // the tail.
  std::string bytes(70000, '\0');
  // Steps of 7 run through all 256 byte values before repeating, since 7 and 256 share no factor.
  // Zeros and line ends are thus included, which a text-mode file would damage.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ds.Edit();
  blob->SetAsString(bytes);
  blob->SaveToFile(folder / "value.bin");
  // Cleared before loading, so that the value compared below can only have come from the file.
  blob->Clear();
  blob->LoadFromFile(folder / "value.bin");
  ds.Post();
  EXPECT_EQ(blob->AsString(), bytes);
  ds.Edit();
  EXPECT_TRUE(RaisesContaining<EFOpenError>([&] { blob->LoadFromFile(folder / "missing.bin"); }, "missing.bin"));
  ds.Cancel();
  EXPECT_EQ(blob->AsString(), bytes);  // the failed load changed nothing
}

namespace {

// A form that writes the components it owns, as a form does.
class TDbTestForm : public TComponent {
  DECLARE_CLASS(TDbTestForm, TComponent)
public:
  using TComponent::TComponent;
  // Reports only components without a parent. The fields belong to the form as well, but they are
  // written inside their dataset and would appear twice if listed here too.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) proc(Components(i));
  }
};

// The fields are nested in the dataset, and the data source refers to it by name. A quote inside a
// text is doubled, so 'Ім''я' reads as Ім'я.
const char* const kForm =
    "object Form1: TDbTestForm\n"
    "  object People: TTestDataSet\n"
    "    object PeopleNAME: TStringField\n"
    "      DisplayLabel = 'Ім''я'\n"
    "      FieldName = 'NAME'\n"
    "      Required = True\n"
    "      Size = 30\n"
    "    end\n"
    "    object PeopleAGE: TSmallintField\n"
    "      FieldName = 'AGE'\n"
    "      DisplayFormat = '0 years'\n"
    "    end\n"
    "  end\n"
    "  object Source1: TDataSource\n"
    "    DataSet = People\n"
    "    AutoEdit = False\n"
    "  end\n"
    "end\n";

} // namespace

IMPLEMENT_CLASS(TDbTestForm)

TEST(FieldStreaming, PersistentFieldsReadAsChildrenOfTheirDataset) {
  // The reader creates objects from class names, so these two test classes must be registered
  // before the text is read.
  RegisterClasses({&TDbTestForm::StaticClass(), &TTestDataSet::StaticClass()});
  {
    // The form lives in a block of its own, so it and its components are destroyed before their
    // classes are unregistered.
    TDbTestForm form(nullptr);
    ReadComponentText(kForm, &form);
    auto* people = dynamic_cast<TTestDataSet*>(form.FindComponent("People"));
    auto* source = dynamic_cast<TDataSource*>(form.FindComponent("Source1"));
    ASSERT_TRUE(people && source);
    EXPECT_EQ(source->DataSet(), people);
    EXPECT_FALSE(source->AutoEdit());
    ASSERT_EQ(people->FieldCount(), 2);
    TField* name = people->FieldByName("NAME");
    // Parent and owner differ: the fields sit inside the dataset in the text, but the form being
    // read owns them.
    EXPECT_EQ(name->Owner(), &form);
    EXPECT_EQ(name->Size(), 30);
    EXPECT_TRUE(name->Required());
    EXPECT_EQ(name->DisplayName(), "Ім'я");
    EXPECT_EQ(static_cast<TNumericField*>(people->FieldByName("AGE"))->DisplayFormat(), "0 years");

    // The persistent fields are bound when the dataset opens.
    people->AddDef("NAME", ftString, 30);
    // The definitions carry the names of the persistent fields, which is how each field finds its
    // column on opening.
    people->AddDef("AGE", ftSmallint);
    people->AddRow({"Ann", 30});
    people->Open();
    // Since fields exist already, opening creates no default ones and binds these instead.
    EXPECT_FALSE(people->DefaultFields());
    EXPECT_EQ(people->FieldByName("AGE")->DisplayText(), "30 years");
    // Closing destroys default fields only, so the persistent ones are still there to be written
    // below.
    people->Close();

    std::string text = WriteComponentText(&form);
    // Carriage returns are removed so that the expected pieces can end in a plain newline.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    // Four spaces of indentation place the field inside People. Written as a child of the form, it
    // would have two.
    EXPECT_NE(text.find("    object PeopleNAME: TStringField\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      Size = 30\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("    Size = 20"), std::string::npos) << "defaults are not written";
  }
  UnRegisterClass(&TDbTestForm::StaticClass());
  UnRegisterClass(&TTestDataSet::StaticClass());
}

TEST(FieldStreaming, FieldClassesAreRegisteredAtStartUp) {
  for (const char* name : {"TStringField", "TWideStringField", "TIntegerField", "TSmallintField", "TWordField",
                           "TAutoIncField", "TLargeintField", "TFloatField", "TCurrencyField", "TBCDField",
                           "TFMTBCDField", "TBooleanField", "TDateField", "TTimeField", "TDateTimeField",
                           "TSQLTimeStampField", "TBytesField", "TVarBytesField", "TBlobField", "TMemoField",
                           "TGraphicField", "TVariantField", "TADTField", "TArrayField", "TDataSetField",
                           "TReferenceField", "TAggregateField", "TGuidField", "TDataSource"}) {
    SCOPED_TRACE(name);
    // Nothing in this test registers the classes. A null here means that a form naming the class
    // could not be read.
    EXPECT_NE(GetClass(name), nullptr);
  }
}
