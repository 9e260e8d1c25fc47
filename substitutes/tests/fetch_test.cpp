// Fetching: array fetches into record buffers with skips, the cumulative
// row count and OCI_NO_DATA with a partial block, indicators, lengths and
// return codes, truncation, NULL without indicator, and dynamic fetches of
// LONG values in pieces.
#include <gtest/gtest.h>

#include <cstring>

#include "ocitest.h"

namespace {

class Fetch : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE items (id NUMBER(4), name VARCHAR2(12), price NUMBER(8,2), made DATE)"),
              OCI_SUCCESS)
        << db->Error();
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
  char name[13];
  double price;
  ub1 made[7];
  ub2 nameLength;
  sb2 indicators[4];
};

TEST_F(Fetch, BlocksOfRowsIntoRecordsWithSkips) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT id, name, price, made FROM items ORDER BY id");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  Record block[4];
  std::memset(block, 0x7F, sizeof block);
  const ub4 skip = sizeof(Record);
  OCIDefine* d[4] = {};
  oci.DefineByPos(stmt, &d[0], db->err, 1, &block[0].id, 4, SQLT_INT, &block[0].indicators[0], nullptr, nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d[1], db->err, 2, block[0].name, 12, SQLT_CHR, &block[0].indicators[1], &block[0].nameLength,
                  nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d[2], db->err, 3, &block[0].price, 8, SQLT_FLT, &block[0].indicators[2], nullptr, nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d[3], db->err, 4, block[0].made, 7, SQLT_DAT, &block[0].indicators[3], nullptr, nullptr, OCI_DEFAULT);
  for (OCIDefine* def : d) ASSERT_EQ(oci.DefineArrayOfStruct(def, db->err, skip, skip, skip, 0), OCI_SUCCESS);

  struct Step {
    const char* name;
    sword status;
    ub4 rowCount;
    int firstId;
    int rows;
  };
  const Step steps[] = {{"first block", OCI_SUCCESS, 4, 1, 4},
                        {"second block", OCI_SUCCESS, 8, 5, 4},
                        {"partial last block", OCI_NO_DATA, 10, 9, 2},
                        {"after the end", OCI_NO_DATA, 10, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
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
      EXPECT_EQ(rec.made[3], id);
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
      EXPECT_EQ(block[s.rows].id, 0x7F7F7F7F);
    }
  }
}

TEST_F(Fetch, TruncationNullsAndCancel) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT name, id FROM items WHERE id IN (3, 4) ORDER BY id");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  char name[4];
  sb2 indicator = 0;
  ub2 length = 0, code = 0;
  OCIDefine* d = nullptr;
  oci.DefineByPos(stmt, &d, db->err, 1, name, sizeof name, SQLT_STR, &indicator, &length, &code, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->ErrorCode(), 24345);
  EXPECT_STREQ(name, "ite");
  EXPECT_EQ(indicator, 6) << "the indicator holds the full length";
  EXPECT_EQ(code, 1406);
  // Row 4 has a NULL name: without an indicator that is ORA-01405.
  OCIDefine* d2 = nullptr;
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
  EXPECT_EQ(oci.StmtFetch(again, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  // A statement that was never executed cannot be fetched.
  OCIStmt* never = db->Prepare("SELECT id FROM items");
  EXPECT_EQ(oci.StmtFetch(never, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24338);
  // An execute with iterations fetches at once.
  OCIStmt* prefetch = db->Prepare("SELECT id FROM items ORDER BY id");
  int32_t ids[3] = {};
  OCIDefine* d4 = nullptr;
  oci.DefineByPos(prefetch, &d4, db->err, 1, ids, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
  EXPECT_EQ(oci.StmtExecute(db->svc, prefetch, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(ids[2], 3);
}

TEST_F(Fetch, TextInTheClientCharacterSet) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("INSERT INTO items (id, name) VALUES (99, '\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2')"), OCI_SUCCESS);
  struct Case {
    const char* name;
    ub2 charset;
    std::string expected;
  };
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
    oci.DefineByPos(stmt, &d, db->err, 1, buffer, sizeof buffer, SQLT_CHR, nullptr, &length, nullptr, OCI_DEFAULT);
    ub2 charset = c.charset;
    if (charset) {
      ASSERT_EQ(oci.AttrSet(d, OCI_HTYPE_DEFINE, &charset, 0, OCI_ATTR_CHARSET_ID, db->err), OCI_SUCCESS);
    }
    ASSERT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(std::string(buffer, length), c.expected);
  }
}

TEST_F(Fetch, ScrollableCursorsMoveInEveryDirection) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("SELECT id FROM items ORDER BY id");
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
    ids[0] = 0;
    EXPECT_EQ(oci.StmtFetch2(stmt, db->err, m.rows, m.orientation, m.offset, OCI_DEFAULT), m.status);
    EXPECT_EQ(ids[0], m.first);
    ub4 position = 0, count = 0;
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &position, nullptr, OCI_ATTR_CURRENT_POSITION, db->err);
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
    EXPECT_EQ(position, m.position);
    EXPECT_EQ(count, 10u) << "the highest row reached";
  }
  OCIStmt* forward = db->Prepare("SELECT id FROM items");
  ASSERT_EQ(oci.StmtExecute(db->svc, forward, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(oci.StmtFetch2(forward, db->err, 1, OCI_FETCH_PRIOR, 0, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24391);
}

// The LONG piece loop: the library asks the caller's callback for a buffer
// per piece and fills it.
struct PieceSink {
  std::vector<std::string> pieces;
  ub4 lengths[64] = {};
  char buffers[64][100] = {};
  sb2 indicator = 0;
  int calls = 0;
};

sb4 TakePiece(dvoid* context, OCIDefine*, ub4, dvoid** buffer, ub4** length, ub1* piece, dvoid** indicator, ub2** rcode) {
  auto* sink = static_cast<PieceSink*>(context);
  int n = sink->calls++;
  sink->lengths[n] = sizeof sink->buffers[n];
  *buffer = sink->buffers[n];
  *length = &sink->lengths[n];
  *indicator = &sink->indicator;
  *rcode = nullptr;
  *piece = OCI_NEXT_PIECE;
  return OCI_CONTINUE;
}

TEST_F(Fetch, LongValuesComeInPiecesThroughTheDefineCallback) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE notes (id NUMBER, body LONG)"), OCI_SUCCESS);
  std::string body(250, ' ');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(db->Exec("INSERT INTO notes VALUES (1, '" + body + "')"), OCI_SUCCESS) << db->Error();
  OCIStmt* stmt = db->Prepare("SELECT body FROM notes");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  OCIDefine* d = nullptr;
  ASSERT_EQ(oci.DefineByPos(stmt, &d, db->err, 1, nullptr, 2147483647, SQLT_CHR, nullptr, nullptr, nullptr,
                            OCI_DYNAMIC_FETCH),
            OCI_SUCCESS);
  PieceSink sink;
  ASSERT_EQ(oci.DefineDynamic(d, db->err, &sink, TakePiece), OCI_SUCCESS);
  ASSERT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(sink.calls, 3);
  std::string joined;
  for (int i = 0; i < sink.calls; ++i) joined.append(sink.buffers[i], sink.lengths[i]);
  EXPECT_EQ(sink.lengths[2], 50u) << "the last piece holds the rest";
  EXPECT_EQ(joined, body);
  EXPECT_EQ(sink.indicator, 0);
}

}  // namespace
