// What the item-control painters draw for small items (push and spin
// buttons, progress, panel headers, centred text), edit windows and combo
// lists, sub-items and the rows of the quick-customizing list.
#include "bars/painters/itemcontrolpainter.h"

#include <algorithm>

#include "bars/popups/dropdownhelpers.h"
#include "bars/painters/itemcontrolpainter_internal.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_painter;

// --- Edit windows and combo lists --------------------------------------------------------------

unsigned TdxBarItemControlPainterMeta::GetEditWindowStyle() const { return ES_AUTOHSCROLL; }
// ES_MULTILINE is what lets InitEditWindow of this painter set the formatting rectangle: a
// single-line edit ignores EM_SETRECTNP.
unsigned TdxBarItemControlFlatPainterMeta::GetEditWindowStyle() const { return ES_AUTOHSCROLL | ES_MULTILINE; }

// The range 0 to -1 selects the whole text. The notify flag has no effect here.
void TdxBarItemControlPainterMeta::SelectEditText(HWND edit, bool) const { SendMessageW(edit, EM_SETSEL, 0, -1); }

void TdxBarItemControlFlatPainterMeta::SelectEditText(HWND edit, bool notify) const {
  // EN_CHANGE goes to the edit window itself with control id 0, not to its parent, so the edit's
  // own window procedure has to recognise it. SendMessageW returns after the message is handled,
  // so the selection below covers whatever text the handler leaves.
  if (notify) SendMessageW(edit, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

void TdxBarItemControlStandardPainterMeta::InitEditWindow(HWND edit) const {
  // The low word is the left margin and the high word the right one, two pixels each.
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 2));
}

void TdxBarItemControlFlatPainterMeta::InitEditWindow(HWND edit) const {
  // A multi-line edit keeps its text inside the formatting rectangle.
  RECT r{};
  // The rectangle comes from the client size at the moment of the call, so the edit must already
  // have its size. The NP form of the message sets it without redrawing the text.
  GetClientRect(edit, &r);
  InflateRect(&r, -2, -2);
  SendMessageW(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TdxBarItemControlPainterMeta::DrawComboListItem(TCanvas* canvas, const TRect& r, const std::string& text,
                                                     bool selected) const {
  Fill(canvas, r, selected ? clHighlight : clWindow);
  TRect box{r.Left + 2, r.Top, r.Right, r.Bottom};
  // The format flags do not centre vertically, so the text starts at the top of the box unless
  // this hook moves it.
  AdjustListItemTextRect(box);
  // A clear brush lets the text go over the row's fill without painting a background of its own.
  // The style stays on the canvas after the call, which is why it is set back to solid at the end.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
  canvas->DrawText(text, box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlStandardPainterMeta::DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawEdge(canvas->Handle(), &rc, EDGE_RAISED, BF_RECT);
}

void TdxBarItemControlFlatPainterMeta::DrawDropDownBorder(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, clBtnShadow);
  // The second frame lies one pixel inside the first, which gives a two-pixel border like the
  // raised edge of the standard painter.
  Frame(canvas, Inflated(r, -1, -1), clWindow);
}

// --- Small items -----------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::FillItemBackground(TCanvas* canvas, const TRect& r, TColor color) const {
  Fill(canvas, r, color);
}

void TdxBarItemControlPainterMeta::FrameItemBackground(TCanvas* canvas, const TRect& r, TColor color) const {
  Frame(canvas, r, color);
}

void TdxBarItemControlPainterMeta::DrawCenteredText(TCanvas* canvas, const TRect& r, const std::string& text,
                                                    int offset, bool opaque) const {
  if (opaque) Fill(canvas, r, clBtnFace);
  // The offset moves the text box without resizing it, so with offset 1 the text lands one pixel
  // further right and down. The opaque fill above stays on the unshifted rectangle.
  TRect box{r.Left + offset, r.Top + offset, r.Right + offset, r.Bottom + offset};
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(clBtnText);
  canvas->DrawText(text, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlPainterMeta::DrawDisabledDot(TCanvas* canvas, int x, int y) const {
  Fill(canvas, TRect{x, y, x + 2, y + 2}, clBtnShadow);
}

void TdxBarItemControlStandardPainterMeta::DrawDisabledDot(TCanvas* canvas, int x, int y) const {
  // The highlight goes first because the two squares share the pixel at x + 1, y + 1, which has to
  // end up in the shadow colour. Swapping the calls would bite a corner out of the dot.
  Fill(canvas, TRect{x + 1, y + 1, x + 3, y + 3}, clBtnHighlight);
  Fill(canvas, TRect{x, y, x + 2, y + 2}, clBtnShadow);
}

void TdxBarItemControlPainterMeta::DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                  bool pressed, bool enabled) const {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawFrameControl(canvas->Handle(), &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  TdxBarItemDrawInfo info;
  info.Enabled = enabled;
  // An enabled caption follows the press by one pixel. A disabled one goes through DrawCaptionEx,
  // which gets the state from info, and does not move.
  if (enabled) DrawCenteredText(canvas, r, caption, pressed ? 1 : 0, false);
  else DrawCaptionEx(canvas, r, caption, info, true, false, false);
}

void TdxBarItemControlFlatPainterMeta::DrawPushButton(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                      bool pressed, bool enabled) const {
  Frame(canvas, r, clBtnShadow);
  // This ring and the fill below together cover the inside of the border. They look the same
  // pressed or not, so the press shows in the caption's shift alone.
  Frame(canvas, Inflated(r, -1, -1), clBtnFace);
  Fill(canvas, Inflated(r, -2, -2), clBtnFace);
  TdxBarItemDrawInfo info;
  info.Enabled = enabled;
  if (enabled) DrawCenteredText(canvas, r, caption, pressed ? 1 : 0, false);
  else DrawCaptionEx(canvas, r, caption, info, true, false, true);
}

namespace {
// A triangle pointing up or down, centred, `width` wide.
void SpinTriangle(TCanvas* canvas, const TRect& r, bool up, TColor color) {
  // The width is limited by the sides and by the height, as a triangle of width w needs w / 2 + 1
  // rows. A 12 by 7 rectangle gives min(8, 9) = 8, made odd as 7, with 4 rows starting at left + 2
  // and top + 1. The floor of 3 can exceed a very small rectangle.
  int width = std::max(3, std::min(r.Width() - 4, (r.Height() - 2) * 2 - 1));
  // An odd width makes the last row exactly one pixel, the tip. An even value here is at least 4,
  // so the result does not fall below 3.
  if (width % 2 == 0) --width;
  int rows = width / 2 + 1;
  int left = r.Left + (r.Width() - width) / 2, top = r.Top + (r.Height() - rows) / 2;
  // Row 0 is the widest and each later row loses a pixel at both ends: 7, 5, 3, 1 for width 7.
  // Pointing up, the widest row is placed at the bottom instead of the top.
  for (int i = 0; i < rows; ++i) {
    int row = up ? top + rows - 1 - i : top + i;
    Fill(canvas, TRect{left + i, row, left + width - i, row + 1}, color);
  }
}
} // namespace

void TdxBarItemControlPainterMeta::DrawSpinButton(TCanvas* canvas, const TRect& r, bool up, bool selected,
                                                  bool pressed, bool enabled) const {
  DrawArrowButtonFrame(canvas, r, selected, pressed);
  if (enabled) {
    SpinTriangle(canvas, r, up, clBtnText);
    return;
  }
  // The disabled look is a highlight copy one pixel right and down with the shadow triangle over
  // it. The shadow must come second or the highlight would cover it.
  SpinTriangle(canvas, TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1}, up, clBtnHighlight);
  SpinTriangle(canvas, r, up, clBtnShadow);
}

void TdxBarItemControlFlatPainterMeta::DrawSpinButton(TCanvas* canvas, const TRect& r, bool up, bool selected,
                                                      bool pressed, bool enabled) const {
  DrawArrowButtonFrame(canvas, r, selected, pressed);
  SpinTriangle(canvas, r, up, enabled ? clBtnText : clBtnShadow);
}

void TdxBarItemControlPainterMeta::DrawProgress(TCanvas* canvas, const TRect& r, int percent, bool solid,
                                                TColor color) const {
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
  TRect inside = Inflated(r, -1, -1);
  Fill(canvas, inside, clBtnFace);
  // Clamping keeps the filled part between nothing and the inner width. With an inner width of 98,
  // 33 percent gives 32 pixels, and 150 percent counts as 100 and gives 98.
  percent = std::clamp(percent, 0, 100);
  // Multiply before dividing, in 64 bits: no overflow, no zero divisor.
  int filled = static_cast<int>(static_cast<int64_t>(inside.Width()) * percent / 100);
  if (solid) {
    Fill(canvas, TRect{inside.Left, inside.Top, inside.Left + filled, inside.Bottom}, color);
    return;
  }
  // Blocks two-thirds of the height wide, a pixel apart.
  int block = std::max(2, inside.Height() * 2 / 3);
  // A block is drawn when it fits completely in the filled part. With an inner height of 12 a
  // block is 8 wide and the step 9, so 49 filled pixels hold five blocks, at offsets 1, 10, 19, 28
  // and 37. The next would end at 54 and is left out.
  for (int x = inside.Left + 1; x + block <= inside.Left + filled; x += block + 1)
    Fill(canvas, TRect{x, inside.Top + 1, x + block, inside.Bottom - 1}, color);
}

void TdxBarItemControlPainterMeta::DrawPanelHeader(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                   bool selected) const {
  Fill(canvas, r, selected ? GetSelectedColor() : GetPanelHeaderColor());
  TdxBarItemDrawInfo info;
  info.Selected = selected;
  info.Kind = 1;
  // The caption stops where the arrow's square begins, a square as wide as the header is high. In
  // a header 120 wide and 20 high the caption ends at 100 and the arrow takes 100 to 120. Both
  // calls must use the same width.
  DrawCaptionEx(canvas, TRect{r.Left + 2 + GetPanelHeaderIndent(), r.Top, r.Right - r.Height(), r.Bottom}, caption,
                info, false, false, false);
  DrawArrowInRect(canvas, TRect{r.Right - r.Height(), r.Top, r.Right, r.Bottom}, true, true, selected);
}

void TdxBarItemControlFlatPainterMeta::DrawPanelHeader(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                       bool selected) const {
  if (selected) {
    DrawSelectionFrame(canvas, r);
    // The fill is inset by one pixel so that it does not cover the selection frame.
    Fill(canvas, Inflated(r, -1, -1), HotColor());
  } else {
    Fill(canvas, r, GetPanelHeaderColor());
  }
  // Selected is not copied into info, and the arrow below gets false, so the background alone
  // carries the selection.
  TdxBarItemDrawInfo info;
  DrawCaptionEx(canvas, TRect{r.Left + GetPanelHeaderIndent(), r.Top, r.Right - r.Height(), r.Bottom}, caption, info,
                false, false, true);
  DrawArrowInRect(canvas, TRect{r.Right - r.Height(), r.Top, r.Right, r.Bottom}, true, true, false);
}

// The rectangle is also a result: it comes back one pixel narrower on each side, so what the
// caller draws in it next leaves the two lines intact.
void TdxBarItemControlPainterMeta::DrawButtonSides(TCanvas* canvas, TRect& r, TColor color) const {
  Fill(canvas, TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, color);
  Fill(canvas, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, color);
  r = TRect{r.Left + 1, r.Top, r.Right - 1, r.Bottom};
}

// --- Sub-items -------------------------------------------------------------------------------

int TdxBarItemControlPainterMeta::GetSubItemHeight(const TSubItemMetrics& m, bool inMenu) const {
  if (inMenu) return m.TextSize;
  int height = 0;
  // A rotated bar swaps the button's sides, here and in GetSubItemWidth. Without glyph but with a
  // caption the height stays 0 and the next line replaces it with the text size.
  if (m.HasGlyph || !m.ShowCaption) height = m.Rotated ? m.ButtonWidth : m.ButtonHeight;
  // A caption raises the height to at least the text size. With a button height of 22 and a text
  // size of 25 the result is 25 with a caption and 22 for a glyph alone.
  if (height == 0 || (m.ShowCaption && height < m.TextSize)) height = m.TextSize;
  return height;
}

int TdxBarItemControlFlatPainterMeta::GetSubItemHeight(const TSubItemMetrics& m, bool inMenu) const {
  return TdxBarItemControlPainterMeta::GetSubItemHeight(m, inMenu) + (inMenu ? 2 : 0);
}

int TdxBarItemControlPainterMeta::GetSubItemWidth(const TSubItemMetrics& m, bool inMenu) const {
  // A caption of 60 with a text size of 20 gives 60 + 40 + 3 = 103. DrawSubItem places the arrow
  // in the last TextSize pixels of this width.
  if (inMenu) return m.CaptionWidth + 2 * m.TextSize + 3;
  int width = m.ShowCaption ? m.CaptionWidth : 0;
  // Width means length along the bar, hence the button's height when rotated. A caption of 40, a
  // button width of 23 and a text size of 20 give 40 + 23 + 4 + 10 = 77 outside the main menu.
  // DrawSubItem starts the caption after the same box or indent, so the two must change together.
  if (m.HasGlyph || !m.ShowCaption) width += (m.Rotated ? m.ButtonHeight : m.ButtonWidth) + (m.ShowCaption ? 4 : 0);
  else width += 2 * GetSubItemTextIndent(m.FontHeight, m.MainMenu);
  if (!m.MainMenu) width += m.TextSize / 2;
  return width;
}

int TdxBarItemControlFlatPainterMeta::GetSubItemWidth(const TSubItemMetrics& m, bool inMenu) const {
  return TdxBarItemControlPainterMeta::GetSubItemWidth(m, inMenu) + (inMenu ? 9 : 0);
}

void TdxBarItemControlPainterMeta::DrawSubItem(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                               const TSubItemMetrics& m, const std::string& caption,
                                               TCustomImageList* images, int index) const {
  if (info.InMenu()) {
    DrawMenuButton(canvas, r, info, true, images, index, nullptr, caption);
    // The arrow size is a fifth of the text size but at least 4: 20 gives 4, 30 gives 6.
    int arrow = std::max(m.TextSize / 5, 4);
    DrawArrowSized(canvas, TRect{r.Right - m.TextSize + arrow, r.Top, r.Right, r.Bottom}, false, info.Enabled,
                   info.Selected && !ShowsDownAsSelected(), arrow);
    return;
  }
  bool vertical = info.Kind == 2;
  // The orientation comes from info.Kind here but from m.Rotated in the size methods, so a caller
  // has to keep the two in agreement.
  int box = vertical ? m.ButtonHeight : m.ButtonWidth;
  TRect face = r;
  // This pass without an image covers the whole item. The glyph's box and the caption are drawn
  // over it and must come later.
  DrawGlyphBox(canvas, face, info, nullptr, -1, nullptr);
  // Along the bar the caption follows the glyph box: right of it, or
  // below it on a bar that turns its captions.
  int textStart = (vertical ? r.Top : r.Left) + GetSubItemTextIndent(m.FontHeight, m.MainMenu);
  if (m.HasGlyph || !m.ShowCaption) {
    TRect glyphBox = vertical ? TRect{r.Left, r.Top, r.Right, r.Top + box} : TRect{r.Left, r.Top, r.Left + box, r.Bottom};
    DrawGlyphBox(canvas, glyphBox, info, images, index, nullptr);
    textStart = (vertical ? r.Top : r.Left) + box;
  }
  int shift = info.Down && !KeepsSubItemTextOnPress() ? 1 : 0;
  if (m.ShowCaption) {
    TdxBarItemDrawInfo text = info;
    // The caption gets its own copy of the state, in which the selection survives only for
    // painters that keep the text in place on a press. The glyph box still sees the real state.
    text.Selected = info.Selected && KeepsSubItemTextOnPress();
    TRect textRect = vertical ? TRect{r.Left, textStart, r.Right, r.Bottom} : TRect{textStart, r.Top, r.Right, r.Bottom};
    DrawCaptionEx(canvas, TRect{textRect.Left + shift, textRect.Top + shift, textRect.Right + shift, textRect.Bottom + shift},
                  caption, text, false, vertical, ShowsDownAsSelected());
  }
  // Main menu items have no arrow, and GetSubItemWidth adds no room for one.
  if (m.MainMenu) return;
  int arrow = std::max(std::max(m.TextSize / 5, 4) - 1, 2);
  // The arrow sits in a strip at the trailing end of the item: the right end, or the bottom on a
  // vertical bar. A text size of 20 and a font height of 13 make it 10 + 6 = 16 pixels long.
  int offset = m.TextSize / 2 + m.FontHeight / 2;
  TRect arrowRect = vertical ? TRect{r.Left, r.Bottom - offset, r.Right, r.Bottom}
                             : TRect{r.Right - offset, r.Top, r.Right, r.Bottom};
  DrawArrowSized(canvas, arrowRect, !vertical, info.Enabled, false, arrow);
}

// --- Quick customizing -------------------------------------------------------------------------

int TdxBarItemControlPainterMeta::PrepareQuickCheckBox(TCanvas*, const TRect& row, bool, TRect& check) const {
  // The check box is a square as wide as the row is high, and the result is the x coordinate just
  // past it.
  check = TRect{row.Left, row.Top, row.Left + row.Height(), row.Bottom};
  return check.Right;
}

int TdxBarItemControlFlatPainterMeta::PrepareQuickCheckBox(TCanvas* canvas, const TRect& row, bool selected,
                                                           TRect& check) const {
  TRect square{row.Left, row.Top, row.Left + row.Height(), row.Bottom};
  if (!selected) FrameItemBackground(canvas, square, LightFaceColor());
  // The check lies one pixel inside the square, leaving room for the frame. For a row at 0 with
  // height 18 it spans 1 to 17 and the method returns 18, the same edge as in the base painter.
  check = Inflated(square, -1, -1);
  check.Right = check.Left + check.Height();
  return check.Right + 1;
}

void TdxBarItemControlFlatPainterMeta::DrawQuickCheckBoxSelection(TCanvas* canvas, const TRect& row,
                                                                  const TRect& check, bool selected) const {
  if (!selected) return;
  DrawSelectionFrame(canvas, row);
  // This two-pixel strip at the check's right edge comes after the row's frame. It keeps to the
  // check's top and bottom, so the frame's horizontal lines stay visible.
  Fill(canvas, TRect{check.Right, check.Top, check.Right + 2, check.Bottom}, GetSelectedColor());
}

// --- Drop-down windows ---------------------------------------------------------------------

int TdxBarItemControlPainterMeta::GetDropDownGripHeight() const { return dxGetDropDownGripHeight(); }

void TdxBarItemControlPainterMeta::AdjustDropDownClientRect(TRect& client, const TRect& ownerRect,
                                                            const TRect& windowRect, uint8_t& corner) const {
  // The corner is handed back to the caller because DrawDropDownNonClient needs one too. Both must
  // work with the same corner, or the strip is drawn where no room was taken from the client area.
  corner = dxGetDropDownCorner(ownerRect, windowRect);
  // A top corner puts the strip at the top edge.
  int strip = GetDropDownGripHeight();
  if (corner < 2) client.Top += strip;
  else client.Bottom -= strip;
}

void TdxBarItemControlPainterMeta::DrawDropDownNonClient(HWND window, bool hasSizingStrip, uint8_t corner,
                                                         TRect& gripRect, TRect& closeButtonRect, bool closeHot,
                                                         bool closePressed) const {
  // The painter contributes just the flat or raised choice; the remaining arguments pass straight
  // through.
  dxBarDrawDropDownNonClient(window, hasSizingStrip, DrawsFlatDropDown(), corner, gripRect, closeButtonRect,
                             closeHot, closePressed);
}

// --- States of buttons and combo items -------------------------------------------------------

void TdxBarItemControlStandardPainterMeta::ShiftCaptionWhenDown(TRect& r, bool down, bool pressed) const {
  // The two states add up, so the caption moves by 0, 1 or 2 pixels. The arrow in
  // ShiftArrowWhenPressed moves by one at most.
  int shift = (down ? 1 : 0) + (pressed ? 1 : 0);
  r = TRect{r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift};
}

void TdxBarItemControlStandardPainterMeta::ShiftArrowWhenPressed(TRect& r, bool pressed) const {
  if (pressed) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
}

void TdxBarItemControlPainterMeta::GetComboButtonColors(const TdxBarItemDrawInfo& info, TColor& arrow,
                                                        TColor& back) const {
  GetTextColors(info, arrow, back);
}

void TdxBarItemControlFlatPainterMeta::GetComboButtonColors(const TdxBarItemDrawInfo& info, TColor& arrow,
                                                            TColor& back) const {
  GetTextColors(info, arrow, back);
  // These overrides must follow GetTextColors, which supplies both colours. An unselected item in
  // a menu takes the plain background, and a disabled one gets a shadow-coloured arrow even while
  // selected.
  if (info.InMenu() && !info.Selected) back = GetBackgroundColor();
  if (!info.Enabled) arrow = clBtnShadow;
}

// --- Joined items ----------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawJoinedItemFrame(TCanvas* canvas, const TRect& item, const TRect&, bool) const {
  // Shadow before highlight is the same colour order as the frame in DrawProgress. The second
  // rectangle and the flag do not affect this painter's frame.
  Frame3D(canvas, item, clBtnShadow, clBtnHighlight);
}

}  // namespace tarnel::bars
