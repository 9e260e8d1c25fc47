// A copy of the installed demo schema for the grid's tests over a query:
// its database in a temporary folder under the alias "odb", a session as
// the schema's owner, and queries read back through a session of their
// own. Kept apart from the grid's tests because the Oracle layer's headers
// and the graphics headers both declare clNone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/startup.h"

class TDataSet;

class TDemoSchema {
public:
  // Copies the installed database; raises naming the file when it is not
  // there (the OCI substitute is installed by the set-up).
  TDemoSchema();
  ~TDemoSchema();
  TDemoSchema(const TDemoSchema&) = delete;
  TDemoSchema& operator=(const TDemoSchema&) = delete;

  // The employees by number, opened; a posted change is written to the
  // table by the row's number and committed. Owned by the schema.
  TDataSet* Employees();
  // One column of a query run through a new session, every value as text.
  std::vector<std::string> ReadBack(const std::string& sql, const std::string& column);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// The data-access and Oracle start-up steps.
std::vector<TModuleStep> DemoSchemaModules();
