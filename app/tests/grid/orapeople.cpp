// The people of the dataset-bound view's scenarios in a table PEOPLE of a
// throw-away server, and their notes in a table NOTES beside it, each
// through a query whose posts, inserts and deletes are written to the table
// and committed.
#include "app/tests/grid/orapeople.h"

#include <string>
#include <vector>

#include "app/tests/oraschema.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

using namespace tarnel::oracle;

namespace {

// Keeps the people in a real table and hands them out through a query on it. Each Make builds a
// new server, fills PEOPLE by plain SQL on the server's own session and commits, then sets up the
// query on a second session. The cities and notes queries share that second session, so they need
// a Make before them and last until the next one. The Stored calls read through the server's
// session again, so they show what has reached the table and not what the query holds.
class TOraclePeople : public TPeopleTable {
public:
  TDataSet* Make(const std::vector<std::string>& names) override {
    std::vector<TPerson> people;
    // IDs are positions counted from 1, so "Ann", "Bob" become 1 and 2. The age of -1 is never
    // written here, as the table is made without AGE.
    for (size_t i = 0; i < names.size(); ++i) people.push_back({static_cast<int>(i + 1), names[i], -1});
    // Without `kinds` the table lacks BIRTH, MEMO and CITY_ID, so StoredPeople, which selects
    // them, fits only a table from MakePeople.
    return MakeTable(people, false, false);
  }
  TDataSet* MakePeople(const std::vector<TPerson>& people, bool withAge) override {
    return MakeTable(people, withAge, true);
  }
  // `kinds`: with BIRTH, MEMO and CITY_ID, which posts write with AGE.
  TDataSet* MakeTable(const std::vector<TPerson>& people, bool withAge, bool kinds) {
    // The old server goes first: its alias file's end clears the setting
    // that names the new one's.
    FNotes.reset();
    FCities.reset();
    FQuery.reset();
    // The session goes after the three queries that were given its raw pointer and before the
    // server it is logged on to.
    FSession.reset();
    FServer.reset();
    FServer = std::make_unique<TOdbServer>();
    // Kept for StoredPeople, which may name AGE only when the table has it.
    FWithAge = withAge;
    // The columns past NAME, as the query selects and the posts write them.
    std::vector<std::string> more;
    if (withAge) more.push_back("age");
    if (kinds)
      for (const char* column : {"birth", "memo", "city_id"}) more.push_back(column);
    // The three lists grow together, so columns and binds stay in the same order. With age alone
    // they end as "id, name, age", ":ID, :NAME, :AGE" and "id = :ID, name = :NAME, age = :AGE".
    std::string columns = "id, name", binds = ":ID, :NAME", sets = "id = :ID, name = :NAME";
    for (const std::string& c : more) {
      columns += ", " + c;
      binds += ", :" + UpperCase(c);
      sets += ", " + c + " = :" + UpperCase(c);
    }
    FServer->Exec(std::string("CREATE TABLE people (id NUMBER(9) PRIMARY KEY, name VARCHAR2(20)") +
                  (withAge ? ", age NUMBER(3)" : "") +
                  (kinds ? ", birth DATE, memo VARCHAR2(" + std::to_string(kMemoLength) + "), city_id NUMBER(9)"
                         : std::string()) +
                  ")");
    // The values must follow the order of `columns`: age first, then birth, memo and city.
    for (const TPerson& p : people) {
      std::string values = std::to_string(p.Id) + ", '" + p.Name + "'";
      // A negative age means none and becomes NULL, while 0 is stored as 0.
      if (withAge) values += ", " + (p.Age < 0 ? std::string("NULL") : std::to_string(p.Age));
      if (kinds) {
        // A Birth of 0 means no date. The text and the mask are both year-month-day, so the
        // session's own date format plays no part.
        values += ", " + (p.Birth ? "TO_DATE('" + FormatDateTime("yyyy-mm-dd", p.Birth) + "', 'YYYY-MM-DD')"
                                  : std::string("NULL"));
        values += ", " + (p.Memo.empty() ? std::string("NULL") : "'" + p.Memo + "'");
        values += ", " + (p.CityId ? std::to_string(p.CityId) : std::string("NULL"));
      }
      FServer->Exec("INSERT INTO people (" + columns + ") VALUES (" + values + ")");
    }
    // Until this commit the rows are invisible to the query's session, which is a different one.
    FServer->Exec("COMMIT");
    FSession = LogonOdb("ODB", "qzvkrul");
    FQuery = std::make_unique<TOraQuery>(nullptr);
    FQuery->SetSession(FSession.get());
    FQuery->SQL()->SetText("SELECT " + columns + " FROM people ORDER BY id");
    FQuery->SQLInsert()->SetText("INSERT INTO people (" + columns + ") VALUES (" + binds + ")");
    // OLD_ID is the number before the edit, so a post may change the ID itself: a row changed from
    // 3 to 30 is still found by 3.
    FQuery->SQLUpdate()->SetText("UPDATE people SET " + sets + " WHERE id = :OLD_ID");
    FQuery->SQLDelete()->SetText("DELETE FROM people WHERE id = :OLD_ID");
    FQuery->SQLRefresh()->SetText("SELECT " + columns + " FROM people WHERE id = :ID");
    FQuery->SetKeyFields("ID");
    // Returned closed and still owned here; the caller opens it but must not delete it.
    return FQuery.get();
  }
  std::vector<std::string> Stored() override { return Rows("SELECT id, name FROM people ORDER BY id", {"ID", "NAME"}); }
  void WriteElsewhere(int id, const std::string& name) override {
    // Changes the row from the server's session, as another user would, behind the back of the
    // query's fetched rows.
    FServer->Exec("UPDATE people SET name = '" + name + "' WHERE id = " + std::to_string(id));
    FServer->Exec("COMMIT");
  }
  void RefreshRecord() override { FQuery->RefreshRecord(); }
  std::vector<std::string> StoredPeople() override {
    std::vector<std::string> columns = {"ID", "NAME"};
    if (FWithAge) columns.push_back("AGE");
    for (const char* c : {"BIRTH_TEXT", "MEMO", "CITY_ID"}) columns.push_back(c);
    // The birth is turned to text in the SQL, under a name of its own that must match the
    // BIRTH_TEXT asked for above.
    return Rows(std::string("SELECT id, name") + (FWithAge ? ", age" : "") +
                    ", TO_CHAR(birth, 'YYYY-MM-DD') birth_text, memo, city_id FROM people ORDER BY id",
                columns);
  }
  TDataSet* MakeCities() override {
    FCities.reset();
    // The table stays until the next server, so a second call after the same Make would find it
    // already there.
    FServer->Exec("CREATE TABLE cities (id NUMBER(9) PRIMARY KEY, name VARCHAR2(20))");
    // City numbers start at 1, which leaves 0 free to mean no city in a person's CityId.
    for (size_t i = 0; i < Cities().size(); ++i)
      FServer->Exec("INSERT INTO cities (id, name) VALUES (" + std::to_string(i + 1) + ", '" + Cities()[i] + "')");
    FServer->Exec("COMMIT");
    FCities = std::make_unique<TOraQuery>(nullptr);
    FCities->SetSession(FSession.get());
    FCities->SQL()->SetText("SELECT id, name FROM cities ORDER BY id");
    return FCities.get();
  }
  TDataSet* MakeNotes(std::vector<TNote> notes) override {
    FNotes.reset();
    FServer->Exec("CREATE TABLE notes (person_id NUMBER(9), id NUMBER(9) PRIMARY KEY, text VARCHAR2(20))");
    for (const TNote& n : notes)
      FServer->Exec("INSERT INTO notes (person_id, id, text) VALUES (" + std::to_string(n.PersonId) + ", " +
                    std::to_string(n.Id) + ", '" + n.Text + "')");
    FServer->Exec("COMMIT");
    FNotes = std::make_unique<TOraQuery>(nullptr);
    FNotes->SetSession(FSession.get());
    FNotes->SQL()->SetText("SELECT person_id, id, text FROM notes ORDER BY person_id, id");
    FNotes->SQLInsert()->SetText("INSERT INTO notes (person_id, id, text) VALUES (:PERSON_ID, :ID, :TEXT)");
    // As with the people, the row is found by its old number, so both the note's ID and its person
    // can be changed.
    FNotes->SQLUpdate()->SetText("UPDATE notes SET person_id = :PERSON_ID, id = :ID, text = :TEXT WHERE id = :OLD_ID");
    FNotes->SQLDelete()->SetText("DELETE FROM notes WHERE id = :OLD_ID");
    FNotes->SetKeyFields("ID");
    return FNotes.get();
  }
  std::vector<std::string> StoredNotes() override {
    return Rows("SELECT person_id, id, text FROM notes ORDER BY person_id, id", {"PERSON_ID", "ID", "TEXT"});
  }
  ~TOraclePeople() override {
    // Queries go before the session they point to. FServer is left to the member destruction that
    // follows, so it outlives them.
    FNotes.reset();
    FCities.reset();
    FQuery.reset();
    FSession.reset();
  }

private:
  // Each row of the query's columns named, "A:B:...".
  std::vector<std::string> Rows(const std::string& sql, const std::vector<std::string>& columns) {
    std::vector<std::string> rows;
    // The query runs once per column and the values are joined by position: "1" from ID, then
    // ":Ann" from NAME, gives "1:Ann". This needs an ORDER BY that gives the same order in each
    // run, as sorting by a primary key does.
    for (size_t c = 0; c < columns.size(); ++c) {
      std::vector<std::string> values = FServer->Column(sql, columns[c]);
      rows.resize(values.size());
      for (size_t i = 0; i < values.size(); ++i) rows[i] += (c ? ":" : "") + values[i];
    }
    return rows;
  }

  std::unique_ptr<TOdbServer> FServer;
  std::unique_ptr<TOraSession> FSession;
  std::unique_ptr<TOraQuery> FQuery;
  std::unique_ptr<TOraQuery> FNotes;
  std::unique_ptr<TOraQuery> FCities;
  bool FWithAge = false;
};

} // namespace

std::unique_ptr<TPeopleTable> MakeOraclePeople() { return std::make_unique<TOraclePeople>(); }
