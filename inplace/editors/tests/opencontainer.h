// A container for the editors' tests that lets its editor change and type
// anything (or, switched, refuses changes), and a fixture that shows one
// editor in such a container on a form.
#pragma once

#include <gtest/gtest.h>

#include "inplace/container/container.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

class TOpenContainer : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return true; }
  bool CanEditAcceptChar(wchar_t) override { return true; }
};

// The same container with changes that a test can refuse.
class TSwitchedContainer : public TOpenContainer {
public:
  using TOpenContainer::TOpenContainer;
  bool CanEditModify() override { return Modify; }
  bool Modify = true;
};

// A shown form holding a container of class C with an editor of class E.
template <class E, class C = TOpenContainer>
class THostedEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 320, 240);
    Container = new C(Form.get());
    Container->SetParent(Form.get());
    Container->SetBounds(0, 0, 300, 220);
    Edit = new E(Container);
    Edit->SetParent(Container);
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  C* Container = nullptr;
  E* Edit = nullptr;
};
