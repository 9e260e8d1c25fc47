// PL/SQL run by the OCI library beside the same work in plain SQLite, in
// the same run, in turns:
//   plsql_bench.exe [rounds]
// A block looping 1,000,000 times over integer arithmetic and assignment,
// and one adding 0.1 to a NUMBER 1,000,000 times (exact decimals: the sum
// is 100000 to the last digit), each against a recursive CTE doing the same
// sums (SQLite's in doubles); other shapes of a NUMBER loop users write (a
// fraction of the counter, an IF on a NUMBER, a number joined to text),
// each beside the same work by a recursive CTE; 100,000 calls of a stored
// function from a query over a table, against the same query in SQLite over
// the same table calling a C function registered with
// sqlite3_create_function, and a C++ loop as the floor. The sides take
// turns round by round; prints medians, each ratio as the median of the rounds'
// own ratios, and the machine's load.
// With TARNEL_BENCH_PROFILE=N in the environment it runs only the stored
// function calls (N,fraction: the fraction loop; N,shapeK: the K-th other
// shape, from 0), N times, printing each time: a steady load for a
// profiler.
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

constexpr int kLoop = 1000000;
constexpr int kCalls = 100000;

// One logged-on session and the statements it runs.
class Connection {
public:
  explicit Connection(const BenchOci& oci) : FSession(oci, "bench") {}

  // Runs a statement; a query gives its first column of its one row.
  long long Run(const char* sql, bool query = false) {
    long long value = 0;
    Execute(sql, query ? &value : nullptr, 8, SQLT_INT);
    return value;
  }

  // A query's one value as text.
  std::string Text(const char* sql) {
    char text[64] = {};
    Execute(sql, text, sizeof text, SQLT_STR);
    return text;
  }

private:
  void Execute(const char* sql, void* into, sb4 size, ub2 type) {
    const BenchOci& oci = FSession.oci;
    OCIStmt* stmt = FSession.Prepare(sql);
    OCIDefine* d = nullptr;
    if (into) oci.DefineByPos(stmt, &d, FSession.err, 1, into, size, type, nullptr, nullptr, nullptr, OCI_DEFAULT);
    FSession.Check(oci.StmtExecute(FSession.svc, stmt, FSession.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), sql);
    oci.HandleFree(stmt, OCI_HTYPE_STMT);
  }

  BenchSession FSession;
};

// twice_plus(x) = x * 2 + 1, as the stored function computes it.
void TwicePlus(sqlite3_context* context, int, sqlite3_value** args) {
  sqlite3_result_int64(context, sqlite3_value_int64(args[0]) * 2 + 1);
}

void SqliteExec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// A query's one value as text: a double with all its digits.
std::string SqliteText(sqlite3* db, const char* sql) {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK || sqlite3_step(q) != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  char text[64];
  if (sqlite3_column_type(q, 0) == SQLITE_TEXT)
    std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  else std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(q, 0));
  sqlite3_finalize(q);
  return text;
}

// Another shape of a NUMBER loop: the block leaves its result's text in
// result_text; the CTE gives the same result computed in doubles.
struct Shape {
  const char* name;
  const char* block;
  const char* cte;
  const char* expected;  // the block's result, exact
  std::vector<double> oci, lite;
  std::string ociResult, liteResult;
};

long long SqliteValue(sqlite3* db, const char* sql) {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK || sqlite3_step(q) != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  long long v = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::wstring folder = MakeBenchFolder(L"plsqlbench");
  BenchOci oci(LoadBenchOci());
  Connection c(oci);

  c.Run("CREATE TABLE nums (n NUMBER(9))");
  c.Run("BEGIN FOR i IN 1..100000 LOOP INSERT INTO nums VALUES (i); END LOOP; COMMIT; END;");
  c.Run("CREATE FUNCTION twice_plus(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2 + 1; END;");
  c.Run("CREATE TABLE result_ (n NUMBER)");

  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  SqliteExec(db, "CREATE TABLE nums (n INTEGER)");
  SqliteExec(db, "BEGIN");
  for (int i = 1; i <= kCalls; ++i) SqliteExec(db, ("INSERT INTO nums VALUES (" + std::to_string(i) + ")").c_str());
  SqliteExec(db, "COMMIT");
  sqlite3_create_function(db, "twice_plus", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TwicePlus, nullptr,
                          nullptr);

  // The loop: s grows by (i mod 7) * 3 - 1 for each i.
  const char* block =
      "DECLARE s PLS_INTEGER := 0; BEGIN FOR i IN 1..1000000 LOOP s := s + MOD(i, 7) * 3 - 1; END LOOP; "
      "DELETE FROM result_; INSERT INTO result_ VALUES (s); END;";
  const char* cte =
      "WITH RECURSIVE c(i, s) AS (SELECT 0, 0 UNION ALL SELECT i + 1, s + ((i + 1) % 7) * 3 - 1 FROM c "
      "WHERE i < 1000000) SELECT s FROM c WHERE i = 1000000";
  // The fraction loop: x grows by 0.1 a step, in exact decimals here and in
  // doubles in SQLite.
  const char* fractionBlock =
      "DECLARE x NUMBER := 0; BEGIN FOR i IN 1..1000000 LOOP x := x + 0.1; END LOOP; "
      "DELETE FROM result_; INSERT INTO result_ VALUES (x); END;";
  const char* fractionCte =
      "WITH RECURSIVE c(i, x) AS (SELECT 0, 0.0 UNION ALL SELECT i + 1, x + 0.1 FROM c WHERE i < 1000000) "
      "SELECT x FROM c WHERE i = 1000000";
  const char* calls = "SELECT SUM(twice_plus(n)) FROM nums";
  c.Run("CREATE TABLE result_text (s VARCHAR2(100))");
  Shape shapes[] = {
      {"x := x + i * 0.001 (a fraction of the counter)",
       "DECLARE x NUMBER := 0; BEGIN FOR i IN 1..1000000 LOOP x := x + i * 0.001; END LOOP; "
       "DELETE FROM result_text; INSERT INTO result_text VALUES (TO_CHAR(x)); END;",
       "WITH RECURSIVE c(i, x) AS (SELECT 0, 0.0 UNION ALL SELECT i + 1, x + (i + 1) * 0.001 FROM c "
       "WHERE i < 1000000) SELECT x FROM c WHERE i = 1000000",
       "500000500"},
      {"x := x + i / 1000 (a quotient of the counter)",
       "DECLARE x NUMBER := 0; BEGIN FOR i IN 1..1000000 LOOP x := x + i / 1000; END LOOP; "
       "DELETE FROM result_text; INSERT INTO result_text VALUES (TO_CHAR(x)); END;",
       "WITH RECURSIVE c(i, x) AS (SELECT 0, 0.0 UNION ALL SELECT i + 1, x + (i + 1) / 1000.0 FROM c "
       "WHERE i < 1000000) SELECT x FROM c WHERE i = 1000000",
       "500000500"},
      {"x := x + 0.1 and IF x > 50000.05 THEN n := n + 1",
       "DECLARE x NUMBER := 0; n NUMBER := 0; BEGIN FOR i IN 1..1000000 LOOP x := x + 0.1; "
       "IF x > 50000.05 THEN n := n + 1; END IF; END LOOP; "
       "DELETE FROM result_text; INSERT INTO result_text VALUES (TO_CHAR(n)); END;",
       "WITH RECURSIVE c(i, x, n) AS (SELECT 0, 0.0, 0 UNION ALL SELECT i + 1, x + 0.1, n + (x + 0.1 > 50000.05) "
       "FROM c WHERE i < 1000000) SELECT n FROM c WHERE i = 1000000",
       "500000"},
      {"x := x + 0.1 and s := 'x=' || x",
       "DECLARE x NUMBER := 0; s VARCHAR2(40); BEGIN FOR i IN 1..1000000 LOOP x := x + 0.1; s := 'x=' || x; "
       "END LOOP; DELETE FROM result_text; INSERT INTO result_text VALUES (s); END;",
       "WITH RECURSIVE c(i, x, s) AS (SELECT 0, 0.0, '' UNION ALL SELECT i + 1, x + 0.1, 'x=' || (x + 0.1) "
       "FROM c WHERE i < 1000000) SELECT s FROM c WHERE i = 1000000",
       "x=100000"},
  };

  // For a profiler: only the stored function calls (or, with ",fraction",
  // the fraction loop, with ",shapeK" the K-th other shape), many times over.
  if (const char* profile = std::getenv("TARNEL_BENCH_PROFILE")) {
    const bool fraction = std::strstr(profile, ",fraction") != nullptr;
    const char* shapeAt = std::strstr(profile, ",shape");
    const size_t shape = shapeAt ? static_cast<size_t>(std::atoi(shapeAt + 6)) : 0;
    if (shape >= std::size(shapes)) {
      std::fprintf(stderr, "no shape %zu\n", shape);
      return 2;
    }
    for (int i = std::atoi(profile); i > 0; --i) {
      auto start = std::chrono::steady_clock::now();
      if (fraction) c.Run(fractionBlock);
      else if (shapeAt) c.Run(shapes[shape].block);
      else c.Run(calls, true);
      std::printf("%.4f\n", Seconds(start));
    }
    rounds = 0;
  }

  std::string fractionSum, fractionCteSum;
  std::vector<double> fractionOci, fractionLite;
  std::vector<double> loopOci, loopCte, callOci, callC, callFloor, callRatios;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    c.Run(block);
    loopOci.push_back(Seconds(start));
    long long ociSum = c.Run("SELECT n FROM result_", true);
    start = std::chrono::steady_clock::now();
    long long cteSum = SqliteValue(db, cte);
    loopCte.push_back(Seconds(start));
    if (ociSum != cteSum) std::fprintf(stderr, "loop sums differ: %lld against %lld\n", ociSum, cteSum);

    start = std::chrono::steady_clock::now();
    c.Run(fractionBlock);
    fractionOci.push_back(Seconds(start));
    fractionSum = c.Text("SELECT TO_CHAR(n) FROM result_");
    start = std::chrono::steady_clock::now();
    fractionCteSum = SqliteText(db, fractionCte);
    fractionLite.push_back(Seconds(start));
    if (fractionSum != "100000") std::fprintf(stderr, "the fraction loop's sum is %s, not 100000\n", fractionSum.c_str());

    for (Shape& shape : shapes) {
      start = std::chrono::steady_clock::now();
      c.Run(shape.block);
      shape.oci.push_back(Seconds(start));
      shape.ociResult = c.Text("SELECT s FROM result_text");
      start = std::chrono::steady_clock::now();
      shape.liteResult = SqliteText(db, shape.cte);
      shape.lite.push_back(Seconds(start));
      if (shape.ociResult != shape.expected)
        std::fprintf(stderr, "%s: the result is %s, not %s\n", shape.name, shape.ociResult.c_str(), shape.expected);
    }

    start = std::chrono::steady_clock::now();
    long long ociCalls = c.Run(calls, true);
    callOci.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    long long liteCalls = SqliteValue(db, calls);
    callC.push_back(Seconds(start));
    callRatios.push_back(callOci.back() / callC.back());
    start = std::chrono::steady_clock::now();
    volatile long long floor = 0;
    for (long long i = 1; i <= kCalls; ++i) floor = floor + i * 2 + 1;
    callFloor.push_back(Seconds(start));
    if (ociCalls != liteCalls || floor != liteCalls)
      std::fprintf(stderr, "call sums differ: %lld, %lld, %lld\n", ociCalls, liteCalls, static_cast<long long>(floor));
  }
  sqlite3_close(db);
  if (rounds == 0) return 0;
  double lo = Median(loopOci), lc = Median(loopCte), co = Median(callOci), cc = Median(callC);
  const double fo = Median(fractionOci), fl = Median(fractionLite);
  std::printf("%d rounds, medians, sides interleaved; load %s\n", rounds, LoadAverage().c_str());
  // Each ratio is the median of the rounds' own ratios.
  auto ratio = [](const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> each;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) each.push_back(ours[i] / theirs[i]);
    return Median(each);
  };
  std::printf("PL/SQL loop of %d iterations: %.3f s; recursive CTE %.3f s; ratio %.1fx\n", kLoop, lo, lc,
              ratio(loopOci, loopCte));
  std::printf("PL/SQL loop of %d steps x := x + 0.1 on a NUMBER: %.3f s (sum %s); recursive CTE in doubles %.3f s "
              "(sum %s); ratio %.2fx\n",
              kLoop, fo, fractionSum.c_str(), fl, fractionCteSum.c_str(), ratio(fractionOci, fractionLite));
  for (const Shape& shape : shapes) {
    const double so = Median(shape.oci), sl = Median(shape.lite);
    std::printf("  %d steps %s: %.3f s (%s); recursive CTE %.3f s (%s); ratio %.2fx\n", kLoop, shape.name, so,
                shape.ociResult.c_str(), sl, shape.liteResult.c_str(), ratio(shape.oci, shape.lite));
  }
  // The headline is the median of the rounds' own ratios: a ratio of two
  // medians may pair a slow round of one side with a fast one of the other.
  std::printf("%d stored function calls from SQL against SQLite calling a registered C function: ratio %.2fx "
              "(median of the rounds' ratios, %.2f-%.2f); medians %.3f s (%.2f us a call) and %.4f s; C++ loop "
              "%.6f s\n",
              kCalls, Median(callRatios), *std::min_element(callRatios.begin(), callRatios.end()),
              *std::max_element(callRatios.begin(), callRatios.end()), co, co / kCalls * 1e6, cc, Median(callFloor));
  return 0;
}
