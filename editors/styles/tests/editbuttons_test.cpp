// Edit buttons: the default button rule, change reports and streaming.
#include "editors/styles/editbuttons.h"

#include <gtest/gtest.h>

#include "editors/properties/tests/edittesting.h"
#include "platform/graphics/bitmap.h"

using namespace tarnel::editors;

namespace {

// Buttons of properties owned by a component whose state the test sets.
class EditButtonsTest : public ::testing::Test {
protected:
  // The table test also calls this by hand for each row, so a row starts with a new owner, new
  // properties and a count of zero.
  void SetUp() override {
    Owner = std::make_unique<TEditTestRoot>(nullptr);
    Props = std::make_unique<TTestEditProperties>(Owner.get());
    Changes = 0;
    // Count the collection's reports, then pass them on to the properties.
    Props->Buttons()->OnChange = [this, toProperties = Props->Buttons()->OnChange](TObject* sender) {
      // The report has to name the collection, not the button that changed.
      EXPECT_EQ(sender, Props->Buttons());
      ++Changes;
      // The handler installed earlier runs only through this call; without it the properties would
      // no longer hear of changes.
      toProperties(sender);
    };
  }
  TcxEditButtons* Buttons() { return Props->Buttons(); }
  std::unique_ptr<TEditTestRoot> Owner;
  std::unique_ptr<TTestEditProperties> Props;
  int Changes = 0;
};

// Default is decided inside Add, from the owner's state and the number of buttons already there.
// Only the first button of a component being designed, and not being loaded, gets it.
TEST_F(EditButtonsTest, FirstButtonAddedAtDesignTimeBecomesDefault) {
  struct Case {
    const char* name;
    bool designing;
    bool loading;
    int buttonsBefore;
    bool expected;
  };
  const Case cases[] = {
      {"first button at design time", true, false, 0, true},
      {"first button while loading", true, true, 0, false},
      {"first button at run time", false, false, 0, false},
      {"second button at design time", true, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // These buttons are added before the flags are set, so the last row has an earlier button that
    // was not added at design time.
    for (int i = 0; i < c.buttonsBefore; ++i) Buttons()->Add();
    Owner->SetComponentStateFlag(csDesigning, c.designing);
    Owner->SetComponentStateFlag(csLoading, c.loading);
    TcxEditButton* button = Buttons()->Add();
    EXPECT_EQ(button->Default(), c.expected);
    EXPECT_EQ(button->Kind(), bkDown);
    EXPECT_TRUE(button->Visible());
    // Both flags are cleared before the next SetUp, or the end of the test, destroys this owner.
    Owner->SetComponentStateFlag(csDesigning, false);
    Owner->SetComponentStateFlag(csLoading, false);
  }
}

TEST_F(EditButtonsTest, OnlyOneDefaultButton) {
  for (int i = 0; i < 3; ++i) Buttons()->Add();
  Buttons()->Items(0)->SetDefault(true);
  // Making button 1 the default has to take the mark from button 0.
  Buttons()->Items(1)->SetDefault(true);
  EXPECT_FALSE(Buttons()->Items(0)->Default());
  EXPECT_TRUE(Buttons()->Items(1)->Default());
  EXPECT_FALSE(Buttons()->Items(2)->Default());
  Buttons()->Items(2)->SetDefault(false);  // clears only itself
  EXPECT_TRUE(Buttons()->Items(1)->Default());
}

TEST_F(EditButtonsTest, EveryEffectiveChangeIsReportedAndReachesTheProperties) {
  int propertiesChanges = 0;
  Props->SetOnPropertiesChanged([&](TObject*) { ++propertiesChanges; });
  TcxEditButton* button = Buttons()->Add();
  // Both counts restart here so that a report from Add is not mixed with those of the setters.
  Changes = 0;
  propertiesChanges = 0;
  button->SetKind(bkGlyph);
  // Repeating the same kind changes nothing, so the five setter calls give four reports.
  button->SetKind(bkGlyph);
  button->SetWidth(20);
  button->SetVisible(false);
  button->SetLeftAlignment(true);
  EXPECT_EQ(Changes, 4);
  EXPECT_EQ(propertiesChanges, 4);
  EXPECT_EQ(Buttons()->VisibleCount(), 0);

  Changes = 0;
  button->Glyph()->SetSize(8, 8);  // a change of the picture is one of the button
  // The number of reports from one resize is left open; at least one must arrive.
  EXPECT_GE(Changes, 1);
  EXPECT_TRUE(button->HasGlyph());
  Changes = 0;
  button->SetGlyph(nullptr);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(button->HasGlyph());
}

TEST_F(EditButtonsTest, AssignCopiesEverySettingInOneUpdate) {
  // The source reports to its own collection, so setting it up leaves Changes alone.
  TTestEditProperties source(nullptr);
  TcxEditButton* from = source.Buttons()->Add();
  from->SetKind(bkEllipsis);
  from->SetWidth(17);
  from->SetVisible(false);
  from->SetLeftAlignment(true);
  from->SetDefault(true);
  from->Glyph()->SetSize(4, 3);
  TcxEditButton* to = Buttons()->Add();
  Changes = 0;
  to->Assign(from);
  // Six settings are copied, yet the collection reports once.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(to->Kind(), bkEllipsis);
  EXPECT_EQ(to->Width(), 17);
  EXPECT_FALSE(to->Visible());
  EXPECT_TRUE(to->LeftAlignment());
  EXPECT_TRUE(to->Default());
  ASSERT_TRUE(to->HasGlyph());
  EXPECT_EQ(to->Glyph()->Width(), 4);
  EXPECT_EQ(to->Glyph()->Height(), 3);
}

} // namespace
