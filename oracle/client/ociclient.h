// The OCI client of the process: finding the installed library through the
// Oracle homes, choosing the call levels it offers from its version
// resource, binding its entry points at run time and creating the one OCI
// environment.
#pragma once

#include <cstdint>
#include <string>

#include "platform/oci/ociapi.h"
#include "platform/rtl/startup.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Generations of OCI calls. A connection uses clOCI7 or clOCI8; clOCI8i and
// clOCI9 only say that the newer groups of entry points are bound.
enum TOCICallLevel : uint8_t { clNone, clOCI7, clOCI8, clOCI8i, clOCI9 };

// The Oracle home a session loads its client from: the default one, or the
// home registered under key number N (ohHome0..ohHome5).
enum TOracleHome : uint8_t { ohDefault, ohHome0, ohHome1, ohHome2, ohHome3, ohHome4, ohHome5 };

constexpr int OracleHomeSlots = 6;

// The process-wide client state; one instance (OCIClient()).
struct TOCIClientState {
  std::string ClientLibraryPath;
  std::string Client9LibraryPath;
  std::string ClientVersionText;
  uint8_t ClientVersionLevel = 0;  // 0 unknown, 1 7.3, 2 8.0, 3 8.1, 4 9.x
  TOCICallLevel DefaultCallLevel = clNone;
  uint8_t AvailableCallLevels = 0;  // bit (1 << level) per bound level
  bool OCI7ThreadSafe = false;
  bool EnvironmentThreaded = true;
  bool EnvironmentMutexed = true;
  bool EnvironmentShared = false;
  bool EnvironmentEvents = false;
  bool EnvironmentReady = false;
  OCIEnv* SharedEnvironmentHandle = nullptr;
  OCIError* SharedErrorHandle = nullptr;
  bool IsOracleLite = false;
  TOracleHome HomeChoice = ohDefault;
  std::string HomePaths[OracleHomeSlots];
  std::string HomeNames[OracleHomeSlots];
  int32_t HomeCount = 0;
  int32_t DefaultHomeIndex = -1;
  std::string HomeDirectory;
  void* ClientLibraryHandle = nullptr;
  void* Client9LibraryHandle = nullptr;

  bool HasLevel(TOCICallLevel level) const { return (AvailableCallLevels & (1u << level)) != 0; }
  void AddLevel(TOCICallLevel level) { AvailableCallLevels |= static_cast<uint8_t>(1u << level); }
};

TOCIClientState& OCIClient();

// Every entry point the layer may call, one pointer per OCI name. A pointer
// holds the library's export or a stub that raises "OCI function is not
// linked". Names the layer calls have their published signature; the others
// are bare addresses for the layers that will call them.
using TOCIUntypedEntry = void (*)();
struct TOCIEntries {
#define OCI_TYPED(group, name) decltype(&::name) name;
#define OCI_UNTYPED(group, name) TOCIUntypedEntry name;
#include "oracle/client/ocientries.inc"
#undef OCI_TYPED
#undef OCI_UNTYPED
};
extern TOCIEntries OCI;

// The number of entry points in the table.
int OCIEntryCount();
// Whether `name` is bound to the library's export (not to the stub).
bool IsOCIEntryLinked(const std::string& name);

void DetectClient();
void LoadClient();
bool IsClientLoaded();
void UnloadClient();
void InitEnvironment();
inline void EnsureEnvironment() { InitEnvironment(); }
void FinishEnvironment();
void SetOCI7ThreadSafe(bool value);
bool GetOCI7ThreadSafe();
// The FileVersion text of the file's version resource; empty without one.
std::string ReadFileVersion(const std::string& fileName);

void RequireOCI8();
void RequireOCI8i();
void RequireOCI9();
[[noreturn]] void EntryNotLinked();

// The module's start-up step: every entry point set to the stub, the state
// at its start values; its shut-down step unloads the client.
const TModuleStep& OracleClientModule();
// Back to the start-up state (the client unloaded first); for tests.
void ResetOCIClient();

}  // namespace tarnel::oracle
