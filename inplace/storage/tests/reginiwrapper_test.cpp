// The settings-store wrapper over ini files, memory ini files and registry
// ini files: the same calls reach each store, the prefix erase touches ini
// stores only, and a section is erased with those below it in every store.
#include "inplace/storage/reginiwrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/inifiles.h"
#include "platform/classes/registry.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

using namespace tarnel::inplace;

namespace {

// Runs the same wrapper calls against three kinds of settings store, made by a table of factories.
// Each round gets a new temporary folder and a new registry key, works on the store in an inner
// block, and deletes the key once the store is gone. Section names are sorted before they are
// compared, so the order in which a store lists them does not matter. Where the kinds should
// differ, the table's flag picks the expected result.
std::vector<std::string> Sections(TdxRegIniWrapper& w) {
  TStringList list;
  w.ReadSections(&list);
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
  std::sort(names.begin(), names.end());
  return names;
}

// A registry key of the test's own under HKCU, deleted afterwards.
std::string TestKey() {
  // The process id keeps test runs going on at the same time apart, and the counter separates keys
  // within one run: the first two end in "-1" and "-2".
  static int serial = 0;
  return "Software\\TarnelTests\\inplace-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
}
void DeleteTestKey(const std::string& key) {
  // No root is chosen here, so the path is resolved against the default root of TRegistry.
  TRegistry reg;
  reg.DeleteKey(key);
}

// One kind of store: how to make it, and whether the prefix erase is expected to change it.
struct Store {
  const char* name;
  // Takes both a folder and a key so that every kind has the same signature; each factory uses
  // just one of them.
  std::function<std::unique_ptr<TObject>(const TTempFolder&, const std::string& key)> make;
  bool erasesByPrefix;
};

const Store kStores[] = {
    {"ini file", [](const TTempFolder& f, const std::string&) { return std::make_unique<TIniFile>(f / "a.ini"); },
     true},
    {"memory ini file",
     [](const TTempFolder& f, const std::string&) { return std::make_unique<TMemIniFile>(f / "b.ini"); }, true},
    {"registry ini file", [](const TTempFolder&, const std::string& key) { return std::make_unique<TRegIniFile>(key); },
     false},
};

TEST(RegIniWrapper, ReadsAndWritesEveryKindOfStore) {
  for (const Store& s : kStores) {
    SCOPED_TRACE(s.name);
    TTempFolder folder;
    std::string key = TestKey();
    {
      // The store lives in this inner block so that it is destroyed before its registry key or its
      // folder is deleted.
      auto store = s.make(folder, key);
      TdxRegIniWrapper w(store.get());
      EXPECT_EQ(w.Store(), store.get());
      w.WriteInteger("Band0", "Width", 120);
      w.WriteInteger("Band0", "Index", -3);
      w.WriteBool("Колонка", "Visible", true);
      w.WriteBool("Колонка", "Sorted", false);
      EXPECT_EQ(w.ReadInteger("Band0", "Width", 0), 120);
      EXPECT_EQ(w.ReadInteger("Band0", "Index", 0), -3);
      // The first default is for a missing value in an existing section, the next for a missing
      // section. Each default differs from the values written, so a wrong read would show.
      EXPECT_EQ(w.ReadInteger("Band0", "Missing", 77), 77);
      EXPECT_EQ(w.ReadInteger("Nowhere", "Width", 5), 5);
      EXPECT_TRUE(w.ReadBool("Колонка", "Visible", false));
      EXPECT_FALSE(w.ReadBool("Колонка", "Sorted", true));
      EXPECT_TRUE(w.ReadBool("Колонка", "Missing", true));
      // Strings sort by unsigned byte, so the ASCII name comes before the Cyrillic one.
      EXPECT_EQ(Sections(w), (std::vector<std::string>{"Band0", "Колонка"}));
      w.EraseSection("Band0");
      EXPECT_EQ(Sections(w), (std::vector<std::string>{"Колонка"}));
      // The default of 9 comes back instead of the 120 written earlier, so the value went with its
      // section.
      EXPECT_EQ(w.ReadInteger("Band0", "Width", 9), 9);
    }
    DeleteTestKey(key);
  }
}

TEST(RegIniWrapper, ErasesSectionsByCaseSensitivePrefixInIniStoresOnly) {
  for (const Store& s : kStores) {
    SCOPED_TRACE(s.name);
    TTempFolder folder;
    std::string key = TestKey();
    {
      auto store = s.make(folder, key);
      TdxRegIniWrapper w(store.get());
      // The near misses matter: "column3" differs in case, "Colum" is shorter than the prefix, and
      // "XColumn" has it in the wrong place.
      for (const char* section : {"Column1", "Column2", "column3", "Colum", "Band", "XColumn"})
        w.WriteInteger(section, "Width", 1);
      w.EraseSectionsStartingWith("Column");
      // Both lists are in byte order, with capitals before small letters, which puts "column3"
      // last.
      std::vector<std::string> want = s.erasesByPrefix
                                          ? std::vector<std::string>{"Band", "Colum", "XColumn", "column3"}
                                          : std::vector<std::string>{"Band", "Colum", "Column1", "Column2",
                                                                     "XColumn", "column3"};
      EXPECT_EQ(Sections(w), want);
    }
    DeleteTestKey(key);
  }
}

TEST(RegIniWrapper, ErasesASectionAndTheSectionsBelowItInEveryStore) {
  // Covers the section itself, one two levels below, and one below in another case. "Grid2" and
  // "Gridiron\Columns" share only the first letters and must survive.
  struct TSection {
    const char* name;
    bool kept;
  } sections[] = {
      {"Grid", false},     {"Grid\\Columns\\Column1", false}, {"GRID\\band", false},
      {"Grid2", true},     {"Gridiron\\Columns", true},       {"Other", true},
  };
  for (const Store& s : kStores) {
    SCOPED_TRACE(s.name);
    TTempFolder folder;
    std::string key = TestKey();
    {
      auto store = s.make(folder, key);
      TdxRegIniWrapper w(store.get());
      // Each section holds a 1 and is read back with a default of 0, so a 0 afterwards means the
      // section was erased.
      for (const TSection& section : sections) w.WriteInteger(section.name, "Width", 1);
      // No section is spelled "grid" in small letters, so this also tests matching without case.
      w.EraseSectionTree("grid");
      for (const TSection& section : sections)
        EXPECT_EQ(w.ReadInteger(section.name, "Width", 0), section.kept ? 1 : 0) << section.name;
    }
    DeleteTestKey(key);
  }
}

TEST(RegIniWrapper, RefusesAnythingButASettingsStore) {
  // A string list is a TObject, so the call compiles and the refusal has to come at run time.
  TStringList notAStore;
  EXPECT_RAISES(EInvalidCast, TdxRegIniWrapper w(&notAStore),
                "TdxRegIniWrapper: the settings store must be an ini file, a memory ini file or a registry ini "
                "file, not TStringList");
  EXPECT_RAISES(EInvalidCast, TdxRegIniWrapper w(nullptr),
                "TdxRegIniWrapper: the settings store must be an ini file, a memory ini file or a registry ini "
                "file, not nil");
}

} // namespace
