// The bar hint window and the hint timing shared by all bar managers.
#include "bars/itemcontrols/barhint.h"

#include "platform/rtl/typinfo.h"

#include <memory>

#include "bars/items/baritem.h"
#include "bars/manager/barmanager.h"
#include "bars/painters/bardrawing.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/timer.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

IMPLEMENT_CLASS(TdxBarHintWindow)

namespace {
constexpr unsigned TextFlags = DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP;

// The process-wide hint state; the windows and timers exist from the first
// hint until shut-down.
struct THintState {
  std::unique_ptr<TdxBarHintWindow> Window;
  std::unique_ptr<TTimer> Timer;       // show delay, then the hint's life
  std::unique_ptr<TTimer> QuickTimer;  // the quick re-show window
  TdxBarManager* TimerManager = nullptr;
  std::string ExplicitText;
  bool HasExplicitText = false;
  bool Quick = false;
};
THintState& State() {
  static THintState state;
  return state;
}

TTimer& MakeTimer(std::unique_ptr<TTimer>& timer) {
  if (!timer) {
    timer = std::make_unique<TTimer>(nullptr);
    timer->SetEnabled(false);
  }
  return *timer;
}

void StopTimer() {
  if (State().Timer) State().Timer->SetEnabled(false);
}

void StartTimer(TdxBarManager* manager, uint32_t interval, std::function<void()> expiry) {
  THintState& s = State();
  TTimer& timer = MakeTimer(s.Timer);
  s.TimerManager = manager;
  timer.SetEnabled(false);
  timer.SetInterval(interval);
  timer.SetOnTimer([expiry](TObject*) {
    StopTimer();
    TdxBarManager* m = State().TimerManager;
    if (m && !m->IsDestroying()) expiry();
  });
  timer.SetEnabled(true);
}

// Whether there is something to show: an explicit text, or a selected
// item that shows a hint (on a tool bar) whose window is not in menu mode,
// while no menu is open (the hint would lie over the menu an item of the
// bar opened by the mouse).
bool Wanted(TdxBarManager* manager) {
  if (State().HasExplicitText) return true;
  TdxBarItemControl* c = manager->SelectedItemControl();
  return c && !c->Parent()->Active() && !TCustomdxBarControl::ActiveBarControl() && c->ShowsHint();
}
} // namespace

TdxBarHintWindow::TdxBarHintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  SetVisible(false);
}

void TdxBarHintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP | WS_DISABLED;
  params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  params.ClassStyle |= CS_SAVEBITS;
}

void TdxBarHintWindow::Paint() {
  TRect r = ClientRect();
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  DrawEdge(Canvas()->Handle(), &rc, BDR_RAISEDOUTER, BF_RECT);
  TRect text{r.Left + 3, r.Top + 3, r.Right - 1, r.Bottom - 1};
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->DrawText(FText, text, TextFlags);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TdxBarHintWindow::ActivateHint(TPoint p, const std::string& text, TdxBarManager* manager) {
  FText = text;
  // The system's status font, or the manager's own.
  if (manager && manager->UseSystemFont()) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      Canvas()->Font()->SetHandle(CreateFontIndirectW(&metrics.lfStatusFont));
    else
      Canvas()->Font()->SetSize(8);
  } else if (manager) {
    Canvas()->Font()->Assign(manager->Font());
  }
  Canvas()->Font()->SetColor(clInfoText);
  SetColor(Application ? Application->HintColor() : clInfoBk);
  TRect work = dxBarGetWorkArea(p);
  TRect measured{0, 0, std::max(work.Width(), 1), 0};
  Canvas()->DrawText(text, measured, TextFlags | DT_CALCRECT);
  int width = measured.Width() + 6, height = measured.Height() + 6;
  TRect r{p.X, p.Y, p.X + width, p.Y + height};
  if (r.Right > work.Right) r = TRect{work.Right - width, r.Top, work.Right, r.Bottom};
  if (r.Bottom > work.Bottom) r = TRect{r.Left, p.Y - 50, r.Right, p.Y - 50 + height};
  if (r.Left < work.Left) r = TRect{work.Left, r.Top, work.Left + width, r.Bottom};
  if (r.Top < work.Top) r = TRect{r.Left, work.Top, r.Right, work.Top + height};
  FHintRect = r;
  SetBounds(r.Left, r.Top, width, height);
  FShowing = true;
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
}

void TdxBarHintWindow::HideHint() {
  FShowing = false;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

TdxBarHintWindow* dxBarHintWindow() { return State().Window.get(); }
bool dxBarHintQuickReshow() { return State().Quick; }
TTimer* dxBarHintTimer() { return State().Timer.get(); }
TTimer* dxBarHintQuickTimer() { return State().QuickTimer.get(); }

namespace {
// A hint was asked for but there is nothing to show: the next item's hint
// comes at once within 400 ms.
void OpenQuickWindow() {
  THintState& s = State();
  TTimer& quick = MakeTimer(s.QuickTimer);
  quick.SetEnabled(false);
  s.Quick = true;
  quick.SetInterval(400);
  quick.SetOnTimer([](TObject*) {
    State().Quick = false;
    State().QuickTimer->SetEnabled(false);
  });
  quick.SetEnabled(true);
}
} // namespace

void dxBarRequestHint(TdxBarManager* manager, bool show, const std::string* text) {
  THintState& s = State();
  if (!manager || manager->IsCustomizing() || !manager->ShowHint()) return;
  s.HasExplicitText = text != nullptr;
  s.ExplicitText = text ? *text : std::string();
  bool wanted = show && Wanted(manager);
  StopTimer();
  bool visible = s.Window && s.Window->Showing();
  if (wanted) {
    if (visible || s.Quick) dxBarDisplayHint(manager);
    else StartTimer(manager, 1000, [manager] { dxBarDisplayHint(manager); });
    return;
  }
  if (!visible) return;
  s.Window->HideHint();
  if (show) OpenQuickWindow();
}

void dxBarDisplayHint(TdxBarManager* manager) {
  THintState& s = State();
  // A manager that stopped showing hints since the timer started.
  if (!manager->ShowHint() || !Wanted(manager)) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  std::string text;
  TdxBarItemControl* c = manager->SelectedItemControl();
  if (s.HasExplicitText) {
    text = s.ExplicitText;
  } else {
    TCustomdxBarControl* window = c->Parent();
    if (window->HandleAllocated()) {
      TPoint local = window->ScreenToClient(TPoint{cursor.x, cursor.y});
      if (window->ItemAtPos(local) != c) return;
    }
    text = GetShortHint(c->GetHint());
    // An item's action may change the text or keep the hint from showing.
    TdxBarItem* item = c->Item();
    if (auto* action = item ? dynamic_cast<TCustomAction*>(item->Action()) : nullptr; action && !action->DoHint(text)) {
      dxBarRequestHint(manager, false);
      return;
    }
  }
  bool show = !text.empty() && (s.HasExplicitText || c->GetEnabled() || manager->ShowHintForDisabledItems());
  bool shortCuts = manager->ShowShortCutInHint() || (Application && Application->HintShortCuts());
  if (show && !s.HasExplicitText && shortCuts && c->GetShortCut()) {
    std::string keys = ShortCutToText(c->GetShortCut());
    if (!keys.empty()) text += " (" + keys + ")";
  }
  if (!show) {
    // An item without a hint: a hint showing goes, and the next one may
    // come at once.
    bool wasShowing = s.Window && s.Window->Showing();
    dxBarRequestHint(manager, false);
    if (wasShowing) OpenQuickWindow();
    return;
  }
  if (!s.Window) s.Window = std::make_unique<TdxBarHintWindow>(nullptr);
  s.Window->ActivateHint(TPoint{cursor.x, cursor.y + 20}, text, manager);
  StartTimer(manager, 10000, [manager] { dxBarRequestHint(manager, false); });
}

void dxBarHintManagerGone(TdxBarManager* manager) {
  THintState& s = State();
  if (s.TimerManager != manager) return;
  StopTimer();
  s.TimerManager = nullptr;
  if (s.Window) s.Window->HideHint();
  if (s.QuickTimer) s.QuickTimer->SetEnabled(false);
  s.Quick = false;
}

void dxBarFreeHints() {
  THintState& s = State();
  s.Timer.reset();
  s.QuickTimer.reset();
  s.Window.reset();
  s.TimerManager = nullptr;
  s.Quick = false;
}

}  // namespace tarnel::bars
