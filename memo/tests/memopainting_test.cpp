// Painting: line numbers centred in the gutter (moved right by the
// bookmark column once a bookmark is set), no gutter below width 2, the
// right margin, marked lines, the selection, and no painting inside an
// update bracket.
#include <gtest/gtest.h>

#include "memo/memo.h"
#include "memo/tests/memotesting.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"

using namespace tarnel::memo;

namespace {

// The leftmost x of a pixel of `color` in the rectangle, -1 for none.
int LeftmostPixel(TBitmap& bitmap, const TRect& r, TColor color) {
  // Columns form the outer loop, so the first match is the leftmost one whatever its row. Right
  // and Bottom are exclusive, and the colour must match exactly, so blended edge pixels do not
  // count.
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (bitmap.Canvas()->Pixels(x, y) == color) return x;
  return -1;
}

} // namespace

TEST(MemoPainting, LineNumbersAreCentredAndMakeRoomForBookmarks) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  memo->Lines()->Clear();
  // Five lines keep every line number to a single digit, which the width used below depends on.
  for (int i = 0; i < 5; ++i) memo->Lines()->Add("x");
  TRect gutter = memo->Gutter()->GutterRect();
  // The last two pixel columns of the gutter are left out, and the centre below is computed over
  // the same reduced width.
  TRect firstRow{gutter.Left, gutter.Top, gutter.Right - 2, gutter.Top + memo->CharHeight()};
  auto plain = RenderControl(memo);
  int x = LeftmostPixel(*plain, firstRow, clBlack);
  ASSERT_GE(x, 0);
  // "1" is one character wide, centred: its cell starts near the middle.
  int centre = (gutter.Left + gutter.Right - 2) / 2;
  // A digit's ink begins somewhere inside its character cell and not at the cell's edge, so the
  // check allows one character width either way.
  EXPECT_NEAR(x, centre - memo->CharWidth() / 2, memo->CharWidth());

  memo->Bookmarks().Put(3, 2);
  auto marked = RenderControl(memo);
  EXPECT_EQ(LeftmostPixel(*marked, firstRow, clBlack), x + 8);

  memo->SetLineNumberStart(0);
  memo->Bookmarks().Put(3, -1);
  memo->SetLineNumbers(true);
  EXPECT_EQ(memo->LineNumberStart(), 0);
  memo->SetLineNumberStart(-3);  // refused
  EXPECT_EQ(memo->LineNumberStart(), 0);
}

TEST(MemoPainting, NarrowGuttersAreNotPainted) {
  TMemoForm f;
  for (int width : {0, 1}) {
    SCOPED_TRACE(width);
    f.Memo->SetGutterWidth(width);
    auto bitmap = RenderControl(f.Memo);
    // clBtnFace is a system colour index, while pixels hold real colour values, so it is converted
    // before the comparison.
    EXPECT_EQ(CountColor(*bitmap, TRect{0, 0, 5, 100}, ColorToRGB(clBtnFace)), 0);
  }
  // The usual width acts as a control: it shows that the gutter colour can be found at all, so the
  // zero counts above mean something.
  f.Memo->SetGutterWidth(45);
  auto bitmap = RenderControl(f.Memo);
  EXPECT_GT(CountColor(*bitmap, TRect{2, 2, 40, 100}, ColorToRGB(clBtnFace)), 0);
}

TEST(MemoPainting, RightMarginOnlyWhenItFallsInsideTheText) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  TRect text = memo->TextRect();
  memo->SetRightMargin(10);
  auto inside = RenderControl(memo);
  // The margin stands at a whole number of character cells from the text's left edge, here 10 of
  // them.
  int x = memo->CharWidth() * 10 + text.Left;
  EXPECT_EQ(inside->Canvas()->Pixels(x, text.Top + 20), 0xE2E2E2);
  EXPECT_EQ(inside->Canvas()->Pixels(x - 1, text.Top + 20), 0xE2E2E2);  // two pixels wide
  memo->SetRightMargin(0);
  auto none = RenderControl(memo);
  EXPECT_EQ(CountColor(*none, text, 0xE2E2E2), 0);
  memo->SetRightMargin(200);  // beyond the window
  auto beyond = RenderControl(memo);
  EXPECT_EQ(CountColor(*beyond, text, 0xE2E2E2), 0);
}

TEST(MemoPainting, MarkedLinesAndTheSelection) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  // With the right margin off, its line cannot add foreign pixels to the rows counted below.
  memo->SetRightMargin(0);
  memo->Lines()->Clear();
  for (const char* s : {"first line", "second line", "third line"}) memo->Lines()->Add(s);
  memo->Lines()->AttachLineProp(1)->Marked = true;
  TRect text = memo->TextRect();
  int h = memo->CharHeight();
  // Text rows begin one pixel below the top of the text rectangle, so row n starts at Top + 1 + n
  // * h; the marked line has index 1.
  TRect row1{text.Left, text.Top + 1 + h, text.Right, text.Top + 1 + 2 * h};
  auto bitmap = RenderControl(memo);
  // The whole marked row is red behind white text, up to the right edge.
  EXPECT_GT(CountColor(*bitmap, row1, clRed), row1.Width() * h / 2);
  // This pixel lies far to the right of the short text, so it is red only if the fill runs on to
  // the edge.
  EXPECT_EQ(bitmap->Canvas()->Pixels(text.Right - 3, row1.Top + 2), clRed);

  // The selection shows while the memo has the focus.
  f.Form->FocusControl(nullptr);
  SetFocus(f.Form->Handle());
  // Focus changes reach the controls as messages, so they are handled before anything is rendered.
  PumpMessages();
  memo->SetSelection({0, 0}, {5, 0});
  TRect row0{text.Left, text.Top + 1, text.Right, text.Top + 1 + h};
  auto unfocused = RenderControl(memo);
  EXPECT_EQ(CountColor(*unfocused, row0, clNavy), 0);
  memo->SetFocus();
  PumpMessages();
  // The selection is set again so that the result does not depend on what the focus changes did to
  // it.
  memo->SetSelection({0, 0}, {5, 0});
  auto focused = RenderControl(memo);
  int navy = CountColor(*focused, row0, clNavy);
  EXPECT_GT(navy, 0);
  // Five character cells of one row height are the most the selection may cover; more would mean
  // that it spilled past the word or filled the row.
  EXPECT_LE(navy, 5 * memo->CharWidth() * h);
}

TEST(MemoPainting, NothingIsPaintedInsideAnUpdate) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  // Yellow is used nowhere else in this test, so counting it tells whether the memo painted its
  // background.
  memo->SetBkColor(clYellow);
  TRect text = memo->TextRect();
  memo->Lines()->BeginUpdate();
  auto locked = RenderControl(memo);
  EXPECT_EQ(CountColor(*locked, text, clYellow), 0);
  // EndUpdate must balance BeginUpdate, as painting stays off inside the bracket. The second
  // render then has to fill more than half of the text area.
  memo->Lines()->EndUpdate();
  auto open = RenderControl(memo);
  EXPECT_GT(CountColor(*open, text, clYellow), text.Width() * text.Height() / 2);
}

TEST(MemoPainting, GutterGradientAndWavyUnderlines) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  memo->SetRightMargin(0);
  memo->Lines()->Clear();
  memo->Lines()->Add("misspelt word here");
  memo->SetGutterColor(clBlack);
  memo->SetGutterColorTo(clWhite);
  TLineProp* prop = memo->Lines()->AttachLineProp(0);
  // The two lists run in parallel: entry i of one gives the start column and entry i of the other
  // the length. Here columns 0 to 6 are underlined.
  prop->UnderlineStarts.Add(0);
  prop->UnderlineLengths.Add(7);
  auto bitmap = RenderControl(memo);
  TRect gutter = memo->Gutter()->GutterRect();
  // The memo has a single line, so this height is chosen to lie below its number and meet only the
  // gradient.
  int y = gutter.Top + 100;
  // Dark at the left, light at the right, never quite white.
  int left = bitmap->Canvas()->Pixels(gutter.Left + 1, y) & 0xFF;
  int right = bitmap->Canvas()->Pixels(gutter.Right - 4, y) & 0xFF;
  EXPECT_LT(left, 16);
  EXPECT_GT(right, 200);
  EXPECT_LT(right, 255);
  TRect text = memo->TextRect();
  int h = memo->CharHeight();
  // The wave is looked for in the bottom four pixels of row 0, with two pixels to spare on the
  // right.
  TRect underline{text.Left, text.Top + 1 + h - 4, text.Left + 7 * memo->CharWidth() + 2, text.Top + 1 + h};
  EXPECT_GT(CountColor(*bitmap, underline, clRed), 7 * memo->CharWidth() / 2);
  // The search starts at column 9, two cells after the underline ends, so a small overhang is
  // tolerated but a line under the next words is not.
  TRect beyond{text.Left + 9 * memo->CharWidth(), text.Top + 1, text.Right, text.Top + 1 + h};
  EXPECT_EQ(CountColor(*bitmap, beyond, clRed), 0);
}

TEST(MemoPainting, BadInputDisplaysWithoutChangingTheText) {
  TMemoForm f;
  TAdvMemo* memo = f.Memo;
  TAdvSQLMemoStyler styler(f.Form.get());
  SetUpViewerStyler(styler);
  memo->SetSyntaxStyles(&styler);
  memo->SetReadOnly(true);
  std::string huge(1 << 20, 'w');
  // The quote opens a string that is never closed, so more than a million characters after it
  // belong to one bracket run.
  huge[1000] = '\'';
  TStringList source;
  static const char kControls[] = "tab\there\0nul\x01\x1b[0m";
  static const char kInvalid[] = "\xff\xfe\xd0 bad /*";
  // The lengths are passed explicitly because a string built from the pointer alone would end at
  // the embedded zero byte; the - 1 drops the literal's own terminator.
  for (const std::string& s : {huge, std::string(kControls, sizeof kControls - 1),
                               std::string(kInvalid, sizeof kInvalid - 1), std::string("Кирилиця */ 'рядок'")})
    source.Add(s);
  memo->Lines()->Assign(&source);
  std::string before = memo->Lines()->Text();
  memo->SetFocus();
  PumpMessages();
  auto first = RenderControl(memo);
  memo->SetCaretColumn(500000);  // far into the huge line
  memo->SetCaretLine(3);
  // The keys move the caret through the Cyrillic line and up into the one with broken bytes, where
  // character and word steps have to cope with both.
  PressKey(VK_END);
  PressKey(VK_UP);
  PressKey(VK_LEFT, {ssCtrl});
  auto scrolled = RenderControl(memo);
  memo->SelectAll();
  // The result is dropped on purpose: the export only has to finish and leave the lines as they
  // were.
  memo->HtmlDocument();
  EXPECT_EQ(memo->Lines()->Text(), before);
  // The huge line alone sets the longest length, 1,048,576, and that is what makes the horizontal
  // scroll bar necessary.
  EXPECT_EQ(memo->LongestLine(), 1 << 20);
  EXPECT_TRUE(memo->HorzScrollBar()->Visible());
}
