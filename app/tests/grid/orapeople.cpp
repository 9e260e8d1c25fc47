// The people of the dataset-bound view's scenarios in a table PEOPLE of a
// throw-away server, through a query whose posts, inserts and deletes are
// written to the table and committed.
#include "app/tests/grid/orapeople.h"

#include <string>
#include <vector>

#include "app/tests/oraschema.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"

using namespace tarnel::oracle;

namespace {

class TOraclePeople : public TPeopleTable {
public:
  TDataSet* Make(const std::vector<std::string>& names) override {
    // The old server goes first: its alias file's end clears the setting
    // that names the new one's.
    FQuery.reset();
    FSession.reset();
    FServer.reset();
    FServer = std::make_unique<TOdbServer>();
    FServer->Exec("CREATE TABLE people (id NUMBER(9) PRIMARY KEY, name VARCHAR2(20))");
    for (size_t i = 0; i < names.size(); ++i)
      FServer->Exec("INSERT INTO people (id, name) VALUES (" + std::to_string(i + 1) + ", '" + names[i] + "')");
    FServer->Exec("COMMIT");
    FSession = LogonOdb("ODB", "qzvkrul");
    FQuery = std::make_unique<TOraQuery>(nullptr);
    FQuery->SetSession(FSession.get());
    FQuery->SQL()->SetText("SELECT id, name FROM people ORDER BY id");
    FQuery->SQLInsert()->SetText("INSERT INTO people (id, name) VALUES (:ID, :NAME)");
    FQuery->SQLUpdate()->SetText("UPDATE people SET id = :ID, name = :NAME WHERE id = :OLD_ID");
    FQuery->SQLDelete()->SetText("DELETE FROM people WHERE id = :OLD_ID");
    FQuery->SetKeyFields("ID");
    return FQuery.get();
  }
  std::vector<std::string> Stored() override {
    std::vector<std::string> ids = FServer->Column("SELECT id, name FROM people ORDER BY id", "ID");
    std::vector<std::string> names = FServer->Column("SELECT id, name FROM people ORDER BY id", "NAME");
    std::vector<std::string> people;
    for (size_t i = 0; i < ids.size() && i < names.size(); ++i) people.push_back(ids[i] + ":" + names[i]);
    return people;
  }
  ~TOraclePeople() override {
    FQuery.reset();
    FSession.reset();
  }

private:
  std::unique_ptr<TOdbServer> FServer;
  std::unique_ptr<TOraSession> FSession;
  std::unique_ptr<TOraQuery> FQuery;
};

} // namespace

std::unique_ptr<TPeopleTable> MakeOraclePeople() { return std::make_unique<TOraclePeople>(); }
