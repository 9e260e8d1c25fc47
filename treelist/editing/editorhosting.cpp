// The tree list as the host of its in-place editors: one cached editor per
// editor class, shown over the focused cell, filled from the node and
// emptied back into it when it closes.
#include <algorithm>

#include "inplace/core/inplaceedit.h"
#include "lookandfeel/canvas/blendcolors.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/core/customtreelist.h"
#include "treelist/editing/treelisteditors.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// --- Opening and closing from the keys and the mouse ----------------------------------------

void TCustomdxTreeList::ShowEditor() {
  if (!FOptions.Contains(tloEditing) || FOptions.Contains(tloRowSelect) || !FFocusedNode) return;
  bool allow = true;
  if (FNewItemRowActive) NewItemRowCanEditing(allow);
  else DoEditing(FFocusedNode, allow);
  if (!allow) {
    FInplaceEditor = nullptr;
    return;
  }
  if (FState != tsNormal || FFocusedColumn < 0 || GetVisibleColumnCount() == 0) return;
  MakeColumnVisible(GetColumnAtVisibleIndex(FFocusedColumn));
  MakeVisible(FFocusedNode);
  SetState(tsEditing);
  ActivateEditor(true);
  if (!FInplaceEditor || !FEditedNode) SetState(tsNormal);
}

void TCustomdxTreeList::ShowEditorChar(wchar_t key) { ShowEditorChar(std::wstring(1, key)); }

void TCustomdxTreeList::ShowEditorChar(const std::wstring& character) {
  if (character.empty()) return;
  ShowEditor();
  if (FState != tsEditing || !FInplaceEditor || !FInplaceEditor->HandleAllocated()) return;
  HWND window = FInplaceEditor->Handle();
  const wchar_t key = character[0];
  if (key == 22) PostMessageW(window, WM_PASTE, 0, 0);
  else if (key == 24) PostMessageW(window, WM_CUT, 0, 0);
  else
    for (wchar_t unit : character) PostMessageW(window, WM_CHAR, unit, 0);
}

void TCustomdxTreeList::ShowEditorMouse(int x, int y) {
  ShowEditor();
  if (FState != tsEditing || !FInplaceEditor) return;
  POINT p{x, y};
  MapWindowPoints(Handle(), FInplaceEditor->Handle(), &p, 1);
  FInplaceEditor->DoHostMouseDown(p.x, p.y);
}

void TCustomdxTreeList::ShowEditorSelectAll() {
  ShowEditor();
  if (FState == tsEditing && FInplaceEditor) FInplaceEditor->SelectAll();
}

void TCustomdxTreeList::HideEditor(bool refocus) {
  if (FState != tsEditing) return;
  // Every close the user makes checks a modified value as Enter does: a
  // refusal raises with the editor still open.
  if (FInplaceEditor && FEditedNode && !IsDestroying() &&
      !FInplaceEditor->ComponentState().Contains(csDestroying)) {
    FInplaceEditor->CloseEditPopup();
    if (FInplaceEditor->GetModified()) FInplaceEditor->ValidateEdit();
  }
  SetState(tsNormal);
  CloseEditor(refocus && !IsDestroying());
}

void TCustomdxTreeList::CancelEditor() {
  if (FState != tsEditing) return;
  TdxInplaceEdit* editor = FInplaceEditor;
  if (editor && !editor->ComponentState().Contains(csDestroying)) {
    editor->SetCloseFlag(true);
    editor->CloseEditPopup();
    if (editor->GetModified()) editor->CancelEdit();
  }
  DropEdit();
}

void TCustomdxTreeList::EndEditing() {
  if (FState == tsEditing) SetState(tsNormal);
  TdxInplaceEdit* editor = FInplaceEditor;
  // Storing the value may change the layout or the nodes, which end the
  // edit again: the close under way is the one.
  if (!editor || FEndingEdit) return;
  FEndingEdit = true;
  TScopeExit ended([this] { FEndingEdit = false; });
  // The program closes the edit here (nodes added, deleted, moved, sorted,
  // a data refresh): there is no user action a refusal could stop, and a
  // destructor may be on the stack. So, as a masked editor abandons an
  // incomplete text under the close flag, a value the editor refuses is
  // abandoned and nothing is stored; a checked value is stored.
  if (FEditedNode && !IsDestroying() && !editor->ComponentState().Contains(csDestroying)) {
    editor->SetCloseFlag(true);
    bool refused = false;
    try {
      editor->CloseEditPopup();
      if (editor->GetModified()) editor->ValidateEdit();
    } catch (...) {
      refused = true;
    }
    if (refused) {
      DropEdit();
      return;
    }
  }
  try {
    CloseEditor(false);
  } catch (...) {
    // Storing the value or the edited event failed: the editor is already
    // hidden; the application shows the failure instead of it leaving a
    // node operation half done.
    ApplicationHandleException(this);
  }
}

// --- Hosting --------------------------------------------------------------------------------

bool TCustomdxTreeList::CanShowEditor() {
  return FState == tsEditing && !ComponentState().Contains(csDesigning) && !IsUpdating() && HandleAllocated();
}

TClass TCustomdxTreeList::GetColumnEditorClass(int column) { return &TdxInplaceTreeListTextEdit::StaticClass(); }

TdxInplaceEdit* TCustomdxTreeList::FindEditor(int column) {
  TClass wanted = GetColumnEditorClass(column);
  for (TdxInplaceEdit* editor : FEditors)
    if (editor->ClassType() == wanted) return editor;
  return nullptr;
}

TdxInplaceEdit* TCustomdxTreeList::CreateEditor(int column) {
  TClass cls = GetColumnEditorClass(column);
  auto* editor = dynamic_cast<TdxInplaceEdit*>(cls->NewInstanceWith(this));
  if (!editor)
    throw EInvaliddxTreeListOperation(
        Format("CreateEditor of '%s': class %s makes no in-place editor", {Name(), cls->ClassName()}));
  FEditors.push_back(editor);
  editor->FreeNotification(this);
  return editor;
}

void TCustomdxTreeList::DestroyEditors() {
  FInplaceEditor = nullptr;
  FEditedNode = nullptr;
  FEditedColumn = -1;
  std::vector<TdxInplaceEdit*> editors;
  editors.swap(FEditors);
  for (TdxInplaceEdit* editor : editors) delete editor;
}

void TCustomdxTreeList::ActivateEditor(bool showEvent) {
  if (!CanShowEditor()) return;
  const int column = FFocusedColumn >= 0 ? GetColumnAtVisibleIndex(FFocusedColumn) : 0;
  if (TdxInplaceEdit* editor = FindEditor(column)) {
    FInplaceEditor = editor;
    if (FEditedColumn != column || FEditedNode != FFocusedNode) {
      CloseEditor(false);
      FInplaceEditor = editor;
      SetState(tsEditing);
      FillEditor(editor);
    }
  } else {
    FInplaceEditor = CreateEditor(column);
    FillEditor(FInplaceEditor);
  }
  const TRect r = GetEditRect(FFocusedNode, FFocusedColumn < 0 ? 0 : FFocusedColumn);
  if (!CanShowEditor() || !FEditedNode) {
    FEditedColumn = -1;
    FEditedNode = nullptr;
    return;
  }
  if (!showEvent) FInplaceEditor->LockEditShown();
  try {
    FInplaceEditor->ShowEdit(r);
  } catch (...) {
    if (!showEvent) FInplaceEditor->UnlockEditShown();
    throw;
  }
  if (!showEvent) FInplaceEditor->UnlockEditShown();
}

void TCustomdxTreeList::FillEditor(TdxInplaceEdit* editor) {
  FEditedColumn = FFocusedColumn >= 0 ? GetColumnAtVisibleIndex(FFocusedColumn) : 0;
  FEditedNode = FFocusedNode;
  FActivationColumn = FFocusedColumn;
  editor->SetParent(this);
  if (!FEditedNode) return;
  BeginInitEdit();
  try {
    InitEditorLook(editor);
    Variant value;
    LoadEditorValue(FEditedNode, editor, value);
    editor->SetModified(false);
    if (IsEditReadOnly()) editor->SetReadOnly(true);
    editor->SetActive(true);
  } catch (...) {
    EndInitEdit();
    throw;
  }
  EndInitEdit();
}

void TCustomdxTreeList::RefreshEditor() {
  FEditedColumn = -1;
  FEditedNode = nullptr;
  ActivateEditor(false);
}

void TCustomdxTreeList::InitEditorLook(TdxInplaceEdit* editor) {
  editor->SetCloseFlag(false);
  editor->SetColor(cxGetNearestScreenColor(GetEditColor()));
  editor->Font()->Assign(GetEditFont());
  editor->SetTextOffsets(TRect{1, 0, 0, 0});
}

TdxEditStyle* TCustomdxTreeList::CreateEditStyle(TdxInplaceEdit* edit) { return new TdxTreeListEditStyle(edit, this); }

TColor TCustomdxTreeList::GetEditColor() {
  TColor color = Color();
  if (FFocusedColumn >= 0) color = GetColumnColor(GetColumnAtVisibleIndex(FFocusedColumn));
  if (OnGetEditColor) OnGetEditColor(this, color);
  return color;
}

TFont* TCustomdxTreeList::GetEditFont() {
  const int column = FFocusedColumn >= 0 ? GetColumnAtVisibleIndex(FFocusedColumn) : -1;
  return column >= 0 && ColumnHasFont(column) ? GetColumnFont(column) : Font();
}

void TCustomdxTreeList::CloseEditor(bool refocus) {
  TdxInplaceEdit* editor = FInplaceEditor;
  if (!editor) return;
  // What an open popup holds reaches the editor before its value is read.
  if (!editor->ComponentState().Contains(csDestroying)) editor->CloseEditPopup();
  const bool editorFocused = editor->HandleAllocated() && GetFocus() == editor->Handle();
  // The editor goes away whatever storing its value does.
  auto finish = [&] {
    FEditedColumn = -1;
    FEditedNode = nullptr;
    editor->HideEdit();
    if ((refocus || editorFocused) && HandleAllocated() && IsWindowVisible(Handle()) && !IsDestroying())
      ::SetFocus(Handle());
  };
  editor->SetCloseFlag(true);
  try {
    if (!editor->ComponentState().Contains(csDestroying)) PostEditor();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TCustomdxTreeList::PostEditor() {
  if (FEditedColumn < 0 || !FEditedNode || !FInplaceEditor) return;
  TdxTreeListNode* node = FEditedNode;
  if (FInplaceEditor->GetModified()) {
    // Stored only once checked; while the editor closes, a text that is no
    // value of its mask or date is abandoned there.
    FInplaceEditor->ValidateEdit();
  }
  if (FInplaceEditor->GetModified()) {
    Variant value;
    SaveEditorValue(node, FEditedColumn, FInplaceEditor, value);
  }
  DoEdited(node);
}

void TCustomdxTreeList::GetEditText(std::string& text) {
  text.clear();
  if (FState == tsEditing && FInplaceEditor) FInplaceEditor->GetValueText(text);
}

void TCustomdxTreeList::SetEditText(const std::string& text) {
  if (FState == tsEditing && FInplaceEditor) FInplaceEditor->ReplaceText(text);
}

void TCustomdxTreeList::FocusAdjacentColumn(bool prior) {
  HideEditor();
  FocusColumn(FFocusedColumn + (prior ? -1 : 1));
}

void TCustomdxTreeList::PlaceEditor() {
  if (FState != tsEditing || !FInplaceEditor || !FEditedNode || FEditedColumn < 0 || IsUpdating() ||
      !FInplaceEditor->HandleAllocated())
    return;
  for (int i = 0, n = GetVisibleColumnCount(); i < n; ++i) {
    if (GetColumnAtVisibleIndex(i) != FEditedColumn) continue;
    TRect r = GetEditRect(FEditedNode, i);
    if (IsRectEmpty(r)) return;
    // As ShowEdit places it, without touching the caret or the focus.
    InflateRect(r, 2, 2);
    if (r != FInplaceEditor->BoundsRect()) FInplaceEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    return;
  }
}

// --- References that die with their node or column ----------------------------------------

void TCustomdxTreeList::DropEdit() {
  TdxInplaceEdit* editor = FInplaceEditor;
  const bool editorFocused = editor && editor->HandleAllocated() && GetFocus() == editor->Handle();
  FEditedNode = nullptr;
  FEditedColumn = -1;
  if (FState == tsEditing) FState = tsNormal;
  if (!editor) return;
  editor->HideEdit();
  // The focus does not stay in a hidden window.
  if (editorFocused && HandleAllocated() && IsWindowVisible(Handle()) && !IsDestroying()) ::SetFocus(Handle());
}

void TCustomdxTreeList::ColumnLeaving(int column) {
  if (column < 0 || IsDestroying()) return;
  if (column == FEditedColumn) DropEdit();
  const bool held = (FState == tsColumnDragging && FDraggedColumn == column) ||
                    ((FState == tsColumnDown || FState == tsHeaderButtonDown) && FPressedColumn == column) ||
                    (FState == tsColumnSizing && FSizingColumn == column);
  if (held) CancelState();
  for (int* index : {&FEditedColumn, &FDraggedColumn, &FPressedColumn, &FSizingColumn, &FHeaderButtonColumn}) {
    if (*index == column) *index = -1;
    else if (*index > column) --*index;
  }
}

void TCustomdxTreeList::ColumnMoving(int from, int to) {
  if (from < 0 || to < 0 || from == to || IsDestroying()) return;
  // The edit ends while its column still has the index the node's texts
  // are kept under. The program moves columns too (a layout, SetIndex):
  // a refusal could not stop the move, so the edit ends as any change of
  // the program's does.
  if (from == FEditedColumn) EndEditing();
  for (int* index : {&FEditedColumn, &FDraggedColumn, &FPressedColumn, &FSizingColumn, &FHeaderButtonColumn}) {
    if (*index == from) *index = to;
    else if (from < *index && *index <= to) --*index;
    else if (to <= *index && *index < from) ++*index;
  }
}

void TCustomdxTreeList::ForgetNodeReferences(TdxTreeListNode* node) {
  // An editor whose node goes keeps nothing to store into: it is hidden
  // without posting.
  if (FEditedNode && (!node || node == FEditedNode)) DropEdit();
  if (!node || node == FDragNode) FDragNode = nullptr;
  if (!node || node == FDragExpandNode) FDragExpandNode = nullptr;
  if (!node || node == FLastHit->Node) FLastHit->Node = nullptr;
  if (!node || node == FPressedNode) FPressedNode = nullptr;
}

}  // namespace tarnel::treelist
