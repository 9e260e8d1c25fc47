// File names, folders, searching and process facts.
#include "platform/rtl/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace {

// Checks the file routines in three groups: pure name handling that never touches the disk,
// operations on real files inside a temporary folder, and facts about the running process. The
// disk tests share the FileSystem fixture, whose Dir builds full paths with "/" and whose Touch
// creates the files they work on. Failures are reported in two ways that the tests keep apart:
// simple operations return false or an error code, while others throw EOSError. The current folder
// and the environment belong to the whole process, so the tests that change them put them back.
TEST(FileNames, SplitIntoDrivePathNameAndExtension) {
  struct Case {
    const char* name;
    const char* input;
    const char* drive;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {"full path", "C:\\dir\\sub\\file.txt", "C:", "C:\\dir\\sub\\", "C:\\dir\\sub", "file.txt", ".txt"},
      {"file in a root keeps the root's separator", "C:\\file", "C:", "C:\\", "C:\\", "file", ""},
      {"drive-relative, last dot wins", "C:file.tar.gz", "C:", "C:", "C:", "file.tar.gz", ".gz"},
      {"share; a dot in a folder is no extension", "\\\\server\\share\\a.b\\name", "\\\\server\\share",
       "\\\\server\\share\\a.b\\", "\\\\server\\share\\a.b", "name", ""},
      {"forward slashes", "relative/unix/style.ini", "", "relative/unix/", "relative/unix", "style.ini", ".ini"},
      {"Cyrillic", "тека\\файл.тхт", "", "тека\\", "тека", "файл.тхт", ".тхт"},
      {"folder only", "C:\\dir\\", "C:", "C:\\dir\\", "C:\\dir", "", ""},
      {"empty", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFileDrive(c.input), c.drive);
    EXPECT_EQ(ExtractFilePath(c.input), c.path);
    EXPECT_EQ(ExtractFileDir(c.input), c.dir);
    EXPECT_EQ(ExtractFileName(c.input), c.file);
    EXPECT_EQ(ExtractFileExt(c.input), c.ext);
  }
}

TEST(FileNames, ChangeExtensionAndTrailingSeparators) {
  struct Case {
    const char* name;
    const char* input;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"replace", "a\\b.txt", ".ini", "a\\b.ini"},
      {"append when none", "a.d\\b", ".ini", "a.d\\b.ini"},
      {"remove", "b.tar.gz", "", "b.tar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChangeFileExt(c.input, c.ext), c.expected);
  }
  // Either slash counts as a separator, so "C:\a/" gets no second one. An empty name turns into
  // "\", the root of the current drive, so a caller that means the current folder must handle
  // empty itself.
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a/"), "C:\\a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\a\\"), "C:\\a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\a"), "C:\\a");
}

// Googletest builds a new fixture object for every TEST_F, so each test has a Dir of its own and
// cannot see files that another one made.
class FileSystem : public ::testing::Test {
protected:
  TTempFolder Dir;

  void Touch(const std::string& name, const std::string& contents = {}) {
    // CREATE_ALWAYS empties a file that already exists. Share mode 0 keeps others from opening it
    // while the handle is open, so it must be closed before the tests rename, delete or read it.
    HANDLE h = CreateFileW(Utf8ToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // An ASSERT needs a function returning void and leaves only Touch, not the calling test, which
    // goes on after a failure here.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(h, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(h);
  }
};

TEST_F(FileSystem, ForceDirectoriesCreatesTheWholeChain) {
  std::string deep = Dir / "один\\два\\три\\";
  ForceDirectories(deep);
  EXPECT_TRUE(DirectoryExists(Dir / "один\\два\\три"));
  EXPECT_NO_THROW(ForceDirectories(deep)) << "an existing chain is fine";
  EXPECT_NO_THROW(ForceDirectories(Dir / "x/y"));
  EXPECT_TRUE(DirectoryExists(Dir / "x\\y"));
}

TEST_F(FileSystem, ForceDirectoriesNamesTheFolderItCannotCreate) {
  // A file in place of a folder blocks the chain at that point, so nothing below it can be
  // created.
  Touch(Dir / "blocker");
  std::string blocked = Dir / "blocker\\inner";
  EXPECT_TRUE(RaisesWith<EOSError>([&] { ForceDirectories(blocked + "\\deeper"); }, [&](const EOSError& e) {
    // The searched text has no closing quote, so it matches whether the message names "blocker"
    // itself or a folder below it.
    EXPECT_NE(e.Message().find("Cannot create folder \"" + Dir / "blocker"), std::string::npos) << e.Message();
    EXPECT_NE(e.ErrorCode(), 0u);
  }));
  EXPECT_THROW(ForceDirectories(""), EOSError);
}

TEST_F(FileSystem, CreateRenameDeleteReportSuccess) {
  std::string a = Dir / "a.txt", b = Dir / "б.txt", sub = Dir / "sub";
  Touch(a, "abc");
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(DirectoryExists(a));
  EXPECT_TRUE(RenameFile(a, b));
  EXPECT_FALSE(FileExists(a));
  EXPECT_TRUE(FileExists(b));
  EXPECT_FALSE(RenameFile(a, b)) << "the source is gone";
  EXPECT_TRUE(DeleteFile(b));
  EXPECT_FALSE(DeleteFile(b));

  EXPECT_TRUE(CreateDir(sub));
  EXPECT_FALSE(CreateDir(sub));
  EXPECT_TRUE(DirectoryExists(sub));
  EXPECT_FALSE(FileExists(sub));
  Touch(sub + "\\f");
  EXPECT_FALSE(RemoveDir(sub)) << "not empty";
  DeleteFile(sub + "\\f");
  EXPECT_TRUE(RemoveDir(sub));
}

TEST_F(FileSystem, FileDatesRoundTrip) {
  std::string name = Dir / "dated.txt";
  Touch(name);
  TDateTime when = 45000.5;  // 2023-03-15 12:00
  FileSetDate(name, when);
  TDateTime read = 0;
  ASSERT_TRUE(FileAge(name, read));
  // The tolerance is one second in days, leaving room for rounding in the file system's time
  // stamps.
  EXPECT_NEAR(read, when, 1.0 / 86400);
  EXPECT_FALSE(FileAge(Dir / "missing", read));
  EXPECT_FALSE(FileAge(Dir.Path(), read)) << "a folder is no file";
  EXPECT_THROW(FileSetDate(Dir / "missing", when), EOSError);
}

TEST_F(FileSystem, FindFirstHonoursTheRequestedAttributes) {
  Touch(Dir / "a.txt", "123");
  Touch(Dir / "файл.txt", "12345");
  Touch(Dir / "hidden.txt");
  SetFileAttributesW(Utf8ToWide(Dir / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  CreateDir(Dir / "folder.txt");

  // Collects "name:size" into a set, because the order in which a file system lists entries is not
  // fixed. A complete walk has to end with ERROR_NO_MORE_FILES; another code would mean the search
  // broke off early.
  auto find = [&](const std::string& pattern, uint32_t attr) {
    std::set<std::string> names;
    TSearchRec rec;
    int r = FindFirst(pattern, attr, rec);
    while (r == 0) {
      names.insert(rec.Name + ":" + std::to_string(rec.Size));
      r = FindNext(rec);
    }
    EXPECT_EQ(r, ERROR_NO_MORE_FILES);
    FindClose(rec);
    return names;
  };
  // The attributes add to the plain files and do not filter down to the named kind: faHidden gives
  // the hidden file as well as the two ordinary ones.
  struct Case {
    const char* name;
    uint32_t attr;
    std::set<std::string> expected;
  } cases[] = {
      {"plain files only", 0, {"a.txt:3", "файл.txt:5"}},
      {"with hidden", faHidden, {"a.txt:3", "файл.txt:5", "hidden.txt:0"}},
      {"with folders", faDirectory, {"a.txt:3", "файл.txt:5", "folder.txt:0"}},
      {"any", faAnyFile, {"a.txt:3", "файл.txt:5", "hidden.txt:0", "folder.txt:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find(Dir / "*.txt", c.attr), c.expected);
  }

  TSearchRec rec;
  // The two codes differ: nothing matching the pattern gives "file not found", while a match that
  // the attributes exclude gives "no more files". Callers that test for an empty result must
  // accept both.
  EXPECT_EQ(FindFirst(Dir / "*.none", faAnyFile, rec), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirst(Dir / "hidden.txt", 0, rec), ERROR_NO_MORE_FILES) << "only an excluded entry matches";

  ASSERT_EQ(FindFirst(Dir / "a.txt", 0, rec), 0);
  TDateTime age = 0;
  FileAge(Dir / "a.txt", age);
  EXPECT_NEAR(rec.Time, age, 1.0 / 86400);
  EXPECT_FALSE(rec.Attr & faDirectory);
  FindClose(rec);
  ASSERT_EQ(FindFirst(Dir / "folder.txt", faDirectory, rec), 0);
  EXPECT_TRUE(rec.Attr & faDirectory);
  FindClose(rec);
}

TEST_F(FileSystem, CurrentFolderAndExpandedNames) {
  std::string previous = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Dir.Path()));
  EXPECT_TRUE(SameText(GetCurrentDir(), Dir.Path()));
  // The folder "x" is never created, so the name is resolved as text against the current folder
  // without looking at the disk.
  EXPECT_TRUE(SameText(ExpandFileName("x\\..\\y.txt"), Dir / "y.txt"));
  EXPECT_FALSE(SetCurrentDir(Dir / "missing"));
  // Later tests run in the same process, so the old folder has to come back before this one ends.
  SetCurrentDir(previous);
  EXPECT_EQ(GetCurrentDir(), previous);
}

TEST(Process, EnvironmentVariablesKeepUnicode) {
  const std::string name = "TARNEL_TEST_VARIABLE";
  EXPECT_EQ(GetEnvironmentVariable(name), "");
  SetEnvironmentVariable(name, "значення; C:\\path");
  EXPECT_EQ(GetEnvironmentVariable(name), "значення; C:\\path");
  // Long enough to outgrow a small fixed buffer, so the value must be read at its real length.
  std::string longValue(5000, 'v');
  SetEnvironmentVariable(name, longValue);
  EXPECT_EQ(GetEnvironmentVariable(name), longValue);
  RemoveEnvironmentVariable(name);
  // A removed variable and one never set both read as "", so this call cannot tell missing from
  // empty.
  EXPECT_EQ(GetEnvironmentVariable(name), "");
  EXPECT_NO_THROW(RemoveEnvironmentVariable(name));
  EXPECT_THROW(SetEnvironmentVariable("", "x"), EOSError);
}

TEST(Process, ProgramNameArgumentsAndTempFolder) {
  std::string exe = ParamStr(0);
  EXPECT_EQ(exe, GetModuleName(nullptr));
  // Tied to the name of the built test program; renaming that target means changing this text too.
  EXPECT_TRUE(SameText(ExtractFileName(exe), "platform_rtl_tests.exe")) << exe;
  EXPECT_TRUE(FileExists(exe));
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");

  std::string temp = GetTempDir();
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(DirectoryExists(temp));
}

} // namespace
