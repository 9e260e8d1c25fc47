// The frame and colour scheme that framed edits, trees and lists share: a
// frame painted into the non-client area in one of the family's styles
// (another style while hot: focused or under the mouse), a background that
// follows the state (normal, focused, disabled), and the hook-up to a
// frame controller that sets all of it by name.
#pragma once

#include <memory>

#include "controls/drawing/colorshading.h"
#include "controls/framed/framecontroller.h"
#include "controls/drawing/framedrawing.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/control.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/themelibrary.h"
#include "platform/controls/wincontrol.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Events several framed classes publish that the platform's controls do
// not have.
using TCanResizeEvent = TEventHandler<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent =
    TEventHandler<void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;

// Base must be a TWinControl descendant. The concrete class publishes the
// properties with PublishFrameProperties.
template <class Base>
class TRzFramed : public Base {
public:
  explicit TRzFramed(TComponent* owner) : Base(owner), FFrameCanvas(std::make_unique<TControlCanvas>()) {
    FFrameCanvas->SetControl(this);
  }
  // The controller's list holds plain pointers, so a dying control takes itself off it. If the
  // controller went first, Notification has already cleared the field.
  ~TRzFramed() override {
    if (FFrameController) FFrameController->UnregisterControl(this);
  }

  // --- Colours ---------------------------------------------------------------------
  TColor GetColor() const { return TControl::Color(); }
  // Serves two kinds of call. A colour set from outside becomes the new rest colour, and the focus
  // colour follows if it equalled the old one, which is why it is compared first: with both at
  // clWindow, setting clBtnFace changes both, but a focus colour of clYellow stays. A call from
  // RefreshColor, marked by FSettingStateColor, changes only what is shown.
  virtual void SetColor(TColor value) {
    if (value == TControl::Color()) return;
    TControl::SetColor(value);
    if (!FSettingStateColor) {
      if (FFocusColor == FRestColor) FFocusColor = value;
      FRestColor = value;
    }
    if (FFrameVisible && !UsingThemes()) RedrawFrame();
  }
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor value) {
    FDisabledColor = value;
    if (!this->Enabled()) RefreshColor();
  }
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor value) {
    FFocusColor = value;
    if (IsFocused()) RefreshColor();
  }
  TColor RestColor() const { return FRestColor; }

  // --- Frame -------------------------------------------------------------------------
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor v) { SetAndRedraw(FFrameColor, v); }
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor v) { SetAndRedraw(FFrameHotColor, v); }
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle v) { SetAndRedraw(FFrameHotStyle, v); }
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides v) { SetAndRedraw(FFrameSides, v); }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle v) { SetAndRedraw(FFrameStyle, v); }
  bool FrameVisible() const { return FFrameVisible; }
  // The border style is decided when the window is created, so a change needs a new window. While
  // SetFrameController is linking, that step is left out and only the fields change.
  virtual void SetFrameVisible(bool value) {
    if (value == FFrameVisible) return;
    FFrameVisible = value;
    if (value) FCtl3D = true;  // the frame is drawn where the 3-D border was
    if (!FChangingController) this->RecreateWnd();
  }
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool value) {
    if (value == FFrameHotTrack) return;
    FFrameHotTrack = value;
    if (value) {
      SetFrameVisible(true);
      // During loading the sides may already have been read from the form, and resetting them here
      // would lose that value.
      if (!this->ComponentState().Contains(csLoading)) FFrameSides = sdAllSides;
    }
    RedrawFrame();
    this->Invalidate();
  }
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference value) {
    if (value == FFramingPreference) return;
    FFramingPreference = value;
    if (value == fpCustomFraming) RedrawFrame();
  }
  TRzFrameController* FrameController() const { return FFrameController; }
  // Link hands over the controller's settings, which can include FrameVisible; the flag keeps
  // SetFrameVisible from recreating the window in the middle of that.
  virtual void SetFrameController(TRzFrameController* value) {
    if (value == FFrameController) return;
    FChangingController = true;
    TRzFrameController::Link(FFrameController, value, this);
    FChangingController = false;
  }
  // Both must hold, the preference and a theme in force. WM_NCPAINT then leaves the border to the
  // base class and paints no frame.
  bool UsingThemes() const { return FFramingPreference == fpXPThemes && ThemesActive(); }
  bool Hot() const { return FFrameHotTrack && (FFocusInside || FMouseInside); }
  bool MouseInside() const { return FMouseInside; }

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value) {
    if (value == FCtl3D) return;
    FCtl3D = value;
    FParentCtl3D = false;
  }
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool value) { FParentCtl3D = value; }
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode value) { FImeMode = value; }
  const std::string& ImeName() const { return FImeName; }
  void SetImeName(const std::string& value) { FImeName = value; }
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}

  // Disabled wins over focused, and focused over rest. The flag around the calls tells SetColor
  // that only the state has changed; without it the focus or disabled colour would be recorded as
  // the rest colour, and the control could not go back.
  virtual void RefreshColor() {
    if (this->ComponentState().Contains(csLoading)) return;
    FSettingStateColor = true;
    if (!this->Enabled()) SetColor(FDisabledColor);
    else if (IsFocused()) SetColor(FFocusColor);
    else SetColor(FRestColor);
    FSettingStateColor = false;
  }
  // Mouse and focus are tracked apart, so a focused control stays hot when the mouse leaves. The
  // colour is refreshed even without hot tracking, because it follows the enabled and focused
  // state, not the frame.
  virtual void RefreshFrameState(bool viaMouse, bool value) {
    if (viaMouse) FMouseInside = value;
    else FFocusInside = value;
    if (FFrameHotTrack) RedrawFrame();
    RefreshColor();
  }
  virtual void RedrawFrame() {
    if (!this->HandleAllocated()) return;
    RECT r{0, 0, this->Width(), this->Height()};
    // RDW_FRAME brings in the non-client area, which plain invalidation leaves out, and
    // RDW_UPDATENOW paints before the call returns. Fields that the painting reads must therefore
    // be set beforehand.
    RedrawWindow(this->Handle(), &r, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  }
  // Draws the frame on a device context of the whole window (tests pass a
  // memory DC; the non-client paint passes the window's).
  void PaintFrame(HDC dc) {
    TControlCanvasScope scope(*FFrameCanvas, dc);
    // Read once, so that style and colour belong to the same state. With hot tracking on and the
    // other settings at their defaults, a hot frame goes from fsFlat to fsFlatBold while the
    // colour stays clBtnShadow.
    bool hot = Hot();
    DrawControlFrame(FFrameCanvas.get(), this->Width(), this->Height(), hot ? FFrameHotStyle : FFrameStyle,
                     TControl::Color(), hot ? FFrameHotColor : FFrameColor, FFrameSides);
  }

  // Storage rules of a form.
  bool IsColorStoredFramed() const { return !FFrameController && this->Enabled() && !this->ParentColor(); }
  bool IsFocusColorStored() const { return !FFrameController && ColorToRGB(FFocusColor) != ColorToRGB(GetColor()); }
  bool NoController() const { return !FFrameController; }

  void Loaded() override {
    Base::Loaded();
    RefreshColor();
    RefreshFrameState(false, false);
  }
  // The controller is not owned and may be freed first; clearing the pointer keeps the destructor
  // from calling a dead object.
  void Notification(TComponent* component, TOperation operation) override {
    Base::Notification(component, operation);
    if (operation == opRemove && component == FFrameController) FFrameController = nullptr;
  }
  void DefineProperties(TFiler& filer) override {
    Base::DefineProperties(filer);
    DefineLegacyFrameProperties(filer, this);
  }

  void WndProc(TMessage& m) override {
    switch (m.Msg) {
      case CM_ENTER:
        OnFocusEnter();
        RefreshFrameState(false, true);
        Base::WndProc(m);
        return;
      case CM_EXIT:
        // The base class goes first: if it throws, the state change below is not reached and the
        // control keeps its focused look.
        Base::WndProc(m);
        RefreshFrameState(false, false);
        return;
      case CM_MOUSEENTER:
        // Only a zero LParam or this control's own address counts; any other value is ignored. The
        // pointer is cast to TControl* before it becomes an integer, so that the address compared
        // is that of the TControl part.
        if ((m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this))) &&
            !this->ComponentState().Contains(csDesigning))
          RefreshFrameState(true, true);
        Base::WndProc(m);
        return;
      case CM_MOUSELEAVE:
        if (m.LParam == 0 || m.LParam == reinterpret_cast<intptr_t>(static_cast<TControl*>(this)))
          RefreshFrameState(true, false);
        Base::WndProc(m);
        return;
      default: break;
    }
    Base::WndProc(m);
    switch (m.Msg) {
      case WM_NCPAINT:
        if (FFrameVisible && !UsingThemes() && this->HandleAllocated()) {
          // A window DC has its origin at the window's corner, not the client area's, and
          // PaintFrame relies on that when it draws from the full width and height.
          HDC dc = GetWindowDC(this->Handle());
          if (dc) {
            PaintFrame(dc);
            ReleaseDC(this->Handle(), dc);
          }
          m.Result = 0;
        }
        break;
      case WM_SIZE:
        if (FFrameVisible && !UsingThemes()) RedrawFrame();
        break;
      case CM_ENABLEDCHANGED:
        // A WParam of 1 stands for the whole window instead of an update region.
        if (this->HandleAllocated()) SendMessageW(this->Handle(), WM_NCPAINT, 1, 0);
        RefreshColor();
        break;
      case CM_PARENTCOLORCHANGED:
        // The colour the base class left behind becomes the rest colour, with the same rule for
        // the focus colour as in SetColor, again compared before the old rest colour is
        // overwritten.
        if (this->ParentColor()) {
          if (FFocusColor == FRestColor) FFocusColor = TControl::Color();
          FRestColor = TControl::Color();
        }
        if (FFrameVisible && !UsingThemes()) RedrawFrame();
        break;
      default: break;
    }
  }

  TMouseWheelUpDownEvent OnMouseWheelUp;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;

protected:
  // Called on focus entry before the frame state changes.
  virtual void OnFocusEnter() {}
  // Asks Windows for the real focus and is false when a child window has it, whereas FFocusInside
  // follows CM_ENTER and CM_EXIT. The background colour uses this one, the hot frame the other.
  bool IsFocused() { return this->HandleAllocated() && GetFocus() == this->Handle(); }
  // The field is written before the redraw because RedrawFrame paints at once. An equal value
  // causes no repaint.
  template <class V>
  void SetAndRedraw(V& field, V value) {
    if (field == value) return;
    field = value;
    RedrawFrame();
  }

  std::unique_ptr<TControlCanvas> FFrameCanvas;
  TColor FDisabledColor = clBtnFace;
  TColor FFocusColor = clWindow;
  // Colour of the enabled, unfocused control. It outlives the state changes that overwrite Color,
  // which holds only what is shown now.
  TColor FRestColor = clWindow;
  TColor FFrameColor = clBtnShadow;
  TColor FFrameHotColor = clBtnShadow;
  TRzFrameController* FFrameController = nullptr;
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = sdAllSides;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  bool FSettingStateColor = false;
  bool FFocusInside = false;
  bool FMouseInside = false;
  bool FChangingController = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TImeMode FImeMode = imDontCare;
  std::string FImeName;
};

// Publishes the frame, colour and extra properties of a framed class T.
template <class T>
void PublishFrameProperties(TPublisher<T>& p) {
  p.Property("About", &T::About, &T::SetAbout).Stored(false);
  p.Property("Color", &T::GetColor, &T::SetColor)
      .Default(clWindow)
      .Idents(ColorIdentifiers())
      .Stored(&T::IsColorStoredFramed);
  // A value equal to its Default is left out of a saved form, so the Defaults from here on must
  // match the members' initial values; if one were changed alone, an untouched control would load
  // with a different setting.
  p.Property("Ctl3D", &T::Ctl3D, &T::SetCtl3D).Default(true);
  p.Property("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D).Default(true);
  p.Property("DisabledColor", &T::DisabledColor, &T::SetDisabledColor)
      .Default(clBtnFace)
      .Idents(ColorIdentifiers())
      .Stored(&T::NoController);
  p.Property("FocusColor", &T::FocusColor, &T::SetFocusColor)
      .Default(clWindow)
      .Idents(ColorIdentifiers())
      .Stored(&T::IsFocusColorStored);
  p.Property("FrameColor", &T::FrameColor, &T::SetFrameColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers())
      .Stored(&T::NoController);
  p.Property("FrameController", &T::FrameController, &T::SetFrameController);
  p.Property("FrameHotColor", &T::FrameHotColor, &T::SetFrameHotColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers())
      .Stored(&T::NoController);
  p.Property("FrameHotTrack", &T::FrameHotTrack, &T::SetFrameHotTrack).Default(false).Stored(&T::NoController);
  p.Property("FrameHotStyle", &T::FrameHotStyle, &T::SetFrameHotStyle).Default(fsFlatBold).Stored(&T::NoController);
  p.Property("FrameSides", &T::FrameSides, &T::SetFrameSides).Default(sdAllSides).Stored(&T::NoController);
  p.Property("FrameStyle", &T::FrameStyle, &T::SetFrameStyle).Default(fsFlat).Stored(&T::NoController);
  p.Property("FrameVisible", &T::FrameVisible, &T::SetFrameVisible).Default(false).Stored(&T::NoController);
  p.Property("FramingPreference", &T::FramingPreference, &T::SetFramingPreference).Default(fpXPThemes);
}

// Kept apart from the frame properties so that a class can leave them out: TRzEdit calls this,
// TRzRichEdit does not.
template <class T>
void PublishImeProperties(TPublisher<T>& p) {
  p.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  p.Property("ImeName", &T::ImeName, &T::SetImeName);
}

}  // namespace tarnel::controls
