// The standard and common controls' registrations.
#include "platform/controls/stdctrlsmodule.h"

#include <initializer_list>

#include "platform/controls/bevel.h"
#include "platform/controls/buttons.h"
#include "platform/controls/combobox.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/edit.h"
#include "platform/controls/image.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/controls/maskedit.h"
#include "platform/controls/notebook.h"
#include "platform/controls/pagecontrol.h"
#include "platform/controls/paintbox.h"
#include "platform/controls/panel.h"
#include "platform/controls/richedit.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/speedbutton.h"
#include "platform/controls/treeview.h"

namespace {
// Holds the one list of component classes that start-up registers and shut-down unregisters, so
// that both work on the same set. RegisterStandardControls hands the whole list to the class
// registry, and UnregisterStandardControls walks it class by class and then releases the rich edit
// library. A control added to the list takes part in both steps.
const std::initializer_list<TClass>& StandardControlClasses() {
  // Being static, the list and the array behind it live until the program ends, so the returned
  // reference stays valid.
  static const std::initializer_list<TClass> classes{
      &TLabel::StaticClass(),    &TPanel::StaticClass(),       &TBevel::StaticClass(),
      &TImage::StaticClass(),    &TPaintBox::StaticClass(),    &TNotebook::StaticClass(),
      &TPage::StaticClass(),     &TButton::StaticClass(),      &TCheckBox::StaticClass(),
      &TRadioButton::StaticClass(), &TEdit::StaticClass(),     &TMaskEdit::StaticClass(),
      &TMemo::StaticClass(),     &TListBox::StaticClass(),     &TScrollBar::StaticClass(),
      &TTreeView::StaticClass(), &TListView::StaticClass(),    &TRichEdit::StaticClass(),
      &TComboBox::StaticClass(), &TSpeedButton::StaticClass(),  &TOpenDialog::StaticClass(),
      &TSaveDialog::StaticClass(), &TOpenPictureDialog::StaticClass(), &TSavePictureDialog::StaticClass(),
      &TColorDialog::StaticClass(),
      &TPageControl::StaticClass(), &TTabSheet::StaticClass()};
  return classes;
}
} // namespace

void RegisterStandardControls() { RegisterClasses(StandardControlClasses()); }

void UnregisterStandardControls() {
  for (TClass c : StandardControlClasses()) UnRegisterClass(c);
  // Released last, when TRichEdit is no longer registered.
  FreeRichEditLibrary();
}
