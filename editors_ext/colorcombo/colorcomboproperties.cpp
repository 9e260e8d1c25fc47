// The colour combo's settings and its list of recent colours and items.
#include "editors_ext/colorcombo/colorcomboproperties.h"

#include "editors/styles/editbuttons.h"
#include "editors_ext/colorcombo/colorcombobox.h"
#include "editors_ext/colorcombo/colorcombostrings.h"
#include "editors_ext/colorcombo/colorcomboview.h"
#include "editors_ext/extbase/extsettings.h"
#include "editors_ext/extbase/extvalues.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/filer.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/scopeexit.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Holds the colour combo's settings and turns an edit value into a colour and its text. The list
// is one index range over two collections, the recent colours first and then the items, so an
// item's list index is its own index plus the recent count. TranslateValue is the centre of the
// display path: it looks the value up through IndexOfValue, and GetDisplayText and
// PrepareDisplayValue take their text from it. Both collections report edits to Changed, which
// FInternalUpdate mutes while WithoutChanges runs.
IMPLEMENT_ENUM_INFO(TcxColorBoxAlign, "cbaLeft", "cbaRight")
IMPLEMENT_ENUM_INFO(TcxColorDialogType, "cxcdtDefault", "cxcdtCustom")
IMPLEMENT_ENUM_INFO(TcxColorComboStyle, "cxccsComboList", "cxccsComboEdit")

IMPLEMENT_CLASS(TcxCustomColorComboBoxProperties)
IMPLEMENT_PUBLISHED_CLASS(TcxColorComboBoxProperties) {
  using C = TcxCustomColorComboBoxProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  // Each Default below has to equal the field's initial value: a property at its default is left
  // out of the stream, so a mismatch would load as a different setting.
  p.Property("AllowSelectColor", &C::AllowSelectColor, &C::SetAllowSelectColor).Default(false);
  p.Property("ColorComboStyle", &C::ColorComboStyle, &C::SetColorComboStyle).Default(cxccsComboEdit);
  p.Property("ColorBoxAlign", &C::ColorBoxAlign, &C::SetColorBoxAlign).Default(cbaLeft);
  p.Property("ColorBoxFrameColor", &C::ColorBoxFrameColor, &C::SetColorBoxFrameColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers());
  p.Property("ColorBoxWidth", &C::ColorBoxWidth, &C::SetColorBoxWidth).Default(30);
  p.Property("ColorDialogType", &C::ColorDialogType, &C::SetColorDialogType).Default(cxcdtDefault);
  p.Property("ColorValueFormat", &C::ColorValueFormat, &C::SetColorValueFormat).Default(cxcvRGB);
  p.Property("DefaultColor", &C::DefaultColor, &C::SetDefaultColor).Default(clWindow).Idents(ColorIdentifiers());
  p.Property("DefaultColorStyle", &C::DefaultColorStyle, &C::SetDefaultColorStyle).Default(cxdcColor);
  // Has no fixed default, since the initial text is a resource string read in the constructor.
  p.Property("DefaultDescription", &C::DefaultDescription, &C::SetDefaultDescription);
  p.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  p.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  cxPublishDropDownEditProperties(p, {"ImmediateDropDown"});
  p.Property("ImmediatePost", &C::ImmediatePost, &C::SetImmediatePost).Default(false);
  p.Property("MaxMRUColors", &C::MaxMRUColors, &C::SetMaxMRUColors).Default(10);
  p.Property("NamingConvention", &C::NamingConvention, &C::SetNamingConvention).Default(cxncAmbrel);
  cxPublishDropDownEditProperties(p, {"PopupAlignment"});
  p.Property("PrepareList", &C::PrepareList, &C::SetPrepareList).Default(cxplAmbrel);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  p.Property("ShowDescriptions", &C::ShowDescriptions, &C::SetShowDescriptions).Default(true);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing", "OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseUp"});
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup", "OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
  p.Event("OnAddedMRUColor", &C::OnAddedMRUColor);
  p.Event("OnDeletedMRUColor", &C::OnDeletedMRUColor);
  p.Event("OnGetDefaultColor", &C::OnGetDefaultColor);
  p.Event("OnNamingConvention", &C::OnNamingConvention);
  p.Event("OnSelectCustomColor", &C::OnSelectCustomColor);
}

// Both collections get this object as their owner, which is how an edit of an entry finds its way
// back to Changed. The ellipsis button is added hidden, matching AllowSelectColor's default of
// false; SetAllowSelectColor shows it later.
TcxCustomColorComboBoxProperties::TcxCustomColorComboBoxProperties(TPersistent* owner)
    : TcxCustomComboBoxProperties(owner), FDefaultDescription(cxGetResourceString(cxSColorComboBoxDefaultDescription)),
      FItems(std::make_unique<TcxColorComboBoxItems>(this)), FMRUColors(std::make_unique<TcxColorComboBoxItems>(this)) {
  SetDropDownListStyle(lsFixedList);
  TcxEditButton* button = Buttons()->Add();
  button->SetKind(bkEllipsis);
  button->SetDefault(false);
  button->SetVisible(false);
  SetGlyphButtonIndex(1);
}

TcxCustomColorComboBoxProperties::~TcxCustomColorComboBoxProperties() = default;

void TcxCustomColorComboBoxProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomColorComboBoxProperties*>(source);
  if (!other) {
    TcxCustomComboBoxProperties::Assign(source);
    return;
  }
  // One update spans all the setters, so listeners do not see a mix of old and new settings. The
  // catch block closes it as well, because an update left open would hold back later
  // notifications.
  BeginUpdate();
  try {
    TcxCustomComboBoxProperties::Assign(source);
    SetAllowSelectColor(other->FAllowSelectColor);
    SetColorComboStyle(other->FColorComboStyle);
    SetColorBoxAlign(other->FColorBoxAlign);
    SetColorBoxFrameColor(other->FColorBoxFrameColor);
    SetColorBoxWidth(other->FColorBoxWidth);
    SetColorDialogType(other->FColorDialogType);
    SetColorValueFormat(other->FColorValueFormat);
    SetDefaultColor(other->FDefaultColor);
    SetDefaultDescription(other->FDefaultDescription);
    SetDefaultColorStyle(other->FDefaultColorStyle);
    SetShowDescriptions(other->FShowDescriptions);
    // Lowering the limit trims this object's own recent colours and calls its present
    // OnDeletedMRUColor, as the handlers are replaced only further down.
    SetMaxMRUColors(other->FMaxMRUColors);
    SetNamingConvention(other->FNamingConvention);
    // Written to the fields directly: SetPrepareInfo would add the colour table to the items,
    // while CopyItemsTo below brings the prepared entries over with their custom flags.
    FPrepareList = other->FPrepareList;
    FPrepareInfo = other->FPrepareInfo;
    OnSelectCustomColor = other->OnSelectCustomColor;
    OnNamingConvention = other->OnNamingConvention;
    OnAddedMRUColor = other->OnAddedMRUColor;
    OnDeletedMRUColor = other->OnDeletedMRUColor;
    OnGetDefaultColor = other->OnGetDefaultColor;
    other->CopyItemsTo(this);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate();
}

// Copies from this object into the target, the reverse of Assign. A target of another kind, or
// this object itself, is left alone.
void TcxCustomColorComboBoxProperties::CopyItemsTo(TcxCustomEditProperties* target) {
  auto* other = dynamic_cast<TcxCustomColorComboBoxProperties*>(target);
  if (!other || other == this) return;
  other->FItems->Assign(FItems.get());
  other->FMRUColors->Assign(FMRUColors.get());
}

void TcxCustomColorComboBoxProperties::Changed() {
  // A change muted here is dropped, not kept for later, so code using WithoutChanges must call
  // Changed itself when listeners need to know.
  if (FInternalUpdate) return;
  TcxCustomComboBoxProperties::Changed();
}

void TcxCustomColorComboBoxProperties::SetAllowSelectColor(bool value) {
  if (value == FAllowSelectColor) return;
  FAllowSelectColor = value;
  BeginUpdate();
  try {
    // Index 1 has to be the ellipsis button from the constructor; a button inserted before it
    // would be shown and hidden in its place. The glyph goes to button 1 while that is visible and
    // to button 0 otherwise.
    Buttons()->Items(1)->SetVisible(value);
    SetGlyphButtonIndex(value ? 1 : 0);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate();
}

void TcxCustomColorComboBoxProperties::SetColorComboStyle(TcxColorComboStyle value) {
  cxSetSetting(this, FColorComboStyle, value);
}
void TcxCustomColorComboBoxProperties::SetColorBoxAlign(TcxColorBoxAlign value) {
  cxSetSetting(this, FColorBoxAlign, value);
}
void TcxCustomColorComboBoxProperties::SetColorBoxFrameColor(TColor value) {
  cxSetSetting(this, FColorBoxFrameColor, value);
}
void TcxCustomColorComboBoxProperties::SetColorDialogType(TcxColorDialogType value) {
  cxSetSetting(this, FColorDialogType, value);
}
void TcxCustomColorComboBoxProperties::SetColorValueFormat(TcxColorValueFormat value) {
  cxSetSetting(this, FColorValueFormat, value);
}
void TcxCustomColorComboBoxProperties::SetDefaultColor(TColor value) { cxSetSetting(this, FDefaultColor, value); }
void TcxCustomColorComboBoxProperties::SetDefaultDescription(const std::string& value) {
  cxSetSetting(this, FDefaultDescription, value);
}
void TcxCustomColorComboBoxProperties::SetDefaultColorStyle(TcxDefaultColorStyle value) {
  cxSetSetting(this, FDefaultColorStyle, value);
}
void TcxCustomColorComboBoxProperties::SetShowDescriptions(bool value) { cxSetSetting(this, FShowDescriptions, value); }
void TcxCustomColorComboBoxProperties::SetNamingConvention(TcxColorNamingConvention value) {
  cxSetSetting(this, FNamingConvention, value);
}

void TcxCustomColorComboBoxProperties::SetColorBoxWidth(int value) {
  // Clamped before the comparison, so setting -5 on a width that is already 0 counts as no change.
  value = value < 0 ? 0 : value;
  if (value == FColorBoxWidth) return;
  FColorBoxWidth = value;
  Changed();
}

void TcxCustomColorComboBoxProperties::SetMaxMRUColors(uint8_t value) {
  if (value == FMaxMRUColors) return;
  bool lowered = value < FMaxMRUColors;
  FMaxMRUColors = value;
  // A higher limit removes nothing from the list, so it returns without a notification. Going from
  // 10 to 4 with seven recent colours deletes three, calls OnDeletedMRUColor three times and then
  // Changed once.
  if (!lowered) return;
  TrimMRUColors(value);
  Changed();
}

// Drops colours from the end, where the least recently used ones are, since AddMRUColor puts each
// new or reused colour at index 0. Only the deletion is muted; the handler runs after the flag is
// restored and may change settings normally.
void TcxCustomColorComboBoxProperties::TrimMRUColors(int size) {
  while (FMRUColors->Count() > size) {
    WithoutChanges([&] { FMRUColors->Delete(FMRUColors->Count() - 1); });
    if (OnDeletedMRUColor) OnDeletedMRUColor(this);
  }
}

void TcxCustomColorComboBoxProperties::WithoutChanges(const std::function<void()>& action) {
  // The earlier value is put back instead of false, so a nested call does not end the muting of
  // the outer one. The scope guard does this when the action throws, too.
  bool saved = FInternalUpdate;
  FInternalUpdate = true;
  TScopeExit restore([&] { FInternalUpdate = saved; });
  action();
}

void TcxCustomColorComboBoxProperties::DefineProperties(TFiler& filer) {
  TcxCustomComboBoxProperties::DefineProperties(filer);
  filer.DefineProperty(
      "Items",
      [this](TReader& reader) {
        // Takes the value marker that precedes the collection off the stream; ReadCollection
        // expects it to be consumed already.
        reader.ReadValue();
        WithoutChanges([&] { reader.ReadCollection(FItems.get()); });
      },
      [this](TWriter& writer) {
        TPersistent* ancestor = writer.Ancestor();
        // Without an ancestor the items are written in full and not compared with inherited ones.
        // The guard restores the ancestor for the properties written afterwards, even if writing
        // fails.
        writer.SetAncestor(nullptr);
        TScopeExit restore([&] { writer.SetAncestor(ancestor); });
        WithoutChanges([&] { writer.WriteCollection(FItems.get()); });
      },
      true);
  filer.DefineProperty(
      "PrepareInfo", [this](TReader& reader) { SetPrepareInfo(reader.ReadString()); },
      [this](TWriter& writer) { writer.WriteString(FPrepareInfo); }, true);
}

// The text is only stored; the colours come from the table FPrepareList selects, so PrepareList
// must have its value before this runs. AddColor gives nullptr for a colour already present, so a
// custom entry read from the stream keeps its description and its custom flag.
void TcxCustomColorComboBoxProperties::SetPrepareInfo(const std::string& value) {
  FPrepareInfo = value;
  BeginUpdate();
  try {
    for (const TcxColorTableEntry& entry : cxColorTable(FPrepareList))
      if (TcxColorComboBoxItem* item = FItems->AddColor(entry.Color, entry.Name)) item->SetIsCustomColor(false);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate();
}

// With two recent colours, index 1 is the second of them and index 5 is item 3. A negative index
// or one past the end gives the default colour.
TColor TcxCustomColorComboBoxProperties::GetColorByIndex(int index) const {
  if (index < 0) return FDefaultColor;
  int mruCount = FMRUColors->Count();
  if (index < mruCount) return FMRUColors->Items(index)->Color();
  return FItems->GetColorByIndex(index - mruCount, FDefaultColor);
}

std::string TcxCustomColorComboBoxProperties::GetDescriptionByIndex(int index) {
  if (!FShowDescriptions) return {};
  // Only -1, the result of a failed lookup, gives the default description, and it does so without
  // calling OnNamingConvention.
  if (index == -1) return FDefaultDescription;
  int mruCount = FMRUColors->Count();
  TcxColorComboBoxItem* item = nullptr;
  if (index >= 0 && index < mruCount)
    item = FMRUColors->Items(index);
  else if (index >= mruCount && index < ItemCount())
    item = FItems->Items(index - mruCount);
  std::string text;
  if (item) text = cxColorToText(item->Color(), item->Description(), FNamingConvention, FColorValueFormat);
  // Also reached when no entry was found: the handler then gets the default colour and an empty
  // text that it may fill in.
  DoNamingConvention(item ? item->Color() : FDefaultColor, text);
  return text;
}

// A recent colour is normally among the items as well, and its recent position wins. With three
// recent colours, a colour found only as item 4 has index 7.
int TcxCustomColorComboBoxProperties::IndexOfColor(TColor color) const {
  int index = FMRUColors->GetIndexByColor(color);
  if (index >= 0) return index;
  index = FItems->GetIndexByColor(color);
  return index < 0 ? -1 : index + FMRUColors->Count();
}

int TcxCustomColorComboBoxProperties::IndexOfValue(const Variant& value) const {
  if (cxIsVarNullOrEmpty(value)) return -1;
  bool valid = false;
  TColor color = cxStrToColorValue(VarToStr(value), valid);
  return valid ? IndexOfColor(color) : -1;
}

void TcxCustomColorComboBoxProperties::TranslateValue(const Variant& value, TColor& color, std::string& description) {
  if (!cxIsVarNullOrEmpty(value)) {
    int index = IndexOfValue(value);
    // In the cxccsComboList style a value outside the list also ends here with index -1, so it
    // shows the default colour, and the default description while descriptions are on.
    if (index != -1 || FColorComboStyle == cxccsComboList) {
      color = GetColorByIndex(index);
      description = GetDescriptionByIndex(index);
      return;
    }
    // Index -1 covers both an unlisted colour and text that is no colour, so the value is parsed
    // again to tell them apart. An unlisted colour is shown as itself, with text built from an
    // empty description; anything else falls through to the defaults.
    bool valid = false;
    TColor parsed = cxStrToColorValue(VarToStr(value), valid);
    if (valid) {
      color = parsed;
      description = cxColorToText(parsed, "", FNamingConvention, FColorValueFormat);
      DoNamingConvention(parsed, description);
      return;
    }
  }
  color = FDefaultColor;
  description = FDefaultDescription;
}

TcxMRUColorAction TcxCustomColorComboBoxProperties::AddMRUColor(TColor color) {
  // A limit of 0 turns the recent list off. A colour already at the front needs no work either,
  // and neither case calls a handler.
  if (FMaxMRUColors == 0) return TcxMRUColorAction::None;
  int mruIndex = FMRUColors->GetIndexByColor(color);
  if (mruIndex == 0) return TcxMRUColorAction::None;
  if (mruIndex > 0) {
    WithoutChanges([&] { FMRUColors->Move(mruIndex, 0); });
    if (OnAddedMRUColor) OnAddedMRUColor(this);
    return TcxMRUColorAction::Moved;
  }
  // Only a colour found among the items can become recent, because the new entry takes its
  // description from there; a custom colour must therefore join the items first.
  TcxColorComboBoxItem* item = FItems->FindColorItem(color);
  if (!item) return TcxMRUColorAction::None;
  WithoutChanges([&] { FMRUColors->InsertColor(0, item->Color(), item->Description()); });
  // Inserting comes before trimming, so the list is briefly one over the limit. With ten recent
  // colours and a limit of 10, the eleventh pushes out the last, and OnDeletedMRUColor is called
  // before OnAddedMRUColor.
  TrimMRUColors(FMaxMRUColors);
  if (OnAddedMRUColor) OnAddedMRUColor(this);
  return TcxMRUColorAction::Added;
}

TcxMRUColorAction TcxCustomColorComboBoxProperties::DeleteMRUColor(TColor color) {
  // The colour must be in both collections for anything to happen; the entry among the items
  // stays.
  if (!FItems->FindColorItem(color)) return TcxMRUColorAction::None;
  int mruIndex = FMRUColors->GetIndexByColor(color);
  if (mruIndex < 0) return TcxMRUColorAction::None;
  WithoutChanges([&] { FMRUColors->Delete(mruIndex); });
  if (OnDeletedMRUColor) OnDeletedMRUColor(this);
  return TcxMRUColorAction::Deleted;
}

void TcxCustomColorComboBoxProperties::ClearMRUColors() {
  // Empties the list in one go, without the OnDeletedMRUColor calls that TrimMRUColors and
  // DeleteMRUColor make.
  FMRUColors->Clear();
  Changed();
}

// The handler changes the colour through the reference; with no handler the caller's value stands.
void TcxCustomColorComboBoxProperties::DoGetDefaultColor(TColor& color) {
  if (OnGetDefaultColor) OnGetDefaultColor(this, color);
}

void TcxCustomColorComboBoxProperties::DoNamingConvention(TColor color, std::string& description) {
  if (OnNamingConvention) OnNamingConvention(this, color, description);
}

std::string TcxCustomColorComboBoxProperties::GetDisplayText(const Variant& editValue, bool) {
  if (!FShowDescriptions) return {};
  // Just a starting value: TranslateValue assigns both results on every path.
  TColor color = clNone;
  std::string description;
  TranslateValue(editValue, color, description);
  return description;
}

void TcxCustomColorComboBoxProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool) {
  TColor color = clNone;
  std::string description;
  TranslateValue(editValue, color, description);
  displayValue = Variant(description);
}

TClass TcxCustomColorComboBoxProperties::GetEditClass() const { return &TcxColorComboBox::StaticClass(); }

// TcxCustomColorComboBox::LookupData casts to this class without a check, so a replacement has to
// derive from it.
TClass TcxCustomColorComboBoxProperties::GetLookupDataClass() const {
  return &TcxColorComboBoxLookupData::StaticClass();
}

TClass TcxCustomColorComboBoxProperties::GetPopupWindowClass() const {
  return &TcxColorComboBoxPopupWindow::StaticClass();
}

TcxEditCapabilities TcxCustomColorComboBoxProperties::GetEditCapabilities() const {
  return cxPictureComboCapabilities(this, FShowDescriptions);
}

TClass TcxCustomColorComboBoxProperties::GetViewDataClass() const {
  return &TcxCustomColorComboBoxViewData::StaticClass();
}

TClass TcxCustomColorComboBoxProperties::GetViewInfoClass() const {
  return &TcxCustomColorComboBoxViewInfo::StaticClass();
}

}  // namespace tarnel::editors_ext
