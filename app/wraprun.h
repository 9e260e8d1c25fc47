// The wrap-and-recompile run: output folders named by the connection, one
// script per ticked unit, the wrap utility started on it with a bounded wait,
// and the wrapped file compiled back, every outcome written to the protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/outputfolder.h"
#include "app/namespace.h"

class TStrings;
class TStringList;

namespace tarnel::controls {
class TRzLauncher;
}

namespace tarnel::app {

// What the wizard needs of its database session. The wizard's form fills it
// in over its Oracle session; tests fill it in over a fake.
class TWizardSession {
public:
  virtual ~TWizardSession() = default;
  virtual void Connect(const std::string& username, const std::string& password, const std::string& server) = 0;
  virtual void Disconnect() = 0;
  // The valid, not yet wrapped units of one object type, in the list query's order.
  virtual std::vector<std::string> ListUnits(const std::string& objectType) = 0;
  // One unit's stored source rows in line order, as the dictionary holds them.
  virtual std::vector<std::string> SourceRows(const std::string& objectType, const std::string& name) = 0;
  // Executes a wrapped script with auto-commit; compilation errors raise.
  virtual void ExecuteScript(const std::string& text) = 0;
  // The stored units (procedures, functions, packages and their bodies) now
  // INVALID, as (object type, name).
  virtual std::vector<std::pair<std::string, std::string>> InvalidUnits() = 0;
  // Compiles one stored unit again from its stored source; compilation
  // errors raise as ExecuteScript's do.
  virtual void CompileUnit(const std::string& objectType, const std::string& name) = 0;

  // Called again and again while a long read works (row by row), so that
  // the window waiting for it can paint.
  void SetOnBusy(std::function<void()> value) { FOnBusy = std::move(value); }

protected:
  void Busy() {
    if (FOnBusy) FOnBusy();
  }

private:
  std::function<void()> FOnBusy;
};

// Protocol images of the wizard's image list.
namespace ProtocolImage {
constexpr int RunStopped = 0;
constexpr int Failure = 1;
constexpr int Folder = 2;
constexpr int Connection = 3;
constexpr int Counts = 4;
constexpr int TreeNode = 5;
constexpr int UnitFailed = 7;
constexpr int UnitWrapped = 8;
} // namespace ProtocolImage

extern const char* const ObjectTypeProcedure;
extern const char* const ObjectTypeFunction;
extern const char* const ObjectTypePackageBody;

using TProtocolSink = std::function<void(int image, const std::string& text)>;

// The stored source of an already wrapped unit says so on its first row.
bool IsWrappedSource(const std::vector<std::string>& rows);

// Whether a wrap utility's output is the whole wrapped statement of the unit:
// its first line creates the unit of that type and name "wrapped", a payload
// follows and the text ends with a line end. A payload in our utility's
// format ("tw1 <size>", encoded lines, checksum line) must also hold all of
// its encoded bytes and the checksum line. Empty when it is, else why not.
std::string CheckWrappedText(const std::string& text, const std::string& objectType, const std::string& name);

// Replaces `lines` with the unit's script: its source rows with line feeds
// dropped, the first trimmed and prefixed with "CREATE OR REPLACE ".
void LoadSource(TWizardSession& session, const std::string& objectType, const std::string& name, TStrings& lines);

// How the wrap utility is started and waited for.
struct TWrapUtility {
  std::string FileName = "Wrap.exe";
  // A utility still running after this long is ended and its unit reported.
  uint32_t WaitLimitMs = 60000;
  // Pause after the utility has ended before its output is read.
  uint32_t SettleMs = 500;
};

// Exit code reported for a utility that had to be ended after the wait limit.
constexpr int WrapTimeoutCode = 258;
// Code reported when the utility ended well but left no wrapped file.
constexpr int WrapMissingOutputCode = 2;

// Called again and again while the run waits for the wrap utility, so that
// the window it reports to can repaint.
using TWrapWaitHook = std::function<void()>;

// One run over the ticked units of each object type.
class TWrapRun {
public:
  TWrapRun(TWizardSession& session, TRzLauncher& launcher, TProtocolSink protocol);

  void SetPathTemplate(const std::string& value) { FPathTemplate = value; }
  const std::string& PathTemplate() const { return FPathTemplate; }
  void SetUtility(const TWrapUtility& value) { FUtility = value; }
  const TWrapUtility& Utility() const { return FUtility; }
  void SetOnWaiting(TWrapWaitHook value) { FOnWaiting = std::move(value); }
  // The window the run's boxes belong to (the wizard): a box without one
  // can open behind the wizard, whose buttons the run has disabled.
  void SetMessageOwner(void* window) { FMessageOwner = window; }
  // Asked before each unit: when it answers true the run stops there, and
  // says so, after the units before it (none is left half done).
  void SetStopWhen(std::function<bool()> value) { FStopWhen = std::move(value); }
  // Told after each ticked unit, whatever its outcome: the units done and
  // the units ticked.
  void SetOnProgress(std::function<void(int done, int total)> value) { FOnProgress = std::move(value); }
  // Whether the last Run stopped on request before its last unit.
  bool Stopped() const { return FStopped; }

  // Wraps each object type's ticked units in the order given, compiles again
  // the units the run left INVALID (those calling a wrapped unit), saying
  // which came back VALID, then writes the closing line; an exception that escapes a unit's handling ends the run
  // with an image-0 line instead. A script that cannot or must not be
  // written (a link, a read-only file, a folder in its place) fails its own
  // unit only.
  void Run(const std::vector<std::pair<std::string, std::vector<std::string>>>& ticked);
  // Wraps the ticked units of one object type.
  void WrapUnits(const std::string& objectType, const std::vector<std::string>& names);

  // Creates the object type's folder and gives the script path; an empty path
  // (after an error box) when the folder cannot be made. File names ignore
  // letter case: when the folder holds a script or wrapped file of the
  // name under another spelling (another unit's), the name gets a suffix
  // " (2)", " (3)", ... so that no unit's script replaces another's. Raises
  // EOutputFolderError, for this unit, when the run's or the type's folder
  // leads elsewhere or the suffixes run out.
  std::string MakeScriptPath(const std::string& objectType, const std::string& name);
  // The unit's script (see the free LoadSource).
  void LoadSource(const std::string& objectType, const std::string& name, TStrings& lines);
  // Starts the utility on the script and waits for it; 0 when it ran and
  // left its wrapped file, else the shell's error code, the utility's exit
  // code, WrapTimeoutCode or WrapMissingOutputCode.
  int StartWrap(const std::string& scriptPath);

private:
  // MakeScriptPath, telling whether the folder showed anything of the
  // wrapped file's name.
  std::string MakeScriptPath(const std::string& objectType, const std::string& name, bool& wrappedName);
  // StartWrap; an old wrapped file is looked for only when `wrappedName`
  // (the folder's search for the unit's files showed one, or told nothing).
  int StartWrap(const std::string& scriptPath, bool wrappedName);
  void AddLine(int image, const std::string& text);
  void WrapUnit(const std::string& objectType, const std::string& name, TStringList& script);
  // Compiles again each unit INVALID now that was not in `invalidBefore`.
  void CompileLeftInvalid(const std::vector<std::pair<std::string, std::string>>& invalidBefore);
  // Compiles the unit's wrapped file; when that fails after the server took
  // the statement, the clear script is compiled again so that the schema
  // keeps a valid unit.
  void CompileWrapped(const std::string& objectType, const std::string& name, const std::string& label,
                      const std::string& scriptPath, const TStrings& script);
  // Waits for the started utility; false when the wait limit ran out.
  bool WaitForUtility(void* process);
  // Sleeps, calling the waiting hook meanwhile.
  void Pause(uint32_t ms);

  TWizardSession& FSession;
  TRzLauncher& FLauncher;
  TProtocolSink FProtocol;
  std::string FPathTemplate;
  TWrapUtility FUtility;
  TWrapWaitHook FOnWaiting;
  void* FMessageOwner = nullptr;
  std::function<bool()> FStopWhen;
  std::function<void(int, int)> FOnProgress;
  int FDone = 0;
  int FTotal = 0;
  bool FStopped = false;
};

}  // namespace tarnel::app
