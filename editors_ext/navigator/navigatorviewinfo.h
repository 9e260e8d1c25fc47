// The layout and interaction of one navigator inside its host: where each
// visible button goes, how it paints in each look, hot tracking, pressing
// with the repeat of Prior and Next, and the button hints.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors_ext/navigator/navigatorbuttons.h"
#include "lookandfeel/painters/painters.h"
#include "editors_ext/namespace.h"

class THintWindow;
class TTimer;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors_ext {

// One laid-out visible button; its enabled state and hint are read at
// layout time.
struct TcxNavigatorButtonViewInfo {
  TcxNavigatorButton* Button = nullptr;
  TRect Bounds;
  bool Enabled = false;
  std::string Hint;
};

// The four widths a look puts around a button's image.
struct TcxNavigatorBorderExtent {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class TcxNavigatorViewInfo : public TObject {
  DECLARE_CLASS(TcxNavigatorViewInfo, TObject)
public:
  TcxNavigatorViewInfo(IcxNavigatorOwner* navigator, bool isInplace);
  ~TcxNavigatorViewInfo() override;
  TcxNavigatorViewInfo(const TcxNavigatorViewInfo&) = delete;
  TcxNavigatorViewInfo& operator=(const TcxNavigatorViewInfo&) = delete;

  // Lays the visible buttons out in the owner's bounds and answers the
  // size they take (the values passed in are not read).
  void CalculateSize(int& width, int& height);
  void SetDirty() { FDirty = true; }
  bool IsDirty() const { return FDirty; }
  // The layout, then each button's enabled state and hint.
  void Recalculate();
  void Paint();
  // In host client coordinates; (-1, -1) when the mouse left.
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp();
  // Re-reads the enabled states and repaints the buttons that changed.
  void UpdateButtonsEnabled();

  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  const TcxNavigatorButtonViewInfo& ButtonViewInfo(int index) const { return FButtons[index]; }
  // The laid-out button at a point, or -1.
  int ButtonAt(const TPoint& p) const;
  // The laid-out button of a button index, or -1.
  int ViewInfoIndexOf(int buttonIndex) const;
  TcxButtonState GetButtonState(int viewInfoIndex) const;
  int HotButton() const { return FHot; }
  int PressedButton() const { return FPressed; }
  // The first laid-out button when none is focused (or the focused one
  // became invisible); -1 without buttons.
  int GetFocusedButtonViewInfo();
  void SetFocusedButton(TcxNavigatorButton* button);
  bool Selected() const { return FSelected; }

  TcxCustomLookAndFeelPainterClass GetPainter() const;
  TcxNavigatorBorderExtent GetButtonBorderExtent(TcxCustomLookAndFeelPainterClass painter, bool first,
                                                 bool last) const;
  TSize GetButtonSize(TcxNavigatorButton* button, TcxCustomLookAndFeelPainterClass painter, bool first,
                      bool last) const;

  TTimer* PressTimer() const { return FPressTimer.get(); }
  TTimer* HintTimer() const { return FHintTimer.get(); }
  // Hides any hint; with `show`, shows the hot button's short hint.
  void ShowButtonHint(bool show);
  bool IsHintShowing() const { return FHintShowing; }
  THintWindow* HintWindow() const { return FHintWindow.get(); }
  // The text the hint window shows (the part before "|").
  const std::string& HintText() const { return FHintText; }

private:
  void ButtonPressTimerHandler(TObject* sender);
  void InvalidateButton(int viewInfoIndex);
  void InvalidateRect(const TRect& r);
  void PaintButton(int viewInfoIndex, TcxCustomLookAndFeelPainterClass painter);
  void UpdateSelected();
  void RestartHintTimer();

  IcxNavigatorOwner* FNavigator;
  bool FIsInplace;
  std::unique_ptr<TTimer> FPressTimer;
  std::unique_ptr<TTimer> FHintTimer;
  std::vector<TcxNavigatorButtonViewInfo> FButtons;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<THintWindow> FHintWindow;
  TcxNavigatorButton* FFocusedButton = nullptr;
  int FHot = -1;
  int FPressed = -1;
  bool FDirty = true;
  bool FSelected = false;
  bool FHintShowing = false;
  std::string FHintText;
};

// How far below the cursor's hot spot the visible part of the current
// cursor ends.
int cxGetCursorVisibleBottom();

}  // namespace tarnel::editors_ext
