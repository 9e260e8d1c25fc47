// The recent-use order of item links: start state, uses by clicks, how many
// recent links a personalized menu shows, restoring stored use counts; the
// clicked and active links and the accelerator rule of items.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/toolbars/tests/freedock.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A form with an enhanced-style manager and one bar docked at the top.
struct TRecentForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  TdxBar* Bar = nullptr;
  TRecentForm() {
    Form->SetBounds(0, 0, 600, 300);
    Manager->SetStyle(bmsEnhanced);
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
  }
  TdxBarButton* Button(const std::string& caption) {
    auto* b = new TdxBarButton(Form.get());
    b->SetBarManager(Manager);
    b->SetCaption(caption);
    return b;
  }
  TdxBarItemLink* Add(const std::string& caption) { return Bar->ItemLinks()->Add(Button(caption)); }
  TdxBarItemLinks* Links() const { return Bar->ItemLinks(); }
  std::string Recent() const {
    std::string s;
    for (TdxBarItemLink* l : Links()->RecentList()) s += l->GetCaption();
    return s;
  }
  std::string Shown() const {
    std::string s;
    for (int i = 0; i < Links()->GetShownCount(); ++i) s += Links()->GetShownItem(i)->GetCaption();
    return s;
  }
  // The links of the controls the bar places.
  std::string Controls() const {
    std::string s;
    for (int i = 0; i < Bar->Control()->ItemControlCount(); ++i)
      if (TdxBarControl::IsPlaced(Bar->Control()->ItemControls(i)))
        s += Bar->Control()->ItemControls(i)->ItemLink()->GetCaption();
    return s;
  }
};
} // namespace

TEST(BarItemLinksRecent, NewLinksStartAtTheThresholdOnTopAndUsesMoveThemUp) {
  TRecentForm f;
  TdxBarItemLink* a = f.Add("A");
  TdxBarItemLink* b = f.Add("B");
  TdxBarItemLink* c = f.Add("C");
  EXPECT_EQ(f.Recent(), "CBA") << "each new link joins the top";
  EXPECT_EQ(a->UseCount(), f.Manager->RecentItemsThreshold());
  EXPECT_EQ(a->GetRecentIndex(), 2);
  a->MakeRecent(true);
  EXPECT_EQ(f.Recent(), "ACB");
  EXPECT_EQ(a->UseCount(), 21);
  b->MakeRecent(false);
  EXPECT_EQ(f.Recent(), "BAC");
  EXPECT_EQ(b->UseCount(), 20) << "uncounted use";
  // Links not used by default start with nothing at the bottom.
  b->SetMostRecentlyUsed(false);
  EXPECT_EQ(f.Recent(), "ACB");
  EXPECT_EQ(b->UseCount(), 0);
  // Hiding sinks a link; a hidden link takes no use.
  c->SetVisible(false);
  EXPECT_EQ(f.Recent(), "ABC");
  c->MakeRecent(true);
  EXPECT_EQ(f.Recent(), "ABC");
  EXPECT_EQ(c->UseCount(), 20);
  c->SetVisible(true);
  EXPECT_EQ(f.Recent(), "CAB");
  // Freed links leave the order; set positions are clamped.
  c->SetRecentIndex(99);
  EXPECT_EQ(f.Recent(), "ABC");
  delete a;
  EXPECT_EQ(f.Recent(), "BC");
  EXPECT_EQ(b->GetRecentIndex(), 0);
}

TEST(BarItemLinksRecent, RecentItemCountByUseCounts) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool useRecent;
    int percents;
    int uses[3];   // of A, B, C
    const char* order;  // recent order, most recent first
    int hidden;         // a link made invisible, or -1
    int expected;
  } cases[] = {
      {"one link used far more", bmsEnhanced, true, 95, {20, 20, 40}, "CAB", -1, 1},
      {"equal uses show all", bmsEnhanced, true, 95, {20, 20, 20}, "ABC", -1, -1},
      {"two used enough", bmsEnhanced, true, 50, {100, 0, 90}, "ACB", -1, 2},
      {"most used not on top", bmsEnhanced, true, 50, {0, 100, 0}, "ABC", -1, 2},
      {"only the oldest used shows all", bmsEnhanced, true, 50, {100, 0, 0}, "BCA", -1, -1},
      {"a hidden link in front", bmsEnhanced, true, 50, {0, 100, 0}, "CAB", 2, 0},
      {"standard style", bmsStandard, true, 95, {20, 20, 40}, "CAB", -1, -1},
      {"switched off", bmsEnhanced, false, 95, {20, 20, 40}, "CAB", -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRecentForm f;
    f.Manager->SetStyle(c.style);
    f.Manager->SetMostRecentItemsPercents(c.percents);
    f.Bar->SetUseRecentItems(c.useRecent);
    TdxBarItemLink* links[3] = {f.Add("A"), f.Add("B"), f.Add("C")};
    if (c.hidden >= 0) links[c.hidden]->SetVisible(false);
    for (int i = 0; i < 3; ++i) links[i]->SetUseCount(c.uses[i]);
    for (int p = 2; p >= 0; --p) links[c.order[p] - 'A']->SetRecentIndex(0);
    ASSERT_EQ(f.Recent(), c.order);
    EXPECT_EQ(f.Links()->GetRecentItemCount(), c.expected);
  }
}

TEST(BarItemLinksRecent, APersonalizedToolbarShowsItsRecentLinksAndFollowsUses) {
  TRecentForm f;
  TdxBarItemLink* a = f.Add("A");
  TdxBarItemLink* b = f.Add("B");
  TdxBarItemLink* c = f.Add("C");
  f.Form->Show();
  PumpMessages();
  // In a dock a pixel short of the whole bar, the two most recent items
  // fit beside the mark.
  ASSERT_EQ(f.Bar->Control()->ItemControlCount(), 3);
  TdxBarDockControl* narrow = DockInFreeSite(f.Form.get(), f.Bar, 400);
  ASSERT_EQ(f.Bar->Control()->Parent(), narrow);
  int whole = f.Bar->Control()->Width();
  SetFreeSiteLength(narrow, whole - 1);
  ASSERT_LT(f.Bar->Control()->Width(), whole) << "too narrow for all three";
  EXPECT_EQ(f.Shown(), "BC") << "the two most recent, in bar order";
  EXPECT_EQ(f.Links()->RecentItemCount(), 2);
  ASSERT_EQ(f.Controls(), "BC");
  // A use of a link the bar does not show brings it in once messages run.
  a->MakeRecent(true);
  EXPECT_EQ(f.Shown(), "AC");
  PumpMessages();
  EXPECT_EQ(f.Controls(), "AC");
  // A click counts a use of the clicked link, which the item knows meanwhile.
  TdxBarItemLink* during = nullptr;
  c->Item()->OnClick = [&](TObject*) { during = c->Item()->ClickedLink(); };
  TdxBarItemControl* control = c->Control();
  ASSERT_NE(control, nullptr);
  TPoint inside{control->Bounds().Left + 3, control->Bounds().Top + 3};
  MouseMove(f.Bar->Control(), inside);
  MouseDown(f.Bar->Control(), mbLeft, inside);
  MouseUp(f.Bar->Control(), mbLeft, inside);
  EXPECT_EQ(during, c);
  EXPECT_EQ(c->Item()->ClickedLink(), nullptr);
  EXPECT_EQ(c->UseCount(), 21);
  EXPECT_EQ(f.Recent(), "CAB");
  // A restore goes back; docking elsewhere shows everything again.
  f.Links()->SetRecentItemCount(0);
  EXPECT_EQ(f.Shown(), "");
  f.Links()->RestoreRecentItemCount();
  EXPECT_EQ(f.Links()->RecentItemCount(), 2);
  f.Bar->SetDockControl(nullptr);
  f.Bar->SetDockingStyle(dsBottom);
  EXPECT_EQ(f.Links()->RecentItemCount(), -1);
  EXPECT_EQ(f.Shown(), "ABC");
  PumpMessages();
  EXPECT_EQ(f.Controls(), "ABC");
  // The standard style keeps no personalized count.
  f.Manager->SetStyle(bmsStandard);
  f.Links()->SetRecentItemCount(1);
  EXPECT_EQ(f.Links()->RecentItemCount(), -1);
  (void)b;
}

TEST(BarItemLinksRecent, AClickHandlerMayFreeItsItem) {
  TRecentForm f;
  TdxBarButton* gone = f.Button("Gone");
  f.Links()->Add(gone);
  f.Add("Stays");
  f.Form->Show();
  gone->OnClick = [&](TObject*) { delete gone; };
  TdxBarItemControl* control = f.Bar->Control()->ItemControls(0);
  TPoint inside{control->Bounds().Left + 3, control->Bounds().Top + 3};
  MouseMove(f.Bar->Control(), inside);
  MouseDown(f.Bar->Control(), mbLeft, inside);
  MouseUp(f.Bar->Control(), mbLeft, inside);
  PumpMessages();
  EXPECT_EQ(f.Recent(), "Stays");
  EXPECT_EQ(f.Controls(), "Stays");
}

TEST(BarItemLinksRecent, StoredUseCountsAndPositionsAreRestored) {
  TRecentForm f;
  TdxBarItemLink* a = f.Add("A");
  TdxBarItemLink* b = f.Add("B");
  TdxBarItemLink* c = f.Add("C");
  c->SetMostRecentlyUsed(false);
  a->SetPendingRecentState(7, 1);
  b->SetPendingRecentState(3, 0);
  f.Links()->RestoreAfterLoad();
  EXPECT_EQ(f.Recent(), "BAC");
  EXPECT_EQ(a->UseCount(), 7);
  EXPECT_EQ(b->UseCount(), 3);
  EXPECT_EQ(c->UseCount(), 0) << "not used by default";
  // Pending values apply once.
  f.Links()->RestoreAfterLoad();
  EXPECT_EQ(a->UseCount(), 20);
  // Another bar's flags, position by position; hidden links sink.
  TdxBar* other = f.Manager->Bars()->Add();
  TdxBarItemLink* oa = other->ItemLinks()->Add(f.Button("x"));
  other->ItemLinks()->Add(f.Button("y"));
  oa->SetMostRecentlyUsed(false);
  b->SetVisible(false);
  f.Links()->AssignRecentState(other->ItemLinks());
  EXPECT_FALSE(a->MostRecentlyUsed());
  EXPECT_TRUE(b->MostRecentlyUsed());
  EXPECT_FALSE(c->MostRecentlyUsed()) << "beyond the other collection: kept";
  EXPECT_EQ(f.Recent(), "CAB") << "unused ones after the used, the hidden one last";
  // A link copies another's state.
  c->CopyRecentState(b);
  EXPECT_EQ(c->UseCount(), b->UseCount());
  EXPECT_EQ(c->GetRecentIndex(), 2);
}

TEST(BarItemLinksRecent, StoredPositionsAreTakenWhateverTheOrderBefore) {
  struct TCase {
    const char* name;
    const char* before;  // the recent order the links have
    std::vector<std::pair<char, int>> positions;
    const char* after;
  };
  const TCase cases[] = {
      {"every link", "ABCDEF", {{'A', 5}, {'B', 4}, {'C', 3}, {'D', 2}, {'E', 1}, {'F', 0}}, "FEDCBA"},
      // Moving E first and F next pulled E one place up again.
      {"some links, the others filling the gaps", "DEBFCA", {{'E', 4}, {'F', 5}}, "DBCAEF"},
      {"a link to the top", "ABCDEF", {{'E', 0}}, "EABCDF"},
      {"a position past the end is the last", "ABCDEF", {{'A', 99}}, "BCDEFA"},
      {"two links at one position keep their order", "ABCDEF", {{'E', 1}, {'B', 1}}, "ABECDF"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRecentForm f;
    std::map<char, TdxBarItemLink*> links;
    for (char letter : std::string("ABCDEF")) links[letter] = f.Add(std::string(1, letter));
    for (int i = 0; c.before[i]; ++i) links[c.before[i]]->SetRecentIndex(i);
    ASSERT_EQ(f.Recent(), c.before);
    int uses = 100;
    for (auto [letter, position] : c.positions) links[letter]->SetPendingRecentState(++uses, position);
    f.Links()->ApplyPendingRecentState();
    EXPECT_EQ(f.Recent(), c.after);
    uses = 100;
    for (auto [letter, position] : c.positions) EXPECT_EQ(links[letter]->UseCount(), ++uses) << letter;
    // Applied once: a second pass moves nothing.
    links[c.after[0]]->SetRecentIndex(5);
    std::string moved = f.Recent();
    f.Links()->ApplyPendingRecentState();
    EXPECT_EQ(f.Recent(), moved);
  }
}

TEST(BarItemLinksRecent, UseCountsStopAtTheirLimit) {
  TRecentForm f;
  TdxBarItemLink* a = f.Add("A");
  a->SetUseCount(2147483647);
  EXPECT_EQ(a->UseCount(), TdxBarItemLink::MaxUseCount);
  a->MakeRecent(true);
  EXPECT_EQ(a->UseCount(), TdxBarItemLink::MaxUseCount) << "no wrap round to a negative count";
  a->SetPendingRecentState(2147483647, 0);
  f.Links()->ApplyPendingRecentState();
  EXPECT_EQ(a->UseCount(), TdxBarItemLink::MaxUseCount);
  a->SetUseCount(-3);
  EXPECT_EQ(a->UseCount(), 0);
}

TEST(BarItemLinksRecent, ActiveLinkAndAcceleratorRule) {
  TRecentForm f;
  TImageList images(f.Form.get());
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  images.AddMasked(glyph.get(), clFuchsia);
  f.Manager->SetImages(&images);
  TdxBarItemLink* link = f.Add("&Open");
  auto* button = static_cast<TdxBarButton*>(link->Item());
  f.Form->Show();
  TComponent owner(f.Form.get());
  TdxBarItemLinks menu(&owner, f.Manager);
  TdxBarItemLink* menuLink = menu.Add(button);
  struct TCase {
    const char* name;
    int image;
    TdxBarPaintStyle style;
    bool enabled;
    bool onBar, inMenu;
  } cases[] = {
      {"glyph only", 0, psStandard, true, false, true},
      {"no glyph shows the caption", -1, psStandard, true, true, true},
      {"caption", 0, psCaption, true, true, true},
      {"caption and glyph", 0, psCaptionGlyph, true, true, true},
      {"caption in menu only", 0, psCaptionInMenu, true, false, true},
      {"disabled", -1, psCaption, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    button->SetImageIndex(c.image);
    button->SetPaintStyle(c.style);
    button->SetEnabled(c.enabled);
    f.Bar->RebuildControl();
    EXPECT_EQ(button->CanSelectByAccel(link), c.onBar);
    EXPECT_EQ(button->CanSelectByAccel(menuLink), c.inMenu);
    bool unique = false;
    TdxBarItemControl* found = f.Bar->Control()->FindAccel('O', {}, nullptr, unique);
    EXPECT_EQ(found != nullptr, c.onBar);
  }
  // The user's paint style of the link counts over the button's.
  button->SetEnabled(true);
  button->SetImageIndex(0);
  button->SetPaintStyle(psStandard);
  link->SetUserPaintStyle(psCaption);
  link->SetUserDefine(TdxBarUserDefines{udPaintStyle});
  EXPECT_TRUE(button->CanSelectByAccel(link));
  // The active link is the one whose control is active.
  EXPECT_EQ(button->GetActiveLink(), nullptr);
  link->Control()->ControlActivate(false);
  EXPECT_EQ(button->GetActiveLink(), link);
  link->Control()->ControlInactivate(false);
  EXPECT_EQ(button->GetActiveLink(), nullptr);
  f.Manager->SetImages(nullptr);
}

TEST(BarItemLinksRecent, APopupMenusLinksKeepNoRecentOrderUnlessTheMenuAsks) {
  TRecentForm f;
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  popup->ItemLinks()->Add(f.Button("A"));
  // A bar's links use recent items by default; a popup menu's do not.
  EXPECT_TRUE(f.Links()->UseRecentItems());
  EXPECT_FALSE(popup->ItemLinks()->OwnUseRecentItems());
  EXPECT_FALSE(popup->ItemLinks()->UseRecentItems());
  popup->SetUseRecentItems(true);
  EXPECT_TRUE(popup->ItemLinks()->UseRecentItems());
  popup->SetUseRecentItems(false);
  EXPECT_FALSE(popup->ItemLinks()->UseRecentItems());
}

TEST(BarItemLinksRecent, ALinkOutOfItsCollectionKeepsASavedPlace) {
  TRecentForm f;
  TdxBarItemLink* a = f.Add("A");
  f.Add("B");
  TdxBarItemLink* c = f.Add("C");
  ASSERT_EQ(f.Recent(), "CBA");
  a->SaveRecentIndex();
  a->SetCollection(nullptr);
  EXPECT_EQ(f.Recent(), "CB") << "out of the collection, out of its order";
  EXPECT_EQ(a->GetRecentIndex(), 2);
  // A use meanwhile is kept for its return.
  a->MakeRecent(true);
  EXPECT_EQ(a->GetRecentIndex(), 0);
  a->SetCollection(f.Links());
  EXPECT_EQ(f.Recent(), "CBA") << "back at the end";
  a->RestoreRecentIndex();
  EXPECT_EQ(f.Recent(), "ACB");
  // Freed while out, it leaves nothing behind in any order.
  c->SetCollection(nullptr);
  delete c;
  EXPECT_EQ(f.Recent(), "AB");
}

TEST(BarItemLinksRecent, AGeneratedLinksMasterTakesItsUsesUntilItGoes) {
  TRecentForm f;
  TdxBarItemLink* master = f.Add("M");
  TdxBarItemLink* generated = f.Add("G");
  TdxBarItemLink* other = f.Add("O");
  EXPECT_EQ(generated->GetMasterLink(), generated);
  generated->SetMasterLink(master);
  other->SetMasterLink(master);
  EXPECT_EQ(generated->GetMasterLink(), master);
  EXPECT_EQ(master->GetMasterLink(), master);
  // A link is no master of itself.
  master->SetMasterLink(master);
  EXPECT_EQ(master->GetMasterLink(), master);
  // A generated link that goes first leaves the master to the rest.
  delete other;
  delete master;
  EXPECT_EQ(generated->GetMasterLink(), generated);
}

TEST(BarItemLinksRecent, AnEntryOfAListItemOnABarCountsOnceForTheBarsLink) {
  TRecentForm f;
  auto* list = new TdxBarListItem(f.Form.get());
  list->SetBarManager(f.Manager);
  list->SetCaption("&Files");
  list->Items()->SetText("a.sql\nb.sql\n");
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  TdxBarItemLink* link = f.Links()->Add(list);
  f.Form->Show();
  PumpMessages();
  int uses = link->UseCount();
  auto click = [](TCustomdxBarControl* window, int index) {
    TRect r = window->ItemControls(index)->Bounds();
    LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    SendMessageW(window->Handle(), WM_MOUSEMOVE, 0, at);
    SendMessageW(window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (TCustomdxBarControl::IsAlive(window)) SendMessageW(window->Handle(), WM_LBUTTONUP, 0, at);
  };
  TdxBarControl* bar = f.Bar->Control();
  click(bar, 0);
  TCustomdxBarControl* menu = bar->ChildBar();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemControlCount(), 2);
  // The entry stands for the bar's link, and its menu was opened from that
  // link: one use all the same.
  click(menu, 1);
  PumpMessages();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(link->UseCount(), uses + 1);
}
