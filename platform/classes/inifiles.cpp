// Ini files: the common typed reads and writes, the profile-function file
// and the file held in memory.
#include "platform/classes/inifiles.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/classes/filereplace.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

IMPLEMENT_CLASS(TCustomIniFile)
IMPLEMENT_CLASS(TIniFile)
IMPLEMENT_CLASS(TMemIniFile)

namespace {

// Fills `strings` from `fill`, keeping the list's update bracket balanced.
template <class F>
void Refill(TStrings* strings, F fill) {
  strings->BeginUpdate();
  try {
    strings->Clear();
    fill();
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

// Reads a text value and converts it; a value that does not convert gives
// the default, other failures pass.
template <class T, class Convert>
T ReadConverted(TCustomIniFile& ini, const std::string& section, const std::string& ident,
                T defaultValue, Convert convert) {
  std::string text = ini.ReadString(section, ident, "");
  if (text.empty()) return defaultValue;
  try {
    return convert(text);
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

} // namespace

namespace {

// Enclosed in one kind of quotes, as the system's profile functions take
// them off a value they read.
bool Enclosed(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// A value with blanks at either end, or in quotes itself, is written in
// quotes: readers (the system's profile functions as well as ours) trim
// blanks around a value and take one pair of quotes off.
std::string Quoted(const std::string& value) {
  if (value.empty()) return value;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(value.front()) || blank(value.back()) || Enclosed(value)) return "\"" + value + "\"";
  return value;
}

std::string Unquoted(std::string value) { return Enclosed(value) ? value.substr(1, value.size() - 2) : value; }

} // namespace

// --- TCustomIniFile -------------------------------------------------------------

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) {
  return StrToIntDef(Trim(ReadString(section, ident, "")), defaultValue);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) {
  std::string text = Trim(ReadString(section, ident, ""));
  int number = 0;
  if (TryStrToInt(text, number)) return number != 0;
  if (SameText(text, "true")) return true;
  if (SameText(text, "false")) return false;
  return defaultValue;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue,
                       [](const std::string& s) { return static_cast<double>(StrToFloat(s)); });
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, [](const std::string& s) { return StrToDate(s); });
}

void TCustomIniFile::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& section, const std::string& ident,
                                       TDateTime defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, [](const std::string& s) { return StrToDateTime(s); });
}

void TCustomIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

TDateTime TCustomIniFile::ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, [](const std::string& s) { return StrToTime(s); });
}

void TCustomIniFile::WriteTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

bool TCustomIniFile::SectionExists(const std::string& section) {
  TStringList idents;
  ReadSection(section, &idents);
  return idents.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) {
  TStringList idents;
  ReadSection(section, &idents);
  for (int i = 0; i < idents.Count(); ++i)
    if (AnsiSameText(idents.Strings(i), ident)) return true;
  return false;
}

// --- TIniFile -------------------------------------------------------------------

namespace {

// The profile functions copy into a caller's buffer and say only that it was
// too small (by filling it to `slack` characters short of its end); ask
// again with a larger one until the text fits.
template <class Get>
std::wstring ProfileText(Get get, DWORD slack) {
  std::wstring buffer(1024, L'\0');
  for (;;) {
    DWORD n = get(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n + slack < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 4);
  }
}

// A list of zero-terminated names, ended by an empty one.
void AddNameList(const std::wstring& list, TStrings* strings) {
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(L'\0', start);
    if (end == std::wstring::npos) end = list.size();
    if (end > start) strings->Add(WideToUtf8(std::wstring_view(list).substr(start, end - start)));
    start = end + 1;
  }
}

} // namespace

TIniFile::~TIniFile() {
  try {
    UpdateFile();
  } catch (...) {
    // A flush that fails here has nobody to report to; the writes before it did.
  }
}

namespace {
// The file the profile functions use: a plain name lives in the Windows
// folder. Empty when that folder cannot be found.
std::wstring ProfileFilePath(const std::string& fileName) {
  std::wstring name = Utf8ToWide(fileName);
  if (!ExtractFilePath(fileName).empty()) return name;
  wchar_t windows[MAX_PATH];
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(windows, n) + L"\\" + name;
}
} // namespace

void TIniFile::CreateUnicodeFile() {
  const std::wstring name = ProfileFilePath(FileName());
  if (name.empty()) return;
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;  // the write that follows reports the failure
  static const unsigned char bom[] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(h, bom, sizeof bom, &written, nullptr);
  CloseHandle(h);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) {
  std::wstring s = Utf8ToWide(section), i = Utf8ToWide(ident), d = Utf8ToWide(defaultValue);
  std::wstring f = Utf8ToWide(FileName());
  return WideToUtf8(ProfileText([&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileStringW(s.c_str(), i.c_str(), d.c_str(), buffer, size, f.c_str());
  }, 1));
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  RefuseReadOnly();
  CreateUnicodeFile();
  if (!WritePrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(ident).c_str(),
                                  Utf8ToWide(Quoted(value)).c_str(), Utf8ToWide(FileName()).c_str()))
    throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::RefuseReadOnly() {
  // The system writes through a read-only mark when the program may (as an
  // administrator, or root under Wine); a user who set it meant it.
  const std::wstring name = ProfileFilePath(FileName());
  if (name.empty()) return;
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw EIniFileException("Unable to write to " + FileName() + ": the file is read-only");
}

void TIniFile::ReadSection(const std::string& section, TStrings* strings) {
  std::wstring s = Utf8ToWide(section), f = Utf8ToWide(FileName());
  std::wstring list = ProfileText([&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileStringW(s.c_str(), nullptr, nullptr, buffer, size, f.c_str());
  }, 2);
  Refill(strings, [&] { AddNameList(list, strings); });
}

void TIniFile::ReadSections(TStrings* strings) {
  std::wstring f = Utf8ToWide(FileName());
  std::wstring list = ProfileText([&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, f.c_str());
  }, 2);
  Refill(strings, [&] { AddNameList(list, strings); });
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  TStringList idents;
  ReadSection(section, &idents);
  Refill(strings, [&] {
    for (int i = 0; i < idents.Count(); ++i)
      strings->Add(idents.Strings(i) + "=" + ReadString(section, idents.Strings(i), ""));
  });
}

void TIniFile::EraseSection(const std::string& section) {
  RefuseReadOnly();
  std::wstring s = Utf8ToWide(section);
  if (!WritePrivateProfileStringW(s.c_str(), nullptr, nullptr, Utf8ToWide(FileName()).c_str()))
    throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  RefuseReadOnly();
  std::wstring s = Utf8ToWide(section), i = Utf8ToWide(ident);
  WritePrivateProfileStringW(s.c_str(), i.c_str(), nullptr, Utf8ToWide(FileName()).c_str());
}

void TIniFile::UpdateFile() {
  // Flushes the system's cached copy of the file.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Utf8ToWide(FileName()).c_str());
}

// --- TMemIniFile ----------------------------------------------------------------

namespace {

enum class TIniEncoding { Utf8, Utf8Bom, Utf16, Ansi };

// One line of a section: a value, or a line kept as written (a comment, or
// a line without "=").
struct TIniLine {
  std::string Name;   // the ident, or the whole raw line
  std::string Value;
  std::string Folded; // the ident in upper case, for lookups
  bool IsRaw = false;
};

struct TIniSection {
  std::string Name;
  std::string Folded;
  std::vector<TIniLine> Lines;
  bool Erased = false;
  // Changed since the file was read (or new): written anew, in the file's
  // encoding. An unchanged section goes back as the bytes it was read from.
  bool Changed = true;
};

// A stretch of the file as read: the lines before the first section, or a
// section's header with the lines up to the next header.
struct TIniChunk {
  size_t Section;  // npos for the lines before the first section
  std::string Bytes;
};

std::string Fold(std::string_view s) { return AnsiUpperCase(s); }


// The ANSI bytes of `text`; false when a character has none in the code
// page (it would come back as another character).
bool AnsiBytesOf(std::string_view text, std::string& bytes) {
  bytes.clear();
  if (text.empty()) return true;
  std::wstring wide = Utf8ToWide(text);
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  bytes.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                      nullptr, &usedDefault);
  return !usedDefault;
}

} // namespace

struct TMemIniFile::TData {
  std::vector<std::string> Preamble;  // lines before the first section
  std::vector<TIniSection> Sections;
  // Each section's place in Sections by its folded name: a file may hold
  // thousands of sections (a stored bar layout has one a link).
  std::unordered_map<std::string, size_t> Places;
  TIniEncoding Encoding = TIniEncoding::Utf8;
  // The file as read, in order, in its own bytes (without a byte-order mark).
  std::vector<TIniChunk> Chunks;

  TIniSection* Find(const std::string& name) {
    auto it = Places.find(Fold(name));
    return it == Places.end() ? nullptr : &Sections[it->second];
  }
  TIniSection& FindOrAdd(const std::string& name) {
    if (TIniSection* s = Find(name)) return *s;
    Sections.push_back({name, Fold(name), {}, false, true});
    Places.emplace(Sections.back().Folded, Sections.size() - 1);
    return Sections.back();
  }
  // An erased section stays in Sections, marked, until the object goes:
  // erasing many sections one by one costs no more than each lookup.
  void Erase(const std::string& name) {
    auto it = Places.find(Fold(name));
    if (it == Places.end()) return;
    Sections[it->second].Erased = true;
    Sections[it->second].Lines.clear();
    Places.erase(it);
  }
  static TIniLine* FindValue(TIniSection& section, const std::string& ident) {
    std::string folded = Fold(ident);
    for (TIniLine& line : section.Lines)
      if (!line.IsRaw && line.Folded == folded) return &line;
    return nullptr;
  }
  // `text` in the file's encoding.
  std::string Encode(const std::string& text) const {
    switch (Encoding) {
      case TIniEncoding::Utf16: {
        std::u16string wide = Utf8ToUtf16(text);
        return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      }
      case TIniEncoding::Ansi: {
        std::string bytes;
        AnsiBytesOf(text, bytes);  // WriteString let only what the code page holds in
        return bytes;
      }
      case TIniEncoding::Utf8:
      case TIniEncoding::Utf8Bom: break;
    }
    return text;
  }
};

TMemIniFile::TMemIniFile(std::string fileName)
    : TCustomIniFile(std::move(fileName)), FData(std::make_unique<TData>()) {
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
  if (FileName().empty() || !FileExists(FileName())) return;
  TMemoryStream stream;
  stream.LoadFromFile(FileName());
  std::string_view bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  size_t unit = 1;  // bytes of a code unit
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    FData->Encoding = TIniEncoding::Utf16;
    bytes.remove_prefix(2);
    unit = 2;
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    FData->Encoding = TIniEncoding::Utf8Bom;
    bytes.remove_prefix(3);
  } else if (!IsValidUtf8(bytes)) {
    // Written by a program of the ANSI era: read every character, and
    // write back in the same code page.
    FData->Encoding = TIniEncoding::Ansi;
  }
  auto decode = [&](std::string_view line) {
    switch (FData->Encoding) {
      case TIniEncoding::Utf16: {
        std::u16string wide(line.size() / 2, u'\0');
        std::memcpy(wide.data(), line.data(), wide.size() * 2);
        return Utf16ToUtf8(wide);
      }
      case TIniEncoding::Ansi: return AnsiToUtf8(line);
      case TIniEncoding::Utf8:
      case TIniEncoding::Utf8Bom: break;
    }
    return std::string(line);
  };

  TIniSection* current = nullptr;
  size_t start = 0;
  while (start < bytes.size()) {
    // The line with its terminator, found in the file's own code units.
    size_t end = start;
    while (end + unit <= bytes.size() && !(bytes[end] == '\n' && (unit == 1 || bytes[end + 1] == '\0'))) end += unit;
    size_t next = std::min(end + unit, bytes.size());
    std::string_view raw = bytes.substr(start, next - start);
    std::string line = Trim(decode(bytes.substr(start, std::min(end, bytes.size()) - start)));
    start = next;
    if (!line.empty() && line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = &FData->FindOrAdd(Trim(std::string_view(line).substr(1, line.size() - 2)));
      current->Changed = false;
      FData->Chunks.push_back({static_cast<size_t>(current - FData->Sections.data()), std::string(raw)});
      continue;
    }
    if (FData->Chunks.empty()) FData->Chunks.push_back({std::string::npos, std::string()});
    FData->Chunks.back().Bytes += raw;
    if (line.empty()) continue;
    if (!current) {
      FData->Preamble.push_back(line);
      continue;
    }
    TIniLine entry;
    size_t eq = line.find('=');
    if (line.front() == ';' || eq == std::string::npos) {
      entry.Name = line;
      entry.IsRaw = true;
    } else {
      entry.Name = Trim(std::string_view(line).substr(0, eq));
      entry.Value = Unquoted(Trim(std::string_view(line).substr(eq + 1)));
      entry.Folded = Fold(entry.Name);
    }
    current->Lines.push_back(std::move(entry));
  }
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) {
  TIniSection* s = FData->Find(section);
  TIniLine* line = s ? TData::FindValue(*s, ident) : nullptr;
  return line ? line->Value : defaultValue;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  // What the file could not give back as written is refused: a line break
  // would split the line, "=" would end the ident early, and an ident
  // starting with ";" would come back as a comment.
  if (value.find_first_of("\r\n") != std::string::npos || section.find_first_of("\r\n") != std::string::npos ||
      ident.find_first_of("\r\n=") != std::string::npos || (!ident.empty() && ident.front() == ';'))
    throw EIniFileException("Unable to write to " + FileName() + ": section \"" + section + "\", ident \"" +
                            ident + "\" cannot be stored (line break, \"=\" or leading \";\")");
  // A file in an ANSI code page stays in it, so it takes only the
  // characters that code page holds.
  std::string bytes;
  if (FData->Encoding == TIniEncoding::Ansi &&
      (!AnsiBytesOf(section, bytes) || !AnsiBytesOf(ident, bytes) || !AnsiBytesOf(value, bytes)))
    throw EIniFileException("Unable to write to " + FileName() + ": section \"" + section + "\", ident \"" +
                            ident + "\" has characters that the file's code page " + std::to_string(GetACP()) +
                            " cannot hold");
  TIniSection& s = FData->FindOrAdd(section);
  if (TIniLine* line = TData::FindValue(s, ident)) {
    if (line->Value != value) {
      line->Value = value;
      s.Changed = true;
    }
    return;
  }
  TIniLine line;
  line.Name = ident;
  line.Value = value;
  line.Folded = Fold(ident);
  s.Lines.push_back(std::move(line));
  s.Changed = true;
}

void TMemIniFile::ReadSection(const std::string& section, TStrings* strings) {
  Refill(strings, [&] {
    if (TIniSection* s = FData->Find(section))
      for (const TIniLine& line : s->Lines)
        if (!line.IsRaw) strings->Add(line.Name);
  });
}

void TMemIniFile::ReadSections(TStrings* strings) {
  Refill(strings, [&] {
    for (const TIniSection& s : FData->Sections)
      if (!s.Erased) strings->Add(s.Name);
  });
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  Refill(strings, [&] {
    if (TIniSection* s = FData->Find(section))
      for (const TIniLine& line : s->Lines)
        if (!line.IsRaw) strings->Add(line.Name + "=" + line.Value);
  });
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& ident) {
  TIniSection* s = FData->Find(section);
  return s && TData::FindValue(*s, ident);
}

void TMemIniFile::EraseSection(const std::string& section) {
  FData->Erase(section);
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  TIniSection* s = FData->Find(section);
  if (!s) return;
  std::string folded = Fold(ident);
  auto it = std::find_if(s->Lines.begin(), s->Lines.end(),
                         [&](const TIniLine& line) { return !line.IsRaw && line.Folded == folded; });
  if (it == s->Lines.end()) return;
  s->Lines.erase(it);
  s->Changed = true;
}

void TMemIniFile::UpdateFile() {
  auto render = [&](const TIniSection& s) {
    std::string text = "[" + s.Name + "]\r\n";
    for (const TIniLine& line : s.Lines) {
      if (line.IsRaw)
        text += line.Name + "\r\n";
      else
        text += line.Name + "=" + Quoted(line.Value) + "\r\n";
    }
    return FData->Encode(text + "\r\n");
  };
  const std::string lineBreak = FData->Encode("\r\n"), lineEnd = FData->Encode("\n");
  auto endsWithBreak = [&](const std::string& bytes) {
    return bytes.empty() ||
           (bytes.size() >= lineEnd.size() && bytes.compare(bytes.size() - lineEnd.size(), lineEnd.size(), lineEnd) == 0);
  };
  std::string body;
  auto append = [&](const std::string& bytes) {
    if (!endsWithBreak(body)) body += lineBreak;
    body += bytes;
  };
  // Unchanged sections and the lines before the first go back as they were
  // read; a changed one is written at the place it had (a section read in
  // two parts is written whole at the first), new ones at the end.
  std::vector<bool> written(FData->Sections.size(), false);
  for (const TIniChunk& chunk : FData->Chunks) {
    if (chunk.Section == std::string::npos) {
      append(chunk.Bytes);
      continue;
    }
    const TIniSection& s = FData->Sections[chunk.Section];
    if (s.Erased || written[chunk.Section]) continue;
    if (s.Changed) {
      append(render(s));
      written[chunk.Section] = true;
    } else {
      append(chunk.Bytes);
    }
  }
  for (size_t i = 0; i < FData->Sections.size(); ++i) {
    const TIniSection& s = FData->Sections[i];
    if (!s.Erased && !written[i] && s.Changed) append(render(s));
  }
  std::string bytes;
  switch (FData->Encoding) {
    case TIniEncoding::Utf16: bytes = "\xFF\xFE" + body; break;
    case TIniEncoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + body; break;
    case TIniEncoding::Utf8:
    case TIniEncoding::Ansi: bytes = std::move(body); break;
  }
  // Through a file beside the old one: a failed write leaves it whole.
  WriteFileReplacing(FileName(), bytes);
}
