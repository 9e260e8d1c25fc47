// The text editor's view info: when a text that does not fit asks for a
// hint, and what the hint holds; the rows it keeps between paints.
#include "editors/textedit/texteditview.h"

#include <gtest/gtest.h>

#include <functional>

#include "editors/textedit/texteditpainting.h"

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

TEST(TextEditViewInfoHint, AskedOnlyWhenTheTextDoesNotFit) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TcxCanvas canvas(bitmap.Canvas());
  TFont font;
  font.SetHeight(-13);
  // The bitmap's canvas gets the same font as the view info, so the sizes measured below match the
  // ones NeedsHint works with.
  bitmap.Canvas()->Font()->Assign(&font);
  const int word = bitmap.Canvas()->TextWidth("abc");
  const int row = bitmap.Canvas()->TextHeight("Zg");
  // The rectangles are built from measured sizes because font metrics differ between machines.
  // This one has two pixels to spare beside "abc", too few for "abcabc".
  const TRect oneWord{20, 10, 20 + word + 2, 10 + row + 1};
  // There is room for ten rows here, so only the limit of two rows can cut the text short.
  const TRect tallColumn{20, 10, 20 + word + 2, 10 + 10 * row};
  // Each word fills a row of this width, so "abc abc" fits and "abc abc abc" needs a third row.
  const TRect twoRows{20, 10, 20 + word + 2, 10 + 2 * row};
  struct Case {
    const char* name;
    std::string text;
    uint32_t flags;
    TRect textRect;
    int maxRows;
    TPoint at;
    bool wanted;
  };
  const uint32_t single = cxtoSingleLine | cxtoCenterVert, wrapped = cxtoWordBreak | cxtoBottom;
  const TPoint inside{22, 12};
  const Case cases[] = {
      {"a fitting word", "abc", single, oneWord, 0, inside, false},
      {"a word too wide", "abcabc", single, oneWord, 0, inside, true},
      {"trailing spaces do not count", "abc     ", single, oneWord, 0, inside, false},
      {"the point outside the text", "abcabc", single, oneWord, 0, {5, 5}, false},
      {"no text", "", single, oneWord, 0, inside, false},
      {"rows that fit", "abc abc", wrapped, twoRows, 0, inside, false},
      {"rows beyond the bottom", "abc abc abc", wrapped, twoRows, 0, inside, true},
      {"rows cut short by the row limit", "abc abc abc", wrapped, tallColumn, 2, inside, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomTextEditViewInfo vi;
    vi.Font = &font;
    // The origin differs from the text rectangle's on purpose: a text rectangle starting at 20, 10
    // has to come back starting at 5, 5.
    vi.Bounds = {15, 5, 200, 200};
    vi.Text = c.text;
    vi.TextFlags = c.flags;
    vi.TextRect = c.textRect;
    vi.MaxRowCount = c.maxRows;
    // Filled in advance to show that a refused hint also empties the text.
    std::string text = "left over";
    bool multiLine = false;
    TRect hintRect;
    ASSERT_EQ(vi.NeedsHint(&canvas, c.at, false, text, multiLine, hintRect), c.wanted);
    if (!c.wanted) {
      EXPECT_TRUE(text.empty());
      continue;
    }
    // The whole text, its rectangle relative to the view info.
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(hintRect, (TRect{c.textRect.Left - 15, c.textRect.Top - 5, c.textRect.Right - 15,
                               c.textRect.Bottom - 5}));
    EXPECT_EQ(multiLine, c.flags == wrapped);
  }
}

// The rows are kept from paint to paint; a paint with another font (the
// cell's own or the canvas's) lays the text out with that font.
TEST(TextEditViewInfoRows, FollowTheFontTheyArePaintedWith) {
  TBitmap bitmap;
  bitmap.SetSize(300, 80);
  TcxCanvas canvas(bitmap.Canvas());
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  TcxCustomTextEditViewInfo vi;
  // The view info holds a pointer to this font, and the steps change the font behind it. Kept rows
  // therefore cannot be judged by the pointer alone.
  vi.Font = &font;
  vi.Text = "abc def";
  vi.TextFlags = cxtoSingleLine | cxtoEndEllipsis;
  vi.TextRect = {2, 2, 290, 70};
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps build on each other: the face changes at the larger size, and the last step drops
  // the view info's font so that the canvas's font counts.
  const Step steps[] = {
      {"the first paint", [] {}},
      {"a larger size", [&] { font.SetHeight(-24); }},
      {"another face", [&] { font.SetName("Courier New"); }},
      {"the canvas's own font changed", [&] {
         vi.Font = nullptr;
         bitmap.Canvas()->Font()->SetHeight(-16);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    cxDrawTextEditText(&canvas, &vi);
    // What the font in use measures, on a context of its own.
    TBitmap other;
    other.Canvas()->Font()->Assign(vi.Font ? &font : bitmap.Canvas()->Font());
    TEXTMETRICW tm{};
    HDC dc = other.Canvas()->Handle();
    // GetTextMetricsW and GetTextExtentPoint32W measure the font selected into the context, so it
    // is selected explicitly and the old one is put back afterwards.
    HGDIOBJ old = SelectObject(dc, other.Canvas()->Font()->Handle());
    GetTextMetricsW(dc, &tm);
    SIZE ellipsis{};
    GetTextExtentPoint32W(dc, L"...", 3, &ellipsis);
    SelectObject(dc, old);
    // Asserted rather than expected, because the next line reads the first row.
    ASSERT_EQ(vi.TextRows.size(), 1u);
    EXPECT_EQ(vi.TextRows[0].Width, other.Canvas()->TextWidth(vi.Text));
    EXPECT_EQ(vi.TextParams.TextHeight, tm.tmHeight);
    EXPECT_EQ(vi.TextParams.EllipsisWidth, ellipsis.cx);
  }
}

} // namespace
