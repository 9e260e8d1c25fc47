// TRzCustomListView and TRzListView.
#include "controls/framed/framedlistview.h"

#include <algorithm>

#include "controls/system/systemfacts.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/menus.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"

#include <commctrl.h>

namespace tarnel::controls {

// Runs a report-style list whose header is drawn by the control and whose messages are partly
// handled before the inherited list sees them. CreateWnd colours the window, replaces the header's
// window procedure and sets the header items' format; owner-drawn items then come back as
// WM_DRAWITEM through WndProc to DrawHeaderItem. ColClick sorts and records FSortColumn and
// FSortDescending, which that drawing reads for its arrow. FHotHeaderItem and FHeaderPressed are
// fed by the header's replacement procedure and choose the themed state. That procedure finds the
// list through a window property, so the hook must be gone before the list is.
IMPLEMENT_ENUM_INFO(TRzLVHeaderSortDisplayMode, "hsdmNone", "hsdmLeftAlign", "hsdmRightOfText", "hsdmRightAlign")

IMPLEMENT_CLASS(TRzCustomListView)

IMPLEMENT_PUBLISHED_CLASS(TRzListView) {
  using V = TRzListView;
  // The defaults below repeat the field initialisers in the class (for example true for
  // FFillLastColumn); change both together, or a new control and its published default disagree.
  PublishFrameProperties(p);
  p.Property("AlphaSortAll", &V::AlphaSortAll, &V::SetAlphaSortAll).Default(false);
  p.Property("EditOnRowClick", &V::EditOnRowClick, &V::SetEditOnRowClick).Default(false);
  p.Property("FillLastColumn", &V::FillLastColumn, &V::SetFillLastColumn).Default(true);
  p.Property("HeaderDefaultDrawing", &V::HeaderDefaultDrawing, &V::SetHeaderDefaultDrawing).Default(true);
  p.Property("HeaderSortDisplayMode", &V::HeaderSortDisplayMode, &V::SetHeaderSortDisplayMode)
      .Default(hsdmRightOfText);
  p.Event("OnCheckStateChanging", &V::OnCheckStateChanging);
  p.Event("OnCheckStateChange", &V::OnCheckStateChange);
  p.Event("OnItemContextMenu", &V::OnItemContextMenu);
  p.Event("OnMouseWheelUp", &V::OnMouseWheelUp);
  p.Event("OnMouseWheelDown", &V::OnMouseWheelDown);
}

TRzCustomListView::TRzCustomListView(TComponent* owner) : TRzFramed<TListView>(owner) {}

// A header that is still alive must not keep a property pointing at a destroyed list.
TRzCustomListView::~TRzCustomListView() { UnhookHeader(); }

// The header's replacement window procedure: it follows the hot and the
// pressed item for themed drawing, and lets the designer have the mouse.
struct TRzListViewHeaderHook {
  static constexpr const wchar_t* Property = L"TarnelRzListView";
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* list = static_cast<TRzCustomListView*>(GetPropW(window, Property));
    // Without the property there is no list and so no saved procedure to call; the default one is
    // all that is left.
    if (!list) return DefWindowProcW(window, msg, wParam, lParam);
    auto previous = reinterpret_cast<WNDPROC>(list->FHeaderPreviousProc);
    // The header is going away. The old procedure was read into a local above, so it can finish
    // its own cleanup before the property and both fields are cleared; a later UnhookHeader then
    // finds nothing to do.
    if (msg == WM_NCDESTROY) {
      LRESULT result = CallWindowProcW(previous, window, msg, wParam, lParam);
      RemovePropW(window, Property);
      list->FHeaderWindow = nullptr;
      list->FHeaderPreviousProc = 0;
      return result;
    }
    // HTTRANSPARENT makes Windows offer the mouse to the window beneath, here the list, so the
    // header doesn't react while designing.
    if (msg == WM_NCHITTEST && list->ComponentState().Contains(csDesigning)) return HTTRANSPARENT;
    // A C++ exception must not travel through a Windows callback, so it is handed to Application
    // here. The message still reaches the old procedure afterwards.
    try {
      list->HeaderMessage(msg, wParam, lParam);
    } catch (...) {
      if (Application) Application->HandleException(list, std::current_exception());
    }
    return CallWindowProcW(previous, window, msg, wParam, lParam);
  }
};

// Does nothing when the current header is already hooked: hooking twice would save the replacement
// as its own predecessor and make it call itself without end.
void TRzCustomListView::HookHeader() {
  HWND header = HeaderHandle();
  if (!header || header == FHeaderWindow) return;
  UnhookHeader();
  FHeaderWindow = header;
  // The property goes in before the procedure is replaced, so the first message the new procedure
  // receives can already find the list.
  SetPropW(header, TRzListViewHeaderHook::Property, this);
  FHeaderPreviousProc =
      SetWindowLongPtrW(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TRzListViewHeaderHook::Proc));
}

void TRzCustomListView::UnhookHeader() {
  if (!FHeaderWindow) return;
  // The header may have been destroyed in the meantime; then there is no procedure to restore and
  // only the fields are cleared.
  if (IsWindow(FHeaderWindow)) {
    SetWindowLongPtrW(FHeaderWindow, GWLP_WNDPROC, FHeaderPreviousProc);
    RemovePropW(FHeaderWindow, TRzListViewHeaderHook::Property);
  }
  FHeaderWindow = nullptr;
  FHeaderPreviousProc = 0;
}

void TRzCustomListView::HeaderMessage(UINT msg, WPARAM, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      // While the button is down the hot item stays frozen, so the item drawn as pressed is the
      // one that was hot when the press began, even if the mouse moves on.
      if (ThemesActive() && !FHeaderPressed) {
        HDHITTESTINFO hit{};
        // The halves are signed: 0xFFFB is -5, a point left of the header, not 65531.
        hit.pt = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        SendMessageW(FHeaderWindow, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        int item = (hit.flags & (HHT_ONHEADER | HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? hit.iItem : -1;
        // Repaints only when the item changes, not on every mouse move; -1 stands for a point on
        // no item.
        if (item != FHotHeaderItem) {
          FHotHeaderItem = item;
          InvalidateRect(FHeaderWindow, nullptr, FALSE);
        }
      }
      break;
    case WM_LBUTTONDOWN: FHeaderPressed = true; break;
    case WM_LBUTTONUP: FHeaderPressed = false; break;
    default: break;
  }
}

void TRzCustomListView::DestroyWnd() {
  // Must come before the inherited call, while the header window can still take its old procedure
  // back.
  UnhookHeader();
  TRzFramed<TListView>::DestroyWnd();
}

void TRzCustomListView::Loaded() {
  TRzFramed<TListView>::Loaded();
  // The flag makes AdjustLastColumn leave room for a vertical scroll bar even when the list
  // already has items.
  FLoadingFit = true;
  AdjustLastColumn();
  FLoadingFit = false;
}

void TRzCustomListView::SetBounds(int left, int top, int width, int height) {
  // The old size has to be compared before the inherited call overwrites it. A pure move leaves
  // the column widths alone.
  bool changed = width != Width() || height != Height();
  TRzFramed<TListView>::SetBounds(left, top, width, height);
  if (changed) AdjustLastColumn();
}

void TRzCustomListView::SetFillLastColumn(bool value) {
  if (value == FFillLastColumn) return;
  FFillLastColumn = value;
  AdjustLastColumn();
}

// Gives the last column what the others leave of the client width. With 300 pixels of client
// width, a scroll bar of 17, no items and other columns of 100 and 80, it gets 300 - 17 - 180 =
// 103. If the others already fill the space, the last column keeps its width. The early returns
// stand before BeginUpdate so that it is always paired with EndUpdate.
void TRzCustomListView::AdjustLastColumn() {
  if (!FFillLastColumn || ViewStyle() != vsReport || ComponentState().Contains(csDestroying)) return;
  int count = Columns()->Count();
  if (count == 0) return;
  Items()->BeginUpdate();
  int sum = 0;
  for (int i = 0; i + 1 < count; ++i) sum += Column(i)->Width();
  int available = ClientWidth();
  // An empty or loading list reserves the scroll bar's width in advance, so that rows arriving
  // later don't push the last column under it.
  if (Items()->Count() == 0 || FLoadingFit || ComponentState().Contains(csLoading))
    available -= GetSystemMetrics(SM_CXVSCROLL);
  if (sum < available) {
    int width = available - sum;
    // A remainder of 1 to 4 pixels is raised to 5, so the column stays wide enough to see and
    // grab.
    Column(count - 1)->SetWidth(width <= 4 ? 5 : width);
  }
  Items()->EndUpdate();
}

int TRzCustomListView::CompareByColumn(TListItem* a, TListItem* b, int column) {
  if (column < 0 || !a || !b) return 0;
  auto text = [column](TListItem* item) {
    if (column == 0) return item->Caption();
    // Column 0 is the caption, so column 1 is subitem 0. An item with too few subitems counts as
    // having an empty text there.
    return column - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(column - 1) : std::string();
  };
  std::string s1 = text(a), s2 = text(b);
  int result = CompareText(s1, s2);
  // CompareText puts an empty text first; these two lines turn that round. "abc" against "" gives
  // a positive result and returns -1, so the item with text leads. Two empty texts stay equal at
  // 0.
  if (s2.empty() && result > 0) return -1;
  if (s1.empty() && result < 0) return 1;
  return result;
}

// The first click on a column sorts ascending and remembers it in FLastAscending; a second click
// on the same column sorts descending and resets that to -1, so a third ascends again. Clicking
// column 2 and then column 0 starts column 0 ascending. The inherited call comes last, after the
// rows have been reordered.
void TRzCustomListView::ColClick(TListColumn* column) {
  if (FAlphaSortAll && column) {
    int index = column->Index();
    if (index == FLastAscending) {
      // The column is set before the direction because SetSortDescending invalidates FSortColumn's
      // header item and updates the window at once.
      SetSortColumn(index);
      SetSortDescending(true);
      // Negating the whole comparison also reverses the rule for empty texts: descending, they
      // come first.
      CustomSort([index](TListItem* a, TListItem* b) { return -CompareByColumn(a, b, index); });
      FLastAscending = -1;
    } else {
      SetSortColumn(index);
      SetSortDescending(false);
      CustomSort([index](TListItem* a, TListItem* b) { return CompareByColumn(a, b, index); });
      FLastAscending = index;
    }
  }
  TRzFramed<TListView>::ColClick(column);
}

HWND TRzCustomListView::HeaderHandle() {
  if (!HandleAllocated()) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
}

void TRzCustomListView::InvalidateHeaderItem(int index) {
  HWND header = HeaderHandle();
  if (!header || index < 0) return;
  RECT r;
  if (SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
    InvalidateRect(header, &r, TRUE);
}

void TRzCustomListView::SetSortColumn(int index) {
  // Both the old and the new column need repainting: one loses the arrow, the other gains it. An
  // index of -1 is skipped by InvalidateHeaderItem.
  InvalidateHeaderItem(FSortColumn);
  InvalidateHeaderItem(index);
  FSortColumn = index;
  if (ComCtlVersionMS() > 0x0005FFFF) RefreshHeaderItems();
}

void TRzCustomListView::SetSortDescending(bool value) {
  InvalidateHeaderItem(FSortColumn);
  FSortDescending = value;
  if (ComCtlVersionMS() > 0x0005FFFF) RefreshHeaderItems();
  if (HandleAllocated()) Update();
}

void TRzCustomListView::SetHeaderSortDisplayMode(TRzLVHeaderSortDisplayMode value) {
  // At or below this library version the requested mode is dropped and hsdmNone stored, which
  // leaves the header items as plain strings.
  FHeaderSortDisplayMode = ComCtlVersionMS() > 0x00040045 ? value : hsdmNone;
  RefreshHeaderItems();
  if (HWND header = HeaderHandle()) InvalidateRect(header, nullptr, TRUE);
}

// Switches each header item between owner-drawn and ordinary text. FHeaderUpdate keeps a nested
// call from starting the loop again while the items are being changed.
void TRzCustomListView::RefreshHeaderItems() {
  HWND header = HeaderHandle();
  if (!header || ViewStyle() != vsReport || FHeaderUpdate > 0) return;
  ++FHeaderUpdate;
  for (int i = Columns()->Count() - 1; i >= 0; --i) {
    HDITEMW item{};
    // Only the format is read and written back, so width, text and order stay as they are.
    item.mask = HDI_FORMAT;
    if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) continue;
    int align = item.fmt & HDF_JUSTIFYMASK;
    if (FHeaderSortDisplayMode != hsdmNone) {
      // The format is rebuilt from the alignment bits alone, which drops old string, image or
      // owner-draw flags. A right-aligned item becomes HDF_OWNERDRAW with HDF_RIGHT.
      item.fmt = HDF_OWNERDRAW | align;
    } else {
      item.fmt = HDF_STRING | align;
      if (Column(i)->ImageIndex() >= 0 && SmallImages()) item.fmt |= HDF_IMAGE;
    }
    SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  --FHeaderUpdate;
  InvalidateRect(header, nullptr, TRUE);
}

// Paints the background, then, if FHeaderDefaultDrawing is set and the index is a real column, the
// arrow, image and caption. Each step narrows the text rectangle for the next one. The DC is the
// caller's and gets its state back at the end.
void TRzCustomListView::DrawHeaderItem(HDC dc, int index, TRect rect) {
  int saved = SaveDC(dc);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetColor(clBtnFace);
  bool themed = ThemesActive();
  if (!themed) {
    canvas.FillRect(rect);
    InflateRect(rect, -2, -2);
  } else {
    const TThemeLibrary& lib = Service<TThemeLibraryService>().Entries();
    // The theme functions may be absent, so each pointer is tested before use, and a theme that
    // was opened is closed again.
    HTHEME theme = lib.OpenThemeData ? lib.OpenThemeData(FHeaderWindow, L"HEADER") : nullptr;
    if (theme && lib.DrawThemeBackground) {
      int state = index == FHotHeaderItem ? (FHeaderPressed ? 3 : 2) : 1;  // HIS_PRESSED, HIS_HOT, HIS_NORMAL
      lib.DrawThemeBackground(theme, dc, 1 /* HP_HEADERITEM */, state, &rect, nullptr);
    }
    if (theme && lib.CloseThemeData) lib.CloseThemeData(theme);
    InflateRect(rect, -2, -2);
  }
  if (FHeaderDefaultDrawing && index >= 0 && index < Columns()->Count()) {
    TListColumn* column = Column(index);
    TRect text = rect;
    text.Left += 4;
    text.Right -= 4;
    IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    // The arrow's box follows from the header's height. For a text rectangle from (6, 2) to (94,
    // 22), s is 24 / 2 - 1 = 11, giving a box from (6, 5) to (18, 16), 12 wide.
    auto arrowBox = [](const TRect& r) {
      int s = (r.Top + r.Bottom) / 2 - 1;
      TRect box;
      box.Left = r.Left;
      box.Right = r.Left + s + 1;
      box.Top = ((r.Top + r.Bottom) - s) / 2 - 1;
      box.Bottom = box.Top + s;
      return box;
    };
    TRect box = arrowBox(text);
    int boxWidth = box.Width();
    // With that box, 11 high, a is 33 / 4 = 8 and w is 15. Ascending draws a triangle pointing up
    // with corners (13, 9), (6, 16) and (20, 16); descending turns it over.
    auto drawArrow = [&](TRect b) {
      int a = (b.Height() * 3) / 4, w = 2 * a - 1;
      canvas.Pen()->SetColor(clBtnShadow);
      canvas.Brush()->SetColor(clBtnShadow);
      int base = b.Bottom;
      if (!FSortDescending)
        canvas.Polygon({{b.Left + w / 2, base - a + 1}, {b.Left, base}, {b.Left + w - 1, base}});
      else
        canvas.Polygon({{b.Left, base - a + 1}, {b.Left + w - 1, base - a + 1}, {b.Left + w / 2, base}});
      canvas.Brush()->SetColor(clBtnFace);
    };
    // A column no wider than two boxes, 24 pixels in the example, gets no arrow, which leaves the
    // room to its caption.
    bool sorted = index == FSortColumn && column->Width() > 2 * boxWidth;
    unsigned alignFlag = column->Alignment() == taRightJustify ? DT_RIGHT : column->Alignment() == taCenter ? DT_CENTER : DT_LEFT;
    switch (FHeaderSortDisplayMode) {
      case hsdmLeftAlign:
        if (sorted && column->Width() > 15) {
          drawArrow(box);
          text.Left = box.Right + 5;
        }
        break;
      case hsdmRightOfText:
        if (column->Alignment() == taLeftJustify) {
          if (sorted) {
            int extent = canvas.TextWidth(column->Caption());
            TRect b = box;
            // The arrow stands 5 pixels after the caption but is held inside the text area. With
            // 88 pixels of width and a box of 12, a caption of 40 moves it by 45, while one of 100
            // moves it by only 76.
            OffsetRect(b, std::min(extent + 5, std::max(0, text.Width() - boxWidth)), 0);
            drawArrow(b);
          }
        } else if (sorted) {
          TRect b = box;
          // Puts the box's right edge 5 pixels inside the text area. Right-aligned text then ends
          // 5 pixels before the arrow; centred text is narrowed equally on both sides so that its
          // centre doesn't shift.
          OffsetRect(b, text.Right - 5 - boxWidth - box.Left, 0);
          drawArrow(b);
          if (column->Alignment() == taRightJustify) text.Right = b.Left - 5;
          else InflateRect(text, -(boxWidth + 5), 0);
        }
        break;
      case hsdmRightAlign: {
        TRect b = box;
        OffsetRect(b, text.Right - boxWidth - box.Left, 0);
        if (sorted) {
          drawArrow(b);
          text.Right = b.Left - 5;
        }
        break;
      }
      default: break;
    }
    if (column->ImageIndex() >= 0 && SmallImages()) {
      SmallImages()->Draw(&canvas, text.Left, text.Top, column->ImageIndex());
      text.Left += SmallImages()->Width() + 4;
    }
    // Over a themed background the text must not paint its own, or it would cover the theme with a
    // solid block.
    canvas.Brush()->SetStyle(themed ? bsClear : bsSolid);
    canvas.DrawText(column->Caption().substr(0, 255), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | alignFlag);
  }
  // The canvas lets go of the DC before RestoreDC undoes the clipping and the other changes made
  // since SaveDC.
  canvas.SetHandle(nullptr);
  RestoreDC(dc, saved);
}

// The list view keeps separate colours for its background and for the area behind item text; both
// are set so that they match. Without a window there is nothing to send to, and CreateWnd calls
// this again later.
void TRzCustomListView::ApplyBackground() {
  if (!HandleAllocated()) return;
  COLORREF rgb = static_cast<COLORREF>(ColorToRGB(TControl::Color()));
  SendMessageW(Handle(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(rgb));
  SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(rgb));
}

void TRzCustomListView::SetColor(TColor value) {
  TRzFramed<TListView>::SetColor(value);
  ApplyBackground();
}

void TRzCustomListView::CreateWnd() {
  // The inherited call creates the window, so it comes first: each step below needs the handle.
  TRzFramed<TListView>::CreateWnd();
  ApplyBackground();
  HookHeader();
  RefreshHeaderItems();
}

bool TRzCustomListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) {
  // A disabled list must ask for custom drawing even without a handler, or CustomDrawItem would
  // have no chance to set FDisabledColor.
  if (!Enabled() && !ComponentState().Contains(csDesigning)) return true;
  return TRzFramed<TListView>::IsCustomDrawn(target, stage);
}

bool TRzCustomListView::CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) {
  // Set before the inherited call, so code running there can still choose another brush colour.
  if (!Enabled() && stage == cdPrePaint) Canvas()->Brush()->SetColor(FDisabledColor);
  return TRzFramed<TListView>::CustomDrawItem(item, state, stage);
}

bool TRzCustomListView::CanEdit(TListItem* item) {
  // With row selection a click anywhere in the row could start editing the caption. Unless
  // FEditOnRowClick is set, the mouse must be over the label itself.
  if (ViewStyle() == vsReport && RowSelect() && !FEditOnRowClick && item && HandleAllocated()) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    RECT label{};
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the rectangle
    // with the answer.
    label.left = LVIR_LABEL;
    SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(item->Index()), reinterpret_cast<LPARAM>(&label));
    if (!PtInRect(&label, p)) return false;
  }
  return TRzFramed<TListView>::CanEdit(item);
}

bool TRzCustomListView::CanChangeCheckState(TListItem* item, bool toBeChecked) {
  bool allow = true;
  if (OnCheckStateChanging) OnCheckStateChanging(this, item, toBeChecked, allow);
  return allow;
}

void TRzCustomListView::CheckStateChange(TListItem* item) {
  if (OnCheckStateChange) OnCheckStateChange(this, item);
}

// Position and menu are passed by reference, so a handler can move the menu, replace it, or set it
// to null to show none.
void TRzCustomListView::DoItemContextMenu(TListItem* item, TPoint& pos, TPopupMenu*& menu) {
  if (OnItemContextMenu) OnItemContextMenu(this, item, pos, menu);
}

void TRzCustomListView::ShowItemContextMenu(TPoint point) {
  TPopupMenu* menu = PopupMenu();
  DoItemContextMenu(Selected(), point, menu);
  // Set even when the handler chose no menu, so that the following WM_RBUTTONUP doesn't bring up
  // the list's own menu after all.
  FMenuShown = true;
  if (menu) {
    TPoint screen = ClientToScreen(point);
    menu->SetPopupComponent(this);
    menu->Popup(screen.X, screen.Y);
  }
}

// Serves right clicks as well as the keyboard. A right click on an item uses the mouse point; with
// no selection the list's own menu opens without the item event; otherwise the item menu opens at
// the centre of the focused item's icon.
void TRzCustomListView::ShowKeyboardContextMenu(TPoint point) {
  TListItem* selected = Selected();
  auto iconCentre = [this](TListItem* item) {
    RECT r{};
    r.left = LVIR_ICON;
    SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(item->Index()), reinterpret_cast<LPARAM>(&r));
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  if (!selected || FRightClick) {
    if (FRightClick) {
      ShowItemContextMenu(point);
    } else if (PopupMenu()) {
      TPoint screen = ClientToScreen(point);
      PopupMenu()->SetPopupComponent(this);
      PopupMenu()->Popup(screen.X, screen.Y);
      FMenuShown = true;
    }
  } else if (TListItem* focused = ItemFocused()) {
    ShowItemContextMenu(iconCentre(focused));
  } else if (PopupMenu()) {
    TPoint screen = ClientToScreen(point);
    PopupMenu()->Popup(screen.X, screen.Y);
  }
}

void TRzCustomListView::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(m.LParam);
      if (header && (header->code == LVN_ITEMCHANGING || header->code == LVN_ITEMCHANGED) && Checkboxes()) {
        auto* change = reinterpret_cast<NMLISTVIEW*>(m.LParam);
        unsigned image = change->uNewState & LVIS_STATEIMAGEMASK;
        // State image 1 is an unchecked box and 2 a checked one. Changes of selection or focus,
        // and an item's first state image of 0, don't pass this test, nor does an index outside
        // the list.
        bool isCheck = (change->uChanged & LVIF_STATE) &&
                       (image == INDEXTOSTATEIMAGEMASK(2) || image == INDEXTOSTATEIMAGEMASK(1)) &&
                       change->iItem >= 0 && change->iItem < Items()->Count();
        if (isCheck) {
          TListItem* item = Items()->Item(change->iItem);
          if (header->code == LVN_ITEMCHANGING) {
            if (!CanChangeCheckState(item, image == INDEXTOSTATEIMAGEMASK(2))) {
              // A result of 1 to LVN_ITEMCHANGING refuses the change, so the box stays as it was
              // and the inherited code doesn't hear of it.
              m.Result = 1;
              return;
            }
          } else {
            // The inherited handling runs first, so CheckStateChange is called after the list has
            // dealt with the new state. Returning here keeps the message from being handled twice.
            TRzFramed<TListView>::WndProc(m);
            CheckStateChange(item);
            return;
          }
        }
      }
      if (header && header->code == NM_RCLICK && !ComponentState().Contains(csDesigning)) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        // Tells ShowKeyboardContextMenu that the click hit an item; it is cleared straight
        // afterwards so that a later key press isn't taken for a click.
        FRightClick = GetItemAt(p.x, p.y) != nullptr;
        ShowKeyboardContextMenu(TPoint{p.x, p.y});
        FRightClick = false;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(m.LParam);
      // Inherited first: the refit below has to work with the column widths as they are after the
      // user's drag or double click.
      TRzFramed<TListView>::WndProc(m);
      if (header && header->hwndFrom == HeaderHandle()) {
        switch (header->code) {
          case HDN_ENDTRACKW:
          case HDN_ENDTRACKA:
          case HDN_DIVIDERDBLCLICKW:
          case HDN_DIVIDERDBLCLICKA:
            AdjustLastColumn();
            break;
          case HDN_ITEMCLICKW:
          case HDN_ITEMCLICKA:
            InvalidateRect(header->hwndFrom, nullptr, TRUE);
            break;
          default: break;
        }
      }
      return;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
      // Owner-drawn header items ask their parent, this list, to paint them. Other owner-draw
      // requests go on to the inherited code.
      if (draw && draw->CtlType == ODT_HEADER) {
        DrawHeaderItem(draw->hDC, static_cast<int>(draw->itemID),
                       TRect{draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom});
        m.Result = 1;
        return;
      }
      break;
    }
    case WM_MOUSEWHEEL: {
      auto delta = static_cast<int16_t>(HIWORD(m.WParam));
      bool handled = false;
      TShiftState shift = MouseFlagsToShiftState(LOWORD(m.WParam));
      TPoint pos{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
      if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
      if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
      // 3 is the fallback if the system setting can't be read. With 3 lines the step is 3 * 16 =
      // 48, or 96 in icon view; a negative delta, the wheel turned towards the user, scrolls down.
      // Returning afterwards keeps the inherited code from scrolling as well.
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      int step = static_cast<int>(lines) * (ViewStyle() == vsIcon ? 32 : 16);
      if (HandleAllocated()) Scroll(0, delta < 0 ? step : -step);
      m.Result = 1;
      return;
    }
    case WM_KEYDOWN:
      if ((m.WParam == VK_APPS && !(GetKeyState(VK_SHIFT) & 0x8000)) ||
          (m.WParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))) {
        // The point (0, 0) counts only when there is no selected or focused item to place the menu
        // at.
        if (!ComponentState().Contains(csDesigning)) ShowKeyboardContextMenu(TPoint{0, 0});
        return;
      }
      break;
    case WM_MOUSEMOVE:
    case CM_MOUSELEAVE:
      // A mouse move reaching the list itself means the pointer is no longer over the header, so
      // the hot item is cleared and its highlight repainted.
      if (FHotHeaderItem != -1 && (m.Msg == CM_MOUSELEAVE || (ViewStyle() == vsReport && ThemesActive()))) {
        FHotHeaderItem = -1;
        if (FHeaderWindow) InvalidateRect(FHeaderWindow, nullptr, FALSE);
      }
      break;
    case WM_RBUTTONUP:
      if (FMenuShown) {
        TPopupMenu* menu = PopupMenu();
        // The menu for this click has been dealt with already. Taking PopupMenu away during the
        // inherited call keeps it from opening a second time; it is put back right after.
        SetPopupMenu(nullptr);
        TRzFramed<TListView>::WndProc(m);
        SetPopupMenu(menu);
        FMenuShown = false;
        return;
      }
      break;
    default: break;
  }
  TRzFramed<TListView>::WndProc(m);
}

}  // namespace tarnel::controls
