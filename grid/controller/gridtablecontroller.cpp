#include "grid/controller/gridtablecontroller.h"

#include "editors/properties/classinstance.h"
#include "grid/control/gridcontrol.h"
#include "grid/customization/customizationform.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridTableController)

TcxGridTableController::~TcxGridTableController() {
  // The view turns customization off before it goes; a form still open
  // here is freed without events.
  if (TcxGridTableCustomizationForm* form = FCustomizationForm) {
    FCustomizationForm = nullptr;
    FCustomization = false;
    form->Free();
  }
}

TcxGridTableView* TcxGridTableController::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

void TcxGridTableController::SetMovingColumn(TcxGridColumn* value) {
  if (FMovingColumn == value) return;
  FMovingColumn = value;
  if (TcxGridSite* site = Site()) site->Invalidate();
}

void TcxGridTableController::SetSizingColumn(TcxGridColumn* value) {
  if (FSizingColumn == value) return;
  FSizingColumn = value;
  if (TcxGridSite* site = Site()) site->Invalidate();
}

// --- Customization form ----------------------------------------------------------------------------------------

TClass TcxGridTableController::GetCustomizationFormClass() {
  return &TcxGridTableCustomizationForm::StaticClass();
}

void TcxGridTableController::GetCustomizationFormDefaultBounds(TRect& r) {
  if (!IsRectEmpty(FCustomizationFormBounds)) {
    r = FCustomizationFormBounds;
    return;
  }
  TcxGridSite* site = Site();
  TRect client = site->ClientRect();
  TPoint corner = site->ClientToScreen(TPoint{client.Right, client.Bottom});
  r = TRect{corner.X - 180, corner.Y - 300, corner.X, corner.Y};
}

void TcxGridTableController::SetCustomization(bool value) {
  if (FCustomization == value) return;
  if (value) {
    std::unique_ptr<TcxGridTableCustomizationForm> form =
        cxNewInstance<TcxGridTableCustomizationForm>(GetCustomizationFormClass(), ClassName(), this);
    form->AfterConstruction();
    TRect r;
    GetCustomizationFormDefaultBounds(r);
    form->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FCustomizationForm = form.release();
    FCustomization = true;
    FCustomizationForm->Show();
  } else {
    TcxGridTableCustomizationForm* form = FCustomizationForm;
    FCustomizationForm = nullptr;
    FCustomization = false;
    if (form && !form->ComponentState().Contains(csDestroying)) form->Free();
  }
  if (TcxGridControl* grid = Control()) grid->SendNotifications(4);
  TableView()->DoCustomization();
}
