// Where the dataset-bound view's scenarios keep the people they show and
// edit: a dataset of an integer key ID and a NAME of up to 20 characters,
// ordered by ID, that writes what is posted, inserted and deleted to where
// the people live (a memory dataset's store, or a table of the Oracle
// layer); and beside them the notes kept on each person, for a view of
// people over their notes. Only the dataset contract shows here, so that the makers over the
// Oracle layer need no grid headers.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TDataSet;

class TPeopleTable {
public:
  virtual ~TPeopleTable() = default;
  // The dataset over the people named, IDs 1, 2, ... in that order; closed,
  // owned by the table. A second call gives a dataset over a fresh table.
  virtual TDataSet* Make(const std::vector<std::string>& names) = 0;
  // The people as stored, "ID:NAME" by ID, read from where they live, apart
  // from the dataset's own records.
  virtual std::vector<std::string> Stored() = 0;
  // A second session writes `name` into the person `id` where the people
  // live and commits it; the dataset's records keep what they read.
  virtual void WriteElsewhere(int id, const std::string& name) = 0;
  // The dataset's current record read again from where the people live, as
  // a query's RefreshRecord reads it (a memory dataset, which has no such
  // call, copies its store's record into the active buffer and tells its
  // links as a query does).
  virtual void RefreshRecord() = 0;

  // A person with an age; a negative age is none (NULL). The birth date is
  // a day number as TDateTime counts days, 0 for none; an empty memo and a
  // city 0 are none too.
  struct TPerson {
    int Id;
    std::string Name;
    int Age;
    int Birth = 0;
    std::string Memo;
    int CityId = 0;
  };
  // As Make, over the people given, in that order, with a column AGE after
  // NAME when `withAge`; without it the table is one that lost its AGE.
  // Then BIRTH (a date), MEMO (a text of up to kMemoLength characters) and
  // CITY_ID (an integer key of the cities). Posts, inserts and deletes
  // write every column.
  virtual TDataSet* MakePeople(const std::vector<TPerson>& people, bool withAge) = 0;
  static constexpr int kMemoLength = 60;
  // The people of the last MakePeople as stored,
  // "ID:NAME:AGE:BIRTH:MEMO:CITY_ID" by ID, BIRTH as YYYY-MM-DD, a NULL
  // empty; AGE left out when the table has none.
  virtual std::vector<std::string> StoredPeople() = 0;
  // The cities a person's CITY_ID looks up: ID and NAME, IDs 1, 2, ... in
  // the order of Cities(); closed, owned by the table, made once after each
  // MakePeople.
  virtual TDataSet* MakeCities() = 0;
  static const std::vector<std::string>& Cities() {
    static const std::vector<std::string> names = {"Kyiv", "Lviv", "Odesa", "Poltava", "Rivne"};
    return names;
  }

  // A note on the person PERSON_ID, its own key ID.
  struct TNote {
    int PersonId;
    int Id;
    std::string Text;
  };
  // The dataset over the notes given, kept beside the people of the last
  // Make (once after each Make): PERSON_ID, ID and a TEXT of up to 20 characters, ordered by
  // PERSON_ID and ID; closed, owned by the table, written to where the
  // notes live as the people's dataset is.
  virtual TDataSet* MakeNotes(std::vector<TNote> notes) = 0;
  // The notes as stored, "PERSON_ID:ID:TEXT" by PERSON_ID and ID.
  virtual std::vector<std::string> StoredNotes() = 0;
};

// One place people can live, by name, for a test's parameter.
struct TPeopleTableKind {
  const char* Name;
  std::function<std::unique_ptr<TPeopleTable>()> Make;
};

// For test messages: the kind's name.
inline std::ostream& operator<<(std::ostream& out, const TPeopleTableKind& kind) { return out << kind.Name; }
