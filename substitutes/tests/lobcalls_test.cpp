// The rest of a 9.2 client's LOB calls (append, assign, copy, erase,
// equality, loads from a file, buffering), password changes and time zone
// names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "ocitest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fixture with two rows of short values whose results can be worked out by hand: 5 characters and
// 5 bytes in row 1 as the target, 'abcdef' and 2 bytes in row 2 as the source.
class LobCalls : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE docs (id NUMBER, body CLOB, pic BLOB)"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (1, 'Кирил', HEXTORAW('0102030405'))"), OCI_SUCCESS) << db->Error();
    ASSERT_EQ(db->Exec("INSERT INTO docs VALUES (2, 'abcdef', HEXTORAW('A0A1'))"), OCI_SUCCESS) << db->Error();
    // The cases roll back to this state, so the rows have to be committed before the first of
    // them.
    ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  }

  OCILobLocator* NewLocator(ub4 type = OCI_DTYPE_LOB) {
    void* p = nullptr;
    EXPECT_EQ(Oci().DescriptorAlloc(db->env, &p, type, 0, nullptr), OCI_SUCCESS);
    return static_cast<OCILobLocator*>(p);
  }

  // The locator of `column` of row `id`, locked for writing.
  OCILobLocator* Select(const std::string& column, int id, ub2 type, bool forUpdate = true) {
    const OciApi& oci = Oci();
    // The type decides two things: which kind of descriptor is allocated, and whether the row
    // comes from files or from docs. The files table is created by the test that needs it and not
    // in SetUp.
    OCILobLocator* lob = NewLocator(type == SQLT_BFILEE ? OCI_DTYPE_FILE : OCI_DTYPE_LOB);
    OCIStmt* stmt = db->Prepare("SELECT " + column + " FROM " + (type == SQLT_BFILEE ? "files" : "docs") +
                                " WHERE id = " + std::to_string(id) + (forUpdate ? " FOR UPDATE" : ""));
    EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    OCIDefine* d = nullptr;
    // The define holds the address of the local pointer, which is used by the one fetch below. The
    // locator it points to outlives this method and is what the caller gets.
    oci.DefineByPos(stmt, &d, db->err, 1, &lob, sizeof lob, type, nullptr, nullptr, nullptr, OCI_DEFAULT);
    EXPECT_EQ(oci.StmtFetch(stmt, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    return lob;
  }

  // Makes a temporary LOB that belongs to the session and needs no row lock to be written. The
  // kind is OCI_TEMP_CLOB or OCI_TEMP_BLOB.
  OCILobLocator* Temporary(ub1 kind, const std::string& value) {
    OCILobLocator* lob = NewLocator();
    EXPECT_EQ(Oci().LobCreateTemporary(db->svc, db->err, lob, 0, SQLCS_IMPLICIT, kind, FALSE, OCI_DURATION_SESSION),
              OCI_SUCCESS);
    ub4 amount = static_cast<ub4>(value.size());
    // A new temporary LOB is already empty, so an empty value needs no write.
    if (!value.empty()) {
      EXPECT_EQ(Oci().LobWrite(db->svc, db->err, lob, &amount, 1, const_cast<char*>(value.data()), amount,
                               OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
                OCI_SUCCESS);
    }
    return lob;
  }

  // Reads the value with a single call. An error is returned as text in angle brackets, so a
  // failed comparison shows the message. A value longer than the 256 bytes would end with
  // OCI_NEED_DATA and also take that path, so the test values have to stay shorter.
  std::string Value(OCILobLocator* lob) {
    char buffer[256];
    ub4 amount = 0;
    if (Oci().LobRead(db->svc, db->err, lob, &amount, 1, buffer, sizeof buffer, nullptr, nullptr, 0, SQLCS_IMPLICIT) !=
        OCI_SUCCESS)
      return "<" + db->Error() + ">";
    return std::string(buffer, amount);
  }
};

// Each call on locked rows and temporary LOBs: what it leaves, or the ORA
// error a 9.2 client gives.
TEST_F(LobCalls, AppendCopyEraseAndLoadFromFile) {
  // decltype takes just the function's type from the OCI header, and the entry point itself is
  // looked up by its name. The two have to name the same function, since the compiler does not
  // compare them.
  auto append = Entry<decltype(&OCILobAppend)>("OCILobAppend");
  auto copy = Entry<decltype(&OCILobCopy)>("OCILobCopy");
  auto erase = Entry<decltype(&OCILobErase)>("OCILobErase");
  // Amount and source offset count bytes of the file. Three bytes from offset 8 of "0123456789"
  // are "789". Four from there run past the end and give 22993, whereas a copy between LOBs stops
  // at the source's end and succeeds.
  auto load = Entry<decltype(&OCILobLoadFromFile)>("OCILobLoadFromFile");
  ASSERT_TRUE(append && copy && erase && load);
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  server->WriteFile(L"files\\a.txt", "0123456789");
  {
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE DIRECTORY docs_dir AS 'files'"), OCI_SUCCESS) << sys.Error();
    ASSERT_EQ(sys.Exec("GRANT READ ON DIRECTORY docs_dir TO test"), OCI_SUCCESS) << sys.Error();
  }
  ASSERT_EQ(db->Exec("CREATE TABLE files (id NUMBER, f BFILE)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO files VALUES (1, BFILENAME('DOCS_DIR', 'a.txt'))"), OCI_SUCCESS) << db->Error();
  // Every case below ends with a rollback, which would take the row of files with it if it were
  // not committed here.
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  auto openFile = [&] {
    // A fresh locator for each use, opened here because a load from an unopened file is refused
    // with 22289.
    OCILobLocator* f = Select("f", 1, SQLT_BFILEE, false);
    EXPECT_EQ(Oci().LobFileOpen(db->svc, db->err, f, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
    return f;
  };
  struct Case {
    const char* name;
    std::function<sword(OCILobLocator*)> call;  // on the CLOB of row 1, or the temporary BLOB
    // Chooses the target of the call: the pic column of row 1 when true, its body when false.
    bool blob;
    std::string expected;  // the value afterwards; with `code`, unchanged
    sb4 code;
  };
  // Copy takes the amount, the target offset and the source offset, all counted from 1. With 2, 3,
  // 4 the "de" of 'abcdef' replaces characters 3 and 4. With 100, 8, 5 only "ef" is left to copy,
  // and positions 6 and 7 become blanks. In the BLOB a copy to offset 7 leaves byte 6 as zero;
  // strings with zero bytes are given their length, or they would be cut there.
  const Case cases[] = {
      {"append a CLOB", [&](OCILobLocator* d) { return append(db->svc, db->err, d, Select("body", 2, SQLT_CLOB, false)); },
       false, "Кирилabcdef", 0},
      {"append a temporary BLOB", [&](OCILobLocator* d) { return append(db->svc, db->err, d, Temporary(OCI_TEMP_BLOB, "\x07")); },
       true, std::string("\x01\x02\x03\x04\x05\x07"), 0},
      {"append a BLOB to a CLOB", [&](OCILobLocator* d) { return append(db->svc, db->err, d, Select("pic", 2, SQLT_BLOB, false)); },
       false, "Кирил", 932},
      {"append a file", [&](OCILobLocator* d) { return append(db->svc, db->err, d, openFile()); }, false, "Кирил", 22275},
      {"copy into the middle", [&](OCILobLocator* d) { return copy(db->svc, db->err, d, Select("body", 2, SQLT_CLOB, false), 2, 3, 4); },
       false, "Киdeл", 0},
      {"copy past the end fills spaces, up to the source's end",
       [&](OCILobLocator* d) { return copy(db->svc, db->err, d, Select("body", 2, SQLT_CLOB, false), 100, 8, 5); },
       false, "Кирил  ef", 0},
      {"copy past the end of a BLOB fills zeros",
       [&](OCILobLocator* d) { return copy(db->svc, db->err, d, Temporary(OCI_TEMP_BLOB, "\x09"), 1, 7, 1); },
       true, std::string("\x01\x02\x03\x04\x05\x00\x09", 7), 0},
      {"copy from offset 0", [&](OCILobLocator* d) { return copy(db->svc, db->err, d, Select("body", 2, SQLT_CLOB, false), 1, 1, 0); },
       false, "Кирил", 24801},
      {"copy an amount of 0", [&](OCILobLocator* d) { return copy(db->svc, db->err, d, Select("body", 2, SQLT_CLOB, false), 0, 1, 1); },
       false, "Кирил", 24801},
      {"erase characters", [&](OCILobLocator* d) {
         // Characters 2 and 3 are overwritten with blanks. Erasing does not shorten the LOB: it
         // stays 5 characters long.
         ub4 amount = 2;
         sword status = erase(db->svc, db->err, d, &amount, 2);
         EXPECT_EQ(amount, 2u);
         return status;
       },
       false, "К  ил", 0},
      {"erase past the end stops there", [&](OCILobLocator* d) {
         // Only bytes 4 and 5 exist from offset 4 on, so the amount comes back as 2 and not 10. In
         // a BLOB the erased bytes become zeros.
         ub4 amount = 10;
         sword status = erase(db->svc, db->err, d, &amount, 4);
         EXPECT_EQ(amount, 2u);
         return status;
       },
       true, std::string("\x01\x02\x03\x00\x00", 5), 0},
      {"erase at offset 0", [&](OCILobLocator* d) {
         ub4 amount = 1;
         return erase(db->svc, db->err, d, &amount, 0);
       },
       false, "Кирил", 24801},
      {"load from a file", [&](OCILobLocator* d) { return load(db->svc, db->err, d, openFile(), 3, 2, 8); },
       true, std::string("\x01" "789\x05"), 0},
      {"load into a CLOB past its end", [&](OCILobLocator* d) { return load(db->svc, db->err, d, openFile(), 2, 7, 1); },
       false, "Кирил 01", 0},
      {"load more than the file holds", [&](OCILobLocator* d) { return load(db->svc, db->err, d, openFile(), 4, 1, 8); },
       false, "Кирил", 22993},
      {"load from an unopened file",
       [&](OCILobLocator* d) { return load(db->svc, db->err, d, Select("f", 1, SQLT_BFILEE, false), 1, 1, 1); },
       false, "Кирил", 22289},
      {"load from a LOB", [&](OCILobLocator* d) { return load(db->svc, db->err, d, Select("body", 2, SQLT_CLOB, false), 1, 1, 1); },
       false, "Кирил", 22275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selected anew for each case, because the rollback ends the transaction and with it the lock
    // this locator depends on.
    OCILobLocator* target = c.blob ? Select("pic", 1, SQLT_BLOB) : Select("body", 1, SQLT_CLOB);
    sword status = c.call(target);
    if (c.code) {
      EXPECT_EQ(status, OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), c.code) << db->Error();
    } else {
      EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
    }
    // Read before the rollback, and after failed calls as well, to show that a refused call left
    // the value as it was.
    EXPECT_EQ(Value(target), c.expected);
    ASSERT_EQ(Oci().TransRollback(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  }
  // A locator of a row not locked cannot be written.
  EXPECT_EQ(append(db->svc, db->err, Select("body", 1, SQLT_CLOB, false), Select("body", 2, SQLT_CLOB, false)), OCI_ERROR);
  // The source locator needs no lock, as the successful appends above show; the error is about the
  // target.
  EXPECT_EQ(db->ErrorCode(), 22920);
  // A temporary LOB takes all of them.
  OCILobLocator* temp = Temporary(OCI_TEMP_CLOB, "xy");
  // The target is no row's LOB, so there is nothing to lock and an unlocked source is enough.
  EXPECT_EQ(append(db->svc, db->err, temp, Select("body", 1, SQLT_CLOB, false)), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Value(temp), "xyКирил");
}

TEST_F(LobCalls, AssignIsEqualAndBuffering) {
  const OciApi& oci = Oci();
  auto assign = Entry<decltype(&OCILobAssign)>("OCILobAssign");
  auto isEqual = Entry<decltype(&OCILobIsEqual)>("OCILobIsEqual");
  auto enable = Entry<decltype(&OCILobEnableBuffering)>("OCILobEnableBuffering");
  auto disable = Entry<decltype(&OCILobDisableBuffering)>("OCILobDisableBuffering");
  auto flush = Entry<decltype(&OCILobFlushBuffer)>("OCILobFlushBuffer");
  ASSERT_TRUE(assign && isEqual && enable && disable && flush);
  // OCILobIsEqual takes no error handle. The start value 2 is neither answer, so the call has to
  // write one.
  auto equal = [&](OCILobLocator* a, OCILobLocator* b) {
    boolean result = 2;
    EXPECT_EQ(isEqual(db->env, a, b, &result), OCI_SUCCESS);
    return result;
  };
  // A row's locator: the copy refers to the same LOB and writes through it.
  OCILobLocator* row = Select("body", 1, SQLT_CLOB);
  // A null pointer makes the assign allocate the locator; the temporary LOB further down is
  // assigned to one that exists already.
  OCILobLocator* copy = nullptr;
  ASSERT_EQ(assign(db->env, db->err, row, &copy), OCI_SUCCESS) << db->Error();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(equal(row, copy), TRUE);
  // Equality is about the LOB referred to: a second SELECT of the same row gives another locator,
  // without a lock, and still compares equal.
  EXPECT_EQ(equal(row, Select("body", 1, SQLT_CLOB, false)), TRUE);
  EXPECT_EQ(equal(row, Select("body", 2, SQLT_CLOB, false)), FALSE);
  // The lock was taken through row, yet the copy may write too. The trim to 2 characters then
  // shows in a read through row.
  EXPECT_EQ(oci.LobTrim(db->svc, db->err, copy, 2), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Value(row), "Ки");
  // A temporary LOB is copied whole: changing one leaves the other.
  OCILobLocator* temp = Temporary(OCI_TEMP_CLOB, "temp");
  OCILobLocator* other = NewLocator();
  ASSERT_EQ(assign(db->env, db->err, temp, &other), OCI_SUCCESS);
  // The values are the same at this moment, but they are two LOBs, so the locators are not equal.
  EXPECT_EQ(equal(temp, other), FALSE);
  boolean temporary = FALSE;
  EXPECT_EQ(oci.LobIsTemporary(db->env, db->err, other, &temporary), OCI_SUCCESS);
  EXPECT_EQ(temporary, TRUE);
  EXPECT_EQ(oci.LobTrim(db->svc, db->err, temp, 1), OCI_SUCCESS);
  EXPECT_EQ(Value(temp), "t");
  EXPECT_EQ(Value(other), "temp");
  // Errors: a file locator into a LOB one, no place for the copy, no locator.
  OCILobLocator* file = NewLocator(OCI_DTYPE_FILE);
  EXPECT_EQ(assign(db->env, db->err, file, &other), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22275);
  // There is no address to store the copy at, which is reported as an invalid argument.
  EXPECT_EQ(assign(db->env, db->err, temp, nullptr), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1084);
  // An error handle is passed where a locator belongs. This gives OCI_INVALID_HANDLE as the status
  // and not an error code in db->err.
  EXPECT_EQ(assign(db->env, db->err, reinterpret_cast<OCILobLocator*>(db->err), &other), OCI_INVALID_HANDLE);
  boolean result;
  EXPECT_EQ(isEqual(db->env, temp, reinterpret_cast<OCILobLocator*>(db->err), &result), OCI_INVALID_HANDLE);

  // Buffering: writes between enabling and a flush arrive; a bad flag and a
  // locator that refers to nothing are refused.
  ASSERT_EQ(enable(db->svc, db->err, row), OCI_SUCCESS) << db->Error();
  ub4 amount = 2;
  // The value was trimmed to "Ки" above, so offset 3 is right behind it and the result is "Киzz".
  ASSERT_EQ(oci.LobWrite(db->svc, db->err, row, &amount, 3, const_cast<char*>("zz"), 2, OCI_ONE_PIECE, nullptr, nullptr, 0,
                         SQLCS_IMPLICIT),
            OCI_SUCCESS);
  // 7 stands for a flag that the flush does not accept; the buffered write is still there for the
  // valid flush that follows.
  EXPECT_EQ(flush(db->svc, db->err, row, 7), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24801);
  EXPECT_EQ(flush(db->svc, db->err, row, OCI_LOB_BUFFER_FREE), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(disable(db->svc, db->err, row), OCI_SUCCESS);
  EXPECT_EQ(Value(row), "Киzz");
  EXPECT_EQ(enable(db->svc, db->err, NewLocator()), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22275);
  ASSERT_EQ(oci.TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  // The table is queried without the locator, which shows that the buffered write reached the row.
  EXPECT_EQ(db->Rows("SELECT body FROM docs WHERE id = 1"), (Rows{{"Киzz"}}));
}

// Adds nothing to OciTest: these checks need the sessions but none of the LOB tables.
class PasswordChange : public OciTest {};

TEST_F(PasswordChange, ChangesTheStoredPassword) {
  auto change = Entry<decltype(&OCIPasswordChange)>("OCIPasswordChange");
  ASSERT_NE(change, nullptr);
  // Names and passwords are passed as OraText with a separate length, so the number after each
  // text has to match it.
  auto text = [](const char* s) { return reinterpret_cast<const OraText*>(s); };
  // On a session that is logged on: a wrong old password changes nothing.
  EXPECT_EQ(change(db->svc, db->err, text("TEST"), 4, text("wrong"), 5, text("next"), 4, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1017);
  // Logs on with the old password to show that the refused change did not store anything.
  EXPECT_EQ(Connection("TEST", "TEST").LogonStatus(), OCI_SUCCESS);
  // User and old password are in small letters here and in capitals at logon, and both work: case
  // is ignored. For the same reason "NEXT" logs on after the change to "next".
  EXPECT_EQ(change(db->svc, db->err, text("test"), 4, text("test"), 4, text("next"), 4, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(Connection("TEST", "TEST").LogonStatus(), OCI_ERROR);
  EXPECT_EQ(Connection("TEST", "NEXT").LogonStatus(), OCI_SUCCESS);

  // OCI_AUTH: the session set on the service context is begun with the new
  // password.
  const OciApi& oci = Oci();
  Connection other("TEST", "NEXT");
  // Ends the session but keeps the handles, so that the call with OCI_AUTH has a service context
  // and a session handle without a logon.
  ASSERT_EQ(oci.SessionEnd(other.svc, other.err, other.ses, OCI_DEFAULT), OCI_SUCCESS);
  oci.AttrSet(other.ses, OCI_HTYPE_SESSION, const_cast<char*>("TEST"), 4, OCI_ATTR_USERNAME, other.err);
  // The change also checks the old password when it begins the session itself, and a wrong one is
  // refused with the same 1017.
  EXPECT_EQ(change(other.svc, other.err, text("TEST"), 4, text("bad"), 3, text("third"), 5, OCI_AUTH), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 1017);
  EXPECT_EQ(change(other.svc, other.err, text("TEST"), 4, text("next"), 4, text("third"), 5, OCI_AUTH), OCI_SUCCESS)
      << other.Error();
  // A query works without another SessionBegin, so the change has logged the session on.
  EXPECT_EQ(other.Rows("SELECT USER FROM dual"), (Rows{{"TEST"}}));
  EXPECT_EQ(Connection("TEST", "third").LogonStatus(), OCI_SUCCESS);
}

TEST_F(OciTest, TimeZoneNameIsTheOffsetText) {
  auto name = Entry<decltype(&OCIDateTimeGetTimeZoneName)>("OCIDateTimeGetTimeZoneName");
  ASSERT_NE(name, nullptr);
  const OciApi& oci = Oci();
  struct Case {
    const char* text;
    std::string expected;
  };
  // The values cover an offset with minutes, a negative one and zero, which keeps its plus sign.
  const Case cases[] = {{"2004-02-29 10:00:00 +05:30", "+05:30"}, {"2004-02-29 10:00:00 -08:00", "-08:00"},
                        {"2004-02-29 10:00:00 +00:00", "+00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    void* d = nullptr;
    ASSERT_EQ(oci.DescriptorAlloc(db->env, &d, OCI_DTYPE_TIMESTAMP_TZ, 0, nullptr), OCI_SUCCESS);
    const char* format = "YYYY-MM-DD HH24:MI:SS TZH:TZM";
    ASSERT_EQ(oci.DateTimeFromText(db->env, db->err, reinterpret_cast<const OraText*>(c.text), std::strlen(c.text),
                                   reinterpret_cast<const OraText*>(format), static_cast<ub1>(std::strlen(format)),
                                   nullptr, 0, static_cast<OCIDateTime*>(d)),
              OCI_SUCCESS)
        << db->Error();
    ub1 buffer[16];
    // Goes in as the room in the buffer and comes back as the length of the text, 6 for "+05:30".
    ub4 length = sizeof buffer;
    ASSERT_EQ(name(db->env, db->err, static_cast<OCIDateTime*>(d), buffer, &length), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), c.expected);
    // Set again because the call above stored 6 in it. Three bytes cannot hold the name, and the
    // call fails instead of cutting it.
    length = 3;
    EXPECT_EQ(name(db->env, db->err, static_cast<OCIDateTime*>(d), buffer, &length), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 1877);
    oci.DescriptorFree(d, OCI_DTYPE_TIMESTAMP_TZ);
  }
}

}  // namespace
