// The system registry and registry keys used as ini sections.
#include "platform/classes/registry.h"

#include <cstring>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Reads and writes registry values under one open key, and presents registry keys as ini sections
// on top of that. TRegistry keeps a root, a current key handle with its path, and the access
// rights for opening keys. Key names are resolved through BaseKey, while value calls act on the
// current key, so OpenKey has to succeed before they are used. TRegIniFile opens its base key when
// constructed, and its value access by section runs inside InSection, which makes the section's
// key current for the length of one call and then puts the base key back.
IMPLEMENT_CLASS(TRegistry)
IMPLEMENT_CLASS(TRegIniFile)

namespace {

HKEY AsKey(void* key) { return static_cast<HKEY>(key); }

// A leading backslash means "from the root". An empty name is relative and so stands for the
// current key itself, or the root when none is open.
bool IsRelative(const std::string& key) { return key.empty() || key[0] != '\\'; }

// The key without the "\" that marks it as taken from the root.
std::wstring SubKey(const std::string& key) {
  return Utf8ToWide(IsRelative(key) ? std::string_view(key) : std::string_view(key).substr(1));
}

[[noreturn]] void InvalidType(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

// Types outside these four, such as REG_MULTI_SZ or REG_QWORD, become rdUnknown, the same answer
// GetDataType gives for a missing value.
TRegDataType DataTypeOf(DWORD type) {
  switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

} // namespace

// --- TRegistry ----------------------------------------------------------------

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(uint32_t access) : FRootKey(HKEY_CURRENT_USER), FAccess(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(void* value) {
  // Setting the same root again keeps the current key open; a different root closes it, since that
  // key was reached from the old one.
  if (value == FRootKey) return;
  CloseKey();
  FRootKey = value;
}

// The current key is the base only for a relative name while a key is open; otherwise the name is
// taken from the root.
void* TRegistry::BaseKey(bool relative) const {
  return FCurrentKey && relative ? FCurrentKey : FRootKey;
}

// Takes ownership of the handle, which CloseKey later closes. The path is passed by value because
// CloseKey clears FCurrentPath, from which callers may have built it.
void TRegistry::ChangeKey(void* key, std::string path) {
  CloseKey();
  FCurrentKey = key;
  FCurrentPath = std::move(path);
}

void TRegistry::CloseKey() {
  if (!FCurrentKey) return;
  // Unless FLazyWrite is set, changes are forced to disk before the handle goes; otherwise the
  // system writes them in its own time.
  if (!FLazyWrite) RegFlushKey(AsKey(FCurrentKey));
  RegCloseKey(AsKey(FCurrentKey));
  FCurrentKey = nullptr;
  FCurrentPath.clear();
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  bool relative = IsRelative(key);
  std::wstring sub = SubKey(key);
  HKEY opened = nullptr;
  LONG r;
  // An empty name refers to a key that already exists, so it is opened even when canCreate is set.
  if (!canCreate || sub.empty())
    r = RegOpenKeyExW(AsKey(BaseKey(relative)), sub.c_str(), 0, FAccess, &opened);
  else
    r = RegCreateKeyExW(AsKey(BaseKey(relative)), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        FAccess, nullptr, &opened, nullptr);
  // Nothing has been changed yet at this point, so a failed open leaves the previous key and path
  // current.
  if (r != ERROR_SUCCESS) return false;
  std::string path = relative ? key : key.substr(1);
  // With "Software\App" current, "Window" gives "Software\App\Window" and an empty name keeps
  // "Software\App". "\Software\Other" skips this step and becomes "Software\Other".
  if (FCurrentKey && relative) path = path.empty() ? FCurrentPath : FCurrentPath + "\\" + path;
  ChangeKey(opened, std::move(path));
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  uint32_t old = FAccess;
  // Tries ever narrower rights, so a key that denies full read access can still be opened for
  // querying values.
  for (uint32_t access : {uint32_t(KEY_READ), uint32_t(KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS),
                          uint32_t(KEY_QUERY_VALUE)}) {
    FAccess = access;
    // On success FAccess keeps the rights that worked, and later opens through this object use
    // them too; only total failure restores the old ones.
    if (OpenKey(key, false)) return true;
  }
  FAccess = old;
  return false;
}

// Opens a key without making it current. The caller owns the returned handle and must close it;
// nullptr means the open failed.
void* TRegistry::GetKey(const std::string& key) {
  bool relative = IsRelative(key);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(AsKey(BaseKey(relative)), SubKey(key).c_str(), 0, FAccess, &opened) != ERROR_SUCCESS)
    return nullptr;
  return opened;
}

bool TRegistry::CreateKey(const std::string& key) {
  bool relative = IsRelative(key);
  HKEY created = nullptr;
  // A key that already exists is simply opened by this call, so that counts as success. The handle
  // is closed again and the current key does not change.
  LONG r = RegCreateKeyExW(AsKey(BaseKey(relative)), SubKey(key).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, FAccess, nullptr, &created, nullptr);
  if (r != ERROR_SUCCESS)
    throw ERegistryException("Failed to create key " + key + ": " + SysErrorMessage(r));
  RegCloseKey(created);
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::wstring sub = SubKey(key);
  // An empty name would delete the contents of the base key itself.
  if (sub.empty()) return false;
  // Removes the key with all its sub-keys and values.
  return RegDeleteTreeW(AsKey(BaseKey(IsRelative(key))), sub.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::string& key) {
  uint32_t old = FAccess;
  // Asks for read rights only, so that a key counts as existing even where the object's own
  // FAccess, full access by default, would be refused.
  FAccess = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
  void* opened = GetKey(key);
  FAccess = old;
  if (opened) RegCloseKey(AsKey(opened));
  return opened != nullptr;
}

namespace {
// Lists the sub-key or value names of `key` into `strings`, replacing them.
void ListNames(HKEY key, TStrings* strings, bool values) {
  // Each path out of here must reach EndUpdate once, or the list would stay in its updating state;
  // hence the catch that ends the update and rethrows.
  strings->BeginUpdate();
  try {
    strings->Clear();
    DWORD count = 0, maxLength = 0;
    // Without an open key the query is skipped and the list just ends up empty.
    LONG info = !key   ? ERROR_INVALID_HANDLE
                : values ? RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                            &maxLength, nullptr, nullptr, nullptr)
                         : RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &maxLength, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    if (info == ERROR_SUCCESS) {
      // The reported maximum leaves out the terminator, so one more character is needed for the
      // longest name to fit.
      std::wstring name(maxLength + 1, L'\0');
      for (DWORD i = 0; i < count; ++i) {
        // The call overwrites length with the size of the name it found, so it must be set back to
        // the full buffer size for each entry.
        DWORD length = static_cast<DWORD>(name.size());
        LONG r = values ? RegEnumValueW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                        : RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        // An entry that cannot be read, for instance because it was removed after the count was
        // taken, is skipped.
        if (r == ERROR_SUCCESS) strings->Add(WideToUtf8(std::wstring_view(name.data(), length)));
      }
    }
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}
} // namespace

void TRegistry::GetKeyNames(TStrings* strings) { ListNames(FCurrentKey ? AsKey(FCurrentKey) : nullptr, strings, false); }

void TRegistry::GetValueNames(TStrings* strings) { ListNames(FCurrentKey ? AsKey(FCurrentKey) : nullptr, strings, true); }

// Zero counts as present: an existing value may hold no data at all, and only -1 means the query
// failed.
bool TRegistry::ValueExists(const std::string& name) { return GetDataSize(name) >= 0; }

bool TRegistry::DeleteValue(const std::string& name) {
  return RegDeleteValueW(AsKey(FCurrentKey), Utf8ToWide(name).c_str()) == ERROR_SUCCESS;
}

int64_t TRegistry::GetDataSize(const std::string& name) {
  DWORD size = 0;
  // Passing no data buffer asks for the size alone. It is in bytes, and for text it includes the
  // terminator if one was stored.
  if (RegQueryValueExW(AsKey(FCurrentKey), Utf8ToWide(name).c_str(), nullptr, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return -1;
  return size;
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  DWORD type = REG_NONE;
  if (RegQueryValueExW(AsKey(FCurrentKey), Utf8ToWide(name).c_str(), nullptr, &type, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return rdUnknown;
  return DataTypeOf(type);
}

uint32_t TRegistry::GetData(const std::string& name, void* data, uint32_t size, uint32_t& type) {
  DWORD t = REG_NONE;
  // On input n is the room in the buffer, on output the bytes stored. A value larger than the
  // buffer fails the call and raises.
  DWORD n = size;
  if (RegQueryValueExW(AsKey(FCurrentKey), Utf8ToWide(name).c_str(), nullptr, &t,
                       static_cast<BYTE*>(data), &n) != ERROR_SUCCESS)
    throw ERegistryException("Failed to get data for '" + name + "'");
  type = t;
  return n;
}

void TRegistry::PutData(const std::string& name, const void* data, uint32_t size, uint32_t type) {
  if (RegSetValueExW(AsKey(FCurrentKey), Utf8ToWide(name).c_str(), 0, type,
                     static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + name + "'");
}

std::string TRegistry::ReadString(const std::string& name) {
  std::wstring wname = Utf8ToWide(name);
  std::vector<wchar_t> buffer(64);
  // Starts with room for 64 characters and grows on demand. A value of 300 bytes fails the first
  // pass, the buffer becomes 300 / 2 + 2 = 152 characters, and the query runs again. It is a loop
  // because the value may have grown in between.
  for (;;) {
    DWORD type = REG_NONE;
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    LONG r = RegQueryValueExW(AsKey(FCurrentKey), wname.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return {};  // a missing value reads as ""
    // Checked before growing, so that a large value of another type is refused without being
    // fetched.
    if (type != REG_SZ && type != REG_EXPAND_SZ) InvalidType(name);
    if (r == ERROR_MORE_DATA) {
      buffer.resize(bytes / sizeof(wchar_t) + 2);
      continue;
    }
    // The stored text need not end with a terminator, and ends at the first one.
    std::wstring_view text(buffer.data(), bytes / sizeof(wchar_t));
    return WideToUtf8(text.substr(0, text.find(L'\0')));
  }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  std::wstring text = Utf8ToWide(value);
  // The size is in bytes and counts the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
  PutData(name, text.c_str(), static_cast<uint32_t>((text.size() + 1) * sizeof(wchar_t)), REG_SZ);
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  std::wstring text = Utf8ToWide(value);
  PutData(name, text.c_str(), static_cast<uint32_t>((text.size() + 1) * sizeof(wchar_t)), REG_EXPAND_SZ);
}

int TRegistry::ReadInteger(const std::string& name) {
  // The type comes first: a longer value of another type would otherwise
  // fail as "Failed to get data".
  if (ValueExists(name) && GetDataType(name) != rdInteger) InvalidType(name);
  int32_t value = 0;
  uint32_t type = 0;
  // A missing value passes the type check above and raises here, unlike ReadString, which gives an
  // empty text.
  GetData(name, &value, sizeof value, type);
  return value;
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  int32_t v = value;
  PutData(name, &v, sizeof v, REG_DWORD);
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

double TRegistry::ReadFloat(const std::string& name) {
  // The size is checked along with the type, since binary data of any length can be stored and
  // only exactly 8 bytes make a double. A missing value is left for GetData to report.
  if (ValueExists(name) && (GetDataType(name) != rdBinary || GetDataSize(name) != sizeof(double)))
    InvalidType(name);
  double value = 0;
  uint32_t type = 0;
  GetData(name, &value, sizeof value, type);
  return value;
}

void TRegistry::WriteFloat(const std::string& name, double value) {
  PutData(name, &value, sizeof value, REG_BINARY);
}

// Dates are kept as the raw 8 bytes of the double, so ReadFloat's type and size rules apply here
// as well.
TDateTime TRegistry::ReadDateTime(const std::string& name) { return ReadFloat(name); }

void TRegistry::WriteDateTime(const std::string& name, TDateTime value) { WriteFloat(name, value); }

int64_t TRegistry::ReadBinaryData(const std::string& name, void* buffer, int64_t bufferSize) {
  int64_t size = GetDataSize(name);
  if (size < 0) throw ERegistryException("Failed to get data for '" + name + "'");
  TRegDataType type = GetDataType(name);
  // Types without a mapping of their own are let through and returned as raw bytes; text and
  // integers are refused.
  if (type != rdBinary && type != rdUnknown) InvalidType(name);
  // Compared as 64-bit numbers before the size is narrowed for GetData, so a negative bufferSize
  // is refused too.
  if (size > bufferSize)
    throw ERegistryException("Failed to get data for '" + name + "': " + std::to_string(size) +
                             " bytes do not fit in a buffer of " + std::to_string(bufferSize));
  uint32_t t = 0;
  return GetData(name, buffer, static_cast<uint32_t>(size), t);
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int64_t bufferSize) {
  // The range is checked before the cast to 32 bits, which would otherwise silently cut a larger
  // size.
  if (bufferSize < 0 || bufferSize > 0x7FFFFFFF)
    throw ERegistryException("Failed to set data for '" + name + "': invalid size " +
                             std::to_string(bufferSize));
  PutData(name, buffer, static_cast<uint32_t>(bufferSize), REG_BINARY);
}

// --- TRegIniFile --------------------------------------------------------------

TRegIniFile::TRegIniFile(const std::string& fileName) : TRegIniFile(fileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const std::string& fileName, uint32_t access)
    : TRegistry(access), FFileName(fileName) {
  // Without its key, sections would land directly under the root.
  if (!OpenKey(fileName, true)) throw ERegistryException("Failed to create key " + fileName);
}

template <class F>
bool TRegIniFile::InSection(const std::string& section, bool create, F body) {
  // CreateKey raises by itself on failure. An empty section is the base key, which needs no
  // creating.
  if (create && !section.empty()) CreateKey(section);
  // Must come before the swap, because the section name is resolved against the base key while
  // that is still current.
  void* key = GetKey(section);
  if (!key) return false;
  void* old = CurrentKey();
  SetCurrentKey(key);
  // Runs even when the body throws. The base key is put back before the section's handle is
  // closed, so the current key never refers to a closed handle.
  TScopeExit restore([this, old, key]() noexcept {
    SetCurrentKey(old);
    RegCloseKey(AsKey(key));
  });
  body();
  return true;
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) {
  std::string result = defaultValue;
  // A missing section leaves the default, just as a missing value does. The check inside is needed
  // because TRegistry::ReadString would turn a missing value into an empty text.
  InSection(section, false, [&] {
    if (ValueExists(ident)) result = TRegistry::ReadString(ident);
  });
  return result;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!InSection(section, true, [&] { TRegistry::WriteString(ident, value); }))
    throw ERegistryException("Failed to set data for '" + ident + "'");
}

int TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) {
  int result = defaultValue;
  InSection(section, false, [&] {
    if (!ValueExists(ident)) return;
    // WriteInteger here stores text, while other writers may have stored a DWORD, so both are
    // read. Text that is no number gives the default; any type other than these raises.
    if (GetDataType(ident) == rdString) result = StrToIntDef(TRegistry::ReadString(ident), defaultValue);
    else result = TRegistry::ReadInteger(ident);
  });
  return result;
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TRegIniFile::ReadSection(const std::string& section, TStrings* strings) {
  // When the section cannot be opened the body never runs, so the old contents have to be cleared
  // here.
  if (!InSection(section, false, [&] { GetValueNames(strings); })) strings->Clear();
}

void TRegIniFile::ReadSections(TStrings* strings) { GetKeyNames(strings); }

void TRegIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  strings->BeginUpdate();
  try {
    // Cleared before the section is opened, so a missing section gives an empty list.
    strings->Clear();
    InSection(section, false, [&] {
      TStringList names;
      GetValueNames(&names);
      // A DWORD is shown in decimal, so 16 under "Size" becomes "Size=16". Everything else is read
      // as text, and a value that is neither raises and ends the listing.
      for (int i = 0; i < names.Count(); ++i)
        strings->Add(names.Strings(i) + "=" + (GetDataType(names.Strings(i)) == rdInteger
                                           ? std::to_string(TRegistry::ReadInteger(names.Strings(i)))
                                           : TRegistry::ReadString(names.Strings(i))));
    });
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

// An empty section name does nothing, because TRegistry::DeleteKey refuses it; the base key's own
// values stay.
void TRegIniFile::EraseSection(const std::string& section) { TRegistry::DeleteKey(section); }

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // The qualified names matter in this class: its DeleteKey removes one value, while
  // TRegistry::DeleteKey removes a whole key. A missing section or value is passed over silently.
  InSection(section, false, [&] { DeleteValue(ident); });
}
