// The numeric editors' tests: an editor on a form inside a container that
// records the keys it is given, with the format settings kept apart.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../../editors/tests/opencontainer.h"
#include "platform/controls/forms.h"
#include "platform/rtl/formatsettings.h"
#include "platform/testing/uitesting.h"

// A host that records the keys it is given.
class TRecordingContainer : public TOpenContainer {
public:
  using TOpenContainer::TOpenContainer;
  void KeyDown(uint16_t& key, TShiftState shift) override {
    Keys.push_back(key);
    TOpenContainer::KeyDown(key, shift);
  }
  std::vector<uint16_t> Keys;
};

template <class TEdit>
class EditorFixture : public ::testing::Test {
protected:
  void SetUp() override {
    FSaved = FormatSettings();
    FormatSettings().DecimalSeparator = '.';
    FormatSettings().TimeSeparator = ':';
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 320, 200);
    Container = new TRecordingContainer(Form.get());
    Container->SetParent(Form.get());
    Container->SetBounds(0, 0, 300, 180);
    Edit = new TEdit(Container);
    Edit->SetParent(Container);
    Form->Show();
    PumpMessages();
  }
  void TearDown() override { FormatSettings() = FSaved; }
  void Open() {
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  Variant Value() {
    Variant v;
    Edit->GetEditValue(v);
    return v;
  }

  TFormPtr<TForm> Form;
  TRecordingContainer* Container = nullptr;
  TEdit* Edit = nullptr;

private:
  TFormatSettings FSaved;
};

