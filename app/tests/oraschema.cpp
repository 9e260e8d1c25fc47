// A throw-away server of the installed client for the wizard's tests.
#include "app/tests/oraschema.h"

#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "oracle/tests/ocialiasfile.h"
#include "platform/db/field.h"

// Names, not the namespace: its call-level enumerators would meet the
// colour constants of the sources compiled after this one.
using tarnel::oracle::TOraQuery;
using tarnel::oracle::TOraSQL;

// Starts a temporary database and runs SQL on it for tests. Making a TOdbServer sets up the alias
// first, since every logon goes through it, then creates the user ODB and keeps one session as
// that user for Exec and Column. Aliases is declared before Session, so the session ends before
// the alias does.
struct TOdbServer::TState {
  TOciAliasFile Aliases{"odb"};
  std::unique_ptr<TOraSession> Session;
};

std::unique_ptr<TOraSession> LogonOdb(const std::string& user, const std::string& password) {
  auto session = std::make_unique<TOraSession>(nullptr);
  session->SetUsername(user);
  session->SetPassword(password);
  session->SetServer("odb");
  // A failed logon should raise in the test, not wait for someone to answer a dialog.
  session->SetConnectPrompt(false);
  session->Connect();
  return session;
}

std::vector<std::string> QueryColumn(TOraSession& session, const std::string& sql, const std::string& column) {
  TOraQuery query(nullptr);
  query.SetSession(&session);
  query.SQL()->SetText(sql);
  query.Open();
  std::vector<std::string> values;
  for (query.First(); !query.Eof(); query.Next()) values.push_back(query.FieldByName(column)->AsString());
  return values;
}

namespace {

void Run(TOraSession& session, const std::string& sql) {
  TOraSQL command(nullptr);
  command.SetSession(&session);
  // Statements run as written: a colon inside a literal, as in '10:30', is not taken for a
  // parameter.
  command.SetParamCheck(false);
  command.SQL()->SetText(sql);
  command.Execute();
}

} // namespace

TOdbServer::TOdbServer() : FState(std::make_unique<TState>()) {
  {
    // The SYS session lives only in this block and is closed before ODB logs on.
    auto sys = LogonOdb("SYS", "change_on_install");
    Run(*sys, "CREATE USER odb IDENTIFIED BY qzvkrul");
  }
  FState->Session = LogonOdb("ODB", "qzvkrul");
}

TOdbServer::~TOdbServer() = default;

void TOdbServer::Exec(const std::string& sql) { Run(*FState->Session, sql); }

std::vector<std::string> TOdbServer::Column(const std::string& sql, const std::string& column) {
  return QueryColumn(*FState->Session, sql, column);
}
