// Saving a file whole, and a failed save that leaves the old file.
#include "platform/classes/filereplace.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace {

// The length comes from Size(), not from a terminating zero, so content such as "old\0bytes"
// compares in full.
std::string Read(const std::string& file) {
  TMemoryStream m;
  m.LoadFromFile(file);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// Counts what the folder holds apart from "." and "..". A saved file alone gives 1; a temporary
// file left beside it would give 2. A failed FindFirst leaves the count at 0.
int Entries(const TTempFolder& dir) {
  int count = 0;
  TSearchRec rec;
  if (FindFirst(dir / "*", faAnyFile, rec) == 0) {
    // FindFirst has already filled rec, so the body must run before the first FindNext; the
    // comparison adds 0 or 1.
    do count += rec.Name != "." && rec.Name != "..";
    while (FindNext(rec) == 0);
    FindClose(rec);
  }
  return count;
}

TEST(FileReplace, WritesTheWholeContentAndLeavesNothingBeside) {
  TTempFolder dir;
  const std::string name = dir / "filter ✓.flt";
  // The explicit length 9 keeps the zero byte, where a plain literal would stop after "old". The
  // order matters: the first save creates the file, "new" is shorter than what it replaces, so
  // leftover bytes would show, and "" must empty the file.
  const std::string contents[] = {std::string("old\0bytes", 9), "new", "", "kept"};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    WriteFileReplacing(name, content);
    EXPECT_EQ(Read(name), content);
    EXPECT_EQ(Entries(dir), 1) << "no temporary file stays behind";
  }
}

TEST(FileReplace, AFailureLeavesTheOldFileWhole) {
  TTempFolder dir;
  const std::string name = dir / "kept.flt";
  WriteFileReplacing(name, "kept");
  {
    // Held open without sharing, the old file cannot be replaced.
    TFileStream holder(name, fmOpenRead | fmShareExclusive);
    // The expected text stops after the quoted name and ". ", so the reason that follows it is not
    // pinned down.
    EXPECT_TRUE(RaisesContaining<EFCreateError>([&] { WriteFileReplacing(name, "lost"); },
                                                "Cannot create file \"" + name + "\". "));
  }
  // Read has to wait until holder is gone: its exclusive open would refuse this one as well.
  EXPECT_EQ(Read(name), "kept");
  EXPECT_EQ(Entries(dir), 1);
  const std::string inMissingFolder = dir / "no-such-folder\\new.flt";
  EXPECT_TRUE(RaisesContaining<EFCreateError>([&] { WriteFileReplacing(inMissingFolder, "x"); },
                                              "Cannot create file \"" + inMissingFolder + "\". "));
  EXPECT_TRUE(RaisesContaining<EFCreateError>([&] { WriteFileReplacing("", "x"); }, "Cannot create file \"\". "));
}

// A file marked read-only stays as it is, mark included: a rename would
// replace it as readily as any other file.
TEST(FileReplace, AReadOnlyFileIsRefusedAndKept) {
  TTempFolder dir;
  const std::string name = dir / "kept.flt";
  WriteFileReplacing(name, "kept");
  // The names are UTF-8, while the wide system calls take UTF-16.
  const std::wstring wide = Utf8ToWide(name);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Raises<EFCreateError>([&] { WriteFileReplacing(name, "lost"); },
                                    "Cannot create file \"" + name + "\". The file is read-only."));
  EXPECT_EQ(Read(name), "kept");
  EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Entries(dir), 1);
  // Windows does not delete a read-only file, so the mark must be off before the folder's content
  // can be removed.
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The new file takes the old one's marks: a hidden settings file stays
// hidden after a save.
TEST(FileReplace, KeepsTheMarksOfTheFileItReplaces) {
  TTempFolder dir;
  const std::string name = dir / "layout.ini";
  const std::wstring wide = Utf8ToWide(name);
  // The attribute bits that are compared; others, such as the archive bit, are ignored. No case
  // sets the "not content indexed" bit, so comparing with c.marks also demands that it is clear.
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  struct Case {
    const char* name;
    DWORD marks;
  } cases[] = {{"hidden", FILE_ATTRIBUTE_HIDDEN},
               {"system", FILE_ATTRIBUTE_SYSTEM},
               {"hidden system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
               {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileReplacing(name, "old");
    // No marks is set as FILE_ATTRIBUTE_NORMAL, which the mask `kept` turns back into 0.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), c.marks ? c.marks : FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(GetFileAttributesW(wide.c_str()) & kept, c.marks);
    WriteFileReplacing(name, "new");
    EXPECT_EQ(Read(name), "new");
    EXPECT_EQ(GetFileAttributesW(wide.c_str()) & kept, c.marks);
    EXPECT_EQ(Entries(dir), 1);
    // The next case saves over this same file, so it is made plain again first.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

} // namespace
