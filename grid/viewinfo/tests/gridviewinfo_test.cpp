// A view shown in a grid on a form: the parking of a focused hidden site.
#include <gtest/gtest.h>

#include "grid/control/gridlevel.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/uitesting.h"

namespace {

class GridOnForm : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Grid = new TRecordingGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 200, 120);
    View = new TTestGridView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    Level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(Level);
    Level->SetGridView(View);
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TTestGridView* View = nullptr;
  TcxGridLevel* Level = nullptr;
};

TEST_F(GridOnForm, FocusedSiteOfAHiddenViewIsParkedAndKeepsTheFocus) {
  TcxGridSite* site = View->GetSite();
  site->SetFocus();
  PumpMessages();
  ASSERT_TRUE(site->Focused());
  View->ViewInfo()->UpdateSite(false);
  EXPECT_EQ(site->Left(), cxGridParkedLeft);
  EXPECT_TRUE(site->IsParked());
  EXPECT_EQ(site->Parent(), Grid);
  EXPECT_TRUE(site->Focused());
  View->ViewInfo()->UpdateSite(true);
  EXPECT_FALSE(site->IsParked());

  // An unfocused site is simply taken off its parent.
  Grid->SetFocus();
  PumpMessages();
  View->ViewInfo()->UpdateSite(false);
  EXPECT_EQ(site->Parent(), nullptr);
}

} // namespace
