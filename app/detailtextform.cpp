// The read-only source viewer.
#include "app/detailtextform.h"

#include "memo/memo.h"
#include "platform/controls/application.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "app/namespace.h"

namespace tarnel::app {

TFormDetailText* FormDetailText = nullptr;

IMPLEMENT_PUBLISHED_CLASS(TFormDetailText) {
  p.Method("ActionExitExecute", &TFormDetailText::ActionExitExecute);
  p.Method("ActionPrintExecute", &TFormDetailText::ActionPrintExecute);
  p.Method("FormKeyPress", &TFormDetailText::FormKeyPress);
}

TFormDetailText::TFormDetailText(TComponent* owner) : TForm(owner) {}

void TFormDetailText::AfterConstruction() {
  TForm::AfterConstruction();
  AdvMemo = dynamic_cast<TAdvMemo*>(FindComponent("AdvMemo"));
  if (!AdvMemo) throw EComponentError("The form resource of TFormDetailText has no AdvMemo of class TAdvMemo");
}

void TFormDetailText::ActionExitExecute(TObject*) { Close(); }

void TFormDetailText::ActionPrintExecute(TObject*) {
  if (Application->MessageBox("Друкувати ?", Application->Title(), MB_ICONQUESTION | MB_YESNO) == IDYES) AdvMemo->Print();
}

void TFormDetailText::FormKeyPress(TObject*, wchar_t& Key) {
  if (Key == 27) Close();
}

}  // namespace tarnel::app
