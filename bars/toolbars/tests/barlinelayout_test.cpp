// Tool bar line breaking and item placing: where lines start, the room
// they take with the separators between them and the caption buttons, and
// every item and separator rectangle, horizontal and vertical.
#include <gtest/gtest.h>

#include <string>

#include "bars/toolbars/barlinelayout.h"

using namespace tarnel::bars;

namespace {
// The expected numbers in both tables have this 6 worked in, such as 23 + 6 + 40 = 69 for the
// first breaking case, so changing it means recalculating the tables as well.
constexpr int S = 6;  // separator size of every case

// The length is passed twice, as first and as last member, so the two are equal in every case
// here. An align of 1 centres the last item, 2 puts it at the line's end and 3 stretches it; 0
// leaves it right after the item before.
TdxBarLineItem Item(int length, int thickness = 22, bool group = false, int align = 0) {
  return TdxBarLineItem{length, thickness, group, align, length};
}
TdxBarLineItem Group(int length, int thickness = 22) { return Item(length, thickness, true); }

// Writes one digit for each item, '1' where the item begins a new line. The first item expects
// '0', since the first line needs no mark: "001" means two items on the first line and the third
// below them.
std::string Starts(const std::vector<bool>& starts) {
  std::string s;
  for (bool b : starts) s += b ? '1' : '0';
  return s;
}

// The reverse of Starts. The result is as long as the string, whatever the number of items in the
// case.
std::vector<bool> StartsFrom(const std::string& s) {
  std::vector<bool> starts;
  for (char c : s) starts.push_back(c == '1');
  return starts;
}

// Uses EXPECT rather than ASSERT, so one run reports every edge that differs, with `what` naming
// the rectangle.
void ExpectRect(const TRect& actual, const TRect& expected, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(actual.Left, expected.Left);
  EXPECT_EQ(actual.Top, expected.Top);
  EXPECT_EQ(actual.Right, expected.Right);
  EXPECT_EQ(actual.Bottom, expected.Bottom);
}
} // namespace

// A length that fits exactly still counts as fitting: after the moved group, 23 + 23 + 6 + 8 = 60
// stays on a line of 60. A separator inside a line adds to the length, while one before a group
// that starts a line adds to the thickness instead, as in 22 + 6 + 22 = 50.
TEST(BarLineLayout, BreakingLines) {
  struct TCase {
    const char* name;
    std::vector<TdxBarLineItem> items;
    int lineLength;
    TSize captions;
    const char* starts;
    // `along` is the longest line, including caption buttons that join it; `across` adds up the
    // lines, the separators between them and a caption line. With buttons of 30 by 14, 46 + 30 =
    // 76 fits into 100 and the bar stays 22 thick, but not into 60, where it becomes 46 by 22 + 14
    // = 36.
    int along, across;
    bool captionsOwnLine;
  } cases[] = {
      {"everything fits one line", {Item(23), Group(40)}, 200, {}, "00", 69, 22, false},
      {"a plain item that does not fit starts a line", {Item(23), Item(23), Item(23)}, 50, {}, "001", 46, 44, false},
      // A, then B starts a group and C no longer fits: B goes down with C;
      // the line the group begins is separated across.
      {"the whole group moves down", {Item(23), Group(23), Item(23)}, 60, {}, "010", 46, 22 + 22 + S, false},
      {"a group start that does not fit moves itself", {Item(23), Item(23), Group(23), Item(23)}, 69, {}, "0010", 46,
       22 + 22 + S, false},
      // Four items fill the first line; the group of five breaks inside,
      // so the next group starts a line even though it would fit.
      {"a group broken inside makes the next group start a line",
       {Item(23), Item(23), Item(23), Item(23), Item(23), Group(23)}, 92, {}, "000011", 92, 22 + 22 + 22 + S, false},
      {"after a moved group the next group may share a line",
       {Item(23), Group(23), Item(23), Group(8)}, 60, {}, "0100", 60, 22 + 22 + S, false},
      {"each line is as thick as its thickest item", {Item(23), Item(23, 30), Item(23)}, 46, {}, "001", 46, 30 + 22,
       false},
      {"no line is shorter than the longest item", {Item(23), Item(80), Item(23)}, 30, {}, "011", 80, 66, false},
      {"the caption buttons join the last line", {Item(23), Item(23)}, 100, {30, 14}, "00", 76, 22, false},
      {"the caption buttons take a line of their own", {Item(23), Item(23)}, 60, {30, 14}, "00", 46, 36, true},
      {"no items", {}, 100, {}, "", 0, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The length asked for may be less than the longest item: with 30 for an item of 80, the case
    // expects 80 along and three lines of 22, so 66 across.
    TdxBarLineBreaks breaks = dxBarBreakLines(c.items, S, c.lineLength, dxBarLineMinimum(c.items), c.captions);
    // Compared as text, so a failure prints both break patterns in full.
    EXPECT_EQ(Starts(breaks.StartsLine), c.starts);
    EXPECT_EQ(breaks.Along, c.along);
    EXPECT_EQ(breaks.Across, c.across);
    EXPECT_EQ(breaks.CaptionButtonsOwnLine, c.captionsOwnLine);
  }
}

// Across a line, items are centred: in a bar 30 high, an item of 16 starts at (30 - 16) / 2 = 7.
// Vertical lines run from the right edge inwards: from 54, the first column takes 31 to 54, the
// separator 25 to 31 and the second column 2 to 25.
TEST(BarLineLayout, PlacingItemsAndSeparators) {
  struct TCase {
    const char* name;
    std::vector<TdxBarLineItem> items;
    const char* starts;
    // After the rectangle come the vertical and the multi-line flag. The second of the three
    // numbers is how far a separator between lines runs: 80 from a top of 10 ends at 90. The last
    // is room kept for caption buttons: 200 - 30 = 170 is where the right-aligned item ends.
    TdxBarLineArea area;
    std::vector<TRect> rects;
    // Runs parallel to `rects`: a separator is stored under the item that begins the group, and an
    // empty rectangle means that item has none.
    std::vector<TRect> separators;
    int lineCount;
    bool truncated;
  } cases[] = {
      {"one line: a vertical separator left of the group, as high as the line",
       {Item(23), Group(40)}, "", {TRect{10, 2, 300, 24}, false, false, 290, 290, 0},
       {{10, 2, 33, 24}, {39, 2, 79, 24}}, {{}, {33, 2, 39, 24}}, 1, false},
      {"one line: items are centred across the bar",
       {Item(23, 16), Item(23, 22)}, "", {TRect{0, 0, 100, 30}, false, false, 100, 100, 0},
       {{0, 7, 23, 23}, {23, 4, 46, 26}}, {{}, {}}, 1, false},
      {"one line: what does not fit stays hidden", {Item(23), Item(23), Item(23)}, "",
       {TRect{0, 0, 100, 22}, false, false, 60, 60, 0}, {{0, 0, 23, 22}, {23, 0, 46, 22}, {}}, {{}, {}, {}}, 1, true},
      {"lines: the moved group is separated across the whole width",
       {Item(23), Group(23), Item(23)}, "010", {TRect{5, 3, 105, 53}, false, true, 60, 60, 0},
       {{5, 3, 28, 25}, {5, 31, 28, 53}, {28, 31, 51, 53}}, {{}, {5, 25, 65, 31}, {}}, 2, false},
      {"lines: items are centred in their own line",
       {Item(23, 16), Item(23, 30), Item(23, 22)}, "001", {TRect{0, 0, 46, 52}, false, true, 46, 46, 0},
       {{0, 7, 23, 23}, {23, 0, 46, 30}, {0, 30, 23, 52}}, {{}, {}, {}}, 2, false},
      {"lines: a group inside a lower line is separated along it",
       {Item(23), Item(23), Item(23), Group(23)}, "0010", {TRect{0, 0, 60, 44}, false, true, 60, 60, 0},
       {{0, 0, 23, 22}, {23, 0, 46, 22}, {0, 22, 23, 44}, {29, 22, 52, 44}}, {{}, {}, {}, {23, 22, 29, 44}}, 2, false},
      {"vertical line: items centred, a horizontal separator above the group",
       {Item(22, 20), Group(22, 24)}, "", {TRect{0, 0, 30, 200}, true, false, 200, 200, 0},
       {{5, 0, 25, 22}, {3, 28, 27, 50}}, {{}, {0, 22, 30, 28}}, 1, false},
      {"vertical lines run from right to left",
       {Item(22, 23), Item(22, 23), Item(22, 23)}, "001", {TRect{2, 10, 48, 100}, true, true, 44, 44, 0},
       {{25, 10, 48, 32}, {25, 32, 48, 54}, {2, 10, 25, 32}}, {{}, {}, {}}, 2, false},
      {"vertical lines: a group starting a column is separated right of it",
       {Item(22, 23), Item(22, 23), Group(22, 23)}, "001", {TRect{2, 10, 54, 100}, true, true, 44, 80, 0},
       {{31, 10, 54, 32}, {31, 32, 54, 54}, {2, 10, 25, 32}}, {{}, {}, {25, 10, 31, 90}}, 2, false},
      {"the last item aligned right ends at the line's end",
       {Item(23), Item(23, 22, false, 2)}, "", {TRect{0, 0, 200, 22}, false, false, 189, 189, 0},
       {{0, 0, 23, 22}, {166, 0, 189, 22}}, {{}, {}}, 1, false},
      {"the last item centred", {Item(23), Item(23, 22, false, 1)}, "",
       {TRect{0, 0, 200, 22}, false, false, 100, 100, 0}, {{0, 0, 23, 22}, {50, 0, 73, 22}}, {{}, {}}, 1, false},
      {"the last item stretched to the line's end", {Item(23), Item(23, 22, false, 3)}, "",
       {TRect{0, 0, 200, 22}, false, false, 100, 100, 0}, {{0, 0, 23, 22}, {23, 0, 100, 22}}, {{}, {}}, 1, false},
      {"alignment of any other item has no effect", {Item(23, 22, false, 2), Item(23)}, "",
       {TRect{0, 0, 200, 22}, false, false, 100, 100, 0}, {{0, 0, 23, 22}, {23, 0, 46, 22}}, {{}, {}}, 1, false},
      {"a multi-line bar's aligned item leaves the caption buttons their room",
       {Item(23), Item(23, 22, false, 2)}, "", {TRect{0, 0, 200, 22}, false, true, 200, 200, 30},
       {{0, 0, 23, 22}, {147, 0, 170, 22}}, {{}, {}}, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarLinePlacement p = dxBarArrangeLines(c.items, StartsFrom(c.starts), S, c.area);
    // Must stop the test on a mismatch, because the loop below indexes the placed items by the
    // expected count.
    ASSERT_EQ(p.Items.size(), c.rects.size());
    for (size_t i = 0; i < c.rects.size(); ++i) {
      ExpectRect(p.Items[i], c.rects[i], "item " + std::to_string(i));
      ExpectRect(p.Separators[i], c.separators[i], "separator " + std::to_string(i));
    }
    EXPECT_EQ(p.LineCount, c.lineCount);
    // True only for the one-line case where 3 * 23 = 69 exceeds 60: the third item gets an empty
    // rectangle instead of a new line.
    EXPECT_EQ(p.Truncated, c.truncated);
  }
}

TEST(BarLineLayout, BreakingAndPlacingAgree) {
  // The lines the breaking finds are the lines the placing makes, and the
  // room the breaking reports is what the items take.
  std::vector<TdxBarLineItem> items = {Item(23), Item(40), Group(23), Item(23, 30), Group(60), Item(23)};
  // The shortest length equals the longest item, 60. All items with their two separators need 192
  // + 12 = 204, more than even the longest length.
  for (int length : {60, 70, 90, 120, 200}) {
    SCOPED_TRACE(length);
    TdxBarLineBreaks breaks = dxBarBreakLines(items, S, length, TSize{60, 30});
    // The area is exactly the size the breaking reported and starts at 0, so the right and bottom
    // edges found below compare directly with Along and Across.
    TdxBarLineArea area{TRect{0, 0, breaks.Along, breaks.Across}, false, true, breaks.Along, breaks.Along, 0};
    TdxBarLinePlacement p = dxBarArrangeLines(items, breaks.StartsLine, S, area);
    int right = 0, bottom = 0;
    for (const TRect& r : p.Items) {
      right = std::max(right, r.Right);
      bottom = std::max(bottom, r.Bottom);
    }
    EXPECT_EQ(right, breaks.Along);
    // Only an upper bound, because a thin item is centred in a thicker line and may end before the
    // line does; the next check compares the thickness exactly.
    EXPECT_LE(bottom, breaks.Across);
    EXPECT_EQ(p.LastLineOffset + p.LastLineThickness, breaks.Across);
    int lines = 1;
    // Counting starts at one line and skips item 0, whose line is there without a mark.
    for (size_t i = 1; i < items.size(); ++i) lines += breaks.StartsLine[i] ? 1 : 0;
    EXPECT_EQ(p.LineCount, lines);
  }
}
