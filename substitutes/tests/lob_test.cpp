// LOBs and files: locators from queries, reads in pieces, writes through
// locators of locked rows, temporary and empty LOBs as bind values,
// RETURNING INTO, and BFILEs of a directory alias.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ocitest.h"
#include "platform/win32.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// "Кирилиця" and Latin letters: 2-byte and 1-byte characters in UTF-8.
std::string Mixed(size_t characters) {
  // The entries alternate between two bytes and one, so a cycle of 6 characters takes 9 bytes.
  // Mixed(300) is 50 cycles: 300 characters in 450 bytes. A mix-up of character and byte counts
  // therefore shows up as a wrong number.
  static const char* const parts[] = {"\xD0\x9A", "i", "\xD1\x80", "l", "\xD0\xB8", "c"};
  std::string out;
  for (size_t i = 0; i < characters; ++i) out += parts[i % 6];
  return out;
}

// Byte i is i * 7 modulo 256: byte 36 is 252 and byte 37 wraps round to 3. The pattern repeats
// only after 256 bytes, so a short piece taken from a nearby wrong offset does not match. Byte 0
// is zero, so these strings have to travel with their length and not as C strings.
std::string BytesOfLength(size_t n) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i * 7 % 256);
  return out;
}

// Fixture whose table shows a LOB column in three states: row 1 holds values, row 2 empty LOBs and
// row 3 NULLs. The tests choose rows by these ids and count on the lengths set here, so a change
// to SetUp moves expected numbers in several of them.
class Lobs : public OciTest {
protected:
  // A failed ASSERT leaves SetUp, and GoogleTest then skips the test body, so no test runs against
  // a half-filled table.
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE docs (id NUMBER, body CLOB, pic BLOB, note NCLOB)"), OCI_SUCCESS) << db->Error();
    OCIStmt* insert = db->Prepare("INSERT INTO docs VALUES (1, :body, :pic, NULL)");
    // OCI binds keep the address of the data, not a copy, so both strings have to stay alive until
    // the StmtExecute below.
    std::string body = Mixed(300), pic = BytesOfLength(300);
    OCIBind* b = nullptr;
    const OciApi& oci = Oci();
    // The assignment inside the argument hands the call a null handle pointer, so this bind gets a
    // handle of its own and does not reuse the one left in b by an earlier bind.
    oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":body"), 5, body.data(),
                   static_cast<sb4>(body.size()), SQLT_CHR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":pic"), 4, pic.data(),
                   static_cast<sb4>(pic.size()), SQLT_BIN, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    // The 8 characters of 'national' come back later as LENGTH(note), while the NULL notes of rows
    // 1 and 3 give a NULL length.
    ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (2, EMPTY_CLOB(), EMPTY_BLOB(), 'national')"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (3, NULL, NULL, NULL)"), OCI_SUCCESS);
    // Committed rows survive the rollbacks that tests make between their cases, and other sessions
    // can see them.
    ASSERT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  }

  // EXPECT is used because ASSERT needs a function that returns void; on a failed allocation the
  // caller gets whatever p holds, null at first.
  OCILobLocator* NewLocator(ub4 type = OCI_DTYPE_LOB) {
    void* p = nullptr;
    EXPECT_EQ(Oci().DescriptorAlloc(db->env, &p, type, 0, nullptr), OCI_SUCCESS);
    return static_cast<OCILobLocator*>(p);
  }

  // Runs `sql` with one LOB column defined into `locator`; the fetch status.
  sword SelectInto(const std::string& sql, ub2 type, OCILobLocator** locator, sb2* indicator = nullptr) {
    const OciApi& oci = Oci();
    OCIStmt* stmt = db->Prepare(sql);
    // An iteration count of 0 runs the query without fetching, so the output can still be defined
    // before the first fetch. When the execute fails, its error stays in db->err for the caller to
    // check.
    if (oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS) return OCI_ERROR;
    OCIDefine* d = nullptr;
    // A LOB define takes the address of the locator pointer and the size of that pointer, not the
    // size of any data. The fetch fills the locator already allocated there.
    oci.DefineByPos(stmt, &d, db->err, 1, locator, sizeof *locator, type, indicator, nullptr, nullptr, OCI_DEFAULT);
    return oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
  }

  // The whole value read with amount 0 in pieces of `buffer` bytes; the
  // statuses of the calls are appended to `statuses`.
  std::string ReadAll(OCILobLocator* lob, ub4 buffer, ub2 csid, std::vector<sword>* statuses = nullptr) {
    std::string out;
    std::vector<char> piece(buffer);
    sword status;
    do {
      // An amount of 0 asks for everything up to the end. The call overwrites it with the length
      // of the piece, so it is set back on each pass. The offset stays 1 throughout: OCI_NEED_DATA
      // means that the read is still going on, and the next call continues it.
      ub4 amount = 0;
      status = Oci().LobRead(db->svc, db->err, lob, &amount, 1, piece.data(), buffer, nullptr, nullptr, csid, SQLCS_IMPLICIT);
      if (statuses) statuses->push_back(status);
      // On an error the text gathered so far is returned, so the caller's comparison fails and the
      // loop ends.
      if (status != OCI_SUCCESS && status != OCI_NEED_DATA) break;
      // The amount comes back in 2-byte units for UTF-16 and in bytes otherwise. A piece of 100
      // units therefore adds 200 bytes to the string.
      out.append(piece.data(), csid == OCI_UTF16ID ? amount * 2 : amount);
    } while (status == OCI_NEED_DATA);
    return out;
  }

  // Gives the UTF-16 bytes as they lie in memory, which is how ReadAll collects them. The factor 2
  // is the size of wchar_t on Windows.
  std::string Utf16(const std::string& utf8) {
    std::wstring w = Wide(utf8);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
  }
};

TEST_F(Lobs, LocatorsFromQueriesReadInPieces) {
  const OciApi& oci = Oci();
  // The columns describe as LOBs, the national one in its charset form.
  OCIStmt* describe = db->Prepare("SELECT body, pic, note FROM docs");
  ASSERT_EQ(oci.StmtExecute(db->svc, describe, db->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS);
  // The NCLOB has no type code of its own here: it describes as SQLT_CLOB, and only the charset
  // form SQLCS_NCHAR tells it from the CLOB. A BLOB has no character set and reports form 0.
  const ub2 types[] = {SQLT_CLOB, SQLT_BLOB, SQLT_CLOB};
  const ub1 forms[] = {SQLCS_IMPLICIT, 0, SQLCS_NCHAR};
  for (ub4 i = 0; i < 3; ++i) {
    void* p = nullptr;
    oci.ParamGet(describe, OCI_HTYPE_STMT, db->err, &p, i + 1);
    ub2 type = 0;
    // Starts at a value that is none of the expected forms, so the 0 of the BLOB has to come from
    // the call.
    ub1 form = 9;
    oci.AttrGet(p, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &form, nullptr, OCI_ATTR_CHARSET_FORM, db->err);
    EXPECT_EQ(type, types[i]);
    EXPECT_EQ(form, forms[i]);
  }

  // Three rows in one array fetch: a value, empty LOBs, NULLs.
  OCIStmt* stmt = db->Prepare("SELECT id, body, pic FROM docs ORDER BY id");
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // Array defines need the locator pointers side by side, one per row, each of them allocated
  // before the fetch.
  OCILobLocator* bodies[3];
  OCILobLocator* pics[3];
  sb2 bodyNull[3] = {}, picNull[3] = {};
  for (int i = 0; i < 3; ++i) {
    bodies[i] = NewLocator();
    pics[i] = NewLocator();
  }
  OCIDefine* d1 = nullptr;
  OCIDefine* d2 = nullptr;
  // Column 1 is left undefined, so the positions start at 2. The size given is that of one
  // element, from which the fetch finds the pointer for each following row.
  oci.DefineByPos(stmt, &d1, db->err, 2, bodies, sizeof(void*), SQLT_CLOB, bodyNull, nullptr, nullptr, OCI_DEFAULT);
  oci.DefineByPos(stmt, &d2, db->err, 3, pics, sizeof(void*), SQLT_BLOB, picNull, nullptr, nullptr, OCI_DEFAULT);
  // Asks for exactly the three rows there are, so the fetch ends with OCI_SUCCESS and not with
  // OCI_NO_DATA.
  ASSERT_EQ(oci.StmtFetch(stmt, db->err, 3, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  struct Row {
    const char* name;
    sb2 indicator;
    boolean initialised;
    ub4 characters;
    ub4 bytes;
  };
  // An empty LOB and a NULL both have nothing to read, but the empty one has indicator 0 and an
  // initialised locator, while the NULL has indicator -1 and a locator that was not filled.
  const Row rows[] = {{"a value", 0, TRUE, 300, 300}, {"empty LOBs", 0, TRUE, 0, 0}, {"NULL", -1, FALSE, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(bodyNull[i], rows[i].indicator);
    EXPECT_EQ(picNull[i], rows[i].indicator);
    // Neither TRUE nor FALSE, so a call that leaves it alone fails the comparison.
    boolean init = 2;
    oci.LobLocatorIsInit(db->env, db->err, bodies[i], &init);
    EXPECT_EQ(init, rows[i].initialised);
    // The locator of a NULL has no length to ask for; further down the same call on bodies[2] is
    // expected to fail.
    if (!init) continue;
    ub4 length = 99;
    ASSERT_EQ(oci.LobGetLength(db->svc, db->err, bodies[i], &length), OCI_SUCCESS) << db->Error();
    // The body of row 1 is 450 bytes in UTF-8, so 300 here shows that characters are counted.
    EXPECT_EQ(length, rows[i].characters) << "a CLOB counts characters";
    oci.LobGetLength(db->svc, db->err, pics[i], &length);
    EXPECT_EQ(length, rows[i].bytes);
    ub1 form = 9;
    oci.LobCharSetForm(db->env, db->err, bodies[i], &form);
    EXPECT_EQ(form, SQLCS_IMPLICIT);
    oci.LobCharSetForm(db->env, db->err, pics[i], &form);
    EXPECT_EQ(form, 0);
  }

  // Reads of the whole value: pieces of the buffer's size, OCI_NEED_DATA between them.
  struct Read {
    const char* name;
    OCILobLocator* lob;
    ub4 buffer;
    ub2 csid;
    std::string expected;
    size_t pieces;
  };
  // The piece counts follow from the sizes. 300 bytes in a buffer of 128 come as 128, 128 and 44.
  // The CLOB's 450 bytes need five buffers of 101, as four hold 404 at most. In UTF-16 it is 600
  // bytes, three buffers of 200. A value that fills its buffer exactly ends with OCI_SUCCESS at
  // once, with no empty piece after it, and an empty CLOB still takes one call.
  const Read reads[] = {
      {"BLOB", pics[0], 128, 0, BytesOfLength(300), 3},
      {"BLOB of exactly one piece", pics[0], 300, 0, BytesOfLength(300), 1},
      {"CLOB in UTF-8, whole characters per piece", bodies[0], 101, 0, Mixed(300), 5},
      {"CLOB in UTF-16", bodies[0], 200, OCI_UTF16ID, Utf16(Mixed(300)), 3},
      {"empty CLOB", bodies[1], 64, 0, "", 1},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.name);
    std::vector<sword> statuses;
    EXPECT_EQ(ReadAll(r.lob, r.buffer, r.csid, &statuses), r.expected);
    ASSERT_EQ(statuses.size(), r.pieces);
    EXPECT_EQ(statuses.back(), OCI_SUCCESS);
    // Comparing k + 1 with the size avoids subtracting from an unsigned number, which would wrap
    // round for an empty vector.
    for (size_t k = 0; k + 1 < statuses.size(); ++k) EXPECT_EQ(statuses[k], OCI_NEED_DATA);
  }
  // Callers that pass back the amount of the last piece read on; a read at
  // another offset begins anew rather than going on with an abandoned one.
  std::string whole;
  // Goes in as 0 once and is not reset after that, so the second call passes 128, the length of
  // the first piece. The three pieces are 128, 128 and 44 bytes.
  ub4 passedBack = 0;
  char chunk[128];
  sword piece = OCI_NEED_DATA;
  // The limit of 10 calls ends the loop even if the status stays at OCI_NEED_DATA.
  for (int calls = 0; piece == OCI_NEED_DATA && calls < 10; ++calls) {
    piece = oci.LobRead(db->svc, db->err, pics[0], &passedBack, 1, chunk, sizeof chunk, nullptr, nullptr, 0, 0);
    whole.append(chunk, passedBack);
  }
  EXPECT_EQ(whole, BytesOfLength(300));
  ub4 firstPiece = 0;
  // This read stays unfinished on purpose: 100 of 300 bytes are taken and the rest is still
  // pending when the next read starts.
  ASSERT_EQ(oci.LobRead(db->svc, db->err, pics[0], &firstPiece, 1, chunk, 100, nullptr, nullptr, 0, 0), OCI_NEED_DATA);
  ub4 elsewhere = 10;
  // Offsets count from 1, so 10 bytes from 291 are the last ten, which is position 290 in the
  // expected string. Had the pending read gone on, the bytes from 101 would have come instead.
  ASSERT_EQ(oci.LobRead(db->svc, db->err, pics[0], &elsewhere, 291, chunk, 100, nullptr, nullptr, 0, 0), OCI_SUCCESS);
  EXPECT_EQ(std::string(chunk, elsewhere), BytesOfLength(300).substr(290));
  // A read of an amount at an offset that fits the buffer: one call.
  char part[16] = {};
  // Asks for four characters, from 2 to 5. They take 1 + 2 + 1 + 2 = 6 bytes, and 6 is what comes
  // back in amount.
  ub4 amount = 4;
  ASSERT_EQ(oci.LobRead(db->svc, db->err, bodies[0], &amount, 2, part, sizeof part, nullptr, nullptr, 0, SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(part, amount), "i\xD1\x80l\xD0\xB8") << "characters 2 to 5, the amount in bytes";
  amount = 10;
  // Offset 301 is one past the 300 bytes: that is no error but a read of length 0.
  EXPECT_EQ(oci.LobRead(db->svc, db->err, pics[0], &amount, 301, part, sizeof part, nullptr, nullptr, 0, 0), OCI_SUCCESS);
  EXPECT_EQ(amount, 0u) << "nothing is left after the end";
  amount = 1;
  // LOB offsets begin at 1, so 0 is refused as an illegal parameter even though the amount would
  // fit.
  EXPECT_EQ(oci.LobRead(db->svc, db->err, pics[0], &amount, 0, part, sizeof part, nullptr, nullptr, 0, 0), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24801);
  // A NULL LOB's locator refers to nothing.
  EXPECT_EQ(oci.LobGetLength(db->svc, db->err, bodies[2], &amount), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22275);
  // A BLOB column does not go into a CLOB locator.
  OCILobLocator* wrong = NewLocator();
  // The type given in the define has to agree with the column. SelectInto reports the error
  // whether the execute or the fetch raises it.
  EXPECT_EQ(SelectInto("SELECT pic FROM docs WHERE id = 1", SQLT_CLOB, &wrong), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 932);
}

TEST_F(Lobs, WritesGoThroughLocatorsOfLockedRows) {
  const OciApi& oci = Oci();
  // Replaces the whole value. The trim to 0 comes first because LobWrite only overwrites from its
  // offset, and a longer old value would leave its tail behind. If the locator may not write, the
  // trim already fails and its status is what the cases check.
  auto write = [&](OCILobLocator* lob, const std::string& text) {
    ub4 amount = static_cast<ub4>(text.size());
    sword trimmed = oci.LobTrim(db->svc, db->err, lob, 0);
    if (trimmed != OCI_SUCCESS) return trimmed;
    return oci.LobWrite(db->svc, db->err, lob, &amount, 1, const_cast<char*>(text.data()),
                        static_cast<ub4>(text.size()), OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT);
  };
  struct Case {
    const char* name;
    // A function and not a ready locator, because each case has to take its lock or insert its row
    // right before the write. The cases before it end their transactions.
    std::function<OCILobLocator*()> locate;
    sb4 code;  // of the write; 0: it works
  };
  OCIStmt* insert = nullptr;
  const Case cases[] = {
      {"selected FOR UPDATE",
       [&] {
         OCILobLocator* lob = NewLocator();
         // FOR UPDATE locks the row, which is what gives the locator the right to write.
         EXPECT_EQ(SelectInto("SELECT body FROM docs WHERE id = 1 FOR UPDATE", SQLT_CLOB, &lob), OCI_SUCCESS);
         return lob;
       },
       0},
      {"returned by an INSERT",
       [&] {
         OCILobLocator* lob = NewLocator();
         // The row starts with an empty CLOB and the client fills it afterwards through the
         // returned locator. A new row is locked by the transaction that inserts it, so no SELECT
         // ... FOR UPDATE is needed.
         insert = db->Prepare("INSERT INTO docs (id, body) VALUES (4, EMPTY_CLOB()) RETURNING body INTO :b");
         OCIBind* b = nullptr;
         // For RETURNING INTO the bind is an output: the locator is allocated beforehand and the
         // execute points it at the new LOB. The address of the local pointer is good enough, as
         // the execute happens before the lambda returns.
         oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":b"), 2, &lob, sizeof lob, SQLT_CLOB,
                        nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
         EXPECT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
             << db->Error();
         return lob;
       },
       0},
      {"returned by an UPDATE",
       [&] {
         OCILobLocator* lob = NewLocator();
         // Row 3 held a NULL, which has no LOB to write into. Setting EMPTY_CLOB() creates one,
         // and RETURNING hands back its locator.
         OCIStmt* update = db->Prepare("UPDATE docs SET body = EMPTY_CLOB() WHERE id = 3 RETURNING body INTO :b");
         OCIBind* b = nullptr;
         oci.BindByName(update, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":b"), 2, &lob, sizeof lob, SQLT_CLOB,
                        nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
         EXPECT_EQ(oci.StmtExecute(db->svc, update, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
             << db->Error();
         return lob;
       },
       0},
      {"selected FOR UPDATE in a block",
       [&] {
         OCILobLocator* lob = NewLocator();
         // The lock taken inside the PL/SQL block belongs to the transaction and not to the block,
         // so the locator still writes after END.
         OCIStmt* block = db->Prepare("BEGIN SELECT body INTO :b FROM docs WHERE id = 1 FOR UPDATE; END;");
         OCIBind* b = nullptr;
         oci.BindByName(block, &b, db->err, reinterpret_cast<const OraText*>(":b"), 2, &lob, sizeof lob, SQLT_CLOB,
                        nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
         EXPECT_EQ(oci.StmtExecute(db->svc, block, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
             << db->Error();
         return lob;
       },
       0},
      {"returned by an INSERT in a block",
       [&] {
         OCILobLocator* lob = NewLocator();
         OCIStmt* block =
             db->Prepare("BEGIN INSERT INTO docs (id, body) VALUES (5, EMPTY_CLOB()) RETURNING body INTO :b; END;");
         OCIBind* b = nullptr;
         oci.BindByName(block, &b, db->err, reinterpret_cast<const OraText*>(":b"), 2, &lob, sizeof lob, SQLT_CLOB,
                        nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
         EXPECT_EQ(oci.StmtExecute(db->svc, block, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
             << db->Error();
         return lob;
       },
       0},
      {"selected without a lock",
       [&] {
         OCILobLocator* lob = NewLocator();
         // Without FOR UPDATE the locator can be read, but a write through it gives ORA-22920, as
         // the row is not locked.
         EXPECT_EQ(SelectInto("SELECT body FROM docs WHERE id = 1", SQLT_CLOB, &lob), OCI_SUCCESS);
         return lob;
       },
       22920},
      {"locked in a transaction that ended",
       [&] {
         OCILobLocator* lob = NewLocator();
         EXPECT_EQ(SelectInto("SELECT body FROM docs WHERE id = 2 FOR UPDATE", SQLT_CLOB, &lob), OCI_SUCCESS);
         // The commit ends the transaction that held the lock, which gives 22990 and not the 22920
         // of a row that was not locked. It stores no text of the earlier cases, because those
         // that wrote were rolled back.
         EXPECT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
         return lob;
       },
       22990},
      {"a value of no table's column",
       [&] {
         OCILobLocator* lob = NewLocator();
         // The row is locked, but NVL makes the column an expression. Its result belongs to no
         // row, so the locator has nothing to write to.
         EXPECT_EQ(SelectInto("SELECT NVL(body, EMPTY_CLOB()) FROM docs WHERE id = 1 FOR UPDATE", SQLT_CLOB, &lob),
                   OCI_SUCCESS)
             << db->Error();
         return lob;
       },
       22275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCILobLocator* lob = c.locate();
    // The case name makes each text different, so a value left by an earlier case cannot pass for
    // this one. Mixed(3) adds 2-byte characters.
    std::string text = std::string("written: ") + c.name + " " + Mixed(3);
    if (c.code) {
      EXPECT_EQ(write(lob, text), OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
      continue;
    }
    ASSERT_EQ(write(lob, text), OCI_SUCCESS) << db->Error();
    // Read back within the same transaction, before the rollback that restores the rows and
    // releases the lock for the next case.
    EXPECT_EQ(ReadAll(lob, 1000, 0), text);
    oci.TransRollback(db->svc, db->err, OCI_DEFAULT);
  }

  // Writes at an offset: past the end the gap fills with blanks; the
  // amount written comes back in characters, which the next offset counts.
  OCILobLocator* lob = NewLocator();
  ASSERT_EQ(SelectInto("SELECT body FROM docs WHERE id = 2 FOR UPDATE", SQLT_CLOB, &lob), OCI_SUCCESS);
  std::string first = Mixed(4);
  // The amount goes in as bytes, 6 for these four characters, and comes back as characters, 4.
  ub4 amount = static_cast<ub4>(first.size());
  // Row 2 is empty, so a write at offset 3 leaves positions 1 and 2 to be filled with blanks and
  // puts the four characters at 3 to 6.
  ASSERT_EQ(oci.LobWrite(db->svc, db->err, lob, &amount, 3, first.data(), amount, OCI_ONE_PIECE, nullptr, nullptr, 0, 0),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(amount, 4u);
  std::string second = "xy";
  amount = 2;
  // 3 + 4 = 7 is the first free position after the four characters. Counting their 6 bytes would
  // give 9 and leave a gap.
  ASSERT_EQ(oci.LobWrite(db->svc, db->err, lob, &amount, 3 + 4, second.data(), 2, OCI_ONE_PIECE, nullptr, nullptr, 0, 0),
            OCI_SUCCESS);
  // The value is 2 + 4 + 2 = 8 characters long by now. A trim can shorten a LOB but not lengthen
  // it, so 100 is refused.
  EXPECT_EQ(oci.LobTrim(db->svc, db->err, lob, 100), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22926);
  ASSERT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  // A second session sees only committed data, so this checks that the writes reached the table.
  Connection other("TEST", "TEST");
  EXPECT_EQ(other.Rows("SELECT body FROM docs WHERE id = 2"), (Rows{{"  " + first + "xy"}}));

  // RETURNING INTO plain binds, one row per iteration of an array execute.
  OCIStmt* update = db->Prepare("UPDATE docs SET id = id + :step WHERE id = :id RETURNING id, LENGTH(note) INTO :n, :l");
  // Each array has one element per iteration. The first turns id 1 into 1 + 10 = 11 and the second
  // turns id 2 into 2 + 20 = 22, with the results going to the elements of the same index.
  int32_t steps[2] = {10, 20}, ids[2] = {1, 2}, news[2] = {}, lengths[2] = {};
  // 5 is no indicator that a fetch or a RETURNING would give for these values, so the -1 expected
  // for row 1 has to be written by the execute.
  sb2 lengthNull[2] = {5, 5};
  OCIBind* b = nullptr;
  oci.BindByName(update, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":step"), 5, steps, 4, SQLT_INT, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(update, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":id"), 3, ids, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(update, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":n"), 2, news, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(update, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":l"), 2, lengths, 4, SQLT_INT, lengthNull,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  // The iteration count of 2 makes this an array execute; with 1 only the first element of each
  // array would be used.
  ASSERT_EQ(oci.StmtExecute(db->svc, update, db->err, 2, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(news[0], 11);
  EXPECT_EQ(news[1], 22);
  EXPECT_EQ(lengthNull[0], -1);
  EXPECT_EQ(lengths[1], 8);
  // Two rows for one iteration do not fit plain binds; the change is undone.
  OCIStmt* many = db->Prepare("UPDATE docs SET id = id RETURNING id INTO :n");
  oci.BindByName(many, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":n"), 2, news, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  // docs has three rows at this point, with ids 11, 22 and 3, and the UPDATE has no WHERE. One
  // iteration therefore returns three rows where the bind has room for one.
  EXPECT_EQ(oci.StmtExecute(db->svc, many, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24369);
}

TEST_F(Lobs, TemporaryAndEmptyLobsBindAsValues) {
  const OciApi& oci = Oci();
  OCILobLocator* text = NewLocator();
  OCILobLocator* bytes = NewLocator();
  OCILobLocator* empty = NewLocator();
  // Allocated but not filled by any call, so it refers to no LOB; it serves as the failing case
  // below.
  OCILobLocator* fresh = NewLocator();
  ASSERT_EQ(oci.LobCreateTemporary(db->svc, db->err, text, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, FALSE, OCI_DURATION_SESSION),
            OCI_SUCCESS);
  ASSERT_EQ(oci.LobCreateTemporary(db->svc, db->err, bytes, 0, 0, OCI_TEMP_BLOB, FALSE, OCI_DURATION_SESSION),
            OCI_SUCCESS);
  ub4 zero = 0;
  // Setting OCI_ATTR_LOBEMPTY makes the locator stand for an empty LOB without a call to the
  // server, the client's counterpart of EMPTY_CLOB() and EMPTY_BLOB().
  ASSERT_EQ(oci.AttrSet(empty, OCI_DTYPE_LOB, &zero, 0, OCI_ATTR_LOBEMPTY, db->err), OCI_SUCCESS);
  boolean temporary = FALSE;
  oci.LobIsTemporary(db->env, db->err, text, &temporary);
  EXPECT_TRUE(temporary);
  // Written in pieces: the first and middle ones answer OCI_NEED_DATA.
  std::string value = Mixed(40);
  std::wstring wide = Wide(value);
  struct Piece {
    ub1 piece;
    size_t from, count;
    sword status;
  };
  // 15 + 15 + 10 characters make up the 40. Only the last piece completes the write and answers
  // OCI_SUCCESS.
  const Piece pieces[] = {{OCI_FIRST_PIECE, 0, 15, OCI_NEED_DATA}, {OCI_NEXT_PIECE, 15, 15, OCI_NEED_DATA},
                          {OCI_LAST_PIECE, 30, 10, OCI_SUCCESS}};
  for (const Piece& p : pieces) {
    // The amount passed is that of the whole value, 40, with each piece. What comes back is the
    // length of the piece just taken.
    ub4 amount = 40;
    // The offset stays 1 for the later pieces too, as they continue the write begun by the first.
    // The buffer length is in bytes, twice the number of UTF-16 units.
    EXPECT_EQ(oci.LobWrite(db->svc, db->err, text, &amount, 1, const_cast<wchar_t*>(wide.data() + p.from),
                           static_cast<ub4>(p.count * 2), p.piece, nullptr, nullptr, OCI_UTF16ID, SQLCS_IMPLICIT),
              p.status)
        << db->Error();
    EXPECT_EQ(amount, p.count);
  }
  std::string blob = BytesOfLength(50);
  ub4 amount = 50;
  ASSERT_EQ(oci.LobWrite(db->svc, db->err, bytes, &amount, 1, blob.data(), 50, OCI_ONE_PIECE, nullptr, nullptr, 0, 0),
            OCI_SUCCESS);

  OCIStmt* insert = db->Prepare("INSERT INTO docs (id, body, pic) VALUES (:id, :body, :pic)");
  struct Bound {
    const char* name;
    int32_t id;
    OCILobLocator* body;
    OCILobLocator* pic;
    sb4 code;
  };
  const Bound bounds[] = {
      {"temporary LOBs", 10, text, bytes, 0},
      {"empty LOBs", 11, empty, empty, 0},
      {"a locator that refers to nothing", 12, fresh, bytes, 22275},
  };
  for (const Bound& c : bounds) {
    SCOPED_TRACE(c.name);
    // The binds take addresses, and these variables are new on each pass. The prepared statement
    // is therefore bound again for every case before it is executed.
    int32_t id = c.id;
    OCILobLocator* body = c.body;
    OCILobLocator* pic = c.pic;
    OCIBind* b = nullptr;
    oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":id"), 3, &id, 4, SQLT_INT, nullptr, nullptr,
                   nullptr, 0, nullptr, OCI_DEFAULT);
    oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":body"), 5, &body, sizeof body, SQLT_CLOB,
                   nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":pic"), 4, &pic, sizeof pic, SQLT_BLOB,
                   nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    sword status = oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    if (c.code) {
      EXPECT_EQ(status, OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), c.code);
    } else {
      EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
    }
  }
  // Row 12 is missing because its insert failed. In the hex text FC, which is 252, is followed by
  // 03, where the pattern of BytesOfLength wraps round.
  EXPECT_EQ(db->Rows("SELECT id, body, RAWTOHEX(pic) FROM docs WHERE id >= 10 ORDER BY id"),
            (Rows{{"10", value, "00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9E0E7EEF5FC030A11181F262D343B42495057"},
                  {"11", "", "<null>"}}));
  // The query above shows the empty BLOB as <null>, since RAWTOHEX of no bytes gives an empty
  // string and Oracle treats that as NULL. Only IS NOT NULL tells whether the columns themselves
  // hold LOBs.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM docs WHERE id = 11 AND body IS NOT NULL AND pic IS NOT NULL"),
            (Rows{{"1"}}))
      << "an empty LOB is no NULL";
  ASSERT_EQ(oci.LobFreeTemporary(db->svc, db->err, text), OCI_SUCCESS);
  boolean init = TRUE;
  // Freeing the temporary LOB clears the locator but keeps the descriptor, which is filled again
  // further down.
  oci.LobLocatorIsInit(db->env, db->err, text, &init);
  EXPECT_FALSE(init);
  EXPECT_EQ(oci.LobFreeTemporary(db->svc, db->err, bytes), OCI_SUCCESS);
  // After the first call the locator refers to nothing, so a second free is an error and not a
  // silent success.
  EXPECT_EQ(oci.LobFreeTemporary(db->svc, db->err, bytes), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22275);
  // A temporary LOB belongs to its session.
  Connection other("TEST", "TEST");
  ASSERT_EQ(oci.LobCreateTemporary(db->svc, db->err, text, 0, 0, OCI_TEMP_CLOB, FALSE, OCI_DURATION_SESSION), OCI_SUCCESS);
  // The locator was made on db's service context and is used here on that of another session,
  // where it counts as invalid.
  EXPECT_EQ(oci.LobGetLength(other.svc, other.err, text, &amount), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 22275);
}

TEST_F(Lobs, FilesOfADirectoryAlias) {
  const OciApi& oci = Oci();
  // The directory below is created with the path 'files', which is relative to the server's
  // folder, so the folder and the file have to be there first.
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  server->WriteFile(L"files\\a.txt", "file content");
  {
    Connection sys("SYS", "change_on_install");
    // An unquoted name is stored in capitals, as the query below shows. BFILENAME takes the alias
    // as a string, which is why the inserts write 'DOCS_DIR'.
    ASSERT_EQ(sys.Exec("CREATE DIRECTORY docs_dir AS 'files'"), OCI_SUCCESS) << sys.Error();
    ASSERT_EQ(sys.Exec("GRANT READ ON DIRECTORY docs_dir TO test"), OCI_SUCCESS) << sys.Error();
    EXPECT_EQ(sys.Rows("SELECT directory_name, directory_path FROM all_directories"), (Rows{{"DOCS_DIR", "files"}}));
  }
  // The plain user lacks the privilege to create a directory, which is why the SYS session above
  // did it.
  EXPECT_EQ(db->Exec("CREATE DIRECTORY mine AS 'x'"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1031);
  ASSERT_EQ(db->Exec("CREATE TABLE attachments (id NUMBER, f BFILE)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO attachments VALUES (1, BFILENAME('DOCS_DIR', 'a.txt'))"), OCI_SUCCESS) << db->Error();
  // Storing a BFILE checks neither the file nor the alias. A wrong name shows up later, when the
  // locator is used.
  ASSERT_EQ(db->Exec("INSERT INTO attachments VALUES (2, BFILENAME('DOCS_DIR', 'missing.txt'))"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO attachments VALUES (3, BFILENAME('NO_DIR', 'a.txt'))"), OCI_SUCCESS);
  struct Case {
    const char* name;
    int id;
    // Asking whether a file exists and opening it fail differently. For a missing file the first
    // call succeeds and answers FALSE, and the second gives 22288. With an unknown alias there is
    // nowhere to look, so both give 22285.
    sb4 existsCode;  // of OCILobFileExists; 0: it answers
    boolean exists;
    sb4 openCode;
  };
  const Case cases[] = {
      {"an existing file", 1, 0, TRUE, 0},
      {"a missing file", 2, 0, FALSE, 22288},
      {"an unknown directory alias", 3, 22285, FALSE, 22285},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCILobLocator* file = NewLocator(OCI_DTYPE_FILE);
    ASSERT_EQ(SelectInto("SELECT f FROM attachments WHERE id = " + std::to_string(c.id), SQLT_BFILEE, &file), OCI_SUCCESS)
        << db->Error();
    char dir[30], name[30];
    // The lengths go in as the room in the buffers and come back as the lengths of the names, so
    // the strings below are built from them and need no terminator.
    ub2 dirLength = sizeof dir, nameLength = sizeof name;
    ASSERT_EQ(oci.LobFileGetName(db->env, db->err, file, reinterpret_cast<OraText*>(dir), &dirLength,
                                 reinterpret_cast<OraText*>(name), &nameLength),
              OCI_SUCCESS);
    EXPECT_EQ(std::string(dir, dirLength), c.id == 3 ? "NO_DIR" : "DOCS_DIR");
    boolean exists = 2;
    sword status = oci.LobFileExists(db->svc, db->err, file, &exists);
    if (c.existsCode) {
      EXPECT_EQ(status, OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), c.existsCode);
    } else {
      EXPECT_EQ(status, OCI_SUCCESS);
      EXPECT_EQ(exists, c.exists);
    }
    status = oci.LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY);
    if (c.openCode) {
      EXPECT_EQ(status, OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), c.openCode);
      // Nothing is left to read or close when the open failed.
      continue;
    }
    ASSERT_EQ(status, OCI_SUCCESS);
    ub4 length = 0;
    oci.LobGetLength(db->svc, db->err, file, &length);
    EXPECT_EQ(length, 12u);
    // With a buffer of 5 the 12 bytes come in pieces of 5, 5 and 2.
    EXPECT_EQ(ReadAll(file, 5, 0), "file content");
    boolean open = FALSE;
    oci.LobFileIsOpen(db->svc, db->err, file, &open);
    EXPECT_TRUE(open);
    ASSERT_EQ(oci.LobFileClose(db->svc, db->err, file), OCI_SUCCESS);
    ub4 amount = 0;
    char buffer[16];
    // Only the close has changed since the successful read, so 22289 shows that the open state is
    // checked anew by each read.
    EXPECT_EQ(oci.LobRead(db->svc, db->err, file, &amount, 1, buffer, sizeof buffer, nullptr, nullptr, 0, 0), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22289) << "a closed file is not read";
  }
  // A locator named by the client: a null one is allocated; the directory
  // alias is taken as given.
  OCILobLocator* named = nullptr;
  // Takes the address of the pointer so that it can store a new locator there. The lengths 8 and 5
  // are passed separately and have to match the two names.
  ASSERT_EQ(oci.LobFileSetName(db->env, db->err, &named, reinterpret_cast<const OraText*>("DOCS_DIR"), 8,
                               reinterpret_cast<const OraText*>("a.txt"), 5),
            OCI_SUCCESS);
  ASSERT_NE(named, nullptr);
  boolean exists = FALSE;
  EXPECT_EQ(oci.LobFileExists(db->svc, db->err, named, &exists), OCI_SUCCESS);
  EXPECT_TRUE(exists);
  char small[3];
  // Three bytes are too few for the 8 of DOCS_DIR and for the 5 of a.txt alike.
  ub2 smallLength = sizeof small, nameLength = sizeof small;
  EXPECT_EQ(oci.LobFileGetName(db->env, db->err, named, reinterpret_cast<OraText*>(small), &smallLength,
                               reinterpret_cast<OraText*>(small), &nameLength),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1406) << "a name is refused, not cut";
  // Bound as a value, the locator stores its name.
  OCIStmt* insert = db->Prepare("INSERT INTO attachments VALUES (4, :f)");
  OCIBind* b = nullptr;
  // The bind points at the locator pointer, just as for LOBs; SQLT_BFILEE tells that it names a
  // file.
  oci.BindByName(insert, &(b = nullptr), db->err, reinterpret_cast<const OraText*>(":f"), 2, &named, sizeof named, SQLT_BFILEE,
                 nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  OCILobLocator* back = NewLocator(OCI_DTYPE_FILE);
  ASSERT_EQ(SelectInto("SELECT f FROM attachments WHERE id = 4", SQLT_BFILEE, &back), OCI_SUCCESS);
  // Opening the fetched locator shows that both the alias and the file name went through the
  // table.
  ASSERT_EQ(oci.LobFileOpen(db->svc, db->err, back, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(ReadAll(back, 64, 0), "file content");

  // A locator allocated as OCI_DTYPE_LOB names a file as well, by name or
  // fetched, as clients allocate BFILE locators either way.
  OCILobLocator* asLob = NewLocator(OCI_DTYPE_LOB);
  ASSERT_EQ(oci.LobFileSetName(db->env, db->err, &asLob, reinterpret_cast<const OraText*>("DOCS_DIR"), 8,
                               reinterpret_cast<const OraText*>("a.txt"), 5),
            OCI_SUCCESS)
      << db->Error();
  // Still TRUE from the check of the other locator, so it is reset to make the next answer count.
  exists = FALSE;
  EXPECT_EQ(oci.LobFileExists(db->svc, db->err, asLob, &exists), OCI_SUCCESS) << db->Error();
  EXPECT_TRUE(exists);
  ASSERT_EQ(oci.LobFileOpen(db->svc, db->err, asLob, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  ub4 length = 0;
  EXPECT_EQ(oci.LobGetLength(db->svc, db->err, asLob, &length), OCI_SUCCESS);
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(ReadAll(asLob, 64, 0), "file content");
  ASSERT_EQ(oci.LobFileClose(db->svc, db->err, asLob), OCI_SUCCESS) << db->Error();
  OCILobLocator* fetched = NewLocator(OCI_DTYPE_LOB);
  // The define type SQLT_BFILEE matches the column, while the descriptor it fills was allocated
  // with OCI_DTYPE_LOB.
  ASSERT_EQ(SelectInto("SELECT f FROM attachments WHERE id = 1", SQLT_BFILEE, &fetched), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(oci.LobFileOpen(db->svc, db->err, fetched, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(ReadAll(fetched, 64, 0), "file content");
}

TEST_F(Lobs, OnePieceAmountsCountCharactersOfUtf16) {
  const OciApi& oci = Oci();
  OCILobLocator* text = NewLocator();
  ASSERT_EQ(oci.LobCreateTemporary(db->svc, db->err, text, 0, 0, OCI_TEMP_CLOB, FALSE, OCI_DURATION_SESSION), OCI_SUCCESS);
  std::string value = Mixed(30);
  // The 30 characters are 60 bytes in UTF-16 and 45 in UTF-8. An amount taken for bytes would
  // write half of them.
  std::wstring wide = Wide(value);
  struct Case {
    const char* name;
    ub4 amount;  // characters; 0: the whole buffer
    size_t written;
  };
  // The buffer is the same 60 bytes in each case. An amount of 10 stops before its end, and 0
  // leaves the limit to the buffer, which gives 60 / 2 = 30 characters.
  const Case cases[] = {{"all characters", 30, 30}, {"the first ten", 10, 10}, {"the whole buffer", 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one LOB. Without the trim the ten characters of the second case would be
    // followed by the last twenty of the first.
    ASSERT_EQ(oci.LobTrim(db->svc, db->err, text, 0), OCI_SUCCESS);
    ub4 amount = c.amount;
    ASSERT_EQ(oci.LobWrite(db->svc, db->err, text, &amount, 1, const_cast<wchar_t*>(wide.data()),
                           static_cast<ub4>(wide.size() * 2), OCI_ONE_PIECE, nullptr, nullptr, OCI_UTF16ID, SQLCS_IMPLICIT),
              OCI_SUCCESS)
        << db->Error();
    EXPECT_EQ(amount, c.written);
    // Mixed(10) is the beginning of Mixed(30), so it can be compared with what a shortened write
    // leaves.
    EXPECT_EQ(ReadAll(text, 64, 0), Mixed(c.written));
  }
}

}  // namespace
