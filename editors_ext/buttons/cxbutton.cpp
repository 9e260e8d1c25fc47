// TcxButtonColors and the painted push button.
#include "editors_ext/buttons/cxbutton.h"

#include "platform/rtl/exceptions.h"

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/painters/themedpainter.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/actions.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Makes a push button that either leaves painting to the system or draws itself through a
// look-and-feel painter, and that can drop a menu. IsSystemPainted makes that choice from kind,
// look, glyph and UseSystemPaint, and CreateParams turns it into the window style, which is why a
// new kind or look recreates the window. Own painting arrives as CN_DRAWITEM, whose handler sets
// the press and focus flags and calls DrawButton. The menu opens and closes through posted
// messages, with FDropDownPending and FMenuVisible tracking the stages between.
IMPLEMENT_ENUM_INFO(TcxButtonKind, "cxbkStandard", "cxbkDropDown", "cxbkDropDownButton")

namespace {

// The two flags are independent: DT_RIGHT also makes CalcButtonLayout swap a left and a right
// glyph, while DT_RTLREADING concerns the text alone.
unsigned BiDiTextFlags(const TControl* control) {
  unsigned flags = 0;
  if (control->UseRightToLeftAlignment()) flags |= DT_RIGHT;
  if (control->UseRightToLeftReading()) flags |= DT_RTLREADING;
  return flags;
}

} // namespace

// --- TcxButtonColors --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxButtonColors) {
  p.Property("Default", &TcxButtonColors::Default, &TcxButtonColors::SetDefault)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<TcxButtonColors*>(o)->IsColorStored(cxbsDefault); }));
  p.Property("Normal", &TcxButtonColors::Normal, &TcxButtonColors::SetNormal)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<TcxButtonColors*>(o)->IsColorStored(cxbsNormal); }));
  p.Property("Hot", &TcxButtonColors::Hot, &TcxButtonColors::SetHot)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<TcxButtonColors*>(o)->IsColorStored(cxbsHot); }));
  p.Property("Pressed", &TcxButtonColors::Pressed, &TcxButtonColors::SetPressed)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<TcxButtonColors*>(o)->IsColorStored(cxbsPressed); }));
  p.Property("Disabled", &TcxButtonColors::Disabled, &TcxButtonColors::SetDisabled)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<TcxButtonColors*>(o)->IsColorStored(cxbsDisabled); }));
}

TcxButtonColors::TcxButtonColors(TcxCustomButton* owner) : FButton(owner) {}

// Copies the colours and the assigned set directly instead of through SetColor, so one repaint
// covers all states. Any other kind of source goes to the base class.
void TcxButtonColors::Assign(TPersistent* source) {
  auto* colors = dynamic_cast<TcxButtonColors*>(source);
  if (!colors) {
    TPersistent::Assign(source);
    return;
  }
  for (int state = cxbsDefault; state <= cxbsDisabled; ++state) FColors[state] = colors->FColors[state];
  FAssignedColors = colors->FAssignedColors;
  if (FButton) FButton->Invalidate();
}

// clNone and clDefault both mean no colour of its own: the state drops out of FAssignedColors. Any
// other value puts it in, so the set holds the states whose colour is not clDefault;
// SetAssignedColors keeps the same rule.
void TcxButtonColors::SetColor(TcxButtonState state, TColor value) {
  if (value == clNone || value == clDefault) {
    FColors[state] = clDefault;
    FAssignedColors.Exclude(state);
    if (FButton) FButton->Invalidate();
    return;
  }
  if (FColors[state] == value) return;
  FColors[state] = value;
  FAssignedColors.Include(state);
  if (FButton) FButton->Invalidate();
}

// Works at design time only. Dropping a state resets its colour; adding one that has no colour is
// undone, as there is nothing to assign. With only Hot coloured, asking for Hot and Normal leaves
// just Hot.
void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors value) {
  if (!FButton || !FButton->ComponentState().Contains(csDesigning) || value == FAssignedColors) return;
  for (int i = cxbsDefault; i <= cxbsDisabled; ++i) {
    auto state = static_cast<TcxButtonState>(i);
    if (!value.Contains(state))
      FColors[state] = clDefault;
    else if (FColors[state] == clDefault)
      value.Exclude(state);
  }
  FAssignedColors = value;
  FButton->Invalidate();
}

// --- TcxCustomButton ----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomButton) {
  p.Message<&TcxCustomButton::CNDrawItem>(CN_DRAWITEM);
  p.Message<&TcxCustomButton::CNMeasureItem>(CN_MEASUREITEM);
  p.Message<&TcxCustomButton::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TcxCustomButton::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TcxCustomButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TcxCustomButton::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TcxCustomButton::CMFocusChanged>(CM_FOCUSCHANGED);
  p.Message<&TcxCustomButton::WMCaptureChanged>(WM_CAPTURECHANGED);
  p.Message<&TcxCustomButton::CMDropDown>(CM_CXBUTTONDROPDOWN);
  p.Message<&TcxCustomButton::CMCloseUp>(CM_CXBUTTONCLOSEUP);
}

IMPLEMENT_PUBLISHED_CLASS(TcxButton) {
  p.Property("Colors", &TcxButton::Colors, &TcxButton::SetColors).Stored(&TcxButton::IsColorsStored);
  p.Property("DropDownMenu", &TcxButton::DropDownMenu, &TcxButton::SetDropDownMenu);
  // NumGlyphs and UseSystemPaint are published after Glyph, whose setter can change both, so that
  // a value read later has the last word.
  p.Property("Glyph", &TcxButton::Glyph, &TcxButton::SetGlyph);
  p.Property("Kind", &TcxButton::Kind, &TcxButton::SetKind).Default(cxbkStandard);
  p.Property("Layout", &TcxButton::Layout, &TcxButton::SetLayout).Default(blGlyphLeft);
  p.Property("LookAndFeel", &TcxButton::LookAndFeel, &TcxButton::SetLookAndFeel);
  p.Property("Margin", &TcxButton::Margin, &TcxButton::SetMargin).Default(-1);
  p.Property("NumGlyphs", &TcxButton::NumGlyphs, &TcxButton::SetNumGlyphs).Default(1);
  p.Property("Spacing", &TcxButton::Spacing, &TcxButton::SetSpacing).Default(4);
  p.Property("UseSystemPaint", &TcxButton::UseSystemPaint, &TcxButton::SetUseSystemPaint).Default(true);
}

TcxCustomButton::TcxCustomButton(TComponent* owner)
    : TButton(owner), FGlyph(std::make_unique<TcxButtonGlyph>()) {
  FGlyph->OnChange = [this] { Invalidate(); };
  FColors = std::make_unique<TcxButtonColors>(this);
  FControlCanvas = std::make_unique<TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changed) {
    LookAndFeelChanged(sender, changed);
  };
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = [this] { RecreateWnd(); };
  SetDoubleBuffered(true);
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  style.Include(csReflector);
  SetControlStyle(style);
}

TcxCustomButton::~TcxCustomButton() {
  // What could call back from outside is unhooked before the members go: mouse tracking, theme and
  // look changes, and the menu's free notification.
  cxStopMouseTracking(this);
  FThemeNotificator.reset();
  FLookAndFeel->OnChanged = nullptr;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
}

// A repaint would not do: the change can flip IsSystemPainted, and the owner-draw style is set
// only in CreateParams.
void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { RecreateWnd(); }

void TcxCustomButton::Notification(TComponent* component, TOperation operation) {
  TButton::Notification(component, operation);
  if (operation == opRemove && component == FDropDownMenu) FDropDownMenu = nullptr;
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* value) {
  if (FDropDownMenu == value) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::SetGlyph(TBitmap* value) {
  FGlyph->SetGlyph(value);
  // A glyph needs own painting. Clearing the glyph later does not switch UseSystemPaint back on.
  if (value) SetUseSystemPaint(false);
  Invalidate();
}

void TcxCustomButton::SetKind(TcxButtonKind value) {
  if (FKind == value) return;
  FKind = value;
  RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Invalidate();
}

void TcxCustomButton::SetMargin(int value) {
  if (value < -1 || FMargin == value) return;
  FMargin = value;
  Invalidate();
}

void TcxCustomButton::SetNumGlyphs(int value) {
  // Below 1 no strip can be cut into images: refused, from code and from a
  // form text alike.
  if (value < 1)
    throw EInvalidOperation("NumGlyphs of button '" + Name() + "' must be at least 1, not " + std::to_string(value));
  if (value > 4) value = 4;
  if (value == FGlyph->NumGlyphs()) return;
  FGlyph->SetNumGlyphs(value);
  Invalidate();
}

void TcxCustomButton::SetSpacing(int value) {
  if (FSpacing == value) return;
  FSpacing = value;
  Invalidate();
}

void TcxCustomButton::SetUseSystemPaint(bool value) {
  if (FUseSystemPaint == value) return;
  FUseSystemPaint = value;
  RecreateWnd();
}

TcxCustomLookAndFeelPainterClass TcxCustomButton::GetPainterClass() const {
  TcxLookAndFeelKind kind = FLookAndFeel->Kind();
  // The themed painter also stands in for the standard look while UseSystemPaint is on; in the
  // remaining cases the kind decides.
  if (dxThemesAvailable() && (FLookAndFeel->NativeStyle() || (FUseSystemPaint && kind == lfStandard)))
    return &TcxWinXPLookAndFeelPainter::StaticClass();
  switch (kind) {
  case lfFlat: return &TcxFlatLookAndFeelPainter::StaticClass();
  case lfUltraFlat: return &TcxUltraFlatLookAndFeelPainter::StaticClass();
  default: return FLookAndFeel->GetPainter();
  }
}

// All must hold: a plain button, system painting allowed, no glyph, and either the standard look
// or a native one with themes available. A drop-down kind or a glyph is enough by itself to force
// own painting.
bool TcxCustomButton::IsSystemPainted() const {
  return FKind == cxbkStandard && FUseSystemPaint && FGlyph->Glyph()->Empty() &&
         ((FLookAndFeel->NativeStyle() && dxThemesAvailable()) || FLookAndFeel->Kind() == lfStandard);
}

bool TcxCustomButton::CanHotTrack() const {
  return !IsSystemPainted() && GetPainterClass()->ButtonsHotTrack() && Enabled();
}

void TcxCustomButton::CreateParams(TCreateParams& params) {
  TButton::CreateParams(params);
  // The button types are numbers in the low bits, not flags, so the old type is masked out before
  // BS_OWNERDRAW goes in.
  if (!IsSystemPainted()) params.Style = (params.Style & ~static_cast<uint32_t>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

// The platform moves the default emphasis on every focus change; a button
// drawn here keeps its owner-draw style and shows the emphasis itself.
void TcxCustomButton::CMFocusChanged(TMessage& m) {
  DispatchFrom(&TButton::StaticClass(), m);
  if (IsSystemPainted() || Active() == FShowsAsDefault) return;
  FShowsAsDefault = Active();
  Invalidate();
}

void TcxCustomButton::CreateHandle() {
  TButton::CreateHandle();
  // Taken over here so that the first paint already has the right emphasis; the glyph image below
  // is built ahead for the same paint.
  FShowsAsDefault = Active();
  FGlyph->CreateButtonGlyph(Enabled() ? cxbsNormal : cxbsDisabled);
}

// The first match wins, so a focused button under the mouse draws as hot, and a disabled one draws
// disabled whatever else is set.
TcxButtonState TcxCustomButton::GetDrawState() const {
  if (!Enabled()) return cxbsDisabled;
  if (FIsPressed) return cxbsPressed;
  if (FIsHot) return cxbsHot;
  if (FIsFocused || FShowsAsDefault) return cxbsDefault;
  return cxbsNormal;
}

TRect TcxCustomButton::ArrowPartRect() {
  TRect r = GetClientRect();
  r.Left = r.Right - cxButtonArrowPartWidth;
  return r;
}

void TcxCustomButton::DrawButton(TcxCanvas* canvas, const TRect& bounds) {
  if (IsSystemPainted()) return;
  TRect r = bounds;
  TRect arrow;
  // Overrides what CNDrawItem took from the system: a drop-down button looks pressed for as long
  // as its menu is open.
  if (FKind == cxbkDropDown) FIsPressed = FMenuVisible;
  if (FKind == cxbkDropDownButton) {
    arrow = Rect(r.Right - cxButtonArrowPartWidth, r.Top, r.Right, r.Bottom);
    // The main part runs two pixels under the arrow part, which is painted after it and covers the
    // overlap.
    r.Right = arrow.Left + 2;
    if (FDropDownPending) FIsPressed = false;
  }
  TcxButtonState state = GetDrawState();
  TcxCustomLookAndFeelPainterClass painter = GetPainterClass();
  canvas->SetFont(Font());
  TColor color = FColors->GetColor(state);
  // The painter's text colour is set before OnGetDrawParams, so a handler can still change it; the
  // drawing calls below read it back from the font.
  canvas->GetFont()->SetColor(painter->GetButtonGlyphColor(state));
  if (OnGetDrawParams) OnGetDrawParams(this, state, color, canvas->GetFont());
  painter->DrawCaptionButton(canvas, r, canvas->GetFont()->Color(), color, true, state, "");
  int shift = painter->GetButtonPressedShift();
  TPoint offset = state == cxbsPressed && shift != 0 ? TPoint{shift, shift} : TPoint{0, 0};
  FGlyph->Draw(canvas->Canvas(), r, offset, Caption(), FLayout, FMargin, FSpacing, state, BiDiTextFlags(this));
  if (FKind == cxbkDropDownButton) {
    TcxButtonState arrowState = FMenuVisible ? cxbsPressed : state;
    painter->DrawCaptionButton(canvas, arrow, canvas->GetFont()->Color(), color, true, arrowState, "");
    painter->DrawButtonArrowGlyph(canvas, arrow, adDown, arrowState);
  }
  if (Focused() && !FMenuVisible) {
    TRect focus = painter->GetButtonFocusRect(canvas, r);
    ::DrawFocusRect(canvas->GetHandle(), reinterpret_cast<const RECT*>(&focus));
  }
}

void TcxCustomButton::CNDrawItem(TMessage& m) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
  TControlCanvasScope scope(*FControlCanvas, item->hDC);
  FIsPressed = FDropDownPending ? false : (item->itemState & ODS_SELECTED) != 0;
  FIsFocused = (item->itemState & ODS_FOCUS) != 0 || (ComponentState().Contains(csDesigning) && Default());
  DrawButton(FCanvas.get(), GetClientRect());
  m.Result = 1;
}

void TcxCustomButton::CNMeasureItem(TMessage& m) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
  item->itemWidth = static_cast<UINT>(Width());
  item->itemHeight = static_cast<UINT>(Height());
  m.Result = 1;
}

// --- Drop-down menu ---------------------------------------------------------------------

void TcxCustomButton::DropDown() {
  // The menu is requested by a posted message, so the key or mouse handling that asked for it
  // finishes before the menu opens; the flag bridges the time between.
  FDropDownPending = true;
  if (HandleAllocated()) PostMessageW(Handle(), CM_CXBUTTONDROPDOWN, 0, 0);
}

// Counts each top-level item as one row of menu bar height. With a border of 1, a row of 20 and 5
// items it gives 102.
int TcxCustomButton::EstimatedMenuHeight() const {
  int border = GetSystemMetrics(SM_CXBORDER);
  int height = border > 0 ? border * 2 : 2;
  if (FDropDownMenu)
    height += FDropDownMenu->Items()->Count() * GetSystemMetrics(SM_CYMENU);
  return height;
}

TPoint TcxCustomButton::MenuPosition(int menuHeight) {
  TPoint p = const_cast<TcxCustomButton*>(this)->ClientToScreen({0, Height()});
  // No room below: the menu goes above, two pixels clear of the button. On a screen 1080 high,
  // with the button's bottom at 1060, its height 25 and a menu of 102, Y becomes 931 and the menu
  // ends at 1033, the button starting at 1035.
  if (p.Y + menuHeight > Screen->Height()) p.Y -= menuHeight + Height() + 2;
  if (p.X < 0) p.X = 0;
  return p;
}

void TcxCustomButton::CMDropDown(TMessage&) {
  if (FKind != cxbkStandard && FDropDownMenu) {
    // Set before Repaint, so that the button shows its open state while Popup runs.
    FMenuVisible = true;
    Repaint();
    TPoint p = MenuPosition(EstimatedMenuHeight());
    FDropDownMenu->Popup(p.X, p.Y);
    // FMenuVisible stays set until this message is handled, so a press arriving before it still
    // counts as closing the menu.
    if (HandleAllocated()) PostMessageW(Handle(), CM_CXBUTTONCLOSEUP, 0, 0);
    return;
  }
  // There is no menu to show: left set, the flag would keep CNDrawItem from showing a press.
  FDropDownPending = false;
}

bool TcxCustomButton::IsCursorOver() {
  if (!HandleAllocated()) return false;
  POINT p;
  if (!GetCursorPos(&p)) return false;
  return WindowFromPoint(p) == Handle();
}

void TcxCustomButton::CMCloseUp(TMessage&) {
  // The mouse may have moved while the menu was open, so the hot state is worked out afresh.
  FIsHot = CanHotTrack() && IsCursorOver();
  FMenuVisible = false;
  // Repainted while FDropDownPending is still set, so the main part of a cxbkDropDownButton is not
  // drawn pressed.
  Repaint();
  FDropDownPending = false;
}

void TcxCustomButton::KeyDown(uint16_t& key, TShiftState shift) {
  if (FKind == cxbkDropDownButton && (key == VK_UP || key == VK_DOWN) &&
      (shift.Contains(ssAlt) || shift.Contains(ssShift))) {
    if (!FMenuVisible) DropDown();
    // Zeroed so that the key goes no further, even when the menu is already open.
    key = 0;
    return;
  }
  TButton::KeyDown(key, shift);
}

void TcxCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && FKind != cxbkStandard) {
    if (FMenuVisible) {
      // This press only closes the menu. The click that its release brings would open the menu
      // again or fire the button's own click, so Click is told to swallow it.
      FSkipNextClick = true;
      FMenuVisible = false;
      FIsPressed = false;
      Invalidate();
    } else if (FKind == cxbkDropDown || PtInRect(ArrowPartRect(), {x, y})) {
      DropDown();
    }
  }
  TButton::MouseDown(button, shift, x, y);
}

void TcxCustomButton::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    if (FKind == cxbkDropDownButton) {
      // The cast to a signed type keeps coordinates left of or above the client area negative.
      TPoint p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
      // Set before the inherited handling, so a paint caused by the press already sees it.
      if (PtInRect(ArrowPartRect(), p)) FDropDownPending = true;
    }
    // A double click is a second press for the button.
    message.Msg = WM_LBUTTONDOWN;
    break;
  case WM_LBUTTONUP:
    if (FKind == cxbkDropDownButton) FDropDownPending = false;
    break;
  default: break;
  }
  TButton::WndProc(message);
}

void TcxCustomButton::Click() {
  if (FKind == cxbkStandard) {
    TButton::Click();
    return;
  }
  if (FKind == cxbkDropDown && !FMenuVisible) {
    // While its menu is closed, a drop-down button answers a click by opening it instead of firing
    // the inherited click, unless MouseDown has just closed it.
    if (!FSkipNextClick) DropDown();
    FSkipNextClick = false;
    return;
  }
  if (FSkipNextClick) {
    FSkipNextClick = false;
    return;
  }
  TButton::Click();
}

// --- Hot tracking -------------------------------------------------------------------------

void TcxCustomButton::MouseMove(TShiftState shift, int x, int y) {
  TButton::MouseMove(shift, x, y);
  // Catches a mouse that is already inside without an enter having been accepted, for instance
  // after the button was enabled under it or a capture ended.
  if (!FIsHot && CanHotTrack() && PtInRect(GetClientRect(), {x, y}) && !GetCapture())
    Perform(CM_MOUSEENTER, 0, ObjectParam(this));
}

void TcxCustomButton::CMMouseEnter(TMessage& m) {
  DispatchFrom(&TButton::StaticClass(), m);
  if (ComponentState().Contains(csDesigning) || FIsHot || !CanHotTrack() || GetCapture()) return;
  cxStartMouseTracking(this, Rect(0, 0, Width(), Height()), this);
  FIsHot = true;
  Invalidate();
}

void TcxCustomButton::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TButton::StaticClass(), m);
  if (ComponentState().Contains(csDesigning)) return;
  cxStopMouseTracking(this);
  if (FIsHot && CanHotTrack()) {
    FIsHot = false;
    Invalidate();
  }
}

void TcxCustomButton::MouseLeave() {
  if (HandleAllocated()) Perform(CM_MOUSELEAVE, 0, ObjectParam(this));
}

void TcxCustomButton::WMCaptureChanged(TMessage& m) {
  DispatchFrom(&TButton::StaticClass(), m);
  if (!ComponentState().Contains(csDesigning)) FIsHot = CanHotTrack() && IsCursorOver();
}

void TcxCustomButton::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TButton::StaticClass(), m);
  // CanHotTrack is false for a disabled button, so CMMouseLeave would not clear the flag, and the
  // button would come back hot when enabled again.
  if (!Enabled()) FIsHot = false;
  Invalidate();
}

void TcxCustomButton::CMFontChanged(TMessage& m) {
  DispatchFrom(&TButton::StaticClass(), m);
  Invalidate();
}

// --- Action images ------------------------------------------------------------------------

void TcxCustomButton::ActionChange(TObject* sender, bool checkDefaults) {
  TButton::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action || !FGlyph->Glyph()->Empty()) return;
  TCustomImageList* images = action->Images();
  if (!images || action->ImageIndex() < 0 || action->ImageIndex() >= images->Count()) return;
  TBitmap glyph;
  glyph.SetSize(images->Width(), images->Height());
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, images->Width(), images->Height()));
  images->Draw(glyph.Canvas(), 0, 0, action->ImageIndex(), true);
  // The pixels are assigned to the glyph's own bitmap, so a local one will do; SetGlyph also turns
  // system painting off.
  SetGlyph(&glyph);
}

}  // namespace tarnel::editors_ext
