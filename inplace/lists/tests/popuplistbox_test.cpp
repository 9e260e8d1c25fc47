// The popup list boxes: a top-level window that never activates, its frame
// and shadow, hot tracking, item heights, the image items; and the list
// editors hosted, dropped down, painted and freed without leaving anything
// behind.
#include "inplace/lists/popuplistbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "inplace/lists/imageedit.h"
#include "inplace/lists/mruedit.h"
#include "listfixture.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"

using namespace tarnel::inplace;

namespace {

// Checks the popup list windows against the real window system: styles, owner, frame insets and
// row heights are read back through Windows calls and compared with fixed numbers or measured
// text. The fixture puts an image list box with four items on a visible form, and tests that need
// it on screen call Show themselves. The last test stands apart from the fixture: it runs three
// kinds of list editor through a full life in a container and compares window and GDI object
// counts before and after.
class PopupListBox : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 300, 200);
    Form->Show();
    PumpMessages();
    List = new TdxPopupImageListBox(Form.get());
    List->SetBounds(60, 60, 120, 100);
    for (const char* s : {"one", "two", "three", "four"}) List->Items()->Add(s);
  }
  void Show() {
    // The window is shown without being activated, so that a later change of the active window can
    // be put down to the click under test.
    SetWindowPos(List->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TdxPopupImageListBox* List = nullptr;
};

TEST_F(PopupListBox, ItIsATopLevelToolWindowThatNeverActivates) {
  HWND list = List->Handle();
  const LONG style = GetWindowLongW(list, GWL_STYLE);
  EXPECT_EQ(GetWindowLongW(list, GWL_EXSTYLE) & ~WS_EX_LEFT, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CHILD | WS_BORDER));
  EXPECT_EQ(GetClassLongW(list, GCL_STYLE), static_cast<DWORD>(CS_SAVEBITS));
  // As an owned window the list stays above the form and is destroyed together with it.
  EXPECT_EQ(GetWindow(list, GW_OWNER), Form->Handle());
  Show();
  HWND active = GetActiveWindow();
  MouseClick(List, TPoint{10, 5});
  EXPECT_EQ(GetActiveWindow(), active) << "a click leaves the activation where it was";
  EXPECT_NE(GetFocus(), list);
  EXPECT_EQ(List->ItemIndex(), 0);
}

TEST_F(PopupListBox, TheFrameAndShadowSitOutsideTheClientArea) {
  struct Case {
    const char* name;
    TdxPopupBorder border;
    bool shadow;
    int left, right;  // client inset on each side
  } cases[] = {
      {"single", pbSingle, false, 1, 1},  {"3-D frame", pbFrame3D, false, 4, 4},
      {"flat", pbFlat, false, 2, 2},      {"flat with a shadow", pbFlat, true, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List->SetPopupBorderStyle(c.border);
    List->SetShadow(c.shadow);
    // The border and shadow are set before the window is needed, so the insets are measured on a
    // window that has both.
    List->HandleNeeded();
    // No scroll bar takes a part of the width.
    ShowScrollBar(List->Handle(), SB_BOTH, FALSE);
    POINT origin{0, 0};
    ClientToScreen(List->Handle(), &origin);
    RECT window, client;
    GetWindowRect(List->Handle(), &window);
    GetClientRect(List->Handle(), &client);
    EXPECT_EQ(origin.x - window.left, c.left);
    EXPECT_EQ(origin.y - window.top, c.left);
    // What the client area and the left inset leave of the window's width is the right inset. Flat
    // with a shadow has 2 on the left and 4 on the right, so the client is 6 narrower than the
    // window.
    EXPECT_EQ(window.right - window.left - client.right - c.left, c.right);
    EXPECT_EQ(window.bottom - window.top - client.bottom - c.left, c.right);
  }
}

TEST_F(PopupListBox, TheItemUnderTheMouseIsSelectedWithHotTracking) {
  Show();
  struct Case {
    const char* name;
    bool hotTrack;
    int index;
  } cases[] = {{"hot tracking", true, 2}, {"without", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List->SetHotTrack(c.hotTrack);
    // Starting from item 0 lets a move over item 2 tell the two modes apart: the selection follows
    // to 2 or stays at 0.
    List->SetItemIndex(0);
    const TRect item = List->ItemRect(2);
    MouseMove(List, TPoint{5, (item.Top + item.Bottom) / 2});
    EXPECT_EQ(List->ItemIndex(), c.index);
  }
}

TEST_F(PopupListBox, ItemsAreAsHighAsTheirTextAndImages) {
  List->HandleNeeded();
  TCanvas* canvas = List->Canvas();
  canvas->Font()->Assign(List->Font());
  const int text = canvas->TextHeight("Wg");
  struct Case {
    const char* name;
    int imageSize;  // 0: none
    int height;
  } cases[] = {
      {"no images: the text plus 5", 0, text + 5},
      {"small images: still the text", 4, std::max(text + 5, 6)},
      {"tall images: the images plus 2", 40, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TCustomImageList> images;
    if (c.imageSize) images = std::make_unique<TCustomImageList>(nullptr, c.imageSize, c.imageSize);
    List->SetImages(images.get());
    // An item is added after the images are set, and its row is the one measured, so a height kept
    // from the previous case would be noticed. For images of 40 the row is 40 + 2 = 42.
    List->Items()->Add("added");
    EXPECT_EQ(List->RealItemHeight(), c.height);
    EXPECT_EQ(List->ItemRect(List->Count() - 1).Height(), c.height);
    // The images are taken out while they still exist; the unique_ptr frees them at the end of the
    // round.
    List->SetImages(nullptr);
  }
  auto* plain = new TCustomdxPopupPickListBox(Form.get());
  plain->Items()->Add("x");
  plain->HandleNeeded();
  EXPECT_EQ(plain->RealItemHeight(), text) << "a plain list: the text alone";
}

TEST_F(PopupListBox, AFreedImageListLeavesTheList) {
  auto images = std::make_unique<TCustomImageList>(nullptr, 8, 8);
  List->SetImages(images.get());
  // Freeing the image list must clear the list box's reference, or its next painting would use a
  // dead object.
  images.reset();
  EXPECT_EQ(List->Images(), nullptr);
}

TEST(ListEditorLeaks, HostingDroppingDownPaintingAndFreeingLeavesNothingBehind) {
  auto form = MakeForm<TForm>();
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  PumpMessages();
  auto values = MakeList({"a", "b", "c"});
  using TMake = std::function<TdxInplaceDropDownEdit*(TComponent*)>;
  const std::vector<TMake> editors = {
      [&](TComponent* o) {
        auto* e = new TdxInplaceImageEdit(o);
        e->SetValues(values.get());
        e->SetDescriptions(values.get());
        return e;
      },
      [&](TComponent* o) {
        auto* e = new TdxInplacePickEdit(o);
        e->SetItems(values.get());
        return e;
      },
      [&](TComponent* o) {
        auto* e = new TdxInplaceMRUEdit(o);
        e->SetItems(values.get());
        return e;
      },
  };
  auto cycle = [&] {
    for (const TMake& make : editors) {
      auto* container = new TOpenContainer(form.get());
      container->SetParent(form.get());
      container->SetBounds(0, 0, 200, 150);
      TdxInplaceDropDownEdit* edit = make(container);
      edit->SetParent(container);
      edit->Style()->SetShadow(true);
      edit->ShowEdit(Rect(10, 10, 150, 40));
      edit->DropDown();
      EXPECT_TRUE(edit->ListVisible());
      // Painting happens while the editor is in place and its list is open, so GDI objects made
      // for drawing count in the comparison too.
      auto picture = RenderControl(form.get());
      edit->HideEdit();
      PumpMessages();
      // The editor was created with the container as owner, so this frees both. Pumping messages
      // before and after lets pending ones be handled before the next round or the count.
      delete container;
      PumpMessages();
    }
  };
  cycle();  // first use makes what lives for the program
  const int windows = ThreadWindowCount(), gdi = GdiObjectCount();
  // Several rounds make a leak add up: one window lost by each of the three editors would leave
  // nine more than before.
  for (int i = 0; i < 3; ++i) cycle();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_EQ(GdiObjectCount(), gdi);
}

} // namespace
