// The owner form's messages as the call-window-procedure hook hands them to
// the manager: floating bars hide when another form or application takes
// the activation (unless the manager keeps them), when the form hides or
// is minimised, and come back with the form; they are moved back into the
// work area when it changes; a bar made visible waits for its form to show
// and be active; the application losing the activation clears the hot
// item.
#include <gtest/gtest.h>

#include <string>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/painters/bardrawing.h"
#include "bars/painters/barglyph.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/windows/barshadow.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {

// A shown form whose manager has one floating bar, and a second form of
// the program.
struct TFloatingForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TFormPtr<TForm> Other{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager;
  TdxBar* Bar;
  TFloatingForm() {
    Form->SetBounds(20, 20, 400, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Tools");
    Bar->SetFloatLeft(120);
    Bar->SetFloatTop(100);
    Bar->SetDockingStyle(dsNone);
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption("Go");
    Bar->ItemLinks()->Add(button);
    Bar->SetVisible(true);
    Other->SetBounds(500, 20, 200, 200);
    Other->Show();
    Form->Show();
    PumpMessages();
  }
  HWND BarWindow() const { return Bar->Control() ? Bar->Control()->Handle() : nullptr; }
  bool Showing() const { return BarWindow() && IsWindowVisible(BarWindow()); }
};

} // namespace

TEST(BarHooksFloating, OwnerMessagesHideAndShowTheFloatingBars) {
  enum class TOther { None, Form, Dialog, Child };
  struct TCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    TOther other;
    bool hideWhenInactive;
    bool showing;
  };
  const TCase cases[] = {
      {"another form activated", WM_ACTIVATE, WA_INACTIVE, TOther::Form, true, false},
      {"another application activated", WM_ACTIVATE, WA_INACTIVE, TOther::None, true, false},
      {"a dialog box of the program", WM_ACTIVATE, WA_INACTIVE, TOther::Dialog, true, true},
      {"a child window of the form", WM_ACTIVATE, WA_INACTIVE, TOther::Child, true, true},
      {"kept while inactive", WM_ACTIVATE, WA_INACTIVE, TOther::Form, false, true},
      {"application deactivated", WM_ACTIVATEAPP, 0, TOther::None, true, false},
      {"application deactivated, kept", WM_ACTIVATEAPP, 0, TOther::None, false, true},
      {"minimised", WM_SYSCOMMAND, SC_MINIMIZE, TOther::None, false, false},
      {"closed", WM_SYSCOMMAND, SC_CLOSE, TOther::None, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFloatingForm f;
    ASSERT_TRUE(f.Showing());
    f.Manager->SetHideFloatingBarsWhenInactive(c.hideWhenInactive);
    HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND other = nullptr;
    if (c.other == TOther::Form) other = f.Other->Handle();
    if (c.other == TOther::Dialog) other = dialog;
    if (c.other == TOther::Child) other = f.Manager->Bars()->DockControls(dsTop)->Handle();
    f.Manager->HandleOwnerMessage(c.message, c.wParam, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(f.Showing(), c.showing);
    EXPECT_TRUE(f.Bar->Visible()) << "the bar itself stays visible";
    // The form activated again brings them back.
    f.Manager->HandleOwnerMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(f.Showing());
    EXPECT_TRUE(f.Manager->OwnerActive());
    DestroyWindow(dialog);
  }
}

TEST(BarHooksFloating, TheHookHandsTheFormsRealMessagesToItsManager) {
  TFloatingForm f;
  SendMessageW(f.Form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(f.Other->Handle()));
  EXPECT_FALSE(f.Showing());
  EXPECT_FALSE(f.Manager->OwnerActive());
  SendMessageW(f.Form->Handle(), WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(f.Other->Handle()));
  EXPECT_TRUE(f.Showing());
  // Losing the activation to one of its own bar windows is no loss.
  SendMessageW(f.Form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(f.BarWindow()));
  EXPECT_TRUE(f.Showing());
  EXPECT_TRUE(f.Manager->OwnerActive());
  // A form being hidden takes its floating bars along, even when they are
  // kept while it is inactive.
  f.Manager->SetHideFloatingBarsWhenInactive(false);
  f.Form->Hide();
  EXPECT_FALSE(f.Showing());
  f.Form->Show();
  SendMessageW(f.Form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(f.Showing());
  // Minimised, activation shows nothing until the form is back.
  ShowWindow(f.Form->Handle(), SW_MINIMIZE);
  PumpMessages();
  f.Manager->HandleOwnerMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  f.Manager->HandleOwnerMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(f.Showing());
  ShowWindow(f.Form->Handle(), SW_RESTORE);
  f.Manager->HandleOwnerMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(f.Showing());
}

TEST(BarHooksFloating, ChangingTheSettingShowsOrHidesAtOnce) {
  TFloatingForm f;
  f.Manager->SetHideFloatingBarsWhenInactive(false);
  f.Manager->HandleOwnerMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(f.Other->Handle()));
  EXPECT_TRUE(f.Showing());
  f.Manager->SetHideFloatingBarsWhenInactive(true);
  EXPECT_FALSE(f.Showing()) << "the form is inactive";
  f.Manager->SetHideFloatingBarsWhenInactive(false);
  EXPECT_TRUE(f.Showing());
  // A hidden bar is not shown by the owner's activation.
  f.Bar->SetVisible(false);
  f.Manager->HandleOwnerMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(f.Bar->Control(), nullptr);
}

TEST(BarHooksFloating, AWorkAreaChangeBringsFloatingBarsBackOnScreen) {
  TFloatingForm f;
  RECT r{};
  GetWindowRect(f.Form->Handle(), &r);
  TRect area = dxBarGetWorkArea(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  // A second floating bar without a window: its float position moves.
  TdxBar* hidden = f.Manager->Bars()->Add();
  hidden->SetDockingStyle(dsNone);
  hidden->SetFloatClientWidth(60);
  hidden->SetFloatClientHeight(30);
  TRect margins = TdxBarControl::FloatingMarginsFor(f.Manager->GetPainterClass());
  int hiddenWidth = 60 + margins.Left + margins.Right, hiddenHeight = 30 + margins.Top + margins.Bottom;
  struct TCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    int dx, dy;  // how far the bar is pushed past the area's right and bottom edges
  };
  const TCase cases[] = {
      {"beyond the right edge after a display change", WM_DISPLAYCHANGE, 32, 40, 0},
      {"below the bottom after a work-area change", WM_WININICHANGE, SPI_SETWORKAREA, 0, 25},
      {"off both edges", WM_DISPLAYCHANGE, 32, 500, 500},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarControl* control = f.Bar->Control();
    int w = control->Width(), h = control->Height();
    SetWindowPos(control->Handle(), nullptr, area.Right - w + c.dx, area.Bottom - h + c.dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    hidden->SetFloatLeft(area.Right - hiddenWidth + c.dx);
    hidden->SetFloatTop(area.Bottom - hiddenHeight + c.dy);
    f.Manager->HandleOwnerMessage(c.message, c.wParam, 0);
    GetWindowRect(control->Handle(), &r);
    EXPECT_EQ(r.right, area.Right);
    EXPECT_EQ(r.bottom, area.Bottom);
    EXPECT_EQ(f.Bar->FloatLeft(), r.left);
    EXPECT_EQ(hidden->FloatLeft(), area.Right - hiddenWidth);
    EXPECT_EQ(hidden->FloatTop(), area.Bottom - hiddenHeight);
  }
  // Larger than the area: the top-left corner wins.
  hidden->SetFloatClientWidth(area.Width() + 100);
  hidden->SetFloatClientHeight(area.Height() + 100);
  hidden->SetFloatLeft(area.Left - 30);
  hidden->SetFloatTop(area.Top + 50);
  f.Manager->FitFloatingBarsToWorkArea();
  EXPECT_EQ(hidden->FloatLeft(), area.Left);
  EXPECT_EQ(hidden->FloatTop(), area.Top);
}

TEST(BarHooksFloating, LosingTheApplicationActivationClearsTheHotItem) {
  TFloatingForm f;
  TdxBarControl* bar = f.Bar->Control();
  ASSERT_TRUE(bar && bar->ItemControlCount() == 1);
  const TRect& r = bar->ItemControls(0)->Bounds();
  SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_EQ(bar->SelectedControl(), bar->ItemControls(0));
  ASSERT_EQ(f.Manager->SelectedItemControl(), bar->ItemControls(0));
  f.Manager->HandleOwnerMessage(WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(f.Manager->SelectedItemControl(), nullptr);
  EXPECT_EQ(bar->SelectedControl(), nullptr) << "the bar heard of the mouse leaving";
}

TEST(BarHooksFloating, ABarMadeVisibleShowsOnlyWhenItsFormMayShowIt) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  form->SetBounds(20, 20, 300, 200);
  auto* manager = new TdxBarManager(form.get());
  auto floatBar = [&](const char* caption) {
    TdxBar* bar = manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetFloatLeft(400);
    bar->SetFloatTop(100);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    return bar;
  };
  auto showing = [](TdxBar* bar) { return bar->Control() && IsWindowVisible(bar->Control()->Handle()); };
  // Before its form shows: nothing on the screen yet.
  TdxBar* early = floatBar("Early");
  ASSERT_NE(early->Control(), nullptr);
  EXPECT_FALSE(showing(early));
  form->Show();
  PumpMessages();
  SendMessageW(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(showing(early)) << "the form's activation shows it";
  // While another form is active, a bar made visible waits for the form.
  other->Show();
  PumpMessages();
  if (GetActiveWindow() != other->Handle()) GTEST_SKIP() << "the other form cannot become active here";
  TdxBar* late = floatBar("Late");
  EXPECT_FALSE(showing(late));
  manager->SetHideFloatingBarsWhenInactive(false);
  EXPECT_TRUE(showing(late)) << "kept while inactive: shown at once";
  EXPECT_TRUE(showing(floatBar("Kept")));
}

TEST(BarHooksFloating, AFloatingBarCastsAShadowThatFollowsItAndTheSystemColours) {
  TFloatingForm f;
  // Other programs on the desktop take the activation at any time.
  f.Manager->SetHideFloatingBarsWhenInactive(false);
  TdxBarControl* control = f.Bar->Control();
  ASSERT_TRUE(f.Showing());
  TdxBarShadow* shadow = dxBarWindowShadow(control);
  ASSERT_TRUE(shadow);
  EXPECT_TRUE(shadow->Visible());
  int s = TdxBarShadow::GetShadowSize();
  auto expectAlong = [&] {
    RECT w;
    GetWindowRect(control->Handle(), &w);
    // No opener: one part under the bar and one right of it.
    ASSERT_EQ(shadow->PartCount(), 2);
    const TRect& under = shadow->Parts(0)->Info().Bounds;
    EXPECT_EQ(under, (TRect{w.left + s, w.bottom, w.right + s, w.bottom + s}));
    const TRect& right = shadow->Parts(1)->Info().Bounds;
    EXPECT_EQ(right, (TRect{w.right, w.top + s, w.right + s, w.bottom}));
    EXPECT_TRUE(IsWindowVisible(shadow->Parts(0)->Handle()));
  };
  expectAlong();
  // Moved, the parts go with it; the system colours build them again.
  SetWindowPos(control->Handle(), nullptr, 150, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  expectAlong();
  // (A part hidden behind the shadow's back shows again once rebuilt.)
  ShowWindow(shadow->Parts(0)->Handle(), SW_HIDE);
  f.Manager->HandleOwnerMessage(WM_SYSCOLORCHANGE, 0, 0);
  expectAlong();
  // Hidden with the bar; the style that shadows menus only takes it away.
  ShowWindow(control->Handle(), SW_HIDE);
  EXPECT_FALSE(shadow->Visible());
  ShowWindow(control->Handle(), SW_SHOWNOACTIVATE);
  EXPECT_TRUE(shadow->Visible());
  f.Manager->SetStyle(bmsOffice11);
  PumpMessages();
  control = f.Bar->Control();
  ASSERT_TRUE(control);
  SetWindowPos(control->Handle(), nullptr, 160, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  TdxBarShadow* office = dxBarWindowShadow(control);
  EXPECT_TRUE(!office || !office->Visible());
  // The bar's window goes with its shadow.
  f.Manager->SetStyle(bmsFlat);
  PumpMessages();
  control = f.Bar->Control();
  ASSERT_TRUE(dxBarWindowShadow(control));
  f.Bar->SetVisible(false);
  EXPECT_EQ(dxBarWindowShadow(control), nullptr);
}

TEST(BarHooksFloating, OnA256ColourScreenTheShadowIsAnOpaqueStripOfButtonShadow) {
  dxBarSetScreenDepthForTesting(8);
  struct TRestore {
    ~TRestore() { dxBarSetScreenDepthForTesting(0); }
  } restore;
  TFloatingForm f;
  f.Manager->SetHideFloatingBarsWhenInactive(false);
  TdxBarControl* control = f.Bar->Control();
  TdxBarShadow* shadow = dxBarWindowShadow(control);
  ASSERT_TRUE(shadow);
  EXPECT_EQ(TdxBarShadow::GetShadowSize(), 2);
  ASSERT_EQ(shadow->PartCount(), 2);
  for (int i = 0; i < shadow->PartCount(); ++i) {
    SCOPED_TRACE(i);
    TdxBarShadowPart* part = shadow->Parts(i);
    const TRect& r = part->Info().Bounds;
    EXPECT_EQ(part->Info().Kind == 0 ? r.Height() : r.Width(), 2);
    ASSERT_TRUE(IsWindowVisible(part->Handle()));
    EXPECT_EQ(GetWindowLongW(part->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // What it paints: the button-shadow colour over all of it.
    auto bitmap = MakeBitmap(r.Width(), r.Height(), clWhite);
    SendMessageW(part->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()), PRF_CLIENT);
    EXPECT_EQ(CountPixels(*bitmap, ColorToRGB(clBtnShadow)), r.Width() * r.Height());
  }
}
