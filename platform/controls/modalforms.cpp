// The modal form service.
#include "platform/controls/modalforms.h"

#include "platform/rtl/exceptions.h"

namespace {

// Routes ShowFormModal through a replaceable service: the one in currentModalForms when set,
// otherwise a static one that runs the form's own loop. The scripted service instead asks OnShow
// for an answer in each round and lets the form's CloseQuery refuse it.
class TSystemModalForms : public TModalFormService {
public:
  TModalResult ShowModal(TCustomForm* form) override { return form->ShowModal(); }
};

TModalFormService* currentModalForms = nullptr;

TModalFormService& SystemModalForms() {
  static TSystemModalForms service;
  return service;
}

} // namespace

template <> TModalFormService& Service<TModalFormService>() {
  return currentModalForms ? *currentModalForms : SystemModalForms();
}

// Passing null brings the system service back; the returned pointer, possibly null, is what a
// caller hands in again to undo the change.
template <> TModalFormService* SetService<TModalFormService>(TModalFormService* replacement) {
  TModalFormService* previous = currentModalForms;
  currentModalForms = replacement;
  return previous;
}

TModalResult ShowFormModal(TCustomForm* form) { return Service<TModalFormService>().ShowModal(form); }

TModalResult TScriptedModalForms::ShowModal(TCustomForm* form) {
  ++Shown;
  if (!OnShow) return mrCancel;
  for (int round = 0; round < MaxRounds; ++round) {
    form->SetModalResult(mrNone);
    TModalResult result = OnShow(form, round);
    // mrNone uses up a round without counting as refused: with MaxRounds 5, five such answers end
    // in mrCancel with Refused unchanged.
    if (result == mrNone) continue;
    form->SetModalResult(result);
    try {
      if (form->CloseQuery()) return result;
    } catch (const Exception& e) {
      // The modal loop hands a failing close to the application's
      // handler, which shows the message; the form stays open.
      Errors.push_back(e.Message());
    }
    ++Refused;
  }
  form->SetModalResult(mrCancel);
  return mrCancel;
}
