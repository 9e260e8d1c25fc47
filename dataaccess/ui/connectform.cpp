// The connect form.
#include "dataaccess/ui/connectform.h"

#include "dataaccess/components/connectdialog.h"
#include "dataaccess/components/daconnection.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/rtl/exceptions.h"

namespace tarnel::dataaccess {

// Runs the modal logon for a connect dialog. ShowConnectForm creates the form, whose
// AfterConstruction binds the controls by name, then SetDialog fills them from the dialog and its
// connection before ShowModal. Each click copies the edits into the connection and tries to
// connect, and the modal result and FLastError carry the outcome back to ShowConnectForm, which
// turns it into true, false or a rethrown exception.
IMPLEMENT_PUBLISHED_CLASS(TConnectForm) { p.Method("ConnectButtonClick", &TConnectForm::ConnectButtonClick); }

namespace {

// A control of the form's resource; a resource without it is broken.
template <class T> T* Part(TConnectForm& form, const char* name) {
  // The cast yields null both for a missing component and for one of another class, so either ends
  // in the exception and the callers never hold a null control.
  T* control = dynamic_cast<T*>(form.FindComponent(name));
  if (!control)
    throw EResNotFound("Connect form resource has no " + std::string(T::StaticClass().ClassName()) + " '" + name + "'");
  return control;
}

} // namespace

void TConnectForm::AfterConstruction() {
  TForm::AfterConstruction();
  UsernameLabel = Part<TLabel>(*this, "UsernameLabel");
  PasswordLabel = Part<TLabel>(*this, "PasswordLabel");
  ServerLabel = Part<TLabel>(*this, "ServerLabel");
  UsernameEdit = Part<TEdit>(*this, "UsernameEdit");
  PasswordEdit = Part<TEdit>(*this, "PasswordEdit");
  ServerEdit = Part<TEdit>(*this, "ServerEdit");
  ConnectButton = Part<TButton>(*this, "ConnectButton");
  CancelButton = Part<TButton>(*this, "CancelButton");
}

void TConnectForm::SetDialog(TCustomConnectDialog* dialog) {
  FDialog = dialog;
  FAttempts = 0;
  FLastError = nullptr;
  SetCaption(dialog->CaptionText);
  UsernameLabel->SetCaption(dialog->UsernameText);
  PasswordLabel->SetCaption(dialog->PasswordText);
  ServerLabel->SetCaption(dialog->ServerText);
  ConnectButton->SetCaption(dialog->ConnectText);
  CancelButton->SetCaption(dialog->CancelText);
  TCustomDAConnection* connection = dialog->Connection();
  UsernameEdit->SetText(connection ? connection->Username() : std::string());
  PasswordEdit->SetText(connection ? connection->Password() : std::string());
  ServerEdit->SetText(connection ? connection->Server() : std::string());
  // The user name is asked first unless it is known: then the password.
  SetActiveControl(UsernameEdit->Text().empty() ? UsernameEdit : PasswordEdit);
}

void TConnectForm::ConnectButtonClick(TObject*) {
  TCustomDAConnection* connection = FDialog ? FDialog->Connection() : nullptr;
  // Thrown outside the try below, so it does not count as an attempt.
  if (!connection) throw EInvalidOperation("Connect form has no connection to connect");
  connection->SetUsername(UsernameEdit->Text());
  connection->SetPassword(PasswordEdit->Text());
  connection->SetServer(ServerEdit->Text());
  try {
    connection->PerformConnect(false);
  } catch (...) {
    // The count rises before the test: with a RetryCount of 2 the first failure gives 1 and keeps
    // the form open, the second gives 2 and closes it. A RetryCount of 1 or less ends at the
    // first.
    if (++FAttempts >= FDialog->RetryCount()) {
      FLastError = std::current_exception();
      SetModalResult(mrCancel);
      return;
    }
    Application->HandleException(this, std::current_exception());
    SetActiveControl(PasswordEdit);
    return;
  }
  SetModalResult(mrOk);
}

bool ShowConnectForm(TCustomConnectDialog* dialog) {
  TConnectForm* form = TCustomForm::Create<TConnectForm>(nullptr);
  std::exception_ptr error;
  TModalResult result = mrCancel;
  try {
    form->SetDialog(dialog);
    result = form->ShowModal();
    // Copied out before Free, because the form holds it; the exception itself lives on through the
    // copied pointer.
    error = form->LastError();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  if (result == mrOk) return true;
  if (error) std::rethrow_exception(error);
  return false;
}

}  // namespace tarnel::dataaccess
