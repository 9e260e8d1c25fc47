// The read-only source viewer: one unit's script with line numbers and SQL
// colouring, printable.
#pragma once

#include <string>

#include "platform/controls/forms.h"
#include "app/namespace.h"

namespace tarnel::memo {
class TAdvMemo;
}

namespace tarnel::app {

// Shown modally by the wizard for one unit and freed after. Escape, the
// exit action and the close box end the showing.
class TFormDetailText : public TForm {
  DECLARE_CLASS(TFormDetailText, TForm)
public:
  explicit TFormDetailText(TComponent* owner);
  void AfterConstruction() override;

  TAdvMemo* Memo() const { return AdvMemo; }

  void ActionExitExecute(TObject* Sender);
  void ActionPrintExecute(TObject* Sender);
  void FormKeyPress(TObject* Sender, wchar_t& Key);

private:
  // A box that belongs to the viewer and stays in front of it.
  int ShowBox(const std::string& text, unsigned flags);
  TAdvMemo* AdvMemo = nullptr;
};

// The viewer being shown, if any.
extern TFormDetailText* FormDetailText;

}  // namespace tarnel::app
