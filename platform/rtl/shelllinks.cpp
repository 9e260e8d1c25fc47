// Which texts may be handed to the shell as links.
#include "platform/rtl/shelllinks.h"

#include <string>

#include "platform/rtl/strings.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

} // namespace

bool IsOpenableLink(std::string_view text) {
  // Control characters anywhere, also where trimming would drop them:
  // the text is handed to the shell as it stands.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  const std::string link = Trim(text);
  const size_t colon = link.find(':');
  // A scheme starts with a letter and has two characters at least: one
  // letter and a colon is a drive.
  if (colon == std::string::npos || colon < 2 || !IsLetter(link[0])) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!IsSchemeChar(link[i])) return false;
  const std::string scheme = LowerCase(link.substr(0, colon));
  const std::string_view rest = std::string_view(link).substr(colon + 1);
  if (scheme == "http" || scheme == "https" || scheme == "ftp") return rest.size() > 2 && rest.substr(0, 2) == "//";
  if (scheme == "mailto") return !rest.empty();
  // These name files and folders or run code.
  if (scheme == "file" || scheme == "shell" || scheme == "javascript" || scheme == "vbscript") return false;
  // Other schemes only without a path, which the shell could resolve to a file.
  return !rest.empty() && rest.find_first_of("/\\") == std::string_view::npos;
}
