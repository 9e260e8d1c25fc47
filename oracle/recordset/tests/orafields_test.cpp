// The Oracle field types: the maps between them and the record store's data
// types, and what the field classes accept and show without a record.
#include <gtest/gtest.h>

#include "oracle/connection/oracursor.h"
#include "oracle/recordset/orafields.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/formatsettings.h"

using namespace tarnel::oracle;

namespace {

// The first table holds pairs that must survive the trip in both directions; pairs that lose
// detail on the way are in the second table.
TEST(OraFieldTypes, MapBothWaysAndKeepTheHighByteOut) {
  struct Case {
    uint16_t dataType;
    TFieldType fieldType;
  };
  const Case cases[] = {
      {dtCursor, ftCursor},         {dtBLOB, ftOraBlob},          {dtCLOB, ftOraClob},
      {dtBFILE, ftBFile},           {dtLabel, ftLabel},           {dtFixedChar, ftFixedChar},
      {dtTimeStamp, ftTimeStamp},   {dtTimeStampTZ, ftTimeStampTZ}, {dtTimeStampLTZ, ftTimeStampLTZ},
      {dtIntervalYM, ftIntervalYM}, {dtIntervalDS, ftIntervalDS}, {dtNumber, ftOraNumber},
      {dtXML, ftOraXML},            {dtFixedWideChar, ftFixedWideChar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataType);
    EXPECT_EQ(OraTypeToFieldType(c.dataType), c.fieldType);
    // A set high byte must not change the answer: 0x0100 | dtNumber still has to give ftOraNumber.
    EXPECT_EQ(OraTypeToFieldType(static_cast<uint16_t>(0x0100 | c.dataType)), c.fieldType);
    EXPECT_EQ(FieldTypeToOraType(c.fieldType), c.dataType);
  }
  // An unsupported column shows as nothing and maps one way only; the
  // store's own types keep the base map.
  EXPECT_EQ(OraTypeToFieldType(dtUndefined), ftUnknown);
  EXPECT_EQ(OraTypeToFieldType(dtExtString), ftString);
  // Three integer field types share dtInt32, and ftDate and ftTime share dtDateTime, so the data
  // type can't lead back to one field type and the check runs one way. ftGuid and ftVariant have
  // no counterpart and give dtUnknown.
  const std::pair<TFieldType, uint16_t> back[] = {
      {ftSmallint, dtInt32}, {ftWord, dtInt32},   {ftLargeint, dtInt32}, {ftCurrency, dtFloat},
      {ftDate, dtDateTime},  {ftTime, dtDateTime}, {ftBoolean, dtBoolean}, {ftBytes, dtBytes},
      {ftMemo, dtMemo},      {ftDataSet, dtTable}, {ftGuid, dtUnknown},    {ftVariant, dtUnknown},
  };
  for (const auto& [fieldType, dataType] : back) EXPECT_EQ(FieldTypeToOraType(fieldType), dataType) << fieldType;
}

TEST(OraFieldClasses, NumberInputAndFileTextWithoutARecord) {
  TOraNumberField number(nullptr);
  EXPECT_EQ(number.DataType(), ftOraNumber);
  EXPECT_EQ(number.DisplayWidth(), 38);
  // The separator depends on the current format settings. Going through unsigned char keeps a byte
  // above 0x7F from being sign-extended into a huge char32_t.
  const char32_t decimal = static_cast<unsigned char>(FormatSettings().DecimalSeparator);
  for (char32_t ch : {U'+', U'-', U'0', U'9', U'E', U'e', decimal}) EXPECT_TRUE(number.IsValidChar(ch)) << static_cast<uint32_t>(ch);
  for (char32_t ch : {U'a', U'x', U'D', U' '}) EXPECT_FALSE(number.IsValidChar(ch)) << static_cast<uint32_t>(ch);

  TBFileField file(nullptr);
  EXPECT_EQ(file.DataType(), ftBFile);
  // Blob type and data type are separate answers, so setting the first must leave the second
  // alone.
  EXPECT_EQ(file.BlobType(), ftBlob);
  file.SetBlobType(ftMemo);
  EXPECT_EQ(file.DataType(), ftBFile) << "a file field stays one";
  EXPECT_TRUE(file.IsNull());
  EXPECT_FALSE(file.CanModify());
  // The text is expected even though the field is null.
  EXPECT_EQ(file.DisplayText(), "(BFile)");

  TLabelField label(nullptr);
  EXPECT_TRUE(label.IsNull());
}

} // namespace
