// The filter edit helpers: for each family of editor settings, the editor a
// filter value is typed into, how it is set up from an item's settings,
// which filter operators fit, and how the value is read and written; the
// registry mapping a settings class to its helper, the operator words and
// the check of a typed filter value.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "datacontroller/storage/valuetypes.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "editors_ext/namespace.h"

class TWinControl;

namespace tarnel::datacontroller {
class TcxFilterCriteria;
}

namespace tarnel::editors {
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxInplaceEditList;
}

namespace tarnel::editors_ext {

// A filter-control operator: one byte, 0 meaning none. The codes are fixed
// (stored filters and the operator lists speak of them).
using TcxFilterControlOperator = uint8_t;
constexpr TcxFilterControlOperator fcoNone = 0;
constexpr TcxFilterControlOperator fcoEqual = 1;
constexpr TcxFilterControlOperator fcoNotEqual = 2;
constexpr TcxFilterControlOperator fcoLess = 3;
constexpr TcxFilterControlOperator fcoLessEqual = 4;
constexpr TcxFilterControlOperator fcoGreater = 5;
constexpr TcxFilterControlOperator fcoGreaterEqual = 6;
constexpr TcxFilterControlOperator fcoLike = 7;
constexpr TcxFilterControlOperator fcoNotLike = 8;
constexpr TcxFilterControlOperator fcoBlanks = 9;
constexpr TcxFilterControlOperator fcoNonBlanks = 10;
constexpr TcxFilterControlOperator fcoBetween = 11;
constexpr TcxFilterControlOperator fcoNotBetween = 12;
constexpr TcxFilterControlOperator fcoInList = 13;
constexpr TcxFilterControlOperator fcoNotInList = 14;
constexpr TcxFilterControlOperator fcoYesterday = 15;
constexpr TcxFilterControlOperator fcoNextYear = 26;
constexpr TcxFilterControlOperator fcoLast = fcoNextYear;

// A set of operators: bit N stands for operator N.
class TcxFilterControlOperators {
public:
  constexpr TcxFilterControlOperators() = default;
  // Every code from `first` to `last`, both included.
  static constexpr TcxFilterControlOperators Range(TcxFilterControlOperator first, TcxFilterControlOperator last) {
    TcxFilterControlOperators s;
    for (int code = first; code <= last; ++code) s.FBits |= uint32_t{1} << code;
    return s;
  }
  static constexpr TcxFilterControlOperators Of(std::initializer_list<TcxFilterControlOperator> codes) {
    TcxFilterControlOperators s;
    for (TcxFilterControlOperator code : codes) s.Include(code);
    return s;
  }
  static constexpr TcxFilterControlOperators FromBits(uint32_t bits) {
    TcxFilterControlOperators s;
    s.FBits = bits;
    return s;
  }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool Contains(TcxFilterControlOperator code) const {
    return code < 32 && (FBits & (uint32_t{1} << code)) != 0;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TcxFilterControlOperators& Include(TcxFilterControlOperator code) {
    if (code < 32) FBits |= uint32_t{1} << code;
    return *this;
  }
  constexpr TcxFilterControlOperators& Exclude(TcxFilterControlOperator code) {
    if (code < 32) FBits &= ~(uint32_t{1} << code);
    return *this;
  }
  constexpr TcxFilterControlOperators operator+(TcxFilterControlOperators o) const { return FromBits(FBits | o.FBits); }
  constexpr TcxFilterControlOperators operator-(TcxFilterControlOperators o) const { return FromBits(FBits & ~o.FBits); }
  constexpr bool operator==(const TcxFilterControlOperators&) const = default;

private:
  uint32_t FBits = 0;
};

// The words of an operator ("equals", "is blank", ...); empty for 0 and for
// codes beyond the last one.
std::string GetFilterControlOperatorText(TcxFilterControlOperator code);

class TcxCustomFilterEditHelper;
// A helper "class": helpers keep no state, so each class has one instance
// and a class reference is a pointer to it.
using TcxFilterEditHelperClass = const TcxCustomFilterEditHelper*;

// What a filter editor needs to know of one family of editor settings. The
// base offers the plain operators and copies the item's settings into the
// value editor's without the item's events.
class TcxCustomFilterEditHelper : public TObject {
  DECLARE_CLASS(TcxCustomFilterEditHelper, TObject)
public:
  static TcxFilterEditHelperClass Instance();

  // Drops the four event handlers, so that an item's own handlers never
  // run in a filter editor.
  virtual void ClearPropertiesEvents(TcxCustomEditProperties* properties) const;
  virtual void InitializeEdit(TcxCustomEdit* edit, TcxCustomEditProperties* sourceProperties) const;
  // Drop-down and spin settings keep their buttons: they are needed.
  virtual bool KeepButtons(TcxCustomEditProperties* properties) const;
  // The value editor's class; nullptr in the base.
  virtual TClass GetFilterEditClass() const { return nullptr; }
  // The settings class of that editor (the editor answers it only once
  // made); nullptr in the base.
  virtual TClass GetFilterEditPropertiesClass() const { return nullptr; }
  virtual void GetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* properties, Variant& value,
                              std::string& displayText) const {}
  virtual TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* properties,
                                                                bool extendedOperators) const;
  virtual void InitializeProperties(TcxCustomEditProperties* properties, TcxCustomEditProperties* sourceProperties,
                                    bool keepButtons) const;
  virtual void SetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* editProperties,
                              const Variant& value) const {}
  // True: the filter keeps what the editor shows, not its edit value.
  virtual bool UseDisplayValue() const { return false; }
};

// Declares a helper class with its instance; the .cpp defines the rest.
#define CX_FILTER_EDIT_HELPER(Name, Parent)                                        \
  class Name : public Parent {                                                     \
    DECLARE_CLASS(Name, Parent)                                                    \
  public:                                                                          \
    static TcxFilterEditHelperClass Instance();
// The overrides the helpers give, by operation.
#define CX_FILTER_EDIT_CLASSES                                                     \
  TClass GetFilterEditClass() const override;                                      \
  TClass GetFilterEditPropertiesClass() const override;
#define CX_FILTER_EDIT_OPERATORS                                                   \
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* properties, \
                                                        bool extendedOperators) const override;
#define CX_FILTER_EDIT_SETUP                                                       \
  void InitializeProperties(TcxCustomEditProperties* properties,                   \
                            TcxCustomEditProperties* sourceProperties, bool keepButtons) const override;
#define CX_FILTER_EDIT_GET_VALUE                                                   \
  void GetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* properties, Variant& value, \
                      std::string& displayText) const override;
#define CX_FILTER_EDIT_SET_VALUE                                                   \
  void SetFilterValue(TcxCustomEdit* edit, TcxCustomEditProperties* editProperties, \
                      const Variant& value) const override;

CX_FILTER_EDIT_HELPER(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_GET_VALUE
  CX_FILTER_EDIT_SETUP
  CX_FILTER_EDIT_SET_VALUE
};

CX_FILTER_EDIT_HELPER(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
  CX_FILTER_EDIT_CLASSES
  // Masked settings offer no like: a pattern cannot pass the mask.
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

CX_FILTER_EDIT_HELPER(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_SETUP
};

// Numbers: ordered comparisons and blanks, no like.
CX_FILTER_EDIT_HELPER(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

CX_FILTER_EDIT_HELPER(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

CX_FILTER_EDIT_HELPER(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)
  CX_FILTER_EDIT_CLASSES
  // Extended: also the range, list and relative-date operators.
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

CX_FILTER_EDIT_HELPER(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
  CX_FILTER_EDIT_CLASSES
};

// A lookup is matched by its key: equal, not equal and blanks.
CX_FILTER_EDIT_HELPER(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

CX_FILTER_EDIT_HELPER(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
  CX_FILTER_EDIT_CLASSES
  // The display text is the item's description or value text.
  CX_FILTER_EDIT_GET_VALUE
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

// Memo texts are only matched by pattern or tested for blanks.
CX_FILTER_EDIT_HELPER(TcxFilterMemoHelper, TcxFilterTextEditHelper)
  CX_FILTER_EDIT_OPERATORS
};

CX_FILTER_EDIT_HELPER(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
  bool KeepButtons(TcxCustomEditProperties* properties) const override { return false; }
};

CX_FILTER_EDIT_HELPER(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
};

CX_FILTER_EDIT_HELPER(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
  CX_FILTER_EDIT_CLASSES
  // Also starts the editor at time 0.
  void InitializeEdit(TcxCustomEdit* edit, TcxCustomEditProperties* sourceProperties) const override;
};

// A check box filters through a two-item list: the checked and the
// unchecked value.
CX_FILTER_EDIT_HELPER(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_GET_VALUE
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
  CX_FILTER_EDIT_SET_VALUE
  bool UseDisplayValue() const override { return true; }
};

// A radio group filters through a list of its items' captions.
CX_FILTER_EDIT_HELPER(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)
  CX_FILTER_EDIT_CLASSES
  CX_FILTER_EDIT_GET_VALUE
  CX_FILTER_EDIT_OPERATORS
  CX_FILTER_EDIT_SETUP
  CX_FILTER_EDIT_SET_VALUE
  bool UseDisplayValue() const override { return true; }
};

#undef CX_FILTER_EDIT_HELPER
#undef CX_FILTER_EDIT_CLASSES
#undef CX_FILTER_EDIT_OPERATORS
#undef CX_FILTER_EDIT_SETUP
#undef CX_FILTER_EDIT_GET_VALUE
#undef CX_FILTER_EDIT_SET_VALUE

// Maps a settings class to its helper. A pair is kept under the parent of
// the settings class given, so the published class and every other
// descendant of its custom base share the helper; a class without an entry
// of its own gets the helper of its nearest registered family.
class TcxFilterEditsController : public TcxRegisteredClassList {
  DECLARE_CLASS(TcxFilterEditsController, TcxRegisteredClassList)
public:
  void Register(TClass propertiesClass, TcxFilterEditHelperClass helper);
  void Unregister(TClass propertiesClass, TcxFilterEditHelperClass helper);
  // nullptr when no family of the class is registered.
  TcxFilterEditHelperClass FindHelper(TClass propertiesClass) const;

private:
  using TcxRegisteredClassList::Register;
  using TcxRegisteredClassList::Unregister;
  std::map<TClass, TcxFilterEditHelperClass> FHelpers;
};

// The one controller, made by the filter edit helpers' start-up step.
TcxFilterEditsController* FilterEditsController();
// Start-up and shut-down of the controller and its registrations; the
// module step calls them.
void cxInitializeFilterEditsController();
void cxFinalizeFilterEditsController();

// A value editor for `helper` set up from `sourceProperties`: with an
// in-place edit list, that list's cached editor of the helper's settings
// class; without one, a new editor with no owner, which the caller frees.
TcxCustomEdit* GetFilterEdit(TcxFilterEditHelperClass helper, TcxCustomEditProperties* sourceProperties,
                             TcxInplaceEditList* inplaceEditList = nullptr);

// Checks a typed filter value against the item's value type: an empty text
// becomes Null unless the type holds strings; a value that is not Null must
// fit the type unless the operator is like or not like. A value that does
// not fit focuses `control` (when given) and raises Exception "Invalid value".
void ValidateFilterValue(TWinControl* control, Variant& value, TcxFilterControlOperator code,
                         TcxValueTypeClass valueTypeClass);

// Fits a text value editor to its operator: with like (`like` true) the
// criteria's wildcard characters can be typed; otherwise typing them is
// refused and they are dropped from the text. Other editors stay as they
// are.
void cxPrepareFilterEditForWildcards(TcxCustomEdit* edit, TcxFilterCriteria* criteria, bool like);

}  // namespace tarnel::editors_ext
