// The wrap-and-recompile run of the wizard.
#include "app/wraprun.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "controls/system/launcher.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "app/namespace.h"

namespace tarnel::app {

const char* const ObjectTypeProcedure = "PROCEDURE";
const char* const ObjectTypeFunction = "FUNCTION";
const char* const ObjectTypePackageBody = "PACKAGE BODY";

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

// How many spellings of one name the output folder may hold before a unit
// gives up looking for a free file name.
constexpr int MaxSpellings = 100;

// What one search of the folder tells of the files of `base`.
struct TUnitFilesFound {
  // The script or wrapped file of `base` is there under another spelling:
  // it belongs to another unit. The same spelling is this unit's own file
  // from an earlier run, which a new run replaces.
  bool OtherSpelling = false;
  // Something of the wrapped file's name is there, of any kind.
  bool WrappedName = false;
};

// Both names are looked for by one search: where names ignore letter case, a
// look-up of a name that is not there reads the whole folder (so under
// Wine), and the folder grows by two files a unit.
TUnitFilesFound FindUnitFiles(const std::string& folder, const std::string& base) {
  const std::wstring script = Utf8ToWide(base + ".sql"), wrapped = Utf8ToWide(base + ".plb");
  TUnitFilesFound found;
  // No wildcard can stand in a safe unit name: the pattern finds exactly
  // the entries "<base>.<anything>" (and "<base>" itself), whatever their
  // letter case.
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Utf8ToWide(folder + "\\" + base + ".*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    // A folder that cannot be searched tells nothing: the wrapped file's
    // name is then looked up on its own.
    const DWORD code = GetLastError();
    found.WrappedName = code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES;
    return found;
  }
  do {
    // A short name opens its entry as well as the long one does.
    const std::wstring stored = data.cFileName, shortName = data.cAlternateFileName;
    auto named = [&](const std::wstring& file) {
      return SameNameIgnoringCase(stored, file) || SameNameIgnoringCase(shortName, file);
    };
    if (named(wrapped)) found.WrappedName = true;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    for (const std::wstring* file : {&script, &wrapped})
      if (stored != *file && named(*file)) found.OtherSpelling = true;
  } while (!found.OtherSpelling && FindNextFileW(search, &data));
  ::FindClose(search);
  return found;
}

std::string ReadFileBytes(const std::string& path) {
  TFileStream stream(path, fmOpenRead | fmShareDenyWrite);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), stream.Size());
  return bytes;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words of one line; a double-quoted name is one word, quotes kept.
std::vector<std::string> LineWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlankChar(line[i])) ++i;
    if (i == line.size()) break;
    size_t start = i;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlankChar(line[i]))) {
      if (line[i] == '"') quoted = !quoted;
      ++i;
    }
    words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// Whether a name as the statement writes it (schema prefix and quotes
// allowed) names the unit: quoted names keep their case, others do not.
bool NamesUnit(const std::string& written, const std::string& name) {
  std::string last = written;
  bool quoted = false;
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '"') quoted = !quoted;
    else if (written[i] == '.' && !quoted) last = written.substr(i + 1);
  }
  if (last.size() >= 2 && last.front() == '"' && last.back() == '"') return last.substr(1, last.size() - 2) == name;
  return AnsiSameText(last, name);
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

// Our utility's payload: "tw1 <size>", the encoded bytes in lines of
// base64, then the checksum as eight hex digits.
std::string CheckOwnPayload(const std::vector<std::string_view>& lines, uint64_t size) {
  if (lines.size() < 2) return "закодований текст обірвано: немає контрольної суми";
  std::string_view sum = lines.back();
  bool hex = sum.size() == 8;
  for (char c : sum) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  if (!hex) return "закодований текст обірвано: немає контрольної суми";
  uint64_t chars = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i)
    for (char c : lines[i]) {
      if (!IsBase64Char(c)) return "закодований текст пошкоджено";
      ++chars;
    }
  uint64_t expected = (size + 2) / 3 * 4;
  if (chars != expected)
    return Format("закодований текст обірвано: %d знаків із %d", {static_cast<int64_t>(chars), static_cast<int64_t>(expected)});
  return {};
}

} // namespace

std::string CheckWrappedText(const std::string& text, const std::string& objectType, const std::string& name) {
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) lines.push_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  // The header: CREATE [OR REPLACE] <type words> <name> wrapped.
  std::vector<std::string> expected = {"CREATE"};
  std::vector<std::string> header = lines.empty() ? std::vector<std::string>{} : LineWords(lines.front());
  if (header.size() > 2 && SameText(header[1], "OR") && SameText(header[2], "REPLACE")) expected = {"CREATE", "OR", "REPLACE"};
  for (const std::string& word : LineWords(objectType)) expected.push_back(word);
  bool headerOk = header.size() == expected.size() + 2 && SameText(header.back(), "wrapped") &&
                  NamesUnit(header[header.size() - 2], name);
  for (size_t i = 0; headerOk && i < expected.size(); ++i) headerOk = SameText(header[i], expected[i]);
  if (!headerOk) return Format("немає закодованого тексту %s %s", {objectType, name});
  if (lines.size() < 2 || text.back() != '\n') return "закодований текст обірвано";
  std::vector<std::string> format = LineWords(lines[1]);
  if (format.size() == 2 && format[0] == "tw1") {
    const std::string& digits = format[1];
    bool number = !digits.empty() && digits.size() < 19;
    for (char c : digits) number = number && c >= '0' && c <= '9';
    if (number) return CheckOwnPayload({lines.begin() + 1, lines.end()}, std::stoull(digits));
  }
  return {};
}

TWrapRun::TWrapRun(TWizardSession& session, TRzLauncher& launcher, TProtocolSink protocol)
    : FSession(session), FLauncher(launcher), FProtocol(std::move(protocol)) {}

void TWrapRun::AddLine(int image, const std::string& text) {
  if (FProtocol) FProtocol(image, text);
}

void TWrapRun::Run(const std::vector<std::pair<std::string, std::vector<std::string>>>& ticked) {
  FDone = 0;
  FTotal = 0;
  FStopped = false;
  for (const auto& entry : ticked) FTotal += static_cast<int>(entry.second.size());
  // What was INVALID before the run is not the run's to mend.
  std::vector<std::pair<std::string, std::string>> invalidBefore;
  bool invalidKnown = false;
  try {
    invalidBefore = FSession.InvalidUnits();
    invalidKnown = true;
    for (const auto& [objectType, names] : ticked) {
      WrapUnits(objectType, names);
      if (FStopped) break;
    }
    CompileLeftInvalid(invalidBefore);
    if (FStopped)
      AddLine(ProtocolImage::RunStopped, Format("Кодування перервано на вимогу користувача, оброблено %d з %d обраних модулів..",
                                                {FDone, FTotal}));
    else
      AddLine(ProtocolImage::Failure, "Кодування завершено, уважно переглянте протокол роботи..");
  } catch (const std::exception& e) {
    AddLine(ProtocolImage::RunStopped, Format("Помилка : %s ", {std::string(e.what())}));
    // The units wrapped before the failure may have left their callers
    // INVALID as well.
    if (!invalidKnown) return;
    try {
      CompileLeftInvalid(invalidBefore);
    } catch (const std::exception& again) {
      AddLine(ProtocolImage::RunStopped, Format("Помилка : %s ", {std::string(again.what())}));
    }
  }
}

void TWrapRun::WrapUnits(const std::string& objectType, const std::vector<std::string>& names) {
  auto script = std::make_unique<TStringList>();
  for (const std::string& name : names) {
    // A stop asked for meanwhile takes effect between units: a unit is
    // never left half done.
    if (FStopWhen && FStopWhen()) {
      FStopped = true;
      return;
    }
    WrapUnit(objectType, name, *script);
    ++FDone;
    if (FOnProgress) FOnProgress(FDone, FTotal);
  }
}

void TWrapRun::WrapUnit(const std::string& objectType, const std::string& name, TStringList& script) {
  // A name that is no plain file name would put the script elsewhere.
  if (!IsSafeUnitName(name)) {
    AddLine(ProtocolImage::UnitFailed, Format("Недопустима назва %s - %s", {objectType, name}));
    return;
  }
  script.Clear();
  // A file or folder the script cannot or must not be written to fails
  // this unit alone.
  auto failed = [&](const std::string& label, const std::exception& e) {
    AddLine(ProtocolImage::UnitFailed,
            Format("Помилка при кодуванні %s - %s (%s)", {objectType, label, std::string(e.what())}));
  };
  std::string scriptPath;
  bool wrappedName = false;
  try {
    scriptPath = MakeScriptPath(objectType, name, wrappedName);
  } catch (const EOutputFolderError& e) {
    failed(name, e);
    return;
  }
  // The folder cannot be made (the box has said so): nor for the units after.
  if (scriptPath.empty())
    throw EOutputFolderError(
        Format("Не можу створити каталог по вказаному шляху..%s", {Format(FPathTemplate, {objectType})}));
  // A unit whose file had to take another name says which one it took.
  std::string label = name;
  if (ExtractFileName(scriptPath) != name + ".sql") label = Format("%s (файл %s)", {name, ExtractFileName(scriptPath)});
  std::vector<std::string> rows = FSession.SourceRows(objectType, name);
  // A unit dropped since the list was read has no source: an empty script
  // would only make the utility fail with a bare exit code.
  if (rows.empty()) {
    AddLine(ProtocolImage::UnitFailed,
            Format("Помилка при кодуванні %s - %s (у базі немає тексту модуля)", {objectType, label}));
    return;
  }
  // Wrapping wrapped text again would replace a valid unit with garbage.
  if (IsWrappedSource(rows)) {
    AddLine(ProtocolImage::UnitFailed, Format("Вже закодовано %s - %s", {objectType, name}));
    return;
  }
  BuildScript(rows, script);
  try {
    // The wrapped file goes beside the script: neither may be replaced
    // by this run when it leads elsewhere or is kept read-only. The
    // wrapped file's name is looked up again, here and before the
    // utility starts, only when the folder's search found it: a look-up
    // of a name that is not there reads the whole folder. One that comes
    // from elsewhere after the search is the utility's to replace, as
    // one that comes while it starts always was.
    if (wrappedName) RefuseToReplace(ChangeFileExt(scriptPath, ".plb"));
    WriteWholeFile(scriptPath, script.Text());
  } catch (const std::exception& e) {
    failed(label, e);
    return;
  }
  int code = StartWrap(scriptPath, wrappedName);
  if (code != 0) {
    AddLine(ProtocolImage::UnitFailed, Format("Помилка No: %d при кодуванні %s - %s", {code, objectType, label}));
    return;
  }
  CompileWrapped(objectType, name, label, scriptPath, script);
}

void TWrapRun::CompileLeftInvalid(const std::vector<std::pair<std::string, std::string>>& invalidBefore) {
  // A unit that calls a wrapped one turns INVALID when that is replaced:
  // until something calls it, no list shows it and no run can wrap it.
  std::vector<std::pair<std::string, std::string>> left;
  for (const auto& unit : FSession.InvalidUnits())
    if (std::find(invalidBefore.begin(), invalidBefore.end(), unit) == invalidBefore.end()) left.push_back(unit);
  if (left.empty()) return;
  std::vector<std::string> errors(left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    try {
      FSession.CompileUnit(left[i].first, left[i].second);
    } catch (const std::exception& e) {
      errors[i] = e.what();
    }
  }
  // Compiling one unit may compile others it calls: the outcome is read
  // once all are done.
  std::vector<std::pair<std::string, std::string>> still = FSession.InvalidUnits();
  for (size_t i = 0; i < left.size(); ++i) {
    const auto& [objectType, name] = left[i];
    if (std::find(still.begin(), still.end(), left[i]) == still.end())
      AddLine(ProtocolImage::UnitWrapped, Format("Перекомпільовано %s - %s (VALID)", {objectType, name}));
    else
      AddLine(ProtocolImage::UnitFailed, Format("Помилка при перекомпіляції %s - %s (%s)",
                                                {objectType, name, errors[i].empty() ? std::string("INVALID") : errors[i]}));
  }
}

void TWrapRun::CompileWrapped(const std::string& objectType, const std::string& name, const std::string& label,
                              const std::string& scriptPath, const TStrings& script) {
  auto failed = [&](const std::string& why) {
    AddLine(ProtocolImage::UnitFailed, Format("Помилка при кодуванні %s - %s (%s)", {objectType, label, why}));
  };
  std::string wrappedPath = ChangeFileExt(scriptPath, ".plb");
  std::string text;
  try {
    // The utility's output is checked before the server sees it: compiling
    // a cut-short or foreign file would replace the valid unit with an
    // invalid one.
    std::string bytes = ReadFileBytes(wrappedPath);
    std::string reason = CheckWrappedText(bytes, objectType, name);
    if (!reason.empty()) {
      failed(Format("%s: %s", {ExtractFileName(wrappedPath), reason}));
      return;
    }
    // The checked bytes are what is compiled: the file is read once.
    TStringStream stream(std::move(bytes));
    TStringList wrapped;
    wrapped.LoadFromStream(stream);
    text = wrapped.Text();
  } catch (const std::exception& e) {
    failed(e.what());
    return;
  }
  try {
    FSession.ExecuteScript(text);
    AddLine(ProtocolImage::UnitWrapped, Format("Закодовано %s - %s ", {objectType, label}));
    return;
  } catch (const std::exception& e) {
    failed(e.what());
  }
  // CREATE OR REPLACE has replaced the unit even when it did not compile:
  // the clear script puts the valid unit back.
  try {
    FSession.ExecuteScript(script.Text());
    AddLine(ProtocolImage::UnitFailed, Format("Відновлено незакодований текст %s - %s", {objectType, label}));
  } catch (const std::exception& e) {
    AddLine(ProtocolImage::UnitFailed, Format("Не вдалося відновити незакодований текст %s - %s (%s)",
                                              {objectType, label, std::string(e.what())}));
  }
}

std::string TWrapRun::MakeScriptPath(const std::string& objectType, const std::string& name) {
  bool wrappedName = false;
  return MakeScriptPath(objectType, name, wrappedName);
}

std::string TWrapRun::MakeScriptPath(const std::string& objectType, const std::string& name, bool& wrappedName) {
  std::string folder = Format(FPathTemplate, {objectType});
  // The run's folder and the type's folder are checked again for each unit,
  // and before anything is made inside: either may have been replaced by a
  // link since the connection made them.
  RefuseLink(ExtractFileDir(folder));
  try {
    ForceDirectories(folder);
  } catch (const std::exception&) {
    Service<TMessageBoxService>().Show(
        FMessageOwner, Format("Не можу створити каталог по вказаному шляху..%s%s", {std::string("\n\r"), folder}), "",
        MB_ICONERROR | MB_OK);
    return {};
  }
  RefuseLink(folder);
  std::string base = name;
  TUnitFilesFound found = FindUnitFiles(folder, base);
  for (int n = 2; found.OtherSpelling; ++n) {
    if (n > MaxSpellings)
      throw EOutputFolderError(
          Format("немає вільної назви файлу для %s: зайнято %d назв", {name, static_cast<int64_t>(MaxSpellings)}));
    base = Format("%s (%d)", {name, n});
    found = FindUnitFiles(folder, base);
  }
  wrappedName = found.WrappedName;
  return Format("%s\\%s.sql", {folder, base});
}

void TWrapRun::LoadSource(const std::string& objectType, const std::string& name, TStrings& lines) {
  app::LoadSource(FSession, objectType, name, lines);
}

void LoadSource(TWizardSession& session, const std::string& objectType, const std::string& name, TStrings& lines) {
  lines.Clear();
  BuildScript(session.SourceRows(objectType, name), lines);
}

int TWrapRun::StartWrap(const std::string& scriptPath) { return StartWrap(scriptPath, true); }

int TWrapRun::StartWrap(const std::string& scriptPath, bool wrappedName) {
  // A wrapped file left by an earlier run must never be compiled in place of
  // this one's.
  std::string wrappedPath = ChangeFileExt(scriptPath, ".plb");
  if (wrappedName && FileExists(wrappedPath) && !DeleteFile(wrappedPath)) return static_cast<int>(GetLastError());
  FLauncher.SetFileName(FUtility.FileName);
  // Quoted, so that a name holding a blank stays one argument.
  FLauncher.SetParameters(Format("iName=\"%s\" ", {ExtractFileName(scriptPath)}));
  FLauncher.SetStartDir(ExtractFileDir(scriptPath));
  uint32_t started = FLauncher.StartOnly();
  if (started != 0) return static_cast<int>(started);
  auto process = static_cast<HANDLE>(FLauncher.ProcessHandle());
  DWORD exitCode = 0;
  if (process) {
    if (!WaitForUtility(process)) {
      TerminateProcess(process, WrapTimeoutCode);
      WaitForSingleObject(process, 5000);
      return WrapTimeoutCode;
    }
    if (!GetExitCodeProcess(process, &exitCode)) exitCode = GetLastError();
  }
  Pause(FUtility.SettleMs);
  if (exitCode != 0) return static_cast<int>(exitCode);
  if (!FileExists(wrappedPath)) return WrapMissingOutputCode;
  return 0;
}

bool TWrapRun::WaitForUtility(void* process) {
  if (!FOnWaiting) return WaitForSingleObject(process, FUtility.WaitLimitMs) == WAIT_OBJECT_0;
  // Woken by input and messages sent from elsewhere as well, which the
  // hook deals with, and every 50 ms for painting. Not woken by a pending
  // paint: one the hook cannot clear (a window outside the wizard's) would
  // wake the wait again at once, a busy loop that takes the processor from
  // the utility it waits for.
  uint64_t deadline = GetTickCount64() + FUtility.WaitLimitMs;
  HANDLE handle = process;
  while (true) {
    uint64_t now = GetTickCount64();
    if (now >= deadline) return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    DWORD slice = static_cast<DWORD>(std::min<uint64_t>(deadline - now, 50));
    if (MsgWaitForMultipleObjects(1, &handle, FALSE, slice, QS_INPUT | QS_SENDMESSAGE) == WAIT_OBJECT_0) return true;
    FOnWaiting();
  }
}

void TWrapRun::Pause(uint32_t ms) {
  if (!FOnWaiting) {
    if (ms) Sleep(ms);
    return;
  }
  uint64_t until = GetTickCount64() + ms;
  for (uint64_t now = GetTickCount64(); now < until; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<uint64_t>(until - now, 50)),
                              QS_INPUT | QS_SENDMESSAGE);
    FOnWaiting();
  }
}

}  // namespace tarnel::app
