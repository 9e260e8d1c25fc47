// The self-drawn radio button.
#include "editors_ext/radiogroup/radiobutton.h"

#include "editors/painting/editpainting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/screen.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Draws a radio button as an owner-drawn Windows button and keeps track of how its image should
// look under the mouse. Draw messages point the control canvas at the supplied device context and
// run Paint, which lays out image, background, caption and focus frame and remembers where the
// image went. Mouse, enter, leave and enable handlers all end in UpdateState, which stores the new
// state and repaints just that remembered image area. Changes that affect more than the image
// invalidate the whole control.
constexpr TcxTextFlags cxRadioCaptionFlags = cxtfAlignLeft | cxtfAlignVCenter | cxtfSingleLine | cxtfShowPrefix;
constexpr TcxTextFlags cxRadioWrappedCaptionFlags =
    cxtfAlignLeft | cxtfAlignVCenter | cxtfWordBreak | cxtfNoClip | cxtfShowPrefix;

// Negative amounts enlarge the rectangle; the caption layout passes -1 for the top to start one
// pixel higher.
void Deflate(TRect& r, int left, int top, int right, int bottom) {
  r.Left += left;
  r.Top += top;
  r.Right -= right;
  r.Bottom -= bottom;
}

TcxRadioImageState ImageState(TcxRadioButtonDrawState state) {
  switch (state) {
  case rbdsDisabled: return risDisabled;
  case rbdsHot: return risHot;
  case rbdsNormal: return risNormal;
  default: return risPressed;
  }
}

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TcxRadioButton) {
  p.Property("LookAndFeel", &TcxRadioButton::LookAndFeel, &TcxRadioButton::SetLookAndFeel);
  // This default has to agree with the constructor, which turns ParentBackground on.
  p.Redeclare("ParentBackground").Default(true);
  p.Message<&TcxRadioButton::CNDrawItem>(CN_DRAWITEM);
  p.Message<&TcxRadioButton::CNMeasureItem>(CN_MEASUREITEM);
  p.Message<&TcxRadioButton::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TcxRadioButton::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TcxRadioButton::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TcxRadioButton::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TcxRadioButton::WMEraseBkgnd>(WM_ERASEBKGND);
}

TcxRadioButton::TcxRadioButton(TComponent* owner) : TRadioButton(owner) {
  FControlCanvas = std::make_unique<TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The handler captures the bare this pointer, which is why the destructor clears it.
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changed) {
    LookAndFeelChanged(sender, changed);
  };
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentBackground(true);
}

TcxRadioButton::~TcxRadioButton() {
  // Tracking was started with this object as its target, so it has to end before the object does.
  cxStopMouseTracking(this);
  FLookAndFeel->OnChanged = nullptr;
}

void TcxRadioButton::CreateParams(TCreateParams& params) {
  TRadioButton::CreateParams(params);
  // Button types are numbers, not independent flags, so the old type must be cleared first:
  // BS_RADIOBUTTON (4) combined with BS_OWNERDRAW (11) would give 15, a different type.
  params.Style = (params.Style & ~static_cast<uint32_t>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TcxRadioButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); }

bool TcxRadioButton::IsNativePainting() const {
  return cxIsNativePainting(FLookAndFeel->NativeStyle(), tckButton);
}

void TcxRadioButton::SetChecked(bool value) {
  // The comparison must come before the inherited call, after which the old value is gone.
  bool changed = value != Checked();
  TRadioButton::SetChecked(value);
  if (changed) InvalidateImage();
}

void TcxRadioButton::InvalidateImage() {
  if (!HandleAllocated()) return;
  // The rectangle comes from the last Paint, widened by a pixel on each side. No erasing is
  // requested because Paint covers the background itself.
  TRect r = FImageRect;
  InflateRect(r, 1, 1);
  InvalidateRect(Handle(), reinterpret_cast<const RECT*>(&r), FALSE);
}

// The order of the tests sets the priority: disabled, then design time, then mouse capture. While
// the button holds the capture, dragging outside turns pressed into hot, and coming back restores
// pressed. Without capture, hot needs the pointer inside with no button or shift state active. An
// unchanged state returns early, so mouse moves do not cause constant repainting.
void TcxRadioButton::UpdateState(int button, TShiftState shift, const TPoint& p) {
  TcxRadioButtonDrawState state;
  bool inside = PtInRect(GetClientRect(), p);
  if (!Enabled())
    state = rbdsDisabled;
  else if (ComponentState().Contains(csDesigning))
    state = rbdsNormal;
  else if (HandleAllocated() && GetCapture() == Handle())
    state = inside ? rbdsPressed : rbdsHot;
  else
    state = !inside || !shift.Empty() || button != 0 ? rbdsNormal : rbdsHot;
  if (state == FState) return;
  FState = state;
  InvalidateImage();
}

void TcxRadioButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TRadioButton::MouseDown(button, shift, x, y);
  // Adding 1 keeps 0 free to mean that no button is involved, which is what the other callers
  // pass.
  UpdateState(static_cast<int>(button) + 1, shift, {x, y});
}

void TcxRadioButton::MouseMove(TShiftState shift, int x, int y) {
  TRadioButton::MouseMove(shift, x, y);
  cxStartMouseTracking(this, GetClientRect(), this);
  UpdateState(0, shift, {x, y});
}

void TcxRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TRadioButton::MouseUp(button, shift, x, y);
  UpdateState(0, shift, {x, y});
}

void TcxRadioButton::CMMouseEnter(TMessage& m) {
  DispatchFrom(&TRadioButton::StaticClass(), m);
  cxStartMouseTracking(this, GetClientRect(), this);
  // When there is no Mouse object, the screen origin stands in for the cursor position.
  TPoint p = ScreenToClient(Mouse ? Mouse->CursorPos() : TPoint{});
  UpdateState(0, {}, p);
}

void TcxRadioButton::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TRadioButton::StaticClass(), m);
  cxStopMouseTracking(this);
  // The point (-1, -1) is outside any client area, so an enabled button without capture falls back
  // to normal.
  UpdateState(0, {}, {-1, -1});
}

void TcxRadioButton::MouseLeave() {
  if (HandleAllocated()) Perform(CM_MOUSELEAVE, 0, ObjectParam(this));
}

void TcxRadioButton::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TRadioButton::StaticClass(), m);
  UpdateState(0, {}, {-1, -1});
  // UpdateState repaints the image at most, but the caption changes colour with the enabled state
  // too.
  Invalidate();
}

void TcxRadioButton::CMSysColorChange(TMessage& m) {
  DispatchFrom(&TRadioButton::StaticClass(), m);
  // The image list is reset before the repaint is requested, so the next drawing does not use
  // images kept from the old colours.
  if (TcxRadioImageList* images = cxRadioImageList()) images->Reset();
  Invalidate();
}

// A result of 1 tells Windows that the background is done; Paint fills it, which avoids a flash
// between erasing and drawing.
void TcxRadioButton::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  if (Checked()) return;
  // Tabbing onto a button checks it; one click follows, not two.
  SetClicksDisabled(true);
  try {
    SetChecked(true);
  } catch (...) {
    SetClicksDisabled(false);
    throw;
  }
  SetClicksDisabled(false);
  if (!ComponentState().Contains(csLoading)) Click();
}

// Expects a rectangle that already excludes the image and adds the gap beside it. For an unthemed,
// single-line button with the caption on the right, a 13 pixel image spans 1 to 14 and the text
// starts at 19.
void TcxRadioButton::AdjustCaptionRect(TRect& r, bool native) {
  if (IsInplaceButton()) {
    if (native)
      Deflate(r, 3, 0, 0, 0);
    else
      Deflate(r, 5, 0, 1, 0);
    return;
  }
  bool left = Alignment() == taLeftJustify;
  if (!WordWrap()) {
    if (left)
      Deflate(r, native ? 0 : 2, -1, 1, 0);
    else
      Deflate(r, native ? 3 : 5, -1, 0, 0);
  } else {
    if (left)
      Deflate(r, native ? 0 : 2, -1, native ? 3 : 6, 0);
    else
      Deflate(r, native ? 3 : 5, -1, native ? 0 : 2, 0);
  }
}

void TcxRadioButton::Paint(TcxCanvas* canvas) {
  const TRect client = GetClientRect();
  const bool native = IsNativePainting();
  // This size stays in force when there is neither a theme nor an image list.
  TSize imageSize{13, 13};
  HTHEME theme = native ? dxOpenTheme(tckButton) : nullptr;
  if (native) {
    GetThemePartSize(theme, canvas->GetHandle(), cxThemeRadioPart, cxRadioThemeState(Checked(), ImageState(FState)), nullptr, 1,
                     imageSize);
  } else if (TcxRadioImageList* images = cxRadioImageList()) {
    imageSize = images->ImageSize();
  }
  const bool captionRight = Alignment() == taRightJustify;
  TRect image;
  // The image is centred vertically: a height of 17 and an image of 13 give a top of 2.
  image.Top = (Height() - imageSize.cy) / 2;
  image.Left = captionRight ? (!native && !IsInplaceButton() ? 1 : 0) : client.Right - imageSize.cx;
  image.Right = image.Left + imageSize.cx;
  image.Bottom = image.Top + imageSize.cy;
  FImageRect = image;

  if (native) {
    // An in-place button fills with its own colour even when ParentBackground is on.
    if (IsInplaceButton() || !ParentBackground())
      cxFillColor(canvas, client, Color());
    else
      DrawThemeParentBackground(Handle(), canvas->GetHandle(), &client);
    DrawThemeBackground(theme, canvas->GetHandle(), cxThemeRadioPart, cxRadioThemeState(Checked(), ImageState(FState)), image);
  } else {
    if (TcxRadioImageList* images = cxRadioImageList())
      images->Draw(canvas, image.Left, image.Top, false, Color(), ComponentState().Contains(csDesigning), Focused(),
                   Checked(), ImageState(FState), FLookAndFeel->Kind());
    // The image is already drawn, so it is cut out of the clip region before the fill, which would
    // otherwise paint over it.
    canvas->ExcludeClipRect(image);
    cxFillColor(canvas, client, Color());
  }

  TRect caption = client;
  if (captionRight)
    caption.Left = image.Right;
  else
    caption.Right = image.Left;
  AdjustCaptionRect(caption, native);
  canvas->SetFont(Font());
  // The colour is set after the font, since assigning the font brings its own colour along.
  canvas->GetFont()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
  TcxTextFlags flags = WordWrap() ? cxRadioWrappedCaptionFlags : cxRadioCaptionFlags;
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->DrawText(Caption(), caption, flags);
  if (Focused() && !Caption().empty()) {
    // The frame hugs the measured text rather than the whole caption area, with a pixel around it
    // and one more below.
    TRect focus = caption;
    canvas->CalcTextRect(Caption(), focus, flags);
    InflateRect(focus, 1, 1);
    ++focus.Bottom;
    if (IsInplaceButton()) {
      // The frame is trimmed to stay off the first and last row of the cell: at a height of 20 it
      // lies between 1 and 19.
      focus.Top = std::max(focus.Top, 1);
      focus.Bottom = std::min(focus.Bottom, Height() - 1);
      focus.Right = std::min(focus.Right, Width());
    } else {
      IntersectRect(focus, focus, client);
      // With the caption on the left, the frame must also stop where the image begins.
      if (!captionRight) focus.Right = std::min(focus.Right, image.Left);
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(Color());
    canvas->DrawFocusRect(focus);
  }
}

void TcxRadioButton::CNDrawItem(TMessage& m) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
  // The canvas is tied to the message's device context for the length of this handler only, so
  // Paint must finish within it.
  TControlCanvasScope scope(*FControlCanvas, item->hDC);
  Paint(FCanvas.get());
  m.Result = 1;
}

void TcxRadioButton::CNMeasureItem(TMessage& m) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
  item->itemWidth = static_cast<UINT>(Width());
  item->itemHeight = static_cast<UINT>(Height());
  m.Result = 1;
}

}  // namespace tarnel::editors_ext
