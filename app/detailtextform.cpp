// The read-only source viewer.
#include "app/detailtextform.h"

#include "memo/memo.h"
#include "platform/controls/application.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/services.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "app/namespace.h"

namespace tarnel::app {

// Shows one text in a modal form and lets the user print or close it. The memo comes from the form
// resource and is looked up once, after construction; the handlers use it from then on. Both
// message boxes go through ShowBox, which picks their owner window.
TFormDetailText* FormDetailText = nullptr;

IMPLEMENT_PUBLISHED_CLASS(TFormDetailText) {
  p.Method("ActionExitExecute", &TFormDetailText::ActionExitExecute);
  p.Method("ActionPrintExecute", &TFormDetailText::ActionPrintExecute);
  p.Method("FormKeyPress", &TFormDetailText::FormKeyPress);
}

TFormDetailText::TFormDetailText(TComponent* owner) : TForm(owner) {}

void TFormDetailText::AfterConstruction() {
  TForm::AfterConstruction();
  // A missing component and one of another class both give null here, so one check covers both and
  // later code can use AdvMemo without testing it.
  AdvMemo = dynamic_cast<TAdvMemo*>(FindComponent("AdvMemo"));
  if (!AdvMemo) throw EComponentError("The form resource of TFormDetailText has no AdvMemo of class TAdvMemo");
}

void TFormDetailText::ActionExitExecute(TObject*) { Close(); }

int TFormDetailText::ShowBox(const std::string& text, unsigned flags) {
  // The handle is asked for only once the window exists; before that the box has no owner.
  return Service<TMessageBoxService>().Show(HandleAllocated() ? Handle() : nullptr, text, Application->Title(), flags);
}

void TFormDetailText::ActionPrintExecute(TObject*) {
  // Without a printer the print would only fail with the printer layer's
  // own words; the viewer says so itself and stays open.
  TPrinter* printer = ::Printer();
  if (printer->PrinterIndex() < 0 && Service<TPrinterTarget>().DefaultPrinter() < 0) {
    ShowBox("Не вибрано принтер за замовчуванням: друкувати нема на чому.", MB_ICONERROR | MB_OK);
    return;
  }
  // Any answer but Yes leaves the memo unprinted and the form open.
  if (ShowBox("Друкувати ?", MB_ICONQUESTION | MB_YESNO) == IDYES) AdvMemo->Print();
}

void TFormDetailText::FormKeyPress(TObject*, wchar_t& Key) {
  if (Key == 27) Close();
}

}  // namespace tarnel::app
