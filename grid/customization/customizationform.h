// The table view's customization form: a tool window over the grid that
// lists the columns the user has hidden, drawn like column headers. An
// entry dragged into the header or the group-by box shows or groups its
// column; a header dragged onto the form hides it. The drags themselves
// are the column header moving object's.
#pragma once

#include <memory>

#include "platform/controls/forms.h"
#include "platform/controls/listbox.h"
#include "platform/rtl/resstrings.h"
#include "lookandfeel/painters/painters.h"
#include "grid/namespace.h"

class TPageControl;
class TTabSheet;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

RESOURCESTRING(scxGridCustomizationFormCaption, "Customization")
RESOURCESTRING(scxGridCustomizationFormColumnsPageCaption, "Columns")

class TcxCustomGridHitTest;
class TcxGridColumn;
class TcxGridTableController;
class TcxGridTableCustomizationForm;
class TcxGridTableView;

// An owner-drawn list of table items, each entry the item's caption with
// the item as its object, in caption order. A press on an entry followed
// by a move past the drag threshold starts the grid's own drag of that
// item.
class TcxCustomGridTableItemsListBox : public TListBox {
  DECLARE_CLASS(TcxCustomGridTableItemsListBox, TListBox)
public:
  using CreateArgType = TcxGridTableCustomizationForm;
  explicit TcxCustomGridTableItemsListBox(TcxGridTableCustomizationForm* form);
  ~TcxCustomGridTableItemsListBox() override;

  TcxGridTableCustomizationForm* Form() const { return FForm; }
  TcxGridTableView* GridView() const;
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  // The entry a press may still drag; -1 when none is pending.
  int DragItemIndex() const { return FDragItemIndex; }
  TPoint MouseDownPoint() const { return FMouseDownPoint; }

  // The hit test a drag of entry `index` starts from.
  virtual TcxCustomGridHitTest* CreateDragHitTest(int index) = 0;
  // Sets the entry height from the font and the header borders; the
  // descendants fill the entries.
  virtual void RefreshItems();
  // Paints entry `index` over `r` like a column header; the drag image is
  // painted by it too.
  void PaintItem(TcxCanvas* canvas, const TRect& r, bool selected, int index);

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void StartDrag();
  void WMCancelMode(TMessage& m);
  void WMNCCalcSize(TMessage& m);
  void WMNCPaint(TMessage& m);

  TcxGridTableCustomizationForm* FForm;
  std::unique_ptr<TcxCanvas> FcxCanvas;
  int FDragItemIndex = -1;
  TPoint FMouseDownPoint;
};

// The columns that are neither visible nor Hidden.
class TcxGridTableColumnsListBox : public TcxCustomGridTableItemsListBox {
  DECLARE_CLASS(TcxGridTableColumnsListBox, TcxCustomGridTableItemsListBox)
public:
  using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  TcxGridColumn* Columns(int index);

  TcxCustomGridHitTest* CreateDragHitTest(int index) override;
  void RefreshItems() override;
};

// Made by the table controller when its customization turns on, freed when
// it turns off; closing the window frees the form and turns it off.
class TcxGridTableCustomizationForm : public TForm {
  DECLARE_CLASS(TcxGridTableCustomizationForm, TForm)
public:
  using CreateArgType = TcxGridTableController;
  // Construct through the controller's form class, then AfterConstruction.
  explicit TcxGridTableCustomizationForm(TcxGridTableController* controller);
  ~TcxGridTableCustomizationForm() override;

  TcxGridTableController* Controller() const { return FController; }
  TcxGridTableView* GridView() const;
  TPageControl* PageControl() const { return FPageControl; }
  TTabSheet* ColumnsPage() const { return FColumnsPage; }
  TcxGridTableColumnsListBox* ColumnsListBox() const { return FColumnsListBox; }
  int Indent() const { return FIndent; }
  int PageIndent() const { return FPageIndent; }

  // Builds the controls once the form is initialised.
  void AfterConstruction() override;
  // Shows `page` unless its tab is hidden.
  void ActivatePage(TTabSheet* page);

  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual void GetColumnsPageClientRect(TRect& r);
  virtual TClass GetColumnsListBoxClass();
  virtual void GetContentBounds(TRect& r);
  virtual void GetPageControlBounds(TRect& r);
  virtual void CreatePages();
  // Lists the hidden columns anew.
  virtual void RefreshData();

protected:
  void CreateParams(TCreateParams& params) override;
  void DoClose(TCloseAction& action) override;

private:
  TcxGridTableController* FController;
  TPageControl* FPageControl = nullptr;
  TTabSheet* FColumnsPage = nullptr;
  TcxGridTableColumnsListBox* FColumnsListBox = nullptr;
  int FIndent = 0;
  int FPageIndent = 0;
};

}  // namespace tarnel::grid
