// The calendar popup's look: metrics from its font, the geometry of its
// pieces, painting, and the month list's painting.
#include "inplace/calendar/calendar.h"

#include <string>

#include "inplace/inplace_internal.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

using inplace_detail::ToRECT;

namespace {
// Text sizes of the popup's font, measured on a screen DC.
struct TTextMeasure {
  // DC must stay declared ahead of Old: members are initialised in declaration order, and Old's
  // initialiser selects the font into DC.
  explicit TTextMeasure(HFONT font) : DC(GetDC(nullptr)), Old(SelectObject(DC, font)) {}
  // The previous font goes back before the DC is released, so the measured font is not left
  // selected in a DC that has been given up.
  ~TTextMeasure() {
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
  }
  SIZE Extent(const std::string& s) {
    const std::wstring w = Utf8ToWide(s);
    SIZE size{};
    GetTextExtentPoint32W(DC, w.c_str(), static_cast<int>(w.size()), &size);
    return size;
  }
  HDC DC;
  HGDIOBJ Old;
};

// Besides painting, this takes the rectangle out of `rest`, the region Paint() fills last.
// FillRect and the region both leave out the right and bottom edges, so they cover the same
// pixels. With a null `rest` nothing is taken out.
void Fill(HDC dc, const TRect& r, TColor color, HRGN rest) {
  RECT rc = ToRECT(r);
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  if (rest) {
    HRGN piece = CreateRectRgnIndirect(&rc);
    CombineRgn(rest, rest, piece, RGN_DIFF);
    DeleteObject(piece);
  }
}

void DrawLine(HDC dc, const TRect& r, const std::string& s, TColor color, UINT format) {
  RECT rc = ToRECT(r);
  const std::wstring w = Utf8ToWide(s);
  SetTextColor(dc, ColorToRGB(color));
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &rc, format | DT_SINGLELINE | DT_NOPREFIX);
}

// Centres an arrow size / 2 wide and about `size` high in r. For size 9 and r from 1 to 20 across,
// x is (21 - 4) / 2 = 8, so the left arrow has its tip at 8 and its upright side at 12, from y - 4
// to y + 4.
void Triangle(HDC dc, const TRect& r, int size, bool left) {
  const int x = (r.Left + r.Right - size / 2) / 2, y = (r.Top + r.Bottom) / 2;
  POINT p[3];
  if (left) p[0] = {x, y}, p[1] = {x + size / 2, y - size / 2}, p[2] = {x + size / 2, y + size / 2};
  else p[0] = {x + size / 2, y}, p[1] = {x, y - size / 2}, p[2] = {x, y + size / 2};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnText));
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnText));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

std::string MonthCaption(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  // DecodeDate counts months from 1 and the name array from 0, hence m - 1.
  return FormatSettings().LongMonthNames[m - 1] + " " + IntToStr(y);
}
} // namespace

// --- Metrics and geometry ---------------------------------------------------------------------

void TdxGridDatePopup::CalcMetrics() {
  // Everything below is derived from the font, and the rectangles and ContentSize() read the
  // results, so this has to run again whenever the font changes.
  TTextMeasure measure(Font()->Handle());
  const SIZE zero = measure.Extent("0");
  const int textHeight = zero.cy;
  FColWidth = 3 * zero.cx;
  FSideWidth = 2 * zero.cx;
  FRowHeight = textHeight + 2;
  FHeaderHeight = textHeight + (FFlat ? 1 : 0) + 4;
  FDaysOfWeekHeight = textHeight + 3;
  FTodayWidth = measure.Extent(dxTodayCaption()).cx + FColWidth;
  FClearWidth = measure.Extent(dxClearCaption()).cx + FColWidth;
  const int fontSize = Font()->Size();
  FButtonsOffset = fontSize / 2;
  // Scales the text height by 20/13: text 13 pixels high gives a button of 20. With font size 8
  // the region is then 6 + 20 + 4 = 30 pixels: 4 above the button and 6 below it.
  FButtonHeight = MulDiv(measure.Extent("Wg").cy, 20, 13);
  FButtonsRegionHeight = fontSize * 3 / 4 + FButtonHeight + FButtonsOffset;
}

// The order matters: the inherited handler first, then the metrics from the new font, then the
// window size, which is computed from those metrics.
void TdxGridDatePopup::CMFontChanged(TMessage& m) {
  DispatchFrom(&TCustomdxCalendar::StaticClass(), m);
  CalcMetrics();
  UpdateSize();
}

TSize TdxGridDatePopup::ContentSize() {
  int height = N() + FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + 1;
  if (ButtonsShown()) height += FButtonsRegionHeight;
  // Seven columns of three digit widths and two margins of two make 25 digit widths, so a digit 6
  // pixels wide gives a client width of 150.
  return TSize{2 * FSideWidth + 7 * FColWidth, height};
}

void TdxGridDatePopup::UpdateSize() {
  // SetBounds below can bring WM_SIZE back through WMSize() into this method. The flag ends that
  // nested call at once; without it the two would keep calling each other.
  if (FResizing) return;
  FResizing = true;
  const TSize content = ContentSize();
  // ContentSize() is a client size while SetBounds takes the outer one, so the current border
  // thickness is measured and added.
  const int nonClientWidth = Width() - ClientWidth(), nonClientHeight = Height() - ClientHeight();
  SetBounds(Left(), Top(), content.cx + nonClientWidth, content.cy + nonClientHeight);
  FResizing = false;
  Invalidate();
}

// A size set from outside does not last: UpdateSize() puts the window back to the size its
// contents need.
void TdxGridDatePopup::WMSize(TMessage& m) {
  DispatchFrom(&TCustomdxCalendar::StaticClass(), m);
  UpdateSize();
}

void TdxGridDatePopup::CreateParams(TCreateParams& params) {
  TCustomdxCalendar::CreateParams(params);
  // The style is assigned, not or-ed, so a popup loses the child style and whatever else the
  // inherited call chose. The class style below is replaced in the same way, popup or not.
  if (IsPopup()) params.Style = WS_POPUP | WS_CLIPCHILDREN;
  params.ClassStyle = CS_SAVEBITS;
}

TRect TdxGridDatePopup::HeaderRect() { return Rect(0, 0, ClientWidth(), FHeaderHeight); }

TRect TdxGridDatePopup::DaysRect() {
  const int top = N() + FHeaderHeight;
  return Rect(0, top, ClientWidth(), top + FDaysOfWeekHeight + 6 * FRowHeight + 1);
}

TRect TdxGridDatePopup::MonthCaptionRect() {
  const TRect days = DaysRect();
  // N() cancels out vertically, because days.Top already contains it: the caption runs from 1 to
  // FHeaderHeight - 1. Across, it leaves a column's width at each end for the arrows.
  const int bottom = days.Top - N() - 1;
  return Rect(days.Left + FColWidth, bottom - FHeaderHeight + 2, days.Right - (N() + FColWidth), bottom);
}

TRect TdxGridDatePopup::PrevArrowRect() { return Rect(1, 1, FColWidth - 1, FHeaderHeight - 1); }

TRect TdxGridDatePopup::NextArrowRect() {
  const int width = ClientWidth();
  return Rect(width - FColWidth, 1, width - N() - 1, FHeaderHeight - 1);
}

TRect TdxGridDatePopup::TodayButtonRect() {
  const int width = ClientWidth();
  const int top = ClientHeight() + FButtonsOffset - FButtonsRegionHeight;
  // With both buttons the spare width is split into three gaps. A width of 150 with buttons of 50
  // and 40 leaves 60, so Today starts at 20 and Clear at 90. Alone, Today is centred.
  const int left = FShowClear ? (width - FTodayWidth - FClearWidth) / 3 : (width - FTodayWidth) / 2;
  return Rect(left, top, left + FTodayWidth, top + FButtonHeight);
}

TRect TdxGridDatePopup::ClearButtonRect() {
  const int width = ClientWidth();
  const int top = ClientHeight() + FButtonsOffset - FButtonsRegionHeight;
  // Mirrors TodayButtonRect() from the right edge: a third of the spare width stays free there
  // beside Today, half of it when Clear is alone. The two formulas have to change together.
  const int spare = width - (FShowToday ? FTodayWidth : 0) - FClearWidth;
  const int left = width - FClearWidth - spare / (FShowToday ? 3 : 2);
  return Rect(left, top, left + FClearWidth, top + FButtonHeight);
}

// Expects column 0..6 and row 0..5 and does not check them. With a digit width of 6 the margin is
// 12 and a column 18, so column 2 starts at 48.
TRect TdxGridDatePopup::DayCellRect(int column, int row) {
  const TRect days = DaysRect();
  const int left = days.Left + FSideWidth + column * FColWidth;
  const int top = days.Top + FDaysOfWeekHeight + row * FRowHeight;
  return Rect(left, top, left + FColWidth, top + FRowHeight);
}

// --- Painting ---------------------------------------------------------------------------------

void TdxGridDatePopup::Paint() {
  HDC dc = Canvas()->Handle();
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  RECT client = ToRECT(ClientRect());
  // `rest` starts as the whole client area and shrinks as the painters take out what they have
  // drawn. Filling just the remainder at the end avoids erasing the window first, which would
  // flicker.
  HRGN rest = CreateRectRgnIndirect(&client);
  PaintMonth(dc, rest);
  if (ButtonsShown()) PaintButtons(dc, rest);
  HBRUSH window = CreateSolidBrush(ColorToRGB(clWindow));
  FillRgn(dc, rest, window);
  DeleteObject(window);
  DeleteObject(rest);
  SelectObject(dc, oldFont);
}

void TdxGridDatePopup::PaintMonth(HDC dc, HRGN rest) {
  // Header with its frame, arrows and caption.
  TRect header = HeaderRect();
  Fill(dc, header, clBtnFace, rest);
  if (!FFlat) Fill(dc, Rect(header.Left, header.Bottom, header.Right, header.Bottom + 1), clBtnText, rest);
  RECT frame = ToRECT(header);
  DrawEdge(dc, &frame, BDR_RAISEDINNER, BF_RECT);
  // Triangle() halves the size, so an odd one gives a tip with equal halves above and below: a
  // header of 18 gives 9, one of 16 gives 8 and then 7.
  int arrow = FHeaderHeight / 2;
  if (arrow % 2 == 0) --arrow;
  Triangle(dc, PrevArrowRect(), arrow, true);
  Triangle(dc, NextArrowRect(), arrow, false);
  DrawLine(dc, MonthCaptionRect(), MonthCaption(FFirstDate), clBtnText, DT_CENTER | DT_VCENTER);

  // Weekday letters, starting from the first day of the week.
  const TRect days = DaysRect();
  const TRect weekdays = Rect(days.Left, days.Top, days.Right, days.Top + FDaysOfWeekHeight);
  Fill(dc, weekdays, clWindow, nullptr);
  for (int column = 0; column < 7; ++column) {
    // Wraps round the end of the week: with Monday (1) first, column 6 takes (1 + 6) % 7 = 0,
    // Sunday.
    const std::string& name = FormatSettings().ShortDayNames[(dxFirstDayOfWeek() + column) % 7];
    const TRect cell = Rect(days.Left + FSideWidth + column * FColWidth, weekdays.Top,
                            days.Left + FSideWidth + (column + 1) * FColWidth - 3, weekdays.Bottom - 2);
    // The name is UTF-8, so its first letter is taken as a whole code point; a single byte could
    // be half a character. An empty name draws nothing.
    size_t i = 0;
    DrawLine(dc, cell, name.empty() ? std::string() : CodePointToUtf8(Utf8Next(name, i)), clWindowText,
         DT_RIGHT | DT_VCENTER);
  }
  Fill(dc, Rect(days.Left + FSideWidth, weekdays.Bottom - 2, days.Right - FSideWidth, weekdays.Bottom - 1),
       clBtnShadow, nullptr);
  RECT weekdayRect = ToRECT(weekdays);
  // The fills of this band were given no region, so the whole band is taken out here in one step.
  HRGN piece = CreateRectRgnIndirect(&weekdayRect);
  CombineRgn(rest, rest, piece, RGN_DIFF);
  DeleteObject(piece);

  // Six weeks of days.
  Word y, m, d;
  DecodeDate(FFirstDate, y, m, d);
  // `first` is the date in the top left cell, often in the previous month, while FFirstDate gave
  // the month `m` that decides which numbers are greyed.
  const TDateTime first = GetFirstDate(), today = ::Date();
  const TDateTime selStart = GetSelStart(), selFinish = GetSelFinish();
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 7; ++column) {
      const TDateTime date = first + row * 7 + column;
      TRect cell = DayCellRect(column, row);
      // Both ends of the selection are included. The dxNullDate test keeps a cleared selection
      // from marking cells.
      const bool selected = selStart != dxNullDate && date >= selStart && date <= selFinish;
      const TColor back = selected ? (FFlat ? clBtnFace : clHighlight) : clWindow;
      Fill(dc, cell, back, rest);
      // Compares whole days, so a time fraction in either value does not matter.
      if (static_cast<int>(date) == static_cast<int>(today)) {
        RECT r = ToRECT(cell);
        HBRUSH maroon = CreateSolidBrush(ColorToRGB(clMaroon));
        FrameRect(dc, &r, maroon);
        DeleteObject(maroon);
        // Moves the number inside the frame just drawn. The full cell has already left `rest`, so
        // the frame is not painted over.
        cell = Rect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1);
      }
      // The month alone is enough: 42 consecutive days cannot reach the same month of another
      // year.
      const bool inMonth = dxDatePart(2, date) == m;
      // A flat selected cell is button-face coloured: its number takes the
      // button text colour, which shows there (highlight text would not).
      const TColor selectedText = FFlat ? clBtnText : clHighlightText;
      const TColor color = selected ? selectedText : (inMonth ? clWindowText : clGrayText);
      DrawLine(dc, Rect(cell.Left, cell.Top, cell.Right - 3, cell.Bottom), IntToStr(dxDatePart(3, date)), color,
           DT_RIGHT | DT_VCENTER);
    }
}

void TdxGridDatePopup::PaintButtons(HDC dc, HRGN rest) {
  const int top = ClientHeight() - FButtonsRegionHeight;
  Fill(dc, Rect(FSideWidth, top - 1, ClientWidth() - FSideWidth, top), clBtnShadow, nullptr);
  // Both looks cover the whole rectangle, so it is taken out of `rest` once, after drawing.
  // DrawEdge and DrawFrameControl get no adjust flag and leave `rc` as it was.
  auto button = [&](const TRect& r, const std::string& caption, bool pressed) {
    RECT rc = ToRECT(r);
    if (pressed) {
      DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    } else {
      Fill(dc, r, clBtnFace, nullptr);
      DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
    }
    TRect text = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    // The caption moves one pixel right and down with the pushed frame.
    if (pressed) text = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    DrawLine(dc, text, caption, clBtnText, DT_CENTER | DT_VCENTER);
    HRGN piece = CreateRectRgnIndirect(&rc);
    CombineRgn(rest, rest, piece, RGN_DIFF);
    DeleteObject(piece);
  };
  if (FShowToday) button(TodayButtonRect(), dxTodayCaption(), FTodayActive && FTodayPressed);
  if (FShowClear) button(ClearButtonRect(), dxClearCaption(), FClearActive && FClearPressed);
}

void TAMonthListBox::Paint() {
  HDC dc = Canvas()->Handle();
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  // Row i shows the month i months after FTopDate: with January 2024 on top, row 3 is April. An
  // FItemIndex of -1 highlights no row, and a null FTopDate leaves the rows blank.
  for (int i = 0; i < 7; ++i) {
    const TRect r = Rect(0, i * FItemHeight, ClientWidth(), (i + 1) * FItemHeight);
    const bool highlighted = i == FItemIndex;
    Fill(dc, r, highlighted ? clWindowText : clWindow, nullptr);
    if (FTopDate != dxNullDate)
      DrawLine(dc, r, MonthCaption(IncMonth(dxMonthStart(FTopDate), i)), highlighted ? clWindow : clWindowText,
           DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, oldFont);
}

}  // namespace tarnel::inplace
