// TNotebook, its pages and the string list of page names.
#include "platform/controls/notebook.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// The page names as a string list whose changes add, free, rename and move
// the pages themselves.
class TNotebookPages : public TStrings {
  DECLARE_CLASS(TNotebookPages, TStrings)
public:
  explicit TNotebookPages(TNotebook* notebook) : FNotebook(notebook) {}
  // Each delete runs ~TPage, which takes the page out of FPages, so the loop ends. With three
  // pages and the last one active, page 1 and then page 0 get shown on the way, each raising
  // OnPageChanged.
  void Clear() override {
    while (!FNotebook->FPages.empty()) delete FNotebook->FPages.back();
  }
  void Delete(int index) override { delete PageAt(index); }
  void Insert(int index, const std::string& s) override {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount()) Error("List index out of bounds", index);
    FNotebook->InsertPage(index, s);
  }
  void Move(int curIndex, int newIndex) override {
    if (curIndex == newIndex) return;
    // Called only for the range check, as is the next call; MovePage indexes the vector unchecked.
    PageAt(curIndex);
    PageAt(newIndex);
    FNotebook->MovePage(curIndex, newIndex);
  }

protected:
  std::string Get(int index) const override { return PageAt(index)->Caption(); }
  int GetCount() const override { return FNotebook->PageCount(); }
  TObject* GetObject(int index) const override { return PageAt(index); }
  void Put(int index, const std::string& s) override { PageAt(index)->SetCaption(s); }

private:
  TPage* PageAt(int index) const {
    if (index < 0 || index >= GetCount()) Error("List index out of bounds", index);
    return FNotebook->FPages[static_cast<size_t>(index)];
  }
  // Not owned: the notebook owns this list, which holds no names of its own and reads them from
  // the page captions.
  TNotebook* FNotebook;
};

IMPLEMENT_CLASS(TNotebookPages)

// --- TPage ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TPage) {
  p.Property("Caption", &TPage::Caption, &TPage::SetCaption).Stored(&TPage::IsCaptionStored);
  // Which page shows follows the notebook's PageIndex.
  p.Redeclare("Visible").Stored(false);
  p.Redeclare("Align").Default(alClient);
}

TPage::TPage(TComponent* owner) : TCustomControl(owner) {
  FControlStyle += TControlStyle{csAcceptsControls, csNoDesignVisible};
  // Pages start hidden; ShowPage, or the notebook's ReadState after loading, makes the active one
  // visible.
  SetVisible(false);
  SetAlign(alClient);
}

// However a page is freed, it unlinks itself here, so FPages never keeps a pointer to a deleted
// page. FNotebook is null when the page was never added or has been removed.
TPage::~TPage() {
  if (FNotebook) FNotebook->RemovePage(this);
}

void TPage::ReadState(TReader& reader) {
  // Joins the notebook before its own properties and controls are read. The FNotebook test keeps a
  // page that already belongs to a notebook from being listed twice.
  if (auto* notebook = dynamic_cast<TNotebook*>(reader.Parent()); notebook && !FNotebook) notebook->AddPage(this);
  TCustomControl::ReadState(reader);
}

// --- TNotebook ----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TNotebook) {
  // The pages stream as children through GetChildren, and ActivePage follows from PageIndex, so
  // neither is written.
  p.Property("Pages", &TNotebook::Pages, &TNotebook::SetPages).Stored(false);
  p.Property("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex).Default(0);
  p.Property("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage).Stored(false);
  p.Event("OnPageChanged", &TNotebook::OnPageChanged);
}

TNotebook::TNotebook(TComponent* owner)
    : TCustomControl(owner), FPageNames(std::make_unique<TNotebookPages>(this)) {
  // Assigned rather than added to, which drops the inherited styles; the pages are what accept
  // controls.
  FControlStyle = TControlStyle{csDoubleClicks};
  SetBounds(0, 0, 150, 150);
  // FPageIndex is still -1 here, so InsertPage also shows this page and the index becomes 0.
  InsertPage(0, "Default");
}

// Destroying marks the component, which makes RemovePage stop after unlinking: no other page is
// shown and OnPageChanged stays quiet during teardown.
TNotebook::~TNotebook() {
  // Pages tell the notebook when they go; they must go while it is whole.
  Destroying();
  while (!FPages.empty()) delete FPages.back();
}

void TNotebook::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Keeps the notebook's own painting from running over its pages.
  params.Style |= WS_CLIPCHILDREN;
  // Without these two class styles a resize doesn't repaint the whole window, which reduces
  // flicker.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

void TNotebook::SetPages(TStrings* value) { FPageNames->Assign(value); }

TPage* TNotebook::Page(int index) const {
  if (index < 0 || index >= PageCount())
    throw EListError("Page index " + std::to_string(index) + " out of bounds (0.." +
                     std::to_string(PageCount() - 1) + ") of notebook '" + Name() + "'");
  return FPages[static_cast<size_t>(index)];
}

// The index must lie in 0..PageCount; the callers see to that.
TPage* TNotebook::InsertPage(int index, const std::string& caption) {
  auto* page = new TPage(this);
  page->SetCaption(caption);
  page->FNotebook = this;
  FPages.insert(FPages.begin() + index, page);
  // Keeps the same page active: with page 1 active, inserting at 1 moves it to 2 and the index
  // follows.
  if (FPageIndex >= index) ++FPageIndex;
  page->SetParent(this);
  // A notebook that had no pages shows the first one it gets.
  if (FPageIndex < 0 && !ComponentState().Contains(csLoading)) ShowPage(index);
  return page;
}

// Only links the page. Unlike InsertPage it shows nothing and leaves FPageIndex alone, because
// ReadState settles the active page once the children are read.
void TNotebook::AddPage(TPage* page) {
  page->FNotebook = this;
  FPages.push_back(page);
}

void TNotebook::RemovePage(TPage* page) {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  if (it == FPages.end()) return;
  int index = static_cast<int>(it - FPages.begin());
  FPages.erase(it);
  page->FNotebook = nullptr;
  // From here on a replacement would be shown, which a notebook being destroyed must not do.
  if (ComponentState().Contains(csDestroying)) return;
  if (index < FPageIndex) {
    --FPageIndex;
  } else if (index == FPageIndex) {
    // The active page went: show the one that took its place.
    FPageIndex = -1;
    // Removing page 2 of three shows page 1, removing page 0 shows the new page 0. The -1 set
    // above makes ShowPage see no old page to hide, and it stays when no page is left.
    if (!FPages.empty()) ShowPage(std::min(index, PageCount() - 1));
  }
}

// newIndex is the place after the removal: moving 0 to 2 in A, B, C gives B, C, A. The active page
// is remembered by pointer and looked up again, so the move changes its index but not which page
// shows.
void TNotebook::MovePage(int curIndex, int newIndex) {
  TPage* active = FPageIndex >= 0 ? FPages[static_cast<size_t>(FPageIndex)] : nullptr;
  TPage* page = FPages[static_cast<size_t>(curIndex)];
  FPages.erase(FPages.begin() + curIndex);
  FPages.insert(FPages.begin() + newIndex, page);
  if (active) FPageIndex = static_cast<int>(std::find(FPages.begin(), FPages.end(), active) - FPages.begin());
}

void TNotebook::SetPageIndex(int value) {
  // While loading, the value is stored unchecked, since the pages may not be there yet; ReadState
  // checks it against the pages read.
  if (ComponentState().Contains(csLoading)) {
    FPageIndex = value;
    return;
  }
  if (value < 0 || value >= PageCount())
    throw EListError("Page index " + std::to_string(value) + " out of bounds (0.." + std::to_string(PageCount() - 1) +
                     ") of notebook '" + Name() + "'");
  if (value != FPageIndex) ShowPage(value);
}

// Expects a valid index. The new page is shown before the old one is hidden, and FPageIndex
// changes before the focus moves and the event fires, so handlers see the new state.
void TNotebook::ShowPage(int index) {
  TPage* page = FPages[static_cast<size_t>(index)];
  TPage* old = FPageIndex >= 0 && FPageIndex < PageCount() ? FPages[static_cast<size_t>(FPageIndex)] : nullptr;
  // The focus must not stay on a control of the page being hidden.
  bool hadFocus = controls_internal::PageHoldsFocus(old);
  page->BringToFront();
  page->SetAlign(alClient);
  page->SetVisible(true);
  if (old && old != page) old->SetVisible(false);
  FPageIndex = index;
  if (hadFocus) controls_internal::FocusShownPage(this, old, page);
  if (OnPageChanged) OnPageChanged(this);
}

// Asks the form's ActiveControl rather than the window focus. It must be called before the page is
// hidden, and a null page answers false.
bool controls_internal::PageHoldsFocus(TWinControl* page) {
  TCustomForm* form = page ? GetParentForm(page) : nullptr;
  return form && form->ActiveControl() && page->ContainsControl(form->ActiveControl());
}

// Tries the first tab stop on the shown page, then the book itself. When neither can take the
// focus, the form is told to let go of the hidden page. TPageControl uses it too, with a null
// `shown` when no sheet remains.
void controls_internal::FocusShownPage(TWinControl* book, TWinControl* hidden, TWinControl* shown) {
  TCustomForm* form = GetParentForm(book);
  if (!form) return;
  TWinControl* next = shown ? shown->FindNextControl(nullptr, true, true, false) : nullptr;
  TWinControl* target = next ? next : (book->CanFocus() ? book : nullptr);
  if (target && target->CanFocus())
    form->SetActiveControl(target);
  else
    form->DefocusControl(hidden, false);
}

std::string TNotebook::ActivePage() const {
  return FPageIndex >= 0 && FPageIndex < PageCount() ? FPages[static_cast<size_t>(FPageIndex)]->Caption()
                                                      : std::string();
}

// The comparison is exact, and with duplicate captions the first page wins.
void TNotebook::SetActivePage(const std::string& value) {
  for (int i = 0; i < PageCount(); ++i)
    if (FPages[static_cast<size_t>(i)]->Caption() == value) {
      SetPageIndex(i);
      return;
    }
  throw EListError("Notebook '" + Name() + "' has no page '" + value + "'");
}

// Goes by page order, not by the stacking order that BringToFront changes; reading appends pages,
// so the order survives a round trip.
void TNotebook::GetChildren(const TGetChildProc& proc, TComponent*) {
  for (TPage* page : FPages) proc(page);
}

void TNotebook::ReadState(TReader& reader) {
  FPageNames->Clear();
  // The published default, which the stream leaves out.
  FPageIndex = 0;
  TCustomControl::ReadState(reader);
  int index = FPageIndex;
  // Stays -1 when the stream held no pages or its index is rejected.
  FPageIndex = -1;
  if (FPages.empty()) return;
  if (index < 0 || index >= PageCount())
    reader.Error("PageIndex " + std::to_string(index) + " of notebook '" + Name() + "' is outside its " +
                 std::to_string(PageCount()) + " pages");
  // Reading keeps the pages hidden; the active one is shown here (its
  // visibility is not streamed).
  TPage* page = FPages[static_cast<size_t>(index)];
  // Done directly instead of through ShowPage, so loading neither moves the focus nor raises
  // OnPageChanged.
  page->BringToFront();
  page->SetAlign(alClient);
  page->SetVisible(true);
  FPageIndex = index;
}

void TNotebook::ShowControl(TControl* control) {
  for (int i = 0; i < PageCount(); ++i)
    if (FPages[static_cast<size_t>(i)] == control) {
      SetPageIndex(i);
      break;
    }
  // Passes the notebook, not the control, so that the parents reveal the notebook in turn.
  TCustomControl::ShowControl(this);
}
