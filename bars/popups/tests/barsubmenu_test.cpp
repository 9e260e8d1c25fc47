// The menu window's bookkeeping around its rows: which control was drawn
// last, row rectangles with the lines and separators above them, the
// background picture, the font taken again when it changes, and the
// rarely used rows' palette on screens with few colours.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <cstring>

#include "bars/toolbars/bar.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"
#include "bars/tests/ukrainianlayout.h"

using namespace tarnel::bars;

namespace {
// Five buttons (the fourth begins a group; the second and fifth are not
// among the recently used) in a popup menu and in the "File" sub-item of a
// tool bar (popup menus show all their links at once).
struct TPopupForm {
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Popup = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBar* Bar = nullptr;

  explicit TPopupForm(TdxBarManagerStyle style = bmsEnhanced) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    TdxBarSubMenuControl::SetFullMenus(false);
    SetCursorPos(0, 0);
    Form->SetBounds(40, 40, 300, 200);
    Form->Show();
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Manager->SetShowFullMenusAfterDelay(false);
    Popup = new TdxBarPopupMenu(Form.get());
    Popup->SetBarManager(Manager);
    File = new TdxBarSubItem(Form.get());
    File->SetCaption("File");
    const char* names[] = {"One", "Two", "Three", "Four", "Five"};
    for (int i = 0; i < 5; ++i) {
      auto* b = new TdxBarButton(Form.get());
      b->SetName(names[i]);
      b->SetCaption(names[i]);
      for (TdxBarItemLinks* links : {Popup->ItemLinks(), File->ItemLinks()}) {
        TdxBarItemLink* link = links->Add(b);
        if (i == 1 || i == 4) link->SetMostRecentlyUsed(false);
        if (i == 3) link->SetBeginGroup(true);
      }
    }
    Bar = Manager->Bars()->Add();
    Bar->ItemLinks()->Add(File);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    PumpMessages();
  }
  ~TPopupForm() {
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    TdxBarSubMenuControl::SetFullMenus(false);
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  TdxBarSubMenuControl* Open() {
    Popup->SetNonModalDropDown(true);
    Popup->Popup(80, 80);
    Popup->SetNonModalDropDown(false);
    PumpMessages();
    return Popup->GetSubMenuControl();
  }
  TdxBarSubMenuControl* OpenFile() {
    TdxBarControl* bar = Bar->Control();
    const TRect& r = bar->ItemControls(0)->Bounds();
    MouseClick(bar, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    PumpMessages();
    return File->ItemLinks()->SubMenuControl();
  }
  static TdxBarItemControl* Row(TdxBarSubMenuControl* menu, const std::string& name) {
    for (int i = 0; i < menu->ItemControlCount(); ++i)
      if (menu->ItemControls(i)->Item()->Name() == name) return menu->ItemControls(i);
    return nullptr;
  }
  static std::string LastOf(TdxBarSubMenuControl* menu) {
    std::string last;
    for (int i = 0; i < menu->ItemControlCount(); ++i)
      if (menu->ItemControls(i)->IsLast) last += (last.empty() ? "" : ",") + menu->ItemControls(i)->Item()->Name();
    return last;
  }
  static void Paint(TdxBarSubMenuControl* menu) {
    auto picture = MakeBitmap(std::max(menu->Width(), 1), std::max(menu->Height(), 1), clWhite);
    menu->PaintMenu(picture->Canvas());
  }
};

// The menu cut to `height` client pixels and laid out again.
void CutTo(TdxBarSubMenuControl* menu, int height) {
  menu->SetBounds(menu->Left(), menu->Top(), menu->Width(), height + (menu->Height() - menu->MenuClientSize().cy));
  menu->LayoutRows();
}
} // namespace

TEST(SubMenuWindow, OnlyTheLastRowDrawnIsMarkedLast) {
  TPopupForm f(bmsStandard);
  TdxBarSubMenuControl* menu = f.Open();
  ASSERT_TRUE(menu);
  TPopupForm::Paint(menu);
  EXPECT_EQ(TPopupForm::LastOf(menu), "Five");
  // A shorter menu scrolls: the down button covers the last row that fits,
  // so the row above it is the last one drawn.
  int rowHeight = TPopupForm::Row(menu, "One")->Bounds().Height();
  CutTo(menu, TPopupForm::Row(menu, "Three")->Bounds().Bottom + 1);
  ASSERT_TRUE(menu->CanScrollDown());
  TdxBarItemControl* under = menu->RowUnderDownArrow();
  ASSERT_TRUE(under);
  ASSERT_NE(under, menu->ItemControls(0));
  TPopupForm::Paint(menu);
  int i = 0;
  while (menu->ItemControls(i) != under) ++i;
  EXPECT_EQ(TPopupForm::LastOf(menu), menu->ItemControls(i - 1)->Item()->Name()) << "the row above the down button";
  // No row fits: the last shown link is marked.
  CutTo(menu, rowHeight / 2);
  TPopupForm::Paint(menu);
  EXPECT_EQ(TPopupForm::LastOf(menu), "Five");
}

TEST(SubMenuWindow, ItemRectsReachOverTheRunLineAndTheSeparatorAbove) {
  // Expanded: One, Two*, Three, |Four, Five* (* rarely used); the enhanced
  // look spaces runs by a line, the flat look does not.
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    int line;
  } cases[] = {{"enhanced", bmsEnhanced, 1}, {"flat", bmsFlat, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPopupForm f(c.style);
    TdxBarSubMenuControl* menu = f.OpenFile();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->ItemControlCount(), 3) << "the recently used links";
    menu->Expand();
    menu = f.File->ItemLinks()->SubMenuControl();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->ItemControlCount(), 5);
    int separator = menu->Painter()->GetMenuSeparatorHeight();
    struct TRow {
      const char* name;
      int plain, withSeparator;  // how far above the row's own top
    } rows[] = {{"One", 0, 0},
                {"Two", c.line, c.line},
                {"Three", c.line, c.line},
                {"Four", 0, separator},
                {"Five", c.line, c.line}};
    for (const TRow& r : rows) {
      SCOPED_TRACE(r.name);
      TdxBarItemControl* control = TPopupForm::Row(menu, r.name);
      ASSERT_TRUE(control);
      const TRect& b = control->Bounds();
      EXPECT_EQ(menu->GetItemRect(control, false), (TRect{b.Left, b.Top - r.plain, b.Right, b.Bottom}));
      EXPECT_EQ(menu->GetItemRect(control, true), (TRect{b.Left, b.Top - r.withSeparator, b.Right, b.Bottom}));
    }
    // Scrolled so that Four is the first row under the up button: no
    // separator above it.
    CutTo(menu, TPopupForm::Row(menu, "Three")->Bounds().Height() * 4);
    menu->SetTopIndex(2);
    ASSERT_TRUE(menu->CanScrollUp());
    TdxBarItemControl* four = TPopupForm::Row(menu, "Four");
    ASSERT_GT(four->Bounds().Width(), 0);
    EXPECT_EQ(menu->GetItemRect(four, true).Top, four->Bounds().Top);
    EXPECT_EQ(menu->GetItemRect(nullptr, true), TRect{});
  }
}

TEST(SubMenuWindow, LettersReachTheRowsAPersonalizedMenuHidesAndShiftTabGoesBack) {
  // One, Two*, Three, Four, Five* (* hidden until the menu is expanded).
  TPopupForm f;
  std::vector<std::string> clicks;
  const char* captions[] = {"&Один", "&Two", "&Three", "&Four", "Fi&ve"};
  for (int i = 0; i < 5; ++i) {
    TdxBarItem* item = f.File->ItemLinks()->Items(i)->Item();
    item->SetCaption(captions[i]);
    item->OnClick = [&clicks, item](TObject*) { clicks.push_back(item->Name()); };
  }
  auto key = [&](uint16_t k, bool shift = false) {
    BYTE saved[256], now[256];
    GetKeyboardState(saved);
    memcpy(now, saved, sizeof now);
    now[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(now);
    // Through the keyboard hook, which hands the keys to the open menu.
    if (f.File->ItemLinks()->SubMenuControl()) {
      EXPECT_EQ(dxBarKeyboardHook(HC_ACTION, k, 1), 1);
      dxBarKeyboardHook(HC_ACTION, k, static_cast<LPARAM>(0xC0000001u));
    }
    SetKeyboardState(saved);
  };
  auto selected = [&]() -> std::string {
    TdxBarSubMenuControl* menu = f.File->ItemLinks()->SubMenuControl();
    return menu && menu->SelectedControl() ? menu->SelectedControl()->Item()->Name() : "";
  };

  // The only row with "v" is hidden: it runs.
  ASSERT_TRUE(f.OpenFile());
  ASSERT_EQ(f.File->ItemLinks()->SubMenuControl()->ItemControlCount(), 3);
  key('V');
  EXPECT_EQ(clicks, std::vector<std::string>{"Five"});
  EXPECT_EQ(f.File->ItemLinks()->SubMenuControl(), nullptr);

  // "t" marks a hidden and a shown row: the menu shows all its rows and
  // selects them in turn from the top.
  TdxBarSubMenuControl::SetFullMenus(false);
  clicks.clear();
  ASSERT_TRUE(f.OpenFile());
  key('T');
  ASSERT_TRUE(f.File->ItemLinks()->SubMenuControl());
  EXPECT_EQ(f.File->ItemLinks()->SubMenuControl()->ItemControlCount(), 5);
  EXPECT_EQ(selected(), "Two");
  key('T');
  EXPECT_EQ(selected(), "Three");
  EXPECT_TRUE(clicks.empty());

  // Tab moves on, Shift+Tab back.
  key(VK_TAB);
  EXPECT_EQ(selected(), "Four");
  key(VK_TAB, true);
  EXPECT_EQ(selected(), "Three");
  key(VK_TAB, true);
  EXPECT_EQ(selected(), "Two");

  // A letter whose only row is disabled selects nothing.
  f.File->ItemLinks()->Items(3)->Item()->SetEnabled(false);
  key('F');
  EXPECT_EQ(selected(), "Two");
  EXPECT_TRUE(clicks.empty());

  // A Cyrillic caption answers the key that types its letter.
  TUkrainianLayout ukrainian;
  key('J');  // "о"
  EXPECT_EQ(clicks, std::vector<std::string>{"One"});
}

TEST(SubMenuWindow, AComplexBackgroundIsAPictureOfThePopupOrTheManager) {
  auto picture = MakeBitmap(8, 8, clRed, pf24bit);
  struct TCase {
    const char* name;
    bool own, shared;
  } cases[] = {{"none", false, false}, {"popup's own", true, false}, {"manager's", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPopupForm f;
    if (c.own) f.Popup->BackgroundBitmap()->Assign(picture.get());
    if (c.shared) f.Manager->Backgrounds()->SetSubMenu(picture.get());
    TdxBarSubMenuControl* menu = f.Open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->HasComplexBackground(), c.own || c.shared);
  }
}

TEST(SubMenuWindow, AClickedCommandRunsAfterWhatTheMenusCoveredRepainted) {
  TPopupForm f;
  TdxBarSubMenuControl* menu = f.Open();
  ASSERT_TRUE(menu);
  TdxBarItemControl* row = TPopupForm::Row(menu, "One");
  ASSERT_TRUE(row);
  HWND form = f.Form->Handle();
  bool clicked = false, pending = true;
  row->Item()->OnClick = [&](TObject*) {
    clicked = true;
    pending = GetUpdateRect(form, nullptr, FALSE) != FALSE;
  };
  // The form waits for its paint (as the part a closed menu uncovers does).
  InvalidateRect(form, nullptr, FALSE);
  ASSERT_TRUE(GetUpdateRect(form, nullptr, FALSE));
  const TRect& r = row->Bounds();
  MouseClick(menu, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  ASSERT_TRUE(clicked);
  EXPECT_EQ(f.Popup->GetSubMenuControl(), nullptr) << "the chain closed";
  EXPECT_FALSE(pending) << "the paint was let through before the click ran";
}

TEST(SubMenuWindow, AnOpenMenuTakesItsPopupsNewFontAtOnce) {
  TPopupForm f;
  TdxBarSubMenuControl* menu = f.Open();
  ASSERT_TRUE(menu);
  int before = menu->TextSize();
  f.Popup->Font()->SetSize(f.Popup->Font()->Size() * 2);
  ASSERT_TRUE(f.Popup->UseOwnFont());
  EXPECT_GT(menu->TextSize(), before + 4) << "metrics of the larger font";
  EXPECT_EQ(menu->Canvas()->Font()->Size(), f.Popup->Font()->Size());
}

TEST(SubMenuWindow, RarelyUsedRowsGetAPaletteOnScreensOfEightBitsOrLess) {
  std::function<int()> saved = dxBarScreenBitsPerPixel();
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    int bits;
    bool palette;
  } cases[] = {{"personalized, 8 bits", bmsEnhanced, 8, true},
               {"personalized, 4 bits", bmsFlat, 4, true},
               {"personalized, 32 bits", bmsEnhanced, 32, false},
               {"standard, 8 bits", bmsStandard, 8, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    dxBarScreenBitsPerPixel() = [&c] { return c.bits; };
    HPALETTE palette = nullptr;
    {
      TPopupForm f(c.style);
      TdxBarSubMenuControl* menu = f.OpenFile();
      ASSERT_TRUE(menu);
      palette = menu->RarelyUsedPalette();
      EXPECT_EQ(palette != nullptr, c.palette);
      if (palette) {
        PALETTEENTRY entry{};
        ASSERT_EQ(GetPaletteEntries(palette, 0, 2, &entry), 1u) << "one entry";
        COLORREF rare = static_cast<COLORREF>(ColorToRGB(TdxBarItemControlPainterMeta::RarelyUsedColor()));
        EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), rare);
        // Expanded (the window made again), rarely used rows are drawn with it.
        ASSERT_TRUE(menu->HasMarkButton());
        menu->Expand();
        menu = f.File->ItemLinks()->SubMenuControl();
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->ItemControlCount(), 5);
        EXPECT_EQ(menu->RarelyUsedPalette(), palette) << "kept while the window is made again";
        TPopupForm::Paint(menu);
        menu->Close();
        EXPECT_EQ(GetObjectType(palette), 0u) << "freed with the window";
      }
    }
  }
  dxBarScreenBitsPerPixel() = saved;
}

// Showing a menu lets the paints waiting in the queue through: the menu is
// drawn, and what waited before it (here the form), at once.
TEST(SubMenuWindow, ShowingLetsPendingPaintsThrough) {
  TPopupForm f;
  f.Manager->SetMenuAnimations(maNone);
  HWND form = f.Form->Handle();
  InvalidateRect(form, nullptr, FALSE);
  ASSERT_TRUE(GetUpdateRect(form, nullptr, FALSE));
  f.Popup->SetNonModalDropDown(true);
  f.Popup->Popup(80, 80);
  f.Popup->SetNonModalDropDown(false);
  TdxBarSubMenuControl* menu = f.Popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  EXPECT_FALSE(GetUpdateRect(form, nullptr, FALSE)) << "the form's paint went through";
  EXPECT_FALSE(GetUpdateRect(menu->Handle(), nullptr, FALSE)) << "the menu is drawn";
}
