// Line breaking and placing of a tool bar's items: where a multi-line bar
// starts its lines, how long and thick the result is, and where every item
// and group separator lies. Pure geometry over item sizes, so that the
// window's measuring and its layout always agree.
#pragma once

#include <vector>

#include "platform/graphics/geometry.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// One shown item: its length along the lines and its thickness across.
struct TdxBarLineItem {
  int Length = 0;
  int Thickness = 0;
  bool BeginGroup = false;
  // The last visible item may be centred, put at the line's end or
  // stretched there (0 left, 1 centre, 2 right, 3 client); `MinLength` is
  // the least length a stretched item keeps.
  int Align = 0;
  int MinLength = 0;
};

// Where the lines start and how much room they take. Along is the longest
// line (at least the minimum asked for); across is the thickness of every
// line plus, for each line that starts with a group, the separator between
// it and the line before.
struct TdxBarLineBreaks {
  std::vector<bool> StartsLine;
  int Along = 0;
  int Across = 0;
  // The caption buttons did not fit at the end of the last line and take
  // a line of their own below it.
  bool CaptionButtonsOwnLine = false;
};

// The longest item's length and the thickest item's thickness: no line
// of a multi-line bar is shorter or thinner.
TSize dxBarLineMinimum(const std::vector<TdxBarLineItem>& items);

// All `items` in one line: its length with the separators before groups
// (Along) and the thickest item (Across, at least `minimumAcross`).
TdxBarLineBreaks dxBarOneLine(const std::vector<TdxBarLineItem>& items, int separator, int minimumAcross = 0);

// Breaks `items` into lines of at most `lineLength` (never shorter than
// `minimum.cx`; `minimum` is along by across). An item that does not fit
// starts a new line and takes the group it belongs to with it when the
// group started in that line; a group too long for a line breaks inside,
// and the next group then starts a line of its own. `captionButtons`
// (along by across, zero for none) join the last line when there is room.
TdxBarLineBreaks dxBarBreakLines(const std::vector<TdxBarLineItem>& items, int separator, int lineLength,
                                 TSize minimum, TSize captionButtons = {});

// The placed items of a bar, in the bar's client coordinates.
struct TdxBarLinePlacement {
  // Empty for an item that does not fit a single-line bar.
  std::vector<TRect> Items;
  // The group separator drawn before each item (empty for none).
  std::vector<TRect> Separators;
  // The thickness of the line each item lies in.
  std::vector<int> LineThickness;
  int LineCount = 0;
  // The last line: its start across (from the area's near side) and
  // thickness, and how far its items reach along.
  int LastLineOffset = 0;
  int LastLineThickness = 0;
  int LastLineEnd = 0;
  // Not every item was placed (single line), or an aligned item was
  // followed by others.
  bool Truncated = false;
};

struct TdxBarLineArea {
  // Where the items go, in client coordinates.
  TRect Bounds;
  // Lines run down the bar (docked left or right); multi-line vertical
  // bars stack their lines from right to left.
  bool Vertical = false;
  bool MultiLine = false;
  // The room along the lines (the area's length less the mark's and,
  // on a single line, the caption buttons' room).
  int LineLength = 0;
  // How far separators between lines reach along (the area's length less
  // the mark).
  int SeparatorLength = 0;
  // The caption buttons' length along, for aligning the last item of a
  // multi-line bar (0 when none are shown).
  int CaptionButtonsLength = 0;
};

// Places the items along lines: a multi-line bar starts a new line where
// `startsLine` says (or where an item does not fit); a single line stops
// at the first item that does not fit. Items are centred across their
// line; a group that begins a line is separated from the line before by
// `separator` across. Only the last item's alignment counts.
TdxBarLinePlacement dxBarArrangeLines(const std::vector<TdxBarLineItem>& items, const std::vector<bool>& startsLine,
                                      int separator, const TdxBarLineArea& area);

}  // namespace tarnel::bars
