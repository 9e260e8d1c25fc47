// Storing and restoring the user's bar layout in the registry or an ini
// file. Restoring reads everything into records first and checks it, so a
// faulty stored layout never leaves a bar half-restored.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/classes/inifiles.h"
#include "platform/classes/registry.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Writes a bar manager's options, its bars and the links of bars and sub-items through an abstract
// store, and brings them back. A store addresses named places and has one current place, so Open
// must come before Has and the read and write calls. Storing walks the manager and writes as it
// goes. Restoring reads options, bars and sub-items into records, then applies them under the
// manager's update lock. Damage in the options or the bar count stops the restore before anything
// changes; damage in one bar or sub-item is collected and raised after the rest has been applied.
IMPLEMENT_CLASS(EdxBarLayoutError)

namespace {

// Stored counts above these are taken as damage, not as layouts.
constexpr int kMaxStoredBars = 1000;
// The limit holds for one bar or one sub-item, not for the whole layout. It bounds the loop in
// ReadLinks, which tries to open a place for every number below the stored count.
constexpr int kMaxStoredLinks = 10000;
// A stored user glyph is a bitmap stream; larger values are refused.
constexpr int64_t kMaxStoredGlyphBytes = 4 * 1024 * 1024;

// One place of a stored layout: a registry key or an ini section.
class TLayoutStore {
public:
  virtual ~TLayoutStore() = default;
  // The four naming methods only build strings; nothing is opened or checked until the result goes
  // to Open. Link takes its parent's place, so the same code serves links of bars and links of
  // sub-items.
  virtual std::string Main() const = 0;
  virtual std::string Bar(int n) const = 0;
  virtual std::string SubItem(const std::string& name) const = 0;
  virtual std::string Link(const std::string& parent, int k) const = 0;
  // Makes `place` the current one; false when it does not exist.
  virtual bool Open(const std::string& place, bool create) = 0;
  virtual void Close() {}
  // Has and the reads and writes below work on the place opened last. Readers ask Has first,
  // because a missing value is not reported apart from a faulty one by the read methods.
  virtual bool Has(const std::string& name) = 0;
  // Wrong types raise EConvertError naming the value.
  virtual int ReadInt(const std::string& name) = 0;
  virtual std::string ReadString(const std::string& name) = 0;
  // The glyph's bytes; false when the format keeps no glyphs.
  virtual bool ReadBinary(const std::string& name, std::vector<uint8_t>& data) = 0;
  virtual void WriteInt(const std::string& name, int value) = 0;
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  // Kept apart from WriteInt because the two formats differ: the registry holds the mask as one
  // binary byte, the ini file as a decimal number. ReadLinks has the matching two branches.
  virtual void WriteUserDefine(const std::string& name, uint8_t mask) = 0;
  virtual bool WriteBinary(const std::string& name, const std::vector<uint8_t>& data) = 0;
  // Missing bar values take the bar's current ones (ini) or make the bar's
  // record incomplete (registry).
  virtual bool DefaultsMissing() const = 0;
  virtual std::string Where() const = 0;

  // Accepts exactly 0 and 1, so a stored 2 or -1 is reported as damage instead of passing as true.
  bool ReadBool(const std::string& name) {
    int v = ReadInt(name);
    if (v != 0 && v != 1) throw EConvertError("\"" + name + "\" is " + std::to_string(v) + ", not a Boolean");
    return v != 0;
  }
};

// Each place is a full key path below the main key, for example FKey\Bar0\ItemLink2. One TRegistry
// object serves them all, so one key at most is open at a time.
class TRegistryLayoutStore : public TLayoutStore {
public:
  explicit TRegistryLayoutStore(std::string key) : FKey(std::move(key)) {}
  std::string Main() const override { return FKey; }
  std::string Bar(int n) const override { return FKey + "\\Bar" + std::to_string(n); }
  std::string SubItem(const std::string& name) const override { return FKey + "\\SubItem_" + name; }
  std::string Link(const std::string& parent, int k) const override {
    return parent + "\\ItemLink" + std::to_string(k);
  }
  // FPlace is set before the attempt so that Where names the key concerned. Closing first also
  // covers a reader that raised halfway and left its key open: the next Open starts clean.
  bool Open(const std::string& place, bool create) override {
    FPlace = place;
    FReg.CloseKey();
    return FReg.OpenKey(place, create);
  }
  void Close() override { FReg.CloseKey(); }
  bool Has(const std::string& name) override { return FReg.ValueExists(name); }
  // Whatever the registry class raises becomes an EConvertError that names the value; the callers
  // then put the key in front of it through Where.
  int ReadInt(const std::string& name) override {
    try {
      return FReg.ReadInteger(name);
    } catch (const Exception&) {
      throw EConvertError("\"" + name + "\" is not an integer value");
    }
  }
  std::string ReadString(const std::string& name) override {
    try {
      return FReg.ReadString(name);
    } catch (const Exception&) {
      throw EConvertError("\"" + name + "\" is not a string value");
    }
  }
  bool ReadBinary(const std::string& name, std::vector<uint8_t>& data) override {
    // Size and type are checked before the buffer is allocated, so a huge value costs no memory. A
    // size of 0 is accepted and gives an empty vector without a read.
    int64_t size = FReg.GetDataSize(name);
    if (size < 0 || size > kMaxStoredGlyphBytes || FReg.GetDataType(name) != rdBinary)
      throw EConvertError("\"" + name + "\" is not a binary value of at most 4 MB");
    data.resize(static_cast<size_t>(size));
    if (size > 0) FReg.ReadBinaryData(name, data.data(), size);
    return true;
  }
  void WriteInt(const std::string& name, int value) override { FReg.WriteInteger(name, value); }
  void WriteString(const std::string& name, const std::string& value) override { FReg.WriteString(name, value); }
  // Exactly one byte is written; ReadLinks refuses a binary value of any other length.
  void WriteUserDefine(const std::string& name, uint8_t mask) override { FReg.WriteBinaryData(name, &mask, 1); }
  bool WriteBinary(const std::string& name, const std::vector<uint8_t>& data) override {
    FReg.WriteBinaryData(name, data.data(), static_cast<int64_t>(data.size()));
    return true;
  }
  // With false, ReadBar raises for a bar key that lacks one of its numeric or Boolean values.
  // Caption and the two dock site names may be absent all the same.
  bool DefaultsMissing() const override { return false; }
  std::string Where() const override { return "registry key " + FPlace; }

  // The layout's own keys under the main key: "Bar<n>" and "SubItem_<name>";
  // other keys an application keeps there stay.
  void DeleteOwnKeys() {
    // A main key that does not exist has nothing to delete. The names are copied into a list and
    // the key is closed before the deletions, which use full paths.
    if (!FReg.OpenKey(FKey, false)) return;
    TStringList names;
    FReg.GetKeyNames(&names);
    FReg.CloseKey();
    for (int i = 0; i < names.Count(); ++i) {
      const std::string& name = names.Strings(i);
      bool own = name.rfind("SubItem_", 0) == 0;
      // "Bar" must be followed by digits only: "Bar12" is the layout's own, while "Bar" alone,
      // "Bar1x" and "Barcode" are kept.
      if (!own && name.size() > 3 && name.compare(0, 3, "Bar") == 0) {
        own = true;
        for (size_t c = 3; c < name.size(); ++c) own = own && name[c] >= '0' && name[c] <= '9';
      }
      if (own) FReg.DeleteKey(FKey + "\\" + name);
    }
  }

private:
  TRegistry FReg;
  std::string FKey, FPlace;
};

// Ini sections cannot nest, so the hierarchy is spelled out in the section names, for example
// "MainForm.BarManager1.Bar0.ItemLink2". The prefix lets several managers share one file. Writes
// change the copy in memory; the file itself changes in UpdateFile.
class TIniLayoutStore : public TLayoutStore {
public:
  TIniLayoutStore(const std::string& fileName, std::string prefix)
      : FIni(fileName), FPrefix(std::move(prefix)), FFileName(fileName) {}
  std::string Main() const override { return FPrefix + "Main"; }
  std::string Bar(int n) const override { return FPrefix + "Bar" + std::to_string(n); }
  std::string SubItem(const std::string& name) const override { return FPrefix + "SubItem_" + name; }
  std::string Link(const std::string& parent, int k) const override {
    return parent + ".ItemLink" + std::to_string(k);
  }
  // For writing this succeeds without creating anything: a section comes into being with its first
  // value. For reading, the section must already exist.
  bool Open(const std::string& place, bool create) override {
    FPlace = place;
    return create || FIni.SectionExists(place);
  }
  bool Has(const std::string& name) override { return FIni.ValueExists(FPlace, name); }
  // A missing value reads as empty text and so fails the conversion like any other non-number.
  // Blanks around the number are tolerated.
  int ReadInt(const std::string& name) override {
    std::string text = FIni.ReadString(FPlace, name, "");
    int value = 0;
    if (!TryStrToInt(Trim(text), value))
      throw EConvertError("\"" + name + "\" is \"" + text + "\", not an integer");
    return value;
  }
  std::string ReadString(const std::string& name) override { return FIni.ReadString(FPlace, name, ""); }
  // Binary values are hexadecimal text, two digits a byte.
  bool ReadBinary(const std::string& name, std::vector<uint8_t>& data) override {
    // An odd length or too many digits is refused before memory is reserved. Two digits make one
    // byte, high half first: "4D" gives 4 * 16 + 13 = 77. Lower-case digits are taken too,
    // although WriteBinary writes capitals.
    std::string text = Trim(FIni.ReadString(FPlace, name, ""));
    auto digit = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    if (text.size() % 2 != 0 || static_cast<int64_t>(text.size() / 2) > kMaxStoredGlyphBytes)
      throw EConvertError("\"" + name + "\" is not hexadecimal data of at most 4 MB");
    data.clear();
    data.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
      int high = digit(text[i]), low = digit(text[i + 1]);
      if (high < 0 || low < 0) throw EConvertError("\"" + name + "\" is not hexadecimal data of at most 4 MB");
      data.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
  }
  void WriteInt(const std::string& name, int value) override { FIni.WriteInteger(FPlace, name, value); }
  void WriteString(const std::string& name, const std::string& value) override {
    FIni.WriteString(FPlace, name, value);
  }
  void WriteUserDefine(const std::string& name, uint8_t mask) override { WriteInt(name, mask); }
  bool WriteBinary(const std::string& name, const std::vector<uint8_t>& data) override {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(data.size() * 2);
    for (uint8_t b : data) {
      text += digits[b >> 4];
      text += digits[b & 15];
    }
    FIni.WriteString(FPlace, name, text);
    return true;
  }
  // With true, a bar section may leave values out: ReadBar then keeps those of the existing bar,
  // or plain defaults when there is no such bar.
  bool DefaultsMissing() const override { return true; }
  std::string Where() const override { return "section [" + FPlace + "] of " + FFileName; }

  // Sections of this form's manager only; others stay.
  void EraseOwnSections() {
    // The section names are collected first, so erasing does not disturb the walk. The prefix ends
    // in a dot, which keeps a manager "Bars1" from erasing the sections of "Bars10".
    TStringList sections;
    FIni.ReadSections(&sections);
    for (int i = 0; i < sections.Count(); ++i)
      if (sections.Strings(i).compare(0, FPrefix.size(), FPrefix) == 0) FIni.EraseSection(sections.Strings(i));
  }
  void UpdateFile() { FIni.UpdateFile(); }

private:
  TMemIniFile FIni;
  std::string FPrefix, FFileName, FPlace;
};

// --- What a stored layout holds ------------------------------------------------------------------

struct TLinkRecord {
  // Links are tied to items by component name; a record without a name is dropped in ReadLinks,
  // and a name the manager no longer knows is dropped in ApplyLinks.
  std::string ItemName;
  bool BeginGroup = false;
  // Bit mask of the customized properties: 1 caption, 2 glyph, 4 paint style, 8 width. A User...
  // field counts only when its bit is set; if the bit is set but the value was not stored, the
  // default here is used, except for the glyph, whose bit is then dropped.
  uint8_t UserDefine = 0;
  std::string UserCaption;
  bool HasGlyph = false;
  std::vector<uint8_t> UserGlyph;
  int UserPaintStyle = 0;
  int UserWidth = 100;
  // The optional fields tell "not stored" from a stored false or 0. When one is empty, ApplyLinks
  // does not call the setter, and the new link keeps what it was created with.
  std::optional<bool> Visible;
  std::optional<int> UseCount;
  // Position in the recent list; -1 means the link was stored as not being in that list.
  std::optional<int> RecentIndex;
};

struct TBarRecord {
  // Set by ReadBar as its last step. A record where it is still false makes RestoreLayout pass
  // over that bar number.
  bool Present = false;
  std::string Caption;
  // The dock site pointers are looked up while reading and not owned here; the records live only
  // for the duration of one RestoreLayout call.
  TdxBarDockControl* DockedDockControl = nullptr;
  TdxBarDockingStyle DockedDockingStyle = dsTop;
  int DockedLeft = 0, DockedTop = 0;
  bool OneOnRow = false;
  int Row = 0;
  int FloatLeft = 0, FloatTop = 0, FloatClientWidth = 0, FloatClientHeight = 0;
  TdxBarDockControl* DockControl = nullptr;
  TdxBarDockingStyle DockingStyle = dsNone;
  bool Visible = false;
  std::vector<TLinkRecord> Links;
};

bool IsNonStandardStyle(const TdxBarManager* m) { return m->GetEffectiveStyle() != bmsStandard; }

// Links that belong to no bar, such as a sub-item's, follow the manager's style alone; a bar can
// also turn recent items off for itself.
bool UsesRecentItems(const TdxBarManager* m, const TdxBarItemLinks* links) {
  return IsNonStandardStyle(m) && (!links->Bar() || links->Bar()->UseRecentItems());
}

// A sub-item's links: items that publish their own "ItemLinks".
TdxBarItemLinks* SubItemLinks(TdxBarItem* item) {
  // The property is found through the published type information, so any item class with such a
  // property takes part. The cast gives nullptr when the property holds some other kind of object.
  if (!IsPublishedProp(item, "ItemLinks")) return nullptr;
  return dynamic_cast<TdxBarItemLinks*>(GetObjectProp(item, "ItemLinks"));
}

// The bars a layout holds, in order: stored bar n is the n-th of them,
// both when storing and when restoring. A library-made bar (the quick
// customization window's) is in Bars only while its window is open:
// storing it would bring it back as a stray bar, and restoring must
// neither hide it nor count it.
std::vector<TdxBar*> StoredBars(TdxBarManager* m) {
  std::vector<TdxBar*> bars;
  for (int i = 0; i < m->Bars()->Count(); ++i)
    if (m->Bars()->Items(i)->IsStored()) bars.push_back(m->Bars()->Items(i));
  return bars;
}

// "Owner.Dock": the names of the dock site and of its named owners upward;
// empty for the form-edge sites and sites without a name.
std::string DockControlPath(TdxBarDockControl* dock) {
  // The walk follows owners, not parents, and ends at the first owner without a name. A site
  // "Dock1" owned by "Frame1", itself owned by "MainForm", gives "MainForm.Frame1.Dock1".
  if (!dock || dock->Name().empty()) return {};
  std::string path = dock->Name();
  for (TComponent* owner = dock->Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
    path = owner->Name() + "." + path;
  return path;
}

// The dock site a stored path names: one on the manager's own form first
// (its name may be shared by other open forms), else any named form's.
TdxBarDockControl* FindStoredDockControl(const TdxBarManager* m, const std::string& path) {
  // With the manager on "MainForm", the path "MainForm.Frame1.Dock1" is first looked up as
  // "Frame1.Dock1" through the manager. Only when that finds nothing is the full path tried. The
  // dot in the prefix keeps "MainForm2.Dock1" from matching.
  if (TCustomForm* form = m->OwnerForm(); form && !form->Name().empty()) {
    std::string own = form->Name() + ".";
    if (path.compare(0, own.size(), own) == 0)
      if (TdxBarDockControl* dock = m->FindDockControlByName(path.substr(own.size()))) return dock;
  }
  return m->FindDockControlByName(path);
}

// The range is checked before the cast, so no value outside the enumeration reaches the bar's
// setters.
TdxBarDockingStyle ToDockingStyle(int value, const std::string& name) {
  if (value < dsNone || value > dsBottom)
    throw EConvertError("\"" + name + "\" is " + std::to_string(value) + ", not a docking style");
  return static_cast<TdxBarDockingStyle>(value);
}

int ReadCount(TLayoutStore& store, const std::string& name, int limit) {
  int count = store.ReadInt(name);
  if (count < 0 || count > limit)
    throw EConvertError("\"" + name + "\" is " + std::to_string(count) + ", outside 0.." + std::to_string(limit));
  return count;
}

// --- Storing ------------------------------------------------------------------------------------

void StoreLinks(TdxBarManager* m, TLayoutStore& store, const std::string& place, TdxBarItemLinks* links) {
  // The count goes into the place itself and each link into a place of its own below it. For a bar
  // this is the bar's place opened again, so the count lies beside its caption and position.
  if (!store.Open(place, true)) return;
  // Recent positions looked up once, not searched for link by link.
  std::unordered_map<const TdxBarItemLink*, int> recentIndex;
  // The map's size at each insertion is the next free position, so the links get 0, 1, 2 and so on
  // in list order.
  for (const TdxBarItemLink* link : links->RecentList())
    recentIndex.emplace(link, static_cast<int>(recentIndex.size()));
  // The count includes links that are skipped below because their item is missing or unnamed. The
  // numbers may therefore have gaps: with three links and an unnamed item in the middle, ItemLink0
  // and ItemLink2 are written under a count of 3, and ReadLinks steps over the gap.
  store.WriteInt("ItemLinkCount", links->Count());
  store.Close();
  for (int k = 0; k < links->Count(); ++k) {
    TdxBarItemLink* link = links->Items(k);
    if (!link->Item() || link->Item()->Name().empty()) continue;
    if (!store.Open(store.Link(place, k), true)) continue;
    store.WriteString("ItemName", link->Item()->Name());
    store.WriteInt("BeginGroup", link->BeginGroup());
    // Each customized property sets the bit of its enumerator, so caption and width together give
    // 1 + 8 = 9. The tests for 1, 2, 4 and 8 here and in ReadLinks rely on the four enumerators
    // being numbered 0 to 3 in this order.
    uint8_t mask = 0;
    for (TdxBarUserDefine d : {udCaption, udGlyph, udPaintStyle, udWidth})
      if (link->UserDefine().Contains(d)) mask |= static_cast<uint8_t>(1u << d);
    store.WriteUserDefine("UserDefine", mask);
    if (mask & 1) store.WriteString("UserCaption", link->UserCaption());
    // The glyph bit can be set while there is no picture. The mask is stored with the bit, no
    // UserGlyph is written, and ApplyLinks later drops the bit.
    if ((mask & 2) && link->UserGlyph()) {
      TMemoryStream stream;
      link->UserGlyph()->SaveToStream(stream);
      const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
      store.WriteBinary("UserGlyph", std::vector<uint8_t>(bytes, bytes + stream.Size()));
    }
    if (mask & 4) store.WriteInt("UserPaintStyle", link->UserPaintStyle());
    if (mask & 8) store.WriteInt("UserWidth", link->UserWidth());
    // Visibility is kept for links on bars only; ReadLinks likewise ignores it for sub-items.
    if (links->Bar()) store.WriteInt("Visible", link->Visible());
    if (UsesRecentItems(m, links)) {
      store.WriteInt("UseCount", link->UseCount());
      auto it = recentIndex.find(link);
      store.WriteInt("RecentIndex", it == recentIndex.end() ? -1 : it->second);
    }
    store.Close();
  }
}

// Expects the caller to have removed the old layout from the store: several values are written
// only when they apply, so old ones would not be overwritten.
void StoreLayout(TdxBarManager* m, TLayoutStore& store) {
  if (!store.Open(store.Main(), true)) return;
  if (IsNonStandardStyle(m)) {
    store.WriteInt("MenusShowRecentItemsFirst", m->MenusShowRecentItemsFirst());
    store.WriteInt("ShowFullMenusAfterDelay", m->ShowFullMenusAfterDelay());
  }
  store.WriteInt("LargeIcons", m->LargeIcons());
  if (IsPublishedProp(m, "MenuAnimations"))
    store.WriteInt("MenuAnimations", static_cast<int>(GetOrdProp(m, "MenuAnimations")));
  store.WriteInt("ShowHint", m->ShowHint());
  store.WriteInt("ShowShortCutInHint", m->ShowShortCutInHint());
  std::vector<TdxBar*> bars = StoredBars(m);
  // Written even when it is 0, which differs from a missing count: on restoring, 0 hides all the
  // current stored bars, while a missing count leaves the bars alone.
  store.WriteInt("BarCount", static_cast<int>(bars.size()));
  store.Close();
  for (int n = 0; n < static_cast<int>(bars.size()); ++n) {
    TdxBar* bar = bars[static_cast<size_t>(n)];
    std::string place = store.Bar(n);
    if (!store.Open(place, true)) continue;
    store.WriteString("Caption", bar->Caption());
    // The path may be empty, for a site without a name; the docking style stored next then tells
    // where the bar belongs.
    if (bar->DockedDockControl()) store.WriteString("DockedDockControl", DockControlPath(bar->DockedDockControl()));
    store.WriteInt("DockedDockingStyle", bar->DockedDockingStyle());
    store.WriteInt("DockedLeft", bar->DockedLeft());
    store.WriteInt("DockedTop", bar->DockedTop());
    store.WriteInt("OneOnRow", bar->OneOnRow());
    store.WriteInt("Row", bar->Row());
    store.WriteInt("FloatLeft", bar->FloatLeft());
    store.WriteInt("FloatTop", bar->FloatTop());
    store.WriteInt("FloatClientWidth", bar->FloatClientWidth());
    store.WriteInt("FloatClientHeight", bar->FloatClientHeight());
    if (bar->DockControl()) store.WriteString("DockControl", DockControlPath(bar->DockControl()));
    store.WriteInt("DockingStyle", bar->DockingStyle());
    store.WriteInt("Visible", bar->Visible());
    store.Close();
    StoreLinks(m, store, place, bar->ItemLinks());
  }
  // Sub-item links are stored once per item under the item's name, however many bars show the
  // item.
  for (int i = 0; i < m->GetItemCount(); ++i) {
    TdxBarItem* item = m->GetItem(i);
    TdxBarItemLinks* links = SubItemLinks(item);
    if (links && !item->Name().empty()) StoreLinks(m, store, store.SubItem(item->Name()), links);
  }
}

// --- Reading ------------------------------------------------------------------------------------

// The links under `place`; nullopt when `place` holds no links (registry:
// no key; ini: no "ItemLinkCount"). Faulty values raise.
std::optional<std::vector<TLinkRecord>> ReadLinks(TLayoutStore& store, const std::string& place, bool barLinks,
                                                 bool recent) {
  // The caller must tell nullopt from an empty list: the first leaves a sub-item's links as they
  // are, the second clears them. A registry key without a count yields an empty list, an ini
  // section without one yields nullopt.
  if (!store.Open(place, false)) return std::nullopt;
  if (store.DefaultsMissing() && !store.Has("ItemLinkCount")) return std::nullopt;
  int count = 0;
  try {
    if (store.Has("ItemLinkCount")) count = ReadCount(store, "ItemLinkCount", kMaxStoredLinks);
  } catch (const Exception& e) {
    throw EConvertError(store.Where() + ": " + e.Message());
  }
  store.Close();
  std::vector<TLinkRecord> links;
  for (int k = 0; k < count; ++k) {
    // Gaps in the numbering are normal, since StoreLinks leaves out links without a named item.
    if (!store.Open(store.Link(place, k), false)) continue;
    TLinkRecord r;
    try {
      if (store.Has("ItemName")) r.ItemName = store.ReadString("ItemName");
      if (r.ItemName.empty()) {
        store.Close();
        continue;
      }
      if (store.Has("BeginGroup")) r.BeginGroup = store.ReadBool("BeginGroup");
      if (store.Has("UserDefine")) {
        std::vector<uint8_t> mask;
        int value = 0;
        if (!store.DefaultsMissing()) {
          store.ReadBinary("UserDefine", mask);
          if (mask.size() != 1) throw EConvertError("\"UserDefine\" is not one byte");
          value = mask[0];
        } else {
          value = store.ReadInt("UserDefine");
        }
        // Four properties make four bits, so 15 is the highest mask; 16 would name a property that
        // does not exist.
        if (value < 0 || value > 15) throw EConvertError("\"UserDefine\" is " + std::to_string(value) + ", not 0..15");
        r.UserDefine = static_cast<uint8_t>(value);
      }
      if ((r.UserDefine & 1) && store.Has("UserCaption")) r.UserCaption = store.ReadString("UserCaption");
      if ((r.UserDefine & 2) && store.Has("UserGlyph")) r.HasGlyph = store.ReadBinary("UserGlyph", r.UserGlyph);
      if ((r.UserDefine & 4) && store.Has("UserPaintStyle")) {
        r.UserPaintStyle = store.ReadInt("UserPaintStyle");
        if (r.UserPaintStyle < psStandard || r.UserPaintStyle > psCaptionGlyph)
          throw EConvertError("\"UserPaintStyle\" is " + std::to_string(r.UserPaintStyle) + ", not a paint style");
      }
      if ((r.UserDefine & 8) && store.Has("UserWidth")) r.UserWidth = store.ReadInt("UserWidth");
      if (barLinks && store.Has("Visible")) r.Visible = store.ReadBool("Visible");
      // Counts the program itself never writes: a count past the limit
      // would wrap round on the next use.
      if (recent && store.Has("UseCount")) {
        r.UseCount = store.ReadInt("UseCount");
        if (*r.UseCount < 0 || *r.UseCount > TdxBarItemLink::MaxUseCount)
          throw EConvertError("\"UseCount\" is " + std::to_string(*r.UseCount) + ", outside 0.." +
                              std::to_string(TdxBarItemLink::MaxUseCount));
      }
      if (recent && store.Has("RecentIndex")) {
        r.RecentIndex = store.ReadInt("RecentIndex");
        // The limit is the stored link count, not the number of records read: a count of 3 allows
        // -1 to 2 even when one of the three links is a gap.
        if (*r.RecentIndex < -1 || *r.RecentIndex >= count)
          throw EConvertError("\"RecentIndex\" is " + std::to_string(*r.RecentIndex) + ", outside -1.." +
                              std::to_string(count - 1));
      }
    } catch (const Exception& e) {
      throw EConvertError(store.Where() + ": " + e.Message());
    }
    store.Close();
    links.push_back(std::move(r));
  }
  return links;
}

// The record of bar n; Present stays false when the layout has no bar n.
TBarRecord ReadBar(TdxBarManager* m, TLayoutStore& store, int n, TdxBar* bar) {
  // `bar` is the present bar with the same number, or nullptr when the layout holds more bars than
  // the manager has now. Nothing is changed on it here; it only supplies values for missing
  // entries.
  TBarRecord r;
  std::string place = store.Bar(n);
  if (!store.Open(place, false)) return r;
  bool defaults = store.DefaultsMissing();
  // Values absent from an ini section keep the bar's current ones.
  auto intValue = [&](const std::string& name, int current) {
    if (!store.Has(name)) {
      if (!defaults) throw EConvertError("\"" + name + "\" is missing");
      return current;
    }
    return store.ReadInt(name);
  };
  auto boolValue = [&](const std::string& name, bool current) {
    if (!store.Has(name)) {
      if (!defaults) throw EConvertError("\"" + name + "\" is missing");
      return current;
    }
    return store.ReadBool(name);
  };
  try {
    // An ini section without a usable "Row" is not a bar of the layout.
    if (defaults && (!store.Has("Row") || store.ReadInt("Row") < -999)) return r;
    r.Caption = store.Has("Caption") ? store.ReadString("Caption") : bar ? bar->Caption() : std::string();
    r.DockedDockControl = FindStoredDockControl(m, store.Has("DockedDockControl") ? store.ReadString("DockedDockControl") : "");
    r.DockedDockingStyle =
        ToDockingStyle(intValue("DockedDockingStyle", bar ? bar->DockedDockingStyle() : dsTop), "DockedDockingStyle");
    r.DockedLeft = intValue("DockedLeft", bar ? bar->DockedLeft() : 0);
    r.DockedTop = intValue("DockedTop", bar ? bar->DockedTop() : 0);
    r.OneOnRow = boolValue("OneOnRow", bar && bar->OneOnRow());
    r.Row = intValue("Row", bar ? bar->Row() : 0);
    r.FloatLeft = intValue("FloatLeft", bar ? bar->FloatLeft() : 0);
    r.FloatTop = intValue("FloatTop", bar ? bar->FloatTop() : 0);
    r.FloatClientWidth = intValue("FloatClientWidth", bar ? bar->FloatClientWidth() : 0);
    r.FloatClientHeight = intValue("FloatClientHeight", bar ? bar->FloatClientHeight() : 0);
    r.DockControl = FindStoredDockControl(m, store.Has("DockControl") ? store.ReadString("DockControl") : "");
    r.DockingStyle = ToDockingStyle(intValue("DockingStyle", bar ? bar->DockingStyle() : dsNone), "DockingStyle");
    // Unlike the other values, a missing one does not keep the bar's current state: the bar comes
    // back hidden.
    r.Visible = boolValue("Visible", false);
  } catch (const Exception& e) {
    throw EConvertError(store.Where() + ": " + e.Message());
  }
  store.Close();
  // UsesRecentItems needs an existing links object, so its rule is repeated here; a bar that is
  // yet to be created counts as using recent items.
  bool recent = IsNonStandardStyle(m) && (!bar || bar->UseRecentItems());
  // For a bar, having no stored links means an empty list, so ApplyLinks will clear the links it
  // has.
  r.Links = ReadLinks(store, place, true, recent).value_or(std::vector<TLinkRecord>());
  r.Present = true;
  return r;
}

// --- Applying -----------------------------------------------------------------------------------

void ApplyLinks(TdxBarManager* m, TdxBarItemLinks* links, const std::vector<TLinkRecord>& records) {
  // Stored use counts without a stored position still count.
  std::vector<std::pair<TdxBarItemLink*, int>> useCounts;
  links->BeginUpdate();
  links->BeginRestore();
  // Runs on success and on failure alike, so both Begin calls are matched. The use counts are set
  // after EndRestore and still before EndUpdate, which lets a stored count have the last word over
  // the restoring of recent positions.
  auto finish = [&] {
    links->EndRestore();
    for (auto [link, count] : useCounts) link->SetUseCount(count);
    links->EndUpdate();
  };
  try {
    links->Clear();
    for (const TLinkRecord& r : records) {
      TdxBarItem* item = m->FindItemByName(r.ItemName);
      if (!item) continue;  // an item that is gone takes its links with it
      TdxBarItemLink* link = links->Add(item);
      link->SetBeginGroup(r.BeginGroup);
      TdxBarUserDefines defines;
      for (TdxBarUserDefine d : {udCaption, udGlyph, udPaintStyle, udWidth})
        if (r.UserDefine & (1u << d)) defines.Include(d);
      if (defines.Contains(udCaption)) link->SetUserCaption(r.UserCaption);
      // A customized glyph the store does not hold leaves the item's own
      // glyph showing, not an empty one.
      if (defines.Contains(udGlyph) && !r.HasGlyph) defines.Exclude(udGlyph);
      if (defines.Contains(udGlyph) && r.HasGlyph) {
        TMemoryStream stream;
        stream.Write(r.UserGlyph.data(), static_cast<int64_t>(r.UserGlyph.size()));
        // Writing left the position at the end; without going back to 0 the bitmap would find
        // nothing to load.
        stream.SetPosition(0);
        TBitmap glyph;
        try {
          glyph.LoadFromStream(stream);
          link->SetUserGlyph(&glyph);
        } catch (const Exception&) {
          defines.Exclude(udGlyph);  // a damaged picture: the item's own glyph shows
        }
      }
      if (defines.Contains(udPaintStyle)) link->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(r.UserPaintStyle));
      if (defines.Contains(udWidth)) link->SetUserWidth(r.UserWidth);
      // The mask is set after the values, when it is final: by now the glyph bit is gone if the
      // picture was absent or could not be loaded.
      link->SetUserDefine(defines);
      if (r.Visible) link->SetVisible(*r.Visible);
      if (r.UseCount) useCounts.emplace_back(link, *r.UseCount);
      // A position stored without a use count takes the manager's threshold as its count. An index
      // of -1 is passed on too.
      if (r.RecentIndex) link->SetPendingRecentState(r.UseCount.value_or(m->RecentItemsThreshold()), *r.RecentIndex);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void ApplyBar(TdxBarManager* m, TdxBar* bar, const TBarRecord& r) {
  // The bar is laid out once, when its whole record is in place.
  bool locked = bar->LockUpdate();
  bar->SetLockUpdate(true);
  TScopeExit unlock([&] { bar->SetLockUpdate(locked); });
  ApplyLinks(m, bar->ItemLinks(), r.Links);
  bar->SetCaption(r.Caption);
  bar->SetDockedDockControl(r.DockedDockControl);
  bar->SetDockedDockingStyle(r.DockedDockingStyle);
  bar->SetDockedLeft(r.DockedLeft);
  bar->SetDockedTop(r.DockedTop);
  bar->SetOneOnRow(r.OneOnRow);
  bar->SetRow(r.Row);
  bar->SetFloatLeft(r.FloatLeft);
  bar->SetFloatTop(r.FloatTop);
  bar->SetFloatClientWidth(r.FloatClientWidth);
  bar->SetFloatClientHeight(r.FloatClientHeight);
  // A dock site that was found decides the docking, and the stored style is not applied. When the
  // bar had no site, or its name leads to none now, the site is cleared and the stored style
  // places the bar.
  if (r.DockControl)
    bar->SetDockControl(r.DockControl);
  else {
    bar->SetDockControl(nullptr);
    bar->SetDockingStyle(r.DockingStyle);
  }
  // Shown as while the form loads: no docking-change events for bars
  // that merely come back where they were.
  m->Bars()->SetLoading(true);
  // Scope exits run in reverse order of declaration, so loading ends first and the bar's update
  // lock is restored after it.
  TScopeExit loaded([&] { m->Bars()->SetLoading(false); });
  bar->SetVisible(r.Visible);
}

void RestoreLayout(TdxBarManager* m, TLayoutStore& store) {
  // No stored layout is not an error: the manager keeps what it has.
  if (!store.Open(store.Main(), false)) return;
  std::vector<std::string> problems;
  // The manager's options and the bar count: damage here restores nothing.
  struct TOption {
    const char* Name;
    bool Recent;
  };
  std::vector<std::pair<std::string, int>> options;
  // -1 means no count was stored; the bars are then neither read nor hidden.
  int barCount = -1;
  try {
    for (TOption o : {TOption{"MenusShowRecentItemsFirst", true}, {"ShowFullMenusAfterDelay", true},
                      {"LargeIcons", false}, {"MenuAnimations", false}, {"ShowHint", false},
                      {"ShowShortCutInHint", false}}) {
      // Options that do not apply to the present style, or that this manager does not publish, are
      // skipped before being read, so damage in them does not stop the restore.
      if (o.Recent && !IsNonStandardStyle(m)) continue;
      if (!store.Has(o.Name)) continue;
      bool isAnimation = std::strcmp(o.Name, "MenuAnimations") == 0;
      if (isAnimation && !IsPublishedProp(m, "MenuAnimations")) continue;
      int value = isAnimation ? store.ReadInt(o.Name) : store.ReadBool(o.Name);
      if (isAnimation && (value < 0 || value > 4))
        throw EConvertError("\"MenuAnimations\" is " + std::to_string(value) + ", not 0..4");
      options.emplace_back(o.Name, value);
    }
    if (store.Has("BarCount")) barCount = ReadCount(store, "BarCount", kMaxStoredBars);
  } catch (const Exception& e) {
    // Raised while the options exist only in the local list, so the manager is still untouched.
    throw EdxBarLayoutError("Bar layout not restored: " + store.Where() + ": " + e.Message());
  }
  store.Close();

  std::vector<TBarRecord> bars(barCount < 0 ? 0 : static_cast<size_t>(barCount));
  std::vector<bool> faulty(bars.size(), false);
  std::vector<TdxBar*> current = StoredBars(m);
  for (int n = 0; n < barCount; ++n) {
    // Each bar has its own handler: a damaged one is marked and reported, and the reading goes on
    // with the next.
    try {
      TdxBar* bar = n < static_cast<int>(current.size()) ? current[static_cast<size_t>(n)] : nullptr;
      bars[static_cast<size_t>(n)] = ReadBar(m, store, n, bar);
    } catch (const Exception& e) {
      faulty[static_cast<size_t>(n)] = true;
      problems.push_back("bar " + std::to_string(n) + ": " + e.Message());
    }
  }
  struct TSubItemRecord {
    TdxBarItemLinks* Links;
    std::vector<TLinkRecord> Records;
  };
  std::vector<TSubItemRecord> subItems;
  // The walk goes over the manager's present items, not over the stored names. Links stored for an
  // item that is gone are never read, and an item that was not stored keeps its links.
  for (int i = 0; i < m->GetItemCount(); ++i) {
    TdxBarItem* item = m->GetItem(i);
    TdxBarItemLinks* links = SubItemLinks(item);
    if (!links || item->Name().empty()) continue;
    try {
      if (auto records = ReadLinks(store, store.SubItem(item->Name()), false, UsesRecentItems(m, links)))
        subItems.push_back({links, std::move(*records)});
    } catch (const Exception& e) {
      problems.push_back("sub-item " + item->Name() + ": " + e.Message());
    }
  }

  // Everything is read and checked: apply it under the paint lock.
  bool lock = m->LockUpdate();
  m->SetLockUpdate(true);
  try {
    for (const auto& [name, value] : options) {
      if (name == "MenusShowRecentItemsFirst") m->SetMenusShowRecentItemsFirst(value != 0);
      if (name == "ShowFullMenusAfterDelay") m->SetShowFullMenusAfterDelay(value != 0);
      if (name == "LargeIcons") m->SetLargeIcons(value != 0);
      if (name == "MenuAnimations") SetOrdProp(m, "MenuAnimations", value);
      if (name == "ShowHint") m->SetShowHint(value != 0);
      if (name == "ShowShortCutInHint") m->SetShowShortCutInHint(value != 0);
    }
    if (barCount >= 0) {
      // All present bars are hidden first, and those in the layout are shown again one by one.
      // With five bars now and three stored, the last two stay hidden.
      for (TdxBar* bar : current) bar->SetVisible(false);
      for (int n = 0; n < barCount; ++n) {
        const TBarRecord& r = bars[static_cast<size_t>(n)];
        // A faulty bar is passed over only when there is no present bar with its number; a new one
        // is not created for it. A bar without a fault is passed over when the layout does not
        // hold it.
        if (faulty[static_cast<size_t>(n)] ? n >= static_cast<int>(current.size()) : !r.Present) continue;
        while (static_cast<int>(current.size()) < n + 1) current.push_back(m->Bars()->Add());
        TdxBar* bar = current[static_cast<size_t>(n)];
        if (faulty[static_cast<size_t>(n)])
          bar->SetVisible(true);  // left as it was, but not lost from view
        else
          ApplyBar(m, bar, r);
      }
    }
    for (const TSubItemRecord& s : subItems) ApplyLinks(m, s.Links, s.Records);
  } catch (...) {
    m->SetLockUpdate(lock);
    throw;
  }
  m->SetLockUpdate(lock);
  // Raised last, with the lock already restored, so the caller gets this error although everything
  // readable is in effect.
  if (!problems.empty()) {
    std::string text = "Bar layout restored in part: ";
    for (size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
    throw EdxBarLayoutError(text);
  }
}

// Gives a path with a leading and without a trailing backslash: "Software\App\" becomes
// "\Software\App". A lone backslash becomes empty, on which the callers do nothing, so the root of
// the registry is never used as the layout's key.
std::string NormalizedRegistryPath(std::string path) {
  if (path.empty()) return path;
  if (path.front() != '\\') path.insert(path.begin(), '\\');
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  return path == "\\" ? std::string() : path;
}

// Gives for example "MainForm.BarManager1."; a manager without an owner form gets a prefix that
// starts with the dot.
std::string IniPrefix(const TdxBarManager* m) {
  return (m->OwnerForm() ? m->OwnerForm()->Name() : std::string()) + "." + m->Name() + ".";
}

} // namespace

void TdxBarManager::StoreLayoutInRegistry(const std::string& path) {
  std::string key = NormalizedRegistryPath(path);
  if (key.empty()) return;
  TRegistryLayoutStore store(key);
  // The main key is opened, and created if need be, before anything is deleted; if that fails, the
  // old layout stays.
  if (!store.Open(key, true)) return;
  store.Close();
  // Values such as DockControl are written only for bars that have one. An older one left in the
  // key would be read back as part of the new layout.
  store.DeleteOwnKeys();
  StoreLayout(this, store);
}

void TdxBarManager::RestoreLayoutFromRegistry(const std::string& path) {
  std::string key = NormalizedRegistryPath(path);
  if (key.empty()) return;
  TRegistryLayoutStore store(key);
  RestoreLayout(this, store);
}

void TdxBarManager::StoreLayoutInIni(const std::string& fileName) {
  if (fileName.empty()) return;
  TIniLayoutStore store(fileName, IniPrefix(this));
  // This clears the copy in memory only. If StoreLayout raises, UpdateFile is not reached and the
  // file keeps its former layout.
  store.EraseOwnSections();
  StoreLayout(this, store);
  store.UpdateFile();
}

void TdxBarManager::RestoreLayoutFromIni(const std::string& fileName) {
  if (fileName.empty()) return;
  TIniLayoutStore store(fileName, IniPrefix(this));
  RestoreLayout(this, store);
}

void TdxBarManager::StoreLayoutOnDestroy() {
  // Nothing may leave the hook that brings the form's last message.
  if (FStoreInRegistry) {
    // Registry and ini file have separate handlers, so a failure in the first is reported and the
    // second is still written.
    try {
      StoreLayoutInRegistry(FRegistryPath);
    } catch (const Exception&) {
      ApplicationHandleException(this);
    }
  }
  if (FStoreInIniFile) {
    try {
      StoreLayoutInIni(FIniFileName);
    } catch (const Exception&) {
      ApplicationHandleException(this);
    }
  }
}

}  // namespace tarnel::bars
