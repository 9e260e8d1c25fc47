// The controller of the table view "Table": on top of the table views'
// controller it marks the column a drag is moving or sizing, so that its
// header can show it while the drag runs; it also opens and closes the
// customization form.
#pragma once

#include "grid/controller/tablecontroller.h"

class TcxGridColumn;
class TcxGridTableCustomizationForm;
class TcxGridTableView;

class TcxGridTableController : public TcxCustomGridTableController {
  DECLARE_CLASS(TcxGridTableController, TcxCustomGridTableController)
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  ~TcxGridTableController() override;
  TcxGridTableView* TableView() const;

  TcxGridColumn* MovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TcxGridColumn* value);
  TcxGridColumn* SizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TcxGridColumn* value);

  // --- Customization form ------------------------------------------------------------
  // True makes the form from GetCustomizationFormClass and shows it; false
  // frees it. Either way the grid's listeners hear kind 4 and the view
  // fires OnCustomization.
  bool Customization() const { return FCustomization; }
  void SetCustomization(bool value);
  TcxGridTableCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  // Screen bounds the form opens with; empty: the default place.
  TRect CustomizationFormBounds() const { return FCustomizationFormBounds; }
  void SetCustomizationFormBounds(const TRect& value) { FCustomizationFormBounds = value; }
  // 180 by 300 pixels at the bottom-right corner of the site's client
  // area, in screen coordinates, unless CustomizationFormBounds is set.
  void GetCustomizationFormDefaultBounds(TRect& r);
  virtual TClass GetCustomizationFormClass();

private:
  bool FCustomization = false;
  TcxGridTableCustomizationForm* FCustomizationForm = nullptr;
  TRect FCustomizationFormBounds;
  TcxGridColumn* FMovingColumn = nullptr;
  TcxGridColumn* FSizingColumn = nullptr;
};
