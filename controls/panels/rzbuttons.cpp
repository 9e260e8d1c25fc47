// TRzCustomButton, TRzButton and TRzBitBtn.
#include "controls/panels/rzbuttons.h"

#include <array>
#include <cmath>

#include "controls/drawing/framedrawing.h"
#include "controls/drawing/parentbackground.h"
#include "controls/drawing/transparentdraw.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/themelibrary.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Implements push buttons in layers: a base that tracks the mouse and draws styled captions, a
// button with groups, dialog keys and its own painting, and a button with a glyph. Mouse and space
// bar set FPressedLook on the way down and call HandlePress on release, which toggles a grouped
// button and then runs Click; Enter, Escape and accelerators call Click directly. Buttons of one
// group keep in step by sending RZ_GROUPNOTIFY to the children of their parent. Paint draws the
// face first, then the caption, with TRzBitBtn adding its glyph there, and the focus frame last.
IMPLEMENT_ENUM_INFO(TRzHotTrackColorType, "htctComplement", "htctActual")
IMPLEMENT_ENUM_INFO(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                    "bkRetry", "bkIgnore", "bkAll")

namespace {
struct TKindInfo {
  const char* Caption;
  TModalResult Result;
  const char* Resource;
};
// Indexed directly by TBitBtnKind, so the rows must keep the order of the enum. A result of 0, as
// for Help and Close, sets no modal result.
constexpr std::array<TKindInfo, 11> Kinds{{{"", 0, nullptr},
                                           {"OK", 1, "RZCOMMON_OK"},
                                           {"Cancel", 2, "RZCOMMON_CANCEL"},
                                           {"&Help", 0, "RZCOMMON_HELP"},
                                           {"&Yes", 6, "RZCOMMON_YES"},
                                           {"&No", 7, "RZCOMMON_NO"},
                                           {"&Close", 0, "RZCOMMON_CLOSE"},
                                           {"Abort", 3, "RZCOMMON_ABORT"},
                                           {"&Retry", 4, "RZCOMMON_RETRY"},
                                           {"&Ignore", 5, "RZCOMMON_IGNORE"},
                                           {"&All", 8, "RZCOMMON_ALL"}}};
// Stock bitmaps, loaded by KindGlyph on first use and kept until FreeKindGlyphs.
std::array<std::unique_ptr<TBitmap>, 11> GKindGlyphs;

unsigned AlignmentFlag(TAlignment a) {
  return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

// LineTo leaves out the end point, as GDI does, so callers pass the coordinate one past the last
// pixel.
void Line(TCanvas* c, TColor color, int x1, int y1, int x2, int y2) {
  c->Pen()->SetColor(color);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// A rectangle outline without its corner pixels.
void OutlineNoCorners(TCanvas* c, const TRect& r, TColor color) {
  // For a rectangle of (0, 0, 10, 10) this covers the pixels 1 to 8 of column 0. The other sides
  // stop short in the same way, which leaves the four corners free.
  Line(c, color, r.Left, r.Top + 1, r.Left, r.Bottom - 1);
  Line(c, color, r.Left + 1, r.Top, r.Right - 1, r.Top);
  Line(c, color, r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  Line(c, color, r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
}
} // namespace

std::string BitBtnCaption(TBitBtnKind kind) { return Kinds[kind].Caption; }
TModalResult BitBtnModalResult(TBitBtnKind kind) { return Kinds[kind].Result; }

// The bitmap stays owned by the cache: callers must not delete it or keep the pointer beyond
// FreeKindGlyphs. bkCustom has no stock glyph and gives nullptr.
TBitmap* KindGlyph(TBitBtnKind kind) {
  if (kind == bkCustom) return nullptr;
  auto& slot = GKindGlyphs[kind];
  if (!slot) {
    slot = std::make_unique<TBitmap>();
    slot->LoadFromResourceName(nullptr, Kinds[kind].Resource);
  }
  return slot.get();
}

// The slots are emptied but stay usable; a later KindGlyph loads the bitmap again.
void FreeKindGlyphs() {
  for (auto& g : GKindGlyphs) g.reset();
}

// --- TRzCustomButton ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TRzCustomButton)

TRzCustomButton::TRzCustomButton(TComponent* owner) : TCustomControl(owner) {
  // csCaptureMouse keeps mouse messages coming while the button is held, which MouseMove and
  // MouseUp need to notice a pointer outside the button.
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable, csReflector};
  SetBounds(0, 0, 115, 17);
  SetTabStop(true);
}

TRzCustomButton::~TRzCustomButton() = default;

bool TRzCustomButton::Themed() const { return FThemeAware && ThemesActive(); }

// Only records the state; WndProc, which calls this, decides whether a repaint is needed.
void TRzCustomButton::MouseEntered() {
  FHovered = true;
}

void TRzCustomButton::MouseLeft() { FHovered = false; }

void TRzCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled() || !HandleAllocated()) return;
  ::SetFocus(Handle());
  if (GetFocus() != Handle()) return;  // a button that cannot take the focus is not pressed
  FPressedLook = true;
  InvalidateFace();
  // Set only after the focus was gained. MouseMove and MouseUp do nothing without it, so a press
  // that began elsewhere cannot click this button.
  FTracking = true;
}

void TRzCustomButton::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!FTracking) return;
  bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
  // Repaints only when the pointer crosses the edge, not on each move.
  if (inside != FPressedLook) {
    FPressedLook = inside;
    InvalidateFace();
  }
}

void TRzCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (!FTracking) return;
  // Both flags are cleared before HandlePress, since a click handler may open a dialog and run its
  // own message loop; the button must not still count as pressed then. A release outside the
  // button ends the press without a click.
  FTracking = false;
  FPressedLook = false;
  if (x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight()) HandlePress();
  InvalidateFace();
}

// Draws the caption in one or more offset passes, with the text colour last so that it lies over
// its shadow or highlight. The rectangle is moved by hand for vertical alignment, because DrawText
// centres vertically only for single-line text and captions may wrap.
void TRzCustomButton::DrawStyledCaption(TCanvas* canvas, TRect rect, unsigned flags) {
  std::string caption = Caption();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetName("System");
  canvas->Font()->Assign(Font());
  TRect measure = rect;
  // With DT_CALCRECT nothing is drawn; the call only returns the height of the wrapped text.
  int h = canvas->DrawText(caption, measure, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
  TRect t = rect;
  if (FAlignmentVertical == avCenter) {
    // With a rectangle from 5 to 20 and a text height of 13, Top becomes (5 + 20 - 13) / 2 = 6 and
    // Bottom 19.
    t.Top = (rect.Top + rect.Bottom - h) / 2;
    t.Bottom = t.Top + h;
  } else if (FAlignmentVertical == avBottom) {
    t.Top = rect.Bottom - h - 1;
  }
  if (UseRightToLeftReading()) flags |= DT_RTLREADING | DT_RIGHT;
  auto pass = [&](TColor color, int dx, int dy) {
    TRect r = t;
    OffsetRect(r, dx, dy);
    canvas->Font()->SetColor(color);
    canvas->DrawText(caption, r, flags);
  };
  if (Enabled()) {
    if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
      bool raised = FTextStyle == tsRaised;
      // Raised text has the highlight at the upper left and the shadow at the lower right;
      // recessed text swaps them. With FLightTextStyle only the copy in the highlight colour
      // remains in both cases.
      TColor ul = raised ? FTextHighlightColor : FTextShadowColor;
      TColor lr = raised ? FTextShadowColor : FTextHighlightColor;
      if (!(FLightTextStyle && raised)) pass(lr, 1, 1);
      if (!(FLightTextStyle && !raised)) pass(ul, -1, -1);
    } else if (FTextStyle == tsShadow) {
      if (flags & DT_RIGHT) pass(FTextShadowColor, 0, FTextShadowDepth);
      else pass(FTextShadowColor, FTextShadowDepth, FTextShadowDepth);
    }
    // Right-aligned text moves left by the shadow depth whatever the style, while its shadow stays
    // at the right edge. With a depth of 2 the shadow is at (0, 2) and the text at (-2, 0).
    pass(Font()->Color(), (flags & DT_RIGHT) ? -FTextShadowDepth : 0, 0);
  } else {
    // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
    // colour on top.
    pass(clBtnHighlight, 1, 1);
    pass(clBtnShadow, 0, 0);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

// The first switch acts before the inherited handling and the second after it, because the
// repaints for focus and caption must see the state that the inherited code has set.
void TRzCustomButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      // Only an LParam of 0 or this control counts, so a message that names another control does
      // not change the hover state.
      if ((m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this))) &&
          !ComponentState().Contains(csDesigning)) {
        MouseEntered();
        // Without hot tracking or themes the face looks the same under the pointer, so no repaint
        // is needed.
        if (FHotTrack || Themed()) {
          TRect r = HotTrackArea();
          if (HandleAllocated()) InvalidateRect(Handle(), reinterpret_cast<const RECT*>(&r), FALSE);
        }
      }
      break;
    case CM_MOUSELEAVE:
      if (m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this))) {
        MouseLeft();
        if (FHotTrack || Themed()) {
          TRect r = HotTrackArea();
          if (HandleAllocated()) InvalidateRect(Handle(), reinterpret_cast<const RECT*>(&r), FALSE);
        }
      }
      break;
    case WM_ERASEBKGND:
      // The parent's background replaces the normal erase. Returning here keeps the inherited code
      // from filling over it.
      if (FParentShowsThrough) {
        PaintParentBackground(this, reinterpret_cast<HDC>(m.WParam), true);
        m.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      // The inherited handling is not reached for this message, so the window's enabled state is
      // set here. In the designer the window is left enabled.
      if (HandleAllocated() && !ComponentState().Contains(csDesigning)) EnableWindow(Handle(), Enabled());
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::WndProc(m);
  switch (m.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: RepaintFace(); break;
    case CM_TEXTCHANGED: Repaint(); break;
    default: break;
  }
}

// --- TRzButton ---------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRzButton) {
  using B = TRzButton;
  p.Property("About", &B::About, &B::SetAbout).Stored(false);
  p.Property("Caption", &B::Caption, &B::SetCaption).Stored(&B::IsCaptionStored);
  p.Property("Alignment", &B::Alignment, &B::SetAlignment).Default(taCenter);
  p.Property("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(false);
  p.Property("Cancel", &B::Cancel, &B::SetCancel).Default(false);
  p.Property("Default", &B::Default, &B::SetDefault).Default(false);
  p.Property("DropDownOnEnter", &B::DropDownOnEnter, &B::SetDropDownOnEnter).Default(true);
  // Keep this ahead of Down: SetDown turns true into false while GroupIndex is 0, so a pressed
  // state can only be restored once the group is known.
  p.Property("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  p.Property("Down", &B::Down, &B::SetDown).Default(false);
  p.Property("ModalResult", &B::ModalResult, &B::SetModalResult).Default(0);
  p.Property("ShowDownPattern", &B::ShowDownPattern, &B::SetShowDownPattern).Default(true);
  p.Property("ShowFocusRect", &B::ShowFocusRect, &B::SetShowFocusRect).Default(true);
  p.Property("AlignmentVertical", &B::AlignmentVertical, &B::SetAlignmentVertical).Default(avCenter);
  p.Property("HighlightColor", &B::HighlightColor, &B::SetHighlightColor).Default(clHighlight).Idents(ColorIdentifiers());
  p.Property("HotTrack", &B::HotTrack, &B::SetHotTrack).Default(false);
  p.Property("HotTrackColor", &B::HotTrackColor, &B::SetHotTrackColor).Default(clHighlight).Idents(ColorIdentifiers());
  p.Property("HotTrackColorType", &B::HotTrackColorType, &B::SetHotTrackColorType).Default(htctComplement);
  p.Property("LightTextStyle", &B::LightTextStyle, &B::SetLightTextStyle).Default(false);
  p.Property("TextHighlightColor", &B::TextHighlightColor, &B::SetTextHighlightColor)
      .Default(clBtnHighlight)
      .Idents(ColorIdentifiers());
  p.Property("TextShadowColor", &B::TextShadowColor, &B::SetTextShadowColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers());
  p.Property("TextShadowDepth", &B::TextShadowDepth, &B::SetTextShadowDepth).Default(2);
  p.Property("TextStyle", &B::TextStyle, &B::SetTextStyle).Default(tsNormal);
  p.Property("ThemeAware", &B::ThemeAware, &B::SetThemeAware).Default(true);
  p.Redeclare("Color").Default(clBtnFace);
  p.Redeclare("Height").Default(25);
  p.Redeclare("Width").Default(75);
  p.Redeclare("TabStop").Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Message<&B::CMDialogKey>(CM_DIALOGKEY);
  p.Message<&B::CMDialogChar>(CM_DIALOGCHAR);
  p.Message<&B::CMFocusChanged>(CM_FOCUSCHANGED);
  p.Message<&B::RZGroupNotify>(RZ_GROUPNOTIFY);
}

TRzButton::TRzButton(TComponent* owner) : TRzCustomButton(owner) {
  SetBounds(0, 0, 75, 25);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TRzButton::~TRzButton() = default;

void TRzButton::DefineProperties(TFiler& filer) {
  TRzCustomButton::DefineProperties(filer);
  // FrameFlat is accepted when reading and goes into HotTrack; with no writer it is not saved.
  filer.DefineProperty("FrameFlat", [this](TReader& r) { SetHotTrack(r.ReadBoolean()); }, nullptr, false);
}

void TRzButton::SetHotTrack(bool value) {
  TRzCustomButton::SetHotTrack(value);
  // The hot-track face leaves its outermost corner pixels unpainted, so the parent has to show
  // there.
  SetParentShowsThrough(value);
  Invalidate();
}

void TRzButton::SetDefault(bool value) {
  FDefault = value;
  if (!HandleAllocated()) return;
  // Repeats the form's focus notice with the current active control, so that the buttons work out
  // afresh in CMFocusChanged which of them shows as default. Before the handle exists this is
  // skipped, and CreateWnd takes over FDefault.
  if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_FOCUSCHANGED, 0, ObjectParam(form->ActiveControl()));
}

void TRzButton::CreateWnd() {
  TRzCustomButton::CreateWnd();
  FShowsDefault = FDefault;
}

// Outside a group a button cannot stay down. In a group without AllowAllUp the pressed button
// cannot be raised through this setter either; it goes up when another member goes down, and
// RZGroupNotify writes the field directly for that.
void TRzButton::SetDown(bool value) {
  if (FGroupIndex == 0) value = false;
  if (value == FDown) return;
  if (FDown && !FAllowAllUp && FGroupIndex != 0) return;
  FDown = value;
  Invalidate();
  if (value) NotifyGroup();
}

void TRzButton::SetGroupIndex(int value) {
  if (value == FGroupIndex) return;
  FGroupIndex = value;
  // Joining a group applies this button's state to it: if it is down, the pressed member is
  // raised, and the others take over its AllowAllUp.
  NotifyGroup();
}

void TRzButton::SetAllowAllUp(bool value) {
  if (value == FAllowAllUp) return;
  FAllowAllUp = value;
  NotifyGroup();
}

void TRzButton::NotifyGroup() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m{RZ_GROUPNOTIFY, static_cast<uintptr_t>(FGroupIndex), ObjectParam(this), 0};
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    // Each child gets a fresh copy, so changes made by one handler do not reach the next. The
    // sender is among the children and ignores its own notice.
    TMessage copy = m;
    Parent()->Controls(i)->Dispatch(copy);
  }
}

// If A is down and B is pressed, B sets its own FDown and notifies, and A finds both down and
// raises itself. The fields are written without the setters, which would notify again and could
// send messages back and forth without end.
void TRzButton::RZGroupNotify(TMessage& m) {
  auto* sender = MessageObject<TRzButton>(m);
  if (static_cast<int>(m.WParam) != FGroupIndex || sender == this) return;
  if (sender->Down() && FDown) {
    FDown = false;
    Invalidate();
  }
  FAllowAllUp = sender->AllowAllUp();
}

void TRzButton::HandlePress() {
  // The toggle comes before Click, so a click handler already sees the new Down state.
  if (FGroupIndex != 0) SetDown(!FDown);
  else InvalidateFace();
  // While this is set, Paint keeps the default frame around an ungrouped classic button, even if
  // the handler moves the focus away. The catch block clears it before passing an exception on, so
  // the frame does not stick.
  FClickRunning = true;
  try {
    Click();
  } catch (...) {
    FClickRunning = false;
    throw;
  }
  FClickRunning = false;
}

void TRzButton::Click() {
  // Set before the inherited Click, so that a click handler can still change the result, for
  // example back to 0 to keep a dialog open.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TRzCustomButton::Click();
}

void TRzButton::KeyDown(uint16_t& key, TShiftState shift) {
  // Alt+Space is left alone, since it opens the window's system menu.
  if (key == VK_SPACE && !shift.Contains(ssAlt)) {
    FKeyPressed = true;
    FPressedLook = true;
    InvalidateFace();
  }
  TRzCustomButton::KeyDown(key, shift);
}

void TRzButton::KeyUp(uint16_t& key, TShiftState shift) {
  if (key == VK_SPACE) {
    FPressedLook = false;
    // The click needs a key press that began on this button; a space released after the focus
    // arrived from elsewhere does nothing.
    if (FKeyPressed) {
      FKeyPressed = false;
      HandlePress();
    }
    InvalidateFace();
  }
  TRzCustomButton::KeyUp(key, shift);
}

// Enter goes to the button that currently shows as default, Escape to one with Cancel set, both
// only without modifier keys. Click is called without HandlePress, so a grouped button does not
// toggle. A result of 1 marks the key as handled.
void TRzButton::CMDialogKey(TMessage& m) {
  bool hit = (m.WParam == VK_RETURN && FShowsDefault) || (m.WParam == VK_ESCAPE && FCancel);
  if (hit && KeyDataToShiftState(m.LParam).Empty() && CanFocus()) {
    Click();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TRzCustomButton::StaticClass(), m);
}

void TRzButton::CMDialogChar(TMessage& m) {
  if (IsAccel(static_cast<unsigned>(m.WParam), Caption()) && CanFocus()) {
    Click();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TRzCustomButton::StaticClass(), m);
}

void TRzButton::CMFocusChanged(TMessage& m) {
  TObject* sender = MessageObject<TObject>(m);
  // A focused button takes the default look from the others; when the focus is on another kind of
  // control it returns to the one with Default set. With OK as default, focusing Cancel makes
  // Enter press Cancel, and moving on to an edit field gives Enter back to OK.
  bool shows = dynamic_cast<TRzButton*>(sender) || dynamic_cast<IButtonControl*>(sender) ? sender == this : FDefault;
  if (shows != FShowsDefault) {
    FShowsDefault = shows;
    if (HandleAllocated()) Repaint();
  }
  DispatchFrom(&TRzCustomButton::StaticClass(), m);
}

// Five pixels inside the client area, so 75 x 25 gives (5, 5, 70, 20). Only the classic look moves
// the caption by one pixel when pressed.
TRect TRzButton::CaptionArea() {
  TRect r = ClientRect();
  InflateRect(r, -5, -5);
  if (!HotTrack() && !Themed() && ((FGroupIndex != 0 && FDown) || FPressedLook)) OffsetRect(r, 1, 1);
  return r;
}

void TRzButton::DrawCaption() {
  DrawStyledCaption(Canvas(), CaptionArea(), AlignmentFlag(FAlignment) | DT_WORDBREAK | DT_EXPANDTABS);
}

void TRzButton::BuildDownPattern(TBitmap* bitmap) {
  bitmap->SetSize(8, 8);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect{0, 0, 8, 8});
  // A silver face would hide silver dots, so it gets gray ones.
  TColor dot = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x % 2) == (y % 2)) c->SetPixels(x, y, dot);
}

// Draws two nested one-pixel bands, the inner one softer, and fills what remains. `r` comes back
// as that inner rectangle.
void TRzButton::DrawBevelPair(TRect& r, TColor a, TColor b) {
  TCanvas* c = Canvas();
  r = DrawBevelBands(c, r, a, DarkenColor(b, 30), 1);
  r = DrawBevelBands(c, r, DarkenColor(a, 10), LightenColor(DarkenColor(b, 30), 10), 1);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
}

void TRzButton::Paint() {
  TCanvas* c = Canvas();
  bool pressed = FDown || FPressedLook;
  TRect r = ClientRect();
  TRect focus = ClientRect();
  InflateRect(focus, HotTrack() || Themed() ? -3 : -4, HotTrack() || Themed() ? -3 : -4);
  if (FGroupIndex != 0 && pressed) OffsetRect(focus, 1, 1);
  // Grouped buttons act as toggles and do not get the default or focus emphasis.
  bool emphasised = FGroupIndex == 0 && (FShowsDefault || Focused());
  if (Themed()) {
    // The order sets the priority: disabled wins over pressed, pressed over hovered, and hovered
    // over the default look.
    int state = !Enabled() ? 4 : pressed ? 3 : FHovered ? 2 : emphasised ? 5 : 1;
    const TThemeLibrary& lib = Service<TThemeLibraryService>().Entries();
    // The theme functions are looked up at run time and may be null, so each is tested before it
    // is called.
    if (lib.OpenThemeData && lib.DrawThemeBackground) {
      HTHEME theme = lib.OpenThemeData(HandleAllocated() ? Handle() : nullptr, L"BUTTON");
      if (theme) {
        // Themed buttons have rounded, partly transparent corners; the parent is drawn first so
        // that it shows through them.
        if (lib.IsThemeBackgroundPartiallyTransparent && lib.IsThemeBackgroundPartiallyTransparent(theme, 1, state) &&
            lib.DrawThemeParentBackground && HandleAllocated())
          lib.DrawThemeParentBackground(Handle(), c->Handle(), &r);
        lib.DrawThemeBackground(theme, c->Handle(), 1 /* BP_PUSHBUTTON */, state, &r, nullptr);
        if (lib.CloseThemeData) lib.CloseThemeData(theme);
      }
    }
  } else if (HotTrack() && Enabled()) {
    // The enabled hot-track face is built from outside to inside: a rim darker at the top left and
    // lighter at the bottom right, an outline without corners, and then the face for the current
    // state. `r` shrinks by one pixel at each step.
    int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    TColor dark = DarkenColor(clBtnFace, 20), light = LightenColor(clBtnFace, 20);
    Line(c, dark, L, T + 2, L, B - 2);
    Line(c, dark, L + 2, T, R - 2, T);
    Line(c, light, R - 1, T + 2, R - 1, B - 2);
    Line(c, light, L + 2, B - 1, R - 2, B - 1);
    c->SetPixels(L + 1, T + 1, dark);
    c->SetPixels(R - 2, T + 1, dark);
    c->SetPixels(L + 1, B - 2, dark);
    c->SetPixels(R - 2, B - 2, light);
    InflateRect(r, -1, -1);
    OutlineNoCorners(c, r, Color() == clBtnFace ? ColorToRGB(cl3DDkShadow) : DarkenColor(Color(), 150));
    InflateRect(r, -1, -1);
    TRect inner = r;
    if (pressed) {
      c->Brush()->SetColor(DarkenColor(Color(), 10));
      c->FillRect(inner);
    } else if (FHovered) {
      uint8_t h = HueOfColor(HotTrackColor());
      TColor a, b;
      if (HotTrackColorType() == htctComplement) {
        // Moves the hue half way round a scale of 240, staying within its range: 100 becomes 220,
        // and 200 becomes 80.
        a = b = HueSatLumToColor(static_cast<uint8_t>(h < 120 ? h + 120 : h - 120), 220, 180);
      } else {
        a = LightenColor(HotTrackColor(), 30);
        b = HotTrackColor();
      }
      DrawBevelPair(inner, a, b);
    } else if (emphasised && !FPressedLook) {
      TColor a = HueSatLumToColor(HueOfColor(HighlightColor()), 220, 220);
      DrawBevelPair(inner, a, a);
    } else {
      // The resting face: three lines fading from light at the top, darker lines along the right
      // and bottom, and the plain colour in the space they leave.
      int l = inner.Left, t = inner.Top, rr = inner.Right, b = inner.Bottom;
      Line(c, LightenColor(Color(), 20), l, t, rr, t);
      Line(c, LightenColor(Color(), 15), l, t + 1, rr, t + 1);
      Line(c, LightenColor(Color(), 10), l, t + 2, rr, t + 2);
      c->Pen()->SetColor(DarkenColor(Color(), 10));
      c->Polyline({{l, b - 3}, {rr - 2, b - 3}, {rr - 2, t + 2}});
      c->Pen()->SetColor(DarkenColor(Color(), 20));
      c->Polyline({{l, b - 2}, {rr - 1, b - 2}, {rr - 1, t + 2}});
      Line(c, DarkenColor(Color(), 30), l, b - 1, rr, b - 1);
      c->Brush()->SetColor(Color());
      c->FillRect(TRect{l, t + 3, rr - 2, b - 3});
    }
  } else if (HotTrack()) {
    // Disabled with hot tracking: a softer outline and a flat fill, with no reaction to the
    // pointer.
    InflateRect(r, -1, -1);
    OutlineNoCorners(c, r, Color() == clBtnFace ? LightenColor(clBtnShadow, 30) : DarkenColor(Color(), 80));
    InflateRect(r, -1, -1);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  } else {
    // The default frame takes one pixel from `r`, so the button frame below is drawn inside it. It
    // disappears while the button is held down and returns during the click.
    if (FGroupIndex == 0 && ((emphasised && !FPressedLook) || FClickRunning))
      r = DrawRectSides(c, r, clWindowFrame, clWindowFrame);
    if (Color() == clBtnFace) {
      r = FGroupIndex == 0 ? DrawButtonFrameSides(c, r, FPressedLook)
                           : DrawStyledFrameSides(c, r, pressed ? fsLowered : fsButtonUp);
    } else if (FGroupIndex == 0) {
      r = DrawTintedButtonFrameSides(c, r, Color(), FPressedLook);
    } else {
      r = pressed ? DrawTintedFrameSides(c, r, Color(), fsLowered) : DrawTintedButtonFrameSides(c, r, Color(), false);
    }
  }
  if (FGroupIndex != 0 && FDown && FShowDownPattern) {
    TBitmap pattern;
    BuildDownPattern(&pattern);
    c->Brush()->SetBitmap(&pattern);
    c->FillRect(r);
    // The brush gives up the bitmap before `pattern` is destroyed at the end of this block.
    c->Brush()->SetBitmap(nullptr);
  }
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  DrawCaption();
  if (Focused() && FShowFocusRect) DrawDottedFocusFrame(c, focus);
}

// --- TRzBitBtn -------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRzBitBtn) {
  using B = TRzBitBtn;
  p.Property("Caption", &B::Caption, &B::SetCaption).Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->IsCaptionStoredForKind(); }));
  // A stock kind sets these values again from Kind, so they are stored only for a custom button.
  // The test calls Kind first, directly or through the caption check, and so notices changed
  // values.
  p.Property("Cancel", &B::Cancel, &B::SetCancel).Default(false).Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->IsCustom(); }));
  p.Property("Default", &B::Default, &B::SetDefault).Default(false).Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->IsCustom(); }));
  p.Property("ModalResult", &B::ModalResult, &B::SetModalResult).Default(0).Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->IsCustom(); }));
  p.Property("Glyph", &B::Glyph, &B::SetGlyph).Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->IsCustom(); }));
  p.Property("Kind", &B::Kind, &B::SetKind).Default(bkCustom);
  p.Property("Layout", &B::Layout, &B::SetLayout).Default(blGlyphLeft);
  p.Property("Margin", &B::Margin, &B::SetMargin).Default(2);
  // Listed after Glyph, because a new glyph sets its own count in GlyphChanged and an explicit
  // value has to come later to win.
  p.Property("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1).Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<B*>(o)->IsCustom(); }));
  p.Property("Spacing", &B::Spacing, &B::SetSpacing).Default(4);
  p.Property("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1);
  p.Property("DisabledIndex", &B::DisabledIndex, &B::SetDisabledIndex).Default(-1);
  p.Property("Images", &B::Images, &B::SetImages);
}

TRzBitBtn::TRzBitBtn(TComponent* owner)
    : TRzButton(owner), FGlyph(std::make_unique<TBitmap>()), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
  FImageChangeLink->OnChange = [this](TObject* sender) {
    if (sender == FImages) Update();
  };
}

TRzBitBtn::~TRzBitBtn() {
  // The image list is not owned and may live longer than the button, so it must drop the link
  // before the link is freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
}

// Takes a bitmap whose width is a multiple of its height for a row of square cells: 32 x 16 gives
// 2. Five or more cells, as in 80 x 16, count as a single wide glyph, and other proportions leave
// the number as it is.
void TRzBitBtn::GlyphChanged() {
  int w = FGlyph->Width(), h = FGlyph->Height();
  if (h > 0 && w > 0 && w % h == 0) FNumGlyphs = w / h < 5 ? w / h : 1;
  Invalidate();
}

void TRzBitBtn::SetGlyph(TBitmap* value) {
  FGlyph->Assign(value);
  // Marks the glyph as the user's own, after which Kind reports bkCustom.
  FGlyphSetByHand = true;
}

// More than a getter: a stock kind whose Default, Cancel, ModalResult or glyph no longer fits is
// turned into bkCustom for good. An OK button whose ModalResult is set to 2 becomes custom at the
// next call. The caption is not compared, so it can be translated freely.
TBitBtnKind TRzBitBtn::Kind() {
  if (FKind == bkCustom) return bkCustom;
  bool matches = Default() == (FKind == bkOK || FKind == bkYes) && Cancel() == (FKind == bkCancel || FKind == bkNo) &&
                 ModalResult() == Kinds[FKind].Result && !FGlyphSetByHand;
  if (!matches) FKind = bkCustom;
  return FKind;
}

// Changing to bkCustom keeps all current properties; a stock kind overwrites them. FKind is
// written last, when the values that Kind compares are in place.
void TRzBitBtn::SetKind(TBitBtnKind value) {
  if (value == FKind) return;
  if (value == bkCustom) {
    FKind = bkCustom;
    Invalidate();
    return;
  }
  SetDefault(value == bkOK || value == bkYes);
  SetCancel(value == bkCancel || value == bkNo);
  // While loading, a caption that has already been read is kept.
  if (!(ComponentState().Contains(csLoading) && !Caption().empty())) SetCaption(Kinds[value].Caption);
  SetModalResult(Kinds[value].Result);
  if (TBitmap* stock = KindGlyph(value)) FGlyph->Assign(stock);
  // Set after Assign, whose change event lets GlyphChanged work out a count of its own. Stock
  // glyphs have a normal and a disabled cell.
  FNumGlyphs = 2;
  FGlyphSetByHand = false;
  FKind = value;
  Invalidate();
}

bool TRzBitBtn::IsCaptionStoredForKind() {
  Kind();  // a stock kind that no longer matches turns custom first
  return Caption() != Kinds[FKind].Caption;
}

void TRzBitBtn::SetMargin(int value) {
  // A margin of -1 selects the layout without a margin in CaptionArea and GlyphArea; lower values
  // are refused.
  if (value < -1 || value == FMargin) return;
  FMargin = value;
  Invalidate();
}

void TRzBitBtn::SetNumGlyphs(int value) {
  value = std::clamp(value, 1, 4);
  SetAndInvalidate(FNumGlyphs, value);
}

void TRzBitBtn::SetImages(TCustomImageList* value) {
  // The old list drops the link before the new one gets it, so that only the current list reports
  // changes. FreeNotification makes the new list announce its destruction, on which Notification
  // clears the pointer; the destructor would otherwise reach into a freed list.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = value;
  if (value) {
    value->RegisterChanges(FImageChangeLink.get());
    value->FreeNotification(this);
  }
  Invalidate();
}

void TRzBitBtn::Notification(TComponent* component, TOperation operation) {
  TRzButton::Notification(component, operation);
  if (operation == opRemove && component == FImages) FImages = nullptr;
}

void TRzBitBtn::ActionChange(TObject* sender, bool checkDefaults) {
  TRzButton::ActionChange(sender, checkDefaults);
  if (auto* action = dynamic_cast<TCustomAction*>(sender))
    if (!checkDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
}

void TRzBitBtn::ChangeScale(int m, int d) {
  TRzButton::ChangeScale(m, d);
  FMargin = MulDiv(FMargin, m, d);
  FSpacing = MulDiv(FSpacing, m, d);
}

// The size of one image: from the image list when an index is set, otherwise one cell of the
// strip, so 64 x 16 with four glyphs gives 16 x 16.
TPoint TRzBitBtn::GlyphExtent() {
  if (FImages && FImageIndex != -1) return {FImages->Width(), FImages->Height()};
  return {FNumGlyphs > 0 ? FGlyph->Width() / FNumGlyphs : 0, FGlyph->Height()};
}

int TRzBitBtn::CaptionHeight() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  TRect r = TRzButton::CaptionArea();
  // Measures only: vertical centring is taken out and DT_CALCRECT added, so nothing is drawn.
  return c->DrawText(Caption(), r, (1109u & ~static_cast<unsigned>(DT_VCENTER)) | DT_CALCRECT);
}

// Narrows the base area by the room for the glyph. On a 75 x 25 button with a 16 x 16 glyph at the
// left, margin 2 and spacing 4, Left goes from 5 to 5 + 2 + 16 + 4 = 27. It must agree with
// GlyphArea, which places the image by the same margin and layout.
TRect TRzBitBtn::CaptionArea() {
  TRect r = TRzButton::CaptionArea();
  bool hasImage = (FImages && FImageIndex != -1) || !FGlyph->Empty();
  if (!hasImage) return r;
  TPoint g = GlyphExtent();
  if (FMargin >= 0) {
    switch (FLayout) {
      case blGlyphLeft: r.Left += FMargin + g.X + FSpacing; break;
      case blGlyphRight: r.Right -= FMargin + g.X + FSpacing; break;
      case blGlyphTop: r.Top += FMargin + g.Y + FSpacing; break;
      case blGlyphBottom: r.Bottom -= FMargin + g.Y + FSpacing; break;
    }
  } else {
    int th = CaptionHeight();
    // Half of the height left over by glyph, text and spacing: with a height of 60, a glyph of 16,
    // text of 13 and spacing of 4 this is 13.
    int half = (Height() - g.Y - th - FSpacing) / 2;
    switch (FLayout) {
      case blGlyphLeft: r.Left += g.X + FSpacing - 1; break;
      case blGlyphRight: r.Right -= g.X + FSpacing - 1; break;
      case blGlyphTop:
        r.Top += half + g.Y;
        r.Bottom = r.Top + th;
        break;
      case blGlyphBottom:
        r.Top += half;
        r.Bottom = r.Top + th;
        break;
    }
  }
  return r;
}

TRect TRzBitBtn::GlyphArea() {
  TRect r = TRzButton::CaptionArea();
  // Takes back the shift of a pressed classic button, so that the position is worked out at rest;
  // the end of the method applies the shift again. In total a pressed glyph moves by (1, 1) in the
  // classic look, by (1, 0) when themed, and stays put with unthemed hot tracking.
  if (FPressedLook) OffsetRect(r, -1, Themed() ? 0 : -1);
  TPoint g = GlyphExtent();
  if (FMargin >= 0) {
    switch (FLayout) {
      case blGlyphLeft: r.Left += FMargin; break;
      case blGlyphRight: r.Left = r.Right - FMargin - g.X; break;
      case blGlyphTop: r.Top += FMargin; break;
      case blGlyphBottom: r.Top = r.Bottom - FMargin - g.Y; break;
    }
  } else {
    int th = CaptionHeight();
    int half = (Height() - g.Y - th - FSpacing) / 2;
    switch (FLayout) {
      case blGlyphLeft: break;
      case blGlyphRight: r.Left = r.Right - g.X; break;
      case blGlyphTop: r.Top = half; break;
      case blGlyphBottom: r.Top += th + half; break;
    }
  }
  // Centres the glyph across the other axis, rounding up: in a height of 15 a glyph of 9 starts
  // (15 - 9 + 1) / 2 = 3 pixels down.
  if (FLayout == blGlyphLeft || FLayout == blGlyphRight) r.Top += (r.Bottom - r.Top - g.Y + 1) / 2;
  else r.Left += (r.Right - r.Left - g.X + 1) / 2;
  r.Right = r.Left + g.X;
  r.Bottom = r.Top + g.Y;
  if (FPressedLook) OffsetRect(r, Themed() ? 2 : 1, Themed() ? 0 : 1);
  return r;
}

void TRzBitBtn::DrawCaption() {
  TRzButton::DrawCaption();
  TRect area = GlyphArea();
  // A stock kind uses its bitmap even if an image list is set; the list serves only custom buttons
  // with an index.
  if (Kind() != bkCustom || !FImages || FImageIndex == -1) {
    if (!FGlyph->Empty()) PaintBitmapGlyph(area);
  } else {
    PaintListGlyph(area);
  }
}

void TRzBitBtn::PaintBitmapGlyph(TRect rect) {
  int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  // A disabled button takes the second cell, if there is one; otherwise the first cell serves both
  // states.
  TRect cell = FNumGlyphs < 2 || Enabled() ? TRect{0, 0, w, h} : TRect{w, 0, 2 * w, h};
  TBitmap temp;
  temp.Canvas()->Brush()->SetColor(Color());
  temp.SetSize(w, h);
  // The face already on the canvas is copied first, so that it shows through the transparent
  // pixels. Drawing then happens off screen and lands in one step.
  temp.Canvas()->CopyRect(TRect{0, 0, w, h}, Canvas(), rect);
  // The pixel at the bottom left of the strip gives the transparent colour for all its cells.
  TColor transparent = FGlyph->Canvas()->Pixels(0, h - 1);
  DrawTransparentPart(temp.Canvas(), FGlyph.get(), TRect{0, 0, w, h}, cell, transparent);
  Canvas()->Draw(rect.Left, rect.Top, &temp);
}

void TRzBitBtn::PaintListGlyph(TRect rect) {
  if (!FImages) return;
  // Without a DisabledIndex the list draws the normal image and is told whether the button is
  // enabled. With one, the separate image already shows the disabled state and is drawn as
  // enabled.
  if (FDisabledIndex == -1) {
    if (FImageIndex != -1) FImages->Draw(Canvas(), rect.Left, rect.Top, FImageIndex, Enabled());
  } else if (Enabled()) {
    if (FImageIndex != -1) FImages->Draw(Canvas(), rect.Left, rect.Top, FImageIndex, true);
  } else {
    FImages->Draw(Canvas(), rect.Left, rect.Top, FDisabledIndex, true);
  }
}

}  // namespace tarnel::controls
