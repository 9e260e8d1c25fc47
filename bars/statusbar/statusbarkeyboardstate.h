// The keyboard-state panel style: Caps Lock, Num Lock, Scroll Lock and
// Insert as caption boxes in an active or inactive caption and colour, kept
// current by a watcher thread that polls the keys every 100 ms, since the
// toggle state changes also while another window has the focus.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bars/statusbar/statusbarpanelstyles.h"
#include "platform/classes/threads.h"
#include "bars/namespace.h"

namespace tarnel::bars {

enum TdxStatusBarKeyboardState : uint8_t { dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert };
DECLARE_ENUM_INFO(TdxStatusBarKeyboardState)
using TdxStatusBarKeyboardStates = TSet<TdxStatusBarKeyboardState>;
constexpr TdxStatusBarKeyboardStates dxksAllStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert};

// How one key is shown. Every setter tells OnChange, even for the same value.
class TdxStatusBarKeyStateAppearance : public TPersistent {
  DECLARE_CLASS(TdxStatusBarKeyStateAppearance, TPersistent)
public:
  TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState id, int code, TColor activeFontColor,
                                 const std::string& activeCaption, TColor inactiveFontColor,
                                 const std::string& inactiveCaption, TNotifyEvent onChange);
  void Assign(TPersistent* source) override;
  virtual void Changed();

  TdxStatusBarKeyboardState Id() const { return FId; }
  int Code() const { return FCode; }
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor value);
  TColor InactiveFontColor() const { return FInactiveFontColor; }
  void SetInactiveFontColor(TColor value);
  const std::string& ActiveCaption() const { return FActiveCaption; }
  void SetActiveCaption(const std::string& value);
  const std::string& InactiveCaption() const { return FInactiveCaption; }
  void SetInactiveCaption(const std::string& value);
  // The wider caption in the canvas's current font, plus 4.
  int GetRectWidth(TcxCanvas* canvas) const;
  TNotifyEvent OnChange;

private:
  TdxStatusBarKeyboardState FId;
  int FCode;
  TColor FActiveFontColor;
  TColor FInactiveFontColor;
  std::string FActiveCaption;
  std::string FInactiveCaption;
};

struct TdxStatusBarKeyboardStateWatchedKey {
  int KeyCode = 0;
  // The low 8 bits of the last GetKeyState for the key.
  int KeyState = 0;
};

// The key-state source: GetKeyState; tests replace it.
extern std::function<int16_t(int keyCode)> dxStatusBarGetKeyState;

// Polls the watched keys and has the bar repainted on the user-interface
// thread when one changed. The key list is shared with the user-interface
// thread under a lock; Stop ends the polling and joins the thread, after
// which no repaint it asked for reaches the bar.
class TdxStatusBarKeyboardStateNotifier : public TThread {
  DECLARE_CLASS(TdxStatusBarKeyboardStateNotifier, TThread)
public:
  explicit TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* statusBar);
  ~TdxStatusBarKeyboardStateNotifier() override;
  void AddKey(int code);
  void RemoveKey(int code);
  std::vector<TdxStatusBarKeyboardStateWatchedKey> Keys();
  void Stop();

protected:
  void Execute() override;

private:
  TdxCustomStatusBar* FStatusBar;
  std::mutex FLock;
  std::condition_variable FWake;
  std::vector<TdxStatusBarKeyboardStateWatchedKey> FKeys;
  // Read and written on the user-interface thread only.
  bool FStopped = false;
};

class TdxStatusBarKeyboardStatePanelStyle : public TdxStatusBarPanelStyle {
  DECLARE_CLASS(TdxStatusBarKeyboardStatePanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* owner);
  ~TdxStatusBarKeyboardStatePanelStyle() override;
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;
  bool CanSizing() const override { return false; }
  bool HasOwnBorders() const override { return !FFullRect; }
  void DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) override;
  int GetMinWidth() override;

  bool FullRect() const { return FFullRect; }
  void SetFullRect(bool value);
  TdxStatusBarKeyboardStates KeyboardStates() const { return FKeyboardStates; }
  void SetKeyboardStates(TdxStatusBarKeyboardStates value);
  TdxStatusBarKeyStateAppearance* CapsLockKeyAppearance() const { return FAppearances[0].get(); }
  TdxStatusBarKeyStateAppearance* NumLockKeyAppearance() const { return FAppearances[1].get(); }
  TdxStatusBarKeyStateAppearance* ScrollLockKeyAppearance() const { return FAppearances[2].get(); }
  TdxStatusBarKeyStateAppearance* InsertKeyAppearance() const { return FAppearances[3].get(); }
  void SetCapsLockKeyAppearance(TdxStatusBarKeyStateAppearance* value) { FAppearances[0]->Assign(value); }
  void SetNumLockKeyAppearance(TdxStatusBarKeyStateAppearance* value) { FAppearances[1]->Assign(value); }
  void SetScrollLockKeyAppearance(TdxStatusBarKeyStateAppearance* value) { FAppearances[2]->Assign(value); }
  void SetInsertKeyAppearance(TdxStatusBarKeyStateAppearance* value) { FAppearances[3]->Assign(value); }
  TdxStatusBarKeyboardStateNotifier* Notifier() const { return FNotifier.get(); }
  // Toggled on and not held down; never at design time.
  bool IsKeyActive(const TdxStatusBarKeyStateAppearance* appearance) const;

private:
  bool FFullRect = false;
  TdxStatusBarKeyboardStates FKeyboardStates = dxksAllStates;
  std::unique_ptr<TdxStatusBarKeyStateAppearance> FAppearances[4];
  std::unique_ptr<TdxStatusBarKeyboardStateNotifier> FNotifier;
};

}  // namespace tarnel::bars
