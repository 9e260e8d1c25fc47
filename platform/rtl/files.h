// File names and the file system: splitting and joining names, folders,
// files, searching, the current folder, environment variables, the program's
// own name and the temporary folder. Names are UTF-8; both "\" and "/"
// separate folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

constexpr char PathDelim = '\\';
constexpr char DriveDelim = ':';

// --- Names -------------------------------------------------------------------
// The drive ("C:") or share ("\\server\share") a name starts with, or "".
std::string ExtractFileDrive(std::string_view fileName);
// Everything up to and including the last separator (or the drive's colon).
std::string ExtractFilePath(std::string_view fileName);
// As ExtractFilePath without the trailing separator, except for a root ("C:\").
std::string ExtractFileDir(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);
// The extension with its dot (".txt"), or "" when the name has none.
std::string ExtractFileExt(std::string_view fileName);
// Replaces the extension (or appends `extension` when there is none).
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// The full path of a name relative to the current folder.
std::string ExpandFileName(const std::string& fileName);

// --- Files and folders ---------------------------------------------------------
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& directory);
// Creates `directory` and every missing folder above it. Raises EOSError
// naming the folder that could not be created (also for an empty name).
void ForceDirectories(const std::string& directory);
// These return false on failure, leaving the reason in GetLastError.
bool CreateDir(const std::string& directory);
bool RemoveDir(const std::string& directory);
bool DeleteFile(const std::string& fileName);
bool RenameFile(const std::string& oldName, const std::string& newName);

// The time a file was last written, as local time; false when it does not exist.
bool FileAge(const std::string& fileName, TDateTime& fileDateTime);
// Sets the time a file was last written (local time); raises EOSError.
void FileSetDate(const std::string& fileName, TDateTime fileDateTime);

// --- Searching -----------------------------------------------------------------
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;
constexpr uint32_t faVolumeID = 0x08;
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;
constexpr uint32_t faAnyFile = 0x3F;

struct TSearchRec {
  TDateTime Time = 0;   // last write, local time
  int64_t Size = 0;
  uint32_t Attr = 0;
  std::string Name;     // without the folder
  uint32_t ExcludeAttr = 0;
  void* FindHandle = nullptr;
};

// Finds the first entry matching `path` (wildcards in the last part). Hidden,
// system and folder entries are found only when `attr` asks for them.
// Returns 0 or the system's error code (ERROR_FILE_NOT_FOUND, ERROR_NO_MORE_FILES);
// after success, FindClose must end the search.
int FindFirst(const std::string& path, uint32_t attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// --- Process -------------------------------------------------------------------
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& directory);
// "" when the variable is not set.
std::string GetEnvironmentVariable(const std::string& name);
// Set and delete a variable of this process; failures raise EOSError.
void SetEnvironmentVariable(const std::string& name, const std::string& value);
void RemoveEnvironmentVariable(const std::string& name);
// The full path of a loaded module (nullptr: the program).
std::string GetModuleName(void* module);
// Index 0 is the program's full path; 1..ParamCount() the command-line
// arguments with quotes removed; "" past the end.
std::string ParamStr(int index);
int ParamCount();
// The system's folder for temporary files, with a trailing separator.
std::string GetTempDir();
