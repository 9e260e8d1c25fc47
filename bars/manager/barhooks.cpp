// The bar managers' keyboard, mouse and call-window-procedure hooks.
#include "bars/manager/barhooks.h"

#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/manager/barmdi.h"
#include "bars/popups/barpopupmenulinks.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/windows/barshadow.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Process-wide hook state: user-interface thread only.
struct THookState {
  HHOOK Keyboard = nullptr;
  HHOOK Mouse = nullptr;
  HHOOK CallWndProc = nullptr;
  int Managers = 0;
  bool AltPending = false;
  bool ForwardedKey = false;
  WPARAM ForwardedKeyCode = 0;
  bool InMouseHook = false;
  bool InCallWndProc = false;
  // A tool bar sizes an edit item while customizing: keys go nowhere.
  bool EditSizing = false;
  // An edit item hands a system key to the hook itself: there is no next
  // hook to call.
  bool DirectCall = false;
};

THookState& State() {
  static THookState state;
  return state;
}

bool IsKeyRelease(LPARAM keyData) { return (static_cast<uint32_t>(keyData) & 0x80000000u) != 0; }

// The form of the active window and the managers that answer its keys.
void FindManagers(TdxBarManager*& formManager, TdxBarManager*& mainManager) {
  formManager = mainManager = nullptr;
  auto* form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
  if (!form || !form->Enabled() || form->ComponentState().Contains(csDesigning)) return;
  // A frame stands for its active document.
  if (form->FormStyle() == fsMDIForm)
    if (TCustomForm* child = form->ActiveMDIChild()) form = child;
  formManager = TdxBarManager::ManagerOfForm(form);
  mainManager = formManager;
  TForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (mainForm && mainForm != form && mainForm->Enabled()) {
    // A document's keys go to its frame's bars first; a form without bars
    // of its own may borrow the main form's.
    TdxBarManager* m = TdxBarManager::ManagerOfForm(mainForm);
    bool plain = form->FormStyle() == fsNormal || form->FormStyle() == fsStayOnTop;
    if (m && (form->FormStyle() == fsMDIChild || (plain && !formManager && m->AllowCallFromAnotherForm()))) mainManager = m;
  }
  if (!formManager) formManager = mainManager;
}

TdxBar* MainMenuBar(TdxBarManager* manager) {
  for (int i = 0; i < manager->Bars()->Count(); ++i)
    if (manager->Bars()->Items(i)->IsMainMenu()) return manager->Bars()->Items(i);
  return nullptr;
}

// The bars a manager searches: its main menu first, then every visible bar.
std::vector<TdxBar*> SearchOrder(TdxBarManager* manager) {
  std::vector<TdxBar*> bars;
  if (TdxBar* main = MainMenuBar(manager)) bars.push_back(main);
  for (int i = 0; i < manager->Bars()->Count(); ++i) {
    TdxBar* bar = manager->Bars()->Items(i);
    if (bar->Visible() && !bar->IsMainMenu()) bars.push_back(bar);
  }
  return bars;
}

bool HandleShortCutIn(TdxBarManager* manager, TShortCut shortCut) {
  for (TdxBar* bar : SearchOrder(manager))
    if (bar->ItemLinks()->ShortCutHandler(shortCut)) return true;
  return false;
}

// Alt+key: the first link of a bar whose accelerator the key types, used
// when its item is enabled; a unique one is clicked, shared ones only
// selected.
bool HandleAccelIn(TdxBarManager* manager, uint16_t key, TShiftState shift) {
  for (TdxBar* bar : SearchOrder(manager)) {
    TdxBarItemLinks* links = bar->ItemLinks();
    bool unique = false;
    TdxBarItemLink* link = links->FindAccelTarget(key, shift, nullptr, unique);
    if (!link) continue;
    TdxBarItemControl* control = link->Control();
    if (!control) {
      link->Item()->DirectClick();
      return true;
    }
    auto* toolbar = dynamic_cast<TdxBarControl*>(control->Parent());
    if (unique && control->CloseMenusOnClick()) {
      // A menu mode left open elsewhere (an edit item typed in) ends first,
      // as it does for an item the menu mode runs itself.
      if (dxBarMenuModeBar()) dxBarExitMenuMode();
      control->Click(false);
    } else if (toolbar) {
      // A shared accelerator only selects, in menu mode, so that the next
      // press of the key moves on; a sub-item or edit opens in menu mode, so
      // that Escape returns to its bar.
      dxBarEnterMenuMode(toolbar, control);
      if (unique) control->Click(false);
    } else {
      control->Parent()->SetSelectedControl(control);
      if (unique) control->Click(false);
    }
    return true;
  }
  return false;
}
bool EditFocusedIn(TCustomdxBarControl* window);

// A lone Alt, or F10 without Shift, Ctrl and Alt, puts the main menu into
// menu mode with nothing selected; from inside an edit item typed in, the
// edit closes first (F10 closes it as a system key before its release).
bool HandleMenuKeyRelease(uint16_t key) {
  TdxBarManager *formManager, *mainManager;
  FindManagers(formManager, mainManager);
  if (!mainManager || mainManager->IsCustomizing()) return false;
  TCustomdxBarControl* active = dxBarActiveBarControl();
  bool editing = dxBarMenuModeBar() && active && EditFocusedIn(active);
  if (dxBarMenuModeBar() && !editing) return false;
  TdxBar* main = MainMenuBar(mainManager);
  if (!main || !main->Control()) return false;
  bool alone = key == VK_MENU && State().AltPending && !dxBarIsAnyKeyDown();
  bool f10 = key == VK_F10 && mainManager->UseF10ForMenu() && dxBarGetShiftState() == 0;
  if (!alone && !f10) return false;
  if (editing) {
    dxBarExitMenuMode();
    if (!main->Control()) return true;
  }
  dxBarEnterMenuMode(main->Control(), nullptr);
  return true;
}
} // namespace

uint16_t dxBarGetShiftState() {
  uint16_t state = 0;
  if (GetKeyState(VK_SHIFT) < 0) state |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) state |= scCtrl;
  if (GetKeyState(VK_MENU) < 0) state |= scAlt;
  return state;
}

bool dxBarIsAnyKeyDown() {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return false;
  for (int i = 1; i < 256; ++i) {
    if (i == VK_LBUTTON || i == VK_RBUTTON || i == VK_MBUTTON || i == VK_XBUTTON1 || i == VK_XBUTTON2) continue;
    // The Alt being released may still show as down.
    if (i == VK_MENU || i == VK_LMENU || i == VK_RMENU) continue;
    if (keys[i] & 0x80) return true;
  }
  return false;
}

bool dxBarHandleShortCut(uint16_t key) {
  TdxBarManager *formManager, *mainManager;
  FindManagers(formManager, mainManager);
  if (!mainManager || mainManager->IsCustomizing()) return false;
  uint16_t shift = dxBarGetShiftState();
  TShortCut shortCut = static_cast<TShortCut>(key | shift);
  // The popup menu bound to the focused control first.
  if (dxBarPopupMenuLinksShortCut(shortCut)) return true;
  if (HandleShortCutIn(mainManager, shortCut)) return true;
  if (formManager != mainManager && formManager && HandleShortCutIn(formManager, shortCut)) return true;
  if (!(shift & scAlt)) return false;
  TShiftState keys;
  if (shift & scShift) keys.Include(ssShift);
  if (shift & scCtrl) keys.Include(ssCtrl);
  if (HandleAccelIn(mainManager, key, keys)) return true;
  return formManager != mainManager && formManager && HandleAccelIn(formManager, key, keys);
}

namespace {
// A lone Alt opens the window menu on its release, unless the default
// window procedure saw another key pressed while it was held. A key the
// hook swallows never reaches it: the press is shown to it here, else the
// release after Alt+accelerator would start the window menu's invisible
// loop, which then takes every key. Its only other work for a system key
// press is closing on Alt+F4 and noting F10, which keep their own path.
void NoteSwallowedAltKey(WPARAM key, LPARAM keyData) {
  if (key == VK_MENU || key == VK_LMENU || key == VK_RMENU || key == VK_F4 || key == VK_F10) return;
  if (GetKeyState(VK_MENU) >= 0) return;
  HWND window = GetFocus();
  if (!window) window = GetActiveWindow();
  if (window) DefWindowProcW(window, WM_SYSKEYDOWN, key, keyData | (static_cast<LPARAM>(1) << 29));
}

// The window's selected control is an edit item whose edit window has the
// focus: keys are the user's typing.
bool EditFocusedIn(TCustomdxBarControl* window) {
  auto* edit = dynamic_cast<TdxBarEditControl*>(window->SelectedControl());
  return edit && edit->Focused();
}
} // namespace

LRESULT CALLBACK dxBarKeyboardHook(int code, WPARAM key, LPARAM keyData) {
  THookState& s = State();
  bool swallow = false;
  bool direct = s.DirectCall;
  try {
    if (s.EditSizing) {
      swallow = true;
    } else if (code >= 0 && key != VK_PROCESSKEY) {
      bool release = IsKeyRelease(keyData);
      TCustomdxBarControl* active = dxBarActiveBarControl();
      // An open quick-customization window takes the keys as a menu does.
      if (!active && !release) active = dxBarQuickControlTakeKeys();
      // While a menu is torn off its drag loop takes the keys.
      if (active && TdxBarSubMenuControl::Detaching()) active = nullptr;
      bool customizing = active && active->IsCustomizing();
      if (s.ForwardedKey && key == s.ForwardedKeyCode && release) {
        s.ForwardedKey = false;
        swallow = true;
      } else if (active && !customizing && !EditFocusedIn(active)) {
        // Every key goes to the open menu while it is open, but for an edit
        // item typed in.
        if (!release) {
          s.ForwardedKey = true;
          s.ForwardedKeyCode = key;
        }
        if (auto* bar = dynamic_cast<TdxBarControl*>(active); bar && !bar->IsQuickCustomizeMenu()) {
          if (!release) dxBarToolBarKeyDown(bar, static_cast<uint16_t>(key));
        } else {
          SendMessageW(active->Handle(), release ? WM_KEYUP : WM_KEYDOWN, key, keyData);
        }
        if (!dxBarActiveBarControl() || GetKeyState(static_cast<int>(key)) >= 0) s.ForwardedKey = s.ForwardedKey && !release;
        swallow = true;
      } else if (customizing && key == VK_ESCAPE && active->HandleAllocated() && GetCapture() == active->Handle()) {
        // Escape ends a drag inside a menu being customized.
        ReleaseCapture();
        swallow = true;
      } else if (!GetCapture()) {
        // The context-menu keys open the focused control's popup menu.
        bool contextKey = (key == VK_APPS && release) || (key == VK_F10 && !release && dxBarGetShiftState() == scShift);
        if (contextKey && dxBarPopupMenuLinksContextKey()) {
          swallow = true;
        } else if (!release) {
          if (key == VK_MENU) {
            s.AltPending = true;
          } else {
            s.AltPending = false;
            swallow = dxBarHandleShortCut(static_cast<uint16_t>(key));
            if (swallow) NoteSwallowedAltKey(key, keyData);
          }
        } else {
          swallow = HandleMenuKeyRelease(static_cast<uint16_t>(key));
          s.AltPending = false;
        }
      }
    }
  } catch (...) {
    ApplicationHandleException(nullptr);
  }
  if (direct) return swallow ? 1 : 0;
  LRESULT next = CallNextHookEx(s.Keyboard, code, key, keyData);
  return swallow ? 1 : next;
}

LRESULT dxBarCallKeyboardHookDirectly(WPARAM key, LPARAM keyData) {
  THookState& s = State();
  bool saved = s.DirectCall;
  s.DirectCall = true;
  TScopeExit restore([&] { s.DirectCall = saved; });
  return dxBarKeyboardHook(HC_ACTION, key, keyData);
}

void dxBarSetEditSizing(bool value) { State().EditSizing = value; }
bool dxBarEditSizing() { return State().EditSizing; }

TdxBarItemControl* dxBarItemControlOfMouseMessage(HWND window, TPoint screen) {
  if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(window)))
    if (TdxBarItemControl* selected = bar->SelectedControl()) return selected;
  TCustomdxBarControl* active = dxBarActiveBarControl();
  if (!active || !GetCapture() || !active->HandleAllocated()) return nullptr;
  TdxBarItemControl* selected = active->SelectedControl();
  if (!selected) return nullptr;
  if (dxBarWindowFromPoint(screen) == active->Handle()) return selected;
  // A combo's open drop-down lies outside its bar window.
  auto* combo = dynamic_cast<TdxBarEditControl*>(selected);
  return combo && combo->DroppedDown() ? selected : nullptr;
}

namespace {
bool IsRightOrMiddleRelease(WPARAM message) {
  return message == WM_RBUTTONUP || message == WM_MBUTTONUP || message == WM_NCRBUTTONUP || message == WM_NCMBUTTONUP;
}

bool IsPress(WPARAM message) {
  switch (message) {
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDBLCLK:
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN:
  case WM_NCMBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK:
  case WM_NCRBUTTONDBLCLK:
  case WM_NCMBUTTONDBLCLK:
    return true;
  default:
    return false;
  }
}

// The open drop-down list of the active window's combo, or a window in it.
bool InComboDropDown(HWND window) {
  TCustomdxBarControl* active = dxBarActiveBarControl();
  auto* edit = active && window ? dynamic_cast<TdxBarEditControl*>(active->SelectedControl()) : nullptr;
  if (!edit || !edit->DroppedDown()) return false;
  auto* combo = dynamic_cast<TCustomdxBarCombo*>(edit->Item());
  HWND list = combo ? combo->GetDropDownWindow() : nullptr;
  return list && IsWindowVisible(list) && (window == list || IsChild(list, window));
}

bool InActiveChain(HWND window) { return dxBarIsInActiveChain(window) || InComboDropDown(window); }

// Closes the chain level by level until the window is part of what is left.
void CloseMenusOutside(HWND window) {
  while (TCustomdxBarControl* active = dxBarActiveBarControl()) {
    if (InActiveChain(window)) break;
    if (active == dxBarMenuModeBar()) dxBarExitMenuMode();
    else active->CloseAll();
    if (dxBarActiveBarControl() == active) break;  // it refused to close
  }
}
} // namespace

bool dxBarInMouseHook() { return State().InMouseHook; }

LRESULT CALLBACK dxBarMouseHook(int code, WPARAM message, LPARAM mouseData) {
  THookState& s = State();
  bool swallow = false;
  if (code >= 0 && !s.InMouseHook && dxBarActiveBarControl()) {
    s.InMouseHook = true;
    try {
      auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(mouseData);
      HWND window = info->hwnd;
      TPoint point{info->pt.x, info->pt.y};
      TCustomdxBarControl* active = dxBarActiveBarControl();
      TdxBarManager* manager = active->BarManager();
      if (IsRightOrMiddleRelease(message)) {
        // Releases outside the open menus go nowhere while they are open.
        if (!dxBarItemControlOfMouseMessage(window, point) && !InActiveChain(window)) swallow = true;
      } else if (!(manager && manager->Dragging())) {
        bool close = IsPress(message);
        // A left release outside any item closes a menu that was opened
        // from a bar or another menu (a popup opened by a press stays).
        if (message == WM_LBUTTONUP || message == WM_NCLBUTTONUP)
          close = !dxBarItemControlOfMouseMessage(window, point) && !TdxBarSubMenuControl::Detaching() &&
                  !active->IsCustomizing() && (dynamic_cast<TdxBarControl*>(active) || active->ParentBar());
        if (close) {
          CloseMenusOutside(window);
          if (window && !IsWindowVisible(window)) swallow = true;
        }
      }
    } catch (...) {
      ApplicationHandleException(nullptr);
    }
    s.InMouseHook = false;
  }
  // The quick-customization window closes for the mouse outside it while
  // it is not in menu mode.
  if (!swallow && code >= 0 && !s.InMouseHook) {
    try {
      auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(mouseData);
      dxBarQuickControlMouseMessage(static_cast<unsigned>(message), info->hwnd, TPoint{info->pt.x, info->pt.y});
    } catch (...) {
      ApplicationHandleException(nullptr);
    }
  }
  // A right click on a control bound to a popup menu opens it (outside the
  // guard above: the menu's loop needs the hook to close it again).
  if (!swallow && code >= 0 && !s.InMouseHook && (message == WM_RBUTTONUP || message == WM_NCRBUTTONUP)) {
    try {
      auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(mouseData);
      swallow = dxBarPopupMenuLinksContextMenu(info->hwnd, TPoint{info->pt.x, info->pt.y});
    } catch (...) {
      ApplicationHandleException(nullptr);
    }
  }
  LRESULT next = CallNextHookEx(s.Mouse, code, message, mouseData);
  return swallow ? 1 : next;
}

LRESULT CALLBACK dxBarCallWndProcHook(int code, WPARAM flag, LPARAM message) {
  THookState& s = State();
  auto* msg = reinterpret_cast<CWPSTRUCT*>(message);
  if (code >= 0 && !s.InCallWndProc) {
    s.InCallWndProc = true;
    try {
      HWND window = msg->hwnd;
      // Help asked for over an open menu goes to the form that owns it.
      if (TCustomdxBarControl* active = dxBarActiveBarControl(); active && msg->message == WM_HELP)
        if (TdxBarManager* m = active->BarManager(); m && m->OwnerForm() && m->OwnerForm()->HandleAllocated() &&
                                                      dxBarGetFormWindow(window) != m->OwnerForm()->Handle())
          window = m->OwnerForm()->Handle();
      TdxBarManager* manager = dxBarManagerOfFormWindow(window);
      if (!manager && msg->message == WM_ACTIVATE)
        if (HWND parent = GetParent(window); parent && IsWindowVisible(parent)) manager = dxBarManagerOfFormWindow(parent);
      if (manager) manager->HandleOwnerMessage(msg->message, msg->wParam, msg->lParam);
      // A document's customizing form follows its MDI frame.
      if (msg->message == WM_WINDOWPOSCHANGED && msg->lParam)
        dxBarCustomizingFormFrameWindowPosChanged(msg->hwnd, *reinterpret_cast<const WINDOWPOS*>(msg->lParam));
    } catch (...) {
      ApplicationHandleException(nullptr);
    }
    s.InCallWndProc = false;
  }
  LRESULT next = CallNextHookEx(s.CallWndProc, code, flag, message);
  // An MDI child activated or going: the frame's main menu follows.
  if (code >= 0 && dxBarIsMDIChildMenuMessage(msg->message)) {
    try {
      dxBarMDIChildMessage(msg->hwnd, msg->message);
    } catch (...) {
      ApplicationHandleException(nullptr);
    }
  }
  return next;
}

bool dxBarIsFormWindow(HWND window) { return window && dynamic_cast<TCustomForm*>(FindControl(window)) != nullptr; }

HWND dxBarGetFormWindow(HWND window) {
  // Up the chain of parents only: a popup's GetParent is its owner.
  HWND top = window;
  for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
    if (dxBarIsFormWindow(w)) return w;
    top = w;
  }
  return top;
}

TdxBarManager* dxBarManagerOfFormWindow(HWND window) {
  auto* form = window ? dynamic_cast<TCustomForm*>(FindControl(window)) : nullptr;
  return form ? TdxBarManager::ManagerOfForm(form) : nullptr;
}

bool& dxBarFollowActivation() {
  static bool follow = true;
  return follow;
}

bool dxBarHooksInstalled() {
  const THookState& s = State();
  return s.Keyboard || s.Mouse || s.CallWndProc;
}

void dxBarHooksManagerAdded() {
  THookState& s = State();
  if (s.Managers++ > 0) return;
  DWORD thread = GetCurrentThreadId();
  s.Keyboard = SetWindowsHookExW(WH_KEYBOARD, &dxBarKeyboardHook, nullptr, thread);
  s.Mouse = SetWindowsHookExW(WH_MOUSE, &dxBarMouseHook, nullptr, thread);
  s.CallWndProc = SetWindowsHookExW(WH_CALLWNDPROC, &dxBarCallWndProcHook, nullptr, thread);
}

void dxBarHooksManagerRemoved() {
  THookState& s = State();
  if (s.Managers == 0 || --s.Managers > 0) return;
  for (HHOOK* hook : {&s.Keyboard, &s.Mouse, &s.CallWndProc}) {
    if (*hook) UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
  s.AltPending = s.ForwardedKey = false;
}

// --- The manager's side ---------------------------------------------------------------------

void TdxBarManager::HandleHelp(const HELPINFO* info) {
  if (!info || info->iContextType != HELPINFO_WINDOW || !Application) return;
  TdxBarItemControl* control = nullptr;
  TCustomdxBarControl* active = dxBarActiveBarControl();
  TCustomdxBarControl* last = active;
  if (active) {
    // The selected row, else the row that opened a window of the chain.
    for (TCustomdxBarControl* c = active; c && !control; c = c->ParentBar()) {
      last = c;
      TdxBarItemControl* selected = c == active ? c->SelectedControl() : nullptr;
      if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(c); !selected && menu && menu->OpenerSubItem)
        selected = menu->OpenerSubItem;
      if (c != active)
        if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(active); menu && menu->OpenerSubItem && menu->OpenerSubItem->Parent() == c)
          selected = menu->OpenerSubItem;
      if (selected && selected->Item() && selected->Item()->HelpContext() != 0) control = selected;
    }
  } else if (auto* bar = dynamic_cast<TdxBarControl*>(FindControl(static_cast<HWND>(info->hItemHandle)))) {
    control = bar->ItemAtPos(bar->ScreenToClient({info->MousePos.x, info->MousePos.y}));
    if (control && (!control->Item() || control->Item()->HelpContext() == 0)) control = nullptr;
  }
  int32_t context = 0;
  TPoint at{-1, -1};
  if (control) {
    context = control->Item()->HelpContext();
    const TRect& r = control->Bounds();
    at = control->Parent()->ClientToScreen({(r.Left + r.Right) / 2, r.Bottom});
  } else if (active && last) {
    // No row with help in the chain: the help of the bars' manager, without
    // a position.
    if (TdxBarManager* m = last->BarManager()) context = m->HelpContext();
  }
  if (active) active->CloseAll();
  if (dxBarMenuModeBar()) dxBarExitMenuMode();
  if (context == 0) return;
  if (OwnerForm()->BorderIcons().Contains(biHelp) && at.X >= 0) {
    Application->HelpCommand(HELP_SETPOPUP_POS, PointToLParam(at));
    Application->HelpCommand(HELP_CONTEXTPOPUP, context);
  } else {
    Application->HelpContext(context);
  }
}

void TdxBarManager::HideActiveBarControl() {
  TCustomdxBarControl* active = dxBarActiveBarControl();
  if (!active) return;
  for (TCustomdxBarControl* c = active; c; c = c->ParentBar())
    if (c->BarManager() == this) {
      active->CloseAll();
      return;
    }
}

namespace {
// Whether the window is one of the manager's own bar windows (a tool bar or
// one of its menus).
bool IsBarWindowOf(const TdxBarManager* manager, HWND window) {
  auto* control = dynamic_cast<TCustomdxBarControl*>(FindControl(window));
  return control && control->BarManager() == manager;
}

// The windows of the manager's floating bars.
std::vector<TdxBarControl*> FloatingBarControls(const TdxBarManager* manager) {
  std::vector<TdxBarControl*> list;
  for (int i = 0; i < manager->Bars()->Count(); ++i)
    if (TdxBarControl* c = manager->Bars()->Items(i)->Control(); c && c->IsFloating() && c->HandleAllocated())
      list.push_back(c);
  return list;
}

void ShowFloatingWindow(TdxBarControl* control, bool show) {
  // Neither moved, sized, reordered nor activated.
  SetWindowPos(control->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}
} // namespace

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool value) {
  if (FHideFloatingBarsWhenInactive == value) return;
  FHideFloatingBarsWhenInactive = value;
  if (IsLoading() || IsDestroying()) return;
  UpdateFloatingBarsVisibility(FOwnerActive || !value, true, nullptr);
}

void TdxBarManager::SetOwnerActive(bool active, bool forced, HWND window) {
  FOwnerActive = active;
  UpdateFloatingBarsVisibility(active, forced, window);
}

void TdxBarManager::UpdateFloatingBarsVisibility(bool show, bool forced, HWND activated) {
  if (FUpdatingFloatingBars || !FOwnerForm) return;
  FUpdatingFloatingBars = true;
  TScopeExit done([this] { FUpdatingFloatingBars = false; });
  // Bars that stay take the new active state into their captions.
  if (!FHideFloatingBarsWhenInactive && !forced)
    for (TdxBarControl* c : FloatingBarControls(this))
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  HWND owner = FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
  if (show) {
    if (owner && IsIconic(owner)) return;
    for (TdxBarControl* c : FloatingBarControls(this))
      if (c->Bar()->Visible()) ShowFloatingWindow(c, true);
    return;
  }
  if (activated && owner && IsChild(owner, activated)) return;
  if (TCustomdxBarControl* active = dxBarActiveBarControl()) {
    TdxBarManager* activeManager = dxBarGetRootBarControl(active)->BarManager();
    bool close = activeManager == this;
    // A frame losing the activation closes its children's menus too, but
    // not under an edit that is putting its text in as it opens.
    auto* opening = dynamic_cast<TdxBarEditControl*>(active->SelectedControl());
    if (!close && activeManager && FOwnerForm->FormStyle() == fsMDIForm && activeManager->OwnerForm() &&
        activeManager->OwnerForm()->FormStyle() == fsMDIChild && !(opening && opening->SettingText()))
      close = true;
    if (close) {
      if (active == dxBarMenuModeBar()) dxBarExitMenuMode();
      else active->CloseAll();
    }
  }
  if (!FHideFloatingBarsWhenInactive && !forced) return;
  if (activated && !forced) {
    DWORD process = 0;
    GetWindowThreadProcessId(activated, &process);
    bool ours = process == GetCurrentProcessId() && (!Application || activated != Application->Handle());
    TCustomForm* customizing = dxBarGetCustomizingForm();
    bool customizingForm = FIsCustomizing && customizing && customizing->HandleAllocated() &&
                           customizing->Handle() == activated;
    // A dialog box or a window of the bars: the floating bars stay.
    if (ours && (!dxBarIsFormWindow(activated) || customizingForm)) return;
  }
  std::vector<TdxBarControl*> floating = FloatingBarControls(this);
  for (TdxBarControl* c : floating) ShowFloatingWindow(c, false);
  if (owner) SendMessageW(owner, WM_NCACTIVATE, 0, 0);
}

bool TdxBarManager::FloatingBarsMayShow() const {
  if (!FOwnerForm || !FOwnerForm->HandleAllocated() || !IsWindowVisible(FOwnerForm->Handle())) return false;
  if (!FHideFloatingBarsWhenInactive || FIsCustomizing) return true;
  HWND active = GetActiveWindow();
  if (active == FOwnerForm->Handle()) return true;
  if (FOwnerForm->FormStyle() != fsMDIChild) return false;
  TForm* frame = Application ? Application->MainForm() : nullptr;
  return frame && frame->HandleAllocated() && active == frame->Handle() && frame->ActiveMDIChild() == FOwnerForm;
}

void TdxBarManager::FitFloatingBarsToWorkArea() {
  if (!FOwnerForm) return;
  TRect form = FOwnerForm->BoundsRect();
  if (FOwnerForm->HandleAllocated()) {
    RECT r{};
    GetWindowRect(FOwnerForm->Handle(), &r);
    form = TRect{r.left, r.top, r.right, r.bottom};
  }
  TRect area = dxBarGetWorkArea(TPoint{(form.Left + form.Right) / 2, (form.Top + form.Bottom) / 2});
  TRect margins = TdxBarControl::FloatingMarginsFor(FPainterClass);
  for (int i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    if (bar->DockingStyle() != dsNone || bar->DockControl()) continue;
    TdxBarControl* control = bar->Control();
    bool window = control && control->IsFloating() && control->HandleAllocated();
    TRect r;
    if (window) {
      RECT w{};
      GetWindowRect(control->Handle(), &w);
      r = TRect{w.left, w.top, w.right, w.bottom};
    } else {
      r = TRect{bar->FloatLeft(), bar->FloatTop(),
                bar->FloatLeft() + bar->FloatClientWidth() + margins.Left + margins.Right,
                bar->FloatTop() + bar->FloatClientHeight() + margins.Top + margins.Bottom};
    }
    int x = r.Left, y = r.Top;
    // Bottom, top, right, left: the top-left corner wins.
    if (y + r.Height() > area.Bottom) y = area.Bottom - r.Height();
    if (y < area.Top) y = area.Top;
    if (x + r.Width() > area.Right) x = area.Right - r.Width();
    if (x < area.Left) x = area.Left;
    if (x == r.Left && y == r.Top) continue;
    bar->SetFloatLeft(x);
    bar->SetFloatTop(y);
    if (window)
      SetWindowPos(control->Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TdxBarManager::HandleOwnerMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // While the form goes only its window's destruction counts: the one
  // moment the user's layout is saved by itself.
  if (FOwnerForm && FOwnerForm->ComponentState().Contains(csDestroying)) {
    if (message == WM_DESTROY && !ComponentState().Contains(csDesigning)) StoreLayoutOnDestroy();
    return;
  }
  if (IsDestroying()) return;
  switch (message) {
  case WM_ACTIVATE: {
    if (!dxBarFollowActivation()) break;
    bool active = (wParam & 0xFFFF) != WA_INACTIVE;
    HWND other = reinterpret_cast<HWND>(lParam);
    // Losing the activation to a window of our own bars is no loss.
    if (!active && other && (IsBarWindowOf(this, other) || dxBarIsInActiveChain(other))) return;
    SetOwnerActive(active, false, other);
    // A modal customizing window keeps the activation while it is open.
    if (active && !FUpdatingFloatingBars && FIsCustomizing && FOwnerForm->HandleAllocated() &&
        !IsWindowEnabled(FOwnerForm->Handle()))
      if (TCustomForm* customizing = dxBarGetCustomizingForm(); customizing && customizing->HandleAllocated())
        SendMessageW(customizing->Handle(), WM_ACTIVATE, wParam,
                     reinterpret_cast<LPARAM>(FOwnerForm->Handle()));
    break;
  }
  case WM_ACTIVATEAPP:
    if (wParam == 0 && dxBarFollowActivation()) {
      SetOwnerActive(false, false, nullptr);
      if (FSelectedItemControl && FSelectedItemControl->Parent() && FSelectedItemControl->Parent()->HandleAllocated())
        SendMessageW(FSelectedItemControl->Parent()->Handle(), WM_MOUSELEAVE, 0, 0);
      FSelectedItemControl = nullptr;
    }
    break;
  case WM_MDIACTIVATE:
    if (FOwnerForm->FormStyle() == fsMDIChild && FOwnerForm->HandleAllocated())
      UpdateFloatingBarsVisibility(reinterpret_cast<HWND>(lParam) == FOwnerForm->Handle(), false, nullptr);
    break;
  case WM_WINDOWPOSCHANGING:
    if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW))
      UpdateFloatingBarsVisibility(false, true, nullptr);
    break;
  case WM_WINDOWPOSCHANGED:
    if (lParam) dxBarCustomizingFormOwnerWindowPosChanged(this, *reinterpret_cast<const WINDOWPOS*>(lParam));
    // A new window of the form shows: floating bars whose windows went
    // with its old one come back.
    if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
      for (int i = 0; i < Bars()->Count(); ++i) Bars()->Items(i)->RestoreLostWindow();
    break;
  case WM_SYSCOMMAND:
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_CLOSE:
      HideActiveBarControl();
      for (TdxBarControl* c : FloatingBarControls(this))
        if (IsWindowVisible(c->Handle())) ShowFloatingWindow(c, false);
      break;
    case SC_MAXIMIZE:
    case SC_RESTORE:
      HideActiveBarControl();
      for (TdxBarControl* c : FloatingBarControls(this))
        if (c->Bar()->Visible()) {
          ShowFloatingWindow(c, true);
          UpdateWindow(c->Handle());
        }
      break;
    default:
      break;
    }
    break;
  case WM_SYSCOLORCHANGE:
    // The system's colours changed: the dither brush and everything the
    // bars draw with follow; a frame tells its documents' managers too.
    dxBarCreateDitherBrush();
    dxOffice11RefreshColors();
    RepaintAll();
    for (TdxBarControl* c : FloatingBarControls(this)) {
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      // The shadows are built again in the new colours (and depth).
      if (TdxBarShadow* shadow = dxBarWindowShadow(c)) shadow->Refresh();
    }
    if (FOwnerForm->FormStyle() == fsMDIForm)
      for (int i = 0; i < ManagerCount(); ++i)
        if (TdxBarManager* m = Managers(i); m != this && m->OwnerForm() && m->OwnerForm()->FormStyle() == fsMDIChild)
          m->HandleOwnerMessage(message, wParam, lParam);
    break;
  case WM_WININICHANGE:
    if (wParam == SPI_SETNONCLIENTMETRICS) UpdateSystemFont();
    else if (wParam == SPI_SETWORKAREA) FitFloatingBarsToWorkArea();
    break;
  case WM_DISPLAYCHANGE:
    FitFloatingBarsToWorkArea();
    break;
  case WM_HELP:
    if (!ComponentState().Contains(csDesigning)) HandleHelp(reinterpret_cast<const HELPINFO*>(lParam));
    break;
  default:
    break;
  }
}

}  // namespace tarnel::bars
