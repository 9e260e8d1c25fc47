// The connect dialog's registry values and captions.
#include "dataaccess/components/connectdialog.h"


#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/damessages.h"
#include "dataaccess/store/data.h"
#include "platform/classes/registry.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace tarnel::dataaccess {

// Prompts for the login of a database connection and remembers the answer per application in the
// current user's registry. Execute works directly on the connection's user name, password and
// server fields: it saves them, overlays the stored values, hands over to ConnectFormHook, then
// either stores the result or puts the old values back. The dialog and its connection refer to
// each other without ownership, so SetConnection and Notification keep the pointer valid when one
// of them is destroyed. A connection has to be set before Execute runs.
IMPLEMENT_CLASS(TCustomConnectDialog)

std::function<bool(TCustomConnectDialog* dialog)> ConnectFormHook;

namespace {

// A caption from the program's string table; empty when it is missing.
std::string LoadCaption(int id) { return LoadStr(id); }

// A registry value as text, or nothing when it is missing or not a text.
bool ReadValue(TRegistry& registry, const std::string& name, std::string& value) {
  // A registry exception counts as a missing value. On false the caller's string keeps its former
  // content, so it must not be used then.
  try {
    if (!registry.ValueExists(name)) return false;
    value = registry.ReadString(name);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

} // namespace

TCustomConnectDialog::TCustomConnectDialog(TComponent* owner) : TComponent(owner) {
  FRetryCount = 3;
  SetLanguage(1);
  FStoreLogon = true;
}

TCustomConnectDialog::~TCustomConnectDialog() { SetConnection(nullptr); }

// Free notification is moved from the old connection to the new one, so that Notification hears of
// the destruction of the current connection only.
void TCustomConnectDialog::SetConnection(TCustomDAConnection* value) {
  if (value == FConnection) return;
  if (FConnection) FConnection->RemoveFreeNotification(this);
  FConnection = value;
  if (value) value->FreeNotification(this);
}

void TCustomConnectDialog::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FConnection) FConnection = nullptr;
}

// Captions have consecutive string ids from a base: language 3 loads 300 to 305, in the order
// caption, user name, password, server, connect, cancel. Language 7 starts at 0, and a value
// without its own case uses 100. With 0 the language is recorded but the captions stay as they
// are.
void TCustomConnectDialog::SetLanguage(int value) {
  FLanguage = static_cast<uint8_t>(value);
  if (value == 0) return;
  int base;
  switch (value) {
    case 2: base = 200; break;
    case 3: base = 300; break;
    case 4: base = 400; break;
    case 5: base = 500; break;
    case 6: base = 600; break;
    case 7: base = 0; break;
    case 8: base = 700; break;
    default: base = 100; break;
  }
  CaptionText = LoadCaption(base);
  UsernameText = LoadCaption(base + 1);
  PasswordText = LoadCaption(base + 2);
  ServerText = LoadCaption(base + 3);
  ConnectText = LoadCaption(base + 4);
  CancelText = LoadCaption(base + 5);
}

bool TCustomConnectDialog::Execute() {
  if (!FConnection) DatabaseError(damsg::SConnectionNotDefined, this);
  TCustomDAConnection& connection = *FConnection;
  // These copies are needed because the fields are overwritten before the user has confirmed
  // anything. They also tell below whether the registry changed the user name.
  const std::string oldUsername = connection.FUsername;
  const std::string oldPassword = connection.FPassword;
  const std::string oldServer = connection.FServer;
  const std::string appName = GetAppName();
  // With an empty key path and an application named Orders this gives "Connect\Orders".
  const std::string key = GetKeyPath() + "Connect\\" + appName;
  const std::string serverValue = GetServerValueName();
  bool result = false;
  try {
    if (FStoreLogon) {
      const bool designTool = StartsText("Ambrel", appName) || StartsText("Corvane", appName);
      TRegistry registry(KEY_READ);
      registry.SetRootKey(HKEY_CURRENT_USER);
      const bool opened = registry.OpenKeyReadOnly(key);
      std::string value;
      // In an application whose name begins with one of the two prefixes, stored values fill only
      // empty fields; elsewhere they replace what the connection holds.
      if (opened && ReadValue(registry, "Username", value) && (!designTool || connection.FUsername.empty()))
        connection.FUsername = value;
      // A password survives only together with its user name. With FKeepPassword set, a connection
      // for "anna" loses its password when the registry supplies "bob", but keeps it for "Anna",
      // as case is ignored.
      if (!((FKeepPassword || designTool) && AnsiSameText(connection.FUsername, oldUsername)))
        connection.FPassword.clear();
      if (opened && ReadValue(registry, serverValue, value) && (!designTool || connection.FServer.empty()))
        connection.FServer = value;
      registry.CloseKey();
    }
    result = ConnectFormHook ? ConnectFormHook(this) : false;
    if (result && FStoreLogon) {
      TRegistry registry;
      registry.SetRootKey(HKEY_CURRENT_USER);
      if (registry.OpenKey(key, true)) {
        registry.WriteString("Username", connection.FUsername);
        registry.WriteString(serverValue, connection.FServer);
        registry.CloseKey();
      }
      // The server history sits one level above the application's key, so applications with the
      // same key path share it.
      if (registry.OpenKey(GetKeyPath() + "Connect", false)) {
        registry.WriteString(serverValue + "1", connection.FServer);
        TStringList servers;
        GetServerList(&servers);
        int n = 2;
        // The server just used takes number 1 and the others follow from 2 without a duplicate of
        // it. With "beta" chosen from alpha, beta, gamma, the values are 1 beta, 2 alpha, 3 gamma.
        for (int i = 0; i < servers.Count(); ++i) {
          if (AnsiSameText(servers.Strings(i), connection.FServer)) continue;
          registry.WriteString(serverValue + std::to_string(n++), servers.Strings(i));
        }
        registry.CloseKey();
      }
    }
  } catch (...) {
    // Covers a failure while reading, in the form or while storing; the caller gets the exception
    // with the three fields as they were before.
    connection.FUsername = oldUsername;
    connection.FPassword = oldPassword;
    connection.FServer = oldServer;
    throw;
  }
  if (!result) {
    connection.FUsername = oldUsername;
    connection.FPassword = oldPassword;
    connection.FServer = oldServer;
  }
  return result;
}

}  // namespace tarnel::dataaccess
