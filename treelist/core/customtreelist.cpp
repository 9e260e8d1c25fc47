// The tree list's construction, settings, update brackets, focus and the
// base answers of its virtual operations.
#include "treelist/core/customtreelist.h"

#include <algorithm>

#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/inputservice.h"
#include "platform/controls/screen.h"
#include "platform/rtl/format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/typinfo.h"
#include "inplace/container/containerhint.h"
#include "inplace/core/inplaceedit.h"
#include "treelist/customizing/customizingform.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/painting/headercache.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Ties window and control messages to handlers and keeps the state the rest of the tree list works
// from: settings, focused cell, selection bracket and update count. Setters for sizes and shown
// parts end in LayoutChanged, which corrects the focused column, runs CalcMetrics and places the
// editor; setters that only affect painting call Invalidate. BeginUpdate and EndUpdate nest
// through FUpdateCount, and LayoutChanged does nothing while IsUpdating holds, so a batch of
// changes costs one layout at the outermost EndUpdate. Focus changes go through SetFocusedNode,
// which hides the editor, repaints the rows involved, scrolls if asked and raises the events last.
// The Do methods pass events to handlers that may be unset.
IMPLEMENT_PUBLISHED_CLASS(TCustomdxTreeList) {
  p.Message<&TCustomdxTreeList::WMHScroll>(WM_HSCROLL);
  p.Message<&TCustomdxTreeList::WMVScroll>(WM_VSCROLL);
  p.Message<&TCustomdxTreeList::WMSize>(WM_SIZE);
  p.Message<&TCustomdxTreeList::WMTimer>(WM_TIMER);
  p.Message<&TCustomdxTreeList::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TCustomdxTreeList::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TCustomdxTreeList::WMKillFocus>(WM_KILLFOCUS);
  p.Message<&TCustomdxTreeList::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TCustomdxTreeList::CMDrag>(CM_DRAG);
  p.Message<&TCustomdxTreeList::WMSetFocus>(WM_SETFOCUS);
  p.Message<&TCustomdxTreeList::WMSetCursor>(WM_SETCURSOR);
  p.Message<&TCustomdxTreeList::WMCancelMode>(WM_CANCELMODE);
  p.Message<&TCustomdxTreeList::CMCancelMode>(CM_CANCELMODE);
  p.Message<&TCustomdxTreeList::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TCustomdxTreeList::WMNCHitTest>(WM_NCHITTEST);
  p.Message<&TCustomdxTreeList::WMNCPaint>(WM_NCPAINT);
  p.Message<&TCustomdxTreeList::WMLButtonDown>(WM_LBUTTONDOWN);
  p.Message<&TCustomdxTreeList::WMImeStartComposition>(WM_IME_STARTCOMPOSITION);
  p.Message<&TCustomdxTreeList::WMDestroy>(WM_DESTROY);
  p.Message<&TCustomdxTreeList::CMCursorChanged>(CM_CURSORCHANGED);
  p.Message<&TCustomdxTreeList::CMMouseEnter>(CM_MOUSEENTER);
  p.Message<&TCustomdxTreeList::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TCustomdxTreeList::CMParentFontChanged>(CM_PARENTFONTCHANGED);
}

TCustomdxTreeList::TCustomdxTreeList(TComponent* owner)
    : TCustomdxContainer(owner), FBandFont(std::make_unique<TFont>()), FHeaderFont(std::make_unique<TFont>()),
      FPreviewFont(std::make_unique<TFont>()), FImageChangeLink(std::make_unique<TChangeLink>()),
      FStateImageChangeLink(std::make_unique<TChangeLink>()), FLastHit(std::make_unique<TdxTreeListHitInfo>()) {
  TControlStyle style{csCaptureMouse, csOpaque, csDoubleClicks, csDisplayDragImage};
  SetControlStyle(style);
  SetBounds(Left(), Top(), 250, 150);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  // The colour is set before the OnChange handlers are attached below; the other way round, this
  // line would run FontChanged, which clears ParentFont and asks for a layout.
  FPreviewFont->SetColor(clBlue);
  for (TFont* font : {FBandFont.get(), FHeaderFont.get(), FPreviewFont.get()})
    font->OnChange = [this](TObject* sender) { FontChanged(sender); };
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChanged(sender); };
  FStateImageChangeLink->OnChange = [this](TObject* sender) { ImageListChanged(sender); };
  BuildButtonImages();
}

// Destroying comes first, so the cleanup that follows runs with the component already marked;
// DoSelectionChanged and InvalidateNode test IsDestroying and stay quiet. Editors, the row cache
// and the nodes go while the members they may need still exist.
TCustomdxTreeList::~TCustomdxTreeList() {
  Destroying();
  CloseCustomizingForm();
  DestroyEditors();
  FRowCache.Clear();
  ClearNodes();
  // The image lists are not owned here, but the change links are members freed right after this
  // body, so a list that outlives the control must drop its pointer to them now.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FStateImageChangeLink.get());
}

// --- Settings ----------------------------------------------------------------------------

void TCustomdxTreeList::SetColorSetting(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

// The field comes by reference, so one body serves all the Show switches below. Setting the value
// it already has costs no layout.
void TCustomdxTreeList::SetFlag(bool& field, bool value) {
  if (field == value) return;
  field = value;
  LayoutChanged();
}

void TCustomdxTreeList::SetOptions(TdxTreeListOptions value) {
  if (FOptions == value) return;
  FOptions = value;
  LayoutChanged();
}

void TCustomdxTreeList::SetOptionsEx(TdxTreeListOptionsEx value) {
  if (FOptionsEx == value) return;
  FOptionsEx = value;
  LayoutChanged();
}

void TCustomdxTreeList::SetLookAndFeel(TdxTreeListLook value) {
  if (FLook == value) return;
  FLook = value;
  // CreateParams chooses the border from FLook, so a window that already exists must be created
  // again to show the new look. Without a handle the value simply waits for the first creation.
  if (HandleAllocated()) RecreateWnd();
  LayoutChanged();
}

void TCustomdxTreeList::SetPaintStyle(TdxTreeListPaintStyle value) {
  if (FPaintStyle == value) return;
  FPaintStyle = value;
  LayoutChanged();
}

void TCustomdxTreeList::SetTreeLineStyle(TdxTreeListTreeLineStyle value) {
  if (FTreeLineStyle == value) return;
  FTreeLineStyle = value;
  Invalidate();
}

void TCustomdxTreeList::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  // Scroll bar styles are given to the window in CreateParams, so an existing window has to be
  // recreated before the layout is calculated again.
  if (HandleAllocated()) RecreateWnd();
  LayoutChanged();
}

void TCustomdxTreeList::SetBorderStyle(TFormBorderStyle value) {
  // The check stands before the comparison and the assignment, so a refused value leaves the old
  // border in place.
  if (value != bsNone && value != bsSingle)
    throw EInvaliddxTreeListOperation(
        Format("BorderStyle of '%s': only bsNone and bsSingle are allowed, not %d", {Name(), static_cast<int>(value)}));
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxTreeList::SetShowBands(bool value) { SetFlag(FShowBands, value); }
void TCustomdxTreeList::SetShowHeader(bool value) { SetFlag(FShowHeader, value); }
void TCustomdxTreeList::SetShowButtons(bool value) { SetFlag(FShowButtons, value); }
void TCustomdxTreeList::SetShowRoot(bool value) { SetFlag(FShowRoot, value); }
void TCustomdxTreeList::SetShowLines(bool value) { SetFlag(FShowLines, value); }
void TCustomdxTreeList::SetShowGrid(bool value) { SetFlag(FShowGrid, value); }
void TCustomdxTreeList::SetShowPreviewGrid(bool value) { SetFlag(FShowPreviewGrid, value); }
void TCustomdxTreeList::SetShowIndicator(bool value) { SetFlag(FShowIndicator, value); }
void TCustomdxTreeList::SetShowFooter(bool value) { SetFlag(FShowFooter, value); }
void TCustomdxTreeList::SetShowNewItemRow(bool value) { SetFlag(FShowNewItemRow, value); }
void TCustomdxTreeList::SetShowNodeFooters(bool value) { SetFlag(FShowNodeFooters, value); }

// Hiding the selection changes colours but no sizes, so a repaint is enough, unlike the switches
// that go through SetFlag.
void TCustomdxTreeList::SetHideSelection(bool value) {
  if (FHideSelection == value) return;
  FHideSelection = value;
  Invalidate();
}

void TCustomdxTreeList::SetHideFocusFrame(bool value) {
  if (FHideFocusFrame == value) return;
  FHideFocusFrame = value;
  Invalidate();
}

// Assign copies into the font owned here, so the caller keeps its own object. No layout call is
// needed: the change reaches FontChanged through the font's OnChange handler.
void TCustomdxTreeList::SetBandFont(TFont* value) { FBandFont->Assign(value); }
void TCustomdxTreeList::SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
void TCustomdxTreeList::SetPreviewFont(TFont* value) { FPreviewFont->Assign(value); }

void TCustomdxTreeList::FontChanged(TObject* sender) {
  // While properties are being read from the form each font would trigger a layout of its own;
  // Loaded does a single one at the end.
  if (ComponentState().Contains(csLoading)) return;
  // A change to one of the three inner fonts arrives with that font as sender and cuts the tie to
  // the parent's font. CMFontChanged passes the control itself, and FParentFontChanging marks
  // changes that come from the parent, so neither of those cuts it.
  if (sender != this && !FParentFontChanging) SetParentFont(false);
  LayoutChanged();
}

void TCustomdxTreeList::CMFontChanged(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  FontChanged(this);
}

// The old list must let go of the link before the pointer is replaced, or it would keep reporting
// changes here. FreeNotification makes the list announce its own destruction, on which
// Notification clears FImages. State images have a separate link, so one list can serve both
// properties and be removed from one without silencing the other.
void TCustomdxTreeList::SetImages(TCustomImageList* value) {
  if (FImages == value) return;
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  LayoutChanged();
}

void TCustomdxTreeList::SetStateImages(TCustomImageList* value) {
  if (FStateImages == value) return;
  if (FStateImages) FStateImages->UnRegisterChanges(FStateImageChangeLink.get());
  FStateImages = value;
  if (FStateImages) {
    FStateImages->RegisterChanges(FStateImageChangeLink.get());
    FStateImages->FreeNotification(this);
  }
  LayoutChanged();
}

// Both change links end here. Before the window exists there is nothing laid out to correct, and a
// sender that is no longer one of the two current lists is ignored.
void TCustomdxTreeList::ImageListChanged(TObject* sender) {
  if (HandleAllocated() && (sender == FImages || sender == FStateImages)) LayoutChanged();
}

void TCustomdxTreeList::Notification(TComponent* component, TOperation operation) {
  TCustomdxContainer::Notification(component, operation);
  if (operation != opRemove) return;
  // A customizing form closed by the user frees itself.
  if (FCustomizingForm && component == FCustomizingForm) FCustomizingForm = nullptr;
  // An editor freed by someone else leaves the cache.
  auto editor = std::find(FEditors.begin(), FEditors.end(), component);
  if (editor != FEditors.end()) {
    // If the open editor is the one going away, the edit fields are reset directly and its object
    // is not touched again. FEditedColumn at -1 is what LayoutChanged reads as no edit in
    // progress.
    if (*editor == FInplaceEditor) {
      FInplaceEditor = nullptr;
      FEditedNode = nullptr;
      FEditedColumn = -1;
      if (FState == tsEditing) FState = tsNormal;
    }
    FEditors.erase(editor);
  }
  // Two separate tests rather than an else, because the same image list may be set for both
  // properties and both pointers must then be cleared.
  if (component == FImages) {
    FImages = nullptr;
    LayoutChanged();
  }
  if (component == FStateImages) {
    FStateImages = nullptr;
    LayoutChanged();
  }
}

void TCustomdxTreeList::SetGridLineWidth(int value) {
  // The lowest accepted width is 1; 0 throws and the old width stays. Grid lines are switched off
  // with ShowGrid instead.
  if (value < 1)
    throw EInvaliddxTreeListOperation(Format("GridLineWidth of '%s' must be at least 1, not %d", {Name(), value}));
  if (FGridLineWidth == value) return;
  FGridLineWidth = value;
  LayoutChanged();
}

void TCustomdxTreeList::SetPreviewLines(int value) {
  if (value < -1)
    throw EInvaliddxTreeListOperation(
        Format("PreviewLines of '%s' must be -1 (all) or more, not %d", {Name(), value}));
  if (FPreviewLines == value) return;
  FPreviewLines = value;
  LayoutChanged();
}

void TCustomdxTreeList::SetMaxRowLineCount(int value) {
  // -1 stands for no limit and is the only negative value let through. The number goes unchanged
  // to CalcCellTextHeight when GetRowLineCount measures a row.
  if (value < -1)
    throw EInvaliddxTreeListOperation(
        Format("MaxRowLineCount of '%s' must be -1 (unlimited) or more, not %d", {Name(), value}));
  if (FMaxRowLineCount == value) return;
  FMaxRowLineCount = value;
  LayoutChanged();
}

// The delay affects timing only, so neither a repaint nor a layout follows. Zero is accepted.
void TCustomdxTreeList::SetDragExpandDelay(int value) {
  if (value < 0)
    throw EInvaliddxTreeListOperation(Format("DragExpandDelay of '%s' cannot be negative: %d", {Name(), value}));
  FDragExpandDelay = value;
}

void TCustomdxTreeList::SetDefaultRowHeight(int value) {
  if (value == FRowHeight) return;
  // Height and flag are both set before LayoutChanged, so the layout run sees them together.
  FRowHeight = value;
  FRowHeightAssigned = true;
  LayoutChanged();
}

// --- Window ----------------------------------------------------------------------------------

void TCustomdxTreeList::CreateParams(TCreateParams& params) {
  TCustomdxContainer::CreateParams(params);
  // WS_CLIPCHILDREN keeps the control's own painting from drawing over its child windows.
  params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // The redraw styles repaint the whole client area when its size changes, and Windows sends
  // double click messages only to classes with CS_DBLCLKS.
  params.ClassStyle |= CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  if (HasHorzScrollBar()) params.Style |= WS_HSCROLL;
  if (HasVertScrollBar()) params.Style |= WS_VSCROLL;
  // Both kinds of border are cleared first, whatever the base class asked for, so at most one is
  // set below: the sunken client edge for the Standard look, a thin line for the others. With
  // bsNone neither comes back.
  params.Style &= ~static_cast<uint32_t>(WS_BORDER);
  params.ExStyle &= ~static_cast<uint32_t>(WS_EX_CLIENTEDGE);
  if (FBorderStyle == bsSingle) {
    if (FLook == TdxTreeListLook::Standard)
      params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      params.Style |= WS_BORDER;
  }
}

void TCustomdxTreeList::CreateWnd() {
  TCustomdxContainer::CreateWnd();
  // Scroll ranges belong to the window and are lost with it, so they are set again after each
  // creation, including those caused by RecreateWnd.
  UpdateScrollBars();
}

void TCustomdxTreeList::Loaded() {
  TCustomdxContainer::Loaded();
  // Makes up for the layouts that FontChanged skipped during loading.
  LayoutChanged();
}

// Climbs from the focused window through its parents, so focus in a child such as the in-place
// editor counts as focus in the tree list. GetFocus gives null when the focus is outside this
// thread, and the loop then ends at once with false.
bool TCustomdxTreeList::HasFocus() {
  if (!HandleAllocated()) return false;
  for (HWND w = GetFocus(); w; w = GetParent(w))
    if (w == Handle()) return true;
  return false;
}

bool TCustomdxTreeList::IsControlFocused() { return HasFocus(); }

bool TCustomdxTreeList::WantEditTabs() {
  // With Ctrl held, Tab is left to the form, so the keyboard can still get out of a list that uses
  // Tab to move between cells.
  return FOptions.Contains(tloTabs) && !AsyncKeyDown(VK_CONTROL);
}

void TCustomdxTreeList::WMKillFocus(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  const HWND to = reinterpret_cast<HWND>(m.WParam);
  // WParam is the window receiving the focus. When that is the control's own editor, the list has
  // not really been left, and going on would hide the editor at the moment it takes over.
  if (FInplaceEditor && FInplaceEditor->HandleAllocated() && to == FInplaceEditor->Handle()) return;
  if (FFocusedNode) InvalidateNode(FFocusedNode, false);
  HideEditor(false);
  if (FOptions.Contains(tloMultiSelect) && GetSelectedCount() > 0) InvalidateSelection();
  if (IsNewItemRowShown()) InvalidateNewItemRow();
  // The button release may go to another window once the focus has moved, so a press on a node is
  // not left pending.
  if (FState == tsNodeDown) SetState(tsNormal);
}

void TCustomdxTreeList::WMSetFocus(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  // On first entry without a focused node the top row takes the focus, so the arrow keys have a
  // place to start from. It is already the first one shown, hence no scrolling.
  if (!FFocusedNode && FTopNode) SetFocusedNode(FTopNode, FFocusedColumn, false);
  const HWND from = reinterpret_cast<HWND>(m.WParam);
  // Here WParam is the window losing the focus. Coming back from the own editor is no real entry,
  // so the row is not repainted and the editor is not opened again, the counterpart of the test in
  // WMKillFocus.
  if (!(FInplaceEditor && FInplaceEditor->HandleAllocated() && from == FInplaceEditor->Handle())) {
    if (FFocusedNode) InvalidateNode(FFocusedNode, false);
    // An editor whose window lost the focus with the control shows again.
    if (FState == tsEditing) ActivateEditor(false);
  }
  if (FOptions.Contains(tloMultiSelect) && GetSelectedCount() > 0) InvalidateSelection();
  if (IsNewItemRowShown()) InvalidateNewItemRow();
}

void TCustomdxTreeList::WMSetCursor(TMessage& m) {
  TCursor cursor = crDefault;
  // The low word of LParam is the hit test code and WParam the window under the cursor, so
  // borders, scroll bars and child windows keep their own cursors.
  if (LOWORD(m.LParam) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == Handle()) {
    TdxTreeListState kind = FState;
    // During a sizing drag FState alone picks the cursor, so it does not flicker when the mouse
    // strays off the edge. Only with no drag running is the point under the mouse examined.
    if (FState == tsNormal || FState == tsEditing) {
      POINT p{};
      GetCursorPos(&p);
      ::ScreenToClient(Handle(), &p);
      TdxTreeListHitInfo hit;
      HitTest(Point(p.x, p.y), hit);
      kind = tsNormal;
      // Edges under the mouse are turned into the matching sizing states, so hovering and dragging
      // share the cursor choice below.
      if (hit.Kind == htHeaderEdge || (hit.Kind == htBandEdge && hit.Band >= 0)) kind = tsColumnSizing;
      else if (hit.Kind == htBandRowEdge || hit.Kind == htHeaderRowEdge || hit.Kind == htRowEdge) kind = tsRowSizing;
    }
    if (kind == tsColumnSizing || kind == tsBandSizing) cursor = crHSplit;
    else if (kind == tsRowSizing || kind == tsBandRowSizing || kind == tsHeaderRowSizing) cursor = crVSplit;
  }
  if (cursor != crDefault && Screen) {
    ::SetCursor(Screen->Cursors(cursor));
    // A nonzero result tells Windows the cursor is set; otherwise default handling could replace
    // it.
    m.Result = 1;
    return;
  }
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
}

void TCustomdxTreeList::WMCancelMode(TMessage& m) {
  CancelState();
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
}

void TCustomdxTreeList::CMCancelMode(TMessage& m) {
  CancelState();
  if (FInplaceEditor && FInplaceEditor->HandleAllocated()) FInplaceEditor->Perform(CM_CANCELMODE, m.WParam, m.LParam);
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
}

void TCustomdxTreeList::WMGetDlgCode(TMessage& m) {
  m.Result = DLGC_WANTARROWS;
  // Asking for characters keeps a dialog from taking them as shortcuts. When incremental search is
  // the only reason, Alt held down gives them back, so Alt with a letter still reaches the form's
  // accelerators.
  if (FOptions.Contains(tloEditing) || FSearching ||
      (FOptionsEx.Contains(tlxIncrementalSearch) && !AsyncKeyDown(VK_MENU)))
    m.Result |= DLGC_WANTCHARS;
  if (WantEditTabs()) m.Result |= DLGC_WANTTAB;
}

// --- Selection hooks ---

void TCustomdxTreeList::DoSelectionChanged() {
  // Inside a selection bracket the event is held back; EndSelection calls here again once the
  // count is back to zero.
  if (IsDestroying() || FSelectionCount > 0) return;
  if (OnSelectionChanged) OnSelectionChanged(this);
}

bool TCustomdxTreeList::CanSelectNode(TdxTreeListNode* node) {
  bool allow = true;
  if (OnCanSelectNode) OnCanSelectNode(this, node, allow);
  // Without tloSelectAnyLevel the selected nodes must share one parent, and the first selected
  // node sets it. If that is a child of A, another child of A is accepted and a child of B
  // refused. An empty selection accepts a node from anywhere, and a handler's refusal is not
  // overruled.
  if (allow && !FOptions.Contains(tloSelectAnyLevel) && GetSelectedCount() > 0) {
    TdxTreeListNode* first = GetSelectedNode(0);
    if (first) allow = first->Parent() == node->Parent();
  }
  return allow;
}

// --- Update brackets ---------------------------------------------------------------------------

void TCustomdxTreeList::BeginUpdate() {
  ++FUpdateCount;
  // The hot node may be deleted before the matching EndUpdate, so the pointer must not survive
  // into the bracket.
  FHotNode = nullptr;
  FHotColumn = -1;
  FHotKind = 0;
  // A mouse press still under way is noted here, because the next line wipes the state that showed
  // it.
  if (FState == tsNodeDown) FEditorOnRelease = true;
  FState = tsNormal;
  // A refresh cannot keep the editor open over rows about to change.
  EndEditing();
  InvalidateRowCache();
  BeginSelection();
}

void TCustomdxTreeList::EndUpdate() {
  // The guard keeps an unmatched call from driving the count below zero. In a nested bracket
  // LayoutChanged returns at once, so only the outermost call does the work. EndSelection follows
  // the layout, so a selection handler finds the rows already in place.
  if (FUpdateCount > 0) --FUpdateCount;
  LayoutChanged();
  EndSelection();
}

void TCustomdxTreeList::BeginSelection() {
  // Only the outermost call records the count: the first raises the counter from 0 to 1 and stores
  // it, a nested one goes from 1 to 2 and leaves it alone.
  if (FSelectionCount++ == 0) FSelectionCountAtBegin = GetSelectedCount();
}

void TCustomdxTreeList::EndSelection() {
  if (FSelectionCount == 0) return;
  // The counter is lowered before the comparison, so DoSelectionChanged finds it at zero and lets
  // the event through, once for the whole bracket.
  if (--FSelectionCount == 0 && GetSelectedCount() != FSelectionCountAtBegin) DoSelectionChanged();
}

void TCustomdxTreeList::LayoutChanged() {
  if (IsUpdating()) return;
  // The focused column is a place among the shown columns, which hiding,
  // showing, moving or deleting a column changes. An editor over a column
  // that no longer shows would edit a cell nobody sees: its edit ends; an
  // editor whose column moved keeps the focus on that column, or it would
  // take the next column's place and swallow the keys. Without an edit
  // the focus stays among the shown columns: past them, F2 would open an
  // editor on no column, and its text would be stored nowhere.
  const int visible = GetVisibleColumnCount();
  if (FEditedColumn >= 0 && FInplaceEditor) {
    int at = -1;
    // Looks up the place where the edited column now shows. If it stood at place 2 and the column
    // at place 0 is hidden, at becomes 1, and both FFocusedColumn and FActivationColumn move from
    // 2 to 1. A focus that has already left the activation place is not pulled back.
    for (int i = 0; i < visible && at < 0; ++i)
      if (GetColumnAtVisibleIndex(i) == FEditedColumn) at = i;
    if (at < 0) EndEditing();
    else if (FFocusedColumn == FActivationColumn) FFocusedColumn = FActivationColumn = at;
  }
  // With no shown columns this gives -1, meaning no focused column.
  if (FFocusedColumn >= visible) FFocusedColumn = visible - 1;
  // The raised count makes a LayoutChanged called from within CalcMetrics return at once instead
  // of recursing. It is lowered on an exception too, or the control would stay locked as if in an
  // update. The editor is placed only afterwards, over the new metrics.
  ++FUpdateCount;
  try {
    CalcMetrics();
  } catch (...) {
    --FUpdateCount;
    throw;
  }
  --FUpdateCount;
  PlaceEditor();
}

// --- Focus and visibility --------------------------------------------------------------------

void TCustomdxTreeList::SetTopNode(TdxTreeListNode* node) {
  FTopNode = node;
  if (OnChangeTopNode) OnChangeTopNode(this);
}

// The column is a place among the shown columns, not a column index. A null node is ignored, so
// this cannot clear the focus; a node of another list throws before anything changes. With row
// select the focused column stays as it was, whatever is passed.
void TCustomdxTreeList::SetFocusedNode(TdxTreeListNode* node, int column, bool makeVisible) {
  if (!node) return;
  if (node->Owner() != this)
    throw EInvaliddxTreeListOperation(Format("SetFocusedNode: the node belongs to another tree list, not to '%s'", {Name()}));
  // The editor must go while the old cell is still the focused one, since the fields change below.
  if (node != FFocusedNode || column != FFocusedColumn) HideEditor(false);
  TdxTreeListNode* oldNode = FFocusedNode;
  const int oldColumn = FFocusedColumn;
  const bool rowSelect = FOptions.Contains(tloRowSelect);
  // Within an update bracket only the fields are set; repainting is left to the closing layout.
  // The events at the end are still raised.
  if (IsUpdating()) {
    FFocusedNode = node;
    if (!rowSelect) FFocusedColumn = column;
  } else if (node != oldNode || (!rowSelect && column != oldColumn)) {
    if (node != oldNode) {
      if (!rowSelect) {
        FFocusedColumn = column;
        MakeColumnVisible(GetColumnAtVisibleIndex(column));
      }
      // Both rows need repainting, the old one to lose its focus marks and the new one to gain
      // them.
      if (oldNode) InvalidateNode(oldNode, false);
      FFocusedNode = node;
      InvalidateNode(node, false);
      SetNewItemRowActive(false);
    } else {
      MakeColumnVisible(GetColumnAtVisibleIndex(column));
      FFocusedColumn = column;
      InvalidateNode(node, false);
    }
  }
  if (makeVisible) MakeVisible(FFocusedNode);
  // A move to another node ends the incremental search only when FSearchDepth is zero, so the
  // search can move the focus itself without stopping. A change of column ends it in either case.
  if (FSearching && ((FFocusedNode != oldNode && FSearchDepth == 0) || FFocusedColumn != oldColumn)) EndSearch();
  // Events come last and compare with the values saved at the start, so handlers see the focus and
  // scrolling already settled, and get no call if nothing moved.
  if (FFocusedNode != oldNode) DoChangeNode(oldNode, FFocusedNode);
  if (FFocusedColumn != oldColumn) DoChangeColumn(FFocusedNode, FFocusedColumn);
}

void TCustomdxTreeList::SetFocusedAbsoluteIndex(int index) {
  const int rows = GetVisibleNodeCount();
  // An empty list must leave here, because the clamp below needs an upper bound of at least 0.
  // With 10 rows, 15 becomes 9 and -3 becomes 0, so paging past an end stops at the last or first
  // row.
  if (rows == 0) return;
  index = std::clamp(index, 0, rows - 1);
  TdxTreeListNode* node = GetAbsoluteNode(index);
  if (!node || node == FFocusedNode) return;
  SetFocusedNode(node, FFocusedColumn, true);
}

void TCustomdxTreeList::MakeVisible(TdxTreeListNode* node) {
  if (!node) return;
  bool expanded = false;
  if (!node->IsVisible()) {
    // Opening several ancestors one by one would lay out the tree each time; the bracket turns
    // that into one layout when finish runs.
    BeginUpdate();
    expanded = true;
    for (TdxTreeListNode* p = node->Parent(); p; p = p->Parent())
      if (!p->Expanded()) p->SetExpanded(true);
  }
  // Closes the bracket only if it was opened above. It runs on the normal path and in the catch
  // block, so an exception while scrolling cannot leave the control locked.
  auto finish = [&] {
    if (expanded) EndUpdate();
  };
  try {
    const int t = GetAbsoluteIndex(FTopNode);
    const int r = GetAbsoluteIndex(node);
    // An index below zero means the top node or the target has no row, and nothing is scrolled.
    // With top row 10 and FRowsFit 5, rows 10 to 14 fit: row 14 changes nothing, row 8 becomes the
    // top row, and row 15 takes the top that FitTopIndex finds for it.
    if (r >= 0 && t >= 0) {
      if (r < t)
        SetTopIndex(r);
      else if (r > t + FRowsFit - 1)
        SetTopIndex(FitTopIndex(r));
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TCustomdxTreeList::InvalidateNode(TdxTreeListNode* node, bool toBottom) {
  // During an update the rectangles would come from an outdated layout, and the closing layout
  // covers the repaint anyway. Nodes being deleted or hidden under a collapsed parent have no row
  // to repaint.
  if (!node || node->Deleting() || IsUpdating() || IsDestroying() || !HandleAllocated() || !node->IsVisible()) return;
  if (toBottom) {
    UpdateScrollBars();
    TRect r = GetNodeRowRect(node, true);
    // A rectangle with both Left and Top negative is taken as the answer for a node without a row
    // on screen.
    if (r.Left < 0 && r.Top < 0) return;
    InvalidateArea(r);
  } else {
    TRect r = GetNodeRowRect(node, false);
    if (r.Left < 0 && r.Top < 0) return;
    InvalidateArea(r);
  }
}

void TCustomdxTreeList::InvalidateArea(const TRect& r) {
  if (!HandleAllocated()) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // FALSE skips erasing the background, which avoids flicker; the control is declared opaque and
  // paints its whole area.
  InvalidateRect(Handle(), &rc, FALSE);
}

bool TCustomdxTreeList::FocusNodeOnCollapse(TdxTreeListNode* node) {
  SetFocusedNode(node, FFocusedColumn, false);
  return true;
}

// --- Notifications -------------------------------------------------------------------------------

void TCustomdxTreeList::DoCollapsed(TdxTreeListNode* node) {
  if (OnCollapsed) OnCollapsed(this, node);
}
void TCustomdxTreeList::DoEdited(TdxTreeListNode* node) {
  if (OnEdited) OnEdited(this, node);
}
void TCustomdxTreeList::DoExpanded(TdxTreeListNode* node) {
  if (OnExpanded) OnExpanded(this, node);
}
// The answer travels in allow by reference: without a handler the caller's starting value stands.
// The editing, expanding and column validation events work the same way.
void TCustomdxTreeList::DoCollapsing(TdxTreeListNode* node, bool& allow) {
  if (OnCollapsing) OnCollapsing(this, node, allow);
}
void TCustomdxTreeList::DoEditing(TdxTreeListNode* node, bool& allow) {
  if (OnEditing) OnEditing(this, node, allow);
}
void TCustomdxTreeList::DoExpanding(TdxTreeListNode* node, bool& allow) {
  if (OnExpanding) OnExpanding(this, node, allow);
}
void TCustomdxTreeList::DoChangeColumn(TdxTreeListNode* node, int column) {
  if (OnChangeColumn) OnChangeColumn(this, node, column);
}
void TCustomdxTreeList::DoLeftCoordChanged() {
  if (OnChangeLeftCoord) OnChangeLeftCoord(this);
}
void TCustomdxTreeList::DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node) {
  if (OnChangeNode) OnChangeNode(this, oldNode, node);
}
void TCustomdxTreeList::DoColumnChange(int column) {
  if (OnColumnChange) OnColumnChange(this, column);
}
void TCustomdxTreeList::DoColumnValidate(int column, std::string& errorText, bool& accept) {
  if (OnColumnValidate) OnColumnValidate(this, column, errorText, accept);
}

// --- Base answers ----------------------------------------------------------------------------------

TRect TCustomdxTreeList::GetRowsRect(const TdxTreeListDrawInfo& info) {
  TRect r = info.Rows;
  // Widens the area to the left over the indicator column, if one is shown, so it counts as part
  // of the rows.
  if (!IsRectEmpty(info.Indicator)) r.Left = info.Indicator.Left;
  return r;
}

bool TCustomdxTreeList::CanHotTrackCell(int column, int row, TdxTreeListHitTest kind, TdxTreeListNode* node,
                                        TRect& r) {
  return FOptionsEx.Contains(tlxHotTrack);
}

bool TCustomdxTreeList::HeaderDropDownHit(int x, int y, int column, int& kind) {
  std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
  const TdxTreeListHeaderInfo* cell = info->FindHeader(column);
  // The button zone lies at the right end of the header, 2 pixels in from its edges and 15 wide.
  // For a header from 100 to 180 the inset gives 102 to 178 and the zone starts at 163, so x from
  // 163 to 177 hits. A missing or narrower header leaves kind as the caller set it; the result
  // itself is always true.
  if (cell && cell->Rect.Width() >= 16) {
    TRect zone = cell->Rect;
    InflateRect(zone, -2, -2);
    zone.Left = zone.Right - 15;
    if (PtInRect(zone, Point(x, y))) kind = 2;
  }
  return true;
}

int TCustomdxTreeList::GetHeaderDropDownState(int column) {
  if (!HasHeaderDropDowns()) return 0;
  // A pressed header wins over a hot one. FHotNode must be null for the hot case, since otherwise
  // the mouse is over a cell in a row and not over the header of that column.
  if (column == FPressedColumn) return 7;
  if (column == FHotColumn && !FHotNode && FHotKind != 0) return 3;
  return 1;
}

int TCustomdxTreeList::GetColumnTextHeight(TCanvas* canvas, int column) {
  // Zero lets a column without its own font drop out of the maximum in GetRowHeightFromFonts,
  // which therefore returns 0 when no shown column has one. For the others the canvas is left with
  // the column's font selected.
  if (!ColumnHasFont(column)) return 0;
  canvas->SetFont(GetColumnFont(column));
  return canvas->TextHeight("Wg") + 3;
}

int TCustomdxTreeList::GetRowHeightFromFonts(TCanvas* canvas) {
  int result = 0;
  const int count = GetVisibleColumnCount();
  for (int i = 0; i < count; ++i) result = std::max(result, GetColumnTextHeight(canvas, GetColumnAtVisibleIndex(i)));
  return result;
}

bool TCustomdxTreeList::MouseFollowsRows() {
  // Following the mouse would keep moving the focus away from the cell being edited, so it needs
  // row select or a list without editing.
  return FOptionsEx.Contains(tlxMouseFollowsRows) && (FOptions.Contains(tloRowSelect) || !FOptions.Contains(tloEditing));
}

// Height works both ways: it brings in the least row height and leaves with the tallest cell's.
// The cached answer and the one-cell answer return without changing it. If no cell could be
// measured, the result is -1 and the height stays as it came.
int TCustomdxTreeList::GetRowLineCount(TdxTreeListNode* node, int& height) {
  if (node->CachedHeight() > 0 && node->CachedLineCount() > 0) return node->CachedLineCount();
  if (IsOneCellRow(node)) return 1;
  int result = -1;
  const bool grid = FShowGrid && FShowPreviewGrid;
  const bool frame = FOptionsEx.Contains(tlxRowFocusFrame);
  const int count = GetVisibleColumnCount();
  int indentLeft = 0, contentLeft = 0;
  GetNodeIndent(node, indentLeft, contentLeft);
  int bestHeight = height;
  for (int i = 0; i < count; ++i) {
    const int column = GetColumnAtVisibleIndex(i);
    std::string text;
    GetCellText(node, column, text);
    int width = GetColumnDisplayWidth(column);
    // The text width is what indent, frame and grid leave over. A first column 120 wide with an
    // indent of 40, frame and grid both on, has 120 - 40 - 1 - 1 = 78. A single shown column is
    // both first and last but gives up the frame pixel once.
    if (i == 0) width -= contentLeft;
    if (frame && (i == 0 || i == count - 1)) width -= 1;
    if (grid) width -= 1;
    // Each cell starts again from the incoming height, so a tall cell does not carry over into the
    // measuring of the next.
    int h = height;
    int lines = 0;
    if (CalcCellTextHeight(node, column, text, width, FTextHeight, FMaxRowLineCount, grid, frame, h, lines)) {
      // The lines drawn around the text are added after measuring: a cell measured at 17 needs 20
      // with both grid and frame. Height and line count are maximised separately and may come from
      // different cells.
      if (grid) h += 1;
      if (frame) h += 2;
      bestHeight = std::max(bestHeight, h);
      result = std::max(result, lines);
    }
  }
  height = bestHeight;
  return result;
}

}  // namespace tarnel::treelist
