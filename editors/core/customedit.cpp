// The editor base: value, change events, modified flags, validation,
// posting, repository items and keys.
#include "editors/core/customedit.h"

#include <algorithm>

#include "datacontroller/storage/variants.h"
#include "editors/core/editdatabinding.h"
#include "editors/core/editstrings.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/properties/editrepository.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/timer.h"
#include "platform/controls/windowproc.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Set by CreateInplace for the one construction it runs (UI thread only).
bool gCreatingInplace = false;

// Windows virtual key codes. Page Up to Down (33 to 40) is an unbroken run that also holds Page
// Down, End, Home, Left, Up and Right, which lets DoEditKeyDown test it as one range.
constexpr uint16_t cxKeyTab = 9;
constexpr uint16_t cxKeyEnter = 13;
constexpr uint16_t cxKeyEscape = 27;
constexpr uint16_t cxKeyPageUp = 33;
constexpr uint16_t cxKeyDown = 40;

} // namespace

// Values of different types are unequal here even when they would convert to each other: the
// number 1 and the string "1" count as a change, and so do Null and an empty string.
bool cxEditVarEquals(const Variant& v1, const Variant& v2) {
  return VarType(v1) == VarType(v2) && cxVarEquals(v1, v2);
}

TcxContainerStyleValues TcxCustomEditMeta::GetUnusedStyleValues() const {
  return TcxContainerStyleValues::FromBits((1u << cxEditStyleButtonStyle) | (1u << cxEditStyleButtonTransparency) |
                                           (1u << cxEditStylePopupBorderStyle));
}

// The editor's side of its repository item.
class TcxEditRepositoryItemListener : public IcxEditRepositoryItemListener {
public:
  // Holds a bare pointer to the editor that owns it, so the editor has to take it off the item
  // before it is freed; the destructor does so.
  explicit TcxEditRepositoryItemListener(TcxCustomEdit* edit) : FEdit(edit) {}
  void ItemRemoved(TcxEditRepositoryItem* sender) override { FEdit->RepositoryItemRemoved(sender); }
  void PropertiesChanged(TcxEditRepositoryItem* sender) override { FEdit->RepositoryItemPropertiesChanged(sender); }

private:
  TcxCustomEdit* FEdit;
};

// --- Construction -----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomEdit) {
  p.Property("RepositoryItem", &TcxCustomEdit::RepositoryItem, &TcxCustomEdit::SetRepositoryItem);
  p.Event("PropertiesEvents", &TcxCustomEdit::PropertiesEvents);
  p.Event("OnFocusChanged", &TcxCustomEdit::OnFocusChanged);
  p.Message<&TcxCustomEdit::WMCut>(WM_CUT);
  p.Message<&TcxCustomEdit::WMCopy>(WM_COPY);
  p.Message<&TcxCustomEdit::WMPaste>(WM_PASTE);
  p.Message<&TcxCustomEdit::CMEditErrorText>(CM_EDITERRORTEXT);
  p.Message<&TcxCustomEdit::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TcxCustomEdit::CMShowingChanged>(CM_SHOWINGCHANGED);
  p.Message<&TcxCustomEdit::WMContextMenu>(WM_CONTEXTMENU);
  p.Message<&TcxCustomEdit::WMNCCalcSize>(WM_NCCALCSIZE);
}

// Takes the flag and clears it before the constructor's body runs, so that an editor created while
// this one is being built is a standalone one.
TcxCustomEdit::TcxCustomEdit(TComponent* owner) : TcxCustomEdit(owner, std::exchange(gCreatingInplace, false)) {}

TcxCustomEdit::TcxCustomEdit(TComponent* owner, bool isInplace) : TcxContainer(owner), FIsInplace(isInplace) {
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csSetCaption);
  SetControlStyle(style);
  SetTabStop(true);
  // A second click soon after a mouse activation is a double click.
  FClickTimer = std::make_unique<TTimer>(nullptr);
  FClickTimer->SetEnabled(false);
  FClickTimer->SetInterval(GetDoubleClickTime());
  // Switches itself off at the first tick, so the timer being enabled means that the double click
  // time has not yet run out.
  FClickTimer->SetOnTimer([this](TObject*) { FClickTimer->SetEnabled(false); });
  FAutoSize = !isInplace;
  FEditValue = Null();
  FRepositoryItemListener = std::make_unique<TcxEditRepositoryItemListener>(this);
  // An editor in place asks for Tab and the arrows as well, which would otherwise go to dialog
  // navigation before reaching KeyDown.
  if (isInplace) SetKeys(TcxWantedKeys{wkAll, wkArrows, wkTab});
}

// Makes an editor of a class known just at run time. The class creates its instance from an owner
// alone, so the wish for an in-place editor travels in gCreatingInplace to the constructor.
TcxCustomEdit* TcxCustomEdit::CreateInplace(TClass editClass, TComponent* owner) {
  if (!editClass || !editClass->InheritsFrom(&TcxCustomEdit::StaticClass()))
    throw EInvalidCast(std::string(editClass ? editClass->ClassName() : "nil") + " is no editor class");
  gCreatingInplace = true;
  TObject* made = nullptr;
  try {
    made = editClass->NewInstanceWith(owner);
  } catch (...) {
    // Creation can fail before the constructor has taken the flag; left set, it would turn the
    // next standalone editor into an in-place one.
    gCreatingInplace = false;
    throw;
  }
  gCreatingInplace = false;
  return static_cast<TcxCustomEdit*>(made);
}

TcxCustomEdit::~TcxCustomEdit() {
  // Sets csDestroying first, which makes the event and focus methods below return early while the
  // parts are taken down.
  Destroying();
  FClickTimer.reset();
  FDefaultPopupMenu.reset();
  FInnerEditHook.reset();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(FRepositoryItemListener.get());
    FRepositoryItem->RemoveFreeNotification(this);
    FRepositoryItem = nullptr;
  }
  FInnerEdit = nullptr;
  // The provider comes from the data binding, so the properties let go of it before the binding is
  // freed two steps later.
  if (FProperties && !FIsInplace) FProperties->DropDefaultValuesProvider();
  if (FProperties) FProperties->SetOnPropertiesChanged(nullptr);
  FDataBinding.reset();
  FProperties.reset();
  ReleaseErrorBlocks();
}

// Creates the properties on first use. The change handler is attached just when no repository item
// is set, since an item's properties then drive the editor.
TcxCustomEditProperties* TcxCustomEdit::Properties() {
  // Properties asked for while a descendant's constructor had not run yet
  // are of a base class: they are made again of the editor's own class.
  if (FProperties && FProperties->ClassType() != GetPropertiesClass() && !ComponentState().Contains(csDestroying)) {
    FProperties->SetOnPropertiesChanged(nullptr);
    if (!FIsInplace) FProperties->DropDefaultValuesProvider();
    FProperties.reset();
  }
  if (!FProperties) {
    FProperties = cxNewInstance<TcxCustomEditProperties>(GetPropertiesClass(), Name(), this);
    if (!FRepositoryItem) FProperties->SetOnPropertiesChanged([this](TObject* sender) { PropertiesChanged(sender); });
    // A standalone editor's unassigned settings follow its data.
    if (!FIsInplace) FProperties->SetDefaultValuesProvider(DataBinding()->DefaultValuesProvider());
  }
  return FProperties.get();
}

TClass TcxCustomEdit::GetPropertiesClass() const { return &TcxCustomEditProperties::StaticClass(); }

bool TcxCustomEdit::IsStreaming() const {
  return ComponentState().Contains(csReading) || ComponentState().Contains(csWriting);
}

// The properties in force: the repository item's if there is one, else the editor's own. During
// streaming the own ones are used, so that reading and writing a form does not touch the settings
// other editors share through the item.
TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() {
  if (FRepositoryItem && !IsStreaming()) return FRepositoryItem->Properties();
  return Properties();
}

TcxCustomEditStyle* TcxCustomEdit::Style() const { return static_cast<TcxCustomEditStyle*>(TcxContainer::Style()); }

void TcxCustomEdit::SetStyle(TcxCustomEditStyle* value) { Style()->Assign(value); }

TClass TcxCustomEdit::GetStyleClass() const {
  // The const is cast away because asking for the properties may create them.
  return const_cast<TcxCustomEdit*>(this)->ActiveProperties()->GetStyleClass();
}

TClass TcxCustomEdit::GetViewInfoClass() const {
  return const_cast<TcxCustomEdit*>(this)->ActiveProperties()->GetViewInfoClass();
}

TcxCustomEditViewData* TcxCustomEdit::CreateViewData() {
  TcxCustomEditViewData* viewData = ActiveProperties()->CreateViewData(Style(), FIsInplace);
  viewData->Edit = ComponentState().Contains(csDestroying) ? nullptr : this;
  // A window that does not exist yet is passed as null instead of being created for the sake of a
  // calculation.
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  viewData->AutoSizing = FAutoSize && !FIsInplace;
  InitializeViewData(viewData);
  return viewData;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* viewData) {
  viewData->Enabled = Enabled();
  viewData->Focused = Focused();
  viewData->InnerEdit = FInnerEdit;
  viewData->IsDesigning = IsDesigning();
}

TcxEditDataBinding* TcxCustomEdit::DataBinding() {
  // A binding asked for while a descendant's constructor had not run yet
  // is of a base class: it is made again of the editor's own class, and
  // the properties follow its provider.
  bool remade = false;
  if (FDataBinding && FDataBinding->ClassType() != GetDataBindingClass() &&
      !ComponentState().Contains(csDestroying)) {
    // The old binding's provider must be dropped before the binding goes, or the properties would
    // be left pointing at it.
    if (FProperties && !FIsInplace) FProperties->DropDefaultValuesProvider();
    FDataBinding.reset();
    remade = true;
  }
  if (!FDataBinding) {
    FDataBinding = cxNewInstance<TcxEditDataBinding>(GetDataBindingClass(), Name(), this);
    if (remade && FProperties && !FIsInplace)
      FProperties->SetDefaultValuesProvider(FDataBinding->DefaultValuesProvider());
  }
  return FDataBinding.get();
}

TClass TcxCustomEdit::GetDataBindingClass() const { return &TcxEditDataBinding::StaticClass(); }

// Edit data may serve more than one editor in turn, so it is filled in just while it still asks
// for it. If filling it in throws, the mark stays and the next call tries again.
void TcxCustomEdit::SetEditData(TcxCustomEditData* value) {
  FEditData = value;
  if (value && value->NeedsInitialization()) {
    InitializeEditData();
    value->SetNeedsInitialization(false);
  }
}

void TcxCustomEdit::SetAutoSize(bool value) {
  // An in-place editor ignores the setting and keeps the false it was constructed with.
  if (FIsInplace || value == FAutoSize) return;
  FAutoSize = value;
  if (value) {
    AdjustInnerControlBounds();
    RefreshAtCursor();
  }
}

// --- Repository items -------------------------------------------------------------------------

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* item) {
  // No item is acceptable: it is how an editor returns to its own properties.
  if (!item) return true;
  return item->Properties()->InheritsFrom(GetPropertiesClass());
}

// Puts the editor's own properties back in charge. With notify false just the handler is attached,
// for Loaded, which reports the change itself; otherwise PropertiesChanged is reached through the
// provider or, in place, by a direct call.
void TcxCustomEdit::AttachOwnProperties(bool notify) {
  TcxCustomEditProperties* own = Properties();
  own->SetOnPropertiesChanged([this](TObject* sender) { PropertiesChanged(sender); });
  if (!notify) return;
  if (!FIsInplace)
    own->SetDefaultValuesProvider(DataBinding()->DefaultValuesProvider());  // notifies
  else
    PropertiesChanged(own);
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* value) {
  if (value == FRepositoryItem) return;
  // Checked before anything is changed, so a refused item leaves the present one attached.
  if (!IsRepositoryItemAcceptable(value)) throw Exception(cxGetResourceString(cxSEditInvalidRepositoryItem));
  ActivePropertiesChanging();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(FRepositoryItemListener.get());
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = value;
  // While loading or being destroyed the switch is made without PropertiesChanged; after loading,
  // Loaded calls it for whichever properties are then active.
  bool quiet = ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying);
  if (value) {
    value->AddListener(FRepositoryItemListener.get());
    value->FreeNotification(this);
    // The own properties fall silent while an item is in force: changes to them must not refresh
    // the editor or undo its validated mark.
    Properties()->SetOnPropertiesChanged(nullptr);
    if (!quiet) PropertiesChanged(value->Properties());
  } else if (!quiet) {
    AttachOwnProperties(true);
  }
  ActivePropertiesChanged();
}

void TcxCustomEdit::RepositoryItemRemoved(TcxEditRepositoryItem* item) {
  // Goes through the setter, so the listener is taken off and the editor falls back to its own
  // properties.
  if (item == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomEdit::RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  PropertiesChanged(item->Properties());
}

void TcxCustomEdit::Notification(TComponent* component, TOperation operation) {
  TcxContainer::Notification(component, operation);
  // The item is being freed, so the pointer is just cleared here, without calls into the item.
  if (operation == opRemove && component == FRepositoryItem) FRepositoryItem = nullptr;
}

void TcxCustomEdit::PropertiesChanged(TObject*) {
  // New properties can bring other rules, so a text accepted under the old ones has to be
  // validated again.
  FValidated = false;
  if (FInnerEdit && !ComponentState().Contains(csDestroying)) FInnerEdit->SetReadOnly(ActiveProperties()->GetReadOnly());
  RefreshAtCursor();
}

void TcxCustomEdit::ReadState(TReader& reader) {
  // The values read are applied once, by Loaded.
  Properties()->SetOnPropertiesChanged(nullptr);
  TcxContainer::ReadState(reader);
}

void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  if (!FIsInplace) DataBinding()->UpdateNotConnectedState();
  AdjustInnerControlBounds();
  // Gives back the handler that ReadState took off, unless an item is in force.
  if (!FRepositoryItem) AttachOwnProperties(false);
  PropertiesChanged(ActiveProperties());
  ApplyStyle();
}

// --- Value and change events ------------------------------------------------------------------

void TcxCustomEdit::SetEditValue(const Variant& value) {
  // While DoEditing is asking for permission, an assignment from its OnEditing handler is dropped;
  // it would otherwise change the value before the answer is known.
  if (FInDoEditing) return;
  // InternalSetEditValue asks DoEditing for a user's change (once).
  InternalSetEditValue(value, true);
}

// The central assignment: permission for a user's change, then value, display, modified flags and
// finally the events, so that a handler sees a finished state. A user's change marks the editor as
// modified, while one by the program clears both flags.
void TcxCustomEdit::InternalSetEditValue(const Variant& value, bool) {
  if (FUserAction && !DoEditing()) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  // Compared before the assignment below overwrites the old value. Where the properties cannot
  // compare values this stays false and no events come from here.
  bool changed = properties->CanCompareEditValues() && !cxEditVarEquals(FEditValue, value);
  FEditValue = value;
  UpdateDisplayValue();
  if (FUserAction)
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  if (changed) {
    DoEditValueChanged();
    if (!properties->NotifiesChangeItself()) DoChange();
  }
}

// Shows a text without touching the modified flags: whatever the inner assignment does to them is
// undone, also when it throws.
void TcxCustomEdit::SetDisplayValue(const Variant& value) {
  SaveModifiedState();
  try {
    InternalSetDisplayValue(value);
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
}

void TcxCustomEdit::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) {
  ActiveProperties()->PrepareDisplayValue(editValue, displayValue, editFocused);
}

void TcxCustomEdit::ChangeHandler(TObject*) {
  // Without focus the change is not the user's typing, so it is reported but not marked for
  // posting.
  if (Focused()) SetModifiedAfterEnter(true);
  DoChange();
}

void TcxCustomEdit::DoChange() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  if (properties->OnChange) {
    if (FChangeEventsLockCount > 0)
      FChangeEventPending = true;
    else
      properties->OnChange(this);
  }
  // Where values cannot be compared, nobody can tell whether the value really differs, so a change
  // of the text is taken as a change of the value.
  if (!properties->NotifiesChangeItself() && !properties->CanCompareEditValues()) DoEditValueChanged();
}

void TcxCustomEdit::DoEditValueChanged() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  if (!properties->OnEditValueChanged) return;
  if (FChangeEventsLockCount > 0)
    FEditValueChangedEventPending = true;
  else
    properties->OnEditValueChanged(this);
}

// Locks nest, and events held back during them collapse into one of each kind. With two locks and
// three changes, the first unlock (2 to 1) raises nothing and the second (1 to 0) raises OnChange
// once, then OnEditValueChanged once if it is pending.
void TcxCustomEdit::LockChangeEvents(bool lock, bool invokeChangedOnUnlock) {
  if (lock) {
    // Only the outermost lock clears the pending marks; it also drops those left by an earlier
    // unlock that asked for no events.
    if (FChangeEventsLockCount == 0) FChangeEventPending = FEditValueChangedEventPending = false;
    ++FChangeEventsLockCount;
    return;
  }
  // An unlock without a lock is ignored, so the count cannot fall below zero.
  if (FChangeEventsLockCount <= 0) return;
  if (--FChangeEventsLockCount > 0 || !invokeChangedOnUnlock) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  // The mark is cleared before the handler runs, so an exception from the handler does not leave
  // it set.
  if (std::exchange(FChangeEventPending, false) && properties->OnChange) properties->OnChange(this);
  if (std::exchange(FEditValueChangedEventPending, false) && properties->OnEditValueChanged)
    properties->OnEditValueChanged(this);
}

// --- Modified flags ---------------------------------------------------------------------------

void TcxCustomEdit::SetModified(bool value) {
  FModified = value;
  if (!value) FModifiedAfterEnter = false;
}

void TcxCustomEdit::SetModifiedAfterEnter(bool value) {
  FModifiedAfterEnter = value;
  if (value) {
    // A new change makes an earlier validation worthless; without this ValidateEdit would return
    // at once and let the new text pass.
    FValidated = false;
    FModified = true;
  }
}

// The pairs form a stack because the calls nest: DoExit saves, validates, and the SetDisplayValue
// inside saves again. Each save needs one restore, on the exception path as well.
void TcxCustomEdit::SaveModifiedState() { FModifiedStack.emplace_back(FModified, FModifiedAfterEnter); }

void TcxCustomEdit::RestoreModifiedState() {
  if (FModifiedStack.empty()) return;
  std::tie(FModified, FModifiedAfterEnter) = FModifiedStack.back();
  FModifiedStack.pop_back();
}

// --- Editing, validation and posting ----------------------------------------------------------

bool TcxCustomEdit::DoEditing() {
  // Asks for permission to change the value: the editor itself, then the rules in CanModify, the
  // OnEditing handler and, for a standalone editor, the binding's edit mode. The first refusal
  // ends it.
  bool result = CanEdit();
  if (!result) return false;
  // Permission was given when the binding became modified, so OnEditing is not asked again for
  // each further key.
  if (DataBinding()->GetModified()) return true;
  // The previous state is put back rather than false, so a nested call does not lift the outer
  // one's protection.
  bool saved = FInDoEditing;
  FInDoEditing = true;
  try {
    result = CanModify();
    if (result && OnEditing) OnEditing(this, result);
    if (result && !FIsInplace) result = DataBinding()->SetEditMode();
  } catch (...) {
    FInDoEditing = saved;
    throw;
  }
  FInDoEditing = saved;
  return result;
}

bool TcxCustomEdit::CanModify() {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (FIsInplace) return properties->CanModify();
  // A read-only setting assigned explicitly outranks the data; otherwise the provider and the
  // binding both have to agree.
  if (properties->IsReadOnlyStored()) return !properties->GetReadOnly();
  TcxEditDataBinding* binding = DataBinding();
  return binding->DefaultValuesProvider()->DefaultCanModify() && binding->CanModify();
}

// Checks the current text and, if it is accepted, writes it back, since the validation may have
// altered it. Returns true without checking when nothing changed since entry or this text was
// already accepted.
bool TcxCustomEdit::ValidateEdit(bool raiseException) {
  if (!FModifiedAfterEnter || FValidated) return true;
  Variant displayValue(InternalGetText());
  std::string errorText;
  bool error = false;
  TcxCustomEditProperties* properties = ActiveProperties();
  if (properties->CanValidate()) properties->ValidateDisplayValue(displayValue, errorText, error, this);
  if (!error) {
    FValidated = true;
    if (!(FUserAction && !DoEditing())) SetDisplayValue(displayValue);
    // An editor without focus has finished its edit, so the mark goes. Callers that want to post
    // must therefore ask CanPostEditValue before this call.
    if (!FIsInplace && !Focused()) SetModifiedAfterEnter(false);
    return true;
  }
  // HandleValidationError throws when there is a text to show, so messages are processed here just
  // after a silent refusal.
  if (raiseException) {
    HandleValidationError(errorText);
    if (Application) Application->ProcessMessages();
  }
  return false;
}

// True while the form is closing around the editor, or while the editor, a parent or its form is
// being destroyed.
bool TcxCustomEdit::GoingAway() {
  if (FClosingAround) return true;
  for (TControl* c = this; c; c = c->Parent())
    if (c->ComponentState().Contains(csDestroying)) return true;
  TCustomForm* form = GetParentForm(this);
  return form && form->ComponentState().Contains(csDestroying);
}

void TcxCustomEdit::HandleValidationError(const std::string& errorText) {
  // Nobody can correct a value on a form that is being freed or closed
  // around the editor: no focus is asked of its windows, and nothing is
  // raised.
  if (GoingAway()) return;
  if (Visible() && !Focused() && CanFocus()) {
    // Tells DoEnter, DoExit and FocusChanged that the focus is merely coming back. Without it,
    // entering again would make the refused value's editor look unmodified and take a new value
    // for Escape.
    FRefocusing = true;
    try {
      if (FInnerEdit)
        FInnerEdit->SafelySetFocus();
      else
        SetFocus();
    } catch (...) {
      FRefocusing = false;
      throw;
    }
    FRefocusing = false;
    SelectAll();
  }
  if (ActiveProperties()->BeepOnError()) SystemBeep(0);
  // An empty text means focus and beep without an exception; PostEditValue relies on this and then
  // throws its own.
  if (!errorText.empty()) throw Exception(errorText);
}

bool TcxCustomEdit::CanPostEditValue() { return DataBinding()->GetModified() && !IsDesigning(); }

void TcxCustomEdit::PostIfImmediate() {
  // The order matters: with nothing to post, validation is not run and cannot raise an error.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostEditValue();
}

// Hands the value over: an in-place editor to its OnPostEditValue handler, a standalone one to the
// data binding. It does not validate, so callers do that first.
void TcxCustomEdit::PostEditValue() {
  BeginPosting();
  try {
    if (FIsInplace) {
      if (OnPostEditValue) OnPostEditValue(this);
      SetModified(false);
    } else {
      DataBinding()->SetStoredValue(EditValue());
      // What was posted is where Escape returns to from now on.
      if (ActiveProperties()->CanResetEditValue()) FPrevEditValue = EditValue();
      // A posted value is no longer a change since entry: neither a later
      // exit nor a second Enter posts it again. The editor stays modified.
      FModifiedAfterEnter = false;
    }
  } catch (...) {
    // Posting is ended before the error is shown, as showing it moves the focus and can run other
    // handlers.
    EndPosting();
    if (FIsInplace) return;  // the grid reports its own errors
    // The binding's reason is what the user sees, unless nobody is left
    // to see it.
    if (GoingAway()) return;
    HandleValidationError({});
    throw;
  }
  EndPosting();
}

// Returns to the value held at entry or last posted, if the properties allow it. Events are held
// back meanwhile, so the handlers see the finished result.
void TcxCustomEdit::ResetEditValue() {
  if (!FModifiedAfterEnter) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  if (properties->CanResetEditValue()) {
    WithChangeEventsLocked([&] {
      FModifiedAfterEnter = false;
      SetEditValue(FPrevEditValue);
      // The assignment may have cleared the modified flag, but the editor is to stay modified as a
      // whole; the mark since entry remains off.
      SetModified(true);
      SelectAll();
    });
  }
  // With immediate posting the data may already hold the abandoned value, so the value now in the
  // editor is posted as well.
  if (properties->ImmediatePost() && CanPostEditValue()) PostEditValue();
}

bool TcxCustomEdit::IsValidChar(wchar_t key) {
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->DefaultValuesProvider();
  // Without a provider there is nothing to judge by, and each character is accepted.
  return provider ? provider->IsValidChar(static_cast<char32_t>(key)) : true;
}

// --- Keys -------------------------------------------------------------------------------------

bool TcxCustomEdit::IsClickKey(uint16_t key, TShiftState shift) {
  TcxCustomEditProperties* properties = ActiveProperties();
  return properties->Buttons()->VisibleCount() > 0 && ShortCut(key, shift) == properties->ClickKey();
}

void TcxCustomEdit::DoAfterKeyDown(uint16_t& key, TShiftState shift) {
  if (OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
}

void TcxCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The click key bypasses the inherited handling and goes straight on to DoEditKeyDown. A key of
  // zero means that someone has consumed it.
  if (!IsClickKey(key, shift)) TcxContainer::KeyDown(key, shift);
  if (key != 0) DoEditKeyDown(key, shift);
}

// Handles the keys in a fixed order: clear key, click key, permission to edit, then Tab, Enter and
// Escape, and last the navigation keys. A step that consumes the key sets it to zero, which
// callers and later steps check.
void TcxCustomEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomEditProperties* properties = ActiveProperties();
  TShortCut shortCut = ShortCut(key, shift);
  // A clear key of zero means none is set.
  if (properties->ClearKey() != 0 && shortCut == properties->ClearKey()) {
    AsUserAction([this] { SetEditValue(Null()); });
    key = 0;
    return;
  }
  // The click key shortcut itself: descendants that claim more keys for
  // themselves (a drop-down in place) must not have them click a button.
  if (TcxCustomEdit::IsClickKey(key, shift)) {
    // The character the key would also produce must not reach the editor.
    MSG msg;
    // PeekMessage returns WM_QUIT whatever the filter says. Removed here, it has to be posted
    // again or the application would not end.
    if (HandleAllocated() && PeekMessageW(&msg, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE) && msg.message == WM_QUIT)
      PostQuitMessage(static_cast<int>(msg.wParam));
    ClickDefaultButton();
    key = 0;
    return;
  }
  if (!ValidateKeyDown(key, shift)) {
    // The handler still hears of a refused key before it is swallowed.
    DoAfterKeyDown(key, shift);
    key = 0;
    return;
  }
  switch (key) {
  case cxKeyTab:
    if (Focused() && !shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && !properties->WantsTabKey()) {
      if (OnAfterKeyDown) {
        OnAfterKeyDown(this, key, shift);
        if (key == 0) return;
      }
      key = 0;
      // A standalone editor with its popup open keeps the focus; otherwise the form moves it on,
      // or back with Shift.
      if (!(!FIsInplace && HasPopupWindow()))
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(form->ActiveControl(), !shift.Contains(ssShift), true);
      // If the focus ends on the editor's own window, it is passed to the inner edit, which takes
      // the typing.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerEdit) FInnerEdit->SafelySetFocus();
    }
    break;
  case cxKeyEnter:
    if (properties->ValidateOnEnter()) {
      key = 0;
      // Validation and posting can both change the value; under the lock the handlers hear of it
      // once, after the post.
      WithChangeEventsLocked([&] {
        if (ValidateEdit(true) && CanPostEditValue()) PostEditValue();
      });
    }
    break;
  case cxKeyEscape:
    // Without a change Escape is left alone, so it can still reach whoever else waits for it, such
    // as a dialog's Cancel.
    if (FModified) {
      ResetEditValue();
      key = 0;
    }
    break;
  default: break;
  }
  // For example Up (38) is swallowed here unless the properties handle navigation themselves. A
  // key consumed above is zero and lies outside the range.
  if (key >= cxKeyPageUp && key <= cxKeyDown && !properties->HandlesNavigationKeys()) {
    DoAfterKeyDown(key, shift);
    key = 0;
  }
}

bool TcxCustomEdit::ValidateKeyDown(uint16_t& key, TShiftState shift) {
  // Evaluated from left to right: permission is asked just when the binding is unmodified and the
  // key would change the text, so plain cursor movement does not start an edit.
  return DataBinding()->GetModified() || !CanKeyDownModifyEdit(key, shift) || DoEditing();
}

void TcxCustomEdit::KeyPress(wchar_t& key) {
  TcxContainer::KeyPress(key);
  if (key != 0) DoEditKeyPress(key);
}

void TcxCustomEdit::DoEditKeyPress(wchar_t& key) { ValidateKeyPress(key); }

bool TcxCustomEdit::ValidateKeyPress(wchar_t& key) {
  // Control characters such as Backspace (8) are not judged as text, but they still need
  // permission when they would change the value.
  if (key < 32 || IsValidChar(key)) {
    if (!DataBinding()->GetModified() && CanKeyPressModifyEdit(key) && !DoEditing()) key = 0;
  } else {
    key = 0;
  }
  return key != 0;
}

void TcxCustomEdit::KeyUp(uint16_t& key, TShiftState shift) {
  TcxContainer::KeyUp(key, shift);
  if (key != 0) DoEditKeyUp(key, shift);
}

// --- Focus ------------------------------------------------------------------------------------

void TcxCustomEdit::DoEnter() {
  if (ComponentState().Contains(csDestroying)) return;
  if (!FRefocusing) {
    // Updating the display on entry is no change by the user, so the flags are saved around it.
    SaveModifiedState();
    try {
      TcxContainer::DoEnter();
      DataBinding()->UpdateDisplayValue();
      // Taken after the binding has brought its current value, so that Escape returns to what the
      // data held at entry.
      if (ActiveProperties()->CanResetEditValue()) FPrevEditValue = EditValue();
      UpdateDisplayValue();
    } catch (...) {
      RestoreModifiedState();
      throw;
    }
    RestoreModifiedState();
    // A new visit begins: just what happens from here on counts as changed since entry.
    FModifiedAfterEnter = false;
  }
  RefreshAtCursor();
}

// Ends the visit: a changed value is validated and, for a standalone editor, posted; then the
// display is brought up to date and the inherited exit runs. A refusal or an exception leaves
// before that exit.
void TcxCustomEdit::DoExit() {
  if (ComponentState().Contains(csDestroying) || FRefocusing) return;
  SaveModifiedState();
  try {
    if (FModifiedAfterEnter) {
      bool valid = false;
      WithChangeEventsLocked([&] {
        // Asked before validating: the exit runs after the focus moved, and
        // validation clears "modified after enter" of an editor without it.
        const bool post = !FIsInplace && CanPostEditValue();
        valid = ValidateEdit(true);
        if (valid && post) PostEditValue();
      });
      if (!valid) {
        // The flags go back to what they were, so the refused value is still marked and will be
        // validated at the next attempt.
        RestoreModifiedState();
        return;
      }
    }
    DataBinding()->UpdateDisplayValue();
    UpdateDrawValue();
    RefreshAtCursor();
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
  TcxContainer::DoExit();
  FModifiedAfterEnter = false;
}

void TcxCustomEdit::FocusChanged() {
  if (ComponentState().Contains(csDestroying) || FRefocusing) return;
  // Switching to another application counts as losing the focus, although the window may regain it
  // later.
  bool focused = Focused() && Application && Application->Active();
  // Repeated notices of the same state end here, so the work below runs once per real change.
  if (focused == FLastFocusState) return;
  FLastFocusState = focused;
  TcxContainer::FocusChanged();
  UpdateDrawValue();
  TCustomForm* form = GetParentForm(this);
  // With a visible form the normal exit does the work; what follows is for a form that has been
  // hidden with the editor's value still open.
  if (!form || form->Visible()) return;
  const bool modal = form->FormState().Contains(fsModal);
  // A dialog closed by Cancel keeps nothing; one closed by OK validates
  // without raising.
  if (modal && (form->ModalResult() == mrNone || form->ModalResult() == mrCancel)) return;
  if (FIsInplace || focused || !FModifiedAfterEnter) {
    if (modal) ValidateEdit(false);
    return;
  }
  // The form closed around a standalone editor: a hidden form moves no
  // focus inside it, so no exit comes. The edit ends as an exit ends it:
  // validated, and posted when valid. Nobody can correct a refused value
  // on a form that is gone, so the refusal is not raised: it is not posted.
  // A post the binding refuses is not raised either: the reason would
  // reach nobody, and focusing the hidden form's editor to show it fails.
  FClosingAround = true;
  try {
    WithChangeEventsLocked([&] {
      // Asked first for the same reason as in DoExit: validating an editor without focus clears
      // its mark.
      const bool post = CanPostEditValue();
      if (ValidateEdit(false) && post) PostEditValue();
    });
  } catch (...) {
    FClosingAround = false;
    throw;
  }
  FClosingAround = false;
}

// --- Messages ---------------------------------------------------------------------------------

void TcxCustomEdit::WMCut(TMessage&) {
  AsUserAction([this] {
    // A read-only editor still copies on Cut but keeps its text.
    if (ActiveProperties()->GetReadOnly())
      CopyToClipboard();
    else
      CutToClipboard();
  });
}

void TcxCustomEdit::WMCopy(TMessage&) { CopyToClipboard(); }

void TcxCustomEdit::WMPaste(TMessage&) {
  if (!ActiveProperties()->GetReadOnly()) AsUserAction([this] { PasteFromClipboard(); });
}

// Defers an error to the message loop, where CMEditErrorText raises it. The text's address travels
// in the message, and FPostedErrors owns the block until it arrives; if posting fails, the block
// is freed here.
void TcxCustomEdit::PostErrorText(const std::string& text) {
  auto block = std::make_unique<std::string>(text);
  if (!HandleAllocated() ||
      !PostMessageW(Handle(), CM_EDITERRORTEXT, reinterpret_cast<WPARAM>(block.get()), 0))
    throw EOSError("PostMessage(CM_EDITERRORTEXT) to " + Name() + " failed", GetLastError());
  FPostedErrors.push_back(block.release());
}

void TcxCustomEdit::CMEditErrorText(TMessage& message) {
  // Only a block this editor posted itself is read: a foreign sender's
  // parameter may point anywhere.
  auto* block = reinterpret_cast<std::string*>(message.WParam);
  // The address is looked up before it is dereferenced, and taken off the list so that the same
  // block cannot be used twice.
  auto it = std::find(FPostedErrors.begin(), FPostedErrors.end(), block);
  if (it == FPostedErrors.end()) return;
  FPostedErrors.erase(it);
  // Frees the text while the exception, which is built from it first, leaves the method.
  std::unique_ptr<std::string> owned(block);
  throw Exception(*owned);
}

// Frees the texts whose messages had not arrived when the editor was destroyed.
void TcxCustomEdit::ReleaseErrorBlocks() {
  for (std::string* block : FPostedErrors) delete block;
  FPostedErrors.clear();
}

}  // namespace tarnel::editors
