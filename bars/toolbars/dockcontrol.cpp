// Dock sites: row layout of the docked bar windows and the site's size.
#include "bars/toolbars/dockcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <map>

#include "bars/toolbars/bar.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/toolbars/bardrag.h"
#include "bars/painters/bardrawing.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/painters/itemcontrolpainter.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/scopeexit.h"
#include "bars/namespace.h"

namespace tarnel::bars {

IMPLEMENT_CLASS(TdxDockControl)

TdxDockControl::TdxDockControl(TComponent* owner)
    : TCustomControl(owner), FBackgroundBitmap(std::make_unique<TBitmap>()),
      FBackgroundCache(std::make_unique<TBitmap>()) {
  FBackgroundBitmap->OnChange = [this](TObject*) { BackgroundChanged(); };
}

TdxDockControl::~TdxDockControl() {
  // While still whole: the manager hides the bars shown here, so their
  // windows go before the window base frees its children.
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = nullptr;
}

void TdxDockControl::SetBarManager(TdxBarManager* value) {
  if (FBarManager == value) return;
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = value;
  if (FBarManager) FBarManager->AddDockControl(this);
  // The new manager may paint in another look.
  ResetBackgroundCache();
}

void TdxDockControl::SetDockingStyle(TdxBarDockingStyle value) {
  FDockingStyle = value;
  // Some looks run their dock gradient by the side the dock is on.
  ResetBackgroundCache();
}

void TdxDockControl::ResetBackgroundCache() { FBackgroundCache->Assign(nullptr); }

void TdxDockControl::SetStoredSize(int value) {
  FStoredSize = value < 0 ? 0 : value;
  if (Vertical()) SetWidth(FStoredSize);
  else SetHeight(FStoredSize);
}

bool TdxDockControl::CanDocking(TdxBar* bar) const {
  return FAllowDocking && bar && bar->BarManager() == FBarManager;
}

void TdxDockControl::SetBackgroundBitmap(TBitmap* value) {
  bool wasEmpty = FBackgroundBitmap->Empty();
  // The change is reported once, here, not by the bitmap as well.
  TNotifyEvent notify = std::move(FBackgroundBitmap->OnChange);
  FBackgroundBitmap->OnChange = nullptr;
  FBackgroundBitmap->Assign(value);
  FBackgroundBitmap->OnChange = std::move(notify);
  if (!value && wasEmpty) return;
  BackgroundChanged();
}

void TdxDockControl::BackgroundChanged() {
  ResetBackgroundCache();
  Invalidate();
  UpdateDoubleBuffered();
  RepaintBarControls();
}

TdxBars* TdxDockControl::Bars() const { return FBarManager ? FBarManager->Bars() : nullptr; }

void TdxDockControl::RequestAlign() {
  if (!ControlState().Contains(csDestroyingHandle)) TCustomControl::RequestAlign();
}

void TdxDockControl::InsertBarControl(TdxBarControl* control) {
  if (std::find(FBarControls.begin(), FBarControls.end(), control) == FBarControls.end())
    FBarControls.push_back(control);
  control->SetParent(this);
}

void TdxDockControl::RemoveBarControl(TdxBarControl* control) {
  FBarControls.erase(std::remove(FBarControls.begin(), FBarControls.end(), control), FBarControls.end());
}

void TdxDockControl::Resize() {
  TCustomControl::Resize();
  if (!FUpdating) UpdateDock();
}

void TdxDockControl::SetBounds(int left, int top, int width, int height) {
  bool lengthChanged = Vertical() ? height != Height() : width != Width();
  TCustomControl::SetBounds(left, top, width, height);
  if (lengthChanged && !FUpdating) UpdateDock();
}

TdxDockCol* TdxDockRow::AddCol(TdxBarControl* control, TPoint pos) {
  FCols.push_back(std::make_unique<TdxDockCol>(this, control, pos));
  return FCols.back().get();
}

namespace {
// Whether the manager's owner form is going: its windows go first, and
// nothing may be measured any more.
bool ManagerFormGoing(TdxBarManager* manager) {
  if (!manager || manager->IsDestroying()) return true;
  TCustomForm* form = manager->OwnerForm();
  return form && form->ComponentState().Contains(csDestroying);
}
} // namespace

void TdxDockControl::BuildRows() {
  std::vector<TdxBarControl*> controls = FBarControls;
  bool vertical = Vertical();
  auto along = [vertical](TdxBarControl* c) { return vertical ? c->Bar()->DockedTop() : c->Bar()->DockedLeft(); };
  std::stable_sort(controls.begin(), controls.end(), [&](TdxBarControl* a, TdxBarControl* b) {
    if (a->Bar()->Row() != b->Bar()->Row()) return a->Bar()->Row() < b->Bar()->Row();
    return along(a) < along(b);
  });
  // Equal Row values share a row; OneOnRow and WholeRow bars have theirs.
  FRows.clear();
  int row = -1;
  bool rowClosed = false;
  for (TdxBarControl* control : controls) {
    TdxBar* bar = control->Bar();
    if (FRows.empty() || bar->Row() != row || rowClosed || bar->OneOnRow() || bar->WholeRow())
      FRows.push_back(std::make_unique<TdxDockRow>(this));
    row = bar->Row();
    rowClosed = bar->OneOnRow() || bar->WholeRow();
    int pos = std::max(along(control), 0);
    FRows.back()->AddCol(control, vertical ? TPoint{0, pos} : TPoint{pos, 0});
  }
}

void TdxDockControl::UpdateLayout() {
  // A site taken off its form (the form is going) places nothing.
  if (FUpdating || !Parent() || !FBarManager || FBarManager->IsLoading() || FBarManager->LockUpdate() ||
      ManagerFormGoing(FBarManager))
    return;
  FUpdating = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FUpdating};
  CalcLayout();
  UpdateSize();
}

void TdxDockControl::CalcLayout() {
  if (!FBarManager) return;
  BuildRows();
  // Its bars lie over anything else placed where the dock is (not while
  // designing, where the designer keeps the order it was given).
  if (!FRows.empty() && HandleAllocated() && !FBarManager->ComponentState().Contains(csDesigning))
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  bool vertical = Vertical();
  int rowLength = vertical ? ClientHeight() : ClientWidth();
  int offset = 0;
  // One toolbar of a row: its least and greatest length along the row, the
  // position it asks for, and where it goes.
  struct TPlace {
    TdxBarControl* Control;
    int MinLen, MaxLen, Pos, X = 0, Len = 0, Thickness = 0;
    bool MultiLine, Truncated = false;
  };
  for (const auto& row : FRows) {
    std::vector<TPlace> places;
    int sumMax = 0;
    for (int i = 0; i < row->ColCount(); ++i) {
      TdxDockCol* col = row->Cols(i);
      TdxBarControl* c = col->BarControl();
      int minLen = c->GetMinLength(), maxLen = c->GetMaxLength();
      // Room for the mark that shows once items are cut.
      if (!c->HasMarkByStyle() && minLen != maxLen) minLen += TdxBarItemControlPainterMeta::MarkSize;
      maxLen = std::max(maxLen, minLen);
      places.push_back(TPlace{c, minLen, maxLen, vertical ? col->Pos().Y : col->Pos().X});
      places.back().MultiLine = c->IsMultiLine();
      sumMax += maxLen;
    }
    if (places.empty()) continue;
    // The thickness a toolbar takes at a length (a multi-line toolbar
    // breaks its items to fit it).
    auto thicknessAt = [vertical](TPlace& t, int len) {
      TSize size = t.Control->CalcSize(t.MultiLine ? len : 0);
      return vertical ? size.cx : size.cy;
    };
    int count = static_cast<int>(places.size());
    std::vector<int> sumMinBefore(places.size() + 1, 0), sumMaxBefore(places.size() + 1, 0);
    for (int i = 0; i < count; ++i) {
      sumMinBefore[i + 1] = sumMinBefore[i] + places[i].MinLen;
      sumMaxBefore[i + 1] = sumMaxBefore[i] + places[i].MaxLen;
    }
    if (places[0].Control->Bar()->WholeRow()) {
      TPlace& t = places[0];
      t.X = 0;
      t.Len = std::max(rowLength, t.MinLen);
      t.Truncated = !t.MultiLine && t.Len < t.MaxLen;
      t.Thickness = thicknessAt(t, t.Len);
      places.resize(1);
      count = 1;
    } else if (rowLength < sumMax) {
      // Too little room: from the last toolbar back, each keeps at least
      // its least length and the ones before it theirs.
      int room = rowLength;
      for (int i = count - 1; i >= 0; --i) {
        TPlace& t = places[static_cast<size_t>(i)];
        int p = std::min(std::max(t.Pos, sumMinBefore[i]), sumMaxBefore[i]);
        // The toolbar after a dragged one follows it to the left.
        if (i > 0 && places[i - 1].Control->Bar() == dxBarDraggedBar()) {
          const TPlace& dragged = places[static_cast<size_t>(i - 1)];
          int q = std::max(dragged.Pos, sumMinBefore[i - 1]) + dragged.MaxLen;
          if (q < p) {
            p = q;
            TdxDockCol* col = row->Cols(i);
            col->SetPos(vertical ? TPoint{0, q} : TPoint{q, 0});
            TdxBar* follower = t.Control->Bar();
            follower->SetDockedLeft(q);
            follower->SetDockedTop(q);
          }
        }
        int avail = room - p;
        if (avail < t.MaxLen) {
          t.Truncated = !t.MultiLine && t.MinLen != t.MaxLen;
          t.Len = std::max(t.MinLen, avail);
        } else {
          t.Len = t.MaxLen;
        }
        if (i == 0) t.Len = std::max(t.Len, room);
        t.Thickness = thicknessAt(t, t.Len);
        t.X = std::clamp(room - t.Len, sumMinBefore[i], std::max(sumMinBefore[i], sumMaxBefore[i]));
        room -= t.Len;
      }
    } else {
      // Room for all: each where it asks, pushed back from the row's end
      // and never over the full length of those before it.
      int limit = rowLength;
      for (int i = count - 1; i >= 0; --i) {
        TPlace& t = places[static_cast<size_t>(i)];
        t.Len = t.MaxLen;
        t.Thickness = thicknessAt(t, t.Len);
        t.X = t.Pos + t.Len <= limit ? t.Pos : limit - t.Len;
        t.X = std::max(t.X, sumMaxBefore[i]);
        limit = t.X;
      }
    }
    // Toolbars that use the rest of the space stretch to the next one.
    for (int i = 0; i < count; ++i) {
      TPlace& t = places[static_cast<size_t>(i)];
      if (!t.Control->Bar()->UseRestSpace()) continue;
      int start = i == 0 ? 0 : places[i - 1].X + places[i - 1].Len;
      int end = i + 1 < count ? places[i + 1].X : rowLength;
      t.X = start;
      t.Len = std::max(end - start, t.MinLen);
      t.Thickness = thicknessAt(t, t.Len);
    }
    int thickness = 0;
    for (const TPlace& t : places) thickness = std::max(thickness, t.Thickness);
    for (int i = 0; i < count; ++i) {
      TPlace& t = places[static_cast<size_t>(i)];
      // A cut last toolbar reaches the row's end (its mark shows there).
      if (i == count - 1 && t.Truncated) t.Len = std::max(rowLength - t.X, t.MinLen);
      // The size at the final length fixes the toolbar's line breaks.
      thicknessAt(t, t.Len);
      TRect bounds = vertical ? TRect{offset, t.X, offset + thickness, t.X + t.Len}
                              : TRect{t.X, offset, t.X + t.Len, offset + thickness};
      TdxBarControl* c = t.Control;
      if (c->Left() != bounds.Left || c->Top() != bounds.Top || c->Width() != bounds.Width() ||
          c->Height() != bounds.Height())
        c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
      // Without a window yet no resize is reported: place the items here.
      c->LayoutItems();
    }
    offset += thickness;
  }
  Invalidate();
}

void TdxDockControl::UpdateSize() {
  int total = GetTotalSize();
  if (Vertical() ? Width() == total : Height() == total) return;
  if (Vertical()) SetWidth(total);
  else SetHeight(total);
  // A menu chain open over bars that moved closes, unless the mouse holds
  // it or a placed dock changed under a chain from an edge dock.
  TCustomdxBarControl* active = TCustomdxBarControl::ActiveBarControl();
  if (!active || !TCustomdxBarControl::IsAlive(active)) return;
  TCustomdxBarControl* top = active->TopBar();
  // The quick-customization window changes its own bar's length (a link
  // shown or hidden from its list) and stays.
  if (top->IsQuickCustomizeMenu()) return;
  if (GetCapture() && active->HandleAllocated() && GetCapture() == active->Handle()) return;
  auto* toolbar = dynamic_cast<TdxBarControl*>(top);
  if (dynamic_cast<TdxBarDockControl*>(this) && toolbar && !toolbar->IsFloating() &&
      !dynamic_cast<TdxBarDockControl*>(toolbar->Parent()))
    return;
  if (top->BarManager() == FBarManager) top->CloseAll();
}

bool TdxDockControl::HasBackgroundBitmap() const { return !FBackgroundBitmap->Empty(); }

bool TdxDockControl::HasComplexBackground() const {
  if (HasBackgroundBitmap()) return true;
  if (!FBarManager) return false;
  return FBarManager->GetPainterClass()->HasGradientBackground() || !FBarManager->Backgrounds()->Bar()->Empty();
}

void TdxDockControl::RepaintBarControls() {
  for (TdxBarControl* c : FBarControls)
    if (c->HandleAllocated()) {
      SendMessageW(c->Handle(), WM_NCPAINT, 1, 0);
      c->Invalidate();
    }
}

void TdxDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(HasComplexBackground()); }

void TdxDockControl::FillBackground(TCanvas* canvas, const TRect& r, TColor color, const TRect& whole) {
  if (FBackgroundBitmap->Empty() && FBarManager) {
    TBitmap* bars = FBarManager->Backgrounds()->Bar();
    if (bars->Empty()) {
      TRect client = ClientRect();
      if (client.Width() > 0 && client.Height() > 0) {
        // The painter draws for the whole client area; `r` clips it.
        HDC dc = canvas->Handle();
        int saved = SaveDC(dc);
        IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
        int side = FDockingStyle == dsLeft ? 1 : FDockingStyle == dsRight ? 2 : 0;
        FBarManager->GetPainterClass()->DrawDockBackground(canvas, client, color, side, FBackgroundCache.get());
        RestoreDC(dc, saved);
      }
    } else {
      dxBarTileBitmap(canvas->Handle(), r, whole, bars);
    }
    return;
  }
  dxBarFillBackground(canvas->Handle(), r, whole, FBackgroundBitmap.get(), color);
}

void TdxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  if (!FBarManager || !FBarManager->Bars()) return;
  for (int i = 0; i < FBarManager->Bars()->Count(); ++i)
    if (TdxBar* bar = FBarManager->Bars()->Items(i); bar->Visible()) bar->ItemLinks()->UpdateActions();
}

TRect TdxDockControl::GetRowRect(int index) {
  if (index < 0 || index >= RowCount()) return {};
  bool vertical = Vertical();
  auto thicknessOf = [vertical](TdxDockRow* row) {
    int t = 0;
    for (int i = 0; i < row->ColCount(); ++i)
      t = std::max(t, vertical ? row->Cols(i)->BarControl()->Width() : row->Cols(i)->BarControl()->Height());
    return t;
  };
  TRect client = ClientRect();
  int start = 0;
  if (dxBarDragging() && !IsNearEdgeDock()) {
    // While a bar is dragged a far-edge dock stacks its rows from its far
    // side, so that its rows stay put as it grows.
    start = Vertical() ? client.Width() : client.Height();
    for (int i = index; i < RowCount(); ++i) start -= thicknessOf(Rows(i));
  } else {
    for (int i = 0; i < index; ++i) start += thicknessOf(Rows(i));
  }
  int end = start + thicknessOf(Rows(index));
  return vertical ? TRect{start, 0, end, client.Height()} : TRect{0, start, client.Width(), end};
}

int TdxDockControl::GetRowsSize() {
  int size = 0;
  for (int i = 0; i < RowCount(); ++i) size += Vertical() ? GetRowRect(i).Width() : GetRowRect(i).Height();
  return size == 0 ? EmptySize() : size;
}

int TdxDockControl::GetTotalSize() {
  int size = GetRowsSize();
  return size > 0 && GetSunkenBorder() ? size + 2 : size;
}

bool TdxDockControl::GetSunkenBorder() const { return FBarManager && FBarManager->SunkenBorder(); }

void TdxDockControl::GetRowZone(int row, int part, int& lo, int& hi) {
  constexpr int T = DropMargin;
  int across = Vertical() ? ClientWidth() : ClientHeight();
  int rows = 0;
  for (int i = 0; i < RowCount(); ++i) rows += Vertical() ? GetRowRect(i).Width() : GetRowRect(i).Height();
  bool nearEdge = IsNearEdgeDock();
  if (row < 0) {
    lo = nearEdge ? -T : across - rows - T;
    hi = nearEdge ? 0 : across - rows;
  } else if (row >= RowCount()) {
    lo = nearEdge ? rows : across;
    hi = nearEdge ? rows + T : across + T;
  } else {
    TRect r = GetRowRect(row);
    lo = Vertical() ? r.Left : r.Top;
    hi = Vertical() ? r.Right : r.Bottom;
  }
  // Near-edge docks open a new row 9 pixels into a row, far-edge docks 14
  // pixels before its end.
  int split = nearEdge ? lo + (T - 5) / 2 : hi - (T - 5) / 2 - 5;
  if (part == 0) hi = split;
  else if (part == 1) {
    lo = split;
    hi = split + 5;
  } else {
    lo = split + 5;
  }
}

int TdxDockControl::RowAtPos(TPoint screen, bool& newRow) {
  newRow = true;
  if (RowCount() == 0) return 0;
  TPoint p = ScreenToClient(screen);
  int a = Vertical() ? p.X : p.Y;
  int index = -1;
  bool found = false;
  newRow = false;
  for (int v = -1; v <= RowCount() && !found; ++v)
    for (int part = 0; part < 3 && !found; ++part) {
      int lo = 0, hi = 0;
      GetRowZone(v, part, lo, hi);
      if (a >= lo && a < hi) {
        index = part == 0 ? v : v + 1;
        newRow = part == 1;
        found = true;
      }
    }
  if (!found || index == -1) {
    int rows = 0;
    for (int i = 0; i < RowCount(); ++i) rows += Vertical() ? GetRowRect(i).Width() : GetRowRect(i).Height();
    newRow = true;
    return a < rows ? 0 : RowCount();
  }
  if (index >= RowCount()) newRow = true;
  return index;
}

int TdxDockControl::ColumnAtPos(int row, TPoint screen) {
  if (row < 0 || row >= RowCount() || Rows(row)->ColCount() == 0) return 0;
  TPoint p = ScreenToClient(screen);
  // A dragged bar enters where its near end lands, not where the cursor
  // holds it.
  if (TdxBar* dragged = dxBarDragging() ? dxBarDraggedBar() : nullptr; dragged && dragged->Control()) {
    TdxBarControl* c = dragged->Control();
    TSize size = c->IsFloating() ? c->GetSizeForDockingStyle(DockingStyle(), this) : TSize{c->Width(), c->Height()};
    TPoint grab = dxBarDragGrab(size);
    if (Vertical()) p.Y -= grab.Y;
    else p.X -= grab.X;
  }
  TdxDockRow* r = Rows(row);
  for (int i = 0; i < r->ColCount(); ++i) {
    TdxBar* bar = r->Cols(i)->BarControl()->Bar();
    if (Vertical() ? bar->DockedTop() >= p.Y : bar->DockedLeft() >= p.X) return i;
  }
  return r->ColCount();
}

TPoint TdxDockControl::GetRowAnchor(int row, bool oneOnRow, TPoint screen) {
  if (oneOnRow && row == RowCount()) oneOnRow = false;
  int anchor = 0;
  if (oneOnRow) {
    int lo = 0, hi = 0;
    GetRowZone(row - 1, 1, lo, hi);
    anchor = (lo + hi) / 2;
  } else {
    int lo2 = 0, hi2 = 0, lo0 = 0, hi0 = 0;
    GetRowZone(row - 1, 2, lo2, hi2);
    GetRowZone(row, 0, lo0, hi0);
    if (hi0 - lo0 < lo0 - lo2) lo2 = lo0 - (hi0 - lo0);
    anchor = (lo2 + hi0) / 2;
  }
  TPoint p = ScreenToClient(screen);
  if (Vertical()) p.X = anchor;
  else p.Y = anchor;
  return ClientToScreen(p);
}

TRect TdxDockControl::GetDockZone() {
  TPoint origin = ClientToScreen(TPoint{0, 0});
  TRect window{origin.X, origin.Y, origin.X + Width(), origin.Y + Height()};
  if (HandleAllocated()) {
    RECT r{};
    GetWindowRect(Handle(), &r);
    window = TRect{r.left, r.top, r.right, r.bottom};
  }
  window.Left -= DropMargin;
  window.Right += DropMargin;
  if (Horizontal()) {
    window.Top -= DropMargin;
    window.Bottom += DropMargin;
  }
  return window;
}

void TdxDockControl::SaveColumnPositions() {
  for (const auto& row : FRows)
    for (int i = 0; i < row->ColCount(); ++i) {
      TdxBarControl* c = row->Cols(i)->BarControl();
      row->Cols(i)->SetPos(TPoint{c->Left(), c->Top()});
    }
}

void TdxDockControl::AddBarControl(TdxBar* bar, TPoint screen, TPoint grab, bool apply) {
  if (!FBarManager || !bar) return;
  // The rows as they are, without the bar itself.
  TdxBarControl* own = bar->Control();
  std::vector<TdxBarControl*> saved = FBarControls;
  std::erase(FBarControls, own);
  BuildRows();
  FBarControls = saved;
  bool newRow = false;
  int index = RowAtPos(screen, newRow);
  index = std::clamp(index, 0, RowCount());
  if (index >= RowCount() || bar->WholeRow()) newRow = true;
  if (!newRow)
    for (int i = 0; i < Rows(index)->ColCount(); ++i)
      if (Rows(index)->Cols(i)->BarControl()->Bar()->WholeRow()) newRow = true;
  // Rows are numbered afresh; a new row pushes the ones after it down.
  for (int i = 0; i < RowCount(); ++i)
    for (int j = 0; j < Rows(i)->ColCount(); ++j) {
      TdxBar* other = Rows(i)->Cols(j)->BarControl()->Bar();
      other->SetRow(newRow && i >= index ? i + 1 : i);
      other->SetOneOnRow(false);
    }
  bar->SetRow(index);
  bar->SetOneOnRow(false);
  TPoint p = ScreenToClient(TPoint{screen.X - grab.X, screen.Y - grab.Y});
  bar->SetDockedLeft(std::max(Vertical() ? 0 : p.X, 0));
  bar->SetDockedTop(std::max(Vertical() ? p.Y : 0, 0));
  if (Vertical()) bar->SetDockedLeft(bar->DockedTop());
  else bar->SetDockedTop(bar->DockedLeft());
  if (apply) UpdateLayout();
}

void TdxDockControl::MoveBarControl(TdxBarControl* control, TPoint screen, TPoint grab) {
  AddBarControl(control->Bar(), screen, grab, true);
  // A bitmap or gradient under the bars moved with them.
  if (HasComplexBackground()) {
    ResetBackgroundCache();
    RepaintBarControls();
  }
}

void TdxDockControl::RefreshFrames() {
  constexpr UINT flags = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (HandleAllocated()) SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, flags);
  for (TdxBarControl* c : FBarControls)
    if (c->HandleAllocated()) SetWindowPos(c->Handle(), nullptr, 0, 0, 0, 0, flags);
  UpdateLayout();
}

void TdxDockControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE:
    case CM_COLORCHANGED:
      // The kept background was drawn for the old size, over the old
      // colour.
      ResetBackgroundCache();
      break;
    case WM_NCCALCSIZE:
      TCustomControl::WndProc(m);
      // A sunken border takes a pixel on every side.
      if (GetSunkenBorder()) {
        auto* r = reinterpret_cast<RECT*>(m.LParam);
        InflateRect(r, -1, -1);
      }
      return;
    case WM_NCPAINT:
      TCustomControl::WndProc(m);
      if (GetSunkenBorder()) {
        HDC dc = GetWindowDC(Handle());
        RECT r{0, 0, Width(), Height()};
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        ReleaseDC(Handle(), dc);
      }
      return;
    case WM_MOUSEACTIVATE:
      TCustomControl::WndProc(m);
      // Docks never take activation from a click; the form comes up.
      if (FBarManager && !ComponentState().Contains(csDesigning)) {
        m.Result = MA_NOACTIVATE;
        if (TCustomForm* form = FBarManager->OwnerForm(); form && form->HandleAllocated())
          SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      }
      return;
    case WM_WINDOWPOSCHANGED: {
      TCustomControl::WndProc(m);
      // Bitmaps and gradients are laid out over the whole dock: moved or
      // sized, the toolbars over them paint again.
      auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
      bool moved = pos && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
      // A status bar's size grip shows only at the form's corner: a bottom
      // dock that moves may take its bars there, or away, without sizing
      // them.
      if (FBarManager && moved && FDockingStyle == dsBottom) {
        std::vector<TdxBarControl*> status;
        for (TdxBarControl* c : FBarControls)
          if (c->ActsAsStatusBar() && c->HandleAllocated()) status.push_back(c);
        if (!status.empty()) {
          // Under the paint lock: a frame refresh moves the bar, which would
          // lay this site out again while it is still being placed; the
          // unlock lays the sites out and repaints once.
          TdxBarManager* manager = FBarManager;
          bool locked = manager->LockUpdate();
          manager->SetLockUpdate(true);
          TScopeExit unlock([manager, locked] { manager->SetLockUpdate(locked); });
          for (TdxBarControl* c : status)
            if (TCustomdxBarControl::IsAlive(c) && c->HandleAllocated()) c->RefreshFrame();
        }
      }
      if (FBarManager && moved && HasComplexBackground()) RepaintBarControls();
      return;
    }
    case WM_LBUTTONDBLCLK:
      // A double click on the dock starts customizing.
      if (FBarManager && FBarManager->CanCustomize()) {
        FBarManager->SetCustomizingMode(true);
        m.Result = 0;
        return;
      }
      break;
  }
  TCustomControl::WndProc(m);
}

namespace {
// Marks off the rows of bars across a site, for the looks that do: every
// row of bars with a border, but the one at the site's inner edge (toward
// the form's client area).
void DrawRowEdges(TdxDockControl* dock, TCanvas* canvas, bool innerAtStart) {
  TdxBarManager* manager = dock->BarManager();
  if (!manager) return;
  bool vertical = dock->Vertical();
  struct TRow {
    int End = 0;
    bool Bordered = false;
  };
  std::map<int, TRow> rows;
  for (TdxBarControl* control : dock->BarControls()) {
    int start = vertical ? control->Left() : control->Top();
    TRow& row = rows[start];
    row.End = std::max(row.End, start + (vertical ? control->Width() : control->Height()));
    row.Bordered = row.Bordered || control->Bar()->BorderStyle() == bbsSingle;
  }
  TRect client = dock->ClientRect();
  int inner = innerAtStart ? 0 : vertical ? client.Right : client.Bottom;
  for (const auto& [start, row] : rows) {
    if (!row.Bordered || (innerAtStart ? start <= inner : row.End >= inner)) continue;
    TRect r = vertical ? TRect{start, client.Top, row.End, client.Bottom} : TRect{client.Left, start, client.Right, row.End};
    manager->GetPainterClass()->DrawDockRowEdges(canvas, r, vertical);
  }
}
} // namespace

TColor TdxDockControl::DockColor() const { return FBarManager ? FBarManager->GetDockColor() : clBtnFace; }

void TdxDockControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbRight && HandleAllocated()) dxBarDockRightPress(FBarManager, ClientToScreen(TPoint{x, y}));
}

void TdxDockControl::Paint() {
  TRect client = ClientRect();
  FillBackground(Canvas(), client, DockColor(), client);
  DrawRowEdges(this, Canvas(), FDockingStyle == dsBottom || FDockingStyle == dsRight);
}

void TdxDockControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FBarManager) FBarManager = nullptr;
}

// --- TdxBarDockControl ---------------------------------------------------------------------

IMPLEMENT_ENUM_INFO(TdxBarDockAlign, "dalNone", "dalTop", "dalBottom", "dalLeft", "dalRight")

IMPLEMENT_PUBLISHED_CLASS(TdxBarDockControl) {
  using D = TdxBarDockControl;
  auto ownColor = [](TObject* o) {
    auto* d = static_cast<D*>(o);
    return d->UseOwnColor() && !d->ParentColor();
  };
  p.Property("Align", &D::Align, &D::SetAlign).Stored(true);
  p.Property("AllowDocking", &D::AllowDocking, &D::SetAllowDocking).Default(true);
  p.Property("AllowZeroSizeInDesignTime", &D::AllowZeroSizeInDesignTime, &D::SetAllowZeroSizeInDesignTime)
      .Default(false);
  p.Property("Anchors", &D::Anchors, &D::SetAnchors).Default(TAnchors{akLeft, akTop});
  p.Property("BackgroundBitmap", &D::BackgroundBitmap, &D::SetBackgroundBitmap)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<D*>(o)->BackgroundBitmap()->Empty(); }));
  p.Property("Color", &D::Color, &D::SetDockColor).Stored(std::function<bool(TObject*)>(ownColor));
  p.Property("ParentColor", &D::ParentColor, &D::SetDockParentColor).Stored(std::function<bool(TObject*)>(ownColor));
  p.Property("SunkenBorder", &D::SunkenBorder, &D::SetSunkenBorder)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<D*>(o)->UseOwnSunkenBorder(); }));
  p.Property("UseOwnColor", &D::UseOwnColor, &D::SetUseOwnColor).Default(false);
  p.Property("UseOwnSunkenBorder", &D::UseOwnSunkenBorder, &D::SetUseOwnSunkenBorder).Default(false);
  p.Property("Visible", &D::Visible, &D::SetVisible).Default(true);
  p.Event("OnClick", &D::OnClick);
  p.Event("OnDblClick", &D::OnDblClick);
  p.Event("OnMouseDown", &D::OnMouseDown);
  p.Event("OnMouseMove", &D::OnMouseMove);
  p.Event("OnMouseUp", &D::OnMouseUp);
  p.Event("OnResize", &D::OnResize);
  p.Property("BarManager", &D::BarManager, &D::SetBarManager);
  p.Property("Height", &D::Height, &D::SetHeight);
  p.Property("Left", &D::Left, &D::SetLeft);
  p.Property("Top", &D::Top, &D::SetTop);
  p.Property("Width", &D::Width, &D::SetWidth);
  // Dock sites take no part in tabbing; their position among the form's
  // windows is not part of the form.
  p.Property("TabOrder", &D::TabOrder, &D::SetTabOrder).Stored(false);
}

TdxBarDockControl::TdxBarDockControl(TComponent* owner) : TdxDockControl(owner) {
  SetColor(clWindow);
  SetAlign(dalTop);
  // A placed site finds the manager of its form by itself.
  if (auto* form = dynamic_cast<TCustomForm*>(owner))
    if (TdxBarManager* manager = TdxBarManager::ManagerOfForm(form)) SetBarManager(manager);
}

TdxBarDockControl::~TdxBarDockControl() = default;

void TdxBarDockControl::SetAlign(TdxBarDockAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  static constexpr TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  static constexpr TdxBarDockingStyle styles[] = {dsTop, dsTop, dsBottom, dsLeft, dsRight};
  // The docked toolbars turn with the dock and lay out once at the end.
  TdxBarManager* manager = BarManager();
  bool locked = manager && manager->LockUpdate();
  struct TRestore {
    TdxBarDockControl* Dock;
    TdxBarManager* Manager;
    bool Locked;
    ~TRestore() {
      if (Manager) Manager->SetLockUpdate(Locked);
      for (TdxBarControl* c : std::vector<TdxBarControl*>(Dock->BarControls())) c->Bar()->RebuildControl();
      if (Dock->Parent()) Dock->Parent()->Invalidate();
    }
  } restore{this, manager, locked};
  if (manager) manager->SetLockUpdate(true);
  SetDockingStyle(styles[value]);
  TControl::SetAlign(aligns[value]);
}

void TdxBarDockControl::SetBarManager(TdxBarManager* value) {
  bool changed = value != BarManager();
  TdxDockControl::SetBarManager(value);
  if (value) value->FreeNotification(this);
  if (changed && !ComponentState().Contains(csDestroying)) {
    UpdateColor();
    RefreshFrames();
  }
}

bool TdxBarDockControl::CanDocking(TdxBar* bar) const {
  if (!TdxDockControl::CanDocking(bar)) return false;
  // Never inside the bar's own window.
  TdxBarControl* own = bar->Control();
  for (const TControl* c = this; c; c = c->Parent())
    if (c == own) return false;
  return true;
}

bool TdxBarDockControl::GetSunkenBorder() const {
  return FUseOwnSunkenBorder ? FSunkenBorder : TdxDockControl::GetSunkenBorder();
}

int TdxBarDockControl::EmptySize() const {
  return ComponentState().Contains(csDesigning) && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

void TdxBarDockControl::SetAllowZeroSizeInDesignTime(bool value) {
  FAllowZeroSizeInDesignTime = value;
  if (HandleAllocated()) SendMessageW(Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
  else KeepEmptySize();
}

void TdxBarDockControl::KeepEmptySize() {
  if (IsLoading()) return;
  if (RowCount() > 0 || !BarControls().empty()) return;
  int size = EmptySize();
  if (size == 0) {
    // Nothing at all, as GetTotalSize says: a sunken border round an empty
    // client would still take 2 pixels.
    if (Vertical() ? Width() != 0 : Height() != 0) Vertical() ? SetWidth(0) : SetHeight(0);
    return;
  }
  if (Vertical() ? ClientWidth() == size : ClientHeight() == size) return;
  if (Vertical()) SetClientWidth(size);
  else SetClientHeight(size);
}

void TdxBarDockControl::WndProc(TMessage& m) {
  TdxDockControl::WndProc(m);
  if (m.Msg == WM_SIZE) KeepEmptySize();
}

void TdxBarDockControl::DestroyHandle() {
  bool had = HandleAllocated();
  // The bars' windows go with the dock's first: only then may the bars
  // hide (hiding frees their window objects, which the walk over the
  // dock's children must not meet half gone).
  TdxDockControl::DestroyHandle();
  TdxBarManager* manager = BarManager();
  if (!had || !manager || ManagerFormGoing(manager) || manager->IsLoading() || ComponentState().Contains(csDestroying))
    return;
  std::vector<TdxBar*>& hidden = manager->BarsHiddenByDockWindow();
  for (TdxBarControl* control : std::vector<TdxBarControl*>(BarControls())) {
    TdxBar* bar = control->Bar();
    if (!bar->Visible() || bar == dxBarDraggedBar()) continue;
    if (std::find(hidden.begin(), hidden.end(), bar) == hidden.end()) hidden.push_back(bar);
    bar->SetVisible(false);
  }
}

void TdxBarDockControl::CreateWnd() {
  TdxDockControl::CreateWnd();
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  std::vector<TdxBar*>& hidden = manager->BarsHiddenByDockWindow();
  for (size_t i = hidden.size(); i-- > 0;) {
    // A bar shown may free others in its handlers: the list is read anew.
    if (i >= hidden.size()) continue;
    TdxBar* bar = hidden[i];
    if (bar->DockedDockControl() != this || bar->DockingStyle() == dsNone) continue;
    hidden.erase(hidden.begin() + static_cast<std::ptrdiff_t>(i));
    bar->SetVisible(true);
  }
}

bool TdxBarDockControl::IsLoading() const {
  return ComponentState().Contains(csLoading) || (BarManager() && BarManager()->IsLoading());
}

int TdxBarDockControl::GetRowsSize() {
  // While loading the size read with the form holds.
  if (IsLoading()) return Vertical() ? ClientWidth() : ClientHeight();
  return TdxDockControl::GetRowsSize();
}

void TdxBarDockControl::SetDockColor(TColor value) {
  SetColor(value);
  if (!IsLoading()) FUseOwnColor = true;
}

void TdxBarDockControl::SetDockParentColor(bool value) {
  SetParentColor(value);
  if (!IsLoading()) FUseOwnColor = true;
}

void TdxBarDockControl::UpdateColor() {
  if (FUseOwnColor) return;
  if (!BarManager() || BarManager()->AutoDockColor()) SetParentColor(true);
  else SetColor(BarManager()->DockColor());
  FUseOwnColor = false;
}

void TdxBarDockControl::SetUseOwnColor(bool value) {
  if (FUseOwnColor == value) return;
  FUseOwnColor = value;
  if (!value) UpdateColor();
  Invalidate();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool value) {
  if (FUseOwnSunkenBorder == value) return;
  bool before = GetSunkenBorder();
  // Switched on it keeps the border it shows; switched off the manager's
  // decides again.
  if (value) FSunkenBorder = before;
  FUseOwnSunkenBorder = value;
  if (GetSunkenBorder() != before) RefreshFrames();
  Invalidate();
}

void TdxBarDockControl::SetSunkenBorder(bool value) {
  bool before = GetSunkenBorder();
  FSunkenBorder = value;
  FUseOwnSunkenBorder = true;
  if (GetSunkenBorder() != before) RefreshFrames();
}

void TdxBarDockControl::Paint() {
  TRect client = ClientRect();
  if (ComponentState().Contains(csDesigning)) {
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->Rectangle(client);
    canvas->Pen()->SetStyle(psSolid);
    return;
  }
  TColor color = FUseOwnColor ? Color() : DockColor();
  FillBackground(Canvas(), client, color, client);
  DrawRowEdges(this, Canvas(), DockingStyle() == dsBottom || DockingStyle() == dsRight);
}

void TdxBarDockControl::Loaded() {
  TdxDockControl::Loaded();
  if (!BarManager()) {
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
      if (TdxBarManager* manager = TdxBarManager::ManagerOfForm(form)) SetBarManager(manager);
  }
  // Without a bar docked a placed site takes no room at run time.
  UpdateDock();
}

}  // namespace tarnel::bars
