// The multi-line text editor: a native multi-line edit inside, its text as
// Lines, and the family's scroll bars laid exactly over the native ones
// and kept in step with them.
#pragma once

#include <cstdint>
#include <memory>

#include "editors/memo/memoproperties.h"
#include "editors/textedit/innertextedit.h"
#include "editors/textedit/textedit.h"
#include "editors/namespace.h"

// Declares a multi-line editor built from two controls: an outer edit that holds the settings and
// two scroll bar controls, and an inner platform memo that holds the text. Shared text-edit code
// talks to the inner memo through a helper that the inner memo owns and hands out as an interface.
// Scroll state travels outward as a message the outer edit posts to itself, and inward through the
// handler for its bars' scrolling. Key handling is split as well, with both controls overriding
// KeyDown.
class TStrings;

namespace tarnel::lookandfeel {
class TcxScrollBar;
}

namespace tarnel::editors {

// Private message: the memo lays its scroll bars over the inner memo's.
constexpr uint32_t CM_UPDATESCROLLBARS = 0x8068;

// Named ahead because the helper below takes the inner memo as its template argument before that
// class is defined.
class TcxCustomInnerMemo;
class TcxCustomMemo;

// The interface over the inner memo: multi-line, no password echo, its
// value the text of its lines.
class TcxCustomInnerMemoHelper : public TcxInnerTextEditHelperT<TcxCustomInnerMemo> {
public:
  using TcxInnerTextEditHelperT::TcxInnerTextEditHelperT;
  bool GetMultiLine() override { return true; }
  TcxEditEchoMode GetEchoMode() override { return static_cast<TcxEditEchoMode>(0); }
  // Drops the value, so the echo mode stays at the enumerator numbered 0 that the getter returns.
  void SetEchoMode(TcxEditEchoMode) override {}
  wchar_t GetImeLastChar() override { return 0; }
};

class TcxCustomInnerMemo : public TMemo, public IcxInnerTextEditSource {
  DECLARE_CLASS(TcxCustomInnerMemo, TMemo)
public:
  using CreateArgType = TComponent;
  explicit TcxCustomInnerMemo(TComponent* owner);
  ~TcxCustomInnerMemo() override;

  // The helper stays owned by FHelper, so a caller must not delete the pointer, and it dies with
  // the inner memo.
  IcxInnerTextEdit* InnerTextEdit() override { return FHelper.get(); }
  TcxCustomMemo* Container() const;
  // The inner memo's own AutoSelect (the platform's is for entering by key).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  bool Echo() const { return false; }
  void SetEcho(bool) {}
  bool InternalUpdating() const { return FInternalUpdating; }
  void SetInternalUpdating(bool value) { FInternalUpdating = value; }
  void LockBounds(bool lock);
  int ImeCharCount() const { return 0; }
  wchar_t ImeLastChar() const { return 0; }

  void SetBounds(int left, int top, int width, int height) override;
  bool CanFocus() override;
  void Click() override;
  void DblClick() override;
  void WndProc(TMessage& message) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DoEnter() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Returns false for every wheel turn, which reports it as not handled here.
  bool DoMouseWheel(TShiftState, int, TPoint) override { return false; }

private:
  void EraseBelowLines(HDC dc);
  std::unique_ptr<TcxCustomInnerMemoHelper> FHelper;
  bool FAutoSelect = false;
  bool FInternalUpdating = false;
  bool FCreatingInner = false;
  int32_t FBoundsLock = 0;
  bool FSettingText = false;
  bool FKeyEaten = false;
};

class TcxCustomMemo : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
  explicit TcxCustomMemo(TComponent* owner);
  ~TcxCustomMemo() override;

  // The cast is unchecked: GetPropertiesClass must name TcxCustomMemoProperties or a descendant,
  // or the result is undefined.
  TcxCustomMemoProperties* ActiveProperties() {
    return static_cast<TcxCustomMemoProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomMemoProperties* Properties() {
    return static_cast<TcxCustomMemoProperties*>(TcxCustomEdit::Properties());
  }
  TClass GetPropertiesClass() const override;
  TcxCustomInnerMemo* InnerMemo() const;
  TStrings* Lines() const;
  void SetLines(TStrings* value);
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }
  bool ClearingSelection() const { return FClearing; }

  // Tied to the inner edit's existence: a memo without one answers false.
  bool ShowsInnerEdit() override { return InnerTextEdit() != nullptr; }
  void AdjustInnerEditPosition() override;
  void AdjustInnerControlBounds() override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void InsertText(const std::string& text) override;
  // Refuses just the carriage return: L'a' gives true, L'\r' gives false.
  bool CanForwardActivationKey(wchar_t key) override { return key != L'\r'; }
  void GetSizeProperties(TcxEditSizeProperties& properties) override;
  void UpdateScrollBarsFromInner() override;
  // Enter makes a line break: without Ctrl when WantReturns, with Ctrl
  // otherwise.
  bool IsLineBreakKey(uint16_t key, TShiftState shift);
  // Posts the scroll-bar update to itself (once until it arrives).
  void PostUpdateScrollBars();

protected:
  TClass GetInnerEditClass() const override;
  void PropertiesChanged(TObject* sender) override;
  bool CanKeyDownModifyEdit(uint16_t key, TShiftState shift) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void ReadState(TReader& reader) override;
  void CreateParams(TCreateParams& params) override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;
  void FontChanged() override;

private:
  friend class TcxCustomInnerMemo;
  // position comes by reference, so the handler can alter the place the bar will take.
  void BarScroll(TcxScrollBar* bar, TScrollCode code, int& position);
  void CMUpdateScrollBars(TMessage& message);
  // Both bars start as null, so code that runs before they are created must test them.
  TcxScrollBar* FHScrollBar = nullptr;
  TcxScrollBar* FVScrollBar = nullptr;
  // A copy beside the one in the properties; both start at ssNone, so they agree until the setting
  // changes.
  TScrollStyle FScrollBars = ssNone;
  bool FClearing = false;
  bool FUpdatePosted = false;
  bool FUpdatingScrollBars = false;
};

class TcxMemo : public TcxCustomMemo {
  DECLARE_CLASS(TcxMemo, TcxCustomMemo)
public:
  explicit TcxMemo(TComponent* owner) : TcxCustomMemo(owner) {}
  // Hides the base accessor to give the narrower type. The unchecked cast holds as long as
  // GetPropertiesClass names TcxMemoProperties or a descendant.
  TcxMemoProperties* Properties() { return static_cast<TcxMemoProperties*>(TcxCustomMemo::Properties()); }
  void SetProperties(TcxMemoProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
};

}  // namespace tarnel::editors
