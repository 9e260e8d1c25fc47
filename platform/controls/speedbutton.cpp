// TSpeedButton.
#include "platform/controls/speedbutton.h"

#include <algorithm>

#include "platform/controls/controlmessages.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

// Draws a button on its parent's surface from a few state flags and turns mouse input into clicks.
// The mouse handlers keep FTracking and FHeld, the enter and leave messages keep FMouseInControl,
// and SetDown keeps FDown; Paint reads these flags to choose frame, glyph image and shift. A group
// has no object of its own: ForGroup finds its members by walking the parent's controls, so a
// button without a parent affects no other. Paint lets CalcLayout place glyph and caption inside
// the frame and then has DrawGlyph pick the image.
IMPLEMENT_ENUM_INFO(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")

IMPLEMENT_PUBLISHED_CLASS(TSpeedButton) {
  using B = TSpeedButton;
  // The defaults below repeat the values a new button starts with (the field initialisers, and the
  // constructor for Color), so change both together.
  p.Property("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(false);
  p.Property("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  // SetDown forces false while GroupIndex is 0, so whoever sets both must set GroupIndex first.
  p.Property("Down", &B::Down, &B::SetDown).Default(false);
  p.Property("Caption", &B::Caption, &B::SetCaption).Stored(&B::IsCaptionStored);
  p.Property("Flat", &B::Flat, &B::SetFlat).Default(false);
  p.Property("Glyph", &B::Glyph, &B::SetGlyph);
  p.Property("Layout", &B::Layout, &B::SetLayout).Default(blGlyphLeft);
  p.Property("Margin", &B::Margin, &B::SetMargin).Default(-1);
  // A change of the glyph may recompute this count in GlyphChanged, so an explicit value holds
  // only when set after the glyph.
  p.Property("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
  p.Property("Spacing", &B::Spacing, &B::SetSpacing).Default(4);
  p.Redeclare("Color").Default(clBtnFace);
  p.Message<&B::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&B::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&B::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&B::CMTextChanged>(CM_TEXTCHANGED);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {
  // Clicks are the button's own: a press that ends over it, after the
  // group has been told.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  // The bitmap belongs to the button, so the captured pointer lives as long as the handler.
  // Changes made directly through Glyph() arrive here too.
  FGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 23, 22);
}

// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the full
// type to delete it.
TSpeedButton::~TSpeedButton() = default;

// Compares the group index as it is now, so a caller that changes FGroupIndex reaches the new
// group. The callback must not add or remove controls of the parent, since the loop runs by index.
template <class F> void TSpeedButton::ForGroup(F each) {
  if (FGroupIndex == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    if (other && other != this && other->FGroupIndex == FGroupIndex) each(other);
  }
}

// Both limits are allowed values. Setters call this before they store anything, so a refused value
// leaves the button as it was: SetNumGlyphs(5) throws with "must lie between 1 and 4, not 5".
void TSpeedButton::CheckRange(int value, int low, int high, const char* property) const {
  if (value >= low && value <= high) return;
  throw EInvalidOperation(std::string(property) + " of speed button '" + Name() + "' must lie between " +
                          std::to_string(low) + " and " + std::to_string(high) + ", not " + std::to_string(value));
}

void TSpeedButton::SetAllowAllUp(bool value) {
  FAllowAllUp = value;
  // Writes the field directly; going through the setter would make each member walk the group
  // again.
  ForGroup([value](TSpeedButton* other) { other->FAllowAllUp = value; });
}

void TSpeedButton::SetDown(bool value) {
  if (FGroupIndex == 0) value = false;
  // Also ends a click on the down button of a group without AllowAllUp, where MouseUp passes true
  // again.
  if (value == FDown) return;
  // While a form is read the group is not complete yet: the value is kept.
  if (FDown && !value && !FAllowAllUp && !ComponentState().Contains(csLoading)) return;
  FDown = value;
  if (value)
    ForGroup([](TSpeedButton* other) {
      // The field is cleared directly because SetDown(false) would refuse to put a button up when
      // AllowAllUp is off.
      if (other->FDown) {
        other->FDown = false;
        other->Invalidate();
      }
    });
  Invalidate();
}

void TSpeedButton::SetFlat(bool value) {
  if (FFlat == value) return;
  FFlat = value;
  Invalidate();
}

// The bitmap object itself is kept, so its OnChange handler stays attached and GlyphChanged does
// the recount and the repaint.
void TSpeedButton::SetGlyph(TBitmap* value) { FGlyph->Assign(value); }

void TSpeedButton::GlyphChanged(TObject*) {
  // A strip of square images gives that many images (one when there are
  // more than a button uses), as a designer loading such a strip expects.
  int width = FGlyph->Width(), height = FGlyph->Height();
  // A 64 x 16 strip gives 4 images and an 80 x 16 one, with 5 squares, gives 1. For 40 x 16 the
  // width is no multiple of the height, so the count stays as it was.
  if (height > 0 && width % height == 0) FNumGlyphs = width / height > 4 ? 1 : std::max(width / height, 1);
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int value) {
  CheckRange(value, 0, INT32_MAX, "GroupIndex");
  if (FGroupIndex == value) return;
  // Must be stored before the search below, which looks for members of the new group.
  FGroupIndex = value;
  if (value == 0) FDown = false;
  // Joining a group that has a button down already: this one goes up.
  bool another = false;
  ForGroup([&](TSpeedButton* other) { another = another || other->FDown; });
  if (another) FDown = false;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Invalidate();
}

void TSpeedButton::SetMargin(int value) {
  CheckRange(value, -1, INT32_MAX, "Margin");
  if (FMargin == value) return;
  FMargin = value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
  CheckRange(value, 1, 4, "NumGlyphs");
  if (FNumGlyphs == value) return;
  FNumGlyphs = value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
  CheckRange(value, -1, INT32_MAX, "Spacing");
  if (FSpacing == value) return;
  FSpacing = value;
  Invalidate();
}

// --- Mouse --------------------------------------------------------------------------------

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  FTracking = true;
  // FHeld gives the pressed look at once; FDown changes only on release.
  FHeld = true;
  Invalidate();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  // Without a press that began here, a pointer dragged across the button changes nothing.
  if (!FTracking) return;
  bool over = PtInRect(ClientRect(), TPoint{x, y});
  if (over == FHeld) return;
  // Dragging off the button lifts it and dragging back presses it again, while FTracking stays set
  // until the release.
  FHeld = over;
  Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool clicked = false;
  if (button == mbLeft && FTracking) {
    FTracking = false;
    // Uses the release point itself, so letting go outside cancels the click.
    clicked = PtInRect(ClientRect(), TPoint{x, y});
    FHeld = false;
    // A click puts a grouped button down; on the down one it puts it up
    // only where the group allows all up.
    if (clicked && FGroupIndex != 0) SetDown(!FDown || !FAllowAllUp);
    Invalidate();
  }
  // Comes after the flags and the group are settled, so a click handler already sees the new Down.
  if (clicked) Click();
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::CMMouseEnter(TMessage& m) {
  DispatchFrom(&TGraphicControl::StaticClass(), m);
  // A non-zero LParam names the control concerned, and a message about another control is ignored.
  if ((m.LParam != 0 && MessageObject<TControl>(m) != this) || !Enabled()) return;
  FMouseInControl = true;
  // Only the flat frame depends on the mouse being over the button, so others need no repaint.
  if (FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TGraphicControl::StaticClass(), m);
  if (m.LParam != 0 && MessageObject<TControl>(m) != this) return;
  // There is no Enabled test here, unlike on entering, so the flag is cleared for a disabled
  // button too.
  FMouseInControl = false;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TGraphicControl::StaticClass(), m);
  // Dropping FTracking makes a release that follows count as no click. After enabling, the hover
  // look returns with the next enter message.
  if (!Enabled()) FMouseInControl = FHeld = FTracking = false;
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage& m) {
  DispatchFrom(&TGraphicControl::StaticClass(), m);
  Invalidate();
}

// --- Painting -----------------------------------------------------------------------------

void TSpeedButton::CalcLayout(const TRect& client, TRect& glyphRect, TRect& textRect) {
  TCanvas& canvas = *Canvas();
  // The font must be set before the caption is measured.
  canvas.SetFont(Font());
  std::string caption = GetText();
  // This is the size of one image, not of the strip: 64 x 16 with 4 images gives 16 x 16.
  TSize glyph{FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs, FGlyph->Empty() ? 0 : FGlyph->Height()};
  TSize text{0, 0};
  if (!caption.empty()) {
    TRect measure = Rect(0, 0, client.Width(), 0);
    canvas.DrawText(caption, measure, DT_CALCRECT | DT_SINGLELINE);
    text = {measure.Width(), measure.Height()};
  }
  bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  int available = horizontal ? client.Width() : client.Height();
  int glyphExtent = horizontal ? glyph.cx : glyph.cy;
  int textExtent = horizontal ? text.cx : text.cy;
  int spacing = FSpacing, margin = FMargin;
  // With only one part there is no gap, and this also turns a spacing of -1 into 0, so a lone
  // glyph is centred.
  if (glyphExtent == 0 || textExtent == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      // The free space is split into three: 100 available, glyph 16 and text 40 leave 44, so
      // margin and gap are 14 each.
      spacing = (available - glyphExtent - textExtent) / 3;
      margin = spacing;
    } else {
      // With 100 available, glyph 16, spacing 4 and text 40, the margin is 20; the glyph starts at
      // 20 and the text at 40.
      margin = (available - glyphExtent - spacing - textExtent) / 2;
    }
  } else if (spacing == -1) {
    // The margin is fixed, so the rest is halved around the text: with margin 10 and the sizes
    // above, (100 - 10 - 56) / 2 = 17.
    spacing = (available - margin - glyphExtent - textExtent) / 2;
  }
  // Content larger than the room gives a negative gap, which would make glyph and text overlap.
  spacing = std::max(spacing, 0);
  // Positions along the layout's axis, from its start edge.
  int glyphAt = margin;
  int textAt = margin + glyphExtent + spacing;
  if (FLayout == blGlyphRight || FLayout == blGlyphBottom) {
    // Mirrored from the far edge: with margin 20 and the sizes above, the glyph starts at 64 and
    // the text at 20.
    glyphAt = available - margin - glyphExtent;
    textAt = glyphAt - spacing - textExtent;
  }
  if (horizontal) {
    int glyphTop = client.Top + (client.Height() - glyph.cy) / 2;
    int textTop = client.Top + (client.Height() - text.cy) / 2;
    glyphRect = Bounds(client.Left + glyphAt, glyphTop, glyph.cx, glyph.cy);
    textRect = Bounds(client.Left + textAt, textTop, text.cx, text.cy);
  } else {
    int glyphLeft = client.Left + (client.Width() - glyph.cx) / 2;
    int textLeft = client.Left + (client.Width() - text.cx) / 2;
    glyphRect = Bounds(glyphLeft, client.Top + glyphAt, glyph.cx, glyph.cy);
    textRect = Bounds(textLeft, client.Top + textAt, text.cx, text.cy);
  }
}

void TSpeedButton::DrawGlyph(TCanvas& canvas, const TRect& place) {
  if (FGlyph->Empty() || place.Width() <= 0) return;
  // up, disabled, pressed, down
  int image = !Enabled() ? 1 : FDown ? 3 : FHeld ? 2 : 0;
  // Decided before the next line replaces a missing image by 0, after which the disabled case
  // could no longer be told apart.
  bool emboss = image == 1 && FNumGlyphs < 2;
  if (image >= FNumGlyphs) image = 0;
  TBitmap part;
  part.SetSize(place.Width(), place.Height());
  // The place is as wide as one image, so image 2 of a 16-pixel strip is copied from x = 32.
  part.Canvas()->CopyRect(Rect(0, 0, place.Width(), place.Height()), FGlyph->Canvas(),
                          Bounds(image * place.Width(), 0, place.Width(), place.Height()));
  if (!emboss) {
    part.SetTransparent(true);
    canvas.Draw(place.Left, place.Top, &part);
    return;
  }
  // Embossed: the glyph's shape in the highlight colour one pixel down and
  // right, then in the shadow colour at its place.
  part.Mask(part.TransparentColor());  // white where transparent
  HDC dc = canvas.Handle();
  HDC maskDc = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(maskDc, part.Handle());
  // Copying a monochrome bitmap to a colour device uses the text colour for its black and the
  // background colour for its white pixels, so both are set to match the mask.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  // The highlight goes first so that the shadow covers it where the two overlap.
  for (auto [offset, color] : {std::pair{1, COLOR_BTNHIGHLIGHT}, std::pair{0, COLOR_BTNSHADOW}}) {
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(color));
    // Where the mask is white the screen stays, where black the brush goes.
    BitBlt(dc, place.Left + offset, place.Top + offset, place.Width(), place.Height(), maskDc, 0, 0, 0x00B8074A);
    SelectObject(dc, oldBrush);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  // The bitmap must be out of the device context before that is deleted and `part` is destroyed.
  SelectObject(maskDc, old);
  DeleteDC(maskDc);
}

void TSpeedButton::Paint() {
  TCanvas& canvas = *Canvas();
  TRect client = ClientRect();
  bool pressed = Pressed();
  canvas.Brush()->SetColor(Color());
  canvas.Brush()->SetStyle(bsSolid);
  canvas.FillRect(client);
  RECT frame = {client.Left, client.Top, client.Right, client.Bottom};
  if (!FFlat) {
    // DFCS_ADJUSTRECT shrinks `frame` to the area inside the border, and the layout below uses
    // that; BF_ADJUST does the same for the flat edge.
    DrawFrameControl(canvas.Handle(), &frame, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
  } else if (pressed || (FMouseInControl && Enabled())) {
    DrawEdge(canvas.Handle(), &frame, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  }
  TRect inner = Rect(frame.left, frame.top, frame.right, frame.bottom);
  TRect glyphRect, textRect;
  CalcLayout(inner, glyphRect, textRect);
  if (pressed) {
    OffsetRect(glyphRect, 1, 1);
    OffsetRect(textRect, 1, 1);
  }
  DrawGlyph(canvas, glyphRect);
  std::string caption = GetText();
  if (caption.empty()) return;
  // A clear brush keeps the text background from covering what is already drawn, including the
  // first pass of a disabled caption.
  canvas.Brush()->SetStyle(bsClear);
  canvas.SetFont(Font());
  if (Enabled()) {
    canvas.DrawText(caption, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  TRect lit = textRect;
  OffsetRect(lit, 1, 1);
  canvas.Font()->SetColor(clBtnHighlight);
  canvas.DrawText(caption, lit, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  canvas.Font()->SetColor(clBtnShadow);
  canvas.DrawText(caption, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
