// Navigator buttons, button sets, the notifier and the default images.
#include "editors_ext/navigator/navigatorbuttons.h"

#include <algorithm>

#include "editors_ext/navigator/navigatorstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Gives a navigator its set of buttons: what each one shows, whether it can be used and what a
// click does. A button's default index is its place in the set, and that number picks its hint,
// its default picture and its action. Buttons ask the set for their state, the set asks the
// navigator and its target, and changes go back to the navigator as layout or state refreshes. The
// notifier passes such state refreshes to a list of navigators. The default pictures are one
// shared list, built on first use and freed by cxFinalizeNavigatorImages.
TCustomImageList* GDefaultImages = nullptr;

// Indexed by a button's default index, so the order must follow the nb constants. A missing entry
// would be a null pointer, which GetButtonHint would dereference.
const TResStringRec* const cxNavigatorHints[cxNavigatorButtonCount] = {
    &cxNavigatorHint_First,  &cxNavigatorHint_PriorPage,    &cxNavigatorHint_Prior,
    &cxNavigatorHint_Next,   &cxNavigatorHint_NextPage,     &cxNavigatorHint_Last,
    &cxNavigatorHint_Insert, &cxNavigatorHint_Delete,       &cxNavigatorHint_Edit,
    &cxNavigatorHint_Post,   &cxNavigatorHint_Cancel,       &cxNavigatorHint_Refresh,
    &cxNavigatorHint_SaveBookmark, &cxNavigatorHint_GotoBookmark, &cxNavigatorHint_Filter,
};

// The strip is a BMP file in a resource type of its own: the linker puts
// each resource file's types in directories of their own, and a lookup
// finds only the first directory of a type, so a second BITMAP directory
// beside the look-and-feel library's would never be searched.
void LoadDefaultStrip(TBitmap& strip) {
  TResourceStream stream(nullptr, "CXNAVIGATORBUTTONS", L"CXNAVIGATORIMAGES");
  strip.LoadFromStream(stream);
}

} // namespace

// Builds the shared list on the first call and returns the same one afterwards. Callers must not
// delete it.
TCustomImageList* cxNavigatorDefaultImages() {
  if (!GDefaultImages) {
    // Each picture is 12 by 11 pixels. The unique_ptr frees the list if loading the strip throws,
    // and the global is set only once the list is complete.
    auto images = std::make_unique<TImageList>(nullptr, 12, 11);
    TBitmap strip;
    LoadDefaultStrip(strip);
    // Cuts the strip into pictures and makes the olive pixels transparent. The pictures must stand
    // in button order, because GetImageIndex uses the default index to pick one.
    images->AddMasked(&strip, clOlive);
    GDefaultImages = images.release();
  }
  return GDefaultImages;
}

void cxFinalizeNavigatorImages() {
  delete GDefaultImages;
  // Cleared so that a second call deletes nothing and a later request builds the list anew.
  // Pointers handed out before are no longer valid.
  GDefaultImages = nullptr;
}

// --- TcxNavigatorButton ---------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxNavigatorButton) {
  p.Property("Enabled", &TcxNavigatorButton::Enabled, &TcxNavigatorButton::SetEnabled).Default(true);
  p.Property("Hint", &TcxNavigatorButton::Hint, &TcxNavigatorButton::SetHint);
  // With -1 the button has no picture of its own and shows the default one.
  p.Property("ImageIndex", &TcxNavigatorButton::ImageIndex, &TcxNavigatorButton::SetImageIndex).Default(-1);
  p.Property("Visible", &TcxNavigatorButton::Visible, &TcxNavigatorButton::SetVisible).Default(true);
}

TcxNavigatorButton::TcxNavigatorButton(TcxCustomNavigatorButtons* buttons) : FButtons(buttons) {}

TPersistent* TcxNavigatorButton::GetOwner() { return FButtons; }

// Copies through the setters, so the navigator is refreshed only for values that differ. The
// default index is not copied: the button keeps its own place and action.
void TcxNavigatorButton::Assign(TPersistent* source) {
  auto* button = dynamic_cast<TcxNavigatorButton*>(source);
  if (!button) {
    TPersistent::Assign(source);
    return;
  }
  SetEnabled(button->FEnabled);
  SetHint(button->FHint);
  SetImageIndex(button->FImageIndex);
  SetVisible(button->FVisible);
  OnClick = button->OnClick;
}

// A change to a hidden button cannot be seen, so it causes no refresh unless the caller asks for
// one.
void TcxNavigatorButton::LayoutChanged(bool evenWhenHidden) {
  if ((evenWhenHidden || FVisible) && FButtons && FButtons->Navigator()) FButtons->Navigator()->RefreshLayout();
}

void TcxNavigatorButton::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  LayoutChanged(false);
}

void TcxNavigatorButton::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  LayoutChanged(false);
}

void TcxNavigatorButton::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  // Passes true because FVisible is already false when a button is being hidden, and the layout
  // must still close the gap.
  LayoutChanged(true);
}

// The button's own flag can only switch it off further; the set must also allow it in its current
// state.
bool TcxNavigatorButton::IsEnabled() { return FEnabled && FButtons->GetButtonEnabled(FDefaultIndex); }

std::string TcxNavigatorButton::GetDisplayHint() {
  // A hint set on the button wins; an empty one falls back to the set's text for this place.
  if (!FHint.empty()) return FHint;
  std::string hint;
  FButtons->GetButtonHint(FDefaultIndex, hint);
  return hint;
}

TCustomImageList* TcxNavigatorButton::GetImages() {
  // GetImageIndex tests the same condition, and the two must stay alike, or an index meant for one
  // list would be used in the other. With an image index of 4 but no Images, both fall back,
  // giving the default list and the default index.
  if (FButtons->Images() && FImageIndex >= 0) return FButtons->Images();
  return cxNavigatorDefaultImages();
}

int TcxNavigatorButton::GetImageIndex() {
  if (FButtons->Images() && FImageIndex >= 0) return FImageIndex;
  return FDefaultIndex;
}

// Measured from the list in use, so buttons with their own pictures may differ in size from those
// with default ones.
TSize TcxNavigatorButton::GetImageSize() {
  TCustomImageList* images = GetImages();
  return {images->Width(), images->Height()};
}

// Offers the click to three handlers in turn. The button's own OnClick replaces everything else,
// then the set's OnButtonClick may end it by setting done, and otherwise the built-in action runs.
void TcxNavigatorButton::Click() {
  if (OnClick) {
    OnClick(this);
    return;
  }
  if (FButtons->OnButtonClick) {
    // Starts as false, so a handler that only watches clicks lets the action go ahead.
    bool done = false;
    FButtons->OnButtonClick(FButtons, FDefaultIndex, done);
    if (done) return;
  }
  FButtons->DoButtonClick(FDefaultIndex);
}

// --- TcxCustomNavigatorButtons ---------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomNavigatorButtons)

TcxCustomNavigatorButtons::TcxCustomNavigatorButtons(IcxNavigatorOwner* navigator)
    : FNavigator(navigator), FChangeLink(std::make_unique<TChangeLink>()) {
  // The link calls back into this object, so the destructor must detach it from the image list.
  FChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  CreateButtons();
  FConfirmDelete = true;
}

TcxCustomNavigatorButtons::~TcxCustomNavigatorButtons() {
  // Unregistered before the link is destroyed, because the image list would otherwise keep a
  // pointer to a dead link.
  if (FImages) FImages->UnRegisterChanges(FChangeLink.get());
  FChangeLink.reset();
  DestroyButtons();
}

TPersistent* TcxCustomNavigatorButtons::GetOwner() {
  return FNavigator ? FNavigator->GetOwnerComponent() : nullptr;
}

void TcxCustomNavigatorButtons::CreateButtons() {
  for (int i = 0; i < cxNavigatorButtonCount; ++i) {
    FButtons[i] = std::make_unique<TcxNavigatorButton>(this);
    // Ties the button to its place in the array; hints, pictures and actions all depend on it.
    FButtons[i]->SetDefaultIndex(i);
  }
}

void TcxCustomNavigatorButtons::DestroyButtons() {
  for (auto& button : FButtons) button.reset();
}

void TcxCustomNavigatorButtons::Assign(TPersistent* source) {
  auto* buttons = dynamic_cast<TcxCustomNavigatorButtons*>(source);
  if (!buttons) {
    TPersistent::Assign(source);
    return;
  }
  // Pairs the buttons by place, so First takes its settings from First.
  for (int i = 0; i < cxNavigatorButtonCount; ++i) FButtons[i]->Assign(buttons->FButtons[i].get());
  SetConfirmDelete(buttons->FConfirmDelete);
  // Both sets then refer to the same image list; its pictures are not copied.
  SetImages(buttons->FImages);
}

void TcxCustomNavigatorButtons::SetImages(TCustomImageList* value) {
  TComponent* holder = FNavigator ? FNavigator->GetOwnerComponent() : nullptr;
  // With an owner component, LinkImageList swaps the list and a false result means there is
  // nothing to refresh. Without one, the change link is moved by hand: off the old list, then on
  // to the new one.
  if (holder) {
    if (!LinkImageList(FImages, value, FChangeLink.get(), holder)) return;
  } else {
    if (FImages == value) return;
    if (FImages) FImages->UnRegisterChanges(FChangeLink.get());
    FImages = value;
    if (FImages) FImages->RegisterChanges(FChangeLink.get());
  }
  if (FNavigator) FNavigator->RefreshLayout();
}

void TcxCustomNavigatorButtons::ImageListChange(TObject*) {
  // The pictures may have a new size, so the whole layout is refreshed and not just the button
  // states.
  if (FNavigator) FNavigator->RefreshLayout();
}

// The basic rule ignores the index: all buttons follow the control, and without a control they are
// disabled.
bool TcxCustomNavigatorButtons::GetButtonEnabled(int) {
  TWinControl* control = FNavigator ? FNavigator->GetControl() : nullptr;
  return control && control->Enabled();
}

void TcxCustomNavigatorButtons::GetButtonHint(int buttonIndex, std::string& hint) {
  if (buttonIndex < 0 || buttonIndex >= cxNavigatorButtonCount) {
    // An index outside the table gives an empty hint instead of a read past its end.
    hint.clear();
    return;
  }
  // Looked up at each call, so a replaced translation shows without rebuilding the buttons.
  hint = cxGetResourceString(*cxNavigatorHints[buttonIndex]);
}

// --- TcxNavigatorControlButtons ----------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxNavigatorControlButtons) {
  using B = TcxNavigatorControlButtons;
  p.Property("ConfirmDelete", &B::ConfirmDelete, &B::SetConfirmDelete).Default(true);
  p.Property("Images", &B::Images, &B::SetImages);
  // The button's place is a template argument, so one getter and setter pair serves every button
  // property here.
  p.Property("First", &B::ButtonAt<nbFirst>, &B::SetButtonAt<nbFirst>);
  p.Property("PriorPage", &B::ButtonAt<nbPriorPage>, &B::SetButtonAt<nbPriorPage>);
  p.Property("Prior", &B::ButtonAt<nbPrior>, &B::SetButtonAt<nbPrior>);
  p.Property("Next", &B::ButtonAt<nbNext>, &B::SetButtonAt<nbNext>);
  p.Property("NextPage", &B::ButtonAt<nbNextPage>, &B::SetButtonAt<nbNextPage>);
  p.Property("Last", &B::ButtonAt<nbLast>, &B::SetButtonAt<nbLast>);
  p.Property("Insert", &B::ButtonAt<nbInsert>, &B::SetButtonAt<nbInsert>);
  p.Property("Delete", &B::ButtonAt<nbDelete>, &B::SetButtonAt<nbDelete>);
  p.Property("Edit", &B::ButtonAt<nbEdit>, &B::SetButtonAt<nbEdit>);
  p.Property("Post", &B::ButtonAt<nbPost>, &B::SetButtonAt<nbPost>);
  p.Property("Cancel", &B::ButtonAt<nbCancel>, &B::SetButtonAt<nbCancel>);
  p.Property("Refresh", &B::ButtonAt<nbRefresh>, &B::SetButtonAt<nbRefresh>);
  p.Property("SaveBookmark", &B::ButtonAt<nbSaveBookmark>, &B::SetButtonAt<nbSaveBookmark>);
  p.Property("GotoBookmark", &B::ButtonAt<nbGotoBookmark>, &B::SetButtonAt<nbGotoBookmark>);
  p.Property("Filter", &B::ButtonAt<nbFilter>, &B::SetButtonAt<nbFilter>);
}

void TcxNavigatorControlButtons::DoButtonClick(int buttonIndex) {
  if (IcxNavigatorTarget* target = Target()) target->ExecuteButtonAction(buttonIndex);
  // The action may have moved the target or changed its editing state, so the states are refreshed
  // after it.
  if (Navigator()) Navigator()->RefreshButtonsState();
}

bool TcxNavigatorControlButtons::GetButtonEnabled(int buttonIndex) {
  IcxNavigatorTarget* target = Target();
  // Without a target, or with its control missing or disabled, no button is enabled, whatever its
  // index.
  if (!target) return false;
  TWinControl* control = Navigator() ? Navigator()->GetControl() : nullptr;
  if (!control || !control->Enabled()) return false;
  switch (buttonIndex) {
  // The three backward moves share one test: at the start of the data they are all disabled. The
  // three forward moves do the same at the end.
  case nbFirst:
  case nbPriorPage:
  case nbPrior: return !target->IsBof();
  case nbNext:
  case nbNextPage:
  case nbLast: return !target->IsEof();
  case nbInsert: return target->CanInsert();
  case nbDelete: return target->CanDelete();
  // Edit needs the target not to be editing, while Post and Cancel need it to be, so Edit is never
  // enabled together with them.
  case nbEdit: return target->CanEdit() && !target->IsEditing();
  case nbPost:
  case nbCancel: return target->CanEdit() && target->IsEditing();
  case nbGotoBookmark: return target->IsBookmarkAvailable();
  // Covers Refresh, SaveBookmark and Filter, which need only an enabled control.
  default: return true;
  }
}

void TcxNavigatorControlButtons::ReleaseBookmark() {
  IcxNavigatorTarget* target = Target();
  // ClearBookmark is called only when there is a bookmark to clear.
  if (target && target->IsBookmarkAvailable()) target->ClearBookmark();
}

// --- TcxNavigatorControlNotifier ----------------------------------------------------------

IMPLEMENT_CLASS(TcxNavigatorControlNotifier)

TcxNavigatorControlNotifier::~TcxNavigatorControlNotifier() = default;

void TcxNavigatorControlNotifier::AddNavigator(IcxNavigatorOwner* navigator) {
  // Null and navigators already listed are ignored, so NotifyAll reaches each navigator once and
  // one removal is enough.
  if (navigator && std::find(FList.begin(), FList.end(), navigator) == FList.end()) FList.push_back(navigator);
}

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigatorOwner* navigator) {
  // Removing a navigator that is not listed changes nothing.
  FList.erase(std::remove(FList.begin(), FList.end(), navigator), FList.end());
}

void TcxNavigatorControlNotifier::NotifyAll() {
  // A navigator may leave the list while it refreshes: walk a copy.
  std::vector<IcxNavigatorOwner*> list = FList;
  // Each navigator is looked up in the live list just before its call. If A's refresh removes B, B
  // is still in the copy but is skipped, so a pointer to a destroyed navigator is not used. One
  // added during the walk waits for the next call.
  for (IcxNavigatorOwner* navigator : list)
    if (std::find(FList.begin(), FList.end(), navigator) != FList.end()) navigator->RefreshButtonsState();
}

}  // namespace tarnel::editors_ext
