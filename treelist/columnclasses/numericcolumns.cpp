// The spin, time and currency columns.
#include "treelist/columnclasses/numericcolumns.h"

#include <cmath>

#include "inplace/formats/numberformat.h"
#include "platform/rtl/format.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

// Columns that move numbers and times between cell texts and in-place editors. Loading turns the
// cell's text into a number for the spin or currency editor, and storing writes a text back
// through StoreCellText. Time and currency columns store zero as an empty text, and an empty text
// loads as 0 in the spin and currency columns. The currency column's display format is applied to
// painted cells only, while its editor works without one. An editor of an unexpected type falls
// back to the handling of the base column.
IMPLEMENT_CLASS(TdxInplaceTreeListSpinEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListTimeEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListCurrencyEdit)

namespace {
// The number of a loaded cell value: 0 for an empty text; a text that is
// no number raises.
double CellNumber(const Variant& value) {
  // Both LoadEditorValue methods that call this do so inside a try block, because StrToFloat
  // raises on text such as "abc".
  const std::string text = VarToStr(value);
  return text.empty() ? 0.0 : static_cast<double>(StrToFloat(text));
}
} // namespace

// --- The spin column ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListSpinColumn) {
  using C = TdxTreeListSpinColumn;
  p.Property("EditorEnabled", &C::EditorEnabled).Default(true);
  p.Property("Increment", &C::Increment).Stored(&C::IsIncrementStored);
  p.Property("MinValue", &C::MinValue).Stored(&C::IsMinValueStored);
  p.Property("MaxValue", &C::MaxValue).Stored(&C::IsMaxValueStored);
  p.Property("ShowButtonStyle", &C::ShowButtonStyle, &C::SetShowButtonStyle).Default(sbDefault);
  p.Property("UseCtrlIncrement", &C::UseCtrlIncrement).Default(false);
  p.Property("ValueType", &C::ValueType).Default(vtInt);
}

void TdxTreeListSpinColumn::SetShowButtonStyle(TdxShowButtonStyle value) {
  if (Store(FShowButtonStyle, value)) Changed(true);
}

// This column descends directly from TdxTreeListColumn, so it inherits no button logic from the
// drop-down columns and calls the shared functions with its own style field.
bool TdxTreeListSpinColumn::ShowsButton(TdxTreeListNode* node) {
  return dxColumnShowsButton(this, FShowButtonStyle, node);
}

int TdxTreeListSpinColumn::ImmediateEditor(int x, int y, bool sameNode) {
  return dxColumnImmediateEditor(this, FShowButtonStyle, sameNode);
}

std::string TdxTreeListSpinColumn::ValueText(double value) const {
  // Float columns keep their fraction. Every other value type is rounded to a whole number: 2.5
  // gives "2" and 3.5 gives "4". The value has to fit a long long for the conversion to be
  // defined.
  if (ValueType == vtFloat) return dxFloatToEditText(value);
  // nearbyint rounds halves to even under the default rounding mode.
  return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

TClass TdxTreeListSpinColumn::GetEditorClass() { return &TdxInplaceTreeListSpinEdit::StaticClass(); }

void TdxTreeListSpinColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceSpinEdit*>(editor);
  if (!edit) return;
  edit->SetEditorEnabled(EditorEnabled);
  edit->SetIncrement(Increment);
  // Both limits go over in one call, so the editor never holds a new minimum beside an old
  // maximum.
  edit->SetMinMaxValues(MinValue, MaxValue);
  edit->SetUseCtrlIncrement(UseCtrlIncrement);
  edit->SetValueType(ValueType);
}

void TdxTreeListSpinColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  // The base call fills value from the cell, and the conversion below depends on it.
  TdxTreeListColumn::LoadEditorValue(node, editor, value);
  auto* edit = dynamic_cast<TdxInplaceSpinEdit*>(editor);
  if (!edit) return;
  try {
    edit->SetValue(CellNumber(value));
    // The number is read back from the editor, so value holds what the editor actually took and
    // not the cell's text.
    value = Variant(edit->GetValue());
  } catch (const Exception&) {
    // Text that is no number puts 0 in the editor. The exception leaves before value is
    // reassigned, so for a cell "abc" value is still the loaded "abc".
    edit->SetValue(0);
  }
}

void TdxTreeListSpinColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  auto* edit = dynamic_cast<TdxInplaceSpinEdit*>(editor);
  if (!edit) return TdxTreeListColumn::StoreEditorValue(node, editor, value);
  // The text is built from the editor's number by ValueText, not taken from what was typed, so an
  // integer column stores whole numbers only.
  dxtl_columns::StoreCellText(this, node, ValueText(edit->GetValue()), value);
}

void TdxTreeListSpinColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  EditorEnabled = true;
  Increment = 1.0;
  MinValue = 0;
  MaxValue = 0;
  SetShowButtonStyle(sbDefault);
  UseCtrlIncrement = false;
  ValueType = vtInt;
}

void TdxTreeListSpinColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListSpinColumn*>(source);
  if (!c) return;
  // Grouped in one control update because SetShowButtonStyle can report a change while the other
  // settings are still being copied.
  dxtl_columns::InControlUpdate(this, [&] {
    EditorEnabled = c->EditorEnabled;
    Increment = c->Increment;
    MinValue = c->MinValue;
    MaxValue = c->MaxValue;
    SetShowButtonStyle(c->FShowButtonStyle);
    UseCtrlIncrement = c->UseCtrlIncrement;
    ValueType = c->ValueType;
  });
}

// --- The time column ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListTimeColumn) {
  using C = TdxTreeListTimeColumn;
  p.Property("TimeEditFormat", &C::TimeEditFormat).Default(tfHourMinSec);
  p.Property("UseCtrlIncrement", &C::UseCtrlIncrement).Default(false);
}

TClass TdxTreeListTimeColumn::GetEditorClass() { return &TdxInplaceTreeListTimeEdit::StaticClass(); }

void TdxTreeListTimeColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceTimeEdit*>(editor);
  if (!edit) return;
  edit->SetTimeEditFormat(TimeEditFormat);
  edit->SetUseCtrlIncrement(UseCtrlIncrement);
}

void TdxTreeListTimeColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  auto* edit = dynamic_cast<TdxInplaceTimeEdit*>(editor);
  if (!edit) return TdxTreeListColumn::StoreEditorValue(node, editor, value);
  // A time of 0, which is midnight, is stored as an empty text. A cell therefore cannot tell
  // midnight from no time at all; other times are stored as the editor shows them.
  dxtl_columns::StoreCellText(this, node, edit->GetTime() != 0 ? edit->GetEditText() : std::string(), value);
}

void TdxTreeListTimeColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  TimeEditFormat = tfHourMinSec;
  UseCtrlIncrement = false;
}

void TdxTreeListTimeColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListTimeColumn*>(source);
  if (!c) return;
  TimeEditFormat = c->TimeEditFormat;
  UseCtrlIncrement = c->UseCtrlIncrement;
}

// --- The currency column ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListCurrencyColumn) {
  using C = TdxTreeListCurrencyColumn;
  p.Property("DecimalPlaces", &C::DecimalPlaces).Default(2);
  p.Property("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat).Stored(&C::IsDisplayFormatStored);
  p.Property("MinValue", &C::MinValue).Stored(&C::IsMinValueStored);
  p.Property("MaxValue", &C::MaxValue).Stored(&C::IsMaxValueStored);
  p.Property("UseThousandSeparator", &C::UseThousandSeparator).Default(false);
}

TdxTreeListCurrencyColumn::TdxTreeListCurrencyColumn(TComponent* owner) : TdxTreeListColumn(owner) {}

std::string TdxTreeListCurrencyColumn::DisplayFormat() const {
  // Until a format is set, the default is asked for on each call and not kept in the field.
  return FDisplayFormatSet ? FDisplayFormat : dxDefaultCurrencyDisplayFormat();
}

void TdxTreeListCurrencyColumn::SetDisplayFormat(const std::string& value) {
  const bool wasSet = FDisplayFormatSet;
  FDisplayFormatSet = true;
  // Setting an empty format on a new column leaves the field as it was, so Store alone would
  // report no change. The format in effect still goes from the default to none, and the wasSet
  // test catches that.
  if (Store(FDisplayFormat, value) || !wasSet) Changed(false);
}

std::string TdxTreeListCurrencyColumn::FormatCellText(const std::string& text) const {
  const std::string format = DisplayFormat();
  // An empty format means the cell shows its stored text unchanged.
  if (format.empty()) return text;
  long double amount = 0;
  // An empty text skips the parse and is formatted as amount 0. With the format "0.00", an empty
  // cell shows 0.00 and 12.5 shows 12.50, while "abc" is returned as it stands.
  if (!text.empty() && !TryStrToFloat(text, amount)) return text;
  try {
    return FormatFloat(format, amount);
  } catch (const Exception&) {
    // A format that FormatFloat rejects must not stop the cell from being painted, so the plain
    // text is shown instead.
    return text;
  }
}

TClass TdxTreeListCurrencyColumn::GetEditorClass() { return &TdxInplaceTreeListCurrencyEdit::StaticClass(); }

void TdxTreeListCurrencyColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceCurrencyEdit*>(editor);
  if (!edit) return;
  // Negative settings become 0 before the cast, since -1 as an unsigned number would be a huge
  // count of places.
  edit->SetDecimalPlaces(static_cast<unsigned>(DecimalPlaces < 0 ? 0 : DecimalPlaces));
  // The editor gets no display format; FormatCellText applies the column's format to painted cells
  // instead.
  edit->SetDisplayFormat(std::string());
  edit->SetMinMaxValues(MinValue, MaxValue);
  edit->SetUseThousandSeparator(UseThousandSeparator);
}

void TdxTreeListCurrencyColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  TdxTreeListColumn::LoadEditorValue(node, editor, value);
  auto* edit = dynamic_cast<TdxInplaceCurrencyEdit*>(editor);
  if (!edit) return;
  edit->SetText(std::string());
  try {
    edit->SetValue(CellNumber(value));
    // Value takes the number before the editor's text may be emptied for 0, so it holds the amount
    // 0 and not an empty text.
    value = Variant(edit->GetValue());
    // An amount of 0 is edited from an empty editor.
    if (edit->GetValue() == 0) edit->SetText(std::string());
  } catch (const Exception&) {
    edit->SetValue(0);
  }
}

void TdxTreeListCurrencyColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  auto* edit = dynamic_cast<TdxInplaceCurrencyEdit*>(editor);
  if (!edit) return TdxTreeListColumn::StoreEditorValue(node, editor, value);
  // This mirrors loading: 0 is edited as an empty text and stored as one. FormatCellText then
  // draws that empty cell as a formatted zero, unless the format itself is empty.
  dxtl_columns::StoreCellText(this, node, edit->GetValue() != 0 ? edit->GetEditText() : std::string(), value);
}

void TdxTreeListCurrencyColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  DecimalPlaces = 2;
  FDisplayFormat.clear();
  // Clearing the flag is what brings the default format back. Calling SetDisplayFormat with an
  // empty text would set the flag and turn formatting off.
  FDisplayFormatSet = false;
  MinValue = 0;
  MaxValue = 0;
  UseThousandSeparator = false;
}

void TdxTreeListCurrencyColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListCurrencyColumn*>(source);
  if (!c) return;
  DecimalPlaces = c->DecimalPlaces;
  // This copies the format in effect, and the setter marks it as set. The target keeps it as its
  // own format even when the source was using the default.
  SetDisplayFormat(c->DisplayFormat());
  MinValue = c->MinValue;
  MaxValue = c->MaxValue;
  UseThousandSeparator = c->UseThousandSeparator;
}

// --- Cells that are not being edited --------------------------------------------------------------

void TdxTreeListSpinColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  // The view data is reused by type, not by column, so the button state is worked out here for the
  // node of the cell being painted.
  if (auto* data = dynamic_cast<TdxSpinEditViewData*>(viewData)) data->ShowButton = ShowsButton(cell.Node);
}

void TdxTreeListCurrencyColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  // This comes after the base call so that the formatted text is the one that stays. It starts
  // from the cell's text, and only what is shown changes, not what is stored.
  viewData->Value = Variant(FormatCellText(cell.Text));
}

}  // namespace tarnel::treelist
