// Shared editor routines: text margins, accelerator characters, the size
// grip and the system check box size.
#include "editors/painting/editorparts.h"

#include <gtest/gtest.h>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Checks the shared editor routines against tables of expected values, against pixels drawn into a
// bitmap and against a bitmap loaded from the system. The table cases carry a name or their input
// text into the failure message, so a broken row can be told from its neighbours. The tests share
// no state and can run in any order.
TEST(EditorParts, TextMarginsByAlignmentAndPlace) {
  struct Case {
    const char* name;
    TAlignment alignment;
    bool inplace;
    TRect margins;
  };
  // Margins read left, top, right, bottom. Right alignment widens the right margin from 1 to 2,
  // and standing alone raises the bottom one from 1 to 3.
  const Case cases[] = {
      {"standalone left", taLeftJustify, false, {1, 1, 1, 3}},
      {"standalone right", taRightJustify, false, {1, 1, 2, 3}},
      {"standalone centre", taCenter, false, {1, 1, 1, 3}},
      {"in place left", taLeftJustify, true, {1, 1, 1, 1}},
      {"in place right", taRightJustify, true, {1, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxGetTextEditTextMargins(c.alignment, c.inplace), c.margins);
  }
  EXPECT_EQ(cxGetMemoTextMargins(taRightJustify), (TRect{0, 1, 2, 1}));
  EXPECT_EQ(cxGetMemoTextMargins(taCenter), (TRect{1, 1, 1, 1}));
}

TEST(EditorParts, AcceleratorCharactersAreRemoved) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A single ampersand vanishes, a pair leaves one, and a trailing one becomes an underscore. In
  // "&&&x" the first two give "&" and the third is dropped before x.
  const Case cases[] = {{"&File", "File"},     {"Save &&Exit", "Save &Exit"}, {"Ends&", "Ends_"},
                        {"&&&x", "&x"},        {"Без знаків", "Без знаків"}, {"&Файл", "Файл"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(cxRemoveAccelChars(c.text), c.expected) << c.text;
}

TEST(EditorParts, SizeGripSitsInItsCorner) {
  struct Case {
    const char* name;
    TcxEditCorner corner;
    bool transparent;
    TRect inkArea, cleanArea;
  };
  // Each clean area is the quadrant diagonally opposite the grip; the other two are not checked.
  const Case cases[] = {
      {"bottom right", ecoBottomRight, false, {20, 20, 40, 40}, {0, 0, 20, 20}},
      {"top left", ecoTopLeft, false, {0, 0, 20, 20}, {20, 20, 40, 40}},
      {"bottom right, transparent lines", ecoBottomRight, true, {20, 20, 40, 40}, {0, 0, 20, 20}},
      {"top right, transparent lines", ecoTopRight, true, {20, 0, 40, 20}, {0, 20, 20, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetSize(40, 40);
    HDC dc = bitmap.Canvas()->Handle();
    RECT all{0, 0, 40, 40};
    // A uniform button face background lets any differing pixel count as ink.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    TcxCanvas canvas(bitmap.Canvas());
    cxDrawSizeGrip(&canvas, {0, 0, 40, 40}, c.corner, c.transparent, false);
    // Right and bottom edges are excluded, so neighbouring quadrants share no pixels.
    auto ink = [&](const TRect& r) {
      int n = 0;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          if (bitmap.Canvas()->Pixels(x, y) != ColorToRGB(clBtnFace)) ++n;
      return n;
    };
    EXPECT_GT(ink(c.inkArea), 0);
    EXPECT_EQ(ink(c.cleanArea), 0);
  }
}

TEST(EditorParts, SystemCheckBoxSizeIsOneImageOfTheSystemBitmap) {
  TSize size = cxGetSystemCheckBoxSize();
  HBITMAP checks = LoadBitmapW(nullptr, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32759)));
  // Without the system bitmap, the size must be the fallback of 13 by 13.
  if (!checks) {
    EXPECT_EQ(size, (TSize{13, 13}));
    return;
  }
  BITMAP info{};
  // The dimensions are copied into info, so the bitmap can be deleted before they are used.
  GetObjectW(checks, sizeof(info), &info);
  DeleteObject(checks);
  // The bitmap is a grid of 4 by 3 images; 52 by 39 would give 13 by 13.
  EXPECT_EQ(size, (TSize{info.bmWidth / 4, info.bmHeight / 3}));
  // Rules out a match of zero with zero.
  EXPECT_GT(size.cx, 0);
}

} // namespace
