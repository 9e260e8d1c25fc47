// The registry and registry keys used as ini sections, under a key of each
// test's own that is deleted afterwards.
#include "platform/classes/registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

namespace {

// Sorts the lines so that the comparisons do not rest on the order in which the registry lists its
// entries. The order is by bytes of UTF-8, which puts capitals before small letters and Cyrillic
// names after the Latin ones.
std::vector<std::string> RegistryLines(const TStrings& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
  std::sort(result.begin(), result.end());
  return result;
}

// Runs f and returns the message of its ERegistryException, or a fixed text when nothing was
// raised, so that a test can compare one string in both cases. An exception of another type passes
// through to the test framework.
template <class F>
std::string RegistryError(F f) {
  try {
    f();
  } catch (const ERegistryException& e) {
    return e.Message();
  }
  return "no ERegistryException";
}

class Registry : public ::testing::Test {
protected:
  // HKCU\Software\TarnelTests\<process>-<serial>
  std::string Key;

  void SetUp() override {
    static int serial = 0;
    // The process id keeps test runs in parallel apart, and the serial keeps apart the tests
    // within one process.
    Key = "Software\\TarnelTests\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  }
  // Runs after a failed ASSERT too, so the key goes away in that case as well. The leading
  // backslash makes the path start at the root key. DeleteKey must return true, so a new test in
  // this fixture has to create its key.
  void TearDown() override {
    TRegistry reg;
    EXPECT_TRUE(reg.DeleteKey("\\" + Key));
    EXPECT_FALSE(reg.KeyExists("\\" + Key));
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TarnelTests");  // only when no other test's key is left
  }
};

TEST_F(Registry, ValuesRoundTripWithTheirTypes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, true));
  // The zeros inside show that binary data goes by its length and does not stop at a terminator.
  const unsigned char bytes[] = {0, 1, 0, 255, 7};
  struct Case {
    const char* name;
    const char* value;
    std::function<void()> write;
    std::function<void()> check;
    TRegDataType type;
    // The size in the registry in bytes. Strings are stored as UTF-16 with their terminator:
    // "Привіт, світе" has 13 characters, so (13 + 1) * 2 = 28, and the empty string still takes 2.
    int64_t size;
  } cases[] = {
      {"Cyrillic string", "Назва", [&] { reg.WriteString("Назва", "Привіт, світе"); },
       [&] { EXPECT_EQ(reg.ReadString("Назва"), "Привіт, світе"); }, rdString, 14 * 2},
      {"empty string", "empty", [&] { reg.WriteString("empty", ""); }, [&] { EXPECT_EQ(reg.ReadString("empty"), ""); },
       rdString, 2},
      {"expand string stays unexpanded", "path", [&] { reg.WriteExpandString("path", "%TEMP%\\x"); },
       [&] { EXPECT_EQ(reg.ReadString("path"), "%TEMP%\\x"); }, rdExpandString, 9 * 2},
      {"negative integer", "int", [&] { reg.WriteInteger("int", -123456); },
       [&] { EXPECT_EQ(reg.ReadInteger("int"), -123456); }, rdInteger, 4},
      {"boolean", "flag", [&] { reg.WriteBool("flag", true); }, [&] { EXPECT_TRUE(reg.ReadBool("flag")); }, rdInteger, 4},
      {"float", "float", [&] { reg.WriteFloat("float", -2.5e-7); }, [&] { EXPECT_EQ(reg.ReadFloat("float"), -2.5e-7); },
       rdBinary, 8},
      {"date and time", "when", [&] { reg.WriteDateTime("when", 45000.75); },
       [&] { EXPECT_EQ(reg.ReadDateTime("when"), 45000.75); }, rdBinary, 8},
      {"binary with zeros", "blob", [&] { reg.WriteBinaryData("blob", bytes, sizeof bytes); },
       [&] {
         // Larger than the data, so the returned 5 must be the number of bytes read and not the
         // size of the buffer.
         unsigned char back[16] = {};
         EXPECT_EQ(reg.ReadBinaryData("blob", back, sizeof back), 5);
         EXPECT_EQ(std::memcmp(back, bytes, 5), 0);
       },
       rdBinary, 5},
      {"default value of the key", "", [&] { reg.WriteString("", "default"); },
       [&] { EXPECT_EQ(reg.ReadString(""), "default"); }, rdString, 8 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    c.check();
  }
  reg.CloseKey();
  // The second pass reads through a new read-only handle, after all the values have been written,
  // so it also shows that no write disturbed an earlier value and that reading needs no write
  // access.
  ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
    EXPECT_EQ(reg.GetDataType(c.value), c.type);
    EXPECT_EQ(reg.GetDataSize(c.value), c.size);
  }
  TStringList names;
  reg.GetValueNames(&names);
  // The default value of the key is listed too, under an empty name.
  EXPECT_EQ(RegistryLines(names), (std::vector<std::string>{"", "blob", "empty", "flag", "float", "int", "path", "when",
                                                    "Назва"}));
  EXPECT_EQ(reg.GetDataType("missing"), rdUnknown);
  EXPECT_EQ(reg.GetDataSize("missing"), -1);
}

TEST_F(Registry, LongStringsAreReadWhole) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, true));
  std::string text;
  // The running numbers make a lost or repeated stretch visible. The text comes to 3000 letters
  // and 10890 digits, 13890 UTF-16 units, well beyond a small fixed buffer.
  for (int i = 0; i < 3000; ++i) text += "ж" + std::to_string(i);
  reg.WriteString("long", text);
  EXPECT_EQ(reg.ReadString("long"), text);
}

TEST_F(Registry, WrongTypesAndMissingValuesAreNamed) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Key, true));
  reg.WriteString("text", "12");
  reg.WriteInteger("number", 12);
  // Six bytes serve two cases: too few for the 8 of a float, and too many for the buffer of 4.
  reg.WriteBinaryData("blob", "abcdef", 6);
  unsigned char small[4];
  struct Case {
    const char* name;
    std::function<void()> action;
    std::string message;
  } cases[] = {
      {"integer from a string", [&] { reg.ReadInteger("text"); }, "Invalid data type for 'text'"},
      {"string from an integer", [&] { reg.ReadString("number"); }, "Invalid data type for 'number'"},
      {"float from an integer", [&] { reg.ReadFloat("number"); }, "Invalid data type for 'number'"},
      {"float from six bytes", [&] { reg.ReadFloat("blob"); }, "Invalid data type for 'blob'"},
      {"binary from a string", [&] { reg.ReadBinaryData("text", small, 4); }, "Invalid data type for 'text'"},
      {"missing integer", [&] { reg.ReadInteger("missing"); }, "Failed to get data for 'missing'"},
      {"missing float", [&] { reg.ReadDateTime("missing"); }, "Failed to get data for 'missing'"},
      {"binary larger than the buffer", [&] { reg.ReadBinaryData("blob", small, 4); },
       "Failed to get data for 'blob': 6 bytes do not fit in a buffer of 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TRegistry does not convert between types: even "12", a string that reads as a number, is
    // refused by ReadInteger.
    EXPECT_EQ(RegistryError(c.action), c.message);
  }
  EXPECT_EQ(reg.ReadString("missing"), "") << "a missing string reads as empty";

  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
  // The key is now open for reading only, so the write must fail, and the old value must still be
  // there afterwards.
  EXPECT_EQ(RegistryError([&] { reg.WriteString("text", "x"); }), "Failed to set data for 'text'");
  EXPECT_EQ(reg.ReadString("text"), "12");
}

TEST_F(Registry, KeysOpenRelativeOrFromTheRootAndDeleteWithTheirSubKeys) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(Key, false)) << "missing and not to be created";
  // A failed open leaves no current key behind.
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  ASSERT_TRUE(reg.OpenKey(Key, true));
  EXPECT_EQ(reg.CurrentPath(), Key);

  // Without a leading separator the path continues from the open key, and both missing levels are
  // created in one call.
  ASSERT_TRUE(reg.OpenKey("Вкладений\\Глибше", true));
  EXPECT_EQ(reg.CurrentPath(), Key + "\\Вкладений\\Глибше");
  reg.WriteInteger("deep", 1);
  ASSERT_TRUE(reg.OpenKey("\\" + Key, false)) << "a leading separator starts at the root";
  EXPECT_EQ(reg.CurrentPath(), Key);
  // CreateKey does not move to the new key; the relative lookups that follow still start at Key.
  EXPECT_TRUE(reg.CreateKey("Другий"));
  EXPECT_TRUE(reg.KeyExists("Вкладений\\Глибше"));
  EXPECT_TRUE(reg.KeyExists("\\" + Key + "\\Другий"));
  EXPECT_FALSE(reg.KeyExists("Немає"));

  TStringList names;
  reg.GetKeyNames(&names);
  // Only direct subkeys are listed, so the nested "Глибше" does not appear.
  EXPECT_EQ(RegistryLines(names), (std::vector<std::string>{"Вкладений", "Другий"}));

  reg.WriteString("a", "1");
  EXPECT_TRUE(reg.ValueExists("a"));
  EXPECT_TRUE(reg.DeleteValue("a"));
  EXPECT_FALSE(reg.ValueExists("a"));
  // Deleting a value that is already gone reports false and does not raise.
  EXPECT_FALSE(reg.DeleteValue("a"));

  // This key still contains "Глибше", so the deletion has to take the subkeys with it.
  EXPECT_TRUE(reg.DeleteKey("Вкладений"));
  EXPECT_FALSE(reg.KeyExists("Вкладений"));
  EXPECT_FALSE(reg.DeleteKey("Вкладений"));
  EXPECT_FALSE(reg.DeleteKey("")) << "never the open key itself";

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_EQ(reg.CurrentKey(), nullptr);

  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // With no key open, the path is looked up from the root key, and the test's key exists under the
  // current user, not under the local machine.
  EXPECT_FALSE(reg.KeyExists(Key));
  EXPECT_TRUE(reg.KeyExists("Software"));
}

TEST_F(Registry, RegIniFileSectionsAreSubKeys) {
  {
    // The inner block destroys this object before a second one reads the values back, so they must
    // come from the registry itself.
    TRegIniFile ini(Key);
    EXPECT_EQ(ini.FileName(), Key);
    EXPECT_EQ(ini.CurrentPath(), Key);
    ini.WriteString("Вікно", "Заголовок", "Головне вікно");
    ini.WriteInteger("Вікно", "Width", 640);
    ini.WriteBool("Вікно", "Visible", true);
    // A section may be a path of several keys; Band is created on the way to Band0.
    ini.WriteInteger("Band\\Band0", "ID", 3);
    // An empty section means the file key itself.
    ini.WriteInteger("", "Top", 7);
  }
  TRegIniFile ini(Key);
  EXPECT_EQ(ini.ReadString("вікно", "заголовок", "?"), "Головне вікно") << "keys compare without case";
  EXPECT_EQ(ini.ReadInteger("Вікно", "Width", 0), 640);
  EXPECT_TRUE(ini.ReadBool("Вікно", "Visible", false));
  EXPECT_EQ(ini.ReadInteger("Band\\Band0", "ID", -1), 3);
  EXPECT_EQ(ini.ReadInteger("", "Top", 0), 7);
  EXPECT_EQ(ini.ReadInteger("\\" + Key + "\\Band\\Band0", "ID", -1), 3) << "a section from the root";

  struct Missing {
    const char* name;
    const char* section;
    const char* ident;
  } missing[] = {{"missing section", "Немає", "Width"}, {"missing value", "Вікно", "Height"}};
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.name);
    // A missing section and a missing value both give the default back, without an exception.
    EXPECT_EQ(ini.ReadString(m.section, m.ident, "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger(m.section, m.ident, -5), -5);
    EXPECT_FALSE(ini.ReadBool(m.section, m.ident, false));
  }

  // Numbers are text as in an ini file; a number stored as one reads too.
  TRegistry raw;
  ASSERT_TRUE(raw.OpenKey("\\" + Key + "\\Вікно", false));
  // WriteInteger of the ini class stored 640 as text, unlike the method of the same name in
  // TRegistry, whose 480 is written as a real number below.
  EXPECT_EQ(raw.GetDataType("Width"), rdString);
  EXPECT_EQ(raw.ReadString("Visible"), "1");
  raw.WriteInteger("Height", 480);
  raw.WriteString("Broken", "12x");
  EXPECT_EQ(ini.ReadInteger("Вікно", "Height", 0), 480);
  // "12x" is not a number as a whole, so the default 9 is returned and not the leading 12.
  EXPECT_EQ(ini.ReadInteger("Вікно", "Broken", 9), 9);

  TStringList list;
  ini.ReadSections(&list);
  // Band0 is not listed because it lies a level deeper, and Top is missing because it is a value,
  // not a key.
  EXPECT_EQ(RegistryLines(list), (std::vector<std::string>{"Band", "Вікно"}));
  ini.ReadSection("Вікно", &list);
  // The list still held the section names, so this exact comparison also shows that it is emptied
  // before it is filled.
  EXPECT_EQ(RegistryLines(list), (std::vector<std::string>{"Broken", "Height", "Visible", "Width", "Заголовок"}));
  ini.ReadSectionValues("Вікно", &list);
  // Height, stored as a number, appears as text like the others.
  EXPECT_EQ(RegistryLines(list), (std::vector<std::string>{"Broken=12x", "Height=480", "Visible=1", "Width=640",
                                                   "Заголовок=Головне вікно"}));
  ini.ReadSection("Немає", &list);
  // A missing section leaves the list empty; the lines of the earlier read must not remain.
  EXPECT_EQ(list.Count(), 0);

  // The form with two arguments removes one value, as in an ini file; a whole section goes with
  // EraseSection.
  ini.DeleteKey("Вікно", "Broken");
  EXPECT_EQ(ini.ReadString("Вікно", "Broken", "gone"), "gone");
  ini.EraseSection("Band");
  // Erasing Band took its subkey Band0 along, so the default comes back.
  EXPECT_EQ(ini.ReadInteger("Band\\Band0", "ID", -1), -1);
  ini.ReadSections(&list);
  EXPECT_EQ(RegistryLines(list), (std::vector<std::string>{"Вікно"}));
  EXPECT_EQ(ini.CurrentPath(), Key) << "sections never change the open key";

  // A file key that cannot be made would put the sections under the root.
  std::string unusable = Key + "\\" + std::string(300, 'k');
  // Windows limits a key name to 255 characters, so the 300 here cannot be created and the
  // constructor must raise.
  EXPECT_RAISES(ERegistryException, TRegIniFile bad(unusable), "Failed to create key " + unusable);
}

} // namespace
