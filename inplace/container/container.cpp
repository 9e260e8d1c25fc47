// The editor container's questions and answers.
#include "inplace/container/container.h"

#include "inplace/core/inplaceedit.h"
#include "inplace/styles/editstyle.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_ENUM_INFO(TdxPopupBorder, "pbDefault", "pbSingle", "pbFrame3D", "pbFlat")

namespace {
HBRUSH gShadowBrush = nullptr;
} // namespace

HBRUSH dxShadowBrush() { return gShadowBrush; }

void dxCreateShadowBrush() {
  if (!gShadowBrush) gShadowBrush = CreateSolidBrush(ColorToRGB(clBtnShadow));
}

void dxDeleteShadowBrush() {
  if (gShadowBrush) DeleteObject(gShadowBrush);
  gShadowBrush = nullptr;
}

IMPLEMENT_CLASS(TCustomdxContainer)

TCustomdxContainer::TCustomdxContainer(TComponent* owner) : TCustomControl(owner) {}

TCustomdxContainer::~TCustomdxContainer() = default;

TdxEditStyle* TCustomdxContainer::CreateEditStyle(TdxInplaceEdit* edit) { return new TdxEditStyle(edit); }

void TCustomdxContainer::DoMouseWheelScroll(bool up, int lines) {
  for (int i = 0; i < lines; ++i) Perform(WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
}

void TCustomdxContainer::EditKeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
