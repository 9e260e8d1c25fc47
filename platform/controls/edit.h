// Edits and memos over the system's "EDIT" window class: a single line (or,
// in a memo, lines) of text with a selection, a length limit, read-only and
// password modes, case conversion and OnChange.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/editcharlimit.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/textlayout.h"
#include "platform/controls/wincontrol.h"

class TStrings;
class TStream;

enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
DECLARE_ENUM_INFO(TEditCharCase)

// Selection positions count characters, as the user sees them; a line
// break counts as the control stores it (two characters in an edit or
// memo). Settings that change the window's style (BorderStyle, CharCase,
// HideSelection, OEMConvert) recreate the window, keeping text and state.
// OnChange fires for every change of the text, by the user or by code.
class TCustomEdit : public TWinControl {
  DECLARE_CLASS(TCustomEdit, TWinControl)
public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  // Entering the edit by keyboard selects all its text.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  // The height follows the font (single-line edits with a border).
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // bsNone or bsSingle; other styles raise EInvalidOperation.
  void SetBorderStyle(TBorderStyle value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  // The characters the user may bring in by typing or pasting, and that a
  // replacement of the selection may make the text; a character outside
  // the basic plane counts one and is never split. 0: no limit beyond the
  // system's. Negative values raise EInvalidOperation.
  int MaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool value);
  // Shown instead of every character when not 0.
  char PasswordChar() const { return FPasswordChar; }
  virtual void SetPasswordChar(char value);
  bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool value);
  // The user changed the text since the last reset of the flag.
  bool Modified();
  void SetModified(bool value);
  bool CanUndo();

  int SelStart();
  virtual void SetSelStart(int value);
  int SelLength();
  virtual void SetSelLength(int value);
  std::string SelText();
  // Replaces the selection (undoably).
  virtual void SetSelText(const std::string& value);

  void Clear();
  void ClearSelection();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  void SelectAll();

  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Loaded() override;
  // Typing, pasting and replacing the selection go to the window within the
  // character limit.
  void DefaultHandler(TMessage& message) override;
  virtual void Change();
  // The limit typing, pasting and replacing keep, in characters; 0: none.
  virtual int CharLimit() { return FMaxLength; }
  // The window's own limit, in its units; 0 lifts it.
  virtual void SetWindowLimit(int units);
  // Sets the height for the font when AutoSize applies.
  void AdjustHeight();
  // The text in the units the window's positions count (for converting
  // selection positions); the window text for an edit.
  virtual std::wstring PositionText();
  // The selection in window units.
  void GetSelection(int& start, int& end);
  // True while the window is being made (its text set does not count as
  // a change).
  bool Creating() const { return FCreating; }
  // How the character limit sees the window.
  virtual TEditCharLimit::TWindow LimitedWindow();

private:
  void CMEnter(TMessage& m);
  void CMTextChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CNCommand(TMessage& m);
  void WMPaint(TMessage& m);

  int FMaxLength = 0;
  TEditCharLimit FCharLimit;
  // The selection of a window destroyed to be made again, in its units.
  int FSavedSelStart = 0;
  int FSavedSelEnd = 0;
  bool FSavedSelection = false;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  char FPasswordChar = 0;
  bool FAutoSelect = true;
  bool FAutoSize = true;
  bool FHideSelection = true;
  bool FOEMConvert = false;
  bool FReadOnly = false;
  bool FModified = false;
  bool FCreating = false;
};

class TEdit : public TCustomEdit {
  DECLARE_CLASS(TEdit, TCustomEdit)
public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

// A multi-line edit whose Lines are its text line by line. Lines work with
// or without a window: before the window exists they edit the stored
// text, which the window takes over when it is made.
class TCustomMemo : public TCustomEdit {
  DECLARE_CLASS(TCustomMemo, TCustomEdit)
public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment value);
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // The caret as column (X) and line (Y), both from 0.
  TPoint CaretPos();
  void SetCaretPos(const TPoint& value);

protected:
  void CreateParams(TCreateParams& params) override;
  void KeyPress(wchar_t& key) override;
  // The line holding window position `position`.
  virtual int LineFromChar(int position);
  // What Lines work on: the text in window units with its line break, and
  // replacing a range of it (through the window when there is one, so that
  // formatting elsewhere stays).
  virtual std::wstring LinesText();
  virtual std::wstring LineBreak() const { return L"\r\n"; }
  virtual void ReplaceRange(int start, int end, const std::wstring& text);
  // Lines loading from and saving to a stream in a format of the
  // control's own (the rich edit's RTF); false leaves it to plain text.
  virtual bool LoadLines(TStream& stream) { return false; }
  virtual bool SaveLines(TStream& stream) { return false; }

private:
  friend class TMemoLines;
  void WMGetDlgCode(TMessage& m);

  std::unique_ptr<TStrings> FLines;
  TAlignment FAlignment = taLeftJustify;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TMemo : public TCustomMemo {
  DECLARE_CLASS(TMemo, TCustomMemo)
public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};
