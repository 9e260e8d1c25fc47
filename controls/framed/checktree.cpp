// TRzCustomTreeView and TRzCheckTree.
#include "controls/framed/checktree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/system/systemfacts.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"

#include <commctrl.h>

namespace tarnel::controls {

IMPLEMENT_ENUM_INFO(TRzCheckState, "csUnknown", "csUnchecked", "csChecked", "csPartiallyChecked")

// --- TRzCustomTreeView --------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRzCustomTreeView) {
  using V = TRzCustomTreeView;
  PublishFrameProperties(p);
  p.Property("SelectionPen", &V::SelectionPen, &V::SetSelectionPen);
  p.Property("AutoSelect", &V::AutoSelect, &V::SetAutoSelect).Default(false);
  p.Event("OnMouseWheelUp", &V::OnMouseWheelUp);
  p.Event("OnMouseWheelDown", &V::OnMouseWheelDown);
}

TRzCustomTreeView::TRzCustomTreeView(TComponent* owner)
    : TRzFramed<TTreeView>(owner), FSelectionPen(std::make_unique<TPen>()) {
  FSelectionPen->SetColor(clBtnShadow);
  FSelectionPen->OnChange = [this](TObject*) { Invalidate(); };
  SetTabStop(true);
  SetParentColor(false);
}

TRzCustomTreeView::~TRzCustomTreeView() = default;

void TRzCustomTreeView::SetSelectionPen(TPen* value) { FSelectionPen->Assign(value); }

void TRzCustomTreeView::SetAutoSelect(bool value) {
  FAutoSelect = value;
  if (value && AutoExpand()) TTreeView::SetAutoExpand(false);
}

void TRzCustomTreeView::SetAutoExpand(bool value) {
  TTreeView::SetAutoExpand(value);
  if (value) FAutoSelect = false;
}

TTreeNode* TRzCustomTreeView::Selected() const {
  if (!HandleAllocated()) return nullptr;
  if (RightClickSelect() && FContextNode) return FContextNode;
  return TTreeView::Selected();
}

void TRzCustomTreeView::CreateParams(TCreateParams& params) {
  TTreeView::CreateParams(params);
  if (PlatformIsNT() && ComCtlVersionMS() < 0x00040048) params.Style |= TVS_NOTOOLTIPS;
}

void TRzCustomTreeView::Expand(TTreeNode* node) {
  TTreeView::Expand(node);
  if (FAutoSelect && node) node->SetSelected(true);
}

bool TRzCustomTreeView::CanCollapse(TTreeNode* node) {
  if (FAutoSelect && node) node->SetSelected(true);
  return TTreeView::CanCollapse(node);
}

void TRzCustomTreeView::DoNodeContextMenu(TTreeNode* node, TPoint& point, TPopupMenu*& menu) {
  if (OnNodeContextMenu) OnNodeContextMenu(this, node, point, menu);
}

void TRzCustomTreeView::ShowNodeContextMenu(TTreeNode* node, TPoint point) {
  TPopupMenu* menu = PopupMenu();
  DoNodeContextMenu(node, point, menu);
  if (menu != PopupMenu()) FMenuShown = true;
  if (menu) {
    TPoint screen = ClientToScreen(point);
    menu->SetPopupComponent(this);
    menu->Popup(screen.X, screen.Y);
  }
}

void TRzCustomTreeView::ShowKeyboardContextMenu() {
  if (TTreeNode* node = Selected()) {
    TRect r = node->DisplayRect(true);
    ShowNodeContextMenu(node, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  } else if (PopupMenu()) {
    TPoint screen = ClientToScreen(TPoint{0, 0});
    PopupMenu()->SetPopupComponent(this);
    PopupMenu()->Popup(screen.X, screen.Y);
  }
}

void TRzCustomTreeView::MouseWheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  int pos = GetScrollPos(Handle(), SB_VERT);
  if (delta < 0) {
    pos += static_cast<int>(lines);
  } else {
    pos -= static_cast<int>(lines);
    if (pos < 0) return;
  }
  SendMessageW(Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
  SetScrollPos(Handle(), SB_VERT, pos, TRUE);
}

void TRzCustomTreeView::PaintSelectionOutline() {
  if (HideSelection() || Focused() || !HandleAllocated()) return;
  TTreeNode* node = TTreeView::Selected();
  if (!node) return;
  TRect r = node->DisplayRect(true);
  HDC dc = GetDC(Handle());
  {
    TControlCanvasScope scope(*FFrameCanvas, dc);
    FFrameCanvas->Pen()->Assign(FSelectionPen.get());
    FFrameCanvas->Brush()->SetStyle(bsClear);
    FFrameCanvas->Rectangle(r);
    FFrameCanvas->Brush()->SetStyle(bsSolid);
  }
  ReleaseDC(Handle(), dc);
}

void TRzCustomTreeView::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      BeforePaint();
      TRzFramed<TTreeView>::WndProc(m);
      PaintSelectionOutline();
      return;
    case WM_MOUSEWHEEL: {
      auto delta = static_cast<int16_t>(HIWORD(m.WParam));
      bool handled = false;
      TShiftState shift = MouseFlagsToShiftState(LOWORD(m.WParam));
      TPoint pos{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
      if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
      if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
      if (HandleAllocated()) MouseWheel(delta);
      m.Result = 1;
      return;
    }
    case CN_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(m.LParam);
      if (header && header->code == NM_RCLICK && !ComponentState().Contains(csDesigning)) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        FContextNode = GetNodeAt(p.x, p.y);
        if (!FContextNode) FContextNode = TTreeView::Selected();
        if (FContextNode) {
          TPopupMenu* menu = PopupMenu();
          TPoint point{p.x, p.y};
          DoNodeContextMenu(FContextNode, point, menu);
          if (menu) {
            TPoint screen = ClientToScreen(point);
            menu->SetPopupComponent(this);
            menu->Popup(screen.X, screen.Y);
          }
        }
        FContextNode = nullptr;
        FMenuShown = true;
        m.Result = 1;
        return;
      }
      break;
    }
    case WM_RBUTTONUP:
      if (FMenuShown && PopupMenu()) {
        // The menu was shown for the click already: not a second time.
        TPopupMenu* menu = PopupMenu();
        bool autoPopup = menu->AutoPopup();
        menu->SetAutoPopup(false);
        TRzFramed<TTreeView>::WndProc(m);
        menu->SetAutoPopup(autoPopup);
        FMenuShown = false;
        return;
      }
      FMenuShown = false;
      break;
    case WM_CONTEXTMENU:
      if (FMenuShown || ComponentState().Contains(csDesigning)) return;
      if (m.LParam == -1) {
        ShowKeyboardContextMenu();
        return;
      }
      if (TTreeNode* node = TTreeView::Selected()) {
        POINT p{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
        ::ScreenToClient(Handle(), &p);
        ShowNodeContextMenu(node, TPoint{p.x, p.y});
        return;
      }
      break;
    case WM_SETREDRAW:
      // The system's meaning of the message, which the tree view's own
      // handling leaves out: the window counts as hidden while redrawing is
      // off. The tree view then skips, for each item added or changed, the
      // pass over all its shown items that it makes for a visible window,
      // and makes it once when redrawing is back on.
      if (!HandleAllocated()) break;
      if (m.WParam) DefWindowProcW(Handle(), WM_SETREDRAW, TRUE, 0);
      TRzFramed<TTreeView>::WndProc(m);
      if (!m.WParam) DefWindowProcW(Handle(), WM_SETREDRAW, FALSE, 0);
      return;
    case WM_KEYDOWN:
      if ((m.WParam == VK_APPS && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000)) ||
          (m.WParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000))) {
        if (!ComponentState().Contains(csDesigning)) ShowKeyboardContextMenu();
        return;
      }
      break;
    default: break;
  }
  TRzFramed<TTreeView>::WndProc(m);
}

// --- TRzCheckTree -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRzCheckTree) {
  using V = TRzCheckTree;
  p.Property("CascadeChecks", &V::CascadeChecks, &V::SetCascadeChecks).Default(true);
  p.Property("HighlightColor", &V::HighlightColor, &V::SetHighlightColor)
      .Default(clHighlight)
      .Idents(ColorIdentifiers());
  p.Redeclare("ReadOnly").Default(true);
  p.Event("OnStateChanging", &V::OnStateChanging);
  p.Event("OnStateChange", &V::OnStateChange);
  p.Event("OnUpdateChildren", &V::OnUpdateChildren);
}

TRzCheckTree::TRzCheckTree(TComponent* owner) : TRzCustomTreeView(owner), FCheckImages(new TImageList(this)) {
  FCheckImages->SetName("CheckImages");
  FCheckImages->SetSubComponent(true);
  FCheckImages->SetWidth(16);
  FCheckImages->SetHeight(16);
  SetAutoSelect(false);
  SetReadOnly(true);
  CreateCheckImages();
  SetStateImages(FCheckImages);
  FCheckImagesWidth = FCheckImages->Width();
}

TRzCheckTree::~TRzCheckTree() = default;

void TRzCheckTree::Loaded() {
  TRzCustomTreeView::Loaded();
  UpdateImagesWidth();
}

TRzCheckState TRzCheckTree::NodeState(const TTreeNode* node) {
  int index = node ? node->StateIndex() : -1;
  return index < 0 ? csUnchecked : static_cast<TRzCheckState>(index & 0xFF);
}

TRzCheckState TRzCheckTree::GetItemState(int index) const { return NodeState(Items()->Item(index)); }

bool TRzCheckTree::CanChangeState(TTreeNode* node, TRzCheckState newState) {
  bool allow = true;
  if (OnStateChanging) OnStateChanging(this, node, newState, allow);
  return allow;
}

void TRzCheckTree::StateChanged(TTreeNode* node, TRzCheckState newState) {
  if (OnStateChange) OnStateChange(this, node, newState);
}

void TRzCheckTree::ChangeNodeState(TTreeNode* node, TRzCheckState newState) {
  if (!node || !CanChangeState(node, newState)) return;
  node->SetStateIndex(newState);
  StateChanged(node, newState);
}

void TRzCheckTree::ToggleState(TTreeNode* node) {
  FClickPending = false;
  if (!node) return;
  switch (NodeState(node)) {
    case csUnknown: return;
    case csChecked: ChangeNodeState(node, csUnchecked); break;
    default: ChangeNodeState(node, csChecked); break;
  }
  if (!FCascadeChecks) return;
  bool checked = NodeState(node) == csChecked;
  UpdateChildStates(node, checked);
  UpdateParentStates(node);
}

// Each state image set on a shown item costs the tree window a pass over all
// its shown items to size its scroll bars, redrawing on or off. Told that the
// subtree's top is closed, the window passes over none of the subtree; with
// its scroll bars held meanwhile, it cannot hide them or move the view for
// the shorter pass. Nothing is shown or told to the program: the window is
// hidden by the update around this, the items keep their places, the mark
// is reported as the window will show it again, and turning redrawing back
// on measures the whole tree again. Any message that could see the
// difference gives the subtree back first (see WndProc).
void TRzCheckTree::KeepOut(TTreeNode* node) {
  HWND window = Handle();
  HTREEITEM item = node->ItemId();
  if (!(SendMessageW(window, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED))
    return;
  FKeptOutStyle = GetWindowLongPtrW(window, GWL_STYLE);
  if (!(FKeptOutStyle & TVS_NOSCROLL)) SetWindowLongPtrW(window, GWL_STYLE, FKeptOutStyle | TVS_NOSCROLL);
  SetExpandedMark(item, false);
  FKeptOut = item;
}

void TRzCheckTree::GiveBack() {
  if (!FKeptOut) return;
  HTREEITEM item = std::exchange(FKeptOut, nullptr);
  if (!HandleAllocated()) return;
  SetExpandedMark(item, true);
  if (!(FKeptOutStyle & TVS_NOSCROLL)) SetWindowLongPtrW(Handle(), GWL_STYLE, FKeptOutStyle);
}

void TRzCheckTree::SetExpandedMark(HTREEITEM item, bool on) {
  // The mark alone: no expanding or collapsing, no notification.
  TVITEMW tv{};
  tv.mask = TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.stateMask = TVIS_EXPANDED;
  tv.state = on ? TVIS_EXPANDED : 0;
  SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

bool TRzCheckTree::KeptOutSees(const TMessage& m) const {
  // What a cascade sends: state images set and read. Anything else (a
  // node expanded, added or hit, a paint, the window going) sees the
  // subtree whole again.
  switch (m.Msg) {
    case TVM_SETITEMW: {
      const auto* tv = reinterpret_cast<const TVITEMW*>(m.LParam);
      return tv && (tv->hItem != FKeptOut || !(tv->mask & TVIF_STATE) || !(tv->stateMask & TVIS_EXPANDED));
    }
    case TVM_GETITEMSTATE:
    case TVM_GETITEMW: return true;
    default: return false;
  }
}

void TRzCheckTree::ReportKeptOutExpanded(TMessage& m) const {
  if (m.Msg == TVM_GETITEMSTATE && reinterpret_cast<HTREEITEM>(m.WParam) == FKeptOut) {
    m.Result |= static_cast<LRESULT>(m.LParam & TVIS_EXPANDED);
  } else if (m.Msg == TVM_GETITEMW) {
    auto* tv = reinterpret_cast<TVITEMW*>(m.LParam);
    if (m.Result && tv && tv->hItem == FKeptOut) tv->state |= TVIS_EXPANDED;
  }
}

void TRzCheckTree::UpdateChildStates(TTreeNode* node, bool checked) {
  // Pre-order over the descendants: each gets its own veto and event. The
  // walk goes by child position, which costs nothing, where asking a node
  // for its next sibling looks for it among all its siblings.
  const TRzCheckState state = checked ? csChecked : csUnchecked;
  // Many children change with redrawing off, repainted once, and out of the
  // window's passes over its shown items (a label being edited would be
  // ended by the scroll bars' hold: then the window passes as it does).
  TTreeNodes* nodes = Items();
  const bool many = node->Count() > 1;
  if (many) nodes->BeginUpdate();
  {
    TScopeExit update([&] {
      if (many) nodes->EndUpdate();
    });
    TScopeExit giveBack([&] { GiveBack(); });
    if (many && !FKeptOut && HandleAllocated() && node->ItemId() && !IsEditing()) KeepOut(node);
    std::vector<std::pair<TTreeNode*, int>> path{{node, 0}};
    while (!path.empty()) {
      auto& [parent, next] = path.back();
      if (next >= parent->Count()) {
        path.pop_back();
        continue;
      }
      TTreeNode* child = parent->Item(next++);
      ChangeNodeState(child, state);
      if (child->Count() > 0) path.emplace_back(child, 0);
    }
  }
  if (OnUpdateChildren) OnUpdateChildren(this);
}

void TRzCheckTree::UpdateParentStates(TTreeNode* node) {
  for (TTreeNode* parent = node->Parent(); parent; parent = parent->Parent()) {
    int checked = 0, unchecked = 0;
    TRzCheckState state = csUnchecked;
    bool partial = false;
    for (int i = 0, count = parent->Count(); i < count; ++i) {
      TRzCheckState s = NodeState(parent->Item(i));
      if (s == csChecked) ++checked;
      else if (s == csUnchecked) ++unchecked;
      if (s == csPartiallyChecked || (checked > 0 && unchecked > 0)) {
        partial = true;
        break;
      }
    }
    if (partial) state = csPartiallyChecked;
    else state = checked > 0 ? csChecked : csUnchecked;
    ChangeNodeState(parent, state);
  }
}

void TRzCheckTree::BeforePaint() {
  // New nodes show unchecked, without events. Only nodes the window was
  // given without a state since the last paint can have none: a paint
  // costs nothing for the nodes it has seen before.
  if (FUnset.empty()) return;
  std::vector<TTreeNode*> unset(FUnset.begin(), FUnset.end());
  FUnset.clear();
  for (TTreeNode* n : unset)
    if (n->StateIndex() < 0) n->SetStateIndex(csUnchecked);
}

void TRzCheckTree::Delete(TTreeNode* node) {
  FUnset.erase(node);
  TRzCustomTreeView::Delete(node);
}

void TRzCheckTree::NoteUnset(TMessage& m) {
  switch (m.Msg) {
    case TVM_INSERTITEMW: {
      // The node is in the message; the platform leaves a window item
      // without a state image for a node without a state.
      const auto* insert = reinterpret_cast<const TVINSERTSTRUCTW*>(m.LParam);
      auto* node = insert ? reinterpret_cast<TTreeNode*>(insert->item.lParam) : nullptr;
      if (node && m.Result && node->StateIndex() < 0) FUnset.insert(node);
      break;
    }
    case TVM_SETITEMW: {
      // A node's state taken away again (StateIndex -1).
      const auto* item = reinterpret_cast<const TVITEMW*>(m.LParam);
      if (!item || !(item->mask & TVIF_STATE) || !(item->stateMask & TVIS_STATEIMAGEMASK) ||
          (item->state & TVIS_STATEIMAGEMASK))
        break;
      TTreeNode* node = Items()->GetNode(item->hItem);
      if (node && node->StateIndex() < 0) FUnset.insert(node);
      break;
    }
    case TVM_DELETEITEM:
      if (reinterpret_cast<HTREEITEM>(m.LParam) == TVI_ROOT) FUnset.clear();
      break;
    default: break;
  }
}

void TRzCheckTree::UpdateImagesWidth() { FImagesWidth = Images() ? Images()->Width() : 0; }

void TRzCheckTree::SetImages(TCustomImageList* value) {
  TRzCustomTreeView::SetImages(value);
  UpdateImagesWidth();
}

void TRzCheckTree::SetHighlightColor(TColor value) {
  if (value == FHighlightColor) return;
  FHighlightColor = value;
  CreateCheckImages();
  Invalidate();
}

namespace {
// Loads a check-box picture with its marker colours replaced.
void LoadRemapped(TBitmap& bitmap, const char* name, TColor frame, TColor mark) {
  bitmap.LoadFromResourceName(nullptr, name);
  bitmap.SetPixelFormat(pf32bit);  // a palette would snap the new colours
  TColor face = ColorToRGB(clWindow);
  const std::pair<TColor, TColor> map[] = {
      {clWhite, face}, {clGray, ColorToRGB(frame)}, {clRed, face}, {clFuchsia, face}, {clBlue, mark}};
  TCanvas* c = bitmap.Canvas();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      TColor p = c->Pixels(x, y);
      for (const auto& [from, to] : map)
        if (p == from) {
          c->SetPixels(x, y, to);
          break;
        }
    }
}
} // namespace

void TRzCheckTree::CreateCheckImages() {
  FCheckImages->Clear();
  const char* names[] = {"RZCOMMON_CHECKBOX_UNCHECKED", "RZCOMMON_CHECKBOX_UNCHECKED", "RZCOMMON_CHECKBOX_CHECKED",
                         "RZCOMMON_CHECKBOX_GRAYED"};
  TColor mark = ColorToRGB(FHighlightColor);
  // The mark never takes the transparent colour (or the frame's grey).
  if (mark == clOlive || mark == clGray) mark += 1;
  const TThemeLibrary& lib = Service<TThemeLibraryService>().Entries();
  HTHEME theme = ThemesActive() && lib.OpenThemeData ? lib.OpenThemeData(nullptr, L"BUTTON") : nullptr;
  static const int themedStates[] = {1 /* CBS_UNCHECKEDNORMAL */, 1, 5 /* CBS_CHECKEDNORMAL */, 9 /* CBS_MIXEDNORMAL */};
  for (int i = 0; i < 4; ++i) {
    TBitmap image;
    image.SetSize(16, 16);
    if (theme && lib.DrawThemeBackground) {
      image.Canvas()->Brush()->SetColor(clWindow);
      image.Canvas()->FillRect(TRect{0, 0, 16, 16});
      TRect r{0, 0, 16, 16};
      lib.DrawThemeBackground(theme, image.Canvas()->Handle(), 3 /* BP_CHECKBOX */, themedStates[i], &r, nullptr);
      FCheckImages->Add(&image, nullptr);
    } else {
      image.Canvas()->Brush()->SetColor(clOlive);
      image.Canvas()->FillRect(TRect{0, 0, 16, 16});
      TBitmap box;
      LoadRemapped(box, names[i], FrameColor(), mark);
      image.Canvas()->Draw(2, 2, &box);
      FCheckImages->AddMasked(&image, clOlive);
    }
  }
  if (theme && lib.CloseThemeData) lib.CloseThemeData(theme);
}

bool TRzCheckTree::InMark(TTreeNode* node, int x, int y) const {
  if (!node) return false;
  TRect text = node->DisplayRect(true);
  return x <= text.Left - FImagesWidth && x > text.Left - FImagesWidth - FCheckImagesWidth && text.Top <= y &&
         y <= text.Bottom;
}

void TRzCheckTree::WndProc(TMessage& m) {
  if (FKeptOut) {
    if (!KeptOutSees(m)) {
      GiveBack();
    } else if (m.Msg != TVM_SETITEMW) {
      TRzCustomTreeView::WndProc(m);
      ReportKeptOutExpanded(m);
      return;
    }
  }
  switch (m.Msg) {
    case WM_LBUTTONDOWN: {
      int x = static_cast<int16_t>(LOWORD(m.LParam)), y = static_cast<int16_t>(HIWORD(m.LParam));
      TTreeNode* node = GetNodeAt(x, y);
      if (node && InMark(node, x, y)) {
        FClickPending = true;
        FPendingIndex = node->AbsoluteIndex();
      } else {
        FClickPending = false;
      }
      break;
    }
    case WM_LBUTTONUP: {
      int x = static_cast<int16_t>(LOWORD(m.LParam)), y = static_cast<int16_t>(HIWORD(m.LParam));
      TTreeNode* node = TTreeView::Selected();
      TRect client = ClientRect();
      // A release on another node's row is a change of mind, not a click.
      TTreeNode* under = node ? GetNodeAt(x, y) : nullptr;
      if (FClickPending && node && node->AbsoluteIndex() == FPendingIndex && x >= 0 && y >= 0 && x < client.Right &&
          y < client.Bottom && (!under || under == node))
        ToggleState(node);
      FClickPending = false;
      break;
    }
    case WM_KEYUP:
      if (m.WParam == VK_SPACE && !IsEditing() && TTreeView::Selected()) ToggleState(TTreeView::Selected());
      break;
    case WM_CHAR:
      // Space toggles on key-up; the character would beep or search.
      if (m.WParam == L' ') return;
      break;
    case TVM_INSERTITEMW: {
      // A node without a state gets its unchecked state as the window
      // takes it (no events, as at a paint): setting the state image once
      // the item is shown costs the window a pass over all its shown items,
      // each time.
      auto* insert = reinterpret_cast<TVINSERTSTRUCTW*>(m.LParam);
      auto* node = insert ? reinterpret_cast<TTreeNode*>(insert->item.lParam) : nullptr;
      if (node && node->StateIndex() < 0 && (insert->item.mask & TVIF_STATE) &&
          (insert->item.stateMask & TVIS_STATEIMAGEMASK)) {
        node->SetStateIndex(csUnchecked);
        insert->item.state = (insert->item.state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(csUnchecked);
      }
      TRzCustomTreeView::WndProc(m);
      NoteUnset(m);
      return;
    }
    case TVM_SETITEMW:
    case TVM_DELETEITEM:
      TRzCustomTreeView::WndProc(m);
      NoteUnset(m);
      return;
    default: break;
  }
  TRzCustomTreeView::WndProc(m);
}

}  // namespace tarnel::controls
