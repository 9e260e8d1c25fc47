// A shown, active form for driving the bars' menu mode by keyboard: a main
// menu with nested sub-menus and a plain button, two tool bars with edit
// and combo items, a floating bar, and an edit of the form's own that has
// the focus. Every button logs its click, and the form its window menu
// being opened from the keyboard.
#pragma once

#include <string>
#include <vector>

#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/items/barsubitem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace tarnel::bars::testing {

struct TMenuModeForm {
  // Before the form: items going with it may still log.
  std::vector<std::string> Log;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TEdit* FormEdit = nullptr;
  TdxBarManager* Manager = nullptr;
  // Main menu: File (New, Recent (One, Two), Exit), Help, View (Zoom, Zoom
  // In): "Z" is shared in View.
  TdxBar* MainMenu = nullptr;
  TdxBarSubItem *File = nullptr, *Recent = nullptr, *View = nullptr;
  TdxBarButton *New = nullptr, *One = nullptr, *Two = nullptr, *Exit = nullptr, *Help = nullptr, *Zoom = nullptr,
               *ZoomIn = nullptr;
  // Format: Cut, Bold, Find (edit), Size (combo).
  TdxBar* Format = nullptr;
  TdxBarButton *Cut = nullptr, *Bold = nullptr;
  TdxBarEdit* Find = nullptr;
  TdxBarCombo* Size = nullptr;
  // Tools: Italic, Insert ("I" shared), Go (edit), Font (combo).
  TdxBar* Tools = nullptr;
  TdxBarButton *Italic = nullptr, *Insert = nullptr;
  TdxBarEdit* Go = nullptr;
  TdxBarCombo* Font = nullptr;
  // Floating: Undo, Redo.
  TdxBar* Floating = nullptr;
  TdxBarButton *Undo = nullptr, *Redo = nullptr;

  explicit TMenuModeForm(TdxBarManagerStyle style = bmsEnhanced) {
    // The window menu a lone Alt (or F10) opens when the bars let it
    // through is noted instead of run in a loop of its own.
    TWndMethod formProc = Form->WindowProc;
    Form->WindowProc = [this, formProc](TMessage& m) {
      if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_KEYMENU) {
        Log.push_back("window menu");
        m.Result = 0;
        return;
      }
      if (formProc) formProc(m);
      else Form->WndProc(m);
    };
    Form->SetBounds(40, 40, 640, 320);
    FormEdit = new TEdit(Form.get());
    FormEdit->SetParent(Form.get());
    FormEdit->SetBounds(10, 220, 200, 24);
    FormEdit->SetText("form text");
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    New = Button("New", "&New");
    One = Button("One", "&One");
    Two = Button("Two", "&Two");
    Exit = Button("Exit", "E&xit");
    Help = Button("Help", "&Help");
    Zoom = Button("Zoom", "&Zoom");
    ZoomIn = Button("ZoomIn", "&Zoom In");
    Recent = SubItem("Recent", "&Recent", {One, Two});
    File = SubItem("File", "&File", {New, Recent, Exit});
    View = SubItem("View", "&View", {Zoom, ZoomIn});
    MainMenu = AddBar("Main", {File, Help, View}, 0);
    MainMenu->SetIsMainMenu(true);
    Cut = Button("Cut", "Cu&t");
    Bold = Button("Bold", "&Bold");
    Find = new TdxBarEdit(Form.get());
    Find->SetName("Find");
    Find->SetCaption("Fi&nd:");
    Find->SetShowCaption(true);
    Size = new TdxBarCombo(Form.get());
    Size->SetName("Size");
    Size->SetCaption("&Size");
    Size->SetShowCaption(true);
    Size->Items()->SetText("8\n10\n12\n");
    Format = AddBar("Format", {Cut, Bold, Find, Size}, 1);
    Italic = Button("Italic", "&Italic");
    Insert = Button("Insert", "&Insert");
    Go = new TdxBarEdit(Form.get());
    Go->SetName("Go");
    Go->SetCaption("&Go");
    Go->SetShowCaption(true);
    Font = new TdxBarCombo(Form.get());
    Font->SetName("Font");
    Font->SetCaption("F&ont");
    Font->SetShowCaption(true);
    Font->Items()->SetText("Arial\nCourier\n");
    Tools = AddBar("Tools", {Italic, Insert, Go, Font}, 2);
    Undo = Button("Undo", "&Undo");
    Redo = Button("Redo", "&Redo");
    Floating = Manager->Bars()->Add();
    Floating->SetCaption("Edit");
    Floating->SetFloatLeft(300);
    Floating->SetFloatTop(200);
    Floating->SetDockingStyle(dsNone);
    Floating->ItemLinks()->Add(Undo);
    Floating->ItemLinks()->Add(Redo);
    Floating->SetVisible(true);
    Form->Show();
    SetForegroundWindow(Form->Handle());
    SetActiveWindow(Form->Handle());
    FormEdit->SetFocus();
    FormEdit->SelectAll();
    PumpMessages();
    Paint();
  }
  ~TMenuModeForm() {
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
  }

  // Whether the form could become the active window (another program on
  // the desktop may hold the activation).
  bool Active() const { return GetActiveWindow() == Form->Handle() && GetFocus() == FormEdit->Handle(); }

  // Painting places the edit boxes over which the edit windows open.
  void Paint() {
    for (TdxBar* bar : {Format, Tools})
      if (TdxBarControl* control = bar->Control()) {
        control->Repaint();
        RenderControl(control);
      }
  }

  // The edit control of `item` on its tool bar.
  static TdxBarEditControl* EditControl(TdxBarEdit* item) {
    for (TdxBarItemLink* link : item->Links())
      if (auto* c = dynamic_cast<TdxBarEditControl*>(link->Control())) return c;
    return nullptr;
  }
  // The text of an open edit window.
  static std::string EditText(TdxBarEditControl* control) {
    HWND window = control ? control->EditWindow() : nullptr;
    if (!window) return {};
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return WideToUtf8(std::wstring(buffer));
  }

  TdxBarButton* Button(const std::string& name, const std::string& caption) {
    auto* b = new TdxBarButton(Form.get());
    b->SetName(name);
    b->SetCaption(caption);
    b->OnClick = [this, name](TObject*) { Log.push_back("click " + name); };
    return b;
  }
  TdxBarSubItem* SubItem(const std::string& name, const std::string& caption, std::vector<TdxBarItem*> items) {
    auto* s = new TdxBarSubItem(Form.get());
    s->SetName(name);
    s->SetCaption(caption);
    for (TdxBarItem* item : items) s->ItemLinks()->Add(item);
    return s;
  }
  TdxBar* AddBar(const std::string& caption, std::vector<TdxBarItem*> items, int row) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    for (TdxBarItem* item : items) bar->ItemLinks()->Add(item);
    bar->SetDockingStyle(dsTop);
    bar->SetRow(row);
    bar->SetVisible(true);
    return bar;
  }
};

}  // namespace tarnel::bars::testing
