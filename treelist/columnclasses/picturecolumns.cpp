// The graphic and blob columns.
#include "treelist/columnclasses/picturecolumns.h"

#include "inplace/graphic/pictureblob.h"
#include "platform/graphics/picture.h"
#include "treelist/columnclasses/columnclasses_internal.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

using dxtl_columns::Store;

// Moves cell data between the tree's nodes and the picture or blob editors, and prepares the same
// data for painting cells that are not being edited. For both columns, InitEditor copies the
// column's settings into an editor and hooks its events, LoadEditorValue fills the editor from a
// node, and StoreEditorValue writes the result back through the owner control. PrepareViewData
// serves painting: the graphic column decodes each cell into one FPicture that its cells share,
// while the blob column passes on the raw value. Each of these methods casts the editor or view
// data first and leaves the column's own work undone when the type does not fit.
IMPLEMENT_CLASS(TdxInplaceTreeListGraphicEdit)
IMPLEMENT_CLASS(TdxInplaceTreeListBlobEdit)

// --- The graphic column -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListGraphicColumn) {
  using C = TdxTreeListGraphicColumn;
  // A default listed here has to agree with the member's initializer in the class and with the
  // value RestoreDefaults writes, so change all three together.
  p.Property("Center", &C::Center, &C::SetCenter).Default(true);
  p.Property("CustomFilter", &C::CustomFilter);
  p.Property("CustomGraphic", &C::CustomGraphic, &C::SetCustomGraphic).Default(false);
  p.Property("DblClickActivate", &C::DblClickActivate).Default(true);
  p.Property("GraphicTransparency", &C::GraphicTransparency, &C::SetGraphicTransparency).Default(gtDefault);
  // HeaderMaxLineCount is inherited and has no initializer in this class, so the constructor and
  // RestoreDefaults both set the 0 declared here.
  p.Redeclare("HeaderMaxLineCount").Default(0);
  p.Property("PopupToolBar", &C::PopupToolBar, &C::SetPopupToolBar);
  p.Property("PopupToolbarPosStored", &C::PopupToolbarPosStored, &C::SetPopupToolbarPosStored).Default(true);
  p.Property("QuickDraw", &C::QuickDraw, &C::SetQuickDraw).Default(false);
  p.Property("ShadowSelection", &C::ShadowSelection, &C::SetShadowSelection).Default(true);
  p.Property("Stretch", &C::Stretch, &C::SetStretch).Default(true);
  p.Event("OnAssignPicture", &C::OnAssignPicture);
  p.Event("OnCustomClick", &C::OnCustomClick);
  p.Event("OnGetGraphicClass", &C::OnGetGraphicClass);
}

// The tool bar and the picture exist from construction on and are never replaced, which is why the
// methods below dereference both without a null check.
TdxTreeListGraphicColumn::TdxTreeListGraphicColumn(TComponent* owner)
    : TdxTreeListColumn(owner),
      FPopupToolBar(std::make_unique<TdxPopupToolBarWindow>()),
      FPicture(std::make_unique<TPicture>()) {
  SetHeaderMaxLineCount(0);
}

// Defined here because the header merely forward-declares TPicture, and a unique_ptr needs the
// complete type to delete its object. Defaulting it in the header would not compile for users that
// lack picture.h.
TdxTreeListGraphicColumn::~TdxTreeListGraphicColumn() = default;

// Like the setters after it, this calls Changed only when Store returns true. Code that writes the
// field directly, as RestoreDefaults does, must call Changed itself.
void TdxTreeListGraphicColumn::SetCenter(bool value) {
  if (Store(FCenter, value)) Changed(true);
}
void TdxTreeListGraphicColumn::SetCustomGraphic(bool value) {
  if (Store(FCustomGraphic, value)) Changed(true);
}
void TdxTreeListGraphicColumn::SetGraphicTransparency(TdxGraphicEditTransparency value) {
  if (Store(FGraphicTransparency, value)) Changed(true);
}
void TdxTreeListGraphicColumn::SetQuickDraw(bool value) {
  if (Store(FQuickDraw, value)) Changed(true);
}
void TdxTreeListGraphicColumn::SetShadowSelection(bool value) {
  if (Store(FShadowSelection, value)) Changed(true);
}
void TdxTreeListGraphicColumn::SetStretch(bool value) {
  if (Store(FStretch, value)) Changed(true);
}
// Copies the contents of value into the column's own tool bar. The column does not take ownership
// of the object passed in.
void TdxTreeListGraphicColumn::SetPopupToolBar(TdxPopupToolBarWindow* value) { FPopupToolBar->Assign(value); }

void TdxTreeListGraphicColumn::SetPopupToolbarPosStored(bool value) {
  FPopupToolbarPosStored = value;
  // This pair is also the initial value of FToolBarPosition, so turning the flag off returns the
  // position to its starting state. Turning it on leaves the position as it is.
  if (!value) FToolBarPosition = TPoint{-10000, -10000};
}

// The class starts as null and stays null unless an OnGetGraphicClass handler fills it in. The
// node can be null too, because the editor's event passes the focused node and there may be none.
TGraphicClass TdxTreeListGraphicColumn::GetGraphicClass(TdxTreeListNode* node) {
  TGraphicClass graphicClass = nullptr;
  if (OnGetGraphicClass) OnGetGraphicClass(this, node, graphicClass);
  return graphicClass;
}

// Overwrites the shared FPicture, so whatever an earlier call loaded is gone afterwards. Painting
// and best-fit measuring both come through here.
void TdxTreeListGraphicColumn::LoadPicture(TdxTreeListNode* node) {
  // In the designer a custom graphic column shows an empty picture, and neither the cell value nor
  // the graphic class handler is consulted.
  if (FCustomGraphic && ComponentState().Contains(csDesigning)) {
    FPicture->Assign(nullptr);
    return;
  }
  Variant value;
  // Without a control or a node the value remains an empty Variant and is still passed to
  // dxLoadPicture, so the picture of the previous node is not deliberately kept.
  if (OwnerControl() && node) OwnerControl()->GetNodeValue(node, GetIndex(), value);
  dxLoadPicture(FPicture.get(), GetGraphicClass(node), value);
}

TClass TdxTreeListGraphicColumn::GetEditorClass() { return &TdxInplaceTreeListGraphicEdit::StaticClass(); }

// The settings are copied by value, but the three handlers are wrappers that look up the column's
// events when they fire. A handler assigned to the column after this call is therefore still
// reached. The wrappers capture this, so the column must outlive their use by the editor.
void TdxTreeListGraphicColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceGraphicEdit*>(editor);
  if (!edit) return;
  edit->SetCenter(FCenter);
  edit->SetClipboardFormat(CF_PICTURE());
  edit->SetCustomFilter(CustomFilter);
  edit->SetCustomGraphic(FCustomGraphic);
  edit->SetDblClickActivate(DblClickActivate);
  edit->SetGraphicTransparency(FGraphicTransparency);
  // The editor has a tool bar of its own and receives a copy of the settings; the column's object
  // is not handed over.
  edit->PopupToolBar()->Assign(FPopupToolBar.get());
  edit->SetPopupToolbarPosStored(FPopupToolbarPosStored);
  edit->SetQuickDraw(FQuickDraw);
  edit->SetStretch(FStretch);
  // User handlers get the column as Sender, not the editor that raised the event.
  edit->OnAssignPicture = [this](TObject*, TPicture*& picture) {
    if (OnAssignPicture) OnAssignPicture(this, picture);
  };
  edit->OnCustomClick = [this](TObject*) {
    if (OnCustomClick) OnCustomClick(this);
  };
  // The editor's event carries no node, so the focused node stands for the cell being edited.
  edit->OnGetGraphicClass = [this](TObject*, TGraphicClass& graphicClass) {
    graphicClass = GetGraphicClass(OwnerControl() ? OwnerControl()->FocusedNode() : nullptr);
  };
}

// Decodes into the editor's own picture and not into FPicture, so painting other cells during an
// edit does not disturb what is being edited.
void TdxTreeListGraphicColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  TdxTreeListColumn::LoadEditorValue(node, editor, value);
  auto* edit = dynamic_cast<TdxInplaceGraphicEdit*>(editor);
  if (!edit) return;
  // The inherited call has already treated the cell as text. The offsets, the text and the value
  // are reset here so that none of that remains beside the picture.
  edit->SetTextOffsets(TRect{0, 0, 0, 0});
  edit->SetText(std::string());
  value = Variant();
  if (OwnerControl() && node) OwnerControl()->GetNodeValue(node, GetIndex(), value);
  dxLoadPicture(edit->Picture(), GetGraphicClass(node), value);
}

// Does not call the inherited method: the cell receives the saved picture data, not the editor's
// text. With no fitting editor, control or node, both the cell and value stay untouched.
void TdxTreeListGraphicColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  auto* edit = dynamic_cast<TdxInplaceGraphicEdit*>(editor);
  TCustomdxTreeListControl* control = OwnerControl();
  if (!edit || !control || !node) return;
  TPicture* picture = edit->Picture();
  // The handler gets the local pointer by reference and may redirect it to another picture. That
  // changes what is saved below, not which picture the editor holds.
  if (OnAssignPicture) OnAssignPicture(this, picture);
  // If the pointer ends up null, data stays empty and the cell is overwritten with an empty
  // string.
  std::string data;
  if (picture) dxSavePicture(picture, data);
  control->SetNodeValue(node, GetIndex(), Variant(data));
  // Reads the cell back so that value reports what the control now returns for it, which need not
  // equal the data just passed in.
  control->GetNodeValue(node, GetIndex(), value);
}

// A stretched picture takes its size from the cell and so has no width to ask for, hence 0.
// Otherwise a picture 64 pixels wide gives 64, with no margin added. The call replaces the
// contents of FPicture.
int TdxTreeListGraphicColumn::GetBestFitWidth(TCanvas* canvas, TdxTreeListNode* node) {
  if (FStretch) return 0;
  LoadPicture(node);
  return FPicture->Width();
}

// Writes the fields directly instead of using the setters, so that one Changed at the end covers
// them together.
void TdxTreeListGraphicColumn::RestoreDefaults() {
  TdxTreeListColumn::RestoreDefaults();
  SetHeaderMaxLineCount(0);
  FCenter = true;
  DblClickActivate = true;
  FPopupToolbarPosStored = true;
  FShadowSelection = true;
  FStretch = true;
  FCustomGraphic = false;
  FQuickDraw = false;
  FGraphicTransparency = gtDefault;
  Changed(true);
}

void TdxTreeListGraphicColumn::Assign(TPersistent* source) {
  TdxTreeListColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListGraphicColumn*>(source);
  if (!c) return;
  // Several of these setters can call Changed, so they run together inside one InControlUpdate. A
  // source of another class has already contributed its inherited part above and adds nothing
  // here.
  dxtl_columns::InControlUpdate(this, [&] {
    SetCenter(c->FCenter);
    CustomFilter = c->CustomFilter;
    SetCustomGraphic(c->FCustomGraphic);
    DblClickActivate = c->DblClickActivate;
    SetGraphicTransparency(c->FGraphicTransparency);
    SetPopupToolBar(c->FPopupToolBar.get());
    // When the source has the flag off, this also resets the position of the receiving column.
    SetPopupToolbarPosStored(c->FPopupToolbarPosStored);
    SetQuickDraw(c->FQuickDraw);
    SetShadowSelection(c->FShadowSelection);
    SetStretch(c->FStretch);
  });
}

// --- The blob column -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxTreeListBlobColumn) {
  using C = TdxTreeListBlobColumn;
  // For the fields this class declares, these defaults repeat the initializers in the class and
  // the values in ResetOwnSettings. All three places must stay in step.
  p.Property("AlwaysSaveText", &C::AlwaysSaveText).Default(false);
  p.Property("BlobEditKind", &C::BlobEditKind, &C::SetBlobEditKind).Default(bekMemo);
  p.Property("BlobPaintStyle", &C::BlobPaintStyle, &C::SetBlobPaintStyle).Default(bpsIcon);
  p.Property("ImmediatePopup", &C::ImmediatePopup, &C::ImmediatePopup).Default(false);
  p.Property("MaxDisplayLength", &C::MaxDisplayLength).Default(255);
  p.Property("MemoCharCase", &C::MemoCharCase).Default(ecNormal);
  p.Property("MemoHideScrollBars", &C::MemoHideScrollBars).Default(true);
  p.Property("MemoMaxLength", &C::MemoMaxLength).Default(0);
  p.Property("MemoOEMConvert", &C::MemoOEMConvert).Default(false);
  p.Property("MemoScrollBars", &C::MemoScrollBars).Default(ssBoth);
  p.Property("MemoSelectionBar", &C::MemoSelectionBar).Default(false);
  p.Property("MemoWantReturns", &C::MemoWantReturns).Default(true);
  p.Property("MemoWantTabs", &C::MemoWantTabs).Default(true);
  p.Property("MemoWordWrap", &C::MemoWordWrap).Default(true);
  p.Redeclare("MinWidth").Default(20);
  p.Property("PictureAutoSize", &C::PictureAutoSize).Default(true);
  p.Property("PictureFilter", &C::PictureFilter);
  p.Property("PictureTransparency", &C::PictureTransparency).Default(gtDefault);
  dxtl_columns::PublishPopupSettings(p);
  // The size is not purely a design-time setting: StorePopupSize overwrites both values when the
  // editor reports a new popup size.
  p.Property("PopupHeight", &C::PopupHeight).Default(140);
  p.Property("PopupWidth", &C::PopupWidth).Default(200);
  p.Property("ShowExPopupItems", &C::ShowExPopupItems).Default(false);
  p.Property("ShowPicturePopup", &C::ShowPicturePopup).Default(false);
  p.Property("SizeablePopup", &C::SizeablePopup).Default(true);
  p.Event("OnAssignPicture", &C::OnAssignPicture);
  p.Event("OnGetGraphicClass", &C::OnGetGraphicClass);
}

TdxTreeListBlobColumn::TdxTreeListBlobColumn(TComponent* owner) : TdxTreeListDropDownColumn(owner) {}

// The edit kind and the paint style go through setters because PrepareViewData passes them to
// painted cells. The memo and popup settings are plain fields that InitEditor reads, and writing
// them calls no Changed.
void TdxTreeListBlobColumn::SetBlobEditKind(TdxBlobEditKind value) {
  if (Store(FBlobEditKind, value)) Changed(true);
}

void TdxTreeListBlobColumn::SetBlobPaintStyle(TdxBlobPaintStyle value) {
  if (Store(FBlobPaintStyle, value)) Changed(true);
}

void TdxTreeListBlobColumn::EditorAssignPicture(TObject* sender, TPicture*& picture) {
  if (OnAssignPicture) OnAssignPicture(this, picture);
}

// Starts from FGraphicClass, which is the answer when no handler is set or when the handler leaves
// the argument alone.
TGraphicClass TdxTreeListBlobColumn::GetGraphicClass(TdxTreeListNode* node) {
  TGraphicClass graphicClass = FGraphicClass;
  if (OnGetGraphicClass) OnGetGraphicClass(this, node, graphicClass);
  return graphicClass;
}

void TdxTreeListBlobColumn::EditorGetGraphicClass(TObject* sender, TGraphicClass& graphicClass) {
  graphicClass = GetGraphicClass(OwnerControl() ? OwnerControl()->FocusedNode() : nullptr);
}

// Remembers the size for later editors: if the popup went from 200 by 140 to 320 by 240, the next
// InitEditor passes on 320 and 240. An object of another class is ignored.
void TdxTreeListBlobColumn::StorePopupSize(TObject* editor) {
  if (auto* edit = dynamic_cast<TdxInplaceTreeListBlobEdit*>(editor)) {
    PopupWidth = edit->PopupWidth();
    PopupHeight = edit->PopupHeight();
  }
}

TClass TdxTreeListBlobColumn::GetEditorClass() { return &TdxInplaceTreeListBlobEdit::StaticClass(); }

void TdxTreeListBlobColumn::InitEditor(TdxInplaceEdit* editor) {
  TdxTreeListDropDownColumn::InitEditor(editor);
  auto* edit = dynamic_cast<TdxInplaceBlobEdit*>(editor);
  if (!edit) return;
  edit->SetAlwaysSaveText(AlwaysSaveText);
  edit->SetBlobEditKind(FBlobEditKind);
  edit->SetBlobPaintStyle(FBlobPaintStyle);
  // This method receives no node, so the text comes from the focused one and stays empty if there
  // is none. LoadEditorValue uses the node it is given instead.
  std::string focusedText;
  if (OwnerControl() && OwnerControl()->FocusedNode())
    OwnerControl()->GetNodeString(OwnerControl()->FocusedNode(), GetIndex(), focusedText);
  edit->AssignText(focusedText);
  edit->SetMemoCharCase(MemoCharCase);
  edit->SetMemoHideScrollBars(MemoHideScrollBars);
  edit->SetMemoMaxLength(MemoMaxLength);
  edit->SetMemoOEMConvert(MemoOEMConvert);
  edit->SetMemoScrollBars(MemoScrollBars);
  edit->SetMemoSelectionBar(MemoSelectionBar);
  edit->SetMemoWantReturns(MemoWantReturns);
  edit->SetMemoWantTabs(MemoWantTabs);
  edit->SetMemoWordWrap(MemoWordWrap);
  edit->SetPictureAutoSize(PictureAutoSize);
  edit->SetPictureClipboardFormat(CF_PICTURE());
  edit->SetPictureFilter(PictureFilter);
  // Passes the fixed class without asking OnGetGraphicClass; the answer for a particular node
  // reaches the editor through the event hooked below.
  edit->SetPictureGraphicClass(FGraphicClass);
  edit->SetPictureTransparency(PictureTransparency);
  edit->SetPopupHeight(PopupHeight);
  edit->SetPopupWidth(PopupWidth);
  edit->SetShowExPopupItems(ShowExPopupItems);
  edit->SetShowPicturePopup(ShowPicturePopup);
  edit->SetSizeablePopup(SizeablePopup);
  // The wrappers call virtual methods, so a derived column can override the reaction without
  // hooking the editor again.
  edit->OnAssignPicture = [this](TObject* sender, TPicture*& picture) { EditorAssignPicture(sender, picture); };
  edit->OnGetGraphicClass = [this](TObject* sender, TGraphicClass& graphicClass) {
    EditorGetGraphicClass(sender, graphicClass);
  };
  edit->OnPopupSize = [this](TObject* sender) { StorePopupSize(sender); };
}

// Gives the editor and value the same string. With no control or node, that is an empty string and
// not an empty Variant.
void TdxTreeListBlobColumn::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  TdxTreeListDropDownColumn::LoadEditorValue(node, editor, value);
  auto* edit = dynamic_cast<TdxInplaceBlobEdit*>(editor);
  if (!edit) return;
  std::string text;
  if (OwnerControl() && node) OwnerControl()->GetNodeString(node, GetIndex(), text);
  value = Variant(text);
  edit->SetBlobValue(text);
}

// An editor of another type stores nothing and leaves value as it was.
void TdxTreeListBlobColumn::StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  if (auto* edit = dynamic_cast<TdxInplaceBlobEdit*>(editor))
    dxtl_columns::StoreCellText(this, node, edit->BlobData(), value);
}

// Calls no Changed itself; RestoreDefaults does that once afterwards.
void TdxTreeListBlobColumn::ResetOwnSettings() {
  AlwaysSaveText = false;
  FBlobEditKind = bekMemo;
  FBlobPaintStyle = bpsIcon;
  ImmediatePopup = false;
  MaxDisplayLength = 255;
  MemoCharCase = ecNormal;
  MemoHideScrollBars = true;
  MemoMaxLength = 0;
  MemoOEMConvert = false;
  MemoScrollBars = ssBoth;
  MemoSelectionBar = false;
  MemoWantReturns = true;
  MemoWantTabs = true;
  MemoWordWrap = true;
  SetMinWidth(20);
  PictureAutoSize = true;
  PictureTransparency = gtDefault;
  // The alignment and the border are not declared in this class but are reset here along with its
  // own fields.
  PopupAlignment = taLeftJustify;
  PopupBorder = pbDefault;
  PopupHeight = 140;
  PopupWidth = 200;
  ShowExPopupItems = false;
  ShowPicturePopup = false;
  SizeablePopup = true;
}

void TdxTreeListBlobColumn::RestoreDefaults() {
  TdxTreeListDropDownColumn::RestoreDefaults();
  // Must follow the inherited reset, so that this column's values, such as the minimum width of
  // 20, are the ones that remain.
  ResetOwnSettings();
  Changed(true);
}

void TdxTreeListBlobColumn::Assign(TPersistent* source) {
  TdxTreeListDropDownColumn::Assign(source);
  auto* c = dynamic_cast<TdxTreeListBlobColumn*>(source);
  if (!c) return;
  // The edit kind and paint style use their setters, so a difference in them is reported through
  // Changed, while the plain fields are simply copied.
  dxtl_columns::InControlUpdate(this, [&] {
    AlwaysSaveText = c->AlwaysSaveText;
    SetBlobEditKind(c->FBlobEditKind);
    SetBlobPaintStyle(c->FBlobPaintStyle);
    MaxDisplayLength = c->MaxDisplayLength;
    MemoCharCase = c->MemoCharCase;
    MemoHideScrollBars = c->MemoHideScrollBars;
    MemoMaxLength = c->MemoMaxLength;
    MemoOEMConvert = c->MemoOEMConvert;
    MemoScrollBars = c->MemoScrollBars;
    MemoSelectionBar = c->MemoSelectionBar;
    MemoWantReturns = c->MemoWantReturns;
    MemoWantTabs = c->MemoWantTabs;
    MemoWordWrap = c->MemoWordWrap;
    SetMinWidth(c->MinWidth());
    PictureAutoSize = c->PictureAutoSize;
    PictureFilter = c->PictureFilter;
    PictureTransparency = c->PictureTransparency;
    PopupHeight = c->PopupHeight;
    PopupWidth = c->PopupWidth;
    ShowExPopupItems = c->ShowExPopupItems;
    ShowPicturePopup = c->ShowPicturePopup;
    SizeablePopup = c->SizeablePopup;
  });
}

// --- Cells that are not being edited --------------------------------------------------------------

void TdxTreeListGraphicColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListColumn::PrepareViewData(viewData, cell);
  auto* data = dynamic_cast<TdxGraphicEditViewData*>(viewData);
  if (!data) return;
  // Has to come before the transparency step, which changes the graphic that was just loaded.
  LoadPicture(cell.Node);
  // With gtDefault the loaded graphic keeps its own setting. gtTransparent turns transparency on
  // and every other value turns it off. An empty picture has no graphic, hence the null test.
  if (FGraphicTransparency != gtDefault && FPicture->Graphic())
    FPicture->Graphic()->SetTransparent(FGraphicTransparency == gtTransparent);
  // Borrowed pointer: the column keeps ownership, and the next LoadPicture changes the contents.
  // The cell has to be drawn before another one is prepared.
  data->Picture = FPicture.get();
  data->Value = Variant(std::string());
  data->Center = FCenter;
  // The shadow needs both a selected cell and the ShadowSelection setting.
  data->DrawShadow = cell.Selected && FShadowSelection;
  data->QuickDraw = FQuickDraw;
  data->ShadowColor = cell.ShadowColor;
  data->Stretch = FStretch;
  data->TempTransparentBitmap = nullptr;
  data->TextOffsets = TRect{};
}

void TdxTreeListBlobColumn::PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) {
  TdxTreeListDropDownColumn::PrepareViewData(viewData, cell);
  auto* data = dynamic_cast<TdxBlobEditViewData*>(viewData);
  if (!data) return;
  data->Kind = FBlobEditKind;
  data->PaintStyle = FBlobPaintStyle;
  Variant value;
  // Fetches the raw value, not the string that editing uses, so that null and unassigned cells can
  // be recognised below.
  if (OwnerControl() && cell.Node) OwnerControl()->GetNodeValue(cell.Node, GetIndex(), value);
  data->Value = value;
  // Null, unassigned and zero-length values count as empty. A text of "0" or a single space does
  // not.
  data->Empty = VarIsNull(value) || VarIsEmpty(value) || VarToStr(value).empty();
}

}  // namespace tarnel::treelist
