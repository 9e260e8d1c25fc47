// What the tests over the OCI client share: a throw-away server of the
// installed client (an alias file and database in a temporary folder), a
// user TEST on it, and connections and commands over the layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oracle/connection/ocicommand.h"
#include "oracle/connection/ociconnection.h"
#include "oracle/client/oraerror.h"
#include "oracle/connection/oraparamdesc.h"
#include "oracle/tests/ocialiasfile.h"

using namespace tarnel::oracle;

// A temporary folder whose alias file maps "test" to test.db in it; the
// client reads that file while the server lives.
class TTestServer {
public:
  TTestServer() : FAliases("test") {}
  const std::string& Folder() const { return FAliases.Folder().Path(); }

private:
  TOciAliasFile FAliases;
};

std::unique_ptr<TOCIConnection> Logon(const std::string& user, const std::string& password,
                                      const std::string& server = "test", TOCICallLevel style = clNone);

// A fresh server with user TEST (password TEST) logged on as `db`.
class OraTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `sql` once through a new command of `db`.
  void Exec(const std::string& sql, TOCIConnection* connection = nullptr);
  // The rows of a query, every column as text ("<null>" for NULL), read
  // with string defines in blocks of `blockRows`.
  std::vector<std::vector<std::string>> Rows(const std::string& sql, int blockRows = 10,
                                             TOCIConnection* connection = nullptr);
  std::unique_ptr<TOCICommand> Command(const std::string& sql, TOCIConnection* connection = nullptr);
  TOraParamDesc* Param(TOCICommand& command, const std::string& name);

  std::unique_ptr<TTestServer> server;
  std::unique_ptr<TOCIConnection> db;
};

using TRows = std::vector<std::vector<std::string>>;

namespace tarnel::oracle { class TOraSession; }
namespace tarnel::oracle { class TOraQuery; }

// A fresh server with user TEST and a session component logged on as TEST.
class OraSessionTest : public ::testing::Test {
protected:
  OraSessionTest();
  ~OraSessionTest() override;
  void SetUp() override;
  void TearDown() override;
  // Runs `sql` through an SQL component that commits.
  void Exec(const std::string& sql);
  std::unique_ptr<TOraQuery> Query(const std::string& sql);

  std::unique_ptr<TTestServer> server;
  std::unique_ptr<TOraSession> session;
};

// Dispatches this thread's messages (the completions of non-blocking work)
// until `done` or 30 s, calling `each` every 50 ms; false on the timeout.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& each = {});
