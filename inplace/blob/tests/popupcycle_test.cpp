// Creating, showing, painting and freeing the popups and picture editors
// again and again leaves no window, GDI object or timer behind.
#include <gtest/gtest.h>

#include "inplace/blob/blobedit.h"
#include "inplace/blob/blobpopup.h"
#include "inplace/calculator/calcedit.h"
#include "inplace/calculator/calculator.h"
#include "inplace/calendar/calendar.h"
#include "inplace/editors/textedit.h"
#include "inplace/graphic/graphicedit.h"
#include "inplace/numeric/currencyedit.h"
#include "inplace/numeric/timeedit.h"
#include "platform/controls/forms.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Builds a form with the inplace editors, a calculator, a calendar and both kinds of blob popup,
// uses them and frees them, and checks that nothing is left. One cycle is a warm-up; the counts
// taken after it are the baseline for three more. Timers are under the test's control and must
// come down to zero. The cycle ends with the calendar's arrow still pressed, so the form is freed
// with a timer running.
TEST(PopupCycle, LeavesNoWindowOrGdiObjectOrTimer) {
  // Declared before the cycle, so it outlives every control and can still be asked for its counts
  // at the end.
  TManualTimers timers;
  auto cycle = [&timers] {
    auto form = MakeForm<TForm>();
    form->SetBounds(40, 40, 500, 400);
    auto* edit = new TdxInplaceTextEdit(form.get());
    edit->SetParent(form.get());
    auto* spin = new TdxInplaceSpinEdit(form.get());
    spin->SetParent(form.get());
    spin->SetBounds(0, 40, 100, 22);
    auto* time = new TdxInplaceTimeEdit(form.get());
    time->SetParent(form.get());
    time->SetBounds(0, 70, 100, 22);
    auto* currency = new TdxInplaceCurrencyEdit(form.get());
    currency->SetParent(form.get());
    currency->SetBounds(0, 100, 100, 22);
    auto* calculator = new TCustomdxCalculator(form.get());
    calculator->SetParent(form.get());
    calculator->SetBounds(120, 0, 210, 140);
    auto* calendar = new TdxGridDatePopup(form.get());
    calendar->SetParent(form.get());
    calendar->SetLeft(120);
    calendar->SetTop(150);
    auto* graphic = new TdxInplaceGraphicEdit(form.get());
    graphic->SetParent(form.get());
    graphic->SetBounds(340, 0, 140, 100);
    TBitmap bitmap;
    bitmap.SetSize(30, 20);
    graphic->Picture()->SetGraphic(&bitmap);
    graphic->PopupToolBar()->SetIsPopupMenu(false);
    form->Show();
    PumpMessages();
    graphic->ShowToolBar();
    // These popups are made and deleted by hand while their owner form is alive, for the memo and
    // the picture in turn.
    for (TdxBlobEditKind kind : {bekMemo, bekPict}) {
      auto* blob = new TCustomdxBlobPopup(form.get());
      blob->SetOwnerEdit(edit);
      blob->SetBlobEditKind(kind);
      blob->SetSizeable(true);
      blob->PlaceBlobPopup(edit->ClientToScreen(Point(0, edit->Height())), 200, 120);
      blob->ShowPopup();
      PumpMessages();
      blob->ClosePopup(false);
      // Deleting an owned component takes it off its owner's list, so the form does not free it
      // again.
      delete blob;
    }
    // The editors that own their popups, each dropped down once.
    auto* calcEdit = new TdxInplaceCalcEdit(form.get());
    calcEdit->SetParent(form.get());
    calcEdit->SetBounds(0, 130, 100, 22);
    calcEdit->DropDown();
    PumpMessages();
    // Calculator() is null until the first DropDown, so it can be used only after the call above.
    calcEdit->Calculator()->ClosePopup(false);
    for (TdxBlobEditKind kind : {bekMemo, bekPict}) {
      auto* blobEdit = new TdxInplaceBlobEdit(form.get());
      blobEdit->SetParent(form.get());
      blobEdit->SetBounds(0, 160, 100, 22);
      blobEdit->SetBlobEditKind(kind);
      blobEdit->DropDown();
      PumpMessages();
      blobEdit->Popup()->ClosePopup(false);
    }
    MouseDown(calendar, mbLeft, Point((calendar->MonthCaptionRect().Left + calendar->MonthCaptionRect().Right) / 2,
                                      calendar->MonthCaptionRect().Top + 2));
    MouseUp(calendar, mbLeft, Point(0, 0));
    // The calendar's arrow held down repeats on a timer while the form goes.
    const TRect next = calendar->NextArrowRect();
    MouseDown(calendar, mbLeft, Point((next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2));
    // Shows that a timer really was running; otherwise the zero at the end would prove nothing.
    EXPECT_GT(timers.WindowTimerCount(), 0);
    auto picture = RenderControl(form.get());
    // Frees the form and what it owns with the mouse button still down: no MouseUp comes first.
    form.reset();
    // Lets messages still waiting in the queue run before the windows are counted.
    PumpMessages();
  };
  cycle();  // first use makes what lives for the program
  const int windows = ThreadWindowCount(), gdi = GdiObjectCount();
  // Three rounds make a steady leak plain: one object lost in each shows as three over the
  // baseline.
  for (int i = 0; i < 3; ++i) cycle();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_EQ(GdiObjectCount(), gdi);
  // Timers are compared with zero, not with a baseline, since none may live on after the warm-up
  // either.
  EXPECT_EQ(timers.WindowTimerCount(), 0);
  EXPECT_EQ(timers.RunningCount(), 0);
}

} // namespace
