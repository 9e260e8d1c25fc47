// Spin editor view data and view info: the spin buttons placed together,
// their arrow size, and the separator of themed buttons.
#include "editors/spin/spineditview.h"

#include <algorithm>

#include "editors/painting/editpainting.h"
#include "editors/spin/spinpainting.h"
#include "editors/textedit/texteditpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Lays out a spin editor's buttons in one pass and records what painting needs: arrow size, button
// position and separator line. Calculate resets the separator and runs the text editor's
// calculation. CalculateButtonBounds has PlaceSpinButtons fill FPlaced with one entry per visible
// button, and CalculateButtonsViewInfo copies those rectangles back into the buttons after the
// base call. The view info forwards its painting to the cxDraw functions.
TRect Intersection(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

} // namespace

// --- TcxSpinEditViewInfo ----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxSpinEditViewInfo)

void TcxSpinEditViewInfo::Paint(TcxCanvas* canvas) { cxDrawSpinEdit(canvas, this); }

void TcxSpinEditViewInfo::DrawButtonBorder(TcxCanvas* canvas, int index, const TRect& r, TcxEditButtonStyle style) {
  cxDrawSpinButtonBorder(canvas, this, index, r, style);
}

void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* canvas, int index, TColor brushColor, TColor penColor,
                                            const TRect& r) {
  cxDrawSpinButtonContent(canvas, this, index, brushColor, penColor, r);
}

void TcxSpinEditViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  // The separator ends share the coordinates of the button bounds, so they have to move with them.
  SeparatorFrom.X += dx;
  SeparatorFrom.Y += dy;
  SeparatorTo.X += dx;
  SeparatorTo.Y += dy;
}

// --- TcxSpinEditViewData ----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxSpinEditViewData)

bool TcxSpinEditViewData::IsButtonPressed(TcxCustomEditViewInfo* viewInfo, int index) {
  // PressedByKey holds the step plus one so that 0 can mean none: a value of 2 matches the button
  // whose ButtonIndex is 1.
  return PressedByKey > 0 && index < viewInfo->ButtonCount() && viewInfo->Button(index)->ButtonIndex == PressedByKey - 1;
}

void TcxSpinEditViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                    TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button, const TPoint& p) {
  auto* vi = static_cast<TcxSpinEditViewInfo*>(viewInfo);
  vi->ButtonsPosition = SpinProperties()->SpinButtons()->Position();
  // Cleared before the base calculation, since placement may set them; done afterwards it would
  // erase a line just placed.
  vi->HasSeparator = false;
  vi->SeparatorFrom = vi->SeparatorTo = {0, 0};
  TcxCustomTextEditViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
}

void TcxSpinEditViewData::CalculateButtonsViewInfo(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                                   TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                                   const TPoint& p) {
  // An older placement must not be copied back below; if the base places nothing, the list stays
  // empty and the loop does nothing.
  FPlaced.clear();
  TcxCustomTextEditViewData::CalculateButtonsViewInfo(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
  for (int i = 0; i < viewInfo->ButtonCount() && i < static_cast<int>(FPlaced.size()); ++i) {
    TcxEditButtonViewInfo* b = viewInfo->Button(i);
    b->Bounds = FPlaced[static_cast<size_t>(i)].Bounds;
    b->VisibleBounds = FPlaced[static_cast<size_t>(i)].VisibleBounds;
  }
  // Reads the button states, so it runs last; CalculateButtonNativeInfo is empty and leaves the
  // native fields to this call.
  cxCalculateSpinButtonsNativeInfo(this, static_cast<TcxSpinEditViewInfo*>(viewInfo));
}

void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, TRect& room,
                                                int visibleIndex) {
  auto* vi = static_cast<TcxSpinEditViewInfo*>(viewInfo);
  // The outermost button comes first: it places them all.
  if (visibleIndex == vi->ButtonCount() - 1) PlaceSpinButtons(canvas, vi, room);
  TcxEditButtonViewInfo* b = vi->Button(visibleIndex);
  if (visibleIndex < static_cast<int>(FPlaced.size())) {
    const TPlaced& placed = FPlaced[static_cast<size_t>(visibleIndex)];
    b->Bounds = placed.Bounds;
    b->VisibleBounds = placed.VisibleBounds;
    b->LeftAlignment = placed.Left;
  }
}

// Cuts strips off the free area from the right edge inward, and from the left edge for the down
// buttons of the left-right layout. At least one button must be visible, which the caller's index
// test ensures.
void TcxSpinEditViewData::PlaceSpinButtons(TcxCanvas* canvas, TcxSpinEditViewInfo* vi, const TRect& area) {
  int count = vi->ButtonCount();
  FPlaced.assign(static_cast<size_t>(count), TPlaced{});
  // Visible index of each step's button (-1 when it is not shown).
  int byStep[4] = {-1, -1, -1, -1};
  TcxCustomSpinEditProperties* properties = SpinProperties();
  // The item index is the step, while FPlaced goes by visible index: with item 0 hidden, item 1
  // gets index 0 and byStep[0] stays -1.
  for (int visible = 0, i = 0; i < properties->Buttons()->Count() && visible < count; ++i)
    if (properties->Buttons()->Items(i)->Visible()) {
      if (i < 4) byStep[i] = visible;
      ++visible;
    }
  TcxEditButtonViewInfo* outer = vi->Button(count - 1);
  bool native = vi->NativeStyle && dxOpenTheme(tckSpin) != nullptr;
  bool hotFlat = !native && outer->Style == btsHotFlat;
  TcxSpinEditButtonsPosition position = properties->SpinButtons()->Position();
  bool fast = properties->SpinButtons()->ShowFastButtons();

  // 1. Widths: E of an edit button, S of a horizontal spin button, F of a
  // fast one.
  TcxEditButton* item = properties->Buttons()->Items(0);
  int border = cxEditButtonBorderWidth(outer->Style);
  // A set width is raised to the border width if smaller: 5 with a border of 8 gives 8.
  int e = item->Width() > 0 ? std::max(item->Width(), border) : ScrollBarSize.cy;
  int s;
  if (native) {
    // The canvas may be null; a temporary bitmap then serves for measuring the text.
    TBitmap measure;
    TcxCanvas own(measure.Canvas());
    TcxCanvas* c = canvas ? canvas : &own;
    if (TFont* font = Style->Font()) c->SetFont(font);
    TRect extent = GetButtonsAndClientExtent(nullptr), borders = GetBorderExtent();
    int b = c->TextHeight("Zg") + cxGetTextEditContentOffsets(this).cy + extent.Top + extent.Bottom - borders.Top -
            borders.Bottom - 1;
    s = (b + 1) / 2;
    vi->ArrowSize = {0, 0};
  } else {
    vi->ArrowSize = cxGetArrowSize({e + 2, area.Height() / 2 + 2}, adUp);
    // An arrow of 4 lines gives a button 13 wide, and half as much again, rounded up, makes a fast
    // one 20.
    s = 4 * vi->ArrowSize.cy - 3;
  }
  int f = (3 * s + 1) / 2;

  TRect r = area;
  auto place = [&](int step, int left, int right, bool leftSide) {
    int index = byStep[step];
    if (index < 0) return;
    TPlaced& placed = FPlaced[static_cast<size_t>(index)];
    placed.Bounds = {left, area.Top, right, area.Bottom};
    placed.VisibleBounds = Intersection(placed.Bounds, area);
    placed.Left = leftSide;
  };
  auto takeRight = [&](int width) {
    int right = r.Right;
    // Stops at the left edge: a width of 20 with 12 pixels free gives a strip of 12, and the next
    // one is empty.
    r.Right = std::max(r.Left, r.Right - width);
    return std::pair<int, int>{r.Right, right};
  };

  // 2. Fast up, outermost in every position.
  if (fast) {
    auto [left, right] = takeRight(f);
    place(cxSpinFastUp, left, right, false);
  }
  if (position == sbpVert) {
    // 3. Up over down in one strip.
    auto [left, right] = takeRight(e);
    int g = native ? 1 : 0, h = area.Height();
    // A height of 21 gives 10 and 11 rows; hot-flat buttons take 11 and 10. Themed ones get 10
    // each with one row between for the separator.
    int upBottom = area.Top + (h - g) / 2;
    if (hotFlat && (h - g) % 2 != 0) ++upBottom;
    place(cxSpinUp, left, right, false);
    place(cxSpinDown, left, right, false);
    if (byStep[cxSpinUp] >= 0) {
      TPlaced& up = FPlaced[static_cast<size_t>(byStep[cxSpinUp])];
      up.Bounds.Bottom = upBottom;
      up.VisibleBounds = Intersection(up.Bounds, area);
    }
    if (byStep[cxSpinDown] >= 0) {
      TPlaced& down = FPlaced[static_cast<size_t>(byStep[cxSpinDown])];
      down.Bounds.Top = upBottom + g;
      down.VisibleBounds = Intersection(down.Bounds, area);
    }
    if (native) {
      vi->HasSeparator = true;
      vi->SeparatorFrom = {left, upBottom};
      vi->SeparatorTo = {right - 2, upBottom};
    }
  } else {
    // 4. Up at the right, themed with a gap, hot-flat sharing a line.
    auto [upLeft, upRight] = takeRight(s);
    if (native) r.Right = std::max(r.Left, r.Right - 1);
    // Among horizontal hot-flat buttons the innermost on a side is one pixel wider: here up,
    // further on down, or the fast down when it lies inside down.
    if (position == sbpHorzLeftRight && hotFlat) {
      --upLeft;
      r.Right = std::max(r.Left, r.Right - 1);
    }
    place(cxSpinUp, upLeft, upRight, false);
    if (position == sbpHorzRight) {
      // 5. Down beside it.
      auto [downLeft, downRight] = takeRight(s);
      if (hotFlat && !fast) {
        --downLeft;
        r.Right = std::max(r.Left, r.Right - 1);
      }
      place(cxSpinDown, downLeft, downRight, false);
      if (native) {
        vi->HasSeparator = true;
        // This is the column freed by the one-pixel gap: with up starting at 100, down ends at 99
        // and the line is at 99.
        vi->SeparatorFrom = {downRight, area.Top};
        vi->SeparatorTo = {downRight, area.Bottom - 2};
      }
    }
  }
  // 6. Fast down, and down on the left of the left-right layout.
  if (position == sbpHorzLeftRight) {
    // Fast down goes first so that it lies outermost on the left, mirroring fast up.
    if (fast) {
      int left = r.Left;
      r.Left = std::min(r.Right, r.Left + f);
      place(cxSpinFastDown, left, r.Left, true);
    }
    int left = r.Left;
    r.Left = std::min(r.Right, r.Left + s);
    place(cxSpinDown, left, r.Left + (hotFlat ? 1 : 0), true);
  } else if (fast) {
    auto [left, right] = takeRight(f);
    place(cxSpinFastDown, hotFlat ? left - 1 : left, right, false);
  }
}

}  // namespace tarnel::editors
