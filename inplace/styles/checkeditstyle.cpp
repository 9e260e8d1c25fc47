// The check editors' style and style controller.
#include "inplace/styles/checkeditstyle.h"

#include <memory>

#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// Keeps the single controller that check editors' styles follow, owned by this pointer. Creating
// it twice keeps the first one; after it is freed the accessors return nullptr and unassigned
// style values fall back to constants. No border and 3-D buttons are set in the published
// defaults, the constructor and RestoreDefaults, and the three must agree.
std::unique_ptr<TdxCheckEditStyleController> gCheckController;
} // namespace

// A value equal to its published default is left out of a saved form, so the constructor has to
// supply the same value on loading.
IMPLEMENT_PUBLISHED_CLASS(TdxCheckEditStyleController) {
  p.Redeclare("BorderStyle").Default(xbsNone);
  p.Redeclare("ButtonStyle").Default(bts3D);
}

TdxCheckEditStyleController::TdxCheckEditStyleController(TComponent* owner) : TdxEditStyleController(owner) {
  BeginUpdate();
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
  EndUpdate();
}

void TdxCheckEditStyleController::RestoreDefaults() {
  // The inherited call has its own update pair; this outer one holds back its notification, so
  // linked editors are not told while the base defaults are in place.
  BeginUpdate();
  TdxEditStyleController::RestoreDefaults();
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
  EndUpdate();
}

IMPLEMENT_CLASS(TdxCheckEditStyle)

TdxEditStyleController* TdxCheckEditStyle::GetStyleController() const { return gCheckController.get(); }

TdxCheckEditStyleController* dxCheckEditStyleController() { return gCheckController.get(); }

void dxCreateCheckEditStyleController() {
  if (!gCheckController) gCheckController = std::make_unique<TdxCheckEditStyleController>(nullptr);
}

void dxFreeCheckEditStyleController() { gCheckController.reset(); }

}  // namespace tarnel::inplace
