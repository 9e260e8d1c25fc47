// What the item-control painters draw for items, marks, floating frames,
// merged child buttons and menus, with the metrics each look answers.
#include "bars/painters/itemcontrolpainter.h"

#include <algorithm>

#include "bars/painters/bardrawing.h"
#include "bars/painters/barglyph.h"
#include "bars/painters/itemcontrolpainter_internal.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_painter;

namespace {
// DrawEdge takes a RECT pointer, so the rectangle goes through a local copy and the caller's TRect
// stays as it was.
void Edge(TCanvas* canvas, const TRect& r, unsigned edge) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawEdge(canvas->Handle(), &rc, edge, BF_RECT);
}

// Gives the enhanced look's painter object, so that the base chevron and the flat mark glyphs can
// borrow its drawing instead of repeating it. A call made through it runs with the enhanced look's
// own overrides, not the caller's.
const TdxBarItemControlEnhancedPainterMeta* EnhancedPainter() {
  return &TdxBarItemControlEnhancedPainter::StaticClass();
}
} // namespace

// Spreads one state over independent flags. Pressed also sets Selected, so code that tests only
// Selected treats a pressed item as hot; Checked sets Down alone. For example, Pressed gives
// Enabled, Selected and Pressed true with Down false, while Disabled leaves all four false.
TdxBarItemDrawInfo TdxBarItemDrawInfo::FromState(TdxBarItemState state) {
  TdxBarItemDrawInfo info;
  info.Enabled = state != TdxBarItemState::Disabled;
  info.Selected = state == TdxBarItemState::Hot || state == TdxBarItemState::Pressed;
  info.Pressed = state == TdxBarItemState::Pressed;
  info.Down = state == TdxBarItemState::Checked;
  return info;
}

// --- Metrics --------------------------------------------------------------------------------

int TdxBarItemControlPainterMeta::GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const {
  // Large icons double the width before it is rounded up to an odd number: 11 stays 11, 12 becomes
  // 13, and 11 with large icons goes to 22 and then 23.
  int width = buttonArrowWidth * (largeIcons ? 2 : 1);
  return width % 2 == 0 ? width + 1 : width;
}

// Takes one off the base result, which is odd, so the flat width comes out even: 11 gives 10, and
// 12 gives 13 and then 12.
int TdxBarItemControlFlatPainterMeta::GetButtonArrowWidth(int buttonArrowWidth, bool largeIcons) const {
  return TdxBarItemControlPainterMeta::GetButtonArrowWidth(buttonArrowWidth, largeIcons) - 1;
}

// The indent is negative, half the font height rounded toward zero: a height of 13 gives -6.
int TdxBarItemControlPainterMeta::GetSubItemTextIndent(int fontHeight, bool) const { return -fontHeight / 2; }

// Only the main menu has a fixed indent here; other sub items keep the negative, font-dependent
// one of the base.
int TdxBarItemControlFlatPainterMeta::GetSubItemTextIndent(int fontHeight, bool mainMenu) const {
  return mainMenu ? 8 : TdxBarItemControlPainterMeta::GetSubItemTextIndent(fontHeight, mainMenu);
}

int TdxBarItemControlPainterMeta::GetFloatingFrameWidth() const { return GetSystemMetrics(SM_CXFRAME); }
int TdxBarItemControlPainterMeta::GetFloatingFrameHeight() const { return GetSystemMetrics(SM_CYFRAME); }
// The button is a square two pixels smaller than the small caption: a caption height of 17 gives
// 15 by 15.
TSize TdxBarItemControlPainterMeta::GetCloseButtonSize() const {
  int h = GetSmallCaptionHeight();
  return {h - 2, h - 2};
}

// Derives a darker shade from the system shadow colour. ColorToRGB must come first, because
// clBtnShadow names a system colour and has no channels of its own to scale.
TColor TdxBarItemControlFlatPainterMeta::DarkShadowColor() {
  TColor shadow = ColorToRGB(clBtnShadow);
  // Keeps eight tenths of a channel, so 128 becomes 102. The product is worked out as an int, and
  // the largest result, 204 for 255, fits the byte.
  auto dark = [](int c) { return static_cast<uint8_t>(c * 8 / 10); };
  return dxBarNearestColor(RGBToColor(dark(GetRValue(shadow)), dark(GetGValue(shadow)), dark(GetBValue(shadow))));
}

// --- Colours --------------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::GetTextColors(const TdxBarItemDrawInfo& info, TColor& text, TColor& back) const {
  // Selection changes the colours only in menus; on a bar a selected item falls through to the
  // idle colours below. A disabled row that is selected still gets the selected background, but
  // with grey text.
  if (info.Selected && info.InMenu()) {
    text = info.Enabled ? clHighlightText : clGrayText;
    back = GetSelectedColor();
    return;
  }
  text = info.Enabled ? clBtnText : clGrayText;
  back = GetBarColor();
}

void TdxBarItemControlFlatPainterMeta::GetTextColors(const TdxBarItemDrawInfo& info, TColor& text,
                                                     TColor& back) const {
  // Unlike the base, this look colours selected items on bars as well as in menus.
  if (!info.Selected) {
    text = info.Enabled ? clBtnText : clGrayText;
    back = GetBarColor();
  } else if (info.OpensMenu) {
    // This branch does not look at Enabled. ArrowPartBrush sets OpensMenu on purpose to get the
    // pressed background from here.
    text = clHighlightText;
    back = PressedColor();
  } else {
    text = info.Enabled ? clBtnText : clGrayText;
    back = HotColor();
  }
}

// Answers the text colour and, through emboss, whether a second pass is wanted. DrawCaptionEx
// reads clNone as a single flat pass and any other value as the colour of the offset copy.
void TdxBarItemControlPainterMeta::GetCaptionColors(const TdxBarItemDrawInfo& info, bool plain, TColor& text,
                                                    TColor& emboss) const {
  emboss = clNone;
  if (info.Enabled) {
    // GetTextColors insists on filling a background too; the caption is drawn transparently, so
    // that value is dropped.
    TColor back;
    GetTextColors(info, text, back);
    return;
  }
  // Grey text without embossing is used on a selected menu row, where a highlight copy made for
  // the button face would not suit the background, and wherever the caller asks for plain text.
  if (plain || (info.Selected && info.InMenu())) {
    text = clGrayText;
    return;
  }
  // Embossed: the highlight one pixel right and down, the shadow over it.
  text = clBtnShadow;
  emboss = clBtnHighlight;
}

void TdxBarItemControlPainterMeta::GetEditColors(bool enabled, TColor& text, TColor& back) const {
  text = enabled ? clWindowText : clGrayText;
  back = enabled ? clWindow : clBtnFace;
}

TColor TdxBarItemControlPainterMeta::GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool) const {
  // A disabled item that is down does not count as checked here and falls through to the
  // background of its row or bar.
  if (info.Down && info.Enabled) return info.Selected ? GetCheckedSelectedColor() : GetCheckedColor();
  return info.InMenu() ? GetMenuRowColor(info) : GetBarColor();
}

TColor TdxBarItemControlStandardPainterMeta::GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool check) const {
  // A checked item under selection goes back to the plain button face, while an unselected one
  // keeps the checked colour.
  if (info.Down && info.Enabled) return info.Selected ? clBtnFace : GetCheckedColor();
  if (info.Selected && info.InMenu() && check && !info.Down) return clHighlight;
  return info.InMenu() ? GetMenuRowColor(info) : GetBarColor();
}

TColor TdxBarItemControlFlatPainterMeta::GetGlyphBoxColor(const TdxBarItemDrawInfo& info, bool) const {
  // The order of these tests decides the result: pressed or down under selection first, then plain
  // selection, then down alone, then the idle colours. An item that is down because its menu is
  // open takes the bar colour, so that its box agrees with the joined outline DrawGlyphFrame
  // draws. Enabled is not tested, so a disabled checked item keeps the checked colour.
  if (info.Selected && (info.Pressed || info.Down)) return info.Down && info.OpensMenu ? GetBarColor() : PressedColor();
  if (info.Selected) return HotColor();
  if (info.Down) return CheckedColor();
  if (info.InMenu()) return LightFaceColor();
  return GetBarColor();
}

// --- Glyph boxes ----------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawGlyphFrame(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                  bool) const {
  // The frame has the same colour as the box, so in this look it does not show as a line.
  Frame(canvas, r, GetGlyphBoxColor(info, false));
}

void TdxBarItemControlStandardPainterMeta::DrawGlyphFrame(TCanvas* canvas, const TRect& r,
                                                          const TdxBarItemDrawInfo& info, bool check) const {
  // Down items come first, so a checked item is framed in menus too. A selected menu row that
  // shows a check without being down would get the plain frame below instead.
  if (info.Down || (info.Selected && !(info.InMenu() && check))) {
    // Shadow at the top left and highlight at the bottom right look sunken; swapping the two
    // colours gives the raised look of an item that is only hot.
    if (info.Pressed || info.Down) Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
    else Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
    return;
  }
  Frame(canvas, r, GetGlyphBoxColor(info, check));
}

// The one outline for selected things in this look. Glyph boxes, menu rows, arrow parts, combo
// buttons, edits, marks and caption buttons go through it, so a change here reaches them all.
void TdxBarItemControlFlatPainterMeta::DrawSelectionFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, clHighlight);
}

void TdxBarItemControlFlatPainterMeta::DrawGlyphFrame(TCanvas* canvas, const TRect& r,
                                                      const TdxBarItemDrawInfo& info, bool check) const {
  if (info.Down && info.OpensMenu) {
    // The item joins its open menu: an outline without the highlight,
    // open toward the menu.
    DrawJoinedItemFrame(canvas, r, info);
    return;
  }
  // A selected item in a menu gets no frame of its own around the glyph, because DrawMenuButton
  // has already framed the whole row.
  if (info.Down || (info.Selected && !info.InMenu())) {
    DrawSelectionFrame(canvas, r);
    return;
  }
  Frame(canvas, r, GetGlyphBoxColor(info, check));
}

// Draws a tick as one three-point line repeated 2 * scale times, each copy a pixel lower, which
// gives the stroke its thickness. At scale 1 the first copy runs from (x+1, y+2) through (x+3,
// y+4) to (x+8, y-1), so the mark reaches above y.
void TdxBarItemControlPainterMeta::DrawCheckMark(TCanvas* canvas, int x, int y, int scale, bool enabled) const {
  TColor color = enabled ? clBtnText : clBtnShadow;
  // k is the vertical offset of the copy and n counts the copies. A disabled mark starts at k = 1,
  // so it has the same thickness but sits one pixel lower.
  for (int k = enabled ? 0 : 1, n = 0; n < 2 * scale; ++k, ++n) {
    canvas->Pen()->SetColor(color);
    canvas->Polyline({{x + scale, y + k + 2 * scale}, {x + 3 * scale, y + k + 4 * scale}, {x + 8 * scale, y + k - scale}});
  }
}

// Builds a shaded tick from the stroke the other looks use, laid down in bands of different
// colours. The bands are stacked by the offset k, so their order from top to bottom is the order
// of the loops.
void TdxBarItemControlStandardPainterMeta::DrawCheckMark(TCanvas* canvas, int x, int y, int s, bool enabled) const {
  auto stroke = [&](int k, TColor color) {
    canvas->Pen()->SetColor(color);
    canvas->Polyline({{x + s, y + k + 2 * s}, {x + 3 * s, y + k + 4 * s}, {x + 8 * s, y + k - s}});
  };
  if (!enabled) {
    for (int k = 1; k <= 2 * s; ++k) stroke(k, clBtnShadow);
    // These lines run along the lower right side of the rising arm. At s = 1 the last shadow
    // stroke rises from (x+3, y+6) to (x+8, y+1), and the two highlights from (x+4, y+6) and (x+4,
    // y+7) take the next two diagonals.
    for (int c = 0; c < s; ++c) {
      Line(canvas, x + 3 * s + 1, y + 7 * s - c - 1, x + 9 * s, y + s - c, clBtnHighlight);
      Line(canvas, x + 4 * s, y + 7 * s - c, x + 9 * s, y + 2 * s - c, clBtnHighlight);
    }
    return;
  }
  // The enabled mark uses fixed black and white rather than system colours, so on a black button
  // face the two must change places or the dark band would vanish into it.
  bool blackFace = ColorToRGB(clBtnFace) == RGBToColor(0, 0, 0);
  TColor dark = blackFace ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0);
  TColor light = blackFace ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255);
  int k = 0;
  // k runs on through all three loops and must not be reset. At s = 1 offset 0 is grey, 1 and 2
  // are dark and 3 is light; at s = 2 the bands are 2, 4 and 2 pixels.
  for (int i = 0; i < s; ++i) stroke(k++, RGBToColor(192, 192, 192));
  for (int i = 0; i < 2 * s; ++i) stroke(k++, dark);
  for (int i = 0; i < s; ++i) stroke(k++, light);
  // The two vertical lines close the open ends of the tick, the left tip and the right tip, with
  // the light colour.
  Line(canvas, x + s - 1, y + 2 * s + 1, x + s - 1, y + 6 * s - 1, light);
  Line(canvas, x + 8 * s, y - s + 2, x + 8 * s, y + 3 * s, light);
}

void TdxBarItemControlFlatPainterMeta::DrawCheckMark(TCanvas* canvas, int x, int y, int s, bool enabled) const {
  // An enabled mark is black, or white when the button face itself is black; a disabled one takes
  // the shadow colour and ignores the face.
  bool blackFace = ColorToRGB(clBtnFace) == RGBToColor(0, 0, 0);
  TColor color = !enabled ? clBtnShadow : blackFace ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0);
  for (int k = enabled ? 0 : 1, n = 0; n < 2 * s; ++k, ++n) {
    canvas->Pen()->SetColor(color);
    canvas->Polyline({{x + s, y + k + 2 * s}, {x + 3 * s, y + k + 4 * s}, {x + 8 * s, y + k - s}});
  }
}

namespace {
// Whether the box draws a check instead of a glyph: a down item without one.
// Only in menus: on a bar such a box stays empty.
bool ShowsCheck(const TdxBarItemDrawInfo& info, TCustomImageList* images, int index, TBitmap* glyph) {
  // A missing list, a negative index and an index past the end all count as having no image, and
  // an empty bitmap counts the same as none. The null test comes first because Count is called on
  // the list.
  bool hasImage = images && index >= 0 && index < images->Count();
  return info.InMenu() && info.Down && !hasImage && (!glyph || glyph->Empty());
}

// The image centred in the box `r` (moved by `shift`) through the glyph
// routine, in the painter's looks. On bars LargeIcons doubles it; in menus
// StretchGlyphs scales it with the box over the nominal glyph size.
void DrawImage(const TdxBarItemControlPainterMeta* painter, TCanvas* canvas, const TRect& r, TCustomImageList* images,
               int index, TBitmap* glyph, int shift, const TdxBarItemDrawInfo& info, TColor back) {
  TSize image = dxBarGlyphImageSize(images, index, glyph);
  // Without an image to measure there is nothing to centre, so the box stays as its caller left
  // it.
  if (image.cx <= 0 || image.cy <= 0) return;
  int w = image.cx, h = image.cy;
  // Each side is scaled by the box over the nominal size, multiplying first so that the integer
  // division loses little. With a nominal size of 16 and a box of 24, a 16 pixel image becomes 24
  // and a 12 pixel one 18. The nominal size must not be zero.
  if (info.InMenu() && info.StretchGlyphs) {
    int nominal = painter->GetNominalMenuGlyphSize();
    w = w * r.Width() / nominal;
    h = h * r.Height() / nominal;
  } else if (!info.InMenu() && info.LargeIcons) {
    w *= 2;
    h *= 2;
  }
  // An odd remainder goes to the right and bottom: a 16 pixel image in a 23 pixel box starts 3
  // pixels in and leaves 4 behind it. The shift moves both axes alike, so a pushed glyph travels
  // diagonally.
  int x = r.Left + (r.Width() - w) / 2 + shift, y = r.Top + (r.Height() - h) / 2 + shift;
  TdxBarGlyphLooks looks = painter->GetGlyphLooks();
  TdxBarGlyphOptions o;
  o.Tinted = looks.Tinted;
  o.TintColor = looks.TintColor;
  o.ShadowAllowed = looks.ShadowAllowed;
  o.FadeAllowed = looks.FadeAllowed;
  // By now DrawGlyphBox has either filled the box or decided to leave the backdrop showing, and
  // the glyph goes on top of that.
  o.KeepBackground = true;
  o.Selected = info.Selected;
  // Pressed counts as down for the glyph's look, but only a real down state switches off fading on
  // the next line.
  o.Down = info.Down || info.Pressed;
  o.NoFade = info.Down;
  // A list of disabled images already shows them disabled.
  o.Enabled = info.Enabled || info.StateImage;
  TRect glyphRect{x, y, x + w, y + h};
  // The cell takes in the raised glyph and its shadow.
  TRect cell{glyphRect.Left - 1, glyphRect.Top - 1, glyphRect.Right + 1, glyphRect.Bottom + 1};
  dxBarDrawGlyph(canvas, back, cell, o, images, index, glyph, glyphRect);
}
} // namespace

void TdxBarItemControlPainterMeta::DrawGlyphBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                TCustomImageList* images, int index, TBitmap* glyph) const {
  // Decided once, before any drawing, because the same answer picks the box colour, the frame and
  // whether a check replaces the glyph.
  bool check = ShowsCheck(info, images, index, glyph);
  TColor back = GetGlyphBoxColor(info, check);
  // An idle item over a backdrop leaves the background alone, so neither the fill nor the frame is
  // drawn. The glyph still is.
  bool keep = info.Backdrop && info.Idle();
  // The fill and the frame may cover a larger outer box when one is given, while the check or
  // glyph stays centred in r.
  const TRect& box = info.OuterBox.Width() > 0 ? info.OuterBox : r;
  if (!keep) Fill(canvas, box, back);
  // The standard look's checked buttons show the dither pattern.
  if (info.Down && info.Enabled && !info.Selected && GetDownGlyphShift() > 0) {
    // Without a brush the solid fill from above simply remains. The pattern is kept one pixel
    // inside the box, leaving the edge to the frame that is drawn next.
    if (HBRUSH dither = dxBarDitherBrush()) {
      RECT inside{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
      // Starts the pattern at the corner of the box, so that it looks the same wherever the box
      // lies; otherwise its phase would depend on the position on the canvas.
      SetBrushOrgEx(canvas->Handle(), box.Left, box.Top, nullptr);
      FillRect(canvas->Handle(), &inside, dither);
    }
  }
  // The frame has to follow the fill and the dither, since the fill covers the full box including
  // its edge.
  if (!keep) DrawGlyphFrame(canvas, box, info, check);
  if (check) DrawGlyphCheck(canvas, r, info);
  else DrawGlyphImage(canvas, r, info, images, index, glyph, back);
}

// Works out which part of an item holds the glyph. For an item at 0,0 of 80 by 22 with a button of
// 23 by 22, the usual answer is the left 23 pixels at full height.
TRect TdxBarItemControlPainterMeta::GetGlyphBoxRect(const TRect& r, const TdxBarItemDrawInfo& info, TSize button,
                                                    bool keepSize) const {
  if (keepSize || info.InMenu()) return r;
  // For this kind the glyph takes the top strip over the full width, as high as the button,
  // instead of a column at the left.
  if (info.Kind == 2) return TRect{r.Left, r.Top, r.Right, r.Top + button.cy};
  return TRect{r.Left, r.Top, r.Left + button.cx, r.Bottom};
}

void TdxBarItemControlPainterMeta::DrawGlyph(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                             TSize button, bool keepSize, TCustomImageList* images, int index,
                                             TBitmap* glyph) const {
  DrawGlyphBox(canvas, GetGlyphBoxRect(r, info, button, keepSize), info, images, index, glyph);
}

void TdxBarItemControlPainterMeta::DrawGlyphCheck(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const {
  // The tick is measured as 9 by 6 pixels per scale step, and boxes from 26 pixels high get the
  // doubled one. A 20 pixel square puts it 5 across and 7 down at scale 1; a 26 pixel square puts
  // it 4 across and 7 down at scale 2.
  int scale = r.Height() >= 26 ? 2 : 1;
  DrawCheckMark(canvas, r.Left + (r.Width() - 9 * scale) / 2, r.Top + (r.Height() - 6 * scale) / 2, scale,
                info.Enabled);
}

void TdxBarItemControlPainterMeta::DrawGlyphImage(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                  TCustomImageList* images, int index, TBitmap* glyph,
                                                  TColor back) const {
  // A pressed item that is also down adds both shifts, so pressing a checked button still moves
  // its glyph visibly. An item that is neither stays centred.
  int shift = info.Pressed ? GetPressedGlyphShift(info.Down) + (info.Down ? GetDownGlyphShift() : 0)
              : info.Down  ? GetDownGlyphShift()
                           : 0;
  DrawImage(this, canvas, r, images, index, glyph, shift, info, back);
}

void TdxBarItemControlFlatPainterMeta::DrawGlyphBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                    TCustomImageList* images, int index, TBitmap* glyph) const {
  bool check = ShowsCheck(info, images, index, glyph);
  TColor back = GetGlyphBoxColor(info, check);
  // Works like the base version but without the dither pass: in this look a checked box is told
  // apart by its colour and frame alone.
  bool keep = info.Backdrop && info.Idle();
  if (!keep) {
    const TRect& box = info.OuterBox.Width() > 0 ? info.OuterBox : r;
    Fill(canvas, box, back);
    DrawGlyphFrame(canvas, box, info, check);
  }
  // Selected glyphs are raised over their shadow, idle ones faded (the
  // looks this painter asks of the glyph routine).
  if (check) DrawGlyphCheck(canvas, r, info);
  else DrawGlyphImage(canvas, r, info, images, index, glyph, back);
}

// --- Arrows ---------------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawArrowInRect(TCanvas* canvas, const TRect& r, bool down, bool enabled,
                                                   bool selected) const {
  // The last flag needs both a lowered frame of exactly one pixel and a look that shows down items
  // as selected.
  dxBarDrawArrow(canvas->Handle(), r, down, enabled, selected, GetLoweredFrameWidth() == 1 && ShowsDownAsSelected());
}

void TdxBarItemControlPainterMeta::DrawArrowSized(TCanvas* canvas, const TRect& r, bool down, bool enabled,
                                                  bool selected, int size) const {
  dxBarDrawArrowOfSize(canvas->Handle(), r, down, enabled, selected, ShowsDownAsSelected(), size);
}

// Paints a triangle with its tip down as rows that lose one pixel at each end: a width of 7 gives
// rows of 7, 5, 3 and 1 and is therefore four pixels high.
void TdxBarItemControlPainterMeta::DrawDownTriangle(TCanvas* canvas, int x, int y, int width, TColor color) const {
  // An even width would end in a two-pixel row instead of a point, so it is raised by one: 4 is
  // drawn as 5, 3 and 1.
  if (width % 2 == 0) ++width;
  for (int row = 0; 2 * row < width; ++row) Fill(canvas, TRect{x + row, y + row, x + width - row, y + row + 1}, color);
}

// --- Captions -------------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawCaptionEx(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                 const TdxBarItemDrawInfo& info, bool centered, bool vertical,
                                                 bool plain) const {
  // Returning before the canvas is touched keeps its brush as it was for empty captions and
  // collapsed rectangles.
  if (caption.empty() || r.Width() <= 0 || r.Height() <= 0) return;
  TColor text, emboss;
  GetCaptionColors(info, plain, text, emboss);
  // The clear brush keeps the text from painting a background box over the item. Both ways out
  // below set it back to solid, and a new early return would have to do the same.
  canvas->Brush()->SetStyle(bsClear);
  unsigned flags = DT_SINGLELINE | DT_VCENTER | (centered ? DT_CENTER : DT_LEFT);
  if (vertical) {
    // Turned text: a font escaped by 270 degrees, written downwards from
    // the right edge.
    LOGFONTW lf{};
    // The turned font starts as a copy of the canvas font's description, so face, size and weight
    // stay the same and only the angle changes.
    GetObjectW(canvas->Font()->Handle(), sizeof lf, &lf);
    // Both angles are in tenths of a degree and are set alike, as GDI expects in its default
    // graphics mode.
    lf.lfEscapement = lf.lfOrientation = 2700;
    HFONT turned = CreateFontIndirectW(&lf);
    HDC dc = canvas->Handle();
    HGDIOBJ old = SelectObject(dc, turned);
    SetBkMode(dc, TRANSPARENT);
    // Turned text is written in one pass, so a caption that would be embossed falls back to plain
    // grey.
    SetTextColor(dc, ColorToRGB(emboss == clNone ? text : clGrayText));
    // ExtTextOutW would print the accelerator marks as ordinary characters, while DrawText below
    // interprets them, so they are removed here.
    std::wstring wide = Utf8ToWide(dxBarStripAccelChars(caption));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // With the text turned this way the tops of the letters face right, so x is the right edge of
    // the centred column. In a 22 pixel wide box with a text height of 16 it is Left + 19, and the
    // letters fill Left + 3 to Left + 19.
    int x = r.Left + (r.Width() + tm.tmHeight) / 2;
    ExtTextOutW(dc, x, r.Top + 2, 0, nullptr, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
    // The old font goes back in first, because a GDI font must not be deleted while it is still
    // selected into a device context.
    SelectObject(dc, old);
    DeleteObject(turned);
    canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  TRect box = r;
  // The offset copy has to be drawn first, so that the real text covers it and only its lower
  // right rim shows.
  if (emboss != clNone) {
    TRect lit{box.Left + 1, box.Top + 1, box.Right + 1, box.Bottom + 1};
    canvas->Font()->SetColor(emboss);
    canvas->DrawText(caption, lit, flags);
  }
  // Unlike the brush, the font colour is not put back; drawing code that follows sets its own
  // before writing.
  canvas->Font()->SetColor(text);
  canvas->DrawText(caption, box, flags);
  canvas->Brush()->SetStyle(bsSolid);
}

// --- Frames and borders ---------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawLoweredFrame(TCanvas*, TRect& r) const {
  // This look draws no line but still shrinks r by the frame width, so the caller can go on inside
  // r whichever painter it has.
  int w = GetLoweredFrameWidth();
  r = Inflated(r, -w, -w);
}

void TdxBarItemControlStandardPainterMeta::DrawLoweredFrame(TCanvas* canvas, TRect& r) const {
  // The caller's rectangle is both input and result: it is framed at its full size and then handed
  // back one pixel smaller.
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
  r = Inflated(r, -1, -1);
}

void TdxBarItemControlFlatPainterMeta::DrawLoweredFrame(TCanvas* canvas, TRect& r) const {
  Frame(canvas, r, clBtnShadow);
  r = Inflated(r, -1, -1);
}

void TdxBarItemControlPainterMeta::DrawStyledBorder(TCanvas* canvas, TRect& r, TdxBarBorderKind kind,
                                                    int width) const {
  // Draws one ring per pixel of width from the outside in, leaving r as the area inside the
  // border. A width of zero or less draws nothing and keeps r.
  for (int i = 0; i < width; ++i) {
    switch (kind) {
      case TdxBarBorderKind::Flat: Frame(canvas, r, clBtnShadow); break;
      case TdxBarBorderKind::Raised: Frame3D(canvas, r, clBtnHighlight, clBtnShadow); break;
      case TdxBarBorderKind::Sunken: Frame3D(canvas, r, clBtnShadow, clBtnHighlight); break;
      case TdxBarBorderKind::Etched:
        // Alternating the two colours ring by ring makes the groove: with a width of 2 the outer
        // ring is sunken and the inner one raised.
        Frame3D(canvas, r, i % 2 == 0 ? clBtnShadow : clBtnHighlight, i % 2 == 0 ? clBtnHighlight : clBtnShadow);
        break;
    }
    r = Inflated(r, -1, -1);
  }
}

// The kind is ignored here, so every border becomes plain rings in one colour, but r shrinks by
// the same width as in the base and layouts agree.
void TdxBarItemControlFlatPainterMeta::DrawStyledBorder(TCanvas* canvas, TRect& r, TdxBarBorderKind, int width) const {
  for (int i = 0; i < width; ++i) {
    Frame(canvas, r, GetBorderColor());
    r = Inflated(r, -1, -1);
  }
}

void TdxBarItemControlPainterMeta::DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected,
                                                        bool pressed) const {
  // Pressed counts only together with selected; a pressed button that is not selected looks idle.
  Fill(canvas, r, selected ? (pressed ? GetCheckedSelectedColor() : GetSelectedColor()) : GetBarColor());
}

void TdxBarItemControlStandardPainterMeta::DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected,
                                                                bool pressed) const {
  Fill(canvas, r, GetBarColor());
  // The frame lies over the fill, which covered the whole rectangle, so the order of the two
  // cannot be swapped.
  if (selected && pressed) Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
  else if (selected) Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
}

void TdxBarItemControlFlatPainterMeta::DrawArrowButtonFrame(TCanvas* canvas, const TRect& r, bool selected,
                                                            bool pressed) const {
  if (!selected) {
    Fill(canvas, r, GetBarColor());
    return;
  }
  // The frame owns the outer pixel and the fill starts one pixel inside it, so neither paints over
  // the other.
  DrawSelectionFrame(canvas, r);
  Fill(canvas, Inflated(r, -1, -1), pressed ? PressedColor() : HotColor());
}

// --- Drop-down buttons ----------------------------------------------------------------------

TColor TdxBarItemControlPainterMeta::ArrowPartBrush(const TdxBarItemDrawInfo& info, bool dropped,
                                                    TColor brush) const {
  // clDefault asks for the look's own colour; any other value is the caller's choice and is used
  // unchanged.
  if (brush != clDefault) return brush;
  TdxBarItemDrawInfo state = info;
  // A copy of the item is put in a selected state, and in a menu-opening one when it is pressed or
  // dropped, so that GetTextColors supplies the matching background. In the flat look a dropped
  // part thus gets the pressed colour and a merely hot one the hot colour. The brush parameter is
  // reused as the output, and the text colour is dropped.
  state.Selected = info.Selected || info.Pressed || dropped;
  state.OpensMenu = info.Pressed || dropped;
  TColor text;
  GetTextColors(state, text, brush);
  return brush;
}

void TdxBarItemControlPainterMeta::DrawButtonArrowPart(TCanvas* canvas, const TRect& r,
                                                       const TdxBarItemDrawInfo& info, bool dropped,
                                                       bool dropDownEnabled, TColor brush) const {
  // The caller's brush matters only in one of these three states; an idle part is filled with the
  // bar colour whatever was passed.
  bool state = dropped || info.Pressed || info.Selected;
  Fill(canvas, r, state ? ArrowPartBrush(info, dropped, brush) : GetBarColor());
  // The arrow is greyed when either the item or its drop-down is disabled, while the fill above
  // does not depend on that.
  bool enabled = info.Enabled && dropDownEnabled;
  if (info.InMenu()) DrawArrowSized(canvas, r, false, enabled, info.Selected, 4);
  else DrawArrowInRect(canvas, r, true, enabled, false);
}

void TdxBarItemControlStandardPainterMeta::DrawButtonArrowPart(TCanvas* canvas, const TRect& r,
                                                               const TdxBarItemDrawInfo& info, bool dropped,
                                                               bool dropDownEnabled, TColor brush) const {
  bool state = dropped || info.Pressed || info.Selected;
  Fill(canvas, r, state ? ArrowPartBrush(info, dropped, brush) : GetBarColor());
  // The frame follows selected or dropped: sunken while the menu is open, raised while only hot. A
  // part that is merely pressed is filled above but not framed here.
  if (info.Selected || dropped) {
    if (dropped) Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
    else Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
  } else if (info.InMenu()) {
    // In an idle menu row a shadow line with a highlight line beside it marks off the arrow part
    // as a groove.
    Line(canvas, r.Left, r.Top, r.Left, r.Bottom, clBtnShadow);
    Line(canvas, r.Left + 1, r.Top, r.Left + 1, r.Bottom, clBtnHighlight);
  }
  TRect arrow = r;
  // The arrow moves one pixel right and down to look pushed. On a bar this is left out for parts
  // of 9 pixels or less, where the moved arrow would have little room.
  if (dropped && (info.InMenu() || r.Width() > 9)) arrow = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
  bool enabled = info.Enabled && dropDownEnabled;
  if (info.InMenu()) DrawArrowSized(canvas, arrow, false, enabled, info.Selected, 4);
  else DrawArrowInRect(canvas, arrow, true, enabled, false);
}

void TdxBarItemControlFlatPainterMeta::DrawButtonArrowPart(TCanvas* canvas, const TRect& r,
                                                           const TdxBarItemDrawInfo& info, bool dropped,
                                                           bool dropDownEnabled, TColor brush) const {
  // On a bar the part starts over the button's right frame.
  TRect part = info.InMenu() ? r : TRect{r.Left - 1, r.Top, r.Right, r.Bottom};
  // From here on everything uses part, not r, so on a bar the frame, the fill and the centring of
  // the arrow all include the extra column at the left.
  bool state = dropped || info.Pressed || info.Selected;
  TColor fill = state ? ArrowPartBrush(info, dropped, brush) : GetBarColor();
  bool enabled = info.Enabled && dropDownEnabled;
  if (!info.InMenu() && dropped && info.JoinedMenu) {
    // Joined to its open menu, the whole button was filled and framed
    // with its face: only the arrow is left.
    DrawArrowInRect(canvas, part, true, enabled, false);
    return;
  }
  // An open part on a bar that is not joined to its menu gets the dark outline, and this test
  // comes before selection because a dropped part is usually selected too. An idle part on a bar
  // is framed in the bar colour, which wipes out an earlier frame.
  if (!info.InMenu() && dropped) Frame(canvas, part, DarkShadowColor());
  else if (info.Selected) DrawSelectionFrame(canvas, part);
  else Frame(canvas, part, info.InMenu() ? clBtnShadow : GetBarColor());
  // Filling only the inside preserves the frame just drawn; the arrow goes on last.
  Fill(canvas, Inflated(part, -1, -1), fill);
  if (info.InMenu()) DrawArrowSized(canvas, part, false, enabled, info.Selected, 4);
  else DrawArrowInRect(canvas, part, true, enabled, false);
}

// --- Menu rows ------------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawMenuButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                  bool showGlyph, TCustomImageList* images, int index, TBitmap* glyph,
                                                  const std::string& caption) const {
  // The glyph box is a square as high as the row. For a row at Left = 0 and 20 high, the box takes
  // 0 to 20, a gap column follows at 20, the text background starts at 21 and the caption at 23.
  int h = r.Height();
  TRect box{r.Left, r.Top, r.Left + h, r.Bottom};
  // Passing null for both image sources makes ShowsCheck treat the row as having no image, so a
  // down item without a glyph gets the check mark.
  DrawGlyphBox(canvas, box, info, showGlyph ? images : nullptr, index, showGlyph ? glyph : nullptr);
  TColor back = info.Selected ? GetSelectedColor() : GetMenuRowColor(info);
  // The gap joins the highlight only when the box at its left is empty; beside a glyph or a check
  // it keeps the row colour and separates the two.
  Fill(canvas, TRect{box.Right, r.Top, box.Right + 1, r.Bottom},
       info.Selected && !showGlyph && !info.Down ? GetSelectedColor() : GetMenuRowColor(info));
  Fill(canvas, TRect{box.Right + 1, r.Top, r.Right, r.Bottom}, back);
  DrawCaptionEx(canvas, TRect{box.Right + 1 + 2, r.Top, r.Right, r.Bottom}, caption, info, false, false, false);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuButton(TCanvas* canvas, const TRect& r,
                                                      const TdxBarItemDrawInfo& info, bool showGlyph,
                                                      TCustomImageList* images, int index, TBitmap* glyph,
                                                      const std::string& caption) const {
  // The outermost pixel of the row is drawn here and everything else goes inside it. A selected
  // row gets one frame around its full width, glyph column included, which is why DrawGlyphFrame
  // adds none in menus.
  if (info.Selected) {
    DrawSelectionFrame(canvas, r);
  } else {
    // An idle row needs its edge in two colours, the light glyph band at the left and the row
    // colour for the rest. For a row 22 high at Left = 0 the band ends at 23. The fills below
    // cover the inner vertical sides of both frames.
    int band = r.Left + r.Height() + 1;
    Frame(canvas, TRect{r.Left, r.Top, band, r.Bottom}, LightFaceColor());
    Frame(canvas, TRect{band - 1, r.Top, r.Right, r.Bottom}, GetMenuRowColor(info));
  }
  // Height is taken after the inset, so the glyph square is two pixels smaller than the row: a row
  // of 22 gives a box from 1 to 21, a light gap to 23 and a caption from 31.
  TRect row = Inflated(r, -1, -1);
  int h = row.Height();
  TRect box{row.Left, row.Top, row.Left + h, row.Bottom};
  DrawGlyphBox(canvas, box, info, showGlyph ? images : nullptr, index, showGlyph ? glyph : nullptr);
  // The two-pixel gap continues the light glyph band when idle and the hot colour when selected,
  // so that neither shows a seam beside the box.
  Fill(canvas, TRect{box.Right, row.Top, box.Right + 2, row.Bottom}, info.Selected ? HotColor() : LightFaceColor());
  Fill(canvas, TRect{box.Right + 2, row.Top, row.Right, row.Bottom}, info.Selected ? HotColor() : GetMenuRowColor(info));
  TdxBarItemDrawInfo plain = info;
  DrawCaptionEx(canvas, TRect{box.Right + 2 + 8, row.Top, row.Right, row.Bottom}, caption, plain, false, false,
                info.Selected);
}

// --- Edit and combo items -------------------------------------------------------------------

TRect TdxBarItemControlPainterMeta::DrawComboButton(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info,
                                                    bool dropped, int buttonWidth) const {
  // The button takes the rightmost pixels of the edit, and its rectangle is returned so the caller
  // knows which part is already drawn.
  TRect button{r.Right - buttonWidth, r.Top, r.Right, r.Bottom};
  if (info.Selected && info.Enabled) {
    if (dropped) Frame3D(canvas, button, clBtnShadow, clBtnHighlight);
    else Frame3D(canvas, button, clBtnHighlight, clBtnShadow);
  } else {
    // An idle button of an enabled item has a plain light outline; for a disabled one the outline
    // sinks into the bar colour.
    Frame(canvas, button, info.Enabled ? clBtnHighlight : GetBarColor());
  }
  Fill(canvas, Inflated(button, -1, -1), clBtnFace);
  // The triangle is about half the button wide and made odd to end in a point: a button of 11
  // gives 5, one of 13 gives 6 and then 7.
  int d = button.Width() / 2;
  if (d % 2 == 0) ++d;
  // While the list is open the triangle moves one pixel right and down, like a pushed button.
  int x = (button.Left + button.Right - d) / 2 + (dropped ? 1 : 0);
  int y = (button.Top + button.Bottom - d / 2) / 2 + (dropped ? 1 : 0);
  if (info.Enabled) {
    DrawDownTriangle(canvas, x, y, d, clBtnText);
  } else {
    // The disabled triangle is embossed: the highlight copy goes first, one pixel right and down,
    // and the shadow one covers most of it.
    DrawDownTriangle(canvas, x + 1, y + 1, d, clBtnHighlight);
    DrawDownTriangle(canvas, x, y, d, clBtnShadow);
  }
  return button;
}

TRect TdxBarItemControlFlatPainterMeta::DrawComboButton(TCanvas* canvas, const TRect& r,
                                                        const TdxBarItemDrawInfo& info, bool dropped,
                                                        int buttonWidth) const {
  TRect button{r.Right - buttonWidth, r.Top, r.Right, r.Bottom};
  TColor text, back;
  // Both the face and the triangle colour come from here, so a disabled button has a single
  // triangle in its own colour instead of the base look's embossed pair.
  GetComboButtonColors(info, text, back);
  if (info.Selected) {
    DrawSelectionFrame(canvas, TRect{button.Left - 1, button.Top, button.Right, button.Bottom});
    Fill(canvas, Inflated(button, -1, -1), back);
  } else {
    Frame(canvas, button, info.Enabled ? clBtnHighlight : GetBarColor());
    Fill(canvas, Inflated(button, -1, -1), back);
  }
  int d = button.Width() / 2;
  if (d % 2 == 0) ++d;
  int x = (button.Left + button.Right - d) / 2 + (dropped ? 1 : 0);
  int y = (button.Top + button.Bottom - d / 2) / 2 + (dropped ? 1 : 0);
  DrawDownTriangle(canvas, x, y, d, text);
  return button;
}

void TdxBarItemControlPainterMeta::DrawEditFrame(TCanvas* canvas, TRect& r, const TdxBarItemDrawInfo& info) const {
  // An enabled edit that is not selected is framed in the bar colour and so appears borderless,
  // while a disabled one shows a shadow line. In each case r comes back one pixel smaller for
  // DrawEditBox.
  if (info.Selected) Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
  else Frame(canvas, r, info.Enabled ? GetBarColor() : clBtnShadow);
  r = Inflated(r, -1, -1);
}

void TdxBarItemControlFlatPainterMeta::DrawEditFrame(TCanvas* canvas, TRect& r,
                                                     const TdxBarItemDrawInfo& info) const {
  // Differs from the base for disabled edits in a menu, whose frame also takes the bar colour; the
  // shadow line is left for disabled edits on a bar.
  if (info.Selected) DrawSelectionFrame(canvas, r);
  else if (info.InMenu() || info.Enabled) Frame(canvas, r, GetBarColor());
  else Frame(canvas, r, clBtnShadow);
  r = Inflated(r, -1, -1);
}

void TdxBarItemControlPainterMeta::DrawEditBox(TCanvas* canvas, const TRect& r, const TdxBarItemDrawInfo& info) const {
  TColor text, back;
  GetEditColors(info.Enabled, text, back);
  // A disabled edit takes the bar colour here, not the disabled background from GetEditColors, so
  // it seems to lie open on the bar.
  Fill(canvas, r, info.Enabled ? back : GetBarColor());
}

void TdxBarItemControlFlatPainterMeta::DrawEditBox(TCanvas* canvas, const TRect& r,
                                                   const TdxBarItemDrawInfo& info) const {
  TColor text, back;
  GetEditColors(info.Enabled, text, back);
  // The background of GetEditColors is used for both states, so a disabled edit keeps a face of
  // its own.
  Fill(canvas, r, back);
}

void TdxBarItemControlPainterMeta::DrawEditText(TCanvas* canvas, const TRect& r, const std::string& text,
                                                const TdxBarItemDrawInfo& info) const {
  TColor color, back;
  GetEditColors(info.Enabled, color, back);
  // The text is inset at the left and right only; the height stays whole so that DT_VCENTER
  // centres it in the full box.
  TRect box = Inflated(r, -ComboTextBorder() - 1, 0);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(color);
  // DT_NOPREFIX matters because this is the edit's value and not a caption: an ampersand in it has
  // to appear as typed. Text that is too long ends in an ellipsis.
  canvas->DrawText(text, box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlPainterMeta::DrawEditCaption(TCanvas* canvas, const TRect& r, const std::string& caption,
                                                   const TdxBarItemDrawInfo& info) const {
  // The caption area shows selection only in a menu; on a bar it keeps the bar colour even when
  // the edit is selected.
  Fill(canvas, r, info.Selected && info.InMenu() ? GetSelectedColor() : info.InMenu() ? GetMenuRowColor(info) : GetBarColor());
  DrawCaptionEx(canvas, TRect{r.Left + 3, r.Top, r.Right, r.Bottom}, caption, info, false, false, false);
}

void TdxBarItemControlPainterMeta::DrawEllipsisButton(TCanvas* canvas, const TRect& r, bool selected, bool pressed,
                                                      bool enabled) const {
  DrawArrowButtonFrame(canvas, r, selected, pressed);
  // The three dots are two pixels square and four apart, starting four left of the centre: with a
  // centre of 20 they begin at 16, 20 and 24.
  int y = (r.Top + r.Bottom) / 2, x = (r.Left + r.Right) / 2 - 4;
  for (int i = 0; i < 3; ++i) {
    int dx = x + 4 * i;
    if (enabled) {
      Fill(canvas, TRect{dx, y, dx + 2, y + 2}, clBtnText);
    } else {
      // The light copy reaches three pixels from the start of its dot, which still clears the next
      // dot four pixels on. The shadow dot must follow it to stay on top.
      Fill(canvas, TRect{dx + 1, y + 1, dx + 3, y + 3}, clBtnHighlight);
      Fill(canvas, TRect{dx, y, dx + 2, y + 2}, clBtnShadow);
    }
  }
}

// --- Docks and marks ------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawDockBackground(TCanvas* canvas, const TRect& r, TColor color, int,
                                                      TBitmap*) const {
  // The base look paints a plain colour and ignores the remaining parameters.
  Fill(canvas, r, color);
}

TRect TdxBarItemControlPainterMeta::GetMarkRect(const TRect& client, bool vertical) const {
  // The mark is a strip of MarkSize at the end of the bar, at the bottom of a vertical one and at
  // the right of a horizontal one, over the bar's full thickness.
  if (vertical) return TRect{client.Left, client.Bottom - MarkSize, client.Right, client.Bottom};
  return TRect{client.Right - MarkSize, client.Top, client.Right, client.Bottom};
}

TRect TdxBarItemControlStandardPainterMeta::GetMarkRect(const TRect& client, bool vertical) const {
  // This look keeps the mark to a corner nine pixels thick. Its DrawMarkChevron measures from the
  // top or the right edge and stays within those nine pixels, so the two have to change together.
  if (vertical) return TRect{client.Right - 9, client.Bottom - MarkSize, client.Right, client.Bottom};
  return TRect{client.Right - MarkSize, client.Top, client.Right, client.Top + 9};
}

TRect TdxBarItemControlEnhancedPainterMeta::GetMarkRect(const TRect& client, bool vertical) const {
  // The qualified call picks the base look's full strip, past any other override such as the
  // standard look's corner.
  return TdxBarItemControlPainterMeta::GetMarkRect(client, vertical);
}

TRect TdxBarItemControlFlatPainterMeta::GetMarkRect(const TRect& client, bool vertical) const {
  return TdxBarItemControlPainterMeta::GetMarkRect(client, vertical);
}

void TdxBarItemControlPainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int) const {
  Fill(canvas, r, GetBarColor());
}

void TdxBarItemControlEnhancedPainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const {
  // State 1 is drawn raised and state 2 sunken. In other states the frame is still painted, in the
  // bar colour, to remove one left from an earlier state.
  if (state == 1) Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
  else if (state == 2) Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
  else Frame(canvas, r, GetBarColor());
  Fill(canvas, Inflated(r, -1, -1), GetBarColor());
}

void TdxBarItemControlFlatPainterMeta::DrawPressedMark(TCanvas* canvas, const TRect& r) const {
  // Its menu is open: joined to it (the edge toward it left open) over
  // the bar colour.
  const TRect& menu = TdxBarMarkMenuScope::Current();
  // The menu's rectangle comes from the current scope and not from a parameter, so the scope has
  // to be in place when the mark is drawn. An empty rectangle means there is nothing to join, and
  // the plain joined outline is used.
  if (menu.Width() > 0 && menu.Height() > 0) DrawJoinedItemFrame(canvas, r, menu, false);
  else DrawJoinedItemOutline(canvas, r);
  // Only the inside is filled, since the outline just drawn lies on the outer pixel.
  Fill(canvas, Inflated(r, -1, -1), GetBarColor());
}

void TdxBarItemControlFlatPainterMeta::DrawMarkBackground(TCanvas* canvas, const TRect& r, int state) const {
  // State 2 is the mark with its menu open and state 1 the hot one; any other state clears the
  // mark, frame included, to the bar colour.
  if (state == 2) {
    DrawPressedMark(canvas, r);
  } else if (state == 1) {
    DrawSelectionFrame(canvas, r);
    Fill(canvas, Inflated(r, -1, -1), HotColor());
  } else {
    Fill(canvas, r, GetBarColor());
  }
}

void TdxBarItemControlPainterMeta::DrawMarkChevron(TCanvas* canvas, const TRect& r, int a, bool vertical) const {
  // The default chevron is the enhanced look's. This ends there because that class has its own
  // DrawMarkChevron; if it lost that override, this call would come back here without end.
  EnhancedPainter()->DrawMarkChevron(canvas, r, a, vertical);
}

void TdxBarItemControlStandardPainterMeta::DrawMarkChevron(TCanvas* canvas, const TRect& r, int a,
                                                           bool vertical) const {
  if (!vertical) {
    // On a horizontal bar a is the x position and the height hangs from the top of the mark; on a
    // vertical bar a is the y position and the drawing is measured from the right edge.
    int y = r.Top;
    Line(canvas, a - 1, y + 1, a + 2, y + 4, clBtnHighlight);
    Line(canvas, a + 3, y + 4, a - 1, y + 8, clBtnHighlight);
    // The shadow chevron goes over the highlight lines, so that the light ones show only beside
    // it.
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Polyline({{a, y + 1}, {a + 2, y + 3}, {a + 2, y + 4}, {a - 1, y + 7}});
    return;
  }
  int w = r.Right;
  Line(canvas, w - 8, a, w - 4, a + 4, clBtnShadow);
  Line(canvas, w - 4, a + 1, w - 2, a - 1, clBtnShadow);
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->Polyline({{w - 7, a}, {w - 5, a + 2}, {w - 4, a + 2}, {w - 1, a - 1}});
}

void TdxBarItemControlEnhancedPainterMeta::DrawMarkChevron(TCanvas* canvas, const TRect& r, int a,
                                                           bool vertical) const {
  canvas->Pen()->SetColor(clBtnText);
  if (!vertical) {
    // The chevron starts one pixel higher in a small mark. Two copies side by side, one pixel
    // apart, make the stroke two pixels thick.
    int y = r.Top + (IsMarkSmall(r) ? 3 : 4);
    canvas->Polyline({{a, y}, {a + 2, y + 2}, {a - 1, y + 5}});
    canvas->Polyline({{a + 1, y}, {a + 3, y + 2}, {a, y + 5}});
    return;
  }
  int w = r.Right;
  canvas->Polyline({{w - 8, a}, {w - 6, a + 2}, {w - 3, a - 1}});
  canvas->Polyline({{w - 8, a + 1}, {w - 6, a + 3}, {w - 3, a}});
}

void TdxBarItemControlPainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                  bool vertical) const {
  // Chevrons say that items do not fit, so a bar that shows everything gets none.
  if (!truncated) return;
  if (vertical) {
    // Two chevrons four pixels apart form the double arrow: with the mark's top at 100 they start
    // at 102 and 106. Each call goes to the chevron of the painter at hand.
    for (int a : {r.Top + 2, r.Top + 6}) DrawMarkChevron(canvas, r, a, true);
  } else {
    for (int a : {r.Left + 2, r.Left + 6}) DrawMarkChevron(canvas, r, a, false);
  }
}

void TdxBarItemControlEnhancedPainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                          bool vertical) const {
  // The quick-customizing triangle in button text.
  if (!vertical) {
    // Three rows of 5, 3 and 1 pixels make a triangle pointing down near the bottom of the mark,
    // one pixel lower when the mark is small.
    int x = r.Left + 3, y = r.Bottom - 7 + (IsMarkSmall(r) ? 1 : 0);
    for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x + i, y + i, x + 5 - i, y + i + 1}, clBtnText);
  } else {
    int x = r.Left + 5, y = r.Top + 3;
    // The same triangle turned for a vertical bar: columns of 5, 3 and 1 pixels going leftwards,
    // so it points left.
    for (int i = 0; i < 3; ++i) Fill(canvas, TRect{x - i, y + i, x - i + 1, y + 5 - i}, clBtnText);
  }
  // The triangle is drawn whether or not the bar is truncated; the base adds the chevrons only
  // when it is.
  TdxBarItemControlPainterMeta::DrawMarkGlyphs(canvas, r, truncated, vertical);
}

void TdxBarItemControlFlatPainterMeta::DrawMarkGlyphs(TCanvas* canvas, const TRect& r, bool truncated,
                                                      bool vertical) const {
  // Borrows the enhanced look's triangle and chevrons whole. The flat look differs only in the
  // background that DrawMarkBackground puts behind them.
  EnhancedPainter()->DrawMarkGlyphs(canvas, r, truncated, vertical);
}

void TdxBarItemControlPainterMeta::DrawMarkInState(TCanvas* canvas, const TRect& r, bool truncated, bool vertical,
                                                   int state) const {
  // The background may fill the whole mark, so the glyphs have to come after it.
  DrawMarkBackground(canvas, r, state);
  DrawMarkGlyphs(canvas, r, truncated, vertical);
}

// --- Floating bars --------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  // The raised edge takes up two pixels, which is why the inset is two and the loop counts from 2:
  // a frame width of 4 adds two more rings. The width is used for all four sides.
  Edge(canvas, r, EDGE_RAISED);
  TRect inside = Inflated(r, -2, -2);
  for (int i = 2; i < GetFloatingFrameWidth(); ++i) {
    Frame(canvas, inside, clBtnFace);
    inside = Inflated(inside, -1, -1);
  }
}

void TdxBarItemControlStandardPainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  Edge(canvas, r, EDGE_RAISED);
  TRect inside = Inflated(r, -2, -2);
  // Two face-coloured rings are added whatever the system's frame width, so this frame is four
  // pixels thick in total.
  for (int i = 0; i < 2; ++i) {
    Frame(canvas, inside, clBtnFace);
    inside = Inflated(inside, -1, -1);
  }
}

void TdxBarItemControlFlatPainterMeta::DrawFloatingFrame(TCanvas* canvas, const TRect& r) const {
  Frame(canvas, r, DarkShadowColor());
  TRect inside = Inflated(r, -1, -1);
  Frame(canvas, inside, clBtnHighlight);
  inside = Inflated(inside, -1, -1);
  // The dark and light rings above account for the first two pixels; the remaining width up to the
  // frame's own is filled in the tool bar colour.
  for (int i = 2; i < GetFloatingFrameWidth(); ++i) {
    Frame(canvas, inside, GetToolbarColor(false));
    inside = Inflated(inside, -1, -1);
  }
}

void TdxBarItemControlPainterMeta::DrawQuickControlBackground(TCanvas* canvas, const TRect& r) const {
  Fill(canvas, r, GetQuickCustomizingColor());
}

void TdxBarItemControlPainterMeta::DrawQuickControlFrame(TCanvas* canvas, const TRect& window,
                                                         const TRect& client) const {
  // The floating frame's two outer rings stay; the rest takes the window's
  // colour, so the items do not sit in a band of the bar colour.
  FillRing(canvas, Inflated(window, -2, -2), client, GetQuickCustomizingColor());
}

void TdxBarItemControlPainterMeta::DrawFloatingCaption(TCanvas* canvas, const TRect& whole, const std::string& caption,
                                                       bool active, TColor strip, int closeSide) const {
  // The strip is a one-pixel line just below the caption rectangle, so the caller has to leave
  // that row free.
  Fill(canvas, TRect{whole.Left, whole.Bottom, whole.Right, whole.Bottom + 1}, strip);
  // The width of the close button is left unpainted at the right, so the button's own drawing is
  // not overwritten and the text cannot run under it.
  TRect r{whole.Left, whole.Top, whole.Right - closeSide, whole.Bottom};
  // Looks that say they fill the caption themselves go through FillCaption; the others get one
  // flat colour.
  if (FillsCaption()) FillCaption(canvas, r, active);
  else Fill(canvas, r, GetCaptionColor(active));
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(GetCaptionTextColor());
  TRect text{r.Left + 2, r.Top, r.Right, r.Bottom};
  canvas->DrawText(caption, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  canvas->Brush()->SetStyle(bsSolid);
}

void TdxBarItemControlPainterMeta::FillCaption(TCanvas* canvas, const TRect& r, bool active) const {
  Fill(canvas, r, active ? clActiveCaption : clInactiveCaption);
}

void TdxBarItemControlPainterMeta::DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot,
                                                               bool pressed) const {
  Fill(canvas, r, clBtnFace);
  // The button looks pushed only while hot and pressed together. With either one alone it is
  // raised, so a pressed button that is no longer hot comes up again.
  if (hot && pressed) Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
  else if (hot || pressed) Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
}

void TdxBarItemControlFlatPainterMeta::DrawCaptionButtonBackground(TCanvas* canvas, const TRect& r, bool hot,
                                                                   bool pressed) const {
  // An idle button disappears into the caption, and it uses the active caption colour in each
  // case.
  if (!hot && !pressed) {
    Fill(canvas, r, GetCaptionColor(true));
    return;
  }
  DrawSelectionFrame(canvas, r);
  Fill(canvas, Inflated(r, -1, -1), hot && pressed ? PressedColor() : HotColor());
}

namespace {
// The caption-button glyphs, drawn by us (the system draws them with a
// symbol font that a machine may lack): a bar at the bottom (minimize),
// two overlapping windows (restore), a two-pixel cross (close).
void CaptionGlyph(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, TColor color) {
  // The glyph keeps about three pixels free on each side and an even size, so that its parts line
  // up: an 18 by 16 button gives 10, one of 15 by 15 gives 9 and then 8. Buttons too small for
  // four pixels show no glyph.
  int size = std::min(r.Width(), r.Height()) - 6;
  if (size < 4) return;
  if (size % 2) --size;
  int left = r.Left + (r.Width() - size) / 2, top = r.Top + (r.Height() - size) / 2;
  switch (kind) {
    case TdxBarMDIButton::Minimize:
      Fill(canvas, TRect{left, top + size - 2, left + size - 2, top + size}, color);
      break;
    case TdxBarMDIButton::Restore: {
      // Both windows are three quarters of the glyph: at size 8 each is 6 pixels, the back one
      // shifted 2 to the right and the front one 2 down.
      int w = size * 3 / 4;
      TRect back{left + size - w, top, left + size, top + w};
      TRect front{left, top + size - w, left + w, top + size};
      Frame(canvas, back, color);
      Fill(canvas, TRect{back.Left, back.Top, back.Right, back.Top + 2}, color);
      // The inside of the front window is filled before its frame to hide the lines of the back
      // window where they overlap.
      Fill(canvas, TRect{front.Left + 1, front.Top + 1, front.Right - 1, front.Bottom - 1}, clBtnFace);
      Frame(canvas, front, color);
      Fill(canvas, TRect{front.Left, front.Top, front.Right, front.Top + 2}, color);
      break;
    }
    case TdxBarMDIButton::Close:
      // Each row has two runs of two pixels, one moving right and one moving left. At size 8 the
      // first row covers columns 0, 1, 6 and 7, and in row 3 both runs meet on columns 3 and 4.
      for (int i = 0; i < size; ++i) {
        Fill(canvas, TRect{left + i, top + i, left + i + 2, top + i + 1}, color);
        Fill(canvas, TRect{left + size - i - 2, top + i, left + size - i, top + i + 1}, color);
      }
      break;
  }
}

// A pushed or raised system button face with our glyph on it.
void SystemCaptionButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, bool enabled, bool pushed) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawFrameControl(canvas->Handle(), &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // The glyph follows the pushed face by one pixel right and down.
  TRect glyph = pushed ? TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1} : r;
  if (enabled) {
    CaptionGlyph(canvas, glyph, kind, clBtnText);
    return;
  }
  // A disabled glyph is embossed, so the light copy has to be drawn before the shadow one that
  // covers it.
  CaptionGlyph(canvas, TRect{glyph.Left + 1, glyph.Top + 1, glyph.Right + 1, glyph.Bottom + 1}, kind, clBtnHighlight);
  CaptionGlyph(canvas, glyph, kind, clBtnShadow);
}
} // namespace

void TdxBarItemControlPainterMeta::DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot, bool pressed) const {
  DrawCaptionButtonBackground(canvas, r, hot, pressed);
  CaptionGlyph(canvas, r, TdxBarMDIButton::Close, clBtnText);
}

void TdxBarItemControlStandardPainterMeta::DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot,
                                                           bool pressed) const {
  // The outer pixel is painted in the caption colour, which sets the button off from the caption's
  // edge; the button itself is one pixel smaller on each side.
  Frame(canvas, r, GetCaptionColor(true));
  SystemCaptionButton(canvas, Inflated(r, -1, -1), TdxBarMDIButton::Close, true, hot && pressed);
}

void TdxBarItemControlFlatPainterMeta::DrawCloseButton(TCanvas* canvas, const TRect& r, bool hot,
                                                       bool pressed) const {
  DrawCaptionButtonBackground(canvas, r, hot, pressed);
  CaptionGlyph(canvas, r, TdxBarMDIButton::Close, GetCaptionGlyphColor(hot, pressed));
}

void TdxBarItemControlPainterMeta::DrawCaptionMark(TCanvas* canvas, const TRect& r, int state, bool) const {
  DrawCaptionMarkArrow(canvas, r, state);
}

void TdxBarItemControlPainterMeta::DrawCaptionMarkArrow(TCanvas* canvas, const TRect& r, int state) const {
  // The odd pixel of a height goes below.
  int x = (r.Left + r.Right - 7) / 2, y = (r.Top + r.Bottom - 4 + 1) / 2;
  // The triangle is 7 pixels wide and so four rows high, which are the sizes used for centring it
  // above. States 1 and 2 are passed on as hot and pressed to choose its colour.
  DrawDownTriangle(canvas, x, y, 7, GetCaptionGlyphColor(state == 1, state == 2));
}

// Places the mark as a square of the caption's height just left of the close button, with one free
// column between. For a caption from 0 to 100, 15 high, with a close button of 15, it runs from 69
// to 84.
TRect TdxBarItemControlFlatPainterMeta::GetCaptionMarkRect(const TRect& caption, int closeButtonWidth) const {
  int side = caption.Height();
  int right = caption.Right - (closeButtonWidth > 0 ? closeButtonWidth + 1 : 0);
  // On a very short caption the square is cut at the caption's left edge and becomes narrower
  // instead of sticking out.
  int left = std::max(right - side, static_cast<int>(caption.Left));
  return TRect{left, caption.Top, right, caption.Bottom};
}

void TdxBarItemControlFlatPainterMeta::DrawCaptionMark(TCanvas* canvas, const TRect& r, int state,
                                                       bool showsClose) const {
  // Paints the free column that GetCaptionMarkRect leaves between the mark and the close button,
  // since neither of their rectangles includes it.
  if (showsClose) Fill(canvas, TRect{r.Right, r.Top, r.Right + 1, r.Bottom}, GetCaptionColor(true));
  if (state == 2) DrawPressedMark(canvas, r);
  else DrawCaptionButtonBackground(canvas, r, state == 1, false);
  // The base adds the arrow, and it has to come last because both backgrounds above fill the
  // inside of the mark.
  TdxBarItemControlPainterMeta::DrawCaptionMark(canvas, r, state, showsClose);
}

// --- Merged child buttons -------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind, bool enabled,
                                                 bool hot, bool pressed) const {
  // The button is shown pushed only while it is hot as well as pressed; hot alone changes nothing
  // in this look.
  SystemCaptionButton(canvas, r, kind, enabled, hot && pressed);
}

void TdxBarItemControlStandardPainterMeta::DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind,
                                                         bool enabled, bool hot, bool pressed) const {
  TdxBarItemControlPainterMeta::DrawMDIButton(canvas, r, kind, enabled, hot, pressed);
}

void TdxBarItemControlFlatPainterMeta::DrawMDIButton(TCanvas* canvas, const TRect& r, TdxBarMDIButton kind,
                                                     bool enabled, bool hot, bool pressed) const {
  // Four cases in order: hot and pressed gives the pressed colour, hot alone the checked one,
  // pressed but no longer hot the hot one, and neither the bar colour.
  TColor fill = hot && pressed ? PressedColor() : hot ? CheckedColor() : pressed ? HotColor() : GetBarColor();
  Fill(canvas, r, fill);
  CaptionGlyph(canvas, r, kind, enabled ? clBtnText : clBtnShadow);
  // The fill covers the whole button, so the frame has to be drawn after it.
  if (hot || pressed) DrawSelectionFrame(canvas, r);
}

void TdxBarItemControlPainterMeta::DrawStatusSizeGrip(TCanvas* canvas, const TRect& r) const {
  DrawSizeGripGlyph(canvas, r);
}

void TdxBarItemControlPainterMeta::DrawSizeGripGlyph(TCanvas* canvas, const TRect& r) const {
  // A bar used as a status bar shows its tool bar colour behind the grip.
  Fill(canvas, r, GetToolbarColor(true));
  dxBarDrawSizeGrip(canvas->Handle(), r);
}

void TdxBarItemControlPainterMeta::DrawToolbarBackground(TCanvas* canvas, const TRect& r, TBitmap*) const {
  Fill(canvas, r, GetToolbarColor(true));
}

void TdxBarItemControlPainterMeta::DrawStatusTopBorder(TCanvas* canvas, const TRect& r) const {
  Fill(canvas, r, GetToolbarColor(true));
}

TSize TdxBarItemControlPainterMeta::GetSizeGripSize() const {
  // The grip is as large as the corner where a vertical and a horizontal scroll bar would meet.
  return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

// --- Menus ----------------------------------------------------------------------------------

void TdxBarItemControlPainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const {
  Fill(canvas, r, GetMenuColor());
  // The separator is a groove of two lines around the middle: in a row 8 high starting at 0, the
  // shadow is at 3 and the highlight at 4.
  int y = r.Top + r.Height() / 2 - 1;
  // The glyph column is skipped only in looks whose indent is more than 2. With an indent of 2 the
  // line starts 2 pixels in and crosses the column; with an indent of 4 and a column of 24 it
  // starts at 28.
  int left = r.Left + GetMenuSeparatorIndent() + (GetMenuSeparatorIndent() > 2 ? glyphColumn : 0);
  Line(canvas, left, y, r.Right - GetMenuSeparatorIndent(), y, clBtnShadow);
  Line(canvas, left, y + 1, r.Right - GetMenuSeparatorIndent(), y + 1, clBtnHighlight);
}

void TdxBarItemControlFlatPainterMeta::DrawMenuSeparator(TCanvas* canvas, const TRect& r, int glyphColumn) const {
  // The light glyph band runs on through the separator row, so that it is unbroken from the item
  // above to the one below.
  Fill(canvas, TRect{r.Left, r.Top, r.Left + glyphColumn, r.Bottom}, LightFaceColor());
  Fill(canvas, TRect{r.Left + glyphColumn, r.Top, r.Right, r.Bottom}, GetMenuColor());
  int y = r.Top + r.Height() / 2;
  // One line, starting 8 pixels past the glyph column, the same distance DrawMenuButton leaves
  // before its captions, and running to the right edge.
  Fill(canvas, TRect{r.Left + glyphColumn + 8, y, r.Right, y + 1}, GetMenuSeparatorColor());
}

void TdxBarItemControlPainterMeta::FillMenuBackground(TCanvas* canvas, const TRect& r, const TRect&, bool,
                                                      int) const {
  // A plain fill that uses only the rectangle and ignores the other parameters.
  Fill(canvas, r, GetMenuColor());
}

}  // namespace tarnel::bars
