// A container for the editors' tests that lets its editor change and type
// anything.
#pragma once

#include "inplace/container/container.h"

class TOpenContainer : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return true; }
  bool CanEditAcceptChar(wchar_t) override { return true; }
};
