// The bar windows driven by mouse and key messages: selection, pressing
// and the click lock, menu mode and accelerators, drop-down buttons, the
// mark, multi-line and floating bars; the shared window routines.
#include <gtest/gtest.h>

#include <optional>

#include "bars/toolbars/bar.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/items/bargroup.h"
#include "bars/itemcontrols/barhint.h"
#include "bars/windows/barwindows.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/popups/barsubmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "bars/toolbars/tests/freedock.h"
#include "platform/controls/panel.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

#include <tlhelp32.h>
#include "bars/tests/formsizing.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "bars/tests/ukrainianlayout.h"

using namespace tarnel::bars;

namespace {
// A form with a manager, an image list of four coloured glyphs and one bar
// docked at the top holding the buttons added to it.
struct TBarForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TImageList* Images = nullptr;
  TdxBar* Bar = nullptr;

  static TColor ColorOf(int i) { return RGBToColor(static_cast<uint8_t>(40 * i + 20), 90, 160); }

  explicit TBarForm(TdxBarManagerStyle style = bmsFlat) {
    Form->SetBounds(0, 0, 600, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Images = new TImageList(Form.get());
    for (int i = 0; i < 4; ++i) {
      auto bitmap = MakeBitmap(16, 16, ColorOf(i), pf24bit);
      Images->AddMasked(bitmap.get(), clFuchsia);
    }
    Manager->SetImages(Images);
    Bar = AddBar("Main", dsTop);
  }
  TdxBar* AddBar(const std::string& caption, TdxBarDockingStyle side) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetDockingStyle(side);
    bar->SetVisible(true);
    return bar;
  }
  // A bar used as a status bar: no border, docked at the bottom, its whole
  // row, one button.
  TdxBar* AddStatusBar() {
    TdxBar* status = AddBar("Status", dsBottom);
    status->SetBorderStyle(bbsNone);
    status->SetWholeRow(true);
    AddButton("Ready", -1, status);
    return status;
  }
  TdxBarButton* AddButton(const std::string& caption, int image = -1, TdxBar* bar = nullptr) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption(caption);
    button->SetImageIndex(image);
    (bar ? bar : Bar)->ItemLinks()->Add(button);
    return button;
  }
  // A button on no bar (for menus).
  TdxBarButton* MenuEntry(const std::string& caption) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption(caption);
    return button;
  }
  TdxBarControl* Control(TdxBar* bar = nullptr) const { return (bar ? bar : Bar)->Control(); }
  TdxBarItemControl* ItemControl(int i, TdxBar* bar = nullptr) const { return Control(bar)->ItemControls(i); }
  static TPoint Inside(const TdxBarItemControl* c) { return {c->Bounds().Left + 3, c->Bounds().Top + 3}; }
};

void SendKey(TWinControl* control, uint16_t key) {
  SendMessageW(control->Handle(), WM_KEYDOWN, key, 0);
  PumpMessages();
}
} // namespace

TEST(BarControl, ClickLockHoldsThePressedLookWhileTheHandlerRuns) {
  TBarForm f;
  TdxBarButton* open = f.AddButton("Open", 0);
  f.AddButton("Save", 1);
  f.Form->Show();
  TdxBarItemControl* c = f.ItemControl(0);
  TdxBarItemState during = TdxBarItemState::Normal;
  bool lockedDuring = false;
  open->OnClick = [&](TObject*) {
    during = c->State();
    lockedDuring = c->ClickLocked();
  };
  MouseMove(f.Control(), TBarForm::Inside(c));
  MouseDown(f.Control(), mbLeft, TBarForm::Inside(c));
  MouseUp(f.Control(), mbLeft, TBarForm::Inside(c));
  EXPECT_TRUE(lockedDuring);
  EXPECT_EQ(during, TdxBarItemState::Pressed);
  EXPECT_FALSE(c->ClickLocked());
  EXPECT_NE(c->State(), TdxBarItemState::Pressed) << "released when the handler is done";
  // With UnclickAfterDoing off nothing is locked.
  open->SetUnclickAfterDoing(false);
  MouseDown(f.Control(), mbLeft, TBarForm::Inside(c));
  MouseUp(f.Control(), mbLeft, TBarForm::Inside(c));
  EXPECT_FALSE(lockedDuring);
}

TEST(BarControl, CheckedButtonsToggleDownWithinTheirGroup) {
  TBarForm f;
  TdxBarButton* left = f.AddButton("Left", 0);
  TdxBarButton* right = f.AddButton("Right", 1);
  for (TdxBarButton* b : {left, right}) {
    b->SetButtonStyle(bsChecked);
    b->SetGroupIndex(1);
  }
  f.Form->Show();
  MouseClick(f.Control(), TBarForm::Inside(f.ItemControl(0)));
  EXPECT_TRUE(left->Down());
  MouseClick(f.Control(), TBarForm::Inside(f.ItemControl(1)));
  EXPECT_FALSE(left->Down());
  EXPECT_TRUE(right->Down());
  // Down shows in the painter's checked colour while the mouse is away.
  MouseMove(f.Control(), TPoint{-2, 3});  // over the grip
  auto picture = RenderControl(f.Control());
  SaveForLooking(*picture, "checkedbuttons");
  TRect box = ClientOnPicture(f.Control(), f.ItemControl(1)->Bounds());
  EXPECT_GT(CountColor(*picture, box, TdxBarItemControlFlatPainterMeta::CheckedColor()), 100);
}

TEST(BarControl, KeyboardNavigationInMenuMode) {
  TBarForm f;
  int opened = 0, saved = 0, savedAll = 0;
  f.AddButton("&Open", 0)->OnClick = [&](TObject*) { ++opened; };
  f.AddButton("&Save", 1)->OnClick = [&](TObject*) { ++saved; };
  f.AddButton("Save &all", 2)->OnClick = [&](TObject*) { ++savedAll; };
  f.AddButton("&Spare", 3);
  // Accelerators reach toolbar buttons whose captions show.
  for (int i = 0; i < 4; ++i) static_cast<TdxBarButton*>(f.Bar->ItemLinks()->Items(i)->Item())->SetPaintStyle(psCaptionGlyph);
  f.Form->Show();
  TdxBarControl* bar = f.Control();
  bar->EnterMenuMode();
  EXPECT_TRUE(bar->Active());
  EXPECT_EQ(TCustomdxBarControl::ActiveBarControl(), bar);
  EXPECT_EQ(bar->SelectedControl(), f.ItemControl(0));
  struct TStep {
    const char* name;
    uint16_t key;
    int selected;
  } steps[] = {
      {"right", VK_RIGHT, 1}, {"end", VK_END, 3},  {"right wraps", VK_RIGHT, 0},
      {"left wraps", VK_LEFT, 3}, {"home", VK_HOME, 0}, {"tab", VK_TAB, 1},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    SendKey(bar, s.key);
    EXPECT_EQ(bar->SelectedControl(), f.ItemControl(s.selected));
  }
  // A letter that marks one item runs it; "S" marks two ("&Save" and
  // "&Spare"), so it only selects, alternating.
  SendKey(bar, 'A');
  EXPECT_EQ(savedAll, 1);
  EXPECT_FALSE(bar->Active()) << "running an item closes menu mode";
  bar->EnterMenuMode();
  SendKey(bar, 'O');
  EXPECT_EQ(opened, 1);
  bar->EnterMenuMode();
  SendKey(bar, 'S');
  EXPECT_EQ(bar->SelectedControl(), f.ItemControl(1));
  EXPECT_EQ(saved, 0) << "selected only";
  SendKey(bar, 'S');
  EXPECT_EQ(bar->SelectedControl(), f.ItemControl(3));
  SendKey(bar, 'S');
  EXPECT_EQ(bar->SelectedControl(), f.ItemControl(1));
  SendKey(bar, VK_RETURN);
  EXPECT_EQ(saved, 1);
  bar->EnterMenuMode();
  SendKey(bar, VK_ESCAPE);
  EXPECT_FALSE(bar->Active());
  EXPECT_EQ(bar->SelectedControl(), nullptr);
  EXPECT_EQ(TCustomdxBarControl::ActiveBarControl(), nullptr);
}

TEST(BarControl, AcceleratorRules) {
  TBarForm f;
  TdxBarButton* b = f.AddButton("x");
  TdxBarItemLink* link = f.Bar->ItemLinks()->Items(0);
  struct TCase {
    const char* name;
    const char* caption;
    uint16_t key;
    TShiftState shift;
    bool match;
    bool ukrainian = false;  // typed on the Ukrainian layout
  } cases[] = {
      {"lower letter", "&open", 'O', {}, true},
      {"upper letter with shift", "&Open", 'O', {ssShift}, true},
      {"upper letter without", "&Open", 'O', {}, true},
      {"lower letter with shift", "&open", 'O', {ssShift}, false},
      {"alt ignored", "&open", 'O', {ssAlt}, true},
      {"digit alone", "Page &2", '2', {}, true},
      {"digit with shift", "Page &2", '2', {ssShift}, false},
      {"doubled ampersand", "Save && close", 'C', {}, false},
      {"last single ampersand", "&a && &b", 'B', {}, true},
      {"other letter", "&Open", 'P', {}, false},
      {"ctrl with alt types another character", "&Open", 'O', {ssCtrl, ssAlt}, false},
      {"ctrl alone", "&open", 'O', {ssCtrl}, false},
      {"letter after a multi-byte character", "Ünd &open", 'O', {}, true},
      {"cyrillic letter", "&Файл", 'A', {ssAlt}, true, true},
      {"cyrillic upper with shift", "&Файл", 'A', {ssShift, ssAlt}, true, true},
      {"cyrillic lower with shift", "&файл", 'A', {ssShift}, false, true},
      {"cyrillic with ctrl and alt", "&Файл", 'A', {ssCtrl, ssAlt}, false, true},
      {"cyrillic by its latin look-alike", "&Файл", 'F', {ssAlt}, false, true},
      {"cyrillic i", "&Історія", 'S', {ssAlt}, true, true},
      {"latin on the ukrainian layout", "&Open", 'O', {ssAlt}, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<TUkrainianLayout> layout;
    if (c.ukrainian) layout.emplace();
    b->SetCaption(c.caption);
    EXPECT_EQ(link->IsAccel(c.key, c.shift), c.match);
  }
}

TEST(BarControl, VerticalBarsTurnTheArrowsAndCtrlTabMovesToTheNextBar) {
  TBarForm f;
  f.AddButton("One", 0);
  TdxBar* side = f.AddBar("Side", dsLeft);
  TdxBar* empty = f.AddBar("Empty", dsBottom);
  (void)empty;
  f.AddButton("A", 0, side);
  f.AddButton("B", 1, side);
  f.Form->Show();
  TdxBarControl* top = f.Control();
  TdxBarControl* left = f.Control(side);
  ASSERT_TRUE(left->IsVertical());
  top->EnterMenuMode();
  top->NavigationKey(VK_TAB, TShiftState{ssCtrl});
  EXPECT_FALSE(top->Active());
  EXPECT_TRUE(left->Active()) << "the bottom bar has no item and is skipped";
  EXPECT_EQ(left->SelectedControl(), f.ItemControl(0, side));
  SendKey(left, VK_DOWN);
  EXPECT_EQ(left->SelectedControl(), f.ItemControl(1, side));
  SendKey(left, VK_UP);
  EXPECT_EQ(left->SelectedControl(), f.ItemControl(0, side));
  left->CloseAll();
}

TEST(BarControl, DropDownButtonsOpenTheirMenuFromTheArrowPart) {
  TBarForm f;
  TdxBarButton* button = f.AddButton("Recent", 0);
  button->SetButtonStyle(bsDropDown);
  f.AddButton("Next", 1);
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  int firstClicks = 0, clicks = 0;
  TdxBarButton* first = f.MenuEntry("First");
  first->OnClick = [&](TObject*) { ++firstClicks; };
  menu->ItemLinks()->Add(first);
  menu->ItemLinks()->Add(f.MenuEntry("Second"));
  button->SetDropDownMenu(menu);
  button->OnClick = [&](TObject*) { ++clicks; };
  f.Form->Show();
  auto* control = static_cast<TdxBarButtonControl*>(f.ItemControl(0));
  TRect arrow = control->ArrowRect();
  ASSERT_EQ(arrow.Width(), 10) << "the flat painter's arrow part";
  EXPECT_EQ(control->Bounds().Width(), f.Manager->ButtonWidth() + 10);
  TPoint onArrow{arrow.Left + 4, arrow.Top + 4};
  MouseClick(f.Control(), onArrow);
  TdxBarSubMenuControl* window = menu->GetSubMenuControl();
  ASSERT_NE(window, nullptr) << "the arrow opens the menu and returns at once";
  EXPECT_TRUE(menu->Shown());
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_EQ(window->OpenerButton, control);
  EXPECT_EQ(control->DropDownWindow(), window);
  EXPECT_TRUE(control->DroppedDown());
  EXPECT_EQ(f.Control()->ChildBar(), window);
  EXPECT_EQ(window->ParentBar(), f.Control());
  TRect screen = f.Control()->GetItemScreenRect(control);
  EXPECT_EQ(window->Left(), screen.Left);
  EXPECT_EQ(window->Top(), screen.Bottom) << "below the button";
  EXPECT_EQ(window->OwnerHeight, control->Bounds().Height());
  EXPECT_EQ(window->OwnerWidth, 0);
  EXPECT_EQ(window->OwnerRect, screen) << "the menu keeps clear of the button";
  EXPECT_EQ(clicks, 0);
  // The arrow again: the menu closes, the item does not run.
  MouseClick(f.Control(), onArrow);
  PumpMessages();
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  EXPECT_FALSE(menu->Shown());
  EXPECT_FALSE(control->DroppedDown());
  EXPECT_EQ(f.Control()->ChildBar(), nullptr);
  EXPECT_EQ(clicks, 0);
  // A command of the menu runs and closes it.
  MouseClick(f.Control(), onArrow);
  window = menu->GetSubMenuControl();
  ASSERT_NE(window, nullptr);
  TdxBarItemControl* row = window->ItemControls(0);
  int buttonUses = control->ItemLink()->UseCount();
  // On its way the mouse crosses the bar's other button.
  MouseMove(f.Control(), TBarForm::Inside(f.ItemControl(1)));
  MouseMove(window, TBarForm::Inside(row));
  MouseClick(window, TBarForm::Inside(row));
  PumpMessages();
  EXPECT_EQ(firstClicks, 1);
  EXPECT_EQ(f.Bar->ItemLinks()->Items(0)->UseCount(), buttonUses + 1) << "a use of the button's link too";
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  EXPECT_FALSE(control->DroppedDown());
  // A click on the face of the open button closes the menu only.
  MouseClick(f.Control(), onArrow);
  ASSERT_NE(menu->GetSubMenuControl(), nullptr);
  MouseClick(f.Control(), TBarForm::Inside(control));
  PumpMessages();
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  EXPECT_EQ(clicks, 0);
  // The face runs the item.
  MouseClick(f.Control(), TBarForm::Inside(control));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  // The keyboard opens it with its first row selected; Escape closes it.
  f.Control()->EnterMenuMode();
  SendKey(f.Control(), VK_DOWN);
  window = menu->GetSubMenuControl();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->SelectedControl(), window->ItemControls(0));
  SendKey(window, VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  EXPECT_FALSE(control->DroppedDown());
  f.Control()->CloseAll();
  // Without a menu nothing opens and the button is up again.
  button->SetDropDownMenu(nullptr);
  MouseClick(f.Control(), onArrow);
  EXPECT_FALSE(control->DroppedDown());
  button->SetButtonStyle(bsDefault);
  EXPECT_FALSE(f.ItemControl(0)->WantsKey(VK_DOWN)) << "a default button wants no keys";
}

TEST(BarControl, DropDownMenusOpenBesideVerticalBarsAndMenuRowsAndGoWithTheirButton) {
  TBarForm f;
  TdxBar* side = f.AddBar("Side", dsLeft);
  TdxBarButton* button = f.AddButton("Recent", 0, side);
  button->SetButtonStyle(bsDropDown);
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  menu->ItemLinks()->Add(f.MenuEntry("Entry"));
  button->SetDropDownMenu(menu);
  f.Form->Show();
  auto* control = static_cast<TdxBarButtonControl*>(f.ItemControl(0, side));
  control->DropDown(true);
  TdxBarSubMenuControl* window = menu->GetSubMenuControl();
  ASSERT_NE(window, nullptr);
  TRect screen = f.Control(side)->GetItemScreenRect(control);
  EXPECT_EQ(window->Left(), screen.Right) << "beside a vertical bar";
  EXPECT_EQ(window->OwnerWidth, control->Bounds().Width());
  EXPECT_EQ(window->OwnerHeight, 0);
  // The bar rebuilds its controls: the menu goes with the old button.
  side->ItemLinks()->Add(f.MenuEntry("More"));
  PumpMessages();
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  EXPECT_FALSE(menu->Shown());

  // In a menu: the row's window knows the drop-down as its open child.
  auto* sub = new TdxBarSubItem(f.Form.get());
  sub->SetBarManager(f.Manager);
  sub->SetCaption("File");
  f.Bar->ItemLinks()->Add(sub);
  sub->ItemLinks()->Add(button);
  PumpMessages();
  TdxBarItemControl* subControl = f.ItemControl(0);
  MouseClick(f.Control(), TBarForm::Inside(subControl));
  TdxBarSubMenuControl* fileMenu = sub->ItemLinks()->SubMenuControl();
  ASSERT_NE(fileMenu, nullptr);
  auto* row = static_cast<TdxBarButtonControl*>(fileMenu->ItemControls(0));
  row->DropDown(false);
  window = menu->GetSubMenuControl();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(fileMenu->ChildBar(), window);
  EXPECT_EQ(window->ParentBar(), fileMenu);
  EXPECT_EQ(window->Left(), fileMenu->GetItemScreenRect(row).Right) << "beside the row";
  EXPECT_EQ(window->SelectedControl(), window->ItemControls(0)) << "opened by keyboard";
  // The whole chain closes from the drop-down.
  window->CloseAll();
  PumpMessages();
  // In a menu too the arrow part of the row opens it, and the item does
  // not run.
  int buttonClicks = 0;
  button->OnClick = [&](TObject*) { ++buttonClicks; };
  MouseClick(f.Control(), TBarForm::Inside(f.ItemControl(0)));
  fileMenu = sub->ItemLinks()->SubMenuControl();
  ASSERT_NE(fileMenu, nullptr);
  row = static_cast<TdxBarButtonControl*>(fileMenu->ItemControls(0));
  TRect rowArrow = row->ArrowRect();
  ASSERT_GT(rowArrow.Width(), 0);
  TPoint onRowArrow{rowArrow.Left + 2, rowArrow.Top + 2};
  MouseMove(fileMenu, onRowArrow);
  MouseClick(fileMenu, onRowArrow);
  window = menu->GetSubMenuControl();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->OpenerButton, row);
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_NE(sub->ItemLinks()->SubMenuControl(), nullptr) << "the menu it lies in stays open";
  window->CloseAll();
  PumpMessages();
  EXPECT_EQ(menu->GetSubMenuControl(), nullptr);
  EXPECT_EQ(sub->ItemLinks()->SubMenuControl(), nullptr);
  f.Control()->CloseAll();
}

namespace {
// Holds the left button down in the thread's state with the cursor on a
// point of a window, as a real press leaves them while it is handled.
class THeldMouse {
public:
  THeldMouse() { GetKeyboardState(FSaved); }
  ~THeldMouse() {
    SetKeyboardState(FSaved);
    SetCursorPos(0, 0);
  }
  void Set(TWinControl* window, TPoint client, bool down) {
    TPoint screen = window->ClientToScreen(client);
    SetCursorPos(screen.X, screen.Y);
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }

private:
  BYTE FSaved[256];
};
} // namespace

// A second press on the arrow of an open drop-down closes it at once, and
// its release does not open it again, on a bar and in a menu row alike.
TEST(BarControl, APressOnTheArrowOfAnOpenDropDownClosesItForTheWholeClick) {
  for (bool inMenu : {false, true}) {
    SCOPED_TRACE(inMenu ? "a menu row" : "a bar button");
    TBarForm f;
    TdxBarButton* button = inMenu ? f.MenuEntry("Recent") : f.AddButton("Recent", 0);
    button->SetButtonStyle(bsDropDown);
    auto* menu = new TdxBarPopupMenu(f.Form.get());
    menu->ItemLinks()->Add(f.MenuEntry("First"));
    button->SetDropDownMenu(menu);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    TdxBarSubItem* sub = nullptr;
    if (inMenu) {
      sub = new TdxBarSubItem(f.Form.get());
      sub->SetBarManager(f.Manager);
      sub->SetCaption("File");
      f.Bar->ItemLinks()->Add(sub);
      sub->ItemLinks()->Add(button);
    }
    f.Form->Show();
    PumpMessages();
    TCustomdxBarControl* owner = f.Control();
    if (inMenu) {
      MouseClick(f.Control(), TBarForm::Inside(f.ItemControl(0)));
      owner = sub->ItemLinks()->SubMenuControl();
      ASSERT_NE(owner, nullptr);
    }
    auto* control = static_cast<TdxBarButtonControl*>(owner->ItemControls(0));
    TRect arrow = control->ArrowRect();
    TPoint onArrow{arrow.Left + 2, arrow.Top + 3};
    THeldMouse mouse;
    MouseMove(owner, onArrow);
    MouseClick(owner, onArrow);
    ASSERT_NE(menu->GetSubMenuControl(), nullptr) << "the first click opens it";
    ASSERT_TRUE(control->DroppedDown());

    mouse.Set(owner, onArrow, true);
    MouseDown(owner, mbLeft, onArrow);
    EXPECT_EQ(menu->GetSubMenuControl(), nullptr) << "closed by the press";
    EXPECT_FALSE(control->DroppedDown());
    EXPECT_TRUE(owner->SwallowClick()) << "the release is the closing click's";
    mouse.Set(owner, onArrow, false);
    MouseUp(owner, mbLeft, onArrow);
    PumpMessages();
    EXPECT_EQ(menu->GetSubMenuControl(), nullptr) << "not opened again";
    EXPECT_FALSE(owner->SwallowClick());
    EXPECT_EQ(clicks, 0);
    if (inMenu) EXPECT_EQ(sub->ItemLinks()->SubMenuControl(), owner) << "the menu holding the row stays";
    else EXPECT_FALSE(f.Control()->Active());

    // The click after it is an ordinary one: it opens the menu again.
    MouseClick(owner, onArrow);
    EXPECT_NE(menu->GetSubMenuControl(), nullptr);
    f.Control()->CloseAll();
    PumpMessages();
  }
}

// The arrow of another drop-down button while one menu is open: the open
// menu closes (and with it the bar's chain) without taking the new one.
TEST(BarControl, OpeningAnotherDropDownClosesTheOpenOne) {
  TBarForm f;
  TdxBarButton* a = f.AddButton("A", 0);
  TdxBarButton* b = f.AddButton("B", 1);
  auto* ma = new TdxBarPopupMenu(f.Form.get());
  ma->ItemLinks()->Add(f.MenuEntry("One"));
  auto* mb = new TdxBarPopupMenu(f.Form.get());
  mb->ItemLinks()->Add(f.MenuEntry("Two"));
  a->SetButtonStyle(bsDropDown);
  b->SetButtonStyle(bsDropDown);
  a->SetDropDownMenu(ma);
  b->SetDropDownMenu(mb);
  f.Form->Show();
  PumpMessages();
  auto* ca = static_cast<TdxBarButtonControl*>(f.ItemControl(0));
  auto* cb = static_cast<TdxBarButtonControl*>(f.ItemControl(1));
  TPoint pa{ca->ArrowRect().Left + 2, 5}, pb{cb->ArrowRect().Left + 2, 5};
  MouseMove(f.Control(), pa);
  MouseClick(f.Control(), pa);
  ASSERT_NE(ma->GetSubMenuControl(), nullptr);
  MouseMove(f.Control(), pb);
  MouseClick(f.Control(), pb);
  PumpMessages();
  EXPECT_EQ(ma->GetSubMenuControl(), nullptr);
  EXPECT_NE(mb->GetSubMenuControl(), nullptr);
  EXPECT_TRUE(cb->DroppedDown());
  EXPECT_FALSE(ca->DroppedDown());
  EXPECT_EQ(f.Control()->ChildBar(), mb->GetSubMenuControl());
  f.Control()->CloseAll();
}

// How the menu ended decides what the window of its button does: a press
// on the button swallows the rest of the click when it is on the arrow;
// a key that steps through the menus leaves that window as it is; any
// other end closes its chain.
TEST(BarControl, TheWindowOfADropDownsButtonFollowsHowTheMenuEnded) {
  struct TCase {
    const char* name;
    bool down;
    bool onArrow;
    int key;
    bool swallow, ownerStays;
  } cases[] = {
      {"pressed on the arrow", true, true, 0, true, false},
      {"pressed on the face", true, false, 0, false, false},
      {"Escape held", false, true, VK_ESCAPE, false, true},
      {"Left held", false, true, VK_LEFT, false, true},
      {"Right held", false, true, VK_RIGHT, false, true},
      {"nothing held", false, true, 0, false, false},
  };
  TBarForm f;
  TdxBarButton* button = f.AddButton("Recent", 0);
  button->SetButtonStyle(bsDropDown);
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  menu->ItemLinks()->Add(f.MenuEntry("First"));
  button->SetDropDownMenu(menu);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  auto* control = static_cast<TdxBarButtonControl*>(f.ItemControl(0));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    THeldMouse mouse;
    bar->EnterMenuMode();
    bar->SelectControl(control);
    control->DropDown(false);
    TdxBarSubMenuControl* window = menu->GetSubMenuControl();
    ASSERT_NE(window, nullptr);
    TRect r = c.onArrow ? control->ArrowRect() : control->Bounds();
    mouse.Set(bar, TPoint{r.Left + 2, r.Top + 3}, c.down);
    BYTE keys[256];
    GetKeyboardState(keys);
    if (c.key) keys[c.key] = 0x80;
    SetKeyboardState(keys);
    window->Close();
    PumpMessages();
    EXPECT_FALSE(control->DroppedDown());
    EXPECT_EQ(bar->SwallowClick(), c.swallow);
    EXPECT_EQ(bar->Active(), c.ownerStays);
    bar->SetSwallowClick(false);
    bar->CloseAll();
  }
}

TEST(BarControl, MultiLineBarsWrapInsteadOfHiding) {
  TBarForm f;
  for (int i = 0; i < 12; ++i) f.AddButton("Item " + std::to_string(i), i % 4);
  f.Form->SetBounds(0, 0, 200, 300);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  EXPECT_TRUE(bar->Truncated()) << "one line cuts the items off";
  int oneLine = bar->Height();
  f.Bar->SetMultiLine(true);
  PumpMessages();
  bar = f.Control();
  EXPECT_FALSE(bar->Truncated());
  EXPECT_GT(bar->RowCount(), 1);
  EXPECT_EQ(bar->Height(), oneLine + (bar->RowCount() - 1) * f.Manager->ButtonHeight());
  for (int i = 0; i < bar->ItemControlCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(TdxBarControl::IsPlaced(bar->ItemControls(i)));
    EXPECT_LE(bar->ItemControls(i)->Bounds().Right, bar->Width());
  }
  EXPECT_EQ(f.Manager->Bars()->DockControls(dsTop)->Height(), bar->Height());
}

TEST(BarControl, TheMarkLightsUpAndOpensItsPopup) {
  TBarForm f;
  f.AddButton("One", 0);
  f.Form->Show();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar->HasMarkButton());
  TRect mark = bar->MarkRect();
  EXPECT_EQ(mark.Width(), 11);
  int stateWhileOpen = -1;
  TRect shownAt;
  TdxBarControl::SetMarkShower([&](TdxBarControl* c, TRect r) {
    stateWhileOpen = c->MarkState();
    shownAt = r;
  });
  MouseMove(bar, TPoint{mark.Left + 4, mark.Top + 4});
  EXPECT_EQ(bar->MarkState(), 1);
  auto picture = RenderControl(bar);
  TRect markOnPicture = ClientOnPicture(bar, mark);
  EXPECT_EQ(picture->Canvas()->Pixels(markOnPicture.Left, markOnPicture.Top), ColorToRGB(clHighlight))
      << "flat hot frame";
  MouseMove(bar, TBarForm::Inside(f.ItemControl(0)));
  EXPECT_EQ(bar->MarkState(), 0);
  MouseDown(bar, mbLeft, TPoint{mark.Left + 4, mark.Top + 4});
  EXPECT_EQ(stateWhileOpen, 2);
  EXPECT_EQ(shownAt.Width(), 11);
  EXPECT_EQ(bar->MarkState(), 2) << "open until something closes it";
  // A second press closes it and leaves the mark hot under the mouse.
  stateWhileOpen = -1;
  MouseDown(bar, mbLeft, TPoint{mark.Left + 4, mark.Top + 4});
  EXPECT_EQ(bar->MarkState(), 1);
  EXPECT_EQ(stateWhileOpen, -1) << "nothing opened again";
  bar->SetMarkState(0);
  TdxBarControl::SetMarkShower(dxBarShowQuickCustomizing);
}

TEST(BarControl, FloatingBarsHaveAFrameCaptionAndCloseButton) {
  TBarForm f;
  f.AddButton("One", 0);
  f.AddButton("Two", 1);
  f.Bar->SetFloatLeft(300);
  f.Bar->SetFloatTop(200);
  f.Bar->SetDockingStyle(dsNone);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_TRUE(IsWindowVisible(bar->Handle()));
  EXPECT_EQ(GetWindow(bar->Handle(), GW_OWNER), f.Form->Handle()) << "owned by the manager's form";
  EXPECT_EQ(bar->Left(), 300);
  EXPECT_EQ(bar->Top(), 200);
  TRect margins = bar->FloatingMargins();
  EXPECT_EQ(bar->ClientWidth(), bar->Width() - margins.Left - margins.Right);
  TRect close = bar->GetCloseButtonRect();
  ASSERT_GT(close.Width(), 0);
  EXPECT_EQ(bar->FloatingHitTest(TPoint{close.Left + 2, close.Top + 2}), HTCLOSE);
  EXPECT_EQ(bar->FloatingHitTest(TPoint{bar->GetCaptionRect().Left + 4, margins.Top - 3}), HTCAPTION);
  EXPECT_EQ(bar->FloatingHitTest(TPoint{0, bar->Height() / 2}), HTLEFT);
  EXPECT_EQ(bar->FloatingHitTest(TPoint{margins.Left + 1, margins.Top + 1}), HTCLIENT);
  // The painter's frame: the flat look's dark outline and caption band.
  TBitmap frame;
  frame.SetSize(bar->Width(), bar->Height());
  bar->PaintFrame(frame.Canvas());
  SaveForLooking(frame, "floatingbar_frame");
  EXPECT_EQ(frame.Canvas()->Pixels(0, 0), TdxBarItemControlFlatPainterMeta::DarkShadowColor());
  TRect caption = bar->GetCaptionRect();
  EXPECT_EQ(frame.Canvas()->Pixels(caption.Left + 1, caption.Top + 1), ColorToRGB(clInactiveCaption));
  // Hot while the mouse is over it, with the frame's leave asked for; the
  // leave makes it normal again.
  RECT w{};
  GetWindowRect(bar->Handle(), &w);
  SetCursorPos(w.left + close.Left + 2, w.top + close.Top + 2);
  SendMessageW(bar->Handle(), WM_NCMOUSEMOVE, 20, MAKELPARAM(w.left + close.Left + 2, w.top + close.Top + 2));
  EXPECT_EQ(bar->CloseButtonState(), 1);
  TRACKMOUSEEVENT tracked{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&tracked));
  EXPECT_EQ(tracked.hwndTrack, bar->Handle());
  EXPECT_TRUE((tracked.dwFlags & (TME_LEAVE | TME_NONCLIENT)) == (TME_LEAVE | TME_NONCLIENT));
  SendMessageW(bar->Handle(), WM_NCMOUSELEAVE, 0, 0);
  EXPECT_EQ(bar->CloseButtonState(), 0);
  // The close button hides the bar and tells the manager.
  TdxBar* closed = nullptr;
  f.Manager->OnBarClose = [&](TObject*, TdxBar* b) { closed = b; };
  SendMessageW(bar->Handle(), WM_NCLBUTTONDOWN, 20, 0);
  EXPECT_EQ(bar->CloseButtonState(), 2);
  SendMessageW(bar->Handle(), WM_NCLBUTTONUP, 20, 0);
  EXPECT_EQ(closed, f.Bar);
  EXPECT_FALSE(f.Bar->Visible());
  EXPECT_EQ(f.Bar->Control(), nullptr);
  EXPECT_FALSE(TCustomdxBarControl::IsAlive(bar));
  // Docking it again brings back a docked window.
  f.Bar->SetVisible(true);
  f.Bar->SetDockingStyle(dsTop);
  ASSERT_TRUE(f.Control());
  EXPECT_FALSE(f.Control()->IsFloating());
}

namespace {
// Threads of this process now.
int ProcessThreadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
  CloseHandle(snapshot);
  return count;
}

// A form with every kind of bar this library shows: a docked bar with a
// drop-down, a checked and a disabled button, a vertical bar, a multi-line
// bar, a floating bar and a group.
void MakeAndFreeRichForm(bool show) {
  TBarForm f;
  TdxBarButton* drop = f.AddButton("Recent", 0);
  drop->SetButtonStyle(bsDropDown);
  f.AddButton("Bold", 1)->SetButtonStyle(bsChecked);
  f.AddButton("Off", 2)->SetEnabled(false);
  TdxBar* side = f.AddBar("Side", dsLeft);
  f.AddButton("A", 0, side);
  TdxBar* lines = f.AddBar("Lines", dsBottom);
  lines->SetMultiLine(true);
  for (int i = 0; i < 6; ++i) f.AddButton("Line item", i % 4, lines);
  TdxBar* floating = f.AddBar("Floating", dsNone);
  f.AddButton("F", 3, floating);
  TdxBarGroup* group = dxBarCreateGroup(f.Manager);
  group->Add(drop);
  if (!show) return;
  f.Form->Show();
  f.Control()->EnterMenuMode();
  MouseMove(f.Control(), TBarForm::Inside(f.ItemControl(0)));
}
} // namespace

TEST(BarControl, ThousandFormsWithBarsLeakNothing) {
  // A first batch loads what stays loaded; a leak shows as growth from it.
  for (int i = 0; i < 50; ++i) MakeAndFreeRichForm(i % 25 == 0);
  PumpMessages();
  int windows = ThreadWindowCount(), gdi = GdiObjectCount(), threads = ProcessThreadCount();
  int alive = TCustomdxBarControl::AliveCount();
  for (int i = 0; i < 1000; ++i) MakeAndFreeRichForm(i % 50 == 0);
  PumpMessages();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_LE(GdiObjectCount(), gdi + 2);
  EXPECT_EQ(ProcessThreadCount(), threads);
  EXPECT_EQ(TCustomdxBarControl::AliveCount(), alive);
  EXPECT_EQ(TCustomdxBarControl::ActiveBarControl(), nullptr);
}

TEST(BarWindows, RootLookupsFollowTheChain) {
  TBarForm f;
  f.AddButton("One", 0);
  TdxBar* side = f.AddBar("Side", dsLeft);
  f.AddButton("Two", 1, side);
  f.Form->Show();
  TdxBarControl* top = f.Control();
  TdxBarControl* left = f.Control(side);
  EXPECT_EQ(dxBarGetRootBarControl(top), top);
  // A window opened from an item of the top bar ends its chain there.
  left->SetParentBar(top);
  EXPECT_EQ(dxBarGetRootBarControl(left), top);
  EXPECT_EQ(dxBarGetRootToolbar(left), top);
  EXPECT_EQ(dxBarGetItemControlToolbar(f.ItemControl(0, side)), top);
  EXPECT_EQ(dxBarGetItemControlRoot(nullptr), nullptr);
  left->SetParentBar(nullptr);
  EXPECT_TRUE(dxBarIsVerticalToolbar(left));
  EXPECT_TRUE(dxBarIsRotatedToolbar(left));
  EXPECT_FALSE(dxBarIsVerticalToolbar(top));
  EXPECT_EQ(dxBarFindControl(top->Handle()), top);
}

TEST(BarWindows, EmulatedMouseTrackingSendsTheLeave) {
  TBarForm f;
  f.AddButton("One", 0);
  f.Form->Show();
  TdxBarControl* bar = f.Control();
  MouseMove(bar, TBarForm::Inside(f.ItemControl(0)));
  ASSERT_EQ(bar->SelectedControl(), f.ItemControl(0));
  dxBarSetMouseTrackingEmulated(true);
  SetCursorPos(2000, 2000);  // nowhere near the bar
  dxBarBeginMouseTracking(bar->Handle());
  EXPECT_TRUE(dxBarIsMouseTracked(bar->Handle()));
  dxBarMouseTrackingTick();
  EXPECT_FALSE(dxBarIsMouseTracked(bar->Handle()));
  PumpMessages();
  EXPECT_EQ(bar->SelectedControl(), nullptr) << "the leave cleared the hot item";
  dxBarSetMouseTrackingEmulated(false);
}

TEST(BarWindows, PumpingKeepsAQuitRequest) {
  PostQuitMessage(3);
  PostMessageW(nullptr, WM_NULL, 0, 0);
  dxBarPumpMouseMessages();
  dxBarPumpPaintMessages();
  MSG msg;
  bool quit = false;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = msg.wParam == 3;
  EXPECT_TRUE(quit);
}

TEST(BarWindows, FloatingBarsTakeTheirAlphaAndFontsStayReadable) {
  TBarForm f;
  f.AddButton("One", 0);
  f.Bar->SetDockingStyle(dsNone);
  f.Form->Show();
  HWND window = f.Control()->Handle();
  f.Bar->SetAlphaBlendValue(128);
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  if (GetLayeredWindowAttributes(window, nullptr, &alpha, &flags)) {
    EXPECT_EQ(alpha, 128);
  }
  f.Bar->SetAlphaBlendValue(255);
  EXPECT_FALSE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  // A tiny font scaled to the icon-title height is never under 11 pixels.
  LOGFONTW lf{};
  lf.lfHeight = -8;
  wcscpy(lf.lfFaceName, L"Tahoma");
  HFONT tiny = CreateFontIndirectW(&lf);
  HFONT copy = nullptr;
  dxBarCreateScaledFont(tiny, copy, false);
  LOGFONTW read{};
  GetObjectW(copy, sizeof read, &read);
  EXPECT_EQ(read.lfHeight, -8);
  dxBarCreateScaledFont(tiny, copy, true);
  GetObjectW(copy, sizeof read, &read);
  EXPECT_LE(read.lfHeight, -11);
  DeleteObject(copy);
  DeleteObject(tiny);
}

TEST(BarControl, ABarUsedAsStatusBarHasItsStripAndSizeGrip) {
  TBarForm f;
  TdxBar* status = f.AddStatusBar();
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control(status);
  ASSERT_TRUE(bar->ActsAsStatusBar());
  EXPECT_FALSE(f.Control()->ActsAsStatusBar());
  EXPECT_EQ(bar->Width(), f.Form->ClientWidth()) << "the whole row";
  ASSERT_TRUE(bar->HasSizeGrip());
  auto picture = RenderControl(bar);
  SaveForLooking(*picture, "statusbar_bar");
  EXPECT_EQ(picture->Canvas()->Pixels(bar->Width() / 2, 0), ColorToRGB(clBtnFace)) << "the top strip";
  // The strip and the grip lie outside the client area.
  TRect margins = bar->NonClientMargins();
  EXPECT_EQ(margins.Top, f.Manager->GetPainterClass()->GetStatusTopBorder());
  EXPECT_EQ(margins.Right, f.Manager->GetPainterClass()->GetSizeGripSize().cx);
  EXPECT_EQ(bar->ClientHeight(), bar->Height() - margins.Top);
  TRect grip = bar->GetSizeGripRect();
  EXPECT_EQ(grip.Left, bar->ClientWidth());
  EXPECT_LE(f.ItemControl(0, status)->Bounds().Right, grip.Left);
  TPoint corner = bar->ClientToScreen(TPoint{grip.Right - 2, grip.Bottom - 2});
  EXPECT_EQ(SendMessageW(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.X, corner.Y)), HTBOTTOMRIGHT);
  // A press on the grip sizes the form from its corner (its sizing
  // commands are noted instead of run in their loop), not the bar.
  TFormSizingNotes sizing(f.Form.get());
  HWND window = bar->Handle();
  RunLater([window] { PostMessageW(window, WM_LBUTTONUP, 0, 0); });
  int height = bar->Height();
  SendMessageW(window, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(corner.X, corner.Y));
  EXPECT_EQ(sizing.Commands(), (std::vector<WPARAM>{SC_SIZE | WMSZ_BOTTOMRIGHT}));
  EXPECT_EQ(bar->Height(), height);
  sizing.Restore();
  PumpMessages();
  // Maximised, the form has no grip.
  f.Form->SetWindowState(wsMaximized);
  PumpMessages();
  EXPECT_FALSE(bar->HasSizeGrip());
}

namespace {
// A shown form whose status bar's dock sits on a 30-pixel panel at the
// bottom, so that hiding the panel moves the dock.
TdxBarControl* ShowStatusBarOverPanel(TBarForm& f, TPanel*& panel) {
  panel = new TPanel(f.Form.get());
  panel->SetParent(f.Form.get());
  panel->SetAlign(alBottom);
  panel->SetHeight(30);
  panel->SetTop(f.Form->ClientHeight());
  TdxBar* status = f.AddStatusBar();
  f.Form->Show();
  PumpMessages();
  return f.Control(status);
}
} // namespace

TEST(BarControl, AStatusBarsSizeGripFollowsItsDockToTheFormsCorner) {
  // A panel under the bottom dock keeps the status bar off the form's
  // corner; hidden, the dock moves down (the bar keeps its size) and the
  // grip comes at once, before anything is painted.
  TBarForm f;
  TPanel* panel = nullptr;
  TdxBarControl* bar = ShowStatusBarOverPanel(f, panel);
  ASSERT_TRUE(bar->ActsAsStatusBar());
  TdxDockControl* dock = f.Manager->Bars()->DockControls(dsBottom);
  ASSERT_LE(dock->Top() + dock->Height(), panel->Top()) << "the panel lies under the dock";
  EXPECT_FALSE(bar->HasSizeGrip());
  EXPECT_EQ(bar->NonClientMargins().Right, 0);
  int width = bar->Width();
  panel->SetVisible(false);
  EXPECT_EQ(bar->Width(), width);
  EXPECT_TRUE(bar->HasSizeGrip());
  EXPECT_EQ(bar->NonClientMargins().Right, f.Manager->GetPainterClass()->GetSizeGripSize().cx);
  panel->SetVisible(true);
  EXPECT_EQ(bar->NonClientMargins().Right, 0) << "and goes again";
}

namespace {
// Watches a status bar's frame refreshes (position changes that only
// recalculate the frame) made while its dock handles a move of its own:
// whether the manager's paint lock was on for each.
struct TFrameWatch {
  static inline TdxBarManager* Manager = nullptr;
  static inline WNDPROC OldBar = nullptr, OldDock = nullptr;
  static inline int DockMoving = 0;
  static inline std::vector<bool> LockedAt;
  HWND Bar, Dock;
  TFrameWatch(HWND bar, HWND dock, TdxBarManager* manager) : Bar(bar), Dock(dock) {
    Manager = manager;
    LockedAt.clear();
    OldBar = Subclass(bar, &BarProc);
    OldDock = Subclass(dock, &DockProc);
  }
  ~TFrameWatch() {
    Subclass(Bar, OldBar);
    Subclass(Dock, OldDock);
  }
  static WNDPROC Subclass(HWND window, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }
  static LRESULT CALLBACK BarProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    const UINT refresh = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE;
    if (msg == WM_WINDOWPOSCHANGING && DockMoving > 0 &&
        (reinterpret_cast<WINDOWPOS*>(lParam)->flags & refresh) == refresh)
      LockedAt.push_back(Manager->LockUpdate());
    return CallWindowProcW(OldBar, window, msg, wParam, lParam);
  }
  static LRESULT CALLBACK DockProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_WINDOWPOSCHANGED) return CallWindowProcW(OldDock, window, msg, wParam, lParam);
    ++DockMoving;
    LRESULT result = CallWindowProcW(OldDock, window, msg, wParam, lParam);
    --DockMoving;
    return result;
  }
};
} // namespace

// A bottom dock that moves refreshes its status bars' frames under the
// manager's paint lock, and leaves the lock as it found it (an unlock
// lays out and refreshes again).
TEST(BarControl, AMovedBottomDockRefreshesItsStatusBarsFramesUnderThePaintLock) {
  TBarForm f;
  TPanel* panel = nullptr;
  TdxBarControl* bar = ShowStatusBarOverPanel(f, panel);
  ASSERT_TRUE(bar->ActsAsStatusBar());
  for (bool lockedBefore : {false, true}) {
    SCOPED_TRACE(lockedBefore ? "locked already" : "unlocked");
    f.Manager->SetLockUpdate(lockedBefore);
    {
      TFrameWatch watch(bar->Handle(), f.Manager->Bars()->DockControls(dsBottom)->Handle(), f.Manager);
      // The panel goes or comes: the dock moves, the bar keeps its size.
      panel->SetVisible(!panel->Visible());
      ASSERT_FALSE(TFrameWatch::LockedAt.empty()) << "the frame was refreshed";
      // The dock's own refresh; lifting the lock may refresh again after it.
      EXPECT_TRUE(TFrameWatch::LockedAt.front());
    }
    EXPECT_EQ(f.Manager->LockUpdate(), lockedBefore);
  }
  f.Manager->SetLockUpdate(false);
  panel->SetVisible(true);
  PumpMessages();
  EXPECT_EQ(bar->NonClientMargins().Right, 0) << "off the corner again once unlocked";
}

TEST(BarControl, ABarBecomingAStatusBarWhileShownTakesItsStrip) {
  // WholeRow docks a shown bar again; at the bottom without a border it
  // becomes a status bar and its frame gets the strip.
  TBarForm f;
  TdxBar* status = f.AddBar("Status", dsBottom);
  status->SetBorderStyle(bbsNone);
  f.AddButton("Ready", -1, status);
  f.Form->Show();
  PumpMessages();
  ASSERT_FALSE(f.Control(status)->ActsAsStatusBar());
  EXPECT_EQ(f.Control(status)->NonClientMargins().Top, 0);
  status->SetWholeRow(true);
  PumpMessages();
  ASSERT_TRUE(f.Control(status)->ActsAsStatusBar());
  EXPECT_EQ(f.Control(status)->NonClientMargins().Top, f.Manager->GetPainterClass()->GetStatusTopBorder());
  EXPECT_EQ(f.Control(status)->Width(), f.Form->ClientWidth());
}

TEST(BarControl, TheMainMenusCloseButtonTellsTheManager) {
  TBarForm f;
  f.AddButton("File", -1);
  f.Bar->SetIsMainMenu(true);
  f.Manager->SetShowCloseButton(true);
  int clicks = 0;
  f.Manager->OnCloseButtonClick = [&](TObject*) { ++clicks; };
  f.Form->Show();
  f.Bar->RebuildControl();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar->HasCloseButton());
  TRect button = bar->GetCaptionButtonRect();
  ASSERT_GT(button.Width(), 0);
  EXPECT_LE(f.ItemControl(0)->Bounds().Right, button.Left) << "items leave it room";
  TPoint inside{button.Left + 3, button.Top + 3};
  MouseMove(bar, inside);
  EXPECT_EQ(bar->CaptionButtonState(), 1);
  MouseDown(bar, mbLeft, inside);
  EXPECT_EQ(bar->CaptionButtonState(), 2);
  MouseUp(bar, mbLeft, TBarForm::Inside(f.ItemControl(0)));
  EXPECT_EQ(clicks, 0) << "released elsewhere";
  MouseDown(bar, mbLeft, inside);
  MouseUp(bar, mbLeft, inside);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(bar->CaptionButtonState(), 0);
}

TEST(BarControl, TheLastItemMayBeAligned) {
  TBarForm f;
  f.Bar->SetWholeRow(true);
  f.AddButton("One", 0);
  TdxBarButton* last = f.AddButton("Two", 1);
  f.Form->Show();
  TdxBarControl* bar = f.Control();
  int lineEnd = bar->ClientWidth() - TdxBarItemControlPainterMeta::MarkSize;
  int width = f.ItemControl(1)->Bounds().Width();
  int start = f.ItemControl(1)->Bounds().Left;
  struct TCase {
    const char* name;
    TdxBarItemAlign align;
    int left, right;
  } cases[] = {
      {"left", iaLeft, start, start + width},
      {"right", iaRight, lineEnd - width, lineEnd},
      {"centre", iaCenter, start + (lineEnd - start - width) / 2, start + (lineEnd - start - width) / 2 + width},
      {"client", iaClient, start, lineEnd},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    last->SetAlign(c.align);
    TRect r = f.ItemControl(1)->Bounds();
    EXPECT_EQ(r.Left, c.left);
    EXPECT_EQ(r.Right, c.right);
  }
  // Only the last placed item moves.
  f.Bar->ItemLinks()->Items(0)->Item()->SetAlign(iaRight);
  EXPECT_EQ(f.ItemControl(0)->Bounds().Left, 0) << "the grip lies left of the client area";
}

TEST(BarControl, TurnedCaptionsLieAlongAVerticalBar) {
  TBarForm f;
  f.AddButton("A rather long caption");
  TdxBar* side = f.AddBar("Side", dsLeft);
  f.AddButton("A rather long caption", -1, side);
  f.AddButton("", 0, side);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* top = f.Control();
  TSize flat = f.ItemControl(0)->CalcSize(top->Canvas());
  ASSERT_GT(flat.cx, 2 * flat.cy) << "the caption makes the button long";
  TdxBarControl* left = f.Control(side);
  EXPECT_EQ(left->DrawMode(), 2);
  TSize turned = f.ItemControl(0, side)->CalcSize(left->Canvas());
  EXPECT_EQ(turned.cy, flat.cx) << "the caption runs down the bar";
  EXPECT_EQ(turned.cx, std::max(f.Manager->ButtonWidth(), left->TextSize()));
  EXPECT_EQ(f.ItemControl(0, side)->Bounds().Height(), flat.cx);
  TSize glyphOnly = f.ItemControl(1, side)->CalcSize(left->Canvas());
  EXPECT_EQ(glyphOnly.cx, f.Manager->ButtonWidth()) << "a glyph alone does not turn";
  EXPECT_EQ(glyphOnly.cy, f.Manager->ButtonHeight());

  side->SetRotateWhenVertical(false);
  PumpMessages();
  left = f.Control(side);
  EXPECT_EQ(left->DrawMode(), 0);
  TSize upright = f.ItemControl(0, side)->CalcSize(left->Canvas());
  EXPECT_EQ(upright.cx, flat.cx);
  EXPECT_EQ(upright.cy, flat.cy);
  EXPECT_LT(f.ItemControl(0, side)->Bounds().Height(), flat.cx) << "an upright caption lies across the bar";
}

TEST(BarControl, AFloatingBarsHotMarkIsWatchedByItsTimer) {
  TManualTimers timers;
  TBarForm f;
  f.AddButton("One", 0);
  f.Bar->SetFloatLeft(300);
  f.Bar->SetFloatTop(200);
  f.Bar->SetDockingStyle(dsNone);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar && bar->IsFloating());
  bar->SetMarkState(1);
  TTimer* timer = bar->MarkTimer();
  ASSERT_TRUE(timer);
  EXPECT_EQ(timers.Interval(timer), 50u);

  // The cursor still over the mark: the tick leaves it hot.
  TRect mark = bar->MarkRect();
  TPoint over = bar->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  SetCursorPos(over.X, over.Y);
  ASSERT_TRUE(timers.Fire(timer));
  EXPECT_EQ(bar->MarkState(), 1);
  EXPECT_TRUE(timers.Running(timer));

  // Left through the frame: back to normal, and the timer stops.
  TPoint away = bar->ClientToScreen(TPoint{-40, -40});
  SetCursorPos(away.X, away.Y);
  ASSERT_TRUE(timers.Fire(timer));
  EXPECT_EQ(bar->MarkState(), 0);
  EXPECT_FALSE(timers.Running(timer));

  // A hidden window stops it whatever the cursor does; opening the mark
  // stops it too.
  bar->SetMarkState(1);
  SetCursorPos(over.X, over.Y);
  ShowWindow(bar->Handle(), SW_HIDE);
  ASSERT_TRUE(timers.Fire(timer));
  EXPECT_EQ(bar->MarkState(), 0);
  ShowWindow(bar->Handle(), SW_SHOWNOACTIVATE);
  bar->SetMarkState(1);
  bar->SetMarkState(2);
  EXPECT_FALSE(timers.Running(timer));

  // A docked bar's mark sees the mouse leave and needs no timer.
  bar->SetMarkState(0);
  f.Bar->SetDockingStyle(dsTop);
  PumpMessages();
  TdxBarControl* docked = f.Control();
  docked->SetMarkState(1);
  EXPECT_FALSE(docked->MarkTimer() && timers.Running(docked->MarkTimer()));
}

// The open mark of a floating bar is drawn joined to its menu as soon as
// the menu shows, not first when the caption is painted again; closed,
// the mark is drawn on its own again.
TEST(BarControl, AFloatingBarsOpenMarkJoinsItsMenuAtOnce) {
  TBarForm f(bmsOffice11);
  for (int i = 0; i < 3; ++i) f.AddButton("Item " + std::to_string(i), i);
  f.Bar->SetFloatLeft(300);
  f.Bar->SetFloatTop(200);
  f.Bar->SetDockingStyle(dsNone);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar && bar->IsFloating());
  ASSERT_TRUE(bar->HasMarkButton());
  // The middle of the mark's bottom row, toward the menu below it: the
  // pressed mark's frame runs there unless it joins the menu.
  TRect mark = bar->FloatingMarkRect();
  TColor frame = ColorToRGB(dxOffice11MenuBorderColor);
  auto edge = [&] {
    HDC dc = GetWindowDC(bar->Handle());
    COLORREF colour = GetPixel(dc, (mark.Left + mark.Right) / 2, mark.Bottom - 1);
    ReleaseDC(bar->Handle(), dc);
    return static_cast<TColor>(colour);
  };
  TRect r = bar->MarkRect();
  TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  TdxBarQuickControl* menu = dxBarQuickCustomizingMenu(bar);
  ASSERT_NE(menu, nullptr);
  RECT w{};
  GetWindowRect(menu->Handle(), &w);
  EXPECT_GE(w.top, bar->ClientToScreen(bar->MarkRect().BottomRight()).Y - 1) << "the menu opens below the mark";
  TColor whileOpen = edge();
  menu->CloseAll();
  EXPECT_NE(whileOpen, frame) << "joined to the open menu";
  EXPECT_EQ(bar->MarkState(), 0);
  EXPECT_NE(edge(), whileOpen) << "drawn for its normal state when the menu is gone";
}

namespace {
// A multi-line bar of glyph buttons in groups of the given sizes, in a
// form whose width lets `perLine` buttons share a line when no separator
// comes between them.
struct TGroupedLines : TBarForm {
  std::vector<int> GroupStarts;
  TGroupedLines(std::vector<int> groups, int perLine) {
    Bar->SetMultiLine(true);
    int index = 0;
    for (int count : groups) {
      GroupStarts.push_back(index);
      for (int i = 0; i < count; ++i, ++index) {
        AddButton("", index % 4);
        if (i == 0 && index > 0) Bar->ItemLinks()->Items(index)->SetBeginGroup(true);
      }
    }
    Form->Show();
    PumpMessages();
    TdxBarControl* bar = Control();
    int start = ItemControl(0)->Bounds().Left;
    int border = bar->Painter()->GetBarBorderSize();
    int room = start + perLine * Manager->ButtonWidth() + border + TdxBarItemControlPainterMeta::MarkSize + 2;
    int dock = Manager->Bars()->DockControls(dsTop)->Width();
    Form->SetBounds(0, 0, Form->Width() - dock + room, Form->Height());
    PumpMessages();
  }
  int Row(int i) { return ItemControl(i)->Bounds().Top; }
};
} // namespace

TEST(BarControl, MultiLineBarsMoveAWholeGroupToTheNextLine) {
  {
    // Two plain buttons and the first of the next group would fit one
    // line; the group goes down as a whole.
    TGroupedLines f({2, 2}, 3);
    EXPECT_EQ(f.Row(0), f.Row(1));
    EXPECT_GT(f.Row(2), f.Row(1)) << "the group's first item follows its group";
    EXPECT_EQ(f.Row(2), f.Row(3));
    EXPECT_EQ(f.ItemControl(2)->Bounds().Left, f.ItemControl(0)->Bounds().Left);
    EXPECT_EQ(f.Control()->RowCount(), 2);
    EXPECT_EQ(f.Control()->CalcSize(f.Control()->Width()).cy, f.Control()->Height()) << "the size agrees with the layout";
  }
  {
    // A group longer than a line breaks inside; the next group then
    // starts a line even where it would fit after the break.
    TGroupedLines f({5, 1}, 3);
    EXPECT_EQ(f.Row(0), f.Row(2));
    EXPECT_GT(f.Row(3), f.Row(2));
    EXPECT_EQ(f.Row(3), f.Row(4));
    EXPECT_GT(f.Row(5), f.Row(4)) << "the next group begins a line of its own";
    EXPECT_EQ(f.Control()->RowCount(), 3);
  }
}

TEST(BarControl, LinesStartingWithAGroupAreSeparatedAcross) {
  TGroupedLines f({2, 2}, 3);
  TdxBarControl* bar = f.Control();
  int gap = bar->Painter()->GetSeparatorSize();
  EXPECT_EQ(f.Row(2) - f.Row(0), f.Manager->ButtonHeight() + gap);
  // One separator, lying across the bar between the two lines.
  ASSERT_EQ(bar->SeparatorRects().size(), 1u);
  TRect separator = bar->SeparatorRects()[0];
  EXPECT_EQ(separator.Height(), gap);
  EXPECT_EQ(separator.Bottom, f.Row(2));
  EXPECT_EQ(separator.Left, f.ItemControl(0)->Bounds().Left);
  EXPECT_GE(separator.Right, f.ItemControl(1)->Bounds().Right) << "across the whole line";
  EXPECT_LE(separator.Right, bar->Width());
  EXPECT_EQ(f.Manager->Bars()->DockControls(dsTop)->Height(), bar->Height()) << "the dock takes the gap too";
}

TEST(BarControl, VerticalMultiLineBarsWrapIntoColumnsFromRightToLeft) {
  TBarForm f;
  TdxBar* side = f.AddBar("Side", dsLeft);
  side->SetMultiLine(true);
  for (int i = 0; i < 7; ++i) f.AddButton("", i % 4, side);
  f.Form->Show();
  PumpMessages();
  TdxDockControl* dock = f.Manager->Bars()->DockControls(dsLeft);
  // Room for three buttons down the dock, after the grip and before the mark.
  int grip = f.Manager->GetPainterClass()->GetGripAreaSize() + 2 * f.Manager->GetPainterClass()->GetBarBorderSize();
  int room = grip + 3 * f.Manager->ButtonHeight() + TdxBarItemControlPainterMeta::MarkSize + 2;
  f.Form->SetBounds(0, 0, f.Form->Width(), f.Form->Height() - dock->ClientHeight() + room);
  PumpMessages();
  TdxBarControl* bar = f.Control(side);
  ASSERT_EQ(bar->RowCount(), 3);
  EXPECT_FALSE(bar->Truncated());
  std::vector<int> columns;
  for (int i = 0; i < bar->ItemControlCount(); ++i) {
    TRect r = f.ItemControl(i, side)->Bounds();
    EXPECT_LE(r.Bottom, bar->Height()) << i;
    if (columns.empty() || r.Left != columns.back()) columns.push_back(r.Left);
  }
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_GT(columns[0], columns[1]) << "the first column is the rightmost";
  EXPECT_GT(columns[1], columns[2]);
  EXPECT_EQ(f.ItemControl(3, side)->Bounds().Top, f.ItemControl(0, side)->Bounds().Top) << "each column starts at the top";
  EXPECT_EQ(dock->Width(), bar->Width());
  EXPECT_EQ(bar->CalcSize(dock->ClientHeight()).cx, bar->Width()) << "the size agrees with the layout";
}

TEST(BarControl, FloatingBarsBreakLinesAtTheirClientWidth) {
  TBarForm f;
  TdxBar* floating = f.Manager->Bars()->Add();
  floating->SetCaption("Floating");
  int border = f.Manager->GetPainterClass()->GetBarBorderSize();
  floating->SetFloatClientWidth(2 * f.Manager->ButtonWidth() + 2 * border);
  for (int i = 0; i < 4; ++i) f.AddButton("", i, floating);
  floating->SetVisible(true);
  PumpMessages();
  TdxBarControl* bar = f.Control(floating);
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->RowCount(), 2);
  EXPECT_EQ(f.ItemControl(2, floating)->Bounds().Left, f.ItemControl(0, floating)->Bounds().Left);
  EXPECT_EQ(f.ItemControl(2, floating)->Bounds().Top, f.ItemControl(0, floating)->Bounds().Bottom);
  EXPECT_FALSE(bar->Truncated());
}

namespace {
// A button that counts the paints of a bar that leaves its link out.
struct THiddenWatcher : TdxBarButton {
  using TdxBarButton::TdxBarButton;
  bool Wants = true;
  int Calls = 0;
  TCustomdxBarControl* Seen = nullptr;
  bool WantsHiddenLinkNotify() const override { return Wants; }
  void HiddenLinkNotify(TCustomdxBarControl* control) override {
    ++Calls;
    Seen = control;
  }
};
} // namespace

TEST(BarControl, ItemsHearWhenTheRecentItemsRuleHidesTheirLinks) {
  TBarForm f;
  std::vector<THiddenWatcher*> watchers;
  for (int i = 0; i < 3; ++i) {
    auto* button = new THiddenWatcher(f.Form.get());
    button->SetBarManager(f.Manager);
    button->SetImageIndex(i);
    f.Bar->ItemLinks()->Add(button);
    watchers.push_back(button);
  }
  watchers[2]->Wants = false;
  f.Form->Show();
  PumpMessages();
  for (THiddenWatcher* w : watchers) EXPECT_EQ(w->Calls, 0) << "every link is shown";
  TdxBarItemLinks* links = f.Bar->ItemLinks();
  // A dock with room for the most recent item alone.
  TdxBarDockControl* narrow = DockInFreeSite(f.Form.get(), f.Bar, 400);
  TdxBarControl* bar = f.Control();
  SetFreeSiteLength(narrow, bar->GetMinLength() + (bar->HasMarkByStyle() ? 0 : TdxBarItemControlPainterMeta::MarkSize));
  RedrawWindow(f.Control()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(links->GetShownCount(), 1);
  for (THiddenWatcher* w : watchers) {
    bool shown = links->GetShownItem(0)->Item() == w;
    SCOPED_TRACE(w->ImageIndex());
    if (shown || !w->Wants) {
      EXPECT_EQ(w->Calls, 0);
    } else {
      EXPECT_GE(w->Calls, 1);
      EXPECT_EQ(w->Seen, f.Control());
    }
  }
}

namespace {
// A window point of a bar on the screen.
TPoint WindowToScreen(TdxBarControl* bar, TPoint p) {
  RECT w{};
  GetWindowRect(bar->Handle(), &w);
  return TPoint{w.left + p.X, w.top + p.Y};
}

int NcHitTest(TdxBarControl* bar, TPoint screen) {
  return static_cast<int>(SendMessageW(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y)));
}
} // namespace

TEST(BarControl, ADockedBarsBorderAndGripAreItsFrame) {
  // Where each look draws a pixel of its grip (from the grip area's
  // top-left corner) in the button-shadow colour.
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TdxBarDockingStyle side;
    TPoint shadow;
  } cases[] = {
      {"standard top", bmsStandard, dsTop, {2, 1}},
      {"enhanced top", bmsEnhanced, dsTop, {3, 2}},
      {"flat top", bmsFlat, dsTop, {1, 3}},
      {"flat left", bmsFlat, dsLeft, {3, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBarForm f(c.style);
    f.Bar->SetDockingStyle(c.side);
    f.AddButton("One", 0);
    f.AddButton("Two", 1);
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    TdxBarItemControlPainterClass painter = bar->Painter();
    int b = painter->GetBarBorderSize(), grip = painter->GetGripAreaSize();
    bool vertical = c.side == dsLeft;
    ASSERT_EQ(bar->IsVertical(), vertical);
    // The system's client area leaves the border on every side and the
    // grip before the first item.
    TRect margins = bar->NonClientMargins();
    TRect expected = vertical ? TRect{b, b + grip, b, b} : TRect{b + grip, b, b, b};
    EXPECT_EQ(margins.Left, expected.Left);
    EXPECT_EQ(margins.Top, expected.Top);
    EXPECT_EQ(margins.Right, expected.Right);
    EXPECT_EQ(margins.Bottom, expected.Bottom);
    RECT client{};
    GetClientRect(bar->Handle(), &client);
    EXPECT_EQ(client.right, bar->Width() - margins.Left - margins.Right);
    EXPECT_EQ(client.bottom, bar->Height() - margins.Top - margins.Bottom);
    TPoint origin = bar->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(origin, WindowToScreen(bar, TPoint{margins.Left, margins.Top}));
    EXPECT_EQ(f.ItemControl(0)->Bounds().Left, 0);
    EXPECT_EQ(f.ItemControl(0)->Bounds().Top, 0);
    // The frame's picture: the grip in the non-client area, none in the
    // client area.
    auto picture = RenderControl(bar);
    SaveForLooking(*picture, std::string("dockedframe_") + c.name);
    EXPECT_EQ(picture->Canvas()->Pixels(b + c.shadow.X, b + c.shadow.Y), ColorToRGB(clBtnShadow));
    TRect clientOnPicture = ClientOnPicture(bar, bar->ClientRect());
    TRect firstItem = ClientOnPicture(bar, f.ItemControl(0)->Bounds());
    EXPECT_EQ(CountColor(*picture, TRect{clientOnPicture.Left, clientOnPicture.Top, firstItem.Left + 3, firstItem.Top + 3},
                         ColorToRGB(clBtnShadow)),
              0);
  }
}

TEST(BarControl, ABarsFrameTakesItsLooksBorderWidths) {
  // An Office11 main menu keeps its border only across the bar.
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool mainMenu;
    TdxBarDockingStyle side;
    TRect borders;  // left, top, right, bottom, without the grip
  } cases[] = {
      {"Office11 main menu at the top", bmsOffice11, true, dsTop, {0, 2, 0, 2}},
      {"Office11 main menu at the left", bmsOffice11, true, dsLeft, {2, 0, 2, 0}},
      {"Office11 tool bar", bmsOffice11, false, dsTop, {2, 2, 2, 2}},
      {"flat main menu", bmsFlat, true, dsTop, {2, 2, 2, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBarForm f(c.style);
    f.Bar->SetIsMainMenu(c.mainMenu);
    f.Bar->SetDockingStyle(c.side);
    f.AddButton("One", 0);
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    ASSERT_EQ(bar->Bar()->BorderStyle(), bbsSingle);
    int grip = bar->Painter()->GetGripAreaSize();
    TRect expected = c.side == dsLeft ? TRect{c.borders.Left, c.borders.Top + grip, c.borders.Right, c.borders.Bottom}
                                      : TRect{c.borders.Left + grip, c.borders.Top, c.borders.Right, c.borders.Bottom};
    EXPECT_EQ(bar->NonClientMargins(), expected);
    auto picture = RenderControl(bar);
    SaveForLooking(*picture, std::string("borderwidths_") + c.name);
    EXPECT_EQ(bar->ClientToScreen(TPoint{0, 0}), WindowToScreen(bar, TPoint{expected.Left, expected.Top}));
    RECT client{};
    GetClientRect(bar->Handle(), &client);
    EXPECT_EQ(client.bottom, bar->Height() - expected.Top - expected.Bottom);
  }
}

TEST(BarControl, TheRingInsideTheLooksBorderShowsTheBarsBackground) {
  // The flat look draws a one-pixel ring (and the next ring's corners);
  // the second ring is the bar's colour, as under the items.
  TBarForm f(bmsFlat);
  f.AddButton("One", 0);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  auto picture = RenderControl(bar);
  TColor barColor = TdxBarItemControlFlatPainterMeta::LightFaceColor();
  int middle = bar->Width() / 2;
  EXPECT_EQ(picture->Canvas()->Pixels(middle, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(picture->Canvas()->Pixels(middle, 1), barColor);
  EXPECT_EQ(picture->Canvas()->Pixels(middle, bar->Height() - 2), barColor);
  EXPECT_EQ(picture->Canvas()->Pixels(1, 1), ColorToRGB(clBtnFace));
}

TEST(BarControl, TheBorderStyleDecidesTheFrame) {
  TBarForm f;
  f.AddButton("One", 0);
  f.Form->Show();
  PumpMessages();
  int width = f.Control()->Width();
  f.Bar->SetBorderStyle(bbsNone);
  PumpMessages();
  TdxBarControl* bar = f.Control();
  TRect margins = bar->NonClientMargins();
  EXPECT_EQ(margins.Left + margins.Top + margins.Right + margins.Bottom, 0);
  EXPECT_EQ(bar->ClientWidth(), bar->Width());
  EXPECT_TRUE(bar->GetGripRect().Width() == 0) << "nothing to drag it by";
  EXPECT_LT(bar->Width(), width) << "the bar lost its border and grip";
  f.Bar->SetBorderStyle(bbsSingle);
  PumpMessages();
  bar = f.Control();
  EXPECT_EQ(bar->Width(), width);
  EXPECT_EQ(bar->ClientWidth(), bar->Width() - bar->NonClientMargins().Left - bar->NonClientMargins().Right);
}

TEST(BarControl, HitTestsTellWhatAPressDoes) {
  TBarForm f;
  f.Bar->SetWholeRow(true);
  f.AddButton("One", 0);
  TdxBarButton* off = f.AddButton("Off", 1);
  off->SetEnabled(false);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  TRect margins = bar->NonClientMargins();
  TRect item = f.ItemControl(0)->Bounds(), mark = bar->MarkRect();
  ASSERT_TRUE(bar->HasMarkButton());
  auto screen = [&](TPoint client) { return bar->ClientToScreen(client); };
  // What the system is told, and what the bar keeps for its press.
  struct TCase {
    const char* name;
    TPoint at;
    int answer, own;
  } cases[] = {
      {"grip", screen({2 - margins.Left, item.Top + 4}), HTCLIENT, HTCAPTION},
      {"top border", screen({item.Left + 3, -1}), HTCLIENT, HTCAPTION},
      {"item", screen({item.Left + 3, item.Top + 3}), HTCLIENT, HTCLIENT},
      {"disabled item", screen(TBarForm::Inside(f.ItemControl(1))), HTCLIENT, HTCLIENT},
      {"empty place", screen({mark.Left - 6, item.Top + 4}), HTCLIENT, HTCAPTION},
      {"mark", screen({mark.Left + 3, mark.Top + 3}), HTCLIENT, HTCLIENT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NcHitTest(bar, c.at), c.answer);
    EXPECT_EQ(bar->LastHitTest(), c.own);
  }
  TRect grip = bar->GetGripRect();
  EXPECT_TRUE(grip.Right == 0 && grip.Left < -margins.Left) << "left of the client area";
  // The grip shows the move cursor.
  TPoint onGrip = screen({2 - margins.Left, item.Top + 4});
  SetCursorPos(onGrip.X, onGrip.Y);
  EXPECT_EQ(SendMessageW(bar->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(bar->Handle()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEALL));
}

TEST(BarControl, AFloatingBarsCaptionMarkIsWorkedByTheMouse) {
  TManualTimers timers;
  TBarForm f;
  f.AddButton("One", 0);
  f.AddButton("Two", 1);
  f.Bar->SetFloatLeft(300);
  f.Bar->SetFloatTop(200);
  f.Bar->SetDockingStyle(dsNone);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar && bar->IsFloating());
  ASSERT_TRUE(bar->HasMarkButton()) << "the flat look draws its caption and offers quick customizing";
  // In the caption, left of the close button, above the client area.
  TRect mark = bar->MarkRect();
  TRect margins = bar->NonClientMargins();
  TRect onWindow{mark.Left + margins.Left, mark.Top + margins.Top, mark.Right + margins.Left, mark.Bottom + margins.Top};
  TRect caption = bar->GetCaptionRect(), close = bar->GetCloseButtonRect();
  EXPECT_LE(mark.Bottom, 0);
  EXPECT_EQ(onWindow.Top, caption.Top);
  EXPECT_EQ(onWindow.Width(), caption.Height()) << "a square";
  EXPECT_EQ(onWindow.Right, caption.Right - caption.Height() - 1) << "the close button's square and a pixel";
  EXPECT_LT(onWindow.Right, close.Left);
  TPoint centre{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2};
  EXPECT_EQ(NcHitTest(bar, bar->ClientToScreen(centre)), HTCLIENT) << "worked as client area";
  EXPECT_EQ(NcHitTest(bar, WindowToScreen(bar, TPoint{caption.Left + 3, caption.Top + 3})), HTCAPTION);

  // Hover: hot, with its timer and the hint "More Buttons".
  SetCursorPos(bar->ClientToScreen(centre).X, bar->ClientToScreen(centre).Y);
  MouseMove(bar, centre);
  EXPECT_EQ(bar->MarkState(), 1);
  ASSERT_TRUE(bar->MarkTimer());
  EXPECT_TRUE(timers.Running(bar->MarkTimer()));
  if (TTimer* hint = dxBarHintTimer(); hint && timers.Running(hint)) {
    timers.Fire(hint);
    ASSERT_TRUE(dxBarHintWindow());
    EXPECT_EQ(dxBarHintWindow()->Text(), "More Buttons");
  } else {
    ADD_FAILURE() << "no hint asked for";
  }
  TBitmap frame;
  frame.SetSize(bar->Width(), bar->Height());
  bar->PaintFrame(frame.Canvas());
  SaveForLooking(frame, "floatingbar_hotmark");
  EXPECT_EQ(frame.Canvas()->Pixels(onWindow.Left, onWindow.Top), ColorToRGB(clHighlight)) << "the hot frame";
  // The triangle, 7 pixels wide, in the hot glyph colour.
  int x = (onWindow.Left + onWindow.Right - 7) / 2, y = (onWindow.Top + onWindow.Bottom - 3) / 2;
  EXPECT_EQ(CountColor(frame, TRect{x, y, x + 7, y + 1}, ColorToRGB(clBtnText)), 7);
  MouseMove(bar, TBarForm::Inside(f.ItemControl(0)));
  EXPECT_EQ(bar->MarkState(), 0);

  // A press opens it (state 2 while its window is open); a second press
  // closes it again.
  int stateWhileOpen = -1;
  TRect shownAt;
  TdxBarControl::SetMarkShower([&](TdxBarControl* c, TRect r) {
    stateWhileOpen = c->MarkState();
    shownAt = r;
  });
  MouseDown(bar, mbLeft, centre);
  MouseUp(bar, mbLeft, centre);
  EXPECT_EQ(stateWhileOpen, 2);
  EXPECT_EQ(shownAt.Left, bar->ClientToScreen(TPoint{mark.Left, mark.Top}).X);
  EXPECT_EQ(bar->MarkState(), 2);
  MouseDown(bar, mbLeft, centre);
  MouseUp(bar, mbLeft, centre);
  EXPECT_EQ(bar->MarkState(), 1);
  bar->SetMarkState(0);
  TdxBarControl::SetMarkShower(nullptr);
  EXPECT_TRUE(bar->IsFloating()) << "the mark does not drag the bar";

  // A look that leaves the frame to the system has no caption mark.
  f.Manager->SetStyle(bmsEnhanced);
  PumpMessages();
  EXPECT_FALSE(f.Control()->HasMarkButton());
}

TEST(BarControl, OnATurnedBarTheGlyphBoxSitsAboveTheCaption) {
  for (bool subItem : {false, true}) {
    SCOPED_TRACE(subItem ? "sub-item" : "button");
    TBarForm f(bmsEnhanced);
    TdxBar* side = f.AddBar("Side", dsLeft);
    if (subItem) {
      auto* item = new TdxBarSubItem(f.Form.get());
      item->SetBarManager(f.Manager);
      item->SetCaption("Caption");
      item->SetImageIndex(2);
      side->ItemLinks()->Add(item);
    } else {
      f.AddButton("Caption", 2, side)->SetPaintStyle(psCaptionGlyph);
    }
    f.Form->Show();
    PumpMessages();
    TdxBarControl* left = f.Control(side);
    ASSERT_EQ(left->DrawMode(), 2);
    TRect face = f.ItemControl(0, side)->Bounds();
    auto picture = RenderControl(left);
    SaveForLooking(*picture, subItem ? "turnedglyph_subitem" : "turnedglyph");
    TRect onPicture = ClientOnPicture(left, face);
    // The glyph's pixels: a 16 x 16 square centred across the face, in the
    // button-high box at its top.
    TColor glyph = TBarForm::ColorOf(2);
    int minX = 1 << 20, minY = 1 << 20, maxY = -1;
    for (int y = onPicture.Top; y < onPicture.Bottom; ++y)
      for (int x = onPicture.Left; x < onPicture.Right; ++x)
        if (picture->Canvas()->Pixels(x, y) == glyph) {
          minX = std::min(minX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    ASSERT_EQ(CountColor(*picture, onPicture, glyph), 16 * 16);
    int box = f.Manager->ButtonHeight();
    EXPECT_EQ(minX, onPicture.Left + (face.Width() - 16) / 2);
    EXPECT_EQ(minY, onPicture.Top + (box - 16) / 2);
    EXPECT_LT(maxY, onPicture.Top + box);
    // The caption runs below the box.
    TRect below{onPicture.Left, onPicture.Top + box, onPicture.Right, onPicture.Bottom};
    TRect inBox{onPicture.Left, onPicture.Top, onPicture.Right, onPicture.Top + box};
    EXPECT_GT(CountColor(*picture, below, ColorToRGB(clBtnText)), 5);
    EXPECT_EQ(CountColor(*picture, inBox, ColorToRGB(clBtnText)), 0);
  }
}

TEST(BarControl, TheStandardLooksMarkOnlyShowsHiddenItems) {
  TBarForm f(bmsStandard);
  for (int i = 0; i < 12; ++i) f.AddButton("Item " + std::to_string(i), i % 4);
  f.Form->SetBounds(0, 0, 200, 300);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar->Truncated());
  ASSERT_TRUE(bar->HasMarkButton()) << "the chevrons";
  TRect mark = bar->MarkRect();
  MouseMove(bar, TPoint{mark.Left + 3, mark.Top + 3});
  EXPECT_EQ(bar->MarkState(), 0) << "no quick customizing to light up for";
}

TEST(BarControl, ABackgroundPictureRunsOnFromTheBorderIntoTheClientArea) {
  TBarForm f;
  f.Bar->SetWholeRow(true);
  f.AddButton("One", 0);
  // Four colours in a 4 x 4 tile: each pixel tells where in the tile it is.
  auto colourAt = [](int x, int y) { return RGBToColor(static_cast<uint8_t>(60 * (x % 4)), static_cast<uint8_t>(60 * (y % 4)), 90); };
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tile.Canvas()->SetPixels(x, y, colourAt(x, y));
  f.Manager->Backgrounds()->SetBar(&tile);
  f.Form->Show();
  f.Bar->RebuildControl();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  auto picture = RenderControl(bar);
  SaveForLooking(*picture, "backgroundpicture");
  TRect item = ClientOnPicture(bar, f.ItemControl(0)->Bounds());
  TRect mark = ClientOnPicture(bar, bar->MarkRect());
  // In the border's second ring at the bottom, and in the client area's
  // empty middle, the tile continues from the window's corner.
  int bottom = bar->Height() - 2, middle = (item.Top + item.Bottom) / 2;
  for (int x = item.Right + 2; x < mark.Left - 2; x += 3) {
    SCOPED_TRACE(x);
    EXPECT_EQ(picture->Canvas()->Pixels(x, bottom), colourAt(x, bottom));
    EXPECT_EQ(picture->Canvas()->Pixels(x, middle), colourAt(x, middle));
  }
}
