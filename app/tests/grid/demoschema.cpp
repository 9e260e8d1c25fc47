// A copy of the installed demo schema for the grid's tests over a query.
#include "app/tests/grid/demoschema.h"

#include "app/tests/oraschema.h"
#include "dataaccess/components/daconnection.h"
#include "dataaccess/store/data.h"
#include "oracle/client/ociclient.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "oracle/tests/ocialiasfile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

// Gives each TDemoSchema its own copy of the installed demo database and a session on it, so edits
// leave the installed file alone. The constructor copies the file into the alias folder before it
// logs on. Employees builds its query on first use, and ReadBack logs on separately to see what
// the database itself holds.
struct TDemoSchema::TState {
  TOciAliasFile Aliases{"odb"};
  std::unique_ptr<TOraSession> Session;
  std::unique_ptr<TOraQuery> Employees;
};

namespace {

std::unique_ptr<TOraSession> LogonAsOwner() { return LogonOdb("ODB", "qzvkrul"); }

} // namespace

TDemoSchema::TDemoSchema() : FState(std::make_unique<TState>()) {
  const std::string installed = TARNEL_DEMO_DB;
  // Set-up installs the OCI substitute with the demo database.
  if (!CopyFileW(Utf8ToWide(installed).c_str(), Utf8ToWide(FState->Aliases.Folder() / "odb.db").c_str(), FALSE))
    RaiseLastOSError("CopyFileW '" + installed + "'");
  FState->Session = LogonAsOwner();
}

TDemoSchema::~TDemoSchema() {
  // The query goes before the session it uses; the alias folder, a member of the state, goes after
  // both.
  FState->Employees.reset();
  FState->Session.reset();
}

TDataSet* TDemoSchema::Employees() {
  if (!FState->Employees) {
    auto query = std::make_unique<TOraQuery>(nullptr);
    query->SetSession(FState->Session.get());
    query->SQL()->SetText("SELECT emp_id, first_name, last_name, dept_id, salary FROM employees ORDER BY emp_id");
    // The row is found by OLD_EMP_ID, and emp_id itself is not among the columns written.
    query->SQLUpdate()->SetText(
        "UPDATE employees SET first_name = :FIRST_NAME, last_name = :LAST_NAME, dept_id = :DEPT_ID, "
        "salary = :SALARY WHERE emp_id = :OLD_EMP_ID");
    query->SetKeyFields("EMP_ID");
    FState->Employees = std::move(query);
  }
  // Called for a query built earlier too, so a caller that closed it gets it back open.
  FState->Employees->Open();
  return FState->Employees.get();
}

std::vector<std::string> TDemoSchema::ReadBack(const std::string& sql, const std::string& column) {
  auto session = LogonAsOwner();
  return QueryColumn(*session, sql, column);
}

std::vector<TModuleStep> DemoSchemaModules() {
  return {DataAccessModule(), DAComponentsModule(), OracleClientModule(), OracleComponentsModule()};
}
