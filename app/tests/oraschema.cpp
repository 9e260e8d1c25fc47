// A throw-away server of the installed client for the wizard's tests.
#include "app/tests/oraschema.h"

#include "oracle/oradataset.h"
#include "oracle/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/db/field.h"
#include "platform/rtl/strings.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

struct TOdbServer::TState {
  TTempFolder Folder;
  std::unique_ptr<TOraSession> Session;
};

namespace {

std::unique_ptr<TOraSession> Logon(const std::string& user, const std::string& password) {
  auto session = std::make_unique<TOraSession>(nullptr);
  session->SetUsername(user);
  session->SetPassword(password);
  session->SetServer("odb");
  session->SetConnectPrompt(false);
  session->Connect();
  return session;
}

void Run(TOraSession& session, const std::string& sql) {
  TOraSQL command(nullptr);
  command.SetSession(&session);
  command.SetParamCheck(false);
  command.SQL()->SetText(sql);
  command.Execute();
}

} // namespace

TOdbServer::TOdbServer() : FState(std::make_unique<TState>()) {
  TStringList aliases;
  aliases.Add("; aliases of the wizard's test server");
  aliases.Add("odb = odb.db");
  std::string file = FState->Folder / "ocialias.ini";
  aliases.SaveToFile(file);
  SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", Utf8ToWide(file).c_str());
  {
    auto sys = Logon("SYS", "change_on_install");
    Run(*sys, "CREATE USER odb IDENTIFIED BY qzvkrul");
  }
  FState->Session = Logon("ODB", "qzvkrul");
}

TOdbServer::~TOdbServer() {
  FState->Session.reset();
  SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", nullptr);
}

void TOdbServer::Exec(const std::string& sql) { Run(*FState->Session, sql); }

std::vector<std::string> TOdbServer::Column(const std::string& sql, const std::string& column) {
  TOraQuery query(nullptr);
  query.SetSession(FState->Session.get());
  query.SQL()->SetText(sql);
  query.Open();
  std::vector<std::string> values;
  for (query.First(); !query.Eof(); query.Next()) values.push_back(query.FieldByName(column)->AsString());
  return values;
}
