// The shared test infrastructure of the OCI library's tests.
#include "ocitest.h"

#include <atomic>
#include <cstring>

#include "platform/win32.h"

namespace {

// Looks up one export and stores it in a field of the table. F is deduced from the field, so the
// field's declared type decides the signature the address is called with, and nothing compares
// that type with the export itself. A missing export ends the whole process, since no test could
// go on with a null entry.
template <class F>
void Load(HMODULE lib, const char* name, F& out) {
  // The step through void* keeps compilers from warning about a cast between unrelated function
  // types.
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
  if (!out) {
    std::fprintf(stderr, "oci.dll does not export %s\n", name);
    std::abort();
  }
}

}  // namespace

// Cuts the path of the running executable at its last separator, so C:\t\x.exe gives C:\t. There
// is no trailing backslash, and callers add their own before a file name.
std::wstring ProgramFolder() {
  wchar_t path[4096];
  DWORD n = GetModuleFileNameW(nullptr, path, 4096);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/"));
}

// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills a string of
// that size. The length is passed explicitly, so no terminating zero is counted and embedded zeros
// survive. An e with an acute accent, two bytes in UTF-8, becomes one wchar_t. For an empty string
// both calls return 0 and the result is empty.
std::wstring Wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The reverse of Wide, measuring and filling in the same way. The size is counted in bytes here,
// so one wchar_t can need up to three of them.
std::string Narrow(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Unlike Load, a missing name is handed back as null, which lets a test ask whether an export
// exists.
void* OciEntryAddress(const char* name) {
  Oci();  // loads the library
  // The module handle is found by base name, which works only because the call above has already
  // mapped the library into the process.
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"oci.dll"), name));
}

const OciApi& Oci() {
  // A function-local static: the lambda runs on the first call only, and the language makes other
  // threads wait until it is done. The module is never freed, so the pointers stay valid until the
  // process ends.
  static const OciApi api = [] {
    // With this flag and a full path, the DLLs that oci.dll itself needs are searched for in its
    // own folder first, rather than in that of the executable.
    HMODULE lib = LoadLibraryExW((ProgramFolder() + L"\\oci.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!lib) {
      std::fprintf(stderr, "cannot load oci.dll beside the test program\n");
      std::abort();
    }
    OciApi a{};
    // The export name and the field must be paired by hand. Two fields of the same type swapped
    // here would still compile and call the wrong function. A new entry needs a field in OciApi
    // and a line here, and from then on every test program requires that export.
    Load(lib, "OCIEnvCreate", a.EnvCreate);
    Load(lib, "OCIHandleAlloc", a.HandleAlloc);
    Load(lib, "OCIHandleFree", a.HandleFree);
    Load(lib, "OCIDescriptorAlloc", a.DescriptorAlloc);
    Load(lib, "OCIDescriptorFree", a.DescriptorFree);
    Load(lib, "OCIAttrGet", a.AttrGet);
    Load(lib, "OCIAttrSet", a.AttrSet);
    Load(lib, "OCIParamGet", a.ParamGet);
    Load(lib, "OCIErrorGet", a.ErrorGet);
    Load(lib, "OCIServerAttach", a.ServerAttach);
    Load(lib, "OCIServerDetach", a.ServerDetach);
    Load(lib, "OCIServerVersion", a.ServerVersion);
    Load(lib, "OCISessionBegin", a.SessionBegin);
    Load(lib, "OCISessionEnd", a.SessionEnd);
    Load(lib, "OCITransCommit", a.TransCommit);
    Load(lib, "OCITransRollback", a.TransRollback);
    Load(lib, "OCIBreak", a.Break);
    Load(lib, "OCIStmtPrepare", a.StmtPrepare);
    Load(lib, "OCIStmtExecute", a.StmtExecute);
    Load(lib, "OCIStmtFetch", a.StmtFetch);
    Load(lib, "OCIStmtFetch2", a.StmtFetch2);
    Load(lib, "OCIBindByName", a.BindByName);
    Load(lib, "OCIBindByPos", a.BindByPos);
    Load(lib, "OCIBindArrayOfStruct", a.BindArrayOfStruct);
    Load(lib, "OCIBindDynamic", a.BindDynamic);
    Load(lib, "OCIDefineByPos", a.DefineByPos);
    Load(lib, "OCIDefineArrayOfStruct", a.DefineArrayOfStruct);
    Load(lib, "OCIDefineDynamic", a.DefineDynamic);
    Load(lib, "OCIStmtGetPieceInfo", a.StmtGetPieceInfo);
    Load(lib, "OCIStmtSetPieceInfo", a.StmtSetPieceInfo);
    Load(lib, "OCIRowidToChar", a.RowidToChar);
    Load(lib, "OCIDescribeAny", a.DescribeAny);
    Load(lib, "OCINumberAssign", a.NumberAssign);
    Load(lib, "OCINumberCmp", a.NumberCmp);
    Load(lib, "OCINumberFromInt", a.NumberFromInt);
    Load(lib, "OCINumberToInt", a.NumberToInt);
    Load(lib, "OCINumberFromReal", a.NumberFromReal);
    Load(lib, "OCINumberToReal", a.NumberToReal);
    Load(lib, "OCINumberFromText", a.NumberFromText);
    Load(lib, "OCINumberToText", a.NumberToText);
    Load(lib, "OCIDateAssign", a.DateAssign);
    Load(lib, "OCIDateFromText", a.DateFromText);
    Load(lib, "OCIDateToText", a.DateToText);
    Load(lib, "OCILobLocatorIsInit", a.LobLocatorIsInit);
    Load(lib, "OCILobGetLength", a.LobGetLength);
    Load(lib, "OCILobCharSetForm", a.LobCharSetForm);
    Load(lib, "OCILobRead", a.LobRead);
    Load(lib, "OCILobWrite", a.LobWrite);
    Load(lib, "OCILobTrim", a.LobTrim);
    Load(lib, "OCILobCreateTemporary", a.LobCreateTemporary);
    Load(lib, "OCILobFreeTemporary", a.LobFreeTemporary);
    Load(lib, "OCILobIsTemporary", a.LobIsTemporary);
    Load(lib, "OCILobFileOpen", a.LobFileOpen);
    Load(lib, "OCILobFileClose", a.LobFileClose);
    Load(lib, "OCILobFileIsOpen", a.LobFileIsOpen);
    Load(lib, "OCILobFileExists", a.LobFileExists);
    Load(lib, "OCILobFileGetName", a.LobFileGetName);
    Load(lib, "OCILobFileSetName", a.LobFileSetName);
    Load(lib, "OCIDateTimeConstruct", a.DateTimeConstruct);
    Load(lib, "OCIDateTimeGetDate", a.DateTimeGetDate);
    Load(lib, "OCIDateTimeGetTime", a.DateTimeGetTime);
    Load(lib, "OCIDateTimeToText", a.DateTimeToText);
    Load(lib, "OCIDateTimeFromText", a.DateTimeFromText);
    Load(lib, "OCIDateTimeAssign", a.DateTimeAssign);
    Load(lib, "OCIDateTimeCompare", a.DateTimeCompare);
    Load(lib, "OCIIntervalToText", a.IntervalToText);
    Load(lib, "OCIIntervalFromText", a.IntervalFromText);
    Load(lib, "OCIIntervalCheck", a.IntervalCheck);
    Load(lib, "OCIIntervalAssign", a.IntervalAssign);
    Load(lib, "OCIIntervalCompare", a.IntervalCompare);
    Load(lib, "OCIIntervalSetYearMonth", a.IntervalSetYearMonth);
    Load(lib, "OCIIntervalGetDaySecond", a.IntervalGetDaySecond);
    // The older call interface keeps its export names as field names, while the calls above drop
    // their OCI prefix.
    Load(lib, "olog", a.olog);
    Load(lib, "ologof", a.ologof);
    Load(lib, "ocom", a.ocom);
    Load(lib, "orol", a.orol);
    Load(lib, "oerhms", a.oerhms);
    Load(lib, "oopen", a.oopen);
    Load(lib, "oparse", a.oparse);
    Load(lib, "oexn", a.oexn);
    Load(lib, "ofen", a.ofen);
    Load(lib, "ocan", a.ocan);
    Load(lib, "oclose", a.oclose);
    Load(lib, "odescr", a.odescr);
    Load(lib, "odefin", a.odefin);
    Load(lib, "odefinps", a.odefinps);
    Load(lib, "obndrv", a.obndrv);
    Load(lib, "obndra", a.obndra);
    Load(lib, "obindps", a.obindps);
    Load(lib, "ogetpi", a.ogetpi);
    Load(lib, "osetpi", a.osetpi);
    Load(lib, "OCISvcCtxToLda", a.OCISvcCtxToLda);
    // These two are required like the rest, so an oci.dll without them stops the tests at the
    // first use of Oci().
    Load(lib, "TarnelOciTestHook", a.TestHook);
    Load(lib, "TarnelOciAllocatedBytes", a.AllocatedBytes);
    return a;
  }();
  return api;
}

namespace {

// Removes `folder` with everything below it.
void RemoveTree(const std::wstring& folder) {
  // Works depth first, because RemoveDirectoryW removes only an empty folder. Failures are not
  // reported: a file that cannot be deleted leaves its folder and the parents in place, which the
  // caller can notice only by looking.
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Both entries turn up in a listing and carry the directory attribute, so following them
      // would recurse into the same folder without end or climb into its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileW(path.c_str());
    } while (FindNextFileW(find, &data));
    // An open search keeps a handle on the folder, so it is closed before the folder is removed.
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Creates the folder, writes the alias file and only then points the environment variable at it.
// That variable belongs to the whole process, so two servers alive at once would share the setting
// of the later one.
TempServer::TempServer() {
  // Shared by all servers of the process, so a number is not used twice, even when one test
  // follows another or a name is passed over.
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Folders are named by process id, which a later run can get again: a
  // folder a killed run left behind is cleared, and one that cannot be
  // (still in use) is passed over for the next name.
  for (int attempt = 0;; ++attempt) {
    // GetTempPathW returns a path ending in a backslash, so the name is appended directly. Process
    // 1234 gets ocitest-1234-1 first, then ocitest-1234-2.
    FFolder = std::wstring(temp) + L"ocitest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++counter);
    if (GetFileAttributesW(FFolder.c_str()) != INVALID_FILE_ATTRIBUTES) RemoveTree(FFolder);
    // CreateDirectoryW also fails when the folder still exists, which is how an unsuccessful
    // RemoveTree is noticed. The loop is bounded at 101 names.
    if (CreateDirectoryW(FFolder.c_str(), nullptr) || attempt == 100) break;
  }
  WriteFile(L"ocialias.ini", "# aliases of the test server\ntest = test.db\nodb = odb.db\n");
  SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", (FFolder + L"\\ocialias.ini").c_str());
}

TempServer::~TempServer() {
  // A null value deletes the variable, so nothing started later is pointed at a folder that is
  // about to vanish.
  SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", nullptr);
  RemoveTree(FFolder);
}

void TempServer::WriteFile(const std::wstring& name, const std::string& content) const {
  // CREATE_ALWAYS empties an existing file, so the content replaces the old one instead of being
  // added to it.
  HANDLE f = CreateFileW((FFolder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A fatal gtest assertion returns from the function it stands in, which therefore must return
  // void. The caller runs on after it.
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(f);
}

std::string TempServer::ReadFile(const std::wstring& name) const { return ReadFileAt(FFolder + L"\\" + name); }

void TempServer::LoadDemoSchema(std::string& errors) const {
  // The account has to exist before the second run can log on with it, and a failure here returns
  // before that run. The scripts are named by relative path, hence the program folder as working
  // directory. Each run replaces the text in `errors`.
  ASSERT_EQ(Run(L"ocisql.exe", L"SYS/change_on_install@odb demo\\odb_user.sql", &errors, ProgramFolder()), 0) << errors;
  ASSERT_EQ(Run(L"ocisql.exe", L"ODB/qzvkrul@odb demo\\odb_tables.sql demo\\odb_units.sql", &errors, ProgramFolder()), 0)
      << errors;
}

std::string ReadFileAt(const std::wstring& path) {
  std::string out;
  // Shared for writing too: a database file the library holds open reads.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // A missing file and an empty one look the same to the caller.
  if (f == INVALID_HANDLE_VALUE) return out;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read) out.append(buffer, read);
  CloseHandle(f);
  return out;
}

// The program's standard output and standard error share one pipe, so `errors` receives both, in
// the order written. The text is replaced on each call, and a null pointer discards it. A program
// that could not be started gives -1 and a message with the system error.
int TempServer::Run(const std::wstring& program, const std::wstring& arguments, std::string* errors,
                    const std::wstring& folder) const {
  // The third member makes both pipe ends inheritable, which the child needs for the end it writes
  // to.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readPipe = nullptr, writePipe = nullptr;
  CreatePipe(&readPipe, &writePipe, &sa, 0);
  // The reading end stays with this process: a copy in the child would keep the pipe readable
  // there after this side has closed it.
  SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = writePipe;
  si.hStdError = writePipe;
  PROCESS_INFORMATION pi{};
  std::wstring path = ProgramFolder() + L"\\" + program;
  // The quotes keep a program path with spaces together as the first argument.
  std::wstring commandLine = L"\"" + path + L"\" " + arguments;
  std::wstring dir = folder.empty() ? FFolder : folder;
  // A start can fail for a moment when the machine is loaded (Wine cannot
  // map the new process yet); a program that is not there fails every time.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    // The pauses grow from 200 to 800 ms, so five failed attempts wait 2 seconds in all.
    if (attempt) Sleep(200 * attempt);
    // CreateProcessW may write into its command line, so it gets the string's own writable buffer.
    // The null environment lets the child inherit this process's variables, TARNEL_OCI_CONFIG
    // among them, and so find the same alias file.
    started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                             dir.c_str(), &si, &pi);
    if (!started) startError = GetLastError();
    if (startError == ERROR_FILE_NOT_FOUND || startError == ERROR_PATH_NOT_FOUND) break;
  }
  // Must come before the read loop: while this process holds a writing end, the pipe never reports
  // its end and the loop would wait for ever.
  CloseHandle(writePipe);
  if (!started) {
    CloseHandle(readPipe);
    if (errors) *errors = "cannot start " + Narrow(path) + " (system error " + std::to_string(startError) + ")";
    return -1;
  }
  // The output is drained before the process is waited for. In the other order a program that
  // fills the pipe would block on its write while this side waits for it to exit.
  std::string output;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(readPipe, buffer, sizeof buffer, &read, nullptr) && read) output.append(buffer, read);
  CloseHandle(readPipe);
  DWORD code = 0;
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (errors) *errors = output;
  return static_cast<int>(code);
}

// Logs on in the order OCI needs: environment, handles, attach to the server, credentials,
// session. The outcome stays in FLogon and the message in `err`, so callers check LogonStatus()
// instead of catching an exception.
Connection::Connection(const std::string& user, const std::string& password, const std::string& alias) {
  const OciApi& oci = Oci();
  oci.EnvCreate(&env, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
  // On a failed attach the status stays in FLogon and no session is tried.
  FLogon = oci.ServerAttach(srv, err, reinterpret_cast<const OraText*>(alias.c_str()), static_cast<sb4>(alias.size()), 0);
  if (FLogon != OCI_SUCCESS) return;
  // The service context has to know its server before SessionBegin, which works through that
  // context.
  oci.AttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
  oci.AttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>(user.data()), static_cast<ub4>(user.size()), OCI_ATTR_USERNAME, err);
  oci.AttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>(password.data()), static_cast<ub4>(password.size()),
              OCI_ATTR_PASSWORD, err);
  FLogon = oci.SessionBegin(svc, err, ses, OCI_CRED_RDBMS, OCI_DEFAULT);
  // Statements run under the session set here, so it is attached only after the logon has
  // succeeded.
  if (FLogon == OCI_SUCCESS) oci.AttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);
}

// Undoes the logon from the inside out: statements, session, server, environment. Only a session
// that was begun is ended. Freeing the environment handle last also frees the handles allocated
// under it, which is why the others are not freed one by one.
Connection::~Connection() {
  const OciApi& oci = Oci();
  for (OCIStmt* s : FStatements) oci.HandleFree(s, OCI_HTYPE_STMT);
  if (FLogon == OCI_SUCCESS) oci.SessionEnd(svc, err, ses, OCI_DEFAULT);
  oci.ServerDetach(srv, err, OCI_DEFAULT);
  oci.HandleFree(env, OCI_HTYPE_ENV);
}

// Each call allocates a new handle and keeps it in FStatements until the connection ends, so
// callers must not free it. The result of the prepare is not returned; a test sees a bad statement
// when it executes it.
OCIStmt* Connection::Prepare(const std::string& sql) {
  OCIStmt* stmt = nullptr;
  Oci().HandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
  FStatements.push_back(stmt);
  Oci().StmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql.c_str()), static_cast<ub4>(sql.size()),
                    OCI_NTV_SYNTAX, OCI_DEFAULT);
  return stmt;
}

sword Connection::Exec(const std::string& sql, ub4 mode) {
  OCIStmt* stmt = Prepare(sql);
  ub2 type = 0;
  Oci().AttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, err);
  // A query takes 0 iterations, which executes it without fetching into defines that do not exist
  // yet. Other statements need 1 to run once.
  return Oci().StmtExecute(svc, stmt, err, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr, nullptr, mode);
}

std::vector<std::vector<std::string>> Connection::Rows(const std::string& sql) {
  const OciApi& oci = Oci();
  std::vector<std::vector<std::string>> rows;
  OCIStmt* stmt = Prepare(sql);
  if (oci.StmtExecute(svc, stmt, err, 0, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS) return rows;
  ub4 count = 0;
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, err);
  // 4000 characters and the terminating zero that SQLT_STR adds. The vectors get their full size
  // before the defines, because the library keeps the addresses and a later reallocation would
  // leave them dangling.
  std::vector<std::vector<char>> buffers(count, std::vector<char>(4001));
  std::vector<sb2> indicators(count);
  for (ub4 i = 0; i < count; ++i) {
    OCIDefine* d = nullptr;
    oci.DefineByPos(stmt, &d, err, i + 1, buffers[i].data(), 4001, SQLT_STR, &indicators[i], nullptr, nullptr, OCI_DEFAULT);
  }
  // Every status but OCI_SUCCESS ends the loop, the normal OCI_NO_DATA included, and the rows read
  // so far are returned.
  while (oci.StmtFetch(stmt, err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) {
    std::vector<std::string> row;
    // A negative indicator marks NULL; the buffer may then still hold the text of an earlier row.
    for (ub4 i = 0; i < count; ++i) row.push_back(indicators[i] < 0 ? "<null>" : buffers[i].data());
    rows.push_back(row);
  }
  return rows;
}

// Reads the first record of the connection's error handle and cuts the line ends, so the text fits
// into an assertion message.
std::string Connection::Error() const {
  char buffer[4096] = {0};
  sb4 code = 0;
  Oci().ErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buffer), sizeof buffer, OCI_HTYPE_ERROR);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Gives the bare number, 1002 for ORA-01002, and 0 when no error record can be read.
sb4 Connection::ErrorCode() const {
  char buffer[16];
  sb4 code = 0;
  if (Oci().ErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buffer), sizeof buffer, OCI_HTYPE_ERROR) != OCI_SUCCESS)
    return 0;
  return code;
}

void OciTest::SetUp() {
  server = std::make_unique<TempServer>();
  {
    // The inner block ends this session before the test's own connection is opened.
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.LogonStatus(), OCI_SUCCESS) << sys.Error();
    ASSERT_EQ(sys.Exec("CREATE USER test IDENTIFIED BY test"), OCI_SUCCESS) << sys.Error();
  }
  // Unquoted names are folded to upper case, so the user created as test logs on as TEST.
  db = std::make_unique<Connection>("TEST", "TEST");
  ASSERT_EQ(db->LogonStatus(), OCI_SUCCESS) << db->Error();
}

void OciTest::TearDown() {
  // The connection goes first: it uses files in the server's folder, and a file still held open
  // could keep that folder from being removed.
  db.reset();
  server.reset();
}
