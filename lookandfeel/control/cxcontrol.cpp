// The custom control base: scroll bars, focus, guards and mouse.
#include "lookandfeel/control/cxcontrol.h"

#include <algorithm>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/controls/windowproc.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

namespace tarnel::lookandfeel {

// Implements a control base that handles scroll bars, focus, mouse capture and dragging. Size and
// border changes reach UpdateScrollBars through BoundsChanged; it computes the bars in their Data,
// applies the result and runs again when a bar appears or disappears. WndProc lets the platform
// handle a message first, then reports focus changes and starts automatic drags. Free guards tell
// running methods that a handler has deleted the control. The control's own drag goes from pending
// to dragging and ends in FinishDragAndDrop. A settings controller passes changed system metrics
// to registered controls.
IMPLEMENT_ENUM_INFO(TcxControlBorder, "cxcbNone", "cxcbSingle")

// --- TcxControlScrollBar and TcxSizeGrip ----------------------------------------------------

IMPLEMENT_CLASS(TcxControlScrollBar)

TcxControlScrollBar::TcxControlScrollBar(TcxControl* owner) : TcxScrollBar(owner) {
  SetColor(clBtnFace);
  FControlStyle -= csFramed;
  FControlStyle += csNoDesignVisible;
  SetTabStop(false);
  SetVisible(false);
  // The bar follows the look of its owner, so the owner must create its look and feel before its
  // bars.
  LookAndFeel()->SetMasterLookAndFeel(owner->LookAndFeel());
}

void TcxControlScrollBar::ApplyData() {
  // A hidden bar keeps its last range, because SetScrollBarInfo leaves the numbers in Data
  // untouched when it hides a bar.
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    // Both steps are raised to at least 1, so a step or page of 0 still lets the bar move.
    SetSmallChange(std::max<int>(1, Data.SmallChange));
    SetLargeChange(std::max<int>(1, Data.LargeChange));
  }
  SetEnabled(Data.Enabled);
  // Shown last, when the range and the enabled state are already in place.
  SetVisible(Data.Visible);
}

void TcxControlScrollBar::FocusParentOnClick() {
  TWinControl* parent = Parent();
  if (!parent) return;
  // A parent of this family decides for itself whether a click on this bar may focus it; any other
  // parent is focused when it can be.
  if (auto* control = dynamic_cast<TcxControl*>(parent)) {
    if (control->CanFocusOnScrollBarClick(this)) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

void TcxControlScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The focus moves before the bar handles the press, so that scrolling begins with the parent
  // already focused.
  if (button == mbLeft) FocusParentOnClick();
  TcxScrollBar::MouseDown(button, shift, x, y);
}

IMPLEMENT_CLASS(TcxSizeGrip)

TcxSizeGrip::TcxSizeGrip(TComponent* owner) : TCustomControl(owner) {
  SetColor(clBtnFace);
  FControlStyle += csNoDesignVisible;
}

void TcxSizeGrip::Paint() {
  TCustomControl::Canvas()->Brush()->SetColor(Color());
  TCustomControl::Canvas()->FillRect(ClientRect());
}

// --- TcxControl --------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxControl) {
  // A handler bound here takes the place of the platform's own. Those that still need the
  // platform's handling pass the message on with DispatchFrom.
  p.Message<&TcxControl::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TcxControl::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TcxControl::WMNCCalcSize>(WM_NCCALCSIZE);
  p.Message<&TcxControl::WMCancelMode>(WM_CANCELMODE);
  p.Message<&TcxControl::WMSetCursor>(WM_SETCURSOR);
  p.Message<&TcxControl::CMNCSizeChanged>(CM_NCSIZECHANGED);
  p.Message<&TcxControl::CMDesignHitTest>(CM_DESIGNHITTEST);
  p.Message<&TcxControl::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TcxControl::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TcxControl::CMVisibleChanged>(CM_VISIBLECHANGED);
  p.Message<&TcxControl::CMCursorChanged>(CM_CURSORCHANGED);
  p.Message<&TcxControl::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TcxControl::CMMouseLeave>(CM_MOUSELEAVE);
}

TcxControl::TcxControl(TComponent* owner) : TCustomControl(owner) {
  FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  FRememberedCursor = Cursor();
  // Must exist before the bars below, whose constructor links their look to this one.
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changed) {
    LookAndFeelChanged(sender, changed);
  };
  // A virtual call inside a constructor does not reach the overrides of descendants, so
  // TcxControl's own answer decides whether the bars are made.
  if (HasScrollBars()) {
    FHScrollBar = new TcxControlScrollBar(this);
    FHScrollBar->SetKind(sbHorizontal);
    FHScrollBar->OnScroll = [this](TObject* s, TScrollCode c, int& p) { ScrollBarScroll(s, c, p); };
    FVScrollBar = new TcxControlScrollBar(this);
    FVScrollBar->SetKind(sbVertical);
    FVScrollBar->SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), 121);
    FVScrollBar->OnScroll = [this](TObject* s, TScrollCode c, int& p) { ScrollBarScroll(s, c, p); };
    FSizeGrip = new TcxSizeGrip(this);
    FSizeGrip->SetVisible(false);
    // Only a control with bars has to hear about changed system metrics; the destructor takes it
    // off the list again.
    cxGetSettingsController()->AddControl(this);
  }
  SetTabStop(MayFocus());
}

TcxControl::~TcxControl() {
  // Announces the destruction while the members below still exist, for those who look at the
  // control when they are told.
  if (!ComponentState().Contains(csDestroying)) Destroying();
  // Asks for the bars themselves and not for HasScrollBars, so what the constructor made is what
  // gets freed.
  if (FHScrollBar) {
    cxGetSettingsController()->RemoveControl(this);
    // The bars go before the look and feel they are linked to, and the pointers are cleared
    // because later steps of the destruction may still test them.
    delete FSizeGrip;
    delete FVScrollBar;
    delete FHScrollBar;
    FSizeGrip = nullptr;
    FVScrollBar = FHScrollBar = nullptr;
  }
  FFontListeners.clear();
  FDragAndDropObject.reset();
  FScreenCanvas.reset();
  FLookAndFeel.reset();
  // Sets each guarded variable to null, which is how WndProc and MouseDown learn that the control
  // is gone.
  for (auto it = FFreeGuards.rbegin(); it != FFreeGuards.rend(); ++it) **it = nullptr;
  FFreeGuards.clear();
}

void TcxControl::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Keeps the painting of the control from drawing over its child windows, among them the scroll
  // bars and the size grip.
  params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // The bars become children only once the control has its own window.
  SetScrollBarsParent();
}

void TcxControl::SetScrollBarsParent() {
  if (!HasScrollBars()) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

// Before the control has a window, a screen canvas stands in for its own canvas. It is freed on
// the first call after the window exists, so callers should ask again and not keep the pointer.
TcxCanvas* TcxControl::GetActiveCanvas() {
  if (HandleAllocated()) {
    FScreenCanvas.reset();
    return FCanvas.get();
  }
  if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
  return FScreenCanvas.get();
}

void TcxControl::SetLookAndFeel(TcxLookAndFeel* value) { FLookAndFeel->Assign(value); }

void TcxControl::SetBorderStyle(TcxControlBorder value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border width changes the client area, so the bars are laid out again before the repaint.
  BoundsChanged();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  BoundsChanged();
}

bool TcxControl::GetIsLoading() const { return ComponentState().Contains(csLoading); }
bool TcxControl::GetIsDestroying() const { return ComponentState().Contains(csDestroying); }
bool TcxControl::IsDesigning() const { return ComponentState().Contains(csDesigning); }
bool TcxControl::IsFocused() { return Focused(); }

void TcxControl::InvalidateRect(const TRect& r, bool erase) {
  // Before the window exists there is nothing to repaint.
  if (!HandleAllocated()) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::InvalidateRect(Handle(), &rc, erase);
}

// Adding a listener twice keeps one entry, so it is told once and needs one removal. The list does
// not own its listeners, so each must remove itself before it is freed.
void TcxControl::AddFontListener(IcxControlFontListener* listener) {
  if (std::find(FFontListeners.begin(), FFontListeners.end(), listener) == FFontListeners.end())
    FFontListeners.push_back(listener);
}

void TcxControl::RemoveFontListener(IcxControlFontListener* listener) {
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), listener), FFontListeners.end());
}

void TcxControl::AddFreeGuard(TcxControl** variable) { FFreeGuards.push_back(variable); }

// Guards nest like the calls that set them, so the search starts at the newest entry.
void TcxControl::RemoveFreeGuard(TcxControl** variable) {
  auto it = std::find(FFreeGuards.rbegin(), FFreeGuards.rend(), variable);
  // The base of a reverse iterator points one element further on; stepping once first makes erase
  // hit the element that was found.
  if (it != FFreeGuards.rend()) FFreeGuards.erase(std::next(it).base());
}

void TcxControl::SetMouseCaptureObject(TObject* value) {
  if (FMouseCaptureObject == value) return;
  // The old owner is told while it is still the current capture object. The cast gives null for no
  // object or for one that does not want to know.
  if (auto* owner = dynamic_cast<IcxMouseCaptureOwner*>(FMouseCaptureObject)) owner->MouseCaptureLost();
  FMouseCaptureObject = value;
  SetMouseCapture(value != nullptr);
}

// --- Geometry ------------------------------------------------------------------------------------

int TcxControl::GetBorderWidth() { return FBorderStyle == cxcbNone ? 0 : GetLookAndFeelPainter()->GetBorderWidth(); }

TRect TcxControl::GetFullClientRect() {
  // Without a window the plain width and height serve, so the layout can be computed before the
  // window exists.
  if (HandleAllocated()) return ClientRect();
  return Rect(0, 0, Width(), Height());
}

// The border is taken off all sides, then the visible bars off the bottom and right. With a width
// of 200, a border of 2 and a vertical bar of 17, the client area ends at 200 - 2 - 17 = 181, and
// the bar takes 181 to 198.
TRect TcxControl::GetClientBounds() {
  TRect r = GetFullClientRect();
  int b = GetBorderWidth();
  InflateRect(r, -b, -b);
  if (GetHScrollBarVisible()) r.Bottom -= FHScrollBar->Height();
  if (GetVScrollBarVisible()) r.Right -= FVScrollBar->Width();
  return r;
}

TRect TcxControl::GetHScrollBarBounds() {
  TRect c = GetClientBounds();
  // The client bounds already leave out a visible bar, so the bar starts where they end.
  return Rect(c.Left, c.Bottom, c.Right, c.Bottom + FHScrollBar->Height());
}

TRect TcxControl::GetVScrollBarBounds() {
  TRect c = GetClientBounds();
  return Rect(c.Right, c.Top, c.Right + FVScrollBar->Width(), c.Bottom);
}

TRect TcxControl::GetSizeGripBounds() {
  TRect v = GetVScrollBarBounds();
  TRect h = GetHScrollBarBounds();
  // The corner between the bars: its left comes from the vertical bar and its top from the
  // horizontal one.
  return Rect(v.Left, h.Top, v.Left + FVScrollBar->Width(), h.Top + FHScrollBar->Height());
}

TcxCustomLookAndFeelPainterClass TcxControl::GetLookAndFeelPainter() const { return FLookAndFeel->GetPainter(); }

bool TcxControl::IsInternalControl(TControl* control) {
  // The null test matters when the control has no bars, because a null argument would then equal
  // the empty members.
  return control && (control == FHScrollBar || control == FVScrollBar || control == FSizeGrip);
}

bool TcxControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm(this);
  // The control may be able to take the focus while its form is disabled or hidden; a control
  // without a form passes.
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

bool TcxControl::CanFocusOnMouseDown() { return !IsDesigning() && MayFocus() && CanFocus(); }

TcxMouseWheelScrollingKind TcxControl::GetMouseWheelScrollingKind() {
  return GetVScrollBarVisible() ? mwskVertical : mwskNone;
}

// In manual drag mode each point counts; otherwise only those within the drag threshold of the
// last press do.
bool TcxControl::IsDragDetectPoint(int x, int y) { return DragMode() == dmManual || PointInDragArea(x, y); }

bool TcxControl::PointInDragArea(int x, int y) const { return cxPointWithinDragThreshold(FMouseDownPos, x, y); }

TcxDragAndDropObjectClass TcxControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : &TcxDragAndDropObject::StaticClass();
}

TClass TcxControl::GetDragObjectClass() { return &TcxDragControlObject::StaticClass(); }

// --- Scroll bars -----------------------------------------------------------------------------------

bool TcxControl::GetHScrollBarVisible() const {
  if (!HasScrollBars()) return false;
  // During a calculation the answer comes from the Data being worked out, not from the bar on
  // screen. GetClientBounds therefore gives InitScrollBarsParameters the area that the planned
  // bars would leave.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

bool TcxControl::GetVScrollBarVisible() const {
  if (!HasScrollBars()) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

void TcxControl::SetScrollBarInfo(TScrollBarKind kind, int min, int max, int step, int page, int position,
                                  bool allowShow, bool allowHide) {
  if (!HasScrollBars()) return;
  TcxScrollBarData& d = Bar(kind)->Data;
  TScrollStyle wanted = kind == sbHorizontal ? ssHorizontal : ssVertical;
  // Both the caller and the ScrollBars property have to allow the bar.
  d.AllowShow = allowShow && (FScrollBars == wanted || FScrollBars == ssBoth);
  d.AllowHide = allowHide;
  if (!d.AllowShow) {
    d.Visible = false;
    return;
  }
  // The bar is needed only when the page is smaller than the range. For 0 to 9, max - min + 1 is
  // 10, so a page of 9 shows the bar and a page of 10 does not. The sum is done in 64 bits because
  // a very wide range would overflow an int.
  if (min <= max && page < static_cast<int64_t>(max) - min + 1 && min <= position) {
    d.PageSize = page;
    d.Min = min;
    d.Max = max;
    d.SmallChange = static_cast<int16_t>(step);
    d.LargeChange = static_cast<int16_t>(page);
    d.Position = position;
    d.Enabled = true;
    d.Visible = true;
  } else if (d.AllowHide) {
    d.Visible = false;
  } else {
    // A bar that is not needed but may not hide stays visible and disabled, with its old numbers.
    d.Visible = true;
    d.Enabled = false;
  }
}

void TcxControl::RecomputeWithEnlargedPage(TcxControlScrollBar* bar, int extra) {
  TcxScrollBarData d = bar->Data;
  bool allowShow = d.AllowShow;
  // Feeds the bar's own numbers back with a larger page, so that the range test fails and the bar
  // hides. With a range of 0 to 99 and a page of 90, an extra 17 gives 107, which is no longer
  // less than 100.
  SetScrollBarInfo(bar->Kind(), d.Min, d.Max, d.SmallChange, d.PageSize + extra, d.Position, true, d.AllowHide);
  // The call above passed true for allowShow, so the earlier answer is put back, and a bar that
  // was not allowed stays hidden.
  bar->Data.AllowShow = allowShow;
  if (!allowShow) bar->Data.Visible = false;
}

void TcxControl::ComputeScrollBars() {
  // InitScrollBarsParameters may lead back here while a calculation runs; the outer one goes on
  // alone.
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  try {
    // Starts with both bars hidden, so that the first pass sees the largest client area.
    FHScrollBar->Data.Visible = false;
    FVScrollBar->Data.Visible = false;
    bool h, v;
    int passes = 0;
    // A bar that appears takes room and can make the other one necessary, so the parameters are
    // asked for until neither bar changes. The limit of 16 passes ends the loop when the answers
    // keep alternating.
    do {
      h = GetHScrollBarVisible();
      v = GetVScrollBarVisible();
      InitScrollBarsParameters();
    } while ((h != GetHScrollBarVisible() || v != GetVScrollBarVisible()) && ++passes < 16);
    TcxScrollBarData& hd = FHScrollBar->Data;
    TcxScrollBarData& vd = FVScrollBar->Data;
    // Both bars may be there only because of each other: each takes the room that would have made
    // the other needless.
    if (hd.Visible && vd.Visible && hd.Enabled && vd.Enabled && hd.AllowHide && vd.AllowHide) {
      int vWidth = FVScrollBar->Width();
      int hHeight = FHScrollBar->Height();
      // Without the vertical bar the horizontal page grows by that bar's width. A page of 190 and
      // a width of 17 make 207, enough for a range of 200.
      bool hCan = CanHideScrollBar(sbHorizontal) &&
                  static_cast<int64_t>(vWidth) + hd.PageSize >= static_cast<int64_t>(hd.Max) - hd.Min + 1;
      bool vCan = CanHideScrollBar(sbVertical) &&
                  static_cast<int64_t>(hHeight) + vd.PageSize >= static_cast<int64_t>(vd.Max) - vd.Min + 1;
      // Both must be able to go, since a bar that stays would still take the room counted on for
      // the other.
      if (hCan && vCan) {
        RecomputeWithEnlargedPage(FHScrollBar, vWidth);
        RecomputeWithEnlargedPage(FVScrollBar, hHeight);
      }
    }
  } catch (...) {
    // If the flag stayed set, the visibility methods would keep answering from Data and later
    // calculations would return at once.
    FCalculatingScrollBarsParams = false;
    throw;
  }
  FCalculatingScrollBarsParams = false;
}

void TcxControl::UpdateScrollBars() {
  if (!HasScrollBars()) return;
  // Showing or hiding a bar calls BoundsChanged, which comes back here. Only the outermost call
  // remembers the starting visibility and clears the state at the end.
  bool nested = FUpdatingScrollBars;
  if (!nested) {
    FHScrollBarVisible = FHScrollBar->Visible();
    FVScrollBarVisible = FVScrollBar->Visible();
  }
  FUpdatingScrollBars = true;
  // Taken for this pass alone, unlike the remembered values, to tell whether this pass changed a
  // bar.
  bool hBefore = FHScrollBar->Visible();
  bool vBefore = FVScrollBar->Visible();
  try {
    // Once the nested passes have settled, a further pass only places the bars and computes
    // nothing.
    if (!FScrollBarsStable) {
      ComputeScrollBars();
      FScrollBarsStable = nested && FHScrollBar->Data.Visible == FHScrollBarVisible &&
                          FVScrollBar->Data.Visible == FVScrollBarVisible;
      if (FScrollBarsStable) {
        // The nested pass came back to where the outer one started: the
        // bar that would flip again stays shown, disabled.
        for (TcxControlScrollBar* bar : {FHScrollBar, FVScrollBar}) {
          bool remembered = bar == FHScrollBar ? FHScrollBarVisible : FVScrollBarVisible;
          // Take a vertical bar that was hidden at first and shown by the outer pass, and that the
          // nested pass wants to hide again. It is visible now but was remembered as hidden, so it
          // stays shown and disabled, and the alternation ends.
          if (bar->Visible() != remembered) {
            bar->SetEnabled(false);
            bar->SetVisible(true);
          }
        }
      } else {
        FHScrollBar->ApplyData();
        FVScrollBar->ApplyData();
      }
    }
    // A changed bar changes the client area, so the layout runs again through BoundsChanged, and
    // that nested call places the bars. Without a change they are placed here.
    if (FHScrollBar->Visible() != hBefore || FVScrollBar->Visible() != vBefore) {
      BoundsChanged();
    } else {
      FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
      UpdateScrollBarsBounds();
      if (!ScrollBarsOnTop()) {
        FHScrollBar->BringToFront();
        FVScrollBar->BringToFront();
        FSizeGrip->BringToFront();
      }
    }
  } catch (...) {
    // An outermost call that fails must not leave the settled state behind, or the next update
    // would skip its calculation.
    if (!nested) FScrollBarsStable = false;
    FUpdatingScrollBars = nested;
    throw;
  }
  if (!nested) FScrollBarsStable = false;
  FUpdatingScrollBars = nested;
}

bool TcxControl::ScrollBarsOnTop() const {
  // The platform keeps the sibling windows in the order of their parent's
  // list, so the list's tail tells where the bars' windows lie. Raising
  // bars that are already on top would still move and repaint each window,
  // on every scroll.
  TWinControl* parent = FHScrollBar->Parent();
  if (!parent || FVScrollBar->Parent() != parent || FSizeGrip->Parent() != parent) return false;
  int count = parent->ControlCount();
  // The order tested here must be the one in which UpdateScrollBars raises the windows,
  // horizontal, vertical, grip; otherwise the test would fail each time and the bars would be
  // raised on each update.
  return count >= 3 && parent->Controls(count - 3) == FHScrollBar && parent->Controls(count - 2) == FVScrollBar &&
         parent->Controls(count - 1) == FSizeGrip;
}

void TcxControl::UpdateScrollBarsBounds() {
  if (FHScrollBar->Visible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->Visible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

void TcxControl::BoundsChanged() { UpdateScrollBars(); }

void TcxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

void TcxControl::ScrollFromBar(TcxDirection direction) {
  if (direction == dirNone || !HasScrollBars()) return;
  TScrollBarKind kind = direction == dirUp || direction == dirDown ? sbVertical : sbHorizontal;
  TScrollCode code = direction == dirLeft || direction == dirUp ? scLineUp : scLineDown;
  int position = Bar(kind)->Position();
  // Scroll gets a copy of the bar's position, so what it writes there is not taken over by this
  // method.
  Scroll(kind, code, position);
}

void TcxControl::ScrollBarScroll(TObject* sender, TScrollCode code, int& position) {
  auto* bar = static_cast<TcxScrollBar*>(sender);
  // Here the position belongs to the bar's event, so a value that Scroll writes goes back to the
  // caller.
  Scroll(bar->Kind(), code, position);
}

bool TcxControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  // The platform's handling comes first, and a wheel move that it has used does not scroll as
  // well.
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  TcxMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  if (kind == mwskNone) return false;
  TcxDirection direction;
  if (kind == mwskVertical)
    direction = wheelDelta > 0 ? dirUp : dirDown;
  else
    direction = wheelDelta > 0 ? dirLeft : dirRight;
  int lines = Mouse ? Mouse->WheelScrollLines() : 3;
  // The wheel delta gives only the direction; the number of single-line steps comes from the mouse
  // setting, or is 3 without a Mouse object.
  for (int i = 0; i < lines; ++i) ScrollFromBar(direction);
  return true;
}

// --- Children ----------------------------------------------------------------------------------------

void TcxControl::AddChildComponent(TcxControlChildComponent* component) { component->SetControl(this); }
void TcxControl::RemoveChildComponent(TcxControlChildComponent* component) { component->SetControl(nullptr); }

// --- Notifications -----------------------------------------------------------------------------------

void TcxControl::CursorChanged() { FRememberedCursor = Cursor(); }

void TcxControl::CancelMouseOperations() { SetMouseCaptureObject(nullptr); }

void TcxControl::FocusChanged() {
  if (OnFocusChanged) OnFocusChanged(this);
}

void TcxControl::FontChanged() {
  // Counts by index and reads the size anew each time, because a listener may add another one
  // while it is being told, which would invalidate an iterator.
  for (size_t i = 0; i < FFontListeners.size(); ++i) FFontListeners[i]->ControlFontChanged(this, Font());
  Invalidate();
}

void TcxControl::DoMouseEnter(TControl*) {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TcxControl::DoMouseLeave(TControl*) {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TcxControl::CMColorChanged(TMessage& m) {
  // Runs before the platform handles the message, the other way round from the font, visibility
  // and cursor changes below.
  ColorChanged();
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

void TcxControl::CMFontChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  FontChanged();
}

void TcxControl::CMVisibleChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  VisibleChanged();
}

void TcxControl::CMCursorChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  CursorChanged();
}

void TcxControl::CMMouseEnter(TMessage& m) {
  // The platform's handling fires OnMouseEnter for the control itself;
  // the family's hook does that here instead.
  TNotifyEvent saved = OnMouseEnter;
  OnMouseEnter = nullptr;
  DispatchFrom(&TCustomControl::StaticClass(), m);
  OnMouseEnter = saved;
  auto* control = MessageObject<TControl>(m);
  // The message names a child when the mouse entered one; without a name it is about this control.
  DoMouseEnter(control ? control : this);
}

void TcxControl::CMMouseLeave(TMessage& m) {
  TNotifyEvent saved = OnMouseLeave;
  OnMouseLeave = nullptr;
  DispatchFrom(&TCustomControl::StaticClass(), m);
  OnMouseLeave = saved;
  auto* control = MessageObject<TControl>(m);
  DoMouseLeave(control ? control : this);
}

void TcxControl::CMNCSizeChanged(TMessage&) {
  if (!HasScrollBars()) return;
  TSize size = cxGetScrollBarSize();
  // WMNCCalcSize posts this message often, so the layout is redone only when the system's bar size
  // has really changed.
  if (FHScrollBar->Height() != size.cy || FVScrollBar->Width() != size.cx) {
    FHScrollBar->SetHeight(size.cy);
    FVScrollBar->SetWidth(size.cx);
    BoundsChanged();
  }
}

void TcxControl::CMDesignHitTest(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // The platform's answer stands if it already claimed the point; otherwise the control's own hit
  // test decides.
  if (m.Result == 0) {
    TPoint p = MessagePoint(m);
    m.Result = GetDesignHitTest(p.X, p.Y, MouseFlagsToShiftState(m.WParam)) ? 1 : 0;
  }
}

void TcxControl::WMNCCalcSize(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // Posted and not sent, so that the bars are resized after Windows has finished sizing the frame.
  if (HandleAllocated()) PostMessageW(Handle(), CM_NCSIZECHANGED, 0, 0);
}

void TcxControl::WMEraseBkgnd(TMessage& m) {
  if (NeedsEraseBackground())
    DispatchFrom(&TCustomControl::StaticClass(), m);
  else
    m.Result = 1;
}

void TcxControl::WMGetDlgCode(TMessage& m) {
  // The platform is not asked here, so FKeys alone decides which keys the control receives.
  intptr_t code = 0;
  if (FKeys.Contains(wkAll)) code |= DLGC_WANTALLKEYS;
  if (FKeys.Contains(wkArrows)) code |= DLGC_WANTARROWS;
  if (FKeys.Contains(wkChars)) code |= DLGC_WANTCHARS;
  if (FKeys.Contains(wkTab)) code |= DLGC_WANTTAB;
  m.Result = code;
}

void TcxControl::WMCancelMode(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // Something else has taken over the input, so a running drag is given up and not completed.
  FinishDragAndDrop(false);
  CancelMouseOperations();
}

void TcxControl::WMSetCursor(TMessage& m) {
  // At design time the control shows its own cursor only over points it would handle itself;
  // elsewhere the designer's cursor remains.
  if (IsDesigning() && FDragAndDropPhase == dndNone) {
    TPoint p = ScreenToClient(cxGetMousePos());
    if (GetDesignHitTest(p.X, p.Y, {ssLeft})) {
      ::SetCursor(Screen->Cursors(GetCurrentCursor(p.X, p.Y)));
      m.Result = 1;
      return;
    }
  }
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

// --- Painting -------------------------------------------------------------------------------------

void TcxControl::Paint() {
  if (FBorderStyle == cxcbSingle) {
    GetLookAndFeelPainter()->PaintBorder(FCanvas.get(), GetFullClientRect());
    // After the border is drawn, clipping to the client bounds keeps later painting off the border
    // and the scroll bars.
    FCanvas->IntersectClipRect(GetClientBounds());
  }
  TCustomControl::Paint();
}

// --- Messages and mouse -----------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& message) {
  // A handler may delete the control while the message is handled. The destructor then sets this
  // variable to null, and after that no member may be touched.
  TcxControl* self = this;
  AddFreeGuard(&self);
  TPoint point = MessagePoint(message);
  bool mouseMessage = message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST;
  // Mouse messages carry 16-bit coordinates, which cannot reach all of a control larger than this,
  // so the real cursor position is used.
  if (mouseMessage && (Width() > 32768 || Height() > 32768)) point = ScreenToClient(cxGetMousePos());
  bool leftPress = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
  try {
    if (leftPress && DragMode() == dmAutomatic && !Mouse->IsDragging() &&
        !(IsDesigning() && !GetDesignHitTest(point.X, point.Y, {ssLeft}))) {
      // The platform's automatic drag start is skipped: the family starts
      // its drag after the press, through BeginDragOnMouseDown.
      TControl::SetDragMode(dmManual);
      SetControlState(ControlState() + csLButtonDown);
      try {
        TCustomControl::WndProc(message);
      } catch (...) {
        if (self) {
          // The drag mode is restored after a failure too, but only while the control still
          // exists.
          TControl::SetDragMode(dmAutomatic);
          SetControlState(ControlState() - csLButtonDown);
        }
        throw;
      }
      if (self) {
        // Must be restored before BeginDragOnMouseDown below, which starts a drag only in
        // automatic mode.
        TControl::SetDragMode(dmAutomatic);
        SetControlState(ControlState() - csLButtonDown);
      }
    } else {
      TCustomControl::WndProc(message);
    }
  } catch (...) {
    // The guard is the address of a local variable, so it has to be taken off before the exception
    // leaves this call.
    if (self) RemoveFreeGuard(&self);
    throw;
  }
  // The destructor has already emptied the guard list, so nothing is left to remove.
  if (!self) return;
  RemoveFreeGuard(&self);
  switch (message.Msg) {
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    FocusChanged();
    break;
  case WM_LBUTTONDOWN:
    BeginDragOnMouseDown(mbLeft, point.X, point.Y);
    break;
  case WM_RBUTTONDOWN:
    BeginDragOnMouseDown(mbRight, point.X, point.Y);
    break;
  case WM_MBUTTONDOWN:
    BeginDragOnMouseDown(mbMiddle, point.X, point.Y);
    break;
  default:
    break;
  }
}

void TcxControl::BeginDragOnMouseDown(TMouseButton button, int x, int y) {
  // cxDetectDrag comes last because it waits to see what the press becomes; the cheap tests rule
  // out presses that cannot start a drag.
  if (DragMode() == dmAutomatic && button == mbLeft && (!IsDesigning() || CanStartDragAt(x, y)) && CanDrag(x, y) &&
      HandleAllocated() && cxDetectDrag(Handle()) == ddrDrag)
    BeginDrag(false);
  if (button == mbMiddle) AutoScroll();
}

void TcxControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // PointInDragArea measures later moves from this point to decide when a pending drag begins.
  FMouseDownPos = {x, y};
  TcxControl* self = this;
  AddFreeGuard(&self);
  // Removes the guard on each way out, and does nothing when the control was deleted, since Self
  // is then null.
  struct TGuard {
    TcxControl*& Self;
    ~TGuard() {
      if (Self) Self->RemoveFreeGuard(&Self);
    }
  } guard{self};
  bool doubleClick = shift.Contains(ssDouble);
  if (CanFocusOnMouseDown() && !doubleClick) {
    // Moving the focus runs the exit and enter handlers of other controls, and these may delete
    // this one.
    SetFocus();
    if (!self) return;
    // The focus can be refused, for example when the control left behind does not accept its
    // value. The press is then dropped and the capture released.
    if (!IsFocused() && !AllowMouseDownWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (button == mbLeft && !doubleClick) {
    // A drag starts at once if its object wants that; otherwise it stays pending until the mouse
    // leaves the drag area. A press of another button, or a double click, gives up a drag that is
    // under way.
    if (StartDragAndDrop({x, y})) {
      if (GetDragAndDropObject()->GetImmediateStart())
        BeginDragAndDrop();
      else
        FDragAndDropPhase = dndPending;
    }
  } else if (FDragAndDropPhase != dndNone) {
    FinishDragAndDrop(false);
  }
  if (!self) return;
  BeforeMouseDown(button, shift, x, y);
  if (!self) return;
  TCustomControl::MouseDown(button, shift, x, y);
}

void TcxControl::MouseMove(TShiftState shift, int x, int y) {
  if (HandleAllocated()) ::SetCursor(Screen->Cursors(GetCurrentCursor(x, y)));
  TCustomControl::MouseMove(shift, x, y);
  // The move that leaves the drag area only begins the drag; DragAndDrop gets the moves after it.
  if (FDragAndDropPhase == dndPending && !PointInDragArea(x, y)) {
    BeginDragAndDrop();
  } else if (FDragAndDropPhase == dndDragging) {
    bool accepted = false;
    DragAndDrop({x, y}, accepted);
  }
}

void TcxControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Finished before the platform's handling, so that mouse-up handlers find the drag ended and the
  // capture released.
  MouseUpFinish();
  TCustomControl::MouseUp(button, shift, x, y);
}

void TcxControl::MouseUpFinish() {
  // Releasing the button accepts a running drag; a drag that is still pending simply lapses.
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

void TcxControl::KeyDown(uint16_t& key, TShiftState shift) {
  // Escape gives up the drag, and the key is still passed on to the usual handling.
  if (key == VK_ESCAPE && FDragAndDropPhase != dndNone) FinishDragAndDrop(false);
  TCustomControl::KeyDown(key, shift);
}

// --- Drag and drop ------------------------------------------------------------------------------------

TcxDragAndDropObject* TcxControl::GetDragAndDropObject() {
  // Made on first use and kept until FinishDragAndDrop frees it, so each drag gets a new object.
  if (!FDragAndDropObject) {
    TcxDragAndDropObjectClass cls = GetDragAndDropObjectClass();
    TObject* object = cls->NewInstanceWith(this);
    auto* typed = dynamic_cast<TcxDragAndDropObject*>(object);
    // An object of an unsuitable class is deleted and replaced by the base drag object, so callers
    // never receive null.
    if (!typed) {
      delete object;
      typed = new TcxDragAndDropObject(this);
    }
    FDragAndDropObject.reset(typed);
  }
  return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropPhase(TcxDragAndDropPhase value) {
  if (FDragAndDropPhase == value) return;
  FDragAndDropPhase = value;
  // While FinishDragAndDrop runs, the mouse operations are left alone here, since ending the drag
  // releases the capture itself.
  if (value == dndNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TcxControl::BeginDragAndDrop() {
  GetDragAndDropObject()->BeginDragAndDrop();
  // With the capture set, moves outside the control still arrive during the drag.
  SetMouseCapture(true);
  FDragAndDropPrevCursor = Screen->Cursor();
  FDragAndDropPhase = dndDragging;
}

void TcxControl::DragAndDrop(const TPoint& p, bool& accepted) { GetDragAndDropObject()->DragAndDrop(p, accepted); }

void TcxControl::EndDragAndDrop(bool accepted) {
  // Phase, cursor and capture are put back before the object is told, so its code runs with the
  // drag already over.
  FDragAndDropPhase = dndNone;
  Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  GetDragAndDropObject()->EndDragAndDrop(accepted);
}

void TcxControl::FinishDragAndDrop(bool accepted) {
  // Ending a drag releases the capture and runs other code, which can lead back here; the second
  // call must not end the same drag again.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  try {
    if (FDragAndDropPhase == dndDragging)
      EndDragAndDrop(accepted);
    else
      FDragAndDropPhase = dndNone;
    // Also frees the object of a drag that was pending and never began.
    FDragAndDropObject.reset();
  } catch (...) {
    FFinishingDragAndDrop = false;
    throw;
  }
  FFinishingDragAndDrop = false;
}

void TcxControl::DoStartDrag(TDragObject*& dragObject) {
  TCustomControl::DoStartDrag(dragObject);
  // An object supplied by the platform's start-drag handling is used as it is, and StartDrag is
  // not asked.
  if (dragObject) return;
  TClass cls = GetDragObjectClass();
  if (cls && cls->InheritsFrom(&TcxDragControlObject::StaticClass()))
    dragObject = new TcxDragControlObject(this);
  else
    dragObject = new TDragControlObject(this);
  if (!StartDrag(dragObject)) {
    delete dragObject;
    // The caller holds this reference, so it must not be left pointing at the deleted object.
    dragObject = nullptr;
    EndDrag(false);
  }
}

// --- TcxControlChildComponent --------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxControlChildComponent)

TcxControlChildComponent::TcxControlChildComponent(TcxControl* control, bool assignOwner)
    : TcxComponent(assignOwner && control ? control->Owner() : nullptr) {
  SetControl(control);
}

TcxControlChildComponent::TcxControlChildComponent(TComponent* owner) : TcxComponent(owner) {}

TcxControlChildComponent::~TcxControlChildComponent() {
  // Leaves the control first, so that it does not keep a component that is being freed.
  if (FControl) FControl->RemoveChildComponent(this);
}

bool TcxControlChildComponent::IsDestroying() const { return ComponentState().Contains(csDestroying); }
bool TcxControlChildComponent::GetIsLoading() const { return ComponentState().Contains(csLoading); }
TComponent* TcxControlChildComponent::GetParentComponent() const { return FControl; }

void TcxControlChildComponent::SetParentComponent(TComponent* value) {
  TcxComponent::SetParentComponent(value);
  // A parent of another class is passed to the base but does not become the component's control.
  if (auto* control = dynamic_cast<TcxControl*>(value)) control->AddChildComponent(this);
}

// --- TcxSettingsController ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxSettingsController)

namespace {
// Made by the first call of cxGetSettingsController and set back to null when freed, so a later
// call would make a new one.
TcxSettingsController* settingsController = nullptr;
}

TcxSettingsController::TcxSettingsController() = default;

TcxSettingsController::~TcxSettingsController() {
  if (FWindow) DeallocateHWnd(FWindow);
}

void TcxSettingsController::AddControl(TcxControl* control) {
  if (std::find(FControls.begin(), FControls.end(), control) != FControls.end()) return;
  FControls.push_back(control);
  // The hidden window is made with the first control and hears the setting changes for all of
  // them.
  if (!FWindow) FWindow = AllocateHWnd([this](TMessage& m) { MainWndProc(m); });
}

void TcxSettingsController::RemoveControl(TcxControl* control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  // The last control to leave takes the window with it; the next AddControl makes another.
  if (FControls.empty() && FWindow) {
    HWND window = FWindow;
    FWindow = nullptr;
    DeallocateHWnd(window);
  }
}

void TcxSettingsController::MainWndProc(TMessage& m) {
  if (m.Msg == WM_SETTINGCHANGE && m.WParam == SPI_SETNONCLIENTMETRICS) {
    // An exception must not travel out through the Windows callback, so it is handled here.
    try {
      for (TcxControl* control : FControls)
        if (control->HandleAllocated()) SendNotifyMessageW(control->Handle(), CM_NCSIZECHANGED, 0, 0);
    } catch (...) {
      HandleCallbackException(nullptr);
    }
    m.Result = 0;
    return;
  }
  // Other messages, and setting changes about anything else, get the default handling.
  CallDefaultWindowProc(FWindow, m);
}

TcxSettingsController* cxGetSettingsController() {
  if (!settingsController) settingsController = new TcxSettingsController;
  return settingsController;
}

void cxFinalizeSettingsController() { FreeAndNil(settingsController); }

}  // namespace tarnel::lookandfeel
