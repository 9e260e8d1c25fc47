// Which texts may be handed to the shell as links.
#include "platform/rtl/shelllinks.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellLinks, OnlyWebAndMailLinksAndPathlessSchemesOpen) {
  struct Case {
    const char* name;
    const char* text;
    bool openable;
  };
  const Case cases[] = {
      {"http", "http://example.org/a?b=c", true},
      {"https in capitals", "HTTPS://example.org", true},
      {"ftp", "ftp://files.example.org/pub", true},
      {"blanks around", "  http://example.org  ", true},
      {"mailto", "mailto:someone@example.org", true},
      {"a scheme without a path", "news:comp.lang", true},
      {"http without slashes", "http:example.org", false},
      {"empty mailto", "mailto:", false},
      {"a program", "calc.exe", false},
      {"a path", "C:\\Windows\\system32\\cmd.exe", false},
      {"a relative path", "..\\tools\\run.bat", false},
      {"a share", "\\\\server\\share\\file.txt", false},
      {"file scheme", "file:///C:/Windows/notepad.exe", false},
      {"shell scheme", "shell:startup", false},
      {"script", "javascript:alert(1)", false},
      {"another scheme with a path", "ms-settings:a/b", false},
      {"a control character", "http://example.org/\n", false},
      {"a control character inside", "http://exa\tmple.org", false},
      {"empty", "", false},
      {"blanks only", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsOpenableLink(c.text), c.openable);
  }
}

} // namespace
