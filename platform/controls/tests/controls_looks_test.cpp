// Settings of windowed controls that forms carry: the input method, the
// parent's background, the 3-D look taken from the parent, and the wheel
// events for each direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Checks that windowed controls keep, pass down and act on their settings, along two routes. Some
// cases read a form from text with ReadComponentText, look at the controls it made, and write it
// back to compare the text. The others build controls in code, change a parent or send a message,
// and watch what reaches the child. No state is shared between cases, as each has its own form,
// which also owns the controls placed on it.
TWinControl* Find(TComponent* root, const char* name) {
  return dynamic_cast<TWinControl*>(root->FindComponent(name));
}

// The search resumes one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Inner has no Ctl3D line, so a False found there can only come from Outer.
const char* const LooksForm = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object Outer: TPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 120
    Ctl3D = False
    ParentBackground = True
    object Inner: TEdit
      Left = 8
      Top = 8
      Width = 100
      Height = 21
      ImeMode = imClose
      ImeName = 'Вхід 2'
    end
  end
end
)";

} // namespace

TEST(ControlLooks, FormsCarryInputMethodBackgroundAnd3DSettingsBothWays) {
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(LooksForm, form.get());
  TWinControl* outer = Find(form.get(), "Outer");
  TWinControl* inner = Find(form.get(), "Inner");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(outer->Ctl3D());
  EXPECT_FALSE(outer->ParentCtl3D());
  EXPECT_TRUE(outer->ParentBackground());
  EXPECT_TRUE(outer->ControlStyle().Contains(csParentBackground));
  EXPECT_FALSE(inner->Ctl3D());  // taken from the panel once the form was read
  EXPECT_TRUE(inner->ParentCtl3D());
  EXPECT_EQ(inner->ImeMode(), imClose);
  EXPECT_EQ(inner->ImeName(), "Вхід 2");
  EXPECT_EQ(outer->ImeMode(), imDontCare);

  // Only what differs from the defaults is written, and a taken Ctl3D is not.
  std::string text = WriteComponentText(form.get());
  // The leading space keeps "ParentCtl3D = False" from matching. The one hit is Outer's own value.
  EXPECT_EQ(Occurrences(text, " Ctl3D = False"), 1u) << text;
  // This one is Outer's, which stopped following when its Ctl3D was read. Inner still follows,
  // which is the default and stays unwritten.
  EXPECT_EQ(Occurrences(text, "ParentCtl3D"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "ParentBackground = True"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "ImeMode = imClose"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "ImeName"), 1u) << text;

  TFormPtr<TForm> copy(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  // A setting lost or altered on the way in would make the second text differ from the first.
  EXPECT_EQ(WriteComponentText(copy.get()), text);
  // The text says nothing of Inner's look, so reading has to work it out from Outer again.
  EXPECT_FALSE(Find(copy.get(), "Inner")->Ctl3D());
}

TEST(ControlLooks, AnUnknownInputModeIsRefusedNamingIt) {
  std::string text = R"(object F: TForm
  object E: TEdit
    ImeMode = imSideways
  end
end
)";
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  try {
    ReadComponentText(text, form.get());
    // Reached when reading raises nothing; ADD_FAILURE records the failure without throwing.
    ADD_FAILURE() << "read";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("imSideways"), std::string::npos) << e.Message();
  }
}

namespace {

// Counts CM_CTL3DCHANGED as it reaches a control.
struct TCtl3DWatch {
  // The handler keeps a pointer to this watch, so the watch must stay in place while the control
  // can still get the message.
  explicit TCtl3DWatch(TControl* control) {
    control->WindowProc = [this, control](TMessage& m) {
      if (m.Msg == CM_CTL3DCHANGED) ++Changes;
      // Calls WndProc directly, since going through WindowProc would enter this handler again.
      // Without the call the control would miss the very change being counted.
      control->WndProc(m);
    };
  }
  int Changes = 0;
};

class Ctl3DTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Outer = new TPanel(Form.get());
    Outer->SetParent(Form.get());
    Middle = new TPanel(Form.get());
    Middle->SetParent(Outer);
    Leaf = new TEdit(Form.get());
    Leaf->SetParent(Middle);
  }
  TFormPtr<TForm> Form;
  TPanel* Outer = nullptr;
  TPanel* Middle = nullptr;
  TEdit* Leaf = nullptr;
};

} // namespace

TEST_F(Ctl3DTest, ChildrenFollowTheParentUntilGivenTheirOwn) {
  // Installed after SetUp, so notices from placing the controls are not counted.
  TCtl3DWatch leafWatch(Leaf);
  Outer->SetCtl3D(false);
  EXPECT_FALSE(Middle->Ctl3D());
  EXPECT_FALSE(Leaf->Ctl3D());
  EXPECT_EQ(leafWatch.Changes, 1);
  EXPECT_TRUE(Leaf->ParentCtl3D());

  // A value of its own stops the following, also for its children.
  Middle->SetCtl3D(true);
  EXPECT_FALSE(Middle->ParentCtl3D());
  EXPECT_TRUE(Leaf->Ctl3D());
  EXPECT_EQ(leafWatch.Changes, 2);
  // Outer passes through both values, so a Middle that still followed would end up False and Leaf
  // would hear more notices.
  Outer->SetCtl3D(true);
  Outer->SetCtl3D(false);
  EXPECT_TRUE(Middle->Ctl3D());
  EXPECT_EQ(leafWatch.Changes, 2);

  // Setting the value it has already still takes it out of the parent's hands.
  Leaf->SetCtl3D(true);
  EXPECT_FALSE(Leaf->ParentCtl3D());
  EXPECT_EQ(leafWatch.Changes, 2);

  // Following again takes the parent's current value at once.
  Middle->SetParentCtl3D(true);
  // Outer was last set to False, and Middle picks that up. Leaf keeps True because it was given
  // its own value above.
  EXPECT_FALSE(Middle->Ctl3D());
  EXPECT_TRUE(Leaf->Ctl3D());
}

TEST_F(Ctl3DTest, AControlPlacedOnAParentTakesItsLook) {
  // Set before the edit exists, so the edit can learn the value from SetParent alone, not from a
  // change notice.
  Outer->SetCtl3D(false);
  auto* late = new TEdit(Form.get());
  EXPECT_TRUE(late->Ctl3D());
  late->SetParent(Outer);
  EXPECT_FALSE(late->Ctl3D());
  auto* own = new TEdit(Form.get());
  // True is already the value here, yet setting it marks it as the edit's own and placement leaves
  // it alone.
  own->SetCtl3D(true);
  own->SetParent(Outer);
  EXPECT_TRUE(own->Ctl3D());
}

TEST(ControlLooks, ParentBackgroundIsTheControlStyleFlag) {
  TFormPtr<TForm> form = MakeForm<TForm>();
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  EXPECT_FALSE(panel->ParentBackground());
  panel->SetParentBackground(true);
  EXPECT_TRUE(panel->ControlStyle().Contains(csParentBackground));
  // Clearing the style flag directly must show in the property, which rules out a separate copy of
  // the setting.
  panel->SetControlStyle(panel->ControlStyle() - csParentBackground);
  EXPECT_FALSE(panel->ParentBackground());
}

TEST(ControlLooks, WheelTurnsReachTheEventOfTheirDirectionUnlessHandledBefore) {
  struct TCase {
    const char* name;
    int Delta;
    bool WheelHandles;
    bool DirectionHandles;
    const char* Heard;
    bool ParentAsked;
  };
  // A delta of -240 is two wheel notches but still raises one down event. With a delta of 0
  // neither direction event runs, so DirectionHandles has no effect and the parent is asked.
  const TCase cases[] = {
      {"down, unhandled", -120, false, false, "wheel -120|down", true},
      {"down, handled by its event", -240, false, true, "wheel -240|down", false},
      {"up, handled by its event", 120, false, true, "wheel 120|up", false},
      {"handled by OnMouseWheel first", 120, true, true, "wheel 120", false},
      {"no turn at all", 0, false, true, "wheel 0", true},
  };
  TFormPtr<TForm> form = MakeForm<TForm>();
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  auto* edit = new TEdit(form.get());
  edit->SetParent(panel);
  // The handlers refer to locals of this pass, so every pass assigns new ones before it sends its
  // message.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string heard;
    int parentAsked = 0;
    edit->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
      heard += "wheel " + std::to_string(delta);
      handled = c.WheelHandles;
    };
    edit->OnMouseWheelDown = [&](TObject* sender, TShiftState shift, TPoint pos, bool& handled) {
      EXPECT_EQ(sender, edit);
      EXPECT_TRUE(shift.Contains(ssCtrl));
      // The point arrives just as the message carries it, in the screen coordinates of
      // WM_MOUSEWHEEL.
      EXPECT_EQ(pos, (TPoint{30, 40}));
      heard += "|down";
      handled = c.DirectionHandles;
    };
    edit->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& handled) {
      heard += "|up";
      handled = c.DirectionHandles;
    };
    panel->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++parentAsked; };
    // The delta travels as a signed 16-bit value in the high word, the keys in the low word. For
    // -120 the cast gives 0xFF88, so wParam is 0xFF880008; without it the sign would spill into
    // the bits above.
    uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(c.Delta)) << 16) | MK_CONTROL;
    intptr_t result = edit->Perform(WM_MOUSEWHEEL, wParam, MakeLParam(30, 40));
    EXPECT_EQ(heard, c.Heard);
    EXPECT_EQ(parentAsked, c.ParentAsked ? 1 : 0);
    // Once the parent is asked, the result is no longer the edit's alone, so it is checked just
    // for turns the edit handled.
    if (!c.ParentAsked) { EXPECT_EQ(result, 1); }
  }
}
