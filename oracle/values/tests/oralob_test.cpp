// TOraLob and TOraFile: LOB columns read whole or piece by piece, written
// back, trimmed and copied, temporary LOBs, server files of a directory
// alias, and the guards against locators that cannot be used.
#include "oracle/values/oralob.h"

#include <cstring>

#include "oracle/client/ociclient.h"
#include "oracle/recordset/ocirecordset.h"
#include "oracle/connection/oracursor.h"
#include "oracle/tests/ocistatement.h"
#include "oracle/tests/oratest.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::oracle;

namespace {

// Cyrillic (two bytes in UTF-8) and Latin letters.
std::string Mixed(size_t characters) {
  // Six characters take nine bytes, so byte and character counts differ: Mixed(300) is 450 bytes.
  // Mixing one-byte and two-byte letters also makes piece limits fall inside a letter at some
  // places.
  static const char* const parts[] = {"\xD0\x9A", "i", "\xD1\x80", "l", "\xD0\xB8", "c"};
  std::string out;
  for (size_t i = 0; i < characters; ++i) out += parts[i % 6];
  return out;
}

// Since 7 and 256 share no factor, the 256 byte values all occur before the pattern repeats. A
// piece put in the wrong place therefore shows up, and zero bytes are among the data.
std::string Bytes(size_t n) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i * 7 % 256);
  return out;
}

// Walks the linked list of cached pieces; a value that has not been read or is empty has none.
int PieceCount(const TBlob& blob) {
  int n = 0;
  for (TPiece* p = blob.GetFirstPiece(); p; p = p->Next) ++n;
  return n;
}

// The result is cut to the count Read returns, so a short read shows as a shorter string instead
// of trailing zeros.
std::string BlobBytes(TBlob& blob) {
  std::string out(blob.GetSize(), '\0');
  if (!out.empty()) out.resize(blob.Read(0, static_cast<uint32_t>(out.size()), out.data()));
  return out;
}

// Gives the tests four committed rows: 1 with 300 characters and 64 bytes, 2 with empty LOBs and a
// national text, 3 with NULLs, and 4 with 65 characters and 65 bytes. The sizes 64 and 65 lie on
// either side of a 64-byte piece limit.
class OraLobs : public OraTest {
protected:
  void SetUp() override {
    OraTest::SetUp();
    Exec("CREATE TABLE docs (id NUMBER, body CLOB, pic BLOB, note NCLOB)");
    Insert(1, Mixed(300), Bytes(64));
    Insert(2, "", "");
    Exec("INSERT INTO docs VALUES (3, NULL, NULL, NULL)");
    // Oracle takes an empty string for NULL, so empty LOBs have to be made with EMPTY_CLOB and
    // EMPTY_BLOB.
    Exec("UPDATE docs SET body = EMPTY_CLOB(), pic = EMPTY_BLOB(), note = 'national' WHERE id = 2");
    Insert(4, Mixed(65), Bytes(65));
    // Committed so that a test can roll back its own work and still find these rows.
    db->Commit();
  }

  // The strings are taken by value because Bind gets writable pointers into them; they stay alive
  // until Execute has run. Explicit lengths let zero bytes in `pic` through.
  void Insert(int id, std::string body, std::string pic) {
    TOCIStatement s(*db, "INSERT INTO docs (id, body, pic) VALUES (" + std::to_string(id) + ", :body, :pic)");
    s.Bind(":body", body.data(), static_cast<int32_t>(body.size()), SQLT_CHR);
    s.Bind(":pic", pic.data(), static_cast<int32_t>(pic.size()), SQLT_BIN);
    s.Execute();
  }

  // Defines the query's one column into the object's locator and fetches
  // the row; the record set marks such a value as not yet read.
  void Select(const std::string& sql, TOraLob& lob, uint16_t type, TOCIConnection* connection = nullptr) {
    TOCIStatement s(connection ? *connection : *db, sql);
    // The indicator stays local and is not passed on to the object, so a NULL column shows there
    // only through its uninitialised locator.
    int16_t indicator = 0;
    s.Define(1, lob.GetLocatorAddress(), sizeof(OCILobLocator*), type, &indicator);
    s.Execute(0);
    // A failing ASSERT returns from this helper, not from the calling test.
    ASSERT_TRUE(s.Fetch()) << sql;
    lob.SetNeedReadLob(true);
  }

  // The column's value as the server holds it, read through a fresh object.
  std::string Stored(const std::string& column, int id, uint16_t type) {
    // A new object has no cached pieces, so the text it returns must have been read from the
    // server.
    TOraLob lob(db->GetServiceContext());
    Select("SELECT " + column + " FROM docs WHERE id = " + std::to_string(id), lob, type);
    lob.ReadLob();
    return lob.GetAsString();
  }
};

TEST_F(OraLobs, ColumnsReadWholeInPieces) {
  struct Case {
    const char* name;
    const char* column;
    int id;
    uint16_t type;
    uint32_t pieceSize;
    std::string expected;
    uint32_t length;  // the server's: characters or bytes
    int pieces;
  };
  // The length counts characters for text, while pieces are cut by bytes: 300 characters are 450
  // bytes, seven pieces of 64 and a rest, hence 8. For the BLOBs, 64 bytes fill one piece and 65
  // need a second.
  const Case cases[] = {
      {"character LOB over several pieces", "body", 1, SQLT_CLOB, 64, Mixed(300), 300, 8},
      {"binary LOB of exactly one piece", "pic", 1, SQLT_BLOB, 64, Bytes(64), 64, 1},
      {"binary LOB one byte over a piece", "pic", 4, SQLT_BLOB, 64, Bytes(65), 65, 2},
      {"empty LOB", "body", 2, SQLT_CLOB, 64, "", 0, 0},
      {"NULL LOB", "pic", 3, SQLT_BLOB, 64, "", 0, 0},
      {"national LOB", "note", 2, SQLT_CLOB, 64, "national", 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraLob lob(db->GetServiceContext());
    lob.SetPieceSize(c.pieceSize);
    Select(std::string("SELECT ") + c.column + " FROM docs WHERE id = " + std::to_string(c.id), lob, c.type);
    // Asked before ReadLob, so the number comes from the server and not from the cached pieces.
    EXPECT_EQ(lob.LengthLob(), c.length);
    lob.ReadLob();
    EXPECT_FALSE(lob.GetNeedReadLob());
    EXPECT_EQ(lob.GetAsString(), c.expected);
    EXPECT_EQ(PieceCount(lob), c.pieces);
  }
  // A NULL column's locator is not initialised; reading leaves it empty.
  TOraLob null(db->GetServiceContext());
  // Select has set the flag for an unread value; the checks below expect it to be off once the
  // length was asked, though ReadLob was never called.
  Select("SELECT body FROM docs WHERE id = 3", null, SQLT_CLOB);
  EXPECT_FALSE(null.LocatorIsInit());
  EXPECT_EQ(null.LengthLob(), 0u);
  EXPECT_FALSE(null.GetNeedReadLob()) << "nothing to read";
}

TEST_F(OraLobs, DeferredAndWideReads) {
  TOraLob lob(db->GetServiceContext());
  Select("SELECT body FROM docs WHERE id = 1", lob, SQLT_CLOB);
  // Before the read the size is the server's length in characters.
  EXPECT_EQ(lob.GetSize(), 300u);
  EXPECT_EQ(lob.GetFirstPiece(), nullptr);
  // CheckValue performs the postponed read. From here on the size counts the cached bytes, 450
  // instead of 300.
  lob.CheckValue();
  EXPECT_FALSE(lob.GetNeedReadLob());
  EXPECT_EQ(lob.GetSize(), Mixed(300).size());
  EXPECT_EQ(lob.GetAsString(), Mixed(300));

  TOraLob wide(db->GetServiceContext());
  wide.SetIsUnicode(true);
  // Fifty bytes hold 25 wide characters, so the text is spread over many pieces and must be joined
  // without loss.
  wide.SetPieceSize(50);
  Select("SELECT body FROM docs WHERE id = 1", wide, SQLT_CLOB);
  wide.ReadLob();
  EXPECT_EQ(wide.GetSize(), 600u) << "two bytes a character";
  EXPECT_EQ(WideToUtf8(wide.GetAsWideString()), Mixed(300));
}

TEST_F(OraLobs, UncachedReadsGoToTheServer) {
  struct Case {
    const char* name;
    const char* sql;
    uint16_t type;
    bool wide;
    std::string value;  // as it comes out: bytes, UTF-8 or UTF-16
  };
  std::wstring text = Utf8ToWide(Mixed(300));
  const Case cases[] = {
      {"binary", "SELECT pic FROM docs WHERE id = 4", SQLT_BLOB, false, Bytes(65)},
      {"wide character", "SELECT body FROM docs WHERE id = 1", SQLT_CLOB, true,
       std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraLob lob(db->GetServiceContext());
    lob.SetIsUnicode(c.wide);
    // Switched off while the object is still empty; the end of this test shows that a filled one
    // refuses it.
    lob.SetCached(false);
    lob.SetPieceSize(16);
    Select(c.sql, lob, c.type);
    char buffer[10];
    // Offset and count are bytes for wide text too: offset 4 is the third character and ten bytes
    // are five characters. An offset taken as characters would return different data.
    uint32_t got = lob.Read(4, sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, got), c.value.substr(4, 10));
    EXPECT_EQ(lob.GetFirstPiece(), nullptr) << "nothing is cached";
    // The stream starts with other text to prove that SaveToStream leaves the LOB's value alone in
    // it.
    TStringStream stream("old content");
    lob.SaveToStream(stream);
    EXPECT_EQ(stream.DataString(), c.value);
  }
  // A multi-byte character LOB streams whole, though its length counts
  // characters.
  TOraLob body(db->GetServiceContext());
  body.SetCached(false);
  body.SetPieceSize(16);
  Select("SELECT body FROM docs WHERE id = 1", body, SQLT_CLOB);
  TStringStream stream;
  // Stopping at the reported length of 300 would lose the last 150 of the 450 bytes, and pieces of
  // 16 bytes can end inside a two-byte letter.
  body.SaveToStream(stream);
  EXPECT_EQ(stream.DataString(), Mixed(300));

  // Writing switches back to caching; a filled value keeps it on.
  body.Write(0, 3, "abc");
  EXPECT_TRUE(body.GetCached());
  // Without caching, the value just written would have no place to stay, so the switch raises and
  // the setting remains on.
  EXPECT_TRUE(Raises<Exception>([&] { body.SetCached(false); }, "Cannot disable lob caching. Lob is not empty."));
  EXPECT_TRUE(body.GetCached());
}

TEST_F(OraLobs, WritesInPiecesTrimsAndCopies) {
  struct Case {
    const char* name;
    const char* column;
    int id;
    uint16_t type;
    bool wide;
    std::string value;
  };
  // The cases run in order on the same rows: the first leaves 1000 characters in row 1, the second
  // must cut them to 7, and the third must empty the LOB. Reordering them would take away the
  // trimming check.
  const Case cases[] = {
      {"longer text in small pieces", "body", 1, SQLT_CLOB, false, Mixed(1000)},
      {"shorter text trims the rest", "body", 1, SQLT_CLOB, false, Mixed(7)},
      {"empty value leaves an empty LOB", "body", 1, SQLT_CLOB, false, ""},
      {"wide text", "body", 2, SQLT_CLOB, true, Mixed(130)},
      {"bytes", "pic", 1, SQLT_BLOB, false, Bytes(200)},
      {"national text", "note", 2, SQLT_CLOB, false, Mixed(40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraLob lob(db->GetServiceContext());
    lob.SetIsUnicode(c.wide);
    lob.SetPieceSize(32);
    // Oracle allows writing through a LOB locator only while its row is locked; FOR UPDATE takes
    // that lock and the commit below releases it.
    Select(std::string("SELECT ") + c.column + " FROM docs WHERE id = " + std::to_string(c.id) + " FOR UPDATE", lob,
           c.type);
    // Select marked the value as unread. The flag is cleared because the whole value is about to
    // be replaced, so the old one is not needed.
    lob.SetNeedReadLob(false);
    if (c.wide) lob.SetAsWideString(Utf8ToWide(c.value));
    else lob.SetAsString(c.value);
    lob.WriteLob();
    db->Commit();
    EXPECT_EQ(Stored(c.column, c.id, c.type), c.value);
    // The server counts bytes for a BLOB and characters for text: Mixed(1000) is 1500 bytes in
    // UTF-8 but has length 1000.
    EXPECT_EQ(lob.LengthLob(), c.type == SQLT_BLOB ? c.value.size() : Utf8ToWide(c.value).size());
  }

  // Cut in the cache, the server value is trimmed on the write.
  TOraLob pic(db->GetServiceContext());
  Select("SELECT pic FROM docs WHERE id = 4 FOR UPDATE", pic, SQLT_BLOB);
  pic.ReadLob();
  // Shortens the cached value; the row still holds 65 bytes until WriteLob.
  pic.Truncate(10);
  pic.WriteLob();
  db->Commit();
  EXPECT_EQ(Stored("pic", 4, SQLT_BLOB), Bytes(10));

  // One row's value copied into another through a stream.
  TOraLob from(db->GetServiceContext()), to(db->GetServiceContext());
  Select("SELECT body FROM docs WHERE id = 4", from, SQLT_CLOB);
  Select("SELECT body FROM docs WHERE id = 2 FOR UPDATE", to, SQLT_CLOB);
  TMemoryStream stream;
  // The source has not been read yet, so saving it must fetch the content first.
  from.SaveToStream(stream);
  // Saving leaves the position at the end of the stream; without the seek, loading would start
  // there.
  stream.Seek(0, soBeginning);
  to.LoadFromStream(stream);
  to.WriteLob();
  db->Commit();
  EXPECT_EQ(Stored("body", 2, SQLT_CLOB), Mixed(65));
}

TEST_F(OraLobs, TemporaryLobsBelongToTheSession) {
  struct Case {
    const char* name;
    TOraLob::TTemporaryKind kind;
    uint16_t type;
    const char* column;
    uint8_t charsetForm;
    std::string value;
  };
  // NCLOB shares the SQL type of CLOB and differs in the character set form, which is why the form
  // is checked separately.
  const Case cases[] = {
      {"BLOB", TOraLob::ltBlob, SQLT_BLOB, "pic", SQLCS_IMPLICIT, Bytes(100)},
      {"CLOB", TOraLob::ltClob, SQLT_CLOB, "body", SQLCS_IMPLICIT, Mixed(100)},
      {"NCLOB", TOraLob::ltNClob, SQLT_CLOB, "note", SQLCS_NCHAR, Mixed(20)},
  };
  // Inserted rows start at 11, clear of the fixture's 1 to 4.
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraLob lob(db->GetServiceContext());
    lob.SetPieceSize(32);
    lob.CreateTemporary(c.kind);
    EXPECT_TRUE(lob.OwnLocator());
    EXPECT_EQ(lob.GetCharsetForm(), c.charsetForm);
    EXPECT_TRUE(lob.LocatorIsInit());
    lob.SetAsString(c.value);
    // The content must be in the temporary LOB before the insert, because the statement is given a
    // locator and not the cached text.
    lob.WriteLob();
    // Bound as a value, the temporary LOB's content goes into the row.
    ++id;
    TOCIStatement insert(*db, "INSERT INTO docs (id, " + std::string(c.column) + ") VALUES (" + std::to_string(id) +
                                  ", :v)");
    // The address of the locator pointer is bound, with the size of a pointer; the content's
    // length plays no part here.
    insert.Bind(":v", lob.GetLocatorAddress(), sizeof(OCILobLocator*), c.type);
    insert.Execute();
    db->Commit();
    EXPECT_EQ(Stored(c.column, id, c.type), c.value);
  }
  // Another session cannot use it.
  TOraLob lob(db->GetServiceContext());
  lob.CreateTemporary(TOraLob::ltClob);
  auto other = Logon("TEST", "TEST");
  TOraLob borrowed(other->GetServiceContext());
  // SetLocator lends the locator without handing over ownership, so `borrowed` must not free what
  // `lob` still uses.
  borrowed.SetLocator(lob.GetLocator());
  EXPECT_FALSE(borrowed.OwnLocator());
  // ORA-22275 is Oracle's error for an invalid LOB locator.
  EXPECT_EQ(OraErrorCode([&] { borrowed.LengthLob(); }), 22275);
  // Creating one again replaces the locator with a fresh one.
  OCILobLocator* first = lob.GetLocator();
  // Cached but never written. The length of 0 below is the server's answer for the newly created
  // LOB.
  lob.SetAsString("x");
  lob.CreateTemporary(TOraLob::ltClob);
  EXPECT_EQ(lob.LengthLob(), 0u);
  (void)first;
}

TEST_F(OraLobs, LocatorsThatCannotBeUsed) {
  struct Case {
    const char* name;
    std::function<void(TOraLob&)> call;
  };
  // None of these objects has been given a locator, and each call must say so with an exception
  // before it turns to OCI.
  const Case withoutLocator[] = {
      {"ReadLob", [](TOraLob& l) { l.ReadLob(); }},
      {"WriteLob", [](TOraLob& l) { l.WriteLob(); }},
      {"LengthLob", [](TOraLob& l) { l.LengthLob(); }},
      {"LocatorIsInit", [](TOraLob& l) { l.LocatorIsInit(); }},
      {"uncached Read", [](TOraLob& l) {
         char b[4];
         // An uncached read goes to the server and so needs the locator.
         l.SetCached(false);
         l.Read(0, 4, b);
       }},
  };
  for (const Case& c : withoutLocator) {
    SCOPED_TRACE(c.name);
    TOraLob lob(db->GetServiceContext());
    EXPECT_TRUE(Raises<Exception>([&] { c.call(lob); }, "Lob is not allocated"));
  }
  TOraLob noSession(nullptr);
  // With a locator in place, the missing session is the reason left for refusal; without this call
  // the earlier message would appear instead.
  noSession.AllocLob();
  EXPECT_TRUE(Raises<Exception>([&] { noSession.ReadLob(); }, "OCISvcCtx is not defined"));
  EXPECT_TRUE(Raises<Exception>([&] { noSession.WriteLob(); }, "OCISvcCtx is not defined"));
  EXPECT_TRUE(Raises<Exception>([&] { noSession.CreateTemporary(TOraLob::ltBlob); }, "OCISvcCtx is not defined"));

  // The locator of a NULL column cannot take a value.
  TOraLob null(db->GetServiceContext());
  Select("SELECT body FROM docs WHERE id = 3 FOR UPDATE", null, SQLT_CLOB);
  // Filling the cache works without a usable locator; the refusal comes with WriteLob. The row is
  // locked, so a missing lock can't be the cause.
  null.SetAsString("lost?");
  EXPECT_TRUE(Raises<Exception>([&] { null.WriteLob(); }, "Lob locator should be inited"));

  // A row that is not locked refuses the write, and its value stays whole.
  TOraLob unlocked(db->GetServiceContext());
  // Selected without FOR UPDATE on purpose. The new text reaches the cache, and the server refuses
  // it on the write.
  Select("SELECT body FROM docs WHERE id = 1", unlocked, SQLT_CLOB);
  unlocked.ReadLob();
  unlocked.SetAsString("replacement");
  EXPECT_NE(OraErrorCode([&] { unlocked.WriteLob(); }), 0);
  // Ends the transaction of the refused write, so the comparison reads the committed value.
  db->Rollback();
  EXPECT_EQ(Stored("body", 1, SQLT_CLOB), Mixed(300));

  // A locator freed by its owner is refused by the client, not used.
  OCILobLocator* stale;
  {
    TOraLob owner(db->GetServiceContext());
    // Just the pointer leaves the block; the locator itself goes with `owner`.
    stale = owner.GetLocator();
  }
  TOraLob user(db->GetServiceContext());
  user.SetLocator(stale);
  EXPECT_TRUE(RaisesWith<EOraError>([&] { user.ReadLob(); },
                                    [](const EOraError& e) { EXPECT_EQ(e.Message(), "OCI_INVALID_HANDLE"); }));
  // Lets go of the dangling pointer before `user` is destroyed.
  user.SetLocator(nullptr);
}

// Adds a server directory with two files and a table of BFILE values to the LOB fixture. The rows
// cover a readable file, a missing file, an unknown alias and NULL.
class OraFiles : public OraLobs {
protected:
  void SetUp() override {
    OraLobs::SetUp();
    // The folder has to exist before the files are written into it, and the alias created below
    // refers to it by its relative name.
    ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(server->Folder() + "\\files").c_str(), nullptr));
    WriteServerFile("files\\a.txt", "file content");
    WriteServerFile("files\\Mixed.Case", Bytes(100));
    // A privileged session creates the alias and grants reading on it, while the tests themselves
    // work as an ordinary user.
    auto sys = Logon("SYS", "change_on_install");
    Exec("CREATE DIRECTORY docs_dir AS 'files'", sys.get());
    Exec("GRANT READ ON DIRECTORY docs_dir TO test", sys.get());
    Exec("CREATE TABLE attachments (id NUMBER, f BFILE)");
    Exec("INSERT INTO attachments VALUES (1, BFILENAME('DOCS_DIR', 'a.txt'))");
    // BFILENAME only records alias and name; neither is looked up on insert, so this row and the
    // next can be stored.
    Exec("INSERT INTO attachments VALUES (2, BFILENAME('DOCS_DIR', 'missing.txt'))");
    Exec("INSERT INTO attachments VALUES (3, BFILENAME('NO_DIR', 'a.txt'))");
    Exec("INSERT INTO attachments VALUES (4, NULL)");
    db->Commit();
  }

  void WriteServerFile(const std::string& name, const std::string& content) {
    // Share mode 0 keeps others from opening the file until the handle is closed, so CloseHandle
    // must come before the server reads it.
    HANDLE file = CreateFileW(Utf8ToWide(server->Folder() + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
  }
};

TEST_F(OraFiles, FilesOfADirectoryAlias) {
  struct Case {
    const char* name;
    int id;
    bool exists;
    const char* directory;
    const char* fileName;
    std::string content;
  };
  const Case cases[] = {
      {"an existing file", 1, true, "DOCS_DIR", "a.txt", "file content"},
      {"a missing file", 2, false, "DOCS_DIR", "missing.txt", ""},
      {"an unknown directory alias", 3, false, "NO_DIR", "a.txt", ""},
      {"a NULL file", 4, false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOraFile file(db->GetServiceContext());
    // The 12 bytes of the first file take three pieces of 5, 5 and 2.
    file.SetPieceSize(5);
    Select("SELECT f FROM attachments WHERE id = " + std::to_string(c.id), file, SQLT_BFILEE);
    EXPECT_EQ(file.Exists(), c.exists);
    // Alias and name come from the locator, so they are available even for a file that can't be
    // opened; a NULL column gives empty texts.
    EXPECT_EQ(file.GetFileDir(), c.directory);
    EXPECT_EQ(file.GetFileName(), c.fileName);
    file.CheckValue();  // reads an existing file; no error for the others
    EXPECT_EQ(file.GetAsString(), c.content);
    // Refresh must bring the same content again, and for files that don't exist it must stay empty
    // without raising.
    file.Refresh();
    EXPECT_EQ(file.GetAsString(), c.content);
  }
}

TEST_F(OraFiles, NamedFilesAreReadOnly) {
  TOraFile file(db->GetServiceContext());
  // Alias and name are stored in the locator, so it has to be allocated first; the end of this
  // test shows the error without it.
  file.AllocLob();
  file.SetFileDir("docs_dir");
  file.SetFileName("Mixed.Case");
  EXPECT_EQ(file.GetFileDir(), "DOCS_DIR") << "aliases are upper-cased";
  EXPECT_EQ(file.GetFileName(), "Mixed.Case") << "names keep their case";
  EXPECT_TRUE(file.Exists());
  file.Refresh();
  EXPECT_EQ(BlobBytes(file), Bytes(100));
  // A file has no changes to commit or cancel.
  file.Cancel();
  EXPECT_EQ(BlobBytes(file), Bytes(100));
  // Writing goes nowhere: the server refuses it and the file stays.
  file.SetAsString("overwritten");
  EXPECT_NE(OraErrorCode([&] { file.WriteLob(); }), 0);
  file.Refresh();
  EXPECT_EQ(BlobBytes(file), Bytes(100));

  // Bound as a value, the named file goes into a row.
  TOCIStatement insert(*db, "INSERT INTO attachments VALUES (5, :f)");
  // The row receives the locator with its alias and name; the file's bytes are not copied into the
  // table.
  insert.Bind(":f", file.GetLocatorAddress(), sizeof(OCILobLocator*), SQLT_BFILEE);
  insert.Execute();
  // Row 4 is missing because its file is NULL, while 2 and 3 count as non-null although their
  // files can't be found.
  EXPECT_EQ(Rows("SELECT id FROM attachments WHERE f IS NOT NULL ORDER BY id"),
            (TRows{{"1"}, {"2"}, {"3"}, {"5"}}));

  TOraFile unnamed(db->GetServiceContext());
  // Exists answers false without a locator, whereas naming or opening the file raises.
  EXPECT_FALSE(unnamed.Exists()) << "no locator";
  EXPECT_TRUE(Raises<Exception>([&] { unnamed.SetFileName("a.txt"); }, "Lob is not allocated"));
  EXPECT_TRUE(Raises<Exception>([&] { unnamed.Open(); }, "Lob is not allocated"));
  TOraFile noSession(nullptr);
  noSession.AllocLob();
  EXPECT_TRUE(Raises<Exception>([&] { noSession.Close(); }, "OCISvcCtx is not defined"));
}

// An 8.0 client offers no temporary LOBs; the session still reads LOBs.
class OraLobsOver80Client : public OraLobs {
protected:
  void SetUp() override {
    // The client must be reset and the new path set before the base SetUp, which opens the session
    // through whichever library is then in use.
    ResetOCIClient();
    std::string bin = home / "BIN";
    ForceDirectories(bin);
    std::string variant = std::string(TARNEL_OCI_VARIANTS_DIR "\\") + "8.0.4.0.0\\oci.dll";
    // The directory macro may carry forward slashes, which are turned into backslashes for the
    // Windows path.
    for (char& ch : variant)
      if (ch == '/') ch = '\\';
    ASSERT_TRUE(CopyFileW(Utf8ToWide(variant).c_str(), Utf8ToWide(bin + "\\oci.dll").c_str(), FALSE));
    OCIClient().ClientLibraryPath = bin + "\\oci.dll";
    OraLobs::SetUp();
  }
  void TearDown() override {
    // The base class goes first, while the 8.0 client is still there; the reset afterwards keeps
    // later tests from running on it.
    OraLobs::TearDown();
    ResetOCIClient();
  }
  // A member, so the folder with the copied library lasts through TearDown.
  TTempFolder home;
};

TEST_F(OraLobsOver80Client, TemporaryLobsNeedAn8iClient) {
  // Proves that the 8.0 library is in use; with a newer client the refusal below would not be
  // tested.
  ASSERT_EQ(OCIClient().ClientVersionLevel, 2);
  TOraLob lob(db->GetServiceContext());
  Select("SELECT body FROM docs WHERE id = 4", lob, SQLT_CLOB);
  EXPECT_TRUE(Raises<Exception>([&] { lob.CreateTemporary(TOraLob::ltClob); }, "Need Oracle 8i Call Interface"));
  EXPECT_TRUE(lob.LocatorIsInit()) << "the fetched locator stays";
  // The refused call must leave the object usable, so the fetched value is still read in full.
  lob.ReadLob();
  EXPECT_EQ(lob.GetAsString(), Mixed(65));
}

}  // namespace

namespace {

// A file column of a record set: every row gets its own file object, read
// at fetch time when the file exists.
TEST_F(OraFiles, FileColumnsOfARecordSetKeepTheirFiles) {
  std::unique_ptr<TOCIRecordSet> rs(static_cast<TOCIRecordSet*>(db->CreateRecordSet()));
  rs->SetSQL("SELECT f FROM attachments ORDER BY id");
  // Four rows in batches of three need a second fetch, so the NULL row arrives in a different
  // batch from the others.
  rs->SetProp(prFetchRows, 3);
  rs->Open();
  ASSERT_EQ(rs->Fields().Items(0)->DataType, dtBFILE);
  struct Expect {
    const char* directory;
    const char* name;
    const char* content;
  };
  // Three expectations for four rows; the NULL file is checked after the loop.
  const Expect rows[] = {{"DOCS_DIR", "a.txt", "file content"}, {"DOCS_DIR", "missing.txt", ""},
                         {"NO_DIR", "a.txt", ""}};
  void* buf = rs->AllocRecBuf();
  rs->SetToBegin();
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.name);
    rs->GetNextRecord(buf);
    ASSERT_FALSE(rs->GetEOF());
    TOraFile* file = nullptr;
    // The record buffer holds a pointer to the row's file object at the field's offset. Copying
    // the bytes avoids relying on that offset being aligned for a pointer.
    std::memcpy(&file, static_cast<char*>(buf) + rs->Fields().Items(0)->Offset, sizeof file);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFileDir(), e.directory);
    EXPECT_EQ(file->GetFileName(), e.name);
    EXPECT_EQ(file->GetAsString(), e.content);
  }
  rs->GetNextRecord(buf);
  // GetNull numbers the fields from 1, while Items above counts from 0; both mean the same column.
  EXPECT_TRUE(rs->GetNull(1, buf)) << "a NULL file column";
  rs->FreeRecBuf(buf);
}

} // namespace
