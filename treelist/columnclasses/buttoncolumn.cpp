// The button column and its button collection.
#include "treelist/columnclasses/buttoncolumn.h"

#include "platform/graphics/bitmap.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

// Implements a tree list column whose cells carry a collection of edit buttons. That collection is
// the central state: the style and glyph setters, restoring and copying all work on it, and its
// Update override passes changes on to the owning control. PrepareViewData hands it to cells that
// are not being edited, unless their buttons are hidden, and InitEditor hands it to the editor.
// Clicks in the editor come back through EditorButtonsClick to OnButtonClick, with the column as
// sender and the button's index.
IMPLEMENT_ENUM_INFO(TdxEditButtonStyle, "ebsSimple", "ebsEllipsis", "ebsDown", "ebsGlyph")

IMPLEMENT_CLASS(TdxInplaceTreeListButtonEdit)
IMPLEMENT_CLASS(TdxColumnEditButtons)

void TdxColumnEditButtons::Update(TCollectionItem* item) {
  TdxEditButtons::Update(item);
  if (auto* column = dynamic_cast<TdxTreeListButtonColumn*>(GetOwner()))
    if (TCustomdxTreeListControl* control = column->OwnerControl()) control->ColumnChanged(column);
}

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListButtonColumn) {
  using C = TdxTreeListButtonColumn;
  p.Property("ButtonOnly", &C::ButtonOnly, &C::SetButtonOnly).Default(false);
  p.Property("Buttons", &C::Buttons, &C::SetButtons).Stored(&C::IsButtonsStored);
  p.Property("EditButtonStyle", &C::EditButtonStyle, &C::SetEditButtonStyle).Default(ebsEllipsis);
  // 16397 is 16384 for Ctrl plus 13 for Enter. The field initialiser and RestoreDefaults use the
  // same number, and a form omits a value equal to the default, so all three must change together.
  p.Property("ClickKey", &C::ClickKey).Default(16397);
  p.Property("Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::IsGlyphStored);
  p.Property("HideEditCursor", &C::HideEditCursor, &C::SetHideEditCursor).Default(false);
  p.Event("OnButtonClick", &C::OnButtonClick);
}

TdxTreeListButtonColumn::TdxTreeListButtonColumn(TComponent* owner)
    : TdxTreeListDropDownColumn(owner),
      FButtons(std::make_unique<TdxColumnEditButtons>(this, &TdxEditButton::StaticClass())),
      FGlyph(std::make_unique<TBitmap>()) {
  FButtons->Add();
}

TdxTreeListButtonColumn::~TdxTreeListButtonColumn() = default;

// One ellipsis button is what a new column has; anything else is stored.
bool TdxTreeListButtonColumn::IsButtonsStored() const {
  // An empty collection is stored too, so a column set to ebsSimple does not reload with the
  // button its constructor adds.
  if (FButtons->Count() != 1) return true;
  TdxEditButton* b = FButtons->Items(0);
  return b->Kind() != bkEllipsis || b->LeftAlignment() || !b->Visible() || b->Width() != 0 ||
         (b->HasGlyph() && !b->Glyph()->Empty());
}

bool TdxTreeListButtonColumn::IsGlyphStored() const { return !FGlyph->Empty(); }

void TdxTreeListButtonColumn::SetButtonOnly(bool value) {
  if (Store(FButtonOnly, value)) Changed(true);
}

void TdxTreeListButtonColumn::SetButtons(TdxEditButtons* value) { FButtons->Assign(value); }

void TdxTreeListButtonColumn::SetEditButtonStyle(TdxEditButtonStyle value) {
  if (FEditButtonStyle == value) return;
  FEditButtonStyle = value;
  if (value == ebsSimple) {
    FButtons->Clear();
  } else {
    if (FButtons->Count() == 0) FButtons->Add();
    // Indexed by the style's ordinal, so it must follow the enum's order: ebsDown is 2 and picks
    // bkDown. Slot 0 only keeps the places aligned, since ebsSimple took the branch above.
    static constexpr TdxEditButtonKind kinds[] = {bkEllipsis, bkEllipsis, bkDown, bkGlyph};
    FButtons->Items(0)->SetKind(kinds[value]);
  }
  Changed(true);
}

void TdxTreeListButtonColumn::SetGlyph(TBitmap* value) {
  FGlyph->Assign(value);
  if (FButtons->Count() > 0) FButtons->Items(0)->SetGlyph(value);
}

void TdxTreeListButtonColumn::SetHideEditCursor(bool value) {
  if (Store(FHideEditCursor, value)) Changed(true);
}

void TdxTreeListButtonColumn::EditorButtonsClick(TObject* sender, int absoluteIndex) {
  if (OnButtonClick) OnButtonClick(this, absoluteIndex);
}

TClass TdxTreeListButtonColumn::GetEditorClass() { return &TdxInplaceTreeListButtonEdit::StaticClass(); }

void TdxTreeListButtonColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceButtonEdit*>(editor);
  if (!edit) return;
  edit->SetButtons(FButtons.get());
  edit->SetClickKey(ClickKey);
  // ButtonOnly is tested first, so with both flags set the mode is ButtonsOnly.
  edit->SetButtonViewMode(FButtonOnly        ? TdxButtonViewMode::ButtonsOnly
                          : FHideEditCursor  ? TdxButtonViewMode::HiddenEditCursor
                                             : TdxButtonViewMode::Normal);
  edit->OnButtonClick = [this](TObject* sender, int index) { EditorButtonsClick(sender, index); };
}

// Every restore leaves the one ellipsis button a new column has: extra
// buttons go, a missing one comes back, so repeated restores never grow
// the collection.
void TdxTreeListButtonColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  SetButtonOnly(false);
  FButtons->BeginUpdate();
  try {
    while (FButtons->Count() > 1) FButtons->Delete(FButtons->Count() - 1);
    if (FButtons->Count() == 0) FButtons->Add();
    FButtons->RestoreDefaults();
  } catch (...) {
    // The bracket must be closed on the error path too, or the collection would stay in its
    // updating state.
    FButtons->EndUpdate();
    throw;
  }
  FButtons->EndUpdate();
  // Written directly because the collection already holds its one button; the Changed call below
  // covers the assignment.
  FEditButtonStyle = ebsEllipsis;
  ClickKey = 16397;
  FGlyph = std::make_unique<TBitmap>();
  SetHideEditCursor(false);
  Changed(true);
}

void TdxTreeListButtonColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListButtonColumn*>(source);
  if (!c) return;
  dxtl_columns::InControlUpdate(this, [&] {
    SetButtonOnly(c->FButtonOnly);
    SetButtons(c->FButtons.get());
    SetEditButtonStyle(c->FEditButtonStyle);
    // Runs after the buttons and the style, as it also hands the bitmap to the first button, which
    // those two calls may replace.
    SetGlyph(c->FGlyph.get());
    ClickKey = c->ClickKey;
    SetHideEditCursor(c->FHideEditCursor);
  });
}

void TdxTreeListButtonColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListDropDownColumn::PrepareViewData(viewData, cell);
  auto* data = dynamic_cast<TdxButtonEditViewData*>(viewData);
  if (!data) return;
  // HideButtons was set by the inherited call above, so that call has to come first.
  if (data->HideButtons) {
    data->ButtonsOnly = false;
    data->EditButtons = nullptr;
  } else {
    // With ButtonOnly set but no buttons left, the flag stays false, so the cell is not presented
    // as buttons alone.
    data->ButtonsOnly = FButtonOnly && FButtons->Count() > 0;
    data->EditButtons = FButtons.get();
  }
  data->HideEditCursor = FHideEditCursor;
}

}  // namespace tarnel::treelist
