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

TOraWizardSession::TOraWizardSession(TOraSession& session, TOraQuery& list, TOraQuery& source, TOraSQL& sql)
    : FSession(session), FList(list), FSource(source), FSQL(sql) {}

void TOraWizardSession::Connect(const std::string& username, const std::string& password, const std::string& server) {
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
  for (FList.First(); !FList.Eof(); FList.Next()) names.push_back(FList.FieldByName("OBJECT_NAME")->AsString());
  return names;
}

std::vector<std::string> TOraWizardSession::SourceRows(const std::string& objectType, const std::string& name) {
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

namespace {

template <class T> T& Part(TComponent& form, const char* name) {
  auto* part = dynamic_cast<T*>(form.FindComponent(name));
  if (!part)
    throw EComponentError(Format("The form resource of %s has no %s of class %s",
                                 {form.ClassName(), std::string(name), T::StaticClass().ClassName()}));
  return *part;
}

} // namespace

std::unique_ptr<TWizardSession> MakeOraWizardSession(TComponent& form) {
  return std::make_unique<TOraWizardSession>(Part<TOraSession>(form, "OraSession"),
                                             Part<TOraQuery>(form, "OraQueryList"),
                                             Part<TOraQuery>(form, "OraQuerySource"), Part<TOraSQL>(form, "OraSQL"));
}

std::vector<TModuleStep> OracleWizardModules() {
  return {DataAccessModule(), DAComponentsModule(), OracleClientModule(), OracleComponentsModule()};
}

}  // namespace tarnel::app
