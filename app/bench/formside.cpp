// The benchmark's wizard side: the real wizard window.
#include "app/bench/formside.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/wizardform.h"
#include "controls/framed/checktree.h"
#include "controls/framed/framedlistview.h"
#include "platform/controls/actions.h"
#include "platform/controls/treeview.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <psapi.h>

using namespace tarnel::app;
using namespace tarnel::controls;

namespace {

// The process's committed private memory (Wine leaves PrivateUsage at 0
// and fills PagefileUsage, which counts the same).
double PrivateMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  // Bytes to MB: 52,428,800 gives 50.0.
  return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

// Private bytes read every 100 ms while it lives: the wizard's own loop
// does not run during a run, a thread does.
class TMemoryWatch {
public:
  TMemoryWatch() : FThread([this] {
      while (!FStop) {
        double now = PrivateMegabytes();
        double peak = FPeak.load();
        // A failed exchange reloads peak, so the loop ends once now is stored or a value at least
        // as high is already there.
        while (now > peak && !FPeak.compare_exchange_weak(peak, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }) {}
  ~TMemoryWatch() {
    // Must be set before the join, or the thread would never end; the join can then wait out a
    // sleep of about 100 ms.
    FStop = true;
    FThread.join();
  }
  double Peak() const { return FPeak.load(); }

private:
  std::atomic<bool> FStop{false};
  std::atomic<double> FPeak{0};
  // Declared last: the thread starts during construction and reads FStop and FPeak, which must be
  // initialised by then.
  std::thread FThread;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TFormFigures RunWizardForm(const std::string& outputRoot, int ticked, uint32_t settleMs) {
  TFormFigures figures;
  // Answers Yes to message boxes, so the run's confirmation does not wait for a user; the recorded
  // texts also serve the error below.
  TMessageBoxRecorder boxes{IDYES};
  auto form = MakeForm<TFormReportsWizard>();
  form->SetOutputRoot(outputRoot);
  TWrapUtility utility;
  utility.SettleMs = settleMs;
  form->SetWrapUtility(utility);
  form->Show();
  PumpMessages();
  auto* next = form->FindComponent("Action_Next");
  // This first Next only leads to step 2 and stays outside the timing; the second one connects and
  // lists.
  form->Action_NextExecute(next);
  auto start = std::chrono::steady_clock::now();
  form->Action_NextExecute(next);
  PumpMessages();
  figures.List = Since(start);
  if (form->Step() != 3)
    throw std::runtime_error("the wizard did not connect: " + (boxes.Boxes.empty() ? std::string() : boxes.Boxes.back().Text));
  auto* tree = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckProcedure"));
  TTreeNodes* nodes = tree->Items();
  figures.Listed = nodes->Count();
  // The tree lists the units in descending order: the first `ticked` by
  // name are its last nodes.
  nodes->BeginUpdate();
  // With 200 nodes and 50 ticked, this checks 150 to 199. The max keeps the start at 0 when more
  // are asked for than listed.
  for (int i = std::max(0, nodes->Count() - ticked); i < nodes->Count(); ++i)
    tree->ChangeNodeState(nodes->Item(i), csChecked);
  nodes->EndUpdate();
  // Three Nexts lead from step 3 to step 6, where the run can start.
  for (int i = 0; i < 3; ++i) form->Action_NextExecute(next);
  PumpMessages();
  if (form->Step() != 6) throw std::runtime_error("the wizard did not reach its last step");
  figures.MemoryStart = PrivateMegabytes();
  {
    // The block ends the sampling thread before MemoryEnd is read.
    TMemoryWatch watch;
    start = std::chrono::steady_clock::now();
    form->Action_RunExecute(form->FindComponent("Action_Run"));
    // Taken before the watch is destroyed, so waiting for its thread does not count as run time.
    figures.Run = Since(start);
    figures.MemoryPeak = watch.Peak();
  }
  figures.MemoryEnd = PrivateMegabytes();
  TListItems* protocol = dynamic_cast<TRzListView*>(form->FindComponent("RzListView"))->Items();
  // Counts by the line's image, so protocol lines of other kinds do not add to Wrapped.
  for (int i = 0; i < protocol->Count(); ++i)
    if (protocol->Item(i)->ImageIndex() == ProtocolImage::UnitWrapped) ++figures.Wrapped;
  return figures;
}
