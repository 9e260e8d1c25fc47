// The container's answers, its wheel scrolling and flat scroll bars.
#include "inplace/container/container.h"

#include <gtest/gtest.h>

#include <memory>

#include "inplace/core/inplaceedit.h"
#include "inplace/styles/editstyle.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Counts the line scrolls the wheel makes.
class TScrollingContainer : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  void WndProc(TMessage& m) override {
    // Any vertical scroll code other than SB_LINEUP counts as a down step. The message still goes
    // on to the container, so its own handling stays in play.
    if (m.Msg == WM_VSCROLL) (LOWORD(m.WParam) == SB_LINEUP ? Ups : Downs)++;
    TCustomdxContainer::WndProc(m);
  }
  int Ups = 0;
  int Downs = 0;
};

// Asks a container that overrides none of these questions, so the answers are the base class's
// own.
TEST(Container, AnswersEveryQuestionConservatively) {
  auto form = MakeForm<TForm>();
  // The form owns the container and frees it, hence the plain new.
  auto* c = new TScrollingContainer(form.get());
  c->SetParent(form.get());
  EXPECT_FALSE(c->CanEditModify());
  EXPECT_FALSE(c->CanEditAcceptChar(L'a'));
  EXPECT_FALSE(c->IsEditReadOnly());
  EXPECT_FALSE(c->IsFocusRectHidden());
  EXPECT_FALSE(c->IsEditOutdated());
  EXPECT_FALSE(c->WantEditDblClick());
  EXPECT_FALSE(c->CanShowEditButtons());
  EXPECT_FALSE(c->WantEditTabs());
  EXPECT_EQ(c->GetEditPopupBorder(xbsSingle), pbFrame3D);
  EXPECT_EQ(c->GetEditFont(), c->Font());
  // A colour set on the container must come back as its editors' colour.
  c->SetColor(clAqua);
  EXPECT_EQ(c->GetEditColor(), clAqua);
  c->BeginInitEdit();
  EXPECT_TRUE(c->EditInitialising());
  c->EndInitEdit();
  EXPECT_FALSE(c->EditInitialising());

  uint16_t seen = 0;
  c->OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState) {
    EXPECT_EQ(sender, c);
    seen = key;
  };
  uint16_t key = VK_F4;
  // The key goes in as an editor would pass it and must come out at the container's event, with
  // the container as sender.
  c->EditKeyDown(key, {});
  EXPECT_EQ(seen, VK_F4) << "the container's own OnKeyDown";
}

TEST(Container, GivesItsEditorsAStyleLinkedToTheDefaultController) {
  auto form = MakeForm<TForm>();
  auto* c = new TScrollingContainer(form.get());
  auto* edit = new TdxInplaceEdit(c);
  // Counted before the first Style() call, since that call makes the style and links it.
  const int links = dxDefaultEditStyleController()->LinkCount();
  TdxEditStyle* style = edit->Style();
  EXPECT_EQ(style->Edit(), edit);
  EXPECT_EQ(dxDefaultEditStyleController()->LinkCount(), links + 1);
  // Freeing the editor frees its style, which must take its link along; the count returns to where
  // it began.
  delete edit;
  EXPECT_EQ(dxDefaultEditStyleController()->LinkCount(), links);
}

TEST(Container, TheWheelScrollsByTheSystemsLines) {
  auto form = MakeForm<TForm>();
  auto* c = new TScrollingContainer(form.get());
  c->SetParent(form.get());
  c->SetBounds(0, 0, 100, 100);
  form->Show();
  PumpMessages();
  // Read from the system setting, not fixed at 3, so the test holds on machines set up
  // differently.
  const int lines = Mouse->WheelScrollLines();
  // The wheel's turn sits in the high word; one positive notch scrolls up, one negative notch
  // down.
  SendMessageW(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(c->Ups, lines);
  SendMessageW(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(c->Downs, lines);
}

TEST(Container, FlatScrollInfoRoundTrips) {
  auto form = MakeForm<TForm>();
  auto* c = new TScrollingContainer(form.get());
  c->SetParent(form.get());
  c->SetBounds(0, 0, 100, 100);
  form->Show();
  PumpMessages();
  // The fields after the mask are minimum 0, maximum 200, page 20 and position 35. The highest
  // position a page of 20 allows is 181, so 35 is not clamped.
  SCROLLINFO in{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS | SIF_PAGE, 0, 200, 20, 35, 0};
  c->SetFlatScrollInfo(SB_VERT, in, true);
  SCROLLINFO out{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS | SIF_PAGE};
  c->GetFlatScrollInfo(SB_VERT, out);
  EXPECT_EQ(out.nMax, 200);
  EXPECT_EQ(out.nPage, 20u);
  EXPECT_EQ(out.nPos, 35);
}

} // namespace
