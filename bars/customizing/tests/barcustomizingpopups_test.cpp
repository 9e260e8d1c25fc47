// The customizing tools' menus: the tool bar list from a right press on a
// bar or a dock site, the customizing popup of a link (run time and design
// time, its name edit), each shown as a real menu with its own loop, and
// the quick-customization window of a bar's mark with its check list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/windows/barshadow.h"
#include "bars/popups/barsubmenu.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/items/barsubitem.h"
#include "bars/windows/barwindows.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
using Texts = std::vector<std::string>;

// Null means that no popup of the customizing tools is up. The tests call it inside the popup's
// loop to reach the open menu, and use a null answer as the sign that the popup has closed.
TdxBarSubMenuControl* OpenMenu() {
  TdxBarToolsPopup* popup = TdxBarToolsPopup::Current();
  return popup ? popup->GetSubMenuControl() : nullptr;
}
// A null menu gives an empty list, so a menu that did not open shows up as a readable mismatch of
// captions in the caller's check and not as a crash.
Texts Rows(TCustomdxBarControl* menu) {
  Texts rows;
  for (int i = 0; menu && i < menu->ItemControlCount(); ++i) rows.push_back(menu->ItemControls(i)->GetCaption());
  return rows;
}
// Captions are compared with their "&" marks. The menu must not be null. The answer is -1 when no
// row matches, which ClickRow reports as a test failure.
int RowOf(TCustomdxBarControl* menu, const std::string& caption) {
  for (int i = 0; i < menu->ItemControlCount(); ++i)
    if (menu->ItemControls(i)->GetCaption() == caption) return i;
  return -1;
}
// Halves round toward zero: edges 10 and 33 give 21. The point stays in the coordinates of the
// rectangle, so one made from Bounds() can go straight into a mouse message for the same window.
TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
// A click on a menu row as the mouse gives it.
void ClickRow(TCustomdxBarControl* menu, int row) {
  // A caption that RowOf did not find arrives here as -1. ADD_FAILURE marks the test as failed but
  // does not throw, so the caller goes on and can still close its menus.
  if (!menu || row < 0 || row >= menu->ItemControlCount()) {
    ADD_FAILURE() << "no row " << row << " to click";
    return;
  }
  TPoint p = Centre(menu->ItemControls(row)->Bounds());
  SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
  SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  // The press may already have closed and freed the menu. IsAlive has to come first because it
  // only takes the pointer, while HandleAllocated needs a living object.
  if (TCustomdxBarControl::IsAlive(menu) && menu->HandleAllocated())
    SendMessageW(menu->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
}
// The quick-customization window is looked up only after the active bar control has closed, so one
// that went away with it is not closed again. With nothing open this does nothing, which lets
// callers use it after a click that may have closed the menus itself.
void CloseMenus() {
  if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
  if (TdxBarQuickControl* quick = TdxBarQuickControl::Current()) quick->CloseAll();
}
// A right press at a client point of a window; the menu it opens runs its
// loop inside.
void RightPress(TWinControl* window, TPoint p) {
  // SendMessageW returns only when the window has handled the message, and the menu's loop runs
  // inside that handling. Work on the open menu must therefore be queued beforehand, which the
  // tests do with RunLater from the manager's OnShow handlers; the code after RightPress sees the
  // menu already closed.
  SendMessageW(window->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.X, p.Y));
  SendMessageW(window->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
}

// A shown form with a manager and two tool bars at the top: "Standard"
// (Open, Save, Print) and the hidden "Format" (Bold).
struct TPopupsForm {
  // The initializer runs before the constructor body clears the global player, so this holds the
  // player that was set before the form, ready for the destructor to put back.
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  // Collects the refusal texts of the customizing popup for as long as the form lives; it is not
  // emptied between the cases of a test.
  std::vector<std::string> Refusals;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar *Standard = nullptr, *Format = nullptr;

  explicit TPopupsForm(TdxBarManagerStyle style = bmsFlat) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    // The callback keeps a pointer to this object, so the destructor has to take it out again
    // before the object goes.
    dxBarSetCustomizingPopupMessageProc([this](const std::string& text) { Refusals.push_back(text); });
    Form->SetBounds(30, 30, 520, 260);
    // The form owns the manager, as it does the items made in AddButton, so no test deletes them
    // unless deletion is what it tries out.
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Standard = AddBar("Standard", true);
    for (const char* caption : {"&Open", "&Save", "&Print"}) AddButton(caption, Standard);
    Format = AddBar("Format", false);
    AddButton("&Bold", Format);
    Form->Show();
    PumpMessages();
  }
  ~TPopupsForm() {
    // The order matters: open menus close first, then customizing ends, both while the manager
    // still exists. The Form member, and the manager it owns, goes only after this body has run. A
    // test that leaves early or stays in customizing mode is cleaned up here too.
    CloseMenus();
    if (Manager->IsCustomizing()) Manager->SetCustomizingMode(false);
    dxBarSetCustomizingPopupMessageProc(nullptr);
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  // Callers pump messages after adding a bar before they ask for its Control().
  TdxBar* AddBar(const std::string& caption, bool visible) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(visible);
    return bar;
  }
  TdxBarButton* AddButton(const std::string& caption, TdxBar* bar) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption(caption);
    bar->ItemLinks()->Add(button);
    return button;
  }
  TdxBarControl* Window() const { return Standard->Control(); }
  // The index counts the item controls of the bar's window, not its links. The two agree while all
  // links are visible; a hidden link has no control, and the later ones move down by one. The
  // point is worked out on each call because a changed link can move its neighbours.
  TPoint LinkPoint(int index) const { return Centre(Window()->ItemControls(index)->Bounds()); }
};
} // namespace

// Both presses go through the same steps. The OnShow handler runs before the menu is up, so it
// only queues the real work; that runs inside the menu's loop, reads the rows and clicks one, and
// the click ends the loop and lets the press return.
TEST(BarCustomizingPopups, ARightPressOnABarOrItsSiteListsTheBarsAsAMenu) {
  TPopupsForm f;
  struct TCase {
    const char* name;
    std::function<void()> press;
  };
  const TCase cases[] = {
      {"tool bar", [&] { RightPress(f.Window(), f.LinkPoint(0)); }},
      {"dock site",
       [&] {
         // The message goes to the dock site's own window and not to a bar on it, at a point 3
         // pixels in from its right edge and halfway down.
         TdxDockControl* dock = f.Manager->Bars()->DockControls(dsTop);
         RightPress(dock, TPoint{dock->Width() - 3, dock->Height() / 2});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Texts rows;
    // Starts as the value the check below refuses, so a handler that never ran fails the test
    // instead of passing unseen.
    bool customizingSeen = true;
    f.Manager->OnShowToolbarsPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
      RunLater([&] {
        TdxBarSubMenuControl* menu = OpenMenu();
        rows = Rows(menu);
        // Rows accepts null, so the list is already taken, as empty, and the comparison after the
        // press reports the menu that did not open.
        if (!menu) return;
        customizingSeen = menu->IsCustomizing();
        // "Format" is hidden: its check entry is up; choosing it shows the bar.
        ClickRow(menu, RowOf(menu, "Format"));
      });
    };
    c.press();
    EXPECT_EQ(rows, (Texts{"Standard", "Format", "&Customize..."}));
    EXPECT_FALSE(customizingSeen);
    EXPECT_TRUE(f.Format->Visible());
    EXPECT_EQ(TdxBarToolsPopup::Current(), nullptr) << "the loop ended with the menu";
    EXPECT_EQ(dxBarActiveBarControl(), nullptr);
    // The menu entry switches the bar, so the bar must be hidden again for the next case to start
    // from the same state.
    f.Format->SetVisible(false);
    PumpMessages();
  }
  // The handler refers to locals of the loop body, which are gone by now, so it must not stay
  // attached.
  f.Manager->OnShowToolbarsPopup = nullptr;
  dxBarFreeTemporaryItems();
}

TEST(BarCustomizingPopups, TheToolBarListOpensTheCustomizingWindowAndNeverWhileCustomizing) {
  TPopupsForm f;
  f.Manager->OnShowToolbarsPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
    // OpenMenu is asked when the queued call runs, not when it is queued: at the time of the
    // OnShow event there may be no menu to find yet.
    RunLater([&] { ClickRow(OpenMenu(), RowOf(OpenMenu(), "&Customize...")); });
  };
  RightPress(f.Window(), f.LinkPoint(1));
  EXPECT_TRUE(f.Manager->IsCustomizing());
  EXPECT_NE(dxBarGetCustomizingForm(), nullptr);
  // While customizing, a press on the dock site opens nothing.
  int shown = 0;
  // This handler only counts and queues no click, since no menu is expected. The manager is still
  // customizing from the click above; the form's destructor ends that mode.
  f.Manager->OnShowToolbarsPopup = [&](TdxBarManager*, TdxBarItemLinks*) { ++shown; };
  TdxDockControl* dock = f.Manager->Bars()->DockControls(dsTop);
  RightPress(dock, TPoint{dock->Width() - 3, 2});
  EXPECT_EQ(shown, 0);
  f.Manager->OnShowToolbarsPopup = nullptr;
}

// Each case opens the popup on the "&Save" link with a real right press, acts on it from inside
// its loop, and checks the link after the loop has ended. The link and the form are shared, so
// what one case changes is still there in the next.
TEST(BarCustomizingPopups, TheCustomizingPopupOfALinkIsAMenuThatRunsItsEntries) {
  TPopupsForm f;
  f.Manager->SetCustomizingMode(true);
  PumpMessages();
  TdxBarItemLink* save = f.Standard->ItemLinks()->Items(1);
  struct TCase {
    const char* name;
    std::function<void(TdxBarSubMenuControl*)> act;
    std::function<void()> check;
  };
  // The order of the cases is part of the test. "blank name" expects the caption "Save &All" that
  // "rename" left behind, and "reset" has to clear the changes of the cases before it together,
  // which is why it checks for an empty UserDefine set.
  const TCase cases[] = {
      {"begin a group", [](TdxBarSubMenuControl* m) { ClickRow(m, RowOf(m, "Begin a &Group")); },
       [&] { EXPECT_TRUE(save->BeginGroup()); }},
      {"text only", [](TdxBarSubMenuControl* m) { ClickRow(m, RowOf(m, "&Text Only (Always)")); },
       [&] {
         EXPECT_TRUE(save->UserDefine().Contains(udPaintStyle));
         EXPECT_EQ(save->UserPaintStyle(), psCaption);
       }},
      {"rename",
       [](TdxBarSubMenuControl* m) {
         auto* edit = dynamic_cast<TdxBarEdit*>(m->ItemControls(RowOf(m, "&Name:"))->Item());
         ASSERT_NE(edit, nullptr);
         EXPECT_EQ(edit->Text(), "&Save") << "the link's caption to start from";
         edit->SetText("Save &All");
         // Setting the text does not end the popup here, so the case closes it; otherwise the loop
         // inside RightPress would go on waiting.
         m->CloseAll();
       },
       [&] {
         EXPECT_EQ(save->GetCaption(), "Save &All");
         EXPECT_EQ(save->Item()->Caption(), "&Save") << "only the link is renamed at run time";
       }},
      {"blank name",
       [](TdxBarSubMenuControl* m) {
         // The empty text is refused within SetText itself, and the refusal closes the popup. That
         // is why this case has no CloseAll, and why the menu must not be used after this
         // statement.
         dynamic_cast<TdxBarEdit*>(m->ItemControls(RowOf(m, "&Name:"))->Item())->SetText("");
         EXPECT_EQ(OpenMenu(), nullptr) << "the refusal closes the popup";
       },
       [&] {
         // The list covers all cases up to this one, so a single entry also shows that the rename
         // before it was not refused.
         EXPECT_EQ(f.Refusals, (Texts{"A command name cannot be blank. Please enter a name."}));
         EXPECT_EQ(save->GetCaption(), "Save &All");
       }},
      {"reset", [](TdxBarSubMenuControl* m) { ClickRow(m, RowOf(m, "&Reset")); },
       [&] {
         EXPECT_TRUE(save->UserDefine().Empty());
         EXPECT_EQ(save->GetCaption(), "&Save");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Texts rows;
    // These start values are the opposite of what the checks want, so a popup that never opened
    // cannot pass.
    bool customizing = true;
    TdxBarItemLink* target = nullptr;
    bool selected = false;
    f.Manager->OnShowCustomizingPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
      RunLater([&] {
        TdxBarSubMenuControl* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        rows = Rows(menu);
        customizing = menu->IsCustomizing();
        // The popup's link is known only while the popup is up, so it is noted here; the check
        // after the press expects null again.
        target = dxBarCustomizingPopupLink();
        // The control is asked for at this moment and tested for null, because a change to the
        // link in an earlier case may have laid the bar out anew.
        selected = save->Control() && f.Manager->SelectedItemControl() == save->Control();
        c.act(menu);
      });
    };
    RightPress(f.Window(), f.LinkPoint(1));
    // At run time the edit row is "&Name:" and the rows that add items are absent; the design-time
    // test below expects "&Caption:" in its place and three "Add" rows at the front.
    EXPECT_EQ(rows, (Texts{"&Reset", "&Delete", "&Name:", "Defa&ult style", "&Text Only (Always)",
                           "Text &Only (in Menus)", "Image &and Text", "Begin a &Group"}));
    EXPECT_FALSE(customizing) << "the popup runs its entries while the manager customizes";
    EXPECT_EQ(target, save);
    EXPECT_EQ(dxBarCustomizingPopupLink(), nullptr);
    EXPECT_TRUE(selected) << "the pressed link is selected";
    c.check();
    PumpMessages();
  }
  // "&Delete" takes the link off the bar.
  f.Manager->OnShowCustomizingPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
    RunLater([&] { ClickRow(OpenMenu(), RowOf(OpenMenu(), "&Delete")); });
  };
  RightPress(f.Window(), f.LinkPoint(1));
  // Three links less one leaves two, and "&Print" moves from index 2 to index 1. The link held in
  // save is off the bar from here on and is not used again.
  EXPECT_EQ(f.Standard->ItemLinks()->Count(), 2);
  EXPECT_EQ(f.Standard->ItemLinks()->Items(1)->GetCaption(), "&Print");
  // Room without a link (a bar without links) offers nothing at run time.
  int shown = 0;
  f.Manager->OnShowCustomizingPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
    ++shown;
    // No popup should come. If one does, this closes it, so the test fails on the count instead of
    // hanging in the menu's loop.
    RunLater(CloseMenus);
  };
  TdxBar* empty = f.AddBar("Empty", true);
  PumpMessages();
  ASSERT_NE(empty->Control(), nullptr);
  TdxBarControl* window = empty->Control();
  // Makes sure that the middle of the bar is free of item controls, since a press on one would
  // test the popup of a link instead.
  ASSERT_EQ(window->ItemAtPos(TPoint{window->Width() / 2, window->Height() / 2}), nullptr);
  RightPress(window, TPoint{window->Width() / 2, window->Height() / 2});
  EXPECT_EQ(shown, 0);
  f.Manager->OnShowCustomizingPopup = nullptr;
  dxBarFreeTemporaryItems();
}

// The popup's links are filled directly into a collection and compared, with no menu shown and no
// loop run. What varies is the manager's style and whether a link or free room of the bar was
// pressed.
TEST(BarCustomizingPopups, AtDesignTimeThePopupAddsItemsAndDeletesBars) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool onLink;
    Texts rows;
  };
  const Texts adding{"Add &SubItem", "Add &Button", "Add &Item"};
  // Puts the three adding rows in front of a tail: the nine rows for a link make 12, the flat
  // style's extra row makes 13, and "Delete Bar" alone makes 4.
  auto with = [&](Texts tail) {
    Texts all = adding;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const Texts linkRows{"&Reset", "&Delete", "&Caption:", "Defa&ult style", "&Text Only (Always)",
                       "Text &Only (in Menus)", "Image &and Text", "Begin a &Group", "&Visible"};
  Texts withRecent = linkRows;
  withRecent.push_back("&Most recently used");
  const TCase cases[] = {
      {"standard style on a link", bmsStandard, true, with(linkRows)},
      {"flat style on a link", bmsFlat, true, with(withRecent)},
      {"empty room", bmsFlat, false, with({"Delete Bar"})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPopupsForm f(c.style);
    f.Manager->SetComponentStateFlag(csDesigning, true);
    // Declared after the form, so it runs before the form's destructor: the form and its manager
    // are taken down in the run-time state. The guard also covers a check that leaves the scope
    // early.
    TScopeExit undesign([&] { f.Manager->SetComponentStateFlag(csDesigning, false); });
    TdxBarItemLinks popup(f.Form.get(), f.Manager);
    // A null link stands for a press on free room. The third argument still tells which links, and
    // through them which bar, the popup is for.
    dxBarFillCustomizingPopup(f.Manager, c.onLink ? f.Standard->ItemLinks()->Items(0) : nullptr,
                              f.Standard->ItemLinks(), &popup);
    Texts rows;
    for (int i = 0; i < popup.Count(); ++i) rows.push_back(popup.Items(i)->Item()->Caption());
    EXPECT_EQ(rows, c.rows);
    // "Add &Item" lists the item kinds users may add.
    auto* kinds = dynamic_cast<TdxBarSubItem*>(popup.Items(2)->Item());
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->ItemLinks()->Count(), dxBarGetItemClassCount());
    EXPECT_EQ(kinds->ItemLinks()->Items(0)->Item()->Caption(), "TdxBarButton");
    // The links go first, while the temporary items they show still exist; only then are those
    // items freed.
    popup.Clear();
    dxBarFreeTemporaryItems();
  }
  // A popup of links that are not a tool bar's offers no "Delete Bar".
  TPopupsForm f;
  f.Manager->SetComponentStateFlag(csDesigning, true);
  TScopeExit undesign([&] { f.Manager->SetComponentStateFlag(csDesigning, false); });
  TdxBarItemLinks other(f.Form.get(), f.Manager), popup(f.Form.get(), f.Manager);
  dxBarFillCustomizingPopup(f.Manager, nullptr, &other, &popup);
  // Only the three adding rows remain, because these links belong to no bar that could be deleted.
  EXPECT_EQ(popup.Count(), 3);
  popup.Clear();
  dxBarFreeTemporaryItems();
}

// The commands are called directly with the tags that the popup's entries carry, so no menu opens.
// The steps build on one collection of links, and the indexes in the checks depend on the order in
// which items were added and deleted.
TEST(BarCustomizingPopups, AtDesignTimeAddButtonPutsANewItemAfterTheLink) {
  TPopupsForm f;
  f.Manager->SetComponentStateFlag(csDesigning, true);
  TScopeExit undesign([&] { f.Manager->SetComponentStateFlag(csDesigning, false); });
  TdxBarItemLinks* links = f.Standard->ItemLinks();
  TdxBarItemLink* open = links->Items(0);
  // Tag -3 puts a new button straight after the given link, here at index 1. Tag -4 with a null
  // link appends a sub-item. The bar's three links become five, with the sub-item at index 4.
  dxBarCustomizingPopupCommand(f.Manager, open, links, -3);
  dxBarCustomizingPopupCommand(f.Manager, nullptr, links, -4);
  ASSERT_EQ(links->Count(), 5);
  EXPECT_EQ(links->Items(1)->Item()->Name(), "dxBarButton1");
  EXPECT_EQ(links->Items(1)->Item()->Caption(), "New Item");
  EXPECT_EQ(links->Items(1)->Item()->Owner(), f.Form.get());
  EXPECT_EQ(links->Items(4)->Item()->ClassName(), "TdxBarSubItem") << "without a link: at the end";
  EXPECT_EQ(links->Items(4)->Item()->Name(), "dxBarSubItem1");
  // "Add &Item" entries make the registered kind they name.
  int edit = -1;
  for (int k = 0; k < dxBarGetItemClassCount(); ++k)
    if (dxBarGetItemClass(k)->ClassName() == "TdxBarEdit") edit = k;
  ASSERT_GE(edit, 0);
  // The kind at index k has the tag -100 - k, so index 2 would be -102. The new item again lands
  // after the given link, at index 1, and pushes the button from before to index 2.
  dxBarCustomizingPopupCommand(f.Manager, links->Items(0), links, -100 - edit);
  ASSERT_EQ(links->Count(), 6);
  EXPECT_EQ(links->Items(1)->Item()->ClassName(), "TdxBarEdit");
  EXPECT_EQ(links->Items(1)->Item()->Name(), "dxBarEdit1");
  // With n kinds the tags run from -100 to -100 - (n - 1), so -100 - n is the first one outside.
  // With four kinds that would be -104.
  dxBarCustomizingPopupCommand(f.Manager, links->Items(0), links, -100 - dxBarGetItemClassCount());
  EXPECT_EQ(links->Count(), 6) << "a tag past the kinds adds nothing";
  // Deleting the item takes its link off the bar as well. Index 1 is then the added button again,
  // and that is the one renamed next.
  delete links->Items(1)->Item();
  // Renaming at design time names the item itself.
  dxBarCustomizingPopupRename(links->Items(1), "&Apply");
  // The reverse of a rename at run time: the item's own caption changes and the link gets none of
  // its own, so udCaption stays out of its UserDefine set.
  EXPECT_EQ(links->Items(1)->Item()->Caption(), "&Apply");
  EXPECT_FALSE(links->Items(1)->UserDefine().Contains(udCaption));
  // "Delete Bar" frees the bar of the links.
  dxBarCustomizingPopupCommand(f.Manager, nullptr, f.Format->ItemLinks(), -1);
  EXPECT_EQ(f.Manager->Bars()->Count(), 1);
}

namespace {
// The quick-customization menu of the "Standard" bar of a form too narrow
// for all its links.
struct TQuickForm : TPopupsForm {
  // The base constructor has already shown the form 520 wide with three buttons on the bar. Five
  // more make eight, and only then is the form narrowed to 220, so the bar has to lay itself out
  // again with too little room.
  TQuickForm() {
    for (const char* caption : {"&Find", "&Replace", "&Go To", "&Mark", "&Bookmarks"}) AddButton(caption, Standard);
    Form->SetBounds(30, 30, 220, 200);
    PumpMessages();
  }
  // Presses the mark; `inside` runs while its window is open, which closes
  // after it.
  void PressMark(std::function<void(TdxBarQuickControl*)> inside) {
    TdxBarControl* bar = Window();
    ASSERT_TRUE(bar->HasMarkButton());
    TPoint p = Centre(bar->MarkRect());
    SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    TdxBarQuickControl* quick = TdxBarQuickControl::Current();
    ASSERT_NE(quick, nullptr);
    inside(quick);
    // `inside` may already have closed the window by running an item, so the closing goes through
    // the current windows and not through the `quick` pointer, which may be dead.
    CloseMenus();
  }
  // Opens "&Add or Remove Buttons" and answers its menu.
  static TCustomdxBarControl* OpenList(TCustomdxBarControl* menu) {
    int row = RowOf(menu, "&Add or Remove Buttons");
    EXPECT_GE(row, 0);
    if (row < 0) return nullptr;
    ClickRow(menu, row);
    return menu->ChildBar();
  }
};

// Dark pixels in the check square of a row (the check mark).
int CheckPixels(TCustomdxBarControl* menu, int row) {
  TRect r = menu->ItemControls(row)->Bounds();
  TBitmap picture;
  picture.SetSize(menu->Width(), menu->Height());
  SendMessageW(menu->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas()->Handle()), PRF_CLIENT);
  int dark = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Left + r.Height(); ++x) {
      TColor c = picture.Canvas()->Pixels(x, y);
      if (GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64) ++dark;
    }
  return dark;
}
} // namespace

TEST(BarCustomizingPopups, TheMarkShowsTheLinksThatDidNotFitAndTheButtonList) {
  TQuickForm f;
  TdxBarControl* bar = f.Window();
  ASSERT_TRUE(bar->Truncated());
  Texts hidden;
  for (int i = 0; i < f.Standard->ItemLinks()->Count(); ++i) {
    TdxBarItemLink* link = f.Standard->ItemLinks()->Items(i);
    // A link that did not fit may still have a control, just not a placed one, so both conditions
    // are needed to tell which links the mark's menu has to offer.
    if (!link->Control() || !TdxBarControl::IsPlaced(link->Control())) hidden.push_back(link->GetCaption());
  }
  // The later steps use hidden.back(), which needs at least one entry.
  ASSERT_FALSE(hidden.empty());
  Texts rows, list;
  int stateWhileOpen = -1;
  RECT menuRect{};
  f.PressMark([&](TdxBarQuickControl* menu) {
    stateWhileOpen = bar->MarkState();
    // The menu's rectangle has to be read while its window exists. The mark can be measured
    // afterwards, since the bar stays where it is.
    GetWindowRect(menu->Handle(), &menuRect);
    rows = Rows(menu);
    list = Rows(TQuickForm::OpenList(menu));
  });
  Texts expected = hidden;
  expected.push_back("&Add or Remove Buttons");
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(stateWhileOpen, 2);
  EXPECT_EQ(bar->MarkState(), 0);
  TRect mark = bar->MarkRect();
  TPoint markEnd = bar->ClientToScreen(TPoint{mark.Right, mark.Bottom});
  // The right edges match and the menu's top is the mark's bottom: a mark ending at (200, 40) on
  // the screen wants a menu with right 200 and top 40.
  EXPECT_EQ(menuRect.right, markEnd.X) << "the menu ends with the mark";
  EXPECT_EQ(menuRect.top, markEnd.Y) << "below it";
  // A manager made in code has no form resource to reset to: no "&Reset
  // Toolbar" entry.
  EXPECT_EQ(list, (Texts{"&Open", "&Save", "&Print", "&Find", "&Replace", "&Go To", "&Mark", "&Bookmarks",
                         "&Customize..."}));
  // A run of a link that did not fit runs its item.
  int clicks = 0;
  TdxBarItemLink* used = nullptr;
  for (int i = 0; i < f.Standard->ItemLinks()->Count() && !used; ++i)
    if (f.Standard->ItemLinks()->Items(i)->GetCaption() == hidden.back()) used = f.Standard->ItemLinks()->Items(i);
  ASSERT_NE(used, nullptr);
  used->Item()->OnClick = [&](TObject*) { ++clicks; };
  f.PressMark([&](TdxBarQuickControl* menu) { ClickRow(menu, RowOf(menu, hidden.back())); });
  EXPECT_EQ(clicks, 1);
  dxBarFreeTemporaryItems();
}

TEST(BarCustomizingPopups, TheMarkListsTheLeastRecentlyUsedLinksAndSurvivesTheBarLayingOutUnderIt) {
  TQuickForm f;
  TdxBarItemLinks* links = f.Standard->ItemLinks();
  ASSERT_EQ(links->Count(), 8);
  // Most recently used first: "&Go To", "&Open", "&Bookmarks", ...
  const std::vector<int> order{5, 0, 7, 2, 1, 3, 4, 6};
  // Moving a link to index 0 pushes the others back, so the list is walked from its end. Link 6,
  // "&Mark", is set first and ends up last; link 5, "&Go To", is set last and stays in front.
  for (int r = 7; r >= 0; --r) links->Items(order[r])->SetRecentIndex(0);
  TdxBarControl* bar = f.Window();
  bar->RebuildLayout();
  PumpMessages();
  // The pointers are kept to compare identity later: a new layout may move the controls but must
  // not replace them, because the open menu depends on the bar underneath it.
  std::vector<TdxBarItemControl*> controls;
  Texts placed, hidden;
  for (int i = 0; i < bar->ItemControlCount(); ++i) controls.push_back(bar->ItemControls(i));
  for (int i = 0; i < links->Count(); ++i)
    (TdxBarControl::IsPlaced(links->Items(i)->Control()) ? placed : hidden).push_back(links->Items(i)->GetCaption());
  ASSERT_GE(placed.size(), 1u);
  // Two hidden links are needed so that `least` and `other` differ. With six placed, `other` is
  // order[6], link 4, and `least` is order[7], link 6.
  ASSERT_GE(hidden.size(), 2u);
  // The shown ones are the most recent, in bar order.
  std::vector<int> first(order.begin(), order.begin() + static_cast<long>(placed.size()));
  Texts recent;
  for (int i = 0; i < links->Count(); ++i)
    if (std::find(first.begin(), first.end(), i) != first.end()) recent.push_back(links->Items(i)->GetCaption());
  EXPECT_EQ(placed, recent);

  TdxBarItemLink* least = links->Items(order.back());  // the least recent link
  TdxBarItemLink* other = links->Items(order[placed.size()]);  // the most recent hidden link
  ASSERT_NE(least, other);
  ASSERT_FALSE(TdxBarControl::IsPlaced(least->Control()));
  int clicks = 0;
  least->Item()->OnClick = [&](TObject*) { ++clicks; };
  Texts rows, rowsAfter;
  bool aliveAfterLayout = false, sameControls = false, otherPlaced = false;
  f.PressMark([&](TdxBarQuickControl* menu) {
    rows = Rows(menu);
    // A use elsewhere lays the bar out again while its mark's menu is open.
    other->MakeRecent(true);
    PumpMessages();
    // IsAlive comes first because the new layout could have freed the menu, and the other two
    // questions need a living one.
    aliveAfterLayout = TCustomdxBarControl::IsAlive(menu) && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    otherPlaced = TdxBarControl::IsPlaced(other->Control());
    // The counts are compared first so that the loop cannot run past the bar's controls; it stops
    // at the first control that differs.
    sameControls = bar->ItemControlCount() == static_cast<int>(controls.size());
    for (size_t i = 0; sameControls && i < controls.size(); ++i)
      sameControls = bar->ItemControls(static_cast<int>(i)) == controls[i];
    if (!aliveAfterLayout) return;
    rowsAfter = Rows(menu);
    // The clicked row still belongs to a hidden link. The row of `other` is also still in the
    // menu, although that link now has a place on the bar.
    ClickRow(menu, RowOf(menu, least->GetCaption()));
  });
  Texts expected = hidden;
  expected.push_back("&Add or Remove Buttons");
  EXPECT_EQ(rows, expected) << "the links that did not fit, in bar order";
  EXPECT_TRUE(aliveAfterLayout) << "the menu stays open over the bar laid out anew";
  EXPECT_TRUE(otherPlaced) << "the link used meanwhile came in";
  EXPECT_TRUE(sameControls) << "the bar keeps its controls";
  EXPECT_EQ(rowsAfter, rows) << "the menu keeps its rows";
  EXPECT_EQ(clicks, 1);
  // The use through the mark counts for the bar's link: it comes in.
  PumpMessages();
  EXPECT_TRUE(TdxBarControl::IsPlaced(least->Control()));
  EXPECT_EQ(least->GetRecentIndex(), 0);
  for (int i = 0; i < bar->ItemControlCount(); ++i) EXPECT_EQ(bar->ItemControls(i), controls[static_cast<size_t>(i)]);
  dxBarFreeTemporaryItems();
}

TEST(BarCustomizingPopups, AUseInsideASubMenuOpenedFromTheMarkBringsTheSubItemIn) {
  TQuickForm f;
  TdxBarItemLinks* links = f.Standard->ItemLinks();
  auto* more = new TdxBarSubItem(f.Form.get());
  more->SetBarManager(f.Manager);
  more->SetCaption("&More");
  auto* zoom = new TdxBarButton(f.Form.get());
  zoom->SetBarManager(f.Manager);
  zoom->SetCaption("&Zoom");
  int zooms = 0;
  zoom->OnClick = [&](TObject*) { ++zooms; };
  more->ItemLinks()->Add(zoom);
  TdxBarItemLink* moreLink = links->Add(more);
  // The sub-item is the least recently used link: it hides first.
  moreLink->SetRecentIndex(links->Count());
  f.Window()->RebuildLayout();
  PumpMessages();
  ASSERT_TRUE(f.Window()->Truncated());
  ASSERT_FALSE(TdxBarControl::IsPlaced(moreLink->Control()));
  bool opened = false;
  f.PressMark([&](TdxBarQuickControl* menu) {
    int row = RowOf(menu, "&More");
    ASSERT_GE(row, 0);
    ClickRow(menu, row);
    TCustomdxBarControl* child = menu->ChildBar();
    opened = child != nullptr;
    // Running the item may close the sub-menu and the mark's window with it, so neither pointer is
    // used after this click.
    if (opened) ClickRow(child, RowOf(child, "&Zoom"));
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(zooms, 1);
  PumpMessages();
  EXPECT_EQ(moreLink->GetRecentIndex(), 0) << "the use counts for the bar's link of the sub-item";
  EXPECT_TRUE(TdxBarControl::IsPlaced(moreLink->Control()));
  dxBarFreeTemporaryItems();
}

// Both kinds of container are put on the bar as its least recent link, opened from the mark's
// menu, and used through one of their entries. The use has to reach the container's link on the
// bar, whichever way the container supplies its entries.
TEST(BarCustomizingPopups, AUseOfAContainersEntryInTheMarksMenuCountsForTheBarsLink) {
  struct TCase {
    const char* name;
    bool list;
    const char* entry;
  } cases[] = {{"container item", false, "&Zoom"}, {"list item", true, "&2 b.sql"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickForm f;
    TdxBarItemLinks* links = f.Standard->ItemLinks();
    int clicks = 0;
    TCustomdxBarContainerItem* container = nullptr;
    if (c.list) {
      auto* list = new TdxBarListItem(f.Form.get());
      list->SetBarManager(f.Manager);
      // Each line becomes an entry whose caption starts with its number, so the second line is
      // found in the menu as "&2 b.sql".
      list->Items()->SetText("a.sql\nb.sql\n");
      list->OnClick = [&](TObject*) { ++clicks; };
      container = list;
    } else {
      auto* views = new TdxBarContainerItem(f.Form.get());
      views->SetBarManager(f.Manager);
      for (const char* caption : {"&Zoom", "&Fit"}) {
        auto* button = new TdxBarButton(f.Form.get());
        button->SetBarManager(f.Manager);
        button->SetCaption(caption);
        button->OnClick = [&](TObject*) { ++clicks; };
        views->ItemLinks()->Add(button);
      }
      container = views;
    }
    container->SetCaption("&Views");
    TdxBarItemLink* barLink = links->Add(container);
    // The least recently used link: it hides first.
    barLink->SetRecentIndex(links->Count());
    f.Window()->RebuildLayout();
    PumpMessages();
    ASSERT_FALSE(TdxBarControl::IsPlaced(barLink->Control()));
    // Noted before the use because the check wants exactly one more: the click must not be lost on
    // the copied link, nor be counted both for the copy and for the bar's link.
    int uses = barLink->UseCount();
    // The mark's window shows a copy of the bar's link, which opens the
    // container's entries; they stand for the bar's link itself.
    const TdxBarItemLink* master = nullptr;
    f.PressMark([&](TdxBarQuickControl* menu) {
      ClickRow(menu, RowOf(menu, "&Views"));
      TCustomdxBarControl* entries = menu->ChildBar();
      ASSERT_NE(entries, nullptr);
      int row = RowOf(entries, c.entry);
      ASSERT_GE(row, 0);
      // Has to be read before the click, which may free the entries. The link it points to is
      // compared only by address later.
      master = entries->ItemControls(row)->ItemLink()->GetMasterLink();
      ClickRow(entries, row);
    });
    // A list item pours its entries out for the copy; a container item's
    // menu shows its own links, which count through the copy that opened it.
    if (c.list) {
      EXPECT_EQ(master, barLink);
    }
    EXPECT_EQ(clicks, 1);
    PumpMessages();
    EXPECT_EQ(barLink->UseCount(), uses + 1);
    EXPECT_EQ(barLink->GetRecentIndex(), 0);
    EXPECT_TRUE(TdxBarControl::IsPlaced(barLink->Control())) << "the use brings the container's link in";
    dxBarFreeTemporaryItems();
  }
}

TEST(BarCustomizingPopups, UncheckingARowHidesItsLinkAndKeepsTheListOpen) {
  TQuickForm f;
  TdxBarItemLink* save = f.Standard->ItemLinks()->Items(1);
  int checkedBefore = -1, checkedAfter = -1;
  bool stillOpen = false;
  f.PressMark([&](TdxBarQuickControl* menu) {
    TCustomdxBarControl* list = TQuickForm::OpenList(menu);
    ASSERT_NE(list, nullptr);
    int row = RowOf(list, "&Save");
    // The same row is measured before and after the click, so the text and icon in the square
    // count equally both times and the difference comes from the check mark.
    checkedBefore = CheckPixels(list, row);
    ClickRow(list, row);
    stillOpen = TCustomdxBarControl::IsAlive(list) && IsWindowVisible(list->Handle());
    if (stillOpen) checkedAfter = CheckPixels(list, row);
    // A second click shows the link again.
    if (stillOpen) ClickRow(list, row);
  });
  EXPECT_TRUE(stillOpen) << "the list stays open while the user toggles entries";
  EXPECT_GT(checkedBefore, 4) << "a visible link's row shows a check mark";
  EXPECT_LT(checkedAfter, checkedBefore);
  EXPECT_TRUE(save->Visible());

  // Row 1 is "&Save", since the list follows the order of the bar's links. The one click here
  // leaves the link hidden, unlike the pair of clicks above.
  f.PressMark([&](TdxBarQuickControl* menu) { ClickRow(TQuickForm::OpenList(menu), 1); });
  EXPECT_FALSE(save->Visible()) << "unchecked: the link is hidden on the bar";
  // A link that is not visible gets no control at all, whereas one that merely did not fit keeps
  // its own. Eight links with one hidden leave seven controls.
  EXPECT_EQ(f.Window()->ItemControlCount(), f.Standard->ItemLinks()->Count() - 1);
  dxBarFreeTemporaryItems();
}

TEST(BarCustomizingPopups, ABarWhoseLinksFitShowsOnlyTheButtonList) {
  TPopupsForm f;
  f.Form->SetBounds(30, 30, 600, 200);
  PumpMessages();
  ASSERT_FALSE(f.Window()->Truncated());
  f.Standard->SetAllowReset(false);
  Texts rows, list;
  TdxBarControl* bar = f.Window();
  ASSERT_TRUE(bar->HasMarkButton());
  TPoint p = Centre(bar->MarkRect());
  // Only the press is sent: the window is already open when it returns, without waiting for the
  // release.
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  TdxBarQuickControl* menu = TdxBarQuickControl::Current();
  rows = Rows(menu);
  if (menu) list = Rows(TQuickForm::OpenList(menu));
  CloseMenus();
  EXPECT_EQ(rows, (Texts{"&Add or Remove Buttons"}));
  EXPECT_EQ(list, (Texts{"&Open", "&Save", "&Print", "&Customize..."})) << "no reset for a bar that may not reset";
  dxBarFreeTemporaryItems();
}

// Keys reach the menu in two ways here: through the keyboard hook, whose answer tells whether a
// key was swallowed (1) or passed on (0), and as messages straight to the menu's window.
TEST(BarCustomizingPopups, TheNameEditTakesTheKeysOnceEntered) {
  TPopupsForm f;
  f.Manager->SetCustomizingMode(true);
  PumpMessages();
  bool focused = false;
  LRESULT typed = -1, walked = -1;
  f.Manager->OnShowCustomizingPopup = [&](TdxBarManager*, TdxBarItemLinks*) {
    RunLater([&] {
      TdxBarSubMenuControl* menu = OpenMenu();
      ASSERT_NE(menu, nullptr);
      // Before the edit is entered the menu walks with the keys.
      walked = dxBarKeyboardHook(HC_ACTION, VK_DOWN, 1);
      // In the parameter of a key message the low word is the repeat count, and bits 30 and 31
      // mark a key that was down and is now released, so 0xC0000001 is the release that belongs to
      // the press with 1.
      dxBarKeyboardHook(HC_ACTION, VK_DOWN, static_cast<LPARAM>(0xC0000001));
      // Together with the Down sent through the hook these make three steps: "&Reset", "&Delete",
      // "&Name:". Return then enters the edit on that row.
      for (uint16_t key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        SendMessageW(menu->Handle(), WM_KEYDOWN, key, 1);
        SendMessageW(menu->Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
      }
      auto* edit = dynamic_cast<TdxBarEditControl*>(menu->SelectedControl());
      focused = edit && edit->Focused();
      typed = dxBarKeyboardHook(HC_ACTION, 'S', 1);
      // Ends the popup's loop; without it the right press below would not return.
      CloseMenus();
    });
  };
  RightPress(f.Window(), f.LinkPoint(0));
  EXPECT_EQ(walked, 1) << "swallowed: the key went to the menu";
  EXPECT_TRUE(focused) << "Return entered the name edit";
  EXPECT_EQ(typed, 0) << "passed on to the edit window";
  f.Manager->OnShowCustomizingPopup = nullptr;
  dxBarFreeTemporaryItems();
}

namespace {
// The screen rectangle of a bar's mark.
TRect ScreenMark(TdxBarControl* bar) {
  TRect r = bar->MarkRect();
  TPoint o = bar->ClientToScreen(TPoint{0, 0});
  return TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
}
// Whether a part of the window's shadow runs down a right edge at x beside
// the mark (above the window that hangs below it).
bool ShadowRightOf(TdxBarQuickControl* menu, int x) {
  TdxBarShadow* shadow = menu->Shadow();
  RECT w{};
  GetWindowRect(menu->Handle(), &w);
  for (int i = 0; shadow && i < shadow->PartCount(); ++i) {
    const TdxBarShadowPartInfo& part = shadow->Parts(i)->Info();
    if (part.Kind == 1 && part.Bounds.Left == x && part.Bounds.Top < w.top) return true;
  }
  return false;
}
} // namespace

TEST(BarCustomizingPopups, TheQuickMenusShadowFollowsTheMarkWhenTheBarShrinks) {
  TPopupsForm f;
  f.Form->SetBounds(30, 30, 600, 200);
  PumpMessages();
  TdxBarControl* bar = f.Window();
  ASSERT_FALSE(bar->Truncated());
  TRect before{}, after{}, owner{};
  bool joinedBefore = false, oldPartLeft = true, joinedAfter = false;
  TPoint p = Centre(bar->MarkRect());
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  TdxBarQuickControl* menu = TdxBarQuickControl::Current();
  ASSERT_NE(menu, nullptr);
  before = ScreenMark(bar);
  // Taken before the link is hidden, to prove that the shadow did stand beside the mark; otherwise
  // its absence there later would show nothing.
  joinedBefore = ShadowRightOf(menu, before.Right);
  // What unchecking a row of the list does: the link goes, the bar and
  // its mark move in.
  f.Standard->ItemLinks()->Items(1)->SetVisible(false);
  PumpMessages();
  after = ScreenMark(bar);
  owner = menu->OwnerRect();
  oldPartLeft = ShadowRightOf(menu, before.Right);
  joinedAfter = ShadowRightOf(menu, after.Right);
  CloseMenus();
  // The checks wait until the menus are closed, so an ASSERT that ends the test here leaves no
  // window open.
  ASSERT_TRUE(joinedBefore) << "the mark's own shadow joins the menu's";
  ASSERT_LT(after.Right, before.Right) << "the bar shrank";
  EXPECT_EQ(owner.Left, after.Left);
  EXPECT_EQ(owner.Right, after.Right);
  EXPECT_EQ(owner.Top, after.Top);
  EXPECT_EQ(owner.Bottom, after.Bottom);
  EXPECT_FALSE(oldPartLeft) << "no shadow stays where the mark was (a dark line over the bar)";
  EXPECT_TRUE(joinedAfter) << "the shadow joins the mark where it is now";
  dxBarFreeTemporaryItems();
}

// Office11 fills the items of the quick-customization menu itself in solid
// colours (the hot gradient's first colour, the owner-bar colour when
// pressed); its "&Add or Remove Buttons" list is an ordinary menu.
TEST(BarCustomizingPopups, Office11FillsTheQuickMenusItemsInSolidColours) {
  TQuickForm f;
  f.Manager->SetStyle(bmsOffice11);
  PumpMessages();
  TColor first = clNone, last = clNone;
  // The first part asks the painter for its two fill colours without drawing anything. A solid
  // fill is one where both come out equal. Pressed wins over Selected, and clearing only
  // QuickCustomizing brings back the two different gradient colours.
  TdxBarItemDrawInfo info;
  info.Kind = 0;
  info.Selected = true;
  info.QuickCustomizing = true;
  TdxBarItemControlOffice11PainterMeta::GetItemColors(info, first, last);
  EXPECT_EQ(first, dxOffice11HotGradientColor1);
  EXPECT_EQ(last, first);
  info.Pressed = true;
  TdxBarItemControlOffice11PainterMeta::GetItemColors(info, first, last);
  EXPECT_EQ(first, dxOffice11OwnerBarColor);
  EXPECT_EQ(last, first);
  info.QuickCustomizing = false;
  TdxBarItemControlOffice11PainterMeta::GetItemColors(info, first, last);
  EXPECT_EQ(first, dxOffice11PressedGradientColor2) << "elsewhere the pressed gradient";
  EXPECT_EQ(last, dxOffice11PressedGradientColor1);

  TColor saved[] = {dxOffice11HotGradientColor1, dxOffice11HotColor};
  // These colours are globals that other tests use too, so they are put back however this test
  // ends, also after a failed ASSERT.
  TScopeExit restore([&] {
    dxOffice11HotGradientColor1 = saved[0];
    dxOffice11HotColor = saved[1];
  });
  // Yellow for the mark's menu and green for the list are easy to tell apart, so the colour of one
  // pixel shows which of the two globals painted the row.
  dxOffice11HotGradientColor1 = RGBToColor(250, 250, 0);
  dxOffice11HotColor = RGBToColor(0, 200, 0);
  bool quickRow = false, listRow = true;
  TColor hotOnMenu = clNone, hotOnList = clNone;
  // Moves the mouse over the row to make it hot, lets the menu paint into a bitmap and reads one
  // pixel at half height, 4 pixels in from the row's right end.
  auto hotColour = [](TCustomdxBarControl* menu, int row) {
    TRect r = menu->ItemControls(row)->Bounds();
    TPoint p = Centre(r);
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
    TBitmap picture;
    picture.SetSize(menu->Width(), menu->Height());
    SendMessageW(menu->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas()->Handle()), PRF_CLIENT);
    return picture.Canvas()->Pixels(r.Right - 4, p.Y);
  };
  f.PressMark([&](TdxBarQuickControl* menu) {
    // The first link that did not fit.
    int find = 0;
    // The last row is "&Add or Remove Buttons", so with more than one row the first must be a link
    // that did not fit.
    ASSERT_GT(menu->ItemControlCount(), 1);
    quickRow = menu->ItemControls(find)->DrawInfo().QuickCustomizing;
    hotOnMenu = hotColour(menu, find);
    TCustomdxBarControl* list = TQuickForm::OpenList(menu);
    ASSERT_NE(list, nullptr);
    listRow = list->ItemControls(0)->DrawInfo().QuickCustomizing;
    hotOnList = hotColour(list, 0);
  });
  EXPECT_TRUE(quickRow);
  EXPECT_FALSE(listRow);
  EXPECT_EQ(hotOnMenu, ColorToRGB(dxOffice11HotGradientColor1));
  EXPECT_EQ(hotOnList, ColorToRGB(dxOffice11HotColor));
  dxBarFreeTemporaryItems();
}

TEST(BarCustomizingPopups, AnOpenMarkIsJoinedToItsMenu) {
  // A docked flat bar's mark, with the real menu open below it.
  TQuickForm f;
  TdxBarControl* bar = f.Window();
  // Brought to a plain RGB value, since that is what it is compared with when pixels are read back
  // from the picture.
  TColor outline = ColorToRGB(TdxBarItemControlFlatPainterMeta::DarkShadowColor());
  bool looked = false;
  f.PressMark([&](TdxBarQuickControl* menu) {
    ASSERT_EQ(bar->MarkState(), 2);
    EXPECT_EQ(dxBarQuickCustomizingMenu(bar), menu);
    auto picture = RenderControl(bar);
    // The mark's rectangle is in the bar's client coordinates, while the picture has its own
    // origin, so it is converted before pixels are read.
    TRect r = ClientOnPicture(bar, bar->MarkRect());
    auto at = [&](int x, int y) { return picture->Canvas()->Pixels(x, y); };
    int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(at(r.Left, midY), outline) << "framed as a joined item";
    EXPECT_EQ(at(midX, r.Top), outline);
    // Bottom is exclusive, so the mark's last row of pixels is Bottom - 1. In the middle of that
    // row the frame is missing, while the pixel at its left end still belongs to it.
    EXPECT_NE(at(midX, r.Bottom - 1), outline) << "open toward the menu below";
    EXPECT_EQ(at(midX, r.Bottom - 1), at(r.Left + 1, r.Top + 1)) << "the gap takes the inside's colour";
    EXPECT_EQ(at(r.Left, r.Bottom - 1), outline) << "the corner stays";
    looked = true;
  });
  // Shows that the block above ran to its end, since a failed ASSERT inside it would only have
  // left the block.
  EXPECT_TRUE(looked);
  EXPECT_EQ(dxBarQuickCustomizingMenu(bar), nullptr);
  // A floating bar's caption mark in the Office11 look, its menu below it
  // or not open at all.
  f.Manager->SetStyle(bmsOffice11);
  TdxBarItemControlPainterClass office11 = f.Manager->GetPainterClass();
  TColor border = ColorToRGB(dxOffice11MenuBorderColor);
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "open menu" : "no menu");
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(40, 40);
    TRect mark{10, 10, 26, 26};
    // The menu's rectangle starts at y 26, exactly where the mark ends, and reaches from x 4 to
    // 40, past the mark's 10 to 26 on both sides. The empty rectangle stands for no menu. The
    // scope lasts for one round of the loop, so the second round does not see the first one's
    // menu.
    TdxBarMarkMenuScope joined(open ? TRect{4, 26, 40, 40} : TRect{});
    // The state passed is 2 in both rounds, so the difference in the frame can come only from the
    // menu's rectangle.
    office11->DrawCaptionMark(picture.Canvas(), mark, 2, false);
    auto at = [&](int x, int y) { return picture.Canvas()->Pixels(x, y); };
    EXPECT_EQ(at(10, 18), border);
    EXPECT_EQ(at(18, 10), border);
    // The point (18, 25) lies on the mark's last row of pixels: the frame is drawn there without a
    // menu and left open with one below.
    EXPECT_EQ(at(18, 25) == border, !open);
  }
}
