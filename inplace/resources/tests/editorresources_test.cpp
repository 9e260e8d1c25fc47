// The extended editors' shared resources after start-up and after shut-down.
#include "inplace/resources/editorresources.h"

#include <gtest/gtest.h>

#include "inplace/drawing/checkglyph.h"
#include "inplace/formats/datetext.h"
#include "inplace/styles/checkeditstyle.h"
#include "platform/classes/lists.h"
#include "platform/controls/screen.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/raises.h"

using namespace tarnel::inplace;

namespace {

// Checks the process-wide resources of the extended editors at both ends of their life: what
// start-up puts in each global, and what is left once shut-down has run. Neither test starts the
// library first, so the resources must already exist when a test begins. The second test shuts
// them down and initializes them again, so it ends in the state the first one expects and the two
// can run in either order.
TEST(EditorResources, StartUpFillsEveryGlobal) {
  EXPECT_NE(Screen->Cursors(crdxHandPoint), Screen->Cursors(crDefault)) << "the hand, not the arrow";
  EXPECT_EQ(dxInvalidDateText(), "Invalid Date");
  EXPECT_EQ(dxOneSecond, EncodeTime(0, 0, 1, 0));
  EXPECT_EQ(dxOneMinute, EncodeTime(0, 1, 0, 0));
  EXPECT_EQ(dxOneHour, EncodeTime(1, 0, 0, 0));
  EXPECT_EQ(dxMinTime, EncodeTime(0, 0, 0, 0));
  // The latest time is the last whole second of the day, with zero milliseconds.
  EXPECT_EQ(dxMaxTime, EncodeTime(23, 59, 59, 0));
  struct Row {
    int index;
    const char* caption;
    const char* hint;
  } rows[] = {{dxToolCommand::Cut, "Cu&t", "Cut"},
              {dxToolCommand::Load, "&Load...", "Load from file..."},
              {dxToolCommand::Save, "&Save To...", "Save to file..."},
              {dxToolCommand::Custom, "", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    EXPECT_EQ(dxToolCommandText(r.index).Caption, r.caption);
    EXPECT_EQ(dxToolCommandText(r.index).Hint, r.hint);
  }
  ASSERT_TRUE(dxMenuToolImages());
  EXPECT_EQ(dxMenuToolImages()->Count(), 6);
  EXPECT_EQ(dxMenuToolImages()->Width(), 16);
  ASSERT_TRUE(dxBlobImages());
  EXPECT_EQ(dxBlobImages()->Count(), 8);
  EXPECT_TRUE(dxSharedCanvas());
  EXPECT_EQ(dxBlobPanelCaption(dxBlobPanelButton::Close), "&Close");
  EXPECT_TRUE(dxCheckEditStyleController());
  EXPECT_EQ(dxDateKeywordText(dxDateKeyword::Now), "NOW");
  EXPECT_GT(dxDefaultCheckSize().cx, 0);
  // Start-up makes no popup list; the pointer stays null until something assigns one.
  EXPECT_EQ(dxPopupFormList(), nullptr);
  // Command texts accept 0 to 6 and glyph names 0 to 5, so 7 and 6 are the first indexes refused.
  EXPECT_RAISES(ERangeError, dxToolCommandText(7), "tool command 7 is out of range 0..6");
  EXPECT_RAISES(ERangeError, dxToolGlyphName(6), "tool glyph 6 is out of range 0..5");
}

TEST(EditorResources, ShutDownReleasesThemAndStartUpMakesThemAgain) {
  // The accessor returns a reference, so the test can plant a list and see that shut-down clears
  // the pointer.
  dxPopupFormList() = new TList;
  dxFinalizeEditorResources();
  // An index with no cursor registered gives the default cursor, so equality here means the hand
  // was removed.
  EXPECT_EQ(Screen->Cursors(crdxHandPoint), Screen->Cursors(crDefault)) << "the hand is gone";
  EXPECT_EQ(dxMenuToolImages(), nullptr);
  EXPECT_EQ(dxBlobImages(), nullptr);
  EXPECT_EQ(dxSharedCanvas(), nullptr);
  EXPECT_EQ(dxCheckEditStyleController(), nullptr);
  EXPECT_EQ(dxPopupFormList(), nullptr);
  EXPECT_EQ(dxInvalidDateText(), "");
  dxInitializeEditorResources();
  EXPECT_EQ(dxMenuToolImages()->Count(), 6);
  EXPECT_NE(Screen->Cursors(crdxHandPoint), Screen->Cursors(crDefault));
}

} // namespace
