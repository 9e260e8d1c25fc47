// Status bars with every panel style read from a form resource, in the
// standard, flat, Office11 and themed painters; written back unchanged;
// made and freed many times without leaking windows, GDI objects or
// threads. With STATUSBAR_SHOW_SECONDS set the form stays on screen that
// long, to be looked at. A test program moves itself to a desktop of its
// own unless it starts on one named "tarnel-test-...", so for a picture
// start it with explorer /desktop=tarnel-test-shot,800x300,x11 under a
// virtual display (tools/screenshot.sh names its desktop otherwise).
#include <gtest/gtest.h>

#include <cstdlib>

#include "bars/statusbar/statusbar.h"
#include "bars/statusbar/statusbarkeyboardstate.h"
#include "bars/statusbar/statusbarpanelstyles.h"
#include "platform/classes/filer.h"
#include "platform/classes/threads.h"
#include "platform/controls/forms.h"
#include "platform/controls/label.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <tlhelp32.h>

using namespace tarnel::bars;

namespace {

class TStatusBarTestForm : public TForm {
  DECLARE_CLASS(TStatusBarTestForm, TForm)
public:
  using TForm::TForm;
};
IMPLEMENT_CLASS(TStatusBarTestForm)

const char* const BarNames[] = {"StandardBar", "FlatBar", "Office11Bar", "ThemedBar"};

TFormPtr<TStatusBarTestForm> MakeTestForm() {
  RegisterClasses({&TStatusBarTestForm::StaticClass(), &TLabel::StaticClass()});
  return MakeForm<TStatusBarTestForm>();
}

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

} // namespace

TEST(StatusBarForm, ReadsEveryPanelStyleFromTheResource) {
  auto form = MakeTestForm();
  const TClass expected[] = {&TdxStatusBarTextPanelStyle::StaticClass(),
                             &TdxStatusBarStateIndicatorPanelStyle::StaticClass(),
                             &TdxStatusBarContainerPanelStyle::StaticClass(),
                             &TdxStatusBarTextPanelStyle::StaticClass(),
                             &TdxStatusBarKeyboardStatePanelStyle::StaticClass(),
                             nullptr};
  for (const char* name : BarNames) {
    SCOPED_TRACE(name);
    auto* bar = dynamic_cast<TdxStatusBar*>(form->FindComponent(name));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Panels()->Count(), 6);
    for (int i = 0; i < 6; ++i) {
      TdxStatusBarPanel* panel = bar->Panels()->Items(i);
      EXPECT_EQ(panel->PanelStyle() ? panel->PanelStyle()->ClassType() : nullptr, expected[i]) << i;
    }
    auto* text = static_cast<TdxStatusBarTextPanelStyle*>(bar->Panels()->Items(0)->PanelStyle());
    EXPECT_TRUE(text->AutoHint());
    EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Готово до обгортання");
    auto* lamps = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(bar->Panels()->Items(1)->PanelStyle());
    ASSERT_EQ(lamps->Indicators()->Count(), 3);
    EXPECT_EQ(lamps->Indicators()->Items(2)->IndicatorType(), sitRed);
    EXPECT_EQ(bar->Panels()->Items(1)->GetWidth(), 4 + 3 * 21 + 2);
    auto* container = static_cast<TdxStatusBarContainerPanelStyle*>(bar->Panels()->Items(2)->PanelStyle());
    ASSERT_NE(container->Container(), nullptr);
    EXPECT_EQ(container->Container()->Name(), std::string(name) + "Container2");
    auto* keys = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(bar->Panels()->Items(4)->PanelStyle());
    EXPECT_EQ(keys->KeyboardStates(), (TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksInsert}));
    EXPECT_EQ(bar->Panels()->Items(3)->Bevel(), dxpbRaised);
  }
}

TEST(StatusBarForm, WritesBackWhatItRead) {
  auto form = MakeTestForm();
  std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("PanelStyleClassName = 'TdxStatusBarKeyboardStatePanelStyle'"), std::string::npos);
  auto copy = TFormPtr<TStatusBarTestForm>(new TStatusBarTestForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto body = [](const std::string& t) { return t.substr(t.find('\n')); };
  EXPECT_EQ(body(WriteComponentText(copy.get())), body(text));
}

TEST(StatusBarForm, ShowsEveryPainter) {
  auto form = MakeTestForm();
  form->Show();
  PumpMessages();
  auto picture = RenderControl(form.get());
  // Each bar paints its whole strip: no pixel keeps the form's background
  // in the bars' rows apart from what the painters draw in the bar colour.
  auto* office = static_cast<TdxStatusBar*>(form->FindComponent("Office11Bar"));
  TRect officeRect = office->BoundsRect();
  EXPECT_FALSE(AreaHasColor(*picture, officeRect, ColorToRGB(clBtnFace)));
  SaveForLooking(*picture, "statusbarform");
  if (const char* seconds = std::getenv("STATUSBAR_SHOW_SECONDS")) {
    DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(seconds) * 1000);
    while (GetTickCount() < end) {
      PumpMessages();
      CheckSynchronize(20);
    }
  }
}

TEST(StatusBarForm, MakingAndFreeingLeaksNothing) {
  auto rounds = [](int count) {
    for (int i = 0; i < count; ++i) {
      auto form = MakeTestForm();
      if (i % 25 == 0) {
        form->Show();
        PumpMessages();
      }
    }
    PumpMessages();
  };
  // The first round loads what stays loaded (resources, fonts, theme data).
  MakeTestForm().reset();
  int windows = ThreadWindowCount();
  int threads = ThreadCount();
  // Device contexts the system hands out and takes back at its own pace
  // make single GDI counts wobble under load; a leak shows as growth from
  // one batch of rounds to the next.
  rounds(50);
  int gdi = GdiObjectCount();
  rounds(100);
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_LE(GdiObjectCount(), gdi + 2);
  EXPECT_EQ(ThreadCount(), threads);
}

TEST(StatusBarForm, BrokenPanelStreamsRaiseClearErrors) {
  RegisterClasses({&TStatusBarTestForm::StaticClass()});
  struct TCase {
    const char* name;
    const char* panel;
    const char* message;
  };
  const TCase cases[] = {
      {"a value for a panel without style", "PanelStyle.AutoHint = True", "PanelStyle"},
      {"a property the style lacks",
       "PanelStyleClassName = 'TdxStatusBarTextPanelStyle'\n        PanelStyle.Spacing = 4", "Spacing"},
      {"an unknown indicator colour",
       "PanelStyleClassName = 'TdxStatusBarStateIndicatorPanelStyle'\n"
       "        PanelStyle.Indicators = <\n          item\n            IndicatorType = sitOrange\n          end>",
       "sitOrange"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = std::string("object F: TStatusBarTestForm\n  object B: TdxStatusBar\n    Panels = <\n      item\n        ") +
                       c.panel + "\n      end>\n  end\nend\n";
    auto form = TFormPtr<TStatusBarTestForm>(new TStatusBarTestForm(nullptr, TCreateNew{}));
    try {
      ReadComponentText(text, form.get());
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}
