// The item control of edit and combo items: the text painted in a box, and,
// while the user edits it, a system edit window over the box whose keys,
// focus and text changes reach the item's events.
#pragma once

#include <memory>
#include <string>

#include "bars/itemcontrols/itemcontrol.h"
#include "platform/win32.h"
#include "platform/controls/editcharlimit.h"
#include "platform/rtl/lifetoken.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarEdit;

class TdxBarEditControl : public TdxBarItemControl {
  DECLARE_CLASS(TdxBarEditControl, TdxBarItemControl)
public:
  TdxBarEditControl(TCustomdxBarControl* parent, TdxBarItemLink* link);
  ~TdxBarEditControl() override;
  TdxBarEdit* Edit() const;

  // The edit window is shown and holds the focus.
  bool Focused() const { return FFocused; }
  // Set while the control itself puts text into the edit window.
  bool SettingText() const { return FSettingText; }
  HWND EditWindow() const { return FEditWindow; }
  // Where the edit window goes (the box less the caption part).
  const TRect& EditRect() const { return FEditRect; }
  // The whole text of the edit window, however long.
  std::string GetText() const;
  // Opens (shows, fills and focuses) or closes the edit window.
  void SetFocused(bool value);
  // Puts `text` into the open edit as the control's own change (no
  // OnCurChange).
  void PutText(const std::string& text);
  // The combo row the open edit shows (its text put in, selected); out of
  // range shows the item's Text.
  void SetLocalItemIndex(int index);
  // The combo row the typed text leads to: Up and Down step on from it.
  int LocalItemIndex() const { return FLocalItemIndex; }
  void KeepLocalItemIndex(int index) { FLocalItemIndex = index; }
  // The item's text changed: an open edit shows it.
  void TextChanged(const std::string& text);
  // Whether the caption is shown beside the box (always in menus).
  bool ShowsCaption() const;
  int CaptionWidth(TCanvas* canvas) const;
  // Whether the combo's drop-down window is open.
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool value);

  bool CloseMenusOnClick() const override { return false; }
  bool IsWindowItem() const override { return true; }
  void ControlClick(bool byMouse) override;
  bool OpensOnPress() const override;
  void ControlInactivate(bool closing) override;
  // The window's selection moves off the open edit (keys moved it): the
  // edit closes as a focus change closes it, and its tool bar stays in
  // menu mode.
  void LeaveSelection();
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;

private:
  static LRESULT CALLBACK EditProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleEditMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT CallOld(UINT msg, WPARAM wParam, LPARAM lParam);
  // Typing, pasting and replacing the selection within the item's
  // MaxLength, counted in characters; anything else as CallOld.
  LRESULT CallLimited(UINT msg, WPARAM wParam, LPARAM lParam);
  TEditCharLimit::TWindow LimitedWindow();
  // WM_SYSKEYDOWN and WM_SYSKEYUP: Alt stays the edit's; any other system
  // key closes the edit and goes to the bars' keyboard handling.
  LRESULT HandleSysKey(UINT msg, WPARAM wParam, LPARAM lParam);
  void CheckTextChanged();
  // Stores the typed text and closes; Enter closes the chain, Tab moves
  // to the window's next control.
  void Accept(bool enter);
  void RemovePendingChars();
  HWND FEditWindow = nullptr;
  WNDPROC FOldProc = nullptr;
  HWND FPrevFocus = nullptr;
  bool FFocused = false;
  bool FSettingText = false;
  bool FDroppedDown = false;
  bool FEscaping = false;      // closing by Escape
  bool FLeaving = false;       // closing as the selection moves on
  bool FStoreOnClose = true;   // false while the control goes
  int FSysKeyDepth = 0;      // system key presses whose release the edit waits for
  // Cleared when the control goes. Handing the focus back, closing menus
  // and the item's events can free this control inside its own call (the
  // customizing popup's name edit closes with its popup when the focus
  // returns into the customizing window); such paths keep a copy and check
  // it before touching the control again.
  TLifeToken FLife;
  int FLocalItemIndex = -1;  // the combo row shown while the edit is open
  std::wstring FLastText;
  TEditCharLimit FCharLimit;
  mutable TRect FEditRect;
  mutable TRect FButtonRect;  // the combo's drop-down button, as painted
  // Whether the window's last press was on the drop-down button.
  bool PressedOnButton() const;
  // A combo shown without its editor.
  bool EditorHidden() const;
};

}  // namespace tarnel::bars
