// Macros and their expansion.
#include "dataaccess/components/macros.h"

#include <memory>
#include <unordered_map>

#include "dataaccess/components/damessages.h"
#include "dataaccess/store/parser.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Finds "&name" references in an SQL text and puts the values of a macro collection in their
// place. Scan rebuilds the collection from a text and Expand writes the values into one; both walk
// the tokens of a parser of class FParserClass and look names up in a temporary index. Changes of
// value or activity pass through NotifyOwner to OnChange, where the owner can react.
// ReadLegacyData only fills macros that are already in the list.
char MacroChar = '&';

IMPLEMENT_PUBLISHED_CLASS(TMacro) {
  p.Property("Name", &TMacro::Name, &TMacro::SetName);
  p.Property("Value", &TMacro::Value, &TMacro::SetValue);
  p.Property("Active", &TMacro::Active, &TMacro::SetActive).Default(true);
}
IMPLEMENT_CLASS(TMacros)

namespace {

// A token that may name a macro: an identifier, a keyword or a table symbol.
bool IsMacroName(int code) { return code == tcIdentifier || code > 0; }

// The scanner receives a bare character pointer, so the caller keeps the string alive and
// unchanged until scanning ends.
std::unique_ptr<TParser> NewParser(TClass parserClass, const std::string& text) {
  return std::unique_ptr<TParser>(TParser::CreateParser(parserClass, text.c_str()));
}

} // namespace

// --- TMacro ---------------------------------------------------------------------------

TMacro::TMacro(TCollection* collection) : TCollectionItem(collection) {}

TMacro::~TMacro() = default;

// Setting the value already held stops at the first line, so it causes no notification. A macro
// outside a TMacros collection just stores the value.
void TMacro::SetValue(const std::string& value) {
  if (value == FValue) return;
  FValue = value;
  if (auto* macros = dynamic_cast<TMacros*>(Collection())) macros->NotifyOwner();
}

void TMacro::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (auto* macros = dynamic_cast<TMacros*>(Collection())) macros->NotifyOwner();
}

std::string TMacro::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

// The name is written straight to the field, while value and activity go through their setters, so
// the target's collection hears of a real change.
void TMacro::AssignTo(TPersistent* dest) {
  if (auto* macro = dynamic_cast<TMacro*>(dest)) {
    macro->FName = FName;
    macro->SetValue(FValue);
    macro->SetActive(FActive);
    return;
  }
  TCollectionItem::AssignTo(dest);
}

// --- TMacros --------------------------------------------------------------------------

TMacros::TMacros(TComponent* owner)
    : TCollection(&TMacro::StaticClass()), FOwner(owner), FParserClass(&TParser::StaticClass()) {}

// OnChange is dropped first so that clearing the items cannot call back into an owner that is
// itself being destroyed.
TMacros::~TMacros() {
  OnChange = nullptr;
  Clear();
}

TPersistent* TMacros::GetOwner() { return FOwner; }

namespace {

// The macros of a collection by upper-cased name (the first of a name), so
// that texts with thousands of macro references are scanned and expanded
// in linear time.
class TMacroIndex {
public:
  explicit TMacroIndex(const TMacros& macros) {
    for (int i = 0; i < macros.Count(); ++i) FByName.emplace(AnsiUpperCase(macros.Items(i)->Name()), macros.Items(i));
  }
  TMacro* Find(const std::string& name) const {
    auto it = FByName.find(AnsiUpperCase(name));
    return it == FByName.end() ? nullptr : it->second;
  }
  // The key is taken from the name at this moment and later renames are not followed, so Scan
  // names a macro before adding it here.
  void Add(TMacro* macro) { FByName.emplace(AnsiUpperCase(macro->Name()), macro); }

private:
  std::unordered_map<std::string, TMacro*> FByName;
};

} // namespace

TMacro* TMacros::FindMacro(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

TMacro* TMacros::MacroByName(std::string_view name) const {
  TMacro* macro = FindMacro(name);
  if (!macro) DatabaseErrorFmt(damsg::SMacroNotFound, {std::string(name)}, FOwner);
  return macro;
}

// Names are compared with their case, unlike in FindMacro: "Tab" and "tab" make two lists differ.
bool TMacros::IsEqual(const TMacros* other) const {
  if (!other || other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TMacro* a = Items(i);
    const TMacro* b = other->Items(i);
    if (a->Name() != b->Name() || a->Value() != b->Value() || a->Active() != b->Active()) return false;
  }
  return true;
}

// The new list is built in a separate collection without an owner, so nobody is notified while it
// is incomplete, and an exception leaves the present macros as they were. For "select &col from
// &tab where &COL > 0" the result is two macros, col and tab, in order of first appearance.
void TMacros::Scan(const std::string& sql) {
  if (sql.find(MacroChar) == std::string::npos) {
    Clear();
    return;
  }
  TMacros found(nullptr);
  found.BeginUpdate();
  try {
    std::unique_ptr<TParser> parser = NewParser(FParserClass, sql);
    parser->OmitBlank = false;
    parser->UppercaseKeywords = false;
    const std::string marker(1, MacroChar);
    // Points at the items of the present list, so it may be used only until Assign replaces them
    // below.
    const TMacroIndex known(*this);
    TMacroIndex added(found);
    std::string token;
    for (int code = parser->GetNext(token); code != tcEnd; code = parser->GetNext(token)) {
      if (token != marker) continue;
      code = parser->GetNext(token);
      if (code == tcEnd) break;
      if (!IsMacroName(code) || added.Find(token)) continue;
      auto* macro = static_cast<TMacro*>(found.Add());
      // A macro that was already known brings its value and activity along; a new one starts
      // active with an empty value and so expands to nothing until it is set.
      if (TMacro* old = known.Find(token))
        macro->Assign(old);
      else
        macro->SetName(token);
      added.Add(macro);
    }
  } catch (...) {
    found.EndUpdate();
    throw;
  }
  found.EndUpdate();
  Assign(&found);
}

// Rebuilds the text token by token. With an active tab = "emp", "select * from &tab" becomes
// "select * from emp"; with tab inactive the reference vanishes. Inserted values are not scanned
// again, so a reference inside a value is not expanded.
void TMacros::Expand(std::string& sql) const {
  std::unique_ptr<TParser> parser = NewParser(FParserClass, sql);
  // Blanks, letter case and quotes must all come through the parser unchanged, because the result
  // is put together from its tokens alone.
  parser->OmitBlank = false;
  parser->UppercaseKeywords = false;
  parser->KeepQuotes = true;
  const std::string marker(1, MacroChar);
  const TMacroIndex known(*this);
  std::string result;
  std::string token;
  for (int code = parser->GetNext(token); code != tcEnd; code = parser->GetNext(token)) {
    if (token != marker) {
      result += token;
      continue;
    }
    code = parser->GetNext(token);
    if (code == tcEnd) break;
    TMacro* macro = IsMacroName(code) ? known.Find(token) : nullptr;
    if (!macro)
      result += token;
    else if (macro->Active())
      result += macro->Value();
  }
  sql = std::move(result);
}

void TMacros::AssignTo(TPersistent* dest) {
  if (auto* macros = dynamic_cast<TMacros*>(dest)) {
    macros->Assign(this);
    return;
  }
  TCollection::AssignTo(dest);
}

void TMacros::Update(TCollectionItem* item) {
  TCollection::Update(item);
  NotifyOwner();
}

// Inside an update bracket this does nothing, and a list without owner stays silent even when a
// handler is set.
void TMacros::NotifyOwner() {
  if (UpdateCount() == 0 && FOwner && OnChange) OnChange();
}

void TMacros::DefineProperties(TFiler& filer) {
  TCollection::DefineProperties(filer);
  // With no writer and the has-data flag false, the property is read from old forms but not
  // written again.
  filer.DefineBinaryProperty("Data", [this](TStream& stream) { ReadLegacyData(stream); }, nullptr, false);
}

// The binary form older forms kept: a format byte (100 adds a byte to skip
// and an activity byte per entry), then one entry per macro already in the
// collection: a 1-byte name length, the name, a 16-bit value length, the
// value. Values are read whole, whatever their length.
void TMacros::ReadLegacyData(TStream& stream) {
  uint8_t format = 0;
  stream.ReadBuffer(&format, 1);
  if (format == 100) {
    uint8_t skipped = 0;
    stream.ReadBuffer(&skipped, 1);
  }
  const int count = Count();
  const TMacroIndex known(*this);
  // The stream holds no entry count, so the macros must be loaded before this data. Each value
  // goes to the macro its entry names, whatever the position.
  for (int i = 0; i < count; ++i) {
    uint8_t nameLength = 0;
    stream.ReadBuffer(&nameLength, 1);
    std::string name(nameLength, '\0');
    if (nameLength) stream.ReadBuffer(name.data(), nameLength);
    TMacro* macro = known.Find(name);
    if (!macro) macro = MacroByName(name);  // raises, naming it
    uint8_t lengthBytes[2] = {0, 0};
    stream.ReadBuffer(lengthBytes, 2);
    // Low byte first: the bytes 44 and 1 give 44 + 256 = 300. The longest value is 65535 bytes.
    const size_t valueLength = lengthBytes[0] | (lengthBytes[1] << 8);
    std::string value(valueLength, '\0');
    if (valueLength) stream.ReadBuffer(value.data(), static_cast<int64_t>(valueLength));
    macro->SetValue(value);
    if (format == 100) {
      uint8_t active = 1;
      stream.ReadBuffer(&active, 1);
      macro->SetActive(active != 0);
    }
  }
}

}  // namespace tarnel::dataaccess
