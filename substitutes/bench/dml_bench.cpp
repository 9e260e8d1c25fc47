// INSERT, UPDATE and DELETE through the OCI library on a table without
// triggers, beside the same changes in plain SQLite, in the same run, in
// turns:
//   dml_bench.exe [rounds] [other oci.dll]
// Each workload inserts 500 rows, updates each by its key and deletes
// each by its key, then commits: from a client with one statement handle
// prepared once and executed for every row, from a client preparing a new
// handle for every row (each translated anew), from a PL/SQL loop of static
// SQL and from a PL/SQL loop of EXECUTE IMMEDIATE. SQLite does the first
// two with prepared statements on a file database with the library's
// pragmas. Given another build of the library (a copy of oci.dll under
// another name), it runs the same workloads on its own database in the
// same turns, and the medians of both are printed with their ratios, of
// the clock and of the thread's CPU time.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "benchserver.h"

namespace {

constexpr int kRows = 500;

const char* const kInsert = "INSERT INTO items VALUES (:1, :2, :3)";
const char* const kUpdate = "UPDATE items SET amount = amount + 1 WHERE id = :1";
const char* const kDelete = "DELETE FROM items WHERE id = :1";

HMODULE LoadLibraryAt(const std::wstring& path) {
  HMODULE lib = LoadLibraryW(path.c_str());
  if (!lib) {
    std::fprintf(stderr, "cannot load %ls\n", path.c_str());
    std::exit(2);
  }
  return lib;
}

// One library, logged on to its own database, and the workloads run there.
class Side {
public:
  Side(const std::wstring& library, const char* alias) : FOci(LoadLibraryAt(library)), FSession(FOci, alias) {
    Run("CREATE TABLE items (id NUMBER(9) PRIMARY KEY, name VARCHAR2(20), amount NUMBER(9))");
  }

  void Run(const char* sql) {
    OCIStmt* stmt = FSession.Prepare(sql);
    FSession.Check(FOci.StmtExecute(FSession.svc, stmt, FSession.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), sql);
    FOci.HandleFree(stmt, OCI_HTYPE_STMT);
  }

  // Every row changed through one handle per statement, prepared once.
  void PreparedOnce() {
    for (const char* sql : {kInsert, kUpdate, kDelete}) {
      Statement s(FSession, sql);
      for (int i = 1; i <= kRows; ++i) s.Execute(i);
    }
    Run("COMMIT");
  }

  // Every row changed through a handle of its own.
  void PreparedEachTime() {
    for (const char* sql : {kInsert, kUpdate, kDelete})
      for (int i = 1; i <= kRows; ++i) Statement(FSession, sql).Execute(i);
    Run("COMMIT");
  }

private:
  // A statement with its binds: the key, and for an INSERT a name and an
  // amount.
  class Statement {
  public:
    Statement(const BenchSession& session, const char* sql) : FSession(session), FStmt(session.Prepare(sql)), FSql(sql) {
      // A bind handle given back to OCIBindByPos is changed, not made anew:
      // each place has its own.
      OCIBind* b[3] = {};
      const BenchOci& oci = session.oci;
      oci.BindByPos(FStmt, &b[0], session.err, 1, &FId, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
      if (sql == kInsert) {
        oci.BindByPos(FStmt, &b[1], session.err, 2, FName, sizeof FName, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr,
                      OCI_DEFAULT);
        oci.BindByPos(FStmt, &b[2], session.err, 3, &FAmount, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                      OCI_DEFAULT);
      }
    }
    ~Statement() { FSession.oci.HandleFree(FStmt, OCI_HTYPE_STMT); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Execute(int id) {
      FId = id;
      FAmount = id * 3;
      std::snprintf(FName, sizeof FName, "item %d", id);
      FSession.Check(FSession.oci.StmtExecute(FSession.svc, FStmt, FSession.err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                     FSql);
    }

  private:
    const BenchSession& FSession;
    OCIStmt* FStmt;
    const char* FSql;
    int32_t FId = 0;
    int32_t FAmount = 0;
    char FName[24] = {};
  };

  BenchOci FOci;
  BenchSession FSession;
};

void SqliteExec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The same rows changed in SQLite, in one transaction; `once` keeps each
// statement prepared for every row, else each row prepares its own.
void SqliteChanges(sqlite3* db, bool once) {
  SqliteExec(db, "BEGIN");
  for (const char* sql : {"INSERT INTO items VALUES (?1, ?2, ?3)", "UPDATE items SET amount = amount + 1 WHERE id = ?1",
                          "DELETE FROM items WHERE id = ?1"}) {
    sqlite3_stmt* q = nullptr;
    for (int i = 1; i <= kRows; ++i) {
      if (!q && sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
      }
      char name[24];
      std::snprintf(name, sizeof name, "item %d", i);
      sqlite3_bind_int(q, 1, i);
      if (sqlite3_bind_parameter_count(q) == 3) {
        sqlite3_bind_text(q, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(q, 3, i * 3);
      }
      if (sqlite3_step(q) != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
      }
      sqlite3_reset(q);
      if (!once) {
        sqlite3_finalize(q);
        q = nullptr;
      }
    }
    sqlite3_finalize(q);
  }
  SqliteExec(db, "COMMIT");
}

struct Timing {
  double wall = 0, cpu = 0;
};

struct Workload {
  const char* name;
  std::vector<double> ours, other, lite, oursCpu, otherCpu, ratios;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // A second database, for another build of the library.
  std::wstring folder = MakeBenchFolder(L"dmlbench", {"bench", "other"});
  Side ours(ProgramFolder() + L"\\oci.dll", "bench");
  std::unique_ptr<Side> other;
  std::string otherName;
  if (argc > 2) {
    otherName = argv[2];
    int n = MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, nullptr, 0);
    std::wstring path(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, path.data(), n);
    path.resize(static_cast<size_t>(n - 1));
    other = std::make_unique<Side>(path, "other");
  }

  sqlite3* db = nullptr;
  std::string litePath;
  {
    int n = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0, nullptr, nullptr);
    litePath.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, litePath.data(), n, nullptr, nullptr);
    litePath.resize(static_cast<size_t>(n - 1));
    litePath += "\\lite.db";
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((litePath + suffix).c_str());
  sqlite3_open(litePath.c_str(), &db);
  SqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
  SqliteExec(db, "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, amount INTEGER)");

  const std::string n = std::to_string(kRows);
  const std::string staticBlock = "BEGIN FOR i IN 1.." + n + " LOOP INSERT INTO items VALUES (i, 'item ' || i, i * 3); "
                                  "END LOOP; FOR i IN 1.." + n + " LOOP UPDATE items SET amount = amount + 1 "
                                  "WHERE id = i; END LOOP; FOR i IN 1.." + n + " LOOP DELETE FROM items WHERE id = i; "
                                  "END LOOP; COMMIT; END;";
  const std::string dynamicBlock =
      "BEGIN FOR i IN 1.." + n + " LOOP EXECUTE IMMEDIATE 'INSERT INTO items VALUES (:1, :2, :3)' USING i, "
      "'item ' || i, i * 3; END LOOP; FOR i IN 1.." + n + " LOOP EXECUTE IMMEDIATE "
      "'UPDATE items SET amount = amount + 1 WHERE id = :1' USING i; END LOOP; FOR i IN 1.." + n + " LOOP "
      "EXECUTE IMMEDIATE 'DELETE FROM items WHERE id = :1' USING i; END LOOP; COMMIT; END;";

  Workload work[] = {{"client, one handle prepared once", {}, {}, {}},
                     {"client, a handle prepared per row", {}, {}, {}},
                     {"PL/SQL loop of static SQL", {}, {}, {}},
                     {"PL/SQL loop of EXECUTE IMMEDIATE", {}, {}, {}}};
  auto runOn = [&](Side& side, int which) {
    auto start = std::chrono::steady_clock::now();
    double cpu = ThreadSeconds();
    switch (which) {
      case 0: side.PreparedOnce(); break;
      case 1: side.PreparedEachTime(); break;
      case 2: side.Run(staticBlock.c_str()); break;
      default: side.Run(dynamicBlock.c_str()); break;
    }
    return Timing{Seconds(start), ThreadSeconds() - cpu};
  };
  for (int round = 0; round < rounds; ++round) {
    for (int w = 0; w < 4; ++w) {
      // Which side goes first alternates, so that neither always finds the
      // caches the other warmed.
      Workload& k = work[w];
      bool otherFirst = other && round % 2 == 1;
      Timing theirs;
      if (otherFirst) theirs = runOn(*other, w);
      Timing mine = runOn(ours, w);
      if (other && !otherFirst) theirs = runOn(*other, w);
      k.ours.push_back(mine.wall);
      k.oursCpu.push_back(mine.cpu);
      if (other) {
        k.other.push_back(theirs.wall);
        k.otherCpu.push_back(theirs.cpu);
        k.ratios.push_back(mine.wall / theirs.wall);
      }
      if (w < 2) {
        auto start = std::chrono::steady_clock::now();
        SqliteChanges(db, w == 0);
        work[w].lite.push_back(Seconds(start));
      }
    }
  }
  sqlite3_close(db);
  std::printf("%d rounds, medians, sides interleaved; %d rows inserted, updated and deleted by key a workload, "
              "table without triggers; load %s\n",
              rounds, kRows, LoadAverage().c_str());
  for (const Workload& w : work) {
    double o = Median(w.ours);
    std::printf("%-36s %.3f s (%.1f us a statement), CPU %.3f s", w.name, o, o / (3 * kRows) * 1e6, Median(w.oursCpu));
    if (other)
      std::printf("; %s %.3f s, CPU %.3f s; ratio %.3f, median of the rounds' ratios %.3f, CPU ratio %.3f",
                  otherName.c_str(), Median(w.other), Median(w.otherCpu), o / Median(w.other), Median(w.ratios),
                  Median(w.oursCpu) / Median(w.otherCpu));
    if (!w.lite.empty()) std::printf("; SQLite %.4f s, ratio %.1fx", Median(w.lite), o / Median(w.lite));
    std::printf("\n");
  }
  return 0;
}
