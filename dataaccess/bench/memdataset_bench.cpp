// Benchmark, run by hand: 1,000,000 records of (integer, 30-character
// string, float, date) loaded into a record list, scanned through the
// memory dataset and searched for 1,000 keys with Locate, beside a
// std::vector of structs doing the same work in the same run. Each side runs
// in a child process of its own, so that each peak memory is its own.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dataaccess/store/data.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "platform/db/field.h"
#include "platform/rtl/datetime.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <psapi.h>

namespace {

constexpr int kRecords = 1000000;
constexpr int kLocates = 1000;
constexpr int kNameLength = 30;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t PeakPrivateBytes() {
  PROCESS_MEMORY_COUNTERS pmc{};
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PeakPagefileUsage;
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS pmc{};
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PagefileUsage;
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

struct TResult {
  double load = 0, scan = 0, locate = 0;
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
  TBenchDataSet ds;
  auto start = std::chrono::steady_clock::now();
  ds.Open();
  r.load = Seconds(start);

  start = std::chrono::steady_clock::now();
  TField* id = ds.FieldByName("ID");
  TField* name = ds.FieldByName("NAME");
  TField* amount = ds.FieldByName("AMOUNT");
  TField* day = ds.FieldByName("DAY");
  double sum = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    r.check += id->AsInteger() + static_cast<int64_t>(name->AsString().size());
    sum += amount->AsFloat() + day->AsDateTime();
  }
  r.scan = Seconds(start);
  r.check += static_cast<int64_t>(sum);

  start = std::chrono::steady_clock::now();
  for (int key : Keys())
    if (ds.Locate("ID", key, {})) r.check += id->AsInteger();
  r.locate = Seconds(start);
  r.peak = PeakPrivateBytes();
  return r;
}

// --- The baseline -----------------------------------------------------------------

struct TRow {
  int32_t id;
  char name[kNameLength + 1];
  double amount;
  TDateTime day;
};

TResult RunVector() {
  TResult r;
  auto start = std::chrono::steady_clock::now();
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
  r.load = Seconds(start);

  start = std::chrono::steady_clock::now();
  double sum = 0;
  for (const TRow& row : rows) {
    r.check += row.id + static_cast<int64_t>(std::string(row.name).size());
    sum += row.amount + row.day;
  }
  r.scan = Seconds(start);
  r.check += static_cast<int64_t>(sum);

  start = std::chrono::steady_clock::now();
  for (int key : Keys()) {
    for (const TRow& row : rows)
      if (row.id == key) {
        r.check += row.id;
        break;
      }
  }
  r.locate = Seconds(start);
  r.peak = PeakPrivateBytes();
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
  if (std::sscanf(output.c_str(), "%lf %lf %lf %llu %lld", &r.load, &r.scan, &r.locate, &peak, &check) != 5)
    return false;
  r.peak = static_cast<size_t>(peak);
  r.check = check;
  return true;
}

void PrintChild(const TResult& r, size_t base) {
  std::printf("%.3f %.3f %.3f %llu %lld\n", r.load, r.scan, r.locate,
              static_cast<unsigned long long>(r.peak - base), static_cast<long long>(r.check));
}

} // namespace

int main(int argc, char** argv) {
  Startup({DataAccessModule()});
  const size_t base = PrivateBytes();
  int status = 0;
  if (argc > 1 && std::strcmp(argv[1], "store") == 0) {
    PrintChild(RunStore(), base);
  } else if (argc > 1 && std::strcmp(argv[1], "vector") == 0) {
    PrintChild(RunVector(), base);
  } else {
    TResult store, vec;
    if (!RunChild("vector", vec) || !RunChild("store", store)) {
      std::fprintf(stderr, "a benchmark child failed\n");
      status = 1;
    } else {
      std::printf("%d records of (integer, %d-character string, float, date); %d locates\n", kRecords,
                  kNameLength, kLocates);
      std::printf("%-26s %12s %12s %8s\n", "", "memory list", "vector", "ratio");
      auto line = [](const char* what, double a, double b) {
        std::printf("%-26s %12.3f %12.3f %8.2f\n", what, a, b, b > 0 ? a / b : 0.0);
      };
      line("load (s)", store.load, vec.load);
      line("scan via dataset (s)", store.scan, vec.scan);
      line("1,000 locates (s)", store.locate, vec.locate);
      line("peak private memory (MB)", store.peak / 1048576.0, vec.peak / 1048576.0);
      if (store.check != vec.check) {
        std::printf("results differ: %lld against %lld\n", static_cast<long long>(store.check),
                    static_cast<long long>(vec.check));
        status = 1;
      }
    }
  }
  Shutdown();
  return status;
}
