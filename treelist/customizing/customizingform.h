// The customizing form of a tree list: its hidden bands and hidden columns,
// each listed on a page of the page control "PageControl" (bands first,
// headers last), from where they are dragged back into the headers.
#pragma once

#include <vector>

#include "platform/controls/forms.h"
#include "treelist/namespace.h"

class TListBox;
class TNotebook;
class TSpeedButton;

namespace tarnel::treelist {

class TCustomdxTreeList;

// Owned by its tree list, which frees it with itself; a form closed by the
// user frees itself and the tree list forgets it. The lists show what the
// tree list answers at the last refresh.
class TdxTreeListCustomizingForm : public TForm {
public:
  explicit TdxTreeListCustomizingForm(TCustomdxTreeList* treeList);
  ~TdxTreeListCustomizingForm() override;

  TNotebook* PageControl() const { return FPageControl; }
  TListBox* BandList() const { return FBandList; }
  TListBox* HeaderList() const { return FHeaderList; }
  // The band index and the column index of each entry of the two lists.
  const std::vector<int>& ListedBands() const { return FBands; }
  const std::vector<int>& ListedColumns() const { return FColumns; }

  // Fills both lists again from the tree list's answers.
  void RefreshLists();
  // Flat lists unless the tree list has the standard look; a change makes
  // their windows again.
  void SetFlat(bool flat);
  // 0: the bands page, else the headers page.
  void ShowPage(int index);
  int ActivePageIndex() const;
  // Starts dragging entry `index` of the bands (`bands`) or headers list
  // back into the tree list, which takes the mouse from here on.
  void StartDrag(bool bands, int index);

private:
  void ListMouseDown(bool bands, int x, int y);
  void ListMouseMove(bool bands, int x, int y);

  TCustomdxTreeList* FTreeList;
  TNotebook* FPageControl = nullptr;
  TListBox* FBandList = nullptr;
  TListBox* FHeaderList = nullptr;
  TSpeedButton* FTabs[2] = {nullptr, nullptr};
  std::vector<int> FBands;
  std::vector<int> FColumns;
  // The entry pressed and where; a drag starts once the mouse moves away.
  int FPressedIndex = -1;
  bool FPressedBands = false;
  TPoint FPressPoint;
};

}  // namespace tarnel::treelist
