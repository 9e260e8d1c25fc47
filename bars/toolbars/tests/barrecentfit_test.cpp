// A docked one-line bar too short for its items: under the recent-items
// rule the least recently used ones hide first, otherwise the trailing
// ones; the size the bar asks for a length; the controls stay the same
// objects whichever items show.
#include <gtest/gtest.h>

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/toolbars/tests/freedock.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A form with one bar of captioned buttons (of different widths) in a dock
// whose length the test sets.
struct TFitForm {
  std::vector<int> Lengths;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  TdxBarDockControl* Dock = nullptr;
  TdxBar* Bar = nullptr;
  // Each item's length along the bar, measured with room for all.

  TFitForm(TdxBarManagerStyle style, int count, bool useRecent = true) {
    Form->SetBounds(0, 0, 900, 300);
    Manager->SetStyle(style);
    Bar = Manager->Bars()->Add();
    Bar->SetUseRecentItems(useRecent);
    Dock = DockInFreeSite(Form.get(), Bar, 880);
    Bar->SetVisible(true);
    for (int i = 0; i < count; ++i) {
      auto* b = new TdxBarButton(Form.get());
      b->SetBarManager(Manager);
      b->SetCaption(std::string(1, static_cast<char>('A' + i)) + std::string(static_cast<size_t>(i % 3), 'x'));
      Bar->ItemLinks()->Add(b)->SetBeginGroup(i == 3);
    }
    Form->Show();
    PumpMessages();
    for (int i = 0; i < Control()->ItemControlCount(); ++i) Lengths.push_back(Control()->ItemControls(i)->Bounds().Width());
  }
  TdxBarControl* Control() const { return Bar->Control(); }
  TdxBarItemLinks* Links() const { return Bar->ItemLinks(); }
  // Most recently used first.
  void SetRecentOrder(const std::vector<int>& order) {
    for (int r = static_cast<int>(order.size()) - 1; r >= 0; --r) Links()->Items(order[r])->SetRecentIndex(0);
  }
  // The dock's length for these items in one line beside the border and
  // the mark (the separator before item 3 counts when it is not first).
  int LengthFor(std::vector<int> items) const {
    std::sort(items.begin(), items.end());
    int used = Control()->Width() - Control()->ClientWidth() + TdxBarItemControlPainterMeta::MarkSize;
    for (size_t k = 0; k < items.size(); ++k)
      used += Lengths[static_cast<size_t>(items[k])] +
              (k > 0 && items[k] == 3 ? Control()->Painter()->GetSeparatorSize() : 0);
    return used;
  }
  void SetDockLength(int length) { SetFreeSiteLength(Dock, length); }
  // The links of the controls the bar places, in bar order.
  std::vector<int> Placed() const {
    std::vector<int> placed;
    for (int i = 0; i < Control()->ItemControlCount(); ++i)
      if (TdxBarControl::IsPlaced(Control()->ItemControls(i))) placed.push_back(Control()->ItemControls(i)->ItemLink()->Index());
    return placed;
  }
};

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}
} // namespace

TEST(BarRecentFit, AShortBarHidesItsLeastRecentlyUsedItemsFirstOrElseItsLastOnes) {
  const std::vector<int> order{7, 2, 9, 0, 5, 1, 3, 4, 6, 8};
  struct TCase {
    const char* Name;
    TdxBarManagerStyle Style;
    bool UseRecent;
    // The items the dock's length is made for, and pixels more (or less).
    std::vector<int> RoomFor;
    int Extra;
    std::vector<int> Expected;
  };
  const TCase cases[] = {
      {"four most recent, exactly", bmsFlat, true, {7, 2, 9, 0}, 0, {0, 2, 7, 9}},
      {"four most recent, the fifth a pixel short", bmsEnhanced, true, {7, 2, 9, 0, 5}, -1, {0, 2, 7, 9}},
      {"the most recent alone", bmsFlat, true, {7}, 1, {7}},
      {"six, the separator of item 3 counted", bmsFlat, true, {7, 2, 9, 0, 5, 1}, 2, {0, 1, 2, 5, 7, 9}},
      {"the bar not under the rule keeps its leading items", bmsFlat, false, {0, 1, 2, 3}, 2, {0, 1, 2, 3}},
      {"the standard look keeps its leading items", bmsStandard, true, {0, 1, 2}, 1, {0, 1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFitForm f(c.Style, 10, c.UseRecent);
    f.SetRecentOrder(order);
    TdxBarControl* bar = f.Control();
    ASSERT_EQ(bar->ItemControlCount(), 10);
    ASSERT_FALSE(bar->Truncated());
    std::vector<TdxBarItemControl*> controls;
    for (int i = 0; i < 10; ++i) controls.push_back(bar->ItemControls(i));
    f.SetDockLength(f.LengthFor(c.RoomFor) + c.Extra);
    EXPECT_EQ(f.Placed(), c.Expected);
    EXPECT_TRUE(bar->Truncated());
    EXPECT_TRUE(bar->HasMarkButton()) << "the hidden ones are a press on the mark away";
    bool recentRule = c.UseRecent && c.Style != bmsStandard;
    EXPECT_EQ(f.Links()->RecentItemCount(), recentRule ? static_cast<int>(c.Expected.size()) : -1);
    // The placed items run in bar order and end before the mark.
    for (size_t k = 1; k < c.Expected.size(); ++k)
      EXPECT_LE(bar->ItemControls(c.Expected[k - 1])->Bounds().Right, bar->ItemControls(c.Expected[k])->Bounds().Left);
    EXPECT_LE(bar->ItemControls(c.Expected.back())->Bounds().Right, bar->MarkRect().Left);
    ASSERT_EQ(bar->ItemControlCount(), 10) << "every visible link keeps its control";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bar->ItemControls(i), controls[static_cast<size_t>(i)]);

    // Room for all again: everything shows, no limit.
    f.SetDockLength(860);
    EXPECT_EQ(f.Placed(), Sorted(order));
    EXPECT_EQ(f.Links()->RecentItemCount(), -1);
    EXPECT_FALSE(bar->Truncated());
  }
}

TEST(BarRecentFit, AUseOfAHiddenItemBringsItInAndTheLeastRecentShownOneGoes) {
  TFitForm f(bmsFlat, 8);
  f.SetRecentOrder({6, 1, 4, 0, 2, 3, 5, 7});
  int length = f.LengthFor({6, 1, 4}) + 1;
  f.SetDockLength(length);
  ASSERT_EQ(f.Placed(), (std::vector<int>{1, 4, 6}));
  f.Links()->Items(2)->MakeRecent(true);
  EXPECT_EQ(f.Placed(), (std::vector<int>{1, 4, 6})) << "the bar lays out again once messages run";
  PumpMessages();
  // Item 2 is longer than item 4: the next one may not fit beside it.
  std::vector<int> want = f.LengthFor({2, 6, 1}) <= length ? std::vector<int>{1, 2, 6} : std::vector<int>{2, 6};
  EXPECT_EQ(f.Placed(), want) << "the least recent of the shown ones went";
  // A link shown again counts as just used.
  f.Links()->Items(7)->SetVisible(false);
  PumpMessages();
  EXPECT_EQ(f.Control()->ItemControlCount(), 7);
  EXPECT_EQ(f.Placed(), want);
  f.Links()->Items(7)->SetVisible(true);
  PumpMessages();
  EXPECT_EQ(f.Control()->ItemControlCount(), 8);
  std::vector<int> placed = f.Placed();
  EXPECT_NE(std::find(placed.begin(), placed.end(), 7), placed.end());
}

TEST(BarRecentFit, TheSizeForALengthTakesTheRecentItemsThatFitAndTheLeastLengthTheMostRecent) {
  TFitForm f(bmsFlat, 6);
  f.SetRecentOrder({4, 0, 2, 1, 3, 5});
  TdxBarControl* bar = f.Control();
  int whole = bar->GetMaxLength();
  int across = bar->Height();
  EXPECT_EQ(bar->GetSizeForWidth(whole + 30), (TSize{whole, across})) << "room for all: the whole bar";
  EXPECT_EQ(f.Links()->RecentItemCount(), -1);
  int length = f.LengthFor({4, 0, 2}) + 3;
  TSize size = bar->GetSizeForWidth(length);
  EXPECT_EQ(f.Links()->RecentItemCount(), 3);
  EXPECT_EQ(size, (TSize{f.LengthFor({4, 0, 2}), across})) << "the window keeps to the items shown";
  // The least a bar takes is its most recently used item.
  int border = bar->Width() - bar->ClientWidth();
  int least = border + f.Lengths[4] + (bar->HasMarkByStyle() ? TdxBarItemControlPainterMeta::MarkSize : 0);
  EXPECT_EQ(bar->GetMinLength(), least);
  f.SetDockLength(1);
  EXPECT_EQ(f.Placed(), (std::vector<int>{4})) << "a dock shorter than that still shows it";
}

TEST(BarRecentFit, ABarDockedAtASideFitsItsMostRecentItemsDownwards) {
  TFitForm f(bmsFlat, 6);
  f.SetRecentOrder({4, 0, 2, 1, 3, 5});
  f.Bar->SetDockControl(nullptr);
  f.Bar->SetDockingStyle(dsLeft);
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar->IsVertical());
  ASSERT_FALSE(bar->Truncated());
  std::vector<int> heights;
  for (int i = 0; i < bar->ItemControlCount(); ++i) heights.push_back(bar->ItemControls(i)->Bounds().Height());
  int around = bar->Height() - bar->ClientHeight() + TdxBarItemControlPainterMeta::MarkSize;
  int length = around + heights[4] + heights[0] + heights[2] + 1;
  TdxDockControl* side = f.Manager->Bars()->DockControls(dsLeft);
  f.Form->SetClientHeight(length + f.Form->ClientHeight() - side->Height());
  PumpMessages();
  ASSERT_EQ(side->ClientHeight(), length);
  EXPECT_EQ(f.Placed(), (std::vector<int>{0, 2, 4}));
  EXPECT_TRUE(bar->Truncated());
  EXPECT_LE(bar->ItemControls(4)->Bounds().Bottom, bar->MarkRect().Top);
  EXPECT_EQ(bar->GetSizeForHeight(length).cy, length - 1) << "the window keeps to the items shown";
  EXPECT_EQ(f.Links()->RecentItemCount(), 3);
}
