// Benchmark, run by hand: 1,000,000 records of (integer, 30-character
// string, float, date) loaded into a record list, scanned through the
// memory dataset and searched for 1,000 keys with Locate, beside an
// in-memory SQLite table (a user's other choice for such a table) and a
// std::vector of structs (the floor) doing the same work in the same run.
// Each side runs in a child process of its own, so that each peak memory is
// its own; the sides' children take turns round by round (vector, SQLite,
// store, vector, ...), and the medians over the rounds count, in processor
// time. The scan reads every value; texts are read where they lie (the
// floor's characters in the row, SQLite's sqlite3_column_text) except
// through AsString, which gives a string of its own; the store's
// allocation-free scan reads the text with GetData into a buffer.
// The sides' children run seconds apart, and the floor's scan, bound by
// memory, moves with the machine's load; so the store's child also runs
// its GetData scan and the floor's scan in turns, after its peak memory
// was taken, and that ratio sees one load.
// With TARNEL_BENCH_PROFILE=N[,part] in the environment it loads the store
// and runs only one of its scans N times, printing each pass's time: a
// steady load for a profiler. The part is "asstring" (the default),
// "getdata", "navigate", or one read alone on top of the moving:
// "integer", "text", "float" or "date".
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "dataaccess/store/data.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "platform/db/field.h"
#include "platform/rtl/datetime.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"

#include <psapi.h>

using namespace tarnel::dataaccess;

namespace {

constexpr int kRecords = 1000000;
constexpr int kLocates = 1000;
// Set by the argument "scan": the locates are left out.
bool gScanOnly = false;
// Every pass's result lands here, so that the compiler keeps every pass.
volatile int64_t gSink = 0;
constexpr int kNameLength = 30;

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS pmc{};
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PagefileUsage;
}

// Under Wine the process's peak counters report current use, so the peak
// is sampled: a thread reads the private bytes every millisecond while the
// side runs.
class TPeakSampler {
public:
  TPeakSampler() : FThread([this] {
      while (!FStop.load()) {
        Sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }) {}
  ~TPeakSampler() { Stop(); }
  size_t Stop() {
    if (FThread.joinable()) {
      FStop = true;
      FThread.join();
    }
    Sample();
    return FPeak;
  }

private:
  void Sample() { FPeak = std::max(FPeak.load(), PrivateBytes()); }
  std::atomic<bool> FStop{false};
  std::atomic<size_t> FPeak{0};
  std::thread FThread;
};

// Rounds of the three children; each child times each part once. The
// scan alone is short enough for more rounds, which steady its quartiles.
constexpr int kRounds = 5;
constexpr int kScanRounds = 9;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The value a quarter (q = 1) or three quarters (q = 3) of the way up.
double Quartile(std::vector<double> v, int q) {
  std::sort(v.begin(), v.end());
  return v[v.size() * static_cast<size_t>(q) / 4];
}

// A timing of a part (processor time, since other builds share the machine
// and a side's processor time does not grow with their load): its processor
// time a pass, averaged over passes run
// until they add up to a second or more (processor time comes in 10 ms
// steps under Wine, so a pass of 10 ms is then known within 1%), and its
// fastest pass by the performance counter (the pass least disturbed by
// other work on the machine).
struct TTiming {
  double cpu = 0, wall = 0;
};

constexpr double kTimedSeconds = 1.0;
constexpr int kMinPasses = 5;

template <class F>
TTiming Timed(F&& f, int minPasses = kMinPasses) {
  TTiming t;
  t.wall = 1e9;
  const double start = ThreadSeconds();
  int passes = 0;
  while (passes < minPasses || ThreadSeconds() - start < kTimedSeconds) {
    const double w0 = WallSeconds();
    f(passes == 0);
    t.wall = std::min(t.wall, WallSeconds() - w0);
    ++passes;
  }
  t.cpu = (ThreadSeconds() - start) / passes;
  return t;
}

std::string NameOf(int i) {
  char text[kNameLength + 1];
  std::snprintf(text, sizeof text, "customer %021d", i);
  return text;
}

const TDateTime kFirstDay = EncodeDate(2000, 1, 1);

std::vector<int> Keys() {
  std::mt19937 random(12345);
  std::vector<int> keys(kLocates);
  for (int& k : keys) k = static_cast<int>(random() % kRecords) + 1;
  return keys;
}

// The floor's rows: the same values in a std::vector of structs.
struct TRow {
  int32_t id;
  char name[kNameLength + 1];
  double amount;
  TDateTime day;
};

std::vector<TRow> FloorRows() {
  std::vector<TRow> rows;
  for (int i = 1; i <= kRecords; ++i) {
    TRow row;
    row.id = i;
    const std::string name = NameOf(i);
    std::memcpy(row.name, name.c_str(), name.size() + 1);
    row.amount = i * 0.5;
    row.day = kFirstDay + i % 10000;
    rows.push_back(row);
  }
  return rows;
}

// The floor's scan: every value read where the row keeps it.
int64_t FloorScan(const std::vector<TRow>& rows) {
  int64_t check = 0;
  double sum = 0;
  for (const TRow& row : rows) {
    check += row.id + static_cast<int64_t>(std::strlen(row.name));
    sum += row.amount + row.day;
  }
  return check + static_cast<int64_t>(sum);
}

// Processor time of `pass` in turns with `other`: each side runs passes
// for a twentieth of a second or more a turn, turn after turn, so that
// whatever the machine's load does in the meantime falls on both alike.
// The load changes within a second (other builds' steps start and end),
// so turns of a quarter of a second let one side catch a calm spell the
// other missed; short turns share it out. Processor time
// comes in 10 ms steps under Wine: each turn's reading is off by less than
// a step either way, and over the turns these errors cancel out. The time
// a pass of each.
constexpr int kTurns = 40;
constexpr double kTurnSeconds = 0.05;

template <class A, class B>
std::pair<double, double> InTurns(A&& pass, B&& other) {
  double seconds[2] = {0, 0};
  int passes[2] = {0, 0};
  for (int turn = 0; turn < kTurns; ++turn)
    for (int side : {0, 1}) {
      const double start = ThreadSeconds();
      do {
        if (side == 0)
          pass();
        else
          other();
        ++passes[side];
      } while (ThreadSeconds() - start < kTurnSeconds);
      seconds[side] += ThreadSeconds() - start;
    }
  return {seconds[0] / passes[0], seconds[1] / passes[1]};
}

struct TResult {
  double load = 0;
  TTiming scan, scanInPlace, locate;
  TTiming navigate, text;  // the store's profile: moving alone, moving and reading the text alone
  // The store's GetData scan and the floor's scan in turns in one process.
  double turnsStore = 0, turnsFloor = 0;
  size_t peak = 0;
  int64_t check = 0;
};

// --- The record list and the memory dataset ----------------------------------------

// Describes the four columns and fills the list when it opens, as a back
// end's record set fetches rows.
class TBenchLoader : public TMemData {
public:
  ~TBenchLoader() override { Close(); }
  void InternalInitFields() override {
    struct Column {
      const char* name;
      uint16_t type, size, length;
    } columns[] = {{"ID", dtInt32, 4, 0}, {"NAME", dtString, kNameLength + 1, kNameLength},
                   {"AMOUNT", dtFloat, 8, 0}, {"DAY", dtDate, 8, 0}};
    uint16_t no = 0;
    for (const Column& c : columns) {
      auto* d = new TFieldDesc;
      d->Name = d->ActualName = c.name;
      d->DataType = c.type;
      d->Size = c.size;
      d->Length = c.length;
      d->FieldNo = ++no;
      Fields().Add(d);
    }
  }
  void InternalOpen() override {
    InitFields();
    void* buf = AllocRecBuf();
    for (int i = 1; i <= kRecords; ++i) {
      InitRecord(buf);
      const std::string name = NameOf(i);
      const double amount = i * 0.5;
      const int32_t day = DateTimeToTimeStamp(kFirstDay + i % 10000).Date;
      PutField(1, buf, &i);
      PutField(2, buf, name.c_str());
      PutField(3, buf, &amount);
      PutField(4, buf, &day);
      PItemHeader item = AppendItem();
      BlockMan().PutRecord(item, buf);
      ++FRecordCount;
    }
    FreeRecBuf(buf);
  }
};

class TBenchDataSet : public TMemDataSet {
public:
  TBenchDataSet() : TMemDataSet(nullptr) { SetData(new TBenchLoader); }
  ~TBenchDataSet() override { Close(); }
};

TResult RunStore() {
  TResult r;
  TPeakSampler sampler;
  TBenchDataSet ds;
  const double start = ThreadSeconds();
  ds.Open();
  r.load = ThreadSeconds() - start;

  TField* id = ds.FieldByName("ID");
  TField* name = ds.FieldByName("NAME");
  TField* amount = ds.FieldByName("AMOUNT");
  TField* day = ds.FieldByName("DAY");
  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE")) {
    const std::string setting = profile;
    const size_t comma = setting.find(',');
    const std::string part = comma == std::string::npos ? "asstring" : setting.substr(comma + 1);
    char text[kNameLength + 1];
    // Decided once: a comparison of texts on every record would show in
    // the profile as the store's cost.
    const bool navigateOnly = part == "navigate", getData = part == "getdata";
    const char* const oneParts[] = {"integer", "text", "float", "date"};
    int onePart = -1;
    for (int i = 0; i < 4; ++i)
      if (part == oneParts[i]) onePart = i;
    for (int pass = std::atoi(profile); pass > 0; --pass) {
      const double w0 = WallSeconds();
      int64_t check = 0;
      double sum = 0;
      for (ds.First(); !ds.Eof(); ds.Next()) {
        if (navigateOnly) {
          ++check;
          continue;
        }
        if (onePart >= 0) {
          // One value alone on top of the moving: what each read costs.
          switch (onePart) {
            case 0: check += id->AsInteger(); break;
            case 1: check += name->GetData(text) ? 1 : 0; break;
            case 2: sum += amount->AsFloat(); break;
            default: sum += day->AsDateTime(); break;
          }
          continue;
        }
        check += id->AsInteger();
        if (getData)
          check += name->GetData(text) ? static_cast<int64_t>(std::strlen(text)) : 0;
        else
          check += static_cast<int64_t>(name->AsString().size());
        sum += amount->AsFloat() + day->AsDateTime();
      }
      gSink = check + static_cast<int64_t>(sum);
      std::printf("%s %.4f s\n", part.c_str(), WallSeconds() - w0);
    }
    r.peak = sampler.Stop();
    return r;
  }
  int64_t scanCheck = 0;
  r.scan = Timed([&](bool first) {
    int64_t check = 0;
    double sum = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      check += id->AsInteger() + static_cast<int64_t>(name->AsString().size());
      sum += amount->AsFloat() + day->AsDateTime();
    }
    gSink = check + static_cast<int64_t>(sum);
    if (first) scanCheck = check + static_cast<int64_t>(sum);
  });
  r.check += scanCheck;
  auto inPlaceScan = [&] {
    int64_t check = 0;
    double sum = 0;
    char text[kNameLength + 1];
    for (ds.First(); !ds.Eof(); ds.Next()) {
      check += id->AsInteger();
      if (name->GetData(text)) check += static_cast<int64_t>(std::strlen(text));
      sum += amount->AsFloat() + day->AsDateTime();
    }
    return check + static_cast<int64_t>(sum);
  };
  int64_t inPlaceCheck = 0;
  r.scanInPlace = Timed([&](bool first) {
    gSink = inPlaceScan();
    if (first) inPlaceCheck = gSink;
  });
  if (!gScanOnly) r.locate = Timed([&](bool first) {
    for (int key : Keys())
      if (ds.Locate("ID", key, {}) && first) r.check += id->AsInteger();
  }, 1);
  // Both scans read the same values.
  if (inPlaceCheck != scanCheck) r.check = -1;
  int64_t rows = 0;
  r.navigate = Timed([&](bool) {
    for (ds.First(); !ds.Eof(); ds.Next()) ++rows;
    gSink = rows;
  });
  r.text = Timed([&](bool) {
    char text[kNameLength + 1];
    for (ds.First(); !ds.Eof(); ds.Next()) rows += name->GetData(text);
    gSink = rows;
  });
  r.peak = sampler.Stop();
  // The floor's rows join only now, after the store's peak was taken.
  const std::vector<TRow> floorRows = FloorRows();
  std::tie(r.turnsStore, r.turnsFloor) =
      InTurns([&] { gSink = inPlaceScan(); }, [&] { gSink = FloorScan(floorRows); });
  return r;
}

// --- The baselines ----------------------------------------------------------------

void Check(int rc, sqlite3* db, int expected = SQLITE_OK) {
  if (rc != expected) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

// One in-memory table with the same four columns; the date is kept as the
// date-time number a dataset field gives.
TResult RunSqlite() {
  TResult r;
  TPeakSampler sampler;
  sqlite3* db = nullptr;
  Check(sqlite3_open(":memory:", &db), db);
  const double start = ThreadSeconds();
  Check(sqlite3_exec(db, "CREATE TABLE T(ID INTEGER, NAME TEXT, AMOUNT REAL, DAY REAL)", nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?1, ?2, ?3, ?4)", -1, &insert, nullptr), db);
  for (int i = 1; i <= kRecords; ++i) {
    const std::string name = NameOf(i);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_text(insert, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, i * 0.5);
    sqlite3_bind_double(insert, 4, kFirstDay + i % 10000);
    Check(sqlite3_step(insert), db, SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  r.load = ThreadSeconds() - start;

  sqlite3_stmt* scan = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT ID, NAME, AMOUNT, DAY FROM T", -1, &scan, nullptr), db);
  r.scan = Timed([&](bool first) {
    int64_t check = 0;
    double sum = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      // The text where SQLite keeps it: its pointer and its length.
      const unsigned char* text = sqlite3_column_text(scan, 1);
      check += sqlite3_column_int(scan, 0) + (text ? sqlite3_column_bytes(scan, 1) : 0);
      sum += sqlite3_column_double(scan, 2) + sqlite3_column_double(scan, 3);
    }
    sqlite3_reset(scan);
    gSink = check + static_cast<int64_t>(sum);
    if (first) r.check += check + static_cast<int64_t>(sum);
  });
  r.scanInPlace = r.scan;
  sqlite3_finalize(scan);

  sqlite3_stmt* locate = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT ID FROM T WHERE ID = ?1 LIMIT 1", -1, &locate, nullptr), db);
  if (!gScanOnly) r.locate = Timed([&](bool first) {
    for (int key : Keys()) {
      sqlite3_bind_int(locate, 1, key);
      if (sqlite3_step(locate) == SQLITE_ROW && first) r.check += sqlite3_column_int(locate, 0);
      sqlite3_reset(locate);
    }
  }, 1);
  sqlite3_finalize(locate);
  r.peak = sampler.Stop();
  sqlite3_close(db);
  return r;
}

// --- The baseline -----------------------------------------------------------------


TResult RunVector() {
  TResult r;
  TPeakSampler sampler;
  const double start = ThreadSeconds();
  const std::vector<TRow> rows = FloorRows();
  r.load = ThreadSeconds() - start;

  r.scan = Timed([&](bool first) {
    gSink = FloorScan(rows);
    if (first) r.check += gSink;
  });
  r.scanInPlace = r.scan;
  if (!gScanOnly) r.locate = Timed([&](bool first) {
    for (int key : Keys()) {
      for (const TRow& row : rows)
        if (row.id == key) {
          if (first) r.check += row.id;
          break;
        }
    }
  }, 1);
  r.peak = sampler.Stop();
  return r;
}

// --- Driver -----------------------------------------------------------------------

// Runs this program again with `mode` and reads the child's result line.
bool RunChild(const char* mode, TResult& r) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" " + Utf8ToWide(mode);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readPipe, writePipe;
  if (!CreatePipe(&readPipe, &writePipe, &sa, 0)) return false;
  SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writePipe;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(readPipe);
    CloseHandle(writePipe);
    return false;
  }
  CloseHandle(writePipe);
  std::string output;
  char chunk[256];
  DWORD n;
  while (ReadFile(readPipe, chunk, sizeof chunk, &n, nullptr) && n > 0) output.append(chunk, n);
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(readPipe);
  unsigned long long peak = 0;
  long long check = 0;
  TTiming* parts[] = {&r.scan, &r.scanInPlace, &r.locate, &r.navigate, &r.text};
  const char* at = output.c_str();
  int used = 0;
  if (std::sscanf(at, "%lf%n", &r.load, &used) != 1) return false;
  at += used;
  for (TTiming* part : parts) {
    if (std::sscanf(at, "%lf %lf%n", &part->cpu, &part->wall, &used) != 2) return false;
    at += used;
  }
  if (std::sscanf(at, "%llu %lld %lf %lf", &peak, &check, &r.turnsStore, &r.turnsFloor) != 4) return false;
  r.peak = static_cast<size_t>(peak);
  r.check = check;
  return true;
}

void PrintChild(const TResult& r, size_t base) {
  std::printf("%.4f", r.load);
  for (const TTiming* part : {&r.scan, &r.scanInPlace, &r.locate, &r.navigate, &r.text})
    std::printf(" %.6f %.6f", part->cpu, part->wall);
  std::printf(" %llu %lld %.6f %.6f\n", static_cast<unsigned long long>(r.peak > base ? r.peak - base : 0),
              static_cast<long long>(r.check), r.turnsStore, r.turnsFloor);
}

} // namespace

int main(int argc, char** argv) {
  Startup({DataAccessModule()});
  const size_t base = PrivateBytes();
  int status = 0;
  const std::string mode = argc > 1 ? argv[1] : "";
  // "scan": the load and the scans alone, without the (long) locates.
  gScanOnly = mode == "scan" || (argc > 2 && std::string(argv[2]) == "scan");
  if (std::getenv("TARNEL_BENCH_PROFILE")) {
    RunStore();
  } else if (mode == "store") {
    PrintChild(RunStore(), base);
  } else if (mode == "sqlite") {
    PrintChild(RunSqlite(), base);
  } else if (mode == "vector") {
    PrintChild(RunVector(), base);
  } else {
    // Rounds of vector, SQLite and store children in turns; per side and
    // part, the median over the rounds.
    const std::string loadBefore = LoadAverage();
    std::vector<TResult> rounds[3];
    const char* const modes[3] = {"store", "sqlite", "vector"};
    const int roundCount = gScanOnly ? kScanRounds : kRounds;
    for (int round = 0; round < roundCount && status == 0; ++round)
      for (int side : {2, 1, 0}) {
        TResult r;
        const std::string child = std::string(modes[side]) + (gScanOnly ? " scan" : "");
        if (!RunChild(child.c_str(), r)) {
          std::fprintf(stderr, "a benchmark child failed\n");
          status = 1;
          break;
        }
        rounds[side].push_back(r);
      }
    if (status == 0) {
      TResult med[3];
      for (int side = 0; side < 3; ++side) {
        auto median = [&](auto get) {
          std::vector<double> v;
          for (const TResult& r : rounds[side]) v.push_back(get(r));
          return Median(v);
        };
        auto timing = [&](TTiming TResult::*part) {
          return TTiming{median([&](const TResult& r) { return (r.*part).cpu; }),
                         median([&](const TResult& r) { return (r.*part).wall; })};
        };
        TResult& m = med[side];
        m.load = median([](const TResult& r) { return r.load; });
        m.scan = timing(&TResult::scan);
        m.scanInPlace = timing(&TResult::scanInPlace);
        m.locate = timing(&TResult::locate);
        m.navigate = timing(&TResult::navigate);
        m.text = timing(&TResult::text);
        m.peak = static_cast<size_t>(median([](const TResult& r) { return static_cast<double>(r.peak); }));
        m.check = rounds[side][0].check;
        for (const TResult& r : rounds[side])
          if (r.check != rounds[2][0].check) status = 1;
      }
      const TResult& store = med[0];
      const TResult& lite = med[1];
      const TResult& vec = med[2];
      std::printf("%d records of (integer, %d-character string, float, date); %d locates; medians of %d rounds,\n"
                  "sides interleaved round by round; load average %s before, %s after\n",
                  kRecords, kNameLength, gScanOnly ? 0 : kLocates, roundCount, loadBefore.c_str(),
                  LoadAverage().c_str());
      std::printf("%-34s %12s %12s %12s %10s %10s\n", "", "memory list", "SQLite", "vector", "/SQLite",
                  "/vector");
      auto line = [](const char* what, double a, double b, double c) {
        std::printf("%-34s %12.4f %12.4f %12.4f %10.2f %10.2f\n", what, a, b, c, b > 0 ? a / b : 0.0,
                    c > 0 ? a / c : 0.0);
      };
      line("load, processor time (s)", store.load, lite.load, vec.load);
      std::printf("a pass, processor time averaged over passes of 1 s or more:\n");
      line("  scan, text through AsString (s)", store.scan.cpu, lite.scan.cpu, vec.scan.cpu);
      line("  scan, text through GetData (s)", store.scanInPlace.cpu, lite.scan.cpu, vec.scan.cpu);
      if (!gScanOnly) line("  1,000 locates (s)", store.locate.cpu, lite.locate.cpu, vec.locate.cpu);
      std::printf("the fastest pass by the performance counter (wall time):\n");
      line("  scan, text through AsString (s)", store.scan.wall, lite.scan.wall, vec.scan.wall);
      line("  scan, text through GetData (s)", store.scanInPlace.wall, lite.scan.wall, vec.scan.wall);
      line("peak private memory (MB)", store.peak / 1048576.0, lite.peak / 1048576.0, vec.peak / 1048576.0);
      std::printf("profile of the store's scan (processor time; fastest wall pass): First/Next/Eof alone %.4f s "
                  "(%.4f s);\n  with the text through GetData %.4f s (%.4f s)\n",
                  store.navigate.cpu, store.navigate.wall, store.text.cpu, store.text.wall);
      std::vector<double> ratios, storeTurns, floorTurns;
      for (const TResult& r : rounds[0]) {
        ratios.push_back(r.turnsFloor > 0 ? r.turnsStore / r.turnsFloor : 0.0);
        storeTurns.push_back(r.turnsStore);
        floorTurns.push_back(r.turnsFloor);
      }
      std::printf("the scan through GetData and the vector's scan in turns in one process (%d turns of %.2f s or "
                  "more a side;\n  processor time a pass, medians): %.4f s against %.4f s, %.2fx (median of the "
                  "rounds' ratios; quartiles %.2fx and %.2fx, range %.2fx to %.2fx)\n",
                  kTurns, kTurnSeconds, Median(storeTurns), Median(floorTurns), Median(ratios), Quartile(ratios, 1),
                  Quartile(ratios, 3), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
      if (status != 0)
        std::printf("results differ: %lld, %lld against %lld\n", static_cast<long long>(store.check),
                    static_cast<long long>(lite.check), static_cast<long long>(vec.check));
    }
  }
  Shutdown();
  return status;
}
