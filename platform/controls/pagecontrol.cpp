// TPageControl and its tab sheets.
#include "platform/controls/pagecontrol.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

#include <commctrl.h>

// --- TTabSheet -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TTabSheet) {
  p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
  // Which sheet shows follows the page control's active page.
  p.Redeclare("Visible").Stored(false);
  p.Redeclare("Align").Default(alClient);
  // A new caption has to reach the tab's text in the window.
  p.Message<&TTabSheet::CMTextChanged>(CM_TEXTCHANGED);
}

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) {
  FControlStyle += TControlStyle{csAcceptsControls, csNoDesignVisible};
  SetVisible(false);
  SetAlign(alClient);
}

// A sheet freed by any owner leaves its control first, so neither FPages nor FActivePage is left
// pointing at it.
TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

// The old control lets go first and may activate another sheet. The parent is set before
// InsertPage because that call can show the sheet at once. Setting the same control again returns
// early and doesn't move the sheet.
void TTabSheet::SetPageControl(TPageControl* value) {
  if (FPageControl == value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  SetParent(value);
  if (value) value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Counts only the shown tabs before this one: with A, B (tab hidden) and C, C has PageIndex 2 but
// TabIndex 1, and B has -1.
int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int index = 0;
  for (TTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  if (FTabVisible == value) return;
  FTabVisible = value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::ReadState(TReader& reader) {
  // The sheet joins before its properties are read, so TabVisible still has its initial value. A
  // false or a caption read afterwards reaches the strip through SetTabVisible and CMTextChanged.
  if (auto* control = dynamic_cast<TPageControl*>(reader.Parent()); control && !FPageControl) {
    SetParent(control);
    control->InsertPage(this);
  }
  TCustomControl::ReadState(reader);
}

void TTabSheet::CMTextChanged(TMessage&) {
  if (FPageControl) FPageControl->UpdateTabs();
}

// --- TPageControl ----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TPageControl) {
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", &TPageControl::OnChange);
  p.Message<&TPageControl::CNNotify>(CN_NOTIFY);
  p.Message<&TPageControl::WMPaint>(WM_PAINT);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  FControlStyle = TControlStyle{csDoubleClicks, csOpaque};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

// Once Destroying has marked the control, RemovePage only unlinks: no replacement is activated,
// OnChange isn't raised and the tabs aren't rebuilt.
TPageControl::~TPageControl() {
  Destroying();
  // Sheets tell their control when they go; they go while it is whole.
  while (!FPages.empty()) delete FPages.back();
}

void TPageControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Registers the system's tab class, which must exist before CreateSubClass can build on it.
  INITCOMMONCONTROLSEX init{sizeof init, ICC_TAB_CLASSES};
  InitCommonControlsEx(&init);
  CreateSubClass(params, WC_TABCONTROLW);
  // The sheets are child windows above the strip's own painting.
  params.Style |= WS_CLIPCHILDREN;
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

// Sheets added before there was a window left no tabs, as UpdateTabs returns without a handle. The
// tabs come first because the area Realign gives the sheets depends on the strip's height.
void TPageControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateTabs();
  Realign();
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount())
    throw EListError("Page index " + std::to_string(index) + " out of bounds (0.." + std::to_string(PageCount() - 1) +
                     ") of page control '" + Name() + "'");
  return FPages[static_cast<size_t>(index)];
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->FTabVisible; }));
}

// The reverse of TabIndex. The counter drops only at sheets with a tab: for index 1 in A, B (tab
// hidden), C it is 1 at A, skips B and is 0 at C. A negative index finds nothing.
TTabSheet* TPageControl::TabSheet(int tabIndex) const {
  for (TTabSheet* page : FPages)
    if (page->FTabVisible && tabIndex-- == 0) return page;
  return nullptr;
}

// The answer is a tab index, to be turned into a sheet with TabSheet and not with Pages, as hidden
// tabs make the two differ.
int TPageControl::IndexOfTabAt(int x, int y) {
  if (!HandleAllocated()) return -1;
  TCHITTESTINFO info{{x, y}, 0};
  return static_cast<int>(SendMessageW(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

void TPageControl::InsertPage(TTabSheet* page) {
  FPages.push_back(page);
  // Set before TabsChanged, whose work relies on PageIndex and TabIndex finding the control.
  page->FPageControl = this;
  TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  if (it == FPages.end()) return;
  int index = static_cast<int>(it - FPages.begin());
  FPages.erase(it);
  page->FPageControl = nullptr;
  if (ComponentState().Contains(csDestroying)) return;
  if (FActivePage == page) {
    // Cleared first so that ChangeActivePage doesn't treat the departing sheet as the old one;
    // hence it is hidden here. If no other sheet has a tab, ChangeActivePage(nullptr) returns at
    // once and OnChange isn't raised.
    FActivePage = nullptr;
    page->SetVisible(false);
    ChangeActivePage(FirstPageWithTab(index));
  }
  UpdateTabs();
}

// A change of which tabs show: the active sheet must keep a tab, and a
// control without an active sheet takes the first one that has a tab.
void TPageControl::TabsChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  if (FActivePage && !FActivePage->FTabVisible)
    ChangeActivePage(FirstPageWithTab(FActivePage->PageIndex()));
  else if (!FActivePage)
    ChangeActivePage(FirstPageWithTab(0));
  UpdateTabs();
  // The strip may have grown or shrunk a row.
  Realign();
}

// Searches in a ring from `from`, which may equal PageCount: after the last of three sheets is
// removed, from is 2 and (2 + 0) % 2 starts at sheet 0. With no sheets the loop never runs, so
// there is no division by zero.
TTabSheet* TPageControl::FirstPageWithTab(int from) const {
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* page = FPages[static_cast<size_t>((from + i) % PageCount())];
    if (page->FTabVisible) return page;
  }
  return nullptr;
}

void TPageControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  // The strip is rebuilt from scratch, which also loses its selection; the end of the method
  // restores it.
  SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
  int tab = 0;
  for (TTabSheet* page : FPages) {
    if (!page->FTabVisible) continue;
    std::wstring text = Utf8ToWide(page->Caption());
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text.data();
    item.lParam = reinterpret_cast<LPARAM>(page);
    // tab advances only for sheets with a tab, which keeps the window's numbering equal to
    // TabIndex. The control copies the text, so the local string may go.
    SendMessageW(h, TCM_INSERTITEMW, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
  }
  int selected = FActivePage ? FActivePage->TabIndex() : -1;
  // -1 clears the selection, as for an active sheet whose tab is hidden. This message sends no
  // TCN_SELCHANGE, so CNNotify isn't entered again.
  SendMessageW(h, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// null is allowed and leaves no sheet active. OnChange runs inside ChangeActivePage, before
// UpdateTabs has moved the strip's selection.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->FPageControl != this)
    throw EInvalidOperation("Tab sheet '" + page->Name() + "' is not a page of page control '" + Name() + "'");
  ChangeActivePage(page);
  UpdateTabs();
}

// -1 has to be caught here, since Pages would raise on it.
void TPageControl::SetActivePageIndex(int value) { SetActivePage(value == -1 ? nullptr : Pages(value)); }

// Leaves the strip alone: code that calls it updates the tabs itself, except after a click, when
// the window has already selected the tab. Returning early for the same sheet keeps OnChange to
// real changes.
void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (FActivePage == page) return;
  TTabSheet* old = FActivePage;
  // The focus must not stay on a control of the sheet being hidden.
  bool hadFocus = controls_internal::PageHoldsFocus(old);
  FActivePage = page;
  if (page) {
    page->BringToFront();
    page->SetVisible(true);
  }
  if (old) old->SetVisible(false);
  if (hadFocus) controls_internal::FocusShownPage(this, old, page);
  if (OnChange) OnChange(this);
}

void TPageControl::AdjustClientRect(TRect& rect) {
  TWinControl::AdjustClientRect(rect);
  if (!HandleAllocated()) return;
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  // FALSE asks for the display area that belongs to a given window rectangle, that is, the part
  // below the tabs.
  SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  int left = r.left, top = r.top;
  // A control smaller than its strip can come back inverted: top 24 with bottom 16 becomes bottom
  // 24, an empty area instead of a negative height.
  rect = TRect{left, top, std::max(left, static_cast<int>(r.right)), std::max(top, static_cast<int>(r.bottom))};
}

void TPageControl::GetChildren(const TGetChildProc& proc, TComponent*) {
  for (TTabSheet* page : FPages) proc(page);
}

// A sheet without a tab isn't activated this way. The parents are then asked to show the page
// control itself.
void TPageControl::ShowControl(TControl* control) {
  if (auto* page = dynamic_cast<TTabSheet*>(control); page && page->FPageControl == this && page->FTabVisible)
    SetActivePage(page);
  TWinControl::ShowControl(this);
}

// A click on a tab: the window has selected it already.
void TPageControl::CNNotify(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  // Other notifications of the tab control are ignored.
  if (header->code != static_cast<UINT>(TCN_SELCHANGE)) return;
  int tab = static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
  ChangeActivePage(TabSheet(tab));
}

void TPageControl::WMPaint(TMessage& m) {
  // Starting the dispatch at TWinControl skips this handler; dispatching from the control's own
  // class would come back here without end.
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}
