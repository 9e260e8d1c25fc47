// Saving a file whole.
#include "platform/classes/filereplace.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

void WriteFileReplacing(const std::string& fileName, std::string_view bytes) {
  const std::string target = fileName.empty() ? fileName : ExpandFileName(fileName);
  auto fail = [&](DWORD code) {
    throw EFCreateError("Cannot create file \"" + target + "\". " + SysErrorMessage(code));
  };
  if (target.empty()) fail(ERROR_INVALID_NAME);
  // A rename replaces a read-only file as readily as any other, and under
  // some accounts the system lets a write through the mark as well; the
  // user who set it meant the file to stay.
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw EFCreateError("Cannot create file \"" + target + "\". The file is read-only.");
  // In the target's folder: a rename within one volume replaces the old
  // file in one step.
  const std::wstring folder = Utf8ToWide(ExtractFilePath(target));
  wchar_t temporary[MAX_PATH + 16];
  if (!GetTempFileNameW(folder.c_str(), L"~tn", 0, temporary)) fail(GetLastError());
  const std::string temporaryName = WideToUtf8(std::wstring_view(temporary));
  try {
    TFileStream stream(temporaryName, fmCreate);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (!FlushFileBuffers(stream.Handle())) fail(GetLastError());
  } catch (...) {
    DeleteFile(temporaryName);
    throw;
  }
  // The new file is the old one to its user: it stays hidden, a system
  // file or out of the content index as the old one was (the system marks
  // it for archiving, as any file written).
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept) &&
      !SetFileAttributesW(temporary, (GetFileAttributesW(temporary) & ~FILE_ATTRIBUTE_NORMAL) | (attributes & kept))) {
    const DWORD code = GetLastError();
    DeleteFile(temporaryName);
    fail(code);
  }
  if (!MoveFileExW(temporary, Utf8ToWide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    DeleteFile(temporaryName);
    fail(code);
  }
}
