// Reading a file's version resource.
#include "platform/rtl/fileversion.h"

#include <cstdio>
#include <vector>

#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

// The whole version resource of the file; empty when it has none.
std::vector<uint8_t> VersionResource(const std::wstring& file) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  std::vector<uint8_t> data;
  if (size == 0) return data;
  data.resize(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) data.clear();
  return data;
}

} // namespace

std::string FileVersionText(const std::string& fileName) {
  std::vector<uint8_t> data = VersionResource(Utf8ToWide(fileName));
  if (data.empty()) return {};
  wchar_t block[16] = L"040904B0";
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) && value &&
      length >= 4) {
    const WORD* translation = static_cast<const WORD*>(value);
    swprintf(block, 16, L"%04X%04X", translation[0], translation[1]);
  }
  std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\FileVersion";
  if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || !value || length == 0) return {};
  // The length counts characters and may include the terminator.
  std::wstring text(static_cast<const wchar_t*>(value), length);
  size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return WideToUtf8(text);
}

bool ReadFixedFileVersion(const std::string& fileName, uint32_t& versionMS, uint32_t& versionLS) {
  versionMS = 0;
  versionLS = 0;
  std::vector<uint8_t> data = VersionResource(Utf8ToWide(fileName));
  if (data.empty()) return false;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", &value, &length) || !value ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  versionMS = info->dwFileVersionMS;
  versionLS = info->dwFileVersionLS;
  return true;
}
