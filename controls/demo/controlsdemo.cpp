// Shows a form holding every window control, read from its form resource,
// until it is closed or, with "--seconds N", for N seconds. For looking at
// the controls on a display (tools/screenshot.sh).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/framed/checktree.h"
#include "controls/controlsmodule.h"
#include "controls/framed/framedlistview.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"

using namespace tarnel::controls;

namespace {
// The form class whose resource supplies the controls on show. The program starts the platform
// with the window controls module, creates this form, fills its tree and list with sample rows and
// runs the message loop. An optional timer closes the form, and shutdown follows on success and on
// failure.
class TControlsDemoForm : public TForm {
  DECLARE_CLASS(TControlsDemoForm, TForm)
public:
  using TForm::TForm;
};
} // namespace

IMPLEMENT_CLASS(TControlsDemoForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    // The control classes must be registered before CreateForm reads the resource that names them.
    Startup({WindowControlsModule()});
    TControlsDemoForm* form = nullptr;
    Application->CreateForm(form);
    auto* tree = dynamic_cast<TRzCheckTree*>(form->FindComponent("TreeUnits"));
    TTreeNodes* nodes = tree->Items();
    TTreeNode* procedures = nodes->Add(nullptr, "Процедури");
    for (const char* name : {"ADD_EMPLOYEE", "RAISE_SALARY", "FIRE_EMPLOYEE"}) nodes->AddChild(procedures, name);
    TTreeNode* functions = nodes->Add(nullptr, "Функції");
    for (const char* name : {"GET_SALARY", "DEPT_NAME"}) nodes->AddChild(functions, name);
    // Expanding comes after the nodes are added, so both branches show their children.
    tree->FullExpand();
    // Toggles the first procedure, so the tree shows a node whose check state differs from its
    // siblings.
    tree->ToggleState(procedures->GetFirstChild());
    auto* list = dynamic_cast<TRzListView*>(form->FindComponent("ListProtocol"));
    const char* lines[][2] = {{"1", "З'єднано з базою odb"}, {"2", "Обрано процедур: 1"}, {"3", "Кодування завершено"}};
    for (auto& line : lines) {
      TListItem* item = list->Items()->Add();
      item->SetCaption(line[0]);
      item->SubItems()->Add(line[1]);
    }
    list->SetSortColumn(0);
    // Arguments are read in pairs, and the bound i + 1 < argc ensures that the option has a value.
    // "--seconds 5" sets an interval of 5000 ms.
    for (int i = 1; i + 1 < argc; i += 2)
      if (std::strcmp(argv[i], "--seconds") == 0) {
        // The form owns the timer, so it needs no delete here.
        auto* timer = new TTimer(form);
        timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[i + 1])) * 1000);
        timer->SetOnTimer([form](TObject*) { form->Close(); });
      }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "controlsdemo: %s\n", e.what());
    status = 1;
  }
  // Placed after the catch so that it also runs when start-up or the form throws a standard
  // exception; the status is then 1.
  Shutdown();
  return status;
}
