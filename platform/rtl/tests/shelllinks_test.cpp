// Which texts may be handed to the shell as links.
#include "platform/rtl/shelllinks.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellLinks, OnlyWebAndMailLinksAndTheSchemesAskedForOpen) {
  struct Case {
    const char* name;
    const char* text;
    const char* allowed;
    bool openable;
  };
  const Case cases[] = {
      {"http", "http://example.org/a?b=c", "", true},
      {"https in capitals", "HTTPS://example.org", "", true},
      {"ftp", "ftp://files.example.org/pub", "", true},
      {"blanks around", "  http://example.org  ", "", true},
      {"escapes that decode to ordinary characters", "https://example.org/a%20b?q=%D0%B0", "", true},
      {"non-ASCII letters", "https://приклад.укр/шлях", "", true},
      {"mailto", "mailto:someone@example.org", "", true},
      {"mailto with a subject and body", "mailto:a@b.org?subject=Hi&body=see%20attached", "", true},
      {"a scheme asked for", "news:comp.lang", "tel; news", true},
      {"a scheme asked for in capitals", "TEL:+380441234567", "tel", true},
      {"http without slashes", "http:example.org", "", false},
      {"http without a host", "http:///etc/passwd", "", false},
      {"slashes hidden in escapes", "http:%2F%2Fexample.org", "", false},
      {"empty mailto", "mailto:", "", false},
      {"mailto attaching a file", "mailto:a@b?attach=C:%5Csecret.txt", "", false},
      {"mailto attaching behind an escape", "mailto:a@b?subject=x&%61ttachment=secret.txt", "", false},
      {"a quote ending the link", "https://example.org/\" --x", "", false},
      {"a blank inside", "https://example.org/a b", "", false},
      {"a backslash as it stands", "http://example.org\\share", "", false},
      {"a control character in an escape", "http://example.org/%0D%0Ax", "", false},
      {"a backslash in a double escape", "http://example.org/%255C%255Cevil", "", false},
      {"escapes nested too deep", "http://x/%25252525255C", "", false},
      {"another scheme not asked for", "news:comp.lang", "", false},
      {"a search hiding a share", "search-ms:query=x&crumb=location:%5C%5Cevil%5Cshare", "", false},
      {"the diagnostics scheme", "ms-msdt:-id PCWDiagnostic", "", false},
      {"the help scheme", "hcp:%5C%5Cevil", "", false},
      {"a scheme asked for hiding a share", "tel:%5C%5Cevil", "tel", false},
      {"a file scheme even when asked for", "file:///C:/Windows/notepad.exe", "file", false},
      {"a program", "calc.exe", "", false},
      {"a path", "C:\\Windows\\system32\\cmd.exe", "", false},
      {"a relative path", "..\\tools\\run.bat", "", false},
      {"a share", "\\\\server\\share\\file.txt", "", false},
      {"shell scheme", "shell:startup", "shell", false},
      {"script", "javascript:alert(1)", "javascript", false},
      {"a control character", "http://example.org/\n", "", false},
      {"a control character inside", "http://exa\tmple.org", "", false},
      {"empty", "", "", false},
      {"blanks only", "   ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsOpenableLink(c.text, c.allowed), c.openable);
  }
}

} // namespace
