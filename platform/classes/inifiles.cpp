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

// Blanks and control characters: readers trim them off idents, section
// names and values.
bool Loose(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool LooseAtAnEnd(std::string_view s) { return !s.empty() && (Loose(s.front()) || Loose(s.back())); }

// A value with blanks or control characters at either end, or in quotes
// itself, is written in quotes, as is one ending in "]" after an ident that
// opens with "[" (the line would read as a section header): readers (the
// system's profile functions as well as ours) trim such characters around a
// value and take one pair of quotes off.
std::string Quoted(const std::string& value, bool afterBracket = false) {
  if (value.empty()) return value;
  if (LooseAtAnEnd(value) || Enclosed(value) || (afterBracket && value.back() == ']')) return "\"" + value + "\"";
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
  // The system would take the bytes that are not UTF-8 as other characters.
  if (!IsValidUtf8(section) || !IsValidUtf8(ident) || !IsValidUtf8(value))
    throw EIniFileException("Unable to write to " + FileName() + ": section \"" + section + "\", ident \"" + ident +
                            "\": not valid UTF-8 text");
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

enum class TIniEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Ansi };

// How an encoding stores text: the byte-order mark a file starts with, and
// the size and byte order of its code units.
struct TEncodingForm {
  TIniEncoding Encoding;
  std::string_view Bom;
  size_t Unit;
  bool BigEndian;
};

// In the order a file's first bytes are tried: UTF-32's little-endian mark
// begins with UTF-16's.
constexpr TEncodingForm EncodingForms[] = {
    {TIniEncoding::Utf32LE, std::string_view("\xFF\xFE\0\0", 4), 4, false},
    {TIniEncoding::Utf32BE, std::string_view("\0\0\xFE\xFF", 4), 4, true},
    {TIniEncoding::Utf8Bom, "\xEF\xBB\xBF", 1, false},
    {TIniEncoding::Utf16LE, "\xFF\xFE", 2, false},
    {TIniEncoding::Utf16BE, "\xFE\xFF", 2, true},
    {TIniEncoding::Utf8, "", 1, false},
    {TIniEncoding::Ansi, "", 1, false},
};

const TEncodingForm& FormOf(TIniEncoding encoding) {
  for (const TEncodingForm& form : EncodingForms)
    if (form.Encoding == encoding) return form;
  return EncodingForms[5];
}

// The encoding a reader takes `bytes` to be in: a byte-order mark says it;
// without one, text that is not valid UTF-8 was written by a program of the
// ANSI era.
TIniEncoding DetectEncoding(std::string_view bytes) {
  for (const TEncodingForm& form : EncodingForms)
    if (!form.Bom.empty() && bytes.substr(0, form.Bom.size()) == form.Bom) return form.Encoding;
  return IsValidUtf8(bytes) ? TIniEncoding::Utf8 : TIniEncoding::Ansi;
}

// The code unit at byte `at`.
char32_t UnitAt(std::string_view bytes, size_t at, const TEncodingForm& form) {
  char32_t value = 0;
  for (size_t k = 0; k < form.Unit; ++k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + (form.BigEndian ? k : form.Unit - 1 - k)]);
  return value;
}

void PutUnit(std::string& out, char32_t value, const TEncodingForm& form) {
  for (size_t k = 0; k < form.Unit; ++k) {
    const size_t shift = 8 * (form.BigEndian ? form.Unit - 1 - k : k);
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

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

// UTF-8 of a stretch of the file in `encoding`; units that are no character
// read as U+FFFD (the bytes of the lines that hold them are kept anyway).
std::string DecodeText(std::string_view bytes, TIniEncoding encoding) {
  const TEncodingForm& form = FormOf(encoding);
  if (encoding == TIniEncoding::Ansi) return AnsiToUtf8(bytes);
  if (form.Unit == 1) return std::string(bytes);
  if (form.Unit == 2) {
    std::u16string wide;
    for (size_t at = 0; at + 2 <= bytes.size(); at += 2) wide += static_cast<char16_t>(UnitAt(bytes, at, form));
    return Utf16ToUtf8(wide);
  }
  std::string text;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    char32_t c = UnitAt(bytes, at, form);
    text += CodePointToUtf8(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
  }
  return text;
}

// `text` (valid UTF-8) in `encoding`.
std::string EncodeText(const std::string& text, TIniEncoding encoding) {
  const TEncodingForm& form = FormOf(encoding);
  if (encoding == TIniEncoding::Ansi) {
    std::string bytes;
    AnsiBytesOf(text, bytes);  // WriteString let only what the code page holds in
    return bytes;
  }
  if (form.Unit == 1) return text;
  std::string bytes;
  if (form.Unit == 2) {
    for (char16_t unit : Utf8ToUtf16(text)) PutUnit(bytes, unit, form);
    return bytes;
  }
  for (size_t i = 0; i < text.size();) PutUnit(bytes, Utf8Next(text, i), form);
  return bytes;
}

// One line of a section: a value, or a line kept as written (a comment, a
// blank line, or a line without "=").
struct TIniLine {
  std::string Name;   // the ident, or the whole raw line trimmed
  std::string Value;
  std::string Folded; // the ident in upper case, for lookups
  bool IsRaw = false;
  // The line as read, its line break included, in the file's own bytes;
  // empty for a value the program wrote, which is written anew.
  std::string Bytes;
};

struct TIniSection {
  std::string Name;
  std::string Folded;
  // The header line as read (line break included); empty for a new section.
  std::string Header;
  std::vector<TIniLine> Lines;
  bool Erased = false;
  // Changed since the file was read (or new): written from its lines, in
  // the file's encoding. An unchanged section goes back as the bytes it
  // was read from.
  bool Changed = true;
};

// A stretch of the file as read: the lines before the first section, or a
// section's header with the lines up to the next header.
struct TIniChunk {
  size_t Section;  // npos for the lines before the first section
  std::string Bytes;
};

std::string Fold(std::string_view s) { return AnsiUpperCase(s); }

} // namespace

struct TMemIniFile::TData {
  std::vector<TIniSection> Sections;
  // Each section's place in Sections by its folded name: a file may hold
  // thousands of sections (a stored bar layout has one a link).
  std::unordered_map<std::string, size_t> Places;
  TIniEncoding Encoding = TIniEncoding::Utf8;
  // The line break the file uses (its first one), for the lines written anew.
  std::string LineBreak = "\r\n";
  // The file as read, in order, in its own bytes (without a byte-order mark).
  std::vector<TIniChunk> Chunks;

  TIniSection* Find(const std::string& name) {
    auto it = Places.find(Fold(name));
    return it == Places.end() ? nullptr : &Sections[it->second];
  }
  TIniSection& FindOrAdd(const std::string& name) {
    if (TIniSection* s = Find(name)) return *s;
    TIniSection section;
    section.Name = name;
    section.Folded = Fold(name);
    Sections.push_back(std::move(section));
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
  std::string Encode(const std::string& text) const { return EncodeText(text, Encoding); }
  // Appends `bytes` to `text`, first ending its last line when the file's
  // last line had no line break.
  void Join(std::string& text, const std::string& bytes) const {
    const std::string lineEnd = Encode("\n");
    if (!text.empty() && (text.size() < lineEnd.size() ||
                          text.compare(text.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0))
      text += Encode(LineBreak);
    text += bytes;
  }
  // A changed or new section: the lines read keep their bytes, the values
  // written are written anew.
  std::string Render(const TIniSection& s) const {
    std::string text = s.Header.empty() ? Encode("[" + s.Name + "]" + LineBreak) : s.Header;
    for (const TIniLine& line : s.Lines) {
      if (!line.Bytes.empty()) {
        Join(text, line.Bytes);
        continue;
      }
      const bool bracket = !line.Name.empty() && line.Name.front() == '[';
      Join(text, Encode(line.Name + "=" + Quoted(line.Value, bracket) + LineBreak));
    }
    if (s.Header.empty()) Join(text, Encode(LineBreak));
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
  FData->Encoding = DetectEncoding(bytes);
  const TEncodingForm& form = FormOf(FData->Encoding);
  bytes.remove_prefix(form.Bom.size());
  const size_t unit = form.Unit;
  bool breakSeen = false;

  TIniSection* current = nullptr;
  size_t start = 0;
  while (start < bytes.size()) {
    // The line with its terminator, found in the file's own code units.
    size_t end = start;
    while (end + unit <= bytes.size() && UnitAt(bytes, end, form) != '\n') end += unit;
    if (!breakSeen && end + unit <= bytes.size()) {
      breakSeen = true;
      if (end == start || UnitAt(bytes, end - unit, form) != '\r') FData->LineBreak = "\n";
    }
    size_t next = std::min(end + unit, bytes.size());
    std::string raw(bytes.substr(start, next - start));
    std::string line = Trim(DecodeText(bytes.substr(start, std::min(end, bytes.size()) - start), FData->Encoding));
    start = next;
    if (!line.empty() && line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = &FData->FindOrAdd(Trim(std::string_view(line).substr(1, line.size() - 2)));
      current->Changed = false;
      if (current->Header.empty()) current->Header = raw;
      FData->Chunks.push_back({static_cast<size_t>(current - FData->Sections.data()), raw});
      continue;
    }
    if (FData->Chunks.empty()) FData->Chunks.push_back({std::string::npos, std::string()});
    FData->Chunks.back().Bytes += raw;
    if (!current) continue;
    TIniLine entry;
    size_t eq = line.find('=');
    if (line.empty() || line.front() == ';' || eq == std::string::npos) {
      entry.Name = line;
      entry.IsRaw = true;
    } else {
      entry.Name = Trim(std::string_view(line).substr(0, eq));
      entry.Value = Unquoted(Trim(std::string_view(line).substr(eq + 1)));
      entry.Folded = Fold(entry.Name);
    }
    entry.Bytes = std::move(raw);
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
  // What the file could not give back as written is refused.
  auto refuse = [&](const std::string& why) {
    throw EIniFileException("Unable to write to " + FileName() + ": section \"" + section + "\", ident \"" +
                            ident + "\": " + why);
  };
  if (!IsValidUtf8(section) || !IsValidUtf8(ident) || !IsValidUtf8(value)) refuse("not valid UTF-8 text");
  // A line break would split the line.
  if (section.find_first_of("\r\n") != std::string::npos) refuse("a line break in the section name");
  if (ident.find_first_of("\r\n") != std::string::npos) refuse("a line break in the ident");
  if (value.find_first_of("\r\n") != std::string::npos) refuse("a line break in the value");
  // The reader trims names; a value can be quoted, a name cannot.
  if (LooseAtAnEnd(section)) refuse("blanks or control characters at an end of the section name");
  if (LooseAtAnEnd(ident)) refuse("blanks or control characters at an end of the ident");
  // "=" would end the ident early; a leading ";" makes the line a comment.
  if (ident.find('=') != std::string::npos) refuse("\"=\" in the ident");
  if (!ident.empty() && ident.front() == ';') refuse("an ident starting with \";\" reads as a comment");
  // A file in an ANSI code page stays in it, so it takes only the
  // characters that code page holds.
  std::string bytes;
  if (FData->Encoding == TIniEncoding::Ansi &&
      (!AnsiBytesOf(section, bytes) || !AnsiBytesOf(ident, bytes) || !AnsiBytesOf(value, bytes)))
    refuse("characters that the file's code page " + std::to_string(GetACP()) + " cannot hold");
  TIniSection& s = FData->FindOrAdd(section);
  if (TIniLine* line = TData::FindValue(s, ident)) {
    if (line->Value != value) {
      line->Value = value;
      line->Bytes.clear();
      s.Changed = true;
    }
    return;
  }
  TIniLine line;
  line.Name = ident;
  line.Value = value;
  line.Folded = Fold(ident);
  // After the section's last line that is not blank.
  auto at = s.Lines.end();
  while (at != s.Lines.begin() && std::prev(at)->IsRaw && std::prev(at)->Name.empty()) --at;
  s.Lines.insert(at, std::move(line));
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
  std::string body;
  // Unchanged sections and the lines before the first go back as they were
  // read; a changed one is written at the place it had (a section read in
  // two parts is written whole at the first), new ones at the end.
  std::vector<bool> written(FData->Sections.size(), false);
  for (const TIniChunk& chunk : FData->Chunks) {
    if (chunk.Section == std::string::npos) {
      FData->Join(body, chunk.Bytes);
      continue;
    }
    const TIniSection& s = FData->Sections[chunk.Section];
    if (s.Erased || written[chunk.Section]) continue;
    if (s.Changed) {
      FData->Join(body, FData->Render(s));
      written[chunk.Section] = true;
    } else {
      FData->Join(body, chunk.Bytes);
    }
  }
  for (size_t i = 0; i < FData->Sections.size(); ++i) {
    const TIniSection& s = FData->Sections[i];
    if (!s.Erased && !written[i] && s.Changed) FData->Join(body, FData->Render(s));
  }
  // An ANSI file whose only bytes that are not UTF-8 went with a section
  // would read as UTF-8 next time, changing every other character above
  // 0x7F (or, left plain ASCII, take UTF-8 from the next write, which the
  // programs that share it in the code page would misread); a comment with
  // two such bytes keeps it in its code page.
  if (FData->Encoding == TIniEncoding::Ansi && DetectEncoding(body) != TIniEncoding::Ansi)
    body = "; \xAB" "ANSI\xBB" + FData->LineBreak + body;
  // Through a file beside the old one: a failed write leaves it whole.
  WriteFileReplacing(FileName(), std::string(FormOf(FData->Encoding).Bom) + body);
}
