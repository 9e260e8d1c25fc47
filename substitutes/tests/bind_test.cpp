// Binding: every scalar external type into its column, NULL by indicator,
// binds by name and by position, array DML with skips, ROWIDs after a
// change and as binds, and the values a column refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "ocitest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the value's bytes in the machine's own order, so T must be trivially copyable. The size
// of T becomes the bind size, which is what tells the 1, 2, 4 and 8-byte integers apart under the
// same SQLT_INT.
template <class T>
Bytes Of(T value) {
  Bytes b(sizeof value);
  std::memcpy(b.data(), &value, sizeof value);
  return b;
}

// The zero byte is for the types that find their end by it. Without it the text ends where the
// bind size or the length place says.
Bytes Text(const char* text, bool terminate) {
  Bytes b(text, text + std::strlen(text));
  if (terminate) b.push_back(0);
  return b;
}

// Writes the low byte first, so 0x041A becomes 1A 04, and ends with a two-byte zero because a
// UTF-16 string is terminated by a whole unit.
Bytes Utf16(const wchar_t* text) {
  Bytes b;
  for (const wchar_t* p = text; *p; ++p) {
    b.push_back(static_cast<unsigned char>(*p & 0xFF));
    b.push_back(static_cast<unsigned char>(*p >> 8));
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

// A VARNUM puts its length in the first byte and the number's own bytes after it, in a fixed 22
// bytes. The three bytes of 12.25 become 3, C1, 0D, 1A and 18 zeros. At most 21 bytes fit behind
// the length.
Bytes Vnu(Bytes internal) {
  Bytes b(22, 0);
  b[0] = static_cast<unsigned char>(internal.size());
  std::memcpy(b.data() + 1, internal.data(), internal.size());
  return b;
}

// One value on its way into one column: the column's type, the external type and bytes given to
// the bind, and the text expected when the column is read back.
struct BindCase {
  const char* name;
  const char* column;
  ub2 dty;
  Bytes value;
  const char* expected;
  ub2 length = 0;      // the actual length given through the length place (0: none)
  // -1 makes the value NULL whatever the bytes hold; 0 means the bytes count.
  sb2 indicator = 0;
  // 0 leaves the bind's character set as it is, and the attribute is not set.
  ub2 charset = 0;
};

using Bind = OciTest;

// Every case creates its own one-column table, inserts through a single named bind and reads the
// row back as text, so a wrong conversion shows as a different string.
TEST_F(Bind, EveryScalarTypeReachesItsColumn) {
  OCIDate date{};
  date.OCIDateYYYY = 2024;
  date.OCIDateMM = 2;
  date.OCIDateDD = 29;
  // Hours, minutes and seconds. They are nonzero so that a lost time of day would be noticed.
  date.OCIDateTime = {14, 45, 7};
  // Some bytes need decoding. NUMBER bytes C1 0D 1A: the exponent C1 puts the first base-100 digit
  // at the units, and each digit is stored plus one, so 13 and 26 mean 12 and .25. In the 7-byte
  // DATE, century and year are stored plus 100 and the time parts plus one: 120, 124, 2, 29, 15,
  // 46, 8 is 2024-02-29 14:45:07. Length prefixes are little-endian, two bytes or four. A RAW is
  // read back as upper-case hex.
  const BindCase cases[] = {
      {"8-bit integer", "NUMBER", SQLT_INT, Of<int8_t>(-7), "-7"},
      {"16-bit integer", "NUMBER", SQLT_INT, Of<int16_t>(-30000), "-30000"},
      {"32-bit integer", "NUMBER", SQLT_INT, Of<int32_t>(2000000000), "2000000000"},
      {"64-bit integer", "NUMBER", SQLT_INT, Of<int64_t>(-9000000000000000000LL), "-9000000000000000000"},
      {"unsigned integer", "NUMBER", SQLT_UIN, Of<uint32_t>(4000000000u), "4000000000"},
      {"float", "NUMBER", SQLT_FLT, Of<float>(0.5f), ".5"},
      {"double", "NUMBER", SQLT_FLT, Of<double>(-1234.25), "-1234.25"},
      {"binary double", "NUMBER", SQLT_BDOUBLE, Of<double>(1e-3), ".001"},
      {"NUMBER bytes", "NUMBER", SQLT_NUM, {0xC1, 0x0D, 0x1A}, "12.25", 3},
      {"VARNUM", "NUMBER", SQLT_VNU, Vnu({0xC1, 0x0D, 0x1A}), "12.25"},
      {"numeric text", "NUMBER(5,1)", SQLT_STR, Text("42.26", true), "42.3"},
      {"zero-terminated text", "VARCHAR2(20)", SQLT_STR, Text("hello", true), "hello"},
      {"text with a length", "VARCHAR2(20)", SQLT_CHR, Text("hello world", false), "hello", 5},
      {"fixed character", "CHAR(5)", SQLT_AFC, Text("abc", false), "abc  "},
      {"zero-terminated fixed", "VARCHAR2(5)", SQLT_AVC, Text("xyz", true), "xyz"},
      {"text with a length word", "VARCHAR2(5)", SQLT_VCS, {3, 0, 'a', 'b', 'c'}, "abc"},
      {"text with a long length", "VARCHAR2(5)", SQLT_LVC, {2, 0, 0, 0, 'o', 'k'}, "ok"},
      {"LONG", "LONG", SQLT_LNG, Text("long text", false), "long text"},
      {"UTF-8 Cyrillic", "VARCHAR2(20)", SQLT_STR, Text("\xD0\x9B\xD1\x8C\xD0\xB2\xD1\x96\xD0\xB2", true),
       "\xD0\x9B\xD1\x8C\xD0\xB2\xD1\x96\xD0\xB2"},
      {"UTF-16 text", "VARCHAR2(20)", SQLT_STR, Utf16(L"\x041A\x0438\x0457\x0432"),
       "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2", 0, 0, OCI_UTF16ID},
      {"Windows-1251 text", "VARCHAR2(20)", SQLT_STR, Text("\xCA\xE8\xBF\xE2", true), "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2",
       0, 0, 171},
      {"7-byte DATE", "DATE", SQLT_DAT, {120, 124, 2, 29, 15, 46, 8}, "2024-02-29 14:45:07"},
      {"OCIDate", "DATE", SQLT_ODT, Of(date), "2024-02-29 14:45:07"},
      {"date text in the session format", "DATE", SQLT_STR, Text("29-FEB-24", true), "2024-02-29 00:00:00"},
      {"RAW", "RAW(8)", SQLT_BIN, {0xDE, 0xAD, 0xBE, 0xEF}, "DEADBEEF"},
      {"LONG RAW", "LONG RAW", SQLT_LBI, {0x00, 0x01, 0x02}, "000102"},
      {"RAW with a length word", "RAW(8)", SQLT_VBI, {2, 0, 0xAB, 0xCD}, "ABCD"},
      {"RAW with a long length", "RAW(8)", SQLT_LVB, {2, 0, 0, 0, 0x01, 0xFF}, "01FF"},
      {"hex text into RAW", "RAW(8)", SQLT_STR, Text("c0ffee", true), "C0FFEE"},
      {"NULL by indicator", "NUMBER", SQLT_INT, Of<int32_t>(5), "<null>", 0, -1},
      {"empty text is NULL", "VARCHAR2(5)", SQLT_STR, Text("", true), "<null>"},
  };
  const OciApi& oci = Oci();
  int n = 0;
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table per case keeps rows and column types apart, so each query below must find
    // exactly one row.
    std::string table = "b" + std::to_string(++n);
    ASSERT_EQ(db->Exec("CREATE TABLE " + table + " (v " + c.column + ")"), OCI_SUCCESS) << db->Error();
    OCIStmt* stmt = db->Prepare("INSERT INTO " + table + " (v) VALUES (:v)");
    // OCI keeps the addresses given to the bind and reads them at execute, so value, indicator and
    // length must stay alive and in place until StmtExecute returns.
    Bytes value = c.value;
    sb2 indicator = c.indicator;
    ub2 length = c.length;
    OCIBind* bind = nullptr;
    // The bind size is the whole buffer. The length place is passed only when a case sets one, as
    // with "hello world", where 5 of the 11 bytes are used.
    ASSERT_EQ(oci.BindByName(stmt, &bind, db->err, reinterpret_cast<const OraText*>(":v"), 2, value.data(),
                             static_cast<sb4>(value.size()), c.dty, &indicator, c.length ? &length : nullptr, nullptr,
                             0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << db->Error();
    // Has to come after the bind, which creates the handle, and before the execute, which converts
    // the text.
    if (c.charset) {
      ub2 charset = c.charset;
      ASSERT_EQ(oci.AttrSet(bind, OCI_HTYPE_BIND, &charset, 0, OCI_ATTR_CHARSET_ID, db->err), OCI_SUCCESS);
    }
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // A DATE is read with an explicit format because the session format, seen in the 29-FEB-24
    // case, shows neither the time nor the full year.
    std::string select = std::string(c.column) == "DATE" ? "SELECT TO_CHAR(v, 'YYYY-MM-DD HH24:MI:SS') FROM "
                                                          : "SELECT v FROM ";
    auto rows = db->Rows(select + table);
    // Stops the test here if the row is absent, since the next line indexes it.
    ASSERT_EQ(rows.size(), 1u) << db->Error();
    EXPECT_EQ(rows[0][0], c.expected);
  }
}

// Each statement breaks one rule of the table. The test checks the error and, at the end, that the
// single starting row is unchanged.
TEST_F(Bind, ValuesAColumnRefusesLeaveNothingBehind) {
  ASSERT_EQ(db->Exec("CREATE TABLE strict (id NUMBER(3) PRIMARY KEY, code VARCHAR2(4) NOT NULL, amount NUMBER(5,2), "
                     "day DATE, CONSTRAINT strict_code_ck CHECK (code <> 'BAD'))"),
            OCI_SUCCESS)
      << db->Error();
  // The row that the duplicate key collides with and that the update to NULL tries to change.
  ASSERT_EQ(db->Exec("INSERT INTO strict VALUES (1, 'A', 1, NULL)"), OCI_SUCCESS);
  struct Refused {
    const char* name;
    const char* sql;
    sb4 code;
    // Null where only the code is compared.
    const char* message;
  };
  // The limits are worked to the edge: 1000 has four digits for NUMBER(3), and 999.999 fits
  // NUMBER(5,2) only until it is rounded to 1000.00, which needs six digits. The primary key has
  // no name in the CREATE TABLE, so its message carries a generated one.
  const Refused cases[] = {
      {"duplicate key", "INSERT INTO strict VALUES (1, 'B', 1, NULL)", 1, "ORA-00001: unique constraint (TEST.SYS_C0000001) violated"},
      {"missing value", "INSERT INTO strict (id) VALUES (2)", 1400, "ORA-01400: cannot insert NULL into (\"TEST\".\"STRICT\".\"CODE\")"},
      {"update to NULL", "UPDATE strict SET code = NULL", 1407, "ORA-01407: cannot update (\"TEST\".\"STRICT\".\"CODE\") to NULL"},
      {"text too long", "INSERT INTO strict VALUES (3, 'TOOLONG', 1, NULL)", 1401, nullptr},
      {"too many digits", "INSERT INTO strict VALUES (1000, 'C', 1, NULL)", 1438, nullptr},
      {"too many digits after rounding", "INSERT INTO strict VALUES (4, 'C', 999.999, NULL)", 1438, nullptr},
      {"not a number", "INSERT INTO strict VALUES (5, 'C', 'abc', NULL)", 1722, nullptr},
      {"not a date", "INSERT INTO strict VALUES (6, 'C', 1, 'yesterday')", 1858, nullptr},
      {"a number for a date", "INSERT INTO strict VALUES (7, 'C', 1, 5)", 932, nullptr},
      {"check constraint", "INSERT INTO strict VALUES (8, 'BAD', 1, NULL)", 2290, "ORA-02290: check constraint (TEST.STRICT_CODE_CK) violated"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
    if (c.message) {
      EXPECT_EQ(db->Error(), c.message);
    }
  }
  // Reading the row once after all cases covers both kinds of damage: an insert that slipped
  // through would add a row, and the update would have changed the code.
  EXPECT_EQ(db->Rows("SELECT id, code, amount FROM strict"), (std::vector<std::vector<std::string>>{{"1", "A", "1"}}));
}

TEST_F(Bind, ArraysPositionsAndRowids) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE parts (id NUMBER(4) PRIMARY KEY, name VARCHAR2(10))"), OCI_SUCCESS);
  // Values and indicators lie side by side in one struct, so the distance from one row's field to
  // the next is sizeof(Row). The name has room for the column's 10 characters and a terminator.
  struct Row {
    int32_t id;
    char name[11];
    sb2 idIndicator;
    sb2 nameIndicator;
  };
  // The second name is NULL through its indicator, -1.
  Row rows[3] = {{1, "bolt", 0, 0}, {2, "", 0, -1}, {3, "nut", 0, 0}};
  OCIStmt* insert = db->Prepare("INSERT INTO parts VALUES (:1, :2)");
  OCIBind* b1 = nullptr;
  OCIBind* b2 = nullptr;
  // Both binds point at the first row only. The skips set below lead to the other rows.
  ASSERT_EQ(oci.BindByPos(insert, &b1, db->err, 1, &rows[0].id, 4, SQLT_INT, &rows[0].idIndicator, nullptr, nullptr, 0,
                          nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(oci.BindByPos(insert, &b2, db->err, 2, rows[0].name, 11, SQLT_STR, &rows[0].nameIndicator, nullptr, nullptr,
                          0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // The value and the indicator both advance by a whole Row. The last two skips are 0 because no
  // length or return code arrays were bound.
  oci.BindArrayOfStruct(b1, db->err, sizeof(Row), sizeof(Row), 0, 0);
  oci.BindArrayOfStruct(b2, db->err, sizeof(Row), sizeof(Row), 0, 0);
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  ub4 count = 0;
  oci.AttrGet(insert, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
  // The row count covers the whole array, not the last iteration.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(db->Rows("SELECT id, NVL(name, '-') FROM parts ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"1", "bolt"}, {"2", "-"}, {"3", "nut"}}));

  // A failure in the middle of an array undoes the whole execute.
  rows[0].id = 10;
  // Collides with the row already stored, after id 10 has gone in and before id 11 is tried. The
  // binds still point at this array, so changing it is enough and nothing is bound again.
  rows[1].id = 2;
  rows[2].id = 11;
  EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1);
  // Still the three original rows, so id 10 was taken back too.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM parts"), (std::vector<std::vector<std::string>>{{"3"}}));
  // Row offsets start the array further in.
  EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 2, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();

  // The ROWID of the changed row, as text and as a descriptor bind.
  OCIStmt* update = db->Prepare("UPDATE parts SET name = 'washer' WHERE id = 3");
  ASSERT_EQ(oci.StmtExecute(db->svc, update, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  void* rowid = nullptr;
  ASSERT_EQ(oci.DescriptorAlloc(db->env, &rowid, OCI_DTYPE_ROWID, 0, nullptr), OCI_SUCCESS);
  // The descriptor itself is the destination, not the address of the pointer to it.
  ASSERT_EQ(oci.AttrGet(update, OCI_HTYPE_STMT, rowid, nullptr, OCI_ATTR_ROWID, db->err), OCI_SUCCESS);
  char text[32] = {};
  // Goes in as the buffer's capacity and comes back as the length of the text, 18 characters for a
  // ROWID.
  ub2 length = sizeof text;
  ASSERT_EQ(oci.RowidToChar(static_cast<OCIRowid*>(rowid), reinterpret_cast<OraText*>(text), &length, db->err),
            OCI_SUCCESS);
  EXPECT_EQ(length, 18);
  auto byText = db->Rows(std::string("SELECT name FROM parts WHERE ROWID = '") + text + "'");
  EXPECT_EQ(byText, (std::vector<std::vector<std::string>>{{"washer"}}));
  EXPECT_EQ(db->Rows("SELECT ROWID FROM parts WHERE id = 3"), (std::vector<std::vector<std::string>>{{text}}));
  OCIStmt* byDescriptor = db->Prepare("DELETE FROM parts WHERE ROWID = :r");
  OCIBind* rb = nullptr;
  // Here the bind takes the address of the descriptor pointer and the size of a pointer, unlike
  // the AttrGet above.
  ASSERT_EQ(oci.BindByName(byDescriptor, &rb, db->err, reinterpret_cast<const OraText*>(":r"), 2, &rowid, sizeof rowid,
                           SQLT_RDD, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(oci.StmtExecute(db->svc, byDescriptor, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  oci.AttrGet(byDescriptor, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
  EXPECT_EQ(count, 1u);
  // A statement that changed nothing has no ROWID.
  OCIStmt* none = db->Prepare("UPDATE parts SET name = 'x' WHERE id = 99");
  ASSERT_EQ(oci.StmtExecute(db->svc, none, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // Reports no data rather than an error, and uses the descriptor once more, which is why it is
  // freed only afterwards.
  EXPECT_EQ(oci.AttrGet(none, OCI_HTYPE_STMT, rowid, nullptr, OCI_ATTR_ROWID, db->err), OCI_NO_DATA);
  oci.DescriptorFree(rowid, OCI_DTYPE_ROWID);
}

TEST_F(Bind, PlaceholderMistakesAreRefused) {
  const OciApi& oci = Oci();
  // Three positions but two names: :a occurs twice. The calls below depend on both counts.
  OCIStmt* stmt = db->Prepare("SELECT :a, :b, :a FROM dual");
  int32_t v = 1;
  OCIBind* b = nullptr;
  EXPECT_EQ(oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":c"), 2, &v, 4, SQLT_INT, nullptr,
                           nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1036);
  // Position 4 is one past the last placeholder.
  EXPECT_EQ(oci.BindByPos(stmt, &b, db->err, 4, &v, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1036);
  b = nullptr;
  // The name is given without its colon and in upper case, and one bind serves both occurrences of
  // :a. The next execute then fails only because :b has no value.
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>("A"), 1, &v, 4, SQLT_INT, nullptr, nullptr, nullptr,
                 0, nullptr, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1008);
  // Fills its three bytes with no terminator. The bind accepts it, and the fault is found at
  // execute, when the value is read.
  char unterminated[3] = {'a', 'b', 'c'};
  OCIBind* b2 = nullptr;
  oci.BindByName(stmt, &b2, db->err, reinterpret_cast<const OraText*>(":B"), 2, unterminated, 3, SQLT_STR, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  // The error has moved on from 1008, which shows that all placeholders now count as bound.
  EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1480);
  ub2 unknownCharset = 4242;
  EXPECT_EQ(oci.AttrSet(b2, OCI_HTYPE_BIND, &unknownCharset, 0, OCI_ATTR_CHARSET_ID, db->err), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 12715);
  // Binds the same placeholder again through the existing handle, this time with an external type
  // that is refused at the bind itself.
  EXPECT_EQ(oci.BindByName(stmt, &b2, db->err, reinterpret_cast<const OraText*>(":B"), 2, &v, 4, 250, nullptr, nullptr,
                           nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 3115);
}

}  // namespace
