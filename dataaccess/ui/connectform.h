// The connect form: asks for the user name, password and server of a
// connect dialog's connection and connects it.
#pragma once

#include <exception>

#include "platform/controls/forms.h"

class TLabel;
class TEdit;
class TButton;

namespace tarnel::dataaccess {

class TCustomConnectDialog;

class TConnectForm : public TForm {
  DECLARE_CLASS(TConnectForm, TForm)
public:
  using TForm::TForm;
  void AfterConstruction() override;

  // Shows the dialog's captions and its connection's values.
  void SetDialog(TCustomConnectDialog* dialog);
  TCustomConnectDialog* Dialog() const { return FDialog; }
  // Puts the entered values into the connection and connects it. A failed
  // attempt is reported and the form stays open until the dialog's
  // RetryCount attempts have failed: that last failure is kept for the
  // caller (LastError) and the form closes with mrCancel. Cancelling after
  // a failed attempt keeps no error.
  void ConnectButtonClick(TObject* sender);
  std::exception_ptr LastError() const { return FLastError; }

  TLabel* UsernameLabel = nullptr;
  TLabel* PasswordLabel = nullptr;
  TLabel* ServerLabel = nullptr;
  TEdit* UsernameEdit = nullptr;
  TEdit* PasswordEdit = nullptr;
  TEdit* ServerEdit = nullptr;
  TButton* ConnectButton = nullptr;
  TButton* CancelButton = nullptr;

private:
  TCustomConnectDialog* FDialog = nullptr;
  int FAttempts = 0;
  std::exception_ptr FLastError;
};

// Shows the connect form for a dialog modally; true when the connection
// was connected. Raises the last connect error when every attempt failed.
// A program installs it as ConnectFormHook.
bool ShowConnectForm(TCustomConnectDialog* dialog);

}  // namespace tarnel::dataaccess
