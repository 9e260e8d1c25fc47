// Text as the library keeps it: CHAR and VARCHAR2 sizes count characters
// (Ukrainian letters fill a column as they would in a single-byte database),
// truncation never splits a character, and a NUL inside a literal is part
// of the text like any other character.
#include <gtest/gtest.h>

#include <cstring>

#include "ocitest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Ten Ukrainian letters, twenty bytes in UTF-8.
const std::string kTenLetters = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD1\x96\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8F";
const std::string kLetterYi = "\xD0\x87";  // one letter, two bytes

// Ukrainian text that fills these columns takes 20 bytes in v and 8 in c, so sizes counted in
// bytes would turn away values the tests expect to fit.
class TextSizes : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE words (v VARCHAR2(10), c CHAR(4))"), OCI_SUCCESS) << db->Error();
  }

  // INSERT INTO words (v) VALUES (:1) with the value in `charset` (0: UTF-8).
  sword InsertBound(const std::string& value, ub2 charset) {
    const OciApi& oci = Oci();
    OCIStmt* stmt = db->Prepare("INSERT INTO words (v) VALUES (:1)");
    OCIBind* bind = nullptr;
    // The bind keeps an address and the bytes are read at execute, so the copy must live until
    // StmtExecute returns. The size passed is in bytes: 20 for ten letters in UTF-8, 10 in
    // Windows-1251.
    std::string buffer = value;
    oci.BindByPos(stmt, &bind, db->err, 1, buffer.data(), static_cast<sb4>(buffer.size()), SQLT_CHR, nullptr,
                  nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    // The character set belongs to the bind handle, so it is set after BindByPos has filled in
    // bind and before the execute that reads the value.
    if (charset) oci.AttrSet(bind, OCI_HTYPE_BIND, &charset, 0, OCI_ATTR_CHARSET_ID, db->err);
    return oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  }
};

TEST_F(TextSizes, ColumnSizesCountCharacters) {
  // "Привітання" in Windows-1251: one byte a letter.
  const std::string cp1251 = "\xCF\xF0\xE8\xE2\xB3\xF2\xE0\xED\xED\xFF";
  struct Case {
    const char* name;
    std::string value;
    ub2 charset;
    bool bound;
    sword status;
  };
  // Two cases tell characters from bytes: ten Ukrainian letters are 20 bytes and fit, while eleven
  // ASCII letters are 11 bytes and do not.
  const Case cases[] = {
      {"ten letters as a literal", kTenLetters, 0, false, OCI_SUCCESS},
      {"ten letters bound as UTF-8", kTenLetters, 0, true, OCI_SUCCESS},
      {"ten letters bound as Windows-1251", cp1251, 171, true, OCI_SUCCESS},
      {"eleven letters as a literal", kTenLetters + kLetterYi, 0, false, OCI_ERROR},
      {"eleven letters bound", kTenLetters + kLetterYi, 0, true, OCI_ERROR},
      {"eleven ASCII letters", "abcdefghijk", 0, false, OCI_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sword status = c.bound ? InsertBound(c.value, c.charset)
                           : db->Exec("INSERT INTO words (v) VALUES ('" + c.value + "')");
    EXPECT_EQ(status, c.status) << db->Error();
    if (c.status == OCI_ERROR) {
      EXPECT_EQ(db->Error(), "ORA-01401: inserted value too large for column");
    }
  }
  // The three accepted cases left these rows. Comparing with the UTF-8 text also shows that the
  // Windows-1251 value was converted, not stored as its ten raw bytes.
  EXPECT_EQ(db->Rows("SELECT COUNT(*), MIN(LENGTH(v)), MAX(LENGTH(v)) FROM words WHERE v = '" + kTenLetters + "'"),
            (Rows{{"3", "10", "10"}}));

  // CHAR pads to its size in characters.
  ASSERT_EQ(db->Exec("INSERT INTO words (c) VALUES ('" + kLetterYi + "')"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO words (c) VALUES ('" + kLetterYi + kLetterYi + kLetterYi + kLetterYi + "')"),
            OCI_SUCCESS)
      << db->Error();
  // Both values are 4 characters long, so bytes decide the order: one letter and three blanks make
  // 5, four letters make 8. Rows from the cases above have a null c and stay out.
  EXPECT_EQ(db->Rows("SELECT c, LENGTH(c) FROM words WHERE c IS NOT NULL ORDER BY LENGTHB(c)"),
            (Rows{{kLetterYi + "   ", "4"}, {kLetterYi + kLetterYi + kLetterYi + kLetterYi, "4"}}));
  EXPECT_EQ(db->Exec("INSERT INTO words (c) VALUES ('" + kLetterYi + "abcd')"), OCI_ERROR);
}

TEST_F(TextSizes, DescribeGivesSizesInCharacters) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT v, c, '" + kTenLetters + "' AS literal FROM words");
  // Describing needs no rows: the table is empty here, and the sizes come from the columns and the
  // literal.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS)
      << db->Error();
  const ub2 expected[] = {10, 4, 10};
  for (ub4 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    void* param = nullptr;
    ASSERT_EQ(oci.ParamGet(stmt, OCI_HTYPE_STMT, db->err, &param, i + 1), OCI_SUCCESS);
    ub2 size = 0;
    oci.AttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, db->err);
    EXPECT_EQ(size, expected[i]);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_CHAR_SIZE, db->err);
    EXPECT_EQ(size, expected[i]);
  }
}

TEST_F(TextSizes, TruncationNeverSplitsACharacter) {
  ASSERT_EQ(db->Exec("INSERT INTO words (v) VALUES ('" + kTenLetters + "')"), OCI_SUCCESS) << db->Error();
  const OciApi& oci = Oci();
  struct Case {
    const char* name;
    ub2 type;
    // In bytes, the terminator of SQLT_STR included: 7 bytes leave 6 for text, so three whole
    // letters fit.
    sb4 size;
    std::string expected;  // the bytes before the terminator or the end
  };
  const Case cases[] = {
      // Five bytes of room for text: two letters, not two and a half.
      {"SQLT_STR of 6 bytes", SQLT_STR, 6, kTenLetters.substr(0, 4)},
      {"SQLT_STR of 7 bytes", SQLT_STR, 7, kTenLetters.substr(0, 6)},
      {"SQLT_CHR of 5 bytes", SQLT_CHR, 5, kTenLetters.substr(0, 4)},
      {"SQLT_AFC of 5 bytes, padded", SQLT_AFC, 5, kTenLetters.substr(0, 4) + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare("SELECT v FROM words");
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    char buffer[16];
    // The filler makes a missing terminator show: buffer[length] would still be '#'.
    std::memset(buffer, '#', sizeof buffer);
    sb2 indicator = 0;
    ub2 length = 0, code = 0;
    OCIDefine* define = nullptr;
    oci.DefineByPos(stmt, &define, db->err, 1, buffer, c.size, c.type, &indicator, &length, &code, OCI_DEFAULT);
    EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(code, 1406);
    EXPECT_EQ(indicator, 20) << "the indicator gives the whole value's length";
    // length counts the bytes put in the buffer: 4 for SQLT_STR of 6, without its terminator, but
    // 5 for SQLT_AFC, whose padding blank counts.
    EXPECT_EQ(std::string(buffer, length), c.expected);
    if (c.type == SQLT_STR) {
      EXPECT_EQ(buffer[length], '\0');
    }
  }
}

using Literals = OciTest;

TEST_F(Literals, NulInsideAStringIsPartOfTheText) {
  ASSERT_EQ(db->Exec("CREATE TABLE t (name VARCHAR2(10))"), OCI_SUCCESS) << db->Error();
  // The length must be given, or the string would end at the NUL. Five bytes: two quotes, a, NUL
  // and b.
  const std::string withNul("'a\0b'", 5);
  ASSERT_EQ(db->Exec("INSERT INTO t VALUES (" + withNul + ")"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO t VALUES ('a')"), OCI_SUCCESS) << db->Error();
  // A comparison that stopped at the NUL would match the plain 'a' row as well.
  EXPECT_EQ(db->Rows("SELECT LENGTH(name), RAWTOHEX(name) FROM t WHERE name = " + withNul),
            (Rows{{"3", "610062"}}));
  // The rest of the statement after the NUL counts too.
  EXPECT_EQ(db->Exec("DELETE FROM t WHERE name = " + withNul + " AND name IS NULL"), OCI_SUCCESS) << db->Error();
  // No name can equal the text and be null, so both rows stay; without the second condition one
  // would have gone.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM t"), (Rows{{"2"}}));
  EXPECT_EQ(db->Rows("SELECT LENGTH(" + withNul + " || 'c') FROM dual"), (Rows{{"4"}})) << db->Error();

  // A name cannot hold a NUL.
  const std::string badName("SELECT 1 AS \"a\0b\" FROM dual", 27);
  EXPECT_EQ(db->Exec(badName), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 911) << db->Error();
}

}  // namespace
