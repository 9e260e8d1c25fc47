// Edit styles: values through controller chains, assigned flags, names,
// Assign and streaming of controllers.
#include "editors/styles/editstyle.h"

#include <gtest/gtest.h>

#include "editors/properties/tests/edittesting.h"
#include "platform/classes/filer.h"

using namespace tarnel::editors;

namespace {

// Fixture with a chain of three styles: Style can be attached to Inner, whose own style is
// attached to Outer. Style starts detached, so each test decides whether the chain applies.
class EditStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterEditTestClasses();
    Root = std::make_unique<TEditTestRoot>(nullptr);
    Root->SetName("Root");
    // Root is the owner of both controllers, which is why the fixture holds plain pointers and
    // never deletes them. Their names identify them in the form text and in FindComponent.
    Outer = new TcxEditStyleController(Root.get());
    Outer->SetName("Outer");
    Inner = new TcxEditStyleController(Root.get());
    Inner->SetName("Inner");
    Inner->Style()->SetEditStyleController(Outer);
    Style = std::make_unique<TcxEditStyle>(nullptr);
    Style->OnChanged = [this] { ++Changes; };
  }
  std::unique_ptr<TEditTestRoot> Root;
  TcxEditStyleController* Outer = nullptr;
  TcxEditStyleController* Inner = nullptr;
  std::unique_ptr<TcxEditStyle> Style;
  // SetUp does not reset this count; the table test, which repeats SetUp for each row, does not
  // read it.
  int Changes = 0;
};

// Lookup order for a value: the style itself, then the nearest controller that has it assigned,
// then the default. Being assigned is what counts, so an own value equal to the default still
// hides the controller's.
TEST_F(EditStyleTest, ValuesComeFromTheStyleThenTheControllerChainThenTheDefault) {
  struct Case {
    const char* name;
    int own;    // -1 unassigned
    int inner;  // the controller's style
    int outer;  // the controller's controller's style
    bool attached;
    TcxEditButtonStyle expected;
  };
  const Case cases[] = {
      {"nothing assigned anywhere", -1, -1, -1, true, btsDefault},
      {"from the controller", -1, bts3D, -1, true, bts3D},
      {"from the controller's controller", -1, -1, btsFlat, true, btsFlat},
      {"the nearer controller wins", -1, bts3D, btsFlat, true, bts3D},
      {"own value wins", btsUltraFlat, bts3D, btsFlat, true, btsUltraFlat},
      {"own value equal to the default still wins", btsDefault, bts3D, -1, true, btsDefault},
      {"no controller, no inheritance", -1, bts3D, btsFlat, false, btsDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // A row's -1 skips the setter altogether, because calling it with any value would mark the
    // value as assigned.
    if (c.own >= 0) Style->SetButtonStyle(static_cast<TcxEditButtonStyle>(c.own));
    if (c.inner >= 0) Inner->Style()->SetButtonStyle(static_cast<TcxEditButtonStyle>(c.inner));
    if (c.outer >= 0) Outer->Style()->SetButtonStyle(static_cast<TcxEditButtonStyle>(c.outer));
    if (c.attached) Style->SetEditStyleController(Inner);
    EXPECT_EQ(Style->ButtonStyle(), c.expected);
    // A value inherited through the chain counts as assigned too. With only Outer set, an attached
    // style answers true; in the last row both controllers have a value, but the detached style
    // answers false.
    EXPECT_EQ(Style->IsValueAssigned(cxEditStyleButtonStyle), c.own >= 0 || (c.attached && (c.inner >= 0 || c.outer >= 0)));
  }
}

TEST_F(EditStyleTest, AControllersStyleFollowsItsControllerButADirectStyleDoesNot) {
  Outer->Style()->SetPopupBorderStyle(epbsFrame3D);
  EXPECT_EQ(Inner->Style()->PopupBorderStyle(), epbsFrame3D);
  // The second constructor argument is what sets this style apart from the fixture's, which
  // inherits the values of its controller.
  TcxEditStyle direct(nullptr, true);
  direct.SetEditStyleController(Inner);
  // Inner yields epbsFrame3D through Outer at this point, yet the direct style attached to it
  // keeps the default and reports nothing assigned.
  EXPECT_EQ(direct.PopupBorderStyle(), epbsDefault);
  EXPECT_FALSE(direct.IsValueAssigned(cxEditStylePopupBorderStyle));
  // A value set on the direct style itself still takes effect.
  direct.SetPopupBorderStyle(epbsFlat);
  EXPECT_EQ(direct.PopupBorderStyle(), epbsFlat);
}

TEST_F(EditStyleTest, SettingMarksAssignedEvenAtTheDefaultAndNotifiesOnlyEffectiveChanges) {
  Style->SetButtonTransparency(ebtNone);
  // The value was already ebtNone by default; the new assigned flag alone makes this a change.
  // Setting it again alters neither value nor flag, so the count stays at 1.
  EXPECT_EQ(Changes, 1);
  // The set of assigned values is typed for the container style's values, so an edit style value
  // needs a cast to be looked up in it.
  EXPECT_TRUE(Style->AssignedValues().Contains(static_cast<TcxContainerStyleValue>(cxEditStyleButtonTransparency)));
  Style->SetButtonTransparency(ebtNone);
  EXPECT_EQ(Changes, 1);
  Style->SetButtonTransparency(ebtAlways);
  EXPECT_EQ(Changes, 2);
  Style->SetPopupCloseButton(true);
  // Unlike the transparency, setting the close button to the value it already has is not reported,
  // even the first time.
  EXPECT_EQ(Changes, 2);
  Style->SetPopupCloseButton(false);
  EXPECT_EQ(Changes, 3);
}

TEST_F(EditStyleTest, ValueNames) {
  // The edit style's names continue the numbering of the inherited ones: 7 is still a container
  // value and 8 is the first of its own.
  const std::pair<int, const char*> names[] = {{0, "BorderColor"}, {7, "TransparentBorder"}, {8, "ButtonStyle"},
                                               {9, "ButtonTransparency"}, {10, "PopupBorderStyle"}};
  EXPECT_EQ(Style->GetValueCount(), 11);
  for (auto [index, expected] : names) {
    std::string name;
    EXPECT_TRUE(Style->GetValueName(index, name)) << index;
    EXPECT_EQ(name, expected);
  }
  std::string name;
  // With 11 values the last valid index is 10, so 11 is refused and the string stays empty.
  EXPECT_FALSE(Style->GetValueName(11, name));
  EXPECT_TRUE(name.empty());
}

TEST_F(EditStyleTest, AssignCopiesValuesAndFlagsWithOneChange) {
  TcxEditStyle source(nullptr);
  source.SetButtonStyle(btsHotFlat);
  source.SetPopupBorderStyle(epbsFlat);
  source.SetPopupCloseButton(false);
  source.SetColor(clYellow);
  source.SetEditBorderStyle(ebsThick);
  Style->Assign(&source);
  // Five settings were made on the source, but Assign reports them as one change.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Style->ButtonStyle(), btsHotFlat);
  EXPECT_EQ(Style->PopupBorderStyle(), epbsFlat);
  EXPECT_FALSE(Style->PopupCloseButton());
  EXPECT_EQ(Style->GetStyleColor(), clYellow);
  EXPECT_EQ(Style->EditBorderStyle(), ebsThick);
  EXPECT_EQ(Style->AssignedValues(), source.AssignedValues());
  // The source never set its transparency, so the copy must not mark it as assigned either.
  EXPECT_FALSE(Style->IsValueAssigned(cxEditStyleButtonTransparency));
}

// Writes the two linked controllers as text, reads them into an empty root and compares values,
// flags and the link between them.
TEST_F(EditStyleTest, ControllersRoundTripThroughFormText) {
  Outer->Style()->SetButtonStyle(btsUltraFlat);
  Outer->Style()->SetButtonTransparency(ebtNone);
  Outer->Style()->SetEditBorderStyle(ebsFlat);
  Outer->Style()->SetColor(clInfoBk);
  Inner->Style()->SetPopupBorderStyle(epbsSingle);
  std::string text = WriteComponentText(Root.get());
  // The property is streamed as BorderStyle although its setter is called SetEditBorderStyle.
  EXPECT_NE(text.find("Style.BorderStyle = ebsFlat"), std::string::npos);
  // ebtNone is the default, but it was assigned explicitly and so has to be written; otherwise the
  // flag would be lost on reading.
  EXPECT_NE(text.find("Style.ButtonTransparency = ebtNone"), std::string::npos);
  EXPECT_NE(text.find("Style.StyleController = Outer"), std::string::npos);
  // Outer never assigned a popup border style, so no default for it may appear in the text.
  EXPECT_EQ(text.find("Style.PopupBorderStyle = epbsDefault"), std::string::npos);

  TEditTestRoot copy(nullptr);
  ReadComponentText(text, &copy);
  // Writing the copy again must give the same text, which catches a streamed property lost or
  // altered on the way in.
  EXPECT_EQ(WriteComponentText(&copy), text);
  auto* outer = static_cast<TcxEditStyleController*>(copy.FindComponent("Outer"));
  auto* inner = static_cast<TcxEditStyleController*>(copy.FindComponent("Inner"));
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->Style()->ButtonStyle(), btsUltraFlat);
  EXPECT_EQ(outer->Style()->EditBorderStyle(), ebsFlat);
  EXPECT_TRUE(outer->Style()->IsValueAssigned(cxEditStyleButtonTransparency));
  // The reference is resolved by name to the copy's own Outer, not to the fixture's controller.
  EXPECT_EQ(inner->Style()->EditStyleController(), outer);
  EXPECT_EQ(inner->Style()->PopupBorderStyle(), epbsSingle);

  // A style attached to the read controllers gets its button style from outer, by way of inner,
  // and its popup border from inner, so the copied chain works as well as its parts.
  TcxEditStyle editorStyle(nullptr);
  editorStyle.SetEditStyleController(inner);
  EXPECT_EQ(editorStyle.ButtonStyle(), btsUltraFlat);
  EXPECT_EQ(editorStyle.PopupBorderStyle(), epbsSingle);
}

} // namespace
