// The OCI 7 calls: logons and their messages, cursors that parse,
// describe, bind, execute and fetch, the data areas' counts, ROWIDs and
// warnings, LONG values in pieces, and areas over an OCI 8 session.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ocitest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The OCI calls take a non-const OraText pointer, so the cast drops const even from string
// literals; a call given such text must not write to it.
OraText* Text(const char* s) { return reinterpret_cast<OraText*>(const_cast<char*>(s)); }

// Takes the code with either sign: callers pass a returned value such as -942 as well as the
// positive rc of an area. The cast to sb2 holds for the codes used here, down to -12154.
std::string Message(Lda_Def* lda, sword code) {
  char buffer[512];
  Oci().oerhms(lda, static_cast<sb2>(code), reinterpret_cast<OraText*>(buffer), sizeof buffer);
  return buffer;
}

// A logon of TEST through olog, logged off at the end.
class Oci7 : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    // The column kinds matter later: id is the one column that refuses NULL, and name holds at
    // most 12 characters, which sets the fetch buffer's size.
    ASSERT_EQ(db->Exec("CREATE TABLE items (id NUMBER(4) NOT NULL, name VARCHAR2(12), made DATE)"), OCI_SUCCESS);
    // Row i gets id i, the name "item i" and day i of January 2024, so a fetched row can be
    // checked from its id alone. The "0" keeps the day at two digits for i below 10.
    for (int i = 1; i <= 10; ++i)
      ASSERT_EQ(db->Exec("INSERT INTO items VALUES (" + std::to_string(i) + ", 'item " + std::to_string(i) +
                         "', DATE '2024-01-" + (i < 10 ? "0" : "") + std::to_string(i) + "')"),
                OCI_SUCCESS);
    // The OCI 7 logon below is a session of its own and would not see these rows uncommitted.
    ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
    // A length of -1 marks text that ends at its null character. Password and alias are null
    // because the first string carries all three parts.
    ASSERT_EQ(Oci().olog(&lda, hda, Text("TEST/TEST@test"), -1, nullptr, -1, nullptr, -1, 0), 0) << Message(&lda, lda.rc);
  }
  void TearDown() override {
    Oci().ologof(&lda);
    OciTest::TearDown();
  }

  // The 0 asks for a parse that is not deferred, so errors in the text come back from this call
  // and not from a later execute. The length is passed explicitly.
  sword Parse(Cda_Def* cda, const std::string& sql) {
    return Oci().oparse(cda, Text(sql.c_str()), static_cast<sb4>(sql.size()), 0, 2);
  }

  Lda_Def lda{};
  // The host area belongs to the logon and must stay at the same address until ologof, hence a
  // member beside lda.
  ub1 hda[HDA_SIZE] = {};
};

TEST(Oci7Logon, LogonsAndTheirMessages) {
  TempServer server;
  {
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE USER scott IDENTIFIED BY tiger"), OCI_SUCCESS);
  }
  const OciApi& oci = Oci();
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    const char* alias;
    // Zero or the negated error code; the area's rc holds the same code as a positive number,
    // -1017 against 1017.
    sword result;
    std::string message;
  };
  const Case cases[] = {
      {"all in the user name", "scott/tiger@test", nullptr, nullptr, 0, ""},
      {"each part on its own", "scott", "tiger", "test", 0, ""},
      {"wrong password", "scott/lion@test", nullptr, nullptr, -1017, "ORA-01017: invalid username/password; logon denied"},
      {"unknown alias", "scott", "tiger", "nowhere", -12154,
       "ORA-12154: TNS:could not resolve the connect identifier specified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lda_Def lda{};
    ub1 hda[HDA_SIZE] = {};
    sword result = oci.olog(&lda, hda, Text(c.user), -1, c.password ? Text(c.password) : nullptr, -1,
                            c.alias ? Text(c.alias) : nullptr, -1, 0);
    EXPECT_EQ(result, c.result);
    if (result) {
      EXPECT_EQ(lda.rc, -c.result);
      EXPECT_EQ(Message(&lda, result), c.message);
      EXPECT_EQ(oci.ocom(&lda), -1012) << "a failed logon leaves nothing to work with";
    }
    // A good logon can be ended once: the first ologof gives 0 and the second -1012. After a
    // failed logon both give -1012.
    EXPECT_EQ(oci.ologof(&lda), result ? -1012 : 0);
    EXPECT_EQ(oci.ologof(&lda), -1012);
  }
}

TEST_F(Oci7, QueriesDescribeFetchAndCancel) {
  const OciApi& oci = Oci();
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(Parse(&cda, "SELECT id, name, made, id * 2 twice FROM items ORDER BY id"), 0) << Message(&lda, cda.rc);
  // Function code 4 marks a query; the INSERT in the next test gives 3.
  EXPECT_EQ(cda.ft, 4);
  struct Column {
    std::string name;
    sb2 type;
    sb4 size;
    sb2 nullok;
  };
  // A NUMBER reports type 2 and 22 bytes, a DATE type 12 and 7 bytes, and a VARCHAR2 its declared
  // length. The expression TWICE counts as nullable although id itself is not.
  const Column expected[] = {{"ID", 2, 22, 0}, {"NAME", 1, 12, 1}, {"MADE", 12, 7, 1}, {"TWICE", 2, 22, 1}};
  sword pos = 1;
  // The number of columns is not asked for: positions are tried from 1 until odescr refuses one.
  // With four columns the refusal comes at 5.
  for (;; ++pos) {
    // nameLength goes in as the room for the name, 5 bytes, and comes back as the length written;
    // TWICE fills it exactly. nullok starts at 9, which no column expects, so a value left unset
    // would show.
    sb4 size = 0, nameLength = 5, display = 0;
    sb2 type = 0, precision = 0, scale = 0, nullok = 9;
    sb1 name[64] = {};
    sword result = oci.odescr(&cda, pos, &size, &type, name, &nameLength, &display, &precision, &scale, &nullok);
    if (result == -303) break;
    ASSERT_EQ(result, 0);
    // Stops the test before expected is read past its end.
    ASSERT_LE(pos, 4);
    const Column& c = expected[pos - 1];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), static_cast<size_t>(nameLength)), c.name.substr(0, 5))
        << "the name is cut to the buffer";
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(nullok, c.nullok);
  }
  EXPECT_EQ(pos, 5);
  // The return value and rc differ here: odescr answers -303 while the area holds 1007.
  EXPECT_EQ(cda.rc, 1007);

  // One fetched row with its indicators and name length side by side. The defines point into
  // block[0], and the skips lead to the same field in the following rows.
  struct Record {
    int32_t id;
    char name[13];
    ub1 made[7];
    sb2 indicators[3];
    ub2 nameLength;
  } block[4];
  // The distance in bytes from a field in one row to the same field in the next, padding included.
  // A skip of 0 goes with a null pointer, where there is nothing to step over.
  const sb4 skip = sizeof(Record);
  ASSERT_EQ(oci.odefinps(&cda, 1, 1, reinterpret_cast<ub1*>(&block[0].id), 4, SQLT_INT, 0, &block[0].indicators[0],
                         nullptr, 0, 0, nullptr, nullptr, skip, skip, 0, 0),
            0);
  // 13 bytes are the column's 12 characters and the null that SQLT_STR adds. This define alone
  // passes a length pointer, so it alone has a third skip.
  ASSERT_EQ(oci.odefinps(&cda, 1, 2, reinterpret_cast<ub1*>(block[0].name), 13, SQLT_STR, 0, &block[0].indicators[1],
                         nullptr, 0, 0, &block[0].nameLength, nullptr, skip, skip, skip, 0),
            0);
  ASSERT_EQ(oci.odefinps(&cda, 1, 3, block[0].made, 7, SQLT_DAT, 0, &block[0].indicators[2], nullptr, 0, 0, nullptr,
                         nullptr, skip, skip, 0, 0),
            0);
  ASSERT_EQ(oci.oexn(&cda, 1, 0), 0) << Message(&lda, cda.rc);
  struct Step {
    sword result;
    ub4 rows;
    int firstId;
  };
  // Ten rows in blocks of four: 4, then 8, then 10 in all. The last fetch finds two rows and
  // returns 4 for the end of data, yet those rows are delivered, so block[0] holds id 9.
  const Step steps[] = {{0, 4, 1}, {0, 8, 5}, {4, 10, 9}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.firstId);
    EXPECT_EQ(oci.ofen(&cda, 4), s.result);
    EXPECT_EQ(cda.rpc, s.rows) << "the count of all rows fetched";
    EXPECT_EQ(block[0].id, s.firstId);
    EXPECT_EQ(std::string(block[0].name), "item " + std::to_string(s.firstId));
    // Byte 3 of the 7-byte date is the day, after century, year and month; SetUp made the day
    // equal to the id.
    EXPECT_EQ(block[0].made[3], s.firstId);
  }
  EXPECT_EQ(cda.rc, 1403);
  // The older status field gives the end of data as 4, where rc says 1403.
  EXPECT_EQ(cda.v2_rc, 4);
  // A cancelled cursor fetches nothing more; executed again it starts over.
  ASSERT_EQ(oci.oexn(&cda, 1, 0), 0);
  EXPECT_EQ(oci.ofen(&cda, 1), 0);
  EXPECT_EQ(oci.ocan(&cda), 0);
  EXPECT_EQ(oci.ofen(&cda, 1), 4);
  EXPECT_EQ(oci.oclose(&cda), 0);
  EXPECT_EQ(oci.ofen(&cda, 1), -1001) << "a closed cursor";
  // Errors of the text come with the parse, with their offset.
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
  EXPECT_EQ(Parse(&cda, "SELECT id FROM nosuch"), -942);
  // The offset counts from 0: "SELECT id FROM " takes 15 characters, so nosuch starts at 15.
  EXPECT_EQ(cda.peo, 15);
  EXPECT_EQ(Message(&lda, -942), "ORA-00942: table or view does not exist");
  oci.oclose(&cda);
}

TEST_F(Oci7, ChangesBindsRowidsAndUnits) {
  const OciApi& oci = Oci();
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(Parse(&cda, "INSERT INTO items (id, name) VALUES (:id, :name)"), 0);
  EXPECT_EQ(cda.ft, 3);
  int32_t ids[3] = {21, 22, 23};
  // Elements lie 8 bytes apart, the size given to the bind. SQLT_CHR does not look for a null, so
  // the lengths array tells how much of each element counts.
  char names[3][8] = {"one", "two", "three"};
  ub2 lengths[3] = {3, 3, 5};
  ub4 count = 3;
  ASSERT_EQ(oci.obndra(&cda, Text(":id"), -1, reinterpret_cast<ub1*>(ids), 4, SQLT_INT, 0, nullptr, nullptr, nullptr, 3,
                       &count, nullptr, -1, -1),
            0);
  ASSERT_EQ(oci.obndra(&cda, Text(":name"), -1, reinterpret_cast<ub1*>(names), 8, SQLT_CHR, 0, nullptr, lengths, nullptr,
                       3, &count, nullptr, -1, -1),
            0);
  // One execute with 3 iterations inserts three rows, iteration n taking element n of both arrays.
  ASSERT_EQ(oci.oexn(&cda, 3, 0), 0) << Message(&lda, cda.rc);
  EXPECT_EQ(cda.rpc, 3u);
  EXPECT_NE(cda.rid.rd.rcs4, 0u) << "the data object number of the last row";
  EXPECT_NE(cda.rid.rd.rcs5, 0u) << "its file number";
  // A separate session, which sees the inserted rows only after the commit on lda.
  Connection other("TEST", "TEST");
  EXPECT_EQ(other.Rows("SELECT COUNT(*) FROM items WHERE id > 20"), (Rows{{"0"}})) << "not committed yet";
  ASSERT_EQ(oci.ocom(&lda), 0);
  EXPECT_EQ(other.Rows("SELECT name FROM items WHERE id > 20 ORDER BY id"), (Rows{{"one"}, {"two"}, {"three"}}));

  ASSERT_EQ(Parse(&cda, "UPDATE items SET name = :name WHERE id < :limit"), 0);
  char name[] = "changed";
  // Ids 1, 2 and 3 lie below the limit, so the update must count 3 rows.
  int32_t limit = 4;
  ASSERT_EQ(oci.obndrv(&cda, Text(":name"), -1, reinterpret_cast<ub1*>(name), sizeof name, SQLT_STR, 0, nullptr,
                       nullptr, -1, -1),
            0);
  ASSERT_EQ(oci.obndrv(&cda, Text(":limit"), -1, reinterpret_cast<ub1*>(&limit), 4, SQLT_INT, 0, nullptr, nullptr, -1,
                       -1),
            0);
  ASSERT_EQ(oci.oexn(&cda, 1, 0), 0);
  EXPECT_EQ(cda.rpc, 3u);
  ASSERT_EQ(oci.orol(&lda), 0);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM items WHERE name = 'changed'"), (Rows{{"0"}}));

  // A DML error comes with the execute.
  ASSERT_EQ(Parse(&cda, "INSERT INTO items (id) VALUES (NULL)"), 0);
  // The text is valid, so the parse passes; NULL breaks the NOT NULL rule of id only when the row
  // is inserted.
  EXPECT_EQ(oci.oexn(&cda, 1, 0), -1400);
  // DDL runs at the parse; a unit with errors is stored with a warning.
  ASSERT_EQ(Parse(&cda, "CREATE PROCEDURE broken IS BEGIN NULL END;"), 0);
  // The semicolon missing after NULL makes the unit fail to compile. The parse still returns 0, so
  // wrn must be looked at to notice it.
  EXPECT_EQ(cda.wrn, OCI7_WARNING_ANY | OCI7_WARNING_COMPILE);
  EXPECT_EQ(oci.oexn(&cda, 1, 0), 0) << "already done";
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'BROKEN'"), (Rows{{"INVALID"}}));
  ASSERT_EQ(Parse(&cda, "CREATE TABLE more (n NUMBER)"), 0);
  // The warning belongs to one statement: the next parse clears it.
  EXPECT_EQ(cda.wrn, 0);
  // The name is taken although the first CREATE was never executed, which shows that its parse ran
  // it.
  EXPECT_EQ(Parse(&cda, "CREATE TABLE more (n NUMBER)"), -955);
  oci.oclose(&cda);
}

TEST_F(Oci7, DmlWithoutBindsRunsOnlyAtTheExecute) {
  const OciApi& oci = Oci();
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(Parse(&cda, "INSERT INTO items (id) VALUES (99)"), 0);
  // Commits before the count, so that a row inserted by the parse would be visible to the db
  // session and fail the check.
  ASSERT_EQ(oci.ocom(&lda), 0);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM items WHERE id = 99"), (Rows{{"0"}})) << "the parse changes nothing";
  ASSERT_EQ(oci.oexn(&cda, 1, 0), 0);
  EXPECT_EQ(cda.rpc, 1u);
  ASSERT_EQ(oci.ocom(&lda), 0);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM items WHERE id = 99"), (Rows{{"1"}}));
  oci.oclose(&cda);
}

// The context pointers that obindps and odefinps hand to ogetpi.
struct PieceBuffer {
  // The size of one piece on both ways; a value of 250 bytes goes as 100, 100 and 50.
  char data[100];
};

TEST_F(Oci7, LongValuesInPieces) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE memo (id NUMBER, body LONG)"), OCI_SUCCESS);
  std::string value(250, ' ');
  // The letters repeat every 26 bytes and a piece is 100 long, so the pieces begin with different
  // letters and a swapped or repeated one would show.
  for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(Parse(&cda, "INSERT INTO memo VALUES (1, :body)"), 0);
  PieceBuffer context;
  // The 0 after the cursor chooses piecewise binding. The pointer given is then no data buffer but
  // a context, which ogetpi hands back for the caller to recognise.
  ASSERT_EQ(oci.obindps(&cda, 0, Text(":body"), -1, reinterpret_cast<ub1*>(&context), 0, SQLT_LNG, 0, nullptr, nullptr,
                        nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, 0, 0),
            0);
  size_t sent = 0;
  sword result = oci.oexn(&cda, 1, 0);
  std::vector<ub1> asked;
  // -3129 means the execute wants another piece. Each round asks which one with ogetpi, names its
  // buffer with osetpi and calls oexn again to go on with the same execute.
  while (result == -3129) {
    ub1 piece = 0;
    dvoid* ctx = nullptr;
    ub4 iteration = 9, index = 9;
    ASSERT_EQ(oci.ogetpi(&cda, &piece, &ctx, &iteration, &index), 0);
    EXPECT_EQ(ctx, &context);
    asked.push_back(piece);
    ub4 length = static_cast<ub4>(std::min<size_t>(100, value.size() - sent));
    // True in the third round, when 200 bytes are sent and the remaining 50 complete the value.
    bool last = sent + length == value.size();
    ASSERT_EQ(oci.osetpi(&cda, last ? OCI_LAST_PIECE : OCI_NEXT_PIECE, value.data() + sent, &length), 0);
    sent += length;
    result = oci.oexn(&cda, 1, 0);
  }
  EXPECT_EQ(result, 0) << Message(&lda, cda.rc);
  // The third request still reads as a next piece: the library cannot know that it is the last
  // until osetpi says so.
  EXPECT_EQ(asked, (std::vector<ub1>{OCI_FIRST_PIECE, OCI_NEXT_PIECE, OCI_NEXT_PIECE}));

  ASSERT_EQ(Parse(&cda, "SELECT body FROM memo"), 0);
  ASSERT_EQ(oci.odefinps(&cda, 0, 1, reinterpret_cast<ub1*>(&context), 0, SQLT_LNG, 0, nullptr, nullptr, 0, 0, nullptr,
                         nullptr, 0, 0, 0, 0),
            0);
  ASSERT_EQ(oci.oexn(&cda, 1, 0), 0);
  std::string received;
  result = oci.ofen(&cda, 1);
  // The fetch uses -3130 for the same exchange in the other direction.
  while (result == -3130) {
    ub1 piece = 0;
    dvoid* ctx = nullptr;
    ub4 iteration = 0, index = 0;
    ASSERT_EQ(oci.ogetpi(&cda, &piece, &ctx, &iteration, &index), 0);
    auto* buffer = static_cast<PieceBuffer*>(ctx);
    // Goes in as the room in the buffer and holds the number of bytes received once the fetch has
    // run.
    ub4 length = sizeof buffer->data;
    ASSERT_EQ(oci.osetpi(&cda, piece, buffer->data, &length), 0);
    result = oci.ofen(&cda, 1);
    // Must follow ofen, which fills the buffer and sets the length. The round in which ofen
    // returns 0 still appends its bytes before the loop ends.
    received.append(buffer->data, length);
  }
  EXPECT_EQ(result, 0) << Message(&lda, cda.rc);
  EXPECT_EQ(received, value);
  oci.oclose(&cda);
}

TEST_F(Oci7, AreasOverAnOci8Session) {
  const OciApi& oci = Oci();
  Lda_Def borrowed{};
  // Fills an OCI 7 area from the service context of db, so both interfaces work on one session and
  // no logon takes place.
  ASSERT_EQ(oci.OCISvcCtxToLda(db->svc, db->err, &borrowed), OCI_SUCCESS);
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &borrowed, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(Parse(&cda, "UPDATE items SET name = 'seen' WHERE id = 1"), 0);
  ASSERT_EQ(oci.oexn(&cda, 1, 0), 0);
  // The update is not committed, so db can see it only from within the same transaction.
  EXPECT_EQ(db->Rows("SELECT name FROM items WHERE id = 1"), (Rows{{"seen"}})) << "the same session and transaction";
  EXPECT_EQ(oci.ologof(&borrowed), 0);
  EXPECT_EQ(oci.ofen(&cda, 1), -1001) << "the cursor went with the area";
  EXPECT_EQ(db->Exec("SELECT 1 FROM dual"), OCI_SUCCESS) << "the OCI 8 session goes on";
}

// Running out of memory inside a call is a status like any other: the call
// answers -4030, the area and oerhms tell why, and the logon goes on.
TEST_F(Oci7, RunningOutOfMemoryIsAStatus) {
  const OciApi& oci = Oci();
  Cda_Def cda{};
  ASSERT_EQ(oci.oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
  // Common std::string implementations keep up to 15 characters without allocating; a bind name of
  // this length goes past that.
  const std::string longQuery = "SELECT id, name FROM items WHERE id > :a_bind_name_longer_than_fifteen";
  const std::string longBind = ":a_bind_name_longer_than_fifteen";
  int32_t value = 5;
  struct Case {
    const char* name;
    // The area whose rc must show the failure.
    Cda_Def* area;
    std::function<sword()> call;
  };
  Lda_Def other{};
  ub1 otherHda[HDA_SIZE] = {};
  Cda_Def fresh{};
  // The order counts: the repeated oparse call succeeds and leaves cda with the statement that
  // obndrv then binds. That bind in turn serves the execute at the end of the test.
  const Case cases[] = {
      {"olog", &other, [&] { return oci.olog(&other, otherHda, Text("TEST/TEST@test"), -1, nullptr, -1, nullptr, -1, 0); }},
      {"oopen", &fresh, [&] { return oci.oopen(&fresh, &lda, nullptr, -1, -1, nullptr, -1); }},
      {"oparse", &cda, [&] { return Parse(&cda, longQuery); }},
      {"obndrv", &cda, [&] {
         return oci.obndrv(&cda, Text(longBind.c_str()), -1, reinterpret_cast<ub1*>(&value), 4, SQLT_INT, -1, nullptr,
                           nullptr, -1, -1);
       }},
  };
  // One allocation fails, or every one for a while (the failure's own
  // message cannot be made either).
  for (ub4 failures : {1u, 50u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", failing allocations: " + std::to_string(failures));
      TarnelOciFault fault{TARNEL_FAULT_MEMORY, 0, failures, 0, 0};
      // Set directly before the call under test, so that the failures fall there and not in the
      // preparation.
      ASSERT_EQ(oci.TestHook(nullptr, 0, db->err, &fault), OCI_SUCCESS) << db->Error();
      EXPECT_EQ(c.call(), -4030);
      // Ends the fault before anything else is checked; failures left over from the 50 could
      // otherwise hit oerhms or the repeated call.
      fault.calls = 0;
      ASSERT_EQ(oci.TestHook(nullptr, 0, db->err, &fault), OCI_SUCCESS) << db->Error();
      EXPECT_EQ(c.area->rc, 4030);
      // A failed olog has only its own area to ask; the other calls belong to the logon in lda.
      EXPECT_EQ(Message(c.area == &other ? &other : &lda, -4030), "ORA-04030: out of process memory");
      EXPECT_EQ(c.call(), 0) << "the same call works once memory is back";
      // The repeated call logged on for real, so the session is ended here and the next round can
      // log on with the same areas. The cursor fresh is closed below for the same reason, while
      // cda stays open for the later cases.
      if (c.area == &other) {
        EXPECT_EQ(oci.ologof(&other), 0);
      }
      if (c.area == &fresh) {
        EXPECT_EQ(oci.oclose(&fresh), 0);
      }
    }
  }
  // The logon is whole: the parsed query runs.
  EXPECT_EQ(oci.oexn(&cda, 1, 0), 0) << Message(&lda, cda.rc);
  oci.oclose(&cda);
}

}  // namespace
