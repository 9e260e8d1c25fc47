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

std::string Read(const std::string& file) {
  TMemoryStream m;
  m.LoadFromFile(file);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

int Entries(const TTempFolder& dir) {
  int count = 0;
  TSearchRec rec;
  if (FindFirst(dir / "*", faAnyFile, rec) == 0) {
    do count += rec.Name != "." && rec.Name != "..";
    while (FindNext(rec) == 0);
    FindClose(rec);
  }
  return count;
}

TEST(FileReplace, WritesTheWholeContentAndLeavesNothingBeside) {
  TTempFolder dir;
  const std::string name = dir / "filter ✓.flt";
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
    EXPECT_TRUE(RaisesContaining<EFCreateError>([&] { WriteFileReplacing(name, "lost"); },
                                                "Cannot create file \"" + name + "\". "));
  }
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
  const std::wstring wide = Utf8ToWide(name);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Raises<EFCreateError>([&] { WriteFileReplacing(name, "lost"); },
                                    "Cannot create file \"" + name + "\". The file is read-only."));
  EXPECT_EQ(Read(name), "kept");
  EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Entries(dir), 1);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
