// Style controllers: defaults, change notices, update brackets and Assign.
#include "inplace/styles/stylecontroller.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fakeedit.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::inplace;

namespace {

TEST(EditStyleController, StartsWithThePublishedDefaults) {
  TdxEditStyleController c(nullptr);
  EXPECT_EQ(c.BorderColor(), clWindowFrame);
  EXPECT_EQ(c.BorderStyle(), xbs3D);
  EXPECT_EQ(c.ButtonStyle(), btsDefault);
  EXPECT_EQ(c.ButtonTransparence(), ebtNone);
  EXPECT_EQ(c.Edges(), dxAllEditEdges);
  EXPECT_FALSE(c.HotTrack());
  EXPECT_FALSE(c.Shadow());
  // Constructed values equal the published defaults: nothing to store.
  for (const char* name : {"BorderColor", "BorderStyle", "ButtonStyle", "ButtonTransparence", "Edges", "HotTrack",
                           "Shadow"}) {
    SCOPED_TRACE(name);
    const TPropInfo* info = GetPropInfo(&c, name);
    // This has to be an assertion that ends the test, because the next line dereferences the
    // optional.
    ASSERT_TRUE(info->Default.has_value());
    // Reading the property as an ordinal lets one comparison serve the colour, the enumerations,
    // the edge set and the flags alike.
    EXPECT_EQ(GetOrdProp(&c, name), *info->Default);
  }
}

TEST(EditStyleController, EachChangeNotifiesEveryLinkInOrderAndEqualValuesNone) {
  TdxEditStyleController c(nullptr);
  TFakeEdit a, b;
  c.AddLink(&a);
  c.AddLink(&b);
  std::vector<TObject*> told;
  // NotifyLink fires this once for each link, so told records both who was notified and in what
  // order.
  c.OnStyleChanged = [&](TObject* sender, TObject* link) {
    EXPECT_EQ(sender, &c);
    told.push_back(link);
  };
  // The rows share one controller and depend on their order: a "same" row repeats a value that an
  // earlier row has set. The notices column counts rounds, and each round reaches both links.
  struct Case {
    const char* name;
    std::function<void()> change;
    int notices;
  } cases[] = {
      {"border colour", [&] { c.SetBorderColor(clRed); }, 1},
      {"same border colour", [&] { c.SetBorderColor(clRed); }, 0},
      {"border style", [&] { c.SetBorderStyle(xbsFlat); }, 1},
      {"button style", [&] { c.SetButtonStyle(btsHotFlat); }, 1},
      {"transparence", [&] { c.SetButtonTransparence(ebtAlways); }, 1},
      {"edges", [&] { c.SetEdges(TdxEditEdges{edgTop}); }, 1},
      {"hot track", [&] { c.SetHotTrack(true); }, 1},
      {"shadow", [&] { c.SetShadow(true); }, 1},
      {"same shadow", [&] { c.SetShadow(true); }, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    told.clear();
    // Layouts adds up over the rows, so only the difference counts: the first row takes it from 0
    // to 1, the second leaves it at 1 and the third makes it 2.
    int layoutsA = a.Layouts;
    cs.change();
    EXPECT_EQ(a.Layouts - layoutsA, cs.notices);
    EXPECT_EQ(told, cs.notices ? (std::vector<TObject*>{&a, &b}) : std::vector<TObject*>{});
  }
}

TEST(EditStyleController, AnUpdateBracketNotifiesOnce) {
  TdxEditStyleController c(nullptr);
  TFakeEdit a;
  c.AddLink(&a);
  // Inside the bracket the setters still store their values at once; only the notice waits. Three
  // changes therefore give no layout before EndUpdate and a single one after it.
  c.BeginUpdate();
  c.SetBorderStyle(xbsNone);
  c.SetShadow(true);
  c.SetHotTrack(true);
  EXPECT_EQ(a.Layouts, 0);
  c.EndUpdate();
  EXPECT_EQ(a.Layouts, 1);

  // Three values differ from the defaults at this point, yet the total goes only from 1 to 2.
  c.RestoreDefaults();
  EXPECT_EQ(a.Layouts, 2) << "RestoreDefaults is one bracket";
  EXPECT_EQ(c.BorderStyle(), xbs3D);
  EXPECT_FALSE(c.Shadow());
}

TEST(EditStyleController, AssignCopiesTheSevenValuesWithOneNotice) {
  // Every value given to the source differs from the published default the target starts with, so
  // a value that Assign left out would show up below.
  TdxEditStyleController source(nullptr), target(nullptr);
  source.SetBorderColor(clLime);
  source.SetBorderStyle(xbsSingle);
  source.SetButtonStyle(btsSimple);
  source.SetButtonTransparence(ebtHideInactive);
  source.SetEdges(TdxEditEdges{edgLeft, edgRight});
  source.SetHotTrack(true);
  source.SetShadow(true);
  TFakeEdit a;
  // The editor is linked to the target alone, so the one layout counted comes from Assign and not
  // from the source's setters.
  target.AddLink(&a);
  target.Assign(&source);
  EXPECT_EQ(a.Layouts, 1);
  EXPECT_EQ(target.BorderColor(), clLime);
  EXPECT_EQ(target.BorderStyle(), xbsSingle);
  EXPECT_EQ(target.ButtonStyle(), btsSimple);
  EXPECT_EQ(target.ButtonTransparence(), ebtHideInactive);
  EXPECT_EQ(target.Edges(), (TdxEditEdges{edgLeft, edgRight}));
  EXPECT_TRUE(target.HotTrack());
  EXPECT_TRUE(target.Shadow());
}

TEST(EditStyleController, ALinkRemovedWhileNotifyingEndsTheRoundSafely) {
  TdxEditStyleController c(nullptr);
  TFakeEdit a, b, d;
  c.AddLink(&a);
  c.AddLink(&b);
  c.AddLink(&d);
  // The last link is removed while the first is being told, so the list shrinks from three to two
  // in the middle of the round. The second link must still get its notice, and the removed one
  // must get none.
  c.OnStyleChanged = [&](TObject*, TObject* link) {
    if (link == &a) c.RemoveLink(&d);
  };
  c.SetShadow(true);
  EXPECT_EQ(a.Layouts, 1);
  EXPECT_EQ(b.Layouts, 1);
  EXPECT_EQ(d.Layouts, 0);
  EXPECT_EQ(c.LinkCount(), 2);
}

} // namespace
