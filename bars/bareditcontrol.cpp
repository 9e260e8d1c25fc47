// Edit item controls: painting the box, opening the system edit window over
// it, and routing its messages to the item.
#include "bars/bareditcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/bardrawing.h"
#include "bars/bareditems.h"
#include "bars/baritemlinks.h"
#include "bars/barmanager.h"
#include "bars/barcontrol.h"
#include "platform/classes/shiftstate.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"

namespace {
constexpr const wchar_t* ControlProp = L"dxBarEditControl";

TShiftState KeyShift() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift += ssAlt;
  return shift;
}
} // namespace

IMPLEMENT_CLASS(TdxBarEditControl)

TdxBarEditControl::TdxBarEditControl(TCustomdxBarControl* parent, TdxBarItemLink* link) : TdxBarItemControl(parent, link) {
  // Hidden until the user edits; a child of the bar window.
  FEditWindow = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 100, parent->Handle(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!FEditWindow) return;
  SetPropW(FEditWindow, ControlProp, this);
  FOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(FEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TdxBarEditControl::EditProc)));
  if (TdxBarEdit* edit = Edit(); edit && edit->MaxLength() > 0)
    SendMessageW(FEditWindow, EM_LIMITTEXT, static_cast<WPARAM>(edit->MaxLength()), 0);
}

TdxBarEditControl::~TdxBarEditControl() {
  if (!FEditWindow) return;
  HWND window = FEditWindow;
  if (FFocused) SetFocused(false);
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldProc));
  RemovePropW(window, ControlProp);
  FEditWindow = nullptr;
  DestroyWindow(window);
}

TdxBarEdit* TdxBarEditControl::Edit() const { return dynamic_cast<TdxBarEdit*>(Item()); }

std::string TdxBarEditControl::GetText() const {
  if (!FEditWindow) return std::string();
  // Read whole: the text may be longer than any fixed buffer.
  int length = GetWindowTextLengthW(FEditWindow);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(FEditWindow, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return WideToUtf8(text);
}

bool TdxBarEditControl::ShowsCaption() const {
  TdxBarEdit* edit = Edit();
  return Parent()->IsMenuWindow() || (edit && edit->ShowCaption());
}

int TdxBarEditControl::CaptionWidth(TCanvas* canvas) const {
  if (!ShowsCaption() || !Item()) return 0;
  return canvas->TextWidth(dxBarStripAccelChars(Item()->Caption())) + 6;
}

TSize TdxBarEditControl::CalcSize(TCanvas* canvas) const {
  TdxBarEdit* edit = Edit();
  int width = ItemLink()->UserDefine().Contains(udWidth) && ItemLink()->UserWidth() > 0 ? ItemLink()->UserWidth()
              : edit                                                                     ? edit->Width()
                                                                                         : 100;
  // The window's edit height; a shown caption (always in a menu) needs the
  // item text height at least.
  int height = ShowsCaption() ? std::max(Parent()->EditHeight(), Parent()->TextSize()) : Parent()->EditHeight();
  return {CaptionWidth(canvas) + width, height};
}

void TdxBarEditControl::Paint(TCanvas* canvas) const {
  const TRect& bounds = Bounds();
  if (!TdxBarControl::IsPlaced(this)) return;
  TdxBarItemControlPainterClass painter = Parent()->Painter();
  bool enabled = Item() && Item()->Enabled();
  TRect box = bounds;
  if (Parent()->IsMenuWindow()) {
    canvas->Brush()->SetColor(painter->GetMenuRowColor(DrawInfo()));
    canvas->FillRect(bounds);
  } else {
    painter->DrawButtonBackground(canvas, bounds, enabled ? TdxBarItemState::Normal : TdxBarItemState::Disabled);
  }
  if (ShowsCaption()) {
    int captionWidth = CaptionWidth(canvas);
    TRect caption{box.Left + 3, box.Top, box.Left + captionWidth, box.Bottom};
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(enabled ? clBtnText : clGrayText);
    canvas->DrawText(Item()->Caption(), caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    canvas->Brush()->SetStyle(bsSolid);
    box.Left += captionWidth;
  }
  box = TRect{box.Left + 1, box.Top + 2, box.Right - 1, box.Bottom - 2};
  // The frame, then the window-coloured interior holding the text.
  canvas->Brush()->SetColor(enabled ? clWindow : clBtnFace);
  canvas->FillRect(box);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(box);
  canvas->Brush()->SetStyle(bsSolid);
  TRect inner{box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2};
  FEditRect = enabled ? inner : TRect{};
  if (FFocused && enabled) return;
  if (auto* edit = dynamic_cast<TdxBarWindowItem*>(Item())) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(enabled ? clWindowText : clGrayText);
    TRect text = inner;
    canvas->DrawText(edit->Text(), text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

void TdxBarEditControl::ControlClick(bool) {
  SetFocused(true);
  if (FFocused) SendMessageW(FEditWindow, EM_SETSEL, 0, -1);
}

void TdxBarEditControl::ControlInactivate(bool) {
  SetDroppedDown(false);
  SetFocused(false);
}

void TdxBarEditControl::SetFocused(bool value) {
  if (FFocused == value || !FEditWindow) return;
  TdxBarEdit* edit = Edit();
  if (value) {
    if (!edit || !edit->Enabled() || IsRectEmpty(FEditRect)) return;
    FPrevFocus = GetFocus();
    TCustomdxBarControl* bar = Parent();
    SendMessageW(FEditWindow, WM_SETFONT, reinterpret_cast<WPARAM>(bar->Canvas()->Font()->Handle()), 0);
    SendMessageW(FEditWindow, EM_SETREADONLY, edit->ReadOnly() ? TRUE : FALSE, 0);
    FSettingText = true;
    SetWindowTextW(FEditWindow, Utf8ToWide(edit->Text()).c_str());
    FSettingText = false;
    FLastText = Utf8ToWide(edit->Text());
    if (auto* custom = dynamic_cast<TdxBarCustomCombo*>(edit)) FLocalItemIndex = custom->ItemIndex();
    SetWindowPos(FEditWindow, HWND_TOP, FEditRect.Left, FEditRect.Top, FEditRect.Width(), FEditRect.Height(),
                 SWP_SHOWWINDOW);
    FFocused = true;
    bar->SetSelectedControl(this);
    SetFocus(FEditWindow);
    return;
  }
  FFocused = false;
  ShowWindow(FEditWindow, SW_HIDE);
  // The focus goes back where it came from, or to the manager's form.
  if (GetFocus() == FEditWindow || !GetFocus()) {
    HWND back = FPrevFocus && IsWindowVisible(FPrevFocus) ? FPrevFocus : nullptr;
    TdxBarManager* m = Parent()->BarManager();
    if (!back && m && m->OwnerForm() && m->OwnerForm()->HandleAllocated()) back = m->OwnerForm()->Handle();
    if (back) SetFocus(back);
  }
  FPrevFocus = nullptr;
  Repaint();
}

void TdxBarEditControl::SetDroppedDown(bool value) {
  auto* combo = dynamic_cast<TCustomdxBarCombo*>(Item());
  if (!combo || FDroppedDown == value || (value && combo->ReadOnly())) return;
  FDroppedDown = value;
  Repaint();
  if (!value) {
    combo->CloseUp();
    return;
  }
  // Beside the item in menus, below it (after the caption) on tool bars.
  TCustomdxBarControl* bar = Parent();
  const TRect& r = Bounds();
  bool beside = bar->IsMenuWindow();
  TPoint anchor = beside ? TPoint{r.Right, r.Top} : TPoint{r.Left + CaptionWidth(bar->Canvas()), r.Bottom};
  anchor = bar->ClientToScreen(anchor);
  combo->DropLinkSize = TSize{r.Width(), r.Height()};
  if (auto* custom = dynamic_cast<TdxBarCustomCombo*>(combo)) custom->DropBoxWidth = r.Width() - CaptionWidth(bar->Canvas());
  combo->DropBeside = beside;
  combo->DropDown(anchor.X, anchor.Y);
}

void TdxBarEditControl::CheckTextChanged() {
  if (FSettingText || !FEditWindow) return;
  int length = GetWindowTextLengthW(FEditWindow);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(FEditWindow, text.data(), length + 1), 0)));
  if (text == FLastText) return;
  FLastText = text;
  if (auto* item = dynamic_cast<TdxBarWindowItem*>(Item())) item->DoCurChange();
}

void TdxBarEditControl::Accept() {
  auto* item = dynamic_cast<TdxBarWindowItem*>(Item());
  std::string text = GetText();
  TCustomdxBarControl* bar = Parent();
  SetFocused(false);
  if (item) item->SetText(text);
  if (TCustomdxBarControl::IsAlive(bar) && bar->IsMenuWindow()) bar->CloseAll();
}

LRESULT TdxBarEditControl::CallOld(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(FOldProc, FEditWindow, msg, wParam, lParam);
}

LRESULT CALLBACK TdxBarEditControl::EditProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TdxBarEditControl*>(GetPropW(window, ControlProp));
  if (!control) return DefWindowProcW(window, msg, wParam, lParam);
  // Nothing may leave a window procedure.
  try {
    return control->HandleEditMessage(msg, wParam, lParam);
  } catch (...) {
    ApplicationHandleException(nullptr);
    return 0;
  }
}

LRESULT TdxBarEditControl::HandleEditMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* item = dynamic_cast<TdxBarWindowItem*>(Item());
  switch (msg) {
  case WM_SETFOCUS:
    if (item) item->DoEnter();
    return CallOld(msg, wParam, lParam);
  case WM_KILLFOCUS: {
    LRESULT r = CallOld(msg, wParam, lParam);
    if (FFocused) {
      SetDroppedDown(false);
      SetFocused(false);
    }
    if (item) item->DoExit();
    return r;
  }
  case WM_KEYDOWN: {
    uint16_t key = static_cast<uint16_t>(wParam);
    if (item) item->DoKeyDown(key, KeyShift());
    if (key == 0) return 0;
    auto* combo = dynamic_cast<TCustomdxBarCombo*>(Item());
    if (combo && key == VK_F4) {
      SetDroppedDown(!FDroppedDown);
      return 0;
    }
    if (combo && FDroppedDown && combo->GetDropDownWindow() && combo->CheckKeyForDropDownWindow(key, KeyShift()))
      return SendMessageW(combo->GetDropDownWindow(), msg, key, lParam);
    if (auto* custom = dynamic_cast<TdxBarCustomCombo*>(Item());
        custom && !FDroppedDown && (key == VK_UP || key == VK_DOWN) && KeyShift().Empty()) {
      // A closed combo steps through its rows; nothing past either end.
      int next = FLocalItemIndex + (key == VK_DOWN ? 1 : -1);
      if (FLocalItemIndex < 0 && key == VK_DOWN) next = 0;
      if (next >= 0 && next < custom->Items()->Count()) {
        FLocalItemIndex = next;
        FSettingText = true;
        SetWindowTextW(FEditWindow, Utf8ToWide(custom->Items()->Strings(next)).c_str());
        FSettingText = false;
        FLastText = Utf8ToWide(custom->Items()->Strings(next));
        SendMessageW(FEditWindow, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    if (key == VK_RETURN || key == VK_TAB) {
      // A row chosen in the open list becomes the typed text.
      if (auto* custom = dynamic_cast<TdxBarCustomCombo*>(Item()); custom && FDroppedDown) {
        int row = custom->ListSelection();
        if (row >= 0 && row < custom->Items()->Count()) {
          FSettingText = true;
          SetWindowTextW(FEditWindow, Utf8ToWide(custom->Items()->Strings(row)).c_str());
          FSettingText = false;
        }
      }
      SetDroppedDown(false);
      Accept();
      return 0;
    }
    if (key == VK_ESCAPE) {
      SetDroppedDown(false);
      TdxBarManager* m = Parent()->BarManager();
      TShiftState shift = KeyShift();
      // The typed text is dropped, unless AlwaysSaveText with Ctrl or Alt.
      if (m && m->AlwaysSaveText() && (shift.Contains(ssCtrl) || shift.Contains(ssAlt))) {
        Accept();
      } else {
        SetFocused(false);
      }
      return 0;
    }
    LRESULT r = CallOld(msg, key, lParam);
    CheckTextChanged();
    return r;
  }
  case WM_KEYUP: {
    uint16_t key = static_cast<uint16_t>(wParam);
    if (item) item->DoKeyUp(key, KeyShift());
    if (key == 0) return 0;
    return CallOld(msg, key, lParam);
  }
  case WM_CHAR: {
    wchar_t ch = static_cast<wchar_t>(wParam);
    if (item) item->DoKeyPress(ch);
    // Enter, Tab and Escape did their work on the key press.
    if (ch == 0 || ch == L'\r' || ch == L'\t' || ch == 27) return 0;
    LRESULT r = CallOld(msg, ch, lParam);
    CheckTextChanged();
    return r;
  }
  case WM_SYSKEYDOWN:
    if ((wParam == VK_DOWN || wParam == VK_UP) && dynamic_cast<TCustomdxBarCombo*>(Item())) {
      SetDroppedDown(!FDroppedDown);
      return 0;
    }
    return CallOld(msg, wParam, lParam);
  case WM_PASTE:
  case WM_CUT:
  case WM_CLEAR:
  case WM_UNDO:
  case EM_REPLACESEL:
  case WM_SETTEXT: {
    LRESULT r = CallOld(msg, wParam, lParam);
    CheckTextChanged();
    return r;
  }
  default:
    return CallOld(msg, wParam, lParam);
  }
}
