// The memo and hyperlink columns.
#include "treelist/columnclasses/textcolumns.h"

#include "inplace/resources/editorresources.h"
#include "platform/graphics/font.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

// Gives tree list columns two text editors, a multi-line memo and a hyperlink edit. GetEditorClass
// names the editor type; InitEditor then lets the base class prepare the editor and copies the
// column's settings into it. Cells that are not being edited go through PrepareViewData instead,
// which passes on the part of the look that they share. The hyperlink column caches one font for
// those cells, so a change to its font colour or click mode has to rebuild the font before Changed
// is called.
IMPLEMENT_CLASS(TdxInplaceTreeListMemoEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListHyperLinkEdit)

// --- The memo column ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListMemoColumn) {
  using C = TdxTreeListMemoColumn;
  // These defaults match what a new column starts with: the constructor sets this 0 and field
  // initialisers give the rest. Change both places together.
  p.Redeclare("HeaderMaxLineCount").Default(0);
  p.Property("HideScrollBars", &C::HideScrollBars).Default(true);
  p.Property("ScrollBars", &C::ScrollBars).Default(ssNone);
  p.Property("SelectionBar", &C::SelectionBar, &C::SetSelectionBar).Default(false);
  p.Property("WantReturns", &C::WantReturns).Default(true);
  p.Property("WantTabs", &C::WantTabs).Default(false);
  p.Property("WordWrap", &C::WordWrap).Default(true);
}

TdxTreeListMemoColumn::TdxTreeListMemoColumn(TComponent* owner) : TdxTreeListColumn(owner) {
  SetHeaderMaxLineCount(0);
}

// PrepareViewData also passes this setting to cells that have no editor, so a new value has to be
// announced through Changed. The plain fields reach an editor through InitEditor.
void TdxTreeListMemoColumn::SetSelectionBar(bool value) {
  if (Store(FSelectionBar, value)) Changed(false);
}

TClass TdxTreeListMemoColumn::GetEditorClass() { return &TdxInplaceTreeListMemoEdit::StaticClass(); }

// The cast accepts any memo editor, not just the class GetEditorClass returns. With another kind
// of editor, the base class setup is all that happens.
void TdxTreeListMemoColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceMemoEdit*>(editor);
  if (!edit) return;
  edit->SetHideScrollBars(HideScrollBars);
  edit->SetScrollBars(ScrollBars);
  edit->SetSelectionBar(FSelectionBar);
  edit->SetWantReturns(WantReturns);
  edit->SetWantTabs(WantTabs);
  edit->SetWordWrap(WordWrap);
}

void TdxTreeListMemoColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  ScrollBars = ssNone;
  WordWrap = true;
  SetHeaderMaxLineCount(0);
}

void TdxTreeListMemoColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListMemoColumn*>(source);
  if (!c) return;
  ScrollBars = c->ScrollBars;
  WordWrap = c->WordWrap;
}

// --- The hyperlink column --------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListHyperLinkColumn) {
  using C = TdxTreeListHyperLinkColumn;
  p.Property("EditBackgroundColor", &C::EditBackgroundColor, &C::SetEditBackgroundColor).Default(0xFFFFFF);
  // TColor holds blue in its high byte, so 0xFF0000 is pure blue, not red.
  p.Property("EditFontColor", &C::EditFontColor, &C::SetEditFontColor).Default(0xFF0000);
  p.Property("SingleClick", &C::SingleClick, &C::SetSingleClick).Default(false);
  // 16397 is 0x4000 for Ctrl plus 13 for Enter.
  p.Property("StartKey", &C::StartKey).Default(16397);
  p.Property("AllowedSchemes", &C::AllowedSchemes);
  p.Event("OnStartClick", &C::OnStartClick);
}

TdxTreeListHyperLinkColumn::TdxTreeListHyperLinkColumn(TComponent* owner) : TdxTreeListColumn(owner) {
  RebuildLinkFont();
}

// Defaulted here rather than in the header, where TFont is only forward-declared: unique_ptr needs
// the complete type to delete it.
TdxTreeListHyperLinkColumn::~TdxTreeListHyperLinkColumn() = default;

TFont* TdxTreeListHyperLinkColumn::LinkFont() {
  if (!FLinkFont) RebuildLinkFont();
  return FLinkFont.get();
}

// Without SingleClick the colour becomes clDefault, which PrepareViewData reads as "leave the text
// colour alone". Underlining is added to the styles the font already has.
void TdxTreeListHyperLinkColumn::RebuildLinkFont() {
  if (!FLinkFont) FLinkFont = std::make_unique<TFont>();
  FLinkFont->SetStyle(FLinkFont->Style() + TFontStyles{fsUnderline});
  FLinkFont->SetColor(FSingleClick ? FEditFontColor : clDefault);
}

void TdxTreeListHyperLinkColumn::SetEditBackgroundColor(TColor value) {
  if (!Store(FEditBackgroundColor, value)) return;
  RebuildLinkFont();
  Changed(true);
}

void TdxTreeListHyperLinkColumn::SetEditFontColor(TColor value) {
  if (!Store(FEditFontColor, value)) return;
  RebuildLinkFont();
  Changed(true);
}

void TdxTreeListHyperLinkColumn::SetSingleClick(bool value) {
  if (!Store(FSingleClick, value)) return;
  RebuildLinkFont();
  Changed(true);
}

// Handlers receive the column as their sender, not the editor that was clicked.
void TdxTreeListHyperLinkColumn::DoStartClick(TObject* sender) {
  if (OnStartClick) OnStartClick(this);
}

TClass TdxTreeListHyperLinkColumn::GetEditorClass() { return &TdxInplaceTreeListHyperLinkEdit::StaticClass(); }

void TdxTreeListHyperLinkColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceHyperLinkEdit*>(editor);
  if (!edit) return;
  edit->SetColor(FEditBackgroundColor);
  edit->SetEditFontColor(FEditFontColor);
  edit->SetSingleClick(FSingleClick);
  edit->SetStartKey(StartKey);
  edit->SetAllowedSchemes(AllowedSchemes);
  // Clearing the handler in the other branch keeps a reused editor from calling an earlier one.
  // The lambda captures this column, so the column must still exist when the editor fires the
  // event.
  if (OnStartClick) edit->OnStartClick = [this](TObject* sender) { DoStartClick(sender); };
  else edit->OnStartClick = nullptr;
}

// The caller's cursor stays as it was unless SingleClick is on and the node has text in this
// column.
void TdxTreeListHyperLinkColumn::GetCellCursor(TdxTreeListNode* node, int& cursor) {
  if (!FSingleClick || !OwnerControl() || !node) return;
  std::string text;
  OwnerControl()->GetNodeString(node, GetIndex(), text);
  if (!text.empty()) cursor = crdxHandPoint;
}

// The fields are written past their setters, so the font is rebuilt once and Changed runs once,
// after all values are in place.
void TdxTreeListHyperLinkColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  FEditBackgroundColor = static_cast<TColor>(0xFFFFFF);
  FEditFontColor = static_cast<TColor>(0xFF0000);
  FSingleClick = false;
  StartKey = 16397;
  AllowedSchemes.clear();
  RebuildLinkFont();
  Changed(true);
}

void TdxTreeListHyperLinkColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListHyperLinkColumn*>(source);
  if (!c) return;
  dxtl_columns::InControlUpdate(this, [&] {
    // The setters are used here so that the link font follows the copied colours and click mode.
    SetEditBackgroundColor(c->FEditBackgroundColor);
    SetEditFontColor(c->FEditFontColor);
    SetSingleClick(c->FSingleClick);
    StartKey = c->StartKey;
    AllowedSchemes = c->AllowedSchemes;
  });
}

// --- Cells that are not being edited --------------------------------------------------------------

void TdxTreeListMemoColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  if (auto* text = dynamic_cast<TdxTextEditViewData*>(viewData)) text->SelectionBar = FSelectionBar;
}

void TdxTreeListHyperLinkColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  TFont* font = LinkFont();
  // A selected cell keeps the text colour the base class prepared, but it still gets the
  // underlined font below.
  if (!cell.Selected && font->Color() != clDefault) viewData->TextColor = ColorToRGB(font->Color());
  viewData->Font = font->Handle();
}

}  // namespace tarnel::treelist
