// The column tree list's stored layout: the control's settings, each band's
// visibility, width and order, and each column's placement, width and sort
// in an ini file or under a registry key.
//
// Loading reads and checks every value first and changes the control only
// when all of them are sound, so a damaged store leaves the layout as it
// was and names the first bad value.
#include <algorithm>
#include <map>
#include <optional>

#include "inplace/storage/reginiwrapper.h"
#include "platform/classes/inifiles.h"
#include "platform/classes/registry.h"
#include "platform/controls/forms.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {

// Reads values as texts and turns them into numbers and flags, refusing
// what is neither. A missing value gives the default.
class TLayoutReader {
public:
  explicit TLayoutReader(TdxRegIniWrapper& store) : FStore(store) {}

  // Nothing comes back only for a missing value. Text that is there but does not parse as an
  // integer ends in Refuse, which does not return. Surrounding blanks are trimmed first, so " 12 "
  // reads as 12, while the error shows the text as stored.
  std::optional<int> Integer(const std::string& section, const std::string& ident) {
    std::string text;
    if (!Text(section, ident, text)) return std::nullopt;
    int value = 0;
    if (!TryStrToInt(Trim(text), value)) Refuse(section, ident, text, "an integer");
    return value;
  }

  // A height or width the control can lay out: 0 to kMaxPaintedSize.
  std::optional<int> Size(const std::string& section, const std::string& ident) {
    const std::optional<int> value = Integer(section, ident);
    // Both ends are allowed: 0 and kMaxPaintedSize pass, -1 is refused. The message spells the
    // upper limit out as a literal, so the two have to be changed together.
    if (value && (*value < 0 || *value > TCustomdxTreeList::kMaxPaintedSize))
      Refuse(section, ident, std::to_string(*value), "a size from 0 to 32767");
    return value;
  }

  // A number is tried before the words: "0" is false and any other integer, such as "1" or "-1",
  // is true. Only then are "true" and "false" compared, without regard to case.
  std::optional<bool> Boolean(const std::string& section, const std::string& ident) {
    std::string text;
    if (!Text(section, ident, text)) return std::nullopt;
    const std::string trimmed = Trim(text);
    int value = 0;
    if (TryStrToInt(trimmed, value)) return value != 0;
    if (SameText(trimmed, "true")) return true;
    if (SameText(trimmed, "false")) return false;
    Refuse(section, ident, text, "a Boolean");
  }

  // Static, so that LoadLayout can report its own range and duplicate checks in the same form.
  // Being noreturn, it lets Boolean end in this call without a return value.
  [[noreturn]] static void Refuse(const std::string& section, const std::string& ident, const std::string& text,
                                  const char* expected) {
    // Keeps the message short when a damaged store holds a long text: 50 characters are shown as
    // the first 40 followed by "...".
    std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    throw EInvaliddxTreeListOperation(Format("Stored tree list layout: value '%s' of section '%s' is '%s', not %s",
                                             {ident, section, shown, std::string(expected)}));
  }

private:
  // False when the value is missing. A registry number stored as a number
  // comes back as its decimal text.
  bool Text(const std::string& section, const std::string& ident, std::string& text) {
    // The wrapper may hold either kind of store, and the two tell a missing value apart
    // differently: an ini file can be asked directly, a registry store only through the default it
    // returns. Whatever is not a TCustomIniFile is cast to TRegIniFile without a check, so it must
    // be one.
    TObject* store = FStore.Store();
    if (auto* ini = dynamic_cast<TCustomIniFile*>(store)) {
      if (!ini->ValueExists(section, ident)) return false;
      text = ini->ReadString(section, ident, "");
      return true;
    }
    auto* reg = static_cast<TRegIniFile*>(store);
    // Serves as the default that marks absence. An empty default would not do, because a stored
    // empty text would then look missing; a stored text of exactly this one character does count
    // as missing.
    const std::string kMissing("\x01");
    try {
      text = reg->ReadString(section, ident, kMissing);
    } catch (const ERegistryException&) {
      // Reached only when the value exists but cannot be read as a string, so the default of 0
      // does not stand in for a missing value here.
      text = std::to_string(FStore.ReadInteger(section, ident, 0));
    }
    return text != kMissing;
  }

  // Held by reference, so the wrapper must outlive the reader; LoadLayout declares the wrapper
  // first for that.
  TdxRegIniWrapper& FStore;
};

// A non-empty path starts with "\" and ends without one.
std::string NormalizePath(std::string path) {
  // The section helpers append "\Band..." and "\Columns..." to the result, so a trailing backslash
  // would be doubled. "Tree\" becomes "\Tree", a lone "\" becomes empty, and a path already in
  // this form is unchanged, so normalizing twice does no harm.
  if (!path.empty() && path.front() != '\\') path.insert(path.begin(), '\\');
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// With path "\Tree" and n = 2 this gives "\Tree\Band\Band2". The number only names the section;
// which band it belongs to is decided by the ID stored inside.
std::string BandSection(const std::string& path, int n) { return path + "\\Band\\Band" + std::to_string(n); }
// Columns are found again by name, so a renamed column no longer finds its stored values and keeps
// its present settings.
std::string ColumnSection(const std::string& path, const TdxTreeListColumn* column) {
  return path + "\\Columns\\" + column->Name();
}

// Items in the order of their stored positions, compared as numbers; equal
// positions keep their present order.
template <class T>
std::vector<T*> OrderByPosition(std::vector<std::pair<int, T*>> pairs) {
  // Stability matters for duplicates: positions 7, 2, 7 for A, B, C give B, A, C. Callers then
  // hand out 0, 1, 2, which also closes gaps in the stored numbers.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T*> result;
  for (const auto& pair : pairs) result.push_back(pair.second);
  return result;
}

} // namespace

// What a load will set, read whole before anything is set. A value the
// store does not hold keeps the control's setting as it is when that value's
// turn comes (a column's band index, for one, after its band has moved).
struct TdxTreeListStoredLayout {
  std::optional<bool> ShowGrid;
  std::optional<bool> ShowPreviewGrid;
  std::optional<int> BandRowCount;
  std::optional<int> DefaultRowHeight;
  std::optional<int> HeaderPanelRowCount;
  struct TBand {
    TdxTreeListBand* Band;
    std::optional<bool> Visible;
    std::optional<int> Width;
    std::optional<int> Index;
  };
  std::vector<TBand> Bands;
  struct TColumn {
    TdxTreeListColumn* Column;
    std::optional<bool> Visible;
    std::optional<int> Width;
    // Kept as a plain integer until LoadLayout has checked its range; only then is it cast to the
    // sort enumeration.
    std::optional<int> Sorted;
    std::optional<int> SortedOrder;
    std::optional<int> Index;
    std::optional<int> BandIndex;
    std::optional<int> RowIndex;
    std::optional<int> StoredRowIndex;
  };
  std::vector<TColumn> Columns;
};

// Works in two passes: the reader fills `layout`, where any refusal leaves by exception, then the
// setters run inside one layout change. New values belong in both passes, with their checks in the
// first.
void TCustomdxTreeListControl::LoadLayout(TObject* store, const std::string& path) {
  TdxRegIniWrapper wrapper(store);
  const std::string p = NormalizePath(path);
  TLayoutReader reader(wrapper);
  TdxTreeListStoredLayout layout;

  layout.ShowGrid = reader.Boolean(p, "ShowGrid");
  layout.ShowPreviewGrid = reader.Boolean(p, "ShowPreviewGrid");
  layout.BandRowCount = reader.Integer(p, "BandRowCount");
  layout.DefaultRowHeight = reader.Size(p, "DefaultRowHeight");
  layout.HeaderPanelRowCount = reader.Integer(p, "HeaderPanelRowCount");

  for (int n = 0; n < FBands->Count(); ++n) {
    const std::string section = BandSection(p, n);
    // A section without an ID gets -1 and is normally skipped below, as is one whose band the
    // control no longer has.
    const int id = reader.Integer(section, "ID").value_or(-1);
    TdxTreeListBand* band = nullptr;
    for (int i = 0; i < FBands->Count(); ++i)
      if (FBands->Items(i)->ID() == id) band = FBands->Items(i);
    if (!band) continue;
    // Two sections for one band could not both give its place.
    for (const auto& earlier : layout.Bands)
      if (earlier.Band == band)
        TLayoutReader::Refuse(section, "ID", std::to_string(id), "the ID of a band not stored before");
    layout.Bands.push_back({band, reader.Boolean(section, "Visible"), reader.Size(section, "Width"),
                            reader.Integer(section, "Index")});
  }

  for (TdxTreeListColumn* column : FColumns) {
    const std::string section = ColumnSection(p, column);
    // Braced initializers are evaluated from left to right, so the values are read in this order
    // and the first unreadable one is reported. The range checks below come after all of them:
    // with Sorted = 5 and a RowIndex of "x", the error names RowIndex.
    TdxTreeListStoredLayout::TColumn entry{column,
                                           reader.Boolean(section, "Visible"),
                                           reader.Size(section, "Width"),
                                           reader.Integer(section, "Sorted"),
                                           reader.Integer(section, "SortedOrder"),
                                           reader.Integer(section, "Index"),
                                           reader.Integer(section, "BandIndex"),
                                           reader.Integer(section, "RowIndex"),
                                           reader.Integer(section, "StoredRowIndex")};
    if (entry.Sorted && (*entry.Sorted < csNone || *entry.Sorted > csUp))
      TLayoutReader::Refuse(section, "Sorted", std::to_string(*entry.Sorted), "0, 1 or 2");
    // Checked here because this value is later assigned straight to the field, with no setter in
    // between.
    if (entry.StoredRowIndex && *entry.StoredRowIndex < 0)
      TLayoutReader::Refuse(section, "StoredRowIndex", std::to_string(*entry.StoredRowIndex), "a row (0 or more)");
    layout.Columns.push_back(entry);
  }

  // Must be matched by EndLayoutChange on both ways out, which is why the handler at the end calls
  // it before rethrowing.
  BeginLayoutChange();
  try {
    SetShowGrid(layout.ShowGrid.value_or(ShowGrid()));
    SetShowPreviewGrid(layout.ShowPreviewGrid.value_or(ShowPreviewGrid()));
    SetBandRowCount(layout.BandRowCount.value_or(FBandRowCount));
    SetDefaultRowHeight(layout.DefaultRowHeight.value_or(DefaultRowHeight()));
    // SaveControlLayout writes -1 when the row count is automatic. Such a value leaves the present
    // header setting alone; any other number first switches the automatic count off, then sets the
    // fixed one.
    if (layout.HeaderPanelRowCount && *layout.HeaderPanelRowCount != -1) {
      ResetAutoHeaderRows();
      SetHeaderPanelRowCount(*layout.HeaderPanelRowCount);
    }

    std::vector<std::pair<int, TdxTreeListBand*>> bandOrder;
    for (const auto& b : layout.Bands) {
      b.Band->SetVisible(b.Visible.value_or(b.Band->Visible()));
      b.Band->SetWidth(b.Width.value_or(b.Band->Width()));
      bandOrder.emplace_back(b.Index.value_or(b.Band->Index()), b.Band);
    }
    const std::vector<TdxTreeListBand*> bands = OrderByPosition(bandOrder);
    // Positions are given out in ascending order, so each band is placed after those that belong
    // before it.
    for (size_t k = 0; k < bands.size(); ++k) bands[k]->SetIndex(static_cast<int>(k));

    std::vector<std::pair<int, TdxTreeListColumn*>> columnOrder;
    for (const auto& c : layout.Columns) {
      TdxTreeListColumn* column = c.Column;
      column->SetVisible(c.Visible.value_or(column->Visible()));
      column->SetWidth(c.Width.value_or(column->Width()));
      column->SetSorted(static_cast<TdxTreeListColumnSort>(c.Sorted.value_or(column->Sorted())));
      // A missing order becomes -1, the same value SaveColumnLayout writes for a column outside
      // the sorted list.
      column->SetLoadedSortOrder(c.SortedOrder.value_or(-1));
      columnOrder.emplace_back(c.Index.value_or(column->Index()), column);
    }
    const std::vector<TdxTreeListColumn*> columns = OrderByPosition(columnOrder);
    for (size_t k = 0; k < columns.size(); ++k) columns[k]->SetIndex(static_cast<int>(k));

    // The lock covers only the band and row placement, which comes after bands and columns have
    // taken their new order, since a stored BandIndex refers to that order. It is lowered on
    // failure too, and before ColumnChanged, which thus runs once for all columns with this lock
    // released.
    ++FLayoutLoadingLock;
    try {
      for (const auto& c : layout.Columns) {
        TdxTreeListColumn* column = c.Column;
        column->SetBandIndex(c.BandIndex.value_or(column->BandIndex()));
        column->SetRowIndex(c.RowIndex.value_or(column->RowIndex()));
        // Assigned after SetRowIndex, so the stored value has the last word.
        column->FStoredRowIndex = c.StoredRowIndex.value_or(column->FStoredRowIndex);
      }
    } catch (...) {
      --FLayoutLoadingLock;
      throw;
    }
    --FLayoutLoadingLock;
    ColumnChanged(nullptr);
    if (OptionsEx().Contains(tlxMultiSort)) RebuildSortedColumns();
  } catch (...) {
    EndLayoutChange();
    throw;
  }
  EndLayoutChange();
}

void TCustomdxTreeListControl::LoadControlLayout(TdxRegIniWrapper& store, const std::string& path) {
  LoadLayout(store.Store(), path);
}

void TCustomdxTreeListControl::LoadColumnLayout(TdxRegIniWrapper& store, const std::string& path) {
  LoadLayout(store.Store(), path);
}

void TCustomdxTreeListControl::SaveLayout(TObject* store, const std::string& path) {
  TdxRegIniWrapper wrapper(store);
  const std::string p = NormalizePath(path);
  // Clears old sections first. If four bands were saved before and two exist now, Band2 and Band3
  // would otherwise remain in the store.
  wrapper.EraseSectionTree(p);
  SaveControlLayout(wrapper, p);
  SaveColumnLayout(wrapper, p);
}

void TCustomdxTreeListControl::SaveControlLayout(TdxRegIniWrapper& store, const std::string& path) {
  store.WriteBool(path, "ShowGrid", ShowGrid());
  store.WriteBool(path, "ShowPreviewGrid", ShowPreviewGrid());
  store.WriteInteger(path, "BandRowCount", FBandRowCount);
  store.WriteInteger(path, "DefaultRowHeight", DefaultRowHeight());
  store.WriteInteger(path, "HeaderPanelRowCount",
                     OptionsEx().Contains(tlxAutoHeaderPanelRowCount) ? -1 : FHeaderPanelRowCount);
  for (int n = 0; n < FBands->Count(); ++n) {
    const TdxTreeListBand* band = FBands->Items(n);
    const std::string section = BandSection(path, n);
    store.WriteInteger(section, "ID", band->ID());
    store.WriteBool(section, "Visible", band->Visible());
    // Section number and Index are equal when saved; the ID is what lets a load match the band if
    // the control holds its bands in another order.
    store.WriteInteger(section, "Index", n);
    store.WriteInteger(section, "Width", band->Width());
  }
}

void TCustomdxTreeListControl::SaveColumnLayout(TdxRegIniWrapper& store, const std::string& path) {
  for (TdxTreeListColumn* column : FColumns) {
    const std::string section = ColumnSection(path, column);
    store.WriteInteger(section, "BandIndex", column->BandIndex());
    store.WriteInteger(section, "RowIndex", column->RowIndex());
    store.WriteInteger(section, "ColIndex", column->ColIndex());
    store.WriteBool(section, "Visible", column->Visible());
    store.WriteInteger(section, "Index", column->Index());
    store.WriteInteger(section, "Width", column->Width());
    store.WriteInteger(section, "Sorted", column->Sorted());
    // The stored order is the column's place in the sorted list: the second sort column gets 1, an
    // unlisted one -1.
    auto it = std::find(FSortedColumns.begin(), FSortedColumns.end(), column);
    store.WriteInteger(section, "SortedOrder",
                       it == FSortedColumns.end() ? -1 : static_cast<int>(it - FSortedColumns.begin()));
    store.WriteInteger(section, "StoredRowIndex", column->StoredRowIndex());
  }
}

void TCustomdxTreeListControl::LoadFromRegistry(const std::string& key) {
  {
    TRegistry probe(KEY_READ);
    // Opens without creating, so a key that does not exist leaves the layout untouched and raises
    // no error. The inner block ends the probe before the real store is opened.
    if (!probe.OpenKey(key, false)) return;
    probe.CloseKey();
  }
  TRegIniFile store(key);
  LoadLayout(&store, key);
}

void TCustomdxTreeListControl::SaveToRegistry(const std::string& key) {
  TRegIniFile store(key);
  SaveLayout(&store, key);
}

std::string TCustomdxTreeListControl::IniPath() const {
  // An explicit section name wins. Otherwise a form "Form1" and a control "Tree1" give
  // "Form1_Tree1", to which SaveLayout adds the leading backslash.
  if (!FLayoutIniSection.empty()) return FLayoutIniSection;
  return FParentFormName + "_" + Name();
}

void TCustomdxTreeListControl::LoadFromIniFile(const std::string& fileName) {
  TMemIniFile store(fileName);
  std::string path = FLayoutIniSection;
  if (path.empty()) {
    TCustomForm* form = GetParentForm(const_cast<TCustomdxTreeListControl*>(this));
    path = (form ? form->Name() : std::string()) + "_" + Name();
  }
  LoadLayout(&store, path);
}

void TCustomdxTreeListControl::SaveToIniFile(const std::string& fileName) {
  TMemIniFile store(fileName);
  SaveLayout(&store, IniPath());
  // TMemIniFile collects changes in memory; without this call nothing would reach the disk.
  store.UpdateFile();
}

}  // namespace tarnel::treelist
