// Graphics objects inside form resources: colour and character-set
// identifiers, picture data and image-list bitmaps written and read back.
#include <gtest/gtest.h>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"

namespace {

// A minimal root component for the streaming tests: it owns a font and a picture, publishes both
// as properties, and passes on the components it owns.
class TPictureHolder : public TComponent {
  DECLARE_CLASS(TPictureHolder, TComponent)
public:
  using TComponent::TComponent;
  TFont* Font() const { return FFont.get(); }
  // Assigns into the holder's own font and does not take over the pointer, so FFont stays the same
  // object for the holder's whole life and v remains the caller's.
  void SetFont(TFont* v) { FFont->Assign(v); }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* v) { FPicture->Assign(v); }
  // Offers the owned components to the writer; without this the image list in the round trip test
  // would not reach the text.
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }

private:
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TPictureHolder) {
  p.Property("Font", &TPictureHolder::Font, &TPictureHolder::SetFont);
  p.Property("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture);
}

TEST(GraphicsStreaming, ColoursAndCharsetsAreWrittenByName) {
  // The registration is undone at the end of the test, so that it does not carry over into the
  // tests that follow.
  RegisterClass(&TPictureHolder::StaticClass());
  TPictureHolder holder(nullptr);
  ReadComponentText(
      "object Holder: TPictureHolder\n"
      "  Font.Charset = RUSSIAN_CHARSET\n"
      "  Font.Color = clHighlight\n"
      "  Font.Name = 'Tahoma'\n"
      "end\n",
      &holder);
  EXPECT_EQ(holder.Font()->Color(), clHighlight);
  // RUSSIAN_CHARSET is 204 in the Windows headers.
  EXPECT_EQ(holder.Font()->Charset(), 204);
  std::string text = WriteComponentText(&holder);
  EXPECT_NE(text.find("Font.Color = clHighlight"), std::string::npos) << text;
  EXPECT_NE(text.find("Font.Charset = RUSSIAN_CHARSET"), std::string::npos) << text;

  // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
  holder.Font()->SetColor(RGBToColor(1, 2, 3));
  text = WriteComponentText(&holder);
  EXPECT_NE(text.find("Font.Color = 197121"), std::string::npos) << text;  // no name: the number
  TPictureHolder bad(nullptr);
  // An unknown colour name has to stop the reading, not pass silently as some default colour.
  EXPECT_THROW(ReadComponentText("object B: TPictureHolder\n  Font.Color = clPuce\nend\n", &bad), EReadError);
  UnRegisterClass(&TPictureHolder::StaticClass());
}

TEST(GraphicsStreaming, PictureAndImageListDataSurviveARoundTrip) {
  // The image list's class is registered too, because the reader has to create that child from the
  // class name in the text.
  RegisterClasses({&TPictureHolder::StaticClass(), &TImageList::StaticClass()});
  TPictureHolder holder(nullptr);
  holder.SetName("Holder");
  TBitmap* bmp = holder.Picture()->Bitmap();
  bmp->SetSize(4, 3);
  bmp->Canvas()->SetPixels(2, 1, clRed);
  // The holder is the owner: it deletes the list and counts it among its components, which is how
  // GetChildren finds it.
  auto* images = new TImageList(&holder);
  // The name is what FindComponent looks for in the copy.
  images->SetName("Images");
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(&glyph, nullptr);

  std::string text = WriteComponentText(&holder);
  TPictureHolder copy(nullptr);
  // The copy starts with no children, so an image list found in it can only have come from the
  // text.
  ReadComponentText(text, &copy);
  ASSERT_NE(copy.Picture()->Graphic(), nullptr);
  EXPECT_EQ(copy.Picture()->Width(), 4);
  EXPECT_EQ(copy.Picture()->Bitmap()->Canvas()->Pixels(2, 1), clRed);
  // The cast gives null both when the name is missing and when the component is of another class,
  // so one assertion covers both.
  auto* copiedImages = dynamic_cast<TImageList*>(copy.FindComponent("Images"));
  ASSERT_NE(copiedImages, nullptr);
  EXPECT_EQ(copiedImages->Count(), 1);
  UnRegisterClass(&TPictureHolder::StaticClass());
  UnRegisterClass(&TImageList::StaticClass());
}
