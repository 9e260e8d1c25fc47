// The check box editor: its values and texts, the state cycle by mouse and
// keys, the caption that follows the name, its size, and its settings in
// form resources.
#include "editors/checkbox/checkbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editors/checkbox/checkboxviewinfo.h"
#include "editors/core/editdatabinding.h"
#include "editors/painting/editorparts.h"
#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/classes/filer.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

// A check box whose binding records what it posts.
class TPostLogBinding : public TcxEditDataBinding {
  // Stands between a check box and its stored value, so a test can see what is posted and how
  // often.
  DECLARE_CLASS(TPostLogBinding, TcxEditDataBinding)
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  // Does not call the base: the value goes to the log alone, as text, with Null written as "null".
  void SetStoredValue(const Variant& value) override { Posted.push_back(VarIsNull(value) ? "null" : value.AsString()); }
  std::vector<std::string> Posted;
};
IMPLEMENT_CLASS(TPostLogBinding)

class TPostingCheckBox : public TcxCheckBox {
  DECLARE_CLASS(TPostingCheckBox, TcxCheckBox)
public:
  using TcxCheckBox::TcxCheckBox;
  // The cast in Posted() rests on this override: the binding has to be of the class named here.
  TClass GetDataBindingClass() const override { return &TPostLogBinding::StaticClass(); }
  std::vector<std::string>& Posted() { return static_cast<TPostLogBinding*>(DataBinding())->Posted; }
};
IMPLEMENT_CLASS(TPostingCheckBox)

namespace {

// One letter per state, so a walk through the states reads as a string such as "UGCU". Whatever is
// neither unchecked nor checked comes out as G.
std::string StateName(TcxCheckBoxState state) {
  switch (state) {
  case cbsUnchecked: return "U";
  case cbsChecked: return "C";
  default: return "G";
  }
}

// Gives each test a form with one check box and counters for its OnClick and OnChange. The form is
// not shown here, so a test that needs the focus or real input calls ShowAndFocus or shows the
// form itself first.
class CheckBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 320, 240);
    Box = new TcxCheckBox(Form.get());
    // The caption tests count on this name, since a caption that was not set takes it over.
    Box->SetName("Box");
    Box->SetParent(Form.get());
    Box->SetLeft(10);
    Box->SetTop(10);
    // The handlers are attached last, so nothing the set-up does to the box is counted.
    Box->OnClick = [this](TObject*) { ++Clicks; };
    Box->Properties()->OnChange = [this](TObject*) { ++Changes; };
  }
  // Messages are pumped after each of the two steps, so that whatever showing and focusing have
  // posted is handled before the test sends its input.
  void ShowAndFocus() {
    Form->Show();
    PumpMessages();
    Box->SetFocus();
    PumpMessages();
  }
  TcxCustomCheckBoxViewInfo* ViewInfo() { return static_cast<TcxCustomCheckBoxViewInfo*>(Box->EditViewInfo()); }
  // In the box's own client coordinates, the same that MAKELPARAM packs for the mouse messages
  // below.
  TPoint Middle() { return {Box->Width() / 2, Box->Height() / 2}; }
  TFormPtr<TForm> Form;
  // Owned by Form, which is its constructor's owner, so it must not be deleted by a test.
  TcxCheckBox* Box = nullptr;
  int Clicks = 0;
  int Changes = 0;
};

// Each case calls one setter and then asks which state the value belongs to. The defaults behind
// the cases are true for checked, false for unchecked and Null for grayed. A refused value raises
// no change and keeps its old state: after SetValueChecked(false), false still means unchecked.
TEST(CheckBoxProperties, NoTwoStatesShareAValue) {
  using P = TcxCustomCheckBoxProperties;
  struct Case {
    const char* name;
    void (P::*setter)(const Variant&);
    Variant value;
    bool taken;
    TcxCheckBoxState stateOfValue;  // afterwards
  };
  const Case cases[] = {
      {"checked takes the unchecked value", &P::SetValueChecked, Variant(false), false, cbsUnchecked},
      {"checked takes Null", &P::SetValueChecked, Null(), false, cbsGrayed},
      {"checked takes a new value", &P::SetValueChecked, Variant("Y"), true, cbsChecked},
      {"unchecked takes the checked value", &P::SetValueUnchecked, Variant(true), false, cbsChecked},
      {"unchecked takes Null", &P::SetValueUnchecked, Null(), false, cbsGrayed},
      {"unchecked takes a new value", &P::SetValueUnchecked, Variant(0), true, cbsUnchecked},
      {"grayed takes the checked value", &P::SetValueGrayed, Variant(true), false, cbsChecked},
      {"grayed takes a new value", &P::SetValueGrayed, Variant(2), true, cbsGrayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New properties for each case, so that a value taken in one case cannot clash with the next.
    TcxCheckBoxProperties properties(nullptr);
    int changes = 0;
    properties.SetOnPropertiesChanged([&](TObject*) { ++changes; });
    (properties.*c.setter)(c.value);
    EXPECT_EQ(changes, c.taken ? 1 : 0);
    EXPECT_EQ(properties.GetState(c.value), c.stateOfValue);
  }
}

// A value that belongs to no state is shown just like the grayed one, with the same number and
// text; the validity check is what tells them apart. So "maybe" gives 2 and "unknown" as Null
// does, but is not valid.
TEST(CheckBoxProperties, EditValuesGiveStatesAndTexts) {
  TcxCheckBoxProperties properties(nullptr);
  properties.SetDisplayGrayed("unknown");
  struct Case {
    const char* name;
    Variant value;
    // The display value as an integer: 0 unchecked, 1 checked, 2 grayed.
    int state;
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"true", Variant(true), 1, "True", true},
      {"false", Variant(false), 0, "False", true},
      {"null", Null(), 2, "unknown", true},
      {"a value of no state", Variant("maybe"), 2, "unknown", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant display;
    properties.PrepareDisplayValue(c.value, display, false);
    EXPECT_EQ(display.AsInteger(), c.state);
    EXPECT_EQ(properties.GetDisplayText(c.value), c.text);
    Variant value = c.value;
    EXPECT_EQ(properties.IsEditValueValid(value, false), c.valid);
  }
  EXPECT_EQ(properties.GetEditCapabilities(), 85u);
  EXPECT_TRUE(properties.CanCompareEditValues());
  EXPECT_TRUE(properties.NotifiesChangeItself());
  // A count of 0 is refused with an exception; it is not raised quietly to 1.
  EXPECT_THROW(properties.SetGlyphCount(0), EPropertyError);
}

// The test registers nothing itself, so the class has to be in the list by the time it runs. The
// index is asserted first because a class that is not found has no description to read.
TEST(CheckBoxProperties, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxCheckBoxProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "CheckBox|Represents a check box control that allows selecting an option");
}

// Null makes the box grayed, and grayed does not count as checked. The state changes once here,
// and by the program, so the single click counted shows that OnClick answers to a change of state
// and not just to the mouse.
TEST_F(CheckBoxTest, ConstructedUncheckedAndNullShowsGrayed) {
  EXPECT_EQ(Box->Width(), 121);
  EXPECT_TRUE(Box->ParentColor());
  EXPECT_TRUE(Box->ParentBackground());
  EXPECT_TRUE(cxEditVarEquals(Box->EditValue(), Variant(false)));
  EXPECT_EQ(Box->State(), cbsUnchecked);
  Box->SetEditValue(Null());
  EXPECT_EQ(Box->State(), cbsGrayed);
  EXPECT_FALSE(Box->Checked());
  EXPECT_EQ(ViewInfo()->State, cbsGrayed);
  EXPECT_EQ(Clicks, 1);
}

// The walk starts with the letter of the first state and adds one for each of three steps, hence
// four letters. With two states it goes U, C, U, C; with AllowGrayed the order is unchecked,
// grayed, checked and back to unchecked.
TEST_F(CheckBoxTest, ClicksAndSpaceWalkTheStates) {
  struct Case {
    const char* name;
    bool allowGrayed;
    bool bySpace;
    const char* walk;
  };
  const Case cases[] = {
      {"two states by click", false, false, "UCUC"},
      {"three states by click", true, false, "UGCU"},
      {"two states by Space", false, true, "UCUC"},
      {"three states by Space", true, true, "UGCU"},
  };
  ShowAndFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one box, and the two-state ones leave it checked, so each case has to start
    // by going back to unchecked.
    Box->SetState(cbsUnchecked);
    Box->Properties()->SetAllowGrayed(c.allowGrayed);
    // Cleared only after the state and AllowGrayed are set, because setting the state can itself
    // count a click and a change.
    Clicks = Changes = 0;
    std::string walk = StateName(Box->State());
    for (int i = 0; i < 3; ++i) {
      if (c.bySpace)
        PressKey(VK_SPACE);
      else
        MouseClick(Box, Middle());
      PumpMessages();
      walk += StateName(Box->State());
    }
    EXPECT_EQ(walk, c.walk);
    // One OnClick and one OnChange per step: the platform's own click on
    // release does not come on top.
    EXPECT_EQ(Clicks, 3);
    EXPECT_EQ(Changes, 3);
    EXPECT_TRUE(Box->ModifiedAfterEnter());
  }
}

// With ImmediatePost a toggle is written once: neither Escape after it nor
// leaving the box writes it again.
TEST(CheckBoxPosting, AnImmediatePostWritesOneToggleOnce) {
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  form->SetBounds(20, 20, 320, 240);
  auto* box = new TPostingCheckBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 120, 21);
  // Gives Tab somewhere to go. When the focus moves here the box is left, which is its last chance
  // to post again.
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 60, 100, 21);
  box->Properties()->SetImmediatePost(true);
  form->Show();
  box->SetFocus();
  PumpMessages();
  // Space toggles to checked and posts at once. Escape must then find nothing to take back, and
  // Tab nothing left to write.
  PressKey(VK_SPACE);
  PressKey(VK_ESCAPE);
  PressKey(VK_TAB);
  PumpMessages();
  EXPECT_TRUE(other->Focused());
  // The whole log is compared, so a second "True" or a "False" written by Escape would fail here.
  // The state below shows that Escape did not undo the toggle on screen either.
  EXPECT_EQ(box->Posted(), std::vector<std::string>{"True"});
  EXPECT_EQ(box->State(), cbsChecked);
}

// A held key repeats its key-down without a key-up between. The repeats may only show the pressed
// look and must not change the state; the toggle belongs to the release and comes once, although
// three key-downs went before it.
TEST_F(CheckBoxTest, HeldSpaceShowsThePressedCheckAndTogglesOnceOnRelease) {
  ShowAndFocus();
  for (int repeat = 0; repeat < 3; ++repeat) SendMessageW(Box->Handle(), WM_KEYDOWN, VK_SPACE, 0);
  PumpMessages();
  EXPECT_TRUE(Box->IsSpaceKeyHeld());
  EXPECT_EQ(ViewInfo()->CheckBoxButtonState, cxCheckPressed);
  EXPECT_EQ(Box->State(), cbsUnchecked);
  SendMessageW(Box->Handle(), WM_KEYUP, VK_SPACE, 0);
  PumpMessages();
  EXPECT_FALSE(Box->IsSpaceKeyHeld());
  EXPECT_EQ(Box->State(), cbsChecked);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckBoxTest, APressReleasedOutsideLeavesTheState) {
  ShowAndFocus();
  // The release point lies 20 pixels beyond the lower right corner, so the press starts on the box
  // and ends off it.
  MousePressRelease(Box, Middle(), {Box->Width() + 20, Box->Height() + 20});
  EXPECT_EQ(Box->State(), cbsUnchecked);
  EXPECT_EQ(Clicks, 0);
  // Two quick clicks are two toggles.
  MouseClick(Box, Middle());
  // Windows reports the second press of a quick pair as WM_LBUTTONDBLCLK in place of
  // WM_LBUTTONDOWN, so a box that handled only the plain press would miss it. The first click
  // gives checked and the second unchecked again; the two counted clicks tell this from no toggle
  // at all.
  PostMessageW(Box->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Middle().X, Middle().Y));
  PostMessageW(Box->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Middle().X, Middle().Y));
  PumpMessages();
  EXPECT_EQ(Box->State(), cbsUnchecked);
  EXPECT_EQ(Clicks, 2);
}

// ReadOnly stands in the way of the mouse and of Space, while SetChecked goes past it.
TEST_F(CheckBoxTest, ReadOnlyRefusesTheUsersToggle) {
  ShowAndFocus();
  Box->Properties()->SetReadOnly(true);
  MouseClick(Box, Middle());
  PressKey(VK_SPACE);
  EXPECT_EQ(Box->State(), cbsUnchecked);
  Box->SetChecked(true);  // the program still may
  EXPECT_EQ(Box->State(), cbsChecked);
}

TEST_F(CheckBoxTest, InPlaceAKeyOrAClickActivatesAndToggles) {
  Form->Show();
  PumpMessages();
  std::unique_ptr<TcxCustomEdit> edit(TcxCustomEdit::CreateInplace(&TcxCheckBox::StaticClass(), nullptr));
  auto* box = static_cast<TcxCheckBox*>(edit.get());
  // An in-place box does not start with the parent's colour, unlike the one constructed on a form.
  EXPECT_FALSE(box->ParentColor());
  box->SetParent(Form.get());
  box->SetBounds(10, 80, 60, 18);
  TcxCustomEditData* data = nullptr;
  // A Space alone (an activation by key) toggles.
  box->ActivateByKey(L' ', data);
  PumpMessages();
  EXPECT_EQ(box->State(), cbsChecked);
  // A click on the cell: the press comes with the activation, the release
  // from the user.
  box->ActivateByMouse({ssLeft}, 40, 88, data);
  EXPECT_EQ(box->State(), cbsChecked);
  MouseUp(box, mbLeft, {30, 8});
  EXPECT_EQ(box->State(), cbsUnchecked);
  // The unique_ptr deletes the edit when the test ends, while the form is still alive, so the edit
  // is taken off the form first.
  box->SetParent(nullptr);
}

// When the value of a state is replaced, a box in that state takes the new value along. A box left
// with true would hold a value of no state after the change to "Y", and would no longer be
// checked.
TEST_F(CheckBoxTest, NewStateValuesRemapTheShownState) {
  Box->SetChecked(true);
  Box->Properties()->SetValueChecked(Variant("Y"));
  EXPECT_TRUE(cxEditVarEquals(Box->EditValue(), Variant("Y")));
  EXPECT_TRUE(Box->Checked());
}

// A caption that was not set is renewed by every rename and reaches the view info's text without
// any repaint in between. One call of SetCaption ends this for good, so the later name "Other"
// does not show.
TEST_F(CheckBoxTest, CaptionFollowsTheNameUntilSet) {
  EXPECT_EQ(Box->Properties()->Caption(), "Box");
  Box->SetName("Agree");
  EXPECT_EQ(Box->Properties()->Caption(), "Agree");
  EXPECT_EQ(ViewInfo()->Text, "Agree");
  Box->Properties()->SetCaption("I &agree");
  Box->SetName("Other");
  EXPECT_EQ(Box->Properties()->Caption(), "I &agree");
}

TEST_F(CheckBoxTest, ACaptionCutShortAsksForNoHint) {
  Form->Show();
  PumpMessages();
  Box->Properties()->SetCaption(std::string(200, 'W'));
  Box->SetWidth(80);
  PumpMessages();
  // The check box's view info is a text editor's, its caption the text...
  TcxCustomTextEditViewInfo* text = dynamic_cast<TcxCustomTextEditViewInfo*>(ViewInfo());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text, std::string(200, 'W'));
  ASSERT_FALSE(IsRectEmpty(text->TextRect));
  // ...yet a caption that does not fit shows no hint, where a text
  // editor's would.
  std::string hint = "left over";
  bool multiLine = true;
  TRect hintRect{1, 1, 2, 2};
  // The middle of the text rectangle, so the mouse is surely on the caption and its place cannot
  // be the reason for the refusal.
  TPoint inside{(text->TextRect.Left + text->TextRect.Right) / 2, (text->TextRect.Top + text->TextRect.Bottom) / 2};
  EXPECT_FALSE(text->NeedsHint(Box->Canvas(), inside, false, hint, multiLine, hintRect));
  // The hint went in filled, so finding it empty shows that the refusal also clears the text.
  EXPECT_TRUE(hint.empty());
  // The control for the test: a plain text view info with the same text, rectangle and flags does
  // ask for a hint. The refusal above therefore comes from the check box and not from a caption
  // that happens to fit.
  TcxCustomTextEditViewInfo plain;
  plain.Text = text->Text;
  plain.TextRect = text->TextRect;
  plain.TextFlags = text->TextFlags;
  EXPECT_TRUE(plain.NeedsHint(Box->Canvas(), inside, false, hint, multiLine, hintRect));
}

TEST_F(CheckBoxTest, AutoHeightFitsTheCheckAndTheCaption) {
  Form->Show();
  PumpMessages();
  // A negative height asks for characters of 24 pixels. That is more than the 13 + 4 = 17 of a
  // 13-pixel check, so here the caption decides the height.
  Box->Style()->Font()->SetHeight(-24);
  PumpMessages();
  // TextHeight measures with the canvas's current font, which therefore has to be the style's.
  Box->Canvas()->SetFont(Box->Style()->Font());
  int text = Box->Canvas()->TextHeight("Zg");
  // Two pixels of border each side; the classic check takes its size + 4.
  int autoHeight = 4 + std::max(cxGetSystemCheckBoxSize().cy + 4, text);
  EXPECT_EQ(Box->Height(), autoHeight);
  // With AutoSize on, a height set from outside gives way to the fitted one. The extra 30 pixels
  // stay only once AutoSize is off.
  Box->SetHeight(autoHeight + 30);
  EXPECT_EQ(Box->Height(), autoHeight);
  Box->SetAutoSize(false);
  Box->SetHeight(autoHeight + 30);
  EXPECT_EQ(Box->Height(), autoHeight + 30);
}

// The settings are written as text, read into a second, empty form and compared one by one, so a
// setting that is not published comes back with its default and fails.
TEST_F(CheckBoxTest, SettingsSurviveAFormResource) {
  TcxCheckBoxProperties* p = Box->Properties();
  p->SetCaption("Gets &mail");
  p->SetAllowGrayed(true);
  p->SetDisplayChecked("yes");
  p->SetDisplayUnchecked("no");
  p->SetDisplayGrayed("?");
  p->SetFullFocusRect(true);
  p->SetGlyphCount(3);
  p->Glyph()->SetSize(39, 13);
  p->SetMultiLine(true);
  p->SetNullStyle(nssInactive);
  p->SetValueChecked(Variant("Y"));
  p->SetValueUnchecked(Variant("N"));
  p->SetValueGrayed(Variant(7));
  p->SetHorzAlignment(taRightJustify);
  p->SetImmediatePost(true);
  // Grayed now stands for 7 and not for Null, so the state that is read back must be matched with
  // the value read from the properties: the edit value has to be 7 as well.
  Box->SetState(cbsGrayed);
  Box->SetAutoSize(false);
  Box->SetParentBackground(false);
  Box->Style()->SetEdges({bLeft});  // a value the check box does not use
  std::string text = WriteComponentText(Form.get());
  EXPECT_EQ(text.find("Style.Edges"), std::string::npos);
  // The leading spaces and the " =" keep the search from matching longer names that end in
  // Checked, such as Properties.ValueChecked.
  EXPECT_EQ(text.find("    Checked ="), std::string::npos);  // not stored

  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TcxCheckBox*>(copy->FindComponent("Box"));
  ASSERT_NE(read, nullptr);
  TcxCheckBoxProperties* q = read->Properties();
  EXPECT_EQ(q->Caption(), "Gets &mail");
  EXPECT_TRUE(q->IsCaptionSet());
  EXPECT_TRUE(q->AllowGrayed());
  EXPECT_EQ(q->DisplayChecked(), "yes");
  EXPECT_EQ(q->DisplayUnchecked(), "no");
  EXPECT_EQ(q->DisplayGrayed(), "?");
  EXPECT_TRUE(q->FullFocusRect());
  EXPECT_EQ(q->GlyphCount(), 3);
  ASSERT_TRUE(q->HasGlyph());
  EXPECT_EQ(q->Glyph()->Width(), 39);
  EXPECT_TRUE(q->MultiLine());
  EXPECT_EQ(q->NullStyle(), nssInactive);
  EXPECT_TRUE(cxEditVarEquals(q->ValueChecked(), Variant("Y")));
  EXPECT_TRUE(cxEditVarEquals(q->ValueUnchecked(), Variant("N")));
  EXPECT_EQ(q->ValueGrayed().AsInteger(), 7);
  EXPECT_EQ(q->HorzAlignment(), taRightJustify);
  EXPECT_TRUE(q->ImmediatePost());
  EXPECT_EQ(read->State(), cbsGrayed);
  EXPECT_EQ(read->EditValue().AsInteger(), 7);
  EXPECT_FALSE(read->AutoSize());
  EXPECT_FALSE(read->ParentBackground());

  // Defaults write nothing, and a caption that follows the name is not
  // written either.
  auto* plain = new TcxCheckBox(Form.get());
  plain->SetName("Plain");
  plain->SetParent(Form.get());
  std::string plainText = WriteComponentText(Form.get());
  size_t at = plainText.find("object Plain");
  ASSERT_NE(at, std::string::npos);
  // The form's text also holds the first box with all its settings, so just the block of Plain is
  // cut out, from its object line to the next "end".
  std::string section = plainText.substr(at, plainText.find("end", at) - at);
  EXPECT_EQ(section.find("Properties."), std::string::npos) << section;
  EXPECT_EQ(section.find("State"), std::string::npos) << section;
}

TEST_F(CheckBoxTest, BadValuesInAFormNameTheLine) {
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"unknown state", "State = cbsMaybe"},
      {"unknown null style", "Properties.NullStyle = nssHidden"},
      {"no images", "Properties.GlyphCount = 0"},
      {"text for a Boolean", "Properties.AllowGrayed = 'yes'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad line is the third, after the object lines of the form and the box, and that is the
    // number the error has to name.
    std::string text = std::string("object Form1: TForm\n"
                                   "  object Box2: TcxCheckBox\n"
                                   "    ") +
                       c.line + "\n  end\nend\n";
    // A new form for each case, so that what a failed read leaves behind cannot disturb the next
    // one.
    auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    EXPECT_TRUE(RaisesContaining<EReadError>([&] { ReadComponentText(text, copy.get()); }, "line 3"));
  }
}

} // namespace
