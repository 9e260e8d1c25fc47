// The in-place radio group: items laid out column by column, the chosen
// item's radio checked, the size a grid asks of it.
#include "editors_ext/radiogroup/radiogroupview.h"

#include <gtest/gtest.h>

#include <memory>

#include "editors/styles/editstyle.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "editors_ext/radiogroup/radioimages.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

class RadioGroupViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* caption : {"One", "Two", "Three", "Four", "Five"})
      Properties.Items()->Add()->SetCaption(caption);
    Properties.SetColumns(2);
  }
  std::unique_ptr<TcxCustomEditViewData> ViewData(bool inplace) {
    return std::unique_ptr<TcxCustomEditViewData>(Properties.CreateViewData(&Style, inplace));
  }
  TcxRadioGroupProperties Properties{nullptr};
  TcxEditStyle Style{nullptr};
};

// Five items in two columns: three rows; the columns split the width, the
// rows the height, the second column starting with the fourth item.
TEST_F(RadioGroupViewTest, InplaceItemsFillColumnsInTurn) {
  std::unique_ptr<TcxCustomEditViewData> data = ViewData(true);
  TcxCustomRadioGroupViewInfo view;
  data->Calculate(nullptr, {0, 0, 206, 60}, false, &view, {}, 0, {-1, -1});
  ASSERT_EQ(view.ButtonCount(), 5);
  // (206 + 4 - 6) / 2 = 102 wide, 60 / 3 = 20 high, from 0 - 5 + 6 = 1.
  struct Case {
    const char* name;
    int index;
    TRect bounds;
  };
  const Case cases[] = {
      {"first", 0, {1, 0, 103, 20}},
      {"third, bottom of the first column", 2, {1, 40, 103, 60}},
      {"fourth, top of the second column", 3, {103, 0, 205, 20}},
      {"fifth", 4, {103, 20, 205, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* item = static_cast<TcxGroupBoxButtonViewInfo*>(view.Button(c.index));
    EXPECT_EQ(item->Bounds, c.bounds);
    EXPECT_EQ(item->Caption, Properties.Items()->Items(c.index)->Caption());
  }
}

// The item style follows the look in place: flat, 3-D or ultra-flat.
TEST_F(RadioGroupViewTest, InplaceItemStyleFollowsTheLook) {
  const std::pair<TcxLookAndFeelKind, TcxEditButtonStyle> cases[] = {
      {lfFlat, btsFlat}, {lfStandard, bts3D}, {lfUltraFlat, btsUltraFlat}};
  for (auto [kind, style] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    Style.LookAndFeel()->SetKind(kind);
    std::unique_ptr<TcxCustomEditViewData> data = ViewData(true);
    TcxCustomRadioGroupViewInfo view;
    data->Calculate(nullptr, {0, 0, 206, 60}, false, &view, {}, 0, {-1, -1});
    EXPECT_EQ(view.Button(1)->Style, style);
  }
}

// Painted: the chosen item's radio carries the dot, the others do not.
TEST_F(RadioGroupViewTest, InplacePaintChecksTheChosenItem) {
  Properties.Items()->Items(3)->SetValue(Variant(4));
  std::unique_ptr<TcxCustomEditViewData> data = ViewData(true);
  auto bitmap = MakeBitmap(206, 60, clFuchsia);
  TcxCanvas canvas(bitmap->Canvas());
  TcxCustomRadioGroupViewInfo view;
  data->EditValueToDrawValue(&canvas, Variant(4), &view);
  EXPECT_EQ(view.ItemIndex, 3);
  data->Calculate(&canvas, {0, 0, 206, 60}, false, &view, {}, 0, {-1, -1});
  view.Paint(&canvas);
  EXPECT_EQ(CountPixels(*bitmap, clFuchsia), 0) << "every item is filled";
  TcxRadioImageList* images = cxRadioImageList();
  ASSERT_NE(images, nullptr);
  const TSize image = images->ImageSize();
  auto dotPixels = [&](int index) {
    const TRect& r = view.Button(index)->Bounds;
    int y = r.Top + (r.Height() - image.cy) / 2;
    int count = 0;
    for (int dy = image.cy / 3; dy < image.cy * 2 / 3; ++dy)
      for (int dx = image.cx / 3; dx < image.cx * 2 / 3; ++dx)
        if (ColorToRGB(bitmap->Canvas()->Pixels(r.Left + dx, y + dy)) == ColorToRGB(clBtnText)) ++count;
    return count;
  };
  EXPECT_GT(dotPixels(3), 0);
  EXPECT_EQ(dotPixels(0), 0);
}

// Without a width a grid gets room for the widest caption in each column;
// rows are one text line each.
TEST_F(RadioGroupViewTest, InplaceSizeFitsTheCaptions) {
  std::unique_ptr<TcxCustomEditViewData> data = ViewData(true);
  auto bitmap = MakeBitmap(10, 10, clWhite);
  TcxCanvas canvas(bitmap->Canvas());
  TSize size{0, 0}, minContent{0, 0};
  TcxEditSizeProperties sizeProperties;
  data->GetConstantPartSize(&canvas, sizeProperties, minContent, nullptr, size);
  TcxRadioImageList* images = cxRadioImageList();
  ASSERT_NE(images, nullptr);
  int widest = canvas.TextWidth("Three");
  EXPECT_EQ(size.cx, 2 * (7 + widest + images->ImageSize().cx) - 5 + 6);
  EXPECT_EQ(size.cy % 3, 0) << "three rows of one height";
  EXPECT_GT(size.cy, 0);
}

} // namespace
