// Wrapping N generated procedures through the wizard's run (source query,
// script, Wrap.exe, compile) beside a plain loop that writes each script,
// starts Wrap.exe, waits for it and compiles the wrapped file, in the same
// run over the same throw-away server of the installed client. Both run
// without a pause and with the 500 ms settle pause the shipped run keeps
// after each utility (the loop then sleeps as long), so that the table shows
// the pause's share. The four sides take turns round by round; medians.
//
// Usage: wraprun_bench.exe [units] [rounds] (default 20, 3). Run by hand.
#include <algorithm>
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

// Write, Wrap.exe, compile: what any loop doing the job has to do.
double PlainLoop(TBenchSession& session, const std::vector<std::string>& names, const std::string& folder,
                 uint32_t settleMs) {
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
    if (settleMs) Sleep(settleMs);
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
  int units = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  Startup(OracleWizardModules());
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
  auto session = std::make_unique<TBenchSession>();

  constexpr uint32_t kSettle = 500;
  std::vector<double> plain, run, plainPause, runPause, reading;
  int wrapped = 0, wrappedPause = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string r = std::to_string(round);
    storePlain();
    plain.push_back(PlainLoop(*session, names, folder / ("plain" + r), 0));
    storePlain();
    run.push_back(WizardRun(*session, names, folder.Path() + "\\run" + r + "\\%s", 0, wrapped));
    storePlain();
    plainPause.push_back(PlainLoop(*session, names, folder / ("plainpause" + r), kSettle));
    storePlain();
    runPause.push_back(WizardRun(*session, names, folder.Path() + "\\runpause" + r + "\\%s", kSettle, wrappedPause));
    // What the run does beyond the plain loop: one source query a unit.
    auto queries = std::chrono::steady_clock::now();
    for (const std::string& name : names) session->Wizard().SourceRows("PROCEDURE", name);
    reading.push_back(Seconds(queries));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double p = median(plain), w = median(run), pp = median(plainPause), wp = median(runPause);
  const double q = median(reading);
  std::printf("units: %d; medians of %d rounds, sides interleaved\n", units, rounds);
  std::printf("%-28s %12s %12s %8s\n", "", "plain loop", "wizard run", "ratio");
  std::printf("%-28s %9.2f s  %9.2f s  %7.2fx   %.1f / %.1f ms a unit (%d wrapped)\n", "no settle pause", p, w, w / p,
              p * 1000 / units, w * 1000 / units, wrapped);
  std::printf("%-28s %9.2f s  %9.2f s  %7.2fx   %.1f / %.1f ms a unit (%d wrapped)\n", "500 ms settle pause a unit",
              pp, wp, wp / pp, pp * 1000 / units, wp * 1000 / units, wrappedPause);
  std::printf("the pause's share of the shipped run: %.0f%%\n", wp > 0 ? (wp - w) / wp * 100 : 0.0);
  std::printf("of which source queries alone:        %.2f s, %.1f ms a unit\n", q, q * 1000 / units);
  Shutdown();
  return 0;
}
