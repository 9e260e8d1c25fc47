// A form whose sizing commands are noted instead of run in the system's
// sizing loop, for the bars' size-grip tests.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/win32.h"

template <class Form>
class TFormSizingNotes {
public:
  // From now on the form's SC_SIZE commands are noted, not run; the
  // handler holds what it needs, so it may outlive this object.
  explicit TFormSizingNotes(Form* form) : FForm(form), FFormProc(form->WindowProc) {
    form->WindowProc = [form, formProc = FFormProc, commands = FCommands](TMessage& m) {
      if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_SIZE) {
        commands->push_back(m.WParam);
        m.Result = 0;
        return;
      }
      if (formProc) formProc(m);
      else form->WndProc(m);
    };
  }
  const std::vector<WPARAM>& Commands() const { return *FCommands; }
  // The form's own handling back.
  void Restore() { FForm->WindowProc = FFormProc; }

private:
  Form* FForm;
  TWndMethod FFormProc;
  std::shared_ptr<std::vector<WPARAM>> FCommands = std::make_shared<std::vector<WPARAM>>();
};
