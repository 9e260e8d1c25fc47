// Fetching: array fetches into record buffers with skips, the cumulative
// row count and OCI_NO_DATA with a partial block, indicators, lengths and
// return codes, truncation, NULL without indicator, and dynamic fetches of
// LONG values in pieces.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ocitest.h"

namespace {

// The table items holds ten rows that follow from their number i: id i, price i.5, a date on day i
// of January 2024, and a name that is NULL for 4 and 8. The inserts are not committed, so the
// tests read them through db's own session.
class Fetch : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE items (id NUMBER(4), name VARCHAR2(12), price NUMBER(8,2), made DATE)"),
              OCI_SUCCESS)
        << db->Error();
    // Row 3 becomes (3, 'item 3', 3.5, 2024-01-03) and row 4 has NULL for its name. The added "0"
    // pads days 1 to 9 to the two digits of the date format.
    for (int i = 1; i <= 10; ++i) {
      std::string sql = "INSERT INTO items VALUES (" + std::to_string(i) + ", " +
                        (i % 4 == 0 ? std::string("NULL") : "'item " + std::to_string(i) + "'") + ", " +
                        std::to_string(i) + ".5, TO_DATE('2024-01-" + (i < 10 ? "0" : "") + std::to_string(i) +
                        "', 'YYYY-MM-DD'))";
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
    }
  }
};

// A record as a row cache lays it out: values, then one indicator per column.
struct Record {
  int32_t id;
  // The define offers 12 bytes, the width of the column, so the thirteenth is never part of a
  // value.
  char name[13];
  double price;
  ub1 made[7];
  // SQLT_CHR text has no terminator, so this length is the only mark of where the name ends.
  ub2 nameLength;
  sb2 indicators[4];
};

// Ten rows are read in blocks of four straight into an array of records. The test follows the
// running row count and the status across the full, partial and empty blocks.
TEST_F(Fetch, BlocksOfRowsIntoRecordsWithSkips) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT id, name, price, made FROM items ORDER BY id");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  Record block[4];
  std::memset(block, 0x7F, sizeof block);
  // Row r of a value lies at the address given to the define plus r times this skip, so one
  // record's size carries every field to the same field of the next record.
  const ub4 skip = sizeof(Record);
  OCIDefine* d[4] = {};
  // All addresses point into block[0]; the skips set below lead to the other records.
  oci.DefineByPos(stmt, &d[0], db->err, 1, &block[0].id, 4, SQLT_INT, &block[0].indicators[0], nullptr, nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d[1], db->err, 2, block[0].name, 12, SQLT_CHR, &block[0].indicators[1], &block[0].nameLength,
                  nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d[2], db->err, 3, &block[0].price, 8, SQLT_FLT, &block[0].indicators[2], nullptr, nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d[3], db->err, 4, block[0].made, 7, SQLT_DAT, &block[0].indicators[3], nullptr, nullptr, OCI_DEFAULT);
  // The skips are for value, indicator, length and return code, in that order. The last is 0
  // because no return codes are defined.
  for (OCIDefine* def : d) ASSERT_EQ(oci.DefineArrayOfStruct(def, db->err, skip, skip, skip, 0), OCI_SUCCESS);

  struct Step {
    const char* name;
    sword status;
    ub4 rowCount;
    int firstId;
    int rows;
  };
  // OCI_NO_DATA does not mean an empty block. The third fetch returns it with two rows delivered,
  // which a caller learns from the row count: 10 now less 8 before. Only the fourth fetch delivers
  // nothing, and the count stays at 10.
  const Step steps[] = {{"first block", OCI_SUCCESS, 4, 1, 4},
                        {"second block", OCI_SUCCESS, 8, 5, 4},
                        {"partial last block", OCI_NO_DATA, 10, 9, 2},
                        {"after the end", OCI_NO_DATA, 10, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The block is filled anew before each fetch, so rows left from the previous block cannot pass
    // for delivered ones.
    std::memset(block, 0x7F, sizeof block);
    EXPECT_EQ(oci.StmtFetch(stmt, db->err, 4, OCI_FETCH_NEXT, OCI_DEFAULT), s.status);
    ub4 count = 0;
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
    EXPECT_EQ(count, s.rowCount);
    for (int r = 0; r < s.rows; ++r) {
      int id = s.firstId + r;
      const Record& rec = block[r];
      EXPECT_EQ(rec.id, id);
      EXPECT_EQ(rec.indicators[0], 0);
      EXPECT_EQ(rec.price, id + 0.5);
      // Byte 3 of a DATE is the day of the month, which the fixture made equal to the id.
      EXPECT_EQ(rec.made[3], id);
      // For a NULL name only the indicator is checked; the text bytes carry no meaning then.
      if (id % 4 == 0) {
        EXPECT_EQ(rec.indicators[1], -1);
      } else {
        std::string expected = "item " + std::to_string(id);
        EXPECT_EQ(rec.indicators[1], 0);
        EXPECT_EQ(rec.nameLength, expected.size());
        EXPECT_EQ(std::string(rec.name, rec.nameLength), expected);
      }
    }
    // Rows the fetch did not deliver are left alone.
    if (s.rows < 4) {
      // The first record after the delivered ones still has the fill pattern. The condition above
      // keeps the index inside the block, as a full one has no such record.
      EXPECT_EQ(block[s.rows].id, 0x7F7F7F7F);
    }
  }
}

// Each arm of a compound query gives its rows from its own values: a block
// that spans the arms holds every row whole, with the plain forms and the
// converted ones (a NULL, a number kept as text, a date asked for as text)
// side by side.
TEST_F(Fetch, ABlockSpanningTheArmsOfACompoundQuery) {
  const OciApi& oci = Oci();
  // In the second arm, id 9 becomes 109, its price 9.5 doubles to 19 and its first date moves from
  // the 9th to the 10th. The third arm puts the text '7' in a column that the other arms fill with
  // numbers.
  OCIStmt* stmt = db->Prepare(
      "SELECT id, name, price, made, made FROM items WHERE id <= 2 "
      "UNION ALL SELECT 100 + id, 'other ' || id, price * 2, made + 1, made FROM items WHERE id >= 9 "
      "UNION ALL SELECT '7', NULL, 0.25, made, made FROM items WHERE id = 5 "
      "UNION ALL SELECT id, name, price, made, made FROM items WHERE id = 3");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Eight places for six rows make a single fetch cross all four arms and also meet the end, hence
  // OCI_NO_DATA.
  constexpr int kBlock = 8;
  // One array per column this time. No skips are set, so each value follows the last at the size
  // given to its define, such as 13 bytes for a name.
  int32_t ids[kBlock];
  char names[kBlock][13];
  double prices[kBlock];
  ub1 days[kBlock][7];
  char dayTexts[kBlock][12];
  sb2 indicators[5][kBlock];
  // The fill marks indicators that no row has written, for the check after the loop.
  std::memset(indicators, 0x7F, sizeof indicators);
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 1, ids, 4, SQLT_INT, indicators[0], nullptr, nullptr, OCI_DEFAULT);
  // A null handle makes the next call set up a define of its own instead of changing the previous
  // one.
  d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 2, names, 13, SQLT_STR, indicators[1], nullptr, nullptr, OCI_DEFAULT);
  d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 3, prices, 8, SQLT_FLT, indicators[2], nullptr, nullptr, OCI_DEFAULT);
  d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 4, days, 7, SQLT_DAT, indicators[3], nullptr, nullptr, OCI_DEFAULT);
  d = nullptr;
  // Column 5 is the unshifted date asked for as text, while column 4 delivers DATE bytes, so both
  // forms are converted side by side in one row.
  oci.DefineByPos(stmt, &d, db->err, 5, dayTexts, 12, SQLT_STR, indicators[4], nullptr, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtFetch(stmt, db->err, kBlock, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA) << db->Error();
  struct Row {
    const char* name;
    int32_t id;
    const char* text;  // nullptr for NULL
    double price;
    int day;
    const char* dayText;
  };
  const Row rows[] = {
      {"first arm, first row", 1, "item 1", 1.5, 1, "01-JAN-24"},
      {"first arm, last row", 2, "item 2", 2.5, 2, "02-JAN-24"},
      {"second arm, computed values", 109, "other 9", 19, 10, "09-JAN-24"},
      {"second arm, last row", 110, "other 10", 21, 11, "10-JAN-24"},
      {"third arm, number kept as text and NULL", 7, nullptr, 0.25, 5, "05-JAN-24"},
      {"fourth arm, the first arm's shape again", 3, "item 3", 3.5, 3, "03-JAN-24"},
  };
  for (size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ids[r], row.id);
    if (row.text) {
      EXPECT_EQ(indicators[1][r], 0);
      EXPECT_STREQ(names[r], row.text);
    } else {
      EXPECT_EQ(indicators[1][r], -1);
    }
    EXPECT_EQ(prices[r], row.price);
    // Century and year are stored with 100 added: 2024 is 20 + 100 = 120 and 24 + 100 = 124,
    // followed by the month and the day.
    EXPECT_EQ((std::array<ub1, 4>{days[r][0], days[r][1], days[r][2], days[r][3]}),
              (std::array<ub1, 4>{120, 124, 1, static_cast<ub1>(row.day)}));
    EXPECT_STREQ(dayTexts[r], row.dayText);
    // Column 2 is left out because it is NULL in the third arm and was checked above.
    for (int c : {0, 2, 3, 4}) EXPECT_EQ(indicators[c][r], 0) << "column " << c + 1;
  }
  EXPECT_EQ(indicators[0][std::size(rows)], 0x7F7F) << "no row past the last";
}

// Covers a text that is cut, a NULL with no indicator to report it, a cancelled cursor, a fetch
// without an execute, and rows delivered by the execute itself.
TEST_F(Fetch, TruncationNullsAndCancel) {
  const OciApi& oci = Oci();
  // Row 3 has the six-letter name 'item 3' for the truncation, and row 4 has the NULL.
  OCIStmt* stmt = db->Prepare("SELECT name, id FROM items WHERE id IN (3, 4) ORDER BY id");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // Room for three characters and the terminator, so 'item 3' arrives as "ite".
  char name[4];
  sb2 indicator = 0;
  ub2 length = 0, code = 0;
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 1, name, sizeof name, SQLT_STR, &indicator, &length, &code, OCI_DEFAULT);
  // Truncation still delivers the row. The call as a whole reports 24345, while the column's own
  // return code is 1406.
  EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->ErrorCode(), 24345);
  EXPECT_STREQ(name, "ite");
  EXPECT_EQ(indicator, 6) << "the indicator holds the full length";
  EXPECT_EQ(code, 1406);
  // Row 4 has a NULL name: without an indicator that is ORA-01405.
  OCIDefine* d2 = nullptr;
  // Defining position 1 again replaces the earlier define for the next fetch, this time without an
  // indicator.
  oci.DefineByPos(stmt, &d2, db->err, 1, name, sizeof name, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1405);

  OCIStmt* again = db->Prepare("SELECT id FROM items");
  ASSERT_EQ(oci.StmtExecute(db->svc, again, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  int32_t id = 0;
  OCIDefine* d3 = nullptr;
  oci.DefineByPos(again, &d3, db->err, 1, &id, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtFetch(again, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
  // A fetch of no rows cancels the cursor.
  EXPECT_EQ(oci.StmtFetch(again, db->err, 0, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
  // Only one of the ten rows had been read, so OCI_NO_DATA comes from the cancel and not from the
  // end of the data.
  EXPECT_EQ(oci.StmtFetch(again, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  // A statement that was never executed cannot be fetched.
  OCIStmt* never = db->Prepare("SELECT id FROM items");
  EXPECT_EQ(oci.StmtFetch(never, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24338);
  // An execute with iterations fetches at once.
  OCIStmt* prefetch = db->Prepare("SELECT id FROM items ORDER BY id");
  int32_t ids[3] = {};
  OCIDefine* d4 = nullptr;
  // Here the define must come before the execute, because the execute writes rows into ids at
  // once.
  oci.DefineByPos(prefetch, &d4, db->err, 1, ids, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtExecute(db->svc, prefetch, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // Three iterations fetched three rows in order of id, so the last place holds 3.
  EXPECT_EQ(ids[2], 3);
}

// Each value lands with its indicator, length and return code as the
// general conversion writes them, on both sides of the edges of the common
// forms (a text that just fits or just does not, NULL, a date asked for as
// text, a number kept as text, an integer too wide for its place).
TEST_F(Fetch, ValuesAtTheEdgesOfThePlainForms) {
  // Every case fetches a single value through a single define and compares all that the fetch
  // writes. The lengths and codes are spelled out per case so that a shortcut for common forms
  // cannot differ unnoticed from the general conversion.
  const OciApi& oci = Oci();
  struct Case {
    const char* what;
    const char* sql;
    ub2 type;
    // The room offered to the library, not the size of the buffer, which is 32 bytes for every
    // case.
    sb4 size;
    sword status;
    sb4 error;
    sb2 indicator;
    ub2 length;
    ub2 code;
    std::string shown;  // the value as Shown gives it
  };
  // 'item 3' needs seven bytes with its terminator. With six, five letters arrive: the length says
  // 5, the indicator gives the full 6 and the return code is 1406.
  const Case cases[] = {
      {"text that fits with its terminator", "SELECT name FROM items WHERE id = 3", SQLT_STR, 7, OCI_SUCCESS, 0, 0, 6,
       0, "item 3"},
      {"text one byte too long", "SELECT name FROM items WHERE id = 3", SQLT_STR, 6, OCI_SUCCESS_WITH_INFO, 24345, 6,
       5, 1406, "item "},
      {"NULL text", "SELECT name FROM items WHERE id = 4", SQLT_STR, 13, OCI_SUCCESS, 0, -1, 0, 0, ""},
      {"date asked for as text", "SELECT made FROM items WHERE id = 3", SQLT_STR, 30, OCI_SUCCESS, 0, 0, 9, 0,
       "03-JAN-24"},
      {"date", "SELECT made FROM items WHERE id = 3", SQLT_DAT, 7, OCI_SUCCESS, 0, 0, 7, 0, "120 124 1 3 1 1 1"},
      {"NULL date", "SELECT NULL FROM items WHERE id = 3", SQLT_DAT, 7, OCI_SUCCESS, 0, -1, 0, 0, "0 0 0 0 0 0 0"},
      {"integer", "SELECT id FROM items WHERE id = 3", SQLT_INT, 4, OCI_SUCCESS, 0, 0, 4, 0, "3"},
      {"integer too wide for four bytes", "SELECT 3000000000 FROM dual", SQLT_INT, 4, OCI_ERROR, 1455, 0, 0, 0, "0"},
      {"number kept as text into an integer", "SELECT '42' FROM dual", SQLT_INT, 4, OCI_SUCCESS, 0, 0, 4, 0, "42"},
      {"integer into a float", "SELECT id FROM items WHERE id = 3", SQLT_FLT, 8, OCI_SUCCESS, 0, 0, 8, 0, "3"},
      {"fraction into a float", "SELECT price FROM items WHERE id = 3", SQLT_FLT, 8, OCI_SUCCESS, 0, 0, 8, 0, "3.5"},
      {"number kept as text into a float", "SELECT '2.25' FROM dual", SQLT_FLT, 8, OCI_SUCCESS, 0, 0, 8, 0, "2.25"},
  };
  // Turns the fetched bytes into text so that one string comparison serves every type.
  auto shown = [](ub2 type, const unsigned char* value, ub2 length) {
    switch (type) {
      case SQLT_STR: return std::string(reinterpret_cast<const char*>(value));
      case SQLT_INT: {
        int32_t v;
        // The buffer is plain bytes with no promise of alignment for a wider type, so the value is
        // copied out and not read through a cast pointer.
        std::memcpy(&v, value, sizeof v);
        return std::to_string(v);
      }
      case SQLT_FLT: {
        double v;
        std::memcpy(&v, value, sizeof v);
        char text[32];
        // The %g form drops trailing zeros, so 3.0 shows as "3" and 3.5 as "3.5".
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
      }
      // What remains is SQLT_DAT, shown as its seven bytes in decimal with spaces between.
      default: {
        std::string text;
        for (int i = 0; i < 7; ++i) text += (i ? " " : "") + std::to_string(value[i]);
        return text;
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OCIStmt* stmt = db->Prepare(c.sql);
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // Zeroed for each case, so no value from the case before can show through, and the NULL cases
    // have a known content to compare.
    unsigned char value[32] = {};
    sb2 indicator = 0;
    ub2 length = 0, code = 0;
    OCIDefine* d = nullptr;
    oci.DefineByPos(stmt, &d, db->err, 1, value, c.size, c.type, &indicator, &length, &code, OCI_DEFAULT);
    EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), c.status);
    if (c.error) { EXPECT_EQ(db->ErrorCode(), c.error); }
    // After a failed fetch only the status and error number are compared. The remaining fields of
    // such a case are not used.
    if (c.status == OCI_ERROR) continue;
    EXPECT_EQ(indicator, c.indicator);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(shown(c.type, value, length), c.shown);
  }
}

// Texts are moved by words: every length around the word sizes, and
// multi-byte ones, arrive whole, with their terminator and length, and no
// byte of the row's place past the terminator changes.
TEST_F(Fetch, TextsOfEveryShortLengthArriveWholeAndNoFurther) {
  // Checks each text from four sides: its bytes, its terminator, its length and the untouched
  // bytes behind it, in one array fetch of all rows.
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE texts (k NUMBER(3), t VARCHAR2(80))"), OCI_SUCCESS) << db->Error();
  std::vector<std::string> texts;
  // The longest text, 70 bytes, takes 71 with its terminator and so fits the 72 bytes of room;
  // nothing is truncated here.
  for (size_t n = 1; n <= 70; ++n) {
    std::string text;
    // The step of 7 has no common factor with 26, so any 26 letters in a row all differ, and n
    // shifts the start. For n = 1 the text would begin 'b', for n = 2 it is "cj". A word copied to
    // the wrong place therefore shows.
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + (i * 7 + n) % 26);
    texts.push_back(text);
  }
  texts.push_back("\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2");                      // 4 letters of 2 bytes
  // Five letters of 2 bytes, one character of 3 and three single bytes make 16; the text before it
  // has 8.
  texts.push_back("\xD2\x90\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xBA \xE2\x80\x94 x");  // 2 and 3 bytes, spaces
  // The number k doubles as the sort key, so place k of the fetch belongs to texts[k].
  for (size_t k = 0; k < texts.size(); ++k)
    ASSERT_EQ(db->Exec("INSERT INTO texts VALUES (" + std::to_string(k) + ", '" + texts[k] + "')"), OCI_SUCCESS)
        << db->Error();

  OCIStmt* stmt = db->Prepare("SELECT t FROM texts ORDER BY k");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Places lie 80 bytes apart but offer only 72, which leaves 8 bytes between rows that no copy
  // may touch. There are 80 places for 72 texts, so the fetch also runs into the end.
  constexpr size_t kRoom = 72, kStep = 80, kRows = 80;
  std::vector<char> places(kRows * kStep, 0x7F);
  ub2 lengths[kRows] = {};
  sb2 indicators[kRows] = {};
  OCIDefine* d = nullptr;
  ASSERT_EQ(oci.DefineByPos(stmt, &d, db->err, 1, places.data(), kRoom, SQLT_STR, indicators, lengths, nullptr,
                            OCI_DEFAULT),
            OCI_SUCCESS);
  // Values advance by the wide step, while indicators and lengths lie in dense arrays and advance
  // by their own size.
  ASSERT_EQ(oci.DefineArrayOfStruct(d, db->err, kStep, sizeof(sb2), sizeof(ub2), 0), OCI_SUCCESS);
  EXPECT_EQ(oci.StmtFetch(stmt, db->err, kRows, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA) << db->Error();
  for (size_t k = 0; k < texts.size(); ++k) {
    const std::string& text = texts[k];
    SCOPED_TRACE("a text of " + std::to_string(text.size()) + " bytes");
    const char* place = &places[k * kStep];
    EXPECT_EQ(std::string(place, text.size()), text);
    EXPECT_EQ(place[text.size()], '\0');
    EXPECT_EQ(lengths[k], text.size());
    EXPECT_EQ(indicators[k], 0);
    // Everything from the terminator to the next row's place must still be the fill. For the
    // 70-byte text that is 80 - 70 - 1 = 9 bytes.
    EXPECT_EQ(std::string(place + text.size() + 1, kStep - text.size() - 1), std::string(kStep - text.size() - 1, 0x7F));
  }
  EXPECT_EQ(places[texts.size() * kStep], 0x7F) << "no row past the last";
}

// DATE values of the stored form come as their seven bytes, through the
// quick reading and the checked one alike: the first and last days the
// calendar holds, month ends and leap days, midnight and the last second,
// a year before Christ. The byte after each row's seven stays untouched.
TEST_F(Fetch, DatesAtTheEdgesOfTheCalendarAndTheClock) {
  // Stores each date through TO_DATE, reads all of them back in one array fetch and compares the
  // raw bytes with those worked out by hand.
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE days (k NUMBER(3), d DATE)"), OCI_SUCCESS) << db->Error();
  struct Case {
    const char* name;
    const char* text;  // SYYYY-MM-DD HH24:MI:SS
    // Century and year have 100 added, hours, minutes and seconds have 1 added, month and day are
    // plain. So 1999-04-30 09:05:01 is 119 199 4 30 10 6 2. Before Christ the parts are
    // subtracted: -4712 gives 100 - 47 = 53 and 100 - 12 = 88.
    std::array<ub1, 7> bytes;
  };
  const Case cases[] = {
      {"first day of the era at midnight", "0001-01-01 00:00:00", {100, 101, 1, 1, 1, 1, 1}},
      {"last second the calendar holds", "9999-12-31 23:59:59", {199, 199, 12, 31, 24, 60, 60}},
      {"28th of a month, mid-day", "2023-02-28 12:30:45", {120, 123, 2, 28, 13, 31, 46}},
      {"leap day", "2024-02-29 00:00:00", {120, 124, 2, 29, 1, 1, 1}},
      {"leap day of a 400th year", "2000-02-29 23:59:59", {120, 100, 2, 29, 24, 60, 60}},
      {"30th of a short month", "1999-04-30 09:05:01", {119, 199, 4, 30, 10, 6, 2}},
      {"31st of December", "2024-12-31 00:00:01", {120, 124, 12, 31, 1, 1, 2}},
      {"year before Christ", "-4712-01-01 00:00:00", {53, 88, 1, 1, 1, 1, 1}},
      {"first of a month, last minute", "1900-03-01 23:59:00", {119, 100, 3, 1, 24, 60, 1}},
  };
  const size_t count = std::size(cases);
  // The case's index is stored as the sort key, so row k of the fetch can be compared with
  // cases[k].
  for (size_t k = 0; k < count; ++k)
    ASSERT_EQ(db->Exec("INSERT INTO days VALUES (" + std::to_string(k) + ", TO_DATE('" + cases[k].text +
                       "', 'SYYYY-MM-DD HH24:MI:SS'))"),
              OCI_SUCCESS)
        << cases[k].name << ": " << db->Error();
  OCIStmt* stmt = db->Prepare("SELECT d FROM days ORDER BY k");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Seven bytes of date and one spare, which shows whether a copy wrote eight bytes at once.
  constexpr size_t kStep = 8;
  std::vector<ub1> places(16 * kStep, 0x7F);
  ub2 lengths[16] = {};
  OCIDefine* d = nullptr;
  // No indicator is passed, which is allowed because no row holds a NULL; its skip below is 0
  // accordingly.
  ASSERT_EQ(oci.DefineByPos(stmt, &d, db->err, 1, places.data(), 7, SQLT_DAT, nullptr, lengths, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(oci.DefineArrayOfStruct(d, db->err, kStep, 0, sizeof(ub2), 0), OCI_SUCCESS);
  // The fetch asks for 16 rows and the table has fewer, so reaching the end is expected.
  EXPECT_EQ(oci.StmtFetch(stmt, db->err, 16, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA) << db->Error();
  for (size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(cases[k].name);
    std::array<ub1, 7> got;
    std::memcpy(got.data(), &places[k * kStep], 7);
    EXPECT_EQ(got, cases[k].bytes);
    EXPECT_EQ(lengths[k], 7);
    EXPECT_EQ(places[k * kStep + 7], 0x7F);
  }
}

TEST_F(Fetch, TextInTheClientCharacterSet) {
  // One stored name of four Cyrillic letters is fetched again and again, each time with another
  // character set on the define.
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("INSERT INTO items (id, name) VALUES (99, '\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2')"), OCI_SUCCESS);
  struct Case {
    const char* name;
    // 0 leaves the attribute unset, so the text comes in the character set the connection already
    // uses, here UTF-8.
    ub2 charset;
    std::string expected;
  };
  // The four letters take 8 bytes in UTF-8, 4 in the single-byte sets and 8 in UTF-16, low byte
  // first. A letter that the target set lacks is replaced by a question mark and the fetch still
  // succeeds.
  const Case cases[] = {{"UTF-8", 0, "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2"},
                        {"Windows-1251", 171, "\xCA\xE8\xBF\xE2"},
                        {"KOI8-R has no Ukrainian yi", 196, "\xEB\xC9?\xD7"},
                        {"UTF-16", OCI_UTF16ID, std::string("\x1A\x04\x38\x04\x57\x04\x32\x04", 8)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare("SELECT name FROM items WHERE id = 99");
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    char buffer[32] = {};
    ub2 length = 0;
    OCIDefine* d = nullptr;
    // With SQLT_CHR there is no terminator to look for, so the returned length alone tells how
    // many converted bytes there are.
    oci.DefineByPos(stmt, &d, db->err, 1, buffer, sizeof buffer, SQLT_CHR, nullptr, &length, nullptr, OCI_DEFAULT);
    ub2 charset = c.charset;
    if (charset) {
      // The character set belongs to the define handle, so it can be set only once DefineByPos has
      // made the handle, and it must be in place before the fetch.
      ASSERT_EQ(oci.AttrSet(d, OCI_HTYPE_DEFINE, &charset, 0, OCI_ATTR_CHARSET_ID, db->err), OCI_SUCCESS);
    }
    ASSERT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(std::string(buffer, length), c.expected);
  }
}

TEST_F(Fetch, ScrollableCursorsMoveInEveryDirection) {
  // The moves run on one cursor, each starting from where the last one ended, so their order in
  // the table matters.
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT id FROM items ORDER BY id");
  // The mode is chosen at the execute; the forward-only statement at the end shows that the same
  // moves are refused without it.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_STMT_SCROLLABLE_READONLY), OCI_SUCCESS);
  int32_t ids[4] = {};
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 1, ids, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  struct Move {
    const char* name;
    ub4 rows;
    ub2 orientation;
    sb4 offset;
    sword status;
    int first;     // id of the first row delivered (0: none)
    ub4 position;  // current position afterwards
  };
  // From row 2 a relative move of 5 lands on 7, and the current row is 7 again. A prior from row 1
  // goes to position 0, before the first, and next returns to 1. Four rows from 8 find only 8, 9
  // and 10, so the status is OCI_NO_DATA and the position stops at 10.
  const Move moves[] = {
      {"last", 1, OCI_FETCH_LAST, 0, OCI_SUCCESS, 10, 10},
      {"absolute", 1, OCI_FETCH_ABSOLUTE, 3, OCI_SUCCESS, 3, 3},
      {"prior", 1, OCI_FETCH_PRIOR, 0, OCI_SUCCESS, 2, 2},
      {"relative", 1, OCI_FETCH_RELATIVE, 5, OCI_SUCCESS, 7, 7},
      {"current", 1, OCI_FETCH_CURRENT, 0, OCI_SUCCESS, 7, 7},
      {"first", 1, OCI_FETCH_FIRST, 0, OCI_SUCCESS, 1, 1},
      {"before the first", 1, OCI_FETCH_PRIOR, 0, OCI_NO_DATA, 0, 0},
      {"next from before the first", 1, OCI_FETCH_NEXT, 0, OCI_SUCCESS, 1, 1},
      {"block across the end", 4, OCI_FETCH_ABSOLUTE, 8, OCI_NO_DATA, 8, 10},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    // Cleared before each move, so a move that delivers nothing leaves the 0 that its case
    // expects.
    ids[0] = 0;
    EXPECT_EQ(oci.StmtFetch2(stmt, db->err, m.rows, m.orientation, m.offset, OCI_DEFAULT), m.status);
    EXPECT_EQ(ids[0], m.first);
    ub4 position = 0, count = 0;
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &position, nullptr, OCI_ATTR_CURRENT_POSITION, db->err);
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
    EXPECT_EQ(position, m.position);
    // The very first move went to the last row, so the count is 10 from then on, however far back
    // the cursor goes.
    EXPECT_EQ(count, 10u) << "the highest row reached";
  }
  OCIStmt* forward = db->Prepare("SELECT id FROM items");
  ASSERT_EQ(oci.StmtExecute(db->svc, forward, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // Moving backwards needs a scrollable execute. On an ordinary cursor it is an error and not an
  // empty result.
  EXPECT_EQ(oci.StmtFetch2(forward, db->err, 1, OCI_FETCH_PRIOR, 0, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24391);
}

// The LONG piece loop: the library asks the caller's callback for a buffer
// per piece and fills it.
struct PieceSink {
  std::vector<std::string> pieces;
  // Used in both directions: the callback writes the room it offers, and after the piece is filled
  // the entry holds the number of bytes delivered.
  ub4 lengths[64] = {};
  char buffers[64][100] = {};
  sb2 indicator = 0;
  int calls = 0;
};

// Only hands out places; the library fills the buffer after the return. All the pointers lead into
// the sink, which must therefore stay alive until the fetch is over.
sb4 TakePiece(dvoid* context, OCIDefine*, ub4, dvoid** buffer, ub4** length, ub1* piece, dvoid** indicator, ub2** rcode) {
  auto* sink = static_cast<PieceSink*>(context);
  // Each call takes the next slot. There are 64 slots of 100 bytes, so a value fetched through
  // this sink must not need more pieces than that.
  int n = sink->calls++;
  sink->lengths[n] = sizeof sink->buffers[n];
  *buffer = sink->buffers[n];
  *length = &sink->lengths[n];
  *indicator = &sink->indicator;
  *rcode = nullptr;
  *piece = OCI_NEXT_PIECE;
  return OCI_CONTINUE;
}

// The define gives no buffer. The fetch calls TakePiece until the whole value has been handed
// over, and the test joins the pieces again.
TEST_F(Fetch, LongValuesComeInPiecesThroughTheDefineCallback) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE notes (id NUMBER, body LONG)"), OCI_SUCCESS);
  std::string body(250, ' ');
  // Pieces of 100 bytes would begin with 'a', 'w' and 's', since 100 and 200 leave 22 and 18 when
  // divided by 26. A piece repeated or out of order would spoil the joined text.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(db->Exec("INSERT INTO notes VALUES (1, '" + body + "')"), OCI_SUCCESS) << db->Error();
  OCIStmt* stmt = db->Prepare("SELECT body FROM notes");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  OCIDefine* d = nullptr;
  // With OCI_DYNAMIC_FETCH the buffer is null and the size is merely an upper bound for the whole
  // value.
  ASSERT_EQ(oci.DefineByPos(stmt, &d, db->err, 1, nullptr, 2147483647, SQLT_CHR, nullptr, nullptr, nullptr,
                            OCI_DYNAMIC_FETCH),
            OCI_SUCCESS);
  PieceSink sink;
  // The callback has to be registered before the fetch, which otherwise has no place to put the
  // value.
  ASSERT_EQ(oci.DefineDynamic(d, db->err, &sink, TakePiece), OCI_SUCCESS);
  ASSERT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // 250 bytes in pieces of 100 take three calls, the last with 50 bytes. The assertion stops the
  // test before it reads a slot that was never filled.
  ASSERT_EQ(sink.calls, 3);
  std::string joined;
  for (int i = 0; i < sink.calls; ++i) joined.append(sink.buffers[i], sink.lengths[i]);
  EXPECT_EQ(sink.lengths[2], 50u) << "the last piece holds the rest";
  EXPECT_EQ(joined, body);
  EXPECT_EQ(sink.indicator, 0);
}

}  // namespace

namespace {

// Every row of an executed query as "a,b" lines, NULL as "<null>".
std::vector<std::string> TextRows(OCIStmt* stmt, OCIError* err) {
  const OciApi& oci = Oci();
  ub4 count = 0;
  // The number of columns comes from the statement itself, so the function serves a query of any
  // shape. The statement must already be executed.
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, err);
  // Both vectors get their full size before the defines, because the defines keep pointers into
  // them; growing either one later would leave those pointers dangling.
  std::vector<std::array<char, 64>> values(count);
  std::vector<sb2> indicators(count);
  for (ub4 c = 0; c < count; ++c) {
    OCIDefine* d = nullptr;
    oci.DefineByPos(stmt, &d, err, c + 1, values[c].data(), 64, SQLT_STR, &indicators[c], nullptr, nullptr, OCI_DEFAULT);
  }
  std::vector<std::string> rows;
  sword rc;
  while ((rc = oci.StmtFetch(stmt, err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)) == OCI_SUCCESS) {
    std::string row;
    for (ub4 c = 0; c < count; ++c) row += (c ? "," : "") + std::string(indicators[c] < 0 ? "<null>" : values[c].data());
    rows.push_back(row);
  }
  // A fetch that ends in an error adds a line such as "status -1", so the caller's comparison
  // fails instead of accepting a short list.
  if (rc != OCI_NO_DATA) rows.push_back("status " + std::to_string(rc));
  return rows;
}

}  // namespace

// A CURSOR expression of a select list comes as a statement handle defined
// with SQLT_RSET: an executed query over the rows of the nested query for
// the outer row just fetched, its columns described as any query's.
TEST_F(Fetch, CursorExpressionsComeAsStatementHandles) {
  // The nested statement is never prepared or executed by the client; the outer fetch makes it
  // ready. The test reads it per row, as an array and two levels deep, and then checks where a
  // cursor is refused.
  const OciApi& oci = Oci();
  struct Case {
    const char* name;
    const char* sql;  // the second column is the cursor
    std::vector<std::string> expected;  // "outer: nested rows | ..."
  };
  // For outer row 3 the first query yields items 3, 2 and 1, in descending order. The wide number
  // is 3.5 times 10 to the 17th plus 0.25, more digits than a double can hold, so it proves the
  // nested values are not passed through one.
  const Case cases[] = {
      {"correlated and sorted",
       "SELECT id, CURSOR(SELECT name FROM items n WHERE n.id <= o.id ORDER BY n.id DESC) FROM items o WHERE id <= 3 ORDER BY id",
       {"1: item 1", "2: item 2 | item 1", "3: item 3 | item 2 | item 1"}},
      {"no nested rows", "SELECT id, CURSOR(SELECT name FROM items n WHERE n.id > o.id + 100) FROM items o WHERE id = 1",
       {"1:"}},
      {"NULLs, dates and wide numbers kept",
       "SELECT id, CURSOR(SELECT name, TO_CHAR(made, 'YYYY-MM-DD'), price * 100000000000000000 + 0.25 FROM items n "
       "WHERE n.id = o.id) FROM items o WHERE id IN (3, 4) ORDER BY id",
       {"3: item 3,2024-01-03,350000000000000000.25", "4: <null>,2024-01-04,450000000000000000.25"}},
      {"a compound query with columns of one name",
       "SELECT id, CURSOR(SELECT id, id * 10 id FROM items n WHERE n.id = o.id UNION ALL SELECT 0, 0 FROM dual) "
       "FROM items o WHERE id = 2",
       {"2: 2,20 | 0,0"}},
      {"beside a scalar subquery",
       "SELECT (SELECT COUNT(*) FROM items), CURSOR(SELECT 'x' FROM dual) c FROM dual", {"10: x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare(c.sql);
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    OCIParam* param = nullptr;
    // Parameters are counted from 1, so this describes the cursor column.
    ASSERT_EQ(oci.ParamGet(stmt, OCI_HTYPE_STMT, db->err, reinterpret_cast<void**>(&param), 2), OCI_SUCCESS);
    ub2 type = 0;
    oci.AttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
    EXPECT_EQ(type, SQLT_RSET);
    char first[64] = {};
    OCIStmt* nested = nullptr;
    // The caller allocates the statement handle. The define then gets the address of the handle
    // variable, with size 0, as there is no data buffer.
    ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&nested), OCI_HTYPE_STMT, 0, nullptr), OCI_SUCCESS);
    OCIDefine* d1 = nullptr;
    OCIDefine* d2 = nullptr;
    oci.DefineByPos(stmt, &d1, db->err, 1, first, sizeof first, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.DefineByPos(stmt, &d2, db->err, 2, &nested, 0, SQLT_RSET, nullptr, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << db->Error();
    std::vector<std::string> got;
    sword rc;
    while ((rc = oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)) == OCI_SUCCESS) {
      std::string line = std::string(first) + ":";
      // The same handle serves every outer row, so its rows are read out here, before the next
      // outer fetch gives it another cursor. Its columns are defined anew each time.
      std::vector<std::string> rows = TextRows(nested, db->err);
      // The first nested row follows a space and the others a bar, so an outer row without nested
      // rows stays just "1:".
      for (size_t i = 0; i < rows.size(); ++i) line += (i ? " | " : " ") + rows[i];
      got.push_back(line);
    }
    EXPECT_EQ(rc, OCI_NO_DATA) << db->Error();
    EXPECT_EQ(got, c.expected);
    oci.HandleFree(nested, OCI_HTYPE_STMT);
  }

  // An array fetch: a statement handle per row.
  OCIStmt* pair = db->Prepare("SELECT CURSOR(SELECT name FROM items n WHERE n.id = o.id) FROM items o WHERE id IN (1, 2) ORDER BY id");
  OCIStmt* handles[2] = {};
  // Every row of the array fetch needs a handle of its own, allocated before the fetch.
  for (OCIStmt*& h : handles) oci.HandleAlloc(db->env, reinterpret_cast<void**>(&h), OCI_HTYPE_STMT, 0, nullptr);
  OCIDefine* dp = nullptr;
  ASSERT_EQ(oci.StmtExecute(db->svc, pair, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  oci.DefineByPos(pair, &dp, db->err, 1, handles, 0, SQLT_RSET, nullptr, nullptr, nullptr, OCI_DEFAULT);
  // Two rows are asked for and two exist, so the fetch is filled exactly and returns OCI_SUCCESS,
  // not OCI_NO_DATA.
  ASSERT_EQ(oci.StmtFetch(pair, db->err, 2, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(TextRows(handles[0], db->err), std::vector<std::string>{"item 1"});
  EXPECT_EQ(TextRows(handles[1], db->err), std::vector<std::string>{"item 2"});
  for (OCIStmt* h : handles) oci.HandleFree(h, OCI_HTYPE_STMT);

  // A nested cursor inside a nested cursor.
  OCIStmt* outer = db->Prepare("SELECT CURSOR(SELECT CURSOR(SELECT name FROM items WHERE id = 1) FROM dual) FROM dual");
  OCIStmt* middle = nullptr;
  OCIStmt* inner = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&middle), OCI_HTYPE_STMT, 0, nullptr);
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&inner), OCI_HTYPE_STMT, 0, nullptr);
  OCIDefine* d = nullptr;
  ASSERT_EQ(oci.StmtExecute(db->svc, outer, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  oci.DefineByPos(outer, &d, db->err, 1, &middle, 0, SQLT_RSET, nullptr, nullptr, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtFetch(outer, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  OCIDefine* dm = nullptr;
  // The order is forced: middle becomes an executed query only through the outer fetch, so its own
  // column can be defined only now, and inner is filled only by the fetch from middle.
  oci.DefineByPos(middle, &dm, db->err, 1, &inner, 0, SQLT_RSET, nullptr, nullptr, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtFetch(middle, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(TextRows(inner, db->err), std::vector<std::string>{"item 1"});
  oci.HandleFree(middle, OCI_HTYPE_STMT);
  oci.HandleFree(inner, OCI_HTYPE_STMT);

  // Where a cursor has no place, and a cursor column fetched as text.
  struct Refusal {
    const char* name;
    const char* sql;
    sb4 code;
  };
  // A cursor is accepted as a column of a select list only, and the misplaced ones share the
  // number 22902. The last entry is a valid query whose cursor column cannot be delivered as text.
  const Refusal refusals[] = {
      {"in a condition", "SELECT id FROM items WHERE EXISTS (SELECT CURSOR(SELECT 1 FROM dual) FROM dual)", 22902},
      {"as an argument", "SELECT NVL(CURSOR(SELECT 1 FROM dual), 1) FROM dual", 22902},
      {"in a FROM subquery", "SELECT * FROM (SELECT CURSOR(SELECT 1 FROM dual) FROM dual)", 22902},
      {"no query inside", "SELECT CURSOR(1) FROM dual", 928},
      {"fetched as text", "SELECT CURSOR(SELECT 1 FROM dual) FROM dual", 932},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // Neighbouring cases expect the same number, so without this a code left over from the case
    // before could pass for the new one.
    db->Exec("SELECT * FROM no_such_table");  // an error of another number before each
    // No rows come back from a refused query, so the error number below is what tells the cases
    // apart.
    EXPECT_TRUE(db->Rows(r.sql).empty());
    EXPECT_EQ(db->ErrorCode(), r.code) << db->Error();
  }
}
