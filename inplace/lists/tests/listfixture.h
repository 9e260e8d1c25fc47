// What the list editors' tests share: an editor of class E on a form of
// its own (standalone) or hosted in a container, helpers that find its
// list on the screen and click into it, and string lists made in one line.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "inplace/editors/dropdownedit.h"
#include "inplace/editors/tests/opencontainer.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

// A container that takes Tab from its editor, as a grid that tabs between
// its cells does, and notes the keys the editor hands it.
class TTabbingContainer : public TOpenContainer {
public:
  using TOpenContainer::TOpenContainer;
  bool WantEditTabs() override { return true; }
  void KeyDown(uint16_t& key, TShiftState shift) override {
    Keys.push_back(key);
    TOpenContainer::KeyDown(key, shift);
  }
  std::vector<uint16_t> Keys;
};

inline std::unique_ptr<TStringList> MakeList(std::initializer_list<const char*> strings) {
  auto list = std::make_unique<TStringList>();
  for (const char* s : strings) list->Add(s);
  return list;
}

inline std::string ListText(TStrings* list) {
  std::string text;
  for (int i = 0; i < list->Count(); ++i) text += (i ? "," : "") + list->Strings(i);
  return text;
}

// The editor as a standalone control: IsInplace answers false.
template <class E>
class TStandalone : public E {
public:
  explicit TStandalone(TComponent* owner) : E(owner) { this->ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
  using E::KeyDown;
};

// A shown form with one standalone editor of class E, focused.
template <class E>
class TStandaloneEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 320, 240);
    Edit = new TStandalone<E>(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 22);
    Form->Show();
    PumpMessages();
    Edit->SetFocus();
    PumpMessages();
  }
  void TearDown() override {
    Edit->SetDroppedDown(false);
    PumpMessages();
  }
  // The centre of list item `index` in the list's client coordinates.
  static TPoint ItemCentre(TCustomListBox* list, int index) {
    const TRect r = list->ItemRect(index);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Presses and releases button `index` of the editor with the mouse, as
  // the system sends it: a hit test, a non-client press, a client release.
  void ClickButton(int index) {
    std::unique_ptr<TdxEditViewData> vd(Edit->CreateViewData(false));
    TdxEditDrawInfo di;
    Edit->CalcDrawInfo(vd.get(), false, di);
    auto* data = static_cast<TdxDropDownEditViewData*>(vd.get());
    std::array<TRect, dxMaxEditButtons> rects{};
    dxCalcEditButtonRects(di, data->Buttons, data->ButtonCount, rects);
    const TRect& b = rects[static_cast<size_t>(index)];
    RECT w;
    GetWindowRect(Edit->Handle(), &w);
    const TPoint screen{w.left + (b.Left + b.Right) / 2, w.top + (b.Top + b.Bottom) / 2};
    SetCursorPos(screen.X, screen.Y);
    const LPARAM at = MAKELPARAM(screen.X, screen.Y);
    const LRESULT hit = SendMessageW(Edit->Handle(), WM_NCHITTEST, 0, at);
    SendMessageW(Edit->Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
    const TPoint client = Edit->ScreenToClient(screen);
    SendMessageW(Edit->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.X, client.Y));
    PumpMessages();
  }
  static bool Shown(TWinControl* list) { return list->HandleAllocated() && IsWindowVisible(list->Handle()); }
  TFormPtr<TForm> Form;
  TStandalone<E>* Edit = nullptr;
};
