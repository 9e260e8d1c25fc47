// A manager's background bitmaps.
#include "bars/painters/barbackgrounds.h"

#include "platform/rtl/typinfo.h"

#include "bars/manager/barmanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/scopeexit.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Keeps two owned bitmaps and publishes them as properties; the setters copy into these objects
// and never replace them. Changes to the bar bitmap reach the manager through StyleChanged, from
// its OnChange or from SetBar, and FAssigning keeps one assignment from reporting twice. The
// submenu bitmap reports nothing.
IMPLEMENT_PUBLISHED_CLASS(TdxBarBackgrounds) {
  using B = TdxBarBackgrounds;
  auto notEmpty = [](TBitmap* (B::*get)() const) {
    return std::function<bool(TObject*)>([get](TObject* o) { return !(static_cast<B*>(o)->*get)()->Empty(); });
  };
  p.Property("Bar", &B::Bar, &B::SetBar).Stored(notEmpty(&B::Bar));
  p.Property("SubMenu", &B::SubMenu, &B::SetSubMenu).Stored(notEmpty(&B::SubMenu));
}

TdxBarBackgrounds::TdxBarBackgrounds(TdxBarManager* manager)
    : FBarManager(manager), FBar(std::make_unique<TBitmap>()), FSubMenu(std::make_unique<TBitmap>()) {
  // Drawing into the bar bitmap or loading it refreshes the bars too.
  FBar->OnChange = [this](TObject*) {
    if (!FAssigning && FBarManager) FBarManager->StyleChanged();
  };
}

TdxBarBackgrounds::~TdxBarBackgrounds() = default;

TPersistent* TdxBarBackgrounds::GetOwner() { return FBarManager; }

void TdxBarBackgrounds::SetBar(TBitmap* value) {
  // Read before Assign overwrites the old picture: clearing a filled bitmap with null still
  // refreshes, while empty over empty does not.
  bool hadOne = !FBar->Empty();
  FAssigning = true;
  // Resets the flag even if Assign throws; left set, it would silence later edits to the bitmap.
  TScopeExit done([this] { FAssigning = false; });
  FBar->Assign(value);
  if ((value && !value->Empty()) || hadOne) FBarManager->StyleChanged();
}

void TdxBarBackgrounds::SetSubMenu(TBitmap* value) { FSubMenu->Assign(value); }

void TdxBarBackgrounds::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TdxBarBackgrounds*>(source)) {
    // Going through the setters keeps this object's bitmaps and their OnChange handler.
    SetBar(other->Bar());
    SetSubMenu(other->SubMenu());
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace tarnel::bars
