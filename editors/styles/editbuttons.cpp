// Edit buttons and their collection.
#include "editors/styles/editbuttons.h"

#include "platform/classes/component.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Implements the edit buttons and the collection that reports them. A setter that changes a button
// calls Changed, which arrives at the collection's Update and from there at OnChange; Assign goes
// through the same setters but holds the collection's reports back until it is done. The default
// flag is state shared between buttons, so SetDefault also writes the flags of the others in the
// collection.
IMPLEMENT_ENUM_INFO(TcxEditButtonKind, "bkEllipsis", "bkDown", "bkGlyph")

namespace {
// The first component up the owner chain of a persistent object.
TComponent* OwningComponent(TPersistent* persistent) {
  // The limit ends the walk if the owners form a ring; the result is then null, as for a chain
  // without a component.
  for (int depth = 0; persistent && depth < 64; ++depth) {
    if (auto* component = dynamic_cast<TComponent*>(persistent)) return component;
    persistent = persistent->GetOwner();
  }
  return nullptr;
}
} // namespace

// --- TcxEditButton ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxEditButton) {
  p.Property("Default", &TcxEditButton::Default, &TcxEditButton::SetDefault).Default(false);
  // Reading Glyph creates an empty bitmap, so the stored test looks at the content and not just at
  // the pointer.
  p.Property("Glyph", &TcxEditButton::Glyph, &TcxEditButton::SetGlyph).Stored(&TcxEditButton::IsGlyphStored);
  p.Property("Kind", &TcxEditButton::Kind, &TcxEditButton::SetKind).Default(bkDown);
  p.Property("LeftAlignment", &TcxEditButton::LeftAlignment, &TcxEditButton::SetLeftAlignment).Default(false);
  p.Property("Visible", &TcxEditButton::Visible, &TcxEditButton::SetVisible).Default(true);
  p.Property("Width", &TcxEditButton::Width, &TcxEditButton::SetWidth).Default(0);
}

TcxEditButton::TcxEditButton(TCollection* collection) : TCollectionItem(collection) {
  // The base constructor has already added this button, so a count of 1 means it is the first.
  if (!collection || collection->Count() != 1) return;
  TComponent* component = OwningComponent(collection->Owner());
  // Loading is left out because a stream omits a Default of false, so nothing would clear a flag
  // set here.
  if (component && component->ComponentState().Contains(csDesigning) &&
      !component->ComponentState().Contains(csLoading))
    FDefault = true;
}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::Assign(TPersistent* source) {
  auto* button = dynamic_cast<TcxEditButton*>(source);
  if (!button) {
    TCollectionItem::Assign(source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  try {
    SetDefault(button->Default());
    // Reads the field, since Glyph() would create an empty bitmap in the source; a source without
    // one frees this button's picture.
    SetGlyph(button->FGlyph.get());
    SetKind(button->Kind());
    SetLeftAlignment(button->LeftAlignment());
    SetVisible(button->Visible());
    SetWidth(button->Width());
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

void TcxEditButton::SetDefault(bool value) {
  if (!value) {
    if (FDefault) {
      FDefault = false;
      Changed(false);
    }
    return;
  }
  // Clears this button's flag as well and sets it again below, so one flag at most stays set.
  // Changed(true) reports the collection as a whole, because several items may differ.
  if (auto* buttons = dynamic_cast<TcxEditButtons*>(Collection()))
    for (int i = 0; i < buttons->Count(); ++i) buttons->Items(i)->FDefault = false;
  FDefault = true;
  Changed(true);
}

TBitmap* TcxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = [this](TObject*) { Changed(false); };
  }
  return FGlyph.get();
}

bool TcxEditButton::IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }

void TcxEditButton::SetGlyph(TBitmap* value) {
  if (!value) {
    FGlyph.reset();
    Changed(false);
  } else {
    Glyph()->Assign(value);  // the picture's change reports the button's
  }
}

void TcxEditButton::SetKind(TcxEditButtonKind value) {
  if (value == FKind) return;
  FKind = value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool value) {
  if (value == FLeftAlignment) return;
  FLeftAlignment = value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed(false);
}

void TcxEditButton::SetWidth(int value) {
  if (value == FWidth) return;
  FWidth = value;
  Changed(false);
}

// --- TcxEditButtons ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxEditButtons)

TcxEditButtons::TcxEditButtons(TPersistent* owner) : TOwnedCollection(owner, &TcxEditButton::StaticClass()) {}

int TcxEditButtons::VisibleCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++count;
  return count;
}

// The item is ignored: listeners get the collection and must look through it themselves.
void TcxEditButtons::Update(TCollectionItem*) {
  if (OnChange) OnChange(this);
}

}  // namespace tarnel::editors
