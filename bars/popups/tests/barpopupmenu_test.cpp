// Popup menus and sub-menus driven by keys and mouse messages: the order of
// the events, the local loop (commands dispatched, quit honoured), delayed
// opening and closing of sub-menus, the hooks' routing of keys and outside
// clicks, shortcuts, painting on memory bitmaps and a leak loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/windows/barshadow.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"
#include "bars/tests/ukrainianlayout.h"

#include <tlhelp32.h>

using namespace tarnel::bars;

namespace {
int ThreadCount() {
  DWORD count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return static_cast<int>(count);
}

// Records the menu sounds instead of playing them, and keeps the menus open
// when other programs on the desktop take the activation.
struct TSoundRecorder {
  std::vector<std::wstring> Played;
  TdxBarSoundPlayer Saved = dxBarSoundPlayer();
  TSoundRecorder() {
    dxBarSoundPlayer() = [this](const wchar_t* alias) { Played.emplace_back(alias); };
    dxBarFollowActivation() = false;
  }
  ~TSoundRecorder() {
    dxBarSoundPlayer() = Saved;
    dxBarFollowActivation() = true;
  }
};

// A form with a manager, a tool bar holding the "File" sub-item, and a
// popup menu: New (Ctrl+N), Open, then a group with the "Recent" sub-item
// (One, Two) and Disabled.
struct TMenus {
  TSoundRecorder Sounds;
  std::vector<std::string> Log;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Popup = nullptr;
  TdxBarButton *New = nullptr, *Open = nullptr, *One = nullptr, *Two = nullptr, *Disabled = nullptr;
  TdxBarSubItem *Recent = nullptr, *File = nullptr;
  TdxBar* Bar = nullptr;

  TdxBarButton* Button(const std::string& name, const std::string& caption) {
    auto* b = new TdxBarButton(Form.get());
    b->SetName(name);
    b->SetCaption(caption);
    b->OnClick = [this, name](TObject*) { Log.push_back("click " + name); };
    return b;
  }
  TdxBarSubItem* SubItem(const std::string& name, const std::string& caption) {
    auto* s = new TdxBarSubItem(Form.get());
    s->SetName(name);
    s->SetCaption(caption);
    s->OnPopup = [this, name](TObject*) { Log.push_back("popup " + name); };
    s->OnClick = [this, name](TObject*) { Log.push_back("click " + name); };
    s->OnCloseUp = [this, name](TObject*) { Log.push_back("closeup " + name); };
    return s;
  }

  explicit TMenus(TdxBarManagerStyle style = bmsEnhanced) {
    Form->SetBounds(50, 50, 420, 300);
    Form->Show();
    PumpMessages();
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Manager->OnClickItem = [this](TObject*, TdxBarItem* item) { Log.push_back("item " + item->Name()); };
    New = Button("New", "&New");
    New->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
    Open = Button("Open", "&Open");
    One = Button("One", "&One");
    Two = Button("Two", "&Two");
    Disabled = Button("Disabled", "&Disabled");
    Disabled->SetEnabled(false);
    Recent = SubItem("Recent", "&Recent");
    Recent->ItemLinks()->Add(One);
    Recent->ItemLinks()->Add(Two);
    Popup = new TdxBarPopupMenu(Form.get());
    Popup->SetName("Popup");
    Popup->OnPopup = [this](TObject*) { Log.push_back("popup menu"); };
    Popup->OnCloseUp = [this](TObject*) { Log.push_back("closeup menu"); };
    Popup->ItemLinks()->Add(New);
    Popup->ItemLinks()->Add(Open);
    Popup->ItemLinks()->Add(Recent)->SetBeginGroup(true);
    Popup->ItemLinks()->Add(Disabled);
    File = SubItem("File", "&File");
    File->ItemLinks()->Add(New);
    File->ItemLinks()->Add(Recent);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Main");
    Bar->ItemLinks()->Add(File);
    Bar->ItemLinks()->Add(Open);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    PumpMessages();
  }
  ~TMenus() {
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
  }

  TdxBarSubMenuControl* Menu() const { return Popup->GetSubMenuControl(); }
  TdxBarSubMenuControl* RecentMenu() const { return Recent->ItemLinks()->SubMenuControl(); }
  // Opens the popup menu without its loop (as a drop-down would).
  void OpenNonModal(int x = 120, int y = 120) {
    Popup->SetNonModalDropDown(true);
    Popup->Popup(x, y);
    Popup->SetNonModalDropDown(false);
  }
  static void Key(TCustomdxBarControl* window, uint16_t key) {
    SendMessageW(window->Handle(), WM_KEYDOWN, key, 1);
    if (TCustomdxBarControl::IsAlive(window) && window->HandleAllocated()) SendMessageW(window->Handle(), WM_KEYUP, key, 0xC0000001);
  }
  static TPoint RowCentre(TdxBarSubMenuControl* menu, int row) {
    const TRect& r = menu->ItemControls(row)->Bounds();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The menu row of `item`.
  static int RowOf(TdxBarSubMenuControl* menu, TdxBarItem* item) {
    for (int i = 0; i < menu->ItemControlCount(); ++i)
      if (menu->ItemControls(i)->Item() == item) return i;
    return -1;
  }
};
} // namespace

TEST(PopupMenu, NeedsABarManagerAndKeepsItsValuesInRange) {
  {
    TFormPtr<TForm> bare{new TForm(nullptr, TCreateNew{})};
    EXPECT_RAISES(Exception, new TdxBarPopupMenu(bare.get()), "There are no TdxBarManagers available");
  }
  TMenus m;
  EXPECT_EQ(m.Popup->BarManager(), m.Manager);
  m.Popup->SetBarManager(nullptr);  // refused while the menu lives
  EXPECT_EQ(m.Popup->BarManager(), m.Manager);
  m.Popup->SetBarSize(-3);
  EXPECT_EQ(m.Popup->BarSize(), 0);
  m.Popup->SetBarSize(12);
  EXPECT_EQ(m.Popup->BarSize(), 12);
}

TEST(PopupMenu, KeysWalkTheMenuAndEnterClicksAfterTheMenusClosed) {
  TMenus m;
  // Down twice (Open), Enter: the loop ends with the menu closed and the
  // item clicked after it.
  m.Popup->OnPopup = [&](TObject*) {
    m.Log.push_back("popup menu");
    RunLater([&] {
      TMenus::Key(m.Menu(), VK_DOWN);
      TMenus::Key(m.Menu(), VK_DOWN);
      TMenus::Key(m.Menu(), VK_RETURN);
    });
  };
  m.Popup->Popup(100, 100);
  EXPECT_EQ(m.Popup->GetSubMenuControl(), nullptr);
  EXPECT_FALSE(m.Popup->Shown());
  EXPECT_EQ(m.Log, (std::vector<std::string>{"popup menu", "closeup menu", "item Open", "click Open"}));
  EXPECT_EQ(m.Sounds.Played, (std::vector<std::wstring>{L"MenuPopup", L"MenuCommand"}));
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

TEST(PopupMenu, SubMenusOpenAndCloseByKeysInTheirOrder) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(dxBarActiveBarControl(), menu);
  // Up from nothing selects the last row; Up again the sub-item.
  TMenus::Key(menu, VK_UP);
  EXPECT_EQ(menu->SelectedControl()->Item(), m.Disabled);
  TMenus::Key(menu, VK_UP);
  EXPECT_EQ(menu->SelectedControl()->Item(), m.Recent);
  TMenus::Key(menu, VK_RIGHT);
  TdxBarSubMenuControl* sub = m.RecentMenu();
  ASSERT_TRUE(sub);
  EXPECT_EQ(dxBarActiveBarControl(), sub);
  EXPECT_EQ(sub->ParentBar(), menu);
  // Opened by a key: its first row is selected.
  ASSERT_TRUE(sub->SelectedControl());
  EXPECT_EQ(sub->SelectedControl()->Item(), m.One);
  // Left closes only the sub-menu; the keys go to its parent again.
  TMenus::Key(sub, VK_LEFT);
  EXPECT_EQ(m.RecentMenu(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), menu);
  EXPECT_EQ(menu->SelectedControl()->Item(), m.Recent);
  // Enter opens it again, Escape closes it alone.
  TMenus::Key(menu, VK_RETURN);
  ASSERT_TRUE(m.RecentMenu());
  TMenus::Key(m.RecentMenu(), VK_ESCAPE);
  EXPECT_EQ(m.RecentMenu(), nullptr);
  ASSERT_EQ(m.Menu(), menu);
  // Open it once more and click Two: the whole chain closes, deepest first,
  // then the item runs.
  TMenus::Key(menu, VK_RIGHT);
  TMenus::Key(m.RecentMenu(), VK_DOWN);
  TMenus::Key(m.RecentMenu(), VK_RETURN);
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  // Each opening: OnPopup, then the manager's OnClickItem and OnClick.
  const std::vector<std::string> opening{"popup Recent", "item Recent", "click Recent", "closeup Recent"};
  std::vector<std::string> expected{"popup menu"};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), opening.begin(), opening.end());
  expected.insert(expected.end(), {"closeup menu", "item Two", "click Two"});
  EXPECT_EQ(m.Log, expected);
}

TEST(PopupMenu, AcceleratorsClickUniqueRowsAndSelectSharedOnes) {
  TMenus m;
  m.Open->SetCaption("&Nothing");  // "N" is shared with New now
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  TMenus::Key(menu, 'N');
  ASSERT_EQ(m.Menu(), menu);
  EXPECT_EQ(menu->SelectedControl()->Item(), m.New);
  TMenus::Key(menu, 'N');
  EXPECT_EQ(menu->SelectedControl()->Item(), m.Open);
  EXPECT_TRUE(m.Log == std::vector<std::string>{"popup menu"});
  // "R" is unique: the sub-item opens.
  TMenus::Key(menu, 'R');
  ASSERT_TRUE(m.RecentMenu());
  // "T" in the sub-menu clicks Two.
  TMenus::Key(m.RecentMenu(), 'T');
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_EQ(m.Log.back(), "click Two");
  // A disabled row is never clicked.
  m.Log.clear();
  m.OpenNonModal();
  TMenus::Key(m.Menu(), 'D');
  EXPECT_TRUE(m.Menu());
  TMenus::Key(m.Menu(), VK_RETURN);
  EXPECT_EQ(m.Log, (std::vector<std::string>{"popup menu"}));
}

TEST(PopupMenu, HoverOpensASubMenuAfterTheDelayAndMovingOnCancelsIt) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  int recent = TMenus::RowOf(menu, m.Recent), open = TMenus::RowOf(menu, m.Open);
  // Onto the sub-item and away again within the delay: nothing opens.
  MouseMove(menu, TMenus::RowCentre(menu, recent));
  EXPECT_EQ(TdxBarSubItemControl::PendingControl(), menu->ItemControls(recent));
  MouseMove(menu, TMenus::RowCentre(menu, open));
  Sleep(500);
  PumpMessages();
  if (m.Menu() != menu) GTEST_SKIP() << "another program took the activation and closed the menu";
  EXPECT_EQ(m.RecentMenu(), nullptr);
  // Resting on it opens it 400 ms later, without a selection in it.
  MouseMove(menu, TMenus::RowCentre(menu, recent));
  EXPECT_EQ(m.RecentMenu(), nullptr);
  PumpUntil([&] { return m.RecentMenu() != nullptr || m.Menu() != menu; }, 2000);
  if (m.Menu() != menu) GTEST_SKIP() << "another program took the activation and closed the menu";
  ASSERT_TRUE(m.RecentMenu());
  TdxBarSubMenuControl* sub = m.RecentMenu();
  EXPECT_EQ(sub->SelectedControl(), nullptr);
  // Placed right of the row, moved up by the painter's offset.
  TPoint rowRight = menu->ClientToScreen({menu->ItemControls(recent)->Bounds().Right, menu->ItemControls(recent)->Bounds().Top});
  EXPECT_EQ(sub->Left(), rowRight.X);
  EXPECT_EQ(sub->Top(), rowRight.Y - menu->Painter()->GetMenuOpenOffset());
  EXPECT_EQ(sub->OwnerWidth, menu->ItemControls(recent)->Bounds().Width());
  // Moving into the open menu keeps it open, though the row lost the mouse.
  MouseMove(menu, TMenus::RowCentre(menu, open));
  MouseMove(sub, TMenus::RowCentre(sub, 0));
  Sleep(500);
  PumpMessages();
  if (m.Menu() != menu) GTEST_SKIP() << "another program took the activation and closed the menu";
  EXPECT_EQ(m.RecentMenu(), sub);
  EXPECT_EQ(menu->SelectedControl()->Item(), m.Recent);
  // Resting on another row of the parent closes it after the delay.
  MouseMove(menu, TMenus::RowCentre(menu, open));
  ASSERT_TRUE(PumpUntil([&] { return m.RecentMenu() == nullptr; }, 2000));
  EXPECT_TRUE(m.Menu());
}

TEST(PopupMenu, MouseClicksOpenSubMenusAtOnceAndClickRows) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  int recent = TMenus::RowOf(menu, m.Recent);
  MouseDown(menu, mbLeft, TMenus::RowCentre(menu, recent));
  ASSERT_TRUE(m.RecentMenu());
  MouseUp(menu, mbLeft, TMenus::RowCentre(menu, recent));
  ASSERT_TRUE(m.RecentMenu());  // releasing on the sub-item leaves it open
  TdxBarSubMenuControl* sub = m.RecentMenu();
  // A context menu takes the right button as the left one.
  EXPECT_TRUE(sub->RightButtonActsAsLeft());
  MouseDown(sub, mbRight, TMenus::RowCentre(sub, 1));
  MouseUp(sub, mbRight, TMenus::RowCentre(sub, 1));
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_EQ(m.Log.back(), "click Two");
}

TEST(PopupMenu, TheLoopDispatchesCommandsAndEndsCleanlyOnQuit) {
  TMenus m;
  // A window that counts the WM_COMMAND messages it gets.
  static int commands = 0;
  commands = 0;
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_COMMAND) ++commands;
    return DefWindowProcW(w, msg, wp, lp);
  };
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BarsCommandCounter";
  RegisterClassW(&wc);
  HWND counter = CreateWindowExW(0, L"BarsCommandCounter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  m.Popup->OnPopup = [&](TObject*) {
    PostMessageW(counter, WM_COMMAND, 1, 0);
    RunLater([&] { TMenus::Key(m.Menu(), VK_ESCAPE); });
  };
  m.Popup->Popup(100, 100);
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(m.Menu(), nullptr);
  // A quit message closes the menu, ends the loop and stays queued.
  m.Log.clear();
  m.Popup->OnPopup = [&](TObject*) { PostQuitMessage(7); };
  m.Popup->Popup(100, 100);
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_FALSE(m.Popup->Shown());
  EXPECT_EQ(m.Log, (std::vector<std::string>{"closeup menu"}));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(counter);
  UnregisterClassW(L"BarsCommandCounter", wc.hInstance);
}

TEST(PopupMenu, AMenuTallerThanTheWorkAreaScrolls) {
  TMenus m;
  for (int i = 0; i < 80; ++i) {
    TdxBarButton* b = m.Button("Extra" + std::to_string(i), "Extra " + std::to_string(i));
    m.Popup->ItemLinks()->Add(b);
  }
  m.OpenNonModal(100, 10);
  TdxBarSubMenuControl* menu = m.Menu();
  ASSERT_TRUE(menu);
  TRect work = dxBarGetWorkArea({100, 10});
  EXPECT_LE(menu->Top() + menu->Height(), work.Bottom);
  EXPECT_FALSE(menu->CanScrollUp());
  ASSERT_TRUE(menu->CanScrollDown());
  int last = menu->ItemControlCount() - 1;
  EXPECT_FALSE(TdxBarControl::IsPlaced(menu->ItemControls(last)));
  // End selects the last row and scrolls it in above the down arrow.
  TMenus::Key(menu, VK_END);
  EXPECT_EQ(menu->SelectedControl(), menu->ItemControls(last));
  EXPECT_TRUE(TdxBarControl::IsPlaced(menu->ItemControls(last)));
  EXPECT_TRUE(menu->CanScrollUp());
  EXPECT_FALSE(menu->CanScrollDown());
  EXPECT_LE(menu->ItemControls(last)->Bounds().Bottom, menu->Height() - 1);
  // The row at TopIndex lies under the up arrow, not shown; the next one
  // follows the arrow.
  EXPECT_FALSE(TdxBarControl::IsPlaced(menu->ItemControls(menu->TopIndex())));
  EXPECT_EQ(menu->ItemControls(menu->TopIndex() + 1)->Bounds().Top, menu->UpArrowRect().Bottom);
  // Home scrolls back to the top.
  TMenus::Key(menu, VK_HOME);
  EXPECT_EQ(menu->TopIndex(), 0);
  EXPECT_EQ(menu->SelectedControl(), menu->ItemControls(0));
  // Resting on the down arrow scrolls a row every 80 ms while the cursor is there.
  TRect down = menu->DownArrowRect();
  TPoint centre{(down.Left + down.Right) / 2, (down.Top + down.Bottom) / 2};
  SetCursorPos(menu->ClientToScreen(centre).X, menu->ClientToScreen(centre).Y);
  MouseMove(menu, centre);
  EXPECT_EQ(menu->SelectedControl(), nullptr);
  POINT at;
  GetCursorPos(&at);
  if (at.x != menu->ClientToScreen(centre).X) GTEST_SKIP() << "the cursor cannot be moved here";
  PumpUntil([&] { return m.Menu() != menu || menu->TopIndex() >= 2; }, 2000);
  if (m.Menu() != menu) GTEST_SKIP() << "another program took the activation and closed the menu";
  EXPECT_GE(menu->TopIndex(), 2);
}

TEST(PopupMenu, AnOpenMenuFollowsItsLinks) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  int rows = menu->ItemControlCount();
  int height = menu->Height();
  TMenus::Key(menu, VK_DOWN);
  m.Popup->ItemLinks()->Add(m.Two)->SetBeginGroup(true);
  ASSERT_EQ(m.Menu(), menu);
  EXPECT_EQ(menu->ItemControlCount(), rows + 1);
  EXPECT_EQ(menu->Height(), height + menu->RowHeight() + menu->Painter()->GetMenuSeparatorHeight());
  EXPECT_TRUE(TdxBarControl::IsPlaced(menu->ItemControls(rows)));
  EXPECT_EQ(menu->SelectedControl()->Item(), m.New);
  // A removed row goes at once.
  delete m.Popup->ItemLinks()->Items(0);
  EXPECT_EQ(menu->ItemControlCount(), rows);
  EXPECT_EQ(menu->SelectedControl(), nullptr);
}

TEST(PopupMenu, AnOpenMenuFollowsItsItemsVisibility) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  int rows = menu->ItemControlCount();
  int height = menu->Height();
  ASSERT_GE(TMenus::RowOf(menu, m.Open), 0);
  m.Open->SetVisible(ivNever);
  ASSERT_EQ(m.Menu(), menu);
  EXPECT_EQ(menu->ItemControlCount(), rows - 1);
  EXPECT_EQ(TMenus::RowOf(menu, m.Open), -1);
  EXPECT_LT(menu->Height(), height);
  m.Open->SetVisible(ivAlways);
  EXPECT_EQ(menu->ItemControlCount(), rows);
  EXPECT_GE(TMenus::RowOf(menu, m.Open), 0);
  EXPECT_EQ(menu->Height(), height);
}

TEST(PopupMenu, PopupExValuesHoldForOneCallOnly) {
  TMenus m;
  TRect avoid{100, 80, 160, 100};
  m.Popup->SetNonModalDropDown(true);
  m.Popup->PopupEx(100, 100, 0, 20, false, &avoid);
  ASSERT_TRUE(m.Menu());
  EXPECT_EQ(m.Menu()->OwnerHeight, 20);
  EXPECT_EQ(m.Menu()->OwnerRect.Top, 80);
  EXPECT_FALSE(m.Menu()->RightButtonActsAsLeft());
  m.Menu()->Close();
  m.Popup->Popup(100, 100);
  ASSERT_TRUE(m.Menu());
  EXPECT_EQ(m.Menu()->OwnerHeight, 0);
  EXPECT_TRUE(IsRectEmpty(m.Menu()->OwnerRect));
  // Popup on an open menu does nothing.
  TdxBarSubMenuControl* open = m.Menu();
  m.Popup->Popup(10, 10);
  EXPECT_EQ(m.Menu(), open);
  m.Popup->SetNonModalDropDown(false);
}

TEST(PopupMenu, MenusFlipBesideTheirOpenerWhenTheWorkAreaEnds) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  TRect work = dxBarGetWorkArea({menu->Left(), menu->Top()});
  bool fx, fy;
  menu->OwnerWidth = 50;
  // Near the right edge with more room left of the opener: to its left.
  TRect r = menu->CalcPosition(work.Right - 20, work.Top + 10, 100, 60, fx, fy);
  EXPECT_TRUE(fx);
  EXPECT_EQ(r.Left, work.Right - 20 - 50 - 100);
  // Near the bottom without an opener height: shifted up to the bottom.
  r = menu->CalcPosition(work.Left + 10, work.Bottom - 10, 100, 60, fx, fy);
  EXPECT_FALSE(fy);
  EXPECT_EQ(r.Bottom, work.Bottom);
  // Dropped from a button near the bottom: above the button.
  menu->OwnerWidth = 0;
  menu->OwnerHeight = 22;
  r = menu->CalcPosition(work.Left + 10, work.Bottom - 10, 100, 60, fx, fy);
  EXPECT_TRUE(fy);
  EXPECT_EQ(r.Top, work.Bottom - 10 - 22 - 60);
  // Without an opener, a menu at a point near the bottom opens upwards.
  menu->OwnerHeight = 0;
  r = menu->CalcPosition(work.Left + 10, work.Bottom - 10, 100, 60, fx, fy);
  EXPECT_TRUE(fy);
  EXPECT_EQ(r.Bottom, work.Bottom - 10);
  // ... unless there is no room above either: it ends at the bottom.
  r = menu->CalcPosition(work.Left + 10, work.Top + 50, 100, work.Height() - 20, fx, fy);
  EXPECT_FALSE(fy);
  EXPECT_EQ(r.Bottom, work.Bottom);
}

TEST(PopupMenu, ToolBarSubItemsDropTheirMenuBelowAndCloseOnASecondClickOnlyInTheStandardStyle) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool secondClickCloses;
  } cases[] = {{"standard", bmsStandard, true}, {"enhanced", bmsEnhanced, false}, {"flat", bmsFlat, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenus m(c.style);
    TdxBarControl* bar = m.Bar->Control();
    ASSERT_TRUE(bar);
    TdxBarItemControl* file = bar->ItemControls(0);
    TPoint centre{(file->Bounds().Left + file->Bounds().Right) / 2, (file->Bounds().Top + file->Bounds().Bottom) / 2};
    MouseDown(bar, mbLeft, centre);
    MouseUp(bar, mbLeft, centre);
    TdxBarSubMenuControl* menu = m.File->ItemLinks()->SubMenuControl();
    ASSERT_TRUE(menu);
    TPoint below = bar->ClientToScreen({file->Bounds().Left, file->Bounds().Bottom});
    EXPECT_EQ(menu->Left(), below.X);
    EXPECT_EQ(menu->Top(), below.Y);
    EXPECT_EQ(menu->OwnerHeight, file->Bounds().Height());
    EXPECT_FALSE(menu->RightButtonActsAsLeft());
    EXPECT_EQ(m.Log, (std::vector<std::string>{"popup File", "item File", "click File"}));
    MouseDown(bar, mbLeft, centre);
    MouseUp(bar, mbLeft, centre);
    EXPECT_EQ(m.File->ItemLinks()->SubMenuControl() == nullptr, c.secondClickCloses);
    if (TdxBarSubMenuControl* open = m.File->ItemLinks()->SubMenuControl()) open->CloseAll();
    EXPECT_EQ(m.Log.back(), "closeup File");
  }
}

TEST(PopupMenu, TheMouseMovingAlongTheBarHandsTheDroppedMenuOnToTheNextSubItem) {
  TMenus m;
  auto* edit = m.SubItem("Edit", "&Edit");
  edit->ItemLinks()->Add(m.One);
  m.Bar->ItemLinks()->Add(edit);
  PumpMessages();
  TdxBarControl* bar = m.Bar->Control();
  auto centre = [&](TdxBarItem* item) {
    for (int i = 0; i < bar->ItemControlCount(); ++i)
      if (bar->ItemControls(i)->Item() == item) {
        const TRect& r = bar->ItemControls(i)->Bounds();
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
      }
    return TPoint{-1, -1};
  };
  // Hovering over the bar drops nothing.
  MouseMove(bar, centre(edit));
  EXPECT_EQ(edit->ItemLinks()->SubMenuControl(), nullptr);
  MouseDown(bar, mbLeft, centre(m.File));
  MouseUp(bar, mbLeft, centre(m.File));
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  m.Log.clear();
  // Over a plain button the menu stays; over the next sub-item it moves on.
  MouseMove(bar, centre(m.Open));
  EXPECT_TRUE(m.File->ItemLinks()->SubMenuControl());
  MouseMove(bar, centre(edit));
  EXPECT_EQ(m.File->ItemLinks()->SubMenuControl(), nullptr);
  TdxBarSubMenuControl* menu = edit->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(menu);
  EXPECT_EQ(bar->ChildBar(), menu);
  EXPECT_EQ(dxBarActiveBarControl(), menu);
  MouseMove(bar, centre(m.File));
  EXPECT_EQ(edit->ItemLinks()->SubMenuControl(), nullptr);
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  m.File->ItemLinks()->SubMenuControl()->CloseAll();
  EXPECT_EQ(m.Log, (std::vector<std::string>{"closeup File", "popup Edit", "item Edit", "click Edit", "closeup Edit",
                                             "popup File", "item File", "click File", "closeup File"}));
}

TEST(BarHooks, KeysGoToTheOpenMenuAndTheirReleaseIsSwallowed) {
  TMenus m;
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, VK_DOWN, 1), 1);
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, VK_DOWN, static_cast<LPARAM>(0xC0000001u)), 1);
  ASSERT_TRUE(menu->SelectedControl());
  EXPECT_EQ(menu->SelectedControl()->Item(), m.New);
  // Escape closes the menu on its press; its release is still swallowed.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, VK_ESCAPE, 1), 1);
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u)), 1);
  // With no menu open, an unbound key passes.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, 'Q', 1), 0);
}

TEST(BarHooks, OutsidePressesCloseTheChainAndOutsideReleasesAreSwallowed) {
  TMenus m;
  m.OpenNonModal();
  TMenus::Key(m.Menu(), 'R');
  ASSERT_TRUE(m.RecentMenu());
  MOUSEHOOKSTRUCT info{};
  // A press inside the chain changes nothing.
  info.hwnd = m.Menu()->Handle();
  EXPECT_EQ(dxBarMouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_TRUE(m.RecentMenu());
  // A right release on the form, outside the menus, goes nowhere.
  info.hwnd = m.Form->Handle();
  EXPECT_EQ(dxBarMouseHook(HC_ACTION, WM_RBUTTONUP, reinterpret_cast<LPARAM>(&info)), 1);
  EXPECT_TRUE(m.RecentMenu());
  // A press on the form closes every menu.
  dxBarMouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_EQ(m.RecentMenu(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_EQ(m.Log, (std::vector<std::string>{"popup menu", "popup Recent", "item Recent", "click Recent",
                                             "closeup Recent", "closeup menu"}));
}

TEST(BarHooks, ShortcutsOfBarsAndTheirMenusClickItems) {
  TMenus m;
  SetForegroundWindow(m.Form->Handle());
  SetActiveWindow(m.Form->Handle());
  PumpMessages();
  if (GetActiveWindow() != m.Form->Handle()) GTEST_SKIP() << "the form cannot become active here";
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE saved[256];
  memcpy(saved, keys, sizeof keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  // Ctrl+N: New sits in the tool bar's File sub-item.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, 'N', 1), 1);
  keys[VK_CONTROL] = 0;
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  // Alt+O: the tool bar's Open by its accelerator.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, 'O', 1), 1);
  // Alt+F: the File sub-item opens its menu with its first row selected.
  EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, 'F', 1), 1);
  SetKeyboardState(saved);
  TdxBarSubMenuControl* file = m.File->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->SelectedControl());
  EXPECT_EQ(file->SelectedControl()->Item(), m.New);
  file->CloseAll();
  EXPECT_EQ(m.Log, (std::vector<std::string>{"item New", "click New", "item Open", "click Open", "popup File",
                                             "item File", "click File", "closeup File"}));
}

namespace {
// Holds keys down in the thread's keyboard state while it lives.
struct TKeysDown {
  BYTE Saved[256];
  explicit TKeysDown(const std::vector<int>& keys) {
    GetKeyboardState(Saved);
    BYTE now[256];
    memcpy(now, Saved, sizeof now);
    for (int k = 0; k < 256; ++k) now[k] &= 0x7F;
    for (int k : keys) now[k] |= 0x80;
    SetKeyboardState(now);
  }
  ~TKeysDown() { SetKeyboardState(Saved); }
};
LRESULT Press(uint16_t key) { return dxBarKeyboardHook(HC_ACTION, key, 1); }
LRESULT Release(uint16_t key) { return dxBarKeyboardHook(HC_ACTION, key, static_cast<LPARAM>(0xC0000001u)); }
} // namespace

TEST(BarHooks, AloneAltAndF10PutTheMainMenuIntoMenuMode) {
  TMenus m;
  m.Bar->SetIsMainMenu(true);
  SetForegroundWindow(m.Form->Handle());
  SetActiveWindow(m.Form->Handle());
  PumpMessages();
  if (GetActiveWindow() != m.Form->Handle()) GTEST_SKIP() << "the form cannot become active here";
  TdxBarControl* bar = m.Bar->Control();
  {
    TKeysDown alt({VK_MENU});
    EXPECT_EQ(Press(VK_MENU), 0);
  }
  if (Release(VK_MENU) != 1 && GetActiveWindow() != m.Form->Handle())
    GTEST_SKIP() << "another program took the activation";
  ASSERT_EQ(dxBarMenuModeBar(), bar);
  EXPECT_EQ(dxBarActiveBarControl(), bar);
  EXPECT_EQ(bar->SelectedControl(), nullptr);
  // Down selects File, Down again drops its menu with New selected.
  Press(VK_DOWN);
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.File);
  Press(VK_DOWN);
  TdxBarSubMenuControl* file = m.File->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->SelectedControl());
  EXPECT_EQ(file->SelectedControl()->Item(), m.New);
  EXPECT_EQ(dxBarActiveBarControl(), file);
  // Escape closes the menu; the bar stays in menu mode; Escape again ends it.
  Press(VK_ESCAPE);
  EXPECT_EQ(m.File->ItemLinks()->SubMenuControl(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), bar);
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.File);
  Press(VK_ESCAPE);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  // F10 does the same, unless UseF10ForMenu is off or Shift is down.
  EXPECT_EQ(Release(VK_F10), 1);
  ASSERT_EQ(dxBarMenuModeBar(), bar);
  // Right moves on to Open; Enter clicks it and ends the menu mode.
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.Open);
  Press(VK_RETURN);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(m.Log.back(), "click Open");
  {
    TKeysDown shift({VK_SHIFT});
    EXPECT_EQ(Release(VK_F10), 0);
  }
  m.Manager->SetUseF10ForMenu(false);
  EXPECT_EQ(Release(VK_F10), 0);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  // Alt with a letter runs the accelerator; its release opens nothing.
  {
    TKeysDown alt({VK_MENU});
    Press(VK_MENU);
    EXPECT_EQ(Press('F'), 1);
  }
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  m.File->ItemLinks()->SubMenuControl()->CloseAll();
  EXPECT_EQ(Release(VK_MENU), 0);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
}

TEST(BarHooks, AnAcceleratorIsTheCharacterTheKeyTypesWithItsShiftAndCtrl) {
  TMenus m;
  SetForegroundWindow(m.Form->Handle());
  SetActiveWindow(m.Form->Handle());
  PumpMessages();
  if (GetActiveWindow() != m.Form->Handle()) GTEST_SKIP() << "the form cannot become active here";
  TImageList images(m.Form.get());
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  images.AddMasked(glyph.get(), clFuchsia);
  m.Manager->SetImages(&images);
  TUkrainianLayout* ukrainian = nullptr;
  struct TCase {
    const char* name;
    const char* caption;  // of Open on the bar
    std::function<void()> setUp;
    std::vector<int> held;
    uint16_t key;
    bool clicked;
  } cases[] = {
      {"alt", "&Open", nullptr, {VK_MENU}, 'O', true},
      {"shift and alt, upper-case letter", "&Open", nullptr, {VK_MENU, VK_SHIFT}, 'O', true},
      {"shift and alt, lower-case letter", "&open", nullptr, {VK_MENU, VK_SHIFT}, 'O', false},
      {"ctrl and alt type another character", "&Open", nullptr, {VK_MENU, VK_CONTROL}, 'O', false},
      {"digit", "Open &2", nullptr, {VK_MENU}, '2', true},
      {"digit with shift", "Open &2", nullptr, {VK_MENU, VK_SHIFT}, '2', false},
      {"glyph-only button", "&Open", [&] { m.Open->SetImageIndex(0); }, {VK_MENU}, 'O', false},
      {"glyph and caption", "&Open", [&] {
         m.Open->SetImageIndex(0);
         m.Open->SetPaintStyle(psCaptionGlyph);
       }, {VK_MENU}, 'O', true},
      {"disabled only match", "&Open", [&] { m.Open->SetEnabled(false); }, {VK_MENU}, 'O', false},
      {"cyrillic", "&Відкрити", [&] { ukrainian = new TUkrainianLayout; }, {VK_MENU}, 'D', true},
      {"cyrillic upper with shift", "&Відкрити", [&] { ukrainian = new TUkrainianLayout; }, {VK_MENU, VK_SHIFT}, 'D', true},
      {"cyrillic, another key", "&Відкрити", [&] { ukrainian = new TUkrainianLayout; }, {VK_MENU}, 'B', false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    m.Open->SetImageIndex(-1);
    m.Open->SetPaintStyle(psStandard);
    m.Open->SetEnabled(true);
    m.Open->SetCaption(c.caption);
    if (c.setUp) c.setUp();
    std::unique_ptr<TUkrainianLayout> layout(std::exchange(ukrainian, nullptr));
    m.Bar->RebuildControl();
    PumpMessages();
    m.Log.clear();
    LRESULT swallowed;
    {
      TKeysDown keys(c.held);
      swallowed = Press(c.key);
    }
    EXPECT_EQ(swallowed, c.clicked ? 1 : 0);
    EXPECT_EQ(m.Log, c.clicked ? (std::vector<std::string>{"item Open", "click Open"}) : std::vector<std::string>{});
    EXPECT_EQ(dxBarMenuModeBar(), nullptr) << "nothing is selected";
    dxBarExitMenuMode();
  }
}

TEST(BarHooks, InMenuModeTheLettersFollowTheSameRules) {
  TMenus m;
  TdxBarControl* bar = m.Bar->Control();
  TUkrainianLayout ukrainian;
  m.Open->SetCaption("&Відкрити");
  // Tab moves on along the bar, Shift+Tab back.
  dxBarEnterMenuMode(bar, bar->ItemControls(0));
  dxBarToolBarKeyDown(bar, VK_TAB);
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.Open);
  {
    TKeysDown shift({VK_SHIFT});
    dxBarToolBarKeyDown(bar, VK_TAB);
  }
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.File);
  dxBarExitMenuMode();
  // Another letter of the layout: nothing; "в" runs Open.
  dxBarEnterMenuMode(bar, nullptr);
  dxBarToolBarKeyDown(bar, 'B');
  EXPECT_EQ(bar->SelectedControl(), nullptr);
  EXPECT_TRUE(m.Log.empty());
  dxBarToolBarKeyDown(bar, 'D');
  EXPECT_EQ(m.Log, (std::vector<std::string>{"item Open", "click Open"}));
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  // Disabled, its letter selects nothing.
  m.Log.clear();
  m.Open->SetEnabled(false);
  dxBarEnterMenuMode(bar, nullptr);
  dxBarToolBarKeyDown(bar, 'D');
  EXPECT_EQ(bar->SelectedControl(), nullptr);
  EXPECT_TRUE(m.Log.empty());
  dxBarExitMenuMode();
}

TEST(BarHooks, AnOutsideClickEndsTheMenuModeWithItsMenus) {
  TMenus m;
  TdxBarControl* bar = m.Bar->Control();
  dxBarEnterMenuMode(bar, bar->ItemControls(0));
  dxBarToolBarKeyDown(bar, VK_DOWN);
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  // Right in the File menu (New takes no Right) goes on to the bar's next control.
  TMenus::Key(m.File->ItemLinks()->SubMenuControl(), VK_RIGHT);
  EXPECT_EQ(m.File->ItemLinks()->SubMenuControl(), nullptr);
  EXPECT_EQ(bar->SelectedControl()->Item(), m.Open);
  dxBarToolBarKeyDown(bar, VK_LEFT);
  dxBarToolBarKeyDown(bar, VK_DOWN);
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  MOUSEHOOKSTRUCT info{};
  info.hwnd = m.Form->Handle();
  dxBarMouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.File->ItemLinks()->SubMenuControl(), nullptr);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_EQ(bar->SelectedControl(), nullptr);
}

TEST(BarHooks, ASharedAcceleratorSelectsInMenuModeAndAUniqueSubItemOpensInIt) {
  TMenus m;
  SetForegroundWindow(m.Form->Handle());
  SetActiveWindow(m.Form->Handle());
  PumpMessages();
  if (GetActiveWindow() != m.Form->Handle()) GTEST_SKIP() << "the form cannot become active here";
  TdxBarControl* bar = m.Bar->Control();
  auto* other = m.Button("Other", "&Other");
  m.Bar->ItemLinks()->Add(other);
  PumpMessages();
  {
    // "O" is shared by Open and Other on the bar: Open is selected in menu
    // mode, nothing is clicked, and the next key walks the bar.
    TKeysDown alt({VK_MENU});
    EXPECT_EQ(Press('O'), 1);
  }
  ASSERT_EQ(dxBarMenuModeBar(), bar);
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.Open);
  EXPECT_TRUE(m.Log.empty());
  Press(VK_ESCAPE);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  // "F" is unique and File a sub-item: its menu opens with the bar in menu
  // mode, so Escape goes back to the bar with File selected.
  {
    TKeysDown alt({VK_MENU});
    EXPECT_EQ(Press('F'), 1);
  }
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  EXPECT_EQ(dxBarMenuModeBar(), bar);
  Press(VK_ESCAPE);
  EXPECT_EQ(m.File->ItemLinks()->SubMenuControl(), nullptr);
  EXPECT_EQ(dxBarMenuModeBar(), bar);
  ASSERT_TRUE(bar->SelectedControl());
  EXPECT_EQ(bar->SelectedControl()->Item(), m.File);
  Press(VK_ESCAPE);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(m.Log, (std::vector<std::string>{"popup File", "item File", "click File", "closeup File"}));
}

TEST(BarHooks, ALeftReleaseOutsideClosesASubMenuButNotAPopupOpenedByThePress) {
  TMenus m;
  MOUSEHOOKSTRUCT info{};
  info.hwnd = m.Form->Handle();
  info.pt = POINT{5, 5};
  // A popup menu opened from code (say by the press itself) stays open when
  // the button comes up over the form.
  m.OpenNonModal();
  ASSERT_TRUE(m.Menu());
  dxBarMouseHook(HC_ACTION, WM_LBUTTONUP, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(m.Menu());
  m.Menu()->CloseAll();
  // A sub-menu dropped from the bar closes with it, and so does the bar's
  // menu mode.
  TdxBarControl* bar = m.Bar->Control();
  dxBarEnterMenuMode(bar, bar->ItemControls(0));
  dxBarToolBarKeyDown(bar, VK_DOWN);
  ASSERT_TRUE(m.File->ItemLinks()->SubMenuControl());
  // A release on a window of the chain changes nothing.
  info.hwnd = m.File->ItemLinks()->SubMenuControl()->Handle();
  dxBarMouseHook(HC_ACTION, WM_LBUTTONUP, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(m.File->ItemLinks()->SubMenuControl());
  info.hwnd = m.Form->Handle();
  dxBarMouseHook(HC_ACTION, WM_LBUTTONUP, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.File->ItemLinks()->SubMenuControl(), nullptr);
  EXPECT_EQ(dxBarMenuModeBar(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

TEST(BarHooks, APressInTheOpenListOfAMenusComboLeavesTheMenuOpen) {
  TMenus m;
  HWND list = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  auto* combo = new TdxBarCombo(m.Form.get());
  combo->SetCaption("Size");
  combo->OnGetDropDownWindow = [&](TCustomdxBarCombo*, HWND& window) { window = list; };
  m.Popup->ItemLinks()->Add(combo);
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  auto* control = dynamic_cast<TdxBarEditControl*>(menu->ItemControls(TMenus::RowOf(menu, combo)));
  ASSERT_TRUE(control);
  menu->SetSelectedControl(control);
  control->SetDroppedDown(true);
  ASSERT_TRUE(IsWindowVisible(list));
  MOUSEHOOKSTRUCT info{};
  info.hwnd = list;
  EXPECT_EQ(dxBarMouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(m.Menu(), menu);
  EXPECT_EQ(dxBarMouseHook(HC_ACTION, WM_RBUTTONUP, reinterpret_cast<LPARAM>(&info)), 0) << "not swallowed";
  info.hwnd = m.Form->Handle();
  dxBarMouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.Menu(), nullptr);
  DestroyWindow(list);
}

TEST(BarHooks, EditSizingSwallowsEveryKeyAndADirectCallPassesNothingOn) {
  TMenus m;
  dxBarSetEditSizing(true);
  EXPECT_EQ(Press('Q'), 1);
  EXPECT_EQ(Release('Q'), 1);
  dxBarSetEditSizing(false);
  EXPECT_FALSE(dxBarEditSizing());
  // Called by an edit item for a key it does not want: the reaction is the
  // same (the open menu takes the key), with 0 for a key nobody took.
  m.OpenNonModal();
  EXPECT_EQ(dxBarCallKeyboardHookDirectly(VK_DOWN, 1), 1);
  ASSERT_TRUE(m.Menu()->SelectedControl());
  EXPECT_EQ(m.Menu()->SelectedControl()->Item(), m.New);
  dxBarCallKeyboardHookDirectly(VK_DOWN, static_cast<LPARAM>(0xC0000001u));
  m.Menu()->CloseAll();
  EXPECT_EQ(dxBarCallKeyboardHookDirectly('Q', 1), 0);
}

TEST(BarHooks, AMenuBeingCustomizedTakesNoKeysButEscapeEndsItsCapture) {
  TMenus m;
  m.Manager->SetCustomizingMode(true);
  PumpMessages();
  TdxBarControl* bar = m.Bar->Control();
  TdxBarItemControl* file = bar->ItemControls(0);
  file->ControlActivate(true);
  TdxBarSubMenuControl* menu = m.File->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(menu);
  ASSERT_EQ(dxBarActiveBarControl(), menu);
  // Keys pass by the menu while it is customized.
  EXPECT_EQ(Press(VK_DOWN), 0);
  EXPECT_EQ(menu->SelectedControl(), nullptr);
  // Escape while the menu holds the mouse (an item being dragged) lets it go.
  SetCapture(menu->Handle());
  EXPECT_EQ(Press(VK_ESCAPE), 1);
  EXPECT_NE(GetCapture(), menu->Handle());
  EXPECT_EQ(Press(VK_ESCAPE), 0);
  menu->CloseAll();
  m.Manager->SetCustomizingMode(false);
  PumpMessages();
}

TEST(BarHooks, FormWindowsAndTheirManagers) {
  TMenus m;
  TFormPtr<TForm> plain{new TForm(nullptr, TCreateNew{})};
  plain->Show();
  TdxBarControl* bar = m.Bar->Control();
  m.OpenNonModal();
  HWND menu = m.Menu()->Handle();
  struct TCase {
    const char* name;
    HWND window;
    bool isForm;
    HWND formWindow;
    TdxBarManager* manager;
  } cases[] = {
      {"the form", m.Form->Handle(), true, m.Form->Handle(), m.Manager},
      {"a tool bar on it", bar->Handle(), false, m.Form->Handle(), nullptr},
      {"a form without bars", plain->Handle(), true, plain->Handle(), nullptr},
      {"a menu window", menu, false, menu, nullptr},
      {"no window", nullptr, false, nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxBarIsFormWindow(c.window), c.isForm);
    EXPECT_EQ(dxBarGetFormWindow(c.window), c.formWindow);
    EXPECT_EQ(dxBarManagerOfFormWindow(c.window), c.manager);
  }
}

TEST(BarHooks, RealKeysReachTheOpenMenu) {
  TMenus m;
  SetForegroundWindow(m.Form->Handle());
  m.Form->SetFocus();
  m.OpenNonModal();
  auto send = [](uint16_t key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
  };
  send(VK_DOWN, 0);
  send(VK_DOWN, KEYEVENTF_KEYUP);
  PumpUntil([&] { return m.Menu() && m.Menu()->SelectedControl(); }, 1000);
  if (!m.Menu() || !m.Menu()->SelectedControl()) GTEST_SKIP() << "no real keyboard input reaches this desktop";
  send(VK_RETURN, 0);
  send(VK_RETURN, KEYEVENTF_KEYUP);
  PumpUntil([&] { return m.Menu() == nullptr; }, 1000);
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_EQ(m.Log.back(), "click New");
}

TEST(BarHooks, AreInstalledWithTheFirstManagerAndRemovedWithTheLast) {
  // The test program's own managers are gone between tests.
  EXPECT_FALSE(dxBarHooksInstalled());
  {
    TMenus first;
    EXPECT_TRUE(dxBarHooksInstalled());
    {
      TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
      new TdxBarManager(other.get());
    }
    EXPECT_TRUE(dxBarHooksInstalled());
  }
  EXPECT_FALSE(dxBarHooksInstalled());
}

TEST(BarHooks, F1OverAnOpenMenuShowsTheHelpOfItsSelectedRow) {
  TMenus m;
  THelpRecorder help;
  Application->SetHelpFile("bars.hlp");
  m.Open->SetHelpContext(42);
  m.Recent->SetHelpContext(7);
  m.OpenNonModal();
  TdxBarSubMenuControl* menu = m.Menu();
  int open = TMenus::RowOf(menu, m.Open);
  menu->SetSelectedControl(menu->ItemControls(open));
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.hItemHandle = menu->Handle();
  m.Manager->HandleOwnerMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.Menu(), nullptr);
  ASSERT_EQ(help.Calls.size(), 1u);
  EXPECT_EQ(help.Calls[0].Command, static_cast<unsigned>(HELP_CONTEXT));
  EXPECT_EQ(help.Calls[0].Data, 42u);
  // With the form's help button: a popup below the row that opened the
  // open sub-menu (its own rows have no help).
  help.Calls.clear();
  m.Form->SetBorderIcons(TBorderIcons{biSystemMenu, biHelp});
  m.OpenNonModal();
  TMenus::Key(m.Menu(), 'R');
  ASSERT_TRUE(m.RecentMenu());
  menu = m.Menu();
  int recent = TMenus::RowOf(menu, m.Recent);
  TPoint below = menu->ClientToScreen({(menu->ItemControls(recent)->Bounds().Left + menu->ItemControls(recent)->Bounds().Right) / 2,
                                       menu->ItemControls(recent)->Bounds().Bottom});
  m.Manager->HandleOwnerMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.Menu(), nullptr);
  ASSERT_EQ(help.Calls.size(), 2u);
  EXPECT_EQ(help.Calls[0].Command, static_cast<unsigned>(HELP_SETPOPUP_POS));
  EXPECT_EQ(help.Calls[0].Data, static_cast<uintptr_t>(PointToLParam(below)));
  EXPECT_EQ(help.Calls[1].Command, static_cast<unsigned>(HELP_CONTEXTPOPUP));
  EXPECT_EQ(help.Calls[1].Data, 7u);
  // F1 pressed while a menu is open reaches the menu window; the hook hands
  // it to the manager of the menu's form.
  help.Calls.clear();
  m.Form->SetBorderIcons(TBorderIcons{biSystemMenu});
  m.OpenNonModal();
  m.Menu()->SetSelectedControl(m.Menu()->ItemControls(TMenus::RowOf(m.Menu(), m.Open)));
  info.hItemHandle = m.Menu()->Handle();
  SendMessageW(m.Menu()->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(m.Menu(), nullptr);
  ASSERT_EQ(help.Calls.size(), 1u);
  EXPECT_EQ(help.Calls[0].Data, 42u);
  Application->SetHelpFile("");
}

TEST(BarHooks, DeactivatingTheApplicationClosesTheMenus) {
  TMenus m;
  dxBarFollowActivation() = true;
  m.OpenNonModal();
  m.Manager->HandleOwnerMessage(WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(m.Menu(), nullptr);
  EXPECT_FALSE(m.Manager->OwnerActive());
}

TEST(MenuPainting, RowsSeparatorsAndSelectionInEachStyle) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
  } cases[] = {{"standard", bmsStandard}, {"enhanced", bmsEnhanced}, {"flat", bmsFlat}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenus m(c.style);
    m.OpenNonModal();
    TdxBarSubMenuControl* menu = m.Menu();
    TMenus::Key(menu, VK_DOWN);  // New selected
    auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite, pf32bit);
    menu->PaintMenu(picture->Canvas());
    TdxBarItemControlPainterClass painter = menu->Painter();
    const TRect& selected = menu->ItemControls(0)->Bounds();
    const TRect& plain = menu->ItemControls(1)->Bounds();
    int glyphs = menu->GlyphColumn();
    // A plain row shows the menu colour right of its text.
    EXPECT_TRUE(AreaHasColor(*picture, TRect{plain.Right - 8, plain.Top + 2, plain.Right - 2, plain.Bottom - 2},
                             ColorToRGB(painter->GetMenuColor())));
    // The selected row is filled with the selection colour (the flat look:
    // the hot colour inside a highlight frame).
    TColor fill = c.style == bmsFlat ? ColorToRGB(TdxBarItemControlFlatPainterMeta::HotColor())
                                     : ColorToRGB(painter->GetSelectedColor());
    EXPECT_TRUE(AreaHasColor(*picture, TRect{selected.Right - 8, selected.Top + 2, selected.Right - 2, selected.Bottom - 2}, fill));
    if (c.style == bmsFlat) {
      EXPECT_EQ(picture->Canvas()->Pixels(selected.Left, selected.Top + 5), ColorToRGB(clHighlight));
      // The glyph column of a plain row in the light face colour.
      EXPECT_EQ(picture->Canvas()->Pixels(plain.Left + glyphs / 2, plain.Top + 2),
                ColorToRGB(TdxBarItemControlFlatPainterMeta::LightFaceColor()));
    }
    // The separator band above the sub-item's group.
    int recent = TMenus::RowOf(menu, m.Recent);
    int band = menu->ItemControls(recent)->Bounds().Top - painter->GetMenuSeparatorHeight();
    EXPECT_EQ(band, menu->ItemControls(recent - 1)->Bounds().Bottom);
    // One shadow-coloured line across the band, right of the glyph column.
    int middle = (plain.Left + glyphs + plain.Right) / 2;
    int shadowRows = 0;
    for (int y = band; y < band + painter->GetMenuSeparatorHeight(); ++y)
      if (picture->Canvas()->Pixels(middle, y) == ColorToRGB(clBtnShadow)) ++shadowRows;
    EXPECT_EQ(shadowRows, 1);
    // The border: a raised edge, dark at the bottom right (the flat look:
    // its dark frame).
    TColor border = c.style == bmsFlat ? TdxBarItemControlFlatPainterMeta::DarkShadowColor() : cl3DDkShadow;
    auto window = MakeBitmap(menu->Width(), menu->Height(), clWhite, pf32bit);
    menu->PaintWindowPicture(window->Canvas());
    EXPECT_EQ(window->Canvas()->Pixels(menu->Width() - 1, menu->Height() - 1), ColorToRGB(border));
    // The sub-item's arrow: text colour pixels at its right end.
    const TRect& sub = menu->ItemControls(recent)->Bounds();
    EXPECT_GT(CountColor(*picture, TRect{sub.Right - 14, sub.Top, sub.Right - 2, sub.Bottom}, ColorToRGB(clMenuText)), 4);
    if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
      SavePicture(*picture, std::string(out) + "/menu-" + c.name + ".bmp");
  }
}

TEST(MenuShadow, FlatMenusCastTheirShadowJoinedToTheToolBarButton) {
  TMenus m(bmsFlat);
  TdxBarControl* bar = m.Bar->Control();
  TdxBarItemControl* file = bar->ItemControls(0);
  TPoint centre{(file->Bounds().Left + file->Bounds().Right) / 2, (file->Bounds().Top + file->Bounds().Bottom) / 2};
  MouseDown(bar, mbLeft, centre);
  TdxBarSubMenuControl* menu = m.File->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->Shadow());
  EXPECT_TRUE(menu->Shadow()->Visible());
  EXPECT_TRUE(menu->Shadow()->Horizontal());
  // Right of the button, under the menu, right of the menu.
  EXPECT_EQ(menu->Shadow()->PartCount(), 3);
  for (int i = 0; i < menu->Shadow()->PartCount(); ++i) {
    TdxBarShadowPart* part = menu->Shadow()->Parts(i);
    ASSERT_TRUE(part->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(part->Handle()));
    EXPECT_EQ(SendMessageW(part->Handle(), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  }
  menu->CloseAll();
  // The enhanced look casts none.
  TMenus e(bmsEnhanced);
  e.OpenNonModal();
  EXPECT_EQ(e.Menu()->Shadow(), nullptr);
}

TEST(MenuLeaks, OpeningAndClosingMenusLeavesNoWindowGdiObjectHookOrThread) {
  // Warm-up: first uses load fonts and classes.
  {
    TMenus m(bmsFlat);
    m.OpenNonModal();
    TMenus::Key(m.Menu(), 'R');
    m.Menu()->CloseAll();
  }
  PumpMessages();
  int windows = ThreadWindowCount();
  int threads = ThreadCount();
  auto rounds = [] {
    for (int round = 0; round < 20; ++round) {
      TMenus m(round % 2 ? bmsFlat : bmsEnhanced);
      m.Manager->SetMenuAnimations(round % 3 == 0 ? maSlide : maUnfold);
      m.OpenNonModal();
      TMenus::Key(m.Menu(), 'R');
      MouseDown(m.Menu(), mbLeft, TMenus::RowCentre(m.Menu(), TMenus::RowOf(m.Menu(), m.Recent)));
      if (round % 2) m.Menu()->CloseAll();
      // else the form goes with its menus open
    }
    PumpMessages();
  };
  // Single GDI counts wobble under load (device contexts come back at the
  // system's pace): a leak shows as growth from one batch to the next.
  rounds();
  int gdi = GdiObjectCount();
  rounds();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_LE(GdiObjectCount(), gdi);
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_FALSE(dxBarHooksInstalled());
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}
