// The header cell pictures: a copied cell looks exactly like one drawn
// directly, in every look and state, and a cell is drawn only once while
// its inputs stay the same.
#include "treelist/painting/headercache.h"

#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"

using namespace tarnel::treelist;

namespace {

bool SamePixels(TBitmap& a, TBitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas()->Pixels(x, y) != b.Canvas()->Pixels(x, y)) return false;
  return true;
}

TEST(HeaderCellCache, CopiesLookLikeCellsDrawnDirectly) {
  TFont font;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnFace));
  struct TCase {
    const char* name;
    TdxTreeListLook look;
    int edgeKind;
    bool pressed;
    TdxTreeListColumnSort sort;
    int dropDown;
    TAlignment alignment;
    TRect clip;
  };
  const TCase cases[] = {
      {"standard", TdxTreeListLook::Standard, 0, false, csNone, 0, taLeftJustify, {10, 5, 130, 25}},
      {"standard, pressed and sorted up", TdxTreeListLook::Standard, 0, true, csUp, 0, taCenter, {10, 5, 130, 25}},
      {"flat, a middle cell with a drop-down", TdxTreeListLook::Flat, 3, false, csDown, 3, taRightJustify,
       {10, 5, 130, 25}},
      {"ultra-flat, pressed, clipped on the left", TdxTreeListLook::UltraFlat, 0, true, csNone, 7, taLeftJustify,
       {40, 5, 130, 25}},
  };
  // One cache for all the cases: they share the size and the text, so a
  // picture kept for one case must not be copied for another.
  TdxHeaderCellCache cache;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxHeaderCellParams p;
    p.Rect = TRect{10, 5, 130, 25};
    p.Clip = c.clip;
    p.Look = c.look;
    p.EdgeKind = c.edgeKind;
    p.Pressed = c.pressed;
    p.Sort = c.sort;
    p.DropDownState = c.dropDown;
    p.Alignment = c.alignment;
    p.Text = "Заголовок з текстом";
    p.Brush = brush;
    p.Font = font.Handle();
    auto direct = MakeBitmap(150, 40, clFuchsia);
    auto copied = MakeBitmap(150, 40, clFuchsia);
    TBitmap scratch;
    scratch.SetPixelFormat(pf32bit);
    dxDrawHeaderCell(direct->Canvas()->Handle(), &scratch, p);
    const int before = cache.Count();
    for (int time = 0; time < 2; ++time) {
      cache.Draw(copied->Canvas()->Handle(), &scratch, p, clBtnFace);
      EXPECT_TRUE(SamePixels(*direct, *copied)) << "draw " << time;
    }
    EXPECT_EQ(cache.Count(), before + 1) << "drawn once, copied the second time";
    p.Text = "Інший";
    cache.Draw(copied->Canvas()->Handle(), &scratch, p, clBtnFace);
    EXPECT_EQ(cache.Count(), before + 2) << "another text is another picture";
  }
  DeleteObject(brush);
}

} // namespace
