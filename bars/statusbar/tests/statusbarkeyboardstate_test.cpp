// The keyboard-state panel: captions by key state, widths, the watcher
// thread's repaint when a key toggles, and its end with the panel.
#include "bars/statusbar/statusbarkeyboardstate.h"

#include <gtest/gtest.h>

#include <atomic>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

// Key states the watcher reads instead of the keyboard's.
std::atomic<int> FakeInsert{0};

// Fixture for a form with one status bar whose single panel shows key states. The bar, panel and
// style are raw pointers into objects that go away with the form, so they hold only until TearDown
// resets it.
class KeyboardStatePanel : public ::testing::Test {
protected:
  void SetUp() override {
    FSaved = dxStatusBarGetKeyState;
    FakeInsert = 0;
    // The fake reader goes in before the panel style exists, so its watcher does not pick up real
    // key presses. Insert answers with FakeInsert and every other key with 0; the value is atomic
    // because the watcher thread reads it while the test writes it.
    dxStatusBarGetKeyState = [](int code) -> int16_t { return code == VK_INSERT ? int16_t(FakeInsert.load()) : 0; };
    Form = MakeForm<TForm>();
    Form->SetClientWidth(400);
    Bar = new TdxStatusBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetSizeGrip(false);
    Panel = Bar->Panels()->Add();
    Panel->SetPanelStyleClass(&TdxStatusBarKeyboardStatePanelStyle::StaticClass());
    Style = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(Panel->PanelStyle());
  }
  void TearDown() override {
    // The form goes first, taking the style and its watcher along; restoring the reader earlier
    // would replace a std::function that the thread may be calling.
    Form.reset();
    dxStatusBarGetKeyState = FSaved;
  }
  // Sum of the four caption boxes as the panel measures them.
  int BoxesWidth(bool fullRect) {
    TcxCanvas* canvas = Bar->GetActiveCanvas();
    // The captions are measured on the canvas, so the style's font must be selected before the
    // widths are asked for.
    canvas->SetFont(Style->Font());
    int sum = 0;
    for (auto* a : {Style->CapsLockKeyAppearance(), Style->NumLockKeyAppearance(), Style->ScrollLockKeyAppearance(),
                    Style->InsertKeyAppearance()})
      sum += a->GetRectWidth(canvas) + (fullRect ? 0 : 2);
    // Four boxes have three separators between them. Without the full rectangle each box counts 2
    // pixels more, 8 in all.
    return sum + 3 * Bar->Painter()->SeparatorSize();
  }

  TFormPtr<TForm> Form;
  TdxStatusBar* Bar = nullptr;
  TdxStatusBarPanel* Panel = nullptr;
  TdxStatusBarKeyboardStatePanelStyle* Style = nullptr;

private:
  std::function<int16_t(int)> FSaved;
};

} // namespace

TEST_F(KeyboardStatePanel, StartsWithFourWatchedKeysAndDefaultCaptions) {
  std::vector<int> codes;
  for (const auto& key : Style->Notifier()->Keys()) codes.push_back(key.KeyCode);
  EXPECT_EQ(codes, (std::vector<int>{VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT}));
  EXPECT_EQ(Style->InsertKeyAppearance()->ActiveCaption(), "OVR");
  EXPECT_EQ(Style->InsertKeyAppearance()->InactiveCaption(), "INS");
  EXPECT_EQ(Style->CapsLockKeyAppearance()->InactiveFontColor(), clBtnShadow);
  EXPECT_TRUE(Style->HasOwnBorders());
  EXPECT_TRUE(Panel->GetFixed());
}

TEST_F(KeyboardStatePanel, ActiveOnlyWhenToggledAndNotHeld) {
  struct TCase {
    const char* name;
    int state;
    bool active;
  };
  // Bit 0 is the toggle and 0x80 the held key, so 0x81 is toggled but still down and counts as
  // inactive. Nothing waits after the store, so the answer has to come from the current state.
  const TCase cases[] = {{"off", 0, false}, {"toggled", 1, true}, {"held down", 0x81, false}, {"held, off", 0x80, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInsert = c.state;
    EXPECT_EQ(Style->IsKeyActive(Style->InsertKeyAppearance()), c.active);
  }
  // In a form designer every key shows inactive.
  FakeInsert = 1;
  Bar->SetComponentStateFlag(csDesigning, true);
  EXPECT_FALSE(Style->IsKeyActive(Style->InsertKeyAppearance()));
  Bar->SetComponentStateFlag(csDesigning, false);
}

TEST_F(KeyboardStatePanel, WidthFollowsTheCaptionsAndCannotBeSet) {
  EXPECT_EQ(Panel->GetWidth(), BoxesWidth(false));
  Style->SetFullRect(true);
  // The full rectangle drops the 2 pixels per box and adds 2 once, so the panel gets 8 - 2 = 6
  // pixels narrower.
  EXPECT_EQ(Panel->GetWidth(), BoxesWidth(true) + 2);
  Style->SetKeyboardStates({});
  // With no keys left the width falls back to 50, plus the same 2 for the full rectangle.
  EXPECT_EQ(Panel->GetWidth(), 50 + 2);
  Panel->SetWidth(300);
  EXPECT_EQ(Panel->GetWidth(), 52);
}

TEST_F(KeyboardStatePanel, ATogglingKeyRepaintsTheBar) {
  Form->Show();
  PumpMessages();
  int paints = 0;
  // Set only after the form was shown and its messages pumped, so the first painting is not
  // counted.
  Panel->OnDrawPanel = [&](TdxStatusBarPanel*, TcxCanvas*, const TRect&, bool&) { ++paints; };
  FakeInsert = 1;
  EXPECT_TRUE(PumpUntil([&] {
    // Runs the calls that the watcher thread has queued for the main thread; without it a
    // synchronized repaint would never arrive.
    CheckSynchronize(10);
    return paints > 0;
  }, 3000));
  // Insert is the last of the four watched keys, so back() is its entry.
  EXPECT_EQ(Style->Notifier()->Keys().back().KeyState, 1);
}

TEST_F(KeyboardStatePanel, TheWatcherEndsWithItsStyle) {
  TdxStatusBarKeyboardStateNotifier* notifier = Style->Notifier();
  EXPECT_FALSE(notifier->Finished());
  // Changing keys while the panel goes: the thread is joined, no repaint
  // reaches the bar afterwards.
  FakeInsert = 1;
  Panel->SetPanelStyleClass(nullptr);
  EXPECT_EQ(Panel->PanelStyle(), nullptr);
  // Gives a call still queued by the thread the chance to run now, when the style is already gone.
  // The notifier pointer must not be used any more here.
  CheckSynchronize(200);
}
