// The shared fixture of the tests over the OCI client.
#include "oracle/tests/oratest.h"

#include <chrono>
#include <thread>

#include "oracle/connection/oracursor.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

using namespace tarnel::oracle;

// Gives tests a throw-away server and a logged-on user, at two levels: raw connections and
// commands, or a session component. Either SetUp starts the server, lets SYS create the user and
// then logs on as that user; TearDown goes the opposite way. Rows reads a query as text through
// array defines, and PumpUntil keeps the message loop turning while a test waits.
std::unique_ptr<TOCIConnection> Logon(const std::string& user, const std::string& password,
                                      const std::string& server, TOCICallLevel style) {
  auto connection = std::make_unique<TOCIConnection>();
  connection->SetUsername(user);
  connection->SetPassword(password);
  connection->SetServer(server);
  // clNone means that the caller made no choice, so the connection keeps its own call style.
  if (style != clNone) connection->SetCallStyle(style);
  connection->Connect("");
  return connection;
}

void OraTest::SetUp() {
  server = std::make_unique<TTestServer>();
  {
    auto sys = Logon("SYS", "change_on_install");
    // `db` is still empty at this point, so the connection has to be passed along.
    Exec("CREATE USER test IDENTIFIED BY test", sys.get());
  }
  db = Logon("TEST", "TEST");
}

void OraTest::TearDown() {
  // The connection closes while the server behind it still exists.
  db.reset();
  server.reset();
}

std::unique_ptr<TOCICommand> OraTest::Command(const std::string& sql, TOCIConnection* connection) {
  auto command = std::make_unique<TOCICommand>();
  // The command borrows the connection, which must outlive it.
  command->SetConnection(connection ? connection : db.get());
  command->SetSQL(sql);
  return command;
}

void OraTest::Exec(const std::string& sql, TOCIConnection* connection) { Command(sql, connection)->Execute(1); }

TOraParamDesc* OraTest::Param(TOCICommand& command, const std::string& name) {
  // Names are compared exactly, case included. A missing one records a failure without stopping
  // the test, so the caller gets null and goes on.
  for (int i = 0; i < command.GetParamCount(); ++i)
    if (command.GetParam(i)->GetName() == name) return static_cast<TOraParamDesc*>(command.GetParam(i));
  ADD_FAILURE() << "no parameter " << name;
  return nullptr;
}

TRows OraTest::Rows(const std::string& sql, int blockRows, TOCIConnection* connection) {
  auto command = Command(sql, connection);
  command->Prepare();
  command->Execute(1);
  // Every column is defined as a string of up to 400 characters.
  constexpr int kChars = 400, kSize = 4 * kChars + 1;
  ub4 columns = 0;
  // The column count is read from the executed statement, with the error handle of the same
  // connection the command runs on.
  OCI.OCIAttrGet(command->GetCursor()->StatementHandle, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT,
                 (connection ? connection : db.get())->GetErrorHandle());
  std::vector<std::unique_ptr<TOCIFieldDesc>> fields;
  std::vector<std::vector<char>> buffers;
  std::vector<std::vector<int16_t>> indicators;
  for (int column = 1; column <= static_cast<int>(columns); ++column) {
    auto field = std::make_unique<TOCIFieldDesc>();
    // Column numbers start at 1, while the vectors here are indexed from 0.
    field->FieldNo = static_cast<uint16_t>(column);
    field->DataType = dtString;
    field->Length = kChars;
    field->Size = kSize;
    // One buffer per column holds a block of values end to end, 1601 bytes each: four per
    // character and a terminating zero. Row 2 therefore starts at byte 3202. When the outer vector
    // grows, the inner ones keep their storage, so addresses already given to defines stay valid.
    buffers.emplace_back(static_cast<size_t>(kSize * blockRows), 0);
    indicators.emplace_back(static_cast<size_t>(blockRows), 0);
    command->DefineArrayField(*field, buffers.back().data(), indicators.back().data(), kSize, 2);
    fields.push_back(std::move(field));
  }
  TRows rows;
  while (command->GetCursorState() != csFetched) {
    int got = command->Fetch(blockRows);
    // Just the rows fetched are read, since the rest of the buffers may hold an earlier block.
    // With 12 rows in blocks of 10, the second block yields 2.
    for (int r = 0; r < got; ++r) {
      std::vector<std::string> row;
      // A negative indicator marks NULL, and the buffer is then not looked at.
      for (size_t c = 0; c < fields.size(); ++c)
        row.push_back(indicators[c][static_cast<size_t>(r)] < 0 ? "<null>" : std::string(&buffers[c][static_cast<size_t>(r * kSize)]));
      rows.push_back(row);
    }
  }
  return rows;
}

// Constructor and destructor are defined here because the header only declares TOraSession, and
// destroying the unique_ptr needs the complete type.
OraSessionTest::OraSessionTest() = default;
OraSessionTest::~OraSessionTest() = default;

void OraSessionTest::SetUp() {
  server = std::make_unique<TTestServer>();
  {
    auto sys = Logon("SYS", "change_on_install");
    auto command = std::make_unique<TOCICommand>();
    command->SetConnection(sys.get());
    command->SetSQL("CREATE USER test IDENTIFIED BY test");
    command->Execute(1);
  }
  session = std::make_unique<TOraSession>(nullptr);
  session->SetUsername("TEST");
  session->SetPassword("TEST");
  session->SetServer("test");
  // No logon dialog may open, as a test run has nobody to answer it.
  session->SetConnectPrompt(false);
  session->Connect();
}

void OraSessionTest::TearDown() {
  session.reset();
  server.reset();
}

void OraSessionTest::Exec(const std::string& sql) {
  TOraSQL command(nullptr);
  command.SetSession(session.get());
  command.SetAutoCommit(true);
  command.SQL()->SetText(sql);
  command.Execute();
}

std::unique_ptr<TOraQuery> OraSessionTest::Query(const std::string& sql) {
  auto query = std::make_unique<TOraQuery>(nullptr);
  query->SetSession(session.get());
  query->SQL()->SetText(sql);
  return query;
}

bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& each) {
  // The steady clock keeps the limit independent of changes to the system time.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The condition is asked before the clock, so a result that arrives in the last pass still
  // counts. The limit is checked once per pass, and a slow message handler can stretch the wait.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (each) each();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}
