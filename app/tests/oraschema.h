// A throw-away server of the installed client for the wizard's tests: an
// alias file mapping "odb" to a database in a temporary folder, and
// statements and queries run on it as one user. Kept apart from the window
// tests because the Oracle layer's headers and the graphics headers both
// declare clNone.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tarnel::oracle { class TOraSession; }
using tarnel::oracle::TOraSession;

// A session as `user` on the alias "odb", connected.
std::unique_ptr<TOraSession> LogonOdb(const std::string& user, const std::string& password);
// One column of a query run in `session`, every value as text.
std::vector<std::string> QueryColumn(TOraSession& session, const std::string& sql, const std::string& column);

class TOdbServer {
public:
  // Creates the server and its user ODB (password qzvkrul).
  TOdbServer();
  ~TOdbServer();
  TOdbServer(const TOdbServer&) = delete;
  TOdbServer& operator=(const TOdbServer&) = delete;

  // Runs one statement as ODB.
  void Exec(const std::string& sql);
  // One column of a query run as ODB, every value as text.
  std::vector<std::string> Column(const std::string& sql, const std::string& column);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
