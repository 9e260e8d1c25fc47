// The radio group: items, properties, style, item buttons and the editor.
#include "editors_ext/radiogroup/radiogroup.h"

#include <algorithm>

#include "datacontroller/storage/variants.h"
#include "editors/painting/editpainting.h"
#include "editors/properties/editproperties.h"
#include "editors_ext/radiogroup/radiogroupstrings.h"
#include "editors_ext/radiogroup/radiogroupview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/filer.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// --- TcxRadioGroupItem ----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxRadioGroupItem) {
  p.Property("Caption", &TcxRadioGroupItem::Caption, &TcxRadioGroupItem::SetCaption);
  // An item whose value is Null writes no Value when it is saved. On load it keeps the Null the
  // constructor gave it, and so still stands for its caption.
  p.Property("Value", &TcxRadioGroupItem::Value, &TcxRadioGroupItem::SetValue)
      .Stored(&TcxRadioGroupItem::IsValueStored);
}

TcxRadioGroupItem::TcxRadioGroupItem(TCollection* collection) : TCollectionItem(collection), FValue(Null()) {}

// A source of another class goes to the base. The setters compare before they store, so copying an
// identical item announces no change.
void TcxRadioGroupItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TcxRadioGroupItem*>(source);
  if (!item) {
    TCollectionItem::Assign(source);
    return;
  }
  SetCaption(item->FCaption);
  SetValue(item->FValue);
}

void TcxRadioGroupItem::SetCaption(const std::string& value) {
  if (value == FCaption) return;
  FCaption = value;
  Changed(false);
}

void TcxRadioGroupItem::SetValue(const Variant& value) {
  if (cxEditVarEquals(value, FValue)) return;
  FValue = value;
  Changed(false);
}

IMPLEMENT_CLASS(TcxRadioGroupItems)

TcxRadioGroupItems::TcxRadioGroupItems(TPersistent* owner)
    : TOwnedCollection(owner, &TcxRadioGroupItem::StaticClass()) {}

// An owner that is not an edit properties object is left untold, since the cast then gives null.
void TcxRadioGroupItems::Update(TCollectionItem* item) {
  TOwnedCollection::Update(item);
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->Changed();
}

// --- TcxCustomRadioGroupProperties ----------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomRadioGroupProperties)

IMPLEMENT_PUBLISHED_CLASS(TcxRadioGroupProperties) {
  using P = TcxCustomRadioGroupProperties;
  p.Property("Columns", &P::Columns, &P::SetColumns).Default(1);
  p.Property("DefaultCaption", &P::DefaultCaption, &P::SetDefaultCaption).Stored(&P::IsDefaultCaptionStored);
  p.Property("DefaultValue", &P::DefaultValue, &P::SetDefaultValue).Stored(&P::IsDefaultValueStored);
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("Items", &P::Items, &P::SetItems);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(false);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged"});
}

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* owner)
    : TcxCustomEditProperties(owner),
      FDefaultCaption(cxGetResourceString(cxSRadioGroupDefaultCaption)),
      FDefaultValue(Null()),
      FItems(std::make_unique<TcxRadioGroupItems>(this)) {}

TcxCustomRadioGroupProperties::~TcxCustomRadioGroupProperties() {
  // The items tell their owner of their end; it must still be whole.
  FItems->Clear();
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* source) {
  auto* properties = dynamic_cast<TcxCustomRadioGroupProperties*>(source);
  if (!properties) {
    TcxCustomEditProperties::Assign(source);
    return;
  }
  // The setters below each call Changed; the update lock gathers these calls. It must be released
  // on both ways out, or the properties would stay locked after an exception.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(source);
    SetColumns(properties->FColumns);
    SetDefaultValue(properties->FDefaultValue);
    FItems->Assign(properties->FItems.get());
    SetWordWrap(properties->FWordWrap);
    Alignment()->SetHorz(properties->Alignment()->Horz());
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomRadioGroupProperties::SetColumns(int value) {
  // The clamp comes before the comparison, so 0 given to a group with one column counts as no
  // change.
  value = std::max(value, 1);
  if (value == FColumns) return;
  FColumns = value;
  Changed();
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const std::string& value) {
  if (value == FDefaultCaption) return;
  FDefaultCaption = value;
  Changed();
}

// The caption counts as default when it equals the resource string, the same one the constructor
// starts with, so an untouched caption is not written out.
bool TcxCustomRadioGroupProperties::IsDefaultCaptionStored() const {
  return FDefaultCaption != cxGetResourceString(cxSRadioGroupDefaultCaption);
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& value) {
  if (cxEditVarEquals(value, FDefaultValue)) return;
  FDefaultValue = value;
  Changed();
}

void TcxCustomRadioGroupProperties::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  Changed();
}

// The columns really filled: 5 columns with 3 items give 3. Without items the result is still 1,
// which lets GetRowCount divide by it.
int TcxCustomRadioGroupProperties::GetColumnCount() const {
  return std::max(1, std::min(FColumns, FItems->Count()));
}

// Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. Without items the result is 0, so
// callers that divide by it must raise it to 1 first.
int TcxCustomRadioGroupProperties::GetRowCount() const {
  int columns = GetColumnCount();
  return (FItems->Count() + columns - 1) / columns;
}

// When several items match, the lowest index wins. With an item "A" without a value and an item
// "B" with the value 2, the edit value "A" gives 0 and 2 gives 1.
int TcxCustomRadioGroupProperties::IndexOfValue(const Variant& editValue) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    TcxRadioGroupItem* item = FItems->Items(i);
    if (VarIsNull(item->Value())) {
      // Null and empty edit values are kept out because they turn into an empty string, which
      // would otherwise select an item with an empty caption.
      if (!VarIsNull(editValue) && !VarIsEmpty(editValue) && VarToStr(editValue) == item->Caption()) return i;
    } else if (cxVarEquals(editValue, item->Value())) {
      return i;
    }
  }
  return -1;
}

// The way back from IndexOfValue. An index past the end gives DefaultValue just as -1 does, so
// callers need no range check of their own.
Variant TcxCustomRadioGroupProperties::ValueOfIndex(int index) const {
  if (index < 0 || index >= FItems->Count()) return FDefaultValue;
  TcxRadioGroupItem* item = FItems->Items(index);
  return VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

TClass TcxCustomRadioGroupProperties::GetEditClass() const { return &TcxRadioGroup::StaticClass(); }
TClass TcxCustomRadioGroupProperties::GetStyleClass() const { return &TcxRadioGroupStyle::StaticClass(); }

TClass TcxCustomRadioGroupProperties::GetViewInfoClass() const {
  return &TcxCustomRadioGroupViewInfo::StaticClass();
}

TClass TcxCustomRadioGroupProperties::GetViewDataClass() const {
  return &TcxCustomRadioGroupViewData::StaticClass();
}

TcxEditCapabilities TcxCustomRadioGroupProperties::GetEditCapabilities() const {
  return FItems->Count() > 0 ? 223 : 207;
}

std::string TcxCustomRadioGroupProperties::GetDisplayText(const Variant& editValue, bool) {
  int index = IndexOfValue(editValue);
  return index >= 0 ? FItems->Items(index)->Caption() : FDefaultCaption;
}

// The display value is the item's index, not its text; -1 means no item. DisplayValueToEditValue
// turns it back, and GetDisplayText supplies the text.
void TcxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  displayValue = Variant(static_cast<int32_t>(IndexOfValue(editValue)));
}

// --- TcxRadioGroupStyle ----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxRadioGroupStyle)

TColor TcxRadioGroupStyle::GetDefaultColor() const {
  auto* edit = dynamic_cast<TcxCustomEdit*>(const_cast<TcxRadioGroupStyle*>(this)->GetOwner());
  // Only a stand-alone group that follows its parent's colour uses the edit's own colour. An
  // in-place one, or a style whose owner is not an edit, takes the base default.
  if (edit && edit->ParentColor() && !edit->IsInplace()) return edit->Color();
  return TcxCustomEditStyle::GetDefaultColor();
}

void TcxRadioGroupStyle::RestoreDefaults() {
  TcxCustomEditStyle::RestoreDefaults();
  // Must agree with the test in GetDefaultColor: parent colour is on for a stand-alone group and
  // off for an in-place one.
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(GetOwner())) edit->SetParentColor(!edit->IsInplace());
}

IMPLEMENT_CLASS(TcxCustomRadioGroupData)

// --- TcxCustomRadioGroupButton ---------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomRadioGroupButton)

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* group)
    : TcxRadioButton(group), FGroup(group) {
  // The state is copied here because the group's CMEnabledChanged reaches only buttons that
  // already exist; one made later for a disabled group would otherwise start out enabled.
  SetEnabled(group->Enabled());
  SetVisible(group->Visible());
  SetParentShowHint(false);
  SetParentColor(true);
  LookAndFeel()->SetMasterLookAndFeel(group->Style()->LookAndFeel());
  OnClick = [this](TObject*) { FGroup->ButtonClicked(this); };
  SetParent(group);
}

TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() = default;

bool TcxCustomRadioGroupButton::IsInplaceButton() const { return FGroup->IsInplace(); }

void TcxCustomRadioGroupButton::WndProc(TMessage& message) {
  switch (message.Msg) {
  case CN_COMMAND: {
    unsigned code = HIWORD(message.WParam);
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED) break;
    // The system's click checks the button only when the group may change.
    if (FInClick) return;
    // Covers the whole click: asking the group and running the base handler may lead to another
    // click notification, which is dropped while the flag is set. The catch below does not
    // rethrow, so control goes on to the line that clears the flag.
    FInClick = true;
    try {
      bool accepted = FGroup->CanModify() && FGroup->DoEditing();
      if (accepted) TcxRadioButton::WndProc(message);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
    FInClick = false;
    return;
  }
  case WM_GETDLGCODE:
    TcxRadioButton::WndProc(message);
    // Asks the dialog keyboard handling to leave the arrow keys to an in-place button, so that
    // they arrive as key messages and reach DoEditKeyDown. The flag is added to the base's answer,
    // which must stay intact.
    if (FGroup->IsInplace()) message.Result |= DLGC_WANTARROWS;
    return;
  default: break;
  }
  TcxRadioButton::WndProc(message);
}

void TcxCustomRadioGroupButton::DoEnter() {
  // The group decides what focus does to its value; the stand-alone
  // button's own check on entry is skipped.
  TRadioButton::DoEnter();
  FGroup->ButtonFocused(this);
}

void TcxCustomRadioGroupButton::DoExit() {
  TRadioButton::DoExit();
  FGroup->ButtonLeft(this);
}

void TcxCustomRadioGroupButton::KeyDown(uint16_t& key, TShiftState shift) {
  // The group sees the key first. When it has used the key up, the button's own handling is
  // skipped.
  if (!FGroup->ButtonKeyDown(this, key, shift)) return;
  TcxRadioButton::KeyDown(key, shift);
}

void TcxCustomRadioGroupButton::KeyPress(wchar_t& key) {
  // Space and backspace arrive as a character as well as a key press, so the check made in
  // ButtonKeyDown is needed here too.
  if ((key == L' ' || key == L'\b') && !FGroup->CanModify()) {
    key = 0;
    return;
  }
  TcxRadioButton::KeyPress(key);
}

// --- TcxCustomRadioGroup ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomRadioGroup) {
  p.Message<&TcxCustomRadioGroup::CMFocusItem>(CM_CXRADIOGROUPFOCUSITEM);
  p.Message<&TcxCustomRadioGroup::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TcxCustomRadioGroup::CMDialogChar>(CM_DIALOGCHAR);
}

IMPLEMENT_PUBLISHED_CLASS(TcxRadioGroup) {
  p.Property("ItemIndex", &TcxRadioGroup::ItemIndex, &TcxRadioGroup::SetItemIndex).Default(-1);
  p.Property("Properties", &TcxRadioGroup::Properties, &TcxRadioGroup::SetProperties);
  p.Property("Style", &TcxCustomEdit::Style, &TcxCustomEdit::SetStyle);
  // These defaults must match what the constructor sets. A value equal to its default is left out
  // of the saved form and then comes from the constructor alone.
  p.Redeclare("ParentBackground").Default(true);
  p.Redeclare("TabStop").Default(false);
}

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* owner) : TcxCustomEdit(owner) {
  SetTabStop(false);
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 105);
  SetParentColor(!IsInplace());
  SetParentBackground(true);
  TControlStyle style = ControlStyle();
  for (TControlStyleItem item : {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable})
    style.Include(item);
  SetControlStyle(style);
  SetEditValue(ActiveRadioGroupProperties()->DefaultValue());
}

TcxCustomRadioGroup::~TcxCustomRadioGroup() {
  // Set before the first button goes: UpdateButtons and ArrangeButtons return at once while it is
  // set, so a refresh set off by a deletion cannot reach a freed button still in the list.
  FDestroyingButtons = true;
  for (TcxCustomRadioGroupButton* button : FButtons) delete button;
  FButtons.clear();
}

TClass TcxCustomRadioGroup::GetPropertiesClass() const { return &TcxRadioGroupProperties::StaticClass(); }

int TcxCustomRadioGroup::IndexOfButton(const TcxRadioButton* button) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[i] == button) return i;
  return -1;
}

// The system's focus window is compared with each button's. HandleAllocated is asked first because
// asking for the handle itself would create the window.
bool TcxCustomRadioGroup::Focused() {
  if (TcxCustomEdit::Focused()) return true;
  HWND focus = GetFocus();
  for (TcxCustomRadioGroupButton* button : FButtons)
    if (button->HandleAllocated() && button->Handle() == focus) return true;
  return false;
}

void TcxCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TcxCustomRadioGroupButton* button : FButtons) list.push_back(button);
}

void TcxCustomRadioGroup::SetCaption(const std::string& value) {
  // Set even when the text is unchanged. A caption explicitly set to the same text as the name
  // then survives a later rename, because SetName copies the name only while this flag is off.
  FCaptionSet = true;
  if (value == FCaption) return;
  FCaption = value;
  Invalidate();
}

void TcxCustomRadioGroup::SetName(const std::string& newName) {
  TcxCustomEdit::SetName(newName);
  if (!FCaptionSet) {
    FCaption = newName;
    Invalidate();
  }
}

void TcxCustomRadioGroup::DefineProperties(TFiler& filer) {
  TcxCustomEdit::DefineProperties(filer);
  // The last argument has the caption written even when it is empty. Reading it back goes through
  // SetCaption and marks it as set, so a deliberately empty caption is not replaced by the name.
  filer.DefineProperty(
      "Caption", [this](TReader& reader) { SetCaption(reader.ReadString()); },
      [this](TWriter& writer) { writer.WriteString(FCaption); }, true);
}

void TcxCustomRadioGroup::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) {
  ActiveRadioGroupProperties()->PrepareDisplayValue(editValue, displayValue, editFocused);
}

void TcxCustomRadioGroup::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  // A missing display value counts as index -1, so the edit value becomes DefaultValue.
  int index = VarIsNull(displayValue) || VarIsEmpty(displayValue) ? -1 : displayValue.AsInteger();
  editValue = ActiveRadioGroupProperties()->ValueOfIndex(index);
}

// The group's own check: the button's click does not come back as a
// choice.
void TcxCustomRadioGroup::CheckButton(int index) {
  if (index < 0 || index >= ButtonCount()) return;
  // The flag makes ButtonClicked and ButtonFocused return at once. The old state is put back
  // rather than cleared, so a nested call does not lift the guard of the outer one.
  bool saved = FChecking;
  FChecking = true;
  FButtons[index]->SetChecked(true);
  FChecking = saved;
}

void TcxCustomRadioGroup::SetItemIndex(int value) {
  // While the form loads, the index may be read before the items and buttons exist. It is stored
  // unchecked, and Loaded applies it later.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    FItemIndex = value;
    return;
  }
  // The limit is the number of buttons, not of items, so UpdateButtons must have run after items
  // were added. With 3 buttons 7 becomes 2 and -5 becomes -1; with none the result is -1.
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == FItemIndex) {
    // Choosing the current item again from code clears the modified flag. During a focus change
    // the flag is kept, since there it may record the user's own edit.
    if (!FFocusingButton) SetModified(false);
    return;
  }
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) FButtons[FItemIndex]->SetChecked(false);
  // FItemIndex still holds the old index while the value is set, so InternalSetEditValue can tell
  // that the choice changed and raise the events. Storing the new index first would hide the
  // change from it.
  TcxCustomEdit::SetEditValue(ActiveRadioGroupProperties()->ValueOfIndex(value));
  // Stored again after the value: when two items share a value, IndexOfValue names the first, and
  // this keeps the index that was asked for.
  FItemIndex = value;
  CheckButton(value);
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& value, bool validateEditValue) {
  TcxCustomEdit::InternalSetEditValue(value, validateEditValue);
  // Looks up the value the editor now holds rather than the argument, because the base call
  // decides what is actually stored.
  int index = ActiveRadioGroupProperties()->IndexOfValue(EditValue());
  if (index != FItemIndex) {
    if (FItemIndex >= 0 && FItemIndex < ButtonCount()) FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = index;
    CheckButton(index);
    // Click is raised only when an item is chosen, while DoChange also reports that the choice was
    // lost. If the index stays the same, neither is raised here.
    if (index >= 0) Click();
    DoChange();
  }
  RefreshAtCursor();
}

void TcxCustomRadioGroup::UpdateButtons() {
  if (FDestroyingButtons || ComponentState().Contains(csDestroying)) return;
  TcxCustomRadioGroupProperties* properties = ActiveRadioGroupProperties();
  TcxRadioGroupItems* items = properties->Items();
  while (ButtonCount() < items->Count()) FButtons.push_back(new TcxCustomRadioGroupButton(this));
  // Surplus buttons go from the end, so the others keep their index. When an item in the middle is
  // deleted, the later buttons simply take over the captions of their new items.
  while (ButtonCount() > items->Count()) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  // The refresh lays the items out anew and the buttons follow.
  RefreshAtCursor();
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // All buttons take the look of the first button in the view; a view without buttons, or with
  // another style, gives the standard look.
  TcxLookAndFeelKind kind = lfStandard;
  if (vi->ButtonCount() > 0) {
    switch (vi->Button(0)->Style) {
    case btsFlat: kind = lfFlat; break;
    case btsUltraFlat: kind = lfUltraFlat; break;
    default: break;
    }
  }
  for (int i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = FButtons[i];
    button->SetCaption(items->Items(i)->Caption());
    button->LookAndFeel()->SetKind(kind);
    button->SetWordWrap(properties->WordWrap());
  }
  // After shrinking from 5 items to 3, index 4 becomes 2, and with no items it becomes -1. This is
  // only a range limit: PropertiesChanged afterwards looks the index up again by value.
  FItemIndex = std::min(FItemIndex, ButtonCount() - 1);
  CheckButton(FItemIndex);
}

void TcxCustomRadioGroup::ArrangeButtons() {
  if (FDestroyingButtons || ComponentState().Contains(csDestroying)) return;
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // A view laid out before the buttons were made or freed waits for the
  // next refresh.
  if (FButtons.empty() || vi->ButtonCount() != ButtonCount()) return;
  // Kept at 1 or more because the loop divides by it. With 7 items in 3 rows, item 5 gets column 5
  // / 3 = 1 and row 5 % 3 = 2.
  const int rows = std::max(ActiveRadioGroupProperties()->GetRowCount(), 1);
  for (int i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = FButtons[i];
    button->SetBiDiMode(BiDiMode());
    button->SetParentBackground(ParentBackground());
    button->Column = i / rows;
    button->Row = i % rows;
    button->SetBoundsRect(vi->Button(i)->Bounds);
    button->SetColor(vi->BackgroundColor);
    button->SetCursor(Cursor());
    button->SetVisible(true);
  }
}

// Before the window exists or while the form loads, the buttons are left alone; CreateWnd and
// Loaded bring them up to date.
void TcxCustomRadioGroup::ApplyStyle() {
  TcxCustomEdit::ApplyStyle();
  // The border style decides the buttons' look.
  if (HandleAllocated() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading))
    UpdateButtons();
}

// The buttons are moved after the base call because they copy their bounds from the view info that
// it refreshes.
bool TcxCustomRadioGroup::RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  bool result = TcxCustomEdit::RefreshContainer(p, button, shift, isMouseEvent);
  ArrangeButtons();
  return result;
}

void TcxCustomRadioGroup::PropertiesChanged(TObject* sender) {
  TcxCustomEdit::PropertiesChanged(sender);
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csDestroying)) return;
  UpdateButtons();
  // New values give the chosen item its new value; one no item holds
  // leaves no item chosen.
  int index = ActiveRadioGroupProperties()->IndexOfValue(EditValue());
  // The edit value itself has not changed, so neither Click nor DoChange is raised, unlike in
  // InternalSetEditValue. If the value sat at index 1 and an item is inserted before it, button 1
  // is unchecked and button 2 checked.
  if (index != FItemIndex) {
    if (FItemIndex >= 0 && FItemIndex < ButtonCount()) FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = index;
    CheckButton(index);
  }
}

void TcxCustomRadioGroup::CreateWnd() {
  TcxCustomEdit::CreateWnd();
  UpdateButtons();
}

void TcxCustomRadioGroup::Loaded() {
  // Must come first: it ends the loading state, without which SetItemIndex below would only store
  // the number.
  TcxCustomEdit::Loaded();
  int index = FItemIndex;
  // No clamped index equals -2, so SetItemIndex cannot take its early return, and even a loaded -1
  // sets DefaultValue. UpdateButtons leaves -2 as it is and checks no button for it.
  FItemIndex = -2;
  UpdateButtons();
  FItemIndex = -2;
  SetItemIndex(index);
}

void TcxCustomRadioGroup::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TcxCustomEdit::StaticClass(), m);
  for (TcxCustomRadioGroupButton* button : FButtons) button->SetEnabled(Enabled());
}

void TcxCustomRadioGroup::CMDialogChar(TMessage& m) {
  // The caption's access key moves the focus to the first button, whichever item is chosen.
  // Entering that button runs ButtonFocused like any other focus change.
  if (IsAccel(static_cast<unsigned>(m.WParam), FCaption) && !FButtons.empty() && FButtons[0]->CanFocus()) {
    FButtons[0]->SetFocus();
    m.Result = 1;
    return;
  }
  DispatchFrom(&TcxCustomEdit::StaticClass(), m);
}

void TcxCustomRadioGroup::ButtonClicked(TcxCustomRadioGroupButton* button) {
  if (FChecking) return;
  int index = IndexOfButton(button);
  // Ignores a button that is not in the list and a click on the item already chosen, so neither
  // counts as a user action.
  if (index < 0 || index == FItemIndex) return;
  AsUserAction([&] { SetItemIndex(index); });
}

void TcxCustomRadioGroup::ButtonFocused(TcxCustomRadioGroupButton* button) {
  if (FChecking) return;
  // Change events are held back from here until the choice and a possible post are done. Each way
  // out must release the lock, which is why the catch does so before it rethrows.
  LockChangeEvents(true);
  try {
    bool focused = Focused();
    // A group the user may not change keeps its item: once modified the
    // editor would otherwise let any later focus through.
    if (!focused || (CanModify() && DoEditing())) {
      // While the flag is set, a SetItemIndex call that finds its index already current leaves the
      // modified flag alone. The old state is restored on failure too.
      bool saved = FFocusingButton;
      FFocusingButton = true;
      try {
        int index = IndexOfButton(button);
        if (index != FItemIndex) AsUserAction([&] { SetItemIndex(index); });
      } catch (...) {
        FFocusingButton = saved;
        throw;
      }
      FFocusingButton = saved;
      // ValidateEdit stands last so that validation runs only when the value could be posted at
      // all.
      if (focused && ActiveRadioGroupProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true))
        PostEditValue();
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomRadioGroup::ButtonLeft(TcxCustomRadioGroupButton* button) {
  // Only an in-place group remembers the button that was left, and only when it has edit data to
  // keep the index in.
  if (IsInplace() && EditData())
    static_cast<TcxCustomRadioGroupData*>(EditData())->FocusedItem = IndexOfButton(button);
}

// Returns false when the key is used up, with the key set to 0. Space and backspace would change
// the choice, so they are stopped before the group's KeyDown when it may not be modified.
bool TcxCustomRadioGroup::ButtonKeyDown(TcxCustomRadioGroupButton* button, uint16_t& key, TShiftState shift) {
  if ((key == VK_SPACE || key == VK_BACK) && !CanModify()) {
    key = 0;
    return false;
  }
  KeyDown(key, shift);
  return key != 0;
}

void TcxCustomRadioGroup::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  HWND focus = GetFocus();
  int index = -1;
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[i]->HandleAllocated() && FButtons[i]->Handle() == focus) index = i;
  if (index >= 0 && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
    TcxCustomRadioGroupProperties* properties = ActiveRadioGroupProperties();
    const int count = ButtonCount();
    const int rows = std::max(properties->GetRowCount(), 1);
    // The same column-by-column split as in ArrangeButtons. With 7 items in 3 rows, index 6 is
    // column 2, row 0; its column starts at 6 and is min(3, 7 - 6) = 1 long.
    const int column = index / rows;
    const int row = index % rows;
    const int columnFirst = index - row;
    const int columnLength = std::min(rows, count - columnFirst);
    auto focusButton = [this](int i) {
      if (FButtons[i]->CanFocus()) FButtons[i]->SetFocus();
    };
    switch (key) {
    case VK_LEFT:
      if (column > 0) focusButton(index - rows);
      break;
    case VK_RIGHT:
      // The second test handles a short last column: with 7 items in 3 rows, right from index 3
      // goes to 6, but from 4 it would reach 7 and so stays put.
      if (column < properties->Columns() - 1 && index + rows < count) focusButton(index + rows);
      break;
    case VK_UP:
      // Inside a column the focus moves directly. At the top it wraps to the column's last button
      // by a posted message, so that move happens after the current key message is finished. Down
      // wraps to the first button in the same way.
      if (row > 0)
        focusButton(index - 1);
      else if (HandleAllocated())
        PostMessageW(Handle(), CM_CXRADIOGROUPFOCUSITEM, static_cast<WPARAM>(columnFirst + columnLength - 1), 0);
      break;
    case VK_DOWN:
      if (row < columnLength - 1)
        focusButton(index + 1);
      else if (HandleAllocated())
        PostMessageW(Handle(), CM_CXRADIOGROUPFOCUSITEM, static_cast<WPARAM>(columnFirst), 0);
      break;
    default: break;
    }
    // The arrow is used up even when no button could take the focus, so the base does not act on
    // it as well.
    key = 0;
  }
  TcxCustomEdit::DoEditKeyDown(key, shift);
}

void TcxCustomRadioGroup::CMFocusItem(TMessage& m) {
  auto index = static_cast<int>(m.WParam);
  // The message was posted, so items may have been removed before it arrives; the index is checked
  // again here.
  if (index >= 0 && index < ButtonCount() && FButtons[index]->CanFocus()) FButtons[index]->SetFocus();
}

void TcxCustomRadioGroup::Paint() {
  // Stand-alone, only the background, frame and caption are drawn here, since the buttons are
  // child windows that paint themselves.
  if (IsInplace()) {
    TcxCustomEdit::Paint();
    return;
  }
  PaintFrame(Canvas());
}

void TcxCustomRadioGroup::PaintFrame(TcxCanvas* canvas) {
  TRect client = GetClientRect();
  TColor background = Style()->Color();
  cxFillColor(canvas, client, background);
  int h = canvas->FontHeight(Font());
  TRect frame = client;
  // Lowers the top line to the middle of the caption: with a text height of 16 the frame starts at
  // 8 and the caption spans 0 to 16.
  frame.Top += h / 2;
  switch (Style()->EditBorderStyle()) {
  case ebsNone:
  case ebsUltraFlat: break;
  case ebsSingle: canvas->FrameRect(frame, Style()->BorderColor()); break;
  case ebsThick: canvas->FrameRect(frame, Style()->BorderColor(), 2); break;
  case ebsFlat:
    canvas->FrameRect(frame, clBtnShadow);
    InflateRect(frame, -1, -1);
    canvas->FrameRect(frame, clBtnHighlight);
    break;
  default: {
    // Etched: the highlight one pixel in, the shadow over it.
    TRect light = frame;
    OffsetRect(light, 1, 1);
    canvas->FrameRect(light, clBtnHighlight);
    TRect dark = frame;
    --dark.Right;
    --dark.Bottom;
    canvas->FrameRect(dark, clBtnShadow);
    break;
  }
  }
  // Without a caption the top line stays unbroken.
  if (FCaption.empty()) return;
  canvas->SetFont(Font());
  TSize size;
  canvas->TextExtent(FCaption, size);
  // Kept 8 pixels from the leading edge. In a client 185 wide, a caption 40 wide spans 8 to 48, or
  // 137 to 177 when aligned right to left.
  TRect caption = UseRightToLeftAlignment() ? Rect(client.Right - 8 - size.cx, 0, client.Right - 8, h)
                                              : Rect(8, 0, 8 + size.cx, h);
  // Must follow the frame and precede the text: it wipes out the part of the top line that would
  // otherwise run through the caption.
  cxFillColor(canvas, caption, background);
  canvas->GetBrush()->SetStyle(bsClear);
  // The prefix flag underlines the access key, the same one CMDialogChar answers to.
  canvas->DrawText(FCaption, caption, cxtfAlignLeft | cxtfSingleLine | cxtfShowPrefix);
}

}  // namespace tarnel::editors_ext
