// What a client may reach and no further: files of a directory only inside
// its folder and with READ on it, reads of a file by their range, another
// schema's objects only through grants, a lock wait a break ends, and
// passwords kept as salted hashes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "ocitest.h"
#include "platform/win32.h"

#include <winioctl.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// OCI text is unsigned char. This is a cast and not a copy, so the string behind it must stay
// alive until the OCI call has returned.
const OraText* OraStr(const char* s) { return reinterpret_cast<const OraText*>(s); }

// Helpers on top of OciTest's server and its session `db`, which the tests use as the ordinary
// user TEST. SparseFile and AsSys return void because they use ASSERT: a fatal failure inside them
// ends the helper and marks the test as failed, but the test body that called them runs on.
class Security : public OciTest {
protected:
  // Builds a locator from two names without touching the file, so setting a name that will later
  // be refused still succeeds here. The directory is given as "DOCS" because CREATE DIRECTORY
  // docs, being unquoted, stores its name in upper case.
  OCILobLocator* FileNamed(const std::string& directory, const std::string& name, ub4 type = OCI_DTYPE_FILE) {
    void* p = nullptr;
    EXPECT_EQ(Oci().DescriptorAlloc(db->env, &p, type, 0, nullptr), OCI_SUCCESS);
    auto* file = static_cast<OCILobLocator*>(p);
    EXPECT_EQ(Oci().LobFileSetName(db->env, db->err, &file, OraStr(directory.c_str()), static_cast<ub2>(directory.size()),
                                   OraStr(name.c_str()), static_cast<ub2>(name.size())),
              OCI_SUCCESS)
        << db->Error();
    return file;
  }
  // Bytes [offset, offset + amount) of an opened file.
  std::string Read(OCILobLocator* file, ub4 offset, ub4 amount) {
    std::string buffer(amount, '\0');
    // `got` goes in as the number of bytes wanted and comes back as the number read. Offsets count
    // from 1, so Read(file, 1, 6) gives the first six bytes.
    ub4 got = amount;
    sword status = Oci().LobRead(db->svc, db->err, file, &got, offset, buffer.data(), amount, nullptr, nullptr, 0, 0);
    EXPECT_EQ(status, OCI_SUCCESS) << db->Error();
    // Cutting to `got` makes a short read show as a shorter string instead of one padded with
    // zeros. A failed read gives an empty string, so the caller's comparison fails as well.
    buffer.resize(status == OCI_SUCCESS ? got : 0);
    return buffer;
  }
  // A file of `size` bytes whose last bytes are `tail`; the rest reads as
  // zeros without taking room on the disk.
  void SparseFile(const std::wstring& name, uint64_t size, const std::string& tail) {
    HANDLE f = CreateFileW((server->Folder() + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD unused = 0;
    // The result is not checked because sparseness merely saves disk room: the length of the file
    // comes from the seek and the write below.
    DeviceIoControl(f, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    LARGE_INTEGER at;
    // The tail must end exactly at `size`. With 64 MiB (67108864) and a tail of 21 bytes, writing
    // starts at byte 67108843 counted from 0, which is offset 67108844 for LobRead.
    at.QuadPart = static_cast<LONGLONG>(size - tail.size());
    ASSERT_TRUE(SetFilePointerEx(f, at, nullptr, FILE_BEGIN));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(f, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr));
    CloseHandle(f);
  }
  // Each call logs on as SYS in a session of its own and closes it on return. It stops at the
  // first statement that fails, so later ones in the list may rely on earlier ones, as a GRANT
  // does on its CREATE DIRECTORY.
  void AsSys(const std::vector<std::string>& statements) {
    Connection sys("SYS", "change_on_install");
    for (const std::string& sql : statements) ASSERT_EQ(sys.Exec(sql), OCI_SUCCESS) << sql << ": " << sys.Error();
  }
};

// --- files of a directory ------------------------------------------------------

TEST_F(Security, AFileNameNeverLeavesItsDirectory) {
  // The layout matters: secret.txt lies beside `files` and b.txt lies below it, so "..\secret.txt"
  // and "sub\b.txt" name files that do exist. Their refusal therefore cannot be mistaken for a
  // missing file.
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files\\sub").c_str(), nullptr));
  server->WriteFile(L"files\\a.txt", "inside");
  server->WriteFile(L"files\\sub\\b.txt", "below");
  server->WriteFile(L"secret.txt", "beside the folder");
  AsSys({"CREATE DIRECTORY docs AS 'files'", "GRANT READ ON DIRECTORY docs TO test"});
  const std::string absolute = Narrow(server->Folder()) + "\\secret.txt";
  struct Case {
    const char* name;
    std::string file;
  };
  const Case refused[] = {
      {"the parent folder", "..\\secret.txt"},
      {"the parent folder with slashes", "../secret.txt"},
      {"far above", "..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"},
      {"a folder below", "sub\\b.txt"},
      {"an absolute path", absolute},
      {"a path from the root", "\\windows\\win.ini"},
      {"a drive", "C:secret.txt"},
      {"the folder itself", "."},
      {"the parent itself", ".."},
      {"dots Windows cuts to nothing", "..."},
      {"a stream of a file", "a.txt:hidden"},
      {"a device", "CON"},
  };
  // Existence, opening and length are asked separately, none after a successful open, so each of
  // the three calls has to refuse the name itself. LobFileExists must return an error rather than
  // answer FALSE, since an answer would tell something about a path outside the folder.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    OCILobLocator* file = FileNamed("DOCS", c.file);
    boolean exists = TRUE;
    EXPECT_EQ(Oci().LobFileExists(db->svc, db->err, file, &exists), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22288) << db->Error();
    EXPECT_EQ(Oci().LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22288);
    ub4 length = 0;
    EXPECT_EQ(Oci().LobGetLength(db->svc, db->err, file, &length), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22288);
  }
  // The same names stored with BFILENAME are refused when the file opens.
  ASSERT_EQ(db->Exec("CREATE TABLE attachments (id NUMBER, f BFILE)"), OCI_SUCCESS) << db->Error();
  // The insert is expected to succeed: BFILENAME stores the directory and name as given. The
  // doubled backslash is C++ escaping, so the SQL text holds a single one.
  ASSERT_EQ(db->Exec("INSERT INTO attachments VALUES (1, BFILENAME('DOCS', '..\\secret.txt'))"), OCI_SUCCESS);
  void* p = nullptr;
  Oci().DescriptorAlloc(db->env, &p, OCI_DTYPE_FILE, 0, nullptr);
  auto* stored = static_cast<OCILobLocator*>(p);
  OCIStmt* select = db->Prepare("SELECT f FROM attachments WHERE id = 1");
  OCIDefine* d = nullptr;
  // Zero iterations execute the query without fetching, so the define can follow. The fetch then
  // fills the locator that `stored` points to, which is why that descriptor is allocated
  // beforehand and its address is what the define receives.
  ASSERT_EQ(Oci().StmtExecute(db->svc, select, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  Oci().DefineByPos(select, &d, db->err, 1, &stored, sizeof stored, SQLT_BFILEE, nullptr, nullptr, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Oci().StmtFetch(select, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Oci().LobFileOpen(db->svc, db->err, stored, OCI_FILE_READONLY), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22288);
  // A plain name inside the folder reads.
  OCILobLocator* inside = FileNamed("DOCS", "a.txt");
  ASSERT_EQ(Oci().LobFileOpen(db->svc, db->err, inside, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Read(inside, 1, 6), "inside");
}

// The host's name of a file under Wine; empty elsewhere.
std::string HostFileName(const std::wstring& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Wine's kernel32 exports this function and Windows' own does not, so the lookup gives null
  // there and the result is an empty string. Callers take empty to mean that there is no host to
  // make links on.
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = unixName ? unixName(path.c_str()) : nullptr;
  if (!name) return {};
  std::string out = name;
  // Wine allocates the name on the process heap, so it is released with HeapFree, and not before
  // it has been copied into `out`.
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Symbolic links (target, name) made on the host in `folder` by one host
// shell (Wine runs host programs too): false when the host cannot make them.
bool HostSymlinks(const std::wstring& folder, const std::vector<std::pair<std::string, std::string>>& links) {
  // `links` must not be empty, since its last entry is read below. Paths and names must hold no
  // quote characters, because they are put between single quotes inside a double-quoted shell
  // command.
  std::string where = HostFileName(folder);
  if (where.empty()) return false;
  std::wstring script = L"cd '" + Wide(where) + L"'";
  // The && chain stops at the first command that fails, and the links are made in list order. The
  // last link can therefore appear only when all those before it were made, which is why the wait
  // below looks for that one alone.
  for (const auto& [target, name] : links) script += L" && ln -s '" + Wide(target) + L"' '" + Wide(name) + L"'";
  // Z: is the drive Wine maps to the host's root by default. CreateProcessW may write into its
  // command line, so it is given the string's own buffer and not a constant.
  std::wstring command = L"Z:\\bin\\sh -c \"" + script + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // Wine neither waits for a host program nor passes its exit code on:
  // the links themselves tell, once they are there.
  std::wstring last = folder + L"\\" + Wide(links.back().second);
  // Up to 200 tries 25 ms apart, about five seconds in all. Running out counts as a host that
  // cannot make links, and the test is then skipped instead of failed.
  for (int i = 0; i < 200; ++i) {
    if (GetFileAttributesW(last.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(25);
  }
  return false;
}

// The names used here are plain and would pass any check of the name alone; the refusal has to
// come from where the link leads. One link outside has an absolute target and one a relative
// target, while alias.txt shows that links are not refused as such.
TEST_F(Security, ALinkInTheFolderLeadsNowhereOutsideIt) {
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  server->WriteFile(L"files\\a.txt", "inside");
  server->WriteFile(L"secret.txt", "beside the folder");
  std::string secretPath = HostFileName(server->Folder() + L"\\secret.txt");
  if (secretPath.empty()) GTEST_SKIP() << "no host file names to link to";
  // alias.txt stands last because HostSymlinks waits for the last link. The targets are host paths
  // resolved by the host, hence the forward slash in "../secret.txt".
  if (!HostSymlinks(server->Folder() + L"\\files", {{secretPath, "out.txt"},
                                                      {"../secret.txt", "relative.txt"},
                                                      {"a.txt", "alias.txt"}}))
    GTEST_SKIP() << "no symbolic links on this host";
  AsSys({"CREATE DIRECTORY docs AS 'files'", "GRANT READ ON DIRECTORY docs TO test"});
  for (const char* name : {"out.txt", "relative.txt"}) {
    SCOPED_TRACE(name);
    OCILobLocator* file = FileNamed("DOCS", name);
    boolean exists = TRUE;
    EXPECT_EQ(Oci().LobFileExists(db->svc, db->err, file, &exists), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22288) << db->Error();
    EXPECT_EQ(Oci().LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22288) << db->Error();
    ub4 length = 0;
    EXPECT_EQ(Oci().LobGetLength(db->svc, db->err, file, &length), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 22288) << db->Error();
  }
  // A link to a file of the folder itself is that file.
  OCILobLocator* alias = FileNamed("DOCS", "alias.txt");
  ASSERT_EQ(Oci().LobFileOpen(db->svc, db->err, alias, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Read(alias, 1, 6), "inside");
}

TEST_F(Security, ADirectoryIsReadOnlyWithReadOnIt) {
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  server->WriteFile(L"files\\a.txt", "content");
  AsSys({"CREATE DIRECTORY docs AS 'files'", "CREATE USER other IDENTIFIED BY other"});
  // Takes a new locator each time and expects the same code from asking for existence and from
  // opening, so that without READ a user cannot even learn whether a file is there.
  auto refusedWith = [&](sb4 code) {
    OCILobLocator* file = FileNamed("DOCS", "a.txt");
    boolean exists = FALSE;
    EXPECT_EQ(Oci().LobFileExists(db->svc, db->err, file, &exists), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), code) << db->Error();
    EXPECT_EQ(Oci().LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), code);
  };
  {
    SCOPED_TRACE("no grant");
    // 22286 speaks of a missing privilege, while the names refused in the tests above give 22288.
    // The directory must also be absent from all_directories until a grant makes it visible.
    refusedWith(22286);
    EXPECT_EQ(db->Rows("SELECT directory_name FROM all_directories"), Rows{});
  }
  AsSys({"GRANT READ ON DIRECTORY docs TO test"});
  OCILobLocator* file = FileNamed("DOCS", "a.txt");
  ASSERT_EQ(Oci().LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Read(file, 1, 7), "content");
  EXPECT_EQ(db->Rows("SELECT directory_name FROM all_directories"), (Rows{{"DOCS"}}));
  EXPECT_EQ(db->Rows("SELECT grantee, table_name, grantor, privilege FROM user_tab_privs"),
            (Rows{{"TEST", "DOCS", "SYS", "READ"}}));
  {
    SCOPED_TRACE("what a grantee without the grant option may not do");
    // The user `other` was created above so that this fails with 1031, for want of the grant
    // option, and not with 1917 for an unknown grantee.
    EXPECT_EQ(db->Exec("GRANT READ ON DIRECTORY docs TO other"), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 1031);
  }
  struct Case {
    const char* name;
    const char* sql;
    sb4 code;
  };
  // SYS runs these, so lack of rights is not the reason for any refusal. WRITE is a privilege a
  // directory does take; revoking it fails because TEST was given nothing but READ.
  const Case refused[] = {
      {"a privilege no directory takes", "GRANT SELECT ON DIRECTORY docs TO test", 22928},
      {"a directory that is not there", "GRANT READ ON DIRECTORY nowhere TO test", 22930},
      {"a grantee that is not there", "GRANT READ ON DIRECTORY docs TO nobody", 1917},
      {"a revoke of what was not granted", "REVOKE WRITE ON DIRECTORY docs FROM test", 1927},
  };
  {
    Connection sys("SYS", "change_on_install");
    for (const Case& c : refused) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(sys.Exec(c.sql), OCI_ERROR);
      EXPECT_EQ(sys.ErrorCode(), c.code) << sys.Error();
    }
  }
  AsSys({"REVOKE READ ON DIRECTORY docs FROM test"});
  {
    SCOPED_TRACE("revoked");
    refusedWith(22286);
  }
  AsSys({"GRANT READ ON DIRECTORY docs TO PUBLIC"});
  EXPECT_EQ(Oci().LobFileOpen(db->svc, db->err, FileNamed("DOCS", "a.txt"), OCI_FILE_READONLY), OCI_SUCCESS)
      << "a grant to PUBLIC is everyone's: " << db->Error();
}

TEST_F(Security, AFileReadTakesOnlyTheRangeAskedFor) {
  ASSERT_TRUE(CreateDirectoryW((server->Folder() + L"\\files").c_str(), nullptr));
  // The first size fits a ub4. The second, 5368709120, is above the ub4 maximum of 4294967295, so
  // its length cannot be returned although the file itself can be opened and read.
  const uint64_t big = 64ull << 20, huge = 5ull << 30;
  SparseFile(L"files\\big.bin", big, "the end of a big file");
  SparseFile(L"files\\huge.bin", huge, "past four gigabytes");
  AsSys({"CREATE DIRECTORY docs AS 'files'", "GRANT READ ON DIRECTORY docs TO test"});
  OCILobLocator* file = FileNamed("DOCS", "big.bin");
  ASSERT_EQ(Oci().LobFileOpen(db->svc, db->err, file, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  ub4 length = 0;
  ASSERT_EQ(Oci().LobGetLength(db->svc, db->err, file, &length), OCI_SUCCESS);
  EXPECT_EQ(length, big);
  // The two reads ask for 25 bytes together. The limit of 1 MiB leaves room for the cost of the
  // calls but is a 64th of the file, so loading the whole file would go over it.
  unsigned long long before = Oci().AllocatedBytes();
  // Offsets count from 1 and the last byte is at `big`, so the 21 bytes from big - 20 to big are
  // exactly the tail. Asking for the range right up to the end also checks its upper bound.
  EXPECT_EQ(Read(file, static_cast<ub4>(big - 20), 21), "the end of a big file");
  EXPECT_EQ(Read(file, 1, 4), std::string(4, '\0'));
  EXPECT_LT(Oci().AllocatedBytes() - before, 1ull << 20) << "the reads took the whole file";

  OCILobLocator* beyond = FileNamed("DOCS", "huge.bin");
  ASSERT_EQ(Oci().LobFileOpen(db->svc, db->err, beyond, OCI_FILE_READONLY), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Oci().LobGetLength(db->svc, db->err, beyond, &length), OCI_ERROR) << "a ub4 cannot give its length";
  EXPECT_EQ(db->ErrorCode(), 22925);
  // The offset is above 2147483647 and would turn negative in a signed 32-bit integer. It falls in
  // the unwritten part of the file, so the bytes are zeros.
  EXPECT_EQ(Read(beyond, 3000000001u, 8), std::string(8, '\0'));
  ub4 amount = 0;  // the rest of the file, more than an amount can count
  char buffer[64];
  EXPECT_EQ(Oci().LobRead(db->svc, db->err, beyond, &amount, 1, buffer, sizeof buffer, nullptr, nullptr, 0, 0), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22925);
}

// --- another schema's objects -----------------------------------------------------

class Grants : public Security {
protected:
  // The base must be set up first, since AsSys needs the running server. The user is created with
  // the password bob and logs on with BOB, because letter case does not count in passwords.
  void SetUp() override {
    Security::SetUp();
    AsSys({"CREATE USER bob IDENTIFIED BY bob", "CREATE USER carol IDENTIFIED BY carol"});
    bob = std::make_unique<Connection>("BOB", "BOB");
    // The order matters: the table and the sequence come before the view, function and procedure
    // that use them, and a package before its body. COMMIT makes row 1 visible to other sessions.
    // A fatal failure here keeps gtest from running the test body.
    for (const char* sql : {
             "CREATE TABLE secrets (id NUMBER, x VARCHAR2(20))",
             "INSERT INTO secrets VALUES (1, 'bob''s')",
             "COMMIT",
             "CREATE SEQUENCE ids",
             "CREATE TYPE point_t AS OBJECT (x NUMBER, y NUMBER)",
             "CREATE VIEW secret_view AS SELECT x FROM secrets",
             "CREATE FUNCTION secret_count RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM secrets; "
             "RETURN n; END;",
             "CREATE PROCEDURE add_secret(p VARCHAR2) IS BEGIN INSERT INTO secrets VALUES (ids.NEXTVAL, p); END;",
             "CREATE PACKAGE vault IS PROCEDURE clear; END;",
             "CREATE PACKAGE BODY vault IS PROCEDURE clear IS BEGIN DELETE FROM secrets; END; END;",
         })
      ASSERT_EQ(bob->Exec(sql), OCI_SUCCESS) << sql << ": " << bob->Error();
  }
  // The ORA code `sql` of TEST fails with, 0 when it succeeds.
  sb4 Outcome(const std::string& sql) {
    sword status = db->Exec(sql);
    // Success with info counts as success, so a statement that ends with a mere warning gives 0.
    // The code is read straight after the failing statement, before another call on `db` can
    // replace it.
    if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return 0;
    return db->ErrorCode();
  }
  // A pointer because the logon has to wait until SetUp has created the user.
  std::unique_ptr<Connection> bob;
};

TEST_F(Grants, AnotherSchemasObjectsAreReachedOnlyThroughGrants) {
  struct Case {
    const char* name;
    const char* sql;
    sb4 without;   // with no grant
    const char* grant;
    sb4 granted;   // with the grant
  };
  // Where TEST holds nothing on an object, the code is the one for a name that does not exist: 942
  // for a table or view, 2289 for a sequence, 904 for a function, 902 for a type. 6550 is PL/SQL's
  // compile error for the block.
  const Case cases[] = {
      {"a query", "SELECT x FROM bob.secrets", 942, "GRANT SELECT ON secrets TO test", 0},
      {"a view", "SELECT x FROM bob.secret_view", 942, "GRANT SELECT ON secret_view TO test", 0},
      // With SELECT on it the table is there for TEST: what else it may
      // not do is refused as such.
      {"an update", "UPDATE bob.secrets SET x = 'mine'", 1031, "GRANT UPDATE ON secrets TO test", 0},
      {"an insert", "INSERT INTO bob.secrets VALUES (2, 'mine')", 1031, "GRANT INSERT ON secrets TO test", 0},
      {"a delete", "DELETE FROM bob.secrets", 1031, "GRANT DELETE ON secrets TO test", 0},
      {"a sequence", "SELECT bob.ids.NEXTVAL FROM dual", 2289, "GRANT SELECT ON ids TO test", 0},
      {"a function in SQL", "SELECT bob.secret_count FROM dual", 904, "GRANT EXECUTE ON secret_count TO test", 0},
      {"a procedure call", "BEGIN bob.add_secret('mine'); END;", 6550, "GRANT EXECUTE ON add_secret TO test", 0},
      {"a package call", "BEGIN bob.vault.clear; END;", 6550, "GRANT EXECUTE ON vault TO test", 0},
      {"a type", "CREATE TABLE points (p bob.point_t)", 902, "GRANT EXECUTE ON point_t TO test", 0},
      {"a truncate, which no grant allows", "TRUNCATE TABLE bob.secrets", 1031, "GRANT ALTER ON secrets TO test", 1031},
  };
  EXPECT_EQ(Outcome("UPDATE bob.secrets SET x = 'mine'"), 942) << "nothing held: the table is not there for TEST";
  // Each statement runs before and after its grant, and the grants pile up from case to case. The
  // order of the cases therefore counts: moved to the front, the update would fail with 942 and
  // not 1031.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Outcome(c.sql), c.without) << db->Error();
    ASSERT_EQ(bob->Exec(c.grant), OCI_SUCCESS) << bob->Error();
    EXPECT_EQ(Outcome(c.sql), c.granted) << db->Error();
    // Undoes what the granted statement changed and releases its locks before BOB's next grant.
    // Without it the delete and the package call would leave the table empty for the cases that
    // follow.
    db->Exec("ROLLBACK");
  }
  // A unit runs with its owner's rights: TEST adds through BOB's procedure
  // what it may not add itself, and the sequence it uses is BOB's.
  ASSERT_EQ(bob->Exec("REVOKE INSERT, SELECT ON secrets FROM test"), OCI_SUCCESS) << bob->Error();
  ASSERT_EQ(bob->Exec("REVOKE SELECT ON ids FROM test"), OCI_SUCCESS) << bob->Error();
  // The COMMIT inside the block lets BOB's session see the row in the count that follows. The
  // count is exactly 1 because the rows added in the cases above were rolled back and carried
  // another text.
  EXPECT_EQ(Outcome("BEGIN bob.add_secret('via the procedure'); COMMIT; END;"), 0) << db->Error();
  EXPECT_EQ(bob->Rows("SELECT COUNT(*) FROM secrets WHERE x = 'via the procedure'"), (Rows{{"1"}}));
  EXPECT_EQ(Outcome("SELECT x FROM bob.secrets"), 1031) << "with UPDATE and DELETE the table is there, not its rows";
  // ALL takes back what is left, which is UPDATE, DELETE and ALTER. With nothing held any more the
  // code falls back from 1031 to 942.
  ASSERT_EQ(bob->Exec("REVOKE ALL ON secrets FROM test"), OCI_SUCCESS) << bob->Error();
  EXPECT_EQ(Outcome("SELECT x FROM bob.secrets"), 942);
}

// EXECUTE on a package reaches what its header declares; a
// function only its body declares runs with the owner's rights, so
// reaching it would read what no grant gives.
TEST_F(Grants, APackagesPrivateFunctionsStayPrivateToOtherSchemas) {
  for (const char* sql : {
           "CREATE PACKAGE bpkg IS FUNCTION pub RETURN NUMBER; END;",
           "CREATE PACKAGE BODY bpkg IS\n"
           "FUNCTION peek RETURN VARCHAR2 IS r VARCHAR2(20); BEGIN SELECT x INTO r FROM secrets WHERE id = 1; RETURN r; END;\n"
           "FUNCTION pub RETURN NUMBER IS BEGIN RETURN LENGTH(peek); END; END;",
           "GRANT EXECUTE ON bpkg TO test"})
    ASSERT_EQ(bob->Exec(sql), OCI_SUCCESS) << sql << ": " << bob->Error();
  struct Case {
    const char* name;
    const char* sql;
    sb4 error;
  };
  // The published function must work although it calls the private one itself: inside the package,
  // `peek` is in reach. From outside, SQL reports 904 as for an unknown name, and a block fails to
  // compile with 6550 even when the call sits in its query.
  const Case cases[] = {
      {"the table itself", "SELECT x FROM bob.secrets", 942},
      {"the published function, with parentheses", "SELECT bob.bpkg.pub() FROM dual", 0},
      {"the published function, without", "SELECT bob.bpkg.pub FROM dual", 0},
      {"the private function in SQL", "SELECT bob.bpkg.peek() FROM dual", 904},
      {"the private function without parentheses", "SELECT bob.bpkg.peek FROM dual", 904},
      {"the private function in PL/SQL", "DECLARE v VARCHAR2(20); BEGIN v := bob.bpkg.peek; END;", 6550},
      {"the private function in a block's query",
       "DECLARE v VARCHAR2(20); BEGIN SELECT bob.bpkg.peek() INTO v FROM dual; END;", 6550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Outcome(c.sql), c.error) << db->Error();
  }
  // `pub` returns the length of what `peek` reads: the row holds bob's, where the doubled quote in
  // the insert stands for one, and that is five characters.
  EXPECT_EQ(db->Rows("SELECT bob.bpkg.pub FROM dual"), (Rows{{"5"}})) << db->Error();
}

TEST_F(Grants, GrantsAreListedAndPassedOnOnlyWithTheGrantOption) {
  ASSERT_EQ(bob->Exec("GRANT SELECT ON secrets TO test WITH GRANT OPTION"), OCI_SUCCESS) << bob->Error();
  ASSERT_EQ(bob->Exec("GRANT EXECUTE ON vault TO PUBLIC"), OCI_SUCCESS) << bob->Error();
  ASSERT_EQ(db->Exec("GRANT SELECT ON bob.secrets TO carol"), OCI_SUCCESS) << db->Error();
  // The grant option belongs to one privilege: TEST holds it for SELECT and so cannot pass on
  // UPDATE.
  EXPECT_EQ(db->Exec("GRANT UPDATE ON bob.secrets TO carol"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1031);
  Connection carol("CAROL", "CAROL");
  EXPECT_EQ(carol.Rows("SELECT x FROM bob.secrets"), (Rows{{"bob's"}})) << carol.Error();
  EXPECT_EQ(carol.Exec("GRANT SELECT ON bob.secrets TO test"), OCI_ERROR);
  EXPECT_EQ(carol.ErrorCode(), 1031) << "no grant option";
  // TEST sees the grant it made to CAROL and the one it received from BOB. The grant on VAULT to
  // PUBLIC is missing because TEST is neither its owner, its grantor nor its named grantee.
  EXPECT_EQ(db->Rows("SELECT grantee, owner, table_name, grantor, privilege, grantable FROM user_tab_privs "
                     "ORDER BY grantee"),
            (Rows{{"CAROL", "BOB", "SECRETS", "TEST", "SELECT", "NO"}, {"TEST", "BOB", "SECRETS", "BOB", "SELECT", "YES"}}));
  // Unlike the user view above, this one includes grants to PUBLIC, so CAROL sees VAULT although
  // no grant names her.
  EXPECT_EQ(carol.Rows("SELECT grantor, grantee, table_schema, table_name, privilege FROM all_tab_privs "
                       "ORDER BY table_name"),
            (Rows{{"TEST", "CAROL", "BOB", "SECRETS", "SELECT"}, {"BOB", "PUBLIC", "BOB", "VAULT", "EXECUTE"}}));
  EXPECT_EQ(carol.Rows("SELECT table_name, column_name FROM all_tab_columns WHERE owner = 'BOB' ORDER BY column_id"),
            (Rows{{"SECRETS", "ID"}, {"SECRETS", "X"}}))
      << "the columns of what it may read, not of the view it may not";
  // Taking back TEST's grant takes back what TEST passed on.
  ASSERT_EQ(bob->Exec("REVOKE SELECT ON secrets FROM test"), OCI_SUCCESS) << bob->Error();
  // A failed query also gives no rows, so the code is checked next: 942 tells a table out of reach
  // from one that is merely empty.
  EXPECT_EQ(carol.Rows("SELECT x FROM bob.secrets"), Rows{});
  EXPECT_EQ(carol.ErrorCode(), 942);
  struct Case {
    const char* name;
    const char* sql;
    sb4 code;
  };
  const Case refused[] = {
      {"EXECUTE on a table", "GRANT EXECUTE ON secrets TO test", 2224},
      {"SELECT on a procedure", "GRANT SELECT ON add_secret TO test", 2225},
      {"INSERT on a sequence", "GRANT INSERT ON ids TO test", 2205},
      {"a grantee that is not there", "GRANT SELECT ON secrets TO nobody", 1917},
      {"a grant to oneself", "GRANT SELECT ON secrets TO bob", 1749},
      {"a table that is not there", "GRANT SELECT ON nothing TO test", 942},
      {"the grant option to PUBLIC", "GRANT SELECT ON secrets TO PUBLIC WITH GRANT OPTION", 1926},
      {"a revoke of what was not granted", "REVOKE DELETE ON secrets FROM test", 1927},
      {"a role, which is not kept", "GRANT CONNECT TO test", 3001},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bob->Exec(c.sql), OCI_ERROR);
    EXPECT_EQ(bob->ErrorCode(), c.code) << bob->Error();
  }
  // A dropped object's grants go with it.
  ASSERT_EQ(bob->Exec("GRANT SELECT ON secrets TO test"), OCI_SUCCESS) << bob->Error();
  // The new table has the same name and owner as the dropped one. A grant remembered by name alone
  // would open it to TEST; 942 shows that nothing was carried over.
  ASSERT_EQ(bob->Exec("DROP TABLE secrets"), OCI_SUCCESS) << bob->Error();
  ASSERT_EQ(bob->Exec("CREATE TABLE secrets (id NUMBER)"), OCI_SUCCESS) << bob->Error();
  EXPECT_EQ(Outcome("SELECT id FROM bob.secrets"), 942);
}

// --- waits for another session's changes ----------------------------------------------

TEST_F(Security, ABreakEndsAWaitForAnotherSessionsLock) {
  ASSERT_EQ(db->Exec("CREATE TABLE t1 (x NUMBER)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("CREATE TABLE t2 (x NUMBER)"), OCI_SUCCESS);
  ASSERT_EQ(db->Exec("INSERT INTO t1 VALUES (1)"), OCI_SUCCESS) << db->Error();  // left uncommitted
  // A second session of the same user. Its insert goes to t2 while the open change is in t1, and
  // it is still expected to wait: an uncommitted change holds up writers of other tables too.
  Connection other("TEST", "TEST");
  // `done` is atomic because the loop below reads it while the thread runs. `code` can be a plain
  // variable: it is written before the thread ends and read after join.
  std::atomic<bool> done{false};
  sb4 code = 0;
  std::thread waiting([&] {
    if (other.Exec("INSERT INTO t2 VALUES (2)") != OCI_SUCCESS) code = other.ErrorCode();
    done = true;
  });
  // A break that comes before the insert waits is dropped by it: break
  // until the insert has ended.
  while (!done) {
    Oci().Break(other.svc, other.err);
    Sleep(20);
  }
  waiting.join();
  EXPECT_EQ(code, 1013) << other.Error();
  // The statement's own limit bounds the wait.
  EXPECT_EQ(other.Exec("LOCK TABLE t2 IN EXCLUSIVE MODE NOWAIT"), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 54);
  EXPECT_EQ(other.Exec("LOCK TABLE t2 IN EXCLUSIVE MODE WAIT 1"), OCI_ERROR);
  EXPECT_EQ(other.ErrorCode(), 30006);
  ASSERT_EQ(Oci().TransCommit(db->svc, db->err, OCI_DEFAULT), OCI_SUCCESS);
  // The same insert now goes through, which shows both that the commit released the lock and that
  // a session is still usable after a break.
  EXPECT_EQ(other.Exec("INSERT INTO t2 VALUES (2)"), OCI_SUCCESS) << other.Error();
}

// --- passwords ---------------------------------------------------------------------

TEST_F(Security, PasswordsAreKeptAsSaltedHashes) {
  // Both users start with the same password, so the logons below can show that BOB's change leaves
  // CAROL's password working.
  AsSys({"CREATE USER bob IDENTIFIED BY Plainword1", "CREATE USER carol IDENTIFIED BY Plainword1"});
  {
    // The inner block closes BOB's session before the logons are tried, so the new password is
    // checked by a fresh logon.
    Connection bob("BOB", "plainword1");
    EXPECT_EQ(bob.LogonStatus(), OCI_SUCCESS) << "letter case does not count: " << bob.Error();
    ASSERT_EQ(bob.Exec("ALTER USER bob IDENTIFIED BY Secondword2"), OCI_SUCCESS) << bob.Error();
  }
  struct Case {
    const char* name;
    const char* user;
    const char* password;
    sword status;
  };
  const Case logons[] = {
      {"the new password", "BOB", "SECONDWORD2", OCI_SUCCESS},
      {"the old password", "BOB", "Plainword1", OCI_ERROR},
      {"the same password of another user", "CAROL", "plainword1", OCI_SUCCESS},
      {"a wrong one", "CAROL", "plainword", OCI_ERROR},
      {"the administrator's default", "SYSTEM", "manager", OCI_SUCCESS},
  };
  for (const Case& c : logons) {
    SCOPED_TRACE(c.name);
    // A refused logon is read from the connection's status afterwards. The wrong password
    // "plainword" is the right one less its last character, so a comparison that stopped early
    // would let it in.
    Connection logon(c.user, c.password);
    EXPECT_EQ(logon.LogonStatus(), c.status) << logon.Error();
    if (c.status != OCI_SUCCESS) {
      EXPECT_EQ(logon.ErrorCode(), 1017);
    }
  }
  // Neither the database file nor its log holds a password's text.
  std::string stored = server->ReadFile(L"test.db") + server->ReadFile(L"test.db-wal");
  // The search is case-sensitive. Since letter case does not count at logon, a password might be
  // kept in upper case, so that form is looked for, and one password also as it was typed.
  for (const char* text : {"PLAINWORD1", "SECONDWORD2", "CHANGE_ON_INSTALL", "MANAGER", "Plainword1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(stored.find(text), std::string::npos);
  }
}

}  // namespace
