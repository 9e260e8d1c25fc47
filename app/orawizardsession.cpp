// The wizard's session over the Oracle components.
#include "app/orawizardsession.h"

#include "dataaccess/components/daconnection.h"
#include "dataaccess/store/data.h"
#include "oracle/client/ociclient.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/db/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "app/namespace.h"

namespace tarnel::app {

// Turns the wizard's requests into calls on four components that it holds by reference and does
// not own, so they must outlive it. Connect has to succeed before anything is read or run. Unit
// names and source text come back as plain vectors, copied row by row, so no query stays open
// between calls. Scripts and recompilations share one SQL component, whose text is replaced on
// each run.
TOraWizardSession::TOraWizardSession(TOraSession& session, TOraQuery& list, TOraQuery& source, TOraSQL& sql)
    : FSession(session), FList(list), FSource(source), FSQL(sql) {}

void TOraWizardSession::Connect(const std::string& username, const std::string& password, const std::string& server) {
  // The login values and the prompt setting are put in place before Connect, which uses them to
  // log on.
  FSession.SetUsername(username);
  FSession.SetPassword(password);
  FSession.SetServer(server);
  FSession.SetConnectPrompt(false);
  FSession.Connect();
}

void TOraWizardSession::Disconnect() { FSession.Disconnect(); }

std::vector<std::string> TOraWizardSession::ListUnits(const std::string& objectType) {
  FList.ParamByName("OBJECT_TYPE")->SetAsString(objectType);
  FList.Open();
  TScopeExit close([this] { FList.Close(); });
  std::vector<std::string> names;
  for (FList.First(); !FList.Eof(); FList.Next()) {
    names.push_back(FList.FieldByName("OBJECT_NAME")->AsString());
    // Runs after each row while the query is still open; if it throws, the scope exit closes the
    // list all the same.
    Busy();
  }
  return names;
}

std::vector<std::string> TOraWizardSession::SourceRows(const std::string& objectType, const std::string& name) {
  // Closed first so that the new parameter values apply to a fresh Open, even if the query was
  // left open.
  FSource.Close();
  FSource.ParamByName("NAME")->SetAsString(name);
  FSource.ParamByName("TYPE")->SetAsString(objectType);
  FSource.Open();
  TScopeExit close([this] { FSource.Close(); });
  std::vector<std::string> rows;
  for (FSource.First(); !FSource.Eof(); FSource.Next()) rows.push_back(FSource.FieldByName("TEXT")->AsString());
  return rows;
}

void TOraWizardSession::ExecuteScript(const std::string& text) {
  FSQL.SQL()->SetText(text);
  FSQL.Execute();
}

std::vector<std::pair<std::string, std::string>> TOraWizardSession::InvalidUnits() {
  // A local query without an owner, tied to the session by hand. The scope exit is declared after
  // it and so closes it before it is destroyed.
  TOraQuery query(nullptr);
  query.SetSession(&FSession);
  // user_objects holds only the connected user's own objects. Sorting by name and then type puts a
  // PACKAGE ahead of the PACKAGE BODY of the same name. Each pair is (type, name), the argument
  // order of CompileUnit.
  query.SQL()->SetText(
      "SELECT object_type, object_name FROM user_objects WHERE status = 'INVALID' "
      "AND object_type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY') ORDER BY object_name, object_type");
  query.Open();
  TScopeExit close([&] { query.Close(); });
  std::vector<std::pair<std::string, std::string>> units;
  for (query.First(); !query.Eof(); query.Next())
    units.emplace_back(query.FieldByName("OBJECT_TYPE")->AsString(), query.FieldByName("OBJECT_NAME")->AsString());
  return units;
}

void TOraWizardSession::CompileUnit(const std::string& objectType, const std::string& name) {
  // The name comes from the dictionary: quoted, it is taken as it is
  // spelled there, whatever it holds.
  std::string quoted = "\"";
  // A quote inside the name is doubled, so A"B becomes "A""B". Quoting also keeps letter case,
  // which Oracle would otherwise fold to upper case.
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += "\"";
  std::string statement;
  // A body has no ALTER statement of its own: for PACKAGE BODY and X this gives ALTER PACKAGE "X"
  // COMPILE BODY. objectType goes into the SQL unquoted, but only after matching one of the listed
  // words; other types throw before anything runs.
  if (objectType == "PACKAGE BODY")
    statement = "ALTER PACKAGE " + quoted + " COMPILE BODY";
  else if (objectType == "PACKAGE" || objectType == "PROCEDURE" || objectType == "FUNCTION")
    statement = "ALTER " + objectType + " " + quoted + " COMPILE";
  else
    throw EInvalidOperation(Format("Cannot compile %s %s again: not a stored unit", {objectType, name}));
  ExecuteScript(statement);
}

namespace {

template <class T> T& Part(TComponent& form, const char* name) {
  // Null for a missing component as well as for one of the wrong class; the message names the
  // form, the component and the class expected.
  auto* part = dynamic_cast<T*>(form.FindComponent(name));
  if (!part)
    throw EComponentError(Format("The form resource of %s has no %s of class %s",
                                 {form.ClassName(), std::string(name), T::StaticClass().ClassName()}));
  return *part;
}

} // namespace

// The arguments are evaluated in no fixed order, so with several components missing, the one named
// in the error may vary.
std::unique_ptr<TWizardSession> MakeOraWizardSession(TComponent& form) {
  return std::make_unique<TOraWizardSession>(Part<TOraSession>(form, "OraSession"),
                                             Part<TOraQuery>(form, "OraQueryList"),
                                             Part<TOraQuery>(form, "OraQuerySource"), Part<TOraSQL>(form, "OraSQL"));
}

std::vector<TModuleStep> OracleWizardModules() {
  return {DataAccessModule(), DAComponentsModule(), OracleClientModule(), OracleComponentsModule()};
}

}  // namespace tarnel::app
