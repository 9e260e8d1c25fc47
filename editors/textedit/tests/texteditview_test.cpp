// The text editor's view info: when a text that does not fit asks for a
// hint, and what the hint holds.
#include "editors/textedit/texteditview.h"

#include <gtest/gtest.h>

#include "lookandfeel/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"

namespace {

TEST(TextEditViewInfoHint, AskedOnlyWhenTheTextDoesNotFit) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TcxCanvas canvas(bitmap.Canvas());
  TFont font;
  font.SetHeight(-13);
  bitmap.Canvas()->Font()->Assign(&font);
  const int word = bitmap.Canvas()->TextWidth("abc");
  const int row = bitmap.Canvas()->TextHeight("Zg");
  const TRect oneWord{20, 10, 20 + word + 2, 10 + row + 1};
  const TRect tallColumn{20, 10, 20 + word + 2, 10 + 10 * row};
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
    vi.Bounds = {15, 5, 200, 200};
    vi.Text = c.text;
    vi.TextFlags = c.flags;
    vi.TextRect = c.textRect;
    vi.MaxRowCount = c.maxRows;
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

} // namespace
