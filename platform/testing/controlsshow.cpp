// Shows the sample form of the standard-controls tests (the form resource
// of platform/controls/tests/stdctrls_sample.form) until it is closed or, with
// "--seconds N", for N seconds; "--page N" turns its notebook to page N.
// A program to look at the controls on a real display (tools/screenshot.sh).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/listview.h"
#include "platform/controls/notebook.h"
#include "platform/controls/timer.h"
#include "platform/controls/treeview.h"
#include "platform/controls/platformstartup.h"

namespace {

// Opens one form built from its resource and wires up by hand what the resource leaves to code.
// Main starts the platform, creates the form, looks its components up by name, gives the three
// actions their handlers, fills the tree and list, applies the command line and then enters the
// message loop. The class adds nothing to TForm; the handlers are lambdas that capture the form or
// its notebook, so both must outlive the loop.
class TStdSampleForm : public TForm {
  DECLARE_CLASS(TStdSampleForm, TForm)
public:
  using TForm::TForm;
};

} // namespace

IMPLEMENT_CLASS(TStdSampleForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    Startup();
    TStdSampleForm* form = nullptr;
    Application->CreateForm(form);
    // The names and classes asked for here must match the form resource, because the results are
    // used directly below.
    auto* notebook = dynamic_cast<TNotebook*>(form->FindComponent("Notebook"));
    auto* next = dynamic_cast<TAction*>(form->FindComponent("ActionNext"));
    auto* prev = dynamic_cast<TAction*>(form->FindComponent("ActionPrev"));
    auto* exit = dynamic_cast<TAction*>(form->FindComponent("ActionExit"));
    next->OnExecute = [notebook](TObject*) { notebook->SetPageIndex((notebook->PageIndex() + 1) % notebook->PageCount()); };
    prev->OnExecute = [notebook](TObject*) {
      // Adding the page count first keeps the left side of % from going negative: on page 0 of 3,
      // (0 + 3 - 1) % 3 gives 2, the last page.
      notebook->SetPageIndex((notebook->PageIndex() + notebook->PageCount() - 1) % notebook->PageCount());
    };
    exit->OnExecute = [form](TObject*) { form->Close(); };
    dynamic_cast<TTreeView*>(form->FindComponent("TreeProcedures"))->FullExpand();
    auto* protocol = dynamic_cast<TListView*>(form->FindComponent("ListProtocol"));
    const char* lines[] = {"З'єднано з базою odb", "Обрано процедур: 1", "Кодування завершено"};
    for (int i = 0; i < 3; ++i) {
      TListItem* item = protocol->Items()->Add();
      // The rows take images 1 to 3; index 0 is not used here.
      item->SetImageIndex(i + 1);
      item->SubItems()->Add(lines[i]);
    }
    // Options are read in pairs, so they may come in either order. An unknown pair is skipped, and
    // so is a last option without a value.
    for (int i = 1; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--page") == 0) notebook->SetPageIndex(std::atoi(argv[i + 1]));
      if (std::strcmp(argv[i], "--seconds") == 0) {
        auto* timer = new TTimer(form);
        // Seconds become milliseconds: "--seconds 5" gives 5000.
        timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[i + 1])) * 1000);
        timer->SetOnTimer([form](TObject*) { form->Close(); });
      }
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "controlsshow: %s\n", e.what());
    status = 1;
  }
  // Stands after the try block so that it also runs when an exception was caught.
  Shutdown();
  return status;
}
