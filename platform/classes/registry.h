// The system registry: TRegistry opens one key at a time under a root key
// and reads and writes its values; TRegIniFile reads and writes registry
// keys the way an ini file's sections are used.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/object.h"

class TStrings;
using TDateTime = double;

enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Key names starting with "\" are taken from the root key; others from the
// open key (or the root when none is open). Keys open with Access
// (KEY_ALL_ACCESS unless set); the root is HKEY_CURRENT_USER unless set.
// Handles are void* here so that this header needs no system headers; pass
// HKEY values (HKEY_LOCAL_MACHINE, ...) as they are.
//
// Reading a value of another type raises ERegistryException "Invalid data
// type for '<name>'"; a value that cannot be read or written raises "Failed
// to get data for '<name>'" / "Failed to set data for '<name>'".
class TRegistry : public TObject {
  DECLARE_CLASS(TRegistry, TObject)
public:
  TRegistry();
  explicit TRegistry(uint32_t access);
  ~TRegistry() override;
  TRegistry(const TRegistry&) = delete;

  void* RootKey() const { return FRootKey; }
  // Closes the open key.
  void SetRootKey(void* value);
  uint32_t Access() const { return FAccess; }
  void SetAccess(uint32_t value) { FAccess = value; }
  void* CurrentKey() const { return FCurrentKey; }
  // The open key's path from the root, without a leading "\"; "" when none.
  const std::string& CurrentPath() const { return FCurrentPath; }
  // When false, CloseKey flushes the key to disk before closing it.
  bool LazyWrite() const { return FLazyWrite; }
  void SetLazyWrite(bool value) { FLazyWrite = value; }

  // Make `key` the open key; false when it does not exist (and may not be
  // created) or cannot be opened.
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens with read access only (and sets Access to it).
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  // Creates `key` without opening it; raises ERegistryException "Failed to
  // create key <key>" on failure.
  bool CreateKey(const std::string& key);
  // Deletes `key` with all its sub-keys; false when it could not.
  bool DeleteKey(const std::string& key);
  bool KeyExists(const std::string& key);
  void GetKeyNames(TStrings* strings);
  void GetValueNames(TStrings* strings);

  bool ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  // The value's size in bytes, -1 when it does not exist.
  int64_t GetDataSize(const std::string& name);
  TRegDataType GetDataType(const std::string& name);

  // A missing string value reads as "".
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  int ReadInteger(const std::string& name);
  void WriteInteger(const std::string& name, int value);
  bool ReadBool(const std::string& name);
  void WriteBool(const std::string& name, bool value);
  // Floats and dates are kept as the 8 bytes of a double (binary values).
  double ReadFloat(const std::string& name);
  void WriteFloat(const std::string& name, double value);
  TDateTime ReadDateTime(const std::string& name);
  void WriteDateTime(const std::string& name, TDateTime value);
  // Reads a binary value into `buffer`; returns its size. Raises
  // ERegistryException when it does not fit in `bufferSize` bytes.
  int64_t ReadBinaryData(const std::string& name, void* buffer, int64_t bufferSize);
  void WriteBinaryData(const std::string& name, const void* buffer, int64_t bufferSize);

protected:
  // Opens `key` (relative or from the root) without making it current;
  // nullptr on failure.
  void* GetKey(const std::string& key);
  // Makes `key` current without closing the previous one (callers restore it).
  void SetCurrentKey(void* key) { FCurrentKey = key; }
  void* BaseKey(bool relative) const;

private:
  void ChangeKey(void* key, std::string path);
  void PutData(const std::string& name, const void* data, uint32_t size, uint32_t type);
  // Reads the value into `data` (up to `size` bytes); returns its type and size.
  uint32_t GetData(const std::string& name, void* data, uint32_t size, uint32_t& type);

  void* FRootKey;
  void* FCurrentKey = nullptr;
  std::string FCurrentPath;
  uint32_t FAccess;
  bool FLazyWrite = true;
};

// Registry keys used as ini-file sections: the file name is a key under the
// root (created when missing and opened), sections are its sub-keys and
// idents their values. Numbers and booleans are written as text, as an ini
// file holds them; missing sections and values read as the default.
class TRegIniFile : public TRegistry {
  DECLARE_CLASS(TRegIniFile, TRegistry)
public:
  explicit TRegIniFile(const std::string& fileName);
  TRegIniFile(const std::string& fileName, uint32_t access);

  const std::string& FileName() const { return FFileName; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& defaultValue);
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  // The value names of a section, the sub-keys of the file key, and a
  // section's "name=value" lines.
  void ReadSection(const std::string& section, TStrings* strings);
  void ReadSections(TStrings* strings);
  void ReadSectionValues(const std::string& section, TStrings* strings);
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);
  using TRegistry::DeleteKey;
  using TRegistry::ReadBool;
  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::WriteBool;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;

private:
  // Runs `body` with the section's key current; false when it cannot be opened.
  template <class F> bool InSection(const std::string& section, bool create, F body);
  std::string FFileName;
};
