// The picture commands of the graphic editor (cut, copy, paste, delete,
// load, save and a custom one) as a floating tool window beside the editor
// (TdxPopupToolBar) and its published settings (TdxPopupToolBarWindow).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/forms.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "inplace/namespace.h"

class TBitmap;
class TClipboardWatch;
class TPopupMenu;
class TSpeedButton;

namespace tarnel::inplace {

enum TdxPopupToolBarAlignment : uint8_t { ptaLeft, ptaRight, ptaTop, ptaBottom };
enum TdxPopupToolBarButton : uint8_t { ptbCut, ptbCopy, ptbPaste, ptbDelete, ptbLoad, ptbSave, ptbCustom };
using TdxPopupToolBarButtons = TSet<TdxPopupToolBarButton>;
DECLARE_ENUM_INFO(TdxPopupToolBarAlignment)
DECLARE_ENUM_INFO(TdxPopupToolBarButton)

constexpr TdxPopupToolBarButtons dxDefaultToolBarButtons{ptbCut, ptbCopy, ptbPaste, ptbDelete, ptbLoad, ptbSave};

using TdxToolBarButtonClickEvent = TEventHandler<void(TObject* Sender, int Index)>;

class TdxPopupToolBar : public TForm {
  DECLARE_CLASS(TdxPopupToolBar, TForm)
public:
  explicit TdxPopupToolBar(TComponent* owner);
  ~TdxPopupToolBar() override;

  // Places the bar beside an editor whose screen top-left is `p`, inside
  // the work area.
  void ShowAt(TPoint p, int editorWidth, int editorHeight);
  void ShowBar();
  void HideBar();
  void RecalcLayout();
  void UpdateButtonStates();

  TSpeedButton* Button(int index) const { return FButtons[index]; }
  unsigned ClipboardFormat() const { return FClipboardFormat; }
  void SetClipboardFormat(unsigned value) { FClipboardFormat = value; }
  TPopupMenu* EditPopupMenu() const { return FEditPopupMenu; }
  void SetEditPopupMenu(TPopupMenu* value) { FEditPopupMenu = value; }
  bool CanShow() const { return FCanShow; }
  void SetCanShow(bool value) { FCanShow = value; }
  bool FlagHide() const { return FFlagHide; }
  void SetFlagHide(bool value) { FFlagHide = value; }
  bool IsEmpty() const { return FIsEmpty; }
  void SetIsEmpty(bool value) { FIsEmpty = value; }
  bool IsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool value) { FIsReadOnly = value; }
  bool IsPopupMenu() const { return FIsPopupMenu; }
  void SetIsPopupMenu(bool value) { FIsPopupMenu = value; }
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value) { FShowCaptions = value; }
  TdxPopupToolBarAlignment ToolBarAlignment() const { return FAlignment; }
  void SetToolBarAlignment(TdxPopupToolBarAlignment value);
  TdxPopupToolBarButtons ToolBarButtons() const { return FToolBarButtons; }
  void SetToolBarButtons(TdxPopupToolBarButtons value);
  void SetCustomCaption(const std::string& value);
  void SetCustomGlyph(TBitmap* value);
  // The window the bar keeps its editor's form active for; set by the editor.
  void SetEditorWindow(HWND value) { FEditorWindow = value; }

  TdxToolBarButtonClickEvent OnButtonClick;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;

private:
  bool Vertical() const { return FAlignment == ptaLeft || FAlignment == ptaRight; }
  void ButtonClick(TObject* sender);

  std::array<TSpeedButton*, 7> FButtons{};
  std::string FCustomCaption;
  unsigned FClipboardFormat;
  TPopupMenu* FEditPopupMenu = nullptr;
  bool FCanShow = false;
  bool FFlagHide = false;
  bool FIsEmpty = false;
  bool FIsReadOnly = false;
  bool FIsPopupMenu = false;
  bool FShowCaptions = true;
  TdxPopupToolBarAlignment FAlignment = ptaRight;
  TdxPopupToolBarButtons FToolBarButtons = dxDefaultToolBarButtons;
  HWND FEditorWindow = nullptr;
  // The clipboard's change notices refresh the paste button while the window lives.
  std::unique_ptr<TClipboardWatch> FClipboardWatch;
};

// The tool bar settings an editor publishes.
class TdxPopupToolBarWindow : public TPersistent {
  DECLARE_CLASS(TdxPopupToolBarWindow, TPersistent)
public:
  TdxPopupToolBarWindow();
  ~TdxPopupToolBarWindow() override;

  // From another settings object: all seven settings.
  void Assign(TPersistent* source) override;

  TdxPopupToolBarAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TdxPopupToolBarAlignment value) { FAlignment = value; }
  TdxPopupToolBarButtons Buttons() const { return FButtons; }
  void SetButtons(TdxPopupToolBarButtons value) { FButtons = value; }
  const std::string& CustomButtonCaption() const { return FCustomButtonCaption; }
  void SetCustomButtonCaption(const std::string& value) { FCustomButtonCaption = value; }
  // Created on first read; nullptr frees it.
  TBitmap* CustomButtonGlyph();
  bool HasCustomButtonGlyph() const { return FCustomButtonGlyph != nullptr; }
  void SetCustomButtonGlyph(TBitmap* value);
  bool IsPopupMenu() const { return FIsPopupMenu; }
  void SetIsPopupMenu(bool value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value) { FShowCaptions = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  // The bar whose is-popup-menu flag follows IsPopupMenu.
  void SetToolBar(TdxPopupToolBar* value) { FToolBar = value; }

private:
  TdxPopupToolBarAlignment FAlignment = ptaBottom;
  TdxPopupToolBarButtons FButtons = dxDefaultToolBarButtons;
  std::string FCustomButtonCaption;
  std::unique_ptr<TBitmap> FCustomButtonGlyph;
  bool FIsPopupMenu = true;
  bool FShowCaptions = true;
  bool FVisible = true;
  TdxPopupToolBar* FToolBar = nullptr;
};

}  // namespace tarnel::inplace
