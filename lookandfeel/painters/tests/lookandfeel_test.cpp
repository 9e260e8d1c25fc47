// The look-and-feel tree, the controller and painter selection.
#include "lookandfeel/painters/lookandfeel.h"

#include <gtest/gtest.h>

#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/painters/themedpainter.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;

namespace {

// Counts the change notifications of one look-and-feel.
struct TChangeLog {
  // The handler captures this, so the log must stay at one address and still exist whenever the
  // look-and-feel notifies. It also takes the OnChanged slot, so a second log on the same object
  // would silence the first.
  explicit TChangeLog(TcxLookAndFeel& lf) {
    lf.OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues values) { Changes.push_back(values); };
  }
  std::vector<TcxLookAndFeelValues> Changes;
};

// Restores the root's settings after a test changed them.
struct TRootGuard {
  // A guard declared first in a test is destroyed last, so the root is reset after the
  // look-and-feels and controllers of that test are gone.
  ~TRootGuard() { cxGetRootLookAndFeel()->Reset(); }
};

} // namespace

TEST(LookAndFeelTest, ANewObjectFollowsTheRootDefaults) {
  TcxLookAndFeel lf(nullptr);
  EXPECT_EQ(lf.Kind(), lfUltraFlat);
  EXPECT_FALSE(lf.NativeStyle());
  EXPECT_EQ(lf.GetPainter(), &TcxUltraFlatLookAndFeelPainter::StaticClass());
  EXPECT_EQ(lf.GetEffectiveMaster(), cxGetRootLookAndFeel());
}

TEST(LookAndFeelTest, PainterFollowsKindAndNativeStyle) {
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    TcxCustomLookAndFeelPainterClass painter;
  } cases[] = {
      {"flat", lfFlat, &TcxFlatLookAndFeelPainter::StaticClass()},
      {"standard", lfStandard, &TcxStandardLookAndFeelPainter::StaticClass()},
      {"ultra-flat", lfUltraFlat, &TcxUltraFlatLookAndFeelPainter::StaticClass()},
  };
  TFakeThemeLibrary themesOff(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxLookAndFeel lf(nullptr);
    lf.SetKind(c.kind);
    EXPECT_EQ(lf.GetPainter(), c.painter);
    EXPECT_EQ(lf.GetPainter()->GetPainterStyle(), static_cast<int>(c.kind));
    lf.SetNativeStyle(true);  // themes are off
    EXPECT_EQ(lf.GetPainter(), c.painter);
  }
}

TEST(LookAndFeelTest, NativeStyleChoosesTheThemedPainterOnceThemesComeOn) {
  // Only the button theme is listed, which is why the header request near the end still gets the
  // ultra-flat painter although themes are on by then.
  TFakeThemeLibrary themes(false, {L"Button"});
  TcxLookAndFeel lf(nullptr);
  lf.SetNativeStyle(true);
  EXPECT_EQ(lf.GetPainter(), &TcxUltraFlatLookAndFeelPainter::StaticClass());
  TChangeLog log(lf);
  themes.Active = true;
  // The fake's flag is raised first and the theme manager restarted after it, so that the restart
  // sees themes active.
  RestartThemeManager();
  EXPECT_EQ(lf.GetPainter(), &TcxWinXPLookAndFeelPainter::StaticClass());
  EXPECT_TRUE(lf.GetPainter()->IsNativePainter());
  EXPECT_EQ(lf.GetPainterForTheme({tckHeader}), &TcxUltraFlatLookAndFeelPainter::StaticClass());
  EXPECT_TRUE(log.Changes.empty());  // the look-and-feel itself did not change
}

TEST(LookAndFeelTest, RootChangesReachFollowersThatDoNotAssignTheValue) {
  TRootGuard restore;
  TcxLookAndFeel follower(nullptr), assigned(nullptr);
  assigned.SetKind(lfFlat);
  TChangeLog followerLog(follower), assignedLog(assigned);
  // Declared after the logs, so it is destroyed before them. That matters because freeing the last
  // controller resets the root, which notifies the followers while their logs must still exist.
  TcxLookAndFeelController controller(nullptr);
  controller.SetKind(lfStandard);
  EXPECT_EQ(follower.Kind(), lfStandard);
  EXPECT_EQ(assigned.Kind(), lfFlat);
  ASSERT_EQ(followerLog.Changes.size(), 1u);
  EXPECT_EQ(followerLog.Changes[0], TcxLookAndFeelValues{lfvKind});
  EXPECT_TRUE(assignedLog.Changes.empty());
  controller.SetNativeStyle(true);
  // The assigned Kind shielded this object from the first root change, but its NativeStyle still
  // follows the root, so it now has one entry against the follower's two.
  ASSERT_EQ(assignedLog.Changes.size(), 1u);
  EXPECT_EQ(assignedLog.Changes[0], TcxLookAndFeelValues{lfvNativeStyle});
  EXPECT_EQ(followerLog.Changes.size(), 2u);  // once per change
}

TEST(LookAndFeelTest, FreeingTheLastControllerResetsTheRoot) {
  TRootGuard restore;
  TcxLookAndFeel follower(nullptr);
  auto first = std::make_unique<TcxLookAndFeelController>(nullptr);
  auto second = std::make_unique<TcxLookAndFeelController>(nullptr);
  EXPECT_EQ(cxLookAndFeelControllerCount(), 2);
  first->SetKind(lfFlat);
  first->SetNativeStyle(true);
  first.reset();
  EXPECT_EQ(follower.Kind(), lfFlat);  // one controller still holds the settings
  // Attached only now, so the two earlier root changes are not counted. Resetting both values must
  // then arrive as a single notification naming both.
  TChangeLog log(follower);
  second.reset();
  EXPECT_EQ(cxLookAndFeelControllerCount(), 0);
  EXPECT_EQ(follower.Kind(), lfUltraFlat);
  EXPECT_FALSE(follower.NativeStyle());
  ASSERT_EQ(log.Changes.size(), 1u);
  EXPECT_EQ(log.Changes[0], (TcxLookAndFeelValues{lfvKind, lfvNativeStyle}));
}

TEST(LookAndFeelTest, ControllersListenOnlyToTheRoot) {
  TcxLookAndFeel lf(nullptr);
  TcxLookAndFeelController controller(nullptr);
  int before = lf.ListenerCount();
  lf.AddListener(&controller);
  EXPECT_EQ(lf.ListenerCount(), before);
  lf.AddListener(nullptr);
  EXPECT_EQ(lf.ListenerCount(), before);
}

TEST(LookAndFeelTest, AListenerLeavingDuringNotificationSkipsNobody) {
  TcxLookAndFeel master(nullptr);
  TcxLookAndFeel a(nullptr), b(nullptr), c(nullptr);
  a.SetMasterLookAndFeel(&master);
  b.SetMasterLookAndFeel(&master);
  c.SetMasterLookAndFeel(&master);
  TChangeLog cLog(c);
  // The first follower removes itself from the master's listeners in the middle of the
  // notification. A plain walk by index would then move b into its place and pass over it.
  a.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues) { a.SetMasterLookAndFeel(nullptr); };
  master.SetKind(lfStandard);
  EXPECT_EQ(b.Kind(), lfStandard);
  EXPECT_EQ(c.Kind(), lfStandard);
  EXPECT_EQ(cLog.Changes.size(), 1u);
}

TEST(LookAndFeelTest, MastersLinkAndUnlink) {
  TcxLookAndFeel master(nullptr), follower(nullptr);
  master.SetKind(lfFlat);
  TChangeLog log(follower);
  // Linking changes the shown kind from the root's ultra-flat to flat, so it notifies even though
  // no value was assigned to the follower.
  follower.SetMasterLookAndFeel(&master);
  EXPECT_EQ(follower.Kind(), lfFlat);
  EXPECT_EQ(log.Changes.size(), 1u);
  follower.SetMasterLookAndFeel(&follower);  // itself: nothing
  follower.SetMasterLookAndFeel(&master);    // the current master: nothing
  EXPECT_EQ(log.Changes.size(), 1u);
  cxGetRootLookAndFeel()->SetMasterLookAndFeel(&master);  // the root follows nobody
  EXPECT_EQ(cxGetRootLookAndFeel()->MasterLookAndFeel(), nullptr);
  {
    // Goes out of scope while the follower is still linked to it, so its destruction has to unlink
    // the follower, or the checks below would read a dead master.
    TcxLookAndFeel temporary(nullptr);
    temporary.SetKind(lfStandard);
    follower.SetMasterLookAndFeel(&temporary);
    EXPECT_EQ(follower.Kind(), lfStandard);
  }
  // A follower of a freed master goes back to the root.
  EXPECT_EQ(follower.MasterLookAndFeel(), nullptr);
  EXPECT_EQ(follower.Kind(), lfUltraFlat);
}

TEST(LookAndFeelTest, AssigningTheShownValueMarksItWithoutNotification) {
  TRootGuard restore;
  TcxLookAndFeel lf(nullptr);
  TChangeLog log(lf);
  // The root already shows ultra-flat, so nothing visible changes, yet the value is now the
  // object's own and hides the root's later switch to standard. Reset drops it, which does change
  // the shown kind and so notifies once.
  lf.SetKind(lfUltraFlat);
  EXPECT_TRUE(lf.AssignedValues().Contains(lfvKind));
  EXPECT_TRUE(log.Changes.empty());
  cxGetRootLookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(lf.Kind(), lfUltraFlat);
  EXPECT_TRUE(log.Changes.empty());
  lf.Reset();
  EXPECT_EQ(lf.Kind(), lfStandard);
  EXPECT_EQ(log.Changes.size(), 1u);
}

TEST(LookAndFeelTest, AssignCopiesSettingsAndRefusesOtherClasses) {
  TcxLookAndFeel master(nullptr), source(nullptr), target(nullptr);
  master.SetNativeStyle(true);
  source.SetMasterLookAndFeel(&master);
  source.SetKind(lfFlat);
  target.Assign(&source);
  EXPECT_EQ(target.Kind(), lfFlat);
  // Native style comes through the copied master, not as a value of the target: AssignedValues
  // holds only the kind.
  EXPECT_TRUE(target.NativeStyle());
  EXPECT_EQ(target.MasterLookAndFeel(), &master);
  EXPECT_EQ(target.AssignedValues(), TcxLookAndFeelValues{lfvKind});
  TcxLookAndFeelController controller(nullptr);
  EXPECT_THROW(target.Assign(&controller), EConvertError);
}

TEST(LookAndFeelTest, PublishedValuesAreStoredOnlyWhenAssigned) {
  TcxLookAndFeel lf(nullptr);
  const TPropInfo* kind = GetPropInfo(&lf, "Kind");
  const TPropInfo* native = GetPropInfo(&lf, "NativeStyle");
  EXPECT_FALSE(kind->IsStored(&lf));
  EXPECT_FALSE(native->IsStored(&lf));
  // Writing by property name must mark the value as assigned just as SetKind does, because that
  // mark decides whether it is stored.
  SetEnumProp(&lf, "Kind", "lfStandard");
  EXPECT_TRUE(kind->IsStored(&lf));
  EXPECT_EQ(GetSetProp(&lf, "AssignedValues"), "lfvKind");
  TcxLookAndFeelController controller(nullptr);
  EXPECT_TRUE(GetPropInfo(&controller, "Kind")->IsDefaultValue(&controller));
}
