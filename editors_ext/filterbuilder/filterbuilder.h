// The filter builder dialog: a resizable form with a filter control over
// its whole client area and buttons to open and save ".flt" files, apply
// the filter, and close with OK or Cancel; and the calls that show it for
// a component offering filterable items.
#pragma once

#include <string>

#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/event.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

class TOpenDialog;
class TPanel;
class TSaveDialog;

namespace tarnel::lookandfeel {
class TcxLookAndFeel;
}

namespace tarnel::editors_ext {

class TcxButton;
class TcxCustomFilterControl;

// Where the dialog was when it was last closed; -1 for never.
struct TcxFilterControlDialogBounds {
  int32_t Left = -1;
  int32_t Top = -1;
  int32_t Width = -1;
  int32_t Height = -1;
};
// Process-wide; tests reset it.
TcxFilterControlDialogBounds& cxFilterControlDialogBounds();

class TfmFilterControlDialog : public TForm {
  DECLARE_CLASS(TfmFilterControlDialog, TForm)
public:
  explicit TfmFilterControlDialog(TComponent* owner);
  ~TfmFilterControlDialog() override;
  // Reads the form, makes the file dialogs and wires the handlers.
  void AfterConstruction() override;

  TPanel* pnlBottom() const;
  TPanel* pnlBottomRight() const;
  TcxButton* btOpen() const;
  TcxButton* btSave() const;
  TcxButton* btOk() const;
  TcxButton* btCancel() const;
  TcxButton* btApply() const;
  TOpenDialog* OpenDialog() const { return FOpenDialog; }
  TSaveDialog* SaveDialog() const { return FSaveDialog; }

  // Not owned: the caller frees it after the dialog closed.
  TcxCustomFilterControl* FilterControl() const { return FFilterControl; }
  void SetFilterControl(TcxCustomFilterControl* value) { FFilterControl = value; }
  // File dialogs, captions, the filter control placed, the remembered
  // place and size.
  void PrepareDialog(const std::string& initialDir);
  // The save dialog's file name and the caption "Filter builder - [name]".
  void SetFileName(const std::string& text);

  void acApplyExecute(TObject* sender);
  void acOkExecute(TObject* sender);
  void acOpenExecute(TObject* sender);
  void acSaveExecute(TObject* sender);
  void FormKeyPress(TObject* sender, wchar_t& key);
  void FormClose(TObject* sender, TCloseAction& action);

protected:
  // The owner window found at construction owns the dialog's window.
  void CreateParams(TCreateParams& params) override;

private:
  HWND FOwnerWindow = nullptr;
  TcxCustomFilterControl* FFilterControl = nullptr;
  TOpenDialog* FOpenDialog = nullptr; // owned as components
  TSaveDialog* FSaveDialog = nullptr;
};

// Shows the dialog modally for `linkComponent` with a new filter control
// of `filterControlClass` (TcxCustomFilterControl or a descendant); true
// exactly when it was closed with OK. A colour of clDefault keeps the
// control's own.
bool ExecuteFilterControlDialogEx(TClass filterControlClass, TComponent* linkComponent, TcxLookAndFeel* lookAndFeel,
                                  TNotifyEvent onApplyFilter, TNotifyEvent onShow, TColor color = clDefault,
                                  const std::string& initialDir = {});
// The same with a TcxFilterControl.
bool ExecuteFilterControlDialog(TComponent* linkComponent, TcxLookAndFeel* lookAndFeel, TNotifyEvent onApplyFilter,
                                TNotifyEvent onShow, TColor color = clDefault, const std::string& initialDir = {});

}  // namespace tarnel::editors_ext
