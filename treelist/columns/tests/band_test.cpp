// Bands and the band collection: defaults, widths, fixed bands kept at the
// edges, assignment and the visible band maps.
#include "treelist/columns/band.h"

#include <gtest/gtest.h>

#include "platform/rtl/typinfo.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

TEST(TreeListBand, StartsWithThePublishedDefaults) {
  TdxTreeListBands bands(nullptr);
  TdxTreeListBand* b = bands.Add();
  EXPECT_EQ(b->Alignment(), taCenter);
  EXPECT_EQ(b->Fixed(), bfNone);
  EXPECT_EQ(b->MinWidth(), 30);
  EXPECT_EQ(b->Width(), 250);
  EXPECT_TRUE(b->Sizing() && b->Visible());
  EXPECT_FALSE(b->DisableCustomizing() || b->DisableDragging || b->OnlyOwnColumns);
  // Constructed values equal the published defaults: nothing to store.
  int checked = 0;
  for (const TPropInfo* info : TdxTreeListBand::StaticClass().Properties()) {
    if (!info->Default) continue;
    SCOPED_TRACE(info->Name);
    EXPECT_EQ(info->GetOrd(b), *info->Default);
    ++checked;
  }
  // The exact count keeps the loop honest. Were the defaults dropped from the property table,
  // every iteration would be skipped and the test would pass without checking anything; a property
  // that gains or loses a default has to be counted here too.
  EXPECT_EQ(checked, 7);
}

TEST(TreeListBand, WidthsStayAtOrAboveTheMinimum) {
  TdxTreeListBands bands(nullptr);
  TdxTreeListBand* b = bands.Add();
  struct TCase {
    const char* name;
    int minWidth;
    int width;
    int expectedMin;
    int expectedWidth;
  };
  const TCase cases[] = {
      {"a width below the minimum stores the minimum", 30, 10, 30, 30},
      {"a negative minimum is 0", -5, 0, 0, 0},
      {"a raised minimum raises the width", 120, 100, 120, 120},
      {"an ordinary width", 30, 180, 30, 180},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one band, so the minimum of the case before is lowered to 0 first; otherwise
    // it would still limit the new width. The width is then set twice, once before the minimum and
    // once after it. In the first case 10 is stored, the minimum of 30 raises it to 30, and
    // setting 10 again stores 30.
    b->SetMinWidth(0);
    b->SetWidth(c.width);
    b->SetMinWidth(c.minWidth);
    b->SetWidth(c.width);
    EXPECT_EQ(b->MinWidth(), c.expectedMin);
    EXPECT_EQ(b->Width(), c.expectedWidth);
  }
}

// Gives the bands in collection order, each caption followed by "<" when fixed left or ">" when
// fixed right, so that one comparison checks both the order and which bands are fixed.
std::vector<std::string> Captions(const TdxTreeListBands& bands) {
  std::vector<std::string> result;
  for (int i = 0; i < bands.Count(); ++i) {
    const TdxTreeListBand* b = bands.Items(i);
    result.push_back(b->Caption() + (b->Fixed() == bfLeft ? "<" : b->Fixed() == bfRight ? ">" : ""));
  }
  return result;
}

TEST(TreeListBand, FixedBandsKeepToTheirEdges) {
  TdxTreeListBands bands(nullptr);
  for (const char* caption : {"a", "b", "c", "d"}) bands.Add()->SetCaption(caption);
  // The indexes below are positions at the moment of the call, not the order of creation. Items(2)
  // is "c" here, Items(3) in the next step is "d", and after that Items(1) is "c" again, now no
  // longer fixed left.
  bands.Items(2)->SetFixed(bfLeft);
  EXPECT_EQ(Captions(bands), (std::vector<std::string>{"c<", "a", "b", "d"})) << "a left band moves first";
  bands.Items(3)->SetFixed(bfLeft);
  EXPECT_EQ(Captions(bands), (std::vector<std::string>{"d<", "c", "a", "b"})) << "one left band at a time";
  bands.Items(1)->SetFixed(bfRight);
  EXPECT_EQ(Captions(bands), (std::vector<std::string>{"d<", "a", "b", "c>"}));
  // "a" asks for position 3, which the right band "c" holds. "c" has to stay last, so "a" ends at
  // 2 and "b" moves down to 1.
  bands.Items(1)->SetIndex(3);
  EXPECT_EQ(Captions(bands), (std::vector<std::string>{"d<", "b", "a", "c>"})) << "clamped past the fixed band";
  bands.Items(0)->SetIndex(2);
  EXPECT_EQ(bands.Items(0)->Caption(), "d") << "a fixed band does not move";
  bands.Add()->SetCaption("e");
  EXPECT_EQ(Captions(bands), (std::vector<std::string>{"d<", "b", "a", "e", "c>"}))
      << "a band added after the right band sends it back to the edge";
  // "c" is at 4 since "e" was added. Once hidden it loses its place as the right band, and the
  // request to fix it again below is ignored without an error.
  bands.Items(4)->SetVisible(false);
  EXPECT_EQ(bands.Items(4)->Fixed(), bfNone) << "hiding a fixed band unfixes it";
  bands.Items(4)->SetFixed(bfRight);
  EXPECT_EQ(bands.Items(4)->Fixed(), bfNone) << "a hidden band cannot be fixed";
}

// With band 1 of four hidden, the visible positions 0, 1 and 2 stand for bands 0, 2 and 3. Each
// visible band is looked up in both directions, so the two maps must be inverses of each other.
TEST(TreeListBand, VisibleBandMaps) {
  TdxTreeListBands bands(nullptr);
  for (int i = 0; i < 4; ++i) bands.Add();
  bands.Items(1)->SetVisible(false);
  EXPECT_EQ(bands.VisibleCount(), 3);
  struct TCase {
    int band;
    int visible;
  };
  for (TCase c : {TCase{0, 0}, TCase{1, -1}, TCase{2, 1}, TCase{3, 2}}) {
    SCOPED_TRACE(c.band);
    EXPECT_EQ(bands.GetVisibleIndex(c.band), c.visible);
    if (c.visible >= 0) {
      EXPECT_EQ(bands.GetAbsoluteIndex(c.visible), c.band);
      EXPECT_EQ(bands.VisibleItems(c.visible), bands.Items(c.band));
    }
  }
  // Position 3 is one past the last visible band although a band of index 3 exists, so a lookup
  // that confused the two numberings would be caught here.
  EXPECT_EQ(bands.GetAbsoluteIndex(3), -1);
  EXPECT_EQ(bands.GetVisibleIndex(9), -1);
  EXPECT_EQ(bands.VisibleItems(-1), nullptr);
}

TEST(TreeListBand, AssignAndRestoreDefaults) {
  TdxTreeListBands bands(nullptr);
  TdxTreeListBand* source = bands.Add();
  TdxTreeListBand* target = bands.Add();
  // Each value set here differs from its default, so a setting that Assign failed to copy would
  // show up in the target as the default.
  source->SetCaption("S");
  source->SetAlignment(taRightJustify);
  source->SetMinWidth(50);
  source->SetWidth(90);
  source->SetSizing(false);
  source->OnlyOwnColumns = true;
  source->SetDisableCustomizing(true);
  source->DisableDragging = true;
  target->Assign(source);
  EXPECT_EQ(target->Caption(), "S");
  EXPECT_EQ(target->Alignment(), taRightJustify);
  EXPECT_EQ(target->MinWidth(), 50);
  EXPECT_EQ(target->Width(), 90);
  EXPECT_FALSE(target->Sizing());
  EXPECT_TRUE(target->OnlyOwnColumns);
  EXPECT_FALSE(target->DisableCustomizing()) << "not copied";
  EXPECT_FALSE(target->DisableDragging) << "not copied";
  // Hidden only after the assignment, so the target is not affected. RestoreDefaults must leave
  // the band hidden while its width goes from 90 back to 250 and its minimum from 50 back to 30.
  source->SetVisible(false);
  source->RestoreDefaults();
  EXPECT_EQ(source->Caption(), "S") << "kept";
  EXPECT_FALSE(source->Visible()) << "kept";
  EXPECT_TRUE(source->DisableCustomizing()) << "kept";
  EXPECT_EQ(source->Alignment(), taCenter);
  EXPECT_EQ(source->Width(), 250);
  EXPECT_EQ(source->MinWidth(), 30);
  EXPECT_TRUE(source->Sizing());
}

TEST(TreeListBand, AChangeRelaysTheControlOut) {
  class TCountingTreeList : public TModelTreeList {
  public:
    using TModelTreeList::TModelTreeList;
    void DoLayoutRebuilt() override { ++Rebuilt; }
    int Rebuilt = 0;
  };
  TTreeListOn<TCountingTreeList> f;
  TCountingTreeList* t = f.Tree;
  // Declared after the fixture and therefore destroyed before it, so the bands go before the
  // fixture that supplies their owner.
  TdxTreeListBands bands(t);
  EXPECT_EQ(bands.OwnerControl(), t);
  TdxTreeListBand* b = bands.Add();
  // Adding a band may rebuild the layout more than once, so the count reached is taken as the base
  // and only the steps from here on are checked exactly.
  const int afterAdd = t->Rebuilt;
  EXPECT_GT(afterAdd, 0);
  b->SetWidth(300);
  EXPECT_EQ(t->Rebuilt, afterAdd + 1);
  b->SetWidth(300);
  EXPECT_EQ(t->Rebuilt, afterAdd + 1) << "an equal value changes nothing";
}

} // namespace
