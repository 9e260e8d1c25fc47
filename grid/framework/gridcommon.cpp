// Grid cursors, cell text margins and item renaming.
#include "grid/framework/gridcommon.h"

#include "lookandfeel/control/cxdragdrop.h"
#include "platform/classes/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Holds the grid's cursors, which stay crDefault until cxGridInitializeCursors copies the shared
// ones in, and small helpers for cell text, cell states and component names.
TCursor crcxGridHorzSize = crDefault;
TCursor crcxGridVertSize = crDefault;
TCursor crcxGridRemove = crDefault;
TCursor crcxGridNoDrop = crDefault;
TCursor crcxGridDrag = crDefault;
TCursor crcxGridMultiDrag = crDefault;

void cxGridInitializeCursors() {
  crcxGridHorzSize = crcxHorzSize;
  crcxGridVertSize = crcxVertSize;
  crcxGridRemove = crcxRemove;
  crcxGridNoDrop = crcxNoDrop;
  crcxGridDrag = crcxDrag;
  crcxGridMultiDrag = crcxMultiDrag;
}

void AddCellTextMargins(int& value) { value += 4; }

TcxButtonState GridCellStateToButtonState(TcxGridCellState state) {
  switch (state) {
  case gcsHot: return cxbsHot;
  case gcsPressed: return cxbsPressed;
  default: return cxbsNormal;
  }
}

// Replaces the leading oldName and keeps the rest: with View1 renamed to Main, View1Column2
// becomes MainColumn2. Items that are null, have another owner, or whose name is no longer than
// oldName are skipped.
void RenameComponents(TObject* caller, TComponent* owner, const std::string& newName, const std::string& oldName,
                      int count, const TcxGetComponentProc& getItem) {
  for (int i = 0; i < count; ++i) {
    TComponent* item = getItem(caller, i);
    if (!item || item->Owner() != owner) continue;
    const std::string& name = item->Name();
    if (name.size() <= oldName.size()) continue;
    if (!SameText(name.substr(0, oldName.size()), oldName)) continue;
    try {
      // The new name is built as a separate string before SetName runs, so it does not depend on
      // the reference to the old name while that changes.
      item->SetName(newName + name.substr(oldName.size()));
    } catch (const EComponentError&) {
      // A clash with an existing name keeps the old one.
    }
  }
}

}  // namespace tarnel::grid
