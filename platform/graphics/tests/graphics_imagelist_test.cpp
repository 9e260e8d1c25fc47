// Image lists: masked and disabled drawing, order, change links, copies.
#include <gtest/gtest.h>

#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

namespace {
// An 8x8 glyph: a 4x4 square of `color` at (2, 2) on fuchsia.
std::unique_ptr<TBitmap> Glyph(TColor color) {
  // FillRect leaves out the right and bottom edges, so the square covers pixels 2 to 5 both ways:
  // 16 of the 64 pixels, with a fuchsia rim two pixels wide.
  auto glyph = MakeBitmap(8, 8, clFuchsia);
  glyph->Canvas()->Brush()->SetColor(color);
  glyph->Canvas()->FillRect(Rect(2, 2, 6, 6));
  return glyph;
}

// The colour of the square of image `index` drawn onto white.
TColor SquareColor(TImageList& list, int index) {
  // Pixel (3, 3) lies inside the square that Glyph paints, so the result identifies the image.
  // White means that nothing opaque was drawn at that spot.
  auto target = MakeBitmap(8, 8, clWhite);
  list.Draw(target->Canvas(), 0, 0, index);
  return target->Canvas()->Pixels(3, 3);
}
} // namespace

TEST(ImageList, MaskedImagesDrawOverTheBackground) {
  TImageList list(nullptr, 8, 8);
  auto glyph = Glyph(clRed);
  // The add calls return the index of the new image, which the draws below rely on: 0, 1, 2 and 3
  // in the order of adding.
  EXPECT_EQ(list.AddMasked(glyph.get(), clFuchsia), 0);
  EXPECT_EQ(CountPixels(*glyph, clFuchsia), 64 - 16);  // the source is not touched

  auto target = MakeBitmap(10, 10, clGreen);
  list.Draw(target->Canvas(), 1, 1, 0);
  // The square starts at (2, 2) in the image and the image is drawn at (1, 1), so the ink runs
  // from 3 up to but not including 7.
  EXPECT_EQ(InkBounds(*target, clGreen), Rect(3, 3, 7, 7));
  EXPECT_EQ(CountPixels(*target, clRed), 16);

  // clDefault takes the bitmap's own transparent colour; clNone keeps all.
  EXPECT_EQ(list.AddMasked(glyph.get(), clDefault), 1);
  EXPECT_EQ(list.AddMasked(glyph.get(), clNone), 2);
  auto second = MakeBitmap(8, 8, clGreen);
  // Both draws go to the same bitmap. Image 1 must leave the green corner alone first, because
  // image 2 has no transparent part and covers it with fuchsia.
  list.Draw(second->Canvas(), 0, 0, 1);
  EXPECT_EQ(second->Canvas()->Pixels(0, 0), clGreen);
  list.Draw(second->Canvas(), 0, 0, 2);
  EXPECT_EQ(second->Canvas()->Pixels(0, 0), clFuchsia);

  // A separate mask: white is transparent.
  auto mask = MakeBitmap(8, 8, clBlack);
  mask->Canvas()->Brush()->SetColor(clWhite);
  // White rows 0 to 3 hide the upper half of the image, so the red square shows from row 4 on. Its
  // fuchsia rim below that stays visible, since a separate mask decides by position and not by
  // colour.
  mask->Canvas()->FillRect(Rect(0, 0, 8, 4));
  EXPECT_EQ(list.Add(glyph.get(), mask.get()), 3);
  auto third = MakeBitmap(8, 8, clGreen);
  list.Draw(third->Canvas(), 0, 0, 3);
  EXPECT_EQ(third->Canvas()->Pixels(3, 3), clGreen);
  EXPECT_EQ(third->Canvas()->Pixels(3, 4), clRed);
  EXPECT_EQ(third->Canvas()->Pixels(0, 7), clFuchsia);

  // The image drawn as its mask: black where opaque, no image colours.
  auto masked = MakeBitmap(8, 8, clGreen);
  list.Draw(masked->Canvas(), 0, 0, 0, dsNormal, itMask);
  EXPECT_EQ(masked->Canvas()->Pixels(3, 3), clBlack);
  EXPECT_EQ(CountPixels(*masked, clRed) + CountPixels(*masked, clFuchsia), 0);
}

TEST(ImageList, DisabledImagesAreEmbossed) {
  TImageList list(nullptr, 8, 8);
  list.AddMasked(Glyph(clNavy).get(), clFuchsia);
  auto target = MakeBitmap(12, 12, clBtnFace);
  // The final false asks for the disabled look. The image's own navy must not appear at all, just
  // the two system shades.
  list.Draw(target->Canvas(), 2, 2, 0, false);
  SaveForLooking(*target, "disabled");
  TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  // With a theme that gives both shades one colour, the pixel checks below could not tell the
  // shadow from the highlight.
  ASSERT_NE(shadow, light);
  // The square lies at (4, 4)..(7, 7): shadow in place, highlight one pixel
  // down and right where the shadow does not cover it.
  EXPECT_EQ(target->Canvas()->Pixels(4, 4), shadow);
  EXPECT_EQ(target->Canvas()->Pixels(7, 7), shadow);
  EXPECT_EQ(target->Canvas()->Pixels(8, 8), light);
  // The highlight is the square moved to pixels 5 to 8, and the shadow covers 4 to 7 on top of it,
  // so light shows just in column 8 and row 8.
  EXPECT_EQ(target->Canvas()->Pixels(8, 5), light);
  EXPECT_EQ(target->Canvas()->Pixels(5, 8), light);
  EXPECT_EQ(target->Canvas()->Pixels(3, 3), face);
  EXPECT_EQ(target->Canvas()->Pixels(9, 9), face);
  EXPECT_EQ(InkBounds(*target, clBtnFace), Rect(4, 4, 9, 9));
  EXPECT_EQ(CountPixels(*target, clNavy), 0);
}

TEST(ImageList, ImagesKeepTheirOrderThroughEdits) {
  TImageList list(nullptr, 8, 8);
  const TColor colors[] = {clRed, clLime, clBlue, clYellow};
  // The temporary glyph is freed at the end of the statement, so the list must hold its own copy
  // of the pixels. A different colour for each image lets order() read the sequence back by
  // drawing.
  for (TColor c : colors) list.AddMasked(Glyph(c).get(), clFuchsia);
  auto order = [&list] {
    std::vector<TColor> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(SquareColor(list, i));
    return result;
  };
  // The second argument is the index the image has afterwards: red leaves position 0, lime and
  // blue move down one, and red ends at 2.
  list.Move(0, 2);
  EXPECT_EQ(order(), (std::vector<TColor>{clLime, clBlue, clRed, clYellow}));
  list.Move(3, 0);
  EXPECT_EQ(order(), (std::vector<TColor>{clYellow, clLime, clBlue, clRed}));
  list.Delete(1);
  EXPECT_EQ(order(), (std::vector<TColor>{clYellow, clBlue, clRed}));
  // Inserting at 1 pushes the images from there on up by one, whereas the replacement below keeps
  // the count and the order.
  list.InsertMasked(1, Glyph(clAqua).get(), clFuchsia);
  EXPECT_EQ(order(), (std::vector<TColor>{clYellow, clAqua, clBlue, clRed}));
  list.ReplaceMasked(3, Glyph(clMaroon).get(), clFuchsia);
  EXPECT_EQ(order(), (std::vector<TColor>{clYellow, clAqua, clBlue, clMaroon}));

  // A strip adds one image per width.
  auto strip = MakeBitmap(16, 8, clFuchsia);
  strip->Canvas()->Brush()->SetColor(clTeal);
  strip->Canvas()->FillRect(Rect(10, 2, 14, 6));
  // A bitmap 16 wide holds two images of 8. The result is the index of the first one, 4, and the
  // count grows from 4 to 6.
  EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 4);
  EXPECT_EQ(list.Count(), 6);
  // The strip's first half is fuchsia throughout, so image 4 is wholly transparent and the white
  // target shows. The teal square at x 10 to 13 becomes pixels 2 to 5 of image 5.
  EXPECT_EQ(SquareColor(list, 4), clWhite);
  EXPECT_EQ(SquareColor(list, 5), clTeal);

  TBitmap single;
  // The transparent pixels of the image come out white in the bitmap, not in the fuchsia they were
  // added with.
  list.GetBitmap(1, &single);
  EXPECT_EQ(single.Width(), 8);
  EXPECT_EQ(single.Canvas()->Pixels(3, 3), clAqua);
  EXPECT_EQ(single.Canvas()->Pixels(0, 0), clWhite);

  // The list holds six images by now, so 6 is the first index past the end. The messages are
  // fragments, matched as part of the full text.
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"delete past the end", [&list] { list.Delete(6); }, "Delete: image index 6 out of range (6 images)"},
      {"move from -1", [&list] { list.Move(-1, 0); }, "Move: image index -1 out of range"},
      {"narrow image", [&list] { list.AddMasked(MakeBitmap(4, 8, clRed).get(), clNone); }, "4 pixels wide does not fit"},
      {"empty image", [&list] { TBitmap empty; list.Add(&empty, nullptr); }, "cannot add an empty image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { c.call(); }, c.message));
  }
  auto untouched = MakeBitmap(8, 8, clWhite);
  list.Draw(untouched->Canvas(), 0, 0, -1);  // no image: nothing drawn
  list.Draw(untouched->Canvas(), 0, 0, 99);
  EXPECT_EQ(InkBounds(*untouched, clWhite), TRect{});
}

TEST(ImageList, ChangeLinksHearOfChangesAndUnhook) {
  // The list sits in a unique_ptr so that the test can free it while the links are still alive.
  auto list = std::make_unique<TImageList>(nullptr, 8, 8);
  TChangeLink first, second;
  std::vector<std::string> heard;
  first.OnChange = [&heard, &list](TObject* sender) { heard.push_back(sender == list.get() ? "first" : "?"); };
  second.OnChange = [&heard](TObject*) { heard.push_back("second"); };
  list->RegisterChanges(&first);
  list->RegisterChanges(&second);
  list->RegisterChanges(&first);  // once only
  // One change reaches the links once each, in the order they were registered, even though first
  // was registered twice.
  list->AddMasked(Glyph(clRed).get(), clFuchsia);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

  heard.clear();
  list->UnRegisterChanges(&first);
  EXPECT_EQ(first.Sender(), nullptr);
  // A changed setting is told to the links as well, not just a change of the images.
  list->SetBkColor(clWhite);
  EXPECT_EQ(heard, (std::vector<std::string>{"second"}));

  {
    TChangeLink temporary;
    list->RegisterChanges(&temporary);
  }  // freeing a link unhooks it
  heard.clear();
  list->Clear();
  EXPECT_EQ(heard, (std::vector<std::string>{"second"}));

  list.reset();  // freeing the list clears the links' sender
  // The link outlives the list here and unhooks itself when freed, so a sender left in place would
  // point to freed memory.
  EXPECT_EQ(second.Sender(), nullptr);
}

TEST(ImageList, CopiesSettingsAndImagesAndKeepsThemWhenTheMaskKindChanges) {
  TImageList list(nullptr, 8, 8);
  list.AddMasked(Glyph(clRed).get(), clFuchsia);
  list.AddMasked(Glyph(clBlue).get(), clFuchsia);
  list.SetBkColor(clYellow);

  // The copy starts without a size, so the width of 8 can come only from Assign.
  TImageList copy(nullptr);
  copy.Assign(&list);
  EXPECT_EQ(copy.Width(), 8);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.BkColor(), clYellow);
  // The images must survive the change of background: image 1 still draws its blue square.
  copy.SetBkColor(clNone);
  EXPECT_EQ(SquareColor(copy, 1), clBlue);

  TImageList added(nullptr, 8, 8);
  // The images come from the copy and not from the first list, so the mask has to survive two
  // transfers to keep the corner green.
  added.AddImages(&copy);
  auto target = MakeBitmap(8, 8, clGreen);
  added.Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clGreen);  // the mask came along
  EXPECT_EQ(target->Canvas()->Pixels(3, 3), clRed);

  // Dropping the mask keeps both images, but their rims become opaque. The test does not fix the
  // colour of the rim, just that it now covers the green.
  copy.SetMasked(false);
  EXPECT_EQ(copy.Count(), 2);
  auto opaque = MakeBitmap(8, 8, clGreen);
  copy.Draw(opaque->Canvas(), 0, 0, 0);
  EXPECT_EQ(opaque->Canvas()->Pixels(3, 3), clRed);
  EXPECT_NE(opaque->Canvas()->Pixels(0, 0), clGreen);  // no mask any more

  copy.SetWidth(16);  // a new size clears the images
  EXPECT_EQ(copy.Count(), 0);
  // A height of 0 is refused with an exception and not taken as an empty list.
  EXPECT_THROW(copy.SetHeight(0), EInvalidOperation);
}

TEST(ImageList, IconsGoInAndComeOut) {
  TImageList list(nullptr, 8, 8);
  list.AddMasked(Glyph(clRed).get(), clFuchsia);
  TIcon icon;
  // The image goes from the list into an icon and back in as a new image. The red square shows
  // that the colours survived, and the green corner further down shows that the transparency did.
  list.GetIcon(0, &icon);
  EXPECT_EQ(icon.Width(), 8);
  EXPECT_EQ(list.AddIcon(&icon), 1);
  EXPECT_EQ(SquareColor(list, 1), clRed);
  auto target = MakeBitmap(8, 8, clGreen);
  list.Draw(target->Canvas(), 0, 0, 1);
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clGreen);
}

TEST(ImageList, ImagesStreamInTheSystemFormat) {
  TImageList list(nullptr, 8, 8);
  list.SetName("Images");
  list.AddMasked(Glyph(clRed).get(), clFuchsia);
  list.AddMasked(Glyph(clLime).get(), clFuchsia);
  TMemoryStream data;
  list.WriteData(data);
  ASSERT_GT(data.Size(), 0);
  // Writing leaves the position at the end of the stream, so it must go back to the start before
  // reading.
  data.SetPosition(0);
  // No size is given, so the width of 8 checked below has to come from the stream.
  TImageList read(nullptr);
  read.ReadData(data);
  EXPECT_EQ(read.Count(), 2);
  EXPECT_EQ(read.Width(), 8);
  EXPECT_EQ(SquareColor(read, 1), clLime);
  auto target = MakeBitmap(8, 8, clGreen);
  read.Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clGreen);

  TMemoryStream garbage;
  garbage.WriteBuffer("not images", 10);
  garbage.SetPosition(0);
  // The failed read must leave the two images already loaded in place, so a list is replaced only
  // by data that was accepted.
  EXPECT_THROW(read.ReadData(garbage), EReadError);
  EXPECT_EQ(read.Count(), 2);
}

TEST(ImageList, StreamsWhoseBitmapsClaimMoreThanTheyHoldAreRefused) {
  // Six masked images of 16x16, as in a form's image list.
  TImageList list(nullptr, 16, 16);
  // The even images are fuchsia throughout, hence fully transparent, and the odd ones are solid
  // red.
  for (int i = 0; i < 6; ++i) list.AddMasked(MakeBitmap(16, 16, i % 2 ? clRed : clFuchsia).get(), clFuchsia);
  TMemoryStream data;
  list.WriteData(data);
  // The valid stream is the base for the damaged ones: each case differs from it in one field or
  // in its length, so the reason reported can be tied to that change.
  const std::string good(static_cast<const char*>(data.Memory()), static_cast<size_t>(data.Size()));
  // The list header (28 bytes; the image height at 12), then the image
  // bitmap's file header (14) and its info header: width at +4, height at
  // +8, bit count at +14.
  constexpr size_t Info = 28 + 14;
  // Writes the value low byte first over a copy of the valid stream. For example, 0x00400040
  // becomes the bytes 40 00 40 00, which read back as a width of 4194368, and 0xFFFFFFF0 reads as
  // -16. The cut to 200 bytes leaves 172 after the 28-byte list header.
  auto patched = [&](size_t at, uint32_t value, size_t bytes) {
    std::string s = good;
    for (size_t k = 0; k < bytes; ++k) s[at + k] = static_cast<char>(value >> (8 * k));
    return s;
  };
  // The system's reader trusts these sizes (some versions of it then run
  // past their buffers); each must be refused first, with its reason.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"width beyond the data", patched(Info + 4, 0x00400040, 4), ": image bitmap of 4194368x"},
      {"negative width", patched(Info + 4, 0xFFFFFFF0, 4), ": image bitmap of -16x"},
      {"height beyond the data", patched(Info + 8, 0x7FFF, 4), "x32767 needs "},
      {"odd bit count", patched(Info + 14, 7, 2), ": unsupported image bitmap"},
      {"images taller than the bitmap", patched(12, 48, 2), "cannot hold 6 images of 16x48"},
      {"cut short", good.substr(0, 200), " bytes, 172 present"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPointerStream in(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    TImageList read(nullptr);
    // The message names the list, so the name set here must turn up in the text compared below.
    read.SetName("Icons");
    // The exception is caught by hand because two parts of its message are checked: the fixed
    // beginning, for which rfind from position 0 must return 0, and the reason somewhere after it.
    try {
      read.ReadData(in);
      ADD_FAILURE() << "expected EReadError";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message().rfind("The images of Icons are not in the image list format", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
    // A refused stream must not leave some of its images behind in the list.
    EXPECT_EQ(read.Count(), 0);
  }
}
