// The wizard's session over the Oracle components of its form: the session,
// the list and source queries and the SQL component that compiles scripts.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/wraprun.h"
#include "platform/rtl/startup.h"
#include "app/namespace.h"

class TComponent;

namespace tarnel::oracle {
class TOraQuery;
class TOraSession;
class TOraSQL;
}

namespace tarnel::app {

// Connects with the login dialog off, reads the list and source queries
// through their parameters, closing them also when a read fails, and runs
// scripts through the SQL component (compile errors raise with their
// listing as the message).
class TOraWizardSession : public TWizardSession {
public:
  TOraWizardSession(TOraSession& session, TOraQuery& list, TOraQuery& source, TOraSQL& sql);

  void Connect(const std::string& username, const std::string& password, const std::string& server) override;
  void Disconnect() override;
  std::vector<std::string> ListUnits(const std::string& objectType) override;
  std::vector<std::string> SourceRows(const std::string& objectType, const std::string& name) override;
  void ExecuteScript(const std::string& text) override;
  std::vector<std::pair<std::string, std::string>> InvalidUnits() override;
  void CompileUnit(const std::string& objectType, const std::string& name) override;

private:
  TOraSession& FSession;
  TOraQuery& FList;
  TOraQuery& FSource;
  TOraSQL& FSQL;
};

// The session over the components named OraSession, OraQueryList,
// OraQuerySource and OraSQL of `form`; raises EComponentError naming one
// that is missing. (A separate unit: the Oracle layer's headers and the
// graphics headers both declare clNone.)
std::unique_ptr<TWizardSession> MakeOraWizardSession(TComponent& form);

// The start-up steps of data access and the Oracle layer.
std::vector<TModuleStep> OracleWizardModules();

}  // namespace tarnel::app
