// Menu animations: the steps of unfolding and sliding, the random choice,
// a running animation stopped by a key with the whole menu shown, menus
// growing upwards above their opener, and the worker always joined.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barmenuanimation.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/painters/bardrawing.h"
#include "platform/graphics/display.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
struct TAnimated {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Popup = nullptr;
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  TAnimated(TdxBarMenuAnimations kind, int rows = 12) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    Form->SetBounds(10, 10, 300, 200);
    Form->Show();
    Manager = new TdxBarManager(Form.get());
    Manager->SetMenuAnimations(kind);
    Popup = new TdxBarPopupMenu(Form.get());
    for (int i = 0; i < rows; ++i) {
      auto* b = new TdxBarButton(Form.get());
      b->SetCaption("Row " + std::to_string(i));
      Popup->ItemLinks()->Add(b);
    }
  }
  ~TAnimated() {
    if (TdxBarSubMenuControl* menu = Popup->GetSubMenuControl()) menu->Close();
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  // Whether the menu was closed behind the test's back: when another
  // program takes the activation, the application's menus close.
  bool Lost(const TdxBarSubMenuControl* menu) const { return Popup->GetSubMenuControl() != menu; }
  TdxBarSubMenuControl* Open(int x, int y, bool byMouse = true) {
    Popup->SetNonModalDropDown(true);
    Popup->PopupEx(x, y, 0, 0, byMouse, nullptr);
    Popup->SetNonModalDropDown(false);
    return Popup->GetSubMenuControl();
  }
};
} // namespace

TEST(MenuAnimation, StepsKeepTheAspectAndEndAtTheFullSize) {
  // 160 wide and taller than wide unfolds in 20 steps of 8; 340 high slides in 20 of 17.
  EXPECT_EQ(dxBarAnimationStepCount(maUnfold, 160, 300), 20);
  EXPECT_EQ(dxBarAnimationStepCount(maSlide, 200, 340), 20);
  EXPECT_EQ(dxBarAnimationStepCount(maUnfold, 300, 100), 12);
  EXPECT_EQ(dxBarAnimationStepCount(maUnfold, 5, 5), 0);  // smaller than a step: shown at once
  SIZE s = dxBarAnimationStepSize(maUnfold, 160, 300, 3);
  EXPECT_EQ(s.cx, 24);
  EXPECT_EQ(s.cy, 140 + 24);
  s = dxBarAnimationStepSize(maUnfold, 300, 100, 2);
  EXPECT_EQ(s.cx, 200 + 16);
  EXPECT_EQ(s.cy, 16);
  s = dxBarAnimationStepSize(maSlide, 200, 340, 20);
  EXPECT_EQ(s.cx, 200);
  EXPECT_EQ(s.cy, 340);
}

TEST(MenuAnimation, RandomPicksEachKind) {
  auto saved = dxBarAnimationRandom();
  struct TCase {
    int draw;
    TdxBarMenuAnimations kind;
  } cases[] = {{0, maUnfold}, {32, maUnfold}, {33, maSlide}, {65, maSlide}, {66, maFade}, {99, maFade}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.draw);
    dxBarAnimationRandom() = [&] { return c.draw; };
    EXPECT_EQ(dxBarChooseAnimation(maRandom), c.kind);
  }
  dxBarAnimationRandom() = saved;
  EXPECT_EQ(dxBarChooseAnimation(maSlide), maSlide);
}

TEST(MenuAnimation, AKeyStopsASlidingMenuAndShowsItWhole) {
  // Rows enough for a long slide, and a menu that still fits the 800x500
  // screen a GUI test of the same prefix may leave behind (a taller one is
  // cut to the work area and scrolls).
  TAnimated a(maSlide, 24);
  TdxBarSubMenuControl* menu = a.Open(40, 40);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->AnimationKind(), maSlide);
  EXPECT_TRUE(dxBarIsAnimating(menu));
  int width = menu->MenuSize().cx, height = menu->MenuSize().cy;
  SendMessageW(menu->Handle(), WM_KEYDOWN, VK_DOWN, 1);
  if (a.Lost(menu)) GTEST_SKIP() << "another program took the activation and closed the menu";
  EXPECT_FALSE(dxBarIsAnimating(menu));
  EXPECT_FALSE(dxBarAnimationPending(menu));
  EXPECT_FALSE(menu->AnimateOnShow);
  RECT r;
  GetWindowRect(menu->Handle(), &r);
  EXPECT_EQ(r.right - r.left, width);
  EXPECT_EQ(r.bottom - r.top, height);
  EXPECT_EQ(r.left, menu->Left());
  EXPECT_EQ(r.top, menu->Top());
  // The key was handled after the animation stopped.
  ASSERT_TRUE(menu->SelectedControl());
  EXPECT_EQ(menu->SelectedControl(), menu->ItemControls(0));
}

TEST(MenuAnimation, AnUnstoppedAnimationEndsByItselfAndIsJoined) {
  TAnimated a(maUnfold, 4);
  TdxBarSubMenuControl* menu = a.Open(40, 40);
  ASSERT_TRUE(dxBarAnimationPending(menu));
  // The worker shows the whole menu; its paint joins it.
  ASSERT_TRUE(PumpUntil([&] { return !dxBarAnimationPending(menu); }, 5000));
  if (a.Lost(menu)) GTEST_SKIP() << "another program took the activation and closed the menu";
  RECT r;
  GetWindowRect(menu->Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, menu->MenuSize().cy);
  EXPECT_FALSE(menu->AnimateOnShow);
}

TEST(MenuAnimation, AMenuAboveItsOpenerGrowsUpwardsWithItsBottomFixed) {
  TAnimated a(maSlide, 20);
  TRect work = dxBarGetWorkArea({40, 40});
  // A drop-down from a button at the bottom of the work area: no room below.
  a.Popup->SetNonModalDropDown(true);
  a.Popup->PopupEx(40, work.Bottom - 5, 0, 20, true, nullptr);
  a.Popup->SetNonModalDropDown(false);
  TdxBarSubMenuControl* menu = a.Popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->FlippedY());
  EXPECT_EQ(menu->Top() + menu->Height(), work.Bottom - 5 - 20);
  if (dxBarIsAnimating(menu)) {
    RECT r;
    GetWindowRect(menu->Handle(), &r);
    // Whatever step it is at, its bottom edge is the final one.
    if (r.bottom - r.top < menu->Height()) {
      EXPECT_EQ(r.bottom, menu->Top() + menu->Height());
    }
  }
  menu->Close();
  EXPECT_FALSE(dxBarAnimationPending(menu));
}

TEST(MenuAnimation, KeyboardOpeningsAndFadesStartNoWorker) {
  {
    TAnimated a(maSlide);
    TdxBarSubMenuControl* menu = a.Open(40, 40, false);
    EXPECT_FALSE(dxBarAnimationPending(menu));
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  }
  {
    TAnimated a(maFade);
    TdxBarSubMenuControl* menu = a.Open(40, 40);
    EXPECT_FALSE(dxBarAnimationPending(menu));
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  }
}

TEST(MenuAnimation, EachStepCopiesWithTheRarelyUsedPaletteOnScreensOfEightBitsOrLess) {
  struct TCase {
    const char* name;
    int bits;
    bool palette;
  } cases[] = {{"8 bits: the menu's palette while copying, the default one after", 8, true},
               {"4 bits: the same", 4, true},
               {"32 bits: no palette of the menu's", 32, false}};
  const auto stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFixedDisplay display(c.bits);
    TServiceOverride<TDisplayService> screen(display);
    std::mutex lock;
    std::vector<TdxBarAnimationStepDC> steps;
    dxBarAnimationStepObserver() = [&](const TdxBarAnimationStepDC& step) {
      std::lock_guard<std::mutex> guard(lock);
      steps.push_back(step);
    };
    TScopeExit unobserve([] { dxBarAnimationStepObserver() = nullptr; });
    TAnimated a(maSlide, 8);
    TdxBarSubMenuControl* menu = a.Open(40, 40);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(dxBarAnimationPending(menu));
    HPALETTE palette = menu->RarelyUsedPalette();
    EXPECT_EQ(palette != nullptr, c.palette);
    int count = dxBarAnimationStepCount(maSlide, menu->Width(), menu->Height());
    ASSERT_GT(count, 1);
    ASSERT_TRUE(PumpUntil([&] { return !dxBarAnimationPending(menu); }, 5000));
    if (a.Lost(menu)) GTEST_SKIP() << "another program took the activation and closed the menu";
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(static_cast<int>(steps.size()), count) << "every step ran";
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      EXPECT_EQ(steps[i].Step, static_cast<int>(i) + 1);
      EXPECT_EQ(steps[i].Copying, c.palette ? palette : stock);
      EXPECT_EQ(steps[i].Restored, stock);
    }
  }
}
