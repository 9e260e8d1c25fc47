// The data-access tests start the layer's own steps beside the platform.
#include <cstdio>

#include "dataaccess/daconnection.h"
#include "dataaccess/data.h"
#include "dataaccess/tests/testbackend.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"
#include "platform/testing/testmodules.h"

namespace {

// Failures the components hand to the application (from destructors and
// callbacks) end in a message box; the tests print it instead of showing
// one that nobody closes.
class TPrintedBoxes : public TMessageBoxService {
public:
  int Show(void*, const std::string& text, const std::string& caption, unsigned) override {
    std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
    return IDOK;
  }
};

TPrintedBoxes gPrintedBoxes;
TMessageBoxService* gPreviousBoxes = nullptr;

void StartTestBackend() {
  RegisterTestBackendClasses();
  gPreviousBoxes = SetService<TMessageBoxService>(&gPrintedBoxes);
}

void StopTestBackend() { SetService<TMessageBoxService>(gPreviousBoxes); }

const TModuleStep& TestBackendModule() {
  static const TModuleStep step{"test back end", &StartTestBackend, &StopTestBackend};
  return step;
}
} // namespace

std::vector<TModuleStep> TestModules() { return {DataAccessModule(), DAComponentsModule(), TestBackendModule()}; }
