// The wizard's output folder: safe names, run folders and whole-file writes.
#include "app/outputfolder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/classes/filereplace.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "app/namespace.h"

namespace tarnel::app {

IMPLEMENT_CLASS(EOutputFolderError)

namespace {

// How many "(n)" suffixes are tried before a folder or file gives up.
constexpr int MaxNameSuffix = 100;

// The template goes through Format once more: a "%" of the folder must
// stand for itself.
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
  case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
    return false;
  default:
    return true;
  }
}

// Windows drops trailing blanks and dots of a name it is given.
bool EndsInBlankOrDot(std::string_view name) { return !name.empty() && (name.back() == ' ' || name.back() == '.'); }

std::wstring FinalPath(const std::string& path, DWORD flags) {
  HANDLE handle = CreateFileW(Utf8ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring final(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (size >= final.size()) {
    final.resize(size);
    size = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(handle);
  final.resize(size < final.size() ? size : 0);
  while (!final.empty() && final.back() == L'\\') final.pop_back();
  return final;
}

} // namespace

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool IsDeviceFileName(const std::string& name) {
  std::string_view stem(name);
  stem = stem.substr(0, stem.find('.'));
  while (EndsInBlankOrDot(stem)) stem.remove_suffix(1);
  std::string upper = UpperCase(stem);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == device) return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
  std::string_view number = std::string_view(upper).substr(3);
  // The superscript digits one, two and three in UTF-8.
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool IsSafeUnitName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || IsDeviceFileName(name)) return false;
  for (unsigned char c : name)
    if (!IsFileNameChar(c)) return false;
  return true;
}

std::string OutputFolderName(const std::string& text) {
  if (IsSafeUnitName(text) && !EndsInBlankOrDot(text)) return text;
  // A connect string ("host:1521/svc") or a hostile name: one folder of
  // its own inside the output folder, whatever it holds.
  std::string out;
  for (unsigned char c : text) out += IsFileNameChar(c) ? static_cast<char>(c) : '_';
  if (IsDeviceFileName(out)) out.insert(0, "_");
  if (out.empty() || EndsInBlankOrDot(out)) out += '_';
  return out;
}

std::string RunFolderPath(const std::string& programFolder, TDateTime connectTime, const std::string& server,
                          const std::string& user) {
  return programFolder + "\\" + FormatDateTime("yyyy-mm-dd hh_nn_ss", connectTime) + "\\" + OutputFolderName(server) +
         "\\" + OutputFolderName(user);
}

std::string MakePathTemplate(const std::string& runFolder) { return EscapePercent(runFolder) + "\\%s"; }

std::string CreateRunFolder(const std::string& root, const std::string& folder) {
  // Every folder on the way down from the root is a folder of its own, and
  // is checked before anything is made inside it: a link among them would
  // put the run's scripts elsewhere.
  std::string top = ExcludeTrailingPathDelimiter(root);
  std::vector<std::string> way;
  for (std::string path = ExtractFileDir(folder); path.size() > top.size() && path != ExtractFileDir(path);
       path = ExtractFileDir(path))
    way.push_back(path);
  ForceDirectories(top);
  for (auto path = way.rbegin(); path != way.rend(); ++path) {
    RefuseLink(*path);
    if (!DirectoryExists(*path)) ForceDirectories(*path);
  }
  for (int n = 1; n <= MaxNameSuffix; ++n) {
    std::string candidate = n == 1 ? folder : Format("%s (%d)", {folder, n});
    // Made here or not at all: a folder that exists already, whoever made
    // it, belongs to another run.
    if (CreateDirectoryW(Utf8ToWide(candidate).c_str(), nullptr)) return candidate;
    DWORD code = GetLastError();
    if (code != ERROR_ALREADY_EXISTS)
      throw EOSError("Cannot create folder \"" + candidate + "\". " + SysErrorMessage(code), code);
  }
  throw EOutputFolderError(Format("Немає вільної назви для каталогу %s: зайнято %d назв", {folder, MaxNameSuffix}));
}

namespace {

// LeadsElsewhere with the entry's attributes already read: each look-up of
// a missing name costs a scan of the folder where names ignore letter case.
bool LeadsElsewhereFrom(const std::string& path, DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  // A link to a folder shows as a reparse point under Wine as well; only a
  // link to a file can pass for a plain entry. The real paths are asked
  // for files alone: each costs an open and a question to the system's
  // mount table, and the output's folders are checked again for each unit.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  std::wstring entry = FinalPath(path, FILE_FLAG_OPEN_REPARSE_POINT);
  std::wstring folder = FinalPath(ExtractFileDir(path), 0);
  if (entry.empty() || folder.empty()) return false;
  size_t slash = entry.rfind(L'\\');
  if (slash == std::wstring::npos) return false;
  std::wstring name = Utf8ToWide(ExtractFileName(path));
  while (!name.empty() && (name.back() == L' ' || name.back() == L'.')) name.pop_back();
  return !SameNameIgnoringCase(std::wstring_view(entry).substr(0, slash), folder) ||
         !SameNameIgnoringCase(std::wstring_view(entry).substr(slash + 1), name);
}

void RefuseLinkFrom(const std::string& path, DWORD attributes) {
  if (LeadsElsewhereFrom(path, attributes))
    throw EOutputFolderError(Format("%s веде в інше місце (посилання): запис через нього заборонено", {path}));
}

// RefuseToReplace, giving the attributes it read (INVALID_FILE_ATTRIBUTES
// when nothing of that name exists).
DWORD CheckReplaceable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  RefuseLinkFrom(path, attributes);
  if (attributes == INVALID_FILE_ATTRIBUTES) return attributes;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw EOutputFolderError(Format("%s є каталогом", {path}));
  if (attributes & FILE_ATTRIBUTE_READONLY) throw EOutputFolderError(Format("файл %s лише для читання", {path}));
  return attributes;
}

// Writes a file that did not exist: nothing old can be lost, so it needs
// neither a file beside it nor a flush before a rename. False, with nothing
// written, when the file cannot be made so (the name taken by a
// file, a folder or a link even to nothing: a new file never opens what is
// there); the checks and the replacing write then say why.
bool WriteNewFile(const std::string& path, const std::string& text) {
  const std::wstring wide = Utf8ToWide(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool whole = true;
  for (size_t done = 0; done < text.size() && whole;) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
    whole = WriteFile(file, text.data() + done, chunk, &written, nullptr) && written != 0;
    done += written;
  }
  whole = CloseHandle(file) && whole;
  if (!whole) {
    // A cut-short script is never left for the utility to wrap.
    DeleteFileW(wide.c_str());
    throw EWriteError("Stream write error");
  }
  return true;
}

} // namespace

bool LeadsElsewhere(const std::string& path) {
  return LeadsElsewhereFrom(path, GetFileAttributesW(Utf8ToWide(path).c_str()));
}

void RefuseLink(const std::string& path) { RefuseLinkFrom(path, GetFileAttributesW(Utf8ToWide(path).c_str())); }

void RefuseToReplace(const std::string& path) { CheckReplaceable(path); }

void WriteWholeFile(const std::string& path, const std::string& text) {
  // The new file is tried first: it opens nothing that is there, so the
  // checks are needed only when the name is taken, and a name that is not
  // there is looked up once (which reads the whole folder where names
  // ignore letter case, as under Wine).
  if (WriteNewFile(path, text)) return;
  CheckReplaceable(path);
  WriteFileReplacing(path, text);
}

}  // namespace tarnel::app
