// The window of a form: each border style gives the window styles it
// stands for, the client size set before the window exists is the size
// of the window made, and changing the border style remakes the window
// keeping its children and caption.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {
class TWindowBox : public TCustomControl {
  DECLARE_CLASS(TWindowBox, TCustomControl)
public:
  using TCustomControl::TCustomControl;
};
} // namespace
IMPLEMENT_CLASS(TWindowBox)

TEST(FormWindow, BorderStylesGiveTheirWindowStylesAndKeepTheClientSize) {
  struct TCase {
    const char* name;
    TFormBorderStyle Border;
    TFormStyle Style;
    LONG_PTR Has;         // window style bits that must be set
    LONG_PTR HasNot;
    LONG_PTR ExHas;       // extended style bits that must be set
  };
  const TCase cases[] = {
      {"sizeable", bsSizeable, fsNormal, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       WS_CHILD, 0},
      {"single", bsSingle, fsNormal, WS_CAPTION | WS_BORDER | WS_SYSMENU, WS_THICKFRAME, 0},
      {"dialog", bsDialog, fsNormal, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX,
       WS_EX_DLGMODALFRAME},
      {"tool window", bsToolWindow, fsNormal, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MAXIMIZEBOX,
       WS_EX_TOOLWINDOW},
      {"sizeable tool window", bsSizeToolWin, fsNormal, WS_CAPTION | WS_THICKFRAME, WS_MINIMIZEBOX, WS_EX_TOOLWINDOW},
      {"no border", bsNone, fsNormal, WS_POPUP, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0},
      {"stay on top", bsSingle, fsStayOnTop, WS_CAPTION, 0, WS_EX_TOPMOST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = MakeForm<TForm>();
    form->SetBorderStyle(c.Border);
    form->SetFormStyle(c.Style);
    form->SetClientWidth(643);
    form->SetClientHeight(373);
    form->Show();
    PumpMessages();
    LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE);
    EXPECT_EQ(style & c.Has, c.Has);
    EXPECT_EQ(style & c.HasNot, 0);
    EXPECT_EQ(exStyle & c.ExHas, c.ExHas);
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 643);
    EXPECT_EQ(client.bottom, 373);
  }
}

TEST(FormWindow, ChangingTheBorderStyleRemakesTheWindowWithItsChildren) {
  auto form = MakeForm<TForm>();
  form->SetCaption("Перегляд функції..");
  auto* box = new TWindowBox(form.get());
  box->SetBounds(5, 5, 50, 50);
  box->SetParent(form.get());
  form->Show();
  PumpMessages();
  HWND before = form->Handle();
  int windows = ThreadWindowCount();
  form->SetBorderStyle(bsDialog);
  form->Show();
  PumpMessages();
  EXPECT_NE(form->Handle(), before);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_EQ(GetParent(box->Handle()), form->Handle());
  EXPECT_EQ(form->Caption(), "Перегляд функції..");
  EXPECT_EQ(ThreadWindowCount(), windows);
}
