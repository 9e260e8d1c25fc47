// A window for driving the text editor with real input: a text editor with
// lookup items and a validation rule, a second editor, and the tests' grid
// editing its cells in place. Its state is written to the file named on the
// command line after every change, for the driving script to wait on.
#include <cstdio>
#include <fstream>
#include <string>

#include "editors/core/editorsmodule.h"
#include "editors/textedit/tests/inplacehost.h"
#include "editors/textedit/textedit.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

std::string Value(TcxCustomEdit* edit) {
  Variant v = edit->EditValue();
  return VarIsNull(v) ? "<null>" : v.AsString();
}

class TDrivenForm : public TForm {
public:
  TDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FStateFile(stateFile) {
    SetCaption("Text edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 260, 160);
    Edit1 = new TcxTextEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(10, 10, 200, 21);
    for (const char* item : {"Alpha", "alps", "Beta", "Київ"}) Edit1->Properties()->LookupItems()->Add(item);
    Edit1->Properties()->OnValidate = [](TObject*, Variant& value, std::string&, bool& error) {
      error = value.AsString().find("bad") != std::string::npos;
    };
    Edit1->SetText("");
    Edit2 = new TcxTextEdit(this);
    Edit2->SetParent(this);
    Edit2->SetBounds(10, 40, 200, 21);
    Edit2->SetText("");
    Host = new TInplaceHost(this, &Column);
    Host->SetParent(this);
    Host->SetBounds(10, 80, Host->Width(), Host->Height());
    Host->Cells = {"one", "два", "", "", "", ""};
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
    Application->OnException = [this](TObject*, const Exception& e) { FErrors += e.Message() + ";"; };
  }

  void WriteState() {
    std::string state;
    state += "edit1.text=" + Edit1->Text() + "\n";
    state += "edit1.value=" + Value(Edit1) + "\n";
    state += "edit1.sel=" + std::to_string(Edit1->SelStart()) + "," + std::to_string(Edit1->SelLength()) + "\n";
    state += "edit1.focused=" + std::string(Edit1->Focused() ? "1" : "0") + "\n";
    state += "edit2.text=" + Edit2->Text() + "\n";
    for (size_t i = 0; i < 2; ++i) state += "cell" + std::to_string(i) + "=" + Host->Cells[i] + "\n";
    state += "editing=" + std::string(Host->Editing() ? "1" : "0") + "\n";
    if (Host->Editing())
      state += "editor.text=" + static_cast<TcxCustomTextEdit*>(Host->Editor())->Text() + "\n";
    state += "errors=" + FErrors + "\n";
    if (state == FLastState) return;
    FLastState = state;
    std::string temporary = FStateFile + ".new";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << state;
    }
    // Replaced whole, so that the script never reads half a state.
    MoveFileExW(Utf8ToWide(temporary).c_str(), Utf8ToWide(FStateFile).c_str(), MOVEFILE_REPLACE_EXISTING);
  }

  TcxTextEdit* Edit1 = nullptr;
  TcxTextEdit* Edit2 = nullptr;
  TInplaceHost* Host = nullptr;
  TcxTextEditProperties Column{nullptr};

private:
  std::string FStateFile;
  std::string FLastState;
  std::string FErrors;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: texteditdriven STATEFILE\n");
    return 2;
  }
  int status = 0;
  try {
    std::vector<TModuleStep> modules = LookAndFeelModules();
    for (const TModuleStep& step : EditorsModules()) modules.push_back(step);
    Startup(modules);
    {
      TDrivenForm form(argv[1]);
      form.Show();
      form.Edit1->SetFocus();
      while (form.Visible() && !Application->Terminated()) Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "texteditdriven: %s\n", e.what());
    status = 1;
  }
  Shutdown();
  return status;
}
