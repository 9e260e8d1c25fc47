// Framed edits: a masked edit and a rich edit that paint the family's
// frame, colour themselves by state, and can turn Enter into Tab.
#pragma once

#include "controls/framed/framedcontrol.h"
#include "platform/controls/maskedit.h"
#include "platform/controls/richedit.h"

namespace tarnel::controls {

using TMaskValidationErrorEvent = TEventHandler<void(TObject* Sender, std::string& Message)>;
using TLineColChangeEvent = TEventHandler<void(TObject* Sender, int Line, int Column)>;
using TClipboardChangeEvent = TEventHandler<void(TObject* Sender, bool HasSelection, bool ClipboardHasText)>;

class TRzCustomEdit : public TRzFramed<TMaskEdit> {
  DECLARE_CLASS(TRzCustomEdit, TMaskEdit)
public:
  explicit TRzCustomEdit(TComponent* owner);
  ~TRzCustomEdit() override;

  TAlignment Alignment() const { return FAlignment; }
  // taLeftJustify or taRightJustify; a change recreates the window.
  virtual void SetAlignment(TAlignment value);
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool value) { FTabOnEnter = value; }
  // The area the text uses (descendants with buttons narrow it).
  virtual TRect EditArea();

  // The drop button at the edge of descendants that want one (a combo-style
  // button in the non-client area).
  bool DropButtonVisible() const { return FShowDropButton; }
  virtual void SetDropButtonVisible(bool visible);
  uint8_t DropButtonState() const { return FDropButtonState; }
  virtual void SetDropButtonState(uint8_t state);
  bool FlatButtons() const { return FFlatButtonsLook; }
  virtual void SetFlatButtonsLook(bool value);
  // Runs the drop-down (with the button shown pressed): OnDropDown, then
  // OnCloseUp.
  void DropDown();
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  void WndProc(TMessage& m) override;

  // Not published: called with an empty message when the text does not
  // fit the mask; a message returned is raised (after a beep).
  TMaskValidationErrorEvent OnMaskValidationError;

protected:
  void CreateParams(TCreateParams& params) override;
  void KeyPress(wchar_t& key) override;
  void ValidateError() override;
  void OnFocusEnter() override;

  virtual void DrawDropButton(TRect rect);

private:
  TRect DropButtonRect();
  void ReleaseDropButton();

  TAlignment FAlignment = taLeftJustify;
  bool FTabOnEnter = false;
  bool FShowDropButton = false;
  bool FOverDropButton = false;
  bool FFlatButtonsLook = false;
  bool FDropDownRunning = false;
  uint8_t FDropButtonState = 0;
};

class TRzEdit : public TRzCustomEdit {
  DECLARE_CLASS(TRzEdit, TRzCustomEdit)
public:
  explicit TRzEdit(TComponent* owner) : TRzCustomEdit(owner) {}
};

class TRzRichEdit : public TRzFramed<TRichEdit> {
  DECLARE_CLASS(TRzRichEdit, TRichEdit)
public:
  explicit TRzRichEdit(TComponent* owner);
  ~TRzRichEdit() override;

  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool value) { FTabOnEnter = value; }
  // Numbered from 1.
  int LineOfCaret();
  int ColumnOfCaret();
  // Past the line's end + 1: nothing happens.
  void MoveCaretToColumn(int column);
  // Makes the line the top line; a missing line changes nothing more.
  void MoveCaretToLine(int line);

  TLineColChangeEvent OnLineColChange;
  TClipboardChangeEvent OnClipboardChange;
  void WndProc(TMessage& m) override;

protected:
  void KeyPress(wchar_t& key) override;
  void CreateWnd() override;
  void LineColChanged();
  void ClipboardChanged();

private:
  bool FTabOnEnter = false;
};

}  // namespace tarnel::controls
