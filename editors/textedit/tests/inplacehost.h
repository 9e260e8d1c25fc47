// A small grid of text cells for the tests: it edits a cell in place with
// the editor the in-place edit list hands out for its column's settings,
// activated by a typed key, F2 or a click, and ends editing on Enter
// (storing the value) or on Escape (keeping the cell as it was).
#pragma once

#include <string>
#include <vector>

#include "editors/core/customedit.h"
#include "editors/core/inplaceeditlist.h"
#include "platform/controls/wincontrol.h"

using namespace tarnel::editors;

class TInplaceHost : public TCustomControl {
public:
  static constexpr int kColumns = 2;
  static constexpr int kRows = 3;
  static constexpr int kCellWidth = 90;
  static constexpr int kCellHeight = 20;

  TInplaceHost(TComponent* owner, TcxCustomEditProperties* columnProperties);
  ~TInplaceHost() override;

  TRect CellRect(int cell) const;
  int CellAt(const TPoint& p) const;
  // Puts the cell's editor over it with the cell's value.
  TcxCustomEdit* StartEditing(int cell);
  // Enter: the editor's value is validated and stored; Escape: dropped.
  void EndEditing(bool accept);
  bool Editing() const { return FEditor && FEditing >= 0; }
  TcxCustomEdit* Editor() const { return FEditor; }
  TcxInplaceEditList& EditList() { return FEditList; }

  std::vector<std::string> Cells;
  int FocusedCell = 0;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

private:
  TcxCustomEditProperties* FColumnProperties;
  TcxInplaceEditList FEditList;
  TcxCustomEdit* FEditor = nullptr;
  TcxCustomEditData* FEditData = nullptr;
  int FEditing = -1;
};
