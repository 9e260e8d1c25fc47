// TRzCustomEdit, TRzEdit and TRzRichEdit.
#include "controls/framed/framededit.h"

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "controls/drawing/glyphdrawing.h"
#include "platform/rtl/services.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"

#include <richedit.h>

namespace tarnel::controls {

namespace {
bool IsWindows40() {
  TVersionFacts f = Service<TVersionService>().Facts();
  return f.Win32MajorVersion == 4 && f.Win32MinorVersion == 0;
}
} // namespace

IMPLEMENT_CLASS(TRzCustomEdit)

IMPLEMENT_PUBLISHED_CLASS(TRzEdit) {
  using E = TRzEdit;
  PublishFrameProperties(p);
  PublishImeProperties(p);
  p.Property("Alignment", &E::Alignment, &E::SetAlignment).Default(taLeftJustify);
  p.Property("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter).Default(false);
  p.Event("OnMouseWheelUp", &E::OnMouseWheelUp);
  p.Event("OnMouseWheelDown", &E::OnMouseWheelDown);
}

TRzCustomEdit::TRzCustomEdit(TComponent* owner) : TRzFramed<TMaskEdit>(owner) {
  // Without csSetCaption the component's name is not copied into the text in the designer. With
  // csCaptureMouse the button-up message arrives even when the mouse is let go outside, and
  // ReleaseDropButton depends on that message.
  FControlStyle = (FControlStyle - csSetCaption) + csCaptureMouse;
}

TRzCustomEdit::~TRzCustomEdit() = default;

void TRzCustomEdit::SetAlignment(TAlignment value) {
  // Centring turns into left before the comparison, so asking for it on a left-aligned edit does
  // not recreate the window.
  if (value == taCenter) value = taLeftJustify;
  if (value == FAlignment) return;
  FAlignment = value;
  RecreateWnd();
}

TRect TRzCustomEdit::EditArea() { return ClientRect(); }

void TRzCustomEdit::CreateParams(TCreateParams& params) {
  TMaskEdit::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN;
  params.Style &= ~static_cast<uint32_t>(ES_MULTILINE);
  if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
  // The sunken edge goes only when both are off, because a visible frame is drawn in the space
  // that edge takes up.
  if (!FCtl3D && !FFrameVisible) params.ExStyle &= ~static_cast<uint32_t>(WS_EX_CLIENTEDGE);
}

void TRzCustomEdit::OnFocusEnter() {
  // The high bit of the key state means the button is down. Focus gained by a click thus does not
  // select the text here, while focus gained by keyboard does.
  if (IsWindows40() && AutoSelect() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
}

void TRzCustomEdit::KeyPress(wchar_t& key) {
  if (FTabOnEnter && key == L'\r') {
    key = 0;
    // Posted, not sent, so the focus moves after this key press has been dealt with.
    PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  if (FAlignment == taRightJustify && key == L'\r' && IsWindows40()) {
    key = 0;
    return;
  }
  TMaskEdit::KeyPress(key);
}

void TRzCustomEdit::ValidateError() {
  if (OnMaskValidationError) {
    std::string message;
    OnMaskValidationError(this, message);
    if (!message.empty()) {
      MessageBeep(0);
      throw EDBEditError(message);
    }
  }
  TMaskEdit::ValidateError();
}

// --- The drop button -----------------------------------------------------------------------

void TRzCustomEdit::SetDropButtonVisible(bool visible) {
  if (visible == FShowDropButton) return;
  FShowDropButton = visible;
  // A new window asks for its client area again, and WM_NCCALCSIZE then cuts out the button's
  // strip or leaves it.
  RecreateWnd();
}

void TRzCustomEdit::SetDropButtonState(uint8_t state) {
  if (!FShowDropButton || state == FDropButtonState) return;
  FDropButtonState = state;
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

void TRzCustomEdit::SetFlatButtonsLook(bool value) {
  if (value == FFlatButtonsLook) return;
  FFlatButtonsLook = value;
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

// The button's strip in window coordinates (inside the border).
TRect TRzCustomEdit::DropButtonRect() {
  RECT w;
  GetWindowRect(Handle(), &w);
  TRect r{0, 0, w.right - w.left, w.bottom - w.top};
  int inset = ThemesActive() ? 1 : 2;
  InflateRect(r, -inset, -inset);
  int width = GetSystemMetrics(SM_CXVSCROLL);
  if (UseRightToLeftAlignment()) r.Right = r.Left + width;
  else r.Left = r.Right - width;
  return r;
}

// FFrameCanvas must already be bound to a DC of the whole window, as WM_NCPAINT does. In the flat
// look an idle button is filled like the edit and shows only its arrow; a hot one gets highlight
// and shadow edges, swapped while pressed.
void TRzCustomEdit::DrawDropButton(TRect rect) {
  TCanvas* c = FFrameCanvas.get();
  bool hot = FFocusInside || FMouseInside;
  bool pressed = FDropButtonState == 2;
  if (!FFlatButtonsLook) {
    UINT state = DFCS_SCROLLCOMBOBOX | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0) | (Enabled() ? 0 : DFCS_INACTIVE);
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    DrawFrameControl(c->Handle(), &r, DFC_SCROLL, state);
    return;
  }
  if (hot) {
    c->Brush()->SetColor(clBtnFace);
    TRect inside = pressed ? DrawRectSides(c, rect, clBtnShadow, clBtnHighlight)
                           : DrawRectSides(c, rect, clBtnHighlight, clBtnShadow);
    c->FillRect(inside);
    DrawDropArrow(c, inside, 0, Enabled(), pressed);
  } else {
    c->Brush()->SetColor(IsFocused() ? FFocusColor : FRestColor);
    c->FillRect(rect);
    DrawDropArrow(c, rect, 0, Enabled(), false);
  }
}

void TRzCustomEdit::DropDown() {
  if (!FShowDropButton) return;
  // The handlers may pump messages; the flag keeps ReleaseDropButton from resetting the button on
  // a mouse-up or loss of focus in between. It is cleared on both ways out, since otherwise
  // ReleaseDropButton would do nothing from then on.
  FDropDownRunning = true;
  try {
    SetMouseCapture(true);
    SetDropButtonState(2);
    if (OnDropDown) OnDropDown(this);
    if (OnCloseUp) OnCloseUp(this);
  } catch (...) {
    FDropDownRunning = false;
    SetDropButtonState(0);
    throw;
  }
  FDropDownRunning = false;
  SetDropButtonState(0);
}

void TRzCustomEdit::ReleaseDropButton() {
  if (FDropDownRunning) return;
  SetDropButtonState(0);
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TRzCustomEdit::WndProc(TMessage& m) {
  if (FShowDropButton && HandleAllocated()) {
    switch (m.Msg) {
      case WM_NCCALCSIZE: {
        // LParam points to a RECT or to an NCCALCSIZE_PARAMS, whose first member starts with that
        // same rectangle, so one cast fits both.
        auto* r = reinterpret_cast<RECT*>(m.LParam);
        // The themed button sits one pixel nearer the edge, so one pixel less is cut. In a themed
        // window 120 wide, with a 2-pixel border and a scroll bar width of 17, the client area
        // ends at 118 - 16 = 102, and DropButtonRect starts the button at 119 - 17 = 102.
        int width = GetSystemMetrics(SM_CXVSCROLL) - (ThemesActive() ? 1 : 0);
        TRzFramed<TMaskEdit>::WndProc(m);
        if (r) {
          if (UseRightToLeftAlignment()) r->left += width;
          else r->right -= width;
        }
        return;
      }
      case WM_NCHITTEST:
        TRzFramed<TMaskEdit>::WndProc(m);
        // The strip cut from the client area matches no part Windows knows, so HTNOWHERE marks the
        // button. Answering HTCLIENT makes clicks there arrive as client messages, and the flag
        // tells the later mouse and cursor messages where the pointer is.
        FOverDropButton = m.Result == HTNOWHERE;
        if (FOverDropButton) m.Result = HTCLIENT;
        return;
      case WM_NCPAINT: {
        TRzFramed<TMaskEdit>::WndProc(m);
        HDC dc = GetWindowDC(Handle());
        if (dc) {
          TControlCanvasScope scope(*FFrameCanvas, dc);
          DrawDropButton(DropButtonRect());
          ReleaseDC(Handle(), dc);
        }
        m.Result = 0;
        return;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (FOverDropButton) {
          if (!IsFocused()) SetFocus();
          DropDown();
          m.Result = 0;
          return;
        }
        break;
      case WM_RBUTTONDOWN:
        if (FOverDropButton) return;
        break;
      case WM_LBUTTONUP:
        ReleaseDropButton();
        break;
      case WM_KILLFOCUS:
        TRzFramed<TMaskEdit>::WndProc(m);
        ReleaseDropButton();
        return;
      case WM_SETCURSOR:
        // Undoes the HTCLIENT given by the hit test, so that the text cursor is not chosen over
        // the button.
        if (FOverDropButton) m.LParam = MAKELONG(HTNOWHERE, HIWORD(m.LParam));
        break;
      case WM_SYSKEYDOWN:
        // WM_SYSKEYDOWN comes with Alt held, so this is Alt+Down, the keyboard way to the button.
        if (m.WParam == VK_DOWN) {
          TRzFramed<TMaskEdit>::WndProc(m);
          DropDown();
          m.Result = 0;
          return;
        }
        break;
      default: break;
    }
  }
  TRzFramed<TMaskEdit>::WndProc(m);
}

// --- TRzRichEdit ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRzRichEdit) {
  using E = TRzRichEdit;
  PublishFrameProperties(p);
  p.Property("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter).Default(false);
  p.Event("OnLineColChange", &E::OnLineColChange);
  p.Event("OnClipboardChange", &E::OnClipboardChange);
  p.Event("OnMouseWheelUp", &E::OnMouseWheelUp);
  p.Event("OnMouseWheelDown", &E::OnMouseWheelDown);
}

TRzRichEdit::TRzRichEdit(TComponent* owner) : TRzFramed<TRichEdit>(owner) {
  FControlStyle = FControlStyle - csSetCaption;
}

TRzRichEdit::~TRzRichEdit() = default;

namespace {
// The caret of a rich edit in the control's own units: its line and the
// index of that line's first character.
void RichCaret(TRzRichEdit* edit, int& line, int& lineStart, int& caret) {
  edit->HandleNeeded();
  CHARRANGE range{};
  edit->Perform(EM_EXGETSEL, 0, reinterpret_cast<intptr_t>(&range));
  // The end of a selection is taken for the caret.
  caret = range.cpMax;
  line = static_cast<int>(edit->Perform(EM_EXLINEFROMCHAR, 0, caret));
  lineStart = static_cast<int>(edit->Perform(EM_LINEINDEX, static_cast<uintptr_t>(line), 0));
}

void RichCollapse(TRzRichEdit* edit, int position) {
  CHARRANGE range{position, position};
  edit->Perform(EM_EXSETSEL, 0, reinterpret_cast<intptr_t>(&range));
}
} // namespace

int TRzRichEdit::LineOfCaret() {
  int line, start, caret;
  RichCaret(this, line, start, caret);
  return line + 1;
}

int TRzRichEdit::ColumnOfCaret() {
  int line, start, caret;
  RichCaret(this, line, start, caret);
  // Columns count from 1: in a line that starts at character 10, a caret at 14 is in column 5.
  return caret - start + 1;
}

void TRzRichEdit::MoveCaretToColumn(int column) {
  int line, first, caret;
  RichCaret(this, line, first, caret);
  // EM_LINELENGTH takes a character index, not a line number. Column length + 1 is the place after
  // the last character: for a line of 5, columns 1 to 6 are accepted and others ignored.
  auto length = static_cast<int>(Perform(EM_LINELENGTH, static_cast<uintptr_t>(first), 0));
  if (column < 1 || column > length + 1) return;
  RichCollapse(this, first + column - 1);
  LineColChanged();
}

void TRzRichEdit::MoveCaretToLine(int line) {
  if (line < 1) return;
  HandleNeeded();
  auto first = static_cast<int>(Perform(EM_LINEINDEX, static_cast<uintptr_t>(line - 1), 0));
  if (first < 0) return;
  RichCollapse(this, first);
  if (LineOfCaret() != line) return;
  auto top = static_cast<int>(Perform(EM_GETFIRSTVISIBLELINE, 0, 0));
  Perform(EM_LINESCROLL, 0, line - top - 1);
  LineColChanged();
}

void TRzRichEdit::LineColChanged() {
  if (OnLineColChange) OnLineColChange(this, LineOfCaret(), ColumnOfCaret());
  ClipboardChanged();
}

void TRzRichEdit::ClipboardChanged() {
  // Windows offers CF_TEXT for Unicode text as well, so one test is enough. The clipboard is
  // polled here, not watched.
  if (OnClipboardChange) OnClipboardChange(this, SelLength() > 0, IsClipboardFormatAvailable(CF_TEXT) != FALSE);
}

void TRzRichEdit::CreateWnd() {
  TRichEdit::CreateWnd();
  LineColChanged();
}

void TRzRichEdit::KeyPress(wchar_t& key) {
  if (FTabOnEnter && key == L'\r') {
    key = 0;
    PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TRichEdit::KeyPress(key);
}

void TRzRichEdit::WndProc(TMessage& m) {
  if (m.Msg == WM_MOUSEWHEEL) {
    // The delta is signed: a high word of 0xFF88 becomes -120, a turn towards the user.
    auto delta = static_cast<int16_t>(HIWORD(m.WParam));
    TShiftState shift = MouseFlagsToShiftState(LOWORD(m.WParam));
    bool handled = false;
    TPoint pos{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
    if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
    if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
    // Stays at 3 if the system call fails. The setting is used only with Ctrl held.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    int count = (LOWORD(m.WParam) & MK_CONTROL) ? static_cast<int>(lines) : 1;
    Perform(EM_LINESCROLL, 0, delta < 0 ? count : -count);
    m.Result = 1;
    return;
  }
  if (m.Msg == CM_ENABLEDCHANGED) {
    if (HandleAllocated() && !ComponentState().Contains(csDesigning)) {
      if (Enabled()) {
        EnableWindow(Handle(), TRUE);
      } else {
        // Only marked disabled, so that the text stays readable.
        SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_DISABLED);
      }
    }
    // The base class never sees this message, so the colour change it would make is made here.
    RefreshColor();
    return;
  }
  TRzFramed<TRichEdit>::WndProc(m);
  switch (m.Msg) {
    case WM_LBUTTONUP:
    case WM_KEYUP:
    case WM_KEYDOWN:
    case CM_TEXTCHANGED:
      // The base class has processed the message, so the caret is already at its new place.
      // Without a window the caret query would create one, hence the test.
      if (HandleAllocated()) LineColChanged();
      break;
    default: break;
  }
}

}  // namespace tarnel::controls
