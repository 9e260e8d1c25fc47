// The track bar's view info and view data: channel, track, thumb and
// selection from the settings and the position; the track, selection,
// ticks or numbers and thumb drawn on an off-screen bitmap.
#include "editors_ext/trackbar/trackbarview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/painting/editpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundToPixel(double value) { return static_cast<int>(std::nearbyint(value)); }

// A rectangle along the bar's axis and across it.
TRect AxisRect(bool horizontal, int alongStart, int alongEnd, int acrossStart, int acrossEnd) {
  // For along 10 to 20 and across 3 to 8, a horizontal bar gets {10, 3, 20, 8} and a vertical one
  // {3, 10, 8, 20}.
  return horizontal ? TRect{alongStart, acrossStart, alongEnd, acrossEnd}
                    : TRect{acrossStart, alongStart, acrossEnd, alongEnd};
}

} // namespace

// --- TcxCustomTrackBarViewInfo ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTrackBarViewInfo)

TcxCustomTrackBarViewInfo::TcxCustomTrackBarViewInfo() = default;
TcxCustomTrackBarViewInfo::~TcxCustomTrackBarViewInfo() = default;

// Copies the settings together with the finished layout, so the copy can be painted without
// another Calculate. Edit and EventSender are copied as plain pointers and go on referring to the
// source's objects. A source of another type skips this block and goes straight to the base class.
void TcxCustomTrackBarViewInfo::Assign(TcxContainerViewInfo* source) {
  if (auto* v = dynamic_cast<TcxCustomTrackBarViewInfo*>(source)) {
    LookAndFeelKind = v->LookAndFeelKind;
    Min = v->Min, Max = v->Max, Frequency = v->Frequency, Position = v->Position;
    Orientation = v->Orientation;
    TextOrientation = v->TextOrientation;
    PageSize = v->PageSize;
    TrackColor = v->TrackColor;
    TrackSize = v->TrackSize;
    SelectionStart = v->SelectionStart, SelectionEnd = v->SelectionEnd;
    SelectionColor = v->SelectionColor;
    ShowTicks = v->ShowTicks, ShowTrack = v->ShowTrack;
    TickColor = v->TickColor;
    TickType = v->TickType;
    TickMarks = v->TickMarks;
    TickSize = v->TickSize;
    ThumbType = v->ThumbType;
    ThumbColor = v->ThumbColor, ThumbHighlightColor = v->ThumbHighlightColor;
    ThumbWidth = v->ThumbWidth, ThumbHeight = v->ThumbHeight;
    BarBorderWidth = v->BarBorderWidth;
    AutoSize = v->AutoSize;
    OnDrawThumb = v->OnDrawThumb;
    EventSender = v->EventSender;
    ThumbState = v->ThumbState;
    AreaRect = v->AreaRect, ChannelRect = v->ChannelRect, TrackRect = v->TrackRect, ThumbRect = v->ThumbRect;
    SelectionRect = v->SelectionRect, FocusRect = v->FocusRect, BarBounds = v->BarBounds;
    ThumbLength = v->ThumbLength, ThumbThickness = v->ThumbThickness;
    PixelsPerValue = v->PixelsPerValue;
    ArrowThumb = v->ArrowThumb, SelectionVisible = v->SelectionVisible;
    Edit = v->Edit;
  }
  TcxCustomTextEditViewInfo::Assign(source);
}

// Just these two rectangles are moved here, because the area, channel, track, thumb and selection
// are relative to the bitmap's origin and stay valid wherever the bar goes.
void TcxCustomTrackBarViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  OffsetRect(BarBounds, dx, dy);
  OffsetRect(FocusRect, dx, dy);
}

// Paints the edit's frame and background on the target canvas first, then builds the bar on a
// bitmap the size of AreaRect and copies it over in one go, so the half-drawn stages do not show
// on the target.
void TcxCustomTrackBarViewInfo::InternalPaint(TcxCanvas* canvas) {
  cxDrawCustomEdit(canvas, this, !Transparent, 0);
  const int W = AreaRect.Width(), H = AreaRect.Height();
  // With an empty area the frame is already painted and there is no bitmap to make.
  if (W <= 0 || H <= 0) return;
  TBitmap bitmap;
  bitmap.SetSize(W, H);
  TcxCanvas target(bitmap.Canvas());
  // What shows through a transparent bar: its parent's own painting, or
  // in place what the cell's canvas holds.
  cxPaintBackdrop(bitmap.Canvas(), {0, 0, W, H}, BackgroundColor, Transparent, IsInplace ? nullptr : Edit, canvas,
                  {BarBounds.Left, BarBounds.Top, BarBounds.Left + W, BarBounds.Top + H});
  DrawTrackBar(&target);
  canvas->CopyRect({BarBounds.Left, BarBounds.Top, BarBounds.Left + W, BarBounds.Top + H}, bitmap.Canvas(),
                   {0, 0, W, H});
}

// The order is the stacking order: the selection covers the track and the thumb comes last, on top
// of both. The selection depends on ShowTrack as well, so hiding the track hides it too. A custom
// thumb without a handler draws nothing; a handler gets ThumbRect in the bitmap's coordinates, not
// the editor's.
void TcxCustomTrackBarViewInfo::DrawTrackBar(TcxCanvas* canvas) {
  if (ShowTrack) {
    DrawTrack(canvas);
    if (SelectionVisible) DrawSelection(canvas);
  }
  if (ShowTicks) DrawTicks(canvas);
  switch (ThumbType) {
  case cxttRegular: DrawThumb(canvas); break;
  case cxttCustom:
    if (OnDrawThumb) OnDrawThumb(EventSender, canvas, ThumbRect);
    break;
  default: break;
  }
}

void TcxCustomTrackBarViewInfo::DrawTrack(TcxCanvas* canvas) {
  // A null theme, from NativeStyle being off or the open failing, falls through to the hand-drawn
  // track below.
  if (HTHEME theme = NativeStyle ? dxOpenTheme(tckTrackBar) : nullptr) {
    DrawThemeBackground(theme, canvas->GetHandle(), Orientation == tboHorizontal ? 1 : 2, ThumbState, TrackRect);
    return;
  }
  cxFillColor(canvas, TrackRect, TrackColor);
  TRect r = TrackRect, inner;
  r.Right -= 1;
  switch (LookAndFeelKind) {
  case lfFlat:
    // The first call returns the area inside its frame in inner, and the second call draws its own
    // frame there, which gives a border of two rings.
    cxDrawTwoColorFrame(canvas, r, clBtnShadow, inner, clWindow);
    cxDrawTwoColorFrame(canvas, inner, clBtnFace, inner, clBtnFace);
    break;
  case lfStandard:
    cxDrawTwoColorFrame(canvas, r, clBtnShadow, inner, clWindow);
    cxDrawTwoColorFrame(canvas, inner, clWindowFrame, inner, clBtnFace);
    break;
  default: cxDrawTwoColorFrame(canvas, r, clWindowFrame, inner, clWindowFrame); break;
  }
}

void TcxCustomTrackBarViewInfo::DrawSelection(TcxCanvas* canvas) {
  cxFillColor(canvas, SelectionRect, SelectionColor);
}

void TcxCustomTrackBarViewInfo::DrawThumb(TcxCanvas* canvas) {
  const bool horizontal = Orientation == tboHorizontal;
  if (HTHEME theme = NativeStyle ? dxOpenTheme(tckTrackBar) : nullptr) {
    // The themed part follows the side the marks are on, so the thumb matches them: for a
    // horizontal bar 3 with marks on both sides, 5 for top/left and 4 for bottom/right; for a
    // vertical one 6, 7 and 8.
    int part = TickMarks == cxtmBoth ? (horizontal ? 3 : 6) : TickMarks == cxtmTopLeft ? (horizontal ? 5 : 7)
                                                                                     : (horizontal ? 4 : 8);
    DrawThemeBackground(theme, canvas->GetHandle(), part, ThumbState, ThumbRect);
    return;
  }
  // Later tests win: hot and pressed share the highlight colour, and disabled replaces whatever
  // was chosen before.
  TColor color = ThumbColor;
  if (ThumbState == cxtbThumbHot || ThumbState == cxtbThumbPressed) color = ThumbHighlightColor;
  if (ThumbState == cxtbThumbDisabled) color = clBtnShadow;
  // CalculateThumbSize sets ArrowThumb when the marks are on one side; with marks on both sides
  // the thumb is the plain framed box drawn below.
  if (ArrowThumb) {
    if (TickMarks == cxtmBottomRight)
      cxDrawBottomRightThumb(canvas, ThumbRect, Orientation, color, LookAndFeelKind, ThumbLength);
    else
      cxDrawTopLeftThumb(canvas, ThumbRect, Orientation, color, LookAndFeelKind, ThumbLength);
    return;
  }
  TRect inner;
  switch (LookAndFeelKind) {
  case lfFlat: cxDrawTwoColorFrame(canvas, ThumbRect, clWindow, inner, clBtnShadow); break;
  case lfStandard:
    cxDrawTwoColorFrame(canvas, ThumbRect, clWindow, inner, clWindowFrame);
    cxDrawTwoColorFrame(canvas, inner, clBtnFace, inner, clBtnShadow);
    break;
  default: cxDrawTwoColorFrame(canvas, ThumbRect, clWindowFrame, inner, clWindowFrame); break;
  }
  // The fill is widened by one pixel and then capped: for a ThumbRect whose Right is 20,
  // inner.Right ends at 19 at most, which leaves the column of the far line alone.
  inner.Right += 1;
  inner.Bottom += 1;
  // The inside stays within the frame's far lines.
  inner.Right = std::min(inner.Right, ThumbRect.Right - 1);
  inner.Bottom = std::min(inner.Bottom, ThumbRect.Bottom - 1);
  cxFillColor(canvas, inner, color);
}

// Draws marks beside the thumb's rectangle rather than the track's, so they keep clear of the
// thumb wherever it stands. It first collects pairs of value and pixel, then sorts them, drops
// duplicates and draws each as a tick or a number.
void TcxCustomTrackBarViewInfo::DrawTicks(TcxCanvas* canvas) {
  const bool horizontal = Orientation == tboHorizontal;
  const TColor tickColor = Enabled ? TickColor : clBtnShadow;
  HDC dc = canvas->GetHandle();
  TCanvas* c = canvas->Canvas();
  if (Font) c->SetFont(Font);
  HFONT plain = c->Font()->Handle();
  std::unique_ptr<TFont> turned;
  const bool verticalText = TextOrientation == tbtoVertical;
  // A turned font is made just when numbers may be drawn with it. Fonts that are not TrueType are
  // replaced by Arial with the other attributes kept, since raster fonts cannot be rotated.
  if (verticalText && TickType != tbttTicks) {
    TFont arial;
    TFont* base = c->Font();
    if (!cxIsTrueTypeFont(base)) {
      arial.Assign(base);
      arial.SetName("Arial");
      base = &arial;
    }
    turned = cxCreateRotatedFont(base, 900);
  }
  const bool topLeft = TickMarks != cxtmBottomRight, bottomRight = TickMarks != cxtmTopLeft;
  const int trackStart = horizontal ? TrackRect.Left : TrackRect.Top;
  const TRect& T = ThumbRect;
  // Fills a line one pixel wide at P along the axis. With T.Top 10 and length 3 the upper tick
  // takes rows 6 to 8 and leaves row 9 blank; with T.Bottom 22 the lower one starts at row 24.
  auto tick = [&](int P, int length) {
    if (horizontal) {
      if (bottomRight) cxFillColor(canvas, {P, T.Bottom + 2, P + 1, T.Bottom + 2 + length}, tickColor);
      if (topLeft) cxFillColor(canvas, {P, T.Top - 1 - length, P + 1, T.Top - 1}, tickColor);
    } else {
      if (bottomRight) cxFillColor(canvas, {T.Right + 2, P, T.Right + 2 + length, P + 1}, tickColor);
      if (topLeft) cxFillColor(canvas, {T.Left - 1 - length, P, T.Left - 1, P + 1}, tickColor);
    }
  };
  // The text is measured in the plain font even when it is drawn turned, so w is its length in
  // reading direction and h its height in both cases. The placement below relies on that.
  auto number = [&](int P, int32_t value) {
    std::wstring text = Utf8ToWide(std::to_string(value));
    SIZE size{};
    HGDIOBJ old = SelectObject(dc, plain);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    const int w = size.cx, h = size.cy;
    auto write = [&](TPoint at) {
      // The previous font is selected back before returning, so the device context does not still
      // hold the turned font when that is destroyed at the end of DrawTicks.
      HGDIOBJ previous = SelectObject(dc, turned ? turned->Handle() : plain);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(TextColor)));
      // DrawTextW supports only unrotated fonts, hence TextOutW for turned text.
      if (turned) {
        TextOutW(dc, at.X, at.Y, text.c_str(), static_cast<int>(text.size()));
      } else {
        RECT box{at.X, at.Y, at.X + w + 2, at.Y + h + 2};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_NOPREFIX);
      }
      SelectObject(dc, previous);
    };
    if (horizontal && !verticalText) {
      if (bottomRight) write({P - w / 2, T.Bottom + 1});
      // Turned text starts at its lower end and runs upwards. Below the thumb the start is
      // therefore pushed down by w, while above it the start sits just over the thumb's edge.
      if (topLeft) write({P - w / 2, T.Top - h - 1});
    } else if (horizontal) {
      if (bottomRight) write({P - (h / 2 - 1), T.Bottom + w + 1});
      if (topLeft) write({P - (h / 2 - 1), T.Top - 1});
    } else if (!verticalText) {
      if (bottomRight) write({T.Right + 2, P - h / 2});
      if (topLeft) write({T.Left - w - 1, P - h / 2});
    } else {
      // Starting w / 2 below P centres the upward-running text on the mark.
      if (bottomRight) write({T.Right + 2, P + w / 2});
      if (topLeft) write({T.Left - h - 1, P + w / 2});
    }
  };
  // Only the marked values are visited, in ascending order as a walk over
  // every value would draw them: the ends, the position shown as a
  // number, and the multiples of Frequency. Multiples closer than a pixel
  // apart cover every pixel from the first to the last; one a pixel draws
  // the same, so the work is bounded by the bar's length, not its range.
  const int lead = trackStart + ThumbLength / 2;
  auto at = [&](int64_t v) { return RoundToPixel(static_cast<double>(v - Min) * PixelsPerValue) + lead; };
  // Both ends are marked whatever Frequency is; with a Frequency of 0 or less no multiples are
  // added to them.
  std::vector<std::pair<int64_t, int>> marks{{Min, at(Min)}, {Max, at(Max)}};
  if (TickType == tbttValueNumber && Position >= Min && Position <= Max) marks.emplace_back(Position, at(Position));
  if (Frequency > 0) {
    // Finds the first multiple at or above Min. The remainder takes Min's sign: with step 5, Min 7
    // gives 7 - 2 + 5 = 10, and Min -7 gives -7 + 2 = -5. The 64-bit type keeps these sums from
    // overflowing near the ends of the 32-bit range.
    const int64_t step = Frequency, rest = int64_t{Min} % step;
    const int64_t first = rest == 0 ? Min : Min - rest + (Min > 0 ? step : 0);
    if (first <= Max) {
      // With first 10, step 5 and Max 23 this gives 10 + 13 / 5 * 5 = 20.
      const int64_t last = first + (int64_t{Max} - first) / step * step;
      // The absolute value matters because PixelsPerValue turns negative when the thumb is longer
      // than the track.
      if (std::fabs(static_cast<double>(step) * PixelsPerValue) >= 1) {
        for (int64_t v = first; v <= last; v += step) marks.emplace_back(v, at(v));
      } else {
        const double steps = static_cast<double>((last - first) / step);
        // With a negative scale the first multiple lies at the higher pixel, so the two are put in
        // order before the walk.
        const int from = std::min(at(first), at(last)), to = std::max(at(first), at(last));
        for (int P = from; P <= to; ++P) {
          // The multiple nearest the pixel, for the number it shows.
          const double k = PixelsPerValue != 0
                               ? std::nearbyint((static_cast<double>(P - lead) / PixelsPerValue + Min - first) / step)
                               : 0;
          // Rounding at the rim can point past the last multiple or before the first, so k is held
          // between 0 and steps. With Min 0, step 1 and 0.05 pixels a value, the pixel 10 past
          // lead stands for 200.
          marks.emplace_back(first + static_cast<int64_t>(std::clamp(k, 0.0, steps)) * step, P);
        }
      }
    }
  }
  // Sorting puts equal pairs side by side for unique. Without this, Min 0 with Frequency 1 would
  // draw the mark at 0 twice, once as an end and once as a multiple.
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  for (const auto& [v, P] : marks) {
    const int32_t value = static_cast<int32_t>(v);
    const bool end = value == Min || value == Max;
    // In this mode the two ends and the current position show as numbers and the remaining marks
    // as ticks.
    const bool valueNumber = TickType == tbttValueNumber && (end || value == Position);
    if (TickType == tbttNumbers || valueNumber)
      number(P, value);
    else
      tick(P, end ? TickSize * 3 / 2 : TickSize);
  }
}

// --- TcxCustomTrackBarViewData ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTrackBarViewData)

TRect TcxCustomTrackBarViewData::CustomThumbRect() const {
  // Runs the handler on each call, and one layout calls this from both CalculateChannelRect and
  // CalculateThumbSize, so the handler should give the same answer both times. The callers use
  // just the width and height, not the place.
  TcxCustomTrackBarProperties* properties = TrackBarProperties();
  TRect r{};
  if (properties->ThumbType() == cxttCustom && properties->OnGetThumbRect) properties->OnGetThumbRect(properties, r);
  return r;
}

// Fills the view info with the settings the layout starts from. Later steps may overwrite the
// border width, track size and thumb size there, which leaves the properties' own settings
// untouched.
void TcxCustomTrackBarViewData::CalculateViewInfoProperties(TcxCustomTrackBarViewInfo* vi) {
  TcxCustomTrackBarProperties* p = TrackBarProperties();
  vi->Min = p->Min();
  vi->Max = p->Max();
  vi->Frequency = p->Frequency();
  vi->Orientation = p->Orientation();
  vi->TextOrientation = p->TextOrientation();
  vi->PageSize = p->PageSize();
  vi->TrackColor = p->TrackColor();
  vi->TrackSize = p->TrackSize();
  vi->SelectionStart = p->SelectionStart();
  vi->SelectionEnd = p->SelectionEnd();
  vi->SelectionColor = p->SelectionColor();
  vi->ShowTicks = p->ShowTicks();
  vi->ShowTrack = p->ShowTrack();
  vi->TickColor = p->TickColor();
  vi->TickType = p->TickType();
  vi->TickMarks = p->TickMarks();
  vi->TickSize = p->TickSize();
  vi->ThumbType = p->ThumbType();
  vi->ThumbColor = p->ThumbColor();
  vi->ThumbHighlightColor = p->ThumbHighlightColor();
  vi->ThumbWidth = p->ThumbWidth();
  vi->ThumbHeight = p->ThumbHeight();
  vi->BarBorderWidth = p->BorderWidth();
  vi->AutoSize = p->AutoSize();
  vi->OnDrawThumb = p->OnDrawThumb;
  vi->EventSender = p;
}

// Lets the base class compute its part first, since ClientRect is read afterwards, then takes over
// style, state, position and settings before laying out the bar. A view info of another type
// raises EInvalidCast.
void TcxCustomTrackBarViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                          TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                          const TPoint& p) {
  auto* vi = dynamic_cast<TcxCustomTrackBarViewInfo*>(viewInfo);
  if (!vi) throw EInvalidCast("track bar view data: " + viewInfo->ClassName() + " is no track bar view info");
  TcxCustomEditViewData::Calculate(canvas, bounds, isMouseEvent, vi, shift, button, p);
  TcxCustomTrackBarProperties* properties = TrackBarProperties();
  vi->Font = Style->Font();
  vi->LookAndFeelKind = Style->LookAndFeel()->Kind();
  const uint8_t mouse = properties->MouseState;
  // The first match wins: a disabled bar ignores the mouse, and a pressed thumb stays pressed even
  // while the mouse is also over it.
  vi->ThumbState = !Enabled                          ? cxtbThumbDisabled
                   : (mouse & cxtbMousePressed)      ? cxtbThumbPressed
                   : (mouse & cxtbMouseOverThumb)    ? cxtbThumbHot
                                                     : cxtbThumbNormal;
  // Without an edit the view info keeps the position it had; EditValueToDrawValue can supply one
  // from a value.
  if (Edit) vi->Position = properties->GetPositionFromValue(Edit->EditValue());
  CalculateViewInfoProperties(vi);
  vi->Edit = IsInplace ? nullptr : Edit;
  vi->Text = std::to_string(vi->Position);
  vi->TextRect = vi->ClientRect;
  cxCalculateEditFocusRect(this, vi, vi->FocusRect);
  vi->SetBackgroundColor(Enabled ? Style->Color() : clBtnFace);
  // Sizing asks with unbounded bounds: there is no bar to lay out then.
  if (bounds.Width() < (1 << 28) && bounds.Height() < (1 << 28)) CalculateTrackBarViewInfo(canvas, vi);
}

// Shows a given value without a full Calculate: it corrects the position, renews the text and lays
// the bar out again from the settings already in the view info. Unlike Calculate, it quietly
// ignores a view info of another type.
void TcxCustomTrackBarViewData::EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue,
                                                     TcxCustomEditViewInfo* viewInfo) {
  auto* vi = dynamic_cast<TcxCustomTrackBarViewInfo*>(viewInfo);
  if (!vi) return;
  vi->Position = TrackBarProperties()->CorrectPosition(TrackBarProperties()->GetPositionFromValue(editValue));
  vi->Text = std::to_string(vi->Position);
  if (vi->Bounds.Width() < (1 << 28)) CalculateTrackBarViewInfo(canvas, vi);
}

// The order is fixed, as later steps read what earlier ones store: the channel step may set
// TrackSize for the track, the track's length gives PixelsPerValue in the thumb size step, and the
// thumb and selection rectangles need that scale.
void TcxCustomTrackBarViewData::CalculateTrackBarViewInfo(TcxCanvas* canvas, TcxCustomTrackBarViewInfo* vi) {
  CalculateAreaRect(vi);
  CalculateChannelRect(canvas, vi);
  CalculateTrackRect(vi);
  CalculateThumbSize(vi);
  CalculateThumbRect(vi);
  CalculateSelectionRect(vi);
}

void TcxCustomTrackBarViewData::CalculateAreaRect(TcxCustomTrackBarViewInfo* vi) {
  vi->BarBounds = vi->ClientRect;
  vi->AreaRect = {0, 0, vi->BarBounds.Width(), vi->BarBounds.Height()};
  // Limits the border to half the shorter side, so 40 on a 200 by 30 area becomes 15; a negative
  // border becomes 0.
  vi->BarBorderWidth = std::min({vi->BarBorderWidth, vi->AreaRect.Width() / 2, vi->AreaRect.Height() / 2});
  vi->BarBorderWidth = std::max(vi->BarBorderWidth, 0);
}

// ShowTicks plays no part here, so hiding the marks does not move the bar. With TickSize 3 and no
// border, a side with ticks takes 3 + 1 + 1 = 5 pixels and a side without takes 1.
int TcxCustomTrackBarViewData::GetTickExtent(TcxCanvas* canvas, TcxCustomTrackBarViewInfo* vi, bool topLeft) {
  const int borderRoom = vi->BarBorderWidth == 0 ? 1 : 0;
  const bool counts = topLeft ? vi->TickMarks != cxtmBottomRight : vi->TickMarks != cxtmTopLeft;
  if (!counts) return borderRoom;
  int extent;
  if (vi->TickType == tbttTicks) {
    extent = vi->TickSize + 1;
  } else {
    canvas->SetFont(vi->Font);
    const bool horizontal = vi->Orientation == tboHorizontal, verticalText = vi->TextOrientation == tbtoVertical;
    const std::string min = std::to_string(vi->Min), max = std::to_string(vi->Max);
    // Text running along the bar needs its height across it; otherwise its width counts. Both ends
    // are measured then, as Min may be the wider: -100 against 5.
    if (horizontal != verticalText)
      extent = canvas->TextHeight(min);
    else
      extent = std::max(canvas->TextWidth(min), canvas->TextWidth(max));
  }
  return extent + borderRoom;
}

// Centres the channel in what the marks leave. For a horizontal bar 40 high, ticks below and no
// border, 40 - 1 - 5 = 34 is available, b is capped at 21, and the channel runs from (34 - 21) / 2
// + 1 = 7 to 28. Under AutoSize the track size becomes 10.
void TcxCustomTrackBarViewData::CalculateChannelRect(TcxCanvas* canvas, TcxCustomTrackBarViewInfo* vi) {
  const bool horizontal = vi->Orientation == tboHorizontal;
  const TRect& area = vi->AreaRect;
  const int topLeft = GetTickExtent(canvas, vi, true), bottomRight = GetTickExtent(canvas, vi, false);
  const int available = (horizontal ? area.Height() : area.Width()) - topLeft - bottomRight;
  int b = std::clamp(available, 10, 21);
  if (vi->ThumbType == cxttCustom && TrackBarProperties()->OnGetThumbRect) {
    TRect custom = CustomThumbRect();
    // A custom thumb may widen the channel beyond the limit of 21.
    b = std::max(b, horizontal ? custom.Height() : custom.Width());
  }
  if (vi->AutoSize) vi->TrackSize = b / 2;
  const int across = (available - b) / 2 + (horizontal ? area.Top : area.Left) + topLeft;
  const int along = (horizontal ? area.Left : area.Top) + vi->BarBorderWidth + 7;
  const int alongEnd = (horizontal ? area.Right : area.Bottom) - vi->BarBorderWidth - 7;
  vi->ChannelRect = AxisRect(horizontal, along, alongEnd, across, across + b);
}

// Centres the track in the channel: size 10 in a channel from 7 to 28 gives 12 to 22. The
// properties receive a copy moved to the editor's coordinates, which each layout overwrites; the
// thumb's rectangle is handed over the same way.
void TcxCustomTrackBarViewData::CalculateTrackRect(TcxCustomTrackBarViewInfo* vi) {
  const bool horizontal = vi->Orientation == tboHorizontal;
  const TRect& c = vi->ChannelRect;
  const int b = horizontal ? c.Height() : c.Width();
  const int start = (b - vi->TrackSize) / 2 + (horizontal ? c.Top : c.Left);
  vi->TrackRect = horizontal ? TRect{c.Left, start, c.Right, start + vi->TrackSize}
                             : TRect{start, c.Top, start + vi->TrackSize, c.Bottom};
  TrackBarProperties()->TrackRect = vi->TrackRect;
  OffsetRect(TrackBarProperties()->TrackRect, vi->BarBounds.Left, vi->BarBounds.Top);
}

void TcxCustomTrackBarViewData::CalculateThumbSize(TcxCustomTrackBarViewInfo* vi) {
  const bool horizontal = vi->Orientation == tboHorizontal;
  // An empty range counts as 1 to keep the scale's division from dividing by zero.
  const int64_t range = int64_t{vi->Max} - vi->Min != 0 ? int64_t{vi->Max} - vi->Min : 1;
  vi->ArrowThumb = vi->TickMarks != cxtmBoth;
  if (vi->ThumbType == cxttCustom && TrackBarProperties()->OnGetThumbRect) {
    TRect custom = CustomThumbRect();
    vi->ThumbLength = horizontal ? custom.Width() : custom.Height();
    vi->ThumbThickness = horizontal ? custom.Height() : custom.Width();
    vi->ThumbWidth = custom.Width();
    vi->ThumbHeight = custom.Height();
  } else if (vi->AutoSize) {
    int length = vi->TrackSize;
    // Makes the length even, up for a horizontal bar and down for a vertical one: 5 becomes 6 or
    // 4.
    if (length % 2) length += horizontal ? 1 : -1;
    vi->ThumbLength = length;
    vi->ThumbThickness = 2 * length - 1;
  } else {
    vi->ThumbLength = vi->ThumbWidth;
    vi->ThumbThickness = vi->ThumbHeight - 1;
  }
  const int trackLength = horizontal ? vi->TrackRect.Width() : vi->TrackRect.Height();
  // The thumb's own length is taken off because it must stay within the track at Max. A track of
  // 186 and a thumb of 10 over 10 values give 17.6 pixels a value.
  vi->PixelsPerValue = static_cast<double>(trackLength - vi->ThumbLength) / static_cast<double>(range);
  TrackBarProperties()->ThumbLength = vi->ThumbLength;
  TrackBarProperties()->PixelsPerValue = vi->PixelsPerValue;
}

// With that scale and a track starting at 7, position 5 puts the thumb at 88 + 7 = 95. The
// position becomes a double before Min is subtracted, so a wide range cannot overflow.
void TcxCustomTrackBarViewData::CalculateThumbRect(TcxCustomTrackBarViewInfo* vi) {
  const bool horizontal = vi->Orientation == tboHorizontal;
  const TRect& t = vi->TrackRect;
  int along = RoundToPixel((static_cast<double>(vi->Position) - vi->Min) * vi->PixelsPerValue + (horizontal ? t.Left : t.Top));
  if (NativeStyle && dxOpenTheme(tckTrackBar)) along += 1;
  int across = vi->TrackSize / 2 + (horizontal ? t.Top : t.Left) - vi->ThumbThickness / 2;
  int thickness = vi->ThumbThickness;
  if (!horizontal && vi->TickMarks == cxtmTopLeft) {
    across -= 1;
    thickness -= 1;
  }
  // An odd length is rounded down to even here, so 7 covers 6 pixels, matching the ThumbLength / 2
  // used for marks and selection.
  vi->ThumbRect = AxisRect(horizontal, along, along + 2 * (vi->ThumbLength / 2), across, across + thickness);
  TrackBarProperties()->ThumbRect = vi->ThumbRect;
  OffsetRect(TrackBarProperties()->ThumbRect, vi->BarBounds.Left, vi->BarBounds.Top);
}

// Selection ends outside the range are pulled to its ends, which needs Min not above Max. If start
// is then not below end, nothing is selected and the rectangle is emptied.
void TcxCustomTrackBarViewData::CalculateSelectionRect(TcxCustomTrackBarViewInfo* vi) {
  const bool horizontal = vi->Orientation == tboHorizontal;
  const int32_t start = std::clamp(vi->SelectionStart, vi->Min, vi->Max);
  const int32_t end = std::clamp(vi->SelectionEnd, vi->Min, vi->Max);
  vi->SelectionVisible = start < end;
  if (!vi->SelectionVisible) {
    vi->SelectionRect = {};
    return;
  }
  const TRect& t = vi->TrackRect;
  const int trackStart = horizontal ? t.Left : t.Top, half = vi->ThumbLength / 2;
  const int from = RoundToPixel((static_cast<double>(start) - vi->Min) * vi->PixelsPerValue + trackStart) + half;
  // Both ends sit at the thumb's centre, and the extra 1 includes the end pixel. In the example
  // above, a selection from 2 to 5 runs from 42 + 5 = 47 to 95 + 5 + 1 = 101.
  const int to = RoundToPixel((static_cast<double>(end) - vi->Min) * vi->PixelsPerValue + trackStart) + half + 1;
  vi->SelectionRect = horizontal ? TRect{from, t.Top + 2, to, t.Bottom - 1} : TRect{t.Left + 2, from, t.Right - 2, to};
}

}  // namespace tarnel::editors_ext
