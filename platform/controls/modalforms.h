// Showing a form modally, over a replaceable service: the default runs the
// form's own modal loop; tests answer through TScriptedModalForms, which
// runs none.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/rtl/services.h"

class TModalFormService {
public:
  virtual ~TModalFormService() = default;
  virtual TModalResult ShowModal(TCustomForm* form) = 0;
};

template <> TModalFormService& Service<TModalFormService>();
template <> TModalFormService* SetService<TModalFormService>(TModalFormService*);

// Shows `form` modally through the service; the answer is its modal result.
TModalResult ShowFormModal(TCustomForm* form);

// Answers modal forms through OnShow, which sees the form as the user would
// and answers how it is closed. A close other than mrNone goes through the
// form's CloseQuery as a modal loop's close would: when the form refuses,
// it stays "open" and OnShow is asked again, at most MaxRounds times, after
// which the form counts as cancelled. Without OnShow every form is
// cancelled.
class TScriptedModalForms : public TModalFormService {
public:
  TScriptedModalForms() : FGuard(*this) {}
  TModalResult ShowModal(TCustomForm* form) override;

  // `round` counts the answers asked of this showing, from 0.
  std::function<TModalResult(TCustomForm* form, int round)> OnShow;
  int MaxRounds = 5;
  int Shown = 0;
  // Closes the forms refused (CloseQuery answered false or raised).
  int Refused = 0;
  // The messages of the exceptions closing raised, as the user saw them.
  std::vector<std::string> Errors;

private:
  TServiceOverride<TModalFormService> FGuard;
};
