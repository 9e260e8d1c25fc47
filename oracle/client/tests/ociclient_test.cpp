// Client discovery through the registry's Oracle homes, the call levels a
// client's version selects, binding and the environment. Each test gets a
// registry of its own: HKEY_LOCAL_MACHINE is redirected to a scratch key.
#include "oracle/client/ociclient.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

using namespace tarnel::oracle;

namespace {

// Builds throwaway Oracle homes from prepared client libraries, describes them in a redirected
// registry and checks what detection, loading, environment creation and unloading make of them. A
// test copies a version's DLLs into a home's BIN folder, writes paths and names through
// TScratchMachineKey, runs the client routines and reads the outcome from OCIClient(). That state
// and the OCI entry table belong to the whole process, so the fixture resets the client around
// each test and the table-driven tests reset it again per case. The last two tests also compare
// the process's PATH before and after.
std::string VariantFolder(const std::string& version) {
  std::string folder = TARNEL_OCI_VARIANTS_DIR "/" + version;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

// Copies only the DLLs and overwrites files already there, which lets a test put back a library it
// deleted by copying the whole folder again.
void CopyFolderFiles(const std::string& from, const std::string& to) {
  ForceDirectories(to);
  TSearchRec rec;
  if (FindFirst(from + "\\*.dll", faAnyFile, rec) == 0) {
    do CopyFileW(Utf8ToWide(from + "\\" + rec.Name).c_str(), Utf8ToWide(to + "\\" + rec.Name).c_str(), FALSE);
    while (FindNext(rec) == 0);
    FindClose(rec);
  }
}

// HKEY_LOCAL_MACHINE redirected to an empty key of the current user while
// the object lives.
class TScratchMachineKey {
public:
  TScratchMachineKey() {
    // The process id keeps test programs running at the same time out of each other's keys; the
    // delete that follows clears what an earlier process with the same id may have left.
    FPath = L"Software\\TarnelOracleTests\\" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, FPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr);
    EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, FKey), ERROR_SUCCESS);
  }
  ~TScratchMachineKey() {
    // The redirection ends first, so that HKEY_LOCAL_MACHINE no longer refers to the scratch key
    // when that key is closed and deleted.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(FKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
  }
  // Opens the path below FKey, creating it if needed, so the names passed in look just like paths
  // under HKEY_LOCAL_MACHINE.
  void Set(const std::string& key, const std::string& name, const std::string& value) {
    HKEY k = nullptr;
    RegCreateKeyExW(FKey, Utf8ToWide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    std::wstring v = Utf8ToWide(value);
    // The size is in bytes and counts the closing null: the value "A" is stored as (1 + 1) * 2 = 4
    // bytes.
    RegSetValueExW(k, Utf8ToWide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }

private:
  std::wstring FPath;
  HKEY FKey = nullptr;
};

// Records the mode the environment is created with, then creates it.
struct TEnvironmentModes {
  // The entries Install found in the table. Create and Initialize pass their arguments on to them
  // unchanged, so the environment is really created.
  static inline decltype(OCI.OCIEnvCreate) RealCreate = nullptr;
  static inline decltype(OCI.OCIInitialize) RealInitialize = nullptr;
  static inline long CreateMode = -1;
  static inline long InitializeMode = -1;
  static sword Create(OCIEnv** env, ub4 mode, dvoid* ctx, dvoid* (*m)(dvoid*, size_t),
                      dvoid* (*r)(dvoid*, dvoid*, size_t), void (*f)(dvoid*, dvoid*), size_t extra, dvoid** user) {
    CreateMode = static_cast<long>(mode);
    return RealCreate(env, mode, ctx, m, r, f, extra, user);
  }
  static sword Initialize(ub4 mode, dvoid* ctx, dvoid* (*m)(dvoid*, size_t), dvoid* (*r)(dvoid*, dvoid*, size_t),
                          void (*f)(dvoid*, dvoid*)) {
    InitializeMode = static_cast<long>(mode);
    return RealInitialize(mode, ctx, m, r, f);
  }
  // Call it after LoadClient, which fills the table, and before InitEnvironment, which uses it.
  // Install it only once per load: a second time would save Create as RealCreate, and Create would
  // then call itself without end. The modes go back to -1, meaning "not called".
  static void Install() {
    CreateMode = InitializeMode = -1;
    RealCreate = OCI.OCIEnvCreate;
    RealInitialize = OCI.OCIInitialize;
    OCI.OCIEnvCreate = &Create;
    OCI.OCIInitialize = &Initialize;
  }
};

class OCIClientDiscovery : public ::testing::Test {
protected:
  // The client state outlives a test, so it is reset on both sides: a test neither inherits a
  // loaded library nor leaves one behind.
  void SetUp() override { ResetOCIClient(); }
  void TearDown() override { ResetOCIClient(); }
  // An Oracle home folder whose BIN holds the client of `version`.
  std::string MakeHome(const std::string& name, const std::string& version) {
    std::string home = folder / name;
    CopyFolderFiles(VariantFolder(version), home + "\\BIN");
    return home;
  }
  // Destroyed only after TearDown has unloaded the client, so no library is still in use from this
  // folder by then.
  TTempFolder folder;
};

struct TLevels {
  uint8_t Level;
  TOCICallLevel Default;
  std::vector<TOCICallLevel> Available;
};

// Crosses six client versions with five registry layouts, 30 cases in all. In the layouts that
// lead to a client, the home called "want" must be found and the one called "other" must not.
TEST_F(OCIClientDiscovery, RegistryLayoutsTimesClientVersions) {
  struct Version {
    const char* text;
    TLevels levels;  // Level 0: not supported
  } versions[] = {
      {"7.3.4.0.0", {1, clOCI7, {clOCI7}}},
      {"8.0.4.0.0", {2, clOCI8, {clOCI7, clOCI8}}},
      {"8.1.6.0.0", {3, clOCI8, {clOCI7, clOCI8, clOCI8i}}},
      {"8.1.7.0.0", {3, clOCI8, {clOCI7, clOCI8, clOCI8i}}},
      {"9.2.0.1.0", {4, clOCI8, {clOCI7, clOCI8, clOCI8i, clOCI9}}},
      {"10.1.0.2.0", {0, clNone, {}}},
  };
  enum class Layout { OneHome, SeveralHomesWithDefault, SeveralHomesWithoutDefault, OracleHomeOnly, None };
  struct LayoutCase {
    const char* name;
    Layout layout;
  } layouts[] = {{"one home", Layout::OneHome},
                 {"several homes, DEFAULT_HOME names the second", Layout::SeveralHomesWithDefault},
                 {"several homes, no DEFAULT_HOME", Layout::SeveralHomesWithoutDefault},
                 {"ORACLE_HOME only", Layout::OracleHomeOnly},
                 {"no Oracle key", Layout::None}};
  for (const Version& v : versions) {
    std::string wanted = MakeHome(std::string("want") + v.text, v.text);
    // The decoy holds a valid 8.0 client, so choosing it by mistake raises nothing; the path check
    // exposes it, even when the wanted client is 8.0 as well.
    std::string other = MakeHome(std::string("other") + v.text, "8.0.4.0.0");
    for (const LayoutCase& l : layouts) {
      SCOPED_TRACE(std::string(l.name) + ", client " + v.text);
      ResetOCIClient();
      // Lives for one layout only: its destructor also runs on continue, so the next layout starts
      // with an empty registry.
      TScratchMachineKey hklm;
      switch (l.layout) {
        case Layout::OneHome:
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "PATH", other);
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "NAME", "Other");
          // With one home DEFAULT_HOME is not read: ORACLE_HOME decides.
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES", "DEFAULT_HOME", "Other");
          hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", wanted);
          break;
        case Layout::SeveralHomesWithDefault:
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "PATH", other);
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "NAME", "Other");
          // The trailing backslash must not show up in the paths expected below, and "WANTED" has
          // to match the name "Wanted" regardless of case. ORACLE_HOME points to the decoy to show
          // that DEFAULT_HOME wins here.
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "PATH", wanted + "\\");
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "NAME", "Wanted");
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES", "DEFAULT_HOME", "WANTED");
          hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", other);
          break;
        case Layout::SeveralHomesWithoutDefault:
          // Both registered homes are decoys, so only ORACLE_HOME can lead to the wanted client.
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "PATH", other);
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "NAME", "Other");
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "PATH", other);
          hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "NAME", "Other2");
          hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", wanted);
          break;
        case Layout::OracleHomeOnly: hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", wanted); break;
        case Layout::None: break;
      }
      // Checked before the version, since without a home no library is found whose version could
      // be rejected.
      if (l.layout == Layout::None) {
        EXPECT_RAISES(Exception, DetectClient(), "Cannot find OCI DLL: ");
        continue;
      }
      const TOCIClientState& s = OCIClient();
      if (v.levels.Level == 0) {
        EXPECT_RAISES(Exception, DetectClient(), std::string("OCI version ") + v.text + " is not supported");
        EXPECT_EQ(s.ClientLibraryPath, "") << "the next attempt searches again";
        continue;
      }
      DetectClient();
      EXPECT_EQ(s.ClientLibraryPath, wanted + "\\BIN\\oci.dll");
      EXPECT_EQ(s.HomeDirectory, wanted);
      // Expected for every supported version, 7.3 included, not only for 9.x clients.
      EXPECT_EQ(s.Client9LibraryPath, wanted + "\\BIN\\oraclient9.dll");
      EXPECT_EQ(s.ClientVersionText, v.text);
      EXPECT_EQ(s.ClientVersionLevel, v.levels.Level);
      EXPECT_EQ(s.DefaultCallLevel, v.levels.Default);
      // Builds the mask the way AddLevel does: for 8.1 the levels 1, 2 and 3 give 2 + 4 + 8 = 14.
      uint8_t expected = 0;
      for (TOCICallLevel level : v.levels.Available) expected |= static_cast<uint8_t>(1u << level);
      EXPECT_EQ(s.AvailableCallLevels, expected);
      // Index 1 stands for the home under ID1. The other layouts keep -1, because there the home
      // comes from ORACLE_HOME and not from the list.
      EXPECT_EQ(s.DefaultHomeIndex, l.layout == Layout::SeveralHomesWithDefault ? 1 : -1);
    }
  }
}

// ORACLE_HOME names a working client throughout, so the failing cases also prove that an
// explicitly chosen home does not fall back to it.
TEST_F(OCIClientDiscovery, ChosenHomes) {
  std::string home0 = MakeHome("h0", "8.1.7.0.0");
  TScratchMachineKey hklm;
  hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", home0);
  hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "PATH", home0);
  hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID2", "NAME", "NoPath");
  struct Case {
    const char* name;
    TOracleHome home;
    const char* error;  // nullptr: found in home0
  } cases[] = {
      {"home 0", ohHome0, nullptr},
      {"registered without a path", ohHome2, "Cannot find OCI DLL: in Home2"},
      {"not registered", ohHome4, "Cannot find OCI DLL: in Home4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetOCIClient();
    // Set after the reset, which would put HomeChoice back to ohDefault.
    OCIClient().HomeChoice = c.home;
    if (!c.error) {
      DetectClient();
      EXPECT_EQ(OCIClient().ClientLibraryPath, home0 + "\\BIN\\oci.dll");
      continue;
    }
    EXPECT_RAISES(Exception, DetectClient(), c.error);
  }
  // A chosen home whose BIN holds no client at all.
  std::string empty = folder / "empty";
  // The folder exists but is empty, so the message names the search pattern in BIN and not the
  // home's number.
  ForceDirectories(empty + "\\BIN");
  hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "PATH", empty);
  ResetOCIClient();
  OCIClient().HomeChoice = ohHome1;
  EXPECT_RAISES(Exception, DetectClient(), "Cannot find OCI DLL: " + empty + "\\BIN\\*.*");
}

TEST_F(OCIClientDiscovery, OraLibrariesAreChosenByTheirVersionNumber) {
  std::string home = folder / "old";
  ForceDirectories(home + "\\BIN");
  // Renamed copies of oci.dll, with no oci.dll beside them, force the choice by file name. As text
  // "805" is above "73" because '8' is above '7'. "data" would sort above both, so the test also
  // shows that a name without a version number is passed over.
  CopyFileW(Utf8ToWide(VariantFolder("8.0.4.0.0") + "\\oci.dll").c_str(), Utf8ToWide(home + "\\BIN\\ora805.dll").c_str(), FALSE);
  CopyFileW(Utf8ToWide(VariantFolder("7.3.4.0.0") + "\\oci.dll").c_str(), Utf8ToWide(home + "\\BIN\\ora73.dll").c_str(), FALSE);
  CopyFileW(Utf8ToWide(VariantFolder("7.3.4.0.0") + "\\oci.dll").c_str(), Utf8ToWide(home + "\\BIN\\oradata.dll").c_str(), FALSE);
  TScratchMachineKey hklm;
  hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", home);
  DetectClient();
  EXPECT_EQ(OCIClient().ClientLibraryPath, home + "\\BIN\\ora805.dll") << "805 compares above 73 as text";
  EXPECT_EQ(OCIClient().ClientVersionText, "8.0.4.0.0");
}

TEST_F(OCIClientDiscovery, OcidllAndOracleLite) {
  std::string home = MakeHome("lite", "8.1.7.0.0");
  TScratchMachineKey hklm;
  // There is no ORACLE_HOME here, so the home has to come from this path. The blanks around it
  // must be trimmed, and the lower-case "\bin" must be recognised when the folder is cut off.
  hklm.Set("SOFTWARE\\ORACLE", "OCIDLL", "  " + home + "\\bin\\oci.dll ");
  hklm.Set("SOFTWARE\\ORACLE", "OLITE", "yes, installed");
  DetectClient();
  EXPECT_EQ(OCIClient().ClientLibraryPath, home + "\\bin\\oci.dll");
  EXPECT_EQ(OCIClient().HomeDirectory, home) << "the \\BIN folder is cut off";
  EXPECT_TRUE(OCIClient().IsOracleLite);
}

TEST_F(OCIClientDiscovery, Ociw32BindsOnlyTheOci7Group) {
  std::string home = folder / "w32";
  CopyFolderFiles(VariantFolder("ociw32"), home + "\\BIN");
  TScratchMachineKey hklm;
  hklm.Set("SOFTWARE\\ORACLE", "OCIDLL", home + "\\BIN\\ociw32.dll");
  // LoadClient is called without DetectClient before it, so it has to do the detection itself.
  LoadClient();
  const TOCIClientState& s = OCIClient();
  EXPECT_EQ(s.AvailableCallLevels, 1u << clOCI7);
  EXPECT_EQ(s.DefaultCallLevel, clOCI7);
  EXPECT_TRUE(IsOCIEntryLinked("olog"));
  EXPECT_FALSE(IsOCIEntryLinked("OCIStmtExecute")) << "exported, but its group is not bound";
  EXPECT_THROW(RequireOCI8(), Exception);
  // With only the OCI 7 group bound, the environment becomes ready without an OCI environment
  // handle; what it settles is the thread-safe flag.
  InitEnvironment();
  EXPECT_TRUE(s.EnvironmentReady);
  EXPECT_TRUE(GetOCI7ThreadSafe());
  EXPECT_EQ(s.SharedEnvironmentHandle, nullptr);
}

TEST_F(OCIClientDiscovery, LoadingBindingAndTheEnvironment) {
  struct Case {
    const char* version;
    bool envCreate;  // 8i and later create the environment with OCIEnvCreate
    // The value -1 means that the call must not be made at all: 8.0 goes through OCIInitialize,
    // the later versions through OCIEnvCreate.
    long createMode, initializeMode;
  } cases[] = {{"8.0.4.0.0", false, -1, OCI_OBJECT},  // not above 8.0.4.0.0: not threaded
               {"8.1.7.0.0", true, OCI_OBJECT | OCI_THREADED, -1},
               {"9.2.0.1.0", true, OCI_OBJECT | OCI_THREADED, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::string home = MakeHome(std::string("load") + c.version, c.version);
    ResetOCIClient();
    TScratchMachineKey hklm;
    hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", home);
    // The table has its full size before any library is loaded, since the entries hold stubs until
    // then.
    EXPECT_EQ(OCIEntryCount(), 214);
    EXPECT_THROW(OCI.OCIHandleFree(nullptr, 0), Exception) << "stubs before loading";
    LoadClient();
    // Has to come before Install, which puts the recorder into this entry whatever the library
    // exports.
    EXPECT_EQ(IsOCIEntryLinked("OCIEnvCreate"), c.envCreate);
    TEnvironmentModes::Install();
    InitEnvironment();
    EXPECT_EQ(TEnvironmentModes::CreateMode, c.createMode);
    EXPECT_EQ(TEnvironmentModes::InitializeMode, c.initializeMode);
    const TOCIClientState& s = OCIClient();
    EXPECT_TRUE(IsClientLoaded());
    EXPECT_TRUE(s.EnvironmentReady);
    EXPECT_NE(s.SharedEnvironmentHandle, nullptr);
    EXPECT_NE(s.SharedErrorHandle, nullptr);
    EXPECT_TRUE(IsOCIEntryLinked("OCIStmtExecute"));
    // Comparing as text is enough for the versions listed: "9.2.0.1.0" sorts after "9", both 8.x
    // texts before it.
    EXPECT_EQ(IsOCIEntryLinked("OCIRowidToChar"), std::string(c.version) >= "9");
    // A name the library does not export binds to the stub.
    EXPECT_FALSE(IsOCIEntryLinked("OCIPasswordChange"));
    EXPECT_RAISES(Exception, OCI.OCIPasswordChange(), "OCI function is not linked");
    InitEnvironment();  // a second call changes nothing
    // Unloading puts the stubs back, the recorders included, so the next case can install them
    // afresh.
    UnloadClient();
    EXPECT_FALSE(IsClientLoaded());
    EXPECT_FALSE(s.EnvironmentReady);
    EXPECT_EQ(s.AvailableCallLevels, 0u);
    EXPECT_FALSE(IsOCIEntryLinked("OCIStmtExecute")) << "nothing points into the freed library";
  }
}

// The process's PATH, read whole.
std::wstring ProcessPath() {
  // The first call returns the length with the closing null, the second the length without it, so
  // the resize cuts the null off. An unset PATH gives an empty string.
  std::wstring value(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
  value.resize(GetEnvironmentVariableW(L"PATH", value.data(), static_cast<DWORD>(value.size())));
  return value;
}

// Two registered homes of 9.x clients, "a" and "b"; "DEFAULT_HOME" names b.
struct TTwoHomes {
  TTwoHomes(const std::string& a, const std::string& b) {
    // ORACLE_HOME names a while DEFAULT_HOME names b, so finding b proves that the default home
    // was used. The lower-case "b" again matches the name "B".
    hklm.Set("SOFTWARE\\ORACLE", "ORACLE_HOME", a);
    hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "PATH", a);
    hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID0", "NAME", "A");
    hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "PATH", b);
    hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES\\ID1", "NAME", "B");
    hklm.Set("SOFTWARE\\ORACLE\\ALL_HOMES", "DEFAULT_HOME", "b");
  }
  TScratchMachineKey hklm;
};

TEST_F(OCIClientDiscovery, SeveralHomesPutTheChosenBinFirstOnPathWhileLoaded) {
  std::string a = MakeHome("a", "9.2.0.1.0"), b = MakeHome("b", "9.2.0.1.0");
  TTwoHomes homes(a, b);
  // A PATH longer than any fixed buffer survives the round trip.
  std::wstring original = ProcessPath();
  std::wstring before = original + L";" + std::wstring(3000, L'x');
  SetEnvironmentVariableW(L"PATH", before.c_str());
  LoadClient();
  EXPECT_EQ(OCIClient().ClientLibraryPath, b + "\\BIN\\oci.dll");
  // The whole value is compared, so a PATH cut short or altered in the middle fails the test. The
  // folder is added as "\bin", although the library's path has "\BIN".
  EXPECT_EQ(WideToUtf8(ProcessPath()), b + "\\bin;" + WideToUtf8(before));
  UnloadClient();
  EXPECT_EQ(ProcessPath(), before);
  // Later tests in this process must not inherit the long PATH.
  SetEnvironmentVariableW(L"PATH", original.c_str());
}

TEST_F(OCIClientDiscovery, FailedLoadsLeavePathAsTheyFoundIt) {
  // The chosen home's 9.x client lacks its second library: the load fails
  // after the home went in front of PATH.
  std::string a = MakeHome("a", "9.2.0.1.0"), b = MakeHome("b", "9.2.0.1.0");
  ASSERT_TRUE(DeleteFileW(Utf8ToWide(b + "\\BIN\\oraclient9.dll").c_str()));
  TTwoHomes homes(a, b);
  const std::wstring before = ProcessPath();
  // Repeated because one leftover entry could pass unnoticed, while failed loads that left theirs
  // behind would make PATH grow with every attempt.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_RAISES(Exception, LoadClient(), "Cannot load OCIClient9 DLL: " + b + "\\BIN\\oraclient9.dll");
    EXPECT_EQ(ProcessPath(), before);
    EXPECT_FALSE(IsClientLoaded());
  }
  // Once the library is there the same home loads and goes in front once.
  CopyFolderFiles(VariantFolder("9.2.0.1.0"), b + "\\BIN");
  LoadClient();
  // After three failures b's folder stands in front just once, so no failed attempt left anything
  // that the successful load adds to.
  EXPECT_EQ(WideToUtf8(ProcessPath()), b + "\\bin;" + WideToUtf8(before));
  UnloadClient();
  EXPECT_EQ(ProcessPath(), before);
}

} // namespace
