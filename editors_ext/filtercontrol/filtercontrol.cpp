// The filter control: its parts, settings, layout changes, scrolling,
// ".flt" files and applying the filter to the linked component.
#include "editors_ext/filtercontrol/filtercontrol.h"

#include <algorithm>

#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/core/customedit.h"
#include "editors/core/inplaceeditlist.h"
#include "editors/styles/editstyle.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/filtercontrol/filtercontrolstrings.h"
#include "editors_ext/filtercontrol/filtercontrolview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/filereplace.h"
#include "platform/classes/streams.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// One brush shared by the whole process: null before cxInitializeFilterControl() and again after
// cxFinalizeFilterControl(), which deletes it. Code that gets it through
// cxFilterControlPatternBrush() must not delete it.
HBRUSH PatternBrush = nullptr;

[[noreturn]] void BuildError() { throw EcxFilterControlError(cxGetResourceString(cxSFilterErrorBuilding)); }

// Every leaf must name an item the link offers, or the rows cannot be
// built; checked before the control's filter is touched.
void CheckItems(IcxFilterControl* link, TcxFilterCriteriaItemList* list) {
  // Groups are walked recursively, so a leaf at any depth is checked; an empty list passes.
  for (int i = 0; i < list->Count(); ++i) {
    TcxCustomFilterCriteriaItem* item = list->Items(i);
    if (item->IsItemList()) {
      CheckItems(link, static_cast<TcxFilterCriteriaItemList*>(item));
      continue;
    }
    TObject* itemLink = static_cast<TcxFilterCriteriaItem*>(item)->ItemLink();
    bool found = false;
    // Items match by the identity of the link object, not by name, and the search stops at the
    // first match.
    for (int k = 0; k < link->GetCount() && !found; ++k) found = link->GetItemLink(k) == itemLink;
    if (!found) BuildError();
  }
}

} // namespace

HBRUSH cxFilterControlPatternBrush() { return PatternBrush; }

void cxInitializeFilterControl() {
  // A second call keeps the existing brush, as making another would leak the first handle.
  if (PatternBrush) return;
  // Rows of 16 bits, word-aligned: pixel (x, y) set when x and y are both
  // even or both odd.
  WORD bits[8];
  // The highest bit is the leftmost pixel: 0xAA is 10101010, so row 0 sets pixels 0, 2, 4 and 6,
  // and 0x55 in row 1 sets 1, 3, 5 and 7. The low byte of the word comes first in memory and holds
  // the eight pixels; the high byte is padding.
  for (int y = 0; y < 8; ++y) bits[y] = static_cast<WORD>(y % 2 == 0 ? 0xAA : 0x55);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, bits);
  PatternBrush = CreatePatternBrush(bitmap);
  // The brush does not need the bitmap once it is made, so the handle is released here.
  DeleteObject(bitmap);
}

void cxFinalizeFilterControl() {
  if (PatternBrush) DeleteObject(PatternBrush);
  // Null lets a later cxInitializeFilterControl() make the brush again and keeps a second finalize
  // from deleting it twice.
  PatternBrush = nullptr;
  cxRefreshFilterControlTexts();
}

// --- The control -----------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomFilterControl)

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* owner) : TcxControl(owner) {
  FWantTabs = false;
  // The order matters: the rows take a plain pointer to the criteria, so the criteria must exist
  // first and, in the destructor, go last.
  FCriteria = std::make_unique<TcxFilterControlCriteria>(this);
  FRows = std::make_unique<TcxFilterControlRows>(this, FCriteria.get());
  FViewInfo = std::make_unique<TcxFilterControlViewInfo>(this);
  FFontBoolOperator = std::make_unique<TFont>();
  FFontItem = std::make_unique<TFont>();
  FFontCondition = std::make_unique<TFont>();
  FFontValue = std::make_unique<TFont>();
  SetFontDefaults(FFontBoolOperator.get(), clRed, true);
  SetFontDefaults(FFontItem.get(), clGreen, true);
  SetFontDefaults(FFontCondition.get(), clMaroon, true);
  SetFontDefaults(FFontValue.get(), clBlue, false);
  // Needs FFontValue, which the value style copies. Being called from a constructor, it runs this
  // class's version even where a derived class overrides it.
  CreateInternalControls();
  SetBounds(0, 0, 300, 200);
  FFocused.Row = Root();
  FFocused.HitTest = fhtBoolOperator;
  FNullString = cxGetResourceString(cxSFilterControlNullString);
  SetKeys(TcxWantedKeys{wkAll, wkArrows, wkChars});
  // Format changes arrive through FormatChanged(), which lays the control out again. The
  // destructor must remove the listener, or the controller would keep a dead pointer.
  if (TcxFormatController* formats = cxGetFormatController()) formats->AddListener(this);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TcxCustomFilterControl::~TcxCustomFilterControl() {
  // Makes LayoutChanged() return at once, so a change raised during the teardown cannot reach
  // parts that are already gone.
  FDestroying = true;
  if (TcxFormatController* formats = cxGetFormatController()) formats->RemoveListener(this);
  cxStopMouseTracking(this);
  if (FValueEditor) {
    FValueEditor->SetParent(nullptr);
    // With the pointer cleared, DropValueEditor() does nothing when the rows release their editor
    // settings below.
    FValueEditor = nullptr;
  }
  // Rows drop their editor settings through the host: they go before the
  // parts they reach.
  FRows.reset();
  DestroyInternalControls();
  FViewInfo.reset();
  FCriteria.reset();
}

void TcxCustomFilterControl::SetFontDefaults(TFont* font, TColor color, bool underline) {
  font->Assign(Font());
  font->SetColor(color);
  font->SetStyle(underline ? TFontStyles{fsUnderline} : TFontStyles{});
  // Hooked up last, so the setup above does not ask for a layout. Later changes do, which is why
  // the font setters merely assign and leave the layout to this handler.
  font->OnChange = [this](TObject*) { LayoutChanged(); };
}

void TcxCustomFilterControl::CreateInternalControls() {
  FDefaultProperties = std::make_unique<TcxTextEditProperties>(nullptr);
  FValueStyle = std::make_unique<TcxCustomEditStyle>(nullptr);
  FValueStyle->Font()->Assign(FFontValue.get());
  FValueStyle->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FValueStyle->SetButtonTransparency(ebtHideUnselected);
  FInplaceEditList = std::make_unique<TcxInplaceEditList>();

  // It has no parent yet: SetScrollBarsParent() places it in the control.
  FDropDownList = new TcxComboBox(this);
  FDropDownList->SetVisible(false);
  FDropDownList->SetParentColor(true);
  FDropDownList->Style()->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  TcxComboBoxProperties* properties = FDropDownList->Properties();
  properties->SetDropDownListStyle(lsFixedList);
  if (properties->Buttons()->Count() > 0) properties->Buttons()->Items(0)->SetVisible(false);
  FDropDownList->OnExit = [this](TObject* s) { DropDownListExit(s); };
  FDropDownList->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { DropDownListKeyDown(s, key, shift); };
  FDropDownList->OnKeyPress = [this](TObject* s, wchar_t& key) { DropDownListKeyPress(s, key); };
  properties->OnPopup = [this](TObject* s) { DropDownListPopup(s); };
  properties->OnCloseUp = [this](TObject* s) { DropDownListCloseUp(s); };

  FRowMenu = new TPopupMenu(this);
  SetupMenuItems();
}

void TcxCustomFilterControl::SetupMenuItems() {
  // The tag is the item's position, which lets all four share one click handler. Item 2 becomes
  // the separator and so gets no image; the other captions are filled in by RefreshTexts().
  for (int i = 0; i < 4; ++i) {
    auto* item = new TMenuItem(FRowMenu);
    item->SetTag(i);
    if (i != 2) item->SetImageIndex(i);
    item->OnClick = [this](TObject* s) { MenuClick(s); };
    FRowMenu->Items()->Add(item);
  }
  FRowMenu->Items()->Items(2)->SetCaption("-");
}

void TcxCustomFilterControl::DestroyInternalControls() {
  // Frees the parts held by unique_ptr; the list and the menu belong to the control as components.
  // GetDefaultProperties() returns null from here on, so rows that may ask for it must already be
  // gone.
  FInplaceEditList.reset();
  FValueStyle.reset();
  FDefaultProperties.reset();
}

TcxCustomEditProperties* TcxCustomFilterControl::GetDefaultProperties() { return FDefaultProperties.get(); }

void TcxCustomFilterControl::RefreshTexts() {
  FRowMenu->Items()->Items(0)->SetCaption(cxGetResourceString(cxSFilterAddCondition));
  FRowMenu->Items()->Items(1)->SetCaption(cxGetResourceString(cxSFilterAddGroup));
  FRowMenu->Items()->Items(3)->SetCaption(cxGetResourceString(cxSFilterRemoveRow));
  Root()->Caption = cxGetResourceString(cxSFilterRootGroupCaption);
  cxRefreshFilterControlTexts();
  FNullString = cxGetResourceString(cxSFilterControlNullString);
  // Comes last so that the layout works with the new texts.
  LayoutChanged();
}

// --- Settings --------------------------------------------------------------------------------

void TcxCustomFilterControl::SetFontBoolOperator(TFont* value) { FFontBoolOperator->Assign(value); }
void TcxCustomFilterControl::SetFontCondition(TFont* value) { FFontCondition->Assign(value); }
void TcxCustomFilterControl::SetFontItem(TFont* value) { FFontItem->Assign(value); }
void TcxCustomFilterControl::SetFontValue(TFont* value) { FFontValue->Assign(value); }

void TcxCustomFilterControl::SetNullString(const std::string& value) {
  if (FNullString == value) return;
  FNullString = value;
  LayoutChanged();
}

void TcxCustomFilterControl::SetShowLevelLines(bool value) {
  if (FShowLevelLines == value) return;
  FShowLevelLines = value;
  // The lines are just drawn differently, so a repaint is enough and no layout is run.
  Invalidate();
}

void TcxCustomFilterControl::SetWantTabs(bool value) {
  FWantTabs = value;
  SetKeys(value ? TcxWantedKeys{wkAll, wkArrows, wkChars, wkTab} : TcxWantedKeys{wkAll, wkArrows, wkChars});
}

// --- Layout ----------------------------------------------------------------------------------

void TcxCustomFilterControl::BeginUpdate() { ++FLockCount; }

// Calls nest: after two BeginUpdate() calls the first EndUpdate() leaves the count at 1 and does
// nothing, and the second reaches 0 and lays out. An unmatched call keeps the count at 0 instead
// of making it negative, and still lays out.
void TcxCustomFilterControl::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  if (FLockCount == 0) LayoutChanged();
}

void TcxCustomFilterControl::LayoutChanged() {
  if (FLockCount != 0 || FDestroying) return;
  // The layout holds the update lock itself, so a change raised while it runs returns at once
  // instead of recursing. The count must drop on an exception too, or the control would stay
  // locked.
  ++FLockCount;
  try {
    DoLayoutChanged();
  } catch (...) {
    --FLockCount;
    throw;
  }
  --FLockCount;
}

void TcxCustomFilterControl::DoLayoutChanged() {
  // While the control is loading or has no window, the request is dropped rather than queued;
  // Loaded(), SetParent() and Paint() are among the places that catch up later.
  if (FDestroying || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying) ||
      !HandleAllocated())
    return;
  // The layout stands still while the list is open.
  if (FDropDownList && FDropDownList->DroppedDown()) return;
  FViewInfo->Calculate();
  TRect client = GetClientBounds();
  // Scrolls back while the space under the "add condition" caption can hold another row. With a
  // client bottom of 200, a caption bottom of 150 and rows of 20, 50 >= 22 steps back once; if
  // each step moves the caption down by 20, it stops at 190, where 10 < 22. The caption moves with
  // the top row, hence the new calculation on each turn.
  while (FTopRow > 0 && client.Bottom - FViewInfo->AddConditionRect.Bottom >= FViewInfo->RowHeight + 2) {
    --FTopRow;
    FViewInfo->Calculate();
  }
  if (FLeftOffset > 0) {
    // The width scrolled past the widest row plus a margin of 2. With a client right of 300, an
    // offset of 50 and a row width of 320, the excess is 350 - 322 = 28 and the offset becomes 22;
    // a larger excess stops at 0.
    int excess = client.Right + FLeftOffset - (FViewInfo->MaxRowWidth + 2);
    if (excess > 0) {
      FLeftOffset = std::max(0, FLeftOffset - excess);
      FViewInfo->Calculate();
    }
  }
  // The scroll bars show FTopRow and FLeftOffset, so both must have settled by now.
  UpdateScrollBars();
  Invalidate();
}

void TcxCustomFilterControl::RecalculateAndShow() {
  if (!HandleAllocated()) return;
  // The layout change also scrolls back rows that removing left hanging
  // above an empty bottom.
  LayoutChanged();
  MakeFocusedVisible();
}

void TcxCustomFilterControl::Paint() {
  // A row height of 0 means nothing has been calculated yet, for instance because the layout was
  // locked; painting then calculates for itself.
  if (FViewInfo->RowHeight == 0) FViewInfo->Calculate();
  FViewInfo->Painter()->Paint(Canvas());
}

int TcxCustomFilterControl::GetBorderWidth() { return GetLookAndFeelPainter()->GetBorderWidth(); }

void TcxCustomFilterControl::InitScrollBarsParameters() {
  int rowHeight = FViewInfo->RowHeight;
  // Before the first calculation there is no row height to divide by.
  if (rowHeight == 0) return;
  TRect client = GetClientBounds();
  // With a client height of 200 and rows of 20 the page is 200 / 20 - 1 = 9, one row less than
  // fits, so a page step keeps a row in view.
  SetScrollBarInfo(sbVertical, 0, RowCount() - 1, 1, client.Height() / rowHeight - 1, FTopRow, true, true);
  SetScrollBarInfo(sbHorizontal, 0, FViewInfo->MaxRowWidth, 1, client.Width(), FLeftOffset, true, true);
}

void TcxCustomFilterControl::SetTopRow(int value) {
  int rowHeight = std::max(FViewInfo->RowHeight, 1);
  // With 15 rows of 20 in a height of 200 the limit is 15 - 10 + 1 = 6. With 4 rows it is -5, so
  // the clamp to 0 has to be applied after the limit. The layout may still move the top row back
  // if too much space is left below.
  int maxTop = RowCount() - GetClientBounds().Height() / rowHeight + 1;
  value = std::max(0, std::min(value, maxTop));
  if (value == FTopRow) return;
  FTopRow = value;
  LayoutChanged();
}

void TcxCustomFilterControl::SetLeftOffset(int value) {
  // Works like the limit in SetTopRow(), but in pixels: a row width of 320 in a client width of
  // 300 allows up to 21, and rows that fit give 0.
  int maxOffset = FViewInfo->MaxRowWidth - GetClientBounds().Width() + 1;
  value = std::max(0, std::min(value, maxOffset));
  if (value == FLeftOffset) return;
  FLeftOffset = value;
  LayoutChanged();
}

void TcxCustomFilterControl::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  if (kind == sbVertical) {
    // Without a scroll bar a page counts as one row.
    int page = VScrollBar() ? VScrollBar()->PageSize() : 1;
    switch (code) {
      case scLineUp: SetTopRow(FTopRow - 1); break;
      case scLineDown: SetTopRow(FTopRow + 1); break;
      case scPageUp: SetTopRow(FTopRow - page); break;
      case scPageDown: SetTopRow(FTopRow + page); break;
      case scTrack: SetTopRow(position); break;
      default: break;
    }
    // Hands the clamped value back, so the scroll bar shows where the rows really are, also for
    // codes that scroll nothing.
    position = FTopRow;
    return;
  }
  int page = HScrollBar() ? HScrollBar()->PageSize() : 1;
  switch (code) {
    // Horizontal positions are pixels, so a line step is 8 of them.
    case scLineUp: SetLeftOffset(FLeftOffset - 8); break;
    case scLineDown: SetLeftOffset(FLeftOffset + 8); break;
    case scPageUp: SetLeftOffset(FLeftOffset - page); break;
    case scPageDown: SetLeftOffset(FLeftOffset + page); break;
    case scTrack: SetLeftOffset(position); break;
    default: break;
  }
  position = FLeftOffset;
}

// --- Overrides -------------------------------------------------------------------------------

void TcxCustomFilterControl::Loaded() {
  // The base call clears the loading state, without which the layout below would be skipped.
  TcxControl::Loaded();
  LayoutChanged();
}

void TcxCustomFilterControl::SetEnabled(bool value) {
  TcxControl::SetEnabled(value);
  LayoutChanged();
}

void TcxCustomFilterControl::SetParent(TWinControl* value) {
  TcxControl::SetParent(value);
  LayoutChanged();
}

void TcxCustomFilterControl::SetScrollBarsParent() {
  TcxControl::SetScrollBarsParent();
  // The list gets its parent here and the menu its captions, as neither is set when they are
  // created.
  if (FDropDownList) FDropDownList->SetParent(this);
  if (FRowMenu) RefreshTexts();
}

void TcxCustomFilterControl::LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {
  TcxControl::LookAndFeelChanged(sender, changedValues);
  LayoutChanged();
}

void TcxCustomFilterControl::BoundsChanged() {
  TcxControl::BoundsChanged();
  if (HandleAllocated()) LayoutChanged();
}

void TcxCustomFilterControl::FocusChanged() {
  TcxControl::FocusChanged();
  if (HandleAllocated()) {
    // Hot tracking can depend on the focus, so the part under the mouse is looked up again before
    // the layout. Converting the screen position needs the window, hence the handle check.
    TPoint p = ScreenToClient(Mouse->CursorPos());
    HitTest({}, p, FHot);
  }
  LayoutChanged();
}

void TcxCustomFilterControl::FontChanged() {
  TcxControl::FontChanged();
  // The four fonts are created together, so the first one stands for all.
  if (!FFontBoolOperator) return;
  // Once reading is over but loading is not, a font change is ignored and the four fonts keep what
  // they have.
  if (ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) return;
  // Four fonts with three settings each could ask for up to twelve layouts; the lock joins them
  // into one. Colours and styles are left alone.
  BeginUpdate();
  for (TFont* font : {FFontBoolOperator.get(), FFontItem.get(), FFontCondition.get(), FFontValue.get()}) {
    font->SetName(Font()->Name());
    font->SetHeight(Font()->Height());
    font->SetCharset(Font()->Charset());
  }
  EndUpdate();
}

void TcxCustomFilterControl::DoMouseEnter(TControl* control) {
  TcxControl::DoMouseEnter(control);
  // Tracking reports the mouse leaving through MouseLeave(), which takes the same path as the
  // control's own leave event.
  cxStartMouseTracking(this, GetFullClientRect(), this);
}

void TcxCustomFilterControl::DoMouseLeave(TControl* control) {
  TcxControl::DoMouseLeave(control);
  cxStopMouseTracking(this);
  FHot = {};
  LayoutChanged();
}

void TcxCustomFilterControl::MouseLeave() { DoMouseLeave(this); }

// --- Host side -------------------------------------------------------------------------------

void TcxCustomFilterControl::CloseValueEditor() {
  // Accepts the value, so this can raise and leave the editor open; callers must not assume that
  // it returns.
  if (FValueEditor) EndValueEditing(true);
}

void TcxCustomFilterControl::DropValueEditor(TcxCustomEditProperties* properties) {
  // The editor of a condition whose settings go away is closed unread.
  if (!FValueEditor || FState != fcsEditingValue) return;
  TcxConditionViewInfo* condition = FocusedCondition();
  // The open editor belongs to the focused condition, so settings of other conditions going away
  // leave it open.
  if (condition && condition->EditorProperties() == properties) EndValueEditing(false);
}

void TcxCustomFilterControl::RowsReset() {
  // The focus and hot records hold plain row pointers, which would dangle once the rows are
  // replaced. Both are dropped and the focus goes to the root group, so Root() must already be
  // valid here.
  FFocused = {};
  FFocused.Row = Root();
  FFocused.HitTest = fhtBoolOperator;
  FHot = {};
  FTopRow = 0;
  FLeftOffset = 0;
}

// --- Filter ----------------------------------------------------------------------------------

void TcxCustomFilterControl::Clear() {
  // Rows and criteria are emptied under one lock, so no layout runs while just one of them is
  // empty. The lock is released on failure as well.
  BeginUpdate();
  try {
    FRows->Reset();
    FCriteria->Clear();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomFilterControl::LoadFromFile(const std::string& fileName) {
  // Others may read the file during the load but not write to it.
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

namespace {

// The control as rows built aside see it: its link and settings, but not
// its focus, scrolling, update lock or value editor, which stay as they are.
class TAsideHost : public IcxFilterControlHost {
public:
  // The control is not owned and must outlive this object. Host calls that are not forwarded fall
  // to the interface's own bodies, so trial rows cannot reset the control's focus or close its
  // editor.
  explicit TAsideHost(IcxFilterControlHost* control) : FControl(control) {}
  IcxFilterControl* GetFilterLink() override { return FControl->GetFilterLink(); }
  TcxCustomEditProperties* GetDefaultProperties() override { return FControl->GetDefaultProperties(); }
  void AdjustFilterOperatorClass(TClass& operatorClass) override { FControl->AdjustFilterOperatorClass(operatorClass); }

private:
  IcxFilterControlHost* FControl;
};

} // namespace

void TcxCustomFilterControl::LoadFromStream(TStream& stream) {
  if (!HasItems()) BuildError();
  // Read, checked and shown aside: a stream that fails at any step (a
  // value the rows cannot show included) leaves the filter shown and the
  // criteria as they were.
  TcxFilterControlCriteria loaded(this);
  loaded.ReadData(stream);
  CheckItems(GetFilterLink(), loaded.Root());
  {
    TAsideHost host(this);
    // Declared after the host it uses, so it is destroyed first; the block ends both before the
    // real filter is touched.
    TcxFilterControlRows aside(&host, &loaded);
    aside.BuildFromCriteria();
  }
  TcxFilterControlCriteria old(this);
  // Must be copied before Clear() empties the criteria.
  old.AssignItems(FCriteria.get());
  Clear();
  try {
    FCriteria->AssignItems(&loaded);
    FRows->BuildFromCriteria();
  } catch (...) {
    // The filter shown before comes back; the first failure is the one
    // reported.
    try {
      FCriteria->AssignItems(&old);
      FRows->BuildFromCriteria();
    } catch (...) {
    }
    // Rethrows the failure of the load: one raised while restoring has already been swallowed by
    // the inner handler.
    throw;
  }
}

void TcxCustomFilterControl::SaveToFile(const std::string& fileName) {
  // The bytes are made before the file is touched: closing the value
  // editor may refuse what it holds, and the old file must then stay.
  TStringStream stream;
  SaveToStream(stream);
  WriteFileReplacing(fileName, stream.DataString());
}

void TcxCustomFilterControl::SaveToStream(TStream& stream) {
  // Without this the stream would miss edits that are still just in the rows.
  FRows->UpdateCriteria();
  FCriteria->WriteData(stream);
}

void TcxCustomFilterControl::ApplyFilter() {
  IcxFilterControl* link = GetFilterLink();
  TcxFilterCriteria* target = link ? link->GetCriteria() : nullptr;
  if (!target) return;
  // The link may hand out the control's own criteria; copying them to and fro is then skipped.
  bool other = target != FCriteria.get();
  // A value the open editor refuses stops the apply here, with the rows
  // and the editor as the user left them: only a link that refuses the
  // filter makes the rows show its own again.
  CloseValueEditor();
  try {
    FRows->UpdateCriteria();
    if (other) target->AssignItems(FCriteria.get());
    // The handler runs when the link already has the new filter. What it or the link changes there
    // is copied back below and shown in the rebuilt rows.
    if (OnApplyFilter) OnApplyFilter(this);
    if (other) FCriteria->AssignItems(target);
    FRows->BuildFromCriteria();
  } catch (...) {
    // The control shows what the link kept; the first failure is the one
    // reported.
    try {
      if (other) FCriteria->AssignItems(target);
      FRows->BuildFromCriteria();
    } catch (...) {
    }
    throw;
  }
}

void TcxCustomFilterControl::GetFilterCaption(std::string& text) {
  FRows->UpdateCriteria();
  text.clear();
  // A root without rows gives an empty text, whatever the caller passed in.
  if (Root()->RowCount() > 0) FCriteria->GetFilterCaption(text);
}

void TcxCustomFilterControl::GetFilterText(std::string& text) {
  FRows->UpdateCriteria();
  text.clear();
  if (Root()->RowCount() > 0) FCriteria->GetFilterText(text);
}

// --- The published control -------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterControl)

TcxFilterControl::TcxFilterControl(TComponent* owner) : TcxCustomFilterControl(owner) {}

TcxFilterControl::~TcxFilterControl() {
  // Otherwise the link component would later notify a control that no longer exists.
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
}

// A null link component casts to null, so callers must allow for no link. While the base class
// destructor runs, calls reach the base version, which returns null.
IcxFilterControl* TcxFilterControl::GetFilterLink() { return dynamic_cast<IcxFilterControl*>(FLinkComponent); }

void TcxFilterControl::SetLinkComponent(TComponent* value) {
  if (value && !dynamic_cast<IcxFilterControl*>(value)) return;
  // Setting the same component again keeps its registration and loads its filter anew.
  if (FLinkComponent && FLinkComponent != value) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = value;
  if (!value) {
    Clear();
    return;
  }
  value->FreeNotification(this);
  // The link cannot be null here: the cast was checked on entry.
  TcxFilterCriteria* criteria = GetFilterLink()->GetCriteria();
  if (!criteria) {
    Clear();
    return;
  }
  if (criteria != Criteria()) Criteria()->AssignItems(criteria);
  // The rows are built from the control's criteria. When the link has its own, edits reach it
  // through ApplyFilter().
  RowSet()->BuildFromCriteria();
}

void TcxFilterControl::Notification(TComponent* component, TOperation operation) {
  TcxCustomFilterControl::Notification(component, operation);
  // A link freed under the control would leave it asking a dead object for
  // its items.
  if (operation == opRemove && component == FLinkComponent) {
    // Cleared before Clear(), so that nothing it sets off can find the link any more.
    FLinkComponent = nullptr;
    if (!ComponentState().Contains(csDestroying)) Clear();
  }
}

}  // namespace tarnel::editors_ext
