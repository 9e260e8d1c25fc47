// Model fuzz program of the memory ini file: a file made by hand in one of
// its encodings, then random writes, deletes, erases, saves and reloads,
// each step checked against a plain model of the sections, idents and
// values.
//
// The rule checked: a write the class takes comes back as written, in
// memory and from the file after a save; a write it refuses raises
// EIniFileException and changes nothing, and it refuses exactly what its
// contract names (text that is not UTF-8, a line break, blanks or control
// characters at an end of a section name or ident, "=" in an ident or ";"
// opening it, in an ANSI file a character the code page lacks). A save
// keeps the file's encoding, its lines before the first section, and every
// section made by hand and never touched since, byte for byte.
//
// Actions and the step that drives each:
//   file made by hand: UTF-8 with and without a byte-order mark, UTF-16 and
//     UTF-32 of both byte orders, ANSI sections of plain text, of bytes
//     that also read as UTF-8 ("Ã©") and of bytes that do not; CR LF or LF;
//     comments, blank and bare lines, quoted values, blanks around "=",
//     a last line without a break                 "start ..." (the run's note)
//   WriteString of a random section, ident and value (control characters,
//     brackets, ";", "=", quotes, blanks at the ends, line breaks, NUL,
//     Cyrillic, CJK, emoji, bytes that are not UTF-8), to a new or an
//     existing section or ident in any case      "write"
//   DeleteKey of an existing or missing ident     "delete key"
//   EraseSection of an existing or missing one    "erase"
//   UpdateFile, then the file read again          "save and reload"
//   the file read again without a save            "reload without saving"
// Faults found from outside run first, once each, as fixed scenarios.
// Left out: the typed reads and writes (they convert and call ReadString
// and WriteString), duplicate sections and idents in the file made by hand
// (the model keeps one of each), and the read-only refusal (the unit tests').
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/inifiles.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"
#include "platform/testing/modelfuzzing.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

namespace {

enum class TEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Ansi };
const char* const kEncodingNames[] = {"UTF-8", "UTF-8 with mark", "UTF-16", "UTF-16 big-endian",
                                      "UTF-32", "UTF-32 big-endian", "ANSI"};

std::string Bom(TEncoding e) {
  switch (e) {
    case TEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TEncoding::Utf16LE: return "\xFF\xFE";
    case TEncoding::Utf16BE: return "\xFE\xFF";
    case TEncoding::Utf32LE: return std::string("\xFF\xFE\0\0", 4);
    case TEncoding::Utf32BE: return std::string("\0\0\xFE\xFF", 4);
    default: return "";
  }
}

// `text` (valid UTF-8; for ANSI, characters the code page holds) in `e`.
std::string Encode(const std::string& text, TEncoding e) {
  if (e == TEncoding::Utf8 || e == TEncoding::Utf8Bom) return text;
  if (e == TEncoding::Ansi) return Utf8ToAnsi(text);
  const size_t unit = e == TEncoding::Utf16LE || e == TEncoding::Utf16BE ? 2 : 4;
  const bool big = e == TEncoding::Utf16BE || e == TEncoding::Utf32BE;
  std::vector<char32_t> units;
  for (size_t i = 0; i < text.size();) {
    char32_t c = Utf8Next(text, i);
    if (unit == 2 && c >= 0x10000) {
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units.push_back(c);
    }
  }
  std::string out;
  for (char32_t u : units)
    for (size_t k = 0; k < unit; ++k) out += static_cast<char>((u >> (8 * (big ? unit - 1 - k : k))) & 0xFF);
  return out;
}

// Whether the ANSI code page holds every character of `text`.
bool AnsiHolds(const std::string& text) { return AnsiToUtf8(Utf8ToAnsi(text)) == text; }

bool Loose(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool LooseAtAnEnd(const std::string& s) { return !s.empty() && (Loose(s.front()) || Loose(s.back())); }
std::string Fold(const std::string& s) { return AnsiUpperCase(s); }

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// What the user meant: sections in order, each with its idents in order.
struct TModelSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;
  // Made by hand with these bytes and never touched since; empty otherwise.
  std::string Pristine;
};

struct TModel {
  std::vector<TModelSection> Sections;
  // The file's bytes before the first section, as made by hand.
  std::string Preamble;

  TModelSection* Find(const std::string& name) {
    for (TModelSection& s : Sections)
      if (Fold(s.Name) == Fold(name)) return &s;
    return nullptr;
  }
  static std::pair<std::string, std::string>* FindValue(TModelSection& s, const std::string& ident) {
    for (auto& v : s.Values)
      if (Fold(v.first) == Fold(ident)) return &v;
    return nullptr;
  }
};

// Pieces the random names and values are made of.
const char* const kPieces[] = {"a",  "Z",  "key", "7",  " ",  "\t", "\x01", "\x1F", "\x7F", ";",  "[",
                               "]",  "=",  "\"",  "'",  "é",  "Ã©", "ї",    "中",   "😀",   "\r", "\n",
                               "#",  "\\", "x y", "É",  "©",  "Ж", "\xE9", "\xC3", "\xFF", "\xEF\xBB\xBF"};
// Plain pieces for the file made by hand (no blanks at the ends, no
// characters the reader takes for structure).
const char* const kPlain[] = {"a", "b", "Key", "7", "x y", "-", ".", "é", "É", "©", "ї", "Ж", "中", "😀"};
// ANSI bytes that also read as UTF-8 ("Ã©" in the Western code page is
// C3 A9, "é" in UTF-8), and bytes that do not; as characters of the code
// page, whichever it is.
const char* const kUtf8Looking[] = {"\xC3\xA9", "\xD0\xB6", "\xC2\xA9"};
const char* const kNotUtf8[] = {"\xE9", "\xFC", "\xC9"};

class TIniFuzz {
public:
  explicit TIniFuzz(TModelRun& run) : R(run), Name(Dir / "fuzz.ini") { MakeFile(); }

  void Step() {
    switch (R.Below(10)) {
      case 0:
      case 1:
      case 2:
      case 3: Write(); break;
      case 4: DeleteKey(); break;
      case 5: Erase(); break;
      case 6:
      case 7: SaveAndReload(); break;
      case 8: Reload(); break;
      default: Write(); break;
    }
    CheckMemory("after the step");
  }

private:
  std::string Random(size_t most) {
    std::string s;
    size_t n = R.Below(most + 1);
    for (size_t i = 0; i < n; ++i) s += kPieces[R.Below(std::size(kPieces))];
    return s;
  }
  std::string Plain(size_t least, size_t most) {
    std::string s;
    size_t n = least + R.Below(most - least + 1);
    for (size_t i = 0; i < n; ++i) {
      std::string piece = kPlain[R.Below(std::size(kPlain))];
      // ANSI text beyond ASCII comes from the sections' flavours alone.
      if (Encoding == TEncoding::Ansi && !std::all_of(piece.begin(), piece.end(), [](char c) { return c > 0; }))
        piece = "q";
      s += piece;
    }
    return s;
  }
  // A name not yet used (folded) in `taken`.
  template <class Taken>
  std::string Fresh(const Taken& taken) {
    for (;;) {
      std::string s = Plain(1, 3);
      if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return Fold(t) == Fold(s); }))
        return s;
    }
  }

  // The file made by hand, with the model of what it holds.
  void MakeFile() {
    Encoding = static_cast<TEncoding>(R.Below(7));
    const std::string br = R.Chance(50) ? "\r\n" : "\n";
    std::string text;
    std::string preamble;
    if (R.Chance(50)) preamble += "; made by hand" + br;
    if (R.Chance(30)) preamble += br;
    text += preamble;
    Model.Preamble = Encode(preamble, Encoding);
    std::vector<std::string> sectionNames;
    const size_t sections = R.Below(5);
    // In an ANSI file a section is plain, UTF-8-looking or not UTF-8; one
    // that looks like UTF-8 needs one that does not beside it, or the file
    // is UTF-8 to any reader.
    std::vector<size_t> flavours(sections, 0);
    if (Encoding == TEncoding::Ansi) {
      for (size_t& f : flavours) f = R.Below(3);
      if (std::count(flavours.begin(), flavours.end(), 1) > 0 && std::count(flavours.begin(), flavours.end(), 2) == 0)
        *std::find(flavours.begin(), flavours.end(), 1) = 2;
    }
    std::string note = "start " + std::string(kEncodingNames[static_cast<int>(Encoding)]) +
                       (br == "\n" ? ", LF" : ", CR LF");
    for (size_t i = 0; i < sections; ++i) {
      TModelSection s;
      s.Name = Fresh(sectionNames);
      sectionNames.push_back(s.Name);
      std::string lines = (R.Chance(20) ? "  [" : "[") + s.Name + (R.Chance(20) ? "] " : "]") + br;
      const size_t flavour = flavours[i];
      std::vector<std::string> idents;
      const size_t values = flavour == 2 ? 1 + R.Below(4) : R.Below(5);
      for (size_t k = 0; k < values; ++k) {
        if (R.Chance(15)) lines += "; note " + Plain(0, 2) + br;
        if (R.Chance(10)) lines += br;
        if (R.Chance(10)) lines += "bare " + Plain(0, 1) + br;
        std::string ident = Fresh(idents);
        idents.push_back(ident);
        std::string value = Plain(0, 3);
        if (Encoding == TEncoding::Ansi) value = "plain";
        if (flavour == 1) value += AnsiToUtf8(kUtf8Looking[R.Below(std::size(kUtf8Looking))]);
        if (flavour == 2) value += AnsiToUtf8(kNotUtf8[R.Below(std::size(kNotUtf8))]);
        if (R.Chance(15)) value = " " + value + "\t";
        std::string written = LooseAtAnEnd(value) || R.Chance(10) ? "\"" + value + "\"" : value;
        lines += (R.Chance(20) ? "  " + ident + " = " : ident + "=") + written + (R.Chance(10) ? "  " : "") + br;
        s.Values.push_back({ident, value});
      }
      if (R.Chance(50)) lines += br;
      // The last line of the file may end without a break.
      if (i + 1 == sections && R.Chance(30)) lines.resize(lines.size() - br.size());
      s.Pristine = Encode(lines, Encoding);
      text += lines;
      Model.Sections.push_back(std::move(s));
    }
    // Plain ASCII in an ANSI file is UTF-8 as well, and read as such.
    if (Encoding == TEncoding::Ansi && IsValidUtf8(Encode(text, Encoding))) Encoding = TEncoding::Utf8;
    WriteRaw(Bom(Encoding) + Encode(text, Encoding));
    R.Note(note + ": " + Quote(text));
    Ini = std::make_unique<TMemIniFile>(Name);
    Saved = Model;
    CheckMemory("as read");
  }

  void WriteRaw(const std::string& bytes) {
    TFileStream f(Name, fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  std::string ReadRaw() {
    TMemoryStream m;
    m.LoadFromFile(Name);
    return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  }

  // An existing name half of the time, in another case now and then.
  std::string SomeSection() {
    if (!Model.Sections.empty() && R.Chance(50)) {
      std::string name = Model.Sections[R.Below(Model.Sections.size())].Name;
      return R.Chance(20) ? AnsiLowerCase(name) : name;
    }
    return Random(3);
  }
  std::string SomeIdent(const std::string& section) {
    TModelSection* s = Model.Find(section);
    if (s && !s->Values.empty() && R.Chance(50)) {
      std::string ident = s->Values[R.Below(s->Values.size())].first;
      return R.Chance(20) ? AnsiUpperCase(ident) : ident;
    }
    return Random(3);
  }

  // The contract's refusals, reckoned apart from the class.
  std::string WhyRefused(const std::string& section, const std::string& ident, const std::string& value) {
    if (!IsValidUtf8(section) || !IsValidUtf8(ident) || !IsValidUtf8(value)) return "not UTF-8";
    for (const std::string* s : {&section, &ident, &value})
      if (s->find_first_of("\r\n") != std::string::npos) return "a line break";
    if (LooseAtAnEnd(section) || LooseAtAnEnd(ident)) return "a loose end";
    if (ident.find('=') != std::string::npos) return "\"=\" in the ident";
    if (!ident.empty() && ident.front() == ';') return "a comment";
    if (Encoding == TEncoding::Ansi && (!AnsiHolds(section) || !AnsiHolds(ident) || !AnsiHolds(value)))
      return "not in the code page";
    return "";
  }

  void Write() {
    std::string section = SomeSection(), ident = SomeIdent(section), value = Random(5);
    if (R.Chance(10)) value = "\"" + value + "\"";
    if (R.Chance(5)) value = std::string(1, '\0') + value;
    // Now and then a write that the contract takes, to grow the file.
    if (R.Chance(30)) {
      ident = Plain(1, 2);
      value = Plain(0, 3);
    }
    R.Step("write [" + Quote(section) + "] " + Quote(ident) + " = " + Quote(value));
    const std::string why = WhyRefused(section, ident, value);
    bool refused = false;
    try {
      Ini->WriteString(section, ident, value);
    } catch (const EIniFileException& e) {
      refused = true;
      R.Note("refused: " + e.Message());
    }
    if (refused) {
      R.Check(!why.empty(), "a write the contract takes was refused");
      return;
    }
    R.Check(why.empty(), "a write with " + why + " was taken");
    TModelSection* s = Model.Find(section);
    if (!s) {
      Model.Sections.push_back({section, {}, ""});
      s = &Model.Sections.back();
    }
    s->Pristine.clear();
    if (auto* v = TModel::FindValue(*s, ident))
      v->second = value;
    else
      s->Values.push_back({ident, value});
  }

  void DeleteKey() {
    std::string section = SomeSection(), ident = SomeIdent(section);
    if (!IsValidUtf8(section) || !IsValidUtf8(ident)) return Write();
    R.Step("delete key [" + Quote(section) + "] " + Quote(ident));
    Ini->DeleteKey(section, ident);
    if (TModelSection* s = Model.Find(section)) {
      auto it = std::find_if(s->Values.begin(), s->Values.end(),
                             [&](const auto& v) { return Fold(v.first) == Fold(ident); });
      if (it != s->Values.end()) {
        s->Values.erase(it);
        s->Pristine.clear();
      }
    }
  }

  void Erase() {
    std::string section = SomeSection();
    if (!IsValidUtf8(section)) return Write();
    R.Step("erase [" + Quote(section) + "]");
    Ini->EraseSection(section);
    auto it = std::find_if(Model.Sections.begin(), Model.Sections.end(),
                           [&](const TModelSection& s) { return Fold(s.Name) == Fold(section); });
    if (it != Model.Sections.end()) Model.Sections.erase(it);
  }

  void SaveAndReload() {
    R.Step("save and reload");
    Ini->UpdateFile();
    Ini.reset();
    const std::string bytes = ReadRaw();
    // The encoding kept, and the lines before the first section.
    const std::string bom = Bom(Encoding);
    R.Check(bytes.compare(0, bom.size(), bom) == 0, "the byte-order mark is kept");
    std::string body = bytes.substr(std::min(bom.size(), bytes.size()));
    if (Encoding == TEncoding::Ansi && body.compare(0, 3, "; \xAB") == 0 && Model.Preamble.compare(0, 3, "; \xAB") != 0) {
      // A comment the class added to keep the file in its code page.
      size_t end = body.find('\n');
      R.Check(end != std::string::npos, "the added comment ends its line");
      body.erase(0, end + 1);
    }
    R.Check(body.compare(0, Model.Preamble.size(), Model.Preamble) == 0, "the lines before the first section are kept");
    for (const TModelSection& s : Model.Sections)
      if (!s.Pristine.empty())
        R.Check(body.find(s.Pristine) != std::string::npos,
                "section [" + Quote(s.Name) + "], untouched, keeps its bytes " + Quote(s.Pristine) + " in " +
                    Quote(body));
    Ini = std::make_unique<TMemIniFile>(Name);
    Saved = Model;
    CheckMemory("read back");
  }

  void Reload() {
    R.Step("reload without saving");
    Ini = std::make_unique<TMemIniFile>(Name);
    Model = Saved;
  }

  void CheckMemory(const std::string& when) {
    TStringList list;
    Ini->ReadSections(&list);
    std::string expected, actual;
    for (const TModelSection& s : Model.Sections) expected += "[" + Quote(s.Name) + "]";
    for (int i = 0; i < list.Count(); ++i) actual += "[" + Quote(list.Strings(i)) + "]";
    R.CheckEqual("the sections " + when, expected, actual);
    for (const TModelSection& s : Model.Sections) {
      Ini->ReadSection(s.Name, &list);
      expected.clear();
      actual.clear();
      for (const auto& v : s.Values) expected += Quote(v.first) + "=" + Quote(v.second) + " ";
      for (int i = 0; i < list.Count(); ++i)
        actual += Quote(list.Strings(i)) + "=" + Quote(Ini->ReadString(s.Name, list.Strings(i), "<none>")) + " ";
      R.CheckEqual("section [" + Quote(s.Name) + "] " + when, expected, actual);
    }
  }

  TModelRun& R;
  TTempFolder Dir;
  std::string Name;
  TEncoding Encoding = TEncoding::Utf8;
  std::unique_ptr<TMemIniFile> Ini;
  TModel Model, Saved;
};

void RandomRun(TModelRun& run) {
  TIniFuzz fuzz(run);
  for (size_t i = 0; i < run.Steps(); ++i) fuzz.Step();
}

// Faults found from outside, each once as found.

std::string ReadFileBytes(const std::string& name) {
  TMemoryStream m;
  m.LoadFromFile(name);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

void WriteFileBytes(const std::string& name, const std::string& bytes) {
  TFileStream f(name, fmCreate);
  f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool Refuses(TMemIniFile& ini, const std::string& section, const std::string& ident, const std::string& value) {
  try {
    ini.WriteString(section, ident, value);
  } catch (const EIniFileException&) {
    return true;
  }
  return false;
}

// A control character at a value's end, an ident " ;c", an ident "[a" with
// the value "b]", blanks at the ends of names.
void NamesAndValuesTheReaderWouldChange(TModelRun& run) {
  TTempFolder dir;
  const std::string name = dir / "x.ini";
  run.Step("write a value ending in \\x01 and one \"b]\" under \"[a\", save, reload");
  {
    TMemIniFile ini(name);
    ini.WriteString("S", "k", "v\x01");
    ini.WriteString("S", "[a", "b]");
    run.Check(Refuses(ini, "S", " ;c", "v"), "the ident \" ;c\" is refused");
    run.Check(Refuses(ini, "S", "k ", "v"), "the ident \"k \" is refused");
    run.Check(Refuses(ini, " S", "k", "v"), "the section \" S\" is refused");
    ini.UpdateFile();
  }
  TMemIniFile back(name);
  run.CheckEqual("the value with \\x01", Quote("v\x01"), Quote(back.ReadString("S", "k", "")));
  run.CheckEqual("the value under \"[a\"", "b]", back.ReadString("S", "[a", ""));
  TStringList sections;
  back.ReadSections(&sections);
  run.CheckEqual("the sections", 1, sections.Count());
}

// A UTF-16 big-endian file read as empty, a new section saved behind it in
// another encoding.
void BigEndianFile(TModelRun& run) {
  TTempFolder dir;
  const std::string name = dir / "x.ini";
  const std::string file = Bom(TEncoding::Utf16BE) + Encode("[S]\r\nk=ї\r\n", TEncoding::Utf16BE);
  WriteFileBytes(name, file);
  run.Step("read a UTF-16 big-endian file, add a section, save");
  {
    TMemIniFile ini(name);
    run.CheckEqual("the value", "ї", ini.ReadString("S", "k", ""));
    ini.WriteString("T", "n", "1");
    ini.UpdateFile();
  }
  run.CheckEqual("the file", Quote(file + Encode("[T]\r\nn=1\r\n\r\n", TEncoding::Utf16BE)),
                 Quote(ReadFileBytes(name)));
}

// An ANSI file whose only byte that is not UTF-8 goes with an erased
// section; a UTF-8 file given text that is not UTF-8.
void FilesKeepTheirEncoding(TModelRun& run) {
  TTempFolder dir;
  const std::string name = dir / "x.ini";
  WriteFileBytes(name, "[A]\r\nk=\xC3\xA9\r\n[B]\r\nk=\xE9\r\n");
  const std::string twoCharacters = AnsiToUtf8("\xC3\xA9");
  run.Step("erase the section with the byte \\xE9 from an ANSI file, save, reload");
  {
    TMemIniFile ini(name);
    ini.EraseSection("B");
    ini.UpdateFile();
  }
  run.CheckEqual("the other section's value", twoCharacters, TMemIniFile(name).ReadString("A", "k", ""));
  run.Step("write the byte \\xE9 into a UTF-8 file, save, reload");
  WriteFileBytes(name, "[S]\r\nk=ї\r\n");
  {
    TMemIniFile ini(name);
    run.Check(Refuses(ini, "S", "n", "caf\xE9"), "text that is not UTF-8 is refused");
    ini.WriteString("S", "n", "1");
    ini.UpdateFile();
  }
  run.CheckEqual("the value", "ї", TMemIniFile(name).ReadString("S", "k", ""));
}

} // namespace

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "inifile";
  target.Steps = 40;
  target.Run = RandomRun;
  target.Scenarios = {{"names and values the reader would change", NamesAndValuesTheReaderWouldChange},
                      {"a UTF-16 big-endian file", BigEndianFile},
                      {"files keep their encoding", FilesKeepTheirEncoding}};
  return ModelFuzzMain(argc, argv, target);
}
