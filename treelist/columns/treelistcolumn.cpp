// Columns: explicit values over class defaults, placement in bands and
// header rows, sorting, streaming and the editor protocol of their cells.
#include "treelist/columns/treelistcolumn.h"

#include <algorithm>

#include "inplace/editors/maskedit.h"
#include "inplace/editors/textedit.h"
#include "platform/classes/filer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/editing/treelisteditors.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

IMPLEMENT_ENUM_INFO(TdxTreeListColumnSort, "csNone", "csDown", "csUp")

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListColumn) {
  using C = TdxTreeListColumn;
  // Properties marked NoDefault have no fixed default to compare with, as an unassigned value
  // comes from the class or the control. Their Stored rule alone decides whether they are written.
  p.Property("Alignment", &C::Alignment, &C::SetAlignment).NoDefault().Stored(&C::IsAlignmentStored);
  p.Property("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionStored);
  p.Property("CharCase", &C::CharCase, &C::SetCharCase).Default(ecNormal);
  p.Property("Color", &C::Color, &C::SetColor).NoDefault().Stored(&C::IsColorStored);
  p.Property("DisableCaption", &C::DisableCaption, &C::SetDisableCaption).Default(false);
  p.Property("DisableCustomizing", &C::DisableCustomizing, &C::SetDisableCustomizing).Default(false);
  p.Property("DisableDragging", &C::DisableDragging).Default(false);
  p.Property("DisableEditor", &C::DisableEditor).Default(false);
  p.Property("Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  p.Property("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment).Default(taLeftJustify);
  p.Property("HeaderGlyph", &C::HeaderGlyph, &C::SetHeaderGlyph).Stored(&C::IsHeaderGlyphStored);
  p.Property("MaxLength", &C::MaxLength, &C::SetMaxLength).NoDefault().Stored(&C::IsMaxLengthStored);
  p.Property("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
  p.Property("OEMConvert", &C::OEMConvert, &C::SetOEMConvert).Default(false);
  p.Property("PasswordChar", &C::PasswordChar, &C::SetPasswordChar).Default(0);
  p.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly).NoDefault().Stored(&C::IsReadOnlyStored);
  p.Property("Sizing", &C::Sizing, &C::SetSizing).Default(true);
  p.Property("Sorted", &C::Sorted, &C::SetSorted).Default(csNone);
  p.Property("TabStop", &C::TabStop).Default(true);
  p.Property("VertAlignment", &C::VertAlignment, &C::SetVertAlignment).Default(tlTop);
  p.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
  // Registered after MinWidth because SetWidth applies the minimum in force. A width of 15 with a
  // minimum of 10 would turn into 20 if it were set while the minimum is still the initial 20.
  p.Property("Width", &C::Width, &C::SetWidth).NoDefault().Stored(&C::IsWidthStored);
  p.Property("BandIndex", &C::BandIndex, &C::SetBandIndex).Default(0);
  // The getter limits the row to the header rows there are, so the row that was really set is
  // written separately by DefineProperties as StoredRowIndex.
  p.Property("RowIndex", &C::RowIndex, &C::SetRowIndex).Default(0);
  p.Property("ColIndex", &C::ColIndex, &C::SetColIndex).Stored(false);
  p.Property("HeaderMaxLineCount", &C::HeaderMaxLineCount, &C::SetHeaderMaxLineCount).Default(1);
  p.Event("OnChange", &C::OnChange);
  p.Event("OnCustomDrawCell", &C::OnCustomDrawCell);
  p.Event("OnCustomDrawColumnHeader", &C::OnCustomDrawColumnHeader);
  p.Event("OnValidate", &C::OnValidate);
}

// Assigned values are stored; Caption, MaxLength and ReadOnly only when
// they differ from the class default, Color only when it differs from the
// control's.
bool TdxTreeListColumn::IsAlignmentStored() const { return IsAssigned(kAlignmentBit); }
bool TdxTreeListColumn::IsCaptionStored() const { return IsAssigned(kCaptionBit) && FCaption != GetDefaultCaption(); }
bool TdxTreeListColumn::IsColorStored() const {
  return IsAssigned(kColorBit) && (!FOwnerControl || FColor != FOwnerControl->Color());
}
bool TdxTreeListColumn::IsFontStored() const { return IsAssigned(kFontBit); }
// Looks at the field and not at HeaderGlyph(), which would create an empty bitmap just to answer
// the question.
bool TdxTreeListColumn::IsHeaderGlyphStored() const { return FHeaderGlyph && !FHeaderGlyph->Empty(); }
bool TdxTreeListColumn::IsMaxLengthStored() const {
  return IsAssigned(kMaxLengthBit) && FMaxLength != GetDefaultMaxLength();
}
// Compares the field and not ReadOnly(), because the getter also answers true when the whole
// control is read-only, and that must not be written as a setting of the column.
bool TdxTreeListColumn::IsReadOnlyStored() const { return IsAssigned(kReadOnlyBit) && FReadOnly != GetDefaultReadOnly(); }
bool TdxTreeListColumn::IsWidthStored() const { return IsAssigned(kWidthBit); }

// The owner is the component's owner only. The column joins a tree list separately, through
// JoinControl, and until then FOwnerControl is empty and the methods here have to cope with that.
TdxTreeListColumn::TdxTreeListColumn(TComponent* owner) : TComponent(owner) {}

TdxTreeListColumn::~TdxTreeListColumn() {
  if (FOwnerControl) {
    // The texts of later columns move down one place, so that text i still
    // belongs to the column of index i.
    if (!FOwnerControl->IsControlDestroying()) {
      // The index must be read while the column is still in the control's list; after RemoveColumn
      // it could no longer be found and the node texts would stay behind, shifted against their
      // columns.
      const int index = GetIndex();
      if (index >= 0)
        for (TdxTreeListNode* node = FOwnerControl->Items(0); node; node = node->GetNext())
          FOwnerControl->DeleteNodeValue(node, index);
    }
    FOwnerControl->RemoveColumn(this);
  }
}

void TdxTreeListColumn::Changed(bool layout) {
  // A column without a control has nobody to tell, so its setters then only store the value.
  if (FOwnerControl) FOwnerControl->ColumnChanged(this);
}

// --- Explicit values ---------------------------------------------------------------------

TAlignment TdxTreeListColumn::Alignment() const {
  return IsAssigned(kAlignmentBit) ? FAlignment : GetDefaultAlignment();
}

void TdxTreeListColumn::SetAlignment(TAlignment value) {
  // The value is compared only when it is already assigned. Setting the alignment that the class
  // default happens to give therefore still assigns it, and the column no longer follows the
  // default.
  if (IsAssigned(kAlignmentBit) && FAlignment == value) return;
  FAlignment = value;
  SetAssigned(kAlignmentBit);
  Changed(true);
}

std::string TdxTreeListColumn::Caption() const {
  return IsAssigned(kCaptionBit) ? FCaption : GetDefaultCaption();
}

void TdxTreeListColumn::SetCaption(const std::string& value) {
  if (IsAssigned(kCaptionBit) && FCaption == value) return;
  FCaption = value;
  SetAssigned(kCaptionBit);
  if (!IsAssigned(kWidthBit)) FWidth = GetDefaultWidth();
  Changed(true);
}

TColor TdxTreeListColumn::Color() const {
  // The fallback is read from the control at each call, so an unassigned column shows a new
  // control colour at once without being told.
  if (IsAssigned(kColorBit)) return FColor;
  return FOwnerControl ? FOwnerControl->Color() : clWindow;
}

void TdxTreeListColumn::SetColor(TColor value) {
  if (IsAssigned(kColorBit) && FColor == value) return;
  FColor = value;
  SetAssigned(kColorBit);
  Changed(true);
}

bool TdxTreeListColumn::ReadOnly() const {
  // The control can make a column read-only but a column cannot opt out: with FReadOnly false and
  // a read-only control the result is true.
  const bool own = IsAssigned(kReadOnlyBit) ? FReadOnly : GetDefaultReadOnly();
  return own || (FOwnerControl && FOwnerControl->IsEditReadOnly());
}

void TdxTreeListColumn::SetReadOnly(bool value) {
  if (IsAssigned(kReadOnlyBit) && FReadOnly == value) return;
  FReadOnly = value;
  SetAssigned(kReadOnlyBit);
  Changed(true);
}

int TdxTreeListColumn::MaxLength() const { return IsAssigned(kMaxLengthBit) ? FMaxLength : GetDefaultMaxLength(); }

void TdxTreeListColumn::SetMaxLength(int value) {
  if (FMaxLength == value) return;
  FMaxLength = value;
  SetAssigned(kMaxLengthBit);
  Changed(true);
}

int TdxTreeListColumn::Width() const { return IsAssigned(kWidthBit) ? FWidth : GetDefaultWidth(); }

void TdxTreeListColumn::SetWidth(int value) {
  // The minimum is applied before the comparisons below, so they see the value that would really
  // be stored. With a minimum of 40 and an assigned width of 40, asking for 10 changes nothing.
  value = std::max(value, FMinWidth);
  // A never-assigned width set to the class default stays unassigned.
  if (!IsAssigned(kWidthBit) && value == GetDefaultWidth()) return;
  if (IsAssigned(kWidthBit) && FWidth == value) return;
  FWidth = value;
  SetAssigned(kWidthBit);
  Changed(true);
}

void TdxTreeListColumn::SetMinWidth(int value) {
  value = std::max(0, value);
  if (FMinWidth == value) return;
  FMinWidth = value;
  // Passing the current width through SetWidth lets the new minimum act on it: 50 with a new
  // minimum of 70 becomes 70. An unassigned width stays unassigned unless the minimum exceeds the
  // class default, in which case the raised value is assigned.
  SetWidth(Width());
}

void TdxTreeListColumn::CopyControlFont() const {
  // The font is created on first use and kept, so the handler is set once and later copies go into
  // the same object. It is installed on the column's own font and leads to FontChanged.
  if (!FFont) {
    FFont = std::make_unique<TFont>();
    auto* self = const_cast<TdxTreeListColumn*>(this);
    FFont->OnChange = [self](TObject* sender) { self->FontChanged(sender); };
  }
  if (!FOwnerControl) return;
  auto* self = const_cast<TdxTreeListColumn*>(this);
  // Assigning the font may raise its change event. The flag makes FontChanged ignore that, since
  // otherwise merely reading Font() would mark the font as assigned and cut the column off from
  // the control's font. It is cleared on failure too, or later real changes would be ignored.
  self->FCopyingFont = true;
  try {
    FFont->Assign(FOwnerControl->Font());
  } catch (...) {
    self->FCopyingFont = false;
    throw;
  }
  self->FCopyingFont = false;
}

TFont* TdxTreeListColumn::Font() const {
  // As long as the font is unassigned, each read copies the control's font again, which is how a
  // change of the control's font reaches the column. Once assigned, the font is returned
  // untouched.
  if (!FFont || !IsAssigned(kFontBit)) CopyControlFont();
  return FFont.get();
}

void TdxTreeListColumn::SetFont(TFont* value) {
  Font()->Assign(value);
  // Set here as well as in FontChanged, so the font counts as assigned even when the assignment
  // reports no change.
  SetAssigned(kFontBit);
  Changed(false);
}

void TdxTreeListColumn::FontChanged(TObject* sender) {
  if (FCopyingFont) return;
  SetAssigned(kFontBit);
  Changed(false);
}

TBitmap* TdxTreeListColumn::HeaderGlyph() const {
  if (!FHeaderGlyph) FHeaderGlyph = std::make_unique<TBitmap>();
  return FHeaderGlyph.get();
}

void TdxTreeListColumn::SetHeaderGlyph(TBitmap* value) {
  HeaderGlyph()->Assign(value);
  Changed(false);
}

// --- Plain settings --------------------------------------------------------------------------

namespace {
// Returns whether the field really changed, so that the setters below notify the control only
// then. Limits have to be applied to the value before the call, as SetHeaderMaxLineCount does: -3
// on a count of 0 is no change.
template <class T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}
} // namespace

void TdxTreeListColumn::SetCharCase(TEditCharCase value) {
  if (Store(FCharCase, value)) Changed(false);
}
void TdxTreeListColumn::SetDisableCaption(bool value) {
  if (Store(FDisableCaption, value)) Changed(false);
}
void TdxTreeListColumn::SetDisableCustomizing(bool value) {
  if (Store(FDisableCustomizing, value)) Changed(false);
}
void TdxTreeListColumn::SetDisableHeaderDropDown(bool value) {
  if (Store(FDisableHeaderDropDown, value)) Changed(false);
}
void TdxTreeListColumn::SetHeaderAlignment(TAlignment value) {
  if (Store(FHeaderAlignment, value)) Changed(false);
}
void TdxTreeListColumn::SetHeaderMaxLineCount(int value) {
  if (Store(FHeaderMaxLineCount, std::max(0, value))) Changed(false);
}
void TdxTreeListColumn::SetOEMConvert(bool value) {
  if (Store(FOEMConvert, value)) Changed(true);
}
void TdxTreeListColumn::SetPasswordChar(char32_t value) {
  if (Store(FPasswordChar, value)) Changed(true);
}
void TdxTreeListColumn::SetSizing(bool value) {
  if (Store(FSizing, value)) Changed(true);
}
void TdxTreeListColumn::SetVertAlignment(TTextLayout value) {
  if (Store(FVertAlignment, value)) Changed(true);
}
void TdxTreeListColumn::SetVisible(bool value) {
  if (Store(FVisible, value)) Changed(true);
}

// --- Placement ---------------------------------------------------------------------------------

void TdxTreeListColumn::SetBandIndex(int value) {
  // -1 means that the column is in no band. The upper limit is applied second, so that a control
  // without bands gives -1: with three bands 7 becomes 2, with none it becomes -1. Without a
  // control there is no upper limit yet and the value is kept as given.
  value = std::max(-1, value);
  if (FOwnerControl) value = std::min(value, FOwnerControl->Bands()->Count() - 1);
  if (Store(FBandIndex, value)) Changed(true);
}

int TdxTreeListColumn::RowIndex() const {
  if (!FOwnerControl) return FStoredRowIndex;
  // Only the result is limited and the stored row stays, so a column returns to its row when the
  // header grows again: a stored 3 reads as 1 with two rows and as 3 with four. The outer limit
  // gives 0 when the header has no rows.
  return std::max(0, std::min(FStoredRowIndex, FOwnerControl->HeaderPanelRowCount() - 1));
}

void TdxTreeListColumn::SetRowIndex(int value) {
  value = std::max(0, value);
  if (FOwnerControl) value = std::min(value, FOwnerControl->HeaderPanelRowCount() - 1);
  // Compared with the row in effect, not the stored one. With a stored 3 limited to 1, setting 1
  // changes nothing and the column still goes back to row 3 once there are enough rows.
  if (value == RowIndex()) return;
  FStoredRowIndex = value;
  Changed(true);
}

int TdxTreeListColumn::ColIndex() const {
  if (!FOwnerControl) return -1;
  const int row = RowIndex();
  int rank = 0;
  for (int i = 0; i < FOwnerControl->ColumnCount(); ++i) {
    TdxTreeListColumn* c = FOwnerControl->Columns(i);
    // Tested before visibility, so a hidden column also gets a position: the number of visible
    // columns of its band and row that stand before it in the list.
    if (c == this) return rank;
    if (c->FVisible && c->FBandIndex == FBandIndex && c->RowIndex() == row) ++rank;
  }
  return -1;
}

void TdxTreeListColumn::SetColIndex(int value) {
  if (!FOwnerControl || FBandIndex < 0 || value == ColIndex()) return;
  const int row = RowIndex();
  std::vector<TdxTreeListColumn*> onRow;
  for (int i = 0; i < FOwnerControl->ColumnCount(); ++i) {
    TdxTreeListColumn* c = FOwnerControl->Columns(i);
    if (c->FVisible && c->FBandIndex == FBandIndex && c->RowIndex() == row) onRow.push_back(c);
  }
  // A hidden column may find no visible one in its row. Without this return the upper limit below
  // would be -1, under the lower limit of 0, which std::clamp does not allow.
  if (onRow.empty()) return;
  const int last = static_cast<int>(onRow.size()) - 1;
  value = std::clamp(value, 0, last);
  // Turns a position in the row into an index in the whole list. If the row holds the columns at
  // 0, 2 and 3, position 1 gives index 2. The last position gives 3 + 1 = 4, behind the last
  // column of the row; passing a column of another row on the way does not change the order within
  // this one.
  int target = onRow[value]->Index();
  if (value == last) ++target;
  SetIndex(target);
}

int TdxTreeListColumn::GetIndex() const {
  // The override wins over the place in the list for everything that goes through GetIndex, such
  // as reading and writing node texts. SetIndex needs the real place and asks IndexOfColumn
  // itself.
  if (IndexOverride >= 0) return IndexOverride;
  return FOwnerControl ? FOwnerControl->IndexOfColumn(this) : -1;
}

void TdxTreeListColumn::SetIndex(int value) {
  if (!FOwnerControl) return;
  const int old = FOwnerControl->IndexOfColumn(this);
  if (old < 0) return;
  value = std::clamp(value, 0, FOwnerControl->ColumnCount() - 1);
  if (value == old) return;
  // Both calls come before the list is changed, so the control still sees the old order and can
  // use old and value as places in it.
  FOwnerControl->ColumnMoving(old, value);
  FOwnerControl->ColumnsMoved(old, value);
  auto& list = FOwnerControl->FColumns;
  list.erase(list.begin() + old);
  // The column is already out of the list here, so value is its final place: moving C0 to 2 in C0,
  // C1, C2 first leaves C1, C2 and then gives C1, C2, C0.
  list.insert(list.begin() + value, this);
  Changed(false);
}

// --- Sorting -------------------------------------------------------------------------------------

void TdxTreeListColumn::SetSorted(TdxTreeListColumnSort value) {
  if (FSorted == value) return;
  // While loading, the control's list of sorted columns is left alone, because the order in which
  // the columns are read need not be the order of the sort keys. That order is read separately as
  // SortedOrder.
  if (!FOwnerControl || FOwnerControl->IsLoading()) {
    FSorted = value;
    Changed(true);
    return;
  }
  TCustomdxTreeListControl* control = FOwnerControl;
  if (value != csNone) {
    control->WithUpdate([&] {
      // The direction is set before the column is handed over, so the control already finds the
      // new one. A switch between csUp and csDown also comes this way, so AddSortedColumn has to
      // accept a column that is already sorted.
      FSorted = value;
      control->AddSortedColumn(this);
      Changed(true);
    });
    return;
  }
  control->BeginSortingLock();
  try {
    FSorted = csNone;
    control->RemoveSortedColumn(this);
  } catch (...) {
    control->EndSortingLock();
    throw;
  }
  // Released before Changed, so the control hears of the change with sorting unlocked again. The
  // handler above releases it as well, since a lock left behind would outlast the failed call.
  control->EndSortingLock();
  Changed(true);
}

// --- Assignment and defaults ---------------------------------------------------------------------

void TdxTreeListColumn::RestoreDefaults() {
  // Clearing the bits returns alignment, caption, colour, font, length limit, read-only state and
  // width to their defaults in one step. It must come before the font is copied and SetSorted
  // notifies the control, so that the getters no longer give the old values.
  FAssignedValues = 0;
  CopyControlFont();
  FWidth = GetDefaultWidth();
  DisableEditor = false;
  FDisableCaption = false;
  FDisableCustomizing = false;
  FHeaderAlignment = taLeftJustify;
  // Written directly, because SetMinWidth would run SetWidth and could assign the width again.
  // Visible, the band and row, the header glyph, CharCase, OEMConvert, PasswordChar and
  // DisableDragging are not reset by this method.
  FMinWidth = 20;
  FSizing = true;
  TabStop = true;
  FVertAlignment = tlTop;
  SetSorted(csNone);
  Changed(true);
}

// Copies the assigned values and most plain settings. CharCase, MaxLength, OEMConvert,
// PasswordChar, DisableDragging and the event handlers are left as they are in the target.
void TdxTreeListColumn::Assign(TPersistent* source) {
  auto* c = dynamic_cast<TdxTreeListColumn*>(source);
  if (!c) {
    TComponent::Assign(source);
    return;
  }
  TCustomdxTreeListControl* control = FOwnerControl;
  // The setters below notify the control one by one, so they are bracketed in one update. It must
  // be ended on failure too, or the control would stay in the update.
  if (control) control->BeginUpdate();
  try {
    // Defaults come first so that no assigned value of the target survives where the source has
    // none: a red target takes the control's colour again if the source's colour is unassigned.
    RestoreDefaults();
    if (c->IsAssigned(kAlignmentBit)) SetAlignment(c->FAlignment);
    if (c->IsAssigned(kCaptionBit)) SetCaption(c->FCaption);
    if (c->IsAssigned(kReadOnlyBit)) SetReadOnly(c->FReadOnly);
    if (c->IsAssigned(kWidthBit)) SetWidth(c->FWidth);
    if (c->IsAssigned(kColorBit)) SetColor(c->FColor);
    if (c->IsAssigned(kFontBit)) SetFont(c->Font());
    SetDisableCaption(c->FDisableCaption);
    SetDisableCustomizing(c->FDisableCustomizing);
    DisableEditor = c->DisableEditor;
    SetDisableHeaderDropDown(c->FDisableHeaderDropDown);
    SetHeaderAlignment(c->FHeaderAlignment);
    // The field is read here, so a source that has had no glyph yet does not get an empty bitmap
    // made for it.
    if (c->FHeaderGlyph) SetHeaderGlyph(c->FHeaderGlyph.get());
    SetMinWidth(c->FMinWidth);
    SetSizing(c->FSizing);
    SetSorted(c->FSorted);
    SetVertAlignment(c->FVertAlignment);
    SetVisible(c->FVisible);
    TabStop = c->TabStop;
    // Band, then row, then position: a position counts only within its band and row, so
    // SetColIndex would rank the column among the wrong neighbours if it ran earlier.
    SetBandIndex(c->FBandIndex);
    SetRowIndex(c->RowIndex());
    SetColIndex(c->ColIndex());
    SetHeaderMaxLineCount(c->FHeaderMaxLineCount);
  } catch (...) {
    if (control) control->EndUpdate();
    throw;
  }
  if (control) control->EndUpdate();
}

// --- Streaming ----------------------------------------------------------------------------------

void TdxTreeListColumn::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  const TCustomdxTreeListControl* control = FOwnerControl;
  // One sorted column needs no order, so it is written only when several are sorted and this is
  // one of them. The condition also guarantees a control, which the writer below relies on.
  const bool writeSortOrder = control && control->OptionsEx().Contains(tlxMultiSort) &&
                              control->SortedColumns().size() > 1 && FSorted != csNone;
  filer.DefineProperty(
      "SortedOrder", [this](TReader& reader) { FLoadedSortOrder = reader.ReadInteger(); },
      [this](TWriter& writer) {
        // The place among the sort keys, not the column's index: if column 2 was sorted first and
        // column 0 second, column 2 writes 0 and column 0 writes 1.
        const auto& list = FOwnerControl->SortedColumns();
        writer.WriteInteger(static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin()));
      },
      writeSortOrder);
  // Keeps a row that the header cannot show at present. With a stored row of 3 and two header rows
  // RowIndex is 1, and only this entry brings the 3 back. Row 0 is not written, and a negative
  // number read counts as 0.
  filer.DefineProperty(
      "StoredRowIndex", [this](TReader& reader) { FStoredRowIndex = std::max(0, reader.ReadInteger()); },
      [this](TWriter& writer) { writer.WriteInteger(FStoredRowIndex); }, FStoredRowIndex != 0);
}

void TdxTreeListColumn::ReadState(TReader& reader) {
  TComponent::ReadState(reader);
  // While loading, the column gets its control here and not through SetParentComponent, which
  // returns early in that state. A reader whose parent is something else leaves the column without
  // one.
  if (auto* control = dynamic_cast<TCustomdxTreeListControl*>(reader.Parent())) JoinControl(control);
}

void TdxTreeListColumn::SetName(const std::string& newName) {
  TComponent::SetName(newName);
  // Called after the inherited setter, so the handler finds the new name in place and is not
  // called when the name is refused with an exception.
  if (OnNameChanged) OnNameChanged(this);
}

TComponent* TdxTreeListColumn::GetParentComponent() const { return FOwnerControl; }

void TdxTreeListColumn::SetParentComponent(TComponent* value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* control = dynamic_cast<TCustomdxTreeListControl*>(value);
  // The cast also gives null when value itself is null, which is a valid request to leave the
  // control. Only a parent of another class is an error, and it is raised before the column has
  // left its present control.
  if (value && !control)
    throw EComponentError(std::string(Name()) + ": a tree list column's parent must be a TCustomdxTreeListControl, not " +
                          value->ClassName());
  JoinControl(control);
}

void TdxTreeListColumn::JoinControl(TCustomdxTreeListControl* control) {
  // Joining the same control again must not remove and add the column, as that could cost it its
  // place in the list.
  if (FOwnerControl == control) return;
  if (FOwnerControl) FOwnerControl->RemoveColumn(this);
  if (control) control->AddColumn(this);
}

// --- Cells and the editor -----------------------------------------------------------------------

TClass TdxTreeListColumn::GetEditorClass() { return &TdxInplaceTreeListTextEdit::StaticClass(); }

void TdxTreeListColumn::GetDisplayText(TdxTreeListNode* node, std::string& text) {
  // Cleared first, so a column without a control or a call without a node gives an empty text and
  // not what the caller had in the string.
  text.clear();
  if (FOwnerControl && node) FOwnerControl->GetNodeString(node, GetIndex(), text);
}

int TdxTreeListColumn::GetBestFitWidth(TCanvas* canvas, TdxTreeListNode* node) {
  std::string text;
  GetDisplayText(node, text);
  // The text is measured in the case the cell shows, since capitals are usually wider. The font is
  // the one the canvas holds at the call, so it must be the cell's, and no margin is added.
  if (FCharCase == ecUpperCase) text = AnsiUpperCase(text);
  else if (FCharCase == ecLowerCase) text = AnsiLowerCase(text);
  return canvas->TextWidth(text);
}

bool TdxTreeListColumn::HasHeaderDropDown() {
  return !FDisableHeaderDropDown && !ComponentState().Contains(csDesigning);
}

void TdxTreeListColumn::InitEditor(TdxInplaceEdit* editor) {
  editor->SetReadOnly(ReadOnly());
  // Both handlers hold a plain pointer to this column, so the editor must not raise them after the
  // column is gone.
  editor->OnChange = [this](TObject* sender) { DoChange(sender); };
  editor->OnValidate = [this](TObject* sender, std::string& errorText, bool& accept) {
    DoValidate(sender, errorText, accept);
  };
  // Only a text editor has these settings; an editor of another kind gets just the read-only state
  // and the two handlers. MaxLength() is asked and not the field, so the class default applies
  // when no length is assigned.
  if (auto* text = dynamic_cast<TdxInplaceTextEdit*>(editor)) {
    text->SetCharCase(FCharCase);
    text->SetMaxLength(MaxLength());
    text->SetOEMConvert(FOEMConvert);
    text->SetPasswordChar(FPasswordChar);
    if (text->HandleAllocated()) text->ClearUndo();
  }
}

void TdxTreeListColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  std::string text;
  GetDisplayText(node, text);
  editor->SetText(text);
  // Read back from the editor and not taken from text, because the editor may change what it is
  // given, for example its case. The caller thus gets the value the editor really starts from.
  value = Variant(editor->GetText());
}

void TdxTreeListColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  if (!FOwnerControl || !node) return;
  // Only a text editor writes to the node. The value is read from the node afterwards in either
  // case, so the caller gets what the node now holds and not what the editor showed.
  if (dynamic_cast<TdxInplaceTextEdit*>(editor)) FOwnerControl->SetNodeText(node, GetIndex(), editor->GetText());
  FOwnerControl->GetNodeValue(node, GetIndex(), value);
}

void TdxTreeListColumn::DoChange(TObject* sender) {
  // Putting the cell's text into the editor also raises its change event. Such changes are dropped
  // here, so the handlers hear only of those made after the editor is set up.
  if (!FOwnerControl || FOwnerControl->EditInitialising()) return;
  FOwnerControl->DoColumnChange(GetIndex());
  if (OnChange) OnChange(this);
}

void TdxTreeListColumn::DoValidate(TObject* sender, std::string& errorText, bool& accept) {
  if (!FOwnerControl || FOwnerControl->EditInitialising()) return;
  FOwnerControl->DoColumnValidate(GetIndex(), errorText, accept);
  // The column's handler comes second and gets errorText and accept as the control left them, so
  // it can still overrule the control's answer. When the check is skipped, both keep the caller's
  // values.
  if (OnValidate) OnValidate(this, errorText, accept);
}

void TdxTreeListColumn::DoCustomDrawCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, bool selected,
                                         bool focused, bool newItemRow, std::string& text, TColor& color, TFont* font,
                                         TAlignment& alignment, bool& done) {
  if (OnCustomDrawCell)
    OnCustomDrawCell(FOwnerControl, canvas, r, node, this, selected, focused, newItemRow, text, color, font, alignment,
                     done);
}

// --- The mask column ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListMaskColumn) {
  using C = TdxTreeListMaskColumn;
  p.Property("EditMask", &C::EditMask, &C::SetEditMask);
  p.Property("IgnoreMaskBlank", &C::IgnoreMaskBlank).Default(false);
}

TClass TdxTreeListMaskColumn::GetEditorClass() { return &TdxInplaceTreeListMaskEdit::StaticClass(); }

void TdxTreeListMaskColumn::InitEditor(TdxInplaceEdit* editor) {
  // The inherited setup must run too, as it connects the change and validate handlers and sets the
  // text options. The mask is added only if the editor can take one, so a derived class may choose
  // a different editor.
  TdxTreeListColumn::InitEditor(editor);
  if (auto* mask = dynamic_cast<TdxInplaceMaskEdit*>(editor)) {
    mask->SetEditMask(FEditMask);
    mask->SetIgnoreMaskBlank(IgnoreMaskBlank);
  }
}

}  // namespace tarnel::treelist
