// A window for driving the text editor with real input: a text editor with
// lookup items and a validation rule, a second editor, and the tests' grid
// editing its cells in place. Its state is written to the file named on the
// command line after every change, for the driving script to wait on.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/textedit/tests/inplacehost.h"
#include "editors/textedit/textedit.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;

namespace {

// Null is written as a word of its own so that the script can tell it from an empty string.
std::string Value(TcxCustomEdit* edit) {
  Variant v = edit->EditValue();
  return VarIsNull(v) ? "<null>" : v.AsString();
}

class TDrivenForm : public TForm {
public:
  // Builds the whole window in code: the two editors, the grid below them, and the timer that
  // reports their state.
  explicit TDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Text edit driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 260, 160);
    Edit1 = new TcxTextEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(10, 10, 200, 21);
    for (const char* item : {"Alpha", "alps", "Beta", "Київ"}) Edit1->Properties()->LookupItems()->Add(item);
    // Any value containing "bad" fails, wherever it stands: "abad1" is refused as well. The
    // message is left untouched.
    Edit1->Properties()->OnValidate = [](TObject*, Variant& value, std::string&, bool& error) {
      error = value.AsString().find("bad") != std::string::npos;
    };
    Edit1->SetText("");
    Edit2 = new TcxTextEdit(this);
    Edit2->SetParent(this);
    Edit2->SetBounds(10, 40, 200, 21);
    Edit2->SetText("");
    // The grid's editors take their settings from Column, so neither the lookup items nor the
    // validation rule of Edit1 applies in the cells.
    Host = new TInplaceHost(this, &Column);
    Host->SetParent(this);
    Host->SetBounds(10, 80, Host->Width(), Host->Height());
    // Replaces all six strings at once; the list must keep that length because painting and
    // editing index it by cell number.
    Host->Cells = {"one", "два", "", "", "", ""};
    auto* timer = new TTimer(this);
    // The state is polled ten times a second, so the script has to wait for a change to show up in
    // it and cannot expect it right after its input.
    timer->SetInterval(100);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
    // Errors pile up for the life of the window, each ended by a semicolon, so a later one does
    // not hide an earlier one.
    Application->OnException = [this](TObject*, const Exception& e) { FErrors += e.Message() + ";"; };
  }

  // Writes one "name=value" line for each item. After "a" is typed into Edit1 and completed to
  // "Alpha", the selection line reads "edit1.sel=1,4": the caret start, then the length.
  void WriteState() {
    std::string state;
    state += "edit1.text=" + Edit1->Text() + "\n";
    state += "edit1.value=" + Value(Edit1) + "\n";
    state += "edit1.sel=" + std::to_string(Edit1->SelStart()) + "," + std::to_string(Edit1->SelLength()) + "\n";
    state += "edit1.focused=" + std::string(Edit1->Focused() ? "1" : "0") + "\n";
    state += "edit2.text=" + Edit2->Text() + "\n";
    // Only the first two cells are reported, the ones that start with text.
    for (size_t i = 0; i < 2; ++i) state += "cell" + std::to_string(i) + "=" + Host->Cells[i] + "\n";
    state += "editing=" + std::string(Host->Editing() ? "1" : "0") + "\n";
    // The in-place editor's line is there only while a cell is being edited, since before the
    // first edit there is no editor to ask.
    if (Host->Editing())
      state += "editor.text=" + static_cast<TcxCustomTextEdit*>(Host->Editor())->Text() + "\n";
    state += "errors=" + FErrors + "\n";
    FState.Write(state);
  }

  TcxTextEdit* Edit1 = nullptr;
  TcxTextEdit* Edit2 = nullptr;
  TInplaceHost* Host = nullptr;
  TcxTextEditProperties Column{nullptr};

private:
  TDrivenStateFile FState;
  std::string FErrors;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "texteditdriven",
                       [](const std::string& stateFile) { return std::make_unique<TDrivenForm>(stateFile); });
}
