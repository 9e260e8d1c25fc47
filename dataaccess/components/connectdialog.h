// TCustomConnectDialog: the login prompt of a connection component. It
// reads the last user name and server from the registry, lets a connect
// form ask the user, and remembers what was entered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/classes/component.h"

class TStrings;

namespace tarnel::dataaccess {

class TCustomDAConnection;
class TCustomConnectDialog;

// Shows the connect form for a dialog and returns true when the user
// confirmed (the form connects the connection itself). Empty after
// start-up: Execute then returns false.
extern std::function<bool(TCustomConnectDialog* dialog)> ConnectFormHook;

class TCustomConnectDialog : public TComponent {
  DECLARE_CLASS(TCustomConnectDialog, TComponent)
public:
  explicit TCustomConnectDialog(TComponent* owner);
  ~TCustomConnectDialog() override;

  // The class of the connect form a descendant shows; none here.
  virtual TClass DefaultFormClass() const { return nullptr; }
  // The registry path in front of "Connect\<application>" (current user).
  virtual std::string GetKeyPath() const { return {}; }
  virtual std::string GetServerValueName() const { return "Server"; }
  // Fills the connection's user name and server from the registry, runs
  // the connect form, and stores the values when the user confirmed. When
  // the form is cancelled (or there is none) the connection keeps its
  // values. Raises "Connection is not defined." without a connection.
  virtual bool Execute();
  // The servers the user can pick; none here.
  virtual void GetServerList(TStrings* list) {}

  TCustomDAConnection* Connection() const { return FConnection; }
  void SetConnection(TCustomDAConnection* value);
  int RetryCount() const { return FRetryCount; }
  void SetRetryCount(int value) { FRetryCount = static_cast<int16_t>(value); }
  bool KeepPassword() const { return FKeepPassword; }
  void SetKeepPassword(bool value) { FKeepPassword = value; }
  bool StoreLogon() const { return FStoreLogon; }
  void SetStoreLogon(bool value) { FStoreLogon = value; }
  int Language() const { return FLanguage; }
  // Loads the six captions of a language (1 English, 2 French, 3 German,
  // 4 Italian, 5 Polish, 6 Portuguese, 7 Russian, 8 Spanish, 0 keeps them).
  void SetLanguage(int value);

  std::string CaptionText, UsernameText, PasswordText, ServerText, ConnectText, CancelText;

  void Notification(TComponent* component, TOperation operation) override;

private:
  TCustomDAConnection* FConnection = nullptr;
  int16_t FRetryCount = 3;
  bool FKeepPassword = false;
  bool FStoreLogon = true;
  uint8_t FLanguage = 0;
};

}  // namespace tarnel::dataaccess
