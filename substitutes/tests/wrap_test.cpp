// Wrap.exe: its arguments as the wizard and a user pass them, the files it
// writes, and its exit codes for bad input.
#include <gtest/gtest.h>

#include "ocitest.h"
#include "platform/win32.h"

namespace {

// Runs Wrap.exe as a separate process in a temporary folder and judges it by exit code, error text
// and the files it leaves. Both tests walk a table of cases in order over one folder, so a case
// can depend on files from earlier ones. The codes tell failures apart: 1 for unusable arguments,
// 2 for a script that is not found, 3 for a script with nothing to wrap and 4 for an output that
// cannot be written.
TEST(WrapUtility, ArgumentsOutputsAndExitCodes) {
  TempServer server;
  server.WriteFile(L"unit.sql", "CREATE OR REPLACE PACKAGE BODY accounts IS\r\nEND accounts;\r\n");
  server.WriteFile(L"query.sql", "SELECT 1 FROM dual;\r\n");
  // Lower case, without OR REPLACE and without a line end, yet the output must begin with the full
  // capitalised header; only the unit's own name keeps its case.
  server.WriteFile(L"bare.sql", "create function f return number is begin return 1; end;");
  struct Case {
    const char* name;
    const wchar_t* arguments;
    int exitCode;
    const wchar_t* output;  // the file it writes, or null
  };
  // The order counts: the last case reads unit.plb as its input, which the quoted-name case has
  // left behind.
  const Case cases[] = {
      {"the wizard's call", L"iName=unit.sql ", 0, L"unit.plb"},
      {"key in capitals", L"INAME=unit.sql", 0, L"unit.plb"},
      {"name without extension", L"iname=bare", 0, L"bare.plb"},
      {"output name", L"iname=unit.sql oname=out.plb", 0, L"out.plb"},
      {"quoted name", L"\"iname=unit.sql\"", 0, L"unit.plb"},
      {"no arguments", L"", 1, nullptr},
      {"unknown key", L"iname=unit.sql edebug=1", 1, nullptr},
      {"argument without a value", L"unit.sql", 1, nullptr},
      {"missing script", L"iname=missing.sql", 2, nullptr},
      {"no unit in the script", L"iname=query.sql", 3, nullptr},
      {"unit wrapped already", L"iname=unit.plb oname=again.plb", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    // Several cases write the same name. Removing the file first ensures that the content checked
    // below comes from this run.
    if (c.output) DeleteFileW((server.Folder() + L"\\" + c.output).c_str());
    EXPECT_EQ(server.Run(L"Wrap.exe", c.arguments, &errors), c.exitCode) << errors;
    if (c.exitCode != 0) {
      EXPECT_EQ(errors.rfind("Wrap: ", 0), 0u) << errors;
    }
    if (c.output) {
      std::string wrapped = server.ReadFile(c.output);
      EXPECT_EQ(wrapped.rfind("CREATE OR REPLACE ", 0), 0u);
      EXPECT_NE(wrapped.find(" wrapped\r\n"), std::string::npos) << wrapped;
    }
  }
  // The checks in the loop accept any header; these pin the unit type and name for a package body
  // and for the one-line function.
  EXPECT_EQ(server.ReadFile(L"unit.plb").rfind("CREATE OR REPLACE PACKAGE BODY accounts wrapped\r\n", 0), 0u);
  EXPECT_EQ(server.ReadFile(L"bare.plb").rfind("CREATE OR REPLACE FUNCTION f wrapped\r\n", 0), 0u);
  EXPECT_EQ(server.ReadFile(L"again.plb"), "") << "nothing is written for a refused script";
}

// The files the utility's own temporary names match in `folder`.
int TemporaryFiles(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\~wr*").c_str(), &found);
  // An invalid handle is how the search reports that nothing matches, so the usual good result
  // leaves here.
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  // FindFirstFileW has already delivered one match, so counting comes before asking for the next.
  do ++count;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

// An output is replaced whole or not at all: a refusal leaves an earlier
// output of the name as it was, and nothing is left beside it.
TEST(WrapUtility, AnEarlierOutputIsReplacedWholeOrKept) {
  TempServer server;
  server.WriteFile(L"unit.sql", "create function f return number is begin return 1; end;");
  // The length is deliberate: writing a shorter result over this text without truncating it would
  // leave the tail, and the word 'earlier' in that tail is what the check below searches for.
  const std::string earlier = std::string(4000, '-') + " the end of an earlier output, longer than the new one";
  // A directory that occupies the output name cannot be replaced by a file, which gives one of the
  // write failures.
  ASSERT_TRUE(CreateDirectoryW((server.Folder() + L"\\folder.plb").c_str(), nullptr));
  struct Case {
    const char* name;
    const wchar_t* arguments;
    bool readOnly;
    int exitCode;
    const wchar_t* output;  // the earlier output, or null
  };
  const Case cases[] = {
      {"replaced", L"iname=unit.sql", false, 0, L"unit.plb"},
      {"read-only", L"iname=unit.sql", true, 4, L"unit.plb"},
      {"a folder of the name", L"iname=unit.sql oname=folder.plb", false, 4, nullptr},
      {"a folder that is not there", L"iname=unit.sql oname=missing\\unit.plb", false, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring path = c.output ? server.Folder() + L"\\" + c.output : std::wstring();
    if (c.output) {
      // Clears a read-only mark before the file is rewritten, since Windows refuses to open such a
      // file for writing. In the first case no file exists yet, and the failed call has no effect.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      server.WriteFile(c.output, earlier);
      // Set only after the earlier content is in place, for the same reason.
      if (c.readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    std::string errors;
    EXPECT_EQ(server.Run(L"Wrap.exe", c.arguments, &errors), c.exitCode) << errors;
    if (c.exitCode != 0) {
      EXPECT_EQ(errors.rfind("Wrap: cannot write ", 0), 0u) << errors;
      if (c.output) {
        // Compares the whole content, so a partly written or truncated output would fail too.
        EXPECT_EQ(server.ReadFile(c.output), earlier);
      }
    } else {
      EXPECT_EQ(server.ReadFile(c.output).rfind("CREATE OR REPLACE FUNCTION f wrapped\r\n", 0), 0u);
      EXPECT_EQ(server.ReadFile(c.output).find("earlier"), std::string::npos) << "nothing of the earlier output stays";
    }
    // Checked after successes and refusals alike, since a temporary file could be left behind on
    // either path.
    EXPECT_EQ(TemporaryFiles(server.Folder()), 0);
    // Windows does not delete read-only files, so the mark must not outlast its case.
    if (c.output) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
