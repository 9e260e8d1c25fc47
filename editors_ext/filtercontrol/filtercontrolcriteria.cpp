// The filter control's criteria and its operator mapping.
#include "editors_ext/filtercontrol/filtercontrolcriteria.h"

#include <array>

#include "datacontroller/filters/filteroperators.h"
#include "editors_ext/filtercontrol/filtercontrolstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Resolves criteria leaves to the linked component's items and translates between the control's
// operators and the criteria's operator kinds. A leaf reaches the component through its criteria,
// the host and the filter link; when one of these is absent, its caption and field name stay
// empty. The operator and bool operator words come from one shared cache, filled on the first
// lookup and filled again after cxRefreshFilterControlTexts marks it stale.
bool IcxFilterControlHost::HasItems() {
  IcxFilterControl* link = GetFilterLink();
  return link && link->GetCount() > 0;
}

// --- Criteria items --------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterControlCriteriaItem)

IcxFilterControlHost* TcxFilterControlCriteriaItem::Host() {
  // A leaf held by another kind of criteria gets no host and so counts as invalid.
  auto* criteria = dynamic_cast<TcxFilterControlCriteria*>(GetCriteria());
  return criteria ? criteria->Host() : nullptr;
}

bool TcxFilterControlCriteriaItem::IsValid() {
  IcxFilterControlHost* host = Host();
  IcxFilterControl* link = host ? host->GetFilterLink() : nullptr;
  if (!link) return false;
  // The number is checked at each call because the component's items can change under a stored
  // leaf: with 3 items, 2 is valid and 3 is not.
  int index = cxFilterControlItemNumber(ItemLink());
  return index >= 0 && index < link->GetCount();
}

void TcxFilterControlCriteriaItem::GetFieldCaption(std::string& text) {
  text.clear();
  if (IsValid()) Host()->GetFilterLink()->GetCaption(cxFilterControlItemNumber(ItemLink()), text);
}

void TcxFilterControlCriteriaItem::GetFieldName(std::string& text) {
  text.clear();
  if (IsValid()) Host()->GetFilterLink()->GetFieldName(cxFilterControlItemNumber(ItemLink()), text);
}

TClass TcxFilterControlCriteriaItem::GetFilterOperatorClass() {
  TClass result = inherited::GetFilterOperatorClass();
  // The host may replace the class in place; without a host the inherited choice stands.
  if (IcxFilterControlHost* host = Host()) host->AdjustFilterOperatorClass(result);
  return result;
}

IMPLEMENT_CLASS(TcxFilterControlCriteria)
IMPLEMENT_CLASS(EcxFilterControlError)

// --- Operators -------------------------------------------------------------------------------

TcxFilterOperatorKind GetFilterOperatorKind(TcxFilterControlOperator code) {
  // Relies on both enums listing these operators in the same order, so the offset from fcoEqual is
  // the kind.
  if (code >= fcoEqual && code <= fcoNotLike) return static_cast<TcxFilterOperatorKind>(code - fcoEqual);
  if (code == fcoNonBlanks) return fokNotEqual;
  if (code >= fcoBetween && code <= fcoLast) return static_cast<TcxFilterOperatorKind>(fokBetween + code - fcoBetween);
  // Is blank ends up here: it is equals on a Null value, which GetFilterControlOperator turns back
  // into fcoBlanks.
  return fokEqual;
}

TcxFilterControlOperator GetFilterControlOperator(TcxFilterOperatorKind kind, bool valueIsNull) {
  // The Null tests must precede the range mapping, which would otherwise return plain fcoEqual or
  // fcoNotEqual.
  if (kind == fokEqual && valueIsNull) return fcoBlanks;
  if (kind == fokNotEqual && valueIsNull) return fcoNonBlanks;
  if (kind <= fokNotLike) return static_cast<TcxFilterControlOperator>(fcoEqual + kind);
  if (kind >= fokBetween && kind <= fokNextYear)
    return static_cast<TcxFilterControlOperator>(fcoBetween + kind - fokBetween);
  // The null kinds have no operator of their own here: they read as blanks.
  return kind == fokNotNull ? fcoNonBlanks : fcoBlanks;
}

bool cxFilterControlOperatorHasValues(TcxFilterControlOperator code) {
  return code <= fcoNotLike || (code >= fcoBetween && code <= fcoNotInList);
}

namespace {

struct TTexts {
  bool Loaded = false;
  std::array<std::string, fcoLast + 1> Operators;
  std::array<std::string, 4> BoolOperators;
};

TTexts& Texts() {
  static TTexts texts;
  if (!texts.Loaded) {
    for (int code = 0; code <= fcoLast; ++code)
      texts.Operators[static_cast<size_t>(code)] = GetFilterControlOperatorText(static_cast<TcxFilterControlOperator>(code));
    const TResStringRec* bools[] = {&cxSFilterBoolOperatorAnd, &cxSFilterBoolOperatorOr, &cxSFilterBoolOperatorNotAnd,
                                    &cxSFilterBoolOperatorNotOr};
    for (size_t i = 0; i < 4; ++i) texts.BoolOperators[i] = cxGetResourceString(*bools[i]);
    texts.Loaded = true;
  }
  return texts;
}

} // namespace

const std::string& cxFilterControlOperatorText(TcxFilterControlOperator code) {
  static const std::string none;
  return code <= fcoLast ? Texts().Operators[code] : none;
}

const std::string& cxFilterControlBoolOperatorText(TcxFilterBoolOperatorKind kind) {
  // The mask keeps the index within the four cached words.
  return Texts().BoolOperators[static_cast<size_t>(kind) & 3];
}

// References handed out earlier stay valid: the next lookup overwrites the same strings in place.
void cxRefreshFilterControlTexts() { Texts().Loaded = false; }

}  // namespace tarnel::editors_ext
