// One interface over the three settings stores a layout may live in: an ini
// file, a memory ini file or a registry ini file.
#pragma once

#include <string>

#include "platform/rtl/object.h"
#include "inplace/namespace.h"

class TCustomIniFile;
class TRegIniFile;
class TStringList;

namespace tarnel::inplace {

// Wraps a store its owner creates and frees. Every read and write goes to
// the store's own method.
class TdxRegIniWrapper : public TObject {
  DECLARE_CLASS(TdxRegIniWrapper, TObject)
public:
  // `store` is a TIniFile, a TMemIniFile or a TRegIniFile; anything else
  // (nullptr included) raises EInvalidCast naming the class found.
  explicit TdxRegIniWrapper(TObject* store);

  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  // The section names (for the registry: the sub-keys), replacing the list.
  void ReadSections(TStringList* list);
  // Erases a section (for the registry: deletes its key).
  void EraseSection(const std::string& section);
  // Ini stores only: erases, in list order, every section whose name starts
  // with `prefix` (case-sensitive). A registry store is left unchanged.
  void EraseSectionsStartingWith(const std::string& prefix);
  // Erases the section `path` and the sections below it (named `path`,
  // "\", then anything), names compared without case; for the registry,
  // the key and its sub-keys. A section whose name merely begins with the
  // same letters ("Grid2" beside "Grid") stays.
  void EraseSectionTree(const std::string& path);

  TObject* Store() const;

private:
  TCustomIniFile* FIniFile = nullptr;
  TRegIniFile* FRegIniFile = nullptr;
};

}  // namespace tarnel::inplace
