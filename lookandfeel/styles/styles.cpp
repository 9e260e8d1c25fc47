// Styles, the style repository, style sheets and style sets.
#include "lookandfeel/styles/styles.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace tarnel::lookandfeel {

IMPLEMENT_ENUM_INFO(TcxStyleValue, "svBitmap", "svColor", "svFont", "svTextColor")

namespace {
// Null passes through as "no parent". A component of the wrong kind throws instead, since turning
// it into null would silently take the style or sheet out of its repository. The name serves only
// the message.
TcxStyleRepository* AsRepository(TComponent* value, const std::string& name) {
  if (!value) return nullptr;
  auto* repository = dynamic_cast<TcxStyleRepository*>(value);
  if (!repository)
    throw EInvalidCast("The parent of '" + name + "' must be a style repository, not " + value->ClassName());
  return repository;
}
} // namespace

// --- TcxCustomStyle ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomStyle)

TcxCustomStyle::TcxCustomStyle(TComponent* owner) : TComponent(owner) {}

// Listeners are told from last to first, and the index is checked again each time because a call
// may shorten the list. With three listeners, if the call for index 2 removes two of them, index 1
// is skipped and index 0 still gets its call. The parts of derived classes are already destroyed
// here, so a listener may use the pointer to find its entries but not to read style values.
TcxCustomStyle::~TcxCustomStyle() {
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i >= FListeners.size()) continue;
    FListeners[i]->StyleRemoved(this);
  }
  SetStyleRepository(nullptr);
}

// Goes backwards with the same check as the destructor, because a listener may unregister itself
// or others while it handles the change.
void TcxCustomStyle::Changed() {
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i >= FListeners.size()) continue;
    FListeners[i]->StyleChanged(this);
  }
}

// A listener is held once, however often it is added, so a single RemoveListener ends all its
// notifications. TcxCustomStyles::SetStyle has to allow for this when one style fills several
// slots.
void TcxCustomStyle::AddListener(IcxStyleListener* listener) {
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TcxCustomStyle::RemoveListener(IcxStyleListener* listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

// The old repository drops the style before the new one lists it, so a style is in one
// repository's list at most. Null just detaches it.
void TcxCustomStyle::SetStyleRepository(TcxStyleRepository* value) {
  if (value == FStyleRepository) return;
  if (FStyleRepository) FStyleRepository->RemoveStyle(this);
  FStyleRepository = value;
  if (value) value->AddStyle(this);
}

TComponent* TcxCustomStyle::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyle::SetParentComponent(TComponent* value) { SetStyleRepository(AsRepository(value, Name())); }

// --- TcxStyle ------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxStyle) {
  p.Property("AssignedValues", &TcxStyle::AssignedValues, &TcxStyle::SetAssignedValues).Default(TcxStyleValues{});
  p.Property("Bitmap", &TcxStyle::Bitmap, &TcxStyle::SetBitmap).Stored(&TcxStyle::IsBitmapStored);
  p.Property("Color", &TcxStyle::Color, &TcxStyle::SetColor)
      .Idents(ColorIdentifiers())
      .NoDefault()
      .Stored(&TcxStyle::IsColorStored);
  p.Property("Font", &TcxStyle::Font, &TcxStyle::SetFont).Stored(&TcxStyle::IsFontStored);
  p.Property("TextColor", &TcxStyle::TextColor, &TcxStyle::SetTextColor)
      .Idents(ColorIdentifiers())
      .NoDefault()
      .Stored(&TcxStyle::IsTextColorStored);
}

TcxStyle::TcxStyle(TComponent* owner)
    : TcxCustomStyle(owner), FBitmap(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
  // The handlers catch changes made directly on the bitmap or font as well as those made through
  // the setters, so both ways update the assigned values and reach the listeners.
  FBitmap->OnChange = [this](TObject*) { BitmapChanged(); };
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

// The handlers capture this, so they are taken off before the bitmap and font are destroyed.
// Otherwise a late change event would call into a style that is half gone.
TcxStyle::~TcxStyle() {
  FBitmap->OnChange = nullptr;
  FFont->OnChange = nullptr;
}

// A null style has nothing assigned, so callers can pass the result of a lookup without testing it
// first.
bool TcxStyle::IsValueAssigned(const TcxStyle* style, TcxStyleValue value) {
  return style && style->FAssignedValues.Contains(value);
}

// Only the set of flags changes here. A value whose flag is cleared stays stored but no longer
// counts as assigned.
void TcxStyle::SetAssignedValues(TcxStyleValues value) {
  if (value == FAssignedValues) return;
  FAssignedValues = value;
  Changed();
}

// The flag follows the value: clDefault clears svColor, and another colour sets it. An equal value
// returns before the flag is touched.
void TcxStyle::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  if (value == clDefault)
    FAssignedValues -= svColor;
  else
    FAssignedValues += svColor;
  Changed();
}

void TcxStyle::SetTextColor(TColor value) {
  if (value == FTextColor) return;
  FTextColor = value;
  if (value == clDefault)
    FAssignedValues -= svTextColor;
  else
    FAssignedValues += svTextColor;
  Changed();
}

// The content is copied into the style's own bitmap. The flag and the notification come from the
// bitmap's change event, through BitmapChanged.
void TcxStyle::SetBitmap(TBitmap* value) { FBitmap->Assign(value); }
void TcxStyle::SetFont(TFont* value) { FFont->Assign(value); }

// An empty bitmap counts as none, so assigning an empty one takes svBitmap away again.
void TcxStyle::BitmapChanged() {
  if (FBitmap->Empty())
    FAssignedValues -= svBitmap;
  else
    FAssignedValues += svBitmap;
  Changed();
}

// A font has no empty state to test, so a change to it marks it as assigned. Taking that back goes
// through the set of assigned values.
void TcxStyle::FontChanged() {
  FAssignedValues += svFont;
  Changed();
}

void TcxStyle::Assign(TPersistent* source) {
  auto* style = dynamic_cast<TcxStyle*>(source);
  if (!style) {
    TcxCustomStyle::Assign(source);
    return;
  }
  SetBitmap(style->Bitmap());
  SetColor(style->Color());
  SetFont(style->Font());
  SetTextColor(style->TextColor());
  // This comes last because the setters above raise flags themselves. If the source has only
  // svColor assigned, copying its font can still add svFont here, and this call brings the flags
  // back to svColor alone.
  SetAssignedValues(style->AssignedValues());
}

void TcxStyle::RestoreDefaults() {
  FAssignedValues = {};
  // The handler is off while the bitmap is cleared, so listeners hear one change at the end, when
  // the colours are reset too. The font keeps its content, but without svFont it no longer counts
  // as assigned.
  FBitmap->OnChange = nullptr;
  FBitmap->Assign(nullptr);
  FBitmap->OnChange = [this](TObject*) { BitmapChanged(); };
  FColor = clDefault;
  FTextColor = clDefault;
  Changed();
}

// --- TcxStyleRepository ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxStyleRepository)

TcxStyleRepository::TcxStyleRepository(TComponent* owner) : TComponent(owner) {}

// Each deleted style or sheet takes itself off the list in its own destructor, and the loops end
// only because of that. Everything listed is deleted, whoever its owner is. Styles go first, while
// the sheets whose slots hold them still exist to be told.
TcxStyleRepository::~TcxStyleRepository() {
  while (!FStyles.empty()) delete FStyles.back();
  while (!FSheets.empty()) delete FSheets.back();
}

TcxCustomStyle* TcxStyleRepository::CreateStyle(TcxCustomStyleClass styleClass) {
  return CreateStyleEx(styleClass, this);
}

// The owner and the repository may differ: the owner is the component the style is made with,
// while the repository lists it and deletes it in its destructor. The class is checked before
// anything is made, which is what makes the static cast below valid.
TcxCustomStyle* TcxStyleRepository::CreateStyleEx(TcxCustomStyleClass styleClass, TComponent* owner) {
  if (!styleClass || !styleClass->InheritsFrom(&TcxCustomStyle::StaticClass()))
    throw EInvalidCast(std::string("Not a style class: ") + (styleClass ? styleClass->ClassName() : "none"));
  auto* style = static_cast<TcxCustomStyle*>(CreateComponent(styleClass, owner));
  style->SetStyleRepository(this);
  return style;
}

TcxCustomStyleSheet* TcxStyleRepository::CreateSheet(TcxCustomStyleClass sheetClass) {
  return CreateSheetEx(sheetClass, this);
}

// Works like CreateStyleEx but requires a sheet class. The parameter's type doesn't ensure that,
// so a plain style class is refused here.
TcxCustomStyleSheet* TcxStyleRepository::CreateSheetEx(TcxCustomStyleClass sheetClass, TComponent* owner) {
  if (!sheetClass || !sheetClass->InheritsFrom(&TcxCustomStyleSheet::StaticClass()))
    throw EInvalidCast(std::string("Not a style sheet class: ") + (sheetClass ? sheetClass->ClassName() : "none"));
  auto* sheet = static_cast<TcxCustomStyleSheet*>(CreateComponent(sheetClass, owner));
  sheet->SetStyleRepository(this);
  return sheet;
}

// Only the list is changed, not the style's own pointer to its repository. Calls should therefore
// come through SetStyleRepository, which keeps both sides in step.
void TcxStyleRepository::AddStyle(TcxCustomStyle* style) {
  if (std::find(FStyles.begin(), FStyles.end(), style) == FStyles.end()) FStyles.push_back(style);
}

void TcxStyleRepository::RemoveStyle(TcxCustomStyle* style) {
  FStyles.erase(std::remove(FStyles.begin(), FStyles.end(), style), FStyles.end());
}

void TcxStyleRepository::AddSheet(TcxCustomStyleSheet* sheet) {
  if (std::find(FSheets.begin(), FSheets.end(), sheet) == FSheets.end()) FSheets.push_back(sheet);
}

void TcxStyleRepository::RemoveSheet(TcxCustomStyleSheet* sheet) {
  FSheets.erase(std::remove(FSheets.begin(), FSheets.end(), sheet), FSheets.end());
}

// A negative index throws just as one past the end does. With three styles, 0 to 2 are valid.
TcxCustomStyle* TcxStyleRepository::GetStyle(int index) const {
  if (index < 0 || index >= GetStyleCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FStyles[static_cast<size_t>(index)];
}

TcxCustomStyleSheet* TcxStyleRepository::GetSheet(int index) const {
  if (index < 0 || index >= GetSheetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FSheets[static_cast<size_t>(index)];
}

// Only components owned by root are reported, so a style that is listed here but belongs to
// another owner is left out.
void TcxStyleRepository::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TcxCustomStyle* style : FStyles)
    if (style->Owner() == root) proc(style);
  for (TcxCustomStyleSheet* sheet : FSheets)
    if (sheet->Owner() == root) proc(sheet);
}

// --- TcxCustomStyleSheet -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomStyleSheet) {
  p.Property("Caption", &TcxCustomStyleSheet::GetCaption, &TcxCustomStyleSheet::SetCaption)
      .Stored(&TcxCustomStyleSheet::IsCaptionStored);
}

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* owner) : TcxComponent(owner) {
  // A sheet made while designing starts as built in, and DefineProperties can change that when the
  // sheet is read.
  FBuiltIn = ComponentState().Contains(csDesigning);
}

TClass TcxCustomStyleSheet::GetStyleSetClass() const { return &TcxCustomStyles::StaticClass(); }

// The set is made on the first call, so callers normally get one without preparing anything. The
// sheet becomes its owner, hence the const_cast. If the class turns out not to be a style set, the
// object is deleted and FStyles stays empty, so the next call tries again.
TcxCustomStyles* TcxCustomStyleSheet::GetStyles() const {
  if (!FStyles) {
    auto* self = const_cast<TcxCustomStyleSheet*>(this);
    TObject* made = GetStyleSetClass()->NewInstanceWith(self);
    auto* styles = dynamic_cast<TcxCustomStyles*>(made);
    if (!styles) {
      delete made;
      throw EInvalidCast(GetStyleSetClass()->ClassName() + " is not a style-set class");
    }
    styles->FOwningSheet = self;
    FStyles.reset(styles);
  }
  return FStyles.get();
}

// Each user that lets go removes itself from FUsers, which ends the loop. While doing so it
// collects the slots filled by this sheet, so the sheet's own set has to live until the users are
// gone and is released last.
TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  if (!ComponentState().Contains(csDestroying)) Destroying();
  while (!FUsers.empty()) FUsers.back()->SetStyleSheet(nullptr);
  SetStyleRepository(nullptr);
  FStyles.reset();
}

void TcxCustomStyleSheet::DefineProperties(TFiler& filer) {
  TcxComponent::DefineProperties(filer);
  // The last argument limits writing to sheets for which the flag is set.
  filer.DefineProperty(
      "BuiltIn", [this](TReader& reader) { FBuiltIn = reader.ReadBoolean(); },
      [this](TWriter& writer) { writer.WriteBoolean(FBuiltIn); }, FBuiltIn);
}

void TcxCustomStyleSheet::SetStyles(TcxCustomStyles* value) { GetStyles()->Assign(value); }

// Without a caption of its own the sheet shows its name, and so follows a later renaming.
std::string TcxCustomStyleSheet::GetCaption() const { return FCaption.empty() ? Name() : FCaption; }

void TcxCustomStyleSheet::SetCaption(const std::string& value) {
  if (value == FCaption) return;
  // A caption that equals the name, ignoring case, is stored as empty. For a sheet named Sheet1,
  // setting "sheet1" stores nothing and reads back as "Sheet1".
  FCaption = AnsiSameText(value, Name()) ? std::string() : value;
}

void TcxCustomStyleSheet::Assign(TPersistent* source) {
  auto* sheet = dynamic_cast<TcxCustomStyleSheet*>(source);
  if (!sheet) {
    TcxComponent::Assign(source);
    return;
  }
  // GetCaption is used, not the stored text, so a source without a caption hands over its name as
  // this sheet's caption.
  SetCaption(sheet->GetCaption());
  SetStyles(sheet->GetStyles());
}

void TcxCustomStyleSheet::AddUser(TcxCustomStyles* styleSet) {
  if (std::find(FUsers.begin(), FUsers.end(), styleSet) == FUsers.end()) FUsers.push_back(styleSet);
}

void TcxCustomStyleSheet::RemoveUser(TcxCustomStyles* styleSet) {
  FUsers.erase(std::remove(FUsers.begin(), FUsers.end(), styleSet), FUsers.end());
}

// Passes a changed slot on to the sets based on this sheet. A set that belongs to another sheet
// passes it on to that sheet's users in turn, so the change runs down the whole chain. The size is
// read afresh on each pass because a user may leave while it is handling the change.
void TcxCustomStyleSheet::StyleValueChanged(int index) {
  for (size_t i = 0; i < FUsers.size(); ++i) FUsers[i]->NotifyChanged(index);
  UpdateFakeLinks();
}

// Collects the other owners of the styles in the slots. Styles without an owner or with the
// sheet's own owner are left out, and an owner of several styles is listed once.
void TcxCustomStyleSheet::GetFakeComponentLinks(std::vector<TComponent*>& list) {
  TcxCustomStyles* styles = GetStyles();
  for (int i = 0; i < styles->GetCount(); ++i) {
    TComponent* owner = styles->GetItem(i).second->Owner();
    if (owner && owner != Owner() && std::find(list.begin(), list.end(), owner) == list.end()) list.push_back(owner);
  }
}

// The repository's destructor relies on the removal here to empty its list of sheets.
void TcxCustomStyleSheet::SetStyleRepository(TcxStyleRepository* value) {
  if (value == FStyleRepository) return;
  if (FStyleRepository) FStyleRepository->RemoveSheet(this);
  FStyleRepository = value;
  if (value) value->AddSheet(this);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* value) { SetStyleRepository(AsRepository(value, Name())); }

// --- TcxCustomStyles -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomStyles)

TcxCustomStyles::TcxCustomStyles(TPersistent* owner) : TcxInterfacedPersistent(owner) {
  // A set made for a sheet remembers it, so that NotifyChanged can report to the sheet's users.
  if (auto* sheet = dynamic_cast<TcxCustomStyleSheet*>(owner)) FOwningSheet = sheet;
}

TcxCustomStyles::~TcxCustomStyles() {
  // Set first, so that nothing below can call ValueChanged or the owning sheet. The base sheet is
  // left through RemoveUser directly, since SetStyleSheet would collect and report slots.
  FDestroying = true;
  while (!FEntries.empty()) {
    // A style that fills two slots is asked twice to remove this listener, and the second request
    // finds nothing to do.
    FEntries.back().second->RemoveListener(this);
    FEntries.pop_back();
  }
  if (FStyleSheet) FStyleSheet->RemoveUser(this);
  FStyleSheet = nullptr;
}

// Only the link to the base sheet is taken over. The styles in this set's own slots stay as they
// are, and a source of another kind is ignored.
void TcxCustomStyles::Assign(TPersistent* source) {
  if (auto* styles = dynamic_cast<TcxCustomStyles*>(source)) SetStyleSheet(styles->StyleSheet());
}

// Counts the filled slots, not slot numbers: with slots 2 and 5 filled, position 1 returns the
// pair for slot 5.
std::pair<int, TcxCustomStyle*> TcxCustomStyles::GetItem(int position) const {
  if (position < 0 || position >= GetCount())
    throw EListError("List index out of bounds (" + std::to_string(position) + ")");
  return FEntries[static_cast<size_t>(position)];
}

// The entries are kept sorted by slot with each slot at most once, which the binary search needs.
// On a miss, position is where the slot would be inserted. With slots 2, 5 and 9, asking for 5
// gives position 1 and true, and asking for 6 gives position 2 and false.
bool TcxCustomStyles::FindSlot(int index, int& position) const {
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), index,
                             [](const auto& entry, int slot) { return entry.first < slot; });
  position = static_cast<int>(it - FEntries.begin());
  return it != FEntries.end() && it->first == index;
}

TcxCustomStyle* TcxCustomStyles::GetStyle(int index) const {
  int position;
  if (FindSlot(index, position)) return FEntries[static_cast<size_t>(position)].second;
  // Asked for each style slot of each painted cell, mostly of sets without
  // a sheet: the owner is looked at only when a sheet could answer.
  if (!FStyleSheet || !FStyleSheet->GetStyles()) return nullptr;
  auto* owner = ClassCast<TComponent>(const_cast<TcxCustomStyles*>(this)->GetOwner());
  // While the owner is being written only the set's own entries are reported, so a style inherited
  // from a sheet isn't stored as if it were set here.
  if (owner && owner->ComponentState().Contains(csWriting)) return nullptr;
  // The sheet's set looks in its own entries first and then in the sheet it is based on, so the
  // nearest sheet that fills the slot wins.
  return FStyleSheet->GetStyles()->GetStyle(index);
}

void TcxCustomStyles::SetStyle(int index, TcxCustomStyle* style) {
  // The comparison is with the style in effect, inherited ones included. Setting the very style
  // that the base sheet already supplies therefore makes no entry of its own.
  if (style == GetStyle(index)) return;
  int position;
  if (FindSlot(index, position)) {
    auto& entry = FEntries[static_cast<size_t>(position)];
    // One style may fill several slots: the set keeps listening while any
    // other slot still holds it, or freeing the style would leave that slot
    // pointing at nothing.
    TcxCustomStyle* old = entry.second;
    const bool heldElsewhere = std::count_if(FEntries.begin(), FEntries.end(),
                                             [old](const auto& e) { return e.second == old; }) > 1;
    if (!heldElsewhere) old->RemoveListener(this);
    if (style) {
      entry.second = style;
      style->AddListener(this);
    } else {
      // Without its own entry the slot falls back to what the base sheet supplies, so clearing it
      // doesn't always leave it without a style.
      FEntries.erase(FEntries.begin() + position);
    }
    NotifyChanged(index);
  } else if (style) {
    // FindSlot's position keeps the entries sorted. The notification comes last, when the entry
    // and the listener are both in place.
    FEntries.insert(FEntries.begin() + position, {index, style});
    style->AddListener(this);
    NotifyChanged(index);
  }
}

// Adds each slot filled along the chain of base sheets to the list, once, however many sheets fill
// it. A null sheet adds nothing, and the guard ends the walk after 64 sheets.
void TcxCustomStyles::CollectSlots(TcxCustomStyleSheet* sheet, std::vector<int>& slots) const {
  int guard = 0;
  for (TcxCustomStyleSheet* s = sheet; s && s->GetStyles() && guard < 64; s = s->GetStyles()->StyleSheet(), ++guard)
    for (const auto& entry : s->GetStyles()->FEntries)
      if (std::find(slots.begin(), slots.end(), entry.first) == slots.end()) slots.push_back(entry.first);
}

// A sheet is silently refused, and the old one kept, if it owns this set, if its set class isn't
// exactly this one, or if its chain leads back to the owning sheet. When sheet A is based on B,
// basing B on A is refused because the walk from A arrives at B. Lookups and notifications follow
// the chain without a limit of their own, so they depend on this.
void TcxCustomStyles::SetStyleSheet(TcxCustomStyleSheet* value) {
  if (value == FStyleSheet) return;
  if (value) {
    if (value == FOwningSheet || value->GetStyleSetClass() != ClassType()) return;
    int guard = 0;
    for (TcxCustomStyleSheet* s = value; s && s->GetStyles() && guard < 64; s = s->GetStyles()->StyleSheet(), ++guard)
      if (FOwningSheet && s == FOwningSheet) return;
  }
  std::vector<int> slots;
  // The slots of the old and the new chain are gathered before the switch. If the old one fills 1
  // and 3 and the new one 3 and 4, then 1, 3 and 4 are each reported once. Reporting waits until
  // the new sheet is in place, so that lookups made in ValueChanged already use it.
  if (!FDestroying) CollectSlots(FStyleSheet, slots);
  CollectSlots(value, slots);
  if (FStyleSheet) FStyleSheet->RemoveUser(this);
  FStyleSheet = value;
  if (value) value->AddUser(this);
  for (int slot : slots) NotifyChanged(slot);
}

// The stamp goes up even during destruction, but the calls that follow are left out then. The set
// itself reacts before the sets based on its sheet.
void TcxCustomStyles::NotifyChanged(int index) {
  ++FChangeStamp;
  if (FDestroying) return;
  ValueChanged(index);
  if (FOwningSheet) FOwningSheet->StyleValueChanged(index);
}

void TcxCustomStyles::StyleChanged(TcxCustomStyle* style) {
  // The slots are copied first because a reaction to the change may alter the entries. A style
  // that fills slots 2 and 5 causes a notification for each.
  std::vector<int> slots;
  for (const auto& entry : FEntries)
    if (entry.second == style) slots.push_back(entry.first);
  for (int slot : slots) NotifyChanged(slot);
}

// The style is being destroyed, so its entries are dropped without unregistering from it. Going
// backwards and testing the index again allows for entries that change during a notification.
void TcxCustomStyles::StyleRemoved(TcxCustomStyle* style) {
  for (size_t i = FEntries.size(); i-- > 0;) {
    if (i >= FEntries.size() || FEntries[i].second != style) continue;
    int slot = FEntries[i].first;
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(i));
    NotifyChanged(slot);
  }
}

// --- TcxStyles --------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxStyles)

TcxStyles::TcxStyles(TPersistent* owner) : TcxCustomStyles(owner) {}
TcxStyles::~TcxStyles() = default;

void TcxStyles::SetUseBitmapInParams(bool value) {
  if (value == FUseBitmapInParams) return;
  FUseBitmapInParams = value;
  // No slot's style has changed, so only the stamp goes up and ValueChanged isn't called.
  ++FChangeStamp;
}

TcxStyle* TcxStyles::GetValue(int index) const { return ClassCast<TcxStyle>(GetStyle(index)); }

TBitmap* TcxStyles::GetBitmap(int index) const {
  TcxStyle* style = GetValue(index);
  // Both tests are needed: SetAssignedValues can set svBitmap while the bitmap is still empty.
  return TcxStyle::IsValueAssigned(style, svBitmap) && !style->Bitmap()->Empty() ? style->Bitmap() : nullptr;
}

// Each value is settled separately: the extra style first, then the slot's style, then the
// default. If the extra style assigns only a colour and the slot's style a colour and a font, the
// result has the extra colour, the slot's font and the default text colour.
void TcxStyles::GetStyleParams(int index, TObject* data, TcxStyle* extraStyle, TcxStyleDrawParams& params) {
  TcxStyle* style = GetValue(index);
  params = {};
  auto take = [&](TcxStyleValue value, auto apply) {
    if (TcxStyle::IsValueAssigned(extraStyle, value))
      apply(extraStyle);
    else if (TcxStyle::IsValueAssigned(style, value))
      apply(style);
  };
  if (FUseBitmapInParams) take(svBitmap, [&](TcxStyle* s) { params.Bitmap = s->Bitmap(); });
  take(svColor, [&](TcxStyle* s) { params.Color = s->Color(); });
  take(svFont, [&](TcxStyle* s) { params.Font = s->Font(); });
  take(svTextColor, [&](TcxStyle* s) { params.TextColor = s->TextColor(); });
  // clDefault or a null pointer means that a value is still open, even when a style marks it as
  // assigned. The defaults are fetched only if something is open, and a missing bitmap counts only
  // while bitmaps are in use.
  bool missing = params.Color == clDefault || params.Font == nullptr || params.TextColor == clDefault ||
                 (FUseBitmapInParams && params.Bitmap == nullptr);
  if (!missing) return;
  TcxStyleDrawParams defaults;
  GetDefaultStyleParams(index, data, defaults);
  if (FUseBitmapInParams && !params.Bitmap) params.Bitmap = defaults.Bitmap;
  if (params.Color == clDefault) params.Color = defaults.Color;
  if (!params.Font) params.Font = defaults.Font;
  if (params.TextColor == clDefault) params.TextColor = defaults.TextColor;
}

void TcxStyles::GetDefaultStyleParams(int index, TObject*, TcxStyleDrawParams& params) {
  params.Bitmap = nullptr;
  // Remembers the highest slot whose defaults were asked for, which is how far DefaultFontChanged
  // looks. An override that doesn't call this leaves its slots out of that range.
  if (index > FHighestDefaultIndex) FHighestDefaultIndex = index;
}

// The lookup includes the base sheet, so a font assigned there also means that the default isn't
// used.
bool TcxStyles::UsesDefaultFont(int index) const { return !TcxStyle::IsValueAssigned(GetValue(index), svFont); }

// Tries the slots from 0 to the highest one recorded and reports those that take their font from
// the defaults. The font is compared by identity, so a slot whose default is another font object
// with equal settings isn't reported.
void TcxStyles::DefaultFontChanged(TObject*, TFont* font) {
  for (int slot = 0; slot <= FHighestDefaultIndex; ++slot) {
    if (!UsesDefaultFont(slot)) continue;
    TcxStyleDrawParams defaults;
    GetDefaultStyleParams(slot, nullptr, defaults);
    if (defaults.Font == font) NotifyChanged(slot);
  }
}

void cxInitializeStyles() { RegisterClasses({&TcxStyle::StaticClass(), &TcxStyleRepository::StaticClass()}); }

}  // namespace tarnel::lookandfeel
