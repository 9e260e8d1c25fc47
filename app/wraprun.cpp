// The wrap-and-recompile run of the wizard.
#include "app/wraprun.h"

#include <memory>

#include "controls/system/launcher.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

const char* const ObjectTypeProcedure = "PROCEDURE";
const char* const ObjectTypeFunction = "FUNCTION";
const char* const ObjectTypePackageBody = "PACKAGE BODY";

namespace {

// The template goes through Format once more: a "%" of the folder or the
// alias must stand for itself.
std::string EscapePercent(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Characters a file name cannot hold, or that would take it elsewhere.
bool IsFileNameChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  switch (c) {
  case '\\': case '/': case ':': case '*': case '?': case '"': case '\'': case '<': case '>': case '|':
    return false;
  default:
    return true;
  }
}

// Windows opens these as devices whatever the folder and extension.
bool IsDeviceName(const std::string& name) {
  std::string upper = UpperCase(name);
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (upper == device) return true;
  return upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) && upper[3] >= '1' &&
         upper[3] <= '9';
}

} // namespace

bool IsSafeUnitName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || IsDeviceName(name)) return false;
  for (unsigned char c : name)
    if (!IsFileNameChar(c)) return false;
  return true;
}

std::string ServerFolderName(const std::string& server) {
  if (IsSafeUnitName(server)) return server;
  // A connect string ("host:1521/svc") or a hostile alias: one folder of
  // its own inside the output folder, whatever it holds.
  std::string out;
  for (unsigned char c : server) out += IsFileNameChar(c) ? static_cast<char>(c) : '_';
  if (!IsSafeUnitName(out)) out += '_';
  return out;
}

std::string MakePathTemplate(const std::string& programFolder, TDateTime connectTime, const std::string& server) {
  return Format("%s\\%s\\%s\\%s", {EscapePercent(programFolder), FormatDateTime("yyyy-mm-dd hh_nn_ss", connectTime),
                                   EscapePercent(ServerFolderName(server)), std::string("%s")});
}

bool IsWrappedSource(const std::vector<std::string>& rows) {
  // The list query's test: the first row holds the lower-case word.
  return !rows.empty() && rows.front().find("wrapped") != std::string::npos;
}

namespace {

std::string WithoutLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

void BuildScript(const std::vector<std::string>& rows, TStrings& lines) {
  lines.Clear();
  for (const std::string& row : rows) {
    std::string text = WithoutLineFeeds(row);
    if (lines.Count() == 0)
      lines.Add("CREATE OR REPLACE " + Trim(text));
    else
      lines.Add(text);
  }
}

} // namespace

TWrapRun::TWrapRun(TWizardSession& session, TRzLauncher& launcher, TProtocolSink protocol)
    : FSession(session), FLauncher(launcher), FProtocol(std::move(protocol)) {}

void TWrapRun::AddLine(int image, const std::string& text) {
  if (FProtocol) FProtocol(image, text);
}

void TWrapRun::Run(const std::vector<std::pair<std::string, std::vector<std::string>>>& ticked) {
  try {
    for (const auto& [objectType, names] : ticked) WrapUnits(objectType, names);
    AddLine(ProtocolImage::Failure, "Кодування завершено, уважно переглянте протокол роботи..");
  } catch (const std::exception& e) {
    AddLine(ProtocolImage::RunStopped, Format("Помилка : %s ", {std::string(e.what())}));
  }
}

void TWrapRun::WrapUnits(const std::string& objectType, const std::vector<std::string>& names) {
  auto script = std::make_unique<TStringList>();
  for (const std::string& name : names) {
    // A name that is no plain file name would put the script elsewhere.
    if (!IsSafeUnitName(name)) {
      AddLine(ProtocolImage::UnitFailed, Format("Недопустима назва %s - %s", {objectType, name}));
      continue;
    }
    script->Clear();
    std::string scriptPath = MakeScriptPath(objectType, name);
    std::vector<std::string> rows = FSession.SourceRows(objectType, name);
    // Wrapping wrapped text again would replace a valid unit with garbage.
    if (IsWrappedSource(rows)) {
      AddLine(ProtocolImage::UnitFailed, Format("Вже закодовано %s - %s", {objectType, name}));
      continue;
    }
    BuildScript(rows, *script);
    script->SaveToFile(scriptPath);
    int code = StartWrap(scriptPath);
    if (code != 0) {
      AddLine(ProtocolImage::UnitFailed, Format("Помилка No: %d при кодуванні %s - %s", {code, objectType, name}));
      continue;
    }
    try {
      auto wrapped = std::make_unique<TStringList>();
      wrapped->LoadFromFile(ChangeFileExt(scriptPath, ".plb"));
      FSession.ExecuteScript(wrapped->Text());
      AddLine(ProtocolImage::UnitWrapped, Format("Закодовано %s - %s ", {objectType, name}));
    } catch (const std::exception& e) {
      AddLine(ProtocolImage::UnitFailed,
              Format("Помилка при кодуванні %s - %s (%s)", {objectType, name, std::string(e.what())}));
    }
  }
}

std::string TWrapRun::MakeScriptPath(const std::string& objectType, const std::string& name) {
  std::string folder = Format(FPathTemplate, {objectType});
  try {
    ForceDirectories(folder);
  } catch (const std::exception&) {
    Service<TMessageBoxService>().Show(
        nullptr, Format("Не можу створити каталог по вказаному шляху..%s%s", {std::string("\n\r"), folder}), "",
        MB_ICONERROR | MB_OK);
    return {};
  }
  return Format("%s\\%s.sql", {folder, name});
}

void TWrapRun::LoadSource(const std::string& objectType, const std::string& name, TStrings& lines) {
  ::LoadSource(FSession, objectType, name, lines);
}

void LoadSource(TWizardSession& session, const std::string& objectType, const std::string& name, TStrings& lines) {
  lines.Clear();
  BuildScript(session.SourceRows(objectType, name), lines);
}

int TWrapRun::StartWrap(const std::string& scriptPath) {
  // A wrapped file left by an earlier run must never be compiled in place of
  // this one's.
  std::string wrappedPath = ChangeFileExt(scriptPath, ".plb");
  if (FileExists(wrappedPath) && !DeleteFile(wrappedPath)) return static_cast<int>(GetLastError());
  FLauncher.SetFileName(FUtility.FileName);
  FLauncher.SetParameters(Format("iName=%s ", {ExtractFileName(scriptPath)}));
  FLauncher.SetStartDir(ExtractFileDir(scriptPath));
  uint32_t started = FLauncher.StartOnly();
  if (started != 0) return static_cast<int>(started);
  auto process = static_cast<HANDLE>(FLauncher.ProcessHandle());
  DWORD exitCode = 0;
  if (process) {
    if (WaitForSingleObject(process, FUtility.WaitLimitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process, WrapTimeoutCode);
      WaitForSingleObject(process, 5000);
      return WrapTimeoutCode;
    }
    if (!GetExitCodeProcess(process, &exitCode)) exitCode = GetLastError();
  }
  if (FUtility.SettleMs) Sleep(FUtility.SettleMs);
  if (exitCode != 0) return static_cast<int>(exitCode);
  if (!FileExists(wrappedPath)) return WrapMissingOutputCode;
  return 0;
}
