// The window that hosts one in-place editor at a time. It answers the
// editor's questions (may the value change, may this character be typed,
// are tabs wanted); the base answers every one conservatively, and a
// descendant such as the tree list overrides them. Its scroll bars are the
// system's flat ones, and the mouse wheel scrolls it by lines.
#pragma once

#include <cstdint>

#include "inplace/styles/stylecontroller.h"
#include "platform/controls/wincontrol.h"
#include "platform/win32.h"
#include "inplace/namespace.h"

class TFont;

namespace tarnel::inplace {

class TdxEditStyle;
class TdxInplaceEdit;

enum TdxPopupBorder : uint8_t { pbDefault, pbSingle, pbFrame3D, pbFlat };
DECLARE_ENUM_INFO(TdxPopupBorder)
enum TScrollBarStyle : uint8_t { ssRegular, ssFlat, ssHotTrack };
DECLARE_ENUM_INFO(TScrollBarStyle)

// The brush of drop shadows (clBtnShadow): made by the library's start-up
// step, deleted by its shut-down; nullptr outside them.
HBRUSH dxShadowBrush();
void dxCreateShadowBrush();
void dxDeleteShadowBrush();

class TCustomdxContainer : public TCustomControl {
  DECLARE_CLASS(TCustomdxContainer, TCustomControl)
public:
  explicit TCustomdxContainer(TComponent* owner);
  ~TCustomdxContainer() override;

  virtual bool CanEditModify() { return false; }
  virtual bool CanEditAcceptChar(wchar_t ch) { return false; }
  // A new TdxEditStyle for the editor, linked to its controller.
  virtual TdxEditStyle* CreateEditStyle(TdxInplaceEdit* edit);
  // Sends itself WM_VSCROLL, SB_LINEUP or SB_LINEDOWN, `lines` times.
  virtual void DoMouseWheelScroll(bool up, int lines);
  virtual TColor GetEditColor() { return Color(); }
  virtual TFont* GetEditFont() { return Font(); }
  // True makes the next editor read-only.
  virtual bool IsEditReadOnly() { return false; }
  virtual bool IsFocusRectHidden() { return false; }
  // Fires the container's own OnKeyDown.
  virtual void EditKeyDown(uint16_t& key, TShiftState shift);
  // While true the editor swallows its key messages.
  virtual bool IsEditOutdated() { return false; }
  virtual bool WantEditDblClick() { return false; }
  virtual bool CanShowEditButtons() { return false; }
  virtual bool WantEditTabs() { return false; }
  virtual void FocusAdjacentColumn(bool prior) {}
  virtual void EditFocusChanged() {}
  virtual void BeginInitEdit() { FEditInitialising = true; }
  virtual void EndInitEdit() { FEditInitialising = false; }
  virtual TdxPopupBorder GetEditPopupBorder(TdxEditBorderStyle borderStyle) { return pbFrame3D; }

  bool EditInitialising() const { return FEditInitialising; }
  TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
  // The flat scroll bars' position and range (the ordinary ones where the
  // system has no flat ones).
  void GetFlatScrollInfo(int bar, SCROLLINFO& info);
  void SetFlatScrollInfo(int bar, const SCROLLINFO& info, bool redraw);

  // The key path the editor hands navigation keys to.
  void KeyDown(uint16_t& key, TShiftState shift) override { TCustomControl::KeyDown(key, shift); }
  void KeyPress(wchar_t& key) override { TCustomControl::KeyPress(key); }
  void KeyUp(uint16_t& key, TShiftState shift) override { TCustomControl::KeyUp(key, shift); }
  void DblClick() override { TCustomControl::DblClick(); }

protected:
  void CreateWnd() override;
  // A descendant picks the look before its window is made.
  void SetScrollBarStyle(TScrollBarStyle value) { FScrollBarStyle = value; }

private:
  void WMMouseWheel(TMessage& m);
  bool FEditInitialising = false;
  TScrollBarStyle FScrollBarStyle = ssRegular;
};

}  // namespace tarnel::inplace
