// Wrapping N generated procedures through the wizard's run (source query,
// script, Wrap.exe, compile) beside a lean loop doing the same work with no
// code of ours: each unit's source read by raw OCI calls, its script written
// and the wrapped file read back by plain file calls, Wrap.exe started with
// CreateProcess as a hidden tool is started most cheaply (DETACHED_PROCESS:
// no console) and waited for, the wrapped file compiled by raw OCI; in the
// same run over the same throw-away server of the installed client. The
// headline is the whole run, utility starts included, against that loop:
// the median of the rounds' ratios, the sides taking turns round by round.
// Both run without the settle pause. With "pause" they run again with the
// 500 ms settle pause the shipped run keeps after each utility (the loop
// then sleeps as long), so that the table shows the pause's share. With
// "consoles" two more lean loops start the utility with a console of its
// own (CREATE_NO_WINDOW) and with a hidden new console (CREATE_NEW_CONSOLE),
// what a hidden shell start gives a process that has a console.
//
// Every round's starts happen in this one process: "2000 1" wraps 2,000
// units in one run of the wizard (and as many in the loop). The process's
// threads and the system's processes are counted before and after.
//
// With "starts" it also times three ways of starting the utility alone on
// one script, in turns: the launcher the run uses (StartOnly, hidden as
// the run asks) and CreateProcess with and without a console of the
// utility's own (a hidden new console as well), each waiting for the
// utility to end.
//
// With "steps" it also breaks one pass over the units down by step, the
// sides taking turns unit by unit (each unit stored plain again before each
// side): the run's script path, source query, script write, utility start
// and wait, and compile through its public pieces beside the loop's source
// query, write, CreateProcess and wait, and compile. A pass is one sample a
// unit, so the start step keeps the noise of process starts.
//
// With "query" it times only the source query, the run's session beside
// the raw calls, unit by unit in turns, each unit stored again before each
// side's query as a compile comes before it in the run; 9 passes. No
// process start hides what the query component adds.
//
// With "nostart" it times the same steps with no utility started: each
// unit's wrapped file is made once beforehand, and each side compiles it
// from there. Process starts are a cost both sides share (see "starts"):
// this is the figure without them, what the run itself adds. 9 passes, each
// into folders of its own, sides in turns unit by unit.
//
// With "form" (then units is the schema's size and a fifth argument the
// units ticked, 100 by default) the real wizard window is driven as a user
// drives it (connect, list, tick, run) beside the run alone and the lean
// loop over the ticked units, with the listing's time and the private
// memory during the window's run; then once more with the settle pause.
//
// Usage: wraprun_bench.exe [units] [rounds] [pause|consoles|starts|steps|query|nostart|form [ticked]] (default
// 200, 3). Run by hand.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/bench/benchsession.h"
#include "app/bench/formside.h"
#include "app/orawizardsession.h"
#include "app/wizardmodules.h"
#include "app/tests/oraschema.h"
#include "app/wraprun.h"
#include "controls/system/launcher.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/files.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/strings.h"
#include "platform/testing/tempfolder.h"
#include "platform/oci/ociapi.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"

#include <tlhelp32.h>

using namespace tarnel::controls;
using namespace tarnel::app;

namespace {

std::string UnitText(const std::string& name) {
  std::ostringstream text;
  text << "PROCEDURE " << name << " (p IN NUMBER) IS\n";
  for (int i = 0; i < 20; ++i) text << "  v" << i << " NUMBER := p + " << i << ";\n";
  text << "BEGIN\n  NULL;\nEND;";
  return text.str();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Logged on as ODB to the alias odb through the client library the Oracle
// layer loaded, calling it directly.
class TRawOci {
public:
  TRawOci() {
    HMODULE lib = GetModuleHandleW(L"oci.dll");
    if (!lib) Fail("the client library is not loaded");
    Bind(lib, "OCIEnvCreate", FEnvCreate);
    Bind(lib, "OCIHandleAlloc", FHandleAlloc);
    Bind(lib, "OCIHandleFree", FHandleFree);
    Bind(lib, "OCIAttrSet", FAttrSet);
    Bind(lib, "OCIAttrGet", FAttrGet);
    Bind(lib, "OCIServerAttach", FServerAttach);
    Bind(lib, "OCISessionBegin", FSessionBegin);
    Bind(lib, "OCIStmtPrepare", FStmtPrepare);
    Bind(lib, "OCIStmtExecute", FStmtExecute);
    Bind(lib, "OCIStmtFetch", FStmtFetch);
    Bind(lib, "OCIBindByPos", FBindByPos);
    Bind(lib, "OCIDefineByPos", FDefineByPos);
    Bind(lib, "OCIErrorGet", FErrorGet);
    FEnvCreate(&FEnv, OCI_DEFAULT, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    FHandleAlloc(FEnv, reinterpret_cast<void**>(&FErr), OCI_HTYPE_ERROR, 0, nullptr);
    FHandleAlloc(FEnv, reinterpret_cast<void**>(&FSrv), OCI_HTYPE_SERVER, 0, nullptr);
    FHandleAlloc(FEnv, reinterpret_cast<void**>(&FSvc), OCI_HTYPE_SVCCTX, 0, nullptr);
    FHandleAlloc(FEnv, reinterpret_cast<void**>(&FSes), OCI_HTYPE_SESSION, 0, nullptr);
    Check(FServerAttach(FSrv, FErr, reinterpret_cast<const OraText*>("odb"), 3, OCI_DEFAULT), "attach");
    FAttrSet(FSvc, OCI_HTYPE_SVCCTX, FSrv, 0, OCI_ATTR_SERVER, FErr);
    FAttrSet(FSes, OCI_HTYPE_SESSION, const_cast<char*>("ODB"), 3, OCI_ATTR_USERNAME, FErr);
    FAttrSet(FSes, OCI_HTYPE_SESSION, const_cast<char*>("qzvkrul"), 7, OCI_ATTR_PASSWORD, FErr);
    Check(FSessionBegin(FSvc, FErr, FSes, OCI_CRED_RDBMS, OCI_DEFAULT), "logon");
    FAttrSet(FSvc, OCI_HTYPE_SVCCTX, FSes, 0, OCI_ATTR_SESSION, FErr);
    FHandleAlloc(FEnv, reinterpret_cast<void**>(&FSource), OCI_HTYPE_STMT, 0, nullptr);
    const char* query = "SELECT Text FROM user_source WHERE NAME = :NAME AND TYPE = :TYPE ORDER BY Line";
    Check(FStmtPrepare(FSource, FErr, reinterpret_cast<const OraText*>(query), static_cast<ub4>(std::strlen(query)),
                       OCI_NTV_SYNTAX, OCI_DEFAULT),
          "prepare");
  }

  // The unit's source lines, a batch of rows a fetch.
  std::string Source(const std::string& type, const std::string& name) {
    OCIBind* bind = nullptr;
    Check(FBindByPos(FSource, &bind, FErr, 1, const_cast<char*>(name.data()), static_cast<sb4>(name.size()), SQLT_CHR,
                     nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
          "bind");
    bind = nullptr;
    Check(FBindByPos(FSource, &bind, FErr, 2, const_cast<char*>(type.data()), static_cast<sb4>(type.size()), SQLT_CHR,
                     nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
          "bind");
    OCIDefine* define = nullptr;
    Check(FDefineByPos(FSource, &define, FErr, 1, FRows[0], kRowSize, SQLT_CHR, nullptr, FLengths, nullptr,
                       OCI_DEFAULT),
          "define");
    std::string text;
    sword rc = FStmtExecute(FSvc, FSource, FErr, 0, 0, nullptr, nullptr, OCI_DEFAULT);
    Check(rc, "execute");
    ub4 done = 0;
    do {
      rc = FStmtFetch(FSource, FErr, kBatch, OCI_FETCH_NEXT, OCI_DEFAULT);
      if (rc != OCI_SUCCESS && rc != OCI_NO_DATA) Check(rc, "fetch");
      ub4 rows = 0;
      FAttrGet(FSource, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROWS_FETCHED, FErr);
      for (ub4 i = done; i < rows; ++i) text.append(FRows[i - done], FLengths[i - done]);
      done = rows;
    } while (rc == OCI_SUCCESS);
    return text;
  }

  // Compiles a script, committing.
  void Execute(const std::string& sql) {
    OCIStmt* stmt = nullptr;
    FHandleAlloc(FEnv, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    Check(FStmtPrepare(stmt, FErr, reinterpret_cast<const OraText*>(sql.data()), static_cast<ub4>(sql.size()),
                       OCI_NTV_SYNTAX, OCI_DEFAULT),
          "prepare");
    Check(FStmtExecute(FSvc, stmt, FErr, 1, 0, nullptr, nullptr, OCI_COMMIT_ON_SUCCESS), "execute");
    FHandleFree(stmt, OCI_HTYPE_STMT);
  }

private:
  static constexpr ub4 kBatch = 64;
  static constexpr sb4 kRowSize = 4000;

  [[noreturn]] static void Fail(const std::string& what) {
    std::fprintf(stderr, "raw OCI: %s\n", what.c_str());
    std::exit(1);
  }
  template <class F>
  static void Bind(HMODULE lib, const char* name, F& out) {
    out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    if (!out) Fail(std::string("no ") + name);
  }
  void Check(sword rc, const char* what) {
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO || rc == OCI_NO_DATA) return;
    char text[1024] = {};
    sb4 code = 0;
    FErrorGet(FErr, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
    Fail(std::string(what) + ": " + text);
  }

  decltype(&OCIEnvCreate) FEnvCreate;
  decltype(&OCIHandleAlloc) FHandleAlloc;
  decltype(&OCIHandleFree) FHandleFree;
  decltype(&OCIAttrSet) FAttrSet;
  decltype(&OCIAttrGet) FAttrGet;
  decltype(&OCIServerAttach) FServerAttach;
  decltype(&OCISessionBegin) FSessionBegin;
  decltype(&OCIStmtPrepare) FStmtPrepare;
  decltype(&OCIStmtExecute) FStmtExecute;
  decltype(&OCIStmtFetch) FStmtFetch;
  decltype(&OCIBindByPos) FBindByPos;
  decltype(&OCIDefineByPos) FDefineByPos;
  decltype(&OCIErrorGet) FErrorGet;
  OCIEnv* FEnv = nullptr;
  OCIError* FErr = nullptr;
  OCIServer* FSrv = nullptr;
  OCISvcCtx* FSvc = nullptr;
  OCISession* FSes = nullptr;
  OCIStmt* FSource = nullptr;
  char FRows[kBatch][kRowSize];
  ub2 FLengths[kBatch];
};

void WriteWhole(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (f == INVALID_HANDLE_VALUE || !WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    std::fprintf(stderr, "cannot write %ls: %lu\n", path.c_str(), GetLastError());
    std::exit(1);
  }
  CloseHandle(f);
}

std::string ReadWhole(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot read %ls: %lu\n", path.c_str(), GetLastError());
    std::exit(1);
  }
  std::string bytes(GetFileSize(f, nullptr), '\0');
  DWORD read = 0;
  ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(f);
  bytes.resize(read);
  return bytes;
}

// Source, script, Wrap.exe, compile: what any loop doing the job has to do.
// Starts Wrap.exe on a script in `folder` and waits for it to end. With
// DETACHED_PROCESS the console program gets no console at all, as a hidden
// tool needs none; CREATE_NO_WINDOW gives it a console of its own, which
// Wine makes by starting a console host beside it. CREATE_NEW_CONSOLE is
// started hidden, as the shell starts a console program for a hidden open.
void StartWrapAndWait(const std::wstring& folder, const std::wstring& script, DWORD flags) {
  std::wstring command = L"Wrap.exe iname=" + script;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (flags & CREATE_NEW_CONSOLE) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, folder.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start Wrap.exe: %lu\n", GetLastError());
    std::exit(1);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// Seconds spent in each step of one unit, added up.
struct TStepTimes {
  double Path = 0, Source = 0, Write = 0, Start = 0, Compile = 0;
};

// Adds the time since the last lap to `step`.
class TLaps {
public:
  void Lap(double& step) {
    auto now = std::chrono::steady_clock::now();
    step += std::chrono::duration<double>(now - FLast).count();
    FLast = now;
  }

private:
  std::chrono::steady_clock::time_point FLast = std::chrono::steady_clock::now();
};

// With `madeFolder`, the unit's wrapped file is read from there and no
// utility is started.
void PlainUnit(TRawOci& oci, const std::wstring& wideFolder, const std::string& name, uint32_t settleMs,
               TStepTimes& times, DWORD startFlags = DETACHED_PROCESS, const std::wstring* madeFolder = nullptr) {
  TLaps laps;
  const std::wstring base = Utf8ToWide(name);
  std::string source = oci.Source("PROCEDURE", name);
  laps.Lap(times.Source);
  WriteWhole(wideFolder + L"\\" + base + L".sql", "CREATE OR REPLACE " + source);
  laps.Lap(times.Write);
  if (!madeFolder) StartWrapAndWait(wideFolder, base + L".sql", startFlags);
  if (settleMs) Sleep(settleMs);
  laps.Lap(times.Start);
  oci.Execute(ReadWhole((madeFolder ? *madeFolder : wideFolder) + L"\\" + base + L".plb"));
  laps.Lap(times.Compile);
}

// Source, script, Wrap.exe, compile: what any loop doing the job has to do.
double PlainLoop(TRawOci& oci, const std::vector<std::string>& names, const std::string& folder, uint32_t settleMs,
                 DWORD startFlags = DETACHED_PROCESS) {
  ForceDirectories(folder);
  const std::wstring wideFolder = Utf8ToWide(folder);
  TStepTimes times;
  auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) PlainUnit(oci, wideFolder, name, settleMs, times, startFlags);
  return Seconds(start);
}

// One unit through the run's public pieces in the order the run takes them;
// with `madeFolder`, as PlainUnit.
void RunUnit(TWrapRun& run, TWizardSession& session, const std::string& name, TStepTimes& times,
             const std::string* madeFolder = nullptr) {
  TLaps laps;
  const std::string scriptPath = run.MakeScriptPath("PROCEDURE", name);
  laps.Lap(times.Path);
  TStringList script;
  run.LoadSource("PROCEDURE", name, script);
  laps.Lap(times.Source);
  RefuseToReplace(ChangeFileExt(scriptPath, ".plb"));
  WriteWholeFile(scriptPath, script.Text());
  laps.Lap(times.Write);
  if (!madeFolder)
    if (int code = run.StartWrap(scriptPath)) throw std::runtime_error("the utility failed: " + std::to_string(code));
  laps.Lap(times.Start);
  // Read, checked, and its lines joined as the run does before it compiles.
  TFileStream file(madeFolder ? *madeFolder + "\\" + name + ".plb" : ChangeFileExt(scriptPath, ".plb"),
                   fmOpenRead | fmShareDenyWrite);
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  file.ReadBuffer(bytes.data(), file.Size());
  std::string reason = CheckWrappedText(bytes, "PROCEDURE", name);
  if (!reason.empty()) throw std::runtime_error(reason);
  TStringStream stream(std::move(bytes));
  TStringList wrapped;
  wrapped.LoadFromStream(stream);
  session.ExecuteScript(wrapped.Text());
  laps.Lap(times.Compile);
}

double WizardRun(TBenchSession& session, const std::vector<std::string>& names, const std::string& pathTemplate,
                 uint32_t settleMs, int& wrapped) {
  TWizardSession& wizardSession = session.Wizard();
  TRzLauncher launcher(nullptr);
  launcher.SetAction("Open");
  launcher.SetShowMode(smHide);
  wrapped = 0;
  TWrapRun run(wizardSession, launcher, [&](int image, const std::string& text) {
    if (image == ProtocolImage::UnitWrapped) ++wrapped;
    else if (image == ProtocolImage::UnitFailed) std::fprintf(stderr, "%s\n", text.c_str());
  });
  run.SetPathTemplate(pathTemplate);
  TWrapUtility utility;
  utility.SettleMs = settleMs;
  run.SetUtility(utility);
  auto start = std::chrono::steady_clock::now();
  run.Run({{"PROCEDURE", names}});
  return Seconds(start);
}

// What a long run could use up: this process's threads and the system's
// processes (a start that leaves a process or a console host behind shows
// here).
struct TCensus {
  int Threads = 0, Processes = 0;
};

TCensus Census() {
  TCensus census;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return census;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    ++census.Processes;
    if (entry.th32ProcessID == GetCurrentProcessId()) census.Threads = static_cast<int>(entry.cntThreads);
  }
  CloseHandle(snapshot);
  return census;
}

// The wizard's window over a schema of `schemaUnits`, its first units ticked
// (`names`), beside the run alone and the lean loop on the same units,
// sides in turns round by round (the order rotating), each from the units
// stored plain; then the same with the 500 ms settle pause on the window
// and the loop. Prints the medians, the listing, memory during the run.
template <class Store>
int FormSide(TOdbServer& server, TTempFolder& folder, size_t schemaUnits, const std::vector<std::string>& names,
             int rounds, Store& storePlain) {
  (void)server;
  constexpr uint32_t kSettle = 500;
  auto session = std::make_unique<TBenchSession>();
  TRawOci oci;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double units = static_cast<double>(names.size());
  std::vector<double> lean, run, form, list, ratios, runRatios, memStart, memPeak, memEnd, leanPause, formPause;
  int wrapped = 0, runWrapped = 0, listed = 0;
  const std::string loadBefore = LoadAverage();
  for (int round = 0; round < rounds; ++round) {
    const std::string r = std::to_string(round);
    for (int turn = 0; turn < 3; ++turn) {
      storePlain();
      switch ((turn + round) % 3) {
        case 0: lean.push_back(PlainLoop(oci, names, folder / ("plain" + r), 0)); break;
        case 1: run.push_back(WizardRun(*session, names, folder.Path() + "\\run" + r + "\\%s", 0, runWrapped)); break;
        default: {
          TFormFigures f = RunWizardForm(folder / ("form" + r), static_cast<int>(names.size()), 0);
          form.push_back(f.Run);
          list.push_back(f.List);
          memStart.push_back(f.MemoryStart);
          memPeak.push_back(f.MemoryPeak);
          memEnd.push_back(f.MemoryEnd);
          wrapped = f.Wrapped;
          listed = f.Listed;
        }
      }
    }
    ratios.push_back(form.back() / lean.back());
    runRatios.push_back(run.back() / lean.back());
    std::printf("round %d: lean %.2f s, run %.2f s, window %.2f s (listing %.2f s); private MB %.1f -> peak %.1f -> %.1f; "
                "load %s\n",
                round, lean.back(), run.back(), form.back(), list.back(), memStart.back(), memPeak.back(), memEnd.back(),
                LoadAverage().c_str());
    std::fflush(stdout);
  }
  std::printf("schema %zu units, %zu ticked; %d rounds, sides in turns round by round; load %s before, %s after\n",
              schemaUnits, names.size(), rounds, loadBefore.c_str(), LoadAverage().c_str());
  std::printf("no settle pause: lean loop %.2f s (%.1f ms a unit), run alone %.2f s (%.1f ms, %.2fx), wizard window "
              "%.2f s (%.1f ms, %.2fx; medians of the rounds' ratios); %d of %zu wrapped by the window\n",
              median(lean), median(lean) * 1000 / units, median(run), median(run) * 1000 / units, median(runRatios),
              median(form), median(form) * 1000 / units, median(ratios), wrapped, names.size());
  std::printf("listing %d units (connect and list, step 2 to 3): %.2f s median\n", listed, median(list));
  std::printf("private memory during the window's run: %.1f MB at the start, %.1f MB peak, %.1f MB at the end (medians)\n",
              median(memStart), median(memPeak), median(memEnd));
  // The shipped pause, once, on the window and the loop.
  storePlain();
  leanPause.push_back(PlainLoop(oci, names, folder / "plainpause", kSettle));
  storePlain();
  formPause.push_back(RunWizardForm(folder / "formpause", static_cast<int>(names.size()), kSettle).Run);
  std::printf("with the 500 ms settle pause, one round: lean loop %.2f s, wizard window %.2f s (%.2fx); %.1f / %.1f ms a "
              "unit\n",
              leanPause[0], formPause[0], formPause[0] / leanPause[0], leanPause[0] * 1000 / units,
              formPause[0] * 1000 / units);
  return 0;
}

} // namespace

int Main(int argc, char** argv) {
  int units = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool pause = argc > 3 && std::string(argv[3]) == "pause";
  const bool consoles = argc > 3 && std::string(argv[3]) == "consoles";
  const bool starts = argc > 3 && std::string(argv[3]) == "starts";
  const bool steps = argc > 3 && std::string(argv[3]) == "steps";
  const bool query = argc > 3 && std::string(argv[3]) == "query";
  const bool nostart = argc > 3 && std::string(argv[3]) == "nostart";
  const bool form = argc > 3 && std::string(argv[3]) == "form";
  const int ticked = form ? std::min(units, argc > 4 ? std::max(1, std::atoi(argv[4])) : 100) : units;
  // The wizard's window needs the window controls and the memo as well.
  Startup(form ? WizardModules() : OracleWizardModules());
  TTempFolder folder;
  TOdbServer server;
  std::vector<std::string> names;
  for (int i = 0; i < units; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "P%04d", i);
    names.push_back(name);
  }
  // Each side starts from the units stored plain, so that all read the same
  // sources.
  auto storePlain = [&] {
    for (const std::string& name : names) server.Exec("CREATE OR REPLACE " + UnitText(name));
  };
  storePlain();
  if (form) {
    // The schema holds all units; the sides wrap the first `ticked`.
    const std::vector<std::string> schema = names;
    names.resize(static_cast<size_t>(ticked));
    return FormSide(server, folder, schema.size(), names, rounds, storePlain);
  }
  auto session = std::make_unique<TBenchSession>();
  TRawOci oci;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };

  if (query) {
    TWizardSession& wizardSession = session->Wizard();
    std::vector<double> lean, ours;
    size_t leanBytes = 0, ourBytes = 0;
    for (int pass = 0; pass < 9; ++pass) {
      double leanPass = 0, ourPass = 0;
      for (size_t i = 0; i < names.size(); ++i)
        for (int side = 0; side < 2; ++side) {
          // In the run a compile comes before each query: the server's
          // caches see a changed schema each time.
          server.Exec("CREATE OR REPLACE " + UnitText(names[i]));
          auto start = std::chrono::steady_clock::now();
          if ((side == 0) == (i % 2 == 0)) {
            leanBytes += oci.Source("PROCEDURE", names[i]).size();
            leanPass += Seconds(start);
          } else {
            for (const std::string& row : wizardSession.SourceRows("PROCEDURE", names[i])) ourBytes += row.size();
            ourPass += Seconds(start);
          }
        }
      lean.push_back(leanPass);
      ours.push_back(ourPass);
    }
    if (leanBytes != ourBytes) std::fprintf(stderr, "the sides read %zu and %zu bytes\n", leanBytes, ourBytes);
    const double l = median(lean), o = median(ours);
    std::printf("source query alone, medians of 9 passes, sides in turns unit by unit: raw calls %.3f ms, run's "
                "session %.3f ms a unit (%+.3f ms, %.2fx); load %s\n",
                l * 1000 / units, o * 1000 / units, (o - l) * 1000 / units, o / l, LoadAverage().c_str());
    Shutdown();
    return 0;
  }
  if (nostart) {
    const std::string madeFolder = folder / "made";
    ForceDirectories(madeFolder);
    const std::wstring wideMade = Utf8ToWide(madeFolder);
    for (const std::string& name : names) {
      const std::wstring base = Utf8ToWide(name);
      WriteWhole(wideMade + L"\\" + base + L".sql", "CREATE OR REPLACE " + oci.Source("PROCEDURE", name));
      StartWrapAndWait(wideMade, base + L".sql", DETACHED_PROCESS);
    }
    TWizardSession& wizardSession = session->Wizard();
    TRzLauncher launcher(nullptr);
    std::vector<TStepTimes> lean, ours;
    for (int pass = 0; pass < 9; ++pass) {
      const std::string p = std::to_string(pass);
      const std::string plainFolder = folder / ("nostartplain" + p);
      ForceDirectories(plainFolder);
      const std::wstring widePlain = Utf8ToWide(plainFolder);
      TWrapRun run(wizardSession, launcher, nullptr);
      run.SetPathTemplate(folder.Path() + "\\nostartrun" + p + "\\%s");
      TStepTimes leanPass, ourPass;
      for (size_t i = 0; i < names.size(); ++i)
        for (int side = 0; side < 2; ++side) {
          server.Exec("CREATE OR REPLACE " + UnitText(names[i]));
          if ((side == 0) == (i % 2 == 0)) PlainUnit(oci, widePlain, names[i], 0, leanPass, DETACHED_PROCESS, &wideMade);
          else RunUnit(run, wizardSession, names[i], ourPass, &madeFolder);
        }
      lean.push_back(leanPass);
      ours.push_back(ourPass);
    }
    auto step = [&](const std::vector<TStepTimes>& passes, double TStepTimes::*field) {
      std::vector<double> v;
      for (const TStepTimes& t : passes) v.push_back(t.*field * 1000 / units);
      return median(v);
    };
    auto total = [&](const std::vector<TStepTimes>& passes) {
      std::vector<double> v;
      for (const TStepTimes& t : passes) v.push_back((t.Path + t.Source + t.Write + t.Compile) * 1000 / units);
      return median(v);
    };
    std::printf("no utility started (its wrapped files made beforehand), ms a unit, medians of 9 passes, sides in "
                "turns unit by unit; load %s\n",
                LoadAverage().c_str());
    std::printf("  %-26s %12s %12s %8s\n", "", "lean loop", "wizard run", "ratio");
    const std::pair<const char*, double TStepTimes::*> steps[] = {{"script path and checks", &TStepTimes::Path},
                                                                 {"source query", &TStepTimes::Source},
                                                                 {"script write", &TStepTimes::Write},
                                                                 {"read, check, compile", &TStepTimes::Compile}};
    for (const auto& [label, field] : steps) {
      const double l = step(lean, field), o = step(ours, field);
      std::printf("  %-26s %9.3f ms %9.3f ms %7.2fx\n", label, l, o, l > 0 ? o / l : 0.0);
    }
    const double l = total(lean), o = total(ours);
    std::printf("  %-26s %9.3f ms %9.3f ms %7.2fx\n", "all", l, o, o / l);
    Shutdown();
    return 0;
  }
  constexpr uint32_t kSettle = 500;
  std::vector<double> plain, plainConsole, plainNewConsole, run, ratios, plainPause, runPause;
  int wrapped = 0, wrappedPause = 0;
  const std::string loadBefore = LoadAverage();
  const TCensus censusBefore = Census();
  for (int round = 0; round < rounds; ++round) {
    const std::string r = std::to_string(round);
    // The side that goes first changes round by round.
    for (int side = 0; side < 2; ++side) {
      storePlain();
      if ((side == 0) == (round % 2 == 0)) plain.push_back(PlainLoop(oci, names, folder / ("plain" + r), 0));
      else run.push_back(WizardRun(*session, names, folder.Path() + "\\run" + r + "\\%s", 0, wrapped));
    }
    ratios.push_back(run.back() / plain.back());
    if (consoles) {
      storePlain();
      plainConsole.push_back(PlainLoop(oci, names, folder / ("plainconsole" + r), 0, CREATE_NO_WINDOW));
      storePlain();
      plainNewConsole.push_back(PlainLoop(oci, names, folder / ("plainnewconsole" + r), 0, CREATE_NEW_CONSOLE));
    }
    if (!pause) continue;
    storePlain();
    plainPause.push_back(PlainLoop(oci, names, folder / ("plainpause" + r), kSettle));
    storePlain();
    runPause.push_back(WizardRun(*session, names, folder.Path() + "\\runpause" + r + "\\%s", kSettle, wrappedPause));
  }
  const TCensus censusAfter = Census();
  const double p = median(plain), w = median(run);
  std::printf("units: %d; %d rounds, sides in turns round by round; load %s before, %s after\n", units, rounds,
              loadBefore.c_str(), LoadAverage().c_str());
  std::printf("whole run against the cheapest lean loop, utility starts included, no settle pause: %.2fx "
              "(median of the rounds' ratios); medians %.2f s against %.2f s, %.1f / %.1f ms a unit (%d of %d "
              "wrapped in the last run)\n",
              median(ratios), w, p, p * 1000 / units, w * 1000 / units, wrapped, units);
  auto rows = [](const std::vector<double>& v) {
    std::string text;
    for (double value : v) {
      char one[32];
      std::snprintf(one, sizeof one, " %.2f", value);
      text += one;
    }
    return text;
  };
  std::printf("rounds, s: lean%s; run%s; ratios%s\n", rows(plain).c_str(), rows(run).c_str(), rows(ratios).c_str());
  std::printf("this process's threads %d before, %d after; processes on the system %d before, %d after; %d utility "
              "starts in this process\n",
              censusBefore.Threads, censusAfter.Threads, censusBefore.Processes, censusAfter.Processes,
              2 * units * rounds * (pause ? 2 : 1) + (consoles ? 2 * units * rounds : 0));
  if (consoles) {
    const double pc = median(plainConsole), pn = median(plainNewConsole);
    std::printf("lean loop with a console of the utility's own (CREATE_NO_WINDOW): %.2f s, %.1f ms a unit; with a "
                "hidden new console (CREATE_NEW_CONSOLE): %.2f s, %.1f ms a unit\n",
                pc, pc * 1000 / units, pn, pn * 1000 / units);
  }
  if (pause) {
    const double pp = median(plainPause), wp = median(runPause);
    std::printf("%-28s %9.2f s  %9.2f s  %7.2fx   %.1f / %.1f ms a unit (%d wrapped)\n", "500 ms settle pause a unit",
                pp, wp, wp / pp, pp * 1000 / units, wp * 1000 / units, wrappedPause);
    std::printf("the pause's share of the shipped run: %.0f%%\n", wp > 0 ? (wp - w) / wp * 100 : 0.0);
  }
  if (starts) {
    // One script, started 20 times each way, in turns.
    const std::string startFolder = folder / "starts";
    ForceDirectories(startFolder);
    const std::wstring wideFolder = Utf8ToWide(startFolder);
    WriteWhole(wideFolder + L"\\P0000.sql", "CREATE OR REPLACE " + oci.Source("PROCEDURE", names[0]));
    TRzLauncher launcher(nullptr);
    launcher.SetAction("Open");
    launcher.SetShowMode(smHide);
    launcher.SetFileName("Wrap.exe");
    launcher.SetParameters("iName=\"P0000.sql\" ");
    launcher.SetStartDir(startFolder);
    std::vector<double> shell, detached, noWindow, newConsole;
    for (int i = 0; i < 20; ++i) {
      auto start = std::chrono::steady_clock::now();
      if (launcher.StartOnly() != 0) {
        std::fprintf(stderr, "the launcher did not start Wrap.exe\n");
        return 1;
      }
      WaitForSingleObject(static_cast<HANDLE>(launcher.ProcessHandle()), INFINITE);
      shell.push_back(Seconds(start));
      start = std::chrono::steady_clock::now();
      StartWrapAndWait(wideFolder, L"P0000.sql", DETACHED_PROCESS);
      detached.push_back(Seconds(start));
      start = std::chrono::steady_clock::now();
      StartWrapAndWait(wideFolder, L"P0000.sql", CREATE_NO_WINDOW);
      noWindow.push_back(Seconds(start));
      start = std::chrono::steady_clock::now();
      StartWrapAndWait(wideFolder, L"P0000.sql", CREATE_NEW_CONSOLE);
      newConsole.push_back(Seconds(start));
    }
    std::printf("starting Wrap.exe and waiting for it, medians of 20 in turns: launcher (StartOnly, hidden) %.1f ms, "
                "CreateProcess %.1f ms (DETACHED_PROCESS, the lean loop's), %.1f ms (CREATE_NO_WINDOW), %.1f ms "
                "(CREATE_NEW_CONSOLE, hidden); load %s\n",
                median(shell) * 1000, median(detached) * 1000, median(noWindow) * 1000, median(newConsole) * 1000,
                LoadAverage().c_str());
  }
  if (steps) {
    const std::string plainFolder = folder / "stepsplain";
    ForceDirectories(plainFolder);
    const std::wstring widePlainFolder = Utf8ToWide(plainFolder);
    TWizardSession& wizardSession = session->Wizard();
    TRzLauncher launcher(nullptr);
    launcher.SetAction("Open");
    launcher.SetShowMode(smHide);
    TWrapRun stepRun(wizardSession, launcher, nullptr);
    stepRun.SetPathTemplate(folder.Path() + "\\stepsrun\\%s");
    TWrapUtility utility;
    utility.SettleMs = 0;
    stepRun.SetUtility(utility);
    TStepTimes lean, ours;
    for (size_t i = 0; i < names.size(); ++i) {
      // The side that goes first changes unit by unit.
      for (int side = 0; side < 2; ++side) {
        server.Exec("CREATE OR REPLACE " + UnitText(names[i]));
        if ((side == 0) == (i % 2 == 0)) PlainUnit(oci, widePlainFolder, names[i], 0, lean);
        else RunUnit(stepRun, wizardSession, names[i], ours);
      }
    }
    auto row = [&](const char* step, double leanSeconds, double ourSeconds) {
      std::printf("  %-26s %9.2f ms %9.2f ms %+9.2f ms\n", step, leanSeconds * 1000 / units, ourSeconds * 1000 / units,
                  (ourSeconds - leanSeconds) * 1000 / units);
    };
    std::printf("one pass by step, ms a unit, sides in turns unit by unit; load %s\n", LoadAverage().c_str());
    std::printf("  %-26s %12s %12s %12s\n", "", "lean loop", "wizard run", "difference");
    row("script path and checks", lean.Path, ours.Path);
    row("source query", lean.Source, ours.Source);
    row("script write", lean.Write, ours.Write);
    row("utility start and wait", lean.Start, ours.Start);
    row("read, check, compile", lean.Compile, ours.Compile);
    row("all", lean.Path + lean.Source + lean.Write + lean.Start + lean.Compile,
        ours.Path + ours.Source + ours.Write + ours.Start + ours.Compile);
  }
  if (!pause) {
    std::printf("(the shipped run adds a 500 ms settle pause a unit, %.0f s here, on both sides: \"pause\" measures it)\n",
                units * kSettle / 1000.0);
  }
  Shutdown();
  return 0;
}

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wraprun_bench: %s\n", e.what());
    return 1;
  }
}
