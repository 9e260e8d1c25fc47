// Finding, loading and binding the OCI client library, and the process's
// one OCI environment.
#include "oracle/client/ociclient.h"

#include <cctype>
#include <mutex>
#include <vector>

#include "platform/classes/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileversion.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// The process-wide table of OCI entry points through which the client library is called.
// ResetEntries points its members at stubs, BindGroups replaces them with addresses from the
// loaded DLLs, and UnloadClient puts the stubs back. It works hand in hand with the single state
// object of OCIClient(): detection fills in paths and call levels there, loading adds the module
// handles, and InitEnvironment adds the environment, so these steps have to run in that order and
// be undone in reverse.
TOCIEntries OCI;

namespace {

// The group of an entry settles two things in BindGroups: the call level the client must have
// before the entry is bound, and which of the two loaded libraries it is looked up in.
enum class EntryGroup { OCI7, OCI8, OCI8Objects, OCI8i, OCI9, OCI9Streams };

// A stub of the entry's own signature, so that calling an unbound entry
// raises instead of jumping nowhere.
template <class F> struct NotLinkedStub;
template <class R, class... A> struct NotLinkedStub<R (*)(A...)> {
  // Needs no return value whatever R is, because EntryNotLinked throws.
  static R Call(A...) { EntryNotLinked(); }
};

void UntypedNotLinked() { EntryNotLinked(); }

// One row per entry. The functions are plain pointers made from lambdas without captures, so each
// row knows its own member of OCI and the loops below can treat entries of different signatures
// alike.
struct EntrySlot {
  const char* Name;
  EntryGroup Group;
  void (*Reset)();
  void (*Bind)(void* module);
  bool (*Linked)();
};

// An export the DLL lacks gives the stub instead of null, so an incomplete client still loads and
// only a call to the absent entry raises.
template <class F> F BoundOrStub(void* module, const char* name) {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(module), name);
  if (!address) return &NotLinkedStub<F>::Call;
  return reinterpret_cast<F>(reinterpret_cast<void*>(address));
}

TOCIUntypedEntry UntypedBoundOrStub(void* module, const char* name) {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(module), name);
  if (!address) return &UntypedNotLinked;
  return reinterpret_cast<TOCIUntypedEntry>(reinterpret_cast<void*>(address));
}

// Built on first use by including ocientries.inc with the two macros defined. The name in each
// line of that list serves both as the member of OCI and as the export looked up in the DLL, so
// the two must be spelled the same.
const std::vector<EntrySlot>& EntrySlots() {
  static const std::vector<EntrySlot> slots = {
#define OCI_TYPED(group, name)                                                                       \
  {#name, EntryGroup::group, [] { OCI.name = &NotLinkedStub<decltype(OCI.name)>::Call; },           \
   [](void* m) { OCI.name = BoundOrStub<decltype(OCI.name)>(m, #name); },                            \
   [] { return OCI.name != &NotLinkedStub<decltype(OCI.name)>::Call; }},
#define OCI_UNTYPED(group, name)                                                                     \
  {#name, EntryGroup::group, [] { OCI.name = &UntypedNotLinked; },                                   \
   [](void* m) { OCI.name = UntypedBoundOrStub(m, #name); },                                         \
   [] { return OCI.name != nullptr && OCI.name != &UntypedNotLinked; }},
#include "oracle/client/ocientries.inc"
#undef OCI_TYPED
#undef OCI_UNTYPED
  };
  return slots;
}

void ResetEntries() {
  for (const EntrySlot& slot : EntrySlots()) slot.Reset();
  // The two logon-area helpers start null rather than at the stub.
  OCI.sqllda = nullptr;
  // Null counts as not linked too, which is why the untyped Linked test checks for null as well as
  // for the stub.
  OCI.sqlld2 = nullptr;
}

std::recursive_mutex& EnvironmentLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::string UpperAscii(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 would give where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

[[noreturn]] void CannotFind(const std::string& what) { throw Exception("Cannot find OCI DLL: " + what); }

std::string ReadPath() {
  // With no buffer the call returns the size including the terminating zero; the second call
  // returns the length without it. For a PATH of 4 characters size is 5 and got is 4, so the
  // resize drops the zero.
  DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD got = GetEnvironmentVariableW(L"PATH", value.data(), size);
  value.resize(got);
  return WideToUtf8(value);
}

void WritePath(const std::string& value) { SetEnvironmentVariableW(L"PATH", Utf8ToWide(value).c_str()); }

// The entry LoadClient puts in front of PATH for a home chosen among
// several; empty when it puts none.
std::string HomePathEntry(const TOCIClientState& s) {
  // With homes C:\ora8 and C:\ora9 registered and the second chosen, this is "C:\ora9\bin;". The
  // value is computed afresh on removal, so HomeCount and HomeDirectory must not change between
  // LoadClient and UnloadClient.
  return s.HomeCount > 1 && !s.HomeDirectory.empty() ? s.HomeDirectory + "\\bin;" : std::string();
}

// Takes the first occurrence of `entry` out of PATH again.
void RemoveFromPath(const std::string& entry) {
  if (entry.empty()) return;
  std::string path = ReadPath();
  // An exact, case-sensitive search that includes the closing semicolon, so it matches the text
  // LoadClient wrote.
  size_t at = path.find(entry);
  if (at == std::string::npos) return;
  path.erase(at, entry.size());
  WritePath(path);
}

// For a full path, the altered search makes Windows look for the DLL's own dependencies in that
// DLL's folder first, instead of in the program's folder.
void* LoadLibraryAltered(const std::string& path) {
  return LoadLibraryExW(Utf8ToWide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The library among the home's ora*.dll whose characters 4 to 9 of the name
// (a version number such as 805) compare highest; empty when none.
std::string BestOraLibrary(const std::string& binFolder) {
  std::string best, bestKey;
  TSearchRec rec;
  if (FindFirst(binFolder + "ora*.dll", faAnyFile, rec) == 0) {
    do {
      std::string name = ChangeFileExt(rec.Name, "");
      std::string key = name.size() > 3 ? name.substr(3, 6) : std::string();
      // Skips names without a digit after "ora": oraclient9.dll gives the key "client". The
      // continue jumps to the loop's condition, so FindNext still moves on.
      if (key.empty() || !std::isdigit(static_cast<unsigned char>(key[0]))) continue;
      // Keys compare as text, not as numbers: "805" beats "73" because '8' is above '7'.
      if (best.empty() || key > bestKey) {
        best = rec.Name;
        bestKey = key;
      }
    } while (FindNext(rec) == 0);
    FindClose(rec);
  }
  return best.empty() ? std::string() : binFolder + best;
}

// Binds the entries whose level DetectClient found; the others keep their stubs. The OCI9Streams
// group comes from the separate oraclient9 library, the rest from the main one.
void BindGroups(TOCIClientState& s) {
  for (const EntrySlot& slot : EntrySlots()) {
    bool bind = false;
    void* module = s.ClientLibraryHandle;
    switch (slot.Group) {
      case EntryGroup::OCI7: bind = s.HasLevel(clOCI7); break;
      case EntryGroup::OCI8:
      case EntryGroup::OCI8Objects: bind = s.HasLevel(clOCI8); break;
      case EntryGroup::OCI8i: bind = s.HasLevel(clOCI8i); break;
      case EntryGroup::OCI9: bind = s.HasLevel(clOCI9); break;
      case EntryGroup::OCI9Streams:
        bind = s.HasLevel(clOCI9);
        module = s.Client9LibraryHandle;
        break;
    }
    if (bind && module) slot.Bind(module);
  }
}

} // namespace

TOCIClientState& OCIClient() {
  static TOCIClientState state;
  return state;
}

int OCIEntryCount() { return static_cast<int>(EntrySlots().size()); }

// The name is matched with its exact case; an unknown name gives false, just like an entry still
// at its stub.
bool IsOCIEntryLinked(const std::string& name) {
  for (const EntrySlot& slot : EntrySlots())
    if (name == slot.Name) return slot.Linked();
  return false;
}

void EntryNotLinked() { throw Exception("OCI function is not linked"); }

std::string ReadFileVersion(const std::string& fileName) { return FileVersionText(fileName); }

// Fills the client state from the registry and the file's version without loading anything. A
// ClientLibraryPath already set wins; otherwise the order is the OCIDLL value, the chosen or
// default home, and at last plain "oci.dll". Throws when a required home or library can't be found
// or its version isn't supported.
void DetectClient() {
  TOCIClientState& s = OCIClient();
  s.HomeCount = 0;
  for (std::string& path : s.HomePaths) path.clear();
  for (std::string& name : s.HomeNames) name.clear();
  s.DefaultHomeIndex = -1;

  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  for (int n = 0; n < OracleHomeSlots; ++n) {
    if (!reg.OpenKeyReadOnly("SOFTWARE\\ORACLE\\ALL_HOMES\\ID" + std::to_string(n))) continue;
    s.HomePaths[n] = reg.ReadString("PATH");
    s.HomeNames[n] = reg.ReadString("NAME");
    ++s.HomeCount;
    reg.CloseKey();
  }
  // The default is read only when there is a choice. With a single home DefaultHomeIndex stays -1,
  // and the directory comes from ORACLE_HOME below.
  if (s.HomeCount > 1 && reg.OpenKeyReadOnly("SOFTWARE\\ORACLE\\ALL_HOMES")) {
    if (reg.ValueExists("DEFAULT_HOME")) {
      std::string wanted = UpperAscii(reg.ReadString("DEFAULT_HOME"));
      for (int i = 0; i < s.HomeCount && i < OracleHomeSlots; ++i)
        if (UpperAscii(s.HomeNames[i]) == wanted) {
          s.DefaultHomeIndex = i;
          break;
        }
    }
    reg.CloseKey();
  }

  bool oracleKeyOpen = false;
  if (s.ClientLibraryPath.empty()) {
    if (!reg.OpenKeyReadOnly("SOFTWARE\\ORACLE")) CannotFind(s.ClientLibraryPath);
    oracleKeyOpen = true;
    // A value of blanks trims to empty and so counts as not set, which leads on to the search by
    // home.
    s.ClientLibraryPath = Trim(reg.ReadString("OCIDLL"));
  }

  if (!s.ClientLibraryPath.empty()) {
    s.HomeDirectory = ExtractFileDir(s.ClientLibraryPath);
    // Turns the DLL's folder back into the home: C:\ora\bin\oci.dll gives C:\ora\bin, then C:\ora.
    if (s.HomeDirectory.size() >= 4 && UpperAscii(s.HomeDirectory.substr(s.HomeDirectory.size() - 4)) == "\\BIN")
      s.HomeDirectory.resize(s.HomeDirectory.size() - 4);
  } else {
    s.HomeDirectory.clear();
    if (s.HomeChoice != ohDefault) {
      // The choices after ohDefault count from one and the slots from zero, so the value 1 means
      // HomePaths[0]. An explicit choice never falls back to another home: an empty path raises.
      int n = static_cast<int>(s.HomeChoice) - 1;
      if (n <= s.HomeCount) s.HomeDirectory = s.HomePaths[n];
      if (s.HomeDirectory.empty()) CannotFind("in Home" + std::to_string(n));
    } else {
      if (s.HomeCount > 0 && s.DefaultHomeIndex != -1) s.HomeDirectory = s.HomePaths[s.DefaultHomeIndex];
      if (s.HomeDirectory.empty() && oracleKeyOpen) s.HomeDirectory = reg.ReadString("ORACLE_HOME");
      if (s.HomeDirectory.empty()) s.ClientLibraryPath = "oci.dll";
    }
    if (!s.HomeDirectory.empty()) {
      // The paths built from the home add their own backslash.
      if (s.HomeDirectory.back() == '\\') s.HomeDirectory.pop_back();
      std::string bin = s.HomeDirectory + "\\BIN\\";
      // oci.dll is preferred; the versioned ora*.dll names are tried only when the home has none.
      if (FileExists(bin + "oci.dll")) s.ClientLibraryPath = bin + "oci.dll";
      else s.ClientLibraryPath = BestOraLibrary(bin);
      if (s.ClientLibraryPath.empty()) {
        if (s.HomeChoice == ohDefault) s.ClientLibraryPath = "oci.dll";
        else CannotFind(s.HomeDirectory + "\\BIN\\" + "*.*");
      }
    }
  }

  s.IsOracleLite = false;
  if (oracleKeyOpen) {
    std::string lite = reg.ReadString("OLITE");
    s.IsOracleLite = UpperAscii(lite.substr(0, 3)) == "YES";
    reg.CloseKey();
  }

  // A bare "oci.dll" has no folder part, so this becomes a bare "oraclient9.dll", left to the
  // loader's search as well.
  s.Client9LibraryPath = ExtractFilePath(s.ClientLibraryPath) + "oraclient9.dll";
  s.ClientVersionText = ReadFileVersion(s.ClientLibraryPath);

  // This library is taken as OCI 7 by its name alone, before the version test, so it is accepted
  // even when no version text could be read.
  if (Lower(ExtractFileName(s.ClientLibraryPath)) == "ociw32.dll") {
    s.AddLevel(clOCI7);
    s.DefaultCallLevel = clOCI7;
    return;
  }
  if (s.ClientVersionText.empty()) {
    // Copied first, since the member is cleared for the next attempt to search again while the
    // message still needs the path.
    std::string path = s.ClientLibraryPath;
    s.ClientLibraryPath.clear();
    CannotFind(path);
  }
  const std::string& v = s.ClientVersionText;
  if (StartsWith(v, "7.3")) {
    s.AddLevel(clOCI7);
    s.ClientVersionLevel = 1;
    s.DefaultCallLevel = clOCI7;
  } else if (StartsWith(v, "8.")) {
    s.AddLevel(clOCI7);
    s.AddLevel(clOCI8);
    s.ClientVersionLevel = 2;
    if (StartsWith(v, "8.1")) {
      s.ClientVersionLevel = 3;
      s.AddLevel(clOCI8i);
    }
    // A call level set beforehand is kept; only an unset one becomes OCI 8, for version 9 clients
    // as well.
    if (s.DefaultCallLevel == clNone) s.DefaultCallLevel = clOCI8;
  } else if (StartsWith(v, "9.")) {
    s.AddLevel(clOCI7);
    s.AddLevel(clOCI8);
    s.AddLevel(clOCI8i);
    s.AddLevel(clOCI9);
    s.ClientVersionLevel = 4;
    if (s.DefaultCallLevel == clNone) s.DefaultCallLevel = clOCI8;
  } else {
    // The path is cleared so that the next attempt searches again.
    s.ClientLibraryPath.clear();
    throw Exception("OCI version " + v + " is not supported");
  }
}

void LoadClient() {
  TOCIClientState& s = OCIClient();
  DetectClient();
  const std::string entry = HomePathEntry(s);
  // PATH has to change before the load, so that libraries the client looks up through it come from
  // the chosen home.
  if (!entry.empty()) WritePath(entry + ReadPath());
  s.ClientLibraryHandle = LoadLibraryAltered(s.ClientLibraryPath);
  if (s.HasLevel(clOCI9)) s.Client9LibraryHandle = LoadLibraryAltered(s.Client9LibraryPath);
  // A load that failed leaves PATH as it found it: every retry would put
  // the home in front once more.
  auto fail = [&](std::string& path, const char* what) {
    RemoveFromPath(entry);
    if (s.ClientLibraryHandle) FreeLibrary(static_cast<HMODULE>(s.ClientLibraryHandle));
    if (s.Client9LibraryHandle) FreeLibrary(static_cast<HMODULE>(s.Client9LibraryHandle));
    s.ClientLibraryHandle = s.Client9LibraryHandle = nullptr;
    // path refers to a member of the state, so its text is saved for the message before clearing
    // it.
    std::string reported = path;
    path.clear();
    throw Exception(what + reported);
  };
  if (!s.ClientLibraryHandle) fail(s.ClientLibraryPath, "Cannot load OCI DLL: ");
  if (s.HasLevel(clOCI9) && !s.Client9LibraryHandle) fail(s.Client9LibraryPath, "Cannot load OCIClient9 DLL: ");
  BindGroups(s);
}

// A client with the OCI 9 level counts as loaded only when both libraries are in.
bool IsClientLoaded() {
  const TOCIClientState& s = OCIClient();
  return s.ClientLibraryHandle && (!s.HasLevel(clOCI9) || s.Client9LibraryHandle);
}

// Creates the shared environment once, loading the client first if necessary; later calls return
// at the flag. The flag is set only after the calls succeeded, so a failure leaves the next call
// free to try again. A client with both levels passes through both blocks below, one with OCI 7
// alone only through the second.
void InitEnvironment() {
  std::lock_guard<std::recursive_mutex> guard(EnvironmentLock());
  TOCIClientState& s = OCIClient();
  if (s.EnvironmentReady) return;
  if (!IsClientLoaded()) LoadClient();
  if (s.HasLevel(clOCI8)) {
    const std::string& v = s.ClientVersionText;
    ub4 mode = OCI_OBJECT;
    // Versions compare as text, character by character: "8.0.5.0.0" passes, while "8.0.4.0.0"
    // itself doesn't.
    if (s.EnvironmentThreaded && v > "8.0.4.0.0") mode |= OCI_THREADED;
    if (s.EnvironmentShared && v >= "8.1.4.0.0") mode |= OCI_SHARED;
    if (s.EnvironmentEvents && v >= "8.1.4.0.0") mode |= OCI_EVENTS;
    auto check = [](sword status) {
      if (status != OCI_SUCCESS) throw Exception("Can't initialize OCI. Error " + std::to_string(status));
    };
    if (s.HasLevel(clOCI8i)) {
      if (s.EnvironmentThreaded && !s.EnvironmentMutexed) mode |= OCI_NO_MUTEX;
      // From 8i on one call both initializes OCI and creates the environment; the older client
      // below needs OCIInitialize first, then OCIEnvInit.
      check(OCI.OCIEnvCreate(&s.SharedEnvironmentHandle, mode, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    } else {
      ub4 envMode = (s.EnvironmentThreaded && !s.EnvironmentMutexed && !(v > "8.1.4.0.0")) ? OCI_ENV_NO_MUTEX : 0;
      check(OCI.OCIInitialize(mode, nullptr, nullptr, nullptr, nullptr));
      check(OCI.OCIEnvInit(&s.SharedEnvironmentHandle, envMode, 0, nullptr));
    }
    check(OCI.OCIHandleAlloc(s.SharedEnvironmentHandle, reinterpret_cast<void**>(&s.SharedErrorHandle),
                             OCI_HTYPE_ERROR, 0, nullptr));
    s.EnvironmentReady = true;
  }
  if (s.HasLevel(clOCI7)) {
    if (s.EnvironmentThreaded) SetOCI7ThreadSafe(true);
    s.EnvironmentReady = true;
  }
}

void FinishEnvironment() {
  TOCIClientState& s = OCIClient();
  if (!s.EnvironmentReady || !s.HasLevel(clOCI8)) return;
  // The error handle was allocated from the environment, so it is freed before it.
  if (s.SharedErrorHandle) OCI.OCIHandleFree(s.SharedErrorHandle, OCI_HTYPE_ERROR);
  if (s.SharedEnvironmentHandle) OCI.OCIHandleFree(s.SharedEnvironmentHandle, OCI_HTYPE_ENV);
  s.SharedErrorHandle = nullptr;
  s.SharedEnvironmentHandle = nullptr;
  s.EnvironmentReady = false;
}

void UnloadClient() {
  TOCIClientState& s = OCIClient();
  // Must come before FreeLibrary, as it calls into the client through OCI.
  FinishEnvironment();
  // FinishEnvironment returns early for a client with OCI 7 alone and leaves the flag set.
  s.EnvironmentReady = false;
  // Has to precede the clearing of HomeDirectory, from which the entry is rebuilt.
  RemoveFromPath(HomePathEntry(s));
  if (s.ClientLibraryHandle) FreeLibrary(static_cast<HMODULE>(s.ClientLibraryHandle));
  if (s.Client9LibraryHandle) FreeLibrary(static_cast<HMODULE>(s.Client9LibraryHandle));
  s.ClientLibraryHandle = nullptr;
  s.Client9LibraryHandle = nullptr;
  // The pointers would lead into freed code; back to the stub.
  ResetEntries();
  s.ClientLibraryPath.clear();
  s.Client9LibraryPath.clear();
  s.ClientVersionText.clear();
  s.HomeDirectory.clear();
  s.ClientVersionLevel = 0;
  s.DefaultCallLevel = clNone;
  s.AvailableCallLevels = 0;
}

void SetOCI7ThreadSafe(bool value) {
  TOCIClientState& s = OCIClient();
  if (!s.HasLevel(clOCI7)) return;
  s.OCI7ThreadSafe = value;
  OCI.opinit(0);
}

bool GetOCI7ThreadSafe() { return OCIClient().OCI7ThreadSafe; }

void RequireOCI8() {
  // Tests the call level in use, not what the client offers: a client that has OCI 8 but whose
  // default is set to OCI 7 raises here. The two checks below look at the available levels
  // instead.
  if (OCIClient().DefaultCallLevel != clOCI8) throw Exception("Need Oracle 8 Call Interface");
}

void RequireOCI8i() {
  if (!OCIClient().HasLevel(clOCI8i)) throw Exception("Need Oracle 8i Call Interface");
}

void RequireOCI9() {
  if (!OCIClient().HasLevel(clOCI9)) throw Exception("Need Oracle 9 Call Interface");
}

void ResetOCIClient() {
  // Comes first because the assignment after it drops the library handles. That assignment also
  // returns settings such as HomeChoice and EnvironmentThreaded to their defaults, which
  // UnloadClient alone keeps.
  UnloadClient();
  OCIClient() = TOCIClientState();
  ResetEntries();
}

const TModuleStep& OracleClientModule() {
  static const TModuleStep step{"oracle client", [] {
                                  OCIClient() = TOCIClientState();
                                  ResetEntries();
                                },
                                [] {
                                  UnloadClient();
                                  OCIClient() = TOCIClientState();
                                }};
  return step;
}

}  // namespace tarnel::oracle
