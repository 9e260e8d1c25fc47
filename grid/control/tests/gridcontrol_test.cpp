// The grid control's focus: the grid counts as focused while the focus is on
// it or on the site of one of its views, and only then.
#include <gtest/gtest.h>

#include <functional>

#include "grid/control/gridlevel.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/control/cxcontrol.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

TEST(GridControlFocus, FocusedWhileTheGridOrAViewsSiteHoldsTheFocus) {
  TFormPtr<TForm> form = MakeForm<TForm>();
  form->SetBounds(50, 50, 400, 200);
  auto* grid = new TRecordingGridControl(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, 200, 120);
  auto* view = new TTestGridView(static_cast<TcxControl*>(grid));
  auto* level = new TcxGridLevel(form.get());
  grid->RootLevel()->AddItem(level);
  level->SetGridView(view);
  auto* other = new TcxControl(form.get());
  other->SetParent(form.get());
  other->SetBounds(250, 10, 40, 40);
  form->Show();
  PumpMessages();
  // The cases below call SetFocus with window handles, so the test stops here if showing the form
  // has not given the view's site a window.
  ASSERT_TRUE(view->GetSite()->HandleAllocated());

  // The cases run in order on one form, so each starts from the focus the one before left. The
  // third moves it from the view's site to a control outside the grid, and the fourth then takes
  // it from that control.
  const struct {
    const char* name;
    std::function<void()> focus;
    bool focused;
  } cases[] = {
      {"the grid itself", [&] { SetFocus(grid->Handle()); }, true},
      {"the view's site", [&] { SetFocus(view->GetSite()->Handle()); }, true},
      {"another control of the form", [&] { SetFocus(other->Handle()); }, false},
      {"no window of the thread", [] { SetFocus(nullptr); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.focus();
    // The queue is drained before the check, so that a focus change handled through a posted
    // message has reached the grid too.
    PumpMessages();
    EXPECT_EQ(grid->IsFocused(), c.focused);
  }
}

}  // namespace
