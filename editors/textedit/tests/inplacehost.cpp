// The tests' grid of text cells.
#include "editors/textedit/tests/inplacehost.h"

#include "editors/core/editdatabinding.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

using namespace tarnel::editors;

TInplaceHost::TInplaceHost(TComponent* owner, TcxCustomEditProperties* columnProperties)
    : TCustomControl(owner), FColumnProperties(columnProperties) {
  // Cells are stored row by row, two columns by three rows, so the vector has six entries and any
  // cell number from 0 to 5 can index it.
  Cells.assign(kColumns * kRows, std::string());
  SetTabStop(true);
  SetBounds(0, 0, kColumns * kCellWidth, kRows * kCellHeight);
}

TInplaceHost::~TInplaceHost() {
  // The list lets go of its editors before the activation data they were handed is deleted; that
  // data belongs to the host.
  FEditList.Clear();
  delete FEditData;
}

// Cell 3, for example, is column 1 of row 1, which gives the rectangle (90, 20, 180, 40).
TRect TInplaceHost::CellRect(int cell) const {
  int column = cell % kColumns, row = cell / kColumns;
  return {column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight};
}

// PtInRect leaves out the right and bottom edges, so a point at x = 90 belongs to the second
// column alone. A point outside the grid gives -1.
int TInplaceHost::CellAt(const TPoint& p) const {
  for (int i = 0; i < kColumns * kRows; ++i)
    if (PtInRect(CellRect(i), p)) return i;
  return -1;
}

// Only prepares the editor; the caller activates it by key, by mouse or plainly. The list may hand
// back an editor used before, so parent, bounds, handlers and value are set anew each time.
TcxCustomEdit* TInplaceHost::StartEditing(int cell) {
  FocusedCell = cell;
  FEditor = FEditList.GetEdit(FColumnProperties);
  FEditor->SetParent(this);
  FEditor->SetBoundsRect(CellRect(cell));
  FEditor->OnAfterKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      // The choice is read before the key is zeroed, because zeroing it loses the difference
      // between Enter and Escape.
      bool accept = key == VK_RETURN;
      key = 0;
      EndEditing(accept);
    }
  };
  // Escape with nothing left to undo leaves the cell, before the editor
  // sees it (it would only restore its value again).
  FEditor->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_ESCAPE && Editing() && !FEditor->ModifiedAfterEnter()) {
      key = 0;
      EndEditing(false);
    }
  };
  FEditor->SetEditValue(Variant(Cells[static_cast<size_t>(cell)]));
  FEditing = cell;
  return FEditor;
}

void TInplaceHost::EndEditing(bool accept) {
  if (!Editing()) return;
  if (accept) {
    // A value the editor refuses keeps the cell in editing: nothing is stored and the editor stays
    // visible.
    if (!FEditor->Deactivate()) return;
    Variant value = FEditor->EditValue();
    Cells[static_cast<size_t>(FEditing)] = VarIsNull(value) ? std::string() : value.AsString();
  }
  // Editing is marked as over before the focus moves, so a nested EndEditing set off by the focus
  // change returns at once.
  FEditing = -1;
  SetFocus();
  FEditor->SetVisible(false);
  Invalidate();
}

void TInplaceHost::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == VK_F2 && !Editing()) {
    StartEditing(FocusedCell)->Activate(FEditData);
    key = 0;
  }
}

void TInplaceHost::KeyPress(wchar_t& key) {
  TCustomControl::KeyPress(key);
  // Characters below 32, such as those of Enter and Escape, start no editing. The character is
  // copied first because zeroing the key would lose it.
  if (key >= 32 && !Editing()) {
    wchar_t typed = key;
    key = 0;
    StartEditing(FocusedCell)->ActivateByKey(typed, FEditData);
  }
}

void TInplaceHost::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  int cell = CellAt({x, y});
  if (button != mbLeft || cell < 0) return;
  if (Editing()) EndEditing(true);
  StartEditing(cell)->ActivateByMouse(shift, x, y, FEditData);
}

void TInplaceHost::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect({0, 0, Width(), Height()});
  for (int i = 0; i < kColumns * kRows; ++i) {
    TRect r = CellRect(i);
    canvas->TextOut(r.Left + 2, r.Top + 2, Cells[static_cast<size_t>(i)]);
  }
}
