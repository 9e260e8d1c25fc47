// Edit view data and view infos: the layout of borders and buttons, the
// button states under the mouse, sizes, and repainting what changed.
#include "editors/viewinfo/editviewinfo.h"

#include <algorithm>

#include "editors/core/customedit.h"
#include "editors/core/inneredit.h"
#include "editors/painting/editpainting.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Theme parts and states used here.
constexpr int cxEditTextPart = 1;      // "Edit": the text box
// Part numbers count separately within each theme class, which is why the parts here can share the
// number 1.
constexpr int cxPushButtonPart = 1;    // "Button": a push button
constexpr int cxDropDownButtonPart = 1;  // "ComboBox": the drop-down button
constexpr int cxThemeFillColor = 3802;

// The tables below are indexed directly by enum values, so their entries must stay in the order in
// which the enums are declared. The accessor functions check the upper end before reading.
constexpr int kBorderWidth[] = {0, 1, 2, 2, 2, 1};  // by container border style
constexpr int kButtonBorderWidth[] = {2, 4, 3, 3, 2, 2};  // by button style
constexpr int kButtonBorderHeight[] = {0, 4, 2, 2, 2, 2};
// Border styles at rest, and in the next table those of a hot or focused edit that tracks the
// mouse. The first style has no border at rest and gains a flat one. The last one is single in
// both tables and shows its state by colour instead.
constexpr TcxContainerBorderStyle kBorderByStyleInactive[] = {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle};
constexpr TcxContainerBorderStyle kBorderByStyleActive[] = {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsSingle};
constexpr TcxEditPopupBorderStyle kPopupBorderByBorder[] = {epbsFlat, epbsSingle, epbsSingle,
                                                            epbsFlat, epbsSingle, epbsSingle};
constexpr TcxEditPopupBorderStyle kPopupBorderByKind[] = {epbsFlat, epbsFrame3D, epbsSingle};  // lfFlat..lfUltraFlat
// Theme state numbers for the button states. CalculateButtonNativeInfo reads this table without a
// range check, so a new button state needs an entry here.
constexpr int kNativeButtonState[] = {4, 1, 3, 2};  // by TcxEditButtonState

TRect Deflated(TRect r, const TRect& by) {
  cxRectDeflate(r, by);
  return r;
}

// The comparison is exact: the left button together with Ctrl or Shift is not a plain click, while
// the second press of a double click is.
bool ShiftIsLeftClick(TShiftState shift) {
  return shift == TShiftState{ssLeft} || shift == TShiftState{ssLeft, ssDouble};
}

// The content margin of a theme part: what (0, 0, 100, 100) loses.
TRect ThemeMargins(HTHEME theme, int part, int state) {
  // The probe rectangle is 100 by 100, so a content rectangle of (3, 2, 96, 98) gives the margins
  // 3, 2, 4 and 2. If the theme call fails, all margins are zero.
  TRect bounds{0, 0, 100, 100};
  TRect content = bounds;
  if (GetThemeBackgroundContentRect(theme, nullptr, part, state, bounds, content) != 0) return {};
  return {content.Left - bounds.Left, content.Top - bounds.Top, bounds.Right - content.Right,
          bounds.Bottom - content.Bottom};
}

} // namespace

int cxGetEditBorderWidth(TcxContainerBorderStyle style) {
  return style <= cbsUltraFlat ? kBorderWidth[style] : 0;
}

// Only hot state 2 picks the active table; 0 (no tracking) and 1 (tracking, but neither hot nor
// focused) both give the border at rest. A style beyond the tables has no border.
TcxContainerBorderStyle cxEditBorderStyleForState(TcxEditBorderStyle style, int hotState) {
  if (style > ebsUltraFlat) return cbsNone;
  return hotState == 2 ? kBorderByStyleActive[style] : kBorderByStyleInactive[style];
}

int cxEditButtonBorderWidth(TcxEditButtonStyle style) {
  return style <= btsUltraFlat ? kButtonBorderWidth[style] : 0;
}

int cxEditButtonBorderHeight(TcxEditButtonStyle style) {
  return style <= btsUltraFlat ? kButtonBorderHeight[style] : 0;
}

// --- TcxEditButtonViewInfo --------------------------------------------------------------------

IMPLEMENT_CLASS(TcxEditButtonViewInfo)

TcxEditButtonViewInfo::TcxEditButtonViewInfo() = default;
TcxEditButtonViewInfo::~TcxEditButtonViewInfo() = default;

// Copies what is needed to compare and identify a button later, including all four fields that
// LooksLike reads, so a fresh copy looks like its source. VisibleBounds, Width and the edge marks
// are not copied. A source of another class is left to the inherited method.
void TcxEditButtonViewInfo::Assign(TPersistent* source) {
  auto* b = dynamic_cast<TcxEditButtonViewInfo*>(source);
  if (!b) {
    TPersistent::Assign(source);
    return;
  }
  IsSingleDropDown = b->IsSingleDropDown;
  NativeState = b->NativeState;
  BackgroundColor = b->BackgroundColor;
  Bounds = b->Bounds;
  Style = b->Style;
  Glyph = b->Glyph;
  ButtonIndex = b->ButtonIndex;
  Kind = b->Kind;
  NativeStyle = b->NativeStyle;
  State = b->State;
  Transparent = b->Transparent;
}

// Compares appearance only. Bounds, glyph and kind take no part, so a button that merely moved
// still counts as alike.
bool TcxEditButtonViewInfo::LooksLike(const TcxEditButtonViewInfo& other) const {
  return Style == other.Style && State == other.State && BackgroundColor == other.BackgroundColor &&
         NativeState == other.NativeState;
}

// Returns a new region in either case, an empty one when nothing visible changed, so the caller
// can combine the result without testing for null.
TcxRegion* TcxEditButtonViewInfo::GetUpdateRegion(TcxEditButtonViewInfo* old) {
  if (old && LooksLike(*old)) return new TcxRegion();
  return new TcxRegion(Bounds);
}

// Returns whether anything was invalidated. The offset shifts the rectangle from the coordinates
// of the view info to those of the control; the button's own Bounds stay unchanged.
bool TcxEditButtonViewInfo::Repaint(TWinControl* control, TcxEditButtonViewInfo* old, const TPoint& offset) {
  if (old && LooksLike(*old)) return false;
  TRect r = Bounds;
  OffsetRect(r, offset.X, offset.Y);
  cxInvalidateControlRect(control, r, NeedsEraseBackground);
  return true;
}

// --- TcxCustomEditViewInfo --------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomEditViewInfo)

TcxCustomEditViewInfo::TcxCustomEditViewInfo() = default;
TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

TClass TcxCustomEditViewInfo::GetButtonViewInfoClass() const { return &TcxEditButtonViewInfo::StaticClass(); }

// Buttons are added and removed at the end only, so the remaining ones keep their objects and
// their last state. Going from three to one drops index 2 and then index 1. A negative count is
// treated as zero.
void TcxCustomEditViewInfo::SetButtonCount(int count) {
  count = std::max(count, 0);
  while (ButtonCount() > count) ButtonsInfo.pop_back();
  while (ButtonCount() < count) {
    ButtonsInfo.push_back(cxNewInstance<TcxEditButtonViewInfo>(GetButtonViewInfoClass(), ClassName(), nullptr, false));
  }
}

void TcxCustomEditViewInfo::Assign(TcxContainerViewInfo* source) {
  if (auto* v = dynamic_cast<TcxCustomEditViewInfo*>(source)) {
    BorderColor = v->BorderColor;
    BorderStyle = v->BorderStyle;
    NativeState = v->NativeState;
    // The number of buttons is matched first, so that each index in the loop exists on both sides.
    SetButtonCount(v->ButtonCount());
    for (int i = 0; i < ButtonCount(); ++i) Button(i)->Assign(v->Button(i));
    PressedButton = v->PressedButton;
    HotButton = v->HotButton;
  }
  // The inherited part is copied for a source of any class, also when the cast above failed.
  TcxContainerViewInfo::Assign(source);
}

void TcxCustomEditViewInfo::Offset(int dx, int dy) {
  TcxContainerViewInfo::Offset(dx, dy);
  OffsetRect(InnerEditRect, dx, dy);
  OffsetRect(BorderRect, dx, dy);
  OffsetRect(ContentRect, dx, dy);
  for (auto& b : ButtonsInfo) {
    OffsetRect(b->Bounds, dx, dy);
    OffsetRect(b->VisibleBounds, dx, dy);
  }
}

void TcxCustomEditViewInfo::Paint(TcxCanvas* canvas) { cxDrawCustomEdit(canvas, this, true, 0); }

void TcxCustomEditViewInfo::DrawButton(TcxCanvas* canvas, int index) {
  TcxEditButtonViewInfo* b = Button(index);
  // The style is changed in a local copy only. Writing it back would make LooksLike report a
  // difference at the next comparison.
  TcxEditButtonStyle style = b->Style;
  // A simple button looks flat while it responds to the mouse.
  if (!b->NativeStyle && style == btsSimple && (b->State == ebsPressed || b->State == ebsSelected)) style = btsFlat;
  DrawButtonBorder(canvas, index, b->Bounds, style);
}

void TcxCustomEditViewInfo::DrawButtonBorder(TcxCanvas* canvas, int index, const TRect& r, TcxEditButtonStyle style) {
  cxDrawEditButtonBorder(canvas, this, index, r, style);
}

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* canvas, int index, TColor brushColor, TColor penColor,
                                              const TRect& r) {
  cxDrawEditButtonContent(canvas, this, index, brushColor, penColor, r);
}

// Asks the button states themselves rather than HotButton.
bool TcxCustomEditViewInfo::HasHotButton() const {
  return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(), [](const auto& b) { return b->State == ebsSelected; });
}

// Builds the region to redraw when this view info replaces an old one. If the border, the native
// state and the number of buttons agree, only the changed buttons are added; otherwise the whole
// bounds are. A null old view info, or one of another class, also leads to the whole bounds. The
// caller owns the result.
TcxRegion* TcxCustomEditViewInfo::CreateRegion(TcxContainerViewInfo* old) {
  std::unique_ptr<TcxRegion> region(TcxContainerViewInfo::CreateRegion());
  auto* o = dynamic_cast<TcxCustomEditViewInfo*>(old);
  // Without a border its colour cannot be seen, so a different colour does not count then.
  bool alike = o && (BorderStyle == cbsNone || BorderColor == o->BorderColor) && BorderStyle == o->BorderStyle &&
               ButtonCount() == o->ButtonCount() && NativeState == o->NativeState;
  if (alike) {
    for (int i = 0; i < ButtonCount(); ++i) region->Combine(Button(i)->GetUpdateRegion(o->Button(i)), rcmUnion);
  } else {
    region->Combine(new TcxRegion(Bounds), rcmUnion);
  }
  return region.release();
}

// Invalidates only what differs from the old view info and returns whether that was anything.
// Without an old one it invalidates everything around the inner edit and still returns false.
bool TcxCustomEditViewInfo::Repaint(TWinControl* control, TcxCustomEditViewInfo* old, const TRect& innerEditRect) {
  if (!old) {
    cxInvalidateRectFrame(WindowHandle, Bounds, innerEditRect, NeedsEraseBackground);
    return false;
  }
  bool result = false;
  bool sameLayout = NativeState == old->NativeState && ButtonCount() == old->ButtonCount();
  bool frameChanged = sameLayout ? ((BorderStyle != cbsNone && BorderColor != old->BorderColor) ||
                                    BorderStyle != old->BorderStyle)
                                 : true;
  if (frameChanged) {
    TRect inner = ContentRect;
    // With the same layout only the border ring outside ContentRect needs painting. After a change
    // of the button count or the native state the buttons must be painted too, so the part left
    // out shrinks to where the inner edit and the client area overlap.
    if (!sameLayout) {
      inner = innerEditRect;
      IntersectRect(inner, inner, ClientRect);
    }
    cxInvalidateRectFrame(WindowHandle, Bounds, inner, NeedsEraseBackground);
    result = true;
  }
  // Buttons are compared pair by pair, which makes sense only if both sides have equally many.
  // When the counts differ, the frame above has already covered the button area.
  if (ButtonCount() == old->ButtonCount())
    for (int i = 0; i < ButtonCount(); ++i)
      if (Button(i)->Repaint(control, old->Button(i), {0, 0})) result = true;
  return result;
}

// The base editor has no text of its own to show, so it clears the outputs and asks for no hint.
bool TcxCustomEditViewInfo::GetHintInfo(TcxCanvas*, const TPoint&, std::string& text, bool& isMultiLine,
                                        TRect& textRect) {
  text.clear();
  isMultiLine = false;
  textRect = {};
  return false;
}

bool TcxCustomEditViewInfo::NeedsHint(TcxCanvas* canvas, const TPoint& p, bool, std::string& text,
                                      bool& isMultiLine, TRect& textRect) {
  text.clear();
  return GetHintInfo(canvas, p, text, isMultiLine, textRect);
}

// --- TcxCustomEditViewData --------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomEditViewData)

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* properties) : Properties(properties) {}

TcxCustomEditViewData::~TcxCustomEditViewData() = default;

// Must run before Calculate, which uses Style without testing it. Style and IsInplace are set
// first because the steps after them depend on them. A null style is refused with an exception
// before anything is changed.
void TcxCustomEditViewData::Prepare(TcxCustomEditStyle* style, bool isInplace) {
  if (!style) throw EInvalidOperation("edit view data of " + Properties->ClassName() + " needs a style");
  Style = style;
  IsInplace = isInplace;
  Initialize();
  InplaceBackgroundColor = clDefault;
  InplaceTextColor = clDefault;
  CacheStyleAndProperties();
}

// Resets what a previous use of this view data may have left behind. Changes to Enabled or
// ContentOffset therefore belong after Prepare.
void TcxCustomEditViewData::Initialize() {
  ContentOffset = {};
  Enabled = true;
}

// Takes copies of style and property values for the calculations that follow. A later change to
// the style or the properties reaches these fields only through another Prepare or a new call of
// this method.
void TcxCustomEditViewData::CacheStyleAndProperties() {
  BorderStyle = Style->EditBorderStyle();
  VisibleButtonCount = Properties->Buttons()->VisibleCount();
  ValueIsDataValue = Properties->GetDataValueSource(false) == evsValue;
  TcxEditAlignment* alignment = Properties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  // Native drawing needs both the wish of the look and feel and a theme that can be opened;
  // without the theme the editor is laid out like a classic one.
  NativeStyle = Style->LookAndFeel()->NativeStyle() && dxOpenTheme(tckEdit) != nullptr;
  ScrollBarSize = cxGetScrollBarSize();
}

// An in-place edit has no border of its own, whatever its style says.
TcxContainerBorderStyle TcxCustomEditViewData::GetContainerBorderStyle(int hotState) const {
  if (IsInplace) return cbsNone;
  return cxEditBorderStyleForState(BorderStyle, hotState);
}

// The space between the bounds and the content, before buttons and scroll bars. In place it is
// just ContentOffset.
TRect TcxCustomEditViewData::GetClientExtent() const {
  if (IsInplace) return ContentOffset;
  TRect extent;
  // When the border can change or is drawn by the theme, two pixels are reserved on each side.
  // That is the largest value in kBorderWidth, so the content does not jump when the mouse or the
  // focus switches the border style.
  if (Style->TransparentBorder() || Style->HotTrack() || NativeStyle) {
    extent = {2, 2, 2, 2};
  } else {
    int w = cxGetEditBorderWidth(GetContainerBorderStyle(0));
    extent = {w, w, w, w};
  }
  // The shadow takes three pixels on the right and at the bottom. A one pixel border with a shadow
  // gives the extent 1, 1, 4, 4.
  if (!NativeStyle && Style->Shadow()) {
    extent.Right += 3;
    extent.Bottom += 3;
  }
  return extent;
}

// The space taken by the border alone, from which the buttons are laid out. With a theme it comes
// from the margins of the text box and can differ from GetClientExtent; without one the two are
// equal.
TRect TcxCustomEditViewData::GetBorderExtent() const {
  if (IsInplace) return ContentOffset;
  if (NativeStyle)
    if (HTHEME theme = dxOpenTheme(tckEdit)) return ThemeMargins(theme, cxEditTextPart, 1);
  return GetClientExtent();
}

// The area in which the mouse makes the edit hot. A standalone native edit uses its whole bounds.
// Otherwise the client extent is cut off and the border at rest is added back on each visible
// edge. With bounds of 100 by 20, an extent of 2 and a border of 1 on all edges, the area is (1,
// 1, 99, 19).
TRect TcxCustomEditViewData::GetHotTrackArea(const TRect& bounds) const {
  TRect area = bounds;
  if (IsInplace || !NativeStyle) cxRectDeflate(area, GetClientExtent());
  if (!NativeStyle) {
    int w = cxGetEditBorderWidth(GetContainerBorderStyle(0));
    TcxBorders edges = Style->Edges();
    if (edges.Contains(bLeft)) area.Left -= w;
    if (edges.Contains(bTop)) area.Top -= w;
    if (edges.Contains(bRight)) area.Right += w;
    if (edges.Contains(bBottom)) area.Bottom += w;
  }
  return area;
}

// Calculate subtracts this from the bounds to get the client area. It must have stored Bounds and
// placed the buttons before, since the distances are measured between the two.
TRect TcxCustomEditViewData::GetButtonsAndClientExtent(TcxCustomEditViewInfo* viewInfo) const {
  TRect extent = GetClientExtent();
  if (HScrollBarVisible) extent.Bottom += ScrollBarSize.cy;
  if (VScrollBarVisible) extent.Right += ScrollBarSize.cx;
  if (viewInfo)
    for (const auto& b : viewInfo->ButtonsInfo) {
      // Button positions already include the border and the buttons outside them, so the largest
      // distance counts, not the sum. With bounds from 0 to 100, an extent of 2 and buttons at
      // 81..98 and 64..81, the right side grows from 2 to 19 and then to 36.
      if (b->LeftAlignment)
        extent.Left = std::max<int>(extent.Left, b->Bounds.Right - Bounds.Left);
      else
        extent.Right = std::max<int>(extent.Right, Bounds.Right - b->Bounds.Left);
    }
  return extent;
}

// The properties decide the class of the view info. The caller owns the object returned.
TcxCustomEditViewInfo* TcxCustomEditViewData::NewViewInfo() const {
  return cxNewInstance<TcxCustomEditViewInfo>(Properties->GetViewInfoClass(), Properties->ClassName(), nullptr, false)
      .release();
}

// The steps depend on each other: the state gives the border style, the border style can give the
// button style, and the placed buttons determine the client area. The view info may be reused
// between calls, and its old button states and PressedButton are read in step 5 before they are
// replaced.
void TcxCustomEditViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                      TcxCustomEditViewInfo* vi, TShiftState shift, int button, const TPoint& p) {
  // 1. The environment.
  Bounds = bounds;
  vi->Bounds = bounds;
  vi->Edges = Style->Edges();
  vi->Enabled = Enabled;
  vi->Focused = Focused;
  vi->NeedsEraseBackground = Edit ? Edit->NeedsEraseBackground() : false;
  // The inner edit counts as shown only if its control exists and is visible.
  vi->InnerEditShown = InnerEdit && InnerEdit->GetControl() && InnerEdit->GetControl()->Visible();
  vi->IsInplace = IsInplace;
  vi->Selected = Selected;
  vi->PaintOptions = PaintOptions;
  vi->MaxRowCount = MaxRowCount;
  vi->Shadow = !IsInplace && Style->Shadow() && !NativeStyle;
  vi->WindowHandle = WindowHandle;
  vi->Font = Style->Font();
  vi->Painter = Style->LookAndFeel()->GetPainter();

  // 2. The state.
  bool designing = Edit ? Edit->IsDesigning() : IsDesigning;
  // Being disabled outranks design mode, and design mode outranks focus and mouse, so an edit in a
  // designer never becomes active or hot.
  if (!Enabled) {
    EditState = {csDisabled};
  } else if (designing) {
    EditState = {csNormal};
  } else {
    EditState = Focused ? TcxContainerState{csActive} : TcxContainerState{csNormal};
    bool captured = Edit && Edit->MouseCapture();
    // The mouse makes the edit hot only while no button or modifier key is down, so dragging
    // something across it does not light it up. An edit that has captured the mouse is exempt,
    // because the drag is its own.
    if (PtInRect(GetHotTrackArea(bounds), p) && (shift.Empty() || captured)) EditState.Include(csHotTrack);
  }
  vi->EditState = EditState;
  vi->ContainerState = EditState;
  IsSelected = EditState.Contains(csActive) || EditState.Contains(csHotTrack);

  // 3. The hot-track state and the border style it gives.
  int hotState = (designing || !Style->HotTrack() || IsInplace) ? 0 : (IsSelected ? 2 : 1);
  // The value is 0 without tracking, 1 for a tracking edit at rest and 2 for one that is hot or
  // focused. Only 2 changes the border style on the next line.
  vi->HotTrackState = hotState;
  vi->BorderStyle = GetContainerBorderStyle(hotState);
  vi->HotStateBorderStyle = vi->BorderStyle;
  vi->BorderWidth = cxGetEditBorderWidth(vi->BorderStyle);

  // 4. The common rectangles and colours.
  vi->NativeStyle = NativeStyle;
  // The order of the tests sets the precedence: disabled, read-only, focused, hot, normal. A
  // focused read-only edit thus gets 6 and not 5.
  if (!Enabled)
    vi->NativeState = 4;
  else if (Properties->GetReadOnly())
    vi->NativeState = 6;
  else if (EditState.Contains(csActive))
    vi->NativeState = 5;
  else if (EditState.Contains(csHotTrack))
    vi->NativeState = 2;
  else
    vi->NativeState = 1;
  // ContentRect and BorderRect are cut from the same bounds by different extents. They are equal
  // unless a standalone native edit takes its border from the theme.
  vi->ClientExtent = GetClientExtent();
  vi->ContentRect = Deflated(Bounds, vi->ClientExtent);
  vi->BorderRect = Deflated(Bounds, GetBorderExtent());
  if (!IsInplace) {
    // An ultra flat border shows its state by colour: highlighted when focused, when hot with
    // tracking on, or when designed while enabled. An in-place edit skips this whole block, so its
    // BorderColor keeps the value it had.
    if (BorderStyle == ebsUltraFlat) {
      bool lit = EditState.Contains(csActive) || (EditState.Contains(csHotTrack) && Style->HotTrack()) ||
                 (designing && Enabled);
      vi->BorderColor = lit ? clHighlight : clBtnShadow;
    } else {
      vi->BorderColor = Style->BorderColor();
    }
  }
  // A style without a font falls back to the window text colour. Being disabled outranks both.
  vi->TextColor = !Enabled ? clBtnShadow : (Style->Font() ? Style->Font()->Color() : clWindowText);
  // A disabled native edit takes its background from the theme, where a result of 0 means success,
  // and falls back to the button face colour. The background has to be settled before step 5,
  // which copies it into each button.
  if (!Enabled && NativeStyle) {
    unsigned long color = 0;
    HTHEME theme = dxOpenTheme(tckEdit);
    if (theme && GetThemeColor(theme, cxEditTextPart, vi->NativeState, cxThemeFillColor, color) == 0)
      vi->SetBackgroundColor(static_cast<TColor>(color));
    else
      vi->SetBackgroundColor(clBtnFace);
  } else {
    vi->SetBackgroundColor(Enabled ? Style->Color() : clBtnFace);
  }
  vi->HasContentOffset = ContentOffset.Left || ContentOffset.Top || ContentOffset.Right || ContentOffset.Bottom;

  // 5. Buttons.
  CalculateButtonsViewInfo(canvas, bounds, isMouseEvent, vi, shift, button, p);

  // 6. What is left for the content.
  vi->ClientRect = Deflated(bounds, GetButtonsAndClientExtent(vi));
  // Buttons wider than the editor would turn the rectangle inside out. With a left edge of 2 and a
  // computed right edge of -5, the right edge is raised to 2, which leaves an empty area.
  if (vi->ClientRect.Right < vi->ClientRect.Left) vi->ClientRect.Right = vi->ClientRect.Left;
  if (vi->ClientRect.Bottom < vi->ClientRect.Top) vi->ClientRect.Bottom = vi->ClientRect.Top;
  if (InnerEdit && InnerEdit->GetControl())
    vi->InnerEditRect = InnerEdit->GetControl()->BoundsRect();
  else
    vi->InnerEditRect = vi->ClientRect;

  // 7. The popup border.
  TcxEditPopupBorderStyle popup = Style->PopupBorderStyle();
  // A default popup border follows the look and feel in place, where the edit has no border to go
  // by, and otherwise the border just computed. The std::min calls keep the index within the
  // tables.
  if (popup == epbsDefault) {
    if (IsInplace)
      popup = kPopupBorderByKind[std::min<int>(Style->LookAndFeel()->Kind(), 2)];
    else
      popup = kPopupBorderByBorder[std::min<int>(vi->BorderStyle, cbsUltraFlat)];
  }
  vi->PopupBorderStyle = popup;
}

// Decides how many buttons show, lays them out and gives each its state. The results are needed by
// GetButtonsAndClientExtent, and the method itself relies on EditState, BorderStyle and the
// background colour being set already.
void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                                     TcxCustomEditViewInfo* vi, TShiftState shift, int button,
                                                     const TPoint& p) {
  TcxEditButtons* buttons = Properties->Buttons();
  int count = buttons->VisibleCount();
  TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  bool focused = EditState.Contains(csActive);
  // Hidden buttons are removed from the view info altogether, so they take no room and the content
  // becomes wider.
  if ((transparency == ebtHideInactive && !focused) ||
      (transparency == ebtHideUnselected && !focused && !EditState.Contains(csHotTrack)))
    count = 0;
  // The states before this calculation, for a press that returns.
  std::vector<TcxEditButtonState> previous;
  // Saved before SetButtonCount, which may throw buttons away. The entries are indexed by position
  // among the visible buttons.
  for (const auto& b : vi->ButtonsInfo) previous.push_back(b->State);
  vi->SetButtonCount(count);
  vi->IsButtonPressed = false;
  // Read before the next line resets it. Outside a mouse event it is -1, which matches no button,
  // so an old press is not carried on through it.
  int oldPressed = isMouseEvent ? vi->PressedButton : -1;
  vi->PressedButton = vi->HotButton = -1;
  // Reset before the early return, so an edit without buttons does not keep indexes from an
  // earlier calculation.
  LeftButtonFirst = LeftButtonLast = RightButtonFirst = RightButtonLast = -1;
  if (count == 0) return;

  // 3. The effective button style.
  TcxEditButtonStyle style = Style->ButtonStyle();
  if (style == btsDefault) {
    // A default style follows the border in its present state, so it can change as the edit
    // becomes hot. An ultra flat edit arrives here with a single border, or with none in place,
    // which is why both cases also look at the configured BorderStyle.
    switch (vi->BorderStyle) {
    case cbsNone: style = BorderStyle == ebsUltraFlat ? btsUltraFlat : btsSimple; break;
    case cbsSingle: style = BorderStyle == ebsUltraFlat ? btsUltraFlat : btsHotFlat; break;
    case cbsFlat: style = btsFlat; break;
    case cbsThick:
    case cbs3D: style = bts3D; break;
    default: break;
    }
  }

  // 4. Lay them out from the outside in, last collection item first.
  TRect room = Deflated(bounds, GetBorderExtent());
  bool designing = Edit ? Edit->IsDesigning() : IsDesigning;
  int visibleIndex = count;
  // Counts the visible index down along with the collection, so the view info keeps the order of
  // the visible items. With three items of which the middle one is hidden, item 2 becomes button 1
  // and item 0 becomes button 0.
  for (int i = buttons->Count() - 1; i >= 0; --i) {
    TcxEditButton* item = buttons->Items(i);
    if (!item->Visible()) continue;
    --visibleIndex;
    TcxEditButtonViewInfo* b = vi->Button(visibleIndex);
    // A button that did not exist in the last calculation starts as normal.
    TcxEditButtonState before =
        visibleIndex < static_cast<int>(previous.size()) ? previous[static_cast<size_t>(visibleIndex)] : ebsNormal;
    b->ButtonIndex = i;
    b->Style = style;
    // Needs the ButtonIndex and Style set just above, and provides the alignment and the
    // VisibleBounds used below. It also takes the width of the button out of the room left for the
    // next one.
    CalculateButtonViewInfo(canvas, vi, room, visibleIndex);
    if (b->LeftAlignment) {
      // The loop runs backwards from the outside in, so First is the outermost button of a side
      // and Last the innermost. Left buttons with the visible indexes 0 and 2 give First 2 and
      // Last 0.
      if (LeftButtonFirst < 0) LeftButtonFirst = visibleIndex;
      LeftButtonLast = visibleIndex;
    } else {
      if (RightButtonFirst < 0) RightButtonFirst = visibleIndex;
      RightButtonLast = visibleIndex;
    }

    if (!Enabled) {
      b->State = ebsDisabled;
    } else {
      bool pressed = IsButtonPressed(vi, visibleIndex);
      // Only the visible part of a button reacts to the mouse, and none does while designing. A
      // button that IsButtonPressed reports as pressed counts wherever the mouse is.
      if (pressed || (!designing && PtInRect(b->VisibleBounds, p))) {
        // The mouse comes back, with the left button still down, to the button the edit remembers
        // as pressed. Its state went back to normal when the mouse left it, so the press must be
        // restored from the edit.
        bool returning = button == 0 && shift.Contains(ssLeft) && before == ebsNormal && Edit &&
                         Edit->PressedButtonIndex() == visibleIndex;
        bool clicking = button == 1 && ShiftIsLeftClick(shift);
        // A press lasts as long as the left button stays down, even if a modifier key joins it and
        // the exact test for a left click fails.
        bool held = before == ebsPressed && shift.Contains(ssLeft);
        // Set before CanPressButton is asked, so it also tells of a click on a button that refuses
        // to be pressed.
        if (pressed || clicking || held || returning) vi->IsButtonPressed = true;
        if (!pressed && shift.Empty() && !returning) {
          b->State = ebsSelected;
          vi->HotButton = visibleIndex;
        } else if (pressed || (returning && CanPressButton(vi, visibleIndex)) ||
                   (ShiftIsLeftClick(shift) &&
                    ((button == 1 && CanPressButton(vi, visibleIndex)) || visibleIndex == oldPressed)) ||
                   held) {
          // Reached by a forced press, a new or returning press that CanPressButton allows, a move
          // over the button pressed before, or a press that is still held.
          b->State = ebsPressed;
          vi->PressedButton = visibleIndex;
        } else {
          // The mouse is over the button, but some other button or key is down, so it is shown as
          // neither hot nor pressed.
          b->State = ebsNormal;
        }
      } else {
        b->State = ebsNormal;
      }
    }
    // Comes last in the loop because the theme state is looked up from the State just set.
    CalculateButtonNativeInfo(b);
  }

  // 5. Edge marks, and hot-flat frames that share a line with the content.
  auto mark = [&](int index, bool first) {
    // An index of -1 means that this side has no buttons.
    if (index < 0) return;
    (first ? vi->Button(index)->FirstMark : vi->Button(index)->LastMark) = true;
  };
  // On both sides FirstMark goes to the leftmost button and LastMark to the rightmost. The right
  // side is laid out from its right end, so there the arguments are swapped.
  mark(LeftButtonFirst, true);
  mark(LeftButtonLast, false);
  mark(RightButtonLast, true);
  mark(RightButtonFirst, false);
  // The innermost hot-flat button grows by one pixel towards the content, so that a right edge at
  // 19 becomes 20. This happens before Calculate asks for the button extent, so the client area
  // starts one pixel later too. The visible part grows only without right buttons and while there
  // is room left.
  if (LeftButtonLast >= 0) {
    TcxEditButtonViewInfo* b = vi->Button(LeftButtonLast);
    if (b->Style == btsHotFlat && !b->NativeStyle) {
      ++b->Bounds.Right;
      if (RightButtonLast < 0 && b->VisibleBounds.Right < room.Right) ++b->VisibleBounds.Right;
    }
  }
  // The mirror image for the right side, where the left edge moves out by one pixel.
  if (RightButtonLast >= 0) {
    TcxEditButtonViewInfo* b = vi->Button(RightButtonLast);
    if (b->Style == btsHotFlat && !b->NativeStyle) {
      --b->Bounds.Left;
      if (LeftButtonLast < 0 && b->VisibleBounds.Left > room.Left) --b->VisibleBounds.Left;
    }
  }
}

// Fills in what comes from the button item and the style. The caller must have set ButtonIndex,
// which finds the item, and Style, which the bounds need.
void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* canvas, TcxCustomEditViewInfo* vi, TRect& room,
                                                    int visibleIndex) {
  TcxEditButtonViewInfo* b = vi->Button(visibleIndex);
  TcxEditButton* item = Properties->Buttons()->Items(b->ButtonIndex);
  // A lone drop-down button is drawn and measured with the combo box theme; next to other buttons
  // it is treated as a push button.
  b->IsSingleDropDown = vi->ButtonCount() == 1 && item->Kind() == bkDown;
  b->Default = item->Default();
  b->Glyph = item->HasGlyph() ? item->Glyph() : nullptr;
  b->NeedsEraseBackground = vi->NeedsEraseBackground;
  b->IsInplace = IsInplace;
  b->Kind = item->Kind();
  b->LeftAlignment = item->LeftAlignment();
  b->NativeStyle = vi->NativeStyle;
  b->Width = item->Width();
  // The marks are cleared because button objects are reused. They are set again once all buttons
  // are placed.
  b->FirstMark = b->LastMark = false;
  TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  // Inactive transparency depends on IsSelected, which Calculate derives from the focus and the
  // mouse before the buttons are reached.
  b->Transparent = transparency == ebtAlways || (transparency == ebtInactive && !IsSelected);
  b->BackgroundColor = vi->BackgroundColor;
  // The bounds come last, since they depend on the kind, glyph, width, alignment and native style
  // set above.
  CalculateButtonBounds(canvas, vi, room, visibleIndex);
}

void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas*, TcxCustomEditViewInfo* vi, TRect& room,
                                                  int visibleIndex) {
  TcxEditButtonViewInfo* b = vi->Button(visibleIndex);
  // Once the room is used up, a button gets an empty rectangle at its corner and takes nothing
  // away from it.
  if (IsRectEmpty(room)) {
    b->Bounds = b->VisibleBounds = TRect{room.Left, room.Top, room.Left, room.Top};
    return;
  }
  // The button's width and its border width.
  int border = cxEditButtonBorderWidth(b->Style);
  // For a themed button the margins of the theme replace the border width from the table. If the
  // theme cannot be opened, this button alone goes back to classic drawing and keeps the table
  // value.
  if (b->NativeStyle) {
    HTHEME theme = dxOpenTheme(b->IsSingleDropDown ? tckComboBox : tckButton);
    if (theme) {
      TRect margins = ThemeMargins(theme, b->IsSingleDropDown ? cxDropDownButtonPart : cxPushButtonPart, 1);
      border = margins.Left + margins.Right;
    } else {
      b->NativeStyle = false;
    }
  }
  int w;
  // An explicit width wins but is never less than the border: 3 with a border of 4 gives 4. Next
  // comes a glyph plus its border, for example 16 + 4 = 20. Everything else is as wide as
  // ScrollBarSize.cy.
  if (b->Width > 0)
    w = std::max(b->Width, border);
  else if (b->Kind == bkGlyph && b->Glyph && !b->Glyph->Empty())
    w = b->Glyph->Width() + border;
  else
    w = ScrollBarSize.cy;
  // Bounds keep the full width even where it does not fit, while VisibleBounds and the room use
  // only what is there. A button 17 wide in a room from 0 to 10 gets Bounds 0..17 and
  // VisibleBounds 0..10, and the room left is empty. Thus the room never turns inside out.
  if (b->LeftAlignment) {
    b->Bounds = {room.Left, room.Top, room.Left + w, room.Bottom};
    int visible = std::min<int>(w, room.Right - room.Left);
    b->VisibleBounds = {room.Left, room.Top, room.Left + visible, room.Bottom};
    room.Left += visible;
  } else {
    b->Bounds = {room.Right - w, room.Top, room.Right, room.Bottom};
    int visible = std::min<int>(w, room.Right - room.Left);
    b->VisibleBounds = {room.Right - visible, room.Top, room.Right, room.Bottom};
    room.Right -= visible;
  }
}

void TcxCustomEditViewData::CalculateButtonNativeInfo(TcxEditButtonViewInfo* b) {
  // The native fields are cleared because the object may have been native before, and LooksLike
  // compares NativeState.
  if (!b->NativeStyle) {
    b->NativePart = 0;
    b->NativeState = 0;
    b->NativeBackgroundPartiallyTransparent = false;
    return;
  }
  b->NativePart = b->IsSingleDropDown ? cxDropDownButtonPart : cxPushButtonPart;
  b->NativeState = kNativeButtonState[b->State];
  // The theme class must be chosen by the same test as the part above, since a part number means
  // something only within its own class.
  HTHEME theme = dxOpenTheme(b->IsSingleDropDown ? tckComboBox : tckButton);
  b->NativeBackgroundPartiallyTransparent =
      theme && IsThemeBackgroundPartiallyTransparent(theme, b->NativePart, b->NativeState) != 0;
}

// --- Sizes ------------------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateConstantPartSize(TcxCanvas*, bool isInplace, TSize& size,
                                                      TcxCustomEditViewInfo* vi, TSize& minContentSize,
                                                      const TcxEditSizeProperties&) {
  // The constant part is whatever the bounds have beyond the client area: bounds of 100 by 21
  // around a client area of 79 by 17 give 21 by 4. The view info must therefore have been
  // calculated.
  size = {(vi->Bounds.Right - vi->Bounds.Left) - (vi->ClientRect.Right - vi->ClientRect.Left),
          (vi->Bounds.Bottom - vi->Bounds.Top) - (vi->ClientRect.Bottom - vi->ClientRect.Top)};
  minContentSize = {0, 0};
  // A minimum height for glyphs matters only in place or when the editor sizes itself; otherwise
  // it stays zero.
  if (!isInplace && !AutoSizing) return;
  int glyph = 0;
  TcxEditButtons* buttons = Properties->Buttons();
  // Looks for the tallest glyph among the visible items, including those whose buttons are hidden
  // at the moment by their transparency.
  for (int i = 0; i < buttons->Count(); ++i) {
    TcxEditButton* item = buttons->Items(i);
    if (item->Visible() && item->Kind() == bkGlyph && item->HasGlyph() && !item->Glyph()->Empty())
      glyph = std::max(glyph, item->Glyph()->Height());
  }
  if (glyph <= 0) return;
  TRect extent = GetBorderExtent();
  // The first button stands for all of them, as they share one effective style.
  int buttonBorder = vi->ButtonCount() > 0 ? cxEditButtonBorderHeight(vi->Button(0)->Style) : 0;
  if (vi->ButtonCount() > 0 && vi->Button(0)->NativeStyle)
    if (HTHEME theme = dxOpenTheme(tckButton)) {
      TRect margins = ThemeMargins(theme, cxPushButtonPart, 1);
      buttonBorder = margins.Top + margins.Bottom;
    }
  // The height the content must reach for the glyph to fit. With borders of 2 and 2, a glyph of
  // 16, a button border of 4 and a constant height of 4, the content needs at least 20. A negative
  // result becomes zero.
  minContentSize.cy = std::max(0, extent.Top + extent.Bottom + glyph + buttonBorder - size.cy);
}

void TcxCustomEditViewData::GetConstantPartSize(TcxCanvas* canvas, const TcxEditSizeProperties& sizeProperties,
                                                TSize& minContentSize, TcxCustomEditViewInfo* vi, TSize& size) {
  std::unique_ptr<TcxCustomEditViewInfo> own;
  // Without a view info a temporary one is calculated in practically unlimited bounds, so no
  // button is cut off. The point (-1, -1) lies outside them, so nothing becomes hot. This also
  // overwrites Bounds, EditState and the other results kept in this view data.
  if (!vi) {
    own.reset(NewViewInfo());
    vi = own.get();
    Calculate(canvas, {0, 0, 2147483647, 2147483647}, false, vi, {}, 0, {-1, -1});
  }
  CalculateConstantPartSize(canvas, IsInplace, size, vi, minContentSize, sizeProperties);
}

// The base editor has no content to measure. Descendants return the size of theirs.
TSize TcxCustomEditViewData::GetContentSize(TcxCanvas*, const Variant&, const TcxEditSizeProperties&) {
  return {0, 0};
}

// Adds the constant part to the larger of the measured content and the minimum for glyphs. A
// negative Width in the size properties means that no width is given and is passed on unchanged.
TSize TcxCustomEditViewData::GetEditSize(TcxCanvas* canvas, const Variant& editValue,
                                         const TcxEditSizeProperties& sizeProperties, TcxCustomEditViewInfo* vi) {
  TSize constant{0, 0};
  TSize minContent{0, 0};
  GetConstantPartSize(canvas, sizeProperties, minContent, vi, constant);
  TcxEditSizeProperties contentProperties = sizeProperties;
  bool tooNarrow = false;
  if (sizeProperties.Width >= 0) {
    // The content is measured in what the constant part leaves over: a width of 100 with a
    // constant part of 21 leaves 79.
    contentProperties.Width = sizeProperties.Width - constant.cx;
    // If the constant part alone is wider than the given width, the content is measured at width 0
    // and the given width is returned. A width of 15 with a constant part of 21 gives 15, not 21.
    if (contentProperties.Width < 0) {
      contentProperties.Width = 0;
      tooNarrow = true;
    }
  }
  TSize content = GetContentSize(canvas, editValue, contentProperties);
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  return {tooNarrow ? sizeProperties.Width : constant.cx + content.cx, constant.cy + content.cy};
}

}  // namespace tarnel::editors
