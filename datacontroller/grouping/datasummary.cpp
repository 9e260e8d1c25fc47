// Summary items, their collections and the footer and group calculation.
#include "datacontroller/grouping/datasummary.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "datacontroller/controller/databinding.h"
#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/grouping/datasummary_internal.h"
#include "datacontroller/storage/datastorage.h"
#include "datacontroller/storage/valuetypes.h"
#include "datacontroller/storage/variants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Defines which fields are summarised and how, calculates the results for the footer and the
// groups, and turns them into text. Changes to items and links pass through their collection's
// Update to Recalculate, which tells the controller unless an update or the after-summary event is
// in progress. Calculate starts each running value empty, feeds it records and finishes it into an
// array indexed like the items, which the text getters read back by the same index. Plain float
// sums take a bulk route that has to give the same bits as the record-by-record Variant route.
IMPLEMENT_CLASS(TcxCustomDataSummaryItem)
IMPLEMENT_CLASS(TcxDataSummaryItem)
IMPLEMENT_CLASS(TcxDataSummaryItems)
IMPLEMENT_CLASS(TcxDataFooterSummaryItems)
IMPLEMENT_CLASS(TcxDataGroupSummaryItems)
IMPLEMENT_CLASS(TcxDataSummaryGroupItemLink)
IMPLEMENT_CLASS(TcxDataSummaryGroupItemLinks)
IMPLEMENT_CLASS(TcxDataSummaryGroup)
IMPLEMENT_CLASS(TcxDataSummaryGroups)
IMPLEMENT_CLASS(TcxDataSummary)

// --- Items ----------------------------------------------------------------

TObject* TcxCustomDataSummaryItem::ItemLink() const { return FField ? FField->Item() : nullptr; }

void TcxCustomDataSummaryItem::SetItemLink(TObject* value) {
  // A null ItemLink can also mean a field that has no item, so clearing with null still goes ahead
  // while a field is set.
  if (ItemLink() == value && (value || !FField)) return;
  TcxCustomDataField* field = value ? GetDataController()->Fields().FindByItem(value) : nullptr;
  Collection()->BeginUpdate();
  try {
    // Runs before the field is taken, so that an override can release it elsewhere; the links of
    // summary groups do this. Both steps share one update, which the catch also closes, or the
    // collection would stay locked.
    PrepareFieldChange(field);
    FField = field;
    Changed(true);
  } catch (...) {
    Collection()->EndUpdate();
    throw;
  }
  Collection()->EndUpdate();
}

void TcxCustomDataSummaryItem::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxCustomDataSummaryItem*>(source)) {
    // The source may belong to another controller, so its item is mapped to the corresponding one
    // here instead of being copied.
    SetItemLink(other->ItemLink() ? GetDataController()->FindCorrespondingItem(other->ItemLink()) : nullptr);
  } else {
    TCollectionItem::Assign(source);
  }
}

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const { return static_cast<TcxDataSummaryItems*>(Collection()); }
TcxCustomDataController* TcxDataSummaryItem::GetDataController() const {
  return SummaryItems()->Summary()->DataController();
}

void TcxDataSummaryItem::SetFormat(const std::string& value) {
  if (FFormat == value) return;
  FFormat = value;
  Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind value) {
  if (FKind == value) return;
  FKind = value;
  Changed(true);
}

// Asks the collection instead of reading the stored FPosition; the group text and group footer
// lookups go through this answer.
TcxSummaryPosition TcxDataSummaryItem::Position() const { return SummaryItems()->GetItemPosition(this); }

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition value) {
  if (FPosition == value) return;
  FPosition = value;
  Changed(false);
}

bool TcxDataSummaryItem::IsPositionStored() const { return SummaryItems()->IsItemPositionStored(this); }

void TcxDataSummaryItem::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxDataSummaryItem*>(source)) {
    Collection()->BeginUpdate();
    try {
      TcxCustomDataSummaryItem::Assign(source);
      // Written straight to the fields, without the setters' own change calls, inside the same
      // update as the link.
      FFormat = other->FFormat;
      FKind = other->FKind;
      FPosition = other->FPosition;
    } catch (...) {
      Collection()->EndUpdate();
      throw;
    }
    Collection()->EndUpdate();
  } else {
    TcxCustomDataSummaryItem::Assign(source);
  }
}

void TcxDataSummaryItem::FormatValue(const Variant& value, bool isFooter, std::string& text) const {
  // A missing result shows as no text at all, not as a formatted zero.
  if (VarIsNull(value) || VarIsEmpty(value)) {
    text.clear();
    return;
  }
  // Without a kind there is no built-in calculation and no default format, so a value set by an
  // event handler is shown as plain text.
  if (FKind == skNone) {
    text = VarToStr(value);
    return;
  }
  std::string fmt = FFormat;
  // The item's own format wins; the default depends on the type of the result and on where it is
  // shown.
  if (fmt.empty()) SummaryItems()->GetDefaultFormat(VarType(value), FKind, fmt, isFooter);
  if (!cxVarIsDateTime(value) || FKind == skCount) {
    text = FormatFloat(fmt, static_cast<long double>(value.AsDouble()));
    return;
  }
  TDateTime d = VarToDateTime(value);
  // For dates the format serves as a prefix, such as "MIN=". The truncated day number chooses the
  // rest: 45000.25 shows date and time, 0.25 the time alone, and 45000 the date alone.
  double whole = static_cast<double>(static_cast<long long>(d));
  if (d != whole && whole != 0) {
    text = fmt + DateTimeToStr(d);
  } else if (whole == 0) {
    text = fmt + TimeToStr(d);
  } else {
    text = fmt + DateToStr(d);
  }
}

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* summary, TClass itemClass)
    : TCollection(itemClass), FSummary(summary) {}

// The items go while this object is still whole: once the base destructor runs, a virtual Update
// would no longer reach this class.
TcxDataSummaryItems::~TcxDataSummaryItems() { Clear(); }

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

void TcxDataSummaryItems::AssignEvents(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxDataSummaryItems*>(source)) OnSummary = other->OnSummary;
}

void TcxDataSummaryItems::Assign(TPersistent* source) {
  TCollection::Assign(source);
  AssignEvents(source);
}

void TcxDataSummaryItems::GetDefaultFormat(TVarType varType, TcxSummaryKind kind, std::string& format,
                                           bool isFooter) const {
  format.clear();
  // Must come before the tables are indexed: skNone has no row in them, and its index would be -1.
  if (kind == skNone) return;
  static const char* const numbers[5][2] = {{"SUM=0.00;SUM=-0.00", "0.00;-0.00"},
                                            {"MIN=0.00;MIN=-0.00", "MIN=0.00;MIN=-0.00"},
                                            {"MAX=0.00;MAX=-0.00", "MAX=0.00;MAX=-0.00"},
                                            {"COUNT=0", "0"},
                                            {"AVG=0.00;AVG=-0.00", "AVG=0.00;AVG=-0.00"}};
  static const char* const currency[5][2] = {{"SUM=%s;SUM=-%s", "%s;-%s"},
                                             {"MIN=%s;MIN=-%s", "MIN=%s;MIN=-%s"},
                                             {"MAX=%s;MAX=-%s", "MAX=%s;MAX=-%s"},
                                             {"COUNT=0", "0"},
                                             {"AVG=%s;AVG=-%s", "AVG=%s;AVG=-%s"}};
  static const char* const dates[5][2] = {
      {"SUM=", ""}, {"MIN=", "MIN="}, {"MAX=", "MAX="}, {"COUNT=0", "0"}, {"AVG=", "AVG="}};
  // Rows follow the order of the kinds after skNone, and the second column is for footers, where a
  // sum carries no "SUM=" prefix.
  int k = static_cast<int>(kind) - 1, f = isFooter ? 1 : 0;
  if (varType == varCurrency) {
    std::string cf;
    cxGetCurrencyDisplayFormat(cf);
    std::string t = currency[k][f];
    // Fills in the currency format for both the positive and the negative section: with "0.00",
    // "MIN=%s;MIN=-%s" becomes "MIN=0.00;MIN=-0.00". The loop ends only if the inserted format
    // holds no "%s" itself.
    for (size_t p; (p = t.find("%s")) != std::string::npos;) t.replace(p, 2, cf);
    format = t;
  } else if (cxVarTypeIsDateTime(varType)) {
    format = dates[k][f];
  } else {
    format = numbers[k][f];
  }
}

// A null link matches the first item that has no field, or whose field has no item.
int TcxDataSummaryItems::IndexOfItemLink(TObject* itemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->ItemLink() == itemLink) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::FindByField(const TcxCustomDataField* field) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Field() == field) return GetItem(i);
  return nullptr;
}

void TcxDataSummaryItems::Update(TCollectionItem* item) {
  // A change naming a single item is passed on as structural, one of the whole collection as not.
  if (FSummary) FSummary->Recalculate(item != nullptr);
}

void TcxDataGroupSummaryItems::SetBeginText(const std::string& value) {
  if (FBeginText != value) {
    FBeginText = value;
    Changed();
  }
}
void TcxDataGroupSummaryItems::SetEndText(const std::string& value) {
  if (FEndText != value) {
    FEndText = value;
    Changed();
  }
}
void TcxDataGroupSummaryItems::SetSeparator(const std::string& value) {
  if (FSeparator != value) {
    FSeparator = value;
    Changed();
  }
}

void TcxDataGroupSummaryItems::GetGroupSummaryText(const Variant& values, std::string& text) const {
  text.clear();
  for (int i = 0; i < Count(); ++i) {
    // Footer items are skipped but still take up an index, so i keeps matching the value array.
    if (GetItem(i)->Position() != spGroup) continue;
    std::string t;
    // An index outside the array counts as null and gives empty text, for instance when an item
    // was added after the last calculation.
    GetItem(i)->FormatValue(Summary()->IsValidSummaryIndex(values, i) ? VarArrayGet(values, {i}) : Null(), false, t);
    if (!text.empty()) text += FSeparator + " ";
    text += t;
  }
  // The outer texts go around a non-empty result only. With "(", "," and ")" two items read
  // "(SUM=1.00, COUNT=2)"; the blank after the separator is added above.
  if (!text.empty()) text = FBeginText + text + FEndText;
}

// --- Summary groups -------------------------------------------------------

TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::SummaryGroup() const {
  return static_cast<TcxDataSummaryGroupItemLinks*>(Collection())->SummaryGroup();
}
TcxCustomDataController* TcxDataSummaryGroupItemLink::GetDataController() const {
  return SummaryGroup()->Summary()->DataController();
}

void TcxDataSummaryGroupItemLink::PrepareFieldChange(TcxCustomDataField* field) {
  // Across all summary groups a field belongs to at most one link: taking it here resets any other
  // link that has it. Clearing a link takes nothing from others.
  if (!field) return;
  TcxDataSummaryGroups* groups = SummaryGroup()->Summary()->SummaryGroups();
  for (int g = 0; g < groups->Count(); ++g) {
    TcxDataSummaryGroupItemLinks* links = groups->GetItem(g)->Links();
    for (int i = 0; i < links->Count(); ++i)
      if (links->GetItem(i) != this && links->GetItem(i)->Field() == field) links->GetItem(i)->ResetField();
  }
}

TcxDataSummaryGroupItemLinks::TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* summaryGroup)
    : TCollection(summaryGroup->Summary()->DataController()->GetSummaryGroupItemLinkClass()),
      FSummaryGroup(summaryGroup) {}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FSummaryGroup; }

int TcxDataSummaryGroupItemLinks::IndexOfItemLink(TObject* itemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->ItemLink() == itemLink) return i;
  return -1;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::FindByField(const TcxCustomDataField* field) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Field() == field) return GetItem(i);
  return nullptr;
}

void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) { FSummaryGroup->Summary()->Recalculate(false); }

TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* collection) : TCollectionItem(collection) {
  // Relies on the base constructor having set the collection, through which the summary and its
  // controller are reached; the link list's constructor goes the same way.
  TcxDataSummary* summary = Summary();
  FLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(this);
  FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(summary, summary->DataController()->GetSummaryItemClass());
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() = default;

TcxDataSummary* TcxDataSummaryGroup::Summary() const {
  return static_cast<TcxDataSummaryGroups*>(Collection())->Summary();
}

void TcxDataSummaryGroup::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxDataSummaryGroup*>(source)) {
    FLinks->Assign(other->Links());
    FSummaryItems->Assign(other->SummaryItems());
  } else {
    TCollectionItem::Assign(source);
  }
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* summary)
    : TCollection(&TcxDataSummaryGroup::StaticClass()), FSummary(summary) {}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

// The first match is enough, because PrepareFieldChange keeps a field from being linked in two
// groups. A null item would match a link that has no item.
TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* item) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Links()->IndexOfItemLink(item) != -1) return GetItem(i);
  return nullptr;
}

void TcxDataSummaryGroups::Update(TCollectionItem*) { FSummary->Recalculate(false); }

// --- Summary --------------------------------------------------------------

TcxDataSummary::TcxDataSummary(TcxCustomDataController* dataController) : FDataController(dataController) {
  FDefaultGroupSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(this, dataController->GetSummaryItemClass());
  FFooterSummaryItems = std::make_unique<TcxDataFooterSummaryItems>(this, dataController->GetSummaryItemClass());
  FSummaryGroups = std::make_unique<TcxDataSummaryGroups>(this);
}

TcxDataSummary::~TcxDataSummary() {
  // Set first, so that changes raised while the collections are torn down do not reach the
  // controller.
  FDestroying = true;
  FSummaryGroups.reset();
  FFooterSummaryItems.reset();
  FDefaultGroupSummaryItems.reset();
}

void TcxDataSummary::BeginUpdate() {
  FDataController->BeginUpdate();
  ++FLockCount;
}

void TcxDataSummary::EndUpdate() {
  // The count drops first because Recalculate does nothing while it is above zero, so of nested
  // updates the outermost one reports. The report goes out before the controller's own update
  // ends.
  --FLockCount;
  Recalculate(false);
  FDataController->EndUpdate();
}

void TcxDataSummary::CancelUpdate() {
  // Nothing is recalculated here, and the count drops last, so whatever the controller sets off on
  // ending its update is still held back in this summary.
  FDataController->EndUpdate();
  --FLockCount;
}

void TcxDataSummary::Recalculate(bool structure) {
  // A handler of OnAfterSummary may change items without starting another round of calculation
  // from inside the event.
  if (FInAfterSummary || FLockCount > 0) return;
  DoRecalculate(structure);
}

void TcxDataSummary::DoRecalculate(bool structure) {
  if (!FDestroying) FDataController->SummaryChanged(structure);
}

void TcxDataSummary::Calculate() {
  // With this set, existing results stay as they are and OnAfterSummary is not raised. Otherwise
  // the event comes last, so its handler finds both footer and group results ready.
  if (CustomSummarySetting) return;
  CalculateFooterSummary();
  CalculateGroupSummaries();
  DoAfterSummary();
}

void TcxDataSummary::InitSummaryValues(TcxDataSummaryItems* items, TcxDataSummaryCountValues& counts,
                                       TcxDataSummaryValues& values) {
  // An Empty value means that nothing was accumulated yet, which is different from Null. A null
  // collection gives empty lists.
  counts.assign(static_cast<size_t>(items ? items->Count() : 0), 0);
  values.assign(counts.size(), Variant());
}

void TcxDataSummary::CalculateSummaryValue(TcxDataSummaryItem* item, int recordIndex, int& count, Variant& value) {
  // The item's own field, or one it names itself (a dataset field).
  TcxCustomDataField* field = item->GetField();
  if (!field) return;
  Variant v;
  FDataController->GetInternalValue(recordIndex, field, v);
  TcxSummaryEventOutArguments out{v, value, count, false};
  TcxDataSummaryItems* items = item->SummaryItems();
  if (items->OnSummary) {
    // The handler sees the running value and count and may replace both; they are taken back even
    // when it sets Done, which skips just the built-in step below.
    items->OnSummary(items, {recordIndex, item}, out);
    value = out.SummaryValue;
    count = out.CountValue;
  }
  TcxSummaryKind kind = item->Kind();
  // With soNullIgnore a null is not counted either, which changes averages: 10, null, 20 gives 30
  // / 2 = 15 with it and 30 / 3 = 10 without.
  if (out.Done || kind == skNone || (FOptions.Contains(soNullIgnore) && VarIsNull(v))) return;
  if (VarIsEmpty(value)) {
    // The first record seeds the value. A leading null does not seed a minimum or maximum, so a
    // later real value can; for a sum or average it seeds 0. For a count the value stays Empty,
    // since the count alone matters.
    if (kind != skCount && !(VarIsNull(v) && (kind == skMin || kind == skMax))) {
      value = v;
      if (VarIsNull(value) && (kind == skSum || kind == skAverage)) value = Variant(0);
    }
  } else if (!VarIsNull(v) && !VarIsNull(value)) {
    switch (kind) {
      case skSum:
      case skAverage:
        value = value + v;
        break;
      case skMin:
        if (cxVarCompare(v, value) < 0) value = v;
        break;
      case skMax:
        if (cxVarCompare(v, value) > 0) value = v;
        break;
      default:
        break;
    }
  }
  ++count;
}

void TcxDataSummary::CalculateSummaryFinal(TcxDataSummaryItem* item, Variant& value, int count) {
  if (!item->GetField()) return;
  // An item that met no usable value ends as Null, so it shows no text. One without a field has
  // already returned and stays Empty.
  if (VarIsEmpty(value)) value = Null();
  if (item->Kind() == skCount) {
    value = Variant(count);
  } else if (item->Kind() == skAverage && count > 0 && !VarIsNull(value)) {
    // The type is tested before the division, which may turn a date into a plain number; the
    // average is then made a date again. The count test above prevents a division by zero.
    bool date = cxVarIsDateTime(value);
    value = value / Variant(count);
    if (date) value = VarFromDateTime(value.AsDouble());
  }
}

void TcxDataSummary::SetSummaryValues(TcxDataSummaryItems* items, TcxDataSummaryCountValues& counts, Variant& result,
                                      TcxDataSummaryValues& values) {
  for (int i = 0; i < items->Count(); ++i)
    CalculateSummaryFinal(items->GetItem(i), values[static_cast<size_t>(i)], counts[static_cast<size_t>(i)]);
  // Without items the result is Empty, not an empty array, and IsValidSummaryIndex then answers
  // false for any index.
  result = values.empty() ? Variant() : VarArrayOf(values);
}

// Answers -1 for a record that is to be left out. Under soSelectedRecords with single selection,
// the focused record counts, provided its row is selected.
int TcxDataSummary::GetSummaryRecordIndex(int recordListIndex) {
  int r = FDataController->Info().GetRecordListItem(recordListIndex);
  if (FOptions.Contains(soSelectedRecords)) {
    if (FDataController->IsSingleSelect()) return r == FDataController->GetFocusedRecordIndex() && FDataController->FocusedRowSelected() ? r : -1;
    return FDataController->GetSelection().IsRecordSelected(r) ? r : -1;
  }
  return r;
}

namespace {

// t = s + x in doubles is also what the Variant addition makes of s + x
// (added in extended precision, then rounded to a double) unless the
// extended result lands on the midpoint between two doubles while the exact
// sum does not: the second rounding then goes to the even neighbour. That
// needs the exact error of t (by the two-sum steps) within a hair of half an
// ulp. The bound below is half an ulp less twice that hair, the ulp taken
// from below t so that a t at a power of two counts the finer spacing under
// it. It never falls as |t| grows, so the bound of the smallest of many sums
// holds for them all. Sums near the subnormal range, infinities and NaNs are
// never clear.
double ClearErrorBound(double size) {
  // For 1.0 this steps down to the double just below, whose power of two is 0.5, so the bound is
  // slightly under 2^-54. For 1.5 the power stays 1 and the bound is slightly under 2^-53.
  const double below = size - size * 0x1p-53;
  uint64_t bits;
  std::memcpy(&bits, &below, sizeof bits);
  // Keeping just the exponent bits leaves the largest power of two not above the value.
  bits &= 0x7ff0000000000000u;
  double power;
  std::memcpy(&power, &bits, sizeof power);
  return power * (0x1p-53 - 0x1p-63);
}

// sum + x as the Variant addition makes it.
double AddAsVariants(double sum, double x) {
  const double t = sum + x, back = t - sum;
  // The exact rounding error of t, which holds only if the operations run in the written order; a
  // compiler mode that reassociates floating-point math would reduce it to zero.
  const double error = (sum - (t - back)) + (x - back);
  // A NaN fails these comparisons and so takes the extended addition below.
  if (std::fabs(t) > 0x1p-960 && std::fabs(error) < ClearErrorBound(std::fabs(t))) return t;
  return static_cast<double>(static_cast<long double>(sum) + x);
}

double Highest(__m128d lanes) { return std::max(_mm_cvtsd_f64(lanes), _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes))); }
double Lowest(__m128d lanes) { return std::min(_mm_cvtsd_f64(lanes), _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes))); }

// How many of present[from..to] are 0 (nulls), sixteen flags at a time.
int CountAbsent(const uint8_t* present, int from, int to) {
  int absent = 0, p = from;
  const __m128i zero = _mm_setzero_si128();
  // Both ends are inclusive, so a block needs p + 15 to be in range: 0 to 20 takes one block of 16
  // and then 5 single flags. Each zero byte becomes one set bit in the mask.
  for (; p + 15 <= to; p += 16) {
    const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(present + p));
    absent += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(flags, zero))));
  }
  for (; p <= to; ++p) absent += present[p] == 0;
  return absent;
}

// A block's plain double sum, with the exact error of each step (two-sum)
// and the smallest and largest sums in size (the sum it starts from among
// them) gathered on the side, where no addition waits on them. A NaN or
// infinity anywhere stays in the last sum. Two steps at a time, or four
// where the processor has the wider registers.
struct TBlockSum {
  double Sum, LargestError, Smallest, Largest;
};

// One step of a block's sum, one lane alone (a block's last odd steps).
void AddToBlock(TBlockSum& block, double x) {
  const double t = block.Sum + x, back = t - block.Sum;
  block = {t, std::max(block.LargestError, std::fabs((block.Sum - (t - back)) + (x - back))),
           std::min(block.Smallest, std::fabs(t)), std::max(block.Largest, std::fabs(t))};
}

TBlockSum SumBlock(const double* x, int n, double s) {
  // Clears the sign bit, which gives the absolute value of both lanes at once.
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  // Only the largest size is seeded with the starting sum, which takes part in the first step as
  // an operand; the smallest covers the results of the steps.
  __m128d largestError = _mm_setzero_pd(), smallest = _mm_set1_pd(INFINITY), largest = _mm_set1_pd(std::fabs(s));
  int i = 0;
  for (; i + 1 < n; i += 2) {
    // The sums form one chain in list order, as in scalar code, because another order would round
    // differently. Only the error checks run side by side.
    const double t0 = s + x[i], t1 = t0 + x[i + 1];
    // The arguments go from the high lane to the low one, so t0 sits in the lane that x[i] is
    // loaded into.
    const __m128d t = _mm_set_pd(t1, t0), before = _mm_set_pd(t0, s);
    const __m128d back = _mm_sub_pd(t, before);
    const __m128d error =
        _mm_add_pd(_mm_sub_pd(before, _mm_sub_pd(t, back)), _mm_sub_pd(_mm_loadu_pd(x + i), back));
    const __m128d size = _mm_and_pd(t, magnitude);
    largestError = _mm_max_pd(largestError, _mm_and_pd(error, magnitude));
    smallest = _mm_min_pd(smallest, size);
    largest = _mm_max_pd(largest, size);
    s = t1;
  }
  TBlockSum block{s, Highest(largestError), Lowest(smallest), Highest(largest)};
  // With an odd n one value is left: for 5, two pairs and then x[4].
  if (i < n) AddToBlock(block, x[i]);
  return block;
}

// The wide registers are cleared before the narrow code that follows: left
// in use, they slowed every later two-lane instruction about twofold.
__attribute__((target("avx2"))) TBlockSum SumBlockAvx2(const double* x, int n, double s) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  __m256d largestError = _mm256_setzero_pd(), smallest = _mm256_set1_pd(INFINITY);
  __m256d largest = _mm256_set1_pd(std::fabs(s));
  int i = 0;
  for (; i + 3 < n; i += 4) {
    const double t0 = s + x[i], t1 = t0 + x[i + 1], t2 = t1 + x[i + 2], t3 = t2 + x[i + 3];
    const __m256d t = _mm256_set_pd(t3, t2, t1, t0), before = _mm256_set_pd(t2, t1, t0, s);
    const __m256d back = _mm256_sub_pd(t, before);
    const __m256d error =
        _mm256_add_pd(_mm256_sub_pd(before, _mm256_sub_pd(t, back)), _mm256_sub_pd(_mm256_loadu_pd(x + i), back));
    const __m256d size = _mm256_and_pd(t, magnitude);
    largestError = _mm256_max_pd(largestError, _mm256_and_pd(error, magnitude));
    smallest = _mm256_min_pd(smallest, size);
    largest = _mm256_max_pd(largest, size);
    s = t3;
  }
  // The four lanes are folded into two before the upper halves are cleared; the low halves keep
  // their contents.
  const __m128d errors = _mm_max_pd(_mm256_castpd256_pd128(largestError), _mm256_extractf128_pd(largestError, 1));
  const __m128d lows = _mm_min_pd(_mm256_castpd256_pd128(smallest), _mm256_extractf128_pd(smallest, 1));
  const __m128d highs = _mm_max_pd(_mm256_castpd256_pd128(largest), _mm256_extractf128_pd(largest, 1));
  _mm256_zeroupper();
  TBlockSum block{s, Highest(errors), Lowest(lows), Highest(highs)};
  for (; i < n; ++i) AddToBlock(block, x[i]);
  return block;
}

// Switches between the two block routines, which carry out the same chain of additions and give
// the same sums.
bool gWideFloatSums = true;

} // namespace

bool WideFloatSums() { return gWideFloatSums && __builtin_cpu_supports("avx2"); }

void SetWideFloatSums(bool value) { gWideFloatSums = value; }

namespace {

// The sum or average of a float column over the record list's positions
// from..to, read from the storage's copy of the field's column in list
// order: the additions of the Variant path, in the same order, with the
// same handling of nulls. Answers false, changing nothing, where that path
// must run: another kind or type, a summary event, values from the
// provider, a list entry that is no record, or a sum that overflows (the
// Variant path raises there).
bool SumFloatRows(TcxCustomDataController* dc, bool nullIgnore, TcxDataSummaryItem* item, int from, int to,
                  int& count, Variant& value) {
  if (item->SummaryItems()->OnSummary || (item->Kind() != skSum && item->Kind() != skAverage)) return false;
  TcxCustomDataField* field = item->GetField();
  if (!field || !field->ValueDef() || field->ValueDef()->ValueTypeClass() != TcxFloatValueType::Instance())
    return false;
  if (dc->IsProviderField(field) && (dc->IsProviderMode() || dc->IsGridMode())) return false;
  TcxCustomDataControllerInfo& info = dc->Info();
  const std::vector<int>& list = info.RecordList;
  // An empty range, such as the footer of an empty list, is left to the caller, whose loop then
  // does nothing.
  if (from < 0 || from > to || to >= static_cast<int>(list.size())) return false;
  // The running value: none yet, the integer 0 (only nulls so far) or a double.
  enum class TState { Empty, Zero, Sum } state;
  double sum = 0;
  // The value may already carry an earlier range, as when an upper group gathers several
  // last-level groups. An integer 0 stands for nulls alone so far; any other type or integer is
  // left to the Variant route.
  if (VarIsEmpty(value)) state = TState::Empty;
  else if (VarType(value) == varDouble) state = TState::Sum, sum = value.AsDouble();
  else if (VarType(value) == varInteger && value.AsInteger() == 0) state = TState::Zero;
  else return false;
  TcxListFloatColumn column;
  // The arrays are indexed by position in the record list, not by record index, so from and to
  // apply to them directly.
  if (!dc->Storage().ListFloatColumn(field->ValueDef(), list, info.RecordListStamp(), column)) return false;
  const double* values = column.Values;
  const uint8_t* present = column.Present;
  int p = from, added = 0;
  // Up to the first value the state changes; after it every null is
  // skipped or merely counted and every value added.
  for (; p <= to && state != TState::Sum; ++p) {
    if (present[p]) {
      // The integer 0 adds as 0.0, which leaves the value as it is but
      // for the sign of a negative zero.
      sum = state == TState::Empty ? values[p] : AddAsVariants(0, values[p]);
      state = TState::Sum;
      ++added;
    } else if (!nullIgnore) {
      // A counted null turns the value into 0: null, null, 2.5 passes through 0 twice, ends at 2.5
      // and counts 3. With ignored nulls the state stays as it was.
      state = TState::Zero;
      ++added;
    }
  }
  // Then block by block: the plain double sums, their steps' errors and sizes gathered on the side (SumBlock). The
  // Variant addition differs from the double one only where a step's error comes within a hair of half an ulp of its
  // sum, and the bound for the block's smallest sum holds for all its sums: one comparison clears a block. A block not
  // cleared (a step in doubt, a sum crossing to a finer spacing, sums near the subnormals or from 2^1022 on, where
  // two-sum could overflow, infinities, NaNs) is added again step by step. Nulls add the column's -0.0, which changes no
  // sum; when they are not counted as values, their flags are counted apart.
  constexpr int kBlock = 256;
  const int first = p;
  const bool wide = WideFloatSums();
  while (p <= to) {
    const int end = std::min(to + 1, p + kBlock);
    TBlockSum block = wide ? SumBlockAvx2(values + p, end - p, sum) : SumBlock(values + p, end - p, sum);
    // A NaN or an infinite last sum fails this test and sends the block to the slower loop.
    if (std::isfinite(block.Sum) && block.Smallest > 0x1p-960 && block.Largest < 0x1p1022 &&
        block.LargestError < ClearErrorBound(block.Smallest)) {
      sum = block.Sum;
    } else {
      // sum still holds the total from before the block, since the block kept its own, so the
      // repeat starts from the right place.
      for (int i = p; i < end; ++i) sum = AddAsVariants(sum, values[i]);
    }
    p = end;
  }
  const int nulls = nullIgnore && first <= to ? CountAbsent(present, first, to) : 0;
  // Positions handled in blocks, less any ignored nulls: 100 positions with 30 ignored nulls add
  // 70.
  added += (p - first) - nulls;
  // The caller's count and value are written after this last refusal, so the Variant route can
  // start again from the same state.
  if (state == TState::Sum && std::isinf(sum)) return false;
  count += added;
  if (state == TState::Sum) value = Variant(sum);
  else if (state == TState::Zero) value = Variant(0);
  return true;
}

} // namespace

void TcxDataSummary::CalculateSummaryRows(TcxDataSummaryItems* items, int from, int to,
                                          TcxDataSummaryCountValues& counts, TcxDataSummaryValues& values) {
  // Float sums and averages over every record are read in bulk; the rest
  // record by record.
  std::vector<char> done(static_cast<size_t>(items->Count()), 0);
  bool rest = false;
  for (int i = 0; i < items->Count(); ++i) {
    const size_t k = static_cast<size_t>(i);
    // The bulk route reads every record in the range, so it is ruled out when only selected
    // records count.
    done[k] = !FOptions.Contains(soSelectedRecords) &&
              SumFloatRows(FDataController, FOptions.Contains(soNullIgnore), items->GetItem(i), from, to, counts[k],
                           values[k]);
    rest |= !done[k];
  }
  if (!rest) return;
  // Items already summed in bulk are skipped here, or their records would be counted twice.
  for (int p = from; p <= to; ++p) {
    int r = GetSummaryRecordIndex(p);
    if (r == -1) continue;
    for (int i = 0; i < items->Count(); ++i)
      if (!done[static_cast<size_t>(i)])
        CalculateSummaryValue(items->GetItem(i), r, counts[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
  }
}

void TcxDataSummary::CalculateFooterSummary() {
  TcxDataSummaryCountValues counts;
  TcxDataSummaryValues values;
  InitSummaryValues(FFooterSummaryItems.get(), counts, values);
  // In grid mode no record is read: an item with a field ends as 0 for a count and as Null for the
  // other kinds.
  if (!FDataController->IsGridMode())
    CalculateSummaryRows(FFooterSummaryItems.get(), 0, FDataController->Info().GetRecordListCount() - 1, counts, values);
  SetSummaryValues(FFooterSummaryItems.get(), counts, FFooterSummaryValues, values);
}

void TcxDataSummary::CalculateGroupSummaries() {
  TcxDataGroups& groups = FDataController->Info().DataGroups;
  // One pass over the groups per level. An upper group is summed from the records of its
  // last-level groups and not from their results, so averages weigh every record alike.
  for (int level = 0; level < groups.LevelCount(); ++level) {
    TcxDataSummaryItems* items = GetGroupSummaryItems(level);
    if (!items) continue;
    TcxDataSummaryCountValues counts;
    TcxDataSummaryValues values;
    int current = -1;
    for (int g = 0; g < groups.Count(); ++g) {
      TcxDataGroupInfo& info = groups.Item(g);
      if (info.Level == level) {
        // Reaching the next group of this level finishes the previous one, which has to happen
        // before the running values are reset.
        if (current != -1) SetSummaryValues(items, counts, groups.Item(current).SummaryValues, values);
        InitSummaryValues(items, counts, values);
        current = g;
      }
      // With child ranges 0 to 2 and 3 to 4 under one top group, both ranges add to the same
      // running values in the level 0 pass.
      if (current != -1 && groups.IsLastLevel(g) && info.Level >= level)
        CalculateSummaryRows(items, info.BeginIndex, info.EndIndex, counts, values);
    }
    // The last group of the level has no successor to finish it.
    if (current != -1) SetSummaryValues(items, counts, groups.Item(current).SummaryValues, values);
  }
}

void TcxDataSummary::DoAfterSummary() {
  if (!OnAfterSummary) return;
  if (FDataController->IsLoading()) {
    // While loading, the event is only noted on the controller, not raised.
    FDataController->FAfterSummaryDeferred = true;
    return;
  }
  if (FDataController->IsPattern()) return;
  FInAfterSummary = true;
  try {
    OnAfterSummary(this);
  } catch (...) {
    // Without this reset an exception in the handler would leave Recalculate switched off for
    // good.
    FInAfterSummary = false;
    throw;
  }
  FInAfterSummary = false;
}

bool TcxDataSummary::IsValidSummaryIndex(const Variant& values, int index) const {
  return VarIsArray(values) && index >= VarArrayLowBound(values, 1) && index <= VarArrayHighBound(values, 1);
}

void TcxDataSummary::AssignEvents(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxDataSummary*>(source)) OnAfterSummary = other->OnAfterSummary;
}

void TcxDataSummary::RemoveField(TcxCustomDataField* field) {
  BeginUpdate();
  bool changed = false;
  auto unlink = [&](TCollection* items) {
    for (int i = 0; i < items->Count(); ++i) {
      auto* item = static_cast<TcxCustomDataSummaryItem*>(items->Items(i));
      if (item->Field() == field) {
        // The item or link stays in its collection and just loses the field.
        item->ResetField();
        changed = true;
      }
    }
  };
  unlink(FFooterSummaryItems.get());
  unlink(FDefaultGroupSummaryItems.get());
  for (int g = 0; g < FSummaryGroups->Count(); ++g) {
    unlink(FSummaryGroups->GetItem(g)->Links());
    unlink(FSummaryGroups->GetItem(g)->SummaryItems());
  }
  // If nothing used the field, the update is cancelled so that no recalculation follows.
  if (changed) {
    EndUpdate();
  } else {
    CancelUpdate();
  }
}

void TcxDataSummary::GetFooterSummaryValue(int index, Variant& value) const {
  value = IsValidSummaryIndex(FFooterSummaryValues, index) ? VarArrayGet(FFooterSummaryValues, {index}) : Null();
}

void TcxDataSummary::GetFooterSummaryDisplayText(int index, std::string& text) const {
  text.clear();
  // This checks the items, while GetFooterSummaryValue checks the value array; the two can differ
  // in length until the next calculation.
  if (index < 0 || index >= FFooterSummaryItems->Count()) return;
  Variant v;
  GetFooterSummaryValue(index, v);
  FFooterSummaryItems->GetItem(index)->FormatValue(v, true, text);
}

TcxDataSummaryItems* TcxDataSummary::GetGroupSummaryItems(int level) const {
  const TcxGroupingFieldList& list = FDataController->Info().GroupingFieldList;
  if (level < 0 || level >= list.GetCount()) return nullptr;
  // The test for an item is needed because a null one would match a link without an item. Such a
  // level, like one no group links to, uses the default items.
  if (TcxDataSummaryGroup* g = FSummaryGroups->FindByItemLink(list.GetItem(level).Field->Item()); g && list.GetItem(level).Field->Item())
    return g->SummaryItems();
  return FDefaultGroupSummaryItems.get();
}

Variant TcxDataSummary::GetGroupSummaryValues(int dataGroupIndex) const {
  const TcxDataGroups& groups = FDataController->Info().DataGroups;
  return groups.IsValid(dataGroupIndex) ? groups.Item(dataGroupIndex).SummaryValues : Variant();
}

void TcxDataSummary::GetGroupSummaryDisplayText(int rowIndex, std::string& text) const {
  text.clear();
  const TcxDataGroups& groups = FDataController->Info().DataGroups;
  int g;
  // A data row has no group text, so the result stays empty.
  if (groups.FindByRowIndex(rowIndex, g) == -1) return;
  TcxDataSummaryItems* items = GetGroupSummaryItems(groups.Item(g).Level);
  const Variant& values = groups.Item(g).SummaryValues;
  if (items && !VarIsEmpty(values)) items->GetGroupSummaryText(values, text);
}

int TcxDataSummary::GetGroupFooterSummaryItemIndex(int level, TObject* item) const {
  TcxDataSummaryItems* items = GetGroupSummaryItems(level);
  if (!items) return -1;
  // Of several footer items linked to the same item, the first is answered.
  for (int i = 0; i < items->Count(); ++i)
    if (items->GetItem(i)->Position() == spFooter && items->GetItem(i)->ItemLink() == item) return i;
  return -1;
}

void TcxDataSummary::GetGroupFooterDisplayText(int rowIndex, int level, std::string& text, int index) const {
  text.clear();
  const TcxDataGroups& groups = FDataController->Info().DataGroups;
  // The row may be a data row or belong to a deeper group; the lookup moves to the group at the
  // asked level, whose results this footer shows.
  int g = groups.GetDataGroupIndexByRowIndexAndLevel(rowIndex, level);
  TcxDataSummaryItems* items = GetGroupSummaryItems(level);
  if (g == -1 || !items || index < 0 || index >= items->Count()) return;
  const Variant& values = groups.Item(g).SummaryValues;
  if (IsValidSummaryIndex(values, index)) items->GetItem(index)->FormatValue(VarArrayGet(values, {index}), true, text);
}

void TcxDataSummary::SetOptions(TcxSummaryOptions value) {
  if (FOptions == value) return;
  FOptions = value;
  // The options decide which records and nulls count, so existing results no longer hold.
  Recalculate(false);
}

void TcxDataSummary::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxDataSummary*>(source)) {
    BeginUpdate();
    try {
      FDefaultGroupSummaryItems->Assign(other->DefaultGroupSummaryItems());
      FFooterSummaryItems->Assign(other->FooterSummaryItems());
      FSummaryGroups->Assign(other->SummaryGroups());
      // Copied directly, since the end of the update recalculates once for everything. After an
      // exception it does so as well, because some parts may already have been replaced.
      FOptions = other->FOptions;
      OnAfterSummary = other->OnAfterSummary;
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else {
    TPersistent::Assign(source);
  }
}

}  // namespace tarnel::datacontroller
