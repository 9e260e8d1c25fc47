// Drop-down columns: settings copied into the editor, the button rule of
// cells that are not being edited, and the date and calculator columns.
#include "treelist/columnclasses/dropdowncolumn.h"

#include "platform/graphics/bitmap.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

// Provides the base for tree list columns with a drop-down button, and the date and calculator
// columns built on it. Settings live in the column and InitEditor pushes them into an editor, each
// class calling its base first and then setting what it adds. Editor events travel back through
// lambdas that capture the column, so the column must outlive any use of them. For cells that are
// not being edited, PrepareViewData asks ShowsButton whether the button is to be seen.
// RestoreDefaults and Assign follow the same base-first order.
IMPLEMENT_ENUM_INFO(TdxShowButtonStyle, "sbDefault", "sbAlways", "sbNone")

IMPLEMENT_CLASS(TdxInplaceTreeListDropDownEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListDateEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListCalcEdit)

// --- The drop-down column -------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListDropDownColumn) {
  using C = TdxTreeListDropDownColumn;
  p.Property("ShowButtonStyle", &C::ShowButtonStyle, &C::SetShowButtonStyle).Default(sbDefault);
  p.Event("OnEditButtonClick", &C::OnEditButtonClick);
}

TdxTreeListDropDownColumn::TdxTreeListDropDownColumn(TComponent* owner) : TdxTreeListColumn(owner) {}

TdxTreeListDropDownColumn::~TdxTreeListDropDownColumn() = default;

TBitmap* TdxTreeListDropDownColumn::ButtonGlyph() {
  if (!FButtonGlyph) FButtonGlyph = std::make_unique<TBitmap>();
  return FButtonGlyph.get();
}

bool TdxTreeListDropDownColumn::HasButtonGlyph() const { return FButtonGlyph && !FButtonGlyph->Empty(); }

void TdxTreeListDropDownColumn::SetButtonGlyph(TBitmap* value) {
  // An empty bitmap is treated like nullptr and drops the glyph. Otherwise ButtonGlyph() creates
  // the column's own bitmap if needed, and the contents are assigned into it.
  if (!value || value->Empty()) FButtonGlyph.reset();
  else ButtonGlyph()->Assign(value);
  Changed(true);
}

void TdxTreeListDropDownColumn::SetShowButtonStyle(TdxShowButtonStyle value) {
  if (Store(FShowButtonStyle, value)) Changed(true);
}

void TdxTreeListDropDownColumn::EditorButtonClick(TObject* sender) {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

// The style sbNone, a missing control or a control that disallows edit buttons gives false for
// every node. Past that test, sbAlways gives true for every node and sbDefault only for the
// focused one. With ten rows, one of them focused, sbAlways shows ten buttons and sbDefault shows
// one.
bool dxColumnShowsButton(TdxTreeListColumn* column, TdxShowButtonStyle style, TdxTreeListNode* node) {
  TCustomdxTreeListControl* control = column->OwnerControl();
  if (style == sbNone || !control || !control->CanShowEditButtons()) return false;
  // The test of node keeps a null node from matching a null FocusedNode.
  return style == sbAlways || (node && node == control->FocusedNode());
}

// The or binds tighter than the conditional, so the result is 1 when the style is sbAlways or
// sameNode is true. Under sbDefault the answer thus follows sameNode, while DisableEditor forces 0
// even under sbAlways.
int dxColumnImmediateEditor(TdxTreeListColumn* column, TdxShowButtonStyle style, bool sameNode) {
  if (column->DisableEditor || style == sbNone) return 0;
  return style == sbAlways || sameNode ? 1 : 0;
}

bool TdxTreeListDropDownColumn::ShowsButton(TdxTreeListNode* node) {
  return dxColumnShowsButton(this, FShowButtonStyle, node);
}

int TdxTreeListDropDownColumn::ImmediateEditor(int x, int y, bool sameNode) {
  return dxColumnImmediateEditor(this, FShowButtonStyle, sameNode);
}

TClass TdxTreeListDropDownColumn::GetEditorClass() { return &TdxInplaceTreeListDropDownEdit::StaticClass(); }

void TdxTreeListDropDownColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceDropDownEdit*>(editor);
  if (!edit) return;
  // Reads the field rather than ButtonGlyph(), so opening an editor does not create an empty
  // bitmap.
  edit->SetButtonGlyph(HasButtonGlyph() ? FButtonGlyph.get() : nullptr);
  edit->SetImmediateDropDown(ImmediateDropDown);
  edit->SetDropDownRows(DropDownRows);
  edit->SetDropDownWidth(DropDownWidth);
  edit->SetImmediatePopup(ImmediatePopup);
  edit->SetPopupAlignment(PopupAlignment);
  edit->SetPopupBorder(PopupBorder);
  // The editor hands its value over as a variant; the column's handlers
  // see its text, and what they write goes back to the editor.
  edit->OnCloseUp = [this](TObject*, Variant& value, bool& accept) {
    std::string text = VarToStr(value);
    EditorCloseUp(text, accept);
    // The text is written back whether or not accept is set, so value holds a string afterwards
    // even if it held another type before.
    value = Variant(text);
  };
  edit->OnEditButtonClick = [this](TObject* sender) { EditorButtonClick(sender); };
}

void TdxTreeListDropDownColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  DropDownRows = 7;
  DropDownWidth = 0;
  ImmediateDropDown = false;
  ImmediatePopup = false;
  PopupAlignment = taLeftJustify;
  PopupBorder = pbDefault;
  SetShowButtonStyle(sbDefault);
}

void TdxTreeListDropDownColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListDropDownColumn*>(source);
  if (!c) return;
  // The bracket matters for SetShowButtonStyle, the one call here that can report a change; the
  // rest are plain fields.
  dxtl_columns::InControlUpdate(this, [&] {
    DropDownRows = c->DropDownRows;
    DropDownWidth = c->DropDownWidth;
    ImmediateDropDown = c->ImmediateDropDown;
    ImmediatePopup = c->ImmediatePopup;
    PopupAlignment = c->PopupAlignment;
    PopupBorder = c->PopupBorder;
    SetShowButtonStyle(c->FShowButtonStyle);
  });
}

// --- The date column ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListDateColumn) {
  using C = TdxTreeListDateColumn;
  p.Property("DateButtons", &C::DateButtons).Default(TDateButtons{btnToday, btnClear});
  p.Property("DateOnError", &C::DateOnError).Default(deNoChange);
  p.Property("DateValidation", &C::DateValidation).Default(false);
  p.Property("SaveTime", &C::SaveTime).Default(true);
  p.Property("UseEditMask", &C::UseEditMask).Default(false);
  dxtl_columns::PublishPopupSettings(p);
  p.Event("OnDateValidateInput", &C::OnDateValidateInput);
}

TdxTreeListDateColumn::TdxTreeListDateColumn(TComponent* owner) : TdxTreeListDropDownColumn(owner) {}

// These values must agree with the defaults published above and with a new column's initial
// values. A form omits a property equal to its default, so a restored setting that is omitted
// comes back as the constructor leaves it.
void TdxTreeListDateColumn::ResetOwnSettings() {
  DateButtons = TDateButtons{btnToday, btnClear};
  DateOnError = deNoChange;
  DateValidation = false;
  SaveTime = true;
  UseEditMask = false;
}

TClass TdxTreeListDateColumn::GetEditorClass() { return &TdxInplaceTreeListDateEdit::StaticClass(); }

void TdxTreeListDateColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceDateEdit*>(editor);
  if (!edit) return;
  edit->SetDateButtons(DateButtons);
  edit->SetDateOnError(DateOnError);
  edit->SetDateValidation(DateValidation);
  edit->SetSaveTime(SaveTime);
  edit->SetUseEditMask(UseEditMask);
  // Installed even when the column has no handler, which is looked up at each call and so may be
  // assigned while an editor is open. Date, message and error are references: what the handler
  // writes reaches the editor, and without a handler they stay untouched.
  edit->OnDateValidateInput = [this](TObject*, const std::string& text, TDateTime& date, std::string& message,
                                     bool& error) {
    if (OnDateValidateInput) OnDateValidateInput(this, text, date, message, error);
  };
}

void TdxTreeListDateColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  ResetOwnSettings();
}

void TdxTreeListDateColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListDateColumn*>(source);
  // A source that is some other drop-down column still passes on the shared settings copied above.
  if (!c) return;
  DateButtons = c->DateButtons;
  DateOnError = c->DateOnError;
  DateValidation = c->DateValidation;
  SaveTime = c->SaveTime;
  UseEditMask = c->UseEditMask;
}

// --- The calculator column ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListCalcColumn) {
  using C = TdxTreeListCalcColumn;
  p.Property("BeepOnError", &C::BeepOnError).Default(true);
  p.Property("ButtonStyle", &C::ButtonStyle).Default(bsStandard);
  p.Property("Precision", &C::Precision).Default(13);
  p.Property("QuickClose", &C::QuickClose).Default(false);
  p.Property("ShowButtonFrame", &C::ShowButtonFrame).Default(false);
  dxtl_columns::PublishPopupSettings(p);
}

TClass TdxTreeListCalcColumn::GetEditorClass() { return &TdxInplaceTreeListCalcEdit::StaticClass(); }

void TdxTreeListCalcColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceCalcEdit*>(editor);
  if (!edit) return;
  edit->SetBeepOnError(BeepOnError);
  edit->SetButtonStyle(ButtonStyle);
  // The cast keeps eight bits, so values from 0 to 255 pass unchanged, the default 13 among them.
  edit->SetPrecision(static_cast<uint8_t>(Precision));
  edit->SetQuickClose(QuickClose);
  edit->SetShowButtonFrame(ShowButtonFrame);
}

void TdxTreeListCalcColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  BeepOnError = true;
  ButtonStyle = bsStandard;
  Precision = 13;
  QuickClose = false;
  ShowButtonFrame = false;
}

void TdxTreeListCalcColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListCalcColumn*>(source);
  if (!c) return;
  BeepOnError = c->BeepOnError;
  ButtonStyle = c->ButtonStyle;
  Precision = c->Precision;
  QuickClose = c->QuickClose;
  ShowButtonFrame = c->ShowButtonFrame;
}

// --- Cells that are not being edited ------------------------------------------------------------

void TdxTreeListDropDownColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  auto* data = dynamic_cast<TdxDropDownEditViewData*>(viewData);
  if (!data) return;
  data->ButtonGlyph = HasButtonGlyph() ? FButtonGlyph.get() : nullptr;
  // The view data asks the opposite question, hence the negation. The button column reads
  // HideButtons right after calling this method, so it must be set here.
  data->HideButtons = !ShowsButton(cell.Node);
  // Button indices start at 0, so -1 stands for none: a cell without an open editor has neither an
  // active nor a pressed button.
  data->ActiveButton = -1;
  data->PressedButton = -1;
}

}  // namespace tarnel::treelist
