// main() of every test program: the platform and the modules the program
// names start before the first test and shut down after the last.
//
// Each test program runs itself again on a desktop of its own (see
// owndesktop.h) and exits as that run exits.
#include <gtest/gtest.h>

#include <optional>

#include "platform/rtl/startup.h"
#include "platform/testing/owndesktop.h"
#include "platform/testing/testmodules.h"

namespace {

class ModulesEnvironment : public ::testing::Environment {
public:
  void SetUp() override { RunModules(TestProgramModules()); }
  void TearDown() override { Shutdown(); }
};

} // namespace

int main(int argc, char** argv) {
  if (std::optional<int> code = RunOnOwnDesktop()) return *code;
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);
  return RUN_ALL_TESTS();
}
