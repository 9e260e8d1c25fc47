// A listener of the format controller for the lifetime of an object.
#include "editors_ext/extbase/formatlistener.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

TcxFormatChangeListener::TcxFormatChangeListener(std::function<void()> onChanged)
    : FOnChanged(std::move(onChanged)), FController(cxGetFormatController()) {
  FController->AddListener(this);
}

TcxFormatChangeListener::~TcxFormatChangeListener() {
  // The controller may have been freed (and another made) meanwhile: only
  // the one joined, and only while it is the live one, knows this listener.
  if (cxExistingFormatController() == FController) FController->RemoveListener(this);
}

void TcxFormatChangeListener::FormatChanged() {
  if (FOnChanged) FOnChanged();
}

}  // namespace tarnel::editors_ext
