// Ini files in memory and through the system's profile functions.
#include "platform/classes/inifiles.h"

#include <gtest/gtest.h>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace {

// Copies the list into a vector, so that one comparison covers count, order and duplicates, and a
// failure prints both sides whole.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
  return result;
}

// Returns the file undecoded, so byte-order marks, zero bytes and the kind of line break all take
// part in a comparison.
std::string ReadBytes(const std::string& name) {
  TMemoryStream m;
  m.LoadFromFile(name);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// fmCreate drops earlier content, so a test can reuse one name for several inputs. The stream
// closes on return, which leaves the file free for the ini object opened next.
void WriteBytes(const std::string& name, std::string_view bytes) {
  TFileStream f(name, fmCreate);
  f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

class MemIniFile : public ::testing::Test {
protected:
  TTempFolder Dir;
  // Built from Dir, so it must stay declared after it: members are initialized in the order of
  // declaration. The Cyrillic name takes every test of this fixture through a path that is not
  // ASCII.
  std::string Name = Dir / "налаштування.ini";
};

TEST_F(MemIniFile, RoundTripsThroughAUtf8File) {
  {
    TMemIniFile ini(Name);
    ini.WriteString("Головне", "Заголовок", "Звіти — тиждень");
    ini.WriteInteger("Головне", "Width", 640);
    ini.WriteBool("Головне", "Visible", true);
    ini.WriteString("Other", "Path", "C:\\дані\\x.txt");
    EXPECT_FALSE(FileExists(Name)) << "nothing is written before UpdateFile";
    ini.UpdateFile();
  }
  // Fixes the layout of a new file: UTF-8 without a byte-order mark, CR LF breaks, true stored as
  // 1, and a blank line after each section.
  EXPECT_EQ(ReadBytes(Name),
            "[Головне]\r\nЗаголовок=Звіти — тиждень\r\nWidth=640\r\nVisible=1\r\n\r\n"
            "[Other]\r\nPath=C:\\дані\\x.txt\r\n\r\n");

  // A second object has only the file to read from, so these values cannot come from the first
  // one's memory.
  TMemIniFile ini(Name);
  EXPECT_EQ(ini.ReadString("головне", "ЗАГОЛОВОК", ""), "Звіти — тиждень") << "any alphabet, any case";
  EXPECT_EQ(ini.ReadInteger("Головне", "width", 0), 640);
  EXPECT_TRUE(ini.ReadBool("Головне", "Visible", false));
  EXPECT_EQ(ini.ReadString("Other", "Path", ""), "C:\\дані\\x.txt");

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Головне", "Other"}));
  // The list still holds the section names here; the exact comparison below shows that ReadSection
  // replaces them rather than adding to them.
  ini.ReadSection("Головне", &list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Заголовок", "Width", "Visible"}));
  ini.ReadSectionValues("Other", &list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Path=C:\\дані\\x.txt"}));
}

TEST_F(MemIniFile, KeepsCommentsOrderAndOddLinesWhenWrittenBack) {
  WriteBytes(Name,
             "; written by hand\n"
             "[Main]\n"
             "; the window\n"
             "  Width =  640  \n"
             "bare line\n"
             "Top=1\n"
             "[Other]\n"
             "x=1\n"
             "[MAIN]\n"
             "Height=480\n"
             "Top=2\n");
  TMemIniFile ini(Name);
  EXPECT_EQ(ini.ReadString("Main", "Width", ""), "640") << "blanks around idents and values are trimmed";
  EXPECT_EQ(ini.ReadInteger("main", "Height", 0), 480) << "a repeated section is merged into the first";
  EXPECT_EQ(ini.ReadInteger("Main", "Top", 0), 1) << "the first of two values wins";
  EXPECT_FALSE(ini.ValueExists("Main", "bare line")) << "a line without \"=\" holds no value";
  TStringList idents;
  ini.ReadSection("Main", &idents);
  // Top appears twice because merging [MAIN] into [Main] appends its lines without dropping
  // duplicates. The comment and the bare line are not listed.
  EXPECT_EQ(Lines(idents), (std::vector<std::string>{"Width", "Top", "Height", "Top"}));

  ini.WriteString("Main", "Width", "800");
  ini.UpdateFile();
  // The changed section is written whole where it first stood, its lines
  // the program did not write as they were, the new line with the file's
  // line break; the rest stays as it was written.
  EXPECT_EQ(ReadBytes(Name),
            "; written by hand\n"
            "[Main]\n; the window\nWidth=800\nbare line\nTop=1\nHeight=480\nTop=2\n"
            "[Other]\nx=1\n");
}

TEST_F(MemIniFile, ReadsEveryEncodingAndKeepsUtf16) {
  // "[S]\r\nk=ї\r\n" in code units of `unit` bytes, and the line a write
  // adds to it.
  auto units = [](std::string_view ascii, size_t unit, bool bigEndian) {
    std::string bytes;
    // Widens each ASCII character to one code unit: with unit 2, 'k' becomes 6B 00, or 00 6B when
    // big-endian.
    for (char c : ascii) {
      std::string u(unit, '\0');
      u[bigEndian ? unit - 1 : 0] = c;
      bytes += u;
    }
    return bytes;
  };
  auto file = [&](size_t unit, bool bigEndian) {
    std::string yi(unit, '\0');  // U+0457
    // U+0457 has the low byte 57 and the high byte 04. With unit 4 that gives 57 04 00 00, or 00
    // 00 04 57 when big-endian.
    yi[bigEndian ? unit - 1 : 0] = '\x57';
    yi[bigEndian ? unit - 2 : 1] = '\x04';
    return units("[S]\r\nk=", unit, bigEndian) + yi + units("\r\n", unit, bigEndian);
  };
  struct Case {
    const char* name;
    // The UTF-32 mark FF FE 00 00 starts with the UTF-16 mark FF FE, so a reader has to tell the
    // longer one apart first. The marks with zero bytes need their explicit length 4.
    std::string bom;
    std::string text;
    std::string added;
  } cases[] = {
      {"UTF-8", "", "[S]\r\nk=ї\r\n", "n=1\r\n"},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF", "[S]\r\nk=ї\r\n", "n=1\r\n"},
      {"UTF-16", "\xFF\xFE", file(2, false), units("n=1\r\n", 2, false)},
      {"UTF-16 big-endian", "\xFE\xFF", file(2, true), units("n=1\r\n", 2, true)},
      {"UTF-32", std::string("\xFF\xFE\0\0", 4), file(4, false), units("n=1\r\n", 4, false)},
      {"UTF-32 big-endian", std::string("\0\0\xFE\xFF", 4), file(4, true), units("n=1\r\n", 4, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Name, c.bom + c.text);
    TMemIniFile ini(Name);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "ї");
    // A new ident changes the section, yet the line of `k` must keep its bytes. The file had no
    // blank line after the section, and none is added.
    ini.WriteString("S", "n", "1");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(Name), c.bom + c.text + c.added) << "the file's own encoding and bytes";
    TMemIniFile back(Name);
    EXPECT_EQ(back.ReadString("S", "k", ""), "ї");
    EXPECT_EQ(back.ReadString("S", "n", ""), "1");
  }

  // Bytes that are not UTF-8 come from the ANSI code page; none is lost.
  WriteBytes(Name, "[S]\r\nk=caf\xE9\r\n");
  // Three ASCII bytes and one character that takes two bytes in UTF-8 make 5; a dropped byte would
  // leave 3.
  EXPECT_EQ(TMemIniFile(Name).ReadString("S", "k", "").size(), 5u);
}

TEST_F(MemIniFile, TypedValuesFallBackToTheDefault) {
  // No UpdateFile follows in this test, so each read below is answered from memory.
  TMemIniFile ini(Name);
  struct IntCase {
    const char* name;
    const char* text;
    int expected;
  } ints[] = {{"decimal", " 42 ", 42}, {"negative", "-7", -7}, {"C hex", "0x1F", 31},
              {"dollar hex", "$1F", 31}, {"garbage", "12abc", -1}, {"empty", "", -1}};
  // All cases overwrite one ident. The default -1 is not the value of a valid case, so it marks a
  // refused text: "12abc" gives -1, not 12.
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.name);
    ini.WriteString("N", "v", c.text);
    EXPECT_EQ(ini.ReadInteger("N", "v", -1), c.expected);
  }
  struct BoolCase {
    const char* name;
    const char* text;
    bool defaultValue;
    bool expected;
  } bools[] = {{"one", "1", false, true},       {"zero", "0", true, false},  {"other number", "5", false, true},
               {"true", "True", false, true},   {"false", "false", true, false},
               {"garbage keeps the default", "yes", true, true}, {"missing", "", false, false}};
  // Where the text decides, the default is the opposite of the expected result, so falling back
  // would be noticed. "yes" is neither a number nor true or false and keeps the default. The
  // "missing" case stores an empty value, which falls back as well.
  for (const BoolCase& c : bools) {
    SCOPED_TRACE(c.name);
    ini.WriteString("B", "v", c.text);
    EXPECT_EQ(ini.ReadBool("B", "v", c.defaultValue), c.expected);
  }

  // -1234.5 is exact in binary, so the round trip can be compared without a tolerance.
  ini.WriteFloat("F", "v", -1234.5);
  EXPECT_EQ(ini.ReadFloat("F", "v", 0), -1234.5);
  ini.WriteString("F", "bad", "1.2.3");
  EXPECT_EQ(ini.ReadFloat("F", "bad", 9.5), 9.5);

  TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
  ini.WriteDateTime("D", "dt", when);
  // A TDateTime counts days, so 1.0 / 86400 is one second. The time of day is a binary fraction
  // that text may not give back to the last bit.
  EXPECT_NEAR(ini.ReadDateTime("D", "dt", 0), when, 1.0 / 86400);
  ini.WriteDate("D", "d", when);
  // WriteDate drops the time of day, which leaves a whole number of days that can be compared
  // exactly.
  EXPECT_EQ(ini.ReadDate("D", "d", 0), EncodeDate(2024, 2, 29));
  ini.WriteTime("D", "t", when);
  EXPECT_NEAR(ini.ReadTime("D", "t", 0), EncodeTime(13, 45, 10, 0), 1.0 / 86400);
  // 31 cannot be a month, so this text is no date in whatever order day, month and year are read.
  ini.WriteString("D", "bad", "31.31.31");
  EXPECT_EQ(ini.ReadDate("D", "bad", 1.0), 1.0);
}

TEST_F(MemIniFile, ErasesAndRefusesWhatItCouldNotWriteBack) {
  TMemIniFile ini(Name);
  ini.WriteString("A", "x", "1");
  ini.WriteString("A", "y", "2");
  ini.WriteString("B", "z", "3");
  EXPECT_TRUE(ini.SectionExists("a"));
  EXPECT_TRUE(ini.ValueExists("A", "Y"));
  ini.DeleteKey("A", "y");
  EXPECT_FALSE(ini.ValueExists("A", "y"));
  // This removes the last value of A. The section then counts as absent although EraseSection was
  // never called for it.
  ini.DeleteKey("A", "x");
  EXPECT_FALSE(ini.SectionExists("A")) << "a section without values does not count";
  ini.EraseSection("b");
  EXPECT_FALSE(ini.ValueExists("B", "z"));
  EXPECT_NO_THROW(ini.EraseSection("missing"));
  EXPECT_NO_THROW(ini.DeleteKey("missing", "x"));

  // `why` is the part of the message that names the broken rule; the place is built from section
  // and ident in the loop.
  struct Case {
    const char* name;
    std::string section;
    std::string ident;
    std::string value;
    const char* why;
  } cases[] = {{"line break in a value", "S", "k", "two\nlines", "a line break in the value"},
               {"equals sign in an ident", "S", "a=b", "v", "\"=\" in the ident"},
               {"ident read back as a comment", "S", ";k", "v", "reads as a comment"},
               {"comment behind a blank", "S", " ;c", "v", "at an end of the ident"},
               {"blank at the end of an ident", "S", "k ", "v", "at an end of the ident"},
               {"tab before an ident", "S", "\tk", "v", "at an end of the ident"},
               {"control character after an ident", "S", "k\x01", "v", "at an end of the ident"},
               {"blank ident", "S", " ", "v", "at an end of the ident"},
               {"line break in a section", "S\r\n", "k", "v", "a line break in the section name"},
               {"blank before a section", " S", "k", "v", "at an end of the section name"},
               {"control character after a section", "S\x1F", "k", "v", "at an end of the section name"},
               {"value not UTF-8", "S", "k", "caf\xE9", "not valid UTF-8"},
               {"ident not UTF-8", "S", "\xC3", "v", "not valid UTF-8"},
               {"section not UTF-8", "\xFF", "k", "v", "not valid UTF-8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first call checks that the message names the place, the second that it gives the reason.
    // The second must fail just as the first did, so a refused write may not leave anything behind
    // that changes the outcome.
    EXPECT_TRUE(RaisesContaining<EIniFileException>([&] { ini.WriteString(c.section, c.ident, c.value); },
                                                    "section \"" + c.section + "\", ident \"" + c.ident + "\": "));
    EXPECT_TRUE(RaisesContaining<EIniFileException>([&] { ini.WriteString(c.section, c.ident, c.value); }, c.why));
    // The check has to come before the section is created. Most cases share the section "S", so a
    // single accepted value would make the later ones fail here too.
    EXPECT_FALSE(ini.SectionExists(c.section));
  }

  // Neither the constructor nor WriteString needs the folder to exist; the missing folder only
  // shows when UpdateFile creates the file.
  TMemIniFile nowhere(Dir / "missing\\x.ini");
  nowhere.WriteString("S", "k", "v");
  EXPECT_THROW(nowhere.UpdateFile(), EFCreateError);
}

// A file another program wrote in its ANSI code page stays in it: the
// sections a save does not change keep their bytes, the changed and new ones
// are written in that code page, and a character it cannot hold is refused.
TEST_F(MemIniFile, KeepsAnAnsiFileAndTheBytesItDidNotChange) {
  // The character the code page has at \xE9, whichever code page it is.
  const std::string e9 = [&] {
    // \xE9 opens a three-byte sequence in UTF-8 and a CR cannot continue it, so the file is read
    // through the ANSI code page. The result serves as the expected character below, which keeps
    // the test independent of the machine's code page.
    WriteBytes(Name, "[S]\r\nk=\xE9\r\n");
    return TMemIniFile(Name).ReadString("S", "k", "");
  }();
  const std::string other = "; by hand\r\n[Other]\r\nName=Caf\xE9\r\n  spaced =  x \r\n\r\n";
  // The irregular blanks in [Other] and the lone LF after [Layout] would not survive a save that
  // rebuilt the whole file in one style.
  WriteBytes(Name, other + "[Layout]\nCaption=old\n[Gone]\r\nx=1\r\n");
  {
    TMemIniFile ini(Name);
    EXPECT_EQ(ini.ReadString("Other", "Name", ""), "Caf" + e9);
    ini.WriteString("Layout", "Caption", "new " + e9);
    ini.WriteString("Other", "Name", "Caf" + e9);  // the same value: no change
    ini.EraseSection("Gone");
    ini.WriteString("New", "k", e9);
    // The refusal comes from WriteString, not from the later save, so the values already accepted
    // can still be written. A section name is held to the same rule.
    EXPECT_TRUE(RaisesContaining<EIniFileException>([&] { ini.WriteString("New", "cjk", "中"); }, "cannot hold"));
    EXPECT_TRUE(RaisesContaining<EIniFileException>([&] { ini.WriteString("中", "k", "v"); }, "cannot hold"));
    ini.UpdateFile();
  }
  // [Other] comes back byte for byte. [Layout] keeps its header with the lone LF, while its
  // rewritten line ends in CR LF. [Gone] leaves no trace, and [New] goes to the end with a blank
  // line after it.
  EXPECT_EQ(ReadBytes(Name), other + "[Layout]\nCaption=new \xE9\r\n[New]\r\nk=\xE9\r\n\r\n");
  TMemIniFile back(Name);
  EXPECT_EQ(back.ReadString("Layout", "Caption", ""), "new " + e9);
  EXPECT_FALSE(back.ValueExists("New", "cjk"));

  // A UTF-16 file keeps its unchanged sections' units as well.
  const std::string wide("\xFF\xFE[\0A\0]\0\n\0k\0 \0=\0 \0\x57\x04\n\0", 22);
  // The 22 bytes are the mark and ten two-byte units. The blanks around the equals sign would
  // vanish if section A were written anew.
  WriteBytes(Name, wide);
  {
    TMemIniFile ini(Name);
    ini.WriteString("B", "n", "1");
    ini.UpdateFile();
  }
  // Nine units make 18 bytes: the new section takes over the file's lone LF and ends with a blank
  // line. In "\0001" the octal escape stops after three digits, so it is a zero byte followed by
  // the character '1'.
  EXPECT_EQ(ReadBytes(Name), wide + std::string("[\0B\0]\0\n\0n\0=\0001\0\n\0\n\0", 18));

  // Erasing the only section with bytes that are not UTF-8 would leave
  // text that reads as UTF-8: "\xC3\xA9" in the code page is two
  // characters, in UTF-8 one. A comment keeps the file in its code page.
  const std::string ambiguous = "[A]\r\nk=\xC3\xA9\r\n";
  // The \xE9 in [B] is what makes the whole file read as ANSI; the bytes of [A] alone would pass
  // as UTF-8.
  WriteBytes(Name, ambiguous + "[B]\r\nk=\xE9\r\n");
  const std::string twoCharacters = TMemIniFile(Name).ReadString("A", "k", "");
  EXPECT_EQ(Utf8Length(twoCharacters), 2u);
  {
    TMemIniFile ini(Name);
    ini.EraseSection("B");
    ini.UpdateFile();
  }
  // \xAB cannot start a character in UTF-8, so the comment by itself keeps the file from reading
  // as UTF-8. The literal is split because "A" is a hex digit and would otherwise be taken into
  // the escape \xAB.
  EXPECT_EQ(ReadBytes(Name), "; \xAB" "ANSI\xBB\r\n" + ambiguous);
  // Read as UTF-8, the value would now be one character instead of two.
  EXPECT_EQ(TMemIniFile(Name).ReadString("A", "k", ""), twoCharacters);
  // Left plain ASCII, the file stays in its code page as well: the next
  // write of a character above 0x7F goes in as the code page's byte.
  WriteBytes(Name, "[A]\r\nk=1\r\n[B]\r\nk=\xE9\r\n");
  {
    TMemIniFile ini(Name);
    ini.EraseSection("B");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadBytes(Name), "; \xAB" "ANSI\xBB\r\n[A]\r\nk=1\r\n");
  {
    TMemIniFile ini(Name);
    // With only ASCII left besides the comment, e9 would go in as a UTF-8 sequence if the file had
    // lost its code page; the single byte \xE9 below shows that it has not.
    ini.WriteString("A", "k", e9);
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadBytes(Name), "; \xAB" "ANSI\xBB\r\n[A]\r\nk=\xE9\r\n");
  // A file that holds the comment keeps it, and needs no second one.
  {
    TMemIniFile ini(Name);
    // Erases the last section, so the comment is all that remains, and it must stand there once.
    ini.EraseSection("A");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadBytes(Name), "; \xAB" "ANSI\xBB\r\n");
}

// Blanks at a value's ends and enclosing quotes come back exactly, from
// either class and from one to the other.
TEST_F(MemIniFile, ValuesComeBackWithTheirBlanksAndQuotes) {
  // The system's profile functions strip blanks at a value's ends and one pair of enclosing
  // quotes. Written bare, "  lead" would come back as "lead" and "\"quoted\"" without its quotes.
  // The position in this array gives the ident, k0 to k12.
  const std::string values[] = {"  lead", "trail  ", "  both  ", " ", "\"quoted\"", "'single'", "\"half",
                                "in \"mid\" dle", "", "\t tab", "\x01lead", "trail\x1F", "\x1B"};
  {
    TMemIniFile ini(Name);
    for (size_t i = 0; i < std::size(values); ++i) ini.WriteString("V", "k" + std::to_string(i), values[i]);
    ini.UpdateFile();
  }
  TMemIniFile back(Name);
  const std::string systemName = Dir / "system.ini";
  TIniFile system(systemName);
  for (size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE("[" + values[i] + "]");
    std::string ident = "k" + std::to_string(i);
    // The default "?" is not one of the values, so an ident that is not found cannot pass for the
    // empty value.
    EXPECT_EQ(back.ReadString("V", ident, "?"), values[i]);
    EXPECT_EQ(TIniFile(Name).ReadString("V", ident, "?"), values[i]) << "the system reads what we wrote";
    // The other direction: the system class writes the same values to its own file, reads them
    // back, and the memory class reads that file at the end.
    system.WriteString("V", ident, values[i]);
    EXPECT_EQ(system.ReadString("V", ident, "?"), values[i]);
  }
  // Must come before the memory class opens the file, which then has to hold all the system's
  // writes.
  system.UpdateFile();
  TMemIniFile fromSystem(systemName);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(fromSystem.ReadString("V", "k" + std::to_string(i), "?"), values[i]) << "[" << values[i] << "]";
}

// An ident, section or value that the reader could take for something else
// is written so that it comes back as written.
TEST_F(MemIniFile, NamesAndValuesThatLookLikeOtherLinesComeBack) {
  // Ident and value are judged as the joined line: "[a" with "b]" gives "[a=b]", which would read
  // as a section header, and "[x]" with an empty value gives "[x]=". An empty ident leaves a line
  // that starts with the equals sign.
  struct Case {
    const char* name;
    std::string section;
    std::string ident;
    std::string value;
  } cases[] = {{"a line that would read as a section", "S", "[a", "b]"},
               {"a bracket alone", "S", "[b", "]"},
               {"a bracket ident with no value", "S", "[x]", ""},
               {"quotes after a bracket", "S", "[q", "\"b]\""},
               {"a section in brackets", "[T]", "k", "v"},
               {"a section with a semicolon and equals", ";U=1", "k", "v"},
               {"an empty section name", "", "k", "v"},
               {"an empty ident", "S", "", "v"},
               {"a semicolon inside an ident", "S", "a;b", "c"},
               {"a value that opens a comment", "S", "c", ";v"},
               {"a value with an equals sign", "S", "e", "=x="}};
  {
    TMemIniFile ini(Name);
    for (const Case& c : cases) ini.WriteString(c.section, c.ident, c.value);
    ini.UpdateFile();
  }
  // Also once another value of the section is written and the file saved
  // again from what was read.
  for (int pass = 0; pass < 2; ++pass) {
    TMemIniFile back(Name);
    TStringList sections;
    back.ReadSections(&sections);
    // Sections come in the order they were first written; the one with the empty name is listed as
    // well.
    EXPECT_EQ(Lines(sections), (std::vector<std::string>{"S", "[T]", ";U=1", ""}));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(back.ReadString(c.section, c.ident, "?"), c.value);
    }
    // Changing S makes the save write that section again from the lines just read, so the second
    // pass checks what reading and rewriting did to them. The number in the ident makes it a new
    // line in each pass.
    back.WriteString("S", "added" + std::to_string(pass), "1");
    back.UpdateFile();
  }

  // A value held in quotes in the file keeps its control characters when
  // the section is written again.
  WriteBytes(Name, "[S]\r\nq=\"\x01x\x02\"\r\n");
  {
    TMemIniFile ini(Name);
    ini.WriteString("S", "q", "\x02x\x01");
    // Writes a second ident, so the section holding `q` with its control characters changes once
    // more before the save.
    ini.WriteString("S", "other", "1");
    ini.UpdateFile();
  }
  EXPECT_EQ(TMemIniFile(Name).ReadString("S", "q", ""), "\x02x\x01");
}

// A file marked read-only is refused, and keeps its bytes and its mark.
TEST_F(MemIniFile, AReadOnlyFileIsRefused) {
  WriteBytes(Name, "[S]\r\nk=1\r\n");
  ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(Name).c_str(), FILE_ATTRIBUTE_READONLY));
  // Opening and WriteString succeed on a read-only file, since they only touch memory; the refusal
  // comes from UpdateFile.
  TMemIniFile ini(Name);
  ini.WriteString("S", "k", "2");
  EXPECT_RAISES(EFCreateError, ini.UpdateFile(), "Cannot create file \"" + Name + "\". The file is read-only.");
  TIniFile system(Name);
  // This class writes to the file at once, so the refusal comes from WriteString itself, as an
  // EIniFileException. EraseSection and DeleteKey must be refused in the same way.
  EXPECT_RAISES(EIniFileException, system.WriteString("S", "k", "3"), "Unable to write to " + Name + ": the file is read-only");
  EXPECT_TRUE(RaisesContaining<EIniFileException>([&] { system.EraseSection("S"); }, "read-only"));
  EXPECT_TRUE(RaisesContaining<EIniFileException>([&] { system.DeleteKey("S", "k"); }, "read-only"));
  TStringList list;
  list.Add("x");
  EXPECT_TRUE(RaisesContaining<EFCreateError>([&] { list.SaveToFile(Name); }, "read-only"));
  // One comparison covers all five refused attempts above; a change by any of them would show
  // here.
  EXPECT_EQ(ReadBytes(Name), "[S]\r\nk=1\r\n");
  EXPECT_NE(GetFileAttributesW(Utf8ToWide(Name).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // Cleared at the end because Windows refuses to delete a file that carries the mark.
  SetFileAttributesW(Utf8ToWide(Name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(IniFile, WritesThroughTheSystemKeepingEveryCharacter) {
  TTempFolder dir;
  std::string name = dir / "system.ini";
  {
    TIniFile ini(name);
    ini.WriteString("Головне", "Заголовок", "Звіти — тиждень");
    ini.WriteInteger("Головне", "Width", 640);
    ini.WriteString("Other", "x", "1");
  }
  // FF FE is the little-endian UTF-16 mark. The ANSI code page could not be relied on to hold the
  // Cyrillic names, so a new file has to start in UTF-16.
  EXPECT_EQ(ReadBytes(name).substr(0, 2), "\xFF\xFE") << "a new file is UTF-16";

  TIniFile ini(name);
  EXPECT_EQ(ini.ReadString("Головне", "Заголовок", ""), "Звіти — тиждень");
  EXPECT_EQ(ini.ReadInteger("Головне", "WIDTH", 0), 640);
  EXPECT_EQ(ini.ReadString("Головне", "Missing", "dflt"), "dflt");
  // The profile functions cut a value to the caller's buffer, so 5000 characters show whether the
  // read copes with one that does not fit a small buffer.
  std::string longValue(5000, 'q');
  ini.WriteString("Other", "long", longValue);
  EXPECT_EQ(ini.ReadString("Other", "long", ""), longValue);

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Головне", "Other"}));
  ini.ReadSection("Головне", &list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Заголовок", "Width"}));
  ini.ReadSectionValues("Головне", &list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Заголовок=Звіти — тиждень", "Width=640"}));
  EXPECT_TRUE(ini.ValueExists("Other", "X"));

  // The long value still stands in [Other] after this, so EraseSection below has something left to
  // erase.
  ini.DeleteKey("Other", "x");
  EXPECT_FALSE(ini.ValueExists("Other", "x"));
  ini.EraseSection("Other");
  EXPECT_FALSE(ini.SectionExists("Other"));
  // Comes before the memory class opens the same file, so that it finds the system's writes there.
  ini.UpdateFile();

  EXPECT_EQ(TMemIniFile(name).ReadString("Головне", "Заголовок", ""), "Звіти — тиждень")
      << "the memory ini file reads what the system wrote";

  // A plain name lives in the Windows folder, and keeps every character too.
  std::string plain = "tarnel-test-" + std::to_string(GetCurrentProcessId()) + ".ini";
  // The path is put together by hand because the object is given only the plain name; the bytes
  // are then checked where the profile functions place such a file.
  std::string inWindows = IncludeTrailingPathDelimiter(GetEnvironmentVariable("SystemRoot")) + plain;
  {
    TIniFile local(plain);
    local.WriteString("Секція", "ключ", "значення");
    EXPECT_EQ(local.ReadString("Секція", "ключ", ""), "значення");
  }
  EXPECT_EQ(ReadBytes(inWindows).substr(0, 2), "\xFF\xFE");
  // This file lies outside the temporary folder, so the test has to remove it itself.
  DeleteFile(inWindows);

  // Constructing the object on a missing folder raises nothing; the first write does.
  TIniFile nowhere(dir / "missing\\x.ini");
  EXPECT_RAISES(EIniFileException, nowhere.WriteString("S", "k", "v"), "Unable to write to " + dir / "missing\\x.ini");

  // Bytes that are not UTF-8 would reach the file as other characters.
  EXPECT_RAISES(EIniFileException, ini.WriteString("Other", "k", "caf\xE9"),
                "Unable to write to " + name + ": section \"Other\", ident \"k\": not valid UTF-8 text");
  // [Other] was erased above, so finding `k` here could only mean that the refused write had
  // reached the file.
  EXPECT_FALSE(ini.ValueExists("Other", "k"));
}

} // namespace
