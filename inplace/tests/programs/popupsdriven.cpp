// A window for driving the editors' popups with real input: a date editor
// and its calendar, a calculator editor and its calculator, a memo blob
// editor and its blob popup, and a popup editor whose popup edit form
// holds a text box, OK and Cancel buttons and a popup editor of its own.
// Its state (texts, which popups show and where the places to click are on
// the screen) is written to the file named on the command line, for the
// driving script to wait on.
#include <cstdio>
#include <string>

#include "inplace/blob/blobedit.h"
#include "inplace/calculator/calcedit.h"
#include "inplace/calendar/calendar.h"
#include "inplace/editors/dateedit.h"
#include "inplace/editors/popupedit.h"
#include "inplace/tests/programs/drivenform.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/panel.h"
#include "platform/rtl/datetime.h"
#include "platform/win32.h"

using namespace tarnel::inplace;

namespace {

// "yyyy-mm-dd", or "null".
std::string DateText(TDateTime date) {
  if (date == dxNullDate) return "null";
  Word year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// "x,y" of the day cell showing `date` in the calendar, or "none".
std::string DayCell(TdxGridDatePopup* calendar, TDateTime date) {
  if (!calendar || !calendar->HandleAllocated()) return "none";
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 7; ++column) {
      const TRect r = calendar->DayCellRect(column, row);
      if (calendar->GetDateAtPos(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)) == date)
        return ClientCentre(calendar->Handle(), r);
    }
  return "none";
}

// "x,y" of a calculator button, or "none" while there is no calculator.
std::string CalcButton(TdxPopupCalculator* calculator, TdxCalcButtonKind kind) {
  if (!calculator || !calculator->HandleAllocated()) return "none";
  return ClientCentre(calculator->Handle(), calculator->Button(kind).Bounds);
}

// "x,y" of a button of the blob popup's panel, or "none".
std::string BlobButton(TCustomdxBlobPopup* popup, int button) {
  if (!popup || !popup->HandleAllocated()) return "none";
  const TRect r = popup->PanelButtonRect(button);
  if (r.Width() <= 0) return "none";
  RECT window;
  GetWindowRect(popup->Handle(), &window);
  return ScreenPoint(window.left + (r.Left + r.Right) / 2, window.top + (r.Top + r.Bottom) / 2);
}

std::string ControlCentre(TWinControl* control) {
  if (!control->HandleAllocated()) return "none";
  return ClientCentre(control->Handle(), control->ClientRect());
}

// The control a popup editor shows: a text box whose text OK takes, OK and
// Cancel buttons, and an inner popup editor opening a panel of its own.
class TPopupPanel : public TPanel {
public:
  explicit TPopupPanel(TForm* form) : TPanel(form) {
    SetParent(form);
    SetVisible(false);
    SetBounds(0, 0, 240, 110);
    Text = new TEdit(this);
    Text->SetParent(this);
    Text->SetBounds(8, 8, 220, 22);
    Ok = new TButton(this);
    Ok->SetParent(this);
    Ok->SetBounds(8, 76, 80, 26);
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = new TButton(this);
    Cancel->SetParent(this);
    Cancel->SetBounds(96, 76, 80, 26);
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Inner = new TdxInplacePopupEdit(this);
    Inner->SetParent(this);
    Inner->SetBounds(8, 40, 150, 22);
    InnerPanel = new TPanel(form);
    InnerPanel->SetParent(form);
    InnerPanel->SetVisible(false);
    InnerPanel->SetBounds(0, 0, 120, 60);
    InnerPanel->SetCaption("Inner");
    Inner->SetPopupControl(InnerPanel);
    Inner->SetPopupAutoSize(true);
  }
  TEdit* Text = nullptr;
  TButton* Ok = nullptr;
  TButton* Cancel = nullptr;
  TdxInplacePopupEdit* Inner = nullptr;
  TPanel* InnerPanel = nullptr;
};

class TPopupsForm : public TDrivenForm {
public:
  explicit TPopupsForm(const std::string& stateFile) : TDrivenForm(stateFile, "Editor popups driven", 520, 400) {
    Date = HostEditor<TdxInplaceDateEdit>(this, 10);
    Date->SetDate(EncodeDate(2024, 4, 10));
    Calc = HostEditor<TdxInplaceCalcEdit>(this, 40);
    Calc->SetText("0");
    Blob = HostEditor<TdxInplaceBlobEdit>(this, 70);
    Blob->SetEditValue(Variant(std::string("old")));
    Popup = HostEditor<TdxInplacePopupEdit>(this, 100);
    Popup->SetText("start");
    Panel = new TPopupPanel(this);
    Popup->SetPopupControl(Panel);
    Popup->SetPopupFormBorderStyle(pbsSysPanel);
    Popup->OnPopup = [this](TObject*, const std::string& text) { Panel->Text->SetText(text); };
    Popup->OnCloseUp = [this](TObject*, std::string& text, bool& accept) {
      ++FPopupCloses;
      if (accept) text = Panel->Text->Text();
    };
  }

  TWinControl* FirstFocus() override { return Date; }

  std::string State() override {
    std::string state;
    state += "date.focused=" + Flag(Date->Focused()) + "\n";
    state += "date.value=" + DateText(Date->GetDate()) + "\n";
    state += "date.button=" + ButtonCentre(Date, 0) + "\n";
    state += "date.cell=" + CellPoint(Date) + "\n";
    state += "date.calendar=" + WindowPlace(Date->Calendar()) + "\n";
    state += "date.day20=" + DayCell(Date->Calendar(), EncodeDate(2024, 4, 20)) + "\n";
    state += "calc.focused=" + Flag(Calc->Focused()) + "\n";
    state += "calc.text=" + Calc->GetText() + "\n";
    state += "calc.button=" + ButtonCentre(Calc, 0) + "\n";
    state += "calc.cell=" + CellPoint(Calc) + "\n";
    state += "calc.calculator=" + WindowPlace(Calc->Calculator()) + "\n";
    const std::pair<const char*, TdxCalcButtonKind> keys[] = {
        {"7", cbNum7}, {"8", cbNum8}, {"add", cbAdd}, {"equal", cbEqual}};
    for (const auto& [name, kind] : keys) state += std::string("calc.key") + name + "=" + CalcButton(Calc->Calculator(), kind) + "\n";
    state += "blob.focused=" + Flag(Blob->Focused()) + "\n";
    state += "blob.value=" + Blob->BlobData() + "\n";
    state += "blob.button=" + ButtonCentre(Blob, 0) + "\n";
    state += "blob.cell=" + CellPoint(Blob) + "\n";
    state += "blob.popup=" + WindowPlace(Blob->Popup()) + "\n";
    state += "blob.ok=" + BlobButton(Blob->Popup(), 0) + "\n";
    state += "blob.cancel=" + BlobButton(Blob->Popup(), 1) + "\n";
    state += "popup.focused=" + Flag(Popup->Focused()) + "\n";
    state += "popup.text=" + Popup->GetText() + "\n";
    state += "popup.button=" + ButtonCentre(Popup, 0) + "\n";
    state += "popup.cell=" + CellPoint(Popup) + "\n";
    state += "popup.shown=" + Flag(Popup->Shown()) + "\n";
    state += "popup.form=" + WindowPlace(Popup->PopupForm()) + "\n";
    state += "popup.closes=" + std::to_string(FPopupCloses) + "\n";
    state += "popup.edit=" + ControlCentre(Panel->Text) + "\n";
    state += "popup.ok=" + ControlCentre(Panel->Ok) + "\n";
    state += "popup.innerbutton=" + (Panel->Inner->HandleAllocated() ? ButtonCentre(Panel->Inner, 0) : "none") + "\n";
    state += "popup.inner=" + WindowPlace(Panel->Inner->PopupForm()) + "\n";
    std::string close = "none";
    if (TdxPopupEditForm* form = Popup->PopupForm(); form && form->CloseButtonRect().Width() > 0) {
      const TRect r = form->CloseButtonRect();
      close = ScreenPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    state += "popup.close=" + close + "\n";
    // A place on this form that no popup covers.
    state += "outside=" + ScreenPoint(Left() + Width() - 30, Top() + 20) + "\n";
    return state;
  }

  TdxInplaceDateEdit* Date = nullptr;
  TdxInplaceCalcEdit* Calc = nullptr;
  TdxInplaceBlobEdit* Blob = nullptr;
  TdxInplacePopupEdit* Popup = nullptr;
  TPopupPanel* Panel = nullptr;

private:
  int FPopupCloses = 0;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "popupsdriven",
                       [](const std::string& stateFile) { return std::make_unique<TPopupsForm>(stateFile); });
}
