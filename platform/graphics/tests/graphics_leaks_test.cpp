// Every GDI object the graphics layer makes is freed again.
#include <gtest/gtest.h>

#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/region.h"
#include "platform/testing/graphicstesting.h"
#include "platform/win32.h"

namespace {
// One round of most of what the layer does, everything freed at the end.
void UseEverything() {
  {
    // A handle is requested, a property changed and a handle requested again, so the first GDI
    // object has to be given up when the second replaces it. The pen below goes through the same
    // steps.
    TFont font;
    font.Handle();
    font.SetStyle({fsBold});
    font.Handle();
    TPen pen;
    pen.Handle();
    pen.SetWidth(3);
    pen.Handle();
  }
  auto bitmap = MakeBitmap(24, 16, clWhite);
  TCanvas* canvas = bitmap->Canvas();
  auto pattern = MakeBitmap(8, 8, clRed, pf1bit);
  canvas->Brush()->SetBitmap(pattern.get());
  canvas->FillRect(Rect(0, 0, 8, 8));
  // The pattern is taken off the brush before it is freed, as it goes out of scope before the
  // bitmap whose canvas owns the brush.
  canvas->Brush()->SetBitmap(nullptr);
  // Seven different colours with red coming back after blue, so the round both returns to an
  // earlier colour and moves on through many new ones.
  for (TColor color : {clRed, clBlue, clRed, clLime, clYellow, clFuchsia, clAqua, clNavy}) {
    canvas->Brush()->SetColor(color);  // kept handles of earlier colours
    canvas->FillRect(Rect(0, 0, 2, 2));
  }
  canvas->Brush()->SetStyle(bsDiagCross);
  canvas->Ellipse(0, 0, 10, 10);
  canvas->Font()->SetSize(10);
  canvas->TextOut(1, 1, "Leaks");
  TRect r = Rect(0, 0, 24, 16);
  canvas->DrawText("x", r, DT_CALCRECT);
  canvas->IntersectClipRect(Rect(1, 1, 20, 12));
  std::optional<TRegion> clip = canvas->ClipRegion();
  TRegion region = TRegion::Elliptic(Rect(0, 0, 10, 10));
  region.Combine(TRegion(Rect(5, 5, 20, 20)), TRegionOperation::Union);
  canvas->SetClipRegion(&region);
  // Removing the clip region lets the drawing further down reach the whole bitmap again.
  canvas->SetClipRegion(nullptr);

  auto glyph = MakeBitmap(6, 6, clOlive, pf8bit);
  glyph->Canvas()->SetPixels(2, 2, clRed);
  glyph->SetTransparent(true);
  canvas->StretchDraw(Rect(0, 0, 12, 12), glyph.get());
  canvas->Brush()->SetStyle(bsClear);
  canvas->BrushCopy(Rect(0, 0, 6, 6), glyph.get(), Rect(0, 0, 6, 6), clRed);
  // From here the glyph changes its format, handle type, depth and size in turn. These steps can
  // replace the GDI bitmap behind it, and the replaced one must be freed.
  glyph->Palette();
  glyph->SetPixelFormat(pf24bit);
  glyph->ScanLine(1);
  glyph->SetHandleType(bmDDB);
  glyph->SetMonochrome(true);
  glyph->Mask(clBlack);
  glyph->SetSize(9, 9);
  TMemoryStream stream;
  bitmap->SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  TBitmap copy;
  copy.Assign(&loaded);

  TImageList list(nullptr, 6, 6);
  // At 12 pixels wide it gives two images of 6 per add, so after both adds the move to index 2 is
  // within range.
  auto image = MakeBitmap(12, 6, clFuchsia);
  image->Canvas()->SetPixels(3, 3, clBlue);
  list.AddMasked(image.get(), clFuchsia);
  list.Add(image.get(), glyph.get());
  list.Draw(canvas, 0, 0, 0, false);
  list.Draw(canvas, 0, 0, 1);
  list.Move(0, 2);
  TImageList other(nullptr, 6, 6);
  other.Assign(&list);
  other.SetMasked(false);
  other.AddImages(&list);
  TMemoryStream images;
  list.WriteData(images);
  images.SetPosition(0);
  // The list already holds images, so what it held before must be freed when the stream's images
  // take over.
  other.ReadData(images);
  TIcon icon;
  list.GetIcon(0, &icon);
  TMemoryStream iconFile;
  icon.SaveToStream(iconFile);
  iconFile.SetPosition(0);
  TIcon iconCopy;
  iconCopy.LoadFromStream(iconFile);
  canvas->Draw(0, 0, &iconCopy);

  TMetafile metafile;
  metafile.SetWidth(10);
  metafile.SetHeight(10);
  {
    // The recording reaches the metafile when this canvas is destroyed, so the block has to end
    // before the metafile is drawn.
    TMetafileCanvas recorder(&metafile, nullptr);
    recorder.Brush()->SetColor(clRed);
    recorder.Rectangle(0, 0, 10, 10);
  }
  canvas->StretchDraw(Rect(0, 0, 5, 5), &metafile);
  // Switches to the Windows format, so that the save and load below go through that path too.
  metafile.SetEnhanced(false);
  TMemoryStream metafileData;
  metafile.SaveToStream(metafileData);
  metafileData.SetPosition(0);
  TMetafile metafileCopy;
  metafileCopy.LoadFromStream(metafileData);

  TPicture picture;
  picture.SetGraphic(bitmap.get());
  // An in-memory clipboard stands in for the system's, which keeps the user's clipboard untouched.
  // The override is declared after it and is therefore removed first.
  TMemoryClipboard memory;
  TServiceOverride<TClipboardService> use(memory);
  Clipboard()->Assign(&picture);
  TPicture pasted;
  pasted.Assign(Clipboard());
  Clipboard()->Assign(&metafile);
  pasted.Assign(Clipboard());
  Clipboard()->Clear();
}
} // namespace

TEST(GraphicsLeaks, CreateAndFreeLoopsLeaveTheGdiObjectCount) {
  UseEverything();  // first-use caches settle
  int before = GdiObjectCount();
  ASSERT_GT(before, 0);
  // Ten rounds multiply a leak: one object left behind per round would put the count 10 above the
  // starting value.
  for (int i = 0; i < 10; ++i) UseEverything();
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST(GraphicsLeaks, TheCountSeesALeak) {
  int before = GdiObjectCount();
  // A pen made directly through GDI and not yet freed must raise the count by exactly one. Without
  // this check, a counter that did not move would let the loop test pass whatever leaked.
  HPEN leaked = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(GdiObjectCount(), before + 1);
  DeleteObject(leaked);
  EXPECT_EQ(GdiObjectCount(), before);
}
