// Line breaking and placing of a tool bar's items.
#include "bars/toolbars/barlinelayout.h"

#include <algorithm>
#include "bars/namespace.h"

namespace tarnel::bars {

TSize dxBarLineMinimum(const std::vector<TdxBarLineItem>& items) {
  TSize minimum;
  for (const TdxBarLineItem& item : items)
    minimum = TSize{std::max(minimum.cx, item.Length), std::max(minimum.cy, item.Thickness)};
  return minimum;
}

TdxBarLineBreaks dxBarOneLine(const std::vector<TdxBarLineItem>& items, int separator, int minimumAcross) {
  TdxBarLineBreaks line;
  line.StartsLine.assign(items.size(), false);
  if (!items.empty()) line.StartsLine[0] = true;
  line.Across = minimumAcross;
  for (size_t i = 0; i < items.size(); ++i) {
    line.Along += (i > 0 && items[i].BeginGroup ? separator : 0) + items[i].Length;
    line.Across = std::max(line.Across, items[i].Thickness);
  }
  return line;
}

TdxBarLineBreaks dxBarBreakLines(const std::vector<TdxBarLineItem>& items, int separator, int lineLength,
                                 TSize minimum, TSize captionButtons) {
  TdxBarLineBreaks result;
  int count = static_cast<int>(items.size());
  result.StartsLine.assign(items.size(), false);
  int length = std::max(lineLength, minimum.cx);
  // The current line (used length, thickness), the finished lines (their
  // total thickness with the separators between them, the longest), and
  // the last group start in the current line with the line as it was
  // before it.
  int used = 0, thickness = 0, total = 0, longest = 0;
  int groupStart = -1, usedBeforeGroup = 0, thicknessBeforeGroup = 0;
  bool mayBreakAtGroup = true, retrying = false;
  for (int i = 0; i < count; ++i) {
    const TdxBarLineItem& item = items[static_cast<size_t>(i)];
    int gap = item.BeginGroup && used > 0 ? separator : 0;
    if (gap) {
      groupStart = i;
      usedBeforeGroup = used;
      thicknessBeforeGroup = thickness;
    }
    bool newLine = (used > 0 && used + gap + item.Length > length) || retrying || (gap && !mayBreakAtGroup);
    if (!newLine) {
      used += gap + item.Length;
      thickness = std::max(thickness, item.Thickness);
      continue;
    }
    if (groupStart >= 0 && !retrying) {
      // Back to the group's start: the whole group goes to the next line.
      i = groupStart - 1;
      used = usedBeforeGroup;
      thickness = thicknessBeforeGroup;
      groupStart = -1;
      retrying = true;
      continue;
    }
    result.StartsLine[static_cast<size_t>(i)] = true;
    // A line broken inside a group (no group start to go back to) makes
    // the next group start a line of its own; after moving a whole group
    // the next one may share a line again.
    mayBreakAtGroup = retrying;
    retrying = false;
    total += thickness + gap;
    longest = std::max(longest, used);
    used = item.Length;
    thickness = item.Thickness;
    groupStart = -1;
  }
  longest = std::max(longest, used);
  result.Across = count > 0 ? thickness + total : minimum.cy;
  if (captionButtons.cx > 0) {
    if (used + captionButtons.cx <= length) {
      longest = std::max(longest, used + captionButtons.cx);
    } else {
      result.CaptionButtonsOwnLine = true;
      result.Across += captionButtons.cy;
      longest = std::max(longest, captionButtons.cx);
    }
  }
  result.Along = std::max(minimum.cx, longest);
  return result;
}

namespace {
// An item in line terms: along from the area's start, across from the
// area's near side (for multi-line vertical bars: from its right side).
struct TLinePlace {
  int Along = 0, Across = 0, Length = 0, Thickness = 0;
  int LineOffset = 0;
  bool Placed = false;
};
} // namespace

TdxBarLinePlacement dxBarArrangeLines(const std::vector<TdxBarLineItem>& items, const std::vector<bool>& startsLine,
                                      int separator, const TdxBarLineArea& area) {
  TdxBarLinePlacement result;
  size_t count = items.size();
  result.Items.assign(count, TRect{});
  result.Separators.assign(count, TRect{});
  result.LineThickness.assign(count, 0);
  const TRect& b = area.Bounds;
  int extent = area.Vertical ? b.Width() : b.Height();
  std::vector<TLinePlace> places(count);
  int pos = 0, lineOffset = 0, lineThickness = area.MultiLine ? 0 : extent;
  size_t lineFirst = 0;
  int last = -1;
  // Centres the items of a finished line across it.
  auto finishLine = [&](size_t first, int lastIndex) {
    for (int k = static_cast<int>(first); k <= lastIndex; ++k) {
      TLinePlace& p = places[static_cast<size_t>(k)];
      p.LineOffset = lineOffset;
      p.Across = lineOffset + (lineThickness - p.Thickness) / 2;
      result.LineThickness[static_cast<size_t>(k)] = lineThickness;
    }
  };
  if (count > 0) result.LineCount = 1;
  for (size_t i = 0; i < count; ++i) {
    const TdxBarLineItem& item = items[i];
    int gap = item.BeginGroup && pos > 0 ? separator : 0;
    bool starts = i < startsLine.size() && startsLine[i];
    if (pos > 0 && (pos + gap + item.Length > area.LineLength || (area.MultiLine && starts))) {
      if (!area.MultiLine) {
        result.Truncated = true;
        break;
      }
      finishLine(lineFirst, static_cast<int>(i) - 1);
      // A group that begins a line keeps its separator, across.
      lineOffset += lineThickness + gap;
      pos = 0;
      gap = 0;
      lineThickness = 0;
      lineFirst = i;
      ++result.LineCount;
    }
    TLinePlace& p = places[i];
    p.Along = pos + gap;
    p.Length = item.Length;
    p.Thickness = item.Thickness;
    p.Placed = true;
    pos += gap + item.Length;
    if (area.MultiLine) lineThickness = std::max(lineThickness, item.Thickness);
    last = static_cast<int>(i);
  }
  // Only the last item may be aligned.
  if (last >= 0 && static_cast<size_t>(last) == count - 1 && items[count - 1].Align != 0) {
    TLinePlace& p = places[count - 1];
    int lineEnd = area.LineLength;
    // Caption buttons at the end of a multi-line bar's last line keep
    // their room when the item leaves it.
    if (area.MultiLine && area.CaptionButtonsLength > 0 && p.Along + p.Length + area.CaptionButtonsLength <= lineEnd)
      lineEnd -= area.CaptionButtonsLength;
    int room = lineEnd - (p.Along + p.Length);
    if (room > 0) {
      switch (items[count - 1].Align) {
        case 1: p.Along += room / 2; break;
        case 2: p.Along += room; break;
        default: p.Length = std::max(lineEnd - p.Along, items[count - 1].MinLength); break;
      }
      pos = lineEnd;
    }
  }
  if (last >= 0) finishLine(lineFirst, last);
  result.LastLineOffset = lineOffset;
  result.LastLineThickness = lineThickness;
  result.LastLineEnd = pos;

  for (size_t k = 0; k < count; ++k) {
    const TLinePlace& p = places[k];
    if (!p.Placed) continue;
    int lineThick = result.LineThickness[k];
    if (!area.Vertical) {
      result.Items[k] = TRect{b.Left + p.Along, b.Top + p.Across, b.Left + p.Along + p.Length,
                              b.Top + p.Across + p.Thickness};
    } else if (area.MultiLine) {
      // Lines of a vertical bar run from right to left.
      int right = b.Right - p.Across;
      result.Items[k] = TRect{right - p.Thickness, b.Top + p.Along, right, b.Top + p.Along + p.Length};
    } else {
      result.Items[k] = TRect{b.Left + p.Across, b.Top + p.Along, b.Left + p.Across + p.Thickness,
                              b.Top + p.Along + p.Length};
    }
    // The very first item has nothing before it to be separated from.
    if (!items[k].BeginGroup || k == 0) continue;
    bool lineStart = p.Along == 0;
    if (!area.Vertical) {
      int lineTop = b.Top + p.LineOffset;
      if (lineStart && p.LineOffset > 0)
        result.Separators[k] = TRect{b.Left, lineTop - separator, b.Left + area.SeparatorLength, lineTop};
      else if (!lineStart)
        result.Separators[k] =
            TRect{b.Left + p.Along - separator, lineTop, b.Left + p.Along, lineTop + lineThick};
    } else {
      int lineLeft = area.MultiLine ? b.Right - p.LineOffset - lineThick : b.Left;
      if (lineStart && p.LineOffset > 0)
        result.Separators[k] = TRect{lineLeft + lineThick, b.Top, lineLeft + lineThick + separator,
                                     b.Top + area.SeparatorLength};
      else if (!lineStart)
        result.Separators[k] =
            TRect{lineLeft, b.Top + p.Along - separator, lineLeft + lineThick, b.Top + p.Along};
    }
  }
  return result;
}

}  // namespace tarnel::bars
