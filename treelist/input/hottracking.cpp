// Hot tracking of cells and header drop-down buttons, the cursor it
// implies, the bottom panel's close button and its hint, and the window
// messages that feed them.
#include <algorithm>

#include "inplace/container/containerhint.h"
#include "inplace/core/inplaceedit.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "treelist/core/customtreelist.h"
#include "treelist/hittest/hitinfo.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Keeps track of the hot cell, header button or close button and repaints what changes. Mouse
// messages are turned into a hit and passed to HotTrack, which compares it with the stored hot
// item, lets HotTrackChanged choose a cursor and invalidates the old and the new item. The close
// button is followed separately and starts the delayed hint. FSettingCursor links HotTrack with
// CMCursorChanged, so that a hot cursor is not taken for the control's own.
constexpr uint32_t kBottomHintShowDelay = 1000;
constexpr uint32_t kBottomHintHideDelay = 5000;
} // namespace

TRect TCustomdxTreeList::BottomCloseButtonRect(const TdxTreeListDrawInfo& info) {
  if (IsRectEmpty(info.BottomPanel) || !HasBottomCloseButton()) return TRect{};
  // The button is 12 wide and 11 high, centred in the panel's height: a panel 21 high puts it 5
  // below the panel's top.
  const int top = info.BottomPanel.Top + (info.BottomPanel.Height() - 11) / 2;
  return TRect{info.BottomPanel.Left + 3, top, info.BottomPanel.Left + 15, top + 11};
}

void TCustomdxTreeList::HotTrack(const TdxTreeListHitInfo& hit) {
  // The close button is tracked before the options are looked at, so it works with hot tracking
  // turned off. In other states its last hot value stays.
  if (FState == tsNormal || FState == tsBottomButtonDown) {
    bool hot = false;
    if (HandleAllocated()) {
      std::unique_ptr<TdxTreeListDrawInfo> info = CalcDrawInfo();
      hot = PtInRect(BottomCloseButtonRect(*info), hit.Point);
    }
    if (hot != FBottomButtonHot) {
      FBottomButtonHot = hot;
      InvalidateArea(BottomCloseButtonRect(*CalcDrawInfo()));
      if (!hot || FState != tsNormal) HideBottomHint();
      else ShowBottomHint(false);
    }
  }
  if (!FOptionsEx.Contains(tlxHotTrack) && !HasHeaderDropDowns()) return;

  TdxTreeListHotInfo next;
  TRect cell;
  int part = 0;
  if (hit.Node && hit.Column >= 0 && CanHotTrackCell(hit.Column, hit.Row, hit.Kind, hit.Node, cell)) {
    next = {hit.Node, hit.Column, 0};
  } else if (hit.Kind == htHeader && hit.Column >= 0 && HasHeaderDropDowns() &&
             HeaderDropDownHit(hit.Point.X, hit.Point.Y, hit.Column, part)) {
    next = {nullptr, hit.Column, part};
    // Part 2 becomes kind 3 while this column's own button is held down.
    if (part == 2 && FState == tsHeaderButtonDown && FHeaderButtonColumn == hit.Column) next.Kind = 3;
  }
  const TdxTreeListHotInfo old = HotInfo();
  // On the same item only a change of kind matters: it is repainted, but the cursor stays and no
  // event is raised.
  if (next.Node == old.Node && next.Column == old.Column) {
    if (next.Kind != old.Kind) {
      FHotKind = next.Kind;
      InvalidateHotItem(old);
      InvalidateHotItem(next);
    }
    return;
  }
  FHotNode = next.Node;
  FHotColumn = next.Column;
  FHotKind = next.Kind;
  // Starting from the default cursor restores it whenever the handler sets none, as when the mouse
  // leaves a hot cell.
  TCursor cursor = FDefaultCursor;
  HotTrackChanged(next, cursor);
  {
    // Setting the cursor leads to CMCursorChanged, which would otherwise store the hot cursor as
    // the default. The scope exit clears the flag even if an exception passes.
    FSettingCursor = true;
    TScopeExit reset([this] { FSettingCursor = false; });
    SetCursor(cursor);
  }
  InvalidateHotItem(old);
  InvalidateHotItem(next);
}

void TCustomdxTreeList::HotTrackChanged(const TdxTreeListHotInfo& info, TCursor& cursor) {
  if (OnHotTrackChanged) OnHotTrackChanged(this, info, cursor);
}

void TCustomdxTreeList::InvalidateHotItem(const TdxTreeListHotInfo& info) {
  if (!HandleAllocated()) return;
  if (info.Node) {
    const int visible = GetVisibleIndexOfColumn(info.Column);
    if (visible < 0) return;
    TRect r = GetCellRect(info.Node, visible);
    if (IsRectEmpty(r)) return;
    // Widened to the row's left edge, so what lies before the cell is repainted with it.
    r.Left = std::min(r.Left, GetNodeRowRect(info.Node).Left);
    InvalidateArea(r);
  } else if (info.Column >= 0 && info.Kind != 0) {
    InvalidateHeaderRow();
    Update();
  }
}

// --- Bottom panel hint ----------------------------------------------------------------------

void TCustomdxTreeList::ShowBottomHint(bool now) {
  // Old timers and the old hint go first, so at most one hint exists. With now false only the show
  // timer starts; the window is created by a call with now true.
  HideBottomHint();
  if (!HandleAllocated()) return;
  if (!now) {
    FBottomHintShowRunning = SetWindowTimer(Handle(), kBottomHintShowTimerId, kBottomHintShowDelay);
    return;
  }
  const TRect button = BottomCloseButtonRect(*CalcDrawInfo());
  std::string text;
  GetBottomPanelHint(text);
  Canvas()->SetFont(Font());
  // Places the text's bottom at the button's top, 4 pixels to its right. An empty text is measured
  // as "Wg" to get a line height.
  POINT p{button.Right + 4, button.Top - Canvas()->TextHeight(text.empty() ? "Wg" : text)};
  ::ClientToScreen(Handle(), &p);
  FBottomHint = std::make_unique<TdxContainerHintWindow>(nullptr);
  FBottomHint->ActivateHint(Point(p.x, p.y), text, Font());
  FBottomHintHideRunning = SetWindowTimer(Handle(), kBottomHintHideTimerId, kBottomHintHideDelay);
}

void TCustomdxTreeList::HideBottomHint() {
  if (HandleAllocated()) {
    if (FBottomHintShowRunning) KillWindowTimer(Handle(), kBottomHintShowTimerId);
    if (FBottomHintHideRunning) KillWindowTimer(Handle(), kBottomHintHideTimerId);
  }
  // Cleared even without a handle, so a later call does not try to stop timers that are gone.
  FBottomHintShowRunning = FBottomHintHideRunning = false;
  FBottomHint.reset();
}

// --- Messages -------------------------------------------------------------------------------

void TCustomdxTreeList::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

// The flat looks' single border (a plain window border, one pixel) drawn
// over in the look's colours, with the corner between two scroll bars.
void TCustomdxTreeList::WMNCPaint(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  if (FBorderStyle != bsSingle || FLook == TdxTreeListLook::Standard || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  RECT r{};
  GetWindowRect(Handle(), &r);
  // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
  // to 0, 0.
  OffsetRect(&r, -r.left, -r.top);
  if (FLook == TdxTreeListLook::UltraFlat) FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    RECT corner{r.right - 1 - GetSystemMetrics(SM_CXVSCROLL), r.bottom - 1 - GetSystemMetrics(SM_CYHSCROLL),
                r.right - 1, r.bottom - 1};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(Handle(), dc);
}

void TCustomdxTreeList::WMNCHitTest(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  // The casts keep the sign: screen coordinates are negative on a monitor left of or above the
  // primary one, and 0xFFF6 must give -10.
  FLastNcMousePos = Point(static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam)));
}

void TCustomdxTreeList::WMLButtonDown(TMessage& m) {
  StopSecondClickTimer();
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  // Looked up after the inherited handling, which may have changed the editor.
  if (FInplaceEditor) FInplaceEditor->SetClickTime(static_cast<uint32_t>(GetMessageTime()));
}

void TCustomdxTreeList::WMImeStartComposition(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  ShowEditor();
}

void TCustomdxTreeList::WMDestroy(TMessage& m) {
  // Has to run while the handle still exists, because the timers are stopped through it.
  HideBottomHint();
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
}

void TCustomdxTreeList::CMCursorChanged(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  if (!FSettingCursor) FDefaultCursor = Cursor();
}

void TCustomdxTreeList::CMMouseEnter(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  if (!HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  TdxTreeListHitInfo hit;
  HitTest(Point(p.x, p.y), hit);
  HotTrack(hit);
}

void TCustomdxTreeList::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  TdxTreeListHitInfo none;
  // A point at -1, -1 with no node or column matches no item, so HotTrack clears the hot state.
  // The hint is hidden separately, since HotTrack does that only when the button's hot state
  // changes.
  none.Point = Point(-1, -1);
  HotTrack(none);
  HideBottomHint();
}

void TCustomdxTreeList::CMParentFontChanged(TMessage& m) {
  DispatchFrom(&TCustomdxContainer::StaticClass(), m);
  if (!ParentFont()) return;
  {
    FParentFontChanging = true;
    TScopeExit reset([this] { FParentFontChanging = false; });
    FBandFont->Assign(Font());
    FHeaderFont->Assign(Font());
    // The preview font takes name, size and style from the control but keeps its own blue, so it
    // is not assigned as a whole.
    FPreviewFont->SetName(Font()->Name());
    FPreviewFont->SetSize(Font()->Size());
    FPreviewFont->SetStyle(Font()->Style());
    FPreviewFont->SetColor(clBlue);
  }
  LayoutChanged();
}

}  // namespace tarnel::treelist
