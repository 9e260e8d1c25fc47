// ocisql.exe <user>/<password>@<alias> <script>...: runs scripts through
// the OCI library found beside this program. In a ".sql" script a PL/SQL
// unit or block ends with a line holding only "/", any other statement with
// ";" at the end of a line; "--" lines between statements are comments. A
// ".plb" file is one statement (a wrapped unit); "-" reads a script from
// the standard input. A query prints its rows as a table on the standard
// output. The first failing statement stops the run (exit code 1); a unit
// that compiles with errors is reported and the run goes on. Everything is
// committed at the end.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/oci/ociapi.h"

namespace {

// Loads the OCI library at run time and drives one database session through a table of its
// functions. After attaching and logging in, it reads the scripts in argument order, splits each
// into statements that remember their first line, and prepares and executes them one by one;
// queries go on to be fetched and printed. The calls share one error handle, from which the
// message of a failed call is read. The first error leaves both loops, and the run then ends with
// a commit or a rollback before the session closes.
struct Oci {
  decltype(&OCIEnvCreate) EnvCreate;
  decltype(&OCIHandleAlloc) HandleAlloc;
  decltype(&OCIHandleFree) HandleFree;
  decltype(&OCIAttrSet) AttrSet;
  decltype(&OCIServerAttach) ServerAttach;
  decltype(&OCIServerDetach) ServerDetach;
  decltype(&OCISessionBegin) SessionBegin;
  decltype(&OCISessionEnd) SessionEnd;
  decltype(&OCIStmtPrepare) StmtPrepare;
  decltype(&OCIStmtExecute) StmtExecute;
  decltype(&OCITransCommit) TransCommit;
  decltype(&OCITransRollback) TransRollback;
  decltype(&OCIErrorGet) ErrorGet;
  decltype(&OCIAttrGet) AttrGet;
  decltype(&OCIParamGet) ParamGet;
  decltype(&OCIDefineByPos) DefineByPos;
  decltype(&OCIStmtFetch) StmtFetch;
};

// `F` is deduced from the table's member, so the pointer gets the type declared in the OCI header.
// A name the library does not export gives null and false.
template <class F>
bool Bind(HMODULE lib, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
  return out != nullptr;
}

std::string ErrorText(const Oci& oci, OCIError* err) {
  // Zeroed, so the text is empty if the call writes no message. Only the first error record is
  // read.
  char buffer[2048] = {0};
  sb4 code = 0;
  oci.ErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buffer), sizeof buffer, OCI_HTYPE_ERROR);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring p(path, n);
  // The result has no trailing backslash; the caller adds one.
  return p.substr(0, p.find_last_of(L"\\/"));
}

std::wstring Widen(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// Appends to `out` without clearing it, so the caller passes an empty string for each script.
bool ReadFileText(const std::string& path, std::string& out) {
  if (path == "-") {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) out.append(buffer, n);
    return true;
  }
  HANDLE f = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char buffer[65536];
  DWORD read;
  while (ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read) out.append(buffer, read);
  CloseHandle(f);
  return true;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Text of blanks only gives an empty string, which Split relies on to skip it.
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Changes ASCII letters only, so the length in bytes stays the same. The test for the file ending
// in main depends on that.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Decides whether semicolons belong to the statement. Only its first line is seen, so the kind
// must stand on the same line as CREATE: "create or replace package body p" is PL/SQL, "create
// table t" is not.
bool StartsPlsql(const std::string& firstLine) {
  std::string u = Upper(firstLine);
  if (u.rfind("DECLARE", 0) == 0 || u.rfind("BEGIN", 0) == 0 || u.rfind("<<", 0) == 0) return true;
  if (u.rfind("CREATE", 0) != 0) return false;
  for (const char* kind : {" PROCEDURE", " FUNCTION", " PACKAGE", " TRIGGER", " TYPE"})
    if (u.find(kind) != std::string::npos) return true;
  return false;
}

struct Statement {
  // Counted from 1, for the messages.
  int line;
  std::string text;
};

// Characters of a UTF-8 text, for lining up columns.
size_t Width(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter adds 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Fetches the rows of an executed query and prints them under their column
// names, each column as wide as its widest value (values beyond 4,000
// bytes are cut; LOB columns show their length-limited text the same way).
bool PrintRows(const Oci& oci, OCIStmt* stmt, OCIError* err) {
  ub4 count = 0;
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, err);
  // Values are fetched as null-terminated strings: 4000 bytes and the terminator.
  constexpr sb4 kValueSize = 4001;
  std::vector<std::string> names(count);
  // The buffers and indicators get their full size before the defines, because OCI keeps their
  // addresses and writes to them at each fetch. Resizing them later would leave it writing to
  // freed memory.
  std::vector<std::vector<char>> buffers(count, std::vector<char>(kValueSize));
  std::vector<sb2> indicators(count);
  std::vector<bool> numeric(count);
  for (ub4 i = 0; i < count; ++i) {
    OCIParam* param = nullptr;
    // OCI counts columns from 1.
    oci.ParamGet(stmt, OCI_HTYPE_STMT, err, reinterpret_cast<void**>(&param), i + 1);
    OraText* name = nullptr;
    ub4 length = 0;
    ub2 type = 0;
    oci.AttrGet(param, OCI_DTYPE_PARAM, &name, &length, OCI_ATTR_NAME, err);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, err);
    // The name comes with its length and need not end in a null byte, so it is copied by length.
    names[i].assign(reinterpret_cast<const char*>(name), length);
    // Affects only the alignment; numbers are fetched as text like the other columns.
    numeric[i] = type == SQLT_NUM;
    OCIDefine* define = nullptr;
    if (oci.DefineByPos(stmt, &define, err, i + 1, buffers[i].data(), kValueSize, SQLT_STR, &indicators[i], nullptr,
                        nullptr, OCI_DEFAULT) != OCI_SUCCESS)
      return false;
  }
  std::vector<std::vector<std::string>> rows;
  while (true) {
    // Each fetch overwrites the same buffers, so a row is copied out before the next one is asked
    // for.
    sword rc = oci.StmtFetch(stmt, err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    if (rc == OCI_NO_DATA) break;
    if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO) return false;
    std::vector<std::string> row(count);
    // An indicator of -1 means NULL, which prints as an empty cell without a look at the buffer.
    for (ub4 i = 0; i < count; ++i) row[i] = indicators[i] == -1 ? "" : std::string(buffers[i].data());
    rows.push_back(std::move(row));
  }
  // The widths depend on all rows, so the whole result is held in memory before the first line is
  // printed.
  std::vector<size_t> widths(count);
  for (ub4 i = 0; i < count; ++i) {
    widths[i] = Width(names[i]);
    for (const auto& row : rows) widths[i] = std::max(widths[i], Width(row[i]));
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (ub4 i = 0; i < count; ++i) {
      std::string pad(widths[i] - Width(cells[i]), ' ');
      // Numbers are padded on the left and text on the right: 42 in a column of width 5 gets three
      // blanks before it. A text cell in the last column needs no padding.
      out += (i ? " " : "") + (numeric[i] ? pad + cells[i] : cells[i] + (i + 1 < count ? pad : ""));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    std::printf("%s\n", out.c_str());
  };
  line(names);
  std::vector<std::string> rules(count);
  for (ub4 i = 0; i < count; ++i) rules[i].assign(widths[i], '-');
  line(rules);
  for (const auto& row : rows) line(row);
  std::printf("\n%zu row%s selected.\n\n", rows.size(), rows.size() == 1 ? "" : "s");
  std::fflush(stdout);
  return true;
}

std::vector<Statement> Split(const std::string& script, bool wholeFile) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The comparison includes the size itself, so the piece after a final line break still becomes a
  // line, an empty one.
  while (start <= script.size()) {
    size_t end = script.find('\n', start);
    std::string line = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<Statement> out;
  if (wholeFile) {
    while (!lines.empty() && (Trim(lines.back()).empty() || Trim(lines.back()) == "/")) lines.pop_back();
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    if (!Trim(text).empty()) out.push_back({1, text});
    return out;
  }
  size_t i = 0;
  while (i < lines.size()) {
    std::string t = Trim(lines[i]);
    if (t.empty() || t == "/" || t.rfind("--", 0) == 0) {
      ++i;
      continue;
    }
    Statement s{static_cast<int>(i + 1), {}};
    // The first line settles the rule for the whole statement. Comment lines met after it stay in
    // the text.
    bool plsql = StartsPlsql(t);
    for (; i < lines.size(); ++i) {
      std::string trimmed = Trim(lines[i]);
      // Ends either kind of statement, so a plain one without a semicolon can be closed this way
      // too.
      if (trimmed == "/") {
        ++i;
        break;
      }
      if (!plsql && !trimmed.empty() && trimmed.back() == ';') {
        std::string line = lines[i];
        // Removes the semicolon and any blanks after it, since OCI takes a plain SQL statement
        // without its terminator. PL/SQL keeps its semicolons, which are part of its syntax.
        line.erase(line.find_last_of(';'));
        s.text += line + "\n";
        ++i;
        break;
      }
      s.text += lines[i] + "\n";
    }
    // A line holding only ";" leaves no text and yields no statement.
    if (!Trim(s.text).empty()) out.push_back(s);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: ocisql <user>/<password>@<alias> <script>...\n", stderr);
    return 2;
  }
  std::string connect = argv[1];
  // The first "/" and the last "@" are the separators, so a password may contain both characters:
  // "u/p@q@db" gives user u, password p@q and alias db.
  size_t slash = connect.find('/'), at = connect.rfind('@');
  if (slash == std::string::npos || at == std::string::npos || at < slash) {
    std::fputs("ocisql: the connection is <user>/<password>@<alias>\n", stderr);
    return 2;
  }
  std::string user = connect.substr(0, slash), password = connect.substr(slash + 1, at - slash - 1),
              alias = connect.substr(at + 1);

  // The full path comes first so that the library beside the program wins; the system's search
  // order is only the fallback.
  HMODULE lib = LoadLibraryW((ProgramFolder() + L"\\oci.dll").c_str());
  if (!lib) lib = LoadLibraryW(L"oci.dll");
  Oci oci{};
  // A single missing function stops the program here, before a null pointer in the table could be
  // called.
  if (!lib || !Bind(lib, "OCIEnvCreate", oci.EnvCreate) || !Bind(lib, "OCIHandleAlloc", oci.HandleAlloc) ||
      !Bind(lib, "OCIHandleFree", oci.HandleFree) || !Bind(lib, "OCIAttrSet", oci.AttrSet) ||
      !Bind(lib, "OCIServerAttach", oci.ServerAttach) || !Bind(lib, "OCIServerDetach", oci.ServerDetach) ||
      !Bind(lib, "OCISessionBegin", oci.SessionBegin) || !Bind(lib, "OCISessionEnd", oci.SessionEnd) ||
      !Bind(lib, "OCIStmtPrepare", oci.StmtPrepare) || !Bind(lib, "OCIStmtExecute", oci.StmtExecute) ||
      !Bind(lib, "OCITransCommit", oci.TransCommit) || !Bind(lib, "OCITransRollback", oci.TransRollback) ||
      !Bind(lib, "OCIErrorGet", oci.ErrorGet) || !Bind(lib, "OCIAttrGet", oci.AttrGet) ||
      !Bind(lib, "OCIParamGet", oci.ParamGet) || !Bind(lib, "OCIDefineByPos", oci.DefineByPos) ||
      !Bind(lib, "OCIStmtFetch", oci.StmtFetch)) {
    std::fputs("ocisql: cannot load oci.dll\n", stderr);
    return 2;
  }
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* srv = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* ses = nullptr;
  oci.EnvCreate(&env, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
  oci.HandleAlloc(env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
  if (oci.ServerAttach(srv, err, reinterpret_cast<const OraText*>(alias.c_str()), static_cast<sb4>(alias.size()), 0)) {
    std::fprintf(stderr, "ocisql: %s\n", ErrorText(oci, err).c_str());
    return 1;
  }
  // The order matters: the service context needs its server, and the session its name and
  // password, before the login.
  oci.AttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
  oci.AttrSet(ses, OCI_HTYPE_SESSION, user.data(), static_cast<ub4>(user.size()), OCI_ATTR_USERNAME, err);
  oci.AttrSet(ses, OCI_HTYPE_SESSION, password.data(), static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, err);
  if (oci.SessionBegin(svc, err, ses, OCI_CRED_RDBMS, 0)) {
    std::fprintf(stderr, "ocisql: %s\n", ErrorText(oci, err).c_str());
    return 1;
  }
  // The session joins the service context once it has begun; the statements then run in it through
  // `svc`.
  oci.AttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);

  int status = 0;
  for (int a = 2; a < argc && status == 0; ++a) {
    std::string path = argv[a], script;
    if (!ReadFileText(path, script)) {
      std::fprintf(stderr, "ocisql: cannot read %s\n", path.c_str());
      status = 2;
      break;
    }
    // The length test comes first because `path.size() - 4` would wrap around for a shorter name.
    // The ending is compared without regard to case.
    bool wrapped = path != "-" && Upper(path).size() > 4 && Upper(path).compare(path.size() - 4, 4, ".PLB") == 0;
    for (const Statement& s : Split(script, wrapped)) {
      OCIStmt* stmt = nullptr;
      oci.HandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
      sword rc = oci.StmtPrepare(stmt, err, reinterpret_cast<const OraText*>(s.text.c_str()),
                                 static_cast<ub4>(s.text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
      bool query = false;
      if (rc == OCI_SUCCESS) {
        ub2 type = 0;
        // The statement type can be read once the statement is prepared, and it decides how to
        // execute.
        oci.AttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, err);
        query = type == OCI_STMT_SELECT;
        // Zero iterations run a query without fetching, which leaves the rows to PrintRows after
        // it has set its buffers. Other statements need one iteration to run once.
        rc = oci.StmtExecute(svc, stmt, err, query ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT);
      }
      // Turns a failed fetch or define into an error, so the branch below reports it from the same
      // error handle.
      if (rc == OCI_SUCCESS && query && !PrintRows(oci, stmt, err)) rc = OCI_ERROR;
      // A warning leaves `status` at 0, so the next statement still runs.
      if (rc == OCI_SUCCESS_WITH_INFO) {
        std::fprintf(stderr, "%s:%d: warning: %s\n", path.c_str(), s.line, ErrorText(oci, err).c_str());
      } else if (rc != OCI_SUCCESS) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), s.line, ErrorText(oci, err).c_str());
        status = 1;
      }
      // Freed before the status test, so a failed statement releases its handle too.
      oci.HandleFree(stmt, OCI_HTYPE_STMT);
      if (status) break;
    }
  }
  // A script that could not be read also sets `status`, so it rolls back just as a failed
  // statement does.
  if (status == 0) oci.TransCommit(svc, err, 0);
  else oci.TransRollback(svc, err, 0);
  oci.SessionEnd(svc, err, ses, 0);
  oci.ServerDetach(srv, err, 0);
  // Freeing the environment also releases the error, server, service and session handles allocated
  // under it.
  oci.HandleFree(env, OCI_HTYPE_ENV);
  return status;
}
