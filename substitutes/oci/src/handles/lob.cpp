// Locators and the values behind them.
#include "handles/lob.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "database/privileges.h"
#include "handles/handles.h"
#include "errors/oraerror.h"
#include "database/session.h"
#include "sql/sqlstatement.h"
#include "win32/winapi.h"

namespace ocisub {

namespace {

// Carries LOB values between SQLite rows, locators and files. WriteLocator fills a locator from a
// fetched cell, with a reference to the stored row when its origin is known and with the value
// itself otherwise; ReadLocator goes the other way for input binds and gets its bytes from
// LobValue. LobValue and StoreLobValue branch on the locator's state, and a Row locator queries or
// updates its row anew at every call. For files, LobFilePath checks the alias, the privilege and
// the name, and OpenDirectoryFile then checks where the opened file really lies.
bool IsAbsolutePath(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::wstring FullPath(const std::wstring& path) {
  // Called without a buffer, it returns the size with the terminating null; the second call
  // returns the length without it, so the resize drops the null. An empty result makes LobFilePath
  // refuse the name.
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return full;
}

// A file of a directory is one name inside the directory's folder: no
// separators, no drive, no parent or current folder.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return false;
  // One character other than a dot or a space is enough: ".." and ". ." fail, while "a." passes
  // here and is left to the full path comparison in LobFilePath.
  return name.find_first_not_of(". ") != std::string::npos;
}

// Closes the handle on every way out, also when an error is thrown halfway. Pass it by reference:
// a copy would close the same handle a second time.
struct FileHandle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// What a handle's folder or file finally is, links and junctions followed;
// empty when the system cannot say.
std::wstring FinalPath(HANDLE h) {
  DWORD n = GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0) return {};
  std::wstring path(n, L'\0');
  n = GetFinalPathNameByHandleW(h, path.data(), n, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // On success the length leaves out the terminating null and so is below the buffer size. A
  // larger result means the path grew between the two calls; it counts as unknown rather than
  // being cut.
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  // Folder and file both pass through here, so lower case makes their comparison ignore case.
  for (wchar_t& c : path) c = static_cast<wchar_t>(towlower(c));
  return path;
}

// Opens a directory's file for reading. A name that leads through a link
// to a file outside the directory's folder is refused, however the link
// was made: only the folder's own files are the directory's.
void OpenDirectoryFile(const LobHandle& lob, const std::wstring& path, const char* operation, FileHandle& f) {
  f.h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened is no error here: `f` stays invalid and the caller decides.
  // LobFileLength and LobFileRange raise ORA-22288, LobFileExists does not look.
  if (f.h == INVALID_HANDLE_VALUE) return;
  FileHandle folder;
  // Asking for no access is enough to query the name, and CreateFileW opens a folder only with
  // FILE_FLAG_BACKUP_SEMANTICS.
  folder.h = CreateFileW(path.substr(0, path.find_last_of(L'\\')).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::wstring base = folder.h == INVALID_HANDLE_VALUE ? std::wstring() : FinalPath(folder.h);
  std::wstring file = FinalPath(f.h);
  // The check is made on the open handle, so the file checked is the file read. With the base
  // c:\data, c:\data\a.txt passes, c:\data2\a.txt fails at the separator and c:\data\sub\a.txt
  // fails for its second one. A path the system could not give is empty and fails too.
  bool inside = !base.empty() && file.size() > base.size() + 1 && file.compare(0, base.size(), base) == 0 &&
                file[base.size()] == L'\\' && file.find(L'\\', base.size() + 1) == std::wstring::npos;
  if (!inside)
    throw OraError(22288, OraMessage(22288, {operation, lob.directory + ":" + lob.fileName}) +
                              "\ninvalid file name: it leads outside the directory");
}

const char* ExternalName(ub2 type) {
  switch (type) {
    case SQLT_BLOB: return "BLOB";
    case SQLT_CLOB: return "CLOB";
    default: return "FILE";
  }
}

}  // namespace

LobHandle* LocatorOf(const void* p) {
  Handle* h = LookupHandle(p);
  if (!h || (h->type != OCI_DTYPE_LOB && h->type != OCI_DTYPE_FILE)) return nullptr;
  return static_cast<LobHandle*>(h);
}

int WriteLocator(const ExternalSlot& slot, const CellView& cell, const OraType& type, const LobOrigin* origin,
                 int64_t rowid, bool locked, Session& session) {
  if (!slot.value) Raise(1084);
  // The value place holds a pointer to the locator, hence the double indirection. The checks up to
  // the reset below leave the caller's locator untouched when they raise.
  LobHandle* lob = LocatorOf(*static_cast<void* const*>(slot.value));
  if (!lob) Raise(22275);
  bool file = slot.type == SQLT_BFILEE;
  ub2 expected = type.code == OraTypeCode::Blob ? SQLT_BLOB : type.code == OraTypeCode::Clob ? SQLT_CLOB
                 : type.code == OraTypeCode::Bfile                                          ? SQLT_BFILEE
                                                                                            : 0;
  if (expected != slot.type) Raise(932, {ExternalName(slot.type), type.IsLob() ? ExternalName(expected) : "CHAR"});
  // A file goes into a locator of either kind (clients allocate BFILE
  // locators as OCI_DTYPE_LOB too); an internal LOB never into a file's.
  if (!file && lob->type == OCI_DTYPE_FILE) Raise(22275);
  *lob = LobHandle(lob->type, lob->env);
  if (slot.returnCode) *slot.returnCode = 0;
  // The locator has been reset by now, so after a NULL it no longer refers to its former row or
  // value.
  if (cell.kind == SQLITE_NULL) {
    if (slot.indicator) *slot.indicator = -1;
    else if (slot.returnCode) *slot.returnCode = 1405;
    return slot.indicator ? 0 : 1405;
  }
  if (slot.indicator) *slot.indicator = 0;
  if (slot.length2) *slot.length2 = static_cast<ub2>(sizeof(void*));
  lob->binary = type.code != OraTypeCode::Clob;
  lob->charsetForm = static_cast<ub1>(type.code == OraTypeCode::Clob ? type.CharsetForm() : 0);
  // The pointer may be null for a cell without bytes, and a string must not be built from a null
  // pointer.
  std::string value = cell.p ? std::string(cell.p, cell.n) : std::string();
  if (file) {
    // The cell reads "DIRECTORY:file" and is split at the first colon: "DOCS:a.txt" gives DOCS and
    // a.txt, and "DOCS" alone gives an empty file name. ReadLocator joins the two the same way.
    size_t colon = value.find(':');
    lob->state = LobHandle::State::File;
    lob->directory = value.substr(0, colon);
    lob->fileName = colon == std::string::npos ? "" : value.substr(colon + 1);
    return 0;
  }
  lob->database = &session.Data();
  if (origin && !origin->table.empty()) {
    lob->state = LobHandle::State::Row;
    lob->table = origin->table;
    lob->column = origin->column;
    lob->rowid = rowid;
    // StoreLobValue compares this stamp of session and transaction, so the right to write ends
    // with the transaction that locked the row.
    if (locked) {
      lob->lockSession = session.Id();
      lob->lockTransaction = session.LocalTransactionId(false);
    }
    return 0;
  }
  lob->state = LobHandle::State::Value;
  lob->data = std::move(value);
  return 0;
}

Value ReadLocator(const ExternalSlot& slot, Session& session) {
  // A negative indicator wins before the value place is looked at, so that place may be null or
  // hold a stale locator.
  if (slot.indicator && *slot.indicator < 0) return {};
  if (!slot.value) Raise(1084);
  LobHandle* lob = LocatorOf(*static_cast<void* const*>(slot.value));
  if (!lob || lob->state == LobHandle::State::Fresh) Raise(22275);
  bool file = slot.type == SQLT_BFILEE;
  if ((lob->state == LobHandle::State::File) != file) Raise(932, {file ? "FILE" : "LOB", file ? "LOB" : "FILE"});
  Value v;
  if (file) {
    v.kind = Value::Text;
    v.s = lob->directory + ":" + lob->fileName;
    return v;
  }
  bool binary = slot.type == SQLT_BLOB;
  // An Empty locator fits a BLOB and a CLOB bind alike; its binary flag is not consulted and the
  // slot's type decides the kind.
  if (lob->state != LobHandle::State::Empty && lob->binary != binary)
    Raise(932, {binary ? "BLOB" : "CLOB", binary ? "CLOB" : "BLOB"});
  // An empty value stays a value: SQLite's empty blob or text, not NULL.
  v.kind = binary ? Value::Blob : Value::Text;
  if (lob->state != LobHandle::State::Empty) v.s = LobValue(*lob, session);
  return v;
}

std::string LobValue(LobHandle& lob, Session& session) {
  switch (lob.state) {
    case LobHandle::State::Fresh:
      Raise(22275);
    case LobHandle::State::Empty:
      return {};
    case LobHandle::State::Value:
      return lob.data;
    case LobHandle::State::Temporary:
      if (lob.database != &session.Data() || lob.sessionId != session.Id()) Raise(22275);
      return lob.data;
    case LobHandle::State::File: {
      if (!lob.open) Raise(22289, {"FILEREAD"});
      uint64_t length = LobFileLength(lob, session, "FILEREAD");
      // Refused before a buffer is allocated; the limit also keeps the cast to size_t lossless
      // where that has 32 bits.
      if (length > 0xFFFFFFFFu) Raise(22925);
      return LobFileRange(lob, session, 0, static_cast<size_t>(length));
    }
    case LobHandle::State::Row:
      break;
  }
  if (lob.database != &session.Data()) Raise(22275);
  // Identifiers cannot be bound as parameters, so they are quoted into the text; the rowid is
  // bound.
  std::string sql = "SELECT " + QuoteName(lob.column) + " FROM " + QuoteName(lob.table) + " WHERE rowid = ?";
  SqlStatement statement;
  if (statement.Prepare(session.Db(), sql) != SQLITE_OK) Raise(22922);
  sqlite3_stmt* q = statement.Handle();
  sqlite3_bind_int64(q, 1, lob.rowid);
  int rc = sqlite3_step(q);
  if (rc != SQLITE_ROW || sqlite3_column_type(q, 0) == SQLITE_NULL) {
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) session.RaiseSqlite(rc);
    Raise(22922);
  }
  // SQLite returns a null pointer for a zero-length value. The bytes belong to the statement and
  // are copied before it goes out of scope.
  const char* p = static_cast<const char*>(sqlite3_column_blob(q, 0));
  return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(q, 0)));
}

void StoreLobValue(LobHandle& lob, Session& session, const std::string& value) {
  if (lob.state == LobHandle::State::Temporary) {
    if (lob.database != &session.Data() || lob.sessionId != session.Id()) Raise(22275);
    lob.data = value;
    return;
  }
  if (lob.state != LobHandle::State::Row || lob.database != &session.Data()) Raise(22275);
  if (lob.lockTransaction.empty()) Raise(22920);
  // An empty stamp was ORA-22920 above; a stamp of another session or of a transaction that has
  // since ended is ORA-22990.
  if (lob.lockSession != session.Id() || !session.InWriteTransaction() ||
      session.LocalTransactionId(false) != lob.lockTransaction)
    Raise(22990);
  std::string sql = "UPDATE " + QuoteName(lob.table) + " SET " + QuoteName(lob.column) + " = ? WHERE rowid = ?";
  session.RunChange(LockWait{}, [&] {
    SqlStatement statement;
    if (statement.Prepare(session.Db(), sql) != SQLITE_OK) Raise(22922);
    sqlite3_stmt* q = statement.Handle();
    // Binding by kind keeps the stored value a blob or a text, as the column had it.
    if (lob.binary) sqlite3_bind_blob(q, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    else sqlite3_bind_text(q, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(q, 2, lob.rowid);
    int rc = sqlite3_step(q);
    // The change count is read before another statement can alter it, and means something only
    // once `rc` is known to be SQLITE_DONE; hence the order of the two checks below.
    int changed = sqlite3_changes(session.Db());
    statement.Finalize();
    if (rc != SQLITE_DONE) session.RaiseSqlite(rc, StatementAction::Update, lob.table);
    if (changed == 0) Raise(22922);
  });
}

uint64_t LobUnits(const LobHandle& lob, const std::string& value) {
  // For a CLOB "é" is two bytes but one unit, and a character beyond the basic plane is four bytes
  // and two units.
  return lob.binary ? value.size() : Utf8ToWideText(value).size();
}

std::wstring LobFilePath(const LobHandle& lob, Session& session, const char* operation) {
  SqlStatement q(session.Db(), "SELECT directory_path FROM ora_directories WHERE directory_name = ?");
  q.Bind(1, lob.directory);
  if (lob.directory.empty() || !q.Step()) Raise(22285, {operation});
  std::string folder = q.Text(0);
  q.Reset();
  if (!HasPrivilege(session, kDirectoryOwner, lob.directory, "READ", true)) Raise(22286, {operation});
  const std::string where = lob.directory + ":" + lob.fileName;
  if (!IsPlainFileName(lob.fileName))
    throw OraError(22288, OraMessage(22288, {operation, where}) + "\ninvalid file name: not a name inside the directory");
  if (!IsAbsolutePath(folder)) {
    // A relative directory starts at the database file's folder.
    std::string database = session.Data().Path();
    // With the database C:\db\main.db the directory "files" becomes C:\db\files; a database path
    // without a folder gives .\files.
    size_t slash = database.find_last_of("\\/");
    folder = (slash == std::string::npos ? std::string(".") : database.substr(0, slash)) + "\\" + folder;
  }
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // What Windows makes of the joined path (trailing dots and spaces cut,
  // device names) must still be one name inside the folder.
  std::wstring base = FullPath(Utf8ToWideText(folder));
  std::wstring path = FullPath(Utf8ToWideText(folder + "\\" + lob.fileName));
  // The base C:\db\files has 11 characters, so path[11] must be a backslash, followed by at least
  // one character and no further separator.
  bool inside = !base.empty() && path.size() > base.size() + 1 && path.compare(0, base.size(), base) == 0 &&
                path[base.size()] == L'\\' && path.find_first_of(L"\\/", base.size() + 1) == std::wstring::npos;
  if (!inside)
    throw OraError(22288, OraMessage(22288, {operation, where}) + "\ninvalid file name: not a name inside the directory");
  return path;
}

bool LobFileExists(const LobHandle& lob, Session& session, const char* operation) {
  if (lob.fileName.empty()) return false;
  std::wstring path = LobFilePath(lob, session, operation);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  FileHandle f;
  // Opened just for the check on links, which raises ORA-22288; a file that exists but cannot be
  // opened still counts as existing.
  OpenDirectoryFile(lob, path, operation, f);
  return true;
}

uint64_t LobFileLength(const LobHandle& lob, Session& session, const char* operation) {
  FileHandle f;
  OpenDirectoryFile(lob, LobFilePath(lob, session, operation), operation, f);
  LARGE_INTEGER size;
  if (f.h == INVALID_HANDLE_VALUE || !GetFileSizeEx(f.h, &size)) Raise(22288, {operation, lob.directory + ":" + lob.fileName});
  return static_cast<uint64_t>(size.QuadPart);
}

std::string LobFileRange(const LobHandle& lob, Session& session, uint64_t offset, size_t count) {
  FileHandle f;
  OpenDirectoryFile(lob, LobFilePath(lob, session, "FILEREAD"), "FILEREAD", f);
  if (f.h == INVALID_HANDLE_VALUE) Raise(22288, {"FILEREAD", lob.directory + ":" + lob.fileName});
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  // Seeking past the end succeeds; the first read then returns nothing and the result is empty.
  if (!SetFilePointerEx(f.h, at, nullptr, FILE_BEGIN)) Raise(22288, {"FILEREAD", lob.directory + ":" + lob.fileName});
  std::string out(count, '\0');
  size_t done = 0;
  while (done < count) {
    // ReadFile takes a 32-bit count, so large ranges go in steps of 16 MB: 40 MB take reads of 16,
    // 16 and 8.
    DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 24));
    DWORD read = 0;
    if (!ReadFile(f.h, out.data() + done, want, &read, nullptr))
      Raise(22288, {"FILEREAD", lob.directory + ":" + lob.fileName});
    // A successful read of zero bytes is the end of the file; the buffer is then cut to what
    // arrived.
    if (read == 0) break;
    done += read;
  }
  out.resize(done);
  return out;
}

}  // namespace ocisub
