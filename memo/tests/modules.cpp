// The memo tests start the memo's registrations beside the platform.
#include "memo/memo.h"
#include "platform/testing/testmodules.h"

namespace {
const TModuleStep& MemoTestModule() {
  static const TModuleStep step{"memo", &RegisterMemoClasses, nullptr};
  return step;
}
} // namespace

std::vector<TModuleStep> TestModules() { return {MemoTestModule()}; }
