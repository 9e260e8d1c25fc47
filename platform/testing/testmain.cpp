// main() of every test program: the platform and the modules the program
// names start before the first test and shut down after the last.
//
// Each test program runs itself again on a desktop of its own (see
// owndesktop.h) and exits as that run exits.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/rtl/services.h"
#include "platform/rtl/startup.h"
#include "platform/testing/owndesktop.h"
#include "platform/testing/testmodules.h"
#include "platform/win32.h"

namespace {

// A message box no test asked for (one that expects a box records it with
// TMessageBoxRecorder) fails the running test and answers at once. The
// system's box would wait for a click nobody gives: an exception that
// reached the application's handler from a timer or a message, as one may
// under load, held the program until ctest's time ran out.
class TUnexpectedMessageBoxes : public TMessageBoxService {
public:
  TUnexpectedMessageBoxes() : FGuard(*this) {}
  int Show(void*, const std::string& text, const std::string& caption, unsigned) override {
    ADD_FAILURE() << "unexpected message box '" << caption << "': " << text;
    return IDCANCEL;
  }

private:
  TServiceOverride<TMessageBoxService> FGuard;
};

// Every test starts with the real cursor where the program found it. Tests
// that drag or hover put it where they need it and leave it there; a test
// after them that presses a control with posted messages then got a real
// mouse move from that place (Wine sends one when a press captures the
// mouse), so its outcome hung on which tests ran before it and in what
// order the program registered them.
class TCursorAtStart : public ::testing::EmptyTestEventListener {
public:
  TCursorAtStart() { FValid = GetCursorPos(&FStart) != 0; }
  void OnTestStart(const ::testing::TestInfo&) override {
    if (FValid) SetCursorPos(FStart.x, FStart.y);
  }

private:
  POINT FStart{};
  bool FValid = false;
};

class ModulesEnvironment : public ::testing::Environment {
public:
  void SetUp() override { RunModules(TestProgramModules()); }
  void TearDown() override { Shutdown(); }
};

} // namespace

int main(int argc, char** argv) {
  if (std::optional<int> code = RunOnOwnDesktop()) return *code;
  TUnexpectedMessageBoxes boxes;
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TCursorAtStart);
  return RUN_ALL_TESTS();
}
