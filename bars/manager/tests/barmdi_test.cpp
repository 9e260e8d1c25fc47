// Multiple documents: the frame's main-menu bar takes the active child's
// main menu (while it is maximised, or always with AlwaysMerge), shows a
// maximised child's system menu as its first entry, replaces one child's
// links by another's, leaves the merging to OnMenuMerge when assigned; the
// system menu entry is filled from a Windows menu and sends its commands
// to the child; temporary items go once nothing shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/manager/barhooks.h"
#include "bars/manager/barmdi.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "platform/classes/filer.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {

// Builds a visible, top-docked bar flagged as the main menu, with one button per caption in the
// given order. The buttons belong to `owner`, so they go with that form and nobody frees them
// separately. An empty list gives a main menu without links, which the temporary-item test relies
// on.
TdxBar* AddMainMenu(TdxBarManager* manager, TComponent* owner, const std::vector<std::string>& captions) {
  TdxBar* bar = manager->Bars()->Add();
  bar->SetCaption("Main Menu");
  bar->SetIsMainMenu(true);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  for (const std::string& caption : captions) {
    auto* button = new TdxBarButton(owner);
    button->SetBarManager(manager);
    button->SetCaption(caption);
    bar->ItemLinks()->Add(button);
  }
  return bar;
}

// Flattens a bar into its link captions so that a test can compare contents and order in one
// expectation. The system entry is recognised by its type and not by its caption, since it stands
// for whatever child is maximised.
std::vector<std::string> Captions(TdxBar* bar) {
  std::vector<std::string> out;
  for (int i = 0; i < bar->ItemLinks()->Count(); ++i) {
    TdxBarItem* item = bar->ItemLinks()->Items(i)->Item();
    // The test for a link without an item has to come first, as the last branch calls Caption() on
    // it.
    out.push_back(!item ? "<none>" : dynamic_cast<TSystemMenuSubItem*>(item) ? "<system>" : item->Caption());
  }
  return out;
}

// Gives each test a shown MDI frame whose manager has the main menu "File", "Window". Documents
// come from NewChild with a manager and main menu of their own, and the fixture frees whatever is
// still in Children at the end.
class BarMDITest : public ::testing::Test {
public:
  void SetUp() override {
    // Application is shared by the tests of the process, so it is reset both here and in TearDown
    // to keep one test's forms from reaching the next.
    Application->ResetState();
    Frame = Application->CreateForm(&TForm::StaticClass());
    Frame->SetName("Frame");
    Frame->SetFormStyle(fsMDIForm);
    Frame->SetBounds(10, 10, 700, 500);
    Manager = new TdxBarManager(Frame);
    MainMenu = AddMainMenu(Manager, Frame, {"File", "Window"});
    Frame->Show();
    PumpMessages();
  }
  void TearDown() override {
    // The documents go before the frame that hosts them. A test that frees a child itself must
    // first take it out of Children, or it would be freed twice here.
    for (TCustomForm* child : Children) child->Free();
    Frame->Free();
    Application->ResetState();
    PumpMessages();
  }
  // A child whose own manager has a main menu with `captions`.
  TCustomForm* NewChild(const std::string& name, const std::vector<std::string>& captions) {
    // Created without an owner, so the fixture's list alone decides when the child is freed.
    TCustomForm* child = TCustomForm::Create<TForm>(nullptr);
    child->SetName(name);
    child->SetCaption(name);
    auto* manager = new TdxBarManager(child);
    ChildMenus.push_back(AddMainMenu(manager, child, captions));
    // The style is set last: the child's manager and main menu already exist when it becomes a
    // document of the frame.
    child->SetFormStyle(fsMDIChild);
    Children.push_back(child);
    PumpMessages();
    return child;
  }
  // Gives `child`'s manager a docked tool bar whose only link is a "More"
  // sub-item holding `entry`, and opens its menu by a press.
  TdxBarSubItem* OpenChildMenu(TCustomForm* child, TdxBarItem* entry) {
    TdxBarManager* childManager = TdxBarManager::ManagerOfForm(child);
    TdxBar* tools = childManager->Bars()->Add();
    tools->SetDockingStyle(dsTop);
    tools->SetVisible(true);
    auto* sub = new TdxBarSubItem(child);
    sub->SetBarManager(childManager);
    sub->SetCaption("More");
    entry->SetBarManager(childManager);
    sub->ItemLinks()->Add(entry);
    tools->ItemLinks()->Add(sub);
    PumpMessages();
    // The link has a control only once the bar has been laid out, hence the PumpMessages just
    // before.
    TdxBarItemControl* opener = tools->ItemLinks()->Items(0)->Control();
    // Without a control nothing is pressed and the sub-item comes back unopened, so callers check
    // SubMenuControl() before going on.
    if (!opener) return sub;
    const TRect& r = opener->Bounds();
    // A button-down alone opens the menu; no release is sent. The point is the middle of the
    // opener in the bar's client coordinates.
    SendMessageW(tools->Control()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    return sub;
  }
  void Update() {
    // Pending window messages are handled first, so that UpdateMDIChildMenu sees the child's final
    // window state and activation.
    PumpMessages();
    Manager->UpdateMDIChildMenu();
  }
  // The frame's system-menu entry (its main menu's first link), or nullptr.
  TSystemMenuSubItem* SystemEntry() const {
    TdxBarItemLinks* links = MainMenu->ItemLinks();
    // An empty bar, or a first link with any other kind of item, gives nullptr. The entry is a
    // temporary item that goes when the child is restored, so tests fetch it again after each
    // restore and maximise instead of keeping the pointer.
    return links->Count() ? dynamic_cast<TSystemMenuSubItem*>(links->Items(0)->Item()) : nullptr;
  }
  TCustomForm* Frame = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* MainMenu = nullptr;
  // Documents the fixture still has to free, including those a test builds without NewChild.
  std::vector<TCustomForm*> Children;
  // Main menus in the order of the NewChild calls, so index 0 is the first child's. Entries are
  // not removed when a child is freed and must not be used after that.
  std::vector<TdxBar*> ChildMenus;
};

using Texts = std::vector<std::string>;

// A frame's text without its own caption, which the system extends by a
// maximised document's ("Frame - [Doc]").
std::string WithoutCaption(std::string text) {
  // The two-space indent picks a property of the outermost object, as nested components are
  // indented further. The line goes together with its leading line break: "A\n  Caption = 'x'\n
  // B" becomes "A\n  B". Text without such a line is returned unchanged.
  size_t at = text.find("\n  Caption = ");
  if (at != std::string::npos) text.erase(at, text.find('\n', at + 1) - at);
  return text;
}

} // namespace

TEST_F(BarMDITest, MaximisingMergesTheChildMenuAndShowsItsSystemMenuFirst) {
  TCustomForm* a = NewChild("DocA", {"Edit", "Tools"});
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"})) << "a child in a window is not merged";
  EXPECT_TRUE(ChildMenus[0]->Visible());

  // Maximising is what triggers the merge here, because AlwaysMerge is left off. The child's two
  // links are appended after the frame's own, and the system entry goes in front of both.
  a->SetWindowState(wsMaximized);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "Edit", "Tools"}));
  EXPECT_FALSE(ChildMenus[0]->Visible()) << "the child's own menu bar hides while merged";
  EXPECT_EQ(Manager->MergedMDIChild(), a->Handle());
  auto* entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->MDIChild(), a->Handle());
  ASSERT_NE(MainMenu->Control(), nullptr);
  EXPECT_NE(MainMenu->ItemLinks()->Items(0)->Control(), nullptr) << "the entry is shown on the bar";

  // Restoring must undo all three effects: the system entry, the two merged links and the hidden
  // child bar.
  a->SetWindowState(wsNormal);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"}));
  EXPECT_TRUE(ChildMenus[0]->Visible()) << "the child's menu bar comes back";
}

TEST_F(BarMDITest, AlwaysMergeKeepsTheMenusMergedAndOnlyTheSystemEntryFollowsMaximising) {
  // Set before the child exists, so its "Edit" is merged although the child still sits in a normal
  // window.
  Manager->SetAlwaysMerge(true);
  TCustomForm* a = NewChild("DocA", {"Edit"});
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window", "Edit"}));
  a->SetWindowState(wsMaximized);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "Edit"}));
  // Restoring takes away the system entry and nothing else. "Edit" remains merged, and so the
  // child's own bar is still hidden at the end.
  a->SetWindowState(wsNormal);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window", "Edit"}));
  EXPECT_FALSE(ChildMenus[0]->Visible());
}

TEST_F(BarMDITest, SwitchingBetweenMaximisedChildrenReplacesTheLinksAndKeepsOneSystemEntry) {
  TCustomForm* a = NewChild("DocA", {"EditA"});
  a->SetWindowState(wsMaximized);
  Update();
  // The second child arrives while A is merged. Once B is maximised, A's "EditA" must be gone
  // before B's two links are added, and there must be one system entry, not two.
  TCustomForm* b = NewChild("DocB", {"EditB", "ViewB"});
  b->SetWindowState(wsMaximized);
  Update();
  EXPECT_EQ(Manager->MergedMDIChild(), b->Handle());
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "EditB", "ViewB"}));
  EXPECT_TRUE(ChildMenus[0]->Visible()) << "the unmerged child's bar is shown again";
  EXPECT_FALSE(ChildMenus[1]->Visible());

  // Back to A (the frame keeps documents maximised when switching).
  SendMessageW(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "EditA"}));
  auto* entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->MDIChild(), a->Handle());

  // The last child goes: nothing of it stays on the frame's bar.
  Children.erase(Children.begin() + 1);
  // B is freed while A is the active, merged document, then A itself, so both an inactive and an
  // active child are removed before the bar is checked.
  b->Free();
  Children.erase(Children.begin());
  a->Free();
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"}));
  EXPECT_EQ(Manager->MergedMDIChild(), nullptr);
}

TEST_F(BarMDITest, OnMenuMergeDoesTheMergingButTheManagerStillRemovesTheChildsLinks) {
  std::vector<bool> calls;
  // Assigning the handler replaces the manager's own merging. It is called with add = true to
  // merge and add = false to unmerge.
  Manager->OnMenuMerge = [&](TdxBarManager* sender, TdxBarManager* child, bool add) {
    EXPECT_EQ(sender, Manager);
    calls.push_back(add);
    // Adds just the child's second link, "Tools", and does nothing when add is false. That "Tools"
    // is gone after restoring therefore shows that the manager removes the child's links itself.
    if (add) MainMenu->ItemLinks()->Add(child->MainMenuBar()->ItemLinks()->Items(1)->Item());
  };
  TCustomForm* a = NewChild("DocA", {"Edit", "Tools"});
  a->SetWindowState(wsMaximized);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "Tools"})) << "the handler's choice only";
  EXPECT_FALSE(ChildMenus[0]->Visible());
  a->SetWindowState(wsNormal);
  Update();
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"}));
  EXPECT_TRUE(ChildMenus[0]->Visible());
  // Exactly one merge and one unmerge: the handler is not called again while the state stays the
  // same.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(BarMDITest, TheHookFollowsTheChildrenWithoutBeingAsked) {
  // No Update() here: the call-window-procedure hook sees the children's
  // WM_CHILDACTIVATE, WM_MDIACTIVATE and WM_DESTROY.
  TCustomForm* a = NewChild("DocA", {"EditA"});
  a->SetWindowState(wsMaximized);
  PumpMessages();
  EXPECT_EQ(Manager->MergedMDIChild(), a->Handle());
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "EditA"}));
  TCustomForm* b = NewChild("DocB", {"EditB"});
  b->SetWindowState(wsMaximized);
  PumpMessages();
  EXPECT_EQ(Manager->MergedMDIChild(), b->Handle());
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "EditB"}));
  SendMessageW(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  // Checked without pumping: SendMessageW returns after the activation has been handled, so the
  // hook must have switched the merge by then.
  EXPECT_EQ(Manager->MergedMDIChild(), a->Handle());
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "EditA"}));

  // Messages of windows that are no MDI children change nothing.
  dxBarMDIChildMessage(Frame->Handle(), WM_CHILDACTIVATE);
  dxBarMDIChildMessage(Frame->ClientHandle(), WM_MDIACTIVATE);
  EXPECT_EQ(Manager->MergedMDIChild(), a->Handle());

  // The active child goes: the next one is merged in its place; the last
  // one leaves nothing of itself on the frame's bar.
  std::erase(Children, a);
  // The results are again read straight after Free, so the next document has to be merged during
  // the destruction and not by a later message.
  a->Free();
  EXPECT_EQ(Manager->MergedMDIChild(), b->Handle());
  EXPECT_EQ(Captions(MainMenu), (Texts{"<system>", "File", "Window", "EditB"}));
  std::erase(Children, b);
  b->Free();
  EXPECT_EQ(Manager->MergedMDIChild(), nullptr);
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"}));
  PumpMessages();
  // The links are gone at once, but the temporary items are counted only after the pump, which
  // gives their release time to run.
  EXPECT_EQ(dxBarTemporaryItemCount(), 0) << "the system entry went with the last child";
}

TEST_F(BarMDITest, TheSystemEntrySendsItsCommandsAndItsDoubleClickToTheChild) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  a->SetWindowState(wsMaximized);
  Update();
  auto* entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  // Rebuild fills the entry from the child's system menu without opening a window, so its items
  // can be examined directly.
  entry->Rebuild();
  ASSERT_GT(entry->ItemLinks()->Count(), 3);
  // The real system menu (its states are set when the system opens it, so
  // only the entries are checked here): Close has its shortcut after a tab.
  TdxBarItem* restore = nullptr;
  TdxBarItem* maximize = nullptr;
  TdxBarItem* close = nullptr;
  for (int i = 0; i < entry->ItemLinks()->Count(); ++i) {
    TdxBarItem* item = entry->ItemLinks()->Items(i)->Item();
    // Each command item keeps the system command id in its Tag, which makes the search independent
    // of the captions' language.
    if (item->Tag() == SC_RESTORE) restore = item;
    if (item->Tag() == SC_MAXIMIZE) maximize = item;
    if (item->Tag() == SC_CLOSE) close = item;
  }
  ASSERT_TRUE(restore && maximize && close);
  // The menu text holds caption and key in one string separated by a tab. The part after it must
  // have moved into ShortCut.
  EXPECT_EQ(close->Caption().find('\t'), std::string::npos);
  EXPECT_NE(close->ShortCut(), 0);

  // Rebuilding frees the old command items instead of piling them up.
  int temporary = dxBarTemporaryItemCount();
  entry->Rebuild();
  // An equal count means as many items were freed as were created. It also means that `restore`,
  // `maximize` and `close` from above are stale from here on.
  EXPECT_EQ(dxBarTemporaryItemCount(), temporary);

  // Looks the Restore command up afresh, since the second Rebuild replaced the items found before.
  for (int i = 0; i < entry->ItemLinks()->Count(); ++i)
    if (entry->ItemLinks()->Items(i)->Item()->Tag() == SC_RESTORE) entry->ItemLinks()->Items(i)->Item()->Click();
  PumpMessages();
  EXPECT_FALSE(IsZoomed(a->Handle())) << "Restore reached the child";

  a->SetWindowState(wsMaximized);
  Update();
  // The first entry went when the child was restored, so the newly maximised child's entry has to
  // be fetched.
  entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  bool closing = false;
  a->OnClose = [&](TObject*, TCloseAction& action) {
    closing = true;
    // caNone refuses the close, so the child outlives the test body and TearDown can free it.
    action = caNone;
  };
  entry->DblClick();
  PumpMessages();
  EXPECT_TRUE(closing) << "the double click sends the default command, Close";
}

TEST_F(BarMDITest, AChildsFloatingBarsShowOnlyWhileTheChildIsActive) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  TdxBarManager* childManager = TdxBarManager::ManagerOfForm(a);
  TdxBar* floating = childManager->Bars()->Add();
  floating->SetCaption("Tools");
  floating->SetFloatLeft(200);
  floating->SetFloatTop(200);
  // With dsNone the bar floats in a window of its own instead of being docked in the child, so it
  // needs to be hidden separately when another document is active.
  floating->SetDockingStyle(dsNone);
  auto* button = new TdxBarButton(a);
  button->SetBarManager(childManager);
  button->SetCaption("Go");
  floating->ItemLinks()->Add(button);
  floating->SetVisible(true);
  PumpMessages();
  ASSERT_TRUE(floating->Control());
  // The handle is taken once and used after both switches, so the test also expects the same
  // window to be hidden and shown again, not destroyed and recreated.
  HWND window = floating->Control()->Handle();
  EXPECT_TRUE(IsWindowVisible(window));
  TCustomForm* b = NewChild("DocB", {"View"});
  SendMessageW(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b->Handle()), 0);
  PumpMessages();
  EXPECT_FALSE(IsWindowVisible(window)) << "another document is active";
  SendMessageW(Frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  PumpMessages();
  EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(BarMDITest, KeysOfADocumentSearchTheFramesBarsFirstThenItsOwn) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  TdxBarManager* childManager = TdxBarManager::ManagerOfForm(a);
  std::vector<std::string> clicked;
  auto addButton = [&](TdxBarManager* manager, TComponent* owner, TdxBar* bar, const char* caption, const char* key) {
    auto* button = new TdxBarButton(owner);
    button->SetBarManager(manager);
    button->SetCaption(caption);
    button->SetShortCut(TextToShortCut(key));
    // `button` is captured by value because the local pointer is gone when the click comes, while
    // `clicked` is shared by all the buttons.
    button->OnClick = [&clicked, button](TObject*) { clicked.push_back(button->Caption()); };
    bar->ItemLinks()->Add(button);
  };
  TdxBar* tools = childManager->Bars()->Add();
  tools->SetDockingStyle(dsTop);
  tools->SetVisible(true);
  addButton(childManager, a, tools, "Child Save", "Ctrl+S");
  addButton(childManager, a, tools, "Child Print", "Ctrl+P");
  // Ctrl+P now exists in both the document and the frame, while Ctrl+S exists in the document
  // alone. The order in `clicked` shows which bar was searched first.
  addButton(Manager, Frame, MainMenu, "Frame Print", "Ctrl+P");
  PumpMessages();
  SetForegroundWindow(Frame->Handle());
  SetActiveWindow(Frame->Handle());
  PumpMessages();
  // Windows may refuse to activate a window, for example in a session without a foreground
  // desktop. The key handling under test needs the active frame, so the test is skipped then.
  if (GetActiveWindow() != Frame->Handle()) GTEST_SKIP() << "the frame cannot become active here";
  ASSERT_EQ(Frame->ActiveMDIChild(), a);
  BYTE saved[256], keys[256];
  GetKeyboardState(saved);
  memcpy(keys, saved, sizeof keys);
  // Clears the "pressed" bit of every key and keeps the toggle bits, so a key held on the real
  // keyboard cannot change the shortcut.
  for (BYTE& k : keys) k &= 0x7F;
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  // The hook is called directly instead of typing. An lParam of 1 means a first key-down with
  // repeat count 1, and a result of 1 means the key was consumed.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, 'S', 1), 1) << "the document's own shortcut";
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, 'P', 1), 1);
  // Ctrl is let go before the Alt part, which must see Alt on its own.
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Child Save", "Frame Print"})) << "the frame's bars come first";
  // A lone Alt opens the frame's main menu.
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  dxBarKeyboardHook(HC_ACTION, VK_MENU, 1);
  keys[VK_MENU] = 0;
  SetKeyboardState(keys);
  // This lParam has bits 31 and 30 set, meaning the key is being released and was down before,
  // with repeat count 1. The menu opens on this release, not on the press above.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, VK_MENU, static_cast<LPARAM>(0xC0000001u)), 1);
  // Puts the thread's real key state back before the last check, so that later tests do not find a
  // simulated key held.
  SetKeyboardState(saved);
  EXPECT_EQ(dxBarMenuModeBar(), MainMenu->Control());
  // Menu mode is global state and would otherwise last into the next test.
  dxBarExitMenuMode();
}

TEST_F(BarMDITest, AFrameLosingTheActivationClosesItsDocumentsMenus) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  auto* inner = new TdxBarButton(a);
  inner->SetCaption("Inner");
  TdxBarSubItem* sub = OpenChildMenu(a, inner);
  ASSERT_NE(sub->ItemLinks()->SubMenuControl(), nullptr);
  // Stands for the window that takes the activation. It is unrelated to the frame and its
  // documents and needs a handle because WM_ACTIVATE passes one in lParam.
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  other->HandleNeeded();
  // The message goes to the frame's manager, yet the open menu belongs to the child's manager, so
  // the frame has to pass the closing on to its documents.
  Manager->HandleOwnerMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other->Handle()));
  EXPECT_EQ(sub->ItemLinks()->SubMenuControl(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

TEST_F(BarMDITest, AFrameLosingTheActivationLeavesADocumentsMenuWhoseEditIsPuttingItsTextIn) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  auto* edit = new TdxBarEdit(a);
  edit->SetCaption("Find");
  edit->SetText("abc");
  TdxBarSubItem* sub = OpenChildMenu(a, edit);
  TdxBarSubMenuControl* menu = sub->ItemLinks()->SubMenuControl();
  ASSERT_NE(menu, nullptr);
  auto* control = dynamic_cast<TdxBarEditControl*>(sub->ItemLinks()->Items(0)->Control());
  ASSERT_NE(control, nullptr);
  RenderControl(menu);  // painting places the edit box
  menu->SetSelectedControl(control);
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  other->HandleNeeded();
  // The frame loses the activation just while the edit puts its text in.
  static HWND editWindow = nullptr;
  static std::function<void()> deactivate;
  // The hook procedure is a lambda without captures, as SetWindowsHookExW needs a plain function
  // pointer. The window and the action therefore reach it through static variables.
  editWindow = control->EditWindow();
  bool settingText = false;
  deactivate = [&] {
    // Records whether the edit really was in the middle of setting its text; without this the open
    // menu alone would not prove the case.
    settingText = control->SettingText();
    Manager->HandleOwnerMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other->Handle()));
  };
  // WH_CALLWNDPROC sees a sent message before its window does, so the deactivation lands inside
  // the edit's own WM_SETTEXT call.
  HHOOK hook = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* m = reinterpret_cast<CWPSTRUCT*>(l);
        if (code >= 0 && m->message == WM_SETTEXT && m->hwnd == editWindow && deactivate) {
          // The action is moved out and cleared before it runs, so a further WM_SETTEXT sent
          // during it cannot start it again.
          auto run = std::move(deactivate);
          deactivate = nullptr;
          run();
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  // Focusing the control makes it put "abc" into its edit window, which sends the WM_SETTEXT the
  // hook waits for.
  control->SetFocused(true);
  UnhookWindowsHookEx(hook);
  // The action holds references to locals of this test, so it must not stay in the static variable
  // if the hook never fired.
  deactivate = nullptr;
  EXPECT_TRUE(settingText);
  EXPECT_EQ(sub->ItemLinks()->SubMenuControl(), menu) << "the menu stays open";
  // Once the text is in, the same deactivation closes it.
  Manager->HandleOwnerMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other->Handle()));
  EXPECT_EQ(sub->ItemLinks()->SubMenuControl(), nullptr);
}

namespace {
// A manager that notes the owner-form messages it is handed.
class TNotingManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  std::vector<uint32_t> Messages;
  // Notes the message and then hands it to the base class, so the manager behaves as usual while
  // being watched.
  void HandleOwnerMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    Messages.push_back(message);
    TdxBarManager::HandleOwnerMessage(message, wParam, lParam);
  }
};
} // namespace

TEST_F(BarMDITest, TheFramePassesSystemColourChangesToItsDocumentsManagers) {
  // Built by hand instead of by NewChild, because the child needs the noting manager in place of a
  // plain one.
  TCustomForm* child = TCustomForm::Create<TForm>(nullptr);
  auto* noting = new TNotingManager(child);
  child->SetFormStyle(fsMDIChild);
  Children.push_back(child);
  PumpMessages();
  // Drops what arrived while the child was created and made a document, so that the count covers
  // the next message alone.
  noting->Messages.clear();
  SendMessageW(Frame->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  // One delivery exactly: the change must reach the document's manager, but not by two routes.
  EXPECT_EQ(std::count(noting->Messages.begin(), noting->Messages.end(), WM_SYSCOLORCHANGE), 1);
}

namespace {
// The row of the open menu whose item has the command id as Tag.
TdxBarItemControl* CommandRow(TdxBarSubMenuControl* menu, int64_t command) {
  // Walks the controls of the open menu, not the links, because the caller needs the row's bounds
  // for a click. Rows without an item are passed over, and nullptr means the command is not shown.
  for (int i = 0; i < menu->ItemControlCount(); ++i)
    if (menu->ItemControls(i)->Item() && menu->ItemControls(i)->Item()->Tag() == command) return menu->ItemControls(i);
  return nullptr;
}

// Packs the centre of a rectangle the way mouse messages carry it, x in the low word and y in the
// high word: 10..30 across and 0..20 down gives (20, 10).
LPARAM Middle(const TRect& r) { return MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
} // namespace

TEST_F(BarMDITest, TheSystemEntryOpensTheChildsSystemMenuInASubMenuWindow) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  a->SetWindowState(wsMaximized);
  PumpMessages();
  auto* entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  TdxBarControl* bar = MainMenu->Control();
  TdxBarItemControl* icon = MainMenu->ItemLinks()->Items(0)->Control();
  ASSERT_TRUE(bar && icon);
  // The system menu is read at opening time, so a freshly merged entry has no links yet.
  EXPECT_EQ(entry->ItemLinks()->Count(), 0) << "read only when it opens";

  // A press opens it: the child's commands in a sub-menu window below it.
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(icon->Bounds()));
  SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, Middle(icon->Bounds()));
  TdxBarSubMenuControl* menu = entry->ItemLinks()->SubMenuControl();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  EXPECT_EQ(dxBarActiveBarControl(), menu);
  RECT w{};
  GetWindowRect(menu->Handle(), &w);
  // Only Y is compared, so the X of 0 passed to ClientToScreen does not matter.
  EXPECT_EQ(w.top, bar->ClientToScreen(TPoint{0, icon->Bounds().Bottom}).Y) << "opens below the entry";
  TdxBarItemControl* restore = CommandRow(menu, SC_RESTORE);
  ASSERT_NE(restore, nullptr);
  ASSERT_NE(CommandRow(menu, SC_CLOSE), nullptr);

  // Restore clicked in the menu: the menu closes, the child is restored,
  // and the entry and its commands go.
  SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(restore->Bounds()));
  // The release runs the command. Restoring the child then unmerges it, which frees the entry, so
  // `entry`, `menu` and `restore` must not be used after the pump.
  SendMessageW(menu->Handle(), WM_LBUTTONUP, 0, Middle(restore->Bounds()));
  PumpMessages();
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(IsZoomed(a->Handle()));
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"}));
  EXPECT_EQ(dxBarTemporaryItemCount(), 0);

  // By keys: Enter on the selected entry in menu mode opens it with its
  // first command selected; Escape closes it again.
  a->SetWindowState(wsMaximized);
  PumpMessages();
  entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  bar = MainMenu->Control();
  dxBarEnterMenuMode(bar, MainMenu->ItemLinks()->Items(0)->Control());
  dxBarKeyboardHook(HC_ACTION, VK_RETURN, 0);
  menu = entry->ItemLinks()->SubMenuControl();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->SelectedControl(), nullptr);
  EXPECT_EQ(menu->SelectedControl(), menu->FirstSelectable());
  dxBarKeyboardHook(HC_ACTION, VK_ESCAPE, 0);
  dxBarKeyboardHook(HC_ACTION, VK_ESCAPE, 0);
  PumpMessages();
  EXPECT_EQ(entry->ItemLinks()->SubMenuControl(), nullptr);

  // A double click on the icon closes the child (its default command).
  bool closing = false;
  a->OnClose = [&](TObject*, TCloseAction& action) {
    closing = true;
    action = caNone;
  };
  // Leaves menu mode if the two Escapes have not done so already, so that the double click starts
  // with nothing open.
  if (dxBarMenuModeBar()) dxBarExitMenuMode();
  icon = MainMenu->ItemLinks()->Items(0)->Control();
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(icon->Bounds()));
  SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, Middle(icon->Bounds()));
  // The mouse messages carry their own point; the real cursor is put on the icon's centre too, so
  // that code asking for the cursor position gets the same place.
  SetCursorPos(bar->ClientToScreen(TPoint{(icon->Bounds().Left + icon->Bounds().Right) / 2, 0}).X,
               bar->ClientToScreen(TPoint{0, (icon->Bounds().Top + icon->Bounds().Bottom) / 2}).Y);
  // Windows reports a double click as down, up, double click, up. The first press already acts on
  // the entry, so the double click must both send Close and leave no menu open.
  SendMessageW(bar->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, Middle(icon->Bounds()));
  SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, Middle(icon->Bounds()));
  PumpMessages();
  EXPECT_TRUE(closing);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr) << "the menus closed";
}

TEST(BarMDIMenuFill, CommandsSubMenusGroupsShortcutsAndStatesComeFromTheMenu) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  auto* entry = new TSystemMenuSubItem(form.get());
  entry->SetBarManager(manager);
  entry->ItemLinks()->SetBarManager(manager);
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 201, L"Inner");
  AppendMenuW(menu, MF_STRING, 101, L"&Plain");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 102, L"Greyed\tCtrl+G");
  // A separator yields no link of its own. It sets BeginGroup on the next one, "Checked", so seven
  // menu entries become six links.
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_CHECKED, 103, L"Checked");
  AppendMenuW(menu, MF_STRING | MF_DISABLED, 104, L"Disabled");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
  MENUITEMINFOW closeInfo{};
  closeInfo.cbSize = sizeof(closeInfo);
  // The bitmap is given through MIIM_BITMAP, which AppendMenuW cannot do together with a text;
  // this lets the Close row have both.
  closeInfo.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
  closeInfo.wID = SC_CLOSE;
  closeInfo.dwTypeData = const_cast<wchar_t*>(L"Close");
  closeInfo.hbmpItem = HBMMENU_POPUP_CLOSE;
  // Inserting by position 99, which is past the end, appends the entry.
  InsertMenuItemW(menu, 99, TRUE, &closeInfo);
  dxBarFillFromMenu(entry, menu);
  // Destroys the nested menu as well. It happens before the checks, so the items must hold their
  // own copies of texts, states and glyph.
  DestroyMenu(menu);

  struct Row {
    const char* caption;
    int64_t tag;
    bool enabled, beginGroup;
    TShortCut shortCut;
  };
  // "&Plain" keeps its ampersand, "Greyed" loses the tab and key text to ShortCut, and both
  // MF_GRAYED and MF_DISABLED give a disabled item. "More" has Tag 0 because a sub-menu has no
  // command id here.
  const Row rows[] = {{"&Plain", 101, true, false, 0},
                      {"Greyed", 102, false, false, TextToShortCut("Ctrl+G")},
                      {"Checked", 103, true, true, 0},
                      {"Disabled", 104, false, false, 0},
                      {"More", 0, true, false, 0},
                      {"Close", SC_CLOSE, true, false, 0}};
  ASSERT_EQ(entry->ItemLinks()->Count(), 6);
  for (int i = 0; i < 6; ++i) {
    TdxBarItemLink* link = entry->ItemLinks()->Items(i);
    SCOPED_TRACE(rows[i].caption);
    EXPECT_EQ(link->Item()->Caption(), rows[i].caption);
    EXPECT_EQ(link->Item()->Tag(), rows[i].tag);
    EXPECT_EQ(link->Item()->Enabled(), rows[i].enabled);
    EXPECT_EQ(link->BeginGroup(), rows[i].beginGroup);
    EXPECT_EQ(link->Item()->ShortCut(), rows[i].shortCut);
    EXPECT_EQ(link->Item()->Glyph()->Empty(), rows[i].tag != SC_CLOSE) << "only the close command has a glyph";
  }
  auto* checked = dynamic_cast<TdxBarButton*>(entry->ItemLinks()->Items(2)->Item());
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->ButtonStyle(), bsChecked);
  EXPECT_TRUE(checked->Down());
  auto* more = dynamic_cast<TdxBarSubItem*>(entry->ItemLinks()->Items(4)->Item());
  ASSERT_NE(more, nullptr) << "a sub-menu becomes a nested sub-item";
  EXPECT_FALSE(more->IsPersistent());
  ASSERT_EQ(more->ItemLinks()->Count(), 1);
  EXPECT_EQ(more->ItemLinks()->Items(0)->Item()->Caption(), "Inner");

  // Nothing shows them: the temporary items go, the list empties.
  EXPECT_GE(dxBarTemporaryItemCount(), 7);
  // The links go first, since a temporary item that is still shown is kept by
  // dxBarFreeTemporaryItems. The seven items are the six rows and the nested "Inner".
  entry->ItemLinks()->Clear();
  dxBarFreeTemporaryItems();
  EXPECT_EQ(dxBarTemporaryItemCount(), 0);
}

TEST(BarMDIMenuFill, TemporaryItemsStillShownStayUntilTheManagerGoes) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  form->SetBounds(0, 0, 400, 200);
  auto* manager = new TdxBarManager(form.get());
  TdxBar* bar = AddMainMenu(manager, form.get(), {});
  // Neither button has an owner, so nothing but the temporary-item clean-up or the manager can
  // free them.
  auto* shown = new TdxBarButton(nullptr);
  shown->SetBarManager(manager);
  shown->SetCaption("Shown");
  auto* hidden = new TdxBarButton(nullptr);
  hidden->SetBarManager(manager);
  dxBarAddTemporaryItem(shown);
  dxBarAddTemporaryItem(hidden);
  // Both buttons are registered as temporary, but only this one gets a link. Once the form is
  // shown it has a control, and that is what keeps it.
  bar->ItemLinks()->Add(shown);
  form->Show();
  PumpMessages();
  ASSERT_NE(bar->ItemLinks()->Items(0)->Control(), nullptr);
  dxBarFreeTemporaryItems();
  // `hidden` has been freed and `shown` is left, so the first pointer is no longer valid.
  EXPECT_EQ(dxBarTemporaryItemCount(), 1);
  // Freeing the form takes its manager along, and the manager must also take `shown` off the
  // temporary list, or the count would stay at 1.
  form.reset();
  EXPECT_EQ(dxBarTemporaryItemCount(), 0) << "the manager frees its items, temporary ones too";
}

TEST_F(BarMDITest, TheMainMenuEndsWithTheMaximisedChildsButtons) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  Update();
  TdxBarControl* bar = MainMenu->Control();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->CaptionButtons().empty());
  a->SetWindowState(wsMaximized);
  Update();
  PumpMessages();
  // The bar control is asked for again after the state change instead of reusing the earlier
  // pointer.
  bar = MainMenu->Control();
  ASSERT_EQ(bar->CaptionButtons(), (std::vector<TdxBarMDIButton>{TdxBarMDIButton::Minimize, TdxBarMDIButton::Restore,
                                                                 TdxBarMDIButton::Close}));
  // Index 1 is Restore in the order Minimize, Restore, Close. The next check expects it to touch
  // Close without a gap.
  TRect restore = bar->GetCaptionButtonRect(1);
  EXPECT_EQ(restore.Right, bar->GetCaptionButtonRect(2).Left);
  EXPECT_EQ(bar->GetCaptionButtonRect(), bar->GetCaptionButtonRect(2)) << "the close button is the last";

  // A press and release on Restore restores the child; the menu follows.
  LPARAM at = MAKELPARAM(restore.Left + 3, restore.Top + 3);
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  // Read between press and release, while button 1 is held down; the child is restored after the
  // release.
  EXPECT_EQ(bar->CaptionButtonIndex(), 1);
  EXPECT_EQ(bar->CaptionButtonState(), 2);
  SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
  PumpMessages();
  EXPECT_FALSE(IsZoomed(a->Handle()));
  EXPECT_EQ(Captions(MainMenu), (Texts{"File", "Window"}));
  EXPECT_TRUE(MainMenu->Control()->CaptionButtons().empty());

  // Close asks the child.
  a->SetWindowState(wsMaximized);
  Update();
  PumpMessages();
  bar = MainMenu->Control();
  bool closing = false;
  a->OnClose = [&](TObject*, TCloseAction& action) {
    closing = true;
    action = caNone;
  };
  TRect close = bar->GetCaptionButtonRect(2);
  at = MAKELPARAM(close.Left + 3, close.Top + 3);
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
  PumpMessages();
  EXPECT_TRUE(closing);
}

TEST_F(BarMDITest, CustomizingCannotPickTheSystemEntryButStillPicksTheMenusItems) {
  TCustomForm* a = NewChild("DocA", {"Edit"});
  a->SetWindowState(wsMaximized);
  Update();
  ASSERT_NE(SystemEntry(), nullptr);
  Manager->SetCustomizingMode(true);
  PumpMessages();
  TdxBarControl* window = MainMenu->Control();
  ASSERT_NE(window, nullptr);
  // Turns a control's index on the bar into the client point at its middle.
  auto centre = [&](int index) {
    TRect r = window->GetItemRect(window->ItemControls(index));
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  // A customizing popup runs its own loop: whatever opens is closed again.
  auto closeLater = [] {
    // The popup's loop does not return until it is closed, so the closing is queued before each
    // right press and runs inside that loop.
    RunLater([] {
      if (TCustomdxBarControl* menu = TCustomdxBarControl::ActiveBarControl()) menu->CloseAll();
    });
  };
  closeLater();
  dxBarWindowRightPress(window, centre(0));
  EXPECT_EQ(Manager->SelectedItemControl(), nullptr) << "the child's icon is no command to customize";
  // If no popup opened, the queued closing is still pending. Pumping uses it up here, so it cannot
  // close the popup of the next press.
  PumpMessages();
  closeLater();
  // Index 0 is the system entry, so the frame's first own command, "File", is at index 1.
  dxBarWindowRightPress(window, centre(1));
  ASSERT_NE(Manager->SelectedItemControl(), nullptr);
  EXPECT_EQ(Manager->SelectedItemControl()->Item()->Caption(), "File");
  Manager->SetCustomizingMode(false);
  PumpMessages();
}

TEST_F(BarMDITest, AFrameSavedWhileTheSystemEntryShowsIsWrittenWithoutIt) {
  Manager->SetName("Manager");
  // The two commands get names, Command1 and Command2, so that the written links can refer to them
  // and FindComponent can find them after reading.
  for (int i = 0; i < MainMenu->ItemLinks()->Count(); ++i)
    MainMenu->ItemLinks()->Items(i)->Item()->SetName("Command" + std::to_string(i + 1));
  // Text and component count are taken before any document exists, as the state the later ones
  // must match.
  const std::string before = WriteComponentText(Frame);
  const int lasting = Frame->ComponentCount();
  // A document without bars of its own: maximised, it brings only its
  // system menu into the frame's main menu.
  TCustomForm* doc = TCustomForm::Create<TForm>(nullptr);
  Children.push_back(doc);
  doc->SetName("Doc");
  doc->SetFormStyle(fsMDIChild);
  doc->SetWindowState(wsMaximized);
  Update();
  TSystemMenuSubItem* entry = SystemEntry();
  ASSERT_NE(entry, nullptr);
  // Opened once: its commands exist too, owned by the frame as the entry is.
  entry->Rebuild();
  ASSERT_GT(entry->ItemLinks()->Count(), 0);
  // Being owned by the frame, the entry and its commands would normally be written with its
  // components, so this ownership is what gives the comparison below its meaning.
  ASSERT_EQ(entry->Owner(), Frame);
  ASSERT_EQ(entry->ItemLinks()->Items(0)->Item()->Owner(), Frame);

  std::string during = WriteComponentText(Frame);
  EXPECT_EQ(during.find("TSystemMenuSubItem"), std::string::npos) << during;
  EXPECT_EQ(WithoutCaption(during), WithoutCaption(before)) << "neither the entry, its commands nor its link";
  // Read back, the frame is what it was: its own components, its main
  // menu's two commands.
  TFormPtr<TForm> again{new TForm(nullptr, TCreateNew{})};
  // Reads the text saved while the entry was showing into an empty form, so a leftover reference
  // to the entry or its commands would turn up here as an extra component or link.
  ReadComponentText(during, again.get());
  EXPECT_EQ(again->ComponentCount(), lasting);
  auto* manager = dynamic_cast<TdxBarManager*>(again->FindComponent("Manager"));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Bars()->Count(), 1);
  EXPECT_EQ(Captions(manager->Bars()->Items(0)), (Texts{"File", "Window"}));
  // The link must point at the very component that was read back, not at a second item with the
  // same caption.
  EXPECT_EQ(manager->Bars()->Items(0)->ItemLinks()->Items(0)->Item(), again->FindComponent("Command1"));
  EXPECT_NE(SystemEntry(), nullptr) << "the entry stays while the document is maximised";
}
