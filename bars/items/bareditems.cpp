// Window items: text and key events, the edit item and the combo items.
#include "bars/items/bareditems.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/toolbars/barcontrol.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/painters/itemcontrolpainter.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// --- TdxBarWindowItem ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarWindowItem) {
  using W = TdxBarWindowItem;
  p.Property("Text", &W::Text, &W::SetText);
  p.Event("OnChange", &W::OnChange);
  p.Event("OnCurChange", &W::OnCurChange);
  p.Event("OnEnter", &W::OnEnter);
  p.Event("OnExit", &W::OnExit);
  p.Event("OnKeyDown", &W::OnKeyDown);
  p.Event("OnKeyPress", &W::OnKeyPress);
  p.Event("OnKeyUp", &W::OnKeyUp);
}

// An equal value returns at once, so setting the same text again raises no OnChange. FText is
// stored before the edits and the handler are told, so code they call already finds the new value
// in the item.
void TdxBarWindowItem::SetText(const std::string& value) {
  if (FText == value) return;
  FText = value;
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control())) control->TextChanged(value);
  Update();
  DoChange();
  // The OnChange handler may have altered what the item shows, so the item is refreshed again
  // after it.
  Update();
}

// While an edit has the focus its own text is the answer, since it may differ from FText until the
// entry is accepted. Without a focused edit the stored value is returned.
std::string TdxBarWindowItem::GetCurText() const {
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->Focused())
      return control->GetText();
  return FText;
}

// Takes the first link whose edit sits on a bar and stops there. Links without a control, or whose
// control has another kind of parent, are passed over. If none fits, nothing happens.
void TdxBarWindowItem::SetFocus(bool onlyVisible) {
  for (TdxBarItemLink* link : Links()) {
    auto* control = dynamic_cast<TdxBarEditControl*>(link->Control());
    auto* bar = control ? dynamic_cast<TdxBarControl*>(control->Parent()) : nullptr;
    // HandleAllocated is tested before Handle, so visibility is asked only of a window that
    // already exists.
    if (!bar || (onlyVisible && !(bar->HandleAllocated() && IsWindowVisible(bar->Handle())))) continue;
    // The bar goes into menu mode on the edit, and the click opens it.
    bar->SetActive(true);
    bar->SelectControl(control);
    control->Click(false);
    return;
  }
}

// Values set while the component is loading are not changes to report: SetText still stores them
// and updates the item, but OnChange stays silent.
void TdxBarWindowItem::DoChange() {
  if (ComponentState().Contains(csLoading)) return;
  if (OnChange) OnChange(this);
}
void TdxBarWindowItem::DoCurChange() {
  if (OnCurChange) OnCurChange(this);
}
void TdxBarWindowItem::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TdxBarWindowItem::DoExit() {
  if (OnExit) OnExit(this);
}
// The key goes by reference through to the handler, so a handler that alters it alters it for the
// caller too.
void TdxBarWindowItem::DoKeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TdxBarWindowItem::DoKeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TdxBarWindowItem::DoKeyPress(wchar_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// --- TdxBarEdit -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarEdit) {
  using E = TdxBarEdit;
  p.Property("Glyph", &E::Glyph, &E::SetGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<E*>(o)->Glyph()->Empty(); }));
  p.Property("ImageIndex", &E::ImageIndex, &E::SetImageIndex).Default(-1);
  p.Property("MaxLength", &E::MaxLength, &E::SetMaxLength).Default(0);
  p.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  p.Property("ShowCaption", &E::ShowCaption, &E::SetShowCaption).Default(false);
  p.Property("Width", &E::Width, &E::SetWidth);
}

void TdxBarEdit::SetShowCaption(bool value) {
  if (FShowCaption == value) return;
  FShowCaption = value;
  UpdateBars();
}

// The width goes through the check before it is compared or stored, so keep that order when
// changing this setter.
void TdxBarEdit::SetWidth(int value) {
  dxBarCheckEditWidth(value);
  if (FWidth == value) return;
  FWidth = value;
  UpdateBars();
}

// On a bar without its caption the edit shows no accelerator letter, so it cannot be picked by
// one. With a caption, without a link or with a link that has no bar, the inherited rule decides.
bool TdxBarEdit::CanSelectByAccel(const TdxBarItemLink* link) const {
  if (link && link->Bar() && !FShowCaption) return false;
  return TdxBarWindowItem::CanSelectByAccel(link);
}

// The item keeps no dropped-down flag of its own; the state lives in the controls of its links,
// and one open control is enough.
bool TdxBarEdit::IsDroppedDown() const {
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->DroppedDown())
      return true;
  return false;
}

// --- TCustomdxBarCombo ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomdxBarCombo) {
  using C = TCustomdxBarCombo;
  p.Property("ShowEditor", &C::ShowEditor, &C::SetShowEditor).Default(true);
  p.Event("OnCheckKeyForDropDownWindow", &C::OnCheckKeyForDropDownWindow);
  p.Event("OnCloseUp", &C::OnCloseUp);
  p.Event("OnDropDown", &C::OnDropDown);
  p.Event("OnGetDropDownWindow", &C::OnGetDropDownWindow);
}

// The flag is stored inverted: FHideEditor is true when ShowEditor is false.
void TCustomdxBarCombo::SetShowEditor(bool value) {
  if (FHideEditor == !value) return;
  FHideEditor = !value;
  Update();
}

// Tab, Enter and Escape are refused by default and other keys accepted. The handler receives that
// answer in accept and has the last word.
bool TCustomdxBarCombo::CheckKeyForDropDownWindow(uint16_t key, TShiftState shift) {
  bool accept = key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, key, shift, accept);
  return accept;
}

// The handler supplies the window. If it leaves the handle null, DropDown stops after OnDropDown
// has run and nothing is shown.
HWND TCustomdxBarCombo::GetDropDownWindow() {
  HWND window = nullptr;
  if (OnGetDropDownWindow) OnGetDropDownWindow(this, window);
  return window;
}

// The window is only hidden, so it can be shown again at the next drop. OnCloseUp is raised even
// when there is no window.
void TCustomdxBarCombo::CloseUp() {
  if (HWND window = GetDropDownWindow()) ShowWindow(window, SW_HIDE);
  if (OnCloseUp) OnCloseUp(this);
}

// The point is where the window's top left corner would go, and link is the size of the place it
// drops from. Below the link, with a work area 0 to 1000 high, y 900, a window 300 high and a link
// 20 high, 1200 passes the bottom and the 100 left below is less than the 880 above, so y becomes
// 900 - 20 - 300 = 580. Beside it, the same test is made across, and y is only shifted up to fit.
TPoint TCustomdxBarCombo::CalcDropDownPosition(int x, int y, TSize window, TSize link, bool beside) {
  TRect work = dxBarGetWorkArea({x, y});
  if (beside) {
    if (x + window.cx > work.Right && work.Right - x < x - link.cx - work.Left) x = x - window.cx - link.cx;
    if (y + window.cy > work.Bottom) y = work.Bottom - window.cy;
  } else {
    if (x + window.cx > work.Right) x = work.Right - window.cx;
    if (y + window.cy > work.Bottom && work.Bottom - y < y - link.cy - work.Top) y = y - link.cy - window.cy;
  }
  // A window larger than the work area could end up with a negative offset; its top left corner is
  // kept inside and the overflow goes to the right or the bottom.
  return {std::max(x, work.Left), std::max(y, work.Top)};
}

void TCustomdxBarCombo::DropDown(int x, int y) {
  // The handler runs before the window is asked for and sized, so rows it adds or changes now are
  // counted in this drop.
  if (OnDropDown) OnDropDown(this);
  HWND window = GetDropDownWindow();
  if (!window) return;
  // This may resize the window, so it has to come before GetWindowRect; the position is worked out
  // from the final size.
  InitDropDownWindow();
  RECT r;
  GetWindowRect(window, &r);
  TPoint at = CalcDropDownPosition(x, y, {r.right - r.left, r.bottom - r.top}, DropLinkSize, DropBeside);
  // The window is moved first and shown by the second call, so it does not flash at its former
  // place. Neither call activates it, which leaves the focus in the edit. SWP_FRAMECHANGED makes
  // the system send WM_NCCALCSIZE, where ListProc makes room for the border.
  SetWindowPos(window, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  AfterDropDown();
}

// --- The owner of combo lists ---------------------------------------------------------------------

namespace {
// The window property that leads from a list window back to its combo. Both window procedures
// depend on it.
constexpr const wchar_t* ComboProp = L"dxBarCombo";

// The combo whose list is being filled: an owner-drawn list measures its
// rows as they are added, telling only the row's number.
TdxBarCustomCombo*& MeasuringCombo() {
  static TdxBarCustomCombo* combo = nullptr;
  return combo;
}

// Owner-drawn lists have their rows measured and drawn by their owner
// window: one hidden window owns every combo's list while any exists.
struct TListOwner {
  HWND Window = nullptr;
  int Lists = 0;
};
TListOwner& ListOwner() {
  static TListOwner owner;
  return owner;
}

// A canvas for the list's device context, writing in the list's font.
void BindListCanvas(TCanvas& canvas, HWND list, HDC dc) {
  // The canvas only borrows the device context: callers must set its handle back to null before
  // the context is released or the message ends.
  canvas.SetHandle(dc);
  LOGFONTW lf{};
  // WM_GETFONT answers null for a window still using the system font, hence the fallback.
  auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // A new font is made from the description, so the canvas does not hold the list's own font
  // handle.
  if (GetObjectW(font, sizeof lf, &lf) == sizeof lf) canvas.Font()->SetHandle(CreateFontIndirectW(&lf));
}
} // namespace

// Serves the lists of all combos. Measuring finds its combo through MeasuringCombo, as the message
// names no list window, while drawing and selection notices find it through the property on the
// list. Whatever is not handled goes to DefWindowProcW.
LRESULT CALLBACK dxBarComboListOwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Nothing may leave a window procedure.
  try {
    if (msg == WM_MEASUREITEM) {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (TdxBarCustomCombo* combo = MeasuringCombo(); combo && measure->CtlType == ODT_LISTBOX) {
        int height = static_cast<int>(measure->itemHeight);
        combo->MeasureItem(static_cast<int>(measure->itemID), height);
        // A handler may answer zero or less; a negative height turned into UINT would become
        // enormous, so one pixel is the least.
        measure->itemHeight = static_cast<UINT>(std::max(height, 1));
        return TRUE;
      }
    }
    if (msg == WM_DRAWITEM) {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      auto* combo = draw->CtlType == ODT_LISTBOX
                        ? static_cast<TdxBarCustomCombo*>(GetPropW(draw->hwndItem, ComboProp))
                        : nullptr;
      if (combo && combo->FListCanvas) {
        TCanvas& canvas = *combo->FListCanvas;
        BindListCanvas(canvas, draw->hwndItem, draw->hDC);
        // The device context is valid only during this message, so the canvas lets go of it even
        // if drawing throws.
        TScopeExit unbind([&] { canvas.SetHandle(nullptr); });
        TRect r{draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom};
        int index = static_cast<int>(draw->itemID);
        // The system sends item number -1 for an empty list box; such a number gets plain
        // background instead of a row.
        if (index >= 0 && index < combo->Items()->Count())
          combo->DrawItem(index, r, TOwnerDrawState::FromBits(draw->itemState & 0x1FFF));
        else
          FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_WINDOW));
        return TRUE;
      }
    }
    // Windows sends this notice for choices by the user, not for LB_SETCURSEL, so the selection
    // set by SyncListBox does not come back here as a new choice.
    if (msg == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
      // A row chosen in the list by keys or a click shows in the edit.
      auto list = reinterpret_cast<HWND>(lParam);
      if (auto* combo = static_cast<TdxBarCustomCombo*>(GetPropW(list, ComboProp))) combo->ListSelectionChanged();
      return 0;
    }
  } catch (...) {
    ApplicationHandleException(nullptr);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

namespace {
// Creates the shared window on first use and registers its class only if that has not been done. A
// null result is not counted, so each non-null result needs exactly one ReleaseListOwner.
HWND AcquireListOwner() {
  TListOwner& owner = ListOwner();
  if (!owner.Window) {
    static const wchar_t* const ClassName = L"dxBarComboListOwner";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), ClassName, &wc)) {
      wc = WNDCLASSEXW{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &dxBarComboListOwnerProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = ClassName;
      RegisterClassExW(&wc);
    }
    owner.Window = CreateWindowExW(WS_EX_TOOLWINDOW, ClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  }
  if (owner.Window) ++owner.Lists;
  return owner.Window;
}

void ReleaseListOwner() {
  TListOwner& owner = ListOwner();
  if (owner.Lists > 0 && --owner.Lists == 0 && owner.Window) {
    DestroyWindow(owner.Window);
    owner.Window = nullptr;
  }
}
} // namespace

// --- TdxBarCustomCombo ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarCustomCombo) {
  using C = TdxBarCustomCombo;
  p.Property("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  p.Event("OnDrawItem", &C::OnDrawItem);
  p.Event("OnMeasureItem", &C::OnMeasureItem);
}

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* owner)
    : TCustomdxBarCombo(owner), FItems(std::make_unique<TStringList>()) {
  // Any change to the rows, also one made directly on the Items object, passes through
  // ItemsChanged.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  // Unhooked first, so nothing done to the rows during destruction calls back into the combo.
  FItems->OnChange = nullptr;
  if (FListBox) {
    // The system's procedure is put back before the property goes and the window dies, so the
    // closing messages do not reach ListProc without its combo. The owner is released last because
    // destroying an owner window also destroys the windows it owns.
    SetWindowLongPtrW(FListBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FListOldProc));
    RemovePropW(FListBox, ComboProp);
    DestroyWindow(FListBox);
    ReleaseListOwner();
  }
}

// A window from the handler takes precedence. Otherwise the combo's own list is created on the
// first request and then kept until the destructor.
HWND TdxBarCustomCombo::GetDropDownWindow() {
  if (HWND window = TCustomdxBarCombo::GetDropDownWindow()) return window;
  if (!FListBox) {
    // A top-level list that never takes the activation; its rows are the
    // system's.
    HWND owner = AcquireListOwner();
    // LBS_NOTIFY brings the LBN_SELCHANGE notices to the owner window, and LBS_NOINTEGRALHEIGHT
    // keeps the exact height that InitDropDownWindow sets.
    FListBox = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"LISTBOX", L"",
                               WS_POPUP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                                   LBS_OWNERDRAWVARIABLE,
                               0, 0, 100, 100, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FListBox) {
      if (owner) ReleaseListOwner();
      return nullptr;
    }
    if (!owner) {
      // Without an owner nothing measures or draws the rows.
      DestroyWindow(FListBox);
      FListBox = nullptr;
      return nullptr;
    }
    FListCanvas = std::make_unique<TCanvas>();
    // The property must be in place before the procedure is replaced, because ListProc finds the
    // combo only through it.
    SetPropW(FListBox, ComboProp, this);
    FListOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(FListBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TdxBarCustomCombo::ListProc)));
    // The list believes it has the focus: it draws its selection as
    // focused and a press in it never takes the focus from the edit.
    CallWindowProcW(FListOldProc, FListBox, WM_SETFOCUS, 0, 0);
  }
  return FListBox;
}

// The answer is -1 both without a list and with nothing selected, since LB_ERR is -1.
int TdxBarCustomCombo::ListSelection() const {
  return FListBox ? static_cast<int>(SendMessageW(FListBox, LB_GETCURSEL, 0, 0)) : -1;
}

// The set width is a minimum for the rows, without frame and scroll bar. With a box of 120, a
// scroll bar of 17 and no set width, w starts at 120 - 4 - 17 = 99. Rows up to 99 wide give 120
// again, the width of the box; a row 150 wide gives 150 + 4 + 17 = 171.
int TdxBarCustomCombo::GetDropDownWidth(int boxWidth) {
  int scroll = FItems->Count() > FDropDownCount ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int w = FDropDownWidth;
  if (w <= 0) w = boxWidth - 4 - scroll;
  // Rows are measured only for the combo's own list, not for a window supplied by the handler.
  if (HWND list = GetDropDownWindow(); list && list == FListBox) {
    HDC dc = GetDC(list);
    BindListCanvas(*FListCanvas, list, dc);
    TScopeExit release([&] {
      FListCanvas->SetHandle(nullptr);
      ReleaseDC(list, dc);
    });
    for (int i = 0; i < FItems->Count(); ++i) {
      int width = 0;
      MeasureItemWidth(i, width);
      w = std::max(w, width);
    }
  }
  return w + 4 + scroll;
}

void TdxBarCustomCombo::InitDropDownWindow() {
  HWND list = GetDropDownWindow();
  // A window supplied by the handler keeps its own content and size.
  if (!list || list != FListBox) return;
  // The rows are written in the font of the bar the combo drops from.
  if (DropFont) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(DropFont), FALSE);
  // The rows stay from the last drop while nothing they were measured
  // with has changed; the application's own measuring may answer
  // differently any time, so with OnMeasureItem the list is refilled.
  bool unchanged = FListFilled && FListFont == DropFont && FListItemHeight == FItemHeight && !OnMeasureItem;
  if (unchanged) {
    // As a fresh list: nothing chosen, the first row at the top.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
  } else {
    // Stays false until the last row is in, so a fill broken off by an exception is done again at
    // the next drop.
    FListFilled = false;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_INITSTORAGE, static_cast<WPARAM>(FItems->Count()), 0);
    // Each row is measured as it is added.
    HDC dc = GetDC(list);
    BindListCanvas(*FListCanvas, list, dc);
    // LB_ADDSTRING sends WM_MEASUREITEM before it returns, so the combo must be named here first.
    // The earlier value is put back afterwards, which lets one fill run inside another.
    TdxBarCustomCombo* measuring = std::exchange(MeasuringCombo(), this);
    TScopeExit release([&] {
      MeasuringCombo() = measuring;
      FListCanvas->SetHandle(nullptr);
      ReleaseDC(list, dc);
    });
    for (int i = 0; i < FItems->Count(); ++i)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(FItems->Strings(i)).c_str()));
    FListFilled = true;
    FListFont = DropFont;
    FListItemHeight = FItemHeight;
  }
  // Only the first DropDownCount rows count towards the height. With rows of 16 pixels and a count
  // of 8, three rows give 4 + 48 = 52 and twenty rows give 4 + 128 = 132.
  int height = 4;
  for (int i = 0; i < std::min(FItems->Count(), FDropDownCount); ++i)
    height += static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  SetWindowPos(list, nullptr, 0, 0, GetDropDownWidth(DropBoxWidth), height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// During DrawInterior this is the canvas passed to it, otherwise the list's, so the same measuring
// and drawing code serves both. It is null before the list has been created.
TCanvas* TdxBarCustomCombo::GetCanvas() { return FDrawingText && FTextCanvas ? FTextCanvas : FListCanvas.get(); }

// A set ItemHeight comes first, then the height of the text on a usable canvas, and failing both
// the height passed in. The handler sees that result and may replace it.
void TdxBarCustomCombo::MeasureItem(int index, int& height) {
  TCanvas* canvas = GetCanvas();
  height = FItemHeight > 0 ? FItemHeight : canvas && canvas->HandleAllocated() ? canvas->TextHeight("Qq") : height;
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TdxBarCustomCombo::MeasureItemWidth(int index, int& width) {
  TCanvas* canvas = GetCanvas();
  width = canvas && canvas->HandleAllocated() ? canvas->TextWidth(FItems->Strings(index)) + 2 : 0;
}

void TdxBarCustomCombo::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  if (OnDrawItem) {
    // The handler gets a copy, so the focus rectangle below still follows the row's real bounds.
    TRect r = rect;
    OnDrawItem(this, index, r, state);
  } else if (TdxBarManager* m = BarManager(); m && m->GetPainterClass() && index >= 0 && index < FItems->Count()) {
    m->GetPainterClass()->DrawComboListItem(canvas, rect, FItems->Strings(index), state.Contains(odSelected));
  }
  // DrawFocusRect inverts pixels: a handler that draws its own focus rectangle on the same bounds
  // would see it erased here.
  if (state.Contains(odFocused)) {
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    DrawFocusRect(canvas->Handle(), &r);
  }
}

// Draws one row outside the list, with no state set, so neither selection nor focus shows. The
// former canvas and flag are restored even on an exception, which keeps nested calls correct.
void TdxBarCustomCombo::DrawInterior(TCanvas* canvas, const TRect& rect, int index) {
  TCanvas* saved = std::exchange(FTextCanvas, canvas);
  bool drawing = std::exchange(FDrawingText, true);
  TScopeExit restore([&] {
    FTextCanvas = saved;
    FDrawingText = drawing;
  });
  DrawItem(index, rect, TOwnerDrawState{});
}

void TdxBarCustomCombo::DropDown(int x, int y) {
  TCustomdxBarCombo::DropDown(x, y);
  // Comes after the list is shown, since SyncListBox leaves a hidden list alone.
  SyncListBox();
}

// If the primary mouse button is still down once the list is showing, the list captures the mouse,
// so the user can drag into it and release on a row. FCapturePending marks the time until the
// pointer gets there.
void TdxBarCustomCombo::AfterDropDown() {
  int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  FCapturePending = FListBox && IsWindowVisible(FListBox) && GetKeyState(primary) < 0;
  if (FCapturePending) SetCapture(FListBox);
}

void TdxBarCustomCombo::CloseUp() {
  FCapturePending = false;
  // A hidden list must not go on holding the mouse.
  if (FListBox && GetCapture() == FListBox) ReleaseCapture();
  TCustomdxBarCombo::CloseUp();
}

void TdxBarCustomCombo::DoCurChange() {
  TCustomdxBarCombo::DoCurChange();
  SyncListBox();
}

// Matches the list to the text of the focused edit, or to the item's own text when no edit has the
// focus.
void TdxBarCustomCombo::SyncListBox() {
  TdxBarEditControl* control = nullptr;
  for (TdxBarItemLink* link : Links())
    if (auto* c = dynamic_cast<TdxBarEditControl*>(link->Control()); c && c->Focused()) control = c;
  std::string text = control ? control->GetText() : Text();
  int index = control ? control->LocalItemIndex() : FItemIndex;
  // An index whose row still holds the text is kept, so with duplicate rows the chosen one stays
  // chosen. Otherwise the text is looked up anew.
  if (index < 0 || FItems->Count() == 0 || index >= FItems->Count() || FItems->Strings(index) != text)
    index = FindItem(text);
  // The keys step on from the row the text leads to.
  if (control) control->KeepLocalItemIndex(index);
  if (!FListBox || !IsWindowVisible(FListBox)) return;
  // Only a full match, ignoring case, is selected. With the rows Arial and Courier, "courier"
  // selects the second row, while "cou" selects nothing and scrolls Courier to the top.
  if (index >= 0 && AnsiUpperCase(FItems->Strings(index)) == AnsiUpperCase(text)) {
    SendMessageW(FListBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  } else {
    SendMessageW(FListBox, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (index >= 0) SendMessageW(FListBox, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  }
}

// Only controls that are dropped down follow the selection. FItemIndex is left as it is here;
// ListClicked is what sets it from a chosen row.
void TdxBarCustomCombo::ListSelectionChanged() {
  int index = ListSelection();
  if (index < 0) return;
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->DroppedDown())
      control->SetLocalItemIndex(index);
}

void TdxBarCustomCombo::ListClicked() {
  // Read before anything closes, because the steps below may alter the list's selection.
  int index = ListSelection();
  // The edit and its drop-down close, then the row becomes the value.
  for (TdxBarItemLink* link : Links())
    if (auto* control = dynamic_cast<TdxBarEditControl*>(link->Control()); control && control->DroppedDown()) {
      // The chosen row is what the edit closes with.
      if (index >= 0 && index < FItems->Count()) control->PutText(FItems->Strings(index));
      link->GetMasterLink()->MakeRecent(true);
      control->SetDroppedDown(false);
      control->SetFocused(false);
    }
  if (TdxBarManager* m = BarManager()) m->HideActiveBarControl();
  // With duplicate rows this records the very row that was clicked, which a lookup by text could
  // not tell from its twins. Without a selection the value is left alone.
  if (index >= 0) SetItemIndex(index);
}

// Stands in front of the system's list procedure: it keeps the list from being activated, draws
// the frame, follows the pointer and turns a button release into a choice. Messages it does not
// finish itself go on to FListOldProc.
LRESULT CALLBACK TdxBarCustomCombo::ListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* combo = static_cast<TdxBarCustomCombo*>(GetPropW(window, ComboProp));
  if (!combo) return DefWindowProcW(window, msg, wParam, lParam);
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  // The frame is the look's drop-down border, drawn by the painter.
  TdxBarManager* manager = combo->BarManager();
  TdxBarItemControlPainterClass painter = manager ? manager->GetPainterClass() : nullptr;
  if (msg == WM_NCCALCSIZE && painter) {
    // The system's procedure first takes off the scroll bar, then the border is cut from what
    // remains. With a border of 1, a client area of (0,0)-(100,80) becomes (1,1)-(99,79).
    LRESULT r = CallWindowProcW(combo->FListOldProc, window, msg, wParam, lParam);
    int border = painter->GetDropDownBorderWidth();
    RECT& client = *reinterpret_cast<RECT*>(lParam);  // the first rectangle either way
    InflateRect(&client, -border, -border);
    return r;
  }
  if (msg == WM_NCPAINT && painter) {
    LRESULT r = CallWindowProcW(combo->FListOldProc, window, msg, wParam, lParam);  // the scroll bar
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // A window device context has its origin at the window's corner, not the client area's, which
    // is why the border rectangle starts at 0,0.
    HDC dc = GetWindowDC(window);
    TCanvas canvas;
    canvas.SetHandle(dc);
    painter->DrawDropDownBorder(&canvas, TRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top});
    canvas.SetHandle(nullptr);
    ReleaseDC(window, dc);
    return r;
  }
  // The list's own state is asked of the system's procedure directly: a
  // message sent to this window would come back through here, once per
  // level, for every message the list gets.
  auto ask = [&](UINT query, WPARAM w = 0, LPARAM l = 0) {
    return CallWindowProcW(combo->FListOldProc, window, query, w, l);
  };
  if (msg == WM_KEYDOWN && ask(LB_GETCOUNT) > 0 && ask(LB_GETCURSEL) < 0) {
    // Keys start from the top row shown when nothing is selected yet.
    ask(LB_SETCURSEL, static_cast<WPARAM>(ask(LB_GETTOPINDEX)));
  }
  if (msg == WM_MOUSEMOVE && combo->FCapturePending && GetCapture() == window) {
    // The held button reaches the list: from here the list tracks the
    // mouse itself, as if pressed inside.
    RECT client{};
    GetClientRect(window, &client);
    // With the mouse captured the pointer may be left of or above the list. The coordinates are
    // signed 16-bit values, and without the casts -5 would read as 65531.
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    if (PtInRect(&client, p)) {
      // Cleared before the press is passed on, so the coming release counts as a click in the list
      // and not as one made outside.
      combo->FCapturePending = false;
      CallWindowProcW(combo->FListOldProc, window, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    }
  }
  if (msg == WM_MOUSEMOVE) {
    // The row under the pointer follows it.
    LRESULT hit = ask(LB_ITEMFROMPOINT, 0, lParam);
    int row = LOWORD(hit);
    // A high word other than zero means the point is outside the client area. A row already
    // selected is not set again, which saves repainting at each small move.
    if (HIWORD(hit) == 0 && row < ask(LB_GETCOUNT) && ask(LB_GETCURSEL) != row)
      ask(LB_SETCURSEL, static_cast<WPARAM>(row));
  }
  if (msg == WM_LBUTTONUP && combo->FCapturePending) {
    // Released before the pointer came in: the list stays open.
    combo->FCapturePending = false;
    if (GetCapture() == window) ReleaseCapture();
    return 0;
  }
  // The system's procedure handles the release first, so ListClicked reads the selection it
  // leaves.
  LRESULT r = CallWindowProcW(combo->FListOldProc, window, msg, wParam, lParam);
  if (msg == WM_CAPTURECHANGED) combo->FCapturePending = false;
  if (msg == WM_LBUTTONUP) {
    try {
      combo->ListClicked();
    } catch (...) {
      ApplicationHandleException(combo);
    }
  }
  return r;
}

// The list object itself stays, and with it the OnChange hook set in the constructor.
void TdxBarCustomCombo::SetItems(TStrings* value) { FItems->Assign(value); }

// The list window must be refilled at the next drop. If the chosen row number no longer exists,
// the index falls to -1, which also clears the text.
void TdxBarCustomCombo::ItemsChanged() {
  FListFilled = false;
  if (FItemIndex >= FItems->Count()) SetItemIndex(-1);
  else Update();
}

// Any number outside the rows means no selection and empties the text.
void TdxBarCustomCombo::SetItemIndex(int value) {
  if (value < 0 || value >= FItems->Count()) value = -1;
  if (value == FItemIndex) return;
  FItemIndex = value;
  std::string text = value < 0 ? std::string() : FItems->Strings(value);
  if (Text() != text) {
    // The inherited setter is called directly because FItemIndex is already right; looking the
    // empty text up could find an empty row and undo a -1.
    TdxBarWindowItem::SetText(text);
  } else {
    // The row changed but its text did not, as when moving between two equal rows. SetText would
    // return early, so the update and OnChange are done here.
    Update();
    DoChange();
    Update();
  }
}

void TdxBarCustomCombo::SetSorted(bool value) {
  FSorted = value;
  FItems->SetSorted(value);
  // Sorting moves rows, so the old number may point elsewhere; the index is found again from the
  // text and is -1 if no row has it.
  FItemIndex = FItems->IndexOf(Text());
}

void TdxBarCustomCombo::SetText(const std::string& value) {
  // The index is set before the text, so an OnChange handler sees the two agree. A row that
  // already holds the text keeps its number, and a text not in the list is allowed with index -1.
  if (FItemIndex < 0 || FItemIndex >= FItems->Count() || FItems->Strings(FItemIndex) != value)
    FItemIndex = FItems->IndexOf(value);
  TdxBarWindowItem::SetText(value);
}

// Returns the first row that starts with the text, ignoring case, or else the first one sharing
// the longest beginning. With the rows Arial, Courier and Courier New, "cou" gives 1 at once.
// "couch" shares three letters with both Courier rows and gives 1, as a tie keeps the earlier row.
// "x" and an empty text give -1.
int TdxBarCustomCombo::FindItem(const std::string& text) const {
  std::string typed = AnsiUpperCase(text);
  if (typed.empty()) return -1;
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    std::string item = AnsiUpperCase(FItems->Strings(i));
    size_t n = 0;
    while (n < typed.size() && n < item.size() && typed[n] == item[n]) ++n;
    if (n == typed.size()) return i;
    if (n > bestLength) {
      best = i;
      bestLength = n;
    }
  }
  return best;
}

// The list accepts just the up, down and page keys without modifiers. Home, End and letters are
// refused, as is an arrow pressed with Shift, Ctrl or Alt.
bool TdxBarCustomCombo::CheckKeyForDropDownWindow(uint16_t key, TShiftState shift) {
  return shift.Empty() && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN);
}

// --- TdxBarCombo -------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarCombo) {
  using C = TdxBarCombo;
  p.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  p.Property("Items", &C::Items, &C::SetItems);
  p.Property("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  // SetItemIndex turns a number outside the rows into -1, so the rows must be in place before an
  // index is set.
  p.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
}

}  // namespace tarnel::bars
