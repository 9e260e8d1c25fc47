// Points, sizes and rectangles in device or logical units, laid out as the
// Win32 POINT, SIZE and RECT so that they pass to Win32 calls unchanged.
// A rectangle includes its left and top edges and excludes its right and
// bottom ones.
#pragma once

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
// The rectangle of `width` by `height` whose top-left corner is (left, top).
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// A rectangle is empty when it has no width or no height.
bool IsRectEmpty(const TRect& r);
bool PtInRect(const TRect& r, const TPoint& p);
// Moves every edge outwards by dx and dy (inwards for negative values).
void InflateRect(TRect& r, int dx, int dy);
void OffsetRect(TRect& r, int dx, int dy);
// The common part of a and b in `dest`; false, with `dest` all zero, when
// they do not overlap.
bool IntersectRect(TRect& dest, const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty rectangle adds nothing.
bool UnionRect(TRect& dest, const TRect& a, const TRect& b);
