// The filter criteria tree: building, the change protocol, evaluation, the
// text forms and the value list.
#include "datacontroller/filters/filtercriteria.h"

#include <algorithm>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Decides whether a record passes a filter held as a tree of and/or lists with comparison leaves,
// and turns the same tree into readable or expression text. Edits to nodes climb through the
// parent links to the criteria, which holds the lock count shared by the whole tree: at zero it
// prepares the operators and then runs OnChanged, otherwise the news waits for the last EndUpdate.
// Evaluation walks down the lists, and each leaf passes the record's value and its own value
// through PrepareValue before its operator compares them. A leaf's operator object depends on both
// its kind and its value, so a change of either one makes it anew. The value list keeps its
// special entries ahead of the values and relies on sorted values for its bisection.
IMPLEMENT_ENUM_INFO(TcxFilterBoolOperatorKind, "fbkAnd", "fbkOr", "fbkNotAnd", "fbkNotOr")
IMPLEMENT_ENUM_INFO(TcxFilterCriteriaOption, "fcoCaseInsensitive", "fcoShowOperatorDescription",
                    "fcoSoftNull", "fcoSoftCompare")

// --- nodes ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomFilterCriteriaItem)

TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem() {
  // The node leaves its parent's vector here, so a plain delete leaves no dangling pointer behind.
  // It does not call Changed, so code that deletes nodes wraps the work in BeginUpdate and
  // EndUpdate to have the change told.
  if (FParent) {
    auto& items = FParent->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
}

void TcxCustomFilterCriteriaItem::Changed() {
  if (TcxFilterCriteria* criteria = GetCriteria()) criteria->Changed();
}

// Climbs parent by parent until a list with its own FCriteria answers. A node without a parent
// gets nullptr, and Changed on it does nothing.
TcxFilterCriteria* TcxCustomFilterCriteriaItem::GetCriteria() const {
  return FParent ? FParent->GetCriteria() : nullptr;
}

IMPLEMENT_CLASS(TcxFilterCriteriaItemList)

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* parent,
                                                     TcxFilterBoolOperatorKind kind)
    : TcxCustomFilterCriteriaItem(parent), FBoolOperatorKind(kind) {}

// The children go while FItems still exists, because each child's destructor erases itself from
// it. That erasing is also what ends the loop. The base destructor then takes this list out of its
// own parent.
TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  while (!FItems.empty()) delete FItems.back(); // each takes itself out
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterBoolOperatorKind value) {
  if (FBoolOperatorKind == value) return;
  FBoolOperatorKind = value;
  Changed();
}

TcxFilterCriteria* TcxFilterCriteriaItemList::GetCriteria() const {
  return FCriteria ? FCriteria : TcxCustomFilterCriteriaItem::GetCriteria();
}

// Depth first: the leading true marks a list and a leaf writes false there, so a reader can tell
// which follows. An or list of two leaves gives true, 1, 2 and then the two leaves. The count must
// come before the children, since nothing marks their end.
void TcxFilterCriteriaItemList::WriteData(TStream& stream) {
  cxWriteBoolean(stream, true);
  cxWriteByte(stream, FBoolOperatorKind);
  cxWriteInteger(stream, Count());
  for (TcxCustomFilterCriteriaItem* item : FItems) item->WriteData(stream);
}

void TcxFilterCriteriaItemList::RemoveItem(TcxCustomFilterCriteriaItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  // With FParent cleared the caller owns the node, and its destructor no longer touches this list.
  // A removed subtree has no criteria, so further edits to it are told to nobody.
  item->FParent = nullptr;
  Changed();
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* itemLink, TcxFilterOperatorKind kind,
                                                          const Variant& value, const std::string& displayValue) {
  TcxFilterCriteria* criteria = GetCriteria();
  // The criteria picks the concrete leaf class through GetItemClass, so a detached list has no way
  // to make one.
  if (!criteria) throw EcxInvalidDataControllerOperation("A filter list outside a criteria cannot add items");
  return criteria->AddItem(this, itemLink, kind, value, displayValue);
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind kind) {
  auto* list = new TcxFilterCriteriaItemList(this, kind);
  // The node constructor only stores the parent pointer, so the list has to be entered among the
  // children by hand. Without a lock Changed runs at once, while the new list is still empty; hold
  // BeginUpdate while filling it to get one notice.
  FItems.push_back(list);
  Changed();
  return list;
}

void TcxFilterCriteriaItemList::Clear() {
  TcxFilterCriteria* criteria = GetCriteria();
  // The deletes themselves are silent; it is the EndUpdate below that tells the change, once for
  // all the children, and even when the list was already empty.
  if (criteria) criteria->BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  if (criteria) criteria->EndUpdate();
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)] : nullptr;
}

// --- leaves -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterCriteriaItem)

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* parent)
    : TcxCustomFilterCriteriaItem(parent) {}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

void TcxFilterCriteriaItem::Init(TObject* itemLink, TcxFilterOperatorKind kind, const Variant& value,
                                 const std::string& displayValue) {
  FItemLink = itemLink;
  FOperatorKind = kind;
  FValue = value;
  FDisplayValue = displayValue;
  // The operator's class is chosen from the kind and the value, so both must be stored before this
  // call. The blank text test below needs the finished operator.
  RecreateOperator();
  if (FDisplayValue.empty() && FOperator->InheritsFrom(&TcxFilterNullOperator::StaticClass()))
    cxGetFilterResourceString(cxSFilterBlankCaption, FDisplayValue);
}

void TcxFilterCriteriaItem::SetDisplayValue(const std::string& value) {
  if (FDisplayValue == value) return;
  FDisplayValue = value;
  Changed();
}

void TcxFilterCriteriaItem::SetItemLink(TObject* value) {
  if (FItemLink == value) return;
  FItemLink = value;
  Changed();
}

void TcxFilterCriteriaItem::SetOperatorKind(TcxFilterOperatorKind value) {
  if (FOperatorKind == value) return;
  FOperatorKind = value;
  RecreateOperator();
}

// Unlike the other setters this one does not compare first, so setting an equal value still
// rebuilds the operator and tells the change.
void TcxFilterCriteriaItem::SetValue(const Variant& value) {
  FValue = value;
  RecreateOperator(); // a null value may change the operator's class
}

void TcxFilterCriteriaItem::WriteData(TStream& stream) {
  cxWriteBoolean(stream, false);
  cxWriteByte(stream, FOperatorKind);
  cxWriteString(stream, FDisplayValue);
  TcxFilterCriteria* criteria = GetCriteria();
  // An object pointer means nothing in a stream, so the link is written as the criteria's id for
  // it, or -1 when the leaf has no criteria. GetItemLink is virtual, so a descendant decides which
  // object is identified.
  cxWriteInteger(stream, criteria ? criteria->GetIDByItemLink(GetItemLink()) : -1);
  cxWriteVariant(stream, FValue);
}

void TcxFilterCriteriaItem::GetDisplayValue(std::string& text) {
  text = FDisplayValue;
  if (FOperator) FOperator->PrepareDisplayValue(text);
}

void TcxFilterCriteriaItem::GetValueText(bool display, std::string& text) {
  if (display) GetDisplayValue(text);
  else FOperator->GetValueExpression(FValue, text);
}

TClass TcxFilterCriteriaItem::GetFilterOperatorClass() {
  // Equality with null becomes a blank test: fokEqual or fokLike with a null value gives the null
  // operator, fokNotEqual or fokNotLike the not-null one. Any other kind keeps its usual class
  // even with a null value. What counts as null depends on the criteria's options.
  if (IsNullValue(FValue)) {
    if (FOperatorKind == fokNotEqual || FOperatorKind == fokNotLike) return &TcxFilterNotNullOperator::StaticClass();
    if (FOperatorKind == fokEqual || FOperatorKind == fokLike) return &TcxFilterNullOperator::StaticClass();
  }
  return cxFilterOperatorClass(FOperatorKind);
}

void TcxFilterCriteriaItem::RecreateOperator() {
  // The old operator is freed before the new one is made, so FOperator is empty if making it
  // throws. Pointers obtained earlier from Operator() are invalid after this.
  FOperator.reset();
  FOperator.reset(static_cast<TcxFilterOperator*>(GetFilterOperatorClass()->NewInstanceWith(this)));
  Changed();
}

bool TcxFilterCriteriaItem::IsNullValue(const Variant& value) {
  TcxFilterCriteria* criteria = GetCriteria();
  return criteria ? criteria->IsNullValue(value) : VarIsNull(value);
}

// --- the criteria -----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxFilterCriteria) {
  p.Property("MaxValueListCount", &TcxFilterCriteria::MaxValueListCount, &TcxFilterCriteria::SetMaxValueListCount)
      .Default(0);
  p.Property("Options", &TcxFilterCriteria::Options, &TcxFilterCriteria::SetOptions);
  p.Property("PercentWildcard", &TcxFilterCriteria::PercentWildcard, &TcxFilterCriteria::SetPercentWildcard)
      .Default('%');
  p.Property("UnderscoreWildcard", &TcxFilterCriteria::UnderscoreWildcard,
             &TcxFilterCriteria::SetUnderscoreWildcard)
      .Default('_');
  p.Event("OnChanged", &TcxFilterCriteria::OnChanged);
}

// The root is the one list made without a parent. Its FCriteria link, set in the body, is where
// every GetCriteria climb from an attached node ends.
TcxFilterCriteria::TcxFilterCriteria() : FRoot(std::make_unique<TcxFilterCriteriaItemList>(nullptr, fbkAnd)) {
  FRoot->FCriteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  ++FLockCount; // freeing the tree tells nobody
  FRoot.reset();
}

void TcxFilterCriteria::Assign(TPersistent* source) {
  auto* criteria = dynamic_cast<TcxFilterCriteria*>(source);
  if (!criteria) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    // The fields are written directly, past the setters, as the lock turns all of this into one
    // notice. The options must be copied before the items: leaves made later ask IsNullValue,
    // which reads fcoSoftNull, to choose their operator.
    FDateTimeFormat = criteria->FDateTimeFormat;
    FMaxValueListCount = criteria->FMaxValueListCount;
    FOptions = criteria->FOptions;
    FPercentWildcard = criteria->FPercentWildcard;
    FUnderscoreWildcard = criteria->FUnderscoreWildcard;
    AssignItems(criteria);
    // The events are copied before the lock ends, so the closing notice goes to the handler taken
    // from the source.
    AssignEvents(criteria);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxFilterCriteria::SetDateTimeFormat(const std::string& value) {
  if (FDateTimeFormat == value) return;
  FDateTimeFormat = value;
  Changed();
}

void TcxFilterCriteria::SetMaxValueListCount(int value) {
  if (FMaxValueListCount == value) return;
  FMaxValueListCount = value;
  Changed();
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions value) {
  if (FOptions == value) return;
  FOptions = value;
  Changed();
}

void TcxFilterCriteria::SetPercentWildcard(char value) {
  if (FPercentWildcard == value) return;
  FPercentWildcard = value;
  Changed();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char value) {
  if (FUnderscoreWildcard == value) return;
  FUnderscoreWildcard = value;
  Changed();
}

void TcxFilterCriteria::Changed() {
  if (FLockCount == 0) DoChanged();
}

void TcxFilterCriteria::DoChanged() {
  // Operators are prepared first, so that an OnChanged handler can already evaluate records
  // against the new filter. An override that skips this method skips both steps.
  PrepareOperators();
  if (OnChanged) OnChanged(this);
}

void TcxFilterCriteria::EndUpdate() {
  // The count never drops below zero, so an unmatched call simply tells the change. With two locks
  // held, the first EndUpdate goes from 2 to 1 and stays silent, and the second reaches 0 and
  // notifies, whether or not anything was changed.
  if (FLockCount > 0) --FLockCount;
  Changed();
}

// Ends a lock without a notice, for work that changed nothing or was undone. Changes made under an
// outer lock are still told when that one ends.
void TcxFilterCriteria::CancelUpdate() {
  if (FLockCount > 0) --FLockCount;
}

void TcxFilterCriteria::FormatDateTimeValue(const Variant& value, std::string& text) {
  // With a format set the value must convert to a date and time; without one it is only turned
  // into a string.
  if (FDateTimeFormat.empty()) text = VarToStr(value);
  else text = FormatDateTime(FDateTimeFormat, VarToDateTime(value));
}

void TcxFilterCriteria::BuildFilterText(bool display, std::string& text) {
  // Each child gets its own brackets, so mixed lists need no precedence rules. An and list holding
  // A = 1 and an or list of B = 2 and C = 3 gives (A = 1) AND ((B = 2) OR (C = 3)).
  std::function<std::string(TcxFilterCriteriaItemList*)> build = [&](TcxFilterCriteriaItemList* list) {
    std::string result;
    const bool andKind = list->BoolOperatorKind() == fbkAnd || list->BoolOperatorKind() == fbkNotAnd;
    const std::string word = display ? cxGetFilterResourceString(andKind ? cxSFilterAndCaption : cxSFilterOrCaption)
                                     : (andKind ? "AND" : "OR");
    for (int i = 0; i < list->Count(); ++i) {
      TcxCustomFilterCriteriaItem* child = list->Items(i);
      std::string childText;
      if (child->IsItemList()) childText = build(static_cast<TcxFilterCriteriaItemList*>(child));
      else GetItemExpression(static_cast<TcxFilterCriteriaItem*>(child), display, childText);
      result += "(" + childText + ")";
      if (i < list->Count() - 1) result += " " + word + " ";
    }
    // A negated list is joined with its plain word first and then negated as a whole: a not-or
    // list of two leaves reads NOT ((A = 1) OR (B = 2)).
    if (list->BoolOperatorKind() == fbkNotAnd || list->BoolOperatorKind() == fbkNotOr)
      result = (display ? cxGetFilterResourceString(cxSFilterNotCaption) : std::string("NOT")) + " (" + result + ")";
    return result;
  };
  // An empty root gives empty text here, which keeps a negated root without children from reading
  // as a NOT around nothing.
  text = FRoot->Count() == 0 ? std::string() : build(FRoot.get());
}

void TcxFilterCriteria::GetItemExpression(TcxFilterCriteriaItem* item, bool display, std::string& text) {
  // Some operators write the whole condition themselves instead of the field, sign and value
  // pattern. This holds for the expression text only; the display text is always put together from
  // the three parts.
  if (!display && item->Operator()->IsFullExpression()) {
    item->Operator()->GetFullExpression(item->Value(), text);
    return;
  }
  std::string value, field, op;
  GetItemValueText(item, display, value);
  GetItemFieldText(item, display, field);
  GetItemOperatorText(item, display, op);
  text = field + " " + op;
  // An operator without an operand may give no value text, and then no trailing space is left.
  if (!value.empty()) text += " " + value;
}

void TcxFilterCriteria::GetItemFieldText(TcxFilterCriteriaItem* item, bool display, std::string& text) {
  if (display) item->GetFieldCaption(text);
  else item->GetFieldName(text);
}

void TcxFilterCriteria::GetItemOperatorText(TcxFilterCriteriaItem* item, bool display, std::string& text) {
  TcxFilterOperator* op = item->Operator();
  if (display && (op->AlwaysShowDescription() || FOptions.Contains(fcoShowOperatorDescription)))
    op->GetDisplayText(text);
  else
    op->GetExpressionSign(text);
}

void TcxFilterCriteria::GetItemValueText(TcxFilterCriteriaItem* item, bool display, std::string& text) {
  item->GetValueText(display, text);
}

void TcxFilterCriteria::PrepareOperators() {
  std::function<void(TcxFilterCriteriaItemList*)> prepare = [&](TcxFilterCriteriaItemList* list) {
    for (int i = 0; i < list->Count(); ++i) {
      TcxCustomFilterCriteriaItem* child = list->Items(i);
      if (child->IsItemList()) prepare(static_cast<TcxFilterCriteriaItemList*>(child));
      else if (TcxFilterOperator* op = static_cast<TcxFilterCriteriaItem*>(child)->Operator()) op->Prepare();
    }
  };
  prepare(FRoot.get());
}

void TcxFilterCriteria::PrepareValue(const Variant& value, Variant& result) {
  // Arrays (between bounds, in-list elements) are prepared element by
  // element, so that case-insensitive filtering compares like with like.
  if (VarIsArray(value)) {
    std::vector<Variant> items;
    const int low = VarArrayLowBound(value, 1), high = VarArrayHighBound(value, 1);
    for (int i = low; i <= high; ++i) {
      Variant prepared;
      PrepareValue(VarArrayGet(value, {i}), prepared);
      items.push_back(std::move(prepared));
    }
    result = VarArrayOf(items);
    return;
  }
  const TVarType type = VarType(value);
  // Currency is compared as a double, and strings lose their case when fcoCaseInsensitive is set.
  // Both sides of a comparison must come through here, or an uppercased "ABC" would be held
  // against an untouched "abc".
  if (type == varCurrency) result = Variant(value.AsDouble());
  else if ((type == varString || type == varOleStr) && FOptions.Contains(fcoCaseInsensitive))
    result = Variant(AnsiUpperCase(VarToStr(value)));
  else result = value;
}

void TcxFilterCriteria::AssignEvents(TPersistent* source) {
  if (auto* criteria = dynamic_cast<TcxFilterCriteria*>(source)) OnChanged = criteria->OnChanged;
}

void TcxFilterCriteria::AssignItems(TcxFilterCriteria* source) {
  BeginUpdate();
  try {
    TMemoryStream stream;
    // The copy goes through a memory stream, so no node or operator is shared between the two
    // trees. Item links travel as ids and are looked up again by the receiving criteria.
    source->WriteData(stream);
    stream.SetPosition(0);
    ReadData(stream);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* parent, TObject* itemLink,
                                                  TcxFilterOperatorKind kind, const Variant& value,
                                                  const std::string& displayValue) {
  // No parent means the root. A given parent is taken as it is, so it should belong to this
  // criteria, whose lock is the one held here.
  if (!parent) parent = FRoot.get();
  BeginUpdate();
  TcxFilterCriteriaItem* item = nullptr;
  try {
    std::unique_ptr<TObject> made(GetItemClass()->NewInstanceWith(parent));
    item = dynamic_cast<TcxFilterCriteriaItem*>(made.get());
    if (!item)
      throw EcxInvalidDataControllerOperation(
          Format("%s is not a filter criteria item class", {GetItemClass()->ClassName()}));
    // The leaf joins its parent before it makes its operator, which asks the
    // criteria (options, null test) through the parent.
    parent->FItems.push_back(item);
    // From here on the parent's vector owns the leaf, so the temporary owner must let go. If Init
    // throws, the delete below frees the leaf and the destructor takes it out again.
    made.release();
    item->Init(itemLink, kind, value, displayValue);
  } catch (...) {
    delete item; // takes itself out of the parent
    // The failed leaf is already gone, so the lock ends without a notice.
    CancelUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(TObject* itemLink) {
  std::function<TcxFilterCriteriaItem*(TcxFilterCriteriaItemList*)> find = [&](TcxFilterCriteriaItemList* list)
      -> TcxFilterCriteriaItem* {
    // Searches depth first in child order and returns the first match, so a leaf inside an early
    // sublist is found before a later leaf of the root.
    for (int i = 0; i < list->Count(); ++i) {
      TcxCustomFilterCriteriaItem* child = list->Items(i);
      if (child->IsItemList()) {
        if (auto* found = find(static_cast<TcxFilterCriteriaItemList*>(child))) return found;
      } else if (static_cast<TcxFilterCriteriaItem*>(child)->ItemLink() == itemLink) {
        return static_cast<TcxFilterCriteriaItem*>(child);
      }
    }
    return nullptr;
  };
  return find(FRoot.get());
}

void TcxFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  FOptions = {};
  FPercentWildcard = '%';
  FUnderscoreWildcard = '_';
  EndUpdate();
}

bool TcxFilterCriteria::IsNullValue(const Variant& value) {
  // With fcoSoftNull the wider blank test applies, otherwise only a real null counts. The answer
  // steers both the operator class of a leaf and the blank entries of the value list.
  return FOptions.Contains(fcoSoftNull) ? cxVarIsBlank(value) : VarIsNull(value);
}

void TcxFilterCriteria::Clear() {
  BeginUpdate();
  while (FRoot->Count() > 0) delete FRoot->FItems.back();
  // The root itself stays, so pointers to it remain valid, but it goes back to an and list. The
  // field is set directly because EndUpdate tells the change anyway.
  FRoot->FBoolOperatorKind = fbkAnd;
  EndUpdate();
}

void TcxFilterCriteria::RemoveItemByItemLink(TObject* itemLink) {
  BeginUpdate();
  bool removed = false;
  // Several leaves may compare the same item, so the search starts over from the root after each
  // removal, which may also have reshaped the tree.
  while (TcxFilterCriteriaItem* item = FindItemByItemLink(itemLink)) {
    TcxFilterCriteriaItemList* parent = item->Parent();
    delete item;
    removed = true;
    // The root stays even when empty, and a list with two or more children still has something to
    // combine. Other lists are dissolved below; they always have a parent, as only the root lacks
    // one.
    if (parent == FRoot.get() || parent->Count() >= 2) continue;
    TcxFilterCriteriaItemList* grandparent = parent->Parent();
    // Take a root holding a list of a and b, then c. Removing a leaves b alone, so b is appended
    // to the root and the list deleted, which gives c, b. The list's vector is emptied before the
    // delete, or its destructor would free b as well. A list left with no children is just
    // deleted.
    if (parent->Count() == 1) {
      // The one child left takes the list's place at the end of the grandparent.
      TcxCustomFilterCriteriaItem* child = parent->FItems.front();
      parent->FItems.clear();
      child->FParent = grandparent;
      grandparent->FItems.push_back(child);
    }
    delete parent;
  }
  // When no leaf matched nothing changed, so the lock is dropped without a notice.
  if (removed) EndUpdate();
  else CancelUpdate();
}

bool TcxFilterCriteria::RecordFits(int recordIndex) { return EvaluateList(FRoot.get(), recordIndex); }

bool TcxFilterCriteria::EvaluateList(TcxFilterCriteriaItemList* list, int recordIndex) {
  // A list without children is true, so an empty filter lets every record through.
  bool result = true;
  for (int i = 0; i < list->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = list->Items(i);
    const bool value = child->IsItemList()
                           ? EvaluateList(static_cast<TcxFilterCriteriaItemList*>(child), recordIndex)
                           : EvaluateItem(static_cast<TcxFilterCriteriaItem*>(child), recordIndex);
    const TcxFilterBoolOperatorKind kind = list->BoolOperatorKind();
    // The first child sets the result outright; starting an or list from true would make it always
    // true. Negation is spread over the children: not-and becomes an or of negated values, not-or
    // an and of them. For true then false, not-and goes false, then true; not-or goes false and
    // stays false. All children are evaluated, even when the result is settled.
    if (i == 0) result = (kind == fbkNotAnd || kind == fbkNotOr) ? !value : value;
    else if (kind == fbkAnd) result = result && value;
    else if (kind == fbkOr) result = result || value;
    else if (kind == fbkNotAnd) result = result || !value;
    else result = result && !value;
  }
  return result;
}

bool TcxFilterCriteria::EvaluateItem(TcxFilterCriteriaItem* item, int recordIndex) {
  try {
    Variant value, prepared, criteriaValue;
    item->GetDataValue(recordIndex, value);
    PrepareValue(value, prepared);
    PrepareValue(item->Value(), criteriaValue);
    return item->Operator()->IsSatisfied(prepared, criteriaValue);
  } catch (const EVariantError&) {
    // Values whose types cannot be compared raise a variant error. With fcoSoftCompare the leaf
    // then counts as not satisfied; otherwise the error reaches the caller of RecordFits.
    if (FOptions.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

// --- the value list ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxFilterValueList)

int TcxFilterValueList::CompareWithEntry(int index, const Variant& value, const std::string& text) {
  const TcxFilterValueItem& entry = Items(index);
  // Negative means the entry sorts before the value. This order also defines what a repeat is:
  // when sorting by text, two different values with the same text are one entry. The sort flag
  // should therefore be set before values are added, as setting it does not reorder them.
  if (FSortByDisplayText) {
    if (FCriteria->Options().Contains(fcoCaseInsensitive))
      return AnsiCompareStr(AnsiUpperCase(entry.DisplayText), AnsiUpperCase(text));
    return AnsiCompareStr(entry.DisplayText, text);
  }
  Variant a, b;
  FCriteria->PrepareValue(entry.Value, a);
  FCriteria->PrepareValue(value, b);
  return cxVarCompare(a, b);
}

void TcxFilterValueList::Add(TcxFilterValueItemKind kind, const Variant& value, bool unsorted,
                             const std::string& displayText) {
  TcxFilterValueItem entry{kind, value, displayText};
  // Special entries go just before the first value, so they keep the order in which they were
  // added, even when values are already present.
  if (kind != fvkValue) {
    FItems.insert(FItems.begin() + GetFirstValueIndex(), std::move(entry));
    return;
  }
  // An unsorted value is appended with no check for the limit or for repeats. Find needs the
  // values in order, so the caller must supply them sorted if it is to work on them.
  if (unsorted) {
    FItems.push_back(std::move(entry));
    return;
  }
  const int limit = GetMaxValueListCount();
  // Zero means no limit. The count includes the special entries: with a limit of 3 and two special
  // entries, one value fits and later ones are dropped silently.
  if (limit != 0 && Count() >= limit) return;
  int index;
  if (Find(value, displayText, index)) return;
  FItems.insert(FItems.begin() + index, std::move(entry));
}

bool TcxFilterValueList::Find(const Variant& value, const std::string& text, int& index) {
  // Only the value part is searched. With one special entry and the values 10, 20, 30 at 1 to 3,
  // looking for 25 tests 20 and moves lo to 3, then tests 30 and moves hi to 2. It returns false
  // with index 3, where 25 belongs.
  int lo = GetFirstValueIndex(), hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareWithEntry(mid, value, text);
    if (c < 0) lo = mid + 1;
    else if (c > 0) hi = mid - 1;
    else {
      index = mid;
      return true;
    }
  }
  index = lo;
  return false;
}

int TcxFilterValueList::GetIndexByCriteriaItem(TcxFilterCriteriaItem* item) {
  if (!item) return -1;
  if (item->IsNullValue(item->Value()) &&
      (item->OperatorKind() == fokEqual || item->OperatorKind() == fokNotEqual))
    return IndexOfKind(item->OperatorKind() == fokEqual ? fvkBlanks : fvkNonBlanks);
  // A single entry can only stand for an equality directly under the root; a nested leaf or
  // another operator shows as the custom entry. The null test comes earlier, because blanks have
  // entries of their own.
  if (item->Parent() != FCriteria->Root() || item->OperatorKind() != fokEqual) return IndexOfKind(fvkCustom);
  int index;
  if (Find(item->Value(), item->DisplayValue(), index)) return index;
  // A value that is not in the list falls back to the "all" entry, or to -1 if that was not added.
  return IndexOfKind(fvkAll);
}

int TcxFilterValueList::IndexOfKind(TcxFilterValueItemKind kind) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Kind == kind) return i;
  return -1;
}

// Equals Count when there are no values yet, so the first special entry or value is inserted at
// the end.
int TcxFilterValueList::GetFirstValueIndex() const {
  int i = 0;
  while (i < Count() && FItems[static_cast<size_t>(i)].Kind != fvkValue) ++i;
  return i;
}

int TcxFilterValueList::GetMaxValueListCount() const { return FCriteria->MaxValueListCount(); }

}  // namespace tarnel::datacontroller
