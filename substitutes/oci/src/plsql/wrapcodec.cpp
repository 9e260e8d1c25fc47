// Writing and reading wrapped units.
#include "plsql/wrapcodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ocisub {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kFormat[] = "tw1";
constexpr size_t kLineWidth = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

size_t SkipBlanksAndComments(std::string_view t, size_t i) {
  while (i < t.size()) {
    if (IsBlank(t[i])) {
      ++i;
    } else if (t.compare(i, 2, "--") == 0) {
      size_t end = t.find('\n', i);
      i = end == std::string_view::npos ? t.size() : end + 1;
    } else if (t.compare(i, 2, "/*") == 0) {
      size_t end = t.find("*/", i + 2);
      i = end == std::string_view::npos ? t.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// The next word (or a quoted name, quotes kept) at i; empty when none.
std::string Word(std::string_view t, size_t& i) {
  i = SkipBlanksAndComments(t, i);
  size_t start = i;
  if (i < t.size() && t[i] == '"') {
    size_t end = t.find('"', i + 1);
    if (end == std::string_view::npos) return {};
    i = end + 1;
    return std::string(t.substr(start, i - start));
  }
  while (i < t.size() && IsWordChar(t[i])) ++i;
  return std::string(t.substr(start, i - start));
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

uint32_t Crc32(std::string_view data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A keystream that depends on the length, so that equal sources of
// different units do not look alike at the start.
void Scramble(std::string& bytes) {
  uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(bytes.size());
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(static_cast<unsigned char>(c) ^ static_cast<unsigned char>(state >> 24));
  }
}

std::string Base64(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool FromBase64(std::string_view text, std::string& out) {
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (IsBlank(c)) continue;
    if (c == '=') break;
    const char* at = nullptr;
    for (const char* p = kAlphabet; *p; ++p)
      if (*p == c) at = p;
    if (!at) return false;
    buffer = (buffer << 6) | static_cast<uint32_t>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return true;
}

}  // namespace

bool ReadUnitHeader(std::string_view text, UnitHeader& header) {
  size_t i = 0;
  if (Upper(Word(text, i)) != "CREATE") return false;
  size_t save = i;
  std::string w = Upper(Word(text, i));
  if (w == "OR") {
    if (Upper(Word(text, i)) != "REPLACE") return false;
    save = i;
    w = Upper(Word(text, i));
  }
  header.kindOffset = SkipBlanksAndComments(text, save);
  if (w != "PROCEDURE" && w != "FUNCTION" && w != "PACKAGE") return false;
  header.kind = w;
  std::string next = Word(text, i);
  if (w == "PACKAGE" && Upper(next) == "BODY") {
    header.kind = "PACKAGE BODY";
    next = Word(text, i);
  }
  if (next.empty()) return false;
  header.name = next;
  size_t j = SkipBlanksAndComments(text, i);
  if (j < text.size() && text[j] == '.') {
    ++j;
    std::string part = Word(text, j);
    if (part.empty()) return false;
    header.name += "." + part;
    i = j;
  }
  size_t k = i;
  header.wrapped = Upper(Word(text, k)) == "WRAPPED";
  if (header.wrapped) {
    size_t eol = text.find('\n', k);
    header.payloadOffset = eol == std::string_view::npos ? text.size() : eol + 1;
  }
  return true;
}

bool WrapScript(std::string_view script, std::string& wrapped, std::string& error) {
  UnitHeader header;
  if (!ReadUnitHeader(script, header)) {
    error = "the script creates no PROCEDURE, FUNCTION, PACKAGE or PACKAGE BODY";
    return false;
  }
  if (header.wrapped) {
    error = "the unit " + header.name + " is wrapped already";
    return false;
  }
  std::string source(script.substr(header.kindOffset));
  // Line ends as LF; a final "/" line (the script runner's terminator) is
  // not part of the unit.
  std::string normalized;
  for (size_t i = 0; i < source.size(); ++i)
    if (!(source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')) normalized += source[i];
  while (!normalized.empty() && IsBlank(normalized.back())) normalized.pop_back();
  size_t lastLine = normalized.rfind('\n');
  std::string tail = normalized.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
  size_t t0 = tail.find_first_not_of(" \t");
  if (t0 != std::string::npos && tail.substr(t0) == "/" && lastLine != std::string::npos) {
    normalized.resize(lastLine);
    while (!normalized.empty() && IsBlank(normalized.back())) normalized.pop_back();
  }
  normalized += "\n";

  std::string body = normalized;
  uint32_t crc = Crc32(body);
  size_t length = body.size();
  Scramble(body);
  std::string encoded = Base64(body);
  char head[64];
  std::snprintf(head, sizeof head, "%s %zu\n", kFormat, length);
  wrapped = "CREATE OR REPLACE " + header.kind + " " + header.name + " wrapped\n" + head;
  for (size_t i = 0; i < encoded.size(); i += kLineWidth) wrapped += encoded.substr(i, kLineWidth) + "\n";
  char tailLine[16];
  std::snprintf(tailLine, sizeof tailLine, "%08x\n", crc);
  wrapped += tailLine;
  return true;
}

bool UnwrapPayload(std::string_view payload, std::string& source) {
  size_t i = 0;
  while (i < payload.size() && IsBlank(payload[i])) ++i;
  size_t eol = payload.find('\n', i);
  if (eol == std::string_view::npos) return false;
  std::string first(payload.substr(i, eol - i));
  while (!first.empty() && IsBlank(first.back())) first.pop_back();
  if (first.compare(0, 4, std::string(kFormat) + " ") != 0) return false;
  char* end = nullptr;
  unsigned long long length = std::strtoull(first.c_str() + 4, &end, 10);
  if (!end || *end) return false;
  std::string_view rest = payload.substr(eol + 1);
  // The last non-blank line is the checksum.
  size_t stop = rest.size();
  while (stop > 0 && IsBlank(rest[stop - 1])) --stop;
  size_t lineStart = rest.rfind('\n', stop == 0 ? 0 : stop - 1);
  lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  std::string checksum(rest.substr(lineStart, stop - lineStart));
  if (checksum.size() != 8) return false;
  uint32_t expected = static_cast<uint32_t>(std::strtoul(checksum.c_str(), &end, 16));
  if (!end || *end) return false;
  std::string body;
  if (!FromBase64(rest.substr(0, lineStart), body) || body.size() != length) return false;
  Scramble(body);
  if (Crc32(body) != expected) return false;
  source = std::move(body);
  return true;
}

}  // namespace ocisub
