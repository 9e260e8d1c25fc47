// The command list painters.
#include "bars/customizing/barcustomizingformpainters.h"

#include <algorithm>

#include "bars/painters/bardrawing.h"
#include "bars/items/bareditems.h"
#include "bars/painters/barglyph.h"
#include "bars/items/baritem.h"
#include "bars/items/barsubitem.h"
#include "bars/manager/barmanager.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Paints the entries of a command list in one of four looks. dxBarCustomizingFormPainterFor picks
// a shared painter from the manager's own painter; its DrawButtonItem or DrawEditItem then lays
// the entry out from left to right and asks virtual methods for colours, frames and glyph looks,
// so that a look can change a detail without repeating the layout. The canvas's font, pen and
// brush are shared by these steps and are not put back, so the font colour must be set before a
// caption or DrawArrow. Fills come before the text, glyphs and arrows that lie on them.
bool HasImage(const TdxBarItem* item) {
  if (!item->Glyph()->Empty()) return true;
  TCustomImageList* images = item->GetImages();
  return images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count();
}

bool IsDropDownButton(const TdxBarItem* item) {
  auto* button = dynamic_cast<const TdxBarButton*>(item);
  return button && button->ButtonStyle() == bsDropDown;
}

// Sub-items, and container items that keep their own link, open a menu.
bool HasSubMenuArrow(const TdxBarItem* item) {
  // For a container this answer is final: one that replaces its own link gets no arrow, even if it
  // would also pass the sub-item test below.
  if (auto* container = dynamic_cast<const TCustomdxBarContainerItem*>(item)) return !container->ReplacesOwnLink();
  return dynamic_cast<const TCustomdxBarSubItem*>(item) != nullptr;
}

bool IsCombo(const TdxBarItem* item) { return dynamic_cast<const TCustomdxBarCombo*>(item) != nullptr; }

// With `d` = 1 it steps inside a one-pixel frame: {0, 0, 20, 20} gives {1, 1, 19, 19}. There is no
// clamping, so a rectangle narrower than 2 * `d` comes out with a negative width.
TRect Inset(const TRect& r, int d) { return TRect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

// The command's glyph centred in `column`, drawn by the bar glyph routine
// in the painter's looks; the routine repaints the glyph's rectangle grown
// by `grow` on each side (filled with `background` first unless the looks
// keep what is there).
void DrawCommandGlyph(TCanvas* canvas, const TRect& column, TdxBarItem* item, bool selected, TColor background,
                      TdxBarGlyphOptions looks, int grow) {
  // An empty bitmap is turned into null, so that the size and drawing routines below get either a
  // filled bitmap or none, next to the image list and index.
  TBitmap* glyph = item->Glyph()->Empty() ? nullptr : item->Glyph();
  TCustomImageList* images = item->GetImages();
  TSize size = dxBarGlyphImageSize(images, item->ImageIndex(), glyph);
  if (size.cx <= 0 || size.cy <= 0) return;
  // Integer halves: a 16-pixel glyph in a 23-pixel column starts (23 - 16) / 2 = 3 pixels in,
  // leaving 3 on the left and 4 on the right. A glyph larger than the column sticks out of it, as
  // nothing is scaled here.
  int left = column.Left + (column.Width() - size.cx) / 2, top = column.Top + (column.Height() - size.cy) / 2;
  TRect glyphRect{left, top, left + size.cx, top + size.cy};
  // `looks` is a copy, so these two settings override whatever GetGlyphLooks answered without
  // reaching the caller.
  looks.Selected = selected;
  looks.Enabled = true;
  dxBarDrawGlyph(canvas, background,
                 TRect{glyphRect.Left - grow, glyphRect.Top - grow, glyphRect.Right + grow, glyphRect.Bottom + grow},
                 looks, images, item->ImageIndex(), glyph, glyphRect);
}

} // namespace

// The cast answers false for null, which the themed DrawFocusRect relies on: it asks here before
// it tests the item.
bool dxBarCustomizingFormIsEditCommand(const TdxBarItem* item) {
  return dynamic_cast<const TdxBarEdit*>(item) != nullptr;
}

// "Zoom" becomes "(Zoom)" for a container that replaces its own link; other items, and null, get
// the caption unchanged.
std::string dxBarCustomizingFormCommandCaption(const TdxBarItem* item, const std::string& caption) {
  auto* container = dynamic_cast<const TCustomdxBarContainerItem*>(item);
  return container && container->ReplacesOwnLink() ? "(" + caption + ")" : caption;
}

void dxBarCustomizingFormDrawText(TCanvas* canvas, TRect r, const std::string& caption) {
  // Through the canvas, so that the font (and its colour) set just before
  // reaches the device context.
  canvas->Brush()->SetStyle(bsClear);
  // DT_NOPREFIX shows an ampersand as a character instead of underlining the next one. DT_VCENTER
  // works only together with DT_SINGLELINE. With DT_NOCLIP a long caption may run past `r`, so
  // whatever lies to its right has to be painted afterwards.
  canvas->DrawText(caption, r, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
  // The fills that follow use the same brush, so it must not stay clear.
  canvas->Brush()->SetStyle(bsSolid);
}

void dxBarCustomizingFormFill(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

// Puts a handler in front of the list's window procedure that answers WM_ERASEBKGND itself and
// passes other messages on. A second call wraps the first handler, and the newer colour then wins,
// because the outer handler does not pass the erase on.
void dxBarCustomizingFormEraseBelowEntries(TListBox* list, std::function<TColor()> color) {
  TWndMethod previous = list->WindowProc;
  // The handler in place is kept by value before WindowProc is replaced; calling list->WindowProc
  // from inside the new handler would call itself without end. With no handler set, the list's own
  // WndProc takes the messages.
  TWndMethod inherited = previous ? previous : TWndMethod([list](TMessage& m) { list->WndProc(m); });
  list->WindowProc = [list, inherited, color = std::move(color)](TMessage& m) {
    if (m.Msg != WM_ERASEBKGND) {
      inherited(m);
      return;
    }
    RECT client{};
    ::GetClientRect(list->Handle(), &client);
    int count = list->Items()->Count();
    // Without entries the whole client area is erased. With a last entry ending at 60 in a client
    // area 200 high, only 60 to 200 is painted, so the entries above do not flicker. The maximum
    // keeps the top inside the client area if the last entry's bottom is negative.
    int top = count > 0 ? std::max(0, list->ItemRect(count - 1).Bottom) : 0;
    if (top < client.bottom) {
      RECT below{client.left, top, client.right, client.bottom};
      // The colour is asked for at each erase, so a changed look shows without hooking the list
      // again. ColorToRGB is needed because system colours such as clWindow are not plain RGB
      // values, which CreateSolidBrush expects.
      HBRUSH brush = CreateSolidBrush(ColorToRGB(color()));
      // For WM_ERASEBKGND, WParam carries the device context to paint on.
      FillRect(reinterpret_cast<HDC>(m.WParam), &below, brush);
      DeleteObject(brush);
    }
    // A nonzero result tells Windows that the background is done, also when the entries filled the
    // window and nothing was painted.
    m.Result = 1;
  };
}

namespace {
// `r` is a copy because DrawEdge takes a writable rectangle; the cast needs TRect to keep the
// member layout of RECT.
void Edge(TCanvas* canvas, TRect r, UINT edge, UINT flags) {
  DrawEdge(canvas->Handle(), reinterpret_cast<RECT*>(&r), edge, flags);
}

// The border is one pixel wide and lies inside `r`, so callers go on with Inset(r, 1) to leave it
// standing.
void Frame(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetColor(color);
  canvas->FrameRect(r);
}

// LineTo leaves out its end point, so the line covers `top` to `bottom` - 1, just as a rectangle
// with these bounds does.
void VerticalLine(TCanvas* canvas, int x, int top, int bottom, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(x, top);
  canvas->LineTo(x, bottom);
}

// The caption of an edit command as the standard and themed looks show it
// (in the entry's colour, 2 pixels in), then a 4-pixel gap in the idle
// colour; answers the room left for the edit box.
TRect DrawPlainEditCaption(const TdxBarCustomizingFormPainter& painter, TCanvas* canvas, const TRect& r,
                           bool selected, const std::string& caption, TdxBarItem* item) {
  canvas->Font()->SetColor(painter.GetTextColor(selected));
  // For `r` starting at 0 and a caption 40 wide, the caption part is 0 to 43 with the text at 2,
  // the gap is 43 to 47, and the edit box gets the rest from 47.
  TRect c{r.Left, r.Top, r.Left + canvas->TextWidth(caption) + 3, r.Bottom};
  dxBarCustomizingFormFill(canvas, c, painter.GetItemColor(selected, item));
  dxBarCustomizingFormDrawText(canvas, TRect{c.Left + 2, c.Top, c.Right, c.Bottom}, caption);
  dxBarCustomizingFormFill(canvas, TRect{c.Right, r.Top, c.Right + 4, r.Bottom}, painter.GetItemColor(false, item));
  return TRect{c.Right + 4, r.Top, r.Right, r.Bottom};
}

// The inside of an edit box in the window colour, less a combo's button at
// its right end; answers the button's place (empty for an edit).
TRect FillEditBox(TCanvas* canvas, TRect box, const TdxBarItem* item) {
  bool combo = IsCombo(item);
  // A box from 0 to 100 is filled from 0 to 88 and the button is 89 to 100. The pixel column at 88
  // is left for the dividing line that the callers draw at button.Left - 1.
  if (combo) box.Right -= 12;
  dxBarCustomizingFormFill(canvas, box, clWindow);
  // The empty rectangle has width 0, which is how both DrawEditItem callers know that they are
  // done after the box.
  return combo ? TRect{box.Right + 1, box.Top, box.Right + 12, box.Bottom} : TRect{};
}

// The down arrow of a combo button, in the button text colour.
void DrawComboArrow(TCanvas* canvas, TRect button) {
  canvas->Pen()->SetColor(clBtnText);
  // `button` is a copy, so the widening reaches the arrow routine only and not the area the caller
  // has filled.
  button.Left -= 2;
  button.Right += 2;
  dxBarDrawArrow(canvas->Handle(), button, true, true, false, false);
}
} // namespace

// A filled triangle pointing right, 3 pixels wide and 6 high, with `x`, `y` as its upper left
// corner. It takes the font's current colour, so callers choose the arrow's colour by setting the
// font first.
void TdxBarCustomizingFormPainter::DrawArrow(TCanvas* canvas, int x, int y) const {
  TColor color = canvas->Font()->Color();
  canvas->Pen()->SetColor(color);
  canvas->Brush()->SetColor(color);
  canvas->Polygon({{x, y}, {x, y + 6}, {x + 3, y + 3}});
}

TColor TdxBarCustomizingFormPainter::GetItemColor(bool selected, const TdxBarItem*) const {
  return selected ? clHighlight : clBtnFace;
}

TdxBarGlyphOptions TdxBarCustomizingFormPainter::GetGlyphLooks() const { return {}; }

void TdxBarCustomizingFormPainter::FrameSelectedGlyph(TCanvas* canvas, const TRect& column, TdxBarItem*) const {
  Edge(canvas, column, BDR_RAISEDINNER, BF_RECT);
}

bool TdxBarCustomizingFormPainter::FrameSelectedArrowBox(TCanvas* canvas, TRect& box, TdxBarItem*) const {
  Edge(canvas, box, BDR_RAISEDINNER, BF_RECT);
  // The raised inner edge is one pixel wide; the caller's fill would cover it if the box were not
  // made smaller.
  box = Inset(box, 1);
  return true;
}

TColor TdxBarCustomizingFormPainter::GetTextColor(bool selected) const {
  return selected ? clHighlightText : clBtnText;
}

// The row is a 23-pixel glyph column, a one-pixel line at 23, and the caption's fill from 24 with
// its text at 26. A drop-down button gives up the last 13 pixels for its arrow box: in a row 200
// wide, 187 to 200.
void TdxBarCustomizingFormPainter::DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected,
                                                  const std::string& caption, TdxBarItem* item) const {
  bool glyph = HasImage(item);
  TRect column{r.Left, r.Top, r.Left + 23, r.Bottom};
  // A selected command with a glyph keeps the idle column colour, since FrameSelectedGlyph marks
  // it there; without a glyph the highlight runs through the column.
  TColor columnColor = GetItemColor(selected && !glyph, item);
  dxBarCustomizingFormFill(canvas, column, columnColor);
  canvas->Pen()->SetColor(columnColor);
  canvas->MoveTo(column.Right, r.Top);
  canvas->LineTo(column.Right, r.Bottom);
  if (glyph) {
    // The frame goes first, because the themed one paints the whole column and would cover the
    // glyph.
    if (selected) FrameSelectedGlyph(canvas, column, item);
    DrawCommandGlyph(canvas, column, item, selected, columnColor, GetGlyphLooks(), 0);
  }
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect text = r;
  if (IsDropDownButton(item)) text.Right -= 13;
  text.Left = r.Left + 24;
  dxBarCustomizingFormFill(canvas, text, GetItemColor(selected, item));
  text.Left += 2;
  dxBarCustomizingFormDrawText(canvas, text, dxBarCustomizingFormCommandCaption(item, caption));
  if (IsDropDownButton(item)) {
    TRect arrow{text.Right, r.Top, r.Right, r.Bottom};
    bool fill = true;
    if (selected) {
      fill = FrameSelectedArrowBox(canvas, arrow, item);
    } else {
      Edge(canvas, TRect{arrow.Left - 1, arrow.Top, arrow.Right, arrow.Bottom}, EDGE_ETCHED, BF_LEFT);
      arrow.Left += 2;
    }
    // False means the frame method has already painted the inside, and a fill would wipe it out.
    if (fill) dxBarCustomizingFormFill(canvas, arrow, GetItemColor(false, item));
    // The arrow box has the idle background even in a selected row, so its arrow needs the idle
    // text colour. The sub-menu arrow below lies on the row's own fill and keeps the caption's
    // colour.
    canvas->Font()->SetColor(GetTextColor(false));
    DrawArrow(canvas, r.Right - 9, r.Top + 7);
  } else if (HasSubMenuArrow(item)) {
    DrawArrow(canvas, r.Right - 9, r.Top + 7);
  }
}

void TdxBarCustomizingFormPainter::DrawEditItem(TCanvas* canvas, const TRect& r, bool selected,
                                                const std::string& caption, TdxBarItem* item) const {
  // The box: a sunken edge when selected, twice framed in the gap's
  // colour otherwise.
  TColor idle = GetItemColor(false, item);
  TRect e = DrawPlainEditCaption(*this, canvas, r, selected, caption, item);
  if (selected) Edge(canvas, e, BDR_SUNKENOUTER, BF_RECT);
  else Frame(canvas, e, idle);
  // For a box part from 47 to 200, the outer frame is at 47 to 200, the second one at 48 to 199,
  // and the inside handed to FillEditBox is 49 to 198. A combo's button then is 187 to 198, with
  // the dividing line at 186.
  e = Inset(e, 1);
  Frame(canvas, e, idle);
  TRect button = FillEditBox(canvas, Inset(e, 1), item);
  if (button.Width() <= 0) return;
  TColor line = idle;
  if (selected) {
    Edge(canvas, button, BDR_RAISEDINNER, BF_RECT);
  } else {
    line = clBtnHighlight;
    Frame(canvas, button, line);
  }
  VerticalLine(canvas, button.Left - 1, button.Top, button.Bottom, line);
  button = Inset(button, 1);
  dxBarCustomizingFormFill(canvas, button, idle);
  DrawComboArrow(canvas, button);
}

void TdxBarCustomizingFormStandardPainter::DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem*) const {
  canvas->DrawFocusRect(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2});
}

TColor TdxBarCustomizingFormFlatPainter::GetItemColor(bool selected, const TdxBarItem*) const {
  return selected ? TdxBarItemControlFlatPainterMeta::HotColor() : clWindow;
}

// The caption keeps one colour whether selected or not, so the hot colour behind it has to stay
// readable with it.
TColor TdxBarCustomizingFormFlatPainter::GetTextColor(bool) const { return clBtnText; }

TdxBarGlyphOptions TdxBarCustomizingFormFlatPainter::GetGlyphLooks() const {
  TdxBarGlyphOptions looks;
  looks.ShadowAllowed = true;
  looks.FadeAllowed = true;
  return looks;
}

void TdxBarCustomizingFormFlatPainter::FillGlyphColumn(TCanvas* canvas, const TRect& column) const {
  dxBarCustomizingFormFill(canvas, column, clBtnFace);
}

void TdxBarCustomizingFormFlatPainter::FrameSelected(TCanvas* canvas, const TRect& r) const {
  dxBarFrameHighlight(canvas->Handle(), r);
}

void TdxBarCustomizingFormFlatPainter::DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected,
                                                      const std::string& caption, TdxBarItem* item) const {
  // The glyph column is as wide as the row is high: in a row 22 high it ends at 22 and the text
  // starts at 32.
  TRect column{r.Left, r.Top, r.Left + r.Height(), r.Bottom};
  if (selected) {
    dxBarCustomizingFormFill(canvas, r, GetItemColor(true, item));
  } else {
    dxBarCustomizingFormFill(canvas, TRect{column.Right, r.Top, r.Right, r.Bottom}, GetItemColor(false, item));
    FillGlyphColumn(canvas, column);
  }
  // The glyph routine gets a rectangle one pixel larger on each side, and the background passed
  // matches what was just filled there, so no differing border shows around the glyph.
  if (HasImage(item))
    DrawCommandGlyph(canvas, column, item, selected, selected ? GetItemColor(true, item) : clBtnFace,
                     GetGlyphLooks(), 1);
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect text{column.Right + 10, r.Top, r.Right, r.Bottom};
  if (IsDropDownButton(item)) text.Right -= 13;
  dxBarCustomizingFormDrawText(canvas, text, dxBarCustomizingFormCommandCaption(item, caption));
  if (IsDropDownButton(item)) {
    TRect arrow{text.Right, r.Top, r.Right, r.Bottom};
    if (selected) FrameSelected(canvas, arrow);
    else Frame(canvas, arrow, GetArrowBoxFrameColor());
    // Inset by one pixel to keep the frame just drawn; the arrow comes after the fill, which would
    // cover it.
    dxBarCustomizingFormFill(canvas, Inset(arrow, 1), GetItemColor(selected, item));
    canvas->Font()->SetColor(GetTextColor(false));
    DrawArrow(canvas, r.Right - 9, r.Top + 7);
  } else if (HasSubMenuArrow(item)) {
    DrawArrow(canvas, r.Right - 9, r.Top + 7);
  }
  // The row's frame comes last, since the arrow box reaches the row's right, top and bottom edges
  // and would paint over it.
  if (selected) FrameSelected(canvas, r);
}

TColor TdxBarCustomizingFormFlatPainter::GetComboButtonColor(bool selected) const {
  // Passes a null item, so an override of GetItemColor used with this method must not read the
  // item.
  return selected ? TdxBarItemControlFlatPainterMeta::HotColor() : GetItemColor(false, nullptr);
}

int TdxBarCustomizingFormFlatPainter::DrawEditCaption(TCanvas* canvas, const TRect& r, bool selected,
                                                      const std::string& caption, TdxBarItem* item) const {
  // The 11 extra pixels are 5 before the text and 6 after it: a caption 40 wide takes 51.
  TRect c{r.Left, r.Top, r.Left + canvas->TextWidth(caption) + 11, r.Bottom};
  dxBarCustomizingFormFill(canvas, c, GetItemColor(selected, item));
  // The frame is one pixel wider than the caption part, so its right side falls on the first pixel
  // column of the edit box, where the box's own frame is drawn next.
  if (selected) FrameSelected(canvas, TRect{c.Left, c.Top, c.Right + 1, c.Bottom});
  dxBarCustomizingFormDrawText(canvas, TRect{c.Left + 5, c.Top, c.Right, c.Bottom}, caption);
  return c.Right;
}

void TdxBarCustomizingFormFlatPainter::DrawEditItem(TCanvas* canvas, const TRect& r, bool selected,
                                                    const std::string& caption, TdxBarItem* item) const {
  // Set before DrawEditCaption, which draws the text without choosing a font colour itself.
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect e{DrawEditCaption(canvas, r, selected, caption, item), r.Top, r.Right, r.Bottom};
  if (selected) FrameSelected(canvas, e);
  else Frame(canvas, e, GetEditFrameColor());
  TRect button = FillEditBox(canvas, Inset(e, 1), item);
  if (button.Width() <= 0) return;
  if (selected) {
    // Over the box's frame, framed like it.
    TRect outer{button.Left - 1, button.Top - 1, button.Right + 1, button.Bottom + 1};
    FrameSelected(canvas, outer);
    dxBarCustomizingFormFill(canvas, button, GetComboButtonColor(true));
  } else {
    Frame(canvas, button, GetComboButtonFrameColor());
    VerticalLine(canvas, button.Left - 1, button.Top, button.Bottom, GetComboButtonFrameColor());
    button = Inset(button, 1);
    dxBarCustomizingFormFill(canvas, button, GetComboButtonColor(false));
  }
  DrawComboArrow(canvas, button);
}

TColor TdxBarCustomizingFormOffice11Painter::GetItemColor(bool selected, const TdxBarItem*) const {
  // The colours are read at each call and not kept in the painter, so a change to them shows at
  // the next paint.
  return selected ? dxOffice11HotColor : dxOffice11MenuColor;
}

TColor TdxBarCustomizingFormOffice11Painter::GetTextColor(bool) const { return dxOffice11TextColor; }

TdxBarGlyphOptions TdxBarCustomizingFormOffice11Painter::GetGlyphLooks() const {
  // Starts from the default looks, not from the flat painter's, so the shadow and fade settings
  // are not taken over.
  TdxBarGlyphOptions looks;
  looks.KeepBackground = true;
  return looks;
}

void TdxBarCustomizingFormOffice11Painter::FillGlyphColumn(TCanvas* canvas, const TRect& column) const {
  dxOffice11FillTubeGradientRect(canvas->Handle(), column, dxOffice11MenuIndentColor1, true,
                                 dxOffice11MenuIndentColor2);
}

void TdxBarCustomizingFormOffice11Painter::FrameSelected(TCanvas* canvas, const TRect& r) const {
  dxOffice11FrameSelectedRect(canvas->Handle(), r);
}

TColor TdxBarCustomizingFormOffice11Painter::GetArrowBoxFrameColor() const { return dxOffice11SeparatorColor1; }

TColor TdxBarCustomizingFormOffice11Painter::GetEditFrameColor() const { return dxOffice11OwnerBarColor; }

TColor TdxBarCustomizingFormOffice11Painter::GetComboButtonColor(bool selected) const {
  return selected ? dxOffice11HotColor : dxOffice11OwnerBarColor;
}

int TdxBarCustomizingFormOffice11Painter::DrawEditCaption(TCanvas* canvas, const TRect& r, bool selected,
                                                          const std::string& caption, TdxBarItem* item) const {
  TRect column{r.Left, r.Top, r.Left + r.Height(), r.Bottom};
  if (selected) dxBarCustomizingFormFill(canvas, column, GetItemColor(true, item));
  else FillGlyphColumn(canvas, column);
  // In a row 22 high with a caption 40 wide, the column is 0 to 22, the caption part 22 to 78 and
  // the text starts at 32. That is the same start as in DrawButtonItem, so the captions of edits
  // and buttons line up.
  TRect c{column.Right, r.Top, column.Right + canvas->TextWidth(caption) + 16, r.Bottom};
  dxBarCustomizingFormFill(canvas, c, GetItemColor(selected, item));
  // One frame goes around column and caption together, after both fills so that neither covers it.
  if (selected) FrameSelected(canvas, TRect{column.Left, r.Top, c.Right, r.Bottom});
  dxBarCustomizingFormDrawText(canvas, TRect{c.Left + 10, c.Top, c.Right, c.Bottom}, caption);
  return c.Right;
}

TdxBarGlyphOptions TdxBarCustomizingFormXPPainter::GetGlyphLooks() const {
  TdxBarGlyphOptions looks;
  // FrameSelectedGlyph may have painted the theme's button in the column before the glyph is
  // drawn; a background fill would cut a plain rectangle out of it.
  looks.KeepBackground = true;
  return looks;
}

void TdxBarCustomizingFormXPPainter::FrameSelectedGlyph(TCanvas* canvas, const TRect& column,
                                                       TdxBarItem* item) const {
  // Buttons show the tool bar's hot button; other commands keep the plain
  // column.
  if (!dynamic_cast<TdxBarButton*>(item)) return;
  if (HTHEME theme = dxOpenTheme(tckToolBar))
    DrawThemeBackground(theme, canvas->Handle(), dxbar_theme::TP_BUTTON, dxbar_theme::TS_HOT, column);
}

bool TdxBarCustomizingFormXPPainter::FrameSelectedArrowBox(TCanvas* canvas, TRect& box, TdxBarItem* item) const {
  HTHEME theme = dxOpenTheme(tckToolBar);
  // Without a tool bar theme the plain raised edge is used, along with its smaller box and its
  // request for a fill.
  if (!theme) return TdxBarCustomizingFormPainter::FrameSelectedArrowBox(canvas, box, item);
  // The idle colour goes under the theme's button, for the parts of it that may be transparent.
  // The caller must not fill again, hence the false below.
  dxBarCustomizingFormFill(canvas, box, GetItemColor(false, item));
  DrawThemeBackground(theme, canvas->Handle(), dxbar_theme::TP_BUTTON, dxbar_theme::TS_HOT, box);
  return false;
}

void TdxBarCustomizingFormXPPainter::DrawEditItem(TCanvas* canvas, const TRect& r, bool selected,
                                                  const std::string& caption, TdxBarItem* item) const {
  HTHEME edit = dxOpenTheme(tckEdit);
  // Without an edit theme the whole entry falls back to the plain look, combo button included.
  if (!edit) {
    TdxBarCustomizingFormPainter::DrawEditItem(canvas, r, selected, caption, item);
    return;
  }
  TRect e = DrawPlainEditCaption(*this, canvas, r, selected, caption, item);
  Frame(canvas, e, GetItemColor(false, item));
  e = Inset(e, 1);
  if (IsCombo(item)) {
    if (HTHEME combo = dxOpenTheme(tckComboBox))
      DrawThemeBackground(combo, canvas->Handle(), dxbar_theme::CP_DROPDOWNBUTTON, 1,
                          TRect{e.Right - 13, e.Top, e.Right, e.Bottom});
    // For a box part from 47 to 200, the inset box is 48 to 199; the button takes 186 to 199 and
    // the edit keeps 48 to 186.
    e.Right -= 13;
  }
  // The theme's frame around the box; the inside stays the window's.
  HDC dc = canvas->Handle();
  // The exclusion below must not outlast the theme's frame: RestoreDC brings the old clipping back
  // before the inside is filled, otherwise that fill would have no effect.
  int saved = SaveDC(dc);
  TRect inner = Inset(e, 1);
  ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  DrawThemeBackground(edit, dc, dxbar_theme::EP_EDITTEXT, dxbar_theme::ETS_NORMAL, e);
  RestoreDC(dc, saved);
  dxBarCustomizingFormFill(canvas, inner, clWindow);
}

void TdxBarCustomizingFormXPPainter::DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const {
  bool edit = dxBarCustomizingFormIsEditCommand(item);
  // With an image the focus rectangle goes around the caption part alone: 24 is the 23-pixel glyph
  // column and its one-pixel line in DrawButtonItem. Edits, commands without an image and a null
  // item get the whole row.
  int left = item && HasImage(item) && !edit ? r.Left + 24 : r.Left;
  canvas->DrawFocusRect(TRect{left, r.Top, r.Right, r.Bottom});
}

TdxBarCustomizingFormPainterClass dxBarCustomizingFormPainterFor(const TdxBarManager* manager) {
  // One object of each kind is shared by all callers and lives until the program ends, so the
  // returned pointer must not be deleted. The painters hold no data of their own, which is what
  // makes sharing them between managers possible.
  static const TdxBarCustomizingFormStandardPainter standard;
  static const TdxBarCustomizingFormFlatPainter flat;
  static const TdxBarCustomizingFormOffice11Painter office11;
  static const TdxBarCustomizingFormXPPainter xp;
  // By the family of the bars' own painter (the themed style without
  // themes draws its bars in the enhanced look: so does the list).
  TdxBarItemControlPainterClass painter = manager ? manager->GetPainterClass() : nullptr;
  // The first match wins, so the order matters for a painter that belongs to more than one of
  // these families; a more derived family has to be tested before its base. A missing manager or
  // painter fails the three casts and gets the standard look.
  if (dynamic_cast<const TdxBarItemControlXPPainterMeta*>(painter)) return &xp;
  if (dynamic_cast<const TdxBarItemControlOffice11PainterMeta*>(painter)) return &office11;
  if (dynamic_cast<const TdxBarItemControlFlatPainterMeta*>(painter)) return &flat;
  return &standard;
}

}  // namespace tarnel::bars
