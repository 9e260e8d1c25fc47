// Parameters of the data-access components: BLOB and memo values in shared
// BLOBs, assignment, and the "ParamData"/"MacroData" streams.
#include <gtest/gtest.h>

#include "dataaccess/store/blob.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

std::string Binary(TComponent* root) {
  TMemoryStream stream;
  WriteComponentBinary(stream, root);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

std::string Short(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

// The bytes of a defined property from its name to the end of its value:
// everything after the name up to `end` (exclusive) in the component stream.
std::string PropertyBytes(const std::string& stream, const std::string& name, const std::string& next) {
  size_t start = stream.find(Short(name));
  if (start == std::string::npos) return {};
  size_t stop = next.empty() ? stream.size() : stream.find(Short(next), start);
  return stream.substr(start, stop - start);
}

} // namespace

TEST(DAParamTest, BlobValuesLiveInASharedBlob) {
  TDAParams params(nullptr);
  auto* p = static_cast<TDAParam*>(params.Add());
  p->SetDataType(ftBlob);
  ASSERT_NE(p->AsBlobRef(), nullptr);
  EXPECT_TRUE(p->IsNull());  // null until the BLOB has data
  p->SetAsString("bytes");
  EXPECT_FALSE(p->IsNull());
  EXPECT_EQ(VarToStr(p->Value()), "bytes");
  EXPECT_EQ(p->AsBlobRef()->GetAsString(), "bytes");

  // Changing the type frees the BLOB; a memo gets one of its own.
  TBlob* old = p->AsBlobRef();
  old->AddRef();
  p->SetDataType(ftMemo);
  EXPECT_EQ(old->RefCount(), 1);
  old->Release();
  EXPECT_TRUE(p->IsNull());
  p->SetAsMemo("text");
  EXPECT_EQ(p->AsString(), "text");
  p->Clear();
  EXPECT_TRUE(p->IsNull());

  // A plain type keeps no object.
  p->SetDataType(ftInteger);
  EXPECT_EQ(p->ValueObject(), nullptr);
  EXPECT_EQ(p->AsBlobRef(), nullptr);
}

TEST(DAParamTest, SetAsBlobRefSharesTheGivenBlob) {
  TDAParams params(nullptr);
  auto* p = static_cast<TDAParam*>(params.Add());
  auto* blob = new TBlob;
  blob->SetAsString("shared");
  p->SetAsBlobRef(blob);
  EXPECT_EQ(p->DataType(), ftBlob);
  EXPECT_EQ(p->AsBlobRef(), blob);
  EXPECT_EQ(blob->RefCount(), 2);
  EXPECT_FALSE(p->IsNull());
  EXPECT_EQ(VarToStr(p->TParam::Value()), "Object");

  // Assigning one parameter to another shares the BLOB too.
  auto* q = static_cast<TDAParam*>(params.Add());
  q->Assign(p);
  EXPECT_EQ(q->AsBlobRef(), blob);
  EXPECT_EQ(blob->RefCount(), 3);
  EXPECT_EQ(q->Name(), p->Name());
  params.Clear();
  EXPECT_EQ(blob->RefCount(), 1);
  blob->Release();
}

TEST(DAParamTest, UnknownTypeBecomesBlobOnBlobAccess) {
  TDAParams params(nullptr);
  auto* p = static_cast<TDAParam*>(params.Add());
  ASSERT_NE(p->AsBlobRef(), nullptr);
  EXPECT_EQ(p->DataType(), ftBlob);
  auto* m = static_cast<TDAParam*>(params.Add());
  ASSERT_NE(m->AsMemoRef(), nullptr);
  EXPECT_EQ(m->DataType(), ftMemo);
}

TEST(DAParamTest, AssignFromOtherSources) {
  TDAParams params(nullptr);
  auto* p = static_cast<TDAParam*>(params.Add());

  TStringList lines;
  lines.Add("one");
  lines.Add("two");
  p->Assign(&lines);
  EXPECT_EQ(p->DataType(), ftMemo);
  EXPECT_EQ(p->AsString(), "one\r\ntwo\r\n");

  // A plain parameter's value goes into the BLOB; its direction is taken
  // only while this one's is unknown.
  TParams plain(nullptr);
  TParam* source = plain.CreateParam(ftBlob, "B", ptInput);
  source->SetAsBlob("raw");
  auto* b = static_cast<TDAParam*>(params.Add());
  b->SetParamType(ptOutput);
  b->Assign(source);
  EXPECT_EQ(b->AsString(), "raw");
  EXPECT_EQ(b->Name(), "B");
  EXPECT_EQ(b->ParamType(), ptOutput);

  // A picture is stream-persistent, but only BLOB types take it.
  TBitmap picture;
  picture.SetSize(2, 2);
  ASSERT_NE(picture.Handle(), nullptr);
  auto* i = static_cast<TDAParam*>(params.Add());
  i->SetDataType(ftInteger);
  EXPECT_RAISES(Exception, i->Assign(&picture), "Data type is not supported.");
  i->SetDataType(ftBlob);
  i->Assign(&picture);
  EXPECT_GT(i->AsString().size(), 14u);
  EXPECT_EQ(i->AsString().substr(0, 2), "BM");
}

TEST(DAParamTest, TypeMapsOfTheRecordStore) {
  struct Row {
    const char* name;
    TFieldType field;
    uint16_t dataType;
  } rows[] = {
      {"string", ftString, dtString},      {"fixed char", ftFixedChar, dtString},
      {"word", ftWord, dtInt32},           {"currency", ftCurrency, dtCurrency},
      {"large int", ftLargeint, dtInt64},  {"memo", ftMemo, dtMemo},
      {"wide", ftWideString, dtWideString}, {"BCD has no code", ftBCD, dtUnknown},
      {"cursor has no code", ftCursor, dtUnknown},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FieldTypeToDataType(r.field), r.dataType);
  }
  EXPECT_EQ(DataTypeToFieldType(dtExtString), ftString);
  EXPECT_EQ(DataTypeToFieldType(dtUInt32), ftLargeint);
  for (uint16_t unmapped : {dtInt8, dtUInt16, dtInt64, dtCurrency, uint16_t(27), uint16_t(100)}) {
    SCOPED_TRACE(unmapped);
    EXPECT_THROW(DataTypeToFieldType(unmapped), EAssertionFailed);
  }
}

TEST(ParamStreamTest, ParamDataBytesOfAnInputParameter) {
  TTestSQL sql(nullptr);
  sql.SetName("OraQueryList");
  sql.Params()->CreateParam(ftString, "OBJECT_TYPE", ptInput);
  std::string bytes = PropertyBytes(Binary(&sql), "ParamData", "");
  std::string expected = Short("ParamData") + "\x0E\x01" + Short("DataType") + "\x07" + Short("ftString") +
                         Short("Name") + "\x06" + Short("OBJECT_TYPE") + Short("ParamType") + "\x07" +
                         Short("ptInput") + std::string("\0\0", 2);
  EXPECT_EQ(bytes.substr(0, expected.size()), expected);
}

TEST(ParamStreamTest, UnknownTypeAndBackEndTypes) {
  TTestSQL sql(nullptr);
  sql.SetName("S");
  sql.Params()->CreateParam(ftUnknown, "NAME", ptUnknown);
  auto* ext = static_cast<TDAParam*>(sql.Params()->CreateParam(ftUnknown, "EXT", ptUnknown));
  ext->SetDataType(static_cast<TFieldType>(100));
  std::string bytes = PropertyBytes(Binary(&sql), "ParamData", "");
  std::string expected = Short("ParamData") + "\x0E" +
                         // an unknown type is still written, then the name only
                         "\x01" + Short("DataType") + "\x07" + Short("ftUnknown") + Short("Name") + "\x06" +
                         Short("NAME") + std::string("\0", 1) +
                         // a back end's type travels as ExtDataType, without DataType
                         "\x01" + Short("Name") + "\x06" + Short("EXT") + Short("ExtDataType") + "\x02\x64" +
                         std::string("\0\0", 2);
  EXPECT_EQ(bytes.substr(0, expected.size()), expected);

  // Read back, the back end's type is restored.
  TMemoryStream stream;
  WriteComponentBinary(stream, &sql);
  stream.SetPosition(0);
  TTestSQL copy(nullptr);
  ReadComponentBinary(stream, &copy);
  ASSERT_EQ(copy.Params()->Count(), 2);
  EXPECT_EQ(static_cast<int>(copy.Params()->Items(1)->DataType()), 100);
}

TEST(ParamStreamTest, ParamsAndMacrosReadBackByteForByte) {
  TTestSQL sql(nullptr);
  sql.SetName("S");
  sql.SQL()->SetText("SELECT &COLS FROM &TAB WHERE A = :A AND B = :B AND M = :M");
  ASSERT_EQ(sql.Macros()->Count(), 2);
  sql.Macros()->Items(0)->SetValue("A, B");
  sql.Macros()->Items(1)->SetActive(false);
  ASSERT_EQ(sql.Params()->Count(), 3);
  sql.Params()->Items(0)->SetAsInteger(42);
  sql.Params()->Items(0)->SetParamType(ptInput);
  sql.Params()->Items(1)->SetAsString("x");
  sql.Params()->Items(1)->SetSize(10);
  sql.Params()->Items(2)->SetParamType(ptInputOutput);
  sql.Params()->Items(2)->SetAsMemo("memo text");

  const std::string first = Binary(&sql);
  std::string macroBytes = PropertyBytes(first, "MacroData", "");
  std::string expectedMacros = Short("MacroData") + "\x0E" + "\x01" + Short("Name") + "\x06" + Short("COLS") +
                               Short("Value") + "\x06" + Short("A, B") + std::string("\0", 1) + "\x01" +
                               Short("Name") + "\x06" + Short("TAB") + Short("Active") + "\x08" +
                               std::string("\0\0", 2);
  EXPECT_EQ(macroBytes.substr(0, expectedMacros.size()), expectedMacros);

  TMemoryStream stream;
  stream.Write(first.data(), static_cast<int64_t>(first.size()));
  stream.SetPosition(0);
  TTestSQL copy(nullptr);
  ReadComponentBinary(stream, &copy);
  EXPECT_EQ(Binary(&copy), first);
  EXPECT_EQ(copy.Params()->Items(0)->AsInteger(), 42);
  EXPECT_EQ(copy.Params()->Items(1)->Size(), 10);
  EXPECT_EQ(copy.Params()->Items(2)->AsString(), "memo text");
  EXPECT_FALSE(copy.Macros()->Items(1)->Active());
  // The statement sent is made with the macros read after the text.
  EXPECT_EQ(copy.FinalSQL(), "SELECT A, B FROM  WHERE A = ? AND B = ? AND M = ?");
}

// A stored macro value the statement cannot scan: the statement rescans its
// text as the macros' reading ends, and its error comes out of the form
// reader with the line of the macros.
TEST(ParamStreamTest, AMacroValueTheStatementCannotScanIsAReadError) {
  const char* text =
      "object S: TTestSQL\n"
      "  SQL.Strings = (\n"
      "    'SELECT &COLS FROM T WHERE A = :A')\n"
      "  MacroData = <\n"
      "    item\n"
      "      Name = 'COLS'\n"
      "      Value = 'A'#1\n"
      "    end>\n"
      "end\n";
  TTestSQL sql(nullptr);
  EXPECT_RAISES(EReadError, ReadComponentText(text, &sql), "line 4: Parser: The unknown symbol '\x01'  $01");
}

TEST(ParamStreamTest, NothingIsWrittenForEmptyCollections) {
  TTestSQL sql(nullptr);
  sql.SetName("S");
  sql.SQL()->SetText("SELECT 1 FROM T");
  std::string bytes = Binary(&sql);
  EXPECT_EQ(bytes.find(Short("ParamData")), std::string::npos);
  EXPECT_EQ(bytes.find(Short("MacroData")), std::string::npos);
}
