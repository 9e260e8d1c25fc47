// Random runs of a user's work with an Oracle query over the embedded
// database, checked after every step against a plain model: which records
// the query shows with which values, which record is current, what a
// data-aware control linked to it was last told, what a detail query over
// the current record shows, what its own session reads on the server, and
// what a second session reads after a commit.
//
// A run opens a query over one table (a Cyrillic name at its column limit,
// a 38-digit number, a date, a CLOB), with number objects or plain floats,
// posting directly or through cached updates, with a detail query of notes
// linked through MasterSource/MasterFields and a data link that records
// the current record whenever the query tells its links anything.
//
// | action                                   | step                  | notes                                   |
// |------------------------------------------|-----------------------|-----------------------------------------|
// | insert or append, post or cancel         | Insert                | values of every column kind             |
// | edit, post or cancel                     | Edit                  | a name past the column is refused       |
// | delete                                   | Delete                |                                         |
// | refresh the current record               | RefreshRecord         | also after a second session wrote it    |
// | refresh the whole query                  | Refresh               | the current record stays where it was   |
// | filter on and off                        | Filter                |                                         |
// | locate                                   | Locate                |                                         |
// | parameters changed and reopened          | ReadByParameter       |                                         |
// | a macro changed and reopened             | ReadByMacro           | the macro and the parameter both change |
// | apply or cancel cached updates           | CachedStep            |                                         |
// | revert the current record (cached)       | Revert                |                                         |
// | start, savepoint, rollback to, commit    | Transaction           |                                         |
// | remember a bookmark, go back to one      | Bookmark              | after deletes and refreshes too         |
// | a second session updates or inserts rows | SecondSessionWrites   | only while this session holds no        |
// |                                          |                       | changes: the engine has one writer      |
// | a second session locks a row             | LockedBySecondSession | edit and delete refused (ORA-00054)     |
// | add, edit, delete a note in the detail   | DetailStep            | its master's ID filled by the link      |
// | a second session deletes a row           | left out              | a row gone under an open query is       |
// |                                          |                       | refused differently by each action      |
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/store/data.h"
#include "oracle/client/ociclient.h"
#include "oracle/client/oraerror.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "oracle/tests/ocialiasfile.h"
#include "platform/db/datalink.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/testing/modelfuzzing.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

namespace {

constexpr int kNameChars = 20;

// One row as the checks read it: texts, empty for NULL.
struct TRow {
  std::string Name;
  std::string Big;      // the number's digits as typed (number objects)
  double BigValue = 0;  // the value a float field holds
  bool BigNull = true;
  std::string Born;  // yyyy-mm-dd hh:nn:ss
  std::string Body;
  std::string Pic;  // bytes
};

using TTable = std::map<int, TRow>;

bool SameRow(const TRow& a, const TRow& b) {
  return a.Name == b.Name && a.BigNull == b.BigNull && a.Big == b.Big && a.BigValue == b.BigValue &&
         a.Born == b.Born && a.Body == b.Body && a.Pic == b.Pic;
}

std::string Describe(const TRow& r) {
  char value[64];
  std::snprintf(value, sizeof value, "%.17g", r.BigValue);
  return "name '" + r.Name + "', big " + (r.BigNull ? std::string("NULL") : r.Big + " (" + value + ")") +
         ", born '" + r.Born + "', body " + std::to_string(r.Body.size()) + " bytes '" + r.Body.substr(0, 40) + "', pic " +
         std::to_string(r.Pic.size()) + " bytes";
}

// The text a float reads back as when the server keeps it exactly: 17
// significant digits name one double.
double ReadBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

const std::vector<std::string> kLetters = {
    "а", "б", "в", "г", "ґ", "д", "е", "є", "ж", "з", "и", "і", "ї", "й", "к", "л", "м", "н", "о", "п", "р",
    "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ь", "ю", "я", "Ж", "Ї", "Є", "Щ", "Ы", "ё", "Ё",
    "a", "Z", "7", "_", "'", "\"", "%"};

// A note of the detail table: its person and its text.
struct TNote {
  int Master = 0;
  std::string Text;
  bool operator==(const TNote&) const = default;
};
using TNotes = std::map<int, TNote>;

// What a data-aware control shows of the current record: read again
// whenever the dataset tells its links anything, and only then.
class TShownRecord : public TDataLink {
public:
  std::function<TRow(TDataSet&)> Read;
  std::optional<int> Id;  // none: no record shown
  TRow Row;
  std::string Failure;  // what reading the record during an event raised

protected:
  void ActiveChanged() override { Take(); }
  void DataSetChanged() override { Take(); }
  void DataSetScrolled(int) override { Take(); }
  void RecordChanged(TField*) override { Take(); }
  void LayoutChanged() override { Take(); }

private:
  void Take() {
    TDataSet* data = DataSet();
    Id.reset();
    Row = {};
    if (!data || !data->Active() || data->IsEmpty()) return;
    try {
      Id = data->FieldByName("ID")->AsInteger();
      Row = Read(*data);
    } catch (const Exception& e) {
      Failure = e.Message();
    }
  }
};

class TDriver {
public:
  explicit TDriver(TModelRun& run) : R(run) {}
  ~TDriver() {
    Detail.reset();
    Link.reset();
    Source.reset();
    Query.reset();
    ByMacro.reset();
    ByParam.reset();
    if (Session) Session->Disconnect();
    Session.reset();
    Reader.reset();
    Server.reset();
  }

  void Start(bool numbers, bool cached) {
    Numbers = numbers;
    Cached = cached;
    Server = std::make_unique<TOciAliasFile>("fz");
    {
      TOraSession sys(nullptr);
      Logon(sys, "SYS", "change_on_install");
      sys.ExecSQL("CREATE USER fz IDENTIFIED BY fz");
    }
    Session = std::make_unique<TOraSession>(nullptr);
    Session->Options()->SetEnableNumbers(numbers);
    Logon(*Session, "FZ", "FZ");
    Session->ExecSQL("CREATE TABLE fz (id NUMBER(9) NOT NULL PRIMARY KEY, name VARCHAR2(" +
                     std::to_string(kNameChars) + "), big NUMBER(38), born DATE, body CLOB, pic BLOB)");
    Reader = std::make_unique<TOraSession>(nullptr);
    Logon(*Reader, "FZ", "FZ");

    Query = std::make_unique<TOraQuery>(nullptr);
    Query->SetSession(Session.get());
    Query->SQL()->SetText("SELECT id, name, big, born, body, pic FROM fz ORDER BY id");
    Query->SQLInsert()->SetText(
        "INSERT INTO fz (id, name, big, born, body, pic) VALUES (:ID, :NAME, :BIG, :BORN, :BODY, :PIC)");
    Query->SQLUpdate()->SetText(
        "UPDATE fz SET name = :NAME, big = :BIG, born = :BORN, body = :BODY, pic = :PIC WHERE id = :OLD_ID");
    Query->SQLDelete()->SetText("DELETE FROM fz WHERE id = :OLD_ID");
    Query->SQLRefresh()->SetText("SELECT id, name, big, born, body, pic FROM fz WHERE id = :ID");
    Query->SetCachedUpdates(cached);
    // The key names the record a refresh keeps the user on.
    Query->SetKeyFields("ID");
    Query->SetFetchRows(static_cast<int>(R.Between(1, 8)));
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(Query.get());
    Link = std::make_unique<TShownRecord>();
    Link->Read = [this](TDataSet& data) { return ReadRow(data); };
    Link->SetDataSource(Source.get());
    Query->Open();

    // The notes of the current person, through the master link.
    Session->ExecSQL("CREATE TABLE fzd (id NUMBER(9) NOT NULL PRIMARY KEY, master_id NUMBER(9), note VARCHAR2(" +
                     std::to_string(kNameChars) + "))");
    Detail = std::make_unique<TOraQuery>(nullptr);
    Detail->SetSession(Session.get());
    Detail->SQL()->SetText("SELECT id, master_id, note FROM fzd ORDER BY id");
    Detail->SQLInsert()->SetText("INSERT INTO fzd (id, master_id, note) VALUES (:ID, :MASTER_ID, :NOTE)");
    Detail->SQLUpdate()->SetText("UPDATE fzd SET note = :NOTE WHERE id = :OLD_ID");
    Detail->SQLDelete()->SetText("DELETE FROM fzd WHERE id = :OLD_ID");
    Detail->SetMasterSource(Source.get());
    Detail->SetMasterFields("ID");
    Detail->SetDetailFields("MASTER_ID");
    Detail->Open();

    ByMacro = std::make_unique<TOraQuery>(nullptr);
    ByMacro->SetSession(Session.get());
    ByMacro->SQL()->SetText("SELECT id, name, big, born, body, pic FROM fz WHERE id &op :LO ORDER BY id");

    ByParam = std::make_unique<TOraQuery>(nullptr);
    ByParam->SetSession(Session.get());
    ByParam->SQL()->SetText("SELECT id, name, big, born, body, pic FROM fz WHERE id = :ID");
  }

  // --- Values a user types ------------------------------------------------------

  std::string RandomName() {
    if (R.Chance(10)) return {};
    const size_t n = R.Chance(40) ? kNameChars : 1 + R.Below(kNameChars);
    std::string text;
    for (size_t i = 0; i < n; ++i) {
      // No blank at either end: the check compares texts as read.
      if (i > 0 && i + 1 < n && R.Chance(10))
        text += ' ';
      else
        text += R.Pick(kLetters);
    }
    return text;
  }

  std::string RandomDigits() {
    const size_t n = R.Chance(40) ? 38 : 1 + R.Below(38);
    std::string digits = R.Chance(20) ? "-" : "";
    digits += static_cast<char>('1' + R.Below(9));
    for (size_t i = 1; i < n; ++i) digits += static_cast<char>('0' + R.Below(10));
    return digits;
  }

  std::string RandomBorn() {
    if (R.Chance(10)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(R.Between(1900, 2099)),
                  static_cast<int>(R.Between(1, 12)), static_cast<int>(R.Between(1, 28)),
                  static_cast<int>(R.Between(0, 23)), static_cast<int>(R.Between(0, 59)),
                  static_cast<int>(R.Between(0, 59)));
    return text;
  }

  std::string RandomBody() {
    if (R.Chance(15)) return {};
    const size_t n = R.Chance(10) ? 4000 + R.Below(3000) : R.Below(200);
    std::string text;
    while (text.size() < n) text += R.Chance(15) ? std::string(" ") : R.Pick(kLetters);
    if (!text.empty() && text.back() == ' ') text.back() = '.';
    return text;
  }

  std::string RandomBytes() {
    if (R.Chance(15)) return {};
    std::string bytes(1 + R.Below(R.Chance(10) ? 70000 : 300), '\0');
    for (char& b : bytes) b = static_cast<char>(R.Chance(20) ? 0 : R.Below(256));
    return bytes;
  }

  // --- Putting values into the record being edited ----------------------------------

  void PutName(TRow& row) {
    if (R.Chance(5)) {
      // One character past the column: refused, the field keeps its value.
      std::string tooLong;
      for (int i = 0; i <= kNameChars; ++i) tooLong += R.Pick(kLetters);
      R.Note("name of " + std::to_string(kNameChars + 1) + " characters refused");
      TField* field = Query->FieldByName("NAME");
      const std::string before = field->AsString();
      bool refused = false;
      try {
        field->SetAsString(tooLong);
      } catch (const Exception&) {
        refused = true;
      }
      R.Check(refused, "a name of " + std::to_string(kNameChars + 1) + " characters was taken as '" +
                           field->AsString() + "'");
      R.CheckEqual("the name after a refused one", before, field->AsString());
    }
    row.Name = RandomName();
    R.Note("name '" + row.Name + "'");
    Query->FieldByName("NAME")->SetAsString(row.Name);
  }
  void PutBig(TRow& row) {
    TField* field = Query->FieldByName("BIG");
    if (R.Chance(15)) {
      R.Note("big cleared");
      field->Clear();
      row.BigNull = true;
      row.Big.clear();
      row.BigValue = 0;
      return;
    }
    const std::string digits = RandomDigits();
    R.Note("big " + digits);
    field->SetAsString(digits);
    row.BigNull = false;
    if (Numbers) {
      row.Big = digits;
      row.BigValue = 0;
    } else {
      // A float field holds the nearest double; that is what it shows, and
      // what is stored.
      row.Big.clear();
      row.BigValue = field->AsFloat();
      const double typed = ReadBack(digits);
      R.Check(std::fabs(row.BigValue - typed) <= std::fabs(typed) * 1e-15,
              "the float field holds " + FloatToStr(row.BigValue) + " for " + digits);
    }
  }
  void PutBorn(TRow& row) {
    row.Born = RandomBorn();
    R.Note("born '" + row.Born + "'");
    TField* field = Query->FieldByName("BORN");
    if (row.Born.empty()) {
      field->Clear();
      return;
    }
    auto part = [&](size_t at, size_t n) { return static_cast<Word>(std::stoi(row.Born.substr(at, n))); };
    field->SetAsDateTime(EncodeDate(part(0, 4), part(5, 2), part(8, 2)) +
                         EncodeTime(part(11, 2), part(14, 2), part(17, 2), 0));
  }
  void PutBody(TRow& row) {
    row.Body = RandomBody();
    R.Note("body " + std::to_string(row.Body.size()) + " bytes");
    TField* field = Query->FieldByName("BODY");
    if (row.Body.empty())
      field->Clear();
    else
      field->SetAsString(row.Body);
  }

  void PutPic(TRow& row) {
    row.Pic = RandomBytes();
    R.Note("pic " + std::to_string(row.Pic.size()) + " bytes");
    TField* field = Query->FieldByName("PIC");
    if (row.Pic.empty())
      field->Clear();
    else
      field->SetAsString(row.Pic);
  }

  // --- Reading ------------------------------------------------------------------------

  TRow ReadRow(TDataSet& data) {
    TRow row;
    row.Name = data.FieldByName("NAME")->AsString();
    TField* big = data.FieldByName("BIG");
    row.BigNull = big->IsNull();
    if (!row.BigNull) {
      if (Numbers)
        row.Big = big->AsString();
      else
        row.BigValue = big->AsFloat();
    }
    TField* born = data.FieldByName("BORN");
    if (!born->IsNull()) row.Born = FormatDateTime("yyyy-mm-dd hh:nn:ss", born->AsDateTime());
    row.Body = data.FieldByName("BODY")->AsString();
    row.Pic = data.FieldByName("PIC")->AsString();
    return row;
  }

  TTable Visible(const TTable& table) const {
    if (!Filtered) return table;
    TTable shown;
    for (const auto& [id, row] : table)
      if (id >= FilterFrom) shown.emplace(id, row);
    return shown;
  }

  void CompareTables(const std::string& what, const TTable& expected, const TTable& actual) {
    for (const auto& [id, row] : expected) {
      auto it = actual.find(id);
      R.Check(it != actual.end(), what + ": record " + std::to_string(id) + " is missing");
      R.Check(SameRow(row, it->second), what + ": record " + std::to_string(id) + " holds " + Describe(it->second) +
                                            ", expected " + Describe(row));
    }
    for (const auto& [id, row] : actual)
      R.Check(expected.count(id) == 1, what + ": record " + std::to_string(id) + " should not be there: " +
                                           Describe(row));
  }

  // What the query shows, record by record.
  // What the query shows, record by record; the current record stays.
  void CheckQuery() {
    R.Check(Query->State() == dsBrowse, "the query is not browsing after the step");
    const TBookmark mark = Query->IsEmpty() ? TBookmark() : Query->GetBookmark();
    TTable shown;
    Query->First();
    while (!Query->Eof()) {
      const int id = Query->FieldByName("ID")->AsInteger();
      R.Check(shown.count(id) == 0, "record " + std::to_string(id) + " shows twice");
      shown.emplace(id, ReadRow(*Query));
      Query->Next();
    }
    if (!mark.empty()) Query->GotoBookmark(mark);
    CompareTables("the query", Visible(Shown), shown);
    R.CheckEqual("the record count", static_cast<long long>(Visible(Shown).size()), Query->RecordCount());
  }

  std::optional<int> CurrentId() {
    if (Query->IsEmpty()) return std::nullopt;
    return Query->FieldByName("ID")->AsInteger();
  }
  static std::string Name(const std::optional<int>& id) { return id ? std::to_string(*id) : std::string("none"); }

  // Which record is current, where the model knows; then the model takes
  // what is current from here on.
  void CheckCurrent() {
    const std::optional<int> actual = CurrentId();
    const TTable shown = Visible(Shown);
    if (CurrentKnown)
      R.Check(actual == Current, "the current record is " + Name(actual) + ", expected " + Name(Current) + " (" +
                                     std::to_string(Query->RecordCount()) + " records, " +
                                     (Query->BOF() ? "at the start" : Query->Eof() ? "at the end" : "inside") + ")");
    else if (actual)
      R.Check(shown.count(*actual) == 1, "the current record " + Name(actual) + " is not one the query shows");
    else
      R.Check(shown.empty(), "no record is current while the query shows " + std::to_string(shown.size()));
    Current = actual;
    CurrentKnown = true;
  }

  // A data-aware control shows what the current record holds: the query
  // told its links of every change.
  void CheckLink() {
    R.Check(Link->Failure.empty(), "reading the record for the data link raised: " + Link->Failure);
    const std::optional<int> actual = CurrentId();
    R.Check(Link->Id == actual, "the data link shows record " + Name(Link->Id) + " while " + Name(actual) +
                                    " is current");
    if (actual) {
      const TRow row = ReadRow(*Query);
      R.Check(SameRow(Link->Row, row), "the data link shows record " + Name(actual) + " as " + Describe(Link->Row) +
                                           ", the record holds " + Describe(row));
    }
  }

  // The detail shows the notes of the current person that the session reads.
  void CheckDetail() {
    R.Check(Detail->Active(), "the notes are closed");
    R.Check(Detail->State() == dsBrowse, "the notes are not browsing after the step");
    const std::optional<int> master = CurrentId();
    TNotes expected, actual;
    if (master)
      for (const auto& [id, note] : NotesServer)
        if (note.Master == *master) expected.emplace(id, note);
    Detail->First();
    while (!Detail->Eof()) {
      TNote note{Detail->FieldByName("MASTER_ID")->AsInteger(), Detail->FieldByName("NOTE")->AsString()};
      actual.emplace(Detail->FieldByName("ID")->AsInteger(), note);
      Detail->Next();
    }
    for (const auto& [id, note] : expected) {
      auto it = actual.find(id);
      R.Check(it != actual.end(), "the notes of " + Name(master) + " lack note " + std::to_string(id));
      R.Check(it->second == note, "note " + std::to_string(id) + " shows '" + it->second.Text + "' of " +
                                      std::to_string(it->second.Master) + ", expected '" + note.Text + "' of " +
                                      std::to_string(note.Master));
    }
    for (const auto& [id, note] : actual)
      R.Check(expected.count(id) == 1, "the notes of " + Name(master) + " show note " + std::to_string(id) + " of " +
                                           std::to_string(note.Master));
  }

  // What a session reads from the table: its own (server) or another (committed).
  TTable ReadTable(TOraSession& session) {
    TOraQuery read(nullptr);
    read.SetSession(&session);
    read.SQL()->SetText(
        "SELECT id, name, TO_CHAR(big) AS big, TO_CHAR(born, 'YYYY-MM-DD HH24:MI:SS') AS born, body, pic FROM fz");
    read.Open();
    TTable table;
    while (!read.Eof()) {
      TRow row;
      row.Name = read.FieldByName("NAME")->AsString();
      const std::string big = read.FieldByName("BIG")->AsString();
      row.BigNull = big.empty();
      if (!row.BigNull) {
        if (Numbers)
          row.Big = big;
        else
          row.BigValue = ReadBack(big);
      }
      row.Born = read.FieldByName("BORN")->AsString();
      row.Body = read.FieldByName("BODY")->AsString();
      row.Pic = read.FieldByName("PIC")->AsString();
      table.emplace(read.FieldByName("ID")->AsInteger(), row);
      read.Next();
    }
    return table;
  }

  void CheckCommitted() { CompareTables("what a second session reads", Committed, ReadTable(*Reader)); }
  void CheckServer() { CompareTables("what the session reads", ServerView, ReadTable(*Session)); }

  // --- Steps ----------------------------------------------------------------------------

  // Makes a random visible record current, or keeps the current one; false
  // when nothing is shown.
  std::optional<int> ChooseRecord() {
    const TTable shown = Visible(Shown);
    if (shown.empty()) return std::nullopt;
    if (R.Chance(50) && !Query->IsEmpty()) {
      const int id = Query->FieldByName("ID")->AsInteger();
      if (shown.count(id)) return id;
    }
    auto it = shown.begin();
    std::advance(it, static_cast<long>(R.Below(shown.size())));
    R.Check(Query->Locate("ID", it->first, {}), "Locate finds record " + std::to_string(it->first));
    Current = it->first;
    return it->first;
  }

  // A change that reached the server: the model's server view follows, and
  // without a transaction it is committed at once.
  void Posted(int id, const std::optional<TRow>& row) {
    if (Cached) {
      Pending.insert(id);
      return;
    }
    if (row)
      ServerView[id] = *row;
    else
      ServerView.erase(id);
    if (!InTransaction) Committed = ServerView;
  }

  void Insert() {
    const int id = NextId++;
    R.Step("insert " + std::to_string(id));
    // An append goes to the end first, where a cancel leaves it.
    const bool appending = R.Chance(50);
    if (appending)
      Query->Append();
    else
      Query->Insert();
    TRow row;
    Query->FieldByName("ID")->SetAsInteger(id);
    if (R.Chance(80)) PutName(row);
    if (R.Chance(80)) PutBig(row);
    if (R.Chance(70)) PutBorn(row);
    if (R.Chance(70)) PutBody(row);
    if (R.Chance(40)) PutPic(row);
    if (R.Chance(15)) {
      R.Note("cancelled");
      Query->Cancel();
      if (appending) CurrentKnown = false;
      return;
    }
    Query->Post();
    Shown[id] = row;
    Posted(id, row);
    Current = id;
  }

  void Edit() {
    std::optional<int> id = ChooseRecord();
    if (!id) return Insert();
    R.Step("edit " + std::to_string(*id));
    TRow row = Shown[*id];
    Query->Edit();
    // At least one value changes.
    switch (R.Below(5)) {
      case 0: PutName(row); break;
      case 1: PutBig(row); break;
      case 2: PutBorn(row); break;
      case 3: PutPic(row); break;
      default: PutBody(row); break;
    }
    if (R.Chance(30)) PutName(row);
    if (R.Chance(30)) PutBig(row);
    if (R.Chance(20)) PutBorn(row);
    if (R.Chance(20)) PutBody(row);
    if (R.Chance(15)) PutPic(row);
    if (R.Chance(30)) {
      R.Note("cancelled");
      Query->Cancel();
      return;
    }
    Query->Post();
    Shown[*id] = row;
    Posted(*id, row);
  }

  void Delete() {
    std::optional<int> id = ChooseRecord();
    if (!id) return;
    R.Step("delete " + std::to_string(*id));
    Query->Delete();
    Shown.erase(*id);
    Posted(*id, std::nullopt);
    CurrentKnown = false;
  }

  // A step that rereads from the server needs the cache empty: pending
  // changes are applied first.
  void ApplyPending() {
    if (!Cached || !Query->UpdatesPending()) return;
    R.Note("pending updates applied");
    Apply();
  }

  // Only the records changed in the cache go to the server; the others may
  // show what a second session has changed since.
  void Apply() {
    Query->ApplyUpdates();
    Query->CommitUpdates();
    for (int id : Pending) {
      auto it = Shown.find(id);
      if (it != Shown.end())
        ServerView[id] = it->second;
      else
        ServerView.erase(id);
    }
    Pending.clear();
    Fetched = Shown;
    if (!InTransaction) Committed = ServerView;
  }

  void RefreshRecord() {
    std::optional<int> id = ChooseRecord();
    if (!id) return;
    R.Step("refresh record " + std::to_string(*id));
    ApplyPending();
    Query->Locate("ID", *id, {});
    Query->RefreshRecord();
    Shown[*id] = ServerView[*id];
    Fetched[*id] = ServerView[*id];
    Current = *id;
  }

  void Refresh() {
    R.Step("refresh");
    ApplyPending();
    Query->Refresh();
    Reread();
  }

  // The query read everything again: the current record stays where it
  // still shows.
  void Reread() {
    Shown = ServerView;
    Fetched = Shown;
    if (!Current || Visible(Shown).count(*Current) == 0) CurrentKnown = false;
    ++Rereads;
  }

  void Filter() {
    if (Filtered && R.Chance(50)) {
      R.Step("filter off");
      Query->SetFiltered(false);
      Filtered = false;
      CurrentKnown = false;
      return;
    }
    FilterFrom = static_cast<int>(R.Between(1, NextId));
    R.Step("filter ID >= " + std::to_string(FilterFrom));
    Query->SetFilter("ID >= " + std::to_string(FilterFrom));
    Query->SetFiltered(true);
    Filtered = true;
    CurrentKnown = false;
  }

  void Locate() {
    const int id = static_cast<int>(R.Between(1, NextId));
    R.Step("locate " + std::to_string(id));
    const TTable shown = Visible(Shown);
    const bool found = Query->Locate("ID", id, {});
    R.Check(found == (shown.count(id) == 1), "Locate of " + std::to_string(id) + " answers " +
                                                 (found ? "found" : "not found"));
    if (found) {
      Current = id;
      const TRow row = ReadRow(*Query);
      R.Check(SameRow(row, shown.at(id)), "the located record holds " + Describe(row) + ", expected " +
                                              Describe(shown.at(id)));
    }
  }

  void ReadByParameter() {
    const int id = static_cast<int>(R.Between(1, NextId));
    R.Step("read " + std::to_string(id) + " through a parameter");
    ByParam->Close();
    ByParam->ParamByName("ID")->SetAsInteger(id);
    ByParam->Open();
    auto it = ServerView.find(id);
    R.Check(ByParam->IsEmpty() == (it == ServerView.end()), "the parameter query finds record " + std::to_string(id) +
                                                                (ByParam->IsEmpty() ? " missing" : " present"));
    if (it != ServerView.end()) {
      const TRow row = ReadRow(*ByParam);
      R.Check(SameRow(row, it->second), "the parameter query reads " + Describe(row) + ", expected " +
                                            Describe(it->second));
    }
  }

  void CachedStep() {
    if (!Cached) return Refresh();
    if (R.Chance(30) && Query->UpdatesPending()) {
      R.Step("cancel updates");
      Query->CancelUpdates();
      Shown = Fetched;
      Pending.clear();
      CurrentKnown = false;
      return;
    }
    R.Step("apply updates");
    Apply();
  }

  void Transaction() {
    if (!InTransaction) {
      R.Step("start transaction");
      Session->StartTransaction();
      InTransaction = true;
      return;
    }
    const size_t choice = R.Below(10);
    if (choice < 3) {
      const std::string name = "S" + std::to_string(Savepoints.size() + 1);
      R.Step("savepoint " + name);
      Session->Savepoint(name);
      Savepoints.push_back({name, ServerView, NotesServer});
    } else if (choice < 5 && !Savepoints.empty()) {
      const size_t at = R.Below(Savepoints.size());
      R.Step("rollback to savepoint " + Savepoints[at].Name);
      ApplyPending();
      Session->RollbackToSavepoint(Savepoints[at].Name);
      ServerView = Savepoints[at].Rows;
      NotesServer = Savepoints[at].Notes;
      Savepoints.resize(at + 1);
      Resync();
    } else if (choice < 8) {
      R.Step("commit");
      ApplyPending();
      Session->Commit();
      Committed = ServerView;
      NotesCommitted = NotesServer;
      EndTransaction();
      CheckCommitted();
    } else {
      R.Step("rollback");
      ApplyPending();
      Session->Rollback();
      ServerView = Committed;
      NotesServer = NotesCommitted;
      EndTransaction();
      Resync();
    }
  }

  void EndTransaction() {
    InTransaction = false;
    Savepoints.clear();
  }

  // After the server went back, the query reads again what is there.
  // The notes read again only when their person changes: after the server
  // went back the user refreshes them too.
  void Resync() {
    Query->Refresh();
    Reread();
    Detail->Refresh();
  }

  // --- Steps of this program's later vocabulary ----------------------------------------

  void ReadByMacro() {
    static const std::vector<std::string> kOps = {">=", "<", "=", "<>"};
    const std::string op = R.Pick(kOps);
    const int low = static_cast<int>(R.Between(1, NextId));
    R.Step("read ID " + op + " " + std::to_string(low) + " through a macro and a parameter");
    if (R.Chance(50)) ByMacro->Close();
    ByMacro->Macros()->MacroByName("op")->SetValue(op);
    ByMacro->ParamByName("LO")->SetAsInteger(low);
    if (ByMacro->Active()) ByMacro->Close();
    ByMacro->Open();
    TTable expected;
    for (const auto& [id, row] : ServerView)
      if ((op == ">=" && id >= low) || (op == "<" && id < low) || (op == "=" && id == low) || (op == "<>" && id != low))
        expected.emplace(id, row);
    TTable actual;
    int last = 0;
    while (!ByMacro->Eof()) {
      const int id = ByMacro->FieldByName("ID")->AsInteger();
      R.Check(id > last, "the macro query reads " + std::to_string(id) + " after " + std::to_string(last));
      last = id;
      actual.emplace(id, ReadRow(*ByMacro));
      ByMacro->Next();
    }
    CompareTables("the macro query", expected, actual);
  }

  // Reverting the current record of the cache brings back what it held
  // before its changes; an inserted record goes.
  void Revert() {
    if (!Cached) return Locate();
    std::optional<int> id = ChooseRecord();
    if (!id) return;
    R.Step("revert record " + std::to_string(*id));
    Query->RevertRecord();
    if (!Pending.count(*id)) return;
    auto it = Fetched.find(*id);
    if (it != Fetched.end()) {
      Shown[*id] = it->second;
    } else {
      Shown.erase(*id);
      CurrentKnown = false;
    }
    Pending.erase(*id);
  }

  // A bookmark leads back to its own record while the query has not read
  // its records again; after that, or once the record is gone, it falls
  // back to the record number it held.
  void Bookmark() {
    if (Marks.empty() || R.Chance(40)) {
      if (Query->IsEmpty()) return;
      const int id = Query->FieldByName("ID")->AsInteger();
      R.Step("remember a bookmark of " + std::to_string(id));
      Marks.push_back({id, Query->GetBookmark(), Rereads});
      return;
    }
    const TMark mark = R.Pick(Marks);
    R.Step("go to the bookmark of " + std::to_string(mark.Id));
    const bool shown = Visible(Shown).count(mark.Id) == 1;
    const bool sure = shown && mark.Rereads == Rereads;
    std::string refusal;
    try {
      Query->GotoBookmark(mark.Mark);
    } catch (const Exception& e) {
      refusal = e.Message();
    }
    R.Check(Query->State() == dsBrowse, "the query is not browsing after a bookmark");
    if (!refusal.empty()) {
      R.Note("refused: " + refusal);
      R.Check(!sure, "the bookmark of record " + std::to_string(mark.Id) + " is refused: " + refusal);
      CurrentKnown = false;
      return;
    }
    const std::optional<int> actual = CurrentId();
    if (sure)
      R.Check(actual == mark.Id, "the bookmark of record " + std::to_string(mark.Id) + " led to record " + Name(actual));
    Current = mark.Id;
    CurrentKnown = sure;
  }

  // A second session changes or adds a row and commits; this session sees
  // it on the server, the query once it reads the row again.
  void SecondSessionWrites() {
    if (InTransaction || (Cached && Query->UpdatesPending())) return Locate();
    std::vector<int> ids;
    for (const auto& [id, row] : Committed) ids.push_back(id);
    if (!ids.empty() && R.Chance(75)) {
      const int id = R.Pick(ids);
      const std::string name = RandomName();
      R.Step("a second session renames " + std::to_string(id) + " to '" + name + "'");
      Reader->ExecSQL("UPDATE fz SET name = :P1 WHERE id = :P2", {name.empty() ? Null() : Variant(name), Variant(id)});
      Reader->Commit();
      Committed[id].Name = name;
    } else {
      const int id = NextId++;
      const std::string name = RandomName();
      R.Step("a second session adds " + std::to_string(id) + " '" + name + "'");
      Reader->ExecSQL("INSERT INTO fz (id, name) VALUES (:P1, :P2)", {Variant(id), name.empty() ? Null() : Variant(name)});
      Reader->Commit();
      TRow row;
      row.Name = name;
      Committed[id] = row;
    }
    ServerView = Committed;
  }

  // A row the second session holds cannot be changed here: the edit or the
  // delete is refused and the record stays as it was.
  void LockedBySecondSession() {
    if (Cached || InTransaction) return Locate();
    std::vector<int> ids;
    for (const auto& [id, row] : Visible(Shown))
      if (Committed.count(id)) ids.push_back(id);
    if (ids.empty()) return;
    const int id = R.Pick(ids);
    const bool deleting = R.Chance(40);
    R.Step("a second session locks " + std::to_string(id) + ", this one tries to " + (deleting ? "delete" : "edit") +
           " it");
    R.Check(Query->Locate("ID", id, {}), "Locate finds record " + std::to_string(id));
    Current = id;
    Reader->StartTransaction();
    Reader->ExecSQL("UPDATE fz SET name = name WHERE id = :P1", {Variant(id)});
    Query->SQLLock()->SetText("FOR UPDATE NOWAIT");
    Query->SetLockMode(lmLockImmediate);
    std::string refusal;
    try {
      if (deleting)
        Query->Delete();
      else
        Query->Edit();
    } catch (const Exception& e) {
      refusal = e.Message();
    }
    if (Query->State() != dsBrowse) Query->Cancel();
    Query->SetLockMode(lmNone);
    Query->SQLLock()->Clear();
    Reader->Rollback();
    R.Note(refusal.empty() ? std::string("taken") : "refused: " + refusal);
    R.Check(!refusal.empty(), std::string("the ") + (deleting ? "delete" : "edit") + " of record " +
                                  std::to_string(id) + " was taken while a second session held it");
  }

  // The user adds, edits or deletes a note of the current person.
  void DetailStep() {
    const std::optional<int> master = CurrentId();
    if (!master) return Insert();
    std::vector<int> ids;
    for (const auto& [id, note] : NotesServer)
      if (note.Master == *master) ids.push_back(id);
    const size_t choice = ids.empty() ? 0 : R.Below(3);
    if (choice == 0) {
      const int id = NextNoteId++;
      TNote note{*master, RandomName()};
      R.Step("add note " + std::to_string(id) + " '" + note.Text + "' to " + std::to_string(*master));
      Detail->Append();
      R.CheckEqual("the new note's person", *master, Detail->FieldByName("MASTER_ID")->AsInteger());
      Detail->FieldByName("ID")->SetAsInteger(id);
      Detail->FieldByName("NOTE")->SetAsString(note.Text);
      Detail->Post();
      Noted(id, note);
      return;
    }
    const int id = R.Pick(ids);
    R.Check(Detail->Locate("ID", id, {}), "the notes find note " + std::to_string(id));
    if (choice == 1) {
      TNote note{*master, RandomName()};
      R.Step("edit note " + std::to_string(id) + " to '" + note.Text + "'");
      Detail->Edit();
      Detail->FieldByName("NOTE")->SetAsString(note.Text);
      Detail->Post();
      Noted(id, note);
    } else {
      R.Step("delete note " + std::to_string(id));
      Detail->Delete();
      Noted(id, std::nullopt);
    }
  }

  void Noted(int id, const std::optional<TNote>& note) {
    if (note)
      NotesServer[id] = *note;
    else
      NotesServer.erase(id);
    if (!InTransaction) NotesCommitted = NotesServer;
  }

  void RandomStep() {
    const size_t choice = R.Below(100);
    if (choice < 17) Insert();
    else if (choice < 38) Edit();
    else if (choice < 44) Delete();
    else if (choice < 51) RefreshRecord();
    else if (choice < 55) Refresh();
    else if (choice < 59) Filter();
    else if (choice < 63) Locate();
    else if (choice < 66) ReadByParameter();
    else if (choice < 69) ReadByMacro();
    else if (choice < 74) CachedStep();
    else if (choice < 77) Revert();
    else if (choice < 83) Transaction();
    else if (choice < 87) Bookmark();
    else if (choice < 92) SecondSessionWrites();
    else if (choice < 94) LockedBySecondSession();
    else DetailStep();
  }

  // The link and the current record first: reading the query moves it and
  // tells the link.
  void CheckAll() {
    CheckLink();
    CheckCurrent();
    CheckDetail();
    CheckQuery();
    CheckServer();
    if (!InTransaction) CheckCommitted();
  }

  TModelRun& R;
  bool Numbers = false, Cached = false;
  std::unique_ptr<TOciAliasFile> Server;
  std::unique_ptr<TOraSession> Session, Reader;
  std::unique_ptr<TOraQuery> Query, ByParam, ByMacro, Detail;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TShownRecord> Link;
  // Fetched: what each record held when the query last read it or applied
  // its cache, which a revert or a cancel of the cache brings back.
  TTable Shown, ServerView, Committed, Fetched;
  std::set<int> Pending;  // records changed in the cache
  TNotes NotesServer, NotesCommitted;
  int NextNoteId = 1;
  std::optional<int> Current;
  bool CurrentKnown = false;
  int Rereads = 0;
  struct TMark {
    int Id;
    TBookmark Mark;
    int Rereads;
  };
  std::vector<TMark> Marks;
  bool InTransaction = false;
  struct TSavepoint {
    std::string Name;
    TTable Rows;
    TNotes Notes;
  };
  std::vector<TSavepoint> Savepoints;
  bool Filtered = false;
  int FilterFrom = 0;
  int NextId = 1;

private:
  static void Logon(TOraSession& session, const std::string& user, const std::string& password) {
    session.SetUsername(user);
    session.SetPassword(password);
    session.SetServer("fz");
    session.SetConnectPrompt(false);
    session.Connect();
  }
};

void RandomRun(TModelRun& run) {
  TDriver driver(run);
  const bool numbers = run.Chance(50), cached = run.Chance(40);
  run.Step(std::string("open with ") + (numbers ? "number objects" : "float numbers") +
           (cached ? ", cached updates" : ", direct posts"));
  driver.Start(numbers, cached);
  for (size_t i = 0; i < run.Steps(); ++i) {
    driver.RandomStep();
    driver.CheckAll();
  }
  run.Step("apply, commit and read from a second session");
  if (driver.Cached) driver.Apply();
  if (driver.InTransaction) {
    driver.Session->Commit();
    driver.Committed = driver.ServerView;
    driver.NotesCommitted = driver.NotesServer;
    driver.EndTransaction();
  }
  driver.CheckAll();
}

// The insert's LOBs after an Edit and Cancel, directly and cached.
void InsertedClobThroughCancel(TModelRun& run, bool cached) {
  TDriver driver(run);
  driver.Start(false, cached);
  run.Step("insert 7 with a body, edit the name and cancel");
  driver.Query->Append();
  driver.Query->FieldByName("ID")->SetAsInteger(7);
  driver.Query->FieldByName("BODY")->SetAsString("my long text");
  driver.Query->FieldByName("PIC")->SetAsString(std::string("\x01\x00\x02", 3));
  driver.Query->Post();
  TRow row;
  row.Body = "my long text";
  row.Pic = std::string("\x01\x00\x02", 3);
  driver.Shown[7] = row;
  driver.Posted(7, row);
  driver.Query->Edit();
  driver.Query->FieldByName("NAME")->SetAsString("x");
  driver.Query->Cancel();
  driver.CheckQuery();
  run.Step("edit the name to 'seven' and post");
  driver.Query->Edit();
  driver.Query->FieldByName("NAME")->SetAsString("seven");
  driver.Query->Post();
  row.Name = "seven";
  driver.Shown[7] = row;
  driver.Posted(7, row);
  if (cached) driver.Apply();
  driver.CheckAll();
}

// A NUMBER posted as NULL, read again with RefreshRecord, then given a value.
void NullNumberRefreshed(TModelRun& run) {
  TDriver driver(run);
  driver.Start(true, false);
  run.Step("insert 1 with a null number, refresh the record, give it a value");
  driver.Query->Append();
  driver.Query->FieldByName("ID")->SetAsInteger(1);
  driver.Query->Post();
  driver.Query->RefreshRecord();
  driver.Query->Edit();
  driver.Query->FieldByName("BIG")->SetAsString("12345678901234567890123456789012345678");
  driver.Query->Post();
  TRow row;
  row.BigNull = false;
  row.Big = "12345678901234567890123456789012345678";
  driver.Shown[1] = row;
  driver.Posted(1, row);
  driver.CheckAll();
}

// A filtered query read again in small blocks: what it shows is there at
// once, not only after a move.
void FilteredRefreshShowsItsRecords(TModelRun& run) {
  TDriver driver(run);
  driver.Start(false, false);
  run.Step("twelve records, fetched one at a time, filtered to ID >= 10, refreshed");
  for (int id = 1; id <= 12; ++id) {
    driver.Session->ExecSQL("INSERT INTO fz (id, name) VALUES (:P1, :P2)", {Variant(id), Variant("n" + std::to_string(id))});
    TRow row;
    row.Name = "n" + std::to_string(id);
    driver.ServerView[id] = row;
  }
  driver.Session->Commit();
  driver.Committed = driver.ServerView;
  driver.NextId = 13;
  driver.Query->Close();
  driver.Query->SetFetchRows(1);
  driver.Query->Open();
  driver.Shown = driver.ServerView;
  driver.Fetched = driver.Shown;
  driver.Query->SetFilter("ID >= 10");
  driver.Query->SetFiltered(true);
  driver.Filtered = true;
  driver.FilterFrom = 10;
  driver.Query->Locate("ID", 11, {});
  driver.Current = 11;
  driver.Query->Refresh();
  driver.Reread();
  run.Check(!driver.Query->IsEmpty(), "the query shows nothing after the refresh");
  driver.CheckAll();
}

// The cache cancelled after its last record was deleted and the empty
// query walked: the record stands again and is current.
void EveryRecordDeletedThenCancelled(TModelRun& run) {
  TDriver driver(run);
  driver.Start(true, true);
  run.Step("insert 1 and apply, delete it, walk the empty query, cancel the cache");
  driver.Query->Append();
  driver.Query->FieldByName("ID")->SetAsInteger(1);
  driver.Query->Post();
  driver.Shown[1] = TRow();
  driver.Posted(1, TRow());
  driver.Apply();
  driver.Query->Delete();
  driver.Shown.erase(1);
  driver.Posted(1, std::nullopt);
  driver.CheckQuery();
  driver.Query->CancelUpdates();
  driver.Shown = driver.Fetched;
  driver.Pending.clear();
  driver.Current = 1;
  driver.CurrentKnown = true;
  driver.CheckAll();
}

}  // namespace

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "oraquery_model";
  target.Modules = {DataAccessModule(), DAComponentsModule(), OracleClientModule(), OracleComponentsModule()};
  target.Steps = 60;
  target.Run = RandomRun;
  target.Scenarios = {
      {"an inserted CLOB through Edit and Cancel", [](TModelRun& run) { InsertedClobThroughCancel(run, false); }},
      {"an inserted CLOB through Edit and Cancel, cached", [](TModelRun& run) { InsertedClobThroughCancel(run, true); }},
      {"a null number refreshed, then given a value", NullNumberRefreshed},
      {"a filtered query refreshed shows its records", FilteredRefreshShowsItsRecords},
      {"every record deleted, then the cache cancelled", EveryRecordDeletedThenCancelled},
  };
  return ModelFuzzMain(argc, argv, target);
}
