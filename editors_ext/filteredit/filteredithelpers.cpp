// The filter edit helpers, their registry and the filter value check.
#include "editors_ext/filteredit/filteredithelpers.h"

#include <memory>

#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/filters/filteroperators.h"
#include "editors/checkbox/checkbox.h"
#include "editors/combobox/combobox.h"
#include "editors/core/customedit.h"
#include "editors/core/inplaceeditlist.h"
#include "editors/masks/maskedit.h"
#include "editors/masks/maskeditproperties.h"
#include "editors/memo/memoproperties.h"
#include "editors/properties/classinstance.h"
#include "editors/spin/spinedit.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/dblookup/lookupcombobox.h"
#include "editors_ext/filteredit/filtereditstrings.h"
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"
#include "editors_ext/imagecombo/imagecombobox.h"
#include "editors_ext/mruedit/mruedit.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "editors_ext/timeedit/timeedit.h"
#include "editors_ext/timeedit/timeeditproperties.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// The operator words, by code; 0 has none.
const TResStringRec* const kOperatorTexts[] = {
    nullptr,
    &cxSFilterOperatorEqual,
    &cxSFilterOperatorNotEqual,
    &cxSFilterOperatorLess,
    &cxSFilterOperatorLessEqual,
    &cxSFilterOperatorGreater,
    &cxSFilterOperatorGreaterEqual,
    &cxSFilterOperatorLike,
    &cxSFilterOperatorNotLike,
    &cxSFilterOperatorIsNull,
    &cxSFilterOperatorIsNotNull,
    &cxSFilterOperatorBetween,
    &cxSFilterOperatorNotBetween,
    &cxSFilterOperatorInList,
    &cxSFilterOperatorNotInList,
    &cxSFilterOperatorYesterday,
    &cxSFilterOperatorToday,
    &cxSFilterOperatorTomorrow,
    &cxSFilterOperatorLastWeek,
    &cxSFilterOperatorLastMonth,
    &cxSFilterOperatorLastYear,
    &cxSFilterOperatorThisWeek,
    &cxSFilterOperatorThisMonth,
    &cxSFilterOperatorThisYear,
    &cxSFilterOperatorNextWeek,
    &cxSFilterOperatorNextMonth,
    &cxSFilterOperatorNextYear,
};
// The table is indexed by operator code, so it needs 27 entries for codes 0 to 26. This catches a
// missing or extra word when an operator is added, but not two words in the wrong order.
static_assert(std::size(kOperatorTexts) == fcoLast + 1);

using Ops = TcxFilterControlOperators;
// Comparisons and blanks: what numbers and dates offer plainly.
constexpr Ops kOrderedOperators = Ops::Range(fcoEqual, fcoGreaterEqual) + Ops::Of({fcoBlanks, fcoNonBlanks});
// Codes 11 to 14: between, not between, in list and not in list. It relies on these four being
// neighbours in the enumeration.
constexpr Ops kRangeAndListOperators = Ops::Range(fcoBetween, fcoNotInList);
// For editors that choose from a fixed set of values, where less and greater say little: codes 1,
// 2, 9 and 10.
constexpr Ops kEqualityOperators = Ops::Of({fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks});
constexpr Ops kListOperators = Ops::Of({fcoInList, fcoNotInList});

// Numbers: ordered comparisons and blanks, with the ranges and lists when
// extended.
Ops NumberOperators(bool extended) { return extended ? kOrderedOperators + kRangeAndListOperators : kOrderedOperators; }

// The settings a helper sets up are of its own editor's family; a caller
// passing others gets them untouched by the family's steps.
template <class T>
T* As(TcxCustomEditProperties* properties) {
  // Null for null and for properties of another family, so callers can test the result and skip
  // their own steps.
  return dynamic_cast<T*>(properties);
}

// Properties that are not of the mask family count as unmasked, as do mask properties without a
// mask.
bool IsMaskedProperties(TcxCustomEditProperties* properties) {
  auto* mask = As<TcxCustomMaskEditProperties>(properties);
  return mask && mask->IsMasked();
}

// The one registry. Null before cxInitializeFilterEditsController and again after
// cxFinalizeFilterEditsController, which deletes it.
TcxFilterEditsController* gController = nullptr;

} // namespace

// The range check must come before the table is read: entry 0 is a null pointer, and a code above
// 26 would read past the end. Both give an empty text.
std::string GetFilterControlOperatorText(TcxFilterControlOperator code) {
  if (code == fcoNone || code > fcoLast) return {};
  return cxGetResourceString(*kOperatorTexts[code]);
}

// A helper has no state of its own to set up, so one constant instance per class is enough. It is
// made at first use and lives until the program ends, which lets the registry and the dialog keep
// plain pointers to it.
#define IMPLEMENT_FILTER_EDIT_HELPER(Name)                                         \
  IMPLEMENT_CLASS(Name)                                                            \
  TcxFilterEditHelperClass Name::Instance() {                                      \
    static const Name instance;                                                    \
    return &instance;                                                              \
  }
// The properties class is named by pasting: TcxTextEdit gives TcxTextEditProperties. An editor
// whose properties class is named otherwise cannot use this macro.
#define FILTER_EDIT_CLASSES(Name, Edit)                                            \
  TClass Name::GetFilterEditClass() const { return &Edit::StaticClass(); }        \
  TClass Name::GetFilterEditPropertiesClass() const { return &Edit##Properties::StaticClass(); }

// --- The custom helper ---------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxCustomFilterEditHelper)

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* properties) const {
  // Runs after the source's settings are assigned, so whatever handlers came along are dropped and
  // typing a filter value does not run the code meant for editing the item.
  properties->OnButtonClick = nullptr;
  properties->OnChange = nullptr;
  properties->OnEditValueChanged = nullptr;
  properties->OnValidate = nullptr;
}

// The editor's own active properties are changed, and the source is only read from. Whether
// buttons stay is asked of the editor's properties, since those decide what the user sees.
void TcxCustomFilterEditHelper::InitializeEdit(TcxCustomEdit* edit,
                                               TcxCustomEditProperties* sourceProperties) const {
  TcxCustomEditProperties* properties = edit->ActiveProperties();
  InitializeProperties(properties, sourceProperties, KeepButtons(properties));
}

// In drop-down and spin editors the buttons are how a value is picked, so they stay. For other
// editors they are cleared. Descendants of both families are covered by InheritsFrom.
bool TcxCustomFilterEditHelper::KeepButtons(TcxCustomEditProperties* properties) const {
  return properties->InheritsFrom(&TcxCustomDropDownEditProperties::StaticClass()) ||
         properties->InheritsFrom(&TcxCustomSpinEditProperties::StaticClass());
}

TcxFilterControlOperators TcxCustomFilterEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                 bool extendedOperators) const {
  // Codes 1 to 10 plainly, 1 to 14 when extended. The date periods start at 15 and are left to the
  // date helper.
  return Ops::Range(fcoEqual, extendedOperators ? fcoNotInList : fcoNonBlanks);
}

// The common base of the families' setup: copy the source, then override what does not suit a
// filter value. Overrides of this method call it first, because the copy would undo settings made
// before it.
void TcxCustomFilterEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                     TcxCustomEditProperties* sourceProperties,
                                                     bool keepButtons) const {
  properties->BeginUpdate();
  try {
    // Must stay ahead of the setters below, which change values that this copy brings in.
    properties->Assign(sourceProperties);
    properties->Alignment()->SetHorz(taLeftJustify);
    properties->Alignment()->SetVert(taTopJustify);
    properties->SetBeepOnError(false);
    if (!keepButtons) properties->Buttons()->Clear();
    // An item that may not be edited can still be filtered, so a read-only source must not lock
    // the filter's editor.
    properties->SetReadOnly(false);
    properties->SetValidateOnEnter(true);
    ClearPropertiesEvents(properties);
  } catch (...) {
    // An assignment that throws must not leave the properties in update mode, or later changes
    // would stay held back. The exception goes on to the caller.
    properties->EndUpdate();
    throw;
  }
  properties->EndUpdate();
}

// --- Text ----------------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterTextEditHelper)
FILTER_EDIT_CLASSES(TcxFilterTextEditHelper, TcxTextEdit)

void TcxFilterTextEditHelper::GetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties*, Variant& value,
                                             std::string& displayText) const {
  // Value and text are read separately, since an editor may show its value in another form than
  // the one it stores. An editor outside the text family falls back to the value turned into a
  // string.
  value = edit->EditValue();
  auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(edit);
  displayText = textEdit ? textEdit->Text() : VarToStr(value);
}

void TcxFilterTextEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties,
                                                   bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  // Selecting the text on entry lets the user type over a value that is already there.
  properties->SetAutoSelect(true);
  if (auto* text = As<TcxCustomTextEditProperties>(properties)) {
    text->SetHideCursor(false);
    text->SetHideSelection(true);
  }
}

void TcxFilterTextEditHelper::SetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties*,
                                             const Variant& value) const {
  edit->SetEditValue(value);
}

// --- Mask ----------------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterMaskEditHelper)
FILTER_EDIT_CLASSES(TcxFilterMaskEditHelper, TcxMaskEdit)

TcxFilterControlOperators TcxFilterMaskEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties* properties,
                                                                               bool extendedOperators) const {
  // A masked editor offers codes 1 to 6, 9 and 10, without like and not like; an unmasked one
  // offers 1 to 10. Properties of another family count as unmasked here.
  Ops result = IsMaskedProperties(properties) ? kOrderedOperators : Ops::Range(fcoEqual, fcoNonBlanks);
  // Adding works on sets, so the ranges and lists join either result without disturbing it: 12
  // operators with a mask, 14 without.
  return extendedOperators ? result + kRangeAndListOperators : result;
}

void TcxFilterMaskEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties,
                                                   bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  // The source is asked for its kind and the editor's own properties are changed, so the item
  // keeps the mask kind it had.
  auto* source = As<TcxCustomMaskEditProperties>(sourceProperties);
  auto* mask = As<TcxCustomMaskEditProperties>(properties);
  // The extended kind accepts any prefix of a match, which a filter value
  // typed in parts needs.
  if (mask && source && source->MaskKind() == emkRegExpr) mask->SetMaskKind(emkRegExprEx);
  // Asked of the editor's properties after the copy and the change of kind, so it reflects the
  // mask actually in force. A masked text is not selected on entry.
  properties->SetAutoSelect(!IsMaskedProperties(properties));
}

// --- Combo box -----------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterComboBoxHelper)
FILTER_EDIT_CLASSES(TcxFilterComboBoxHelper, TcxComboBox)

void TcxFilterComboBoxHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties,
                                                   bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  if (auto* combo = As<TcxCustomComboBoxProperties>(properties)) {
    combo->SetButtonGlyph(nullptr);
    combo->SetDropDownRows(7);
    // With an editable list the value need not be one of the entries, so a pattern such as "Sm%"
    // can be typed as well as an entry picked.
    combo->SetDropDownListStyle(lsEditList);
    combo->SetImmediateDropDown(false);
    combo->SetPopupAlignment(taLeftJustify);
    combo->SetRevertable(false);
  }
}

// --- Calc edit -----------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterCalcEditHelper)
FILTER_EDIT_CLASSES(TcxFilterCalcEditHelper, TcxCalcEdit)

TcxFilterControlOperators TcxFilterCalcEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               bool extendedOperators) const {
  // No like or not like for a calculated number: 8 operators, or 12 when extended.
  return NumberOperators(extendedOperators);
}

void TcxFilterCalcEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties,
                                                   bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  // Depends on the inherited call above: made earlier, this setting would be overwritten by the
  // source's.
  if (auto* calc = As<TcxCustomCalcEditProperties>(properties)) calc->SetQuickClose(true);
}

// --- Currency edit -------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterCurrencyEditHelper)
FILTER_EDIT_CLASSES(TcxFilterCurrencyEditHelper, TcxCurrencyEdit)

TcxFilterControlOperators TcxFilterCurrencyEditHelper::GetSupportedFilterOperators(
    TcxCustomEditProperties*, bool extendedOperators) const {
  return NumberOperators(extendedOperators);
}

void TcxFilterCurrencyEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                       TcxCustomEditProperties* sourceProperties,
                                                       bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  if (auto* currency = As<TcxCustomCurrencyEditProperties>(properties)) {
    // A filter value is not bound by the column's own limits.
    currency->SetMinValue(0);
    currency->SetMaxValue(0);
    // An emptied editor can then mean that there is no value, instead of standing for zero, and
    // the empty null string keeps other words from appearing in its place.
    currency->SetNullable(true);
    currency->SetNullString({});
  }
}

// --- Date edit -----------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterDateEditHelper)
FILTER_EDIT_CLASSES(TcxFilterDateEditHelper, TcxDateEdit)

TcxFilterControlOperators TcxFilterDateEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               bool extendedOperators) const {
  // Extended, this runs from code 11 to 26 and so adds the periods from yesterday to next year to
  // the ranges and lists. Among the helpers here just this one offers periods.
  return extendedOperators ? kOrderedOperators + Ops::Range(fcoBetween, fcoNextYear) : kOrderedOperators;
}

void TcxFilterDateEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties,
                                                   bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  if (auto* date = As<TcxCustomDateEditProperties>(properties)) {
    date->SetDateButtons({btnToday, btnClear});
    // Text that cannot be read as a date becomes an empty value, so a mistyped date is not
    // replaced by some other date in the filter.
    date->SetDateOnError(deNull);
    date->SetInputKind(ikRegExpr);
    // The time of day stays part of the value, which matters when a date and time is compared for
    // less or greater.
    date->SetSaveTime(true);
  }
}

// --- Hyperlink edit ------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterHyperLinkEditHelper)
FILTER_EDIT_CLASSES(TcxFilterHyperLinkEditHelper, TcxHyperLinkEdit)

// --- Image combo box -----------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterImageComboBoxHelper)
FILTER_EDIT_CLASSES(TcxFilterImageComboBoxHelper, TcxImageComboBox)

void TcxFilterImageComboBoxHelper::GetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* properties,
                                                  Variant& value, std::string& displayText) const {
  // The value is what the filter compares, while the text is what the properties show for it, so
  // the caller must pass properties that know the item's values and descriptions.
  value = edit->EditValue();
  displayText = properties->GetDisplayText(value);
}

TcxFilterControlOperators TcxFilterImageComboBoxHelper::GetSupportedFilterOperators(
    TcxCustomEditProperties*, bool extendedOperators) const {
  // Extended adds the lists, codes 13 and 14, but not the ranges: the values are separate choices
  // without a useful order.
  return extendedOperators ? kEqualityOperators + kListOperators : kEqualityOperators;
}

void TcxFilterImageComboBoxHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                        TcxCustomEditProperties* sourceProperties,
                                                        bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  if (auto* combo = As<TcxCustomImageComboBoxProperties>(properties)) {
    // The value has to be one of the entries, as free text would have no stored value behind it.
    combo->SetDropDownListStyle(lsFixedList);
    combo->SetImmediateDropDown(true);
    combo->SetShowDescriptions(true);
  }
}

// --- Lookup combo box ----------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterLookupComboBoxHelper)
FILTER_EDIT_CLASSES(TcxFilterLookupComboBoxHelper, TcxLookupComboBox)

TcxFilterControlOperators TcxFilterLookupComboBoxHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                     bool) const {
  // The extended flag is ignored, so unlike the image combo box this helper does not offer lists.
  return kEqualityOperators;
}

void TcxFilterLookupComboBoxHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                         TcxCustomEditProperties* sourceProperties,
                                                         bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  if (auto* lookup = As<TcxCustomLookupEditProperties>(properties)) {
    lookup->SetDropDownAutoSize(false);
    // Overrides whatever style the source had: a value must come from the lookup list, with typing
    // serving to narrow that list.
    lookup->SetDropDownListStyle(lsFixedList);
    lookup->SetDropDownSizeable(true);
    lookup->SetIncrementalFiltering(true);
  }
}

// --- Memo and MRU edit ---------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterMemoHelper)

TcxFilterControlOperators TcxFilterMemoHelper::GetSupportedFilterOperators(TcxCustomEditProperties*, bool) const {
  // Codes 7 to 10: the two pattern operators and the two blank ones, extended or not. A condition
  // with equals on a memo item is therefore one that the dialog cannot show.
  return Ops::Range(fcoLike, fcoNonBlanks);
}

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterMRUEditHelper)

// --- Spin and time edits -------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterSpinEditHelper)
FILTER_EDIT_CLASSES(TcxFilterSpinEditHelper, TcxSpinEdit)

TcxFilterControlOperators TcxFilterSpinEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               bool extendedOperators) const {
  // Shared with the calculator and currency helpers, so a change in NumberOperators reaches all
  // three.
  return NumberOperators(extendedOperators);
}

void TcxFilterSpinEditHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties,
                                                   bool keepButtons) const {
  inherited::InitializeProperties(properties, sourceProperties, keepButtons);
  // The source may allow changes through the buttons alone; for a filter the number must be open
  // to typing.
  if (auto* spin = As<TcxCustomSpinEditProperties>(properties)) spin->SetCanEdit(true);
}

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterTimeEditHelper)
FILTER_EDIT_CLASSES(TcxFilterTimeEditHelper, TcxTimeEdit)

void TcxFilterTimeEditHelper::InitializeEdit(TcxCustomEdit* edit, TcxCustomEditProperties* sourceProperties) const {
  // The inherited step sets up the properties, and the value is set after it. Zero is midnight, so
  // the editor starts at a definite time and not at the one it was made with.
  inherited::InitializeEdit(edit, sourceProperties);
  if (auto* timeEdit = dynamic_cast<TcxCustomTimeEdit*>(edit)) timeEdit->SetTime(0);
}

// --- Check box -----------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterCheckBoxHelper)
FILTER_EDIT_CLASSES(TcxFilterCheckBoxHelper, TcxComboBox)

void TcxFilterCheckBoxHelper::GetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* properties,
                                             Variant& value, std::string& displayText) const {
  // The two arguments belong to different families: the editor is a combo box, while the
  // properties are those of the item's check box, which know the stored values.
  auto* combo = dynamic_cast<TcxCustomComboBox*>(edit);
  auto* checkBox = As<TcxCustomCheckBoxProperties>(properties);
  int index = combo ? combo->ItemIndex() : -1;
  // Nothing chosen, or an argument of another family, gives Null and no text. The upper bound is 1
  // because the list has two entries.
  if (!checkBox || index < 0 || index > 1) {
    value = Null();
    displayText.clear();
    return;
  }
  // The positions follow the order in which InitializeProperties adds the entries: 0 is checked
  // and 1 unchecked. Both places, and SetFilterValue, must change together.
  value = index == 0 ? checkBox->ValueChecked() : checkBox->ValueUnchecked();
  displayText = checkBox->GetDisplayText(value);
}

TcxFilterControlOperators TcxFilterCheckBoxHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               bool) const {
  // A check box has two values to compare with, so neither order nor lists are offered, even when
  // extended is asked for.
  return kEqualityOperators;
}

void TcxFilterCheckBoxHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                   TcxCustomEditProperties* sourceProperties, bool) const {
  // The list replaces the check box: nothing of the source's own settings
  // applies to it.
  auto* combo = As<TcxCustomComboBoxProperties>(properties);
  // The inherited setup is not called, so there is no copy from the source. Its two values are
  // read from here, and a source of another family leaves the list empty.
  auto* checkBox = As<TcxCustomCheckBoxProperties>(sourceProperties);
  if (combo) {
    combo->BeginUpdate();
    combo->Items()->Clear();
    if (checkBox) {
      // This entry must come first, as GetFilterValue reads position 0 as checked. The list shows
      // the stored values themselves, while the display text comes later from the check box's
      // properties.
      combo->Items()->Add(VarToStr(checkBox->ValueChecked()));
      combo->Items()->Add(VarToStr(checkBox->ValueUnchecked()));
    }
    combo->SetDropDownListStyle(lsFixedList);
    combo->EndUpdate();
  }
  // Still needed without the copy, and done even when the editor's properties are not those of a
  // combo box.
  ClearPropertiesEvents(properties);
}

void TcxFilterCheckBoxHelper::SetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* editProperties,
                                             const Variant& value) const {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(edit);
  auto* checkBox = As<TcxCustomCheckBoxProperties>(editProperties);
  if (!combo || !checkBox) return;
  // Goes from value to position, the reverse of GetFilterValue. A state that is neither checked
  // nor unchecked selects nothing, and reading the editor then gives Null.
  switch (checkBox->GetState(value)) {
    case cbsChecked: combo->SetItemIndex(0); break;
    case cbsUnchecked: combo->SetItemIndex(1); break;
    default: combo->SetItemIndex(-1); break;
  }
}

// --- Radio group ---------------------------------------------------------------------------

IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterRadioGroupHelper)
FILTER_EDIT_CLASSES(TcxFilterRadioGroupHelper, TcxComboBox)

void TcxFilterRadioGroupHelper::GetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* properties,
                                               Variant& value, std::string& displayText) const {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(edit);
  auto* radioGroup = As<TcxCustomRadioGroupProperties>(properties);
  // Without the group's properties there is neither an item nor a default to take a value from, so
  // the result is Null with no text.
  if (!radioGroup) {
    value = Null();
    displayText.clear();
    return;
  }
  int index = combo ? combo->ItemIndex() : -1;
  // With no entry chosen the group's default value and caption are used, where the check box
  // helper would give Null. The upper bound guards against a list longer than the group.
  if (index < 0 || index >= radioGroup->Items()->Count()) {
    value = radioGroup->DefaultValue();
    displayText = radioGroup->DefaultCaption();
    return;
  }
  // Valid because the combo box was filled from the group's items in the same order, so its index
  // is also the item's index.
  TcxRadioGroupItem* item = radioGroup->Items()->Items(index);
  value = item->Value();
  displayText = item->Caption();
}

TcxFilterControlOperators TcxFilterRadioGroupHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                 bool extendedOperators) const {
  // Same choice as for the image combo box: 4 operators, or 6 with the two list ones.
  return extendedOperators ? kEqualityOperators + kListOperators : kEqualityOperators;
}

void TcxFilterRadioGroupHelper::InitializeProperties(TcxCustomEditProperties* properties,
                                                     TcxCustomEditProperties* sourceProperties, bool) const {
  // As with the check box, the editor is of another family than the source, so its list is built
  // by hand and the inherited copy is left out.
  auto* combo = As<TcxCustomComboBoxProperties>(properties);
  auto* radioGroup = As<TcxCustomRadioGroupProperties>(sourceProperties);
  if (combo) {
    combo->BeginUpdate();
    combo->Items()->Clear();
    // Captions go into the list and values stay with the group. The entries must not be sorted or
    // skipped, since the position is the only link back to the value.
    if (radioGroup)
      for (int i = 0; i < radioGroup->Items()->Count(); ++i) combo->Items()->Add(radioGroup->Items()->Items(i)->Caption());
    combo->SetDropDownListStyle(lsFixedList);
    combo->EndUpdate();
  }
  ClearPropertiesEvents(properties);
}

void TcxFilterRadioGroupHelper::SetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* editProperties,
                                               const Variant& value) const {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(edit);
  auto* radioGroup = As<TcxCustomRadioGroupProperties>(editProperties);
  // The group finds the position of the value, and the combo box takes it over unchanged.
  // Arguments of another family leave the editor as it was.
  if (combo && radioGroup) combo->SetItemIndex(radioGroup->IndexOfValue(value));
}

#undef FILTER_EDIT_CLASSES
#undef IMPLEMENT_FILTER_EDIT_HELPER

// --- The controller ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterEditsController)

void TcxFilterEditsController::Register(TClass propertiesClass, TcxFilterEditHelperClass helper) {
  // Registration is by the parent of the class given, so sibling properties classes under one
  // parent share a helper. The class passed must have a parent, which is not checked here.
  TClass family = propertiesClass->ClassParent();
  TcxRegisteredClassList::Register(family, helper->ClassType());
  // The class list stores classes, not objects, so this map leads from the helper's class back to
  // its instance. FindHelper needs both.
  FHelpers[helper->ClassType()] = helper;
}

void TcxFilterEditsController::Unregister(TClass propertiesClass, TcxFilterEditHelperClass helper) {
  // Uses the parent as Register does, or the pair would not be found. The map entry stays, but a
  // lookup reaches the map only through the class list.
  TcxRegisteredClassList::Unregister(propertiesClass->ClassParent(), helper->ClassType());
}

TcxFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass propertiesClass) const {
  // A missing class, or one without a parent, has no family to look up and gets no helper. Callers
  // must expect null: ExecuteFilterDialog then shows nothing.
  if (!propertiesClass || !propertiesClass->ClassParent()) return nullptr;
  // Two steps: from the family to the helper's class, then from that class to the instance. A miss
  // in either one gives null.
  TClass helperClass = FindClass(propertiesClass->ClassParent());
  if (!helperClass) return nullptr;
  auto it = FHelpers.find(helperClass);
  return it == FHelpers.end() ? nullptr : it->second;
}

TcxFilterEditsController* FilterEditsController() { return gController; }

void cxInitializeFilterEditsController() {
  // A second call does nothing, so the helpers are not registered twice and helpers added since
  // the first call are kept.
  if (gController) return;
  gController = new TcxFilterEditsController;
  struct TRegistration {
    TClass PropertiesClass;
    TcxFilterEditHelperClass Helper;
  };
  // A new editor family is added by one more line here. The concrete class is named, and Register
  // goes to its parent. The helpers are created as a side effect of building this table.
  const TRegistration registrations[] = {
      {&TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::Instance()},
      {&TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Instance()},
      {&TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Instance()},
      {&TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Instance()},
      {&TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::Instance()},
      {&TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::Instance()},
      {&TcxImageComboBoxProperties::StaticClass(), TcxFilterImageComboBoxHelper::Instance()},
      {&TcxLookupComboBoxProperties::StaticClass(), TcxFilterLookupComboBoxHelper::Instance()},
      {&TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Instance()},
      {&TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Instance()},
      {&TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::Instance()},
      {&TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::Instance()},
      {&TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Instance()},
      {&TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Instance()},
      {&TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::Instance()},
  };
  for (const TRegistration& r : registrations) gController->Register(r.PropertiesClass, r.Helper);
}

void cxFinalizeFilterEditsController() {
  // Deletes the registry alone; the helpers are static objects. Setting the pointer back to null
  // allows a later initialization, and a second call here does no harm.
  delete gController;
  gController = nullptr;
}

// --- Value editors and the value check -----------------------------------------------------

TcxCustomEdit* GetFilterEdit(TcxFilterEditHelperClass helper, TcxCustomEditProperties* sourceProperties,
                             TcxInplaceEditList* inplaceEditList) {
  // Two ways to get the editor, with different owners: one from the in-place list is not the
  // caller's to delete, while one made here passes to the caller.
  TcxCustomEdit* edit = nullptr;
  // Holds a newly made editor until it is set up, so an exception in InitializeEdit frees it. It
  // stays empty for an editor from the list.
  std::unique_ptr<TcxCustomEdit> made;
  if (inplaceEditList) {
    edit = inplaceEditList->GetEditByPropertiesClass(helper->GetFilterEditPropertiesClass());
  } else {
    made = cxNewInstance<TcxCustomEdit>(helper->GetFilterEditClass(), "GetFilterEdit");
    edit = made.get();
  }
  helper->InitializeEdit(edit, sourceProperties);
  // Only now does ownership move to the caller. For an editor from the list there is nothing to
  // release.
  made.release();
  return edit;
}

void ValidateFilterValue(TWinControl* control, Variant& value, TcxFilterControlOperator code,
                         TcxValueTypeClass valueTypeClass) {
  // Without a value type there is nothing to check against, so the value passes unchanged.
  if (!valueTypeClass) return;
  // An emptied editor on a number or date means no value. The change goes back through the
  // reference, so the caller gets Null too. For a string type the empty text stays, since it is a
  // value of its own.
  if (VarIsStr(value) && VarToStr(value).empty() && !valueTypeClass->IsString()) value = Null();
  // Null has no type to check, and a pattern need not be a value of the type: "4%" is no integer,
  // yet it is a usable pattern.
  if (VarIsNull(value) || code == fcoLike || code == fcoNotLike) return;
  bool valid = false;
  try {
    // The check may answer false or throw; both end in the same message, so the caller has one
    // kind of failure to handle.
    valid = valueTypeClass->IsValueValid(value);
  } catch (const Exception&) {
    valid = false;
  }
  if (valid) return;
  // A control on a form that is not showing cannot take the focus.
  TCustomForm* form = control ? GetParentForm(control) : nullptr;
  // Done before the throw, so that the user is back in the editor at fault when the message
  // appears. Without a control or a form that can take the focus, the exception alone reports the
  // value.
  if (form && form->CanFocus() && control->CanFocus()) control->SetFocus();
  throw Exception(cxGetResourceString(cxSFilterControlInvalidValue));
}

void cxPrepareFilterEditForWildcards(TcxCustomEdit* edit, TcxFilterCriteria* criteria, bool like) {
  auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(edit);
  // Editors outside the text family are left as they are, and without criteria the wildcard
  // characters are not known.
  if (!textEdit || !criteria) return;
  auto* properties = static_cast<TcxCustomTextEditProperties*>(textEdit->ActiveProperties());
  const char percent = criteria->PercentWildcard(), underscore = criteria->UnderscoreWildcard();
  // The step through unsigned char matters where char is signed: a byte above 127 would otherwise
  // turn into a huge character code and match nothing.
  const char32_t wildcards[] = {static_cast<unsigned char>(underscore), static_cast<unsigned char>(percent)};
  // The text editor takes any printable character: a wildcard typed for
  // an operator other than like is refused here.
  textEdit->OnKeyPress = [like, percent, underscore](TObject*, wchar_t& key) {
    // The handler holds copies of the flag and of both characters and replaces the one set before,
    // so this function must run again whenever the operator changes. Setting the key to 0 swallows
    // it.
    if (!like && (key == static_cast<unsigned char>(percent) || key == static_cast<unsigned char>(underscore)))
      key = 0;
  };
  // For like the characters are let in and the text stays untouched, so a pattern already typed
  // survives a change between like and not like if both are passed as like.
  if (like) {
    for (char32_t c : wildcards) properties->AcceptedChars().insert(c);
    return;
  }
  // Closing the set to new wildcards is not enough, since the text may still hold some from
  // before; those are taken out below.
  for (char32_t c : wildcards) properties->AcceptedChars().erase(c);
  // Only a wildcard of one byte can be dropped byte by byte without
  // splitting a character of the text.
  auto isWildcard = [percent, underscore](char c) {
    // In UTF-8 the bytes of a longer character are 0x80 or above, so a match below that is a whole
    // character.
    return static_cast<unsigned char>(c) < 0x80 && (c == underscore || c == percent);
  };
  std::string text = textEdit->Text(), kept;
  for (char c : text)
    if (!isWildcard(c)) kept += c;
  // With "_" and "%", "Sm%th_" becomes "Smth". A text without wildcards is not set again, which
  // spares the editor a change that changes nothing.
  if (kept != text) textEdit->SetText(kept);
}

}  // namespace tarnel::editors_ext
