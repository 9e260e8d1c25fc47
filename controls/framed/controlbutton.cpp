// TRzControlButton.
#include "controls/framed/controlbutton.h"

#include "controls/drawing/framedrawing.h"
#include "controls/drawing/glyphdrawing.h"
#include "controls/drawing/transparentdraw.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/themelibrary.h"
#include "platform/controls/timer.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Paints and drives a small windowless push button that shows a bitmap glyph, a direction arrow or
// a drop-down arrow. Mouse messages change the pressed and hovered flags, ActiveFace combines
// these with the enabled and design-time states, and Paint picks a face routine by style. Each
// face routine has a classic branch and a themed one, and shrinks the rectangle passed to it to
// the room left for content. A left press sets the tracking flag that MouseUp needs before it will
// click, and a timer created on first use can repeat the click while the button is held.
IMPLEMENT_ENUM_INFO(TRzControlButtonStyle, "cbsNone", "cbsLeft", "cbsUp", "cbsRight", "cbsDown", "cbsDropDown")

IMPLEMENT_PUBLISHED_CLASS(TRzControlButton) {
  using B = TRzControlButton;
  p.Property("Caption", &B::Caption, &B::SetCaption);
  p.Property("Flat", &B::Flat, &B::SetFlat).Default(false);
  p.Property("Glyph", &B::Glyph, &B::SetGlyph);
  p.Property("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
  p.Property("Delay", &B::Delay, &B::SetDelay).Default(100);
  p.Property("InitialDelay", &B::InitialDelay, &B::SetInitialDelay).Default(400);
  p.Property("RepeatClicks", &B::RepeatClicks, &B::SetRepeatClicks).Default(false);
  p.Property("Style", &B::Style, &B::SetStyle).Default(cbsNone);
  p.Redeclare("Color").Default(clBtnFace);
}

namespace {
const TThemeLibrary& Themes() { return Service<TThemeLibraryService>().Entries(); }

// Draws nothing when the theme functions are absent or the class has no theme data. The handle is
// opened and closed on each call, so no handle outlives a theme change.
void DrawThemed(HDC dc, const wchar_t* cls, int part, int state, const TRect& r) {
  const TThemeLibrary& lib = Themes();
  if (!lib.OpenThemeData || !lib.DrawThemeBackground) return;
  HTHEME theme = lib.OpenThemeData(nullptr, cls);
  if (!theme) return;
  lib.DrawThemeBackground(theme, dc, part, state, &r, nullptr);
  if (lib.CloseThemeData) lib.CloseThemeData(theme);
}
} // namespace

TRzControlButton::TRzControlButton(TComponent* owner)
    : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {
  // Mouse capture brings the release here even when the pointer has left the button; without it
  // MouseUp could be missed and the button would stay down.
  FControlStyle = TControlStyle{csCaptureMouse};
  SetBounds(0, 0, 17, 21);
  SetColor(clBtnFace);
  SetParentColor(false);
  FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
}

// Defined here because the unique_ptr needs the full TBitmap type, which the header only
// forward-declares.
TRzControlButton::~TRzControlButton() = default;

void TRzControlButton::GlyphChanged() {
  int w = FGlyph->Width(), h = FGlyph->Height();
  // Guesses the cell count from square cells: 32 by 16 gives 2, while 80 by 16 would give 5 and
  // falls back to 1. A width that is no multiple of the height, or an empty bitmap, keeps the
  // current count.
  if (h > 0 && w > 0 && w % h == 0) FNumGlyphs = w / h < 5 ? w / h : 1;
  Invalidate();
}

void TRzControlButton::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  Repaint();
}

// Copies into the owned bitmap, so the caller keeps its own and the OnChange handler stays
// attached.
void TRzControlButton::SetGlyph(TBitmap* value) { FGlyph->Assign(value); }

void TRzControlButton::SetNumGlyphs(int value) {
  value = std::clamp(value, 1, 4);
  if (value == FNumGlyphs) return;
  FNumGlyphs = value;
  Invalidate();
}

void TRzControlButton::SetStyle(TRzControlButtonStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Invalidate();
}

TPoint TRzControlButton::GlyphExtent() { return {FGlyph->Width() / std::max(FNumGlyphs, 1), FGlyph->Height()}; }

// At design time the face always counts as active, so a flat button still shows its outline there.
bool TRzControlButton::ActiveFace() const {
  return FButtonDown || (FHovered && Enabled()) || ComponentState().Contains(csDesigning);
}

void TRzControlButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == mbLeft && Enabled()) {
    if (!FButtonDown) {
      FButtonDown = true;
      Invalidate();
    }
    FTracking = true;
  }
  if (FRepeatClicks) {
    if (!FRepeatClickTimer) {
      FRepeatClickTimer = new TTimer(this);
      FRepeatClickTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
    }
    // Set again on each press, because RepeatTick has left the timer at the shorter FDelay.
    FRepeatClickTimer->SetInterval(FInitialDelay);
    FRepeatClickTimer->SetEnabled(true);
  }
}

void TRzControlButton::RepeatTick() {
  if (!FRepeatClickTimer) return;
  FRepeatClickTimer->SetInterval(FDelay);
  if (FButtonDown && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // A click handler that throws would otherwise be called again at the next tick.
      FRepeatClickTimer->SetEnabled(false);
      throw;
    }
  }
}

void TRzControlButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (FTracking) {
    FTracking = false;
    bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
    // The released look is painted before Click, so a slow handler does not leave the button drawn
    // as pressed.
    FButtonDown = false;
    FHovered = false;
    Repaint();
    if (inside) Click();
    // FHovered was cleared above, so the control now under the cursor decides whether the button
    // turns hot again.
    if ((FFlat || ThemesActive()) && Enabled() && Parent()) {
      POINT p;
      GetCursorPos(&p);
      TControl* under = FindDragTarget(TPoint{p.x, p.y}, true);
      Perform(under == this ? CM_MOUSEENTER : CM_MOUSELEAVE);
    }
  }
  if (FRepeatClickTimer) FRepeatClickTimer->SetEnabled(false);
}

void TRzControlButton::MouseEntered() {
  FHovered = true;
  if (OnMouseEnter) OnMouseEnter(this);
  if (FFlat || ThemesActive()) Refresh();
}

void TRzControlButton::MouseLeft() {
  FHovered = false;
  if (OnMouseLeave) OnMouseLeave(this);
  if (FFlat || ThemesActive()) Refresh();
}

void TRzControlButton::WndProc(TMessage& m) {
  // Zero or this control's own address means the message concerns the button itself; other values
  // go on to the inherited handler.
  bool self = m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this));
  if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && self) {
    if (m.Msg == CM_MOUSELEAVE) MouseLeft();
    else if (!ComponentState().Contains(csDesigning)) MouseEntered();
    // The container hears of it as of any child.
    if (Parent()) Parent()->Perform(m.Msg, 0, reinterpret_cast<intptr_t>(static_cast<TControl*>(this)));
    return;
  }
  TGraphicControl::WndProc(m);
}

// Leaves r as the area inside the frame, which the arrow routines then draw in. A flat, inactive
// button gets no frame and keeps r whole.
void TRzControlButton::ClassicFrame(TRect& r) {
  TCanvas* c = Canvas();
  if (FFlat) {
    if (ActiveFace()) r = DrawStyledFrameSides(c, r, FButtonDown ? fsStatus : fsPopup);
    c->Brush()->SetColor(Color());
  } else {
    r = FButtonDown ? DrawBevelBands(c, r, clBtnShadow, clBtnShadow, 1) : DrawStyledFrameSides(c, r, fsButtonUp);
    c->Brush()->SetColor(clBtnFace);
  }
  c->FillRect(r);
}

void TRzControlButton::DrawFace(TRect& r) {
  TCanvas* c = Canvas();
  if (!ThemesActive()) {
    ClassicFrame(r);
    return;
  }
  if (FFlat && !ActiveFace()) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  } else {
    int state = FButtonDown ? 3 : ActiveFace() ? 2 : Enabled() ? 1 : 4;
    // The part is drawn larger than the button so that its outer edge falls outside: a 17 by 21
    // button uses a 20 by 25 bitmap placed at (-1, -2).
    TRect area{r.Left - 1, r.Top - 2, r.Right + 2, r.Bottom + 2};
    TBitmap offscreen;
    offscreen.SetSize(area.Width(), area.Height());
    DrawThemed(offscreen.Canvas()->Handle(), L"SCROLLBAR", 2 /* SBP_THUMBBTNHORZ */, state,
               TRect{0, 0, area.Width(), area.Height()});
    c->Draw(area.Left, area.Top, &offscreen);
  }
  InflateRect(r, -2, -2);
}

void TRzControlButton::DrawArrowFace(TRect& r) {
  // DrawDirectionArrow takes 0 for up, 1 for down, 2 for left and 3 for right, a numbering unlike
  // that of the theme parts below.
  int direction = FStyle == cbsLeft ? 2 : FStyle == cbsRight ? 3 : FStyle == cbsDown ? 1 : 0;
  TCanvas* c = Canvas();
  if (!ThemesActive()) {
    ClassicFrame(r);
    DrawDirectionArrow(c, r, 0, Enabled(), FButtonDown, direction);
    return;
  }
  if (FFlat && !ActiveFace()) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    DrawDirectionArrow(c, r, 1, Enabled(), FButtonDown, direction);
  } else {
    // Spin parts: up 1, down 2, horizontal up (points right) 3, horizontal down (points left) 4.
    int part = FStyle == cbsUp ? 1 : FStyle == cbsDown ? 2 : FStyle == cbsRight ? 3 : 4;
    int state = FButtonDown ? 3 : ActiveFace() ? 2 : !Enabled() ? 4 : 1;
    DrawThemed(c->Handle(), L"SPIN", part, state, r);
  }
  InflateRect(r, -2, -2);
}

void TRzControlButton::DrawDropDownFace(TRect& r) {
  TCanvas* c = Canvas();
  if (!ThemesActive()) {
    ClassicFrame(r);
    DrawDropArrow(c, r, 0, Enabled(), FButtonDown);
    return;
  }
  // Grows the face by one pixel a side; with the shrink at the end, a 17 by 21 button leaves 15 by
  // 19.
  InflateRect(r, 1, 1);
  if (FFlat && !ActiveFace()) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    DrawDropArrow(c, r, 1, Enabled(), FButtonDown);
  } else {
    int state = FButtonDown ? 3 : ActiveFace() ? 2 : !Enabled() ? 4 : 1;
    DrawThemed(c->Handle(), L"COMBOBOX", 1 /* CP_DROPDOWNBUTTON */, state, r);
  }
  InflateRect(r, -2, -2);
}

void TRzControlButton::PaintBitmapGlyph(TRect rect) {
  int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  // A disabled button uses the second cell if there is one: with 16 by 16 cells that is x from 16
  // to 32. With a single glyph the first cell serves both states.
  TRect cell = FNumGlyphs < 2 || Enabled() ? TRect{0, 0, w, h} : TRect{w, 0, 2 * w, h};
  TBitmap temp;
  temp.Canvas()->Brush()->SetColor(Color());
  temp.SetSize(w, h);
  // Starts from the face already painted, so it shows through wherever the glyph has the colour of
  // its bottom-left pixel.
  temp.Canvas()->CopyRect(TRect{0, 0, w, h}, Canvas(), rect);
  DrawTransparentPart(temp.Canvas(), FGlyph.get(), TRect{0, 0, w, h}, cell, FGlyph->Canvas()->Pixels(0, h - 1));
  Canvas()->Draw(rect.Left, rect.Top, &temp);
}

void TRzControlButton::Paint() {
  TRect r = ClientRect();
  switch (FStyle) {
    case cbsNone:
      DrawFace(r);
      if (!FGlyph->Empty()) {
        InflateRect(r, -1, -1);
        TPoint e = GlyphExtent();
        TRect g = CenteredBounds(r, e.X, e.Y);
        // The pressed glyph moves right by one pixel, and also down by one in the classic look.
        if (FButtonDown) OffsetRect(g, 1, ThemesActive() ? 0 : 1);
        PaintBitmapGlyph(g);
      }
      break;
    case cbsDropDown: DrawDropDownFace(r); break;
    default: DrawArrowFace(r); break;
  }
}

}  // namespace tarnel::controls
