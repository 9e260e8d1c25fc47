// The rules of popup size, size-grip corner, sizing hit test, dragging and
// window region, as tables of cases.
#include "editors/dropdown/popuplayout.h"

#include <gtest/gtest.h>

#include "platform/controls/control.h"

using namespace tarnel::editors;

namespace {

// Each row sets only the fields that params takes; editor width, content, borders and window
// minimum stay fixed, so an expected size can be worked out by hand. With auto size it is 200 + 4
// by 90 + 6.
TEST(EditPopupLayout, Size) {
  struct Case {
    const char* name;
    TcxEditPopupSizeParams p;
    TSize expected;
  };
  auto params = [](bool autoSize, bool sizeable, int width, int height, int minWidth, int minHeight) {
    TcxEditPopupSizeParams p;
    p.AutoSize = autoSize;
    p.Sizeable = sizeable;
    p.PopupWidth = width;
    p.PopupHeight = height;
    p.MinWidth = minWidth;
    p.MinHeight = minHeight;
    p.EditorWidth = 120;
    p.Content = {200, 90};
    p.Borders = {4, 6};
    p.MinSize = {30, 20};
    return p;
  };
  // A height of 0 takes MinHeight even without Sizeable, which is why 70 comes out. An explicit
  // 100 by 50 ignores the 400 by 300 minimums until Sizeable is set.
  const Case cases[] = {
      {"auto size: content plus borders", params(true, false, 0, 0, 0, 0), {204, 96}},
      {"auto size ignores the explicit size", params(true, false, 300, 300, 0, 0), {204, 96}},
      {"fixed, width 0: exactly the editor's width", params(false, false, 0, 150, 0, 0), {120, 150}},
      {"fixed, explicit size", params(false, false, 250, 200, 0, 0), {250, 200}},
      {"fixed, height 0: the minimum height, else the window's minimum", params(false, false, 0, 0, 0, 0), {120, 20}},
      {"fixed, height 0 with a minimum height", params(false, false, 0, 0, 0, 70), {120, 70}},
      {"minimums count only while sizeable", params(false, false, 100, 50, 400, 300), {100, 50}},
      {"sizeable: raised to the minimums", params(false, true, 100, 50, 400, 300), {400, 300}},
      {"sizeable auto size: raised to the minimums", params(true, true, 0, 0, 400, 300), {400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxCalculateEditPopupSize(c.p), c.expected);
  }
  // The window's own minimum always holds.
  TcxEditPopupSizeParams tiny = params(false, false, 10, 5, 0, 0);
  // Both explicit values lie below MinSize, so 10 by 5 becomes 30 by 20 although Sizeable is off
  // and no other minimum is set. The parentheses around TSize keep the macro from splitting its
  // arguments at the comma in the braces.
  EXPECT_EQ(cxCalculateEditPopupSize(tiny), (TSize{30, 20}));
}

TEST(EditPopupLayout, SizeGripCorner) {
  const TRect work{0, 0, 1000, 700};
  const TRect editor{300, 100, 420, 121};
  struct Case {
    const char* name;
    TRect popup;
    TRect editor;
    TAlignment alignment;
    TcxEditCorner expected;
  };
  // The vertical side expected is the one away from the editor: a popup top of 121 meets the
  // editor's bottom, a popup bottom of 100 its top. Sideways, the grip changes side once the
  // aligned edges no longer match, as with popup left 800 against editor left 900. When centred,
  // the room decides: 260 on the left against 1000 - 460 = 540 gives right, 710 against 90 gives
  // left.
  const Case cases[] = {
      {"below, left-aligned at the editor's left", {300, 121, 500, 300}, editor, taLeftJustify, ecoBottomRight},
      {"above, left-aligned", {300, 0, 500, 100}, editor, taLeftJustify, ecoTopRight},
      // Pushed back from the screen's right edge: the grip goes left.
      {"near the right edge, left-aligned", {800, 121, 1000, 300}, {900, 100, 1000, 121}, taLeftJustify,
       ecoBottomLeft},
      {"right-aligned, ending at the editor's right", {220, 121, 420, 300}, editor, taRightJustify, ecoBottomLeft},
      {"right-aligned, pushed from the left edge", {0, 121, 200, 300}, {-50, 100, 70, 121}, taRightJustify,
       ecoBottomRight},
      {"editor at the work area's left edge", {0, 121, 200, 300}, {0, 100, 120, 121}, taLeftJustify,
       ecoBottomRight},
      {"centred, more room right", {260, 121, 460, 300}, editor, taCenter, ecoBottomRight},
      {"centred, more room left", {710, 121, 910, 300}, {750, 100, 870, 121}, taCenter, ecoBottomLeft},
      {"centred above, more room left", {710, 0, 910, 100}, {750, 100, 870, 121}, taCenter, ecoTopLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxEditPopupSizeGripCorner(c.popup, c.editor, work, c.alignment), c.expected);
  }
}

TEST(EditPopupLayout, SizingHitTestAndCursor) {
  TcxEditPopupHitTestParams p;
  p.Window = {200, 150};
  // Leaves a border of 2 pixels on each side of the 200 by 150 window. The border points in the
  // table, such as x 199 or y 149, lie outside this rectangle.
  p.SizingRegion = {2, 2, 198, 148};
  p.BandWidth = 16;
  p.Corner = ecoBottomRight;
  p.SizeGrip = {180, 130, 198, 148};
  struct Case {
    const char* name;
    TcxEditCorner corner;
    bool grip;
    TPoint point;
    uint8_t edges;
    int cursor;
  };
  const uint8_t rb = cxSizeRight | cxSizeBottom;
  const Case cases[] = {
      {"inside the grip: both edges of the corner", ecoBottomRight, true, {185, 135}, rb, crSizeNWSE},
      {"inside the content: nothing", ecoBottomRight, true, {100, 75}, 0, crDefault},
      {"right border near the top", ecoBottomRight, false, {199, 20}, cxSizeRight, crSizeWE},
      {"bottom border", ecoBottomRight, false, {100, 149}, cxSizeBottom, crSizeNS},
      {"bottom-right border corner", ecoBottomRight, false, {199, 149}, rb, crSizeNWSE},
      // Only the edges next to the grip's corner size.
      {"left border with a bottom-right grip", ecoBottomRight, false, {0, 75}, 0, crDefault},
      {"left border with a bottom-left grip", ecoBottomLeft, false, {0, 75}, cxSizeLeft, crSizeWE},
      {"top-right border corner with a top-right grip", ecoTopRight, false, {199, 0}, cxSizeRight | cxSizeTop,
       crSizeNESW},
      {"outside the window", ecoBottomRight, false, {250, 75}, 0, crDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxEditPopupHitTestParams q = p;
    q.Corner = c.corner;
    // An empty grip leaves the border alone to decide. The rectangle in p sits at the bottom
    // right, so rows with another corner have to clear it.
    if (!c.grip) q.SizeGrip = {};
    uint8_t edges = cxEditPopupSizingHitTest(q, c.point);
    EXPECT_EQ(edges, c.edges);
    EXPECT_EQ(cxEditPopupSizingCursor(edges), c.cursor);
  }
}

TEST(EditPopupLayout, DraggingMovesOnlyTheGrippedEdgesAndStaysBesideTheEditor) {
  const TRect start{100, 121, 300, 300};
  // The right edge becomes 300 + 30 and the bottom 300 - 20. The next check drags the left edge
  // alone, so the vertical 50 has no effect.
  EXPECT_EQ(cxEditPopupDragRect(start, cxSizeRight | cxSizeBottom, {30, -20}), (TRect{100, 121, 330, 280}));
  EXPECT_EQ(cxEditPopupDragRect(start, cxSizeLeft, {-40, 50}), (TRect{60, 121, 300, 300}));
  const TRect editor{100, 100, 220, 121};
  const TRect work{0, 0, 1000, 700};
  struct Case {
    const char* name;
    TRect rect;
    uint8_t edges;
    TRect expected;
  };
  // One pixel column shared with the editor has to remain: a left edge stops at 220 - 1 = 219, a
  // right edge at 100 + 1 = 101, even when the incoming rectangle is inverted (left 100, right
  // 50).
  const Case cases[] = {
      {"a left edge may not pass the editor's right edge", {250, 121, 300, 300}, cxSizeLeft, {219, 121, 300, 300}},
      {"a right edge may not pass the editor's left edge", {100, 121, 50, 300}, cxSizeRight, {100, 121, 101, 300}},
      {"clipped to the work area", {100, 121, 1200, 900}, cxSizeRight | cxSizeBottom, {100, 121, 1000, 700}},
      {"inside: unchanged", {100, 121, 400, 400}, cxSizeRight | cxSizeBottom, {100, 121, 400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxEditPopupLimitDragRect(c.rect, c.edges, editor, work), c.expected);
  }
}

TEST(EditPopupLayout, OutwardEdgesWaitForThePointerToLeaveUnlessInTheGrip) {
  const TRect start{100, 121, 300, 300};
  const TRect grip{285, 285, 300, 300};
  struct Case {
    const char* name;
    TRect dragged;
    TRect grip;
    TPoint pointer;
    TRect expected;
  };
  // The pointer {295, 250} is within the grip's columns but above its top of 285, so it counts as
  // off the grip. Edges are judged singly: at {298, 270} the right edge is held at 300 while the
  // bottom still moves in to 290.
  const Case cases[] = {
      {"pointer inside, off the grip: outward edges wait", {100, 121, 310, 320}, grip, {295, 250}, start},
      {"pointer in the grip: follows", {100, 121, 310, 320}, grip, {292, 292}, {100, 121, 310, 320}},
      {"pointer outside the popup: follows", {100, 121, 310, 320}, grip, {310, 320}, {100, 121, 310, 320}},
      {"inward moves always follow", {100, 121, 280, 290}, grip, {270, 270}, {100, 121, 280, 290}},
      {"only the outward edge waits", {100, 121, 310, 290}, grip, {298, 270}, {100, 121, 300, 290}},
      {"without a grip: follows", {100, 121, 310, 320}, {}, {295, 250}, {100, 121, 310, 320}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxEditPopupHoldOutwardEdges(c.dragged, start, c.grip, c.pointer), c.expected);
  }
}

TEST(EditPopupLayout, WindowRegion) {
  TcxEditPopupRegion plain = cxEditPopupWindowRegion({200, 100}, false, false, 0, 0);
  // An assertion rather than an expectation, since the next line indexes the vector.
  ASSERT_EQ(plain.Include.size(), 1u);
  EXPECT_EQ(plain.Include[0], (TRect{0, 0, 200, 100}));
  EXPECT_TRUE(plain.Exclude.empty());

  TcxEditPopupRegion below = cxEditPopupWindowRegion({200, 100}, true, false, 10, 130);
  ASSERT_EQ(below.Include.size(), 2u);
  // With a shadow the region is two rectangles offset by 3 pixels. Their union leaves out the 3 by
  // 3 squares at the top right and bottom left.
  EXPECT_EQ(below.Include[0], (TRect{0, 0, 197, 97}));
  EXPECT_EQ(below.Include[1], (TRect{3, 3, 200, 100}));
  EXPECT_TRUE(below.Exclude.empty());

  // Above the editor, the bottom shadow over the editor is left out.
  TcxEditPopupRegion above = cxEditPopupWindowRegion({200, 100}, true, true, 10, 130);
  ASSERT_EQ(above.Exclude.size(), 1u);
  // The strip covers the shadow's 3 rows, 97 to 100. Its right end is 130 - 3 = 127, while the
  // left end stays at 10.
  EXPECT_EQ(above.Exclude[0], (TRect{10, 97, 127, 100}));
}

} // namespace
