// Wrapping N generated procedures through the wizard's run (source query,
// script, Wrap.exe, compile) beside a plain loop that writes each script,
// starts Wrap.exe, waits for it and compiles the wrapped file, in the same
// run over the same throw-away server of the installed client.
//
// Usage: wraprun_bench.exe [units] (default 200). Run by hand.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/bench/benchsession.h"
#include "app/orawizardsession.h"
#include "app/tests/oraschema.h"
#include "app/wraprun.h"
#include "controls/system/launcher.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/files.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/strings.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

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

// Write, Wrap.exe, compile: what any loop doing the job has to do.
double PlainLoop(TBenchSession& session, const std::vector<std::string>& names, const std::string& folder) {
  ForceDirectories(folder);
  auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) {
    std::string script = folder + "\\" + name + ".sql";
    TStringList text;
    text.SetText("CREATE OR REPLACE " + UnitText(name));
    text.SaveToFile(script);
    std::wstring command = L"Wrap.exe iname=" + Utf8ToWide(name) + L".sql";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        Utf8ToWide(folder).c_str(), &si, &pi)) {
      std::fprintf(stderr, "cannot start Wrap.exe: %lu\n", GetLastError());
      std::exit(1);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    TStringList wrapped;
    wrapped.LoadFromFile(folder + "\\" + name + ".plb");
    session.Execute(wrapped.Text());
  }
  return Seconds(start);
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

} // namespace

int main(int argc, char** argv) {
  int units = argc > 1 ? std::atoi(argv[1]) : 200;
  Startup(OracleWizardModules());
  TTempFolder folder;
  TOdbServer server;
  std::vector<std::string> names;
  for (int i = 0; i < units; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "P%04d", i);
    names.push_back(name);
    server.Exec("CREATE OR REPLACE " + UnitText(name));
  }
  auto session = std::make_unique<TBenchSession>();

  // The plain loop first, then the run; each unit is stored plain again
  // before the run so that it reads the same sources.
  double plain = PlainLoop(*session, names, folder / "plain");
  for (const std::string& name : names) server.Exec("CREATE OR REPLACE " + UnitText(name));
  int wrapped = 0;
  double run = WizardRun(*session, names, folder.Path() + "\\run\\%s", 0, wrapped);
  // What the run does beyond the plain loop: one source query a unit.
  auto queries = std::chrono::steady_clock::now();
  for (const std::string& name : names) session->Wizard().SourceRows("PROCEDURE", name);
  double reading = Seconds(queries);
  std::printf("units: %d\n", units);
  std::printf("plain loop (write + Wrap.exe + compile): %.2f s, %.1f ms a unit\n", plain, plain * 1000 / units);
  std::printf("wizard run, no settle pause:            %.2f s, %.1f ms a unit (%d wrapped)\n", run,
              run * 1000 / units, wrapped);
  std::printf("ratio: %.2fx\n", run / plain);
  std::printf("of which source queries alone:          %.2f s, %.1f ms a unit\n", reading, reading * 1000 / units);
  std::printf("(the shipped run adds its 500 ms settle pause after each utility: +%.1f s for %d units)\n",
              units * 0.5, units);
  Shutdown();
  return 0;
}
