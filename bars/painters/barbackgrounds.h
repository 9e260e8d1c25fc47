// The background bitmaps a bar manager's tool bars and menus tile under
// their items.
#pragma once

#include <memory>

#include "platform/classes/component.h"
#include "bars/namespace.h"

class TBitmap;

namespace tarnel::bars {

class TdxBarManager;

class TdxBarBackgrounds : public TPersistent {
  DECLARE_CLASS(TdxBarBackgrounds, TPersistent)
public:
  explicit TdxBarBackgrounds(TdxBarManager* manager);
  ~TdxBarBackgrounds() override;
  // Copies the bitmap; the manager's bars repaint when a bitmap is given
  // or the old one was not empty, and whenever the bitmap itself changes.
  TBitmap* Bar() const { return FBar.get(); }
  void SetBar(TBitmap* value);
  // Copies the bitmap; menus read it when they open.
  TBitmap* SubMenu() const { return FSubMenu.get(); }
  void SetSubMenu(TBitmap* value);
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

private:
  TdxBarManager* FBarManager;
  std::unique_ptr<TBitmap> FBar, FSubMenu;
  // SetBar decides itself whether the bars refresh.
  bool FAssigning = false;
};

}  // namespace tarnel::bars
