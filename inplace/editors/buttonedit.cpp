// Edit buttons and the button editor.
#include "inplace/editors/buttonedit.h"

#include <string>

#include "inplace/container/popupcontrol.h"
#include "platform/classes/filer.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/scopeexit.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

namespace {
// Runs while the constructor's base argument is evaluated, so a full collection raises before the
// base class sees it. Seven existing buttons still pass, eight raise; a null collection passes
// through.
TCollection* WithRoomForAButton(TCollection* collection) {
  if (collection && collection->Count() > dxMaxEditButtons - 1)
    throw Exception("Too many buttons ( >= " + std::to_string(dxMaxEditButtons) + ")");
  return collection;
}
} // namespace

// --- TdxEditButton -------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxEditButton) {
  p.Property("Default", &TdxEditButton::Default, &TdxEditButton::SetDefault).NoDefault();
  p.Property("Glyph", &TdxEditButton::Glyph, &TdxEditButton::SetGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) {
        auto* b = static_cast<TdxEditButton*>(o);
        // HasGlyph is asked first because Glyph() would create a bitmap just to answer the
        // question. Empty() is still needed, since a mere read may already have created one.
        return b->HasGlyph() && !b->Glyph()->Empty();
      }));
  // The defaults from here down repeat the member initialisers and the values in RestoreDefaults;
  // change all three together, or a button left out of the stream at its default would load with
  // another value.
  p.Property("Kind", &TdxEditButton::Kind, &TdxEditButton::SetKind).Default(bkEllipsis);
  p.Property("LeftAlignment", &TdxEditButton::LeftAlignment, &TdxEditButton::SetLeftAlignment).Default(false);
  p.Property("Visible", &TdxEditButton::Visible, &TdxEditButton::SetVisible).Default(true);
  p.Property("Width", &TdxEditButton::Width, &TdxEditButton::SetWidth).Default(0);
}

TdxEditButton::TdxEditButton(TCollection* collection) : TCollectionItem(WithRoomForAButton(collection)) {}

TdxEditButton::~TdxEditButton() = default;

template <class V> void TdxEditButton::Update(V& field, V value) {
  // Setting the value a button already has sends no notice and so causes no new layout.
  if (field == value) return;
  field = value;
  Changed(true);
}

void TdxEditButton::RestoreDefaults() {
  FGlyph.reset();
  SetKind(bkEllipsis);
  SetLeftAlignment(false);
  SetVisible(true);
  SetWidth(0);
}

void TdxEditButton::SetDefault(bool value) {
  if (value == FDefault) return;
  if (value) {
    // Writes the field directly, so moving the default to another button sends one notice at the
    // end instead of one for each button. The loop clears this button too, which is why its own
    // flag is set afterwards.
    if (auto* buttons = dynamic_cast<TdxEditButtons*>(Collection()))
      for (int i = 0; i < buttons->Count(); ++i) buttons->Items(i)->FDefault = false;
  }
  FDefault = value;
  Changed(true);
}

TBitmap* TdxEditButton::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

void TdxEditButton::SetGlyph(TBitmap* value) {
  // Null drops the bitmap, and a later read creates an empty one. Anything else is assigned to the
  // button's own bitmap, so the caller keeps its object. The notice goes out without a comparison,
  // unlike in the other setters.
  if (!value) FGlyph.reset();
  else Glyph()->Assign(value);
  Changed(true);
}

void TdxEditButton::SetKind(TdxEditButtonKind value) { Update(FKind, value); }
void TdxEditButton::SetLeftAlignment(bool value) { Update(FLeftAlignment, value); }
void TdxEditButton::SetVisible(bool value) { Update(FVisible, value); }
void TdxEditButton::SetWidth(int value) { Update(FWidth, value); }

void TdxEditButton::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdxEditButton*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  // The collection's update ends outside any destructor: ending it lays
  // the editor out, which may raise.
  TCollection* collection = Collection();
  // Holds back the notices of the setters below, so the collection reacts once at the end and not
  // after each property.
  if (collection) collection->BeginUpdate();
  WithEnding(
      [&] {
        RestoreDefaults();
        // Copying a set flag takes it from the other buttons of this collection.
        SetDefault(other->Default());
        SetGlyph(other->Glyph());
        SetKind(other->Kind());
        SetLeftAlignment(other->LeftAlignment());
        SetVisible(other->Visible());
        SetWidth(other->Width());
      },
      [&] {
        if (collection) collection->EndUpdate();
      });
}

// --- TdxEditButtons ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxEditButtons)
IMPLEMENT_CLASS(TdxInplaceEditButtons)

TdxEditButtons::TdxEditButtons(TComponent* owner, TClass itemClass) : TCollection(itemClass), FOwner(owner) {}

int TdxEditButtons::VisibleCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++n;
  return n;
}

// With buttons shown, hidden, shown, n = 1 gives 2: the first one counts n down to 0, the hidden
// one is skipped without counting, and the third meets n == 0.
int TdxEditButtons::VisibleIndexToIndex(int n) const {
  if (n < 0) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible() && n-- == 0) return i;
  return -1;
}

TdxEditButton* TdxEditButtons::VisibleItems(int n) const {
  const int index = VisibleIndexToIndex(n);
  return index >= 0 ? Items(index) : nullptr;
}

void TdxEditButtons::RestoreDefaults() {
  BeginUpdate();
  WithEnding([&] { for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults(); }, [&] { EndUpdate(); });
}

void TdxEditButtons::Update(TCollectionItem* item) {
  TCollection::Update(item);
  // While the owner loads, the first button read is briefly the only one and would be marked
  // default although more may follow.
  if (FOwner && FOwner->ComponentState().Contains(csLoading)) return;
  // Sets the field, not the property, since SetDefault would send another notice from inside this
  // one. A lone button therefore cannot stay non-default, and it keeps the flag when more are
  // added.
  if (Count() == 1) Items(0)->FDefault = true;
}

void TdxInplaceEditButtons::Update(TCollectionItem* item) {
  // The base runs first, so a lone button is already the default when the editor is laid out.
  TdxEditButtons::Update(item);
  if (auto* edit = dynamic_cast<TdxInplaceButtonEdit*>(GetOwner())) edit->LayoutChanged();
}

// --- TdxInplaceButtonEdit ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxButtonEditViewData)

IMPLEMENT_PUBLISHED_CLASS(TdxInplaceButtonEdit) {
  p.Property("Buttons", &TdxInplaceButtonEdit::Buttons, &TdxInplaceButtonEdit::SetButtons);
}

TdxInplaceButtonEdit::TdxInplaceButtonEdit(TComponent* owner)
    : TdxInplaceDropDownEdit(owner),
      FButtons(std::make_unique<TdxInplaceEditButtons>(this, &TdxEditButton::StaticClass())) {
  // A new editor starts with one button. Loaded removes it again when the stream says there were
  // none.
  FButtons->Add();
}

TdxInplaceButtonEdit::~TdxInplaceButtonEdit() {
  // The collection's notices must not reach a half-destroyed editor.
  FButtons.reset();
}

// Assigns the contents; the editor keeps its own collection and does not take over `value`.
void TdxInplaceButtonEdit::SetButtons(TdxEditButtons* value) { FButtons->Assign(value); }

void TdxInplaceButtonEdit::SetButtonViewMode(TdxButtonViewMode value) {
  if (value == FButtonViewMode) return;
  FButtonViewMode = value;
  // HasEditWindow depends on the mode, so an existing window has to be built again; without a
  // handle the new mode is simply used when one is created.
  if (HandleAllocated()) RecreateWnd();
}

void TdxInplaceButtonEdit::ClickDefaultButton() {
  // Counts visible buttons only, so a hidden default button is not clicked. Returning right after
  // the click means that changes a handler makes to the collection cannot disturb the loop.
  for (int n = 0, count = FButtons->VisibleCount(); n < count; ++n) {
    if (FButtons->VisibleItems(n)->Default()) {
      DoButtonClick(n);
      return;
    }
  }
}

void TdxInplaceButtonEdit::DoButtonClick(int index) {
  // `index` counts visible buttons while the event gets the collection index: with the first
  // button hidden, 0 is reported as 1. DoEditButtonClick runs even when there is no handler or the
  // index is out of range.
  if (OnButtonClick && index >= 0 && index < FButtons->VisibleCount())
    OnButtonClick(this, FButtons->VisibleIndexToIndex(index));
  DoEditButtonClick();
}

TdxEditViewData* TdxInplaceButtonEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceDropDownEdit::CreateViewData(fromData);
  if (auto* data = dynamic_cast<TdxButtonEditViewData*>(viewData)) {
    data->EditButtons = FButtons.get();
    // With an empty collection the flag stays false and the editor is laid out the ordinary way,
    // as there would be nothing to fill it.
    data->ButtonsOnly = FButtonViewMode == TdxButtonViewMode::ButtonsOnly && FButtons->Count() > 0;
    data->HideEditCursor = !HasEditWindow();
  }
  return viewData;
}

void TdxInplaceButtonEdit::CalcButtons(TdxDropDownEditViewData* viewData) {
  // What the base works out stands when the view data is of another class, has no collection or
  // hides its buttons; otherwise the entries are replaced below.
  TdxInplaceDropDownEdit::CalcButtons(viewData);
  auto* data = dynamic_cast<TdxButtonEditViewData*>(viewData);
  if (!data || !data->EditButtons || data->HideButtons) return;
  TdxEditButtons* buttons = data->EditButtons;
  data->Buttons = TdxEditButtonInfos{};
  const int count = std::min(buttons->VisibleCount(), dxMaxEditButtons);
  for (int n = 0; n < count; ++n) {
    TdxEditButton* button = buttons->VisibleItems(n);
    TdxEditButtonInfo& info = data->Buttons[static_cast<size_t>(n)];
    info.Glyph = button->Glyph();
    // The visible index, which is what DoButtonClick expects, not the position in the collection.
    info.Index = n;
    info.Kind = button->Kind();
    info.LeftAlignment = button->LeftAlignment();
    // A width of 0 means automatic. It is worked out last, when the other fields of `info` passed
    // to GetButtonWidth are filled.
    info.Width = button->Width() ? button->Width() : GetButtonWidth(data, info);
  }
  data->ButtonCount = count;
}

void TdxInplaceButtonEdit::CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) {
  auto* data = dynamic_cast<TdxButtonEditViewData*>(viewData);
  if (!data || !data->ButtonsOnly) {
    TdxInplaceDropDownEdit::CalcDrawInfo(viewData, calcSize, drawInfo);
    return;
  }
  // The buttons fill the editor: the last one takes what the others leave.
  TdxInplaceMaskEdit::CalcDrawInfo(viewData, calcSize, drawInfo);
  const int available = drawInfo.ClientRect.Width();
  CalcButtons(data);
  int sum = 0;
  for (int i = 0; i < data->ButtonCount; ++i) sum += data->Buttons[static_cast<size_t>(i)].Width;
  // Three buttons of 17 in a width of 100 leave 49, so the last becomes 66. Buttons already wider
  // than the editor are not shrunk, and the count test guards the index when all of them are
  // hidden.
  if (data->ButtonCount > 0 && sum < available)
    data->Buttons[static_cast<size_t>(data->ButtonCount - 1)].Width += available - sum;
  // Leaves no width for text. It must follow the reading of `available` above, which would
  // otherwise be 0.
  drawInfo.ClientRect.Right = drawInfo.ClientRect.Left;
}

bool TdxInplaceButtonEdit::Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) {
  if (auto* data = dynamic_cast<TdxButtonEditViewData*>(viewData); data && data->HideEditCursor)
    windowPaint = false;
  return TdxInplaceDropDownEdit::Draw(dc, r, windowPaint, viewData);
}

void TdxInplaceButtonEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // Without an edit window there is no caret to move, so left and right go to the neighbouring
  // column.
  if (!HasEditWindow()) {
    if (key == VK_LEFT) MoveToAdjacentColumn(true);
    if (key == VK_RIGHT) MoveToAdjacentColumn(false);
  }
  if (FButtons->Count() > 0 && ShortCut(key, shift) == FClickKey) {
    // The key's WM_CHAR may already be queued and would reach the editor after the click. It is
    // removed first because a handler may run its own message loop.
    if (HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
    ClickDefaultButton();
    // Marks the key as used, even when no visible default button was there to click.
    key = 0;
    return;
  }
  TdxInplaceDropDownEdit::KeyDown(key, shift);
}

void TdxInplaceButtonEdit::WndProc(TMessage& message) {
  TdxInplaceDropDownEdit::WndProc(message);
  // Added after the base has set its result, so its own codes are kept. Without this bit a dialog
  // would take the arrow keys for moving between controls.
  if (message.Msg == WM_GETDLGCODE && IsInplace()) message.Result |= DLGC_WANTARROWS;
}

void TdxInplaceButtonEdit::DefineProperties(TFiler& filer) {
  TdxInplaceDropDownEdit::DefineProperties(filer);
  // The marker is written only when there are buttons, and its absence is what tells Loaded that
  // the collection was empty.
  filer.DefineProperty(
      "ExistButtons", [this](TReader& reader) { FExistButtons = reader.ReadBoolean(); },
      [](TWriter& writer) { writer.WriteBoolean(true); }, FButtons->Count() > 0);
}

void TdxInplaceButtonEdit::Loaded() {
  TdxInplaceDropDownEdit::Loaded();
  // Without this, an editor saved with no buttons would come back with the one its constructor
  // adds.
  if (!FExistButtons) FButtons->Clear();
}

}  // namespace tarnel::inplace
