// A create, paint and free loop of every control of the library leaves no
// window, GDI object or tracking timer behind.
#include <gtest/gtest.h>

#include "lookandfeel/containers/container.h"
#include "lookandfeel/popups/custompopup.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/popups/innerlistbox.h"
#include "lookandfeel/control/mousetracking.h"
#include "lookandfeel/popups/popupwindow.h"
#include "platform/testing/graphicstesting.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {


void OneRound() {
  auto form = MakeForm<TForm>();
  form->SetBounds(30, 30, 320, 240);
  auto* bar = new TcxScrollBar(form.get());
  bar->SetParent(form.get());
  bar->SetBounds(0, 0, 150, 17);
  bar->SetScrollParams(0, 100, 10, 10);
  auto* control = new TcxControl(form.get());
  control->SetParent(form.get());
  control->SetBounds(0, 20, 100, 80);
  control->SetBorderStyle(cxcbSingle);
  auto* container = new TcxContainer(form.get());
  container->SetParent(form.get());
  container->SetBounds(0, 110, 120, 60);
  container->Style()->SetShadow(true);
  auto* list = new TcxCustomInnerListBox(form.get());
  list->SetContainer(container);
  list->SetParent(container);
  container->SetInnerListBox(list);
  for (int i = 0; i < 20; ++i) list->Items()->Add("Line");
  form->Show();
  PumpMessages();
  auto picture = RenderControl(form.get());
  MouseMove(container, {10, 10});  // starts mouse tracking
  auto* popup = new TcxCustomPopupWindow(container);
  popup->SetCaptureFocus(false);
  popup->SetBounds(0, 0, 60, 40);
  popup->OpenPopup();
  auto* plain = new TcxPopupWindow();
  plain->SetPopupBorderStyle(pfs3D);
  plain->Popup();
  PumpMessages();
  popup->Free();
  plain->Free();
  form.reset();
  PumpMessages();
}

} // namespace

TEST(LeaksTest, ControlsGiveEverythingBack) {
  for (int i = 0; i < 3; ++i) OneRound();  // caches, classes and images are made once
  int windows = ThreadWindowCount();
  // Device contexts the system hands out and takes back at its own pace
  // make single counts wobble; a leak shows as growth from one batch of
  // rounds to the next.
  for (int i = 0; i < 10; ++i) OneRound();
  int gdi = GdiObjectCount();
  ASSERT_GT(gdi, 0);
  for (int i = 0; i < 10; ++i) OneRound();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_LE(GdiObjectCount(), gdi);
  EXPECT_EQ(cxMouseTrackingCount(), 0);
  EXPECT_TRUE(cxOpenPopups().empty());
}
