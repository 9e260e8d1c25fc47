// The container control base and its view info.
#include "lookandfeel/containers/container.h"

#include <algorithm>

#include "lookandfeel/popups/innerlistbox.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

namespace {
// Property ids for GetThemeColor: Paint asks for the border colour, CalculateViewInfo for the fill
// colour of a disabled container.
constexpr int TMT_BORDERCOLOR = 3801;
constexpr int TMT_FILLCOLOR = 3802;
// One value shared by all containers. A press or release stores it and a mouse leave clears it;
// mouse moves do not touch it.
TShiftState lastShiftState;

// Line width the border style takes on one side. Styles not listed give 0, so no room is kept for
// a frame.
int BorderWidthOf(TcxContainerBorderStyle style) {
  switch (style) {
  case cbsSingle:
  case cbsUltraFlat: return 1;
  case cbsThick:
  case cbsFlat:
  case cbs3D: return 2;
  default: return 0;
  }
}
} // namespace

// --- TcxContainerViewInfo ---------------------------------------------------------------------

IMPLEMENT_CLASS(TcxContainerViewInfo)

TcxContainerViewInfo::TcxContainerViewInfo() = default;
TcxContainerViewInfo::~TcxContainerViewInfo() = default;

void TcxContainerViewInfo::Assign(TcxContainerViewInfo* source) {
  if (source) InnerRect = source->InnerRect;
}

TcxRegion* TcxContainerViewInfo::CreateRegion() { return new TcxRegion(); }

// The three rectangles move together, so the frame, the client area and the inner area keep their
// places relative to each other.
void TcxContainerViewInfo::Offset(int dx, int dy) {
  OffsetRect(ClientRect, dx, dy);
  OffsetRect(Bounds, dx, dy);
  OffsetRect(InnerRect, dx, dy);
}

void TcxContainerViewInfo::SetBackgroundColor(TColor color) {
  BackgroundColor = color;
  BackgroundColor2 = 0;
}

// Draws only from the stored fields, so CalculateViewInfo must have filled them for the current
// size and state first.
void TcxContainerViewInfo::Paint(TcxCanvas* canvas) {
  auto fill = [&](const TRect& r, TColor color) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(color);
    canvas->FillRect(r);
  };
  if (NativeStyle) {
    HTHEME theme = dxOpenTheme(static_cast<TdxThemeClassKind>(ThemeClassIndex));
    // Without a theme handle the content stays equal to the bounds, and the background then fills
    // the whole control.
    TRect content = Bounds;
    if (theme) GetThemeBackgroundContentRect(theme, canvas->GetHandle(), ThemePart, ThemeState, Bounds, content);
    fill(content, BackgroundColor);
    unsigned long border = ColorToRGB(clBtnShadow);
    if (HTHEME combo = dxOpenTheme(tckComboBox)) GetThemeColor(combo, 1, 1, TMT_BORDERCOLOR, border);
    cxFillRectFrame(canvas, Bounds, content, static_cast<TColor>(border));
    return;
  }
  // The frame lies outside ClientRect, so the rectangle is grown by the border width. Right and
  // bottom grow before the shadow only where that edge is shown, so the shadow follows the visible
  // frame; the hidden sides are added afterwards. With a client right of 98, a width of 2 and no
  // right edge, the shadow gets 98 and the frame 100.
  int w = BorderWidth;
  TRect f = ClientRect;
  f.Left -= w;
  f.Top -= w;
  if (Edges.Contains(bRight)) f.Right += w;
  if (Edges.Contains(bBottom)) f.Bottom += w;
  if (Shadow) cxDrawContainerShadow(canvas, f);
  if (!Edges.Contains(bRight)) f.Right += w;
  if (!Edges.Contains(bBottom)) f.Bottom += w;
  switch (BorderStyle) {
  case cbsSingle:
  case cbsThick:
    canvas->FrameRect(f, BorderColor, w);
    break;
  case cbsFlat:
    canvas->DrawBorders(f, clBtnShadow, clBtnHighlight, Edges);
    // The second frame goes one pixel further in, in step with the width of 2 that BorderWidthOf
    // gives this style and cbs3D.
    InflateRect(f, -1, -1);
    canvas->FrameRect(f, clBtnFace);
    break;
  case cbs3D:
    canvas->DrawBorders(f, clBtnShadow, clBtnHighlight, Edges);
    InflateRect(f, -1, -1);
    canvas->DrawBorders(f, cl3DDkShadow, cl3DLight, Edges);
    break;
  default:
    break;
  }
  // The background covers the client area only, so it can follow the frame without painting over
  // it.
  fill(ClientRect, BackgroundColor);
}

// --- TcxContainer ---------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxContainer) {
  // The declared default has to agree with the SetTabStop(true) in the constructor.
  p.Redeclare("TabStop").Default(true);
  p.Message<&TcxContainer::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TcxContainer::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TcxContainer::CMCtl3DChanged>(CM_CTL3DCHANGED);
  p.Message<&TcxContainer::CMParentColorChanged>(CM_PARENTCOLORCHANGED);
  p.Message<&TcxContainer::CMParentFontChanged>(CM_PARENTFONTCHANGED);
  p.Message<&TcxContainer::WMNCPaint>(WM_NCPAINT);
  p.Message<&TcxContainer::CMNCSizeChanged>(CM_NCSIZECHANGED);
  p.Message<&TcxContainer::WMThemeChanged>(WM_THEMECHANGED);
}

TcxContainer::TcxContainer(TComponent* owner) : TcxControl(owner) {
  // ApplyStyle returns at once while this is set, so a style change set off by the colour calls
  // below does not work on a half-built container.
  FCreating = true;
  FTrackingHelper = std::make_unique<TcxContainerMouseTrackingHelper>(this);
  FControlStyle += csCaptureMouse;
  FControlStyle += csSetCaption;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = [this] { ThemeChanged(); };
  FCreating = false;
}

TcxContainer::~TcxContainer() {
  // Set before anything is released: from here on refreshes return early, AdjustClientRect leaves
  // its rectangle alone and ViewInfo no longer compares classes.
  FIsDestroying = true;
  // Tracking is stopped while the helper it was given still exists.
  cxStopMouseTracking(FTrackingHelper.get());
  // The theme callback captures this container, so its notificator goes before the style and view
  // info a refresh would use.
  FThemeNotificator.reset();
  FViewInfo.reset();
  FStyle.reset();
  FTrackingHelper.reset();
}

// Makes the style on the first call and returns the same object afterwards. The container owns it,
// so callers must not delete it.
TcxContainerStyle* TcxContainer::Style() const {
  if (!FStyle) {
    auto* self = const_cast<TcxContainer*>(this);
    TClass cls = GetStyleClass();
    std::unique_ptr<TcxContainerStyle> style;
    if (cls == &TcxContainerStyle::StaticClass()) {
      style = std::make_unique<TcxContainerStyle>(self, UsesDirectStyle());
    } else {
      TObject* made = cls->NewInstanceWith(self);
      // An object of a wrong class is deleted before the throw, and FStyle stays empty, so the
      // next call tries again.
      style.reset(dynamic_cast<TcxContainerStyle*>(made));
      if (!style) {
        delete made;
        throw EInvalidCast(cls->ClassName() + " is not a container style class");
      }
      style->SetDirectAccessMode(UsesDirectStyle());
    }
    // This hook is how a change made to the style reaches the control: it runs ApplyStyle, which
    // copies colour and font over.
    style->OnChanged = [self] { self->ApplyStyle(); };
    // Stored before the look and feel is linked, so that a call back into Style() from there finds
    // this object and does not make a second one.
    FStyle = std::move(style);
    self->LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
  }
  return FStyle.get();
}

// Do not hold the returned pointer across calls that may remake the view info. A new one has
// default values until the next CalculateViewInfo.
TcxContainerViewInfo* TcxContainer::ViewInfo() const {
  // A view info made while a descendant's constructor had not run yet is
  // of a base class: it is made again of the class the container answers
  // now, or a descendant would write past it.
  if (FViewInfo && !FIsDestroying && FViewInfo->ClassType() != GetViewInfoClass()) FViewInfo.reset();
  if (!FViewInfo) {
    TClass cls = GetViewInfoClass();
    TObject* made = cls == &TcxContainerViewInfo::StaticClass() ? new TcxContainerViewInfo : cls->NewInstance();
    auto* info = dynamic_cast<TcxContainerViewInfo*>(made);
    if (!info) {
      delete made;
      throw EInvalidCast(cls->ClassName() + " is not a container view-info class");
    }
    FViewInfo.reset(info);
  }
  return FViewInfo.get();
}

void TcxContainer::SetStyle(TcxContainerStyle* value) { Style()->Assign(value); }

TShiftState TcxContainer::LastShiftState() { return lastShiftState; }

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  // ApplyStyle does nothing while the control is loading, so the style values read by then are
  // applied here, after the inherited call.
  ApplyStyle();
}

void TcxContainer::CreateParams(TCreateParams& params) {
  TcxControl::CreateParams(params);
  // With these class styles Windows would redraw the whole window on every size change. Resize
  // refreshes the container itself and invalidates what is needed.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateHandle() {
  TcxControl::CreateHandle();
  Canvas()->SetFont(Font());
  // RefreshAtCursor returns early without a window, so a new window needs this refresh to get its
  // region and layout.
  RefreshAtCursor();
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  // Skips the refresh when the resize comes while the inner list box is being placed, which would
  // start the layout again from within itself.
  if (!FInnerBoundsUpdating) RefreshAtCursor();
}

// --- Layout -----------------------------------------------------------------------------------------

int TcxContainer::GetThemeState() {
  // Disabled wins over focused, and focused over hot. ContainerState is read here, so
  // CalculateViewInfo calls this only after setting it.
  if (!Enabled()) return 4;
  if (Focused()) return 5;
  if (ViewInfo()->ContainerState.Contains(csHotTrack)) return 2;
  return 1;
}

// Computes the layout, border and colours for a mouse position p in client coordinates and stores
// them in the view info. It neither moves the inner list box nor invalidates anything;
// RefreshContainer does that next. The steps build on each other: NativeStyle, then the state,
// then the border, then the rectangles, then the colours.
void TcxContainer::CalculateViewInfo(const TPoint& p, bool hotAllowed) {
  TcxContainerViewInfo* vi = ViewInfo();
  TcxContainerStyle* style = Style();
  vi->Bounds = Rect(0, 0, Width(), Height());
  vi->NativeStyle = style->LookAndFeel()->NativeStyle() &&
                    dxOpenTheme(static_cast<TdxThemeClassKind>(GetThemeClassIndex())) != nullptr;
  if (vi->NativeStyle) {
    vi->ThemeClassIndex = GetThemeClassIndex();
    vi->ThemePart = GetThemePart();
  }
  vi->Shadow = style->Shadow() && !vi->NativeStyle;
  TcxContainerState state;
  if (!Enabled())
    state = {csDisabled};
  else if (IsDesigning())
    state = {csNormal};
  else {
    state = Focused() ? TcxContainerState{csActive} : TcxContainerState{csNormal};
    // The border style and width in the view info are still those of the previous pass here, so
    // the mouse is tested against the border as last computed.
    if (hotAllowed && PtInRect(GetHotTrackArea(), p)) state += csHotTrack;
  }
  vi->ContainerState = state;
  // 0 means no hot tracking, 1 hot tracking at rest, 2 focused or under the mouse. Only 2 changes
  // the border style below.
  int hotLevel = !style->HotTrack() ? 0 : (state.Contains(csActive) || state.Contains(csHotTrack)) ? 2 : 1;
  TcxContainerBorderStyle border = style->BorderStyle();
  if (border == cbsUltraFlat) {
    vi->BorderStyle = cbsSingle;  // with the highlight rule of the colour below
  } else if (hotLevel == 2) {
    // Indexed by the value of the border style, so the entries must keep the order of that
    // enumeration. cbsUltraFlat has left through the branch above.
    static const TcxContainerBorderStyle hot[] = {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsSingle};
    vi->BorderStyle = hot[border];
  } else {
    vi->BorderStyle = border;
  }
  vi->BorderWidth = BorderWidthOf(vi->BorderStyle);
  // GetBorderExtent reads the BorderStyle just stored, so it must come after it. For a 100 by 25
  // control with a cbs3D border and a shadow, not themed, the extent is 2, 2, 5, 5 and the client
  // area 2, 2, 95, 20.
  TRect extent = GetBorderExtent();
  vi->ClientRect = Rect(extent.Left, extent.Top, Width() - extent.Right, Height() - extent.Bottom);
  vi->Edges = style->Edges();
  // Tests the style's own value, since the view info already holds cbsSingle for this case.
  if (border == cbsUltraFlat) {
    bool highlighted = state.Contains(csActive) || (state.Contains(csHotTrack) && style->HotTrack()) ||
                       (IsDesigning() && Enabled());
    vi->BorderColor = highlighted ? clHighlight : clBtnShadow;
  } else {
    vi->BorderColor = style->BorderColor();
  }
  // The inner area starts as the whole client area. The inner list box and the aligned children
  // are placed by it.
  vi->InnerRect = vi->ClientRect;
  if (vi->NativeStyle) vi->ThemeState = GetThemeState();
  if (vi->NativeStyle) {
    if (Enabled()) {
      vi->SetBackgroundColor(Color());
    } else {
      // The button face colour stays in use if the theme cannot be opened.
      unsigned long fill = ColorToRGB(clBtnFace);
      if (HTHEME theme = dxOpenTheme(tckEdit)) GetThemeColor(theme, vi->ThemePart, vi->ThemeState, TMT_FILLCOLOR, fill);
      vi->SetBackgroundColor(static_cast<TColor>(fill));
    }
  } else {
    vi->SetBackgroundColor(Enabled() ? style->GetColor() : clBtnFace);
  }
}

TRect TcxContainer::GetBorderExtent() {
  TcxContainerStyle* style = Style();
  // With a transparent border or hot tracking the room is fixed at 2, so the client area does not
  // shift when the border grows from 1 to 2 under the mouse. Otherwise it is just the width of the
  // current border.
  int w = style->TransparentBorder() || style->HotTrack() ? 2 : BorderWidthOf(ViewInfo()->BorderStyle);
  TRect extent = Rect(w, w, w, w);
  bool native = style->LookAndFeel()->NativeStyle() &&
                dxOpenTheme(static_cast<TdxThemeClassKind>(GetThemeClassIndex())) != nullptr;
  // The shadow takes 3 more pixels at the right and bottom. A cbsSingle border without hot
  // tracking or a transparent border then gives 1, 1, 4, 4.
  if (!native && style->Shadow()) {
    extent.Right += 3;
    extent.Bottom += 3;
  }
  return extent;
}

TRect TcxContainer::GetHotTrackArea() {
  TRect r = Rect(0, 0, Width(), Height());
  // A themed container is hot over its whole surface.
  if (ViewInfo()->NativeStyle) return r;
  TRect extent = GetBorderExtent();
  r = Rect(extent.Left, extent.Top, Width() - extent.Right, Height() - extent.Bottom);
  // Adds the visible border back to the client area. With an extent of 2 and a border of 1 the
  // left side starts at 1 if the left edge is shown and at 2 if not, so the unused outer pixel is
  // not hot.
  int w = ViewInfo()->BorderWidth;
  if (w != 0) {
    TcxBorders edges = Style()->Edges();
    if (edges.Contains(bLeft)) r.Left -= w;
    if (edges.Contains(bTop)) r.Top -= w;
    if (edges.Contains(bRight)) r.Right += w;
    if (edges.Contains(bBottom)) r.Bottom += w;
  }
  return r;
}

// The common refresh step. The layout is computed first, because the list box bounds, its colours
// and the window region are all taken from the view info; the repaint request comes last. The
// early return stops it from running inside its own placing of the list box or during destruction.
bool TcxContainer::RefreshContainer(const TPoint& p, int, TShiftState shift, bool) {
  if (FInnerBoundsUpdating || FIsDestroying) return true;
  // The hot state is allowed only with an empty shift state.
  CalculateViewInfo(p, shift.Empty() && Style()->HotTrack());
  AdjustInnerControlBounds();
  UpdateInnerListBoxStyle();
  UpdateWindowRegion();
  // The layout above is kept up to date even without a window; only the repaint needs one.
  if (!HandleAllocated()) return true;
  // With an inner list box only the frame around the client area is invalidated, as the list box
  // paints the inside itself.
  if (!FInnerListBox)
    TcxControl::InvalidateRect(Rect(0, 0, Width(), Height()), false);
  else
    cxInvalidateRectFrame(Handle(), Rect(0, 0, Width(), Height()), ViewInfo()->ClientRect, false);
  return true;
}

void TcxContainer::RefreshAtCursor(bool isMouseEvent) {
  if (!HandleAllocated() || FIsDestroying) return;
  // Asks for the real cursor position, so a refresh caused by focus, style or theme still gets the
  // hot state right.
  RefreshContainer(ScreenToClient(cxGetCursorPos()), 0, cxGetShiftState(), isMouseEvent);
}

void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  TcxContainerViewInfo* vi = ViewInfo();
  // Only the shown edges are added to the client area, so the region is given a rectangle without
  // the border of a hidden edge.
  TRect r = vi->ClientRect;
  int w = vi->BorderWidth;
  if (vi->Edges.Contains(bLeft)) r.Left -= w;
  if (vi->Edges.Contains(bTop)) r.Top -= w;
  if (vi->Edges.Contains(bRight)) r.Right += w;
  if (vi->Edges.Contains(bBottom)) r.Bottom += w;
  cxUpdateWindowRegion(Handle(), nullptr, vi->Shadow, vi->NativeStyle, r);
}

void TcxContainer::AdjustInnerControlBounds() {
  if (!FInnerListBox) return;
  TRect inner = ViewInfo()->InnerRect;
  // Bounds that already match need no move, so repeated refreshes leave the list box alone.
  if (FInnerListBox->BoundsRect() == inner) return;
  // While set, Resize and RefreshContainer do nothing. It is also cleared when placing throws, or
  // the container would never refresh again.
  FInnerBoundsUpdating = true;
  try {
    FInnerListBox->SetBoundsRect(inner);
  } catch (...) {
    FInnerBoundsUpdating = false;
    throw;
  }
  FInnerBoundsUpdating = false;
}

void TcxContainer::UpdateInnerListBoxStyle() {
  if (!FInnerListBox) return;
  FInnerListBox->SetColor(ViewInfo()->BackgroundColor);
  FInnerListBox->Font()->Assign(Font());
  // Must follow Assign, which copies the colour along with the rest of the font and would undo the
  // grey of a disabled container.
  FInnerListBox->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
}

void TcxContainer::UpdateScrollBarsFromInner() {
  // HasScrollBars answers false in this class, so the copying below runs only for descendants that
  // override it.
  if (!FInnerListBox || !HasScrollBars() || FIsDestroying || !cxCanGetScrollBarInfo() ||
      !FInnerListBox->HandleAllocated())
    return;
  FInnerScrollBarsUpdating = true;
  try {
    cxUpdateScrollBarFromNative(HScrollBar(), FInnerListBox->Handle(), true, this);
    cxUpdateScrollBarFromNative(VScrollBar(), FInnerListBox->Handle(), false, this);
  } catch (...) {
    FInnerScrollBarsUpdating = false;
    throw;
  }
  FInnerScrollBarsUpdating = false;
}

// Finds the part of the child inside the visible rectangle, in the child's own coordinates. A
// child at -10, 5, 90, 60 in a visible area of 0, 0, 100, 50 is 100 by 55 and gets the clip 10, 0,
// 100, 45. A child that fits completely, or no child, gets no clip.
void TcxContainer::AdjustChildClipRect(const TRect& visible, TControl* child, std::optional<TRect>& clip) {
  if (!child) {
    clip.reset();
    return;
  }
  TRect c = Rect(0, 0, child->Width(), child->Height());
  TRect b = child->BoundsRect();
  if (b.Left < visible.Left) c.Left = visible.Left - b.Left;
  if (b.Top < visible.Top) c.Top = visible.Top - b.Top;
  if (b.Right > visible.Right) c.Right -= b.Right - visible.Right;
  if (b.Bottom > visible.Bottom) c.Bottom -= b.Bottom - visible.Bottom;
  if (c == Rect(0, 0, child->Width(), child->Height()))
    clip.reset();
  else
    clip = c;
}

bool TcxContainer::InnerClipRectChanged(TControl* child, const std::optional<TRect>& clip) {
  // Only the list box's clip is remembered, so for other children there is nothing to compare and
  // the region is set each time.
  if (child != FInnerListBox) return true;
  if (FInnerClipRect.has_value() != clip.has_value()) return true;
  return clip.has_value() && *clip != *FInnerClipRect;
}

void TcxContainer::SetInnerClipRect(TControl* child, const std::optional<TRect>& clip) {
  if (child == FInnerListBox) FInnerClipRect = clip;
}

void TcxContainer::AdjustClientRect(TRect& rect) {
  // During destruction the rectangle is left as it came, so no view info is made again.
  if (!FIsDestroying) rect = ViewInfo()->InnerRect;
}

TRect TcxContainer::GetClientBounds() { return ViewInfo()->InnerRect; }

void TcxContainer::AlignControls(TControl* control, TRect& rect) {
  if (FAlignLock > 0 || IsInternalControl(control)) return;
  // No control means the inherited alignment of the children. The cast below then gives null and
  // the method ends; only a call for one windowed child goes on to the clipping.
  if (!control) TcxControl::AlignControls(control, rect);
  auto* windowed = dynamic_cast<TWinControl*>(control);
  if (FCreating || !windowed || !windowed->HandleAllocated()) return;
  std::optional<TRect> clip;
  AdjustChildClipRect(rect, control, clip);
  if (!InnerClipRectChanged(control, clip)) return;
  // After a successful SetWindowRgn the system owns the region, so it is not deleted here. A null
  // region takes the clipping away.
  if (clip)
    SetWindowRgn(windowed->Handle(), CreateRectRgn(clip->Left, clip->Top, clip->Right, clip->Bottom), FALSE);
  else
    SetWindowRgn(windowed->Handle(), nullptr, FALSE);
  SetInnerClipRect(control, clip);
}

void TcxContainer::LockAlignControls(bool lock) {
  // Locks nest: alignment resumes when each lock has been released, and a surplus release is
  // ignored.
  if (lock)
    ++FAlignLock;
  else if (FAlignLock > 0)
    --FAlignLock;
}

TWinControl* TcxContainer::GetFocusTarget() {
  if (FInnerListBox) return FInnerListBox;
  return this;
}

// --- Style ------------------------------------------------------------------------------------------

void TcxContainer::ApplyStyle() {
  // Changes during construction or loading are not applied one by one; Loaded calls this again at
  // the end.
  if (FCreating || GetIsLoading()) return;
  RefreshAtCursor();
  TcxContainerStyle* style = Style();
  // Tells ColorChanged and FontChanged that the change comes from the style. Otherwise they would
  // write it back to the style, whose OnChanged leads here again. The flag is cleared on an
  // exception too.
  FApplyingStyle = true;
  try {
    if (style->GetStyleColor() != Color()) {
      SetParentColor(false);
      SetColor(style->GetColor());
    }
    if (style->Font()) TcxControl::Font()->Assign(style->Font());
  } catch (...) {
    FApplyingStyle = false;
    throw;
  }
  FApplyingStyle = false;
}

void TcxContainer::ColorChanged() {
  if (FApplyingStyle) {
    TcxControl::ColorChanged();
    RefreshAtCursor();
    return;
  }
  // A colour set on the control itself goes to the style first, whose OnChanged is hooked to
  // ApplyStyle.
  Style()->SetColor(Color());
}

void TcxContainer::FontChanged() {
  if (!FApplyingStyle) {
    Canvas()->SetFont(Font());
    TcxContainerStyle* style = Style();
    // The two style changes are made as one update, so the style is not left between them with
    // csvFont marked.
    style->BeginUpdate();
    style->SetFont(Font());
    // The font came from the control, so it must not count as a value assigned to the style.
    style->SetAssignedValues(style->AssignedValues() - csvFont);
    style->EndUpdate();
    return;
  }
  Canvas()->SetFont(Font());
  TcxControl::FontChanged();
  // A new font can change the layout, so the list box is placed before its scroll bar values are
  // read.
  AdjustInnerControlBounds();
  UpdateScrollBarsFromInner();
  if (HandleAllocated()) {
    RefreshAtCursor();
    if (FInnerListBox) FInnerListBox->Font()->Assign(Font());
  }
}

void TcxContainer::CursorChanged() {
  TcxControl::CursorChanged();
  if (FInnerListBox) FInnerListBox->SetCursor(Cursor());
}

void TcxContainer::SetDragMode(TDragMode value) {
  TcxControl::SetDragMode(value);
  if (FInnerListBox) FInnerListBox->SetDragMode(value);
}

void TcxContainer::SetDragKind(TDragKind value) {
  TControl::SetDragKind(value);
  if (FInnerListBox) FInnerListBox->SetDragKind(value);
}

void TcxContainer::EnabledChanged() {
  if (FInnerListBox) FInnerListBox->SetEnabled(Enabled());
  // The scroll bars are touched only when the container says it has them.
  if (HasScrollBars()) {
    HScrollBar()->SetEnabled(Enabled());
    VScrollBar()->SetEnabled(Enabled());
  }
  RefreshAtCursor();
}

void TcxContainer::ThemeChanged() { RefreshAtCursor(); }

// --- Focus ----------------------------------------------------------------------------------------------

bool TcxContainer::Focused() {
  if (IsDesigning()) return false;
  if (TcxControl::Focused()) return true;
  // Focus in the list box counts as focus of the container, so the border stays active while the
  // user works in the list.
  return FInnerListBox && FInnerListBox->HandleAllocated() && GetFocus() == FInnerListBox->Handle();
}

void TcxContainer::SetFocus() {
  if (IsDesigning()) return;
  TcxControl::SetFocus();
}

bool TcxContainer::MayFocus() {
  bool innerFocused = FInnerListBox && FInnerListBox->HandleAllocated() && GetFocus() == FInnerListBox->Handle();
  // Refused while the list box has the focus, so a press does not pull it back to the outer
  // window.
  return !innerFocused && TcxControl::MayFocus();
}

bool TcxContainer::CanFocusOnMouseDown() {
  // A press the list box forwards must not move the focus, hence the flag.
  return !FInnerMouseDownForwarding && MayFocus() && TcxControl::CanFocusOnMouseDown();
}

void TcxContainer::FocusChanged() {
  TcxControl::FocusChanged();
  RefreshAtCursor();
}

// --- Keys and mouse -------------------------------------------------------------------------------------

void TcxContainer::KeyDown(uint16_t& key, TShiftState shift) {
  TcxControl::KeyDown(key, shift);
  if (key == VK_TAB && Focused() && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt) && !HandlesTabKey()) {
    // The key is used up here, so later handlers do not act on the Tab a second time.
    key = 0;
    if (TCustomForm* form = GetParentForm(this)) {
      // The next tab stop outside the container: its own inner controls
      // are part of it, not the next stop.
      bool forward = !shift.Contains(ssShift);
      TWinControl* next = form->FindNextControl(this, forward, true, false);
      // Ends the walk after 64 inner controls, in case the search keeps going round inside the
      // container.
      int guard = 0;
      while (next && next != this && ContainsControl(next) && guard++ < 64)
        next = form->FindNextControl(next, forward, true, false);
      if (next && next != this && next->CanFocus()) next->SetFocus();
    }
    // If the focus is still on the container's own window, it is handed on to the list box.
    if (HandleAllocated() && GetFocus() == Handle() && FInnerListBox && FInnerListBox->CanFocus())
      FInnerListBox->SetFocus();
  }
}

void TcxContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseDown(button, shift, x, y);
  lastShiftState = shift;
  RefreshContainer({x, y}, cxTranslateMouseButton(button), cxGetShiftState(), true);
}

void TcxContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseUp(button, shift, x, y);
  lastShiftState = shift;
  RefreshContainer({x, y}, cxTranslateMouseButton(button), cxGetShiftState(), true);
}

void TcxContainer::MouseMove(TShiftState shift, int x, int y) {
  TcxControl::MouseMove(shift, x, y);
  RefreshContainer({x, y}, 0, shift, true);
  // Started again after the refresh, since a changed border can change the hot area being tracked.
  if (HandleAllocated()) cxStartMouseTracking(this, GetHotTrackArea(), FTrackingHelper.get());
}

void TcxContainer::DoMouseEnter(TControl* control) {
  TcxControl::DoMouseEnter(control);
  RefreshAtCursor(true);
  if (HandleAllocated()) cxStartMouseTracking(this, GetHotTrackArea(), FTrackingHelper.get());
}

void TcxContainer::DoMouseLeave(TControl* control) {
  TcxControl::DoMouseLeave(control);
  lastShiftState = {};
  // The cursor is looked up again, so the hot border goes only if the mouse has really left the
  // hot area.
  RefreshAtCursor(true);
  cxStopMouseTracking(FTrackingHelper.get());
}

void TcxContainer::MouseTrackingLeave() {
  DoMouseLeave(this);
  cxStopMouseTracking(FTrackingHelper.get());
}

// --- Painting and messages ---------------------------------------------------------------------------------

void TcxContainer::Paint() {
  if (Canvas()->RectVisible(ViewInfo()->Bounds)) ViewInfo()->InternalPaint(Canvas());
}

void TcxContainer::WndProc(TMessage& message) {
  // Null until the list box has a window, so the cases below fall back to the container's own
  // handling.
  HWND inner = FInnerListBox && FInnerListBox->HandleAllocated() ? FInnerListBox->Handle() : nullptr;
  switch (message.Msg) {
  case WM_SETFOCUS:
    if (!Visible()) return;
    // WParam is the window losing the focus. Coming from the list box, the focus has not left the
    // container, and sending it back would trap the user there.
    if (inner && reinterpret_cast<HWND>(message.WParam) == inner) return;
    TcxControl::WndProc(message);
    // The inherited handling runs first, so the container takes the focus properly before passing
    // it on.
    if (FInnerListBox && FInnerListBox->CanFocus()) FInnerListBox->SetFocus();
    return;
  case WM_KILLFOCUS:
    // WParam is the window getting the focus. Moving into the list box is not a loss for the
    // container.
    if (inner && reinterpret_cast<HWND>(message.WParam) == inner) return;
    break;
  case WM_KEYDOWN:
  case WM_KEYUP:
  case WM_CHAR:
  case CN_KEYDOWN:
  case CN_KEYUP:
  case CN_CHAR:
    if (inner) {
      // Keys go to the list box, and its answer is returned as the container's own.
      message.Result = SendMessageW(inner, message.Msg, message.WParam, message.LParam);
      return;
    }
    break;
  case WM_SETCURSOR:
    if (inner && reinterpret_cast<HWND>(message.WParam) == Handle() && LOWORD(message.LParam) == HTCLIENT) {
      TPoint p = ScreenToClient(cxGetCursorPos());
      // Over the border the cursor is the arrow, not the one set for the content. A result of 1
      // tells Windows that the cursor is set.
      if (!PtInRect(ViewInfo()->InnerRect, p)) {
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        message.Result = 1;
        return;
      }
    }
    break;
  case WM_WINDOWPOSCHANGING:
    if (FIsDestroying) {
      message.Result = 0;
      return;
    }
    // If the container's own window holds the focus while it is moved, sized or shown, the form
    // passes it to the list box.
    if (inner && HandleAllocated() && GetFocus() == Handle() && FInnerListBox->CanFocus())
      if (TCustomForm* form = GetParentForm(this)) form->FocusControl(FInnerListBox);
    break;
  default:
    break;
  }
  TcxControl::WndProc(message);
}

// Paint draws the border inside the client area of the window, so the system's non-client painting
// is left out.
void TcxContainer::WMNCPaint(TMessage& m) { m.Result = 0; }

void TcxContainer::CMNCSizeChanged(TMessage& m) {
  // Runs the inherited handler by starting the search at TcxControl, so the refresh sees the state
  // it leaves.
  DispatchFrom(&TcxControl::StaticClass(), m);
  if (!FCreating && !GetIsLoading()) RefreshAtCursor();
}

void TcxContainer::WMThemeChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  // Must come before the refresh, which opens theme handles again.
  dxHandleThemeChanged();
  RefreshAtCursor();
}

void TcxContainer::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  EnabledChanged();
}

void TcxContainer::CMSysColorChange(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  RefreshAtCursor();
}

void TcxContainer::CMCtl3DChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  RefreshAtCursor();
}

void TcxContainer::CMParentColorChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  TcxContainerStyle* style = Style();
  // A colour followed from the parent is not the style's own, so csvColor is dropped. With
  // ParentColor off, a colour assigned to the style stays marked.
  if (!style->AssignedValues().Contains(csvColor) || ParentColor())
    style->SetAssignedValues(style->AssignedValues() - csvColor);
  if (style->GetStyleColor() != Color()) ApplyStyle();
}

void TcxContainer::CMParentFontChanged(TMessage& m) {
  TcxContainerStyle* style = Style();
  // Read before the inherited handler, because a font change in there runs FontChanged, which
  // takes csvFont away.
  bool fontAssigned = style->AssignedValues().Contains(csvFont);
  DispatchFrom(&TcxControl::StaticClass(), m);
  if (!ParentFont()) style->SyncFontFromController();
  TcxContainerStyleValues values = style->AssignedValues();
  // Puts the mark back as it was: if csvFont was set on entry and FontChanged removed it, it is
  // added again, so news from the parent does not change who owns the font.
  if (fontAssigned != values.Contains(csvFont))
    style->SetAssignedValues(fontAssigned ? values + csvFont : values - csvFont);
}

}  // namespace tarnel::lookandfeel
