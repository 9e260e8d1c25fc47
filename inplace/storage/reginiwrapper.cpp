// The settings-store wrapper.
#include "inplace/storage/reginiwrapper.h"

#include "platform/classes/inifiles.h"
#include "platform/classes/registry.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Sends settings reads, writes and erases to one of two unrelated store types through a single set
// of calls. The constructor casts the store to both types and refuses it when neither cast
// succeeds. Every other method relies on that: it tries the ini pointer first and otherwise uses
// the registry pointer without a check. Only the two multi-section erases hold logic of their own,
// because an ini store is searched by section name.
IMPLEMENT_CLASS(TdxRegIniWrapper)

TdxRegIniWrapper::TdxRegIniWrapper(TObject* store)
    : FIniFile(dynamic_cast<TCustomIniFile*>(store)), FRegIniFile(dynamic_cast<TRegIniFile*>(store)) {
  // Casting nullptr gives nullptr, so a missing store is refused here too.
  if (!FIniFile && !FRegIniFile)
    throw EInvalidCast("TdxRegIniWrapper: the settings store must be an ini file, a memory ini file or a "
                       "registry ini file, not " +
                       std::string(store ? store->ClassName() : "nil"));
}

TObject* TdxRegIniWrapper::Store() const {
  if (FIniFile) return FIniFile;
  return FRegIniFile;
}

int TdxRegIniWrapper::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) {
  if (FIniFile) return FIniFile->ReadInteger(section, ident, defaultValue);
  return FRegIniFile->ReadInteger(section, ident, defaultValue);
}

void TdxRegIniWrapper::WriteInteger(const std::string& section, const std::string& ident, int value) {
  if (FIniFile) FIniFile->WriteInteger(section, ident, value);
  else FRegIniFile->WriteInteger(section, ident, value);
}

bool TdxRegIniWrapper::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) {
  if (FIniFile) return FIniFile->ReadBool(section, ident, defaultValue);
  return FRegIniFile->ReadBool(section, ident, defaultValue);
}

void TdxRegIniWrapper::WriteBool(const std::string& section, const std::string& ident, bool value) {
  if (FIniFile) FIniFile->WriteBool(section, ident, value);
  else FRegIniFile->WriteBool(section, ident, value);
}

void TdxRegIniWrapper::ReadSections(TStringList* list) {
  if (FIniFile) FIniFile->ReadSections(list);
  else FRegIniFile->ReadSections(list);
}

void TdxRegIniWrapper::EraseSection(const std::string& section) {
  if (FIniFile) FIniFile->EraseSection(section);
  else FRegIniFile->EraseSection(section);
}

void TdxRegIniWrapper::EraseSectionsStartingWith(const std::string& prefix) {
  if (!FIniFile) return;
  // The names are copied into a list first, so erasing sections does not disturb the loop.
  TStringList sections;
  FIniFile->ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& name = sections.Strings(i);
    // compare stops at the end of a shorter name, so "Colum" does not match "Column". An empty
    // prefix matches every section.
    if (name.compare(0, prefix.size(), prefix) == 0) FIniFile->EraseSection(name);
  }
}

void TdxRegIniWrapper::EraseSectionTree(const std::string& path) {
  if (!FIniFile) {
    FRegIniFile->EraseSection(path);
    return;
  }
  const std::string folded = AnsiUpperCase(path);
  TStringList sections;
  FIniFile->ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& name = sections.Strings(i);
    const std::string n = AnsiUpperCase(name);
    // The length test comes first so that the character after the path exists. For "GRID",
    // "GRID\COLUMNS" has a backslash at index 4 and is below it, while "GRID2" has a '2' there and
    // stays.
    const bool below = n.size() > folded.size() && n.compare(0, folded.size(), folded) == 0 && n[folded.size()] == '\\';
    // The folded copy serves only the comparison; the erase uses the name as the store spells it.
    if (n == folded || below) FIniFile->EraseSection(name);
  }
}
}  // namespace tarnel::inplace
