// The image combo's look: where the editor puts the image and the text,
// what it paints, the list's rows and the settings a form text keeps.
#include "editors_ext/imagecombo/imagecomboview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors_ext/imagecombo/imagecombobox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

namespace {

// A list of solid squares, one a colour.
TImageList* MakeImages(TComponent* owner, int size, std::initializer_list<TColor> colors) {
  auto* images = new TImageList(owner);
  images->SetWidth(size);
  images->SetHeight(size);
  for (TColor color : colors) {
    std::unique_ptr<TBitmap> bitmap = MakeBitmap(size, size, color, pf24bit);
    images->Add(bitmap.get(), nullptr);
  }
  return images;
}

class ImageComboViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Images = MakeImages(Form.get(), 16, {clRed, clBlue});
    Images->SetName("Small");
    Combo = new TcxImageComboBox(Form.get());
    Combo->SetName("Combo");
    Combo->SetParent(Form.get());
    Combo->SetBounds(0, 0, 200, 24);
    Properties()->SetImages(Images);
    Properties()->SetDefaultDescription("nothing");
    Properties()->SetDefaultImageIndex(1);
    for (int i = 0; i < 2; ++i) {
      TcxImageComboBoxItem* item = Properties()->Items()->Add();
      item->SetValue(Variant(i * 10));
      item->SetDescription(i == 0 ? "Red" : "Blue");
    }
  }
  TcxCustomImageComboBoxProperties* Properties() { return Combo->ActiveProperties(); }
  // Calculates the look of a value, as a grid draws a cell, on a canvas.
  void Calculate(TcxCanvas* canvas, const Variant& value, TcxImageComboBoxViewInfo& view, const TRect& bounds) {
    std::unique_ptr<TcxCustomEditViewData> viewData(Properties()->CreateViewData(Combo->Style(), false));
    viewData->EditValueToDrawValue(canvas, value, &view);
    viewData->Calculate(canvas, bounds, false, &view, {}, 0, {-1, -1});
  }
  TFormPtr<TForm> Form;
  TImageList* Images = nullptr;
  TcxImageComboBox* Combo = nullptr;
};

// The image sits 2 pixels in at its side (centred without descriptions),
// the text keeps 4 more pixels off it; a value no item has shows the
// default image and text.
TEST_F(ImageComboViewTest, ImageAndTextPlaces) {
  struct Case {
    const char* name;
    bool descriptions;
    TcxImageAlign align;
    Variant value;
    int imageIndex;
    const char* text;
  };
  const Case cases[] = {
      {"left image", true, iaLeft, Variant(10), 1, "Blue"},
      {"right image", true, iaRight, Variant(0), 0, "Red"},
      {"no descriptions: centred, no text", false, iaLeft, Variant(0), 0, ""},
      {"value of no item: the defaults", true, iaLeft, Variant(99), 1, "nothing"},
  };
  auto bitmap = MakeBitmap(200, 24, clFuchsia);
  TcxCanvas canvas(bitmap->Canvas());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Properties()->SetShowDescriptions(c.descriptions);
    Properties()->SetImageAlign(c.align);
    TcxImageComboBoxViewInfo view;
    Calculate(&canvas, c.value, view, {0, 0, 200, 24});
    EXPECT_EQ(view.ImageIndex, c.imageIndex);
    EXPECT_EQ(view.Text, c.text);
    ASSERT_EQ(view.ImageRect.Width(), 16);
    EXPECT_EQ(view.ImageRect.Height(), 16);
    const TRect client = view.ClientRect;
    if (!c.descriptions) {
      EXPECT_NEAR(view.ImageRect.Left + 8, (client.Left + client.Right) / 2, 1);
    } else if (c.align == iaLeft) {
      EXPECT_EQ(view.TextRect.Left, view.ImageRect.Right + 4);
    } else {
      EXPECT_EQ(view.TextRect.Right, view.ImageRect.Left - 4);
    }
  }
}

// The item's image is painted whole inside the editor; an image index
// outside the list paints none.
TEST_F(ImageComboViewTest, PaintsTheItemsImage) {
  struct Case {
    const char* name;
    int defaultImageIndex;
    Variant value;
    TColor color;
    int pixels;
  };
  const Case cases[] = {
      {"item image", 1, Variant(0), clRed, 16 * 16},
      {"default image", 1, Variant(99), clBlue, 16 * 16},
      {"default index outside the list", 7, Variant(99), clBlue, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Properties()->SetDefaultImageIndex(c.defaultImageIndex);
    auto bitmap = MakeBitmap(200, 24, clFuchsia);
    TcxCanvas canvas(bitmap->Canvas());
    TcxImageComboBoxViewInfo view;
    Calculate(&canvas, c.value, view, {0, 0, 200, 24});
    view.Paint(&canvas);
    EXPECT_EQ(CountPixels(*bitmap, c.color), c.pixels);
  }
}

// Rows are as high as the list's images and 2 (the large images when
// given); the widest row has room for the image and the longest text.
TEST_F(ImageComboViewTest, ListRowsFollowTheImages) {
  auto* list = new TcxImageComboBoxListBox(Form.get());
  list->SetParent(Form.get());
  list->SetEdit(Combo);
  int textHeight = list->GetItemHeight(0);
  EXPECT_EQ(textHeight, std::max(18, list->Canvas()->TextHeight("Wg") + 2));
  EXPECT_EQ(list->GetImages(), Images);
  TImageList* large = MakeImages(Form.get(), 32, {clLime, clLime});
  Properties()->SetLargeImages(large);
  EXPECT_EQ(list->GetImages(), large);
  EXPECT_EQ(list->GetItemHeight(1), 34);
  EXPECT_EQ(list->GetHeightForRows(2), 68);
  EXPECT_EQ(list->GetMaxItemWidth(), 32 + 8 + list->Canvas()->TextWidth("Blue"));

  auto bitmap = MakeBitmap(120, 34, clFuchsia);
  list->Canvas()->SetHandle(bitmap->Canvas()->Handle());
  list->Canvas()->Brush()->SetColor(clWhite);
  list->DrawItem(1, TRect{0, 0, 120, 34}, TOwnerDrawState());
  list->Canvas()->SetHandle(nullptr);
  EXPECT_EQ(CountPixels(*bitmap, clLime), 32 * 32) << "the large image of the row";
  EXPECT_EQ(CountPixels(*bitmap, clFuchsia), 0) << "the row is filled";
  EXPECT_GT(CountPixels(*bitmap, clBlack), 0) << "the description";
}

TEST_F(ImageComboViewTest, CapabilitiesAndCharacters) {
  EXPECT_EQ(Properties()->GetEditCapabilities(), 204u | 16u | 32u);
  Properties()->SetShowDescriptions(false);
  EXPECT_EQ(Properties()->GetEditCapabilities(), 204u | 16u);
  EXPECT_TRUE(Properties()->GetDisplayFormatOptions().Empty());
}

// Items keep their values, images and descriptions through a form text,
// with the image list by name and the chosen value.
TEST_F(ImageComboViewTest, FormTextKeepsItemsAndValue) {
  RegisterClasses({&TImageList::StaticClass(), &TcxImageComboBox::StaticClass()});
  Properties()->SetImageAlign(iaRight);
  Properties()->Items()->Items(1)->SetImageIndex(0);
  Combo->SetEditValue(Variant(10));
  std::string text = WriteComponentText(Form.get());
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* loaded = dynamic_cast<TcxImageComboBox*>(copy->FindComponent("Combo"));
  ASSERT_NE(loaded, nullptr) << text;
  TcxCustomImageComboBoxProperties* properties = loaded->ActiveProperties();
  ASSERT_EQ(properties->Items()->Count(), 2) << text;
  EXPECT_EQ(properties->Items()->Items(1)->Description(), "Blue");
  EXPECT_EQ(properties->Items()->Items(1)->ImageIndex(), 0);
  EXPECT_EQ(VarToStr(properties->Items()->Items(1)->Value()), "10");
  EXPECT_EQ(properties->ImageAlign(), iaRight);
  EXPECT_EQ(properties->DefaultDescription(), "nothing");
  EXPECT_EQ(properties->Images(), copy->FindComponent("Small"));
  EXPECT_EQ(VarToStr(loaded->EditValue()), "10");
  EXPECT_EQ(loaded->Text(), "Blue");
}

// A live editor draws its text, so its view takes the item from the
// editor's current item, not from the text as a value.
TEST_F(ImageComboViewTest, LiveEditorShowsItsItem) {
  Form->SetBounds(100, 100, 400, 300);
  Form->Show();
  Properties()->Items()->Items(0)->SetDescription("Червоний");
  Combo->SetEditValue(Variant(0));
  PumpMessages();
  auto* view = dynamic_cast<TcxImageComboBoxViewInfo*>(Combo->EditViewInfo());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Combo->Text(), "Червоний");
  EXPECT_EQ(view->Text, "Червоний");
  EXPECT_EQ(view->ImageIndex, 0) << "not the default image";
  EXPECT_EQ(view->Images, Images);
}

} // namespace
