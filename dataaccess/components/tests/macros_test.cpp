// Macros: collecting references from a text, expanding them, and the
// older binary "Data" property.
#include <gtest/gtest.h>

#include "dataaccess/components/macros.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// Tests the macro collection directly on a TMacros without an owner, through a statement component
// that has one, and through form text carrying the binary property. The direct tests scan a text
// to fill the collection, set values on the macros found, expand a text and compare. The owner
// tests change a macro and read the final statement back. The last test builds binary entries by
// hand, writes them as hex into a form text and lets the component reader load them. MacroNames
// keeps collection order, so comparing its result checks order as well as content.
std::vector<std::string> MacroNames(const TMacros& macros) {
  std::vector<std::string> names;
  for (int i = 0; i < macros.Count(); ++i) names.push_back(macros.Items(i)->Name());
  return names;
}

} // namespace

TEST(MacroTest, ScanCollectsReferencesOnce) {
  struct Row {
    const char* name;
    const char* sql;
    std::vector<std::string> macros;
  } rows[] = {
      {"two macros", "SELECT &cols FROM &tab", {"cols", "tab"}},
      {"names compare without case", "SELECT &A, &a FROM t", {"A"}},
      {"keywords name macros", "SELECT * FROM t WHERE x = 1 &and y", {"and"}},
      {"quoted text and comments are left alone", "SELECT '&s', /* &c */ x FROM &t", {"t"}},
      {"a blank after the character is no reference", "SELECT a & b FROM t", {}},
      {"no macro character", "SELECT 1 FROM t", {}},
      {"the character at the end", "SELECT 1 FROM t &", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TMacros macros(nullptr);
    macros.Scan(r.sql);
    EXPECT_EQ(MacroNames(macros), r.macros);
  }
}

TEST(MacroTest, RescanKeepsValuesOfMacrosStillReferenced) {
  TMacros macros(nullptr);
  macros.Scan("SELECT &cols FROM &tab");
  macros.MacroByName("cols")->SetValue("A, B");
  macros.MacroByName("cols")->SetActive(false);
  macros.MacroByName("tab")->SetValue("T1");
  // The second text drops tab and spells cols in capitals. The old macro must be found without
  // regard to case and keep its first spelling, its value and its inactive state, while where
  // starts empty and active.
  macros.Scan("SELECT &COLS FROM t &where");
  ASSERT_EQ(MacroNames(macros), (std::vector<std::string>{"cols", "where"}));
  EXPECT_EQ(macros.Items(0)->Value(), "A, B");
  EXPECT_FALSE(macros.Items(0)->Active());
  EXPECT_EQ(macros.Items(1)->Value(), "");
  EXPECT_TRUE(macros.Items(1)->Active());
}

TEST(MacroTest, ExpandReplacesKnownReferences) {
  TMacros macros(nullptr);
  // Only these three names enter the collection. The texts in the table are expanded without being
  // scanned, so x stays unknown there.
  macros.Scan("&cols &tab &off");
  macros.MacroByName("cols")->SetValue("A, B");
  macros.MacroByName("tab")->SetValue("T1");
  macros.MacroByName("off")->SetValue("WHERE 1 = 0");
  macros.MacroByName("off")->SetActive(false);
  struct Row {
    const char* name;
    const char* sql;
    const char* expanded;
  } rows[] = {
      {"values replace the references", "SELECT &cols FROM &TAB", "SELECT A, B FROM T1"},
      {"an inactive macro writes nothing", "SELECT 1 FROM t &off", "SELECT 1 FROM t "},
      {"an unknown name loses only the character", "SELECT &x FROM t", "SELECT x FROM t"},
      {"doubled character", "SELECT 'a' && 'b' FROM t", "SELECT 'a' & 'b' FROM t"},
      {"quotes and comments stay whole", "SELECT '&cols' /* &tab */ FROM t", "SELECT '&cols' /* &tab */ FROM t"},
      {"keywords keep their spelling", "select a from &tab where b and c", "select a from T1 where b and c"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Expand rewrites its argument in place, so each row works on a copy.
    std::string sql = r.sql;
    macros.Expand(sql);
    EXPECT_EQ(sql, r.expanded);
  }
}

TEST(MacroTest, AnotherMacroCharacter) {
  MacroChar = '%';
  TMacros macros(nullptr);
  macros.Scan("SELECT %c FROM &t");
  macros.MacroByName("c")->SetValue("X");
  std::string sql = "SELECT %c FROM &t";
  macros.Expand(sql);
  // The character is a global, so it is put back before the checks and later tests scan with the
  // usual one. While it was %, &t was ordinary text.
  MacroChar = '&';
  EXPECT_EQ(MacroNames(macros), std::vector<std::string>{"c"});
  EXPECT_EQ(sql, "SELECT X FROM &t");
}

TEST(MacroTest, MacroByNameNamesTheOwner) {
  TTestSQL sql(nullptr);
  sql.SetName("Query1");
  EXPECT_RAISES(EDatabaseError, sql.Macros()->MacroByName("nothing"), "Query1: Macro nothing not found.");
  // FindMacro answers the same miss with a null pointer where MacroByName throws.
  EXPECT_EQ(sql.Macros()->FindMacro("nothing"), nullptr);
}

TEST(MacroTest, ChangesReanalyseTheOwnersStatement) {
  TTestSQL sql(nullptr);
  sql.SQL()->SetText("SELECT * FROM &tab");
  // A macro just found has an empty value, so its reference expands to nothing and the blank
  // before it stays.
  EXPECT_EQ(sql.FinalSQL(), "SELECT * FROM ");
  sql.Macros()->MacroByName("tab")->SetValue("T1");
  EXPECT_EQ(sql.FinalSQL(), "SELECT * FROM T1");
  sql.Macros()->MacroByName("tab")->SetActive(false);
  EXPECT_EQ(sql.FinalSQL(), "SELECT * FROM ");
}

namespace {

// A form text with an SQL component whose macro values come in the older
// binary "Data" property.
std::string LegacyForm(const std::string& hex) {
  return "object Q: TTestSQL\n"
         "  SQL.Strings = (\n"
         "    'SELECT &COLS FROM &TAB')\n"
         "  Macros.Data = {" +
         hex + "}\n"
         "end\n";
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  // The bytes are taken as unsigned because a negative char shifted right would index before the
  // table. Byte 0x64 gives the digits 6 and 4.
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// Builds one entry: a length byte, the name, the value's length in two bytes with the low one
// first, then the value. A value of 1500 bytes has the length bytes DC 05. Names must stay below
// 256 bytes and values below 65536.
std::string Entry(const std::string& name, const std::string& value) {
  return std::string(1, static_cast<char>(name.size())) + name + static_cast<char>(value.size() & 255) +
         static_cast<char>(value.size() >> 8) + value;
}

} // namespace

TEST(MacroTest, LegacyDataPropertyIsRead) {
  {
    SCOPED_TRACE("format without activity");
    TTestSQL sql(nullptr);
    ReadComponentText(LegacyForm(Hex(std::string("\x01", 1) + Entry("COLS", "A") + Entry("TAB", "T1"))), &sql);
    EXPECT_EQ(sql.GetFinalSQL(), "SELECT A FROM T1");
  }
  {
    SCOPED_TRACE("format 100 with activity bytes");
    TTestSQL sql(nullptr);
    // The explicit lengths matter: a string made from the bare literal would end at its zero byte.
    // Here one more byte follows each entry, 1 for active and 0 for inactive, so T1 is loaded but
    // not written into the statement.
    std::string data = std::string("\x64\x00", 2) + Entry("COLS", "A") + std::string("\x01", 1) +
                       Entry("TAB", "T1") + std::string("\x00", 1);
    ReadComponentText(LegacyForm(Hex(data)), &sql);
    EXPECT_EQ(sql.GetFinalSQL(), "SELECT A FROM ");
    EXPECT_FALSE(sql.Macros()->MacroByName("TAB")->Active());
  }
  {
    SCOPED_TRACE("values longer than 1000 bytes are read whole");
    TTestSQL sql(nullptr);
    const std::string longValue(1500, 'x');
    ReadComponentText(LegacyForm(Hex(std::string("\x01", 1) + Entry("COLS", longValue) + Entry("TAB", "T1"))),
                      &sql);
    EXPECT_EQ(sql.Macros()->MacroByName("COLS")->Value(), longValue);
    // Reading the next entry correctly shows that the reader stopped exactly at the end of the
    // long value.
    EXPECT_EQ(sql.Macros()->MacroByName("TAB")->Value(), "T1");
  }
  {
    SCOPED_TRACE("a cut-off value is an error, not garbage");
    TTestSQL sql(nullptr);
    std::string data = std::string("\x01", 1) + Entry("COLS", "ABCDEF");
    // The entry still announces six bytes, but only ABC is left of the value.
    data.resize(data.size() - 3);
    EXPECT_THROW(ReadComponentText(LegacyForm(Hex(data)), &sql), Exception);
  }
}
