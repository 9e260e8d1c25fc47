// Random runs of a user's work with an Oracle query over the embedded
// database, checked after every step against a plain model: which records
// the query shows with which values, what its own session reads on the
// server, and what a second session reads after a commit.
//
// A run opens a query over one table (a Cyrillic name at its column limit,
// a 38-digit number, a date, a CLOB), with number objects or plain floats,
// posting directly or through cached updates, and then inserts, edits,
// deletes, cancels, refreshes, filters, locates, reads through a parameter,
// and commits, rolls back or goes back to a savepoint.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataaccess/components/daconnection.h"
#include "dataaccess/store/data.h"
#include "oracle/client/ociclient.h"
#include "oracle/client/oraerror.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "oracle/tests/ocialiasfile.h"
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

class TDriver {
public:
  explicit TDriver(TModelRun& run) : R(run) {}
  ~TDriver() {
    Query.reset();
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
    Query->SetFetchRows(static_cast<int>(R.Between(1, 8)));
    Query->Open();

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
  void CheckQuery() {
    R.Check(Query->State() == dsBrowse, "the query is not browsing after the step");
    TTable shown;
    Query->First();
    while (!Query->Eof()) {
      const int id = Query->FieldByName("ID")->AsInteger();
      R.Check(shown.count(id) == 0, "record " + std::to_string(id) + " shows twice");
      shown.emplace(id, ReadRow(*Query));
      Query->Next();
    }
    CompareTables("the query", Visible(Shown), shown);
    R.CheckEqual("the record count", static_cast<long long>(Visible(Shown).size()), Query->RecordCount());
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
    return it->first;
  }

  // A change that reached the server: the model's server view follows, and
  // without a transaction it is committed at once.
  void Posted(int id, const std::optional<TRow>& row) {
    if (Cached) return;
    if (row)
      ServerView[id] = *row;
    else
      ServerView.erase(id);
    if (!InTransaction) Committed = ServerView;
  }

  void Insert() {
    const int id = NextId++;
    R.Step("insert " + std::to_string(id));
    if (R.Chance(50))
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
      return;
    }
    Query->Post();
    Shown[id] = row;
    Posted(id, row);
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
  }

  // A step that rereads from the server needs the cache empty: pending
  // changes are applied first.
  void ApplyPending() {
    if (!Cached || !Query->UpdatesPending()) return;
    R.Note("pending updates applied");
    Apply();
  }

  void Apply() {
    Query->ApplyUpdates();
    Query->CommitUpdates();
    ServerView = Shown;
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
  }

  void Refresh() {
    R.Step("refresh");
    ApplyPending();
    Query->Refresh();
    Shown = ServerView;
  }

  void Filter() {
    if (Filtered && R.Chance(50)) {
      R.Step("filter off");
      Query->SetFiltered(false);
      Filtered = false;
      return;
    }
    FilterFrom = static_cast<int>(R.Between(1, NextId));
    R.Step("filter ID >= " + std::to_string(FilterFrom));
    Query->SetFilter("ID >= " + std::to_string(FilterFrom));
    Query->SetFiltered(true);
    Filtered = true;
  }

  void Locate() {
    const int id = static_cast<int>(R.Between(1, NextId));
    R.Step("locate " + std::to_string(id));
    const TTable shown = Visible(Shown);
    const bool found = Query->Locate("ID", id, {});
    R.Check(found == (shown.count(id) == 1), "Locate of " + std::to_string(id) + " answers " +
                                                 (found ? "found" : "not found"));
    if (found) {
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
      Shown = ServerView;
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
      Savepoints.emplace_back(name, ServerView);
    } else if (choice < 5 && !Savepoints.empty()) {
      const size_t at = R.Below(Savepoints.size());
      R.Step("rollback to savepoint " + Savepoints[at].first);
      ApplyPending();
      Session->RollbackToSavepoint(Savepoints[at].first);
      ServerView = Savepoints[at].second;
      Savepoints.resize(at + 1);
      Resync();
    } else if (choice < 8) {
      R.Step("commit");
      ApplyPending();
      Session->Commit();
      Committed = ServerView;
      EndTransaction();
      CheckCommitted();
    } else {
      R.Step("rollback");
      ApplyPending();
      Session->Rollback();
      ServerView = Committed;
      EndTransaction();
      Resync();
    }
  }

  void EndTransaction() {
    InTransaction = false;
    Savepoints.clear();
  }

  // After the server went back, the query reads again what is there.
  void Resync() {
    Query->Refresh();
    Shown = ServerView;
  }

  void RandomStep() {
    const size_t choice = R.Below(100);
    if (choice < 22) Insert();
    else if (choice < 50) Edit();
    else if (choice < 57) Delete();
    else if (choice < 65) RefreshRecord();
    else if (choice < 69) Refresh();
    else if (choice < 74) Filter();
    else if (choice < 80) Locate();
    else if (choice < 84) ReadByParameter();
    else if (choice < 90) CachedStep();
    else Transaction();
  }

  void CheckAll() {
    CheckQuery();
    CheckServer();
    if (!InTransaction) CheckCommitted();
  }

  TModelRun& R;
  bool Numbers = false, Cached = false;
  std::unique_ptr<TOciAliasFile> Server;
  std::unique_ptr<TOraSession> Session, Reader;
  std::unique_ptr<TOraQuery> Query, ByParam;
  TTable Shown, ServerView, Committed;
  bool InTransaction = false;
  std::vector<std::pair<std::string, TTable>> Savepoints;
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
  };
  return ModelFuzzMain(argc, argv, target);
}
