// The painters' entries across the looks: the colours bar controls, tool
// bars and menu rows are drawn over, the glyph box and its check mark,
// styled borders and separator lines, the size grip; and the small
// collaborators of a manager: its background picture and the hint an
// item's action decides on.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemcontrols/barhint.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

namespace {


TPainter Base() { return &TdxBarItemControlPainter::StaticClass(); }


TColor Rgb(TColor c) { return ColorToRGB(c); }

// The Office11 scheme held for one test, its menu border in a colour of
// our own.
struct TScheme {
  TScheme() {
    dxOffice11AddColorsRef();
    dxOffice11MenuBorderColor = RGBToColor(5, 5, 150);
  }
  ~TScheme() {
    dxOffice11RefreshColors();
    dxOffice11ReleaseColorsRef();
  }
};

TdxBarItemDrawInfo Info(int kind, bool selected = false, bool down = false) {
  TdxBarItemDrawInfo info;
  info.Kind = kind;
  info.Selected = selected;
  info.Down = down;
  return info;
}

} // namespace

TEST(PainterTable, MetricsAndAnswersOfTheBaseAndEachLook) {
  struct Case {
    const char* look;
    TPainter painter;
    int gripOffset, gripWidth, gripArea, downShift, loweredFrame, menuSeparatorIndent, menuTextOffset,
        dropDownBorder, floatingBorder;
    bool quickCustomizing, systemFrame, spacesRuns, gradient, downAsSelected, smallMark;
  } cases[] = {
      {"base", Base(), 0, 3, 0, 0, 0, 0, 1, 0, 0, false, false, false, false, false, true},
      {"standard", Standard(), 2, 3, 9, 1, 1, 2, 2, 2, 4, false, true, true, false, false, false},
      {"enhanced", Enhanced(), 1, 3, 6, 1, 1, 12, 2, 2, 4, true, true, true, false, false, false},
      {"flat", Flat(), 1, 3, 6, 0, 1, 8, 1, 2, 0, true, false, false, false, true, true},
      {"office11", Office11(), 3, 3, 8, 0, 1, 8, 1, 2, 0, true, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    const TdxBarItemControlPainterMeta* p = c.painter;
    EXPECT_EQ(p->GetGripOffset(), c.gripOffset);
    EXPECT_EQ(p->GetGripWidth(), c.gripWidth);
    EXPECT_EQ(p->GetGripAreaSize(), c.gripArea);
    EXPECT_EQ(p->GetDownGlyphShift(), c.downShift);
    EXPECT_EQ(p->GetLoweredFrameWidth(), c.loweredFrame);
    EXPECT_EQ(p->GetMenuSeparatorIndent(), c.menuSeparatorIndent);
    EXPECT_EQ(p->GetMenuTextOffset(), c.menuTextOffset);
    EXPECT_EQ(p->GetDropDownBorderWidth(), c.dropDownBorder);
    EXPECT_EQ(p->GetFloatingBorderSize(), c.floatingBorder);
    EXPECT_EQ(p->SupportsQuickCustomizing(), c.quickCustomizing);
    EXPECT_EQ(p->UsesSystemFrame(), c.systemFrame);
    EXPECT_EQ(p->SpacesRarelyUsedRuns(), c.spacesRuns);
    EXPECT_EQ(p->HasGradientBackground(), c.gradient);
    EXPECT_EQ(p->ShowsDownAsSelected(), c.downAsSelected);
    EXPECT_EQ(p->IsMarkSmall(TRect{0, 0, 11, 16}), c.smallMark);
    EXPECT_FALSE(p->IsMarkSmall(TRect{0, 0, 11, 17}));
  }
}

TEST(PainterTable, BackgroundToolbarAndMenuRowColoursAcrossTheLooks) {
  TScheme scheme;
  TColor light = TdxBarItemControlFlatPainterMeta::LightFaceColor();
  struct Case {
    const char* look;
    TPainter painter;
    TColor background, toolbar, statusBar, menuItem, quick;
  } cases[] = {
      {"standard", Standard(), clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
      {"enhanced", Enhanced(), clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
      {"flat", Flat(), light, light, clBtnFace, clWindow, clWindow},
      {"office11", Office11(), dxOffice11MenuColor, dxOffice11MenuColor, clBtnFace, dxOffice11MenuColor,
       dxOffice11MenuColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    EXPECT_EQ(Rgb(c.painter->GetBackgroundColor()), Rgb(c.background));
    EXPECT_EQ(Rgb(c.painter->GetToolbarColor(false)), Rgb(c.toolbar));
    EXPECT_EQ(Rgb(c.painter->GetToolbarColor(true)), Rgb(c.statusBar)) << "a main menu or a status bar";
    EXPECT_EQ(Rgb(c.painter->GetMenuItemColor()), Rgb(c.menuItem));
    EXPECT_EQ(Rgb(c.painter->GetQuickCustomizingColor()), Rgb(c.quick));
    // Ordinary menu rows lie over the item colour; rarely used ones too
    // where the look keeps the background.
    TdxBarItemDrawInfo row = Info(1);
    EXPECT_EQ(Rgb(c.painter->GetMenuRowColor(row)), Rgb(c.menuItem));
    row.RarelyUsed = true;
    EXPECT_EQ(Rgb(c.painter->GetMenuRowColor(row)),
              Rgb(c.painter->KeepsRarelyUsedBackground() ? c.menuItem
                                                         : TdxBarItemControlPainterMeta::RarelyUsedColor()));
  }
  // Content indents: only the Office11 look moves glyph-less items past
  // the glyph column.
  EXPECT_EQ(Flat()->GetMenuContentIndent(false, 24), 0);
  EXPECT_EQ(Office11()->GetMenuContentIndent(false, 24), 24);
  EXPECT_EQ(Office11()->GetMenuContentIndent(true, 24), 0);
  EXPECT_EQ(Office11()->GetMenuContentIndent(false, 0), 0) << "outside menus";
  // The flat combo button in a menu row lies over the bar controls'
  // background, not over the row.
  TColor arrow = clNone, back = clNone;
  Flat()->GetComboButtonColors(Info(1), arrow, back);
  EXPECT_EQ(Rgb(back), Rgb(light));
}

TEST(PainterTable, TheGlyphBoxFollowsThePlacement) {
  TRect face{10, 20, 70, 42};
  TSize button{23, 22};
  struct Case {
    int kind;
    bool keepSize;
    TRect box;
  } cases[] = {
      {0, false, {10, 20, 33, 42}},  // along a horizontal bar: the button's width
      {2, false, {10, 20, 70, 42}},  // down a vertical bar: the button's height
      {1, false, face},              // a menu row keeps its box
      {0, true, face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.keepSize ? ", kept" : ""));
    EXPECT_EQ(Flat()->GetGlyphBoxRect(face, Info(c.kind), button, c.keepSize), c.box);
  }
  TRect tall{0, 0, 22, 60};
  EXPECT_EQ(Standard()->GetGlyphBoxRect(tall, Info(2), button, false), (TRect{0, 0, 22, 22}));

  // DrawGlyph draws the box there: a hot flat button's selection frame
  // ends at the button's width, the rest of the face stays.
  auto b = MakeBitmap(60, 22, Ground);
  Flat()->DrawGlyph(b->Canvas(), TRect{0, 0, 60, 22}, Info(0, true), button, false, nullptr, -1, nullptr);
  EXPECT_EQ(At(*b, 0, 10), Rgb(clHighlight));
  EXPECT_EQ(At(*b, 22, 10), Rgb(clHighlight)) << "the frame's right column";
  EXPECT_EQ(At(*b, 5, 10), Rgb(TdxBarItemControlFlatPainterMeta::HotColor()));
  EXPECT_EQ(At(*b, 30, 10), Ground);
}

TEST(PainterTable, ADownMenuItemWithoutAnImageShowsTheLooksCheckMark) {
  // A 22-pixel box: scale 1, the mark's origin at (6, 8), its first stroke
  // starting at (7, 10).
  struct Case {
    const char* look;
    TPainter painter;
    TColor firstStroke;
  } cases[] = {
      {"base", Base(), clBtnText},
      {"standard", Standard(), RGBToColor(192, 192, 192)},
      {"flat", Flat(), RGBToColor(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    auto box = MakeBitmap(22, 22, Ground);
    c.painter->DrawGlyphBox(box->Canvas(), TRect{0, 0, 22, 22}, Info(1, false, true), nullptr, -1, nullptr);
    EXPECT_EQ(At(*box, 7, 10), Rgb(c.firstStroke));
    // The entry alone draws only the mark.
    auto alone = MakeBitmap(22, 22, Ground);
    c.painter->DrawGlyphCheck(alone->Canvas(), TRect{0, 0, 22, 22}, Info(1, false, true));
    EXPECT_EQ(At(*alone, 7, 10), Rgb(c.firstStroke));
    EXPECT_EQ(At(*alone, 2, 2), Ground);
  }
  // On a bar a down box without an image stays empty.
  auto bar = MakeBitmap(22, 22, Ground);
  Flat()->DrawGlyphBox(bar->Canvas(), TRect{0, 0, 22, 22}, Info(0, false, true), nullptr, -1, nullptr);
  EXPECT_EQ(At(*bar, 7, 10), Rgb(TdxBarItemControlFlatPainterMeta::CheckedColor()));
}

TEST(PainterTable, StyledBordersAndMenuSeparatorLinesTakeTheLooksColours) {
  TScheme scheme;
  struct Case {
    const char* look;
    TPainter painter;
    TColor border;
  } cases[] = {
      {"flat", Flat(), clBtnShadow},
      {"office11", Office11(), RGBToColor(5, 5, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    EXPECT_EQ(Rgb(c.painter->GetBorderColor()), Rgb(c.border));
    auto b = MakeBitmap(20, 20, Ground);
    TRect r{0, 0, 20, 20};
    c.painter->DrawStyledBorder(b->Canvas(), r, TdxBarBorderKind::Etched, 2);
    EXPECT_EQ(r, (TRect{2, 2, 18, 18})) << "shrunk by the width";
    EXPECT_EQ(At(*b, 0, 9), Rgb(c.border));
    EXPECT_EQ(At(*b, 1, 9), Rgb(c.border));
    EXPECT_EQ(At(*b, 2, 9), Ground);
  }
  // The flat separator's line: the separator colour, eight pixels after
  // the glyph band, in the band's middle row.
  auto sep = MakeBitmap(60, 5, Ground);
  Flat()->DrawMenuSeparator(sep->Canvas(), TRect{0, 0, 60, 5}, 20);
  EXPECT_EQ(At(*sep, 28, 2), Rgb(Flat()->GetMenuSeparatorColor()));
  EXPECT_EQ(At(*sep, 27, 2), Rgb(clWindow));
  EXPECT_EQ(At(*sep, 10, 2), Rgb(TdxBarItemControlFlatPainterMeta::LightFaceColor()));
}

TEST(PainterTable, TheSizeGripDrawsOnlyItsDots) {
  auto countNot = [](TBitmap& b, TColor c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += At(b, x, y) != c;
    return n;
  };
  auto red = MakeBitmap(20, 20, clRed);
  dxBarDrawSizeGrip(red->Canvas()->Handle(), TRect{2, 2, 18, 18});
  EXPECT_EQ(At(*red, 3, 3), Rgb(clRed)) << "the grip's background stays transparent";
  int dots = countNot(*red, Rgb(clRed));
  EXPECT_GT(dots, 0);
  EXPECT_EQ(countNot(*red, Rgb(clBtnFace)), 20 * 20) << "no button face shows";
  // In every look the grip's square lies over the status bar's colour,
  // which a light tool bar colour does not replace.
  for (TPainter painter : {Standard(), Enhanced(), static_cast<TPainter>(Flat())}) {
    auto b = MakeBitmap(16, 16, Ground);
    painter->DrawSizeGripGlyph(b->Canvas(), TRect{0, 0, 16, 16});
    EXPECT_EQ(At(*b, 0, 0), Rgb(clBtnFace));
    EXPECT_GT(countNot(*b, Rgb(clBtnFace)), 0) << "the dots";
    EXPECT_EQ(countNot(*b, Ground), 16 * 16);
  }
  // Nothing for an empty rectangle.
  auto empty = MakeBitmap(4, 4, clRed);
  dxBarDrawSizeGrip(empty->Canvas()->Handle(), TRect{2, 2, 2, 4});
  EXPECT_EQ(countNot(*empty, Rgb(clRed)), 0);
}

namespace {
// A form with a manager and one bar of buttons docked at the top.
struct TManagerForm {
  TManualTimers timers;
  std::vector<TdxBarButton*> Buttons;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TManagerForm() {
    Form->SetBounds(0, 0, 500, 200);
    Manager = new TdxBarManager(Form.get());
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TdxBarButton(Form.get());
      b->SetBarManager(Manager);
      b->SetCaption("B");
      Bar->ItemLinks()->Add(b);
      Buttons.push_back(b);
    }
    Form->Show();
  }
  TdxBarControl* Control() const { return Bar->Control(); }
  void Hover(int i) {
    TRect r = Control()->ItemControls(i)->Bounds();
    TPoint local{r.Left + 3, r.Top + 3};
    TPoint screen = Control()->ClientToScreen(local);
    SetCursorPos(screen.X, screen.Y);
    MouseMove(Control(), local);
  }
};
} // namespace

TEST(BarBackgrounds, ChangingTheBarPictureItselfRefreshesTheBars) {
  TManagerForm f;
  TdxDockControl* dock = f.Manager->Bars()->DockControls(dsTop);
  ASSERT_TRUE(dock);
  auto tile = MakeBitmap(8, 8, clRed, pf24bit);
  f.Manager->Backgrounds()->SetBar(tile.get());
  ValidateRect(dock->Handle(), nullptr);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(dock->Handle(), &update, FALSE));
  // Not through SetBar: the picture held is resized.
  f.Manager->Backgrounds()->Bar()->SetSize(16, 16);
  EXPECT_TRUE(GetUpdateRect(dock->Handle(), &update, FALSE)) << "the docks repaint";
  // Setting a missing picture while there is none refreshes nothing.
  f.Manager->Backgrounds()->SetBar(nullptr);
  ValidateRect(dock->Handle(), nullptr);
  f.Manager->Backgrounds()->SetBar(nullptr);
  EXPECT_FALSE(GetUpdateRect(dock->Handle(), &update, FALSE));
}

TEST(BarHint, AnItemsActionCanChangeOrRefuseItsHint) {
  TManagerForm f;
  auto* action = new TAction(f.Form.get());
  action->SetCaption("B");
  action->SetHint("Act|Does it");
  bool allow = true;
  action->OnHint = [&](std::string& text, bool& canShow) {
    text += "!";
    canShow = allow;
  };
  f.Buttons[0]->SetAction(action);
  f.Buttons[1]->SetHint("Plain");
  f.Hover(0);
  ASSERT_TRUE(f.timers.Fire(dxBarHintTimer()));
  ASSERT_TRUE(dxBarHintWindow());
  EXPECT_TRUE(dxBarHintWindow()->Showing());
  EXPECT_EQ(dxBarHintWindow()->Text(), "Act!") << "the short part, as the action changed it";
  EXPECT_EQ(Rgb(dxBarHintWindow()->Color()), Rgb(Application->HintColor())) << "the application's hint colour";
  // Refused: the hint goes.
  allow = false;
  f.Hover(1);
  f.Hover(0);
  EXPECT_FALSE(dxBarHintWindow()->Showing());
}

TEST(BarCategories, HiddenCategoriesAreSkippedOutsideTheDesigner) {
  TManagerForm f;
  TdxBarManagerCategories* categories = f.Manager->Categories();
  categories->Add("Second");
  categories->Add("Third");
  f.Manager->SetCategoryVisible(1, false);
  EXPECT_EQ(f.Manager->GetCategoryByVisibleIndex(0), 0);
  EXPECT_EQ(f.Manager->GetCategoryByVisibleIndex(1), 2);
  EXPECT_EQ(f.Manager->GetCategoryByVisibleIndex(2), -1);
  f.Manager->SetComponentStateFlag(csDesigning, true);
  TScopeExit undesign([&] { f.Manager->SetComponentStateFlag(csDesigning, false); });
  EXPECT_EQ(f.Manager->GetCategoryByVisibleIndex(1), 1) << "the designer shows them all";
}

TEST(BarHint, NoHintsInTheDesigner) {
  TManagerForm f;
  f.Buttons[0]->SetHint("Open");
  dxBarRequestHint(f.Manager, false);  // whatever an earlier hint left running stops
  f.Manager->SetComponentStateFlag(csDesigning, true);
  TScopeExit undesign([&] { f.Manager->SetComponentStateFlag(csDesigning, false); });
  std::string text = "Explicit";
  dxBarRequestHint(f.Manager, true, &text);
  TTimer* timer = dxBarHintTimer();
  EXPECT_TRUE(!timer || !timer->Enabled()) << "no show delay runs";
  EXPECT_TRUE(!dxBarHintWindow() || !dxBarHintWindow()->Showing());
}
