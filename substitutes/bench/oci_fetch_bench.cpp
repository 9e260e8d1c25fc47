// Fetching 100,000 rows through the OCI library's array fetch beside a
// plain sqlite3_step loop over the same file, with SQLite's default page
// cache, with a 64 MB one that holds the whole file (as the library's
// does), and with that cache on a connection opened without SQLite's mutex
// (SQLITE_OPEN_NOMUTEX, as the library opens its own), in the same run, in
// turns round by round, each side first in its turn:
//   oci_fetch_bench.exe [rows-per-fetch]
// Prints the medians of the wall times and their ratios, the spread of the
// rounds' ratios, and the machine's load. No processor times: the thread
// clock under Wine moves in steps as long as a whole round, so they said
// nothing of a 20 ms fetch. Run it pinned to one core (taskset -c N) for
// steady figures.
// With TARNEL_BENCH_PROFILE=N in the environment it runs N turns of the OCI
// side and the NOMUTEX one alone, printing both times of each turn, then
// their medians and the median of the turns' ratios: a steady load for a
// profiler, which tells the sides apart by module (oci.dll, this program).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "benchserver.h"
#include "platform/oci/ociapi.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 61;

// The value a quarter (`q` = 1) or three quarters (3) of the way up.
double Quartile(std::vector<double> values, int q) {
  std::sort(values.begin(), values.end());
  return values[values.size() * q / 4];
}

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += static_cast<char>(c);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  ub4 block = argc > 1 ? static_cast<ub4>(std::atoi(argv[1])) : 500;
  if (block < 1) block = 1;
  std::wstring folder = MakeBenchFolder(L"ocibench");
  BenchOci oci(LoadBenchOci());
  BenchSession session(oci, "bench");
  OCIError* err = session.err;
  OCISvcCtx* svc = session.svc;
  auto check = [&](sword rc, const char* what) { session.Check(rc, what); };
  auto run = [&](const char* sql, ub4 iters) { return session.Prepare(sql); };

  // 100,000 rows, inserted as arrays of 1,000.
  OCIStmt* create = run("CREATE TABLE rows_ (id NUMBER(9), name VARCHAR2(30), amount NUMBER(10,2), day DATE)", 1);
  check(oci.StmtExecute(svc, create, err, 1, 0, nullptr, nullptr, OCI_DEFAULT), "create");
  OCIStmt* insert = run("INSERT INTO rows_ VALUES (:1, :2, :3, TO_DATE('2024-01-01', 'YYYY-MM-DD') + MOD(:4, 365))", 1);
  std::vector<int32_t> ids(1000);
  std::vector<char> names(1000 * 31);
  std::vector<double> amounts(1000);
  OCIBind* b = nullptr;
  oci.BindByPos(insert, &b, err, 1, ids.data(), 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByPos(insert, &b, err, 2, names.data(), 31, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByPos(insert, &b, err, 3, amounts.data(), 8, SQLT_FLT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByPos(insert, &b, err, 4, ids.data(), 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  auto loadStart = std::chrono::steady_clock::now();
  for (int batch = 0; batch < kRows / 1000; ++batch) {
    for (int i = 0; i < 1000; ++i) {
      int id = batch * 1000 + i;
      ids[i] = id;
      std::snprintf(&names[i * 31], 31, "row number %d", id);
      amounts[i] = id * 1.25;
    }
    check(oci.StmtExecute(svc, insert, err, 1000, 0, nullptr, nullptr, OCI_DEFAULT), "insert");
  }
  check(oci.TransCommit(svc, err, 0), "commit");
  std::printf("loaded %d rows in %.2f s\n", kRows, Seconds(loadStart));

  // The OCI array fetch and the sqlite3_step loop, in turns, several times.
  auto ociFetch = [&](long long& sum, int& rows) {
    std::vector<int32_t> fid(block);
    std::vector<char> fname(block * 31);
    std::vector<double> famount(block);
    std::vector<ub1> fday(block * 7);
    std::vector<sb2> ind(block * 4);
    // The statement is prepared inside the clock, as SQLite's is.
    auto start = std::chrono::steady_clock::now();
    OCIStmt* query = run("SELECT id, name, amount, day FROM rows_", 0);
    check(oci.StmtExecute(svc, query, err, 0, 0, nullptr, nullptr, OCI_DEFAULT), "query");
    OCIDefine* d = nullptr;
    oci.DefineByPos(query, &d, err, 1, fid.data(), 4, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
    d = nullptr;
    oci.DefineByPos(query, &d, err, 2, fname.data(), 31, SQLT_STR, &ind[block], nullptr, nullptr, OCI_DEFAULT);
    d = nullptr;
    oci.DefineByPos(query, &d, err, 3, famount.data(), 8, SQLT_FLT, &ind[2 * block], nullptr, nullptr, OCI_DEFAULT);
    d = nullptr;
    oci.DefineByPos(query, &d, err, 4, fday.data(), 7, SQLT_DAT, &ind[3 * block], nullptr, nullptr, OCI_DEFAULT);
    sum = 0;
    rows = 0;
    while (true) {
      sword rc = oci.StmtFetch(query, err, block, OCI_FETCH_NEXT, OCI_DEFAULT);
      check(rc, "fetch");
      int got = rc == OCI_NO_DATA ? (kRows - rows) % static_cast<int>(block) : static_cast<int>(block);
      if (rc == OCI_NO_DATA && rows + got != kRows) got = kRows - rows;
      for (int i = 0; i < got; ++i) sum += fid[i] + fday[i * 7 + 3];
      rows += got;
      if (rc == OCI_NO_DATA) break;
    }
    // Freed inside the clock, as SQLite's statement is finalized inside it.
    oci.HandleFree(query, OCI_HTYPE_STMT);
    return Seconds(start);
  };

  // The same rows with sqlite3_step on the same file.
  sqlite3* db = nullptr;
  sqlite3* bigCacheDb = nullptr;
  std::string path = Narrow(folder) + "\\bench.db";
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_open_v2(path.c_str(), &bigCacheDb, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(bigCacheDb, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
  sqlite3* lean = nullptr;
  sqlite3_open_v2(path.c_str(), &lean, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(lean, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
  auto sqliteStep = [&](sqlite3* db, long long& sum, int& rows) {
    auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, name, amount, day FROM \"SYSTEM.ROWS_\"", -1, &raw, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    sum = 0;
    rows = 0;
    char name[31];
    char day[20];
    // The same work per row as the defines: each value copied to a buffer.
    while (sqlite3_step(raw) == SQLITE_ROW) {
      int32_t id = sqlite3_column_int(raw, 0);
      int n = sqlite3_column_bytes(raw, 1);
      std::memcpy(name, sqlite3_column_text(raw, 1), n < 30 ? n : 30);
      name[n < 30 ? n : 30] = 0;
      double amount = sqlite3_column_double(raw, 2);
      n = sqlite3_column_bytes(raw, 3);
      std::memcpy(day, sqlite3_column_text(raw, 3), n < 19 ? n : 19);
      day[n < 19 ? n : 19] = 0;
      sum += id + (day[8] - '0') * 10 + (day[9] - '0') + static_cast<long long>(amount * 0);
      ++rows;
    }
    sqlite3_finalize(raw);
    return Seconds(start);
  };

  int rounds = kRounds;
  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE")) {
    std::vector<double> ociTurns, leanTurns, turnRatios;
    for (int i = std::atoi(profile); i > 0; --i) {
      long long sum = 0;
      int rows = 0;
      ociTurns.push_back(ociFetch(sum, rows));
      leanTurns.push_back(sqliteStep(lean, sum, rows));
      turnRatios.push_back(ociTurns.back() / leanTurns.back());
      std::printf("%.4f %.4f\n", ociTurns.back(), leanTurns.back());
    }
    if (!ociTurns.empty())
      std::printf("medians of %zu turns: OCI %.4f s, NOMUTEX %.4f s, ratio %.3f (quartiles %.3f-%.3f); load %s\n",
                  ociTurns.size(), Median(ociTurns), Median(leanTurns), Median(turnRatios), Quartile(turnRatios, 1),
                  Quartile(turnRatios, 3), LoadAverage().c_str());
    rounds = 0;
  }

  std::vector<double> ociTimes, rawTimes, bigTimes, leanTimes, ratios, bigRatios, leanRatios;
  bool differ = false;
  for (int round = 0; round < rounds; ++round) {
    long long ociSum = 0, rawSum = 0, bigSum = 0, leanSum = 0;
    int ociRows = 0, rawRows = 0, bigRows = 0, leanRows = 0;
    double o = 0, r = 0, b = 0, l = 0;
    // Each side goes first in turn: none always follows the same one.
    for (int turn = 0; turn < 4; ++turn) {
      switch ((round + turn) % 4) {
        case 0: o = ociFetch(ociSum, ociRows); break;
        case 1: r = sqliteStep(db, rawSum, rawRows); break;
        case 2: b = sqliteStep(bigCacheDb, bigSum, bigRows); break;
        default: l = sqliteStep(lean, leanSum, leanRows); break;
      }
    }
    leanTimes.push_back(l);
    leanRatios.push_back(o / l);
    ociTimes.push_back(o);
    rawTimes.push_back(r);
    bigTimes.push_back(b);
    ratios.push_back(o / r);
    bigRatios.push_back(o / b);
    differ |= ociSum != rawSum || ociSum != bigSum || ociSum != leanSum || ociRows != kRows || rawRows != kRows ||
              bigRows != kRows || leanRows != kRows;
  }
  sqlite3_close(lean);
  sqlite3_close(db);
  sqlite3_close(bigCacheDb);

  if (rounds > 0) {
    std::printf("medians of %d rounds, %d rows each, sides interleaved; load %s\n", kRounds, kRows, LoadAverage().c_str());
    std::printf("OCI array fetch (%u rows per fetch):     %.4f s\n", block, Median(ociTimes));
    std::printf("sqlite3_step loop, default page cache:   %.4f s\n", Median(rawTimes));
    std::printf("sqlite3_step loop, 64 MB page cache:     %.4f s\n", Median(bigTimes));
    std::printf("the same, opened NOMUTEX:                %.4f s\n", Median(leanTimes));
    std::printf("ratio OCI / sqlite3: %.2f with the default cache (median of the rounds' ratios %.2f), %.2f with 64 MB "
                "(%.2f), %.2f with 64 MB opened NOMUTEX (%.2f)\n",
                Median(ociTimes) / Median(rawTimes), Median(ratios), Median(ociTimes) / Median(bigTimes),
                Median(bigRatios), Median(ociTimes) / Median(leanTimes), Median(leanRatios));
    std::printf("rounds' ratios, quartiles: %.2f-%.2f with 64 MB, %.2f-%.2f with 64 MB opened NOMUTEX\n",
                Quartile(bigRatios, 1), Quartile(bigRatios, 3), Quartile(leanRatios, 1), Quartile(leanRatios, 3));
    std::printf("load %s\n", LoadAverage().c_str());
    if (differ) std::printf("warning: the two reads differ\n");
  }
  session.Close();
  DeleteFileW((folder + L"\\bench.db").c_str());
  DeleteFileW((folder + L"\\ocialias.ini").c_str());
  RemoveDirectoryW(folder.c_str());
  return 0;
}
