// The menu window's own parts: personalized menus (recent rows, the expand
// button by mouse, keys and timers, rarely used rows drawn apart), each row
// at its own height, background pictures under the rows, the drag strip
// with tearing a menu off into its floating bar, and the context-menu keys
// and right clicks that open the popup menus bound to controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/itemcontrols/barhint.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barmenuanimation.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/popups/barpopupmenulinks.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/classes/filer.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/panel.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A form with a manager, a tool bar with the "File" sub-item (New, Save,
// Open, Print; Save and Print not among the recently used) and a second,
// hidden bar "Tools" the menu can be torn off into.
struct TMenuForm {
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  std::vector<std::string> Log;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarButton *New = nullptr, *Save = nullptr, *Open = nullptr, *Print = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBar* Main = nullptr;
  TdxBar* Tools = nullptr;

  TdxBarButton* Button(const std::string& name) {
    auto* b = new TdxBarButton(Form.get());
    b->SetName(name);
    b->SetCaption("&" + name);
    b->OnClick = [this, name](TObject*) { Log.push_back("click " + name); };
    return b;
  }

  explicit TMenuForm(TdxBarManagerStyle style = bmsEnhanced) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    // The cursor away from where the menus open.
    SetCursorPos(0, 0);
    Form->SetBounds(60, 60, 420, 300);
    Form->Show();
    PumpMessages();
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    New = Button("New");
    Save = Button("Save");
    Open = Button("Open");
    Print = Button("Print");
    File = new TdxBarSubItem(Form.get());
    File->SetName("File");
    File->SetCaption("&File");
    File->OnDetaching = [this](TObject*) { Log.push_back("detaching File"); };
    File->ItemLinks()->Add(New);
    File->ItemLinks()->Add(Save)->SetMostRecentlyUsed(false);
    File->ItemLinks()->Add(Open);
    File->ItemLinks()->Add(Print)->SetMostRecentlyUsed(false);
    Main = Manager->Bars()->Add();
    Main->SetCaption("Main");
    Main->ItemLinks()->Add(File);
    Main->SetDockingStyle(dsTop);
    Main->SetVisible(true);
    Tools = Manager->Bars()->Add();
    Tools->SetCaption("Tools");
    Tools->ItemLinks()->Add(New);
    PumpMessages();
  }
  ~TMenuForm() {
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }

  TdxBarSubMenuControl* Menu() const { return File->ItemLinks()->SubMenuControl(); }
  TdxBarSubMenuControl* OpenFile() {
    TdxBarControl* bar = Main->Control();
    const TRect& r = bar->ItemControls(0)->Bounds();
    MouseClick(bar, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    return Menu();
  }
  static std::vector<std::string> Rows(TdxBarSubMenuControl* menu) {
    std::vector<std::string> rows;
    for (int i = 0; i < menu->ItemControlCount(); ++i) rows.push_back(menu->ItemControls(i)->Item()->Name());
    return rows;
  }
  static TdxBarItemControl* Row(TdxBarSubMenuControl* menu, const std::string& name) {
    for (int i = 0; i < menu->ItemControlCount(); ++i)
      if (menu->ItemControls(i)->Item()->Name() == name) return menu->ItemControls(i);
    return nullptr;
  }
  static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  static void Key(TCustomdxBarControl* window, uint16_t key) { SendMessageW(window->Handle(), WM_KEYDOWN, key, 1); }
};

// The mouse moved onto a client point of the window, the cursor with it
// (the window hears at once that the mouse left when the cursor is not
// over it).
void Hover(TCustomdxBarControl* window, TPoint p) {
  TPoint screen = window->ClientToScreen(p);
  SetCursorPos(screen.X, screen.Y);
  MouseMove(window, p);
}

// Holds a modifier key down in the thread's keyboard state.
struct THeldKey {
  BYTE Saved[256];
  explicit THeldKey(int key) {
    GetKeyboardState(Saved);
    BYTE state[256];
    GetKeyboardState(state);
    state[key] = 0x80;
    SetKeyboardState(state);
  }
  ~THeldKey() { SetKeyboardState(Saved); }
};

// Whether a window timer was running (it is stopped by asking).
bool TimerRan(TCustomdxBarControl* window, unsigned id) { return KillTimer(window->Handle(), id) != 0; }
} // namespace

TEST(PersonalizedMenu, ShowsRecentRowsUntilTheMarkExpandsItWithRarelyUsedRowsApart) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool personalized;
  } cases[] = {{"standard", bmsStandard, false}, {"enhanced", bmsEnhanced, true}, {"flat", bmsFlat, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuForm f(c.style);
    f.Manager->SetShowFullMenusAfterDelay(false);
    TdxBarSubMenuControl* menu = f.OpenFile();
    ASSERT_TRUE(menu);
    if (!c.personalized) {
      // The standard style shows every link and has no expand button.
      EXPECT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Save", "Open", "Print"}));
      EXPECT_FALSE(menu->HasMarkButton());
      continue;
    }
    EXPECT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Open"}));
    ASSERT_TRUE(menu->HasMarkButton());
    // The expand button lies below the rows, one text size of room for it.
    TRect mark = menu->MarkButtonRect();
    EXPECT_GE(mark.Top, TMenuForm::Row(menu, "Open")->Bounds().Bottom);
    EXPECT_EQ(mark.Height(), menu->MarkButtonHeight());
    // Below the rows: the button's text size and the bottom border of the
    // client area (4 pixels in the standard looks, 3 in the flat one),
    // then the one-pixel frame.
    EXPECT_EQ(menu->MenuClientSize().cy,
              TMenuForm::Row(menu, "Open")->Bounds().Bottom + menu->TextSize() + (c.style == bmsFlat ? 3 : 4));
    EXPECT_EQ(menu->Height(), menu->MenuClientSize().cy + 2);
    // Hot under the mouse, then a press expands the menu.
    Hover(menu, TMenuForm::Centre(mark));
    EXPECT_EQ(menu->MarkState(), 1);
    auto hot = MakeBitmap(menu->Width(), menu->Height(), clWhite);
    menu->PaintMenu(hot->Canvas());
    TColor hotFill = c.style == bmsFlat ? TdxBarItemControlFlatPainterMeta::HotColor()
                                        : TdxBarItemControlPainterMeta::RarelyUsedColor();
    EXPECT_TRUE(AreaHasColor(*hot, TRect{mark.Left + 3, mark.Top + 2, mark.Left + 8, mark.Bottom - 2}, ColorToRGB(hotFill)));
    // The double chevron in button text colour in the middle.
    EXPECT_GT(CountColor(*hot, mark, ColorToRGB(clBtnText)), 4);
    if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
      SavePicture(*hot, std::string(out) + "/menu-personalized-" + c.name + ".bmp");
    MouseDown(menu, mbLeft, TMenuForm::Centre(mark));
    ASSERT_EQ(f.Menu(), menu);
    EXPECT_TRUE(TdxBarSubMenuControl::FullMenus());
    EXPECT_FALSE(menu->HasMarkButton());
    EXPECT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Save", "Open", "Print"}));
    struct TRow {
      const char* name;
      bool rarelyUsed, runStart;
    } rows[] = {{"New", false, false}, {"Save", true, true}, {"Open", false, true}, {"Print", true, true}};
    for (const TRow& r : rows) {
      SCOPED_TRACE(r.name);
      TdxBarItemControl* control = TMenuForm::Row(menu, r.name);
      EXPECT_EQ(control->RarelyUsed, r.rarelyUsed);
      EXPECT_EQ(control->RarelyUsedRunStart, r.runStart);
    }
    // The standard-based looks space runs by one pixel; the flat look not.
    int spacing = menu->Painter()->SpacesRarelyUsedRuns() ? 1 : 0;
    EXPECT_EQ(TMenuForm::Row(menu, "Save")->Bounds().Top, TMenuForm::Row(menu, "New")->Bounds().Bottom + spacing);
    // Rarely used rows are drawn over their lighter colour.
    auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
    menu->PaintMenu(picture->Canvas());
    const TRect& save = TMenuForm::Row(menu, "Save")->Bounds();
    const TRect& open = TMenuForm::Row(menu, "Open")->Bounds();
    TColor rare = ColorToRGB(TdxBarItemControlPainterMeta::RarelyUsedColor());
    EXPECT_TRUE(AreaHasColor(*picture, TRect{save.Right - 8, save.Top + 2, save.Right - 3, save.Bottom - 2}, rare));
    EXPECT_TRUE(AreaHasColor(*picture, TRect{open.Right - 8, open.Top + 2, open.Right - 3, open.Bottom - 2},
                             ColorToRGB(menu->Painter()->GetMenuColor())));
    if (spacing) {
      // The line above a run: shadow over rarely used rows, highlight over ordinary ones.
      EXPECT_EQ(picture->Canvas()->Pixels(save.Right - 10, save.Top - 1), ColorToRGB(clBtnShadow));
      EXPECT_EQ(picture->Canvas()->Pixels(open.Right - 10, open.Top - 1), ColorToRGB(clBtnHighlight));
    }
    if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
      SavePicture(*picture, std::string(out) + "/menu-expanded-" + c.name + ".bmp");
    // A new chain opens unexpanded again.
    menu->CloseAll();
    menu = f.OpenFile();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(TdxBarSubMenuControl::FullMenus());
    EXPECT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Open"}));
  }
}

TEST(PersonalizedMenu, Office11DarkensTheGlyphBandBesideRarelyUsedRows) {
  TMenuForm f(bmsOffice11);
  f.Manager->SetShowFullMenusAfterDelay(false);
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu && menu->HasMarkButton());
  // The expand button lights in the look's own hot colour.
  TRect mark = menu->MarkButtonRect();
  Hover(menu, TMenuForm::Centre(mark));
  auto hot = MakeBitmap(menu->Width(), menu->Height(), clWhite);
  menu->PaintMenu(hot->Canvas());
  EXPECT_TRUE(AreaHasColor(*hot, TRect{mark.Left + 3, mark.Top + 2, mark.Left + 8, mark.Bottom - 2},
                           ColorToRGB(dxOffice11HotColor)));
  MouseDown(menu, mbLeft, TMenuForm::Centre(mark));
  ASSERT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Save", "Open", "Print"}));
  auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
  menu->PaintMenu(picture->Canvas());
  const TRect& save = TMenuForm::Row(menu, "Save")->Bounds();
  const TRect& open = TMenuForm::Row(menu, "Open")->Bounds();
  int x = save.Left;  // the band starts with the rows
  EXPECT_EQ(picture->Canvas()->Pixels(x, (save.Top + save.Bottom) / 2), ColorToRGB(dxOffice11MenuIndentDarkColor1));
  EXPECT_EQ(picture->Canvas()->Pixels(x, (open.Top + open.Bottom) / 2), ColorToRGB(dxOffice11MenuIndentColor1));
  // The rows themselves keep the menu's colour.
  EXPECT_EQ(picture->Canvas()->Pixels(save.Right - 4, (save.Top + save.Bottom) / 2), ColorToRGB(dxOffice11MenuColor));
  menu->CloseAll();
}

TEST(PersonalizedMenu, InTheStandardLooksRarelyUsedRowsTakeTheirGuttersAndTheSpaceBelowThem) {
  // Expanded File menu of the enhanced look: New, Save*, Open, Print*
  // (* rarely used); a second case makes New rarely used too.
  struct TCase {
    const char* name;
    bool newRarelyUsed;
  } cases[] = {{"ordinary first row", false}, {"rarely used first row", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuForm f(bmsEnhanced);
    f.Manager->SetShowFullMenusAfterDelay(false);
    if (c.newRarelyUsed) f.File->ItemLinks()->Items(0)->SetMostRecentlyUsed(false);
    TdxBarSubMenuControl* menu = f.OpenFile();
    ASSERT_TRUE(menu);
    {
      THeldKey ctrl(VK_CONTROL);
      TMenuForm::Key(menu, VK_DOWN);
    }
    ASSERT_EQ(menu->ItemControlCount(), 4);
    auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
    menu->PaintMenu(picture->Canvas());
    if (const char* out = getenv("TARNEL_GRAPHICS_OUT"))
      SavePicture(*picture, std::string(out) + "/menu-rarely-used-gutters-" + std::to_string(c.newRarelyUsed) + ".bmp");
    const TRect nw = TMenuForm::Row(menu, "New")->Bounds();
    const TRect save = TMenuForm::Row(menu, "Save")->Bounds();
    const TRect open = TMenuForm::Row(menu, "Open")->Bounds();
    const TRect print = TMenuForm::Row(menu, "Print")->Bounds();
    // One gutter pixel between the client area's raised edge and the rows.
    const int clientHeight = menu->MenuClientSize().cy;
    EXPECT_EQ(nw.Left, 2);
    EXPECT_EQ(nw.Top, 2);
    EXPECT_EQ(nw.Right, menu->MenuClientSize().cx - 2);
    TColor rare = ColorToRGB(TdxBarItemControlPainterMeta::RarelyUsedColor());
    TColor plain = ColorToRGB(menu->Painter()->GetMenuColor());
    TColor newColour = c.newRarelyUsed ? rare : plain;
    int mid = (nw.Left + nw.Right) / 2;
    struct TProbe {
      const char* name;
      TPoint at;
      TColor colour;
    } probes[] = {
        {"top gutter over New", {mid, nw.Top - 1}, newColour},
        {"left gutter of New", {nw.Left - 1, (nw.Top + nw.Bottom) / 2}, newColour},
        {"left gutter of Save", {save.Left - 1, (save.Top + save.Bottom) / 2}, rare},
        {"right gutter of Save", {save.Right, (save.Top + save.Bottom) / 2}, rare},
        {"left gutter of Open", {open.Left - 1, (open.Top + open.Bottom) / 2}, plain},
        {"right gutter of Open", {open.Right, (open.Top + open.Bottom) / 2}, plain},
        {"run line above Open, in the right gutter", {open.Right, open.Top - 1}, ColorToRGB(clBtnHighlight)},
        {"run line above Print, in the left gutter", {print.Left - 1, print.Top - 1}, ColorToRGB(clBtnShadow)},
        {"below Print, the last row", {mid, print.Bottom}, rare},
        {"down to the border", {mid, clientHeight - 2}, rare},
        {"the border stays", {mid, clientHeight - 1}, ColorToRGB(clBtnShadow)},
    };
    for (const TProbe& p : probes) {
      SCOPED_TRACE(p.name);
      EXPECT_EQ(picture->Canvas()->Pixels(p.at.X, p.at.Y), p.colour);
    }
    if (!c.newRarelyUsed) {
      // Save starts a run: the line above it runs through both gutters.
      EXPECT_EQ(picture->Canvas()->Pixels(save.Left - 1, save.Top - 1), ColorToRGB(clBtnShadow));
      EXPECT_EQ(picture->Canvas()->Pixels(save.Right, save.Top - 1), ColorToRGB(clBtnShadow));
    }
  }
}

TEST(MenuRows, TheSideStripRunsTheWholeHeightInsideTheFrameAndTheGutterFollowsIt) {
  TMenuForm f(bmsEnhanced);
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  popup->ItemLinks()->Add(f.New);
  popup->ItemLinks()->Add(f.Open);
  popup->SetBarSize(12);
  std::vector<TRect> strips;
  popup->OnPaintBar = [&](TObject*, TCanvas*, const TRect& r) { strips.push_back(r); };
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 100);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
  strips.clear();
  menu->PaintMenu(picture->Canvas());
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].Left, 1);
  EXPECT_EQ(strips[0].Top, 1) << "over the top gutter too";
  EXPECT_EQ(strips[0].Right, 13);
  EXPECT_EQ(strips[0].Bottom, menu->MenuClientSize().cy - 1);
  EXPECT_EQ(menu->ItemControls(0)->Bounds().Left, 14) << "a gutter pixel after the strip";
  EXPECT_EQ(menu->ItemControls(0)->Bounds().Top, 2);
}

TEST(PersonalizedMenu, TheRowUnderTheDownArrowShowsWhereItsRunStarts) {
  TMenuForm f(bmsEnhanced);
  f.Manager->SetShowFullMenusAfterDelay(false);
  // Enough rows to scroll, recent and rarely used in turn: every row after
  // the first starts a run once the menu is expanded.
  for (int i = 0; i < 80; ++i) {
    TdxBarButton* b = f.Button("Extra" + std::to_string(i));
    f.File->ItemLinks()->Add(b)->SetMostRecentlyUsed(i % 2 == 0);
  }
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu);
  {
    THeldKey ctrl(VK_CONTROL);
    TMenuForm::Key(menu, VK_DOWN);
  }
  ASSERT_TRUE(menu->CanScrollDown());
  TdxBarItemControl* under = menu->RowUnderDownArrow();
  ASSERT_TRUE(under);
  EXPECT_FALSE(TdxBarControl::IsPlaced(under));
  ASSERT_TRUE(under->RarelyUsedRunStart);
  TRect zone = menu->DownArrowRect();
  auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
  menu->PaintMenu(picture->Canvas());
  TColor line = ColorToRGB(under->RarelyUsed ? clBtnShadow : clBtnHighlight);
  // Across the zone's top and one pixel beyond it at both ends; the arrow's
  // fill starts below it.
  for (int x : {zone.Left - 1, zone.Left + 2, zone.Right}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(picture->Canvas()->Pixels(x, zone.Top), line);
  }
  EXPECT_EQ(picture->Canvas()->Pixels(zone.Left + 2, zone.Top + 1), ColorToRGB(menu->Painter()->GetMenuColor()));
  // Scrolled to the end, no arrow and no row under it.
  TMenuForm::Key(menu, VK_END);
  EXPECT_FALSE(menu->CanScrollDown());
  EXPECT_EQ(menu->RowUnderDownArrow(), nullptr);
}

TEST(PersonalizedMenu, ScrollArrowsAndTheExpandButtonAreNoDropPlaces) {
  TMenuForm f(bmsEnhanced);
  f.Manager->SetShowFullMenusAfterDelay(false);
  for (int i = 0; i < 80; ++i) f.File->ItemLinks()->Add(f.Button("Extra" + std::to_string(i)));
  // The row scrolled to the top begins a group: its separator's drop zone
  // reaches up into the up arrow.
  f.File->ItemLinks()->Items(9)->SetBeginGroup(true);  // Extra5
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->HasMarkButton());
  TdxBarItemControl* grouped = TMenuForm::Row(menu, "Extra5");
  ASSERT_TRUE(grouped && grouped->ItemLink()->GetBeginGroup());
  int index = 0;
  while (menu->ItemControls(index) != grouped) ++index;
  // The row above it goes under the up button.
  menu->SetTopIndex(index - 1);
  ASSERT_TRUE(menu->CanScrollUp());
  ASSERT_TRUE(menu->CanScrollDown());
  ASSERT_TRUE(TdxBarControl::IsPlaced(grouped));
  TRect up = menu->UpArrowRect(), down = menu->DownArrowRect(), mark = menu->MarkButtonRect();
  int x = (up.Left + up.Right) / 2;
  struct TProbe {
    const char* name;
    TPoint at;
    TdxBarItemControl* expected;
  } probes[] = {
      {"up arrow, over the separator's zone", {x, up.Bottom - 2}, nullptr},
      {"up arrow's middle", TMenuForm::Centre(up), nullptr},
      {"down arrow", TMenuForm::Centre(down), nullptr},
      {"expand button", TMenuForm::Centre(mark), nullptr},
      {"the row below the up arrow", TMenuForm::Centre(grouped->Bounds()), grouped},
  };
  for (const TProbe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(dxBarItemAtPosForDrop(menu, p.at).Control, p.expected);
  }
}

TEST(PersonalizedMenu, CtrlDownExpandsAndDownOnTheLastRowMovesIntoTheNewRows) {
  TMenuForm f;
  f.Manager->SetShowFullMenusAfterDelay(false);
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu);
  // Ctrl+Down expands; the menu opens again with its animation.
  f.Manager->SetMenuAnimations(maUnfold);
  {
    THeldKey ctrl(VK_CONTROL);
    TMenuForm::Key(menu, VK_DOWN);
  }
  EXPECT_EQ(menu->ItemControlCount(), 4);
  EXPECT_EQ(menu->AnimationKind(), maUnfold);
  EXPECT_TRUE(dxBarAnimationPending(menu));
  dxBarWaitForAnimation(menu);
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  f.Manager->SetMenuAnimations(maNone);
  // Expanded, the delay that would expand it again turns nothing.
  SendMessageW(menu->Handle(), WM_TIMER, TdxBarSubMenuControl::ExpandTimer, 0);
  EXPECT_EQ(menu->MarkState(), 0);
  menu->CloseAll();
  // Down on "Open", the last row shown: the menu expands and "Print", the
  // first row shown after it, is selected.
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  TMenuForm::Key(menu, VK_DOWN);
  TMenuForm::Key(menu, VK_DOWN);
  ASSERT_EQ(menu->SelectedControl()->Item(), f.Open);
  EXPECT_EQ(menu->ItemControlCount(), 2);
  TMenuForm::Key(menu, VK_DOWN);
  EXPECT_EQ(menu->ItemControlCount(), 4);
  ASSERT_TRUE(menu->SelectedControl());
  EXPECT_EQ(menu->SelectedControl()->Item(), f.Print);
  // Expanded, Down goes round as usual.
  TMenuForm::Key(menu, VK_DOWN);
  EXPECT_EQ(menu->SelectedControl()->Item(), f.New);
  // A click on a rarely used row counts as a use: next time it is shown.
  TMenuForm::Key(menu, VK_DOWN);
  TMenuForm::Key(menu, VK_RETURN);
  EXPECT_EQ(f.Log, (std::vector<std::string>{"click Save"}));
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  EXPECT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Save", "Open"}));
}

TEST(PersonalizedMenu, DelaysExpandTheMenuOrTurnTheMarkHotAndWithoutThemTheMarkShowsAHint) {
  TMenuForm f;
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu);
  // Left alone, the menu expands 4 seconds after opening.
  EXPECT_TRUE(TimerRan(menu, TdxBarSubMenuControl::ExpandTimer));
  SendMessageW(menu->Handle(), WM_TIMER, TdxBarSubMenuControl::ExpandTimer, 0);
  EXPECT_EQ(menu->ItemControlCount(), 4);
  menu->CloseAll();
  // Once the selection moved, 4 seconds later the mark only turns hot.
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  TMenuForm::Key(menu, VK_DOWN);
  EXPECT_FALSE(TimerRan(menu, TdxBarSubMenuControl::ExpandTimer));
  EXPECT_TRUE(TimerRan(menu, TdxBarSubMenuControl::MarkHotTimer));
  SendMessageW(menu->Handle(), WM_TIMER, TdxBarSubMenuControl::MarkHotTimer, 0);
  EXPECT_EQ(menu->MarkState(), 1);
  EXPECT_EQ(menu->ItemControlCount(), 2);
  // Resting on the mark for a second expands the menu.
  Hover(menu, TMenuForm::Centre(menu->MarkButtonRect()));
  EXPECT_TRUE(TimerRan(menu, TdxBarSubMenuControl::ExpandTimer));
  SendMessageW(menu->Handle(), WM_TIMER, TdxBarSubMenuControl::ExpandTimer, 0);
  EXPECT_EQ(menu->ItemControlCount(), 4);
  menu->CloseAll();
  // Without the delays nothing runs by itself; the hot mark shows its hint.
  TManualTimers timers;
  f.Manager->SetShowFullMenusAfterDelay(false);
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  EXPECT_FALSE(TimerRan(menu, TdxBarSubMenuControl::ExpandTimer));
  Hover(menu, TMenuForm::Centre(menu->MarkButtonRect()));
  EXPECT_FALSE(TimerRan(menu, TdxBarSubMenuControl::ExpandTimer));
  if (!dxBarHintWindow() || !dxBarHintWindow()->Showing()) {
    ASSERT_TRUE(timers.Fire(dxBarHintTimer()));
  }
  ASSERT_TRUE(dxBarHintWindow());
  EXPECT_TRUE(dxBarHintWindow()->Showing());
  EXPECT_EQ(dxBarHintWindow()->Text(), "Expand (Ctrl-Down)");
  // Leaving the mark takes it back.
  Hover(menu, TMenuForm::Centre(TMenuForm::Row(menu, "New")->Bounds()));
  EXPECT_EQ(menu->MarkState(), 0);
  EXPECT_FALSE(dxBarHintWindow()->Showing());
}

TEST(MenuRows, EachRowIsAsHighAsItsControlAndTheRowsFollowEachOther) {
  // The flat look: button rows 2 pixels over the text size, edit rows the
  // edit height.
  TMenuForm f(bmsFlat);
  auto* edit = new TdxBarEdit(f.Form.get());
  edit->SetName("Find");
  edit->SetCaption("Find");
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  popup->ItemLinks()->Add(f.New);
  popup->ItemLinks()->Add(edit);
  popup->ItemLinks()->Add(f.Open)->SetBeginGroup(true);
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 100);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  std::unique_ptr<TBitmap> measure = MakeBitmap(10, 10, clWhite);
  measure->Canvas()->Font()->Assign(menu->BarFont());
  int heights[3];
  for (int i = 0; i < 3; ++i) {
    heights[i] = menu->ItemControls(i)->CalcSize(measure->Canvas()).cy;
    EXPECT_EQ(menu->ItemControls(i)->Bounds().Height(), heights[i]) << i;
  }
  EXPECT_EQ(heights[0], menu->TextSize() + 2);
  EXPECT_EQ(heights[1], menu->EditHeight());
  // A flat menu's text size is the height of "0" and 7, as its edit height.
  EXPECT_EQ(menu->EditHeight(), menu->TextSize());
  EXPECT_EQ(menu->ItemControls(1)->Bounds().Top, menu->ItemControls(0)->Bounds().Bottom);
  EXPECT_EQ(menu->ItemControls(2)->Bounds().Top,
            menu->ItemControls(1)->Bounds().Bottom + menu->Painter()->GetMenuSeparatorHeight());
  // Three pixels of the client area below the rows, then the frame.
  EXPECT_EQ(menu->Height(), menu->ItemControls(2)->Bounds().Bottom + 3 + 2);
  menu->CloseAll();
}

TEST(MenuBackground, ThePictureShowsUnderIdleRowsAndThePopupMenusOwnWins) {
  TMenuForm f;
  auto checker = [](TColor a, TColor b) {
    auto bitmap = MakeBitmap(8, 8, a);
    for (int y = 0; y < 8; ++y)
      for (int x = (y % 2); x < 8; x += 2) bitmap->Canvas()->SetPixels(x, y, b);
    return bitmap;
  };
  auto shared = checker(clRed, clBlue);
  auto own = checker(clLime, clYellow);
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  popup->ItemLinks()->Add(f.New);
  popup->ItemLinks()->Add(f.Open);
  auto paint = [&](TdxBarSubMenuControl* menu) {
    auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
    menu->PaintMenu(picture->Canvas());
    return picture;
  };
  struct TCase {
    const char* name;
    bool shared, own;
    TColor shows, hidden;
  } cases[] = {{"none", false, false, clNone, clRed},
               {"the manager's", true, false, clRed, clLime},
               {"the popup menu's own", true, true, clLime, clRed}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shared) f.Manager->Backgrounds()->SetSubMenu(shared.get());
    if (c.own) popup->SetBackgroundBitmap(own.get());
    popup->SetNonModalDropDown(true);
    popup->Popup(100, 100);
    TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
    ASSERT_TRUE(menu);
    TMenuForm::Key(menu, VK_DOWN);  // New selected
    auto picture = paint(menu);
    const TRect& selected = menu->ItemControls(0)->Bounds();
    const TRect& idle = menu->ItemControls(1)->Bounds();
    TRect idleText{idle.Right - 12, idle.Top + 2, idle.Right - 3, idle.Bottom - 2};
    if (c.shows != clNone) EXPECT_GT(CountColor(*picture, idleText, ColorToRGB(c.shows)), 10);
    else EXPECT_TRUE(AreaHasColor(*picture, idleText, ColorToRGB(menu->Painter()->GetMenuColor())));
    EXPECT_EQ(CountColor(*picture, idleText, ColorToRGB(c.hidden)), 0);
    // The selected row keeps its selection colour; the frame stays.
    EXPECT_EQ(CountColor(*picture, TRect{selected.Right - 12, selected.Top + 2, selected.Right - 3, selected.Bottom - 2},
                         ColorToRGB(c.shows)),
              0);
    EXPECT_NE(picture->Canvas()->Pixels(menu->Width() - 1, menu->Height() - 1), ColorToRGB(c.shows));
    menu->CloseAll();
  }
}

namespace {
// Posts a press on the menu's drag strip, moves (tool bar client points)
// and the key or release that ends it, then lets them run.
void DragStrip(TdxBarSubMenuControl* menu, TdxBarControl* bar, const std::vector<TPoint>& screenMoves, UINT end,
               WPARAM key = 0) {
  TPoint strip = TMenuForm::Centre(menu->DragStripRect());
  PostMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip.X, strip.Y));
  for (TPoint p : screenMoves) {
    TPoint local = bar->ScreenToClient(p);
    PostMessageW(bar->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(local.X, local.Y));
  }
  PostMessageW(bar->Handle(), end, key, 0);
  PumpMessages();
}
} // namespace

TEST(DragStrip, PrintingTheMenuDrawsTheFrameAndStripAsItsNonClientPartAndTheRowsAsItsClient) {
  TMenuForm f;
  f.Manager->SetMenusShowRecentItemsFirst(false);
  f.File->SetDetachable(true);
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu && menu->IsDetachable());
  int w = menu->Width(), h = menu->Height();
  auto painted = MakeBitmap(w, h, clWhite);
  menu->PaintWindowPicture(painted->Canvas());
  auto print = [&](LPARAM flags) {
    auto picture = MakeBitmap(w, h, clWhite);
    SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(picture->Canvas()->Handle()), flags);
    return picture;
  };
  // The strip and the rows in window coordinates: the client area starts
  // below the strip, inside the one-pixel frame.
  TRect strip = menu->DragStripRect();
  TRect row = TMenuForm::Row(menu, "Open")->Bounds();
  ASSERT_EQ(strip.Bottom, 0) << "the strip lies above the client area";
  const int dy = 1 + strip.Height();
  strip = TRect{strip.Left + 1, strip.Top + dy, strip.Right + 1, strip.Bottom + dy};
  row = TRect{row.Left + 1, row.Top + dy, row.Right + 1, row.Bottom + dy};
  TPoint frame{w / 2, h - 1}, stripMiddle = TMenuForm::Centre(strip), rowMiddle = TMenuForm::Centre(row);
  TColor white = ColorToRGB(clWhite);
  auto at = [](TBitmap& b, TPoint p) { return b.Canvas()->Pixels(p.X, p.Y); };
  ASSERT_NE(at(*painted, frame), white);
  ASSERT_NE(at(*painted, stripMiddle), white);
  {
    SCOPED_TRACE("the non-client part only");
    auto picture = print(PRF_NONCLIENT);
    EXPECT_EQ(at(*picture, frame), at(*painted, frame));
    EXPECT_EQ(at(*picture, stripMiddle), at(*painted, stripMiddle));
    EXPECT_EQ(CountColor(*picture, row, white), row.Width() * row.Height()) << "no rows";
  }
  {
    SCOPED_TRACE("client and non-client: the whole menu");
    auto picture = print(PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differ += at(*picture, {x, y}) != at(*painted, {x, y});
    EXPECT_EQ(differ, 0);
    EXPECT_NE(at(*picture, rowMiddle), white);
  }
  {
    SCOPED_TRACE("a hidden menu asked to check its visibility");
    ShowWindow(menu->Handle(), SW_HIDE);
    auto picture = print(PRF_CHECKVISIBLE | PRF_CLIENT | PRF_NONCLIENT);
    EXPECT_EQ(CountColor(*picture, TRect{0, 0, w, h}, white), w * h);
  }
}

TEST(DragStrip, DraggingItOffFloatsTheDetachingBarAndBringingItBackReopensTheMenu) {
  TMenuForm f;
  f.File->SetDetachable(true);
  f.File->SetDetachingBar(f.Tools->Index());
  f.Manager->SetMenusShowRecentItemsFirst(false);
  TdxBarControl* bar = f.Main->Control();
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->IsDetachable());
  EXPECT_TRUE(menu->CanTearOff());
  // The strip sits at the top; the rows start under it.
  TRect strip = menu->DragStripRect();
  std::unique_ptr<TBitmap> measure = MakeBitmap(10, 10, clWhite);
  measure->Canvas()->Font()->Assign(menu->BarFont());
  EXPECT_EQ(strip.Height(), menu->Painter()->GetMenuDragStripHeight(measure->Canvas()->TextHeight("Qq")));
  EXPECT_EQ(menu->ItemControls(0)->Bounds().Top, strip.Bottom);
  if (const char* out = getenv("TARNEL_GRAPHICS_OUT")) {
    auto picture = MakeBitmap(menu->Width(), menu->Height(), clWhite);
    menu->PaintMenu(picture->Canvas());
    SavePicture(*picture, std::string(out) + "/menu-detachable.bmp");
  }
  // Hot under the mouse, with its hint.
  TManualTimers timers;
  Hover(menu, TMenuForm::Centre(strip));
  EXPECT_TRUE(menu->DragStripHot());
  // (at once while the previous hint's quick re-show lasts)
  if (!dxBarHintWindow() || !dxBarHintWindow()->Showing()) {
    ASSERT_TRUE(timers.Fire(dxBarHintTimer()));
  }
  EXPECT_EQ(dxBarHintWindow()->Text(), "Drag to make this menu float");
  TPoint home = menu->ClientToScreen(TMenuForm::Centre(strip));
  TPoint away{home.X + 150, home.Y + 120};
  struct TCase {
    const char* name;
    std::vector<TPoint> moves;
    UINT end;
    WPARAM key;
    bool floats;
  } cases[] = {{"let go outside", {away}, WM_LBUTTONUP, 0, true},
               {"Escape outside", {away}, WM_KEYDOWN, VK_ESCAPE, false},
               {"back home", {away, home}, WM_LBUTTONUP, 0, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Log.clear();
    f.Tools->SetVisible(false);
    menu = f.Menu() ? f.Menu() : f.OpenFile();
    ASSERT_TRUE(menu);
    DragStrip(menu, bar, c.moves, c.end, c.key);
    EXPECT_EQ(f.Log, (std::vector<std::string>{"detaching File"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(TdxBarSubMenuControl::Detaching());
    EXPECT_EQ(f.Tools->Visible(), c.floats);
    if (c.floats) {
      EXPECT_EQ(f.Tools->DockingStyle(), dsNone);
      ASSERT_TRUE(f.Tools->Control());
      // Centred on where it was let go.
      EXPECT_EQ(f.Tools->Control()->Left(), away.X - f.Tools->Control()->Width() / 2);
      EXPECT_EQ(f.Menu(), nullptr);
    } else {
      // The menu is open again.
      EXPECT_TRUE(f.Menu());
    }
  }
  // A docked bar is undocked first.
  if (f.Menu()) f.Menu()->CloseAll();
  f.Tools->SetDockingStyle(dsBottom);
  f.Tools->SetVisible(true);
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  DragStrip(menu, bar, {away}, WM_LBUTTONUP);
  EXPECT_TRUE(f.Tools->Visible());
  EXPECT_EQ(f.Tools->DockingStyle(), dsNone);
  // A quit ends the drag: the bar goes, the quit stays queued.
  f.Tools->SetVisible(false);
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  TPoint local = bar->ScreenToClient(away);
  PostMessageW(bar->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(local.X, local.Y));
  PostQuitMessage(3);
  TPoint press = TMenuForm::Centre(menu->DragStripRect());
  SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.X, press.Y));
  EXPECT_FALSE(f.Tools->Visible());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(TdxBarSubMenuControl::Detaching());
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 3u);
  // Without a detaching bar the strip only tells the item.
  f.Tools->SetVisible(false);
  f.File->SetDetachingBar(-1);
  f.Log.clear();
  menu = f.OpenFile();
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->CanTearOff());
  DragStrip(menu, bar, {away}, WM_LBUTTONUP);
  EXPECT_EQ(f.Log, (std::vector<std::string>{"detaching File"}));
  EXPECT_FALSE(f.Tools->Visible());
  EXPECT_EQ(f.Menu(), menu);
}

namespace {
// A form with a panel bound to a popup menu (Open, Cut with Ctrl+X, found
// on no bar).
struct TLinkedPanel {
  TMenuForm F;
  TdxBarButton* Cut = F.Button("Cut");
  TPanel* Panel = nullptr;
  TdxBarPopupMenu* Popup = nullptr;
  TdxBarPopupMenuLink* Link = nullptr;
  std::vector<std::string> Actions;

  TLinkedPanel() {
    Panel = new TPanel(F.Form.get());
    Panel->SetParent(F.Form.get());
    Panel->SetBounds(40, 80, 200, 100);
    Cut->SetShortCut(ShortCut('X', TShiftState{ssCtrl}));
    Popup = new TdxBarPopupMenu(F.Form.get());
    Popup->ItemLinks()->Add(F.Open);
    Popup->ItemLinks()->Add(Cut);
    Link = F.Manager->PopupMenuLinks()->Add();
    Link->SetControl(Panel);
    Link->SetPopupMenu(Popup);
    Link->OnAction = [this](TdxBarPopupMenuLink*, int& x, int& y, bool byMouse, bool&) {
      Actions.push_back(std::to_string(x) + "," + std::to_string(y) + (byMouse ? " mouse" : " key"));
    };
    PumpMessages();
    SetFocus(Panel->Handle());
  }
  TdxBarSubMenuControl* Menu() const { return Popup->GetSubMenuControl(); }
};

LRESULT KeyHook(WPARAM key, bool release) {
  LPARAM data = release ? static_cast<LPARAM>(0xC0000001u) : 1;
  return dxBarKeyboardHook(HC_ACTION, key, data);
}

LRESULT RightRelease(HWND window, TPoint screen) {
  MOUSEHOOKSTRUCT info{};
  info.pt = POINT{screen.X, screen.Y};
  info.hwnd = window;
  return dxBarMouseHook(HC_ACTION, WM_RBUTTONUP, reinterpret_cast<LPARAM>(&info));
}
} // namespace

TEST(PopupMenuLinks, ContextKeysAndRightClicksOpenTheBoundMenu) {
  TLinkedPanel t;
  if (GetFocus() != t.Panel->Handle()) GTEST_SKIP() << "the panel cannot take the focus here";
  TPoint origin = t.Panel->ClientToScreen({0, 0});
  // The Apps key acts on its release, at the client origin of a control
  // without a caret.
  EXPECT_EQ(KeyHook(VK_APPS, false), 0);
  EXPECT_EQ(t.Menu(), nullptr);
  EXPECT_EQ(KeyHook(VK_APPS, true), 1);
  // Opened from a hook the menu runs in the program's loop: the hook
  // returned with it open.
  ASSERT_TRUE(t.Menu());
  EXPECT_FALSE(t.Popup->NonModalDropDown());
  EXPECT_EQ(t.Menu()->SavedLeft, origin.X);
  EXPECT_EQ(t.Menu()->SavedTop, origin.Y);
  EXPECT_TRUE(t.Menu()->RightButtonActsAsLeft());
  t.Menu()->Close();
  // Shift+F10 on its press; F10 alone is not a context key.
  {
    THeldKey shift(VK_SHIFT);
    EXPECT_EQ(KeyHook(VK_F10, false), 1);
  }
  ASSERT_TRUE(t.Menu());
  t.Menu()->Close();
  // A right-button release on the control opens the menu at the point.
  TPoint click = t.Panel->ClientToScreen({30, 20});
  EXPECT_EQ(RightRelease(t.Panel->Handle(), click), 1);
  ASSERT_TRUE(t.Menu());
  EXPECT_EQ(t.Menu()->SavedLeft, click.X);
  EXPECT_EQ(t.Menu()->SavedTop, click.Y);
  t.Menu()->Close();
  // (the Apps key's press asked the link as a shortcut first)
  EXPECT_EQ(t.Actions, (std::vector<std::string>{"-1,-1 key", "0,0 key", "0,0 key", "30,20 mouse"}));
  // Elsewhere on the form nothing opens.
  EXPECT_EQ(RightRelease(t.F.Form->Handle(), t.F.Form->ClientToScreen({5, 250})), 0);
  EXPECT_EQ(t.Menu(), nullptr);
}

TEST(PopupMenuLinks, TheActionAndTheControlsOwnPopupCanKeepTheMenuShut) {
  TLinkedPanel t;
  TPoint click = t.Panel->ClientToScreen({10, 10});
  // The action moves the point, or refuses.
  t.Link->OnAction = [](TdxBarPopupMenuLink*, int& x, int& y, bool, bool&) { x += 5, y += 7; };
  EXPECT_EQ(RightRelease(t.Panel->Handle(), click), 1);
  ASSERT_TRUE(t.Menu());
  EXPECT_EQ(t.Menu()->SavedLeft, click.X + 5);
  EXPECT_EQ(t.Menu()->SavedTop, click.Y + 7);
  t.Menu()->Close();
  t.Link->OnAction = [](TdxBarPopupMenuLink*, int&, int&, bool, bool& allow) { allow = false; };
  EXPECT_EQ(RightRelease(t.Panel->Handle(), click), 0);
  EXPECT_EQ(t.Menu(), nullptr);
  // The control's own context popup handling comes first.
  t.Link->OnAction = nullptr;
  t.Panel->OnContextPopup = [](TObject*, TPoint, bool& handled) { handled = true; };
  EXPECT_EQ(RightRelease(t.Panel->Handle(), click), 1);
  EXPECT_EQ(t.Menu(), nullptr);
  // A control of another form is not taken; a freed menu is forgotten.
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  auto* stranger = new TPanel(other.get());
  stranger->SetParent(other.get());
  TdxBarPopupMenuLink* link = t.F.Manager->PopupMenuLinks()->Add();
  link->SetControl(stranger);
  EXPECT_EQ(link->Control(), nullptr);
  delete t.Popup;
  EXPECT_EQ(t.Link->PopupMenu(), nullptr);
}

TEST(PopupMenuLinks, TheFocusedControlsMenuTakesItsShortcutsFirst) {
  TLinkedPanel t;
  if (GetFocus() != t.Panel->Handle()) GTEST_SKIP() << "the panel cannot take the focus here";
  THeldKey ctrl(VK_CONTROL);
  EXPECT_TRUE(dxBarHandleShortCut('X'));
  EXPECT_EQ(t.F.Log, (std::vector<std::string>{"click Cut"}));
  EXPECT_EQ(t.Actions, (std::vector<std::string>{"-1,-1 key"}));
  // With the focus elsewhere the menu's shortcut is not reached.
  SetFocus(t.F.Form->Handle());
  EXPECT_FALSE(dxBarHandleShortCut('X'));
  EXPECT_EQ(t.F.Log.size(), 1u);
}

TEST(PopupMenuLinks, AreReadFromTheFormAndWrittenBackTheSame) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(R"(object LinkForm: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 100
    Height = 50
  end
  object dxBarManager1: TdxBarManager
    Bars = <>
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    PopupMenuLinks = <
      item
        Control = Panel1
        PopupMenu = PopupMenu1
      end>
    UseSystemFont = True
  end
  object PopupMenu1: TdxBarPopupMenu
    BarManager = dxBarManager1
    ItemLinks = <>
    UseOwnFont = False
  end
end
)",
                    form.get());
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("dxBarManager1"));
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->PopupMenuLinks()->Count(), 1);
  TdxBarPopupMenuLink* link = manager->PopupMenuLinks()->Items(0);
  EXPECT_EQ(link->Control(), form->FindComponent("Panel1"));
  EXPECT_EQ(link->PopupMenu(), form->FindComponent("PopupMenu1"));
  std::string once = WriteComponentText(form.get());
  TFormPtr<TForm> again{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(once, again.get());
  EXPECT_EQ(WriteComponentText(again.get()), once);
  EXPECT_NE(once.find("PopupMenu = PopupMenu1"), std::string::npos);
}

TEST(PopupMenuLinks, RealInputOpensTheMenuAndWalksIt) {
  TLinkedPanel t;
  SetForegroundWindow(t.F.Form->Handle());
  SetFocus(t.Panel->Handle());
  auto key = [](uint16_t vk) {
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  };
  key(VK_APPS);
  PumpUntil([&] { return t.Menu() != nullptr; }, 1000);
  if (!t.Menu()) GTEST_SKIP() << "no real keyboard input reaches this desktop";
  // The open menu takes the keys: Down twice and Enter click "Cut".
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_RETURN);
  PumpUntil([&] { return t.Menu() == nullptr; }, 1000);
  EXPECT_EQ(t.Menu(), nullptr);
  EXPECT_EQ(t.F.Log, (std::vector<std::string>{"click Cut"}));
  // A real right click on the panel.
  TPoint at = t.Panel->ClientToScreen({50, 30});
  SetCursorPos(at.X, at.Y);
  INPUT click[2]{};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, click, sizeof(INPUT));
  PumpUntil([&] { return t.Menu() != nullptr; }, 1000);
  if (!t.Menu()) GTEST_SKIP() << "no real mouse input reaches this desktop";
  EXPECT_EQ(t.Menu()->SavedLeft, at.X);
  EXPECT_EQ(t.Menu()->SavedTop, at.Y);
  key(VK_ESCAPE);
  PumpUntil([&] { return t.Menu() == nullptr; }, 1000);
  EXPECT_EQ(t.Menu(), nullptr);
}

TEST(DragStrip, ARealDragTearsTheMenuOff) {
  TMenuForm f;
  f.File->SetDetachable(true);
  f.File->SetDetachingBar(f.Tools->Index());
  f.Manager->SetMenusShowRecentItemsFirst(false);
  SetForegroundWindow(f.Form->Handle());
  TdxBarSubMenuControl* menu = f.OpenFile();
  ASSERT_TRUE(menu);
  TPoint strip = menu->ClientToScreen(TMenuForm::Centre(menu->DragStripRect()));
  auto mouse = [](DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(INPUT));
  };
  SetCursorPos(strip.X, strip.Y);
  mouse(MOUSEEVENTF_MOVE);
  PumpUntil([&] { return menu->DragStripHot(); }, 500);
  if (!menu->DragStripHot()) GTEST_SKIP() << "no real mouse input reaches this desktop";
  mouse(MOUSEEVENTF_LEFTDOWN);
  // The drag's loop runs inside the press: the rest is queued before it.
  SetCursorPos(strip.X + 120, strip.Y + 100);
  mouse(MOUSEEVENTF_MOVE);
  mouse(MOUSEEVENTF_LEFTUP);
  PumpUntil([&] { return f.Tools->Visible(); }, 1000);
  EXPECT_TRUE(f.Tools->Visible());
  EXPECT_EQ(f.Tools->DockingStyle(), dsNone);
  EXPECT_EQ(f.Menu(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(f.Log, (std::vector<std::string>{"detaching File"}));
}

TEST(MenuParts, ExpandingPaintingOverAPictureAndTearingOffLeaveNoWindowOrGdiObject) {
  auto rounds = [] {
    for (int round = 0; round < 10; ++round) {
      TMenuForm f(round % 2 ? bmsFlat : bmsEnhanced);
      auto picture = MakeBitmap(16, 16, clTeal);
      f.Manager->Backgrounds()->SetSubMenu(picture.get());
      f.Manager->SetShowFullMenusAfterDelay(false);
      f.File->SetDetachable(true);
      f.File->SetDetachingBar(f.Tools->Index());
      TdxBarSubMenuControl* menu = f.OpenFile();
      if (!menu) continue;
      UpdateWindow(menu->Handle());
      TPoint mark = TMenuForm::Centre(menu->MarkButtonRect());
      MouseDown(menu, mbLeft, mark);
      MouseDown(menu, mbLeft, mark);
      RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      if (round % 3 == 0) {
        TPoint away = menu->ClientToScreen({menu->Width() + 100, menu->Height() + 60});
        DragStrip(menu, f.Main->Control(), {away}, WM_LBUTTONUP);
      }
      // else the form goes with its menu open
    }
    PumpMessages();
  };
  rounds();
  int windows = ThreadWindowCount();
  int gdi = GdiObjectCount();
  rounds();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_LE(GdiObjectCount(), gdi);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_FALSE(TdxBarSubMenuControl::Detaching());
}

TEST(PersonalizedMenu, ADoubleClickOnTheOpenSubItemShowsItsMenuWhole) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool stillOpen;
  } cases[] = {{"enhanced", bmsEnhanced, true}, {"flat", bmsFlat, true}, {"standard: a second press", bmsStandard, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuForm f(c.style);
    f.Manager->SetShowFullMenusAfterDelay(false);
    TdxBarSubMenuControl* menu = f.OpenFile();
    ASSERT_TRUE(menu);
    TdxBarControl* bar = f.Main->Control();
    TPoint p = TMenuForm::Centre(bar->ItemControls(0)->Bounds());
    TPoint screen = bar->ClientToScreen(p);
    SetCursorPos(screen.X, screen.Y);
    SendMessageW(bar->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    if (!c.stillOpen) {
      EXPECT_EQ(f.Menu(), nullptr);
      continue;
    }
    ASSERT_EQ(f.Menu(), menu);
    EXPECT_EQ(TMenuForm::Rows(menu), (std::vector<std::string>{"New", "Save", "Open", "Print"}));
  }
}
