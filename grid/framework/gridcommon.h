// Small shared pieces of the grid views: the cell mouse states, the grid's
// cursor identifiers, the text margin of cells and the renaming of items
// that carry their view's name as a prefix.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lookandfeel/painters/painters.h"
#include "platform/controls/control.h"
#include "grid/namespace.h"

class TComponent;

namespace tarnel::grid {

enum TcxGridCellState : uint8_t { gcsNormal, gcsHot, gcsPressed };

// The grid's cursors, fixed by the start-up step (the look-and-feel step
// loads the pictures under these identifiers).
extern TCursor crcxGridHorzSize;
extern TCursor crcxGridVertSize;
extern TCursor crcxGridRemove;
extern TCursor crcxGridNoDrop;
extern TCursor crcxGridDrag;
extern TCursor crcxGridMultiDrag;
void cxGridInitializeCursors();

// A cell's text is inset 2 pixels on each side.
void AddCellTextMargins(int& value);
TcxButtonState GridCellStateToButtonState(TcxGridCellState state);

using TcxGetComponentProc = std::function<TComponent*(TObject* caller, int index)>;
// Renames the items owned by `owner` whose names start with `oldName` (and
// are longer) to start with `newName` instead. A clash or an invalid name
// leaves that item as it was; other failures pass on.
void RenameComponents(TObject* caller, TComponent* owner, const std::string& newName, const std::string& oldName,
                      int count, const TcxGetComponentProc& getItem);

}  // namespace tarnel::grid
