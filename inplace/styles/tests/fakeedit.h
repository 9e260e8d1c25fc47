// An editor for the style tests: answers its own controller and counts its
// relayouts.
#pragma once

#include "inplace/styles/stylecontroller.h"

using namespace tarnel::inplace;

class TFakeEdit : public TObject, public IdxStyledEdit {
public:
  TdxEditStyleController* StyleController() const override { return Own; }
  void LayoutChanged() override { ++Layouts; }
  TdxEditStyleController* Own = nullptr;
  int Layouts = 0;
};
