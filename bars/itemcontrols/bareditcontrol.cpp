// Edit item controls: painting the box, opening the system edit window over
// it, and routing its messages to the item.
#include "bars/itemcontrols/bareditcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/painters/bardrawing.h"
#include "bars/items/bareditems.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/popups/barsubmenu.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/windows/barwindows.h"
#include "platform/classes/shiftstate.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
constexpr const wchar_t* ControlProp = L"dxBarEditControl";

TShiftState KeyShift() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift += ssAlt;
  return shift;
}
// The focus goes back to `back`. Into the customizing window it comes with
// that window in front of every other (the owner form may be brought up by
// the focus change), the menus opened from it staying above it; afterwards
// the window is an ordinary one again.
void FocusBack(HWND back) {
  TCustomForm* customizing = dxBarGetCustomizingForm();
  HWND form = customizing && customizing->HandleAllocated() ? customizing->Handle() : nullptr;
  if (!form || (back != form && !IsChild(form, back))) {
    SetFocus(back);
    return;
  }
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, flags);
  if (TCustomdxBarControl* active = TCustomdxBarControl::ActiveBarControl())
    for (TCustomdxBarControl* c = dxBarGetRootBarControl(active); c; c = c->ChildBar())
      if (c->IsMenuWindow() && c->HandleAllocated()) SetWindowPos(c->Handle(), HWND_TOP, 0, 0, 0, 0, flags);
  SetFocus(back);
  if (IsWindow(form)) SetWindowPos(form, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

// Hears whether an item survives code that may free it (the focus hand-back,
// the item's own events): the control's item can outlive the control.
class TItemWatch : public TComponent {
public:
  explicit TItemWatch(TComponent* item) : TComponent(nullptr), FItem(item) {
    if (FItem) FItem->FreeNotification(this);
  }
  ~TItemWatch() override {
    if (FItem) FItem->RemoveFreeNotification(this);
  }
  TItemWatch(const TItemWatch&) = delete;
  TItemWatch& operator=(const TItemWatch&) = delete;
  bool Alive() const { return FItem != nullptr; }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FItem) FItem = nullptr;
  }

private:
  TComponent* FItem;
};
} // namespace

IMPLEMENT_CLASS(TdxBarEditControl)

TdxBarEditControl::TdxBarEditControl(TCustomdxBarControl* parent, TdxBarItemLink* link) : TdxBarItemControl(parent, link) {
  // Hidden until the user edits; a child of the bar window, styled as the
  // look wants it (the flat looks inset a multi-line edit's text).
  TdxBarItemControlPainterClass painter = parent->Painter();
  DWORD style = WS_CHILD | (painter ? painter->GetEditWindowStyle() : ES_AUTOHSCROLL);
  FEditWindow = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, 100, 100, parent->Handle(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!FEditWindow) return;
  SetPropW(FEditWindow, ControlProp, this);
  FOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(FEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TdxBarEditControl::EditProc)));
  // The item's MaxLength is kept in characters as the user types and
  // pastes (CallLimited): the window's own limit counts UTF-16 units and
  // would split a character.
  TEditCharLimit::LiftWindowLimit(LimitedWindow());
}

TdxBarEditControl::~TdxBarEditControl() {
  FLife.Expire();
  if (!FEditWindow) return;
  HWND window = FEditWindow;
  FStoreOnClose = false;  // the item may be going too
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
  auto* menu = dynamic_cast<const TdxBarSubMenuControl*>(Parent());
  return Parent()->Painter()->GetEditCaptionWidth(canvas->TextWidth(dxBarStripAccelChars(Item()->Caption())),
                                                  menu ? menu->GlyphColumn() : 0);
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
  TRect r = Bounds();
  if (!TdxBarControl::IsPlaced(this)) return;
  TdxBarItemControlPainterClass painter = Parent()->Painter();
  TdxBarEdit* edit = Edit();
  TdxBarItemDrawInfo info = DrawInfo();
  // An edit is never down or pressed: it opens instead.
  info.Down = info.Pressed = info.OpensMenu = false;
  info.Selected = IsDrawnSelected() && !BarManager()->IsCustomizing();
  info.ReadOnly = edit && edit->ReadOnly();
  // The bar's (or menu's) own background lies behind the item already,
  // but for a rarely used row in a look that colours such rows.
  if (Parent()->IsMenuWindow() && painter->GetMenuRowColor(info) != painter->GetMenuColor()) {
    canvas->Brush()->SetColor(painter->GetMenuRowColor(info));
    canvas->FillRect(r);
  }
  if (ShowsCaption()) {
    int captionWidth = CaptionWidth(canvas);
    painter->DrawEditCaption(canvas, TRect{r.Left, r.Top, r.Left + captionWidth, r.Bottom}, Item()->Caption(), info);
    r.Left += captionWidth;
  }
  painter->DrawEditFrame(canvas, r, info);
  auto* combo = dynamic_cast<TCustomdxBarCombo*>(Item());
  if (combo) {
    // The drop-down button at the right; the text keeps clear of it.
    int width = Parent()->ComboButtonWidth();
    FButtonRect = painter->DrawComboButton(canvas, r, info, FDroppedDown, width);
    r.Right -= width + painter->ComboTextBorder();
  }
  // A combo without its editor keeps its edit window out of sight (it
  // still takes the keys): the box shows the row being stepped to.
  bool hidden = EditorHidden();
  FEditRect = !info.Enabled ? TRect{} : hidden ? TRect{r.Left, r.Top, r.Left, r.Bottom} : r;
  if (FFocused && info.Enabled && !hidden) return;
  painter->DrawEditBox(canvas, r, info);
  auto* custom = dynamic_cast<TdxBarCustomCombo*>(edit);
  bool stepping = hidden && FFocused && custom;
  // A combo that draws its own rows draws its text here too.
  if (custom && custom->OnDrawItem)
    custom->DrawInterior(canvas, r, stepping ? FLocalItemIndex : custom->ItemIndex());
  else
    painter->DrawEditText(canvas, r, stepping ? GetText() : edit ? edit->Text() : std::string(), info);
}

bool TdxBarEditControl::EditorHidden() const {
  auto* combo = dynamic_cast<TCustomdxBarCombo*>(Item());
  return combo && !combo->ShowEditor();
}

bool TdxBarEditControl::PressedOnButton() const {
  auto* combo = dynamic_cast<TCustomdxBarCombo*>(Item());
  if (!combo || !combo->Enabled() || BarManager()->IsCustomizing() || IsRectEmpty(FButtonRect)) return false;
  // Without its editor the whole box opens the list.
  TRect button = FButtonRect;
  if (!combo->ShowEditor() && FEditRect.Bottom > FEditRect.Top) button.Left = std::min(button.Left, FEditRect.Left);
  return PtInRect(button, Parent()->PressPoint());
}

bool TdxBarEditControl::OpensOnPress() const {
  // A closed list opens on the press of its button, so that the pointer
  // can go on into the list with the button held.
  return !FDroppedDown && PressedOnButton();
}

void TdxBarEditControl::ControlClick(bool byMouse) {
  if (byMouse && PressedOnButton()) {
    // The button: the edit opens (when it can) and the list drops or
    // closes; an open list closes on the release.
    bool drop = !FDroppedDown;
    TLifeWatch life = FLife.Watch();
    SetFocused(true);
    if (life.Alive()) SetDroppedDown(drop);
    return;
  }
  TLifeWatch life = FLife.Watch();
  SetFocused(true);
  if (life.Alive() && FFocused) SendMessageW(FEditWindow, EM_SETSEL, 0, -1);
}

void TdxBarEditControl::SetLocalItemIndex(int index) {
  auto* custom = dynamic_cast<TdxBarCustomCombo*>(Item());
  if (!custom || !FEditWindow) return;
  FLocalItemIndex = index;
  PutText(index >= 0 && index < custom->Items()->Count() ? custom->Items()->Strings(index) : custom->Text());
  SendMessageW(FEditWindow, EM_SETSEL, 0, -1);
  if (EditorHidden()) Repaint();
}

void TdxBarEditControl::TextChanged(const std::string& text) {
  if (!FFocused || !FEditWindow || GetText() == text) return;
  // The item's new text shows in the open edit, selected, as the look
  // wants it (some looks report it as typed).
  PutText(text);
  if (TdxBarItemControlPainterClass painter = Parent()->Painter()) painter->SelectEditText(FEditWindow, true);
}

void TdxBarEditControl::ControlInactivate(bool) {
  SetDroppedDown(false);
  SetFocused(false);
}

void TdxBarEditControl::LeaveSelection() {
  if (!FFocused) return;
  TLifeWatch life = FLife.Watch();
  FLeaving = true;
  SetDroppedDown(false);
  if (life.Alive()) SetFocused(false);
  if (life.Alive()) FLeaving = false;
}

void TdxBarEditControl::SetFocused(bool value) {
  if (FFocused == value || !FEditWindow) return;
  TdxBarEdit* edit = Edit();
  if (value) {
    // Placed by painting; zero wide for a combo without its editor.
    if (!edit || !edit->Enabled() || FEditRect.Bottom <= FEditRect.Top) return;
    TCustomdxBarControl* bar = Parent();
    FPrevFocus = GetFocus();
    // A hidden window cannot take the focus back: the form will.
    if (TdxBarManager* m = bar->BarManager(); (!FPrevFocus || !IsWindowVisible(FPrevFocus)) && m && m->OwnerForm() &&
                                               m->OwnerForm()->HandleAllocated())
      FPrevFocus = m->OwnerForm()->Handle();
    SendMessageW(FEditWindow, WM_SETFONT, reinterpret_cast<WPARAM>(bar->Canvas()->Font()->Handle()), 0);
    SendMessageW(FEditWindow, EM_SETREADONLY, edit->ReadOnly() || EditorHidden() ? TRUE : FALSE, 0);
    PutText(edit->Text());
    if (auto* custom = dynamic_cast<TdxBarCustomCombo*>(edit)) FLocalItemIndex = custom->ItemIndex();
    SetWindowPos(FEditWindow, HWND_TOP, FEditRect.Left, FEditRect.Top, FEditRect.Width(), FEditRect.Height(),
                 SWP_SHOWWINDOW);
    if (TdxBarItemControlPainterClass painter = bar->Painter()) painter->InitEditWindow(FEditWindow);
    FFocused = true;
    bar->SetSelectedControl(this);
    SetFocus(FEditWindow);
    return;
  }
  FFocused = false;
  // What the user typed is kept when the manager asks for it, unless the
  // edit closes by Escape alone.
  std::string typed = GetText();
  // Hiding the edit hands its focus to the bar window: where it goes is
  // decided by who held it before.
  HWND focus = GetFocus();
  bool hadFocus = focus == FEditWindow || !focus;
  ShowWindow(FEditWindow, SW_HIDE);
  // The focus goes back where it came from, else to the manager's form,
  // else to the window after the form; not while the floating bars follow
  // an activation change (the activation moves the focus itself).
  TdxBarManager* m = Parent()->BarManager();
  HWND back = nullptr;
  if (hadFocus && !(m && m->UpdatingFloatingBars())) {
    back = FPrevFocus && IsWindowVisible(FPrevFocus) ? FPrevFocus : nullptr;
    HWND form = m && m->OwnerForm() && m->OwnerForm()->HandleAllocated() ? m->OwnerForm()->Handle() : nullptr;
    if (!back && form) back = IsWindowVisible(form) ? form : GetWindow(form, GW_HWNDNEXT);
  }
  FPrevFocus = nullptr;
  // Whether the typed text is stored is settled before the focus moves:
  // the move can close the menu this edit is in and free the control, while
  // the item stays.
  bool store = FStoreOnClose && m && m->AlwaysSaveText() && edit && !edit->ComponentState().Contains(csDestroying);
  if (store) {
    TShiftState shift = KeyShift();
    store = !FEscaping || shift.Contains(ssCtrl) || shift.Contains(ssAlt);
  }
  TLifeWatch life = FLife.Watch();
  TItemWatch watch(store ? edit : nullptr);
  if (back) FocusBack(back);
  if (life.Alive()) Repaint();
  if (store && watch.Alive()) edit->SetText(typed);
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
  combo->DropFont = static_cast<HFONT>(bar->Canvas()->Font()->Handle());
  combo->DropDown(anchor.X, anchor.Y);
}

void TdxBarEditControl::PutText(const std::string& text) {
  if (!FEditWindow) return;
  FSettingText = true;
  SetWindowTextW(FEditWindow, Utf8ToWide(text).c_str());
  FSettingText = false;
  FLastText = Utf8ToWide(text);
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

void TdxBarEditControl::Accept(bool enter) {
  auto* item = dynamic_cast<TdxBarWindowItem*>(Item());
  // Read before closing: closing can free this control (its menu closing
  // as the focus goes back), and the text still goes to the item.
  std::string text = GetText();
  TCustomdxBarControl* bar = Parent();
  // Enter counts a use of the link (personalized menus keep it shown).
  if (enter && ItemLink()) ItemLink()->GetMasterLink()->MakeRecent(true);
  TLifeWatch life = FLife.Watch();
  TItemWatch watch(item);
  SetFocused(false);
  if (watch.Alive()) item->SetText(text);
  if (!TCustomdxBarControl::IsAlive(bar)) return;
  if (enter) {
    bar->CloseAll();
  } else if (life.Alive()) {
    // Tab: the window moves on to the next control.
    RemovePendingChars();
    SendMessageW(bar->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
}

void TdxBarEditControl::RemovePendingChars() {
  MSG msg;
  while (FEditWindow && PeekMessageW(&msg, FEditWindow, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

LRESULT TdxBarEditControl::HandleSysKey(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SYSKEYUP) {
    // The release of a key the bars took is not the edit's.
    if (FSysKeyDepth == 0) return 0;
    --FSysKeyDepth;
    return CallOld(msg, wParam, lParam);
  }
  ++FSysKeyDepth;
  if (wParam == VK_MENU) return CallOld(msg, wParam, lParam);
  // Any other system key belongs to the bars: the edit and its menus close
  // first, then the key goes where it would go without the edit (an Alt
  // accelerator, a shortcut, F10 for the main menu).
  FSysKeyDepth = 0;
  HWND window = FEditWindow;
  WNDPROC old = FOldProc;
  TCustomdxBarControl* bar = Parent();
  TLifeWatch life = FLife.Watch();
  bar->CloseAll();
  // A tool bar that was not in menu mode leaves the edit open: it closes
  // here.
  if (life.Alive() && FFocused) {
    SetDroppedDown(false);
    if (life.Alive()) SetFocused(false);
  }
  if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) return 0;  // the context menu key pair
  if (dxBarCallKeyboardHookDirectly(wParam, lParam) != 0) return 0;
  // The control may be gone with what the key ran.
  return IsWindow(window) ? CallWindowProcW(old, window, msg, wParam, lParam) : 0;
}

LRESULT TdxBarEditControl::CallOld(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(FOldProc, FEditWindow, msg, wParam, lParam);
}

TEditCharLimit::TWindow TdxBarEditControl::LimitedWindow() {
  TEditCharLimit::TWindow window;
  window.Handle = FEditWindow;
  window.CallDefault = [this](TMessage& m) { m.Result = CallOld(m.Msg, m.WParam, m.LParam); };
  return window;
}

LRESULT TdxBarEditControl::CallLimited(UINT msg, WPARAM wParam, LPARAM lParam) {
  TdxBarEdit* edit = Edit();
  const int limit = edit ? edit->MaxLength() : 0;
  TMessage m{msg, wParam, lParam, 0};
  if (limit <= 0) FCharLimit.Reset();
  else if (FCharLimit.Handle(LimitedWindow(), limit, m)) return m.Result;
  return CallOld(msg, wParam, lParam);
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
    TLifeWatch life = FLife.Watch();
    TItemWatch watch(item);
    if (FFocused) {
      // The focus went elsewhere on its own: the menus this edit was
      // typed in close with it (and this control with them).
      TCustomdxBarControl* bar = Parent();
      SetDroppedDown(false);
      if (life.Alive()) SetFocused(false);
      if (TCustomdxBarControl::IsAlive(bar)) bar->CloseAll();
    } else {
      // A closed edit losing the focus out of its tool bar takes the tool
      // bar out of menu mode (the edit was closed by a key or a click that
      // moved the focus on); typed characters still queued are dropped.
      HWND to = reinterpret_cast<HWND>(wParam);
      TCustomdxBarControl* bar = Parent();
      if (!FLeaving && !bar->IsMenuWindow() && bar->HandleAllocated() && to != bar->Handle() &&
          !IsChild(bar->Handle(), to)) {
        RemovePendingChars();
        bar->CloseAll();
      }
    }
    if (watch.Alive()) item->DoExit();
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
        SetLocalItemIndex(next);
      }
      return 0;
    }
    if (key == VK_RETURN || key == VK_TAB) {
      // A row chosen in the open list becomes the typed text.
      if (auto* custom = dynamic_cast<TdxBarCustomCombo*>(Item()); custom && FDroppedDown) {
        int row = custom->ListSelection();
        if (row >= 0 && row < custom->Items()->Count()) PutText(custom->Items()->Strings(row));
      }
      SetDroppedDown(false);
      Accept(key == VK_RETURN);
      return 0;
    }
    if (key == VK_ESCAPE) {
      SetDroppedDown(false);
      RemovePendingChars();
      // The typed text is dropped, unless AlwaysSaveText with Ctrl or Alt;
      // the control stays selected, closed.
      TLifeWatch life = FLife.Watch();
      FEscaping = true;
      SetFocused(false);
      if (life.Alive()) FEscaping = false;
      return 0;
    }
    LRESULT r = CallLimited(msg, key, lParam);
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
    LRESULT r = CallLimited(msg, ch, lParam);
    CheckTextChanged();
    return r;
  }
  case WM_SYSKEYDOWN:
  case WM_SYSKEYUP:
    if ((wParam == VK_DOWN || wParam == VK_UP) && dynamic_cast<TCustomdxBarCombo*>(Item())) {
      // Alt+Up and Alt+Down drop the list or close it; both halves stay here.
      if (msg == WM_SYSKEYDOWN) SetDroppedDown(!FDroppedDown);
      return 0;
    }
    return HandleSysKey(msg, wParam, lParam);
  case WM_COMMAND:
    // The looks that report a text put in by the program as typed send
    // the edit its own change notification.
    if (HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == FEditWindow) {
      if (item && !FSettingText) item->DoCurChange();
      return 0;
    }
    return CallOld(msg, wParam, lParam);
  case WM_RBUTTONDOWN: {
    // A right press belongs to the bar window (the customizing popup, the
    // tool bar list), at the same place.
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    HWND bar = GetParent(FEditWindow);
    MapWindowPoints(FEditWindow, bar, &p, 1);
    return SendMessageW(bar, msg, wParam, MAKELPARAM(p.x, p.y));
  }
  case WM_NCDESTROY: {
    // Destroyed with the bar window before this control: nothing of the
    // window may be used afterwards.
    HWND window = FEditWindow;
    FFocused = false;
    FEditWindow = nullptr;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldProc));
    RemovePropW(window, ControlProp);
    return CallWindowProcW(FOldProc, window, msg, wParam, lParam);
  }
  case WM_PASTE:
  case WM_CUT:
  case WM_CLEAR:
  case WM_UNDO:
  case EM_REPLACESEL:
  case WM_SETTEXT: {
    LRESULT r = CallLimited(msg, wParam, lParam);
    CheckTextChanged();
    return r;
  }
  default:
    return CallOld(msg, wParam, lParam);
  }
}

}  // namespace tarnel::bars
