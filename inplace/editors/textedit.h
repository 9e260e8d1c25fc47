// The single-line text editor, the base of every editor that types text:
// its window is a rich edit control of the system's library in plain-text
// mode, and inactive cells are drawn from its view data to look the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/core/inplaceedit.h"
#include "platform/controls/edit.h"
#include "inplace/namespace.h"

class TPopupMenu;

namespace tarnel::inplace {

// The text editor's paint snapshot.
class TdxTextEditViewData : public TdxEditViewData {
  DECLARE_CLASS(TdxTextEditViewData, TdxEditViewData)
public:
  TEditCharCase CharCase = ecNormal;
  bool EndEllipsis = false;  // set by the container
  char32_t PasswordChar = 0;
  bool SelectionBar = false;
};

// The text a text editor shows for `text`: in its letter case, and each
// character as the password character when there is one.
std::string dxShownText(const std::string& text, TEditCharCase charCase, char32_t passwordChar);

class TdxRichEditOleCallback;

class TdxInplaceTextEdit : public TdxInplaceEdit {
  DECLARE_CLASS(TdxInplaceTextEdit, TdxInplaceEdit)
public:
  explicit TdxInplaceTextEdit(TComponent* owner);
  ~TdxInplaceTextEdit() override;

  // --- Text editing operations (virtual) -------------------------------------------------
  // Re-cases the text by CharCase, keeping the selection and modified flag.
  virtual void ApplyCharCase();
  virtual void ApplyMaxLength(int limit);
  virtual int GetSelLength();
  virtual int GetSelStart();
  virtual std::string GetSelText();
  // OLE drops are refused with a data definition.
  virtual bool BlocksOleDrop() { return DataDefinition() != nullptr; }
  virtual void DoSelectionChange();
  // A negative value counts as 0 (no limit).
  virtual void DoSetMaxLength(int value);
  virtual void SetSelLength(int value);
  virtual void SetSelStart(int value);
  virtual int GetDefaultMaxLength() { return 0; }

  void Clear();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  void Redo();
  void ClearUndo();
  bool CanUndo();
  bool CanRedo();
  bool CanPaste();
  // Positions and lengths count characters (a character outside the basic
  // plane is one; a line break one, as the control keeps it).
  void GetSelection(int& start, int& stop);
  void SetSelection(int start, int stop);
  int GetTextLength();

  // --- Settings ----------------------------------------------------------------------------
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  int MaxLength() const { return FMaxLength; }
  // Stored-values bit 2, then DoSetMaxLength.
  void SetMaxLength(int value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool value);
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t value);
  bool SelectionBar() const { return FSelectionBar; }
  void SetSelectionBar(bool value);

  TNotifyEvent OnSelectionChange;

  // The editor's own context menu; nullptr until it is first shown.
  TPopupMenu* EditMenu() const { return FEditMenu.get(); }

  // --- Protocol ----------------------------------------------------------------------------
  void SetEditValue(const Variant& value) override;
  void LoadDataSettings() override;
  bool GetModified() override;
  void SetModified(bool value) override;
  void DoSetReadOnly(bool value) override;
  void RestoreDefaults() override;
  void SelectAll() override;
  void HandleF2() override;
  bool HasEditWindow() override { return true; }
  TdxEditViewData* CreateViewData(bool fromData) override;
  TClass GetViewDataClass() const override { return &TdxTextEditViewData::StaticClass(); }
  bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) override;

protected:
  // Shows the editor's own menu at a screen point.
  virtual void PopupEditMenu(TPopupMenu* menu, int x, int y);
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void WndProc(TMessage& message) override;
  // Whether `chars` more characters fit the length limit in place of the
  // selection; a line break counts two, as the value holds it.
  bool HasRoomFor(int chars);

private:
  void CNCommand(TMessage& m);
  void CNNotify(TMessage& m);
  void CMEnter(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMTextChanged(TMessage& m);
  void WMSize(TMessage& m);
  void WMSetFont(TMessage& m);
  void WMSetText(TMessage& m);
  void WMChar(TMessage& m);
  void WMKeyDown(TMessage& m);
  // The characters of the text outside the selection: what the length
  // limit counts against. A line break counts two.
  int CharsBesideSelection();
  // The control's text in the units its positions count (a line break
  // one '\r').
  std::wstring PositionText();
  bool IsMultiLine();
  void WMGetDlgCode(TMessage& m);
  void WMRButtonUp(TMessage& m);
  void WMPaste(TMessage& m);
  void WMContextMenu(TMessage& m);
  void TextChanged();
  void UpdateFormatRect();
  void ApplyFontColor();

  bool FAutoSelect = true;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  int FMaxLength = 0;
  // A character's first half refused by the length limit: its second half goes too.
  bool FDroppedHighSurrogate = false;
  bool FOEMConvert = false;
  char32_t FPasswordChar = 0;
  bool FSelectionBar = false;
  bool FModifiedWindowless = false;
  bool FCreating = false;
  bool FAssigningText = false;
  bool FChangingCase = false;
  std::unique_ptr<TPopupMenu> FEditMenu;
  std::unique_ptr<TdxRichEditOleCallback> FOleCallback;
};

}  // namespace tarnel::inplace
