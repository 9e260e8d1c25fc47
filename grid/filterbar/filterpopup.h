// The filter popup of the table view's column headers: a list of a
// column's values with the special entries ("(All)", "(Custom...)", blanks
// and non-blanks); picking one changes the data controller's filter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/filters/filtercriteria.h"
#include "lookandfeel/popups/custompopup.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxDataFilterValueList;
}

namespace tarnel::editors {
class TcxListBox;
}

namespace tarnel::grid {

// The kind of the value-list entries an OnGetFilterValues handler adds for
// filtering of its own: picking one only fires the column's OnUserFiltering.
constexpr TcxFilterValueItemKind fvkUserDefined = static_cast<TcxFilterValueItemKind>(4);

class TcxGridColumn;
class TcxGridColumnHeaderFilterButtonViewInfo;
class TcxGridTableView;

// One popup serves every column of a view; it is opened for a column
// header's filter button and takes the focus while open, so that the
// view counts as focused meanwhile.
class TcxGridFilterPopup : public TcxCustomPopupWindow {
  DECLARE_CLASS(TcxGridFilterPopup, TcxCustomPopupWindow)
public:
  using CreateArgType = TcxGridTableView;
  explicit TcxGridFilterPopup(TcxGridTableView* gridView);
  ~TcxGridFilterPopup() override;

  TcxGridTableView* GridView() const { return FGridView; }
  // The button the popup was last opened for; nullptr when none or when
  // that button has gone.
  TcxGridColumnHeaderFilterButtonViewInfo* FilterButtonViewInfo() const { return FFilterButtonViewInfo; }
  // A button that goes away while linked leaves the popup without one.
  void FilterButtonDestroyed(TcxGridColumnHeaderFilterButtonViewInfo* button);
  // A column leaving the view closes the popup open for it: its entries
  // would filter nothing, and its button goes with the next layout.
  void ColumnRemoved(TcxGridColumn* column);
  TcxListBox* ListBox() const { return FListBox; }
  // The display texts shown, one per value-list entry, in entry order.
  const std::vector<std::string>& Texts() const { return FTexts; }
  TcxDataFilterValueList* ValueList() const { return FValueList.get(); }

  virtual void FillValues();
  virtual void AdjustListBoxSize();
  // Closes the popup, then applies the entry at `index` to the filter of
  // the button's column; -1 (or no entry there) only closes.
  virtual void ApplyEntry(int index);
  // The filter button widened to its column header, in site coordinates.
  virtual TRect GetOwnerBounds();
  virtual void CreateListBox();
  // Opens for `button` with the list focused.
  virtual void PopupForButton(TcxGridColumnHeaderFilterButtonViewInfo* button);

  void InitPopup() override;
  void CloseUp(bool ask = false) override;

protected:
  void VisibleChanged() override;

private:
  TcxGridColumn* Column() const;
  void SelectEntry(int index);
  void DrawListItem(TcxCanvas* canvas, int index, const TRect& rect);
  void ListKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void ListMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void ListMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  // The entry under a point of the list box's container, or -1.
  int EntryAt(int x, int y);

  TcxGridTableView* FGridView;
  TcxGridColumnHeaderFilterButtonViewInfo* FFilterButtonViewInfo = nullptr;
  TcxListBox* FListBox = nullptr;
  std::vector<std::string> FTexts;
  std::unique_ptr<TcxDataFilterValueList> FValueList;
};

// The view's filter popup, made on its site at first request and freed with
// the site; nullptr when the view has no site yet, or, without `create`,
// when none was made.
TcxGridFilterPopup* cxGridFilterPopup(TcxGridTableView* view, bool create = true);
// The view's filter popup is open.
bool cxGridFilterPopupVisible(TcxGridTableView* view);

}  // namespace tarnel::grid
