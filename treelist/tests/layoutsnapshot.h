// A text of everything a stored layout restores in a column tree list, so
// that tests and the fuzz program compare layouts whole.
#pragma once

#include <string>

#include "treelist/control/treelistcontrol.h"

using namespace tarnel::treelist;

// Builds one text from the grid settings, then the bands and columns in list order, then the
// sorted columns, so that two layouts are equal when their texts are. Reordering bands or columns
// changes the text even if no property does. It reads through the tree's accessors and keeps
// nothing between calls.
inline std::string LayoutSnapshot(TCustomdxTreeListControl* tree) {
  std::string s = "grid " + std::to_string(tree->ShowGrid()) + std::to_string(tree->ShowPreviewGrid()) +
                  " bandrows " + std::to_string(tree->BandRowCount()) + " rowheight " +
                  std::to_string(tree->DefaultRowHeight()) + " headerrows " +
                  std::to_string(tree->HeaderPanelRowCount()) + " auto " +
                  std::to_string(tree->OptionsEx().Contains(tlxAutoHeaderPanelRowCount)) + "\n";
  for (int i = 0; i < tree->Bands()->Count(); ++i) {
    const TdxTreeListBand* b = tree->Bands()->Items(i);
    s += "band " + b->Caption() + " visible " + std::to_string(b->Visible()) + " width " +
         std::to_string(b->Width()) + "\n";
  }
  for (int i = 0; i < tree->ColumnCount(); ++i) {
    TdxTreeListColumn* c = tree->Columns(i);
    s += "column " + c->Name() + " band " + std::to_string(c->BandIndex()) + " row " +
         std::to_string(c->RowIndex()) + " stored " + std::to_string(c->StoredRowIndex()) + " col " +
         std::to_string(c->ColIndex()) + " visible " + std::to_string(c->Visible()) + " width " +
         std::to_string(c->Width()) + " sorted " + std::to_string(c->Sorted()) + "\n";
  }
  // The column lines give each column's sort state but not its priority; here sorting by A then B
  // differs from B then A.
  s += "sort order";
  for (const TdxTreeListColumn* c : tree->SortedColumns()) s += " " + c->Name();
  return s + "\n";
}
