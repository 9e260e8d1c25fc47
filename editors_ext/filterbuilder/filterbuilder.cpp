// The filter builder dialog.
#include "editors_ext/filterbuilder/filterbuilder.h"

#include "editors/properties/classinstance.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/filterbuilder/filterbuilderstrings.h"
#include "editors_ext/filtercontrol/filtercontrol.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/modalforms.h"
#include "platform/controls/panel.h"
#include "platform/controls/screen.h"
#include "platform/rtl/format.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Shows a filter control in a modal dialog, lets the user load, save and apply filters, and tells
// whether OK closed it. The execute function creates the dialog and the control, joins them,
// prepares the dialog and shows it, then frees both on success and on failure. The control must be
// set before the dialog is prepared, because preparing is what places it on the form. Position and
// size pass from one showing to the next through a process-wide record, written on closing and
// read while preparing.
template <class T>
T* FindDialogChild(const TComponent* form, const char* name) {
  // A missing component and one of another type both give null.
  return dynamic_cast<T*>(form->FindComponent(name));
}

} // namespace

// Made on the first call and shared from then on; callers get a reference, so what they write is
// what the next dialog reads.
TcxFilterControlDialogBounds& cxFilterControlDialogBounds() {
  static TcxFilterControlDialogBounds bounds;
  return bounds;
}

IMPLEMENT_CLASS(TfmFilterControlDialog)

TfmFilterControlDialog::TfmFilterControlDialog(TComponent* owner) : TForm(owner) {
  // A dialog owned by the active form stays above it; with a stay-on-top
  // form around it would hide behind that one, so it takes no owner then.
  TForm* active = Screen ? Screen->ActiveForm() : nullptr;
  // Without an active window the owner stays null, and CreateParams then keeps the parent the base
  // class chose.
  if (!active || !active->HandleAllocated()) return;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) != active && Screen->Forms(i)->FormStyle() == fsStayOnTop) return;
  FOwnerWindow = active->Handle();
}

TfmFilterControlDialog::~TfmFilterControlDialog() = default;

void TfmFilterControlDialog::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // The base class fills the parameters first; setting the owner before that call could be
  // overwritten.
  if (FOwnerWindow) params.WndParent = FOwnerWindow;
}

// The handlers are attached here and not in the constructor because the buttons are looked up by
// name and must exist by then. A form without one of these names would give null at the lines
// below.
void TfmFilterControlDialog::AfterConstruction() {
  TForm::AfterConstruction();
  Constraints()->SetMinWidth(520);
  Constraints()->SetMinHeight(165);
  // Both file dialogs are owned by the form and are freed with it, so no destructor code is
  // needed.
  FOpenDialog = new TOpenDialog(this);
  FSaveDialog = new TSaveDialog(this);
  FSaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
  btOpen()->OnClick = [this](TObject* s) { acOpenExecute(s); };
  btSave()->OnClick = [this](TObject* s) { acSaveExecute(s); };
  btOk()->OnClick = [this](TObject* s) { acOkExecute(s); };
  btApply()->OnClick = [this](TObject* s) { acApplyExecute(s); };
  OnKeyPress = [this](TObject* s, wchar_t& key) { FormKeyPress(s, key); };
  OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };
}

TPanel* TfmFilterControlDialog::pnlBottom() const { return FindDialogChild<TPanel>(this, "pnlBottom"); }
TPanel* TfmFilterControlDialog::pnlBottomRight() const { return FindDialogChild<TPanel>(this, "pnlBottomRight"); }
TcxButton* TfmFilterControlDialog::btOpen() const { return FindDialogChild<TcxButton>(this, "btOpen"); }
TcxButton* TfmFilterControlDialog::btSave() const { return FindDialogChild<TcxButton>(this, "btSave"); }
TcxButton* TfmFilterControlDialog::btOk() const { return FindDialogChild<TcxButton>(this, "btOk"); }
TcxButton* TfmFilterControlDialog::btCancel() const { return FindDialogChild<TcxButton>(this, "btCancel"); }
TcxButton* TfmFilterControlDialog::btApply() const { return FindDialogChild<TcxButton>(this, "btApply"); }

void TfmFilterControlDialog::SetFileName(const std::string& text) {
  // The name also becomes the next suggestion for saving: after opening a file, Save As proposes
  // that same file.
  FSaveDialog->SetFileName(text);
  SetCaption(Format("%s - [%s]", {cxGetResourceString(cxSFilterControlDialogCaption), text}));
}

// Needs the file dialogs from AfterConstruction and the filter control already set; without a
// control the rest is still prepared.
void TfmFilterControlDialog::PrepareDialog(const std::string& initialDir) {
  SetFileName(cxGetResourceString(cxSFilterControlDialogNewFile));
  FOpenDialog->SetInitialDir(initialDir);
  FOpenDialog->SetTitle(cxGetResourceString(cxSFilterControlDialogOpenDialogCaption));
  FOpenDialog->SetDefaultExt(cxGetResourceString(cxSFilterControlDialogFileExt));
  FOpenDialog->SetFilter(cxGetResourceString(cxSFilterControlDialogFileFilter));
  FSaveDialog->SetInitialDir(initialDir);
  FSaveDialog->SetTitle(cxGetResourceString(cxSFilterControlDialogSaveDialogCaption));
  // Copied from the open dialog, whose extension and filter must therefore be set first.
  FSaveDialog->SetDefaultExt(FOpenDialog->DefaultExt());
  FSaveDialog->SetFilter(FOpenDialog->Filter());
  btSave()->SetCaption(cxGetResourceString(cxSFilterControlDialogActionSaveCaption));
  btOpen()->SetCaption(cxGetResourceString(cxSFilterControlDialogActionOpenCaption));
  btApply()->SetCaption(cxGetResourceString(cxSFilterControlDialogActionApplyCaption));
  btOk()->SetCaption(cxGetResourceString(cxSFilterControlDialogActionOkCaption));
  btCancel()->SetCaption(cxGetResourceString(cxSFilterControlDialogActionCancelCaption));
  if (FFilterControl) {
    FFilterControl->SetAlign(alClient);
    FFilterControl->SetParent(this);
  }
  const TcxFilterControlDialogBounds& b = cxFilterControlDialogBounds();
  // A -1 in either coordinate centres the form. Other negative values are used as they are, since
  // a monitor left of or above the main one has such coordinates.
  if (b.Left == -1 || b.Top == -1) {
    SetPosition(poScreenCenter);
  } else {
    // The designed position makes the form keep the coordinates set next instead of being centred.
    SetPosition(poDesigned);
    SetLeft(b.Left);
    SetTop(b.Top);
  }
  // Each size is restored by itself; the initial -1 fails the test and leaves the design size.
  if (b.Width > 0) SetWidth(b.Width);
  if (b.Height > 0) SetHeight(b.Height);
}

void TfmFilterControlDialog::acApplyExecute(TObject*) {
  if (FFilterControl) FFilterControl->ApplyFilter();
}

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // Only applies the filter. The modal result that ends the showing is not set here.
  if (FFilterControl) FFilterControl->ApplyFilter();
}

void TfmFilterControlDialog::acOpenExecute(TObject*) {
  // Clears the previous choice so that the dialog opens without a name; the save dialog keeps its
  // own.
  FOpenDialog->SetFileName("");
  if (!FOpenDialog->Execute() || !FFilterControl) return;
  // A file that fails to load leaves the caption and the file name alone.
  FFilterControl->LoadFromFile(FOpenDialog->FileName());
  SetFileName(FOpenDialog->FileName());
}

void TfmFilterControlDialog::acSaveExecute(TObject*) {
  if (!FSaveDialog->Execute() || !FFilterControl) return;
  // Saving comes before renaming, so an error while writing leaves the caption and the suggested
  // name as they were.
  FFilterControl->SaveToFile(FSaveDialog->FileName());
  SetFileName(FSaveDialog->FileName());
}

void TfmFilterControlDialog::FormKeyPress(TObject*, wchar_t& key) {
  // 27 is the Esc key. Filters applied earlier stay applied; cancelling undoes nothing.
  if (key == 27) SetModalResult(mrCancel);
}

// The place is recorded for any modal result, so a cancelled dialog is remembered too.
void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  TcxFilterControlDialogBounds& b = cxFilterControlDialogBounds();
  b.Left = Left();
  b.Top = Top();
  b.Width = Width();
  b.Height = Height();
}

bool ExecuteFilterControlDialogEx(TClass filterControlClass, TComponent* linkComponent, TcxLookAndFeel* lookAndFeel,
                                  TNotifyEvent onApplyFilter, TNotifyEvent onShow, TColor color,
                                  const std::string& initialDir) {
  // The application is the owner, but the dialog is freed below after each showing and does not
  // wait for the application to end.
  TfmFilterControlDialog* dialog = TCustomForm::Create<TfmFilterControlDialog>(Application);
  std::unique_ptr<TcxCustomFilterControl> control;
  // The control goes first, then the dialog, whatever happens; taking the
  // control out of the dialog may raise, which happens outside any
  // destructor (after a failure the first error is the one told).
  auto release = [&] {
    try {
      if (control) control->SetParent(nullptr);
    } catch (...) {
      control.reset();
      dialog->Free();
      throw;
    }
    control.reset();
    dialog->Free();
  };
  bool result = false;
  try {
    // Inside the try block because a class that is no filter control raises here, when the dialog
    // already exists and has to be freed.
    control = cxNewInstance<TcxCustomFilterControl>(filterControlClass, "ExecuteFilterControlDialogEx");
    dialog->SetFilterControl(control.get());
    if (lookAndFeel) {
      for (TcxButton* button :
           {dialog->btOpen(), dialog->btSave(), dialog->btOk(), dialog->btCancel(), dialog->btApply()})
        button->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
      control->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
    }
    // A control class without this interface is accepted and simply stays unlinked.
    if (auto* linkable = dynamic_cast<IcxFilterControlDialog*>(control.get()))
      linkable->SetDialogLinkComponent(linkComponent);
    if (color != clDefault) control->SetColor(color);
    control->OnApplyFilter = onApplyFilter;
    // Comes after the control was set, linked and coloured, as this call puts it on the form.
    dialog->PrepareDialog(initialDir);
    dialog->OnShow = onShow;
    result = ShowFormModal(dialog) == mrOk;
  } catch (...) {
    // An error from the clean-up is swallowed so that the rethrow below passes on the one that
    // started it.
    try {
      release();
    } catch (...) {
    }
    throw;
  }
  // Outside the try block: an error here reaches the caller, and the clean-up is not run a second
  // time.
  release();
  return result;
}

bool ExecuteFilterControlDialog(TComponent* linkComponent, TcxLookAndFeel* lookAndFeel, TNotifyEvent onApplyFilter,
                                TNotifyEvent onShow, TColor color, const std::string& initialDir) {
  // Passes the class, not an instance; the call creates and frees its own control.
  return ExecuteFilterControlDialogEx(&TcxFilterControl::StaticClass(), linkComponent, lookAndFeel, onApplyFilter,
                                      onShow, color, initialDir);
}

}  // namespace tarnel::editors_ext
