// The keyboard-state panel style and its watcher thread.
#include "bars/statusbar/statusbarkeyboardstate.h"

#include <algorithm>
#include <chrono>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Draws a status bar panel as a row of key boxes and keeps it current from a background thread.
// The panel style owns four appearance objects with captions and colours, and one notifier that
// polls the key codes of those objects. When a polled byte differs from the stored one, the thread
// has the bar repainted on the user-interface thread, where DrawContent reads the keys afresh
// through IsKeyActive. The two threads share the key source and, under FLock, the notifier's key
// list. The notifier starts last in the style's constructor and is stopped first in its
// destructor.
IMPLEMENT_ENUM_INFO(TdxStatusBarKeyboardState, "dxksCapsLock", "dxksNumLock", "dxksScrollLock", "dxksInsert")

std::function<int16_t(int)> dxStatusBarGetKeyState = [](int code) { return static_cast<int16_t>(GetKeyState(code)); };

namespace {
// An empty source counts as a key that is up and off. The mask drops the sign extension, so a held
// and toggled key reported as -127 becomes 0x81. The watcher thread calls this too, so the source
// must not be swapped while a notifier runs.
int KeyStateByte(int code) { return dxStatusBarGetKeyState ? dxStatusBarGetKeyState(code) & 0xFF : 0; }
} // namespace

// --- Appearance ----------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarKeyStateAppearance) {
  p.Property("ActiveFontColor", &TdxStatusBarKeyStateAppearance::ActiveFontColor,
             &TdxStatusBarKeyStateAppearance::SetActiveFontColor)
      .Default(clWindowText)
      .Idents(ColorIdentifiers());
  p.Property("InactiveFontColor", &TdxStatusBarKeyStateAppearance::InactiveFontColor,
             &TdxStatusBarKeyStateAppearance::SetInactiveFontColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers());
  p.Property("ActiveCaption", &TdxStatusBarKeyStateAppearance::ActiveCaption,
             &TdxStatusBarKeyStateAppearance::SetActiveCaption);
  p.Property("InactiveCaption", &TdxStatusBarKeyStateAppearance::InactiveCaption,
             &TdxStatusBarKeyStateAppearance::SetInactiveCaption);
}

TdxStatusBarKeyStateAppearance::TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState id, int code,
                                                               TColor activeFontColor,
                                                               const std::string& activeCaption,
                                                               TColor inactiveFontColor,
                                                               const std::string& inactiveCaption,
                                                               TNotifyEvent onChange)
    : OnChange(std::move(onChange)), FId(id), FCode(code), FActiveFontColor(activeFontColor),
      FInactiveFontColor(inactiveFontColor), FActiveCaption(activeCaption), FInactiveCaption(inactiveCaption) {}

// Copies colours and captions but not id and code, so an appearance keeps standing for its own
// key. The four setters each notify. A null source or one of another class goes to the base class.
void TdxStatusBarKeyStateAppearance::Assign(TPersistent* source) {
  auto* a = dynamic_cast<TdxStatusBarKeyStateAppearance*>(source);
  if (!a) {
    TPersistent::Assign(source);
    return;
  }
  SetActiveFontColor(a->ActiveFontColor());
  SetInactiveFontColor(a->InactiveFontColor());
  SetActiveCaption(a->ActiveCaption());
  SetInactiveCaption(a->InactiveCaption());
}

void TdxStatusBarKeyStateAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TdxStatusBarKeyStateAppearance::SetActiveFontColor(TColor value) {
  FActiveFontColor = value;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveFontColor(TColor value) {
  FInactiveFontColor = value;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetActiveCaption(const std::string& value) {
  FActiveCaption = value;
  Changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveCaption(const std::string& value) {
  FInactiveCaption = value;
  Changed();
}

// Taking the wider caption keeps the box the same size when the key toggles: captions 20 and 24
// wide give 28 in either state. The caller must have set the font on the canvas.
int TdxStatusBarKeyStateAppearance::GetRectWidth(TcxCanvas* canvas) const {
  return std::max(canvas->TextWidth(FActiveCaption), canvas->TextWidth(FInactiveCaption)) + 4;
}

// --- Notifier ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxStatusBarKeyboardStateNotifier)

TdxStatusBarKeyboardStateNotifier::TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* statusBar)
    : FStatusBar(statusBar) {}

// Joins the thread before the lock, the condition variable and the key list are destroyed, since
// Execute uses them until it returns.
TdxStatusBarKeyboardStateNotifier::~TdxStatusBarKeyboardStateNotifier() { Stop(); }

// Replaces an existing entry, so a key is listed once. The present state is stored as the starting
// point, and the next poll counts as a change only what differs from it.
void TdxStatusBarKeyboardStateNotifier::AddKey(int code) {
  TdxStatusBarKeyboardStateWatchedKey key{code, KeyStateByte(code)};
  std::lock_guard<std::mutex> lock(FLock);
  std::erase_if(FKeys, [code](const auto& k) { return k.KeyCode == code; });
  FKeys.push_back(key);
}

void TdxStatusBarKeyboardStateNotifier::RemoveKey(int code) {
  std::lock_guard<std::mutex> lock(FLock);
  std::erase_if(FKeys, [code](const auto& k) { return k.KeyCode == code; });
}

std::vector<TdxStatusBarKeyboardStateWatchedKey> TdxStatusBarKeyboardStateNotifier::Keys() {
  std::lock_guard<std::mutex> lock(FLock);
  return FKeys;
}

void TdxStatusBarKeyboardStateNotifier::Stop() {
  // A repaint the thread queued before it saw the end is still run while
  // we wait for it; FStopped turns it into nothing.
  FStopped = true;
  {
    // The thread tests Terminated under this lock before it sleeps. Terminating without the lock
    // could put the wake between test and sleep, and the thread would wait out its interval.
    std::lock_guard<std::mutex> lock(FLock);
    Terminate();
  }
  FWake.notify_all();
  // A thread that never started or has already ended is not waited for, so the destructor can call
  // Stop again after the style did.
  if (!Suspended() && !Finished()) WaitFor();
}

void TdxStatusBarKeyboardStateNotifier::Execute() {
  while (!Terminated()) {
    std::vector<TdxStatusBarKeyboardStateWatchedKey> keys;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return Terminated(); });
      if (Terminated()) break;
      keys = FKeys;
    }
    bool changed = false;
    for (auto& key : keys) {
      int state = KeyStateByte(key.KeyCode);
      // One press of a lock key can show up as two changes, for instance 0 to 0x81 while it is
      // held and 0x81 to 1 on release.
      if (state != key.KeyState) {
        key.KeyState = state;
        changed = true;
      }
    }
    if (!changed) continue;
    {
      // Keys removed meanwhile stay removed.
      std::lock_guard<std::mutex> lock(FLock);
      // Matching by code and not by position lets the list change during the unlocked poll; a
      // newly added key keeps the state AddKey gave it.
      for (auto& stored : FKeys)
        for (const auto& polled : keys)
          if (stored.KeyCode == polled.KeyCode) stored.KeyState = polled.KeyState;
    }
    // Must run with FLock released: Synchronize waits for the user-interface thread, which may
    // itself be waiting for FLock in AddKey, RemoveKey or Stop, and the two would block each
    // other.
    Synchronize([this] {
      if (!FStopped && FStatusBar) FStatusBar->PaintNow();
    });
  }
}

// --- Style ---------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarKeyboardStatePanelStyle) {
  p.Property("Color", &TdxStatusBarKeyboardStatePanelStyle::GetColor,
             &TdxStatusBarKeyboardStatePanelStyle::SetColor)
      .NoDefault()
      .Stored(&TdxStatusBarKeyboardStatePanelStyle::IsColorStored);
  p.Property("Font", &TdxStatusBarKeyboardStatePanelStyle::Font, &TdxStatusBarKeyboardStatePanelStyle::SetFont)
      .Stored(&TdxStatusBarKeyboardStatePanelStyle::IsFontStored);
  p.Property("KeyboardStates", &TdxStatusBarKeyboardStatePanelStyle::KeyboardStates,
             &TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates)
      .Default(dxksAllStates);
  p.Property("FullRect", &TdxStatusBarKeyboardStatePanelStyle::FullRect,
             &TdxStatusBarKeyboardStatePanelStyle::SetFullRect)
      .Default(false);
  p.Property("CapsLockKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::CapsLockKeyAppearance,
             &TdxStatusBarKeyboardStatePanelStyle::SetCapsLockKeyAppearance);
  p.Property("NumLockKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::NumLockKeyAppearance,
             &TdxStatusBarKeyboardStatePanelStyle::SetNumLockKeyAppearance);
  p.Property("ScrollLockKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::ScrollLockKeyAppearance,
             &TdxStatusBarKeyboardStatePanelStyle::SetScrollLockKeyAppearance);
  p.Property("InsertKeyAppearance", &TdxStatusBarKeyboardStatePanelStyle::InsertKeyAppearance,
             &TdxStatusBarKeyboardStatePanelStyle::SetInsertKeyAppearance);
  p.Property("ParentFont", &TdxStatusBarKeyboardStatePanelStyle::ParentFont,
             &TdxStatusBarKeyboardStatePanelStyle::SetParentFont)
      .Default(true);
}

TdxStatusBarKeyboardStatePanelStyle::TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* owner)
    : TdxStatusBarPanelStyle(owner) {
  TNotifyEvent changed = [this](TObject*) { Changed(); };
  TColor active = Font()->Color();
  FAppearances[0] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksCapsLock, VK_CAPITAL, active, "CAPS",
                                                                      clBtnShadow, "CAPS", changed);
  FAppearances[1] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksNumLock, VK_NUMLOCK, active, "NUM",
                                                                      clBtnShadow, "NUM", changed);
  FAppearances[2] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksScrollLock, VK_SCROLL, active, "SCRL",
                                                                      clBtnShadow, "SCRL", changed);
  // Insert is the one key with two different default captions, OVR when toggled on and INS when
  // off; the other three differ by colour alone.
  FAppearances[3] = std::make_unique<TdxStatusBarKeyStateAppearance>(dxksInsert, VK_INSERT, active, "OVR",
                                                                      clBtnShadow, "INS", changed);
  // The bar is looked up once and may be null, in which case the thread polls but paints nothing.
  // The codes are added before Start, so the first poll covers the four keys.
  FNotifier = std::make_unique<TdxStatusBarKeyboardStateNotifier>(GetStatusBarControl());
  for (const auto& a : FAppearances) FNotifier->AddKey(a->Code());
  FNotifier->SetPriority(tpIdle);
  FNotifier->Start();
}

// The thread goes first, because a repaint may lead back into this style. The handlers are cleared
// next, since they hold a pointer to this object and the appearances outlive the destructor body.
TdxStatusBarKeyboardStatePanelStyle::~TdxStatusBarKeyboardStatePanelStyle() {
  FNotifier->Stop();
  FNotifier.reset();
  for (auto& a : FAppearances) a->OnChange = nullptr;
}

void TdxStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  FKeyboardStates = dxksAllStates;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

// The four appearances alone send 16 change calls, so the copy is bracketed in one update.
// EndUpdate is called on both paths to keep the pair balanced when something throws.
void TdxStatusBarKeyboardStatePanelStyle::Assign(TPersistent* source) {
  BeginUpdate();
  try {
    TdxStatusBarPanelStyle::Assign(source);
    if (auto* style = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(source)) {
      SetKeyboardStates(style->KeyboardStates());
      SetFullRect(style->FullRect());
      for (int i = 0; i < 4; ++i) FAppearances[i]->Assign(style->FAppearances[i].get());
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The flag changes the minimum width by 2 for each shown key and flips HasOwnBorders, so the
// owning panel is told directly.
void TdxStatusBarKeyboardStatePanelStyle::SetFullRect(bool value) {
  if (FFullRect == value) return;
  FFullRect = value;
  if (Owner()) Owner()->Changed(true);
}

void TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TdxStatusBarKeyboardStates value) {
  if (FKeyboardStates == value) return;
  FKeyboardStates = value;
  Changed();
}

// A byte of 1 is the toggle bit alone. A held key also has bit 7 set, giving 0x81, and so counts
// as inactive until it is released.
bool TdxStatusBarKeyboardStatePanelStyle::IsKeyActive(const TdxStatusBarKeyStateAppearance* appearance) const {
  TdxCustomStatusBar* bar = GetStatusBarControl();
  if (bar && bar->ComponentState().Contains(csDesigning)) return false;
  return KeyStateByte(appearance->Code()) == 1;
}

// Has to add up the same widths as DrawContent. Two shown keys with rect widths 34 and 30 and a
// separator of 2 need 36 + 2 + 32 = 70, or 66 with FFullRect. With no key shown or no bar to
// measure with, the answer is 50.
int TdxStatusBarKeyboardStatePanelStyle::GetMinWidth() {
  if (FKeyboardStates.Empty()) return 50;
  TdxCustomStatusBar* bar = GetStatusBarControl();
  if (!bar) return 50;
  TcxCanvas* canvas = bar->GetActiveCanvas();
  canvas->SetFont(Font());
  int separator = bar->Painter()->SeparatorSize();
  int result = 0;
  bool first = true;
  for (const auto& a : FAppearances) {
    if (!FKeyboardStates.Contains(a->Id())) continue;
    if (!first) result += separator;
    first = false;
    result += a->GetRectWidth(canvas) + (FFullRect ? 0 : 2);
  }
  return result;
}

void TdxStatusBarKeyboardStatePanelStyle::DrawContent(TcxCanvas* canvas, TRect r,
                                                      TdxStatusBarPainterClass painter) {
  TdxStatusBarPanelStyle::DrawContent(canvas, r, painter);
  TdxCustomStatusBar* bar = GetStatusBarControl();
  if (!bar) return;
  canvas->SetFont(Font());
  // Finds the last shown key, so that no separator step follows it. With no key shown it stays -1
  // and the drawing loop does not run.
  int last = -1;
  for (int i = 0; i < 4; ++i)
    if (FKeyboardStates.Contains(FAppearances[i]->Id())) last = i;
  for (int i = 0; i <= last; ++i) {
    const TdxStatusBarKeyStateAppearance* a = FAppearances[i].get();
    if (!FKeyboardStates.Contains(a->Id())) continue;
    bool active = IsKeyActive(a);
    canvas->GetFont()->SetColor(active ? a->ActiveFontColor() : a->InactiveFontColor());
    // The incoming right edge is replaced by the box's own: left 10 and rect width 34 give 46 with
    // borders, and a separator of 2 starts the next box at 48.
    r.Right = r.Left + a->GetRectWidth(canvas) + (FFullRect ? 0 : 2);
    TRect box = r;
    if (!FFullRect) painter->DrawPanelBorder(bar, Owner()->Bevel(), box, canvas);
    // The clear brush keeps the text from painting over the background; solid is put back before
    // the next border is drawn.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(active ? a->ActiveCaption() : a->InactiveCaption(), box,
                     cxtfAlignHCenter | cxtfAlignVCenter | cxtfSingleLine, bar->Enabled());
    canvas->GetBrush()->SetStyle(bsSolid);
    if (i != last) r.Left = r.Right + painter->SeparatorSize();
  }
}

}  // namespace tarnel::bars
