// Piecewise binds and defines without callbacks: OCI_NEED_DATA from the
// execute or fetch, the piece the library asks for, and the buffers the
// caller hands over for each piece.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ocitest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Gives each test a fresh memo table with a LONG column, the type sent and received in pieces
// here. Every test follows the same cycle: a call answers OCI_NEED_DATA, Ask tells what is wanted,
// StmtSetPieceInfo supplies a buffer, and the same call is repeated.
class Pieces : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE memo (id NUMBER, body LONG)"), OCI_SUCCESS) << db->Error();
  }

  // One answer of StmtGetPieceInfo: which bind or define wants a piece, in which direction, for
  // which row of the call (counted from 0) and at which position in the value.
  struct Asked {
    void* handle = nullptr;
    ub4 type = 0;
    ub1 inOut = 0;
    ub4 iteration = 0;
    ub1 piece = 0;
  };

  // Checks with EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function
  // that returns a value.
  Asked Ask(OCIStmt* stmt) {
    Asked a;
    // Starts at a value the library should not give, so the check for 0 below proves that it was
    // really written.
    ub4 index = 99;
    EXPECT_EQ(Oci().StmtGetPieceInfo(stmt, db->err, &a.handle, &a.type, &a.inOut, &a.iteration, &index, &a.piece),
              OCI_SUCCESS)
        << db->Error();
    EXPECT_EQ(index, 0u);
    return a;
  }
};

// Repeats the alphabet from `first`, so a lost, doubled or swapped piece shows up in a comparison.
// Position 99 holds the letter at 99 % 26 = 21, which makes Letters(100) end in "uv".
std::string Letters(size_t n, char first = 'a') {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
  return s;
}

TEST_F(Pieces, InputValuesArriveOnePiecePerExecute) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("INSERT INTO memo VALUES (:id, :body)");
  int32_t ids[3] = {1, 2, 3};
  OCIBind* id = nullptr;
  OCIBind* body = nullptr;
  oci.BindByName(stmt, &id, db->err, reinterpret_cast<const OraText*>(":id"), 3, ids, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  // No buffer is bound, and the size is only an upper limit, 2^31 - 1, since the real length is
  // not known until the last piece. OCI_DATA_AT_EXEC without a registered callback is what makes
  // the execute return OCI_NEED_DATA.
  ASSERT_EQ(oci.BindByName(stmt, &body, db->err, reinterpret_cast<const OraText*>(":body"), 5, nullptr, 2147483647,
                           SQLT_LNG, nullptr, nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  // Row by row, what the caller sends and the piece the library asks for.
  struct Step {
    const char* name;
    ub4 iteration;
    // `asked` is what the library expects and `given` what the caller declares. They differ on
    // purpose: the library cannot know that a piece is the last, so it asks for a next one and the
    // caller answers with OCI_LAST_PIECE. A value that fits in one piece answers the request for a
    // first piece with OCI_ONE_PIECE.
    ub1 asked;
    std::string data;
    ub1 given;
    sb2 indicator;
  };
  const std::string first = Letters(100), second = Letters(100, 'A'), third = Letters(50);
  const Step steps[] = {
      {"row 1, first piece", 0, OCI_FIRST_PIECE, first, OCI_FIRST_PIECE, 0},
      {"row 1, next piece", 0, OCI_NEXT_PIECE, second, OCI_NEXT_PIECE, 0},
      {"row 1, last piece", 0, OCI_NEXT_PIECE, third, OCI_LAST_PIECE, 0},
      {"row 2, one piece", 1, OCI_FIRST_PIECE, "short", OCI_ONE_PIECE, 0},
      {"row 3, null", 2, OCI_FIRST_PIECE, "", OCI_ONE_PIECE, -1},
  };
  // Three iterations, one per element of `ids`. Every repeat below passes the same count, because
  // it continues this execute and does not start another.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_NEED_DATA);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Asked a = Ask(stmt);
    EXPECT_EQ(a.handle, body);
    EXPECT_EQ(a.type, static_cast<ub4>(OCI_HTYPE_BIND));
    EXPECT_EQ(a.inOut, OCI_PARAM_IN);
    EXPECT_EQ(a.iteration, s.iteration);
    EXPECT_EQ(a.piece, s.asked);
    // Length and indicator are passed by address and have to stay alive until the execute below
    // has used them.
    ub4 length = static_cast<ub4>(s.data.size());
    sb2 indicator = s.indicator;
    ASSERT_EQ(oci.StmtSetPieceInfo(body, OCI_HTYPE_BIND, db->err, s.data.data(), &length, s.given, &indicator, nullptr),
              OCI_SUCCESS);
    sword status = oci.StmtExecute(db->svc, stmt, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT);
    // Only the fifth step completes the last row; after each earlier one another piece is still
    // due.
    EXPECT_EQ(status, &s == &steps[4] ? OCI_SUCCESS : OCI_NEED_DATA) << db->Error();
  }
  // Row 1 is 100 + 100 + 50 = 250 characters long. Its characters 99 to 102 straddle the first two
  // pieces: "uv" ends the first and "AB" opens the second. "short" has nothing at position 99,
  // which reads as NULL.
  EXPECT_EQ(db->Rows("SELECT id, LENGTH(body), SUBSTR(body, 99, 4) FROM memo ORDER BY id"),
            (Rows{{"1", "250", "uvAB"}, {"2", "5", "<null>"}, {"3", "<null>", "<null>"}}));
}

TEST_F(Pieces, OutValuesOfABlockLeaveOnePiecePerExecute) {
  const OciApi& oci = Oci();
  const std::string value = Letters(250);
  ASSERT_EQ(db->Exec("INSERT INTO memo VALUES (1, '" + value + "')"), OCI_SUCCESS);
  OCIStmt* stmt = db->Prepare("BEGIN SELECT body INTO :body FROM memo WHERE id = 1; END;");
  OCIBind* body = nullptr;
  ASSERT_EQ(oci.BindByName(stmt, &body, db->err, reinterpret_cast<const OraText*>(":body"), 5, nullptr, 2147483647,
                           SQLT_LNG, nullptr, nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  // The block's binds are asked for as input first; an OUT bind sends an empty last piece.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_NEED_DATA);
  Asked in = Ask(stmt);
  EXPECT_EQ(in.inOut, OCI_PARAM_IN);
  ub4 none = 0;
  ASSERT_EQ(oci.StmtSetPieceInfo(body, OCI_HTYPE_BIND, db->err, nullptr, &none, OCI_LAST_PIECE, nullptr, nullptr),
            OCI_SUCCESS);
  // From here the direction turns: the same execute call now hands out the value, one buffer at a
  // time.
  std::string received;
  std::vector<ub1> asked;
  sword status = oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  while (status == OCI_NEED_DATA) {
    Asked out = Ask(stmt);
    EXPECT_EQ(out.inOut, OCI_PARAM_OUT);
    asked.push_back(out.piece);
    char buffer[100];
    ub4 length = sizeof buffer;
    // Neither 0 nor -1, so the check after the execute shows that the library has set it.
    sb2 indicator = 9;
    ASSERT_EQ(oci.StmtSetPieceInfo(out.handle, out.type, db->err, buffer, &length, out.piece, &indicator, nullptr),
              OCI_SUCCESS);
    // The buffer is filled by this call, not by StmtSetPieceInfo, so the indicator, the length and
    // the text are read only afterwards. `length` goes in as the capacity and comes back as the
    // bytes received.
    status = oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    EXPECT_EQ(indicator, 0);
    received.append(buffer, length);
  }
  EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
  // 250 letters in buffers of 100 take three pieces of 100, 100 and 50. The last is still asked
  // for as a next piece; that it was the last shows only in the final status.
  EXPECT_EQ(asked, (std::vector<ub1>{OCI_FIRST_PIECE, OCI_NEXT_PIECE, OCI_NEXT_PIECE}));
  EXPECT_EQ(received, value);
}

TEST_F(Pieces, DynamicDefinesWithoutCallbackAnswerNeedData) {
  const OciApi& oci = Oci();
  const std::string value = Letters(250);
  ASSERT_EQ(db->Exec("INSERT INTO memo VALUES (1, '" + value + "')"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO memo VALUES (2, NULL)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO memo VALUES (3, 'tail')"), OCI_SUCCESS);
  struct Case {
    const char* name;
    ub4 mode;   // of the execute
    ub4 block;  // rows asked per fetch
  };
  const Case cases[] = {{"row by row", OCI_DEFAULT, 1},
                        {"a block of rows", OCI_DEFAULT, 3},
                        {"a scrollable cursor", OCI_STMT_SCROLLABLE_READONLY, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same LONG twice: the second column's first piece comes after the first's last.
    OCIStmt* stmt = db->Prepare("SELECT id, body, body FROM memo ORDER BY id");
    // With 0 iterations nothing is fetched yet, so the defines can follow the execute.
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, c.mode), OCI_SUCCESS);
    int32_t ids[3] = {};
    OCIDefine* id = nullptr;
    OCIDefine* body[2] = {};
    oci.DefineByPos(stmt, &id, db->err, 1, ids, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    // Positions 2 and 3 are the two LONG columns. OCI_DYNAMIC_FETCH without a buffer or callback
    // makes the fetch stop for each piece.
    for (ub4 k = 0; k < 2; ++k)
      ASSERT_EQ(oci.DefineByPos(stmt, &body[k], db->err, k + 2, nullptr, 2147483647, SQLT_LNG, nullptr, nullptr, nullptr,
                                OCI_DYNAMIC_FETCH),
                OCI_SUCCESS);
    // Per row and column: the text received and whether it was null.
    std::string text[3][2];
    // Starts as false, so a NULL that the library never reports fails the check at the end.
    bool isNull[3][2] = {};
    int fetchCalls = 0;
    sword status = OCI_SUCCESS;
    ub4 rowsSeen = 0;
    while (status == OCI_SUCCESS || status == OCI_NEED_DATA) {
      ++fetchCalls;
      status = oci.StmtFetch2(stmt, db->err, c.block, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
      // Repeats the fetch with unchanged arguments until the whole block has been delivered; only
      // then does the outer loop ask for new rows.
      while (status == OCI_NEED_DATA) {
        Asked a = Ask(stmt);
        EXPECT_EQ(a.type, static_cast<ub4>(OCI_HTYPE_DEFINE));
        EXPECT_EQ(a.inOut, OCI_PARAM_OUT);
        // The iteration counts within one fetch, so the rows of finished fetches are added. In a
        // block of three the third row is 0 + 2; row by row it is 2 + 0.
        ub4 row = rowsSeen + a.iteration;
        int column = a.handle == body[0] ? 0 : 1;
        ASSERT_LT(row, 3u);
        char buffer[100];
        ub4 length = sizeof buffer;
        sb2 indicator = 9;
        ASSERT_EQ(oci.StmtSetPieceInfo(a.handle, a.type, db->err, buffer, &length, a.piece, &indicator, nullptr),
                  OCI_SUCCESS);
        status = oci.StmtFetch2(stmt, db->err, c.block, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
        // Pieces of one value are appended in order of arrival, and the indicator of its latest
        // piece is the one that counts.
        text[row][column].append(buffer, length);
        isNull[row][column] = indicator == -1;
      }
      ub4 count = 0;
      oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
      // The row count is cumulative over the cursor and serves as the base for the next fetch. It
      // is read only here, once no piece is outstanding.
      rowsSeen = count;
    }
    EXPECT_EQ(status, OCI_NO_DATA) << db->Error();
    EXPECT_EQ(rowsSeen, 3u);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(text[0][k], value);
      EXPECT_TRUE(isNull[1][k]);
      EXPECT_EQ(text[2][k], "tail");
    }
    // Only a fetch of three rows fills all of `ids`; single-row fetches write each id into the
    // first element.
    if (c.block == 3) {
      EXPECT_EQ(ids[2], 3) << "the other columns of the block are all there";
    }
  }
}

// The cases share the insert statement and run in table order, each relying on the state the one
// before it left. Moving or adding a case can change what the next execute answers.
TEST_F(Pieces, MisplacedPiecesAreRefused) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("INSERT INTO memo VALUES (1, 'abc')"), OCI_SUCCESS);
  OCIStmt* insert = db->Prepare("INSERT INTO memo VALUES (:id, :body)");
  int32_t id = 2;
  OCIBind* idBind = nullptr;
  OCIBind* body = nullptr;
  oci.BindByName(insert, &idBind, db->err, reinterpret_cast<const OraText*>(":id"), 3, &id, 4, SQLT_INT, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(insert, &body, db->err, reinterpret_cast<const OraText*>(":body"), 5, nullptr, 2147483647, SQLT_LNG,
                 nullptr, nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC);
  // Prepared but not executed, so there is no piece to ask about.
  OCIStmt* quiet = db->Prepare("SELECT 1 FROM dual");
  void* handle = nullptr;
  ub4 type = 0, iteration = 0, index = 0, length = 3;
  ub1 inOut = 0, piece = 0;
  struct Case {
    const char* name;
    // The lambdas capture the locals by reference and run in the loop below, not while the table
    // is built.
    std::function<sword()> call;
    sb4 code;
  };
  const Case cases[] = {
      {"no piece asked for", [&] { return oci.StmtGetPieceInfo(quiet, db->err, &handle, &type, &inOut, &iteration, &index, &piece); },
       1002},
      {"an execute without the asked piece",
       [&] {
         // The first execute opens the exchange and the second comes without a piece, which is
         // refused. The next case can begin with OCI_NEED_DATA again, so the refusal also ended
         // that exchange.
         EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_NEED_DATA);
         return oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
       },
       3129},
      {"a piece for a bind not asked for",
       [&] {
         EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_NEED_DATA);
         // The exchange waits for :body, so a piece for :id is refused. The request for :body
         // stays open and is answered after the loop.
         return oci.StmtSetPieceInfo(idBind, OCI_HTYPE_BIND, db->err, "abc", &length, OCI_ONE_PIECE, nullptr, nullptr);
       },
       24305},
      {"an empty buffer for an output piece",
       [&] {
         OCIStmt* stmt = db->Prepare("SELECT body FROM memo");
         oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT);
         OCIDefine* d = nullptr;
         oci.DefineByPos(stmt, &d, db->err, 1, nullptr, 2147483647, SQLT_LNG, nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH);
         EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NEED_DATA);
         // A capacity of 0 leaves no room for output. The refusal is expected from the fetch that
         // would fill the buffer, so the result of StmtSetPieceInfo is not checked here.
         ub4 none = 0;
         char buffer[4];
         oci.StmtSetPieceInfo(d, OCI_HTYPE_DEFINE, db->err, buffer, &none, OCI_FIRST_PIECE, nullptr, nullptr);
         return oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
       },
       24307},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), OCI_ERROR);
    // Reads the shared error handle, so it has to come straight after the call, before anything
    // else can overwrite the record.
    EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
  }
  // A refused buffer leaves the exchange where it was.
  ASSERT_EQ(oci.StmtSetPieceInfo(body, OCI_HTYPE_BIND, db->err, "xyz", &length, OCI_ONE_PIECE, nullptr, nullptr),
            OCI_SUCCESS);
  EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Just one row with id 2: the executes refused or left waiting in the cases above inserted
  // nothing.
  EXPECT_EQ(db->Rows("SELECT id, body FROM memo ORDER BY id"), (Rows{{"1", "abc"}, {"2", "xyz"}}));
}

}  // namespace
