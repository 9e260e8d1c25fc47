// The editor container's questions and answers.
#include "inplace/container/container.h"

#include "inplace/container/flatscrollbars_internal.h"
#include "inplace/core/inplaceedit.h"
#include "platform/controls/screen.h"
#include "inplace/styles/editstyle.h"
#include "platform/rtl/typinfo.h"

#include <commctrl.h>

IMPLEMENT_ENUM_INFO(TdxPopupBorder, "pbDefault", "pbSingle", "pbFrame3D", "pbFlat")
IMPLEMENT_ENUM_INFO(TScrollBarStyle, "ssRegular", "ssFlat", "ssHotTrack")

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

IMPLEMENT_PUBLISHED_CLASS(TCustomdxContainer) { p.Message<&TCustomdxContainer::WMMouseWheel>(WM_MOUSEWHEEL); }

TCustomdxContainer::TCustomdxContainer(TComponent* owner) : TCustomControl(owner) {}

TCustomdxContainer::~TCustomdxContainer() = default;

TdxEditStyle* TCustomdxContainer::CreateEditStyle(TdxInplaceEdit* edit) { return new TdxEditStyle(edit); }

void TCustomdxContainer::DoMouseWheelScroll(bool up, int lines) {
  for (int i = 0; i < lines; ++i) Perform(WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
}

void TCustomdxContainer::EditKeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TCustomdxContainer::CreateWnd() {
  TCustomControl::CreateWnd();
  if (inplace_detail::MiddleEastLocale()) return;
  const inplace_detail::TFlatScrollBars& flat = inplace_detail::FlatScrollBars();
  if (!flat.Initialize || !flat.SetScrollProp) return;
  flat.Initialize(Handle());
  static constexpr INT_PTR kModes[] = {FSB_REGULAR_MODE, FSB_ENCARTA_MODE, FSB_FLAT_MODE};
  INT_PTR mode = kModes[FScrollBarStyle];
  flat.SetScrollProp(Handle(), WSB_PROP_HSTYLE, mode, FALSE);
  flat.SetScrollProp(Handle(), WSB_PROP_VSTYLE, mode, TRUE);
}

void TCustomdxContainer::GetFlatScrollInfo(int bar, SCROLLINFO& info) {
  const inplace_detail::TFlatScrollBars& flat = inplace_detail::FlatScrollBars();
  if (flat.GetScrollInfo) flat.GetScrollInfo(Handle(), bar, &info);
  else GetScrollInfo(Handle(), bar, &info);
}

void TCustomdxContainer::SetFlatScrollInfo(int bar, const SCROLLINFO& info, bool redraw) {
  SCROLLINFO copy = info;
  const inplace_detail::TFlatScrollBars& flat = inplace_detail::FlatScrollBars();
  if (flat.SetScrollInfo) flat.SetScrollInfo(Handle(), bar, &copy, redraw);
  else SetScrollInfo(Handle(), bar, &copy, redraw);
}

void TCustomdxContainer::WMMouseWheel(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  const bool up = static_cast<int16_t>(HIWORD(m.WParam)) > 0;
  DoMouseWheelScroll(up, Mouse ? Mouse->WheelScrollLines() : 3);
}
