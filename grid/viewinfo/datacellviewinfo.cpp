// Data cells.
#include "grid/viewinfo/datacellviewinfo.h"

#include <utility>

#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "editors/combobox/combobox.h"
#include "editors/dropdown/dropdownedit.h"
#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "grid/controller/tablecontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/hittest/gridhittest.h"
#include "grid/items/gridtableitem.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridsite.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Shows one item's value for one record by driving an editor drawing that the cell owns, and turns
// presses on the cell into focus and editing. Calculate places the cell: a cell just given a new
// record by Rebind first tries CalculateRebound, which moves the kept drawing and swaps its text,
// and otherwise the base layout runs before CalculateEditViewInfo. FEditLayout, the conditions
// under which the drawing was last laid out, is what both paths compare with to decide whether
// moving it is enough. The view data that does the layout is borrowed from the item and handed
// back when the calculation ends. The painter then draws the finished result, with the focus
// rectangle last.
IMPLEMENT_CLASS(TcxGridTableDataCellViewInfo)
IMPLEMENT_CLASS(TcxGridTableDataCellPainter)

namespace {
// Bit tested in CanShowEditByMouse: an editor that has it may open from a press even when the item
// shows no buttons.
constexpr TcxEditCapabilities capClickActivation = 1;
}

namespace {

// The editor drawing as a text drawing, or nullptr. Asked for every cell
// laid out: the class chain is walked instead of a dynamic_cast.
TcxCustomTextEditViewInfo* AsTextViewInfo(TcxCustomEditViewInfo* viewInfo) {
  return viewInfo && viewInfo->InheritsFrom(&TcxCustomTextEditViewInfo::StaticClass())
             ? static_cast<TcxCustomTextEditViewInfo*>(viewInfo)
             : nullptr;
}

}  // namespace

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(TcxCustomGridViewInfo* gridViewInfo,
                                                           TcxCustomGridRecord* record, TcxCustomGridTableItem* item)
    : TcxCustomGridViewCellViewInfo(gridViewInfo), FRecord(record), FItem(item) {
  // Registration with the item and the edit style taken from it are both given back in the
  // destructor, unless ItemRemoved has cleared FItem by then.
  FItem->AddCell(this);
  FEditStyle = FItem->GetEditStyle();
  // Properties() reads FItem and FRecord, so both must be set by now. The drawing's class follows
  // the properties chosen for this record, which is why Rebind has to compare classes later.
  // release() hands the object to the cell, and the destructor deletes it.
  if (TcxCustomEditProperties* properties = Properties())
    FEditViewInfo = cxNewInstance<TcxCustomEditViewInfo>(properties->GetViewInfoClass(), properties->ClassName(),
                                                         nullptr, false)
                        .release();
  // Cached once so that layout and painting need not walk the class chain again. It points into
  // FEditViewInfo and is not owned separately, so whoever replaces that drawing must renew this
  // pointer too.
  FTextViewInfo = AsTextViewInfo(FEditViewInfo);
}

TcxGridTableDataCellViewInfo::~TcxGridTableDataCellViewInfo() {
  MarkDestroying();
  delete FEditViewInfo;
  if (FItem) {
    FItem->RemoveCell(this);
    FItem->ReleaseEditStyle();
  }
}

// Cuts the cell off from its item while the cell lives on. The style is dropped without
// ReleaseEditStyle, since that is a call on the item, and the destructor skips both item calls
// once FItem is null. Methods that use the item test it first for this reason.
void TcxGridTableDataCellViewInfo::ItemRemoved() {
  FItem = nullptr;
  FEditStyle = nullptr;
}

// Hands the cell to another record and tells whether it can serve it. False means that the item is
// gone or that the new record's properties want a drawing of another class than the one held;
// without properties the cell fits if it has no drawing. A null record merely detaches the cell:
// the result is true and FRebound stays false, so the next Calculate does a full layout.
bool TcxGridTableDataCellViewInfo::Rebind(TcxCustomGridRecord* record) {
  PrepareForReuse();
  FRecord = record;
  FSelected = -1;
  FWasFocusedOnMouseDown = false;
  FRebound = record != nullptr;
  if (!record) return true;
  if (!FItem) return false;
  TcxCustomEditProperties* properties = Properties();
  if (!properties) return !FEditViewInfo;
  return FEditViewInfo && FEditViewInfo->ClassType() == properties->GetViewInfoClass();
}

TcxCustomGridTableView* TcxGridTableDataCellViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCustomEditProperties* TcxGridTableDataCellViewInfo::Properties() {
  return FItem ? FItem->GetPropertiesForRecord(FRecord) : nullptr;
}

// Focus of the item and the record is not enough: the item must also name this very cell as its
// focused one.
bool TcxGridTableDataCellViewInfo::IsFocused() {
  return FItem && FItem->Focused() && FRecord->DrawFocused() && FItem->GetFocusedCellViewInfo() == this;
}

bool TcxGridTableDataCellViewInfo::IsEditing() { return IsFocused() && FItem->Editing(); }

// Two ways lead to an editor on a press: the item shows its buttons for this record, or the editor
// has the click capability and the cell is either focused already or in a view with
// ImmediateEditor.
bool TcxGridTableDataCellViewInfo::CanShowEditByMouse() {
  if (!FItem) return false;
  if (FItem->ShowButtons(FRecord->Focused())) return true;
  TcxCustomEditProperties* properties = Properties();
  return properties && (properties->GetEditCapabilities() & capClickActivation) != 0 &&
         (GridView()->OptionsBehavior()->ImmediateEditor || IsFocused());
}

// The editor sits one pixel inside the content and is cut at the right and bottom of the records
// area; left and top are not limited. With content from 10 to 110 across and an area ending at
// 100, the sides become 11 and 109, then 11 and 100.
void TcxGridTableDataCellViewInfo::GetEditBounds(TRect& r) {
  GetContentBounds(r);
  InflateRect(r, -1, -1);
  TRect area;
  GridViewInfo()->GetRecordsAreaBounds(area);
  if (r.Right > area.Right) r.Right = area.Right;
  if (r.Bottom > area.Bottom) r.Bottom = area.Bottom;
}

// Recalculating or repainting may raise the controller's edit update flag. If it was not raised
// before, it is lowered again, so this refresh leaves no update pending; a request that was
// already waiting is kept.
void TcxGridTableDataCellViewInfo::Update(bool recalculate) {
  TcxGridEditingController* editing = GridView()->Controller()->EditingController();
  bool wasNeeded = editing->EditUpdateNeeded();
  if (recalculate) Recalculate();
  Invalidate();
  if (!wasNeeded) editing->SetEditUpdateNeeded(false);
}

TClass TcxGridTableDataCellViewInfo::GetHitTestClass() { return &TcxGridRecordCellHitTest::StaticClass(); }

void TcxGridTableDataCellViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
  // The cast rests on GetHitTestClass naming TcxGridRecordCellHitTest; change the two together.
  auto* cellHitTest = static_cast<TcxGridRecordCellHitTest*>(hitTest);
  cellHitTest->GridView = GetGridView();
  cellHitTest->SetGridRecord(FRecord);
  cellHitTest->Item = FItem;
}

bool TcxGridTableDataCellViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  if (!FItem) return false;
  // Both answers are taken before FocusRecord, which can change the focus they depend on. MouseUp
  // later needs to know whether the cell had the focus before the press, not because of it.
  FWasFocusedOnMouseDown = IsFocused();
  bool showByMouse = CanShowEditByMouse();
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridTableController* controller = view->Controller();
  // Focusing a record can run code that frees the view. The guard then reads null, and the scope
  // exits below leave the controller and the view info alone.
  TcxCustomGridView* guard = view;
  view->AddFreeGuard(&guard);
  bool savedAllow = controller->AllowCheckEdit;
  controller->AllowCheckEdit = false;
  auto restore = TScopeExit([&] {
    if (!guard) return;
    controller->AllowCheckEdit = savedAllow;
    guard->RemoveFreeGuard(&guard);
  });
  TcxCustomGridViewInfo* viewInfo = GridViewInfo();
  // The cell itself may be freed or reused while the record takes the focus. Watching it lets
  // IsCellAlive answer for this pointer without touching the cell's own fields.
  viewInfo->AddWatchedCell(this);
  auto unwatch = TScopeExit([&] {
    if (guard) viewInfo->RemoveWatchedCell(this);
  });
  // The record takes a press of either button first: it becomes focused.
  bool handled = false;
  if ((button == mbLeft || button == mbRight) && static_cast<TcxGridRecordHitTest*>(hitTest)->CanSelect() &&
      view->GetSite()->IsFocused()) {
    controller->FocusRecord(FRecord);
    handled = true;
  }
  // From here on the members are used again, so both the view and the cell must have survived
  // FocusRecord. Otherwise only the local result is returned.
  if (!guard || !viewInfo->IsCellAlive(this)) return handled;
  TcxCustomGridViewCellViewInfo::MouseDown(hitTest, button, shift);
  // The item takes the focus only if the record accepted the press and leaving the previous editor
  // raised no error; otherwise the focus would move away from a value that still has to be
  // corrected.
  if (!handled || controller->EditingController()->IsErrorOnEditExit() || !FItem) return handled;
  FItem->SetFocused(true);
  if (button == mbLeft && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && showByMouse && FItem)
    controller->EditingController()->ShowEditByMouse(FItem, shift, hitTest->Pos.X, hitTest->Pos.Y);
  return handled;
}

// A click that DoCellClick reports as handled ends here. After that, a plain left release on the
// focused cell may start editing: at once with ImmediateEditor, otherwise by timer and only if the
// cell was focused before the press. So the first click focuses and a later one edits, while a
// double click does not start the timer.
bool TcxGridTableDataCellViewInfo::MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  TcxCustomGridViewCellViewInfo::MouseUp(hitTest, button, shift);
  TcxCustomGridTableView* view = GridView();
  if (view->DoCellClick(this, button, shift)) return true;
  if (!FItem || button != mbLeft || shift.Contains(ssShift) || shift.Contains(ssCtrl) || !IsFocused()) return false;
  if (IsEditing()) return false;
  TcxGridEditingController* editing = view->Controller()->EditingController();
  if (view->OptionsBehavior()->ImmediateEditor)
    editing->ShowEditByMouse(FItem, shift, hitTest->Pos.X, hitTest->Pos.Y);
  else if (FWasFocusedOnMouseDown && !view->Controller()->IsDblClick())
    editing->StartEditingByTimer(FItem);
  return true;
}

// --- Layout and drawing -------------------------------------------------------------------------

bool TcxGridTableDataCellViewInfo::Selected() {
  // FSelected holds -1 for not yet asked, then 0 or 1. Rebind and Calculate set it back to -1, so
  // the view is asked again for each layout.
  if (FSelected == -1) FSelected = FItem && GridView()->DrawRecordItemSelected(FRecord, FItem) ? 1 : 0;
  return FSelected == 1;
}

bool TcxGridTableDataCellViewInfo::IsAutoHeight() { return FRecordViewInfo && FRecordViewInfo->IsAutoHeight(); }

int TcxGridTableDataCellViewInfo::GetMaxLineCount() { return GridView()->OptionsView()->CellTextMaxLineCount(); }

// Gives the display text when the editor draws from text, and the record's raw value otherwise.
// FItem is used without a test here, so callers check it first.
Variant TcxGridTableDataCellViewInfo::GetDisplayValue() {
  TcxCustomEditProperties* properties = Properties();
  if (properties && properties->GetDataValueSource(IsFocused()) == evsText) {
    // In the storage the last drawn value gave back: a row of a page move
    // brings a text of the same length as the one before it.
    std::string text = std::move(FDisplayTextStorage);
    // Drops the previous record's characters but keeps the buffer, so a text of similar length
    // needs no new allocation.
    text.clear();
    FRecord->GetDisplayText(FItem->Index(), text);
    return Variant(std::move(text));
  }
  return FRecord->GetValue(FItem->Index());
}

void TcxGridTableDataCellViewInfo::InitEditStyle() {
  if (FItem && FEditStyle) FItem->InitStyle(FEditStyle, Params, FRecord->Focused());
}

bool TcxGridTableDataCellViewInfo::IsIncSearchingCell() {
  if (!FRecordViewInfo) return false;
  return FRecordViewInfo->RecordsViewInfo()->GetIncSearchingCellViewInfo() == this;
}

// Loads the value into a drawing and lays it out. The drawing may be the cell's own or one passed
// in by a caller; only the cell's own takes part in layout keeping, because FEditLayout describes
// that one alone.
void TcxGridTableDataCellViewInfo::CalculateEditViewInfo(TcxCustomEditViewInfo* editViewInfo,
                                                         const TPoint& mousePos) {
  TcxCustomEditProperties* properties = Properties();
  if (!FItem || !properties || !editViewInfo) return;
  InitEditStyle();
  bool isOwn = false;
  TcxCustomEditViewData* data = FItem->GetEditViewData(properties, isOwn);
  if (!data) return;
  auto release = TScopeExit([&] { FItem->ReleaseEditViewData(data, isOwn); });
  // The view data can come with settings from an earlier use, so these fields are set outright
  // before flags are added to PaintOptions.
  data->ContentOffset = GetEditContentOffsets();
  data->PaintOptions = 0;
  data->MaxRowCount = 0;
  if (IsAutoHeight() || MultiLine) {
    data->PaintOptions |= cxEditPaintMultiRow;
    data->MaxRowCount = GetMaxLineCount();
  }
  if (GridView()->OptionsView()->CellEndEllipsis()) data->PaintOptions |= cxEditPaintEndEllipsis;
  data->Selected = Selected();
  // DrawContent paints the background bitmap before the drawing, which must therefore not fill
  // over it.
  editViewInfo->Transparent = HasBackgroundBitmap();
  if (auto* textViewInfo = editViewInfo == FEditViewInfo ? FTextViewInfo : AsTextViewInfo(editViewInfo)) {
    // The typed prefix of an incremental search shows in the search colours.
    textViewInfo->SelStart = 0;
    textViewInfo->SelLength = 0;
    if (IsIncSearchingCell()) {
      TcxCustomGridTableController* controller = GridView()->Controller();
      textViewInfo->SelLength = static_cast<int>(Utf8Length(controller->IncSearchingText()));
      TcxStyleDrawParams search;
      GridView()->Styles()->GetStyleParams(TcxCustomGridTableViewStyles::vsIncSearch, nullptr, nullptr, search);
      textViewInfo->SelBackgroundColor = search.Color;
      textViewInfo->SelTextColor = search.TextColor;
    }
  }
  TcxCanvas* canvas = GetCanvas();
  Variant value = GetDisplayValue();
  // The value is loaded even when the layout is kept below: keeping saves the placement work,
  // never the change of text.
  data->EditValueToDrawValue(canvas, value, editViewInfo);
  // The drawing holds its own copy: the value's text storage serves the
  // next value (the value is this function's own, so its text may move).
  if (value.VType() == varString) FDisplayTextStorage = std::move(*const_cast<std::string*>(VarStrPtr(value)));
  if (editViewInfo != FEditViewInfo) {
    data->Calculate(canvas, ContentBounds(), false, editViewInfo, {}, 0, mousePos);
    return;
  }
  // Built only now because the key copies PaintOptions, MaxRowCount, Selected and Transparent, all
  // set above.
  const TEditLayoutKey key = EditLayoutKey(properties, data);
  // When conditions match, the drawing is only shifted. If its content was last at top 40 and is
  // now at top 60, it moves down by 20.
  if (KeepsEditLayout(key))
    FEditViewInfo->Offset(key.Content.Left - FEditLayout.Content.Left, key.Content.Top - FEditLayout.Content.Top);
  else
    data->Calculate(canvas, key.Content, false, editViewInfo, {}, 0, mousePos);
  // Stored also when the layout may not be kept, so that the next calculation compares with what
  // was really done last.
  FEditLayout = key;
}

namespace {

// The editors' layouts that rest only on the editor's state, not on the
// value drawn: the plain text editor's and the drop-down editors'
// (without an editor control, as in a cell, they add nothing of the
// value). Others lay out parts that follow the value (check marks,
// images, bars, rows of a memo) or have buttons of their own (spin
// editors), and are laid out for every record.
bool LayoutIgnoresValue(TcxCustomEditViewData* data) {
  // Compares exact classes on purpose: a class derived from one of these may place parts by the
  // value, and so is laid out each time.
  TClass cls = data->ClassType();
  return cls == &TcxCustomTextEditViewData::StaticClass() || cls == &TcxCustomDropDownEditViewData::StaticClass() ||
         cls == &TcxCustomComboBoxViewData::StaticClass();
}

}  // namespace

// Collects what the drawing's placement depends on. The early return leaves all but Content at
// their defaults, which marks the layout as one not to be kept. Whatever new input comes to affect
// the layout has to be added here and in KeepsEditLayout, or a stale drawing will be moved along.
TcxGridTableDataCellViewInfo::TEditLayoutKey TcxGridTableDataCellViewInfo::EditLayoutKey(
    TcxCustomEditProperties* properties, TcxCustomEditViewData* data) {
  TEditLayoutKey key;
  key.Content = ContentBounds();
  // Only drawings that may serve another record are kept: laid out in a
  // scroll, without buttons, rows of text or custom drawing, and not of
  // the cell being searched in.
  TcxCustomGridViewInfo* viewInfo = GridViewInfo();
  if (!viewInfo->OffsettingRecords() || !FTextViewInfo || FEditViewInfo->ButtonCount() != 0 ||
      (data->PaintOptions & cxEditPaintMultiRow) || !LayoutIgnoresValue(data) || HasCustomDraw() ||
      IsIncSearchingCell())
    return key;
  key.LayoutCount = viewInfo->LayoutCount();
  key.Properties = properties;
  key.ViewDataClass = data->ClassType();
  key.Params = Params;
  key.PaintOptions = data->PaintOptions;
  key.MaxRowCount = data->MaxRowCount;
  key.RecordFocused = FRecord->Focused();
  key.Focused = IsFocused();
  key.Selected = data->Selected;
  key.Transparent = FEditViewInfo->Transparent;
  key.MouseOver = PtInRect(key.Content, viewInfo->MousePos);
  return key;
}

bool TcxGridTableDataCellViewInfo::KeepsEditLayout(const TEditLayoutKey& key) {
  const TEditLayoutKey& kept = FEditLayout;
  // A LayoutCount of -1 stands for a layout that may not be kept. Only the width and height of the
  // content are compared, since a change of position is made good by Offset. The pointer must be
  // outside in both the old and the new place: a drawing laid out under it may look hot, and one
  // coming under it may have to.
  return key.LayoutCount != -1 && kept.LayoutCount == key.LayoutCount && kept.Properties == key.Properties &&
         kept.ViewDataClass == key.ViewDataClass && kept.Params.Bitmap == key.Params.Bitmap &&
         kept.Params.Color == key.Params.Color && kept.Params.Font == key.Params.Font &&
         kept.Params.TextColor == key.Params.TextColor && kept.Content.Width() == key.Content.Width() &&
         kept.Content.Height() == key.Content.Height() && kept.PaintOptions == key.PaintOptions &&
         kept.MaxRowCount == key.MaxRowCount && kept.RecordFocused == key.RecordFocused &&
         kept.Focused == key.Focused && kept.Selected == key.Selected && kept.Transparent == key.Transparent &&
         !kept.MouseOver && !key.MouseOver && !IsEditing();
}

int TcxGridTableDataCellViewInfo::CalculateHeight() {
  // The font and the text area used below depend on the parameters, which may not have been
  // calculated yet when only a height is asked for.
  CalculateParamsOnce();
  TcxCustomEditProperties* properties = Properties();
  if (!FItem || !properties) return 0;
  if (FItem->CanAutoHeight()) {
    bool isOwn = false;
    TcxCustomEditViewData* data = FItem->GetEditViewData(properties, isOwn);
    if (data) {
      auto release = TScopeExit([&] { FItem->ReleaseEditViewData(data, isOwn); });
      TRect text;
      GetTextAreaBounds(text);
      TcxEditSizeProperties size;
      // The editor is measured two pixels wider than the text area, and two pixels are added to
      // the height it returns: a measured 17 gives 19. A measured 0 stays 0 instead of becoming 2.
      size.Width = text.Width() + 2;
      size.MaxLineCount = GetMaxLineCount();
      data->PaintOptions |= cxEditPaintMultiRow;
      int height = data->GetEditSize(GetCanvas(), GetDisplayValue(), size).cy;
      return height ? height + 2 : 0;
    }
  }
  return FItem->CalculateDefaultCellHeight(GetCanvas(), Params.Font);
}

void TcxGridTableDataCellViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  if (FItem) GridView()->GetDataCellParams(FRecord, FItem, params);
}

TBitmap* TcxGridTableDataCellViewInfo::GetBackgroundBitmap() {
  return FRecordViewInfo ? FRecordViewInfo->GetBackgroundBitmap() : nullptr;
}

TcxCustomGridCellPainterClass TcxGridTableDataCellViewInfo::GetPainterClass() {
  return &TcxGridTableDataCellPainter::StaticClass();
}

// Also switches off layout keeping, in EditLayoutKey and CalculateRebound alike, since a handler
// may change the drawing for one record.
bool TcxGridTableDataCellViewInfo::HasCustomDraw() {
  return (FItem && FItem->HasCustomDrawCell()) || static_cast<bool>(GridView()->OnCustomDrawCell);
}

bool TcxGridTableDataCellViewInfo::DoCustomDraw(TcxCanvas* canvas) {
  bool done = TcxCustomGridViewCellViewInfo::DoCustomDraw(canvas);
  // The item is asked before the view, and the view only if the item has not reported the cell as
  // drawn.
  if (!done && FItem) FItem->DoCustomDrawCell(canvas, this, done);
  if (!done) GridView()->DoCustomDrawCell(canvas, this, done);
  return done;
}

// Puts the drawing's colours and font on the canvas, where the custom drawing finds them as its
// starting point. AfterCustomDraw reads them back, so what a handler changes on the canvas reaches
// the drawing painted afterwards.
void TcxGridTableDataCellViewInfo::BeforeCustomDraw(TcxCanvas* canvas) {
  TcxCustomGridViewCellViewInfo::BeforeCustomDraw(canvas);
  if (!FEditViewInfo) return;
  canvas->GetBrush()->SetColor(FEditViewInfo->BackgroundColor);
  if (auto* text = FTextViewInfo) {
    if (text->Font) canvas->SetFont(text->Font);
    canvas->GetFont()->SetColor(text->TextColor);
  }
}

void TcxGridTableDataCellViewInfo::AfterCustomDraw(TcxCanvas* canvas) {
  TcxCustomGridViewCellViewInfo::AfterCustomDraw(canvas);
  if (!FEditViewInfo) return;
  // The drawing keeps what the custom drawing left: it serves no other record.
  FEditLayout.LayoutCount = -1;
  FEditViewInfo->BackgroundColor = canvas->GetBrush()->Color();
  if (auto* text = FTextViewInfo) {
    text->Font = canvas->GetFont();
    text->TextColor = canvas->GetFont()->Color();
  }
}

bool TcxGridTableDataCellViewInfo::GetShowHint() { return GridView()->OptionsBehavior()->CellHints; }

void TcxGridTableDataCellViewInfo::GetHintArea(TRect& r) {
  GetContentBounds(r);
  TRect area;
  GridViewInfo()->GetRecordsAreaBounds(area);
  IntersectRect(r, r, area);
}

bool TcxGridTableDataCellViewInfo::NeedShowHint(const TPoint& p, std::string& text, TRect& textBounds,
                                                bool& isMultiLine) {
  if (!FEditViewInfo) return false;
  // No hint appears while the cell's form is inactive; a control without a parent form is not held
  // back.
  if (TCustomForm* form = GetParentForm(GetControl()); form && !form->Active()) return false;
  return FEditViewInfo->NeedsHint(GetCanvas(), p, true, text, isMultiLine, textBounds);
}

void TcxGridTableDataCellViewInfo::Offset(int dx, int dy) {
  TcxCustomGridViewCellViewInfo::Offset(dx, dy);
  if (FEditViewInfo) FEditViewInfo->Offset(dx, dy);
  // The remembered content must travel with the drawing, because later shifts are measured from
  // it. A drawing laid out at 40 and offset by 20 stands at 60, so going to 100 takes 40 more;
  // measured from a stale 40 it would move 60 and land at 120.
  OffsetRect(FEditLayout.Content, dx, dy);
}

// The short way to show another record: true when the kept drawing was moved and given the new
// value, false when Calculate must do the full layout. The tests run from cheap ones to those that
// ask the item and the view. Bounds and Params change only after the view data has matched, and a
// false after that is harmless as the full layout sets them again.
bool TcxGridTableDataCellViewInfo::CalculateRebound(int leftBound, int topBound, int width, int height) {
  // What the last layout rests on: a drawing kept in a scroll of the same
  // full layout (so the item's alignment, borders, lines, editor and font
  // are as they were), for a cell of the same size.
  TcxCustomGridViewInfo* viewInfo = GridViewInfo();
  const TEditLayoutKey& kept = FEditLayout;
  // A negative width or height means that the size was not given and has to be calculated, so it
  // cannot be matched against the old one.
  if (kept.LayoutCount == -1 || kept.LayoutCount != viewInfo->LayoutCount() || !viewInfo->OffsettingRecords() ||
      !FItem || !FTextViewInfo || width < 0 || height < 0 || width != Bounds.Width() || height != Bounds.Height())
    return false;
  TcxCustomEditProperties* properties = Properties();
  if (properties != kept.Properties) return false;
  // The new record's style and states, each as the full layout reads it.
  TcxStyleDrawParams params;
  GetViewParams(params);
  if (params.Bitmap != kept.Params.Bitmap || params.Color != kept.Params.Color || params.Font != kept.Params.Font ||
      params.TextColor != kept.Params.TextColor)
    return false;
  const TRect bounds{leftBound, topBound, leftBound + width, topBound + height};
  // A cell under the pointer may turn hot as it is laid out.
  if (PtInRect(bounds, viewInfo->MousePos) || FRecord->Focused() != kept.RecordFocused ||
      IsFocused() != kept.Focused || Selected() != kept.Selected || HasBackgroundBitmap() != kept.Transparent ||
      HasCustomDraw() || IsIncSearchingCell() || IsEditing())
    return false;
  bool isOwn = false;
  TcxCustomEditViewData* data = FItem->GetEditViewData(properties, isOwn);
  if (!data) return false;
  auto release = TScopeExit([&] { FItem->ReleaseEditViewData(data, isOwn); });
  // The kept layout counts only for shared view data of the same class; data made just for this
  // request is left to the full layout.
  if (isOwn || data->ClassType() != kept.ViewDataClass) return false;

  Params = params;
  // Must come before ContentBounds: it sets the new bounds and clears the cached content
  // rectangle, which would otherwise still be the old record's.
  PlaceWithKeptParams(bounds);
  const TRect content = ContentBounds();
  // Not while the borders are those of the same layout; the parameters
  // hold, so the full layout of the drawing is all that is left.
  if (content.Width() != kept.Content.Width() || content.Height() != kept.Content.Height()) return false;
  // The cell being searched in was turned away above, so a highlighted prefix left from an earlier
  // record is simply removed.
  FTextViewInfo->SelStart = 0;
  FTextViewInfo->SelLength = 0;
  Variant value = GetDisplayValue();
  data->EditValueToDrawValue(GetCanvas(), value, FEditViewInfo);
  if (value.VType() == varString) FDisplayTextStorage = std::move(*const_cast<std::string*>(VarStrPtr(value)));
  FEditViewInfo->Offset(content.Left - kept.Content.Left, content.Top - kept.Content.Top);
  // Only the place has changed; the tests above showed that the rest of the key still holds.
  FEditLayout.Content = content;
  return true;
}

void TcxGridTableDataCellViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  FSelected = -1;
  // The mark is used up by one calculation. Another Calculate without a new Rebind goes through
  // the base layout, so changed styles or sizes are picked up.
  const bool rebound = std::exchange(FRebound, false);
  if (!rebound || !CalculateRebound(leftBound, topBound, width, height)) {
    // The base layout comes first, as the drawing is styled from Params and fitted into the
    // content bounds.
    TcxCustomGridViewCellViewInfo::Calculate(leftBound, topBound, width, height);
    CalculateEditViewInfo(FEditViewInfo, GridViewInfo()->MousePos);
  }
  // Copied into the cell's own buffer, which it keeps while rebound from
  // record to record.
  if (FTextViewInfo)
    Text = FTextViewInfo->Text;
  else
    Text.clear();
  // An open editor has to follow its cell to the new place. Calculations for the view's internal
  // use leave it where it is.
  if (!GridViewInfo()->IsInternalUse() && IsEditing())
    GridView()->Controller()->EditingController()->UpdateEditPlacement();
}

// A custom background that reports itself done replaces the drawing too, so the value is not
// painted. Otherwise the bitmap goes down first, then the drawing over it; a cell without a
// drawing gets the plain background.
void TcxGridTableDataCellPainter::DrawContent() {
  TcxGridTableDataCellViewInfo* info = CellViewInfo();
  if (info->CustomDrawBackground(Canvas())) return;
  if (info->HasBackgroundBitmap()) DrawBackgroundBitmap(Canvas(), info->ContentBounds());
  if (info->EditViewInfo())
    info->EditViewInfo()->Paint(Canvas());
  else
    DrawBackground();
}

void TcxGridTableDataCellPainter::DrawFocusRect() {
  TcxGridTableDataCellViewInfo* info = CellViewInfo();
  TcxCustomGridTableView* view = info->GridView();
  // The rectangle is left out where the focus shows in another way: by inverted selection or by
  // the open editor.
  if (!info->IsFocused() || view->OptionsSelection()->InvertSelect() || info->IsEditing()) return;
  view->Painter()->DrawFocusRect(info->ContentBounds(), view->OptionsSelection()->HideFocusRect());
}

void TcxGridTableDataCellPainter::AfterPaint() {
  // Drawn after the content, which would otherwise cover it.
  DrawFocusRect();
  TcxCustomGridCellPainter::AfterPaint();
}

}  // namespace tarnel::grid
