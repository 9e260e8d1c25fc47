// Which texts may be handed to the shell as links.
#include "platform/rtl/shelllinks.h"

#include <string>

#include "platform/rtl/strings.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One round of percent decoding; a "%" not followed by two hex digits
// stays as it is.
std::string DecodeEscapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The text as the program at the end of the shell may read it: escapes
// decoded until none is left, so that "%255C" counts as the "\" it
// becomes in two steps. False for a text that still changes after a few
// rounds: no link needs escapes that deep.
bool FullyDecoded(std::string_view text, std::string& decoded) {
  decoded = text;
  for (int round = 0; round < 4; ++round) {
    std::string next = DecodeEscapes(decoded);
    if (next == decoded) return true;
    decoded = std::move(next);
  }
  return false;
}

// Characters a link never holds as they stand: blanks and quotes would
// end the link on the command line the shell builds for the program that
// opens it and pass the rest as that program's options.
bool HasForbiddenChar(std::string_view link) {
  return link.find_first_of(" \"<>\\^`{|}") != std::string_view::npos;
}

// A parameter of a mail link that would make the mail program attach a
// file: "attach", "attachment" and their like, after "?" or "&".
bool NamesAttachment(const std::string& decodedLink) {
  const std::string lower = LowerCase(decodedLink);
  for (size_t at = lower.find("attach"); at != std::string::npos; at = lower.find("attach", at + 1)) {
    size_t before = at;
    while (before > 0 && (lower[before - 1] == ' ' || lower[before - 1] == '\t')) --before;
    if (before > 0 && (lower[before - 1] == '?' || lower[before - 1] == '&')) return true;
  }
  return false;
}

bool InSchemeList(const std::string& scheme, std::string_view list) {
  const std::string lower = LowerCase(list);
  size_t start = 0;
  while (start < lower.size()) {
    size_t end = lower.find_first_of(",; ", start);
    if (end == std::string::npos) end = lower.size();
    if (end > start && lower.compare(start, end - start, scheme) == 0) return true;
    start = end + 1;
  }
  return false;
}

} // namespace

bool IsOpenableLink(std::string_view text, std::string_view allowedSchemes) {
  // Control characters anywhere, also where trimming would drop them:
  // the text is handed to the shell as it stands.
  for (unsigned char c : text)
    if (IsControl(c)) return false;
  const std::string link = Trim(text);
  if (HasForbiddenChar(link)) return false;
  const size_t colon = link.find(':');
  // A scheme starts with a letter and has two characters at least: one
  // letter and a colon is a drive.
  if (colon == std::string::npos || colon < 2 || !IsLetter(link[0])) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!IsSchemeChar(link[i])) return false;
  const std::string scheme = LowerCase(link.substr(0, colon));
  const std::string_view rest = std::string_view(link).substr(colon + 1);
  if (rest.empty()) return false;

  // What escapes hide counts as if it were written out: a control
  // character, or the system's own path separator that makes "\\server"
  // of a link's text.
  std::string decoded;
  if (!FullyDecoded(link, decoded)) return false;
  for (unsigned char c : decoded)
    if (IsControl(c) || c == '\\') return false;

  if (scheme == "http" || scheme == "https" || scheme == "ftp") {
    // "//" and a host: "http:///x" names no server.
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  }
  if (scheme == "mailto") return !NamesAttachment(decoded);
  // These name files and folders or run code, whoever asks for them.
  if (scheme == "file" || scheme == "shell" || scheme == "javascript" || scheme == "vbscript") return false;
  // Every other scheme reaches a program registered for it, which may take
  // its text as a path or a command: only the schemes the caller names.
  return InSchemeList(scheme, allowedSchemes);
}
