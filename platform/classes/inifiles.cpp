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

void TIniFile::CreateUnicodeFile() {
  std::wstring name = Utf8ToWide(FileName());
  if (ExtractFilePath(FileName()).empty()) {
    // Where the profile functions keep a plain name.
    wchar_t windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    name = std::wstring(windows, n) + L"\\" + name;
  }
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
  CreateUnicodeFile();
  if (!WritePrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(ident).c_str(),
                                  Utf8ToWide(value).c_str(), Utf8ToWide(FileName()).c_str()))
    throw EIniFileException("Unable to write to " + FileName());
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
  std::wstring s = Utf8ToWide(section);
  if (!WritePrivateProfileStringW(s.c_str(), nullptr, nullptr, Utf8ToWide(FileName()).c_str()))
    throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  std::wstring s = Utf8ToWide(section), i = Utf8ToWide(ident);
  WritePrivateProfileStringW(s.c_str(), i.c_str(), nullptr, Utf8ToWide(FileName()).c_str());
}

void TIniFile::UpdateFile() {
  // Flushes the system's cached copy of the file.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Utf8ToWide(FileName()).c_str());
}

// --- TMemIniFile ----------------------------------------------------------------

namespace {

enum class TIniEncoding { Utf8, Utf8Bom, Utf16 };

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
};

std::string Fold(std::string_view s) { return AnsiUpperCase(s); }

} // namespace

struct TMemIniFile::TData {
  std::vector<std::string> Preamble;  // lines before the first section
  std::vector<TIniSection> Sections;
  // Each section's place in Sections by its folded name: a file may hold
  // thousands of sections (a stored bar layout has one a link).
  std::unordered_map<std::string, size_t> Places;
  TIniEncoding Encoding = TIniEncoding::Utf8;

  TIniSection* Find(const std::string& name) {
    auto it = Places.find(Fold(name));
    return it == Places.end() ? nullptr : &Sections[it->second];
  }
  TIniSection& FindOrAdd(const std::string& name) {
    if (TIniSection* s = Find(name)) return *s;
    Sections.push_back({name, Fold(name), {}, false});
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
  std::string text;
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    FData->Encoding = TIniEncoding::Utf16;
    std::u16string wide((bytes.size() - 2) / 2, u'\0');
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * 2);
    text = Utf16ToUtf8(wide);
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    FData->Encoding = TIniEncoding::Utf8Bom;
    text = bytes.substr(3);
  } else if (IsValidUtf8(bytes)) {
    text = bytes;
  } else {
    // Written by a program of the ANSI era: keep every character.
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    text = WideToUtf8(wide);
  }

  TIniSection* current = nullptr;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = &FData->FindOrAdd(Trim(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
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
      entry.Value = Trim(std::string_view(line).substr(eq + 1));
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
  TIniSection& s = FData->FindOrAdd(section);
  if (TIniLine* line = TData::FindValue(s, ident)) {
    line->Value = value;
    return;
  }
  TIniLine line;
  line.Name = ident;
  line.Value = value;
  line.Folded = Fold(ident);
  s.Lines.push_back(std::move(line));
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
  if (it != s->Lines.end()) s->Lines.erase(it);
}

void TMemIniFile::UpdateFile() {
  std::string text;
  for (const std::string& line : FData->Preamble) text += line + "\r\n";
  for (const TIniSection& s : FData->Sections) {
    if (s.Erased) continue;
    text += "[" + s.Name + "]\r\n";
    for (const TIniLine& line : s.Lines)
      text += line.IsRaw ? line.Name + "\r\n" : line.Name + "=" + line.Value + "\r\n";
    text += "\r\n";
  }
  std::string bytes;
  switch (FData->Encoding) {
    case TIniEncoding::Utf16: {
      std::u16string wide = u"\xFEFF" + Utf8ToUtf16(text);
      bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      break;
    }
    case TIniEncoding::Utf8Bom:
      bytes = "\xEF\xBB\xBF" + text;
      break;
    case TIniEncoding::Utf8:
      bytes = std::move(text);
      break;
  }
  // Through a file beside the old one: a failed write leaves it whole.
  WriteFileReplacing(FileName(), bytes);
}
