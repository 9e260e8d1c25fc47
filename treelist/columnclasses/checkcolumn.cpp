// The check column: texts to states and back, and the check box settings
// it hands to its editor.
#include "treelist/columnclasses/checkcolumn.h"

#include "inplace/drawing/checkglyph.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/strings.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/treeliststrings.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

namespace {
// Maps cell text to a check box state and back for a tree list column. Painting, loading the
// editor and the display text read the state through StateOf; storing, the toggle event and the
// display text turn a state into text through TextOf. The two strings here are defaults shared by
// the check columns: a column copies them when constructed or restored, and compares its own texts
// with them to decide what to stream. They therefore have to be loaded before columns are created.
std::string gValueChecked = "True";
std::string gValueUnchecked = "False";
} // namespace

const std::string& dxDefaultValueChecked() { return gValueChecked; }
const std::string& dxDefaultValueUnchecked() { return gValueUnchecked; }

void dxLoadCheckColumnTexts() {
  gValueChecked = LoadStr(sdxValueChecked);
  gValueUnchecked = LoadStr(sdxValueUnchecked);
}

void dxClearCheckColumnTexts() {
  gValueChecked.clear();
  gValueUnchecked.clear();
}

IMPLEMENT_CLASS(TdxInplaceTreeListCheckEdit)

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListCheckColumn) {
  using C = TdxTreeListCheckColumn;
  p.Property("AllowGrayed", &C::AllowGrayed).Default(false);
  p.Property("Border3D", &C::Border3D, &C::SetBorder3D).Default(false);
  p.Property("Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::HasGlyph);
  p.Property("GlyphCount", &C::GlyphCount, &C::SetGlyphCount).Default(6);
  // Repeats the width set by the constructor and RestoreDefaults: a value equal to the default is
  // left out of a form, so the constructor has to supply it on loading.
  p.Redeclare("MinWidth").Default(16);
  p.Property("ShowNullFieldStyle", &C::ShowNullFieldStyle, &C::SetShowNullFieldStyle).Default(nsUnchecked);
  p.Property("ValueChecked", &C::ValueChecked, &C::SetValueChecked).Stored(&C::IsValueCheckedStored);
  p.Property("ValueGrayed", &C::ValueGrayed, &C::SetValueGrayed);
  p.Property("ValueUnchecked", &C::ValueUnchecked, &C::SetValueUnchecked).Stored(&C::IsValueUncheckedStored);
  p.Event("OnToggleClick", &C::OnToggleClick);
}

TdxTreeListCheckColumn::TdxTreeListCheckColumn(TComponent* owner)
    : TdxTreeListColumn(owner), FValueChecked(gValueChecked), FValueUnchecked(gValueUnchecked) {
  SetMinWidth(16);
}

TdxTreeListCheckColumn::~TdxTreeListCheckColumn() = default;

bool TdxTreeListCheckColumn::IsValueCheckedStored() const { return FValueChecked != gValueChecked; }
bool TdxTreeListCheckColumn::IsValueUncheckedStored() const { return FValueUnchecked != gValueUnchecked; }

// The checked text is compared first and wins if both texts are equal. With the texts True and
// False, TRUE reads as checked, false as unchecked and yes as grayed.
TdxCheckBoxState TdxTreeListCheckColumn::StateOf(const std::string& text) const {
  if (AnsiCompareText(text, FValueChecked) == 0) return cbsChecked;
  if (AnsiCompareText(text, FValueUnchecked) != 0) return cbsGrayed;
  return cbsUnchecked;
}

const std::string& TdxTreeListCheckColumn::TextOf(TdxCheckBoxState state) const {
  switch (state) {
  case cbsChecked: return FValueChecked;
  case cbsGrayed: return FValueGrayed;
  default: return FValueUnchecked;
  }
}

TBitmap* TdxTreeListCheckColumn::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

// Glyph() may have created an empty bitmap merely by being read, so an existing object does not
// yet count as a glyph.
bool TdxTreeListCheckColumn::HasGlyph() const { return FGlyph && !FGlyph->Empty(); }

void TdxTreeListCheckColumn::SetGlyph(TBitmap* value) {
  if (!value) FGlyph.reset();
  else Glyph()->Assign(value);
  Changed(false);
}

void TdxTreeListCheckColumn::SetGlyphCount(int value) {
  if (Store(FGlyphCount, value) && FGlyph) Changed(false);
}

void TdxTreeListCheckColumn::SetBorder3D(bool value) {
  if (Store(FBorder3D, value)) Changed(false);
}
void TdxTreeListCheckColumn::SetShowNullFieldStyle(TdxShowNullFieldStyle value) {
  if (Store(FShowNullFieldStyle, value)) Changed(false);
}
void TdxTreeListCheckColumn::SetValueChecked(const std::string& value) {
  if (Store(FValueChecked, value)) Changed(false);
}
void TdxTreeListCheckColumn::SetValueGrayed(const std::string& value) {
  if (Store(FValueGrayed, value)) Changed(false);
}
void TdxTreeListCheckColumn::SetValueUnchecked(const std::string& value) {
  if (Store(FValueUnchecked, value)) Changed(false);
}

TClass TdxTreeListCheckColumn::GetEditorClass() { return &TdxInplaceTreeListCheckEdit::StaticClass(); }

void TdxTreeListCheckColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceCheckEdit*>(editor);
  if (!edit) return;
  edit->SetAlignment(taCenter);
  edit->SetAllowGrayed(AllowGrayed);
  edit->Style()->SetButtonStyle(FBorder3D ? bts3D : btsSimple);
  edit->SetGlyph(Glyph());
  edit->SetGlyphCount(FGlyphCount);
  edit->SetShowNullFieldStyle(FShowNullFieldStyle);
}

void TdxTreeListCheckColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  TdxTreeListColumn::LoadEditorValue(node, editor, value);
  // The state is taken from value as the inherited call left it. Text that matches neither value
  // gives the grayed state, even when AllowGrayed is false.
  if (auto* edit = dynamic_cast<TdxInplaceCheckEdit*>(editor)) edit->SetState(StateOf(VarToStr(value)));
}

void TdxTreeListCheckColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  // The state is written as its text and value is then read back from the control, so the caller
  // gets what the cell holds after the store.
  if (auto* edit = dynamic_cast<TdxInplaceCheckEdit*>(editor))
    dxtl_columns::StoreCellText(this, node, TextOf(edit->State()), value);
}

void TdxTreeListCheckColumn::DoChange(TObject* sender) {
  TdxTreeListColumn::DoChange(sender);
  TCustomdxTreeListControl* control = OwnerControl();
  // Setting the state while an editor is being prepared is not a user's toggle, so OnToggleClick
  // stays silent then.
  if (control && control->EditInitialising()) return;
  if (!OnToggleClick) return;
  if (auto* edit = dynamic_cast<TdxInplaceCheckEdit*>(sender))
    OnToggleClick(this, TextOf(edit->State()), edit->State());
}

void TdxTreeListCheckColumn::GetDisplayValue(TdxTreeListNode* node, const std::string& text, Variant& result) {
  // Going through the state normalises the text: with ValueChecked set to True, a cell holding
  // TRUE shows True, and text matching neither value shows ValueGrayed.
  result = Variant(TextOf(StateOf(text)));
}

int TdxTreeListCheckColumn::GetMinCellHeight(TCanvas* canvas) {
  int width = 0, height = 0;
  // Reads the field, not Glyph(), so that measuring creates no bitmap. Without a bitmap, or if its
  // size cannot be worked out, the default box plus 2 is used: a box 13 high would give 15.
  if (FGlyph && dxCalcCheckGlyphSize(FGlyph.get(), FGlyphCount, width, height)) return height;
  return dxDefaultCheckSize().cy + 2;
}

void TdxTreeListCheckColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  // Set again after the inherited restore, as this class's default is 16 whatever the base class
  // uses.
  SetMinWidth(16);
  // From here on the fields are written directly, so the one Changed call at the end replaces a
  // notice from each setter.
  AllowGrayed = false;
  FBorder3D = false;
  FGlyph.reset();
  FGlyphCount = 6;
  FShowNullFieldStyle = nsUnchecked;
  FValueChecked = gValueChecked;
  FValueUnchecked = gValueUnchecked;
  FValueGrayed.clear();
  Changed(false);
}

void TdxTreeListCheckColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListCheckColumn*>(source);
  if (!c) return;
  dxtl_columns::InControlUpdate(this, [&] {
    AllowGrayed = c->AllowGrayed;
    SetBorder3D(c->FBorder3D);
    if (c->FGlyph) SetGlyph(c->FGlyph.get());
    SetGlyphCount(c->FGlyphCount);
    SetShowNullFieldStyle(c->FShowNullFieldStyle);
    SetValueChecked(c->FValueChecked);
    SetValueGrayed(c->FValueGrayed);
    SetValueUnchecked(c->FValueUnchecked);
  });
}

void TdxTreeListCheckColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  auto* data = dynamic_cast<TdxCheckEditViewData*>(viewData);
  if (!data) return;
  data->Caption.clear();
  // The cell is described by its state number with an empty caption, so the stored text itself is
  // not passed on.
  data->Value = Variant(static_cast<int>(StateOf(cell.Text)));
  data->Alignment = taCenter;
  data->ButtonStyle = FBorder3D ? bts3D : btsSimple;
  data->Glyph = HasGlyph() ? FGlyph.get() : nullptr;
  data->GlyphCount = FGlyphCount;
  data->NullStyle = FShowNullFieldStyle;
}

}  // namespace tarnel::treelist
