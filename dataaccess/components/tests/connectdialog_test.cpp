// The connect dialog: values remembered in the registry, the password
// rule, the list of recent servers, and the captions per language.
#include <gtest/gtest.h>

#include "platform/win32.h"

#include "dataaccess/components/connectdialog.h"
#include "dataaccess/store/data.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/classes/registry.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// A key of this process's own: test programs run side by side and the
// registry tests of the platform keep their keys under the same parent.
const std::string kTestRoot = "Software\\TarnelTests\\DataAccess-" + std::to_string(GetCurrentProcessId());
// The trailing backslash belongs to the path, since key names such as "Connect" are appended
// directly. Deleting the whole tree uses the root without it.
const std::string kKeyPath = kTestRoot + "\\";

// A dialog that keeps its values under the tests' own key and offers a
// fixed server list.
class TTestConnectDialog : public TCustomConnectDialog {
public:
  using TCustomConnectDialog::TCustomConnectDialog;
  std::string GetKeyPath() const override { return kKeyPath; }
  void GetServerList(TStrings* list) override {
    // The lower-case "srv2" is deliberate data: a test chooses "SRV2" and expects the two to count
    // as one server.
    for (const char* s : {"SRV1", "srv2", "SRV3"}) list->Add(s);
  }
};

// The fixture joins the dialog to the connection of the base fixture and gives each test an empty
// registry tree. Remember plays the part of an earlier logon, and Stored reads what the dialog
// left behind.
class ConnectDialogTest : public TBackendTest {
protected:
  ConnectDialogTest() : Dialog(nullptr) {
    // The application name is part of the key, so a fixed name makes the values land under
    // "Connect\TestApp" whatever the test program is called.
    GetAppNameProc = [] { return std::string("TestApp"); };
    Registry.SetRootKey(HKEY_CURRENT_USER);
    Registry.DeleteKey(kTestRoot);
    Dialog.SetConnection(Conn.get());
  }
  ~ConnectDialogTest() override {
    // The hooks are global and their lambdas capture locals of a test by reference, so they must
    // not survive it. The registry key is closed before its tree is deleted.
    ConnectFormHook = nullptr;
    GetAppNameProc = nullptr;
    Registry.CloseKey();
    Registry.DeleteKey(kTestRoot);
  }
  void Remember(const std::string& user, const std::string& server) {
    // A failed assertion leaves only this helper, not the test that called it. The second argument
    // creates the key when it does not exist yet.
    ASSERT_TRUE(Registry.OpenKey(kKeyPath + "Connect\\TestApp", true));
    Registry.WriteString("Username", user);
    Registry.WriteString("Server", server);
    Registry.CloseKey();
  }
  // A missing key and a missing value give different marker texts, so a failed comparison shows
  // which of the two was absent.
  std::string Stored(const std::string& key, const std::string& name) {
    if (!Registry.OpenKeyReadOnly(kKeyPath + key)) return "<no key>";
    std::string value = Registry.ValueExists(name) ? Registry.ReadString(name) : "<none>";
    Registry.CloseKey();
    return value;
  }

  TRegistry Registry;
  TTestConnectDialog Dialog;
};

} // namespace

// No form hook is set, so Execute answers false. The remembered SAVED and SRV9 must not stay in
// the connection after that.
TEST_F(ConnectDialogTest, WithoutAFormNothingChanges) {
  Remember("SAVED", "SRV9");
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Conn->Username(), "SCOTT");
  EXPECT_EQ(Conn->Password(), "TIGER");
  EXPECT_EQ(Conn->Server(), "DEMO");
}

TEST_F(ConnectDialogTest, ConfirmedValuesAreRemembered) {
  Remember("SAVED", "SRV9");
  std::vector<std::string> seen;
  ConnectFormHook = [&](TCustomConnectDialog* dialog) {
    TCustomDAConnection* c = dialog->Connection();
    // The values are copied before the hook changes them, so they show what the dialog had put
    // into the connection by the time the form opened.
    seen = {c->Username(), c->Password(), c->Server()};
    c->SetServer("SRV2");
    c->SetPassword("TIGER");
    return true;
  };
  EXPECT_TRUE(Dialog.Execute());
  // The form saw the remembered values, and no password for another user.
  EXPECT_EQ(seen, (std::vector<std::string>{"SAVED", "", "SRV9"}));
  // The hook never sets a user name: SAVED was read from the registry into the connection and is
  // written back from there.
  EXPECT_EQ(Stored("Connect\\TestApp", "Username"), "SAVED");
  EXPECT_EQ(Stored("Connect\\TestApp", "Server"), "SRV2");
  // Recent servers: the chosen one first, then the list without it.
  EXPECT_EQ(Stored("Connect", "Server1"), "SRV2");
  // The list SRV1, srv2, SRV3 becomes SRV2, SRV1, SRV3. The comparison ignores case; otherwise
  // srv2 would stay in the list and a fourth value would appear.
  EXPECT_EQ(Stored("Connect", "Server2"), "SRV1");
  EXPECT_EQ(Stored("Connect", "Server3"), "SRV3");
  EXPECT_EQ(Stored("Connect", "Server4"), "<none>");
}

// The connection starts each row as SCOTT with TIGER. The password reaches the form only when the
// remembered user is the same, ignoring case, and KeepPassword is on; otherwise the form sees an
// empty one.
TEST_F(ConnectDialogTest, PasswordIsKeptOnlyForTheSameUser) {
  struct Row {
    const char* name;
    const char* savedUser;
    bool keepPassword;
    const char* passwordSeen;
  } rows[] = {
      {"another user", "OTHER", true, ""},
      {"same user in another case, kept", "scott", true, "TIGER"},
      {"same user without KeepPassword", "SCOTT", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Remember(r.savedUser, "DEMO");
    Dialog.SetKeepPassword(r.keepPassword);
    // The starting text differs from every expected password, so a row also fails when the form
    // was never called.
    std::string password = "<not shown>";
    ConnectFormHook = [&](TCustomConnectDialog* dialog) {
      password = dialog->Connection()->Password();
      return false;
    };
    // The hook answers false, so the connection gets its earlier values back. The rows depend on
    // this: if OTHER stayed as the user, "scott" in the second row would no longer match.
    Dialog.Execute();
    EXPECT_EQ(password, r.passwordSeen);
    EXPECT_EQ(Conn->Password(), "TIGER");  // put back: the form was cancelled
  }
}

// StoreLogon governs both directions. The form sees SCOTT instead of the remembered SAVED, and the
// confirmed server NEW is not written over SRV9.
TEST_F(ConnectDialogTest, StoreLogonOffLeavesTheRegistryAlone) {
  Dialog.SetStoreLogon(false);
  Remember("SAVED", "SRV9");
  std::string user;
  ConnectFormHook = [&](TCustomConnectDialog* dialog) {
    user = dialog->Connection()->Username();
    dialog->Connection()->SetServer("NEW");
    return true;
  };
  EXPECT_TRUE(Dialog.Execute());
  EXPECT_EQ(user, "SCOTT");
  EXPECT_EQ(Stored("Connect\\TestApp", "Server"), "SRV9");
}

TEST_F(ConnectDialogTest, ADialogNeedsAConnection) {
  TTestConnectDialog lonely(nullptr);
  lonely.SetName("Dialog1");
  // A missing connection is an error with the component name in front, unlike a missing form, for
  // which Execute just answers false.
  EXPECT_RAISES(EDatabaseError, lonely.Execute(), "Dialog1: Connection is not defined.");
  // The connection going away clears the dialog's reference.
  Conn.reset();
  EXPECT_EQ(Dialog.Connection(), nullptr);
}

TEST(ConnectDialogCaptionsTest, LanguagesLoadTheirCaptions) {
  struct Row {
    int language;
    std::vector<std::string> captions;
  } rows[] = {
      {1, {"Connect", "User Name", "Password", "Server", "Connect", "Cancel"}},
      {7, {"Соединение", "Имя", "Пароль", "Сервер", "Соединить", "Отмена"}},
      {3, {"Anmeldung", "Benutzername", "Kennwort", "Host-Zeichenfolge", "Ok", "Abbrechen"}},
      {6, {"Entrar em Sessão", "Nome de Utilizador", "Senha", "Ligação ao Host", "Ok", "Cancelar"}},
      {8, {"Conectar", "Usuario", "Clave", "Cadena Conexiyn", "Ok", "Cancelar"}},
      {9, {"Connect", "User Name", "Password", "Server", "Connect", "Cancel"}},
  };
  // Loading captions needs no connection, so the dialog stands alone here.
  TCustomConnectDialog dialog(nullptr);
  EXPECT_EQ(dialog.Language(), 1);
  EXPECT_EQ(dialog.RetryCount(), 3);
  EXPECT_TRUE(dialog.StoreLogon());
  // One dialog runs through all the rows, so each language has to replace all six captions; one
  // left over from the row before would show up as a mismatch.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.language);
    dialog.SetLanguage(r.language);
    EXPECT_EQ((std::vector<std::string>{dialog.CaptionText, dialog.UsernameText, dialog.PasswordText,
                                        dialog.ServerText, dialog.ConnectText, dialog.CancelText}),
              r.captions);
  }
  // Language 0 keeps the captions.
  dialog.SetLanguage(0);
  // The last row, language 9, left "Connect" as the caption, and that is the text language 0 must
  // not touch.
  EXPECT_EQ(dialog.CaptionText, "Connect");
}
