// Reading the version resource of files.
#include "platform/rtl/fileversion.h"

#include <gtest/gtest.h>

#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace {

// Each UTF-16 unit of the folder is cast to one char, so the path is right while the system folder
// is plain ASCII.
std::string SystemFile(const char* name) {
  wchar_t folder[MAX_PATH];
  GetSystemDirectoryW(folder, MAX_PATH);
  std::string path;
  for (const wchar_t* p = folder; *p; ++p) path += static_cast<char>(*p);
  return path + "\\" + name;
}

TEST(FileVersion, TextAndFixedVersionOfASystemLibraryAgree) {
  std::string file = SystemFile("comctl32.dll");
  uint32_t ms = 0, ls = 0;
  ASSERT_TRUE(ReadFixedFileVersion(file, ms, ls));
  EXPECT_NE(ms, 0u);
  std::string text = FileVersionText(file);
  ASSERT_FALSE(text.empty());
  // The text starts with the major and minor numbers of the fixed block.
  std::string prefix = std::to_string(ms >> 16) + ".";
  // rfind from position 0 can match only at the start, so this is a prefix test. With ms
  // 0x0006000A the prefix is "6.".
  EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
}

TEST(FileVersion, FilesWithoutAResourceGiveNothing) {
  TTempFolder folder;
  std::string plain = folder / "plain.txt";
  HANDLE file = CreateFileW(Utf8ToWide(plain).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "not a program", 13, &written, nullptr);
  // The file was opened with share mode 0, so it must be closed before the version calls try to
  // open it.
  CloseHandle(file);
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {{"a text file", plain}, {"a missing file", folder / "missing.dll"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at 1 so that the zeros below prove the failing call cleared them.
    uint32_t ms = 1, ls = 1;
    EXPECT_FALSE(ReadFixedFileVersion(c.file, ms, ls));
    EXPECT_EQ(ms, 0u);
    EXPECT_EQ(ls, 0u);
    EXPECT_EQ(FileVersionText(c.file), "");
  }
}

} // namespace
