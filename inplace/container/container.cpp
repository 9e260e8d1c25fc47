// The editor container's questions and answers.
#include "inplace/container/container.h"

#include "inplace/core/inplaceedit.h"
#include "platform/controls/flatscrollbar.h"
#include "platform/controls/screen.h"
#include "inplace/styles/editstyle.h"
#include "platform/rtl/typinfo.h"

#include <commctrl.h>
#include "inplace/namespace.h"

namespace tarnel::inplace {

// The names are listed in the order of the enumerators in the header; a new enumerator needs its
// name at the same place.
IMPLEMENT_ENUM_INFO(TdxPopupBorder, "pbDefault", "pbSingle", "pbFrame3D", "pbFlat")
IMPLEMENT_ENUM_INFO(TScrollBarStyle, "ssRegular", "ssFlat", "ssHotTrack")

namespace {
HBRUSH gShadowBrush = nullptr;
} // namespace

HBRUSH dxShadowBrush() { return gShadowBrush; }

void dxCreateShadowBrush() {
  // A second call keeps the existing brush. The system colour is read once, when the brush is
  // made.
  if (!gShadowBrush) gShadowBrush = CreateSolidBrush(ColorToRGB(clBtnShadow));
}

void dxDeleteShadowBrush() {
  if (gShadowBrush) DeleteObject(gShadowBrush);
  // Cleared so that a repeated delete does nothing and a later create makes a new brush.
  gShadowBrush = nullptr;
}

IMPLEMENT_PUBLISHED_CLASS(TCustomdxContainer) { p.Message<&TCustomdxContainer::WMMouseWheel>(WM_MOUSEWHEEL); }

TCustomdxContainer::TCustomdxContainer(TComponent* owner) : TCustomControl(owner) {}

TCustomdxContainer::~TCustomdxContainer() = default;

TdxEditStyle* TCustomdxContainer::CreateEditStyle(TdxInplaceEdit* edit) { return new TdxEditStyle(edit); }

void TCustomdxContainer::DoMouseWheelScroll(bool up, int lines) {
  // Perform runs the handler before it returns, so each line is scrolled before the next starts. A
  // count of zero or less does nothing.
  for (int i = 0; i < lines; ++i) Perform(WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
}

void TCustomdxContainer::EditKeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TCustomdxContainer::CreateWnd() {
  TCustomControl::CreateWnd();
  // The service keeps the ordinary bars under a Middle-East locale.
  TFlatScrollBarService& flat = Service<TFlatScrollBarService>();
  if (!flat.Initialize(Handle())) return;
  // Indexed by TScrollBarStyle, so the entries must keep that enum's order: ssFlat, 1, picks
  // FSB_ENCARTA_MODE.
  static constexpr intptr_t kModes[] = {FSB_REGULAR_MODE, FSB_ENCARTA_MODE, FSB_FLAT_MODE};
  intptr_t mode = kModes[FScrollBarStyle];
  flat.SetScrollProp(Handle(), WSB_PROP_HSTYLE, mode, false);
  // Only the second call asks for a redraw, so both bars change in one repaint.
  flat.SetScrollProp(Handle(), WSB_PROP_VSTYLE, mode, true);
}

void TCustomdxContainer::GetFlatScrollInfo(int bar, SCROLLINFO& info) {
  Service<TFlatScrollBarService>().GetScrollInfo(Handle(), bar, info);
}

void TCustomdxContainer::SetFlatScrollInfo(int bar, const SCROLLINFO& info, bool redraw) {
  Service<TFlatScrollBarService>().SetScrollInfo(Handle(), bar, info, redraw);
}

void TCustomdxContainer::WMMouseWheel(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // The high word is a signed distance: 0xFF88 is -120, a turn down, and would look positive
  // without the cast. Only its sign is used.
  const bool up = static_cast<int16_t>(HIWORD(m.WParam)) > 0;
  DoMouseWheelScroll(up, Mouse ? Mouse->WheelScrollLines() : 3);
}

}  // namespace tarnel::inplace
