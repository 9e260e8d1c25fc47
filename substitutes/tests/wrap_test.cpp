// Wrap.exe: its arguments as the wizard and a user pass them, the files it
// writes, and its exit codes for bad input.
#include <gtest/gtest.h>

#include "ocitest.h"
#include "platform/win32.h"

namespace {

TEST(WrapUtility, ArgumentsOutputsAndExitCodes) {
  TempServer server;
  server.WriteFile(L"unit.sql", "CREATE OR REPLACE PACKAGE BODY accounts IS\r\nEND accounts;\r\n");
  server.WriteFile(L"query.sql", "SELECT 1 FROM dual;\r\n");
  server.WriteFile(L"bare.sql", "create function f return number is begin return 1; end;");
  struct Case {
    const char* name;
    const wchar_t* arguments;
    int exitCode;
    const wchar_t* output;  // the file it writes, or null
  };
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
  EXPECT_EQ(server.ReadFile(L"unit.plb").rfind("CREATE OR REPLACE PACKAGE BODY accounts wrapped\r\n", 0), 0u);
  EXPECT_EQ(server.ReadFile(L"bare.plb").rfind("CREATE OR REPLACE FUNCTION f wrapped\r\n", 0), 0u);
  EXPECT_EQ(server.ReadFile(L"again.plb"), "") << "nothing is written for a refused script";
}

}  // namespace
