// How an editor draws inactive cells and its frame, and that painting,
// hosting and freeing editors leaves no window or GDI object behind.
#include "inplace/core/inplaceedit.h"

#include <gtest/gtest.h>

#include <memory>

#include "editortesting.h"
#include "inplace/container/containerhint.h"
#include "inplace/container/popupcontrol.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Draws a standalone editor into small blue pictures and counts or probes pixels, so unpainted
// places show as blue. The fixture builds a fresh form and editor for each test, and Drawn()
// passes the view data to DrawEdit for the border and shadow tests. Other tests check what
// DrawEdit leaves of a region, the height after layout passes and the window's own paint. The last
// test needs no fixture: it repeats a cycle of hosting, painting and freeing, then compares window
// and GDI object counts with those after the first cycle.
class EditPainting : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Edit = new TStandaloneEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(0, 0, 40, 20);
    Edit->SetColor(clWhite);
  }
  void TearDown() override { dxDefaultEditStyleController()->RestoreDefaults(); }

  // The editor's frame and content drawn on a blue picture of its size.
  std::unique_ptr<TBitmap> Drawn() {
    auto b = MakeBitmap(40, 20, clBlue);
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    Edit->DrawEdit(b->Canvas()->Handle(), nullptr, vd.get());
    return b;
  }
  TFormPtr<TForm> Form;
  TStandaloneEdit* Edit = nullptr;
};

// The counts follow from the 40 by 20 picture. The single frame lies one pixel in, 38 by 18: two
// rows of 38 and two columns of 16 between them give 108. The thick one adds the outermost ring, 2
// * 40 + 2 * 18 = 116, for 224 in all. The bottom edge alone gives 36, two fewer than a full row
// of 38.
TEST_F(EditPainting, SingleAndThickBordersFrameInTheBorderColour) {
  struct Case {
    const char* name;
    TdxEditBorderStyle style;
    TdxEditEdges edges;
    int framed;  // pixels of the border colour
  } cases[] = {
      {"single", xbsSingle, dxAllEditEdges, 2 * 38 + 2 * 16},
      {"thick", xbsThick, dxAllEditEdges, (2 * 40 + 2 * 18) + (2 * 38 + 2 * 16)},
      {"single, bottom edge only", xbsSingle, TdxEditEdges{edgBottom}, 36},
      {"none", xbsNone, dxAllEditEdges, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Style()->SetBorderStyle(c.style);
    Edit->Style()->SetBorderColor(clRed);
    Edit->Style()->SetEdges(c.edges);
    auto b = Drawn();
    EXPECT_EQ(CountPixels(*b, clRed), c.framed);
    EXPECT_EQ(b->Canvas()->Pixels(20, 10), clWhite) << "the content gets the editor's brush";
  }
}

TEST_F(EditPainting, TheShadowLiesRightAndBelowTheBorder) {
  Edit->Style()->SetShadow(true);
  Edit->Style()->SetBorderStyle(xbsSingle);
  auto b = Drawn();
  const TColor shadow = ColorToRGB(clBtnShadow);
  // The border rectangle is (1, 1, 37, 17); the shadow is it moved by 2.
  EXPECT_EQ(b->Canvas()->Pixels(38, 18), shadow);
  // Moving (1, 1, 37, 17) by 2 gives (3, 3, 39, 19). Right and bottom are exclusive, so (38, 18)
  // is its last pixel, while column 3 and row 3 are its first.
  EXPECT_EQ(b->Canvas()->Pixels(38, 3), shadow);
  EXPECT_EQ(b->Canvas()->Pixels(38, 2), clBlue) << "the shadow starts its own size down";
  EXPECT_EQ(b->Canvas()->Pixels(3, 18), shadow);
  EXPECT_EQ(b->Canvas()->Pixels(2, 18), clBlue) << "and its own size right";
}

TEST_F(EditPainting, DrawEditTakesThePaintedAreaOutOfTheRegion) {
  struct Case {
    const char* name;
    bool shadow;
    TdxEditBorderStyle style;
  } cases[] = {{"3D, no region of its own", false, xbs3D}, {"shadowed", true, xbs3D}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Style()->SetShadow(c.shadow);
    Edit->Style()->SetBorderStyle(c.style);
    HRGN region = CreateRectRgn(0, 0, 40, 20);
    auto b = MakeBitmap(40, 20, clBlue);
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    Edit->DrawEdit(b->Canvas()->Handle(), region, vd.get());
    EXPECT_FALSE(PtInRegion(region, 10, 10)) << "the content is painted";
    // Without a shadow the painted area takes in (39, 0), so the point leaves the region. With
    // one, the border ends short of the right edge and the shadow starts lower, so the corner
    // stays in.
    EXPECT_EQ(PtInRegion(region, 39, 0) != FALSE, c.shadow) << "the corner beside the shadow stays to paint";
    DeleteObject(region);
  }
}

TEST_F(EditPainting, TheAutoSizedHeightFollowsTheFont) {
  Form->Show();
  PumpMessages();
  Edit->LayoutChanged();
  const int small = Edit->Height();
  Edit->Font()->SetSize(24);
  PumpMessages();
  EXPECT_GT(Edit->Height(), small);
  Edit->SetAutoSize(false);
  Edit->SetHeight(70);
  Edit->LayoutChanged();
  EXPECT_EQ(Edit->Height(), 70) << "not auto-sized: the height stays";
}

TEST_F(EditPainting, AnEditorWithoutAnEditWindowDrawsItsContentInItsOwnPaint) {
  Form->Show();
  PumpMessages();
  const TRect client = Edit->GetClientRect();
  // An empty client area would make both sides of the pixel count below 0 and prove nothing.
  ASSERT_GT(client.Width(), 0);
  auto b = MakeBitmap(client.Width(), client.Height(), clBlue);
  // The window's paint, as the system asks for it, into a picture.
  Edit->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(b->Canvas()->Handle()));
  EXPECT_EQ(CountPixels(*b, clWhite), client.Width() * client.Height()) << "filled with the editor's colour";
}

TEST(EditLeaks, HostingPaintingAndFreeingLeavesNothingBehind) {
  auto form = MakeForm<TForm>();
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  PumpMessages();
  auto cycle = [&] {
    auto* container = new TTestContainer(form.get());
    container->SetParent(form.get());
    container->SetBounds(0, 0, 200, 150);
    auto* edit = new TTestEdit(container);
    edit->SetParent(container);
    edit->Style()->SetShadow(true);
    edit->ShowEdit(Rect(10, 10, 100, 30));
    auto picture = RenderControl(form.get());
    edit->HideEdit();
    auto* popup = new TdxInplacePopupControl(form.get());
    popup->SetIsPopup(true);
    popup->SetOwnerEdit(edit);
    popup->SetShadow(true);
    popup->SetPopupBorder(pbFrame3D);
    popup->SetBounds(20, 20, 80, 60);
    popup->ShowPopup();
    PumpMessages();
    popup->ClosePopup(false);
    // Destroyed when the lambda returns, after the popup and the container but still before the
    // counts are read.
    TdxContainerHintWindow hint(nullptr);
    hint.ActivateHint(Point(5, 5), "hint", form->Font());
    PumpMessages();
    // The popup was given edit as its owner edit, so it goes first; edit has no delete of its own
    // because it was created with container as owner.
    delete popup;
    delete container;
    PumpMessages();
  };
  cycle();  // first use makes what lives for the program
  // Taken after one full cycle, so a leak of one object per cycle would show as a difference of 5.
  const int windows = ThreadWindowCount(), gdi = GdiObjectCount();
  for (int i = 0; i < 5; ++i) cycle();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_EQ(GdiObjectCount(), gdi);
}

} // namespace
