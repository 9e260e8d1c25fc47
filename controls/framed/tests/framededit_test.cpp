// Framed edits and the frame controller: colours by state, Enter as Tab,
// frames drawn or left to visual styles, pushes by name, legacy streams.
#include "controls/framed/framededit.h"

#include <gtest/gtest.h>

#include "controls/framed/framecontroller.h"
#include "controls/tests/fakethemes.h"
#include "controls/tests/keyinput.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/edit.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;

namespace {
// Exercises framed edits, the controller that pushes frame settings to them, the loading of old
// property names and the caret reports of a rich edit. The fixture puts two edits on one form so
// that the focus can move from First to Second. The controller and stream tests make controls
// without an owner or a window instead. Theme fakes act only while they are in scope, so what
// UsingThemes answers depends on which one is alive.
class FramedEditTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(10, 10, 300, 200);
    First = new TRzEdit(Form.get());
    First->SetParent(Form.get());
    First->SetBounds(10, 10, 120, 21);
    Second = new TRzEdit(Form.get());
    Second->SetParent(Form.get());
    Second->SetBounds(10, 40, 120, 21);
  }
  TFormPtr<TForm> Form;
  TRzEdit* First = nullptr;
  TRzEdit* Second = nullptr;
};
} // namespace

TEST_F(FramedEditTest, FocusColourFollowsUntilSetApart) {
  First->SetColor(clAqua);
  EXPECT_EQ(First->FocusColor(), clAqua);
  // Until here the focus colour equalled the normal one and moved with it. Once it differs,
  // setting lime leaves it yellow.
  First->SetFocusColor(clYellow);
  First->SetColor(clLime);
  EXPECT_EQ(First->FocusColor(), clYellow);
  Form->Show();
  ASSERT_TRUE(FocusOn(First));
  // GetColor gives the colour of the current state: yellow with the focus, and lime again when
  // Second takes it.
  EXPECT_EQ(First->GetColor(), clYellow);
  ASSERT_TRUE(FocusOn(Second));
  EXPECT_EQ(First->GetColor(), clLime);
  // The focus has already gone to Second, so the change from lime to silver comes from disabling
  // alone.
  First->SetDisabledColor(clSilver);
  First->SetEnabled(false);
  EXPECT_EQ(First->GetColor(), clSilver);
  // A disabled edit does not store its state colour.
  EXPECT_FALSE(GetPropInfo(First, "Color")->IsStored(First));
}

TEST_F(FramedEditTest, EnterMovesTheFocusWithTabOnEnter) {
  First->SetTabOnEnter(true);
  Form->Show();
  // Another program may take the activation away meanwhile (the focus is
  // then nowhere in this thread): try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Each attempt starts again from First, because an earlier one may have moved the focus before
    // the activation was lost.
    ASSERT_TRUE(FocusOn(First));
    KeyTo(First, VK_RETURN);
    PumpMessages();
    if (GetFocus() != nullptr) break;
  }
  EXPECT_TRUE(Second->Focused());
  EXPECT_EQ(First->Text(), "");
}

TEST_F(FramedEditTest, FrameDrawnUnlessStylesWin) {
  // Hot tracking alone turns the frame on with all four sides; nothing here calls SetFrameVisible.
  First->SetFrameHotTrack(true);
  EXPECT_TRUE(First->FrameVisible());
  EXPECT_EQ(First->FrameSides(), sdAllSides);
  First->SetFrameColor(clRed);
  {
    TNoThemes classic;
    EXPECT_FALSE(First->UsingThemes());
    TBitmap window;
    window.SetSize(First->Width(), First->Height());
    // The frame is painted into a bitmap the size of the whole window, so the pixel at 0, 5 lies
    // on its left edge.
    First->PaintFrame(window.Canvas()->Handle());
    EXPECT_EQ(window.Canvas()->Pixels(0, 5), clRed);
  }
  TRecordingThemes themes;
  EXPECT_TRUE(First->UsingThemes());
  // Custom framing wins even while visual styles are active, so the edit stops using them.
  First->SetFramingPreference(fpCustomFraming);
  EXPECT_FALSE(First->UsingThemes());
}

TEST(FrameController, PushesByNameInOrder) {
  TRzFrameController controller(nullptr);
  controller.SetFrameVisible(true);
  TRzEdit edit(nullptr);
  TEdit plain(nullptr);
  // Registering hands over the settings already made, which is why the edit's frame shows without
  // a further setter call. The plain edit keeps its window colour.
  controller.RegisterControl(&edit);
  controller.RegisterControl(&plain);
  EXPECT_TRUE(edit.FrameVisible());
  EXPECT_EQ(plain.Color(), clWindow);
  // Color followed by FocusColor while they were equal.
  controller.SetColor(clYellow);
  EXPECT_EQ(controller.FocusColor(), clYellow);
  EXPECT_EQ(edit.GetColor(), clYellow);
  // Locked: nothing pushed until the unlock pushes everything.
  controller.LockUpdates();
  // None of the five colours reaches the edit while locked. The unlock then pushes the value held
  // at that moment, the last one, teal.
  for (TColor c : {clRed, clBlue, clGreen, clNavy, clTeal}) controller.SetFrameColor(c);
  EXPECT_EQ(edit.FrameColor(), clBtnShadow);
  controller.UnlockUpdates();
  EXPECT_EQ(edit.FrameColor(), clTeal);
  controller.SetFrameSides(TSides{sdLeft, sdTop});
  EXPECT_EQ(edit.FrameSides(), (TSides{sdLeft, sdTop}));
  // Hot tracking makes the frame visible and all four sides.
  TRzFrameController hot(nullptr);
  // This needs a fresh controller, as the first one already has a visible frame.
  hot.SetFrameHotTrack(true);
  EXPECT_TRUE(hot.FrameVisible());
  controller.UnregisterControl(&edit);
  controller.UnregisterControl(&plain);
  EXPECT_EQ(controller.ControlCount(), 0);
}

TEST(FrameController, LegacyPropertiesLoadFromOldForms) {
  const char* text =
      "object Edit1: TRzEdit\n"
      "  Left = 1\n"
      "  FrameFlat = True\n"
      "  FrameFlatStyle = fsGroove\n"
      "end\n";
  RegisterClass(&TRzEdit::StaticClass());
  TRzEdit edit(nullptr);
  // The old names end up in other properties: FrameFlat = True turns on FrameHotTrack, while
  // FrameFlatStyle = fsGroove gives fsStatus as FrameStyle and fsLowered as FrameHotStyle.
  ReadComponentText(text, &edit);
  EXPECT_TRUE(edit.FrameHotTrack());
  EXPECT_EQ(edit.FrameStyle(), fsStatus);
  EXPECT_EQ(edit.FrameHotStyle(), fsLowered);
}

TEST_F(FramedEditTest, DropButtonTakesItsStripAndDropsDown) {
  Form->Show();
  int before = First->ClientWidth();
  First->SetDropButtonVisible(true);
  EXPECT_LT(First->ClientWidth(), before);
  // With a system scroll bar 17 pixels wide, the button must take at least 16 from the client
  // area.
  EXPECT_GE(before - First->ClientWidth(), GetSystemMetrics(SM_CXVSCROLL) - 1);
  std::vector<std::string> seen;
  First->OnDropDown = [&](TObject*) { seen.push_back("down " + std::to_string(First->DropButtonState())); };
  First->OnCloseUp = [&](TObject*) { seen.push_back("up"); };
  // Bit 29 of the last parameter says that Alt is held, which makes this Alt+Down. The message is
  // posted so that it passes through the message loop.
  PostMessageW(First->Handle(), WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
  PumpMessages();
  // The state is read inside the handler, where it is 2; the closing follows without more input
  // and returns it to 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"down 2", "up"}));
  EXPECT_EQ(First->DropButtonState(), 0);
}

TEST(RzRichEdit, CaretLinesAndColumns) {
  auto form = MakeForm<TForm>();
  form->SetBounds(0, 0, 300, 200);
  auto* rich = new TRzRichEdit(form.get());
  rich->SetParent(form.get());
  rich->SetBounds(0, 0, 200, 100);
  rich->Lines()->Add("first");
  rich->Lines()->Add("second");
  rich->Lines()->Add("third");
  std::vector<std::pair<int, int>> seen;
  rich->OnLineColChange = [&](TObject*, int line, int column) { seen.push_back({line, column}); };
  rich->MoveCaretToLine(3);
  EXPECT_EQ(rich->LineOfCaret(), 3) << rich->Perform(EM_GETLINECOUNT);
  EXPECT_EQ(rich->ColumnOfCaret(), 1);
  rich->MoveCaretToColumn(2);
  EXPECT_EQ(rich->ColumnOfCaret(), 2);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), std::make_pair(3, 2));
  // Past the line's end + 1, or a line that does not exist: nothing more.
  size_t before = seen.size();
  // "third" has five letters, so column 6 is the place after its end, and 7 leaves the caret in
  // column 2.
  rich->MoveCaretToColumn(7);
  EXPECT_EQ(rich->ColumnOfCaret(), 2);
  rich->MoveCaretToLine(9);
  EXPECT_EQ(seen.size(), before);
}
