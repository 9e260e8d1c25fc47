// Benchmark, run by hand: 100,000 rows of four columns (integer, 30-character
// string, float, date) fetched through TOraQuery into the record store,
// beside the raw OCI array fetch (into one array a column, and into one
// struct a row, as a buffer of records would take them) and a plain
// sqlite3_step loop over the same database file (opened without SQLite's
// mutex and with a 64 MB page cache, as the library opens its own), in the
// same run:
//   oraquery_bench.exe [rows-per-fetch]
// Prints the medians, the ratios (each the median of the rounds' own ratios)
// and the load; the sides run in turns, each first in its turn,
// round by round so that all meet the same load. With TARNEL_BENCH_PROFILE=N
// in the environment it runs only the dataset's side (the raw OCI side with
// TARNEL_BENCH_SIDE=oci as well, its struct-a-row form with
// TARNEL_BENCH_SIDE=struct, the open with its first block with
// TARNEL_BENCH_SIDE=open), N times, printing each time: a steady load for
// a profiler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "dataaccess/components/daconnection.h"
#include "dataaccess/store/data.h"
#include "oracle/client/ociclient.h"
#include "oracle/connection/ociconnection.h"
#include "oracle/connection/oracursor.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/classesmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/graphics/graphicsmodule.h"
#include "platform/rtl/startup.h"
#include "platform/db/field.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/win32.h"

using namespace tarnel::dataaccess;
using namespace tarnel::oracle;

namespace {

constexpr int kRows = 100000;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Exec(TOraSession& session, const std::string& sql) {
  TOraSQL command(nullptr);
  command.SetSession(&session);
  command.SetAutoCommit(true);
  command.SQL()->SetText(sql);
  command.Execute();
}

// A round takes a fraction of a second; seven rounds left the ratio's
// median swinging by a tenth on a loaded machine.
constexpr int kRounds = 25;

// The time of one run of `work`, in seconds.
template <class F>
double Timed(F work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return Seconds(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int Run(int argc, char** argv) {
  const int block = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  RunModules({ClassesModule(), GraphicsModule(), DbModule(), DataAccessModule(), DAComponentsModule(),
              OracleClientModule(), OracleComponentsModule()});

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"oraquerybench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::string alias = "bench = bench.db\r\n";
  HANDLE file = CreateFileW((folder + L"\\ocialias.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, alias.data(), static_cast<DWORD>(alias.size()), &written, nullptr);
  CloseHandle(file);
  SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", (folder + L"\\ocialias.ini").c_str());

  auto RemoveFiles = [&] {
    for (const wchar_t* leftover : {L"\\bench.db", L"\\bench.db-wal", L"\\bench.db-shm", L"\\ocialias.ini"})
      DeleteFileW((folder + leftover).c_str());
    RemoveDirectoryW(folder.c_str());
  };

  TOraSession session(nullptr);
  session.SetConnectString("SYSTEM/MANAGER@bench");
  session.SetConnectPrompt(false);
  session.Connect();

  // 1,000 rows, then doubled until there are enough, then cut to 100,000.
  auto loadStart = std::chrono::steady_clock::now();
  Exec(session, "CREATE TABLE rows_ (id NUMBER(9), name VARCHAR2(30), amount NUMBER(10,2), day DATE)");
  for (int i = 0; i < 1000; ++i)
    Exec(session, "INSERT INTO rows_ VALUES (" + std::to_string(i) + ", 'row number " + std::to_string(i) + "', " +
                      std::to_string(i * 1.25) + ", TO_DATE('2024-01-01', 'YYYY-MM-DD') + " + std::to_string(i % 365) +
                      ")");
  for (int n = 1000; n < kRows; n *= 2)
    Exec(session, "INSERT INTO rows_ SELECT id + " + std::to_string(n) + ", 'row number ' || (id + " +
                      std::to_string(n) + "), (id + " + std::to_string(n) + ") * 1.25, day FROM rows_");
  Exec(session, "DELETE FROM rows_ WHERE id >= " + std::to_string(kRows));
  std::printf("loaded %d rows in %.2f s\n", kRows, Seconds(loadStart));

  const char* const sql = "SELECT id, name, amount, day FROM rows_";

  // The dataset: opened with every row fetched into the record store.
  int queryRows = 0;
  long long querySum = 0;
  auto queryRun = [&] {
    TOraQuery query(nullptr);
    query.SetSession(&session);
    query.SQL()->SetText(sql);
    query.SetFetchRows(block);
    query.SetFetchAll(true);
    query.Open();
    queryRows = query.RecordCount();
    query.Close();
  };
  // The profile of the dataset's side: opening with the first block only.
  auto openRun = [&] {
    TOraQuery query(nullptr);
    query.SetSession(&session);
    query.SQL()->SetText(sql);
    query.SetFetchRows(block);
    query.Open();
    query.Close();
  };
  // Reading the values back through the fields, apart.
  double scanSeconds = 0;
  {
    TOraQuery query(nullptr);
    query.SetSession(&session);
    query.SQL()->SetText(sql);
    query.SetFetchRows(block);
    query.SetFetchAll(true);
    query.Open();
    TField* id = query.FieldByName("ID");
    auto start = std::chrono::steady_clock::now();
    for (query.First(); !query.Eof(); query.Next()) querySum += id->AsInteger();
    scanSeconds = Seconds(start);
  }

  // The raw OCI array fetch: the client's entry points called directly on
  // the session's server context, none of the layer's classes in between.
  TOCIConnection& connection = *session.OCIConnection();
  OCIEnv* env = connection.GetEnvironmentHandle();
  OCISvcCtx* svc = connection.GetServiceContext();
  OCIError* err = connection.GetErrorHandle();
  int ociRows = 0;
  long long ociSum = 0;
  auto ociRun = [&] {
    ociRows = 0;
    ociSum = 0;
    OCIStmt* stmt = nullptr;
    OCI.OCIHandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    if (OCI.OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), static_cast<ub4>(std::strlen(sql)),
                           OCI_NTV_SYNTAX, OCI_DEFAULT) != OCI_SUCCESS ||
        OCI.OCIStmtExecute(svc, stmt, err, 0, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS) {
      std::fprintf(stderr, "raw OCI: the query failed\n");
      std::exit(1);
    }
    std::vector<int32_t> ids(static_cast<size_t>(block));
    std::vector<char> names(static_cast<size_t>(block) * 121);
    std::vector<double> amounts(static_cast<size_t>(block));
    std::vector<ub1> days(static_cast<size_t>(block) * 7);
    std::vector<sb2> ind(static_cast<size_t>(block) * 4);
    OCIDefine* d = nullptr;
    OCI.OCIDefineByPos(stmt, &d, err, 1, ids.data(), 4, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
    d = nullptr;
    OCI.OCIDefineByPos(stmt, &d, err, 2, names.data(), 121, SQLT_STR, &ind[static_cast<size_t>(block)], nullptr,
                       nullptr, OCI_DEFAULT);
    d = nullptr;
    OCI.OCIDefineByPos(stmt, &d, err, 3, amounts.data(), 8, SQLT_FLT, &ind[2 * static_cast<size_t>(block)], nullptr,
                       nullptr, OCI_DEFAULT);
    d = nullptr;
    OCI.OCIDefineByPos(stmt, &d, err, 4, days.data(), 7, SQLT_DAT, &ind[3 * static_cast<size_t>(block)], nullptr,
                       nullptr, OCI_DEFAULT);
    ub4 before = 0;
    for (;;) {
      sword rc = OCI.OCIStmtFetch(stmt, err, static_cast<ub4>(block), OCI_FETCH_NEXT, OCI_DEFAULT);
      ub4 count = 0;
      OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, err);
      const int got = static_cast<int>(count - before);
      before = count;
      for (int i = 0; i < got; ++i) ociSum += ids[static_cast<size_t>(i)];
      ociRows += got;
      if (rc != OCI_SUCCESS) break;
    }
    OCI.OCIHandleFree(stmt, OCI_HTYPE_STMT);
  };

  // The same fetch into one struct a row (each value on a word, its
  // indicator after it), defined with skips: what the client's
  // array-of-struct path costs beside its one array a column.
  int structRows = 0;
  long long structSum = 0;
  auto ociStructRun = [&] {
    structRows = 0;
    structSum = 0;
    OCIStmt* stmt = nullptr;
    OCI.OCIHandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    if (OCI.OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), static_cast<ub4>(std::strlen(sql)),
                           OCI_NTV_SYNTAX, OCI_DEFAULT) != OCI_SUCCESS ||
        OCI.OCIStmtExecute(svc, stmt, err, 0, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS) {
      std::fprintf(stderr, "raw OCI: the query failed\n");
      std::exit(1);
    }
    constexpr ub4 kRowSize = 168;
    std::vector<char> rowsBuffer(static_cast<size_t>(block) * kRowSize);
    char* base = rowsBuffer.data();
    struct Place {
      size_t value, indicator;
      sb4 size;
      ub2 type;
    };
    const Place places[] = {
        {0, 4, 4, SQLT_INT}, {8, 130, 121, SQLT_STR}, {136, 144, 8, SQLT_FLT}, {152, 160, 7, SQLT_DAT}};
    ub4 position = 1;
    for (const Place& p : places) {
      OCIDefine* d = nullptr;
      OCI.OCIDefineByPos(stmt, &d, err, position++, base + p.value, p.size, p.type,
                         reinterpret_cast<sb2*>(base + p.indicator), nullptr, nullptr, OCI_DEFAULT);
      OCI.OCIDefineArrayOfStruct(d, err, kRowSize, kRowSize, 0, 0);
    }
    ub4 before = 0;
    for (;;) {
      sword rc = OCI.OCIStmtFetch(stmt, err, static_cast<ub4>(block), OCI_FETCH_NEXT, OCI_DEFAULT);
      ub4 count = 0;
      OCI.OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, err);
      const int got = static_cast<int>(count - before);
      before = count;
      for (int i = 0; i < got; ++i) {
        int32_t id;
        std::memcpy(&id, base + static_cast<size_t>(i) * kRowSize, 4);
        structSum += id;
      }
      structRows += got;
      if (rc != OCI_SUCCESS) break;
    }
    OCI.OCIHandleFree(stmt, OCI_HTYPE_STMT);
  };

  // The same rows with sqlite3_step on the same file, on a connection set
  // up as the library sets up its own: no mutex, a page cache of 64 MB that
  // holds the whole file.
  sqlite3* db = nullptr;
  std::string path = WideToUtf8(folder) + "\\bench.db";
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
  int rawRows = 0;
  long long rawSum = 0;
  auto rawRun = [&] {
    rawRows = 0;
    rawSum = 0;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, name, amount, day FROM \"SYSTEM.ROWS_\"", -1, &raw, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    char name[31];
    char day[20];
    while (sqlite3_step(raw) == SQLITE_ROW) {
      int32_t id = sqlite3_column_int(raw, 0);
      int n = sqlite3_column_bytes(raw, 1);
      std::memcpy(name, sqlite3_column_text(raw, 1), static_cast<size_t>(n < 30 ? n : 30));
      name[n < 30 ? n : 30] = 0;
      volatile double amount = sqlite3_column_double(raw, 2);
      (void)amount;
      n = sqlite3_column_bytes(raw, 3);
      std::memcpy(day, sqlite3_column_text(raw, 3), static_cast<size_t>(n < 19 ? n : 19));
      day[n < 19 ? n : 19] = 0;
      rawSum += id;
      ++rawRows;
    }
    sqlite3_finalize(raw);
  };

  // For a profiler: only the dataset's side, many times over.
  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE")) {
    const char* side = std::getenv("TARNEL_BENCH_SIDE");
    const std::string which = side ? side : "";
    for (int i = std::atoi(profile); i > 0; --i)
      std::printf("%.4f\n", which == "oci"      ? Timed(ociRun)
                             : which == "struct" ? Timed(ociStructRun)
                             : which == "open"   ? Timed(openRun)
                                                 : Timed(queryRun));
    sqlite3_close(db);
    session.Disconnect();
    RemoveFiles();
    return 0;
  }

  // The sides take turns round by round, each going first in its turn, so
  // that all meet the same load of a shared machine.
  std::vector<double> queryTimes, ociTimes, rawTimes, openTimes, structTimes, queryOci, ociRaw, queryRaw, structOci,
      queryStruct;
  const std::string loadBefore = LoadAverage();
  for (int i = 0; i < kRounds; ++i) {
    double q = 0, o = 0, r = 0, op = 0, st = 0;
    for (int turn = 0; turn < 5; ++turn) switch ((i + turn) % 5) {
        case 0: q = Timed(queryRun); break;
        case 1: o = Timed(ociRun); break;
        case 2: r = Timed(rawRun); break;
        case 3: st = Timed(ociStructRun); break;
        default: op = Timed(openRun); break;
      }
    queryTimes.push_back(q);
    ociTimes.push_back(o);
    rawTimes.push_back(r);
    openTimes.push_back(op);
    queryOci.push_back(q / o);
    ociRaw.push_back(o / r);
    queryRaw.push_back(q / r);
    structTimes.push_back(st);
    structOci.push_back(st / o);
    queryStruct.push_back(q / st);
  }
  const double querySeconds = Median(queryTimes), ociSeconds = Median(ociTimes), rawSeconds = Median(rawTimes);
  sqlite3_close(db);
  session.Disconnect();

  std::printf("rows per fetch: %d (medians of %d rounds, sides in turns); load %s before, %s after\n", block, kRounds,
              loadBefore.c_str(), LoadAverage().c_str());
  std::printf("TOraQuery into the record store: %d rows in %.4f s\n", queryRows, querySeconds);
  std::printf("  of which opening, first block:  %.4f s\n", Median(openTimes));
  std::printf("  and a scan of its ID field:    %.3f s\n", scanSeconds);
  std::printf("raw OCI array fetch:             %d rows in %.4f s\n", ociRows, ociSeconds);
  std::printf("raw OCI, one struct a row:       %d rows in %.4f s\n", structRows, Median(structTimes));
  std::printf("sqlite3_step loop:               %d rows in %.3f s\n", rawRows, rawSeconds);
  std::printf("ratios, medians of the rounds' own: TOraQuery / OCI: %.2f, OCI / sqlite3: %.2f, TOraQuery / sqlite3: "
              "%.2f\n",
              Median(queryOci), Median(ociRaw), Median(queryRaw));
  std::printf("  one struct a row / one array a column: %.3f, TOraQuery / one struct a row: %.3f\n", Median(structOci),
              Median(queryStruct));
  if (queryRows != kRows || ociRows != kRows || rawRows != kRows || structRows != kRows || ociSum != rawSum ||
      structSum != rawSum || querySum != rawSum)
    std::printf("warning: the reads differ\n");
  RemoveFiles();
  return 0;
}

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message().c_str());
    return 1;
  }
}
