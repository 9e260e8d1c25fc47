// File names and the file system.
#include "platform/rtl/files.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace {

// Splits and joins file names as plain text, and wraps the Win32 calls for files, folders,
// searches, environment variables and the command line. Names are converted from UTF-8 to wide
// text on the way in and back on the way out. The name functions look for the last delimiter and
// never touch the disk, except that ExpandFileName asks the system for the full path. A search
// runs from FindFirst through FindNext to FindClose, with its handle and attribute filter kept in
// the caller's TSearchRec.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Index of the last character of `fileName` that is in `set`, or npos.
size_t LastDelimiter(std::string_view set, std::string_view fileName) {
  return fileName.find_last_of(set);
}

// The colon counts as a delimiter, so "C:a.txt" splits into "C:" and "a.txt".
constexpr std::string_view PathDelims = "\\/:";
// With the dot added to the path delimiters, one backward search tells whether the last dot
// belongs to the file name or to a folder.
constexpr std::string_view ExtDelims = ".\\/:";

// Days between 1601-01-01, where FILETIME counts from, and 1899-12-30.
constexpr double FileTimeBase = -109205.0;
constexpr double FileTimeStep = 864000000000.0;  // 100 ns units per day

// The result is in local time. The 64-bit tick count is put together from its two halves, scaled
// to days and shifted: 109205 days' worth of ticks gives 0, which is 1899-12-30.
TDateTime LocalFileTimeToDateTime(const FILETIME& utc) {
  FILETIME local;
  FileTimeToLocalFileTime(&utc, &local);
  ULARGE_INTEGER v;
  v.LowPart = local.dwLowDateTime;
  v.HighPart = local.dwHighDateTime;
  return static_cast<double>(v.QuadPart) / FileTimeStep + FileTimeBase;
}

FILETIME DateTimeToUtcFileTime(TDateTime value) {
  ULARGE_INTEGER v;
  // The inverse of LocalFileTimeToDateTime; adding 0.5 rounds to the nearest tick instead of
  // cutting off. The count is unsigned, so `value` must not lie before 1601-01-01.
  v.QuadPart = static_cast<uint64_t>((value - FileTimeBase) * FileTimeStep + 0.5);
  FILETIME local{v.LowPart, v.HighPart};
  FILETIME utc;
  LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

// Calls `get(buffer, size)` with a growing buffer until the text fits; `get`
// returns the length written, or the size needed when the buffer was too small.
template <class Get>
std::wstring GrowingBuffer(Get get, DWORD initial = MAX_PATH) {
  std::wstring buffer(initial, L'\0');
  for (;;) {
    DWORD n = get(buffer.data(), static_cast<DWORD>(buffer.size()));
    // On success the length excludes the terminator and so is below the buffer size; a result at
    // or above it means the text did not fit. A failed call returns 0 and so yields an empty
    // string.
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    // At least doubles, so the loop soon ends even if the text grows between calls: with 260
    // characters and 300 needed, the next try has 520.
    buffer.resize(std::max<size_t>(n + 1, buffer.size() * 2));
  }
}

} // namespace

// --- Names -------------------------------------------------------------------

std::string ExtractFileDrive(std::string_view fileName) {
  // A drive letter wins over the share form: "C:\a" gives "C:".
  if (fileName.size() >= 2 && fileName[1] == DriveDelim) return std::string(fileName.substr(0, 2));
  if (fileName.size() >= 2 && IsSeparator(fileName[0]) && IsSeparator(fileName[1])) {
    // "\\server\share": up to the separator after the share name.
    size_t server = fileName.find_first_of("\\/", 2);
    // A server without a share is returned whole. Below, a missing third separator leaves `share`
    // at npos, so substr takes the entire name: "\\srv\data\x" and "\\srv\data" both give
    // "\\srv\data".
    if (server == std::string_view::npos) return std::string(fileName);
    size_t share = fileName.find_first_of("\\/", server + 1);
    return std::string(fileName.substr(0, share));
  }
  return {};
}

std::string ExtractFilePath(std::string_view fileName) {
  // The delimiter stays on the path, so this result and ExtractFileName's joined together give the
  // original name.
  size_t i = LastDelimiter(PathDelims, fileName);
  return i == std::string_view::npos ? std::string() : std::string(fileName.substr(0, i + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
  size_t i = LastDelimiter(PathDelims, fileName);
  if (i == std::string_view::npos) return {};
  // Keep the separator of a root ("C:\", "\").
  if (i > 0 && IsSeparator(fileName[i]) && PathDelims.find(fileName[i - 1]) == std::string_view::npos)
    return std::string(fileName.substr(0, i));
  return std::string(fileName.substr(0, i + 1));
}

std::string ExtractFileName(std::string_view fileName) {
  size_t i = LastDelimiter(PathDelims, fileName);
  return std::string(i == std::string_view::npos ? fileName : fileName.substr(i + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
  size_t i = LastDelimiter(ExtDelims, fileName);
  // The last delimiter must be the dot: "a.tar.gz" gives ".gz", but "dir.x\file" gives nothing.
  // The dot is part of the result.
  if (i == std::string_view::npos || fileName[i] != '.') return {};
  return std::string(fileName.substr(i));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  size_t i = LastDelimiter(ExtDelims, fileName);
  // Without an extension the cut falls at the end, so the new one is appended. `extension` is used
  // as given and must bring its own dot.
  if (i == std::string_view::npos || fileName[i] != '.') i = fileName.size();
  return std::string(fileName.substr(0, i)) + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  // An empty path becomes a lone delimiter.
  if (result.empty() || !IsSeparator(result.back())) result += PathDelim;
  return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (!result.empty() && IsSeparator(result.back())) result.pop_back();
  return result;
}

std::string ExpandFileName(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::wstring name = Utf8ToWide(fileName);
  std::wstring full = GrowingBuffer([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(name.c_str(), size, buffer, nullptr);
  });
  // The file need not exist. If the system can't resolve the name, it comes back unchanged.
  return full.empty() ? fileName : WideToUtf8(full);
}

// --- Files and folders ---------------------------------------------------------

bool FileExists(const std::string& fileName) {
  DWORD attr = GetFileAttributesW(Utf8ToWide(fileName).c_str());
  // The invalid value has all bits set, the directory bit included, so it must be ruled out before
  // the bit is tested.
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& directory) {
  DWORD attr = GetFileAttributesW(Utf8ToWide(directory).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

void ForceDirectories(const std::string& directory) {
  // Without its trailing separator, ExtractFilePath below yields the parent rather than the folder
  // itself.
  std::string dir = ExcludeTrailingPathDelimiter(directory);
  if (dir.empty()) throw EOSError("Cannot create folder \"" + directory + "\". The name is empty.",
                                  ERROR_INVALID_NAME);
  // Ends the recursion at an existing folder or at a bare drive or share, which can't be created.
  if (DirectoryExists(dir) || ExtractFileDrive(dir) == dir) return;
  std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(dir));
  // Parents are made first, as CreateDirectoryW adds just one level. For "C:\a\b" the parent is
  // "C:\a", whose own parent "C:" is skipped; for a relative "a" the parent is empty.
  if (!parent.empty() && parent != dir && !(parent.size() == 2 && parent[1] == DriveDelim))
    ForceDirectories(parent);
  if (!CreateDirectoryW(Utf8ToWide(dir).c_str(), nullptr)) {
    DWORD code = GetLastError();
    // Another process or thread may create the folder after the check above; that counts as
    // success, but a file of the same name does not.
    if (code == ERROR_ALREADY_EXISTS && DirectoryExists(dir)) return;  // made meanwhile
    throw EOSError("Cannot create folder \"" + dir + "\". " + SysErrorMessage(code), code);
  }
}

bool CreateDir(const std::string& directory) {
  // Creates one level only and returns false if the folder already exists; ForceDirectories
  // handles both cases.
  return CreateDirectoryW(Utf8ToWide(directory).c_str(), nullptr) != 0;
}

bool RemoveDir(const std::string& directory) {
  // The system removes only empty folders.
  return RemoveDirectoryW(Utf8ToWide(directory).c_str()) != 0;
}

bool DeleteFile(const std::string& fileName) {
  return DeleteFileW(Utf8ToWide(fileName).c_str()) != 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
  // An existing file called `newName` is not replaced; the call fails instead.
  return MoveFileW(Utf8ToWide(oldName).c_str(), Utf8ToWide(newName).c_str()) != 0;
}

bool FileAge(const std::string& fileName, TDateTime& fileDateTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A folder counts as a failure too, and `fileDateTime` is then left untouched.
  if (!GetFileAttributesExW(Utf8ToWide(fileName).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  fileDateTime = LocalFileTimeToDateTime(data.ftLastWriteTime);
  return true;
}

void FileSetDate(const std::string& fileName, TDateTime fileDateTime) {
  // Asks only for the right to change attributes. The backup flag is what lets CreateFileW open
  // folders as well.
  HANDLE h = CreateFileW(Utf8ToWide(fileName).c_str(), FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseLastOSError("CreateFileW '" + fileName + "'");
  FILETIME time = DateTimeToUtcFileTime(fileDateTime);
  // The two null pointers leave the creation and last access times as they are.
  BOOL ok = SetFileTime(h, nullptr, nullptr, &time);
  // Saved before CloseHandle, which may change the last error, and put back for RaiseLastOSError
  // to read.
  DWORD code = GetLastError();
  CloseHandle(h);
  if (!ok) {
    SetLastError(code);
    RaiseLastOSError("SetFileTime '" + fileName + "'");
  }
}

// --- Searching -----------------------------------------------------------------

namespace {
// Attributes that hide an entry unless the caller asks for them. Others, such as read-only, never
// exclude anything.
constexpr uint32_t faSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

// Skips entries with excluded attributes; fills `rec` from the first other one.
int FindMatchingFile(TSearchRec& rec, WIN32_FIND_DATAW& data) {
  // One excluded bit is enough to skip an entry: a hidden folder needs both faHidden and
  // faDirectory in the request. Returns 0 on a match, otherwise the system's error code.
  while (data.dwFileAttributes & rec.ExcludeAttr) {
    if (!FindNextFileW(rec.FindHandle, &data)) return static_cast<int>(GetLastError());
  }
  rec.Time = LocalFileTimeToDateTime(data.ftLastWriteTime);
  rec.Size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  rec.Attr = data.dwFileAttributes;
  rec.Name = WideToUtf8(std::wstring_view(data.cFileName));
  return 0;
}
} // namespace

int FindFirst(const std::string& path, uint32_t attr, TSearchRec& rec) {
  // Keeps the special attributes that were not requested. Asking for faDirectory therefore adds
  // folders to the ordinary files rather than limiting the search to them.
  rec.ExcludeAttr = ~attr & faSpecial;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Utf8ToWide(path).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    rec.FindHandle = nullptr;
    return static_cast<int>(GetLastError());
  }
  rec.FindHandle = h;
  int result = FindMatchingFile(rec, data);
  // A search without a match closes its own handle; after a result of 0 the caller must call
  // FindClose. The record's old handle is overwritten here, so an earlier search must be closed
  // first.
  if (result != 0) FindClose(rec);
  return result;
}

int FindNext(TSearchRec& rec) {
  WIN32_FIND_DATAW data;
  // A closed or failed search reports its end as an ordinary result code. Reaching the end does
  // not close the handle.
  if (!rec.FindHandle) return ERROR_NO_MORE_FILES;
  if (!FindNextFileW(rec.FindHandle, &data)) return static_cast<int>(GetLastError());
  return FindMatchingFile(rec, data);
}

void FindClose(TSearchRec& rec) {
  if (rec.FindHandle) ::FindClose(rec.FindHandle);
  // Clearing the handle makes a second call harmless.
  rec.FindHandle = nullptr;
}

// --- Process -------------------------------------------------------------------

std::string GetCurrentDir() {
  return WideToUtf8(GrowingBuffer([](wchar_t* buffer, DWORD size) {
    return GetCurrentDirectoryW(size, buffer);
  }));
}

bool SetCurrentDir(const std::string& directory) {
  // The current folder belongs to the whole process, so this changes how relative names resolve in
  // every thread.
  return SetCurrentDirectoryW(Utf8ToWide(directory).c_str()) != 0;
}

// A variable that is not set and one that is empty both give an empty string.
std::string GetEnvironmentVariable(const std::string& name) {
  std::wstring wname = Utf8ToWide(name);
  return WideToUtf8(GrowingBuffer([&](wchar_t* buffer, DWORD size) {
    return GetEnvironmentVariableW(wname.c_str(), buffer, size);
  }, 256));
}

void SetEnvironmentVariable(const std::string& name, const std::string& value) {
  if (!SetEnvironmentVariableW(Utf8ToWide(name).c_str(), Utf8ToWide(value).c_str()))
    RaiseLastOSError("SetEnvironmentVariableW '" + name + "'");
}

void RemoveEnvironmentVariable(const std::string& name) {
  // A null value deletes the variable. One that is already gone counts as removed, so repeated
  // calls succeed.
  if (!SetEnvironmentVariableW(Utf8ToWide(name).c_str(), nullptr) &&
      GetLastError() != ERROR_ENVVAR_NOT_FOUND)
    RaiseLastOSError("SetEnvironmentVariableW '" + name + "'");
}

std::string GetModuleName(void* module) {
  // GetModuleFileNameW returns the buffer size when the name was cut short.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), buffer.data(),
                                 static_cast<DWORD>(buffer.size()));
    // Zero is a real failure here and raises, unlike in GrowingBuffer. A null `module` stands for
    // the running program's executable.
    if (n == 0) RaiseLastOSError("GetModuleFileNameW");
    if (n < buffer.size()) {
      buffer.resize(n);
      return WideToUtf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {
std::vector<std::string> CommandLineArguments() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  if (!args) return result;
  // The strings are copied out because the array and its texts share one block, which the single
  // LocalFree releases.
  for (int i = 0; i < count; ++i) result.push_back(WideToUtf8(std::wstring_view(args[i])));
  LocalFree(args);
  return result;
}
} // namespace

std::string ParamStr(int index) {
  // Index 0 comes from the module rather than the command line, whose first word is whatever the
  // launcher wrote. Negative or too large indexes give an empty string.
  if (index == 0) return GetModuleName(nullptr);
  std::vector<std::string> args = CommandLineArguments();
  return index > 0 && static_cast<size_t>(index) < args.size() ? args[index] : std::string();
}

int ParamCount() {
  size_t n = CommandLineArguments().size();
  // The program name is not counted, so valid parameters run from 1 to ParamCount; three words on
  // the command line give 2.
  return n > 1 ? static_cast<int>(n - 1) : 0;
}

std::string GetTempDir() {
  std::string dir = WideToUtf8(GrowingBuffer([](wchar_t* buffer, DWORD size) {
    return GetTempPathW(size, buffer);
  }));
  // The trailing delimiter lets callers append a file name directly.
  return IncludeTrailingPathDelimiter(dir);
}
