// Sub-items, list items and container items: the entries list and container
// items pour into the menus that show them, their numbering and groups,
// DataIndex, the detaching bar, the recursion guard, OnGetData failures,
// container items on tool bars, and sub-items read from a form resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "platform/classes/filer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// The popup menu holds Before, the list item and After, so the list item's link is at place 1 and
// there is a neighbour on each side to show whether entries land in the right spot.
struct TItems {
  std::vector<std::string> Log;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Popup = nullptr;
  TdxBarListItem* List = nullptr;
  TdxBarButton* Before = nullptr;
  TdxBarButton* After = nullptr;
  // Saved by the initializer, which runs before the constructor's body sets the global to null.
  // The destructor puts this value back.
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();

  // The two globals changed here are shared by the whole process, so the destructor has to undo
  // both. The sound player comes back from Sounds, while the activation setting is simply put to
  // true.
  TItems() {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    Form->SetBounds(40, 40, 300, 200);
    Form->Show();
    Manager = new TdxBarManager(Form.get());
    Before = new TdxBarButton(Form.get());
    Before->SetCaption("Before");
    After = new TdxBarButton(Form.get());
    After->SetCaption("After");
    List = new TdxBarListItem(Form.get());
    List->SetName("List");
    // Logs the ItemIndex as it is when the event fires, so a test also sees that the index was set
    // before the click was reported.
    List->OnClick = [this](TObject*) { Log.push_back("click " + std::to_string(List->ItemIndex())); };
    Popup = new TdxBarPopupMenu(Form.get());
    Popup->ItemLinks()->Add(Before);
    Popup->ItemLinks()->Add(List);
    Popup->ItemLinks()->Add(After);
  }
  // Runs before the members are destroyed, so a menu that a test left open is closed while the
  // form, the popup and the items still exist.
  ~TItems() {
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  // Opens the popup without waiting for it to close, so the test can go on with the menu on
  // screen. The setting is taken back at once and applies to this opening alone. The result should
  // be checked for null before it is used.
  TdxBarSubMenuControl* Open() {
    Popup->SetNonModalDropDown(true);
    Popup->Popup(60, 60);
    Popup->SetNonModalDropDown(false);
    return Popup->GetSubMenuControl();
  }
  // A docked tool bar holding Before and the list item.
  TdxBarControl* ListOnAToolBar() {
    // A list item without lines and without OnGetData gets no control on a bar, so the lines have
    // to be set before this is called. Before then is control 0 and the list item control 1.
    TdxBar* bar = Manager->Bars()->Add();
    bar->ItemLinks()->Add(Before);
    bar->ItemLinks()->Add(List);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    return bar->Control();
  }
  // Reads the captions of the items behind the rows, so a caption the user gave to a link doesn't
  // appear here; for that, ask the link's GetCaption.
  static std::vector<std::string> Captions(TdxBarSubMenuControl* menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < menu->ItemControlCount(); ++i) captions.push_back(menu->ItemControls(i)->Item()->Caption());
    return captions;
  }
};

// Reads the links collection, which is not the same as the rows on screen: a hidden link is listed
// here too, and the links differ while a menu shows entries in place of a container's own link.
std::vector<std::string> LinkCaptions(TdxBarItemLinks* links) {
  std::vector<std::string> captions;
  for (int i = 0; i < links->Count(); ++i) captions.push_back(links->Items(i)->Item()->Caption());
  return captions;
}
} // namespace

TEST(ListItem, LinesBecomeNumberedEntriesInPlaceOfTheItsLink) {
  struct TCase {
    const char* name;
    bool showNumbers;
    std::vector<std::string> captions;
  } cases[] = {{"numbers", true, {"Before", "&1 a", "&2 c", "After"}},
               {"plain", false, {"Before", "a", "c", "After"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    t.List->Items()->SetText("a\n-\nc\n");
    t.List->SetShowNumbers(c.showNumbers);
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(TItems::Captions(menu), c.captions);
    // The first entry and the one after "-" begin groups.
    EXPECT_TRUE(menu->ItemControls(1)->ItemLink()->BeginGroup());
    EXPECT_TRUE(menu->ItemControls(2)->ItemLink()->BeginGroup());
    EXPECT_FALSE(menu->ItemControls(3)->ItemLink()->BeginGroup());
    // Clicking the second entry sets ItemIndex to its line (2) and clicks the list item.
    menu->ItemControls(2)->Click(false);
    EXPECT_EQ(t.List->ItemIndex(), 2);
    EXPECT_EQ(t.Log, (std::vector<std::string>{"click 2"}));
    // The menu is gone and the popup's own links are back as they were.
    EXPECT_EQ(t.Popup->GetSubMenuControl(), nullptr);
    ASSERT_EQ(t.Popup->ItemLinks()->Count(), 3);
    EXPECT_EQ(t.Popup->ItemLinks()->Items(1)->Item(), t.List);
    EXPECT_TRUE(t.List->NeedsClearing());
    // The next opening reuses nothing stale: the buttons are made again.
    t.List->Items()->SetText("x\n");
    // With one line there is one entry, numbered 1 again, and nothing of the former a and c may
    // appear.
    menu = t.Open();
    EXPECT_EQ(TItems::Captions(menu), (c.showNumbers ? std::vector<std::string>{"Before", "&1 x", "After"}
                                                     : std::vector<std::string>{"Before", "x", "After"}));
  }
}

TEST(ListItem, TheTenthEntryIsNumberedWithALetterAndTheCheckedLineIsDown) {
  TItems t;
  // Eleven entries between Before and After make 13 rows. Row n shows entry n and line n - 1, so
  // row 9 is line8, and from row 10 on the letters A and B follow the digit 9.
  for (int i = 0; i < 11; ++i) t.List->Items()->Add("line" + std::to_string(i));
  t.List->SetShowCheck(true);
  t.List->SetItemIndex(3);
  TdxBarSubMenuControl* menu = t.Open();
  std::vector<std::string> captions = TItems::Captions(menu);
  ASSERT_EQ(captions.size(), 13u);
  EXPECT_EQ(captions[9], "&9 line8");
  EXPECT_EQ(captions[10], "&A line9");
  EXPECT_EQ(captions[11], "&B line10");
  auto* checked = dynamic_cast<TdxBarButton*>(menu->ItemControls(4)->Item());
  ASSERT_TRUE(checked);
  EXPECT_TRUE(checked->Down());
  EXPECT_FALSE(dynamic_cast<TdxBarButton*>(menu->ItemControls(5)->Item())->Down());
  // "A" is the accelerator of the tenth entry.
  SendMessageW(menu->Handle(), WM_KEYDOWN, 'A', 1);
  // Lines are counted from 0, so the tenth entry sets index 9.
  EXPECT_EQ(t.List->ItemIndex(), 9);
}

TEST(ListItem, EntriesStandWhereTheListItemsLinkStoodAmongTheRecentlyUsed) {
  struct TCase {
    const char* name;
    bool container;
  } cases[] = {{"list item", false}, {"container item", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    // Fetched before the menu opens, because opening takes this link out of the popup's links.
    // Changing its item later keeps the same link object.
    TdxBarItemLink* own = t.Popup->ItemLinks()->Items(1);
    if (c.container) {
      auto* container = new TdxBarContainerItem(t.Form.get());
      auto* a = new TdxBarButton(t.Form.get());
      a->SetCaption("A");
      TdxBarItemLink* source = container->ItemLinks()->Add(a);
      // The user's caption of the container's own link comes along.
      source->SetUserCaption("Renamed");
      // The text and the udCaption flag together make the caption a user's own; both are set so
      // that the copy in the menu has to carry both.
      source->SetUserDefine(TdxBarUserDefines{udCaption});
      own->SetItem(container);
    } else {
      t.List->Items()->SetText("a\n");
    }
    // Set after the item of the link was changed, so these are the values in force when the menu
    // opens. Index 2 is the last of the three places.
    own->SetUseCount(7);
    own->SetRecentIndex(2);
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    // With a single entry the number of rows stays at three, so the entry can take exactly the
    // recent place 2 that its container's link had.
    ASSERT_EQ(menu->ItemControlCount(), 3);
    TdxBarItemLink* entry = menu->ItemControls(1)->ItemLink();
    EXPECT_EQ(entry->UseCount(), 7);
    EXPECT_EQ(entry->GetRecentIndex(), 2);
    if (c.container) {
      EXPECT_EQ(entry->GetCaption(), "Renamed");
    }
  }
}

namespace {
// Puts a container item with the buttons `captions` in place of the list
// item's link (its own link keeps its recent state).
TdxBarContainerItem* ReplaceByContainer(TItems& t, const std::vector<std::string>& captions) {
  // Captions become buttons in the given order. The container and its buttons belong to the test's
  // form, which frees them unless the test does so earlier.
  auto* container = new TdxBarContainerItem(t.Form.get());
  for (const std::string& caption : captions) {
    auto* button = new TdxBarButton(t.Form.get());
    button->SetCaption(caption);
    container->ItemLinks()->Add(button);
  }
  TdxBarItemLink* own = t.Popup->ItemLinks()->Items(1);
  // Read before the item is changed and written back after it, so the recent order doesn't depend
  // on what SetItem does to these values.
  int uses = own->UseCount(), recent = own->GetRecentIndex();
  own->SetItem(container);
  own->SetUseCount(uses);
  own->SetRecentIndex(recent);
  return container;
}
} // namespace

TEST(ListItem, AUseOfAnEntryIsAUseOfTheContainersOwnLink) {
  struct TCase {
    const char* name;
    bool container;
  } cases[] = {{"list item", false}, {"container item", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    t.List->Items()->SetText("a\nb\n");
    if (c.container) ReplaceByContainer(t, {"a", "b"});
    TdxBarItemLink* own = t.Popup->ItemLinks()->Items(1);
    // No uses and the last place, so that both effects of a single use show: the count goes from 0
    // to 1 and the index from 2 to 0.
    own->SetUseCount(0);
    own->SetRecentIndex(2);
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->ItemControlCount(), 4);
    // The entries stand for the own link, which is out of the links meanwhile.
    TdxBarItemLink* entry = menu->ItemControls(2)->ItemLink();
    // An entry leads to the link it stands for, and an ordinary link leads to itself, so a use can
    // be booked on the master link without asking which kind it is.
    EXPECT_EQ(entry->GetMasterLink(), own);
    EXPECT_EQ(own->GetMasterLink(), own);
    const auto& recent = t.Popup->ItemLinks()->RecentList();
    // The own link may not stay in the recent order while it is out of the collection, or the
    // order would hold more links than there are. Here both sides come to 4: Before, a, b and
    // After.
    EXPECT_EQ(std::count(recent.begin(), recent.end(), own), 0);
    EXPECT_EQ(static_cast<int>(recent.size()), t.Popup->ItemLinks()->Count());
    menu->ItemControls(2)->Click(false);
    if (!c.container) {
      EXPECT_EQ(t.List->ItemIndex(), 1);
    }
    ASSERT_EQ(t.Popup->ItemLinks()->Count(), 3);
    // The same link object has to return, not a new one, since the use count and the recent place
    // are kept in it.
    ASSERT_EQ(t.Popup->ItemLinks()->Items(1), own);
    EXPECT_EQ(own->UseCount(), 1);
    EXPECT_EQ(own->GetRecentIndex(), 0);
  }
}

TEST(ContainerItem, ItsLinkKeepsItsRecentPlaceWhenTheMenuClosesUnused) {
  struct TCase {
    const char* name;
    bool container;
  } cases[] = {{"list item", false}, {"container item", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    t.Manager->SetStyle(bmsEnhanced);
    t.List->Items()->SetText("a\nb\n");
    if (c.container) ReplaceByContainer(t, {"a", "b"});
    TdxBarItemLinks* links = t.Popup->ItemLinks();
    TdxBarItemLink* own = links->Items(1);
    // Together with the next line this gives the link values that a fresh one would hardly have;
    // place 1 is the middle one, so coming back at either end of the order would be noticed.
    own->SetUseCount(5);
    own->SetRecentIndex(1);
    // A copy, not a reference: opening the menu changes the list itself.
    std::vector<TdxBarItemLink*> before = links->RecentList();
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->ItemControlCount(), 4);
    // Closed without a click on an entry, so neither the order nor the count of 5 may move.
    menu->CloseAll();
    PumpMessages();
    ASSERT_EQ(links->Count(), 3);
    EXPECT_EQ(links->RecentList(), before);
    EXPECT_EQ(own->UseCount(), 5);
  }
}

TEST(ContainerItem, ACustomizedMenuShowsItsRowInParentheses) {
  TItems t;
  t.List->SetCaption("Recent");
  // The lines are needed for the list item to show on the bar before customizing starts.
  t.List->Items()->SetText("a\nb\n");
  TdxBar* bar = t.Manager->Bars()->Add();
  bar->ItemLinks()->Add(t.List);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  TdxBarItemControl* onBar = bar->Control()->ItemControls(0);
  // On the bar the caption stands without parentheses. They mark the row in a customized menu,
  // which stands for entries that aren't shown.
  EXPECT_EQ(onBar->GetCaption(), "Recent");
  t.Manager->SetCustomizingMode(true);
  PumpMessages();
  // Customized menus do not expand container items: the row stands for them.
  TdxBarSubMenuControl* menu = t.Open();
  ASSERT_TRUE(menu);
  // Before, the row and After. Expanded, the two lines would make it four.
  ASSERT_EQ(menu->ItemControlCount(), 3);
  TdxBarItemControl* row = menu->ItemControls(1);
  ASSERT_TRUE(dynamic_cast<TdxBarContainerItemControl*>(row));
  EXPECT_EQ(row->GetCaption(), "(Recent)");
  // The list item was not filled at all, so there are no generated buttons to clean up.
  EXPECT_EQ(t.List->GeneratedButtonCount(), 0);
  menu->Close();
  t.Manager->SetCustomizingMode(false);
  PumpMessages();
}

TEST(ListItem, DataIndexCountsLinesThatAreNotSeparators) {
  TItems t;
  t.List->Items()->SetText("-\nonly\n");
  struct TCase {
    const char* name;
    int itemIndex;
    int dataIndex;
  } reads[] = {{"the text line", 1, 0}, {"the separator", 0, -1}, {"outside", 5, -1}, {"none", -1, -1}};
  // DataIndex is worked out from ItemIndex at each read. Everything that doesn't point at a text
  // line gives -1: the separator, an index past the end and -1 itself.
  for (const TCase& c : reads) {
    SCOPED_TRACE(c.name);
    t.List->SetItemIndex(c.itemIndex);
    EXPECT_EQ(t.List->DataIndex(), c.dataIndex);
  }
  t.List->SetDataIndex(0);
  EXPECT_EQ(t.List->ItemIndex(), 1);
  // There is one text line, so 5 finds none. ItemIndex then becomes 2, the number of lines and one
  // past the last. With the list emptied below, even DataIndex 0 gives -1.
  t.List->SetDataIndex(5);
  EXPECT_EQ(t.List->ItemIndex(), 2);
  t.List->Items()->Clear();
  t.List->SetDataIndex(0);
  EXPECT_EQ(t.List->ItemIndex(), -1);
}

TEST(ListItem, AFailingOnGetDataLeavesTheMenuWithWhatThereIs) {
  TItems t;
  t.List->Items()->SetText("kept\n");
  int calls = 0;
  // The exception may not leave the opening of the menu. The handler is called once, the list item
  // reports no data, and the lines it had before are still shown.
  t.List->OnGetData = [&](TObject*) {
    ++calls;
    throw Exception("no data");
  };
  TdxBarSubMenuControl* menu = t.Open();
  ASSERT_TRUE(menu);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(t.List->HasData());
  EXPECT_EQ(TItems::Captions(menu), (std::vector<std::string>{"Before", "&1 kept", "After"}));
}

TEST(ContainerItem, CopiesItsVisibleLinksIntoTheMenu) {
  TItems t;
  auto* container = new TdxBarContainerItem(t.Form.get());
  auto* a = new TdxBarButton(t.Form.get());
  a->SetCaption("A");
  auto* b = new TdxBarButton(t.Form.get());
  b->SetCaption("B");
  auto* hidden = new TdxBarButton(t.Form.get());
  hidden->SetCaption("Hidden");
  container->ItemLinks()->Add(a);
  // Hidden through its link, while the button itself stays visible, so it is the link's own
  // setting that keeps it out of the menu.
  container->ItemLinks()->Add(hidden)->SetVisible(false);
  container->ItemLinks()->Add(b);
  EXPECT_TRUE(container->HasVisibleLinks());
  t.Popup->ItemLinks()->Items(1)->SetItem(container);
  TdxBarSubMenuControl* menu = t.Open();
  EXPECT_EQ(TItems::Captions(menu), (std::vector<std::string>{"Before", "A", "B", "After"}));
  // The first entry begins a group although nobody set that on A's link: it sets the container's
  // entries apart from Before.
  EXPECT_TRUE(menu->ItemControls(1)->ItemLink()->BeginGroup());
  menu->Close();
  EXPECT_EQ(t.Popup->ItemLinks()->Count(), 3);
  // The menu works with copies. The container's own links, the hidden one included, are the same
  // three as before.
  EXPECT_EQ(container->ItemLinks()->Count(), 3);
}

TEST(ContainerItem, AListItemOnAToolBarDropsAMenuOfItsLines) {
  TItems t;
  t.List->Items()->SetText("one\ntwo\n");
  TdxBar* bar = t.Manager->Bars()->Add();
  bar->ItemLinks()->Add(t.List);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  TdxBarControl* window = bar->Control();
  ASSERT_TRUE(window);
  TdxBarItemControl* control = window->ItemControls(0);
  ASSERT_TRUE(dynamic_cast<TdxBarContainerItemControl*>(control));
  const TRect& r = control->Bounds();
  // The drop-down opens as soon as the button is pressed over the middle of the control; there is
  // no release.
  MouseDown(window, mbLeft, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  // Here the list item's own links hold the entries and the menu, not the popup's, so the rows are
  // its two lines without Before and After.
  TdxBarSubMenuControl* menu = t.List->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(dynamic_cast<TContainerItemSubMenuControl*>(menu));
  EXPECT_EQ(TItems::Captions(menu), (std::vector<std::string>{"&1 one", "&2 two"}));
  // Opening its own drop-down is no click of the list item.
  EXPECT_TRUE(t.Log.empty());
  menu->ItemControls(1)->Click(true);
  EXPECT_EQ(t.Log, (std::vector<std::string>{"click 1"}));
  // The generated entries are gone from the list item's links once the click has closed the menu,
  // which leaves them empty for the next opening.
  EXPECT_EQ(t.List->ItemLinks()->Count(), 0);
}

TEST(SubItem, DetachingBarStaysAValidIndexOrMinusOne) {
  TItems t;
  auto* sub = new TdxBarSubItem(t.Form.get());
  // Bars 0 to 2 exist, so 3 is the first index past the end; it and -5 both turn into -1.
  for (int i = 0; i < 3; ++i) t.Manager->Bars()->Add();
  struct TCase {
    const char* name;
    int value;
    int expected;
  } cases[] = {{"first", 0, 0}, {"last", 2, 2}, {"past the end", 3, -1}, {"below -1", -5, -1}, {"none", -1, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    sub->SetDetachingBar(c.value);
    EXPECT_EQ(sub->DetachingBar(), c.expected);
  }
  sub->SetDetachingBar(2);
  // The property follows the bar and not the number: bar 2 becomes bar 1 when the first one goes.
  // Freeing the bar at 1 is then the loss of the detaching bar itself, which gives -1.
  delete t.Manager->Bars()->Items(0);  // the bar moves up one place
  EXPECT_EQ(sub->DetachingBar(), 1);
  delete t.Manager->Bars()->Items(1);  // the bar itself goes
  EXPECT_EQ(sub->DetachingBar(), -1);
}

TEST(SubItem, CannotHoldItselfAtAnyDepth) {
  TItems t;
  auto* outer = new TdxBarSubItem(t.Form.get());
  auto* inner = new TdxBarSubItem(t.Form.get());
  auto* deepest = new TdxBarSubItem(t.Form.get());
  // The chain is outer, inner, deepest. A link upwards closes a loop at any distance, while outer
  // may take deepest a second time because that goes down the chain.
  outer->ItemLinks()->Add(inner);
  inner->ItemLinks()->Add(deepest);
  EXPECT_FALSE(outer->CanContainItem(outer));
  EXPECT_FALSE(deepest->CanContainItem(outer));  // outer holds deepest two levels down
  EXPECT_TRUE(outer->CanContainItem(deepest));
  EXPECT_TRUE(outer->CanContainItem(t.Before));
  // A drop-down button whose menu holds the sub-item (at any depth) would
  // open it inside itself.
  auto* dropDown = new TdxBarButton(t.Form.get());
  dropDown->SetButtonStyle(bsDropDown);
  dropDown->SetDropDownMenu(t.Popup);
  // Now the path runs from the button to the popup, outer, inner and deepest. Putting the button
  // into any of these sub-items would lead back to its start, but elsewhere isn't on the path and
  // may hold it.
  t.Popup->ItemLinks()->Add(outer);
  EXPECT_FALSE(deepest->CanContainItem(dropDown));
  EXPECT_FALSE(outer->CanContainItem(dropDown));
  auto* elsewhere = new TdxBarSubItem(t.Form.get());
  EXPECT_TRUE(elsewhere->CanContainItem(dropDown));
  // A sub-item opens its menu and can't be clicked like a command.
  EXPECT_FALSE(outer->CanClick());
  // Negative sizes are stored as 0.
  outer->SetBarSize(-4);
  EXPECT_EQ(outer->BarSize(), 0);
}

TEST(SubItem, PopupAndClickFireOnEveryOpening) {
  TItems t;
  auto* sub = new TdxBarSubItem(t.Form.get());
  sub->SetCaption("&Sub");
  sub->ItemLinks()->Add(t.After);
  sub->OnPopup = [&](TObject*) { t.Log.push_back("popup"); };
  sub->OnClick = [&](TObject*) { t.Log.push_back("click"); };
  sub->OnCloseUp = [&](TObject*) { t.Log.push_back("closeup"); };
  t.Popup->ItemLinks()->Items(1)->SetItem(sub);
  TdxBarSubMenuControl* menu = t.Open();
  // Two rounds show that a second opening fires the events again. Escape goes to the sub-menu and
  // closes just that, so the handle of the outer menu is still valid for the next S, the
  // accelerator in the sub-item's caption.
  for (int i = 0; i < 2; ++i) {
    SendMessageW(menu->Handle(), WM_KEYDOWN, 'S', 1);
    ASSERT_TRUE(sub->ItemLinks()->SubMenuControl());
    SendMessageW(sub->ItemLinks()->SubMenuControl()->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  }
  // OnPopup comes before OnClick, so a handler can prepare the links first; OnCloseUp follows when
  // the sub-menu goes.
  EXPECT_EQ(t.Log, (std::vector<std::string>{"popup", "click", "closeup", "popup", "click", "closeup"}));
}

TEST(SubItem, ReadsItsLinksAndThePopupMenuFromAFormResource) {
  // SubEdit refers to ListRecent before that object has been read, and the popup stands outside
  // the manager, so the links can be completed only after their targets exist.
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(R"(object MenusForm: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object dxBarManager1: TdxBarManager
    Bars = <>
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    MenuAnimations = maSlide
    PopupMenuLinks = <>
    UseSystemFont = True
    object ButtonCopy: TdxBarButton
      Caption = '&Copy'
      Category = 0
    end
    object SubEdit: TdxBarSubItem
      Caption = '&Edit'
      Category = 0
      BarSize = 7
      ItemLinks = <
        item
          Item = ButtonCopy
          Visible = True
        end
        item
          BeginGroup = True
          Item = ListRecent
          Visible = True
        end>
    end
    object ListRecent: TdxBarListItem
      Caption = 'Recent'
      Category = 0
      Items.Strings = (
        'a.sql'
        'b.sql')
      ShowCheck = True
    end
  end
  object PopupMenu1: TdxBarPopupMenu
    BarManager = dxBarManager1
    ItemLinks = <
      item
        Item = SubEdit
        MostRecentlyUsed = False
        Visible = True
      end
      item
        Item = ButtonCopy
        Visible = True
      end>
    UseOwnFont = False
    UseRecentItems = True
  end
end
)",
                    form.get());
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("dxBarManager1"));
  auto* sub = dynamic_cast<TdxBarSubItem*>(form->FindComponent("SubEdit"));
  auto* list = dynamic_cast<TdxBarListItem*>(form->FindComponent("ListRecent"));
  auto* popup = dynamic_cast<TdxBarPopupMenu*>(form->FindComponent("PopupMenu1"));
  ASSERT_TRUE(manager && sub && list && popup);
  EXPECT_EQ(manager->MenuAnimations(), maSlide);
  EXPECT_EQ(sub->BarSize(), 7);
  ASSERT_EQ(sub->ItemLinks()->Count(), 2);
  EXPECT_EQ(sub->ItemLinks()->BarManager(), manager);
  // The reference to the later object was resolved, and its BeginGroup stayed with the right link.
  EXPECT_EQ(sub->ItemLinks()->Items(1)->Item(), list);
  EXPECT_TRUE(sub->ItemLinks()->Items(1)->BeginGroup());
  EXPECT_EQ(list->Items()->Count(), 2);
  EXPECT_TRUE(list->ShowCheck());
  ASSERT_EQ(popup->ItemLinks()->Count(), 2);
  EXPECT_EQ(popup->ItemLinks()->Items(0)->Item(), sub);
  // The popup's recently-used order is set up once the form is read: the
  // link that is not most recently used sinks to the bottom unused.
  EXPECT_TRUE(popup->UseRecentItems());
  // SubEdit comes first in the links but is marked as not most recently used, so it goes to recent
  // place 1 with no uses.
  EXPECT_EQ(popup->ItemLinks()->Items(0)->GetRecentIndex(), 1);
  EXPECT_EQ(popup->ItemLinks()->Items(0)->UseCount(), 0);
  EXPECT_EQ(popup->ItemLinks()->Items(1)->GetRecentIndex(), 0);
  // ButtonCopy's link doesn't mention MostRecentlyUsed and is taken as used: it starts with as
  // many uses as the manager's threshold.
  EXPECT_EQ(popup->ItemLinks()->Items(1)->UseCount(), manager->RecentItemsThreshold());
  // Written back, the same text comes out again.
  std::string once = WriteComponentText(form.get());
  TFormPtr<TForm> again{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(once, again.get());
  // The second text is compared with the first written one, not with the resource above. What
  // writing adds or leaves out on the first pass doesn't matter, as long as it is stable from then
  // on.
  EXPECT_EQ(WriteComponentText(again.get()), once);
  EXPECT_NE(once.find("Item = ListRecent"), std::string::npos);
}

TEST(SubItem, ItsGlyphIsStoredWithTheFormAndReadBack) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  form->SetName("GlyphForm");
  auto* manager = new TdxBarManager(form.get());
  manager->SetName("Manager");
  auto* sub = new TdxBarSubItem(form.get());
  sub->SetName("SubTools");
  // The manager and a category are set so that the sub-item is written inside the manager's
  // object, as an ordinary command would be.
  sub->SetBarManager(manager);
  sub->SetCategory(0);
  EXPECT_EQ(WriteComponentText(form.get()).find("Glyph.Data"), std::string::npos) << "an empty glyph is not stored";
  // The bitmap needs its size before anything is painted; the rectangle then fills all of its 8 by
  // 8 pixels.
  sub->Glyph()->SetSize(8, 8);
  sub->Glyph()->Canvas()->Brush()->SetColor(clRed);
  sub->Glyph()->Canvas()->FillRect(TRect{0, 0, 8, 8});
  std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("Glyph.Data"), std::string::npos);
  TFormPtr<TForm> again{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(text, again.get());
  auto* read = dynamic_cast<TdxBarSubItem*>(again->FindComponent("SubTools"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Glyph()->Width(), 8);
  // The width alone would also be right for a blank picture, so one pixel is compared as well.
  EXPECT_EQ(read->Glyph()->Canvas()->Pixels(3, 3), clRed);
}

TEST(ContainerItem, WithoutContentItShowsOnlyWhileCustomizing) {
  TItems t;
  TdxBar* bar = t.Manager->Bars()->Add();
  // The link exists from the start, and the cases change just the list item's content. Whether a
  // control exists then depends on that content alone.
  TdxBarItemLink* link = bar->ItemLinks()->Add(t.List);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  struct TCase {
    const char* name;
    std::function<void()> change;
    bool shown;
  } cases[] = {
      {"no lines, nothing to fetch them", [] {}, false},
      {"a line", [&] { t.List->Items()->Add("a"); }, true},
      {"no lines again", [&] { t.List->Items()->Clear(); }, false},
      // (Assigning an event tells nobody: the bar's next rebuild shows it.)
      {"lines fetched when it opens", [&] {
         // The handler does nothing. Its presence is enough, since it might fetch lines when the
         // menu opens.
         t.List->OnGetData = [](TObject*) {};
         bar->RebuildControl();
       }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // The bar takes up the change through messages, so they have to be handled before the control
    // is looked at.
    PumpMessages();
    EXPECT_EQ(link->CanVisible(), c.shown);
    EXPECT_EQ(link->Control() != nullptr, c.shown) << "the bar follows";
  }
  // CanVisible is worked out when it is asked, so the answer changes at once, without a rebuild of
  // the bar.
  t.List->OnGetData = nullptr;
  EXPECT_FALSE(link->CanVisible());
  t.Manager->SetCustomizingMode(true);
  EXPECT_TRUE(link->CanVisible()) << "the user may still move or delete it";
  t.Manager->SetCustomizingMode(false);
  // A container item counts its visible links.
  auto* container = new TdxBarContainerItem(t.Form.get());
  TdxBarItemLink* own = bar->ItemLinks()->Add(container);
  EXPECT_FALSE(own->CanVisible());
  container->ItemLinks()->Add(t.Before);
  EXPECT_TRUE(own->CanVisible());
  // The link is still in the container, but its item is hidden, so it no longer counts as content
  // and the container's own link goes too.
  t.Before->SetVisible(ivNever);
  EXPECT_FALSE(own->CanVisible());
}

// A container item (or its link) freed while a menu shows its entries: the
// menu drops them with the item's row and goes on with the rest (mouse,
// keys, its closing); the popup's links hold nothing of what went.
TEST(ContainerItem, FreedWhileItsMenuIsOpenLeavesTheRestOfTheMenuWhole) {
  // First and Second free the item itself; FirstsLink frees just its link in the popup and leaves
  // the item alive.
  enum class TFree { First, Second, FirstsLink };
  struct TCase {
    const char* name;
    bool replaceList;  // a container item stands where the list item was
    bool second;       // another container item follows "After"
    TFree free;
    // The rows before the freeing, the rows after it, and the popup's links once the menu is
    // closed. In the last case, the rows a and b of the surviving list item turn back into the
    // single link List.
    std::vector<std::string> open, left, links;
  } cases[] = {
      {"list item", false, false, TFree::First, {"Before", "&1 a", "&2 b", "After"}, {"Before", "After"},
       {"Before", "After"}},
      {"container item", true, false, TFree::First, {"Before", "a", "b", "After"}, {"Before", "After"},
       {"Before", "After"}},
      {"the list item's link", false, false, TFree::FirstsLink, {"Before", "&1 a", "&2 b", "After"},
       {"Before", "After"}, {"Before", "After"}},
      {"the container item's link", true, false, TFree::FirstsLink, {"Before", "a", "b", "After"},
       {"Before", "After"}, {"Before", "After"}},
      {"the first of two", false, true, TFree::First, {"Before", "&1 a", "&2 b", "After", "x", "y"},
       {"Before", "After", "x", "y"}, {"Before", "After", "Second"}},
      {"the first of two by its link", false, true, TFree::FirstsLink,
       {"Before", "&1 a", "&2 b", "After", "x", "y"}, {"Before", "After", "x", "y"}, {"Before", "After", "Second"}},
      {"the second of two", false, true, TFree::Second, {"Before", "&1 a", "&2 b", "After", "x", "y"},
       {"Before", "&1 a", "&2 b", "After"}, {"Before", "List", "After"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    t.List->Items()->SetText("a\nb\n");
    t.List->SetCaption("List");
    TCustomdxBarContainerItem* first = t.List;
    if (c.replaceList) first = ReplaceByContainer(t, {"a", "b"});
    // Fetched while the menu is closed. Once it is open, this pointer is the test's one way to the
    // link, which then belongs to no collection.
    TdxBarItemLink* firstsLink = t.Popup->ItemLinks()->Items(1);
    TdxBarContainerItem* second = nullptr;
    if (c.second) {
      second = new TdxBarContainerItem(t.Form.get());
      second->SetCaption("Second");
      for (const char* caption : {"x", "y"}) {
        auto* button = new TdxBarButton(t.Form.get());
        button->SetCaption(caption);
        second->ItemLinks()->Add(button);
      }
      t.Popup->ItemLinks()->Add(second);
    }
    // Opening pulls the links of both container items out and puts their entries in, so freeing
    // one of them has to remove its own entries and leave those of the other.
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    ASSERT_EQ(TItems::Captions(menu), c.open);
    ASSERT_EQ(firstsLink->Collection(), nullptr) << "the entries stand in the link's place";
    // Before stands ahead of all the entries and isn't removed in any case, so the selection has
    // to survive the change of rows.
    menu->SetSelectedControl(menu->ItemControls(0));
    // From here on the freed object may not be used: with First and no container, t.List points to
    // an item that is gone.
    switch (c.free) {
    case TFree::First: delete first; break;
    case TFree::Second: delete second; break;
    case TFree::FirstsLink: delete firstsLink; break;
    }
    PumpMessages();
    ASSERT_EQ(t.Popup->GetSubMenuControl(), menu) << "the menu stays open";
    EXPECT_EQ(TItems::Captions(menu), c.left);
    EXPECT_EQ(menu->SelectedControl(), menu->ItemControls(0)) << "the selection stays";
    // Rows, keys and the mouse work on what is left.
    TRect row = menu->ItemControls(1)->Bounds();
    // Row 1 is After where the first container went, and a where the second one did. Selecting it
    // with the mouse shows that the rows were laid out again.
    MouseMove(menu, {(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
    EXPECT_EQ(menu->SelectedControl(), menu->ItemControls(1));
    // Down and Up walk over the remaining rows and would run into one whose item is gone.
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_UP, 1);
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    PumpMessages();
    EXPECT_EQ(t.Popup->GetSubMenuControl(), nullptr) << "Escape closed it";
    // Closing puts back the links of the containers that still exist. A link freed meanwhile, or
    // one whose item was freed, may not return.
    EXPECT_EQ(LinkCaptions(t.Popup->ItemLinks()), c.links) << "the popup's own links, without what went";
    // It opens again with what is left.
    menu = t.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(TItems::Captions(menu), c.left);
  }
}

// A list item freed while its own menu, dropped from a tool bar, is open:
// the menu closes with it and the bar goes on without the item.
TEST(ContainerItem, FreedWhileItsDropDownIsOpenClosesTheDropDown) {
  TItems t;
  t.List->Items()->SetText("one\ntwo\n");
  // The lines were set first, because otherwise the bar would have no control for the list item
  // and index 1 would not exist.
  TdxBarControl* window = t.ListOnAToolBar();
  ASSERT_TRUE(window);
  TRect r = window->ItemControls(1)->Bounds();
  MouseDown(window, mbLeft, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  TdxBarSubMenuControl* menu = t.List->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(dynamic_cast<TContainerItemSubMenuControl*>(menu));
  ASSERT_EQ(TItems::Captions(menu), (std::vector<std::string>{"&1 one", "&2 two"}));
  // Counted with the drop-down on screen, so its window has to be missing from the later count.
  const int windowsBefore = ThreadWindowCount();
  // The open menu shows the links of this very item, so it can't outlive it, unlike a popup that
  // merely holds some of its entries.
  delete t.List;
  t.List = nullptr;
  PumpMessages();
  EXPECT_EQ(window->ChildBar(), nullptr) << "the drop-down closed";
  EXPECT_LT(ThreadWindowCount(), windowsBefore) << "its window went";
  ASSERT_EQ(window->ItemControlCount(), 1);
  EXPECT_EQ(window->ItemControls(0)->Item(), t.Before);
  TRect left = window->ItemControls(0)->Bounds();
  // The mouse move and Escape below have no expectation of their own: they would reach the closed
  // menu or the freed item if the bar still held on to either.
  MouseMove(window, {(left.Left + left.Right) / 2, (left.Top + left.Bottom) / 2});
  SendMessageW(window->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  PumpMessages();
}

namespace {
// The button belongs to the form and is in no menu yet; the caller adds it to the links it wants
// to change.
TdxBarButton* NewButton(TItems& t, const char* caption) {
  auto* button = new TdxBarButton(t.Form.get());
  button->SetCaption(caption);
  return button;
}
} // namespace

// The links of a menu change while it shows a container's entries: the
// entries are found again by the link they stand for, so closing takes out
// exactly them and puts the container's link back where they stood; the
// other links (and the container's own) are left as the change made them.
TEST(ContainerItem, LinksChangedWhileItsEntriesShowLoseNothing) {
  // EmptyList is a list item without lines. It has no row in the menu, but its link is taken out
  // all the same and has to find its place again.
  enum class TKind { List, Container, EmptyList };
  struct TCase {
    const char* name;
    TKind kind;
    // Runs while the menu is open, so indexes count the entries: with Before, a, b and After,
    // Items(3) is After. The container is null unless the kind is Container.
    std::function<void(TItems&, TdxBarContainerItem*)> change;
    // In this order: the rows right after the change, the popup's links after closing, the rows at
    // the next opening, and the container's own links, which are compared just for the kind
    // Container.
    std::vector<std::string> changed, links, reopened, own;
  } cases[] = {
      {"the item before the list item freed", TKind::List, [](TItems& t, TdxBarContainerItem*) { delete t.Before; },
       {"&1 a", "&2 b", "After"}, {"List", "After"}, {"&1 a", "&2 b", "After"}, {}},
      {"the item before the container item freed", TKind::Container,
       [](TItems& t, TdxBarContainerItem*) { delete t.Before; }, {"a", "b", "After"}, {"Container", "After"},
       {"a", "b", "After"}, {"a", "b"}},
      {"the item before an empty list item freed", TKind::EmptyList,
       [](TItems& t, TdxBarContainerItem*) { delete t.Before; }, {"After"}, {"List", "After"}, {"After"}, {}},
      {"the link after the list item freed", TKind::List,
       [](TItems& t, TdxBarContainerItem*) { delete t.Popup->ItemLinks()->Items(3); }, {"Before", "&1 a", "&2 b"},
       {"Before", "List"}, {"Before", "&1 a", "&2 b"}, {}},
      {"a link inserted first", TKind::List,
       [](TItems& t, TdxBarContainerItem*) { t.Popup->ItemLinks()->Add(NewButton(t, "New"))->SetIndex(0); },
       {"New", "Before", "&1 a", "&2 b", "After"}, {"New", "Before", "List", "After"},
       {"New", "Before", "&1 a", "&2 b", "After"}, {}},
      {"a link inserted before the container's entries", TKind::Container,
       [](TItems& t, TdxBarContainerItem*) { t.Popup->ItemLinks()->Add(NewButton(t, "New"))->SetIndex(1); },
       {"Before", "New", "a", "b", "After"}, {"Before", "New", "Container", "After"},
       {"Before", "New", "a", "b", "After"}, {"a", "b"}},
      {"a link inserted before an empty list item", TKind::EmptyList,
       [](TItems& t, TdxBarContainerItem*) { t.Popup->ItemLinks()->Add(NewButton(t, "New"))->SetIndex(0); },
       {"New", "Before", "After"}, {"New", "Before", "List", "After"}, {"New", "Before", "After"}, {}},
      {"a line added to the list item", TKind::List,
       [](TItems& t, TdxBarContainerItem*) { t.List->Items()->Add("c"); }, {"Before", "&1 a", "&2 b", "After"},
       {"Before", "List", "After"}, {"Before", "&1 a", "&2 b", "&3 c", "After"}, {}},
      {"a link added to the container's own", TKind::Container,
       [](TItems& t, TdxBarContainerItem* c) { c->ItemLinks()->Add(NewButton(t, "c")); },
       {"Before", "a", "b", "c", "After"}, {"Before", "Container", "After"}, {"Before", "a", "b", "c", "After"},
       {"a", "b", "c"}},
      {"a link of the container's own freed", TKind::Container,
       [](TItems&, TdxBarContainerItem* c) { delete c->ItemLinks()->Items(0); }, {"Before", "b", "After"},
       {"Before", "Container", "After"}, {"Before", "b", "After"}, {"b"}},
      {"a link of the container's own hidden", TKind::Container,
       [](TItems&, TdxBarContainerItem* c) { c->ItemLinks()->Items(1)->SetVisible(false); }, {"Before", "a", "After"},
       {"Before", "Container", "After"}, {"Before", "a", "After"}, {"a", "b"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    t.List->SetCaption("List");
    if (c.kind == TKind::List) t.List->Items()->SetText("a\nb\n");
    TdxBarContainerItem* container = nullptr;
    // For this kind the list item itself is left without lines and without a link in the popup.
    if (c.kind == TKind::Container) {
      container = ReplaceByContainer(t, {"a", "b"});
      container->SetCaption("Container");
    }
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    c.change(t, container);
    PumpMessages();
    ASSERT_EQ(t.Popup->GetSubMenuControl(), menu) << "the menu stays open";
    // A change of the container's links shows in the open menu at once, while a line added to the
    // list item waits for the next opening: there the rows stay a and b, and c appears as entry 3
    // later.
    EXPECT_EQ(TItems::Captions(menu), c.changed) << "the menu after the change";
    menu->CloseAll();
    PumpMessages();
    // Entries are told from ordinary links by the link they stand for, not by a remembered
    // position. With New put at index 0, a and b have moved to 2 and 3, and List still comes back
    // at 2.
    EXPECT_EQ(LinkCaptions(t.Popup->ItemLinks()), c.links) << "the popup's links after closing";
    if (container) {
      EXPECT_EQ(LinkCaptions(container->ItemLinks()), c.own) << "the container's own links";
    }
    EXPECT_EQ(t.List->ItemLinks()->Count(), 0) << "the list item keeps no entries";
    // The second opening starts from the restored links, so a link put back in the wrong place or
    // twice would show in its rows.
    menu = t.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(TItems::Captions(menu), c.reopened) << "the menu opened again";
    menu->CloseAll();
    PumpMessages();
    // The same expectation as after the first closing: opening and closing may not wear the links
    // down.
    EXPECT_EQ(LinkCaptions(t.Popup->ItemLinks()), c.links) << "the popup's links after closing again";
  }
}

// OnGetData frees the container item, or its link, in the middle of the
// menu's fill: the fill stops touching them and the menu shows the rest.
TEST(ContainerItem, FreedFromItsOwnOnGetDataLeavesTheMenuWhole) {
  // List and Container free the item whose event is running, ListsLink frees just the link, and
  // the last two let one container free the other, before or after that one was filled.
  enum class TFree { List, Container, ListsLink, SecondByFirst, FirstBySecond };
  struct TCase {
    const char* name;
    TFree free;
    bool laterFill;  // not on opening: when a change makes the open menu fill again
    std::vector<std::string> shown, links;
    bool thenThrow = false;
  } cases[] = {
      {"the list item", TFree::List, false, {"Before", "After", "x"}, {"Before", "After", "Second"}},
      {"the list item, then an exception", TFree::List, false, {"Before", "After", "x"},
       {"Before", "After", "Second"}, true},
      {"the container item", TFree::Container, false, {"Before", "After", "x"}, {"Before", "After", "Second"}},
      {"the list item's link", TFree::ListsLink, false, {"Before", "After", "x"}, {"Before", "After", "Second"}},
      {"the list item on a later fill", TFree::List, true, {"Before", "After", "x", "New"},
       {"Before", "After", "Second", "New"}},
      {"the container item on a later fill", TFree::Container, true, {"Before", "After", "x", "New"},
       {"Before", "After", "Second", "New"}},
      {"the second container by the first's", TFree::SecondByFirst, false, {"Before", "a", "After"},
       {"Before", "Container", "After"}},
      {"the first container by the second's", TFree::FirstBySecond, false, {"Before", "After", "x"},
       {"Before", "After", "Second"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TItems t;
    t.List->Items()->SetText("a\n");
    t.List->SetCaption("List");
    TCustomdxBarContainerItem* first = t.List;
    if (c.free != TFree::List && c.free != TFree::ListsLink) {
      first = ReplaceByContainer(t, {"a"});
      first->SetCaption("Container");
    }
    auto* second = new TdxBarContainerItem(t.Form.get());
    second->SetCaption("Second");
    second->ItemLinks()->Add(NewButton(t, "x"));
    t.Popup->ItemLinks()->Add(second);
    // For a later fill the handler has to let the opening pass, so it starts disarmed and is armed
    // once the menu is on screen.
    bool armed = !c.laterFill;
    // The second container holds the handler just for FirstBySecond. By then the entries of the
    // first are already in the menu and have to be taken out again, which leaves Before, After and
    // x.
    TCustomdxBarContainerItem* freeing = c.free == TFree::FirstBySecond ? second : first;
    // Fetched before the menu opens, since the link leaves the collection while its entries stand
    // for it.
    TdxBarItemLink* firstsLink = t.Popup->ItemLinks()->Items(1);
    // The test's items and armed are reached by reference, so they have to outlive the menu. The
    // case and the pointers are copied into the handler and vanish with it when its own item is
    // freed.
    freeing->OnGetData = [&t, &armed, c, first, second, firstsLink](TObject* sender) {
      if (!armed) return;
      // Disarmed before anything is freed, so that another fill caused by the freeing can't free
      // the same object twice.
      armed = false;
      // Cleared before the delete below, because the captured reference to t may no longer be read
      // after it.
      if (c.free == TFree::List) t.List = nullptr;
      // Read first: the handler (and what it holds) may go with the item.
      const bool thenThrow = c.thenThrow;
      switch (c.free) {
      case TFree::List:
      case TFree::Container: delete sender; break;
      // Just the link goes here. The list item lives on with its handler, but the popup doesn't
      // show it any more.
      case TFree::ListsLink: delete firstsLink; break;
      case TFree::SecondByFirst: delete second; break;
      case TFree::FirstBySecond: delete first; break;
      }
      if (thenThrow) throw Exception("no data");
    };
    TdxBarSubMenuControl* menu = t.Open();
    ASSERT_TRUE(menu);
    if (c.laterFill) {
      armed = true;
      // A new link makes the open menu fill again, which calls OnGetData a second time, now armed.
      t.Popup->ItemLinks()->Add(NewButton(t, "New"));
      PumpMessages();
      ASSERT_EQ(t.Popup->GetSubMenuControl(), menu) << "the menu stays open";
    }
    EXPECT_EQ(TItems::Captions(menu), c.shown);
    // Row 1 has to be a working row after the interrupted fill: laid out, found by the mouse and
    // selectable.
    TRect row = menu->ItemControls(1)->Bounds();
    MouseMove(menu, {(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
    EXPECT_EQ(menu->SelectedControl(), menu->ItemControls(1));
    menu->CloseAll();
    PumpMessages();
    EXPECT_EQ(LinkCaptions(t.Popup->ItemLinks()), c.links);
    // A container that survived still has its handler, so it is kept disarmed and the reopened
    // menu shows the same rows.
    armed = false;
    menu = t.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(TItems::Captions(menu), c.shown);
  }
}

// A list item on a tool bar frees itself from OnGetData as its drop-down
// opens: no menu opens and the bar goes on without the item.
TEST(ContainerItem, FreedFromItsOwnOnGetDataOnAToolBarOpensNoMenu) {
  TItems t;
  t.List->Items()->SetText("one\n");
  TdxBarControl* window = t.ListOnAToolBar();
  ASSERT_TRUE(window);
  // The test's pointer is cleared first, since the delete also destroys this handler together with
  // its captured reference.
  t.List->OnGetData = [&t](TObject* sender) {
    t.List = nullptr;
    delete sender;
  };
  TRect r = window->ItemControls(1)->Bounds();
  // The press starts the drop-down, which asks for data and loses its item on the way. The code
  // that opens it has to notice this before it builds a menu.
  MouseDown(window, mbLeft, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  PumpMessages();
  // Null shows that the handler did run; without this, the missing drop-down below could have
  // another cause.
  EXPECT_EQ(t.List, nullptr);
  EXPECT_EQ(window->ChildBar(), nullptr) << "no drop-down";
  ASSERT_EQ(window->ItemControlCount(), 1);
  EXPECT_EQ(window->ItemControls(0)->Item(), t.Before);
  TRect left = window->ItemControls(0)->Bounds();
  // The bar has to go on with Before alone. The move and Escape would meet the freed item or its
  // control if the bar still kept one.
  MouseMove(window, {(left.Left + left.Right) / 2, (left.Top + left.Bottom) / 2});
  SendMessageW(window->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  PumpMessages();
}
